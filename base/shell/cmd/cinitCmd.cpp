/* The command of the core start-up: `reset`. */
#include "base/core/cinit/cinit.h"
#include "base/core/compile/model/compileReport.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

static const char* const reset_usage[] = {"usage: reset [-h]\n",
                                          "   -h \t\tPrints the command usage.\n", NULL};

static int CommandReset(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1 || state.optind < argc) {
    return cmd_usage(env, reset_usage);
  }
  KavloCore_reset_fun reset = KavloCore_get_reset_fun();
  if (reset != NULL) reset(env);
  return 0;
}

static const char* const print_usage_usage[] = {"usage: print_usage [-h]\n",
                                                "   -h \t\tPrints the command usage.\n", NULL};

static int CommandPrintUsage(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1) return cmd_usage(env, print_usage_usage);
  return Compile_print_usage(env, StreamMgr_get_output_ostream(StreamMgr_get(env)));
}

void CInitCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "reset", CommandReset, 0, 0);
  Cmd_command_add(env, "print_usage", CommandPrintUsage, 0, 1);
}
