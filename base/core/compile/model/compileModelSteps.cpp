/* The model-building steps: encodings, scalar FSM, boolean FSM and BDD
   FSM of the flattened model. */
#include "base/core/compile/model/compileModelSteps.h"

#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/SymbCache.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/enc.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/node/node.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/StreamMgr.h"

#define MODEL_LAYER_NAME "model"

static void compile_log_above(KavloEnv_ptr env, int level, const char* text)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), level)) {
    Logger_log(Logger_get(env), "%s", text);
  }
}

/* True when the table has a variable of enumerative (not boolean) type or
   the layer "model" declares a constant. */
static boolean compile_model_has_enums(KavloEnv_ptr env)
{
  SymbTable_ptr st = SymbTable_get(env);
  if (SymbTable_contains_enum_vars(st)) return true;
  SymbLayer_ptr layer = SymbTable_get_layer(st, MODEL_LAYER_NAME);
  return layer != NULL && SymbLayer_get_constants_num(layer) > 0;
}

/* What Compile_encode_variables found before it started, so that a failure
   part-way can put things back as they were. */
struct EncodeUndo {
  boolean had_bool_enc;
  boolean had_bdd_enc;
  boolean model_in_bool_enc; /* committed by this call */
  boolean had_order_file;
  std::string order_file;
};

/* Undoes a failed Compile_encode_variables: the encodings it created are
   destroyed (the BDD one first, it is a client of the boolean one), the
   layer it committed to an encoding that was there before is removed from
   it, and the option "input_order_file" gets its former value back. */
static void compile_undo_encode_variables(KavloEnv_ptr env, const EncodeUndo& undo)
{
  if (!undo.had_bdd_enc && KavloEnv_has_value(env, ENV_BDD_ENCODER)) {
    BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));
  }
  if (!undo.had_bool_enc && KavloEnv_has_value(env, ENV_BOOL_ENCODER)) {
    BoolEnc_destroy(BOOL_ENC(KavloEnv_remove_value(env, ENV_BOOL_ENCODER)));
  }
  else if (undo.model_in_bool_enc) {
    BaseEnc_remove_layer(BASE_ENC(BoolEnc_get(env)), MODEL_LAYER_NAME);
  }

  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* now = get_input_order_file(opts);
  if (!undo.had_order_file) {
    if (now != NULL) reset_input_order_file(opts);
  }
  else if (now == NULL || undo.order_file != now) {
    set_input_order_file(opts, undo.order_file.c_str());
  }
}

int Compile_encode_variables(KavloEnv_ptr env, const char* input_order_file_name,
                             boolean only_if_enums)
{
  const char* order_file = get_input_order_file(OptsHandler_get(env));
  EncodeUndo undo{KavloEnv_has_value(env, ENV_BOOL_ENCODER),
                  KavloEnv_has_value(env, ENV_BDD_ENCODER), false, order_file != NULL,
                  order_file != NULL ? order_file : ""};
  try {
    Enc_init_bool_encoding(env);
    BaseEnc_commit_layer(BASE_ENC(BoolEnc_get(env)), MODEL_LAYER_NAME);
    undo.model_in_bool_enc = true;

    Enc_init_bdd_encoding(env, input_order_file_name);
    if (!only_if_enums || compile_model_has_enums(env)) {
      BaseEnc_commit_layer(BASE_ENC(BddEnc_get(env)), MODEL_LAYER_NAME);
    }
  }
  catch (...) {
    compile_undo_encode_variables(env, undo);
    throw;
  }

  cmp_struct_set_encode_variables(cmp_struct_get(env));
  return 0;
}

int Compile_create_flat_model(KavloEnv_ptr env)
{
  compile_log_above(env, 1, "\nCreating the scalar FSM...\n");

  SymbTable_ptr st = SymbTable_get(env);
  SymbLayer_ptr layer = SymbTable_get_layer(st, MODEL_LAYER_NAME);
  Set_t vars = Set_make_empty();
  if (layer != NULL) {
    SymbTableIter iter;
    SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
    vars = SymbLayer_iter_to_set(layer, iter);
  }
  vars = Set_freeze(vars);

  FsmBuilder_ptr builder = FsmBuilder_get(env);
  FlatHierarchy_ptr fh = FlatHierarchy_get(env);
  SexpFsm_ptr fsm = NULL;
  try {
    fsm = FsmBuilder_create_scalar_fsm(builder, fh, vars);
  }
  catch (...) {
    Set_release(vars);
    throw;
  }
  Set_release(vars);
  KavloEnv_set_value(env, ENV_SEXP_FSM, fsm);

  compile_log_above(env, 1, "Successfully created the scalar FSM\n");
  cmp_struct_set_build_flat_model(cmp_struct_get(env));
  return 0;
}

int Compile_create_boolean_model(KavloEnv_ptr env)
{
  compile_log_above(env, 1, "\nCreating the boolean FSM...\n");
  /* The boolean FSM is made from the scalar one: build it when a caller
     (go_bmc, for one) encoded the variables without building it. */
  if (!KavloEnv_has_value(env, ENV_SEXP_FSM)) Compile_create_flat_model(env);

  BddEnc_ptr bdd_enc = BddEnc_get(env);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(bdd_enc));
  DDMgr_ptr dd = BddEnc_get_dd_manager(bdd_enc);
  int reorder_method = 0;
  const boolean reordering = dd_reordering_status(dd, &reorder_method) != 0;
  if (reordering) dd_disable_dynamic_reordering(dd);

  BaseEnc_ptr encs[] = {BASE_ENC(BoolEnc_get(env)), BASE_ENC(bdd_enc)};
  /* A forced rebuild finds the layer of the previous boolean FSM, which
     may still be in use and refers to it: the layer is reused rather than
     made a second time. It leaves the encodings while the new FSM declares
     its variables there (a committed layer cannot take new variables) and
     is committed again afterwards. */
  SymbLayer_ptr det_layer = SymbTable_get_layer(st, DETERM_LAYER_NAME);
  const boolean rebuilding = det_layer != NULL;
  boolean was_committed[2] = {false, false};
  if (rebuilding) {
    for (int i = 1; i >= 0; --i) { /* clients before the boolean encoding */
      was_committed[i] = BaseEnc_layer_occurs(encs[i], DETERM_LAYER_NAME);
      if (was_committed[i]) BaseEnc_remove_layer(encs[i], DETERM_LAYER_NAME);
    }
  }
  else {
    det_layer = SymbTable_create_layer(st, DETERM_LAYER_NAME, LAYER_INSERT_DEFAULT);
    SymbTable_layer_add_to_class(st, DETERM_LAYER_NAME, NULL);
    SymbTable_layer_add_to_class(st, DETERM_LAYER_NAME, ARTIFACTS_LAYERS_CLASS);
  }

  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  BoolSexpFsm_ptr fsm = NULL;
  const boolean built = ErrorMgr_guard(errmgr, [&] {
    SexpFsm_ptr scalar = SexpFsm_get(env);
    fsm = BoolSexpFsm_create_from_scalar_fsm(scalar, bdd_enc, det_layer);
  });
  if (!built) {
    if (rebuilding) {
      /* the previous boolean FSM keeps its layer as it was */
      for (int i = 0; i < 2; ++i) {
        if (was_committed[i]) BaseEnc_commit_layer(encs[i], DETERM_LAYER_NAME);
      }
    }
    else {
      SymbTable_remove_layer(st, det_layer);
    }
    if (reordering) dd_enable_dynamic_reordering(dd, reorder_method);
    ErrorMgr_finish_error(errmgr);
  }

  KavloEnv_set_value(env, ENV_BOOL_FSM, fsm);
  for (BaseEnc_ptr enc : encs) BaseEnc_commit_layer(enc, DETERM_LAYER_NAME);

  if (reordering) dd_enable_dynamic_reordering(dd, reorder_method);
  cmp_struct_set_build_bool_model(cmp_struct_get(env));
  compile_log_above(env, 1, "Successfully created the boolean FSM\n");
  return 0;
}

/* Whether a registered property refers to the FSM. */
static boolean compile_bdd_fsm_held_by_props(KavloEnv_ptr env, BddFsm_ptr fsm)
{
  if (!KavloEnv_has_value(env, ENV_PROP_DB)) return false;
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  const int size = ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(db));
  for (int i = 0; i < size; ++i) {
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(db, i);
    if (prop != NULL && Prop_get_bdd_fsm(prop) == fsm) return true;
  }
  return false;
}

int Compile_build_model(KavloEnv_ptr env, TransType partition_method)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (partition_method != TRANS_TYPE_INVALID) set_partition_method(opts, partition_method);

  const boolean built = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    if (!KavloEnv_has_value(env, ENV_SEXP_FSM)) Compile_create_flat_model(env);
    compile_log_above(env, 1, "\nCreating the BDD FSM...\n");
    FsmBuilder_ptr builder = FsmBuilder_get(env);
    BddEnc_ptr enc = BddEnc_get(env);
    SexpFsm_ptr scalar = SexpFsm_get(env);
    BddFsm_ptr fsm =
        FsmBuilder_create_bdd_fsm(builder, enc, scalar, (TransType)get_partition_method(opts));
    /* A forced rebuild replaces the FSM; the old one goes unless a
       property still holds it. */
    BddFsm_ptr old = BddFsm_get(env);
    KavloEnv_set_or_replace_value(env, ENV_BDD_FSM, fsm);
    if (old != NULL && old != fsm && !compile_bdd_fsm_held_by_props(env, old)) BddFsm_destroy(old);
    compile_log_above(env, 1, "Successfully created the BDD FSM\n");
    if (KavloEnv_has_value(env, ENV_TRACE_MGR)) {
      TraceMgr_ptr traces = TraceMgr_get(env);
      TraceMgr_register_complete_trace_executor(
          traces, "bdd", "BDD complete trace execution",
          COMPLETE_TRACE_EXECUTOR(BDDCompleteTraceExecutor_create(fsm, enc)));
      TraceMgr_register_partial_trace_executor(
          traces, "bdd", "BDD partial trace execution",
          PARTIAL_TRACE_EXECUTOR(BDDPartialTraceExecutor_create(fsm, enc)));
    }
    cmp_struct_set_build_model(cmp_struct_get(env));
  });

  if (opt_verbose_level_gt(opts, 0)) {
    const char* input = get_input_file(opts);
    Logger_log(Logger_get(env),
               built ? "\nThe model has been built from file %s.\n"
                     : "\nSomething went wrong while building the model from file %s.\n",
               input != NULL ? input : "(null)");
  }
  return built ? 0 : 1;
}

int App_read_model(KavloEnv_ptr env, const char* filename)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);

  if (filename != NULL) set_input_file(opts, filename);
  const char* input = get_input_file(opts);
  const boolean verbose = opt_verbose_level_gt(opts, 0);
  if (verbose) {
    Logger_log(Logger_get(env), "Parsing file \"%s\" ..... ", input != NULL ? input : "stdin");
  }

  if (Parser_read_model(env, input) != 0) ErrorMgr_exit(errmgr, 1);

  node_ptr errors = Parser_get_syntax_errors_list(env);
  if (errors != Nil) {
    StreamMgr_print_error(streams, "\n");
    fflush(NULL);
    FILE* err = StreamMgr_get_error_stream(streams);
    for (node_ptr e = errors; e != Nil; e = node_get_right(e)) {
      Parser_print_syntax_error(node_get_left(e), err);
    }
  }

  if (verbose) {
    Logger_log(Logger_get(env), "done.\n");
    fflush(StreamMgr_get_error_stream(streams));
  }
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL) cmp_struct_set_read_model(cmps);
  return 0;
}
