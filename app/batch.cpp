/* Batch mode and model reading. */
#include <stdio.h>

#include "app/app.h"
#include "app/appInt.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"

int App_read_model(KavloEnv_ptr env, const char* filename)
{
  OptsHandler_ptr opts = opt_get_handler(env);
  StreamMgr_ptr streams = app_streams(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);

  if (filename != NULL) set_input_file(opts, filename);
  const char* input = get_input_file(opts);
  const boolean verbose = opt_verbose_level_gt(opts, 0);
  if (verbose) {
    Logger_log(app_logger(env), "Parsing file \"%s\" ..... ", input != NULL ? input : "stdin");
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
    Logger_log(app_logger(env), "done.\n");
    fflush(StreamMgr_get_error_stream(streams));
  }
  if (cmps != NULL) cmp_struct_set_read_model(cmps);
  return 0;
}

/* How the steps of batch mode end. */
typedef enum BatchEnd_TAG {
  BATCH_DONE,  /* return normally */
  BATCH_ABORT, /* "Aborting batch mode", exit status 1 */
} BatchEnd;

/* Lists every property of the flattened model on the output
   (list_properties). */
static BatchEnd app_batch_list_properties(KavloEnv_ptr env)
{
  PropDbAccessor_ptr dba = PROP_DB_ACCESSOR(KavloEnv_get_value(env, ENV_PROP_DBA));
  FILE* out = StreamMgr_get_output_stream(app_streams(env));
  const int failed = PropDbAccessor_print_list(dba, false, PROP_DB_PRINT_FMT_TABULAR, Prop_NoType,
                                               Prop_NoStatus, -1, out);
  return failed ? BATCH_ABORT : BATCH_DONE;
}

/* The steps run under the batch frame. Messages of the failures detected
   here are printed here; the caller ends the run once the frame is
   released. */
static BatchEnd app_batch_steps(KavloEnv_ptr env, boolean check_domains)
{
  OptsHandler_ptr opts = opt_get_handler(env);
  StreamMgr_ptr streams = app_streams(env);

  const char* input = get_input_file(opts);
  if (input == NULL) {
    StreamMgr_print_error(streams, "Input file is (null). You must set the input file before.\n");
    return BATCH_ABORT;
  }
  App_read_model(env, input);
  if (Compile_flatten_model(env, true) != 0) return BATCH_ABORT;
  if (opt_list_properties(opts)) return app_batch_list_properties(env);

  /* The rest of batch mode needs packages that are not in the tree yet:
     encoding the variables, the scalar, boolean
     and BDD FSMs, the model writers, the check of the variable domains
     (check_domains, the tool's routine only), and checking the properties
     with BDDs or with BMC. When BMC joins, a property whose solving fails
     must end the run with status 1 like every other failure of this
     routine. Until then the run stops here rather than report a model it
     has not checked. */
  (void)check_domains;
  StreamMgr_print_error(streams,
                        "Batch mode cannot check the model: this build of %s cannot encode "
                        "the variables of a flattened model.\n",
                        KavloCore_get_tool_name());
  return BATCH_ABORT;
}

static void app_batch(KavloEnv_ptr env, boolean check_domains)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  StreamMgr_ptr streams = app_streams(env);
  BatchEnd end = BATCH_DONE;

  ErrorMgr_reset_jmp_frames(errmgr);
  if (!ErrorMgr_guard(errmgr, [&] { end = app_batch_steps(env, check_domains); })) {
    StreamMgr_print_error(streams, "\n%s terminated by a signal\n", KavloCore_get_tool_name());
    end = BATCH_ABORT;
  }
  if (end == BATCH_ABORT) {
    StreamMgr_print_error(streams, "\nAborting batch mode\n");
    ErrorMgr_exit(errmgr, 1);
  }
}

void KavloCore_batch(KavloEnv_ptr env) { app_batch(env, false); }

void tesk_batch(KavloEnv_ptr env) { app_batch(env, true); }
