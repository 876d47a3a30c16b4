/* The model compilation commands: the steps that take a read model to its
   BDD FSM (flatten_hierarchy, encode_variables, build_flat_model,
   build_boolean_model, build_model), the drivers that run them in order
   (go, process_model) and the status report (get_internal_status).

   The compiler does the work and records each completed step in the
   compilation status; the commands check that the previous steps are done,
   that theirs is not, and report with the status checks' messages. */
#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/compile/model/compileCoiWrite.h"
#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/anonymizers/NodeAnonymizerBase.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trans/bdd/ClusterOptions.h"
#include "base/core/utils/Set.h"
#include "base/shell/cmd/cmdArgs.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/opt/opt.h"
#include "base/core/trans/TransType.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

/* ---------------------------------------------------------------------- */
/* Shared helpers                                                          */

/* Whether a step is recorded as done (nothing is done while the compiler
   is down). */
typedef int (*CompileCmdStatusFlag)(cmp_struct_ptr);
static boolean compile_cmd_done(KavloEnv_ptr env, CompileCmdStatusFlag flag)
{
  cmp_struct_ptr cmps = cmp_struct_get(env);
  return cmps != NULL && flag(cmps) != 0;
}

/* Logs the message when "verbose_level" is above 0. */
static void compile_cmd_log(KavloEnv_ptr env, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
static void compile_cmd_log(KavloEnv_ptr env, const char* fmt, ...)
{
  if (!opt_verbose_level_gt(OptsHandler_get(env), 0)) return;
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(Logger_get_ostream(Logger_get(env)), fmt, args);
  va_end(args);
}

/* The option "input_file" as text. */
static const char* compile_cmd_input_file(KavloEnv_ptr env)
{
  const char* input = get_input_file(OptsHandler_get(env));
  return input != NULL ? input : "(null)";
}

/* "A model appears to be already built from file: %s." and 1. */
static int compile_cmd_already_built(KavloEnv_ptr env)
{
  StreamMgr_print_error(StreamMgr_get(env), "A model appears to be already built from file: %s.\n",
                        compile_cmd_input_file(env));
  return 1;
}

/* Runs the compiler's work inside an error-manager frame; its result, or 1
   when an error unwound to the frame. */
template <typename Work>
static int compile_cmd_guarded(KavloEnv_ptr env, Work&& work)
{
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = work(); })) result = 1;
  return result;
}

/* The partition method named by text, or TRANS_TYPE_INVALID after listing
   the methods on the error stream. */
static TransType compile_cmd_partition_method(KavloEnv_ptr env, const char* text)
{
  const TransType method = TransType_from_string(text);
  if (method == TRANS_TYPE_INVALID) {
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_print_error(streams, "The only possible values for \"-m\" option are:\n\t");
    print_partition_method(cmd_err(env));
    StreamMgr_print_error(streams, "\n");
  }
  return method;
}

/* A step of a driver: the line runs unless the step is done (no flag:
   never done); a null line is a step that is not wanted. */
typedef struct CompileCmdStep_TAG {
  CompileCmdStatusFlag done;
  const char* line;
} CompileCmdStep;

/* Runs the steps in order; 1 at the first failing one, else 0. */
static int compile_cmd_run_steps(KavloEnv_ptr env, const CompileCmdStep* steps, int count)
{
  for (int i = 0; i < count; ++i) {
    if (steps[i].line == NULL) continue;
    if (steps[i].done != NULL && compile_cmd_done(env, steps[i].done)) continue;
    if (Cmd_execute_command_line(env, steps[i].line) != 0) return 1;
  }
  return 0;
}

/* Scans the options of a command that takes no argument and only -h, or
   -h and -f when forced is given (*forced then tells whether -f was
   there). True when the command may run; otherwise the usage has been
   printed. */
static boolean compile_cmd_scan_options(KavloEnv_ptr env, int argc, char** argv,
                                        const char* const* usage, boolean* forced)
{
  if (forced != NULL) *forced = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, forced != NULL ? "hf" : "h")) == 'f') {
    *forced = true;
  }
  if (c != -1 || state.optind < argc) {
    cmd_usage(env, usage);
    return false;
  }
  return true;
}

/* ---------------------------------------------------------------------- */
/* flatten_hierarchy                                                       */

static const char* const flatten_hierarchy_usage[] = {
    "usage: flatten_hierarchy [-h] [-d] [-e]\n", "   -h \t\tPrints the command usage\n",
    "   -d \t\tDelays the construction of vars constraints until needed\n",
    "   -e \t\tExpands wordarrays into individual elements\n", NULL};

static int CommandFlattenHierarchy(KavloEnv_ptr env, int argc, char** argv)
{
  boolean delay_constraints = false;
  boolean expand_wordarrays = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hde")) != -1) {
    switch (c) {
      case 'd': delay_constraints = true; break;
      case 'e': expand_wordarrays = true; break;
      default: return cmd_usage(env, flatten_hierarchy_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, flatten_hierarchy_usage);

  StreamMgr_ptr streams = StreamMgr_get(env);
  if (!compile_cmd_done(env, cmp_struct_get_read_model)) {
    StreamMgr_print_error(streams, "A model must be read before. Use the \"read_model\" command.\n");
    return 1;
  }
  if (compile_cmd_done(env, cmp_struct_get_flatten_hrc)) {
    StreamMgr_print_error(streams, "The hierarchy has already been flattened.\n");
    return 1;
  }
  if (compile_cmd_done(env, cmp_struct_get_hrc_built)) {
    StreamMgr_print_error(streams, "The hierarchy cannot be flattened, as errors have been found.\n");
    StreamMgr_print_error(streams, "At this stage you can dump the (partial) HRC, or use the\n");
    StreamMgr_print_error(streams, "command 'reset' to restart.\n");
    return 1;
  }

  OptsHandler_ptr opts = OptsHandler_get(env);
  compile_cmd_log(env, "Flattening hierarchy...\n");
  const boolean set_expansion = expand_wordarrays && !opt_expand_wordarrays(opts);
  if (set_expansion) set_expand_wordarrays(opts);
  const int result =
      compile_cmd_guarded(env, [&] { return Compile_flatten_model(env, !delay_constraints); });
  if (set_expansion) reset_expand_wordarrays(opts);
  return result;
}

/* ---------------------------------------------------------------------- */
/* encode_variables                                                        */

static const char* const encode_variables_usage[] = {
    "usage: encode_variables [-h] [-i <file>]\n", "   -h \t\tPrints the command usage.\n",
    "   -i <file> \tReads variable ordering from file <file>.\n",
    "   -n \t\tEncode with BDDs only if the model contains enum variables.\n", NULL};

/* The output order file named by the option, when the variable order must
   be written right after the encoding; null otherwise. */
static const char* compile_cmd_order_file_to_write(OptsHandler_ptr opts)
{
  if (opt_enable_reorder(opts)) return NULL;
  const char* file = get_output_order_file(opts);
  if (file == NULL || file[0] == '\0' || is_default_order_file(opts)) return NULL;
  return file;
}

static int CommandEncodeVariables(KavloEnv_ptr env, int argc, char** argv)
{
  const char* order_file = NULL;
  boolean only_if_enums = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "i:hn")) != -1) {
    if (c == 'i' && order_file == NULL) order_file = state.optarg;
    else if (c == 'n' && !only_if_enums) only_if_enums = true;
    else return cmd_usage(env, encode_variables_usage);
  }
  if (state.optind < argc) return cmd_usage(env, encode_variables_usage);

  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  if (compile_cmd_done(env, cmp_struct_get_encode_variables)) {
    StreamMgr_print_error(StreamMgr_get(env), "The variables appear to be already built.\n");
    return 1;
  }

  compile_cmd_log(env, "Building variables...");
  const int encoded = compile_cmd_guarded(
      env, [&] { return Compile_encode_variables(env, order_file, only_if_enums); });
  if (encoded != 0) return 1;

  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* output_order = compile_cmd_order_file_to_write(opts);
  if (output_order != NULL) {
    BddEnc_ptr enc = BddEnc_get(env);
    const int written = compile_cmd_guarded(env, [&] {
      return BddEnc_write_var_order(enc, output_order, opt_write_order_dumps_bits(opts));
    });
    if (written != 0) return written;
    if (opt_batch(opts)) ErrorMgr_exit(ErrorMgr_get(env), 0);
  }

  compile_cmd_log(env, "...done\n");
  return 0;
}

/* ---------------------------------------------------------------------- */
/* build_flat_model                                                        */

static const char* const build_flat_model_usage[] = {
    "usage: build_flat_model [-h]\n", "   -h \t\tPrints the command usage.\n", NULL};

static int CommandBuildFlatModel(KavloEnv_ptr env, int argc, char** argv)
{
  if (!compile_cmd_scan_options(env, argc, argv, build_flat_model_usage, NULL)) return 1;
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  if (compile_cmd_done(env, cmp_struct_get_build_flat_model)) return compile_cmd_already_built(env);

  const int result = compile_cmd_guarded(env, [&] { return Compile_create_flat_model(env); });
  if (result != 0) return 1;
  compile_cmd_log(env, "\nThe sexp model has been built from file %s.\n",
                  compile_cmd_input_file(env));
  return 0;
}

/* ---------------------------------------------------------------------- */
/* build_boolean_model                                                     */

static const char* const build_boolean_model_usage[] = {
    "usage: build_boolean_model [-h][-f]\n", "   -h \t\tPrints the command usage.\n",
    "   -f \t\tForces the boolean model construction.\n", NULL};

static int CommandBuildBooleanModel(KavloEnv_ptr env, int argc, char** argv)
{
  boolean forced = false;
  if (!compile_cmd_scan_options(env, argc, argv, build_boolean_model_usage, &forced)) return 1;

  if (Compile_check_if_encoding_was_built(env, cmd_err(env)) != 0) return 1;
  if (!forced) {
    if (compile_cmd_done(env, cmp_struct_get_build_bool_model)) {
      return compile_cmd_already_built(env);
    }
    if (opt_cone_of_influence(OptsHandler_get(env))) {
      compile_cmd_log(env, "Construction of boolean model is delayed due to use of COI\n");
      return 0;
    }
  }

  /* Properties keep copies of the boolean FSM: the one a forced build
     replaces is the command's to free. */
  void* previous = KavloEnv_has_value(env, ENV_BOOL_FSM) ? KavloEnv_get_value(env, ENV_BOOL_FSM) : NULL;
  const int result = compile_cmd_guarded(env, [&] {
    if (!KavloEnv_has_value(env, ENV_SEXP_FSM) && Compile_create_flat_model(env) != 0) return 1;
    return Compile_create_boolean_model(env);
  });
  if (previous != NULL && KavloEnv_has_value(env, ENV_BOOL_FSM) &&
      KavloEnv_get_value(env, ENV_BOOL_FSM) != previous) {
    BoolSexpFsm_destroy(BOOL_SEXP_FSM(previous));
  }
  if (result == 0) {
    compile_cmd_log(env, "\nThe boolean sexp model has been built from file %s.\n",
                    compile_cmd_input_file(env));
  }
  return result;
}

/* ---------------------------------------------------------------------- */
/* build_model                                                             */

/* The usage of build_model, which lists the partition methods. */
static int compile_cmd_build_model_usage(KavloEnv_ptr env)
{
  static const char* const head[] = {
      "usage: build_model [-h] [-f] [-m Method]\n", "   -h \t\tPrints the command usage\n",
      "   -m Method \tUses \"Method\" as partitioning method, and set it as default method\n",
      "\t\tto be used in the following image computations.\n",
      "\t\tThe currently available methods are:\n\t\t", NULL};
  cmd_usage(env, head);
  print_partition_method(cmd_err(env));
  StreamMgr_print_error(
      StreamMgr_get(env),
      "\n   -f \t\tForces the model re-construction, even if a model has already been built\n");
  return 1;
}

static int CommandBuildModel(KavloEnv_ptr env, int argc, char** argv)
{
  const char* method_name = NULL;
  boolean forced = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "m:fh")) != -1) {
    switch (c) {
      case 'm': method_name = state.optarg; break;
      case 'f': forced = true; break;
      default: return compile_cmd_build_model_usage(env);
    }
  }
  if (state.optind < argc) return compile_cmd_build_model_usage(env);

  if (Compile_check_if_encoding_was_built(env, cmd_err(env)) != 0) return 1;
  TransType method = TRANS_TYPE_INVALID;
  if (method_name != NULL) {
    method = compile_cmd_partition_method(env, method_name);
    if (method == TRANS_TYPE_INVALID) return 1;
  }

  OptsHandler_ptr opts = OptsHandler_get(env);
  const boolean built = compile_cmd_done(env, cmp_struct_get_build_model);
  if (forced) {
    if (method != TRANS_TYPE_INVALID && built && (int)method == get_partition_method(opts)) {
      StreamMgr_print_error(StreamMgr_get(env),
                            "A model for the chosen method has already been constructed.\n");
      return 1;
    }
  }
  else {
    if (built) return compile_cmd_already_built(env);
    if (opt_cone_of_influence(opts)) {
      compile_cmd_log(env, "Construction of BDD model is delayed due to use of COI\n");
      return 0;
    }
  }
  return compile_cmd_guarded(env, [&] { return Compile_build_model(env, method); });
}

/* ---------------------------------------------------------------------- */
/* go                                                                      */

static const char* const go_usage[] = {"usage: go [-h] | [-f]\n",
                                       "   -f \t\tForces the model construction\n",
                                       "   -h \t\tPrints the command usage.\n", NULL};

static int CommandGo(KavloEnv_ptr env, int argc, char** argv)
{
  boolean forced = false;
  if (!compile_cmd_scan_options(env, argc, argv, go_usage, &forced)) return 1;

  const CompileCmdStep steps[] = {
      {cmp_struct_get_read_model, "read_model"},
      {cmp_struct_get_flatten_hrc, "flatten_hierarchy"},
      {cmp_struct_get_build_flat_model, "build_flat_model"},
      {cmp_struct_get_encode_variables, "encode_variables"},
      {cmp_struct_get_build_model, forced ? "build_model -f" : "build_model"},
  };
  return compile_cmd_run_steps(env, steps, (int)(sizeof(steps) / sizeof(steps[0])));
}

/* ---------------------------------------------------------------------- */
/* process_model                                                           */

static const char* const process_model_usage[] = {
    "usage: process_model [-r] [-h] [-i model-file] [-m method]\n",
    "   -h \t\t\tPrints the command usage.\n", "   -f \t\t\tForces model construction.\n",
    "   -r \t\t\tForces a reordering and dumps the new vars order.\n",
    "   -i model-file \tReads the model from file \"model-file\".\n",
    "   -m method\t\tUses \"method\" as partition method in model construction.\n", NULL};

/* Forces a reordering of the decision diagrams and dumps the new order. */
static void compile_cmd_reorder(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "\n========= starting reordering ============\n");
  dd_reorder(DDMgr_get(env), get_reorder_method(opts), 10);
  Cmd_execute_command_line(env, "write_order");
  StreamMgr_print_output(streams, "\n========= after reordering ============\n");
  if (opt_verbose_level_gt(opts, 0)) Cmd_execute_command_line(env, "print_usage");
}

static int CommandProcessModel(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* method_name = NULL;
  boolean forced = false;
  boolean reorder = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hfri:m:")) != -1) {
    switch (c) {
      case 'f': forced = true; break;
      case 'r': reorder = true; break;
      case 'i': set_input_file(opts, state.optarg); break;
      case 'm': method_name = state.optarg; break;
      default: return cmd_usage(env, process_model_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, process_model_usage);

  if (get_input_file(opts) == NULL) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Input file is (null). You must set the input file before.\n");
    return 1;
  }
  if (method_name != NULL) {
    const TransType method = compile_cmd_partition_method(env, method_name);
    if (method == TRANS_TYPE_INVALID) return 1;
    set_partition_method(opts, method);
  }

  const CompileCmdStep steps[] = {
      {cmp_struct_get_read_model, "read_model"},
      {cmp_struct_get_flatten_hrc, "flatten_hierarchy"},
      {cmp_struct_get_encode_variables, "encode_variables"},
      {cmp_struct_get_build_model, forced ? "build_model -f" : "build_model"},
      {NULL, opt_forward_search(opts) ? "compute_reachable" : NULL},
      {NULL, opt_check_fsm(opts) ? "check_fsm" : NULL},
      {NULL, opt_ignore_spec(opts) ? NULL : "check_ctlspec"},
      {NULL, opt_ignore_compute(opts) ? NULL : "check_compute"},
      {NULL, opt_ignore_ltlspec(opts) ? NULL : "check_ltlspec"},
      {NULL, opt_ignore_pslspec(opts) ? NULL : "check_pslspec"},
      {NULL, opt_ignore_invar(opts) ? NULL : "check_invar"},
      {NULL, opt_verbose_level_gt(opts, 0) ? "print_usage" : NULL},
  };
  if (compile_cmd_run_steps(env, steps, (int)(sizeof(steps) / sizeof(steps[0]))) != 0) return 1;

  if (reorder) compile_cmd_reorder(env);
  return 0;
}

/* ---------------------------------------------------------------------- */
/* get_internal_status                                                     */

static const char* const get_internal_status_usage[] = {
    "usage: get_internal_status [-h]\n", "   -h \t\tPrints the command usage.\n", NULL};

static int CommandGetInternalStatus(KavloEnv_ptr env, int argc, char** argv)
{
  if (!compile_cmd_scan_options(env, argc, argv, get_internal_status_usage, NULL)) return 1;

  /* The last step done, from -1 (no model read) to 2 (variables
     encoded); nothing is printed once the BDD model is built. */
  static const CompileCmdStatusFlag steps[] = {
      cmp_struct_get_read_model, cmp_struct_get_flatten_hrc, cmp_struct_get_encode_variables,
      cmp_struct_get_build_model};
  for (int i = 0; i < (int)(sizeof(steps) / sizeof(steps[0])); ++i) {
    if (!compile_cmd_done(env, steps[i])) {
      StreamMgr_print_error(StreamMgr_get(env), "The internal status is: %d\n", i - 1);
      break;
    }
  }
  return 0;
}

/* ---------------------------------------------------------------------- */
/* Writers and viewers of the compiled model                               */

/* Opens a file for writing; null after "Unable to open file". */
static FILE* compile_cmd_open_for_writing(KavloEnv_ptr env, const char* name)
{
  FILE* out = fopen(name, "w");
  if (out == NULL) StreamMgr_print_error(StreamMgr_get(env), "Unable to open file \"%s\".\n", name);
  return out;
}

/* The file named by -o, else the one of the option (null or empty: none). */
static const char* compile_cmd_destination(const std::string& given, boolean has_given,
                                           const char* option)
{
  if (has_given) return given.c_str();
  return option != NULL && option[0] != '\0' ? option : NULL;
}

static const char* const write_flat_model_usage[] = {
    "usage: write_flat_model [-h] [-A] [-m] [-o filename]\n", "  -h \t\tPrints the command usage.\n",
    "  -o filename\tWrites output to \"filename\"\n",
    "  -A Write the model using variables and defines rewriting to make it anonimized.\n",
    "  -m Disable printing of key map when writing anonimized model\n", NULL};

/* The checks come before the file is opened: a refused command leaves an
   existing file as it was. */
static int CommandWriteFlatModel(KavloEnv_ptr env, int argc, char** argv)
{
  boolean anonymize = false, print_map = true, has_file = false;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hAo:m")) != -1) {
    switch (c) {
      case 'A': anonymize = true; break;
      case 'm': print_map = false; break;
      case 'o':
        has_file = true;
        file_name = state.optarg;
        break;
      default: return cmd_usage(env, write_flat_model_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, write_flat_model_usage);
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;

  const char* name =
      compile_cmd_destination(file_name, has_file, get_output_flatten_model_file(OptsHandler_get(env)));
  FILE* out = cmd_out(env);
  if (name != NULL) {
    out = compile_cmd_open_for_writing(env, name);
    if (out == NULL) return 1;
  }
  compile_cmd_log(env, "Writing flat model into file \"%s\"..", name != NULL ? name : "stdout");
  const int result = compile_cmd_guarded(env, [&] {
    SymbTable_ptr st = SymbTable_get(env);
    array_t* layers = SymbTable_get_class_layer_names(st, NULL);
    if (anonymize) {
      NodeAnonymizerBase_ptr anonymizer =
          NODE_ANONYMIZER_BASE(NodeAnonymizerST_create(env, NULL, 1000, st));
      try {
        Compile_write_obfuscated_flattened_model(env, out, st, layers, "MODULE main",
                                                 FlatHierarchy_get(env), print_map, false,
                                                 anonymizer);
      }
      catch (...) {
        NodeAnonymizerBase_destroy(anonymizer);
        throw;
      }
      NodeAnonymizerBase_destroy(anonymizer);
    }
    else {
      Compile_write_flattened_model_dag(env, out, st, layers, "MODULE main", FlatHierarchy_get(env),
                                        false);
    }
    compile_cmd_log(env, ".. done.\n");
    return 0;
  });
  fflush(out);
  if (name != NULL) fclose(out);
  return result;
}

static const char* const write_boolean_model_usage[] = {
    "usage: write_boolean_model [-h] [-o filename]\n", "  -h \t\tPrints the command usage.\n",
    "  -o filename\tWrites output to \"filename\".\n", NULL};

static int CommandWriteBooleanModel(KavloEnv_ptr env, int argc, char** argv)
{
  boolean has_file = false;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:")) != -1) {
    if (c != 'o') return cmd_usage(env, write_boolean_model_usage);
    has_file = true;
    file_name = state.optarg;
  }
  if (state.optind < argc) return cmd_usage(env, write_boolean_model_usage);
  if (Compile_check_if_bool_model_was_built(env, cmd_err(env), false) != 0) return 1;

  const char* name =
      compile_cmd_destination(file_name, has_file, get_output_boolean_model_file(OptsHandler_get(env)));
  FILE* out = cmd_out(env);
  if (name != NULL) {
    out = compile_cmd_open_for_writing(env, name);
    if (out == NULL) return 1;
  }
  const int result = compile_cmd_guarded(env, [&] { return Compile_output_boolean_model(env, name, out); });
  if (name != NULL) fclose(out);
  return result;
}

static const char* const write_order_usage[] = {
    "usage: write_order [-h] | [-b] [(-o | -f) <file>]\n", "   -h \t\tPrints the command usage.\n",
    "   -b \t\tDumps bits of scalar variables instead of the single \n      \t\tscalar variables. "
    "\n      \t\tSee also the system variable write_order_dumps_bits.\n",
    "   -o <file>\tWrites ordering to file <file>.\n",
    "   -f <file>\tThe same of option -o. Supplied for backward compatibility.\n", NULL};

static int write_order_run(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  boolean bits = opt_write_order_dumps_bits(opts), has_file = false;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "o:f:hb")) != -1) {
    switch (c) {
      case 'b': bits = true; break;
      case 'o':
      case 'f':
        if (has_file) return cmd_usage(env, write_order_usage);
        has_file = true;
        file_name = state.optarg;
        break;
      default: return cmd_usage(env, write_order_usage);
    }
  }
  if (DDMgr_get(env) == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "The DD Manager has not been created yet.\n");
    return 1;
  }
  if (Compile_check_if_encoding_was_built(env, cmd_err(env)) != 0) return 1;
  const char* name = compile_cmd_destination(file_name, has_file, get_output_order_file(opts));
  return compile_cmd_guarded(env, [&] { return BddEnc_write_var_order(BddEnc_get(env), name, bits ? 1 : 0); });
}

static int CommandWriteOrder(KavloEnv_ptr env, int argc, char** argv)
{
  const int result = write_order_run(env, argc, argv);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_batch(opts) && !opt_enable_reorder(opts)) ErrorMgr_exit(ErrorMgr_get(env), result);
  return result;
}

static const char* const print_iwls95options_usage[] = {
    "usage: print_iwls95options [-h]\n", "   -h \t\tPrints the command usage.\n", NULL};

static int CommandPrintIwls95Options(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1) return cmd_usage(env, print_iwls95options_usage);
  ClusterOptions_ptr options = ClusterOptions_create(OptsHandler_get(env));
  ClusterOptions_print(options, cmd_out(env));
  ClusterOptions_destroy(options);
  return 0;
}

static const char* const print_fsm_stats_usage[] = {
    "usage: print_fsm_stats [-h] [-m] [-o file] [-p]\n", "   -h \t\tPrints the command usage\n",
    "   -m \t\tPipes output through the program specified by\n",
    "      \t\tthe \"PAGER\" shell variable if defined,\n",
    "      \t\t else through the UNIX command \"more\"\n",
    "   -p \t\tPrints out the normalized predicates the FSM\n",
    "      \t\tconsists of. A normalized predicate is a boolean\n",
    "      \t\texpression without boolean sub-expressions.\n",
    "   -o file\tWrites the output to \"file\".\n", NULL};

static int CommandPrintFsmStats(KavloEnv_ptr env, int argc, char** argv)
{
  boolean use_pager = false, has_file = false, predicates = false;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hmpo:")) != -1) {
    switch (c) {
      case 'm':
        if (has_file) return cmd_usage(env, print_fsm_stats_usage);
        use_pager = true;
        break;
      case 'o':
        if (use_pager) return cmd_usage(env, print_fsm_stats_usage);
        has_file = true;
        file_name = state.optarg;
        break;
      case 'p': predicates = true; break;
      default: return cmd_usage(env, print_fsm_stats_usage);
    }
  }
  if (Compile_check_if_model_was_built(env, cmd_err(env), false) != 0) return 1;
  if (predicates && !compile_cmd_done(env, cmp_struct_get_flatten_hrc)) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "\nError: option -p of print_fsm_stats requires the model be flattened. "
                          "Use command \"flatten_hierarchy\".\n");
    return 1;
  }
  FILE* out = cmd_out(env);
  if (use_pager) {
    out = Cmd_open_pager(env, 0);
    if (out == NULL) return 1;
  }
  else if (has_file) {
    out = CmdOpenFile(env, file_name.c_str());
    if (out == NULL) return 1;
    if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
      Logger_log(Logger_get(env), "Output to file: %s\n", file_name.c_str());
    }
  }
  const int result = compile_cmd_guarded(
      env, [&] { return Compile_print_fsm_stats(env, BddFsm_get(env), out, predicates); });
  if (use_pager) Cmd_close_pager(out);
  else if (has_file) Cmd_close_file(out);
  return result;
}

static const char* const write_coi_model_usage[] = {
    "usage: write_coi_model [-h] [-o filename] [-n \"index\" | -p \"expr\"| -P \"name\"] [-c | -l | -i "
    "| -s | -q] [-C] [-g]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -n idx\tWrites COI model for property with index \"idx\"\n",
    "  -p expr\tWrites COI model for the given property. The property type has to be specified\n",
    "  -P name\tWrites COI model for property named \"name\"\n",
    "  -C \t\tOnly print the list of variables in the COI\n",
    "  -g \t\tGroups properties COI and generates one model\n",
    "  -i \t\tWrite COI model only for INVAR properties\n",
    "  -l \t\tWrite COI model only for LTL properties\n",
    "  -s \t\tWrite COI model only for PSL properties\n",
    "  -q \t\tWrite COI model only for COMPUTE properties\n",
    "  -c \t\tWrite COI model only for CTL properties\n",
    "  -o filename\tWrites output to \"filename\".\n",
    NULL};

static int CommandWriteCoiModel(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  Prop_Type type = Prop_NoType;
  int index = -1;
  boolean has_index = false, has_formula = false, has_file = false, only_vars = false, grouped = false;
  std::string formula, file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:p:P:n:qclisCg")) != -1) {
    switch (c) {
      case 'n':
      case 'P':
        if (has_index || has_formula || type != Prop_NoType) return cmd_usage(env, write_coi_model_usage);
        if (c == 'n') {
          index = cmd_parse_property_index(db, state.optarg);
          if (index == -1) return 1;
        }
        else {
          index = PropDbAccessor_prop_parse_name(db, state.optarg);
          if (index == -1) {
            StreamMgr_print_error(streams, "No property named \"%s\"\n", state.optarg);
            return 1;
          }
        }
        has_index = true;
        break;
      case 'p':
        if (has_index || has_formula) return cmd_usage(env, write_coi_model_usage);
        has_formula = true;
        formula = state.optarg;
        break;
      case 'c':
      case 'l':
      case 'i':
      case 's':
      case 'q':
        if (type != Prop_NoType || has_index) return cmd_usage(env, write_coi_model_usage);
        type = c == 'c' ? Prop_Ctl : c == 'l' ? Prop_Ltl : c == 'i' ? Prop_Invar
             : c == 's' ? Prop_Psl : Prop_Compute;
        break;
      case 'C':
        if (grouped) return cmd_usage(env, write_coi_model_usage);
        only_vars = true;
        break;
      case 'g':
        if (only_vars) return cmd_usage(env, write_coi_model_usage);
        grouped = true;
        break;
      case 'o':
        if (has_file) return cmd_usage(env, write_coi_model_usage);
        has_file = true;
        file_name = state.optarg;
        break;
      default:
        return cmd_usage(env, write_coi_model_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, write_coi_model_usage);
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  if (has_formula) {
    if (type == Prop_NoType) {
      StreamMgr_print_error(streams,
                            "No property type specified. Use one of the -l, -i, -s, -c or -q options\n");
      return cmd_usage(env, write_coi_model_usage);
    }
    index = PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), formula.c_str(), type, Nil);
    if (index == -1) return 1;
    has_index = true;
  }
  FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
  if (!has_index && !grouped) {
    return compile_cmd_guarded(env, [&] {
      return Compile_write_properties_coi(env, hierarchy, type, only_vars,
                                          has_file ? file_name.c_str() : NULL);
    });
  }
  OStream_ptr stream = StreamMgr_get_output_ostream(streams);
  OStream_ptr file = NULL;
  if (has_file) {
    file = OStream_create_file(file_name.c_str(), false);
    if (file == NULL) {
      StreamMgr_print_error(streams, "Cannot open file '%s' for writing\n", file_name.c_str());
      return 1;
    }
    stream = file;
  }
  const int result = compile_cmd_guarded(env, [&] {
    if (!has_index) {
      Compile_write_coi_group_fsm(env, hierarchy, type, stream);
      return 0;
    }
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(db, index);
    Set_t cone = Prop_compute_cone(prop, hierarchy, SymbTable_get(env));
    Set_t props = Set_make_singleton((node_ptr)prop);
    try {
      if (only_vars) Compile_write_coi_prop(env, cone, props, stream);
      else Compile_write_coi_prop_fsm(env, hierarchy, cone, props, stream);
    }
    catch (...) {
      Set_release(props);
      Set_release(cone);
      throw;
    }
    Set_release(props);
    Set_release(cone);
    return 0;
  });
  if (file != NULL) OStream_destroy(file);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Registration                                                            */

void CompileCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "process_model", CommandProcessModel, 0, 0);
  Cmd_command_add(env, "flatten_hierarchy", CommandFlattenHierarchy, 0, 0);
  Cmd_command_add(env, "encode_variables", CommandEncodeVariables, 0, 0);
  Cmd_command_add(env, "build_model", CommandBuildModel, 0, 0);
  Cmd_command_add(env, "build_flat_model", CommandBuildFlatModel, 0, 0);
  Cmd_command_add(env, "build_boolean_model", CommandBuildBooleanModel, 0, 0);
  Cmd_command_add(env, "go", CommandGo, 0, 0);
  Cmd_command_add(env, "get_internal_status", CommandGetInternalStatus, 0, 1);
  Cmd_command_add(env, "write_order", CommandWriteOrder, 0, 1);
  Cmd_command_add(env, "print_iwls95options", CommandPrintIwls95Options, 0, 1);
  Cmd_command_add(env, "print_fsm_stats", CommandPrintFsmStats, 0, 1);
  Cmd_command_add(env, "write_flat_model", CommandWriteFlatModel, 0, 1);
  Cmd_command_add(env, "write_boolean_model", CommandWriteBooleanModel, 0, 1);
  Cmd_command_add(env, "write_coi_model", CommandWriteCoiModel, 0, 1);
}
