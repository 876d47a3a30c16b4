// The module hierarchy built while flattening, the hierarchy flattener
// that turns it back into a flat hierarchy, and the name utilities.
#include "base/core/compile/tests/hrc_env.h"

#include "base/core/compile/HrcFlattener.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/compile/hrcSymbTable.h"

namespace {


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
  EXPECT_EQ(Nil, FlatHierarchy_get_urgent(fh)); /* no empty disjunct without URGENT */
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

TEST_F(HrcFlattenerTest, WritesTheFlattenedModel)
{
  build_hierarchy(hierarchy_model);
  HrcFlattener_ptr flattener = HrcFlattener_create(env, root, st, NULL);
  /* Nothing to write before the flattening. */
  TempFile file;
  FILE* none = file.open();
  EXPECT_TRUE(fails([&] { HrcFlattener_write_flattened_model(flattener, none); }));
  fclose(none);
  EXPECT_NE(std::string::npos, take_err().find("no flat hierarchy to write"));
  HrcFlattener_flatten_hierarchy(flattener);
  fh = HrcFlattener_get_flat_hierarchy(flattener);
  const std::string text =
      written_by([&](FILE* f) { HrcFlattener_write_flattened_model(flattener, f); });
  HrcFlattener_destroy(flattener);
  EXPECT_EQ("", take_err());
  for (const char* part : {"MODULE main\n", "y : boolean;", "a.x : boolean;", "a.d := (a.x & y);",
                           "init(a.x) := y;", "next(y) := !y;", "NAME a.q :=  G a.d;"}) {
    EXPECT_NE(std::string::npos, text.find(part)) << part << " in\n" << text;
  }

  /* The same model read back flattens to the same variables. */
  HrcNode_destroy_recur(root);
  root = nullptr;
  TearDown();
  fh = nullptr;
  SetUp();
  ASSERT_TRUE(flatten(text)) << take_err() << text;
  EXPECT_EQ("y, a.x", members(Set_copy(FlatHierarchy_get_vars(fh))));
}

TEST_F(HrcFlattenerTest, WritesItsOwnLayerWithoutADefaultClass)
{
  build_hierarchy(hierarchy_model);
  SymbLayer_ptr mine = SymbTable_create_layer(st, "mine", LAYER_INSERT_DEFAULT);
  HrcFlattener_ptr flattener = HrcFlattener_create(env, root, st, mine);
  ASSERT_EQ(nullptr, SymbTable_get_default_layers_class_name(st));
  HrcFlattener_flatten_hierarchy(flattener);
  fh = HrcFlattener_get_flat_hierarchy(flattener);
  const std::string text =
      written_by([&](FILE* f) { HrcFlattener_write_flattened_model(flattener, f); });
  HrcFlattener_destroy(flattener);
  EXPECT_NE(std::string::npos, text.find("a.x : boolean;")) << text;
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
