/* Operations on whole traces: copy, concatenation, equality and the
   completeness check. */
#include <string.h>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/Trace_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {

KavloEnv_ptr trace_env(const Trace_ptr self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

void copy_values(node_ptr* dst, const node_ptr* src, uint32_t n)
{
  for (uint32_t i = 0; i < n; ++i) dst[i] = src[i];
}

/* Copies the define arrays of a block (allocating the copy's arrays). */
void copy_define_arrays(const Trace_ptr src_trace, node_ptr** dst, node_ptr** src, int from_slot,
                        int to_slot)
{
  for (int slot = from_slot; slot <= to_slot; ++slot) {
    if (src[slot] == NULL) continue;
    const TraceSection section = (TraceSection)(TRACE_SECTION_STATE_DEFINE + slot);
    if (dst[slot] == NULL) dst[slot] = trace_alloc_section_values(src_trace, section);
    copy_values(dst[slot], src[slot], src_trace->section_size[section]);
  }
}

/* Stores a value without the type check (the value comes from a trace over
   the same language). */
void put_raw(Trace_ptr self, TraceStep* step, node_ptr symbol, node_ptr value)
{
  TraceSection section;
  uint32_t index;
  if (!trace_symbol_get_section_info(self, symbol, &section, &index)) return;
  node_ptr* base = trace_iter_get_section_base(self, step, section, true);
  if (base != NULL) base[index] = value;
}

} // namespace

Trace_ptr Trace_copy(const Trace_ptr self, const TraceIter last, boolean is_volatile)
{
  TRACE_CHECK_INSTANCE(self);
  Trace_ptr copy = ALLOC(Trace, 1);
  trace_set_language(copy, self->st, self->desc, (TraceType)self->type, self->symbols, is_volatile,
                     self->allow_bits, self->kind);
  /* the copy may be of a derived class sharing this layout */
  copy->equals = self->equals;
  copy->create_step = self->create_step;
  copy->is_complete = self->is_complete;
  trace_add_first_step(copy);
  copy_values(copy->frozen_values, self->frozen_values,
              self->section_size[TRACE_SECTION_FROZEN_VAR]);

  /* a step that is not in the trace copies the whole trace */
  boolean last_in_trace = false;
  for (TraceStep* s = self->first_step; s != NULL && last != NULL; s = s->next) {
    if (s == last) last_in_trace = true;
  }
  TraceStep* stop = last_in_trace ? last : self->last_step;

  TraceStep* dst = copy->first_step;
  for (TraceStep* src = self->first_step; src != NULL; src = src->next) {
    copy_values(dst->state_values, src->state_values, self->section_size[TRACE_SECTION_STATE_VAR]);
    copy_values(dst->input_values, src->input_values, self->section_size[TRACE_SECTION_INPUT_VAR]);
    copy_define_arrays(copy, dst->own_defines, src->own_defines, 0, 0);
    if (src->prev_defines != NULL && dst->prev_defines != NULL) {
      copy_define_arrays(copy, dst->prev_defines, src->prev_defines, 1, TRACE_DEFINE_SLOTS - 1);
    }
    dst->loopback = src->loopback;
    if (src == stop) break;
    dst = Trace_append_step(copy);
  }
  if (self->frozen) {
    copy->frozen = true;
  }
  else {
    for (TraceStep* s = copy->first_step; s != NULL; s = s->next) s->loopback = false;
  }

  NodeListIter a = NodeList_get_first_iter(self->function_apps);
  NodeListIter v = NodeList_get_first_iter(self->function_values);
  for (; !NodeListIter_is_end(a); a = NodeListIter_get_next(a), v = NodeListIter_get_next(v)) {
    node_ptr app = NodeList_get_elem_at(self->function_apps, a);
    node_ptr val = NodeList_get_elem_at(self->function_values, v);
    NodeList_append(copy->function_apps, app);
    NodeList_append(copy->function_values, val);
    insert_assoc(copy->function_hash, app, val);
  }
  return copy;
}

Trace_ptr Trace_concat(Trace_ptr self, Trace_ptr* other)
{
  TRACE_CHECK_INSTANCE(self);
  Trace_thaw(self);
  if (other == NULL || *other == NULL) return self;
  Trace_ptr t2 = *other;
  ErrorMgr_ptr errmgr = ErrorMgr_get(trace_env(self));

  boolean same = NodeList_get_length(self->symbols) == NodeList_get_length(t2->symbols);
  for (NodeListIter it = NodeList_get_first_iter(self->symbols); same && !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    same = Trace_symbol_in_language(t2, NodeList_get_elem_at(self->symbols, it));
  }
  if (!same) {
    ErrorMgr_internal_error(errmgr, "%s:%d:%s: Trace languages mismatch detected. [L(t1) != L(t2)]",
                            __FILE__, __LINE__, "Trace_concat");
  }
  if (Trace_is_registered(t2)) {
    ErrorMgr_internal_error(errmgr, "%s:%d:%s: Cannot concatenate a registered trace", __FILE__,
                            __LINE__, "Trace_concat");
  }

  /* the same symbols may sit at other positions in t2: go by symbol */
  TraceSymbolsIter sit = TraceSymbolsIter_init(self, TRACE_MASK_FROZEN);
  node_ptr sym;
  while (TraceSymbolsIter_fetch(&sit, &sym)) {
    if (trace_step_get_value(self, NULL, sym) == Nil) {
      node_ptr v = trace_step_get_value(t2, NULL, sym);
      if (v != Nil) put_raw(self, NULL, sym, v);
    }
  }

  /* t2's second and later steps follow t1's last step, their values
     moved to t1's layout (which may order the sections differently) */
  TraceStep* t2_first = t2->first_step;
  for (TraceStep* src = t2_first->next; src != NULL; src = src->next) {
    TraceStep* dst = Trace_append_step(self);
    TraceStepIter it = Trace_step_iter(t2, src, TRACE_MASK_STATE | TRACE_MASK_INPUT |
                                                    TRACE_MASK_STATE_DEFINES |
                                                    TRACE_MASK_TRANSITION_DEFINES);
    node_ptr s, v;
    while (TraceStepIter_fetch(&it, &s, &v)) put_raw(self, dst, s, v);
    dst->loopback = src->loopback;
  }

  NodeListIter a = NodeList_get_first_iter(t2->function_apps);
  NodeListIter v = NodeList_get_first_iter(t2->function_values);
  for (; !NodeListIter_is_end(a); a = NodeListIter_get_next(a), v = NodeListIter_get_next(v)) {
    node_ptr app = NodeList_get_elem_at(t2->function_apps, a);
    if (find_assoc(self->function_hash, app) != Nil) continue;
    node_ptr val = NodeList_get_elem_at(t2->function_values, v);
    NodeList_append(self->function_apps, app);
    NodeList_append(self->function_values, val);
    insert_assoc(self->function_hash, app, val);
  }

  Trace_destroy(t2);
  *other = NULL;
  return self;
}

boolean Trace_equals(const Trace_ptr self, const Trace_ptr other)
{
  if (self == other) return true;
  if (self == NULL || other == NULL) return false;
  return self->equals(self, other);
}

boolean trace_equals(const Trace_ptr self, const Trace_ptr other)
{
  if (self == other) return true;
  if (self == NULL || other == NULL) return false;
  if (self->length != other->length || self->kind != other->kind) return false;
  if (NodeList_get_length(self->symbols) != NodeList_get_length(other->symbols)) return false;
  for (NodeListIter it = NodeList_get_first_iter(self->symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    if (!Trace_symbol_in_language(other, NodeList_get_elem_at(self->symbols, it))) return false;
  }

  /* values compare by symbol: the two languages may list them in other
     orders */
  {
    TraceSymbolsIter it = TraceSymbolsIter_init(self, TRACE_MASK_FROZEN);
    node_ptr sym;
    while (TraceSymbolsIter_fetch(&it, &sym)) {
      if (trace_step_get_value(self, NULL, sym) != trace_step_get_value(other, NULL, sym)) return false;
    }
  }
  TraceStep* a = self->first_step;
  TraceStep* b = other->first_step;
  for (; a != NULL && b != NULL; a = a->next, b = b->next) {
    TraceSymbolsIter it = TraceSymbolsIter_init(self, TRACE_MASK_INPUT | TRACE_MASK_STATE);
    node_ptr sym;
    while (TraceSymbolsIter_fetch(&it, &sym)) {
      if (trace_step_get_value(self, a, sym) != trace_step_get_value(other, b, sym)) return false;
    }
    if (Trace_step_is_loopback(self, a) != Trace_step_is_loopback(other, b)) return false;
  }

  if (NodeList_get_length(self->function_apps) != NodeList_get_length(other->function_apps) ||
      NodeList_get_length(self->function_values) != NodeList_get_length(other->function_values)) {
    return false;
  }
  NodeListIter fa = NodeList_get_first_iter(self->function_apps);
  NodeListIter fb = NodeList_get_first_iter(other->function_apps);
  for (; !NodeListIter_is_end(fa); fa = NodeListIter_get_next(fa), fb = NodeListIter_get_next(fb)) {
    if (NodeList_get_elem_at(self->function_apps, fa) != NodeList_get_elem_at(other->function_apps, fb))
      return false;
  }
  NodeListIter va = NodeList_get_first_iter(self->function_values);
  NodeListIter vb = NodeList_get_first_iter(other->function_values);
  for (; !NodeListIter_is_end(va); va = NodeListIter_get_next(va), vb = NodeListIter_get_next(vb)) {
    if (NodeList_get_elem_at(self->function_values, va) !=
        NodeList_get_elem_at(other->function_values, vb))
      return false;
  }
  return true;
}

boolean Trace_is_complete(Trace_ptr self, NodeList_ptr vars, boolean report)
{
  FILE* err = NULL;
  if (report) {
    err = StreamMgr_get_error_stream(
        StreamMgr_get(trace_env(self)));
  }
  return self->is_complete(self, vars, err);
}

boolean trace_is_complete(Trace_ptr self, NodeList_ptr vars, FILE* report)
{
  const KavloEnv_ptr env = trace_env(self);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  boolean result = true;
  int number = 1;
  for (TraceStep* step = self->first_step; step != NULL; step = step->next, ++number) {
    for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr sym = NodeList_get_elem_at(vars, it);
      const SymbCategory c = SymbTable_get_symbol_category(self->st, sym);
      if (c == SYMBOL_FUNCTION) continue;
      if (Trace_symbol_in_language(self, sym)) {
        if (trace_step_get_value(self, step, sym) != Nil) continue;
        if (c == SYMBOL_INPUT_VAR && step == self->first_step) continue;
        if (report != NULL) {
          fprintf(report, "Trace is missing a value for variable at step %d : ", number);
          MasterPrinter_fprint_node(printer, report, sym);
          fprintf(report, "\n");
        }
      }
      else {
        if (c == SYMBOL_INPUT_VAR && self->length == 0) continue;
        if (report != NULL) {
          fprintf(report, "Variable does not belong to trace language : ");
          MasterPrinter_fprint_node(printer, report, sym);
          fprintf(report, "\n");
        }
      }
      result = false;
      break;
    }
  }
  return result;
}
