/* Declaring the symbols of a module hierarchy in a layer of the symbol
   table, name utilities over contexts (dotted instance paths), and the
   symbol sets that the localisation of a hierarchy fills. */
#ifndef TESK_BASE_CORE_COMPILE_HRCSYMBTABLE_H
#define TESK_BASE_CORE_COMPILE_HRCSYMBTABLE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/Olist.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* --------------------------------------------------------- declarations */

/* Declares the parameters, variables, functions, DEFINEs, array DEFINEs
   and constants of the node in the context. With skip_declared, symbols
   already declared in the table are left alone. */
void hrc_symb_table_utils_declare_symbols(SymbTable_ptr st, SymbLayer_ptr layer, HrcNode_ptr node,
                                          node_ptr context, boolean skip_declared);
/* Declares the (name . type) cells of the list with the kind (0 state,
   1 frozen, 2 input). */
void hrc_symb_table_utils_declare_variables(SymbTable_ptr st, SymbLayer_ptr layer,
                                            Olist_ptr variables, node_ptr context, int kind,
                                            boolean skip_declared);
/* A DEFINE, or for an ARRAY_DEF body an array DEFINE with its elements
   ARRAY(name, i), recursively. */
void hrc_symb_table_utils_declare_array_define(SymbTable_ptr st, SymbLayer_ptr layer,
                                               node_ptr name, node_ptr context, node_ptr body);

/* ------------------------------------------------------------ contexts */

node_ptr hrc_utils_join_context_and_name(const KavloEnv_ptr env, node_ptr context, node_ptr name);
/* The context of the enclosing instance, or Nil. */
node_ptr hrc_utils_parent_context(const KavloEnv_ptr env, node_ptr context);
/* Nil for Nil; CONTEXT(join(context, c), e) for CONTEXT(c, e); otherwise
   CONTEXT(context, expression). */
node_ptr hrc_utils_contextualize_expr(const KavloEnv_ptr env, node_ptr expr, node_ptr context);

/* ---------------------------------------------------------------- names */

boolean HrcUtils_is_in_context(node_ptr context, node_ptr name);
/* A new Set of the non-Nil names whose left child is in the context. */
Set_t HrcUtils_filter_names_by_context(Set_t names, node_ptr context);
node_ptr HrcUtils_join_contexts(NodeMgr_ptr nodemgr, node_ptr context, node_ptr name);
node_ptr HrcUtils_get_name_context(node_ptr name);
node_ptr HrcUtils_remove_context(NodeMgr_ptr nodemgr, node_ptr name, node_ptr context);
/* ATOM of the module name, "_" and the suffix, with "." and double quotes
   replaced by "_" (a name printed with a leading double quote stays
   quoted). */
node_ptr HrcUtils_make_module_name(HrcNode_ptr node, node_ptr suffix);

/* ---------------------------------------------------------- symbol sets */

typedef struct HrcDependencySets_TAG* HrcDependencySets_ptr;

HrcDependencySets_ptr HrcDependencySets_create(NodeMgr_ptr nodemgr);
void HrcDependencySets_destroy(HrcDependencySets_ptr self);
NodeMgr_ptr HrcDependencySets_get_node_manager(const HrcDependencySets_ptr self);
void HrcDependencySets_add_variable(HrcDependencySets_ptr self, node_ptr name);
void HrcDependencySets_add_define(HrcDependencySets_ptr self, node_ptr name);
void HrcDependencySets_add_parameter(HrcDependencySets_ptr self, node_ptr formal, node_ptr actual);
/* The sets are the record's own. */
Set_t HrcDependencySets_get_variables(const HrcDependencySets_ptr self);
Set_t HrcDependencySets_get_defines(const HrcDependencySets_ptr self);
Set_t HrcDependencySets_get_formal_parameters(const HrcDependencySets_ptr self);
Set_t HrcDependencySets_get_actual_parameters(const HrcDependencySets_ptr self);
boolean HrcDependencySets_has_formal_parameter(const HrcDependencySets_ptr self, node_ptr name);

#endif
