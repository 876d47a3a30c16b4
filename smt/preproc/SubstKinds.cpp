/* The substitution kinds of the top-level propagator. */
#include <sstream>

#include "smt/preproc/ToplevelPropagator.h"

namespace tblt {
namespace tpsubst {

namespace {

bool is_free_constant(TermManager* tm, Term* t) { return tm->is_variable(t->symbol); }

/* A free constant that is not protected and does not occur in value. */
bool acceptable(ToplevelPropagator* p, TermManager* tm, Term* v, Term* value)
{
  return is_free_constant(tm, v) && !p->is_protected(v) && !p->occurs(v, value);
}

/* The two-sided choice: a first when it is a free constant, then b; the
   value is the other side under the substitutions of the iteration. */
bool two_sided(ToplevelPropagator* p, TermManager* tm, Term* a, Term* b, bool try_b, Term*& var,
               Term*& value)
{
  if (is_free_constant(tm, a) && acceptable(p, tm, a, b)) {
    var = a;
    value = p->apply_substitution(b, p->iter_subst());
    return true;
  }
  if (try_b && acceptable(p, tm, b, a)) {
    var = b;
    value = p->apply_substitution(a, p->iter_subst());
    return true;
  }
  return false;
}

bool is_bv(TermManager* tm, Term* t, uint64_t* w = nullptr)
{
  return tm->is_bv_type(t->get_type(), w);
}

/* A fresh bit-vector constant of the extraction constants, taken from the
   signature when it is declared already. */
Term* extraction_constant(ToplevelPropagator* p, TermManager* tm, Term* e, uint64_t hi,
                          uint64_t lo)
{
  std::ostringstream name;
  name << ".ruw" << e->id << "_" << hi << "_" << lo;
  Symbol* s = tm->signature->lookup(name.str());
  if (s == nullptr) s = tm->declare_symbol(name.str(), tm->get_bv_type(hi - lo + 1));
  Term* c = tm->make_constant(s);
  p->add_seen_variable(c);
  return c;
}

}  // namespace

bool EqSubst::check_keep(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                         Term*& value, bool& keep)
{
  keep = false;
  Term* a = conjunct->arg(0);
  Term* b = conjunct->arg(1);
  Type* ta = a->get_type();
  Type* tb = b->get_type();
  const bool a_free = is_free_constant(tm, a);
  if (a_free && ta == tm->int_type && tb == tm->real_type) {
    if (!is_free_constant(tm, b) || !acceptable(p, tm, b, a)) return false;
    var = b;
    value = p->apply_substitution(a, p->iter_subst());
    return true;
  }
  if (!a_free && tb == tm->int_type && ta == tm->real_type) return false;
  const bool try_b = !(tb == tm->int_type && ta == tm->real_type);
  return two_sided(p, tm, a, b, try_b, var, value);
}

bool IffSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                     Term*& value)
{
  return two_sided(p, tm, conjunct->arg(0), conjunct->arg(1), true, var, value);
}

bool NotIffSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                        Term*& value)
{
  Term* e = conjunct->arg(0);
  if (e->symbol != tm->iff_symbol) return false;
  if (!two_sided(p, tm, e->arg(0), e->arg(1), true, var, value)) return false;
  value = tm->make_not(value);
  return true;
}

bool BoolConstSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                           Term*& value)
{
  if (!is_free_constant(tm, conjunct) || p->is_protected(conjunct)) return false;
  var = conjunct;
  value = tm->true_term;
  return true;
}

bool NegBoolConstSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                              Term*& value)
{
  Term* x = conjunct->arg(0);
  if (!is_free_constant(tm, x) || p->is_protected(x)) return false;
  var = x;
  value = tm->false_term;
  return true;
}

namespace {

bool extension_eq(ToplevelPropagator* p, TermManager* tm, Term* conjunct, bool sign, Term*& var,
                  Term*& value)
{
  Term* a = conjunct->arg(0);
  Term* b = conjunct->arg(1);
  if (!is_bv(tm, a) || !is_bv(tm, b)) return false;
  auto is_ext = [tm, sign](Term* t) {
    return sign ? tm->is_bv_sext(t->symbol) : tm->is_bv_zext(t->symbol);
  };
  Term *ext, *other;
  if (is_ext(b)) {
    ext = b;
    other = a;
  } else if (is_ext(a)) {
    ext = a;
    other = b;
  } else {
    return false;
  }
  Term* x = ext->arg(0);
  if (!is_free_constant(tm, x) || p->is_protected(x)) return false;
  if (!tm->is_number(other->symbol)) return false;
  uint64_t w = 0;
  is_bv(tm, x, &w);
  var = x;
  value = tm->make_bv_extract(w - 1, 0, other);
  return true;
}

}  // namespace

bool BVZextEqSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                          Term*& value)
{
  return extension_eq(p, tm, conjunct, false, var, value);
}

bool BVSextEqSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                          Term*& value)
{
  return extension_eq(p, tm, conjunct, true, var, value);
}

bool BVSelectEqSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                            Term*& value)
{
  Term* a = conjunct->arg(0);
  Term* b = conjunct->arg(1);
  if (!is_bv(tm, a) || !is_bv(tm, b)) return false;
  Term* e = a;
  Term* k = b;
  if (tm->is_bv_extract(b->symbol)) {
    e = b;
    k = a;
  }
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(e->symbol, &m, &l, &w)) return false;
  Term* x = e->arg(0);
  if (!is_free_constant(tm, x) || !tm->is_number(k->symbol) || p->is_protected(x)) return false;
  value = k;
  if (m + 1 < w) value = tm->make_bv_concat(extraction_constant(p, tm, e, w - 1, m + 1), value);
  if (l > 0) value = tm->make_bv_concat(value, extraction_constant(p, tm, e, l - 1, 0));
  var = x;
  return true;
}

bool BVDiseqOneSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                            Term*& value)
{
  Term* e = conjunct->arg(0);
  if (tm->get_decl_tag(e->symbol) != SymbolTag::EQ) return false;
  uint64_t w = 0;
  if (!is_bv(tm, e->arg(0), &w) || w != 1) return false;
  Number k;
  Term* candidate;
  if (tm->is_number(e->arg(0)->symbol, &k)) {
    candidate = e->arg(1);
  } else if (tm->is_number(e->arg(1)->symbol, &k)) {
    candidate = e->arg(0);
  } else {
    return false;
  }
  if (!is_free_constant(tm, candidate) || p->is_protected(candidate)) return false;
  var = candidate;
  value = tm->make_bv_number(Number(k == Number(0) ? 1L : 0L), 1);
  return true;
}

bool RatPolyEqSubst::check(ToplevelPropagator* p, TermManager* tm, Term* conjunct, Term*& var,
                           Term*& value)
{
  Term* poly = conjunct->arg(0);
  Term* r = conjunct->arg(1);
  Type* type = poly->get_type();
  if (type != tm->int_type && type != tm->real_type) return false;
  struct SimplificationOff {
    explicit SimplificationOff(bool& f) : flag(f), saved(f) { flag = false; }
    ~SimplificationOff() { flag = saved; }
    bool& flag;
    bool saved;
  } off(tm->simplification);
  auto is_sum = [tm](Term* t) {
    return t->symbol == tm->real_plus_symbol || t->symbol == tm->int_plus_symbol;
  };
  auto is_product = [tm](Term* t) {
    return t->symbol == tm->real_times_symbol || t->symbol == tm->int_times_symbol;
  };
  Term* x = nullptr;
  Term* monomial = nullptr;
  bool negative = false;
  stack_.clear();
  stack_.push_back(poly);
  while (!stack_.empty() && x == nullptr) {
    Term* t = stack_.back();
    stack_.pop_back();
    Number c;
    if (is_product(t) && tm->is_number(t->arg(0)->symbol, &c) && c == Number(-1) &&
        is_free_constant(tm, t->arg(1)) && !p->is_protected(t->arg(1))) {
      x = t->arg(1);
      monomial = t;
      negative = true;
    } else if (is_free_constant(tm, t) && !p->is_protected(t)) {
      x = t;
      monomial = t;
    } else if (is_sum(t)) {
      for (size_t i = 0; i < t->arity(); ++i) stack_.push_back(t->arg(i));
    }
  }
  if (x == nullptr) return false;
  Term* minus_one = tm->make_number(Number(-1));
  Term* sum = nullptr;
  /* Only one occurrence of the monomial is solved for: in x + x = r the
     other x stays a summand, and the candidate that mentions its own
     variable is dropped by the cycle search. */
  bool skipped = false;
  stack_.clear();
  stack_.push_back(poly);
  while (!stack_.empty()) {
    Term* t = stack_.back();
    stack_.pop_back();
    if (is_sum(t)) {
      for (size_t i = 0; i < t->arity(); ++i) stack_.push_back(t->arg(i));
      continue;
    }
    if (t == monomial && !skipped) {
      skipped = true;
      continue;
    }
    Term* s = negative ? t : tm->make_times(minus_one, t);
    sum = sum == nullptr ? s : tm->make_plus(s, sum);
  }
  Term* start = negative ? tm->make_times(minus_one, r) : r;
  Term* v = sum == nullptr ? start : tm->make_plus(sum, start);
  if (p->occurs(x, v)) return false;
  if (x->get_type() == tm->int_type && v->get_type() == tm->real_type) return false;
  var = x;
  value = v;
  return true;
}

}  // namespace tpsubst
}  // namespace tblt
