/* Executors of partial traces: complete a trace that assigns only some
   symbols into a new trace over a given language. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_PARTIALTRACEEXECUTOR_H
#define TESK_BASE_CORE_TRACE_EXEC_PARTIALTRACEEXECUTOR_H

#include "base/core/trace/Trace.h"
#include "base/core/trace/exec/BaseTraceExecutor.h"
#include "base/core/utils/NodeList.h"

typedef struct PartialTraceExecutor_TAG* PartialTraceExecutor_ptr;

#define PARTIAL_TRACE_EXECUTOR(x) ((PartialTraceExecutor_ptr)(x))
#define PARTIAL_TRACE_EXECUTOR_CHECK_INSTANCE(x) core_assert(PARTIAL_TRACE_EXECUTOR(x) != NULL)

/* A new, unregistered trace of type Execution over the language, or null. */
Trace_ptr PartialTraceExecutor_execute(const PartialTraceExecutor_ptr self, const Trace_ptr trace,
                                       const NodeList_ptr language, int* n_steps);

/* 0 when the trace was completed (the new trace is registered), else 1. */
int trace_exec_partial_trace(const KavloEnv_ptr env, const Trace_ptr trace,
                             const PartialTraceExecutor_ptr executor, const NodeList_ptr language);

#endif
