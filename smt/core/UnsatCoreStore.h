/* The unsat-core store of a solver environment.

   The store remembers the asserted formulas (as the user gave them, with a
   null entry for each open backtrack point) and which formula the CNF
   conversion was working on when each clause record was made. After an
   unsatisfiable search it answers the set of asserted formulas that forms
   an unsatisfiable core, computed on the first request after the core
   became invalid, by one of three methods:

   - from the engine's refutation: the formulas of the input clauses at its
     leaves (unsat_core_generation 1 and 2);
   - from the engine's final conflict over labels: every formula F is
     asserted as (or (not l) F) with a fresh label l assumed true in every
     search (unsat_core_generation 3);
   - through an external Boolean extractor that gets the recorded clauses
     in groups, one per formula, and the stored theory lemmas in group 0
     (1 and 2, when an extractor is installed).

   A formula that is (or that preprocessing turned into) the constant false
   is a core on its own and stays one until it is popped. A computed core
   stays the answer until the next pop; a failed computation leaves the
   core invalid, so the next request computes again. */
#ifndef TESK_SMT_CORE_UNSATCORESTORE_H
#define TESK_SMT_CORE_UNSATCORESTORE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class DpllSolver;
class TermManager;

namespace proof {
class Proof;
}

/* A Boolean unsat-core extractor over grouped clauses in DIMACS form
   (variable v is v + 1, its negation -(v + 1)). The clauses of all groups
   are unsatisfiable together; extract fills result with group numbers,
   each from 1 to the largest group, whose clauses together with those of
   group 0 are unsatisfiable, and answers true, or answers false when it
   fails. Group 0 is background and is never reported. */
class BooleanUnsatCoreExtractor {
 public:
  virtual ~BooleanUnsatCoreExtractor() {}
  virtual bool extract(std::vector<std::vector<int32_t>>& clauses, std::vector<int32_t>& groups,
                       std::vector<int32_t>& result) = 0;
};

struct ClauseAddressHash {
  uint64_t operator()(const dpll::Clause* c) const
  {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c));
  }
};

class UnsatCoreStore {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  typedef HashTable<Term*, void, TermHash> TermSet;
  typedef HashTable<dpll::Clause*, void, ClauseAddressHash> ClauseSet;
  typedef HashTable<dpll::Clause*, Term*, ClauseAddressHash> ClauseFormulaMap;
  typedef HashTable<Term*, ClauseSet*, TermHash> FormulaClausesMap;
  typedef TermSet::iterator iterator;

  /* Over the environment's engine, which must have been built with a
     configuration and a term manager. */
  explicit UnsatCoreStore(DpllSolver* solver);
  ~UnsatCoreStore();
  UnsatCoreStore(const UnsatCoreStore&) = delete;
  UnsatCoreStore& operator=(const UnsatCoreStore&) = delete;

  /* Records an asserted formula before preprocessing; answers the formula
     to assert in its place (with labels, the label implies the formula). */
  Term* add_formula(Term* formula);
  /* Preprocessing turned the formula asserted last into false. */
  void record_false_formula();
  void push_backtrack_point();
  /* A backtrack point must be open. */
  void pop_backtrack_point();
  /* Appends the label assumptions (with labels only); answers whether
     labels are in use. */
  bool add_label_assumptions(std::vector<int32_t>& assumptions);
  /* A clause record made while converting the formula asserted last; the
     store takes one reference. Nothing is recorded with labels, nor while
     a backtrack point or nothing is on top of the formula stack. */
  void record_clause(dpll::Clause* c);
  /* Installs (or, with null, removes) the external extractor; not owned. */
  void set_extractor(BooleanUnsatCoreExtractor* e) { extractor = e; }

  /* The core, computed first when it is not valid. Throw error. */
  iterator core_begin();
  iterator core_end();

  /* Read by the tests and the environment's dumps. */
  const std::vector<Term*>& asserted() const { return formulas; }
  const std::vector<int32_t>& labels() const { return label_literals; }
  bool uses_labels() const { return use_labels; }
  bool is_core_valid() const { return core_valid; }
  size_t recorded_clause_count() const { return clause_formula.size(); }

 private:
  friend class ProofLeafClauses;

  Term* make_label();
  void ensure_core();
  void compute_core_from_proof();
  void compute_core_from_assumptions();
  void compute_core_with_extractor();
  void forget_top_clauses();
  void clear_core();

  DpllSolver* solver;
  TermManager* term_manager;
  TermSet core;
  int32_t false_formula_index;
  std::vector<Term*> formulas;
  std::vector<int32_t> label_literals;
  ClauseFormulaMap clause_formula;
  FormulaClausesMap formula_clauses;
  /* parallel to formulas: the clauses first recorded (or recorded again)
     for that entry, so that a pop forgets exactly those */
  std::vector<std::vector<dpll::Clause*>> entry_clauses;
  bool core_valid;
  bool use_labels;
  BooleanUnsatCoreExtractor* extractor;
};

/* The input clauses at the leaves of a resolution proof, each holding one
   reference (as does the collector on the proof), in depth-first order:
   the first premise of a chain is visited last, a node shared by several
   premises once. Theory lemmas and other leaves are not collected. */
class ProofLeafClauses {
 public:
  typedef std::vector<dpll::Clause*>::const_iterator iterator;

  explicit ProofLeafClauses(proof::Proof* root);
  ~ProofLeafClauses();
  ProofLeafClauses(const ProofLeafClauses&) = delete;
  ProofLeafClauses& operator=(const ProofLeafClauses&) = delete;

  iterator begin();
  iterator end();
  void collect();

 private:
  proof::Proof* proof;
  std::vector<dpll::Clause*> leaf_clauses;
  bool collected;
};

/* The DIMACS form of a clause without the literals of the dropped
   variables, sorted ascending. */
void clause_to_ints(const dpll::Clause* c, const HashTable<int32_t, void>& dropped,
                    std::vector<int32_t>& out);
/* The order in which the recorded clauses go to an extractor: by sequence
   number, and stand-alone records (number 0) by size, then literals. */
bool clause_less(const dpll::Clause* a, const dpll::Clause* b);

}  // namespace tblt

#endif
