/* The trace package: start-up and shut-down, and the visibility of
   symbols in printed traces. */
#ifndef TESK_BASE_CORE_TRACE_TRACE_PKG_H
#define TESK_BASE_CORE_TRACE_TRACE_PKG_H

#include "base/core/trace/TraceOpt.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* Creates the trace manager (replacing one already stored), registers the
   built-in plugins and the default evaluator. */
void TracePkg_init(const KavloEnv_ptr env);
/* Removes and destroys the trace manager. */
void TracePkg_quit(const KavloEnv_ptr env);

/* Whether printed traces show the symbol. */
boolean TracePkg_is_visible_symbol(const KavloEnv_ptr env, TraceOpt_ptr trace_opt, node_ptr symbol);
/* A new list of the visible symbols of the list, in order, judged with the
   options of the environment. */
NodeList_ptr TracePkg_get_filtered_symbols(const KavloEnv_ptr env, const NodeList_ptr symbols);


#endif
