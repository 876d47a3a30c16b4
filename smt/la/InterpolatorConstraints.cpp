/* The arithmetic on linear constraints shared by the LA interpolation
   rules, the proof splitting and the summary merging, and the small
   lookups of the interpolator. */
#include <algorithm>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/la/NumberUtil.h"

namespace tblt {
namespace la {

namespace {

/* Drops the constant of c. */
void clear_constant(LinearConstraint& c)
{
  if (!c.has_constant()) return;
  LinearConstraint plain;
  plain.entries = std::move(c.entries);
  c = std::move(plain);
}

}  // namespace

void Interpolator::add_term(LinearConstraint& c, const Number& k, int32_t v) { c.add_to(v, k); }

void Interpolator::add_constant(LinearConstraint& c, const Number& n)
{
  if (is_zero(n)) return;
  Number sum = c.constant();
  sum += n;
  if (is_zero(sum))
    clear_constant(c);
  else
    c.set_constant(sum);
}

void Interpolator::subtract(LinearConstraint& dst, const LinearConstraint& src)
{
  for (const LinearConstraint::Entry& e : src.entries) dst.add_to(e.var, -e.coef);
  if (src.has_constant()) add_constant(dst, -src.constant());
}

void Interpolator::add_scaled(LinearConstraint& dst, const Number& k, const LinearConstraint& src)
{
  for (const LinearConstraint::Entry& e : src.entries) dst.add_to(e.var, e.coef * k);
  if (src.has_constant()) add_constant(dst, src.constant() * k);
}

LinearConstraint* Interpolator::new_scratch(const LinearConstraint* copy_of)
{
  scratch_constraints.emplace_back(copy_of ? new LinearConstraint(*copy_of) : new LinearConstraint());
  return scratch_constraints.back().get();
}

Number* Interpolator::new_number(const Number& n)
{
  scratch_numbers.emplace_back(new Number(n));
  return scratch_numbers.back().get();
}

LinearConstraint* Interpolator::combine(const Number* k1, const LinearConstraint* c1, const Number* k2,
                                        const LinearConstraint* c2)
{
  if (c1 == &zero_constraint) {
    std::swap(k1, k2);
    c1 = c2;
    c2 = &zero_constraint;
  }
  LinearConstraint* r = new_scratch(c1);
  if (k1) r->multiply(*k1);
  if (c2 != &zero_constraint) add_scaled(*r, k2 ? *k2 : Number(1), *c2);
  return r;
}

LinearConstraint* Interpolator::hyp_constraint(int32_t id, int32_t sign)
{
  if (is_true_constraint(id)) return &zero_constraint;
  const LinearRelation rel = get_relation(id);
  const int t = rel.kind;
  const bool negate_left = t == LinearRelation::LT || t == LinearRelation::LE ||
                           ((t == LinearRelation::EQ || t == LinearRelation::NE) && sign == -1);
  LinearConstraint* c = new_scratch();
  if (negate_left) {
    if (!is_zero(rel.rhs)) c->set_constant(rel.rhs);
  } else {
    if (!is_zero(rel.rhs)) c->set_constant(-rel.rhs);
  }
  for (const LinearConstraint::Entry& e : rel.lhs.entries) {
    if (!is_zero(e.coef)) c->add_to(e.var, negate_left ? -e.coef : e.coef);
  }
  if (t == LinearRelation::LT || t == LinearRelation::NE || t == LinearRelation::GT) c->add_to(delta_var, Number(-1));
  return c;
}

Term* Interpolator::constraint_to_term(const LinearConstraint& c, bool as_atom)
{
  TermManager* tm = term_manager;
  Term* t = nullptr;
  int strict = 0;
  {
    NoSimplification plain(tm);
    for (const LinearConstraint::Entry& e : c.entries) {
      if (e.var == delta_var) {
        strict = sign_of(e.coef);
        continue;
      }
      Term* v = mapper->get_term(e.var);
      if (v == nullptr) {
        error err("LA variable without a term: ");
        err << e.var;
        throw err;
      }
      Term* p = tm->make_times(tm->make_number(e.coef), v);
      t = t ? tm->make_plus(t, p) : p;
    }
    if (c.has_constant()) {
      Term* k = tm->make_number(c.constant());
      t = t ? tm->make_plus(t, k) : k;
    }
  }
  const bool only_constant = t != nullptr && c.entries.size() == (strict != 0 ? 1u : 0u);
  if (t == nullptr && strict == 0) return as_atom ? tm->true_term : tm->make_number_from_int(0);
  if (t == nullptr) return strict < 0 ? tm->false_term : tm->true_term;
  if (only_constant && strict == 0 && as_atom) return sign_of(c.constant()) >= 0 ? tm->true_term : tm->false_term;
  if (only_constant && strict != 0) {
    const int k = sign_of(c.constant());
    if (k > 0 && strict > 0) return tm->true_term;
    if (k < 0 && strict < 0) return tm->false_term;
  }
  Term* zero = tm->make_number(Number(0));
  if (strict < 0) return tm->make_not(tm->make_leq(t, zero));
  return as_atom ? tm->make_leq(zero, t) : t;
}

void Interpolator::add_linear_form(Term* term, LinearConstraint& c)
{
  TermManager* tm = term_manager;
  std::vector<Number> coefs;
  term_stack.clear();
  term_stack.push_back(term);
  coefs.push_back(Number(1));
  Number constant;
  Number n;
  while (!term_stack.empty()) {
    Term* t = term_stack.back();
    term_stack.pop_back();
    const Number k = coefs.back();
    coefs.pop_back();
    if (int32_t v = mapper->get_var(t, false)) {
      c.add_to(v, k);
      continue;
    }
    const SymbolTag tag = tm->get_decl_tag(t->symbol);
    if (tag == SymbolTag::PLUS) {
      term_stack.push_back(t->arg(0));
      coefs.push_back(k);
      term_stack.push_back(t->arg(1));
      coefs.push_back(k);
    } else if (tag == SymbolTag::TIMES) {
      if (tm->is_number(t->arg(0)->symbol, &n)) {
        term_stack.push_back(t->arg(1));
        coefs.push_back(k * n);
      } else if (tm->is_number(t->arg(1)->symbol, &n)) {
        term_stack.push_back(t->arg(0));
        coefs.push_back(k * n);
      }
    } else if (tm->is_number(t->symbol, &n)) {
      constant += k * n;
    } else {
      c.add_to(mapper->get_var(t, true), k);
    }
  }
  add_constant(c, constant);
}

void Interpolator::add_to_relation(LinearRelation& rel, const LinearConstraint& c, bool negate)
{
  for (const LinearConstraint::Entry& e : c.entries) rel.lhs.add_to(e.var, negate ? -e.coef : e.coef);
  if (c.has_constant()) {
    if (negate)
      rel.rhs += c.constant();
    else
      rel.rhs -= c.constant();
  }
}

bool Interpolator::relation_equals(const LinearRelation& r1, const LinearRelation& r2)
{
  if (r1.lhs.entries.size() != r2.lhs.entries.size() || r1.kind != r2.kind) return false;
  if (!(r1.rhs == r2.rhs)) return false;
  for (const LinearConstraint::Entry& e : r1.lhs.entries) {
    const long i = r2.lhs.find(e.var);
    if (i < 0 || !(r2.lhs.entries[i].coef == e.coef)) return false;
  }
  return true;
}

uintptr_t Interpolator::get_atom(int32_t id)
{
  if (in_bb_proof) {
    if (auto* e = bb_atoms.find(id)) return reinterpret_cast<uintptr_t>(e->value);
  }
  return mapper->get_atom(id);
}

LinearRelation Interpolator::get_relation(int32_t id)
{
  if (in_bb_proof) {
    if (auto* e = bb_atoms.find(id)) return mapper->get_literal_relation(reinterpret_cast<uintptr_t>(e->value));
  }
  return mapper->get_relation(id);
}

int32_t Interpolator::get_color(Term* t)
{
  const int32_t c = classifier->get_color(t);
  if (c != itp::TermClassifier::UNKNOWN) return c;
  return classifier->compute_color(t, false);
}

Interpolator::Summary* Interpolator::find_summary(proof::Proof* node)
{
  auto* e = summaries.find(node);
  return e ? e->value : nullptr;
}

Interpolator::Summary& Interpolator::new_summary(proof::Proof* node)
{
  auto r = summaries.find_or_insert(node);
  if (!r.second) delete r.first->value;
  r.first->value = new Summary();
  return *r.first->value;
}

void Interpolator::reset()
{
  for (auto& e : summaries) delete e.value;
  summaries = HashTable<proof::Proof*, Summary*>();
  side_conditions.clear();
  floor_map = HashTable<int32_t, FloorRecord>();
  while (!scratch_constraints.empty()) scratch_constraints.pop_back();
  scratch_numbers.clear();
}

}  // namespace la
}  // namespace tblt
