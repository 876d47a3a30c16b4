// The module hierarchy built while flattening, the hierarchy flattener
// that turns it back into a flat hierarchy, and the name utilities.
#include "compile_model_env.h"

#include "base/core/compile/HrcFlattener.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/compile/hrcSymbTable.h"

namespace {

const char* const hierarchy_model =
    "MODULE m(p)\n"
    "VAR x : boolean;\n"
    "DEFINE d := x & p;\n"
    "ASSIGN init(x) := p;\n"
    "INIT x\n"
    "LTLSPEC NAME q := G d;\n"
    "MODULE main\n"
    "VAR y : boolean;\n"
    "a : m(y);\n"
    "ASSIGN next(y) := !y;\n";

class HrcFlattenerTest : public CompileModelTest {
 protected:
  HrcNode_ptr root = nullptr;

  void TearDown() override
  {
    if (root != nullptr) HrcNode_destroy_recur(root);
    CompileModelTest::TearDown();
  }

  /* Flattens the model with a hierarchy, then forgets its layer so that
     the hierarchy can be declared again. */
  void build_hierarchy(const char* model)
  {
    root = HrcNode_create(env);
    ASSERT_TRUE(read(model));
    CompileFlatten_init_flattener(env);
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    ASSERT_TRUE(ErrorMgr_guard(errmgr(), [&] {
      fh = Compile_FlattenHierarchy(env, st, layer, atom("main"), Nil, Nil, true, true, root);
    })) << take_err();
    FlatHierarchy_destroy(fh);
    fh = nullptr;
    SymbTable_remove_layer(st, layer);
    layer = nullptr;
  }

  HrcNode_ptr child() { return HRC_NODE(SlistIter_element(Slist_first(HrcNode_get_child_hrc_nodes(root)))); }
};

TEST_F(HrcFlattenerTest, InstantiationMirrorsTheInstances)
{
  build_hierarchy(hierarchy_model);
  EXPECT_EQ("main", str(HrcNode_get_name(root)));
  HrcNode_ptr a = child();
  EXPECT_EQ("m", str(HrcNode_get_name(a)));
  EXPECT_EQ("a", str(HrcNode_get_instance_name(a)));
  EXPECT_EQ(root, HrcNode_get_parent(a));
  EXPECT_EQ(1, HrcNode_get_formal_parameters_num(a));
  EXPECT_EQ(1, HrcNode_get_actual_parameters_num(a));
  EXPECT_EQ(1, HrcNode_get_state_variables_num(a));
  EXPECT_EQ(1, HrcNode_get_defines_num(a));
  EXPECT_EQ(1, Olist_get_size(HrcNode_get_init_assigns(a)));
  EXPECT_EQ(1, Olist_get_size(HrcNode_get_ltl_specs(a)));
  EXPECT_EQ(1, Olist_get_size(HrcNode_get_next_assigns(root)));
}

TEST_F(HrcFlattenerTest, FlattensTheHierarchyAgain)
{
  build_hierarchy(hierarchy_model);
  fh = Hrc_flatten_hierarchy(env, root, st, NULL);
  ASSERT_NE(nullptr, fh) << take_err();
  EXPECT_STREQ("Model Class", SymbTable_get_default_layers_class_name(st));
  EXPECT_TRUE(SymbTable_is_layer_in_class(st, "model", "Model Class"));
  EXPECT_EQ("y, a.x", members(Set_copy(FlatHierarchy_get_vars(fh))));
  EXPECT_TRUE(SymbTable_is_symbol_parameter(st, dot(var("a"), "p")));
  EXPECT_EQ("y", str(FlatHierarchy_lookup_assign(fh, init(dot(var("a"), "x")))));
  EXPECT_EQ("!y", str(FlatHierarchy_lookup_assign(fh, next(var("y")))));
  node_ptr spec = node_get_left(FlatHierarchy_get_ltlspec(fh));
  EXPECT_EQ("a.q", str(node_get_right(spec)));
  EXPECT_NE(Nil, FlatHierarchy_get_init(fh));
}

TEST_F(HrcFlattenerTest, InitOfAnInstanceIsContextualised)
{
  root = HrcNode_create(env);
  layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
  HrcNode_ptr m = HrcNode_create(env);
  HrcNode_set_name(root, atom("main"));
  HrcNode_set_name(m, atom("m"));
  HrcNode_set_instance_name(m, atom("m"));
  HrcNode_attach_child(root, m);
  HrcNode_add_state_variable(m, NodeMgr_cons(nm, atom("x"), n(BOOLEAN)));
  node_ptr e = expr("x");
  HrcNode_add_init_expr(m, e);
  HrcFlattener_ptr flattener = HrcFlattener_create(env, root, st, layer);
  HrcFlattener_flatten_hierarchy(flattener);
  fh = HrcFlattener_get_flat_hierarchy(flattener);
  HrcFlattener_destroy(flattener);
  /* INIT is AND(CONTEXT(m, AND(x, Nil)), Nil), flattened */
  node_ptr flat_init = FlatHierarchy_get_init(fh);
  ASSERT_NE(Nil, flat_init);
  EXPECT_EQ(Nil, node_get_right(flat_init));
  EXPECT_EQ(dot(var("m"), "x"), node_get_left(node_get_left(flat_init)));
  EXPECT_EQ("m.x", members(Set_copy(FlatHierarchy_get_vars(fh))));
  EXPECT_EQ(Nil, node_get_left(FlatHierarchy_get_urgent(fh))); /* OR(Nil, ...) even without URGENT */
}

TEST_F(HrcFlattenerTest, PopulatesTheTableOnlyAndSkipsDeclaredSymbols)
{
  build_hierarchy(hierarchy_model);
  HrcFlattener_ptr first = HrcFlattener_create(env, root, st, NULL);
  HrcFlattener_populate_symb_table(first);
  EXPECT_EQ(nullptr, HrcFlattener_get_flat_hierarchy(first));
  EXPECT_TRUE(SymbTable_is_symbol_state_var(st, dot(var("a"), "x")));
  EXPECT_TRUE(SymbTable_is_symbol_define(st, dot(var("a"), "d")));
  SymbLayer_ptr model = HrcFlattener_get_layer(first);
  HrcFlattener_destroy(first);

  HrcFlattener_ptr again = HrcFlattener_create(env, root, st, model);
  HrcFlattener_skip_declared_symbols(again);
  HrcFlattener_populate_symb_table(again);
  HrcFlattener_destroy(again);
  EXPECT_EQ("", take_err());

  HrcFlattener_ptr twice = HrcFlattener_create(env, root, st, model);
  EXPECT_TRUE(fails([&] { HrcFlattener_populate_symb_table(twice); }));
  HrcFlattener_destroy(twice);
  EXPECT_NE(std::string::npos, take_err().find("multiple declaration of identifier: y"));
}

TEST_F(HrcFlattenerTest, PropertyNameTwiceInOneNode)
{
  root = HrcNode_create(env);
  HrcNode_set_name(root, atom("main"));
  HrcNode_add_ltl_spec(root, NodeMgr_new_node(nm, LTLSPEC, ExprMgr_true(em), atom("p")));
  HrcNode_add_ltl_spec(root, NodeMgr_new_node(nm, LTLSPEC, ExprMgr_false(em), atom("p")));
  HrcFlattener_ptr flattener = HrcFlattener_create(env, root, st, NULL);
  EXPECT_TRUE(fails([&] { HrcFlattener_flatten_hierarchy(flattener); }));
  fh = HrcFlattener_get_flat_hierarchy(flattener);
  HrcFlattener_destroy(flattener);
  EXPECT_NE(std::string::npos, take_err().find("Property named p already declared"));
}

TEST_F(HrcFlattenerTest, NameUtilities)
{
  node_ptr a = var("a");
  node_ptr abc = dot(dot(a, "b"), "c");
  EXPECT_EQ(n(DOT, atom("b"), atom("c")), HrcUtils_remove_context(nm, abc, a));
  EXPECT_TRUE(HrcUtils_is_in_context(a, abc));
  EXPECT_TRUE(HrcUtils_is_in_context(Nil, abc));
  EXPECT_FALSE(HrcUtils_is_in_context(var("b"), abc));
  EXPECT_EQ(dot(a, "b"), HrcUtils_get_name_context(abc));
  EXPECT_EQ(abc, HrcUtils_join_contexts(nm, a, dot(dot(Nil, "b"), "c")));
  EXPECT_EQ(n(CONTEXT, dot(a, "b"), atom("x")),
            hrc_utils_contextualize_expr(env, n(CONTEXT, atom("b"), atom("x")), a));
  EXPECT_EQ(Nil, hrc_utils_contextualize_expr(env, Nil, a));
  EXPECT_EQ(a, hrc_utils_parent_context(env, dot(a, "b")));
  EXPECT_EQ(Nil, hrc_utils_parent_context(env, a));

  HrcNode_ptr node = HrcNode_create(env);
  HrcNode_set_name(node, atom("counter"));
  EXPECT_EQ(atom("counter_x_y"), HrcUtils_make_module_name(node, dot(var("x"), "y")));
  EXPECT_EQ(atom("counter"), HrcUtils_make_module_name(node, Nil));
  HrcNode_set_name(node, atom("\"a.b\""));
  EXPECT_EQ(atom("\"_a_b_\""), HrcUtils_make_module_name(node, Nil));
  HrcNode_destroy(node);

  HrcDependencySets_ptr sets = HrcDependencySets_create(nm);
  HrcDependencySets_add_parameter(sets, NodeMgr_new_node(nm, DOT, a, atom("p")), num(1));
  EXPECT_TRUE(HrcDependencySets_has_formal_parameter(sets, dot(a, "p")));
  HrcDependencySets_add_variable(sets, dot(a, "x"));
  HrcDependencySets_add_variable(sets, var("z"));
  Set_t in_a = HrcUtils_filter_names_by_context(HrcDependencySets_get_variables(sets), a);
  EXPECT_EQ("a.x", members(in_a));
  HrcDependencySets_destroy(sets);
}

}  // namespace
