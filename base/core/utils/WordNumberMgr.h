/* The word-number manager: makes word numbers unique.

   For each (width, value) there is at most one WordNumber per manager, so
   word numbers are compared by pointer. The manager owns every word number
   it hands out; they live until the manager is destroyed. The environment
   holds the manager under ENV_WORD_NUMBER_MGR ("+$_word_number_mgr"). */
#ifndef TESK_BASE_CORE_UTILS_WORD_NUMBER_MGR_H
#define TESK_BASE_CORE_UTILS_WORD_NUMBER_MGR_H

#include <stdint.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/defs.h"

typedef struct WordNumberMgr_TAG* WordNumberMgr_ptr;
#define WORD_NUMBER_MGR(x) ((WordNumberMgr_ptr)(x))
#define WORD_NUMBER_MGR_CHECK_INSTANCE(x) core_assert(WORD_NUMBER_MGR(x) != NULL)

/* Package set-up: creates the manager and stores it in the environment, or
   removes it from the environment and destroys it. */
void words_pkg_init(KavloEnv_ptr env);
void words_pkg_quit(KavloEnv_ptr env);

WordNumberMgr_ptr WordNumberMgr_create(KavloEnv_ptr env);
void WordNumberMgr_destroy(WordNumberMgr_ptr self);
/* The environment's word-number manager, or null when none is stored. */
WordNumberMgr_ptr WordNumberMgr_get(const KavloEnv_ptr env);
/* The word itself: word numbers are already unique. */
WordNumber_ptr WordNumberMgr_unique_word_number(WordNumberMgr_ptr self, WordNumber_ptr w);

/* Creating word numbers */

/* The value is taken as unsigned; the caller makes it fit the width. */
WordNumber_ptr WordNumberMgr_integer_to_word_number(WordNumberMgr_ptr self, uint64_t value,
                                                    int width);
/* The two's-complement pattern of the value cut to the width. */
WordNumber_ptr WordNumberMgr_signed_integer_to_word_number(WordNumberMgr_ptr self,
                                                           int64_t value, int width);
/* 2^width - 1, 2^(width-1) - 1 and 2^(width-1) */
WordNumber_ptr WordNumberMgr_max_unsigned_value(WordNumberMgr_ptr self, int width);
WordNumber_ptr WordNumberMgr_max_signed_value(WordNumberMgr_ptr self, int width);
WordNumber_ptr WordNumberMgr_min_signed_value(WordNumberMgr_ptr self, int width);
/* The word a constant text such as "0ud8_255" or "0h_FF" denotes, or null
   with *error_text (when error_text is not null) set to a message that
   stays valid until the next error. */
WordNumber_ptr WordNumberMgr_parsed_string_to_word_number(WordNumberMgr_ptr self,
                                                          const char* text,
                                                          const char** error_text);
/* Digits in base 2, 8 or 16; the width is the number of digits times 1, 3
   or 4. Null when the text is null or not a number in the base. */
WordNumber_ptr WordNumberMgr_string_to_word_number(WordNumberMgr_ptr self, const char* text,
                                                   int base);
/* Digits in the base, with the given width (not tested against the value).
   Null when the text is null or not a number in the base. */
WordNumber_ptr WordNumberMgr_sized_string_to_word_number(WordNumberMgr_ptr self,
                                                         const char* text, int base,
                                                         int width);

/* Operations. Binary operands have the same width; the result has the
   width of the first operand unless said otherwise. */

/* Arithmetic modulo 2^width; divisors must not be zero. */
WordNumber_ptr WordNumberMgr_plus(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_minus(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_times(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_unsigned_divide(WordNumberMgr_ptr self, WordNumber_ptr a,
                                             WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_unsigned_mod(WordNumberMgr_ptr self, WordNumber_ptr a,
                                          WordNumber_ptr b);
/* Quotient truncated toward zero; remainder with the sign of the dividend. */
WordNumber_ptr WordNumberMgr_signed_divide(WordNumberMgr_ptr self, WordNumber_ptr a,
                                           WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_signed_mod(WordNumberMgr_ptr self, WordNumber_ptr a,
                                        WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_unary_minus(WordNumberMgr_ptr self, WordNumber_ptr a);

/* Bitwise */
WordNumber_ptr WordNumberMgr_not(WordNumberMgr_ptr self, WordNumber_ptr a);
WordNumber_ptr WordNumberMgr_and(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_or(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_xor(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_xnor(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_iff(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b);
WordNumber_ptr WordNumberMgr_implies(WordNumberMgr_ptr self, WordNumber_ptr a,
                                     WordNumber_ptr b);

/* Shifts and rotations (same width); counts from 0 to the width. */
WordNumber_ptr WordNumberMgr_left_shift(WordNumberMgr_ptr self, WordNumber_ptr a, int n);
WordNumber_ptr WordNumberMgr_unsigned_right_shift(WordNumberMgr_ptr self, WordNumber_ptr a,
                                                  int n);
WordNumber_ptr WordNumberMgr_signed_right_shift(WordNumberMgr_ptr self, WordNumber_ptr a,
                                                int n);
WordNumber_ptr WordNumberMgr_left_rotate(WordNumberMgr_ptr self, WordNumber_ptr a, int n);
WordNumber_ptr WordNumberMgr_right_rotate(WordNumberMgr_ptr self, WordNumber_ptr a, int n);

/* Width changes */
/* a is the high part; the width is the sum of the widths. */
WordNumber_ptr WordNumberMgr_concatenate(WordNumberMgr_ptr self, WordNumber_ptr a,
                                         WordNumber_ptr b);
/* Bits high down to low (width > high >= low >= 0); width high - low + 1. */
WordNumber_ptr WordNumberMgr_bit_select(WordNumberMgr_ptr self, WordNumber_ptr a, int high,
                                        int low);
/* Width + n, with n zeros or n copies of the sign bit above. */
WordNumber_ptr WordNumberMgr_unsigned_extend(WordNumberMgr_ptr self, WordNumber_ptr a, int n);
WordNumber_ptr WordNumberMgr_signed_extend(WordNumberMgr_ptr self, WordNumber_ptr a, int n);

#endif
