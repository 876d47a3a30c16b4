/* The symbol table: every symbol of a model and of what is derived from it
   (variables, DEFINEs, constants, parameters, array DEFINEs, variable
   arrays, uninterpreted functions) under its fully resolved name.

   The table is made of ordered, named layers (SymbLayer.h) sharing one
   symbol cache (SymbCache.h). It groups layers into named classes, invents
   fresh names, answers the symbol queries, iterates over all symbols in
   declaration order, keeps named hash tables for other packages (emptied
   whenever a symbol is removed), resolves names in a context and computes
   symbol categories. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTABLE_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTABLE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbCache.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/array.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

#define SYMB_TABLE(x) ((SymbTable_ptr)(x))
#define SYMB_TABLE_CHECK_INSTANCE(x) core_assert(SYMB_TABLE(x) != NULL)

/* The type checker that the table owns (type_checking package). */
typedef struct TypeChecker_TAG* TypeChecker_ptr;
/* The anonymizer of an anonymised copy (node package). */
typedef struct NodeAnonymizerBase_TAG* NodeAnonymizerBase_ptr;

/* Layer classes used by the system. */
#define MODEL_LAYERS_CLASS "Model Class"
#define ARTIFACTS_LAYERS_CLASS "Artifacts Class"

/* Symbol categories. */
typedef enum SymbCategory_TAG {
  SYMBOL_INVALID = 0,
  SYMBOL_CONSTANT = 1,
  SYMBOL_FROZEN_VAR = 2,
  SYMBOL_STATE_VAR = 3,
  SYMBOL_INPUT_VAR = 4,
  SYMBOL_STATE_DEFINE = 5,
  SYMBOL_INPUT_DEFINE = 6,
  SYMBOL_STATE_INPUT_DEFINE = 7,
  SYMBOL_NEXT_DEFINE = 8,
  SYMBOL_STATE_NEXT_DEFINE = 9,
  SYMBOL_INPUT_NEXT_DEFINE = 10,
  SYMBOL_STATE_INPUT_NEXT_DEFINE = 11,
  SYMBOL_DEFINE = 12,
  SYMBOL_FUNCTION = 13,
  SYMBOL_PARAMETER = 14,
  SYMBOL_ARRAY_DEFINE = 15,
  SYMBOL_VARIABLE_ARRAY = 16
} SymbCategory;

/* A handled hash's entry destroyer: frees the entry's data and answers
   GENHASH_DELETE; its argument is the environment's node manager. */
typedef GenHash_foreach_fn SymbTableHashDestroyFun;

/* ---------------------------------------------------------------- life cycle */

SymbTable_ptr SymbTable_create(const KavloEnv_ptr env);
void SymbTable_destroy(SymbTable_ptr self);
/* The environment's symbol table, or null when none is stored. */
SymbTable_ptr SymbTable_get(const KavloEnv_ptr env);
/* A new table with every layer, class and symbol except the names of the
   blacklist (a Set, may be empty). */
SymbTable_ptr SymbTable_copy(const SymbTable_ptr self, Set_t blacklist);
/* A new table like SymbTable_copy whose names, enum values and bodies are
   the anonymizer's images of the old ones; the blacklist holds old names.
   A name is declared in its resolved form (an anonymous atom a as
   DOT(Nil, a), as the compiler declares names); bodies of DEFINEs, array DEFINEs
   and parameters are taken flattened in their context and declared with no
   context, so that they name what the new table declares. Parameters are
   named with the prefix "p". Non-continuous marks are not carried over. */
SymbTable_ptr SymbTable_anonymize(const SymbTable_ptr self, Set_t blacklist,
                                  NodeAnonymizerBase_ptr anonymizer);

/* -------------------------------------------------------------------- layers */

SymbLayer_ptr SymbTable_create_layer(SymbTable_ptr self, const char* layer_name,
                                     const LayerInsertPolicy policy);
SymbLayer_ptr SymbTable_create_layer_extended(SymbTable_ptr self, const char* prefix,
                                              const LayerInsertPolicy policy,
                                              boolean numbered);
void SymbTable_remove_layer(SymbTable_ptr self, SymbLayer_ptr layer);
void SymbTable_rename_layer(const SymbTable_ptr self, const char* layer_name,
                            const char* new_name);
SymbLayer_ptr SymbTable_get_layer(const SymbTable_ptr self, const char* layer_name);
boolean SymbTable_has_layer(const SymbTable_ptr self, const char* layer_name);
/* The table's own list of layers, in layer order. */
NodeList_ptr SymbTable_get_layers(const SymbTable_ptr self);
SymbLayer_ptr SymbTable_get_layer_of_symbol(const SymbTable_ptr self, const node_ptr name);
SymbLayer_ptr SymbTable_get_layer_of_var(const SymbTable_ptr self, const node_ptr name);
SymbLayer_ptr SymbTable_get_layer_of_define(const SymbTable_ptr self, const node_ptr name);
SymbLayer_ptr SymbTable_get_layer_of_function(const SymbTable_ptr self, const node_ptr name);

/* ------------------------------------------------------------- layer classes */
/* A null class name means the default class. */

void SymbTable_set_default_layers_class_name(SymbTable_ptr self, const char* class_name);
const char* SymbTable_get_default_layers_class_name(const SymbTable_ptr self);
void SymbTable_create_layer_class(SymbTable_ptr self, const char* class_name);
boolean SymbTable_layer_class_exists(SymbTable_ptr self, const char* class_name);
void SymbTable_layer_add_to_class(SymbTable_ptr self, const char* layer_name,
                                  const char* class_name);
void SymbTable_layer_remove_from_class(SymbTable_ptr self, const char* layer_name,
                                       const char* class_name);
/* The class's own array of layer names (char*), or null. */
array_t* SymbTable_get_class_layer_names(SymbTable_ptr self, const char* class_name);
boolean SymbTable_is_layer_in_class(SymbTable_ptr self, const char* layer_name,
                                    const char* class_name);
const char* SymbTable_get_class_of_layer(const SymbTable_ptr self, const char* layer_name);

/* --------------------------------------------------------------- fresh names */

node_ptr SymbTable_name_from_string(const SymbTable_ptr self, const char* text);
/* A name not declared in the table: the prefix (default "__fresh_var_")
   and a number from a counter that all tables of the environment share. */
node_ptr SymbTable_get_fresh_symbol_name(const SymbTable_ptr self, const char* prefix);
node_ptr SymbTable_get_determinization_var_name(const SymbTable_ptr self);

/* ------------------------------------------------------------------- queries */

int SymbTable_get_vars_num(const SymbTable_ptr self);
int SymbTable_get_state_vars_num(const SymbTable_ptr self);
int SymbTable_get_frozen_vars_num(const SymbTable_ptr self);
int SymbTable_get_input_vars_num(const SymbTable_ptr self);
int SymbTable_get_constants_num(const SymbTable_ptr self);
int SymbTable_get_defines_num(const SymbTable_ptr self);
int SymbTable_get_array_defines_num(const SymbTable_ptr self);
int SymbTable_get_parameters_num(const SymbTable_ptr self);
int SymbTable_get_functions_num(const SymbTable_ptr self);
int SymbTable_get_symbols_num(const SymbTable_ptr self);

SymbType_ptr SymbTable_get_var_type(const SymbTable_ptr self, const node_ptr name);
SymbType_ptr SymbTable_get_variable_array_type(const SymbTable_ptr self, const node_ptr name);
SymbType_ptr SymbTable_get_function_type(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_function_context(const SymbTable_ptr self, const node_ptr name);
SymbFunctionSignature_ptr SymbTable_get_function_signature(const SymbTable_ptr self,
                                                           const node_ptr name);
node_ptr SymbTable_get_define_body(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_define_context(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_define_flatten_body(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_array_define_body(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_array_define_context(const SymbTable_ptr self, const node_ptr name);
/* Made anew on each call. */
node_ptr SymbTable_get_array_define_flatten_body(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_actual_parameter(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_actual_parameter_context(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_flatten_actual_parameter(const SymbTable_ptr self, const node_ptr name);

boolean SymbTable_is_symbol_declared(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_state_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_frozen_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_state_frozen_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_input_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_bool_var(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_constant(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_define(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_array_define(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_parameter(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_function(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_symbol_variable_array(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_var_finite(const SymbTable_ptr self, const node_ptr name);

boolean SymbTable_list_contains_input_var(const SymbTable_ptr self, NodeList_ptr var_list);
boolean SymbTable_list_contains_state_frozen_var(const SymbTable_ptr self, NodeList_ptr var_list);
boolean SymbTable_list_contains_undef_var(const SymbTable_ptr self, NodeList_ptr var_list);

/* The type of any symbol (null for an undeclared name). */
SymbType_ptr SymbTable_get_symbol_type(const SymbTable_ptr self, const node_ptr name);

boolean SymbTable_has_infinite_domain_symbols(const SymbTable_ptr self);
boolean SymbTable_contains_continuous_vars(const SymbTable_ptr self);
boolean SymbTable_contains_enum_vars(const SymbTable_ptr self);
boolean SymbTable_contains_variable_arrays(const SymbTable_ptr self);
boolean SymbTable_contains_functions(const SymbTable_ptr self);
boolean SymbTable_contains_clock_vars(const SymbTable_ptr self);
boolean SymbTable_contains_word_vars(const SymbTable_ptr self);
/* The tags of the types of all variables and functions, as a Set of
   integers stored in the words (the caller releases it). */
Set_t SymbTable_get_type_tags(const SymbTable_ptr self);
boolean SymbTable_is_contained_in(const SymbTable_ptr self, const SymbTable_ptr other);

/* The table's own type checker (created with the table); the setter replaces
   it without destroying the one it held. */
TypeChecker_ptr SymbTable_get_type_checker(const SymbTable_ptr self);
void symb_table_set_type_checker(SymbTable_ptr self, TypeChecker_ptr checker);

/* The table's one record, filled for this name. */
NameResolution_ptr SymbTable_resolve_symbol(const SymbTable_ptr self, const node_ptr expr,
                                            const node_ptr context);

/* ----------------------------------------------------------- variable arrays */

boolean SymbTable_is_variable_array_element(const SymbTable_ptr self, const node_ptr expr);
boolean SymbTable_is_not_variable_array_element(const SymbTable_ptr self, const node_ptr expr);
boolean symb_table_filter_layer_not_array_elements(const SymbLayer_ptr layer, const node_ptr sym,
                                                   void* arg);
node_ptr SymbTable_get_variable_array_root(const SymbTable_ptr self, const node_ptr expr);
node_ptr SymbTable_get_variable_array_first_element(const SymbTable_ptr self, const node_ptr name);
node_ptr SymbTable_get_variable_array_last_element(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_state_variable_array(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_frozen_variable_array(const SymbTable_ptr self, const node_ptr name);
boolean SymbTable_is_input_variable_array(const SymbTable_ptr self, const node_ptr name);

/* ----------------------------------------------------------------- iteration */

typedef void (*SymbTableForeachFun)(const SymbTable_ptr table, const node_ptr symbol, void* arg);

void SymbTable_gen_iter(const SymbTable_ptr self, SymbTableIter* iter, const unsigned int mask);
void SymbTable_iter_next(const SymbTable_ptr self, SymbTableIter* iter);
boolean SymbTable_iter_is_end(const SymbTable_ptr self, const SymbTableIter* iter);
node_ptr SymbTable_iter_get_symbol(const SymbTable_ptr self, const SymbTableIter* iter);
void SymbTable_iter_set_filter(const SymbTable_ptr self, SymbTableIter* iter,
                               SymbTableIterFilterFun filter, void* arg);
/* Collectors: they consume the rest of the iteration. */
NodeList_ptr SymbTable_iter_to_list(const SymbTable_ptr self, SymbTableIter iter);
Set_t SymbTable_iter_to_set(const SymbTable_ptr self, SymbTableIter iter);
unsigned int SymbTable_iter_count(const SymbTable_ptr self, SymbTableIter iter);
void SymbTable_foreach(const SymbTable_ptr self, unsigned int mask, SymbTableForeachFun fun,
                       void* arg);

/* Symbols of the named layers (an array of char*), in the table's order. */
NodeList_ptr SymbTable_get_layers_state_frozen_vars(const SymbTable_ptr self, const array_t* layer_names);
NodeList_ptr SymbTable_get_layers_input_vars(const SymbTable_ptr self, const array_t* layer_names);
NodeList_ptr SymbTable_get_layers_vars(const SymbTable_ptr self, const array_t* layer_names);
NodeList_ptr SymbTable_get_layers_state_symbols(const SymbTable_ptr self, const array_t* layer_names);
NodeList_ptr SymbTable_get_layers_input_symbols(const SymbTable_ptr self, const array_t* layer_names);
NodeList_ptr SymbTable_get_layers_state_input_symbols(const SymbTable_ptr self,
                                                      const array_t* layer_names);

/* ------------------------------------------------------------------ triggers */

void SymbTable_add_trigger(const SymbTable_ptr self, const SymbTableTriggerFun trigger,
                           SymbTriggerAction action, void* arg, boolean must_free_arg);
void SymbTable_remove_trigger(const SymbTable_ptr self, const SymbTableTriggerFun trigger,
                              SymbTriggerAction action);

/* ------------------------------------------------------------ handled hashes */

/* The hash kept under the key, created (and its triggers registered) on
   the first request; compare and hash null mean pointer identity. */
hash_ptr SymbTable_get_handled_hash_ptr(SymbTable_ptr self, const char* key,
                                        GenHash_compare_fn compare, GenHash_hash_fn hash,
                                        SymbTableHashDestroyFun destroy,
                                        SymbTableTriggerFun add_trigger,
                                        SymbTableTriggerFun remove_trigger,
                                        SymbTableTriggerFun redeclare_trigger);
/* The remove trigger that empties a handled hash. */
void symb_table_handled_hash_clear_trigger(const SymbTable_ptr self, const node_ptr sym,
                                           SymbTriggerAction action, void* arg);
/* A destroyer that deletes entries without freeing anything. */
int SymbTablePkg_delete_entry(void* key, void* data, void* arg);

/* ----------------------------------------------------- non-continuous marks */

void SymbTable_set_noncontinuous_var(SymbTable_ptr self, node_ptr var);
boolean SymbTable_is_noncontinuous_var(const SymbTable_ptr self, node_ptr var);
void SymbTable_clear_noncontinuous_vars(SymbTable_ptr self);

/* ---------------------------------------------------------------- categories */

SymbCategory SymbTable_get_symbol_category(const SymbTable_ptr self, const node_ptr name);
const char* SymbTable_sprint_category(const SymbTable_ptr self, const node_ptr name);
boolean symb_table_filter_state_frozen_symbols(const SymbTable_ptr self, const node_ptr sym,
                                               void* arg);
boolean symb_table_filter_input_symbols(const SymbTable_ptr self, const node_ptr sym, void* arg);
boolean symb_table_filter_state_input_symbols(const SymbTable_ptr self, const node_ptr sym,
                                              void* arg);

#endif
