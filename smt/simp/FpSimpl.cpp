/* Constant folding of the floating-point operators and of the conversions
   between floating point, bit-vectors and integers. */
#include <algorithm>

#include "smt/IEEEFloat.h"
#include "smt/TermManager.h"
#include "smt/simp/Simplifiers.h"

namespace tblt {
namespace termsimpl {

namespace {

/* The rounding-mode index of a rounding-mode constant, else -1. */
int rounding_index(TermManager* tm, const Term* rm)
{
  if (tm->is_fp_roundingmode_nearest_even(rm->symbol)) return IEEEFloat::ROUND_EVEN;
  if (tm->is_fp_roundingmode_zero(rm->symbol)) return IEEEFloat::ROUND_ZERO;
  if (tm->is_fp_roundingmode_plus_inf(rm->symbol)) return IEEEFloat::ROUND_PLUS_INF;
  if (tm->is_fp_roundingmode_minus_inf(rm->symbol)) return IEEEFloat::ROUND_MINUS_INF;
  return -1;
}

bool fp_value(TermManager* tm, const Term* t, uint64_t e, uint64_t m, IEEEFloat& out)
{
  Number bits;
  if (!tm->is_number(t->symbol, &bits)) return false;
  out = IEEEFloat::from_bits(bits, e, m);
  return true;
}

Term* fp_numeral(TermManager* tm, const IEEEFloat& x)
{
  return tm->make_fp_number(x.to_bits(), x.exp_width, x.sig_width);
}

Term* pred(TermManager* tm, bool b) { return b ? tm->true_term : tm->false_term; }

/* The shared folding step of the rounded operations: null when the
   operation does not fold. */
Term* fold_rounded(TermManager* tm, SymbolTag tag, uint64_t e, uint64_t m, Term* rm, Term* a,
                   Term* b)
{
  const int mode = rounding_index(tm, rm);
  if (mode < 0) return nullptr;
  IEEEFloat x, y;
  if (!fp_value(tm, a, e, m, x)) return nullptr;
  if (b != nullptr && !fp_value(tm, b, e, m, y)) return nullptr;
  x.rounding_mode = (unsigned)mode;
  switch (tag) {
    case SymbolTag::FP_ADD: x += y; break;
    case SymbolTag::FP_SUB: x -= y; break;
    case SymbolTag::FP_MUL: x *= y; break;
    case SymbolTag::FP_DIV: x /= y; break;
    case SymbolTag::FP_SQRT: x.sqrt(); break;
    case SymbolTag::FP_ROUND_TO_INT: x = x.round_to_integral(); break;
    default: return nullptr;
  }
  return fp_numeral(tm, x);
}

Term* rounded_binary(TermManager* tm, Symbol* s, TermList& args, SymbolTag tag, bool commutative)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_type(s->get_output_type(), &e, &m);
  if (Term* r = fold_rounded(tm, tag, e, m, args[0], args[1], args[2])) return r;
  if (commutative && args[2]->id < args[1]->id) std::swap(args[1], args[2]);
  return tm->make_term(s, args);
}

Term* rounded_unary(TermManager* tm, Symbol* s, TermList& args, SymbolTag tag)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_type(s->get_output_type(), &e, &m);
  if (Term* r = fold_rounded(tm, tag, e, m, args[0], args[1], nullptr)) return r;
  return tm->make_term(s, args);
}

/* The format of the first operand. */
void operand_format(TermManager* tm, const Term* t, uint64_t& e, uint64_t& m)
{
  tm->is_fp_type(t->get_type(), &e, &m);
}

bool bv_sign(const Number& v, uint64_t w)
{
  Number r;
  v.shift_right((unsigned long)(w - 1), r);
  return !(bv_and_value(r, Number(1L)) == Number(0L));
}

}  // namespace

Term* FpAddSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_binary(tm, s, args, SymbolTag::FP_ADD, true);
}
Term* FpMulSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_binary(tm, s, args, SymbolTag::FP_MUL, true);
}
Term* FpSubSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_binary(tm, s, args, SymbolTag::FP_SUB, false);
}
Term* FpDivSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_binary(tm, s, args, SymbolTag::FP_DIV, false);
}
Term* FpSqrtSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_unary(tm, s, args, SymbolTag::FP_SQRT);
}
Term* FpRoundToIntSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return rounded_unary(tm, s, args, SymbolTag::FP_ROUND_TO_INT);
}

Term* FpCastSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t e1 = 0, m1 = 0, e2 = 0, m2 = 0;
  tm->is_fp_cast(s, &e1, &m1, &e2, &m2);
  if (e1 == e2 && m1 == m2) return args[1];
  const int mode = rounding_index(tm, args[0]);
  IEEEFloat x;
  if (mode < 0 || !fp_value(tm, args[1], e1, m1, x)) return tm->make_term(s, args);
  x.rounding_mode = (unsigned)mode;
  x.convert(e2, m2);
  return fp_numeral(tm, x);
}

namespace {

Term* sign_op(TermManager* tm, Symbol* s, TermList& args, bool negate)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_type(s->get_output_type(), &e, &m);
  IEEEFloat x;
  if (!fp_value(tm, args[0], e, m, x)) return tm->make_term(s, args);
  if (!x.is_nan()) {
    if (negate)
      x.set_sign(!x.sign());
    else
      x.set_sign(false);
  }
  return fp_numeral(tm, x);
}

Term* min_max(TermManager* tm, Symbol* s, TermList& args, bool min)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_type(s->get_output_type(), &e, &m);
  IEEEFloat x, y;
  if (!fp_value(tm, args[0], e, m, x) || !fp_value(tm, args[1], e, m, y))
    return tm->make_term(s, args);
  if (x.to_bits() == y.to_bits()) return args[0];
  if (min ? x.lt(y) : y.lt(x)) return args[0];
  if (y.is_nan()) return args[0];
  if (!(min ? y.lt(x) : x.lt(y)) && !x.is_nan()) return tm->make_term(s, args);
  return args[1];
}

}  // namespace

Term* FpAbsSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return sign_op(tm, s, args, false);
}
Term* FpNegSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return sign_op(tm, s, args, true);
}
Term* FpMinSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return min_max(tm, s, args, true);
}
Term* FpMaxSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return min_max(tm, s, args, false);
}

namespace {

enum class Cmp { EQ, LT, LE };

Term* compare(TermManager* tm, Symbol* s, TermList& args, Cmp op)
{
  uint64_t e = 0, m = 0;
  operand_format(tm, args[0], e, m);
  IEEEFloat x, y;
  if (!fp_value(tm, args[0], e, m, x) || !fp_value(tm, args[1], e, m, y)) {
    if (op == Cmp::EQ && args[1]->id < args[0]->id) std::swap(args[0], args[1]);
    return tm->make_term(s, args);
  }
  switch (op) {
    case Cmp::EQ: return pred(tm, x.eq(y));
    case Cmp::LT: return pred(tm, x.lt(y));
    default: return pred(tm, x.le(y));
  }
}

enum class Cls { NAN_, INF, ZERO, SUBNORMAL, NORMAL, NEG, POS };

Term* classify(TermManager* tm, Symbol* s, TermList& args, Cls c)
{
  uint64_t e = 0, m = 0;
  operand_format(tm, args[0], e, m);
  IEEEFloat x;
  if (!fp_value(tm, args[0], e, m, x)) return tm->make_term(s, args);
  switch (c) {
    case Cls::NAN_: return pred(tm, x.is_nan());
    case Cls::INF: return pred(tm, x.is_inf());
    case Cls::ZERO: return pred(tm, x.is_zero());
    case Cls::SUBNORMAL: return pred(tm, x.is_subnormal());
    case Cls::NORMAL: return pred(tm, x.is_normal());
    case Cls::NEG: return pred(tm, !x.is_nan() && x.sign());
    default: return pred(tm, !x.is_nan() && !x.sign());
  }
}

}  // namespace

Term* FpEqSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return compare(tm, s, args, Cmp::EQ);
}
Term* FpLtSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return compare(tm, s, args, Cmp::LT);
}
Term* FpLeSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return compare(tm, s, args, Cmp::LE);
}
Term* FpIsNaNSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::NAN_);
}
Term* FpIsInfSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::INF);
}
Term* FpIsZeroSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::ZERO);
}
Term* FpIsSubnormalSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::SUBNORMAL);
}
Term* FpIsNormalSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::NORMAL);
}
Term* FpIsNegSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::NEG);
}
Term* FpIsPosSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return classify(tm, s, args, Cls::POS);
}

/* ---- conversions ---- */

Term* FpToBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t e = 0, m = 0, w = 0;
  if (signed_)
    tm->is_fp_to_sbv(s, &e, &m, &w);
  else
    tm->is_fp_to_ubv(s, &e, &m, &w);
  const int mode = rounding_index(tm, args[0]);
  IEEEFloat x;
  if (mode < 0 || !fp_value(tm, args[1], e, m, x)) return tm->make_term(s, args);
  if (check_range) {
    const Number lo = signed_ ? -Number::pow2((unsigned long)(w - 1)) : Number(0L);
    const Number hi = signed_ ? Number::pow2((unsigned long)(w - 1)) : bv_all_ones(w);
    const IEEEFloat lower = IEEEFloat::from_rational(lo, e, m, IEEEFloat::ROUND_EVEN);
    const IEEEFloat upper = IEEEFloat::from_rational(hi, e, m, IEEEFloat::ROUND_EVEN);
    if (x.is_nan() || x.is_inf() || !lower.le(x) || !x.lt(upper)) return tm->make_term(s, args);
  }
  x.rounding_mode = (unsigned)mode;
  const Number r = x.to_integer(0);
  return tm->make_bv_number(bv_mod_pow2(r, w), w);
}

namespace {

Term* from_bv(TermManager* tm, Symbol* s, TermList& args, bool is_signed)
{
  uint64_t w = 0, e = 0, m = 0;
  if (is_signed)
    tm->is_fp_from_sbv(s, &w, &e, &m);
  else
    tm->is_fp_from_ubv(s, &w, &e, &m);
  const int mode = rounding_index(tm, args[0]);
  Number v;
  if (mode < 0 || !tm->is_number(args[1]->symbol, &v)) return tm->make_term(s, args);
  if (is_signed && bv_sign(v, w)) v -= Number::pow2((unsigned long)w);
  return fp_numeral(tm, IEEEFloat::from_rational(v, e, m, (unsigned)mode));
}

}  // namespace

Term* FpFromSBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return from_bv(tm, s, args, true);
}
Term* FpFromUBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return from_bv(tm, s, args, false);
}

Term* FpAsIEEEBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_as_ieeebv(s, &e, &m);
  Number bits;
  if (!tm->is_number(args[0]->symbol, &bits)) return tm->make_term(s, args);
  return tm->make_bv_number(bits, e + m + 1);
}

Term* FpFromIEEEBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t e = 0, m = 0;
  tm->is_fp_from_ieeebv(s, &e, &m);
  Number bits;
  if (!tm->is_number(args[0]->symbol, &bits)) return tm->make_term(s, args);
  return tm->make_fp_number(bits, e, m);
}

Term* IntFromUBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Number v;
  if (!tm->is_number(args[0]->symbol, &v)) return tm->make_term(s, args);
  return tm->make_number(v);
}

Term* IntFromSBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t w = 0;
  tm->is_int_from_sbv(s, &w);
  Number v;
  if (!tm->is_number(args[0]->symbol, &v)) return tm->make_term(s, args);
  if (bv_sign(v, w)) v -= Number::pow2((unsigned long)w);
  return tm->make_number(v);
}

Term* IntToBvSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  uint64_t w = 0, w2 = 0;
  tm->is_int_to_bv(s, &w);
  Term* t = args[0];
  Number v;
  if (tm->is_number(t->symbol, &v)) return tm->make_bv_number(bv_mod_pow2(v, w), w);
  if (tm->is_int_from_sbv(t->symbol, &w2) && w >= w2)
    return w == w2 ? t->arg(0) : tm->make_bv_sign_extend(w - w2, t->arg(0));
  if (tm->is_int_from_ubv(t->symbol, &w2) && w >= w2)
    return w == w2 ? t->arg(0) : tm->make_bv_zero_extend(w - w2, t->arg(0));
  return tm->make_term(s, args);
}

}  // namespace termsimpl
}  // namespace tblt
