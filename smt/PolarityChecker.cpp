#include "smt/PolarityChecker.h"

#include "smt/TermManager.h"

namespace tblt {

int PolarityChecker::merge(Term* t, int p)
{
  auto ins = polarity_.find_or_insert(t);
  int& q = ins.first->value;
  if (ins.second) {
    undo_.emplace_back(1, t);
    q = p;
    return p;
  }
  if (q == 3 || q == p) return q;
  undo_.emplace_back(q == 2 ? 2 : 3, t);
  q = 3;
  return 3;
}

void PolarityChecker::add_literal(Term* atom, bool negated)
{
  if (enabled_) merge(atom, negated ? 1 : 2);
}

void PolarityChecker::add_formula(Term* f)
{
  if (!enabled_) return;
  stack_.clear();
  stack_.emplace_back(f, 2);
  while (!stack_.empty()) {
    Term* t = stack_.back().first;
    const int p = stack_.back().second;
    stack_.pop_back();
    const auto* e = polarity_.find(t);
    if (e != nullptr && (e->value == 3 || e->value == p)) continue;
    const int q = merge(t, p);
    if (t->get_type() != tm_->bool_type) continue;
    const Symbol* s = t->symbol;
    if (s == tm_->and_symbol || s == tm_->or_symbol) {
      stack_.emplace_back(t->arg(0), q);
      stack_.emplace_back(t->arg(1), q);
    } else if (s == tm_->not_symbol) {
      stack_.emplace_back(t->arg(0), q == 3 ? 3 : 3 - q);
    } else if (s == tm_->iff_symbol) {
      stack_.emplace_back(t->arg(0), 3);
      stack_.emplace_back(t->arg(1), 3);
    }
  }
}

int PolarityChecker::get_polarity(Term* t) const
{
  if (t->get_type() != tm_->bool_type)
    throw error("polarity information is meaningful only for terms of type Bool");
  const auto* e = polarity_.find(t);
  return e == nullptr ? 0 : e->value;
}

void PolarityChecker::push() { undo_.emplace_back(0, nullptr); }

void PolarityChecker::pop()
{
  while (!undo_.empty()) {
    const std::pair<int, Term*> e = undo_.back();
    undo_.pop_back();
    switch (e.first) {
      case 0:
        return;
      case 1:
        polarity_.erase(e.second);
        break;
      case 2:
        polarity_.find_or_insert(e.second).first->value = 2;
        break;
      default:
        polarity_.find_or_insert(e.second).first->value = 1;
        break;
    }
  }
}

}  // namespace tblt
