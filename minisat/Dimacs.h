/* A reader of CNF files in the DIMACS format: comment lines starting with
   "c", the header "p cnf <variables> <clauses>", then the clauses as
   non-zero integers (v or -v for variable v, numbered from 1) each ended by
   0. */
#ifndef TESK_MINISAT_DIMACS_H
#define TESK_MINISAT_DIMACS_H

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "minisat/SolverTypes.h"

namespace Minisat {

struct DimacsCnf {
  int num_vars = 0;
  std::vector<std::vector<int>> clauses;
};

/* A malformed file; the message names the line. */
class DimacsError : public std::runtime_error {
 public:
  explicit DimacsError(const std::string& what) : std::runtime_error(what) {}
};

/* Reads a whole file. The header must come before the first clause, every
   literal must name a variable of the header and the number of clauses must
   be the header's. */
DimacsCnf readDimacs(std::istream& in);

/* The solver literal of a DIMACS literal. */
inline Lit dimacsLit(int d) { return d > 0 ? mkLit(d - 1) : ~mkLit(-d - 1); }

/* Makes the solver's variables up to the file's count and adds its clauses;
   false once the clauses are unsatisfiable. */
template <class S>
bool addDimacs(S& solver, const DimacsCnf& cnf)
{
  while (solver.nVars() < cnf.num_vars) solver.newVar();
  vec<Lit> lits;
  bool ok = true;
  for (const std::vector<int>& c : cnf.clauses) {
    lits.clear();
    for (int d : c) lits.push(dimacsLit(d));
    ok = solver.addClause_(lits) && ok;
  }
  return ok;
}

}  // namespace Minisat

#endif
