/* The flattened model as a uDraw(Graph) term file: variables, DEFINEs,
   assignments and constraints as trees of labelled nodes inside one list,
   subexpressions written once and referred to afterwards, then the
   fairness constraints, the PSL specifications as comments and the
   DEFINEs introduced for shared subexpressions. The back end of
   write_flat_model_udg. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEUDG_H
#define TESK_BASE_CORE_COMPILE_COMPILEUDG_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/array.h"
#include "base/core/utils/defs.h"

/* Writes the graph of the hierarchy over the named layers (char* names) of
   the table. The FSM name is not written. Node kinds the graph cannot show
   end with an internal error; what was written stays in the file. */
void Compile_write_flat_model_udg(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                  const array_t* layer_names, const char* fsm_name,
                                  FlatHierarchy_ptr hierarchy);

#endif
