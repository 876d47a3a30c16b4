/* A small function interface over the simplifying MiniSat solver.

   Solver literals are signed ints: the MiniSat variable index plus 1,
   negative for the negation. Every variable is frozen, so that variable
   elimination never removes one. */
#ifndef TESK_BASE_CORE_SAT_SOLVERS_SATMINISATIFC_H
#define TESK_BASE_CORE_SAT_SOLVERS_SATMINISATIFC_H

typedef struct MinisatHandle_TAG* MinisatHandle;

/* A new solver; default polarity "false first", random polarity off. */
MinisatHandle MiniSat_Create(void);
void MiniSat_Delete(MinisatHandle h);

int MiniSat_Nof_Variables(MinisatHandle h);
int MiniSat_Nof_Clauses(MinisatHandle h);
/* A new frozen decision variable; returns its index plus 1. */
int MiniSat_New_Variable(MinisatHandle h);
/* False once the clauses are inconsistent. */
int MiniSat_Add_Clause(MinisatHandle h, const int* literals, int count);
int MiniSat_Simplify(MinisatHandle h);
/* 1 when satisfiable, else 0. */
int MiniSat_Solve(MinisatHandle h);
int MiniSat_Solve_Assume(MinisatHandle h, int count, const int* literals);
/* 1 true, 0 false or unassigned, -1 beyond the number of variables. */
int MiniSat_Get_Value(MinisatHandle h, int variable);
/* The assumptions that took part in the final conflict of the last solve
   (empty when the clauses alone are inconsistent). */
int MiniSat_Get_Conflict_Size(MinisatHandle h);
void MiniSat_Get_Conflict(MinisatHandle h, int* buffer);
void MiniSat_Set_Random_Seed(MinisatHandle h, double seed);
void MiniSat_Set_Polarity_Mode(MinisatHandle h, int mode);
int MiniSat_Get_Polarity_Mode(MinisatHandle h);
/* The variable is a MiniSat index (from 0). */
void MiniSat_Add_Preferred_Variable(MinisatHandle h, int variable);
void MiniSat_Clear_Preferred_Variables(MinisatHandle h);

#endif
