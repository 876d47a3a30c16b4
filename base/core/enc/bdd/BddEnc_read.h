/* Reading decision diagrams back into the model's vocabulary: ADDs and
   BDDs as expressions, one path of a BDD as assignments to symbols, counts
   and picks of states, inputs and state-input pairs, printing of sets of
   states, and the prime implicants of a BDD as assignments.

   Returned BDDs are new references owned by the caller. */
#ifndef TESK_BASE_CORE_ENC_BDD_BDDENC_READ_H
#define TESK_BASE_CORE_ENC_BDD_BDDENC_READ_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/array.h"

/* Prints one assignment in place of the default line "%N = %N\n". */
typedef void (*BddEncPrintFn)(BddEnc_ptr self, OStream_ptr stream, node_ptr symbol, node_ptr value,
                              void* user_data);

/* ---- Expressions ---- */
node_ptr BddEnc_bdd_to_expr(BddEnc_ptr self, bdd_ptr bdd);
/* The layer (may be null) receives the determinisation bits of
   nondeterministic leaves; without one such a leaf becomes a UNION. Null
   when the ADD holds an index without a variable. */
node_ptr BddEnc_add_to_expr(BddEnc_ptr self, add_ptr add, SymbLayer_ptr layer);
node_ptr BddEnc_add_to_expr_raw(BddEnc_ptr self, add_ptr add, SymbLayer_ptr layer);

/* A readable formula of bdd over the variables (no NEXT, no bits). */
node_ptr BddEnc_bdd_to_wff(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr variables);

/* ---- Assignments ---- */
/* The chain of AND cells over EQUAL(symbol, value) of one path of bdd, in
   the order of the symbols (free it with NodeMgr_free_list). With
   only_required, symbols the path does not touch are left out. out_bdd (may
   be null) receives the BDD of the listed assignments. */
node_ptr BddEnc_assign_symbols(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr symbols,
                               boolean only_required, bdd_ptr* out_bdd);

/* ---- Counting ---- */
double BddEnc_count_states_of_bdd(BddEnc_ptr self, bdd_ptr bdd);
double BddEnc_count_states_of_add(BddEnc_ptr self, add_ptr add);
double BddEnc_count_input_assignments(BddEnc_ptr self, bdd_ptr bdd);
double BddEnc_count_state_input_pairs(BddEnc_ptr self, bdd_ptr bdd);
double BddEnc_count_minterms_of_bdd(BddEnc_ptr self, bdd_ptr bdd);
double BddEnc_count_minterms_of_add(BddEnc_ptr self, add_ptr add);

/* ---- Picking ---- */
bdd_ptr BddEnc_pick_one_state(BddEnc_ptr self, bdd_ptr states);
bdd_ptr BddEnc_pick_input(BddEnc_ptr self, bdd_ptr inputs);
bdd_ptr BddEnc_pick_state_input(BddEnc_ptr self, bdd_ptr pairs);
bdd_ptr BddEnc_pick_state_at_random(BddEnc_ptr self, bdd_ptr states);
bdd_ptr BddEnc_pick_input_at_random(BddEnc_ptr self, bdd_ptr inputs);
bdd_ptr BddEnc_pick_state_input_at_random(BddEnc_ptr self, bdd_ptr pairs);
/* Fill out with up to max minterm BDDs; true on failure (nothing filled). */
boolean BddEnc_collect_state_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max);
boolean BddEnc_collect_input_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max);
boolean BddEnc_collect_state_input_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max);

/* ---- Cube contents ---- */
/* The given variables (and, with with_next, their NEXT nodes) that the
   cube touches. */
NodeList_ptr BddEnc_cube_vars_of_nodelist(BddEnc_ptr self, bdd_ptr cube, NodeList_ptr variables,
                                          boolean with_next);
NodeList_ptr BddEnc_cube_vars_of_list(BddEnc_ptr self, bdd_ptr cube, node_ptr variables,
                                      boolean with_next);
void BddEnc_print_cube_vars(BddEnc_ptr self, bdd_ptr cube, node_ptr variables, OStream_ptr stream);

/* ---- Printing ---- */
/* The symbol list stays the caller's. */
void BddEnc_push_print_frame(BddEnc_ptr self, NodeList_ptr symbols, boolean changes_only);
void BddEnc_pop_print_frame(BddEnc_ptr self);
/* Prints the assignments of the top frame's symbols on one path of bdd;
   the number of lines printed. */
int BddEnc_print_minterm(BddEnc_ptr self, bdd_ptr bdd, BddEncPrintFn print_fn, OStream_ptr stream,
                         void* user_data);
void BddEnc_print_states(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only, boolean with_defines,
                         BddEncPrintFn print_fn, OStream_ptr stream, void* user_data);
void BddEnc_print_inputs(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only, BddEncPrintFn print_fn,
                         OStream_ptr stream, void* user_data);
void BddEnc_print_state_input_pairs(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only,
                                    BddEncPrintFn print_fn, OStream_ptr stream, void* user_data);
void BddEnc_print_all_assignments(BddEnc_ptr self, bdd_ptr bdd, OStream_ptr stream);

/* ---- Formulas ---- */
/* Prints the formula of the BDD over the variables (BddEnc_bdd_to_wff) and
   a newline; with factor, shared subformulas are written once as introduced
   definitions, printed after an empty line. With indented, the indented
   printer is used from column indent. */
void BddEnc_print_bdd_wff(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr variables, boolean factor, boolean indented,
                          int indent, OStream_ptr stream);
/* Prints the number of models of the expression, then all its assignments
   (with_models) or its factored formula over the state and frozen
   variables (with_formula). */
void BddEnc_print_formula_info(BddEnc_ptr self, node_ptr expr, boolean with_models, boolean with_formula,
                               OStream_ptr stream);
/* The command form: the expression must be a predicate; its information is
   printed between two rules of '#' on the output stream. */
void BddEnc_print_formula(const KavloEnv_ptr env, node_ptr expr, boolean with_models, boolean with_formula);

/* ---- Prime implicants ---- */
/* An array of CONS lists, one per prime implicant of bdd restricted to the
   valid encodings, of COLON(symbol, value) over the symbols of the named
   layers (an array of char*). Free each list with NodeMgr_free_list and
   the array with array_free. */
array_t* BddEnc_ComputePrimeImplicants(BddEnc_ptr self, const array_t* layer_names, bdd_ptr bdd);

/* ---- Helpers shared by the files of this service ---- */
/* The declared type of a variable (NEXT stripped) or the computed type of
   a definition; any other symbol is an invalid case of the caller. */
SymbType_ptr bdd_enc_symbol_type(BddEnc_ptr self, node_ptr symbol, const char* caller);
/* Finite types: boolean, enumeration or word. */
boolean bdd_enc_is_type_booleanizable(SymbType_ptr type);
/* The first defined leaf of the ADD under the cube ADD. */
node_ptr bdd_enc_value_on_cube(BddEnc_ptr self, add_ptr cube_add, add_ptr add);

#endif
