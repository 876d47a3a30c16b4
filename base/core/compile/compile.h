/* The model compiler: flattening of expressions, names and contexts, word
   and temporal rewritings, and the checks of the model-building steps. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILE_H
#define TESK_BASE_CORE_COMPILE_COMPILE_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/node.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* ------------------------------------------------------------ flattening */

/* Flattening modes: DEFINE names kept, or replaced by their bodies. */
typedef enum MasterCompileFlattener_def_mode_TAG {
  Flattener_Get_Def_Mode = 0,
  Flattener_Expand_Def_Mode = 1
} MasterCompileFlattener_def_mode;

/* The expression over the flat model (DEFINEs kept as names). Errors are
   reported with the definition contexts and raised again. */
node_ptr Compile_flatten_expression(const SymbTable_ptr st, node_ptr expr, node_ptr context);
/* The same with DEFINEs expanded. */
node_ptr Compile_flatten_expression_expanding_defines(const SymbTable_ptr st, node_ptr expr,
                                                      node_ptr context);
/* What a resolved name stands for: itself for variables, constants, arrays
   and functions; for a DEFINE its flattened body (mode 1, or an array
   structure) or its name (mode 0). */
node_ptr Compile_flatten_get_definition(const SymbTable_ptr st, node_ptr name, int mode);
/* The expression reduced to a NUMBER or a word constant, or Nil. */
node_ptr Compile_flatten_to_constant_number(const SymbTable_ptr st, node_ptr expr,
                                            node_ptr context);
/* The expression with DEFINE and parameter names followed to their bodies. */
node_ptr Compile_follow_definitions(const SymbTable_ptr st, node_ptr expr, node_ptr context);

/* Array structures: INTERNAL_ARRAY_STRUCT(TYPEOF(type or Nil,
   TWODOTS(NUMBER lower, NUMBER upper)), elements), element i at position
   i - lower of the element array. */
node_ptr CompileFlatten_make_array_struct(const KavloEnv_ptr env, SymbType_ptr type, int lower,
                                          int upper, node_ptr* elements);
SymbType_ptr CompileFlatten_array_struct_get_type(node_ptr array_struct);
int CompileFlatten_array_struct_get_lower(node_ptr array_struct);
int CompileFlatten_array_struct_get_upper(node_ptr array_struct);
node_ptr* CompileFlatten_array_struct_get_elements(node_ptr array_struct);
int CompileFlatten_get_range_size(node_ptr array_struct);

/* ------------------------------------------------------------------ names */

/* Compile_atom_from_string, Compile_find_atom, Compile_join_context_and_name
   and Compile_get_name_context are in base/core/node/node.h. */
/* An ATOM named prefix, the printed expression and suffix. */
node_ptr Compile_Util_symbol_from_expr(const KavloEnv_ptr env, node_ptr expr, const char* prefix,
                                       const char* suffix);
boolean sym_names_are_equal(const KavloEnv_ptr env, node_ptr name1, node_ptr name2);
/* NUMBER nodes lower..upper in increasing order (fresh CONS cells). */
node_ptr CompileFlatten_expand_range(const KavloEnv_ptr env, int lower, int upper);
/* An integer expression with the value of a word expression of the type,
   or Nil when the type is no word. */
node_ptr Compile_word_to_int_expression(const KavloEnv_ptr env, node_ptr expr, SymbType_ptr type);

/* ------------------------------------------------------ temporal formulas */

node_ptr Compile_simplify_formula(const KavloEnv_ptr env, node_ptr formula);
node_ptr Compile_rewrite_bounded_operators(const KavloEnv_ptr env, node_ptr formula);

/* --------------------------------------------------------------- ordering */

/* The resolved variables, the names of the ordering list first. */
Set_t Compile_make_sorted_vars_set_from_order(const SymbTable_ptr st, NodeList_ptr vars,
                                              NodeList_ptr order);
boolean Compile_is_array_define_element(const SymbTable_ptr st, node_ptr expr);

/* ----------------------------------------------------------- writer helpers */

/* "CONSTANTS\n " and the ATOM and DOT constants; true when it wrote. */
boolean compile_write_constants(const SymbTable_ptr st, FILE* out);
/* Whether the set (the argument) holds the symbol. */
boolean compile_symbol_set_filter(const SymbLayer_ptr layer, const node_ptr symbol, void* arg);
/* Frees the value's left cell and the value cell; deletes the entry. */
int compile_free_pair_cell(void* key, void* value, void* nodemgr);

/* ----------------------------------------------------- model-building checks */

/* 0 when the step is done; 1 otherwise, with the message of the earliest
   missing step printed on err (when given). */
int Compile_check_if_flattening_was_built(const KavloEnv_ptr env, FILE* err);
int Compile_check_if_flat_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced);
int Compile_check_if_encoding_was_built(const KavloEnv_ptr env, FILE* err);
int Compile_check_if_bool_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced);
int Compile_check_if_model_was_built(const KavloEnv_ptr env, FILE* err, boolean forced);

/* ------------------------------------------------------- checked readers */

/* A formula read from the text and type-checked against the table (in the
   empty context); the TRUE expression for no text; Nil, with a message on
   the error stream, when the text does not parse or is ill typed. */
node_ptr Compile_compile_simpwff_from_string(const KavloEnv_ptr env, const SymbTable_ptr st,
                                             const char* text);
node_ptr Compile_parse_next_expression(const KavloEnv_ptr env, const SymbTable_ptr st,
                                       const char* text);
/* prop_type: a property type of the property package (CTL 102, LTL 103,
   PSL 104, invariant 105, COMPUTE 106). */
node_ptr Compile_parse_property_expression(const KavloEnv_ptr env, const SymbTable_ptr st,
                                           const char* text, int prop_type);

/* --------------------------------------------------------- booleanisation */

/* Whether expr can be booleanised: every variable it reaches has a finite
   type, it holds no real constant, no uninterpreted function, no operator
   registered in "+A_booleanize_hash" and, when word_unbooleanizable is set,
   no word. cache (may be null) memoises the answers across calls; keys are
   CONTEXT(context, expression) nodes. */
boolean Compile_is_expr_booleanizable(const SymbTable_ptr st, node_ptr expr,
                                      boolean word_unbooleanizable, hash_ptr cache);

#endif
