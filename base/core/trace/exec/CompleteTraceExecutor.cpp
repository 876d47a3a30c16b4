/* Executors of complete traces. */
#include "base/core/fsm/SexpFsm.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/exec/CompleteTraceExecutor_private.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

void complete_trace_executor_init(CompleteTraceExecutor_ptr self, const KavloEnv_ptr env)
{
  trace_executor_init(TRACE_EXECUTOR(self), env);
  self->execute = complete_trace_executor_execute;
}

void complete_trace_executor_deinit(CompleteTraceExecutor_ptr self)
{
  trace_executor_deinit(TRACE_EXECUTOR(self));
}

boolean complete_trace_executor_execute(const CompleteTraceExecutor_ptr self, const Trace_ptr trace,
                                        int* n_steps)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(trace);
  UNUSED_PARAM(n_steps);
  error_unreachable_code_msg_fn("complete_trace_executor_execute");
}

boolean CompleteTraceExecutor_execute(const CompleteTraceExecutor_ptr self, const Trace_ptr trace,
                                      int* n_steps)
{
  return self->execute(self, trace, n_steps);
}

int trace_exec_complete_trace(const KavloEnv_ptr env, const Trace_ptr trace,
                              const CompleteTraceExecutor_ptr executor)
{
  SexpFsm_ptr sexp_fsm = SexpFsm_get(env);
  if (Trace_is_complete(trace, SexpFsm_get_vars_list(sexp_fsm), true)) {
    if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
      Logger_log(Logger_get(env), "Executing trace of length %d\n",
                 (int)Trace_get_length(trace));
    }
    return CompleteTraceExecutor_execute(executor, trace, NULL) ? 0 : 1;
  }
  StreamMgr_print_error(StreamMgr_get(env),
                        "Error: cannot execute incomplete trace.\n");
  return 1;
}
