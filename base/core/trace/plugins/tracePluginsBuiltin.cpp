/* The built-in plugins of the trace package. */
#include "base/core/trace/traceInt.h"

void trace_pkg_register_builtin_plugins(const KavloEnv_ptr env, TraceMgr_ptr mgr)
{
  /* none is built into this version of the package yet */
  (void)env;
  (void)mgr;
}
