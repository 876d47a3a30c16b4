/* The simulation commands: simulate, pick_state, goto_state and
   print_current_state. */
#ifndef TESK_BASE_SHELL_CMD_SIMULATECMD_H
#define TESK_BASE_SHELL_CMD_SIMULATECMD_H

#include "base/core/utils/KavloEnv.h"

void SimulateCmd_init(KavloEnv_ptr env);
void SimulateCmd_quit(KavloEnv_ptr env);

#endif
