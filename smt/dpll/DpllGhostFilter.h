/* The ghost-literal filter of the DPLL engine and its clause occurrence
   index. For the literals it covers (theory atoms, or every literal when
   index_all is set) it lists the indexed clauses containing them. A true
   literal is a ghost when every such clause was already satisfied by an
   earlier literal: the theories need not hear of it. An unassigned
   variable is a ghost when every clause of either literal is satisfied:
   branching skips it. The index follows backtrack points through an undo
   log. */
#ifndef TESK_SMT_DPLL_DPLLGHOSTFILTER_H
#define TESK_SMT_DPLL_DPLLGHOSTFILTER_H

#include <stdint.h>

#include <unordered_set>
#include <vector>

#include "smt/dpll/Clause.h"

namespace tblt {

class DpllSolver;
class TheoryManagerInterface;

class DpllGhostFilter {
 public:
  typedef dpll::Clause Clause;

  DpllGhostFilter(const DpllSolver* solver, bool index_all);
  ~DpllGhostFilter();
  DpllGhostFilter(const DpllGhostFilter&) = delete;
  DpllGhostFilter& operator=(const DpllGhostFilter&) = delete;

  void set_theory_manager(TheoryManagerInterface* tm) { theory_manager_ = tm; }
  /* Indexes the clause under its covered literals. */
  void add_clause(Clause* c);
  /* Takes the clause out of the index. */
  void remove_clause(Clause* c);
  /* The variable is never a ghost. */
  void keep_var(int32_t var);
  void push();
  /* Undoes the additions and keep marks made since the matching push. */
  void pop();
  /* The clauses containing the literal, or null beyond the index. */
  const std::vector<Clause*>* occurrences(int32_t lit) const;
  /* Ghost test of a true literal. */
  bool is_ghost_lit(int32_t lit, bool use_keep) const;
  /* Ghost test of an unassigned variable. */
  bool is_ghost_var(int32_t var) const;
  bool covers(int32_t lit) const;
  bool index_all() const { return index_all_; }

 private:
  const DpllSolver* solver_;
  TheoryManagerInterface* theory_manager_;
  bool index_all_;
  std::vector<std::vector<Clause*>> occurrences_;
  std::unordered_set<int32_t> keep_vars_;
  std::unordered_set<Clause*> removed_;
  std::unordered_set<Clause*> purge_;
  /* 1 push marker; clause address | 1 clause indexed; 2 * v keep mark. */
  std::vector<uint64_t> undo_log_;
};

}  // namespace tblt

#endif
