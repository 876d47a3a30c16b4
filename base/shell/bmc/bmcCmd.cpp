/* The handlers of the BMC commands: they read and check the options, test
   that the BMC set-up was done and call the checks of the BMC package. */
#include "base/shell/bmc/bmcCmd.h"

#include "base/shell/bmc/bmcSimCmd.h"

#include "base/core/bmc/bmc.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/shell/bmc/sbmcCmd.h"
#include "base/shell/cmd/cmd.h"

namespace {

int bmc_setup_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "usage: bmc_setup [-h][-f]\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -f \t\tForces the BMC model to be built.\n");
  return 1;
}

}  // namespace

int Bmc_CommandBmcSetup(KavloEnv_ptr env, int argc, char** argv)
{
  boolean force = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hf")) != -1) {
    if (c != 'f') return bmc_setup_usage(env);
    force = true;
  }
  if (state.optind < argc) return bmc_setup_usage(env);
  FILE* err = StreamMgr_get_error_stream(StreamMgr_get(env));
  if (Compile_check_if_bool_model_was_built(env, err, force) != 0) return 1;
  if (!cmp_struct_get_bmc_setup(cmp_struct_get(env)) || force) {
    Bmc_build_be_model(env, force);
    return 0;
  }
  StreamMgr_print_error(StreamMgr_get(env), "A call to bmc_setup has already been done.\n");
  return 1;
}

/* ---------------------------------------------------------- registration */

namespace {

struct BmcCommand {
  const char* name;
  Cmd_handler_fn handler;
};

/* In the order of registration; bmc_setup alone is not reentrant. */
const BmcCommand bmc_commands[] = {
    {"bmc_setup", Bmc_CommandBmcSetup},
    {"bmc_simulate", Bmc_CommandBmcSimulate},
    {"bmc_inc_simulate", Bmc_CommandBmcIncSimulate},
    {"bmc_pick_state", Bmc_CommandBmcPickState},
    {"bmc_simulate_check_feasible_constraints", Bmc_CommandBmcSimulateCheckFeasibleConstraints},
};

}  // namespace

void BmcCmd_init(KavloEnv_ptr env)
{
  for (const BmcCommand& command : bmc_commands) {
    const int reentrant = command.handler != Bmc_CommandBmcSetup;
    Cmd_command_add(env, command.name, command.handler, 0, reentrant);
  }
  SbmcCmd_init(env);
}

int BmcCmd_quit(KavloEnv_ptr env)
{
  for (const BmcCommand& command : bmc_commands) {
    if (!Cmd_command_remove(env, command.name)) return 1;
  }
  return SbmcCmd_quit(env) ? 0 : 1;
}
