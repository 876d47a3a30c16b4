/* Symbol layers. */
#include "base/core/compile/symb_table/SymbLayer.h"

#include <unordered_map>

#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

#define SYMB_LAYER_INITIAL_CAPACITY 8u

typedef struct SymbLayer_TAG {
  OptsHandler_ptr options;
  StreamMgr_ptr streams;
  MasterPrinter_ptr printer;
  ErrorMgr_ptr errmgr;
  Logger_ptr logger;

  char* name;
  LayerInsertPolicy insert_policy;
  int committed_to_encs;

  node_ptr* symbols;
  uint32_t capacity;
  uint32_t used;
  uint32_t holes;
  std::unordered_map<node_ptr, uint32_t>* positions; /* position + 1 */

  SymbCache_ptr cache;

  int constants_num, state_vars_num, input_vars_num, frozen_vars_num, defines_num,
      functions_num, array_defines_num, variable_arrays_num, parameters_num;
  int bool_state_vars_num, bool_input_vars_num, bool_frozen_vars_num;
} SymbLayer;

/* ------------------------------------------------------------------ helpers */

static boolean symb_layer_verbose(const SymbLayer_ptr self, int level)
{
  return opt_verbose_level_gt(self->options, level);
}

static void symb_layer_log(const SymbLayer_ptr self, const char* fmt, node_ptr name)
{
  if (symb_layer_verbose(self, 3)) Logger_nlog(self->logger, self->printer, fmt, self->name, name);
}

/* Prints the error with the name, then ends with the internal error. */
[[noreturn]] static void symb_layer_refuse(const SymbLayer_ptr self, const char* error_fmt,
                                           node_ptr name, const char* internal)
{
  StreamMgr_nprint_error(self->streams, self->printer, error_fmt, name);
  ErrorMgr_internal_error(self->errmgr, "%s", internal);
}

/* Appends the symbol to the array and records its position. */
static void symb_layer_add_symbol(SymbLayer_ptr self, node_ptr name)
{
  if (self->used == self->capacity) {
    self->capacity *= 2;
    self->symbols = REALLOC(node_ptr, self->symbols, self->capacity);
    for (uint32_t i = self->used; i < self->capacity; ++i) self->symbols[i] = Nil;
  }
  self->symbols[self->used] = name;
  (*self->positions)[name] = self->used + 1;
  self->used++;
}

static void symb_layer_compact(SymbLayer_ptr self)
{
  uint32_t new_capacity = self->capacity / 2;
  node_ptr* symbols = ALLOC(node_ptr, new_capacity);
  uint32_t n = 0;
  for (uint32_t i = 0; i < self->used; ++i) {
    node_ptr s = self->symbols[i];
    if (s == Nil) continue;
    symbols[n] = s;
    (*self->positions)[s] = n + 1;
    ++n;
  }
  for (uint32_t i = n; i < new_capacity; ++i) symbols[i] = Nil;
  FREE(self->symbols);
  self->symbols = symbols;
  self->capacity = new_capacity;
  self->used = n;
  self->holes = 0;
}

static void symb_layer_forget_symbol(SymbLayer_ptr self, node_ptr name)
{
  auto it = self->positions->find(name);
  core_assert(it != self->positions->end());
  self->symbols[it->second - 1] = Nil;
  self->positions->erase(it);
  self->holes++;
  if (self->capacity > SYMB_LAYER_INITIAL_CAPACITY &&
      (double)self->holes / (double)self->capacity > 0.75) {
    symb_layer_compact(self);
  }
}

/* ---------------------------------------------------------------- life cycle */

SymbLayer_ptr SymbLayer_create(const char* name, const LayerInsertPolicy policy,
                               SymbCache_ptr cache)
{
  SymbLayer_ptr self = ALLOC(SymbLayer, 1);
  SYMB_LAYER_CHECK_INSTANCE(self);
  KavloEnv_ptr env = SymbCache_get_environment(cache);
  self->options = OptsHandler_get(env);
  self->streams = StreamMgr_get(env);
  self->printer = MasterPrinter_get(env);
  self->errmgr = ErrorMgr_get(env);
  self->logger = Logger_get(env);
  self->name = name == NULL ? NULL : Mem_strdup(name);
  self->insert_policy = policy;
  self->committed_to_encs = 0;
  self->capacity = SYMB_LAYER_INITIAL_CAPACITY;
  self->symbols = ALLOC(node_ptr, self->capacity);
  for (uint32_t i = 0; i < self->capacity; ++i) self->symbols[i] = Nil;
  self->used = 0;
  self->holes = 0;
  self->positions = new std::unordered_map<node_ptr, uint32_t>();
  self->cache = cache;
  self->constants_num = self->state_vars_num = self->input_vars_num = 0;
  self->frozen_vars_num = self->defines_num = self->functions_num = 0;
  self->array_defines_num = self->variable_arrays_num = self->parameters_num = 0;
  self->bool_state_vars_num = self->bool_input_vars_num = self->bool_frozen_vars_num = 0;
  return self;
}

void SymbLayer_destroy(SymbLayer_ptr self)
{
  SymbCache_remove_symbols(self->cache, self->symbols, self->used);
  symb_layer_free(self);
}

void symb_layer_free(SymbLayer_ptr self)
{
  FREE(self->name);
  FREE(self->symbols);
  delete self->positions;
  FREE(self);
}

void SymbLayer_set_name(SymbLayer_ptr self, const char* new_name)
{
  FREE(self->name);
  self->name = new_name == NULL ? NULL : Mem_strdup(new_name);
}

const char* SymbLayer_get_name(const SymbLayer_ptr self) { return self->name; }

LayerInsertPolicy SymbLayer_get_insert_policy(const SymbLayer_ptr self)
{
  return self->insert_policy == LAYER_INSERT_DEFAULT ? LAYER_INSERT_LAST : self->insert_policy;
}

boolean SymbLayer_must_insert_before(const SymbLayer_ptr self, const SymbLayer_ptr other)
{
  LayerInsertPolicy mine = SymbLayer_get_insert_policy(self);
  LayerInsertPolicy others = SymbLayer_get_insert_policy(other);
  switch (mine) {
    case LAYER_INSERT_LAST:
      return others == LAYER_INSERT_LAST_ALWAYS;
    case LAYER_INSERT_FIRST_ALWAYS:
      return true;
    case LAYER_INSERT_FIRST:
      return others != LAYER_INSERT_FIRST_ALWAYS;
    default:
      ErrorMgr_internal_error(self->errmgr, "Unexpected layer insertion policy");
  }
}

KavloEnv_ptr SymbLayer_get_environment(const SymbLayer_ptr self)
{
  return SymbCache_get_environment(self->cache);
}

void SymbLayer_committed_to_encoding(SymbLayer_ptr self)
{
  self->committed_to_encs++;
  if (symb_layer_verbose(self, 4)) {
    Logger_log(self->logger, "SymbLayer '%s': committed to %d encodings\n", self->name,
               self->committed_to_encs);
  }
}

void SymbLayer_removed_from_encoding(SymbLayer_ptr self)
{
  self->committed_to_encs--;
  if (symb_layer_verbose(self, 4)) {
    Logger_log(self->logger, "SymbLayer '%s': removed from encoding (%d remaining)\n",
               self->name, self->committed_to_encs);
  }
}

/* -------------------------------------------------------------------- checks */

boolean SymbLayer_can_declare_constant(const SymbLayer_ptr self, const node_ptr name)
{
  return self->positions->find(name) == self->positions->end();
}

#define SYMB_LAYER_UNDECLARED_CHECK(fn)                                  \
  boolean fn(const SymbLayer_ptr self, const node_ptr name)              \
  {                                                                      \
    return !SymbCache_is_symbol_declared(self->cache, name);             \
  }
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_var)
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_define)
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_parameter)
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_array_define)
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_variable_array)
SYMB_LAYER_UNDECLARED_CHECK(SymbLayer_can_declare_function)
#undef SYMB_LAYER_UNDECLARED_CHECK

/* -------------------------------------------------------------- declarations */

void SymbLayer_declare_constant(SymbLayer_ptr self, node_ptr name)
{
  SymbCache_new_constant(self->cache, name);
  symb_layer_add_symbol(self, name);
  self->constants_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new constant '%N'\n", name);
}

/* The three kinds of variables. */
static void symb_layer_declare_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type,
                                   SymbKind kind)
{
  static const char* const errors[] = {"Error: Cannot declare state variable '%N'\n",
                                       "Error: Cannot declare input variable '%N'\n",
                                       "Error: Cannot declare frozen variable '%N'\n"};
  static const char* const logs[] = {"SymbLayer '%s': declared new state variable '%N'\n",
                                     "SymbLayer '%s': declared new input variable '%N'\n",
                                     "SymbLayer '%s': declared new frozen variable '%N'\n"};
  const int k = kind == SYMB_KIND_STATE_VAR ? 0 : (kind == SYMB_KIND_INPUT_VAR ? 1 : 2);
  if (!SymbLayer_can_declare_var(self, name)) {
    symb_layer_refuse(self, errors[k], name, "Symbol already declared");
  }
  const boolean is_bool = SymbType_is_boolean(type);
  switch (k) {
    case 0:
      SymbCache_new_state_var(self->cache, name, type);
      self->state_vars_num++;
      if (is_bool) self->bool_state_vars_num++;
      break;
    case 1:
      SymbCache_new_input_var(self->cache, name, type);
      self->input_vars_num++;
      if (is_bool) self->bool_input_vars_num++;
      break;
    default:
      SymbCache_new_frozen_var(self->cache, name, type);
      self->frozen_vars_num++;
      if (is_bool) self->bool_frozen_vars_num++;
      break;
  }
  symb_layer_add_symbol(self, name);
  symb_layer_log(self, logs[k], name);
}

void SymbLayer_declare_state_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_layer_declare_var(self, name, type, SYMB_KIND_STATE_VAR);
}

void SymbLayer_declare_input_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_layer_declare_var(self, name, type, SYMB_KIND_INPUT_VAR);
}

void SymbLayer_declare_frozen_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type)
{
  symb_layer_declare_var(self, name, type, SYMB_KIND_FROZEN_VAR);
}

void SymbLayer_declare_define(SymbLayer_ptr self, node_ptr name, node_ptr context,
                              node_ptr definition)
{
  if (!SymbLayer_can_declare_define(self, name)) {
    symb_layer_refuse(self, "Error: Cannot declare DEFINE '%N'\n", name,
                      "SymbLayer_declare_define: name already declared\n");
  }
  SymbCache_new_define(self->cache, name, context, definition);
  symb_layer_add_symbol(self, name);
  self->defines_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new DEFINE '%N'\n", name);
}

void SymbLayer_declare_array_define(SymbLayer_ptr self, node_ptr name, node_ptr context,
                                    node_ptr definition)
{
  if (!SymbLayer_can_declare_array_define(self, name)) {
    symb_layer_refuse(self, "Error: Cannot declare define array '%N'\n", name,
                      "SymbLayer_declare_define: name already declared\n");
  }
  SymbCache_new_array_define(self->cache, name, context, definition);
  symb_layer_add_symbol(self, name);
  self->array_defines_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new define array '%N'\n", name);
}

void SymbLayer_declare_parameter(SymbLayer_ptr self, node_ptr formal, node_ptr context,
                                 node_ptr actual)
{
  if (!SymbLayer_can_declare_parameter(self, formal)) {
    symb_layer_refuse(self, "Error: Cannot declare parameter '%N'\n", formal,
                      "SymbLayer_declare_parameter: formal param already declared\n");
  }
  SymbCache_new_parameter(self->cache, formal, context, actual);
  symb_layer_add_symbol(self, formal);
  self->parameters_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new parameter '%N'\n", formal);
}

void SymbLayer_declare_variable_array(SymbLayer_ptr self, node_ptr name, SymbType_ptr type)
{
  if (!SymbLayer_can_declare_variable_array(self, name)) {
    symb_layer_refuse(self, "Error: Cannot declare variable array '%N'\n", name,
                      "Symbol already declared");
  }
  SymbCache_new_variable_array(self->cache, name, type);
  symb_layer_add_symbol(self, name);
  self->variable_arrays_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new variable_array '%N'\n", name);
}

void SymbLayer_declare_function(SymbLayer_ptr self, node_ptr name, node_ptr context,
                                SymbType_ptr type)
{
  SymbCache_new_function(self->cache, name, context, type);
  symb_layer_add_symbol(self, name);
  self->functions_num++;
  symb_layer_log(self, "SymbLayer '%s': declared new function '%N'\n", name);
}

void SymbLayer_redeclare_state_as_frozen_var(SymbLayer_ptr self, node_ptr name)
{
  SymbCache_redeclare_state_as_frozen_var(self->cache, name);
  self->state_vars_num--;
  self->frozen_vars_num++;
  if (SymbType_is_boolean(SymbCache_get_var_type(self->cache, name))) {
    self->bool_state_vars_num--;
    self->bool_frozen_vars_num++;
  }
  symb_layer_log(self, "SymbLayer '%s': redeclared state var '%N' as frozen var\n", name);
}

/* ------------------------------------------------------------------ removals */

void SymbLayer_remove_var(SymbLayer_ptr self, node_ptr name)
{
  const boolean is_bool = SymbType_is_boolean(SymbCache_get_var_type(self->cache, name));
  if (SymbCache_is_symbol_state_var(self->cache, name)) {
    self->state_vars_num--;
    if (is_bool) self->bool_state_vars_num--;
  }
  else if (SymbCache_is_symbol_frozen_var(self->cache, name)) {
    self->frozen_vars_num--;
    if (is_bool) self->bool_frozen_vars_num--;
  }
  else if (SymbCache_is_symbol_input_var(self->cache, name)) {
    self->input_vars_num--;
    if (is_bool) self->bool_input_vars_num--;
  }
  else {
    error_unreachable_code();
  }
  SymbCache_remove_var(self->cache, name);
  symb_layer_forget_symbol(self, name);
  symb_layer_log(self, "SymbLayer '%s': removed variable '%N'\n", name);
}

void SymbLayer_remove_define(SymbLayer_ptr self, node_ptr name)
{
  self->defines_num--;
  SymbCache_remove_define(self->cache, name);
  symb_layer_forget_symbol(self, name);
  symb_layer_log(self, "SymbLayer '%s': removed define '%N'\n", name);
}

void SymbLayer_remove_function(SymbLayer_ptr self, node_ptr name)
{
  self->functions_num--;
  SymbCache_remove_function(self->cache, name);
  symb_layer_forget_symbol(self, name);
  symb_layer_log(self, "SymbLayer '%s': removed function '%N'\n", name);
}

void SymbLayer_remove_variable_array(SymbLayer_ptr self, node_ptr name)
{
  self->variable_arrays_num--;
  SymbCache_remove_variable_array(self->cache, name);
  symb_layer_forget_symbol(self, name);
  symb_layer_log(self, "SymbLayer '%s': removed array '%N'\n", name);
}

void SymbLayer_remove_symbol(SymbLayer_ptr self, node_ptr name)
{
  if (SymbCache_is_symbol_var(self->cache, name)) SymbLayer_remove_var(self, name);
  else if (SymbCache_is_symbol_define(self->cache, name)) SymbLayer_remove_define(self, name);
  else if (SymbCache_is_symbol_function(self->cache, name)) SymbLayer_remove_function(self, name);
  else if (SymbCache_is_symbol_variable_array(self->cache, name)) {
    SymbLayer_remove_variable_array(self, name);
  }
}

/* -------------------------------------------------------- membership, counts */

boolean SymbLayer_is_symbol_in_layer(SymbLayer_ptr self, const node_ptr name)
{
  return self->positions->find(name) != self->positions->end();
}

boolean SymbLayer_is_var_in_layer(SymbLayer_ptr self, const node_ptr name)
{
  return SymbLayer_is_symbol_in_layer(self, name) && SymbCache_is_symbol_var(self->cache, name);
}

boolean SymbLayer_is_not_variable_array_element(SymbLayer_ptr self, const node_ptr expr)
{
  return !SymbCache_is_variable_array_element(self->cache, expr);
}

int SymbLayer_get_symbols_num(const SymbLayer_ptr self)
{
  return self->constants_num + self->state_vars_num + self->input_vars_num +
         self->frozen_vars_num + self->defines_num + self->functions_num +
         self->array_defines_num + self->variable_arrays_num + self->parameters_num;
}
int SymbLayer_get_vars_num(const SymbLayer_ptr self)
{
  return self->state_vars_num + self->input_vars_num + self->frozen_vars_num;
}
int SymbLayer_get_constants_num(const SymbLayer_ptr self) { return self->constants_num; }
int SymbLayer_get_state_vars_num(const SymbLayer_ptr self) { return self->state_vars_num; }
int SymbLayer_get_bool_state_vars_num(const SymbLayer_ptr self)
{
  return self->bool_state_vars_num;
}
int SymbLayer_get_frozen_vars_num(const SymbLayer_ptr self) { return self->frozen_vars_num; }
int SymbLayer_get_bool_frozen_vars_num(const SymbLayer_ptr self)
{
  return self->bool_frozen_vars_num;
}
int SymbLayer_get_input_vars_num(const SymbLayer_ptr self) { return self->input_vars_num; }
int SymbLayer_get_bool_input_vars_num(const SymbLayer_ptr self)
{
  return self->bool_input_vars_num;
}
int SymbLayer_get_defines_num(const SymbLayer_ptr self) { return self->defines_num; }
int SymbLayer_get_functions_num(const SymbLayer_ptr self) { return self->functions_num; }
int SymbLayer_get_array_defines_num(const SymbLayer_ptr self)
{
  return self->array_defines_num;
}
int SymbLayer_get_parameters_num(const SymbLayer_ptr self) { return self->parameters_num; }
int SymbLayer_get_variable_arrays_num(const SymbLayer_ptr self)
{
  return self->variable_arrays_num;
}

uint32_t symb_layer_get_capacity(const SymbLayer_ptr self) { return self->capacity; }

/* ----------------------------------------------------------------- iteration */

static boolean symb_layer_iter_accepts(const SymbLayer_ptr self, const SymbTableIter* iter)
{
  node_ptr s = self->symbols[iter->index];
  if (s == Nil) return false;
  if ((SymbCache_get_symbol_kind(self->cache, s) & iter->mask) == 0) return false;
  return iter->layer_filter == NULL || iter->layer_filter(self, s, iter->arg);
}

static void symb_layer_iter_skip(const SymbLayer_ptr self, SymbTableIter* iter)
{
  while (iter->index < self->used && !symb_layer_iter_accepts(self, iter)) iter->index++;
}

void SymbLayer_gen_iter(const SymbLayer_ptr self, SymbTableIter* iter, unsigned int mask)
{
  iter->index = 0;
  iter->mask = mask;
  iter->filter = NULL;
  iter->layer_filter = NULL;
  iter->st = NULL;
  iter->arg = NULL;
  symb_layer_iter_skip(self, iter);
}

void SymbLayer_iter_next(const SymbLayer_ptr self, SymbTableIter* iter)
{
  if (iter->index >= self->used) return;
  iter->index++;
  symb_layer_iter_skip(self, iter);
}

boolean SymbLayer_iter_is_end(const SymbLayer_ptr self, const SymbTableIter* iter)
{
  return iter->index >= self->used;
}

node_ptr SymbLayer_iter_get_symbol(const SymbLayer_ptr self, const SymbTableIter* iter)
{
  core_assert(iter->index < self->used);
  return self->symbols[iter->index];
}

void SymbLayer_iter_set_filter(const SymbLayer_ptr self, SymbTableIter* iter,
                               SymbLayerIterFilterFun filter, void* arg)
{
  iter->layer_filter = filter;
  iter->arg = arg;
  symb_layer_iter_skip(self, iter);
}

Set_t SymbLayer_iter_to_set(const SymbLayer_ptr self, SymbTableIter iter)
{
  Set_t result = Set_make_empty();
  for (; !SymbLayer_iter_is_end(self, &iter); SymbLayer_iter_next(self, &iter)) {
    result = Set_add_member(result, SymbLayer_iter_get_symbol(self, &iter));
  }
  return result;
}

NodeList_ptr SymbLayer_iter_to_list(const SymbLayer_ptr self, SymbTableIter iter)
{
  NodeList_ptr result = NodeList_create();
  for (; !SymbLayer_iter_is_end(self, &iter); SymbLayer_iter_next(self, &iter)) {
    NodeList_append(result, SymbLayer_iter_get_symbol(self, &iter));
  }
  return result;
}

unsigned int SymbLayer_iter_count(const SymbLayer_ptr self, SymbTableIter iter)
{
  unsigned int count = 0;
  for (; !SymbLayer_iter_is_end(self, &iter); SymbLayer_iter_next(self, &iter)) ++count;
  return count;
}
