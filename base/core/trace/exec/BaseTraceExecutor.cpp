/* The base class of the trace executors. */
#include "base/core/trace/exec/BaseTraceExecutor_private.h"
#include "base/core/utils/StreamMgr.h"

namespace {

StreamMgr_ptr executor_streams(TraceExecutor_ptr self)
{
  return StreamMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
}

} // namespace

void trace_executor_init(BaseTraceExecutor_ptr self, const KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  self->verbosity = 0;
  self->output_stream = NULL;
  self->error_stream = NULL;
}

void trace_executor_deinit(BaseTraceExecutor_ptr self) { env_object_deinit(ENV_OBJECT(self)); }

int trace_executor_get_verbosity(TraceExecutor_ptr self) { return self->verbosity; }
void trace_executor_set_verbosity(TraceExecutor_ptr self, int verbosity) { self->verbosity = verbosity; }

FILE* trace_executor_get_output_stream(TraceExecutor_ptr self)
{
  return self->output_stream != NULL ? self->output_stream
                                     : StreamMgr_get_output_stream(executor_streams(self));
}

void trace_executor_set_output_stream(TraceExecutor_ptr self, FILE* out) { self->output_stream = out; }

FILE* trace_executor_get_error_stream(TraceExecutor_ptr self)
{
  return self->error_stream != NULL ? self->error_stream
                                    : StreamMgr_get_error_stream(executor_streams(self));
}

void trace_executor_set_error_stream(TraceExecutor_ptr self, FILE* err) { self->error_stream = err; }

void trace_executor_destroy(TraceExecutor_ptr self) { Object_destroy(OBJECT(self), NULL); }
