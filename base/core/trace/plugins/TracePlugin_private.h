/* Layout of TracePlugin and the routines of derived plugin classes. */
#ifndef TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGIN_PRIVATE_H
#define TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGIN_PRIVATE_H

#include "base/core/node/anonymizers/NodeAnonymizerBase.h"
#include "base/core/trace/plugins/TracePlugin.h"
#include "base/core/utils/Object_private.h"
#include "base/core/utils/assoc.h"

typedef struct TracePlugin_TAG {
  Object __parent__;

  char* desc;          /* owned copy */
  Trace_ptr trace;     /* set only while an action runs */
  TraceOpt_ptr opts;   /* set only while an action runs */
  hash_ptr visibility; /* symbol -> 1 visible, -1 hidden; one action */
  NodeAnonymizerBase_ptr anonymizer; /* one action, when obfuscating */

  int (*action)(const TracePlugin_ptr self);
  void (*print_symbol)(const TracePlugin_ptr self, node_ptr symbol);
  void (*print_list)(const TracePlugin_ptr self, node_ptr list);
  void (*print_assignment)(const TracePlugin_ptr self, node_ptr symbol, node_ptr value);
  void (*print_header)(const TracePlugin_ptr self);
  void (*print_transition)(const TracePlugin_ptr self, int step);
} TracePlugin;

/* Initialises the Object part, sets the default operations, stores a copy
   of the description and clears trace, options, cache and anonymizer. */
void trace_plugin_init(TracePlugin_ptr self, const char* desc);
/* Frees the description copy and deinitialises the Object part. */
void trace_plugin_deinit(TracePlugin_ptr self);

/* The default operations. */
int trace_plugin_action(const TracePlugin_ptr self);
void trace_plugin_print_symbol(const TracePlugin_ptr self, node_ptr symbol);
void trace_plugin_print_list(const TracePlugin_ptr self, node_ptr list);
void trace_plugin_print_assignment(const TracePlugin_ptr self, node_ptr symbol, node_ptr value);
void trace_plugin_print_header(const TracePlugin_ptr self);
void trace_plugin_print_transition(const TracePlugin_ptr self, int step);
void trace_plugin_finalize(Object_ptr object, void* dummy);

/* The cached visibility of the symbol under the running action's options. */
boolean trace_plugin_is_visible_symbol(TracePlugin_ptr self, node_ptr symbol);

#endif
