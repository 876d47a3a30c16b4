#include "smt/CnfTermAnalyzer.h"

#include "smt/TermManager.h"

namespace tblt {

CnfTermAnalyzer::CnfTermAnalyzer(TermManager* tm)
    : tm_(tm),
      clause_visitor_{this, 1, nullptr, {}, {}},
      occurrence_visitor_{this, nullptr, 1},
      clause_walker_(&clause_visitor_),
      occurrence_walker_(&occurrence_visitor_)
{
}

bool CnfTermAnalyzer::is_connective(const Term* t) const
{
  const Symbol* s = t->symbol;
  return s == tm_->and_symbol || s == tm_->or_symbol || s == tm_->not_symbol ||
         s == tm_->iff_symbol || s == tm_->true_symbol || s == tm_->false_symbol;
}

bool CnfTermAnalyzer::is_bool_atom(const Term* t) const
{
  return t->get_type() == tm_->bool_type && !is_connective(t);
}

int CnfTermAnalyzer::OccurrenceVisitor::visit(Term* t, bool pre)
{
  if (!pre) return 2;
  if (owner->is_bool_atom(t)) return 1;
  for (size_t i = 0; i < t->arity(); ++i) {
    auto e = counts->find_or_insert(t->arg(i));
    e.first->value += step;
    if (e.first->value == 0) counts->erase(t->arg(i));
  }
  return 2;
}

void CnfTermAnalyzer::count_occurrences(Term* t, OccurrenceCounts& counts, bool add)
{
  occurrence_visitor_.counts = &counts;
  occurrence_visitor_.step = add ? 1 : -1;
  occurrence_walker_.walk(t, true);
}

bool CnfTermAnalyzer::ClauseVisitor::known_fails(const Term* t, bool value) const
{
  TermManager* tm = owner->tm_;
  const bool iff = t->symbol == tm->iff_symbol ||
                   (t->symbol == tm->not_symbol && t->arg(0)->symbol == tm->iff_symbol);
  return polarity.back() || !value || iff;
}

int CnfTermAnalyzer::ClauseVisitor::visit(Term* t, bool pre)
{
  TermManager* tm = owner->tm_;
  const auto* known = cache->find(t);
  if (known != nullptr) {
    if (known_fails(t, known->value)) {
      result = 0;
      return 0;
    }
    return 1;
  }
  if (!pre) {
    polarity.pop_back();
    return 2;
  }
  const bool top = polarity.back();
  const bool disjunction =
      (t->symbol == tm->or_symbol && !top) || (t->symbol == tm->and_symbol && top);
  if (disjunction || t->symbol == tm->not_symbol) {
    const bool child = disjunction ? top : !top;
    /* A shared subformula is walked once, so it must be met in one
       polarity only: a disjunction reached through an odd number of
       negations elsewhere is no clause. */
    for (size_t i = 0; i < t->arity(); ++i) {
      Term* a = t->arg(i);
      if (owner->is_bool_atom(a)) continue;
      auto e = expected.find_or_insert(a);
      if (!e.second && e.first->value != child) {
        result = 0;
        return 0;
      }
      e.first->value = child;
    }
    polarity.push_back(child);
    return 2;
  }
  if (!owner->is_bool_atom(t)) {
    result = 0;
    return 0;
  }
  polarity.push_back(top);
  return 1;
}

void CnfTermAnalyzer::is_clause(Term* t, ClauseCache& cache)
{
  if (cache.find(t) != nullptr) return;
  bool value;
  Term* e = t->symbol == tm_->not_symbol ? t->arg(0) : t;
  if (e->symbol == tm_->iff_symbol) {
    Term* x = e->arg(0);
    Term* y = e->arg(1);
    while (x->symbol == tm_->not_symbol) x = x->arg(0);
    while (y->symbol == tm_->not_symbol) y = y->arg(0);
    value = is_bool_atom(x) && is_bool_atom(y);
  } else {
    clause_visitor_.result = 1;
    clause_visitor_.cache = &cache;
    clause_visitor_.polarity.clear();
    clause_visitor_.polarity.push_back(false);
    ClauseVisitor::Expected fresh;
    clause_visitor_.expected.swap(fresh);
    clause_walker_.walk(t, true);
    value = clause_visitor_.result != 0;
  }
  cache.find_or_insert(t).first->value = value;
}

}  // namespace tblt
