/* The concrete trace plugins. */
#include "base/core/trace/plugins/TracePlugins.h"

#include <stdlib.h>

#include <unordered_map>
#include <vector>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/trace/TraceEval.h"
#include "base/core/trace/plugins/TracePlugins_private.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/utils.h"
#include "kdd/util/util.h"

namespace {

OStream_ptr out_of(const TracePlugin_ptr self) { return TraceOpt_output_stream(self->opts); }
bool sd_of(const TracePlugin_ptr self) { return TraceOpt_show_defines(self->opts); }

uint32_t input_mask(const TracePlugin_ptr self)
{
  return sd_of(self) ? TRACE_MASK_INPUT_PART : TRACE_MASK_INPUT;
}
uint32_t state_mask(const TracePlugin_ptr self)
{
  return sd_of(self) ? TRACE_MASK_STATE_PART : TRACE_MASK_FROZEN_STATE;
}
uint32_t table_comb_mask(const TracePlugin_ptr self)
{
  return sd_of(self) ? TRACE_MASK_STATE_INPUT_DEFINES : 0u;
}

/* The visible symbols of the language in a mask, in language order. */
std::vector<node_ptr> visible_symbols(const TracePlugin_ptr self, uint32_t mask)
{
  std::vector<node_ptr> result;
  if (mask == 0) return result;
  TraceSymbolsIter iter = TraceSymbolsIter_init(self->trace, mask);
  node_ptr symbol;
  TRACE_SYMBOLS_FOREACH(iter, symbol)
  {
    if (trace_plugin_is_visible_symbol(self, symbol)) result.push_back(symbol);
  }
  return result;
}

/* The rigid function values (application = value), visible ones only when
   filtered. */
std::vector<std::pair<node_ptr, node_ptr>> function_values(const TracePlugin_ptr self, bool filtered)
{
  std::vector<std::pair<node_ptr, node_ptr>> result;
  NodeList_ptr values = Trace_get_function_values(self->trace);
  for (NodeListIter it = NodeList_get_first_iter(values); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr eq = NodeList_get_elem_at(values, it);
    if (!filtered || trace_plugin_is_visible_symbol(self, node_get_left(eq))) {
      result.emplace_back(node_get_left(eq), node_get_right(eq));
    }
  }
  NodeList_destroy(values);
  return result;
}

/* The value of the symbol in the step, or "-". */
void print_value_or_dash(const TracePlugin_ptr self, TraceIter step, node_ptr symbol)
{
  node_ptr value = Trace_step_get_value(self->trace, step, symbol);
  if (value == Nil) OStream_printf(out_of(self), "-");
  else self->print_symbol(self, value);
}

/* ------------------------------------------------------------- explainer */

int trace_explainer_action(const TracePlugin_ptr self)
{
  TraceExplainer_ptr explainer = TRACE_EXPLAINER(self);
  OStream_ptr out = out_of(self);
  const bool sd = sd_of(self);
  const uint32_t comb =
      sd ? (TraceOpt_show_defines_with_next(self->opts) ? TRACE_MASK_COMBINATORIAL
                                                        : TRACE_MASK_STATE_INPUT_DEFINES)
         : 0u;
  self->print_header(self);
  OStream_inc_indent(out);
  std::unordered_map<node_ptr, node_ptr> memory; /* looked up only, never walked */
  auto entry = [&](node_ptr symbol, node_ptr value) {
    if (explainer->changes_only) {
      auto it = memory.find(symbol);
      if (it != memory.end() && it->second == value) return;
      memory[symbol] = value;
    }
    self->print_assignment(self, symbol, value);
  };
  auto entries = [&](TraceIter step, uint32_t mask) {
    if (mask == 0) return;
    TraceStepIter iter = Trace_step_iter(self->trace, step, mask);
    node_ptr symbol, value;
    TRACE_STEP_FOREACH(iter, symbol, value)
    {
      if (trace_plugin_is_visible_symbol(self, symbol)) entry(symbol, value);
    }
  };
  TraceIter step, stop;
  int i;
  trace_plugin_step_range(self, &step, &stop, &i);
  const auto functions = function_values(self, true);
  for (; step != stop; step = TraceIter_get_next(step), ++i) {
    if (sd) Trace_step_evaluate_defines(self->trace, step);
    entries(step, comb);
    TraceStepIter inputs = Trace_step_iter(self->trace, step, input_mask(self));
    node_ptr symbol, value;
    if (TraceStepIter_fetch(&inputs, &symbol, &value)) {
      OStream_printf(out, "-> Input: %d.%d <-\n", Trace_get_id(self->trace), i);
      entries(step, input_mask(self));
    }
    if (Trace_step_is_loopback(self->trace, step)) OStream_printf(out, "-- Loop starts here\n");
    if (i > 1) self->print_transition(self, i);
    OStream_printf(out, "-> State: %d.%d <-\n", Trace_get_id(self->trace), i);
    for (const auto& f : functions) entry(f.first, f.second);
    entries(step, state_mask(self));
  }
  OStream_dec_indent(out);
  return 0;
}

void trace_explainer_finalize(Object_ptr object, void*)
{
  trace_explainer_deinit(TRACE_EXPLAINER(object));
  Mem_free(object);
}

/* --------------------------------------------------------------- compact */

int trace_compact_action(const TracePlugin_ptr self)
{
  OStream_ptr out = out_of(self);
  const auto inputs = visible_symbols(self, input_mask(self));
  const auto states = visible_symbols(self, state_mask(self));
  const auto combs = visible_symbols(self, table_comb_mask(self));
  const auto functions = function_values(self, true);
  OStream_printf(out, "Steps\\Vars\t");
  auto header = [&](node_ptr symbol) {
    self->print_symbol(self, symbol);
    OStream_printf(out, "\t");
  };
  for (node_ptr s : inputs) header(s);
  for (const auto& f : functions) header(f.first);
  for (node_ptr s : states) header(s);
  for (node_ptr s : combs) header(s);
  OStream_printf(out, "\n");
  TraceIter step, stop;
  int i;
  trace_plugin_step_range(self, &step, &stop, &i);
  for (; step != stop; step = TraceIter_get_next(step), ++i) {
    if (i > 1) self->print_transition(self, i);
    OStream_printf(out, "Step%d\t", i);
    if (sd_of(self)) Trace_step_evaluate_defines(self->trace, step);
    auto cell = [&](node_ptr symbol) {
      print_value_or_dash(self, step, symbol);
      OStream_printf(out, "\t");
    };
    for (node_ptr s : inputs) cell(s);
    for (const auto& f : functions) {
      self->print_symbol(self, f.second);
      OStream_printf(out, "\t");
    }
    for (node_ptr s : states) cell(s);
    for (node_ptr s : combs) cell(s);
    OStream_printf(out, "\n");
  }
  return 0;
}

void trace_compact_finalize(Object_ptr object, void*)
{
  trace_compact_deinit(TRACE_COMPACT(object));
  Mem_free(object);
}

/* ----------------------------------------------------------------- table */

int trace_table_action(const TracePlugin_ptr self)
{
  OStream_ptr out = out_of(self);
  TraceIter first, stop;
  int first_number;
  trace_plugin_step_range(self, &first, &stop, &first_number);
  const auto functions = function_values(self, true);

  if (TRACE_TABLE(self)->style == TRACE_TABLE_TYPE_COLUMN) {
    const auto states = visible_symbols(self, state_mask(self));
    const auto combs = visible_symbols(self, table_comb_mask(self));
    const auto inputs = visible_symbols(self, input_mask(self));
    OStream_printf(out, "Name\t");
    auto header = [&](node_ptr symbol) {
      self->print_symbol(self, symbol);
      OStream_printf(out, "\t");
    };
    for (const auto& f : functions) header(f.first);
    for (node_ptr s : states) header(s);
    for (node_ptr s : combs) header(s);
    for (node_ptr s : inputs) header(s);
    OStream_printf(out, "\n");
    auto dashes = [&](size_t n) {
      for (size_t k = 0; k < n; ++k) OStream_printf(out, "-\t");
    };
    int i = first_number;
    for (TraceIter step = first; step != stop; step = TraceIter_get_next(step), ++i) {
      if (sd_of(self)) Trace_step_evaluate_defines(self->trace, step);
      if (i > 1) {
        self->print_transition(self, i);
        OStream_printf(out, "\n");
      }
      auto cells = [&](const std::vector<node_ptr>& symbols) {
        for (node_ptr s : symbols) {
          print_value_or_dash(self, step, s);
          OStream_printf(out, "\t");
        }
      };
      if (step != Trace_first_iter(self->trace)) {
        OStream_printf(out, "C%d\t", i);
        dashes(functions.size() + states.size());
        cells(combs);
        dashes(inputs.size());
        OStream_printf(out, "\n");
        OStream_printf(out, "I%d\t", i);
        dashes(functions.size() + states.size() + combs.size());
        cells(inputs);
        OStream_printf(out, "\n");
      }
      OStream_printf(out, "S%d\t", i);
      for (const auto& f : functions) {
        self->print_symbol(self, f.second);
        OStream_printf(out, "\t");
      }
      cells(states);
      dashes(inputs.size() + combs.size());
      OStream_printf(out, "\n");
    }
    return 0;
  }

  /* symbols on row: always the full groups */
  const auto states = visible_symbols(self, TRACE_MASK_STATE_PART);
  const auto combs = visible_symbols(self, TRACE_MASK_STATE_INPUT_DEFINES);
  const auto inputs = visible_symbols(self, TRACE_MASK_INPUT_PART);
  std::vector<TraceIter> steps;
  OStream_printf(out, "Step\t");
  int i = first_number;
  for (TraceIter step = first; step != stop; step = TraceIter_get_next(step), ++i) {
    if (sd_of(self)) Trace_step_evaluate_defines(self->trace, step);
    steps.push_back(step);
    /* a slice that starts after the first step gives its first step one
       column, like the rows below */
    if (step == first) {
      OStream_printf(out, "S%d\t", i);
    }
    else {
      self->print_transition(self, i);
      OStream_printf(out, "C%d\tI%d\tS%d\t", i, i, i);
    }
  }
  OStream_printf(out, "\n");
  for (const auto& f : functions) {
    self->print_symbol(self, f.first);
    OStream_printf(out, "\t");
    for (size_t k = 0; k < steps.size(); ++k) {
      if (k > 0) OStream_printf(out, "\t-\t-\t");
      self->print_symbol(self, f.second);
    }
    OStream_printf(out, "\n");
  }
  for (node_ptr s : states) {
    self->print_symbol(self, s);
    OStream_printf(out, "\t");
    for (size_t k = 0; k < steps.size(); ++k) {
      if (k > 0) OStream_printf(out, "\t-\t-\t");
      print_value_or_dash(self, steps[k], s);
    }
    OStream_printf(out, "\n");
  }
  for (node_ptr s : combs) {
    self->print_symbol(self, s);
    OStream_printf(out, "\t");
    for (size_t k = 1; k < steps.size(); ++k) {
      OStream_printf(out, "-\t");
      print_value_or_dash(self, steps[k], s);
      OStream_printf(out, "\t-\t");
    }
    OStream_printf(out, "-\n");
  }
  for (node_ptr s : inputs) {
    self->print_symbol(self, s);
    OStream_printf(out, "\t");
    for (size_t k = 1; k < steps.size(); ++k) {
      OStream_printf(out, "-\t-\t");
      print_value_or_dash(self, steps[k], s);
      OStream_printf(out, "\t");
    }
    OStream_printf(out, "-\n");
  }
  return 0;
}

void trace_table_finalize(Object_ptr object, void*)
{
  trace_table_deinit(TRACE_TABLE(object));
  Mem_free(object);
}

/* ------------------------------------------------------------ XML dumper */

void trace_xml_dumper_print_symbol(const TracePlugin_ptr self, node_ptr symbol)
{
  MasterPrinter_ptr printer = MasterPrinter_get(EnvObject_get_environment(ENV_OBJECT(Trace_get_symb_table(self->trace))));
  node_ptr shown = self->anonymizer != NULL ? NodeAnonymizerBase_map_expr(self->anonymizer, symbol)
                                            : symbol;
  char* text = MasterPrinter_sprint_node(printer, shown);
  OStream_ptr out = out_of(self);
  OStream_flush(out);
  Utils_fprint_xml_escaped(text, OStream_get_stream(out));
  Mem_free(text);
}

void trace_xml_dumper_print_assignment(const TracePlugin_ptr self, node_ptr symbol, node_ptr value)
{
  OStream_ptr out = out_of(self);
  OStream_printf(out, "\t\t\t<%s variable=\"", "value");
  self->print_symbol(self, symbol);
  OStream_printf(out, "\">");
  self->print_list(self, value);
  OStream_printf(out, "</%s>\n", "value");
}

int trace_xml_dumper_action(const TracePlugin_ptr self)
{
  OStream_ptr out = out_of(self);
  const bool sd = sd_of(self);
  self->print_header(self);
  const auto functions = function_values(self, false);
  if (!functions.empty()) {
    OStream_printf(out, "\t<%s>\n", "rigid-functions");
    for (const auto& f : functions) {
      OStream_printf(out, "\t\t<%s function=\"", "value");
      self->print_symbol(self, f.first);
      OStream_printf(out, "\">");
      self->print_list(self, f.second);
      OStream_printf(out, "</%s>\n", "value");
    }
    OStream_printf(out, "\t</%s>\n", "rigid-functions");
  }
  std::vector<int> loops;
  auto section = [&](TraceIter step, uint32_t mask, const char* tag, int i) {
    if (mask == 0) return;
    bool opened = false;
    TraceStepIter iter = Trace_step_iter(self->trace, step, mask);
    node_ptr symbol, value;
    TRACE_STEP_FOREACH(iter, symbol, value)
    {
      if (!trace_plugin_is_visible_symbol(self, symbol)) continue;
      if (!opened) OStream_printf(out, "\t\t<%s id=\"%d\">\n", tag, i);
      opened = true;
      self->print_assignment(self, symbol, value);
    }
    if (opened) OStream_printf(out, "\t\t</%s>\n", tag);
  };
  TraceIter step, stop;
  int i;
  trace_plugin_step_range(self, &step, &stop, &i);
  const int first_number = i;
  for (; step != stop; step = TraceIter_get_next(step), ++i) {
    if (sd) Trace_step_evaluate_defines(self->trace, step);
    if (Trace_step_is_loopback(self->trace, step)) loops.push_back(i);
    section(step, sd ? TRACE_MASK_COMBINATORIAL : 0u, "combinatorial", i);
    section(step, input_mask(self), "input", i);
    if (i != first_number) OStream_printf(out, "\t</%s>\n", "node");
    if (i > 1) self->print_transition(self, i);
    OStream_printf(out, "\t<%s>\n", "node");
    OStream_printf(out, "\t\t<%s id=\"%d\">\n", "state", i);
    TraceStepIter iter = Trace_step_iter(self->trace, step, state_mask(self));
    node_ptr symbol, value;
    TRACE_STEP_FOREACH(iter, symbol, value)
    {
      if (trace_plugin_is_visible_symbol(self, symbol)) self->print_assignment(self, symbol, value);
    }
    OStream_printf(out, "\t\t</%s>\n", "state");
  }
  OStream_printf(out, "\t</%s>\n", "node");
  OStream_printf(out, "\t<%s> ", "loops");
  for (size_t k = 0; k < loops.size(); ++k) {
    if (k > 0) OStream_printf(out, ",");
    OStream_printf(out, "%d ", loops[k]);
  }
  OStream_printf(out, "</%s>\n", "loops");
  OStream_printf(out, "</%s>\n", "counter-example");
  return 0;
}

void trace_xml_dumper_finalize(Object_ptr object, void*)
{
  trace_xml_dumper_deinit(TRACE_XML_DUMPER(object));
  Mem_free(object);
}

/* ----------------------------------------------------------------- empty */

int trace_empty_action(const TracePlugin_ptr) { return 0; }

void trace_empty_finalize(Object_ptr object, void*)
{
  trace_empty_deinit(TRACE_EMPTY(object));
  Mem_free(object);
}

}  // namespace

void trace_plugin_step_range(const TracePlugin_ptr self, TraceIter* first, TraceIter* stop,
                             int* first_number)
{
  const unsigned int from = (unsigned int)TraceOpt_from_here(self->opts);
  const unsigned int to = (unsigned int)TraceOpt_to_here(self->opts);
  *first = from != 0 ? Trace_ith_iter(self->trace, from) : Trace_first_iter(self->trace);
  *stop = to != 0 ? Trace_ith_iter(self->trace, to + 1) : TRACE_END_ITER;
  *first_number = from != 0 ? (int)from : 1;
}

/* ------------------------------------------------------------- explainer */

TraceExplainer_ptr TraceExplainer_create(boolean changes_only)
{
  TraceExplainer_ptr self = (TraceExplainer_ptr)Mem_alloc(sizeof(TraceExplainer));
  trace_explainer_init(self, changes_only);
  return self;
}

void trace_explainer_init(TraceExplainer_ptr self, boolean changes_only)
{
  trace_plugin_init(TRACE_PLUGIN(self), changes_only
                                            ? "BASIC TRACE EXPLAINER - shows changes only"
                                            : "BASIC TRACE EXPLAINER - shows all variables");
  OBJECT(self)->finalize = trace_explainer_finalize;
  TRACE_PLUGIN(self)->action = trace_explainer_action;
  TRACE_PLUGIN(self)->print_header = trace_explainer_print_header;
  self->changes_only = changes_only;
}

void trace_explainer_deinit(TraceExplainer_ptr self) { trace_plugin_deinit(TRACE_PLUGIN(self)); }

void trace_explainer_print_header(const TracePlugin_ptr self)
{
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(Trace_get_symb_table(self->trace)));
  OStream_ptr out = out_of(self);
  OStream_printf(out, "Trace Description: %s \n", Trace_get_desc(self->trace));
  OStream_printf(out, "Trace Type: %s \n", TraceType_to_string(env, Trace_get_type(self->trace)));
}

/* --------------------------------------------------------------- compact */

TraceCompact_ptr TraceCompact_create(void)
{
  TraceCompact_ptr self = (TraceCompact_ptr)Mem_alloc(sizeof(TraceCompact));
  trace_compact_init(self);
  return self;
}

void trace_compact_init(TraceCompact_ptr self)
{
  trace_plugin_init(TRACE_PLUGIN(self),
                    "TRACE COMPACT PLUGIN - Shows the trace in a compact tabular fashion");
  OBJECT(self)->finalize = trace_compact_finalize;
  TRACE_PLUGIN(self)->action = trace_compact_action;
}

void trace_compact_deinit(TraceCompact_ptr self) { trace_plugin_deinit(TRACE_PLUGIN(self)); }

/* ----------------------------------------------------------------- table */

TraceTable_ptr TraceTable_create(int style)
{
  TraceTable_ptr self = (TraceTable_ptr)Mem_alloc(sizeof(TraceTable));
  trace_table_init(self, style);
  return self;
}

void trace_table_init(TraceTable_ptr self, int style)
{
  trace_plugin_init(TRACE_PLUGIN(self), style == TRACE_TABLE_TYPE_COLUMN
                                            ? "TRACE TABLE PLUGIN - symbols on column"
                                            : "TRACE TABLE PLUGIN - symbols on row");
  OBJECT(self)->finalize = trace_table_finalize;
  TRACE_PLUGIN(self)->action = trace_table_action;
  self->style = style;
}

void trace_table_deinit(TraceTable_ptr self) { trace_plugin_deinit(TRACE_PLUGIN(self)); }

/* ------------------------------------------------------------ XML dumper */

TraceXmlDumper_ptr TraceXmlDumper_create(boolean embedded)
{
  TraceXmlDumper_ptr self = (TraceXmlDumper_ptr)Mem_alloc(sizeof(TraceXmlDumper));
  trace_xml_dumper_init(self, embedded);
  return self;
}

void trace_xml_dumper_init(TraceXmlDumper_ptr self, boolean embedded)
{
  trace_plugin_init(TRACE_PLUGIN(self), embedded
                                            ? "TRACE XML EMBEDDED DUMP PLUGIN - an xml element"
                                            : "TRACE XML DUMP PLUGIN - an xml document");
  OBJECT(self)->finalize = trace_xml_dumper_finalize;
  TRACE_PLUGIN(self)->action = trace_xml_dumper_action;
  TRACE_PLUGIN(self)->print_symbol = trace_xml_dumper_print_symbol;
  TRACE_PLUGIN(self)->print_assignment = trace_xml_dumper_print_assignment;
  TRACE_PLUGIN(self)->print_header = trace_xml_dumper_print_header;
  self->embedded = embedded;
}

void trace_xml_dumper_deinit(TraceXmlDumper_ptr self) { trace_plugin_deinit(TRACE_PLUGIN(self)); }

/* The description is escaped: a quote or "<" in it would break the
   document. */
void trace_xml_dumper_print_header(const TracePlugin_ptr self)
{
  OStream_ptr out = out_of(self);
  Trace_ptr trace = self->trace;
  if (!TRACE_XML_DUMPER(self)->embedded) {
    OStream_printf(out, "%s\n", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  }
  if (Trace_is_registered(trace)) {
    OStream_printf(out, "<%s type=\"%d\" id=\"%d\" desc=\"", "counter-example",
                   (int)Trace_get_type(trace), Trace_get_id(trace));
  }
  else {
    OStream_printf(out, "<%s type=\"%d\" desc=\"", "counter-example", (int)Trace_get_type(trace));
  }
  OStream_flush(out);
  Utils_fprint_xml_escaped(Trace_get_desc(trace), OStream_get_stream(out));
  OStream_printf(out, "\" >\n");
}

/* ----------------------------------------------------------------- empty */

TraceEmpty_ptr TraceEmpty_create(void)
{
  TraceEmpty_ptr self = (TraceEmpty_ptr)Mem_alloc(sizeof(TraceEmpty));
  trace_empty_init(self);
  return self;
}

void trace_empty_init(TraceEmpty_ptr self)
{
  trace_plugin_init(TRACE_PLUGIN(self), "Empty Trace Plugin");
  OBJECT(self)->finalize = trace_empty_finalize;
  TRACE_PLUGIN(self)->action = trace_empty_action;
}

void trace_empty_deinit(TraceEmpty_ptr self) { trace_plugin_deinit(TRACE_PLUGIN(self)); }
