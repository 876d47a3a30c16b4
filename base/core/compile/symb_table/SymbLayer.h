/* Symbol layers: named groups of symbols of a symbol table. A layer is the
   only way to declare and remove symbols; it checks each declaration, hands
   it to the table's symbol cache and remembers its own symbols in
   declaration order, with counters per kind. Layers are created and
   destroyed only through their table (SymbTable.h). */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBLAYER_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBLAYER_H

#include "base/core/compile/symb_table/SymbCache.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

#define SYMB_LAYER(x) ((SymbLayer_ptr)(x))
#define SYMB_LAYER_CHECK_INSTANCE(x) core_assert(SYMB_LAYER(x) != NULL)

/* Where the table puts a new layer in its list of layers. */
typedef enum LayerInsertPolicy_TAG : int32_t {
  LAYER_INSERT_DEFAULT = 0,     /* read as LAYER_INSERT_LAST */
  LAYER_INSERT_FIRST_ALWAYS = 1,
  LAYER_INSERT_FIRST = 2,
  LAYER_INSERT_LAST = 3,
  LAYER_INSERT_LAST_ALWAYS = 4  /* only for the first layer of a table */
} LayerInsertPolicy;

/* Life cycle (the table's business). */
SymbLayer_ptr SymbLayer_create(const char* name, const LayerInsertPolicy policy,
                               SymbCache_ptr cache);
/* Removes every symbol of the layer from the cache, then frees it. */
void SymbLayer_destroy(SymbLayer_ptr self);
/* Frees the layer without touching the cache. */
void symb_layer_free(SymbLayer_ptr self);
void SymbLayer_set_name(SymbLayer_ptr self, const char* new_name);

const char* SymbLayer_get_name(const SymbLayer_ptr self);
/* The policy, LAYER_INSERT_DEFAULT read as LAYER_INSERT_LAST. */
LayerInsertPolicy SymbLayer_get_insert_policy(const SymbLayer_ptr self);
boolean SymbLayer_must_insert_before(const SymbLayer_ptr self, const SymbLayer_ptr other);
KavloEnv_ptr SymbLayer_get_environment(const SymbLayer_ptr self);

void SymbLayer_committed_to_encoding(SymbLayer_ptr self);
void SymbLayer_removed_from_encoding(SymbLayer_ptr self);

/* Checks before declaring. */
boolean SymbLayer_can_declare_constant(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_var(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_define(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_parameter(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_array_define(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_variable_array(const SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_can_declare_function(const SymbLayer_ptr self, const node_ptr name);

/* Declarations. A refused declaration prints its error and ends with an
   internal error. The types pass to the cache. */
void SymbLayer_declare_constant(SymbLayer_ptr self, node_ptr name);
void SymbLayer_declare_state_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type);
void SymbLayer_declare_input_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type);
void SymbLayer_declare_frozen_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type);
void SymbLayer_declare_define(SymbLayer_ptr self, node_ptr name, node_ptr context,
                              node_ptr definition);
void SymbLayer_declare_array_define(SymbLayer_ptr self, node_ptr name, node_ptr context,
                                    node_ptr definition);
void SymbLayer_declare_parameter(SymbLayer_ptr self, node_ptr formal, node_ptr context,
                                 node_ptr actual);
void SymbLayer_declare_variable_array(SymbLayer_ptr self, node_ptr name, SymbType_ptr type);
void SymbLayer_declare_function(SymbLayer_ptr self, node_ptr name, node_ptr context,
                                SymbType_ptr type);
void SymbLayer_redeclare_state_as_frozen_var(SymbLayer_ptr self, node_ptr name);

/* Removals. */
void SymbLayer_remove_var(SymbLayer_ptr self, node_ptr name);
void SymbLayer_remove_define(SymbLayer_ptr self, node_ptr name);
void SymbLayer_remove_function(SymbLayer_ptr self, node_ptr name);
void SymbLayer_remove_variable_array(SymbLayer_ptr self, node_ptr name);
/* Dispatches by kind to the four above; other kinds stay. */
void SymbLayer_remove_symbol(SymbLayer_ptr self, node_ptr name);

/* Membership and counts. */
boolean SymbLayer_is_symbol_in_layer(SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_is_var_in_layer(SymbLayer_ptr self, const node_ptr name);
boolean SymbLayer_is_not_variable_array_element(SymbLayer_ptr self, const node_ptr expr);
int SymbLayer_get_symbols_num(const SymbLayer_ptr self);
int SymbLayer_get_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_constants_num(const SymbLayer_ptr self);
int SymbLayer_get_state_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_bool_state_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_frozen_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_bool_frozen_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_input_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_bool_input_vars_num(const SymbLayer_ptr self);
int SymbLayer_get_defines_num(const SymbLayer_ptr self);
int SymbLayer_get_functions_num(const SymbLayer_ptr self);
int SymbLayer_get_array_defines_num(const SymbLayer_ptr self);
int SymbLayer_get_parameters_num(const SymbLayer_ptr self);
int SymbLayer_get_variable_arrays_num(const SymbLayer_ptr self);

/* Iteration over the layer's own symbols in declaration order. */
void SymbLayer_gen_iter(const SymbLayer_ptr self, SymbTableIter* iter, unsigned int mask);
void SymbLayer_iter_next(const SymbLayer_ptr self, SymbTableIter* iter);
boolean SymbLayer_iter_is_end(const SymbLayer_ptr self, const SymbTableIter* iter);
node_ptr SymbLayer_iter_get_symbol(const SymbLayer_ptr self, const SymbTableIter* iter);
void SymbLayer_iter_set_filter(const SymbLayer_ptr self, SymbTableIter* iter,
                               SymbLayerIterFilterFun filter, void* arg);
/* Collectors: they consume the rest of the iteration. */
Set_t SymbLayer_iter_to_set(const SymbLayer_ptr self, SymbTableIter iter);
NodeList_ptr SymbLayer_iter_to_list(const SymbLayer_ptr self, SymbTableIter iter);
unsigned int SymbLayer_iter_count(const SymbLayer_ptr self, SymbTableIter iter);

/* The boolean encoding's filter: variables of boolean type; the argument is
   the symbol table. */
boolean symb_table_filter_layer_bool_vars(const SymbLayer_ptr layer, const node_ptr sym,
                                          void* arg);

/* Package-private: the capacity of the layer's symbol array (for tests). */
uint32_t symb_layer_get_capacity(const SymbLayer_ptr self);

#endif
