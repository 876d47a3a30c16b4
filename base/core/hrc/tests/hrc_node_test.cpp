/* Hierarchy nodes: lists, the assignment rules, children, searches, copies
   and clean-up. */
#include "base/core/hrc/tests/hrc_fixture.h"

namespace {

class HrcNodeTest : public HrcTest {
 protected:
  HrcNode_ptr node = nullptr;

  void SetUp() override
  {
    HrcTest::SetUp();
    node = HrcNode_create(env);
  }

  void TearDown() override
  {
    if (node != nullptr) HrcNode_destroy_recur(node);
    HrcTest::TearDown();
  }

  /* A child of the module named mod_type declared as instance. */
  HrcNode_ptr child(HrcNode_ptr parent, const char* mod_type, const char* instance)
  {
    HrcNode_ptr c = HrcNode_create(env);
    HrcNode_set_name(c, atom(mod_type));
    HrcNode_set_instance_name(c, atom(instance));
    HrcNode_attach_child(parent, c);
    return c;
  }

  /* The instance names of the children, in child-list order. */
  static std::string children_of(HrcNode_ptr n)
  {
    std::string s;
    for (SlistIter it = Slist_first(HrcNode_get_child_hrc_nodes(n)); !SlistIter_is_end(it);
         it = SlistIter_next(it)) {
      node_ptr name = HrcNode_get_instance_name(HRC_NODE(SlistIter_element(it)));
      s += UStringMgr_get_string_text((UString_ptr)node_get_left(name));
      s += " ";
    }
    return s;
  }
};

TEST_F(HrcNodeTest, FreshNodeIsAnEmptyRootLeaf)
{
  EXPECT_TRUE(HrcNode_is_root(node));
  EXPECT_TRUE(HrcNode_is_leaf(node));
  EXPECT_EQ(node, HrcNode_get_root(node));
  EXPECT_EQ(Nil, HrcNode_get_flattened_instance_name(node));
  EXPECT_EQ(Nil, HrcNode_get_name(node));
  EXPECT_EQ(0, HrcNode_get_lineno(node));
  EXPECT_EQ(nullptr, HrcNode_get_undef(node));
  EXPECT_EQ(0, HrcNode_get_symbols_num(node));
  EXPECT_EQ(0, HrcNode_get_vars_num(node));
  EXPECT_NE(nullptr, HrcNode_get_psl_specs(node));
  EXPECT_TRUE(Olist_is_empty(HrcNode_get_define_properties(node)));
}

TEST_F(HrcNodeTest, DeclarationsAppendAndConstraintsAreKeptOnce)
{
  node_ptr cell = cons(atom("x"), find(BOOLEAN, Nil));
  HrcNode_add_state_variable(node, cell);
  HrcNode_add_state_variable(node, cell);
  EXPECT_EQ(2, HrcNode_get_state_variables_num(node));
  EXPECT_TRUE(HrcNode_remove_state_variable(node, cell));
  EXPECT_EQ(0, HrcNode_get_state_variables_num(node));
  EXPECT_FALSE(HrcNode_remove_state_variable(node, cell));
  NodeMgr_free_node(nodes(), cell); /* removing does not release */

  node_ptr e = expr("x & y");
  HrcNode_add_init_expr(node, e);
  HrcNode_add_init_expr(node, e);
  EXPECT_EQ(1, Olist_get_size(HrcNode_get_init_exprs(node)));

  node_ptr names = cons(atom("a"), cons(atom("b"), cons(atom("a"), Nil)));
  HrcNode_add_constants(node, names);
  HrcNode_add_constants(node, names);
  EXPECT_EQ(2, HrcNode_get_constants_num(node));
  NodeMgr_free_list(nodes(), names);

  HrcNode_add_input_variable(node, cons(atom("i"), find(BOOLEAN, Nil)));
  HrcNode_add_frozen_variable(node, cons(atom("f"), find(BOOLEAN, Nil)));
  HrcNode_add_define(node, cons(atom("d"), atom("i")));
  HrcNode_add_formal_parameter(node, cons(atom("p"), Nil));
  EXPECT_EQ(2, HrcNode_get_vars_num(node));
  EXPECT_EQ(2 + 2 + 1 + 1, HrcNode_get_symbols_num(node));
}

TEST_F(HrcNodeTest, AssignmentRules)
{
  node_ptr x = atom("x");
  HrcNode_add_init_assign(node, assign(x, number(0)));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, x, NEXT));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, SMALLINIT));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, INVAR));
  HrcNode_add_next_assign(node, assign(x, expr("x + 1")));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, NEXT));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, URGENT));

  node_ptr y = atom("y");
  HrcNode_add_invar_assign(node, assign(y, number(1)));
  for (int kind : {SMALLINIT, NEXT, INVAR, URGENT}) {
    EXPECT_FALSE(HrcNode_can_declare_assign(node, y, kind)) << kind;
  }
  node_ptr u = atom("u");
  HrcNode_add_urgent_assign(node, assign(u, number(1)));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, u, NEXT)); /* only INVAR excludes all */
  EXPECT_FALSE(HrcNode_can_declare_assign(node, u, URGENT));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, atom("z"), INVAR));

  /* replacing the next assignments leaves x with its init assignment only */
  HrcNode_set_next_assigns(node, Olist_create());
  EXPECT_TRUE(HrcNode_can_declare_assign(node, x, NEXT));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, SMALLINIT));
  /* and replacing the init assignments forgets x */
  HrcNode_set_init_assigns(node, Olist_create());
  EXPECT_TRUE(HrcNode_can_declare_assign(node, x, INVAR));

  /* a new list replaces y's assignment and enters x's */
  Olist_ptr fresh = Olist_create();
  Olist_append(fresh, assign(x, number(3)));
  HrcNode_set_invar_assigns(node, fresh);
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, SMALLINIT));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, y, SMALLINIT));
}

TEST_F(HrcNodeTest, ReplacingAssignmentsKeepsTheOtherKind)
{
  node_ptr x = atom("x");
  HrcNode_add_next_assign(node, assign(x, number(1)));
  HrcNode_add_init_assign(node, assign(x, number(0)));
  /* x holds (NEXT . SMALLINIT); dropping the next one keeps the init one */
  HrcNode_set_next_assigns(node, NULL);
  EXPECT_TRUE(Olist_is_empty(HrcNode_get_next_assigns(node)));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, x, NEXT));
  EXPECT_FALSE(HrcNode_can_declare_assign(node, x, SMALLINIT));
}

TEST_F(HrcNodeTest, SecondPlainAssignmentIsAnImpossibleCase)
{
  node_ptr x = atom("x");
  HrcNode_add_init_assign(node, assign(x, number(0)));
  EXPECT_EXIT(HrcNode_add_invar_assign(node, assign(x, number(1))), testing::ExitedWithCode(4),
              "hrc_node_insert_assign_hash: reached invalid code");
}

TEST_F(HrcNodeTest, ChildrenOrderSearchesAndRecursiveCopy)
{
  HrcNode_set_name(node, atom("main"));
  HrcNode_ptr c1 = child(node, "m", "c1");
  HrcNode_ptr c2 = child(node, "n", "c2");
  HrcNode_ptr c3 = child(node, "m", "c3");
  HrcNode_ptr deep = child(c2, "m", "d");
  EXPECT_EQ("c3 c2 c1 ", children_of(node));
  EXPECT_FALSE(HrcNode_is_leaf(node));
  EXPECT_EQ(node, HrcNode_get_root(deep));

  /* pre-order: the node, then c3's subtree, c2's, c1's */
  EXPECT_EQ(c3, HrcNode_find_hrc_node_by_mod_type(node, atom("m")));
  EXPECT_EQ(node, HrcNode_find_hrc_node_by_mod_type(node, atom("main")));
  EXPECT_EQ(nullptr, HrcNode_find_hrc_node_by_mod_type(node, atom("none")));
  Olist_ptr all = HrcNode_find_hrc_nodes_by_mod_type(node, atom("m"));
  ASSERT_EQ(3, Olist_get_size(all));
  EXPECT_EQ(c3, Oiter_element(Olist_first(all)));
  EXPECT_EQ(deep, Oiter_element(Oiter_next(Olist_first(all))));
  EXPECT_EQ(c1, Oiter_element(Olist_last(all)));
  Olist_destroy(all);
  Olist_ptr top = HrcNode_find_hrc_nodes_by_mod_type(c2, atom("n"));
  EXPECT_EQ(1, Olist_get_size(top)); /* no descent below a match */
  Olist_destroy(top);

  EXPECT_EQ(deep, HrcNode_find_hrc_node_by_instance_name(node, atom("d")));
  EXPECT_EQ(nullptr, HrcNode_find_hrc_node_by_instance_name(node, atom("zz")));
  EXPECT_EQ(find(DOT, find(DOT, Nil, atom("c2")), atom("d")),
            HrcNode_get_flattened_instance_name(deep));

  HrcNode_ptr copy = HrcNode_recursive_copy(node);
  EXPECT_EQ("c3 c2 c1 ", children_of(copy));
  HrcNode_ptr copied_c2 = HRC_NODE(SlistIter_element(
      SlistIter_next(Slist_first(HrcNode_get_child_hrc_nodes(copy)))));
  EXPECT_EQ(copy, HrcNode_get_parent(copied_c2));
  EXPECT_NE(c2, copied_c2);
  EXPECT_EQ("d ", children_of(copied_c2));
  HrcNode_destroy_recur(copy);
}

TEST_F(HrcNodeTest, DetachClearsTheChildEvenWhenNotInTheList)
{
  HrcNode_ptr c = child(node, "m", "c");
  HrcNode_add_actual_parameter(c, cons(number(1), Nil));
  HrcNode_detach_child(node, c);
  EXPECT_TRUE(HrcNode_is_leaf(node));
  EXPECT_EQ(nullptr, HrcNode_get_parent(c));
  EXPECT_EQ(Nil, HrcNode_get_instance_name(c));
  EXPECT_EQ(0, HrcNode_get_actual_parameters_num(c));

  HrcNode_ptr stranger = HrcNode_create(env);
  HrcNode_set_instance_name(stranger, atom("s"));
  HrcNode_set_parent(stranger, c);
  HrcNode_add_actual_parameter(stranger, cons(number(2), Nil));
  HrcNode_detach_child(node, stranger);
  EXPECT_EQ(nullptr, HrcNode_get_parent(stranger));
  EXPECT_EQ(Nil, HrcNode_get_instance_name(stranger));
  EXPECT_EQ(0, HrcNode_get_actual_parameters_num(stranger));
  HrcNode_destroy(stranger);
  HrcNode_destroy(c);
}

TEST_F(HrcNodeTest, FindingSymbols)
{
  node_ptr x = atom("x");
  node_ptr state = cons(x, find(BOOLEAN, Nil));
  node_ptr input = cons(atom("i"), find(BOOLEAN, Nil));
  HrcNode_add_state_variable(node, state);
  HrcNode_add_input_variable(node, input);
  HrcNode_add_define(node, cons(atom("d"), x));
  HrcNode_add_array_define(node, cons(atom("ad"), expr("x")));
  HrcNode_add_formal_parameter(node, cons(atom("p"), Nil));

  EXPECT_EQ(state, HrcNode_find_var(node, x, VAR));
  EXPECT_EQ(Nil, HrcNode_find_var(node, x, IVAR));
  EXPECT_EQ(input, HrcNode_find_symbol(node, atom("i")));
  EXPECT_EQ(Nil, HrcNode_find_symbol(node, atom("d")));
  EXPECT_NE(Nil, HrcNode_find_define(node, atom("d")));
  EXPECT_EQ(Nil, HrcNode_find_define(node, atom("ad"))); /* array bodies are apart */
  EXPECT_NE(Nil, HrcNode_find_formal_parameter(node, atom("p")));

  node_ptr found = Nil;
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { found = HrcNode_find_var(node, x, DEFINE); }));
  EXPECT_NE(std::string::npos, take_err().find("HrcNode: 113 is not a valid variable type!"));
}

TEST_F(HrcNodeTest, CopyIsIndependentOfTheOriginal)
{
  HrcNode_set_name(node, atom("m"));
  HrcNode_set_lineno(node, 7);
  node_ptr var = cons(atom("x"), find(BOOLEAN, Nil));
  HrcNode_add_state_variable(node, var);
  node_ptr e = expr("x");
  HrcNode_add_trans_expr(node, e);
  HrcNode_add_init_assign(node, assign(atom("x"), number(0)));
  child(node, "n", "c");

  HrcNode_ptr copy = HrcNode_copy_rename(node, atom("m2"));
  EXPECT_EQ(atom("m2"), HrcNode_get_name(copy));
  EXPECT_EQ(7, HrcNode_get_lineno(copy));
  EXPECT_TRUE(HrcNode_is_leaf(copy)); /* children are not copied */
  EXPECT_TRUE(HrcNode_is_root(copy));
  node_ptr copied_var = NODE_PTR(Oiter_element(Olist_first(HrcNode_get_state_variables(copy))));
  EXPECT_NE(var, copied_var); /* owned cells are rebuilt */
  EXPECT_TRUE(same_tree(var, copied_var));
  EXPECT_EQ(e, Oiter_element(Olist_first(HrcNode_get_trans_exprs(copy)))); /* shared */
  EXPECT_FALSE(HrcNode_can_declare_assign(copy, atom("x"), SMALLINIT));

  /* the copy survives the original */
  HrcNode_destroy_recur(node);
  node = nullptr;
  EXPECT_EQ(atom("x"), node_get_left(copied_var));
  HrcNode_set_init_assigns(copy, NULL);
  EXPECT_TRUE(HrcNode_can_declare_assign(copy, atom("x"), INVAR));
  HrcNode_destroy(copy);
}

TEST_F(HrcNodeTest, CleanupGivesAFreshNode)
{
  HrcNode_set_name(node, atom("m"));
  HrcNode_set_instance_name(node, atom("i"));
  HrcNode_set_undef(node, PTR_FROM_INT(void*, -1));
  HrcNode_add_state_variable(node, cons(atom("x"), find(BOOLEAN, Nil)));
  HrcNode_add_next_assign(node, assign(atom("x"), number(0)));
  HrcNode_add_ltl_spec(node, find(LTLSPEC, expr("x"), Nil));
  child(child(node, "n", "c"), "o", "d");

  HrcNode_cleanup(node);
  EXPECT_EQ(Nil, HrcNode_get_name(node));
  EXPECT_EQ(Nil, HrcNode_get_instance_name(node));
  EXPECT_EQ(nullptr, HrcNode_get_undef(node));
  EXPECT_TRUE(HrcNode_is_leaf(node));
  EXPECT_EQ(0, HrcNode_get_vars_num(node));
  EXPECT_TRUE(Olist_is_empty(HrcNode_get_ltl_specs(node)));
  EXPECT_TRUE(HrcNode_can_declare_assign(node, atom("x"), INVAR));
}

}  // namespace
