/* The FSM over boolean expressions: initial states, invariant, transition
   relation and the justice constraints of a boolean FSM as boolean
   expressions of the BE encoding. The expressions belong to the BE
   manager; the FSM frees neither them nor the cells of its list. */
#ifndef TESK_BASE_CORE_FSM_BE_BEFSM_H
#define TESK_BASE_CORE_FSM_BE_BEFSM_H

#include "base/core/enc/be/BeEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"

typedef struct BeFsm_TAG* BeFsm_ptr;
#define BE_FSM(x) ((BeFsm_ptr)(x))
#define BE_FSM_CHECK_INSTANCE(x) core_assert(BE_FSM(x) != NULL)

BeFsm_ptr BeFsm_create(BeEnc_ptr be_enc, be_ptr init, be_ptr invar, be_ptr trans,
                       node_ptr list_of_be_fairness);
/* Temporal justice constraints are dropped (with a warning above verbose
   level 0). */
BeFsm_ptr BeFsm_create_from_sexp_fsm(BeEnc_ptr be_enc, BoolSexpFsm_ptr bfsm);
void BeFsm_destroy(BeFsm_ptr self);
/* The environment's BE FSM (ENV_BE_FSM), or null. */
BeFsm_ptr BeFsm_get(const KavloEnv_ptr env);
/* The copy shares the fairness list. */
BeFsm_ptr BeFsm_copy(BeFsm_ptr self);

BeEnc_ptr BeFsm_get_be_encoding(const BeFsm_ptr self);
be_ptr BeFsm_get_init(const BeFsm_ptr self);
be_ptr BeFsm_get_invar(const BeFsm_ptr self);
be_ptr BeFsm_get_trans(const BeFsm_ptr self);
node_ptr BeFsm_get_fairness_list(const BeFsm_ptr self);

/* The other FSM's fairness constraints go in front of this one's (in
   reverse order); init, invar and trans become the conjunctions. */
void BeFsm_apply_synchronous_product(BeFsm_ptr self, const BeFsm_ptr other);

#endif
