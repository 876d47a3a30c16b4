/* Executors of partial traces. */
#include "base/core/opt/opt.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/exec/PartialTraceExecutor_private.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

void partial_trace_executor_init(PartialTraceExecutor_ptr self, const KavloEnv_ptr env)
{
  trace_executor_init(TRACE_EXECUTOR(self), env);
  self->execute = partial_trace_executor_execute;
}

void partial_trace_executor_deinit(PartialTraceExecutor_ptr self)
{
  trace_executor_deinit(TRACE_EXECUTOR(self));
}

Trace_ptr partial_trace_executor_execute(const PartialTraceExecutor_ptr self, const Trace_ptr trace,
                                         const NodeList_ptr language, int* n_steps)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(trace);
  UNUSED_PARAM(language);
  UNUSED_PARAM(n_steps);
  error_unreachable_code_msg_fn("partial_trace_executor_execute");
}

Trace_ptr PartialTraceExecutor_execute(const PartialTraceExecutor_ptr self, const Trace_ptr trace,
                                       const NodeList_ptr language, int* n_steps)
{
  return self->execute(self, trace, language, n_steps);
}

int trace_exec_partial_trace(const KavloEnv_ptr env, const Trace_ptr trace,
                             const PartialTraceExecutor_ptr executor, const NodeList_ptr language)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
    Logger_log(Logger_get(env), "Executing trace of length %d\n",
               (int)Trace_get_length(trace));
  }
  Trace_ptr result = PartialTraceExecutor_execute(executor, trace, language, NULL);
  if (result == NULL) return 1;
  const int index = TraceMgr_register_trace(TraceMgr_get(env), result);
  StreamMgr_print_output(StreamMgr_get(env),
                         "-- New complete trace is stored at %d index.\n", index + 1);
  return 0;
}
