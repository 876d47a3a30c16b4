/* The simplifying SAT solver: the solver of Solver.h with subsumption,
   self-subsuming resolution and bounded variable elimination before the
   search. A variable that is used after an elimination (in clauses or
   assumptions added later) must be frozen before; the variables of the
   assumptions of a solve are frozen for that solve. Eliminated variables
   get their values in the model when extend_model is on, and stay
   undefined (or whatever the search left) when it is off. */
#ifndef TESK_MINISAT_SIMPSOLVER_H
#define TESK_MINISAT_SIMPSOLVER_H

#include <deque>

#include "minisat/Solver.h"

namespace Minisat {

class SimpSolver : public Solver {
 public:
  explicit SimpSolver(const SolverParams& params = SolverParams());
  ~SimpSolver() override;

  Var newVar(lbool upol = l_Undef, bool dvar = true);
  Var newVar(bool upol, bool dvar = true) { return newVar(lbool(upol), dvar); }
  void releaseVar(Lit l);

  bool addClause(const vec<Lit>& ps);
  bool addEmptyClause();
  bool addClause(Lit p);
  bool addClause(Lit p, Lit q);
  bool addClause(Lit p, Lit q, Lit r);
  bool addClause_(vec<Lit>& ps);

  /* A frozen variable is never eliminated. */
  void setFrozen(Var v, bool b);
  bool isEliminated(Var v) const { return eliminated[v]; }

  /* Simplifies the clauses (subsumption, variable elimination); with
     turn_off_elim the simplification is done for good and its memory
     freed. False once the clauses are unsatisfiable. */
  bool eliminate(bool turn_off_elim = false);

  bool solve(const vec<Lit>& assumps, bool do_simp = true, bool turn_off_simp = false);
  lbool solveLimited(const vec<Lit>& assumps, bool do_simp = true, bool turn_off_simp = false);
  bool solve(bool do_simp = true, bool turn_off_simp = false);
  bool solve(Lit p, bool do_simp = true, bool turn_off_simp = false);
  bool solve(Lit p, Lit q, bool do_simp = true, bool turn_off_simp = false);
  bool solve(Lit p, Lit q, Lit r, bool do_simp = true, bool turn_off_simp = false);

  /* Parameters (see SolverParams). */
  int grow;
  int clause_lim;
  int subsumption_lim;
  double simp_garbage_frac;
  bool use_elim;
  bool extend_model;

  /* Totals. */
  int merges = 0;
  int eliminated_vars = 0;

 protected:
  /* Eliminated clauses for the model extension: each clause's literals
     (the eliminated variable's first) followed by its size. */
  std::vector<uint32_t> elimclauses;
  std::vector<char> touched;
  std::vector<std::vector<CRef>> occurs;
  std::vector<char> occ_dirty;
  std::vector<int> n_occ;
  std::deque<CRef> subsumption_queue;
  std::vector<char> frozen;
  std::vector<char> eliminated;
  int bwdsub_assigns = 0;
  int n_touched = 0;
  CRef bwdsub_tmpunit;
  bool use_simplification = true;

  /* The heap of elimination candidates, cheapest first. */
  std::vector<Var> elim_heap;
  std::vector<int> elim_index;
  uint64_t elimCost(Var v) const
  {
    return (uint64_t)n_occ[toInt(mkLit(v))] * (uint64_t)n_occ[toInt(~mkLit(v))];
  }
  bool elimLt(Var a, Var b) const
  {
    const uint64_t ca_ = elimCost(a), cb = elimCost(b);
    return ca_ < cb || (ca_ == cb && a < b);
  }
  bool elimInHeap(Var v) const { return elim_index[v] >= 0; }
  void elimUp(int i);
  void elimDown(int i);
  void elimInsert(Var v);
  void elimUpdate(Var v);
  Var elimRemoveMin();
  void elimClear();

  lbool solve_(bool do_simp, bool turn_off_simp);
  std::vector<CRef>& lookupOccurs(Var v);
  void checkLits(const vec<Lit>& ps) const;
  void updateElimHeap(Var v);
  void gatherTouchedClauses();
  bool merge(const Clause& ps, const Clause& qs, Var v, vec<Lit>& out_clause);
  bool merge(const Clause& ps, const Clause& qs, Var v, int& size);
  bool backwardSubsumptionCheck();
  bool eliminateVar(Var v);
  void extendModel();
  void removeClause(CRef cr);
  bool strengthenClause(CRef cr, Lit l);
  void mkElimClause(Var v, const Clause& c);
  void mkElimUnit(Lit x);
  void garbageCollect() override;
};

}  // namespace Minisat

#endif
