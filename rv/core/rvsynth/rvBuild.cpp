/* Building a monitor: its layers and observables, the tableau of its
   property in product with the model, and the variable cubes. */
#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbCache.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/ltl/ltl.h"
#include "base/core/ltl/ltl2zdl.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/trans/TransBase.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"
#include "rv/core/rvsynth/rvInt.h"

/* Cubes of current-state, input and frozen bits, no next-state copies. */
#define RV_CUBE_FLAGS 13

namespace {

OStream_ptr rv_out(KavloEnv_ptr env)
{
  return StreamMgr_get_output_ostream(StreamMgr_get(env));
}

/* Logs the message with one expression ("%N") when verbose. */
void rv_log_node(KavloEnv_ptr env, const char* fmt, node_ptr a, node_ptr b = Nil)
{
  if (!rv_verbose(env)) return;
  OStream_nprintf(rv_out(env), MasterPrinter_get(env), fmt, a, b);
}

BoolEnc_ptr rv_bool_enc(RV_monitor_ptr self)
{
  return BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->enc));
}

/* The BDD of a boolean variable or bit (referenced). */
bdd_ptr rv_var_bdd(RV_monitor_ptr self, node_ptr var)
{
  return BddEnc_expr_to_bdd(self->enc, var, Nil);
}

/* The cube of the variables of the list (mask RV_CUBE_FLAGS). */
bdd_ptr rv_list_cube(RV_monitor_ptr self, NodeList_ptr vars)
{
  Set_t set = Set_make_empty();
  set = Set_add_members_from_list(set, vars);
  bdd_ptr cube = BddEnc_get_vars_cube(self->enc, set, RV_CUBE_FLAGS);
  Set_release(set);
  return cube;
}

/* Removes every occurrence of the element. */
void rv_list_remove(NodeList_ptr list, node_ptr element)
{
  NodeListIter it = NodeList_get_first_iter(list);
  while (!NodeListIter_is_end(it)) {
    NodeListIter next = NodeListIter_get_next(it);
    if (NodeList_get_elem_at(list, it) == element) NodeList_remove_elem_at(list, it);
    it = next;
  }
}

#define RV_FOREACH(list, it) \
  for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it); \
       it = NodeListIter_get_next(it))

}  // namespace

/* ---------------------------------------------------------------------- */
/* Layers and observables                                                  */

NodeList_ptr RV_synthesize(RV_monitor_ptr self, NodeList_ptr observables, boolean with_obs_layer)
{
  KavloEnv_ptr env = rv_env(self);
  self->enc = BddEnc_get(env);
  self->symb_table = BaseEnc_get_symb_table(BASE_ENC(self->enc));
  SymbTable_ptr st = self->symb_table;

  self->prop_layer =
      SymbTable_create_layer_extended(st, RV_PROPTY_LAYER_PREFIX, LAYER_INSERT_LAST, true);
  SymbTable_layer_add_to_class(st, SymbLayer_get_name(self->prop_layer), RV_ARTIFACTS_CLASS);
  if (with_obs_layer) {
    self->obs_layer =
        SymbTable_create_layer_extended(st, RV_OBSERV_LAYER_PREFIX, LAYER_INSERT_LAST, true);
    SymbTable_layer_add_to_class(st, SymbLayer_get_name(self->obs_layer), RV_ARTIFACTS_CLASS);
  }

  self->model_vars = NodeList_create();
  array_t* names = SymbTable_get_class_layer_names(st, RV_MODEL_CLASS);
  for (int i = 0; names != NULL && i < array_n(names); ++i) {
    SymbLayer_ptr layer = SymbTable_get_layer(st, array_fetch(const char*, names, i));
    if (layer == NULL) continue;
    SymbTableIter iter;
    SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
    NodeList_ptr vars = SymbLayer_iter_to_list(layer, iter);
    NodeList_concat(self->model_vars, vars);
    NodeList_destroy(vars);
  }

  NodeList_ptr result = NodeList_create();
  if (observables == NULL) return result;
  RV_FOREACH(observables, it) {
    node_ptr o = NodeList_get_elem_at(observables, it);
    rv_log_node(env, "[RV_synthesize] add extra observable (before): %N\n", o);
    NameResolution_ptr resolution = SymbTable_resolve_symbol(st, o, Nil);
    if (NameResolution_is_error(resolution)) {
      NodeList_append(result, o);
    } else {
      node_ptr name = NameResolution_get_resolved_name(resolution);
      rv_log_node(env, "[RV_synthesize] add extra observable (after): %N\n", name);
      NodeList_append(result, name);
    }
  }
  return result;
}

void reset_observable_new(RV_monitor_ptr self, NodeList_ptr observables, boolean declare)
{
  KavloEnv_ptr env = rv_env(self);
  SymbTable_ptr st = self->symb_table;
  DDMgr_ptr dd = rv_dd(self);
  BoolEnc_ptr bool_enc = rv_bool_enc(self);

  NodeList_ptr nonobs = NodeList_copy(self->model_vars);
  NodeList_ptr obs = (observables != NULL && !NodeList_is_empty(observables))
                         ? NodeList_copy(observables)
                         : NodeList_copy(self->model_vars);
  if (self->observables != NULL) NodeList_destroy(self->observables);
  self->observables = obs;

  const int size = NodeList_get_length(obs) > 0 ? NodeList_get_length(obs) : 1;
  if (self->obs_bits != NULL) {
    for (int i = 0; i < array_n(self->obs_bits); ++i) {
      bdd_free(dd, array_fetch(bdd_ptr, self->obs_bits, i));
    }
    array_free(self->obs_bits);
  }
  if (self->obs_exprs != NULL) array_free(self->obs_exprs);
  self->obs_bits = array_alloc(sizeof(bdd_ptr), size);
  self->obs_exprs = array_alloc(sizeof(node_ptr), size);
  if (self->obs_cube != NULL) bdd_free(dd, self->obs_cube);
  if (self->obs_equations != NULL) bdd_free(dd, self->obs_equations);
  self->obs_cube = bdd_true(dd);
  self->obs_equations = bdd_true(dd);
  if (self->new_bits != NULL) NodeList_destroy(self->new_bits);
  self->new_bits = NodeList_create();
  NodeList_ptr equations = NodeList_create();

  RV_FOREACH(obs, it) {
    node_ptr o = NodeList_get_elem_at(obs, it);
    rv_log_node(env, "[reset_observable_new] processing new observable: %N\n", o);
    if (SymbTable_is_symbol_bool_var(st, o)) {
      rv_log_node(env, "[reset_observable_new] added one observable: %N\n", o);
      bdd_ptr b = rv_var_bdd(self, o);
      bdd_and_accumulate(dd, &self->obs_cube, b);
      array_insert_last(bdd_ptr, self->obs_bits, b);
      array_insert_last(node_ptr, self->obs_exprs, o);
      rv_list_remove(nonobs, o);
    } else if (!declare) {
      continue;
    } else if (SymbTable_is_symbol_var(st, o) && BoolEnc_is_var_encoded(bool_enc, o)) {
      rv_log_node(env, "[reset_observable_new] adding one scalar observable: %N\n", o);
      NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, o);
      RV_FOREACH(bits, bit_it) {
        node_ptr bit = NodeList_get_elem_at(bits, bit_it);
        rv_log_node(env, "[reset_observable_new] added one observable bit: %N\n", bit);
        bdd_ptr b = rv_var_bdd(self, bit);
        bdd_and_accumulate(dd, &self->obs_cube, b);
        array_insert_last(bdd_ptr, self->obs_bits, b);
        array_insert_last(node_ptr, self->obs_exprs, bit);
      }
      NodeList_destroy(bits);
      rv_list_remove(nonobs, o);
    } else {
      const std::string text =
          std::string(RV_OBSERVABLE_PREFIX) + "_" + std::to_string(self->obs_counter++);
      NodeMgr_ptr nodes = NodeMgr_get(env);
      UStringMgr_ptr strings = UStringMgr_get(env);
      node_ptr atom = NodeMgr_find_node(nodes, ATOM,
                                        NODE_PTR(UStringMgr_find_string(strings, text.c_str())), Nil);
      node_ptr bit = NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, atom, Nil));
      if (self->obs_layer == NULL || !SymbLayer_can_declare_var(self->obs_layer, bit)) {
        ErrorMgr_error_multiple_declaration(ErrorMgr_get(env), bit);
      }
      SymbLayer_declare_input_var(self->obs_layer, bit, SymbTablePkg_boolean_type(env));
      rv_log_node(env, "[reset_observable_new] added one new bit: %N (for %N)\n", bit, o);
      insert_assoc(self->expr_to_bit, o, bit);
      insert_assoc(self->bit_to_expr, bit, o);
      NodeList_append(equations, ExprMgr_equal(ExprMgr_get(env), bit, o, st));
      NodeList_append(self->new_bits, bit);
    }
  }

  if (declare && self->obs_layer != NULL) {
    const char* name = SymbLayer_get_name(self->obs_layer);
    BaseEnc_commit_layer(BASE_ENC(rv_bool_enc(self)), name);
    BaseEnc_commit_layer(BASE_ENC(self->enc), name);
    RV_FOREACH(self->new_bits, it) {
      node_ptr bit = NodeList_get_elem_at(self->new_bits, it);
      bdd_ptr b = rv_var_bdd(self, bit);
      bdd_and_accumulate(dd, &self->obs_cube, b);
      array_insert_last(bdd_ptr, self->obs_bits, b);
      array_insert_last(node_ptr, self->obs_exprs, bit);
    }
    RV_FOREACH(equations, it) {
      node_ptr equation = NodeList_get_elem_at(equations, it);
      bdd_ptr b = BddEnc_expr_to_bdd(self->enc, equation, Nil);
      bdd_and_accumulate(dd, &self->obs_equations, b);
      bdd_free(dd, b);
      rv_log_node(env, "[reset_observable_new] adding one equation: %N\n", equation);
    }
  }
  NodeList_destroy(equations);
  if (self->nonobs_vars != NULL) NodeList_destroy(self->nonobs_vars);
  self->nonobs_vars = nonobs;
}

/* ---------------------------------------------------------------------- */
/* The tableau                                                             */

void RV_ltl_spec_to_hierarchy(KavloEnv_ptr env, node_ptr formula, node_ptr context,
                              SymbLayer_ptr layer, FlatHierarchy_ptr hierarchy, int n,
                              NodeList_ptr* future, NodeList_ptr* past, boolean ptLTL)
{
  (void)ptLTL;
  ExprMgr_ptr exprs = ExprMgr_get(env);
  if (ExprMgr_is_true(exprs, formula)) {
    if (future != NULL) *future = NodeList_create();
    if (past != NULL) *past = NodeList_create();
    return;
  }
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);
  /* The module name is sized for any counter. */
  const std::string name = std::string(LTL2ZDL_MODULE_PREFIX) + std::to_string((unsigned int)n);
  Ltl2zdlVars out = {NULL, NULL};
  node_ptr module = ltl2zdl_translate(st, (unsigned int)n, formula, NULL,
                                      LTL2ZDL_FLAG_RETURN_VARS | LTL2ZDL_FLAG_NO_PAST_INIT, &out);
  if (future != NULL) *future = out.future_vars;
  else if (out.future_vars != NULL) NodeList_destroy(out.future_vars);
  if (past != NULL) *past = out.past_vars;
  else if (out.past_vars != NULL) NodeList_destroy(out.past_vars);
  Ltl_flatten_tableau(env, module, name.c_str(), layer, context, hierarchy);
}

void RV_monitor_build_tableau(RV_monitor_ptr self, boolean ptLTL)
{
  KavloEnv_ptr env = rv_env(self);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  DDMgr_ptr dd = rv_dd(self);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (rv_verbose(env)) {
    OStream_ptr log = Logger_get_ostream(Logger_get(env));
    OStream_printf(log, "Monitoring ");
    Prop_print(self->prop, log, get_prop_print_method(opts));
    OStream_printf(log, "\n");
  }

  FlatHierarchy_ptr hierarchy = NULL;
  SexpFsm_ptr sexp = NULL;
  const boolean built = ErrorMgr_guard(errmgr, [&] {
    self->rewriter = Prop_Rewriter_create(env, self->prop, WFF_REWRITE_METHOD_STANDARD,
                                          WFF_REWRITE_INPUTS_AND_NEXT, PROP_REWRITER_FSM_BDD,
                                          BASE_ENC(self->enc));
    Prop_ptr rewritten = Prop_Rewriter_rewrite(self->rewriter);
    Prop_Rewriter_update_original_property(self->rewriter);
    self->prop = rewritten;

    node_ptr formula = Prop_get_expr_core(rewritten);
    node_ptr context = Nil;
    if (formula != Nil && node_get_type(formula) == CONTEXT) {
      context = node_get_left(formula);
      formula = node_get_right(formula);
    }
    (void)Compile_flatten_expression_expanding_defines(self->symb_table, formula, context);

    hierarchy = FlatHierarchy_create(self->symb_table);
    int n = 0;
    if (KavloEnv_has_value(env, RV_LTL_SPEC_COUNTER)) {
      n = (int)((intptr_t)KavloEnv_get_value(env, RV_LTL_SPEC_COUNTER) - 2);
    }
    RV_ltl_spec_to_hierarchy(env, formula, context, self->prop_layer, hierarchy, n,
                             &self->future_vars, &self->past_vars, ptLTL);
    KavloEnv_set_or_replace_value(env, RV_LTL_SPEC_COUNTER, (void*)(intptr_t)(n + 3));
    RV_FOREACH(self->future_vars, it) {
      rv_log_node(env, "found future-var: %N\n", NodeList_get_elem_at(self->future_vars, it));
    }
    RV_FOREACH(self->past_vars, it) {
      rv_log_node(env, "found past-var: %N\n", NodeList_get_elem_at(self->past_vars, it));
    }

    const char* layer_name = SymbLayer_get_name(self->prop_layer);
    BaseEnc_commit_layer(BASE_ENC(rv_bool_enc(self)), layer_name);
    BaseEnc_commit_layer(BASE_ENC(self->enc), layer_name);

    BddFsm_ptr model = Prop_get_bdd_fsm(rewritten);
    if (model == NULL) model = BddFsm_get(env);
    SexpFsm_ptr model_sexp = Prop_get_scalar_sexp_fsm(rewritten);
    if (model_sexp == NULL) model_sexp = SexpFsm_get(env);
    Set_t model_vars = FlatHierarchy_get_vars(SexpFsm_get_hierarchy(model_sexp));
    for (SetIter iter = Set_get_first_iter(model_vars); !SetIter_is_end(iter);
         iter = SetIter_next(iter)) {
      FlatHierarchy_add_var(hierarchy, Set_get_member_at(model_vars, iter));
    }
    sexp = SexpFsm_create(hierarchy, FlatHierarchy_get_vars(hierarchy));
    FsmBuilder_ptr builder = FsmBuilder_get(env);
    BddFsm_ptr tableau = FsmBuilder_create_bdd_fsm(
        builder, self->enc, sexp, TransBase_get_type(TRANS_BASE(BddFsm_get_trans(model))));
    self->fsm_pos = tableau;
    BddFsm_apply_synchronous_product_custom(tableau, model, false);
    SexpFsm_destroy(sexp);
    sexp = NULL;

    self->fsm_neg = BddFsm_copy(self->fsm_pos);
    bdd_ptr init = BddFsm_get_init(self->fsm_pos);
    bdd_ptr negated = bdd_not(dd, init);
    BddFsm_set_init(self->fsm_neg, negated);
    bdd_free(dd, negated);
    bdd_free(dd, init);

    FlatHierarchy_destroy(hierarchy);
    hierarchy = NULL;
  });
  if (built) return;

  if (sexp != NULL) SexpFsm_destroy(sexp);
  if (hierarchy != NULL) FlatHierarchy_destroy(hierarchy);
  RV_monitor_remove_layers(self);
  StreamMgr_print_error(StreamMgr_get(env),
                        "An error occured during tableau construction.\n");
  ErrorMgr_exit(errmgr, 1);
}

/* ---------------------------------------------------------------------- */
/* Cubes                                                                   */

/* Appends the BDD of a boolean variable, or of each bit of an encoded one;
   false for a variable of any other kind. */
static boolean rv_append_var_bits(RV_monitor_ptr self, node_ptr var, array_t* bits,
                                  bdd_ptr* conjoin, const char* bool_msg, const char* scalar_msg,
                                  const char* bit_msg)
{
  KavloEnv_ptr env = rv_env(self);
  DDMgr_ptr dd = rv_dd(self);
  BoolEnc_ptr bool_enc = rv_bool_enc(self);
  if (SymbTable_is_symbol_bool_var(self->symb_table, var)) {
    rv_log_node(env, bool_msg, var);
    bdd_ptr b = rv_var_bdd(self, var);
    if (conjoin != NULL) bdd_and_accumulate(dd, conjoin, b);
    if (bits != NULL) array_insert_last(bdd_ptr, bits, b);
    else bdd_free(dd, b);
    return true;
  }
  if (!BoolEnc_is_var_encoded(bool_enc, var)) return false;
  if (scalar_msg != NULL) {
    rv_log_node(env, scalar_msg, var, BoolEnc_get_var_encoding(bool_enc, var));
  }
  NodeList_ptr var_bits = BoolEnc_get_var_bits(bool_enc, var);
  RV_FOREACH(var_bits, it) {
    node_ptr bit = NodeList_get_elem_at(var_bits, it);
    rv_log_node(env, bit_msg, bit);
    bdd_ptr b = rv_var_bdd(self, bit);
    if (conjoin != NULL) bdd_and_accumulate(dd, conjoin, b);
    if (bits != NULL) array_insert_last(bdd_ptr, bits, b);
    else bdd_free(dd, b);
  }
  NodeList_destroy(var_bits);
  return true;
}

static void RV_monitor_reset_observables_stage2(RV_monitor_ptr self)
{
  DDMgr_ptr dd = rv_dd(self);
  RV_FOREACH(self->new_bits, it) {
    bdd_ptr b = rv_var_bdd(self, NodeList_get_elem_at(self->new_bits, it));
    bdd_and_accumulate(dd, &self->all_cube, b);
    array_insert_last(bdd_ptr, self->all_bits, b);
  }
  self->nonobs_cube = bdd_true(dd);
  bdd_and_accumulate(dd, &self->nonobs_cube, self->past_cube);
  bdd_and_accumulate(dd, &self->nonobs_cube, self->future_cube);
  RV_FOREACH(self->nonobs_vars, it) {
    node_ptr var = NodeList_get_elem_at(self->nonobs_vars, it);
    if (!rv_append_var_bits(self, var, NULL, &self->nonobs_cube,
                            "[reset_observable_new] added one non-observable: %N\n", NULL,
                            "[reset_observable_new] added one non-observable bit: %N\n")) {
      error_unreachable_code();
    }
  }
  NodeList_destroy(self->new_bits);
  self->new_bits = NULL;
  NodeList_destroy(self->nonobs_vars);
  self->nonobs_vars = NULL;
}

/* The set of the full names of the tableau variables, their BDDs appended
   to all_bits; past_init collects their negations when given. */
static bdd_ptr rv_tableau_vars_cube(RV_monitor_ptr self, NodeList_ptr vars, bdd_ptr* past_init,
                                    const char* msg)
{
  KavloEnv_ptr env = rv_env(self);
  DDMgr_ptr dd = rv_dd(self);
  NodeList_ptr names = NodeList_create();
  RV_FOREACH(vars, it) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    node_ptr name =
        NameResolution_get_resolved_name(SymbTable_resolve_symbol(self->symb_table, var, Nil));
    if (NodeList_belongs_to(names, name)) continue;
    NodeList_append(names, name);
    array_insert_last(bdd_ptr, self->all_bits, rv_var_bdd(self, name));
    if (past_init != NULL) {
      bdd_ptr negated = BddEnc_expr_to_bdd(self->enc, ExprMgr_not(ExprMgr_get(env), name), Nil);
      bdd_and_accumulate(dd, past_init, negated);
      bdd_free(dd, negated);
    }
    rv_log_node(env, msg, name);
  }
  bdd_ptr cube = rv_list_cube(self, names);
  NodeList_destroy(names);
  return cube;
}

static void compute_cubes(RV_monitor_ptr self)
{
  KavloEnv_ptr env = rv_env(self);
  DDMgr_ptr dd = rv_dd(self);
  const int size = NodeList_get_length(self->model_vars) + NodeList_get_length(self->past_vars) +
                   NodeList_get_length(self->future_vars);
  self->all_bits = array_alloc(sizeof(bdd_ptr), size > 0 ? size : 1);
  RV_FOREACH(self->model_vars, it) {
    node_ptr var = NodeList_get_elem_at(self->model_vars, it);
    if (!rv_append_var_bits(self, var, self->all_bits, NULL,
                            "[compute_cubes] added one Boolean variable: %N\n",
                            "[compute_cubes] adding one scalar variable: %N, encoding: %N\n",
                            "[compute_cubes] added one bit: %N\n")) {
      if (rv_verbose(env)) {
        OStream_printf(rv_out(env), "[compute_cubes] unexpected type of variables!\n");
      }
    }
  }
  self->past_init = bdd_true(dd);
  self->past_cube = rv_tableau_vars_cube(self, self->past_vars, &self->past_init,
                                         "[compute_cubes] added one past var: %N\n");
  self->future_cube = rv_tableau_vars_cube(self, self->future_vars, NULL,
                                           "[compute_cubes] added one future var: %N\n");
  self->all_cube = rv_list_cube(self, self->model_vars);
  bdd_and_accumulate(dd, &self->all_cube, self->past_cube);
  bdd_and_accumulate(dd, &self->all_cube, self->future_cube);
  RV_monitor_reset_observables_stage2(self);
}

/* ---------------------------------------------------------------------- */
/* Building                                                                */

/* The model variables on which the constraint depends. */
static NodeList_ptr rv_vars_in_support(RV_monitor_ptr self, bdd_ptr constraint)
{
  DDMgr_ptr dd = rv_dd(self);
  NodeList_ptr result = NodeList_create();
  bdd_ptr support = bdd_support(dd, constraint);
  RV_FOREACH(self->model_vars, it) {
    node_ptr var = NodeList_get_elem_at(self->model_vars, it);
    NodeList_ptr one = NodeList_create_from_element(var);
    bdd_ptr cube = rv_list_cube(self, one);
    NodeList_destroy(one);
    bdd_ptr rest = bdd_forsome(dd, support, cube);
    if (rest != support) NodeList_append(result, var);
    bdd_free(dd, rest);
    bdd_free(dd, cube);
  }
  bdd_free(dd, support);
  return result;
}

RV_monitor_ptr RV_build_monitor_from_props(KavloEnv_ptr env, lsList props, boolean ptLTL,
                                           bdd_ptr constraint, NodeList_ptr observables)
{
  Prop_ptr key = NULL;
  if (lsLength(props) == 1) {
    lsGeneric first = NULL;
    lsFirstItem(props, &first, NULL);
    key = PROP(first);
  }
  rv_monitor_db_drop(env, key);

  RV_monitor_ptr monitor = RV_monitor_create(env, key, props);
  if (key == NULL) {
    /* One tableau is built from one property. */
    StreamMgr_print_error(StreamMgr_get(env),
                          "A monitor is built from exactly one property.\n");
    RV_monitor_destroy(monitor);
    ErrorMgr_exit(ErrorMgr_get(env), 1);
  }
  const boolean built = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    NodeList_ptr list = RV_synthesize(monitor, observables, true);
    monitor->partial = observables != NULL && !NodeList_is_empty(observables);
    if (constraint != NULL) {
      NodeList_ptr support = rv_vars_in_support(monitor, constraint);
      NodeList_concat_unique(list, support);
      NodeList_destroy(support);
    }
    reset_observable_new(monitor, list, true);
    NodeList_destroy(list);
    RV_monitor_build_tableau(monitor, ptLTL);
    compute_cubes(monitor);
  });
  if (!built) {
    RV_monitor_destroy(monitor);
    ErrorMgr_exit(ErrorMgr_get(env), 1);
  }
  rv_monitor_db_store(env, key, monitor);
  return monitor;
}
