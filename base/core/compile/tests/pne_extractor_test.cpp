// The predicate extractor: results and predicates of expressions, the
// whole model, the over-approximation bound, clusters and printing.
#include "pne_env.h"

namespace {

const char* const extractor_model =
    "MODULE m(p)\n"
    "VAR q : 0..3;\n"
    "DEFINE e := q + p;\n"
    "MODULE main\n"
    "VAR x : 0..7; y : 0..7; z : 0..7; w : 0..7; c : boolean; b : boolean;\n"
    "    v : unsigned word[1]; u : unsigned word[2]; inst : m(x);\n"
    "    arr : array 0..1 of 0..3; i : 0..1;\n"
    "DEFINE d := case x = 2 : 1; TRUE : y; esac;\n"
    "ASSIGN next(x) := case c : 1; TRUE : y; esac;\n"
    "TRANS next(y) = z\n"
    "INVAR w < 3\n";

class ExtractorTest : public PneTest {
 protected:
  MasterCompilePredicateExtractor_ptr master = nullptr;

  void SetUp() override
  {
    PneTest::SetUp();
    ASSERT_TRUE(flatten(extractor_model)) << take_err();
    master = MasterCompilePredicateExtractor_create(st, false);
  }
  void TearDown() override
  {
    if (master != nullptr) MasterCompilePredicateExtractor_destroy(master);
    PneTest::TearDown();
  }

  /* The result; a reported error fails the test. */
  Set_t compute(node_ptr e)
  {
    Set_t result = PRED_CODE_TOO_MANY;
    if (!ErrorMgr_guard(errmgr(), [&] { result = MasterCompilePredicateExtractor_compute_preds(master, e); })) {
      ADD_FAILURE() << take_err();
    }
    return result;
  }
  Set_t compute(const char* text) { return compute(expr(text)); }
  /* The set printed without releasing it (the master owns it). */
  std::string terms(Set_t set)
  {
    if (PRED_CODE_IS_CODE(set)) return "<code>";
    return members(Set_copy(set));
  }
  std::string all_preds() { return members(Set_copy(MasterCompilePredicateExtractor_get_all_preds(master))); }
  /* A conditional over c of the values, one branch each. */
  node_ptr chain(const std::vector<node_ptr>& values, node_ptr cond)
  {
    node_ptr result = values.back();
    for (size_t i = values.size() - 1; i-- > 0;) {
      result = n(CASE, n(COLON, cond, values[i]), result);
    }
    return result;
  }
};

TEST_F(ExtractorTest, CodesOfBooleanExpressions)
{
  const struct {
    const char* text;
    Set_t code;
  } cases[] = {
      {"TRUE", PRED_CODE_TRUE},     {"FALSE", PRED_CODE_FALSE},  {"b", PRED_CODE_ANY},
      {"1 = 1", PRED_CODE_TRUE},    {"1 = 2", PRED_CODE_FALSE},  {"b & FALSE", PRED_CODE_FALSE},
      {"b | TRUE", PRED_CODE_TRUE}, {"FALSE -> b", PRED_CODE_TRUE}, {"!TRUE", PRED_CODE_FALSE},
      {"TRUE xor FALSE", PRED_CODE_TRUE}, {"b <-> b", PRED_CODE_ANY}, {"b = TRUE", PRED_CODE_ANY},
      {"TRUE < FALSE", PRED_CODE_FALSE},  {"FALSE <= b", PRED_CODE_TRUE},
      {"case c : TRUE; TRUE : TRUE; esac", PRED_CODE_TRUE},
  };
  for (const auto& test : cases) EXPECT_EQ(test.code, compute(test.text)) << test.text;
  EXPECT_EQ("", all_preds());
}

TEST_F(ExtractorTest, AtomsCollectMultipliedOutPredicates)
{
  /* Each atom is not constant; the predicates accumulate. */
  const char* const cases[][2] = {
      {"x = (case c : 1; TRUE : y; esac)", "x = 1, x = y"},
      {"z = d", "x = 1, x = y, x = 2, z = 1, z = y"},
      {"bool(v)", "x = 1, x = y, x = 2, z = 1, z = y, v = 0ud1_1"},
      {"bool(case c : v; TRUE : u[0:0]; esac)",
       "x = 1, x = y, x = 2, z = 1, z = y, v = 0ud1_1, u[0 : 0] = 0ud1_1"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(PRED_CODE_ANY, compute(test[0])) << test[0];
    EXPECT_EQ(test[1], all_preds()) << test[0];
  }
}

TEST_F(ExtractorTest, ArrayAccessWithVariableIndex)
{
  EXPECT_EQ(PRED_CODE_ANY, compute("arr[i] = 2"));
  EXPECT_EQ("i = 0, i = 1, arr[0] = 2, arr[1] = 2", all_preds());
}

TEST_F(ExtractorTest, TermsOfNonBooleanExpressions)
{
  EXPECT_EQ("1, x + 1", terms(compute("case c : 1; TRUE : x + 1; esac")));
  EXPECT_EQ("next(x)", terms(compute("next(x)")));
  EXPECT_EQ("0ud1_0, 0ud1_1", terms(compute("word1(b)")));
  EXPECT_EQ("inst.q + x", terms(compute("inst.e")));
  EXPECT_EQ("2", terms(compute(n(WSIZEOF, var("u")))));
  EXPECT_EQ("", all_preds());
}

TEST_F(ExtractorTest, MemoisedResultAddsNothingTwice)
{
  node_ptr e = expr("x + 1 = (case c : y; TRUE : z; esac)");
  Set_t first = compute(e);
  const int count = Set_get_size(MasterCompilePredicateExtractor_get_all_preds(master));
  EXPECT_EQ(2, count);
  EXPECT_EQ(first, compute(e));
  EXPECT_EQ(count, Set_get_size(MasterCompilePredicateExtractor_get_all_preds(master)));
  node_ptr term = expr("case c : y; TRUE : z; esac");
  EXPECT_EQ(compute(term), compute(term));
}

TEST_F(ExtractorTest, OverApproximationGivesUpOnHugeProducts)
{
  std::vector<node_ptr> small_a = {var("x"), var("y")};
  std::vector<node_ptr> small_b = {var("z"), var("w")};
  node_ptr small = n(EQUAL, chain(small_a, var("c")), chain(small_b, var("b")));
  std::vector<node_ptr> big_a, big_b;
  for (int i = 0; i < 800; ++i) {
    big_a.push_back(n(PLUS, var("x"), num(i)));
    big_b.push_back(n(PLUS, var("y"), num(i)));
  }
  node_ptr big = n(EQUAL, chain(big_a, var("c")), chain(big_b, var("b")));

  MasterCompilePredicateExtractor_ptr bounded = MasterCompilePredicateExtractor_create(st, true);
  EXPECT_EQ(PRED_CODE_ANY, MasterCompilePredicateExtractor_compute_preds(bounded, big));
  EXPECT_EQ(0, Set_get_size(MasterCompilePredicateExtractor_get_all_preds(bounded)));
  /* A product under the bound is taken whole. */
  EXPECT_EQ(PRED_CODE_ANY, MasterCompilePredicateExtractor_compute_preds(bounded, small));
  EXPECT_EQ(4, Set_get_size(MasterCompilePredicateExtractor_get_all_preds(bounded)));
  MasterCompilePredicateExtractor_destroy(bounded);

  EXPECT_EQ(PRED_CODE_ANY, compute(small));
  EXPECT_EQ("x = z, x = w, y = z, y = w", all_preds());
}

TEST_F(ExtractorTest, WholeModel)
{
  /* As the flattening command does: the model layer in the default class. */
  SymbTable_layer_add_to_class(st, "model", MODEL_LAYERS_CLASS);
  SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);
  MasterCompilePredicateExtractor_compute_preds_from_hierarchy(master, fh);
  const std::string preds = all_preds();
  for (const char* expected : {"next(y) = z", "w < 3", "next(x) := 1", "next(x) := y"}) {
    EXPECT_NE(std::string::npos, preds.find(expected)) << preds;
  }
}

TEST_F(ExtractorTest, ClustersMergeAndKeepPredicates)
{
  compute("x = y");
  compute("w = 2");
  EXPECT_EQ(2, Set_get_size(MasterCompilePredicateExtractor_get_all_clusters(master)));
  compute("z = 1");
  compute("y = z");
  Set_t clusters = MasterCompilePredicateExtractor_get_all_clusters(master);
  EXPECT_EQ(2, Set_get_size(clusters));
  Set_t xs = MasterCompilePredicateExtractor_get_var_cluster(master, var("x"));
  ASSERT_NE(nullptr, xs);
  EXPECT_EQ(xs, MasterCompilePredicateExtractor_get_var_cluster(master, var("z")));
  EXPECT_EQ(3, Set_get_size(xs));
  EXPECT_EQ("z = 1, x = y, y = z",
            terms(MasterCompilePredicateExtractor_get_preds_of_a_cluster(master, xs)));
  Set_t ws = MasterCompilePredicateExtractor_get_var_cluster(master, var("w"));
  EXPECT_EQ("w", terms(ws));
  EXPECT_EQ("w = 2", terms(MasterCompilePredicateExtractor_get_preds_of_a_cluster(master, ws)));
  EXPECT_EQ(nullptr, MasterCompilePredicateExtractor_get_var_cluster(master, var("c")));
}

TEST_F(ExtractorTest, Printing)
{
  compute("x = y");
  compute("w = 2");
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  MasterCompilePredicateExtractor_print(master, f, true, false);
  MasterCompilePredicateExtractor_print(master, f, true, true);
  fclose(f);
  EXPECT_EQ(
      "\nPredicates are :\n-------------------------------\n\n   x = y\n   w = 2"
      "\n------------------------------------\n"
      "\n--------------------------------------------------\n---- Cluster 0 \n \t [\n"
      " \t   x : {0, 1, 2, 3, 4, 5, 6, 7}\n \t   y : {0, 1, 2, 3, 4, 5, 6, 7}\n \t ]\n"
      " \t Predicates for Cluster 0\n \t (\n \t   x = y\n \t )\n\n"
      "\n--------------------------------------------------\n---- Cluster 1 \n \t [\n"
      " \t   w : {0, 1, 2, 3, 4, 5, 6, 7}\n \t ]\n"
      " \t Predicates for Cluster 1\n \t (\n \t   w = 2\n \t )\n\n",
      std::string(buf, len));
  free(buf);
  std::string text = reported([&] { MasterCompilePredicateExtractor_print(master, stdout, false, false); });
  EXPECT_NE(std::string::npos,
            text.find("Function MasterCompilePredicateExtractor_print needs at least one  of "
                      "printPredicates and printClusters to be true."))
      << text;
}

TEST_F(ExtractorTest, Failures)
{
  std::string text = reported([&] {
    MasterCompilePredicateExtractor_compute_preds(master, n(EQUAL, n(RROTATE, var("u"), num(1)), var("u")));
  });
  EXPECT_NE(std::string::npos, text.find("does not support the operator RROTATE")) << text;

  ASSERT_TRUE(PredicateExtractor_unregister_walker_factory(env, PREDICATE_EXTRACTOR_CORE_NAME));
  MasterCompilePredicateExtractor_ptr empty = MasterCompilePredicateExtractor_create(st, true);
  EXPECT_EXIT_1(MasterCompilePredicateExtractor_compute_preds(empty, expr("x = 1")),
                "Error: no compatible predicate extractor found for expression:\nx = 1\n");
  MasterCompilePredicateExtractor_destroy(empty);
}

}  // namespace
