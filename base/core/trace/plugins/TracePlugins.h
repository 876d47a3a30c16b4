/* The concrete trace plugins: the explainer (one block per step, complete
   or changes only), the compact table, the table in two layouts, the XML
   dumper (a whole document or an embedded element) and the empty plugin.
   Each is destroyed with Object_destroy. */
#ifndef TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGINS_H
#define TESK_BASE_CORE_TRACE_PLUGINS_TRACEPLUGINS_H

#include "base/core/trace/plugins/TracePlugin.h"

typedef struct TraceExplainer_TAG* TraceExplainer_ptr;
typedef struct TraceCompact_TAG* TraceCompact_ptr;
typedef struct TraceTable_TAG* TraceTable_ptr;
typedef struct TraceXmlDumper_TAG* TraceXmlDumper_ptr;
typedef struct TraceEmpty_TAG* TraceEmpty_ptr;

#define TRACE_EXPLAINER(x) ((TraceExplainer_ptr)(x))
#define TRACE_COMPACT(x) ((TraceCompact_ptr)(x))
#define TRACE_TABLE(x) ((TraceTable_ptr)(x))
#define TRACE_XML_DUMPER(x) ((TraceXmlDumper_ptr)(x))
#define TRACE_EMPTY(x) ((TraceEmpty_ptr)(x))

/* The table's layouts: symbols on column, any other value symbols on row. */
#define TRACE_TABLE_TYPE_COLUMN 1
#define TRACE_TABLE_TYPE_ROW 2

TraceExplainer_ptr TraceExplainer_create(boolean changes_only);
TraceCompact_ptr TraceCompact_create(void);
TraceTable_ptr TraceTable_create(int style);
TraceXmlDumper_ptr TraceXmlDumper_create(boolean embedded);
TraceEmpty_ptr TraceEmpty_create(void);

#endif
