#include "base/core/sat/sat.h"

#include <strings.h>

#include <string>

#include "base/core/opt/opt.h"
#include "base/core/sat/solvers/SatMinisat.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/OptsHandler.h"
#include "kdd/util/util.h"

static const char* const sat_solver_names[] = {"MiniSat"};

const char* Sat_normalize_solver_name(const char* name)
{
  if (name == NULL) return NULL;
  for (const char* s : sat_solver_names) {
    if (strcasecmp(s, name) == 0) return s;
  }
  return NULL;
}

void Sat_print_available_solvers(FILE* file)
{
  fprintf(file, "The available SAT solvers are: ");
  for (const char* s : sat_solver_names) fprintf(file, "%s ", s);
  fprintf(file, "\n");
}

char* Sat_available_solvers_string(void)
{
  std::string names;
  for (const char* s : sat_solver_names) names += std::string(s) + " ";
  return Mem_strdup(names.c_str());
}

static SatMinisat_ptr sat_create(KavloEnv_ptr env, const char* name, boolean incremental,
                                 boolean flag)
{
  Logger_ptr logger = Logger_get(env);
  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(env), 0);
  if (verbose) {
    Logger_log(logger,
               incremental ? "Creating an incremental SAT solver instance '%s'...\n"
                           : "Creating a SAT solver instance '%s' ...\n",
               name);
  }
  const char* canonical = Sat_normalize_solver_name(name);
  if (canonical == NULL) {
    if (verbose) Logger_log(logger, "Failed: '%s' is not available\n", name);
    return NULL;
  }
  SatMinisat_ptr solver = SatMinisat_create(env, canonical, flag);
  if (verbose) {
    Logger_log(logger,
               incremental ? "Created an incremental SAT solver instance '%s'\n"
                           : "Created an SAT solver instance '%s'\n",
               name);
  }
  return solver;
}

SatSolver_ptr Sat_create_solver(KavloEnv_ptr env, const char* name)
{
  return SAT_SOLVER_PTR(sat_create(env, name, false, false));
}

SatIncSolver_ptr Sat_create_incremental_solver(KavloEnv_ptr env, const char* name)
{
  return SAT_INC_SOLVER(sat_create(env, name, true, false));
}

SatSolver_ptr Sat_create_solver_flagged(KavloEnv_ptr env, const char* name)
{
  return SAT_SOLVER_PTR(sat_create(env, name, false, true));
}

SatIncSolver_ptr Sat_create_incremental_solver_flagged(KavloEnv_ptr env, const char* name)
{
  return SAT_INC_SOLVER(sat_create(env, name, true, true));
}

void Sat_Init(KavloEnv_ptr env)
{
  UNUSED_PARAM(env);
  opt_set_sat_solver_hooks(Sat_normalize_solver_name, Sat_print_available_solvers);
}


void Sat_Quit(KavloEnv_ptr env)
{
  /* the simulation state goes down with the solvers */
  static const char* const simulation_state_key = "esimulatestate";
  if (!KavloEnv_has_value(env, simulation_state_key)) return;
  Object_destroy(OBJECT(KavloEnv_remove_value(env, simulation_state_key)), NULL);
}
