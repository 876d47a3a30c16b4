#include "smt/theory/EqExchange.h"

#include "smt/theory/TheorySolver.h"

namespace tblt {

EqExchange::~EqExchange()
{
  for (auto& p : pending_)
    if (p.second != nullptr) p.second->release();
}

bool EqExchange::propagate(TheorySolver* origin, TheoryEq& eq)
{
  if (!held_ && pending_.empty()) {
    for (TheorySolver* s : solvers_) {
      if (s == origin) continue;
      if (!s->assume_eq(eq)) return false;
    }
    return true;
  }
  pending_.emplace_back(origin, eq.clone());
  return true;
}

bool EqExchange::flush()
{
  held_ = false;
  bool result = true;
  for (size_t i = 0; i < pending_.size(); ++i) {
    TheorySolver* origin = pending_[i].first;
    TheoryEq* copy = pending_[i].second;
    for (TheorySolver* s : solvers_) {
      if (s == origin) continue;
      if (!s->assume_eq(*copy)) result = false;
    }
    copy->release();
    pending_[i].second = nullptr;
  }
  pending_.clear();
  return result;
}

}  // namespace tblt
