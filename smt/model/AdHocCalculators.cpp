#include "smt/model/AdHocCalculators.h"

#include <string>
#include <vector>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/simp/Simplifiers.h"

namespace tblt {
namespace adhoccalculator {

namespace {

const char* const kNotFree = "Error: term is not free, cannot compute model!";
const char* const kNoValue = "We cannot find a value for this atom!";
const char* const kUnsupported = "asked to create non supported type..\n";

/* An argument as the calculators see it: its current term, and whether
   the calculator may choose its value. */
struct Arg {
  Term* current;
  bool free;
};

Arg classify(ModelStore* store, ModelStore::FreeTerms* coder, Term* a)
{
  Term* c = store->get_normalized(a, false);
  if (store->is_value(c)) return Arg{c, false};
  if (coder != nullptr && coder->is_free(a)) return Arg{a, true};
  int32_t counter = 0;
  store->complete(c, &counter);
  return Arg{store->get_normalized(a, false), false};
}

std::vector<Arg> classify_all(ModelStore* store, ModelStore::FreeTerms* coder, Term* t)
{
  std::vector<Arg> out;
  for (size_t i = 0; i < t->arity(); ++i) out.push_back(classify(store, coder, t->arg(i)));
  return out;
}

Number number_of(TermManager* tm, Term* t)
{
  Number n;
  if (!tm->is_number(t->symbol, &n)) return Number(0);
  return n;
}

uint64_t width_of(TermManager* tm, Term* t)
{
  uint64_t w = 0;
  if (!tm->is_bv_type(t->get_type(), &w)) return 0;
  return w;
}

bool is_true(TermManager* tm, Term* v) { return v->symbol == tm->true_symbol; }

template <class Rule>
Term* fold(TermManager* tm, Symbol* s, std::initializer_list<Term*> args)
{
  Rule rule;
  TermList list(args);
  Term* r = rule.simplify(tm, s, list);
  return r != nullptr ? r : tm->make_term(s, list);
}

/* The shared check of the calculators that need every argument free. */
void require_all_free(const std::vector<Arg>& args)
{
  for (const Arg& a : args)
    if (!a.free) throw AdHocCalculator::error(kNotFree);
}

}  // namespace

Number to_unsigned(const Number& k, uint64_t w)
{
  Number m = Number::pow2((unsigned long)w);
  if (m <= k) return k - m;
  if (k < Number(0)) return k + m;
  return k;
}

void AdHocCalculator::set_value(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  model_store->log(2) << "calculated adhoc " << term_to_shallow_string(t) << " := "
                      << term_to_shallow_string(v) << " .." << Logger::endl;
  Term* eq;
  if (t->get_type() == tm->bool_type) {
    eq = tm->make_iff(t, v);
    model_store->set_assigned(t, v);
  } else {
    eq = tm->make_equal(t, v);
  }
  model_store->assert_term(eq, true);
}

// ---- Boolean connectives, if-then-else, equality

void NotAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  set_value(a[0].current, is_true(term_manager, v) ? term_manager->false_term : term_manager->true_term);
}

void AndAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  Term* b = is_true(term_manager, v) ? term_manager->true_term : term_manager->false_term;
  for (const Arg& x : a) set_value(x.current, b);
}

void OrAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  Term* b = is_true(term_manager, v) ? term_manager->true_term : term_manager->false_term;
  for (const Arg& x : a) set_value(x.current, b);
}

void IffAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  bool target = is_true(tm, v);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->true_term);
    set_value(a[1].current, target ? tm->true_term : tm->false_term);
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  const Arg& other = a[0].free ? a[1] : a[0];
  const Arg& mine = a[0].free ? a[0] : a[1];
  bool agree = (other.current == tm->true_term) == target;
  set_value(mine.current, agree ? tm->true_term : tm->false_term);
}

void IteAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  int free_count = (int)a[0].free + (int)a[1].free + (int)a[2].free;
  if (free_count < 2) throw error(kNotFree);
  if (a[0].current == tm->true_term || a[0].current == tm->false_term) {
    set_value(a[1].current, v);
    set_value(a[2].current, v);
  } else if (tm->is_number(a[1].current->symbol)) {
    set_value(a[0].current, tm->false_term);
    set_value(a[2].current, v);
  } else {
    set_value(a[0].current, tm->true_term);
    set_value(a[1].current, v);
    if (!tm->is_number(a[2].current->symbol)) set_value(a[2].current, v);
  }
}

void EqAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  bool target = is_true(tm, v);
  bool both = a[0].free && a[1].free;
  if (target && !both) {
    const Arg& mine = a[0].free ? a[0] : a[1];
    const Arg& other = a[0].free ? a[1] : a[0];
    set_value(mine.current, other.current);
    return;
  }
  if (both) {
    uint64_t w = 0;
    if (!tm->is_bv_type(a[0].current->get_type(), &w)) throw error(kUnsupported);
    set_value(a[0].current, tm->make_bv_number(Number(target ? 0 : 1), w));
    set_value(a[1].current, tm->make_bv_number(Number(0), w));
    return;
  }
  const Arg& mine = a[0].free ? a[0] : a[1];
  const Arg& other = a[0].free ? a[1] : a[0];
  Type* s = mine.current->get_type();
  uint64_t w = 0;
  if (tm->is_array_type(s)) throw error("arrays are not yet supported..\n");
  if (!tm->is_bv_type(s, &w)) throw error(kUnsupported);
  set_value(mine.current, fold<termsimpl::BVAddSimpl>(tm, tm->get_bv_add_symbol(w),
                                                      {other.current, tm->make_bv_number(Number(1), w)}));
}

// ---- bit-vectors: one operand

void BVNotAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t w = width_of(term_manager, v);
  set_value(a[0].current, fold<termsimpl::BVNotSimpl>(term_manager, term_manager->get_bv_not_symbol(w), {v}));
}

void BVNegAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t w = width_of(term_manager, v);
  set_value(a[0].current, fold<termsimpl::BVNegSimpl>(term_manager, term_manager->get_bv_neg_symbol(w), {v}));
}

void BVRolAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t k = 0, w = 0;
  term_manager->is_bv_rol(t->symbol, &k, &w);
  set_value(a[0].current,
            fold<termsimpl::BVRorSimpl>(term_manager, term_manager->get_bv_ror_symbol(k, w), {v}));
}

void BVRorAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t k = 0, w = 0;
  term_manager->is_bv_ror(t->symbol, &k, &w);
  set_value(a[0].current,
            fold<termsimpl::BVRolSimpl>(term_manager, term_manager->get_bv_rol_symbol(k, w), {v}));
}

void BVSelectAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t msb = 0, lsb = 0, n = 0;
  tm->is_bv_extract(t->symbol, &msb, &lsb, &n);
  uint64_t m = msb - lsb + 1;
  Term* r = tm->make_bv_number(number_of(tm, v), m);
  if (lsb != 0)
    r = fold<termsimpl::BVConcatSimpl>(tm, tm->get_bv_concat_symbol(m, lsb),
                                       {r, tm->make_bv_number(Number(0), lsb)});
  if (m + lsb < n)
    r = fold<termsimpl::BVZextSimpl>(tm, tm->get_bv_zext_symbol(n - (m + lsb), m + lsb), {r});
  set_value(a[0].current, r);
}

// ---- bit-vectors: both operands free

void BVConcatAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t p = 0, q = 0;
  tm->is_bv_concat(t->symbol, &p, &q);
  set_value(a[0].current, fold<termsimpl::BVSelectSimpl>(
                              tm, tm->get_bv_extract_symbol(p + q - 1, q, p + q), {v}));
  set_value(a[1].current,
            fold<termsimpl::BVSelectSimpl>(tm, tm->get_bv_extract_symbol(q - 1, 0, p + q), {v}));
}

namespace {

/* x := the target, y := a constant; both operands must be free. */
void target_and_constant(AdHocCalculator& c, TermManager* tm, ModelStore* store,
                         ModelStore::FreeTerms* coder, Term* t, Term* v, long second)
{
  std::vector<Arg> a = classify_all(store, coder, t);
  require_all_free(a);
  uint64_t w = width_of(tm, t);
  c.set_value(a[0].current, tm->make_bv_number(number_of(tm, v), w));
  c.set_value(a[1].current, tm->make_bv_number(Number(second), w));
}

}  // namespace

void BVAndAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t w = width_of(term_manager, t);
  set_value(a[0].current, term_manager->make_bv_number(number_of(term_manager, v), w));
  set_value(a[1].current, term_manager->make_bv_number(number_of(term_manager, v), w));
}

void BVOrAdHocCalculator::compute(Term* t, Term* v)
{
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  require_all_free(a);
  uint64_t w = width_of(term_manager, t);
  set_value(a[0].current, term_manager->make_bv_number(number_of(term_manager, v), w));
  set_value(a[1].current, term_manager->make_bv_number(number_of(term_manager, v), w));
}

void BVUdivAdHocCalculator::compute(Term* t, Term* v)
{
  target_and_constant(*this, term_manager, model_store, free_coder, t, v, 1);
}
void BVSdivAdHocCalculator::compute(Term* t, Term* v)
{
  target_and_constant(*this, term_manager, model_store, free_coder, t, v, 1);
}
void BVLslAdHocCalculator::compute(Term* t, Term* v)
{
  target_and_constant(*this, term_manager, model_store, free_coder, t, v, 0);
}
void BVLsrAdHocCalculator::compute(Term* t, Term* v)
{
  target_and_constant(*this, term_manager, model_store, free_coder, t, v, 0);
}
void BVAsrAdHocCalculator::compute(Term* t, Term* v)
{
  target_and_constant(*this, term_manager, model_store, free_coder, t, v, 0);
}

// ---- bit-vectors: at least one operand free

void BVXorAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, t);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(number_of(tm, v), w));
    set_value(a[1].current, tm->make_bv_number(Number(0), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  const Arg& mine = a[0].free ? a[0] : a[1];
  const Arg& other = a[0].free ? a[1] : a[0];
  set_value(mine.current, fold<termsimpl::BVXorSimpl>(tm, tm->get_bv_xor_symbol(w), {v, other.current}));
}

void BVAddAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, t);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(number_of(tm, v), w));
    set_value(a[1].current, tm->make_bv_number(Number(0), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error("term was not free..\n");
  const Arg& mine = a[0].free ? a[0] : a[1];
  const Arg& other = a[0].free ? a[1] : a[0];
  set_value(mine.current, fold<termsimpl::BVSubSimpl>(tm, tm->get_bv_sub_symbol(w), {v, other.current}));
}

void BVSubAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, t);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(number_of(tm, v), w));
    set_value(a[1].current, tm->make_bv_number(Number(0), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  if (a[0].free) {
    // x - c = v: x = c + v
    set_value(a[0].current, fold<termsimpl::BVAddSimpl>(tm, tm->get_bv_add_symbol(w), {a[1].current, v}));
  } else {
    // c - y = v: y = c - v
    set_value(a[1].current, fold<termsimpl::BVSubSimpl>(tm, tm->get_bv_sub_symbol(w), {a[0].current, v}));
  }
}

void BVCompAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, t->arg(0));
  bool equal = number_of(tm, v) == Number(1);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(Number(equal ? 0 : 1), w));
    set_value(a[1].current, tm->make_bv_number(Number(0), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  const Arg& mine = a[0].free ? a[0] : a[1];
  const Arg& other = a[0].free ? a[1] : a[0];
  set_value(mine.current,
            equal ? other.current
                  : fold<termsimpl::BVAddSimpl>(tm, tm->get_bv_add_symbol(w),
                                                {other.current, tm->make_bv_number(Number(1), w)}));
}

void BVMulAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, t);
  Number target = number_of(tm, v);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(target, w));
    set_value(a[1].current, tm->make_bv_number(Number(1), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  const Arg& mine = a[0].free ? a[0] : a[1];
  const Arg& other = a[0].free ? a[1] : a[0];
  Number n = number_of(tm, other.current);
  Number q, r;
  n.divmod(Number(2), q, r);
  if (r == Number(0)) throw error(kNoValue);
  Number modulus = Number::pow2((unsigned long)w);
  Number x = modulus, y = n;
  Number s0(0), s1(1), t0(1), t1(0);
  while (!(y == Number(0))) {
    x.divmod(y, q, r);
    Number s2 = s0 - q * s1;
    s0 = s1;
    s1 = s2;
    Number t2 = t0 - q * t1;
    t0 = t1;
    t1 = t2;
    x = y;
    y = r;
  }
  if (s0 < Number(0)) s0 += modulus;
  (s0 * target).divmod(modulus, q, r);
  set_value(mine.current, tm->make_bv_number(r, w));
}

void BVUltAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  uint64_t w = 0;
  tm->is_bv_ult(t->symbol, &w);
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  bool target = is_true(tm, v);
  if (a[0].free && a[1].free) {
    set_value(a[0].current, tm->make_bv_number(Number(0), w));
    set_value(a[1].current, tm->make_bv_number(Number(target ? 1 : 0), w));
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  if (a[0].free) {
    Number n = number_of(tm, a[1].current);
    if (!target) {
      set_value(a[0].current, tm->make_bv_number(n, w));
    } else {
      if (n == Number(0)) throw error(kNoValue);
      set_value(a[0].current, tm->make_bv_number(n - Number(1), w));
    }
  } else {
    Number n = number_of(tm, a[0].current);
    if (!target) {
      set_value(a[1].current, tm->make_bv_number(n, w));
    } else {
      if (n == Number::pow2((unsigned long)w) - Number(1)) throw error(kNoValue);
      set_value(a[1].current, tm->make_bv_number(n + Number(1), w));
    }
  }
}

void BVSltAdHocCalculator::compute(Term* t, Term* v)
{
  TermManager* tm = term_manager;
  std::vector<Arg> a = classify_all(model_store, free_coder, t);
  uint64_t w = width_of(tm, a[0].current);
  bool target = is_true(tm, v);
  if (a[0].free && a[1].free) {
    if (w == 1) {
      set_value(a[0].current, tm->make_bv_number(Number(target ? 1 : 0), 1));
      set_value(a[1].current, tm->make_bv_number(Number(0), 1));
    } else {
      set_value(a[0].current, tm->make_bv_number(Number(0), w));
      set_value(a[1].current, tm->make_bv_number(Number(target ? 1 : 0), w));
    }
    return;
  }
  if (!a[0].free && !a[1].free) throw error(kNotFree);
  Number half = Number::pow2((unsigned long)(w - 1));
  if (a[0].free) {
    Number n = number_of(tm, a[1].current);
    if (!target) {
      set_value(a[0].current, tm->make_bv_number(n, w));
    } else {
      if (n == half) throw error(kNoValue);
      set_value(a[0].current, tm->make_bv_number(to_unsigned(n - Number(1), w), w));
    }
  } else {
    Number n = number_of(tm, a[0].current);
    if (!target) {
      set_value(a[1].current, tm->make_bv_number(n, w));
    } else {
      if (n == half - Number(1)) throw error(kNoValue);
      set_value(a[1].current, tm->make_bv_number(to_unsigned(n + Number(1), w), w));
    }
  }
}

namespace {

/* x <= y as not (y < x), through the strict calculator. */
template <class Strict>
void non_strict(TermManager* tm, ModelStore* store, ModelStore::FreeTerms* coder, Term* t, Term* v,
                Symbol* strict_symbol)
{
  std::vector<Arg> a = classify_all(store, coder, t);
  if (!a[0].free && !a[1].free) throw AdHocCalculator::error(kNotFree);
  TermList args{a[1].current, a[0].current};
  Term* swapped = tm->make_term(strict_symbol, args);
  Strict delegate(tm, store, coder);
  delegate.compute(swapped, v->symbol == tm->true_symbol ? tm->false_term : tm->true_term);
}

}  // namespace

void BVUleAdHocCalculator::compute(Term* t, Term* v)
{
  uint64_t w = 0;
  term_manager->is_bv_ule(t->symbol, &w);
  non_strict<BVUltAdHocCalculator>(term_manager, model_store, free_coder, t, v,
                                   term_manager->get_bv_ult_symbol(w));
}

void BVSleAdHocCalculator::compute(Term* t, Term* v)
{
  uint64_t w = 0;
  term_manager->is_bv_sle(t->symbol, &w);
  non_strict<BVSltAdHocCalculator>(term_manager, model_store, free_coder, t, v,
                                   term_manager->get_bv_slt_symbol(w));
}

// ---- never handed over: the free coder does not replace these

void BVUremAdHocCalculator::compute(Term*, Term*) { throw error("Should not be called is never free!"); }
void BVSremAdHocCalculator::compute(Term*, Term*) { throw error("Should not be called is never free!"); }
void BVZextAdHocCalculator::compute(Term*, Term*) { throw error("Should not be called is never free!"); }
void BVSextAdHocCalculator::compute(Term*, Term*) { throw error("Should not be called is never free!"); }

void register_all(ModelStore& store, TermManager* tm, ModelStore::FreeTerms* coder)
{
#define TESK_REGISTER(TAG, CLASS) store.register_calculator(SymbolTag::TAG, new CLASS(tm, &store, coder))
  TESK_REGISTER(AND, AndAdHocCalculator);
  TESK_REGISTER(OR, OrAdHocCalculator);
  TESK_REGISTER(NOT, NotAdHocCalculator);
  TESK_REGISTER(IFF, IffAdHocCalculator);
  TESK_REGISTER(ITE, IteAdHocCalculator);
  TESK_REGISTER(EQ, EqAdHocCalculator);
  TESK_REGISTER(BV_CONCAT, BVConcatAdHocCalculator);
  TESK_REGISTER(BV_EXTRACT, BVSelectAdHocCalculator);
  TESK_REGISTER(BV_NOT, BVNotAdHocCalculator);
  TESK_REGISTER(BV_AND, BVAndAdHocCalculator);
  TESK_REGISTER(BV_OR, BVOrAdHocCalculator);
  TESK_REGISTER(BV_XOR, BVXorAdHocCalculator);
  TESK_REGISTER(BV_ULT, BVUltAdHocCalculator);
  TESK_REGISTER(BV_SLT, BVSltAdHocCalculator);
  TESK_REGISTER(BV_ULE, BVUleAdHocCalculator);
  TESK_REGISTER(BV_SLE, BVSleAdHocCalculator);
  TESK_REGISTER(BV_COMP, BVCompAdHocCalculator);
  TESK_REGISTER(BV_NEG, BVNegAdHocCalculator);
  TESK_REGISTER(BV_ADD, BVAddAdHocCalculator);
  TESK_REGISTER(BV_SUB, BVSubAdHocCalculator);
  TESK_REGISTER(BV_MUL, BVMulAdHocCalculator);
  TESK_REGISTER(BV_UDIV, BVUdivAdHocCalculator);
  TESK_REGISTER(BV_SDIV, BVSdivAdHocCalculator);
  TESK_REGISTER(BV_UREM, BVUremAdHocCalculator);
  TESK_REGISTER(BV_SREM, BVSremAdHocCalculator);
  TESK_REGISTER(BV_LSHL, BVLslAdHocCalculator);
  TESK_REGISTER(BV_LSHR, BVLsrAdHocCalculator);
  TESK_REGISTER(BV_ASHR, BVAsrAdHocCalculator);
  TESK_REGISTER(BV_ROL, BVRolAdHocCalculator);
  TESK_REGISTER(BV_ROR, BVRorAdHocCalculator);
  TESK_REGISTER(BV_ZEXT, BVZextAdHocCalculator);
  TESK_REGISTER(BV_SEXT, BVSextAdHocCalculator);
#undef TESK_REGISTER
}

}  // namespace adhoccalculator
}  // namespace tblt
