#include "smt/dpll/DpllTheoryEngine.h"

#include "smt/dpll/DpllGhostFilter.h"

namespace tblt {

int32_t DpllTheoryEngine::find_var(Term* atom) const
{
  const uint32_t v = solver_->find_var(atom);
  return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
}

bool DpllTheoryEngine::get_or_create_var(Term* atom, int32_t& var) { return solver_->get_var(atom, var); }

uint8_t DpllTheoryEngine::value(int32_t lit) const
{
  if (lit < 0 || static_cast<uint32_t>(lit >> 1) >= solver_->num_vars()) return l_Undef;
  return solver_->value(lit);
}

int32_t DpllTheoryEngine::var_level(int32_t var) const { return solver_->var_level(var); }

bool DpllTheoryEngine::reason_is_learnt(int32_t var) const { return solver_->reason_is_learnt(var); }

bool DpllTheoryEngine::ghost_filtering() const { return solver_->ghost_filtering(); }

bool DpllTheoryEngine::is_ghost(int32_t lit, bool honour_exempt) const
{
  DpllGhostFilter* filter = solver_->ghost_filter();
  return filter != nullptr && filter->is_ghost_lit(lit, honour_exempt);
}

void DpllTheoryEngine::exempt(int32_t var)
{
  if (DpllGhostFilter* filter = solver_->ghost_filter()) filter->keep_var(var);
}

void DpllTheoryEngine::set_decision_var(int32_t var, bool on) { solver_->set_decision_var(var, on); }

void DpllTheoryEngine::requeue(int32_t var)
{
  if (solver_->is_decision_var(var)) solver_->set_decision_var(var, true);
}

void DpllTheoryEngine::set_frozen(int32_t var, bool on) { solver_->set_frozen(var, on); }

void DpllTheoryEngine::link_var(int32_t var, int32_t related) { solver_->add_derived_var(var, related); }

void DpllTheoryEngine::set_polarity(int32_t var, bool value)
{
  solver_->set_initial_phase(var, value ? l_True : l_False);
}

}  // namespace tblt
