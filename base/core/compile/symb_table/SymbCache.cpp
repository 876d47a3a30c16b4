/* The symbol cache of a symbol table. */
#include "base/core/compile/symb_table/SymbCache.h"

#include <string.h>

#include <unordered_map>
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/WordNumber.h"

#define SYMB_CACHE_RECORDS_BLOCK 1024
#define SYMB_CACHE_INITIAL_CAPACITY 128u

namespace {

struct SymbolRecord {
  uint32_t kind;
  void* field1;  /* type, context, or reference count */
  node_ptr field2;  /* body, actual or function type */
  node_ptr field3;  /* flattened body or flattened actual */
  uint32_t position;
  SymbolRecord* next_free;
};

struct Trigger {
  SymbTableTriggerFun trigger;
  void* arg;
  boolean must_free_arg;
};

SymbolRecord* const TOMBSTONE = reinterpret_cast<SymbolRecord*>(1);

}  // namespace

typedef struct SymbCache_TAG {
  KavloEnv_ptr environment;
  OptsHandler_ptr options;
  NodeMgr_ptr nodes;
  MasterPrinter_ptr printer;
  Logger_ptr logger;
  SymbTable_ptr symb_table;

  std::unordered_map<node_ptr, SymbolRecord*> symbols;

  node_ptr* array;
  uint32_t capacity;
  uint32_t used;
  uint32_t holes;

  int constants_num, state_vars_num, input_vars_num, frozen_vars_num, defines_num,
      functions_num, array_defines_num, variable_arrays_num, parameters_num;
  int enum_vars_num, continuous_vars_num, inf_prec_vars_num;

  std::vector<Trigger>* triggers[3];

  std::vector<SymbolRecord*> blocks;
  SymbolRecord* free_list;
} SymbCache;

/* ------------------------------------------------------------------ helpers */

static SymbolRecord* symb_cache_lookup(const SymbCache_ptr self, node_ptr name)
{
  auto it = self->symbols.find(name);
  if (it == self->symbols.end() || it->second == TOMBSTONE) return NULL;
  return it->second;
}

static SymbolRecord* symb_cache_get(const SymbCache_ptr self, node_ptr name)
{
  SymbolRecord* r = symb_cache_lookup(self, name);
  core_assert(r != NULL);
  return r;
}

static boolean symb_cache_has_kind(const SymbCache_ptr self, node_ptr name, uint32_t mask)
{
  SymbolRecord* r = symb_cache_lookup(self, name);
  return r != NULL && (r->kind & mask) != 0;
}

static SymbolRecord* symb_cache_alloc_record(SymbCache_ptr self)
{
  if (self->free_list == NULL) {
    SymbolRecord* block = ALLOC(SymbolRecord, SYMB_CACHE_RECORDS_BLOCK);
    memset(block, 0, sizeof(SymbolRecord) * SYMB_CACHE_RECORDS_BLOCK);
    for (int i = 0; i < SYMB_CACHE_RECORDS_BLOCK - 1; ++i) block[i].next_free = &block[i + 1];
    block[SYMB_CACHE_RECORDS_BLOCK - 1].next_free = NULL;
    self->blocks.push_back(block);
    self->free_list = block;
  }
  SymbolRecord* r = self->free_list;
  self->free_list = r->next_free;
  r->next_free = NULL;
  return r;
}

static void symb_cache_free_record(SymbCache_ptr self, SymbolRecord* r)
{
  memset(r, 0, sizeof(SymbolRecord));
  r->next_free = self->free_list;
  self->free_list = r;
}

static void symb_cache_call_triggers(SymbCache_ptr self, node_ptr name,
                                     SymbTriggerAction action, const char* what)
{
  std::vector<Trigger>* list = self->triggers[action];
  if (list == NULL) return;
  if (opt_verbose_level_gt(self->options, 4)) {
    Logger_nlog(self->logger, self->printer, "SymbCache: Calling %s symbol triggers for symbol '%N'\n",
                what, name);
  }
  for (size_t i = 0; i < list->size(); ++i) {
    Trigger t = (*list)[i];
    t.trigger(self->symb_table, name, action, t.arg);
  }
}

static void symb_cache_compact(SymbCache_ptr self)
{
  uint32_t new_capacity = self->capacity / 2;
  node_ptr* array = ALLOC(node_ptr, new_capacity);
  uint32_t n = 0;
  for (uint32_t i = 0; i < self->used; ++i) {
    node_ptr s = self->array[i];
    if (s == Nil) continue;
    array[n] = s;
    symb_cache_get(self, s)->position = n;
    ++n;
  }
  for (uint32_t i = n; i < new_capacity; ++i) array[i] = Nil;
  FREE(self->array);
  self->array = array;
  self->capacity = new_capacity;
  self->used = n;
  self->holes = 0;
}

static void symb_cache_check_compaction(SymbCache_ptr self)
{
  if (self->capacity > SYMB_CACHE_INITIAL_CAPACITY &&
      (double)self->holes / (double)self->capacity > 0.75) {
    symb_cache_compact(self);
  }
}

static void symb_cache_count_type(SymbCache_ptr self, SymbType_ptr type)
{
  if (SymbType_is_enum(type)) {
    self->enum_vars_num++;
  }
  else if (SymbType_is_infinite_precision(type)) {
    self->inf_prec_vars_num++;
    if (SymbType_is_continuous(type)) self->continuous_vars_num++;
  }
}

static void symb_cache_new_symbol(SymbCache_ptr self, node_ptr name, uint32_t kind,
                                  void* field1, node_ptr field2)
{
  SymbolRecord* r = symb_cache_alloc_record(self);
  r->kind = kind;
  r->field1 = field1;
  r->field2 = field2;
  r->field3 = Nil;

  SymbolRecord*& slot = self->symbols[name];
  const boolean was_removed = slot == TOMBSTONE;
  slot = r;

  if (self->used == self->capacity) {
    self->capacity *= 2;
    self->array = REALLOC(node_ptr, self->array, self->capacity);
    for (uint32_t i = self->used; i < self->capacity; ++i) self->array[i] = Nil;
  }
  r->position = self->used;
  self->array[self->used++] = name;

  switch (kind) {
    case SYMB_KIND_CONSTANT: self->constants_num++; break;
    case SYMB_KIND_STATE_VAR: self->state_vars_num++; break;
    case SYMB_KIND_INPUT_VAR: self->input_vars_num++; break;
    case SYMB_KIND_FROZEN_VAR: self->frozen_vars_num++; break;
    case SYMB_KIND_DEFINE: self->defines_num++; break;
    case SYMB_KIND_ARRAY_DEFINE: self->array_defines_num++; break;
    case SYMB_KIND_PARAMETER: self->parameters_num++; break;
    case SYMB_KIND_FUNCTION: self->functions_num++; break;
    case SYMB_KIND_VARIABLE_ARRAY: self->variable_arrays_num++; break;
    default: error_unreachable_code();
  }
  if ((kind & (SYMB_KIND_VARS | SYMB_KIND_VARIABLE_ARRAY)) != 0) {
    symb_cache_count_type(self, SYMB_TYPE(field1));
  }

  symb_cache_call_triggers(self, name, SYMB_TRIGGER_ADD, "add");
  if (was_removed) symb_cache_call_triggers(self, name, SYMB_TRIGGER_REDECLARE, "redeclare");
}

/* Steps 1 to 3 of a removal. */
static void symb_cache_remove_symbol(SymbCache_ptr self, node_ptr name)
{
  symb_cache_call_triggers(self, name, SYMB_TRIGGER_REMOVE, "remove");

  SymbolRecord* r = symb_cache_get(self, name);
  switch (r->kind) {
    case SYMB_KIND_CONSTANT: {
      intptr_t count = (intptr_t)r->field1 - 1;
      r->field1 = (void*)count;
      if (count > 0) return;
      self->constants_num--;
      break;
    }
    case SYMB_KIND_STATE_VAR:
    case SYMB_KIND_INPUT_VAR:
    case SYMB_KIND_FROZEN_VAR:
      if (r->kind == SYMB_KIND_STATE_VAR) self->state_vars_num--;
      else if (r->kind == SYMB_KIND_INPUT_VAR) self->input_vars_num--;
      else self->frozen_vars_num--;
      SymbType_destroy(SYMB_TYPE(r->field1));
      break;
    case SYMB_KIND_VARIABLE_ARRAY:
      self->variable_arrays_num--;
      SymbType_destroy(SYMB_TYPE(r->field1));
      break;
    case SYMB_KIND_FUNCTION:
      self->functions_num--;
      SymbType_destroy(SYMB_TYPE(r->field2));
      break;
    case SYMB_KIND_DEFINE: self->defines_num--; break;
    case SYMB_KIND_ARRAY_DEFINE: self->array_defines_num--; break;
    case SYMB_KIND_PARAMETER: self->parameters_num--; break;
    default: error_unreachable_code();
  }

  self->symbols[name] = TOMBSTONE;
  self->array[r->position] = Nil;
  symb_cache_free_record(self, r);
  self->holes++;
}

/* ---------------------------------------------------------------- life cycle */

SymbCache_ptr SymbCache_create(SymbTable_ptr table, const KavloEnv_ptr env)
{
  SymbCache_ptr self = new SymbCache();
  self->environment = env;
  self->options = OptsHandler_get(env);
  self->nodes = NodeMgr_get(env);
  self->printer = MasterPrinter_get(env);
  self->logger = Logger_get(env);
  self->symb_table = table;
  self->capacity = SYMB_CACHE_INITIAL_CAPACITY;
  self->array = ALLOC(node_ptr, self->capacity);
  for (uint32_t i = 0; i < self->capacity; ++i) self->array[i] = Nil;
  self->used = 0;
  self->holes = 0;
  self->constants_num = self->state_vars_num = self->input_vars_num = self->frozen_vars_num = 0;
  self->defines_num = self->functions_num = self->array_defines_num = 0;
  self->variable_arrays_num = self->parameters_num = 0;
  self->enum_vars_num = self->continuous_vars_num = self->inf_prec_vars_num = 0;
  for (int i = 0; i < 3; ++i) self->triggers[i] = NULL;
  self->free_list = NULL;
  return self;
}

void SymbCache_destroy(SymbCache_ptr self)
{
  for (auto& entry : self->symbols) {
    SymbolRecord* r = entry.second;
    if (r == TOMBSTONE) continue;
    if ((r->kind & (SYMB_KIND_VARS | SYMB_KIND_VARIABLE_ARRAY)) != 0) {
      SymbType_destroy(SYMB_TYPE(r->field1));
    }
    else if (r->kind == SYMB_KIND_FUNCTION) {
      SymbType_destroy(SYMB_TYPE(r->field2));
    }
  }
  for (SymbolRecord* block : self->blocks) FREE(block);
  FREE(self->array);
  for (int i = 0; i < 3; ++i) {
    if (self->triggers[i] == NULL) continue;
    for (Trigger& t : *self->triggers[i]) {
      if (t.must_free_arg) FREE(t.arg);
    }
    delete self->triggers[i];
  }
  delete self;
}

KavloEnv_ptr SymbCache_get_environment(const SymbCache_ptr self) { return self->environment; }

uint32_t symb_cache_get_capacity(const SymbCache_ptr self) { return self->capacity; }

/* -------------------------------------------------------------- declarations */

void SymbCache_new_constant(SymbCache_ptr self, node_ptr name)
{
  SymbolRecord* r = symb_cache_lookup(self, name);
  if (r != NULL) {
    core_assert(r->kind == SYMB_KIND_CONSTANT);
    r->field1 = (void*)((intptr_t)r->field1 + 1);
    return;
  }
  symb_cache_new_symbol(self, name, SYMB_KIND_CONSTANT, (void*)(intptr_t)1, Nil);
}

void SymbCache_new_state_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_STATE_VAR, type, Nil);
}

void SymbCache_new_input_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_INPUT_VAR, type, Nil);
}

void SymbCache_new_frozen_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_FROZEN_VAR, type, Nil);
}

void SymbCache_new_define(SymbCache_ptr self, node_ptr name, node_ptr context, node_ptr body)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_DEFINE, context, body);
}

void SymbCache_new_array_define(SymbCache_ptr self, node_ptr name, node_ptr context,
                                node_ptr body)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_ARRAY_DEFINE, context, body);
}

void SymbCache_new_parameter(SymbCache_ptr self, node_ptr name, node_ptr context,
                             node_ptr actual)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_PARAMETER, context, actual);
}

void SymbCache_new_function(SymbCache_ptr self, node_ptr name, node_ptr context,
                            SymbType_ptr type)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_FUNCTION, context, NODE_PTR(type));
}

void SymbCache_new_variable_array(SymbCache_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_cache_new_symbol(self, name, SYMB_KIND_VARIABLE_ARRAY, type, Nil);
}

void SymbCache_redeclare_state_as_frozen_var(SymbCache_ptr self, node_ptr name)
{
  SymbolRecord* r = symb_cache_get(self, name);
  core_assert(r->kind == SYMB_KIND_STATE_VAR);
  r->kind = SYMB_KIND_FROZEN_VAR;
  self->state_vars_num--;
  self->frozen_vars_num++;
}

/* ------------------------------------------------------------------ removals */

static void symb_cache_remove_one(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_symbol(self, name);
  symb_cache_check_compaction(self);
}

void SymbCache_remove_var(SymbCache_ptr self, node_ptr name) { symb_cache_remove_one(self, name); }
void SymbCache_remove_constant(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_one(self, name);
}
void SymbCache_remove_define(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_one(self, name);
}
void SymbCache_remove_function(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_one(self, name);
}
void SymbCache_remove_parameter(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_one(self, name);
}
void SymbCache_remove_variable_array(SymbCache_ptr self, node_ptr name)
{
  symb_cache_remove_one(self, name);
}

void SymbCache_remove_symbols(SymbCache_ptr self, const node_ptr* symbols, uint32_t count)
{
  for (uint32_t i = 0; i < count; ++i) {
    if (symbols[i] != Nil) symb_cache_remove_symbol(self, symbols[i]);
  }
  symb_cache_check_compaction(self);
}

/* ------------------------------------------------------------------- queries */

boolean SymbCache_is_symbol_declared(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_lookup(self, name) != NULL;
}

SymbKind SymbCache_get_symbol_kind(const SymbCache_ptr self, node_ptr name)
{
  return (SymbKind)symb_cache_get(self, name)->kind;
}

boolean SymbCache_is_symbol_state_var(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_STATE_VAR);
}
boolean SymbCache_is_symbol_input_var(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_INPUT_VAR);
}
boolean SymbCache_is_symbol_frozen_var(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_FROZEN_VAR);
}
boolean SymbCache_is_symbol_state_frozen_var(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_STATE_FROZEN_VARS);
}
boolean SymbCache_is_symbol_var(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_VARS);
}
boolean SymbCache_is_symbol_constant(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_CONSTANT);
}
boolean SymbCache_is_symbol_define(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_DEFINE);
}
boolean SymbCache_is_symbol_array_define(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_ARRAY_DEFINE);
}
boolean SymbCache_is_symbol_parameter(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_PARAMETER);
}
boolean SymbCache_is_symbol_function(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_FUNCTION);
}
boolean SymbCache_is_symbol_variable_array(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_has_kind(self, name, SYMB_KIND_VARIABLE_ARRAY);
}

SymbType_ptr SymbCache_get_var_type(const SymbCache_ptr self, node_ptr name)
{
  return SYMB_TYPE(symb_cache_get(self, name)->field1);
}
SymbType_ptr SymbCache_get_variable_array_type(const SymbCache_ptr self, node_ptr name)
{
  return SYMB_TYPE(symb_cache_get(self, name)->field1);
}
SymbType_ptr SymbCache_get_function_type(const SymbCache_ptr self, node_ptr name)
{
  return SYMB_TYPE(symb_cache_get(self, name)->field2);
}
node_ptr SymbCache_get_function_context(const SymbCache_ptr self, node_ptr name)
{
  return NODE_PTR(symb_cache_get(self, name)->field1);
}
node_ptr SymbCache_get_define_body(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_get(self, name)->field2;
}
node_ptr SymbCache_get_define_context(const SymbCache_ptr self, node_ptr name)
{
  return NODE_PTR(symb_cache_get(self, name)->field1);
}

node_ptr SymbCache_get_define_flatten_body(const SymbCache_ptr self, node_ptr name)
{
  SymbolRecord* r = symb_cache_get(self, name);
  core_assert(r->kind == SYMB_KIND_DEFINE);
  if (r->field3 == Nil) {
    node_ptr flat = Compile_flatten_get_definition(self->symb_table, name, 1);
    /* The flattening may have declared or removed symbols: look again. */
    r = symb_cache_get(self, name);
    r->field3 = flat;
  }
  return r->field3;
}

node_ptr SymbCache_get_array_define_body(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_get(self, name)->field2;
}
node_ptr SymbCache_get_array_define_context(const SymbCache_ptr self, node_ptr name)
{
  return NODE_PTR(symb_cache_get(self, name)->field1);
}
node_ptr SymbCache_get_actual_parameter(const SymbCache_ptr self, node_ptr name)
{
  return symb_cache_get(self, name)->field2;
}
node_ptr SymbCache_get_actual_parameter_context(const SymbCache_ptr self, node_ptr name)
{
  return NODE_PTR(symb_cache_get(self, name)->field1);
}

node_ptr SymbCache_get_flatten_actual_parameter(const SymbCache_ptr self, node_ptr name)
{
  SymbolRecord* r = symb_cache_get(self, name);
  core_assert(r->kind == SYMB_KIND_PARAMETER);
  if (r->field3 == Nil) {
    r->field3 = NodeMgr_find_node(self->nodes, CONTEXT, NODE_PTR(r->field1), r->field2);
  }
  return r->field3;
}

template <typename Pred>
static boolean symb_cache_list_any(NodeList_ptr list, Pred pred)
{
  for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    if (pred(NodeList_get_elem_at(list, it))) return true;
  }
  return false;
}

boolean SymbCache_list_contains_input_var(const SymbCache_ptr self, NodeList_ptr list)
{
  return symb_cache_list_any(list, [self](node_ptr n) { return SymbCache_is_symbol_input_var(self, n); });
}

boolean SymbCache_list_contains_state_frozen_var(const SymbCache_ptr self, NodeList_ptr list)
{
  return symb_cache_list_any(
      list, [self](node_ptr n) { return SymbCache_is_symbol_state_frozen_var(self, n); });
}

boolean SymbCache_list_contains_undef_var(const SymbCache_ptr self, NodeList_ptr list)
{
  return symb_cache_list_any(list, [self](node_ptr n) { return !SymbCache_is_symbol_declared(self, n); });
}

boolean SymbCache_is_variable_array_element(const SymbCache_ptr self, node_ptr expr)
{
  for (node_ptr e = expr; e != Nil && node_get_type(e) == ARRAY &&
                          node_get_right(e) != Nil && node_get_type(node_get_right(e)) == NUMBER;
       e = node_get_left(e)) {
    node_ptr array = node_get_left(e);
    if (SymbCache_is_symbol_variable_array(self, array)) {
      SymbType_ptr type = SymbCache_get_variable_array_type(self, array);
      if (!SymbType_is_array(type)) return false;
      int index = NODE_TO_INT(node_get_left(node_get_right(e)));
      return SymbType_get_array_lower_bound(type) <= index &&
             index <= SymbType_get_array_upper_bound(type);
    }
  }
  return false;
}

/* ------------------------------------------------------------------ counters */

int SymbCache_get_constants_num(const SymbCache_ptr self) { return self->constants_num; }
int SymbCache_get_state_vars_num(const SymbCache_ptr self) { return self->state_vars_num; }
int SymbCache_get_input_vars_num(const SymbCache_ptr self) { return self->input_vars_num; }
int SymbCache_get_frozen_vars_num(const SymbCache_ptr self) { return self->frozen_vars_num; }
int SymbCache_get_defines_num(const SymbCache_ptr self) { return self->defines_num; }
int SymbCache_get_functions_num(const SymbCache_ptr self) { return self->functions_num; }
int SymbCache_get_array_defines_num(const SymbCache_ptr self) { return self->array_defines_num; }
int SymbCache_get_variable_arrays_num(const SymbCache_ptr self)
{
  return self->variable_arrays_num;
}
int SymbCache_get_parameters_num(const SymbCache_ptr self) { return self->parameters_num; }
int SymbCache_get_symbols_num(const SymbCache_ptr self)
{
  return self->constants_num + self->state_vars_num + self->input_vars_num +
         self->frozen_vars_num + self->defines_num + self->functions_num +
         self->array_defines_num + self->variable_arrays_num + self->parameters_num;
}
int SymbCache_get_enum_vars_num(const SymbCache_ptr self) { return self->enum_vars_num; }
int SymbCache_get_continuous_vars_num(const SymbCache_ptr self)
{
  return self->continuous_vars_num;
}
int SymbCache_get_infinite_precision_vars_num(const SymbCache_ptr self)
{
  return self->inf_prec_vars_num;
}

/* ----------------------------------------------------------------- iteration */

static boolean symb_cache_iter_accepts(const SymbCache_ptr self, const SymbTableIter* iter)
{
  node_ptr s = self->array[iter->index];
  if (s == Nil) return false;
  if ((symb_cache_get(self, s)->kind & iter->mask) == 0) return false;
  return iter->filter == NULL || iter->filter(iter->st, s, iter->arg);
}

static void symb_cache_iter_skip(const SymbCache_ptr self, SymbTableIter* iter)
{
  while (iter->index < self->used && !symb_cache_iter_accepts(self, iter)) iter->index++;
}

void SymbCache_gen_iter(const SymbCache_ptr self, SymbTableIter* iter, unsigned int mask)
{
  iter->index = 0;
  iter->mask = mask;
  iter->filter = NULL;
  iter->layer_filter = NULL;
  iter->st = self->symb_table;
  iter->arg = NULL;
  symb_cache_iter_skip(self, iter);
}

void SymbCache_iter_next(const SymbCache_ptr self, SymbTableIter* iter)
{
  if (iter->index >= self->used) return;
  iter->index++;
  symb_cache_iter_skip(self, iter);
}

boolean SymbCache_iter_is_end(const SymbCache_ptr self, const SymbTableIter* iter)
{
  return iter->index >= self->used;
}

node_ptr SymbCache_iter_get_symbol(const SymbCache_ptr self, const SymbTableIter* iter)
{
  core_assert(iter->index < self->used);
  return self->array[iter->index];
}

void SymbCache_iter_set_filter(const SymbCache_ptr self, SymbTableIter* iter,
                               SymbTableIterFilterFun filter, void* arg)
{
  iter->filter = filter;
  iter->arg = arg;
  iter->st = self->symb_table;
  symb_cache_iter_skip(self, iter);
}

/* ------------------------------------------------------------------ triggers */

static void symb_cache_check_action(SymbTriggerAction action)
{
  if (action != SYMB_TRIGGER_ADD && action != SYMB_TRIGGER_REMOVE &&
      action != SYMB_TRIGGER_REDECLARE) {
    printf("Invalid trigger action");
    error_unreachable_code();
  }
}

void SymbCache_add_trigger(SymbCache_ptr self, SymbTableTriggerFun trigger,
                           SymbTriggerAction action, void* arg, boolean must_free_arg)
{
  symb_cache_check_action(action);
  if (self->triggers[action] == NULL) self->triggers[action] = new std::vector<Trigger>();
  self->triggers[action]->push_back(Trigger{trigger, arg, must_free_arg});
}

void SymbCache_remove_trigger(SymbCache_ptr self, SymbTableTriggerFun trigger,
                              SymbTriggerAction action)
{
  symb_cache_check_action(action);
  std::vector<Trigger>* list = self->triggers[action];
  if (list == NULL) return;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (it->trigger != trigger) continue;
    if (it->must_free_arg) FREE(it->arg);
    list->erase(it);
    break;
  }
  if (list->empty()) {
    delete list;
    self->triggers[action] = NULL;
  }
}
