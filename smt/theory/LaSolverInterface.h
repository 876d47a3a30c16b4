/* The theory solver of linear arithmetic over the rationals.

   Atoms become constraint ids of the linear term mapper and bound atoms
   on (slack) variables of the simplex solver; assumed literals are pushed
   on the simplex's constraint stack, one count per decision level, and
   popped again on backtracking. Equalities are either split by lemmas
   (x = y or not x <= y or not y <= x) or handled as disequalities in the
   simplex; constant atoms become unit lemmas. Interface equalities from
   theory combination get constraint ids of their own. Conflicts and
   implied literals come from the simplex as constraint ids and go back to
   the DPLL engine as literals, with Farkas proofs when proofs are on.

   Integer arithmetic needs the LA(Z) solver, which this build does not
   have: the first integer atom fails with an error. */
#ifndef TESK_SMT_THEORY_LASOLVERINTERFACE_H
#define TESK_SMT_THEORY_LASOLVERINTERFACE_H

#include <stdint.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/la/DeltaValue.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"
#include "smt/laz/Solver.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

namespace la {
/* The largest integer not above v. */
Number floor(const DeltaValue& v);
/* Moves non-basic interface variables of s that share a value with
   another interface variable to values of their own, within their bounds
   and keeping every basic variable feasible and every integer variable
   (by is_int) of their columns integral. */
void diversify_values(Solver& s, const std::function<bool(int32_t)>& is_int);
/* Whether every live basic variable of the column whose term is of
   integer sort has an integral value without delta part. */
bool column_ints_integral(Solver& s, const Tableau::Column& column, TermManager* tm,
                          LinearTermMapper& mapper);
}  // namespace la

namespace proof {
class TheoryCombinationChain;
}

/* Terms in insertion order, without duplicates. */
class OrderedTermSet {
 public:
  bool insert(Term* t);
  bool contains(Term* t) const { return set_.find(t) != nullptr; }
  bool empty() const { return terms_.empty(); }
  size_t size() const { return terms_.size(); }
  Term* back() const { return terms_.back(); }
  void pop_back();
  /* Removes t (searched from the back); false when absent. */
  bool erase(Term* t);
  const std::vector<Term*>& terms() const { return terms_; }

 private:
  std::vector<Term*> terms_;
  HashTable<Term*, void, TermHash> set_;
};

class LaSolverInterface : public TheorySolver {
 public:
  LaSolverInterface(const LaConfig& config, TermManager* tm);
  ~LaSolverInterface() override;

  std::string name() const override { return "la"; }
  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override;

  // ---- atoms and assumptions
  uint16_t tell_atom(Term* atom) override;
  void retract_atom(Term* atom) override;
  bool is_alien(Term* t) override;
  bool assume_lit(TermLit lit) override;
  bool assume_eq(TheoryEq& eq) override;

  // ---- checks and backtracking
  void new_decision_level() override;
  void cancel_until(uint32_t level) override;
  /* Activates the simplex (once). */
  void push() override;
  bool check(bool approximate) override;
  bool has_lemma() override;
  void prepare_model() override;

  // ---- conflicts, implications, explanations
  void get_conflict(TermLitList& out) override;
  proof::Proof* get_conflict_proof() override;
  TermLit get_next_implied() override;
  bool get_explanation(TermLit implied, bool needed, TermLitList& out) override;
  proof::Proof* get_explanation_proof(TermLit implied) override;

  // ---- lemmas: the handle of a lemma is the term it is retracted by
  // (the split equality, or null)
  LemmaRecord get_lemma(TermLitList& out) override;
  proof::Proof* get_lemma_proof(void* handle) override;
  void retract_lemma(void* handle) override;

  // ---- models and interface terms
  Term* get_model_value(Term* t) override;
  void build_abstract_model() override;
  int are_equal_in_model(Term* a, Term* b) override;
  void add_interface_term(Term* t) override;
  void remove_interface_term(Term* t) override;
  bool is_interesting_equality(Term* a, Term* b) override;

  // ---- statistics and proof hooks
  Statistics get_statistics() override;
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof) override;
  std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier,
                                                      proof::Proof* theory_proof,
                                                      EqItpMap* splits) override;
  proof::ProofNode* build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof) override;

  bool has_product_vars() const { return !mapper_.product_vars.empty(); }
  /* Gives every arithmetic subterm of t its variable. */
  void register_term(Term* t);
  /* The value of t through its linear relation, or null. */
  Term* evaluate_linear_term(Term* t);
  // The model value of an LA variable: the integer solver's model, when it
  // has one, is the model; false when the variable has no value.
  bool model_value_of(int32_t var, Number& x);
  /* Moves non-basic interface variables that share their value with
     another interface variable to values of their own. */
  static void diversify_interface_values(la::Solver& s, TermManager* tm, la::LinearTermMapper& mapper);

  // read by the tests
  la::Solver& simplex() { return *la_solver_; }
  la::LinearTermMapper& mapper() { return mapper_; }
  la::SlackManager& slack_manager() { return slack_manager_; }
  /* The integer solver, null until a check needed it. */
  laz::Solver* laz_solver() { return laz_.get(); }
  uint64_t num_eq_split() const { return num_eq_split_; }
  const std::vector<TermLit>& unit_lemmas() const { return unit_lemmas_; }
  const OrderedTermSet& split_queue() const { return split_queue_; }
  const std::vector<Term*>& diseq_atoms() const { return diseq_atoms_; }
  bool eq_flags(Term* atom, uint64_t& word) const;
  const std::deque<int32_t>& delayed() const { return delayed_; }
  const std::vector<la::LinearConstraint>& nonzero_terms() const { return nonzero_terms_; }
  bool has_int_atoms() const { return has_int_atoms_; }
  bool euf_fragment() const { return euf_fragment_; }
  const HashTable<Term*, void, TermHash>& la_atoms() const { return la_atoms_; }

 private:
  struct EqKey {
    Term* a;
    Term* b;
    bool operator==(const EqKey& o) const { return a == o.a && b == o.b; }
  };
  struct EqKeyHash {
    uint64_t operator()(const EqKey& k) const
    {
      const uint64_t x = k.a->id;
      return ((x << 32) | (x >> 32)) + k.b->id;
    }
  };
  struct ExplanationEntry {
    std::vector<int32_t> ids;
    proof::Proof* proof = nullptr;
  };

  bool proofs() const;
  bool pure_filtering() const;
  bool polarity_is_positive_only(Term* atom) const;
  bool is_la_atom(Term* atom) const;
  bool is_equality(Term* atom) const;
  bool has_int_terms(const la::LinearRelation& r) const;
  bool is_var_or_ite(Term* t) const;
  EqKey key_of(Term* a, Term* b) const;
  bool assume_constraint(int32_t c);
  void ensure_laz_solver();
  void leave_euf_fragment();
  void schedule_postponed_splits();
  void forget_constraints_above(int32_t a);
  void drop_asserted_from(int32_t first);
  void restore_itf_eq(int32_t c);
  void drain_pending(bool& result, bool& activity);
  /* Appends the literals of constraint id c. With proofs on, an interface
     equality's explanation is added to chain, made on first use over a
     theory proof of premise (which gains a reference); chain stays null
     when reuse is set (the caller keeps an equivalent chain). */
  void expand_id(int32_t c, TermLitList& out, proof::Proof* premise, proof::TheoryCombinationChain*& chain,
                 bool reuse = false);
  Logger& log();
  bool log_on() const;
  void log_lit(TermLit lit);
  void set_last_proof(proof::Proof* p);

  const LaConfig* config_;
  la::Solver* la_solver_;
  la::LinearTermMapper mapper_;
  la::SlackManager slack_manager_;
  std::vector<uint32_t> level_sizes_;
  uint32_t num_level_constraints_;
  HashTable<Term*, uint64_t, TermHash> eq_atom_flags_;
  bool has_int_atoms_;
  bool last_check_result_;
  HashTable<int32_t, ExplanationEntry> expl_cache_;
  int32_t last_implied_;
  std::deque<int32_t> pending_;
  std::deque<int32_t> delayed_;
  std::vector<std::pair<Term*, int32_t>> told_atoms_;
  OrderedTermSet split_queue_;
  std::vector<Term*> diseq_atoms_;
  uint64_t num_eq_split_;
  std::vector<TermLit> unit_lemmas_;
  HashTable<EqKey, uint64_t, EqKeyHash> itf_eq_ids_;
  HashTable<int32_t, TheoryEq*> itf_eq_by_id_;
  HashTable<int32_t> itf_eq_atom_ids_;
  TheoryEq* pending_conflict_;
  bool has_alien_terms_;
  int32_t alien_terms_id_;
  uint64_t num_delayed_levels_;
  std::vector<la::LinearConstraint> nonzero_terms_;
  bool euf_fragment_;
  int32_t euf_breaker_id_;
  std::deque<int32_t> euf_delayed_;
  uint64_t num_euf_levels_;
  proof::Proof* last_proof_;
  HashTable<Term*, void, TermHash> la_atoms_;
  HashTable<Term*, void, TermHash> itf_terms_;
  // the integer solver, made at the first check after an integer atom
  // and dropped (keeping its statistics) when atoms are retracted
  std::unique_ptr<laz::Solver> laz_;
  /* The interface variables of the simplex, for the integer solver. */
  struct ItfVarChecker : laz::InterfaceTermChecker {
    const la::Solver* simplex = nullptr;
    bool is_interface_var(int32_t x) const override { return simplex->interface_vars_.contains(x); }
  };
  ItfVarChecker itf_var_checker_;
  uint64_t laz_stats_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<Term*> laz_lemma_;
  HashTable<int32_t, la::LinearRelation> itf_eq_relations_;
  bool laz_lemma_extended_ = false;
  bool laz_conflict_ = false;
  uint64_t num_laz_lemmas_ = 0;
  void drop_laz_solver();
  void laz_push_done(int32_t c, bool ok);
  void laz_popped(int32_t c);

  /* The interpolator and its mapper, made on the first proof hook
     (LaSolverItp.cpp). */
  struct ItpState;
  struct ItpStateDeleter {
    void operator()(ItpState* s) const;
  };
  ItpState* itp_state();
  std::unique_ptr<ItpState, ItpStateDeleter> itp_;
};

}  // namespace tblt

#endif
