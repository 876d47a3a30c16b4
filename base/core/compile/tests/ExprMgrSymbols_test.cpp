// The rules of the expression manager that consult a symbol table, run
// against a small model declared in the environment's symbol table: types
// of expressions, declared constants, symbol categories, flattening to
// constants and the simplifier's memo.
#include "base/core/compile/MasterCompileFlattener.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/utils/Set.h"
#include "base/core/wff/wff.h"
#include "base/core/wff/tests/expr_test_env.h"

namespace {

class ExprSymbolsTest : public ExprTest {
 protected:
  SymbTable_ptr st = nullptr;
  SymbLayer_ptr layer = nullptr;
  node_ptr b = Nil, c = Nil, s = Nil, w8 = Nil, v4 = Nil, i = Nil, r = Nil;
  node_ptr e1 = Nil, e2 = Nil, e3 = Nil;
  node_ptr state_a = Nil, state_b = Nil, frozen = Nil, input = Nil, undeclared = Nil;

  void SetUp() override
  {
    ExprTest::SetUp();
    bring_up_core<CorePart::Compile>();
    st = SymbTable_get(env);
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    b = state("b", type(SYMB_TAG_BOOLEAN));
    c = state("c", type(SYMB_TAG_BOOLEAN));
    s = n(UNION, num(1), num(2)); // a set of integers
    w8 = state("w8", type(SYMB_TAG_UNSIGNED_WORD, num(8)));
    v4 = state("v4", type(SYMB_TAG_UNSIGNED_WORD, num(4)));
    i = state("i", type(SYMB_TAG_INTEGER));
    r = state("r", type(SYMB_TAG_REAL));
    e1 = constant("e1");
    e2 = constant("e2");
    e3 = constant("e3");
    state_a = state("a", type(SYMB_TAG_BOOLEAN));
    state_b = state("sb", type(SYMB_TAG_BOOLEAN));
    frozen = atom("f");
    SymbLayer_declare_frozen_var(layer, var("f"), type(SYMB_TAG_BOOLEAN));
    input = atom("in");
    SymbLayer_declare_input_var(layer, var("in"), type(SYMB_TAG_BOOLEAN));
    undeclared = atom("nowhere");
  }

  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }
  SymbType_ptr type(SymbTypeTag tag, node_ptr body = Nil) { return SymbType_create(env, tag, body); }
  node_ptr state(const char* name, SymbType_ptr t)
  {
    SymbLayer_declare_state_var(layer, var(name), t);
    return atom(name);
  }
  node_ptr constant(const char* name)
  {
    SymbLayer_declare_constant(layer, atom(name));
    return atom(name);
  }
  /* A DEFINE name := value. */
  node_ptr define(const char* name, node_ptr value)
  {
    SymbLayer_declare_define(layer, var(name), Nil, value);
    return atom(name);
  }
  hash_ptr simplifier_memo()
  {
    return SymbTable_get_handled_hash_ptr(st, "___expr_simplifier_hash___", nullptr, nullptr,
                                          nullptr, nullptr, symb_table_handled_hash_clear_trigger,
                                          nullptr);
  }
  template <typename Body>
  std::string error_of(Body body)
  {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), body));
    return take_err();
  }
};

TEST_F(ExprSymbolsTest, IteUsesTypesOfBranches)
{
  EXPECT_EQ(n(AND, n(NOT, c), b), ExprMgr_ite(em, c, F, b, st));
  EXPECT_EQ(n(OR, c, b), ExprMgr_ite(em, c, T, b, st));
  EXPECT_EQ(n(AND, c, b), ExprMgr_ite(em, c, b, F, st));
  EXPECT_EQ(n(OR, n(NOT, c), b), ExprMgr_ite(em, c, b, T, st));
  // set-typed branches stay conditionals
  EXPECT_EQ(ite(c, F, s), ExprMgr_ite(em, c, F, s, st));
  EXPECT_EQ(ite(c, s, T), ExprMgr_ite(em, c, s, T, st));
}

TEST_F(ExprSymbolsTest, EquivalenceAndEqualityOfTypedOperands)
{
  EXPECT_EQ(T, ExprMgr_simplify_iff(em, st, b, b));
  EXPECT_EQ(n(IFF, w8, w8), ExprMgr_simplify_iff(em, st, w8, w8));

  EXPECT_EQ(b, ExprMgr_equal(em, b, T, st));
  EXPECT_EQ(b, ExprMgr_equal(em, T, b, st));
  EXPECT_EQ(n(NOT, b), ExprMgr_equal(em, F, b, st));
  EXPECT_EQ(n(NOT, b), ExprMgr_notequal(em, b, T, st));
  EXPECT_EQ(b, ExprMgr_notequal(em, F, b, st));
  EXPECT_EQ(n(EQUAL, i, T), ExprMgr_equal(em, i, T, st));
  // distinct declared constants
  EXPECT_EQ(F, ExprMgr_equal(em, e1, e2, st));
  EXPECT_EQ(T, ExprMgr_notequal(em, e1, e2, st));
  EXPECT_EQ(n(EQUAL, e1, i), ExprMgr_equal(em, e1, i, st));
  // x <= 0u with a table still becomes an equality
  node_ptr z = uw(0, 8);
  EXPECT_EQ(n(EQUAL, w8, z), ExprMgr_le(em, w8, z, st));
}

TEST_F(ExprSymbolsTest, ConstantsDoNotDependOnTime)
{
  EXPECT_EQ(e1, ExprMgr_next(em, e1, st));
  EXPECT_EQ(e1, ExprMgr_attime(em, e1, 3, st));
  node_ptr consts = n(UNION, e1, n(UNION, e2, n(TWODOTS, num(1), num(2))));
  SymbLayer_declare_constant(layer, num(1));
  SymbLayer_declare_constant(layer, num(2));
  EXPECT_EQ(consts, ExprMgr_next(em, consts, st));
  node_ptr mixed = n(UNION, e1, b);
  EXPECT_EQ(n(NEXT, mixed), ExprMgr_next(em, mixed, st));
  EXPECT_EQ(n(ATTIME, b, num(2)), ExprMgr_attime(em, b, 2, st));

  EXPECT_EQ(F, ExprMgr_setin(em, e1, n(UNION, e2, e3), st));
  EXPECT_EQ(T, ExprMgr_setin(em, e3, n(UNION, e2, e3), st));
  EXPECT_EQ(n(SETIN, b, n(UNION, e2, e3)), ExprMgr_setin(em, b, n(UNION, e2, e3), st));
}

TEST_F(ExprSymbolsTest, WordConstantLiterals)
{
  node_ptr k = define("K", num(3));
  struct {
    int op;
    node_ptr value, width, expected;
  } good[] = {
      {UWCONST, num(5), num(3), uw(5, 3)},
      {UWCONST, num(5), k, uw(5, 3)},
      {UWCONST, num(0), num(1), uw(0, 1)},
      {UWCONST, num(7), uw(3, 8), uw(7, 3)},
      {SWCONST, num(-4), num(3), sw(-4, 3)},
      {SWCONST, num(3), sw(3, 8), sw(3, 3)},
      {UWCONST, num(-1), num(3), uw(7, 3)},
      {UWCONST, num(INT_MAX), num(40), uw(INT_MAX, 40)},
      {SWCONST, num(INT_MIN), num(32), sw(INT_MIN, 32)},
      {SWCONST, num(INT_MAX), num(32), sw(INT_MAX, 32)},
      {UWCONST, b, num(4), n(UWCONST, b, num(4))},
  };
  for (auto& g : good) {
    EXPECT_EQ(g.expected, ExprMgr_simplify_word_constant(em, st, g.op, g.value, g.width))
        << NODE_TO_INT(node_get_left(g.value));
  }
  EXPECT_EQ(uw(5, 3), ExprMgr_build_simplified(em, st, UWCONST, num(5), num(3)));

  const std::string repr = "value specifier of swconst/uwconst operator is not representable "
                           "with provided width\n";
  struct {
    int op;
    node_ptr value, width;
    std::string text;
  } bad[] = {
      {UWCONST, num(8), num(3), repr},
      {SWCONST, num(4), num(3), repr},
      {SWCONST, num(-5), num(3), repr},
      {SWCONST, num(1), num(1), repr},
      {UWCONST, num(1), num(0), "size specifier is out of range [0, 2147483647]\n"},
      {UWCONST, num(1), num(-3), "size specifier is out of range [0, 2147483647]\n"},
      {UWCONST, num(1), uw(int64_t(1) << 40, 48),
       "size specifier of swconst/uwconst operator is not representable as int\n"},
      {UWCONST, uw(1, 4), num(4),
       "value specifier of swconst/uwconst operator is not an integer constant\n"},
  };
  for (auto& e : bad) {
    const std::string text =
        error_of([&] { ExprMgr_simplify_word_constant(em, st, e.op, e.value, e.width); });
    EXPECT_NE(std::string::npos, text.find(e.text)) << text;
  }
}

TEST_F(ExprSymbolsTest, BitSelectionThroughExtensions)
{
  auto range = [&](int h, int l) { return colon(num(h), num(l)); };
  EXPECT_EQ(w8, ExprMgr_simplify_bit_selection(em, st, w8, range(7, 0)));
  EXPECT_EQ(n(BIT_SELECTION, w8, range(6, 0)),
            ExprMgr_simplify_bit_selection(em, st, w8, range(6, 0)));
  node_ptr ext = n(EXTEND, v4, num(4)); // an unsigned word of width 8
  // in the added zero bits
  EXPECT_EQ(uw(0, 3), ExprMgr_simplify_bit_selection(em, st, ext, range(7, 5)));
  // across both parts
  EXPECT_EQ(n(EXTEND, n(BIT_SELECTION, v4, range(3, 2)), num(2)),
            ExprMgr_simplify_bit_selection(em, st, ext, range(5, 2)));
  // within the operand
  EXPECT_EQ(v4, ExprMgr_simplify_bit_selection(em, st, ext, range(3, 0)));
  EXPECT_EQ(n(BIT_SELECTION, v4, range(2, 1)),
            ExprMgr_simplify_bit_selection(em, st, ext, range(2, 1)));
  // bounds that are declared constants
  node_ptr hi = define("HI", num(7));
  EXPECT_EQ(w8, ExprMgr_simplify_bit_selection(em, st, w8, colon(hi, num(0))));
}

TEST_F(ExprSymbolsTest, ExtendResizeAndFloorWithTable)
{
  node_ptr k = define("K2", num(2));
  EXPECT_EQ(uw(5, 6), ExprMgr_extend(em, uw(5, 4), k, st));
  EXPECT_EQ(n(EXTEND, w8, num(2)), ExprMgr_simplify_extend(em, st, w8, k));
  EXPECT_EQ(n(EXTEND, w8, b), ExprMgr_simplify_extend(em, st, w8, b));
  EXPECT_EQ(uw(1, 2), ExprMgr_simplify_wresize(em, st, uw(5, 4), k));
  EXPECT_EQ(n(WRESIZE, uw(5, 4), b), ExprMgr_simplify_wresize(em, st, uw(5, 4), b));
  EXPECT_EQ(i, ExprMgr_simplify_floor(em, st, i));
  EXPECT_EQ(n(FLOOR, r), ExprMgr_simplify_floor(em, st, r));
}

TEST_F(ExprSymbolsTest, SimplifierMemoLivesInTheTable)
{
  node_ptr e = n(AND, b, n(EQUAL, num(1), num(1)));
  EXPECT_EQ(b, Expr_simplify(em, st, e));
  hash_ptr memo = simplifier_memo();
  EXPECT_EQ(b, find_assoc(memo, e));
  // a later call answers from the memo
  insert_assoc(memo, e, c);
  EXPECT_EQ(c, Expr_simplify(em, st, e));
  // removing a symbol empties it
  SymbLayer_ptr extra = SymbTable_create_layer(st, "extra", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(extra, var("gone"), type(SYMB_TAG_BOOLEAN));
  SymbTable_remove_layer(st, extra);
  EXPECT_EQ(nullptr, find_assoc(memo, e));
  EXPECT_EQ(b, Expr_simplify(em, st, e));
}

TEST_F(ExprSymbolsTest, FrozenVariablesHaveNoTime)
{
  EXPECT_EQ(EXPR_TIME_NONE, ExprMgr_get_time(em, st, frozen));
  EXPECT_EQ(EXPR_TIME_CURRENT, ExprMgr_get_time(em, st, state_a));
  EXPECT_EQ(3, ExprMgr_get_time(em, st, n(AND, frozen, n(ATTIME, state_a, num(3)))));
  EXPECT_EQ(EXPR_TIME_NONE, ExprMgr_get_time(em, st, n(ATTIME, frozen, num(3))));
  int* iv = ExprMgr_get_time_interval(em, st, n(NEXT, frozen));
  EXPECT_EQ(-3, iv[0]);
  EXPECT_EQ(-3, iv[1]);
  Mem_free(iv);
  EXPECT_EQ(frozen, ExprMgr_timed_to_untimed(em, st, n(ATTIME, frozen, num(9)), 4));
}

TEST_F(ExprSymbolsTest, NextOverFlattenedExpressions)
{
  node_ptr e = n(NEXT, n(AND, state_a, state_b));
  EXPECT_EQ(n(AND, n(NEXT, state_a), n(NEXT, state_b)), ExprMgr_move_next_to_leaves(em, st, e));
  EXPECT_EQ(n(AND, state_a, state_b), ExprMgr_remove_next(em, st, e));
  node_ptr mixed = n(NEXT, n(OR, n(AND, state_a, frozen), n(EQUAL, e1, input)));
  // the input stays outside NEXT: it is not under it here
  node_ptr outside = n(AND, n(NEXT, n(AND, state_a, frozen)), n(EQUAL, e1, input));
  EXPECT_EQ(n(AND, n(AND, n(NEXT, state_a), frozen), n(EQUAL, e1, input)),
            ExprMgr_move_next_to_leaves(em, st, outside));
  // nested NEXT is accepted; results are simplified
  EXPECT_EQ(n(NEXT, state_a),
            ExprMgr_move_next_to_leaves(em, st, n(NEXT, n(AND, n(NEXT, state_a), T))));

  EXPECT_INTERNAL_ERROR(ExprMgr_move_next_to_leaves(em, st, mixed),
                        "move_next_to_leaves_recur: Invalid next arounf an input");
  EXPECT_INTERNAL_ERROR(ExprMgr_remove_next(em, st, mixed),
                        "remove_next_recur: Invalid next arounf an input");
  EXPECT_INTERNAL_ERROR(ExprMgr_remove_next(em, st, n(AND, state_a, undeclared)),
                        "Expression not flattened and/or define not inlined");
}

}  // namespace
