/* Package-private parts of the model writers: the record of one write call
   and the section writers that the flattened and the boolean writers
   share. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEWRITEINT_H
#define TESK_BASE_CORE_COMPILE_COMPILEWRITEINT_H

#include <stdio.h>

#include <vector>

#include "base/core/compile/compileWrite.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"

/* The record of one write call. */

typedef struct BddEnc_TAG* BddEnc_ptr;
typedef struct BoolSexpFsm_TAG* BoolSexpFsm_ptr;

typedef struct CompileWriteContext_TAG {
  KavloEnv_ptr env;
  SymbTable_ptr st;
  FILE* out;
  boolean force_flattening;
  const char* fsm_name;
  SymbLayer_ptr det_layer;         /* boolean writer: determinisation layer */
  const array_t* layer_names;      /* flattened writers */
  FlatHierarchy_ptr hierarchy;
  BddEnc_ptr enc;                  /* boolean writer */
  NodeAnonymizerBase_ptr anonymizer; /* obfuscated writer */
  boolean print_key_map;           /* obfuscated writer */
  BoolSexpFsm_ptr fsm;             /* boolean writer */
  NodeList_ptr layers;             /* boolean writer: SymbLayer_ptr elements */
  hash_ptr dag_info;               /* null when the daggifier is off */
  hash_ptr defines;                /* null when the daggifier is off */
  hash_ptr def_cache;              /* definition substitution, per call */
  /* services */
  MasterPrinter_ptr printer;
  NodeMgr_ptr nodes;
  OptsHandler_ptr opts;
} CompileWriteContext;

/* Fills the record's common fields (tables null, a new definition cache). */
void compile_write_context_init(CompileWriteContext* ctx, const KavloEnv_ptr env,
                                const SymbTable_ptr st, FILE* out, const char* fsm_name,
                                FlatHierarchy_ptr hierarchy, boolean force_flattening);
/* Frees the definition cache and the DAG tables (their records too). */
void compile_write_context_deinit(CompileWriteContext* ctx);

/* Runs f (called with the record), then deinitialises the record, also when
   f raises an error (which goes on to the caller). */
template <typename F>
void compile_write_guarded(CompileWriteContext* ctx, F f)
{
  try {
    f(ctx);
  }
  catch (...) {
    compile_write_context_deinit(ctx);
    throw;
  }
  compile_write_context_deinit(ctx);
}

/* The entries of an introduced-defines table in the order in which they
   were introduced; every walk whose order reaches the output takes them so. */
std::vector<node_ptr> compile_dag_defines_in_order(hash_ptr defines);

/* Resets the hit counter; when the daggifier is enabled, creates the two
   tables (the caller then fills the DAG-info table). True when enabled. */
boolean compile_write_dag_begin(CompileWriteContext* ctx);
/* When the daggifier is enabled the introduced DEFINEs; the key map of the
   obfuscated writer when asked; the statistics when enabled and asked. */
void compile_write_dag_end(CompileWriteContext* ctx);
/* Counts one expression (definition substitution, normalisation). */
void compile_write_dag_count(CompileWriteContext* ctx, node_ptr expr);
/* Counts the constraints, fairness lists, assignments and DEFINE bodies of
   the hierarchy; the specification lists are left to the caller. */
void compile_write_dag_info_of_hierarchy(CompileWriteContext* ctx);

/* The header lines: the title (with "%s" for the input file), the dumped
   layers given as names, then "\n\n". */
void compile_write_header(CompileWriteContext* ctx, const char* title, const char** names,
                          int count);
/* The time-domain annotation of a timed model. */
void compile_write_model_annotations(CompileWriteContext* ctx);
/* "CONSTANTS" (unless backward compatibility); "\n" after it when written. */
void compile_write_constants_section(CompileWriteContext* ctx);
/* Writes expr split into conjuncts under the keyword ("INIT\n" ...); a
   present expression is followed by one "\n" when trailer is set. */
void compile_write_constraint_section(CompileWriteContext* ctx, const char* keyword, node_ptr expr,
                                      boolean trailer);
/* The JUSTICE/FAIRNESS list (under JUSTICE when has_compassion). */
void compile_write_justice(CompileWriteContext* ctx, node_ptr list, boolean has_compassion);
/* The COMPASSION list, followed by the text after when not empty. */
void compile_write_compassion(CompileWriteContext* ctx, node_ptr list, const char* after);
/* The PSL warning ("flattening" or "booleanization") and comment block,
   when the list is not empty. */
void compile_write_psl_specs(CompileWriteContext* ctx, node_ptr list, const char* what);
/* The type text of a variable declaration (obfuscated form with an
   anonymiser). */
void compile_write_type(CompileWriteContext* ctx, SymbType_ptr type);
/* The name mapped through the anonymiser, when there is one. */
node_ptr compile_write_map(CompileWriteContext* ctx, node_ptr expr);
/* Normalised and daggified. */
node_ptr compile_write_dag(CompileWriteContext* ctx, node_ptr expr);
/* Prints an expression with the wff printer. */
void compile_write_print(CompileWriteContext* ctx, node_ptr expr);

/* Helper of the walks over variables: writes the section keyword of the
   kind when it changes. */
typedef struct CompileWriteVarSection_TAG {
  const char* last; /* the keyword written last, or null */
} CompileWriteVarSection;
const char* compile_write_var_keyword(unsigned int kind);
void compile_write_var_section(CompileWriteContext* ctx, CompileWriteVarSection* section,
                               const char* keyword);

/* The introduced DEFINEs written through an anonymiser. */
void compile_write_dag_defines_anonymized(const KavloEnv_ptr env, FILE* out, hash_ptr defines,
                                          NodeAnonymizerBase_ptr anonymizer);

#endif
