#include "base/core/sat/SatIncSolver.h"

#include "base/core/sat/SatIncSolver_private.h"
#include "kdd/util/util.h"

#define SAT_INC_INVALID(routine) sat_solver_invalid_code("core/sat/SatIncSolver", __LINE__, routine)

void SatIncSolver_destroy(SatIncSolver_ptr self) { SatSolver_destroy(SAT_SOLVER_PTR(self)); }

SatSolverGroup SatIncSolver_create_group(const SatIncSolver_ptr self)
{
  SAT_INC_SOLVER_CHECK_INSTANCE(self);
  return self->create_group(self);
}

void SatIncSolver_destroy_group(const SatIncSolver_ptr self, SatSolverGroup group)
{
  SAT_INC_SOLVER_CHECK_INSTANCE(self);
  self->destroy_group(self, group);
}

void SatIncSolver_move_to_permanent_and_destroy_group(const SatIncSolver_ptr self,
                                                      SatSolverGroup group)
{
  SAT_INC_SOLVER_CHECK_INSTANCE(self);
  self->move_to_permanent_and_destroy_group(self, group);
}

SatSolverResult SatIncSolver_solve_groups(const SatIncSolver_ptr self, const Olist_ptr groups)
{
  SAT_INC_SOLVER_CHECK_INSTANCE(self);
  const long start = sat_solver_solve_begin(SAT_SOLVER_PTR(self));
  const SatSolverResult result = self->solve_groups(self, groups);
  sat_solver_solve_end(SAT_SOLVER_PTR(self), start);
  return result;
}

SatSolverResult SatIncSolver_solve_without_groups(const SatIncSolver_ptr self,
                                                  const Olist_ptr groups)
{
  SAT_INC_SOLVER_CHECK_INSTANCE(self);
  const long start = sat_solver_solve_begin(SAT_SOLVER_PTR(self));
  const SatSolverResult result = self->solve_without_groups(self, groups);
  sat_solver_solve_end(SAT_SOLVER_PTR(self), start);
  return result;
}

void sat_inc_solver_init(SatIncSolver_ptr self, const KavloEnv_ptr env, const char* name)
{
  sat_solver_init(SAT_SOLVER_PTR(self), env, name);
  OBJECT(self)->finalize = sat_inc_solver_finalize;
  self->create_group = sat_inc_solver_create_group;
  self->destroy_group = sat_inc_solver_destroy_group;
  self->move_to_permanent_and_destroy_group = sat_inc_solver_move_to_permanent_and_destroy_group;
  self->solve_groups = sat_inc_solver_solve_groups;
  self->solve_without_groups = sat_inc_solver_solve_without_groups;
}

void sat_inc_solver_deinit(SatIncSolver_ptr self) { sat_solver_deinit(SAT_SOLVER_PTR(self)); }

void sat_inc_solver_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  sat_inc_solver_deinit(SAT_INC_SOLVER(object));
  SAT_INC_INVALID("sat_inc_solver_finalize");
}

SatSolverGroup sat_inc_solver_create_group(const SatIncSolver_ptr)
{
  SAT_INC_INVALID("sat_inc_solver_create_group");
}
void sat_inc_solver_destroy_group(const SatIncSolver_ptr, SatSolverGroup)
{
  SAT_INC_INVALID("sat_inc_solver_destroy_group");
}
void sat_inc_solver_move_to_permanent_and_destroy_group(const SatIncSolver_ptr, SatSolverGroup)
{
  SAT_INC_INVALID("sat_inc_solver_move_to_permanent_and_destroy_group");
}
SatSolverResult sat_inc_solver_solve_groups(const SatIncSolver_ptr, const Olist_ptr)
{
  SAT_INC_INVALID("sat_inc_solver_solve_groups");
}
SatSolverResult sat_inc_solver_solve_without_groups(const SatIncSolver_ptr, const Olist_ptr)
{
  SAT_INC_INVALID("sat_inc_solver_solve_without_groups");
}
