/* Routines shared inside the trace package. */
#ifndef TESK_BASE_CORE_TRACE_TRACEINT_H
#define TESK_BASE_CORE_TRACE_TRACEINT_H

#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/KavloEnv.h"

/* Creates the built-in plugins and registers them with the manager in the
   order that fixes their numbers, storing number + 1 under each plugin's
   environment key. */
void trace_pkg_register_builtin_plugins(const KavloEnv_ptr env, TraceMgr_ptr mgr);

/* The plugins registered so far are the package's own. */
void trace_mgr_mark_internal_plugins(TraceMgr_ptr self);

#endif
