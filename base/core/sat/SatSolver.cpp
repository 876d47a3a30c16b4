#include "base/core/sat/SatSolver.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "base/core/opt/opt.h"
#include "base/core/sat/SatSolver_private.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "kdd/util/util.h"

static KavloEnv_ptr sat_solver_env(const SatSolver_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static boolean sat_solver_verbose(const SatSolver_ptr self)
{
  return opt_verbose_level_gt(OptsHandler_get(sat_solver_env(self)), 0);
}

/* Processor time in milliseconds. */
static long sat_cpu_time(void) { return (long)((double)clock() * 1000.0 / CLOCKS_PER_SEC); }

/* ---------------------------------------------------------------------- */
/* Wrappers                                                                */

void SatSolver_destroy(SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  KavloEnv_ptr env = sat_solver_env(self);
  const boolean verbose = sat_solver_verbose(self);
  Logger_ptr logger = Logger_get(env);
  if (verbose) Logger_log(logger, "Destroying a SAT solver instance '%s'\n", self->name);
  Object_destroy(OBJECT(self), NULL);
  if (verbose) Logger_log(logger, "Done\n");
}

SatSolverGroup SatSolver_get_permanent_group(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return PTR_TO_INT(Oiter_element(Olist_first(self->existing_groups)));
}

void SatSolver_add(const SatSolver_ptr self, const BeCnf_ptr cnf, SatSolverGroup group)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  if (BeCnf_get_formula_literal(cnf) == INT_MAX) return;
  self->add(self, cnf, group);
}

void SatSolver_set_polarity(const SatSolver_ptr self, const BeCnf_ptr cnf, int polarity,
                            SatSolverGroup group)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  core_assert(polarity == 1 || polarity == -1);
  if (BeCnf_get_formula_literal(cnf) != INT_MAX) {
    self->set_polarity(self, cnf, polarity, group);
    return;
  }
  /* A constant: true has no clause, false one empty clause. */
  const boolean is_true = Slist_is_empty(BeCnf_get_clauses_list(cnf));
  const boolean asserted_false = (is_true && polarity == -1) || (!is_true && polarity == 1);
  if (asserted_false) sat_solver_set_group_unsatisfiable(self, group);
}

void SatSolver_set_preferred_variables(const SatSolver_ptr self, Slist_ptr cnf_vars)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  self->set_preferred_variables(self, cnf_vars);
}

void SatSolver_clear_preferred_variables(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  self->clear_preferred_variables(self);
}

SatSolverResult SatSolver_solve_all_groups(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  const long start = sat_solver_solve_begin(self);
  SatSolverResult result = SAT_RESULT_UNSAT;
  if (Olist_is_empty(self->unsatisfiable_groups)) result = self->solve_all_groups(self);
  else self->conflicts = Slist_create(); /* no assumption took part */
  sat_solver_solve_end(self, start);
  return result;
}

SatSolverResult SatSolver_solve_all_groups_assume(const SatSolver_ptr self, Slist_ptr assumptions)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  const long start = sat_solver_solve_begin(self);
  const SatSolverResult result = self->solve_all_groups_assume(self, assumptions);
  sat_solver_solve_end(self, start);
  return result;
}

Slist_ptr SatSolver_get_model(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  if (self->model == NULL) self->model = self->make_model(self);
  return self->model;
}

Slist_ptr SatSolver_get_conflicts(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  if (self->conflicts == NULL) self->conflicts = self->get_conflicts(self);
  return self->conflicts;
}

int SatSolver_get_cnf_var(const SatSolver_ptr self, int var)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->get_cnf_var(self, var);
}

void SatSolver_set_random_mode(SatSolver_ptr self, double seed)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  self->set_random_mode(self, seed);
}

void SatSolver_set_polarity_mode(SatSolver_ptr self, int mode)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  self->set_polarity_mode(self, mode);
}

int SatSolver_get_polarity_mode(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->get_polarity_mode(self);
}

const char* SatSolver_get_name(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->name;
}

long SatSolver_get_last_solving_time(const SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->solving_time;
}

SatSolverGroup SatSolver_curr_itp_group(SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->curr_itp_group(self);
}

SatSolverGroup SatSolver_new_itp_group(SatSolver_ptr self)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  self->interpolation = true;
  return self->new_itp_group(self);
}

void* SatSolver_extract_interpolant(SatSolver_ptr self, int nof_ga_groups,
                                    SatSolverGroup* ga_groups)
{
  SAT_SOLVER_CHECK_INSTANCE(self);
  return self->extract_interpolant(self, nof_ga_groups, ga_groups);
}

/* ---------------------------------------------------------------------- */
/* Routines of derived classes                                             */

void sat_solver_invalid_code(const char* file, int line, const char* routine)
{
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", file, line, routine);
  exit(4);
}

#define SAT_INVALID(routine) sat_solver_invalid_code("core/sat/SatSolver", __LINE__, routine)

void sat_solver_init(SatSolver_ptr self, const KavloEnv_ptr env, const char* name)
{
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = sat_solver_finalize;

  self->name = Mem_strdup(name != NULL ? name : "Unknown");
  self->solving_time = 0;
  self->model = NULL;
  self->conflicts = NULL;
  self->existing_groups = Olist_create();
  Olist_append(self->existing_groups, PTR_FROM_INT(void*, -1));
  self->unsatisfiable_groups = Olist_create();
  self->interpolation = false;

  self->add = sat_solver_add;
  self->set_polarity = sat_solver_set_polarity;
  self->set_preferred_variables = NULL;
  self->clear_preferred_variables = NULL;
  self->solve_all_groups = sat_solver_solve_all_groups;
  self->solve_all_groups_assume = sat_solver_solve_all_groups_assume;
  self->make_model = sat_solver_make_model;
  self->get_cnf_var = sat_solver_get_cnf_var;
  self->get_conflicts = sat_solver_get_conflicts;
  self->set_random_mode = sat_solver_set_random_mode;
  self->set_polarity_mode = sat_solver_set_polarity_mode;
  self->get_polarity_mode = sat_solver_get_polarity_mode;
  self->curr_itp_group = sat_solver_curr_itp_group;
  self->new_itp_group = sat_solver_new_itp_group;
  self->extract_interpolant = sat_solver_extract_interpolant;
}

void sat_solver_deinit(SatSolver_ptr self)
{
  Mem_free(self->name);
  self->name = NULL;
  if (self->model != NULL) Slist_destroy(self->model);
  if (self->conflicts != NULL) Slist_destroy(self->conflicts);
  self->model = NULL;
  self->conflicts = NULL;
  Olist_destroy(self->existing_groups);
  Olist_destroy(self->unsatisfiable_groups);
  self->existing_groups = NULL;
  self->unsatisfiable_groups = NULL;
  env_object_deinit(ENV_OBJECT(self));
}

void sat_solver_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  sat_solver_deinit(SAT_SOLVER_PTR(object));
  SAT_INVALID("sat_solver_finalize");
}

long sat_solver_solve_begin(SatSolver_ptr self)
{
  if (self->model != NULL) Slist_destroy(self->model);
  if (self->conflicts != NULL) Slist_destroy(self->conflicts);
  self->model = NULL;
  self->conflicts = NULL;
  if (sat_solver_verbose(self)) {
    Logger_log(Logger_get(sat_solver_env(self)), "Invoking solver '%s'...\n", self->name);
  }
  return sat_cpu_time();
}

void sat_solver_solve_end(SatSolver_ptr self, long start)
{
  self->solving_time = sat_cpu_time() - start;
  if (sat_solver_verbose(self)) {
    Logger_log(Logger_get(sat_solver_env(self)), "Solver '%s' returned after %f secs \n",
               self->name, (double)self->solving_time / 1000.0);
  }
}

boolean sat_solver_is_group_unsatisfiable(const SatSolver_ptr self, SatSolverGroup group)
{
  return Olist_contains(self->unsatisfiable_groups, PTR_FROM_INT(void*, group));
}

void sat_solver_set_group_unsatisfiable(const SatSolver_ptr self, SatSolverGroup group)
{
  if (!sat_solver_is_group_unsatisfiable(self, group)) {
    Olist_append(self->unsatisfiable_groups, PTR_FROM_INT(void*, group));
  }
}

void sat_solver_forget_group(const SatSolver_ptr self, SatSolverGroup group)
{
  Olist_remove(self->existing_groups, PTR_FROM_INT(void*, group));
  Olist_remove(self->unsatisfiable_groups, PTR_FROM_INT(void*, group));
}

/* ---------------------------------------------------------------------- */
/* Placeholders                                                            */

void sat_solver_add(const SatSolver_ptr, const BeCnf_ptr, SatSolverGroup)
{
  SAT_INVALID("sat_solver_add");
}
void sat_solver_set_polarity(const SatSolver_ptr, const BeCnf_ptr, int, SatSolverGroup)
{
  SAT_INVALID("sat_solver_set_polarity");
}
SatSolverResult sat_solver_solve_all_groups(const SatSolver_ptr)
{
  SAT_INVALID("sat_solver_solve_all_groups");
}
SatSolverResult sat_solver_solve_all_groups_assume(const SatSolver_ptr, Slist_ptr)
{
  SAT_INVALID("sat_solver_solve_all_groups_assume");
}
Slist_ptr sat_solver_make_model(const SatSolver_ptr) { SAT_INVALID("sat_solver_make_model"); }
int sat_solver_get_cnf_var(const SatSolver_ptr, int) { SAT_INVALID("sat_solver_get_cnf_var"); }
Slist_ptr sat_solver_get_conflicts(const SatSolver_ptr)
{
  SAT_INVALID("sat_solver_get_conflicts");
}
void sat_solver_set_random_mode(SatSolver_ptr, double)
{
  SAT_INVALID("sat_solver_set_random_mode");
}
void sat_solver_set_polarity_mode(SatSolver_ptr, int)
{
  SAT_INVALID("sat_solver_set_polarity_mode");
}
int sat_solver_get_polarity_mode(const SatSolver_ptr)
{
  SAT_INVALID("sat_solver_get_polarity_mode");
}
SatSolverGroup sat_solver_curr_itp_group(SatSolver_ptr)
{
  SAT_INVALID("sat_solver_curr_itp_group");
}
SatSolverGroup sat_solver_new_itp_group(SatSolver_ptr) { SAT_INVALID("sat_solver_new_itp_group"); }
void* sat_solver_extract_interpolant(SatSolver_ptr, int, SatSolverGroup*)
{
  SAT_INVALID("sat_solver_extract_interpolant");
}
