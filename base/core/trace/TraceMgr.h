/* The trace manager: the registry of one run's traces (numbered from 1 for
   the user, stored from position 0), of the trace plugins (numbered from
   0, one of them the default), of the complete and partial trace
   executors (by name), of the evaluator that computes define values, and
   of the symbol layers that trace producers announce. It also resolves
   trace labels N.M into steps and drives the display of traces. */
#ifndef TESK_BASE_CORE_TRACE_TRACEMGR_H
#define TESK_BASE_CORE_TRACE_TRACEMGR_H

#include <stdio.h>

#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceEval.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/trace/exec/CompleteTraceExecutor.h"
#include "base/core/trace/exec/PartialTraceExecutor.h"
#include "base/core/trace/plugins/TracePlugin.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/array.h"
#include "base/core/utils/defs.h"

typedef struct TraceMgr_TAG* TraceMgr_ptr;

#define TRACE_MGR(x) ((TraceMgr_ptr)(x))
#define TRACE_MGR_CHECK_INSTANCE(x) core_assert(TRACE_MGR(x) != NULL)

/* Environment keys of the built-in plugins: each holds the plugin's
   number + 1. */
#define ENV_TRACE_EXPLAINER_CHANGES_ONLY "env_trace_explainer_changes_only"
#define ENV_TRACE_EXPLAINER "env_trace_explainer"
#define ENV_TRACE_TABLE_COLUMN "env_trace_table_column"
#define ENV_TRACE_TABLE_ROW "env_trace_table_row"
#define ENV_TRACE_XML_DUMPER "env_trace_xml_dumper"
#define ENV_TRACE_COMPACT "env_trace_compact"
#define ENV_TRACE_EMBEDDED_XML_DUMPER "env_trace_embedded_xml_dumper"
#define ENV_TRACE_EMPTY "etraceemptyindex"

/* The manager of an environment (stored under ENV_TRACE_MGR). */
TraceMgr_ptr TraceMgr_get(const KavloEnv_ptr env);

TraceMgr_ptr TraceMgr_create(const KavloEnv_ptr env);
void TraceMgr_destroy(TraceMgr_ptr self);

/* ---------------------------------------------------------------- traces */

/* Takes ownership; returns the 0-based position (the trace's id is
   position + 1). */
int TraceMgr_register_trace(TraceMgr_ptr self, Trace_ptr trace);
int TraceMgr_get_size(const TraceMgr_ptr self);
Trace_ptr TraceMgr_get_trace_at_index(const TraceMgr_ptr self, int index);
void TraceMgr_set_current_trace_number(TraceMgr_ptr self, int trace);
int TraceMgr_get_current_trace_number(TraceMgr_ptr self);

/* --------------------------------------------------------------- plugins */

int TraceMgr_register_plugin(TraceMgr_ptr self, TracePlugin_ptr plugin);
/* The caller destroys the plugin it replaces. */
void TraceMgr_set_plugin_at_index(TraceMgr_ptr self, int index, TracePlugin_ptr plugin);
TracePlugin_ptr TraceMgr_get_plugin_at_index(const TraceMgr_ptr self, int index);
int TraceMgr_get_plugins_number(const TraceMgr_ptr self);
boolean TraceMgr_set_default_plugin(TraceMgr_ptr self, int plugin);
int TraceMgr_get_default_plugin(const TraceMgr_ptr self);
int TraceMgr_get_internal_plugins_number(const TraceMgr_ptr self);
boolean TraceMgr_is_plugin_internal(const TraceMgr_ptr self, int index);
/* Runs plugin i (negative: the default) on the trace at position
   trace_index (negative: the last); opt null: options from the
   environment. The plugin's result, or 1 when the plugin does not exist. */
int TraceMgr_execute_plugin(const TraceMgr_ptr self, const TraceOpt_ptr opt, int plugin_index,
                            int trace_index);
/* The display of show_traces: 0 on success, 1 on a bad state range. */
int TraceMgr_show_traces(const KavloEnv_ptr env, const int plugin_index, const boolean show_all,
                         const int trace_no, TraceOpt_ptr trace_opt, int traces,
                         int from_state, int to_state);
/* The listing of show_plugins: 0 on success, 1 on error. */
int TraceMgr_show_plugins(const KavloEnv_ptr env, const boolean show_all, const int plugin_index);

/* ------------------------------------------------------------- executors */

void TraceMgr_register_complete_trace_executor(TraceMgr_ptr self, const char* executor_name,
                                               const char* executor_desc,
                                               const CompleteTraceExecutor_ptr executor);
void TraceMgr_register_partial_trace_executor(TraceMgr_ptr self, const char* executor_name,
                                              const char* executor_desc,
                                              const PartialTraceExecutor_ptr executor);
/* New arrays of the names (UString_ptr) sorted by strcmp. */
array_t* TraceMgr_get_complete_trace_executors(const TraceMgr_ptr self);
array_t* TraceMgr_get_partial_trace_executors(const TraceMgr_ptr self);
CompleteTraceExecutor_ptr TraceMgr_get_default_complete_trace_executor(const TraceMgr_ptr self);
PartialTraceExecutor_ptr TraceMgr_get_default_partial_trace_executor(const TraceMgr_ptr self);
CompleteTraceExecutor_ptr TraceMgr_get_complete_trace_executor(const TraceMgr_ptr self,
                                                               const char* name);
PartialTraceExecutor_ptr TraceMgr_get_partial_trace_executor(const TraceMgr_ptr self,
                                                             const char* name);
const char* TraceMgr_get_complete_trace_executor_desc(const TraceMgr_ptr self, const char* name);
const char* TraceMgr_get_partial_trace_executor_desc(const TraceMgr_ptr self, const char* name);
/* Re-executes trace trace_no (0: all): 0 when all succeed, 1 at the first
   failure. */
int TraceMgr_execute_traces(const KavloEnv_ptr env, const TraceMgr_ptr self, FILE* output_stream,
                            const char* executor_name, const int verbosity, const int trace_no);
int TraceMgr_execute_partial_traces(const KavloEnv_ptr env, const TraceMgr_ptr self,
                                    FILE* output_stream, const char* executor_name,
                                    const int verbosity, const int trace_no);

/* ------------------------------------------------------ evaluator, layers */

void TraceMgr_register_evaluator(TraceMgr_ptr self, TraceEvaluator_ptr eval);
void TraceMgr_unregister_evaluator(TraceMgr_ptr self);
TraceEvaluator_ptr TraceMgr_get_evaluator(TraceMgr_ptr self);

void TraceMgr_register_layer(TraceMgr_ptr self, const char* layer_name);
void TraceMgr_unregister_layer(TraceMgr_ptr self, const char* layer_name);
boolean TraceMgr_is_layer_registered(const TraceMgr_ptr self, const char* layer_name);
/* The manager's own array of names (holes are null). */
array_t* TraceMgr_get_registered_layers(const TraceMgr_ptr self);

/* ---------------------------------------------------------------- labels */

boolean TraceMgr_is_valid_trace_label(const TraceMgr_ptr self, node_ptr label);
int TraceMgr_get_abs_index_from_label(const TraceMgr_ptr self, node_ptr label);
TraceIter TraceMgr_get_iterator_from_label(const TraceMgr_ptr self, node_ptr label);

#endif
