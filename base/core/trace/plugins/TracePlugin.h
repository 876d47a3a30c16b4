/* The base class of the trace plugins: a plugin turns a stored trace into
   text under a set of printing options. Concrete plugins set their own
   action and finalize; the manager runs them with TracePlugin_action and
   destroys them with Object_destroy. */
#ifndef TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGIN_H
#define TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGIN_H

#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

typedef struct TracePlugin_TAG* TracePlugin_ptr;

#define TRACE_PLUGIN(x) ((TracePlugin_ptr)(x))
#define TRACE_PLUGIN_CHECK_INSTANCE(x) core_assert(TRACE_PLUGIN(x) != NULL)

/* Runs the plugin on the trace: the action's result (0 on success), or -1
   when an error was raised during the action. */
int TracePlugin_action(const TracePlugin_ptr self, const Trace_ptr trace, const TraceOpt_ptr opt);
/* The description (not a copy). */
char* TracePlugin_get_desc(const TracePlugin_ptr self);

/* The virtual operations; valid only while an action runs. */
void TracePlugin_print_symbol(const TracePlugin_ptr self, node_ptr symbol);
void TracePlugin_print_list(const TracePlugin_ptr self, node_ptr list);
void TracePlugin_print_assignment(const TracePlugin_ptr self, node_ptr symbol, node_ptr value);
void TracePlugin_print_header(const TracePlugin_ptr self);
void TracePlugin_print_transition(const TracePlugin_ptr self, int step);

#endif
