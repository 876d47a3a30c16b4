/* Batch mode and model reading. */
#include <stdio.h>

#include "app/app.h"
#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcBmc.h"
#include "base/core/bmc/bmcDump.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/utils/lsList.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/model/compileWriteBool.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

/* How the steps of batch mode end. */
typedef enum BatchEnd_TAG {
  BATCH_DONE,  /* return normally */
  BATCH_ABORT, /* "Aborting batch mode", exit status 1 */
  BATCH_EXIT,  /* exit status 1, the message printed already */
} BatchEnd;

/* Lists every property of the flattened model on the output
   (list_properties). */
static BatchEnd app_batch_list_properties(KavloEnv_ptr env)
{
  PropDbAccessor_ptr dba = PropDbAccessor_get(env);
  FILE* out = StreamMgr_get_output_stream(StreamMgr_get(env));
  const int failed = PropDbAccessor_print_list(dba, false, PROP_DB_PRINT_FMT_TABULAR, Prop_NoType,
                                               Prop_NoStatus, -1, out);
  return failed ? BATCH_ABORT : BATCH_DONE;
}

/* Opens the file for writing; null (after the message) when it cannot. */
static FILE* app_batch_open_output(KavloEnv_ptr env, const char* file_name)
{
  FILE* out = fopen(file_name, "w");
  if (out == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Unable to open file \"%s\".\n", file_name);
  }
  return out;
}

/* Writes the flattened model of the default layer class into the file of
   (output_flatten_model_file). */
static BatchEnd app_batch_write_flat_model(KavloEnv_ptr env, const char* file_name)
{
  FILE* out = app_batch_open_output(env, file_name);
  if (out == NULL) return BATCH_ABORT;
  SymbTable_ptr st = SymbTable_get(env);
  FlatHierarchy_ptr fh = FlatHierarchy_get(env);
  try {
    Compile_write_flattened_model_dag(env, out, st, SymbTable_get_class_layer_names(st, NULL),
                                      "MODULE main", fh, true);
  }
  catch (...) {
    fclose(out);
    throw;
  }
  fclose(out);
  return BATCH_DONE;
}

/* Builds the boolean model and writes it into the file of
   (output_boolean_model_file): the layers of the default class with their
   bit layers, so that the bits are declared and the model reads back. */
static BatchEnd app_batch_write_boolean_model(KavloEnv_ptr env, const char* file_name)
{
  FILE* out = app_batch_open_output(env, file_name);
  if (out == NULL) return BATCH_ABORT;
  int written = 1;
  try {
    Compile_create_boolean_model(env);
    written = Compile_output_boolean_model(env, file_name, out);
  }
  catch (...) {
    fclose(out);
    throw;
  }
  fclose(out);
  return written == 0 ? BATCH_DONE : BATCH_ABORT;
}

/* True when a variable of the scalar FSM has an infinite domain (integer,
   real, continuous or clock, or an array indexed by such values or by
   words), or the model declares uninterpreted functions. */
static boolean app_batch_has_infinite_domains(KavloEnv_ptr env)
{
  SexpFsm_ptr fsm = SexpFsm_get(env);
  SymbTable_ptr st = SexpFsm_get_symb_table(fsm);
  if (SymbTable_contains_functions(st)) return true;
  Set_t vars = SexpFsm_get_vars(fsm);
  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    SymbType_ptr type = SymbTable_get_var_type(st, Set_get_member_at(vars, it));
    if (SymbType_is_infinite_precision(type) || SymbType_is_intarray(type) ||
        SymbType_is_wordarray(type)) {
      return true;
    }
  }
  return false;
}

/* Verifies the properties: every property of each type in the order CTL,
   COMPUTE, LTL, PSL, invariants (each unless its ignore option is set),
   the failures combined, or the one property of (prop_no). */
static int app_batch_verify(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  const int index = get_prop_no(opts);
  if (index != -1) return PropDbAccessor_check_property(db, Prop_NoType, NULL, index);
  const struct {
    Prop_Type type;
    boolean ignored;
  } kinds[] = {{Prop_Ctl, opt_ignore_spec(opts)},
               {Prop_Compute, opt_ignore_compute(opts)},
               {Prop_Ltl, opt_ignore_ltlspec(opts)},
               {Prop_Psl, opt_ignore_pslspec(opts)},
               {Prop_Invar, opt_ignore_invar(opts)}};
  int failed = 0;
  for (const auto& kind : kinds) {
    if (!kind.ignored) failed |= PropDbAccessor_check_property(db, kind.type, NULL, -1);
  }
  return failed;
}

/* The steps run under the batch frame. Messages of the failures detected
   here are printed here; the caller ends the run once the frame is
   released. */
/* Checks one property by BMC with the bound and loopback of the options
   (every length up to the bound). */
static void app_batch_bmc_check(KavloEnv_ptr env, Prop_ptr prop)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const int k = bmc_opt_get_length(opts);
  const int l = Bmc_Utils_ConvertLoopFromString(bmc_opt_get_loopback(opts), NULL);
  switch (Prop_get_type(prop)) {
    case Prop_Ltl: Bmc_GenSolveLtl(env, prop, k, l, true, true, BMC_DUMP_NONE, NULL); break;
    case Prop_Psl: Bmc_check_psl_property(env, prop, false, false, false, k, l); break;
    case Prop_Invar: Bmc_GenSolveInvar(env, prop, true, BMC_DUMP_NONE, NULL); break;
    default: break;
  }
}

static void app_batch_bmc_all(KavloEnv_ptr env, Prop_Type type, const char* message)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 0)) Logger_log(Logger_get(env), "%s", message);
  lsList props = PropDbAccessor_get_props_of_type(PropDbAccessor_get(env), type);
  lsGenerator gen = lsGenCreate(props);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    Prop_ptr prop = (Prop_ptr)data;
    if (type != Prop_Psl || Prop_is_psl_ltl(prop)) app_batch_bmc_check(env, prop);
  }
  lsGenFree(gen);
  lsDestroy(props, NULL);
}

/* BMC mode: the BE model, then the LTL, PSL and invariant properties (or
   the one of prop_no) by bounded model checking. */
static BatchEnd app_batch_bmc(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (opt_verbose_level_gt(opts, 0)) Logger_log(Logger_get(env), "Entering BMC mode...\n");
  if (Compile_check_if_bool_model_was_built(env, NULL, false) != 0 &&
      Compile_create_boolean_model(env) != 0) {
    return BATCH_ABORT;
  }
  if (Bmc_build_be_model(env, false) != 0) return BATCH_ABORT;
  const int prop_no = get_prop_no(opts);
  if (prop_no == -1) {
    if (!opt_ignore_ltlspec(opts)) {
      app_batch_bmc_all(env, Prop_Ltl, "Verifying the LTL properties...\n");
    }
    if (!opt_ignore_pslspec(opts)) {
      app_batch_bmc_all(env, Prop_Psl, "Verifying the PSL properties...\n");
    }
    if (!opt_ignore_invar(opts)) {
      app_batch_bmc_all(env, Prop_Invar, "Verifying the INVAR properties...\n");
    }
    return BATCH_DONE;
  }
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(Logger_get(env), "Verifying property %d...\n", prop_no);
  }
  Prop_ptr prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), prop_no);
  if (prop == NULL) {
    StreamMgr_print_error(streams, "Error: \"%d\" is not a valid property index\n", prop_no);
    return BATCH_EXIT;
  }
  switch (Prop_get_type(prop)) {
    case Prop_Psl:
      if (!opt_ignore_pslspec(opts)) app_batch_bmc_check(env, prop);
      break;
    case Prop_Invar:
      if (!opt_ignore_invar(opts)) app_batch_bmc_check(env, prop);
      break;
    case Prop_Ltl:
      if (!opt_ignore_ltlspec(opts)) app_batch_bmc_check(env, prop);
      break;
    default:
      StreamMgr_print_error(streams,
                            "Error: only LTL, PSL and INVAR properties can be checked in BMC mode\n");
      return BATCH_EXIT;
  }
  return BATCH_DONE;
}

static BatchEnd app_batch_steps(KavloEnv_ptr env, boolean check_domains)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);

  const char* input = get_input_file(opts);
  if (input == NULL) {
    StreamMgr_print_error(streams, "Input file is (null). You must set the input file before.\n");
    return BATCH_ABORT;
  }
  App_read_model(env, input);
  if (Compile_flatten_model(env, true) != 0) return BATCH_ABORT;
  if (opt_list_properties(opts)) return app_batch_list_properties(env);

  if (Compile_encode_variables(env, NULL, false) != 0) return BATCH_ABORT;
  if (Compile_create_flat_model(env) != 0) return BATCH_ABORT;

  const char* flat_file = get_output_flatten_model_file(opts);
  if (flat_file != NULL && flat_file[0] != '\0' &&
      app_batch_write_flat_model(env, flat_file) != BATCH_DONE) {
    return BATCH_ABORT;
  }
  const char* bool_file = get_output_boolean_model_file(opts);
  if (bool_file != NULL && bool_file[0] != '\0' &&
      app_batch_write_boolean_model(env, bool_file) != BATCH_DONE) {
    return BATCH_ABORT;
  }

  if (check_domains && app_batch_has_infinite_domains(env)) {
    const char* tool = KavloCore_get_tool_name();
    StreamMgr_print_error(streams,
                          "In this version of %s, batch mode is not available with models "
                          "containing infinite domain variables.\nYou can enter interactive mode "
                          "calling:\n./%s -int %s\nAlternatively, you can write the commands you "
                          "want to execute in a file and then call:\n./%s -source <command-file> "
                          "%s\n",
                          tool, tool, input, tool, input);
    return BATCH_EXIT;
  }

  if (bmc_opt_get_mode(opts)) return app_batch_bmc(env);

  const boolean coi = opt_cone_of_influence(opts);
  if (coi) {
    if (opt_verbose_level_gt(opts, 0)) {
      Logger_log(Logger_get(env), "Construction of BDD model is delayed due to use of COI\n");
    }
  }
  else if (Compile_build_model(env, TRANS_TYPE_INVALID) != 0) {
    return BATCH_ABORT;
  }

  if (opt_check_fsm(opts)) {
    if (coi) {
      StreamMgr_print_error(streams,
                            "WARNING: Check for totality of the transition relation cannot "
                            "currently\nperformed in batch mode if the cone of influence "
                            "reduction has been enabled.\n");
      return BATCH_EXIT;
    }
    BddFsm_check_machine(BddFsm_get(env));
  }

  if (app_batch_verify(env) != 0) return BATCH_ABORT;

  FILE* out = StreamMgr_get_output_stream(streams);
  if (opt_verbose_level_gt(opts, 0) &&
      Compile_print_usage(env, StreamMgr_get_output_ostream(streams)) != 0) {
    return BATCH_ABORT;
  }
  if (opt_enable_reorder(opts)) {
    fprintf(out, "\n========= starting reordering ============\n");
    DDMgr_ptr dd = DDMgr_get(env);
    dd_reorder(dd, get_reorder_method(opts), 10);
    fprintf(out, "\n========= after reordering ============\n");
    if (opt_verbose_level_gt(opts, 0) &&
        Compile_print_usage(env, StreamMgr_get_output_ostream(streams)) != 0) {
      return BATCH_ABORT;
    }
    if (BddEnc_write_var_order(BddEnc_get(env), get_output_order_file(opts),
                               opt_write_order_dumps_bits(opts) ? 1 : 0) != 0) {
      return BATCH_ABORT;
    }
  }
  if (opt_print_reachable(opts)) {
    if (coi) {
      StreamMgr_print_error(streams,
                            "WARNING: Statistics of reachable states is not currently available\n"
                            "in batch mode if cone of influence reduction has been enabled.\n");
      return BATCH_ABORT;
    }
    BddFsm_print_reachable_states_info(BddFsm_get(env), false, false, false,
                                       StreamMgr_get_output_ostream(streams));
  }
  return BATCH_DONE;
}

static void app_batch(KavloEnv_ptr env, boolean check_domains)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  BatchEnd end = BATCH_DONE;

  ErrorMgr_reset_jmp_frames(errmgr);
  if (!ErrorMgr_guard(errmgr, [&] { end = app_batch_steps(env, check_domains); })) {
    StreamMgr_print_error(streams, "\n%s terminated by a signal\n", KavloCore_get_tool_name());
    end = BATCH_ABORT;
  }
  if (end == BATCH_ABORT) StreamMgr_print_error(streams, "\nAborting batch mode\n");
  if (end != BATCH_DONE) ErrorMgr_exit(errmgr, 1);
}

void KavloCore_batch(KavloEnv_ptr env) { app_batch(env, false); }

void tesk_batch(KavloEnv_ptr env) { app_batch(env, true); }
