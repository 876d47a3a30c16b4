/* Exact integer values held by word numbers.

   A value is a heap block of two machine words. In the inline form the
   first word is the numerator and the second the denominator (always 1 for
   the integers made here); in the GMP form the first word points to a GMP
   rational and the second word is 0. Values that fit a signed 64-bit
   integer (other than -2^63) are kept inline, all others in GMP form, so
   every operation below first tries native 64-bit arithmetic and only
   reaches GMP on overflow or for wide values. The form never changes the
   meaning of a value.

   Every operation returns a fresh value owned by the caller, to be released
   with WordNumberValue_free; no operation changes its operands except the
   in-place bit setter. */
#ifndef TESK_BASE_CORE_UTILS_WORD_NUMBER_VALUE_H
#define TESK_BASE_CORE_UTILS_WORD_NUMBER_VALUE_H

#include <gmp.h>
#include <stdint.h>

#include "base/core/utils/defs.h"

typedef struct WordNumberValue_TAG* WordNumberValue;

/* Construction and release */
WordNumberValue WordNumberValue_from_signed(int64_t value);
WordNumberValue WordNumberValue_from_unsigned(uint64_t value);
WordNumberValue WordNumberValue_from_mpz(mpz_srcptr value);
/* The integer the digits denote in the base (2 to 36), or null when the
   text is not made only of digits of the base (or has no digit at all). */
WordNumberValue WordNumberValue_from_string(const char* digits, int base);
WordNumberValue WordNumberValue_pow2(int n);
WordNumberValue WordNumberValue_copy(WordNumberValue value);
void WordNumberValue_free(WordNumberValue value);

/* Arithmetic */
WordNumberValue WordNumberValue_add(WordNumberValue a, WordNumberValue b);
WordNumberValue WordNumberValue_sub(WordNumberValue a, WordNumberValue b);
WordNumberValue WordNumberValue_mul(WordNumberValue a, WordNumberValue b);
/* Floor quotient and remainder; either result place may be null. The
   divisor must not be zero. */
void WordNumberValue_div_mod(WordNumberValue a, WordNumberValue b,
                             WordNumberValue* quotient, WordNumberValue* remainder);
/* a mod 2^n, in 0 .. 2^n - 1 */
WordNumberValue WordNumberValue_mod_pow2(WordNumberValue a, int n);
/* a * 2^n and floor(a / 2^n), n >= 0 */
WordNumberValue WordNumberValue_mul_pow2(WordNumberValue a, int n);
WordNumberValue WordNumberValue_div_pow2(WordNumberValue a, int n);
/* 2^n + a when a is negative, otherwise a copy of a */
WordNumberValue WordNumberValue_add_pow2_if_negative(WordNumberValue a, int n);
/* 2^n - 1 */
WordNumberValue WordNumberValue_all_ones(int n);

/* Bitwise operations (two's complement reading of negative values) */
WordNumberValue WordNumberValue_and(WordNumberValue a, WordNumberValue b);
WordNumberValue WordNumberValue_or(WordNumberValue a, WordNumberValue b);
WordNumberValue WordNumberValue_xor(WordNumberValue a, WordNumberValue b);
/* -a - 1 */
WordNumberValue WordNumberValue_complement(WordNumberValue a);
/* Sets (on = true) or clears bit n of the value, in place. */
void WordNumberValue_set_bit(WordNumberValue a, int n, boolean on);

/* Queries */
boolean WordNumberValue_test_bit(WordNumberValue a, int n);
/* true when 0 <= a < 2^n */
boolean WordNumberValue_fits_bits(WordNumberValue a, int64_t n);
boolean WordNumberValue_is_zero(WordNumberValue a);
boolean WordNumberValue_equal(WordNumberValue a, WordNumberValue b);
boolean WordNumberValue_less(WordNumberValue a, WordNumberValue b);
/* The value as an unsigned 64-bit integer, saturating at 2^64 - 1. */
uint64_t WordNumberValue_get_unsigned(WordNumberValue a);
/* The value clamped to the signed 64-bit range. */
int64_t WordNumberValue_get_signed(WordNumberValue a);
/* A hash of the value, equal for equal values. */
size_t WordNumberValue_hash(WordNumberValue a);
/* The digits of the value in the base (2 to 36), upper-case letters, no
   leading zeros, "0" for zero; a new text freed by the caller (Mem_free). */
char* WordNumberValue_to_string(WordNumberValue a, int base);

#endif
