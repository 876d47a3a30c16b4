/* Keeps finite sorts (Booleans excepted) from holding more e-graph
   classes than they have values. At the theory manager's final check it
   counts the classes of every finite sort; for a sort with too many it
   either finds values that the e-graph accepts (kept for the model) or
   queues clauses for the DPLL engine: one instantiation clause per term
   for sorts of fewer than 256 values (t = v1 or ... or t = vk), one
   pairwise clause over all the classes for larger ones. */
#ifndef TESK_SMT_THEORY_CARDINALITYCHECKER_H
#define TESK_SMT_THEORY_CARDINALITYCHECKER_H

#include <stdint.h>

#include <deque>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/TermManager.h"
#include "smt/proof/Proof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

namespace euf {
class Solver;
}

class CardinalityChecker {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };
  /* Justifies an instantiation clause: term equals one of its sort's
     values. */
  class CardValueProof : public proof::Proof {
   public:
    explicit CardValueProof(Term* t) : term(t) {}
    Term* term;
  };
  /* Justifies a pairwise merge clause. */
  class CardMergeProof : public proof::Proof {};

  explicit CardinalityChecker(euf::Solver* egraph);
  ~CardinalityChecker();
  CardinalityChecker(const CardinalityChecker&) = delete;
  CardinalityChecker& operator=(const CardinalityChecker&) = delete;

  void set_logger(Logger* logger);
  /* The other enabled solvers, asked for the values of terms. */
  void add_value_solver(TheorySolver* s) { value_solvers_.push_back(s); }
  /* True when at least one clause was queued. */
  bool check();
  bool has_clauses() const { return !clauses_.empty(); }
  /* Moves the front clause (equality atoms, a disjunction) into out. */
  LemmaRecord pop_clause(TermList& out);
  proof::Proof* pop_proof();
  void retract_clause() {}
  void assert_forced_values();
  void retract_forced_values();
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* p);

  const TermList& forced_values() const { return forced_values_; }
  bool forced_values_valid() const { return forced_values_valid_; }

 private:
  struct TypeCountHash {
    uint64_t operator()(const Type* t) const { return t->id; }
  };
  typedef HashTable<Type*, uint64_t, TypeCountHash> CountMap;

  bool log_on() const;
  Logger& log();
  Term* value_of(Term* t);
  bool is_enum_sort(Type* sort);
  bool egraph_solver_present() const;
  bool force_values(const CountMap& counts, const TermList& reps);
  bool generate_clauses(const CountMap& counts, const TermList& reps);

  euf::Solver* egraph_;
  TermManager* term_manager_;
  std::vector<TheorySolver*> value_solvers_;
  Logger* logger_;
  bool owns_logger_;
  TermSet instantiated_terms_;
  int64_t special_case_limit_;
  std::deque<TermList> clauses_;
  std::deque<proof::Proof*> clause_proofs_;
  bool forced_values_valid_;
  TermList forced_values_;
  std::vector<Symbol*> enum_constants_;
  Type* enum_sort_;
};

}  // namespace tblt

#endif
