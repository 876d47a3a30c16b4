/* The base class of the trace executors: a verbosity level and the output
   and error FILEs (unset streams read back as the stream manager's). */
#ifndef TESK_BASE_CORE_TRACE_EXEC_BASETRACEEXECUTOR_H
#define TESK_BASE_CORE_TRACE_EXEC_BASETRACEEXECUTOR_H

#include <stdio.h>

#include "base/core/utils/EnvObject.h"
#include "base/core/utils/defs.h"

typedef struct BaseTraceExecutor_TAG* BaseTraceExecutor_ptr;
typedef BaseTraceExecutor_ptr TraceExecutor_ptr;

#define TRACE_EXECUTOR(x) ((TraceExecutor_ptr)(x))
#define TRACE_EXECUTOR_CHECK_INSTANCE(x) core_assert(TRACE_EXECUTOR(x) != NULL)

int trace_executor_get_verbosity(TraceExecutor_ptr self);
void trace_executor_set_verbosity(TraceExecutor_ptr self, int verbosity);
FILE* trace_executor_get_output_stream(TraceExecutor_ptr self);
void trace_executor_set_output_stream(TraceExecutor_ptr self, FILE* out);
FILE* trace_executor_get_error_stream(TraceExecutor_ptr self);
void trace_executor_set_error_stream(TraceExecutor_ptr self, FILE* err);
/* Through the finalize operation. */
void trace_executor_destroy(TraceExecutor_ptr self);

#endif
