/* Layout of PartialTraceExecutor and the routines of derived classes. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_PARTIALTRACEEXECUTOR_PRIVATE_H
#define TESK_BASE_CORE_TRACE_EXEC_PARTIALTRACEEXECUTOR_PRIVATE_H

#include "base/core/trace/exec/BaseTraceExecutor_private.h"
#include "base/core/trace/exec/PartialTraceExecutor.h"

typedef struct PartialTraceExecutor_TAG {
  BaseTraceExecutor __parent__;

  Trace_ptr (*execute)(const PartialTraceExecutor_ptr self, const Trace_ptr trace,
                       const NodeList_ptr language, int* n_steps);
} PartialTraceExecutor;

void partial_trace_executor_init(PartialTraceExecutor_ptr self, const KavloEnv_ptr env);
void partial_trace_executor_deinit(PartialTraceExecutor_ptr self);
/* The default execute: an impossible case. */
Trace_ptr partial_trace_executor_execute(const PartialTraceExecutor_ptr self, const Trace_ptr trace,
                                         const NodeList_ptr language, int* n_steps);

#endif
