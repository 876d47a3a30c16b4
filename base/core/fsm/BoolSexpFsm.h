/* The boolean FSM: the scalar FSM's constraints rewritten over the bits of
   the boolean encoding. It is a SexpFsm (every SexpFsm operation applies
   to it) that also keeps the BDD encoding, through which the boolean
   encoding is reached, and the layer in which booleanisation declares the
   variables it needs to determinise the model. */
#ifndef TESK_BASE_CORE_FSM_BOOLSEXPFSM_H
#define TESK_BASE_CORE_FSM_BOOLSEXPFSM_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Set.h"

typedef struct BoolSexpFsm_TAG* BoolSexpFsm_ptr;
#define BOOL_SEXP_FSM(x) ((BoolSexpFsm_ptr)(x))
#define BOOL_SEXP_FSM_CHECK_INSTANCE(x) core_assert(BOOL_SEXP_FSM(x) != NULL)

/* A new boolean FSM over a copy of the hierarchy. Raises "Impossible to
   build a boolean FSM with infinite precision variables" and "Impossible
   to build a boolean FSM with uninterpreted functions". */
BoolSexpFsm_ptr BoolSexpFsm_create(const FlatHierarchy_ptr hierarchy, const Set_t vars_set,
                                   BddEnc_ptr enc, SymbLayer_ptr det_layer);
/* A copy when the FSM is already boolean, else a new boolean FSM over the
   FSM's hierarchy and variable set. */
BoolSexpFsm_ptr BoolSexpFsm_create_from_scalar_fsm(const SexpFsm_ptr scalar_fsm, BddEnc_ptr enc,
                                                   SymbLayer_ptr det_layer);
BoolSexpFsm_ptr BoolSexpFsm_copy(const BoolSexpFsm_ptr self);
void BoolSexpFsm_destroy(BoolSexpFsm_ptr self);
/* The environment's boolean FSM of the model, or null when none is stored. */
BoolSexpFsm_ptr BoolSexpFsm_get(const KavloEnv_ptr env);

/* The boolean encoding of the FSM's BDD encoding (lent). */
BoolEnc_ptr BoolSexpFsm_get_bool_enc(const BoolSexpFsm_ptr self);

#endif
