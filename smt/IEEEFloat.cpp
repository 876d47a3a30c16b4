#include "smt/IEEEFloat.h"

#include <limits.h>

#include "smt/SoftFloat.h"

namespace tblt {

namespace {

static_assert(GMP_LIMB_BITS == 64, "the exponent reader takes 64-bit limbs");

/* Exponents of formats up to kMaxExpWidth bits fit this type with room
   for sums and differences. */
typedef __int128 Exp;
typedef unsigned __int128 UExp;
const uint64_t kMaxExpWidth = 100;
/* The largest power of two that exact conversions to rationals and to
   text build: beyond it they report the precision limit. */
const long kMaxScaleBits = 1L << 26;

const char* const kPrecision = "reached limit on float precision";

/* Soft-float modes of the rounding indices; -1 for an invalid index. */
int native_mode(unsigned mode)
{
  static const int table[4] = {softfloat::round_nearest_even, softfloat::round_to_zero,
                               softfloat::round_up, softfloat::round_down};
  return mode < 4 ? table[mode] : -1;
}

typedef softfloat::float32 (*Op32)(softfloat::float32, softfloat::float32, int);
typedef softfloat::float64 (*Op64)(softfloat::float64, softfloat::float64, int);
typedef bool (*Cmp32)(softfloat::float32, softfloat::float32);
typedef bool (*Cmp64)(softfloat::float64, softfloat::float64);

/* x = x op y for binary32 and binary64 under the index of x, with a NaN
   result made canonical; false, and nothing done, for other formats. */
bool native_op(IEEEFloat& x, const IEEEFloat& y, Op32 op32, Op64 op64)
{
  using namespace softfloat;
  const int mode = native_mode(x.rounding_mode);
  if (x.repr == IEEEFloat::REPR_SINGLE) {
    x.single_bits = op32(x.single_bits, y.single_bits, mode);
    if (float32_is_nan(x.single_bits)) x.single_bits = float32_default_nan();
  } else if (x.repr == IEEEFloat::REPR_DOUBLE) {
    x.double_bits = op64(x.double_bits, y.double_bits, mode);
    if (float64_is_nan(x.double_bits)) x.double_bits = float64_default_nan();
  } else {
    return false;
  }
  float_exception_flags = 0;
  return true;
}

/* The soft-float comparison for binary32 and binary64 (1 or 0); -1 for
   other formats. */
int native_compare(const IEEEFloat& x, const IEEEFloat& y, Cmp32 cmp32, Cmp64 cmp64)
{
  bool r;
  if (x.repr == IEEEFloat::REPR_SINGLE) {
    r = cmp32(x.single_bits, y.single_bits);
  } else if (x.repr == IEEEFloat::REPR_DOUBLE) {
    r = cmp64(x.double_bits, y.double_bits);
  } else {
    return -1;
  }
  softfloat::float_exception_flags = 0;
  return r ? 1 : 0;
}

/* The integer work areas of the arbitrary path, made on first use and
   cleared at exit. px and py hold patterns, mx and my significands, q and
   r quotients and remainders, c the patterns of classifications. */
struct Work {
  mpz_t px, py, mx, my, q, r, c;
  Work()
  {
    mpz_init(px);
    mpz_init(py);
    mpz_init(mx);
    mpz_init(my);
    mpz_init(q);
    mpz_init(r);
    mpz_init(c);
  }
  ~Work()
  {
    mpz_clear(c);
    mpz_clear(r);
    mpz_clear(q);
    mpz_clear(my);
    mpz_clear(mx);
    mpz_clear(py);
    mpz_clear(px);
  }
};

Work& work()
{
  static Work w;
  return w;
}

[[noreturn]] void fail(const char* message)
{
  IEEEFloat::error err(message);
  throw err;
}

[[noreturn]] void fail_mode(unsigned mode)
{
  IEEEFloat::error err;
  err << "bad rounding mode: " << mode;
  throw err;
}

void check_width(uint64_t e)
{
  if (e == 0 || e > kMaxExpWidth) fail(kPrecision);
}

Exp bias_of(uint64_t e) { return ((Exp)1 << (e - 1)) - 1; }

bool fits_long(Exp x) { return x >= (Exp)LONG_MIN && x <= (Exp)LONG_MAX; }

/* A non-negative integer below 2^127. */
Exp get_exp(const mpz_t z)
{
  const UExp v = (UExp)mpz_getlimbn(z, 0) | ((UExp)mpz_getlimbn(z, 1) << 64);
  return (Exp)v;
}

void set_exp(mpz_t z, Exp x)
{
  const bool negative = x < 0;
  const UExp v = negative ? (UExp)0 - (UExp)x : (UExp)x;
  mpz_set_ui(z, (unsigned long)(v >> 64));
  mpz_mul_2exp(z, z, 64);
  mpz_add_ui(z, z, (unsigned long)v);
  if (negative) mpz_neg(z, z);
}

/* 2^(e+s) - 2^s: the all-ones exponent field with a zero significand. */
void set_inf_bits(mpz_t p, uint64_t e, uint64_t s, bool negative)
{
  mpz_set_ui(p, 1);
  mpz_mul_2exp(p, p, e);
  mpz_sub_ui(p, p, 1);
  mpz_mul_2exp(p, p, s);
  if (negative) mpz_setbit(p, e + s);
}

void set_nan_bits(mpz_t p, uint64_t e, uint64_t s)
{
  set_inf_bits(p, e, s, true);
  mpz_setbit(p, 0);
}

void set_zero_bits(mpz_t p, uint64_t e, uint64_t s, bool negative)
{
  mpz_set_ui(p, 0);
  if (negative) mpz_setbit(p, e + s);
}

struct Class {
  bool sign, nan, inf, zero;
};

Class classify(uint64_t e, uint64_t s, const mpz_t p)
{
  Class c;
  c.sign = mpz_tstbit(p, e + s) != 0;
  const mp_bitcnt_t low = mpz_sgn(p) == 0 ? ~(mp_bitcnt_t)0 : mpz_scan1(p, 0);
  const mp_bitcnt_t clear = mpz_scan0(p, s);
  c.zero = mpz_sgn(p) == 0 || low == e + s;
  c.nan = low < s && clear >= e + s;
  c.inf = low == s && clear >= e + s;
  return c;
}

/* The significand with its hidden bit into m; the unbiased exponent E, so
   that the value is (-1)^sign * m * 2^(E - s). */
Exp unpack(uint64_t e, uint64_t s, const mpz_t p, mpz_t m)
{
  mpz_fdiv_q_2exp(m, p, s);
  mpz_fdiv_r_2exp(m, m, e);
  const Exp field = get_exp(m);
  mpz_fdiv_r_2exp(m, p, s);
  if (field != 0) {
    mpz_setbit(m, s);
    return field - bias_of(e);
  }
  return 1 - bias_of(e);
}

/* A significand with its leading bit moved to bit s and the exponent
   adjusted. */
void normalize(uint64_t s, mpz_t m, Exp& E)
{
  const uint64_t len = mpz_sizeinbase(m, 2);
  if (len <= s) {
    mpz_mul_2exp(m, m, s + 1 - len);
    E -= (Exp)(s + 1 - len);
  }
}

void overflow_bits(uint64_t e, uint64_t s, unsigned mode, bool sign, mpz_t out)
{
  set_inf_bits(out, e, s, false);
  if (mode == IEEEFloat::ROUND_ZERO || (mode == IEEEFloat::ROUND_MINUS_INF && !sign) ||
      (mode == IEEEFloat::ROUND_PLUS_INF && sign))
    mpz_sub_ui(out, out, 1);
  if (sign) mpz_setbit(out, e + s);
}

/* out = the pattern of (-1)^sign * m * 2^(E - s), rounded once; m is
   changed. */
void round_pack(uint64_t e, uint64_t s, unsigned mode, bool sign, Exp E, mpz_t m, mpz_t out)
{
  if (mpz_sgn(m) < 0) {
    mpz_neg(m, m);
    sign = !sign;
  }
  if (mpz_sgn(m) == 0) {
    set_zero_bits(out, e, s, sign);
    return;
  }
  const Exp B = bias_of(e);
  const Exp MAX = 2 * B + 1;
  Exp k = (Exp)mpz_sizeinbase(m, 2) - 1 - (Exp)s;
  Exp T = E + k + B;
  const bool overflow = T >= MAX;
  if (!overflow) {
    if (T > 0) {
      E += k;
    } else {
      k = (1 - B) - E;
      if (!fits_long(k)) fail(kPrecision);
      E = 1 - B;
    }
  }
  bool increment = false;
  if (k > 0) {
    const mp_bitcnt_t kb = (mp_bitcnt_t)k;
    const bool round = mpz_tstbit(m, kb - 1) != 0;
    const bool sticky = kb > 1 && mpz_scan1(m, 0) < kb - 1;
    mpz_fdiv_q_2exp(m, m, kb);
    if (round || sticky) {
      switch (mode) {
        case IEEEFloat::ROUND_EVEN:
          increment = round && (sticky || mpz_odd_p(m));
          break;
        case IEEEFloat::ROUND_ZERO:
          break;
        case IEEEFloat::ROUND_PLUS_INF:
          increment = !sign;
          break;
        case IEEEFloat::ROUND_MINUS_INF:
          increment = sign;
          break;
        default:
          fail_mode(mode);
      }
    }
  } else if (k < 0) {
    mpz_mul_2exp(m, m, (mp_bitcnt_t)(-k));
  }
  if (overflow) {
    overflow_bits(e, s, mode, sign, out);
    return;
  }
  if (increment) {
    mpz_add_ui(m, m, 1);
    if (mpz_tstbit(m, s + 1)) {
      if (T + 1 >= MAX) {
        overflow_bits(e, s, mode, sign, out);
        return;
      }
      E += 1;
      mpz_fdiv_q_2exp(m, m, 1);
    }
  }
  Exp field = 0;
  if (mpz_tstbit(m, s)) {
    mpz_clrbit(m, s);
    field = E + B;
  }
  set_exp(out, field);
  mpz_mul_2exp(out, out, s);
  mpz_add(out, out, m);
  if (sign) mpz_setbit(out, e + s);
}

/* The zero of an exact cancellation: -0 under rounding toward -infinity,
   +0 otherwise. */
void fix_zero_sign(uint64_t e, uint64_t s, unsigned mode, mpz_t p)
{
  if (classify(e, s, p).zero) set_zero_bits(p, e, s, mode == IEEEFloat::ROUND_MINUS_INF);
}

void set_sign_bit(mpz_t p, uint64_t e, uint64_t s, bool negative)
{
  if (negative) {
    mpz_setbit(p, e + s);
  } else {
    mpz_clrbit(p, e + s);
  }
}

void add_core(bool subtract, uint64_t e, uint64_t s, unsigned mode, mpz_t px, const mpz_t py)
{
  check_width(e);
  Work& w = work();
  const Class cx = classify(e, s, px), cy = classify(e, s, py);
  const bool sy = cy.sign != subtract;
  if (cx.nan) return;
  if (cy.nan) {
    mpz_set(px, py);
    return;
  }
  if (cx.inf) {
    if (cy.inf && sy != cx.sign) set_nan_bits(px, e, s);
    return;
  }
  if (cy.inf) {
    mpz_set(px, py);
    set_sign_bit(px, e, s, sy);
    return;
  }
  if (cx.zero && cy.zero) {
    if (cx.sign != sy) set_zero_bits(px, e, s, mode == IEEEFloat::ROUND_MINUS_INF);
    return;
  }
  // a zero operand leaves the other one exact
  if (cy.zero) return;
  if (cx.zero) {
    mpz_set(px, py);
    set_sign_bit(px, e, s, sy);
    return;
  }
  Exp ex = unpack(e, s, px, w.mx);
  Exp ey = unpack(e, s, py, w.my);
  // Align at the smaller exponent. An operand more than s + 3 places
  // below the other is below a quarter of the other's last place: it only
  // decides the direction of rounding, so one sticky bit stands for it.
  mpz_ptr big = w.mx;
  mpz_ptr small = w.my;
  Exp diff = ex - ey;
  Exp common = ey;
  if (diff < 0) {
    big = w.my;
    small = w.mx;
    diff = -diff;
    common = ex;
  }
  if (diff > (Exp)s + 3) {
    common += diff - ((Exp)s + 3);
    diff = (Exp)s + 3;
    mpz_set_ui(small, 1);
  }
  mpz_mul_2exp(big, big, (mp_bitcnt_t)diff);
  if (cx.sign) mpz_neg(w.mx, w.mx);
  if (sy) mpz_neg(w.my, w.my);
  mpz_add(w.mx, w.mx, w.my);
  bool sign = cx.sign;
  if (mpz_sgn(w.mx) < 0) {
    mpz_neg(w.mx, w.mx);
    sign = true;
  } else if (mpz_sgn(w.mx) > 0) {
    sign = false;
  }
  round_pack(e, s, mode, sign, common, w.mx, w.q);
  fix_zero_sign(e, s, mode, w.q);
  mpz_set(px, w.q);
}

void mul_core(uint64_t e, uint64_t s, unsigned mode, mpz_t px, const mpz_t py)
{
  check_width(e);
  Work& w = work();
  const Class cx = classify(e, s, px), cy = classify(e, s, py);
  const bool sign = cx.sign != cy.sign;
  if (cx.nan) return;
  if (cy.nan) {
    mpz_set(px, py);
    return;
  }
  if (cx.inf || cy.inf) {
    if (cx.zero || cy.zero) {
      set_nan_bits(px, e, s);
    } else {
      set_inf_bits(px, e, s, sign);
    }
    return;
  }
  if (cx.zero || cy.zero) {
    set_zero_bits(px, e, s, sign);
    return;
  }
  const Exp ex = unpack(e, s, px, w.mx);
  const Exp ey = unpack(e, s, py, w.my);
  mpz_mul(w.mx, w.mx, w.my);
  round_pack(e, s, mode, sign, ex + ey - (Exp)s, w.mx, px);
}

void div_core(uint64_t e, uint64_t s, unsigned mode, mpz_t px, const mpz_t py)
{
  check_width(e);
  Work& w = work();
  const Class cx = classify(e, s, px), cy = classify(e, s, py);
  const bool sign = cx.sign != cy.sign;
  if (cx.nan) return;
  if (cy.nan) {
    mpz_set(px, py);
    return;
  }
  if ((cx.inf && cy.inf) || (cx.zero && cy.zero)) {
    set_nan_bits(px, e, s);
    return;
  }
  if (cx.inf || cy.zero) {
    set_inf_bits(px, e, s, sign);
    return;
  }
  if (cy.inf || cx.zero) {
    set_zero_bits(px, e, s, sign);
    return;
  }
  Exp ex = unpack(e, s, px, w.mx);
  Exp ey = unpack(e, s, py, w.my);
  normalize(s, w.mx, ex);
  normalize(s, w.my, ey);
  // a quotient of at least s + 3 bits, with a sticky bit below it
  Exp E = ex - ey - 3;
  mpz_mul_2exp(w.mx, w.mx, s + 3);
  mpz_tdiv_qr(w.q, w.r, w.mx, w.my);
  if (mpz_sgn(w.r) != 0) {
    E -= 1;
    mpz_mul_2exp(w.q, w.q, 1);
    mpz_add_ui(w.q, w.q, 1);
  }
  round_pack(e, s, mode, sign, E, w.q, px);
}

void sqrt_core(uint64_t e, uint64_t s, unsigned mode, mpz_t px)
{
  check_width(e);
  Work& w = work();
  const Class cx = classify(e, s, px);
  if (cx.nan || cx.zero || (cx.inf && !cx.sign)) return;
  if (cx.sign) {
    set_nan_bits(px, e, s);
    return;
  }
  Exp E = unpack(e, s, px, w.mx);
  normalize(s, w.mx, E);
  // value = (m / 2^s) * 2^(2h) with m / 2^s in [1, 4); its root is
  // floor(sqrt(m * 2^(s+4))) * 2^(h - 2 - s) with a sticky bit below
  Exp h = E >= 0 ? E / 2 : -((-E + 1) / 2);
  if (E - 2 * h != 0) mpz_mul_2exp(w.mx, w.mx, 1);
  mpz_mul_2exp(w.mx, w.mx, s + 4);
  mpz_sqrtrem(w.q, w.r, w.mx);
  E = h - 2;
  if (mpz_sgn(w.r) != 0) {
    E -= 1;
    mpz_mul_2exp(w.q, w.q, 1);
    mpz_add_ui(w.q, w.q, 1);
  }
  round_pack(e, s, mode, false, E, w.q, px);
}

/* p = the pattern of q (numerator num, denominator den > 0) rounded once
   to widths e, s. num and den are changed. */
void rational_core(uint64_t e, uint64_t s, unsigned mode, mpz_t num, mpz_t den, mpz_t p)
{
  check_width(e);
  Work& w = work();
  const bool sign = mpz_sgn(num) < 0;
  mpz_abs(num, num);
  if (mpz_cmp_ui(den, 1) == 0) {
    round_pack(e, s, mode, sign, (Exp)s, num, p);
    return;
  }
  // a quotient of at least s + 2 bits and a sticky bit below it
  const long shift = (long)s + 2 + (long)mpz_sizeinbase(den, 2) - (long)mpz_sizeinbase(num, 2);
  if (shift >= 0) {
    mpz_mul_2exp(num, num, (mp_bitcnt_t)shift);
  } else {
    mpz_mul_2exp(den, den, (mp_bitcnt_t)(-shift));
  }
  mpz_tdiv_qr(w.q, w.r, num, den);
  mpz_mul_2exp(w.q, w.q, 1);
  if (mpz_sgn(w.r) != 0) mpz_add_ui(w.q, w.q, 1);
  round_pack(e, s, mode, sign, (Exp)s - shift - 1, w.q, p);
}

}  // namespace

// ------------------------------------------------------------ construction

IEEEFloat::IEEEFloat(uint64_t e, uint64_t s, unsigned mode)
    : IEEEFloat(e, s, repr_for(e, s), mode)
{
}

IEEEFloat::IEEEFloat(uint64_t e, uint64_t s, unsigned representation, unsigned mode)
    : exp_width(e), sig_width(s), rounding_mode(mode & 0x3FFFFFFFu), repr(representation & 3)
{
  double_bits = 0;
  if (repr == REPR_ARBITRARY) bits = new Number(0L);
}

IEEEFloat::IEEEFloat(const IEEEFloat& x)
    : exp_width(x.exp_width), sig_width(x.sig_width), rounding_mode(x.rounding_mode), repr(x.repr)
{
  double_bits = 0;
  copy_payload(x);
}

IEEEFloat::IEEEFloat(IEEEFloat&& x) noexcept
    : exp_width(x.exp_width), sig_width(x.sig_width), rounding_mode(x.rounding_mode), repr(x.repr)
{
  double_bits = x.double_bits;
  x.exp_width = 0;
  x.sig_width = 0;
  x.rounding_mode = 0;
  x.repr = 0;
  x.double_bits = 0;
}

IEEEFloat& IEEEFloat::operator=(const IEEEFloat& x)
{
  if (this == &x) return *this;
  free_payload();
  exp_width = x.exp_width;
  sig_width = x.sig_width;
  rounding_mode = x.rounding_mode;
  repr = x.repr;
  copy_payload(x);
  return *this;
}

IEEEFloat& IEEEFloat::operator=(IEEEFloat&& x) noexcept
{
  if (this == &x) return *this;
  free_payload();
  exp_width = x.exp_width;
  sig_width = x.sig_width;
  rounding_mode = x.rounding_mode;
  repr = x.repr;
  double_bits = x.double_bits;
  x.exp_width = 0;
  x.sig_width = 0;
  x.rounding_mode = 0;
  x.repr = 0;
  x.double_bits = 0;
  return *this;
}

IEEEFloat::~IEEEFloat() { free_payload(); }

void IEEEFloat::free_payload()
{
  if (repr == REPR_ARBITRARY) delete bits;
  double_bits = 0;
}

void IEEEFloat::copy_payload(const IEEEFloat& x)
{
  if (x.repr == REPR_ARBITRARY) {
    bits = x.bits != nullptr ? new Number(*x.bits) : new Number(0L);
  } else {
    double_bits = x.double_bits;
  }
}

void IEEEFloat::load_bits(mpz_t p) const
{
  switch (repr) {
    case REPR_SINGLE:
      mpz_set_ui(p, single_bits);
      break;
    case REPR_DOUBLE:
      mpz_set_ui(p, double_bits);
      break;
    default:
      bits->get_mpz(p);
  }
}

void IEEEFloat::store_bits(const mpz_t p)
{
  switch (repr) {
    case REPR_SINGLE:
      single_bits = (uint32_t)mpz_get_ui(p);
      break;
    case REPR_DOUBLE:
      double_bits = mpz_get_ui(p);
      break;
    default:
      bits->assign_mpz_integer(p);
  }
}

void IEEEFloat::set_repr(unsigned target)
{
  target &= 3;
  if (repr == target) return;
  mpz_ptr p = work().c;
  load_bits(p);
  free_payload();
  repr = target;
  if (repr == REPR_ARBITRARY) bits = new Number(0L);
  store_bits(p);
}

// ------------------------------------------------------------ classification

bool IEEEFloat::is_nan() const
{
  if (repr == REPR_SINGLE) return softfloat::float32_is_nan(single_bits);
  if (repr == REPR_DOUBLE) return softfloat::float64_is_nan(double_bits);
  load_bits(work().c);
  return classify(exp_width, sig_width, work().c).nan;
}

bool IEEEFloat::is_inf() const
{
  if (repr == REPR_SINGLE) return softfloat::float32_is_inf(single_bits);
  if (repr == REPR_DOUBLE) return softfloat::float64_is_inf(double_bits);
  load_bits(work().c);
  return classify(exp_width, sig_width, work().c).inf;
}

bool IEEEFloat::is_zero() const
{
  if (repr == REPR_SINGLE) return softfloat::float32_is_zero(single_bits);
  if (repr == REPR_DOUBLE) return softfloat::float64_is_zero(double_bits);
  load_bits(work().c);
  return classify(exp_width, sig_width, work().c).zero;
}

bool IEEEFloat::is_subnormal() const
{
  if (repr == REPR_SINGLE) return softfloat::float32_is_subnormal(single_bits);
  if (repr == REPR_DOUBLE) return softfloat::float64_is_subnormal(double_bits);
  mpz_ptr p = work().c;
  load_bits(p);
  if (classify(exp_width, sig_width, p).zero) return false;
  return mpz_scan1(p, sig_width) >= exp_width + sig_width;
}

bool IEEEFloat::sign() const
{
  if (repr == REPR_SINGLE) return softfloat::float32_sign(single_bits);
  if (repr == REPR_DOUBLE) return softfloat::float64_sign(double_bits);
  load_bits(work().c);
  return mpz_tstbit(work().c, exp_width + sig_width) != 0;
}

// ------------------------------------------------------------ mutators

void IEEEFloat::set_sign(bool negative)
{
  if (repr == REPR_SINGLE) {
    single_bits = softfloat::float32_set_sign(single_bits, negative);
  } else if (repr == REPR_DOUBLE) {
    double_bits = softfloat::float64_set_sign(double_bits, negative);
  } else {
    mpz_ptr p = work().c;
    load_bits(p);
    set_sign_bit(p, exp_width, sig_width, negative);
    store_bits(p);
  }
}

void IEEEFloat::negate()
{
  if (is_nan()) return;
  set_sign(!sign());
}

void IEEEFloat::set_nan()
{
  mpz_ptr p = work().c;
  set_nan_bits(p, exp_width, sig_width);
  store_bits(p);
}

void IEEEFloat::set_zero(bool negative)
{
  mpz_ptr p = work().c;
  set_zero_bits(p, exp_width, sig_width, negative);
  store_bits(p);
}

void IEEEFloat::set_inf(bool negative)
{
  mpz_ptr p = work().c;
  set_inf_bits(p, exp_width, sig_width, negative);
  store_bits(p);
}

void IEEEFloat::next(bool up)
{
  const bool zero = is_zero();
  const bool negative = sign();
  mpz_ptr p = work().c;
  load_bits(p);
  if (zero && negative == up) {
    set_zero_bits(p, exp_width, sig_width, !up);
  } else if (!zero && negative == up) {
    mpz_sub_ui(p, p, 1);
  } else {
    mpz_add_ui(p, p, 1);
  }
  store_bits(p);
}

void IEEEFloat::next_ieee(bool up)
{
  if (is_nan()) return;
  const bool negative = sign();
  const uint64_t e = exp_width, s = sig_width;
  mpz_ptr p = work().c;
  if (is_zero()) {
    mpz_set_ui(p, 1);
    if (!up) mpz_setbit(p, e + s);
  } else if (is_inf()) {
    if (negative != up) return;
    set_inf_bits(p, e, s, false);
    mpz_sub_ui(p, p, 1);
    if (negative) mpz_setbit(p, e + s);
  } else {
    load_bits(p);
    mpz_clrbit(p, e + s);
    if (negative == up) {
      mpz_sub_ui(p, p, 1);
    } else {
      mpz_add_ui(p, p, 1);
    }
    if (negative) mpz_setbit(p, e + s);
  }
  store_bits(p);
}

// ------------------------------------------------------------ bit patterns

Number IEEEFloat::to_bits() const
{
  if (repr == REPR_SINGLE) return Number((long)single_bits);
  if (repr == REPR_DOUBLE && (double_bits >> 63) == 0) return Number((long)double_bits);
  if (repr == REPR_ARBITRARY) return *bits;
  Number n;
  mpz_ptr p = work().c;
  load_bits(p);
  n.assign_mpz_integer(p);
  return n;
}

IEEEFloat IEEEFloat::from_bits(const Number& pattern, uint64_t e, uint64_t s)
{
  IEEEFloat x(e, s, repr_for(e, s), ROUND_EVEN);
  mpz_ptr p = work().c;
  pattern.get_mpz(p);
  if (classify(e, s, p).nan) set_nan_bits(p, e, s);
  x.store_bits(p);
  return x;
}

// ------------------------------------------------------------ comparisons

bool IEEEFloat::lt(const IEEEFloat& y) const
{
  const int native = native_compare(*this, y, softfloat::float32_lt, softfloat::float64_lt);
  if (native >= 0) return native != 0;
  Work& w = work();
  load_bits(w.px);
  y.load_bits(w.py);
  const Class a = classify(exp_width, sig_width, w.px);
  const Class b = classify(exp_width, sig_width, w.py);
  if (a.nan || b.nan) return false;
  if (a.sign == b.sign) {
    const int c = mpz_cmp(w.px, w.py);
    return a.sign ? c > 0 : c < 0;
  }
  return a.sign && !(a.zero && b.zero);
}

bool IEEEFloat::le(const IEEEFloat& y) const
{
  const int native = native_compare(*this, y, softfloat::float32_le, softfloat::float64_le);
  if (native >= 0) return native != 0;
  Work& w = work();
  load_bits(w.px);
  y.load_bits(w.py);
  const Class a = classify(exp_width, sig_width, w.px);
  const Class b = classify(exp_width, sig_width, w.py);
  if (a.nan || b.nan) return false;
  if (a.sign == b.sign) {
    const int c = mpz_cmp(w.px, w.py);
    return c == 0 || (a.sign ? c > 0 : c < 0);
  }
  return a.sign || (a.zero && b.zero);
}

bool IEEEFloat::eq(const IEEEFloat& y) const
{
  const int native = native_compare(*this, y, softfloat::float32_eq_signaling, softfloat::float64_eq_signaling);
  if (native >= 0) return native != 0;
  Work& w = work();
  load_bits(w.px);
  y.load_bits(w.py);
  const Class a = classify(exp_width, sig_width, w.px);
  const Class b = classify(exp_width, sig_width, w.py);
  if (a.nan || b.nan) return false;
  return mpz_cmp(w.px, w.py) == 0 || (a.zero && b.zero);
}

int IEEEFloat::compare(const IEEEFloat& y) const
{
  if (lt(y)) return -1;
  if (y.lt(*this)) return 1;
  if (eq(y)) return 0;
  return -2;
}

// ------------------------------------------------------------ pattern helpers

void IEEEFloat::classify_bits(uint64_t e, uint64_t s, const Number& P, bool& is_inf, bool& is_nan,
                              bool& is_zero)
{
  mpz_ptr p = work().c;
  P.get_mpz(p);
  const Class c = classify(e, s, p);
  is_inf = c.inf;
  is_nan = c.nan;
  is_zero = c.zero;
}

void IEEEFloat::unpack_bits(uint64_t e, uint64_t s, const Number& P, bool& sign, Number& exponent,
                            Number& significand)
{
  Work& w = work();
  P.get_mpz(w.c);
  sign = mpz_tstbit(w.c, e + s) != 0;
  mpz_fdiv_q_2exp(w.r, w.c, s);
  mpz_fdiv_r_2exp(w.r, w.r, e);
  exponent.assign_mpz_integer(w.r);
  mpz_fdiv_r_2exp(w.r, w.c, s);
  significand.assign_mpz_integer(w.r);
}

void IEEEFloat::unbias(uint64_t s, Number& exponent, Number& significand, const Number& bias)
{
  if (exponent == Number(0L)) {
    exponent = Number(1L) - bias;
  } else {
    exponent -= bias;
    significand.set_bit(s);
  }
}

Number IEEEFloat::nan_bits(uint64_t e, uint64_t s)
{
  Number n;
  mpz_ptr p = work().c;
  set_nan_bits(p, e, s);
  n.assign_mpz_integer(p);
  return n;
}

Number IEEEFloat::bias() const { return Number::pow2(exp_width - 1) - 1; }

Number IEEEFloat::max_biased_exp() const { return Number::pow2(exp_width) - 1; }

Number IEEEFloat::sig_mask() const { return Number::pow2(sig_width) - 1; }

// ------------------------------------------------------------ arithmetic

IEEEFloat& IEEEFloat::operator+=(const IEEEFloat& y)
{
  if (!native_op(*this, y, softfloat::float32_add, softfloat::float64_add)) {
    Work& w = work();
    load_bits(w.px);
    y.load_bits(w.py);
    add_core(false, exp_width, sig_width, rounding_mode, w.px, w.py);
    store_bits(w.px);
  }
  return *this;
}

IEEEFloat& IEEEFloat::operator-=(const IEEEFloat& y)
{
  if (!native_op(*this, y, softfloat::float32_sub, softfloat::float64_sub)) {
    Work& w = work();
    load_bits(w.px);
    y.load_bits(w.py);
    add_core(true, exp_width, sig_width, rounding_mode, w.px, w.py);
    store_bits(w.px);
  }
  return *this;
}

IEEEFloat& IEEEFloat::operator*=(const IEEEFloat& y)
{
  if (!native_op(*this, y, softfloat::float32_mul, softfloat::float64_mul)) {
    Work& w = work();
    load_bits(w.px);
    y.load_bits(w.py);
    mul_core(exp_width, sig_width, rounding_mode, w.px, w.py);
    store_bits(w.px);
  }
  return *this;
}

IEEEFloat& IEEEFloat::operator/=(const IEEEFloat& y)
{
  if (!native_op(*this, y, softfloat::float32_div, softfloat::float64_div)) {
    Work& w = work();
    load_bits(w.px);
    y.load_bits(w.py);
    div_core(exp_width, sig_width, rounding_mode, w.px, w.py);
    store_bits(w.px);
  }
  return *this;
}

IEEEFloat& IEEEFloat::sqrt()
{
  using namespace softfloat;
  const Op32 sqrt32 = [](float32 a, float32, int mode) { return float32_sqrt(a, mode); };
  const Op64 sqrt64 = [](float64 a, float64, int mode) { return float64_sqrt(a, mode); };
  if (!native_op(*this, *this, sqrt32, sqrt64)) {
    Work& w = work();
    load_bits(w.px);
    sqrt_core(exp_width, sig_width, rounding_mode, w.px);
    store_bits(w.px);
  }
  return *this;
}

void IEEEFloat::round_and_pack(uint64_t e, uint64_t s, unsigned mode, bool sign, Number& E,
                               Number& M, Number& out)
{
  check_width(e);
  Work& w = work();
  E.get_mpz(w.r);
  if (mpz_sizeinbase(w.r, 2) > 120) fail(kPrecision);
  const Exp exponent = mpz_sgn(w.r) < 0 ? -get_exp(w.r) : get_exp(w.r);
  M.get_mpz(w.q);
  round_pack(e, s, mode, sign, exponent, w.q, w.c);
  out.assign_mpz_integer(w.c);
  M.assign_mpz_integer(w.q);
}

void IEEEFloat::add_sub(bool subtract, uint64_t e, uint64_t s, unsigned mode, Number& x,
                        const Number& y)
{
  Work& w = work();
  x.get_mpz(w.px);
  y.get_mpz(w.py);
  add_core(subtract, e, s, mode, w.px, w.py);
  x.assign_mpz_integer(w.px);
}

// ------------------------------------------------------------ conversions

void IEEEFloat::convert(uint64_t e, uint64_t s)
{
  using namespace softfloat;
  if (e == exp_width && s == sig_width) return;
  const unsigned target = repr_for(e, s);
  if (repr == REPR_SINGLE && target == REPR_DOUBLE) {
    double_bits = float32_to_float64(single_bits);
    float_exception_flags = 0;
    if (float64_is_nan(double_bits)) double_bits = float64_default_nan();
    exp_width = e;
    sig_width = s;
    repr = REPR_DOUBLE;
    return;
  }
  if (repr == REPR_DOUBLE && target == REPR_SINGLE) {
    single_bits = float64_to_float32(double_bits, native_mode(rounding_mode));
    float_exception_flags = 0;
    if (float32_is_nan(single_bits)) single_bits = float32_default_nan();
    exp_width = e;
    sig_width = s;
    repr = REPR_SINGLE;
    return;
  }
  Work& w = work();
  load_bits(w.px);
  const Class c = classify(exp_width, sig_width, w.px);
  if (c.nan) {
    set_nan_bits(w.py, e, s);
  } else if (c.inf) {
    set_inf_bits(w.py, e, s, c.sign);
  } else if (c.zero) {
    set_zero_bits(w.py, e, s, c.sign);
  } else {
    check_width(exp_width);
    check_width(e);
    const Exp E = unpack(exp_width, sig_width, w.px, w.mx);
    round_pack(e, s, rounding_mode, c.sign, E - (Exp)sig_width + (Exp)s, w.mx, w.py);
  }
  free_payload();
  exp_width = e;
  sig_width = s;
  repr = target;
  if (repr == REPR_ARBITRARY) bits = new Number(0L);
  store_bits(w.py);
}

IEEEFloat IEEEFloat::from_rational(const Number& q, uint64_t e, uint64_t s, unsigned mode)
{
  IEEEFloat x(e, s, repr_for(e, s), mode);
  Work& w = work();
  q.numerator().get_mpz(w.mx);
  q.denominator().get_mpz(w.my);
  rational_core(e, s, x.rounding_mode, w.mx, w.my, w.px);
  x.store_bits(w.px);
  return x;
}

Number IEEEFloat::to_number() const
{
  Work& w = work();
  load_bits(w.px);
  const Class c = classify(exp_width, sig_width, w.px);
  if (c.zero) return Number(0L);
  if (c.nan) fail("can't convert NaN to a Number");
  if (c.inf) fail("can't convert infinity to a Number");
  check_width(exp_width);
  const Exp P = unpack(exp_width, sig_width, w.px, w.mx) - (Exp)sig_width;
  if (!fits_long(P) || P > kMaxScaleBits || P < -kMaxScaleBits) fail(kPrecision);
  Number result;
  if (P >= 0) {
    mpz_mul_2exp(w.mx, w.mx, (mp_bitcnt_t)P);
    result.assign_mpz_integer(w.mx);
  } else {
    const mp_bitcnt_t zeros = mpz_scan1(w.mx, 0);
    const mp_bitcnt_t shift = zeros < (mp_bitcnt_t)(-P) ? zeros : (mp_bitcnt_t)(-P);
    mpz_fdiv_q_2exp(w.mx, w.mx, shift);
    result.assign_mpz_integer(w.mx);
    result /= Number::pow2((unsigned long)(-P) - shift);
  }
  if (c.sign) result.negate();
  return result;
}

Number IEEEFloat::to_integer(unsigned n) const
{
  Work& w = work();
  load_bits(w.px);
  const Class c = classify(exp_width, sig_width, w.px);
  if (c.zero || c.nan || c.inf) return Number(0L);
  check_width(exp_width);
  const Exp P = unpack(exp_width, sig_width, w.px, w.mx) - (Exp)sig_width;
  if (P >= 0) {
    if (n > 0 && P >= (Exp)n) return Number(0L);
    if (P > kMaxScaleBits) fail(kPrecision);
    mpz_mul_2exp(w.mx, w.mx, (mp_bitcnt_t)P);
  } else {
    // above: the first bit below the point is set; rest: a later one is
    bool above = false, rest = true;
    if ((Exp)(-P) > (Exp)sig_width + 2) {
      // the magnitude is below 2^(s+1+P), a quarter at most
      mpz_set_ui(w.mx, 0);
    } else {
      const mp_bitcnt_t k = (mp_bitcnt_t)(-P);
      above = mpz_tstbit(w.mx, k - 1) != 0;
      rest = mpz_scan1(w.mx, 0) < k - 1;
      mpz_fdiv_q_2exp(w.mx, w.mx, k);
    }
    bool up = false;
    if (above || rest) {
      switch (rounding_mode) {
        case ROUND_EVEN:
          up = above && (rest || mpz_odd_p(w.mx));
          break;
        case ROUND_PLUS_INF:
          up = !c.sign;
          break;
        case ROUND_MINUS_INF:
          up = c.sign;
          break;
        default:
          break;
      }
    }
    if (up) mpz_add_ui(w.mx, w.mx, 1);
  }
  if (n > 0) mpz_fdiv_r_2exp(w.mx, w.mx, n);
  if (c.sign) mpz_neg(w.mx, w.mx);
  Number result;
  result.assign_mpz_integer(w.mx);
  return result;
}

IEEEFloat IEEEFloat::round_to_integral() const
{
  if (is_zero() || is_nan() || is_inf()) return *this;
  // a value whose last place is at least 1 is integral already
  if (exp_width <= kMaxExpWidth) {
    Work& w = work();
    load_bits(w.px);
    if (unpack(exp_width, sig_width, w.px, w.mx) >= (Exp)sig_width) return *this;
  }
  IEEEFloat r = from_rational(to_integer(0), exp_width, sig_width, rounding_mode);
  if (r.is_zero()) r.set_sign(sign());
  return r;
}

// ------------------------------------------------------------ text

std::string IEEEFloat::to_float_str() const
{
  if (exp_width == 0) return "0";
  mpz_t p, m, v, lo, hi, d, r, mm, mp, digit;
  mpz_init(p);
  load_bits(p);
  const Class c = classify(exp_width, sig_width, p);
  if (c.nan || c.inf || c.zero) {
    mpz_clear(p);
    if (c.nan) fail("can't convert NaN to float str");
    if (c.inf) fail("can't convert Infinity to float str");
    return c.sign ? "-0" : "0";
  }
  const uint64_t e = exp_width, s = sig_width;
  if (e > kMaxExpWidth) {
    mpz_clear(p);
    fail(kPrecision);
  }
  mpz_inits(m, v, lo, hi, d, r, mm, mp, digit, nullptr);
  // the lower neighbour of a power of two lies half an ulp below it
  mpz_fdiv_q_2exp(m, p, s);
  mpz_fdiv_r_2exp(m, m, e);
  const bool narrow_below = mpz_scan1(p, 0) >= s && mpz_cmp_ui(m, 1) > 0;
  const Exp P = unpack(e, s, p, m) - (Exp)s;
  if (!fits_long(P) || P > kMaxScaleBits || P < -kMaxScaleBits) {
    mpz_clears(p, m, v, lo, hi, d, r, mm, mp, digit, nullptr);
    fail(kPrecision);
  }
  // v, low and high in units of ulp/4 = 2^(P-2), over the denominator d
  mpz_mul_2exp(v, m, 2);
  mpz_sub_ui(lo, v, narrow_below ? 1 : 2);
  mpz_add_ui(hi, v, 2);
  const long U = (long)P - 2;
  mpz_set_ui(d, 1);
  if (U >= 0) {
    mpz_mul_2exp(v, v, U);
    mpz_mul_2exp(lo, lo, U);
    mpz_mul_2exp(hi, hi, U);
  } else {
    mpz_mul_2exp(d, d, -U);
  }
  mpz_sub(mm, v, lo);
  mpz_sub(mp, hi, v);
  // k digits before the point: the smallest k with 10^k >= high
  long k = 0;
  while (mpz_cmp(d, hi) < 0) {
    mpz_mul_ui(d, d, 10);
    ++k;
  }
  std::string digits;
  mpz_set(r, v);
  bool round_up = false;
  for (;;) {
    mpz_mul_ui(r, r, 10);
    mpz_mul_ui(mm, mm, 10);
    mpz_mul_ui(mp, mp, 10);
    mpz_tdiv_qr(digit, r, r, d);
    digits.push_back((char)('0' + mpz_get_ui(digit)));
    const bool low_inside = mpz_cmp(r, mm) < 0;  // low < the truncated digits
    mpz_sub(digit, d, r);
    const bool high_inside = mpz_cmp(digit, mp) < 0;  // the digits one up < high
    if (!low_inside && !high_inside) continue;
    if (low_inside && high_inside) {
      // both read back as v: take the nearer one, the lower on a tie
      round_up = mpz_cmp(digit, r) < 0;
    } else {
      round_up = high_inside;
    }
    break;
  }
  mpz_clears(p, m, v, lo, hi, d, r, mm, mp, digit, nullptr);
  if (round_up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++k;
    } else {
      ++digits[i - 1];
    }
  }
  std::string out = c.sign ? "-" : "";
  if (k == 0) {
    out += "0.";
    out += digits;
  } else {
    const size_t whole = (size_t)k;
    out.append(digits, 0, whole < digits.size() ? whole : digits.size());
    if (digits.size() < whole) out.append(whole - digits.size(), '0');
    if (digits.size() > whole) {
      out += '.';
      out.append(digits, whole, std::string::npos);
    }
  }
  return out;
}

std::string IEEEFloat::to_debug_str() const
{
  std::string out = "[" + std::to_string(exp_width) + ":" + std::to_string(sig_width) + "]";
  if (exp_width == 0) return out + "+0{0}";
  if (is_nan()) {
    out += "NaN";
  } else if (is_inf()) {
    out += sign() ? "-Inf" : "+Inf";
  } else {
    out += to_float_str();
  }
  out += "{";
  mpz_t p;
  mpz_init(p);
  load_bits(p);
  const uint64_t top = exp_width + sig_width;
  for (uint64_t i = top + 1; i-- > 0;) {
    out += mpz_tstbit(p, i) ? '1' : '0';
    if (i == top || (i == sig_width && i != 0)) out += '_';
  }
  mpz_clear(p);
  return out + "}";
}

}  // namespace tblt
