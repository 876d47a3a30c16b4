#include "smt/SoftFloat.h"

namespace tblt {
namespace softfloat {

uint8_t float_exception_flags = 0;

namespace {

typedef unsigned __int128 u128;

inline int clz32(uint32_t a) { return a == 0 ? 32 : __builtin_clz(a); }
inline int clz64(uint64_t a) { return a == 0 ? 64 : __builtin_clzll(a); }

/* a >> count with every shifted-out set bit ORed into bit 0. */
inline uint32_t shift_jam32(uint32_t a, int count)
{
  if (count == 0) return a;
  if (count < 32) return (a >> count) | ((a << ((-count) & 31)) != 0);
  return a != 0;
}
inline uint64_t shift_jam64(uint64_t a, int count)
{
  if (count == 0) return a;
  if (count < 64) return (a >> count) | ((a << ((-count) & 63)) != 0);
  return a != 0;
}
inline u128 shift_jam128(u128 a, int count)
{
  if (count == 0) return a;
  if (count < 128) return (a >> count) | ((a << ((-count) & 127)) != 0);
  return a != 0;
}

inline uint32_t frac32(float32 a) { return a & 0x007FFFFFu; }
inline int exp32(float32 a) { return (a >> 23) & 0xFF; }
inline uint64_t frac64(float64 a) { return a & 0x000FFFFFFFFFFFFFull; }
inline int exp64(float64 a) { return (a >> 52) & 0x7FF; }

inline float32 pack32(bool z, int x, uint32_t m)
{
  return ((uint32_t)z << 31) + ((uint32_t)x << 23) + m;
}
inline float64 pack64(bool z, int x, uint64_t m)
{
  return ((uint64_t)z << 63) + ((uint64_t)x << 52) + m;
}

/* A subnormal fraction made normal: leading bit at bit 23 (52), with the
   exponent that keeps its value. */
inline void normalize32(uint32_t& sig, int& exp)
{
  const int shift = clz32(sig) - 8;
  sig <<= shift;
  exp = 1 - shift;
}
inline void normalize64(uint64_t& sig, int& exp)
{
  const int shift = clz64(sig) - 11;
  sig <<= shift;
  exp = 1 - shift;
}

float32 normalize_round_pack32(bool z, int x, uint32_t m, int mode)
{
  const int shift = clz32(m) - 1;
  return round_pack_float32(z, x - shift, m << shift, mode);
}
float64 normalize_round_pack64(bool z, int x, uint64_t m, int mode)
{
  const int shift = clz64(m) - 1;
  return round_pack_float64(z, x - shift, m << shift, mode);
}

/* The increment that rounds the bits below the last place, given the
   value of half a unit and of a unit minus one. */
inline uint64_t round_increment(bool z, int mode, uint64_t half, uint64_t all)
{
  if (mode == round_nearest_even) return half;
  if (mode == round_to_zero || (mode == round_down && !z) || (mode == round_up && z)) return 0;
  return all;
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

}  // namespace

// ------------------------------------------------------------ round and pack

float32 round_pack_float32(bool z, int x, uint32_t m, int mode)
{
  const bool nearest = mode == round_nearest_even;
  const uint32_t inc = (uint32_t)round_increment(z, mode, 0x40, 0x7F);
  uint32_t round_bits = m & 0x7F;
  if ((uint16_t)x >= 0xFD) {
    if (x > 0xFD || (x == 0xFD && (int32_t)(m + inc) < 0)) {
      float_raise(float_flag_overflow | float_flag_inexact);
      return pack32(z, 0xFF, 0) - (inc == 0);
    }
    if (x < 0) {
      const bool tiny = x < -1 || m + inc < 0x80000000u;
      m = shift_jam32(m, -x);
      x = 0;
      round_bits = m & 0x7F;
      if (tiny && round_bits != 0) float_raise(float_flag_underflow);
    }
  }
  if (round_bits != 0) float_raise(float_flag_inexact);
  m = (m + inc) >> 7;
  if (nearest && round_bits == 0x40) m &= ~1u;
  if (m == 0) x = 0;
  return pack32(z, x, m);
}

float64 round_pack_float64(bool z, int x, uint64_t m, int mode)
{
  const bool nearest = mode == round_nearest_even;
  const uint64_t inc = round_increment(z, mode, 0x200, 0x3FF);
  uint64_t round_bits = m & 0x3FF;
  if ((uint16_t)x >= 0x7FD) {
    if (x > 0x7FD || (x == 0x7FD && (int64_t)(m + inc) < 0)) {
      float_raise(float_flag_overflow | float_flag_inexact);
      return pack64(z, 0x7FF, 0) - (inc == 0);
    }
    if (x < 0) {
      const bool tiny = x < -1 || m + inc < 0x8000000000000000ull;
      m = shift_jam64(m, -x);
      x = 0;
      round_bits = m & 0x3FF;
      if (tiny && round_bits != 0) float_raise(float_flag_underflow);
    }
  }
  if (round_bits != 0) float_raise(float_flag_inexact);
  m = (m + inc) >> 10;
  if (nearest && round_bits == 0x200) m &= ~(uint64_t)1;
  if (m == 0) x = 0;
  return pack64(z, x, m);
}

// ------------------------------------------------------------ NaNs

float32 propagate_nan_float32(float32 a, float32 b)
{
  const bool a_nan = float32_is_nan(a);
  const bool a_sig = float32_is_signaling_nan(a);
  const bool b_nan = float32_is_nan(b);
  const bool b_sig = float32_is_signaling_nan(b);
  a |= 0x00400000u;
  b |= 0x00400000u;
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
  const uint32_t am = a << 1, bm = b << 1;
  if (am < bm) return b;
  if (bm < am) return a;
  return a < b ? a : b;
}

float64 propagate_nan_float64(float64 a, float64 b)
{
  const bool a_nan = float64_is_nan(a);
  const bool a_sig = float64_is_signaling_nan(a);
  const bool b_nan = float64_is_nan(b);
  const bool b_sig = float64_is_signaling_nan(b);
  a |= 0x0008000000000000ull;
  b |= 0x0008000000000000ull;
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
  const uint64_t am = a << 1, bm = b << 1;
  if (am < bm) return b;
  if (bm < am) return a;
  return a < b ? a : b;
}

// ------------------------------------------------------------ binary32

namespace {

float32 add_sigs32(float32 a, float32 b, bool z, int mode)
{
  int a_exp = exp32(a), b_exp = exp32(b);
  uint32_t a_sig = frac32(a) << 6, b_sig = frac32(b) << 6;
  int diff = a_exp - b_exp;
  int z_exp;
  uint32_t z_sig;
  if (diff > 0) {
    if (a_exp == 0xFF) return a_sig != 0 ? propagate_nan_float32(a, b) : a;
    if (b_exp == 0) --diff; else b_sig |= 0x20000000u;
    b_sig = shift_jam32(b_sig, diff);
    z_exp = a_exp;
  } else if (diff < 0) {
    if (b_exp == 0xFF) return b_sig != 0 ? propagate_nan_float32(a, b) : pack32(z, 0xFF, 0);
    if (a_exp == 0) ++diff; else a_sig |= 0x20000000u;
    a_sig = shift_jam32(a_sig, -diff);
    z_exp = b_exp;
  } else {
    if (a_exp == 0xFF) return (a_sig | b_sig) != 0 ? propagate_nan_float32(a, b) : a;
    if (a_exp == 0) return pack32(z, 0, (a_sig + b_sig) >> 6);
    z_sig = 0x40000000u + a_sig + b_sig;
    return round_pack_float32(z, a_exp, z_sig, mode);
  }
  a_sig |= 0x20000000u;
  z_sig = (a_sig + b_sig) << 1;
  --z_exp;
  if ((int32_t)z_sig < 0) {
    z_sig = a_sig + b_sig;
    ++z_exp;
  }
  return round_pack_float32(z, z_exp, z_sig, mode);
}

float32 sub_sigs32(float32 a, float32 b, bool z, int mode)
{
  int a_exp = exp32(a), b_exp = exp32(b);
  uint32_t a_sig = frac32(a) << 7, b_sig = frac32(b) << 7;
  int diff = a_exp - b_exp;
  if (diff == 0) {
    if (a_exp == 0xFF) {
      if ((a_sig | b_sig) != 0) return propagate_nan_float32(a, b);
      float_raise(float_flag_invalid);
      return float32_default_nan();
    }
    if (a_exp == 0) a_exp = b_exp = 1;
    if (a_sig == b_sig) return pack32(mode == round_down, 0, 0);
    if (b_sig < a_sig) return normalize_round_pack32(z, a_exp - 1, a_sig - b_sig, mode);
    return normalize_round_pack32(!z, b_exp - 1, b_sig - a_sig, mode);
  }
  if (diff < 0) {
    if (b_exp == 0xFF) return b_sig != 0 ? propagate_nan_float32(a, b) : pack32(!z, 0xFF, 0);
    if (a_exp == 0) ++diff; else a_sig |= 0x40000000u;
    a_sig = shift_jam32(a_sig, -diff);
    b_sig |= 0x40000000u;
    return normalize_round_pack32(!z, b_exp - 1, b_sig - a_sig, mode);
  }
  if (a_exp == 0xFF) return a_sig != 0 ? propagate_nan_float32(a, b) : a;
  if (b_exp == 0) --diff; else b_sig |= 0x40000000u;
  b_sig = shift_jam32(b_sig, diff);
  a_sig |= 0x40000000u;
  return normalize_round_pack32(z, a_exp - 1, a_sig - b_sig, mode);
}

/* |r| * 2^unit, exact, as a binary32 of sign z. */
float32 pack_exact32(bool z, uint64_t r, int unit, int mode)
{
  if (r == 0) return pack32(z, 0, 0);
  // value = m * 2^(x - 156) for a significand m with its leading bit at 30
  int shift = 33 - clz64(r);  // bits beyond 31
  if (shift < 0) shift = 0;
  const uint32_t m = (uint32_t)shift_jam64(r, shift);
  return normalize_round_pack32(z, unit + shift + 156, m, mode);
}

}  // namespace

float32 float32_add(float32 a, float32 b, int mode)
{
  const bool as = float32_sign(a), bs = float32_sign(b);
  return as == bs ? add_sigs32(a, b, as, mode) : sub_sigs32(a, b, as, mode);
}

float32 float32_sub(float32 a, float32 b, int mode)
{
  const bool as = float32_sign(a), bs = float32_sign(b);
  return as == bs ? sub_sigs32(a, b, as, mode) : add_sigs32(a, b, as, mode);
}

float32 float32_mul(float32 a, float32 b, int mode)
{
  int a_exp = exp32(a), b_exp = exp32(b);
  uint32_t a_sig = frac32(a), b_sig = frac32(b);
  const bool z = float32_sign(a) != float32_sign(b);
  if (a_exp == 0xFF) {
    if (a_sig != 0 || (b_exp == 0xFF && b_sig != 0)) return propagate_nan_float32(a, b);
    if ((b_exp | b_sig) == 0) {
      float_raise(float_flag_invalid);
      return float32_default_nan();
    }
    return pack32(z, 0xFF, 0);
  }
  if (b_exp == 0xFF) {
    if (b_sig != 0) return propagate_nan_float32(a, b);
    if ((a_exp | a_sig) == 0) {
      float_raise(float_flag_invalid);
      return float32_default_nan();
    }
    return pack32(z, 0xFF, 0);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack32(z, 0, 0);
    normalize32(a_sig, a_exp);
  }
  if (b_exp == 0) {
    if (b_sig == 0) return pack32(z, 0, 0);
    normalize32(b_sig, b_exp);
  }
  int z_exp = a_exp + b_exp - 0x7F;
  a_sig = (a_sig | 0x00800000u) << 7;
  b_sig = (b_sig | 0x00800000u) << 8;
  uint32_t z_sig = (uint32_t)shift_jam64((uint64_t)a_sig * b_sig, 32);
  if ((int32_t)(z_sig << 1) >= 0) {
    z_sig <<= 1;
    --z_exp;
  }
  return round_pack_float32(z, z_exp, z_sig, mode);
}

float32 float32_div(float32 a, float32 b, int mode)
{
  int a_exp = exp32(a), b_exp = exp32(b);
  uint32_t a_sig = frac32(a), b_sig = frac32(b);
  const bool z = float32_sign(a) != float32_sign(b);
  if (a_exp == 0xFF) {
    if (a_sig != 0) return propagate_nan_float32(a, b);
    if (b_exp == 0xFF) {
      if (b_sig != 0) return propagate_nan_float32(a, b);
      float_raise(float_flag_invalid);
      return float32_default_nan();
    }
    return pack32(z, 0xFF, 0);
  }
  if (b_exp == 0xFF) {
    if (b_sig != 0) return propagate_nan_float32(a, b);
    return pack32(z, 0, 0);
  }
  if (b_exp == 0) {
    if (b_sig == 0) {
      if ((a_exp | a_sig) == 0) {
        float_raise(float_flag_invalid);
        return float32_default_nan();
      }
      float_raise(float_flag_divbyzero);
      return pack32(z, 0xFF, 0);
    }
    normalize32(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack32(z, 0, 0);
    normalize32(a_sig, a_exp);
  }
  int z_exp = a_exp - b_exp + 0x7D;
  a_sig = (a_sig | 0x00800000u) << 7;
  b_sig = (b_sig | 0x00800000u) << 8;
  if (b_sig <= a_sig + a_sig) {
    a_sig >>= 1;
    ++z_exp;
  }
  const uint64_t num = (uint64_t)a_sig << 32;
  uint64_t q = num / b_sig;
  if ((q & 0x3F) == 0) q |= (q * b_sig != num);
  return round_pack_float32(z, z_exp, (uint32_t)q, mode);
}

float32 float32_sqrt(float32 a, int mode)
{
  int a_exp = exp32(a);
  uint32_t a_sig = frac32(a);
  const bool as = float32_sign(a);
  if (a_exp == 0xFF) {
    if (a_sig != 0) return propagate_nan_float32(a, 0);
    if (!as) return a;
    float_raise(float_flag_invalid);
    return float32_default_nan();
  }
  if (as) {
    if ((a_exp | a_sig) == 0) return a;
    float_raise(float_flag_invalid);
    return float32_default_nan();
  }
  if (a_exp == 0) {
    if (a_sig == 0) return 0;
    normalize32(a_sig, a_exp);
  }
  // a = m * 2^(e - 23) with m in [2^23, 2^24); the root of m * 2^shift
  // with e - 23 - shift even has its leading bit at 30
  const int e = a_exp - 0x7F;
  const int shift = (e & 1) != 0 ? 38 : 37;
  bool exact;
  const uint64_t root = (uint64_t)isqrt128((u128)(a_sig | 0x00800000u) << shift, exact);
  const int x = 156 + (e - 23 - shift) / 2;
  return round_pack_float32(false, x, (uint32_t)root | !exact, mode);
}

float32 float32_rem(float32 a, float32 b, int mode)
{
  int a_exp = exp32(a), b_exp = exp32(b);
  uint32_t a_sig = frac32(a), b_sig = frac32(b);
  const bool as = float32_sign(a);
  if (a_exp == 0xFF) {
    if (a_sig != 0 || (b_exp == 0xFF && b_sig != 0)) return propagate_nan_float32(a, b);
    float_raise(float_flag_invalid);
    return float32_default_nan();
  }
  if (b_exp == 0xFF) return b_sig != 0 ? propagate_nan_float32(a, b) : a;
  if (b_exp == 0) {
    if (b_sig == 0) {
      float_raise(float_flag_invalid);
      return float32_default_nan();
    }
    normalize32(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return a;
    normalize32(a_sig, a_exp);
  }
  const uint64_t ma = a_sig | 0x00800000u, mb = b_sig | 0x00800000u;
  // |a| = ma * 2^(a_exp - 150), |b| = mb * 2^(b_exp - 150)
  uint64_t r, d;
  bool odd;
  int unit;
  if (a_exp < b_exp) {
    const int shift = b_exp - a_exp;
    if (shift > 25) return a;  // |a| < |b| / 2
    d = mb << shift;
    r = ma;
    odd = false;
    unit = a_exp - 150;
  } else {
    d = mb;
    r = ma % mb;
    odd = ((ma / mb) & 1) != 0;
    for (int i = a_exp - b_exp; i > 0; --i) {
      r <<= 1;
      odd = r >= d;
      if (odd) r -= d;
    }
    unit = b_exp - 150;
  }
  bool z = as;
  if (2 * r > d || (2 * r == d && odd)) {
    r = d - r;
    z = !z;
  }
  return pack_exact32(z, r, unit, mode);
}

float32 float32_round_to_int(float32 a, int mode)
{
  const int a_exp = exp32(a);
  if (a_exp >= 0x96) {
    if (a_exp == 0xFF && frac32(a) != 0) return propagate_nan_float32(a, a);
    return a;
  }
  const bool as = float32_sign(a);
  if (a_exp <= 0x7E) {
    if ((float32)(a << 1) == 0) return a;
    float_raise(float_flag_inexact);
    switch (mode) {
      case round_nearest_even:
        if (a_exp == 0x7E && frac32(a) != 0) return pack32(as, 0x7F, 0);
        break;
      case round_down:
        return as ? 0xBF800000u : 0;
      case round_up:
        return as ? 0x80000000u : 0x3F800000u;
    }
    return pack32(as, 0, 0);
  }
  const uint32_t last = (uint32_t)1 << (0x96 - a_exp);
  const uint32_t below = last - 1;
  uint32_t z = a;
  if (mode == round_nearest_even) {
    z += last >> 1;
    if ((z & below) == 0) z &= ~last;
  } else if (mode != round_to_zero) {
    if (float32_sign(z) != (mode == round_up)) z += below;
  }
  z &= ~below;
  if (z != a) float_raise(float_flag_inexact);
  return z;
}

// ------------------------------------------------------------ binary64

namespace {

float64 add_sigs64(float64 a, float64 b, bool z, int mode)
{
  int a_exp = exp64(a), b_exp = exp64(b);
  uint64_t a_sig = frac64(a) << 9, b_sig = frac64(b) << 9;
  int diff = a_exp - b_exp;
  int z_exp;
  uint64_t z_sig;
  if (diff > 0) {
    if (a_exp == 0x7FF) return a_sig != 0 ? propagate_nan_float64(a, b) : a;
    if (b_exp == 0) --diff; else b_sig |= 0x2000000000000000ull;
    b_sig = shift_jam64(b_sig, diff);
    z_exp = a_exp;
  } else if (diff < 0) {
    if (b_exp == 0x7FF) return b_sig != 0 ? propagate_nan_float64(a, b) : pack64(z, 0x7FF, 0);
    if (a_exp == 0) ++diff; else a_sig |= 0x2000000000000000ull;
    a_sig = shift_jam64(a_sig, -diff);
    z_exp = b_exp;
  } else {
    if (a_exp == 0x7FF) return (a_sig | b_sig) != 0 ? propagate_nan_float64(a, b) : a;
    if (a_exp == 0) return pack64(z, 0, (a_sig + b_sig) >> 9);
    z_sig = 0x4000000000000000ull + a_sig + b_sig;
    return round_pack_float64(z, a_exp, z_sig, mode);
  }
  a_sig |= 0x2000000000000000ull;
  z_sig = (a_sig + b_sig) << 1;
  --z_exp;
  if ((int64_t)z_sig < 0) {
    z_sig = a_sig + b_sig;
    ++z_exp;
  }
  return round_pack_float64(z, z_exp, z_sig, mode);
}

float64 sub_sigs64(float64 a, float64 b, bool z, int mode)
{
  int a_exp = exp64(a), b_exp = exp64(b);
  uint64_t a_sig = frac64(a) << 10, b_sig = frac64(b) << 10;
  int diff = a_exp - b_exp;
  if (diff == 0) {
    if (a_exp == 0x7FF) {
      if ((a_sig | b_sig) != 0) return propagate_nan_float64(a, b);
      float_raise(float_flag_invalid);
      return float64_default_nan();
    }
    if (a_exp == 0) a_exp = b_exp = 1;
    if (a_sig == b_sig) return pack64(mode == round_down, 0, 0);
    if (b_sig < a_sig) return normalize_round_pack64(z, a_exp - 1, a_sig - b_sig, mode);
    return normalize_round_pack64(!z, b_exp - 1, b_sig - a_sig, mode);
  }
  if (diff < 0) {
    if (b_exp == 0x7FF) return b_sig != 0 ? propagate_nan_float64(a, b) : pack64(!z, 0x7FF, 0);
    if (a_exp == 0) ++diff; else a_sig |= 0x4000000000000000ull;
    a_sig = shift_jam64(a_sig, -diff);
    b_sig |= 0x4000000000000000ull;
    return normalize_round_pack64(!z, b_exp - 1, b_sig - a_sig, mode);
  }
  if (a_exp == 0x7FF) return a_sig != 0 ? propagate_nan_float64(a, b) : a;
  if (b_exp == 0) --diff; else b_sig |= 0x4000000000000000ull;
  b_sig = shift_jam64(b_sig, diff);
  a_sig |= 0x4000000000000000ull;
  return normalize_round_pack64(z, a_exp - 1, a_sig - b_sig, mode);
}

/* |r| * 2^unit, exact, as a binary64 of sign z. */
float64 pack_exact64(bool z, u128 r, int unit, int mode)
{
  if (r == 0) return pack64(z, 0, 0);
  // value = m * 2^(x - 1084) for a significand m with its leading bit at 62
  const uint64_t hi = (uint64_t)(r >> 64);
  const int bits = hi != 0 ? 128 - clz64(hi) : 64 - clz64((uint64_t)r);
  int shift = bits - 63;
  if (shift < 0) shift = 0;
  const uint64_t m = (uint64_t)shift_jam128(r, shift);
  return normalize_round_pack64(z, unit + shift + 1084, m, mode);
}

}  // namespace

float64 float64_add(float64 a, float64 b, int mode)
{
  const bool as = float64_sign(a), bs = float64_sign(b);
  return as == bs ? add_sigs64(a, b, as, mode) : sub_sigs64(a, b, as, mode);
}

float64 float64_sub(float64 a, float64 b, int mode)
{
  const bool as = float64_sign(a), bs = float64_sign(b);
  return as == bs ? sub_sigs64(a, b, as, mode) : add_sigs64(a, b, as, mode);
}

float64 float64_mul(float64 a, float64 b, int mode)
{
  int a_exp = exp64(a), b_exp = exp64(b);
  uint64_t a_sig = frac64(a), b_sig = frac64(b);
  const bool z = float64_sign(a) != float64_sign(b);
  if (a_exp == 0x7FF) {
    if (a_sig != 0 || (b_exp == 0x7FF && b_sig != 0)) return propagate_nan_float64(a, b);
    if ((b_exp | b_sig) == 0) {
      float_raise(float_flag_invalid);
      return float64_default_nan();
    }
    return pack64(z, 0x7FF, 0);
  }
  if (b_exp == 0x7FF) {
    if (b_sig != 0) return propagate_nan_float64(a, b);
    if ((a_exp | a_sig) == 0) {
      float_raise(float_flag_invalid);
      return float64_default_nan();
    }
    return pack64(z, 0x7FF, 0);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack64(z, 0, 0);
    normalize64(a_sig, a_exp);
  }
  if (b_exp == 0) {
    if (b_sig == 0) return pack64(z, 0, 0);
    normalize64(b_sig, b_exp);
  }
  int z_exp = a_exp + b_exp - 0x3FF;
  a_sig = (a_sig | 0x0010000000000000ull) << 10;
  b_sig = (b_sig | 0x0010000000000000ull) << 11;
  uint64_t z_sig = (uint64_t)shift_jam128((u128)a_sig * b_sig, 64);
  if ((int64_t)(z_sig << 1) >= 0) {
    z_sig <<= 1;
    --z_exp;
  }
  return round_pack_float64(z, z_exp, z_sig, mode);
}

float64 float64_div(float64 a, float64 b, int mode)
{
  int a_exp = exp64(a), b_exp = exp64(b);
  uint64_t a_sig = frac64(a), b_sig = frac64(b);
  const bool z = float64_sign(a) != float64_sign(b);
  if (a_exp == 0x7FF) {
    if (a_sig != 0) return propagate_nan_float64(a, b);
    if (b_exp == 0x7FF) {
      if (b_sig != 0) return propagate_nan_float64(a, b);
      float_raise(float_flag_invalid);
      return float64_default_nan();
    }
    return pack64(z, 0x7FF, 0);
  }
  if (b_exp == 0x7FF) {
    if (b_sig != 0) return propagate_nan_float64(a, b);
    return pack64(z, 0, 0);
  }
  if (b_exp == 0) {
    if (b_sig == 0) {
      if ((a_exp | a_sig) == 0) {
        float_raise(float_flag_invalid);
        return float64_default_nan();
      }
      float_raise(float_flag_divbyzero);
      return pack64(z, 0x7FF, 0);
    }
    normalize64(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack64(z, 0, 0);
    normalize64(a_sig, a_exp);
  }
  int z_exp = a_exp - b_exp + 0x3FD;
  a_sig = (a_sig | 0x0010000000000000ull) << 10;
  b_sig = (b_sig | 0x0010000000000000ull) << 11;
  if (b_sig <= a_sig + a_sig) {
    a_sig >>= 1;
    ++z_exp;
  }
  const u128 num = (u128)a_sig << 64;
  const uint64_t q = (uint64_t)(num / b_sig);
  const bool exact = (u128)q * b_sig == num;
  return round_pack_float64(z, z_exp, q | !exact, mode);
}

float64 float64_sqrt(float64 a, int mode)
{
  int a_exp = exp64(a);
  uint64_t a_sig = frac64(a);
  const bool as = float64_sign(a);
  if (a_exp == 0x7FF) {
    if (a_sig != 0) return propagate_nan_float64(a, 0);
    if (!as) return a;
    float_raise(float_flag_invalid);
    return float64_default_nan();
  }
  if (as) {
    if ((a_exp | a_sig) == 0) return a;
    float_raise(float_flag_invalid);
    return float64_default_nan();
  }
  if (a_exp == 0) {
    if (a_sig == 0) return 0;
    normalize64(a_sig, a_exp);
  }
  // a = m * 2^(e - 52) with m in [2^52, 2^53); the root of m * 2^shift
  // with e - 52 - shift even has its leading bit at 62
  const int e = a_exp - 0x3FF;
  const int shift = (e & 1) != 0 ? 73 : 72;
  bool exact;
  const uint64_t root = (uint64_t)isqrt128((u128)(a_sig | 0x0010000000000000ull) << shift, exact);
  const int x = 1084 + (e - 52 - shift) / 2;
  return round_pack_float64(false, x, root | !exact, mode);
}

float64 float64_rem(float64 a, float64 b, int mode)
{
  int a_exp = exp64(a), b_exp = exp64(b);
  uint64_t a_sig = frac64(a), b_sig = frac64(b);
  const bool as = float64_sign(a);
  if (a_exp == 0x7FF) {
    if (a_sig != 0 || (b_exp == 0x7FF && b_sig != 0)) return propagate_nan_float64(a, b);
    float_raise(float_flag_invalid);
    return float64_default_nan();
  }
  if (b_exp == 0x7FF) return b_sig != 0 ? propagate_nan_float64(a, b) : a;
  if (b_exp == 0) {
    if (b_sig == 0) {
      float_raise(float_flag_invalid);
      return float64_default_nan();
    }
    normalize64(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return a;
    normalize64(a_sig, a_exp);
  }
  const u128 ma = a_sig | 0x0010000000000000ull, mb = b_sig | 0x0010000000000000ull;
  u128 r, d;
  bool odd;
  int unit;
  if (a_exp < b_exp) {
    const int shift = b_exp - a_exp;
    if (shift > 54) return a;  // |a| < |b| / 2
    d = mb << shift;
    r = ma;
    odd = false;
    unit = a_exp - 1075;
  } else {
    d = mb;
    r = ma % mb;
    odd = ((ma / mb) & 1) != 0;
    for (int i = a_exp - b_exp; i > 0; --i) {
      r <<= 1;
      odd = r >= d;
      if (odd) r -= d;
    }
    unit = b_exp - 1075;
  }
  bool z = as;
  if (2 * r > d || (2 * r == d && odd)) {
    r = d - r;
    z = !z;
  }
  return pack_exact64(z, r, unit, mode);
}

float64 float64_round_to_int(float64 a, int mode)
{
  const int a_exp = exp64(a);
  if (a_exp >= 0x433) {
    if (a_exp == 0x7FF && frac64(a) != 0) return propagate_nan_float64(a, a);
    return a;
  }
  const bool as = float64_sign(a);
  if (a_exp <= 0x3FE) {
    if ((float64)(a << 1) == 0) return a;
    float_raise(float_flag_inexact);
    switch (mode) {
      case round_nearest_even:
        if (a_exp == 0x3FE && frac64(a) != 0) return pack64(as, 0x3FF, 0);
        break;
      case round_down:
        return as ? 0xBFF0000000000000ull : 0;
      case round_up:
        return as ? 0x8000000000000000ull : 0x3FF0000000000000ull;
    }
    return pack64(as, 0, 0);
  }
  const uint64_t last = (uint64_t)1 << (0x433 - a_exp);
  const uint64_t below = last - 1;
  uint64_t z = a;
  if (mode == round_nearest_even) {
    z += last >> 1;
    if ((z & below) == 0) z &= ~last;
  } else if (mode != round_to_zero) {
    if (float64_sign(z) != (mode == round_up)) z += below;
  }
  z &= ~below;
  if (z != a) float_raise(float_flag_inexact);
  return z;
}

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
    normalize32(a_sig, a_exp);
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
  uint32_t z_sig = (uint32_t)shift_jam64(a_sig, 22);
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
