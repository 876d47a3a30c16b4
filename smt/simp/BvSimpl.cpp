/* Constant folding of the bit-vector operators. */
#include "smt/TermManager.h"
#include "smt/simp/Simplifiers.h"

namespace tblt {
namespace termsimpl {

namespace {

bool sign_bit(const Number& x, uint64_t w)
{
  Number r;
  x.shift_right((unsigned long)(w - 1), r);
  return !(bv_and_value(r, Number(1L)) == Number(0L));
}

/* |x| in two's complement of width w. */
Number magnitude(const Number& x, uint64_t w)
{
  if (!sign_bit(x, w)) return x;
  Number r;
  bv_neg_value(r, w, x);
  return r;
}

Term* pred(TermManager* tm, bool b) { return b ? tm->true_term : tm->false_term; }

/* The operands' values when they are all numerals. */
bool values(TermManager* tm, const TermList& args, Number& x, Number& y)
{
  if (!tm->is_number(args[0]->symbol, &x)) return false;
  return args.size() < 2 || tm->is_number(args[1]->symbol, &y);
}

bool signed_less(const Number& x, const Number& y, uint64_t w)
{
  const bool sx = sign_bit(x, w), sy = sign_bit(y, w);
  if (sx != sy) return sx;
  return x < y;
}

/* The width of a signed comparison: the first operand's width. */
uint64_t operand_width(TermManager* tm, Term* t, uint64_t w)
{
  uint64_t ow = 0;
  return tm->is_bv_type(t->get_type(), &ow) ? ow : w;
}

}  // namespace

#define TESK_FOLD(NAME, TEST)                                        \
  Term* NAME::simplify(TermManager* tm, Symbol* s, TermList& args)   \
  {                                                                  \
    uint64_t w = 0;                                                  \
    tm->TEST(s, &w);                                                 \
    Number x, y;                                                     \
    if (!values(tm, args, x, y)) return tm->make_term(s, args);

#define TESK_END }

TESK_FOLD(BVUltSimpl, is_bv_ult)
  return pred(tm, x < y);
TESK_END

TESK_FOLD(BVUleSimpl, is_bv_ule)
  return pred(tm, x == y || x < y);
TESK_END

TESK_FOLD(BVSltSimpl, is_bv_slt)
  w = operand_width(tm, args[0], w);
  return pred(tm, signed_less(x, y, w));
TESK_END

TESK_FOLD(BVSleSimpl, is_bv_sle)
  w = operand_width(tm, args[0], w);
  return pred(tm, x == y || signed_less(x, y, w));
TESK_END

TESK_FOLD(BVCompSimpl, is_bv_comp)
  return tm->make_bv_number(Number(x == y ? 1L : 0L), 1);
TESK_END

TESK_FOLD(BVNegSimpl, is_bv_neg)
  Number r;
  bv_neg_value(r, w, x);
  return tm->make_bv_number(r, w);
TESK_END

TESK_FOLD(BVAddSimpl, is_bv_add)
  return tm->make_bv_number(bv_mod_pow2(x + y, w), w);
TESK_END

TESK_FOLD(BVSubSimpl, is_bv_sub)
  return tm->make_bv_number(bv_mod_pow2(x - y, w), w);
TESK_END

TESK_FOLD(BVMulSimpl, is_bv_mul)
  return tm->make_bv_number(bv_mod_pow2(x * y, w), w);
TESK_END

TESK_FOLD(BVUdivSimpl, is_bv_udiv)
  if (y == Number(0L)) return tm->make_term(s, args);
  Number q, r;
  x.divmod(y, q, r);
  return tm->make_bv_number(q, w);
TESK_END

TESK_FOLD(BVUremSimpl, is_bv_urem)
  if (y == Number(0L)) return tm->make_term(s, args);
  Number q, r;
  x.divmod(y, q, r);
  return tm->make_bv_number(r, w);
TESK_END

TESK_FOLD(BVSdivSimpl, is_bv_sdiv)
  if (y == Number(0L)) return tm->make_term(s, args);
  Number q, r;
  magnitude(x, w).divmod(magnitude(y, w), q, r);
  if (sign_bit(x, w) != sign_bit(y, w)) {
    Number n;
    bv_neg_value(n, w, q);
    q = n;
  }
  return tm->make_bv_number(q, w);
TESK_END

TESK_FOLD(BVSremSimpl, is_bv_srem)
  if (y == Number(0L)) return tm->make_term(s, args);
  Number q, r;
  magnitude(x, w).divmod(magnitude(y, w), q, r);
  if (sign_bit(x, w)) {
    Number n;
    bv_neg_value(n, w, r);
    r = n;
  }
  return tm->make_bv_number(r, w);
TESK_END

TESK_FOLD(BVNotSimpl, is_bv_not)
  return tm->make_bv_number(bv_all_ones(w) - x, w);
TESK_END

TESK_FOLD(BVAndSimpl, is_bv_and)
  return tm->make_bv_number(bv_and_value(x, y), w);
TESK_END

TESK_FOLD(BVOrSimpl, is_bv_or)
  return tm->make_bv_number(bv_or_value(x, y), w);
TESK_END

TESK_FOLD(BVXorSimpl, is_bv_xor)
  return tm->make_bv_number(bv_xor_value(x, y), w);
TESK_END

TESK_FOLD(BVLslSimpl, is_bv_lshl)
  if (y == Number((long)w) || Number((long)w) < y) return tm->make_bv_number(Number(0L), w);
  Number r;
  x.shift_left((unsigned long)number_to_u64(y), r);
  return tm->make_bv_number(bv_mod_pow2(r, w), w);
TESK_END

TESK_FOLD(BVLsrSimpl, is_bv_lshr)
  w = operand_width(tm, args[0], w);
  Number r;
  bv_lshr_value((int64_t)w, x, y, r);
  return tm->make_bv_number(r, w);
TESK_END

TESK_FOLD(BVAsrSimpl, is_bv_ashr)
  const bool negative = sign_bit(x, w);
  Number r;
  Number xx(x);
  bv_lshr_value((int64_t)w, xx, y, r);
  if (!negative) return tm->make_bv_number(r, w);
  if (!(y < Number((long)w))) return tm->make_bv_number(bv_all_ones(w), w);
  /* y < w: fill the top y bits */
  Number high = Number::pow2((unsigned long)w) - Number::pow2((unsigned long)(w - number_to_u64(y)));
  return tm->make_bv_number(r + high, w);
TESK_END

namespace {

Term* rotate(TermManager* tm, Symbol* s, TermList& args, bool left)
{
  uint64_t n = 0, w = 0;
  if (left)
    tm->is_bv_rol(s, &n, &w);
  else
    tm->is_bv_ror(s, &n, &w);
  Number x;
  if (!tm->is_number(args[0]->symbol, &x)) return tm->make_term(s, args);
  if (w == 0) return args[0];
  uint64_t k = n % w;
  if (!left) k = (w - k) % w;
  if (k == 0) return tm->make_bv_number(x, w);
  Number low, high;
  x.shift_left((unsigned long)k, low);
  x.shift_right((unsigned long)(w - k), high);
  return tm->make_bv_number(bv_mod_pow2(low, w) + high, w);
}

}  // namespace

Term* BVRolSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rotate(tm, s, args, true);
}

Term* BVRorSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rotate(tm, s, args, false);
}

Term* BVSelectSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t m = 0, l = 0;
  tm->is_bv_extract(s, &m, &l);
  Number x;
  if (!tm->is_number(args[0]->symbol, &x)) return tm->make_term(s, args);
  Number r;
  x.shift_right((unsigned long)l, r);
  return tm->make_bv_number(bv_mod_pow2(r, m - l + 1), m - l + 1);
}

Term* BVConcatSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t w1 = 0, w2 = 0;
  tm->is_bv_concat(s, &w1, &w2);
  Number x, y;
  if (!tm->is_number(args[0]->symbol, &x) || !tm->is_number(args[1]->symbol, &y))
    return tm->make_term(s, args);
  Number r;
  x.shift_left((unsigned long)w2, r);
  return tm->make_bv_number(r + y, w1 + w2);
}

Term* BVZextSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t n = 0, w = 0;
  tm->is_bv_zext(s, &n, &w);
  Number x;
  if (!tm->is_number(args[0]->symbol, &x)) return tm->make_term(s, args);
  return tm->make_bv_number(x, n + w);
}

Term* BVSextSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t n = 0, w = 0;
  tm->is_bv_sext(s, &n, &w);
  Number x;
  if (!tm->is_number(args[0]->symbol, &x)) return tm->make_term(s, args);
  tm->is_bv_type(args[0]->get_type(), &w);
  if (n == 0) return tm->make_bv_number(x, w);
  Term* low = args[0];
  Term* high = tm->make_bv_number(sign_bit(x, w) ? bv_all_ones(n) : Number(0L), n);
  BVConcatSimpl concat;
  TermList out = {high, low};
  return concat.simplify(tm, tm->get_bv_concat_symbol(n, w), out);
}

}  // namespace termsimpl
}  // namespace tblt
