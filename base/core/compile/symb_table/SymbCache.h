/* The symbol cache: the one store of every symbol declared in the layers of
   a symbol table, with its kind and data, kept in declaration order.

   Only the layers declare and remove symbols here, after their own checks;
   the cache checks nothing. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBCACHE_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBCACHE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct SymbTable_TAG* SymbTable_ptr;
typedef struct SymbCache_TAG* SymbCache_ptr;
#define SYMB_CACHE(x) ((SymbCache_ptr)(x))
#define SYMB_CACHE_CHECK_INSTANCE(x) core_assert(SYMB_CACHE(x) != NULL)

/* Symbol kinds, one bit each. */
typedef enum SymbKind_TAG : uint32_t {
  SYMB_KIND_CONSTANT = 1,
  SYMB_KIND_STATE_VAR = 2,
  SYMB_KIND_INPUT_VAR = 4,
  SYMB_KIND_FROZEN_VAR = 8,
  SYMB_KIND_DEFINE = 16,
  SYMB_KIND_ARRAY_DEFINE = 32,
  SYMB_KIND_PARAMETER = 64,
  SYMB_KIND_FUNCTION = 128,
  SYMB_KIND_VARIABLE_ARRAY = 256
} SymbKind;

#define SYMB_KIND_VARS 14u
#define SYMB_KIND_STATE_FROZEN_VARS 10u
#define SYMB_KIND_VARS_FUNCTIONS 142u
#define SYMB_KIND_ALL 511u

/* Trigger actions. */
typedef enum SymbTriggerAction_TAG {
  SYMB_TRIGGER_ADD = 0,
  SYMB_TRIGGER_REMOVE = 1,
  SYMB_TRIGGER_REDECLARE = 2
} SymbTriggerAction;

/* Called with the table, the symbol, the action and the registered
   argument; the result is ignored. */
typedef void (*SymbTableTriggerFun)(const SymbTable_ptr table, const node_ptr symbol,
                                    SymbTriggerAction action, void* arg);

/* A table filter: (table, symbol, argument). */
typedef boolean (*SymbTableIterFilterFun)(const SymbTable_ptr table, const node_ptr symbol,
                                          void* arg);

/* A layer filter: (layer, symbol, argument). */
typedef struct SymbLayer_TAG* SymbLayer_ptr;
typedef boolean (*SymbLayerIterFilterFun)(const SymbLayer_ptr layer, const node_ptr symbol,
                                          void* arg);

/* An iterator over the symbols of a cache (or of a layer). */
typedef struct SymbTableIter_TAG {
  uint32_t index;
  uint32_t mask;
  SymbTableIterFilterFun filter;       /* the filter of a table iterator */
  SymbLayerIterFilterFun layer_filter; /* the filter of a layer iterator */
  SymbTable_ptr st;
  void* arg;
} SymbTableIter;

SymbCache_ptr SymbCache_create(SymbTable_ptr table, const KavloEnv_ptr env);
void SymbCache_destroy(SymbCache_ptr self);
KavloEnv_ptr SymbCache_get_environment(const SymbCache_ptr self);

/* Declarations. */
void SymbCache_new_constant(SymbCache_ptr self, node_ptr name);
void SymbCache_new_state_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type);
void SymbCache_new_input_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type);
void SymbCache_new_frozen_var(SymbCache_ptr self, node_ptr name, SymbType_ptr type);
void SymbCache_new_define(SymbCache_ptr self, node_ptr name, node_ptr context, node_ptr body);
void SymbCache_new_array_define(SymbCache_ptr self, node_ptr name, node_ptr context,
                                node_ptr body);
void SymbCache_new_parameter(SymbCache_ptr self, node_ptr name, node_ptr context,
                             node_ptr actual);
void SymbCache_new_function(SymbCache_ptr self, node_ptr name, node_ptr context,
                            SymbType_ptr type);
void SymbCache_new_variable_array(SymbCache_ptr self, node_ptr name, SymbType_ptr type);
void SymbCache_redeclare_state_as_frozen_var(SymbCache_ptr self, node_ptr name);

/* Removals. */
void SymbCache_remove_var(SymbCache_ptr self, node_ptr name);
void SymbCache_remove_constant(SymbCache_ptr self, node_ptr name);
void SymbCache_remove_define(SymbCache_ptr self, node_ptr name);
void SymbCache_remove_function(SymbCache_ptr self, node_ptr name);
void SymbCache_remove_parameter(SymbCache_ptr self, node_ptr name);
void SymbCache_remove_variable_array(SymbCache_ptr self, node_ptr name);
/* Removes the symbols of the array (null entries skipped). */
void SymbCache_remove_symbols(SymbCache_ptr self, const node_ptr* symbols, uint32_t count);

/* Queries. */
boolean SymbCache_is_symbol_declared(const SymbCache_ptr self, node_ptr name);
SymbKind SymbCache_get_symbol_kind(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_state_var(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_input_var(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_frozen_var(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_state_frozen_var(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_var(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_constant(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_define(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_array_define(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_parameter(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_function(const SymbCache_ptr self, node_ptr name);
boolean SymbCache_is_symbol_variable_array(const SymbCache_ptr self, node_ptr name);

SymbType_ptr SymbCache_get_var_type(const SymbCache_ptr self, node_ptr name);
SymbType_ptr SymbCache_get_variable_array_type(const SymbCache_ptr self, node_ptr name);
SymbType_ptr SymbCache_get_function_type(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_function_context(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_define_body(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_define_context(const SymbCache_ptr self, node_ptr name);
/* The body flattened in its context with DEFINEs expanded, made on the
   first request and kept. */
node_ptr SymbCache_get_define_flatten_body(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_array_define_body(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_array_define_context(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_actual_parameter(const SymbCache_ptr self, node_ptr name);
node_ptr SymbCache_get_actual_parameter_context(const SymbCache_ptr self, node_ptr name);
/* The shared CONTEXT(context, actual), made on the first request. */
node_ptr SymbCache_get_flatten_actual_parameter(const SymbCache_ptr self, node_ptr name);

boolean SymbCache_list_contains_input_var(const SymbCache_ptr self, NodeList_ptr list);
boolean SymbCache_list_contains_state_frozen_var(const SymbCache_ptr self, NodeList_ptr list);
boolean SymbCache_list_contains_undef_var(const SymbCache_ptr self, NodeList_ptr list);
boolean SymbCache_is_variable_array_element(const SymbCache_ptr self, node_ptr expr);

/* Counters. */
int SymbCache_get_constants_num(const SymbCache_ptr self);
int SymbCache_get_state_vars_num(const SymbCache_ptr self);
int SymbCache_get_input_vars_num(const SymbCache_ptr self);
int SymbCache_get_frozen_vars_num(const SymbCache_ptr self);
int SymbCache_get_defines_num(const SymbCache_ptr self);
int SymbCache_get_functions_num(const SymbCache_ptr self);
int SymbCache_get_array_defines_num(const SymbCache_ptr self);
int SymbCache_get_variable_arrays_num(const SymbCache_ptr self);
int SymbCache_get_parameters_num(const SymbCache_ptr self);
int SymbCache_get_symbols_num(const SymbCache_ptr self);
int SymbCache_get_enum_vars_num(const SymbCache_ptr self);
int SymbCache_get_continuous_vars_num(const SymbCache_ptr self);
int SymbCache_get_infinite_precision_vars_num(const SymbCache_ptr self);

/* Iteration in declaration order. Symbols must not be removed while an
   iteration runs; symbols declared meanwhile are reached. */
void SymbCache_gen_iter(const SymbCache_ptr self, SymbTableIter* iter, unsigned int mask);
void SymbCache_iter_next(const SymbCache_ptr self, SymbTableIter* iter);
boolean SymbCache_iter_is_end(const SymbCache_ptr self, const SymbTableIter* iter);
node_ptr SymbCache_iter_get_symbol(const SymbCache_ptr self, const SymbTableIter* iter);
void SymbCache_iter_set_filter(const SymbCache_ptr self, SymbTableIter* iter,
                               SymbTableIterFilterFun filter, void* arg);

/* Triggers. */
void SymbCache_add_trigger(SymbCache_ptr self, SymbTableTriggerFun trigger,
                           SymbTriggerAction action, void* arg, boolean must_free_arg);
void SymbCache_remove_trigger(SymbCache_ptr self, SymbTableTriggerFun trigger,
                              SymbTriggerAction action);

/* Package-private: the capacity of the symbol array (for tests). */
uint32_t symb_cache_get_capacity(const SymbCache_ptr self);

#endif
