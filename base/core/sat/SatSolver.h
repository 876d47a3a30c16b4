/* The SAT solver: takes CNF records into clause groups, solves, and gives
   back models and conflicts.

   The permanent group (-1) always exists; clauses added to it hold for
   ever. Models and conflict lists belong to the solver and stay valid
   until the next solve or the destruction. */
#ifndef TESK_BASE_CORE_SAT_SATSOLVER_H
#define TESK_BASE_CORE_SAT_SATSOLVER_H

#include "base/core/be/BeCnf.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Olist.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/defs.h"

typedef struct SatSolver_TAG* SatSolver_ptr;
/* (SAT_SOLVER names the option "sat_solver".) */
#define SAT_SOLVER_PTR(x) ((SatSolver_ptr)(x))
#define SAT_SOLVER_CHECK_INSTANCE(x) core_assert(SAT_SOLVER_PTR(x) != NULL)

typedef int SatSolverGroup;

typedef enum SatSolverResult_TAG {
  SAT_RESULT_INTERNAL_ERROR = -1,
  SAT_RESULT_TIMEOUT = 0,
  SAT_RESULT_MEMOUT = 1,
  SAT_RESULT_SAT = 2,
  SAT_RESULT_UNSAT = 3
} SatSolverResult;

/* Polarity modes: branch on true first, on false first, the solver's own
   choice (saved phase), random. */
#define SAT_POLARITY_TRUE_FIRST 0
#define SAT_POLARITY_FALSE_FIRST 1
#define SAT_POLARITY_SOLVER_CHOICE 2
#define SAT_POLARITY_RANDOM 3

void SatSolver_destroy(SatSolver_ptr self);

SatSolverGroup SatSolver_get_permanent_group(const SatSolver_ptr self);
/* Adds every clause of the CNF to the group; a constant CNF is ignored. */
void SatSolver_add(const SatSolver_ptr self, const BeCnf_ptr cnf, SatSolverGroup group);
/* Asserts the formula of the CNF (polarity 1) or its negation (-1) in the
   group. A constant asserted false makes the group unsatisfiable. */
void SatSolver_set_polarity(const SatSolver_ptr self, const BeCnf_ptr cnf, int polarity,
                            SatSolverGroup group);
/* The CNF variables (int elements) decided first, in list order. */
void SatSolver_set_preferred_variables(const SatSolver_ptr self, Slist_ptr cnf_vars);
void SatSolver_clear_preferred_variables(const SatSolver_ptr self);

SatSolverResult SatSolver_solve_all_groups(const SatSolver_ptr self);
/* Solves the permanent group under the CNF literals (int elements). */
SatSolverResult SatSolver_solve_all_groups_assume(const SatSolver_ptr self, Slist_ptr assumptions);

/* The model of the last satisfiable solve: CNF literals (int elements). */
Slist_ptr SatSolver_get_model(const SatSolver_ptr self);
/* The assumptions (CNF literals) that took part in the unsatisfiability
   of the last solve; empty after a solve without assumptions. */
Slist_ptr SatSolver_get_conflicts(const SatSolver_ptr self);

int SatSolver_get_cnf_var(const SatSolver_ptr self, int var);
void SatSolver_set_random_mode(SatSolver_ptr self, double seed);
void SatSolver_set_polarity_mode(SatSolver_ptr self, int mode);
int SatSolver_get_polarity_mode(const SatSolver_ptr self);

const char* SatSolver_get_name(const SatSolver_ptr self);
/* Processor time of the last solve, in milliseconds. */
long SatSolver_get_last_solving_time(const SatSolver_ptr self);

/* Interpolation: no solver of the tree implements it. */
SatSolverGroup SatSolver_curr_itp_group(SatSolver_ptr self);
SatSolverGroup SatSolver_new_itp_group(SatSolver_ptr self);
void* SatSolver_extract_interpolant(SatSolver_ptr self, int nof_ga_groups,
                                    SatSolverGroup* ga_groups);

#endif
