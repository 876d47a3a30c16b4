/* The bit-vector theory solver as the theory manager sees it: a thin
   front over the engine the configuration picks once, the eager one by
   default ("theory.bv.eager"), the lazy one otherwise. Every operation
   but the polarity checker and the equality propagator goes to the
   engine unchanged. */
#ifndef TESK_SMT_BV_BVSOLVERINTERFACE_H
#define TESK_SMT_BV_BVSOLVERINTERFACE_H

#include "smt/Configuration.h"
#include "smt/bv/FpBvCombListener.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class DpllSolver;

class BVSolverInterface : public TheorySolver, public FpBvCombListener {
 public:
  /* The DPLL engine is the main search's; the lazy engine does not use
     it. */
  BVSolverInterface(const BvConfig* config, TermManager* tm, DpllSolver* dpll);
  ~BVSolverInterface() override;

  /* The engine: both a theory solver and a listener. */
  TheorySolver* engine() const { return engine_; }

  std::string name() const override { return engine_->name(); }
  /* The front keeps the logger too, so that it answers get_logger like
     every solver. */
  void set_logger(Logger* l) override
  {
    TheorySolver::set_logger(l);
    engine_->set_logger(l);
  }
  void set_termination_test(TerminationTest* t) override { engine_->set_termination_test(t); }
  uint16_t tell_atom(Term* atom) override { return engine_->tell_atom(atom); }
  void retract_atom(Term* atom) override { engine_->retract_atom(atom); }
  void new_decision_level() override { engine_->new_decision_level(); }
  void cancel_until(uint32_t level) override { engine_->cancel_until(level); }
  void push() override { engine_->push(); }
  void pop() override { engine_->pop(); }
  bool assume_lit(TermLit lit) override { return engine_->assume_lit(lit); }
  bool assume_eq(TheoryEq& eq) override { return engine_->assume_eq(eq); }
  bool check(bool approximate) override { return engine_->check(approximate); }
  void get_conflict(TermLitList& out) override { engine_->get_conflict(out); }
  proof::Proof* get_conflict_proof() override { return engine_->get_conflict_proof(); }
  TermLit get_next_implied() override { return engine_->get_next_implied(); }
  bool get_explanation(TermLit implied, bool needed, TermLitList& out) override
  {
    return engine_->get_explanation(implied, needed, out);
  }
  proof::Proof* get_explanation_proof(TermLit implied) override { return engine_->get_explanation_proof(implied); }
  bool has_lemma() override { return engine_->has_lemma(); }
  LemmaRecord get_lemma(TermLitList& out) override { return engine_->get_lemma(out); }
  proof::Proof* get_lemma_proof(void* handle) override { return engine_->get_lemma_proof(handle); }
  void retract_lemma(void* handle) override { engine_->retract_lemma(handle); }
  void prepare_model() override { engine_->prepare_model(); }
  Term* get_model_value(Term* t) override { return engine_->get_model_value(t); }
  int64_t get_value_level(Term* t) override { return engine_->get_value_level(t); }
  void build_abstract_model() override { engine_->build_abstract_model(); }
  int are_equal_in_model(Term* a, Term* b) override { return engine_->are_equal_in_model(a, b); }
  bool is_alien(Term* t) override { return engine_->is_alien(t); }
  void add_interface_term(Term* t) override { engine_->add_interface_term(t); }
  void remove_interface_term(Term* t) override { engine_->remove_interface_term(t); }
  bool is_interesting_equality(Term* a, Term* b) override { return engine_->is_interesting_equality(a, b); }
  Statistics get_statistics() override { return engine_->get_statistics(); }
  void set_itp_groups(itp::AtomClassifier* groups) override { engine_->set_itp_groups(groups); }
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof) override
  {
    return engine_->interpolate(classifier, theory_proof);
  }
  std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier, proof::Proof* theory_proof,
                                                      EqItpMap* splits) override
  {
    return engine_->split_proof(classifier, theory_proof, splits);
  }
  proof::ProofNode* build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof) override
  {
    return engine_->build_proof_node(pm, theory_proof);
  }
  bool attach_opt_search(void* search) override { return engine_->attach_opt_search(search); }
  bool detach_opt_search() override { return engine_->detach_opt_search(); }
  bool update_opt_search() override { return engine_->update_opt_search(); }
  bool supports_optimization() const { return true; }

  void set_fp_variable_encoder(FpBvCombination* encoder) override { listener_->set_fp_variable_encoder(encoder); }
  void tell_fp_bv_term(Term* t) override { listener_->tell_fp_bv_term(t); }
  void retract_fp_bv_term(Term* t) override { listener_->retract_fp_bv_term(t); }
  void get_fp_bv_term_bits(Term* t, std::vector<int32_t>& out) override { listener_->get_fp_bv_term_bits(t, out); }

 private:
  TheorySolver* engine_;
  FpBvCombListener* listener_;
};

}  // namespace tblt

#endif
