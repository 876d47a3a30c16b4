/* The theory solver of equality with uninterpreted functions. All
   reasoning is done by its e-graph; the solver adds the bookkeeping of the
   theory manager's protocol: the atoms it takes, the queue of assumed
   literals fed to the e-graph at each check, decision levels and
   backtrack points, conflicts and explanations as literal lists (an
   equality received from another theory replaced by that theory's own
   explanation), the implied literals with their trail stamps, dynamic
   Ackermann lemmas, the model classes and the equality exchange. */
#ifndef TESK_SMT_EUF_EUFSOLVER_H
#define TESK_SMT_EUF_EUFSOLVER_H

#include <stdint.h>

#include <deque>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/euf/EGraph.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class EqExchange;
namespace euf {
class Interpolator;
}

class EufSolverInterface : public TheorySolver {
 public:
  EufSolverInterface(const EufConfig& config, TermManager* tm);
  ~EufSolverInterface() override;

  std::string name() const override { return "euf"; }
  bool uses_egraph() const override { return true; }
  void set_logger(Logger* l) override;
  euf::EqPropagator* create_eq_propagator(EqExchange* hub) override;
  uint16_t tell_atom(Term* atom) override;
  void retract_atom(Term* atom) override;
  void new_decision_level() override;
  void cancel_until(uint32_t level) override;
  void push() override;
  void pop() override;
  bool assume_lit(TermLit lit) override;
  bool assume_eq(TheoryEq& eq) override;
  bool check(bool approximate) override;
  void get_conflict(TermLitList& out) override;
  proof::Proof* get_conflict_proof() override;
  TermLit get_next_implied() override;
  bool get_explanation(TermLit implied, bool needed, TermLitList& out) override;
  proof::Proof* get_explanation_proof(TermLit implied) override;
  bool has_lemma() override;
  LemmaRecord get_lemma(TermLitList& out) override;
  proof::Proof* get_lemma_proof(void* handle) override;
  void retract_lemma(void* handle) override;
  void prepare_model() override {}
  Term* get_model_value(Term* t) override;
  void build_abstract_model() override {}
  int are_equal_in_model(Term* a, Term* b) override;
  bool is_alien(Term* t) override;
  Statistics get_statistics() override;
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof) override;
  std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier,
                                                      proof::Proof* theory_proof,
                                                      EqItpMap* splits) override;
  /* The proof-graph node of an equality proof ("euf-..." rules), or null
     when it holds a step that has no rule. */
  proof::ProofNode* build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof) override;

  euf::Solver* get_egraph() const { return egraph_; }
  /* The equality interpolator, made on first use. */
  euf::Interpolator* get_interpolator();
  Term* get_root(Term* t) const;
  euf::Solver::ClassIterator class_begin(Term* t) const { return egraph_->class_begin(t); }
  euf::Solver::ClassIterator class_end(Term*) const { return egraph_->class_end(); }
  void add_ack_kind(uint32_t kind) { ack_kinds_.insert(kind); }
  /* Rebuilds the model classes, preferring the terms of interface_terms
     as representatives. */
  void build_model(const TermSet& interface_terms);
  const TermList* get_model_class(Term* root) const;
  /* Explains an equality that this solver's e-graph derived, expanding
     foreign equalities one level deep. */
  bool explain_equality(Term* lhs, Term* rhs, TermLitList& out, proof::Proof** proof);

  bool accept_all_atoms;

 private:
  struct LitHash {
    uint64_t operator()(TermLit l) const { return static_cast<uint64_t>(l); }
  };
  struct U64Hash {
    uint64_t operator()(uint64_t k) const { return k; }
  };
  struct PairHash {
    uint64_t operator()(const std::pair<Term*, Term*>& p) const
    {
      return (p.first->id << 32) + p.second->id;
    }
  };
  struct AckEntry {
    bool active = false;
    uint64_t count = 0;
  };

  bool log_on(int level) const;
  Logger& log(int level);
  void write_lit(TermLit lit);
  void fill_output(const TermList& atoms, bool first_negated, TermLitList& out);
  void expand_foreign(TermLit lit, TermLitList& out);
  void collect_ack_candidates();
  bool alien(Term* t, bool top);
  void replay_after_explanation(uint32_t target);

  const EufConfig* config_;
  euf::Solver* egraph_;
  euf::EqPropagator* eq_propagator_;
  uint32_t decision_level_;
  uint32_t push_depth_;
  TermList scratch_atoms_;
  euf::EqProof* last_proof_;
  HashTable<Term*, uint64_t, TermHash> implied_stamps_;
  std::deque<TermLit> pending_lits_;
  HashTable<TermLit, TheoryEq*, LitHash> foreign_eqs_;
  HashTable<Term*, Term*, TermHash> model_reps_;
  HashTable<Term*, TermList, TermHash> model_classes_;
  uint64_t next_lemma_handle_;
  HashTable<std::pair<Term*, Term*>, AckEntry, PairHash> ack_pairs_;
  HashTable<uint64_t, std::pair<Term*, Term*>, U64Hash> ack_lemmas_;
  std::deque<std::pair<Term*, Term*>> ack_queue_;
  uint64_t active_lemmas_;
  TermLitList second_lemma_;
  uint64_t second_lemma_handle_;
  uint64_t lemmas_generated_;
  uint64_t lemmas_deleted_;
  HashTable<uint64_t, void, U64Hash> ack_kinds_;
  /* The literals given to the e-graph, with the decision level of each:
     an explanation of an implied literal undoes the e-graph back to the
     literal's implication, and the next backtrack asserts again what the
     search still holds. */
  std::vector<std::pair<TermLit, uint32_t>> asserted_log_;
  bool explained_back_;
  euf::Interpolator* interpolator_;
};

}  // namespace tblt

#endif
