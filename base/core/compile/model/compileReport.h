/* Reports on what the compiler has built: the variables of the model with
   their types and bits, process and decision-diagram usage, the statistics
   of the BDD FSM, the predicates of the model, the boolean model with the
   variable order, and the definition contexts of a semantic error. The
   shell commands check the preconditions (compile.h) before calling. */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_COMPILEREPORT_H
#define TESK_BASE_CORE_COMPILE_MODEL_COMPILEREPORT_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct BddFsm_TAG* BddFsm_ptr;

/* The variables of the default layer class (or, with defines_only, every
   DEFINE with its type) on the stream: per-kind summaries with per-type
   counts, the selected variables with their types, and the number of bits.
   state, frozen and input select the kinds; total_only prints only the
   summary of the selected variables; vars_only only their list; verbose
   prints types without cutting them. A type that cannot be shown raises
   "Unsupported type found.". */
void Compile_show_vars(const KavloEnv_ptr env, boolean total_only, boolean defines_only,
                       boolean vars_only, boolean state, boolean frozen, boolean input,
                       OStream_ptr stream, boolean verbose);

/* Process resources, decision-diagram statistics and the statistics of the
   BDD FSM (or why they are not shown); 0. */
int Compile_print_usage(const KavloEnv_ptr env, OStream_ptr stream);

/* The statistics of the FSM (when given) on the FILE, then the predicates
   of the model when asked; 0. */
int Compile_print_fsm_stats(const KavloEnv_ptr env, BddFsm_ptr fsm, FILE* out,
                            boolean print_predicates);

/* The predicates of the flat hierarchy's constraints, fairness conditions
   and assignments on the output stream. */
void Compile_print_predicates(const KavloEnv_ptr env);

/* Writes the boolean FSM "+6_bool_fsm" on out (file_name, or none for the
   output stream, only names it in the log), then dumps the variable order
   when reorderings occurred; 0, or 1 after an error while writing. The
   FILE is flushed in every case. */
int Compile_output_boolean_model(const KavloEnv_ptr env, const char* file_name, FILE* out);

/* Pops the error manager's definition contexts, printing each on out as
   "in definition of <expr>" with " at line %d" when the lines table
   (expression to line number) gives a line other than 0. */
void compile_check_print_io_atom_stack(const KavloEnv_ptr env, hash_ptr lines, FILE* out);

#endif
