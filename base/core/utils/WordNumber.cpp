/* Reading, printing and comparing word numbers. */
#include <limits.h>
#include <string.h>

#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumber_private.h"
#include "base/core/utils/utils.h"

int WordNumber_max_width(void) { return INT_MAX; }

int WordNumber_get_width(WordNumber_ptr self)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  return self->width;
}

uint64_t WordNumber_get_unsigned_value(WordNumber_ptr self)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  return WordNumberValue_get_unsigned(self->value);
}

int64_t WordNumber_get_signed_value(WordNumber_ptr self)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  if (self->width <= 64) {
    uint64_t v = WordNumberValue_get_unsigned(self->value);
    if (self->width < 64 && WordNumber_get_sign(self)) v |= ~(uint64_t)0 << self->width;
    return (int64_t)v;
  }
  /* wider words: the signed reading, clamped to the 64-bit range */
  if (!WordNumber_get_sign(self)) return WordNumberValue_get_signed(self->value);
  WordNumberValue p = WordNumberValue_pow2(self->width);
  WordNumberValue s = WordNumberValue_sub(self->value, p);
  int64_t res = WordNumberValue_get_signed(s);
  WordNumberValue_free(s);
  WordNumberValue_free(p);
  return res;
}

boolean WordNumber_get_sign(WordNumber_ptr self)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  return WordNumberValue_test_bit(self->value, self->width - 1);
}

boolean WordNumber_get_bit(WordNumber_ptr self, int n)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  core_assert(n >= 0);
  return n < self->width && WordNumberValue_test_bit(self->value, n);
}

boolean WordNumber_is_zero(WordNumber_ptr self)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  return WordNumberValue_is_zero(self->value);
}

/* Digits of the magnitude that a pattern with the sign bit set denotes:
   2^(width-1) minus the value of bits width-2 .. 0. */
static char* word_number_negative_decimal_digits(int width, WordNumberValue value)
{
  WordNumberValue low = WordNumberValue_mod_pow2(value, width - 1);
  WordNumberValue half = WordNumberValue_pow2(width - 1);
  WordNumberValue magnitude = WordNumberValue_sub(half, low);
  char* digits = WordNumberValue_to_string(magnitude, 10);
  WordNumberValue_free(magnitude);
  WordNumberValue_free(half);
  WordNumberValue_free(low);
  return digits;
}

const char* WordNumber_Internal_value_to_based_string(int width, WordNumberValue value,
                                                      int base, boolean is_signed)
{
  /* grows, never shrinks; the text stays valid until the next call */
  static char* buffer = NULL;
  static size_t buffer_size = 0;

  char base_char;
  switch (base) {
  case 2: base_char = 'b'; break;
  case 8: base_char = 'o'; break;
  case 10: base_char = 'd'; break;
  case 16: base_char = 'h'; break;
  default: error_unreachable_code();
  }

  const bool negative = base == 10 && is_signed && WordNumberValue_test_bit(value, width - 1);
  char* digits = negative ? word_number_negative_decimal_digits(width, value)
                          : WordNumberValue_to_string(value, base);

  /* room for the digits, the prefix, the width in decimal and the '_' */
  const size_t needed = strlen(digits) + 20;
  if (needed > buffer_size) {
    buffer = REALLOC(char, buffer, needed);
    buffer_size = needed;
  }

  const char* sign = is_signed ? "s" : "u";
  int n;
  if (base == 10) {
    n = snprintf(buffer, buffer_size, "%s0%s%c%d_%s", negative ? "-" : "", sign, base_char,
                 width, digits);
  }
  else {
    n = snprintf(buffer, buffer_size, "0%s%c%d_%s", sign, base_char, width, digits);
  }
  Mem_free(digits);
  SNPRINTF_CHECK(n, buffer_size);
  return buffer;
}

const char* WordNumber_to_based_string(WordNumber_ptr self, int base, boolean is_signed)
{
  WORD_NUMBER_CHECK_INSTANCE(self);
  return WordNumber_Internal_value_to_based_string(self->width, self->value, base, is_signed);
}

int WordNumber_based_print(FILE* out, WordNumber_ptr self, int base, boolean is_signed)
{
  const char* text = WordNumber_to_based_string(self, base, is_signed);
  if (text == NULL) return -1;
  return fprintf(out, "%s", text);
}

/* ------------------------------------------------------------ comparisons */

boolean WordNumber_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return a == b || WordNumberValue_equal(a->value, b->value);
}

boolean WordNumber_not_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return !WordNumber_equal(a, b);
}

boolean WordNumber_unsigned_less(WordNumber_ptr a, WordNumber_ptr b)
{
  return WordNumberValue_less(a->value, b->value);
}

boolean WordNumber_unsigned_less_or_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return !WordNumber_unsigned_less(b, a);
}

boolean WordNumber_unsigned_greater(WordNumber_ptr a, WordNumber_ptr b)
{
  return WordNumber_unsigned_less(b, a);
}

boolean WordNumber_unsigned_greater_or_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return !WordNumber_unsigned_less(a, b);
}

boolean WordNumber_signed_less(WordNumber_ptr a, WordNumber_ptr b)
{
  const boolean sa = WordNumber_get_sign(a);
  const boolean sb = WordNumber_get_sign(b);
  if (sa == sb) return WordNumber_unsigned_less(a, b);
  return sa;
}

boolean WordNumber_signed_less_or_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return !WordNumber_signed_less(b, a);
}

boolean WordNumber_signed_greater(WordNumber_ptr a, WordNumber_ptr b)
{
  return WordNumber_signed_less(b, a);
}

boolean WordNumber_signed_greater_or_equal(WordNumber_ptr a, WordNumber_ptr b)
{
  return !WordNumber_signed_less(a, b);
}

static boolean word_number_less(WordNumber_ptr a, WordNumber_ptr b, boolean is_signed)
{
  return is_signed ? WordNumber_signed_less(a, b) : WordNumber_unsigned_less(a, b);
}

WordNumber_ptr WordNumber_max(WordNumber_ptr a, WordNumber_ptr b, boolean is_signed)
{
  return word_number_less(a, b, is_signed) ? b : a;
}

WordNumber_ptr WordNumber_min(WordNumber_ptr a, WordNumber_ptr b, boolean is_signed)
{
  return word_number_less(a, b, is_signed) ? a : b;
}
