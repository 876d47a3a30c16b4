/* Word numbers: constants of the word (bit-vector) types, a bit pattern of
   a width from 1 to 2147483647 bits held exactly.

   Word numbers are made only by their manager (WordNumberMgr.h), which
   keeps one object per (width, value): two word numbers are equal exactly
   when they are the same pointer. Signedness is not part of a word number;
   the operations that depend on it come in an unsigned and a signed form. */
#ifndef TESK_BASE_CORE_UTILS_WORD_NUMBER_H
#define TESK_BASE_CORE_UTILS_WORD_NUMBER_H

#include <stdint.h>
#include <stdio.h>

#include "base/core/utils/WordNumberValue.h"
#include "base/core/utils/defs.h"

typedef struct WordNumber_TAG* WordNumber_ptr;
#define WORD_NUMBER(x) ((WordNumber_ptr)(x))
#define WORD_NUMBER_CHECK_INSTANCE(x) core_assert(WORD_NUMBER(x) != WORD_NUMBER(NULL))

/* Reading */
int WordNumber_max_width(void);
int WordNumber_get_width(WordNumber_ptr self);
/* The value, saturating at 2^64 - 1. */
uint64_t WordNumber_get_unsigned_value(WordNumber_ptr self);
/* The value sign-extended from the width (meaningful up to width 64). */
int64_t WordNumber_get_signed_value(WordNumber_ptr self);
/* Bit width-1 */
boolean WordNumber_get_sign(WordNumber_ptr self);
/* Bit n (n >= 0) of the value; 0 above the width. */
boolean WordNumber_get_bit(WordNumber_ptr self, int n);
boolean WordNumber_is_zero(WordNumber_ptr self);

/* Text. Bases 2, 8, 10 and 16; the result lives in a buffer of the module
   that the next call overwrites. */
const char* WordNumber_Internal_value_to_based_string(int width, WordNumberValue value,
                                                      int base, boolean is_signed);
const char* WordNumber_to_based_string(WordNumber_ptr self, int base, boolean is_signed);
/* Prints the text; the number of characters printed, or -1. */
int WordNumber_based_print(FILE* out, WordNumber_ptr self, int base, boolean is_signed);

/* Comparisons of the values (widths are not compared by the equalities) */
boolean WordNumber_equal(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_not_equal(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_unsigned_less(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_unsigned_less_or_equal(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_unsigned_greater(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_unsigned_greater_or_equal(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_signed_less(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_signed_less_or_equal(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_signed_greater(WordNumber_ptr a, WordNumber_ptr b);
boolean WordNumber_signed_greater_or_equal(WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumber_max(WordNumber_ptr a, WordNumber_ptr b, boolean is_signed);
WordNumber_ptr WordNumber_min(WordNumber_ptr a, WordNumber_ptr b, boolean is_signed);

#endif
