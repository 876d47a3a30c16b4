/* The incremental SAT solver: a SAT solver whose clause groups can be
   created, destroyed, made permanent and switched on selectively. */
#ifndef TESK_BASE_CORE_SAT_SATINCSOLVER_H
#define TESK_BASE_CORE_SAT_SATINCSOLVER_H

#include "base/core/sat/SatSolver.h"

typedef struct SatIncSolver_TAG* SatIncSolver_ptr;
#define SAT_INC_SOLVER(x) ((SatIncSolver_ptr)(x))
#define SAT_INC_SOLVER_CHECK_INSTANCE(x) core_assert(SAT_INC_SOLVER(x) != NULL)

void SatIncSolver_destroy(SatIncSolver_ptr self);

SatSolverGroup SatIncSolver_create_group(const SatIncSolver_ptr self);
void SatIncSolver_destroy_group(const SatIncSolver_ptr self, SatSolverGroup group);
void SatIncSolver_move_to_permanent_and_destroy_group(const SatIncSolver_ptr self,
                                                      SatSolverGroup group);
/* Solves with the listed groups (int elements) switched on. */
SatSolverResult SatIncSolver_solve_groups(const SatIncSolver_ptr self, const Olist_ptr groups);
/* Solves with every existing group but the listed ones switched on. */
SatSolverResult SatIncSolver_solve_without_groups(const SatIncSolver_ptr self,
                                                  const Olist_ptr groups);

#endif
