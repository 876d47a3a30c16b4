#include "base/core/fsm/be/BeFsm.h"

#include "base/core/bmc/check/bmcCheck.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/node_record.h"
#include "kdd/util/util.h"

typedef struct BeFsm_TAG {
  BeEnc_ptr be_enc;
  be_ptr init;
  be_ptr invar;
  be_ptr trans;
  node_ptr fairness;
} BeFsm;

static KavloEnv_ptr be_fsm_env(BeEnc_ptr enc) { return BeMgr_GetEnv(BeEnc_get_be_manager(enc)); }

BeFsm_ptr BeFsm_create(BeEnc_ptr be_enc, be_ptr init, be_ptr invar, be_ptr trans,
                       node_ptr list_of_be_fairness)
{
  BeFsm_ptr self = ALLOC(BeFsm, 1);
  self->be_enc = be_enc;
  self->init = init;
  self->invar = invar;
  self->trans = trans;
  self->fairness = list_of_be_fairness;
  return self;
}

BeFsm_ptr BeFsm_create_from_sexp_fsm(BeEnc_ptr be_enc, BoolSexpFsm_ptr bfsm)
{
  KavloEnv_ptr env = be_fsm_env(be_enc);
  SexpFsm_ptr sexp = SEXP_FSM(bfsm);
  node_ptr justice = Bmc_CheckFairnessListForPropositionalFormulae(env, SexpFsm_get_justice(sexp));
  node_ptr fairness = Bmc_Conv_bexp2be_list(be_enc, justice);
  be_ptr trans = Bmc_Conv_bexp2be(be_enc, SexpFsm_get_trans(sexp));
  be_ptr invar = Bmc_Conv_bexp2be(be_enc, SexpFsm_get_invar(sexp));
  be_ptr init = Bmc_Conv_bexp2be(be_enc, SexpFsm_get_init(sexp));
  BeFsm_ptr self = BeFsm_create(be_enc, init, invar, trans, fairness);
  NodeMgr_free_list(NodeMgr_get(env), justice);
  return self;
}

void BeFsm_destroy(BeFsm_ptr self)
{
  BE_FSM_CHECK_INSTANCE(self);
  FREE(self);
}

BeFsm_ptr BeFsm_copy(BeFsm_ptr self)
{
  return BeFsm_create(self->be_enc, self->init, self->invar, self->trans, self->fairness);
}

BeEnc_ptr BeFsm_get_be_encoding(const BeFsm_ptr self) { return self->be_enc; }
be_ptr BeFsm_get_init(const BeFsm_ptr self) { return self->init; }
be_ptr BeFsm_get_invar(const BeFsm_ptr self) { return self->invar; }
be_ptr BeFsm_get_trans(const BeFsm_ptr self) { return self->trans; }
node_ptr BeFsm_get_fairness_list(const BeFsm_ptr self) { return self->fairness; }

BeFsm_ptr BeFsm_get(const KavloEnv_ptr env) { return BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM)); }

void BeFsm_apply_synchronous_product(BeFsm_ptr self, const BeFsm_ptr other)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(self->be_enc);
  NodeMgr_ptr nm = NodeMgr_get(be_fsm_env(self->be_enc));
  for (node_ptr l = other->fairness; l != Nil; l = node_get_right(l)) {
    self->fairness = NodeMgr_cons(nm, node_get_left(l), self->fairness);
  }
  self->init = Be_and(mgr, self->init, other->init);
  self->trans = Be_and(mgr, self->trans, other->trans);
  self->invar = Be_and(mgr, self->invar, other->invar);
}
