/* Operators on constants and on boolean words. */
#include <limits.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "base/core/enc/operators.h"
#include "base/core/enc/tests/enc_ops_env.h"

namespace {

using ConstOp = node_ptr (*)(node_ptr, node_ptr, void*);

class OperatorsTest : public EncOpsTest {
 protected:
  /* The value of a word whose bits are all constants; -1 when a bit is not
     a constant. */
  long word_value(node_ptr w)
  {
    long v = 0;
    for (node_ptr l = node_get_left(w); l != Nil; l = node_get_right(l)) {
      node_ptr bit = node_get_left(l);
      if (bit != T && bit != F) return -1;
      v = (v << 1) | (bit == T ? 1 : 0);
    }
    return v;
  }
  node_ptr word(unsigned v, int width) { return node_word_make_from_int((int)v, width, env); }
  static int sext4(unsigned v) { return (v & 8) ? (int)v - 16 : (int)v; }
};

TEST_F(OperatorsTest, ConstantOperatorsTable)
{
  struct Case {
    const char* name;
    ConstOp op;
    node_ptr a, b, expected;
  };
  const std::vector<Case> cases = {
      {"and", const_op_and, T, F, F},
      {"and tt", const_op_and, T, T, T},
      {"or", const_op_or, F, T, T},
      {"not", const_op_not, T, T, F},
      {"iff", const_op_iff, F, F, T},
      {"xor", const_op_xor, T, T, F},
      {"implies", const_op_implies, F, T, T},
      {"implies tf", const_op_implies, T, F, F},
      {"equal same", const_op_equal, num(3), num(3), T},
      {"equal other kinds", const_op_equal, num(1), T, F},
      {"not equal", const_op_not_equal, num(1), num(2), T},
      {"lt signed", const_op_lt, num(-5), num(2), T},
      {"gt", const_op_gt, num(-5), num(2), F},
      {"le equal", const_op_le, num(4), num(4), T},
      {"ge", const_op_ge, num(3), num(4), F},
      {"negate", const_op_negate, num(5), T, num(-5)},
      {"negate min wraps", const_op_negate, num(INT_MIN), T, num(INT_MIN)},
      {"plus wraps", const_op_plus, num(INT_MAX), num(1), num(INT_MIN)},
      {"minus", const_op_minus, num(3), num(10), num(-7)},
      {"times wraps", const_op_times, num(65536), num(65536), num(0)},
      {"divide ansi", const_op_divide, num(-7), num(2), num(-3)},
      {"mod ansi", const_op_mod, num(-7), num(2), num(-1)},
      {"divide min by -1", const_op_divide, num(INT_MIN), num(-1), num(INT_MIN)},
      {"mod min by -1", const_op_mod, num(INT_MIN), num(-1), num(0)},
      {"bit range", const_op_bit_range, num(3), num(1),
       NodeMgr_find_node(nm, RANGE, num(3), num(1))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(c.a, c.b, env), c.expected) << c.name;
  }
}

TEST_F(OperatorsTest, DivisionWithoutAnsiSemanticsKeepsRemainderNonNegative)
{
  unset_use_ansi_c_div_op(opts());
  struct Case {
    int a, b, q, r;
  } const cases[] = {{-7, 2, -4, 1}, {-7, -2, 2, -3}, {7, -2, -3, 1}, {7, 2, 3, 1}, {INT_MIN, -1, INT_MIN, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(const_op_divide(num(c.a), num(c.b), env), num(c.q)) << c.a << "/" << c.b;
    EXPECT_EQ(const_op_mod(num(c.a), num(c.b), env), num(c.r)) << c.a << " mod " << c.b;
  }
}

TEST_F(OperatorsTest, FailuresPassThroughAndDivisionByZeroMakesOne)
{
  node_ptr f1 = failure("first", 3), f2 = failure("second", 1);
  EXPECT_EQ(const_op_equal(f1, f2, env), f1);
  EXPECT_EQ(const_op_plus(num(1), f2, env), f2);
  EXPECT_EQ(const_op_and(T, f2, env), f2);
  EXPECT_EQ(const_op_not(f1, T, env), f1);
  EXPECT_EQ(const_op_union(f1, num(1), env), f1);
  EXPECT_EQ(const_op_divide(f1, num(0), env), f1);
  for (ConstOp op : {const_op_divide, const_op_mod}) {
    for (node_ptr a : {num(7), num(0), T}) {
      node_ptr r = op(a, num(0), env);
      EXPECT_TRUE(is_failure_of_kind(r, 0));
      EXPECT_EQ(failure_message(r), "Division by zero");
    }
  }
}

TEST_F(OperatorsTest, UnsuitableOperandsEndTheCommand)
{
  struct Case {
    std::function<void()> call;
    const char* text;
  } const cases[] = {
      {[&] { const_op_plus(T, num(1), env); }, "not suitable constants for operator '+' : "},
      {[&] { const_op_and(num(1), T, env); }, "not suitable constants for operator '&' : "},
      {[&] { const_op_or(num(1), T, env); }, "not suitable constants for operator '|' : "},
      {[&] { const_op_lt(T, F, env); }, "not suitable constants for operator '<' : "},
      {[&] { const_op_mod(T, num(2), env); }, "not suitable constants for operator 'mod' : "},
      {[&] { const_op_not(num(1), T, env); }, "not suitable constant for operator '!' : "},
      {[&] { const_op_negate(T, T, env); }, "not suitable constant for operator '- (unary)' : "},
  };
  for (const Case& c : cases) {
    EXPECT_NE(reported(c.call).find(c.text), std::string::npos) << c.text;
  }
}

TEST_F(OperatorsTest, SetsUnionAndInclusion)
{
  node_ptr x = num(10), y = num(20), z = num(30);
  auto set = [&](std::vector<node_ptr> elems) {
    std::sort(elems.begin(), elems.end());
    node_ptr l = Nil;
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) l = NodeMgr_find_node(nm, CONS, *it, l);
    return l;
  };
  node_ptr xy = set({x, y}), yz = set({y, z});
  node_ptr u = const_op_union(xy, yz, env);
  EXPECT_EQ(u, set({x, y, z}));
  EXPECT_EQ(node_list_length(u), 3);
  EXPECT_EQ(const_op_union(x, Nil, env), x);
  EXPECT_EQ(const_op_union(Nil, yz, env), yz);
  EXPECT_EQ(const_op_union(z, x, env), set({x, z}));
  EXPECT_EQ(const_op_setin(y, xy, env), T);
  EXPECT_EQ(const_op_setin(z, xy, env), F);
  EXPECT_EQ(const_op_setin(xy, u, env), T);
  EXPECT_EQ(const_op_setin(u, xy, env), F);
  EXPECT_EQ(const_op_setin(x, x, env), T);
}

TEST_F(OperatorsTest, WordArithmeticAgreesWithIntegersOnFourBits)
{
  for (unsigned a = 0; a < 16; a++) {
    for (unsigned b = 0; b < 16; b++) {
      node_ptr wa = word(a, 4), wb = word(b, 4);
      const int sa = sext4(a), sb = sext4(b);
      EXPECT_EQ(word_value(node_word_sum(wa, wb, env)), (a + b) & 15);
      EXPECT_EQ(word_value(node_word_difference(wa, wb, env)), (a - b) & 15);
      EXPECT_EQ(word_value(node_word_times(wa, wb, env)), (a * b) & 15);
      EXPECT_EQ(node_word_unsigned_lt(wa, wb, env), boolc(a < b));
      EXPECT_EQ(node_word_unsigned_le(wa, wb, env), boolc(a <= b));
      EXPECT_EQ(node_word_unsigned_gt(wa, wb, env), boolc(a > b));
      EXPECT_EQ(node_word_unsigned_ge(wa, wb, env), boolc(a >= b));
      EXPECT_EQ(node_word_signed_lt(wa, wb, env), boolc(sa < sb));
      EXPECT_EQ(node_word_signed_le(wa, wb, env), boolc(sa <= sb));
      EXPECT_EQ(node_word_signed_gt(wa, wb, env), boolc(sa > sb));
      EXPECT_EQ(node_word_signed_ge(wa, wb, env), boolc(sa >= sb));
      EXPECT_EQ(node_word_eq(wa, wb, env), boolc(a == b));
      EXPECT_EQ(node_word_neq(wa, wb, env), boolc(a != b));
      EXPECT_EQ(word_value(node_word_bitwise_and(wa, wb, env)), a & b);
      EXPECT_EQ(word_value(node_word_bitwise_xor(wa, wb, env)), a ^ b);
      if (b == 0) continue;
      EXPECT_EQ(word_value(node_word_unsigned_quotient(wa, wb, env)), a / b) << a << "/" << b;
      EXPECT_EQ(word_value(node_word_unsigned_remainder(wa, wb, env)), a % b) << a << "%" << b;
      /* Truncation toward zero, remainder with the dividend's sign, all
         modulo 16 (-8 / -1 wraps to -8). */
      EXPECT_EQ(word_value(node_word_signed_quotient(wa, wb, env)), (unsigned)(sa / sb) & 15)
          << sa << "/" << sb;
      EXPECT_EQ(word_value(node_word_signed_remainder(wa, wb, env)), (unsigned)(sa % sb) & 15)
          << sa << "%" << sb;
    }
    EXPECT_EQ(word_value(node_word_negate(word(a, 4), env)), (16 - a) & 15);
  }
}

TEST_F(OperatorsTest, WordDivisionByZeroGivesFailureBits)
{
  /* A non-negative dividend keeps the failure leaves of the unsigned step
     as the bits of both results. */
  for (auto div : {node_word_unsigned_divide_reminder, node_word_signed_divide_reminder}) {
    node_ptr r = Nil;
    node_ptr q = div(word(div == node_word_unsigned_divide_reminder ? 13 : 5, 4), word(0, 4), &r, env);
    for (node_ptr w : {q, r}) {
      EXPECT_EQ(node_word_width(w), 4);
      for (node_ptr l = node_get_left(w); l != Nil; l = node_get_right(l)) {
        EXPECT_TRUE(is_failure_of_kind(node_get_left(l), 0));
      }
    }
  }
}

TEST_F(OperatorsTest, WordShapingOperators)
{
  EXPECT_EQ(word_value(node_word_widen(word(2, 2), num(2), true, env)), 0xE);
  EXPECT_EQ(word_value(node_word_widen(word(2, 2), num(2), false, env)), 0x2);
  node_ptr c = node_word_concatenation(word(3, 2), word(0, 2), env);
  EXPECT_EQ(node_word_width(c), 4);
  EXPECT_EQ(word_value(c), 0xC);
  node_ptr range = NodeMgr_find_node(nm, COLON, num(2), num(1));
  node_ptr sel = node_word_bit_range(word(0xB, 4), range, env);
  EXPECT_EQ(node_word_width(sel), 2);
  EXPECT_EQ(word_value(sel), 1);
  node_ptr wc = NodeMgr_find_node(nm, NUMBER_UNSIGNED_WORD, NODE_PTR(word_number(0xB, 4)), Nil);
  node_ptr csel = node_word_bit_range(wc, range, env);
  EXPECT_EQ(node_get_type(csel), NUMBER_UNSIGNED_WORD);
  EXPECT_EQ(WordNumber_get_unsigned_value(WordNumber_ptr(node_get_left(csel))), 1u);
  /* Word constants are taken by the two-operand operators. */
  EXPECT_EQ(word_value(node_word_sum(wc, word(1, 4), env)), 0xC);
  EXPECT_EQ(node_word_msb(word(8, 4)), T);
  EXPECT_EQ(node_word_all_bits(word(15, 4), env), T);
  EXPECT_EQ(node_word_any_bit(word(0, 4), env), F);
  array_t* bits = node_word_bits_to_array(word(1, 3), env);
  EXPECT_EQ(array_n(bits), 3);
  EXPECT_EQ(array_fetch(node_ptr, bits, 0), T);
  EXPECT_EQ(node_word_make_from_array(bits, env), word(1, 3));
  array_free(bits);
}

TEST_F(OperatorsTest, SymbolicBitsAreCombinedThroughTheExpressionManager)
{
  node_ptr x = NodeMgr_find_node(nm, ATOM, NODE_PTR(1), Nil);
  node_ptr w = node_word_make(NodeMgr_find_node(nm, CONS, x, NodeMgr_find_node(nm, CONS, F, Nil)), 2, env);
  node_ptr n = node_word_bitwise_not(w, env);
  EXPECT_EQ(node_get_left(node_get_left(n)), ExprMgr_not(exprs, x));
  /* x0 & 11 = x0. */
  EXPECT_EQ(node_word_bitwise_and(w, word(3, 2), env), w);
}

TEST_F(OperatorsTest, MismatchedWidthsAreImpossible)
{
  EXPECT_EXIT(node_word_sum(word(1, 3), word(1, 4), env), testing::ExitedWithCode(4),
              "reached invalid code");
}

}  // namespace
