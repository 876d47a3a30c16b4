/* The base class of the trace plugins. */
#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/plugins/TracePlugin_private.h"
#include "base/core/trace/trace.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

namespace {

KavloEnv_ptr plugin_env(const TracePlugin_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->trace));
}

} // namespace

void trace_plugin_init(TracePlugin_ptr self, const char* desc)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = trace_plugin_finalize;
  self->desc = Mem_strdup(desc != NULL ? desc : "");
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
  FREE(self->desc);
  object_deinit(OBJECT(self));
}

void trace_plugin_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  trace_plugin_deinit(TRACE_PLUGIN(object));
  error_unreachable_code_msg_fn("trace_plugin_finalize");
}

int trace_plugin_action(const TracePlugin_ptr self)
{
  UNUSED_PARAM(self);
  error_unreachable_code_msg_fn("trace_plugin_action");
}

void trace_plugin_print_symbol(const TracePlugin_ptr self, node_ptr symbol)
{
  node_ptr n = symbol;
  if (self->anonymizer != NULL) n = NodeAnonymizerBase_map_expr(self->anonymizer, n);
  MasterPrinter_fprint_node(MasterPrinter_get(plugin_env(self)),
                            OStream_get_stream(TraceOpt_output_stream(self->opts)), n);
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

void trace_plugin_print_header(const TracePlugin_ptr self) { UNUSED_PARAM(self); }

void trace_plugin_print_transition(const TracePlugin_ptr self, int step)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(step);
}

int TracePlugin_action(const TracePlugin_ptr self, const Trace_ptr trace, const TraceOpt_ptr opt)
{
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(trace));
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  const int from = TraceOpt_from_here(opt);
  const int to = TraceOpt_to_here(opt);
  if (to != 0 && (unsigned int)to < (unsigned int)from) {
    ErrorMgr_internal_error(errmgr, "%s:%d:%s: invalid range detected (%d-%d). Aborting dump",
                            __FILE__, __LINE__, "TracePlugin_action", from, to);
  }
  self->visibility = new_assoc();
  self->trace = trace;
  if (TraceOpt_obfuscate(opt)) {
    self->anonymizer = NODE_ANONYMIZER_BASE(
        NodeAnonymizerST_create(env, NULL, 1000, Trace_get_symb_table(trace)));
  }
  self->opts = opt;
  int result = -1;
  if (!ErrorMgr_guard(errmgr, [&] { result = self->action(self); })) result = -1;
  free_assoc(self->visibility);
  self->visibility = NULL;
  self->trace = NULL;
  self->opts = NULL;
  if (self->anonymizer != NULL) {
    Object_destroy(OBJECT(self->anonymizer), NULL);
    self->anonymizer = NULL;
  }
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

boolean trace_plugin_is_visible_symbol(TracePlugin_ptr self, node_ptr symbol)
{
  const int cached = NODE_TO_INT(find_assoc(self->visibility, symbol));
  if (cached != 0) return cached > 0;
  const boolean visible = TracePkg_is_visible_symbol(plugin_env(self), self->opts, symbol);
  insert_assoc(self->visibility, symbol, NODE_FROM_INT(visible ? 1 : -1));
  return visible;
}
