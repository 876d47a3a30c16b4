/* Copy, concatenation, equality, completeness, conversions of steps and
   the XML element names; a property test of copy and equality over
   random traces. */
#include <random>

#include "base/core/trace/tests/trace_env.h"

namespace {

class TraceOpsTest : public TraceTest {
 protected:
  /* x, y, e, w per step as given; f frozen. */
  Trace_ptr lasso(int steps, int frozen)
  {
    Trace_ptr t = make_trace();
    EXPECT_TRUE(Trace_step_put_value(t, Trace_first_iter(t), sym("f"), number(frozen)));
    for (int k = 0; k < steps; ++k) {
      TraceIter s = k == 0 ? Trace_first_iter(t) : Trace_append_step(t);
      put_state(t, s, k % 2 == 0, k % 3 == 0, k % 2 == 0 ? "a" : "b", k);
      if (k > 0) {
        EXPECT_TRUE(Trace_step_put_value(t, s, sym("i"), k % 2 ? T() : F()));
      }
    }
    return t;
  }
};

} // namespace

TEST_F(TraceOpsTest, CopyPrefixesAndFrozenCopies)
{
  Trace_ptr t = lasso(4, 1);
  EXPECT_TRUE(Trace_step_put_value(t, Trace_ith_iter(t, 2), sym("sid"), T()));
  EXPECT_TRUE(Trace_step_put_value(t, Trace_ith_iter(t, 2), sym("sd"), F()));

  Trace_ptr head = Trace_copy(t, Trace_first_iter(t), false);
  owned.push_back(head);
  EXPECT_EQ(0u, Trace_get_length(head));
  EXPECT_FALSE(Trace_is_volatile(head));
  EXPECT_EQ(assignments(t, Trace_first_iter(t), TRACE_MASK_STATE_PART),
            assignments(head, Trace_first_iter(head), TRACE_MASK_STATE_PART));

  Trace_ptr whole = Trace_copy(t, NULL, true);
  owned.push_back(whole);
  EXPECT_TRUE(Trace_equals(t, whole));
  EXPECT_EQ(T(), Trace_step_get_value(whole, Trace_ith_iter(whole, 2), sym("sid")));
  EXPECT_EQ(F(), Trace_step_get_value(whole, Trace_ith_iter(whole, 2), sym("sd")));

  /* a step of another trace copies everything */
  Trace_ptr other = Trace_copy(t, Trace_first_iter(head), true);
  owned.push_back(other);
  EXPECT_EQ(3u, Trace_get_length(other));

  Trace_freeze(t);
  Trace_step_force_loopback(t, Trace_ith_iter(t, 2));
  take_err();
  Trace_ptr frozen = Trace_copy(t, NULL, true);
  owned.push_back(frozen);
  EXPECT_TRUE(Trace_is_frozen(frozen));
  EXPECT_TRUE(Trace_step_is_loopback(frozen, Trace_ith_iter(frozen, 2)));
  EXPECT_EQ(1u, Trace_count_loopbacks(frozen));
  EXPECT_TRUE(Trace_equals(t, frozen));
}

TEST_F(TraceOpsTest, ConcatKeepsTheJunctionAndTransitionValues)
{
  Trace_ptr t1 = lasso(4, 1); /* length 3 */
  Trace_ptr t2 = make_trace();
  owned.pop_back(); /* consumed by the concatenation */
  EXPECT_TRUE(Trace_step_put_value(t2, Trace_first_iter(t2), sym("f"), number(3)));
  put_state(t2, Trace_first_iter(t2), false, false, "c", 9);
  TraceIter a = Trace_append_step(t2);
  put_state(t2, a, true, false, "c", 10);
  /* the values of the transition into t2's second step live in t2's first
     step */
  EXPECT_TRUE(Trace_step_put_value(t2, a, sym("id"), T()));
  EXPECT_TRUE(Trace_step_put_value(t2, a, sym("i"), F()));
  TraceIter b = Trace_append_step(t2);
  put_state(t2, b, true, true, "a", 11);

  Trace_freeze(t1);
  EXPECT_EQ(t1, Trace_concat(t1, &t2));
  EXPECT_EQ(NULL, t2);
  EXPECT_TRUE(Trace_is_thawed(t1));
  EXPECT_EQ(5u, Trace_get_length(t1));
  /* t1's frozen value wins; t2's first state is gone */
  EXPECT_EQ(number(1), Trace_step_get_value(t1, Trace_first_iter(t1), sym("f")));
  EXPECT_EQ(word(3), Trace_step_get_value(t1, Trace_ith_iter(t1, 4), sym("w")));
  EXPECT_EQ(word(10), Trace_step_get_value(t1, Trace_ith_iter(t1, 5), sym("w")));
  EXPECT_EQ(word(11), Trace_step_get_value(t1, Trace_ith_iter(t1, 6), sym("w")));
  EXPECT_EQ(T(), Trace_step_get_value(t1, Trace_ith_iter(t1, 5), sym("id")));
  EXPECT_EQ(F(), Trace_step_get_value(t1, Trace_ith_iter(t1, 5), sym("i")));

  Trace_ptr none = NULL;
  Trace_freeze(t1);
  EXPECT_EQ(t1, Trace_concat(t1, &none));
  EXPECT_TRUE(Trace_is_thawed(t1));
}

TEST_F(TraceOpsTest, ConcatRefusesOtherLanguagesAndRegisteredTraces)
{
  Trace_ptr t1 = make_trace();
  NodeList_ptr few = NodeList_create();
  NodeList_append(few, sym("x"));
  Trace_ptr small = Trace_create(st, NULL, TRACE_TYPE_CNTEXAMPLE, few, true);
  NodeList_destroy(few);
  owned.push_back(small);
  EXPECT_TRUE(contains(reported([&] { Trace_concat(t1, &small); }),
                       "Trace languages mismatch detected. [L(t1) != L(t2)]"));
  Trace_ptr reg = make_trace();
  TraceMgr_register_trace(mgr(), reg);
  disown(reg);
  EXPECT_TRUE(contains(reported([&] { Trace_concat(t1, &reg); }),
                       "Cannot concatenate a registered trace"));
  EXPECT_NE(nullptr, reg);
}

TEST_F(TraceOpsTest, Equality)
{
  Trace_ptr a = lasso(3, 1);
  Trace_ptr b = lasso(3, 1);
  EXPECT_TRUE(Trace_equals(a, b));
  EXPECT_TRUE(Trace_equals(a, a));
  EXPECT_FALSE(Trace_equals(a, NULL));
  /* define values are not compared */
  EXPECT_TRUE(Trace_step_put_value(a, Trace_first_iter(a), sym("sd"), T()));
  EXPECT_TRUE(Trace_equals(a, b));
  /* frozen values are */
  Trace_ptr c = lasso(3, 2);
  EXPECT_FALSE(Trace_equals(a, c));
  /* inputs, lengths, loopbacks */
  Trace_ptr d = lasso(3, 1);
  EXPECT_TRUE(Trace_step_put_value(d, Trace_last_iter(d), sym("i"), T()));
  EXPECT_FALSE(Trace_equals(a, d));
  EXPECT_FALSE(Trace_equals(a, lasso(4, 1)));
  Trace_ptr e = lasso(3, 1);
  Trace_freeze(e);
  Trace_step_force_loopback(e, Trace_first_iter(e));
  take_err();
  EXPECT_FALSE(Trace_equals(a, e));
}

TEST_F(TraceOpsTest, Completeness)
{
  Trace_ptr t = lasso(4, 1);
  NodeList_ptr vars = NodeList_create();
  for (const char* v : {"f", "x", "y", "e", "w", "i"}) NodeList_append(vars, sym(v));
  /* the first step needs no input */
  EXPECT_TRUE(Trace_is_complete(t, vars, true));
  EXPECT_EQ("", take_err());

  Trace_ptr gaps = make_trace();
  EXPECT_TRUE(Trace_step_put_value(gaps, Trace_first_iter(gaps), sym("f"), number(0)));
  for (int k = 0; k < 4; ++k) {
    TraceIter s = k == 0 ? Trace_first_iter(gaps) : Trace_append_step(gaps);
    put_state(gaps, s, true, true, "a", 0);
    if (k > 0) Trace_step_put_value(gaps, s, sym("i"), T());
  }
  /* a missing state variable in steps 2 and 4: one message each */
  Trace_step_put_value(gaps, Trace_ith_iter(gaps, 2), sym("x"), Nil);
  Trace_step_put_value(gaps, Trace_ith_iter(gaps, 4), sym("y"), Nil);
  EXPECT_FALSE(Trace_is_complete(gaps, vars, true));
  EXPECT_EQ("Trace is missing a value for variable at step 2 : x\n"
            "Trace is missing a value for variable at step 4 : y\n",
            take_err());
  EXPECT_FALSE(Trace_is_complete(gaps, vars, false));
  EXPECT_EQ("", take_err());

  /* a symbol outside the language; an input is tolerated at length 0 */
  NodeList_ptr few = NodeList_create();
  NodeList_append(few, sym("x"));
  Trace_ptr small = Trace_create(st, NULL, TRACE_TYPE_CNTEXAMPLE, few, true);
  owned.push_back(small);
  Trace_step_put_value(small, Trace_first_iter(small), sym("x"), T());
  NodeList_append(few, sym("i"));
  EXPECT_TRUE(Trace_is_complete(small, few, true));
  NodeList_append(few, sym("y"));
  EXPECT_FALSE(Trace_is_complete(small, few, true));
  EXPECT_EQ("Variable does not belong to trace language : y\n", take_err());
  NodeList_destroy(few);
  NodeList_destroy(vars);
}

TEST_F(TraceOpsTest, StepsAsExpressions)
{
  Trace_ptr t = lasso(2, 1);
  TraceIter s1 = Trace_first_iter(t);
  EXPECT_EQ(T(), TraceUtils_step_to_expr(t, s1, TRACE_MASK_INPUT));
  EXPECT_EQ(Nil, TraceUtils_step_to_plain_expr(t, s1, TRACE_MASK_INPUT));
  EXPECT_EQ("f = 1", str(TraceUtils_step_to_plain_expr(t, s1, TRACE_MASK_FROZEN)));
  node_ptr plain = TraceUtils_step_to_plain_expr(t, s1, TRACE_MASK_FROZEN | TRACE_MASK_INPUT_PART);
  EXPECT_EQ(EQUAL, node_get_type(plain));
  node_ptr e = TraceUtils_step_to_expr(t, s1, TRACE_MASK_FROZEN_STATE);
  EXPECT_TRUE(contains(str(e), "f = 1")) << str(e);
  EXPECT_TRUE(contains(str(e), "w = 0ud4_0")) << str(e);
  EXPECT_EQ("f = 1", str(TraceUtils_frozen_values_to_expr(env, t)));
  EXPECT_EQ(T(), TraceUtils_function_values_to_expr(env, t));
}

TEST(TraceXmlTag, Names)
{
  EXPECT_EQ(TRACE_XML_RIGID_FUNCTIONS_TAG, TraceXmlTag_from_string("rigid-functions"));
  EXPECT_EQ(TRACE_XML_CNTX_TAG, TraceXmlTag_from_string("counter-example"));
  EXPECT_EQ(TRACE_XML_INVALID_TAG, TraceXmlTag_from_string("nodes"));
  EXPECT_EQ(TRACE_XML_INVALID_TAG, TraceXmlTag_from_string("s"));
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(i, TraceXmlTag_from_string(TraceXmlTag_to_string((TraceXmlTag)i)));
}

/* Random traces over every kind of symbol: a copy is equal to its source,
   and changing one variable value of the copy breaks the equality. */
TEST_F(TraceOpsTest, RandomTracesCopyAndEquality)
{
  std::mt19937 rng(7u);
  const char* bools[] = {"x", "y", "arr[0]", "arr[1]"};
  const char* enums[] = {"a", "b", "c"};
  for (int round = 0; round < 40; ++round) {
    Trace_ptr t = make_trace();
    const int steps = 1 + (int)(rng() % 5);
    if (rng() % 2) Trace_step_put_value(t, Trace_first_iter(t), sym("f"), number((int)(rng() % 4)));
    for (int k = 0; k < steps; ++k) {
      TraceIter s = k == 0 ? Trace_first_iter(t) : Trace_append_step(t);
      for (const char* b : bools) {
        if (rng() % 4) Trace_step_put_value(t, s, sym(b), rng() % 2 ? T() : F());
      }
      if (rng() % 4) Trace_step_put_value(t, s, sym("e"), constant(enums[rng() % 3]));
      if (rng() % 4) Trace_step_put_value(t, s, sym("w"), word(rng() % 16));
      if (k > 0 && rng() % 2) Trace_step_put_value(t, s, sym("i"), rng() % 2 ? T() : F());
      if (rng() % 2) Trace_step_put_value(t, s, sym("sd"), rng() % 2 ? T() : F());
      if (k > 0 && rng() % 2) Trace_step_put_value(t, s, sym("snd"), rng() % 2 ? T() : F());
    }
    if (rng() % 2) {
      Trace_freeze(t);
      for (TraceIter s = Trace_first_iter(t); s != NULL; s = TraceIter_get_next(s)) {
        if (rng() % 3 == 0) Trace_step_force_loopback(t, s);
      }
      take_err();
    }
    Trace_ptr c = Trace_copy(t, NULL, rng() % 2 == 0);
    owned.push_back(c);
    ASSERT_TRUE(Trace_equals(t, c)) << round;
    ASSERT_TRUE(Trace_equals(c, t)) << round;
    for (uint32_t m : {TRACE_MASK_FROZEN, TRACE_MASK_STATE, TRACE_MASK_INPUT, TRACE_MASK_STATE_DEFINES,
                       TRACE_MASK_TRANSITION_DEFINES}) {
      TraceIter a = Trace_first_iter(t);
      TraceIter b = Trace_first_iter(c);
      for (; a != NULL; a = TraceIter_get_next(a), b = TraceIter_get_next(b)) {
        ASSERT_EQ(assignments(t, a, m), assignments(c, b, m)) << round;
      }
    }
    /* one changed state value breaks the equality */
    TraceIter victim = Trace_ith_iter(c, 1 + (unsigned)(rng() % (unsigned)steps));
    node_ptr old = Trace_step_get_value(c, victim, sym("x"));
    Trace_step_put_value(c, victim, sym("x"), old == T() ? F() : T());
    ASSERT_FALSE(Trace_equals(t, c)) << round;
  }
}

TEST_F(TraceOpsTest, RigidFunctionValues)
{
  node_ptr app1 = n(NFUNCTION, n(DOT, Nil, atom("g")), n(CONS, number(1), Nil));
  node_ptr app2 = n(NFUNCTION, n(DOT, Nil, atom("g")), n(CONS, number(2), Nil));
  Trace_ptr t = lasso(2, 1);
  EXPECT_TRUE(Trace_add_function_value(t, app1, number(5)));
  EXPECT_TRUE(Trace_add_function_value(t, app1, number(5)));
  EXPECT_FALSE(Trace_add_function_value(t, app1, number(6)));
  NodeList_ptr values = Trace_get_function_values(t);
  ASSERT_EQ(1, NodeList_get_length(values));
  node_ptr eq = NodeList_get_elem_at(values, NodeList_get_first_iter(values));
  EXPECT_EQ(EQUAL, node_get_type(eq));
  EXPECT_EQ(app1, node_get_left(eq));
  EXPECT_EQ(number(5), node_get_right(eq));
  NodeList_destroy(values);
  EXPECT_EQ(eq, TraceUtils_function_values_to_expr(env, t));

  /* copies keep them, equality compares them */
  Trace_ptr c = Trace_copy(t, NULL, true);
  owned.push_back(c);
  EXPECT_TRUE(Trace_equals(t, c));
  EXPECT_TRUE(Trace_add_function_value(c, app2, number(7)));
  EXPECT_FALSE(Trace_equals(t, c));

  /* concatenation adds the applications t1 lacks and keeps t1's values */
  Trace_ptr t2 = lasso(2, 1);
  owned.pop_back();
  Trace_add_function_value(t2, app1, number(9));
  Trace_add_function_value(t2, app2, number(8));
  Trace_concat(t, &t2);
  values = Trace_get_function_values(t);
  ASSERT_EQ(2, NodeList_get_length(values));
  eq = NodeList_get_elem_at(values, NodeListIter_get_next(NodeList_get_first_iter(values)));
  EXPECT_EQ(app2, node_get_left(eq));
  EXPECT_EQ(number(8), node_get_right(eq));
  eq = NodeList_get_elem_at(values, NodeList_get_first_iter(values));
  EXPECT_EQ(number(5), node_get_right(eq));
  NodeList_destroy(values);

  /* the evaluator reads recorded applications from the step context */
  hash_ptr ctx = trace_build_step_context(t, Trace_first_iter(t));
  TraceEvaluator_ptr eval = TraceMgr_get_evaluator(mgr());
  TraceEvaluator_set_context(eval, st, ctx);
  EXPECT_EQ(number(5), TraceEvaluator_evaluate_expr(eval, app1));
  EXPECT_EQ(number(8), TraceEvaluator_evaluate_expr(
                           eval, n(NFUNCTION, n(DOT, Nil, atom("g")), n(CONS, n(PLUS, number(1), number(1)), Nil))));
  TraceEvaluator_set_context(eval, st, NULL);
  free_assoc(ctx);
}
