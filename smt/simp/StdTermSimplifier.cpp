#include "smt/simp/StdTermSimplifier.h"

#include <gmp.h>

#include "smt/Exception.h"
#include "smt/TermManager.h"
#include "smt/simp/Simplifiers.h"

namespace tblt {

Term* StdTermSimplifier::simpl_fun::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  return tm->make_term(s, args);
}

StdTermSimplifier::StdTermSimplifier(TermManager* tm)
    : tm_(tm), table_(SYMBOL_TAG_COUNT, nullptr), normalizer_(tm)
{
  try {
    termsimpl::install_default_simplifiers(tm, this);
  } catch (...) {
    for (simpl_fun* f : table_) delete f;
    throw;
  }
}

StdTermSimplifier::~StdTermSimplifier()
{
  for (simpl_fun* f : table_) delete f;
}

Term* StdTermSimplifier::simplify(Symbol* symbol, TermList& args)
{
  if (args.empty()) return nullptr;
  const SymbolTag tag = tm_->get_decl_tag(symbol);
  const size_t k = (size_t)tag;
  simpl_fun* f = k < table_.size() ? table_[k] : nullptr;
  Term* t = f != nullptr ? f->simplify(tm_, symbol, args) : tm_->make_term(symbol, args);
  return normalizer_.normalize_top(t);
}

void StdTermSimplifier::register_simplification(SymbolTag tag, simpl_fun* f)
{
  const size_t k = (size_t)tag;
  if (k >= table_.size()) throw Exception("simplification for an unknown symbol tag");
  if (table_[k] != nullptr)
    throw Exception("simplification for " + to_string(tag) + " already registered");
  table_[k] = f;
}

void StdTermSimplifier::add_rule(TermNormalizer::norm_fun* rule) { normalizer_.add_rule(rule); }

void StdTermSimplifier::set_logger(Logger* logger) { normalizer_.set_logger(logger); }

StdTermSimplifier::simpl_fun* StdTermSimplifier::get_simplification(SymbolTag tag) const
{
  const size_t k = (size_t)tag;
  return k < table_.size() ? table_[k] : nullptr;
}

size_t StdTermSimplifier::simplification_count() const
{
  size_t n = 0;
  for (simpl_fun* f : table_) n += f != nullptr;
  return n;
}

namespace termsimpl {

void install_default_simplifiers(TermManager* tm, StdTermSimplifier* s)
{
  /* each object is owned by the table once registered */
  auto reg = [s](SymbolTag tag, StdTermSimplifier::simpl_fun* f) {
    try {
      s->register_simplification(tag, f);
    } catch (...) {
      delete f;
      throw;
    }
  };
  reg(SymbolTag::AND, new AndSimpl());
  reg(SymbolTag::OR, new OrSimpl());
  reg(SymbolTag::NOT, new NotSimpl());
  reg(SymbolTag::IFF, new IffSimpl());
  reg(SymbolTag::ITE, new TermIteSimpl());
  reg(SymbolTag::EQ, new EqLeqSimpl(tm));
  reg(SymbolTag::PLUS, new PlusSimpl());
  reg(SymbolTag::TIMES, new TimesSimpl());
  reg(SymbolTag::DIVIDE, new DivideSimpl());
  reg(SymbolTag::FLOOR, new FloorSimpl());
  reg(SymbolTag::LEQ, new EqLeqSimpl(tm));
  reg(SymbolTag::INT_MOD_CONGR, new IntModCongrSimpl());
  reg(SymbolTag::ARRAY_WRITE, new ArrayWriteSimpl(tm));
  reg(SymbolTag::UNKNOWN, new UfArgArithSimpl(tm));
  reg(SymbolTag::ARRAY_READ, new ArrayReadSimpl(tm));
  reg(SymbolTag::BV_CONCAT, new BVConcatSimpl());
  reg(SymbolTag::BV_EXTRACT, new BVSelectSimpl());
  reg(SymbolTag::BV_NOT, new BVNotSimpl());
  reg(SymbolTag::BV_AND, new BVAndSimpl());
  reg(SymbolTag::BV_OR, new BVOrSimpl());
  reg(SymbolTag::BV_XOR, new BVXorSimpl());
  reg(SymbolTag::BV_ULT, new BVUltSimpl());
  reg(SymbolTag::BV_SLT, new BVSltSimpl());
  reg(SymbolTag::BV_ULE, new BVUleSimpl());
  reg(SymbolTag::BV_SLE, new BVSleSimpl());
  reg(SymbolTag::BV_COMP, new BVCompSimpl());
  reg(SymbolTag::BV_NEG, new BVNegSimpl());
  reg(SymbolTag::BV_ADD, new BVAddSimpl());
  reg(SymbolTag::BV_SUB, new BVSubSimpl());
  reg(SymbolTag::BV_MUL, new BVMulSimpl());
  reg(SymbolTag::BV_UDIV, new BVUdivSimpl());
  reg(SymbolTag::BV_SDIV, new BVSdivSimpl());
  reg(SymbolTag::BV_UREM, new BVUremSimpl());
  reg(SymbolTag::BV_SREM, new BVSremSimpl());
  reg(SymbolTag::BV_LSHL, new BVLslSimpl());
  reg(SymbolTag::BV_LSHR, new BVLsrSimpl());
  reg(SymbolTag::BV_ASHR, new BVAsrSimpl());
  reg(SymbolTag::BV_ROL, new BVRolSimpl());
  reg(SymbolTag::BV_ROR, new BVRorSimpl());
  reg(SymbolTag::BV_ZEXT, new BVZextSimpl());
  reg(SymbolTag::BV_SEXT, new BVSextSimpl());
  reg(SymbolTag::FP_ADD, new FpAddSimpl());
  reg(SymbolTag::FP_SUB, new FpSubSimpl());
  reg(SymbolTag::FP_MUL, new FpMulSimpl());
  reg(SymbolTag::FP_DIV, new FpDivSimpl());
  reg(SymbolTag::FP_SQRT, new FpSqrtSimpl());
  reg(SymbolTag::FP_NEG, new FpNegSimpl());
  reg(SymbolTag::FP_CAST, new FpCastSimpl());
  reg(SymbolTag::FP_ROUND_TO_INT, new FpRoundToIntSimpl());
  reg(SymbolTag::FP_ABS, new FpAbsSimpl());
  reg(SymbolTag::FP_MIN, new FpMinSimpl());
  reg(SymbolTag::FP_MAX, new FpMaxSimpl());
  reg(SymbolTag::FP_EQ, new FpEqSimpl());
  reg(SymbolTag::FP_LT, new FpLtSimpl());
  reg(SymbolTag::FP_LE, new FpLeSimpl());
  reg(SymbolTag::FP_TO_SBV, new FpToSBvSimpl(true));
  reg(SymbolTag::FP_TO_UBV, new FpToUBvSimpl(true));
  reg(SymbolTag::FP_FROM_SBV, new FpFromSBvSimpl());
  reg(SymbolTag::FP_FROM_UBV, new FpFromUBvSimpl());
  reg(SymbolTag::FP_AS_IEEEBV, new FpAsIEEEBvSimpl());
  reg(SymbolTag::FP_FROM_IEEEBV, new FpFromIEEEBvSimpl());
  reg(SymbolTag::FP_ISNAN, new FpIsNaNSimpl());
  reg(SymbolTag::FP_ISINF, new FpIsInfSimpl());
  reg(SymbolTag::FP_ISZERO, new FpIsZeroSimpl());
  reg(SymbolTag::FP_ISSUBNORMAL, new FpIsSubnormalSimpl());
  reg(SymbolTag::FP_ISNORMAL, new FpIsNormalSimpl());
  reg(SymbolTag::FP_ISNEG, new FpIsNegSimpl());
  reg(SymbolTag::FP_ISPOS, new FpIsPosSimpl());
  reg(SymbolTag::INT_TO_BV, new IntToBvSimpl());
  reg(SymbolTag::INT_FROM_SBV, new IntFromSBvSimpl());
  reg(SymbolTag::INT_FROM_UBV, new IntFromUBvSimpl());
  reg(SymbolTag::POW, new PowSimpl());
  add_generated_rules(s);
}

}  // namespace termsimpl

/* ---- Number operations of bit-vector folding ---- */

namespace {

struct Mpz {
  mpz_t z;
  Mpz() { mpz_init(z); }
  explicit Mpz(const Number& x)
  {
    mpz_init(z);
    x.get_mpz(z);
  }
  ~Mpz() { mpz_clear(z); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  Number number() const
  {
    Number r;
    r.assign_mpz_integer(z);
    return r;
  }
};

}  // namespace

void bv_neg_value(Number& r, uint64_t w, const Number& x)
{
  if (x == Number(0L)) {
    r = Number(0L);
    return;
  }
  r = Number::pow2((unsigned long)w) - x;
}

void bv_lshr_value(int64_t w, Number& x, const Number& k, Number& r)
{
  if (k == Number(w) || Number(w) < k) {
    r = Number(0L);
    return;
  }
  Mpz kk(k);
  x.shift_right(mpz_get_ui(kk.z), r);
  x = r;
}

Number bv_mod_pow2(const Number& x, uint64_t w)
{
  Mpz a(x), r;
  mpz_fdiv_r_2exp(r.z, a.z, (mp_bitcnt_t)w);
  return r.number();
}

Number bv_and_value(const Number& a, const Number& b)
{
  Mpz x(a), y(b), r;
  mpz_and(r.z, x.z, y.z);
  return r.number();
}

Number bv_or_value(const Number& a, const Number& b)
{
  Mpz x(a), y(b), r;
  mpz_ior(r.z, x.z, y.z);
  return r.number();
}

Number bv_xor_value(const Number& a, const Number& b)
{
  Mpz x(a), y(b), r;
  mpz_xor(r.z, x.z, y.z);
  return r.number();
}

Number bv_all_ones(uint64_t w) { return Number::pow2((unsigned long)w) - Number(1L); }

bool bv_is_pow2(const Number& x, uint64_t* n)
{
  if (!number_is_integer(x)) return false;
  Mpz a(x);
  if (mpz_sgn(a.z) <= 0 || mpz_popcount(a.z) != 1) return false;
  if (n != nullptr) *n = (uint64_t)mpz_scan1(a.z, 0);
  return true;
}

uint64_t bv_bit_length(const Number& x)
{
  Mpz a(x);
  if (mpz_sgn(a.z) == 0) return 0;
  return (uint64_t)mpz_sizeinbase(a.z, 2);
}

uint64_t number_to_u64(const Number& x)
{
  Mpz a(x), r;
  mpz_fdiv_r_2exp(r.z, a.z, 64);
  return (uint64_t)mpz_get_ui(r.z);
}

bool number_is_integer(const Number& x) { return x.denominator() == Number(1L); }

}  // namespace tblt
