#include <gmpxx.h>
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/Number.h"

namespace tblt {

/* The tests' view of the two forms. */
struct NumberProbe {
  static bool small(const Number& x) { return x.den_ != 0; }

  static mpq_class value(const Number& x)
  {
    mpq_class q;
    if (small(x)) {
      mpz_set_si(q.get_num_mpz_t(), x.w_.num);
      mpz_set_si(q.get_den_mpz_t(), x.den_);
    } else {
      mpz_set(q.get_num_mpz_t(), x.w_.big->num);
      mpz_set(q.get_den_mpz_t(), x.w_.big->den);
    }
    return q;
  }

  /* The canonical value q, small when both parts fit a word (and the
     numerator is not -2^63) unless big is asked for. */
  static Number make(const mpq_class& q, bool big)
  {
    Number x;
    const mpz_class& n = q.get_num();
    const mpz_class& d = q.get_den();
    if (!big && n.fits_slong_p() && d.fits_slong_p() && n != mpz_class(LONG_MIN)) {
      x.w_.num = n.get_si();
      x.den_ = d.get_si();
    } else {
      x.assign_mpz_big(n.get_mpz_t(), d.get_mpz_t());
    }
    return x;
  }

  /* A small-form object holding the raw words, normal or not. */
  static Number raw(long n, long d)
  {
    Number x;
    x.w_.num = n;
    x.den_ = d;
    return x;
  }

  /* Empty when x is in the normal form, else what is wrong. */
  static std::string fault(const Number& x)
  {
    if (small(x)) {
      if (x.den_ <= 0) return "small denominator not positive";
      if (x.w_.num == LONG_MIN) return "small numerator -2^63";
      if (x.w_.num == 0 && x.den_ != 1) return "zero with denominator not 1";
      mpz_class g;
      mpz_class n(x.w_.num), d(x.den_);
      mpz_gcd(g.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
      if (g != 1) return "small not reduced";
      return "";
    }
    mpq_class q = value(x);
    if (sgn(q.get_den()) <= 0) return "big denominator not positive";
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    if (sgn(q.get_num()) == 0 ? q.get_den() != 1 : g != 1) return "big not reduced";
    return "";
  }
};

}  // namespace tblt

namespace {

using tblt::Number;
using tblt::NumberProbe;

mpz_class power2(unsigned n)
{
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 2, n);
  return p;
}

mpq_class fraction(const mpz_class& n, const mpz_class& d)
{
  mpq_class q(n, d);
  q.canonicalize();
  return q;
}

/* Values around every boundary of the forms, and fractions whose parts
   have from 1 to 200 bits. */
std::vector<mpq_class> boundary_values()
{
  std::vector<mpq_class> v;
  const unsigned edges[] = {31, 62, 63, 64};
  std::vector<mpz_class> ints = {0, 1, 2, 3};
  for (unsigned e : edges) {
    ints.push_back(power2(e) - 1);
    ints.push_back(power2(e));
    ints.push_back(power2(e) + 1);
  }
  for (const mpz_class& i : ints) {
    v.push_back(mpq_class(i));
    if (i != 0) v.push_back(mpq_class(-i));
  }
  gmp_randclass random(gmp_randinit_default);
  random.seed(33);
  // numerator and denominator bit lengths
  const unsigned bits[][2] = {{1, 2},   {2, 3},   {10, 10}, {20, 20}, {20, 1},   {1, 20},
                              {31, 31}, {32, 31}, {31, 32}, {32, 32}, {33, 20},  {61, 62},
                              {62, 61}, {62, 62}, {63, 62}, {62, 63}, {63, 63},  {64, 1},
                              {64, 64}, {65, 2},  {1, 65},  {100, 100}, {200, 1}, {1, 200},
                              {200, 200}, {150, 30}};
  for (const auto& nd : bits) {
    const mpz_class n = random.get_z_bits(nd[0]) | power2(nd[0] - 1);
    const mpz_class d = random.get_z_bits(nd[1]) | power2(nd[1] - 1);
    const mpq_class q = fraction(n, d);
    v.push_back(q);
    v.push_back(-q);
  }
  v.push_back(fraction(power2(61) + 1, 7));
  v.push_back(fraction(power2(61) + 5, 3));
  v.push_back(fraction(power2(63) - 1, 2));
  v.push_back(fraction(1, power2(63) - 1));
  v.push_back(fraction(-(power2(63) - 1), power2(62) - 1));
  return v;
}

struct Operand {
  mpq_class q;
  Number x;
};

/* Every value in its natural form, and a big-form copy of every value
   that has a small form. */
std::vector<Operand> operands()
{
  std::vector<Operand> ops;
  for (const mpq_class& q : boundary_values()) {
    Number natural = NumberProbe::make(q, false);
    ops.push_back({q, natural});
    if (NumberProbe::small(natural)) ops.push_back({q, NumberProbe::make(q, true)});
  }
  return ops;
}

std::string text(const mpq_class& q) { return q.get_str(); }

/* Empty when x holds the value q in the normal form, else what differs. */
std::string mismatch(const mpq_class& q, const Number& x)
{
  const std::string fault = NumberProbe::fault(x);
  if (!fault.empty()) return fault;
  if (NumberProbe::value(x) != q) return "value " + x.to_str() + ", expected " + text(q);
  return "";
}

#define EXPECT_VALUE(expected, actual, what) \
  EXPECT_EQ("", mismatch((expected), (actual))) << what

std::string describe(const Operand& a)
{
  return text(a.q) + (NumberProbe::small(a.x) ? " (small)" : " (big)");
}

TEST(NumberVsGmp, ArithmeticAndComparison)
{
  const std::vector<Operand> ops = operands();
  ASSERT_GE(ops.size(), 150u);
  for (const Operand& a : ops) {
    for (const Operand& b : ops) {
#define what describe(a) << " and " << describe(b)
      EXPECT_VALUE(a.q + b.q, a.x + b.x, what << " +");
      EXPECT_VALUE(a.q - b.q, a.x - b.x, what << " -");
      EXPECT_VALUE(a.q * b.q, a.x * b.x, what << " *");
      Number s(a.x), d(a.x), m(a.x);
      s += b.x;
      d -= b.x;
      m *= b.x;
      EXPECT_VALUE(a.q + b.q, s, what << " +=");
      EXPECT_VALUE(a.q - b.q, d, what << " -=");
      EXPECT_VALUE(a.q * b.q, m, what << " *=");
      if (b.q != 0) {
        EXPECT_VALUE(a.q / b.q, a.x / b.x, what << " /");
        Number q(a.x);
        q /= b.x;
        EXPECT_VALUE(a.q / b.q, q, what << " /=");
      }
      EXPECT_EQ(a.q < b.q, a.x < b.x) << what << " <";
      EXPECT_EQ(a.q <= b.q, a.x <= b.x) << what << " <=";
      EXPECT_EQ(a.q >= b.q, a.x >= b.x) << what << " >=";
      EXPECT_EQ(a.q == b.q, a.x == b.x) << what << " ==";
      Number assigned(b.x);
      assigned = a.x;
      EXPECT_VALUE(a.q, assigned, what << " =");
      EXPECT_EQ(NumberProbe::small(assigned), NumberProbe::small(b.x) && NumberProbe::small(a.x))
          << what << " = keeps a big destination";
      // machine-integer operands
      if (NumberProbe::small(b.x) && b.q.get_den() == 1) {
        const long k = b.q.get_num().get_si();
        EXPECT_VALUE(a.q + b.q, a.x + k, what << " + long");
        EXPECT_VALUE(a.q - b.q, a.x - k, what << " - long");
        Number sl(a.x), dl(a.x);
        sl += k;
        dl -= k;
        EXPECT_VALUE(a.q + b.q, sl, what << " += long");
        EXPECT_VALUE(a.q - b.q, dl, what << " -= long");
        if (k != 0) {
          EXPECT_VALUE(a.q / b.q, a.x / k, what << " / long");
        }
      }
#undef what
    }
  }
}

/* Products and sums of fractions whose parts lie between 2^10 and 2^24 and
   share factors (powers of two among them), where both gcds of a product
   run side by side. */
TEST(NumberVsGmp, MidSizedFractionsWithCommonFactors)
{
  std::mt19937_64 random(7);
  const long factors[] = {1, 2, 3, 4, 6, 8, 12, 17, 64, 1024, 3 * 1024, 4093};
  auto part = [&]() {
    const long k = factors[random() % (sizeof factors / sizeof factors[0])];
    return k * (static_cast<long>(random() % (1 << 14)) + 1024);
  };
  for (int i = 0; i < 4000; ++i) {
    const long a = (random() & 1) ? part() : -part(), b = part(), c = part(), d = part();
    mpq_class qa(a, b), qc(c, d);
    qa.canonicalize();
    qc.canonicalize();
    const Number x = Number(a) / Number(b), y = Number(c) / Number(d);
    const std::string what = text(qa) + " and " + text(qc);
    EXPECT_VALUE(qa * qc, x * y, what << " *");
    EXPECT_VALUE(qa + qc, x + y, what << " +");
  }
}

/* Sums and products whose word results cancel: the denominators' gcd a
   power of two, odd, or both, with and without a further common factor of
   the new numerator, and sums that vanish. */
TEST(NumberVsGmp, CancellingWordResults)
{
  const long cases[][4] = {
      {1, 4, 1, 4},         {3, 8, 1, 8},       {1, 6, 1, 3},        {5, 12, 1, 12},
      {1, 6, -1, 6},        {7, 24, 5, 24},     {1, 1536, 1, 512},   {11, 3 * 1024, 1, 3 * 1024},
      {-5, 4093 * 6, 1, 4093 * 3}, {1, 10, 1, 15}, {3, 1 << 20, 5, 3 << 20}, {1, 999983, 999982, 999983},
      {6, 35, 10, 21},      {-4, 9, 27, 8},     {1 << 30, 3, 9, 1 << 29}, {1, 2, -1, 2},
  };
  for (const auto& c : cases) {
    const mpq_class qa = fraction(c[0], c[1]), qb = fraction(c[2], c[3]);
    const Number a = Number(c[0]) / Number(c[1]), b = Number(c[2]) / Number(c[3]);
    const std::string what = text(qa) + " and " + text(qb);
    EXPECT_VALUE(qa + qb, a + b, what << " +");
    EXPECT_VALUE(qa - qb, a - b, what << " -");
    EXPECT_VALUE(qa * qb, a * b, what << " *");
    EXPECT_VALUE(qb - qa, b - a, what << " reversed -");
    EXPECT_TRUE(NumberProbe::small(a + b) && NumberProbe::small(a * b)) << what;
  }
}

TEST(NumberVsGmp, SingleOperandOperations)
{
  for (const Operand& a : operands()) {
    const std::string what = text(a.q) + (NumberProbe::small(a.x) ? "s" : "b");
    EXPECT_VALUE(-a.q, -a.x, what << " unary -");
    Number n(a.x);
    n.negate();
    EXPECT_VALUE(-a.q, n, what << " negate");
    mpz_class fl;
    mpz_fdiv_q(fl.get_mpz_t(), a.q.get_num_mpz_t(), a.q.get_den_mpz_t());
    EXPECT_VALUE(mpq_class(fl), a.x.floor(), what << " floor");
    EXPECT_VALUE(mpq_class(a.q.get_num()), a.x.numerator(), what << " numerator");
    EXPECT_VALUE(mpq_class(a.q.get_den()), a.x.denominator(), what << " denominator");
    if (a.q != 0) {
      EXPECT_VALUE(1 / a.q, Number::inverse(a.x), what << " inverse");
    }
    EXPECT_EQ(text(a.q), a.x.to_str()) << what;
    std::ostringstream out;
    out << a.x;
    EXPECT_EQ(text(a.q), out.str()) << what;
    EXPECT_VALUE(a.q, Number::from_str(a.x.to_str()), what << " from_str");
    // the same object on both sides
    Number twice(a.x), square(a.x), none(a.x), one(a.x);
    twice += twice;
    square *= square;
    none -= none;
    EXPECT_VALUE(a.q + a.q, twice, what << " x += x");
    EXPECT_VALUE(a.q * a.q, square, what << " x *= x");
    EXPECT_VALUE(mpq_class(0), none, what << " x -= x");
    if (a.q != 0) {
      one /= one;
      EXPECT_VALUE(mpq_class(1), one, what << " x /= x");
    }
  }
}

TEST(NumberVsGmp, IntegerOperations)
{
  std::vector<Operand> ints;
  for (const Operand& a : operands()) {
    if (a.q.get_den() == 1) ints.push_back(a);
  }
  for (const Operand& a : ints) {
    const std::string what = text(a.q) + (NumberProbe::small(a.x) ? "s" : "b");
    for (const Operand& b : ints) {
      if (b.q == 0) continue;
      Number q, r;
      a.x.divmod(b.x, q, r);
      mpz_class eq, er;
      if (NumberProbe::small(a.x) && NumberProbe::small(b.x)) {
        mpz_tdiv_qr(eq.get_mpz_t(), er.get_mpz_t(), a.q.get_num_mpz_t(), b.q.get_num_mpz_t());
      } else {
        mpz_fdiv_qr(eq.get_mpz_t(), er.get_mpz_t(), a.q.get_num_mpz_t(), b.q.get_num_mpz_t());
      }
      EXPECT_VALUE(mpq_class(eq), q, what << " divmod " << text(b.q));
      EXPECT_VALUE(mpq_class(er), r, what << " divmod " << text(b.q));
    }
    for (unsigned k : {0u, 1u, 2u, 30u, 31u, 32u, 60u, 61u, 62u, 63u, 64u, 65u, 100u}) {
      Number out(7);
      a.x.shift_left(k, out);
      EXPECT_VALUE(mpq_class(a.q.get_num() * power2(k)), out, what << " << " << k);
      if (a.q >= 0) {
        a.x.shift_right(k, out);
        EXPECT_VALUE(mpq_class(a.q.get_num() / power2(k)), out, what << " >> " << k);
        Number set(a.x), cleared(a.x);
        set.assign_bit(k, true);
        cleared.assign_bit(k, false);
        mpz_class es = a.q.get_num(), ec = a.q.get_num();
        mpz_setbit(es.get_mpz_t(), k);
        mpz_clrbit(ec.get_mpz_t(), k);
        EXPECT_VALUE(mpq_class(es), set, what << " set bit " << k);
        EXPECT_VALUE(mpq_class(ec), cleared, what << " clear bit " << k);
        Number set2(a.x);
        set2.set_bit(k);
        EXPECT_VALUE(mpq_class(es), set2, what << " set_bit " << k);
      }
    }
    if (NumberProbe::small(a.x)) {
      for (const Operand& b : ints) {
        if (!NumberProbe::small(b.x)) continue;
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), a.q.get_num_mpz_t(), b.q.get_num_mpz_t());
        EXPECT_EQ(g.get_str(), std::to_string(Number::gcd(a.q.get_num().get_si(),
                                                           b.q.get_num().get_si())))
            << what << " gcd " << text(b.q);
      }
    }
  }
  for (unsigned k = 0; k <= 130; ++k) {
    EXPECT_VALUE(mpq_class(power2(k)), Number::pow2(k), "pow2 " << k);
    Number small, big = NumberProbe::make(mpq_class(3), true);
    small.assign_pow2(k);
    big.assign_pow2(k);
    EXPECT_VALUE(mpq_class(power2(k)), small, "assign_pow2 " << k);
    EXPECT_VALUE(mpq_class(power2(k)), big, "assign_pow2 " << k);
    EXPECT_EQ(k <= 62, NumberProbe::small(small)) << k;
    EXPECT_EQ(k <= 62, NumberProbe::small(Number::pow2(k))) << k;
    EXPECT_FALSE(NumberProbe::small(big)) << k;
  }
}

/* ------------------------------------------------------------- edge cases */

enum Form { SMALL, BIG, EITHER };

struct Edge {
  const char* name;
  std::function<Number()> make;
  const char* value;
  Form form;
};

Number big(const char* text) { return NumberProbe::make(mpq_class(text), true); }
Number small(const char* text) { return NumberProbe::make(mpq_class(text), false); }

const char* const P63 = "9223372036854775808";
const char* const P63m1 = "9223372036854775807";
const char* const M63 = "-9223372036854775808";
const char* const P64 = "18446744073709551616";
const char* const P70 = "1180591620717411303424";

TEST(Number, EdgeCases)
{
  const Edge edges[] = {
      // sums
      {"max + 1", [] { return small(P63m1) + Number(1); }, P63, BIG},
      {"-max - 1", [] { return small("-9223372036854775807") - Number(1); }, M63, BIG},
      {"5 + (-2^63 + 5)",
       [] { return Number(5) + small("-9223372036854775803"); }, "-9223372036854775798", SMALL},
      {"1/6 + 1/3", [] { return small("1/6") + small("1/3"); }, "1/2", SMALL},
      {"1/2 + 1/2", [] { return small("1/2") + small("1/2"); }, "1", SMALL},
      {"3/4 * 2/3", [] { return small("3/4") * small("2/3"); }, "1/2", SMALL},
      {"2^70 - (2^70 - 1)", [] { return big(P70) - big("1180591620717411303423"); }, "1", BIG},
      {"big 7/3 * 0", [] { return big("7/3") * Number(0); }, "0", SMALL},
      {"big 2^70 * 0", [] { return big(P70) * Number(0); }, "0", BIG},
      {"5 += -7", [] { Number x(5); x += -7L; return x; }, "-2", SMALL},
      {"max += 1", [] { Number x(LONG_MAX); x += 1L; return x; }, P63, BIG},
      {"3 -= -2^63", [] { Number x(3); x -= LONG_MIN; return x; }, "9223372036854775811", BIG},
      // negation and division
      {"-(-2^63 + 1)", [] { return -small("-9223372036854775807"); }, P63m1, SMALL},
      {"-0", [] { return -Number(0); }, "0", SMALL},
      {"negate a small -2^63",
       [] { Number x = NumberProbe::raw(LONG_MIN, 1); x.negate(); return x; }, P63, BIG},
      {"(1/3) / -2", [] { return small("1/3") / -2L; }, "-1/6", SMALL},
      {"x / -2^63", [] { return Number(3) / LONG_MIN; }, "-3/9223372036854775808", BIG},
      {"1 / (-2/3)", [] { return Number(1) / small("-2/3"); }, "-3/2", SMALL},
      {"1 / big 2^64", [] { return Number(1) / big(P64); }, "1/18446744073709551616", BIG},
      {"inverse of -2/3", [] { return Number::inverse(small("-2/3")); }, "-3/2", SMALL},
      {"inverse of big 3/7", [] { return Number::inverse(big("3/7")); }, "7/3", SMALL},
      // floor, parts, powers
      {"floor -7/2", [] { return small("-7/2").floor(); }, "-4", SMALL},
      {"floor 7/2", [] { return small("7/2").floor(); }, "3", SMALL},
      {"floor -4", [] { return Number(-4).floor(); }, "-4", SMALL},
      {"floor big -(2^70+1)/2",
       [] { return big("-1180591620717411303425/2").floor(); }, "-590295810358705651713", BIG},
      {"denominator 5/7", [] { return small("5/7").denominator(); }, "7", SMALL},
      {"denominator big 1/2^40", [] { return big("1/1099511627776").denominator(); },
       "1099511627776", BIG},
      {"denominator big 1/3", [] { return big("1/3").denominator(); }, "3", SMALL},
      {"numerator 6", [] { return Number(6).numerator(); }, "6", SMALL},
      {"numerator -7/2", [] { return small("-7/2").numerator(); }, "-7", SMALL},
      {"pow2 61", [] { return Number::pow2(61); }, "2305843009213693952", SMALL},
      {"pow2 62", [] { return Number::pow2(62); }, "4611686018427387904", SMALL},
      {"pow2 63", [] { return Number::pow2(63); }, P63, BIG},
      // assignment and bits
      {"small 5 into big", [] { Number x = big(P70); x = Number(5); return x; }, "5", BIG},
      {"set bit 63 of 1", [] { Number x(1); x.set_bit(63); return x; }, "9223372036854775809",
       BIG},
      {"set bit 62 of 1", [] { Number x(1); x.set_bit(62); return x; }, "4611686018427387905",
       SMALL},
      {"clear bit 70", [] { Number x(15); x.assign_bit(70, false); return x; }, "15", SMALL},
      {"clear bit 3 of 15", [] { Number x(15); x.assign_bit(3, false); return x; }, "7", SMALL},
      {"0x1FF >> 4", [] { Number r; Number(0x1FF).shift_right(4, r); return r; }, "31", SMALL},
      {"0x1FF >> 0", [] { Number r; Number(0x1FF).shift_right(0, r); return r; }, "511", SMALL},
      {"2^100 >> 90",
       [] { Number r, x = Number::pow2(100); x.shift_right(90, r); return r; }, "1024", EITHER},
      {"small >> 64", [] { Number r; Number(LONG_MAX).shift_right(64, r); return r; }, "0",
       SMALL},
      {"1 << 62", [] { Number r; Number(1).shift_left(62, r); return r; }, "4611686018427387904",
       SMALL},
      {"2^62 << 1", [] { Number r; Number::pow2(62).shift_left(1, r); return r; }, P63, BIG},
      {"17 divmod 5 (q)", [] { Number q, r; Number(17).divmod(Number(5), q, r); return q; }, "3",
       SMALL},
      {"17 divmod 5 (r)", [] { Number q, r; Number(17).divmod(Number(5), q, r); return r; }, "2",
       SMALL},
      {"2^70 + 3 divmod 2^35 (q)",
       [] { Number q, r; big("1180591620717411303427").divmod(Number::pow2(35), q, r); return q; },
       "34359738368", BIG},
      {"2^70 + 3 divmod 2^35 (r)",
       [] { Number q, r; big("1180591620717411303427").divmod(Number::pow2(35), q, r); return r; },
       "3", BIG},
      // text
      {"empty text", [] { return Number::from_str(""); }, "0", SMALL},
      {"lone minus", [] { return Number::from_str("-"); }, "0", SMALL},
      {"-0", [] { return Number::from_str("-0"); }, "0", SMALL},
      {"2^63 - 1", [] { return Number::from_str(P63m1); }, P63m1, SMALL},
      {"2^63", [] { return Number::from_str(P63); }, P63, BIG},
      {"-2^63", [] { return Number::from_str(M63); }, M63, BIG},
      {"6/8", [] { return Number::from_str("6/8"); }, "3/4", SMALL},
      {"-6/8", [] { return Number::from_str("-6/8"); }, "-3/4", SMALL},
      {"1.5", [] { return Number::from_str("1.5"); }, "3/2", SMALL},
      {".5", [] { return Number::from_str(".5"); }, "1/2", SMALL},
      {"5.", [] { return Number::from_str("5."); }, "5", SMALL},
      {"-1.25", [] { return Number::from_str("-1.25"); }, "-5/4", SMALL},
      {"0.000", [] { return Number::from_str("0.000"); }, "0", SMALL},
      {"1e3", [] { return Number::from_str("1e3"); }, "1000", SMALL},
      {"25e2", [] { return Number::from_str("25e2"); }, "2500", SMALL},
      {"1.5e-3", [] { return Number::from_str("1.5e-3"); }, "3/2000", SMALL},
      {"1E+2", [] { return Number::from_str("1E+2"); }, "100", SMALL},
      {"1e5x", [] { return Number::from_str("1e5x"); }, "100000", SMALL},
      {"-1.25e7", [] { return Number::from_str("-1.25e7"); }, "-12500000", SMALL},
      {"10000000000.5", [] { return Number::from_str("10000000000.5"); }, "20000000001/2", BIG},
      {"2147483647.5", [] { return Number::from_str("2147483647.5"); }, "4294967295/2", BIG},
      {"1073741823.5", [] { return Number::from_str("1073741823.5"); }, "2147483647/2", SMALL},
      {"3000000000 (fits a word)", [] { return Number::from_str("3000000000/7"); },
       "3000000000/7", BIG},
      {"the largest exponent", [] { return Number::from_str("1e-100000") * Number::from_str("1e100000"); },
       "1", BIG},
  };
  for (const Edge& e : edges) {
    Number r = e.make();
    EXPECT_EQ(e.value, r.to_str()) << e.name;
    EXPECT_EQ("", NumberProbe::fault(r)) << e.name;
    if (e.form != EITHER) {
      EXPECT_EQ(e.form == SMALL, NumberProbe::small(r)) << e.name;
    }
  }
}

TEST(Number, ComparisonEdgeCases)
{
  EXPECT_TRUE(small("2305843009213693953/7") < small("2305843009213693957/3"));
  EXPECT_FALSE(small("3/4") < small("3/4"));
  EXPECT_TRUE(small("-1/2") < Number(0));
  EXPECT_FALSE(Number(0) < Number(0));
  const Number s = small("3/4"), b = big("3/4");
  EXPECT_TRUE(s == b);
  EXPECT_FALSE(s < b);
  EXPECT_FALSE(b < s);
  EXPECT_TRUE(s <= b && s >= b && b <= s && b >= s);
  EXPECT_TRUE(Number(0) < big(P70));
  EXPECT_TRUE(big("-1180591620717411303424") < Number(0));
  Number x = big(P70);
  x += x;
  EXPECT_EQ("2361183241434822606848", x.to_str());
  x *= x;
  EXPECT_EQ("5575186299632655785383929568162090376495104", x.to_str());
}

TEST(Number, Gcd)
{
  EXPECT_EQ(0, Number::gcd(0, 0));
  EXPECT_EQ(5, Number::gcd(5, 0));
  EXPECT_EQ(7, Number::gcd(0, 7));
  EXPECT_EQ(6, Number::gcd(-12, 18));
  EXPECT_EQ(6, Number::gcd(18, 12));
  EXPECT_EQ(6, Number::gcd(12, 18));
  EXPECT_EQ(6, Number::gcd(6, 12));
  EXPECT_EQ(1L << 62, Number::gcd(LONG_MIN, 1L << 62));
  EXPECT_EQ(LONG_MIN, Number::gcd(LONG_MIN, 0));  // 2^63 wraps
  for (long x = 0; x < 200; ++x) {
    for (long y = 0; y < 200; y += 7) {
      EXPECT_EQ(Number::gcd(x, y), Number::gcd(y, x));
      if (x != 0 || y != 0) {
        EXPECT_EQ(0, x % Number::gcd(x, y));
        EXPECT_EQ(0, y % Number::gcd(x, y));
      }
    }
  }
  // word-sized operands of every length, with shared factors
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const long f = static_cast<long>(random() % 5000) + 1;
    const unsigned bits = static_cast<unsigned>(random() % 50) + 1;
    const long x = static_cast<long>(random() >> (64 - bits)) * f;
    const long y = static_cast<long>(random() >> (64 - (random() % 50 + 1))) * (random() & 1 ? f : 1);
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), mpz_class(x).get_mpz_t(), mpz_class(-y).get_mpz_t());
    EXPECT_EQ(g.get_si(), Number::gcd(x, -y)) << x << " " << y;
  }
}

TEST(Number, TextErrors)
{
  const char* const bad[] = {"1/0", "abc", "1e", "1.5e", "1.2.3", "1e5.5", "--1", "1/2e3",
                             "1e99999999999", "1e-99999999999", "1e100001", "1.5E-100001",
                             "1e99999999999999999999", "."};
  for (const char* t : bad) {
    try {
      Number::from_str(t);
      ADD_FAILURE() << t << " was accepted";
    } catch (const tblt::Exception& e) {
      EXPECT_EQ(std::string("invalid argument to Number::from_str: ") + t, e.what());
    }
  }
  try {
    Number::from_str(std::string("12\0" "3", 4));
    ADD_FAILURE() << "a text with a null character was accepted";
  } catch (const tblt::Exception&) {
  }
}

TEST(Number, TextForms)
{
  EXPECT_EQ("3/4", small("3/4").to_str());
  EXPECT_EQ("-5", Number(-5).to_str());
  EXPECT_EQ(P64, big(P64).to_str());
  EXPECT_EQ("-3/4", big("-3/4").to_str());
  EXPECT_EQ("0.25", small("1/4").to_decimal_str(2));
  EXPECT_EQ("2.000", Number(2).to_decimal_str(3));
  EXPECT_EQ("-0.3333", small("-1/3").to_decimal_str(4));
  EXPECT_EQ("18446744073709551616.0", big(P64).to_decimal_str(1));
  std::ostringstream out;
  out << Number(5) << ' ' << small("-3/4") << ' ' << big(P70);
  EXPECT_EQ(std::string("5 -3/4 ") + P70, out.str());
}

TEST(Number, DivisionByZeroIsAnError)
{
  EXPECT_THROW(Number(1) / Number(0), tblt::Exception);
  EXPECT_THROW(Number(1) / 0L, tblt::Exception);
  EXPECT_THROW(Number::inverse(big("0")), tblt::Exception);
  Number q, r;
  EXPECT_THROW(Number(1).divmod(Number(0), q, r), tblt::Exception);
}

TEST(Number, GmpIntegerExchange)
{
  // a small object takes the small form whenever the value fits a word
  // (never -2^63); a big object keeps its form
  struct {
    const char* text;
    bool fits;
  } const cases[] = {{"0", true},
                     {"-7", true},
                     {"9223372036854775807", true},
                     {"9223372036854775808", false},
                     {"-9223372036854775808", false},
                     {"18446744073709551615", false},
                     {"-1267650600228229401496703205376", false}};
  for (const auto& c : cases) {
    const mpz_class v(c.text);
    for (bool start_big : {false, true}) {
      Number x = start_big ? big("3/5") : Number(3);
      x.assign_mpz_integer(v.get_mpz_t());
      EXPECT_EQ(mpq_class(v), NumberProbe::value(x)) << c.text;
      EXPECT_EQ(c.fits && !start_big, NumberProbe::small(x)) << c.text;
      mpz_class back;
      x.get_mpz(back.get_mpz_t());
      EXPECT_EQ(v, back) << c.text;
    }
  }
  mpz_class numerator;
  small("-3/4").get_mpz(numerator.get_mpz_t());
  EXPECT_EQ(-3, numerator);
}

}  // namespace

namespace {

TEST(Number, HashAgreesAcrossFormsWithinThirtyTwoBits)
{
  EXPECT_EQ(Number(5).hash(), (uint64_t(5) << 32) + 2);
  EXPECT_EQ(Number(-1).hash(), uint64_t(1)) << "all ones rotated, plus 2";
  EXPECT_EQ((Number(1) / Number(2)).hash(), (uint64_t(1) << 32) + 4);
  for (const Operand& a : operands()) {
    const Number big = NumberProbe::make(a.q, true);
    const bool fits = a.q.get_num().fits_sint_p() && a.q.get_den().fits_sint_p();
    if (fits) {
      EXPECT_EQ(big.hash(), a.x.hash()) << describe(a);
    }
    EXPECT_EQ(Number(a.x).hash(), a.x.hash()) << describe(a);
  }
}

}  // namespace
