/* The SAT package: solvers created by name. The one solver of the tree is
   "MiniSat" (any case). */
#ifndef TESK_BASE_CORE_SAT_SAT_H
#define TESK_BASE_CORE_SAT_SAT_H

#include <stdio.h>

#include "base/core/sat/SatIncSolver.h"
#include "base/core/sat/SatSolver.h"
#include "base/core/utils/KavloEnv.h"

/* Null for a name that is no solver of the tree. */
SatSolver_ptr Sat_create_solver(KavloEnv_ptr env, const char* name);
SatIncSolver_ptr Sat_create_incremental_solver(KavloEnv_ptr env, const char* name);
/* The same with the creation flag set. */
SatSolver_ptr Sat_create_solver_flagged(KavloEnv_ptr env, const char* name);
SatIncSolver_ptr Sat_create_incremental_solver_flagged(KavloEnv_ptr env, const char* name);

/* The canonical name of a solver (a static text), or null. */
const char* Sat_normalize_solver_name(const char* name);
void Sat_print_available_solvers(FILE* file);
/* A new text naming every solver, each followed by a blank. */
char* Sat_available_solvers_string(void);
#define Sat_get_available_solvers Sat_available_solvers_string

/* Installs the solver names into the option "sat_solver". */
void Sat_Init(KavloEnv_ptr env);
/* Removes and destroys the simulation state the environment holds, if any. */
void Sat_Quit(KavloEnv_ptr env);

#endif
