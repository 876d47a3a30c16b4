/* The hook slots of the runtime-verification commands, the registration
   of the commands. */
#include "base/shell/cmd/cmd.h"
#include "rv/shell/rvCmdInt.h"

/* ---------------------------------------------------------------------- */
/* Defaults: the option the hook serves is not available                  */

static void rv_default_codegen_printer(NodeList_ptr, KavloEnv_ptr, node_ptr, const char*,
                                       MasterPrinter_ptr, FILE*, int)
{
}
static int rv_default_booleanizer_build(KavloEnv_ptr) { return -1; }
static int rv_default_verify_trace(KavloEnv_ptr, Prop_ptr, TraceMgr_ptr, int, int, int, FILE*,
                                   boolean, int, int)
{
  return -1;
}
static int rv_default_build_monitor(KavloEnv_ptr, Prop_ptr, int, boolean, NodeList_ptr)
{
  return -1;
}
static int rv_default_reset(KavloEnv_ptr, int, boolean) { return -1; }
static int rv_default_heartbeat(KavloEnv_ptr, int, node_ptr) { return -1; }
static int rv_default_codegen_target(const char*, RV_monitor_ptr, const char*, const char*, int,
                                     boolean, bdd_ptr, boolean)
{
  return -1;
}
static int rv_default_belief_states(KavloEnv_ptr, int) { return -1; }
static int rv_default_constraint_check(KavloEnv_ptr, int, node_ptr) { return -1; }
static int rv_default_no_booleanizer(KavloEnv_ptr) { return -1; }
static node_ptr rv_default_booleanize(KavloEnv_ptr, const char*) { return Nil; }
static node_ptr rv_default_debooleanize(KavloEnv_ptr, const char*) { return Nil; }

/* The slots, process-wide as the commands they serve. */
RvCmdHooks rv_cmd_hooks = {
    rv_default_codegen_printer, rv_default_booleanizer_build, rv_default_verify_trace,
    rv_default_build_monitor,   rv_default_reset,             rv_default_heartbeat,
    rv_default_codegen_target,  rv_default_belief_states,     rv_default_constraint_check,
    rv_default_no_booleanizer,  rv_default_booleanize,        rv_default_debooleanize,
};

#define RV_SET_HOOK(field, hook, fallback) rv_cmd_hooks.field = (hook) != NULL ? (hook) : (fallback)

void RvCmd_set_codegen_printer_hook(RvCmd_codegen_printer_fn hook)
{
  RV_SET_HOOK(codegen_printer, hook, rv_default_codegen_printer);
}
void RvCmd_set_booleanizer_build_hook(RvCmd_booleanizer_build_fn hook)
{
  RV_SET_HOOK(booleanizer_build, hook, rv_default_booleanizer_build);
}
void RvCmd_set_verify_trace_hook(RvCmd_verify_trace_fn hook)
{
  RV_SET_HOOK(verify_trace, hook, rv_default_verify_trace);
}
void RvCmd_set_build_monitor_hook(RvCmd_build_monitor_fn hook)
{
  RV_SET_HOOK(build_monitor, hook, rv_default_build_monitor);
}
void RvCmd_set_reset_hook(RvCmd_reset_fn hook) { RV_SET_HOOK(reset, hook, rv_default_reset); }
void RvCmd_set_heartbeat_hook(RvCmd_heartbeat_fn hook)
{
  RV_SET_HOOK(heartbeat, hook, rv_default_heartbeat);
}
void RvCmd_set_codegen_target_hook(RvCmd_codegen_target_fn hook)
{
  RV_SET_HOOK(codegen_target, hook, rv_default_codegen_target);
}
void RvCmd_set_belief_states_hook(RvCmd_belief_states_fn hook)
{
  RV_SET_HOOK(belief_states, hook, rv_default_belief_states);
}
void RvCmd_set_constraint_check_hook(RvCmd_constraint_check_fn hook)
{
  RV_SET_HOOK(constraint_check, hook, rv_default_constraint_check);
}
void RvCmd_set_no_booleanizer_hook(RvCmd_no_booleanizer_fn hook)
{
  RV_SET_HOOK(no_booleanizer, hook, rv_default_no_booleanizer);
}
void RvCmd_set_booleanize_hook(RvCmd_booleanize_fn hook)
{
  RV_SET_HOOK(booleanize, hook, rv_default_booleanize);
}
void RvCmd_set_debooleanize_hook(RvCmd_debooleanize_fn hook)
{
  RV_SET_HOOK(debooleanize, hook, rv_default_debooleanize);
}

RvCmd_codegen_printer_fn RvCmd_get_codegen_printer_hook(void)
{
  return rv_cmd_hooks.codegen_printer;
}

/* ---------------------------------------------------------------------- */
/* Registration                                                            */

namespace {
struct RvCommand {
  const char* name;
  Cmd_handler_fn handler;
};
const RvCommand rv_commands[] = {
    {"verify_property", CommandVerifyProperty},
    {"build_monitor", CommandBuildMonitor},
    {"generate_monitor", CommandGenerateMonitor},
    {"heartbeat", CommandHeartbeat},
    {"verify_constraint", CommandVerifyConstraint},
    {"state_estimation", CommandStateEstimation},
};
}  // namespace

void RvCmd_init(KavloEnv_ptr env)
{
  for (const RvCommand& command : rv_commands) {
    Cmd_command_add(env, command.name, command.handler, false, true);
  }
  RvCmd_set_codegen_printer_hook(NULL);
  RvCmd_set_booleanizer_build_hook(NULL);
  RvCmd_set_verify_trace_hook(NULL);
  RvCmd_set_build_monitor_hook(NULL);
  RvCmd_set_reset_hook(NULL);
  RvCmd_set_heartbeat_hook(NULL);
  RvCmd_set_codegen_target_hook(NULL);
  RvCmd_set_belief_states_hook(NULL);
  RvCmd_set_constraint_check_hook(NULL);
  RvCmd_set_no_booleanizer_hook(NULL);
  RvCmd_set_booleanize_hook(NULL);
  RvCmd_set_debooleanize_hook(NULL);
}

void RvCmd_quit(KavloEnv_ptr env)
{
  for (const RvCommand& command : rv_commands) {
    if (!Cmd_command_remove(env, command.name)) break;
  }
}

void RvCmd_package_init(KavloEnv_ptr env) { RvCmd_init(env); }
void RvCmd_package_quit(KavloEnv_ptr env) { RvCmd_quit(env); }
void RvCmd_package_reset(KavloEnv_ptr env)
{
  RvCmd_quit(env);
  RvCmd_init(env);
}
