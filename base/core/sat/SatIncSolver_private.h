/* Layout of SatIncSolver and the routines of derived classes. */
#ifndef TESK_BASE_CORE_SAT_SATINCSOLVER_PRIVATE_H
#define TESK_BASE_CORE_SAT_SATINCSOLVER_PRIVATE_H

#include "base/core/sat/SatIncSolver.h"
#include "base/core/sat/SatSolver_private.h"

typedef struct SatIncSolver_TAG {
  SatSolver __parent__;

  SatSolverGroup (*create_group)(const SatIncSolver_ptr);
  void (*destroy_group)(const SatIncSolver_ptr, SatSolverGroup);
  void (*move_to_permanent_and_destroy_group)(const SatIncSolver_ptr, SatSolverGroup);
  SatSolverResult (*solve_groups)(const SatIncSolver_ptr, const Olist_ptr);
  SatSolverResult (*solve_without_groups)(const SatIncSolver_ptr, const Olist_ptr);
} SatIncSolver;

void sat_inc_solver_init(SatIncSolver_ptr self, const KavloEnv_ptr env, const char* name);
void sat_inc_solver_deinit(SatIncSolver_ptr self);
[[noreturn]] void sat_inc_solver_finalize(Object_ptr object, void* dummy);

[[noreturn]] SatSolverGroup sat_inc_solver_create_group(const SatIncSolver_ptr);
[[noreturn]] void sat_inc_solver_destroy_group(const SatIncSolver_ptr, SatSolverGroup);
[[noreturn]] void sat_inc_solver_move_to_permanent_and_destroy_group(const SatIncSolver_ptr,
                                                                     SatSolverGroup);
[[noreturn]] SatSolverResult sat_inc_solver_solve_groups(const SatIncSolver_ptr, const Olist_ptr);
[[noreturn]] SatSolverResult sat_inc_solver_solve_without_groups(const SatIncSolver_ptr,
                                                                 const Olist_ptr);

#endif
