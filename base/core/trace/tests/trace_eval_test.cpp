/* Define evaluation over trace steps. */
#include "base/core/trace/tests/trace_env.h"

namespace {

class TraceEvalTest : public TraceTest {
 protected:
  /* Three steps: x alternates, e = a, b, a; i set in steps 2 and 3. */
  Trace_ptr run()
  {
    Trace_ptr t = make_trace();
    Trace_step_put_value(t, Trace_first_iter(t), sym("f"), number(1));
    const char* es[] = {"a", "b", "a"};
    for (int k = 0; k < 3; ++k) {
      TraceIter s = k == 0 ? Trace_first_iter(t) : Trace_append_step(t);
      put_state(t, s, k % 2 == 0, k == 1, es[k], k);
      if (k > 0) Trace_step_put_value(t, s, sym("i"), k == 1 ? T() : F());
    }
    return t;
  }
};

} // namespace

TEST_F(TraceEvalTest, FillsDefinesOfEveryCategory)
{
  Trace_ptr t = run();
  Trace_evaluate_defines(t);
  TraceIter s1 = Trace_ith_iter(t, 1), s2 = Trace_ith_iter(t, 2), s3 = Trace_ith_iter(t, 3);
  /* state defines in their own step */
  EXPECT_EQ(T(), Trace_step_get_value(t, s1, sym("sd")));
  EXPECT_EQ(F(), Trace_step_get_value(t, s2, sym("sd")));
  EXPECT_EQ(word(2), Trace_step_get_value(t, s2, sym("ws")));
  EXPECT_EQ(number(3), Trace_step_get_value(t, s3, sym("c1")));
  /* transition defines in the step they lead into: inputs of s2 */
  EXPECT_EQ(F(), Trace_step_get_value(t, s2, sym("id")));
  EXPECT_EQ(T(), Trace_step_get_value(t, s2, sym("sid")));
  EXPECT_EQ(T(), Trace_step_get_value(t, s3, sym("id")));
  /* next(y) read in s1 from s2, stored in s2 */
  EXPECT_EQ(T(), Trace_step_get_value(t, s2, sym("nd")));
  EXPECT_EQ(F(), Trace_step_get_value(t, s3, sym("nd")));
  EXPECT_EQ(T(), Trace_step_get_value(t, s2, sym("snd")));
  /* no transition into the first step */
  EXPECT_EQ(Nil, Trace_step_get_value(t, s1, sym("id")));
}

TEST_F(TraceEvalTest, LimitsAndKeepsCarriedValues)
{
  Trace_ptr t = run();
  /* a carried value is not recomputed */
  Trace_step_put_value(t, Trace_first_iter(t), sym("sd"), F());
  NodeList_ptr only = NodeList_create();
  NodeList_append(only, sym("sd"));
  NodeList_append(only, sym("nd"));
  Trace_evaluate_defines_for_symbols(t, only);
  NodeList_destroy(only);
  EXPECT_EQ(F(), Trace_step_get_value(t, Trace_first_iter(t), sym("sd")));
  EXPECT_EQ(T(), Trace_step_get_value(t, Trace_ith_iter(t, 2), sym("nd")));
  EXPECT_EQ(Nil, Trace_step_get_value(t, Trace_ith_iter(t, 2), sym("ws")));
  /* a symbol without a value leaves its define unassigned */
  Trace_ptr partial = make_trace();
  Trace_step_put_value(partial, Trace_first_iter(partial), sym("x"), T());
  Trace_step_evaluate_defines(partial, Trace_first_iter(partial));
  EXPECT_EQ(Nil, Trace_step_get_value(partial, Trace_first_iter(partial), sym("sd")));
  EXPECT_EQ(number(3), Trace_step_get_value(partial, Trace_first_iter(partial), sym("c1")));
}

TEST_F(TraceEvalTest, ChecksCarriedValues)
{
  Trace_ptr t = run();
  NodeList_ptr failures = NodeList_create();
  Trace_step_put_value(t, Trace_first_iter(t), sym("sd"), T());
  Trace_step_put_value(t, Trace_ith_iter(t, 2), sym("id"), F());
  EXPECT_TRUE(Trace_step_check_defines(t, Trace_first_iter(t), failures));
  EXPECT_EQ(0, NodeList_get_length(failures));
  Trace_step_put_value(t, Trace_ith_iter(t, 2), sym("id"), T());
  EXPECT_FALSE(Trace_step_check_defines(t, Trace_first_iter(t), failures));
  ASSERT_EQ(1, NodeList_get_length(failures));
  EXPECT_STREQ("Value mismatch for symbol id (input define) calculated: FALSE, expected: TRUE",
               ErrorMgr_failure_get_message(errmgr(), NodeList_get_elem_at(failures, NodeList_get_first_iter(failures))));
  NodeList_destroy(failures);
}

TEST_F(TraceEvalTest, Evaluator)
{
  TraceEvaluator_ptr eval = TraceMgr_get_evaluator(mgr());
  hash_ptr ctx = new_assoc();
  insert_assoc(ctx, sym("x"), F());
  insert_assoc(ctx, n(NEXT, sym("x"), Nil), T());
  insert_assoc(ctx, sym("e"), constant("b"));
  TraceEvaluator_set_context(eval, st, ctx);
  EXPECT_EQ(T(), TraceEvaluator_evaluate_expr(eval, SymbTable_get_define_flatten_body(st, sym("snd"))));
  /* a case whose first condition is false takes the next branch */
  node_ptr c = n(CASE, n(COLON, sym("x"), number(1)), n(CASE, n(COLON, T(), number(2)), Nil));
  EXPECT_EQ(number(2), TraceEvaluator_evaluate_expr(eval, c));
  node_ptr unknown = TraceEvaluator_evaluate_expr(eval, n(AND, sym("y"), sym("x")));
  ASSERT_EQ(FAILURE, node_get_type(unknown));
  EXPECT_STREQ("Uknown symbol: 'y'", ErrorMgr_failure_get_message(errmgr(), unknown));
  /* the cache belongs to the context */
  insert_assoc(ctx, sym("x"), T());
  TraceEvaluator_set_context(eval, st, ctx);
  EXPECT_EQ(F(), TraceEvaluator_evaluate_expr(eval, SymbTable_get_define_flatten_body(st, sym("snd"))));
  TraceEvaluator_set_context(eval, st, NULL);
  free_assoc(ctx);
}

namespace {

class TraceEvalArrayTest : public CompileModelTest {};

} // namespace

TEST_F(TraceEvalArrayTest, WordArrayReads)
{
  ASSERT_TRUE(flatten_into_env("MODULE main\nVAR wa : array word[2] of boolean;\n")) << take_err();
  bring_up(TracePkg_init, TracePkg_quit);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  auto w = [&](uint64_t v, int width) {
    return n(NUMBER_UNSIGNED_WORD, (node_ptr)WordNumberMgr_integer_to_word_number(words, v, width));
  };
  node_ptr wa = n(DOT, Nil, atom("wa"));
  hash_ptr ctx = new_assoc();
  insert_assoc(ctx, wa, n(WAWRITE, n(CONST_ARRAY, Nil, ExprMgr_false(em)),
                          n(WAWRITE, w(1, 2), ExprMgr_true(em))));
  TraceEvaluator_ptr eval = TraceMgr_get_evaluator(TraceMgr_get(env));
  TraceEvaluator_set_context(eval, st, ctx);
  EXPECT_EQ(ExprMgr_true(em), TraceEvaluator_evaluate_expr(eval, n(WAREAD, wa, w(1, 2))));
  EXPECT_EQ(ExprMgr_false(em), TraceEvaluator_evaluate_expr(eval, n(WAREAD, wa, w(2, 2))));
  node_ptr out = TraceEvaluator_evaluate_expr(eval, n(WAREAD, wa, w(5, 3)));
  ASSERT_EQ(FAILURE, node_get_type(out));
  EXPECT_STREQ("Out of bound read for a word array: (size, index) = '(0ud2_3, 0ud3_5)'\n",
               ErrorMgr_failure_get_message(errmgr(), out));
  TraceEvaluator_set_context(eval, st, NULL);
  free_assoc(ctx);
}
