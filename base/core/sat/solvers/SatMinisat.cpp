#include "base/core/sat/solvers/SatMinisat.h"

#include <string.h>

#include <unordered_map>
#include <vector>

#include "base/core/sat/SatIncSolver_private.h"
#include "base/core/sat/solvers/satMiniSatIfc.h"
#include "kdd/util/util.h"

typedef struct SatMinisat_TAG {
  SatIncSolver __parent__;

  MinisatHandle minisat;
  /* CNF variable to solver variable, and back (0: a selector) */
  std::unordered_map<int, int>* cnf_to_solver;
  std::vector<int>* solver_to_cnf;
  /* Whether the conflict of the solver belongs to the last solve: false
     after a solve that answered without calling the solver. */
  boolean conflict_valid;
  /* the literal buffer of one clause */
  int* buffer;
  int capacity;
} SatMinisat;

#define SAT_MINISAT_INVALID(routine) \
  sat_solver_invalid_code("core/sat/solvers/SatMinisat", __LINE__, routine)

static void sat_minisat_finalize(Object_ptr object, void* dummy);

/* ---------------------------------------------------------------------- */
/* Literals                                                                */

static int sat_minisat_new_solver_var(SatMinisat_ptr self, int cnf_var)
{
  const int v = MiniSat_New_Variable(self->minisat);
  if ((int)self->solver_to_cnf->size() <= v) self->solver_to_cnf->resize((size_t)v + 1, 0);
  (*self->solver_to_cnf)[(size_t)v] = cnf_var;
  return v;
}

static int sat_minisat_cnf_to_minisat_literal(SatMinisat_ptr self, int cnf_literal)
{
  const int cnf_var = cnf_literal < 0 ? -cnf_literal : cnf_literal;
  int v;
  auto it = self->cnf_to_solver->find(cnf_var);
  if (it != self->cnf_to_solver->end()) {
    v = it->second;
  }
  else {
    v = sat_minisat_new_solver_var(self, cnf_var);
    (*self->cnf_to_solver)[cnf_var] = v;
  }
  return cnf_literal > 0 ? v : -v;
}

static int sat_minisat_minisat_to_cnf_literal(SatMinisat_ptr self, int literal)
{
  const int v = literal < 0 ? -literal : literal;
  if (v >= (int)self->solver_to_cnf->size()) return 0;
  const int c = (*self->solver_to_cnf)[(size_t)v];
  return literal > 0 ? c : -c;
}

static void sat_minisat_reserve(SatMinisat_ptr self, int n)
{
  if (n < self->capacity - 4) return;
  int c = self->capacity;
  while (c < n + 5) c = 2 * c + 1;
  self->buffer = (int*)Mem_realloc(self->buffer, sizeof(int) * (size_t)c);
  self->capacity = c;
}

/* ---------------------------------------------------------------------- */
/* Slots                                                                   */

static void sat_minisat_add(const SatSolver_ptr solver, const BeCnf_ptr cnf, SatSolverGroup group)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  const boolean permanent = group == SatSolver_get_permanent_group(solver);
  Slist_ptr clauses = BeCnf_get_clauses_list(cnf);
  for (SlistIter it = Slist_first(clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int* clause = (const int*)SlistIter_element(it);
    int n = 0;
    while (clause[n] != 0) ++n;
    sat_minisat_reserve(self, n);
    for (int i = 0; i < n; ++i) self->buffer[i] = sat_minisat_cnf_to_minisat_literal(self, clause[i]);
    if (!permanent) self->buffer[n++] = group;
    MiniSat_Add_Clause(self->minisat, self->buffer, n);
  }
}

static void sat_minisat_set_polarity(const SatSolver_ptr solver, const BeCnf_ptr cnf, int polarity,
                                     SatSolverGroup group)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  int clause[2];
  int n = 0;
  clause[n++] =
      sat_minisat_cnf_to_minisat_literal(self, polarity * BeCnf_get_formula_literal(cnf));
  if (group != SatSolver_get_permanent_group(solver)) clause[n++] = group;
  MiniSat_Add_Clause(self->minisat, clause, n);
}

static void sat_minisat_set_preferred_variables(const SatSolver_ptr solver, const Slist_ptr vars)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  for (SlistIter it = Slist_first(vars); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    int cnf_var = PTR_TO_INT(SlistIter_element(it));
    if (cnf_var < 0) cnf_var = -cnf_var;
    auto found = self->cnf_to_solver->find(cnf_var);
    if (found != self->cnf_to_solver->end()) {
      MiniSat_Add_Preferred_Variable(self->minisat, found->second - 1);
    }
  }
}

static void sat_minisat_clear_preferred_variables(const SatSolver_ptr solver)
{
  MiniSat_Clear_Preferred_Variables(SAT_MINISAT(solver)->minisat);
}

static SatSolverResult sat_minisat_solve_groups(const SatIncSolver_ptr solver, const Olist_ptr groups)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  const SatSolverGroup permanent = SatSolver_get_permanent_group(SAT_SOLVER_PTR(solver));
  self->conflict_valid = false;
  if (sat_solver_is_group_unsatisfiable(SAT_SOLVER_PTR(solver), permanent)) return SAT_RESULT_UNSAT;
  std::vector<int> assumptions;
  for (Oiter it = Olist_first(groups); !Oiter_is_end(it); it = Oiter_next(it)) {
    const SatSolverGroup g = PTR_TO_INT(Oiter_element(it));
    if (sat_solver_is_group_unsatisfiable(SAT_SOLVER_PTR(solver), g)) return SAT_RESULT_UNSAT;
    if (g != permanent) assumptions.push_back(-g);
  }
  const int sat = MiniSat_Solve_Assume(self->minisat, (int)assumptions.size(), assumptions.data());
  self->conflict_valid = true;
  return sat == 1 ? SAT_RESULT_SAT : SAT_RESULT_UNSAT;
}

static SatSolverResult sat_minisat_solve_all_groups(const SatSolver_ptr solver)
{
  return sat_minisat_solve_groups(SAT_INC_SOLVER(solver), solver->existing_groups);
}

static SatSolverResult sat_minisat_solve_without_groups(const SatIncSolver_ptr solver,
                                                        const Olist_ptr groups)
{
  Olist_ptr on = Olist_create();
  for (Oiter it = Olist_first(SAT_SOLVER_PTR(solver)->existing_groups); !Oiter_is_end(it);
       it = Oiter_next(it)) {
    if (!Olist_contains(groups, Oiter_element(it))) Olist_append(on, Oiter_element(it));
  }
  const SatSolverResult result = sat_minisat_solve_groups(solver, on);
  Olist_destroy(on);
  return result;
}

static SatSolverResult sat_minisat_solve_permanent_group_assume(const SatSolver_ptr solver,
                                                                Slist_ptr assumptions)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  self->conflict_valid = false;
  if (sat_solver_is_group_unsatisfiable(solver, SatSolver_get_permanent_group(solver))) {
    return SAT_RESULT_UNSAT;
  }
  std::vector<int> literals;
  for (SlistIter it = Slist_first(assumptions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    literals.push_back(sat_minisat_cnf_to_minisat_literal(self, PTR_TO_INT(SlistIter_element(it))));
  }
  const int sat = MiniSat_Solve_Assume(self->minisat, (int)literals.size(), literals.data());
  self->conflict_valid = true;
  return sat == 1 ? SAT_RESULT_SAT : SAT_RESULT_UNSAT;
}

static Slist_ptr sat_minisat_make_model(const SatSolver_ptr solver)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  Slist_ptr model = Slist_create();
  const int n = MiniSat_Nof_Variables(self->minisat);
  for (int i = 1; i <= n; ++i) {
    const int c = sat_minisat_minisat_to_cnf_literal(self, i);
    if (c == 0) continue;
    const int value = MiniSat_Get_Value(self->minisat, i);
    if (value == 1) Slist_push(model, PTR_FROM_INT(void*, c));
    else if (value == 0) Slist_push(model, PTR_FROM_INT(void*, -c));
    else if (value != -1) SAT_MINISAT_INVALID("sat_minisat_make_model");
  }
  return model;
}

static int sat_minisat_get_cnf_var(const SatSolver_ptr solver, int var)
{
  return sat_minisat_minisat_to_cnf_literal(SAT_MINISAT(solver), var);
}

/* The conflict of the last solve, made anew on each call: the wrapper
   keeps the one list. Selectors (the groups switched on) are no CNF
   literals and are left out, so the list holds only assumptions given by
   the caller. */
static Slist_ptr sat_minisat_get_conflicts(const SatSolver_ptr solver)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  Slist_ptr conflicts = Slist_create();
  if (!self->conflict_valid) return conflicts;
  const int n = MiniSat_Get_Conflict_Size(self->minisat);
  std::vector<int> literals((size_t)n + 1);
  MiniSat_Get_Conflict(self->minisat, literals.data());
  for (int i = 0; i < n; ++i) {
    const int c = sat_minisat_minisat_to_cnf_literal(self, literals[(size_t)i]);
    if (c != 0) Slist_push(conflicts, PTR_FROM_INT(void*, c));
  }
  return conflicts;
}

static void sat_minisat_set_polarity_mode(SatSolver_ptr solver, int mode)
{
  MiniSat_Set_Polarity_Mode(SAT_MINISAT(solver)->minisat, mode);
}

static int sat_minisat_get_polarity_mode(const SatSolver_ptr solver)
{
  return MiniSat_Get_Polarity_Mode(SAT_MINISAT(solver)->minisat);
}

static void sat_minisat_set_random_mode(SatSolver_ptr solver, double seed)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  if (seed == 0.0) {
    MiniSat_Set_Polarity_Mode(self->minisat, 2);
    return;
  }
  MiniSat_Set_Random_Seed(self->minisat, seed);
  MiniSat_Set_Polarity_Mode(self->minisat, 3);
}

static SatSolverGroup sat_minisat_create_group(const SatIncSolver_ptr solver)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  const int g = sat_minisat_new_solver_var(self, 0);
  Olist_append(SAT_SOLVER_PTR(solver)->existing_groups, PTR_FROM_INT(void*, g));
  return g;
}

static void sat_minisat_destroy_group(const SatIncSolver_ptr solver, SatSolverGroup group)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  core_assert(group != SatSolver_get_permanent_group(SAT_SOLVER_PTR(solver)));
  sat_solver_forget_group(SAT_SOLVER_PTR(solver), group);
  MiniSat_Add_Clause(self->minisat, &group, 1);
}

static void sat_minisat_move_to_permanent_and_destroy_group(const SatIncSolver_ptr solver,
                                                            SatSolverGroup group)
{
  SatMinisat_ptr self = SAT_MINISAT(solver);
  SatSolver_ptr base = SAT_SOLVER_PTR(solver);
  const SatSolverGroup permanent = SatSolver_get_permanent_group(base);
  core_assert(group != permanent);
  if (sat_solver_is_group_unsatisfiable(base, group)) {
    sat_solver_set_group_unsatisfiable(base, permanent);
  }
  sat_solver_forget_group(base, group);
  const int unit = -group;
  MiniSat_Add_Clause(self->minisat, &unit, 1);
  MiniSat_Simplify(self->minisat);
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

SatMinisat_ptr SatMinisat_create(const KavloEnv_ptr env, const char* name, boolean flag)
{
  UNUSED_PARAM(flag);
  SatMinisat_ptr self = ALLOC(SatMinisat, 1);
  SatSolver_ptr base = SAT_SOLVER_PTR(self);
  SatIncSolver_ptr inc = SAT_INC_SOLVER(self);
  sat_inc_solver_init(inc, env, name);
  OBJECT(self)->finalize = sat_minisat_finalize;
  base->add = sat_minisat_add;
  base->set_polarity = sat_minisat_set_polarity;
  base->set_preferred_variables = sat_minisat_set_preferred_variables;
  base->clear_preferred_variables = sat_minisat_clear_preferred_variables;
  base->solve_all_groups = sat_minisat_solve_all_groups;
  base->solve_all_groups_assume = sat_minisat_solve_permanent_group_assume;
  base->make_model = sat_minisat_make_model;
  base->get_cnf_var = sat_minisat_get_cnf_var;
  base->get_conflicts = sat_minisat_get_conflicts;
  base->set_random_mode = sat_minisat_set_random_mode;
  base->set_polarity_mode = sat_minisat_set_polarity_mode;
  base->get_polarity_mode = sat_minisat_get_polarity_mode;
  inc->create_group = sat_minisat_create_group;
  inc->destroy_group = sat_minisat_destroy_group;
  inc->move_to_permanent_and_destroy_group = sat_minisat_move_to_permanent_and_destroy_group;
  inc->solve_groups = sat_minisat_solve_groups;
  inc->solve_without_groups = sat_minisat_solve_without_groups;

  self->minisat = MiniSat_Create();
  self->cnf_to_solver = new std::unordered_map<int, int>();
  self->solver_to_cnf = new std::vector<int>(1, 0);
  self->conflict_valid = false;
  self->capacity = 10;
  self->buffer = ALLOC(int, self->capacity);
  return self;
}

void SatMinisat_destroy(SatMinisat_ptr self)
{
  SAT_MINISAT_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void sat_minisat_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  SatMinisat_ptr self = SAT_MINISAT(object);
  Mem_free(self->buffer);
  delete self->cnf_to_solver;
  delete self->solver_to_cnf;
  MiniSat_Delete(self->minisat);
  sat_inc_solver_deinit(SAT_INC_SOLVER(self));
  FREE(self);
}
