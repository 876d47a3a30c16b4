/* Operations of the word types on constants: arithmetic modulo 2^width,
   bitwise connectives, shifts and rotations, extension, concatenation and
   bit selection.

   Each operation computes a fresh value from the operands' values and hands
   it to the manager, which returns the unique word. Composite operations
   work on (width, value) pairs below and enter only their final result in
   the manager. */
#include <memory>

#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/WordNumber_private.h"

namespace {

struct ValueFree {
  void operator()(WordNumberValue v) const { WordNumberValue_free(v); }
};

/* A value owned by the computation, freed when it goes out of scope. */
typedef std::unique_ptr<struct WordNumberValue_TAG, ValueFree> Value;

Value v_mod(WordNumberValue a, int width) { return Value(WordNumberValue_mod_pow2(a, width)); }

/* 2^width - 1 - a */
Value v_not(WordNumberValue a, int width)
{
  Value c(WordNumberValue_complement(a));
  return Value(WordNumberValue_add_pow2_if_negative(c.get(), width));
}

/* (not(a) + 1) mod 2^width */
Value v_neg(WordNumberValue a, int width)
{
  Value n = v_not(a, width);
  Value one(WordNumberValue_from_signed(1));
  Value s(WordNumberValue_add(n.get(), one.get()));
  return v_mod(s.get(), width);
}

Value v_quotient(WordNumberValue a, WordNumberValue b)
{
  WordNumberValue q;
  WordNumberValue_div_mod(a, b, &q, NULL);
  return Value(q);
}

Value v_remainder(WordNumberValue a, WordNumberValue b)
{
  WordNumberValue r;
  WordNumberValue_div_mod(a, b, NULL, &r);
  return Value(r);
}

/* The pattern of the magnitude of a's signed reading. */
Value v_magnitude(WordNumberValue a, int width)
{
  if (WordNumberValue_test_bit(a, width - 1)) return v_neg(a, width);
  return Value(WordNumberValue_copy(a));
}

Value v_unsigned_right_shift(WordNumberValue a, int n)
{
  return Value(WordNumberValue_div_pow2(a, n));
}

/* hi * 2^lo_width + lo */
Value v_concatenate(WordNumberValue hi, WordNumberValue lo, int lo_width)
{
  Value shifted(WordNumberValue_mul_pow2(hi, lo_width));
  return Value(WordNumberValue_add(shifted.get(), lo));
}

/* The width of a result made of a word of the given width and n more bits. */
int widened(int width, int64_t n)
{
  core_assert(n >= 0 && (int64_t)width + n <= (int64_t)WordNumber_max_width());
  return (int)(width + n);
}

WordNumber_ptr make(WordNumberMgr_ptr mgr, int width, Value v)
{
  return word_number_mgr_find_or_create(mgr, width, v.release());
}

typedef WordNumberValue (*ValueBinop)(WordNumberValue, WordNumberValue);

/* op(a, b) reduced modulo 2^width of a */
WordNumber_ptr modular_binop(WordNumberMgr_ptr mgr, ValueBinop op, WordNumber_ptr a,
                             WordNumber_ptr b)
{
  Value r(op(a->value, b->value));
  return make(mgr, a->width, v_mod(r.get(), a->width));
}

}  // namespace

/* ------------------------------------------------------------ arithmetic */

WordNumber_ptr WordNumberMgr_plus(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return modular_binop(self, WordNumberValue_add, a, b);
}

WordNumber_ptr WordNumberMgr_minus(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  Value nb = v_neg(b->value, b->width);
  Value s(WordNumberValue_add(a->value, nb.get()));
  return make(self, a->width, v_mod(s.get(), a->width));
}

WordNumber_ptr WordNumberMgr_times(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return modular_binop(self, WordNumberValue_mul, a, b);
}

WordNumber_ptr WordNumberMgr_unsigned_divide(WordNumberMgr_ptr self, WordNumber_ptr a,
                                             WordNumber_ptr b)
{
  return make(self, a->width, v_quotient(a->value, b->value));
}

WordNumber_ptr WordNumberMgr_unsigned_mod(WordNumberMgr_ptr self, WordNumber_ptr a,
                                          WordNumber_ptr b)
{
  return make(self, a->width, v_remainder(a->value, b->value));
}

/* Signed quotient (truncated toward zero) or remainder (with the sign of
   the dividend), computed on the magnitudes of the signed readings. */
static WordNumber_ptr word_number_signed_div_mod(WordNumberMgr_ptr self, WordNumber_ptr a,
                                                 WordNumber_ptr b, boolean quotient)
{
  const boolean sa = WordNumber_get_sign(a);
  const boolean sb = WordNumber_get_sign(b);
  if (!sa && !sb) {
    return quotient ? WordNumberMgr_unsigned_divide(self, a, b)
                    : WordNumberMgr_unsigned_mod(self, a, b);
  }
  Value ma = v_magnitude(a->value, a->width);
  Value mb = v_magnitude(b->value, b->width);
  Value res = quotient ? v_quotient(ma.get(), mb.get()) : v_remainder(ma.get(), mb.get());
  const boolean negate = quotient ? sa != sb : sa;
  if (negate) res = v_neg(res.get(), a->width);
  return make(self, a->width, std::move(res));
}

WordNumber_ptr WordNumberMgr_signed_divide(WordNumberMgr_ptr self, WordNumber_ptr a,
                                           WordNumber_ptr b)
{
  return word_number_signed_div_mod(self, a, b, true);
}

WordNumber_ptr WordNumberMgr_signed_mod(WordNumberMgr_ptr self, WordNumber_ptr a,
                                        WordNumber_ptr b)
{
  return word_number_signed_div_mod(self, a, b, false);
}

WordNumber_ptr WordNumberMgr_unary_minus(WordNumberMgr_ptr self, WordNumber_ptr a)
{
  return make(self, a->width, v_neg(a->value, a->width));
}

/* --------------------------------------------------------------- bitwise */

WordNumber_ptr WordNumberMgr_not(WordNumberMgr_ptr self, WordNumber_ptr a)
{
  return make(self, a->width, v_not(a->value, a->width));
}

WordNumber_ptr WordNumberMgr_and(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return make(self, a->width, Value(WordNumberValue_and(a->value, b->value)));
}

WordNumber_ptr WordNumberMgr_or(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return make(self, a->width, Value(WordNumberValue_or(a->value, b->value)));
}

WordNumber_ptr WordNumberMgr_xor(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return make(self, a->width, Value(WordNumberValue_xor(a->value, b->value)));
}

WordNumber_ptr WordNumberMgr_xnor(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  Value x(WordNumberValue_xor(a->value, b->value));
  return make(self, a->width, v_not(x.get(), a->width));
}

WordNumber_ptr WordNumberMgr_iff(WordNumberMgr_ptr self, WordNumber_ptr a, WordNumber_ptr b)
{
  return WordNumberMgr_xnor(self, a, b);
}

WordNumber_ptr WordNumberMgr_implies(WordNumberMgr_ptr self, WordNumber_ptr a,
                                     WordNumber_ptr b)
{
  Value na = v_not(a->value, a->width);
  return make(self, a->width, Value(WordNumberValue_or(na.get(), b->value)));
}

/* ------------------------------------------------- shifts and rotations */

WordNumber_ptr WordNumberMgr_left_shift(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  Value s(WordNumberValue_mul_pow2(a->value, n));
  return make(self, a->width, v_mod(s.get(), a->width));
}

WordNumber_ptr WordNumberMgr_unsigned_right_shift(WordNumberMgr_ptr self, WordNumber_ptr a,
                                                  int n)
{
  return make(self, a->width, v_unsigned_right_shift(a->value, n));
}

WordNumber_ptr WordNumberMgr_signed_right_shift(WordNumberMgr_ptr self, WordNumber_ptr a,
                                                int n)
{
  if (a->width == 1) return a;
  if (!WordNumber_get_sign(a)) return WordNumberMgr_unsigned_right_shift(self, a, n);
  /* not(not(a) >> n): the vacated high bits become ones */
  Value na = v_not(a->value, a->width);
  Value s = v_unsigned_right_shift(na.get(), n);
  return make(self, a->width, v_not(s.get(), a->width));
}

/* a rotated left by n positions, 0 < n < width */
static WordNumber_ptr word_number_rotate_left(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  const int w = a->width;
  Value high(WordNumberValue_mul_pow2(a->value, n));
  Value low = v_unsigned_right_shift(a->value, w - n);
  Value both(WordNumberValue_or(high.get(), low.get()));
  return make(self, w, v_mod(both.get(), w));
}

WordNumber_ptr WordNumberMgr_left_rotate(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  /* a negative count leaves a negative remainder: no rotation */
  n %= a->width;
  if (n <= 0) return a;
  return word_number_rotate_left(self, a, n);
}

WordNumber_ptr WordNumberMgr_right_rotate(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  n %= a->width;
  if (n <= 0) return a;
  return word_number_rotate_left(self, a, a->width - n);
}

/* --------------------------------------------------------- width changes */

WordNumber_ptr WordNumberMgr_concatenate(WordNumberMgr_ptr self, WordNumber_ptr a,
                                         WordNumber_ptr b)
{
  const int width = widened(a->width, b->width);
  return make(self, width, v_concatenate(a->value, b->value, b->width));
}

WordNumber_ptr WordNumberMgr_bit_select(WordNumberMgr_ptr self, WordNumber_ptr a, int high,
                                        int low)
{
  core_assert(0 <= low && low <= high && high < a->width);
  Value s = v_unsigned_right_shift(a->value, low);
  const int width = high - low + 1;
  return make(self, width, v_mod(s.get(), width));
}

WordNumber_ptr WordNumberMgr_unsigned_extend(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  const int width = widened(a->width, n);
  return make(self, width, Value(WordNumberValue_copy(a->value)));
}

WordNumber_ptr WordNumberMgr_signed_extend(WordNumberMgr_ptr self, WordNumber_ptr a, int n)
{
  if (n == 0) return a;
  const int width = widened(a->width, n);
  Value high(WordNumber_get_sign(a) ? WordNumberValue_all_ones(n)
                                    : WordNumberValue_from_signed(0));
  return make(self, width, v_concatenate(high.get(), a->value, a->width));
}
