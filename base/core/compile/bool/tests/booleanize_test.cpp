/* Booleanisation of expressions over boolean, scalar and word variables:
   every booleanised form is purely boolean and has the BDD of the
   original expression. */
#include "base/core/compile/bool/tests/booleanize_env.h"
#include "base/core/enc/operators.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/range.h"

namespace {

const char* const kModel =
    "MODULE sub(p)\n"
    "VAR x : boolean; g : {on, off};\n"
    "MODULE main\n"
    "VAR\n"
    "  b : boolean; c : boolean;\n"
    "  e : {lo, mid, hi};\n"
    "  i : 0..5; k : 0..4; j : -1..5; r : {3, 4};\n"
    "  u : unsigned word[4]; v : unsigned word[4];\n"
    "  s : signed word[4]; t : signed word[4];\n"
    "  a2 : unsigned word[2]; a3 : unsigned word[3];\n"
    "  s8 : signed word[8];\n"
    "  m : sub(b); arr : array 0..2 of boolean; x : 0..2;\n"
    "DEFINE\n"
    "  d := u + v;\n"
    "  big := e = hi;\n";

/* Boolean and scalar expressions. */
const char* const kScalarCases[] = {
    "b & !c", "b | c", "b -> c", "b <-> c", "b xor c", "b xnor c", "b != c", "b = c",
    "e = mid", "e != hi", "i < 3", "i >= 2 & e != lo", "i + 1 = 4", "i mod 2 = 1",
    "i * 2 = 6", "i - 1 = 2", "i / 2 = 1", "e in {lo, hi}", "(b ? e : lo) = mid",
    "mid = case b : e; c : lo; TRUE : hi; esac", "(case b : i; TRUE : 3; esac) != i + 1",
    "i = 1 | e = lo", "big & b", "next(b) = c", "next(e) = e", "next(i) = i + 1",
    "count(b, c, e = lo) = 2", "bool(i) -> b", "toint(b) + i = 3", "(b ? c : !c) xor b",
    "arr[x] | arr[1]", "m.x -> m.g = on",
};

/* Expressions over words. */
const char* const kWordCases[] = {
    "u = v", "u != v", "u < v", "u > v", "u <= v", "u >= v",
    "s < t", "s > t", "s <= t", "s >= t",
    "u + v = 0ud4_3", "u - v = 0ud4_1", "u * v = 0ud4_6",
    /* guarded: a zero divisor has no BDD */
    "(v = 0ud4_0 ? FALSE : u / v = 0ud4_2)", "(v = 0ud4_0 ? FALSE : u mod v = 0ud4_1)",
    "(t = 0sd4_0 ? FALSE : s / t = -0sd4_1)", "(t = 0sd4_0 ? FALSE : s mod t = 0sd4_1)",
    "(u & v) = 0ud4_1", "(u | v) = 0ud4_7", "(u xor v) = 0ud4_5", "(u xnor v) = 0ud4_5",
    "(u -> v) = 0ud4_14", "(u <-> v) = u",
    "!u = v", "-u = v", "-s = t", "(u :: v) = 0ud8_17", "u[3:2] = a2", "u[0:0] = 0ud1_1",
    "word1(b) = u[0:0]", "unsigned(s) = u", "signed(u) = s",
    "extend(u, 2) = 0ud6_9", "extend(s, 2) = -0sd6_1",
    "resize(s8, 4) = t", "resize(s, 8) = s8", "resize(u, 2) = a2", "resize(u, 6) = 0ud6_5",
    "resize(s8, 1) = resize(t, 1)",
    "(u << 2) = v", "(u >> 1) = v", "(s >> 1) = t",
    "(u << a2) = v", "(u >> a2) = v", "(s >> a2) = t",
    "(u << k) = v", "(u >> k) = v", "(s >> k) = t",
    "(b ? u : v) = 0ud4_2", "(case b : u; c : v + 0ud4_1; TRUE : 0ud4_0; esac) = 0ud4_3",
    "d = 0ud4_4", "next(u) = u + 0ud4_1", "signed(next(u)) = t", "toint(u) = 3",
    "uwconst(3, 4) = u", "swconst(-1, 4) = s", "(0ud4_3 + u) < v", "b = (u = v)",
};

class BooleanizeModelTest : public BooleanizeTest {
 protected:
  void SetUp() override
  {
    BooleanizeTest::SetUp();
    encode(kModel);
  }

  void expect_equivalent(const char* text)
  {
    node_ptr e = expr(text);
    node_ptr be = Nil;
    ASSERT_FALSE(fails([&] { be = Compile_expr_to_bexpr(enc, e); })) << text << ": " << take_err();
    ASSERT_NE(be, Nil) << text;
    EXPECT_TRUE(is_boolean_form(be)) << text;
    EXPECT_TRUE(same_bdd(e, be)) << text;
  }
};

TEST_F(BooleanizeModelTest, ScalarExpressionsKeepTheirBdd)
{
  for (const char* text : kScalarCases) expect_equivalent(text);
  EXPECT_EQ(take_err(), "");
}

TEST_F(BooleanizeModelTest, WordExpressionsKeepTheirBdd)
{
  for (const char* text : kWordCases) expect_equivalent(text);
  EXPECT_EQ(take_err(), "");
}

TEST_F(BooleanizeModelTest, RotationsKeepTheirBdd)
{
  /* the language has no rotation syntax: built as nodes */
  for (int kind : {LROTATE, RROTATE}) {
    for (node_ptr amount : {num(1), num(3), atom("a2"), atom("r")}) {
      node_ptr e = n(EQUAL, n(kind, atom("u"), amount), atom("v"));
      node_ptr be = Compile_expr_to_bexpr(enc, e);
      EXPECT_TRUE(is_boolean_form(be)) << str(e);
      EXPECT_TRUE(same_bdd(e, be)) << str(e);
    }
  }
}

TEST_F(BooleanizeModelTest, PrimedVariablesAndBooleanOrder)
{
  EXPECT_EQ(bexpr("next(b)"), n(NEXT, var("b")));
  node_ptr primed = node_word_map_unary(BoolEnc_get_var_encoding(bool_enc, var("u")), NEXT, env);
  EXPECT_EQ(bexpr("next(u)"), primed);
  /* the casts pass the next flag on */
  node_ptr primed_s = node_word_map_unary(BoolEnc_get_var_encoding(bool_enc, var("s")), NEXT, env);
  EXPECT_EQ(bexpr("next(signed(s))"), primed_s);
  /* FALSE is below TRUE (the BDD encoding has no order on booleans) */
  node_ptr b = var("b");
  node_ptr c = var("c");
  EXPECT_EQ(bexpr("b < c"), ExprMgr_and(em, ExprMgr_not(em, b), c));
  EXPECT_EQ(bexpr("b > c"), ExprMgr_and(em, b, ExprMgr_not(em, c)));
  EXPECT_EQ(bexpr("b <= c"), ExprMgr_or(em, ExprMgr_not(em, b), c));
  EXPECT_EQ(bexpr("b >= c"), ExprMgr_or(em, b, ExprMgr_not(em, c)));
}

TEST_F(BooleanizeModelTest, MemoSharedUntilASymbolIsRemoved)
{
  node_ptr first = bexpr("e = mid & u < v");
  EXPECT_EQ(bexpr("e = mid & u < v"), first);
  hash_ptr memo = compile_beval_get_handled_hash(st, "cbeh");
  EXPECT_GT(memo->num_entries, 0);

  SymbLayer_ptr scratch = SymbTable_create_layer(st, "scratch", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(scratch, var("tmp"), SymbTablePkg_boolean_type(env));
  EXPECT_GT(memo->num_entries, 0); /* kept when symbols are added */
  SymbTable_remove_layer(st, scratch);
  EXPECT_EQ(memo->num_entries, 0);
  EXPECT_EQ(bexpr("e = mid & u < v"), first);
}

TEST_F(BooleanizeModelTest, NonDeterministicAssignmentNeedsALayer)
{
  node_ptr assign = n(EQDEF, n(NEXT, atom("b")), n(UNION, num(0), num(1)));
  const std::string text = reported([&] { Compile_expr2bexpr(enc, NULL, assign); });
  EXPECT_NE(text.find("Attempting to booleanize the formula: '"), std::string::npos) << text;
  EXPECT_NE(text.find("Unexpected non-deterministic formula: determinization layer not specified"),
            std::string::npos)
      << text;

  SymbLayer_ptr det = SymbTable_create_layer(st, "det", LAYER_INSERT_DEFAULT);
  node_ptr be = Compile_expr2bexpr(enc, det, assign);
  EXPECT_GT(SymbLayer_get_symbols_num(det), 0);
  /* an equivalence with a fresh choice, 0 and 1 read as FALSE and TRUE */
  ASSERT_EQ(node_get_type(be), IFF) << str(be);
  EXPECT_EQ(node_get_left(be), n(NEXT, var("b")));
  node_ptr choice = node_get_right(be);
  if (node_get_type(choice) == NOT) choice = node_get_left(choice);
  EXPECT_TRUE(SymbLayer_is_symbol_in_layer(det, choice)) << str(be);
}

TEST_F(BooleanizeModelTest, ScalarEqualityIsPushedIntoAConditional)
{
  node_ptr be = bexpr("e = (b ? lo : hi)");
  /* one equality per branch, chosen by b */
  ASSERT_EQ(node_get_type(be), CASE) << str(be);
  EXPECT_EQ(node_get_left(node_get_left(be)), var("b"));
  EXPECT_EQ(node_get_left(node_get_left(be)), var("b"));
  EXPECT_TRUE(same_bdd(expr("e = (b ? lo : hi)"), be));
}

TEST_F(BooleanizeModelTest, ConjunctionsAndEntryPoints)
{
  node_ptr list = n(CONS, expr("b"), n(CONS, expr("e = mid"), n(CONS, expr("u < v"), Nil)));
  node_ptr conj = Compile_conjunction_to_bexpr(enc, list);
  EXPECT_TRUE(same_bdd(expr("b & e = mid & u < v"), conj)) << str(conj);
  /* a false end stops the walk */
  EXPECT_EQ(Compile_conjunction_to_bexpr(enc, n(AND, expr("e = mid"), F())), F());
  /* under NEXT */
  EXPECT_EQ(Compile_conjunction_to_bexpr(enc, n(NEXT, n(AND, expr("b"), expr("c")))),
            ExprMgr_and(em, n(NEXT, var("b")), n(NEXT, var("c"))));
  EXPECT_EQ(Compile_expr_to_bexpr(enc, Nil), Nil);
  EXPECT_EQ(Compile_conjunction_to_bexpr(enc, Nil), Nil);
  /* the determinisation layer changes nothing for deterministic forms */
  SymbLayer_ptr det = SymbTable_create_layer(st, "det", LAYER_INSERT_DEFAULT);
  EXPECT_EQ(Compile_expr2bexpr(enc, det, expr("e = mid")), bexpr("e = mid"));
  /* a specification booleanises its body, in its context */
  node_ptr spec = n(INVARSPEC, n(CONTEXT, Nil, expr("e != lo")));
  EXPECT_EQ(Compile_expr_to_bexpr(enc, spec), bexpr("e != lo"));
  /* temporal operators keep their shape */
  EXPECT_EQ(Compile_expr_to_bexpr(enc, n(AG, expr("e = lo"))), n(AG, bexpr("e = lo")));
  EXPECT_EQ(Compile_expr_to_bexpr(enc, n(EU, expr("b"), expr("e = lo"))),
            n(EU, var("b"), bexpr("e = lo")));
}

TEST_F(BooleanizeModelTest, PredicateNormalisationFirstWhenAsked)
{
  set_boolean_conversion_uses_predicate_normalization(opts());
  const char* text = "(b ? i : 3) + 1 = 4";
  node_ptr be = Compile_expr2bexpr(enc, NULL, expr(text));
  unset_boolean_conversion_uses_predicate_normalization(opts());
  EXPECT_TRUE(is_boolean_form(be)) << str(be);
  EXPECT_TRUE(same_bdd(expr(text), be)) << str(be);
}

TEST_F(BooleanizeModelTest, ContextsAndParameters)
{
  node_ptr m = var("m");
  /* names read inside the instance; its parameter is the actual b */
  EXPECT_EQ(Compile_expr_to_bexpr(enc, n(CONTEXT, m, n(AND, atom("x"), atom("p")))),
            ExprMgr_and(em, n(DOT, m, atom("x")), var("b")));
  node_ptr scoped = Compile_expr_to_bexpr(enc, n(CONTEXT, m, n(EQUAL, atom("g"), atom("off"))));
  EXPECT_TRUE(same_bdd(expr("m.g = off"), scoped)) << str(scoped);
}

TEST_F(BooleanizeModelTest, OutOfRangeValuesOfAssignmentsAreOnlyWarnedAbout)
{
  /* i + 1 reaches 6, outside 0..5 */
  node_ptr assign = n(EQDEF, n(NEXT, atom("i")), n(PLUS, atom("i"), num(1)));
  node_ptr be = Nil;
  take_err();
  EXPECT_FALSE(fails([&] { be = Compile_expr_to_bexpr(enc, assign); }));
  EXPECT_NE(take_err().find("Warning: cannot assign value 6 to variable i"), std::string::npos);
  EXPECT_TRUE(is_boolean_form(be)) << str(be);
  /* afterwards out-of-range values are errors again */
  EXPECT_TRUE(KavloEnv_get_flag(env, ENV_RANGE_CHECK_IS_FATAL));
}

TEST_F(BooleanizeModelTest, ErrorsAndTheirMessages)
{
  struct Case {
    node_ptr e;
    const char* message;
  } cases[] = {
      {atom("e"), "Unexpected non boolean variable"},
      {atom("lo"), "Unexpected data structure"},
      {num(3), "Number can not be casted to boolean"},
      {n(NUMBER_REAL, Nil), "Real constant cannot be casted to boolean"},
      {n(TWODOTS, num(0), num(1)), "Unexpected TWODOTS node"},
      {n(EQDEF, n(NOT, atom("b")), atom("c")), "Unexpected data structure, variable was expected"},
      {n(AND, atom("e"), atom("e")), "Only booleans can have above operators,but here are scalars"},
      {n(CAST_TOINT, atom("i")), "Number can not be casted to boolean"},
      {n(MODULE, Nil), "expr2bexpr_recur: type = "},
  };
  for (const Case& c : cases) {
    const std::string text = reported([&] { Compile_expr_to_bexpr(enc, c.e); });
    EXPECT_NE(text.find(c.message), std::string::npos) << str(c.e) << ": " << text;
  }
  EXPECT_EXIT(compile_beval_get_handled_hash(st, "other"), testing::ExitedWithCode(4),
              "reached invalid code");
  /* nothing was stored for the failed conversions */
  node_ptr key = n(CONTEXT, atom("e"), NODE_FROM_INT(0));
  EXPECT_EQ(find_assoc(compile_beval_get_handled_hash(st, "cbeh"), key), Nil);
}

TEST_F(BooleanizeModelTest, TimePoints)
{
  node_ptr at = ExprMgr_attime(em, expr("b & next(c)"), 2, st);
  EXPECT_EQ(Compile_expr_to_bexpr(enc, at),
            ExprMgr_and(em, ExprMgr_attime(em, var("b"), 2, st), ExprMgr_attime(em, var("c"), 3, st)));
  /* a scalar read at two times: its bits compared */
  node_ptr eq = n(EQUAL, ExprMgr_attime(em, var("e"), 1, st), ExprMgr_attime(em, var("e"), 4, st));
  node_ptr be = Compile_expr_to_bexpr(enc, eq);
  node_ptr expected = T();
  NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, var("e"));
  for (NodeListIter it = NodeList_get_first_iter(bits); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr bit = NodeList_get_elem_at(bits, it);
    expected = ExprMgr_and(em, expected,
                           ExprMgr_iff(em, ExprMgr_attime(em, bit, 1, st), ExprMgr_attime(em, bit, 4, st)));
  }
  NodeList_destroy(bits);
  EXPECT_EQ(be, expected);
  const std::string text = reported([&] {
    Compile_expr_to_bexpr(enc, n(ATTIME, n(AND, atom("b"), n(ATTIME, atom("c"), num(1))), num(2)));
  });
  EXPECT_NE(text.find("Nested attime expressions are not supported."), std::string::npos) << text;
  /* the bits of e say nothing about m.g */
  const std::string other = reported([&] {
    Compile_expr_to_bexpr(
        enc, n(EQUAL, ExprMgr_attime(em, var("e"), 1, st), ExprMgr_attime(em, expr("m.g"), 4, st)));
  });
  EXPECT_NE(other.find("Equality between different variables at two time points is not supported."),
            std::string::npos)
      << other;
}

}  // namespace
