// Name resolution and the expression flattener: names in contexts,
// parameters, DEFINEs kept or expanded, arrays, word constants, casts,
// constant reduction and the following of definitions.
#include "base/core/compile/symb_table/NameResolution.h"

#include "compile_test_env.h"

namespace {

class FlattenTest : public CompileTest {
 protected:
  SymbLayer_ptr layer = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
  }

  node_ptr m() { return var("m"); }
  node_ptr flat(node_ptr e, node_ptr ctx = Nil) { return Compile_flatten_expression(st, e, ctx); }
  node_ptr expand(node_ptr e, node_ptr ctx = Nil)
  {
    return Compile_flatten_expression_expanding_defines(st, e, ctx);
  }
  /* An array 0..upper of booleans with its elements. */
  void declare_bool_array(const char* name, int lower, int upper)
  {
    SymbLayer_declare_variable_array(layer, var(name), SymbType_create_array(boolean_type(), lower, upper));
    for (int k = lower; k <= upper; ++k) SymbLayer_declare_state_var(layer, n(ARRAY, var(name), num(k)), boolean_type());
  }
  /* Number of CASE nodes down the else branches, and the last else. */
  int chain_length(node_ptr e, node_ptr* last)
  {
    int count = 0;
    while (e != Nil && node_get_type(e) == CASE) {
      ++count;
      e = node_get_right(e);
    }
    *last = e;
    return count;
  }
};

/* ------------------------------------------------------------ resolution */

TEST_F(FlattenTest, ResolvesNamesInContexts)
{
  NameResolution_ptr rn = SymbTable_resolve_symbol(st, atom("x"), Nil);
  EXPECT_EQ(var("x"), NameResolution_get_resolved_name(rn));
  EXPECT_TRUE(NameResolution_is_undefined(rn));
  char* msg = NameResolution_get_error_message(rn, MasterPrinter_get(env));
  EXPECT_STREQ("\"x\" undefined", msg);
  FREE(msg);

  SymbLayer_declare_state_var(layer, dot(m(), "x"), boolean_type());
  rn = SymbTable_resolve_symbol(st, n(DOT, n(SELF), atom("x")), m());
  EXPECT_EQ(dot(m(), "x"), NameResolution_get_resolved_name(rn));
  EXPECT_TRUE(NameResolution_is_var(rn));
  EXPECT_FALSE(NameResolution_is_error(rn));

  /* a constant keeps its bare name */
  SymbLayer_declare_constant(layer, atom("red"));
  rn = SymbTable_resolve_symbol(st, atom("red"), m());
  EXPECT_EQ(atom("red"), NameResolution_get_resolved_name(rn));
  EXPECT_TRUE(NameResolution_is_constant(rn));

  /* constant c and variable m.c: ambiguous inside m */
  SymbLayer_declare_constant(layer, atom("c"));
  SymbLayer_declare_state_var(layer, dot(m(), "c"), boolean_type());
  rn = SymbTable_resolve_symbol(st, atom("c"), m());
  EXPECT_TRUE(NameResolution_is_ambiguous(rn));
  msg = NameResolution_get_error_message(rn, MasterPrinter_get(env));
  EXPECT_STREQ("Symbol \"c\" is ambiguous in \"m\"", msg);
  FREE(msg);
  EXPECT_TRUE(fails([&] { flat(atom("c"), m()); }));
  EXPECT_NE(std::string::npos, take_err().find("Symbol \"c\" is ambiguous in \"m\""));
}

TEST_F(FlattenTest, ResolvesArrayIndicesAndParameterChains)
{
  auto resolve = [&](node_ptr e, node_ptr ctx) {
    return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, e, ctx));
  };
  EXPECT_EQ(n(ARRAY, var("a"), num(-1)), resolve(fresh(ARRAY, atom("a"), fresh(UMINUS, num(1))), Nil));
  node_ptr i = atom("i");
  EXPECT_EQ(n(ARRAY, var("a"), i), resolve(fresh(ARRAY, atom("a"), i), Nil));

  /* p -> q -> n: p.x is n.x */
  SymbLayer_declare_parameter(layer, var("p"), Nil, atom("q"));
  SymbLayer_declare_parameter(layer, var("q"), Nil, atom("n"));
  EXPECT_EQ(dot(var("n"), "x"), resolve(fresh(DOT, atom("p"), atom("x")), Nil));
}

/* -------------------------------------------------------------- flattening */

TEST_F(FlattenTest, DefinesKeptOrExpandedAndParametersFollowed)
{
  SymbLayer_declare_state_var(layer, dot(m(), "x"), boolean_type());
  SymbLayer_declare_state_var(layer, dot(m(), "y"), boolean_type());
  SymbLayer_declare_define(layer, dot(m(), "d"), m(), fresh(AND, atom("x"), atom("y")));
  SymbLayer_declare_parameter(layer, dot(m(), "p"), m(), atom("d"));

  node_ptr body = fresh(OR, atom("d"), fresh(NOT, atom("x")));
  EXPECT_EQ("(m.d | !m.x)", str(flat(body, m())));
  EXPECT_EQ("((m.x & m.y) | !m.x)", str(expand(body, m())));
  EXPECT_EQ("(m.x & m.y)", str(expand(fresh(CONTEXT, m(), atom("p")))));
  EXPECT_EQ("m.d", str(flat(atom("p"), m())));
  EXPECT_EQ("(m.x & m.y)", str(SymbTable_get_define_flatten_body(st, dot(m(), "d"))));
  EXPECT_EQ(dot(m(), "d"), Compile_flatten_get_definition(st, dot(m(), "d"), 0));
}

TEST_F(FlattenTest, DefineBodiesAreCheckedAndCachedInBothModes)
{
  SymbLayer_declare_define(layer, var("bad"), Nil, fresh(NOT, atom("nowhere")));
  EXPECT_TRUE(fails([&] { flat(atom("bad")); }));
  std::string err = take_err();
  EXPECT_NE(std::string::npos, err.find("\"nowhere\" undefined")) << err;

  SymbLayer_declare_define(layer, var("r1"), Nil, fresh(NOT, atom("r2")));
  SymbLayer_declare_define(layer, var("r2"), Nil, fresh(NOT, atom("r1")));
  EXPECT_TRUE(fails([&] { expand(atom("r1")); }));
  err = take_err();
  EXPECT_NE(std::string::npos, err.find("recursively defined: r1")) << err;

  SymbLayer_declare_define(layer, var("self_ref"), Nil, fresh(AND, atom("self_ref"), T()));
  EXPECT_TRUE(fails([&] { flat(atom("self_ref")); }));
  EXPECT_NE(std::string::npos, take_err().find("recursively defined: self_ref"));

  /* a removal empties the cache: fixing the define makes it work */
  SymbLayer_remove_define(layer, var("bad"));
  SymbLayer_declare_define(layer, var("bad"), Nil, T());
  EXPECT_EQ(T(), expand(atom("bad")));
}

TEST_F(FlattenTest, VariableIndexBecomesChainOfTests)
{
  declare_bool_array("a", 0, 3);
  SymbLayer_declare_state_var(layer, var("i"), enum_type({num(0), num(1), num(2), num(3)}));
  node_ptr last;
  node_ptr result = flat(fresh(ARRAY, atom("a"), atom("i")));
  EXPECT_EQ(4, chain_length(result, &last));
  ASSERT_EQ(FAILURE, node_get_type(last));
  EXPECT_STREQ("array access out of bounds", ErrorMgr_failure_get_message(errmgr(), last));
  EXPECT_EQ(2, ErrorMgr_failure_get_kind(errmgr(), last));
  node_ptr first_test = node_get_left(node_get_left(result));
  EXPECT_EQ("i = 0", str(first_test));
  EXPECT_EQ(n(ARRAY, var("a"), num(0)), node_get_right(node_get_left(result)));

  /* a 2-bit word index on an array 0..7 tests only 0..3, with words */
  declare_bool_array("b", 0, 7);
  SymbLayer_declare_state_var(layer, var("w"), word_type(2));
  result = flat(fresh(ARRAY, atom("b"), atom("w")));
  EXPECT_EQ(4, chain_length(result, &last));
  EXPECT_EQ(uw(0, 2), node_get_right(node_get_left(node_get_left(result))));

  /* constant indices */
  EXPECT_EQ(n(ARRAY, var("a"), num(2)), flat(fresh(ARRAY, atom("a"), fresh(PLUS, num(1), num(1)))));
  EXPECT_TRUE(fails([&] { flat(fresh(ARRAY, atom("a"), num(4))); }));
  EXPECT_NE(std::string::npos,
            take_err().find("array index has value 4 which is outside of allowed range [0, 3]"));
  EXPECT_TRUE(fails([&] { flat(fresh(ARRAY, atom("i"), num(0))); }));
  EXPECT_NE(std::string::npos, take_err().find("left hand side of index sub-scripting is not an array"));
}

TEST_F(FlattenTest, NestedNextOnArrayBaseIsAnError)
{
  declare_bool_array("a", 0, 1);
  EXPECT_EQ("next(a[1])", str(flat(fresh(ARRAY, fresh(NEXT, atom("a")), num(1)))));
  EXPECT_TRUE(fails([&] { flat(fresh(ARRAY, fresh(NEXT, fresh(NEXT, atom("a"))), num(1))); }));
  EXPECT_NE(std::string::npos, take_err().find("Nested next operator.\n"));
}

TEST_F(FlattenTest, ArrayDefineElementsExpand)
{
  SymbLayer_declare_state_var(layer, var("x"), boolean_type());
  node_ptr body = fresh(ARRAY_DEF, fresh(CONS, atom("x"), fresh(CONS, fresh(NOT, atom("x")), Nil)));
  SymbLayer_declare_array_define(layer, var("ad"), Nil, body);
  SymbLayer_declare_define(layer, n(ARRAY, var("ad"), num(1)), Nil, fresh(NOT, atom("x")));
  EXPECT_TRUE(Compile_is_array_define_element(st, n(ARRAY, var("ad"), num(1))));
  EXPECT_FALSE(Compile_is_array_define_element(st, n(ARRAY, var("ad"), num(2))));
  EXPECT_EQ("ad[1]", str(flat(fresh(ARRAY, atom("ad"), num(1)))));
  EXPECT_EQ("!x", str(expand(fresh(ARRAY, atom("ad"), num(1)))));
  EXPECT_EQ("[x, !x]", str(SymbTable_get_array_define_flatten_body(st, var("ad"))));
}

TEST_F(FlattenTest, ArrayEqualityIsElementWise)
{
  declare_bool_array("a", 1, 3);
  declare_bool_array("b", 1, 3);
  node_ptr result = flat(fresh(EQUAL, atom("a"), atom("b")));
  EXPECT_EQ("(a[1] = b[1] & (a[2] = b[2] & a[3] = b[3]))", str(result));
  node_ptr assign = flat(fresh(EQDEF, fresh(NEXT, atom("a")), atom("b")));
  EXPECT_EQ(AND, node_get_type(assign));
  EXPECT_EQ("next(a[1]) := b[1]", str(node_get_left(assign)));
}

TEST_F(FlattenTest, AssignmentsNeedVariables)
{
  SymbLayer_declare_state_var(layer, var("x"), boolean_type());
  SymbLayer_declare_define(layer, var("d"), Nil, T());
  EXPECT_EQ("next(x) := TRUE", str(flat(fresh(EQDEF, fresh(NEXT, atom("x")), T()))));
  EXPECT_TRUE(fails([&] { flat(fresh(EQDEF, atom("d"), T())); }));
  EXPECT_NE(std::string::npos, take_err().find("A variable is expected in left-hand-side of assignment:"));
}

TEST_F(FlattenTest, WordConstants)
{
  struct Case {
    int kind;
    int value;
    int width;
    node_ptr expected; /* Nil: an error whose text follows */
    const char* error;
  };
  std::vector<Case> cases = {
      {UWCONST, 3, 2, uw(3, 2), ""},
      {UWCONST, 5, 2, Nil, "not representable with provided width"},
      {UWCONST, -2, 2, uw(2, 2), ""},
      {SWCONST, -2, 2, sw(-2, 2), ""},
      {SWCONST, 2, 2, Nil, "not representable with provided width"},
      {SWCONST, 1, 0, Nil, "width specifier is out of range [0, "},
  };
  for (const Case& c : cases) {
    node_ptr e = fresh(c.kind, num(c.value), num(c.width));
    if (c.expected != Nil) {
      EXPECT_EQ(c.expected, flat(e)) << c.value << "/" << c.width;
    }
    else {
      EXPECT_TRUE(fails([&] { flat(e); }));
      EXPECT_NE(std::string::npos, take_err().find(c.error)) << c.value << "/" << c.width;
    }
  }
  /* wider than 64 bits: the value taken exactly, negatives sign-extended */
  const std::string ones(16, 'F');
  const struct {
    int kind;
    int value;
    int width;
    std::string text;
  } wide[] = {
      {UWCONST, 5, 65, "0uh65_5"},
      {UWCONST, -1, 65, "0uh65_1" + ones},
      {SWCONST, 5, 200, "0uh200_5"},
      {SWCONST, -2, 128, "0uh128_" + ones + ones.substr(1) + "E"},
      {UWCONST, 7, 64, "0uh64_7"},
      {SWCONST, -1, 64, "0uh64_" + ones},
  };
  for (const auto& c : wide) {
    node_ptr e = flat(fresh(c.kind, num(c.value), num(c.width)));
    ASSERT_EQ(c.kind == UWCONST ? NUMBER_UNSIGNED_WORD : NUMBER_SIGNED_WORD, node_get_type(e));
    EXPECT_EQ(c.text, WordNumber_to_based_string(WORD_NUMBER(node_get_left(e)), 16, false))
        << c.value << "/" << c.width;
  }
  SymbLayer_declare_state_var(layer, var("x"), boolean_type());
  EXPECT_TRUE(fails([&] { flat(fresh(UWCONST, num(1), atom("x"))); }));
  EXPECT_NE(std::string::npos, take_err().find("width specifier of swconst/uwconst operator is not a constant"));
  EXPECT_EQ(uw(3, 4), flat(fresh(UWCONST, num(3), fresh(PLUS, num(2), num(2)))));
}

TEST_F(FlattenTest, CountAndCasts)
{
  for (const char* b : {"b1", "b2", "b3"}) SymbLayer_declare_state_var(layer, var(b), boolean_type());
  SymbLayer_declare_state_var(layer, var("w1"), word_type(1));
  SymbLayer_declare_state_var(layer, var("w3"), word_type(3));
  node_ptr list = fresh(CONS, atom("b1"), fresh(CONS, atom("b2"), fresh(CONS, atom("b3"), Nil)));
  node_ptr sum = flat(fresh(COUNT, list));
  ASSERT_EQ(PLUS, node_get_type(sum));
  EXPECT_EQ(PLUS, node_get_type(node_get_left(sum)));
  node_ptr last = node_get_right(sum);
  EXPECT_EQ(IFTHENELSE, node_get_type(last));
  EXPECT_EQ(var("b3"), node_get_left(node_get_left(last)));

  EXPECT_TRUE(fails([&] { flat(fresh(COUNT, fresh(CONS, atom("w3"), Nil))); }));
  EXPECT_NE(std::string::npos, take_err().find("Expected boolean expressions in count operator: "));

  EXPECT_EQ(var("b1"), flat(fresh(CAST_BOOL, atom("b1"))));
  node_ptr cast = flat(fresh(CAST_BOOL, atom("w1")));
  EXPECT_EQ(CASE, node_get_type(cast));
  EXPECT_EQ(uw(0, 1), node_get_right(node_get_left(node_get_left(cast))));
  EXPECT_TRUE(fails([&] { flat(fresh(CAST_BOOL, atom("w3"))); }));
  EXPECT_NE(std::string::npos, take_err().find("Invalid boolean cast"));
  EXPECT_EQ(CAST_TOINT, node_get_type(flat(fresh(CAST_TOINT, atom("w3")))));
  EXPECT_EQ(num(3), flat(fresh(WSIZEOF, atom("w3"))));
}

TEST_F(FlattenTest, ConstantReductionAndFollowingDefinitions)
{
  SymbLayer_declare_state_var(layer, var("x"), boolean_type());
  SymbLayer_declare_define(layer, var("three"), Nil, fresh(PLUS, num(1), num(2)));
  SymbLayer_declare_define(layer, var("alias"), Nil, atom("x"));
  SymbLayer_declare_define(layer, var("alias2"), Nil, atom("alias"));
  EXPECT_EQ(num(5), Compile_flatten_to_constant_number(st, fresh(PLUS, atom("three"), num(2)), Nil));
  EXPECT_EQ(Nil, Compile_flatten_to_constant_number(st, fresh(PLUS, atom("x"), num(2)), Nil));
  EXPECT_EQ(uw(4, 3), Compile_flatten_to_constant_number(st, fresh(PLUS, uw(1, 3), uw(3, 3)), Nil));

  EXPECT_EQ(var("x"), Compile_follow_definitions(st, atom("alias2"), Nil));
  EXPECT_EQ(ExprMgr_next(em, var("x"), st), Compile_follow_definitions(st, fresh(NEXT, atom("alias2")), Nil));
}

TEST_F(FlattenTest, SelfAloneAndUnknownKindsEndTheRun)
{
  EXPECT_EXIT_1(flat(n(SELF)), "invalid usage of identifier \"self\"");
  EXPECT_EXIT_1(flat(fresh(VAR, Nil, Nil)), "flattener_core_flatten: unhandled node");
}

}  // namespace
