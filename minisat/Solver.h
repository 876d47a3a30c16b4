/* The CDCL SAT solver: watched literals with blockers, first-UIP learning
   with recursive minimisation, a variable-activity heap, Luby restarts,
   learnt-clause reduction and phase saving; incremental use under
   assumptions.

   Conventions: variables are numbered from 0; every clause is added at
   decision level 0 (between solves). A solve answers l_True with `model`
   holding a value per variable (l_Undef for a variable left open), or
   l_False with `conflict` holding the final conflict: a subset of the
   negated assumptions that is unsatisfiable together with the clauses
   (empty when the clauses alone are unsatisfiable), or l_Undef when a budget
   ran out or the solver was interrupted.

   Choice of the next decision:
   - variable: the preferred-variable list is scanned in order and stops at
     the first unassigned variable; if it is a decision variable it is
     taken, otherwise the activity heap chooses. Only when no preferred
     variable is unassigned, a random variable is tried with probability
     `random_var_freq`, then the heap chooses (highest activity, lowest
     index among equals).
   - value: the user polarity when defined, else the default polarity when
     defined, else a random sign when `rnd_pol` is on, else the saved phase.

   The two polarity conventions differ:
   - user polarity (newVar, setPolarity): l_True (or true) decides the
     NEGATIVE literal of the variable, l_False the positive one;
   - default polarity (setDefaultPolarity): l_True ("true first") decides
     the POSITIVE literal, l_False ("false first") the negative one. */
#ifndef TESK_MINISAT_SOLVER_H
#define TESK_MINISAT_SOLVER_H

#include <stdint.h>

#include <atomic>
#include <vector>

#include "minisat/SolverTypes.h"

namespace Minisat {

/* Every tunable of the solver with its default; a solver copies the record
   into its public members of the same names when it is made, and callers
   may change those members between solves. */
struct SolverParams {
  /* Activity decay of variables and of learnt clauses. */
  double var_decay = 0.95;
  double clause_decay = 0.999;
  /* "rnd-freq": probability of a random decision variable. */
  double random_var_freq = 0.0;
  /* Seed of the solver's random generator (positive). */
  double random_seed = 91648253;
  /* Conflict-clause minimisation: 0 none, 1 basic, 2 recursive. */
  int ccmin_mode = 2;
  /* Phase saving: 0 none, 1 limited to the last level, 2 full. A new solver
     saves no phases; callers that want them set 2. */
  int phase_saving = 0;
  /* Random polarity of decisions (after user and default polarity). */
  bool rnd_pol = false;
  /* Restarts: the Luby sequence (else geometric) scaled by restart_first
     conflicts with base restart_inc. */
  bool luby_restart = true;
  int restart_first = 100;
  double restart_inc = 2.0;
  /* Fraction of wasted clause memory that triggers a compaction. */
  double garbage_frac = 0.20;
  /* Learnt-clause limit: learntsize_factor times the original clauses at
     first (at least min_learnts_lim), times learntsize_inc after every
     adjustment; adjustments come after learntsize_adjust_start_confl
     conflicts, the interval growing by learntsize_adjust_inc. */
  int min_learnts_lim = 0;
  double learntsize_factor = 1.0 / 3.0;
  double learntsize_inc = 1.1;
  int learntsize_adjust_start_confl = 100;
  double learntsize_adjust_inc = 1.5;

  /* Of the simplifying solver: variable elimination on, the number of
     clauses an elimination may add, the longest resolvent allowed (-1 no
     limit), the longest clause checked for subsumption (-1 no limit), the
     garbage fraction during simplification, and whether a model gets
     values for the eliminated variables. */
  bool use_elim = true;
  int grow = 0;
  int clause_lim = 20;
  int subsumption_lim = 1000;
  double simp_garbage_frac = 0.5;
  bool extend_model = true;
};

class Solver {
 public:
  explicit Solver(const SolverParams& params = SolverParams());
  virtual ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  /* A new variable with its user polarity and decision flag. */
  Var newVar(lbool upol = l_Undef, bool dvar = true);
  Var newVar(bool upol, bool dvar = true) { return newVar(lbool(upol), dvar); }
  /* Makes l true for good; the caller promises never to use its variable
     again. */
  void releaseVar(Lit l);

  /* Adds a clause (at level 0); false once the clauses are unsatisfiable.
     addClause_ may reorder and shrink ps. */
  bool addClause(const vec<Lit>& ps);
  bool addEmptyClause();
  bool addClause(Lit p);
  bool addClause(Lit p, Lit q);
  bool addClause(Lit p, Lit q, Lit r);
  bool addClause_(vec<Lit>& ps);

  /* Removes satisfied clauses; false once the clauses are unsatisfiable. */
  bool simplify();

  /* Solves under assumptions; solve ignores and switches off the budgets. */
  bool solve(const vec<Lit>& assumps);
  lbool solveLimited(const vec<Lit>& assumps);
  bool solve();
  bool solve(Lit p);
  bool solve(Lit p, Lit q);
  bool solve(Lit p, Lit q, Lit r);
  bool okay() const { return ok; }

  /* Budgets count within each solve; interrupt() stops the running or next
     solve with l_Undef until clearInterrupt(). */
  void setConfBudget(int64_t x) { conflict_budget = x; }
  void setPropBudget(int64_t x) { propagation_budget = x; }
  void budgetOff() { conflict_budget = propagation_budget = -1; }
  void interrupt() { asynch_interrupt.store(true, std::memory_order_relaxed); }
  void clearInterrupt() { asynch_interrupt.store(false, std::memory_order_relaxed); }

  /* Polarities (see the conventions above) and the decision flag. */
  void setPolarity(Var v, lbool b) { user_pol[v] = b; }
  void setPolarity(Var v, bool b) { user_pol[v] = lbool(b); }
  void setDecisionVar(Var v, bool b);
  void setDefaultPolarity(lbool b) { default_pol = b; }
  lbool defaultPolarity() const { return default_pol; }

  /* The preferred-variable list: appended in order, duplicates kept; the
     list stays over solves until cleared. */
  void addPreferred(Var v);
  void clearPreferred()
  {
    preferred.clear();
    pref_head = 0;
  }

  lbool value(Var x) const { return assigns[x]; }
  lbool value(Lit p) const { return assigns[var(p)] ^ sign(p); }
  lbool modelValue(Var x) const { return model[x]; }
  lbool modelValue(Lit p) const { return model[var(p)] ^ sign(p); }
  int nAssigns() const { return (int)trail.size(); }
  int nClauses() const { return (int)num_clauses; }
  int nLearnts() const { return (int)num_learnts; }
  int nVars() const { return (int)vardata.size(); }
  int nFreeVars() const;

  /* Results of the latest solve. */
  vec<lbool> model;
  vec<Lit> conflict;

  /* Parameters (see SolverParams). */
  double var_decay;
  double clause_decay;
  double random_var_freq;
  double random_seed;
  int ccmin_mode;
  int phase_saving;
  bool rnd_pol;
  bool luby_restart;
  int restart_first;
  double restart_inc;
  double garbage_frac;
  int min_learnts_lim;
  double learntsize_factor;
  double learntsize_inc;
  int learntsize_adjust_start_confl;
  double learntsize_adjust_inc;

  /* Counters of the latest solve (reset by each solve), then totals. */
  uint64_t decisions = 0, rnd_decisions = 0, propagations = 0, conflicts = 0, starts = 0;
  uint64_t solves = 0, dec_vars = 0, num_clauses = 0, num_learnts = 0, clauses_literals = 0,
           learnts_literals = 0, max_literals = 0, tot_literals = 0;

 protected:
  struct VarData {
    CRef reason;
    int level;
  };
  struct Watcher {
    CRef cref;
    Lit blocker;
  };

  /* A binary heap of variables ordered by decreasing activity (lowest
     index first among equals). */
  class OrderHeap {
   public:
    explicit OrderHeap(const std::vector<double>& act) : activity(act) {}
    bool empty() const { return heap.empty(); }
    int size() const { return (int)heap.size(); }
    bool inHeap(Var v) const { return v < (int)indices.size() && indices[v] >= 0; }
    Var operator[](int i) const { return heap[i]; }
    void grow(int n)
    {
      if ((int)indices.size() < n) indices.resize(n, -1);
    }
    void insert(Var v);
    void decrease(Var v) { up(indices[v]); }
    Var removeMin();
    void build(const std::vector<Var>& vs);
    void clear();

   private:
    bool lt(Var a, Var b) const
    {
      return activity[a] > activity[b] || (activity[a] == activity[b] && a < b);
    }
    void up(int i);
    void down(int i);
    const std::vector<double>& activity;
    std::vector<Var> heap;
    std::vector<int> indices;
  };

  /* Watch lists per literal with lazy removal of deleted clauses. */
  std::vector<std::vector<Watcher>> watches;
  std::vector<char> watch_dirty;
  std::vector<int> watch_dirties;

  bool ok = true;
  bool remove_satisfied = true;
  std::vector<CRef> clauses, learnts;
  std::vector<Lit> trail;
  std::vector<int> trail_lim;
  std::vector<Lit> assumptions;
  std::vector<lbool> assigns;
  std::vector<VarData> vardata;
  std::vector<double> activity;
  std::vector<char> polarity;  // saved phase: the sign of the last value
  std::vector<lbool> user_pol;
  std::vector<char> decision;
  std::vector<char> seen;
  std::vector<Var> preferred;
  size_t pref_head = 0;
  lbool default_pol = l_Undef;
  OrderHeap order_heap;
  int qhead = 0;
  int simpDB_assigns = -1;
  int64_t simpDB_props = 0;
  double cla_inc = 1, var_inc = 1;
  double max_learnts = 0;
  double learntsize_adjust_confl = 0;
  int learntsize_adjust_cnt = 0;
  int64_t conflict_budget = -1, propagation_budget = -1;
  std::atomic<bool> asynch_interrupt{false};
  ClauseAllocator ca;

  std::vector<Lit> analyze_stack, analyze_toclear;
  std::vector<Lit> learnt_clause;
  vec<Lit> add_tmp;

  lbool solve_();
  lbool search(int nof_conflicts);
  CRef propagate();
  void analyze(CRef confl, std::vector<Lit>& out_learnt, int& out_btlevel);
  void analyzeFinal(Lit p, vec<Lit>& out_conflict);
  bool litRedundant(Lit p, uint32_t abstract_levels);
  Lit pickBranchLit();
  void cancelUntil(int level);
  void newDecisionLevel() { trail_lim.push_back((int)trail.size()); }
  int decisionLevel() const { return (int)trail_lim.size(); }
  void uncheckedEnqueue(Lit p, CRef from = CRef_Undef)
  {
    const Var x = var(p);
    assigns[x] = lbool(!sign(p));
    vardata[x].reason = from;
    vardata[x].level = decisionLevel();
    trail.push_back(p);
  }
  bool enqueue(Lit p, CRef from = CRef_Undef)
  {
    if (value(p) != l_Undef) return value(p) != l_False;
    uncheckedEnqueue(p, from);
    return true;
  }
  void reduceDB();
  void removeSatisfied(std::vector<CRef>& cs);
  void rebuildOrderHeap();
  void insertVarOrder(Var x)
  {
    if (!order_heap.inHeap(x) && decision[x]) order_heap.insert(x);
  }
  void varBumpActivity(Var v);
  void claBumpActivity(Clause& c);
  void attachClause(CRef cr);
  void detachClause(CRef cr, bool strict = false);
  void removeClause(CRef cr);
  bool locked(CRef cr) const
  {
    const Clause& c = ca[cr];
    const Var x = var(c[0]);
    return value(c[0]) == l_True && vardata[x].reason == cr;
  }
  bool satisfied(const Clause& c) const;
  CRef reason(Var x) const { return vardata[x].reason; }
  int level(Var x) const { return vardata[x].level; }
  uint32_t abstractLevel(Var x) const { return 1u << (level(x) & 31); }
  std::vector<Watcher>& lookupWatches(Lit p)
  {
    if (watch_dirty[toInt(p)]) cleanWatches(toInt(p));
    return watches[toInt(p)];
  }
  void smudgeWatches(Lit p);
  void cleanWatches(int i);
  void cleanAllWatches();
  bool withinBudget() const
  {
    return !asynch_interrupt.load(std::memory_order_relaxed) &&
           (conflict_budget < 0 || conflicts < (uint64_t)conflict_budget) &&
           (propagation_budget < 0 || propagations < (uint64_t)propagation_budget);
  }
  void checkVar(Var v) const;
  void checkGarbage(double gf)
  {
    if (ca.wasted() > ca.size() * gf) garbageCollect();
  }
  void checkGarbage() { checkGarbage(garbage_frac); }
  virtual void garbageCollect();
  void relocAll(ClauseAllocator& to);

  static double drand(double& seed)
  {
    seed *= 1389796;
    const int q = (int)(seed / 2147483647);
    seed -= (double)q * 2147483647;
    return seed / 2147483647;
  }
  static int irand(double& seed, int size) { return (int)(drand(seed) * size); }
};

}  // namespace Minisat

#endif
