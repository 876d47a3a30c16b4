/* Executors of complete traces: decide whether a trace is a behaviour of
   the model. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_COMPLETETRACEEXECUTOR_H
#define TESK_BASE_CORE_TRACE_EXEC_COMPLETETRACEEXECUTOR_H

#include "base/core/trace/Trace.h"
#include "base/core/trace/exec/BaseTraceExecutor.h"

typedef struct CompleteTraceExecutor_TAG* CompleteTraceExecutor_ptr;

#define COMPLETE_TRACE_EXECUTOR(x) ((CompleteTraceExecutor_ptr)(x))
#define COMPLETE_TRACE_EXECUTOR_CHECK_INSTANCE(x) core_assert(COMPLETE_TRACE_EXECUTOR(x) != NULL)

/* True when the trace is a behaviour of the model; *n_steps (when not
   null) receives the number of steps executed. */
boolean CompleteTraceExecutor_execute(const CompleteTraceExecutor_ptr self, const Trace_ptr trace,
                                      int* n_steps);

/* 0 when the trace is complete and executes, 1 otherwise. */
int trace_exec_complete_trace(const KavloEnv_ptr env, const Trace_ptr trace,
                              const CompleteTraceExecutor_ptr executor);

#endif
