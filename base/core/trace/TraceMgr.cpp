/* The trace manager. */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/exec/BaseTraceExecutor_private.h"
#include "base/core/trace/traceInt.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "kdd/util/util.h"

namespace {

/* An executor table: name -> (description, executor); std::map keeps the
   names in strcmp order. */
template <typename Exec>
using ExecutorTable = std::map<std::string, std::pair<std::string, Exec>>;

} // namespace

typedef struct TraceMgr_TAG {
  EnvObject __parent__;

  std::vector<Trace_ptr>* traces;
  std::vector<TracePlugin_ptr>* plugins;
  std::vector<char*>* layers; /* owned copies; null holes */
  ExecutorTable<CompleteTraceExecutor_ptr>* complete_executors;
  ExecutorTable<PartialTraceExecutor_ptr>* partial_executors;
  TraceEvaluator_ptr evaluator;
  int current_trace;
  int default_plugin;
  int internal_plugins;
} TraceMgr;

namespace {

KavloEnv_ptr mgr_env(const TraceMgr_ptr self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

StreamMgr_ptr mgr_streams(const TraceMgr_ptr self)
{
  return StreamMgr_get(mgr_env(self));
}

boolean mgr_verbose(const TraceMgr_ptr self, int level)
{
  return opt_verbose_level_ge(OptsHandler_get(mgr_env(self)),
                              level);
}

Logger_ptr mgr_logger(const TraceMgr_ptr self)
{
  return Logger_get(mgr_env(self));
}

void trace_mgr_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TraceMgr_ptr self = TRACE_MGR(object);
  for (Trace_ptr t : *self->traces) {
    Trace_unregister(t);
    Trace_destroy(t);
  }
  for (TracePlugin_ptr p : *self->plugins) {
    if (p != NULL) Object_destroy(OBJECT(p), NULL);
  }
  for (char* l : *self->layers) FREE(l);
  for (auto& e : *self->complete_executors) trace_executor_destroy(TRACE_EXECUTOR(e.second.second));
  for (auto& e : *self->partial_executors) trace_executor_destroy(TRACE_EXECUTOR(e.second.second));
  delete self->traces;
  delete self->plugins;
  delete self->layers;
  delete self->complete_executors;
  delete self->partial_executors;
  if (self->evaluator != NULL) TraceEvaluator_destroy(self->evaluator);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

template <typename Exec>
void register_executor(TraceMgr_ptr self, ExecutorTable<Exec>* table, const char* kind,
                       const char* name, const char* desc, Exec executor)
{
  auto it = table->find(name);
  if (it != table->end()) {
    if (mgr_verbose(self, 4)) Logger_log(mgr_logger(self), "Replacing %s trace executor '%s'\n", kind, name);
    if (it->second.second != executor) trace_executor_destroy(TRACE_EXECUTOR(it->second.second));
    it->second = std::make_pair(std::string(desc != NULL ? desc : ""), executor);
    return;
  }
  if (mgr_verbose(self, 4)) Logger_log(mgr_logger(self), "Registering %s trace executor '%s'\n", kind, name);
  table->emplace(name, std::make_pair(std::string(desc != NULL ? desc : ""), executor));
}

template <typename Exec>
array_t* executor_names(const TraceMgr_ptr self, const ExecutorTable<Exec>* table)
{
  UStringMgr_ptr strings = UStringMgr_get(mgr_env(self));
  array_t* names = array_alloc(sizeof(UString_ptr), 0);
  for (const auto& e : *table) array_insert_last(UString_ptr, names, UStringMgr_find_string(strings, e.first.c_str()));
  return names;
}

/* The step index of a label in its trace: M - 1, or counted from the end
   for a negative M. */
int label_abs_index(const TraceMgr_ptr self, node_ptr label)
{
  Trace_ptr trace = TraceMgr_get_trace_at_index(self, TraceUtils_label_get_trace(label));
  int s = TraceUtils_label_get_state(label);
  if (s < -1) s += (int)Trace_get_length(trace) + 2;
  return s;
}

} // namespace

TraceMgr_ptr TraceMgr_get(const KavloEnv_ptr env)
{
  return TRACE_MGR(KavloEnv_get_value(env, ENV_TRACE_MGR));
}

TraceMgr_ptr TraceMgr_create(const KavloEnv_ptr env)
{
  TraceMgr_ptr self = ALLOC(TraceMgr, 1);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = trace_mgr_finalize;
  self->traces = new std::vector<Trace_ptr>();
  self->plugins = new std::vector<TracePlugin_ptr>();
  self->layers = new std::vector<char*>();
  self->complete_executors = new ExecutorTable<CompleteTraceExecutor_ptr>();
  self->partial_executors = new ExecutorTable<PartialTraceExecutor_ptr>();
  self->evaluator = NULL;
  self->current_trace = -1;
  self->default_plugin =
      get_default_trace_plugin(OptsHandler_get(env));
  self->internal_plugins = 0;
  return self;
}

void TraceMgr_destroy(TraceMgr_ptr self)
{
  TRACE_MGR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void trace_mgr_mark_internal_plugins(TraceMgr_ptr self)
{
  self->internal_plugins = (int)self->plugins->size();
}

/* ---------------------------------------------------------------- traces */

int TraceMgr_register_trace(TraceMgr_ptr self, Trace_ptr trace)
{
  self->traces->push_back(trace);
  const int index = (int)self->traces->size() - 1;
  Trace_register(trace, index + 1);
  return index;
}

int TraceMgr_get_size(const TraceMgr_ptr self) { return (int)self->traces->size(); }

Trace_ptr TraceMgr_get_trace_at_index(const TraceMgr_ptr self, int index)
{
  core_assert(index >= 0 && index < (int)self->traces->size());
  return (*self->traces)[index];
}

void TraceMgr_set_current_trace_number(TraceMgr_ptr self, int trace) { self->current_trace = trace; }
int TraceMgr_get_current_trace_number(TraceMgr_ptr self) { return self->current_trace; }

/* --------------------------------------------------------------- plugins */

int TraceMgr_register_plugin(TraceMgr_ptr self, TracePlugin_ptr plugin)
{
  self->plugins->push_back(plugin);
  return (int)self->plugins->size() - 1;
}

void TraceMgr_set_plugin_at_index(TraceMgr_ptr self, int index, TracePlugin_ptr plugin)
{
  core_assert(index >= 0 && index < (int)self->plugins->size());
  (*self->plugins)[index] = plugin;
}

TracePlugin_ptr TraceMgr_get_plugin_at_index(const TraceMgr_ptr self, int index)
{
  core_assert(index >= 0 && index < (int)self->plugins->size());
  return (*self->plugins)[index];
}

int TraceMgr_get_plugins_number(const TraceMgr_ptr self) { return (int)self->plugins->size(); }

boolean TraceMgr_set_default_plugin(TraceMgr_ptr self, int plugin)
{
  if (plugin < 0) {
    StreamMgr_print_error(mgr_streams(self), "Error: Not a proper plugin to show a trace \n");
    return false;
  }
  if (plugin >= TraceMgr_get_plugins_number(self)) {
    StreamMgr_print_error(mgr_streams(self), "Error: Plugin %d is not currently available\n", plugin);
    return false;
  }
  self->default_plugin = plugin;
  return true;
}

int TraceMgr_get_default_plugin(const TraceMgr_ptr self) { return self->default_plugin; }
int TraceMgr_get_internal_plugins_number(const TraceMgr_ptr self) { return self->internal_plugins; }

boolean TraceMgr_is_plugin_internal(const TraceMgr_ptr self, int index)
{
  return index >= 0 && index < self->internal_plugins;
}

int TraceMgr_execute_plugin(const TraceMgr_ptr self, const TraceOpt_ptr opt, int plugin_index,
                            int trace_index)
{
  if (trace_index < 0) trace_index = TraceMgr_get_size(self) - 1;
  if (plugin_index < 0) plugin_index = self->default_plugin;
  if (plugin_index >= TraceMgr_get_plugins_number(self)) {
    StreamMgr_print_error(mgr_streams(self), "Warning: Requested plugin %d is not available.\n",
                          plugin_index);
    return 1;
  }
  TraceOpt_ptr options = opt != NULL ? opt : trace_opt_update_from_env(mgr_env(self));
  const int result = TracePlugin_action(TraceMgr_get_plugin_at_index(self, plugin_index),
                                        TraceMgr_get_trace_at_index(self, trace_index), options);
  if (opt == NULL) TraceOpt_destroy(options);
  return result;
}

namespace {

/* Runs the plugin on one trace with the header of the internal plugins;
   a failed plugin (negative result) is reported as 1. */
int show_one_trace(const KavloEnv_ptr env, TraceMgr_ptr mgr, int plugin, int position,
                   TraceOpt_ptr opt)
{
  const boolean is_xml = (KavloEnv_has_value(env, ENV_TRACE_XML_DUMPER) &&
                          PTR_TO_INT(KavloEnv_get_value(env, ENV_TRACE_XML_DUMPER)) == plugin + 1) ||
                         (KavloEnv_has_value(env, ENV_TRACE_EMBEDDED_XML_DUMPER) &&
                          PTR_TO_INT(KavloEnv_get_value(env, ENV_TRACE_EMBEDDED_XML_DUMPER)) ==
                              plugin + 1);
  if (!is_xml && TraceMgr_is_plugin_internal(mgr, plugin)) {
    StreamMgr_print_output(StreamMgr_get(env),
                           "<!-- ################### Trace number: %d ################### -->\n",
                           position + 1);
  }
  const int result = TraceMgr_execute_plugin(mgr, opt, plugin, position);
  return result == 0 ? 0 : 1;
}

} // namespace

int TraceMgr_show_traces(const KavloEnv_ptr env, const int plugin_index, const boolean show_all,
                         const int trace_no, TraceOpt_ptr trace_opt, int traces, int from_state,
                         int to_state)
{
  TraceMgr_ptr self = TraceMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_set_indent_size(streams, 2);

  if (show_all) {
    int result = 0;
    for (int i = 0; i < traces; ++i) {
      if (show_one_trace(env, self, plugin_index, i, trace_opt) != 0) result = 1;
    }
    return result;
  }

  const int position = trace_no - 1;
  const int length = (int)Trace_get_length(TraceMgr_get_trace_at_index(self, position));
  if (from_state < 0) {
    from_state += length + 2;
  }
  else if (from_state > length + 1) {
    StreamMgr_print_error(streams, "Invalid starting state specified: %d\n", from_state);
    return 1;
  }
  TraceOpt_set_from_here(trace_opt, from_state);
  if (to_state < 0) to_state += length + 2;
  if (to_state <= 0) {
    TraceOpt_set_to_here(trace_opt, from_state);
  }
  else if (to_state > length + 1) {
    StreamMgr_print_error(streams, "Invalid end state specified: %d\n", to_state);
    return 1;
  }
  else if (to_state < from_state) {
    StreamMgr_print_error(streams, "Invalid state range specified: %d:%d\n", from_state, to_state);
    return 1;
  }
  else {
    TraceOpt_set_to_here(trace_opt, to_state);
  }
  return show_one_trace(env, self, plugin_index, position, trace_opt);
}

int TraceMgr_show_plugins(const KavloEnv_ptr env, const boolean show_all, const int plugin_index)
{
  TraceMgr_ptr self = TraceMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  const int n = TraceMgr_get_plugins_number(self);
  auto line = [&](int i) {
    StreamMgr_print_output(streams, i == self->default_plugin ? "[D]  %d\t %s\n" : "     %d\t %s\n",
                           i, TracePlugin_get_desc(TraceMgr_get_plugin_at_index(self, i)));
  };
  if (show_all || plugin_index < 0) {
    if (n == 0) {
      StreamMgr_print_error(streams, "There are no registered plugins to be shown\n");
      return 1;
    }
    for (int i = 0; i < n; ++i) line(i);
    return 0;
  }
  if (plugin_index < n) {
    line(plugin_index);
    return 0;
  }
  StreamMgr_print_error(streams, "Error: Plugin %d is not yet registered\n", plugin_index);
  return 1;
}

/* ------------------------------------------------------------- executors */

void TraceMgr_register_complete_trace_executor(TraceMgr_ptr self, const char* executor_name,
                                               const char* executor_desc,
                                               const CompleteTraceExecutor_ptr executor)
{
  register_executor(self, self->complete_executors, "complete", executor_name, executor_desc,
                    executor);
}

void TraceMgr_register_partial_trace_executor(TraceMgr_ptr self, const char* executor_name,
                                              const char* executor_desc,
                                              const PartialTraceExecutor_ptr executor)
{
  register_executor(self, self->partial_executors, "partial", executor_name, executor_desc,
                    executor);
}

array_t* TraceMgr_get_complete_trace_executors(const TraceMgr_ptr self)
{
  return executor_names(self, self->complete_executors);
}

array_t* TraceMgr_get_partial_trace_executors(const TraceMgr_ptr self)
{
  return executor_names(self, self->partial_executors);
}

CompleteTraceExecutor_ptr TraceMgr_get_default_complete_trace_executor(const TraceMgr_ptr self)
{
  return self->complete_executors->empty() ? NULL
                                           : self->complete_executors->begin()->second.second;
}

PartialTraceExecutor_ptr TraceMgr_get_default_partial_trace_executor(const TraceMgr_ptr self)
{
  return self->partial_executors->empty() ? NULL : self->partial_executors->begin()->second.second;
}

CompleteTraceExecutor_ptr TraceMgr_get_complete_trace_executor(const TraceMgr_ptr self,
                                                               const char* name)
{
  auto it = self->complete_executors->find(name);
  return it == self->complete_executors->end() ? NULL : it->second.second;
}

PartialTraceExecutor_ptr TraceMgr_get_partial_trace_executor(const TraceMgr_ptr self,
                                                             const char* name)
{
  auto it = self->partial_executors->find(name);
  return it == self->partial_executors->end() ? NULL : it->second.second;
}

const char* TraceMgr_get_complete_trace_executor_desc(const TraceMgr_ptr self, const char* name)
{
  auto it = self->complete_executors->find(name);
  return it == self->complete_executors->end() ? NULL : it->second.first.c_str();
}

const char* TraceMgr_get_partial_trace_executor_desc(const TraceMgr_ptr self, const char* name)
{
  auto it = self->partial_executors->find(name);
  return it == self->partial_executors->end() ? NULL : it->second.first.c_str();
}

int TraceMgr_execute_traces(const KavloEnv_ptr env, const TraceMgr_ptr self, FILE* output_stream,
                            const char* executor_name, const int verbosity, const int trace_no)
{
  CompleteTraceExecutor_ptr executor = executor_name != NULL
                                           ? TraceMgr_get_complete_trace_executor(self, executor_name)
                                           : TraceMgr_get_default_complete_trace_executor(self);
  if (executor == NULL) return 1;
  const int first = trace_no == 0 ? 1 : trace_no;
  const int last = trace_no == 0 ? TraceMgr_get_size(self) : trace_no;
  TraceExecutor_ptr base = TRACE_EXECUTOR(executor);
  const int old_verbosity = trace_executor_get_verbosity(base);
  FILE* old_output = base->output_stream;
  trace_executor_set_verbosity(base, verbosity);
  trace_executor_set_output_stream(base, output_stream);
  int result = 0;
  for (int n = first; n <= last; ++n) {
    if (trace_exec_complete_trace(env, TraceMgr_get_trace_at_index(self, n - 1), executor) != 0) {
      result = 1;
      break;
    }
  }
  trace_executor_set_verbosity(base, old_verbosity);
  trace_executor_set_output_stream(base, old_output);
  return result;
}

int TraceMgr_execute_partial_traces(const KavloEnv_ptr env, const TraceMgr_ptr self,
                                    FILE* output_stream, const char* executor_name,
                                    const int verbosity, const int trace_no)
{
  PartialTraceExecutor_ptr executor = executor_name != NULL
                                          ? TraceMgr_get_partial_trace_executor(self, executor_name)
                                          : TraceMgr_get_default_partial_trace_executor(self);
  if (executor == NULL) return 1;
  const int first = trace_no == 0 ? 1 : trace_no;
  const int last = trace_no == 0 ? TraceMgr_get_size(self) : trace_no;
  SexpFsm_ptr sexp_fsm = SexpFsm_get(env);
  NodeList_ptr language = SexpFsm_get_symbols_list(sexp_fsm);
  TraceExecutor_ptr base = TRACE_EXECUTOR(executor);
  const int old_verbosity = trace_executor_get_verbosity(base);
  FILE* old_output = base->output_stream;
  trace_executor_set_verbosity(base, verbosity);
  trace_executor_set_output_stream(base, output_stream);
  int result = 0;
  for (int n = first; n <= last; ++n) {
    if (trace_exec_partial_trace(env, TraceMgr_get_trace_at_index(self, n - 1), executor,
                                 language) != 0) {
      result = 1;
      break;
    }
  }
  trace_executor_set_verbosity(base, old_verbosity);
  trace_executor_set_output_stream(base, old_output);
  return result;
}

/* ------------------------------------------------------ evaluator, layers */

void TraceMgr_register_evaluator(TraceMgr_ptr self, TraceEvaluator_ptr eval)
{
  if (self->evaluator != NULL && self->evaluator != eval) TraceEvaluator_destroy(self->evaluator);
  if (mgr_verbose(self, 4)) Logger_log(mgr_logger(self), "Registering evaluator\n");
  self->evaluator = eval;
}

void TraceMgr_unregister_evaluator(TraceMgr_ptr self)
{
  if (self->evaluator != NULL) TraceEvaluator_destroy(self->evaluator);
  self->evaluator = NULL;
}

TraceEvaluator_ptr TraceMgr_get_evaluator(TraceMgr_ptr self) { return self->evaluator; }

void TraceMgr_register_layer(TraceMgr_ptr self, const char* layer_name)
{
  if (TraceMgr_is_layer_registered(self, layer_name)) return;
  if (opt_verbose_level_gt(OptsHandler_get(mgr_env(self)), 1)) {
    Logger_log(mgr_logger(self), "TraceMgr: registered layer '%s'\n", layer_name);
  }
  for (char*& l : *self->layers) {
    if (l == NULL) {
      l = Mem_strdup(layer_name);
      return;
    }
  }
  self->layers->push_back(Mem_strdup(layer_name));
}

void TraceMgr_unregister_layer(TraceMgr_ptr self, const char* layer_name)
{
  if (opt_verbose_level_gt(OptsHandler_get(mgr_env(self)), 1)) {
    Logger_log(mgr_logger(self), "TraceMgr: unregistering layer '%s'...\n", layer_name);
  }
  for (char*& l : *self->layers) {
    if (l != NULL && strcmp(l, layer_name) == 0) {
      FREE(l);
      l = NULL;
      return;
    }
  }
  ErrorMgr_internal_error(ErrorMgr_get(mgr_env(self)),
                          "TraceMgr_unregister_layer: given layer had not been registered\n");
}

boolean TraceMgr_is_layer_registered(const TraceMgr_ptr self, const char* layer_name)
{
  for (char* l : *self->layers) {
    if (l != NULL && strcmp(l, layer_name) == 0) return true;
  }
  return false;
}

array_t* TraceMgr_get_registered_layers(const TraceMgr_ptr self)
{
  array_t* result = array_alloc(sizeof(char*), (int)self->layers->size());
  for (char* l : *self->layers) array_insert_last(char*, result, l);
  return result;
}

/* ---------------------------------------------------------------- labels */

boolean TraceMgr_is_valid_trace_label(const TraceMgr_ptr self, node_ptr label)
{
  const int position = TraceUtils_label_get_trace(label);
  if (position < 0 || position >= TraceMgr_get_size(self)) return false;
  const long long length = Trace_get_length(TraceMgr_get_trace_at_index(self, position));
  const long long m = (long long)TraceUtils_label_get_state(label) + 1;
  return m != 0 && llabs(m) <= length + 1;
}

int TraceMgr_get_abs_index_from_label(const TraceMgr_ptr self, node_ptr label)
{
  return label_abs_index(self, label);
}

TraceIter TraceMgr_get_iterator_from_label(const TraceMgr_ptr self, node_ptr label)
{
  Trace_ptr trace = TraceMgr_get_trace_at_index(self, TraceUtils_label_get_trace(label));
  const int s = label_abs_index(self, label);
  TraceIter step = Trace_first_iter(trace);
  for (int i = 0; i < s; ++i) {
    step = TraceIter_get_next(step);
    if (step == NULL) break;
  }
  if (step == NULL || s < 0) {
    ErrorMgr_internal_error(ErrorMgr_get(mgr_env(self)), "%s:%d:%s: invalid trace number (%d)",
                            __FILE__, __LINE__, "TraceMgr_get_iterator_from_label", s);
  }
  return step;
}
