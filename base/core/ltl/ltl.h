/* Placing LTL tableaux into flat hierarchies (the fragment test of the
   AG-only CTL check, Ltl_is_ag_only_formula, is the CTL checker's:
   base/core/mc/mc.h).

   Tableau modules are named "ltl_spec_" and a number; the run-wide counter
   lives in the environment under LTL_SPEC_COUNTER (the next number plus
   2), so the tableaux of a run are ltl_spec_0, ltl_spec_1, ... */
#ifndef TESK_BASE_CORE_LTL_LTL_H
#define TESK_BASE_CORE_LTL_LTL_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

#define LTL_SPEC_COUNTER "ltl_spec_counter"

/* Makes the tableau MODULE of a formula: (symbol table, specification
   number, formula); the ltl2zdl_build_ builders fit it. */
typedef node_ptr (*Ltl_TableauBuilder)(SymbTable_ptr symb_table, unsigned int spec_number,
                                       node_ptr formula);

/* Builds the tableau module of the formula with the builder, flattens one
   instance of it in the context (its variables declared in the layer) and
   merges the result into the flat hierarchy, whose symbol table is used.
   Nothing happens for the constant TRUE. The formula's names are read in
   the main module (pass flattened formulas). Errors of the translation or
   the flattening unwind through the error manager, leaving nothing of the
   translation's working state behind; the counter has advanced, and the
   caller disposes of the layer. */
void Ltl_spec_to_hierarchy(const KavloEnv_ptr env, node_ptr formula, node_ptr context,
                           Ltl_TableauBuilder builder, SymbLayer_ptr layer,
                           FlatHierarchy_ptr flat_hierarchy);

/* Hashes the tableau module (named name), flattens it in the context into
   the layer and merges the result into the flat hierarchy. */
void Ltl_flatten_tableau(const KavloEnv_ptr env, node_ptr module, const char* name,
                         SymbLayer_ptr layer, node_ptr context, FlatHierarchy_ptr flat_hierarchy);

/* The number the next tableau of the run gets (0 at the start). */
unsigned int Ltl_get_next_spec_number(const KavloEnv_ptr env);

#endif
