/* The model writers: a flattened model written back as ZDL text (the full,
   restricted and obfuscated writers) and its specifications alone.

   Every entry point writes the model as one module introduced by the FSM
   name line (callers pass "MODULE main"). layer_names is an array of
   layer names (char*) in writing order, usually those of the symbol
   table's default class. With force_flattening set every expression that
   carries a context is flattened, also when the context is empty.

   Errors raised while flattening or booleanising an expression unwind
   through the error manager to the caller's frame; what was written so far
   stays in the file. Write errors of the FILE are ignored. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEWRITE_H
#define TESK_BASE_CORE_COMPILE_COMPILEWRITE_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/anonymizers/NodeAnonymizerBase.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/array.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* ------------------------------------------------------- flattened models */

/* The whole model: declarations, constraints, predicates and mirrors, the
   specifications, the introduced DEFINEs and (when asked) the DAG
   statistics. */
void Compile_write_flattened_model_dag(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                       const array_t* layer_names, const char* fsm_name,
                                       FlatHierarchy_ptr hierarchy, boolean force_flattening);

/* Declarations, constraints, predicates and mirrors only; the daggifier is
   not used. */
void Compile_write_flattened_fsm(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                 const array_t* layer_names, const char* fsm_name,
                                 FlatHierarchy_ptr hierarchy, boolean force_flattening);

/* The model restricted to the variables of the hierarchy's variable set and
   the DEFINEs that depend on them alone, with its specifications,
   introduced DEFINEs and DAG statistics (the cone-of-influence writer). */
void Compile_write_restricted_flattened_model(const KavloEnv_ptr env, FILE* out,
                                              const SymbTable_ptr st, const array_t* layer_names,
                                              const char* fsm_name, FlatHierarchy_ptr hierarchy,
                                              boolean force_flattening);

/* The model with every declared identifier written through the anonymiser;
   with print_map set and something mapped, the key map goes to the output
   stream of the environment. The anonymiser stays the caller's. */
void Compile_write_obfuscated_flattened_model(const KavloEnv_ptr env, FILE* out,
                                              const SymbTable_ptr st, const array_t* layer_names,
                                              const char* fsm_name, FlatHierarchy_ptr hierarchy,
                                              boolean print_map, boolean force_flattening,
                                              NodeAnonymizerBase_ptr anonymizer);

/* The specification sections of the hierarchy alone (no daggifier). */
void Compile_write_flattened_specs(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                   FlatHierarchy_ptr hierarchy, boolean force_flattening);

/* Depth-first dependency order: unless the symbol is in visited, enters it,
   visits each member of its dependency Set (the value of dependencies,
   may be absent) and then prepends the symbol to out, so that every symbol
   comes before the symbols it depends on. */
void Compile_order_by_dependencies(hash_ptr dependencies, hash_ptr visited, node_ptr symbol,
                                   NodeList_ptr out);

/* The boolean model writers are in base/core/compile/model/compileWriteBool.h. */

#endif
