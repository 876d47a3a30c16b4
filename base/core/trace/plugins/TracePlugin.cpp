/* The base class of the trace plugins. */
#include "base/core/trace/plugins/TracePlugin.h"

#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/symbols.h"
#include "base/core/trace/plugins/TracePlugin_private.h"
#include "base/core/trace/trace.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OStream.h"
#include "kdd/util/util.h"

static KavloEnv_ptr plugin_env(const TracePlugin_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(Trace_get_symb_table(self->trace)));
}

int TracePlugin_action(const TracePlugin_ptr self, const Trace_ptr trace, const TraceOpt_ptr opt)
{
  TRACE_PLUGIN_CHECK_INSTANCE(self);
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(Trace_get_symb_table(trace)));
  const unsigned int from = (unsigned int)TraceOpt_from_here(opt);
  const unsigned int to = (unsigned int)TraceOpt_to_here(opt);
  if (to != 0 && to < from) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: invalid range detected (%d-%d). Aborting dump",
                            __FILE__, __LINE__, __func__, (int)from, (int)to);
  }
  self->visibility = new_assoc();
  self->trace = trace;
  if (TraceOpt_obfuscate(opt)) {
    self->anonymizer = NODE_ANONYMIZER_BASE(
        NodeAnonymizerST_create(env, NULL, 1000, Trace_get_symb_table(trace)));
  }
  self->opts = opt;
  int result = -1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = self->action(self); })) result = -1;
  free_assoc(self->visibility);
  self->visibility = NULL;
  self->trace = NULL;
  self->opts = NULL;
  if (self->anonymizer != NULL) NodeAnonymizerST_destroy(NODE_ANONYMIZER_ST(self->anonymizer));
  self->anonymizer = NULL;
  return result;
}

char* TracePlugin_get_desc(const TracePlugin_ptr self) { return self->desc; }

void TracePlugin_print_symbol(const TracePlugin_ptr self, node_ptr symbol)
{
  self->print_symbol(self, symbol);
}

void TracePlugin_print_list(const TracePlugin_ptr self, node_ptr list) { self->print_list(self, list); }

void TracePlugin_print_assignment(const TracePlugin_ptr self, node_ptr symbol, node_ptr value)
{
  self->print_assignment(self, symbol, value);
}

void TracePlugin_print_header(const TracePlugin_ptr self) { self->print_header(self); }

void TracePlugin_print_transition(const TracePlugin_ptr self, int step)
{
  self->print_transition(self, step);
}

void trace_plugin_init(TracePlugin_ptr self, const char* desc)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = trace_plugin_finalize;
  self->desc = Mem_strdup(desc);
  self->trace = NULL;
  self->opts = NULL;
  self->visibility = NULL;
  self->anonymizer = NULL;
  self->action = trace_plugin_action;
  self->print_symbol = trace_plugin_print_symbol;
  self->print_list = trace_plugin_print_list;
  self->print_assignment = trace_plugin_print_assignment;
  self->print_header = trace_plugin_print_header;
  self->print_transition = trace_plugin_print_transition;
}

void trace_plugin_deinit(TracePlugin_ptr self)
{
  Mem_free(self->desc);
  self->desc = NULL;
  object_deinit(OBJECT(self));
}

int trace_plugin_action(const TracePlugin_ptr) { error_unreachable_code(); }

void trace_plugin_print_symbol(const TracePlugin_ptr self, node_ptr symbol)
{
  MasterPrinter_ptr printer = MASTER_PRINTER(KavloEnv_get_value(plugin_env(self), ENV_WFF_PRINTER));
  node_ptr shown = self->anonymizer != NULL ? NodeAnonymizerBase_map_expr(self->anonymizer, symbol)
                                            : symbol;
  MasterPrinter_fprint_node(printer, OStream_get_stream(TraceOpt_output_stream(self->opts)), shown);
}

void trace_plugin_print_list(const TracePlugin_ptr self, node_ptr list)
{
  if (list == Nil) return;
  if (node_get_type(list) != UNION) {
    self->print_symbol(self, list);
    return;
  }
  self->print_symbol(self, node_get_left(list));
  OStream_printf(TraceOpt_output_stream(self->opts), ", ");
  self->print_list(self, node_get_right(list));
}

void trace_plugin_print_assignment(const TracePlugin_ptr self, node_ptr symbol, node_ptr value)
{
  OStream_ptr out = TraceOpt_output_stream(self->opts);
  OStream_printf(out, "  ");
  self->print_symbol(self, symbol);
  OStream_printf(out, " = ");
  self->print_list(self, value);
  OStream_printf(out, "\n");
}

void trace_plugin_print_header(const TracePlugin_ptr) {}

void trace_plugin_print_transition(const TracePlugin_ptr, int) {}

void trace_plugin_finalize(Object_ptr object, void*)
{
  trace_plugin_deinit(TRACE_PLUGIN(object));
  error_unreachable_code();
}

boolean trace_plugin_is_visible_symbol(TracePlugin_ptr self, node_ptr symbol)
{
  const long cached = (long)(intptr_t)find_assoc(self->visibility, symbol);
  if (cached != 0) return cached > 0;
  const boolean visible = TracePkg_is_visible_symbol(plugin_env(self), self->opts, symbol);
  insert_assoc(self->visibility, symbol, (node_ptr)(intptr_t)(visible ? 1 : -1));
  return visible;
}
