/* The invariant checker on small fixed models: verdict lines, the
   counterexamples of every strategy (from an initial state to a bad one,
   shortest in steps, executable), the reachability cache it leaves and
   reuses, the refusal of the strategy that needs bounded model checking
   and the options of a check with parameters. */
#include "base/core/mc/mcInvar.h"

#include <string>
#include <vector>

#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/node/NodeMgr.h"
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

/* Frontiers of many states, about as large as everything reached: x
   moves by 1 or 2, y takes any other value; z never changes. */
const char* kWideModel =
    "MODULE main\n"
    "VAR x : 0..31; y : 0..3; z : boolean;\n"
    "INIT x = 0 & y = 0 & !z\n"
    "TRANS (next(x) = (x + 1) mod 32 | next(x) = (x + 2) mod 32) & next(y) != y"
    " & next(z) = z\n";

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

/* Forward checks on frontiers wide enough that the search may image all it
   reached instead: the verdicts, the shortest counterexample and the layers
   left in the cache are those of frontier steps; layers handed in from
   outside (not closed under the image) are still extended by frontiers. */
TEST_F(InvarTest, ForwardStepsOverWideFrontiersKeepTheLayers)
{
  ASSERT_NO_FATAL_FAILURE(load(kWideModel));
  DDMgr_ptr d = dd();
  std::vector<BddRef> held;
  auto keep = [&](bdd_ptr b) {
    held.emplace_back(d, b);
    return b;
  };
  /* The layers after the given ones: each is the one before joined with
     the image of the states new in it, until nothing new comes. */
  auto recurrence = [&](std::vector<bdd_ptr> layers, bdd_ptr frontier) {
    while (bdd_isnot_false(d, frontier)) {
      bdd_ptr next =
          keep(bdd_or(d, layers.back(), keep(BddFsm_get_forward_image(fsm(), frontier))));
      frontier = keep(bdd_and(d, next, keep(bdd_not(d, layers.back()))));
      if (bdd_isnot_false(d, frontier)) layers.push_back(next);
    }
    return layers;
  };
  auto cached = [&](bool* complete) {
    bdd_ptr* array = nullptr;
    int size = 0;
    *complete = BddFsm_get_cached_reachable_states(fsm(), &array, &size);
    return std::vector<bdd_ptr>(array, array + (size > 0 ? size : 0));
  };

  bdd_ptr init =
      keep(bdd_and(d, keep(BddFsm_get_init(fsm())), keep(BddFsm_get_state_constraints(fsm()))));
  const std::vector<bdd_ptr> expected = recurrence({init}, init);
  ASSERT_GT(expected.size(), 17u);
  bool complete = false;

  /* The detailed log computes every frontier. */
  for (int verbose : {0, 2}) {
    SCOPED_TRACE(verbose);
    set_verbose_level(opts(), verbose);
    BddFsm_update_cached_reachable_states(fsm(), Nil, 0, false);
    Prop_ptr holds = add("!z", Prop_Invar);
    Mc_check_invar_with_strategy(env, holds, FORWARD, NULL, false);
    EXPECT_EQ(Prop_True, Prop_get_status(holds));
    EXPECT_EQ(expected, cached(&complete));
    EXPECT_TRUE(complete);

    /* x = 31 needs 16 steps; y can be 0 again then */
    BddFsm_update_cached_reachable_states(fsm(), Nil, 0, false);
    Prop_ptr fails = add("x != 31 | y != 0", Prop_Invar);
    Mc_check_invar_with_strategy(env, fails, FORWARD, NULL, false);
    EXPECT_EQ(Prop_False, Prop_get_status(fails));
    expect_counterexample(fails, "x = 31 & y = 0", 16);
    EXPECT_EQ(std::vector<bdd_ptr>(expected.begin(), expected.begin() + 17), cached(&complete));
    EXPECT_FALSE(complete);
  }
  set_verbose_level(opts(), 0);

  /* The second layer given adds a state that no initial state leads to. */
  bdd_ptr image = keep(BddFsm_get_forward_image(fsm(), init));
  bdd_ptr outside = keep(bdd_and(d, keep(bdd_not(d, keep(bdd_or(d, init, image)))),
                                 keep(state_bdd("!z"))));
  bdd_ptr odd = keep(BddEnc_pick_one_state(enc(), outside));
  bdd_ptr second = keep(bdd_or(d, init, odd));
  node_ptr list = Nil;
  NodeMgr_ptr nm = NodeMgr_get(env);
  list = NodeMgr_cons(nm, NODE_PTR(bdd_dup(init)), list);
  list = NodeMgr_cons(nm, NODE_PTR(bdd_dup(second)), list);
  BddFsm_update_cached_reachable_states(fsm(), list, 2, false);
  Prop_ptr again = add("!z", Prop_Invar);
  Mc_check_invar_with_strategy(env, again, FORWARD, NULL, false);
  EXPECT_EQ(Prop_True, Prop_get_status(again));
  EXPECT_EQ(recurrence({init, second}, odd), cached(&complete));
  EXPECT_TRUE(complete);
}
