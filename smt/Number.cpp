#include "smt/Number.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <ostream>
#include <sstream>

#include "smt/Exception.h"

namespace tblt {

using namespace number_words;

namespace {

/* The working integers of the big-form paths, made on first use and
   cleared at exit. */
struct Scratch {
  mpz_t z[4];
  Scratch()
  {
    for (int i = 0; i < 4; ++i) mpz_init(z[i]);
  }
  ~Scratch()
  {
    for (int i = 3; i >= 0; --i) mpz_clear(z[i]);
  }
};

inline mpz_t* scratch()
{
  static Scratch s;
  return s.z;
}

/* gcd(x, y) for 0 <= x, y <= 1023 at x * 1024 + y once it is known;
   0 while it is not. */
int64_t gcd_memo[number_words::kMemoSide * number_words::kMemoSide];

inline bool fits_word(const mpz_t z)
{
  return mpz_fits_slong_p(z) && mpz_cmp_si(z, kMinWord) != 0;
}

inline bool fits_int32(const mpz_t z) { return mpz_fits_sint_p(z) != 0; }

[[noreturn]] void division_by_zero(const char* where)
{
  Exception e("division by zero in ");
  e << where;
  throw Exception(e);
}

void free_gmp_string(char* s)
{
  void (*free_function)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &free_function);
  free_function(s, strlen(s) + 1);
}

std::string mpz_text(const mpz_t z)
{
  char* s = mpz_get_str(nullptr, 10, z);
  std::string text(s);
  free_gmp_string(s);
  return text;
}

/* A GMP rational freed on every way out. */
struct Rational {
  mpq_t q;
  Rational() { mpq_init(q); }
  ~Rational() { mpq_clear(q); }
  Rational(const Rational&) = delete;
  Rational& operator=(const Rational&) = delete;
};

}  // namespace

namespace number_words {

uint64_t euclid(uint64_t x, uint64_t y)
{
  while (y != 0) {
    const uint64_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}

/* The gcd of two magnitudes of at most 1023 through the memo: every pair
   of the remainder chain (both members at most 1023, the second non-zero)
   is entered under both orders. */
uint64_t memo_gcd(uint64_t x, uint64_t y)
{
  for (;;) {
    int64_t& entry = gcd_memo[x * kMemoSide + y];
    if (entry != 0) return static_cast<uint64_t>(entry);
    const uint64_t g = euclid(x, y);
    entry = static_cast<int64_t>(g);
    gcd_memo[y * kMemoSide + x] = static_cast<int64_t>(g);
    const uint64_t r = x % y;
    if (r == 0) return y;
    x = y;
    y = r;
  }
}

}  // namespace number_words

// ---------------------------------------------------------------- forms

void Number::free_big()
{
  Big* p = w_.big;
  mpz_clear(p->num);
  mpz_clear(p->den);
  delete p;
}

void Number::copy_big(const Number& x)
{
  Big* p = new Big;
  mpz_init_set(p->num, x.w_.big->num);
  mpz_init_set(p->den, x.w_.big->den);
  w_.big = p;
  den_ = 0;
}

void Number::set_big_words(long n, long d)
{
  Big* p = new Big;
  mpz_init_set_si(p->num, n);
  mpz_init_set_si(p->den, d);
  w_.big = p;
  den_ = 0;
}

void Number::to_big() { set_big_words(w_.num, den_); }

void Number::assign_mpz_big(const mpz_t num, const mpz_t den)
{
  if (den_ != 0) {
    Big* p = new Big;
    mpz_init_set(p->num, num);
    mpz_init_set(p->den, den);
    w_.big = p;
    den_ = 0;
  } else {
    mpz_set(w_.big->num, num);
    mpz_set(w_.big->den, den);
  }
}

void Number::assign_mpz(const mpz_t num, const mpz_t den)
{
  if (den_ != 0 && fits_word(num) && fits_word(den)) {
    w_.num = mpz_get_si(num);
    den_ = mpz_get_si(den);
  } else {
    assign_mpz_big(num, den);
  }
}

void Number::get_mpz(mpz_t out) const
{
  if (den_ != 0) {
    mpz_set_si(out, w_.num);
  } else {
    mpz_set(out, w_.big->num);
  }
}

void Number::assign_mpz_integer(const mpz_t v)
{
  if (den_ != 0 && fits_word(v)) {
    w_.num = mpz_get_si(v);
    den_ = 1;
  } else if (den_ != 0) {
    set_big_words(0, 1);
    mpz_set(w_.big->num, v);
  } else {
    mpz_set(w_.big->num, v);
    mpz_set_ui(w_.big->den, 1);
  }
}

// ------------------------------------------------------------ assignment

Number& Number::operator=(const Number& x)
{
  if (this == &x) return *this;
  if (x.den_ != 0) {
    if (den_ != 0) {
      w_.num = x.w_.num;
      den_ = x.den_;
    } else {
      mpz_set_si(w_.big->num, x.w_.num);
      mpz_set_si(w_.big->den, x.den_);
    }
  } else if (den_ != 0) {
    copy_big(x);
  } else {
    mpz_set(w_.big->num, x.w_.big->num);
    mpz_set(w_.big->den, x.w_.big->den);
  }
  return *this;
}

// ---------------------------------------------------------- normal form

long Number::gcd(long a, long b) { return word_gcd(a, b); }

void Number::normalize()
{
  if (den_ != 0) {
    if (w_.num == 0) {
      den_ = 1;
      return;
    }
    const long g = word_gcd(w_.num, den_);
    w_.num /= g;
    den_ /= g;
    if (den_ < 0) {
      w_.num = -w_.num;
      den_ = -den_;
    }
    return;
  }
  Big* p = w_.big;
  if (mpz_sgn(p->num) == 0) {
    mpz_set_ui(p->den, 1);
    return;
  }
  if (mpz_cmpabs_ui(p->den, 1) != 0) {
    mpz_t& g = scratch()[0];
    mpz_gcd(g, p->num, p->den);
    mpz_divexact(p->num, p->num, g);
    mpz_divexact(p->den, p->den, g);
  }
  if (mpz_sgn(p->den) < 0) {
    mpz_neg(p->num, p->num);
    mpz_neg(p->den, p->den);
  }
}

// ---------------------------------------------------- addition, subtraction

void Number::add_big(long c, long d, bool subtract)
{
  Big* p = w_.big;
  const uint64_t uc = magnitude(c);
  const bool plus = (c >= 0) != subtract;
  if (d == 1 && mpz_cmp_ui(p->den, 1) == 0) {
    if (plus) {
      mpz_add_ui(p->num, p->num, uc);
    } else {
      mpz_sub_ui(p->num, p->num, uc);
    }
    return;
  }
  const unsigned long g = mpz_gcd_ui(nullptr, p->den, static_cast<unsigned long>(d));
  mpz_divexact_ui(p->den, p->den, g);
  mpz_mul_ui(p->num, p->num, static_cast<unsigned long>(d) / g);
  if (plus) {
    mpz_addmul_ui(p->num, p->den, uc);
  } else {
    mpz_submul_ui(p->num, p->den, uc);
  }
  const unsigned long h = mpz_gcd_ui(nullptr, p->num, g);
  mpz_divexact_ui(p->num, p->num, h);
  mpz_mul_ui(p->den, p->den, static_cast<unsigned long>(d) / h);
}

void Number::add_big(const Big& y, bool subtract)
{
  Big* p = w_.big;
  if (mpz_cmp_ui(p->den, 1) == 0 && mpz_cmp_ui(y.den, 1) == 0) {
    if (subtract) {
      mpz_sub(p->num, p->num, y.num);
    } else {
      mpz_add(p->num, p->num, y.num);
    }
    return;
  }
  mpz_t* s = scratch();
  mpz_t& n = s[0];
  mpz_t& d = s[1];
  mpz_t& g = s[2];
  mpz_t& h = s[3];
  mpz_set(n, y.num);  // y may be this object
  mpz_set(d, y.den);
  mpz_gcd(g, p->den, d);
  mpz_divexact(p->den, p->den, g);
  mpz_divexact(d, d, g);
  mpz_mul(p->num, p->num, d);
  if (subtract) {
    mpz_submul(p->num, n, p->den);
  } else {
    mpz_addmul(p->num, n, p->den);
  }
  mpz_gcd(h, p->num, g);
  mpz_divexact(p->num, p->num, h);
  mpz_divexact(g, g, h);
  mpz_mul(p->den, p->den, d);
  mpz_mul(p->den, p->den, g);
}

Number& Number::add(const Number& y, bool subtract)
{
  if (den_ == 0) {
    if (y.den_ != 0) {
      add_big(y.w_.num, y.den_, subtract);
    } else {
      add_big(*y.w_.big, subtract);
    }
    return *this;
  }
  if (y.den_ == 0) {
    to_big();
    add_big(*y.w_.big, subtract);
    return *this;
  }
  // both small, and a word step overflowed; y may be this object
  const long c = y.w_.num;
  const long d = y.den_;
  to_big();
  add_big(c, d, subtract);
  return *this;
}

Number& Number::operator+=(long k) { return *this += Number(k); }
Number& Number::operator-=(long k) { return *this -= Number(k); }

// -------------------------------------------------------- multiplication

void Number::mul_big(long c, long d)
{
  Big* p = w_.big;
  if (d == 1 && mpz_cmp_ui(p->den, 1) == 0) {
    mpz_mul_si(p->num, p->num, c);
    return;
  }
  if (c == 0) {
    free_big();
    w_.num = 0;
    den_ = 1;
    return;
  }
  const unsigned long g1 = mpz_gcd_ui(nullptr, p->num, static_cast<unsigned long>(d));
  const unsigned long g2 = mpz_gcd_ui(nullptr, p->den, magnitude(c));
  mpz_divexact_ui(p->num, p->num, g1);
  mpz_mul_si(p->num, p->num, c / static_cast<long>(g2));
  mpz_divexact_ui(p->den, p->den, g2);
  mpz_mul_ui(p->den, p->den, static_cast<unsigned long>(d) / g1);
}

void Number::mul_big(const Big& y)
{
  Big* p = w_.big;
  if (mpz_cmp_ui(p->den, 1) == 0 && mpz_cmp_ui(y.den, 1) == 0) {
    mpz_mul(p->num, p->num, y.num);
    return;
  }
  mpz_t* s = scratch();
  mpz_t& n = s[0];
  mpz_t& d = s[1];
  mpz_t& g1 = s[2];
  mpz_t& g2 = s[3];
  mpz_set(n, y.num);  // y may be this object
  mpz_set(d, y.den);
  mpz_gcd(g1, p->num, d);
  mpz_gcd(g2, n, p->den);
  mpz_divexact(p->num, p->num, g1);
  mpz_divexact(n, n, g2);
  mpz_mul(p->num, p->num, n);
  mpz_divexact(p->den, p->den, g2);
  mpz_divexact(d, d, g1);
  mpz_mul(p->den, p->den, d);
}

Number& Number::mul(const Number& y)
{
  if (den_ == 0) {
    if (y.den_ != 0) {
      mul_big(y.w_.num, y.den_);
    } else {
      mul_big(*y.w_.big);
    }
    return *this;
  }
  if (y.den_ == 0) {
    to_big();
    mul_big(*y.w_.big);
    return *this;
  }
  // both small, and a word step overflowed; y may be this object
  const long c = y.w_.num;
  const long d = y.den_;
  to_big();
  mul_big(c, d);
  return *this;
}

// ------------------------------------------------------------ comparison

bool Number::operator==(const Number& y) const
{
  if (den_ != 0) {
    if (y.den_ != 0) return w_.num == y.w_.num && den_ == y.den_;
    return mpz_cmp_si(y.w_.big->num, w_.num) == 0 && mpz_cmp_si(y.w_.big->den, den_) == 0;
  }
  if (y.den_ != 0) {
    return mpz_cmp_si(w_.big->num, y.w_.num) == 0 && mpz_cmp_si(w_.big->den, y.den_) == 0;
  }
  return mpz_cmp(w_.big->num, y.w_.big->num) == 0 && mpz_cmp(w_.big->den, y.w_.big->den) == 0;
}

bool Number::less_big(const Number& y) const
{
  const int sa = den_ != 0 ? (w_.num > 0) - (w_.num < 0) : mpz_sgn(w_.big->num);
  const int sc = y.den_ != 0 ? (y.w_.num > 0) - (y.w_.num < 0) : mpz_sgn(y.w_.big->num);
  if (sa >= 0 && sc <= 0) return false;
  if (sa < 0 && sc >= 0) return true;
  if (sa == 0) return true;  // and y is positive
  mpz_t* s = scratch();
  if (den_ != 0) {
    const Big& q = *y.w_.big;
    if (den_ == 1 && mpz_cmp_ui(q.den, 1) == 0) return mpz_cmp_si(q.num, w_.num) > 0;
    mpz_mul_si(s[0], q.den, w_.num);
    mpz_mul_si(s[1], q.num, den_);
  } else if (y.den_ != 0) {
    const Big& p = *w_.big;
    if (y.den_ == 1 && mpz_cmp_ui(p.den, 1) == 0) return mpz_cmp_si(p.num, y.w_.num) < 0;
    mpz_mul_si(s[0], p.num, y.den_);
    mpz_mul_si(s[1], p.den, y.w_.num);
  } else {
    const Big& p = *w_.big;
    const Big& q = *y.w_.big;
    if (mpz_cmp_ui(p.den, 1) == 0 && mpz_cmp_ui(q.den, 1) == 0) return mpz_cmp(p.num, q.num) < 0;
    mpz_mul(s[0], p.num, q.den);
    mpz_mul(s[1], q.num, p.den);
  }
  return mpz_cmp(s[0], s[1]) < 0;
}

// -------------------------------------------------------- derived values

void Number::negate()
{
  if (den_ == 0) {
    mpz_neg(w_.big->num, w_.big->num);
  } else if (w_.num == kMinWord) {
    to_big();
    mpz_neg(w_.big->num, w_.big->num);
  } else {
    w_.num = -w_.num;
  }
}

Number operator-(const Number& a)
{
  Number r(a);
  r.negate();
  return r;
}

Number operator+(const Number& a, long n)
{
  Number r(a);
  r += n;
  return r;
}

Number operator-(const Number& a, const Number& b)
{
  Number r(a);
  r -= b;
  return r;
}

Number operator-(const Number& a, long n)
{
  Number r(a);
  r -= n;
  return r;
}

Number Number::inverse(const Number& x)
{
  Number r;
  if (x.den_ != 0) {
    if (x.w_.num == 0) division_by_zero("Number::inverse");
    if (x.w_.num == kMinWord) {
      r.set_big_words(x.den_, x.w_.num);
      r.normalize();
      return r;
    }
    r.w_.num = x.den_;
    r.den_ = x.w_.num;
    if (r.den_ < 0) {
      r.w_.num = -r.w_.num;
      r.den_ = -r.den_;
    }
    r.normalize();
    return r;
  }
  const Big& p = *x.w_.big;
  if (mpz_sgn(p.num) == 0) division_by_zero("Number::inverse");
  mpz_t* s = scratch();
  mpz_set(s[0], p.den);
  mpz_set(s[1], p.num);
  if (mpz_sgn(s[1]) < 0) {
    mpz_neg(s[0], s[0]);
    mpz_neg(s[1], s[1]);
  }
  r.assign_mpz(s[0], s[1]);
  r.normalize();
  return r;
}

Number& Number::operator/=(const Number& y) { return *this *= inverse(y); }

Number operator/(const Number& a, const Number& b)
{
  Number r(a);
  if (b.small()) {
    r *= Number::inverse(b);
    return r;
  }
  // a big divisor gives a big reciprocal
  const Number::Big& p = *b.big();
  if (mpz_sgn(p.num) == 0) division_by_zero("Number division");
  Number reciprocal;
  reciprocal.assign_mpz_big(p.den, p.num);
  reciprocal.normalize();
  r *= reciprocal;
  return r;
}

Number operator/(const Number& a, long n)
{
  if (n == 0) division_by_zero("Number division");
  Number reciprocal;
  if (n == Number::kMinWord) {
    reciprocal.set_big_words(1, n);
  } else {
    reciprocal.w_.num = 1;
    reciprocal.den_ = n;
  }
  reciprocal.normalize();
  Number r(a);
  r *= reciprocal;
  return r;
}

Number Number::floor_big() const
{
  const Big& p = *w_.big;
  if (mpz_cmp_ui(p.den, 1) == 0) return *this;
  mpz_t* s = scratch();
  mpz_fdiv_q(s[0], p.num, p.den);
  mpz_set_ui(s[1], 1);
  Number r;
  r.assign_mpz_big(s[0], s[1]);
  r.normalize();
  return r;
}

Number Number::numerator() const
{
  if (den_ != 0) return Number(w_.num);
  mpz_t* s = scratch();
  mpz_set_ui(s[1], 1);
  Number r;
  if (fits_int32(w_.big->num)) return Number(mpz_get_si(w_.big->num));
  r.assign_mpz_big(w_.big->num, s[1]);
  return r;
}

Number Number::denominator() const
{
  if (den_ != 0) return Number(den_);
  if (fits_int32(w_.big->den)) return Number(mpz_get_si(w_.big->den));
  mpz_t* s = scratch();
  mpz_set_ui(s[1], 1);
  Number r;
  r.assign_mpz_big(w_.big->den, s[1]);
  return r;
}

Number Number::pow2(unsigned long n)
{
  Number r;
  r.assign_pow2(n);
  return r;
}

void Number::assign_pow2(unsigned long n)
{
  if (den_ != 0) {
    if (n <= 62) {
      w_.num = 1L << n;
      den_ = 1;
      return;
    }
    set_big_words(1, 1);
  } else {
    mpz_set_ui(w_.big->num, 1);
    mpz_set_ui(w_.big->den, 1);
  }
  mpz_mul_2exp(w_.big->num, w_.big->num, n);
}

// -------------------------------------------------------- bit operations

void Number::set_bit(unsigned long n) { assign_bit(n, true); }

void Number::assign_bit(unsigned long n, bool value)
{
  if (den_ != 0) {
    if (n <= 62) {
      if (value) {
        w_.num |= 1L << n;
      } else {
        w_.num &= ~(1L << n);
      }
      return;
    }
    if (!value) return;
    to_big();
  }
  if (value) {
    mpz_setbit(w_.big->num, n);
  } else {
    mpz_clrbit(w_.big->num, n);
  }
}

void Number::shift_right(unsigned long n, Number& out) const
{
  if (n == 0) {
    out = *this;
    return;
  }
  if (den_ != 0) {
    const long v = n < 64 ? w_.num >> n : 0;
    out = Number(v);
    return;
  }
  Number r;
  r.set_big_words(0, 1);
  mpz_fdiv_q_2exp(r.w_.big->num, w_.big->num, n);
  mpz_set(r.w_.big->den, w_.big->den);
  r.normalize();
  out = r;
}

void Number::shift_left(unsigned long n, Number& out) const
{
  if (n == 0) {
    out = *this;
    return;
  }
  if (den_ != 0 && n <= 61 && (w_.num >> (63 - n)) == 0) {
    const long v = w_.num << n;
    out.assign_small(v, 1);
    return;
  }
  mpz_t* s = scratch();
  if (den_ != 0) {
    mpz_set_si(s[0], w_.num);
  } else {
    mpz_set(s[0], w_.big->num);
  }
  mpz_mul_2exp(s[0], s[0], n);
  if (fits_word(s[0])) {
    out.assign_small(mpz_get_si(s[0]), 1);
  } else {
    mpz_set_ui(s[1], 1);
    out.assign_mpz_big(s[0], s[1]);
  }
}

void Number::divmod(const Number& d, Number& q, Number& r) const
{
  if (den_ != 0 && d.den_ != 0) {
    if (d.w_.num == 0) division_by_zero("Number::divmod");
    const long qv = w_.num / d.w_.num;
    const long rv = w_.num % d.w_.num;
    q = Number(qv);
    r = Number(rv);
    return;
  }
  mpz_t* s = scratch();
  if (den_ != 0) {
    mpz_set_si(s[0], w_.num);
  } else {
    mpz_set(s[0], w_.big->num);
  }
  if (d.den_ != 0) {
    mpz_set_si(s[1], d.w_.num);
  } else {
    mpz_set(s[1], d.w_.big->num);
  }
  if (mpz_sgn(s[1]) == 0) division_by_zero("Number::divmod");
  mpz_fdiv_qr(s[2], s[3], s[0], s[1]);
  mpz_set_ui(s[0], 1);
  q.assign_mpz_big(s[2], s[0]);
  r.assign_mpz_big(s[3], s[0]);
}

// -------------------------------------------------------------- text

Number Number::from_str(const std::string& text)
{
  // plain decimal integers that fit a word, without GMP
  {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
      negative = true;
      i = 1;
    }
    const uint64_t limit = 922337203685477580ul;  // (2^63 - 1) div 10
    uint64_t v = 0;
    bool plain = true;
    for (; i < text.size(); ++i) {
      const char ch = text[i];
      if (ch < '0' || ch > '9') {
        plain = false;
        break;
      }
      const unsigned digit = static_cast<unsigned>(ch - '0');
      if (v > limit || (v == limit && digit > (negative ? 8u : 7u))) {
        plain = false;
        break;
      }
      v = v * 10 + digit;
    }
    if (plain) {
      if (!negative) return Number(static_cast<long>(v));
      return Number(static_cast<long>(0 - v));  // -2^63 takes the big form
    }
  }

  const auto invalid = [&text]() {
    Exception error("invalid argument to Number::from_str: ");
    error << text;
    return Exception(error);
  };
  if (text.find('\0') != std::string::npos) throw invalid();

  Rational value;
  const size_t point = text.find('.');
  const size_t marker = text.find_first_of("eE", point == std::string::npos ? 0 : point);
  if (point == std::string::npos && marker == std::string::npos) {
    if (mpq_set_str(value.q, text.c_str(), 10) != 0) throw invalid();
    if (mpz_sgn(mpq_denref(value.q)) == 0) throw invalid();
    mpq_canonicalize(value.q);
  } else {
    long long exponent = 0;
    if (marker != std::string::npos) {
      std::istringstream in(text.substr(marker + 1));
      if (!(in >> exponent)) throw invalid();
      // 10^k is formed in full: refuse sizes that could exhaust memory
      if (exponent > max_decimal_exponent || exponent < -max_decimal_exponent) {
        throw invalid();
      }
    }
    const std::string mantissa = text.substr(0, marker);
    std::string fraction;
    if (point != std::string::npos) {
      const std::string decimals = mantissa.substr(point + 1);
      fraction = mantissa.substr(0, point) + decimals + "/1" + std::string(decimals.size(), '0');
    } else {
      fraction = mantissa + "/1";
    }
    if (mpq_set_str(value.q, fraction.c_str(), 10) != 0) throw invalid();
    if (mpz_sgn(mpq_denref(value.q)) == 0) throw invalid();
    mpq_canonicalize(value.q);
    if (exponent != 0) {
      mpz_t& power = scratch()[0];
      mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
      if (exponent > 0) {
        mpz_mul(mpq_numref(value.q), mpq_numref(value.q), power);
      } else {
        mpz_mul(mpq_denref(value.q), mpq_denref(value.q), power);
      }
      mpq_canonicalize(value.q);
    }
  }
  Number r;
  if (fits_int32(mpq_numref(value.q)) && fits_int32(mpq_denref(value.q))) {
    r.w_.num = mpz_get_si(mpq_numref(value.q));
    r.den_ = mpz_get_si(mpq_denref(value.q));
  } else {
    r.assign_mpz_big(mpq_numref(value.q), mpq_denref(value.q));
  }
  r.normalize();
  return r;
}

std::string Number::to_str() const
{
  if (den_ != 0) {
    std::string s = std::to_string(w_.num);
    if (den_ != 1) s += "/" + std::to_string(den_);
    return s;
  }
  std::string s = mpz_text(w_.big->num);
  if (mpz_cmp_ui(w_.big->den, 1) != 0) s += "/" + mpz_text(w_.big->den);
  return s;
}

std::string Number::to_decimal_str(int digits) const
{
  Rational q;
  if (den_ != 0) {
    mpz_set_si(mpq_numref(q.q), w_.num);
    mpz_set_si(mpq_denref(q.q), den_);
  } else {
    mpz_set(mpq_numref(q.q), w_.big->num);
    mpz_set(mpq_denref(q.q), w_.big->den);
  }
  mpf_t f;
  mpf_init(f);
  mpf_set_q(f, q.q);
  char* s = nullptr;
  gmp_asprintf(&s, "%.*Ff", digits, f);
  mpf_clear(f);
  std::string text(s);
  free_gmp_string(s);
  return text;
}

namespace {

uint64_t hash_words(long num, long den)
{
  const uint64_t n = static_cast<uint64_t>(num);
  return ((n << 32) | (n >> 32)) + 2 * static_cast<uint64_t>(den);
}

uint64_t hash_limbs(uint64_t h, const mpz_t z)
{
  const size_t n = mpz_size(z);
  for (size_t i = 0; i < n; ++i) h ^= (h << 6) + (h >> 2) + static_cast<uint64_t>(mpz_getlimbn(z, i));
  return h;
}

}  // namespace

uint64_t Number::hash() const
{
  if (den_ != 0) return hash_words(w_.num, den_);
  if (fits_int32(w_.big->num) && fits_int32(w_.big->den)) {
    const uint64_t h = hash_words(mpz_get_si(w_.big->num), mpz_get_si(w_.big->den));
    if (h != 0) return h;
  }
  return hash_limbs(hash_limbs(0, w_.big->num), w_.big->den);
}

std::ostream& operator<<(std::ostream& out, const Number& x) { return out << x.to_str(); }

}  // namespace tblt
