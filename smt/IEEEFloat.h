/* IEEE 754 binary floating-point values of any format.

   A value has an exponent width e, a significand width s (without the
   hidden bit) and a rounding-mode index, and holds its bit pattern in the
   interchange layout: bits 0 to s-1 the trailing significand, bits s to
   s+e-1 the biased exponent (bias 2^(e-1) - 1), bit s+e the sign. Binary32
   (8, 23) and binary64 (11, 52) keep the pattern in a machine word and
   compute with the soft-float routines; every other format keeps it in a
   Number and computes exactly with integers, rounding once. Nothing here
   uses the machine's floating-point unit.

   The rounding-mode index of the left operand (the value updated) rounds
   an operation: 0 to nearest with ties to even, 1 toward zero, 2 toward
   +infinity, 3 toward -infinity. Every invalid operation gives the
   canonical NaN of the format: sign 1, exponent all ones, significand 1.

   The integer work areas are process-wide: one thread at a time. */
#ifndef TESK_SMT_IEEEFLOAT_H
#define TESK_SMT_IEEEFLOAT_H

#include <stdint.h>

#include <string>

#include "smt/Exception.h"
#include "smt/Number.h"

namespace tblt {

class IEEEFloat {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message = std::string()) : Exception(message) {}
  };

  enum { REPR_SINGLE = 0, REPR_DOUBLE = 1, REPR_ARBITRARY = 2 };
  enum { ROUND_EVEN = 0, ROUND_ZERO = 1, ROUND_PLUS_INF = 2, ROUND_MINUS_INF = 3 };

  /* All fields zero: a placeholder to be assigned to. */
  IEEEFloat() : exp_width(0), sig_width(0), rounding_mode(0), repr(0) { double_bits = 0; }
  /* +0 of the format. */
  IEEEFloat(uint64_t e, uint64_t s, unsigned mode);
  /* +0 of the format held in the given representation. */
  IEEEFloat(uint64_t e, uint64_t s, unsigned representation, unsigned mode);
  IEEEFloat(const IEEEFloat& x);
  IEEEFloat(IEEEFloat&& x) noexcept;
  IEEEFloat& operator=(const IEEEFloat& x);
  IEEEFloat& operator=(IEEEFloat&& x) noexcept;
  ~IEEEFloat();

  static unsigned repr_for(uint64_t e, uint64_t s)
  {
    if (e == 8 && s == 23) return REPR_SINGLE;
    if (e == 11 && s == 52) return REPR_DOUBLE;
    return REPR_ARBITRARY;
  }
  /* Moves the pattern from the Number to the native payload of the
     target tag; nothing when the tag already is the target. */
  void set_repr(unsigned target);

  bool is_nan() const;
  bool is_inf() const;
  bool is_zero() const;
  bool is_subnormal() const;
  bool is_normal() const { return !is_nan() && !is_inf() && !is_zero() && !is_subnormal(); }
  bool sign() const;

  void set_sign(bool negative);
  /* Flips the sign of everything but a NaN. */
  void negate();
  void set_nan();
  void set_zero(bool negative);
  void set_inf(bool negative);
  /* One step in the order of bit patterns; +0 and -0 are neighbours. */
  void next(bool up);
  /* nextUp (up) or nextDown. */
  void next_ieee(bool up);

  Number to_bits() const;
  /* The value of a pattern, with rounding index 0; every NaN pattern gives
     the canonical NaN. */
  static IEEEFloat from_bits(const Number& bits, uint64_t e, uint64_t s);

  bool lt(const IEEEFloat& y) const;
  bool le(const IEEEFloat& y) const;
  bool eq(const IEEEFloat& y) const;
  /* -1, 1 or 0 for less, greater and equal; -2 when unordered. */
  int compare(const IEEEFloat& y) const;

  /* Bit-pattern helpers for a pattern P of widths e and s. */
  static void classify_bits(uint64_t e, uint64_t s, const Number& P, bool& is_inf, bool& is_nan,
                            bool& is_zero);
  static void unpack_bits(uint64_t e, uint64_t s, const Number& P, bool& sign, Number& exponent,
                          Number& significand);
  /* A non-zero exponent field becomes field - bias and sets the hidden
     bit; a zero field becomes 1 - bias. */
  static void unbias(uint64_t s, Number& exponent, Number& significand, const Number& bias);
  static Number nan_bits(uint64_t e, uint64_t s);
  Number bias() const;
  Number max_biased_exp() const;
  Number sig_mask() const;

  IEEEFloat& operator+=(const IEEEFloat& y);
  IEEEFloat& operator-=(const IEEEFloat& y);
  IEEEFloat& operator*=(const IEEEFloat& y);
  IEEEFloat& operator/=(const IEEEFloat& y);
  IEEEFloat& sqrt();

  /* out = the pattern of (-1)^sign * M * 2^(E - s) rounded to widths e, s
     under the index; M (any sign) and E are changed. */
  static void round_and_pack(uint64_t e, uint64_t s, unsigned mode, bool sign, Number& E,
                             Number& M, Number& out);
  /* x = x + y or x - y on patterns of widths e, s. */
  static void add_sub(bool subtract, uint64_t e, uint64_t s, unsigned mode, Number& x,
                      const Number& y);

  /* Rounds the value to widths e, s in place under its own index. */
  void convert(uint64_t e, uint64_t s);
  IEEEFloat round_to_integral() const;
  /* The value of widths e, s nearest to q under the index, rounded once. */
  static IEEEFloat from_rational(const Number& q, uint64_t e, uint64_t s, unsigned mode);
  /* The exact value of a finite float. */
  Number to_number() const;
  /* The value rounded to an integer under the index; for n > 0 its
     magnitude is reduced modulo 2^n. */
  Number to_integer(unsigned n) const;

  /* The shortest decimal numeral in positional notation that reads back as
     the value. */
  std::string to_float_str() const;
  std::string to_decimal_string() const { return to_float_str(); }
  /* "[e:s]" + value + "{sign_exponent_significand}". */
  std::string to_debug_str() const;

  uint64_t exp_width;
  uint64_t sig_width;
  uint32_t rounding_mode : 30;
  uint32_t repr : 2;
  union {
    uint32_t single_bits;
    uint64_t double_bits;
    Number* bits;
  };

 private:
  void free_payload();
  void copy_payload(const IEEEFloat& x);
  /* Writes the pattern held in the integer work area p into the payload. */
  void store_bits(const mpz_t p);
  /* The pattern of any representation into p. */
  void load_bits(mpz_t p) const;
};

}  // namespace tblt

#endif
