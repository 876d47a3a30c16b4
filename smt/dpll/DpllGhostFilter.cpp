#include "smt/dpll/DpllGhostFilter.h"

#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/TheoryManagerInterface.h"

namespace tblt {

DpllGhostFilter::DpllGhostFilter(const DpllSolver* solver, bool index_all)
    : solver_(solver), theory_manager_(nullptr), index_all_(index_all)
{
}

DpllGhostFilter::~DpllGhostFilter()
{
  for (std::vector<Clause*>& list : occurrences_)
    for (Clause* c : list) c->release();
  for (Clause* c : removed_) c->release();
}

bool DpllGhostFilter::covers(int32_t lit) const
{
  return index_all_ || (theory_manager_ && theory_manager_->is_theory_var(lit >> 1));
}

void DpllGhostFilter::add_clause(Clause* c)
{
  bool indexed = false;
  for (uint32_t k = 0; k < c->size(); ++k) {
    const int32_t l = (*c)[k];
    if (!covers(l)) continue;
    if (occurrences_.size() <= static_cast<size_t>(l)) occurrences_.resize(l + 1);
    c->retain();
    occurrences_[l].push_back(c);
    indexed = true;
  }
  if (indexed && !undo_log_.empty()) undo_log_.push_back(reinterpret_cast<uintptr_t>(c) | 1u);
}

void DpllGhostFilter::remove_clause(Clause* c)
{
  // a clause removed twice inside a backtrack point keeps the one
  // reference of its first removal
  const bool already = removed_.count(c) != 0;
  if (!undo_log_.empty() && !already) {
    c->retain();
    removed_.insert(c);
  }
  bool found = false;
  for (uint32_t k = 0; k < c->size(); ++k) {
    const int32_t l = (*c)[k];
    if (static_cast<size_t>(l) >= occurrences_.size()) continue;
    std::vector<Clause*>& list = occurrences_[l];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == c) {
        list[i] = list.back();
        list.pop_back();
        c->release();
        found = true;
        break;
      }
  }
  if (found || undo_log_.empty() || already) return;
  removed_.erase(c);
  c->release();
}

void DpllGhostFilter::keep_var(int32_t var)
{
  // only a new mark is undone by the pop: a variable kept before the push
  // stays kept
  if (keep_vars_.insert(var).second && !undo_log_.empty())
    undo_log_.push_back(2 * static_cast<uint64_t>(var));
}

void DpllGhostFilter::push() { undo_log_.push_back(1); }

void DpllGhostFilter::pop()
{
  while (!undo_log_.empty()) {
    const uint64_t e = undo_log_.back();
    undo_log_.pop_back();
    if (e == 1) break;
    if ((e & 1) == 0) {
      keep_vars_.erase(static_cast<int32_t>(e / 2));
      continue;
    }
    Clause* c = reinterpret_cast<Clause*>(static_cast<uintptr_t>(e & ~uint64_t(1)));
    auto it = removed_.find(c);
    if (it != removed_.end()) {
      removed_.erase(it);
      c->release();
    } else {
      purge_.insert(c);
    }
  }
  if (purge_.empty()) return;
  for (std::vector<Clause*>& list : occurrences_) {
    size_t j = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (purge_.count(list[i])) {
        list[i]->release();
      } else {
        list[j++] = list[i];
      }
    }
    list.resize(j);
  }
  purge_.clear();
}

const std::vector<DpllGhostFilter::Clause*>* DpllGhostFilter::occurrences(int32_t lit) const
{
  if (lit < 0 || static_cast<size_t>(lit) >= occurrences_.size()) return nullptr;
  return &occurrences_[lit];
}

bool DpllGhostFilter::is_ghost_lit(int32_t lit, bool use_keep) const
{
  if (!index_all_ && !covers(lit)) return false;
  if (use_keep && keep_vars_.count(lit >> 1)) return false;
  if (static_cast<size_t>(lit) >= occurrences_.size()) return true;
  const int32_t pos = solver_->trail_position(lit >> 1);
  for (const Clause* c : occurrences_[lit]) {
    bool satisfied = false;
    for (uint32_t k = 0; k < c->size() && !satisfied; ++k) {
      const int32_t g = (*c)[k];
      satisfied = g != lit && solver_->value(g) == l_True && solver_->trail_position(g >> 1) < pos;
    }
    if (!satisfied) return false;
  }
  return true;
}

bool DpllGhostFilter::is_ghost_var(int32_t var) const
{
  if (!index_all_ && !covers(2 * var)) return false;
  if (!keep_vars_.empty() && keep_vars_.count(var)) return false;
  for (int32_t lit = 2 * var; lit <= 2 * var + 1; ++lit) {
    if (static_cast<size_t>(lit) >= occurrences_.size()) continue;
    for (const Clause* c : occurrences_[lit]) {
      bool satisfied = false;
      for (uint32_t k = 0; k < c->size() && !satisfied; ++k) satisfied = solver_->value((*c)[k]) == l_True;
      if (!satisfied) return false;
    }
  }
  return true;
}

}  // namespace tblt
