/* The model store's view of the solver's own components: the DPLL
   engine's assignment of its frozen variables, the theory manager's
   values, and the free coder's free inputs. */
#ifndef TESK_SMT_MODEL_SOLVERMODELSOURCE_H
#define TESK_SMT_MODEL_SOLVERMODELSOURCE_H

#include "smt/dpll/DpllSolver.h"
#include "smt/model/ModelStore.h"
#include "smt/preproc/FreeCoder.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

class SolverModelSource : public ModelStore::Search {
 public:
  /* Without a theory manager the model is Boolean only. */
  SolverModelSource(DpllSolver* dpll, TheoryManager* theories, const TheoryConfig* options)
      : dpll_(dpll), theories_(theories), options_(options)
  {
  }
  uint32_t num_vars() const override { return dpll_->num_vars(); }
  Term* frozen_term(int32_t var) const override
  {
    return dpll_->is_frozen(var) ? dpll_->var_term(var) : nullptr;
  }
  int truth_value(int32_t var) const override
  {
    lbool v = dpll_->model_value(var);
    return v == l_True ? 1 : v == l_False ? 0 : -1;
  }
  bool has_theories() const override { return theories_ != nullptr; }
  Term* theory_value(Term* t) override
  {
    Term* v = theories_ != nullptr ? theories_->get_model_value(t) : nullptr;
    return v != nullptr ? v : t;
  }
  const TheoryConfig* theory_options() const override
  {
    return theories_ != nullptr ? options_ : nullptr;
  }

 private:
  DpllSolver* dpll_;
  TheoryManager* theories_;
  const TheoryConfig* options_;
};

class FreeCoderTerms : public ModelStore::FreeTerms {
 public:
  explicit FreeCoderTerms(FreeCoder* coder) : coder_(coder) {}
  bool is_free(Term* t) override { return coder_ != nullptr && coder_->is_free_input(t); }
  bool is_unconstrained(Term* t) override { return coder_ != nullptr && coder_->is_unconstrained_input(t); }
  bool has_unconstrained() const override { return coder_ != nullptr; }

 private:
  FreeCoder* coder_;
};

}  // namespace tblt

#endif
