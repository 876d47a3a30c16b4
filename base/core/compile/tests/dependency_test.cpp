// Formula dependencies, cones of influence and the constants of formulas.
#include "compile_model_env.h"

#include "base/core/compile/FormulaDependency.h"

namespace {

const char* const dependency_model =
    "MODULE main\n"
    "VAR x : boolean; c : {red, green};\n"
    "IVAR i : boolean;\n"
    "FROZENVAR f : boolean;\n"
    "DEFINE d := x & i; e := d | f;\n";

class DependencyTest : public CompileModelTest {
 protected:
  FormulaDependency_ptr dep = nullptr;
  void SetUp() override
  {
    CompileModelTest::SetUp();
    dep = FormulaDependency_get(env);
  }
  std::string deps(node_ptr e, int filter, boolean preserve = false)
  {
    return members(FormulaDependency_get_dependencies(dep, st, e, Nil, filter, preserve));
  }
  /* The entries of the memo (asked for after a query, which made it). */
  int memo_size()
  {
    hash_ptr memo = SymbTable_get_handled_hash_ptr(st, "fdh", NULL, NULL, NULL, NULL, NULL, NULL);
    return memo->num_entries;
  }
};

TEST_F(DependencyTest, NextAndTimeByFilter)
{
  ASSERT_TRUE(flatten(dependency_model)) << take_err();
  node_ptr nx = expr("next(x)");
  EXPECT_EQ("x", deps(nx, DEP_STATE_NEXT));
  EXPECT_EQ("", deps(nx, DEP_STATE_CURRENT));
  EXPECT_EQ("next(x)", deps(nx, DEP_ALL_VARS, true));
  EXPECT_EQ("x", deps(nx, DEP_ALL_VARS, false));
  /* an input variable read inside next() keeps no time */
  EXPECT_EQ("i", deps(expr("next(i)"), DEP_ALL_VARS, true));
  EXPECT_EQ("", deps(Nil, DEP_ALL_VARS));
  EXPECT_EQ("", deps(expr("x & i"), 0));
  node_ptr at2 = ExprMgr_attime(em, var("x"), 2, st);
  Set_t timed = FormulaDependency_get_dependencies(dep, st, at2, Nil, DEP_ALL_VARS, true);
  EXPECT_TRUE(Set_is_member(timed, at2));
  Set_release(timed);
}

TEST_F(DependencyTest, KindsOfSymbols)
{
  ASSERT_TRUE(flatten(dependency_model)) << take_err();
  EXPECT_EQ("x, i, f", deps(expr("e"), DEP_ALL_VARS));
  EXPECT_EQ("x, i, d, f, e", deps(expr("e"), DEP_ALL_VARS | DEP_DEFINE));
  EXPECT_EQ("f", deps(expr("e"), DEP_FROZEN));
  EXPECT_EQ("i", deps(expr("e"), DEP_INPUT));
  EXPECT_EQ("c", deps(expr("c = red"), DEP_ALL_VARS));
  EXPECT_EQ("red", deps(expr("c = red"), DEP_CONSTANT));
  EXPECT_EQ("", deps(expr("x = 3"), DEP_CONSTANT));
  EXPECT_EQ("x, i, f", members(Compile_get_formulae_dependencies(st, expr("d"), Nil, expr("f"))));
}

TEST_F(DependencyTest, MemoIsEmptiedWhenASymbolIsRemoved)
{
  ASSERT_TRUE(flatten(dependency_model)) << take_err();
  EXPECT_EQ("x, i, f", deps(expr("e"), DEP_ALL_VARS));
  EXPECT_GT(memo_size(), 0);
  SymbLayer_remove_define(layer, var("e"));
  EXPECT_EQ(0, memo_size());
}

TEST_F(DependencyTest, CyclicDefinesAndFailedWalks)
{
  layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_define(layer, var("a"), Nil, atom("b"));
  SymbLayer_declare_define(layer, var("b"), Nil, atom("a"));
  SymbLayer_declare_define(layer, var("u"), Nil, atom("nothere"));
  EXPECT_TRUE(fails([&] { Set_release(Compile_get_expression_dependencies(st, atom("a"), Nil)); }));
  const std::string cycle = take_err();
  EXPECT_NE(std::string::npos, cycle.find("recursively defined: a\n"));
  EXPECT_NE(std::string::npos, cycle.find("in definition of b"));
  EXPECT_NE(std::string::npos, cycle.find("in definition of a"));
  /* a walk ended by an error leaves no mark that a later query would take
     for a cycle */
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(fails([&] { Set_release(Compile_get_expression_dependencies(st, atom("u"), Nil)); }));
    const std::string undefined = take_err();
    EXPECT_NE(std::string::npos, undefined.find("\"nothere\" undefined")) << undefined;
    EXPECT_EQ(std::string::npos, undefined.find("recursively")) << undefined;
  }
}

const char* const chain_model =
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : boolean; v : boolean; w : boolean;\n"
    "ASSIGN next(a) := b; next(b) := c;\n"
    "INVAR v | w\n";

class ConeTest : public CompileModelTest {
 protected:
  std::string cone(std::initializer_list<const char*> names)
  {
    Set_t vars = Set_make_empty();
    for (const char* name : names) vars = Set_add_member(vars, var(name));
    Set_t result = Compile_compute_coi(st, fh, vars);
    Set_release(vars);
    return members(result);
  }
  /* The environment's compilation status. */
  cmp_struct_ptr status() { return cmp_struct_get(env); }
};

TEST_F(ConeTest, FullConesFollowAssignmentsAndConstraints)
{
  ASSERT_TRUE(flatten(chain_model)) << take_err();
  EXPECT_FALSE(cmp_struct_get_coi_init(status()));
  EXPECT_EQ("a, b, c", cone({"a"}));
  EXPECT_TRUE(cmp_struct_get_coi_init(status()));
  EXPECT_EQ("c", cone({"c"}));
  EXPECT_EQ("v, w", cone({"v"}));
  EXPECT_EQ("b, v, c, w", cone({"b", "v"}));
}

TEST_F(ConeTest, BoundedConeOfAnExpression)
{
  ASSERT_TRUE(flatten(chain_model)) << take_err();
  boolean complete = true;
  EXPECT_EQ("a, b", members(Compile_compute_expression_cone(st, fh, expr("a"), 1, &complete)));
  EXPECT_FALSE(complete);
  EXPECT_EQ("a, b, c", members(Compile_compute_expression_cone(st, fh, expr("a"), 3, &complete)));
  EXPECT_TRUE(complete);
  EXPECT_EQ("a, b, c", members(Compile_compute_expression_cone(st, fh, expr("a"), -1, &complete)));
}

TEST_F(ConeTest, ConstantsOfAFormula)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR c : {red, green}; n : 0..3;\nDEFINE d := c = green;\n"))
      << take_err();
  EXPECT_EQ("red, 2", members(Compile_get_formula_constants(st, expr("c = red | n = 2"), Nil)));
  EXPECT_EQ("green, TRUE", members(Compile_get_formula_constants(st, expr("d & TRUE"), Nil)));
  EXPECT_EQ("", members(Compile_get_formula_constants(st, Nil, Nil)));
}

}  // namespace
