/* The FSM builder: the environment's one maker of scalar, boolean and BDD
   FSMs ("+1_fsm_builder"). Fsm_init creates it at start-up; the compile
   package's quit destroys it with the FSMs stored in the environment.
   Every FSM it returns is new and belongs to the caller. */
#ifndef TESK_BASE_CORE_FSM_FSMBUILDER_H
#define TESK_BASE_CORE_FSM_FSMBUILDER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/trans/bdd/BddTrans.h"
#include "base/core/trans/bdd/ClusterList.h"
#include "base/core/utils/Set.h"

typedef struct FsmBuilder_TAG* FsmBuilder_ptr;
#define FSM_BUILDER(x) ((FsmBuilder_ptr)(x))
#define FSM_BUILDER_CHECK_INSTANCE(x) core_assert(FSM_BUILDER(x) != NULL)

FsmBuilder_ptr FsmBuilder_create(KavloEnv_ptr env);
/* Stores the environment's FSM builder and installs, as the model quit
   hook of the compile package, the destruction of the BDD, boolean and
   scalar FSMs stored ("+7_bdd_fsm", "+6_bool_fsm", "+5_sexp_fsm") and of
   the builder. Runs after CompilePkg_init. */
void Fsm_init(const KavloEnv_ptr env);
void FsmBuilder_destroy(FsmBuilder_ptr self);
/* The environment's FSM builder, or null when none is stored. */
FsmBuilder_ptr FsmBuilder_get(const KavloEnv_ptr env);

/* A new scalar FSM of the hierarchy over the variable set. The FSM's INIT,
   INVAR and TRANS are rebuilt from the constraints and assignments of the
   variables and from the constraints of no variable. */
SexpFsm_ptr FsmBuilder_create_scalar_fsm(FsmBuilder_ptr self, FlatHierarchy_ptr hierarchy,
                                         const Set_t vars);

/* A new boolean FSM of the hierarchy over the variable set, booleanised
   with the encoding; determinisation variables go to det_layer. */
BoolSexpFsm_ptr FsmBuilder_create_boolean_sexp_fsm(FsmBuilder_ptr self, FlatHierarchy_ptr hierarchy,
                                                   const Set_t vars, BddEnc_ptr enc,
                                                   SymbLayer_ptr det_layer);

/* A new BDD FSM of the scalar FSM: commits the layers of the FSM's
   variables to the encoding and builds over the encoding's state, input
   and next-state cubes. */
BddFsm_ptr FsmBuilder_create_bdd_fsm(FsmBuilder_ptr self, BddEnc_ptr enc, SexpFsm_ptr sexp_fsm,
                                     const TransType trans_type);

/* A new BDD FSM of the scalar FSM over the given cubes (lent). */
BddFsm_ptr FsmBuilder_create_bdd_fsm_of_vars(FsmBuilder_ptr self, SexpFsm_ptr sexp_fsm,
                                             const TransType trans_type, BddEnc_ptr enc,
                                             bdd_ptr state_vars_cube, bdd_ptr input_vars_cube,
                                             bdd_ptr next_state_vars_cube);

/* A new cluster list with one cluster per distinct conjunct of the
   expression (a conjunct met again counts as TRUE). */
ClusterList_ptr FsmBuilder_clusterize_expr(FsmBuilder_ptr self, BddEnc_ptr enc, Expr_ptr expr);

#endif
