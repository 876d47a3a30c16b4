/* Exact rational numbers.

   A Number is two 64-bit words. In the small form the first word is the
   numerator and the second the denominator (never 0); in the big form the
   second word is 0 and the first points to a heap pair of GMP integers,
   numerator then denominator, owned by the Number. Every operation leaves
   its result reduced with a positive denominator, and zero is 0/1. The
   small numerator is never -2^63: a value that would need it takes the big
   form. The forms are not canonical: a small value may be held in the big
   form, and every operation accepts either form for either operand.

   Small operands are computed in machine words with an overflow test
   before every step; an overflow moves the object to the big form and
   finishes the operation with GMP. The gcd of small words is memoised in a
   process-wide table, and the big-form paths work in process-wide scratch
   integers: Numbers are for one thread at a time. */
#ifndef TESK_SMT_NUMBER_H
#define TESK_SMT_NUMBER_H

#include <gmp.h>
#include <stdint.h>

#include <iosfwd>
#include <string>

#include "smt/NumberWords.h"

namespace tblt {

class Number {
 public:
  Number() : den_(1) { w_.num = 0; }
  Number(long n)
  {
    if (n == kMinWord) {
      set_big_words(n, 1);
    } else {
      w_.num = n;
      den_ = 1;
    }
  }
  Number(const Number& x)
  {
    if (x.den_ != 0) {
      w_.num = x.w_.num;
      den_ = x.den_;
    } else {
      copy_big(x);
    }
  }
  Number(Number&& x) noexcept : w_(x.w_), den_(x.den_)
  {
    x.w_.num = 0;
    x.den_ = 1;
  }
  ~Number()
  {
    if (den_ == 0) free_big();
  }

  Number& operator=(const Number& x);
  /* Like the copy, a big-form destination keeps its pair for a small
     source; a big source hands its pair over. */
  Number& operator=(Number&& x) noexcept
  {
    if (x.den_ != 0 && den_ == 0) {
      mpz_set_si(w_.big->num, x.w_.num);
      mpz_set_si(w_.big->den, x.den_);
    } else {
      const Word w = w_;
      const long d = den_;
      w_ = x.w_;
      den_ = x.den_;
      x.w_ = w;
      x.den_ = d;
    }
    return *this;
  }

  Number& operator+=(const Number& y) { return add_words(y, false) ? *this : add(y, false); }
  Number& operator-=(const Number& y) { return add_words(y, true) ? *this : add(y, true); }
  Number& operator*=(const Number& y) { return mul_words(y) ? *this : mul(y); }
  /* Multiplies by the reciprocal of y, which must not be zero. */
  Number& operator/=(const Number& y);
  Number& operator+=(long k);
  Number& operator-=(long k);

  bool operator==(const Number& y) const;
  bool operator<(const Number& y) const
  {
    if (den_ == 0 || y.den_ == 0) return less_big(y);
    const long a = w_.num;
    const long c = y.w_.num;
    if (a >= 0 && c <= 0) return false;
    if (a < 0 && c >= 0) return true;
    if (a == 0) return true;  // and y is positive
    if (den_ == 1 && y.den_ == 1) return a < c;
    return static_cast<__int128>(a) * y.den_ < static_cast<__int128>(c) * den_;
  }
  bool operator<=(const Number& y) const { return !(y < *this); }
  bool operator>=(const Number& y) const { return !(*this < y); }

  /* Whether the value is held in the two machine words (the small form). */
  bool is_small_form() const { return den_ != 0; }

  /* Brings the object to the normal form, keeping its form. */
  void normalize();
  void negate();

  /* The largest integer not above the value. */
  Number floor() const
  {
    if (den_ == 0) return floor_big();
    if (den_ == 1) return *this;
    long q = w_.num / den_;
    if (w_.num < 0) --q;
    return Number(q);
  }
  Number numerator() const;
  Number denominator() const;
  /* floor(this / 2^k) for a non-negative integer; this itself for k 0. */
  Number div_pow2(unsigned k) const
  {
    Number r;
    shift_right(k, r);
    return r;
  }

  /* The reciprocal of x, which must not be zero. */
  static Number inverse(const Number& x);
  static Number pow2(unsigned long n);
  /* This becomes 2^n; a big-form object keeps its form. */
  void assign_pow2(unsigned long n);

  /* gcd(|a|, |b|), with gcd(a, 0) = |a|. The one result beyond a signed
     word, 2^63 (gcd(-2^63, 0) and gcd(-2^63, -2^63)), comes back as
     -2^63. */
  static long gcd(long a, long b);

  /* A hash of the value; the small and the big form of a value give the
     same hash when numerator and denominator fit 32 bits. */
  uint64_t hash() const;

  /* Bit operations on integral Numbers, seen as two's-complement bit
     strings; they are meant for non-negative integers. */
  void set_bit(unsigned long n);
  void assign_bit(unsigned long n, bool value);
  /* out = floor(this / 2^n). */
  void shift_right(unsigned long n, Number& out) const;
  /* out = this * 2^n; only the numerator of this is read. */
  void shift_left(unsigned long n, Number& out) const;
  /* Integer division of this by the non-zero integer d: q and r with
     this = q * d + r. Word operands give the quotient rounded toward zero,
     others toward minus infinity; both agree on non-negative operands. */
  void divmod(const Number& d, Number& q, Number& r) const;

  /* Reads an integer, a fraction p/q, or a decimal with a point and/or a
     power-of-ten exponent, exactly; an exponent beyond
     max_decimal_exponent in magnitude is refused. Throws a
     tblt::Exception "invalid argument to Number::from_str: <text>" on
     anything else. */
  static Number from_str(const std::string& text);
  static constexpr long max_decimal_exponent = 100000;

  /* The numerator as a GMP integer (the value of an integral Number). */
  void get_mpz(mpz_t out) const;
  /* This becomes the integer v: small when v fits a word, unless the
     object already has the big form. */
  void assign_mpz_integer(const mpz_t v);
  /* The value as an integer or a fraction: 5, -3/4. */
  std::string to_str() const;
  /* The value in fixed-point notation with that many digits after the
     point, through a GMP float of the default precision. */
  std::string to_decimal_str(int digits) const;

 private:
  friend struct NumberProbe;  // the tests' view of the representation
  friend Number operator/(const Number& a, const Number& b);
  friend Number operator/(const Number& a, long n);

  static constexpr long kMinWord = -9223372036854775807L - 1;

  struct Big {
    mpz_t num;
    mpz_t den;
  };

  bool small() const { return den_ != 0; }
  Big* big() const { return w_.big; }

  void free_big();
  void copy_big(const Number& x);
  /* The object (small or not yet set) becomes the big form n/d. */
  void set_big_words(long n, long d);
  /* A small object moves to the big form with the same value. */
  void to_big();
  /* Gives the object the value of two GMP integers: the big form when it
     already has it, otherwise small when both fit a signed word. */
  void assign_mpz(const mpz_t num, const mpz_t den);
  /* The object becomes n/d held in the big form. */
  void assign_mpz_big(const mpz_t num, const mpz_t den);
  /* The object becomes the small value n/1 (n is not -2^63). */
  void assign_small(long n, long d)
  {
    if (den_ == 0) free_big();
    w_.num = n;
    den_ = d;
  }

  void add_big(long c, long d, bool subtract);
  void add_big(const Big& y, bool subtract);
  void mul_big(long c, long d);
  void mul_big(const Big& y);
  /* The small-form paths of +=, -= and *=: false, with the object
     unchanged, when an operand is in the big form or a word step
     overflows. */
  bool add_words(const Number& y, bool subtract);
  bool mul_words(const Number& y);
  /* The rest: big-form operands, and small ones whose word steps
     overflowed. */
  Number& add(const Number& y, bool subtract);
  Number& mul(const Number& y);
  /* The comparison and the floor when an operand is in the big form. */
  bool less_big(const Number& y) const;
  Number floor_big() const;

  union Word {
    long num;
    Big* big;
  };
  Word w_;
  long den_;
};

inline bool Number::add_words(const Number& y, bool subtract)
{
  using namespace number_words;
  if (den_ == 0 || y.den_ == 0) return false;
  const long a = w_.num;
  const long b = den_;
  const long c = y.w_.num;
  const long d = y.den_;
  long m;
  if (b == 1 && d == 1) {
    if (!(subtract ? sub_ok(a, c, m) : add_ok(a, c, m))) return false;
    w_.num = m;
    return true;
  }
  const long g = word_gcd(b, d);
  long af, ce, den;
  if (g == 1) {
    // already reduced: gcd(m, b d) = 1
    if (!mul_ok(a, d, af) || !mul_ok(c, b, ce) || !(subtract ? sub_ok(af, ce, m) : add_ok(af, ce, m)) ||
        !mul_ok(b, d, den)) {
      return false;
    }
    w_.num = m;
    den_ = den;
    return true;
  }
  // with e = b/g and f = d/g, gcd(a f +- c e, e f g) = gcd(a f +- c e, g)
  const long e = div_exact(b, g);
  const long f = div_exact(d, g);
  if (!mul_ok(a, f, af) || !mul_ok(c, e, ce) || !(subtract ? sub_ok(af, ce, m) : add_ok(af, ce, m))) {
    return false;
  }
  if (m == 0) {
    w_.num = 0;
    den_ = 1;
    return true;
  }
  const long h = power_of_two(g) ? 1L << min_ctz(m, g) : word_gcd(m, g);
  if (!mul_ok(e, div_exact(d, h), den)) return false;
  w_.num = div_exact(m, h);
  den_ = den;
  return true;
}

inline bool Number::mul_words(const Number& y)
{
  using namespace number_words;
  if (den_ == 0 || y.den_ == 0) return false;
  const long a = w_.num;
  const long b = den_;
  const long c = y.w_.num;
  const long d = y.den_;
  long n, m;
  if (b == 1 && d == 1) {
    if (!mul_ok(a, c, n)) return false;
    w_.num = n;
    return true;
  }
  long g1, g2;
  word_gcd_pair(a, d, c, b, g1, g2);
  if (!mul_ok(div_exact(a, g1), div_exact(c, g2), n) || !mul_ok(div_exact(d, g1), div_exact(b, g2), m)) {
    return false;
  }
  w_.num = n;
  den_ = m;
  return true;
}

Number operator-(const Number& a);
inline Number operator+(const Number& a, const Number& b)
{
  Number r(a);
  r += b;
  return r;
}
Number operator+(const Number& a, long n);
Number operator-(const Number& a, const Number& b);
Number operator-(const Number& a, long n);
inline Number operator*(const Number& a, const Number& b)
{
  Number r(a);
  r *= b;
  return r;
}
Number operator/(const Number& a, const Number& b);
Number operator/(const Number& a, long n);

/* The text of to_str. */
std::ostream& operator<<(std::ostream& out, const Number& x);

}  // namespace tblt

#endif
