/* The boolean FSM: the scalar FSM's INIT, INVAR, TRANS and fairness
   constraints booleanised over the bits of the encoding, with the masks of
   the legal bit patterns of the variables. */
#include "base/core/fsm/BoolSexpFsm.h"

#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/fsm/SexpFsm_private.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"

typedef struct BoolSexpFsm_TAG {
  SexpFsm __parent__;
  BddEnc_ptr enc;
  SymbLayer_ptr det_layer;
} BoolSexpFsm;

static void bool_sexp_fsm_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  BoolSexpFsm_ptr self = BOOL_SEXP_FSM(object);
  sexp_fsm_deinit(SEXP_FSM(self));
  delete self;
}

static Object_ptr bool_sexp_fsm_copy(const Object_ptr object)
{
  BoolSexpFsm_ptr self = BOOL_SEXP_FSM(object);
  BoolSexpFsm_ptr copy = new BoolSexpFsm();
  sexp_fsm_copy_aux(SEXP_FSM(self), SEXP_FSM(copy));
  copy->enc = self->enc;
  copy->det_layer = self->det_layer;
  return OBJECT(copy);
}

/* Keeps the option "verbose_level" at 0 for its lifetime, restoring the
   saved level on every way out. */
class BoolSexpFsmQuietGuard {
 public:
  explicit BoolSexpFsmQuietGuard(OptsHandler_ptr opts)
      : opts_(opts), saved_(get_verbose_level(opts))
  {
    set_verbose_level(opts_, 0);
  }
  ~BoolSexpFsmQuietGuard() { set_verbose_level(opts_, saved_); }

 private:
  OptsHandler_ptr opts_;
  int saved_;
};

/* Conjunctions are booleanised conjunct by conjunct. */
static node_ptr bool_sexp_fsm_booleanize(BoolSexpFsm_ptr self, node_ptr expr)
{
  if (expr != Nil && node_get_type(expr) == AND) {
    node_ptr left = bool_sexp_fsm_booleanize(self, node_get_left(expr));
    node_ptr right = bool_sexp_fsm_booleanize(self, node_get_right(expr));
    return ExprMgr_and(sexp_fsm_get_expr_manager(SEXP_FSM(self)), left, right);
  }
  return Compile_expr2bexpr(self->enc, self->det_layer, expr);
}

static void bool_sexp_fsm_booleanize_constraints(BoolSexpFsm_ptr self)
{
  SexpFsm_ptr fsm = SEXP_FSM(self);
  SymbTable_ptr st = fsm->st;
  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(fsm);
  NodeMgr_ptr nodes = sexp_fsm_get_node_manager(fsm);
  BoolEnc_ptr benc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->enc));
  FlatHierarchy_ptr fh = fsm->hierarchy;

  /* Frozen variables keep their value forever: their legal patterns are
     state constraints, as those of state variables. */
  node_ptr invar_mask = ExprMgr_true(exprs);
  node_ptr trans_mask = ExprMgr_true(exprs);
  for (SetIter it = Set_get_first_iter(fsm->vars_set); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(fsm->vars_set, it);
    if (SymbTable_is_symbol_state_frozen_var(st, var)) {
      invar_mask = ExprMgr_and(exprs, invar_mask, BoolEnc_get_encoding_mask(benc, var));
    }
    else if (SymbTable_is_symbol_input_var(st, var)) {
      trans_mask = ExprMgr_and(exprs, trans_mask, BoolEnc_get_encoding_mask(benc, var));
    }
  }

  FlatHierarchy_set_init(fh, bool_sexp_fsm_booleanize(self, FlatHierarchy_get_init(fh)));
  FlatHierarchy_set_invar(
      fh,
      ExprMgr_and(exprs, invar_mask, bool_sexp_fsm_booleanize(self, FlatHierarchy_get_invar(fh))));
  FlatHierarchy_set_trans(
      fh,
      ExprMgr_and(exprs, trans_mask, bool_sexp_fsm_booleanize(self, FlatHierarchy_get_trans(fh))));

  /* Each element goes at the head: both lists come out reversed. */
  node_ptr justice = Nil;
  for (node_ptr l = FlatHierarchy_get_justice(fh); l != Nil; l = node_get_right(l)) {
    justice = NodeMgr_cons(nodes, bool_sexp_fsm_booleanize(self, node_get_left(l)), justice);
  }
  FlatHierarchy_set_justice(fh, justice);
  node_ptr compassion = Nil;
  for (node_ptr l = FlatHierarchy_get_compassion(fh); l != Nil; l = node_get_right(l)) {
    node_ptr pair = node_get_left(l);
    node_ptr p = bool_sexp_fsm_booleanize(self, node_get_left(pair));
    node_ptr q = bool_sexp_fsm_booleanize(self, node_get_right(pair));
    compassion = NodeMgr_cons(nodes, NodeMgr_cons(nodes, p, q), compassion);
  }
  FlatHierarchy_set_compassion(fh, compassion);
}

BoolSexpFsm_ptr BoolSexpFsm_create(const FlatHierarchy_ptr hierarchy, const Set_t vars_set,
                                   BddEnc_ptr enc, SymbLayer_ptr det_layer)
{
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  sexp_fsm_check_finite(st, vars_set, true, "boolean");

  BoolSexpFsm_ptr self = new BoolSexpFsm();
  try {
    sexp_fsm_init(SEXP_FSM(self), hierarchy, vars_set);
  }
  catch (...) {
    delete self;
    throw;
  }
  OBJECT(self)->finalize = bool_sexp_fsm_finalize;
  OBJECT(self)->copy = bool_sexp_fsm_copy;
  self->enc = enc;
  self->det_layer = det_layer;
  SEXP_FSM(self)->is_boolean = true;

  try {
    BoolSexpFsmQuietGuard quiet(OptsHandler_get(env));
    bool_sexp_fsm_booleanize_constraints(self);
  }
  catch (...) {
    BoolSexpFsm_destroy(self);
    throw;
  }
  return self;
}

BoolSexpFsm_ptr BoolSexpFsm_create_from_scalar_fsm(const SexpFsm_ptr scalar_fsm, BddEnc_ptr enc,
                                                   SymbLayer_ptr det_layer)
{
  if (SexpFsm_is_boolean(scalar_fsm)) return BOOL_SEXP_FSM(SexpFsm_copy(scalar_fsm));
  return BoolSexpFsm_create(SexpFsm_get_hierarchy(scalar_fsm), SexpFsm_get_vars(scalar_fsm), enc,
                            det_layer);
}

BoolSexpFsm_ptr BoolSexpFsm_copy(const BoolSexpFsm_ptr self)
{
  BOOL_SEXP_FSM_CHECK_INSTANCE(self);
  return BOOL_SEXP_FSM(Object_copy(OBJECT(self)));
}

void BoolSexpFsm_destroy(BoolSexpFsm_ptr self)
{
  BOOL_SEXP_FSM_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

BoolSexpFsm_ptr BoolSexpFsm_get(const KavloEnv_ptr env)
{
  return BOOL_SEXP_FSM(KavloEnv_get_value(env, ENV_BOOL_FSM));
}

BoolEnc_ptr BoolSexpFsm_get_bool_enc(const BoolSexpFsm_ptr self)
{
  return BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->enc));
}
