/* The built-in operators of the SMT-LIB dialects: one handler class per
   operator, registered under its names. A handler checks the number of
   arguments and indices and builds the term with the term manager, which
   checks the sorts. */
#include <limits>

#include "smt/IEEEFloat.h"
#include "smt/parser/SmtLibTermParser.h"

namespace tblt {

namespace {

typedef SmtLibTermParser::SymbolHandler SymbolHandler;
typedef std::vector<Number> Indices;

[[noreturn]] void fail(const std::string& message) { throw ParserInterface::error(message); }

void check_arity(const char* name, const TermList& args, size_t n, bool exact)
{
  if (exact ? args.size() == n : args.size() >= n) return;
  fail(std::string("ERROR: ") + name + " takes " + (exact ? "exactly " : "at least ") +
       std::to_string(n) + " arguments (" + std::to_string(args.size()) + " given)");
}

void check_index_count(const char* name, const Indices& indices, size_t n)
{
  if (indices.size() == n) return;
  fail(std::string("ERROR: ") + name + " takes exactly " + std::to_string(n) +
       " index arguments (" + std::to_string(indices.size()) + " given)");
}

int32_t get_int_index(const char* name, const Indices& indices, size_t i)
{
  const Number& v = indices[i];
  const bool integral = v.denominator() == Number(1);
  if (integral && Number((long)std::numeric_limits<int32_t>::min()) <= v &&
      v <= Number((long)std::numeric_limits<int32_t>::max()))
    return (int32_t)std::stol(v.to_str());
  const std::string text =
      integral ? v.to_str() : v.numerator().to_str() + "/" + v.denominator().to_str();
  fail("ERROR: " + std::to_string(i) + "-th index value of " + name +
       " must be a native integer (" + text + " given)");
}

/* An index that is a width or an amount: not negative. */
uint64_t get_width_index(const char* name, const Indices& indices, size_t i)
{
  const int32_t v = get_int_index(name, indices, i);
  if (v < 0) {
    fail("ERROR: " + std::to_string(i) + "-th index value of " + name + " must not be negative (" +
         std::to_string(v) + " given)");
  }
  return (uint64_t)v;
}

/* The format (exponent, stored significand) of the indices eb and sb. */
std::pair<uint64_t, uint64_t> get_fp_format(const char* name, const Indices& indices)
{
  const uint64_t eb = get_width_index(name, indices, 0);
  const uint64_t sb = get_width_index(name, indices, 1);
  check_reader_fp_format(eb, sb);
  return {eb, sb - 1};
}

bool is_bool(TermManager* tm, Term* t) { return t->get_type() == tm->bool_type; }

uint64_t bv_width(TermManager* tm, Term* t)
{
  uint64_t w = 0;
  return tm->is_bv_type(t->get_type(), &w) ? w : 0;
}

Term* minus_one(TermManager* tm) { return tm->make_number(Number(-1)); }
Term* zero(TermManager* tm) { return tm->make_number(Number(0)); }

template <class Op>
Term* fold(const TermList& a, Op op)
{
  Term* r = a[0];
  for (size_t i = 1; i < a.size(); ++i) r = op(r, a[i]);
  return r;
}

template <class Rel>
Term* chain(TermManager* tm, const TermList& a, Rel rel)
{
  Term* r = rel(a[0], a[1]);
  for (size_t i = 2; i < a.size(); ++i) r = tm->make_and(r, rel(a[i - 1], a[i]));
  return r;
}

Term* negate(TermManager* tm, Term* x)
{
  Number v;
  if (tm->is_number(x->symbol, &v) && tm->is_subtype(x->get_type(), tm->real_type)) {
    v.negate();
    return tm->make_number(v);
  }
  return tm->make_times(minus_one(tm), x);
}

Term* bool_ite(TermManager* tm, Term* c, Term* t, Term* e)
{
  return tm->make_and(tm->make_or(tm->make_not(c), t), tm->make_or(c, e));
}

Term* int_div(TermManager* tm, Term* x, Term* y)
{
  Term* m1 = minus_one(tm);
  Term* positive = tm->make_leq(zero(tm), y);
  Term* d1 = tm->make_divide(x, y);
  Term* neg_y = tm->make_times(m1, y);
  Term* d2 = tm->make_divide(x, neg_y);
  Term* f1 = tm->make_floor(d1);
  Term* f2 = tm->make_floor(d2);
  Term* neg = tm->make_times(m1, f2);
  return tm->make_term_ite(positive, f1, neg);
}

Term* bv_zero(TermManager* tm, uint64_t w) { return tm->make_bv_number(Number(0), w); }

}  // namespace

/* Handlers without indices: NAME is the name of messages, MIN the argument
   count, EXACT whether it is exact; BODY builds from a (the arguments). */
#define TESK_HANDLER(Class, NAME, MIN, EXACT, BODY)                                          \
  class Class : public SymbolHandler {                                                       \
   public:                                                                                   \
    Term* build(TermManager* tm, const std::string&, Type* sort, const TermList& a) override \
    {                                                                                        \
      (void)sort;                                                                            \
      (void)tm;                                                                              \
      check_arity(NAME, a, MIN, EXACT);                                                      \
      BODY                                                                                   \
    }                                                                                        \
  };
/* Handlers with indices: i holds them. */
#define TESK_INDEXED_HANDLER(Class, NAME, MIN, INDICES, BODY)                              \
  class Class : public SymbolHandler {                                                     \
   public:                                                                                 \
    Term* build_indexed(TermManager* tm, const std::string&, Type* sort, const Indices& i, \
                        const TermList& a) override                                        \
    {                                                                                      \
      (void)sort;                                                                          \
      (void)tm;                                                                            \
      check_arity(NAME, a, MIN, true);                                                     \
      check_index_count(NAME, i, INDICES);                                                 \
      BODY                                                                                 \
    }                                                                                      \
  };

#define TESK_FOLD(Class, NAME, MIN, OP) \
  TESK_HANDLER(Class, NAME, MIN, false, \
               return fold(a, [tm](Term* x, Term* y) { return tm->OP(x, y); });)
#define TESK_ONE(Class, NAME, OP) TESK_HANDLER(Class, NAME, 1, true, return tm->OP(a[0]);)
#define TESK_TWO(Class, NAME, OP) TESK_HANDLER(Class, NAME, 2, true, return tm->OP(a[0], a[1]);)
#define TESK_SWAP(Class, NAME, OP) TESK_HANDLER(Class, NAME, 2, true, return tm->OP(a[1], a[0]);)
#define TESK_CHAIN(Class, NAME, REL)                                               \
  TESK_HANDLER(Class, NAME, 2, false, return chain(tm, a, [tm](Term* x, Term* y) { \
                 (void)tm;                                                         \
                 return REL;                                                       \
               });)

namespace {

/* ---- Boolean operators and equality ---- */
TESK_FOLD(AndHandler, "and", 1, make_and)
TESK_FOLD(OrHandler, "or", 1, make_or)
TESK_ONE(NotHandler, "not", make_not)
TESK_HANDLER(ImpliesHandler, "=>", 2, false, {
  Term* r = a.back();
  for (size_t k = a.size() - 1; k-- > 0;) r = tm->make_or(tm->make_not(a[k]), r);
  return r;
})
TESK_TWO(IffHandler, "iff", make_iff)
TESK_HANDLER(NandHandler, "nand", 2, true, return tm->make_not(tm->make_and(a[0], a[1]));)
TESK_HANDLER(BoolIteHandler, "if_then_else", 3, true, return bool_ite(tm, a[0], a[1], a[2]);)
TESK_HANDLER(TermIteHandler, "ite", 3, true, return tm->make_term_ite(a[0], a[1], a[2]);)
TESK_HANDLER(IteHandler, "ite", 3, true, {
  if (is_bool(tm, a[1])) return bool_ite(tm, a[0], a[1], a[2]);
  return tm->make_term_ite(a[0], a[1], a[2]);
})
TESK_CHAIN(EqualityHandler, "=", tm->make_equal(x, y))
TESK_HANDLER(EqIffHandler, "=", 2, false, {
  if (is_bool(tm, a[0])) return chain(tm, a, [tm](Term* x, Term* y) { return tm->make_iff(x, y); });
  return chain(tm, a, [tm](Term* x, Term* y) { return tm->make_equal(x, y); });
})

class XorHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    check_arity("xor", a, 2, false);
    return fold(a, [tm](Term* x, Term* y) { return tm->make_not(tm->make_iff(x, y)); });
  }
};

class DistinctHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    if (a.size() < 2) return nullptr;
    const bool boolean = is_bool(tm, a[0]);
    Term* r = nullptr;
    for (size_t i = 0; i < a.size(); ++i) {
      for (size_t j = i + 1; j < a.size(); ++j) {
        Term* eq = boolean ? tm->make_iff(a[i], a[j]) : tm->make_equal(a[i], a[j]);
        Term* d = tm->make_not(eq);
        r = r == nullptr ? d : tm->make_and(r, d);
      }
    }
    return r;
  }
};

/* ---- arithmetic ---- */
TESK_FOLD(PlusHandler, "+", 2, make_plus)
TESK_FOLD(TimesHandler, "*", 2, make_times)
/* (/ n d) of two integer numerals whose quotient is not an integer is the
   rational numeral n/d: the printers write rational numerals so. */
class DivideHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    check_arity("/", a, 2, false);
    Number n;
    Number d;
    if (a.size() == 2 && tm->is_number(a[0]->symbol, &n) && tm->is_number(a[1]->symbol, &d) &&
        a[0]->get_type() == tm->int_type && a[1]->get_type() == tm->int_type && Number(1) < d) {
      Number q = n;
      q /= d;
      if (!(q.denominator() == Number(1))) return tm->make_number(q);
    }
    return fold(a, [tm](Term* x, Term* y) { return tm->make_divide(x, y); });
  }
};
TESK_HANDLER(MinusHandler, "-", 2, false, {
  return fold(
      a, [tm](Term* x, Term* y) { return tm->make_plus(x, tm->make_times(minus_one(tm), y)); });
})
class MinusNegateHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    if (a.size() == 1) return negate(tm, a[0]);
    return fold(
        a, [tm](Term* x, Term* y) { return tm->make_plus(x, tm->make_times(minus_one(tm), y)); });
  }
};
TESK_HANDLER(NegateHandler, "~", 1, true, return negate(tm, a[0]);)
TESK_CHAIN(LeqHandler, "<=", tm->make_leq(x, y))
TESK_CHAIN(LtHandler, "<", tm->make_not(tm->make_leq(y, x)))
TESK_CHAIN(GeqHandler, ">=", tm->make_leq(y, x))
TESK_CHAIN(GtHandler, ">", tm->make_not(tm->make_leq(x, y)))
TESK_ONE(ToIntHandler, "to_int", make_floor)
TESK_HANDLER(ToRealHandler, "to_real", 1, true, return a[0];)
TESK_HANDLER(IsIntHandler, "is_int", 1, true, return tm->make_equal(a[0], tm->make_floor(a[0]));)
TESK_HANDLER(IntAbsHandler, "abs", 1, true, {
  Term* c = tm->make_leq(zero(tm), a[0]);
  return tm->make_term_ite(c, a[0], tm->make_times(minus_one(tm), a[0]));
})
TESK_HANDLER(IntDivHandler, "div", 2, false,
             return fold(a, [tm](Term* x, Term* y) { return int_div(tm, x, y); });)
TESK_HANDLER(IntModHandler, "mod", 2, true, {
  Term* d = int_div(tm, a[0], a[1]);
  return tm->make_plus(a[0], tm->make_times(minus_one(tm), tm->make_times(a[1], d)));
})
TESK_INDEXED_HANDLER(DivisibleHandler, "divisible", 1, 1,
                     return tm->make_int_modular_congruence(i[0], a[0], zero(tm));)

/* ---- bit-vectors ---- */
TESK_TWO(BVConcatHandler, "concat", make_bv_concat)
TESK_ONE(BVNotHandler, "bvnot", make_bv_not)
TESK_FOLD(BVAndHandler, "bvand", 1, make_bv_and)
TESK_FOLD(BVOrHandler, "bvor", 1, make_bv_or)
TESK_HANDLER(BVNandHandler, "bvnand", 2, true, return tm->make_bv_not(tm->make_bv_and(a[0], a[1]));)
TESK_HANDLER(BVNorHandler, "bvnor", 2, true, return tm->make_bv_not(tm->make_bv_or(a[0], a[1]));)
TESK_FOLD(BVXorHandler, "bvxor", 2, make_bv_xor)
TESK_HANDLER(BVXnorHandler, "bvxnor", 2, false, {
  return fold(a, [tm](Term* x, Term* y) { return tm->make_bv_not(tm->make_bv_xor(x, y)); });
})
TESK_ONE(BVNegHandler, "bvneg", make_bv_neg)
TESK_FOLD(BVAddHandler, "bvadd", 2, make_bv_add)
TESK_TWO(BVSubHandler, "bvsub", make_bv_sub)
TESK_FOLD(BVMulHandler, "bvmul", 2, make_bv_mul)
TESK_FOLD(BVUdivHandler, "bvudiv", 2, make_bv_udiv)
TESK_TWO(BVSdivHandler, "bvsdiv", make_bv_sdiv)
TESK_FOLD(BVUremHandler, "bvurem", 2, make_bv_urem)
TESK_TWO(BVSremHandler, "bvsrem", make_bv_srem)
TESK_FOLD(BVLshlHandler, "bvshl", 2, make_bv_lshl)
TESK_FOLD(BVLshrHandler, "bvlshr", 2, make_bv_lshr)
TESK_TWO(BVAshrHandler, "bvashr", make_bv_ashr)
TESK_TWO(BVUltHandler, "bvult", make_bv_ult)
TESK_TWO(BVUleHandler, "bvule", make_bv_ule)
TESK_TWO(BVSltHandler, "bvslt", make_bv_slt)
TESK_TWO(BVSleHandler, "bvsle", make_bv_sle)
TESK_SWAP(BVUgtHandler, "bvugt", make_bv_ult)
TESK_SWAP(BVUgeHandler, "bvuge", make_bv_ule)
TESK_SWAP(BVSgtHandler, "bvsgt", make_bv_slt)
TESK_SWAP(BVSgeHandler, "bvsge", make_bv_sle)
TESK_TWO(BVCompHandler, "bvcomp", make_bv_comp)
TESK_HANDLER(BVRedOrHandler, "bvredor", 1, true,
             { return tm->make_bv_not(tm->make_bv_comp(a[0], bv_zero(tm, bv_width(tm, a[0])))); })
TESK_HANDLER(BVRedAndHandler, "bvredand", 1, true,
             { return tm->make_bv_comp(a[0], tm->make_bv_not(bv_zero(tm, bv_width(tm, a[0])))); })

class BVSmodHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    check_arity("bvsmod", a, 2, true);
    Term* s = a[0];
    Term* t = a[1];
    for (Term* x : {s, t}) {
      if (!tm->is_bv_type(x->get_type()))
        throw TermManager::error("type error. term " + term_to_shallow_string(x) +
                                 " is not a bit-vector");
    }
    const uint64_t w = bv_width(tm, s);
    Term* z1 = bv_zero(tm, 1);
    Term* fs = tm->make_equal(tm->make_bv_extract(w - 1, w - 1, s), z1);
    Term* ft = tm->make_equal(tm->make_bv_extract(w - 1, w - 1, t), z1);
    Term* as = tm->make_term_ite(fs, s, tm->make_bv_neg(s));
    Term* at = tm->make_term_ite(ft, t, tm->make_bv_neg(t));
    Term* u = tm->make_bv_urem(as, at);
    Term* nu = tm->make_bv_neg(u);
    Term* e = tm->make_equal(u, bv_zero(tm, w));
    Term* both = tm->make_and(fs, ft);
    Term* neg_pos = tm->make_and(tm->make_not(fs), ft);
    Term* pos_neg = tm->make_and(fs, tm->make_not(ft));
    Term* add1 = tm->make_bv_add(nu, t);
    Term* add2 = tm->make_bv_add(u, t);
    Term* inner = tm->make_term_ite(pos_neg, add2, nu);
    Term* middle = tm->make_term_ite(neg_pos, add1, inner);
    return tm->make_term_ite(tm->make_or(e, both), u, middle);
  }
};

TESK_INDEXED_HANDLER(BVExtractHandler, "extract", 1, 2, {
  const uint64_t hi = get_width_index("extract", i, 0);
  const uint64_t lo = get_width_index("extract", i, 1);
  return tm->make_bv_extract(hi, lo, a[0]);
})
TESK_INDEXED_HANDLER(BVRepeatHandler, "repeat", 1, 1, {
  const int32_t n = get_int_index("repeat", i, 0);
  if (n <= 1) return a[0];
  if ((uint64_t)n > kMaxReaderRepeat) {
    fail("ERROR: repeat count " + std::to_string(n) + " is beyond the limit of " +
         std::to_string(kMaxReaderRepeat));
  }
  check_reader_bv_width(bv_width(tm, a[0]) * (uint64_t)n);
  Term* r = a[0];
  for (int32_t k = 1; k < n; ++k) r = tm->make_bv_concat(r, a[0]);
  return r;
})
TESK_INDEXED_HANDLER(BVZeroExtendHandler, "zero_extend", 1, 1, {
  const uint64_t n = get_width_index("zero_extend", i, 0);
  check_reader_bv_width(bv_width(tm, a[0]) + n);
  return tm->make_bv_zero_extend(n, a[0]);
})
TESK_INDEXED_HANDLER(BVSignExtendHandler, "sign_extend", 1, 1, {
  const uint64_t n = get_width_index("sign_extend", i, 0);
  check_reader_bv_width(bv_width(tm, a[0]) + n);
  return tm->make_bv_sign_extend(n, a[0]);
})
TESK_INDEXED_HANDLER(BVRotateLeftHandler, "rotate_left", 1, 1,
                     return tm->make_bv_rotate_left(get_width_index("rotate_left", i, 0), a[0]);)
TESK_INDEXED_HANDLER(BVRotateRightHandler, "rotate_right", 1, 1,
                     return tm->make_bv_rotate_right(get_width_index("rotate_right", i, 0), a[0]);)

/* ---- arrays, conversions, transcendental functions, quantifiers ---- */
TESK_TWO(ArrayReadHandler, "select", make_array_read)
TESK_HANDLER(ArrayWriteHandler, "store", 3, true, return tm->make_array_write(a[0], a[1], a[2]);)
TESK_HANDLER(ArrayConstHandler, "const", 1, true, {
  if (sort == nullptr) fail("unqualified const identifier, please use (as const sort)");
  if (!tm->is_array_type(sort)) fail("qualifier for const identifier must be an Array sort");
  return tm->make_array_const(sort, a[0]);
})
TESK_INDEXED_HANDLER(IntToBvHandler, "to_bv", 1, 1, {
  const uint64_t w = get_width_index("to_bv", i, 0);
  check_reader_bv_width(w);
  return tm->make_int_to_bv(w, a[0]);
})
TESK_ONE(IntFromUBvHandler, "ubv_to_int", make_int_fromubv)
TESK_ONE(IntFromSBvHandler, "sbv_to_int", make_int_fromsbv)
TESK_ONE(ExpHandler, "exp", make_exp)
TESK_ONE(SinHandler, "sin", make_sin)
TESK_ONE(LogHandler, "log", make_log)
TESK_TWO(PowHandler, "pow", make_pow)
TESK_ONE(ASinHandler, "asin", make_asin)
TESK_TWO(ForallHandler, "forall", make_forall)
TESK_TWO(ExistsHandler, "exists", make_exists)

/* ---- floating point ---- */
TESK_HANDLER(FpAddHandler, "fp.add", 3, true, return tm->make_fp_add(a[0], a[1], a[2]);)
TESK_HANDLER(FpSubHandler, "fp.sub", 3, true, return tm->make_fp_sub(a[0], a[1], a[2]);)
TESK_HANDLER(FpMulHandler, "fp.mul", 3, true, return tm->make_fp_mul(a[0], a[1], a[2]);)
TESK_HANDLER(FpDivHandler, "fp.div", 3, true, return tm->make_fp_div(a[0], a[1], a[2]);)
TESK_TWO(FpSqrtHandler, "fp.sqrt", make_fp_sqrt)
TESK_TWO(FpRoundToIntHandler, "fp.roundToIntegral", make_fp_round_to_int)
TESK_ONE(FpNegHandler, "fp.neg", make_fp_neg)
TESK_ONE(FpAbsHandler, "fp.abs", make_fp_abs)
TESK_TWO(FpMinHandler, "fp.min", make_fp_min)
TESK_TWO(FpMaxHandler, "fp.max", make_fp_max)
TESK_CHAIN(FpEqHandler, "fp.eq", tm->make_fp_equal(x, y))
TESK_CHAIN(FpLtHandler, "fp.lt", tm->make_fp_lt(x, y))
TESK_CHAIN(FpLeHandler, "fp.leq", tm->make_fp_le(x, y))
TESK_CHAIN(FpGtHandler, "fp.gt", tm->make_fp_lt(y, x))
TESK_CHAIN(FpGeHandler, "fp.geq", tm->make_fp_le(y, x))
TESK_ONE(FpIsNaNHandler, "fp.isNaN", make_fp_isnan)
TESK_ONE(FpIsInfHandler, "fp.isInfinite", make_fp_isinf)
TESK_ONE(FpIsZeroHandler, "fp.isZero", make_fp_iszero)
TESK_ONE(FpIsSubnormalHandler, "fp.isSubnormal", make_fp_issubnormal)
TESK_ONE(FpIsNormalHandler, "fp.isNormal", make_fp_isnormal)
TESK_ONE(FpIsPositiveHandler, "fp.isPositive", make_fp_ispos)
TESK_ONE(FpIsNegativeHandler, "fp.isNegative", make_fp_isneg)
TESK_ONE(FpAsIEEEBvHandler, "fp.as_ieee_bv", make_fp_as_ieeebv)
TESK_INDEXED_HANDLER(FpToUBvHandler, "fp.to_ubv", 2, 1, {
  const uint64_t w = get_width_index("fp.to_ubv", i, 0);
  check_reader_bv_width(w);
  return tm->make_fp_to_ubv(w, a[0], a[1]);
})
TESK_INDEXED_HANDLER(FpToSBvHandler, "fp.to_sbv", 2, 1, {
  const uint64_t w = get_width_index("fp.to_sbv", i, 0);
  check_reader_bv_width(w);
  return tm->make_fp_to_sbv(w, a[0], a[1]);
})

class ToFpUnsignedHandler : public SymbolHandler {
 public:
  Term* build_indexed(TermManager* tm, const std::string&, Type*, const Indices& i,
                      const TermList& a) override
  {
    check_index_count("to_fp_unsigned", i, 2);
    const auto f = get_fp_format("to_fp_unsigned", i);
    check_arity("to_fp_unsigned", a, 2, true);
    return tm->make_fp_from_ubv(f.first, f.second, a[0], a[1]);
  }
};

class ToFpHandler : public SymbolHandler {
 public:
  Term* build_indexed(TermManager* tm, const std::string&, Type*, const Indices& i,
                      const TermList& a) override
  {
    check_index_count("to_fp", i, 2);
    const auto f = get_fp_format("to_fp", i);
    const uint64_t eb = f.first, mw = f.second;
    if (a.size() == 1 && tm->is_bv_type(a[0]->get_type())) {
      /* the bits of a numeral are a floating-point numeral, as the printers
         write one */
      Number bits;
      if (tm->is_number(a[0]->symbol, &bits) && bv_width(tm, a[0]) == eb + mw + 1)
        return tm->make_fp_number(bits, eb, mw);
      return tm->make_fp_from_ieeebv(eb, mw, a[0]);
    }
    if (a.size() == 2 && a[0]->get_type() == tm->get_fprounding_type()) {
      Term* rm = a[0];
      Term* x = a[1];
      Type* s = x->get_type();
      if (tm->is_fp_type(s)) return tm->make_fp_cast(eb, mw, rm, x);
      if (tm->is_subtype(s, tm->real_type)) {
        Number v;
        if (!tm->is_number(x->symbol, &v)) {
          fail("ERROR: fprat argument 2 must be a positive rational literal (" +
               term_to_shallow_string(x) + " given)");
        }
        Symbol* r = rm->symbol;
        if (tm->is_fp_roundingmode_nearest_even(r) || tm->is_fp_roundingmode_zero(r) ||
            tm->is_fp_roundingmode_plus_inf(r) || tm->is_fp_roundingmode_minus_inf(r))
          return tm->make_fp_rat_number(v, eb, mw, rm);
        Term* rne = tm->make_fp_roundingmode_nearest_even();
        Term* rtz = tm->make_fp_roundingmode_zero();
        Term* rtp = tm->make_fp_roundingmode_plus_inf();
        Term* rtn = tm->make_fp_roundingmode_minus_inf();
        Term* is_rne = tm->make_equal(rm, rne);
        Term* is_rtz = tm->make_equal(rm, rtz);
        Term* is_rtp = tm->make_equal(rm, rtp);
        Term* v1 = tm->make_fp_rat_number(v, eb, mw, rne);
        Term* v2 = tm->make_fp_rat_number(v, eb, mw, rtz);
        Term* v3 = tm->make_fp_rat_number(v, eb, mw, rtp);
        Term* v4 = tm->make_fp_rat_number(v, eb, mw, rtn);
        Term* inner = tm->make_term_ite(is_rtp, v3, v4);
        Term* middle = tm->make_term_ite(is_rtz, v2, inner);
        return tm->make_term_ite(is_rne, v1, middle);
      }
      if (tm->is_bv_type(s)) return tm->make_fp_from_sbv(eb, mw, rm, x);
    }
    fail("wrong arguments for to_fp");
  }
};

class FpNumHandler : public SymbolHandler {
 public:
  Term* build(TermManager* tm, const std::string&, Type*, const TermList& a) override
  {
    check_arity("fp", a, 3, true);
    uint64_t widths[3];
    for (size_t k = 0; k < 3; ++k) {
      if (!tm->is_bv_type(a[k]->get_type(), &widths[k])) {
        fail("ERROR: fp argument " + std::to_string(k + 1) + " must be a bit-vector term (" +
             term_to_shallow_string(a[k]) + " given)");
      }
    }
    if (widths[0] != 1) fail("ERROR: fp argument 1 must have width 1");
    const uint64_t e = widths[1], m = widths[2];
    check_reader_fp_format(e, m + 1);
    Number sign, exponent, significand;
    if (tm->is_number(a[0]->symbol, &sign) && tm->is_number(a[1]->symbol, &exponent) &&
        tm->is_number(a[2]->symbol, &significand)) {
      Number bits, part;
      sign.shift_left(e + m, bits);
      exponent.shift_left(m, part);
      bits += part;
      bits += significand;
      return tm->make_fp_number(bits, e, m);
    }
    Term* inner = tm->make_bv_concat(a[1], a[2]);
    return tm->make_fp_from_ieeebv(e, m, tm->make_bv_concat(a[0], inner));
  }
};

#define TESK_FP_SPECIAL(Class, NAME, BODY)                                            \
  class Class : public SymbolHandler {                                                \
   public:                                                                            \
    Term* build_indexed(TermManager* tm, const std::string&, Type*, const Indices& i, \
                        const TermList& a) override                                   \
    {                                                                                 \
      check_arity(NAME, a, 0, true);                                                  \
      check_index_count(NAME, i, 2);                                                  \
      const auto f = get_fp_format(NAME, i);                                          \
      BODY                                                                            \
    }                                                                                 \
  };
TESK_FP_SPECIAL(FpPInfHandler, "+oo", return tm->make_fp_plus_inf(f.first, f.second);)
TESK_FP_SPECIAL(FpMInfHandler, "-oo", return tm->make_fp_minus_inf(f.first, f.second);)
TESK_FP_SPECIAL(FpNaNHandler, "NaN", return tm->make_fp_nan(f.first, f.second);)
TESK_FP_SPECIAL(FpPZeroHandler, "+zero", {
  IEEEFloat z(f.first, f.second, 0);
  z.set_zero(false);
  return tm->make_fp_number(z.to_bits(), f.first, f.second);
})
TESK_FP_SPECIAL(FpMZeroHandler, "-zero", {
  IEEEFloat z(f.first, f.second, 0);
  z.set_zero(false);
  z.set_sign(true);
  return tm->make_fp_number(z.to_bits(), f.first, f.second);
})

}  // namespace

void SmtLibTermParser::register_symbol_handlers(bool smtlib1)
{
  auto add = [this](const char* name, SymbolHandler* h) { handlers_[name].reset(h); };
  add("and", new AndHandler);
  add("or", new OrHandler);
  add("not", new NotHandler);
  add("ite", smtlib1 ? (SymbolHandler*)new TermIteHandler : new IteHandler);
  add("+", new PlusHandler);
  add("*", new TimesHandler);
  add("to_int", new ToIntHandler);
  add("to_real", new ToRealHandler);
  add("~", new NegateHandler);
  add("-", smtlib1 ? (SymbolHandler*)new MinusHandler : new MinusNegateHandler);
  add("/", new DivideHandler);
  add("<", new LtHandler);
  add("<=", new LeqHandler);
  add(">", new GtHandler);
  add(">=", new GeqHandler);
  add("=", smtlib1 ? (SymbolHandler*)new EqualityHandler : new EqIffHandler);
  add("distinct", new DistinctHandler);
  add("xor", new XorHandler);
  add("nand", new NandHandler);
  add("divisible", new DivisibleHandler);
  add("is_int", new IsIntHandler);
  add("extract", new BVExtractHandler);
  add("concat", new BVConcatHandler);
  add("bvnot", new BVNotHandler);
  add("bvand", new BVAndHandler);
  add("bvor", new BVOrHandler);
  add("bvnand", new BVNandHandler);
  add("bvnor", new BVNorHandler);
  add("bvxor", new BVXorHandler);
  add("bvxnor", new BVXnorHandler);
  add("bvneg", new BVNegHandler);
  add("bvadd", new BVAddHandler);
  add("bvsub", new BVSubHandler);
  add("bvmul", new BVMulHandler);
  add("bvudiv", new BVUdivHandler);
  add("bvsdiv", new BVSdivHandler);
  add("bvurem", new BVUremHandler);
  add("bvsrem", new BVSremHandler);
  add("bvsmod", new BVSmodHandler);
  add("bvshl", new BVLshlHandler);
  add("bvlshr", new BVLshrHandler);
  add("bvashr", new BVAshrHandler);
  add("bvult", new BVUltHandler);
  add("bvule", new BVUleHandler);
  add("bvslt", new BVSltHandler);
  add("bvsle", new BVSleHandler);
  add("bvugt", new BVUgtHandler);
  add("bvuge", new BVUgeHandler);
  add("bvsgt", new BVSgtHandler);
  add("bvsge", new BVSgeHandler);
  add("repeat", new BVRepeatHandler);
  add("zero_extend", new BVZeroExtendHandler);
  add("sign_extend", new BVSignExtendHandler);
  add("rotate_left", new BVRotateLeftHandler);
  add("rotate_right", new BVRotateRightHandler);
  add("bvcomp", new BVCompHandler);
  add("bvredor", new BVRedOrHandler);
  add("bvredand", new BVRedAndHandler);
  add("select", new ArrayReadHandler);
  add("store", new ArrayWriteHandler);
  add("exp", new ExpHandler);
  add("sin", new SinHandler);
  add("log", new LogHandler);
  add("pow", new PowHandler);
  add("asin", new ASinHandler);
  add("forall", new ForallHandler);
  add("exists", new ExistsHandler);
  if (smtlib1) {
    add("implies", new ImpliesHandler);
    add("iff", new IffHandler);
    add("if_then_else", new BoolIteHandler);
    add("IsInt", new IsIntHandler);
    return;
  }
  add("=>", new ImpliesHandler);
  add("abs", new IntAbsHandler);
  add("div", new IntDivHandler);
  add("mod", new IntModHandler);
  add("const", new ArrayConstHandler);
  add("fp.add", new FpAddHandler);
  add("fp.sub", new FpSubHandler);
  add("fp.mul", new FpMulHandler);
  add("fp.div", new FpDivHandler);
  add("fp.sqrt", new FpSqrtHandler);
  add("fp.neg", new FpNegHandler);
  add("fp.eq", new FpEqHandler);
  add("fp.lt", new FpLtHandler);
  add("fp.leq", new FpLeHandler);
  add("fp.gt", new FpGtHandler);
  add("fp.geq", new FpGeHandler);
  add("fp", new FpNumHandler);
  add("NaN", new FpNaNHandler);
  add("+oo", new FpPInfHandler);
  add("-oo", new FpMInfHandler);
  add("+zero", new FpPZeroHandler);
  add("-zero", new FpMZeroHandler);
  add("to_fp", new ToFpHandler);
  add("to_fp_unsigned", new ToFpUnsignedHandler);
  add("fp.to_sbv", new FpToSBvHandler);
  add("fp.to_ubv", new FpToUBvHandler);
  add("fp.as_ieee_bv", new FpAsIEEEBvHandler);
  add("fp.isNaN", new FpIsNaNHandler);
  add("fp.isInfinite", new FpIsInfHandler);
  add("fp.isZero", new FpIsZeroHandler);
  add("fp.isSubnormal", new FpIsSubnormalHandler);
  add("fp.isNormal", new FpIsNormalHandler);
  add("fp.roundToIntegral", new FpRoundToIntHandler);
  add("fp.abs", new FpAbsHandler);
  add("fp.min", new FpMinHandler);
  add("fp.max", new FpMaxHandler);
  add("fp.isPositive", new FpIsPositiveHandler);
  add("fp.isNegative", new FpIsNegativeHandler);
  add("to_bv", new IntToBvHandler);
  add("ubv_to_int", new IntFromUBvHandler);
  add("sbv_to_int", new IntFromSBvHandler);
}

}  // namespace tblt
