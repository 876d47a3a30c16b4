#include <gmp.h>
#include <gtest/gtest.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "smt/IEEEFloat.h"
#include "smt/Number.h"
#include "smt/SoftFloat.h"
#include "smt/tests/float_patterns.h"

namespace {

using tblt::IEEEFloat;
using tblt::Number;
using float_patterns::Format;

Number num(uint64_t v)
{
  mpz_t z;
  mpz_init_set_ui(z, v);
  Number n;
  n.assign_mpz_integer(z);
  mpz_clear(z);
  return n;
}

uint64_t pattern(const IEEEFloat& x)
{
  mpz_t z;
  mpz_init(z);
  x.to_bits().get_mpz(z);
  const uint64_t v = mpz_get_ui(z);
  mpz_clear(z);
  return v;
}

IEEEFloat value(uint64_t bits, uint64_t e = 5, uint64_t s = 10, unsigned mode = 0)
{
  IEEEFloat x = IEEEFloat::from_bits(num(bits), e, s);
  x.rounding_mode = mode;
  return x;
}

IEEEFloat half(uint64_t bits, unsigned mode = 0) { return value(bits, 5, 10, mode); }

std::string hex(uint64_t a)
{
  char buf[24];
  snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)a);
  return buf;
}

std::string error_of(void (*f)())
{
  try {
    f();
  } catch (const IEEEFloat::error& e) {
    return e.what();
  }
  return "no error";
}

// ------------------------------------------------------------ values

TEST(IEEEFloat, RepresentationFollowsTheWidths)
{
  struct {
    uint64_t e, s;
    unsigned repr;
  } const cases[] = {{8, 23, IEEEFloat::REPR_SINGLE}, {11, 52, IEEEFloat::REPR_DOUBLE},
                     {8, 24, IEEEFloat::REPR_ARBITRARY}, {5, 10, IEEEFloat::REPR_ARBITRARY},
                     {15, 112, IEEEFloat::REPR_ARBITRARY}, {8, 52, IEEEFloat::REPR_ARBITRARY},
                     {11, 23, IEEEFloat::REPR_ARBITRARY}};
  for (const auto& c : cases) {
    IEEEFloat x(c.e, c.s, 2);
    EXPECT_EQ(c.repr, x.repr) << c.e << "/" << c.s;
    EXPECT_EQ(2u, x.rounding_mode);
    EXPECT_TRUE(x.is_zero() && !x.sign());
    EXPECT_EQ(0u, pattern(x));
    IEEEFloat copy(x);
    copy.set_inf(true);
    EXPECT_TRUE(x.is_zero());  // deep copy
    x = copy;
    EXPECT_TRUE(x.is_inf() && x.sign());
  }
  IEEEFloat forced(8, 23, IEEEFloat::REPR_ARBITRARY, 0);
  EXPECT_EQ((unsigned)IEEEFloat::REPR_ARBITRARY, forced.repr);
  forced.set_inf(false);
  forced.set_repr(IEEEFloat::REPR_SINGLE);
  EXPECT_EQ(0x7F800000u, forced.single_bits);
  IEEEFloat placeholder;
  EXPECT_EQ(0u, placeholder.exp_width);
  placeholder = forced;
  EXPECT_TRUE(placeholder.is_inf());
}

TEST(IEEEFloat, BitPatternsAndCanonicalNaN)
{
  EXPECT_EQ(0xFF800001u, pattern(value(0x7FC00000, 8, 23)));
  EXPECT_EQ(0x7F800000u, pattern(value(0x7F800000, 8, 23)));
  EXPECT_EQ(0xFFF0000000000001ull, pattern(value(0x7FF8000000000000ull, 11, 52)));
  for (uint64_t nan : {0x7C01ull, 0x7E00ull, 0xFFFFull, 0x7FFFull})
    EXPECT_EQ(0xFC01u, pattern(half(nan))) << hex(nan);
  EXPECT_EQ(0u, value(0x7FC00000, 8, 23).rounding_mode);
  EXPECT_EQ(0xBFF0000000000000ull, pattern(value(0xBFF0000000000000ull, 11, 52)));
  EXPECT_EQ("13830554455654793216", value(0xBFF0000000000000ull, 11, 52).to_bits().to_str());
  EXPECT_EQ(0xFC01u, pattern(IEEEFloat::from_bits(IEEEFloat::nan_bits(5, 10), 5, 10)));
  EXPECT_EQ("15", half(0).bias().to_str());
  EXPECT_EQ("31", half(0).max_biased_exp().to_str());
  EXPECT_EQ("1023", half(0).sig_mask().to_str());

  bool inf, nan, zero;
  IEEEFloat::classify_bits(5, 10, num(0x8000), inf, nan, zero);
  EXPECT_TRUE(zero && !inf && !nan);
  IEEEFloat::classify_bits(5, 10, num(0x7C00), inf, nan, zero);
  EXPECT_TRUE(inf && !zero && !nan);
  bool sign;
  Number exp, sig;
  IEEEFloat::unpack_bits(5, 10, num(0xBC01), sign, exp, sig);
  EXPECT_TRUE(sign);
  EXPECT_EQ("15", exp.to_str());
  EXPECT_EQ("1", sig.to_str());
  IEEEFloat::unbias(10, exp, sig, Number(15L));
  EXPECT_EQ("0", exp.to_str());
  EXPECT_EQ("1025", sig.to_str());
  Number sub_exp(0L), sub_sig(3L);
  IEEEFloat::unbias(10, sub_exp, sub_sig, Number(15L));
  EXPECT_EQ("-14", sub_exp.to_str());
  EXPECT_EQ("3", sub_sig.to_str());
}

TEST(IEEEFloat, ClassificationInEveryRepresentation)
{
  struct {
    uint64_t e, s, bits;
    bool nan, inf, zero, subnormal, sign;
  } const cases[] = {
      {5, 10, 0x7C00, false, true, false, false, false},
      {5, 10, 0xFC01, true, false, false, false, true},
      {5, 10, 0x8000, false, false, true, false, true},
      {5, 10, 0x03FF, false, false, false, true, false},
      {5, 10, 0x0400, false, false, false, false, false},
      {8, 23, 0x807FFFFF, false, false, false, true, true},
      {11, 52, 0xFFF0000000000000ull, false, true, false, false, true},
      {15, 48, 0xFFFF000000000000ull, false, true, false, false, true},  // sign above bit 62
      {15, 48, 0x8000000000000000ull, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    const IEEEFloat x = value(c.bits, c.e, c.s);
    EXPECT_EQ(c.nan, x.is_nan()) << hex(c.bits);
    EXPECT_EQ(c.inf, x.is_inf()) << hex(c.bits);
    EXPECT_EQ(c.zero, x.is_zero()) << hex(c.bits);
    EXPECT_EQ(c.subnormal, x.is_subnormal()) << hex(c.bits);
    EXPECT_EQ(c.sign, x.sign()) << hex(c.bits);
    EXPECT_EQ(!c.nan && !c.inf && !c.zero && !c.subnormal, x.is_normal()) << hex(c.bits);
  }
}

TEST(IEEEFloat, SignMutators)
{
  for (Format f : {Format{5, 10}, Format{8, 23}, Format{11, 52}, Format{15, 64}}) {
    IEEEFloat x(f.e, f.s, 0);
    x.set_zero(true);
    EXPECT_TRUE(x.is_zero() && x.sign()) << f.e;
    x.negate();
    EXPECT_TRUE(x.is_zero() && !x.sign()) << f.e;
    x.set_nan();
    x.negate();
    EXPECT_TRUE(x.is_nan() && x.sign()) << f.e;  // the canonical NaN keeps sign 1
    x.set_inf(false);
    x.set_sign(true);
    EXPECT_TRUE(x.is_inf() && x.sign()) << f.e;
    x.set_sign(false);
    EXPECT_FALSE(x.sign());
  }
  IEEEFloat h(5, 10, 0);
  h.set_inf(true);
  EXPECT_EQ(0xFC00u, pattern(h));
  h.set_nan();
  EXPECT_EQ(0xFC01u, pattern(h));
  EXPECT_EQ(0xFF800001u, pattern([] {
              IEEEFloat s(8, 23, 0);
              s.set_nan();
              return s;
            }()));
}

TEST(IEEEFloat, Comparisons)
{
  for (Format f : {Format{5, 10}, Format{8, 23}, Format{11, 52}}) {
    const uint64_t sign = (uint64_t)1 << (f.e + f.s);
    const uint64_t one = ((((uint64_t)1 << (f.e - 1)) - 1) << f.s);
    const uint64_t inf = (((uint64_t)1 << f.e) - 1) << f.s;
    const IEEEFloat pz = value(0, f.e, f.s), nz = value(sign, f.e, f.s);
    const IEEEFloat p1 = value(one, f.e, f.s), n1 = value(sign | one, f.e, f.s);
    const IEEEFloat p2 = value(one + 1, f.e, f.s), pinf = value(inf, f.e, f.s);
    const IEEEFloat nan = value(inf | 1, f.e, f.s);
    EXPECT_FALSE(nan.eq(nan));
    EXPECT_EQ(-2, nan.compare(p1));
    EXPECT_EQ(-2, p1.compare(nan));
    EXPECT_EQ(0, pz.compare(nz));
    EXPECT_FALSE(nz.lt(pz));
    EXPECT_TRUE(pz.le(nz));
    EXPECT_TRUE(nz.eq(pz));
    EXPECT_EQ(-1, n1.compare(p1));
    EXPECT_EQ(-1, p1.compare(p2));
    EXPECT_EQ(1, pinf.compare(p2));
    EXPECT_EQ(-1, n1.compare(nz));
    EXPECT_TRUE(n1.le(n1));
    EXPECT_FALSE(p2.le(p1));
    EXPECT_FALSE(nan.le(pinf));
  }
  EXPECT_EQ(0, tblt::softfloat::float_exception_flags);
}

TEST(IEEEFloat, Stepping)
{
  struct {
    uint64_t e, s, bits;
    bool up, ieee;
    uint64_t want;
  } const cases[] = {
      {8, 23, 0x00000000, false, false, 0x80000000},
      {8, 23, 0x80000000, true, false, 0x00000000},
      {8, 23, 0x7F7FFFFF, true, false, 0x7F800000},
      {8, 23, 0xBF800000, true, false, 0xBF7FFFFF},
      {8, 23, 0xBF800000, false, false, 0xBF800001},
      {8, 23, 0x00000000, false, true, 0x80000001},
      {8, 23, 0x80000000, true, true, 0x00000001},
      {8, 23, 0x7F800000, true, true, 0x7F800000},
      {8, 23, 0xFF800000, true, true, 0xFF7FFFFF},
      {8, 23, 0x7F800000, false, true, 0x7F7FFFFF},
      {8, 23, 0x80000001, true, true, 0x80000000},
      {8, 23, 0x7F7FFFFF, true, true, 0x7F800000},
      {8, 23, 0xFF800001, true, true, 0xFF800001},
      {5, 10, 0x3C00, false, true, 0x3BFF},
      {5, 10, 0xFC00, true, true, 0xFBFF},
      {5, 10, 0x8000, true, false, 0x0000},
      {11, 52, 0x0000000000000000ull, false, true, 0x8000000000000001ull},
      {11, 52, 0xFFF0000000000000ull, true, true, 0xFFEFFFFFFFFFFFFFull},
  };
  for (const auto& c : cases) {
    IEEEFloat x = value(c.bits, c.e, c.s);
    if (c.ieee) {
      x.next_ieee(c.up);
    } else {
      x.next(c.up);
    }
    EXPECT_EQ(hex(c.want), hex(pattern(x))) << hex(c.bits) << (c.up ? " up" : " down");
  }
}

// ------------------------------------------------------------ arithmetic

enum Op { ADD, SUB, MUL, DIV, SQRT };
const char* const kOpNames[] = {"add", "sub", "mul", "div", "sqrt"};

void apply(Op op, IEEEFloat& x, const IEEEFloat& y)
{
  switch (op) {
    case ADD: x += y; break;
    case SUB: x -= y; break;
    case MUL: x *= y; break;
    case DIV: x /= y; break;
    case SQRT: x.sqrt(); break;
  }
}

TEST(IEEEFloat, Binary16Arithmetic)
{
  struct {
    Op op;
    uint64_t a, b;
    unsigned mode;
    uint64_t want;
  } const cases[] = {
      {ADD, 0x3C00, 0x1000, 0, 0x3C00}, {ADD, 0x3C00, 0x1000, 2, 0x3C01},
      {DIV, 0x3C00, 0x4200, 0, 0x3555}, {SQRT, 0x3800, 0, 0, 0x39A8},
      {SQRT, 0x3000, 0, 0, 0x35A8},     {SQRT, 0x4000, 0, 0, 0x3DA8},
      {ADD, 0x7BFF, 0x7BFF, 0, 0x7C00}, {ADD, 0x7BFF, 0x7BFF, 2, 0x7C00},
      {ADD, 0x7BFF, 0x7BFF, 1, 0x7BFF}, {ADD, 0x7BFF, 0x7BFF, 3, 0x7BFF},
      {ADD, 0xFBFF, 0xFBFF, 2, 0xFBFF}, {ADD, 0xFBFF, 0xFBFF, 3, 0xFC00},
      {MUL, 0x0001, 0x3800, 0, 0x0000}, {MUL, 0x0001, 0x3800, 2, 0x0001},
      {MUL, 0x0001, 0x3800, 3, 0x0000}, {SUB, 0x3C00, 0x3C00, 0, 0x0000},
      {SUB, 0x3C00, 0x3C00, 3, 0x8000}, {ADD, 0x8000, 0x0000, 0, 0x0000},
      {ADD, 0x8000, 0x0000, 3, 0x8000}, {ADD, 0x8000, 0x8000, 0, 0x8000},
      {SUB, 0x7C00, 0x7C00, 0, 0xFC01}, {MUL, 0x0000, 0x7C00, 0, 0xFC01},
      {DIV, 0x0000, 0x0000, 0, 0xFC01}, {DIV, 0x7C00, 0x7C00, 0, 0xFC01},
      {SQRT, 0xBC00, 0, 0, 0xFC01},     {ADD, 0x7C00, 0x7C00, 0, 0x7C00},
      {DIV, 0x3C00, 0x0000, 0, 0x7C00}, {DIV, 0xBC00, 0x0000, 0, 0xFC00},
      {DIV, 0x3C00, 0xFC00, 0, 0x8000}, {DIV, 0x8000, 0x3C00, 0, 0x8000},
      {SQRT, 0x8000, 0, 0, 0x8000},     {SQRT, 0x7C00, 0, 0, 0x7C00},
      {ADD, 0x3C00, 0x3C00, 7, 0x4000},  // exact: no complaint about the mode
      {ADD, 0x7C01, 0x3C00, 0, 0xFC01}, {MUL, 0x3C00, 0xFC01, 0, 0xFC01},
      {ADD, 0x3C00, 0xFC00, 0, 0xFC00}, {SUB, 0x3C00, 0xFC00, 0, 0x7C00},
      {MUL, 0xFC00, 0x3C00, 0, 0xFC00}, {MUL, 0x3C00, 0xFC00, 0, 0xFC00},
      {DIV, 0x0001, 0x7BFF, 2, 0x0001}, {DIV, 0x0001, 0x0002, 0, 0x3800},
      {MUL, 0x0200, 0x4000, 0, 0x0400},  // a subnormal doubled becomes normal
      {SUB, 0x0400, 0x0001, 0, 0x03FF}, {MUL, 0x7BFF, 0x3BFF, 0, 0x7BFE},
  };
  for (const auto& c : cases) {
    IEEEFloat x = half(c.a, c.mode);
    apply(c.op, x, half(c.b));
    EXPECT_EQ(hex(c.want), hex(pattern(x)))
        << kOpNames[c.op] << " " << hex(c.a) << " " << hex(c.b) << " mode " << c.mode;
  }
}

TEST(IEEEFloat, NativeNaNResultsAreCanonical)
{
  // quiet NaN operands, as the soft-float routines would pass them on
  IEEEFloat q32(8, 23, 0), q64(11, 52, 0);
  q32.single_bits = 0x7FC12345;
  q64.double_bits = 0x7FF8000000000123ull;
  for (Op op : {ADD, SUB, MUL, DIV, SQRT}) {
    IEEEFloat x = value(0x3F800000, 8, 23);
    apply(op, x, q32);
    if (op != SQRT) {
      EXPECT_EQ(0xFF800001u, x.single_bits) << kOpNames[op];
    }
    IEEEFloat n = q32;
    apply(op, n, value(0x3F800000, 8, 23));
    EXPECT_EQ(0xFF800001u, n.single_bits) << kOpNames[op];
    IEEEFloat d = q64;
    apply(op, d, value(0x3FF0000000000000ull, 11, 52));
    EXPECT_EQ(0xFFF0000000000001ull, d.double_bits) << kOpNames[op];
  }
  IEEEFloat inf = value(0x7F800000, 8, 23);
  inf -= value(0x7F800000, 8, 23);
  EXPECT_EQ(0xFF800001u, inf.single_bits);
  IEEEFloat wide = q32;
  wide.convert(11, 52);
  EXPECT_EQ(0xFFF0000000000001ull, wide.double_bits);
  wide = q64;
  wide.convert(8, 23);
  EXPECT_EQ(0xFF800001u, wide.single_bits);
  EXPECT_EQ(0, tblt::softfloat::float_exception_flags);
}

TEST(IEEEFloat, PatternRoutines)
{
  struct {
    unsigned mode;
    bool sign;
    long E, M;
    uint64_t want;
  } const cases[] = {
      {0, false, 0, 1024, 0x3C00},      // 1
      {0, false, -1, 2049, 0x3C00},     // 1 + 2^-11: a tie, to even
      {2, false, -1, 2049, 0x3C01},
      {0, false, -1, 2051, 0x3C02},     // 1 + 3 * 2^-11: a tie, to even
      {0, false, 0, -1024, 0xBC00},     // a negative significand sets the sign
      {0, true, 0, -1024, 0x3C00},
      {0, true, 0, 0, 0x8000},
      {0, false, 16, 1024, 0x7C00},     // 2^16 overflows
      {1, false, 16, 1024, 0x7BFF},
      {0, false, -24, 1024, 0x0001},    // 2^-24, the smallest subnormal
      {0, false, -25, 1024, 0x0000},    // half of it, to even
      {0, false, 0, 1, 0x1400},         // 2^-10, a short significand
  };
  for (const auto& c : cases) {
    Number E(c.E), M(c.M), out;
    IEEEFloat::round_and_pack(5, 10, c.mode, c.sign, E, M, out);
    EXPECT_EQ(num(c.want), out) << c.E << " " << c.M << " mode " << c.mode;
  }
  Number x = num(0x3C00);
  IEEEFloat::add_sub(false, 5, 10, 0, x, num(0x3C00));
  EXPECT_EQ(num(0x4000), x);
  IEEEFloat::add_sub(true, 5, 10, 3, x, num(0x4000));
  EXPECT_EQ(num(0x8000), x);
  IEEEFloat::add_sub(true, 5, 10, 0, x, num(0x7C00));
  EXPECT_EQ(num(0xFC00), x);
  EXPECT_EQ("bad rounding mode: 4", error_of([] {
              Number e(0L), m(2049L), o;
              IEEEFloat::round_and_pack(5, 10, 4, false, e, m, o);
            }));
}

TEST(IEEEFloat, BadRoundingModeOnlyWhenInexact)
{
  EXPECT_EQ("bad rounding mode: 7", error_of([] {
              IEEEFloat x = half(0x3C00, 7);
              x += half(0x1000);
            }));
  IEEEFloat x = half(0x3C00, 7);
  EXPECT_EQ("bad rounding mode: 7", error_of([] {
              IEEEFloat y = half(0x3C00, 7);
              y /= half(0x4200);
            }));
  EXPECT_EQ(0x3C00u, pattern(x));  // the operand keeps its value
  // the native paths round away from zero instead
  IEEEFloat n = value(0x3F800000, 8, 23, 9);
  n /= value(0x40400000, 8, 23);
  EXPECT_EQ(0x3EAAAAABu, pattern(n));
}

TEST(IEEEFloat, WideExponentsStayCheap)
{
  // Formats whose exponent range spans 2^40 binades: the operations must
  // not build numbers as long as the exponent difference.
  const uint64_t e = 40, s = 10;
  const Number big = Number::pow2(1000000) + Number(3L);
  IEEEFloat huge = IEEEFloat::from_rational(big, e, s, 0);
  IEEEFloat one = IEEEFloat::from_rational(Number(1L), e, s, 0);
  IEEEFloat tiny = one;
  tiny.next_ieee(false);
  tiny.set_zero(false);
  tiny.next_ieee(true);  // the smallest subnormal, about 2^-(2^39)
  IEEEFloat x = one;
  x += tiny;
  EXPECT_TRUE(x.eq(one));
  x.rounding_mode = IEEEFloat::ROUND_PLUS_INF;
  x += tiny;
  IEEEFloat above = one;
  above.next_ieee(true);
  EXPECT_TRUE(x.eq(above));
  x = one;
  x.rounding_mode = IEEEFloat::ROUND_ZERO;
  x -= tiny;
  IEEEFloat below = one;
  below.next_ieee(false);
  EXPECT_TRUE(x.eq(below));
  x = tiny;
  x *= tiny;
  EXPECT_TRUE(x.is_zero());
  x = tiny;
  x.rounding_mode = IEEEFloat::ROUND_PLUS_INF;
  x *= tiny;
  EXPECT_TRUE(x.eq(tiny));
  x = huge;
  x -= tiny;
  EXPECT_TRUE(x.eq(huge));
  x = tiny;
  x /= huge;
  EXPECT_TRUE(x.is_zero());
  x = tiny;
  x.sqrt();
  EXPECT_TRUE(x.is_normal());
  EXPECT_EQ("reached limit on float precision", error_of([] {
              IEEEFloat t(40, 10, 0);
              t.next_ieee(true);
              t.to_float_str();
            }));
  EXPECT_EQ("reached limit on float precision", error_of([] {
              IEEEFloat t(40, 10, 0);
              t.next_ieee(true);
              t.to_number();
            }));
  EXPECT_EQ(Number(0L), tiny.to_integer(0));
  EXPECT_EQ(Number(0L), huge.to_integer(8));
  EXPECT_TRUE(huge.round_to_integral().eq(huge));
  EXPECT_TRUE(tiny.round_to_integral().is_zero());
  IEEEFloat c = huge;
  c.convert(11, 52);
  EXPECT_TRUE(c.is_inf());
  c = tiny;
  c.convert(5, 10);
  EXPECT_TRUE(c.is_zero());
}

/* Values of the hardware formats forced into the arbitrary path give the
   patterns of the soft-float path. */
struct Agreement {
  Format f;
  Op op;
};

class ArbitraryPath : public ::testing::TestWithParam<Agreement> {};

TEST_P(ArbitraryPath, AgreesWithTheNativePath)
{
  const Format f = GetParam().f;
  const Op op = GetParam().op;
  std::mt19937_64 g(77 + 10 * op + f.e);
  // the values are reused: only their patterns change from case to case
  IEEEFloat x(f.e, f.s, 0), y(f.e, f.s, 0);
  IEEEFloat slow(f.e, f.s, IEEEFloat::REPR_ARBITRARY, 0);
  IEEEFloat slow_y(f.e, f.s, IEEEFloat::REPR_ARBITRARY, 0);
  mpz_t z;
  mpz_init(z);
  auto set = [&z](IEEEFloat& v, uint64_t bits) {
    if (v.repr == IEEEFloat::REPR_SINGLE) {
      v.single_bits = (uint32_t)bits;
    } else if (v.repr == IEEEFloat::REPR_DOUBLE) {
      v.double_bits = bits;
    } else {
      mpz_set_ui(z, bits);
      v.bits->assign_mpz_integer(z);
    }
    if (v.is_nan()) v.set_nan();
  };
  for (unsigned mode = 0; mode < 4; ++mode) {
    x.rounding_mode = mode;
    slow.rounding_mode = mode;
    for (int i = 0; i < 100000; ++i) {
      const uint64_t a = float_patterns::random_pattern(g, f);
      const uint64_t b = float_patterns::random_partner(g, f, a);
      set(x, a);
      set(y, b);
      set(slow, a);
      set(slow_y, b);
      apply(op, x, y);
      apply(op, slow, slow_y);
      const uint64_t want = f.e == 8 ? x.single_bits : x.double_bits;
      slow.bits->get_mpz(z);
      ASSERT_EQ(want, mpz_get_ui(z))
          << kOpNames[op] << " " << hex(a) << " " << hex(b) << " mode " << mode;
    }
  }
  ASSERT_EQ((unsigned)IEEEFloat::REPR_ARBITRARY, slow.repr);
  mpz_clear(z);
}

std::string agreement_name(const ::testing::TestParamInfo<Agreement>& info)
{
  return std::string(info.param.f.e == 8 ? "binary32_" : "binary64_") + kOpNames[info.param.op];
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ArbitraryPath,
    ::testing::Values(Agreement{{8, 23}, ADD}, Agreement{{8, 23}, SUB}, Agreement{{8, 23}, MUL},
                      Agreement{{8, 23}, DIV}, Agreement{{8, 23}, SQRT}, Agreement{{11, 52}, ADD},
                      Agreement{{11, 52}, SUB}, Agreement{{11, 52}, MUL},
                      Agreement{{11, 52}, DIV}, Agreement{{11, 52}, SQRT}),
    agreement_name);

// ------------------------------------------------------------ conversions

TEST(IEEEFloat, ConversionsBetweenFormats)
{
  struct {
    uint64_t bits, e, s, to_e, to_s;
    unsigned mode;
    uint64_t want;
  } const cases[] = {
      {0x3EAAAAAB, 8, 23, 5, 10, 0, 0x3555},
      {0x7BFF, 5, 10, 5, 3, 0, 0xF8},
      {0x7BFF, 5, 10, 5, 3, 1, 0xF7},
      {0x8000, 5, 10, 8, 23, 0, 0x80000000},
      {0x7C05, 5, 10, 8, 23, 0, 0xFF800001},
      {0xFC00, 5, 10, 11, 52, 0, 0xFFF0000000000000ull},
      {0x0001, 5, 10, 8, 23, 0, 0x33800000},  // 2^-24
      {0x33800000, 8, 23, 5, 10, 0, 0x0001},
      {0x33000000, 8, 23, 5, 10, 0, 0x0000},  // 2^-25: a tie down to zero
      {0x33000001, 8, 23, 5, 10, 0, 0x0001},
      {0x3FF0000010000000ull, 11, 52, 8, 23, 0, 0x3F800000},
      {0x3FF0000010000000ull, 11, 52, 8, 23, 2, 0x3F800001},
      {0x00000001, 8, 23, 11, 52, 0, 0x36A0000000000000ull},
      {0x7FC00000, 8, 23, 11, 52, 0, 0xFFF0000000000001ull},
      {0x3C00, 5, 10, 15, 112, 0, (uint64_t)0x3FFF << 48},  // read back below
  };
  for (const auto& c : cases) {
    IEEEFloat x = value(c.bits, c.e, c.s, c.mode);
    x.convert(c.to_e, c.to_s);
    EXPECT_EQ(c.to_e, x.exp_width);
    EXPECT_EQ(c.to_s, x.sig_width);
    EXPECT_EQ(IEEEFloat::repr_for(c.to_e, c.to_s), x.repr);
    EXPECT_EQ(c.mode, x.rounding_mode);
    if (c.to_e == 15) {
      EXPECT_EQ(Number::pow2(112) * Number(0x3FFFL), x.to_bits());
    } else {
      EXPECT_EQ(hex(c.want), hex(pattern(x))) << hex(c.bits) << " to " << c.to_e << "/" << c.to_s;
    }
  }
}

TEST(IEEEFloat, Binary32ThroughBinary64IsTheIdentity)
{
  std::mt19937_64 g(5);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t a = (uint32_t)float_patterns::random_pattern(g, Format{8, 23});
    IEEEFloat x = value(a, 8, 23, g() % 4);
    if (x.is_nan()) continue;
    x.convert(11, 52);
    x.convert(8, 23);
    ASSERT_EQ(hex(a), hex(pattern(x)));
  }
}

TEST(IEEEFloat, FromRationalTable)
{
  struct {
    const char* q;
    unsigned mode;
    uint64_t want;
  } const cases[] = {
      {"1/3", 0, 0x3555},   {"-1/3", 0, 0xB555}, {"-1/3", 2, 0xB555},  {"-1/3", 3, 0xB556},
      {"3", 0, 0x4200},     {"1048576", 0, 0x7C00}, {"1048576", 1, 0x7BFF}, {"0", 0, 0x0000},
      {"2596/15", 0, 0x5969},  // 173.0666..: nearer 173.125 than 173
      {"-65520", 0, 0xFC00},  {"-65520", 2, 0xFBFF}, {"65519", 0, 0x7BFF},
      {"1/33554432", 0, 0x0000},  // 2^-25: half the smallest subnormal, ties to even
      {"3/67108864", 0, 0x0001}, {"1/33554432", 2, 0x0001}, {"-1/33554432", 0, 0x8000},
  };
  for (const auto& c : cases) {
    const IEEEFloat x = IEEEFloat::from_rational(Number::from_str(c.q), 5, 10, c.mode);
    EXPECT_EQ(hex(c.want), hex(pattern(x))) << c.q << " mode " << c.mode;
    EXPECT_EQ(c.mode, x.rounding_mode);
  }
  const IEEEFloat third = IEEEFloat::from_rational(Number::from_str("1/3"), 8, 23, 0);
  EXPECT_EQ((unsigned)IEEEFloat::REPR_SINGLE, third.repr);
  EXPECT_EQ(0x3EAAAAABu, third.single_bits);
  EXPECT_EQ("bad rounding mode: 5", error_of([] {
              IEEEFloat::from_rational(Number::from_str("1/3"), 5, 10, 5);
            }));
  EXPECT_EQ(0x4200u, pattern(IEEEFloat::from_rational(Number(3L), 5, 10, 5)));
}

/* Whether x is the correctly rounded value of q, by exact comparison
   with its neighbours. */
bool correctly_rounded(const IEEEFloat& x, const mpq_t q, unsigned mode)
{
  if (x.is_inf() || x.is_nan()) return false;
  mpq_t v, lo, hi, a, b;
  mpq_inits(v, lo, hi, a, b, nullptr);
  auto load = [](mpq_t out, const IEEEFloat& f) {
    const Number n = f.to_number();
    mpz_t z;
    mpz_init(z);
    n.numerator().get_mpz(z);
    mpq_set_num(out, z);
    n.denominator().get_mpz(z);
    mpq_set_den(out, z);
    mpq_canonicalize(out);
    mpz_clear(z);
  };
  load(v, x);
  IEEEFloat down = x, up = x;
  down.next_ieee(false);
  up.next_ieee(true);
  bool ok;
  switch (mode) {
    case IEEEFloat::ROUND_EVEN: {
      // no neighbour is nearer, and a tie goes to the even pattern
      mpq_sub(a, q, v);
      mpq_abs(a, a);
      ok = true;
      for (const IEEEFloat* n : {&down, &up}) {
        if (n->is_inf()) continue;
        load(lo, *n);
        mpq_sub(b, q, lo);
        mpq_abs(b, b);
        const int c = mpq_cmp(a, b);
        if (c > 0 || (c == 0 && (pattern(x) & 1) != 0)) ok = false;
      }
      break;
    }
    case IEEEFloat::ROUND_PLUS_INF:
      if (!down.is_inf()) load(lo, down);
      ok = mpq_cmp(v, q) >= 0 && (down.is_inf() || mpq_cmp(lo, q) < 0);
      break;
    case IEEEFloat::ROUND_MINUS_INF:
      if (!up.is_inf()) load(hi, up);
      ok = mpq_cmp(v, q) <= 0 && (up.is_inf() || mpq_cmp(hi, q) > 0);
      break;
    default: {
      const IEEEFloat& away = mpq_sgn(q) < 0 ? down : up;
      if (!away.is_inf()) load(hi, away);
      mpq_abs(a, v);
      mpq_abs(b, q);
      mpq_abs(hi, hi);
      ok = mpq_cmp(a, b) <= 0 && (away.is_inf() || mpq_cmp(hi, b) > 0);
    }
  }
  mpq_clears(v, lo, hi, a, b, nullptr);
  return ok;
}

TEST(IEEEFloat, FromRationalRoundsCorrectly)
{
  const Format formats[] = {{5, 10}, {8, 23}, {4, 3}, {11, 52}, {6, 30}};
  std::mt19937_64 g(11);
  mpq_t q;
  mpq_init(q);
  for (const Format f : formats) {
    for (int i = 0; i < 3000; ++i) {
      // numerator and denominator of up to 2s + 10 bits, scaled to reach
      // the subnormal range and the top of the format
      const unsigned bits = 2 * f.s + 10;
      mpz_t n, d;
      mpz_init(n);
      mpz_init(d);
      for (mpz_ptr z : {n, d}) {
        mpz_set_ui(z, 0);
        for (unsigned k = 0; k < bits; k += 32) {
          mpz_mul_2exp(z, z, 32);
          mpz_add_ui(z, z, g() & 0xFFFFFFFFu);
        }
        mpz_fdiv_r_2exp(z, z, 1 + g() % bits);
        mpz_add_ui(z, z, 1);
      }
      const long range = ((long)1 << (f.e - 1)) + (long)f.s;
      const long scale = (long)(g() % (2 * range)) - range;
      if (scale >= 0) mpz_mul_2exp(n, n, scale); else mpz_mul_2exp(d, d, -scale);
      if (g() & 1) mpz_neg(n, n);
      mpq_set_num(q, n);
      mpq_set_den(q, d);
      mpq_canonicalize(q);
      char* text = mpq_get_str(nullptr, 10, q);
      const Number r = Number::from_str(text);
      const unsigned mode = g() % 4;
      const IEEEFloat x = IEEEFloat::from_rational(r, f.e, f.s, mode);
      if (!x.is_inf()) {
        ASSERT_TRUE(correctly_rounded(x, q, mode)) << text << " mode " << mode << " format " << f.e
                                                   << "/" << f.s << " gives " << x.to_debug_str();
      }
      void (*freefunc)(void*, size_t);
      mp_get_memory_functions(nullptr, nullptr, &freefunc);
      freefunc(text, strlen(text) + 1);
      mpz_clear(n);
      mpz_clear(d);
    }
  }
  mpq_clear(q);
}

TEST(IEEEFloat, ToNumberAndToInteger)
{
  EXPECT_EQ("1365/4096", half(0x3555).to_number().to_str());
  EXPECT_EQ("1/16777216", half(0x0001).to_number().to_str());
  EXPECT_EQ("0", half(0x8000).to_number().to_str());
  EXPECT_EQ("-65504", half(0xFBFF).to_number().to_str());
  EXPECT_EQ("can't convert infinity to a Number", error_of([] { half(0x7C00).to_number(); }));
  EXPECT_EQ("can't convert NaN to a Number", error_of([] { half(0x7C01).to_number(); }));
  EXPECT_EQ("-340282346638528859811704183484516925440",
            value(0xFF7FFFFF, 8, 23).to_number().to_str());
  struct {
    uint64_t bits;
    unsigned mode, n;
    long want;
  } const cases[] = {
      {0x4100, 0, 0, 2},   {0x4100, 1, 0, 2},   {0x4100, 2, 0, 3},  {0x4100, 3, 0, 2},
      {0xC100, 0, 0, -2},  {0xC100, 1, 0, -2},  {0xC100, 2, 0, -2}, {0xC100, 3, 0, -3},
      {0x4300, 0, 0, 4},   {0x7E00, 0, 0, 0},   {0x7C00, 0, 0, 0},  {0x8000, 3, 0, 0},
      {0x5CB0, 0, 8, 44},  {0xDCB0, 0, 8, -44}, {0x5A40, 0, 8, 200}, {0x3A00, 0, 0, 1},
      {0x3800, 0, 0, 0},   {0x3800, 2, 0, 1},   {0xB400, 3, 0, -1}, {0x0001, 2, 0, 1},
      {0x3C01, 9, 0, 1},  // an invalid index truncates
      {0x7BFF, 0, 4, 0},   {0x7BFF, 0, 0, 65504},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Number(c.want), half(c.bits, c.mode).to_integer(c.n))
        << hex(c.bits) << " mode " << c.mode << " width " << c.n;
  }
  EXPECT_EQ("9007199254740991", value(0x433FFFFFFFFFFFFFull, 11, 52).to_integer(0).to_str());
}

TEST(IEEEFloat, RoundToIntegral)
{
  struct {
    uint64_t bits;
    unsigned mode;
    uint64_t want;
  } const cases[] = {
      {0xB400, 0, 0x8000}, {0x4100, 0, 0x4000}, {0x4100, 2, 0x4200}, {0x7C00, 0, 0x7C00},
      {0x7C05, 0, 0xFC01}, {0x8000, 2, 0x8000}, {0x7BFF, 0, 0x7BFF}, {0xBA00, 3, 0xBC00},
  };
  for (const auto& c : cases) {
    const IEEEFloat r = half(c.bits, c.mode).round_to_integral();
    EXPECT_EQ(hex(c.want), hex(pattern(r))) << hex(c.bits) << " mode " << c.mode;
    EXPECT_EQ(c.mode, r.rounding_mode);
  }
  EXPECT_EQ(0xC0000000u, pattern(value(0xBFC00000, 8, 23, 0).round_to_integral()));
}

// ------------------------------------------------------------ text

TEST(IEEEFloat, DecimalText)
{
  struct {
    uint64_t bits;
    const char* text;
  } const cases[] = {
      {0x3C00, "1"},     {0x3800, "0.5"},      {0x5640, "100"},     {0x4900, "10"},
      {0x4000, "2"},     {0x5CB0, "300"},      {0x7BFF, "65500"},   {0x2E66, "0.1"},
      {0x03FF, "0.000061"}, {0xBC00, "-1"},    {0x8000, "-0"},      {0x0000, "0"},
      {0x0001, "0.00000006"}, {0x3555, "0.3333"}, {0x0400, "0.00006104"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, half(c.bits).to_float_str()) << hex(c.bits);
  EXPECT_EQ("0.1", value(0x3DCCCCCD, 8, 23).to_float_str());
  EXPECT_EQ("16777216", value(0x4B800000, 8, 23).to_float_str());
  EXPECT_EQ("340282350000000000000000000000000000000", value(0x7F7FFFFF, 8, 23).to_float_str());
  EXPECT_EQ("0.30000000000000004", value(0x3FD3333333333334ull, 11, 52).to_float_str());
  EXPECT_EQ("-2.5", value(0xC100, 5, 10).to_decimal_string());
  EXPECT_EQ("0", IEEEFloat().to_float_str());
  EXPECT_EQ("can't convert NaN to float str", error_of([] { half(0x7C01).to_float_str(); }));
  EXPECT_EQ("can't convert Infinity to float str", error_of([] { half(0xFC00).to_float_str(); }));
}

TEST(IEEEFloat, DebugText)
{
  EXPECT_EQ("[5:10]1{0_01111_0000000000}", half(0x3C00).to_debug_str());
  EXPECT_EQ("[5:10]NaN{1_11111_0000000001}", half(0x7C01).to_debug_str());
  EXPECT_EQ("[5:10]-Inf{1_11111_0000000000}", half(0xFC00).to_debug_str());
  EXPECT_EQ("[5:10]+Inf{0_11111_0000000000}", half(0x7C00).to_debug_str());
  EXPECT_EQ("[5:10]-0{1_00000_0000000000}", half(0x8000).to_debug_str());
  EXPECT_EQ("[8:23]1{0_01111111_00000000000000000000000}", value(0x3F800000, 8, 23).to_debug_str());
  EXPECT_EQ("[0:0]+0{0}", IEEEFloat().to_debug_str());
}

void expect_round_trip(const IEEEFloat& x)
{
  const std::string text = x.to_float_str();
  const IEEEFloat back =
      IEEEFloat::from_rational(Number::from_str(text), x.exp_width, x.sig_width, 0);
  ASSERT_TRUE(back.eq(x) && back.sign() == x.sign()) << text << " " << x.to_debug_str();
}

TEST(IEEEFloat, Binary16TextReadsBackAsTheSameValue)
{
  for (uint64_t bits = 1; bits < 0x10000; ++bits) {
    const IEEEFloat x = half(bits);
    if (x.is_nan() || x.is_inf() || x.is_zero()) continue;
    expect_round_trip(x);
  }
}

TEST(IEEEFloat, Binary32TextReadsBackAsTheSameValue)
{
  std::mt19937_64 g(17);
  for (int i = 0; i < 100000; ++i) {
    const IEEEFloat x = value(float_patterns::random_pattern(g, Format{8, 23}), 8, 23);
    if (x.is_nan() || x.is_inf() || x.is_zero()) continue;
    expect_round_trip(x);
  }
}

}  // namespace
