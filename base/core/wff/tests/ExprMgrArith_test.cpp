// Expression manager: comparisons, integer and word arithmetic, shifts,
// word constructors, casts, sets and the helpers on constants (no symbol
// table).
#include <limits.h>

#include <functional>

#include "expr_test_env.h"

namespace {

class ExprMgrArithTest : public ExprTest {
 protected:
  node_ptr x = Nil, y = Nil;
  void SetUp() override
  {
    ExprTest::SetUp();
    x = atom("x");
    y = atom("y");
  }

  /* Runs body guarded; true when it ended with an error. */
  template <typename Body>
  bool fails(Body body)
  {
    return !ErrorMgr_guard(errmgr(), body);
  }
};

typedef std::function<node_ptr(node_ptr, node_ptr)> Binary;

struct Case {
  const char* what;
  node_ptr a, b, expected;
};

void check_table(const Binary& op, const std::vector<Case>& cases)
{
  for (const Case& c : cases) EXPECT_EQ(c.expected, op(c.a, c.b)) << c.what;
}

TEST_F(ExprMgrArithTest, EqualityFolds)
{
  node_ptr nx = n(NOT, x);
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_equal(em, a, b, NULL); },
              {{"same", x, x, T},
               {"TRUE TRUE", T, T, T},
               {"TRUE FALSE", T, F, F},
               {"FALSE TRUE", F, T, F},
               {"not of the other", nx, x, F},
               {"other is not", x, nx, F},
               {"numbers", num(3), num(3), T},
               {"different numbers", num(3), num(4), F},
               {"words of equal value, widths not compared", uw(5, 4), sw(5, 8), T},
               {"words", uw(5, 4), uw(6, 4), F},
               {"no table: boolean rules skipped", x, T, n(EQUAL, x, T)},
               {"plain", x, y, n(EQUAL, x, y)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_notequal(em, a, b, NULL); },
              {{"same", x, x, F},
               {"FALSE FALSE", F, F, F},
               {"TRUE FALSE", T, F, T},
               {"not of the other", nx, x, T},
               {"numbers", num(3), num(4), T},
               {"words", uw(5, 4), uw(5, 4), F},
               {"plain", x, T, n(NOTEQUAL, x, T)}});
}

TEST_F(ExprMgrArithTest, OrderFoldsOnNumbersAndWords)
{
  node_ptr z8 = uw(0, 8), m8 = uw(255, 8);
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_lt(em, a, b); },
              {{"same", x, x, F},
               {"numbers", num(-2), num(1), T},
               {"unsigned words", uw(0x80, 8), uw(1, 8), F},
               {"signed words", sw(0x80, 8), sw(1, 8), T},
               {"max < x", m8, x, F},
               {"signed max < x", sw(127, 8), x, F},
               {"x < 0u", x, z8, F},
               {"x < max", x, m8, n(LT, x, m8)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_gt(em, a, b); },
              {{"same", x, x, F},
               {"numbers", num(2), num(1), T},
               {"unsigned words", uw(0x80, 8), uw(1, 8), T},
               {"signed words", sw(0x80, 8), sw(1, 8), F},
               {"x > max", x, m8, F},
               {"0u > x", z8, x, F},
               {"plain", x, z8, n(GT, x, z8)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_le(em, a, b, NULL); },
              {{"same", x, x, T},
               {"numbers", num(2), num(1), F},
               {"words", sw(-1, 8), sw(0, 8), T},
               {"0u <= x", z8, x, T},
               {"x <= 0u", x, z8, n(EQUAL, x, z8)},
               {"x <= max", x, m8, T},
               {"plain", x, uw(3, 8), n(LE, x, uw(3, 8))}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_ge(em, a, b, NULL); },
              {{"same", x, x, T},
               {"numbers", num(2), num(2), T},
               {"words", uw(1, 8), uw(2, 8), F},
               {"0u >= x", z8, x, n(EQUAL, z8, x)},
               {"max >= x", m8, x, T},
               {"x >= 0u", x, z8, T},
               {"plain", x, y, n(GE, x, y)}});
  EXPECT_EQ(T, ExprMgr_simplify_lt(em, NULL, num(1), num(2)));
  EXPECT_EQ(n(GT, x, y), ExprMgr_simplify_gt(em, NULL, x, y));
}

TEST_F(ExprMgrArithTest, IntegerFoldingWrapsAround)
{
  node_ptr max = num(INT_MAX), min = num(INT_MIN), m1 = num(-1);
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_plus(em, a, b); },
              {{"2 + 3", num(2), num(3), num(5)},
               {"max + 1", max, num(1), min},
               {"x + 0", x, num(0), x},
               {"0 + x", num(0), x, x},
               {"x + 2", x, num(2), n(PLUS, x, num(2))},
               {"0w + x", uw(0, 8), x, x},
               {"x + 0w", x, uw(0, 8), x}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_minus(em, a, b); },
              {{"2 - 3", num(2), num(3), m1},
               {"min - 1", min, num(1), max},
               {"x - 0", x, num(0), x},
               {"0 - x", num(0), x, n(UMINUS, x)},
               {"0w - x", uw(0, 8), x, n(UMINUS, x)},
               {"plain", x, y, n(MINUS, x, y)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_times(em, a, b); },
              {{"6 * -7", num(6), num(-7), num(-42)},
               {"max * 2", max, num(2), num(-2)},
               {"min * -1", min, m1, min},
               {"65536 * 65536", num(65536), num(65536), num(0)},
               {"0 * x", num(0), x, num(0)},
               {"x * 0", x, num(0), num(0)},
               {"x * 1", x, num(1), x},
               {"1 * x", num(1), x, x},
               {"2 * 0w", num(2), uw(0, 8), uw(0, 8)},
               {"0w * x", uw(0, 8), x, uw(0, 8)},
               {"x * 0w", x, uw(0, 8), uw(0, 8)},
               {"plain", num(2), x, n(TIMES, num(2), x)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_divide(em, a, b); },
              {{"-7 / 2", num(-7), num(2), num(-3)},
               {"7 / -2", num(7), num(-2), num(-3)},
               {"min / -1", min, m1, min},
               {"x / 1", x, num(1), x},
               {"0 / x", num(0), x, num(0)},
               {"plain", x, num(2), n(DIVIDE, x, num(2))}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_mod(em, a, b); },
              {{"-7 mod 2", num(-7), num(2), num(-1)},
               {"7 mod -2", num(7), num(-2), num(1)},
               {"min mod -1", min, m1, num(0)},
               {"plain", x, num(2), n(MOD, x, num(2))}});
  EXPECT_EQ(num(-5), ExprMgr_unary_minus(em, num(5)));
  EXPECT_EQ(min, ExprMgr_unary_minus(em, min));
  EXPECT_EQ(x, ExprMgr_unary_minus(em, n(UMINUS, x)));
  EXPECT_EQ(n(UMINUS, x), ExprMgr_unary_minus(em, x));
  EXPECT_EQ("", take_err());
}

TEST_F(ExprMgrArithTest, WordArithmeticAtSeveralWidths)
{
  for (int w : {1, 8, 32, 64, 100}) {
    SCOPED_TRACE(w);
    for (bool is_signed : {false, true}) {
      auto c = [&](int64_t v) { return is_signed ? sw(v, w) : uw(v, w); };
      EXPECT_EQ(c(0), ExprMgr_plus(em, c(-1), c(1)));
      EXPECT_EQ(c(-1), ExprMgr_minus(em, c(0), c(1)));
      EXPECT_EQ(c(-1), ExprMgr_unary_minus(em, c(1)));
      EXPECT_EQ(c(1), ExprMgr_times(em, c(-1), c(-1)));
      EXPECT_EQ(c(1), ExprMgr_divide(em, c(1), c(1)));
      EXPECT_EQ(c(0), ExprMgr_mod(em, c(-1), c(1)));
    }
  }
  // the division of the kind
  EXPECT_EQ(uw(0x7f, 8), ExprMgr_divide(em, uw(0xfe, 8), uw(2, 8)));
  EXPECT_EQ(sw(-1, 8), ExprMgr_divide(em, sw(-2, 8), sw(2, 8)));
  EXPECT_EQ(sw(-3, 4), ExprMgr_divide(em, sw(-7, 4), sw(2, 4)));
  EXPECT_EQ(sw(-1, 4), ExprMgr_mod(em, sw(-7, 4), sw(2, 4)));
  EXPECT_EQ(uw(1, 4), ExprMgr_mod(em, uw(9, 4), uw(2, 4)));
  EXPECT_EQ(sw(-8, 4), ExprMgr_divide(em, sw(-8, 4), sw(-1, 4)));
  // words of two kinds or two widths are not folded
  EXPECT_EQ(n(PLUS, uw(1, 4), sw(1, 4)), ExprMgr_plus(em, uw(1, 4), sw(1, 4)));
  EXPECT_EQ(n(PLUS, uw(1, 4), uw(1, 8)), ExprMgr_plus(em, uw(1, 4), uw(1, 8)));
  EXPECT_EQ(n(OR, uw(1, 4), uw(0x10, 8)), ExprMgr_or(em, uw(1, 4), uw(0x10, 8)));
}

TEST_F(ExprMgrArithTest, DivisionByZero)
{
  // an integer division only warns
  EXPECT_EQ(n(DIVIDE, num(7), num(0)), ExprMgr_divide(em, num(7), num(0)));
  EXPECT_EQ("\n\n*** Warning *** \nThere is a division by 0\n*** Warning *** \n\n", take_err());

  const std::vector<std::function<node_ptr()>> errors = {
      [&] { return ExprMgr_mod(em, num(7), num(0)); },
      [&] { return ExprMgr_divide(em, uw(7, 8), uw(0, 8)); },
      [&] { return ExprMgr_divide(em, sw(7, 8), sw(0, 8)); },
      [&] { return ExprMgr_mod(em, uw(7, 8), uw(0, 8)); },
      [&] { return ExprMgr_mod(em, sw(7, 8), sw(0, 8)); },
  };
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_TRUE(fails([&] { errors[i](); })) << i;
    const std::string text = take_err();
    EXPECT_NE(std::string::npos, text.find("Division by zero: ")) << i << text;
  }
}

TEST_F(ExprMgrArithTest, ShiftsAndRotations)
{
  node_ptr w = uw(0b10010110, 8);
  EXPECT_EQ(uw(0b01011000, 8), ExprMgr_left_shift(em, w, num(2)));
  EXPECT_EQ(uw(0b00100101, 8), ExprMgr_right_shift(em, w, num(2)));
  EXPECT_EQ(sw(0b11100101, 8), ExprMgr_right_shift(em, sw(0b10010110, 8), num(2)));
  EXPECT_EQ(uw(0b01011010, 8), ExprMgr_left_rotate(em, w, uw(2, 4)));
  EXPECT_EQ(uw(0b10100101, 8), ExprMgr_right_rotate(em, w, sw(2, 4)));
  // the amount equal to the width is allowed
  EXPECT_EQ(uw(0, 8), ExprMgr_left_shift(em, w, num(8)));
  EXPECT_EQ(w, ExprMgr_left_rotate(em, w, num(8)));
  EXPECT_EQ(w, ExprMgr_left_shift(em, w, num(0)));
  // negative or unknown amounts, unknown words: the operator node
  EXPECT_EQ(n(LSHIFT, w, num(-1)), ExprMgr_left_shift(em, w, num(-1)));
  EXPECT_EQ(n(RSHIFT, w, sw(-1, 4)), ExprMgr_right_shift(em, w, sw(-1, 4)));
  EXPECT_EQ(n(RROTATE, w, x), ExprMgr_right_rotate(em, w, x));
  EXPECT_EQ(n(LSHIFT, x, num(1)), ExprMgr_left_shift(em, x, num(1)));
  EXPECT_EQ("", take_err());

  struct {
    std::function<node_ptr()> call;
    const char* text;
  } errors[] = {
      {[&] { return ExprMgr_left_shift(em, w, num(9)); }, "Right operand of shift is out of range"},
      {[&] { return ExprMgr_right_shift(em, w, uw(15, 4)); },
       "Right operand of shift is out of range"},
      {[&] { return ExprMgr_left_rotate(em, w, num(9)); }, "Right operand of rotate is out of range"},
      {[&] { return ExprMgr_right_rotate(em, w, num(INT_MAX)); },
       "Right operand of rotate is out of range"},
  };
  for (auto& e : errors) {
    EXPECT_TRUE(fails([&] { e.call(); })) << e.text;
    const std::string text = take_err();
    EXPECT_NE(std::string::npos, text.find(std::string("Error: ") + e.text + "\n")) << text;
  }
}

TEST_F(ExprMgrArithTest, SelectionConcatenationExtensionResize)
{
  auto range = [&](int h, int l) { return colon(num(h), num(l)); };
  EXPECT_EQ(uw(0b011, 3), ExprMgr_bit_selection(em, uw(0b01011000, 8), range(5, 3)));
  EXPECT_EQ(uw(1, 1), ExprMgr_bit_selection(em, sw(-1, 8), range(7, 7)));
  // bounds outside the word stay a selection node
  EXPECT_EQ(n(BIT_SELECTION, uw(1, 8), range(8, 0)),
            ExprMgr_bit_selection(em, uw(1, 8), range(8, 0)));
  EXPECT_EQ(n(BIT_SELECTION, x, range(1, 0)), ExprMgr_bit_selection(em, x, range(1, 0)));
  // a bit-list word: bits most significant first
  node_ptr a = atom("a"), b = atom("b"), c = atom("c");
  node_ptr bits = n(UNSIGNED_WORD, n(CONS, a, n(CONS, b, n(CONS, c, Nil))), num(3));
  EXPECT_EQ(n(UNSIGNED_WORD, n(CONS, a, n(CONS, b, Nil)), num(2)),
            ExprMgr_bit_selection(em, bits, range(2, 1)));

  EXPECT_EQ(uw(0b101110, 6), ExprMgr_concatenation(em, uw(0b101, 3), sw(0b110, 3)));
  EXPECT_EQ(n(CONCATENATION, x, uw(1, 2)), ExprMgr_concatenation(em, x, uw(1, 2)));

  EXPECT_EQ(uw(0b1010, 6), ExprMgr_extend(em, uw(0b1010, 4), num(2), NULL));
  EXPECT_EQ(sw(0b111010, 6), ExprMgr_simplify_extend(em, NULL, sw(0b1010, 4), num(2)));
  EXPECT_EQ(n(EXTEND, x, num(2)), ExprMgr_extend(em, x, num(2), NULL));
  EXPECT_EQ(n(EXTEND, uw(1, 4), num(-1)), ExprMgr_extend(em, uw(1, 4), num(-1), NULL));

  // resize: equal, wider, narrower unsigned, narrower signed
  EXPECT_EQ(uw(9, 4), ExprMgr_simplify_wresize(em, NULL, uw(9, 4), num(4)));
  EXPECT_EQ(sw(-7, 8), ExprMgr_simplify_wresize(em, NULL, sw(-7, 4), num(8)));
  EXPECT_EQ(uw(0b0110, 4), ExprMgr_simplify_wresize(em, NULL, uw(0b10110110, 8), num(4)));
  // signed 8 to 4: the sign bit and the three low bits
  EXPECT_EQ(sw(0b1110, 4), ExprMgr_simplify_wresize(em, NULL, sw(0b10010110, 8), num(4)));
  EXPECT_EQ(sw(0b0110, 4), ExprMgr_simplify_wresize(em, NULL, sw(0b00010110, 8), num(4)));
  EXPECT_EQ(sw(1, 1), ExprMgr_simplify_wresize(em, NULL, sw(-128, 8), num(1)));
  EXPECT_EQ(n(WRESIZE, uw(1, 4), num(0)), ExprMgr_simplify_wresize(em, NULL, uw(1, 4), num(0)));
  EXPECT_EQ(n(WRESIZE, x, num(4)), ExprMgr_simplify_wresize(em, NULL, x, num(4)));
}

TEST_F(ExprMgrArithTest, CastsAndSizes)
{
  EXPECT_EQ(T, ExprMgr_cast_bool(em, uw(4, 8)));
  EXPECT_EQ(F, ExprMgr_cast_bool(em, sw(0, 8)));
  EXPECT_EQ(n(CAST_BOOL, x), ExprMgr_cast_bool(em, x));
  EXPECT_EQ(uw(1, 1), ExprMgr_cast_word1(em, T));
  EXPECT_EQ(uw(0, 1), ExprMgr_cast_word1(em, F));
  EXPECT_EQ(n(CAST_WORD1, x), ExprMgr_cast_word1(em, x));
  EXPECT_EQ(sw(-1, 8), ExprMgr_cast_signed(em, uw(255, 8)));
  EXPECT_EQ(uw(255, 8), ExprMgr_cast_unsigned(em, sw(-1, 8)));
  EXPECT_EQ(n(CAST_SIGNED, sw(1, 8)), ExprMgr_cast_signed(em, sw(1, 8)));
  EXPECT_EQ(n(CAST_UNSIGNED, x), ExprMgr_cast_unsigned(em, x));
  EXPECT_EQ(num(12), ExprMgr_wsizeof(em, sw(1, 12)));
  EXPECT_EQ(n(WSIZEOF, x), ExprMgr_wsizeof(em, x));
  EXPECT_EQ(num(3), ExprMgr_cast_toint(em, num(3)));
  EXPECT_EQ(n(INTEGER), ExprMgr_floor(em, n(INTEGER)));
  EXPECT_EQ(n(CAST_TOINT, uw(3, 4)), ExprMgr_cast_toint(em, uw(3, 4)));
  EXPECT_EQ(n(FLOOR, x), ExprMgr_floor(em, x));
  // the plain builders
  EXPECT_EQ(n(WAREAD, x, num(1)), ExprMgr_wordarray_read(em, x, num(1)));
  EXPECT_EQ(n(WAWRITE, x, n(WAWRITE, num(1), y)), ExprMgr_wordarray_write(em, x, num(1), y));
  EXPECT_EQ(n(NFUNCTION, x, y), ExprMgr_function(em, x, y));
  EXPECT_EQ(n(CAST_TO_UNSIGNED_WORD, x, num(8)), ExprMgr_cast_to_unsigned_word(em, num(8), x));
  // uwconst and swconst are folded only with a table
  EXPECT_EQ(n(UWCONST, num(5), num(3)),
            ExprMgr_simplify_word_constant(em, NULL, UWCONST, num(5), num(3)));
}

TEST_F(ExprMgrArithTest, SetsAndRanges)
{
  EXPECT_EQ(x, ExprMgr_union(em, Nil, x));
  EXPECT_EQ(x, ExprMgr_union(em, x, Nil));
  EXPECT_EQ(x, ExprMgr_union(em, x, x));
  EXPECT_EQ(num(3), ExprMgr_union(em, num(3), n(TWODOTS, num(3), num(3))));
  EXPECT_EQ(n(UNION, x, y), ExprMgr_union(em, x, y));
  EXPECT_EQ(n(UNION, num(3), n(TWODOTS, num(3), num(4))),
            ExprMgr_union(em, num(3), n(TWODOTS, num(3), num(4))));

  EXPECT_EQ(x, ExprMgr_range(em, Nil, x));
  EXPECT_EQ(x, ExprMgr_range(em, x, Nil));
  EXPECT_EQ(num(2), ExprMgr_range(em, num(2), num(2)));
  EXPECT_EQ(n(TWODOTS, num(2), num(3)), ExprMgr_range(em, num(2), num(3)));

  node_ptr s = n(UNION, x, n(TWODOTS, num(1), num(3)));
  EXPECT_EQ(T, ExprMgr_setin(em, num(2), s, NULL));
  EXPECT_EQ(T, ExprMgr_setin(em, n(UNION, x, num(1)), s, NULL));
  EXPECT_EQ(n(SETIN, num(4), s), ExprMgr_setin(em, num(4), s, NULL));
  EXPECT_EQ(n(SETIN, n(UNION, x, y), x), ExprMgr_setin(em, n(UNION, x, y), x, NULL));
}

TEST_F(ExprMgrArithTest, HelpersOnConstants)
{
  EXPECT_EQ(uw(15, 4), ExprMgr_word_max_value(em, 4, NUMBER_UNSIGNED_WORD));
  EXPECT_EQ(sw(7, 4), ExprMgr_word_max_value(em, 4, NUMBER_SIGNED_WORD));
  EXPECT_EQ(Nil, ExprMgr_word_max_value(em, 4, NUMBER));

  EXPECT_EQ(num(INT_MIN), ExprMgr_plus_one(em, num(INT_MAX)));
  EXPECT_EQ(num(INT_MAX), ExprMgr_minus_one(em, num(INT_MIN)));
  EXPECT_EQ(uw(0, 4), ExprMgr_plus_one(em, uw(15, 4)));
  EXPECT_EQ(sw(-1, 4), ExprMgr_minus_one(em, sw(0, 4)));
  EXPECT_EQ(num(1), ExprMgr_plus_number(em, num(4), num(-3)));
  EXPECT_EQ(uw(1, 4), ExprMgr_plus_number(em, uw(4, 4), num(-3)));
  EXPECT_EQ(sw(-2, 4), ExprMgr_plus_number(em, sw(7, 4), num(7)));

  EXPECT_TRUE(ExprMgr_is_equal_to_zero(em, num(0)));
  EXPECT_TRUE(ExprMgr_is_equal_to_zero(em, sw(0, 70)));
  EXPECT_FALSE(ExprMgr_is_equal_to_zero(em, uw(8, 4)));
  EXPECT_TRUE(ExprMgr_is_ge_to_number(em, num(3), num(3)));
  EXPECT_FALSE(ExprMgr_is_ge_to_number(em, num(2), num(3)));
  // -1 is the pattern 1111: the unsigned 15 and the signed -1
  EXPECT_TRUE(ExprMgr_is_ge_to_number(em, uw(15, 4), num(-1)));
  EXPECT_FALSE(ExprMgr_is_ge_to_number(em, uw(14, 4), num(-1)));
  EXPECT_TRUE(ExprMgr_is_ge_to_number(em, sw(0, 4), num(-1)));
  EXPECT_FALSE(ExprMgr_is_ge_to_number(em, sw(-8, 4), num(-1)));
}

TEST_F(ExprMgrArithTest, HelpersRejectNonConstants)
{
  EXPECT_EXIT(ExprMgr_is_equal_to_zero(em, x), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(ExprMgr_is_ge_to_number(em, x, num(1)), testing::ExitedWithCode(4),
              "reached invalid code");
}

}  // namespace
