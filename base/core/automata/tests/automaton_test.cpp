/* Automata, locations, named locations, transitions and the manager. */
#include "base/core/automata/tests/automata_env.h"

#include "base/core/opt/opt.h"

class AutomatonTest : public AutomataTest {};

TEST_F(AutomatonTest, PackageStartAndStopLogAboveVerboseLevelZero)
{
  capture_log();
  Automata_init(env);
  Automata_quit(env);
  EXPECT_EQ(take_log(), "");
  set_verbose_level(opts(), 1);
  Automata_reset(env);
  EXPECT_EQ(take_log(),
            "Quitting the Automata package... \nInitializing the Automata package... \n");
}

TEST_F(AutomatonTest, ManagerDefaultsAndSettings)
{
  EXPECT_EQ(AutomataManager_get_bdd_enc(mgr), enc);
  EXPECT_EQ(AutomataManager_get_bool_enc(mgr), BoolEnc_get(env));
  EXPECT_EQ(AutomataManager_get_algorithm_type(mgr), AUTOMATA_ALGO_TRANSITIONS);
  EXPECT_EQ(AutomataManager_get_label_type(mgr), AUTOMATA_BDD_LABEL);
  EXPECT_EQ(AutomataManager_get_minimization_type(mgr), AUTOMATA_MIN_BISIMULATION);
  EXPECT_FALSE(AutomataManager_get_keep_automaton_type(mgr));
  EXPECT_FALSE(AutomataManager_get_keep_complete(mgr));
  EXPECT_FALSE(AutomataManager_get_keep_support(mgr));
  EXPECT_FALSE(AutomataManager_get_use_length_abstraction(mgr));
  EXPECT_FALSE(AutomataManager_get_minimize(mgr));
  AutomataManager_set_algorithm_type(mgr, 2);
  AutomataManager_set_minimization_type(mgr, 1);
  AutomataManager_set_keep_complete(mgr, true);
  AutomataManager_set_use_length_abstraction(mgr, true);
  EXPECT_EQ(AutomataManager_get_algorithm_type(mgr), 2);
  EXPECT_EQ(AutomataManager_get_minimization_type(mgr), 1);
  EXPECT_TRUE(AutomataManager_get_keep_complete(mgr));
  EXPECT_TRUE(AutomataManager_get_use_length_abstraction(mgr));
}

TEST_F(AutomatonTest, EmptyAutomatonAndNumbering)
{
  Automaton_ptr a = Automaton_create();
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(a);
  EXPECT_EQ(AbstractAutomaton_get_locations_num(base), 0);
  EXPECT_TRUE(Set_is_empty(AbstractAutomaton_get_initial_locs(base)));
  EXPECT_EQ(AbstractAutomaton_get_sink(base), nullptr);
  EXPECT_EQ(Automaton_get_initial_loc(a), nullptr);

  AutomataLoc_ptr loc = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  EXPECT_EQ(AutomataLoc_get_id(loc), -1);
  AbstractAutomaton_add_loc(base, loc);
  add_loc(a, true);
  add_loc(a, false);
  std::vector<int> ids;
  Slist_ptr locs = AbstractAutomaton_get_locations(base);
  for (SlistIter it = Slist_first(locs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    ids.push_back(AutomataLoc_get_id(AUTOMATA_LOC(SlistIter_element(it))));
  }
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(Slist_get_size(Automaton_get_final_locs(a)), 1u);

  /* one initial location: a second is ignored */
  AbstractAutomaton_add_initial_loc(base, loc);
  AbstractAutomaton_add_initial_loc(base, loc);
  AbstractAutomaton_add_initial_loc(base, Automaton_get_loc_by_id(a, 3));
  EXPECT_EQ(Set_get_size(AbstractAutomaton_get_initial_locs(base)), 1);
  EXPECT_EQ(Automaton_get_initial_loc(a), loc);

  /* create_loc appends with the base operation: the final list stays */
  EXPECT_EQ(AbstractAutomaton_create_loc(mgr, base, true), 4);
  EXPECT_EQ(Slist_get_size(Automaton_get_final_locs(a)), 1u);
  Automaton_destroy(a);
}

TEST_F(AutomatonTest, CreateFromManagerFollowsTheSettings)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(a)), 1);
  EXPECT_EQ(AutomataLoc_get_id(Automaton_get_initial_loc(a)), 1);
  EXPECT_FALSE(AutomataLoc_is_final(Automaton_get_initial_loc(a)));
  EXPECT_EQ(AbstractAutomaton_get_type(ABSTRACT_AUTOMATON(a)), AUTOMATA_UNDETERMINED);
  EXPECT_FALSE(Automaton_is_complete(a));
  Automaton_destroy(a);
  AutomataManager_set_keep_automaton_type(mgr, true);
  AutomataManager_set_keep_complete(mgr, true);
  a = Automaton_create_from_manager(mgr);
  EXPECT_EQ(AbstractAutomaton_get_type(ABSTRACT_AUTOMATON(a)), AUTOMATA_DETERMINISTIC);
  EXPECT_TRUE(Automaton_is_complete(a));
  Automaton_destroy(a);
}

TEST_F(AutomatonTest, AddTransitionChecksItsLocationNumbers)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, true);
  AutomataTransition_ptr t = Automaton_add_transition(mgr, a, 1, 2, x);
  EXPECT_EQ(AutomataLoc_get_id(AutomataTransition_get_dest_loc(t)), 2);
  EXPECT_EQ(AbstractAutomaton_get_transitions_num(ABSTRACT_AUTOMATON(a)), 1);
  for (auto [from, to] : {std::pair{1, 3}, std::pair{0, 1}, std::pair{-1, 2}}) {
    std::string err = reported([&] { Automaton_add_transition(mgr, a, from, to, x); });
    EXPECT_TRUE(contains(err, "No location of the automaton has the number")) << err;
  }
  EXPECT_EQ(AbstractAutomaton_get_transitions_num(ABSTRACT_AUTOMATON(a)), 1);
  Automaton_destroy(a);
}

TEST_F(AutomatonTest, LabelTypesOfLocationAndLabelMustAgree)
{
  AutomataLoc_ptr loc = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  AutomataLabel_ptr hybrid = AUTOMATA_LABEL(AutomataHybridLabel_create());
  std::string err = reported([&] { AutomataLoc_add_transition(loc, loc, hybrid, errmgr()); });
  EXPECT_TRUE(contains(err, "Different label types used in an operation- old 0 and new 1")) << err;
  EXPECT_EQ(AutomataLoc_get_transitions_num(loc), 0);
  AutomataLabel_destroy(hybrid);
  AutomataLoc_destroy(loc);
}

TEST_F(AutomatonTest, NondeterminismOfALocation)
{
  struct Case {
    node_ptr a, b;
    int type;
  };
  for (const Case& c : {Case{x, NOT_(x), 0}, Case{x, T(), 1}, Case{x, y, 1}}) {
    AutomataLoc_ptr loc = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
    AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, c.a), errmgr());
    AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, c.b), errmgr());
    EXPECT_EQ(AutomataLoc_check_nondeterminism(loc), c.type);
    EXPECT_EQ(AutomataLoc_get_type(loc), c.type);
    AutomataLoc_destroy(loc);
  }
}

TEST_F(AutomatonTest, CompletingALocation)
{
  AutomataLoc_ptr sink = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  AutomataLoc_ptr loc = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, x), errmgr());
  AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, y), errmgr());
  EXPECT_TRUE(AutomataLoc_complete(loc, sink, enc));
  EXPECT_TRUE(AutomataLoc_is_complete(loc));
  ASSERT_EQ(AutomataLoc_get_transitions_num(loc), 3);
  AutomataTransition_ptr added = AUTOMATA_TRANSITION(Slist_top(AutomataLoc_get_transitions(loc)));
  EXPECT_EQ(AutomataTransition_get_dest_loc(added), sink);
  EXPECT_EQ(mask(AutomataTransition_get_label(added)), 1); /* !x & !y */

  /* covered already: nothing added, but complete */
  AutomataLoc_ptr full = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  AutomataLoc_add_transition(full, full, AutomataLabel_create(0, enc, x), errmgr());
  AutomataLoc_add_transition(full, full, AutomataLabel_create(0, enc, NOT_(x)), errmgr());
  EXPECT_FALSE(AutomataLoc_complete(full, sink, enc));
  EXPECT_TRUE(AutomataLoc_is_complete(full));
  EXPECT_EQ(AutomataLoc_get_transitions_num(full), 2);

  /* no transition: TRUE to the sink, unless it is the sink */
  AutomataLoc_ptr bare = AutomataLoc_create(AUTOMATA_BDD_LABEL, false);
  EXPECT_TRUE(AutomataLoc_complete(bare, sink, enc));
  EXPECT_EQ(mask(AUTOMATA_TRANSITION(Slist_top(AutomataLoc_get_transitions(bare)))->label), 15);
  EXPECT_FALSE(AutomataLoc_complete(sink, sink, enc));
  EXPECT_EQ(AutomataLoc_get_transitions_num(sink), 0);
  for (AutomataLoc_ptr l : {sink, loc, full, bare}) AutomataLoc_destroy(l);
}

TEST_F(AutomatonTest, MergingAndCountingParallelTransitions)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, false);
  add_loc(a, false);
  Automaton_add_transition(mgr, a, 1, 2, x);
  Automaton_add_transition(mgr, a, 1, 3, x);
  Automaton_add_transition(mgr, a, 1, 2, y);
  Automaton_add_transition(mgr, a, 1, 2, AND_(NOT_(x), NOT_(y)));
  EXPECT_EQ(AbstractAutomaton_get_parallel_transitions_num(ABSTRACT_AUTOMATON(a)), 2);
  AutomataLoc_ptr init = Automaton_get_initial_loc(a);
  AutomataLoc_merge_parallel_transitions(init);
  EXPECT_EQ(AutomataLoc_get_transitions_num(init), 2);
  EXPECT_EQ(AbstractAutomaton_get_parallel_transitions_num(ABSTRACT_AUTOMATON(a)), 0);
  /* the new list runs in the reverse order of the old one */
  Slist_ptr ts = AutomataLoc_get_transitions(init);
  AutomataTransition_ptr first = AUTOMATA_TRANSITION(Slist_top(ts));
  EXPECT_EQ(AutomataLoc_get_id(first->dest_loc), 3);
  AutomataTransition_ptr second = AUTOMATA_TRANSITION(SlistIter_element(SlistIter_next(Slist_first(ts))));
  EXPECT_EQ(AutomataLoc_get_id(second->dest_loc), 2);
  EXPECT_EQ(mask(second->label), 15);
  Automaton_destroy(a);
}

TEST_F(AutomatonTest, SupportOfALocation)
{
  for (bool keep : {false, true}) {
    AutomataLoc_ptr loc = AutomataLoc_create(AUTOMATA_BDD_LABEL, keep);
    EXPECT_TRUE(Set_is_empty(AutomataLoc_get_support(loc)));
    AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, x), errmgr());
    AutomataLoc_add_transition(loc, loc, AutomataLabel_create(0, enc, AND_(x, y)), errmgr());
    EXPECT_EQ(Set_get_size(AutomataLoc_get_support(loc)), 2) << keep;
    AutomataLoc_destroy(loc);
  }
}

TEST_F(AutomatonTest, Minterms)
{
  Set_t none = AutomataManager_get_minterms(mgr, Set_make_empty());
  ASSERT_EQ(Set_get_size(none), 1);
  EXPECT_TRUE(ExprMgr_is_true(em, Set_get_member_at(none, Set_get_first_iter(none))));
  Set_release(none);

  Set_t vars = Set_make_singleton(x);
  Set_t one = AutomataManager_get_minterms(mgr, vars);
  ASSERT_EQ(Set_get_size(one), 2);
  EXPECT_EQ(Set_get_member_at(one, Set_get_first_iter(one)), x);
  EXPECT_EQ(Set_get_member_at(one, SetIter_next(Set_get_first_iter(one))), NOT_(x));
  Set_release(one);

  vars = Set_add_member(vars, y);
  Set_t two = AutomataManager_get_minterms(mgr, vars);
  std::vector<node_ptr> got;
  for (SetIter it = Set_get_first_iter(two); !SetIter_is_end(it); it = SetIter_next(it)) {
    got.push_back(Set_get_member_at(two, it));
  }
  EXPECT_EQ(got, (std::vector<node_ptr>{AND_(y, x), AND_(y, NOT_(x)), AND_(NOT_(y), x),
                                         AND_(NOT_(y), NOT_(x))}));
  Set_release(two);
  Set_release(vars);
}

TEST_F(AutomatonTest, NamedLocations)
{
  Automaton_ptr a = Automaton_create();
  AutomataNamedLoc_ptr s = AutomataNamedLoc_add(mgr, ABSTRACT_AUTOMATON(a), true, "s0");
  EXPECT_EQ(AutomataLoc_get_id(AUTOMATA_LOC(s)), 1);
  EXPECT_TRUE(AutomataLoc_is_final(AUTOMATA_LOC(s)));
  EXPECT_EQ(Slist_get_size(Automaton_get_final_locs(a)), 1u);
  EXPECT_STREQ(AutomataNamedLoc_get_name(s), "s0");
  AutomataNamedLoc_ptr t = AutomataNamedLoc_create_from_manager(mgr);
  EXPECT_EQ(AutomataNamedLoc_get_name(t), nullptr);
  std::string name = "s0";
  AutomataNamedLoc_set_name(t, name.c_str());
  name[1] = '9'; /* the location holds a copy */
  EXPECT_TRUE(AutomataNamedLoc_same_name(s, t));
  AutomataNamedLoc_set_name(t, "other");
  EXPECT_FALSE(AutomataNamedLoc_same_name(s, t));
  EXPECT_TRUE(AutomataLoc_is_named(AUTOMATA_LOC(t)));
  AutomataLoc_destroy(AUTOMATA_LOC(t));
  Automaton_destroy(a);
}

TEST_F(AutomatonTest, PureOperationsEndTheProcess)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  EXPECT_EXIT(Automaton_automa2sere(mgr, a), testing::ExitedWithCode(4),
              "core/automata/Automaton:[0-9]+:automaton_automa2sere: reached invalid code");
  EXPECT_EXIT(Automaton_automaton2zdl(mgr, a), testing::ExitedWithCode(4),
              "automaton_automaton2zdl: reached invalid code");
  AbstractAutomaton_ptr base = AbstractAutomaton_create();
  EXPECT_EXIT(AbstractAutomaton_print(base, env, stdout), testing::ExitedWithCode(4),
              "core/automata/AbstractAutomaton:[0-9]+:abstract_automaton_print: reached invalid code");
  AbstractAutomaton_destroy(base);
  Automaton_destroy(a);
}
