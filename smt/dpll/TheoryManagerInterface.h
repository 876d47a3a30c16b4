/* What the DPLL engine needs of the theory manager, which owns the theory
   solvers and stands between them and the engine. Literals are engine
   literals (2 * variable + sign). The engine only calls these operations;
   the theory layer implements them. */
#ifndef TESK_SMT_DPLL_THEORYMANAGERINTERFACE_H
#define TESK_SMT_DPLL_THEORYMANAGERINTERFACE_H

#include <stdint.h>

#include <vector>

namespace tblt {

class Term;
namespace dpll {
namespace proof {
class TheoryProof;
}
}  // namespace dpll

class TheoryManagerInterface {
 public:
  virtual ~TheoryManagerInterface() {}

  // ---- levels and backtrack points
  virtual void new_decision_level() = 0;
  /* Backtracks every theory solver to the level and forgets the recorded
     conflict. */
  virtual void cancel_until(int32_t level) = 0;
  virtual void push_backtrack_point() = 0;
  virtual void pop_backtrack_point() = 0;

  // ---- atoms
  virtual void add_atom(Term* atom, int32_t var) = 0;
  virtual void remove_atom(Term* atom, int32_t var) = 0;
  /* The variable is within the per-variable flag array and its flag is
     clear: its term is a theory atom that the theory solvers were told
     about. Only such variables are passed to the theory solvers. */
  virtual bool is_theory_var(int32_t var) const = 0;

  // ---- assignments and checks
  /* Hands an assigned literal to the solvers owning its atom; with filter
     set, ghost literals may be held back. */
  virtual void assert_literal(int32_t lit, bool filter) = 0;
  virtual bool partial_check() = 0;
  virtual bool complete_check() = 0;
  virtual bool has_conflict() const = 0;
  /* True literals whose conjunction the conflicting solver refutes (at
     least one). */
  virtual void get_conflict(std::vector<int32_t>& out) = 0;
  /* A level of 0 or more asks the engine to backtrack there and search on;
     a negative value accepts the model. */
  virtual int32_t check_model() = 0;
  virtual void compute_models() = 0;

  // ---- theory propagation
  /* The next implied literal still unassigned in the engine, or lit_Undef. */
  virtual int32_t next_implied_literal() = 0;
  /* Fills out with true literals implying lit; false with out empty when
     the solver declines (allowed only when required is false). */
  virtual bool explain_literal(int32_t lit, bool required, std::vector<int32_t>& out) = 0;

  // ---- lemmas
  virtual bool has_lemmas() = 0;
  /* The next lemma as engine literals (atoms get their variables through
     the engine's get_var) and its lemma id. */
  virtual int32_t get_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent) = 0;
  virtual dpll::proof::TheoryProof* lemma_proof(int32_t id) = 0;
  virtual void release_lemma(int32_t id) = 0;

  // ---- proofs
  virtual dpll::proof::TheoryProof* conflict_proof() = 0;
  virtual dpll::proof::TheoryProof* explanation_proof(int32_t lit) = 0;
};

}  // namespace tblt

#endif
