/* The XML trace loader over a small model: values reach their steps with
   the model's own symbols; misplaced, undefined and ill-typed values and
   broken loops give their messages and no trace. */
#include <string>

#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/loaders/TraceLoader.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR b : boolean; e : {red, green, blue}; w : unsigned word[4]; a : array -1..1 of 0..3;\n"
    "IVAR i : boolean;\n"
    "FROZENVAR f : 0..7;\n"
    "DEFINE d := b & e = red;\n";

class TraceXmlLoaderTest : public CompileModelTest {
 protected:
  void SetUp() override
  {
    CompileModelTest::SetUp();
    ASSERT_TRUE(flatten_into_env(kModel)) << take_err();
    symbols = NodeList_create();
    SymbTableIter iter;
    for (SymbTable_gen_iter(st(), &iter, SYMB_KIND_STATE_VAR | SYMB_KIND_INPUT_VAR |
                                             SYMB_KIND_FROZEN_VAR | SYMB_KIND_DEFINE);
         !SymbTable_iter_is_end(st(), &iter); SymbTable_iter_next(st(), &iter)) {
      NodeList_append(symbols, SymbTable_iter_get_symbol(st(), &iter));
    }
  }

  void TearDown() override
  {
    if (trace != nullptr) Trace_destroy(trace);
    NodeList_destroy(symbols);
    CompileModelTest::TearDown();
  }

  SymbTable_ptr st() { return SymbTable_get(env); }

  /* Loads the document; the trace (or null) is left in trace. */
  Trace_ptr load(const std::string& text, bool halt_undefined = true, bool halt_section = true)
  {
    if (trace != nullptr) Trace_destroy(trace);
    TempFile file(text);
    TraceXmlLoader_ptr loader = TraceXmlLoader_create(file.path.c_str(), halt_undefined, halt_section);
    trace = TraceLoader_load(TRACE_LOADER(loader), st(), symbols);
    TraceXmlLoader_destroy(loader);
    EXPECT_EQ(0, ErrorMgr_get_jmp_depth(errmgr()));
    return trace;
  }

  std::string value(unsigned int step, const char* name)
  {
    node_ptr v = Trace_step_get_value(trace, Trace_ith_iter(trace, step), sym(name));
    if (v == Nil) return "-";
    char* s = MasterPrinter_sprint_node(MasterPrinter_get(env), v);
    std::string r = s;
    Mem_free(s);
    return r;
  }

  node_ptr sym(const char* name)
  {
    node_ptr tree = Nil;
    EXPECT_EQ(0, Parser_ReadIdentifierExprFromString(env, name, &tree));
    return Compile_flatten_expression(st(), node_get_left(tree), Nil);
  }

  NodeList_ptr symbols = nullptr;
  Trace_ptr trace = nullptr;
};

std::string doc(const std::string& body, const std::string& loops = "")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<counter-example type=\"1\" desc=\"d &lt;&quot;\" >\n" +
         body + "\t<loops> " + loops + "</loops>\n</counter-example>\n";
}

const std::string kTwoSteps =
    "<node><state id=\"1\"><value variable=\"b\">TRUE</value><value variable=\"e\">red</value>"
    "<value variable=\"w\">0ud4_5</value><value variable=\"a[-1]\">2</value>"
    "<value variable=\"f\">3</value></state>"
    "<input id=\"2\"><value variable=\"i\">FALSE</value></input></node>"
    "<node><state id=\"2\"><value variable=\"e\">green, blue</value></state></node>\n";

TEST_F(TraceXmlLoaderTest, ValuesReachTheirStepsWithTheModelsSymbols)
{
  ASSERT_NE(nullptr, load(doc(kTwoSteps, "2 "))) << take_err();
  EXPECT_EQ(1u, Trace_get_length(trace));
  EXPECT_EQ(TRACE_TYPE_SIMULATION, Trace_get_type(trace));
  EXPECT_STREQ("d <\"", Trace_get_desc(trace));
  EXPECT_EQ("TRUE", value(1, "b"));
  EXPECT_EQ("red", value(1, "e"));
  EXPECT_EQ("0ud4_5", value(1, "w"));
  EXPECT_EQ("2", value(1, "a[-1]"));
  EXPECT_EQ("3", value(2, "f"));
  EXPECT_EQ("FALSE", value(2, "i"));
  EXPECT_EQ("-", value(2, "b"));
  EXPECT_EQ("", take_err());
}

TEST_F(TraceXmlLoaderTest, LoopsMarkTheirSteps)
{
  const std::string lasso =
      "<counter-example type=\"0\" desc=\"\"><node><state id=\"1\"><value variable=\"b\">TRUE</value>"
      "</state></node><node><state id=\"2\"><value variable=\"b\">FALSE</value></state></node>"
      "<node><state id=\"3\"><value variable=\"b\">TRUE</value></state></node>"
      "<loops> 1 ,0,-2 </loops></counter-example>";
  ASSERT_NE(nullptr, load(lasso)) << take_err();
  EXPECT_TRUE(Trace_step_is_loopback(trace, Trace_ith_iter(trace, 1)));
  EXPECT_FALSE(Trace_step_is_loopback(trace, Trace_ith_iter(trace, 2)));
  EXPECT_EQ("", take_err());
}

TEST_F(TraceXmlLoaderTest, MisplacedAndUndefinedSymbolsFollowTheHaltFlags)
{
  const std::string undefined =
      doc("<node><state id=\"1\"><value variable=\"nosuch\">1</value><value variable=\"b\">TRUE</value>"
          "</state></node>\n");
  EXPECT_EQ(nullptr, load(undefined));
  EXPECT_TRUE(contains(take_err(), "Error: undefined symbol 'nosuch' is in section state (time 1).\n"
                                   "(Each symbol is reported only once)\n"));
  ASSERT_NE(nullptr, load(undefined, false, true));
  EXPECT_TRUE(contains(take_err(), "Warning: undefined symbol 'nosuch'"));
  EXPECT_EQ("TRUE", value(1, "b"));

  /* an input in a state section moves to the next step, appended */
  const std::string input_in_state =
      doc("<node><state id=\"1\"><value variable=\"i\">TRUE</value></state></node>\n");
  EXPECT_EQ(nullptr, load(input_in_state));
  EXPECT_TRUE(contains(take_err(), "Error: "));
  ASSERT_NE(nullptr, load(input_in_state, true, false));
  const std::string warning = take_err();
  EXPECT_TRUE(contains(warning, "Warning: ")) << warning;
  EXPECT_TRUE(contains(warning, " 'i' is in section state (time 1).\n")) << warning;
  EXPECT_EQ(1u, Trace_get_length(trace));
  EXPECT_EQ("TRUE", value(2, "i"));

  /* a state value in the input section of step 1 has no step before it */
  EXPECT_EQ(nullptr, load(doc("<node><input id=\"1\"><value variable=\"b\">TRUE</value></input></node>\n"),
                          true, false));
  EXPECT_TRUE(contains(take_err(), "Error: no step before step 1 in XML File\n"));
}

TEST_F(TraceXmlLoaderTest, BadValuesAndLoopsRefuseTheFile)
{
  struct Case {
    const char* what;
    std::string document;
    const char* message;
  };
  const Case cases[] = {
      {"ill-typed", doc("<node><state id=\"1\"><value variable=\"b\">7</value></state></node>\n"), ""},
      {"not in the enum", doc("<node><state id=\"1\"><value variable=\"e\">pink</value></state></node>\n"), ""},
      {"pasted expression",
       doc("<node><state id=\"1\"><value variable=\"b\">TRUE | e = red</value></state></node>\n"),
       "Invalid value for 'b' : <TRUE | e = red> detected in XML File\n"},
      {"loop past the end", doc(kTwoSteps, "7 "), "Invalid loop : <7> detected in XML File\n"},
      /* the longest name and text make an expression above 32 kB */
      {"32 kB value",
       doc("<node><state id=\"1\"><value variable=\"" + std::string(16381, 'n') + "\">1," +
           std::string(16379, '2') + "</value></state></node>\n"),
       "Invalid value for 'nnnn"},
      {"huge loop", doc(kTwoSteps, "99999999999 "), "Invalid loop : <2147483647> detected in XML File\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, load(c.document)) << c.what;
    const std::string err = take_err();
    EXPECT_TRUE(contains(err, c.message)) << c.what << ": " << err;
  }
}

}  // namespace
