/* Layout of BaseTraceExecutor and the routines of derived classes. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_BASETRACEEXECUTOR_PRIVATE_H
#define TESK_BASE_CORE_TRACE_EXEC_BASETRACEEXECUTOR_PRIVATE_H

#include "base/core/trace/exec/BaseTraceExecutor.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct BaseTraceExecutor_TAG {
  EnvObject __parent__;

  int verbosity;
  FILE* output_stream; /* null: the stream manager's */
  FILE* error_stream;  /* null: the stream manager's */
} BaseTraceExecutor;

/* EnvObject part, verbosity 0, both streams unset. */
void trace_executor_init(BaseTraceExecutor_ptr self, const KavloEnv_ptr env);
void trace_executor_deinit(BaseTraceExecutor_ptr self);

#endif
