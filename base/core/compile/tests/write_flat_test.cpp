// The flattened model writers on small models read and flattened from
// module main: the layout of the sections, the restricted and obfuscated
// variants, and the round trip of a written model through the reader.
#include "compile_model_env.h"
#include "write_env.h"

#include <regex>

#include "base/core/compile/compileWrite.h"
#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/opt/opt.h"

namespace {

const char* const MODEL =
    "MODULE m(p)\nVAR y : 0..3;\nDEFINE e := y + 1;\nASSIGN next(y) := (y + 1) mod 4;\n"
    "MODULE main\nVAR x : {a, b, c}; v : array 0..1 of boolean; s : m(v[0]);\n"
    "IVAR i : boolean;\nFROZENVAR f : unsigned word[3];\n"
    "DEFINE d := x = a & v[1]; d2 := d;\n"
    "ASSIGN init(x) := a; next(x) := case x = a : b; TRUE : c; esac;\n"
    "INIT v[0] & f = 0ud3_1 & TRUE\nTRANS (next(v[0]) <-> d) | (s.y > 2 & s.y < 3)\n"
    "TRANS (s.y > 2 & s.y < 3) -> i\n"
    "FAIRNESS d\nCTLSPEC NAME p := AG (s.y > 2 & s.y < 3)\nLTLSPEC G d2\nINVARSPEC s.e < 5\n";

class WriteFlatTest : public CompileModelTest {
 protected:
  array_t* layers = nullptr;

  void TearDown() override
  {
    if (layers != nullptr) array_free(layers);
    layers = nullptr;
    CompileModelTest::TearDown();
  }

  /* A fresh core: the next flatten() reads into empty tables. */
  void restart()
  {
    TearDown();
    fh = nullptr;
    SetUp();
  }

  /* The layer names to dump: the model's layer and an optional other one. */
  const array_t* names(const char* extra = nullptr)
  {
    if (layers != nullptr) array_free(layers);
    layers = array_alloc(sizeof(char*), 0);
    array_insert_last(const char*, layers, "model");
    if (extra != nullptr) array_insert_last(const char*, layers, extra);
    return layers;
  }

  std::string write_model(const char* extra_layer = nullptr)
  {
    return written_by([&](FILE* f) {
      Compile_write_flattened_model_dag(env, f, st, names(extra_layer), "MODULE main", fh, true);
    });
  }
  std::string write_restricted()
  {
    return written_by([&](FILE* f) {
      Compile_write_restricted_flattened_model(env, f, st, names(), "MODULE main", fh, true);
    });
  }

  /* The text read back from a daggified text, without the DEFINE lines of
     the introduced names and with their remaining uses replaced by the
     bodies that the daggified text gave them. */
  static std::string expand_introduced(const std::string& dag, std::string text)
  {
    text = std::regex_replace(text, std::regex("__expr[0-9]+ := [^\n]*;\n"), "");
    const std::regex def("DEFINE (__expr[0-9]+) := ([^\n]*) ;\n");
    for (std::sregex_iterator it(dag.begin(), dag.end(), def), end; it != end; ++it) {
      text = std::regex_replace(text, std::regex((*it)[1].str() + "\\b"), (*it)[2].str());
    }
    return text;
  }
};

TEST_F(WriteFlatTest, WrittenModelReadsBackIntoTheSameModel)
{
  unset_daggifier_enabled(opts());
  ASSERT_TRUE(flatten(MODEL)) << take_err();
  const std::string first = write_model();
  expect_parts(first,
               {"-- Flattened FSM model generated from stdin\n-- Dumped layers are: model \n\n"
                "MODULE main\n-- Input variables from layer 'model'\nIVAR\ni : boolean;\n\n",
                "v : array 0..1 of boolean;\n",
                "TRANS\n ((next(v[0]) <-> (x = a & v[1])) | (s.y > 2 & s.y < 3))\n\n"},
               {"__expr"});

  restart();
  unset_daggifier_enabled(opts());
  ASSERT_TRUE(flatten(first)) << take_err() << first;
  EXPECT_EQ(first, write_model());
}

TEST_F(WriteFlatTest, DaggifiedModelReadsBackIntoTheSameModel)
{
  ASSERT_TRUE(flatten(MODEL)) << take_err();
  const std::string dag = write_model();
  EXPECT_TRUE(contains(dag, "DEFINE\nd := __expr0;\nd2 := __expr0;\n"));
  EXPECT_TRUE(contains(dag, "-- Symbols introduced by the dumper:\nDEFINE __expr0 := (x = a & v[1]) ;\n\n"
                       "DEFINE __expr1 := (s.y > 2 & s.y < 3) ;\n\n"));
  unset_daggifier_enabled(opts());
  const std::string plain = write_model();

  restart();
  ASSERT_TRUE(flatten(dag)) << take_err() << dag;
  unset_daggifier_enabled(opts());
  EXPECT_EQ(plain, expand_introduced(dag, write_model()));
}

/* Tables keyed by nodes never decide the order of the text: the model is
   read and written ten times, each time with the nodes at other
   addresses. */
TEST_F(WriteFlatTest, SameTextWhereverTheNodesLie)
{
  const char* model =
      "MODULE cell(left)\nVAR v : boolean; k : 0..5;\nIVAR go : boolean;\n"
      "DEFINE hot := v & left.v; cold := !v & !left.v;\n"
      "ASSIGN next(v) := (left.v & !v & go) | (left.v & !v & v = left.v) | hot & cold;\n"
      "  next(k) := case hot & go : (k + 1) mod 6; cold & go : 0; TRUE : k; esac;\n"
      "MODULE main\nVAR a : cell(d); b : cell(a); c : cell(b); d : cell(c); n : 0..7;\n"
      "DEFINE x := (n + 1 > 3 & n - 1 < 5) | (n + 1 > 3 & n - 1 < 5 & a.v);\n"
      "INVAR (n + 1 > 3 & n - 1 < 5) | b.v\nJUSTICE a.v & b.v\n"
      "CTLSPEC AG (a.v & b.v -> AF (c.v & (n + 1 > 3 & n - 1 < 5)))\n";
  std::string first;
  for (int round = 0; round < 10; ++round) {
    restart();
    shift_node_addresses(nm, 7 * round);
    ASSERT_TRUE(flatten(model)) << take_err();
    const std::string text = write_model();
    if (round == 0) {
      first = text;
      EXPECT_TRUE(contains(text, "DEFINE __expr9 :=")) << text;
    }
    else {
      EXPECT_EQ(first, text) << "round " << round;
    }
  }
}

TEST_F(WriteFlatTest, SectionsOfConstraintsFairnessAndSpecifications)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean; b : boolean;\nINIT a & b & TRUE\n"
                      "FAIRNESS a\nCTLSPEC NAME p := AG a\n"));
  const std::string text = write_model();
  expect_parts(text,
               {"INIT\n a\n\nINIT\n b\n\n\nFAIRNESS\n a\n\n\n", "CTLSPEC\n NAME p := AG a;\n\n\n"},
               {"JUSTICE"});

  restart();
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean; b : boolean;\nJUSTICE a\nCOMPASSION (a, b)\n"));
  EXPECT_TRUE(contains(write_model(), "JUSTICE\n a\n\n\nCOMPASSION\n (a, b)\n\n\n"));
}

TEST_F(WriteFlatTest, DeclarationsFunctionsAndOptions)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR x : {p, q};\nFUN f : boolean -> boolean; g : boolean * boolean -> boolean;\n"))
      << take_err();
  std::string text = write_model("nolayer");
  EXPECT_TRUE(contains(text, "-- Dumped layers are: model nolayer \n"));
  EXPECT_TRUE(contains(text, "-- Functions from layer 'model'\nFUN\nf : boolean -> boolean;\n"
                        "FUN\ng : boolean * boolean -> boolean;\n\n-- Functions from layer 'nolayer'\n"));
  for (const char* header : {"Input variables", "State variables", "Frozen variables", "Functions",
                             "Defines", "Assignments"}) {
    EXPECT_TRUE(contains(text, std::string("-- ") + header + " from layer 'nolayer'\n")) << header;
  }
  EXPECT_TRUE(contains(text, "CONSTANTS\n"));

  set_backward_compatibility(opts());
  set_input_file(opts(), "m.zdl");
  text = write_model();
  EXPECT_FALSE(contains(text, "CONSTANTS"));
  EXPECT_TRUE(contains(text, "-- Flattened FSM model generated from m.zdl\n"));
}

TEST_F(WriteFlatTest, TimeDomainAnnotation)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean;\n"));
  KavloEnv_set_value(env, ENV_TIME_DOMAIN_TYPE, PTR_FROM_INT(void*, ENV_TIME_DOMAIN_DISCRETE));
  EXPECT_TRUE(contains(write_model(), "model \n\n@TIME_DOMAIN discrete\n\nMODULE main\n"));
  KavloEnv_set_value(env, ENV_TIME_DOMAIN_TYPE, PTR_FROM_INT(void*, ENV_TIME_DOMAIN_UNTIMED));
  EXPECT_TRUE(contains(write_model(), "model \n\nMODULE main\n"));
  KavloEnv_set_value(env, ENV_TIME_DOMAIN_TYPE, PTR_FROM_INT(void*, 7));
  EXPECT_EXIT(write_model(), testing::ExitedWithCode(4), "reached invalid code");
}

TEST_F(WriteFlatTest, UrgentFalseOnlyInTheRestrictedModel)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean;\n"));
  FlatHierarchy_set_urgent(fh, n(FALSEEXP));
  EXPECT_FALSE(contains(write_model(), "URGENT"));
  EXPECT_TRUE(contains(write_restricted(), "URGENT\n FALSE\n\n\n"));
}

TEST_F(WriteFlatTest, RestrictedModelKeepsTheVariableSet)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean; b : boolean;\nDEFINE da := !a; dab := a & b;\n"
                      "ASSIGN next(a) := !a; next(b) := a;\nINVARSPEC da\n"));
  FlatHierarchy_remove_var(fh, var("b"));
  const std::string text = write_restricted();
  expect_parts(text,
               {"VAR\na : boolean;\n\n", "DEFINE\nda := !a;\n\n", "ASSIGN\nnext(a) := !a;\n\n",
                "INVARSPEC\n da;\n\n"},
               {"b : boolean", "dab", "next(b)"});
}

TEST_F(WriteFlatTest, ObfuscatedModelHidesDeclaredNames)
{
  capture_output();
  ASSERT_TRUE(flatten("MODULE main\nVAR secret : {red, green}; flag : boolean;\n"
                      "ASSIGN next(secret) := case flag : red; TRUE : green; esac;\n"
                      "TRANS (secret = red & flag) | (next(flag) <-> (secret = red & flag))\n"
                      "INVAR (secret = red & flag) | !flag\nLTLSPEC G flag\n"));
  /* the model written with a new anonymiser */
  auto obfuscated = [&](boolean print_map) {
    NodeAnonymizerBase_ptr anon = (NodeAnonymizerBase_ptr)NodeAnonymizerST_create(env, NULL, 1000, st);
    const std::string text = written_by([&](FILE* f) {
      Compile_write_obfuscated_flattened_model(env, f, st, names(), "MODULE main", fh, print_map, true,
                                               anon);
    });
    NodeAnonymizerBase_destroy(anon);
    return text;
  };
  const std::string text = obfuscated(true);
  EXPECT_TRUE(contains(text, "-- Obfuscated and flattened FSM model generated from stdin\n"));
  for (const char* name : {"secret", "flag", "red", "green"}) EXPECT_FALSE(contains(text, name)) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("DEFINE __expr[0-9]+ := \\(ss_0 = c_0 & sb_0\\)")))
      << text;
  EXPECT_TRUE(contains(text, "LTLSPEC\n  G sb_0\n\n")) << text;
  const std::string map = take_out();
  EXPECT_TRUE(contains(map, "secret:")) << map;

  obfuscated(false);
  EXPECT_EQ("", take_out());

  /* the key map does not depend on the daggifier */
  unset_daggifier_enabled(opts());
  obfuscated(true);
  EXPECT_TRUE(contains(take_out(), "secret:"));
}

TEST_F(WriteFlatTest, FsmWriterAndSpecsWriter)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean;\nINIT a\nLTLSPEC NAME q := F a\n"
                      "PSLSPEC NAME r := always a;\n"));
  const std::string fsm = written_by([&](FILE* f) {
    Compile_write_flattened_fsm(env, f, st, names(), "MODULE main", fh, true);
  });
  expect_parts(fsm, {"INIT\n a\n\n"}, {"LTLSPEC", "PSLSPEC"});
  take_err();
  const std::string specs =
      written_by([&](FILE* f) { Compile_write_flattened_specs(env, f, st, fh, true); });
  EXPECT_TRUE(contains(specs, "LTLSPEC\n NAME q := "));
  EXPECT_TRUE(contains(specs, "--- Dumping of PSL properties is not supported by this version of the system.\n"
                         "--- However, the PSL properties had been dumped here for user's convenience,\n"
                         "--- as the occurred in the original model. \n-- PSLSPEC\n--   NAME r := "));
  EXPECT_TRUE(contains(take_err(), "This version does not support the flattening of PSL properties.\n"));
}

TEST_F(WriteFlatTest, OrderByDependenciesPutsASymbolBeforeItsDependencies)
{
  node_ptr a = var("a"), b = var("b"), c = var("c");
  hash_ptr deps = new_assoc();
  hash_ptr visited = new_assoc();
  Set_t of_a = Set_add_member(Set_make_singleton(b), c);
  Set_t of_b = Set_make_singleton(c);
  insert_assoc(deps, a, (node_ptr)of_a);
  insert_assoc(deps, b, (node_ptr)of_b);
  NodeList_ptr out = NodeList_create();
  Compile_order_by_dependencies(deps, visited, a, out);
  Compile_order_by_dependencies(deps, visited, b, out);
  std::string order;
  for (NodeListIter it = NodeList_get_first_iter(out); !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    order += str(NodeList_get_elem_at(out, it)) + " ";
  }
  EXPECT_EQ("a b c ", order);
  NodeList_destroy(out);
  Set_release(of_a);
  Set_release(of_b);
  free_assoc(deps);
  free_assoc(visited);
}

}  // namespace
