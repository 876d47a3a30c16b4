/* The DPLL engine as the theory manager sees it: variables of atoms,
   values, levels and reasons of the current assignment, the ghost filter
   and the decision flags. A new atom's variable is made by the engine's
   get_var, which tells the atom to the theory manager installed in the
   engine. */
#ifndef TESK_SMT_DPLL_DPLLTHEORYENGINE_H
#define TESK_SMT_DPLL_DPLLTHEORYENGINE_H

#include <stdint.h>

#include "smt/dpll/DpllSolver.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

class DpllTheoryEngine : public TheoryEngine {
 public:
  explicit DpllTheoryEngine(DpllSolver* solver) : solver_(solver) {}

  int32_t find_var(Term* atom) const override;
  bool get_or_create_var(Term* atom, int32_t& var) override;
  uint8_t value(int32_t lit) const override;
  int32_t var_level(int32_t var) const override;
  bool reason_is_learnt(int32_t var) const override;
  bool ghost_filtering() const override;
  bool is_ghost(int32_t lit, bool honour_exempt) const override;
  void exempt(int32_t var) override;
  void set_decision_var(int32_t var, bool on) override;
  void set_frozen(int32_t var, bool on) override;
  void link_var(int32_t var, int32_t related) override;
  void set_polarity(int32_t var, bool value) override;
  void requeue(int32_t var) override;
  DpllSolver* dpll_solver() const override { return solver_; }

 private:
  DpllSolver* solver_;
};

}  // namespace tblt

#endif
