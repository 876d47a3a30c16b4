/* The array theory's member of the theory manager ("arr"). It takes the
   atoms over arrays, decides which terms are alien to arrays, translates
   array lemma proofs, and forwards the reasoning to the engine of
   theory.arr.mode: the weak-equivalence engine for modes 0 and 2 (and any
   mode but 1), over the e-graph that the EUF solver lends it, or the
   lemmas-on-demand engine for mode 1, which works with the EUF solver
   (or one of its own when theory.euf.enabled is off). */
#ifndef TESK_SMT_ARR_ARRSOLVERINTERFACE_H
#define TESK_SMT_ARR_ARRSOLVERINTERFACE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Term.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

struct ArrayConfig;
class EufSolverInterface;

namespace arr {
class WeakEqSolver;
class LodSolver;
class ModelComputer;
class Interpolator;
}  // namespace arr

class ArrSolverInterface : public TheorySolver {
 public:
  ArrSolverInterface(const ArrayConfig& options, TermManager* tm, EufSolverInterface* euf);
  ~ArrSolverInterface() override;

  std::string name() const override { return "arr"; }
  bool uses_egraph() const override { return true; }
  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override;
  void set_polarity_checker(PolarityChecker* checker) override;
  /* 0x100 when the engine takes the atom, plus 1 when arrays own it (an
     equality of arrays). */
  uint16_t tell_atom(Term* atom) override;
  void retract_atom(Term* atom) override;
  void new_decision_level() override;
  void cancel_until(uint32_t level) override;
  void push() override;
  void pop() override;
  bool assume_lit(TermLit lit) override;
  bool assume_eq(TheoryEq&) override { return true; }
  bool check(bool partial) override;
  void get_conflict(TermLitList& out) override;
  /* The proof of the conflict of the lemmas-on-demand engine's own EUF
     solver (the only conflicts the array solver reports). */
  proof::Proof* get_conflict_proof() override;
  bool has_lemma() override;
  LemmaRecord get_lemma(TermLitList& out) override;
  proof::Proof* get_lemma_proof(void* handle) override;
  void retract_lemma(void* handle) override;
  void prepare_model() override;
  Term* get_model_value(Term* t) override;
  void build_abstract_model() override;
  int are_equal_in_model(Term* a, Term* b) override;
  bool is_alien(Term* t) override;
  Statistics get_statistics() override;
  void set_itp_groups(itp::AtomClassifier* groups) override;
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof) override;
  proof::ProofNode* build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof) override;

  void set_model_computer(arr::ModelComputer* computer);

  /* The proof rule of an array lemma proof and the terms of its
     hypotheses, in order (a negated literal's term is its negation);
     false for any other proof. */
  bool describe_proof(proof::Proof* p, std::string& rule, TermList& hypotheses);

  uint32_t mode() const { return mode_; }
  bool abstract_model_built() const { return abstract_model_built_; }
  arr::WeakEqSolver* weakeq() const { return weakeq_; }
  arr::LodSolver* lod() const { return lod_; }

  /* The names of these operations in the array code. */
  void build_model() { prepare_model(); }

 private:
  bool log_on(int level) const;
  Logger& log(int level);
  bool interpolation_on() const;

  const ArrayConfig* options_;
  uint32_t mode_;
  arr::WeakEqSolver* weakeq_;
  arr::LodSolver* lod_;
  arr::Interpolator* interpolator_;  // made by the first interpolate
  bool abstract_model_built_;
};

}  // namespace tblt

#endif
