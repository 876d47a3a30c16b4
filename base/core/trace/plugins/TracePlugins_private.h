/* Layouts of the concrete trace plugins and their routines for derived
   plugins. */
#ifndef TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGINS_PRIVATE_H
#define TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGINS_PRIVATE_H

#include "base/core/trace/plugins/TracePlugin_private.h"
#include "base/core/trace/plugins/TracePlugins.h"

typedef struct TraceExplainer_TAG {
  TracePlugin __parent__;
  boolean changes_only;
} TraceExplainer;

typedef struct TraceCompact_TAG {
  TracePlugin __parent__;
} TraceCompact;

typedef struct TraceTable_TAG {
  TracePlugin __parent__;
  int style;
} TraceTable;

typedef struct TraceXmlDumper_TAG {
  TracePlugin __parent__;
  boolean embedded;
} TraceXmlDumper;

typedef struct TraceEmpty_TAG {
  TracePlugin __parent__;
} TraceEmpty;

void trace_explainer_init(TraceExplainer_ptr self, boolean changes_only);
void trace_explainer_deinit(TraceExplainer_ptr self);
void trace_explainer_print_header(const TracePlugin_ptr self);
void trace_compact_init(TraceCompact_ptr self);
void trace_compact_deinit(TraceCompact_ptr self);
void trace_table_init(TraceTable_ptr self, int style);
void trace_table_deinit(TraceTable_ptr self);
void trace_xml_dumper_init(TraceXmlDumper_ptr self, boolean embedded);
void trace_xml_dumper_deinit(TraceXmlDumper_ptr self);
void trace_xml_dumper_print_header(const TracePlugin_ptr self);
void trace_empty_init(TraceEmpty_ptr self);
void trace_empty_deinit(TraceEmpty_ptr self);

/* The printed steps of the running action: the first one, the step after
   the last one (TRACE_END_ITER for the end) and the number of the first. */
void trace_plugin_step_range(const TracePlugin_ptr self, TraceIter* first, TraceIter* stop,
                             int* first_number);

#endif
