/* The compiler's entries to the formula dependencies, the cone of
   influence of variables and expressions, and the constants a formula
   uses. Every returned Set belongs to the caller, who releases it. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILECOI_H
#define TESK_BASE_CORE_COMPILE_COMPILECOI_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* The variables (filter 15) the expression depends on, no time kept. */
Set_t Compile_get_expression_dependencies(const SymbTable_ptr st, node_ptr expr,
                                          node_ptr context);
/* The symbols of the filter's kinds (FormulaDependency.h). */
Set_t Compile_get_expression_dependencies_of_kinds(const SymbTable_ptr st, node_ptr expr,
                                                   node_ptr context, int filter,
                                                   boolean preserve_time);
/* The unions over three expressions (each may be Nil), without context. */
Set_t Compile_get_formulae_dependencies(const SymbTable_ptr st, node_ptr a, node_ptr b,
                                        node_ptr c);
Set_t Compile_get_formulae_dependencies_of_kinds(const SymbTable_ptr st, node_ptr a, node_ptr b,
                                                 node_ptr c, int filter, boolean preserve_time);

/* The full cone of influence of the variables: the smallest set holding
   them and every variable their assignments and constraints depend on.
   Direct dependencies and cones are cached per variable in the table. */
Set_t Compile_compute_coi(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy, Set_t vars);
/* The cone of the expression's variables, grown at most steps times
   (-1: no bound); *complete (when given) tells whether the cone closed. */
Set_t Compile_compute_expression_cone(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy,
                                      node_ptr expr, int steps, boolean* complete);
/* The constants the expression uses in the context. */
Set_t Compile_get_formula_constants(const SymbTable_ptr st, node_ptr expr, node_ptr context);

/* Empties the cone caches of the table, releasing their sets (the table
   frees its handled hashes without their contents). */
void compile_cone_clear_caches(const SymbTable_ptr st);

#endif
