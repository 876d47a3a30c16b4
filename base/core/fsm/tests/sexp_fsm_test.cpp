/* The scalar FSM: per-variable triples, the constraints rebuilt from them,
   copies, the synchronous product and the self-check. */
#include "base/core/fsm/tests/fsm_env.h"

class SexpFsmTest : public FsmTest {};

static const char* const kCounter =
    "MODULE main\n"
    "VAR x : boolean; y : boolean; z : boolean;\n"
    "ASSIGN init(x) := FALSE; next(x) := !x;\n"
    "INVAR y | z\n"
    "TRANS next(y) = !y\n"
    "TRANS next(z) -> next(y)\n"
    "INIT z\n";

TEST_F(SexpFsmTest, EmptyModelIsUniversal)
{
  load("MODULE main\nVAR x : boolean;\n");
  SexpFsm_ptr fsm = scalar_over({"x"});
  EXPECT_EQ("TRUE", str(SexpFsm_get_init(fsm)));
  EXPECT_EQ("TRUE", str(SexpFsm_get_invar(fsm)));
  EXPECT_EQ("TRUE", str(SexpFsm_get_trans(fsm)));
  EXPECT_EQ("TRUE", str(SexpFsm_get_var_init(fsm, var("x"))));
  EXPECT_TRUE(SexpFsm_is_syntactically_universal(fsm));
  EXPECT_FALSE(SexpFsm_is_boolean(fsm));
  SexpFsm_destroy(fsm);
}

TEST_F(SexpFsmTest, ConstraintsAndAssignmentsPerVariable)
{
  load(kCounter);
  SexpFsm_ptr fsm = scalar_over({"x", "y", "z"});

  EXPECT_EQ("init(x) := FALSE", str(SexpFsm_get_var_init(fsm, var("x"))));
  EXPECT_EQ("next(x) := !x", str(SexpFsm_get_var_trans(fsm, var("x"))));
  EXPECT_EQ("TRUE", str(SexpFsm_get_var_invar(fsm, var("x"))));
  EXPECT_EQ("z", str(SexpFsm_get_var_init(fsm, var("z"))));
  /* a conjunct of two variables is kept by the first one met only */
  EXPECT_EQ("(y | z)", str(SexpFsm_get_var_invar(fsm, var("y"))));
  EXPECT_EQ("TRUE", str(SexpFsm_get_var_invar(fsm, var("z"))));
  EXPECT_EQ("TRUE", str(SexpFsm_get_var_input(fsm, var("x"))));
  /* not a variable of the FSM */
  EXPECT_EQ("TRUE", str(SexpFsm_get_var_trans(fsm, var("w"))));

  /* every constraint and assignment once */
  node_ptr trans = SexpFsm_get_trans(fsm);
  EXPECT_EQ(1, count_conjunct(trans, "next(x) := !x"));
  EXPECT_EQ(1, count_conjunct(trans, "next(y) = !y"));
  EXPECT_EQ(1, count_conjunct(trans, "(next(z) -> next(y))"));
  EXPECT_EQ(3u, conjuncts(trans).size());
  EXPECT_EQ(2u, conjuncts(SexpFsm_get_init(fsm)).size());
  EXPECT_EQ(1u, conjuncts(SexpFsm_get_invar(fsm)).size());
  EXPECT_FALSE(SexpFsm_is_syntactically_universal(fsm));
  SexpFsm_destroy(fsm);
}

TEST_F(SexpFsmTest, BuilderLeavesTheHierarchyAlone)
{
  load(kCounter);
  node_ptr trans = FlatHierarchy_get_trans(hierarchy());
  SexpFsm_ptr first = scalar_over({"x", "y", "z"});
  SexpFsm_ptr second = scalar_over({"x", "y", "z"});
  EXPECT_EQ(trans, FlatHierarchy_get_trans(hierarchy()));
  /* a second build attaches nothing twice */
  EXPECT_EQ(SexpFsm_get_trans(first), SexpFsm_get_trans(second));
  EXPECT_NE(hierarchy(), SexpFsm_get_hierarchy(first));
  SexpFsm_destroy(first);
  SexpFsm_destroy(second);
}

TEST_F(SexpFsmTest, ConstraintsOfNoVariableAreKept)
{
  load("MODULE main\nVAR x : boolean;\nDEFINE d := 3;\nINIT d = 4\nTRANS next(x) = x\n");
  SexpFsm_ptr fsm = scalar_over({"x"});
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_init(fsm), "d = 4"));
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_trans(fsm), "next(x) = x"));
  SexpFsm_destroy(fsm);
}

TEST_F(SexpFsmTest, SymbolsListIsVariablesThenDefines)
{
  load("MODULE main\nVAR b : boolean; a : boolean;\nDEFINE d := a & b; e := !a;\n");
  SexpFsm_ptr fsm = scalar_over({"b", "a"});
  NodeList_ptr symbols = SexpFsm_get_symbols_list(fsm);
  std::vector<std::string> names;
  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    names.push_back(str(NodeList_get_elem_at(symbols, it)));
  }
  EXPECT_EQ((std::vector<std::string>{"b", "a", "d", "e"}), names);
  EXPECT_EQ(symbols, SexpFsm_get_symbols_list(fsm));
  EXPECT_EQ(2, NodeList_get_length(SexpFsm_get_vars_list(fsm)));
  SexpFsm_destroy(fsm);
}

TEST_F(SexpFsmTest, CopiesShareTriplesUntilTheLastIsDestroyed)
{
  load(kCounter);
  SexpFsm_ptr fsm = scalar_over({"x", "y", "z"});
  SexpFsm_ptr copy = SexpFsm_copy(fsm);
  SexpFsm_ptr copy2 = SexpFsm_copy(copy);
  SexpFsm_destroy(fsm);
  EXPECT_EQ("next(x) := !x", str(SexpFsm_get_var_trans(copy, var("x"))));
  SexpFsm_destroy(copy);
  EXPECT_EQ("init(x) := FALSE", str(SexpFsm_get_var_init(copy2, var("x"))));
  EXPECT_EQ(3u, conjuncts(SexpFsm_get_trans(copy2)).size());
  SexpFsm_destroy(copy2);
}

TEST_F(SexpFsmTest, SynchronousProductMergesVariablesAndTriples)
{
  load(kCounter);
  SexpFsm_ptr product = scalar_over({"x", "y"});
  SexpFsm_ptr earlier = SexpFsm_copy(product);
  /* the other FSM has one more constraint on next(y) */
  FlatHierarchy_ptr h2 = FlatHierarchy_copy(hierarchy());
  FlatHierarchy_add_var_constraint(h2, next(var("y")), expr("next(y) = y"));
  Set_t yz = vars({"y", "z"});
  SexpFsm_ptr other = FsmBuilder_create_scalar_fsm(builder(), h2, yz);
  Set_release(yz);
  FlatHierarchy_destroy(h2);

  SexpFsm_apply_synchronous_product(product, other);
  SexpFsm_destroy(other);
  SexpFsm_destroy(earlier);

  EXPECT_EQ(3, Set_get_size(SexpFsm_get_vars(product)));
  EXPECT_EQ("next(x) := !x", str(SexpFsm_get_var_trans(product, var("x"))));
  EXPECT_EQ("z", str(SexpFsm_get_var_init(product, var("z"))));
  node_ptr y_trans = SexpFsm_get_var_trans(product, var("y"));
  EXPECT_EQ(1, count_conjunct(y_trans, "next(y) = y"));
  EXPECT_LE(1, count_conjunct(y_trans, "next(y) = !y"));
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_trans(product), "next(y) = y"));
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_init(product), "z"));
  /* the symbols list follows the united set */
  EXPECT_EQ(3, NodeList_get_length(SexpFsm_get_symbols_list(product)));

  /* a copy of the product keeps working after the product is gone */
  SexpFsm_ptr later = SexpFsm_copy(product);
  SexpFsm_destroy(product);
  EXPECT_EQ("z", str(SexpFsm_get_var_init(later, var("z"))));
  SexpFsm_destroy(later);
}

TEST_F(SexpFsmTest, SynchronousProductWithItsOwnCopy)
{
  load(kCounter);
  SexpFsm_ptr fsm = scalar_over({"x"});
  SexpFsm_ptr copy = SexpFsm_copy(fsm);
  SexpFsm_apply_synchronous_product(fsm, copy);
  EXPECT_EQ("next(x) := !x", str(SexpFsm_get_var_trans(fsm, var("x"))));
  SexpFsm_destroy(fsm);
  EXPECT_EQ("next(x) := !x", str(SexpFsm_get_var_trans(copy, var("x"))));
  SexpFsm_destroy(copy);
}

TEST_F(SexpFsmTest, SelfCheckWantsEveryVariableOfTheHierarchy)
{
  load(kCounter);
  SexpFsm_ptr all = scalar_over({"x", "y", "z"});
  EXPECT_FALSE(fails([&] { SexpFsm_self_check(all); }));
  SexpFsm_ptr some = scalar_over({"x"});
  EXPECT_NE(std::string::npos,
            reported([&] { SexpFsm_self_check(some); }).find("SexpFsm failed self-check."));
  SexpFsm_destroy(all);
  SexpFsm_destroy(some);
}

TEST_F(SexpFsmTest, InliningSubstitutesWhatInvarTeaches)
{
  const char* model =
      "MODULE main\nVAR n : 0..3; m : 0..3;\nINVAR n = 2\nTRANS next(m) = n | next(m) = 0\n";
  load(model);
  SexpFsm_ptr plain = scalar_over({"n", "m"});
  EXPECT_EQ("(next(m) = n | next(m) = 0)", str(SexpFsm_get_trans(plain)));
  SexpFsm_destroy(plain);

  ASSERT_TRUE(set_sexp_inlining(opts()));
  SexpFsm_ptr fsm = scalar_over({"n", "m"});
  EXPECT_EQ("(next(m) = 2 | next(m) = 0)", str(SexpFsm_get_trans(fsm)));
  EXPECT_EQ("n = 2", str(SexpFsm_get_invar(fsm)));
  SexpFsm_destroy(fsm);
}

TEST_F(SexpFsmTest, PredicateNormalisedCopy)
{
  load("MODULE main\nVAR a : boolean; n : 0..3;\nINVAR (case a : n; TRUE : 1; esac) = 1\n");
  SexpFsm_ptr fsm = scalar_over({"a", "n"});
  MasterCompilePredicateNormaliser_ptr normaliser = MasterCompilePredicateNormaliser_create(st);
  SexpFsm_ptr copy = SexpFsm_create_predicate_normalised_copy(fsm, normaliser);
  EXPECT_NE(SexpFsm_get_invar(fsm), SexpFsm_get_invar(copy));
  EXPECT_EQ(std::string::npos, str(SexpFsm_get_invar(copy)).find("case"));
  EXPECT_NE(std::string::npos, str(SexpFsm_get_invar(fsm)).find("case"));
  MasterCompilePredicateNormaliser_destroy(normaliser);
  SexpFsm_destroy(copy);
  SexpFsm_destroy(fsm);
}
