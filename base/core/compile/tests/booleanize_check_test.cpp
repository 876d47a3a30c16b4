/* The booleanizable test: finite variables, words on request, real
   constants, functions, registered operator kinds, contexts and the memo. */
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/utils/OptsHandler.h"

namespace {

const char* const kModel =
    "MODULE sub(p)\n"
    "VAR w : unsigned word[3]; x : boolean;\n"
    "DEFINE dp := p;\n"
    "MODULE main\n"
    "VAR n : integer; b : boolean; e : {lo, hi}; w : unsigned word[2];\n"
    "    m : sub(b); q : sub(n); arr : array 0..2 of boolean;\n"
    "FUN f : boolean -> boolean;\n"
    "DEFINE dn := n + 1; db := b & e = lo; dw := w;\n";

class BooleanizableTest : public CompileModelTest {
 protected:
  void SetUp() override
  {
    CompileModelTest::SetUp();
    ASSERT_TRUE(flatten(kModel)) << take_err();
  }
  bool check(node_ptr e, bool words_excluded = false, hash_ptr memo = NULL)
  {
    return Compile_is_expr_booleanizable(st, e, words_excluded, memo);
  }
  bool check(const char* text, bool words_excluded = false) { return check(expr(text), words_excluded); }
};

TEST_F(BooleanizableTest, AnswersByWhatTheExpressionReaches)
{
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"b & e = lo", true},  {"n = 3", false},       {"db", true},        {"dn = 2", false},
      {"w = 0ud2_1", true},  {"dw = 0ud2_1", true},  {"m.x | m.dp", true}, {"q.dp = 1", false},
      {"arr[1] & b", true},  {"arr[n]", false},      {"f(b)", false},      {"lo = e", true},
      {"next(b) -> b", true}, {"TRUE", true},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.expected) << c.text;
  EXPECT_FALSE(check(n(NUMBER_REAL, Nil)));
  EXPECT_FALSE(check(n(AND, expr("b"), n(NUMBER_FRAC, Nil))));
  EXPECT_EQ(take_err(), "");
}

TEST_F(BooleanizableTest, WordsOnRequest)
{
  EXPECT_TRUE(check("w = 0ud2_1", false));
  EXPECT_FALSE(check("w = 0ud2_1", true));
  EXPECT_FALSE(check("dw = 0ud2_1", true));
  EXPECT_TRUE(check("b & e = lo", true));
}

TEST_F(BooleanizableTest, ContextNodesAreTestedInTheirContext)
{
  node_ptr m = n(DOT, Nil, atom("m"));
  node_ptr q = n(DOT, Nil, atom("q"));
  EXPECT_TRUE(check(n(CONTEXT, m, expr("dp"))));
  EXPECT_FALSE(check(n(CONTEXT, q, expr("dp"))));
  EXPECT_FALSE(check(n(CONTEXT, m, expr("w")), true));
}

TEST_F(BooleanizableTest, RegisteredOperatorsAreNeverBooleanizable)
{
  hash_ptr kinds = (hash_ptr)KavloEnv_get_value(env, ENV_BOOLEANIZE_HASH);
  insert_assoc(kinds, NODE_FROM_INT(XOR), NODE_FROM_INT(1));
  EXPECT_FALSE(check("b xor b"));
  EXPECT_TRUE(check("b xnor b"));
}

TEST_F(BooleanizableTest, TheMemoAnswersRepeatedTests)
{
  hash_ptr memo = new_assoc();
  node_ptr e = expr("b & e = lo");
  EXPECT_TRUE(check(e, false, memo));
  node_ptr key = n(CONTEXT, Nil, e);
  EXPECT_EQ(find_assoc(memo, key), NODE_FROM_INT(2));
  /* a stored answer is taken as it is */
  insert_assoc(memo, key, NODE_FROM_INT(1));
  EXPECT_FALSE(check(e, false, memo));
  free_assoc(memo);
}

TEST_F(BooleanizableTest, UnknownSymbolsAreErrors)
{
  const std::string text = reported([&] { check("nothing_here"); });
  EXPECT_NE(text.find("Unexpected symbol in Compile_is_expr_booleanizable: 'nothing_here'\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Unexpected symbol in Compile_is_expr_booleanizable."), std::string::npos);

  /* with the debug option registered the whole expression is named */
  OptsHandler_register_bool_option(opts(), "debug_compile_is_booleanizable", false, false);
  const std::string debug = reported([&] { check("b & nothing_here"); });
  EXPECT_NE(debug.find("Unexpected symbol in Compile_is_expr_booleanizable: '(b & nothing_here)'\n"),
            std::string::npos)
      << debug;
}

}  // namespace
