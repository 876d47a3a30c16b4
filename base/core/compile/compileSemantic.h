/* The semantic checks of a flattened model: where next() may stand,
   where input variables may occur, multiple, frozen and circular
   assignments, and case lists that may not be exhaustive. Every violation
   is an error reported through the error manager; only the case check
   warns. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILESEMANTIC_H
#define TESK_BASE_CORE_COMPILE_COMPILESEMANTIC_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* next() in the expression: "Nested next operator." inside another next()
   (also through DEFINEs), "Unexpected next operator." where not allowed. */
void Compile_check_next(const SymbTable_ptr st, node_ptr expr, node_ptr context,
                        boolean is_next_allowed);
/* Input variables in INIT, INVAR, next() expressions and assignments. */
void Compile_check_input_vars(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy);
/* No next() of the expression reads an input variable; an error is passed
   on to the caller's frame after the definition contexts. */
void Compile_check_no_next_inputs(const SymbTable_ptr st, node_ptr expr, node_ptr context);
/* Multiple, illegal and circular assignments of the list of pairs
   (process name . assignments). */
void Compile_check_assign(const SymbTable_ptr st, node_ptr assign_list);
/* Warns about case lists whose last condition is not 1 or TRUE. */
void Compile_check_case(const SymbTable_ptr st, node_ptr expr);

/* Real constants, function calls, transcendental functions and timed
   operators are typed and printed by the extension layer, which replaces
   the core type checker. True once the core checker has been replaced. */
boolean Compile_supports_all_constructs(const SymbTable_ptr st);
/* Reports "<construct> is not supported by this build" at the node's line
   when the node is such a construct; otherwise returns. */
void Compile_error_unsupported_construct(const KavloEnv_ptr env, node_ptr n);
/* Without the extension layer: reports the first construct of the tree,
   in line order, that this build does not support. */
void Compile_check_supported_constructs(const SymbTable_ptr st, node_ptr tree);

#endif
