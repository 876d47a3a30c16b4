/* The SAT solver against enumeration on small random clause sets, alone
   and along incremental sequences, and its decision rules, budgets and
   interrupts. */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "minisat/SimpSolver.h"
#include "minisat/Solver.h"

using namespace Minisat;

namespace {

typedef std::vector<Lit> Clause_;

/* The reference: clauses over at most 12 variables checked by
   enumeration. */
struct Reference {
  int nvars = 0;
  std::vector<Clause_> clauses;

  static bool litTrue(unsigned a, Lit p) { return ((a >> var(p)) & 1) != (unsigned)sign(p); }

  bool satisfies(unsigned a, const std::vector<Lit>& units) const
  {
    for (const Clause_& c : clauses) {
      bool sat = false;
      for (Lit p : c) sat = sat || litTrue(a, p);
      if (!sat) return false;
    }
    for (Lit p : units)
      if (!litTrue(a, p)) return false;
    return true;
  }

  /* Whether some assignment agreeing with fixed (bit set in mask) satisfies
     the clauses and units. */
  bool satisfiable(const std::vector<Lit>& units, unsigned mask = 0, unsigned fixed = 0) const
  {
    for (unsigned a = 0; a < (1u << nvars); a++)
      if ((a & mask) == (fixed & mask) && satisfies(a, units)) return true;
    return false;
  }
};

class Gen {
 public:
  explicit Gen(unsigned seed) : rng(seed) {}
  int below(int n) { return (int)(rng() % (unsigned)n); }
  Lit lit(int nvars) { return mkLit(below(nvars), below(2)); }
  Lit litOf(const std::vector<Var>& vars) { return mkLit(vars[below((int)vars.size())], below(2)); }

  /* A clause over the given variables: mostly short, sometimes empty, with
     duplicate and complementary literals now and then. */
  Clause_ clause(const std::vector<Var>& vars)
  {
    Clause_ c;
    const int r = below(100);
    const int len = r < 2 ? 0 : r < 15 ? 1 : r < 40 ? 2 : r < 85 ? 3 : 4 + below(3);
    for (int i = 0; i < len; i++) c.push_back(litOf(vars));
    if (len > 0 && below(10) == 0) c.push_back(c[below(len)]);
    if (len > 0 && below(15) == 0) c.push_back(~c[below(len)]);
    return c;
  }

  std::vector<Lit> assumptions(const std::vector<Var>& vars)
  {
    std::vector<Lit> as;
    const int n = below(4);
    for (int i = 0; i < n; i++) as.push_back(litOf(vars));
    return as;
  }

  std::mt19937 rng;
};

vec<Lit> toVec(const std::vector<Lit>& ls)
{
  vec<Lit> v;
  for (Lit p : ls) v.push(p);
  return v;
}

/* Checks one answer of the solver against the reference. Variables in
   `free_vars` (eliminated ones when the model is not extended) may take
   any value. */
template <class S>
void checkAnswer(const S& s, const Reference& ref, const std::vector<Lit>& as, lbool answer,
                 unsigned free_vars, const char* where)
{
  SCOPED_TRACE(where);
  const bool expected = ref.satisfiable(as);
  ASSERT_NE(answer, l_Undef);
  ASSERT_EQ(answer == l_True, expected);
  if (answer == l_True) {
    ASSERT_EQ(s.model.size(), s.nVars());
    unsigned mask = 0, fixed = 0;
    for (Var v = 0; v < ref.nvars; v++) {
      if (free_vars >> v & 1) continue;
      if (s.model[v] == l_Undef) continue;
      mask |= 1u << v;
      if (s.model[v] == l_True) fixed |= 1u << v;
    }
    if (free_vars == 0) {
      // every clause and assumption has a true literal in the model
      for (const Clause_& c : ref.clauses) {
        bool sat = false;
        for (Lit p : c) sat = sat || s.modelValue(p) == l_True;
        ASSERT_TRUE(sat);
      }
    }
    for (Lit p : as) {
      if (!(free_vars >> var(p) & 1)) {
        ASSERT_EQ(s.modelValue(p), l_True);
      }
    }
    ASSERT_TRUE(ref.satisfiable(as, mask, fixed));
  } else {
    std::vector<Lit> core;
    for (int i = 0; i < s.conflict.size(); i++) {
      const Lit c = s.conflict[i];
      ASSERT_NE(std::find(as.begin(), as.end(), ~c), as.end()) << "not a negated assumption";
      core.push_back(~c);
    }
    ASSERT_FALSE(ref.satisfiable(core));
  }
}

TEST(SolverRandom, AnswersModelsAndConflictsMatchEnumeration)
{
  Gen g(12345);
  for (int round = 0; round < 400; round++) {
    Solver s;
    s.phase_saving = g.below(3);
    s.random_var_freq = g.below(3) == 0 ? 0.3 : 0.0;
    s.rnd_pol = g.below(4) == 0;
    s.setDefaultPolarity(lbool((uint8_t)g.below(3)));
    Reference ref;
    ref.nvars = 1 + g.below(12);
    std::vector<Var> vars;
    for (int v = 0; v < ref.nvars; v++) vars.push_back(s.newVar());
    const int n = g.below(5 * ref.nvars + 2);
    for (int i = 0; i < n; i++) {
      ref.clauses.push_back(g.clause(vars));
      vec<Lit> c = toVec(ref.clauses.back());
      s.addClause_(c);
    }
    for (int k = 0; k < 3; k++) {
      const std::vector<Lit> as = g.assumptions(vars);
      const lbool answer = s.solveLimited(toVec(as));
      checkAnswer(s, ref, as, answer, 0, "plain solver");
    }
  }
}

/* Incremental sequences on the simplifying solver: solves, more clauses,
   new and released variables, explicit eliminations; only frozen or
   surviving variables are used after an elimination. */
void incrementalSequences(bool extend_model, unsigned seed)
{
  Gen g(seed);
  int eliminations = 0, cores = 0;
  for (int round = 0; round < 150; round++) {
    SolverParams params;
    params.extend_model = extend_model;
    params.phase_saving = 2;
    SimpSolver s(params);
    Reference ref;
    std::vector<Var> usable;  // variables the sequence may still mention
    auto addVar = [&] {
      const Var v = s.newVar();
      ref.nvars++;
      if (g.below(2) == 0) s.setFrozen(v, true);
      usable.push_back(v);
    };
    const int first = 2 + g.below(7);
    for (int i = 0; i < first; i++) addVar();
    auto addClauses = [&](int n) {
      for (int i = 0; i < n && !usable.empty(); i++) {
        ref.clauses.push_back(g.clause(usable));
        vec<Lit> c = toVec(ref.clauses.back());
        s.addClause_(c);
      }
    };
    auto dropEliminated = [&] {
      usable.erase(std::remove_if(usable.begin(), usable.end(),
                                  [&](Var v) { return s.isEliminated(v); }),
                   usable.end());
    };
    addClauses(g.below(4 * first + 1));

    for (int step = 0; step < 8; step++) {
      const int op = g.below(6);
      if (op == 0 && ref.nvars < 12) {
        addVar();
      } else if (op == 1 && !usable.empty()) {
        const int i = g.below((int)usable.size());
        const Lit l = mkLit(usable[i], g.below(2));
        // a variable with a value already keeps it
        if (s.value(l) == l_Undef) ref.clauses.push_back(Clause_{l});
        s.releaseVar(l);
        usable.erase(usable.begin() + i);
      } else if (op == 2) {
        s.eliminate(g.below(4) == 0);
        dropEliminated();
      } else {
        addClauses(1 + g.below(4));
      }
      if (usable.empty()) break;
      const std::vector<Lit> as = g.assumptions(usable);
      const lbool answer = s.solveLimited(toVec(as), g.below(4) != 0);
      unsigned free_vars = 0;
      for (Var v = 0; v < s.nVars(); v++)
        if (s.isEliminated(v)) free_vars |= 1u << v;
      checkAnswer(s, ref, as, answer, extend_model ? 0 : free_vars, "incremental");
      if (answer == l_False && s.conflict.size() > 0) cores++;
      dropEliminated();
    }
    eliminations += s.eliminated_vars;
  }
  // the sequences do eliminate variables and fail on assumptions
  EXPECT_GT(eliminations, 100);
  EXPECT_GT(cores, 50);
}

TEST(SimpSolverIncremental, ExtendedModelsSatisfyEveryClause)
{
  incrementalSequences(true, 777);
}

TEST(SimpSolverIncremental, UnextendedModelsExtendToSolutions)
{
  incrementalSequences(false, 4242);
}

TEST(SimpSolverIncremental, EliminationKeepsFrozenVariablesAndEliminatesOthers)
{
  // x0 = x1 and x1 = x2 chains: x1 is not frozen and goes
  SimpSolver s;
  for (int i = 0; i < 3; i++) s.newVar();
  s.setFrozen(0, true);
  s.setFrozen(2, true);
  s.addClause(~mkLit(0), mkLit(1));
  s.addClause(mkLit(0), ~mkLit(1));
  s.addClause(~mkLit(1), mkLit(2));
  s.addClause(mkLit(1), ~mkLit(2));
  ASSERT_TRUE(s.eliminate());
  EXPECT_TRUE(s.isEliminated(1));
  EXPECT_FALSE(s.isEliminated(0));
  EXPECT_FALSE(s.isEliminated(2));
  EXPECT_TRUE(s.solve(mkLit(0)));
  EXPECT_EQ(s.modelValue(mkLit(2)), l_True);
  EXPECT_EQ(s.modelValue(mkLit(1)), l_True);
  EXPECT_FALSE(s.solve(mkLit(0), ~mkLit(2)));
  EXPECT_THROW(s.addClause(mkLit(1)), std::invalid_argument);
  EXPECT_THROW(s.solve(mkLit(1)), std::invalid_argument);
  // the solver stays usable
  EXPECT_TRUE(s.solve(~mkLit(2)));
  EXPECT_EQ(s.modelValue(mkLit(0)), l_False);
}

TEST(SolverEdges, EmptyClauseUnitsAndReleasedVariables)
{
  Solver s;
  const Var a = s.newVar(), b = s.newVar();
  EXPECT_TRUE(s.addClause(mkLit(a), mkLit(b)));
  s.releaseVar(~mkLit(a));
  EXPECT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(b), l_True);
  EXPECT_FALSE(s.solve(~mkLit(b)));
  ASSERT_EQ(s.conflict.size(), 1);
  EXPECT_EQ(s.conflict[0], mkLit(b));
  EXPECT_TRUE(s.okay());
  EXPECT_FALSE(s.addEmptyClause());
  EXPECT_FALSE(s.okay());
  EXPECT_FALSE(s.solve());
  EXPECT_EQ(s.conflict.size(), 0);
  EXPECT_THROW(s.addClause(mkLit(7)), std::invalid_argument);
}

/* Formulas beyond enumeration, large enough for learnt-clause reduction,
   restarts and store compaction: the plain and the simplifying solver
   agree, models satisfy the clauses and the assumptions, and a final
   conflict used as the only assumptions is unsatisfiable again. */
TEST(SolverRandom, LargerFormulasUnderAssumptions)
{
  Gen g(99);
  int unsat_cores = 0, sats = 0;
  uint64_t total_conflicts = 0;
  for (int round = 0; round < 12; round++) {
    const int n = 100 + g.below(50);
    std::vector<Var> vars;
    for (int v = 0; v < n; v++) vars.push_back(v);
    std::vector<Clause_> cls;
    for (int i = 0; i < (int)(4.1 * n); i++) {
      Clause_ c;
      for (int k = 0; k < 3; k++) c.push_back(g.litOf(vars));
      cls.push_back(c);
    }
    Solver s;
    s.phase_saving = 2;
    SimpSolver t;
    for (int v = 0; v < n; v++) {
      s.newVar();
      t.newVar();
      t.setFrozen(v, round % 2 == 0);
    }
    for (const Clause_& c : cls) {
      s.addClause(toVec(c));
      t.addClause(toVec(c));
    }
    for (int k = 0; k < 4; k++) {
      std::vector<Lit> as;
      for (int i = 0; i < 4; i++) as.push_back(g.litOf(vars));
      const bool a = s.solve(toVec(as));
      // the simplifying solver only assumes variables it has kept
      bool usable = true;
      for (Lit p : as) usable = usable && !t.isEliminated(var(p));
      if (usable) {
        EXPECT_EQ(t.solve(toVec(as)), a);
      }
      total_conflicts += s.conflicts;
      if (a) {
        sats++;
        for (const Clause_& c : cls) {
          bool sat = false;
          for (Lit p : c) sat = sat || s.modelValue(p) == l_True;
          ASSERT_TRUE(sat);
        }
        for (Lit p : as) ASSERT_EQ(s.modelValue(p), l_True);
      } else if (s.conflict.size() > 0) {
        unsat_cores++;
        std::vector<Lit> core;
        for (int i = 0; i < s.conflict.size(); i++) {
          ASSERT_NE(std::find(as.begin(), as.end(), ~s.conflict[i]), as.end());
          core.push_back(~s.conflict[i]);
        }
        ASSERT_FALSE(s.solve(toVec(core)));
      }
    }
  }
  EXPECT_GT(sats, 5);
  EXPECT_GT(unsat_cores, 5);
  EXPECT_GT(total_conflicts, 2000u);
}

/* Decision rules. */

TEST(SolverDecisions, PreferredVariablesComeFirstInListOrder)
{
  // with "true first", the first decided of a and b is true, the other false
  for (int order = 0; order < 2; order++) {
    Solver s;
    const Var a = s.newVar(), b = s.newVar();
    s.addClause(~mkLit(a), ~mkLit(b));
    s.setDefaultPolarity(l_True);
    s.random_var_freq = 1.0;  // the random choice is skipped for a preferred variable
    s.addPreferred(order ? a : b);
    s.addPreferred(order ? b : a);
    for (int k = 0; k < 3; k++) {
      ASSERT_TRUE(s.solve());
      EXPECT_EQ(s.modelValue(order ? a : b), l_True);
      EXPECT_EQ(s.modelValue(order ? b : a), l_False);
    }
    // the list stays until cleared
    s.clearPreferred();
    s.random_var_freq = 0;
    ASSERT_TRUE(s.solve());
    EXPECT_EQ(s.modelValue(a), l_True);  // the heap: lowest index first among equals
  }
}

TEST(SolverDecisions, PreferredNonDecisionVariableLeavesTheChoiceToTheHeap)
{
  Solver s;
  const Var a = s.newVar(), n = s.newVar(lbool(), false), c = s.newVar();
  s.addClause(~mkLit(a), ~mkLit(c));
  s.setDefaultPolarity(l_True);
  s.addPreferred(n);  // unassigned, not a decision variable: the scan stops here
  s.addPreferred(c);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(a), l_True);
  EXPECT_EQ(s.modelValue(c), l_False);
  EXPECT_EQ(s.modelValue(n), l_Undef);
  // once the non-decision variable has a value the next preferred one counts
  s.addClause(mkLit(n));
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(c), l_True);
  EXPECT_EQ(s.modelValue(a), l_False);
}

TEST(SolverDecisions, RandomChoiceBeforeActivity)
{
  // with random decisions every variable is decided at random at times
  std::set<int> first_true;
  for (int seed = 1; seed <= 20; seed++) {
    Solver s;
    for (int i = 0; i < 4; i++) s.newVar();
    for (int i = 0; i < 4; i++)
      for (int j = i + 1; j < 4; j++) s.addClause(~mkLit(i), ~mkLit(j));
    s.setDefaultPolarity(l_True);
    s.random_var_freq = 1.0;
    s.random_seed = seed * 1000.0 + 7;
    ASSERT_TRUE(s.solve());
    EXPECT_GT(s.rnd_decisions, 0u);
    for (int i = 0; i < 4; i++)
      if (s.modelValue(i) == l_True) first_true.insert(i);
  }
  EXPECT_GT(first_true.size(), 1u);
}

TEST(SolverDecisions, HeapTakesTheMostActiveVariable)
{
  // vars a, x, z, y; the first solve has a conflict over x, z, y
  Solver s;
  const Var a = s.newVar(), x = s.newVar(), z = s.newVar(), y = s.newVar();
  s.setDefaultPolarity(l_False);
  s.addClause(mkLit(x), mkLit(z), mkLit(y));
  s.addClause(mkLit(x), mkLit(z), ~mkLit(y));
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.conflicts, 1u);
  EXPECT_EQ(s.modelValue(a), l_False);
  // now x is more active than a: decided first (false), a follows as true
  s.addClause(mkLit(a), mkLit(x));
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(x), l_False);
  EXPECT_EQ(s.modelValue(a), l_True);
}

TEST(SolverDecisions, PolarityUserThenDefaultThenRandomThenSaved)
{
  Solver s;
  s.phase_saving = 2;
  const Var u = s.newVar(l_True, true);  // user polarity true: decided false
  const Var w = s.newVar();
  std::vector<Var> rs;
  for (int i = 0; i < 40; i++) rs.push_back(s.newVar());

  // saved phase: a new variable starts false; after w was true it stays true
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(u), l_False);
  EXPECT_EQ(s.modelValue(w), l_False);
  ASSERT_TRUE(s.solve(mkLit(w)));
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(w), l_True);

  // random polarity overrides the saved phase
  s.rnd_pol = true;
  ASSERT_TRUE(s.solve());
  int trues = 0;
  for (Var r : rs) trues += s.modelValue(r) == l_True;
  EXPECT_GT(trues, 0);
  EXPECT_LT(trues, 40);
  EXPECT_EQ(s.modelValue(u), l_False);

  // the default polarity overrides random and saved phases, not the user's
  s.setDefaultPolarity(l_True);
  ASSERT_TRUE(s.solve());
  for (Var r : rs) EXPECT_EQ(s.modelValue(r), l_True);
  EXPECT_EQ(s.modelValue(u), l_False);
  s.setDefaultPolarity(l_False);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(w), l_False);

  // user polarity false decides the positive literal
  s.setPolarity(u, false);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(u), l_True);

  // without phase saving the saved phase stays the initial one
  Solver t;
  const Var v = t.newVar();
  ASSERT_TRUE(t.solve(mkLit(v)));
  ASSERT_TRUE(t.solve());
  EXPECT_EQ(t.modelValue(v), l_False);
}

/* Budgets and interrupts. */

void pigeonhole(Solver& s, int holes)
{
  const int pigeons = holes + 1;
  auto x = [&](int p, int h) { return mkLit(p * holes + h); };
  while (s.nVars() < pigeons * holes) s.newVar();
  for (int p = 0; p < pigeons; p++) {
    vec<Lit> c;
    for (int h = 0; h < holes; h++) c.push(x(p, h));
    s.addClause(c);
  }
  for (int h = 0; h < holes; h++)
    for (int p = 0; p < pigeons; p++)
      for (int q = p + 1; q < pigeons; q++) s.addClause(~x(p, h), ~x(q, h));
}

TEST(SolverLimits, BudgetsAndInterruptsAnswerUndefinedAndTheSolverGoesOn)
{
  Solver s;
  pigeonhole(s, 6);
  const Var sel = s.newVar();
  vec<Lit> none;

  s.setConfBudget(5);
  EXPECT_EQ(s.solveLimited(none), l_Undef);
  EXPECT_LT(s.conflicts, 20u);
  EXPECT_EQ(s.model.size(), 0);
  s.setConfBudget(5);  // the budget counts within each solve
  EXPECT_EQ(s.solveLimited(none), l_Undef);

  s.budgetOff();
  s.setPropBudget(50);
  EXPECT_EQ(s.solveLimited(none), l_Undef);

  s.budgetOff();
  s.interrupt();
  EXPECT_EQ(s.solveLimited(none), l_Undef);
  s.clearInterrupt();

  // still usable and complete
  EXPECT_TRUE(s.okay());
  EXPECT_FALSE(s.solve());
  EXPECT_GT(s.conflicts, 5u);
  const uint64_t conflicts = s.conflicts;
  EXPECT_GT(conflicts, 0u);

  // counters belong to the latest solve
  Solver t;
  t.newVar();
  EXPECT_TRUE(t.solve());
  EXPECT_EQ(t.conflicts, 0u);
  EXPECT_EQ(t.decisions, 1u);
  (void)sel;
}

TEST(SolverLimits, SimpSolverUnderBudgetThenComplete)
{
  SimpSolver s;
  pigeonhole(s, 6);
  vec<Lit> none;
  s.setConfBudget(3);
  EXPECT_EQ(s.solveLimited(none), l_Undef);
  s.interrupt();
  EXPECT_EQ(s.solveLimited(none), l_Undef);
  s.clearInterrupt();
  s.budgetOff();
  EXPECT_EQ(s.solveLimited(none), l_False);
}

}  // namespace
