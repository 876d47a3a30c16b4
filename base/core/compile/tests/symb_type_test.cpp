// Symbol types: creation, queries, printing, sizes, equality, signatures,
// conversion to nodes, and the canonical types with their combinations.
#include "base/core/compile/symb_table/SymbType.h"

#include "compile_test_env.h"

namespace {

class SymbTypeTest : public CompileTest {
 protected:
  std::string text(SymbType_ptr t)
  {
    char* s = SymbType_sprint(t, MasterPrinter_get(env));
    std::string result = s;
    FREE(s);
    return result;
  }
  node_ptr list(std::initializer_list<node_ptr> values)
  {
    node_ptr l = Nil;
    for (auto it = values.end(); it != values.begin();) l = n(CONS, *--it, l);
    return l;
  }
  void set_time_domain(int domain) { KavloEnv_set_value(env, ENV_TIME_DOMAIN_TYPE, PTR_FROM_INT(void*, domain)); }
};

TEST_F(SymbTypeTest, EnumKindsSizesAndText)
{
  SymbType_ptr ints = enum_type({num(0), num(1), num(2)});
  EXPECT_TRUE(SymbType_is_pure_int_enum(ints));
  EXPECT_EQ(2, SymbType_calculate_type_size(ints));
  EXPECT_EQ("{0, 1, 2}", text(ints));

  SymbType_ptr mixed = enum_type({atom("a"), num(3)});
  EXPECT_TRUE(SymbType_is_int_symbolic_enum(mixed));
  SymbType_ptr one = enum_type({atom("a")});
  EXPECT_TRUE(SymbType_is_pure_symbolic_enum(one));
  EXPECT_TRUE(SymbType_is_single_value_enum(one));
  EXPECT_EQ(1, SymbType_calculate_type_size(one));
  SymbType_ptr five = enum_type({num(1), num(2), num(3), num(4), num(5)});
  EXPECT_EQ(3, SymbType_calculate_type_size(five));
  SymbType_ptr empty = SymbType_create(env, SYMB_TAG_ENUM, Nil);
  EXPECT_TRUE(SymbType_is_pure_symbolic_enum(empty));

  for (SymbType_ptr t : {ints, mixed, one, five, empty}) SymbType_destroy(t);
}

TEST_F(SymbTypeTest, EnumOfTruthValueEndsTheRun)
{
  EXPECT_EXIT(enum_type({F()}), testing::ExitedWithCode(4), "reached invalid code");
}

TEST_F(SymbTypeTest, PrintedTexts)
{
  SymbType_ptr array = SymbType_create_array(word_type(4), 0, 7);
  EXPECT_EQ("array 0..7 of unsigned word[4]", text(array));
  SymbType_ptr args[] = {boolean_type(), word_type(3, true)};
  SymbFunctionSignature_ptr sig =
      SymbFunctionSignature_create(2, args, SymbTablePkg_integer_type(env));
  SymbType_ptr fun = SymbType_create_function(env, sig);
  EXPECT_EQ("boolean * signed word[3] -> integer", text(fun));
  SymbFunctionSignature_ptr none = SymbFunctionSignature_create(0, NULL, args[0]);
  SymbType_ptr constant_fun = SymbType_create_function(env, none);
  EXPECT_EQ(" -> boolean", text(constant_fun));

  EXPECT_EQ("array word[3] of boolean",
            text(SymbTablePkg_wordarray_type(env, 3, SymbTablePkg_boolean_type(env))));
  EXPECT_EQ("array integer of real",
            text(SymbTablePkg_intarray_type(env, SymbTablePkg_real_type(env))));
  EXPECT_EQ("integer-and-symbolic-enum", text(SymbTablePkg_int_symbolic_enum_type(env)));
  EXPECT_EQ("symbolic-enum", text(SymbTablePkg_pure_symbolic_enum_type(env)));
  EXPECT_EQ("integer-enum", text(SymbTablePkg_pure_int_enum_type(env)));
  EXPECT_EQ("error-type", text(SymbTablePkg_error_type(env)));
  EXPECT_EQ("integer-symbolic-set", text(SymbTablePkg_integer_symbolic_set_type(env)));

  for (SymbType_ptr t : {array, fun, constant_fun, args[0], args[1]}) SymbType_destroy(t);
}

TEST_F(SymbTypeTest, EqualityIgnoresEnumOrderAndRepetition)
{
  SymbType_ptr a = enum_type({atom("a"), atom("b"), num(1)});
  SymbType_ptr b = enum_type({num(1), atom("b"), atom("a"), atom("b")});
  SymbType_ptr c = enum_type({atom("a"), atom("b")});
  EXPECT_TRUE(SymbType_equals(a, b));
  EXPECT_FALSE(SymbType_equals(a, c));

  SymbType_ptr arr1 = SymbType_create_array(word_type(4), 1, 3);
  SymbType_ptr arr2 = SymbType_create_array(word_type(4), 1, 3);
  SymbType_ptr arr3 = SymbType_create_array(word_type(5), 1, 3);
  EXPECT_TRUE(SymbType_equals(arr1, arr2));
  EXPECT_FALSE(SymbType_equals(arr1, arr3));
  EXPECT_FALSE(SymbType_equals(arr1, a));
  for (SymbType_ptr t : {a, b, c, arr1, arr2, arr3}) SymbType_destroy(t);
}

TEST_F(SymbTypeTest, CopiesArePrivateAndEqual)
{
  SymbType_ptr args[] = {word_type(8), boolean_type()};
  SymbType_ptr fun = SymbType_create_function(
      env, SymbFunctionSignature_create(2, args, SymbTablePkg_boolean_type(env)));
  SymbType_ptr copy = SymbType_copy(fun);
  EXPECT_TRUE(SymbType_equals(fun, copy));
  EXPECT_TRUE(SymbFunctionSignature_is_uninterpreted(SymbType_get_function_signature(copy)));

  SymbType_ptr shared_copy = SymbType_copy(SymbTablePkg_unsigned_word_type(env, 8));
  EXPECT_FALSE(SymbType_is_memory_shared(shared_copy));
  EXPECT_EQ(8, SymbType_get_word_width(shared_copy));

  /* destroying a canonical type leaves it intact */
  SymbType_destroy(SymbTablePkg_boolean_type(env));
  EXPECT_TRUE(SymbType_is_boolean(SymbTablePkg_boolean_type(env)));
  for (SymbType_ptr t : {fun, copy, shared_copy, args[0], args[1]}) SymbType_destroy(t);
}

TEST_F(SymbTypeTest, DominantArgumentType)
{
  struct Case {
    std::vector<SymbType_ptr> args;
    int expected; /* index, or -1 */
  };
  SymbType_ptr w8 = word_type(8);
  SymbType_ptr b = boolean_type();
  SymbType_ptr i = SymbTablePkg_integer_type(env);
  std::vector<Case> cases = {{{w8, b}, 1}, {{i, w8}, 1}, {{b, i}, 1}, {{i, b}, 0}, {{}, -1}};
  for (const Case& c : cases) {
    std::vector<SymbType_ptr> args = c.args;
    SymbFunctionSignature_ptr sig = SymbFunctionSignature_create((int)args.size(), args.data(), b);
    SymbType_ptr dominant = SymbFunctionSignature_get_dominant_arg_type(sig);
    if (c.expected < 0) EXPECT_EQ(nullptr, dominant);
    else EXPECT_TRUE(SymbType_equals(dominant, args[c.expected]));
    SymbFunctionSignature_destroy(sig);
  }
  SymbType_destroy(w8);
  SymbType_destroy(b);
}

TEST_F(SymbTypeTest, FunctionTypeNodeListsArgumentsInDeclarationOrder)
{
  SymbType_ptr args[] = {boolean_type(), word_type(4), SymbTablePkg_integer_type(env)};
  SymbType_ptr fun = SymbType_create_function(
      env, SymbFunctionSignature_create(3, args, SymbTablePkg_real_type(env)));
  NodeList_ptr sig_args = SymbFunctionSignature_get_args(SymbType_get_function_signature(fun));
  EXPECT_TRUE(SymbType_is_boolean(SYMB_TYPE(NodeList_get_elem_at(sig_args, NodeList_get_first_iter(sig_args)))));

  node_ptr node = SymbType_to_node(fun, nm);
  ASSERT_EQ(NFUNCTION_TYPE, node_get_type(node));
  node_ptr l = node_get_left(node);
  ASSERT_EQ(3, node_list_length(l));
  EXPECT_EQ(n(BOOLEAN), node_get_left(l));
  EXPECT_EQ(n(UNSIGNED_WORD, num(4)), node_get_left(node_get_right(l)));
  EXPECT_EQ(n(INTEGER), node_get_left(node_get_right(node_get_right(l))));
  EXPECT_EQ(n(REAL), node_get_right(node));
  NodeMgr_free_list(nm, l);

  SymbType_ptr array = SymbType_create_array(SymbType_copy(args[0]), -1, 2);
  EXPECT_EQ(n(ARRAY_TYPE, n(TWODOTS, num(-1), num(2)), n(BOOLEAN)), SymbType_to_node(array, nm));
  for (SymbType_ptr t : {fun, array, args[0], args[1]}) SymbType_destroy(t);
}

TEST_F(SymbTypeTest, AllWordValuesAscending)
{
  SymbType_ptr w2 = word_type(2);
  node_ptr values = SymbType_get_all_word_values(w2);
  ASSERT_EQ(4, node_list_length(values));
  int expected = 0;
  for (node_ptr l = values; l != Nil; l = node_get_right(l)) EXPECT_EQ(uw(expected++, 2), node_get_left(l));
  NodeMgr_free_list(nm, values);
  SymbType_destroy(w2);
}

TEST_F(SymbTypeTest, CanonicalInstancesAreUnique)
{
  EXPECT_EQ(SymbTablePkg_unsigned_word_type(env, 8), SymbTablePkg_unsigned_word_type(env, 8));
  EXPECT_NE(SymbTablePkg_unsigned_word_type(env, 8), SymbTablePkg_signed_word_type(env, 8));
  EXPECT_EQ(8, SymbType_get_word_width(SymbTablePkg_signed_word_type(env, 8)));

  SymbType_ptr private_ints = enum_type({num(1), num(2)});
  EXPECT_EQ(SymbTablePkg_integer_type(env), SymbType_make_memory_shared(private_ints));
  SymbType_ptr private_array = SymbType_create_array(word_type(3), 0, 4);
  SymbType_ptr canonical = SymbType_make_memory_shared(private_array);
  EXPECT_EQ(canonical, SymbTablePkg_array_type(SymbTablePkg_unsigned_word_type(env, 3), 0, 4));
  EXPECT_TRUE(SymbType_is_memory_shared(canonical));
  SymbType_destroy(private_ints);
  SymbType_destroy(private_array);
}

TEST_F(SymbTypeTest, TypesFromNodes)
{
  EXPECT_EQ(SymbTablePkg_integer_type(env), SymbType_from_node(env, n(SCALAR, list({num(1), num(2)}))));
  node_ptr half = n(NUMBER_FRAC, atom("1/2"));
  EXPECT_EQ(SymbTablePkg_real_type(env), SymbType_from_node(env, n(SCALAR, list({num(1), half}))));
  EXPECT_EQ(SymbTablePkg_pure_symbolic_enum_type(env),
            SymbType_from_node(env, n(SCALAR, list({atom("a"), num(1)}))));
  EXPECT_EQ(SymbTablePkg_integer_type(env), SymbType_from_node(env, n(TWODOTS, num(1), num(3))));

  SymbType_ptr arr = SymbType_from_node(
      env, n(ARRAY_TYPE, n(TWODOTS, n(UMINUS, num(3)), num(2)), n(BOOLEAN)));
  EXPECT_EQ(-3, SymbType_get_array_lower_bound(arr));
  EXPECT_EQ(2, SymbType_get_array_upper_bound(arr));

  node_ptr wa40 = n(WORDARRAY_TYPE, num(40), n(BOOLEAN));
  EXPECT_TRUE(SymbType_is_wordarray(SymbType_from_node(env, wa40)));
  set_expand_wordarrays(opts());
  EXPECT_TRUE(fails([&] { SymbType_from_node(env, wa40); }));
  EXPECT_NE(std::string::npos,
            take_err().find("Size of wordarray too large: 40 bits\nMaximum allowed value for expansion is 31 bits (0-2^31)"));
  SymbType_ptr expanded = SymbType_from_node(env, n(WORDARRAY_TYPE, num(3), n(BOOLEAN)));
  EXPECT_TRUE(SymbType_is_array(expanded));
  EXPECT_EQ(7, SymbType_get_array_upper_bound(expanded));

  EXPECT_TRUE(fails([&] { SymbType_from_node(env, n(UNSIGNED_WORD, atom("w"))); }));
  EXPECT_NE(std::string::npos, take_err().find("the width of a word variable "));
  EXPECT_TRUE(fails([&] { SymbType_from_node(env, n(INTARRAY_TYPE, n(SCALAR, list({atom("a")})))); }));
  EXPECT_NE(std::string::npos, take_err().find("Enum/Range as element type for unbounded arrays not supported '"));
}

TEST_F(SymbTypeTest, GreaterAndMergedTypes)
{
  SymbType_ptr i = SymbTablePkg_integer_type(env);
  SymbType_ptr r = SymbTablePkg_real_type(env);
  SymbType_ptr sym = SymbTablePkg_pure_symbolic_enum_type(env);
  SymbType_ptr intsym = SymbTablePkg_int_symbolic_enum_type(env);
  EXPECT_EQ(nullptr, SymbType_get_greater(i, r));
  EXPECT_EQ(r, SymbType_get_greater(r, i));
  EXPECT_EQ(r, SymbType_get_common_supertype(i, r));
  EXPECT_EQ(intsym, SymbType_get_greater(intsym, sym));
  EXPECT_EQ(intsym, SymbType_get_merged_type(i, sym));
  EXPECT_EQ(r, SymbType_get_merged_type(i, r));
  EXPECT_EQ(SymbTablePkg_integer_symbolic_set_type(env),
            SymbType_get_merged_type(SymbTablePkg_boolean_set_type(env), i));
  EXPECT_EQ(nullptr, SymbType_get_merged_type(SymbTablePkg_boolean_set_type(env),
                                              SymbTablePkg_real_set_type(env)));
  SymbType_ptr a1 = SymbTablePkg_array_type(i, 0, 3);
  SymbType_ptr a2 = SymbTablePkg_array_type(r, 0, 3);
  EXPECT_EQ(a2, SymbType_get_merged_type(a1, a2));
  EXPECT_EQ(nullptr, SymbType_get_merged_type(a1, SymbTablePkg_array_type(r, 0, 4)));

  set_time_domain(ENV_TIME_DOMAIN_DISCRETE);
  EXPECT_EQ(i, SymbType_get_greater(SymbTablePkg_clock_type(env), i));
  set_time_domain(ENV_TIME_DOMAIN_CONTINUOUS);
  EXPECT_EQ(r, SymbType_get_merged_type(SymbTablePkg_clock_type(env), i));
  set_time_domain(ENV_TIME_DOMAIN_UNTIMED);
  EXPECT_EXIT(SymbTablePkg_clock_inner_type(env), testing::ExitedWithCode(4), "reached invalid code");

  EXPECT_EQ(SymbTablePkg_symbolic_set_type(env), SymbType_make_set_type(sym));
  EXPECT_EQ(intsym, SymbType_make_from_set_type(SymbTablePkg_integer_symbolic_set_type(env)));
  EXPECT_EQ(nullptr, SymbType_make_set_type(SymbTablePkg_unsigned_word_type(env, 2)));
  EXPECT_EQ(i, SymbType_make_from_set_type(i));
}

}  // namespace
