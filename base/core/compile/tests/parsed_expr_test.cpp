// Expressions and types read by the model reader, flattened and converted
// against a hand-built symbol table.
#include "base/core/parser/parser.h"

#include "compile_test_env.h"

namespace {

class ParsedExprTest : public CompileTest {
 protected:
  SymbLayer_ptr layer = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    SymbLayer_declare_state_var(layer, var("x"), boolean_type());
    SymbLayer_declare_state_var(layer, var("i"), enum_type({num(0), num(1), num(2)}));
    SymbLayer_declare_variable_array(layer, var("a"), SymbType_create_array(boolean_type(), 0, 2));
    for (int k = 0; k <= 2; ++k) SymbLayer_declare_state_var(layer, n(ARRAY, var("a"), num(k)), boolean_type());
    node_ptr body = Nil;
    ASSERT_EQ(0, Parser_read_simple_expr_from_string(env, "x & a[1]", &body));
    SymbLayer_declare_define(layer, var("d"), Nil, unwrap(body));
  }

  static node_ptr unwrap(node_ptr e)
  {
    while (e != Nil && (node_get_type(e) == SIMPWFF || node_get_type(e) == NEXTWFF || node_get_type(e) == ITYPE)) e = node_get_left(e);
    return e;
  }
  node_ptr parse(const char* text)
  {
    node_ptr e = Nil;
    EXPECT_EQ(0, Parser_read_next_expr_from_string(env, text, &e)) << text;
    return unwrap(e);
  }
};

TEST_F(ParsedExprTest, FlattensParsedExpressions)
{
  node_ptr e = parse("next(x) -> d | a[2]");
  EXPECT_EQ("(next(x) -> (d | a[2]))", str(Compile_flatten_expression(st, e, Nil)));
  EXPECT_EQ("(next(x) -> ((x & a[1]) | a[2]))",
            str(Compile_flatten_expression_expanding_defines(st, e, Nil)));

  node_ptr chain = Compile_flatten_expression(st, parse("a[i]"), Nil);
  EXPECT_EQ(CASE, node_get_type(chain));
  EXPECT_EQ(num(3), Compile_flatten_to_constant_number(st, parse("1 + 2 * 1"), Nil));
  EXPECT_EQ(SYMBOL_STATE_DEFINE, SymbTable_get_symbol_category(st, var("d")));
}

TEST_F(ParsedExprTest, ConvertsParsedTypes)
{
  node_ptr t = Nil;
  ASSERT_EQ(0, Parser_read_type_from_string(env, "array -1..2 of unsigned word[3]", &t));
  SymbType_ptr type = NULL;
  ASSERT_FALSE(fails([&] { type = SymbType_from_node(env, unwrap(t)); })) << take_err();
  ASSERT_TRUE(SymbType_is_array(type));
  EXPECT_EQ(-1, SymbType_get_array_lower_bound(type));
  EXPECT_EQ(SymbTablePkg_unsigned_word_type(env, 3), SymbType_get_array_subtype(type));
}

}  // namespace
