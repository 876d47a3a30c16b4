/* Layout of SatSolver and the routines of derived classes. */
#ifndef TESK_BASE_CORE_SAT_SATSOLVER_PRIVATE_H
#define TESK_BASE_CORE_SAT_SATSOLVER_PRIVATE_H

#include "base/core/sat/SatSolver.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct SatSolver_TAG {
  EnvObject __parent__;

  char* name;
  long solving_time;
  /* The model and the conflicts of the last solve, each made on the first
     request after it and owned here; every solve drops both. */
  Slist_ptr model;
  Slist_ptr conflicts;
  Olist_ptr existing_groups;
  Olist_ptr unsatisfiable_groups;
  boolean interpolation;

  void (*add)(const SatSolver_ptr, const BeCnf_ptr, SatSolverGroup);
  void (*set_polarity)(const SatSolver_ptr, const BeCnf_ptr, int, SatSolverGroup);
  void (*set_preferred_variables)(const SatSolver_ptr, const Slist_ptr);
  void (*clear_preferred_variables)(const SatSolver_ptr);
  SatSolverResult (*solve_all_groups)(const SatSolver_ptr);
  SatSolverResult (*solve_all_groups_assume)(const SatSolver_ptr, Slist_ptr);
  /* A new list; the caller owns it. */
  Slist_ptr (*make_model)(const SatSolver_ptr);
  int (*get_cnf_var)(const SatSolver_ptr, int);
  /* A new list of the conflicting assumptions of the last solve; the
     caller owns it. */
  Slist_ptr (*get_conflicts)(const SatSolver_ptr);
  void (*set_random_mode)(SatSolver_ptr, double);
  void (*set_polarity_mode)(SatSolver_ptr, int);
  int (*get_polarity_mode)(const SatSolver_ptr);
  SatSolverGroup (*curr_itp_group)(SatSolver_ptr);
  SatSolverGroup (*new_itp_group)(SatSolver_ptr);
  void* (*extract_interpolant)(SatSolver_ptr, int, SatSolverGroup*);
} SatSolver;

/* The name is copied ("Unknown" when null); every slot gets its
   placeholder, which stops the program. */
void sat_solver_init(SatSolver_ptr self, const KavloEnv_ptr env, const char* name);
void sat_solver_deinit(SatSolver_ptr self);
[[noreturn]] void sat_solver_finalize(Object_ptr object, void* dummy);

/* The placeholders of the slots. */
[[noreturn]] void sat_solver_add(const SatSolver_ptr, const BeCnf_ptr, SatSolverGroup);
[[noreturn]] void sat_solver_set_polarity(const SatSolver_ptr, const BeCnf_ptr, int, SatSolverGroup);
[[noreturn]] SatSolverResult sat_solver_solve_all_groups(const SatSolver_ptr);
[[noreturn]] SatSolverResult sat_solver_solve_all_groups_assume(const SatSolver_ptr, Slist_ptr);
[[noreturn]] Slist_ptr sat_solver_make_model(const SatSolver_ptr);
[[noreturn]] int sat_solver_get_cnf_var(const SatSolver_ptr, int);
[[noreturn]] Slist_ptr sat_solver_get_conflicts(const SatSolver_ptr);
[[noreturn]] void sat_solver_set_random_mode(SatSolver_ptr, double);
[[noreturn]] void sat_solver_set_polarity_mode(SatSolver_ptr, int);
[[noreturn]] int sat_solver_get_polarity_mode(const SatSolver_ptr);
[[noreturn]] SatSolverGroup sat_solver_curr_itp_group(SatSolver_ptr);
[[noreturn]] SatSolverGroup sat_solver_new_itp_group(SatSolver_ptr);
[[noreturn]] void* sat_solver_extract_interpolant(SatSolver_ptr, int, SatSolverGroup*);

/* Prints "<file>:<line>:<routine>: reached invalid code" and exits with 4. */
[[noreturn]] void sat_solver_invalid_code(const char* file, int line, const char* routine);

/* The groups into which a constant false was added. */
boolean sat_solver_is_group_unsatisfiable(const SatSolver_ptr self, SatSolverGroup group);
void sat_solver_set_group_unsatisfiable(const SatSolver_ptr self, SatSolverGroup group);
void sat_solver_forget_group(const SatSolver_ptr self, SatSolverGroup group);

/* The two halves of a timed solve: the first drops the model and the
   conflicts, logs and returns the processor time; the second stores the
   solving time and logs it. */
long sat_solver_solve_begin(SatSolver_ptr self);
void sat_solver_solve_end(SatSolver_ptr self, long start);

#endif
