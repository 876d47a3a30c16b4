/* Reduced boolean circuits: hash-consed graphs of conjunctions,
   equivalences and if-then-else operators over numbered variables, with
   negation on the edges. Every constructor simplifies locally before it
   makes a vertex, so equal formulas share one handle.

   Also: the renamings (substitution and shifting), the writers, the
   statistics, the conversion to CNF and the inlining of top-level
   definitions. One manager per boolean-expression manager; not shared
   between threads. */
#ifndef TESK_BASE_CORE_RBC_RBC_H
#define TESK_BASE_CORE_RBC_RBC_H

#include <stdio.h>

#include "base/core/rbc/dag.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Slist.h"

typedef struct RbcManager_TAG RbcManager;
typedef RbcManager* RbcManager_ptr;

/* The vertex symbols. */
enum {
  RBCTOP = 0,
  RBCVAR = 1,
  RBCAND = 2,
  RBCIFF = 3,
  RBCITE = 4,
};

/* ---- manager ---- */

/* Null for a negative capacity. */
RbcManager_ptr Rbc_ManagerCreate(KavloEnv_ptr env, int capacity);
void Rbc_ManagerDestroy(RbcManager_ptr self);
/* Grows the variable table (never shrinks). */
void Rbc_ManagerReserve(RbcManager_ptr self, int size);
int Rbc_ManagerCapacity(RbcManager_ptr self);
/* Forgets the CNF variables of the non-variable vertices; the numbering
   goes on from the same maxima. */
void Rbc_ManagerResetCnf(RbcManager_ptr self);
/* Frees every unreferenced root vertex and what it alone kept. The
   inlining cache is emptied and the freed vertices leave the CNF maps, so
   no later vertex inherits what belonged to a freed one. */
void Rbc_ManagerGC(RbcManager_ptr self);
KavloEnv_ptr Rbc_GetEnv(RbcManager_ptr self);
const DagDfsFunctions* Rbc_GetDfsFunctions(RbcManager_ptr self);
DagManager_ptr Rbc_GetDagManager(RbcManager_ptr self);
/* The number of variables created. */
int Rbc_ManagerNumVars(RbcManager_ptr self);

void rbc_pkg_init(void);
void rbc_pkg_quit(void);

/* ---- constants and variables ---- */

Rbc_t Rbc_GetOne(RbcManager_ptr self);
Rbc_t Rbc_GetZero(RbcManager_ptr self);
int Rbc_IsConstant(RbcManager_ptr self, Rbc_t f);
/* The variable of the index, made on first request (the table grows to
   index + 1 entries when needed). */
Rbc_t Rbc_GetIthVar(RbcManager_ptr self, int index);
/* The index of a variable vertex, -1 for any other. */
int Rbc_GetVarIndex(Rbc_t f);

/* ---- constructors (sign 1 negates the result) ---- */

Rbc_t Rbc_MakeNot(RbcManager_ptr self, Rbc_t f);
Rbc_t Rbc_MakeAnd(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign);
Rbc_t Rbc_MakeOr(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign);
Rbc_t Rbc_MakeIff(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign);
Rbc_t Rbc_MakeXor(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign);
Rbc_t Rbc_MakeIte(RbcManager_ptr self, Rbc_t c, Rbc_t t, Rbc_t e, int sign);

/* ---- inspection (the complement bit is ignored) ---- */

int Rbc_IsTop(Rbc_t f);
int Rbc_IsVar(Rbc_t f);
int Rbc_IsAnd(Rbc_t f);
int Rbc_IsIff(Rbc_t f);
int Rbc_IsIte(Rbc_t f);
/* The first (last) child; f itself for a leaf. */
Rbc_t Rbc_GetLeftOpnd(Rbc_t f);
Rbc_t Rbc_GetRightOpnd(Rbc_t f);
int Rbc_IsComplemented(Rbc_t f);
void Rbc_Mark(RbcManager_ptr self, Rbc_t f);
int Rbc_Unmark(RbcManager_ptr self, Rbc_t f);

/* ---- walks ---- */

void Rbc_Dfs(Rbc_t f, const DagDfsFunctions* functions, void* params, RbcManager_ptr self);
void Rbc_DfsClean(Rbc_t f, RbcManager_ptr self);
/* A new list of the variable vertices reachable from f (plain handles,
   each once), in the reverse order of their first appearance. */
Slist_ptr Rbc_GetVars(RbcManager_ptr self, Rbc_t f, int clean);

/* ---- renamings ---- */

/* subst[i]: the new index of variable i (INT_MAX: must not occur). */
Rbc_t Rbc_Subst(RbcManager_ptr self, Rbc_t f, const int* subst);
Rbc_t Rbc_LogicalSubst(RbcManager_ptr self, Rbc_t f, const int* subst, const int* log2phy,
                       const int* phy2log);
Rbc_t Rbc_Shift(RbcManager_ptr self, Rbc_t f, int shift);
Rbc_t Rbc_LogicalShift(RbcManager_ptr self, Rbc_t f, int shift, const int* log2phy,
                       const int* phy2log);
/* substRbc[i]: the formula that replaces variable i. */
Rbc_t Rbc_SubstRbc(RbcManager_ptr self, Rbc_t f, const Rbc_t* substRbc);
Rbc_t Rbc_LogicalSubstRbc(RbcManager_ptr self, Rbc_t f, const Rbc_t* substRbc,
                          const int* phy2log);

/* ---- writers and statistics ---- */

void Rbc_OutputDaVinci(RbcManager_ptr self, Rbc_t f, FILE* out);
void Rbc_OutputGdl(RbcManager_ptr self, Rbc_t f, FILE* out);
void Rbc_OutputSexpr(RbcManager_ptr self, Rbc_t f, FILE* out);
void Rbc_PrintStats(RbcManager_ptr self, int group_size, FILE* out);

/* ---- CNF ---- */

typedef enum RbcCnfAlgorithm_TAG {
  RBC_INVALID_CONVERSION = 0,
  RBC_TSEITIN_CONVERSION = 1,
  RBC_SHERIDAN_CONVERSION = 2,
} RbcCnfAlgorithm;

/* Fills clauses (each a new int array of CNF literals ended by 0, pushed
   at the head) and vars (the CNF variables of the variables met, as ints
   stored in the pointers) and the formula literal (INT_MAX for a constant).
   polarity (1, -1 or 0) matters only to the compact conversion. Returns
   the maximum CNF variable (0 for a constant). */
int Rbc_Convert2Cnf(RbcManager_ptr self, Rbc_t f, int polarity, RbcCnfAlgorithm algorithm,
                    Slist_ptr clauses, Slist_ptr vars, int* literal);
/* The CNF variable of a vertex, allocating maximum + 1 when it has none
   (and updating *maximum). With Rbc_CnfNoVertex(): a fresh variable that
   belongs to no vertex. */
int Rbc_get_CnfVar(RbcManager_ptr self, DagVertex* v, int* maximum);
DagVertex* Rbc_CnfNoVertex(void);
/* The index of the RBC variable of a CNF variable, -1 when none. */
int Rbc_CnfVar2RbcIndex(RbcManager_ptr self, int cnf_var);
/* The CNF variable of the RBC variable of the index, 0 when none. */
int Rbc_RbcIndex2CnfVar(RbcManager_ptr self, int index);
int Rbc_GetMaxCnfVariable(RbcManager_ptr self);
int Rbc_GetMaxModelCnfVariable(RbcManager_ptr self);

RbcCnfAlgorithm Rbc_CnfAlgorithm_from_string(const char* name);
const char* Rbc_CnfAlgorithm_to_string(RbcCnfAlgorithm algorithm);
const char* Rbc_CnfAlgorithm_valid_values(void);

/* ---- clause graphs ---- */

typedef struct ClgNode_TAG ClgNode;
typedef ClgNode* clause_graph;
typedef struct ClgManager_TAG* ClgManager_ptr;
enum { CLG_DIMACS = 20, CLG_NUSMV = 22 };
typedef void (*Clg_Commit)(void* data, int* lits, int length);

ClgManager_ptr Clg_ManagerCreate(void);
void Clg_ManagerFree(ClgManager_ptr self);
clause_graph Clg_MkLit(ClgManager_ptr self, int literal);
/* With one operand null, the other (no node is made). */
clause_graph Clg_MkConj(ClgManager_ptr self, clause_graph a, clause_graph b);
clause_graph Clg_MkDisj(ClgManager_ptr self, clause_graph a, clause_graph b);
int Clg_Size(clause_graph g);
void Clg_Extract(KavloEnv_ptr env, clause_graph g, int kind, Clg_Commit commit, void* data);

/* ---- inlining ---- */

typedef struct InlineResult_TAG* InlineResult_ptr;
typedef struct ConjSet_TAG* ConjSet_ptr;

/* The (cached) result for f with one reference for the caller. */
InlineResult_ptr RbcInline_apply(RbcManager_ptr self, Rbc_t f);
InlineResult_ptr InlineResult_create(RbcManager_ptr self, Rbc_t f);
InlineResult_ptr InlineResult_copy(InlineResult_ptr ir);
InlineResult_ptr InlineResult_retain(InlineResult_ptr ir);
void InlineResult_release(InlineResult_ptr ir);
Rbc_t InlineResult_get_original_f(InlineResult_ptr ir);
Rbc_t InlineResult_get_inlined_f(InlineResult_ptr ir);
/* The conjunction of v <-> d over the recorded variables. */
Rbc_t InlineResult_get_c(InlineResult_ptr ir);
Rbc_t InlineResult_get_inlined_f_and_c(InlineResult_ptr ir);
ConjSet_ptr InlineResult_get_conj_set(InlineResult_ptr ir);

ConjSet_ptr ConjSet_create(RbcManager_ptr self);
ConjSet_ptr ConjSet_copy(ConjSet_ptr set);
void ConjSet_destroy(ConjSet_ptr set);
void ConjSet_add_var_assignment(ConjSet_ptr set, Rbc_t var, Rbc_t formula);
void ConjSet_inherit_from(ConjSet_ptr set, ConjSet_ptr other);
void ConjSet_flattenize(ConjSet_ptr set);
Rbc_t ConjSet_substitute(ConjSet_ptr set, Rbc_t f);
Rbc_t ConjSet_conjoin(ConjSet_ptr set, Rbc_t f);
void ConjSet_print(ConjSet_ptr set, FILE* file);
/* The assigned formula of a recorded variable, null when none. */
Rbc_t ConjSet_get_assignment(ConjSet_ptr set, Rbc_t var);
int ConjSet_get_size(ConjSet_ptr set);

#endif
