#include "smt/SoftFloat.h"

namespace tblt {
namespace softfloat {

uint8_t float_exception_flags = 0;

namespace {

typedef unsigned __int128 u128;

inline int clz(uint32_t a) { return a == 0 ? 32 : __builtin_clz(a); }
inline int clz(uint64_t a) { return a == 0 ? 64 : __builtin_clzll(a); }
inline int clz(u128 a)
{
  const uint64_t hi = (uint64_t)(a >> 64);
  return hi != 0 ? clz(hi) : 64 + clz((uint64_t)a);
}

/* a >> count with every shifted-out set bit ORed into bit 0. */
template <class U>
inline U shift_jam(U a, int count)
{
  const int bits = sizeof(U) * 8;
  if (count == 0) return a;
  if (count < bits) return (a >> count) | (U)((U)(a << ((-count) & (bits - 1))) != 0);
  return a != 0;
}

/* The layout of a binary format held in the unsigned word W, with Wide
   twice as wide for products, quotients and remainders. */
template <class W>
struct Format;

template <>
struct Format<uint32_t> {
  typedef uint64_t Wide;
  static constexpr int frac_bits = 23;
  static constexpr int max_exp = 0xFF;
  static constexpr int bias = 0x7F;
};

template <>
struct Format<uint64_t> {
  typedef u128 Wide;
  static constexpr int frac_bits = 52;
  static constexpr int max_exp = 0x7FF;
  static constexpr int bias = 0x3FF;
};

template <class W>
struct Fmt : Format<W> {
  typedef typename Format<W>::Wide Wide;
  using Format<W>::frac_bits;
  using Format<W>::max_exp;
  using Format<W>::bias;
  static constexpr int bits = sizeof(W) * 8;
  /* bits below the last place while rounding: the significand's leading
     bit is at bits - 2 */
  static constexpr int round_bits = bits - frac_bits - 2;
  static constexpr W hidden = (W)1 << frac_bits;
  static constexpr W frac_mask = hidden - 1;
  /* m * 2^(x - exp_offset) is the value of exponent x and a significand
     with its leading bit at bits - 2 */
  static constexpr int exp_offset = bias + bits - 3;

  static W frac(W a) { return a & frac_mask; }
  static int exp(W a) { return (int)((a >> frac_bits) & max_exp); }
  static bool sign(W a) { return (a >> (bits - 1)) != 0; }
  static W pack(bool z, int x, W m)
  {
    return ((W)z << (bits - 1)) + ((W)x << frac_bits) + m;
  }
  static W default_nan() { return pack(true, max_exp, 1); }
  static bool is_nan(W a) { return (W)(a << 1) > (W)((W)max_exp << (frac_bits + 1)); }
  static bool is_signaling_nan(W a)
  {
    return is_nan(a) && (a & ((W)1 << (frac_bits - 1))) == 0;
  }
};

/* A subnormal fraction made normal: leading bit at the hidden bit, with
   the exponent that keeps its value. */
template <class W>
inline void normalize(W& sig, int& exp)
{
  const int shift = clz(sig) - (Fmt<W>::bits - 1 - Fmt<W>::frac_bits);
  sig <<= shift;
  exp = 1 - shift;
}

/* The increment that rounds the bits below the last place, given the
   value of half a unit and of a unit minus one. */
inline uint64_t round_increment(bool z, int mode, uint64_t half, uint64_t all)
{
  if (mode == round_nearest_even) return half;
  if (mode == round_to_zero || (mode == round_down && !z) || (mode == round_up && z)) return 0;
  return all;
}

template <class W>
W round_pack(bool z, int x, W m, int mode)
{
  typedef Fmt<W> F;
  const W half = (W)1 << (F::round_bits - 1);
  const W all = ((W)1 << F::round_bits) - 1;
  const bool nearest = mode == round_nearest_even;
  const W inc = (W)round_increment(z, mode, half, all);
  W low = m & all;
  if ((uint16_t)x >= F::max_exp - 2) {
    if (x > F::max_exp - 2 || (x == F::max_exp - 2 && (W)(m + inc) >> (F::bits - 1) != 0)) {
      float_raise(float_flag_overflow | float_flag_inexact);
      return F::pack(z, F::max_exp, 0) - (inc == 0);
    }
    if (x < 0) {
      const bool tiny = x < -1 || (W)(m + inc) < (W)1 << (F::bits - 1);
      m = shift_jam(m, -x);
      x = 0;
      low = m & all;
      if (tiny && low != 0) float_raise(float_flag_underflow);
    }
  }
  if (low != 0) float_raise(float_flag_inexact);
  m = (m + inc) >> F::round_bits;
  if (nearest && low == half) m &= ~(W)1;
  if (m == 0) x = 0;
  return F::pack(z, x, m);
}

template <class W>
W normalize_round_pack(bool z, int x, W m, int mode)
{
  const int shift = clz(m) - 1;
  return round_pack(z, x - shift, (W)(m << shift), mode);
}

template <class W>
W propagate_nan(W a, W b)
{
  typedef Fmt<W> F;
  const bool a_nan = F::is_nan(a);
  const bool a_sig = F::is_signaling_nan(a);
  const bool b_nan = F::is_nan(b);
  const bool b_sig = F::is_signaling_nan(b);
  a |= (W)1 << (F::frac_bits - 1);
  b |= (W)1 << (F::frac_bits - 1);
  if (a_sig || b_sig) float_raise(float_flag_invalid);
  bool larger = false;
  if (a_sig) {
    if (!b_sig) return b_nan ? b : a;
    larger = true;
  } else if (a_nan) {
    if (b_sig || !b_nan) return a;
    larger = true;
  }
  if (!larger) return b;
  const W am = a << 1, bm = b << 1;
  if (am < bm) return b;
  if (bm < am) return a;
  return a < b ? a : b;
}

/* floor(sqrt(a)) and whether it is exact, bit by bit. */
u128 isqrt128(u128 a, bool& exact)
{
  u128 root = 0;
  u128 rem = a;
  u128 bit = (u128)1 << 126;
  while (bit > a) bit >>= 2;
  while (bit != 0) {
    if (rem >= root + bit) {
      rem -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  exact = rem == 0;
  return root;
}

template <class W>
W add_sigs(W a, W b, bool z, int mode)
{
  typedef Fmt<W> F;
  const int s = F::round_bits - 1;  // the fraction ends one bit lower than in rounding
  const W one = F::hidden << s;
  int a_exp = F::exp(a), b_exp = F::exp(b);
  W a_sig = F::frac(a) << s, b_sig = F::frac(b) << s;
  int diff = a_exp - b_exp;
  int z_exp;
  W z_sig;
  if (diff > 0) {
    if (a_exp == F::max_exp) return a_sig != 0 ? propagate_nan(a, b) : a;
    if (b_exp == 0) --diff; else b_sig |= one;
    b_sig = shift_jam(b_sig, diff);
    z_exp = a_exp;
  } else if (diff < 0) {
    if (b_exp == F::max_exp) return b_sig != 0 ? propagate_nan(a, b) : F::pack(z, F::max_exp, 0);
    if (a_exp == 0) ++diff; else a_sig |= one;
    a_sig = shift_jam(a_sig, -diff);
    z_exp = b_exp;
  } else {
    if (a_exp == F::max_exp) return (a_sig | b_sig) != 0 ? propagate_nan(a, b) : a;
    if (a_exp == 0) return F::pack(z, 0, (W)(a_sig + b_sig) >> s);
    z_sig = (W)(one << 1) + a_sig + b_sig;
    return round_pack(z, a_exp, z_sig, mode);
  }
  a_sig |= one;
  z_sig = (W)(a_sig + b_sig) << 1;
  --z_exp;
  if (z_sig >> (F::bits - 1) != 0) {
    z_sig = a_sig + b_sig;
    ++z_exp;
  }
  return round_pack(z, z_exp, z_sig, mode);
}

template <class W>
W sub_sigs(W a, W b, bool z, int mode)
{
  typedef Fmt<W> F;
  const int s = F::round_bits;
  const W one = F::hidden << s;
  int a_exp = F::exp(a), b_exp = F::exp(b);
  W a_sig = F::frac(a) << s, b_sig = F::frac(b) << s;
  int diff = a_exp - b_exp;
  if (diff == 0) {
    if (a_exp == F::max_exp) {
      if ((a_sig | b_sig) != 0) return propagate_nan(a, b);
      float_raise(float_flag_invalid);
      return F::default_nan();
    }
    if (a_exp == 0) a_exp = b_exp = 1;
    if (a_sig == b_sig) return F::pack(mode == round_down, 0, 0);
    if (b_sig < a_sig) return normalize_round_pack(z, a_exp - 1, (W)(a_sig - b_sig), mode);
    return normalize_round_pack(!z, b_exp - 1, (W)(b_sig - a_sig), mode);
  }
  if (diff < 0) {
    if (b_exp == F::max_exp) return b_sig != 0 ? propagate_nan(a, b) : F::pack(!z, F::max_exp, 0);
    if (a_exp == 0) ++diff; else a_sig |= one;
    a_sig = shift_jam(a_sig, -diff);
    b_sig |= one;
    return normalize_round_pack(!z, b_exp - 1, (W)(b_sig - a_sig), mode);
  }
  if (a_exp == F::max_exp) return a_sig != 0 ? propagate_nan(a, b) : a;
  if (b_exp == 0) --diff; else b_sig |= one;
  b_sig = shift_jam(b_sig, diff);
  a_sig |= one;
  return normalize_round_pack(z, a_exp - 1, (W)(a_sig - b_sig), mode);
}

/* |r| * 2^unit, exact, in the format of W with sign z. */
template <class W>
W pack_exact(bool z, typename Fmt<W>::Wide r, int unit, int mode)
{
  typedef Fmt<W> F;
  if (r == 0) return F::pack(z, 0, 0);
  // the significand keeps the top bits - 1 bits of r, the rest is sticky
  int shift = ((int)sizeof(r) * 8 - clz(r)) - (F::bits - 1);
  if (shift < 0) shift = 0;
  const W m = (W)shift_jam(r, shift);
  return normalize_round_pack(z, unit + shift + F::exp_offset, m, mode);
}

template <class W>
W mul(W a, W b, int mode)
{
  typedef Fmt<W> F;
  typedef typename F::Wide Wide;
  int a_exp = F::exp(a), b_exp = F::exp(b);
  W a_sig = F::frac(a), b_sig = F::frac(b);
  const bool z = F::sign(a) != F::sign(b);
  if (a_exp == F::max_exp) {
    if (a_sig != 0 || (b_exp == F::max_exp && b_sig != 0)) return propagate_nan(a, b);
    if ((b_exp | b_sig) == 0) {
      float_raise(float_flag_invalid);
      return F::default_nan();
    }
    return F::pack(z, F::max_exp, 0);
  }
  if (b_exp == F::max_exp) {
    if (b_sig != 0) return propagate_nan(a, b);
    if ((a_exp | a_sig) == 0) {
      float_raise(float_flag_invalid);
      return F::default_nan();
    }
    return F::pack(z, F::max_exp, 0);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return F::pack(z, 0, 0);
    normalize(a_sig, a_exp);
  }
  if (b_exp == 0) {
    if (b_sig == 0) return F::pack(z, 0, 0);
    normalize(b_sig, b_exp);
  }
  int z_exp = a_exp + b_exp - F::bias;
  a_sig = (a_sig | F::hidden) << F::round_bits;
  b_sig = (b_sig | F::hidden) << (F::round_bits + 1);
  W z_sig = (W)shift_jam((Wide)a_sig * b_sig, F::bits);
  if ((W)(z_sig << 1) >> (F::bits - 1) == 0) {
    z_sig <<= 1;
    --z_exp;
  }
  return round_pack(z, z_exp, z_sig, mode);
}

template <class W>
W div(W a, W b, int mode)
{
  typedef Fmt<W> F;
  typedef typename F::Wide Wide;
  int a_exp = F::exp(a), b_exp = F::exp(b);
  W a_sig = F::frac(a), b_sig = F::frac(b);
  const bool z = F::sign(a) != F::sign(b);
  if (a_exp == F::max_exp) {
    if (a_sig != 0) return propagate_nan(a, b);
    if (b_exp == F::max_exp) {
      if (b_sig != 0) return propagate_nan(a, b);
      float_raise(float_flag_invalid);
      return F::default_nan();
    }
    return F::pack(z, F::max_exp, 0);
  }
  if (b_exp == F::max_exp) {
    if (b_sig != 0) return propagate_nan(a, b);
    return F::pack(z, 0, 0);
  }
  if (b_exp == 0) {
    if (b_sig == 0) {
      if ((a_exp | a_sig) == 0) {
        float_raise(float_flag_invalid);
        return F::default_nan();
      }
      float_raise(float_flag_divbyzero);
      return F::pack(z, F::max_exp, 0);
    }
    normalize(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return F::pack(z, 0, 0);
    normalize(a_sig, a_exp);
  }
  int z_exp = a_exp - b_exp + F::bias - 2;
  a_sig = (a_sig | F::hidden) << F::round_bits;
  b_sig = (b_sig | F::hidden) << (F::round_bits + 1);
  if (b_sig <= (W)(a_sig + a_sig)) {
    a_sig >>= 1;
    ++z_exp;
  }
  const Wide num = (Wide)a_sig << F::bits;
  const W q = (W)(num / b_sig);
  const bool exact = (Wide)q * b_sig == num;
  return round_pack(z, z_exp, (W)(q | !exact), mode);
}

template <class W>
W sqrt(W a, int mode)
{
  typedef Fmt<W> F;
  int a_exp = F::exp(a);
  W a_sig = F::frac(a);
  const bool as = F::sign(a);
  if (a_exp == F::max_exp) {
    if (a_sig != 0) return propagate_nan(a, (W)0);
    if (!as) return a;
    float_raise(float_flag_invalid);
    return F::default_nan();
  }
  if (as) {
    if ((a_exp | a_sig) == 0) return a;
    float_raise(float_flag_invalid);
    return F::default_nan();
  }
  if (a_exp == 0) {
    if (a_sig == 0) return 0;
    normalize(a_sig, a_exp);
  }
  // a = m * 2^(e - frac_bits) with the leading bit of m at frac_bits; the
  // root of m * 2^shift with e - frac_bits - shift even has its leading
  // bit at bits - 2
  const int e = a_exp - F::bias;
  const int shift = 2 * (F::bits - 2) - F::frac_bits + ((e & 1) != 0 ? 1 : 0);
  bool exact;
  const W root = (W)isqrt128((u128)(a_sig | F::hidden) << shift, exact);
  const int x = F::exp_offset + (e - F::frac_bits - shift) / 2;
  return round_pack(false, x, (W)(root | !exact), mode);
}

template <class W>
W rem(W a, W b, int mode)
{
  typedef Fmt<W> F;
  typedef typename F::Wide Wide;
  int a_exp = F::exp(a), b_exp = F::exp(b);
  W a_sig = F::frac(a), b_sig = F::frac(b);
  const bool as = F::sign(a);
  if (a_exp == F::max_exp) {
    if (a_sig != 0 || (b_exp == F::max_exp && b_sig != 0)) return propagate_nan(a, b);
    float_raise(float_flag_invalid);
    return F::default_nan();
  }
  if (b_exp == F::max_exp) return b_sig != 0 ? propagate_nan(a, b) : a;
  if (b_exp == 0) {
    if (b_sig == 0) {
      float_raise(float_flag_invalid);
      return F::default_nan();
    }
    normalize(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return a;
    normalize(a_sig, a_exp);
  }
  const Wide ma = a_sig | F::hidden, mb = b_sig | F::hidden;
  // |a| = ma * 2^(a_exp - unit0), |b| = mb * 2^(b_exp - unit0)
  const int unit0 = F::bias + F::frac_bits;
  Wide r, d;
  bool odd;
  int unit;
  if (a_exp < b_exp) {
    const int shift = b_exp - a_exp;
    if (shift > F::frac_bits + 2) return a;  // |a| < |b| / 2
    d = mb << shift;
    r = ma;
    odd = false;
    unit = a_exp - unit0;
  } else {
    d = mb;
    r = ma % mb;
    odd = ((ma / mb) & 1) != 0;
    for (int i = a_exp - b_exp; i > 0; --i) {
      r <<= 1;
      odd = r >= d;
      if (odd) r -= d;
    }
    unit = b_exp - unit0;
  }
  bool z = as;
  if (2 * r > d || (2 * r == d && odd)) {
    r = d - r;
    z = !z;
  }
  return pack_exact<W>(z, r, unit, mode);
}

template <class W>
W round_to_int(W a, int mode)
{
  typedef Fmt<W> F;
  const int a_exp = F::exp(a);
  if (a_exp >= F::bias + F::frac_bits) {
    if (a_exp == F::max_exp && F::frac(a) != 0) return propagate_nan(a, a);
    return a;
  }
  const bool as = F::sign(a);
  if (a_exp <= F::bias - 1) {
    if ((W)(a << 1) == 0) return a;
    float_raise(float_flag_inexact);
    switch (mode) {
      case round_nearest_even:
        if (a_exp == F::bias - 1 && F::frac(a) != 0) return F::pack(as, F::bias, 0);
        break;
      case round_down:
        return as ? F::pack(true, F::bias, 0) : 0;
      case round_up:
        return as ? F::pack(true, 0, 0) : F::pack(false, F::bias, 0);
    }
    return F::pack(as, 0, 0);
  }
  const W last = (W)1 << (F::bias + F::frac_bits - a_exp);
  const W below = last - 1;
  W z = a;
  if (mode == round_nearest_even) {
    z += last >> 1;
    if ((z & below) == 0) z &= ~last;
  } else if (mode != round_to_zero) {
    if (F::sign(z) != (mode == round_up)) z += below;
  }
  z &= ~below;
  if (z != a) float_raise(float_flag_inexact);
  return z;
}

inline uint32_t frac32(float32 a) { return Fmt<uint32_t>::frac(a); }
inline int exp32(float32 a) { return Fmt<uint32_t>::exp(a); }
inline uint64_t frac64(float64 a) { return Fmt<uint64_t>::frac(a); }
inline int exp64(float64 a) { return Fmt<uint64_t>::exp(a); }
inline float32 pack32(bool z, int x, uint32_t m) { return Fmt<uint32_t>::pack(z, x, m); }
inline float64 pack64(bool z, int x, uint64_t m) { return Fmt<uint64_t>::pack(z, x, m); }

}  // namespace

float32 round_pack_float32(bool z, int x, uint32_t m, int mode) { return round_pack(z, x, m, mode); }
float64 round_pack_float64(bool z, int x, uint64_t m, int mode) { return round_pack(z, x, m, mode); }
float32 propagate_nan_float32(float32 a, float32 b) { return propagate_nan(a, b); }
float64 propagate_nan_float64(float64 a, float64 b) { return propagate_nan(a, b); }

#define TESK_SOFTFLOAT_ARITHMETIC(W)                                                  \
  float##W float##W##_add(float##W a, float##W b, int mode)                          \
  {                                                                                   \
    const bool as = float##W##_sign(a), bs = float##W##_sign(b);                      \
    return as == bs ? add_sigs(a, b, as, mode) : sub_sigs(a, b, as, mode);            \
  }                                                                                   \
  float##W float##W##_sub(float##W a, float##W b, int mode)                          \
  {                                                                                   \
    const bool as = float##W##_sign(a), bs = float##W##_sign(b);                      \
    return as == bs ? sub_sigs(a, b, as, mode) : add_sigs(a, b, as, mode);            \
  }                                                                                   \
  float##W float##W##_mul(float##W a, float##W b, int mode) { return mul(a, b, mode); } \
  float##W float##W##_div(float##W a, float##W b, int mode) { return div(a, b, mode); } \
  float##W float##W##_sqrt(float##W a, int mode) { return sqrt(a, mode); }          \
  float##W float##W##_rem(float##W a, float##W b, int mode) { return rem(a, b, mode); } \
  float##W float##W##_round_to_int(float##W a, int mode) { return round_to_int(a, mode); }

TESK_SOFTFLOAT_ARITHMETIC(32)
TESK_SOFTFLOAT_ARITHMETIC(64)

#undef TESK_SOFTFLOAT_ARITHMETIC

// ------------------------------------------------------------ conversions

float64 float32_to_float64(float32 a)
{
  int a_exp = exp32(a);
  uint32_t a_sig = frac32(a);
  const bool as = float32_sign(a);
  if (a_exp == 0xFF) {
    if (a_sig != 0) {
      if (float32_is_signaling_nan(a)) float_raise(float_flag_invalid);
      return ((uint64_t)as << 63) | 0x7FF8000000000000ull | ((uint64_t)a_sig << 29);
    }
    return pack64(as, 0x7FF, 0);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack64(as, 0, 0);
    normalize(a_sig, a_exp);
    --a_exp;
  }
  return pack64(as, a_exp + 0x380, (uint64_t)a_sig << 29);
}

float32 float64_to_float32(float64 a, int mode)
{
  int a_exp = exp64(a);
  const uint64_t a_sig = frac64(a);
  const bool as = float64_sign(a);
  if (a_exp == 0x7FF) {
    if (a_sig != 0) {
      if (float64_is_signaling_nan(a)) float_raise(float_flag_invalid);
      return ((uint32_t)as << 31) | 0x7FC00000u | (uint32_t)(a_sig >> 29);
    }
    return pack32(as, 0xFF, 0);
  }
  uint32_t z_sig = (uint32_t)shift_jam(a_sig, 22);
  if (a_exp != 0 || z_sig != 0) {
    z_sig |= 0x40000000u;
    a_exp -= 0x381;
  }
  return round_pack_float32(as, a_exp, z_sig, mode);
}

// ------------------------------------------------------------ comparisons

namespace {

template <class F>
inline bool less(F a, F b, bool or_equal)
{
  const int top = sizeof(F) * 8 - 1;
  const bool as = (a >> top) != 0, bs = (b >> top) != 0;
  const bool zeros = (F)((a | b) << 1) == 0;
  if (as != bs) return or_equal ? (as || zeros) : (as && !zeros);
  if (a == b) return or_equal;
  return as != (a < b);
}

template <class F>
inline bool equal(F a, F b)
{
  return a == b || (F)((a | b) << 1) == 0;
}

}  // namespace

#define TESK_SOFTFLOAT_COMPARISONS(W)                                          \
  bool float##W##_lt(float##W a, float##W b)                                  \
  {                                                                            \
    if (float##W##_is_nan(a) || float##W##_is_nan(b)) {                        \
      float_raise(float_flag_invalid);                                         \
      return false;                                                            \
    }                                                                          \
    return less(a, b, false);                                                  \
  }                                                                            \
  bool float##W##_le(float##W a, float##W b)                                  \
  {                                                                            \
    if (float##W##_is_nan(a) || float##W##_is_nan(b)) {                        \
      float_raise(float_flag_invalid);                                         \
      return false;                                                            \
    }                                                                          \
    return less(a, b, true);                                                   \
  }                                                                            \
  bool float##W##_eq_signaling(float##W a, float##W b)                        \
  {                                                                            \
    if (float##W##_is_nan(a) || float##W##_is_nan(b)) {                        \
      float_raise(float_flag_invalid);                                         \
      return false;                                                            \
    }                                                                          \
    return equal(a, b);                                                        \
  }                                                                            \
  static bool quiet_nan_operand##W(float##W a, float##W b)                    \
  {                                                                            \
    if (!float##W##_is_nan(a) && !float##W##_is_nan(b)) return false;          \
    if (float##W##_is_signaling_nan(a) || float##W##_is_signaling_nan(b))      \
      float_raise(float_flag_invalid);                                         \
    return true;                                                               \
  }                                                                            \
  bool float##W##_eq(float##W a, float##W b)                                  \
  {                                                                            \
    return !quiet_nan_operand##W(a, b) && equal(a, b);                         \
  }                                                                            \
  bool float##W##_le_quiet(float##W a, float##W b)                            \
  {                                                                            \
    return !quiet_nan_operand##W(a, b) && less(a, b, true);                    \
  }                                                                            \
  bool float##W##_lt_quiet(float##W a, float##W b)                            \
  {                                                                            \
    return !quiet_nan_operand##W(a, b) && less(a, b, false);                   \
  }

TESK_SOFTFLOAT_COMPARISONS(32)
TESK_SOFTFLOAT_COMPARISONS(64)

#undef TESK_SOFTFLOAT_COMPARISONS

}  // namespace softfloat
}  // namespace tblt
