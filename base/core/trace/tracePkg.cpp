/* The trace package: start-up, shut-down and symbol visibility. */
#include <string.h>

#include "base/core/compile/compileFlatten.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/trace.h"
#include "base/core/trace/traceInt.h"
#include "base/core/utils/OptsHandler.h"
#include "kdd/util/util.h"

namespace {

const char* const builtin_plugin_keys[] = {
    ENV_TRACE_EXPLAINER_CHANGES_ONLY, ENV_TRACE_EXPLAINER, ENV_TRACE_TABLE_COLUMN,
    ENV_TRACE_TABLE_ROW, ENV_TRACE_XML_DUMPER, ENV_TRACE_COMPACT,
    ENV_TRACE_EMBEDDED_XML_DUMPER, ENV_TRACE_EMPTY};

/* Setting the option "default_trace_plugin" goes through the manager. */
boolean trace_pkg_default_plugin_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                         Trigger_action action, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(name);
  if (action != ACTION_SET || value == NULL) return true;
  const KavloEnv_ptr env = (KavloEnv_ptr)arg;
  if (!KavloEnv_has_value(env, ENV_TRACE_MGR)) return true;
  char* end = NULL;
  const long n = strtol(value, &end, 10);
  if (end == value || *end != '\0') return true; /* the option's own check refuses it */
  return TraceMgr_set_default_plugin(TraceMgr_get(env), (int)n);
}

/* Flattening registers the model's layer with the manager. */
void trace_pkg_register_layer(const KavloEnv_ptr env, const char* layer_name)
{
  if (KavloEnv_has_value(env, ENV_TRACE_MGR)) TraceMgr_register_layer(TraceMgr_get(env), layer_name);
}

} // namespace

void TracePkg_init(const KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (KavloEnv_has_value(env, ENV_TRACE_MGR)) {
    OptsHandler_remove_option_trigger(opts, DEFAULT_TRACE_PLUGIN, trace_pkg_default_plugin_trigger);
    TraceMgr_destroy(TRACE_MGR(KavloEnv_remove_value(env, ENV_TRACE_MGR)));
  }
  CompileFlatten_set_trace_layer_hook(trace_pkg_register_layer);
  TraceMgr_ptr mgr = TraceMgr_create(env);
  KavloEnv_set_value(env, ENV_TRACE_MGR, mgr);
  OptsHandler_add_option_trigger(opts, DEFAULT_TRACE_PLUGIN, trace_pkg_default_plugin_trigger, env);

  /* the built-in plugins, in the order that fixes their numbers */
  trace_pkg_register_builtin_plugins(env, mgr);
  trace_mgr_mark_internal_plugins(mgr);

  TraceMgr_register_evaluator(mgr, TraceEvaluator_create());
}

void TracePkg_quit(const KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, ENV_TRACE_MGR)) return;
  TraceMgr_ptr mgr = TRACE_MGR(KavloEnv_remove_value(env, ENV_TRACE_MGR));
  OptsHandler_ptr opts = OptsHandler_get(env);
  OptsHandler_remove_option_trigger(opts, DEFAULT_TRACE_PLUGIN, trace_pkg_default_plugin_trigger);
  for (const char* key : builtin_plugin_keys) {
    if (KavloEnv_has_value(env, key)) KavloEnv_remove_value(env, key);
  }
  TraceMgr_destroy(mgr);
}

boolean TracePkg_is_visible_symbol(const KavloEnv_ptr env, TraceOpt_ptr trace_opt, node_ptr symbol)
{
  node_ptr n = symbol;
  for (;;) {
    switch (node_get_type(n)) {
    case CONTEXT: n = node_get_right(n); continue;
    case ARRAY:
    case NFUNCTION: n = node_get_left(n); continue;
    case DOT:
      if (node_get_right(n) != Nil && node_get_type(node_get_right(n)) == NUMBER) break;
      n = node_get_right(n);
      continue;
    case ATOM:
    case BIT: break;
    default: error_unreachable_code_msg_fn("TracePkg_is_visible_symbol");
    }
    break;
  }
  char* name = MasterPrinter_sprint_node(MasterPrinter_get(env), n);
  const char* text = name != NULL ? name : "";
  boolean visible = true;
  const char* prefix = TraceOpt_hiding_prefix(trace_opt);
  if (prefix != NULL && strncmp(text, prefix, strlen(prefix)) == 0) {
    visible = false;
  }
  else if (TraceOpt_regexp(trace_opt) != NULL) {
    visible = regexec(TraceOpt_regexp(trace_opt), text, 0, NULL, 0) == 0;
  }
  FREE(name);
  return visible;
}

NodeList_ptr TracePkg_get_filtered_symbols(const KavloEnv_ptr env, const NodeList_ptr symbols)
{
  TraceOpt_ptr opt = trace_opt_update_from_env(env);
  NodeList_ptr result = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr sym = NodeList_get_elem_at(symbols, it);
    if (TracePkg_is_visible_symbol(env, opt, sym)) NodeList_append(result, sym);
  }
  TraceOpt_destroy(opt);
  return result;
}
