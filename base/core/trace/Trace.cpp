/* The trace object: language, sections, steps, values, loopbacks, rigid
   function values and the two iterators. */
#include <string.h>

#include <string>

#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/Trace_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

namespace {

KavloEnv_ptr trace_env(const Trace_ptr self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

OptsHandler_ptr trace_opts(const Trace_ptr self)
{
  return OptsHandler_get(trace_env(self));
}

/* The printed form of a node (a copy freed by the caller's std::string). */
std::string trace_sprint(const KavloEnv_ptr env, node_ptr n)
{
  char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), n);
  std::string result = text != NULL ? text : "";
  FREE(text);
  return result;
}

void trace_log(const Trace_ptr self, int level, const char* fmt, int id)
{
  if (!opt_verbose_level_ge(trace_opts(self), level)) return;
  Logger_ptr logger = Logger_get(trace_env(self));
  if (id == INT32_MIN)
    Logger_log(logger, fmt);
  else
    Logger_log(logger, fmt, id);
}

void trace_step_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TraceStep* step = (TraceStep*)object;
  FREE(step->state_values);
  FREE(step->input_values);
  object_deinit(OBJECT(step));
  FREE(step);
}

void trace_free_define_block(node_ptr** block)
{
  if (block == NULL) return;
  for (int i = 0; i < TRACE_DEFINE_SLOTS; ++i) FREE(block[i]);
  FREE(block);
}

node_ptr** trace_alloc_define_block(void)
{
  node_ptr** block = ALLOC(node_ptr*, TRACE_DEFINE_SLOTS);
  for (int i = 0; i < TRACE_DEFINE_SLOTS; ++i) block[i] = NULL;
  return block;
}

/* Same value node for every state variable. */
boolean trace_state_values_equal(const Trace_ptr self, const TraceStep* a, const TraceStep* b)
{
  const uint32_t n = self->section_size[TRACE_SECTION_STATE_VAR];
  for (uint32_t i = 0; i < n; ++i) {
    if (a->state_values[i] != b->state_values[i]) return false;
  }
  return true;
}

boolean trace_is_artifact_layer(const Trace_ptr self, const char* layer_name)
{
  return layer_name != NULL && SymbTable_layer_class_exists(self->st, ARTIFACTS_LAYERS_CLASS) &&
         SymbTable_is_layer_in_class(self->st, layer_name, ARTIFACTS_LAYERS_CLASS);
}

[[noreturn]] void trace_invalid_iterator(const Trace_ptr self, const char* fn)
{
  ErrorMgr_internal_error(ErrorMgr_get(trace_env(self)), "%s:%d:%s: invalid iterator.", __FILE__,
                          __LINE__, fn);
}

/* The first section at or after from whose bit is in the mask and whose
   value array exists for the step; TRACE_SECTION_END when none. */
int trace_step_iter_next_section(const Trace_ptr self, TraceStep* step, uint32_t mask, int from)
{
  for (int s = from; s < TRACE_SECTION_END; ++s) {
    if ((mask & (1u << s)) == 0) continue;
    if (trace_iter_get_section_base(self, step, (TraceSection)s, false) != NULL) return s;
  }
  return TRACE_SECTION_END;
}

int trace_symbols_iter_next_section(uint32_t mask, int from)
{
  for (int s = from; s < TRACE_SECTION_END; ++s) {
    if ((mask & (1u << s)) != 0) return s;
  }
  return TRACE_SECTION_END;
}

} // namespace

/* ------------------------------------------------------------- helpers */

node_ptr trace_eos(const Trace_ptr self)
{
  return ErrorMgr_failure_make(ErrorMgr_get(trace_env(self)), "EOS", 0, 0);
}

node_ptr* trace_alloc_section_values(const Trace_ptr self, TraceSection section)
{
  const uint32_t n = self->section_size[section];
  node_ptr* values = ALLOC(node_ptr, n + 1);
  for (uint32_t i = 0; i < n; ++i) values[i] = Nil;
  values[n] = trace_eos(self);
  return values;
}

TraceSection trace_category_to_section(SymbCategory category)
{
  switch (category) {
  case SYMBOL_CONSTANT: return TRACE_SECTION_STATE_DEFINE;
  case SYMBOL_FROZEN_VAR: return TRACE_SECTION_FROZEN_VAR;
  case SYMBOL_STATE_VAR: return TRACE_SECTION_STATE_VAR;
  case SYMBOL_INPUT_VAR: return TRACE_SECTION_INPUT_VAR;
  case SYMBOL_STATE_DEFINE: return TRACE_SECTION_STATE_DEFINE;
  case SYMBOL_INPUT_DEFINE: return TRACE_SECTION_INPUT_DEFINE;
  case SYMBOL_STATE_INPUT_DEFINE: return TRACE_SECTION_STATE_INPUT_DEFINE;
  case SYMBOL_NEXT_DEFINE: return TRACE_SECTION_NEXT_DEFINE;
  case SYMBOL_STATE_NEXT_DEFINE: return TRACE_SECTION_STATE_NEXT_DEFINE;
  case SYMBOL_INPUT_NEXT_DEFINE: return TRACE_SECTION_INPUT_NEXT_DEFINE;
  case SYMBOL_STATE_INPUT_NEXT_DEFINE: return TRACE_SECTION_STATE_INPUT_NEXT_DEFINE;
  default: error_unreachable_code_msg_fn("trace_category_to_section");
  }
}

SymbCategory trace_section_to_category(TraceSection section)
{
  switch (section) {
  case TRACE_SECTION_FROZEN_VAR: return SYMBOL_FROZEN_VAR;
  case TRACE_SECTION_STATE_VAR: return SYMBOL_STATE_VAR;
  case TRACE_SECTION_INPUT_VAR: return SYMBOL_INPUT_VAR;
  case TRACE_SECTION_STATE_DEFINE: return SYMBOL_STATE_DEFINE;
  case TRACE_SECTION_INPUT_DEFINE: return SYMBOL_INPUT_DEFINE;
  case TRACE_SECTION_STATE_INPUT_DEFINE: return SYMBOL_STATE_INPUT_DEFINE;
  case TRACE_SECTION_NEXT_DEFINE: return SYMBOL_NEXT_DEFINE;
  case TRACE_SECTION_STATE_NEXT_DEFINE: return SYMBOL_STATE_NEXT_DEFINE;
  case TRACE_SECTION_INPUT_NEXT_DEFINE: return SYMBOL_INPUT_NEXT_DEFINE;
  case TRACE_SECTION_STATE_INPUT_NEXT_DEFINE: return SYMBOL_STATE_INPUT_NEXT_DEFINE;
  default: error_unreachable_code_msg_fn("trace_section_to_category");
  }
}

const char* trace_symb_category_to_string(SymbCategory category)
{
  switch (category) {
  case SYMBOL_CONSTANT: return "constant";
  case SYMBOL_FROZEN_VAR: return "frozen variable";
  case SYMBOL_STATE_VAR: return "state variable";
  case SYMBOL_INPUT_VAR: return "input variable";
  case SYMBOL_STATE_DEFINE: return "state define";
  case SYMBOL_INPUT_DEFINE: return "input define";
  case SYMBOL_STATE_INPUT_DEFINE: return "state-input define";
  case SYMBOL_NEXT_DEFINE: return "next define";
  case SYMBOL_STATE_NEXT_DEFINE: return "state-next define";
  case SYMBOL_INPUT_NEXT_DEFINE: return "input-next define";
  case SYMBOL_STATE_INPUT_NEXT_DEFINE: return "state-input-next define";
  default: error_unreachable_code_msg_fn("trace_symb_category_to_string");
  }
}

const char* TraceType_to_string(const KavloEnv_ptr env, TraceType trace_type)
{
  switch (trace_type) {
  case TRACE_TYPE_UNSPECIFIED: return "Unspecified";
  case TRACE_TYPE_CNTEXAMPLE: return "Counterexample";
  case TRACE_TYPE_SIMULATION: return "Simulation";
  case TRACE_TYPE_EXECUTION: return "Execution";
  case TRACE_TYPE_INDUCTION_SEQUENCE: return "Induction Sequence";
  default:
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: unexpected trace type. (%d)", __FILE__,
                            __LINE__, "TraceType_to_string", (int)trace_type);
  }
}

/* ------------------------------------------------------------ creation */

Trace_ptr Trace_create(SymbTable_ptr st, const char* desc, const TraceType type,
                       NodeList_ptr symbols, boolean is_volatile)
{
  Trace_ptr self = ALLOC(Trace, 1);
  trace_init(self, st, desc, type, symbols, is_volatile, false, 0);
  return self;
}

Trace_ptr Trace_create_with_bits(SymbTable_ptr st, const char* desc, const TraceType type,
                                 NodeList_ptr symbols, boolean is_volatile)
{
  Trace_ptr self = ALLOC(Trace, 1);
  trace_init(self, st, desc, type, symbols, is_volatile, true, 0);
  return self;
}

void Trace_destroy(Trace_ptr self)
{
  TRACE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void trace_init(Trace_ptr self, SymbTable_ptr st, const char* desc, const TraceType type,
                NodeList_ptr symbols, boolean is_volatile, boolean allow_bits, int kind)
{
  trace_set_language(self, st, desc, type, symbols, is_volatile, allow_bits, kind);
  trace_add_first_step(self);
}

void trace_set_language(Trace_ptr self, SymbTable_ptr st, const char* desc, const TraceType type,
                        NodeList_ptr symbols, boolean is_volatile, boolean allow_bits, int kind)
{
  memset((void*)self, 0, sizeof(Trace));
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = trace_finalize;
  self->kind = kind;
  self->is_volatile = is_volatile;
  self->allow_bits = allow_bits;

  if (is_volatile) {
    self->st = st;
  }
  else {
    Set_t blacklist = Set_make_empty();
    self->st = SymbTable_copy(st, blacklist);
    Set_release(blacklist);
  }

  OptsHandler_ptr opts = trace_opts(self);
  Logger_ptr logger = Logger_get(env);
  TypeChecker_ptr tc = SymbTable_get_type_checker(self->st);
  const boolean has_artifacts = SymbTable_layer_class_exists(self->st, ARTIFACTS_LAYERS_CLASS);

  self->symbols = NodeList_create();
  if (symbols != NULL) {
    for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr sym = NodeList_get_elem_at(symbols, it);
      if (opt_verbose_level_ge(opts, 6)) {
        Logger_log(logger, "%s:%d:%s: considering symbol '%s' for inclusion in language\n",
                   __FILE__, __LINE__, "trace_set_language", trace_sprint(env, sym).c_str());
      }
      if (!allow_bits && node_get_type(sym) == BIT) continue;
      if (SymbTable_get_symbol_category(self->st, sym) == SYMBOL_INVALID) {
        ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: Invalid symbol detected (%s)",
                                __FILE__, __LINE__, "trace_set_language",
                                trace_sprint(env, sym).c_str());
      }
      if (SymbTable_get_symbol_category(self->st, sym) != SYMBOL_FUNCTION) {
        SymbType_ptr t = TypeChecker_get_expression_type_in_context(tc, sym, Nil);
        if (t != NULL && SymbType_is_array(t)) continue;
      }
      if (has_artifacts) {
        SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(self->st, sym);
        if (layer != NULL && SymbTable_is_layer_in_class(self->st, SymbLayer_get_name(layer),
                                                         ARTIFACTS_LAYERS_CLASS)) {
          continue;
        }
      }
      if (opt_verbose_level_ge(opts, 6)) {
        Logger_log(logger, "%s:%d:%s: adding symbol '%s' to language\n", __FILE__, __LINE__,
                   "trace_set_language", trace_sprint(env, sym).c_str());
      }
      NodeList_append(self->symbols, sym);
    }
  }

  if (NodeList_is_empty(self->symbols) && opt_verbose_level_ge(opts, 4)) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Warning: Trace has empty language.\n");
  }

  self->sym2slot = new_assoc();
  self->sym2layer = new_assoc();

  /* the symbols are not placed yet: membership goes by the list here */
  const struct {
    NodeList_ptr* list;
    unsigned int mask;
  } kinds[] = {{&self->state_vars, SYMB_KIND_STATE_VAR},
               {&self->state_frozen_vars, SYMB_KIND_STATE_FROZEN_VARS},
               {&self->input_vars, SYMB_KIND_INPUT_VAR}};
  for (const auto& k : kinds) {
    *k.list = NodeList_create();
    SymbTableIter iter;
    for (SymbTable_gen_iter(self->st, &iter, k.mask); !SymbTable_iter_is_end(self->st, &iter);
         SymbTable_iter_next(self->st, &iter)) {
      node_ptr sym = SymbTable_iter_get_symbol(self->st, &iter);
      if (NodeList_belongs_to(self->symbols, sym)) NodeList_append(*k.list, sym);
    }
  }

  Trace_thaw(self);
  Trace_set_type(self, type);
  Trace_set_desc(self, desc);
  Trace_unregister(self);

  for (NodeListIter it = NodeList_get_first_iter(self->symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbCategory c = SymbTable_get_symbol_category(self->st, NodeList_get_elem_at(self->symbols, it));
    if (c == SYMBOL_FUNCTION) continue;
    ++self->section_size[trace_category_to_section(c)];
  }
  const node_ptr eos = trace_eos(self);
  for (int s = 1; s < TRACE_SECTION_END; ++s) {
    if (self->section_size[s] == 0) continue;
    self->section_symbols[s] = ALLOC(node_ptr, self->section_size[s] + 1);
    for (uint32_t i = 0; i < self->section_size[s]; ++i) self->section_symbols[s][i] = Nil;
    self->section_symbols[s][self->section_size[s]] = eos;
  }
  uint32_t placed[TRACE_SECTIONS] = {0};
  for (NodeListIter it = NodeList_get_first_iter(self->symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr sym = NodeList_get_elem_at(self->symbols, it);
    SymbCategory c = SymbTable_get_symbol_category(self->st, sym);
    if (c == SYMBOL_FUNCTION) continue;
    const int s = trace_category_to_section(c);
    const uint32_t pos = placed[s]++;
    /* section and index share one entry: the value lookups of every step
       take a single hash probe */
    insert_assoc(self->sym2slot, sym, (node_ptr)(((intptr_t)pos << TRACE_SECTION_BITS) | s));
    SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(self->st, sym);
    insert_assoc(self->sym2layer, sym, layer != NULL ? (node_ptr)SymbLayer_get_name(layer) : Nil);
    self->section_symbols[s][pos] = sym;
  }

  trace_log_allocation_stats(self);

  self->function_hash = new_assoc();
  self->function_apps = NodeList_create();
  self->function_values = NodeList_create();
  self->equals = trace_equals;
  self->create_step = trace_create_step;
  self->is_complete = trace_is_complete;
}

void trace_add_first_step(Trace_ptr self)
{
  TraceStep* step = self->create_step(self);
  self->frozen_values = trace_alloc_section_values(self, TRACE_SECTION_FROZEN_VAR);
  self->first_step = self->last_step = step;
  step->own_defines = trace_alloc_define_block();
  step->prev_defines = NULL;
  self->length = 0;
}

void trace_log_allocation_stats(const Trace_ptr self)
{
  if (!opt_verbose_level_ge(trace_opts(self), 4)) return;
  const KavloEnv_ptr env = trace_env(self);
  StreamMgr_ptr streams = StreamMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  FILE* err = StreamMgr_get_error_stream(streams);
  static const char* const headers[TRACE_SECTIONS] = {
      NULL,
      "frozen variables [ %d ] : ",
      "state variables: [ %d ] : ",
      "input variables: [ %d ] : ",
      "state defines:  [ %d ] : ",
      "input defines: [ %d ] : ",
      "state-input defines: [ %d ] : ",
      "next defines: [ %d ] : ",
      "state-next defines: [ %d ] : ",
      "input-next defines: [ %d ] : ",
      "state-input-next defines: [ %d ] : "};
  fprintf(err, "\n\n=======================\n");
  fprintf(err, "Trace allocation stats:\n");
  fprintf(err, "=======================\n\n");
  for (int s = 1; s < TRACE_SECTION_END; ++s) {
    fprintf(err, headers[s], (int)self->section_size[s]);
    for (uint32_t i = 0; i < self->section_size[s]; ++i) {
      MasterPrinter_fprint_node(printer, err, self->section_symbols[s][i]);
      fprintf(err, " ");
    }
    fprintf(err, "\n");
  }
  fprintf(err, "\n");
}

TraceStep* trace_create_step(const Trace_ptr self)
{
  TraceStep* step = ALLOC(TraceStep, 1);
  memset((void*)step, 0, sizeof(TraceStep));
  object_init(OBJECT(step));
  OBJECT(step)->finalize = trace_step_finalize;
  step->state_values = trace_alloc_section_values(self, TRACE_SECTION_STATE_VAR);
  step->input_values = trace_alloc_section_values(self, TRACE_SECTION_INPUT_VAR);
  return step;
}

void trace_deinit(Trace_ptr self)
{
  free_assoc(self->function_hash);
  NodeList_destroy(self->function_apps);
  NodeList_destroy(self->function_values);

  TraceStep* step = self->last_step;
  while (step != NULL) {
    TraceStep* prev = step->prev;
    trace_free_define_block(step->own_defines);
    Object_destroy(OBJECT(step), NULL);
    step = prev;
  }
  FREE(self->frozen_values);
  free_assoc(self->sym2slot);
  free_assoc(self->sym2layer);
  NodeList_destroy(self->symbols);
  NodeList_destroy(self->state_vars);
  NodeList_destroy(self->state_frozen_vars);
  NodeList_destroy(self->input_vars);
  if (!self->is_volatile) SymbTable_destroy(self->st);
  FREE(self->desc);
  for (int s = 1; s < TRACE_SECTION_END; ++s) FREE(self->section_symbols[s]);
  env_object_deinit(ENV_OBJECT(self));
}

void trace_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  Trace_ptr self = TRACE(object);
  trace_deinit(self);
  FREE(self);
}

/* ------------------------------------------------------------ identity */

SymbTable_ptr Trace_get_symb_table(const Trace_ptr self) { return self->st; }
NodeList_ptr Trace_get_symbols(const Trace_ptr self) { return self->symbols; }
NodeList_ptr Trace_get_state_vars(const Trace_ptr self) { return self->state_vars; }
NodeList_ptr Trace_get_state_frozen_vars(const Trace_ptr self) { return self->state_frozen_vars; }
NodeList_ptr Trace_get_input_vars(const Trace_ptr self) { return self->input_vars; }

const char* Trace_get_desc(const Trace_ptr self)
{
  return self->desc != NULL ? self->desc : "<generic trace>";
}

void Trace_set_desc(Trace_ptr self, const char* desc)
{
  FREE(self->desc);
  self->desc = desc != NULL ? Mem_strdup(desc) : NULL;
}

TraceType Trace_get_type(const Trace_ptr self) { return (TraceType)self->type; }
void Trace_set_type(Trace_ptr self, TraceType trace_type) { self->type = trace_type; }
int Trace_get_id(const Trace_ptr self) { return self->id; }

void Trace_register(Trace_ptr self, int id)
{
  self->id = id;
  trace_log(self, 4, "trace is now registered (id = %d)\n", id);
}

void Trace_unregister(Trace_ptr self)
{
  self->id = -1;
  trace_log(self, 4, "trace is now unregistered\n", INT32_MIN);
}

boolean Trace_is_registered(const Trace_ptr self) { return self->id != -1; }
unsigned int Trace_get_length(const Trace_ptr self) { return self->length; }

boolean Trace_is_empty(const Trace_ptr self)
{
  if (self->length != 0) return false;
  TraceStepIter iter = Trace_step_iter(self, self->first_step, TRACE_MASK_STATE_PART);
  node_ptr sym, val;
  return !TraceStepIter_fetch(&iter, &sym, &val);
}

boolean Trace_is_volatile(const Trace_ptr self) { return self->is_volatile; }
boolean Trace_is_frozen(const Trace_ptr self) { return self->frozen; }
boolean Trace_is_thawed(const Trace_ptr self) { return !self->frozen; }

void Trace_freeze(Trace_ptr self)
{
  if (!self->frozen) {
    for (TraceStep* s = self->first_step; s != NULL; s = s->next) s->loopback = false;
  }
  trace_log(self, 4, "trace (id = %d) is now frozen\n", self->id);
  self->frozen = true;
}

void Trace_thaw(Trace_ptr self)
{
  trace_log(self, 4, "trace (id = %d) is now thawed\n", self->id);
  self->frozen = false;
}

boolean Trace_symbol_in_language(const Trace_ptr self, node_ptr symbol)
{
  return NodeList_belongs_to(self->symbols, symbol);
}

boolean Trace_covers_language(const Trace_ptr self, NodeList_ptr symbols)
{
  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    if (!Trace_symbol_in_language(self, NodeList_get_elem_at(symbols, it))) return false;
  }
  return true;
}

boolean trace_symbol_get_section_info(const Trace_ptr self, node_ptr symbol,
                                      TraceSection* section, uint32_t* index)
{
  const intptr_t slot = (intptr_t)find_assoc(self->sym2slot, symbol);
  if (slot == 0) return false; /* sections start at 1 */
  if (section != NULL) *section = (TraceSection)(slot & ((1 << TRACE_SECTION_BITS) - 1));
  if (index != NULL) *index = (uint32_t)(slot >> TRACE_SECTION_BITS);
  return true;
}

SymbCategory trace_symbol_get_category(const Trace_ptr self, node_ptr symbol)
{
  TraceSection section;
  if (!trace_symbol_get_section_info(self, symbol, &section, NULL)) {
    ErrorMgr_internal_error(ErrorMgr_get(trace_env(self)), "%s:%d:%s: Symbol not found (%s)",
                            __FILE__, __LINE__, "trace_symbol_get_category",
                            trace_sprint(trace_env(self), symbol).c_str());
  }
  return trace_section_to_category(section);
}

const char* trace_get_symbol_layer_name(const Trace_ptr self, node_ptr symbol)
{
  return (const char*)find_assoc(self->sym2layer, symbol);
}

/* --------------------------------------------------------------- steps */

TraceIter Trace_first_iter(const Trace_ptr self) { return self->first_step; }
TraceIter Trace_last_iter(const Trace_ptr self) { return self->last_step; }

TraceIter Trace_ith_iter(const Trace_ptr self, unsigned int i)
{
  const unsigned int n = i - 1;
  const unsigned int m = self->length + 1 - i;
  TraceStep* step;
  if (n < m) {
    step = self->first_step;
    for (unsigned int k = 0; k < n && step != NULL; ++k) step = step->next;
  }
  else {
    step = self->last_step;
    for (unsigned int k = 0; k < m && step != NULL; ++k) step = step->prev;
  }
  return step;
}

TraceIter TraceIter_get_next(const TraceIter iter) { return iter->next; }
TraceIter TraceIter_get_prev(const TraceIter iter) { return iter->prev; }
boolean TraceIter_is_end(const TraceIter iter) { return iter == TRACE_END_ITER; }

TraceIter Trace_append_step(Trace_ptr self)
{
  TraceStep* step = self->create_step(self);
  step->prev = self->last_step;
  self->last_step->next = step;
  step->prev_defines = self->last_step->own_defines;
  step->own_defines = trace_alloc_define_block();
  ++self->length;
  self->last_step = step;
  return step;
}

node_ptr* trace_iter_get_section_base(const Trace_ptr self, TraceStep* step, TraceSection section,
                                      boolean create)
{
  switch (section) {
  case TRACE_SECTION_FROZEN_VAR: return self->frozen_values;
  case TRACE_SECTION_STATE_VAR: return step->state_values;
  case TRACE_SECTION_INPUT_VAR: return step->input_values;
  case TRACE_SECTION_STATE_DEFINE:
    if (step->own_defines[0] == NULL && create) {
      step->own_defines[0] = trace_alloc_section_values(self, section);
    }
    return step->own_defines[0];
  case TRACE_SECTION_INPUT_DEFINE:
  case TRACE_SECTION_STATE_INPUT_DEFINE:
  case TRACE_SECTION_NEXT_DEFINE:
  case TRACE_SECTION_STATE_NEXT_DEFINE:
  case TRACE_SECTION_INPUT_NEXT_DEFINE:
  case TRACE_SECTION_STATE_INPUT_NEXT_DEFINE: {
    if (step->prev_defines == NULL) return NULL;
    const int slot = section - TRACE_SECTION_STATE_DEFINE;
    if (step->prev_defines[slot] == NULL && create) {
      step->prev_defines[slot] = trace_alloc_section_values(self, section);
    }
    return step->prev_defines[slot];
  }
  default:
    ErrorMgr_internal_error(ErrorMgr_get(trace_env(self)), "%s:%d:%s: invalid section (%d)",
                            __FILE__, __LINE__, "trace_iter_get_section_base", (int)section);
  }
}

boolean trace_step_put_value(Trace_ptr self, TraceIter step, node_ptr symbol, node_ptr value)
{
  TraceSection section;
  uint32_t index;
  if (!trace_symbol_get_section_info(self, symbol, &section, &index)) return false;
  if (section != TRACE_SECTION_FROZEN_VAR && step == NULL) return false;
  node_ptr* base = trace_iter_get_section_base(self, step, section, true);
  /* a transition define has no storage on the first step */
  if (base == NULL) return false;

  /* no value: the symbol becomes unassigned */
  if (value == Nil) {
    base[index] = Nil;
    return true;
  }
  const KavloEnv_ptr env = trace_env(self);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  node_ptr check = (node_get_type(value) == UNION)
                       ? ExprMgr_setin(exprs, symbol, value, self->st)
                       : ExprMgr_equal(exprs, symbol, value, self->st);
  const boolean wellformed = TypeChecker_is_expression_wellformed_in_context(
      SymbTable_get_type_checker(self->st), check, Nil);
  base[index] = value;
  return wellformed;
}

boolean Trace_step_put_value(Trace_ptr self, TraceIter step, node_ptr symbol, node_ptr value)
{
  if (step == NULL) trace_invalid_iterator(self, "Trace_step_put_value");
  return trace_step_put_value(self, step, symbol, value);
}

node_ptr trace_step_get_value(const Trace_ptr self, TraceIter step, node_ptr symbol)
{
  TraceSection section;
  uint32_t index;
  if (!trace_symbol_get_section_info(self, symbol, &section, &index)) {
    ErrorMgr_internal_error(ErrorMgr_get(trace_env(self)), "%s:%d:%s:  symbol not in language (%s).",
                            __FILE__, __LINE__, "trace_step_get_value",
                            trace_sprint(trace_env(self), symbol).c_str());
  }
  if (section != TRACE_SECTION_FROZEN_VAR && step == NULL) return Nil;
  node_ptr* base = trace_iter_get_section_base(self, step, section, false);
  return base != NULL ? base[index] : Nil;
}

node_ptr Trace_step_get_value(const Trace_ptr self, TraceIter step, node_ptr symbol)
{
  if (step == NULL) trace_invalid_iterator(self, "Trace_step_get_value");
  return trace_step_get_value(self, step, symbol);
}

boolean Trace_step_is_assigned(const Trace_ptr self, TraceIter step, node_ptr symbol)
{
  return Trace_step_get_value(self, step, symbol) != Nil;
}

boolean trace_symbol_is_assigned(const Trace_ptr self, TraceIter step, node_ptr symbol)
{
  TraceSection section;
  uint32_t index;
  if (!trace_symbol_get_section_info(self, symbol, &section, &index)) {
    ErrorMgr_internal_error(ErrorMgr_get(trace_env(self)), "%s:%d:%s: Symbol not found (%s)",
                            __FILE__, __LINE__, "trace_symbol_is_assigned",
                            trace_sprint(trace_env(self), symbol).c_str());
  }
  node_ptr* base = trace_iter_get_section_base(self, step, section, false);
  return base != NULL && base[index] != Nil;
}

boolean trace_step_state_equals_last(const Trace_ptr self, TraceIter step)
{
  return trace_state_values_equal(self, step, self->last_step);
}

/* ----------------------------------------------------------- loopbacks */

boolean Trace_step_is_loopback(const Trace_ptr self, TraceIter step)
{
  if (step == NULL) return false;
  if (self->type == TRACE_TYPE_SIMULATION) return false;
  if (step == self->last_step) return false;
  if (!self->frozen) return trace_step_state_equals_last(self, step);
  return step->loopback;
}

void Trace_step_force_loopback(const Trace_ptr self, TraceIter step)
{
  if (!trace_step_state_equals_last(self, step)) {
    StreamMgr_print_error(StreamMgr_get(trace_env(self)),
                          "WARNING: state not a loopback state\n");
  }
  step->loopback = true;
}

boolean Trace_has_loopback(const Trace_ptr self)
{
  for (TraceStep* s = self->first_step; s != NULL; s = s->next) {
    if (Trace_step_is_loopback(self, s)) return true;
  }
  return false;
}

boolean Trace_step_index_is_loopback(const Trace_ptr self, unsigned int index)
{
  if (index > self->length) return false;
  return Trace_step_is_loopback(self, Trace_ith_iter(self, index + 1));
}

unsigned int Trace_count_loopbacks(const Trace_ptr self)
{
  unsigned int n = 0;
  for (TraceStep* s = self->first_step; s != NULL; s = s->next) {
    if (Trace_step_is_loopback(self, s)) ++n;
  }
  return n;
}

int Trace_find_loopback(const Trace_ptr self, TraceIter* step)
{
  TraceStep* start = (step != NULL && *step != NULL) ? *step : self->first_step;
  int index = 0;
  for (TraceStep* s = self->first_step; s != start && s != NULL; s = s->next) ++index;
  for (TraceStep* s = start; s != NULL; s = s->next, ++index) {
    if (Trace_step_is_loopback(self, s)) {
      if (step != NULL) *step = s;
      return index;
    }
  }
  return -1;
}

void Trace_print_loopbacks(const Trace_ptr self, OStream_ptr out)
{
  int count = 0;
  int index = 0;
  for (TraceStep* s = self->first_step; s != NULL; s = s->next, ++index) {
    if (!Trace_step_is_loopback(self, s)) continue;
    if (count == 0)
      OStream_printf(out, "The available loopbacks are: %d", index);
    else
      OStream_printf(out, ", %d", index);
    ++count;
  }
  if (count == 0) OStream_printf(out, "The trace does not contain any loopback");
  OStream_printf(out, ". \n");
}

/* ---------------------------------------------- rigid function values */

boolean Trace_add_function_value(Trace_ptr self, node_ptr application, node_ptr value)
{
  node_ptr old = find_assoc(self->function_hash, application);
  if (old != Nil) return old == value;
  insert_assoc(self->function_hash, application, value);
  SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(self->st, node_get_left(application));
  if (layer != NULL && trace_is_artifact_layer(self, SymbLayer_get_name(layer))) return true;
  NodeList_append(self->function_apps, application);
  NodeList_append(self->function_values, value);
  return true;
}

NodeList_ptr Trace_get_function_values(const Trace_ptr self)
{
  ExprMgr_ptr exprs = ExprMgr_get(trace_env(self));
  NodeList_ptr result = NodeList_create();
  NodeListIter a = NodeList_get_first_iter(self->function_apps);
  NodeListIter v = NodeList_get_first_iter(self->function_values);
  for (; !NodeListIter_is_end(a); a = NodeListIter_get_next(a), v = NodeListIter_get_next(v)) {
    node_ptr app = NodeList_get_elem_at(self->function_apps, a);
    SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(self->st, node_get_left(app));
    if (layer != NULL && trace_is_artifact_layer(self, SymbLayer_get_name(layer))) continue;
    NodeList_append(result, ExprMgr_equal(exprs, app, NodeList_get_elem_at(self->function_values, v),
                                          self->st));
  }
  return result;
}

/* ----------------------------------------------------------- iterators */

TraceStepIter Trace_step_iter(const Trace_ptr self, const TraceIter step, uint32_t mask)
{
  if (step == NULL) trace_invalid_iterator(self, "Trace_step_iter");
  TraceStepIter iter;
  iter.trace = self;
  iter.step = step;
  iter.mask = mask;
  iter.cursor = 0;
  iter.section = trace_step_iter_next_section(self, step, mask, 1);
  return iter;
}

boolean TraceStepIter_fetch(TraceStepIter* iter, node_ptr* symbol, node_ptr* value)
{
  if (iter == NULL || iter->trace == NULL) return false;
  Trace_ptr self = iter->trace;
  while (iter->section != TRACE_SECTION_END) {
    const TraceSection s = (TraceSection)iter->section;
    node_ptr* base = trace_iter_get_section_base(self, iter->step, s, false);
    const uint32_t n = self->section_size[s];
    while (iter->cursor < n && base[iter->cursor] == Nil) ++iter->cursor;
    if (iter->cursor < n) {
      *symbol = self->section_symbols[s][iter->cursor];
      *value = base[iter->cursor];
      ++iter->cursor;
      return true;
    }
    iter->section = trace_step_iter_next_section(self, iter->step, iter->mask, s + 1);
    iter->cursor = 0;
  }
  return false;
}

TraceSymbolsIter TraceSymbolsIter_init(const Trace_ptr self, uint32_t mask)
{
  TraceSymbolsIter iter;
  iter.trace = self;
  iter.mask = mask;
  iter.cursor = 0;
  iter.section = trace_symbols_iter_next_section(mask, 1);
  return iter;
}

boolean TraceSymbolsIter_fetch(TraceSymbolsIter* iter, node_ptr* symbol)
{
  if (iter == NULL || iter->trace == NULL) return false;
  Trace_ptr self = iter->trace;
  while (iter->section != TRACE_SECTION_END) {
    const int s = iter->section;
    if (self->section_symbols[s] != NULL && iter->cursor < self->section_size[s]) {
      *symbol = self->section_symbols[s][iter->cursor++];
      return true;
    }
    iter->section = trace_symbols_iter_next_section(iter->mask, s + 1);
    iter->cursor = 0;
  }
  return false;
}
