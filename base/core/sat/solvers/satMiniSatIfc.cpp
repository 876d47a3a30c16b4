#include "base/core/sat/solvers/satMiniSatIfc.h"

#include <stdlib.h>

#include "minisat/SimpSolver.h"

using Minisat::lbool;
using Minisat::Lit;
using Minisat::mkLit;

typedef struct MinisatHandle_TAG {
  Minisat::SimpSolver solver;
} MinisatHandle_TAG;

static Lit minisat_lit(int literal)
{
  return literal > 0 ? mkLit(literal - 1) : ~mkLit(-literal - 1);
}

static int minisat_int(Lit p)
{
  const int v = Minisat::var(p) + 1;
  return Minisat::sign(p) ? -v : v;
}

MinisatHandle MiniSat_Create(void)
{
  MinisatHandle h = new MinisatHandle_TAG();
  h->solver.phase_saving = 2;
  MiniSat_Set_Polarity_Mode(h, 1);
  return h;
}

void MiniSat_Delete(MinisatHandle h) { delete h; }

int MiniSat_Nof_Variables(MinisatHandle h) { return h->solver.nVars(); }

int MiniSat_Nof_Clauses(MinisatHandle h) { return h->solver.nClauses(); }

int MiniSat_New_Variable(MinisatHandle h)
{
  const Minisat::Var v = h->solver.newVar(Minisat::l_Undef, true);
  h->solver.setFrozen(v, true);
  return v + 1;
}

int MiniSat_Add_Clause(MinisatHandle h, const int* literals, int count)
{
  Minisat::vec<Lit> clause;
  for (int i = 0; i < count; ++i) clause.push(minisat_lit(literals[i]));
  return h->solver.addClause_(clause) ? 1 : 0;
}

int MiniSat_Simplify(MinisatHandle h) { return h->solver.simplify() ? 1 : 0; }

int MiniSat_Solve(MinisatHandle h)
{
  h->solver.budgetOff();
  Minisat::vec<Lit> none;
  return h->solver.solve(none, true, false) ? 1 : 0;
}

int MiniSat_Solve_Assume(MinisatHandle h, int count, const int* literals)
{
  if (!h->solver.simplify()) {
    /* the clauses alone are inconsistent: no assumption took part */
    h->solver.model.clear();
    h->solver.conflict.clear();
    return 0;
  }
  h->solver.budgetOff();
  Minisat::vec<Lit> assumptions;
  for (int i = 0; i < count; ++i) assumptions.push(minisat_lit(literals[i]));
  return h->solver.solve(assumptions, true, false) ? 1 : 0;
}

int MiniSat_Get_Value(MinisatHandle h, int variable)
{
  if (variable < 1 || variable > h->solver.nVars()) return -1;
  if (variable > h->solver.model.size()) return 0;
  return h->solver.model[variable - 1] == Minisat::l_True ? 1 : 0;
}

int MiniSat_Get_Conflict_Size(MinisatHandle h) { return h->solver.conflict.size(); }

void MiniSat_Get_Conflict(MinisatHandle h, int* buffer)
{
  /* the final conflict holds the negations of the assumptions */
  for (int i = 0; i < h->solver.conflict.size(); ++i) {
    buffer[i] = minisat_int(~h->solver.conflict[i]);
  }
}

void MiniSat_Set_Random_Seed(MinisatHandle h, double seed) { h->solver.random_seed = seed; }

void MiniSat_Set_Polarity_Mode(MinisatHandle h, int mode)
{
  switch (mode) {
    case 0:
      h->solver.rnd_pol = false;
      h->solver.setDefaultPolarity(Minisat::l_True);
      break;
    case 1:
      h->solver.rnd_pol = false;
      h->solver.setDefaultPolarity(Minisat::l_False);
      break;
    case 3:
      h->solver.rnd_pol = true;
      h->solver.setDefaultPolarity(Minisat::l_Undef);
      break;
    default:
      h->solver.rnd_pol = false;
      h->solver.setDefaultPolarity(Minisat::l_Undef);
      break;
  }
}

int MiniSat_Get_Polarity_Mode(MinisatHandle h)
{
  if (h->solver.rnd_pol) return 3;
  const lbool pol = h->solver.defaultPolarity();
  if (pol == Minisat::l_False) return 1;
  if (pol == Minisat::l_True) return 0;
  return 2;
}

void MiniSat_Add_Preferred_Variable(MinisatHandle h, int variable)
{
  h->solver.addPreferred(variable);
}

void MiniSat_Clear_Preferred_Variables(MinisatHandle h) { h->solver.clearPreferred(); }
