#include <gtest/gtest.h>

#include <fenv.h>
#include <stdint.h>
#include <string.h>

#include <cmath>
#include <random>
#include <string>

#include "smt/SoftFloat.h"
#include "smt/tests/float_patterns.h"

namespace {

using namespace tblt::softfloat;
using float_patterns::Format;

const int kHostModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

float to_f(uint32_t a)
{
  float f;
  memcpy(&f, &a, 4);
  return f;
}
double to_d(uint64_t a)
{
  double d;
  memcpy(&d, &a, 8);
  return d;
}
uint32_t bits_f(float f)
{
  uint32_t a;
  memcpy(&a, &f, 4);
  return a;
}
uint64_t bits_d(double d)
{
  uint64_t a;
  memcpy(&a, &d, 8);
  return a;
}

enum Op { ADD, SUB, MUL, DIV, SQRT, REM, RINT, WIDEN, NARROW };
const char* const kOpNames[] = {"add", "sub", "mul", "div", "sqrt", "rem", "rint", "widen", "narrow"};

/* The host's result under the soft-float mode; operands pass through
   volatiles so that nothing is folded before the mode is set. */
uint32_t host32(Op op, uint32_t a, uint32_t b, int mode)
{
  volatile float x = to_f(a), y = to_f(b);
  volatile float r = 0;
  fesetround(kHostModes[mode]);
  switch (op) {
    case ADD: r = x + y; break;
    case SUB: r = x - y; break;
    case MUL: r = x * y; break;
    case DIV: r = x / y; break;
    case SQRT: r = std::sqrt(x); break;
    case REM: r = std::remainder(x, y); break;
    case RINT: r = std::nearbyint(x); break;
    default: break;
  }
  fesetround(FE_TONEAREST);
  return bits_f(r);
}

uint64_t host64(Op op, uint64_t a, uint64_t b, int mode)
{
  volatile double x = to_d(a), y = to_d(b);
  volatile double r = 0;
  fesetround(kHostModes[mode]);
  switch (op) {
    case ADD: r = x + y; break;
    case SUB: r = x - y; break;
    case MUL: r = x * y; break;
    case DIV: r = x / y; break;
    case SQRT: r = std::sqrt(x); break;
    case REM: r = std::remainder(x, y); break;
    case RINT: r = std::nearbyint(x); break;
    default: break;
  }
  fesetround(FE_TONEAREST);
  return bits_d(r);
}

uint32_t soft32(Op op, uint32_t a, uint32_t b, int mode)
{
  switch (op) {
    case ADD: return float32_add(a, b, mode);
    case SUB: return float32_sub(a, b, mode);
    case MUL: return float32_mul(a, b, mode);
    case DIV: return float32_div(a, b, mode);
    case SQRT: return float32_sqrt(a, mode);
    case REM: return float32_rem(a, b, mode);
    case RINT: return float32_round_to_int(a, mode);
    default: return 0;
  }
}

uint64_t soft64(Op op, uint64_t a, uint64_t b, int mode)
{
  switch (op) {
    case ADD: return float64_add(a, b, mode);
    case SUB: return float64_sub(a, b, mode);
    case MUL: return float64_mul(a, b, mode);
    case DIV: return float64_div(a, b, mode);
    case SQRT: return float64_sqrt(a, mode);
    case REM: return float64_rem(a, b, mode);
    case RINT: return float64_round_to_int(a, mode);
    default: return 0;
  }
}

std::string hex(uint64_t a)
{
  char buf[24];
  snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)a);
  return buf;
}

const int kCases = 20000;

TEST(SoftFloat, Binary32MatchesTheHostInEveryMode)
{
  const Format f{8, 23};
  for (int op = ADD; op <= RINT; ++op) {
    std::mt19937_64 g(1000 + op);
    for (int mode = 0; mode < 4; ++mode) {
      for (int i = 0; i < kCases; ++i) {
        const uint32_t a = (uint32_t)float_patterns::random_pattern(g, f);
        const uint32_t b = (uint32_t)float_patterns::random_partner(g, f, a);
        const uint32_t want = host32((Op)op, a, b, mode);
        const uint32_t got = soft32((Op)op, a, b, mode);
        float_exception_flags = 0;
        if (float32_is_nan(want)) {
          ASSERT_TRUE(float32_is_nan(got)) << kOpNames[op] << " " << hex(a) << " " << hex(b);
        } else if (op == REM && float32_is_zero(want)) {
          // the host's zero remainder takes its sign from the mode; an
          // exact zero remainder has the sign of the dividend
          ASSERT_EQ((a >> (sizeof a * 8 - 1)) << (sizeof a * 8 - 1), got) << hex(a) << " " << hex(b);
        } else {
          ASSERT_EQ(want, got) << kOpNames[op] << " " << hex(a) << " " << hex(b) << " mode " << mode;
        }
      }
    }
  }
}

TEST(SoftFloat, Binary64MatchesTheHostInEveryMode)
{
  const Format f{11, 52};
  for (int op = ADD; op <= RINT; ++op) {
    std::mt19937_64 g(2000 + op);
    for (int mode = 0; mode < 4; ++mode) {
      for (int i = 0; i < kCases; ++i) {
        const uint64_t a = float_patterns::random_pattern(g, f);
        const uint64_t b = float_patterns::random_partner(g, f, a);
        const uint64_t want = host64((Op)op, a, b, mode);
        const uint64_t got = soft64((Op)op, a, b, mode);
        float_exception_flags = 0;
        if (float64_is_nan(want)) {
          ASSERT_TRUE(float64_is_nan(got)) << kOpNames[op] << " " << hex(a) << " " << hex(b);
        } else if (op == REM && float64_is_zero(want)) {
          // the host's zero remainder takes its sign from the mode; an
          // exact zero remainder has the sign of the dividend
          ASSERT_EQ((a >> (sizeof a * 8 - 1)) << (sizeof a * 8 - 1), got) << hex(a) << " " << hex(b);
        } else {
          ASSERT_EQ(want, got) << kOpNames[op] << " " << hex(a) << " " << hex(b) << " mode " << mode;
        }
      }
    }
  }
}

TEST(SoftFloat, ConversionsMatchTheHost)
{
  std::mt19937_64 g(3000);
  for (int mode = 0; mode < 4; ++mode) {
    for (int i = 0; i < kCases; ++i) {
      const uint32_t a = (uint32_t)float_patterns::random_pattern(g, Format{8, 23});
      volatile float x = to_f(a);
      volatile double wide = x;
      const uint64_t got_wide = float32_to_float64(a);
      if (float32_is_nan(a)) {
        ASSERT_TRUE(float64_is_nan(got_wide));
      } else {
        ASSERT_EQ(bits_d(wide), got_wide) << hex(a);
      }
      // narrowing: half of the operands near the binary32 range
      uint64_t b = float_patterns::random_pattern(g, Format{11, 52});
      if (g() % 2) {
        const uint64_t exp = 1023 - 160 + g() % 300;
        b = (b & 0x800FFFFFFFFFFFFFull) | (exp << 52);
      }
      volatile double y = to_d(b);
      fesetround(kHostModes[mode]);
      volatile float narrow = y;
      fesetround(FE_TONEAREST);
      const uint32_t got = float64_to_float32(b, mode);
      if (float64_is_nan(b)) {
        ASSERT_TRUE(float32_is_nan(got));
      } else {
        ASSERT_EQ(bits_f(narrow), got) << hex(b) << " mode " << mode;
      }
    }
  }
  float_exception_flags = 0;
}

TEST(SoftFloat, ComparisonsMatchTheHost)
{
  std::mt19937_64 g(4000);
  for (int i = 0; i < kCases; ++i) {
    const uint32_t a = (uint32_t)float_patterns::random_pattern(g, Format{8, 23});
    const uint32_t b = g() % 4 == 0 ? a ^ 0x80000000u : (uint32_t)float_patterns::random_partner(g, Format{8, 23}, a);
    volatile float x = to_f(a), y = to_f(b);
    ASSERT_EQ(x < y, float32_lt(a, b)) << hex(a) << " " << hex(b);
    ASSERT_EQ(x <= y, float32_le(a, b)) << hex(a) << " " << hex(b);
    ASSERT_EQ(x == y, float32_eq_signaling(a, b)) << hex(a) << " " << hex(b);
    ASSERT_EQ(x == y, float32_eq(a, b));
    ASSERT_EQ(x <= y, float32_le_quiet(a, b));
    ASSERT_EQ(x < y, float32_lt_quiet(a, b));
    const uint64_t c = float_patterns::random_pattern(g, Format{11, 52});
    const uint64_t d = float_patterns::random_partner(g, Format{11, 52}, c);
    volatile double u = to_d(c), v = to_d(d);
    ASSERT_EQ(u < v, float64_lt(c, d)) << hex(c) << " " << hex(d);
    ASSERT_EQ(u <= v, float64_le(c, d));
    ASSERT_EQ(u == v, float64_eq_signaling(c, d));
    ASSERT_EQ(u == v, float64_eq(c, d));
    ASSERT_EQ(u <= v, float64_le_quiet(c, d));
    ASSERT_EQ(u < v, float64_lt_quiet(c, d));
  }
  float_exception_flags = 0;
}

struct Case32 {
  Op op;
  uint32_t a, b;
  int mode;
  uint32_t want;
  int flags;  // flags that must be raised, -1 when not checked
};

TEST(SoftFloat, EdgeCases)
{
  const Case32 cases[] = {
      {ADD, 0x3F800000, 0xBF800000, 0, 0x00000000, 0},
      {ADD, 0x3F800000, 0xBF800000, 1, 0x80000000, 0},
      {MUL, 0x7F7FFFFF, 0x40000000, 0, 0x7F800000, float_flag_overflow | float_flag_inexact},
      {MUL, 0x7F7FFFFF, 0x40000000, 2, 0x7F800000, float_flag_overflow | float_flag_inexact},
      {MUL, 0x7F7FFFFF, 0x40000000, 1, 0x7F7FFFFF, float_flag_overflow | float_flag_inexact},
      {MUL, 0x7F7FFFFF, 0x40000000, 3, 0x7F7FFFFF, float_flag_overflow | float_flag_inexact},
      {MUL, 0xFF7FFFFF, 0x40000000, 0, 0xFF800000, -1},
      {MUL, 0xFF7FFFFF, 0x40000000, 1, 0xFF800000, -1},
      {MUL, 0xFF7FFFFF, 0x40000000, 2, 0xFF7FFFFF, -1},
      {MUL, 0xFF7FFFFF, 0x40000000, 3, 0xFF7FFFFF, -1},
      {SUB, 0x7F800000, 0x7F800000, 0, 0xFF800001, float_flag_invalid},
      {MUL, 0x00000000, 0x7F800000, 0, 0xFF800001, float_flag_invalid},
      {DIV, 0x00000000, 0x00000000, 0, 0xFF800001, float_flag_invalid},
      {DIV, 0x3F800000, 0x00000000, 0, 0x7F800000, float_flag_divbyzero},
      {SQRT, 0x80000000, 0, 0, 0x80000000, 0},
      {SQRT, 0xBF800000, 0, 0, 0xFF800001, float_flag_invalid},
      {SQRT, 0x40800000, 0, 0, 0x40000000, 0},
      {MUL, 0x00000001, 0x3F000000, 0, 0x00000000, float_flag_underflow | float_flag_inexact},
      {MUL, 0x00000001, 0x3F000000, 2, 0x00000001, float_flag_underflow | float_flag_inexact},
      {REM, 0x7F800000, 0x3F800000, 0, 0xFF800001, float_flag_invalid},
      {REM, 0x40400000, 0x00000000, 0, 0xFF800001, float_flag_invalid},
      {REM, 0x40400000, 0x7F800000, 0, 0x40400000, 0},
      {REM, 0x40A00000, 0x40000000, 0, 0x3F800000, 0},  // 5 rem 2 = 1 (quotient 2)
      {REM, 0x40E00000, 0x40000000, 0, 0xBF800000, 0},  // 7 rem 2 = -1 (quotient 4)
      {RINT, 0x3F000000, 0, 0, 0x00000000, float_flag_inexact},
      {RINT, 0x3FC00000, 0, 0, 0x40000000, float_flag_inexact},
      {RINT, 0xBF400000, 0, 2, 0x80000000, float_flag_inexact},
  };
  for (const Case32& c : cases) {
    float_exception_flags = 0;
    EXPECT_EQ(hex(c.want), hex(soft32(c.op, c.a, c.b, c.mode)))
        << kOpNames[c.op] << " " << hex(c.a) << " " << hex(c.b) << " mode " << c.mode;
    if (c.flags >= 0) {
      EXPECT_EQ(c.flags, float_exception_flags) << kOpNames[c.op] << " " << hex(c.a);
    }
  }
  float_exception_flags = 0;
  EXPECT_EQ(0x3F800000u, float64_to_float32(0x3FF0000010000000ull, 0));
  EXPECT_EQ(0x3F800001u, float64_to_float32(0x3FF0000010000000ull, 2));
  EXPECT_EQ(0x36A0000000000000ull, float32_to_float64(0x00000001));
  float_exception_flags = 0;
  // NaNs keep their payload through the conversions, quieted
  EXPECT_EQ(0x7FF8000000000000ull | (0x12345ull << 29), float32_to_float64(0x7F812345));
  EXPECT_EQ(float_flag_invalid, float_exception_flags);
  EXPECT_EQ(0xFFC00000u | (0x12345u), float64_to_float32(0xFFF0000000000000ull | (0x12345ull << 29), 0));
  float_exception_flags = 0;
  EXPECT_FALSE(float32_lt(0x80000000, 0x00000000));
  EXPECT_TRUE(float32_le(0x80000000, 0x00000000));
  EXPECT_TRUE(float32_eq_signaling(0x80000000, 0x00000000));
  EXPECT_FALSE(float32_lt(0x7FC00000, 0x3F800000));
  EXPECT_FALSE(float32_le(0x3F800000, 0x7FC00000));
  EXPECT_FALSE(float32_eq_signaling(0x7FC00000, 0x7FC00000));
  EXPECT_EQ(float_flag_invalid, float_exception_flags);
  float_exception_flags = 0;
  // the quiet comparisons complain about signaling NaNs only
  EXPECT_FALSE(float64_eq(0x7FF8000000000000ull, 0x7FF8000000000000ull));
  EXPECT_EQ(0, float_exception_flags);
  EXPECT_FALSE(float64_le_quiet(0x7FF0000000000001ull, 0));
  EXPECT_EQ(float_flag_invalid, float_exception_flags);
  float_exception_flags = 0;
}

TEST(SoftFloat, NanPropagationPrefersTheQuietAndTheLargerPayload)
{
  const uint32_t qa = 0x7FC00001, qb = 0xFFC00002, sa = 0x7F800005, sb = 0x7F800003;
  EXPECT_EQ(qa, propagate_nan_float32(qa, 0x3F800000));
  EXPECT_EQ(qb, propagate_nan_float32(0x3F800000, qb));
  EXPECT_EQ(qb, propagate_nan_float32(sa, qb));       // signaling a, quiet b: b
  EXPECT_EQ(sa | 0x00400000, propagate_nan_float32(sa, 0));  // quieted
  EXPECT_EQ(sa | 0x00400000, propagate_nan_float32(sa, sb));  // larger payload
  EXPECT_EQ(qb, propagate_nan_float32(qa, qb));
  // equal payloads: the smaller pattern, i.e. the positive one
  EXPECT_EQ(0x7FC00001u, propagate_nan_float32(0xFFC00001, 0x7FC00001));
  float_exception_flags = 0;
}

TEST(SoftFloat, SignAndClassHelpers)
{
  EXPECT_TRUE(float32_is_nan(0xFF800001));
  EXPECT_FALSE(float32_is_nan(0xFF800000));
  EXPECT_TRUE(float32_is_inf(0xFF800000));
  EXPECT_TRUE(float32_is_zero(0x80000000));
  EXPECT_TRUE(float32_is_subnormal(0x807FFFFF));
  EXPECT_FALSE(float32_is_subnormal(0x80000000));
  EXPECT_TRUE(float32_is_signaling_nan(0x7F800001));
  EXPECT_FALSE(float32_is_signaling_nan(0x7FC00000));
  EXPECT_TRUE(float64_is_signaling_nan(0xFFF0000000000001ull));
  EXPECT_TRUE(float64_is_subnormal(0x0000000000000001ull));
  EXPECT_EQ(0xBF800000u, float32_negate(0x3F800000));
  EXPECT_EQ(0x3F800000u, float32_set_sign(0xBF800000, false));
  EXPECT_EQ(0x8000000000000000ull, float64_set_sign(0, true));
  EXPECT_TRUE(float64_sign(0x8000000000000000ull));
}

}  // namespace
