/* Fair states (backward and forward Emerson-Lei) against an explicit
   search for fair cycles, the fairness lists, the cache shared by copies
   and the options of the forward algorithm. */
#include "base/core/fsm/bdd/tests/bdd_fsm_env.h"
#include "base/core/utils/StreamMgr.h"

namespace {

/* 0 branches to the self-loop 1 or to the cycle 2 <-> 3 (2 also loops). */
const char* kBranch =
    "MODULE main\n"
    "IVAR i : boolean;\n"
    "VAR x : 0..3;\n"
    "INIT x = 0\n"
    "TRANS (x = 0 -> next(x) = (i ? 1 : 2)) & (x = 1 -> next(x) = 1)"
    " & (x = 2 -> next(x) = (i ? 3 : 2)) & (x = 3 -> next(x) = 2)\n";

/* Every path ends in the deadlock x = 3. */
const char* kDeadEnd =
    "MODULE main\n"
    "VAR x : 0..3; y : boolean;\n"
    "INIT x = 0\n"
    "TRANS x < 3 & next(x) = x + 1 & next(y) = !y\n";

struct FairCase {
  const char* name;
  const char* model;
  std::vector<const char*> justice;
  int fair; /* expected number of fair states */
};

const FairCase kFairCases[] = {
    {"no_constraint", kBranch, {}, 4},           {"true_constraint", kBranch, {"TRUE"}, 4},
    {"false_constraint", kBranch, {"FALSE"}, 0}, {"cycle_through_3", kBranch, {"x = 3"}, 3},
    {"self_loop_1", kBranch, {"x = 1"}, 2},      {"both", kBranch, {"x = 1", "x = 3"}, 0},
    {"never_on_a_cycle", kBranch, {"x = 0"}, 0}, {"deadlock_everywhere", kDeadEnd, {}, 0},
};

class FairTest : public BddFsmTest, public ::testing::WithParamInterface<FairCase> {
 protected:
  /* Sets "use_reachable_states" as asked and builds fsm; the states a
     fair path may go through. */
  std::vector<bool> restrict_to_reachable(const Explicit& m, bool within_reachable)
  {
    if (within_reachable) {
      set_use_reachable_states(opts());
    }
    else {
      unset_use_reachable_states(opts());
    }
    fsm = make_fsm(GetParam().justice);
    return within_reachable ? reached(m) : std::vector<bool>((size_t)m.nstates, true);
  }

  std::vector<std::vector<bool>> justice_sets(const Explicit& m)
  {
    std::vector<std::vector<bool>> sets;
    for (const char* j : GetParam().justice) sets.push_back(states_of(m, bdd_of(j)));
    return sets;
  }
};

std::string case_name(const ::testing::TestParamInfo<FairCase>& info) { return info.param.name; }

}  // namespace

/* With "use_reachable_states" off every state may start a fair path; with
   it on, only reachable ones. */
TEST_P(FairTest, FairStatesAgreeWithFairCycles)
{
  encode(GetParam().model);
  Explicit m = enumerate();
  for (bool within_reachable : {false, true}) {
    std::vector<bool> allowed = restrict_to_reachable(m, within_reachable);
    std::vector<bool> fair = fair_states(m, justice_sets(m), allowed);
    if (!within_reachable) {
      EXPECT_EQ(count(fair), GetParam().fair);
    }

    bdd_ptr states = keep(BddFsm_get_fair_states(fsm));
    EXPECT_EQ(states_of(m, states), fair) << within_reachable;
    EXPECT_TRUE(BddFsm_is_fair_states(fsm, states));
    EXPECT_EQ(BddFsm_is_fair_states(fsm, keep(bdd_true(dd))), count(fair) == m.nstates);

    /* A pair is fair when one of its moves enters a fair state. */
    bdd_ptr pairs = keep(BddFsm_get_fair_states_inputs(fsm));
    double fair_pairs = 0;
    for (int s = 0; s < m.nstates; ++s) {
      std::set<int> inputs;
      for (const auto& mv : m.moves[(size_t)s]) {
        if (allowed[(size_t)s] && fair[(size_t)mv.second]) inputs.insert(mv.first);
      }
      fair_pairs += (double)inputs.size();
    }
    EXPECT_EQ(BddEnc_count_state_input_pairs(enc, pairs), fair_pairs);
    EXPECT_EQ(keep(BddFsm_states_inputs_to_states(fsm, pairs)), states);
    BddFsm_destroy(fsm);
    fsm = nullptr;
  }
}

TEST_P(FairTest, ReverseFairStatesAreFairStatesOfTheReversedMachine)
{
  encode(GetParam().model);
  Explicit m = enumerate();
  for (bool within_reachable : {false, true}) {
    std::vector<bool> allowed = restrict_to_reachable(m, within_reachable);
    Explicit reversed = m;
    for (auto& s : reversed.succ) s.clear();
    for (int s = 0; s < m.nstates; ++s) {
      for (int t : m.succ[(size_t)s]) reversed.succ[(size_t)t].push_back(s);
    }
    std::vector<bool> fair = fair_states(reversed, justice_sets(m), allowed);
    bdd_ptr states = keep(BddFsm_get_reverse_fair_states(fsm));
    EXPECT_EQ(states_of(m, states), fair) << within_reachable;
    EXPECT_EQ(
        keep(BddFsm_states_inputs_to_states(fsm, keep(BddFsm_get_reverse_fair_states_inputs(fsm)))),
        states);
    BddFsm_destroy(fsm);
    fsm = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Justice, FairTest, ::testing::ValuesIn(kFairCases), case_name);

TEST_F(BddFsmTest, FairStatesWithinTheReachableStates)
{
  /* Every state loops; only x = 0 is reachable. */
  build("MODULE main\nVAR x : 0..3;\nINIT x = 0\nTRANS next(x) = x\n");
  set_use_reachable_states(opts());
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("x = 0"));
  unset_use_reachable_states(opts());
}

TEST_F(BddFsmTest, FairSetsAreComputedOncePerCacheAndLogged)
{
  build(kBranch, {"x = 3"});
  unset_use_reachable_states(opts());
  set_verbose_level(opts(), 2);
  bdd_ptr first = keep(BddFsm_get_fair_states(fsm));
  EXPECT_EQ(take_log(), "Computing the set of fair <state>x<input> pairs\ndone\n");
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), first);
  keep(BddFsm_get_fair_states_inputs(fsm));
  EXPECT_EQ(take_log(), "");
  keep(BddFsm_get_reverse_fair_states(fsm));
  EXPECT_EQ(take_log(), "Computing the set of reverse fair <state>x<input> pairs\ndone\n");
  set_verbose_level(opts(), 0);
}

/* ---- Copies and the shared cache ---- */

TEST_F(BddFsmTest, CopiesShareTheCacheUntilOneChanges)
{
  build(kBranch, {"x = 3"});
  BddFsm_ptr copy = BddFsm_copy(fsm);
  bdd_ptr fair = keep(BddFsm_get_fair_states(fsm));
  EXPECT_EQ(fair, bdd_of("x != 1"));
  set_verbose_level(opts(), 2);
  take_log();
  /* Computed through one copy, served to the other. */
  EXPECT_EQ(keep(BddFsm_get_fair_states(copy)), fair);
  EXPECT_EQ(take_log(), "");

  /* A change gives the FSM its own cache; the copy keeps the old sets. */
  BddJusticeList_ptr j = BddJusticeList_create(dd);
  BddJusticeList_append_p(j, bdd_of("x = 1"));
  BddFsm_set_justice(fsm, j);
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("x <= 1"));
  EXPECT_EQ(keep(BddFsm_get_fair_states(copy)), fair);

  /* Setting init renews the cache too: the copy's sets are untouched. */
  take_log();
  BddFsm_set_init(copy, bdd_of("x = 2"));
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("x <= 1"));
  EXPECT_EQ(take_log(), "");
  EXPECT_EQ(keep(BddFsm_get_fair_states(copy)), fair);
  EXPECT_EQ(take_log(), "Computing the set of fair <state>x<input> pairs\ndone\n");
  set_verbose_level(opts(), 0);
  BddFsm_destroy(copy);
}

TEST_F(BddFsmTest, ReachableStatesSurviveChangesAndCanBeCopied)
{
  build(kBranch);
  bdd_fsm_compute_reachable_states(fsm, -1, -1);
  BddFsm_set_state_constraints(fsm, bdd_of("x != 3"));
  EXPECT_TRUE(BddFsm_reachable_states_computed(fsm));
  EXPECT_EQ(keep(BddFsm_get_reachable_states(fsm)), bdd_of("TRUE"));

  BddFsm_ptr other = make_fsm();
  EXPECT_FALSE(BddFsm_reachable_states_computed(other));
  BddFsm_copy_reachable_states(other, fsm, false, false);
  EXPECT_TRUE(BddFsm_reachable_states_computed(other));
  EXPECT_EQ(BddFsm_get_diameter(other), 3);

  /* With force, the other's layers are computed first. */
  BddFsm_ptr third = make_fsm();
  BddFsm_ptr fourth = make_fsm();
  BddFsm_copy_reachable_states(third, fourth, false, true);
  EXPECT_TRUE(BddFsm_reachable_states_computed(fourth));
  EXPECT_TRUE(BddFsm_reachable_states_computed(third));

  /* A deep copy of the cache keeps the sets but not the family. */
  bdd_ptr fair = keep(BddFsm_get_fair_states(third));
  BddFsm_copy_cache(other, third, false);
  set_verbose_level(opts(), 2);
  take_log();
  EXPECT_EQ(keep(BddFsm_get_fair_states(other)), fair);
  EXPECT_EQ(take_log(), "");
  set_verbose_level(opts(), 0);
  BddFsm_copy_cache(other, other, true);
  EXPECT_EQ(keep(BddFsm_get_fair_states(other)), fair);
  BddFsm_destroy(other);
  BddFsm_destroy(third);
  BddFsm_destroy(fourth);
}

TEST_F(BddFsmTest, SynchronousProductConjoinsEveryPart)
{
  build(kBranch, {"x = 3"});
  BddFsm_ptr other = make_fsm({"x = 2"});
  BddFsm_set_init(other, bdd_of("x = 0 | x = 1"));
  BddFsm_set_state_constraints(other, bdd_of("x != 1"));
  BddFsm_apply_synchronous_product(fsm, other);
  EXPECT_EQ(keep(BddFsm_get_init(fsm)), bdd_of("x = 0"));
  EXPECT_EQ(keep(BddFsm_get_state_constraints(fsm)), bdd_of("x != 1"));
  std::vector<bdd_ptr> justice;
  BddJusticeList_ptr list = BddFsm_get_justice(fsm);
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(list));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    justice.push_back(keep(BddJusticeList_get_p(list, it)));
  }
  EXPECT_EQ(justice, (std::vector<bdd_ptr>{bdd_of("x = 2"), bdd_of("x = 3")}));
  EXPECT_EQ(keep(BddFsm_get_fair_states(fsm)), bdd_of("x != 1"));

  /* Without the initial states. */
  BddFsm_ptr again = make_fsm();
  BddFsm_set_init(other, bdd_of("x = 1"));
  BddFsm_apply_synchronous_product_custom(again, other, false);
  EXPECT_EQ(keep(BddFsm_get_init(again)), bdd_of("x = 0"));
  BddFsm_destroy(again);
  BddFsm_destroy(other);
}

/* ---- Fairness lists ---- */

TEST_F(BddFsmTest, FairnessListsPrependAndCopyDeeply)
{
  encode(kBranch);
  bdd_ptr a = bdd_of("x = 0"), b = bdd_of("x = 1"), c = bdd_of("x = 2");
  auto elements = [&](BddJusticeList_ptr l) {
    std::vector<bdd_ptr> v;
    for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(l));
         !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
      v.push_back(keep(BddJusticeList_get_p(l, it)));
    }
    return v;
  };
  BddJusticeList_ptr list = BddJusticeList_create(dd);
  EXPECT_TRUE(BddFairnessList_is_empty(BDD_FAIRNESS_LIST(list)));
  BddJusticeList_append_p(list, a);
  BddJusticeList_append_p(list, b);
  EXPECT_EQ(elements(list), (std::vector<bdd_ptr>{b, a}));

  BddJusticeList_ptr single = BddJusticeList_create(dd);
  BddJusticeList_append_p(single, a);
  BddJusticeList_ptr other = BddJusticeList_create(dd);
  BddJusticeList_append_p(other, c);
  BddJusticeList_append_p(other, b); /* [b, c] */
  BddJusticeList_apply_synchronous_product(single, other);
  EXPECT_EQ(elements(single), (std::vector<bdd_ptr>{c, b, a}));

  BddJusticeList_ptr copy = BDD_JUSTICE_LIST(Object_copy(OBJECT(single)));
  BddFairnessList_destroy(BDD_FAIRNESS_LIST(single));
  EXPECT_EQ(elements(copy), (std::vector<bdd_ptr>{c, b, a}));

  BddCompassionList_ptr comp = BddCompassionList_create(dd);
  BddCompassionList_append_p_q(comp, a, b);
  BddCompassionList_append_p_q(comp, b, c);
  BddCompassionList_ptr comp_copy = BDD_COMPASSION_LIST(Object_copy(OBJECT(comp)));
  BddCompassionList_apply_synchronous_product(comp_copy, comp);
  std::vector<bdd_ptr> ps, qs;
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(comp_copy));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    ps.push_back(keep(BddCompassionList_get_p(comp_copy, it)));
    qs.push_back(keep(BddCompassionList_get_q(comp_copy, it)));
  }
  EXPECT_EQ(ps, (std::vector<bdd_ptr>{a, b, b, a}));
  EXPECT_EQ(qs, (std::vector<bdd_ptr>{b, c, c, b}));

  for (BddFairnessList_ptr l :
       {BDD_FAIRNESS_LIST(list), BDD_FAIRNESS_LIST(other), BDD_FAIRNESS_LIST(copy),
        BDD_FAIRNESS_LIST(comp), BDD_FAIRNESS_LIST(comp_copy)}) {
    BddFairnessList_destroy(l);
  }
}

TEST_F(BddFsmTest, MalformedFairnessListIsAnInternalError)
{
  encode(kBranch);
  BddJusticeList_ptr list = BddJusticeList_create(dd);
  BddJusticeList_append_p(list, bdd_of("x = 0"));
  /* Put a node of another kind where a BDD node belongs. */
  node_ptr cell = BddFairnessList_begin(BDD_FAIRNESS_LIST(list));
  node_ptr element = node_get_left(cell);
  node_set_left(cell, num(7));
  std::string text = reported([&] { Object_copy(OBJECT(list)); });
  EXPECT_NE(
      text.find("fairness_list_copy_aux: unexpected  " + std::to_string(NUMBER) + "-type node."),
      std::string::npos)
      << text;
  node_set_left(cell, element);
  BddFairnessList_destroy(BDD_FAIRNESS_LIST(list));
}

/* ---- Emptiness algorithms and the forward options ---- */

TEST_F(BddFsmTest, EmersonLeiAlgorithmNames)
{
  EXPECT_EQ(BddFsm_el_algorithm_from_string("EL_bwd"),
            BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD);
  EXPECT_EQ(BddFsm_el_algorithm_from_string("EL_fwd"),
            BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD);
  EXPECT_EQ(BddFsm_el_algorithm_from_string("el_fwd"),
            BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_INVALID);
  EXPECT_EQ(BddFsm_el_algorithm_from_string(nullptr),
            BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_INVALID);
  EXPECT_STREQ(BddFsm_el_algorithm_to_string(BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD),
               "EL_fwd");
  EXPECT_STREQ(BddFsm_el_algorithm_to_string((BddOregJusticeEmptinessBddAlgorithmType)5),
               "Unknown");
  BddFsm_print_el_algorithms(out);
  EXPECT_EQ(take_out(), "The available algorithms are: EL_bwd EL_fwd \n");
}

TEST_F(BddFsmTest, ForwardOptionsAreCheckedSetAndRestored)
{
  OptsHandler_ptr o = opts();
  unset_forward_search(o);
  unset_ltl_tableau_forward_search(o);
  unset_use_reachable_states(o);
  set_counter_examples(o);
  take_err();
  EXPECT_FALSE(BddFsm_el_fwd_check_options(env, BDD_FSM_EL_FWD_ALL, true));
  EXPECT_EQ(take_err(),
            "Forward Emerson-Lei must be used with option forward_search enabled.\n"
            "Forward Emerson-Lei must be used with option ltl_tableau_forward_search enabled.\n"
            "Forward Emerson-Lei must be used with option use_reachable_states enabled.\n"
            "Forward Emerson-Lei must be used with counterexamples disabled (feature not "
            "implemented yet).\n");

  /* Flags 5: forward_search and use_reachable_states only. */
  boolean* saved = BddFsm_el_fwd_set_options(env, 5);
  EXPECT_EQ(take_err(), ""); /* silent at verbose level 0 */
  EXPECT_TRUE(opt_forward_search(o));
  EXPECT_TRUE(opt_use_reachable_states(o));
  EXPECT_FALSE(opt_ltl_tableau_forward_search(o));
  EXPECT_TRUE(opt_counter_examples(o));
  EXPECT_TRUE(BddFsm_el_fwd_check_options(env, 5, true));
  set_ltl_tableau_forward_search(o);
  BddFsm_el_fwd_restore_options(env, 5, saved);
  EXPECT_FALSE(opt_forward_search(o));
  EXPECT_FALSE(opt_use_reachable_states(o));
  EXPECT_TRUE(opt_ltl_tableau_forward_search(o));

  set_verbose_level(o, 1);
  saved = BddFsm_el_fwd_set_options(env, BDD_FSM_EL_FWD_COUNTER_EXAMPLES);
  EXPECT_EQ(take_err(),
            "Forward Emerson-Lei must be used with counterexamples disabled (feature not "
            "implemented yet).\n"
            "Temporarily (un)setting options as required for forward Emerson-Lei.\n");
  EXPECT_FALSE(opt_counter_examples(o));
  BddFsm_el_fwd_restore_options(env, BDD_FSM_EL_FWD_COUNTER_EXAMPLES, saved);
  EXPECT_TRUE(opt_counter_examples(o));
  set_verbose_level(o, 0);
}
