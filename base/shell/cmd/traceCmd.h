/* The trace commands: show_traces, show_plugins, read_trace,
   execute_traces and execute_partial_traces, and the reader of trace
   arguments "trace_number[.from_state[:[to_state]]]". */
#ifndef TESK_BASE_SHELL_CMD_TRACECMD_H
#define TESK_BASE_SHELL_CMD_TRACECMD_H

#include "base/core/utils/KavloEnv.h"

void TraceCmd_init(KavloEnv_ptr env);

/* Reads "trace_number[.from_state[:[to_state]]]": 0 on success, 1 after a
   message. States not given are 0; a last state given as empty or 0 is -1
   (the last state of the trace). */
int cmd_parse_trace_slice(KavloEnv_ptr env, const char* text, int* trace_no, int* from_state,
                          int* to_state);

#endif
