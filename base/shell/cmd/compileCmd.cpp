/* The model compilation commands: `flatten_hierarchy`. */
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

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

  StreamMgr_ptr streams = cmd_streams(env);
  if (cmps == NULL || !cmp_struct_get_read_model(cmps)) {
    StreamMgr_print_error(streams, "A model must be read before. Use the \"read_model\" command.\n");
    return 1;
  }
  if (cmp_struct_get_flatten_hrc(cmps)) {
    StreamMgr_print_error(streams, "The hierarchy has already been flattened.\n");
    return 1;
  }
  if (cmp_struct_get_hrc_built(cmps)) {
    StreamMgr_print_error(streams, "The hierarchy cannot be flattened, as errors have been found.\n");
    StreamMgr_print_error(streams, "At this stage you can dump the (partial) HRC, or use the\n");
    StreamMgr_print_error(streams, "command 'reset' to restart.\n");
    return 1;
  }

  OptsHandler_ptr opts = cmd_opts(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(LOGGER(KavloEnv_get_value(env, ENV_LOGGER)), "Flattening hierarchy...\n");
  }
  const boolean set_expansion = expand_wordarrays && !opt_expand_wordarrays(opts);
  if (set_expansion) set_expand_wordarrays(opts);

  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = Compile_flatten_model(env, !delay_constraints); })) {
    result = 1;
  }
  if (set_expansion) reset_expand_wordarrays(opts);
  return result;
}

void CompileCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "flatten_hierarchy", CommandFlattenHierarchy, 0, 0);
}
