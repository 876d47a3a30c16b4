// Compile utilities: names and contexts, symbols from expressions, words as
// integers, temporal simplification and unrolling, variable ordering, and
// the compilation status checks.
#include "base/core/compile/cmp_struct.h"
#include "base/core/utils/NodeList_included.h"

#include <stdio.h>

#include <functional>

#include "compile_test_env.h"

namespace {

class CompileUtilTest : public CompileTest {
 protected:
  node_ptr p() { return var("p"); }
  node_ptr q() { return var("q"); }
  node_ptr un(int kind, node_ptr a) { return n(kind, a, Nil); }
  node_ptr range(int lo, int hi) { return n(TWODOTS, num(lo), num(hi)); }
};

TEST_F(CompileUtilTest, JoinsContextsAndNames)
{
  node_ptr m1 = var("m1");
  EXPECT_EQ(NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, atom("x"), m1)),
            Compile_join_context_and_name(env, m1, atom("x")));
  EXPECT_EQ(m1, Compile_join_context_and_name(env, m1, Nil));
  EXPECT_EQ(dot(dot(m1, "a"), "b"), Compile_join_context_and_name(env, m1, fresh(DOT, fresh(DOT, Nil, atom("a")), atom("b"))));
  EXPECT_EQ(n(ARRAY, dot(m1, "v"), num(2)), Compile_join_context_and_name(env, m1, fresh(ARRAY, atom("v"), num(2))));

  EXPECT_EQ(m1, Compile_get_name_context(env, dot(m1, "x")));
  EXPECT_EQ(m1, Compile_get_name_context(env, n(ARRAY, dot(m1, "v"), num(1))));
  EXPECT_EQ(Nil, Compile_get_name_context(env, var("x")));
  EXPECT_EQ(Nil, Compile_get_name_context(env, atom("x")));
}

TEST_F(CompileUtilTest, SymbolsFromExpressionsAndNameEquality)
{
  EXPECT_EQ(atom("p_x_s"), Compile_Util_symbol_from_expr(env, var("x"), "p_", "_s"));
  EXPECT_EQ(atom("\"p_a b\""), Compile_Util_symbol_from_expr(env, atom("\"a b\""), "p_", ""));
  EXPECT_EQ(atom("\"a b\""), Compile_Util_symbol_from_expr(env, atom("\"a b\""), "", ""));

  EXPECT_TRUE(sym_names_are_equal(env, fresh(DOT, Nil, atom("x")), var("x")));
  EXPECT_TRUE(sym_names_are_equal(env, fresh(ARRAY, var("a"), fresh(NUMBER, NODE_FROM_INT(3))), n(ARRAY, var("a"), num(3))));
  EXPECT_FALSE(sym_names_are_equal(env, var("x"), var("y")));
  EXPECT_FALSE(sym_names_are_equal(env, var("x"), Nil));
  EXPECT_EXIT_1(sym_names_are_equal(env, fresh(PLUS, num(1), num(2)), fresh(PLUS, num(1), num(2))),
                "Invalid case 210 in sym_names_are_equal");

  node_ptr r = CompileFlatten_expand_range(env, -1, 1);
  ASSERT_EQ(3, node_list_length(r));
  EXPECT_EQ(num(-1), node_get_left(r));
  EXPECT_EQ(num(1), node_get_left(node_get_right(node_get_right(r))));
  NodeMgr_free_list(nm, r);
  EXPECT_EQ(Nil, CompileFlatten_expand_range(env, 2, 1));
}

TEST_F(CompileUtilTest, WordsAsIntegers)
{
  node_ptr w = var("w");
  SymbType_ptr s1 = SymbTablePkg_signed_word_type(env, 1);
  node_ptr e = Compile_word_to_int_expression(env, w, s1);
  /* case w[0:0] = 0ud1_0 : term0; TRUE : -(nterm0 + 1) esac */
  ASSERT_EQ(CASE, node_get_type(e));
  EXPECT_EQ(UMINUS, node_get_type(node_get_right(e)));
  EXPECT_EQ(IFTHENELSE, node_get_type(node_get_right(node_get_left(e))));

  node_ptr u3 = Compile_word_to_int_expression(env, w, SymbTablePkg_unsigned_word_type(env, 3));
  ASSERT_EQ(PLUS, node_get_type(u3));
  /* the last term weighs 4 */
  EXPECT_EQ(num(4), node_get_right(node_get_left(node_get_right(u3))));

  EXPECT_EQ(Nil, Compile_word_to_int_expression(env, w, SymbTablePkg_integer_type(env)));
  EXPECT_TRUE(fails([&] { Compile_word_to_int_expression(env, w, SymbTablePkg_unsigned_word_type(env, 32)); }));
  EXPECT_NE(std::string::npos, take_err().find("Invalid word to int cast."));
  EXPECT_TRUE(fails([&] { Compile_word_to_int_expression(env, w, SymbTablePkg_signed_word_type(env, 33)); }));
  EXPECT_FALSE(fails([&] { Compile_word_to_int_expression(env, w, SymbTablePkg_signed_word_type(env, 32)); }));
}

TEST_F(CompileUtilTest, SimplifiesTemporalFormulas)
{
  node_ptr Gp = un(OP_GLOBAL, p());
  node_ptr Gq = un(OP_GLOBAL, q());
  struct Case {
    node_ptr input;
    node_ptr expected;
  };
  std::vector<Case> cases = {
      {un(OP_GLOBAL, Gp), Gp},
      {n(AND, Gp, Gq), un(OP_GLOBAL, n(AND, p(), q()))},
      {n(OR, un(OP_FUTURE, p()), un(OP_FUTURE, q())), un(OP_FUTURE, n(OR, p(), q()))},
      {n(OR, Gp, Gq), n(OR, Gp, Gq)},
      {un(AG, n(AND, un(AG, p()), q())), un(AG, n(AND, p(), q()))},
      {un(OP_GLOBAL, un(OP_GLOBAL, un(OP_GLOBAL, p()))), Gp},
      {n(OP_GLOBAL, n(OP_GLOBAL, p(), range(1, 2)), Nil), n(OP_GLOBAL, n(OP_GLOBAL, p(), range(1, 2)), Nil)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Compile_simplify_formula(env, c.input)) << str(c.input);
}

TEST_F(CompileUtilTest, UnrollsBoundedOperators)
{
  auto x = [&](node_ptr a) { return un(OP_NEXT, a); };
  struct Case {
    node_ptr input;
    node_ptr expected;
  };
  std::vector<Case> cases = {
      {n(OP_GLOBAL, p(), range(2, 4)), x(x(n(AND, p(), x(n(AND, p(), x(p()))))))},
      {n(OP_FUTURE, p(), range(0, 1)), n(OR, p(), x(p()))},
      {n(BOUNDED_UNTIL, n(UNTIL, q(), p()), range(0, 1)), n(OR, p(), n(AND, q(), x(p())))},
      {n(OP_HISTORICAL, p(), range(1, 1)), un(OP_NOTPRECNOT, p())},
      {n(OP_ONCE, p(), n(TWODOTS, num(1), atom("inf"))), un(OP_PREC, un(OP_ONCE, p()))},
      {n(NOT, n(OP_GLOBAL, p(), range(0, 0))), n(NOT, p())},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Compile_rewrite_bounded_operators(env, c.input)) << str(c.input);
}

TEST_F(CompileUtilTest, SortsVariablesByOrderingList)
{
  NodeList_ptr vars = NodeList_create();
  for (const char* v : {"a", "b", "c", "d"}) NodeList_append(vars, atom(v));
  NodeList_ptr order = NodeList_create();
  for (const char* v : {"c", "zz", "a"}) NodeList_append(order, atom(v));
  Set_t sorted = Compile_make_sorted_vars_set_from_order(st, vars, order);
  std::vector<node_ptr> members;
  for (SetIter it = Set_get_first_iter(sorted); !SetIter_is_end(it); it = SetIter_next(it)) {
    members.push_back(Set_get_member_at(sorted, it));
  }
  EXPECT_EQ((std::vector<node_ptr>{var("c"), var("a"), var("b"), var("d")}), members);
  Set_release(sorted);
  NodeList_destroy(vars);
  NodeList_destroy(order);
}

TEST_F(CompileUtilTest, ListInclusion)
{
  node_ptr ab = fresh(CONS, atom("a"), fresh(CONS, atom("b"), Nil));
  node_ptr ba = fresh(CONS, atom("b"), fresh(CONS, atom("a"), Nil));
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "f", 3, 1);
  EXPECT_EQ(T(), node_list_included_in(ab, ba, env));
  EXPECT_EQ(T(), node_list_included_in(atom("a"), ab, env));
  EXPECT_EQ(F(), node_list_included_in(ab, atom("a"), env));
  EXPECT_EQ(T(), node_list_included_in(Nil, Nil, env));
  EXPECT_EQ(failure, node_list_included_in(failure, ab, env));
  EXPECT_EQ(failure, node_list_included_in(ab, failure, env));
}

TEST_F(CompileUtilTest, WritesConstants)
{
  SymbLayer_ptr layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
  TempFile file;
  FILE* out = file.open();
  EXPECT_FALSE(compile_write_constants(st, out));
  SymbLayer_declare_constant(layer, atom("red"));
  SymbLayer_declare_constant(layer, num(3));
  SymbLayer_declare_constant(layer, atom("blue"));
  EXPECT_TRUE(compile_write_constants(st, out));
  rewind(out);
  char buf[128] = {0};
  fread(buf, 1, sizeof(buf) - 1, out);
  fclose(out);
  EXPECT_STREQ("CONSTANTS\n red, blue ;\n", buf);
}

/* --------------------------------------------------------- compilation status */

class CompileStatusTest : public CompileTest {
 protected:
  cmp_struct_ptr cmps = nullptr; /* the environment's compilation status */
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    cmps = cmp_struct_get(env);
    out = open_memstream(&buf, &len);
  }
  void TearDown() override
  {
    fclose(out);
    free(buf);
    CompileTest::TearDown();
  }
  std::string take()
  {
    fflush(out);
    std::string s(buf, len);
    fseek(out, 0, SEEK_SET);
    len = 0;
    return s;
  }
};

TEST_F(CompileStatusTest, EarliestMissingStepIsReported)
{
  const std::string read = "A model must be read before. Use the \"read_model\" command.\n";
  const std::string flatten = "The hierarchy must be flattened before. Use the \"flatten_hierarchy\" command.\n";
  const std::string encode = "The variables must be built before. Use the \"encode_variables\" command.\n";

  struct Check {
    const char* name;
    std::function<int(FILE*)> run;
  };
  std::vector<Check> checks = {
      {"flattening", [&](FILE* f) { return Compile_check_if_flattening_was_built(env, f); }},
      {"encoding", [&](FILE* f) { return Compile_check_if_encoding_was_built(env, f); }},
      {"bool model", [&](FILE* f) { return Compile_check_if_bool_model_was_built(env, f, false); }},
      {"model", [&](FILE* f) { return Compile_check_if_model_was_built(env, f, false); }},
      {"flat model", [&](FILE* f) { return Compile_check_if_flat_model_was_built(env, f, false); }},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(1, c.run(out)) << c.name;
    EXPECT_EQ(read, take()) << c.name;
    EXPECT_EQ(1, c.run(NULL)) << c.name;
  }
  cmp_struct_set_read_model(cmps);
  for (const Check& c : checks) {
    EXPECT_EQ(1, c.run(out)) << c.name;
    EXPECT_EQ(flatten, take()) << c.name;
  }
  cmp_struct_set_flatten_hrc(cmps);
  EXPECT_EQ(0, Compile_check_if_flattening_was_built(env, out));
  EXPECT_EQ(1, Compile_check_if_model_was_built(env, out, false));
  EXPECT_EQ(encode, take());
  EXPECT_EQ(1, Compile_check_if_flat_model_was_built(env, out, false));
  EXPECT_EQ("The flat model must be built before (Use the command \"build_flat_model\")\n", take());

  cmp_struct_set_encode_variables(cmps);
  EXPECT_EQ(1, Compile_check_if_model_was_built(env, out, false));
  EXPECT_EQ("A model must be built before. Use the \"build_model\" command.\n", take());
  EXPECT_EQ(1, Compile_check_if_bool_model_was_built(env, out, true));
  EXPECT_EQ("The boolean model must be built before.\n(Use the command \"build_boolean_model\")\n", take());
  cmp_struct_set_build_model(cmps);
  EXPECT_EQ(0, Compile_check_if_model_was_built(env, out, true));
  EXPECT_EQ("", take());
}

TEST_F(CompileStatusTest, ConeOfInfluenceDelaysTheModels)
{
  set_cone_of_influence(opts());
  EXPECT_EQ(1, Compile_check_if_flat_model_was_built(env, out, false));
  EXPECT_EQ("A model must be read before. Use the \"read_model\" command.\n", take());

  cmp_struct_set_read_model(cmps);
  cmp_struct_set_flatten_hrc(cmps);
  EXPECT_EQ(0, Compile_check_if_flat_model_was_built(env, out, false));
  cmp_struct_set_encode_variables(cmps);
  EXPECT_EQ(0, Compile_check_if_model_was_built(env, out, false));
  EXPECT_EQ(0, Compile_check_if_bool_model_was_built(env, out, false));
  EXPECT_EQ("", take());
  EXPECT_EQ(1, Compile_check_if_model_was_built(env, out, true));
  EXPECT_EQ("Model construction was delayed due to the use of Cone Of Influence.\n"
            "Use the command \"build_model -f\" to force the model construction.\n",
            take());
  EXPECT_EQ(1, Compile_check_if_bool_model_was_built(env, out, true));
  EXPECT_EQ("The boolean model must be built before.\n"
            "(Use the command \"build_boolean_model -f\" as Cone Of Influence is enabled.)\n",
            take());
}

TEST_F(CompileStatusTest, FlagsAndUnsetters)
{
  cmp_struct_ptr s = cmp_struct_create();
  EXPECT_EQ(0, cmp_struct_get_hrc_built(s));
  cmp_struct_set_read_model(s);
  cmp_struct_set_bmc_init(s);
  cmp_struct_set_coi_init(s);
  EXPECT_EQ(1, cmp_struct_get_read_model(s));
  EXPECT_EQ(1, cmp_struct_get_coi_init(s));
  cmp_struct_unset_read_model(s);
  cmp_struct_unset_bmc_init(s);
  EXPECT_EQ(0, cmp_struct_get_read_model(s));
  EXPECT_EQ(0, cmp_struct_get_bmc_init(s));
  cmp_struct_destroy(s);
  cmp_struct_destroy(NULL);
}

}  // namespace
