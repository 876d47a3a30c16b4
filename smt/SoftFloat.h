/* Binary32 and binary64 arithmetic on bit patterns, with integer
   operations only.

   Every routine that rounds takes the rounding mode as an argument:
   0 to nearest with ties to even, 1 down, 2 up, 3 toward zero (any other
   value rounds away from zero). Tininess is detected after rounding. An
   invalid operation without a NaN operand gives the default NaN (sign set,
   exponent all ones, fraction 1). Exceptional cases set bits in
   float_exception_flags, a process-wide byte that callers clear after each
   call; nothing else is kept between calls. */
#ifndef TESK_SMT_SOFTFLOAT_H
#define TESK_SMT_SOFTFLOAT_H

#include <stdint.h>

namespace tblt {
namespace softfloat {

typedef uint32_t float32;
typedef uint64_t float64;

enum {
  round_nearest_even = 0,
  round_down = 1,
  round_up = 2,
  round_to_zero = 3,
};

enum {
  float_flag_invalid = 1,
  float_flag_divbyzero = 4,
  float_flag_overflow = 8,
  float_flag_underflow = 16,
  float_flag_inexact = 32,
};

extern uint8_t float_exception_flags;

inline void float_raise(int flags) { float_exception_flags |= static_cast<uint8_t>(flags); }

/* Rounds sign z, exponent x and a significand with its leading bit at
   bit 30 (binary32) or 62 (binary64) to a pattern. */
float32 round_pack_float32(bool z, int x, uint32_t m, int mode);
float64 round_pack_float64(bool z, int x, uint64_t m, int mode);

float32 float32_add(float32 a, float32 b, int mode);
float32 float32_sub(float32 a, float32 b, int mode);
float32 float32_mul(float32 a, float32 b, int mode);
float32 float32_div(float32 a, float32 b, int mode);
float32 float32_sqrt(float32 a, int mode);
float32 float32_rem(float32 a, float32 b, int mode);
float32 float32_round_to_int(float32 a, int mode);

float64 float64_add(float64 a, float64 b, int mode);
float64 float64_sub(float64 a, float64 b, int mode);
float64 float64_mul(float64 a, float64 b, int mode);
float64 float64_div(float64 a, float64 b, int mode);
float64 float64_sqrt(float64 a, int mode);
float64 float64_rem(float64 a, float64 b, int mode);
float64 float64_round_to_int(float64 a, int mode);

float64 float32_to_float64(float32 a);
float32 float64_to_float32(float64 a, int mode);

/* Comparisons answer false with a NaN operand. The plain ones raise
   invalid on any NaN, the quiet ones (and float*_eq) only on a signaling
   one. */
bool float32_lt(float32 a, float32 b);
bool float32_le(float32 a, float32 b);
bool float32_eq_signaling(float32 a, float32 b);
bool float32_eq(float32 a, float32 b);
bool float32_le_quiet(float32 a, float32 b);
bool float32_lt_quiet(float32 a, float32 b);
bool float64_lt(float64 a, float64 b);
bool float64_le(float64 a, float64 b);
bool float64_eq_signaling(float64 a, float64 b);
bool float64_eq(float64 a, float64 b);
bool float64_le_quiet(float64 a, float64 b);
bool float64_lt_quiet(float64 a, float64 b);

/* The NaN result of an operation with a NaN operand. */
float32 propagate_nan_float32(float32 a, float32 b);
float64 propagate_nan_float64(float64 a, float64 b);

inline float32 float32_default_nan() { return 0xFF800001u; }
inline float64 float64_default_nan() { return 0xFFF0000000000001ull; }
inline float32 float32_infinity() { return 0x7F800000u; }
inline float64 float64_infinity() { return 0x7FF0000000000000ull; }

inline bool float32_sign(float32 a) { return (a >> 31) != 0; }
inline bool float64_sign(float64 a) { return (a >> 63) != 0; }
inline float32 float32_set_sign(float32 a, bool negative)
{
  return negative ? (a | 0x80000000u) : (a & 0x7FFFFFFFu);
}
inline float64 float64_set_sign(float64 a, bool negative)
{
  return negative ? (a | 0x8000000000000000ull) : (a & 0x7FFFFFFFFFFFFFFFull);
}
inline float32 float32_negate(float32 a) { return a ^ 0x80000000u; }
inline float64 float64_negate(float64 a) { return a ^ 0x8000000000000000ull; }
inline bool float32_is_nan(float32 a) { return (float32)(a << 1) > 0xFF000000u; }
inline bool float64_is_nan(float64 a) { return (float64)(a << 1) > 0xFFE0000000000000ull; }
inline bool float32_is_inf(float32 a) { return (float32)(a << 1) == 0xFF000000u; }
inline bool float64_is_inf(float64 a) { return (float64)(a << 1) == 0xFFE0000000000000ull; }
inline bool float32_is_zero(float32 a) { return (float32)(a << 1) == 0; }
inline bool float64_is_zero(float64 a) { return (float64)(a << 1) == 0; }
inline bool float32_is_subnormal(float32 a)
{
  return ((a >> 23) & 0xFF) == 0 && (a & 0x007FFFFFu) != 0;
}
inline bool float64_is_subnormal(float64 a)
{
  return ((a >> 52) & 0x7FF) == 0 && (a & 0x000FFFFFFFFFFFFFull) != 0;
}
inline bool float32_is_signaling_nan(float32 a)
{
  return ((a >> 22) & 0x1FF) == 0x1FE && (a & 0x003FFFFFu) != 0;
}
inline bool float64_is_signaling_nan(float64 a)
{
  return ((a >> 51) & 0xFFF) == 0xFFE && (a & 0x0007FFFFFFFFFFFFull) != 0;
}

}  // namespace softfloat
}  // namespace tblt

#endif
