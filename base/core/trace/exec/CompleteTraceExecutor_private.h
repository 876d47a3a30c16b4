/* Layout of CompleteTraceExecutor and the routines of derived classes. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_COMPLETETRACEEXECUTOR_PRIVATE_H
#define TESK_BASE_CORE_TRACE_EXEC_COMPLETETRACEEXECUTOR_PRIVATE_H

#include "base/core/trace/exec/BaseTraceExecutor_private.h"
#include "base/core/trace/exec/CompleteTraceExecutor.h"

typedef struct CompleteTraceExecutor_TAG {
  BaseTraceExecutor __parent__;

  boolean (*execute)(const CompleteTraceExecutor_ptr self, const Trace_ptr trace, int* n_steps);
} CompleteTraceExecutor;

void complete_trace_executor_init(CompleteTraceExecutor_ptr self, const KavloEnv_ptr env);
void complete_trace_executor_deinit(CompleteTraceExecutor_ptr self);
/* The default execute: an impossible case. */
boolean complete_trace_executor_execute(const CompleteTraceExecutor_ptr self, const Trace_ptr trace,
                                        int* n_steps);

#endif
