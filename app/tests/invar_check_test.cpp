/* The invariant checker on small fixed models: verdict lines, the
   counterexamples of every strategy (from an initial state to a bad one,
   shortest in steps, executable), the reachability cache it leaves and
   reuses, the refusal of the strategy that needs bounded model checking
   and the options of a check with parameters. */
#include "base/core/mc/mcInvar.h"

#include <string>

#include "base/core/dd/DdRef.h"
#include "tests/support/model_env.h"

namespace {

const char* kModeModel =
    "MODULE main\n"
    "VAR mode : {idle, busy, fail, done};\n"
    "IVAR go : boolean;\n"
    "ASSIGN init(mode) := idle;\n"
    "  next(mode) := case mode = idle & go : busy; mode = idle : idle;\n"
    "                     mode = busy : {fail, done}; TRUE : mode; esac;\n";

class InvarTest : public McModelTest {
 protected:
  /* Checks that the property's trace starts in an initial state, ends in
     a state violating the formula, executes, and has the given number of
     transitions. */
  void expect_counterexample(Prop_ptr prop, const std::string& bad, unsigned length)
  {
    Trace_ptr trace = trace_of(prop);
    ASSERT_NE(nullptr, trace);
    EXPECT_STREQ("AG alpha Counterexample", Trace_get_desc(trace));
    EXPECT_EQ(length, Trace_get_length(trace));
    EXPECT_TRUE(executes(trace));
    BddRef last(dd(), step_bdd(trace, Trace_last_iter(trace)));
    BddRef bad_states(dd(), state_bdd(bad));
    EXPECT_TRUE(bdd_entailed(dd(), last.get(), bad_states.get()));
  }
};

struct StrategyCase {
  Check_Strategy strategy;
  int heuristic;
  const char* name;
};

}  // namespace

TEST_F(InvarTest, EveryStrategyFindsAShortestCounterexample)
{
  const StrategyCase cases[] = {{FORWARD, 0, "forward"},
                                {BACKWARD, 0, "backward"},
                                {FORWARD_BACKWARD, ZIGZAG_HEURISTIC, "zigzag"},
                                {FORWARD_BACKWARD, SMALLEST_BDD_HEURISTIC, "smallest"}};
  for (const StrategyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KavloCore_reset(env);
    capture();
    ASSERT_NO_FATAL_FAILURE(load(kModeModel));
    Prop_ptr prop = add("mode != fail", Prop_Invar);
    ASSERT_NE(nullptr, prop);
    set_check_invar_forward_backward_heuristic(opts(), c.heuristic);
    Mc_check_invar_with_strategy(env, prop, c.strategy, NULL, false);
    EXPECT_EQ(Prop_False, Prop_get_status(prop));
    const std::string text = output();
    EXPECT_EQ(0u, text.find("-- invariant mode != fail  is false\n"
                            "-- as demonstrated by the following execution sequence\n"))
        << text;
    EXPECT_TRUE(contains_text(text, "Trace Description: AG alpha Counterexample")) << text;
    /* idle, busy, fail */
    expect_counterexample(prop, "mode = fail", 2);
  }
}

TEST_F(InvarTest, ATrueInvariantLeavesACompleteCacheThatTheNextCheckUses)
{
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\nVAR x : 0..3;\n"
                               "ASSIGN init(x) := 0; next(x) := x < 2 ? x + 1 : x;\n"));
  Prop_ptr first = add("x != 3", Prop_Invar);
  Prop_ptr second = add("x <= 2", Prop_Invar);
  Mc_check_invar_with_strategy(env, first, FORWARD, NULL, false);
  EXPECT_EQ(Prop_True, Prop_get_status(first));
  EXPECT_EQ("-- invariant x != 3  is true\n", output());

  /* the forward layers of the first check: 0; 0..1; 0..2, complete */
  bdd_ptr* layers = NULL;
  int n = 0;
  EXPECT_TRUE(BddFsm_get_cached_reachable_states(fsm(), &layers, &n));
  EXPECT_EQ(3, n);
  EXPECT_EQ(3, BddFsm_get_diameter(fsm()));

  set_verbose_level(opts(), 2);
  Mc_check_invar_with_strategy(env, second, BACKWARD, NULL, false);
  set_verbose_level(opts(), 0);
  EXPECT_EQ(Prop_True, Prop_get_status(second));
  EXPECT_TRUE(contains_text(logged(), "Cached analysis is complete, and there is no "
                                      "intersection with buggy states.\n"))
      << logged();
}

TEST_F(InvarTest, ABugInTheInitialStateGivesOneStateAndCachesTheFirstLayer)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("mode != idle", Prop_Invar);
  set_verbose_level(opts(), 2);
  Mc_check_invar_with_strategy(env, prop, FORWARD, NULL, false);
  set_verbose_level(opts(), 0);
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  EXPECT_TRUE(contains_text(logged(), "Bug found in initial state, terminating analysis.\n"));
  expect_counterexample(prop, "mode = idle", 0);
  bdd_ptr* layers = NULL;
  int n = 0;
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm(), &layers, &n));
  EXPECT_EQ(1, n);
}

TEST_F(InvarTest, ABugInsideCachedLayersIsFoundByBinarySearch)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  BddFsm_compute_reachable(fsm(), -1, -1, NULL);
  Prop_ptr prop = add("mode != done", Prop_Invar);
  set_verbose_level(opts(), 2);
  Mc_check_invar_with_strategy(env, prop, BACKWARD, NULL, false);
  set_verbose_level(opts(), 0);
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  EXPECT_TRUE(contains_text(logged(), "Found that state 1 is safe and state 2 is buggy.\n"))
      << logged();
  expect_counterexample(prop, "mode = done", 2);
}

TEST_F(InvarTest, AnInvariantOverInputsIsCheckedThroughTheRewriter)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  /* leaving idle needs go; go in the busy state is free */
  Prop_ptr holds = add("(mode = idle & next(mode) = busy) -> go", Prop_Invar);
  Prop_ptr fails = add("mode = busy -> !go", Prop_Invar);
  Mc_check_invar(env, holds);
  EXPECT_EQ(Prop_True, Prop_get_status(holds));
  Mc_check_invar(env, fails);
  EXPECT_EQ(Prop_False, Prop_get_status(fails));
  Trace_ptr trace = trace_of(fails);
  ASSERT_NE(nullptr, trace);
  EXPECT_TRUE(executes(trace));
}

TEST_F(InvarTest, WithoutCounterexamplesNoTraceIsMade)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("mode != fail", Prop_Invar);
  EXPECT_EQ(0, Mc_check_invar_silently(env, prop, NULL));
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  EXPECT_EQ(0, Prop_get_trace(prop));
  EXPECT_TRUE(opt_counter_examples(opts()));
  EXPECT_EQ("", output());

  Prop_ptr again = add("mode != done", Prop_Invar);
  Trace_ptr trace = NULL;
  EXPECT_EQ(0, Mc_check_invar_silently(env, again, &trace));
  ASSERT_NE(nullptr, trace);
  EXPECT_EQ(0, Prop_get_trace(again));
  EXPECT_EQ("", output());
  EXPECT_TRUE(executes(trace));
  Trace_destroy(trace);
}
TEST_F(InvarTest, TheStrategyThatNeedsBmcIsRefusedAndOptionsComeBack)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("mode != fail", Prop_Invar);
  InvarCheckParams params = {BDD_BMC, SMALLEST_BDD_HEURISTIC, SIZE_HEURISTIC, 3, -1};
  /* Prop_verify reaches the checker through the verify hook */
  EXPECT_EQ(1, Mc_check_invar_with_params(env, prop, &params));
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(prop));
  EXPECT_TRUE(contains_text(errors(), "bdd-bmc")) << errors();
  EXPECT_EQ("", output());
  EXPECT_EQ(FORWARD, get_check_invar_strategy(opts()));
  EXPECT_EQ(ZIGZAG_HEURISTIC, get_check_invar_forward_backward_heuristic(opts()));
  EXPECT_EQ(STEP_HEURISTIC, get_check_invar_bddbmc_heuristic(opts()));
  EXPECT_EQ(10, get_check_invar_bddbmc_threshold(opts()));

  /* a second check on the same property runs normally */
  InvarCheckParams backward = {BACKWARD, -1, -1, -1, -1};
  EXPECT_EQ(0, Mc_check_invar_with_params(env, prop, &backward));
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  EXPECT_EQ(FORWARD, get_check_invar_strategy(opts()));
}

TEST_F(InvarTest, GivenReachableStatesAnswerDirectly)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  /* an engine's reachable set: everything but done */
  BddRef given(dd(), state_bdd("mode != done"));
  BddFsm_set_reachable_states(fsm(), given.get());
  Prop_ptr holds = add("mode != done", Prop_Invar);
  Prop_ptr fails = add("mode != fail", Prop_Invar);
  /* from busy a move reaches fail */
  Prop_ptr next_fails = add("next(mode) != fail", Prop_Invar);
  Prop_ptr next_holds = add("next(mode) != idle | mode = idle", Prop_Invar);
  for (Prop_ptr prop : {holds, fails, next_fails, next_holds}) Mc_check_invar(env, prop);
  EXPECT_EQ(Prop_True, Prop_get_status(holds));
  EXPECT_EQ(Prop_False, Prop_get_status(fails));
  EXPECT_EQ(Prop_False, Prop_get_status(next_fails));
  EXPECT_EQ(Prop_True, Prop_get_status(next_holds));
  /* no layers to build a counterexample from */
  EXPECT_EQ(0, Prop_get_trace(fails));
  EXPECT_TRUE(contains_text(output(), "-- invariant mode != fail  is false\n"
                                      "-- Cannot build counter-example. Layers informations are "
                                      "not available\n"))
      << output();
}

TEST_F(InvarTest, WithoutAPropertyEveryInvariantIsChecked)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr a = add("mode != fail", Prop_Invar);
  Prop_ptr ltl = add("G mode != fail", Prop_Ltl);
  Prop_ptr b = add("mode != idle | mode = idle", Prop_Invar);
  InvarCheckParams params = {FORWARD_BACKWARD, SMALLEST_BDD_HEURISTIC, -1, -1, -1};
  EXPECT_EQ(0, Mc_check_invar_with_params(env, NULL, &params));
  EXPECT_EQ(Prop_False, Prop_get_status(a));
  EXPECT_EQ(Prop_True, Prop_get_status(b));
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(ltl));
  EXPECT_EQ(FORWARD, get_check_invar_strategy(opts()));
}
