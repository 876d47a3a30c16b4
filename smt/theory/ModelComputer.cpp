#include "smt/theory/ModelComputer.h"

#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

namespace {

/* Switches one solver's enabled byte off for a scope and puts the old
   value back on every exit. */
class SolverOff {
 public:
  SolverOff(std::vector<uint8_t>& enabled, size_t index) : enabled_(enabled), index_(index), saved_(enabled[index])
  {
    enabled_[index_] = 0;
  }
  ~SolverOff() { enabled_[index_] = saved_; }
  SolverOff(const SolverOff&) = delete;
  SolverOff& operator=(const SolverOff&) = delete;

 private:
  std::vector<uint8_t>& enabled_;
  size_t index_;
  uint8_t saved_;
};

}  // namespace

TManagerModelComputer::TManagerModelComputer(TheoryManager* manager, uint64_t array_solver_index)
    : manager_(manager), models_stale_(false), array_solver_index_(array_solver_index)
{
}

TManagerModelComputer::~TManagerModelComputer() {}

bool TManagerModelComputer::is_alien_type(TheorySolver* solver, Symbol* s)
{
  Type* type = s->get_output_type();
  auto found = type_representatives_.find_or_insert(type);
  if (found.second) {
    try {
      TermManager* tm = manager_->term_manager_;
      found.first->value = tm->make_constant(tm->declare_fresh_symbol(".tp2const", type));
    } catch (...) {
      type_representatives_.erase(type);
      throw;
    }
  }
  return solver->is_alien(found.first->value);
}

TheorySolver* TManagerModelComputer::owner_of(Term* t)
{
  TheoryManager* m = manager_;
  for (size_t i = 0; i < m->solvers_.size(); ++i) {
    if (!m->enabled_[i]) continue;
    TheorySolver* s = m->solvers_[i];
    if (s->uses_egraph() || is_alien_type(s, t->symbol)) continue;
    return s;
  }
  return m->enabled_[TheoryManager::EUF] ? m->solvers_[TheoryManager::EUF] : nullptr;
}

bool TManagerModelComputer::update_models()
{
  if (!models_stale_) return false;
  SolverOff off(manager_->enabled_, array_solver_index_);
  manager_->finish_model();
  models_stale_ = false;
  return true;
}

Term* TManagerModelComputer::get_value(Term* t)
{
  SolverOff off(manager_->enabled_, array_solver_index_);
  if (manager_->term_manager_->is_array_read(t->symbol)) {
    TheorySolver* owner = owner_of(t);
    return owner != nullptr ? owner->get_model_value(t) : nullptr;
  }
  return manager_->get_model_value(t);
}

int TManagerModelComputer::get_value_level(Term* t)
{
  if (!manager_->term_manager_->is_array_read(t->symbol)) return -1;
  TheorySolver* owner = owner_of(t);
  return owner != nullptr ? static_cast<int>(owner->get_value_level(t)) : -1;
}

void TManagerModelComputer::add_shared_term(Term* t)
{
  TheoryManager* m = manager_;
  bool noted = false;
  for (size_t i = 0; i < m->solvers_.size(); ++i) {
    if (!m->enabled_[i]) continue;
    TheorySolver* s = m->solvers_[i];
    if (s->uses_egraph() || is_alien_type(s, t->symbol)) continue;
    TheoryManager::OwnerRecord& r = m->term_groups_.find_or_insert(t).first->value;
    if (r.mask & (1u << i)) continue;
    r.mask |= static_cast<uint16_t>(1u << i);
    ++r.count;
    m->trail_.push_back(TheoryManager::TrailRecord{TheoryManager::OWNER_BIT, 0, t, nullptr, static_cast<int32_t>(i)});
    s->add_interface_term(t);
    // One interface record per new interface term: undoing a record for a
    // term that was already an interface term would take it out of the
    // set while the atoms that made it one are still there.
    if (!noted && m->interface_terms_.find(t) == nullptr) {
      m->trail_.push_back(TheoryManager::TrailRecord{TheoryManager::INTERFACE, 0, t, nullptr, 0});
      noted = true;
    }
  }
  if (noted) m->interface_terms_.insert(t);
}

Term* TManagerModelComputer::get_default_value(Type* array_type)
{
  TermManager* tm = manager_->term_manager_;
  Type* e = array_type->get_component(2);
  uint64_t width = 0, exp = 0, sig = 0;
  Term* v;
  if (e == tm->int_type || e == tm->real_type)
    v = tm->make_number(Number(0));
  else if (tm->is_bv_type(e, &width))
    v = tm->make_bv_number(Number(0), width);
  else if (tm->is_fp_type(e, &exp, &sig))
    v = tm->make_fp_number(Number(0), exp, sig);
  else if (e == tm->get_fprounding_type())
    v = tm->make_fp_roundingmode_nearest_even();
  else if (tm->is_array_type(e))
    v = get_default_value(e);
  else
    v = tm->make_constant(tm->declare_symbol("@_arr_zero_" + e->to_string(), e));
  return tm->make_array_const(array_type, v);
}

}  // namespace tblt
