/* The expression daggifier: subexpressions that occur often in what a
   writer prints are written once, as introduced DEFINEs named "__expr<n>".

   Use: create a DAG-info table (new_assoc) and count everything that will
   be written into it with Compile_make_dag_info; create an empty
   introduced-defines table (new_assoc); rewrite each expression as it is
   written with Compile_convert_to_dag; write the definitions with
   Compile_write_dag_defines, the statistics with Compile_print_dag_stats
   when asked; then Compile_destroy_dag_info and free both tables.

   DAG-info record (a value of the DAG-info table): an unshared COLON node
   whose left child is an unshared COLON node (left: the occurrence count,
   right: the depth, both unsigned integers stored in the child slots) and
   whose right child is the shareable flag (0 or 1).

   Introduced-defines entry (a value of the introduced-defines table, keyed
   by the replaced normalised subexpression): an unshared COLON node whose
   left child is an unshared EQDEF node (left: the introduced name, right:
   the rewritten body) and whose right child is the number of places where
   the name was written (an unsigned integer in the child slot). */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEDAGGIFY_H
#define TESK_BASE_CORE_COMPILE_COMPILEDAGGIFY_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* The prefix of the introduced names. */
#define COMPILE_DAG_DEFINE_PREFIX "__expr"

/* Normalises the expression and adds its occurrence counts to the table;
   the expression's info record in the table, or Nil for an expression of a
   kind that is never stored (names, constants, temporal operators, COLON
   and NEXT nodes): such records would be dropped by every caller, so none
   is made. */
node_ptr Compile_make_dag_info(const KavloEnv_ptr env, node_ptr expr, hash_ptr dag_info);

/* The normalised expression with its shared subexpressions replaced by
   introduced names. With either table null nothing is replaced (the
   expression is only normalised). */
node_ptr Compile_convert_to_dag(const KavloEnv_ptr env, const SymbTable_ptr st, node_ptr expr,
                                hash_ptr dag_info, hash_ptr defines);

/* Writes the introduced DEFINEs of the table ("-- Symbols introduced by the
   dumper:\n" before the first one); nothing when no entry was used. */
void Compile_write_dag_defines(const KavloEnv_ptr env, FILE* out, hash_ptr defines);

/* Prints the DAG statistics on the error stream. */
void Compile_print_dag_stats(const KavloEnv_ptr env, hash_ptr defines);

/* Releases the record nodes of both tables (either may be null) and empties
   them; the tables themselves stay the caller's. */
void Compile_destroy_dag_info(const KavloEnv_ptr env, hash_ptr dag_info, hash_ptr defines);

/* Declares every used introduced name as a DEFINE of the layer (empty
   context, the rewritten body). */
void Compile_declare_dag_defines(SymbLayer_ptr layer, hash_ptr defines);

/* The environment's count of reuses of an introduced name; the writers
   reset it at the start of each write. */
void Compile_reset_dag_hits(const KavloEnv_ptr env);
unsigned int Compile_get_dag_hits(const KavloEnv_ptr env);

/* Accessors of the records above. */
unsigned int Compile_dag_info_get_count(node_ptr info);
unsigned int Compile_dag_info_get_depth(node_ptr info);
boolean Compile_dag_info_is_shareable(node_ptr info);
/* The EQDEF node (name := body) of an introduced-defines entry, and the
   number of places where its name was written. */
node_ptr Compile_dag_define_get_eqdef(node_ptr entry);
unsigned int Compile_dag_define_get_count(node_ptr entry);

#endif
