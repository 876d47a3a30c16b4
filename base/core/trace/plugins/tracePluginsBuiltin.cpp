/* The built-in plugins of the trace package. */
#include "base/core/trace/plugins/TracePlugins.h"
#include "base/core/trace/traceInt.h"

void trace_pkg_register_builtin_plugins(const KavloEnv_ptr env, TraceMgr_ptr mgr)
{
  /* the order fixes the plugins' numbers */
  const struct {
    const char* key;
    TracePlugin_ptr plugin;
  } plugins[] = {
      {ENV_TRACE_EXPLAINER_CHANGES_ONLY, TRACE_PLUGIN(TraceExplainer_create(true))},
      {ENV_TRACE_EXPLAINER, TRACE_PLUGIN(TraceExplainer_create(false))},
      {ENV_TRACE_TABLE_COLUMN, TRACE_PLUGIN(TraceTable_create(TRACE_TABLE_TYPE_COLUMN))},
      {ENV_TRACE_TABLE_ROW, TRACE_PLUGIN(TraceTable_create(TRACE_TABLE_TYPE_ROW))},
      {ENV_TRACE_XML_DUMPER, TRACE_PLUGIN(TraceXmlDumper_create(false))},
      {ENV_TRACE_COMPACT, TRACE_PLUGIN(TraceCompact_create())},
      {ENV_TRACE_EMBEDDED_XML_DUMPER, TRACE_PLUGIN(TraceXmlDumper_create(true))},
      {ENV_TRACE_EMPTY, TRACE_PLUGIN(TraceEmpty_create())},
  };
  for (const auto& p : plugins) {
    /* the key holds the plugin's number plus one */
    const int index = TraceMgr_register_plugin(mgr, p.plugin);
    KavloEnv_set_value(env, p.key, PTR_FROM_INT(void*, index + 1));
  }
}
