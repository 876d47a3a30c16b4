/* Interpolation of the integer solver's proofs: internal branch-and-bound
   trees, tightening with and without floor terms, the residue expansion of
   the fresh variables that tightening without floors leaves behind, and
   the Diophantine (equation-substitution) conflicts. */
#include <gmp.h>

#include <functional>
#include <vector>

#include "smt/TermManager.h"
#include "smt/existelim/NumberOps.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/la/NumberUtil.h"
#include "smt/laz/LaZProof.h"

namespace tblt {
namespace la {

Number gcd(const Number& a, const Number& b)
{
  // rationals are allowed: gcd(p/q, r/s) = gcd(p s, r q) / (q s), the
  // integer gcd when both are integers
  mpz_t p, q, r, s, x, y;
  mpz_inits(p, q, r, s, x, y, nullptr);
  a.numerator().get_mpz(p);
  a.denominator().get_mpz(q);
  b.numerator().get_mpz(r);
  b.denominator().get_mpz(s);
  mpz_mul(x, p, s);
  mpz_mul(y, r, q);
  mpz_gcd(x, x, y);
  mpz_mul(y, q, s);
  Number g, d;
  g.assign_mpz_integer(x);
  d.assign_mpz_integer(y);
  mpz_clears(p, q, r, s, x, y, nullptr);
  if (d == Number(1)) return g;
  return g / d;
}

namespace {

typedef itp::TermClassifier TC;

bool has_strictness(const LinearConstraint& c, int32_t delta_var) { return c.find(delta_var) >= 0; }

/* c without its constant k, divided by d, plus floor(k / d). */
void tighten(LinearConstraint& c, const Number& d)
{
  const Number k = c.constant();
  Interpolator::add_constant(c, -k);
  c.multiply(reciprocal(d));
  Number q = k;
  divide_by(q, d);
  Interpolator::add_constant(c, q.floor());
}

Number lcm_of_denominators(const LinearConstraint& c)
{
  Number l(1);
  for (const LinearConstraint::Entry& e : c.entries) l = lcm(l, e.coef.denominator());
  return l;
}

}  // namespace

/* ---------------------------------------------------------------- branch and bound */

Term* Interpolator::interpolate_bb_proof(proof::Proof* root)
{
  HashTable<proof::Proof*, Term*> memo;
  std::vector<proof::Proof*> stack{root};
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    if (memo.find(n) != nullptr) {
      stack.pop_back();
      continue;
    }
    auto* bb = dynamic_cast<laz::LaZInternalBBProof*>(n);
    if (bb == nullptr) {
      Term* t = interpolate_la_proof(n);
      memo.find_or_insert(n).first->value = t;
      stack.pop_back();
      continue;
    }
    const bool have1 = memo.find(bb->left_proof) != nullptr;
    const bool have2 = memo.find(bb->right_proof) != nullptr;
    if (!have1 || !have2) {
      if (!have2) stack.push_back(bb->right_proof);
      if (!have1) stack.push_back(bb->left_proof);
      // a branch of a type other than at most / at least has no atom: its
      // side could not be told
      if (add_bb_atom(bb->left_branch, bb->left_relation) == nullptr ||
          add_bb_atom(bb->right_branch, bb->right_relation) == nullptr)
        throw error("unsupported branch bound in LaZInternalBBProof");
      continue;
    }
    Term* i1 = memo.find(bb->left_proof)->value;
    Term* i2 = memo.find(bb->right_proof)->value;
    const uintptr_t l1 = get_atom(bb->left_branch);
    const uintptr_t l2 = get_atom(bb->right_branch);
    if (l1 == 0 || l2 == 0) throw error("unsupported branch bound in LaZInternalBBProof");
    Term* a1 = LinearTermMapper::literal_atom(l1);
    Term* a2 = LinearTermMapper::literal_atom(l2);
    int32_t t1 = classifier->get_color(a1);
    int32_t t2 = classifier->get_color(a2);
    Term* t = nullptr;
    if ((t1 == TC::UNKNOWN) != (t2 == TC::UNKNOWN)) {
      const int32_t c = t1 == TC::UNKNOWN ? t2 : t1;
      t = TC::occurs_in_b(c) ? term_manager->make_and(i1, i2) : term_manager->make_or(i1, i2);
    } else {
      if (t1 == TC::UNKNOWN) {
        t1 = classifier->compute_color(a1, false);
        t2 = classifier->compute_color(a2, false);
        if (t1 == TC::UNKNOWN || t2 == TC::UNKNOWN)
          throw error("impossible to classify BB constraint in LaZInternalBBProof");
      }
      if (TC::occurs_in_b(t1) && TC::occurs_in_b(t2))
        t = term_manager->make_and(i1, i2);
      else if (TC::occurs_in_a(t1) && TC::occurs_in_a(t2))
        t = term_manager->make_or(i1, i2);
      else
        throw error("incompatible BB constraints in LaZInternalBBProof");
    }
    memo.find_or_insert(n).first->value = t;
    stack.pop_back();
  }
  Term* result = memo.find(root)->value;
  in_bb_proof = false;
  bb_atoms = HashTable<int32_t, Term*>();
  return result;
}

/* ---------------------------------------------------------------- tightening */

Interpolator::FloorRecord& Interpolator::floor_record(int32_t var)
{
  auto r = floor_map.find_or_insert(var);
  if (r.second) r.first->value = FloorRecord{Number(), nullptr};
  return r.first->value;
}

/* Adds the premises of a tightening, each with the absolute value of its
   coefficient and the direction its sign and the conclusion's relation
   give, to s; take(c, a, l) sees each premise c, its weight a and its
   literal l. */
void Interpolator::sum_tightening_premises(laz::LaZTighteningProof* node, LinearConstraint*& s, const char* unknown,
                                           const std::function<void(LinearConstraint*, const Number&, uintptr_t)>& take)
{
  const int kind = get_relation(node->ids.back()).kind;
  const int h_neg = kind == LinearRelation::LE ? 1 : (kind == LinearRelation::GE ? -1 : 0);
  const int h_pos = -h_neg;
  for (size_t i = 0; i + 1 < node->ids.size(); ++i) {
    const int32_t q = node->ids[i];
    const Number& k = i < node->coefficients.size() ? node->coefficients[i] : Number();
    const int sg = sign_of(k);
    LinearConstraint* c = hyp_constraint(q, sg < 0 ? h_neg : (sg > 0 ? h_pos : 0));
    if (has_strictness(*c, delta_var)) throw error("strict premise in LaZTighteningProof");
    const Number a = abs_of(k);
    s = combine(nullptr, s, &a, c);
    const uintptr_t l = get_atom(q);
    if (l == 0) throw error(unknown);
    take(c, a, l);
  }
}

void Interpolator::visit_tightening(laz::LaZTighteningProof* node, TermSet& kept)
{
  proof_stack.pop_back();
  if (node->ids.empty()) throw error("unknown constraint in LaHyp");
  const int32_t p = node->ids.back();
  const uintptr_t atom = get_atom(p);
  if (atom == 0) throw error("unknown constraint in LaHyp");
  LinearConstraint* s = new_scratch(hyp_constraint(p, 0));
  if (has_strictness(*s, delta_var)) throw error("strict premise in LaZTighteningProof");
  LinearConstraint* sa;
  LinearConstraint* sb;
  bool all_a, all_b;
  const int side = b_first_side(atom);
  if (side == 1) {
    sa = &zero_constraint;
    sb = new_scratch(s);
    collect_kept_terms(LinearTermMapper::literal_atom(atom), kept);
    all_b = true;
    all_a = false;
  } else if (side == 0) {
    sa = new_scratch(s);
    sb = &zero_constraint;
    all_a = true;
    all_b = false;
  } else {
    throw error("AB-mixed term in LaHyp");
  }
  sum_tightening_premises(node, s, "unknown constraint in LaHyp",
                          [&](LinearConstraint* c, const Number& a, uintptr_t l) {
                            const int qs = b_first_side(l);
                            if (qs == 1) {
                              sb = combine(nullptr, sb, &a, c);
                              collect_kept_terms(LinearTermMapper::literal_atom(l), kept);
                              all_a = false;
                            } else if (qs == 0) {
                              sa = combine(nullptr, sa, &a, c);
                              all_b = false;
                            } else {
                              throw error("AB-mixed term in LaHyp");
                            }
                          });
  const Number& d = node->factor;
  LinearConstraint* r;
  auto tightened = [&](LinearConstraint* x) {
    if (x == &zero_constraint) x = new_scratch();
    if (!is_zero(d)) tighten(*x, d);
    return x;
  };
  auto shared = [&](const LinearConstraint& c) {
    for (const LinearConstraint::Entry& e : c.entries) {
      Term* t = mapper->get_term(e.var);
      if (t == nullptr || classifier->compute_color(t, false) != TC::AB_COMMON) return false;
    }
    return true;
  };
  if (all_b) {
    r = &zero_constraint;
  } else if (all_a) {
    r = tightened(s);
  } else if (shared(*s) && shared(*sb)) {
    r = tightened(s);
    side_conditions.push_back(sb);
  } else if (!is_zero(d)) {
    const Number k = s->constant();
    Number q = k;
    divide_by(q, d);
    const Number bound = abs_of(d * q.floor() - k);
    FloorRecord& rec = floor_record(node->id);
    rec.bound = bound;
    rec.definition = new_scratch(sa);
    sa = new_scratch(sa);
    sa->add_to(node->id, Number(-1));
    sa->multiply(reciprocal(d));
    r = sa;
  } else {
    r = sa;
  }
  new_summary(node).push_back(SummaryPair{nullptr, r});
}

void Interpolator::visit_tightening_floor(laz::LaZTighteningProof* node)
{
  proof_stack.pop_back();
  if (node->ids.empty()) throw error("unknown constraint in LaZTighteningProof");
  const int32_t p = node->ids.back();
  const uintptr_t atom = get_atom(p);
  if (atom == 0) throw error("unknown constraint in LaZTighteningProof");
  /* the A test first: a shared premise counts as A here */
  auto side_of = [this](uintptr_t l) {
    const int32_t c = get_color(LinearTermMapper::literal_atom(l));
    if (TC::occurs_in_a(c)) return 0;
    if (c == TC::B_LOCAL) return 1;
    throw error("AB-mixed term in LaHyp");
  };
  LinearConstraint* s = new_scratch(hyp_constraint(p, 0));
  if (has_strictness(*s, delta_var)) throw error("strict premise in LaZTighteningProof");
  LinearConstraint* sa = side_of(atom) == 0 ? new_scratch(s) : &zero_constraint;
  sum_tightening_premises(node, s, "unknown constraint in LaZTighteningProof",
                          [&](LinearConstraint* c, const Number& a, uintptr_t l) {
                            if (side_of(l) == 0) sa = combine(nullptr, sa, &a, c);
                          });
  Number g;
  for (const LinearConstraint::Entry& e : s->entries) g = gcd(g, e.coef);
  LinearConstraint* r = new_scratch();
  NoSimplification plain(term_manager);
  if (is_zero(g)) {
    // a total without variables: nothing to divide by; the A part holds as
    // it is
    *r = *sa;
  } else {
    std::vector<std::pair<Number, Term*>> rest;
    Number l(1);
    for (const LinearConstraint::Entry& e : sa->entries) {
      Number c = e.coef;
      divide_by(c, g);
      Term* t = mapper->get_term(e.var);
      const bool b_visible = t != nullptr && TC::occurs_in_b(classifier->compute_color(t, false));
      if (!b_visible || is_integer(c)) {
        r->add_to(e.var, c);
      } else {
        l = lcm(l, c.denominator());
        rest.push_back(std::make_pair(c, t));
      }
    }
    if (rest.empty()) {
      if (sa->has_constant()) {
        Number q = sa->constant();
        divide_by(q, g);
        add_constant(*r, q.floor());
      }
    } else {
      if (sa->has_constant()) {
        Number q = sa->constant();
        divide_by(q, g);
        if (is_integer(q)) {
          add_constant(*r, q);
        } else {
          l = lcm(l, q.denominator());
          rest.push_back(std::make_pair(q, static_cast<Term*>(nullptr)));
        }
      }
      TermManager* tm = term_manager;
      Term* f = nullptr;
      for (const auto& item : rest) {
        Term* m = tm->make_number(item.first * l);
        if (item.second != nullptr) m = tm->make_times(m, item.second);
        f = f ? tm->make_plus(f, m) : m;
      }
      Term* y = tm->make_floor(tm->make_times(tm->make_number(reciprocal(l)), f));
      r->add_to(mapper->new_var(y), Number(1));
    }
  }
  new_summary(node).push_back(SummaryPair{nullptr, r});
}

/* ---------------------------------------------------------------- residue expansion */

Term* Interpolator::expand_residues(const LinearConstraint& b)
{
  LinearConstraint* d = new_scratch();
  std::vector<ResidueCounter> counters;
  for (const LinearConstraint::Entry& e : b.entries) {
    if (floor_map.find(e.var) != nullptr)
      counters.push_back(ResidueCounter{e.var, e.coef, Number()});
    else
      d->add_to(e.var, e.coef);
  }
  if (b.has_constant()) add_constant(*d, b.constant());
  if (counters.empty()) return constraint_to_term(b, true);
  // over the integers the solver states no strict bound; one here could
  // not be written as the bound of a case
  if (has_strictness(*d, delta_var)) throw error("strict bound in LA(Z) residue expansion");
  const NormalizedBound nb = normalize_bound(*d);
  std::vector<FloorDefinition> defs;
  for (const ResidueCounter& c : counters) {
    FloorRecord& rec = floor_record(c.var);
    if (rec.definition == nullptr) throw error("fresh LA(Z) variable without a definition");
    defs.push_back(describe_floor_definition(*rec.definition));
  }
  Term* result = nullptr;
  do {
    if (Term* r = residue_case_to_term(nb, defs, counters))
      result = result ? term_manager->make_or(result, r) : r;
  } while (next_residue_case(counters));
  // every case impossible: the A side has no integer solution
  return result ? result : term_manager->false_term;
}

Interpolator::NormalizedBound Interpolator::normalize_bound(LinearConstraint& d)
{
  const Number l = lcm_of_denominators(d);
  Number g;
  for (const LinearConstraint::Entry& e : d.entries) g = gcd(g, e.coef * l);
  Number scale(1);
  if (!is_zero(g)) {
    scale = l;
    divide_by(scale, g);
    d.multiply(scale);
  }
  return NormalizedBound{constraint_to_term(d, false), scale};
}

Interpolator::FloorDefinition Interpolator::describe_floor_definition(LinearConstraint& t)
{
  TermManager* tm = term_manager;
  const Number l = lcm_of_denominators(t);
  if (!(l == Number(1))) t.multiply(l);
  Number gcd_all, gcd_a;
  Term* e = nullptr;
  for (const LinearConstraint::Entry& en : t.entries) {
    Term* v = mapper->get_term(en.var);
    if (v == nullptr) throw error("unknown variable in LA(Z) Equation");
    gcd_all = gcd(gcd_all, en.coef);
    if (TC::occurs_in_b(classifier->compute_color(v, false))) {
      Term* m = tm->make_times(tm->make_number(en.coef), v);
      e = e ? tm->make_plus(e, m) : m;
    } else {
      gcd_a = gcd(gcd_a, en.coef);
    }
  }
  FloorDefinition def;
  def.b_term = e ? e : tm->make_number_from_int(0);
  def.relation = is_zero(gcd_a) ? tm->get_equal_symbol(tm->int_type) : tm->make_int_modular_congruence_symbol(gcd_a);
  def.gcd_all = gcd_all;
  def.neg_constant = -t.constant();
  def.lcm = l;
  return def;
}

Term* Interpolator::residue_case_to_term(const NormalizedBound& nb, const std::vector<FloorDefinition>& defs,
                                         const std::vector<ResidueCounter>& counters)
{
  TermManager* tm = term_manager;
  NoSimplification plain(tm);
  auto divides = [](const Number& m, const Number& x) {
    Number q = x;
    divide_by(q, m);
    return is_integer(q);
  };
  Number acc;
  Term* conj = nullptr;
  Number w;
  for (size_t i = 0; i < counters.size(); ++i) {
    const ResidueCounter& c = counters[i];
    acc += c.coeff * c.value;
    if (!(c.value < floor_record(c.var).bound)) continue;
    const FloorDefinition& def = defs[i];
    const Number r = c.value * def.lcm + def.neg_constant;
    if (is_zero(def.gcd_all) ? !is_zero(r) : !divides(def.gcd_all, r)) return nullptr;
    if (tm->is_number(def.b_term->symbol, &w) && is_zero(w)) {
      Number modulus;
      const bool holds =
          tm->is_int_modular_congruence(def.relation, &modulus) ? divides(modulus, r) : is_zero(r);
      if (!holds) return nullptr;
      continue;
    }
    TermList args{def.b_term, tm->make_number(r)};
    Term* atom = tm->build_term(def.relation, args);
    conj = conj ? tm->make_and(conj, atom) : atom;
  }
  acc = -(acc * nb.scale);
  Term* bound;
  if (tm->is_number(nb.term->symbol, &w))
    bound = acc <= w ? tm->true_term : tm->false_term;
  else
    bound = tm->make_leq(tm->make_number(acc), nb.term);
  plain.restore();
  return conj ? tm->make_and(conj, bound) : bound;
}

bool Interpolator::next_residue_case(std::vector<ResidueCounter>& counters)
{
  for (size_t i = counters.size(); i-- > 0;) {
    ResidueCounter& c = counters[i];
    const Number& bound = floor_record(c.var).bound;
    if (c.value < bound) {
      c.value += Number(1);
      return true;
    }
    c.value = Number();
  }
  return false;
}

/* ---------------------------------------------------------------- equation substitution */

Term* Interpolator::interpolate_eq_sub_proof(laz::LaZEqSubProof* proof)
{
  if (proof->ids.empty()) return term_manager->true_term;
  Number l(1);
  LinearConstraint* sum = nullptr;
  bool all_a = true;
  for (size_t i = 0; i < proof->ids.size(); ++i) {
    const int32_t id = proof->ids[i];
    const Number k = i < proof->coefficients.size() ? proof->coefficients[i] : Number();
    l = lcm(l, k.denominator());
    const uintptr_t atom = get_atom(id);
    if (atom == 0) throw error("unknown constraint in LaZEqSubProof");
    if (TC::occurs_in_a(get_color(LinearTermMapper::literal_atom(atom)))) {
      LinearConstraint* c = new_scratch(hyp_constraint(id, is_negative(k) ? -1 : 1));
      const Number a = abs_of(k);
      if (sum == nullptr) {
        c->multiply(a);
        sum = c;
      } else {
        sum = combine(nullptr, sum, &a, c);
      }
    } else {
      all_a = false;
    }
  }
  if (sum == nullptr) return term_manager->true_term;
  if (all_a) return term_manager->false_term;
  for (const LinearConstraint::Entry& e : sum->entries) {
    if (!is_integer(e.coef)) {
      sum->multiply(l);
      break;
    }
  }
  return equation_to_term(*sum);
}

Term* Interpolator::equation_to_term(const LinearConstraint& c)
{
  TermManager* tm = term_manager;
  Term* e = nullptr;
  Number g;
  for (const LinearConstraint::Entry& en : c.entries) {
    Term* t = mapper->get_term(en.var);
    if (t == nullptr) throw error("unknown variable in LA(Z) Equation");
    if (!is_integer(en.coef)) throw error("non-integral coefficient in LA(Z) Equation");
    if (TC::occurs_in_b(classifier->compute_color(t, false))) {
      Term* m = tm->make_times(tm->make_number(en.coef), t);
      e = e ? tm->make_plus(e, m) : m;
    } else {
      g = gcd(g, en.coef);
    }
  }
  const Number k = c.constant();
  // integral entries with a fractional constant: the equation has no
  // integer solution at all
  if (!is_integer(k)) return tm->false_term;
  if (e == nullptr) {
    if (is_zero(g)) return is_zero(k) ? tm->true_term : tm->false_term;
    Number q = k;
    divide_by(q, g);
    return is_integer(q) ? tm->true_term : tm->false_term;
  }
  const Number m = -k;
  if (is_zero(g)) return tm->make_equal(e, tm->make_number(m));
  Number q, r;
  m.divmod(g, q, r);
  return tm->make_int_modular_congruence(g, e, tm->make_number(r));
}

}  // namespace la
}  // namespace tblt
