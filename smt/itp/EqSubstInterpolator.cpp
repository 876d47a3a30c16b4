/* Interpolation by equality substitution. */
#include "smt/itp/EqSubstInterpolator.h"

#include <unordered_set>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/preproc/ToplevelPropagator.h"

namespace tblt {
namespace itp {

void EqSubstItpRootSelector::select_root(euf::Solver::Node*& x, euf::Solver::Node*& y)
{
  if (x->kind != euf::Solver::TERM || y->kind != euf::Solver::TERM) {
    if (x->class_size < y->class_size) std::swap(x, y);
    return;
  }
  Term* tx = x->get_term();
  Term* ty = y->get_term();
  if (term_manager->is_number(tx->symbol)) return;
  if (term_manager->is_number(ty->symbol)) {
    std::swap(x, y);
    return;
  }
  const bool sx = classifier->compute_color(tx, false) == TermClassifier::AB_COMMON;
  const bool sy = classifier->compute_color(ty, false) == TermClassifier::AB_COMMON;
  if (sx != sy) {
    if (sy) std::swap(x, y);
    return;
  }
  if (x->class_size < y->class_size) std::swap(x, y);
}

bool EqSubstInterpolator::is_shared(Term* t)
{
  return classifier->compute_color(t, false) == TermClassifier::AB_COMMON;
}

bool EqSubstInterpolator::is_substitutable(Term* t) const
{
  return term_manager->is_variable(t->symbol) || term_manager->is_term_ite(t->symbol);
}

bool EqSubstInterpolator::is_acceptable(Term* candidate, const TermLitList&) const
{
  return candidate != nullptr;
}

Term* EqSubstInterpolator::interpolate(const TermLitList& a, const TermLitList& b)
{
  Term* candidate = project(a);
  if (is_acceptable(candidate, b)) return candidate;
  candidate = project(b);
  if (is_acceptable(candidate, a)) return term_manager->make_not(candidate);
  return nullptr;
}

Term* EqSubstInterpolator::project(const TermLitList& literals)
{
  TermManager* tm = term_manager;
  EqSubstItpRootSelector selector(tm, classifier);
  euf::Solver graph(tm);
  graph.root_selector = &selector;
  graph.implied_mode = 0;
  ToplevelPropagator propagator(tm, nullptr, false, false, false);

  std::vector<Term*> equalities;
  std::unordered_set<Term*> known;
  for (TermLit l : literals) {
    Term* atom = term_lit_atom(l);
    if (!term_lit_negated(l) && tm->is_equal(atom->symbol) && known.insert(atom).second)
      equalities.push_back(atom);
  }

  graph.push_level();
  TermList roots, members, from, to;
  std::vector<Term*> shared_equalities;
  for (;;) {
    graph.pop_levels(1);
    graph.push_level();
    for (size_t i = 0; i < equalities.size(); ++i) {
      graph.add_term(equalities[i]);
      graph.assert_atom(equalities[i], true);
    }
    if (!graph.is_consistent()) return tm->false_term;

    graph.get_representatives(roots);
    shared_equalities.clear();
    from.clear();
    to.clear();
    for (Term* r : roots) {
      if (r->get_type() == tm->bool_type || !is_shared(r)) continue;
      graph.get_class_terms(r, members);
      for (Term* m : members) {
        if (m == r) continue;
        if (is_shared(m)) {
          shared_equalities.push_back(tm->make_equal(r, m));
        } else if (is_substitutable(m) && !propagator.occurs(m, r)) {
          from.push_back(m);
          to.push_back(r);
        }
      }
    }

    Term* result = tm->true_term;
    for (Term* e : shared_equalities) result = tm->make_and(result, e);
    bool changed = false;
    for (TermLit l : literals) {
      Term* atom = term_lit_atom(l);
      Term* t = term_lit_negated(l) ? tm->make_not(atom) : atom;
      if (is_shared(t)) {
        if (result != nullptr) result = tm->make_and(result, t);
        continue;
      }
      Term* rewritten = tm->substitute(t, from, to);
      if (rewritten != t && tm->is_equal(rewritten->symbol) && known.insert(rewritten).second) {
        equalities.push_back(rewritten);
        changed = true;
      }
      if (result != nullptr && is_shared(rewritten))
        result = tm->make_and(result, rewritten);
      else
        result = nullptr;
    }
    if (result != nullptr) return result;
    if (!changed) return nullptr;
  }
}

}  // namespace itp
}  // namespace tblt
