/* The hook table of the runtime-verification commands. */
#ifndef TESK_RV_SHELL_RVCMDINT_H
#define TESK_RV_SHELL_RVCMDINT_H

#include "rv/shell/rvCmd.h"

typedef struct RvCmdHooks_TAG {
  RvCmd_codegen_printer_fn codegen_printer;
  RvCmd_booleanizer_build_fn booleanizer_build;
  RvCmd_verify_trace_fn verify_trace;
  RvCmd_build_monitor_fn build_monitor;
  RvCmd_reset_fn reset;
  RvCmd_heartbeat_fn heartbeat;
  RvCmd_codegen_target_fn codegen_target;
  RvCmd_belief_states_fn belief_states;
  RvCmd_constraint_check_fn constraint_check;
  RvCmd_no_booleanizer_fn no_booleanizer;
  RvCmd_booleanize_fn booleanize;
  RvCmd_debooleanize_fn debooleanize;
} RvCmdHooks;

extern RvCmdHooks rv_cmd_hooks;

#endif
