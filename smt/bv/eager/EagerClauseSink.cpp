#include "smt/bv/eager/EagerClauseSink.h"

namespace tblt {
namespace bv {
namespace eager {

Lit EagerClauseSink::new_var() { return solver_->new_var() + 2; }

bool EagerClauseSink::get_atom_lit(Term* atom, Lit& out)
{
  if (!atom_lits_enabled_) return false;
  int32_t var = 0;
  solver_->get_var(atom, var);
  out = var + 2;
  return true;
}

void EagerClauseSink::add_clause()
{
  translated_.clear();
  for (Lit l : clause) {
    if (l == lit_true) {
      clause.clear();
      translated_.clear();
      return;
    }
    if (l == lit_false) continue;
    translated_.push_back(to_dpll_lit(l));
  }
  solver_->add_clause(translated_);
  translated_.clear();
  clause.clear();
}

lbool EagerClauseSink::model_value(int32_t var, bool from_model) const
{
  // This engine has no SAT-level preprocessor, so the current assignment
  // is complete whenever the model is not asked for.
  if (from_model) return solver_->model_value(var);
  if (var < 0 || static_cast<uint32_t>(var) >= solver_->num_vars()) return l_Undef;
  return solver_->value(2 * var);
}

}  // namespace eager
}  // namespace bv
}  // namespace tblt
