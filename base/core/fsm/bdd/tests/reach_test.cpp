/* Images, reachable states, distances and deadlocks of the BDD FSM,
   checked against an explicit enumeration of small models. */
#include "base/core/fsm/bdd/tests/bdd_fsm_env.h"
#include "tests/support/dd_budget.h"

namespace {

struct ModelCase {
  const char* name;
  const char* text;
  int reachable; /* expected number of reachable states */
  int diameter;
};

/* Small models whose bits the reference enumerates completely. */
const ModelCase kModels[] = {
    {"counter_with_input",
     "MODULE main\n"
     "IVAR go : boolean;\n"
     "VAR c : 0..7; b : boolean;\n"
     "INIT c = 0 & !b\n"
     "TRANS next(c) = (go ? (c + 1) mod 8 : c) & next(b) = (c = 3 ? !b : b)\n",
     16, 11},
    {"deadlock_at_end",
     "MODULE main\n"
     "VAR x : 0..3; y : boolean;\n"
     "INIT x = 0\n"
     "TRANS x < 3 & next(x) = x + 1\n",
     8, 4},
    {"invar_and_frozen",
     "MODULE main\n"
     "IVAR i : boolean;\n"
     "FROZENVAR f : boolean;\n"
     "VAR s : {idle, busy, done, fail};\n"
     "INIT s = idle\n"
     "INVAR s != fail\n"
     "TRANS (s = idle -> next(s) = (i ? busy : idle)) & (s = busy -> next(s) = (f ? done : busy))"
     " & (s = done -> next(s) = done | next(s) = fail)\n",
     5, 3},
    {"no_initial_state",
     "MODULE main\n"
     "VAR a : boolean;\n"
     "INIT a & !a\n"
     "TRANS next(a) = !a\n",
     0, 0},
    {"closed_initial_states",
     "MODULE main\n"
     "VAR a : boolean; b : boolean;\n"
     "INIT a\n"
     "TRANS next(a) = a & next(b) = !b\n",
     2, 1},
    /* Frontiers of more than one state, about as large as everything
       reached. */
    {"token_ring",
     "MODULE main\n"
     "VAR c0 : boolean; c1 : boolean; c2 : boolean; c3 : boolean;\n"
     "INIT c0 & c1 & !c2 & !c3\n"
     "TRANS (c0 & !c1 & !next(c0) & next(c1) & next(c2) = c2 & next(c3) = c3)"
     " | (c1 & !c2 & !next(c1) & next(c2) & next(c0) = c0 & next(c3) = c3)"
     " | (c2 & !c3 & !next(c2) & next(c3) & next(c0) = c0 & next(c1) = c1)"
     " | (c3 & !c0 & !next(c3) & next(c0) & next(c1) = c1 & next(c2) = c2)\n",
     6, 5},
};

class ReachTest : public BddFsmTest, public ::testing::WithParamInterface<ModelCase> {};

std::string case_name(const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; }

}  // namespace

/* Reachable states, diameter, layers, distances, not-successor and
   deadlock states agree with breadth-first search over every assignment. */
TEST_P(ReachTest, AgreesWithEnumeration)
{
  build(GetParam().text);
  Explicit m = enumerate();
  std::vector<std::vector<int>> layers = bfs(m);

  std::vector<bool> reached = BddFsmTest::reached(m);
  bdd_ptr r = keep(BddFsm_get_reachable_states(fsm));
  EXPECT_EQ(states_of(m, r), reached);
  EXPECT_EQ(BddEnc_count_states_of_bdd(enc, r), (double)count(reached));
  EXPECT_EQ(count(reached), GetParam().reachable);
  EXPECT_EQ((int)layers.size(), GetParam().diameter);
  EXPECT_TRUE(BddFsm_reachable_states_computed(fsm));
  EXPECT_EQ(BddFsm_get_diameter(fsm), (int)layers.size());

  for (int d = 0; d < (int)layers.size(); ++d) {
    std::vector<bool> at((size_t)m.nstates, false);
    for (int s : layers[(size_t)d]) at[(size_t)s] = true;
    bdd_ptr b = keep(BddFsm_get_reachable_states_at_distance(fsm, d));
    EXPECT_EQ(states_of(m, b), at) << "distance " << d;
    EXPECT_EQ(BddFsm_get_distance_of_states(fsm, b), d);
    EXPECT_EQ(BddFsm_get_minimum_distance_of_states(fsm, r), 0);
  }
  EXPECT_TRUE(bdd_is_false(dd, keep(BddFsm_get_reachable_states_at_distance(fsm, -1))));
  EXPECT_TRUE(
      bdd_is_false(dd, keep(BddFsm_get_reachable_states_at_distance(fsm, (int)layers.size()))));
  EXPECT_EQ(BddFsm_get_distance_of_states(fsm, keep(bdd_false(dd))), layers.empty() ? -1 : 0);

  std::vector<bool> none((size_t)m.nstates), dead((size_t)m.nstates);
  bdd_ptr invar = eval(FlatHierarchy_get_invar(hierarchy()));
  std::vector<bool> inv = states_of(m, invar);
  for (int s = 0; s < m.nstates; ++s) {
    none[(size_t)s] = inv[(size_t)s] && m.succ[(size_t)s].empty();
    dead[(size_t)s] = none[(size_t)s] && reached[(size_t)s];
  }
  EXPECT_EQ(states_of(m, keep(BddFsm_get_not_successor_states(fsm))), none);
  EXPECT_EQ(states_of(m, keep(BddFsm_get_deadlock_states(fsm))), dead);
  EXPECT_EQ(BddFsm_is_total(fsm), count(none) == 0);
  EXPECT_EQ(BddFsm_is_deadlock_free(fsm), count(dead) == 0);
}

/* Forward and backward images of every single state agree with the
   explicit successors and predecessors. */
TEST_P(ReachTest, ImagesOfEveryStateAgree)
{
  build(GetParam().text);
  Explicit m = enumerate();
  std::vector<int> state = state_frozen_indices();
  auto minterm = [&](int s) {
    bdd_ptr b = bdd_true(dd);
    for (size_t k = 0; k < state.size(); ++k) {
      bdd_ptr v = bdd_new_var_with_index(dd, state[k]);
      if (((s >> k) & 1) == 0) {
        bdd_ptr n = bdd_not(dd, v);
        bdd_free(dd, v);
        v = n;
      }
      bdd_and_accumulate(dd, &b, v);
      bdd_free(dd, v);
    }
    return keep(b);
  };
  for (int s = 0; s < m.nstates; ++s) {
    std::vector<bool> succ((size_t)m.nstates, false), pred((size_t)m.nstates, false);
    for (int t : m.succ[(size_t)s]) succ[(size_t)t] = true;
    for (int p = 0; p < m.nstates; ++p) {
      for (int t : m.succ[(size_t)p]) {
        if (t == s) pred[(size_t)p] = true;
      }
    }
    bdd_ptr b = minterm(s);
    EXPECT_EQ(states_of(m, keep(BddFsm_get_forward_image(fsm, b))), succ) << "state " << s;
    EXPECT_EQ(states_of(m, keep(BddFsm_get_backward_image_states(fsm, b))), pred) << "state " << s;
    bdd_ptr pairs = keep(BddFsm_get_backward_image(fsm, b));
    EXPECT_EQ(states_of(m, keep(BddFsm_states_inputs_to_states(fsm, pairs))), pred);
    bdd_ptr fwd_pairs = keep(BddFsm_get_forward_image_states_inputs(fsm, b));
    EXPECT_EQ(states_of(m, keep(BddFsm_states_inputs_to_states(fsm, fwd_pairs))), succ);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ReachTest, ::testing::ValuesIn(kModels), case_name);

/* ---- The layers as the frontier recurrence defines them ---- */

namespace {

/* A ring of six cells, three tokens, and a machine whose frontiers are
   wide sets of states (x moves by 1 or 2, y follows freely). */
const char* const kWideFrontiers[] = {
    "MODULE main\n"
    "VAR c0 : boolean; c1 : boolean; c2 : boolean; c3 : boolean; c4 : boolean; c5 : boolean;\n"
    "INIT c0 & c1 & c2 & !c3 & !c4 & !c5\n"
    "TRANS (c0 & !c1 & !next(c0) & next(c1) & next(c2) = c2 & next(c3) = c3 & next(c4) = c4"
    " & next(c5) = c5)"
    " | (c1 & !c2 & !next(c1) & next(c2) & next(c0) = c0 & next(c3) = c3 & next(c4) = c4"
    " & next(c5) = c5)"
    " | (c2 & !c3 & !next(c2) & next(c3) & next(c0) = c0 & next(c1) = c1 & next(c4) = c4"
    " & next(c5) = c5)"
    " | (c3 & !c4 & !next(c3) & next(c4) & next(c0) = c0 & next(c1) = c1 & next(c2) = c2"
    " & next(c5) = c5)"
    " | (c4 & !c5 & !next(c4) & next(c5) & next(c0) = c0 & next(c1) = c1 & next(c2) = c2"
    " & next(c3) = c3)"
    " | (c5 & !c0 & !next(c5) & next(c0) & next(c1) = c1 & next(c2) = c2 & next(c3) = c3"
    " & next(c4) = c4)\n",
    "MODULE main\n"
    "VAR x : 0..31; y : 0..3;\n"
    "INIT x = 0 & y = 0\n"
    "TRANS (next(x) = (x + 1) mod 32 | next(x) = (x + 2) mod 32) & next(y) != y\n",
};

}  // namespace

namespace {

class FrontierTest : public BddFsmTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /* The stored layers, first to last. */
  std::vector<bdd_ptr> cached_layers()
  {
    bdd_ptr* array = nullptr;
    int size = 0;
    BddFsm_get_cached_reachable_states(fsm, &array, &size);
    return std::vector<bdd_ptr>(array, array + size);
  }

  /* The layers after the given ones: each is the one before joined with
     the image of the states new in it, until nothing new comes. */
  std::vector<bdd_ptr> recurrence(std::vector<bdd_ptr> layers, bdd_ptr frontier)
  {
    while (bdd_isnot_false(dd, frontier)) {
      bdd_ptr next =
          keep(bdd_or(dd, layers.back(), keep(BddFsm_get_forward_image(fsm, frontier))));
      frontier = keep(bdd_and(dd, next, keep(bdd_not(dd, layers.back()))));
      if (bdd_isnot_false(dd, frontier)) layers.push_back(next);
    }
    return layers;
  }
};

}  // namespace

/* A fresh computation stores the layers of the recurrence, with and
   without the detailed log (which computes every frontier). */
TEST_P(FrontierTest, LayersFollowTheRecurrence)
{
  build(GetParam());
  bdd_ptr first = keep(
      bdd_and(dd, keep(BddFsm_get_init(fsm)), keep(BddFsm_get_state_constraints(fsm))));
  const std::vector<bdd_ptr> expected = recurrence({first}, first);
  EXPECT_GT(expected.size(), 4u);
  EXPECT_TRUE(bdd_fsm_compute_reachable_states(fsm, -1, -1));
  EXPECT_EQ(cached_layers(), expected);

  BddFsm_update_cached_reachable_states(fsm, Nil, 0, false);
  set_verbose_level(opts(), 3);
  EXPECT_TRUE(bdd_fsm_compute_reachable_states(fsm, -1, -1));
  set_verbose_level(opts(), 0);
  EXPECT_EQ(cached_layers(), expected);
}

/* Layers handed in from outside need not hold the images of the layers
   before them: a resumed computation images only what is new in the last
   one. The second layer given adds to the initial states a state that is
   not their successor. */
TEST_P(FrontierTest, ResumedLayersImageOnlyTheirFrontier)
{
  build(GetParam());
  bdd_ptr init = keep(BddFsm_get_init(fsm));
  bdd_ptr image = keep(BddFsm_get_forward_image(fsm, init));
  bdd_ptr outside = keep(bdd_not(dd, keep(bdd_or(dd, init, image))));
  bdd_ptr odd = keep(BddEnc_pick_one_state(enc, outside));
  bdd_ptr second = keep(bdd_or(dd, init, odd));
  node_ptr list = Nil;
  list = NodeMgr_cons(node_mgr(), NODE_PTR(bdd_dup(init)), list);
  list = NodeMgr_cons(node_mgr(), NODE_PTR(bdd_dup(second)), list);
  BddFsm_update_cached_reachable_states(fsm, list, 2, false);

  const std::vector<bdd_ptr> expected = recurrence({init, second}, odd);
  EXPECT_TRUE(bdd_fsm_compute_reachable_states(fsm, -1, -1));
  EXPECT_EQ(cached_layers(), expected);
}

INSTANTIATE_TEST_SUITE_P(WideFrontiers, FrontierTest, ::testing::ValuesIn(kWideFrontiers));

/* ---- Limits and resumption of the reachability computation ---- */

static const char* kChain =
    "MODULE main\n"
    "VAR x : 0..3;\n"
    "INIT x = 0\n"
    "TRANS next(x) = (x = 3 ? 3 : x + 1)\n";

TEST_F(BddFsmTest, ZeroStepsCreatesOnlyTheFirstLayer)
{
  build(kChain);
  int layers = -7;
  EXPECT_FALSE(BddFsm_compute_reachable(fsm, 0, -1, &layers));
  EXPECT_EQ(layers, 1);
  EXPECT_FALSE(BddFsm_reachable_states_computed(fsm));
  /* A time limit of 0 takes no step either. */
  EXPECT_FALSE(bdd_fsm_compute_reachable_states(fsm, -1, 0));
  bdd_ptr* array = nullptr;
  int size = 0;
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  ASSERT_EQ(size, 1);
  EXPECT_EQ(array[0], bdd_of("x = 0"));
}

TEST_F(BddFsmTest, StepLimitStoresPartialLayersThatLaterResume)
{
  build(kChain);
  EXPECT_FALSE(bdd_fsm_compute_reachable_states(fsm, 1, -1));
  bdd_ptr* array = nullptr;
  int size = 0;
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  ASSERT_EQ(size, 2);
  EXPECT_EQ(array[1], bdd_of("x <= 1"));
  EXPECT_FALSE(bdd_fsm_compute_reachable_states(fsm, 1, -1));
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  EXPECT_EQ(size, 3);
  /* The full request resumes from the stored layers and completes. */
  EXPECT_EQ(keep(BddFsm_get_reachable_states(fsm)), bdd_of("TRUE"));
  EXPECT_TRUE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  EXPECT_EQ(size, 4);
  EXPECT_TRUE(bdd_fsm_compute_reachable_states(fsm, 0, 0));
  EXPECT_EQ(BddFsm_get_diameter(fsm), 4);
}

TEST_F(BddFsmTest, ReachableStatesGivenFromOutsideTakePrecedence)
{
  build(kChain);
  EXPECT_FALSE(BddFsm_has_cached_reachable_states(fsm));
  BddFsm_set_reachable_states(fsm, bdd_of("x < 2"));
  EXPECT_TRUE(BddFsm_has_cached_reachable_states(fsm));
  EXPECT_EQ(keep(BddFsm_get_reachable_states(fsm)), bdd_of("x < 2"));
  EXPECT_FALSE(BddFsm_reachable_states_computed(fsm));
}

TEST_F(BddFsmTest, UpdatingTheCachedLayersReplacesThem)
{
  build(kChain);
  bdd_fsm_compute_reachable_states(fsm, -1, -1);
  node_ptr list = Nil;
  list = NodeMgr_cons(node_mgr(), NODE_PTR(bdd_dup(bdd_of("x = 0"))), list);
  list = NodeMgr_cons(node_mgr(), NODE_PTR(bdd_dup(bdd_of("x <= 2"))), list);
  BddFsm_update_cached_reachable_states(fsm, list, 2, false);
  bdd_ptr* array = nullptr;
  int size = 0;
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  ASSERT_EQ(size, 2);
  EXPECT_EQ(array[0], bdd_of("x = 0"));
  EXPECT_EQ(array[1], bdd_of("x <= 2"));
}

/* ---- Images with constraints ---- */

static const char* kInputs =
    "MODULE main\n"
    "IVAR i : 0..3;\n"
    "VAR x : 0..3;\n"
    "INIT x = 0\n"
    "TRANS next(x) = i\n";

TEST_F(BddFsmTest, ConstrainedImagesRespectTheConstraint)
{
  build(kInputs);
  bdd_ptr zero = bdd_of("x = 0");
  EXPECT_EQ(keep(BddFsm_get_forward_image(fsm, zero)), bdd_of("TRUE"));
  EXPECT_EQ(keep(BddFsm_get_constrained_forward_image(fsm, zero, bdd_of("i < 2"))),
            bdd_of("x < 2"));
  EXPECT_EQ(keep(BddFsm_get_input_constrained_forward_image(fsm, zero, bdd_of("i = 3"))),
            bdd_of("x = 3"));
  /* The pairs keep every legal input of the reached states. */
  EXPECT_EQ(keep(BddFsm_get_constrained_forward_image_states_inputs(fsm, zero, bdd_of("i = 2"))),
            bdd_of("x = 2"));
  EXPECT_EQ(keep(BddFsm_get_constrained_backward_image(fsm, bdd_of("x = 1"), bdd_of("i = 1"))),
            bdd_of("TRUE"));
  EXPECT_EQ(keep(BddFsm_get_constrained_backward_image(fsm, bdd_of("x = 1"), bdd_of("i = 2"))),
            bdd_of("FALSE"));
  EXPECT_EQ(keep(BddFsm_get_backward_image(fsm, bdd_of("x = 1"))), bdd_of("i = 1"));
  EXPECT_EQ(keep(BddFsm_states_to_states_get_inputs(fsm, zero, bdd_of("x >= 2"))),
            bdd_of("i >= 2"));
  /* "from" outside the predecessors of "to": no input. */
  EXPECT_EQ(keep(BddFsm_states_to_states_get_inputs(fsm, bdd_of("FALSE"), bdd_of("x = 1"))),
            bdd_of("FALSE"));
  EXPECT_EQ(keep(BddFsm_states_inputs_to_inputs(fsm, bdd_of("x = 1 & i = 2"))), bdd_of("i = 2"));
}

TEST_F(BddFsmTest, InputConstraintsRestrictEveryImage)
{
  encode(kInputs);
  BddJusticeList_ptr j = BddJusticeList_create(dd);
  BddCompassionList_ptr c = BddCompassionList_create(dd);
  fsm = BddFsm_create(enc, bdd_of("x = 0"), bdd_of("TRUE"), bdd_of("i != 3"), make_trans(), j, c);
  EXPECT_EQ(keep(BddFsm_get_forward_image(fsm, bdd_of("TRUE"))), bdd_of("x != 3"));
  EXPECT_EQ(keep(BddFsm_get_backward_image_states(fsm, bdd_of("x = 3"))), bdd_of("FALSE"));
  EXPECT_EQ(keep(BddFsm_get_reachable_states(fsm)), bdd_of("x != 3"));
}

TEST_F(BddFsmTest, StrongAndCountingBackwardImages)
{
  build(kInputs);
  /* Every input of any state leads into TRUE; only i = 1 into x = 1. */
  EXPECT_EQ(keep(BddFsm_get_strong_backward_image(fsm, bdd_of("TRUE"))), bdd_of("TRUE"));
  EXPECT_EQ(keep(BddFsm_get_strong_backward_image(fsm, bdd_of("x = 1"))), bdd_of("i = 1"));
  /* One successor per pair: at least one in x <= 1 for i <= 1, never two. */
  EXPECT_EQ(keep(BddFsm_get_k_backward_image(fsm, bdd_of("x <= 1"), 1)), bdd_of("i <= 1"));
  EXPECT_EQ(keep(BddFsm_get_k_backward_image(fsm, bdd_of("TRUE"), 2)), bdd_of("FALSE"));
}

TEST_F(BddFsmTest, LegalPairsAndTheMonolithicRelation)
{
  build(kChain);
  EXPECT_EQ(keep(BddFsm_get_legal_state_input_pairs(fsm, false)), bdd_of("TRUE"));
  EXPECT_EQ(keep(BddFsm_get_legal_state_input_pairs(fsm, true)), bdd_of("x != 0"));
  set_use_reachable_states(opts());
  BddFsm_set_reachable_states(fsm, bdd_of("x <= 1"));
  EXPECT_EQ(keep(BddFsm_get_legal_state_input_pairs(fsm, false)), bdd_of("x <= 1"));
  EXPECT_EQ(keep(BddFsm_get_legal_state_input_pairs(fsm, true)), bdd_of("x = 1 | x = 2"));
  unset_use_reachable_states(opts());
  bdd_ptr mono = keep(BddFsm_get_monolithic_trans(fsm));
  EXPECT_EQ(mono, eval(FlatHierarchy_get_trans(hierarchy())));
  EXPECT_EQ(keep(BddFsm_get_monolithic_trans(fsm)), mono);
}

TEST_F(BddFsmTest, InterruptsKeepTheLayersComputedSoFar)
{
  build(kChain);
  unset_use_reachable_states(opts());
  ErrorMgr_request_interrupt();
  EXPECT_TRUE(fails([&] { bdd_fsm_compute_reachable_states(fsm, -1, -1); }));
  ErrorMgr_clear_interrupt();
  bdd_ptr* array = nullptr;
  int size = 0;
  EXPECT_FALSE(BddFsm_get_cached_reachable_states(fsm, &array, &size));
  EXPECT_EQ(size, 1);
  EXPECT_EQ(BddFsm_get_diameter(fsm), 4);

  /* The fixpoint of the fair states is interrupted without a trace. */
  ErrorMgr_request_interrupt();
  EXPECT_TRUE(fails([&] { keep(BddFsm_get_fair_states(fsm)); }));
  ErrorMgr_clear_interrupt();
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("TRUE"));
}

/* The package runs out of vertices at each step of the reachable states
   and of the fair states in turn: what a failed run keeps lets a later one
   finish with the right sets, and nothing else outlives it (the tear-down
   audits the references, the leak checker the memory). */
TEST_F(BddFsmTest, RunningOutOfVerticesKeepsOnlySoundResults)
{
  build(kChain, {"x = 3"});
  unset_use_reachable_states(opts());
  EXPECT_GT(failures_until_done(dd, errmgr(), [&] { bdd_fsm_compute_reachable_states(fsm, -1, -1); }), 0);
  EXPECT_EQ(keep(BddFsm_get_reachable_states(fsm)), bdd_of("TRUE"));
  EXPECT_EQ(BddFsm_get_diameter(fsm), 4);
  set_use_reachable_states(opts());
  EXPECT_GT(failures_until_done(dd, errmgr(), [&] { keep(BddFsm_get_fair_states(fsm)); }), 0);
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("TRUE"));
  take_err();
}
