/* The lemmas-on-demand array engine. Array terms stay uninterpreted for
   the rest of the solver; at each final check the engine takes the model
   values that the other theory solvers give to index and element terms,
   propagates every registered read down through writes, up to writes
   built over an array and across array equalities, and when two reads
   meet at one array with equal index values but different values it
   queues a refinement lemma that rules the situation out. Write lemmas
   (read(write(a, i, e), i) = e) and extensionality lemmas (with a fresh
   witness index) are queued eagerly when their terms are registered.

   The engine works with the theory manager's EUF solver, or with one of
   its own when theory.euf.enabled is off; it fails a check only when that
   own EUF solver fails. The array solver interface forwards the theory
   solver operations to it. */
#ifndef TESK_SMT_ARR_LODSOLVER_H
#define TESK_SMT_ARR_LODSOLVER_H

#include <stdint.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/arr/ModelBuilder.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class TermManager;
class Logger;
class TerminationTest;
class EufSolverInterface;
namespace euf {
class Solver;
}
namespace itp {
class AtomClassifier;
}

namespace arr {

class ModelComputer;
class LemmaProof;

class LodSolver {
 public:
  /* The unit of read propagation: read has reached array, coming from
     from (null for the first step) by a step of the kind. For an
     equality node read is the array equality itself. */
  enum Kind : int32_t { DOWN = 0, UP = 1, EQ = 2, INIT = 3 };
  struct PropNode {
    Term* read = nullptr;
    Term* array = nullptr;
    Term* from = nullptr;
    int32_t kind = INIT;
  };

  LodSolver(const ArrayConfig* options, TermManager* tm, EufSolverInterface* euf);
  ~LodSolver();
  LodSolver(const LodSolver&) = delete;
  LodSolver& operator=(const LodSolver&) = delete;

  // ---- the operations the array interface forwards
  void set_logger(Logger* logger);
  void set_termination_test(TerminationTest* test) { termination_test_ = test; }
  /* As a theory solver answers: 0x100 (handled, always) | owned. */
  uint16_t tell_atom(Term* atom);
  void retract_atom(Term* atom);
  void new_decision_level();
  void cancel_until(uint32_t level);
  void push_backtrack_point();
  void pop_backtrack_point();
  bool assume_lit(TermLit lit);
  /* False only when the engine's own EUF solver fails. */
  bool check(bool partial);
  void get_conflict(TermLitList& out);
  bool has_lemma() const;
  LemmaRecord get_lemma(TermLitList& out);
  /* Hands over the proof of the lemma given last (null without proofs). */
  proof::Proof* get_lemma_proof();
  void retract_lemmas() {}
  void build_model();
  Term* get_model_value(Term* t);
  TheorySolver::Statistics get_statistics() const;
  void set_itp_groups(itp::AtomClassifier* groups) { itp_groups_ = groups; }
  void set_color_restriction(bool restricted) { color_restricted_ = restricted; }
  void set_model_computer(ModelComputer* computer) { model_computer_ = computer; }

  // ---- services also used by the lemma construction
  /* read(a, i), or the element of a constant array a when fold is set;
     built without simplification. */
  Term* make_read(Term* a, Term* i, bool fold);
  /* The model-value image of a term for the current check. */
  Term* value_of(Term* t);
  /* The witness index of the array equality eq. */
  Term* witness_constant(Term* eq);

  bool owns_euf() const { return owns_euf_; }
  EufSolverInterface* euf_solver() const { return euf_; }
  ModelBuilder* model_builder() const { return model_builder_; }

 private:
  typedef HashTable<Term*, void, TermHash> Set;
  typedef HashTable<Term*, PropNode, TermHash> ReadTable;
  struct U32Hash {
    uint64_t operator()(uint32_t k) const { return k; }
  };

  bool log_on(int level) const;
  Logger& log(int level);
  void write_clause(const TermLitList& clause);
  bool is_array_type(const Type* t) const;
  bool is_array_eq(const Term* t) const;
  bool proofs() const;

  // registration
  void walk(Term* atom, bool tell, bool& owned);
  bool register_term(Term* t, Term* owner);
  void unregister_term(Term* t, Term* owner);
  void register_index(Term* t);

  // check and propagation
  bool propagate();
  bool separate_fun_args();
  bool connect_const_bases(size_t queued_before);
  bool uncovered_index(Type* array_type, const TermList& written);
  bool same_value(Term* a, Term* b) { return value_of(a) == value_of(b); }
  bool same_read_value(Term* x, Term* u, Term* uv);
  void witness_congruence(Term* eq);
  std::string node_text(const PropNode& n) const;
  void queue_clause();

  // lemma construction
  std::vector<uint32_t> groups_of(Term* t) const;
  bool intersect_groups(Term* t);
  size_t count_common(Term* t) const;
  void lemma_start(Term* x, Term* y);
  void write_step_premise(Term* i, Term* j, Term* k);
  void eq_step_premises(Term* a, Term* b);
  void path_premises(const PropNode& start, Term* j, Term* k);
  void index_premise(Term* k, Term* j);
  void conclusion(Term* x, Term* y);
  void read_conflict(const PropNode& recorded, const PropNode& current);
  void const_conflict(const PropNode& current, Term* v);
  void append(Term* atom, bool negated) { clause_.push_back(make_term_lit(atom, negated)); }
  bool is_true(Term* t) const;
  bool is_false(Term* t) const;

  const ArrayConfig* options_;
  TermManager* mgr_;
  ModelComputer* model_computer_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_;
  HashTable<Term*, ReadTable, TermHash> read_tables_;
  HashTable<Term*, Set, TermHash> write_parents_;
  HashTable<Term*, Term*, TermHash> witness_reads_;
  HashTable<Term*, Set, TermHash> read_atoms_;
  TermList candidates_;
  HashTable<Term*, Term*, TermHash> registered_writes_;
  TermList write_queue_;
  Set registered_array_eqs_;
  TermEvaluator::ValueTable value_memo_;
  std::vector<bool> eval_marks_;
  Set emitted_premises_;
  Set told_atoms_;
  HashTable<Term*, uint64_t, TermHash> const_array_refs_;
  HashTable<Term*, Term*, TermHash> const_bases_;
  /* Applications of uninterpreted functions to arrays, with how many
     registrations hold each. */
  HashTable<Term*, uint64_t, TermHash> fun_apps_;
  HashTable<Term*, int32_t, TermHash> ranks_;
  std::vector<std::pair<Term*, Term*>> ext_queue_;
  TermLitList trail_;
  uint64_t num_levels_;
  std::deque<PropNode> worklist_;
  Configuration private_config_;
  EufSolverInterface* euf_;
  bool owns_euf_;
  euf::Solver* egraph_;
  TermLitList clause_;
  TermLitList explanation_;
  std::deque<TermLitList> refinement_queue_;
  bool euf_conflict_;
  int32_t color_state_;
  HashTable<uint32_t, void, U32Hash> common_groups_;
  uint64_t next_lemma_id_;
  ModelBuilder* model_builder_;
  itp::AtomClassifier* itp_groups_;
  bool color_restricted_;
  LemmaProof* last_proof_;
  uint64_t write_lemmas_;
  uint64_t ext_lemmas_;
  uint64_t refinement_lemmas_;
  uint64_t euf_conflicts_;
  /* Something the array reasoning depends on (the trail, the told atoms)
     changed since the last final check that reasoned about arrays. */
  bool dirty_;
};

}  // namespace arr
}  // namespace tblt

#endif
