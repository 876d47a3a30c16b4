/* The symbol table. */
#include "base/core/compile/symb_table/SymbTable.h"

#include <string.h>

#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/SymbTable_private.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/anonymizers/NodeAnonymizerBase.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/utils.h"

/* The number of the next fresh name, shared by all tables of an
   environment and kept in it for the environment's whole life (0 while
   nothing is stored). */
#define SYMB_TABLE_FRESH_COUNTER "symb_table_fresh_counter"

/* The argument of a handled hash's remove trigger. */
typedef struct SymbTableHashClearArg_TAG {
  hash_ptr hash;
  SymbTableHashDestroyFun destroy;
} SymbTableHashClearArg;

/* ------------------------------------------------------------------ helpers */

static KavloEnv_ptr symb_table_env(const SymbTable_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static void symb_table_log(const SymbTable_ptr self, const char* fmt, const char* a,
                           const char* b = NULL)
{
  if (!opt_verbose_level_gt(self->options, 3)) return;
  Logger_ptr logger = Logger_get(symb_table_env(self));
  Logger_log(logger, fmt, a, b);
}

static UString_ptr symb_table_intern(const SymbTable_ptr self, const char* text)
{
  return UStringMgr_find_string(self->strings, text);
}

static UString_ptr symb_table_class_key(const SymbTable_ptr self, const char* class_name)
{
  const char* name = class_name != NULL ? class_name : self->default_class_name;
  return name == NULL ? NULL : symb_table_intern(self, name);
}

static array_t* symb_table_class_array(const SymbTable_ptr self, const char* class_name)
{
  UString_ptr key = symb_table_class_key(self, class_name);
  if (key == NULL) return NULL;
  auto it = self->class_layers->find(key);
  return it == self->class_layers->end() ? NULL : it->second;
}

/* Index of the layer name in the class array, or -1. */
static int symb_table_class_index(array_t* names, const char* layer_name)
{
  for (int i = 0; i < array_n(names); ++i) {
    if (strcmp(array_fetch(char*, names, i), layer_name) == 0) return i;
  }
  return -1;
}

/* --------------------------------------------------------------- life cycle */

void symb_table_init(SymbTable_ptr self, const KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = symb_table_finalize;
  self->options = OptsHandler_get(env);
  self->streams = StreamMgr_get(env);
  self->nodes = NodeMgr_get(env);
  self->printer = MasterPrinter_get(env);
  self->strings = UStringMgr_get(env);
  self->cache = SymbCache_create(self, env);
  self->categories = new std::unordered_map<node_ptr, int>();
  self->temp_layer_name_suffix = 0;
  self->layers = NodeList_create();
  self->class_layers = new std::unordered_map<UString_ptr, array_t*>();
  self->class_names = NodeList_create();
  self->default_class_name = NULL;
  self->name2layer = new std::unordered_map<UString_ptr, SymbLayer_ptr>();
  self->det_counter = 0;
  self->type_checker = NULL;
  self->name_resolution = NameResolution_create();
  self->handled_hashes = new std::unordered_map<std::string, SymbTableHandledHash>();
  self->noncontinuous_vars = Set_make_empty();
  self->noncontinuous_trigger_set = false;
  self->type_checker = TypeChecker_create(self);
}

void symb_table_deinit(SymbTable_ptr self)
{
  if (self->type_checker != NULL) TypeChecker_destroy(self->type_checker);
  self->type_checker = NULL;
  NodeList_destroy(self->class_names);
  for (auto& entry : *self->class_layers) {
    array_t* names = entry.second;
    for (int i = 0; i < array_n(names); ++i) Mem_free(array_fetch(char*, names, i));
    array_free(names);
  }
  delete self->class_layers;
  FREE(self->default_class_name);

  for (NodeListIter it = NodeList_get_first_iter(self->layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    symb_layer_free(SYMB_LAYER(NodeList_get_elem_at(self->layers, it)));
  }
  NodeList_destroy(self->layers);
  SymbCache_destroy(self->cache);
  delete self->categories;
  delete self->name2layer;
  NameResolution_destroy(self->name_resolution);

  for (auto& entry : *self->handled_hashes) {
    if (entry.second.structure_kind != 0) {
      printf("Unhandled structure type");
      error_unreachable_code();
    }
    free_assoc(entry.second.hash);
  }
  delete self->handled_hashes;
  Set_release(self->noncontinuous_vars);
  env_object_deinit(ENV_OBJECT(self));
}

void symb_table_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  SymbTable_ptr self = SYMB_TABLE(object);
  symb_table_deinit(self);
  FREE(self);
}

SymbTable_ptr SymbTable_create(const KavloEnv_ptr env)
{
  SymbTable_ptr self = ALLOC(SymbTable, 1);
  SYMB_TABLE_CHECK_INSTANCE(self);
  symb_table_init(self, env);
  return self;
}

void SymbTable_destroy(SymbTable_ptr self)
{
  SYMB_TABLE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SymbTable_ptr SymbTable_get(const KavloEnv_ptr env)
{
  return SYMB_TABLE(KavloEnv_get_value(env, ENV_SYMB_TABLE));
}

TypeChecker_ptr SymbTable_get_type_checker(const SymbTable_ptr self) { return self->type_checker; }

void symb_table_set_type_checker(SymbTable_ptr self, TypeChecker_ptr checker)
{
  self->type_checker = checker;
}

/* -------------------------------------------------------------------- layers */

SymbLayer_ptr SymbTable_create_layer(SymbTable_ptr self, const char* layer_name,
                                     const LayerInsertPolicy policy)
{
  char buf[64];
  if (layer_name == NULL) {
    int n = snprintf(buf, sizeof(buf), "__TempLayer_%d", self->temp_layer_name_suffix);
    SNPRINTF_CHECK(n, sizeof(buf));
    self->temp_layer_name_suffix++;
    layer_name = buf;
  }
  SymbLayer_ptr layer = SymbLayer_create(layer_name, policy, self->cache);

  NodeListIter it = NodeList_get_first_iter(self->layers);
  for (; !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    if (SymbLayer_must_insert_before(layer, SYMB_LAYER(NodeList_get_elem_at(self->layers, it)))) {
      break;
    }
  }
  NodeList_insert_before(self->layers, it, NODE_PTR(layer));
  (*self->name2layer)[symb_table_intern(self, layer_name)] = layer;
  symb_table_log(self, "SymbTable: created new layer '%s'\n", layer_name);
  return layer;
}

SymbLayer_ptr SymbTable_create_layer_extended(SymbTable_ptr self, const char* prefix,
                                              const LayerInsertPolicy policy,
                                              boolean numbered)
{
  if (prefix != NULL && numbered) {
    char buf[50];
    int n = snprintf(buf, sizeof(buf), "%s%d", prefix, self->temp_layer_name_suffix);
    SNPRINTF_CHECK(n, sizeof(buf));
    self->temp_layer_name_suffix++;
    return SymbTable_create_layer(self, buf, policy);
  }
  return SymbTable_create_layer(self, prefix, policy);
}

void SymbTable_remove_layer(SymbTable_ptr self, SymbLayer_ptr layer)
{
  const char* name = SymbLayer_get_name(layer);
  symb_table_log(self, "SymbTable: destroying layer '%s'\n", name);
  for (NodeListIter it = NodeList_get_first_iter(self->class_names); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    const char* class_name = UStringMgr_get_string_text((UString_ptr)NodeList_get_elem_at(self->class_names, it));
    SymbTable_layer_remove_from_class(self, name, class_name);
  }
  NodeListIter it = NodeList_search(self->layers, NULL, layer);
  if (NodeListIter_is_end(it)) return;
  NodeList_remove_elem_at(self->layers, it);
  (*self->name2layer)[symb_table_intern(self, name)] = NULL;
  SymbLayer_destroy(layer);
}

void SymbTable_rename_layer(const SymbTable_ptr self, const char* layer_name,
                            const char* new_name)
{
  SymbLayer_ptr layer = SymbTable_get_layer(self, layer_name);
  core_assert(layer != NULL);
  for (auto& entry : *self->class_layers) {
    array_t* names = entry.second;
    int i = symb_table_class_index(names, layer_name);
    if (i < 0) continue;
    Mem_free(array_fetch(char*, names, i));
    array_insert(char*, names, i, Mem_strdup(new_name));
  }
  symb_table_log(self, "SymbTable: renamed layer '%s' to '%s'\n", layer_name, new_name);
  (*self->name2layer)[symb_table_intern(self, layer_name)] = NULL;
  (*self->name2layer)[symb_table_intern(self, new_name)] = layer;
  SymbLayer_set_name(layer, new_name);
}

SymbLayer_ptr SymbTable_get_layer(const SymbTable_ptr self, const char* layer_name)
{
  if (layer_name == NULL) return NULL;
  auto it = self->name2layer->find(symb_table_intern(self, layer_name));
  return it == self->name2layer->end() ? NULL : it->second;
}

boolean SymbTable_has_layer(const SymbTable_ptr self, const char* layer_name)
{
  return SymbTable_get_layer(self, layer_name) != NULL;
}

NodeList_ptr SymbTable_get_layers(const SymbTable_ptr self) { return self->layers; }

static SymbLayer_ptr symb_table_first_layer_holding(const SymbTable_ptr self, node_ptr name)
{
  for (NodeListIter it = NodeList_get_first_iter(self->layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(self->layers, it));
    if (SymbLayer_is_symbol_in_layer(layer, name)) return layer;
  }
  return NULL;
}

/* The first layer holding the name when the name passes the test. */
static SymbLayer_ptr symb_table_layer_if(const SymbTable_ptr self, node_ptr name,
                                         boolean (*test)(const SymbTable_ptr, const node_ptr))
{
  return test(self, name) ? symb_table_first_layer_holding(self, name) : NULL;
}

SymbLayer_ptr SymbTable_get_layer_of_symbol(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_layer_if(self, name, SymbTable_is_symbol_declared);
}

SymbLayer_ptr SymbTable_get_layer_of_var(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_layer_if(self, name, SymbTable_is_symbol_var);
}

SymbLayer_ptr SymbTable_get_layer_of_define(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_layer_if(self, name, SymbTable_is_symbol_define);
}

SymbLayer_ptr SymbTable_get_layer_of_function(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_layer_if(self, name, SymbTable_is_symbol_function);
}

/* ------------------------------------------------------------- layer classes */

void SymbTable_set_default_layers_class_name(SymbTable_ptr self, const char* class_name)
{
  FREE(self->default_class_name);
  self->default_class_name = class_name == NULL ? NULL : Mem_strdup(class_name);
  symb_table_log(self, "SymbTable: default layers class set to '%s'\n",
                 class_name == NULL ? "(null)" : class_name);
}

const char* SymbTable_get_default_layers_class_name(const SymbTable_ptr self)
{
  return self->default_class_name;
}

void SymbTable_create_layer_class(SymbTable_ptr self, const char* class_name)
{
  UString_ptr key = symb_table_class_key(self, class_name);
  core_assert(key != NULL);
  if (self->class_layers->find(key) != self->class_layers->end()) return;
  (*self->class_layers)[key] = array_alloc(sizeof(char*), 1);
  NodeList_append(self->class_names, NODE_PTR(key));
}

boolean SymbTable_layer_class_exists(SymbTable_ptr self, const char* class_name)
{
  return symb_table_class_array(self, class_name) != NULL;
}

void SymbTable_layer_add_to_class(SymbTable_ptr self, const char* layer_name,
                                  const char* class_name)
{
  SymbTable_create_layer_class(self, class_name);
  array_t* names = symb_table_class_array(self, class_name);
  if (symb_table_class_index(names, layer_name) >= 0) return;
  array_insert_last(char*, names, Mem_strdup(layer_name));
  if (opt_verbose_level_gt(self->options, 3)) {
    Logger_ptr logger = Logger_get(symb_table_env(self));
    Logger_log(logger, "SymbTable: Added layer '%s' to class ", layer_name);
    Logger_log(logger, "'%s'\n", class_name != NULL ? class_name : self->default_class_name);
  }
}

void SymbTable_layer_remove_from_class(SymbTable_ptr self, const char* layer_name,
                                       const char* class_name)
{
  array_t* names = symb_table_class_array(self, class_name);
  if (names == NULL) return;
  int i = symb_table_class_index(names, layer_name);
  if (i < 0) return;
  Mem_free(array_fetch(char*, names, i));
  for (int j = i + 1; j < array_n(names); ++j) {
    array_insert(char*, names, j - 1, array_fetch(char*, names, j));
  }
  names->num--;
}

array_t* SymbTable_get_class_layer_names(SymbTable_ptr self, const char* class_name)
{
  return symb_table_class_array(self, class_name);
}

boolean SymbTable_is_layer_in_class(SymbTable_ptr self, const char* layer_name,
                                    const char* class_name)
{
  array_t* names = symb_table_class_array(self, class_name);
  return names != NULL && symb_table_class_index(names, layer_name) >= 0;
}

const char* SymbTable_get_class_of_layer(const SymbTable_ptr self, const char* layer_name)
{
  for (NodeListIter it = NodeList_get_first_iter(self->class_names); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    UString_ptr key = (UString_ptr)NodeList_get_elem_at(self->class_names, it);
    if (symb_table_class_index((*self->class_layers)[key], layer_name) >= 0) {
      return UStringMgr_get_string_text(key);
    }
  }
  return NULL;
}

/* --------------------------------------------------------------- fresh names */

node_ptr SymbTable_name_from_string(const SymbTable_ptr self, const char* text)
{
  node_ptr atom = NodeMgr_find_node(self->nodes, ATOM, NODE_PTR(symb_table_intern(self, text)), Nil);
  return NodeMgr_find_node(self->nodes, DOT, Nil, atom);
}

node_ptr SymbTable_get_fresh_symbol_name(const SymbTable_ptr self, const char* prefix)
{
  if (prefix == NULL) prefix = "__fresh_var_";
  std::vector<char> buf(strlen(prefix) + 24);
  KavloEnv_ptr env = symb_table_env(self);
  node_ptr name;
  do {
    const int counter = PTR_TO_INT(KavloEnv_get_value(env, SYMB_TABLE_FRESH_COUNTER));
    KavloEnv_set_value(env, SYMB_TABLE_FRESH_COUNTER, PTR_FROM_INT(void*, counter + 1));
    int n = snprintf(buf.data(), buf.size(), "%s%d", prefix, counter);
    SNPRINTF_CHECK(n, buf.size());
    name = SymbTable_name_from_string(self, buf.data());
  } while (SymbTable_is_symbol_declared(self, name));
  return name;
}

node_ptr SymbTable_get_determinization_var_name(const SymbTable_ptr self)
{
  char buf[16];
  node_ptr name;
  do {
    int n = snprintf(buf, sizeof(buf), "%s%lu", "__det_", (unsigned long)self->det_counter++);
    SNPRINTF_CHECK(n, sizeof(buf));
    name = SymbTable_name_from_string(self, buf);
  } while (SymbTable_is_symbol_declared(self, name));
  return name;
}

/* ------------------------------------------------------------------- queries */

int SymbTable_get_vars_num(const SymbTable_ptr self)
{
  return SymbCache_get_state_vars_num(self->cache) + SymbCache_get_input_vars_num(self->cache) +
         SymbCache_get_frozen_vars_num(self->cache);
}

#define SYMB_TABLE_FORWARD_COUNT(table_fn, cache_fn) \
  int table_fn(const SymbTable_ptr self) { return cache_fn(self->cache); }
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_state_vars_num, SymbCache_get_state_vars_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_frozen_vars_num, SymbCache_get_frozen_vars_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_input_vars_num, SymbCache_get_input_vars_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_constants_num, SymbCache_get_constants_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_defines_num, SymbCache_get_defines_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_array_defines_num, SymbCache_get_array_defines_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_parameters_num, SymbCache_get_parameters_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_functions_num, SymbCache_get_functions_num)
SYMB_TABLE_FORWARD_COUNT(SymbTable_get_symbols_num, SymbCache_get_symbols_num)
#undef SYMB_TABLE_FORWARD_COUNT

#define SYMB_TABLE_FORWARD_QUERY(type, table_fn, cache_fn) \
  type table_fn(const SymbTable_ptr self, const node_ptr name) { return cache_fn(self->cache, name); }
SYMB_TABLE_FORWARD_QUERY(SymbType_ptr, SymbTable_get_var_type, SymbCache_get_var_type)
SYMB_TABLE_FORWARD_QUERY(SymbType_ptr, SymbTable_get_variable_array_type,
                         SymbCache_get_variable_array_type)
SYMB_TABLE_FORWARD_QUERY(SymbType_ptr, SymbTable_get_function_type, SymbCache_get_function_type)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_function_context, SymbCache_get_function_context)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_define_body, SymbCache_get_define_body)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_define_context, SymbCache_get_define_context)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_define_flatten_body,
                         SymbCache_get_define_flatten_body)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_array_define_body,
                         SymbCache_get_array_define_body)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_array_define_context,
                         SymbCache_get_array_define_context)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_actual_parameter, SymbCache_get_actual_parameter)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_actual_parameter_context,
                         SymbCache_get_actual_parameter_context)
SYMB_TABLE_FORWARD_QUERY(node_ptr, SymbTable_get_flatten_actual_parameter,
                         SymbCache_get_flatten_actual_parameter)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_declared, SymbCache_is_symbol_declared)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_state_var, SymbCache_is_symbol_state_var)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_frozen_var, SymbCache_is_symbol_frozen_var)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_state_frozen_var,
                         SymbCache_is_symbol_state_frozen_var)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_input_var, SymbCache_is_symbol_input_var)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_var, SymbCache_is_symbol_var)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_constant, SymbCache_is_symbol_constant)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_define, SymbCache_is_symbol_define)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_array_define,
                         SymbCache_is_symbol_array_define)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_parameter, SymbCache_is_symbol_parameter)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_function, SymbCache_is_symbol_function)
SYMB_TABLE_FORWARD_QUERY(boolean, SymbTable_is_symbol_variable_array,
                         SymbCache_is_symbol_variable_array)
#undef SYMB_TABLE_FORWARD_QUERY

SymbFunctionSignature_ptr SymbTable_get_function_signature(const SymbTable_ptr self,
                                                           const node_ptr name)
{
  return SymbType_get_function_signature(SymbTable_get_function_type(self, name));
}

boolean SymbTable_list_contains_input_var(const SymbTable_ptr self, NodeList_ptr var_list)
{
  return SymbCache_list_contains_input_var(self->cache, var_list);
}

boolean SymbTable_list_contains_state_frozen_var(const SymbTable_ptr self, NodeList_ptr var_list)
{
  return SymbCache_list_contains_state_frozen_var(self->cache, var_list);
}

boolean SymbTable_list_contains_undef_var(const SymbTable_ptr self, NodeList_ptr var_list)
{
  return SymbCache_list_contains_undef_var(self->cache, var_list);
}

boolean SymbTable_is_symbol_bool_var(const SymbTable_ptr self, const node_ptr name)
{
  return SymbTable_is_symbol_var(self, name) &&
         SymbType_is_boolean(SymbTable_get_var_type(self, name));
}

boolean SymbTable_is_var_finite(const SymbTable_ptr self, const node_ptr name)
{
  if (!SymbTable_is_symbol_var(self, name)) return false;
  SymbType_ptr type = SymbTable_get_var_type(self, name);
  return !SymbType_is_infinite_precision(type) && !SymbType_is_intarray(type) &&
         !SymbType_is_wordarray(type);
}

/* The flattened children of an ARRAY_DEF or CONS body, down to the leaves. */
static node_ptr symb_table_flatten_array_define_body(const SymbTable_ptr self, node_ptr body,
                                                     node_ptr context)
{
  if (body == Nil) return Nil;
  const int kind = node_get_type(body);
  if (kind != ARRAY_DEF && kind != CONS) return Compile_flatten_expression(self, body, context);
  return NodeMgr_find_node(self->nodes, kind,
                           symb_table_flatten_array_define_body(self, node_get_left(body), context),
                           symb_table_flatten_array_define_body(self, node_get_right(body), context));
}

node_ptr SymbTable_get_array_define_flatten_body(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_flatten_array_define_body(self, SymbTable_get_array_define_body(self, name),
                                              SymbTable_get_array_define_context(self, name));
}

SymbType_ptr SymbTable_get_symbol_type(const SymbTable_ptr self, const node_ptr name)
{
  node_ptr n = name;
  while (true) {
    if (!SymbTable_is_symbol_declared(self, n)) return NULL;
    if (SymbTable_is_symbol_var(self, n)) return SymbTable_get_var_type(self, n);
    if (SymbTable_is_symbol_variable_array(self, n)) return SymbTable_get_variable_array_type(self, n);
    if (SymbTable_is_symbol_function(self, n)) return SymbTable_get_function_type(self, n);

    node_ptr expr;
    if (SymbTable_is_symbol_array_define(self, n)) {
      expr = SymbTable_get_array_define_flatten_body(self, n);
    }
    else {
      expr = Compile_flatten_expression_expanding_defines(self, n, Nil);
    }
    if (expr != Nil && SymbTable_is_symbol_declared(self, expr) &&
        !SymbTable_is_symbol_constant(self, expr) && expr != n) {
      n = expr;
      continue;
    }
    return compile_type_of_expression(self, expr, Nil);
  }
}

boolean SymbTable_has_infinite_domain_symbols(const SymbTable_ptr self)
{
  return SymbCache_get_functions_num(self->cache) > 0 ||
         SymbCache_get_infinite_precision_vars_num(self->cache) > 0;
}

boolean SymbTable_contains_continuous_vars(const SymbTable_ptr self)
{
  return SymbCache_get_continuous_vars_num(self->cache) > 0;
}

boolean SymbTable_contains_enum_vars(const SymbTable_ptr self)
{
  return SymbCache_get_enum_vars_num(self->cache) > 0;
}

boolean SymbTable_contains_variable_arrays(const SymbTable_ptr self)
{
  return SymbCache_get_variable_arrays_num(self->cache) > 0;
}

boolean SymbTable_contains_functions(const SymbTable_ptr self)
{
  return SymbCache_get_functions_num(self->cache) > 0;
}

template <typename Pred>
static boolean symb_table_some_var_type(const SymbTable_ptr self, Pred pred)
{
  SymbTableIter iter;
  for (SymbTable_gen_iter(self, &iter, SYMB_KIND_VARS); !SymbTable_iter_is_end(self, &iter);
       SymbTable_iter_next(self, &iter)) {
    if (pred(SymbTable_get_var_type(self, SymbTable_iter_get_symbol(self, &iter)))) return true;
  }
  return false;
}

boolean SymbTable_contains_clock_vars(const SymbTable_ptr self)
{
  return symb_table_some_var_type(self, SymbType_is_clock);
}

boolean SymbTable_contains_word_vars(const SymbTable_ptr self)
{
  return symb_table_some_var_type(self, SymbType_is_word);
}

Set_t SymbTable_get_type_tags(const SymbTable_ptr self)
{
  Set_t tags = Set_make_empty();
  SymbTableIter iter;
  for (SymbTable_gen_iter(self, &iter, SYMB_KIND_VARS_FUNCTIONS);
       !SymbTable_iter_is_end(self, &iter); SymbTable_iter_next(self, &iter)) {
    SymbType_ptr type = SymbTable_get_symbol_type(self, SymbTable_iter_get_symbol(self, &iter));
    tags = Set_add_member(tags, NODE_FROM_INT(SymbType_get_tag(type)));
  }
  return tags;
}

boolean SymbTable_is_contained_in(const SymbTable_ptr self, const SymbTable_ptr other)
{
  SymbTableIter iter;
  for (SymbTable_gen_iter(self, &iter, SYMB_KIND_ALL); !SymbTable_iter_is_end(self, &iter);
       SymbTable_iter_next(self, &iter)) {
    node_ptr s = SymbTable_iter_get_symbol(self, &iter);
    if (!SymbTable_is_symbol_declared(other, s)) return false;
    if (SymbTable_get_symbol_category(self, s) != SymbTable_get_symbol_category(other, s)) {
      return false;
    }
    SymbType_ptr a = SymbTable_get_symbol_type(self, s);
    SymbType_ptr b = SymbTable_get_symbol_type(other, s);
    if (a != b && (a == NULL || b == NULL || !SymbType_equals(a, b))) return false;
  }
  return true;
}

NameResolution_ptr SymbTable_resolve_symbol(const SymbTable_ptr self, const node_ptr expr,
                                            const node_ptr context)
{
  NameResolution_resolve(self->name_resolution, self, expr, context);
  return self->name_resolution;
}

/* ----------------------------------------------------------- variable arrays */

boolean SymbTable_is_variable_array_element(const SymbTable_ptr self, const node_ptr expr)
{
  for (node_ptr e = expr; e != Nil && node_get_type(e) == ARRAY; e = node_get_left(e)) {
    node_ptr array = node_get_left(e);
    node_ptr index = node_get_right(e);
    if (index == Nil || !SymbTable_is_symbol_variable_array(self, array)) continue;
    SymbType_ptr type = SymbTable_get_variable_array_type(self, array);
    if (node_get_type(index) == NUMBER) {
      if (!SymbType_is_array(type)) return false;
      const int i = NODE_TO_INT(node_get_left(index));
      return SymbType_get_array_lower_bound(type) <= i && i <= SymbType_get_array_upper_bound(type);
    }
    if (node_get_type(index) == NUMBER_UNSIGNED_WORD) {
      const int width = WordNumber_get_width((WordNumber_ptr)node_get_left(index));
      if (SymbType_is_wordarray(type)) return width == SymbType_get_wordarray_awidth(type);
      /* an expanded word array: 0 .. 2^width - 1 */
      return SymbType_is_array(type) && SymbType_get_array_lower_bound(type) == 0 &&
             width < 31 && SymbType_get_array_upper_bound(type) == (1 << width) - 1;
    }
  }
  return false;
}

boolean SymbTable_is_not_variable_array_element(const SymbTable_ptr self, const node_ptr expr)
{
  return !SymbTable_is_variable_array_element(self, expr);
}

boolean symb_table_filter_layer_not_array_elements(const SymbLayer_ptr layer, const node_ptr sym,
                                                   void* arg)
{
  UNUSED_PARAM(layer);
  return SymbTable_is_not_variable_array_element(SYMB_TABLE(arg), sym);
}

node_ptr SymbTable_get_variable_array_root(const SymbTable_ptr self, const node_ptr expr)
{
  node_ptr root = Nil;
  for (node_ptr e = expr; e != Nil && node_get_type(e) == ARRAY; e = node_get_left(e)) {
    if (SymbTable_is_symbol_variable_array(self, node_get_left(e))) root = node_get_left(e);
  }
  return root;
}

static node_ptr symb_table_variable_array_edge(const SymbTable_ptr self, node_ptr name,
                                               boolean first)
{
  node_ptr element = name;
  while (SymbTable_is_symbol_variable_array(self, element)) {
    SymbType_ptr type = SymbTable_get_variable_array_type(self, element);
    const int bound = first ? SymbType_get_array_lower_bound(type) : SymbType_get_array_upper_bound(type);
    element = NodeMgr_find_node(self->nodes, ARRAY, element,
                                NodeMgr_find_node(self->nodes, NUMBER, NODE_FROM_INT(bound), Nil));
  }
  return element;
}

node_ptr SymbTable_get_variable_array_first_element(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_variable_array_edge(self, name, true);
}

node_ptr SymbTable_get_variable_array_last_element(const SymbTable_ptr self, const node_ptr name)
{
  return symb_table_variable_array_edge(self, name, false);
}

boolean SymbTable_is_state_variable_array(const SymbTable_ptr self, const node_ptr name)
{
  return SymbTable_is_symbol_variable_array(self, name) &&
         SymbTable_is_symbol_state_var(self, SymbTable_get_variable_array_first_element(self, name));
}

boolean SymbTable_is_frozen_variable_array(const SymbTable_ptr self, const node_ptr name)
{
  return SymbTable_is_symbol_variable_array(self, name) &&
         SymbTable_is_symbol_frozen_var(self, SymbTable_get_variable_array_first_element(self, name));
}

boolean SymbTable_is_input_variable_array(const SymbTable_ptr self, const node_ptr name)
{
  return SymbTable_is_symbol_variable_array(self, name) &&
         SymbTable_is_symbol_input_var(self, SymbTable_get_variable_array_first_element(self, name));
}

/* ----------------------------------------------------------------- iteration */

void SymbTable_gen_iter(const SymbTable_ptr self, SymbTableIter* iter, const unsigned int mask)
{
  SymbCache_gen_iter(self->cache, iter, mask);
}

void SymbTable_iter_next(const SymbTable_ptr self, SymbTableIter* iter)
{
  SymbCache_iter_next(self->cache, iter);
}

boolean SymbTable_iter_is_end(const SymbTable_ptr self, const SymbTableIter* iter)
{
  return SymbCache_iter_is_end(self->cache, iter);
}

node_ptr SymbTable_iter_get_symbol(const SymbTable_ptr self, const SymbTableIter* iter)
{
  return SymbCache_iter_get_symbol(self->cache, iter);
}

void SymbTable_iter_set_filter(const SymbTable_ptr self, SymbTableIter* iter,
                               SymbTableIterFilterFun filter, void* arg)
{
  SymbCache_iter_set_filter(self->cache, iter, filter, arg);
}

NodeList_ptr SymbTable_iter_to_list(const SymbTable_ptr self, SymbTableIter iter)
{
  NodeList_ptr result = NodeList_create();
  for (; !SymbTable_iter_is_end(self, &iter); SymbTable_iter_next(self, &iter)) {
    NodeList_append(result, SymbTable_iter_get_symbol(self, &iter));
  }
  return result;
}

Set_t SymbTable_iter_to_set(const SymbTable_ptr self, SymbTableIter iter)
{
  Set_t result = Set_make_empty();
  for (; !SymbTable_iter_is_end(self, &iter); SymbTable_iter_next(self, &iter)) {
    result = Set_add_member(result, SymbTable_iter_get_symbol(self, &iter));
  }
  return result;
}

unsigned int SymbTable_iter_count(const SymbTable_ptr self, SymbTableIter iter)
{
  unsigned int count = 0;
  for (; !SymbTable_iter_is_end(self, &iter); SymbTable_iter_next(self, &iter)) ++count;
  return count;
}

void SymbTable_foreach(const SymbTable_ptr self, unsigned int mask, SymbTableForeachFun fun,
                       void* arg)
{
  SymbTableIter iter;
  for (SymbTable_gen_iter(self, &iter, mask); !SymbTable_iter_is_end(self, &iter);
       SymbTable_iter_next(self, &iter)) {
    fun(self, SymbTable_iter_get_symbol(self, &iter), arg);
  }
}

/* The symbols of the iteration (mask, filter) held by some named layer. */
static NodeList_ptr symb_table_get_layers_symbols(const SymbTable_ptr self,
                                                  const array_t* layer_names, unsigned int mask,
                                                  SymbTableIterFilterFun filter)
{
  std::vector<SymbLayer_ptr> layers;
  for (int i = 0; i < array_n(layer_names); ++i) {
    SymbLayer_ptr layer = SymbTable_get_layer(self, array_fetch(char*, (array_t*)layer_names, i));
    if (layer != NULL) layers.push_back(layer);
  }
  NodeList_ptr result = NodeList_create();
  SymbTableIter iter;
  SymbTable_gen_iter(self, &iter, mask);
  if (filter != NULL) SymbTable_iter_set_filter(self, &iter, filter, NULL);
  for (; !SymbTable_iter_is_end(self, &iter); SymbTable_iter_next(self, &iter)) {
    node_ptr s = SymbTable_iter_get_symbol(self, &iter);
    for (SymbLayer_ptr layer : layers) {
      if (SymbLayer_is_symbol_in_layer(layer, s)) {
        NodeList_append(result, s);
        break;
      }
    }
  }
  return result;
}

NodeList_ptr SymbTable_get_layers_state_frozen_vars(const SymbTable_ptr self, const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_STATE_FROZEN_VARS, NULL);
}

NodeList_ptr SymbTable_get_layers_input_vars(const SymbTable_ptr self, const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_INPUT_VAR, NULL);
}

NodeList_ptr SymbTable_get_layers_vars(const SymbTable_ptr self, const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_VARS, NULL);
}

NodeList_ptr SymbTable_get_layers_state_symbols(const SymbTable_ptr self, const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_ALL,
                                       symb_table_filter_state_frozen_symbols);
}

NodeList_ptr SymbTable_get_layers_input_symbols(const SymbTable_ptr self, const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_ALL,
                                       symb_table_filter_input_symbols);
}

NodeList_ptr SymbTable_get_layers_state_input_symbols(const SymbTable_ptr self,
                                                      const array_t* layer_names)
{
  return symb_table_get_layers_symbols(self, layer_names, SYMB_KIND_ALL,
                                       symb_table_filter_state_input_symbols);
}

boolean symb_table_filter_layer_bool_vars(const SymbLayer_ptr layer, const node_ptr sym, void* arg)
{
  UNUSED_PARAM(layer);
  return SymbTable_is_symbol_bool_var(SYMB_TABLE(arg), sym);
}

/* ------------------------------------------------------------------ triggers */

void SymbTable_add_trigger(const SymbTable_ptr self, const SymbTableTriggerFun trigger,
                           SymbTriggerAction action, void* arg, boolean must_free_arg)
{
  SymbCache_add_trigger(self->cache, trigger, action, arg, must_free_arg);
}

void SymbTable_remove_trigger(const SymbTable_ptr self, const SymbTableTriggerFun trigger,
                              SymbTriggerAction action)
{
  SymbCache_remove_trigger(self->cache, trigger, action);
}

/* ------------------------------------------------------------ handled hashes */

hash_ptr SymbTable_get_handled_hash_ptr(SymbTable_ptr self, const char* key,
                                        GenHash_compare_fn compare, GenHash_hash_fn hash,
                                        SymbTableHashDestroyFun destroy,
                                        SymbTableTriggerFun add_trigger,
                                        SymbTableTriggerFun remove_trigger,
                                        SymbTableTriggerFun redeclare_trigger)
{
  auto it = self->handled_hashes->find(key);
  if (it != self->handled_hashes->end()) return it->second.hash;

  hash_ptr result = (compare == NULL && hash == NULL) ? new_assoc()
                                                      : new_assoc_with_params(compare, hash);
  (*self->handled_hashes)[key] = SymbTableHandledHash{result, 0};

  if (add_trigger != NULL) {
    SymbTable_add_trigger(self, add_trigger, SYMB_TRIGGER_ADD, result, false);
  }
  if (remove_trigger != NULL) {
    SymbTableHashClearArg* arg = ALLOC(SymbTableHashClearArg, 1);
    arg->hash = result;
    arg->destroy = destroy;
    SymbTable_add_trigger(self, remove_trigger, SYMB_TRIGGER_REMOVE, arg, true);
  }
  if (redeclare_trigger != NULL) {
    SymbTable_add_trigger(self, redeclare_trigger, SYMB_TRIGGER_REDECLARE, result, false);
  }
  return result;
}

void symb_table_handled_hash_clear_trigger(const SymbTable_ptr self, const node_ptr sym,
                                           SymbTriggerAction action, void* arg)
{
  UNUSED_PARAM(sym);
  UNUSED_PARAM(action);
  SymbTableHashClearArg* clear = (SymbTableHashClearArg*)arg;
  if (clear->hash->num_entries == 0) return;
  if (clear->destroy != NULL) {
    assoc_foreach(clear->hash, clear->destroy, self->nodes);
  }
  else {
    clear_assoc(clear->hash);
  }
}

int SymbTablePkg_delete_entry(void* key, void* data, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(data);
  UNUSED_PARAM(arg);
  return GENHASH_DELETE;
}

/* ----------------------------------------------------- non-continuous marks */

static void symb_table_noncontinuous_remove_trigger(const SymbTable_ptr self, const node_ptr sym,
                                                    SymbTriggerAction action, void* arg)
{
  UNUSED_PARAM(action);
  UNUSED_PARAM(arg);
  if (Set_is_member(self->noncontinuous_vars, sym)) {
    self->noncontinuous_vars = Set_remove_member(self->noncontinuous_vars, sym);
  }
}

void SymbTable_set_noncontinuous_var(SymbTable_ptr self, node_ptr var)
{
  self->noncontinuous_vars = Set_add_member(self->noncontinuous_vars, var);
  if (!self->noncontinuous_trigger_set) {
    SymbTable_add_trigger(self, symb_table_noncontinuous_remove_trigger, SYMB_TRIGGER_REMOVE,
                          NULL, false);
    self->noncontinuous_trigger_set = true;
  }
}

boolean SymbTable_is_noncontinuous_var(const SymbTable_ptr self, node_ptr var)
{
  return Set_is_member(self->noncontinuous_vars, var);
}

void SymbTable_clear_noncontinuous_vars(SymbTable_ptr self)
{
  Set_release(self->noncontinuous_vars);
  self->noncontinuous_vars = Set_make_empty();
}

/* ---------------------------------------------------------------------- copy */

/* The shared form of an enum value, as the copy declares it. */
static node_ptr symb_table_copy_value(const SymbTable_ptr self, node_ptr value)
{
  if (node_get_type(value) == DOT) {
    return NameResolution_get_resolved_name(SymbTable_resolve_symbol(self, value, Nil));
  }
  return compile_normalize_node(symb_table_env(self), value);
}

static void symb_table_copy_mark(const SymbTable_ptr from, SymbTable_ptr to, node_ptr name)
{
  if (SymbTable_is_noncontinuous_var(from, name)) SymbTable_set_noncontinuous_var(to, name);
}

static void symb_table_copy_symbol(const SymbTable_ptr self, SymbTable_ptr copy,
                                   SymbLayer_ptr layer, node_ptr s)
{
  if (SymbTable_is_symbol_var(self, s)) {
    SymbType_ptr type = SymbTable_get_var_type(self, s);
    if (SymbType_is_enum(type)) {
      for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) {
        node_ptr value = symb_table_copy_value(self, node_get_left(l));
        if (SymbLayer_can_declare_constant(layer, value)) {
          SymbLayer_declare_constant(layer, value);
          symb_table_copy_mark(self, copy, value);
        }
      }
    }
    SymbType_ptr type_copy = SymbType_copy(type);
    if (SymbTable_is_symbol_state_var(self, s)) SymbLayer_declare_state_var(layer, s, type_copy);
    else if (SymbTable_is_symbol_frozen_var(self, s)) SymbLayer_declare_frozen_var(layer, s, type_copy);
    else SymbLayer_declare_input_var(layer, s, type_copy);
    symb_table_copy_mark(self, copy, s);
  }
  else if (SymbTable_is_symbol_constant(self, s)) {
    if (SymbLayer_can_declare_constant(layer, s)) SymbLayer_declare_constant(layer, s);
  }
  else if (SymbTable_is_symbol_variable_array(self, s)) {
    SymbLayer_declare_variable_array(layer, s, SymbType_copy(SymbTable_get_variable_array_type(self, s)));
    symb_table_copy_mark(self, copy, s);
  }
  else if (SymbTable_is_symbol_array_define(self, s)) {
    SymbLayer_declare_array_define(layer, s, Nil, SymbTable_get_array_define_flatten_body(self, s));
  }
  else if (SymbTable_is_symbol_define(self, s)) {
    SymbLayer_declare_define(layer, s, SymbTable_get_define_context(self, s),
                             SymbTable_get_define_body(self, s));
  }
  else if (SymbTable_is_symbol_parameter(self, s)) {
    SymbLayer_declare_parameter(layer, s, SymbTable_get_actual_parameter_context(self, s),
                                SymbTable_get_actual_parameter(self, s));
  }
  else if (SymbTable_is_symbol_function(self, s)) {
    SymbLayer_declare_function(layer, s, SymbTable_get_function_context(self, s),
                               SymbType_copy(SymbTable_get_function_type(self, s)));
  }
}

SymbTable_ptr SymbTable_copy(const SymbTable_ptr self, Set_t blacklist)
{
  SymbTable_ptr copy = SymbTable_create(symb_table_env(self));
  TypeChecker_destroy(copy->type_checker);
  copy->type_checker = TypeChecker_copy(self->type_checker, copy);
  copy->temp_layer_name_suffix = self->temp_layer_name_suffix;
  copy->det_counter = self->det_counter;
  if (self->default_class_name != NULL) {
    copy->default_class_name = Mem_strdup(self->default_class_name);
  }

  for (NodeListIter it = NodeList_get_first_iter(self->layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr old_layer = SYMB_LAYER(NodeList_get_elem_at(self->layers, it));
    const char* name = SymbLayer_get_name(old_layer);
    SymbLayer_ptr layer = SymbTable_create_layer(copy, name, SymbLayer_get_insert_policy(old_layer));
    const char* class_name = SymbTable_get_class_of_layer(self, name);
    if (class_name != NULL) SymbTable_layer_add_to_class(copy, name, class_name);

    SymbTableIter iter;
    for (SymbLayer_gen_iter(old_layer, &iter, SYMB_KIND_ALL);
         !SymbLayer_iter_is_end(old_layer, &iter); SymbLayer_iter_next(old_layer, &iter)) {
      node_ptr s = SymbLayer_iter_get_symbol(old_layer, &iter);
      if (Set_is_member(blacklist, s)) continue;
      symb_table_copy_symbol(self, copy, layer, s);
    }
  }
  return copy;
}

/* ---------------------------------------------------------- anonymised copy */

/* A new type equal to the given one but for its enum values (those of the
   elements of an array type too), which are the anonymizer's images. */
static SymbType_ptr symb_table_anonymize_type(const KavloEnv_ptr env, SymbType_ptr type,
                                              NodeAnonymizerBase_ptr anonymizer)
{
  if (SymbType_is_enum(type)) {
    return SymbType_create(env, SYMB_TAG_ENUM,
                           NodeAnonymizerBase_map_expr(anonymizer, SymbType_get_enum_type_values(type)));
  }
  if (SymbType_get_tag(type) == SYMB_TAG_ARRAY) {
    return SymbType_create_array(
        symb_table_anonymize_type(env, SymbType_get_array_subtype(type), anonymizer),
        SymbType_get_array_lower_bound(type), SymbType_get_array_upper_bound(type));
  }
  return SymbType_copy(type);
}

/* Declares the enum values of the type (of an array's elements too) that
   the layer does not hold yet as constants. */
static void symb_table_declare_enum_values(SymbLayer_ptr layer, SymbType_ptr type)
{
  if (SymbType_get_tag(type) == SYMB_TAG_ARRAY) {
    symb_table_declare_enum_values(layer, SymbType_get_array_subtype(type));
  }
  if (!SymbType_is_enum(type)) return;
  for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) {
    node_ptr value = node_get_left(l);
    if (SymbLayer_can_declare_constant(layer, value)) SymbLayer_declare_constant(layer, value);
  }
}

/* The name of the new table for the anonymizer's image of a symbol: the
   image as name resolution gives it in the empty context, so that the
   images in the bodies name what is declared (a constant stays as it is,
   as constants are resolved as written). */
static node_ptr symb_table_anonymous_name(SymbTable_ptr other, node_ptr image)
{
  return NameResolution_get_resolved_name(SymbTable_resolve_symbol(other, image, Nil));
}

static void symb_table_anonymize_symbol(const SymbTable_ptr self, SymbTable_ptr other,
                                        SymbLayer_ptr layer, node_ptr s,
                                        NodeAnonymizerBase_ptr anonymizer)
{
  KavloEnv_ptr env = symb_table_env(self);
  if (SymbTable_is_symbol_constant(self, s)) {
    node_ptr name = NodeAnonymizerBase_map_expr(anonymizer, s);
    if (SymbLayer_can_declare_constant(layer, name)) SymbLayer_declare_constant(layer, name);
    return;
  }
  if (SymbTable_is_symbol_parameter(self, s)) {
    /* The symbol-table anonymizer names no parameter by its category. */
    node_ptr name =
        symb_table_anonymous_name(other, NodeAnonymizerBase_translate_id(anonymizer, s, "p"));
    node_ptr actual = Compile_flatten_expression(
        self, SymbTable_get_actual_parameter(self, s), SymbTable_get_actual_parameter_context(self, s));
    SymbLayer_declare_parameter(layer, name, Nil, NodeAnonymizerBase_map_expr(anonymizer, actual));
    return;
  }
  node_ptr name = symb_table_anonymous_name(other, NodeAnonymizerBase_map_expr(anonymizer, s));
  if (SymbTable_is_symbol_var(self, s)) {
    SymbType_ptr type = symb_table_anonymize_type(env, SymbTable_get_var_type(self, s), anonymizer);
    symb_table_declare_enum_values(layer, type);
    if (SymbTable_is_symbol_state_var(self, s)) SymbLayer_declare_state_var(layer, name, type);
    else if (SymbTable_is_symbol_frozen_var(self, s)) SymbLayer_declare_frozen_var(layer, name, type);
    else SymbLayer_declare_input_var(layer, name, type);
  }
  else if (SymbTable_is_symbol_variable_array(self, s)) {
    SymbType_ptr type =
        symb_table_anonymize_type(env, SymbTable_get_variable_array_type(self, s), anonymizer);
    symb_table_declare_enum_values(layer, type);
    SymbLayer_declare_variable_array(layer, name, type);
  }
  else if (SymbTable_is_symbol_array_define(self, s)) {
    node_ptr body = SymbTable_get_array_define_flatten_body(self, s);
    CompileFlatten_forget_name(env, name);
    SymbLayer_declare_array_define(layer, name, Nil, NodeAnonymizerBase_map_expr(anonymizer, body));
  }
  else if (SymbTable_is_symbol_define(self, s)) {
    /* The body flattened in its context names the symbols as they are
       declared, and its image names them as the new table does. */
    node_ptr body = Compile_flatten_expression(self, SymbTable_get_define_body(self, s),
                                               SymbTable_get_define_context(self, s));
    CompileFlatten_forget_name(env, name);
    SymbLayer_declare_define(layer, name, Nil, NodeAnonymizerBase_map_expr(anonymizer, body));
  }
  else if (SymbTable_is_symbol_function(self, s)) {
    SymbLayer_declare_function(layer, name, SymbTable_get_function_context(self, s),
                               SymbType_copy(SymbTable_get_function_type(self, s)));
  }
}

SymbTable_ptr SymbTable_anonymize(const SymbTable_ptr self, Set_t blacklist,
                                  NodeAnonymizerBase_ptr anonymizer)
{
  SymbTable_ptr other = SymbTable_create(symb_table_env(self));
  try {
    SymbTable_set_default_layers_class_name(other, self->default_class_name);
    for (NodeListIter it = NodeList_get_first_iter(self->layers); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      SymbLayer_ptr old_layer = SYMB_LAYER(NodeList_get_elem_at(self->layers, it));
      const char* name = SymbLayer_get_name(old_layer);
      SymbLayer_ptr layer =
          SymbTable_create_layer(other, name, SymbLayer_get_insert_policy(old_layer));
      const char* class_name = SymbTable_get_class_of_layer(self, name);
      if (class_name != NULL) SymbTable_layer_add_to_class(other, name, class_name);

      SymbTableIter iter;
      for (SymbLayer_gen_iter(old_layer, &iter, SYMB_KIND_ALL);
           !SymbLayer_iter_is_end(old_layer, &iter); SymbLayer_iter_next(old_layer, &iter)) {
        node_ptr s = SymbLayer_iter_get_symbol(old_layer, &iter);
        if (Set_is_member(blacklist, s)) continue;
        symb_table_anonymize_symbol(self, other, layer, s, anonymizer);
      }
    }
  }
  catch (...) {
    /* An error of the anonymizer or of a flattening: nothing is left. */
    SymbTable_destroy(other);
    throw;
  }
  return other;
}

/* ---------------------------------------------------------------- categories */

/* The flags of the define categories 5 to 11 (state 1, input 2, next 4). */
static int symb_table_category_flags(int category)
{
  return (category >= SYMBOL_STATE_DEFINE && category <= SYMBOL_STATE_INPUT_NEXT_DEFINE)
             ? category - 4
             : 0;
}

static int symb_table_combine_categories(int left, int right)
{
  const int flags = symb_table_category_flags(left) | symb_table_category_flags(right);
  if (flags != 0) return 4 + flags;
  return (left == SYMBOL_CONSTANT || right == SYMBOL_CONSTANT) ? SYMBOL_CONSTANT : SYMBOL_INVALID;
}

static boolean symb_table_variable_array_holds_state(const SymbTable_ptr self, node_ptr name)
{
  return SymbTable_is_symbol_state_frozen_var(self, SymbTable_get_variable_array_first_element(self, name));
}

static int symb_table_get_expression_category(const SymbTable_ptr self, node_ptr expr)
{
  node_ptr e = expr;
  while (true) {
    if (e == Nil) return SYMBOL_INVALID;
    const int kind = node_get_type(e);
    if (kind == NEXT) return SYMBOL_NEXT_DEFINE;
    if (node_is_leaf(e)) return SYMBOL_CONSTANT;
    if (kind == ATOM || kind == DOT || kind == ARRAY) {
      if (SymbTable_is_symbol_constant(self, e)) return SYMBOL_CONSTANT;
      if (SymbTable_is_symbol_state_frozen_var(self, e)) return SYMBOL_STATE_DEFINE;
      if (SymbTable_is_symbol_input_var(self, e)) return SYMBOL_INPUT_DEFINE;
      if (SymbTable_is_symbol_function(self, e)) return SYMBOL_FUNCTION;
      if (SymbTable_is_symbol_variable_array(self, e)) {
        return symb_table_variable_array_holds_state(self, e) ? SYMBOL_STATE_DEFINE
                                                              : SYMBOL_INPUT_DEFINE;
      }
      if (SymbTable_is_symbol_array_define(self, e)) {
        e = SymbTable_get_array_define_flatten_body(self, e);
        continue;
      }
      if (SymbTable_is_symbol_define(self, e)) {
        e = SymbTable_get_define_flatten_body(self, e);
        continue;
      }
      return SYMBOL_INVALID;
    }
    if (SymbTable_is_symbol_constant(self, e)) return SYMBOL_CONSTANT;
    auto it = self->categories->find(e);
    if (it != self->categories->end() && it->second != SYMBOL_INVALID) return it->second;
    const int left = symb_table_get_expression_category(self, node_get_left(e));
    const int right = symb_table_get_expression_category(self, node_get_right(e));
    const int result = symb_table_combine_categories(left, right);
    (*self->categories)[e] = result;
    return result;
  }
}

SymbCategory SymbTable_get_symbol_category(const SymbTable_ptr self, const node_ptr name)
{
  auto it = self->categories->find(name);
  if (it != self->categories->end() && it->second != SYMBOL_INVALID) {
    return (SymbCategory)it->second;
  }
  int result;
  if (SymbTable_is_symbol_constant(self, name)) result = SYMBOL_CONSTANT;
  else if (SymbTable_is_symbol_frozen_var(self, name)) result = SYMBOL_FROZEN_VAR;
  else if (SymbTable_is_symbol_state_var(self, name)) result = SYMBOL_STATE_VAR;
  else if (SymbTable_is_symbol_input_var(self, name)) result = SYMBOL_INPUT_VAR;
  else if (SymbTable_is_symbol_define(self, name)) {
    result = symb_table_get_expression_category(self, SymbTable_get_define_flatten_body(self, name));
  }
  else if (SymbTable_is_symbol_function(self, name)) result = SYMBOL_FUNCTION;
  else if (SymbTable_is_symbol_parameter(self, name)) result = SYMBOL_PARAMETER;
  else if (SymbTable_is_symbol_variable_array(self, name)) result = SYMBOL_VARIABLE_ARRAY;
  else if (SymbTable_is_symbol_array_define(self, name)) {
    result = symb_table_get_expression_category(self, SymbTable_get_array_define_flatten_body(self, name));
  }
  else if (name != Nil && node_get_type(name) == ARRAY) {
    result = SymbTable_get_symbol_category(self, node_get_left(name));
  }
  else {
    result = SYMBOL_INVALID;
  }
  (*self->categories)[name] = result;
  return (SymbCategory)result;
}

const char* SymbTable_sprint_category(const SymbTable_ptr self, const node_ptr name)
{
  static const char* const texts[] = {
      "invalid",           "constant",           "frozen variable",
      "state variable",    "input variable",     "state define",
      "input define",      "state input define", "next define",
      "state next define", "input next define",  "state input next define",
      "define",            "function",           "parameter",
      "array define",      "variable array"};
  const int category = SymbTable_get_symbol_category(self, name);
  if (category < 0 || category > SYMBOL_VARIABLE_ARRAY) error_unreachable_code();
  return texts[category];
}

boolean symb_table_filter_state_frozen_symbols(const SymbTable_ptr self, const node_ptr sym,
                                               void* arg)
{
  UNUSED_PARAM(arg);
  if (SymbTable_is_symbol_define(self, sym)) {
    const int c = SymbTable_get_symbol_category(self, sym);
    return c == SYMBOL_CONSTANT || c == SYMBOL_STATE_DEFINE || c == SYMBOL_STATE_NEXT_DEFINE;
  }
  return SymbTable_is_symbol_state_frozen_var(self, sym);
}

boolean symb_table_filter_input_symbols(const SymbTable_ptr self, const node_ptr sym, void* arg)
{
  UNUSED_PARAM(arg);
  if (SymbTable_is_symbol_define(self, sym)) {
    const int c = SymbTable_get_symbol_category(self, sym);
    return c == SYMBOL_INPUT_DEFINE || c == SYMBOL_INPUT_NEXT_DEFINE;
  }
  return SymbTable_is_symbol_input_var(self, sym);
}

boolean symb_table_filter_state_input_symbols(const SymbTable_ptr self, const node_ptr sym,
                                              void* arg)
{
  UNUSED_PARAM(arg);
  if (SymbTable_is_symbol_define(self, sym)) {
    const int c = SymbTable_get_symbol_category(self, sym);
    return c == SYMBOL_STATE_INPUT_DEFINE || c == SYMBOL_STATE_INPUT_NEXT_DEFINE;
  }
  return SymbTable_is_symbol_var(self, sym);
}
