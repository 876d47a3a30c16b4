/* The model-reading command `read_model`. */
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"
#include "base/shell/cmd/cmdModel.h"

boolean cmd_model_is_read(KavloEnv_ptr env)
{
  /* without a record the compiler is down: nothing is read */
  cmp_struct_ptr cmps = cmp_struct_get(env);
  return cmps != NULL && cmp_struct_get_read_model(cmps) != 0;
}

static const char* const read_model_usage[] = {
    "usage: read_model [-h] [-i <file>]\n", "   -h \t\tPrints the command usage.\n",
    "   -i <file> \tReads the model from the specified <file>.\n", NULL};

static int CommandReadModel(KavloEnv_ptr env, int argc, char** argv)
{
  const char* file_name = NULL;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hi:")) != -1) {
    if (c != 'i' || file_name != NULL) return cmd_usage(env, read_model_usage);
    file_name = state.optarg;
  }
  if (state.optind < argc) return cmd_usage(env, read_model_usage);

  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (cmd_model_is_read(env)) {
    char* input = get_input_file(opts);
    StreamMgr_print_error(streams, "A model appears to be already read from file: %s.\n",
                          input != NULL ? input : "(null)");
    return 1;
  }
  if (file_name != NULL) return App_read_model(env, file_name);
  if (get_input_file(opts) != NULL || opt_batch(opts)) return App_read_model(env, NULL);
  StreamMgr_print_error(streams, "Input file is (null). You must set the input file before.\n");
  return 1;
}

void ParserCmd_init(KavloEnv_ptr env) { Cmd_command_add(env, "read_model", CommandReadModel, 0, 1); }

