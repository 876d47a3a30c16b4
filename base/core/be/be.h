/* The boolean-expression layer: boolean formulas over the reduced boolean
   circuits, their conversion to CNF and the maps between the three
   literal spaces.

   A variable index counts from 0; an expression literal is index + 1,
   negative for the negated variable (0: none); a CNF literal is a CNF
   variable (from 1), negative for its negation. */
#ifndef TESK_BASE_CORE_BE_BE_H
#define TESK_BASE_CORE_BE_BE_H

#include <stdio.h>

#include "base/core/be/BeCnf.h"
#include "base/core/be/be_types.h"
#include "base/core/rbc/rbc.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Slist.h"

typedef struct BeMgr_TAG* BeMgr_ptr;
#define BE_MGR(x) ((BeMgr_ptr)(x))
#define BE_MGR_CHECK_INSTANCE(x) core_assert(BE_MGR(x) != NULL)

typedef void* (*Be_Manager_BeToSpec_fun)(BeMgr_ptr self, be_ptr be);
typedef be_ptr (*Be_Manager_SpecToBe_fun)(BeMgr_ptr self, void* spec);

/* ---- managers ---- */

BeMgr_ptr BeMgr_Create(KavloEnv_ptr env, void* spec_manager, Be_Manager_BeToSpec_fun be2spec,
                       Be_Manager_SpecToBe_fun spec2be);
/* Frees the record only. */
void BeMgr_Destroy(BeMgr_ptr self);
KavloEnv_ptr BeMgr_GetEnv(BeMgr_ptr self);
RbcManager_ptr BeMgr_GetRbcManager(BeMgr_ptr self);
void* BeMgr_GetData(BeMgr_ptr self);
void BeMgr_SetData(BeMgr_ptr self, void* data);
void* BeMgr_be2spec(BeMgr_ptr self, be_ptr be);
be_ptr BeMgr_spec2be(BeMgr_ptr self, void* spec);

/* A manager over a new circuit manager of the capacity. */
BeMgr_ptr Be_RbcManager_Create(KavloEnv_ptr env, int capacity);
/* Destroys the circuit manager and the record. */
void Be_RbcManager_Destroy(BeMgr_ptr self);
void Be_RbcManager_Reserve(BeMgr_ptr self, int size);
void Be_RbcManager_Reset(BeMgr_ptr self);

void Be_Init(void);
void Be_Quit(void);

/* ---- formulas ---- */

be_ptr Be_true(BeMgr_ptr self);
be_ptr Be_false(BeMgr_ptr self);
boolean Be_is_true(BeMgr_ptr self, be_ptr f);
boolean Be_is_false(BeMgr_ptr self, be_ptr f);
boolean Be_is_constant(BeMgr_ptr self, be_ptr f);
be_ptr Be_not(BeMgr_ptr self, be_ptr f);
be_ptr Be_and(BeMgr_ptr self, be_ptr a, be_ptr b);
be_ptr Be_or(BeMgr_ptr self, be_ptr a, be_ptr b);
be_ptr Be_xor(BeMgr_ptr self, be_ptr a, be_ptr b);
be_ptr Be_implies(BeMgr_ptr self, be_ptr a, be_ptr b);
be_ptr Be_iff(BeMgr_ptr self, be_ptr a, be_ptr b);
be_ptr Be_ite(BeMgr_ptr self, be_ptr c, be_ptr t, be_ptr e);
/* The variable of the index (made when missing). */
be_ptr Be_Index_to_Var(BeMgr_ptr self, int index);
/* The index of a variable, -1 for any other expression. */
int Be_Var_to_Index(BeMgr_ptr self, be_ptr f);
be_ptr Be_LogicalShiftVar(BeMgr_ptr self, be_ptr f, int shift, const int* log2phy,
                          const int* phy2log);
be_ptr Be_LogicalVarSubst(BeMgr_ptr self, be_ptr f, int* subst, const int* log2phy,
                          const int* phy2log);
/* The inlined formula, conjoined with the equivalences found when
   add_conjunction is true. */
be_ptr Be_apply_inlining(BeMgr_ptr self, be_ptr f, boolean add_conjunction);
void Be_DumpDavinci(BeMgr_ptr self, be_ptr f, FILE* out);
void Be_DumpGdl(BeMgr_ptr self, be_ptr f, FILE* out);
void Be_DumpSexpr(BeMgr_ptr self, be_ptr f, FILE* out);
void Be_PrintStats(BeMgr_ptr self, int clustering, FILE* out);

/* ---- literals ---- */

int Be_CnfLiteral_to_BeLiteral(BeMgr_ptr self, int cnf_literal);
/* The expression literals of the CNF literals, zeros dropped, in reverse
   order; a new list. */
Slist_ptr Be_CnfModel_to_BeModel(BeMgr_ptr self, Slist_ptr cnf_model);
int Be_BeLiteral_to_Index(BeMgr_ptr self, int be_literal);
int Be_Index_to_BeLiteral(BeMgr_ptr self, int index);
int Be_Index_to_CnfLiteral(BeMgr_ptr self, int index);
int Be_BeLiteral_to_CnfLiteral(BeMgr_ptr self, int be_literal);
boolean Be_BeLiteral_is_positive(BeMgr_ptr self, int be_literal);
boolean Be_CnfLiteral_is_positive(BeMgr_ptr self, int cnf_literal);
int Be_BeLiteral_negate(BeMgr_ptr self, int be_literal);
int Be_CnfLiteral_negate(BeMgr_ptr self, int cnf_literal);

/* ---- CNF ---- */

/* polarity 1, -1 or 0; algorithm 1 "tseitin", 2 "sheridan". */
BeCnf_ptr Be_ConvertToCnf(BeMgr_ptr self, be_ptr f, int polarity, int algorithm);

#endif
