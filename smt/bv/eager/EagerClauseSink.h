/* The clause sink of the eager engines: fresh variables and clauses go
   straight into the main DPLL engine of the search, and Boolean atoms take
   that engine's own variables. */
#ifndef TESK_SMT_BV_EAGER_EAGERCLAUSESINK_H
#define TESK_SMT_BV_EAGER_EAGERCLAUSESINK_H

#include <stdint.h>

#include <vector>

#include "smt/bv/ClauseSink.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {
namespace bv {
namespace eager {

class EagerClauseSink : public ClauseSink {
 public:
  explicit EagerClauseSink(DpllSolver* solver) : solver_(solver), atom_lits_enabled_(true) {}

  Lit new_var() override;
  bool get_atom_lit(Term* atom, Lit& out) override;
  using ClauseSink::add_clause;
  void add_clause() override;

  void set_atom_lits_enabled(bool on) { atom_lits_enabled_ = on; }
  /* The value of a variable: from the model array when asked (or when
     a preprocessor may have eliminated it), else the current
     assignment. */
  lbool model_value(int32_t var, bool from_model) const;

 private:
  DpllSolver* solver_;
  std::vector<int32_t> translated_;
  bool atom_lits_enabled_;
};

}  // namespace eager
}  // namespace bv
}  // namespace tblt

#endif
