/* The property rewriter. */
#include "base/core/prob/prop/Prop_Rewriter.h"

#include <stdio.h>
#include <stdlib.h>

#include "base/core/compile/compile.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop_private.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/Pair.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/rewriters/MasterWffRewriter.h"
#include "kdd/util/util.h"

typedef struct Prop_Rewriter_TAG {
  EnvObject __parent__;

  Prop_ptr prop;              /* the original, not owned */
  WffRewriteMethod method;
  WffRewritingType kind;
  SymbTable_ptr symb_table;
  int updated;
  SymbLayer_ptr layer;
  int external_layer;
  BaseEnc_ptr enc;
  int fsm_kinds;
  boolean model_class;
  boolean initially_true;
  boolean negation;
  Prop_ptr rewritten;         /* owned */
  FlatHierarchy_ptr monitor;  /* owned */
  boolean made_layer;         /* the layer is the rewriter's own */
  boolean rewrote;            /* the last rewriting used the layer */
  Prop_ptr (*rewrite)(Prop_Rewriter_ptr self);
} Prop_Rewriter;

static Prop_ptr prop_rewriter_rewrite(Prop_Rewriter_ptr self);

static KavloEnv_ptr rewriter_env(const Prop_Rewriter_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

/* ------------------------------------------------------------- creation */

/* Makes sure the property has the FSMs that the kinds need. */
static void prop_rewriter_prepare_fsms(const KavloEnv_ptr env, Prop_ptr prop, int kinds)
{
  if (kinds == 0) return;
  if (prop->scalar_fsm == NULL && KavloEnv_has_value(env, ENV_SEXP_FSM)) {
    prop->scalar_fsm = SexpFsm_copy(SexpFsm_get(env));
  }
  if ((kinds & (PROP_REWRITER_FSM_BOOL | PROP_REWRITER_FSM_BE)) && prop->bool_fsm == NULL) {
    if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_bmc(env, prop);
    else if (KavloEnv_has_value(env, ENV_BOOL_FSM)) {
      prop->bool_fsm = BoolSexpFsm_copy(BoolSexpFsm_get(env));
    }
  }
  if ((kinds & PROP_REWRITER_FSM_BDD) && prop->bdd_fsm == NULL &&
      KavloEnv_has_value(env, ENV_BDD_FSM)) {
    prop->bdd_fsm = BddFsm_copy(BddFsm_get(env));
  }
  if ((kinds & PROP_REWRITER_FSM_BE) && prop->be_fsm == NULL && KavloEnv_has_value(env, ENV_BE_FSM)) {
    prop->be_fsm = BeFsm_copy(BeFsm_get(env));
  }
}

static Prop_Rewriter_ptr prop_rewriter_init(const KavloEnv_ptr env, Prop_ptr prop,
                                            WffRewriteMethod method, WffRewritingType kind,
                                            int fsm_kinds, BaseEnc_ptr enc, SymbLayer_ptr layer)
{
  PROP_CHECK_INSTANCE(prop);
  prop_rewriter_prepare_fsms(env, prop, fsm_kinds);

  SymbTable_ptr st = NULL;
  if (prop->bdd_fsm != NULL) {
    st = BaseEnc_get_symb_table(BASE_ENC(BddFsm_get_bdd_encoding(prop->bdd_fsm)));
  }
  else if (prop->be_fsm != NULL) {
    st = BaseEnc_get_symb_table(BASE_ENC(BeFsm_get_be_encoding(prop->be_fsm)));
  }
  else if (prop->scalar_fsm != NULL) {
    st = FlatHierarchy_get_symb_table(SexpFsm_get_hierarchy(prop->scalar_fsm));
  }
  if (st == NULL) {
    puts("At least one FSM built is assumed");
    error_unreachable_code_msg_fn("core/prob/prop/Prop_Rewriter");
  }

  Prop_Rewriter_ptr self = new Prop_Rewriter();
  env_object_init(ENV_OBJECT(self), env);
  self->prop = prop;
  self->method = method;
  self->kind = kind;
  self->symb_table = st;
  self->updated = 0;
  self->layer = layer;
  self->external_layer = layer != NULL ? 1 : 0;
  self->enc = enc;
  self->fsm_kinds = fsm_kinds;
  self->model_class = false;
  self->initially_true = true;
  self->negation = false;
  self->rewritten = NULL;
  self->monitor = NULL;
  self->made_layer = false;
  self->rewrote = false;
  self->rewrite = prop_rewriter_rewrite;
  return self;
}

Prop_Rewriter_ptr Prop_Rewriter_create(const KavloEnv_ptr env, Prop_ptr prop,
                                       WffRewriteMethod method, WffRewritingType kind,
                                       int fsm_kinds, BaseEnc_ptr enc)
{
  return prop_rewriter_init(env, prop, method, kind, fsm_kinds, enc, NULL);
}

Prop_Rewriter_ptr Prop_Rewriter_create_with_layer(const KavloEnv_ptr env, Prop_ptr prop,
                                                  WffRewriteMethod method,
                                                  WffRewritingType kind, int fsm_kinds,
                                                  BaseEnc_ptr enc, SymbLayer_ptr layer)
{
  return prop_rewriter_init(env, prop, method, kind, fsm_kinds, enc, layer);
}

/* ------------------------------------------------------------ rewriting */

static BaseEnc_ptr prop_rewriter_bool_enc(const Prop_Rewriter_ptr self)
{
  return BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->enc)));
}

/* The BE encoding of the original property's BE FSM with kind 8, else
   null. */
static BaseEnc_ptr prop_rewriter_be_enc(const Prop_Rewriter_ptr self)
{
  if (!(self->fsm_kinds & PROP_REWRITER_FSM_BE) || self->prop->be_fsm == NULL) return NULL;
  return BASE_ENC(BeFsm_get_be_encoding(self->prop->be_fsm));
}

static Prop_ptr prop_rewriter_rewrite(Prop_Rewriter_ptr self)
{
  KavloEnv_ptr env = rewriter_env(self);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  Prop_ptr prop = self->prop;

  if (opt_verbose_level_ge(opts, 3)) {
    Logger_log(logger, "%s: ", "prop_rewriter_rewrite");
    Logger_nlog(logger, printer, "Input property\n%N\n", Prop_get_expr(prop));
  }

  const Prop_Type type = Prop_get_type(prop);
  if ((type != Prop_Ltl && type != Prop_Invar) ||
      (self->kind == WFF_REWRITE_INPUTS_AND_NEXT && !Prop_needs_rewriting(self->symb_table, prop))) {
    if (self->rewritten != NULL) Prop_destroy(self->rewritten);
    self->rewritten = Prop_copy(prop);
    Prop_set_index(self->rewritten, -1);
    return self->rewritten;
  }

  if (self->layer == NULL) {
    self->layer = SymbTable_create_layer_extended(self->symb_table, "__prop_rewriter_layer_",
                                                  LAYER_INSERT_LAST, true);
    self->made_layer = true;
    SymbTable_layer_add_to_class(self->symb_table, SymbLayer_get_name(self->layer),
                                 self->model_class ? MODEL_LAYERS_CLASS : ARTIFACTS_LAYERS_CLASS);
  }
  self->rewrote = true;

  MasterWffRewriter_ptr master = MasterWffRewriter_create(env);
  if (self->monitor != NULL) FlatHierarchy_destroy(self->monitor);
  self->monitor = FlatHierarchy_create(self->symb_table);
  Pair_ptr result = NULL;
  {
    struct Destroy {
      MasterWffRewriter_ptr m;
      ~Destroy() { MasterWffRewriter_destroy(m); }
    } destroy{master};
    node_ptr formula = Compile_rewrite_bounded_operators(env, Prop_get_expr_core(prop));
    result = MasterWffRewriter_rewrite_formula(master, self->method, self->kind, self->layer,
                                               self->monitor, formula,
                                               (short)PropType_to_node_type(type),
                                               self->initially_true, self->negation);
  }
  node_ptr new_formula = NODE_PTR(Pair_get_first(result));
  const int new_type = PTR_TO_INT(Pair_get_second(result));
  Pair_destroy(result);

  if (self->rewritten != NULL) Prop_destroy(self->rewritten);
  self->rewritten =
      Prop_create_partial(env, new_formula, new_type == INVARSPEC ? Prop_Invar : Prop_Ltl);

  const char* layer_name = SymbLayer_get_name(self->layer);
  BaseEnc_ptr bool_enc = prop_rewriter_bool_enc(self);
  if (!BaseEnc_layer_occurs(bool_enc, layer_name)) BaseEnc_commit_layer(bool_enc, layer_name);
  if (!BaseEnc_layer_occurs(self->enc, layer_name)) BaseEnc_commit_layer(self->enc, layer_name);
  BaseEnc_ptr be_enc = prop_rewriter_be_enc(self);
  if (be_enc != NULL && !BaseEnc_layer_occurs(be_enc, layer_name)) {
    BaseEnc_commit_layer(be_enc, layer_name);
  }

  Prop_ptr rewritten = self->rewritten;
  if (prop->scalar_fsm != NULL) {
    SexpFsm_ptr product = SexpFsm_create(self->monitor, FlatHierarchy_get_vars(self->monitor));
    SexpFsm_apply_synchronous_product(product, prop->scalar_fsm);
    rewritten->scalar_fsm = product;
    if (self->fsm_kinds & PROP_REWRITER_FSM_BOOL) {
      rewritten->bool_fsm =
          BoolSexpFsm_create_from_scalar_fsm(product, BDD_ENC(self->enc), self->layer);
    }
    if (self->fsm_kinds & PROP_REWRITER_FSM_BDD) {
      FsmBuilder_ptr builder = FsmBuilder_get(env);
      rewritten->bdd_fsm = FsmBuilder_create_bdd_fsm(builder, BDD_ENC(self->enc), product,
                                                     (TransType)get_partition_method(opts));
    }
  }
  if (be_enc != NULL) {
    BoolSexpFsm_ptr monitor_bool = FsmBuilder_create_boolean_sexp_fsm(
        FsmBuilder_get(env), self->monitor, FlatHierarchy_get_vars(self->monitor),
        BDD_ENC(self->enc), self->layer);
    BeFsm_ptr be_fsm = BeFsm_create_from_sexp_fsm(BE_ENC(be_enc), monitor_bool);
    BeFsm_apply_synchronous_product(be_fsm, prop->be_fsm);
    rewritten->be_fsm = be_fsm;
    if (rewritten->bool_fsm == NULL && rewritten->scalar_fsm != NULL) {
      rewritten->bool_fsm =
          BoolSexpFsm_create_from_scalar_fsm(rewritten->scalar_fsm, BDD_ENC(self->enc), self->layer);
    }
    if (rewritten->bool_fsm == NULL) rewritten->bool_fsm = monitor_bool;
    else BoolSexpFsm_destroy(monitor_bool);
  }
  if (!Set_is_empty(Prop_get_cone(prop))) {
    Prop_set_cone(rewritten, FlatHierarchy_get_vars(self->monitor));
  }

  if (opt_verbose_level_ge(opts, 3)) {
    Logger_log(logger, "%s: ", "prop_rewriter_rewrite");
    Logger_nlog(logger, printer, "Output property\n%N\n", Prop_get_expr(rewritten));
  }
  return rewritten;
}

Prop_ptr Prop_Rewriter_rewrite(Prop_Rewriter_ptr self)
{
  PROP_REWRITER_CHECK_INSTANCE(self);
  return self->rewrite(self);
}

void Prop_Rewriter_update_original_property(Prop_Rewriter_ptr self)
{
  PROP_REWRITER_CHECK_INSTANCE(self);
  core_assert(self->rewritten != NULL);
  Prop_set_trace(self->prop, Prop_get_trace(self->rewritten));
  Prop_set_status(self->prop, Prop_get_status(self->rewritten));
  self->updated = 1;
}

/* ---------------------------------------------------------- destruction */

void Prop_Rewriter_destroy(Prop_Rewriter_ptr self)
{
  PROP_REWRITER_CHECK_INSTANCE(self);
  if (self->external_layer) return;
  if (!self->updated) {
    puts("Error: You have to call Prop_Rewriter_update_original_property before destroying the "
         "Property Rewriter");
    error_unreachable_code_msg_fn("core/prob/prop/Prop_Rewriter");
  }
  if (self->rewrote && self->layer != NULL) {
    const char* layer_name = SymbLayer_get_name(self->layer);
    BaseEnc_ptr be_enc = prop_rewriter_be_enc(self);
    if (be_enc != NULL && BaseEnc_layer_occurs(be_enc, layer_name)) {
      BaseEnc_remove_layer(be_enc, layer_name);
    }
    if (BaseEnc_layer_occurs(self->enc, layer_name)) BaseEnc_remove_layer(self->enc, layer_name);
    BaseEnc_ptr bool_enc = prop_rewriter_bool_enc(self);
    if (BaseEnc_layer_occurs(bool_enc, layer_name)) BaseEnc_remove_layer(bool_enc, layer_name);
  }
  if (self->rewritten != NULL) Prop_destroy(self->rewritten);
  if (self->monitor != NULL) FlatHierarchy_destroy(self->monitor);
  if (self->made_layer && self->rewrote &&
      SymbTable_has_layer(self->symb_table, SymbLayer_get_name(self->layer))) {
    SymbTable_remove_layer(self->symb_table, self->layer);
  }
  env_object_deinit(ENV_OBJECT(self));
  delete self;
}

/* -------------------------------------------------------------- queries */

FlatHierarchy_ptr Prop_Rewriter_get_flat_hierarchy(Prop_Rewriter_ptr self)
{
  PROP_REWRITER_CHECK_INSTANCE(self);
  return self->monitor;
}

Prop_ptr Prop_Rewriter_get_original_property(Prop_Rewriter_ptr self)
{
  PROP_REWRITER_CHECK_INSTANCE(self);
  return self->prop;
}

void Prop_Rewriter_use_model_class(Prop_Rewriter_ptr self) { self->model_class = true; }
void Prop_Rewriter_use_artifacts_class(Prop_Rewriter_ptr self) { self->model_class = false; }
void Prop_Rewriter_set_initially_true(Prop_Rewriter_ptr self) { self->initially_true = true; }
void Prop_Rewriter_set_initially_false(Prop_Rewriter_ptr self) { self->initially_true = false; }
void Prop_Rewriter_set_negation(Prop_Rewriter_ptr self) { self->negation = true; }
void Prop_Rewriter_unset_negation(Prop_Rewriter_ptr self) { self->negation = false; }
