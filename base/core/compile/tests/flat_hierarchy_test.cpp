// The flat hierarchy: members, per-variable and constant constraints,
// copies, merges, the dependency order and the self check.
#include "compile_model_env.h"
#include "write_env.h"

namespace {

class FlatHierarchyTest : public CompileModelTest {
 protected:
  /* A record over the table with the variables of the model declared. */
  FlatHierarchy_ptr fresh(const char* model)
  {
    EXPECT_TRUE(flatten(model)) << take_err();
    return FlatHierarchy_create(st);
  }
};

TEST_F(FlatHierarchyTest, FreshRecordIsEmpty)
{
  FlatHierarchy_ptr h = FlatHierarchy_create(st);
  EXPECT_EQ(Nil, FlatHierarchy_get_init(h));
  EXPECT_EQ(Nil, FlatHierarchy_get_assign(h));
  EXPECT_EQ(Nil, FlatHierarchy_get_ltlspec(h));
  EXPECT_TRUE(Set_is_empty(FlatHierarchy_get_vars(h)));
  EXPECT_EQ(Nil, FlatHierarchy_get_var_constraints(h, var("x")));
  EXPECT_EQ(Nil, FlatHierarchy_get_constant_constraints(h, INIT));
  EXPECT_TRUE(FlatHierarchy_add_property_name(h, var("p")));
  EXPECT_FALSE(FlatHierarchy_add_property_name(h, var("p")));
  FlatHierarchy_destroy(h);
}

TEST_F(FlatHierarchyTest, ConstraintsAttachToTheirVariables)
{
  FlatHierarchy_ptr h = fresh("MODULE main\nVAR x : 0..2; a : boolean; b : boolean;\n");
  node_ptr x_is_1 = expr("x = 1");
  FlatHierarchy_set_init(h, n(AND, x_is_1, ExprMgr_true(em)));
  node_ptr step = expr("next(a) = b");
  FlatHierarchy_add_trans(h, step);
  FlatHierarchy_add_invar(h, ExprMgr_false(em));
  EXPECT_EQ(x_is_1, FlatHierarchy_get_var_constraints(h, init(var("x"))));
  EXPECT_EQ(Nil, FlatHierarchy_get_constant_constraints(h, INIT)); /* TRUE is skipped */
  EXPECT_EQ(ExprMgr_false(em), FlatHierarchy_get_constant_constraints(h, INVAR));
  EXPECT_EQ(step, FlatHierarchy_get_var_constraints(h, next(var("a"))));
  EXPECT_EQ(step, FlatHierarchy_get_var_constraints(h, next(var("b"))));
  EXPECT_EQ(Nil, FlatHierarchy_get_var_constraints(h, var("a")));
  FlatHierarchy_destroy(h);
}

TEST_F(FlatHierarchyTest, BitSelectionKeysAreRefused)
{
  FlatHierarchy_ptr h = fresh("MODULE main\nVAR w : word[4];\n");
  node_ptr key = n(BIT_SELECTION, var("w"), n(COLON, num(1), num(0)));
  EXPECT_TRUE(fails([&] { FlatHierarchy_lookup_assign(h, next(key)); }));
  const std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("Bit selection 'next(w[1 : 0])':\n"));
  EXPECT_NE(std::string::npos,
            text.find("Error: Current version does not support assignment of bit selections.\n"));
  FlatHierarchy_destroy(h);
}

TEST_F(FlatHierarchyTest, MergeConjoinsAndJoins)
{
  FlatHierarchy_ptr a = fresh("MODULE main\nVAR x : boolean; y : boolean;\n");
  FlatHierarchy_ptr b = FlatHierarchy_create(st);
  FlatHierarchy_mergeinto(a, b);
  EXPECT_EQ(ExprMgr_true(em), FlatHierarchy_get_init(a));
  EXPECT_EQ(ExprMgr_false(em), FlatHierarchy_get_urgent(a));

  FlatHierarchy_set_assign(a, NodeMgr_cons(nm, NodeMgr_cons(nm, Nil, expr("x")), Nil));
  FlatHierarchy_set_assign(b, NodeMgr_cons(nm, NodeMgr_cons(nm, var("p"), expr("x | y")),
                                           NodeMgr_cons(nm, NodeMgr_cons(nm, Nil, expr("y")), Nil)));
  FlatHierarchy_set_justice(a, NodeMgr_cons(nm, expr("x"), Nil));
  FlatHierarchy_set_justice(b, NodeMgr_cons(nm, expr("y"), Nil));
  FlatHierarchy_add_var(b, var("y"));
  FlatHierarchy_insert_assign(b, next(var("y")), expr("x"));
  FlatHierarchy_add_property_name(b, var("q"));
  FlatHierarchy_mergeinto(a, b);

  node_ptr assign = FlatHierarchy_get_assign(a);
  ASSERT_EQ(2, node_list_length(assign));
  EXPECT_EQ("p", str(node_get_left(node_get_left(assign)))); /* prepended */
  node_ptr main_pair = node_get_left(node_get_right(assign));
  EXPECT_EQ(Nil, node_get_left(main_pair));
  EXPECT_EQ("(x & y)", str(node_get_right(main_pair)));
  EXPECT_EQ("x, y", members(Set_make_from_cons_list(FlatHierarchy_get_justice(a))));
  EXPECT_EQ("y", members(Set_copy(FlatHierarchy_get_vars(a))));
  EXPECT_EQ("x", str(FlatHierarchy_lookup_assign(a, next(var("y")))));
  EXPECT_FALSE(FlatHierarchy_add_property_name(a, var("q")));
  FlatHierarchy_destroy(a);
  FlatHierarchy_destroy(b);
}

TEST_F(FlatHierarchyTest, CopyIsIndependent)
{
  FlatHierarchy_ptr a = fresh("MODULE main\nVAR x : boolean;\n");
  FlatHierarchy_add_var(a, var("x"));
  FlatHierarchy_insert_assign(a, var("x"), ExprMgr_true(em));
  FlatHierarchy_ptr b = FlatHierarchy_copy(a);
  FlatHierarchy_insert_assign(b, var("x"), ExprMgr_false(em));
  FlatHierarchy_remove_var(b, var("x"));
  EXPECT_EQ(ExprMgr_true(em), FlatHierarchy_lookup_assign(a, var("x")));
  EXPECT_EQ(ExprMgr_false(em), FlatHierarchy_lookup_assign(b, var("x")));
  EXPECT_EQ("x", members(Set_copy(FlatHierarchy_get_vars(a))));
  EXPECT_TRUE(Set_is_empty(FlatHierarchy_get_vars(b)));
  FlatHierarchy_destroy(a);
  FlatHierarchy_destroy(b);
}

TEST_F(FlatHierarchyTest, OrderedVariablesPutDependenciesFirst)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean; b : boolean; c : boolean;\n"
                      "ASSIGN next(a) := b; b := c;\n"))
      << take_err();
  hash_ptr dependents = NULL;
  NodeList_ptr order = FlatHierarchy_get_ordered_vars(fh, &dependents);
  auto position = [&](node_ptr n) {
    int i = 0;
    for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it), ++i) {
      if (NodeList_get_elem_at(order, it) == n) return i;
    }
    return -1;
  };
  EXPECT_LT(position(var("c")), position(var("b")));
  EXPECT_LT(position(var("b")), position(next(var("a"))));
  EXPECT_LT(position(var("c")), position(next(var("b"))));
  Set_t of_c = (Set_t)find_assoc(dependents, var("c"));
  EXPECT_EQ("b, next(b)", members(Set_copy(of_c)));
  GenHashIter_ptr iter = GenHashIter_create(dependents);
  void* key = NULL;
  void* value = NULL;
  while (GenHashIter_next(iter, &key, &value)) Set_release((Set_t)value);
  GenHashIter_free(iter);
  free_assoc(dependents);
  NodeList_destroy(order);
}

/* The order is the same wherever the nodes lie, also for assignments to
   variables that are not in the variable set. */
TEST_F(FlatHierarchyTest, OrderedVariablesDoNotDependOnAddresses)
{
  std::string first;
  for (int round = 0; round < 10; ++round) {
    if (round > 0) {
      TearDown();
      fh = nullptr;
      SetUp();
    }
    shift_node_addresses(nm, 7 * round);
    ASSERT_TRUE(flatten("MODULE main\nVAR a : boolean; b : boolean; c : boolean; d : boolean;\n"
                        "  e : boolean; f : boolean; g : boolean;\n"
                        "ASSIGN next(a) := b; next(b) := c & d; next(c) := e; next(d) := f | g;\n"
                        "  init(e) := a; next(f) := g; next(g) := a;\n"))
        << take_err();
    FlatHierarchy_remove_var(fh, var("d"));
    FlatHierarchy_remove_var(fh, var("g"));
    NodeList_ptr order = FlatHierarchy_get_ordered_vars(fh, NULL);
    std::string text;
    for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      text += str(NodeList_get_elem_at(order, it)) + " ";
    }
    NodeList_destroy(order);
    if (round == 0) first = text;
    else EXPECT_EQ(first, text) << "round " << round;
  }
}

TEST_F(FlatHierarchyTest, SelfCheckFindsForeignVariables)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR x : boolean; y : boolean;\nINIT x\nLTLSPEC G y\n")) << take_err();
  FlatHierarchy_self_check(fh); /* every variable belongs */
  FlatHierarchy_remove_var(fh, var("y"));
  EXPECT_TRUE(fails([&] { FlatHierarchy_self_check(fh); }));
  const std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("is not cointained in the set of vars of the flat hierarchy"));
  EXPECT_NE(std::string::npos, text.find("FlatHierachy failed self-check."));
}

}  // namespace
