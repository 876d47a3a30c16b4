// The rules of the expression manager that consult a symbol table, run
// against a small stand-in table defined here: types of expressions,
// declared constants, symbol categories, flattening to constants and the
// simplifier's memo.
#include <map>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "expr_test_env.h"

SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context);

/* ------------------------------------------------ the stand-in table */

enum FakeKind { K_BOOL, K_INT, K_REAL, K_UWORD, K_SWORD, K_SET };

struct SymbType_TAG {
  FakeKind kind;
  int width;
};
struct TypeChecker_TAG {
  SymbTable_ptr table;
};
struct NameResolution_TAG {
  node_ptr name;
};

struct SymbTable_TAG {
  TypeChecker_TAG checker;
  NameResolution_TAG resolution;
  std::map<node_ptr, SymbType_TAG> types;
  std::map<node_ptr, int> categories; /* 1 constant, 2 frozen, 3 state, 4 input */
  std::map<node_ptr, node_ptr> values;  /* what a name flattens to */
  hash_ptr memo = nullptr;
  SymbTableTriggerFun remove_trigger = nullptr;
};

TypeChecker_ptr SymbTable_get_type_checker(const SymbTable_ptr self) { return &self->checker; }

SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context)
{
  EXPECT_EQ(Nil, context);
  auto it = self->table->types.find(expr);
  return it == self->table->types.end() ? nullptr : &it->second;
}

boolean SymbType_is_boolean(const SymbType_ptr t) { return t->kind == K_BOOL; }
boolean SymbType_is_integer(const SymbType_ptr t) { return t->kind == K_INT; }
boolean SymbType_is_word(const SymbType_ptr t) { return t->kind == K_UWORD || t->kind == K_SWORD; }
boolean SymbType_is_unsigned_word(const SymbType_ptr t) { return t->kind == K_UWORD; }
boolean SymbType_is_set(const SymbType_ptr t) { return t->kind == K_SET; }
int SymbType_get_word_width(const SymbType_ptr t) { return t->width; }

static int fake_category(SymbTable_ptr self, node_ptr name)
{
  auto it = self->categories.find(name);
  return it == self->categories.end() ? 0 : it->second;
}

boolean SymbTable_is_symbol_constant(const SymbTable_ptr self, const node_ptr name)
{
  return fake_category(self, name) == 1;
}

boolean SymbTable_is_symbol_frozen_var(const SymbTable_ptr self, const node_ptr name)
{
  return fake_category(self, name) == 2;
}

NameResolution_ptr SymbTable_resolve_symbol(const SymbTable_ptr self, const node_ptr name,
                                            const node_ptr context)
{
  EXPECT_EQ(Nil, context);
  self->resolution.name = name;
  return &self->resolution;
}

node_ptr NameResolution_get_resolved_name(const NameResolution_ptr self) { return self->name; }

SymbCategory SymbTable_get_symbol_category(const SymbTable_ptr self, const node_ptr name)
{
  return (SymbCategory)fake_category(self, name);
}

hash_ptr SymbTable_get_handled_hash_ptr(SymbTable_ptr self, const char* key,
                                        GenHash_compare_fn compare, GenHash_hash_fn hash,
                                        SymbTableHashDestroyFun destroy,
                                        SymbTableTriggerFun add_trigger,
                                        SymbTableTriggerFun remove_trigger,
                                        SymbTableTriggerFun redeclare_trigger)
{
  EXPECT_STREQ("___expr_simplifier_hash___", key);
  EXPECT_EQ(nullptr, compare);
  EXPECT_EQ(nullptr, hash);
  EXPECT_EQ(nullptr, destroy);
  EXPECT_EQ(nullptr, add_trigger);
  EXPECT_EQ(nullptr, redeclare_trigger);
  if (self->memo == nullptr) {
    self->memo = new_assoc();
    self->remove_trigger = remove_trigger;
  }
  return self->memo;
}

void symb_table_handled_hash_clear_trigger(const SymbTable_ptr self, const node_ptr sym,
                                           SymbTriggerAction action, void* arg)
{
  UNUSED_PARAM(sym);
  UNUSED_PARAM(action);
  UNUSED_PARAM(arg);
  clear_assoc(self->memo);
}

node_ptr Compile_flatten_to_constant_number(const SymbTable_ptr self, node_ptr expr,
                                            node_ptr context)
{
  EXPECT_EQ(Nil, context);
  auto it = self->values.find(expr);
  node_ptr v = it != self->values.end() ? it->second : expr;
  switch (node_get_type(v)) {
    case NUMBER:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      return v;
    default:
      return Nil;
  }
}

/* ----------------------------------------------------------- tests */

namespace {

class ExprSymbolsTest : public ExprTest {
 protected:
  SymbTable_TAG table;
  SymbTable_ptr st = &table;
  node_ptr b = Nil, c = Nil, s = Nil, w8 = Nil, v4 = Nil, i = Nil, r = Nil;
  node_ptr e1 = Nil, e2 = Nil, e3 = Nil;
  node_ptr state_a = Nil, state_b = Nil, frozen = Nil, input = Nil, undeclared = Nil;

  void SetUp() override
  {
    ExprTest::SetUp();
    table.checker.table = st;
    b = declare("b", {K_BOOL, 0});
    c = declare("c", {K_BOOL, 0});
    s = declare("s", {K_SET, 0});
    w8 = declare("w8", {K_UWORD, 8});
    v4 = declare("v4", {K_UWORD, 4});
    i = declare("i", {K_INT, 0});
    r = declare("r", {K_REAL, 0});
    e1 = constant("e1");
    e2 = constant("e2");
    e3 = constant("e3");
    state_a = variable("a", 3);
    state_b = variable("sb", 3);
    frozen = variable("f", 2);
    input = variable("in", 4);
    undeclared = atom("nowhere");
  }
  void TearDown() override
  {
    if (table.memo != nullptr) free_assoc(table.memo);
    ExprTest::TearDown();
  }

  node_ptr declare(const char* name, SymbType_TAG type)
  {
    node_ptr a = atom(name);
    table.types[a] = type;
    return a;
  }
  node_ptr constant(const char* name)
  {
    node_ptr a = atom(name);
    table.categories[a] = 1;
    return a;
  }
  node_ptr variable(const char* name, int category)
  {
    node_ptr a = declare(name, {K_BOOL, 0});
    table.categories[a] = category;
    return a;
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
  table.categories[num(1)] = table.categories[num(2)] = 1;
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
  node_ptr k = constant("K");
  table.values[k] = num(3);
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
  node_ptr ext = n(EXTEND, v4, num(4));
  table.types[ext] = {K_UWORD, 8};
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
  node_ptr hi = constant("HI");
  table.values[hi] = num(7);
  EXPECT_EQ(w8, ExprMgr_simplify_bit_selection(em, st, w8, colon(hi, num(0))));
}

TEST_F(ExprSymbolsTest, ExtendResizeAndFloorWithTable)
{
  node_ptr k = constant("K2");
  table.values[k] = num(2);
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
  ASSERT_NE(nullptr, table.memo);
  EXPECT_EQ(b, find_assoc(table.memo, e));
  // a later call answers from the memo
  insert_assoc(table.memo, e, c);
  EXPECT_EQ(c, Expr_simplify(em, st, e));
  // removing a symbol empties it
  ASSERT_NE(nullptr, table.remove_trigger);
  table.remove_trigger(st, b, (SymbTriggerAction)0, nullptr);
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
