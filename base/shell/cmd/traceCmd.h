/* The trace commands: show_traces, show_plugins, read_trace,
   execute_traces and execute_partial_traces. */
#ifndef TESK_BASE_SHELL_CMD_TRACECMD_H
#define TESK_BASE_SHELL_CMD_TRACECMD_H

#include "base/core/utils/KavloEnv.h"

void TraceCmd_init(KavloEnv_ptr env);

#endif
