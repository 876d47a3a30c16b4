/* Evaluation of expressions by the BDD encoding: an expression read in a
   context becomes an ADD array (one ADD whose leaves are the expression's
   values, or one boolean ADD per bit of a word), memoised in the encoding's
   cache. On top sit the conversions to ADDs, BDDs, integers and constant
   leaves, the cubes of sets of variables and the masks of valid encodings.

   Every returned ADD, BDD or array is new and owned by the caller. */
#ifndef TESK_BASE_CORE_ENC_BDD_BDDENC_EVAL_H
#define TESK_BASE_CORE_ENC_BDD_BDDENC_EVAL_H

#include "base/core/enc/AddArray.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/Set.h"

/* Flags of the variable cubes. */
enum {
  BDD_ENC_CUBE_CURRENT = 1,
  BDD_ENC_CUBE_NEXT = 2,
  BDD_ENC_CUBE_INPUT = 4,
  BDD_ENC_CUBE_FROZEN = 8
};

/* ---- Conversions ---- */
add_ptr BddEnc_expr_to_add(BddEnc_ptr self, node_ptr expr, node_ptr context);
bdd_ptr BddEnc_expr_to_bdd(BddEnc_ptr self, node_ptr expr, node_ptr context);
AddVec_ptr BddEnc_expr_to_add_array(BddEnc_ptr self, node_ptr expr, node_ptr context);
int BddEnc_eval_num(BddEnc_ptr self, node_ptr expr, node_ptr context);
add_ptr BddEnc_eval_constant(BddEnc_ptr self, node_ptr expr, node_ptr context);
/* The negation for sign -1, otherwise the same diagram referenced again. */
bdd_ptr BddEnc_bdd_with_polarity(BddEnc_ptr self, bdd_ptr bdd, int sign);
add_ptr bdd_enc_add_with_polarity(BddEnc_ptr self, add_ptr add, int sign);

/* ---- Cubes of variables (flags above) ---- */
bdd_ptr BddEnc_get_layer_vars_cube(BddEnc_ptr self, SymbLayer_ptr layer, int flags);
bdd_ptr BddEnc_get_vars_cube(BddEnc_ptr self, Set_t symbols, int flags);
bdd_ptr BddEnc_get_vars_and_next_cube(BddEnc_ptr self, Set_t symbols);

/* Whether an ADD of the expression's array shares a variable with the
   cube. */
boolean BddEnc_expr_depends_on_cube(BddEnc_ptr self, node_ptr expr, add_ptr add_cube);

/* ---- Masks of the valid encodings ---- */
add_ptr BddEnc_get_input_mask(BddEnc_ptr self);
add_ptr BddEnc_get_state_frozen_mask(BddEnc_ptr self);
add_ptr BddEnc_get_all_mask(BddEnc_ptr self);
bdd_ptr BddEnc_get_input_mask_bdd(BddEnc_ptr self);
bdd_ptr BddEnc_get_state_frozen_mask_bdd(BddEnc_ptr self);
bdd_ptr BddEnc_get_all_mask_bdd(BddEnc_ptr self);
bdd_ptr BddEnc_apply_input_mask(BddEnc_ptr self, bdd_ptr bdd);
bdd_ptr BddEnc_apply_state_frozen_mask(BddEnc_ptr self, bdd_ptr bdd);
bdd_ptr BddEnc_apply_all_mask(BddEnc_ptr self, bdd_ptr bdd);
add_ptr BddEnc_apply_input_mask_add(BddEnc_ptr self, add_ptr add);
add_ptr BddEnc_apply_state_frozen_mask_add(BddEnc_ptr self, add_ptr add);
add_ptr BddEnc_apply_all_mask_add(BddEnc_ptr self, add_ptr add);

void BddEnc_flush_evaluation_cache(BddEnc_ptr self);

/* ---- Dumps ---- */
/* Dumps the diagrams of the expression in the left child of expr_node:
   format 1 DOT, 2 daVinci; 0 on success, 1 on failure. */
int BddEnc_dump_expr(BddEnc_ptr self, node_ptr expr_node, const char* label, int format, FILE* out);
/* Writes the ADDs of the array under the labels with the model's variable
   names (DOT when dot is set, daVinci otherwise); true on failure. */
boolean bdd_enc_dump_add_array(BddEnc_ptr self, AddVec_ptr array, const char* const* labels, FILE* out,
                               boolean dot);

/* ---- The recursion ---- */
AddVec_ptr bdd_enc_eval_in_context(BddEnc_ptr self, node_ptr expr, node_ptr context);
AddVec_ptr bdd_enc_eval_plain(BddEnc_ptr self, node_ptr expr);
/* Null when the symbol has no value (not a variable, an array). */
AddVec_ptr bdd_enc_eval_symbol(BddEnc_ptr self, node_ptr name);
AddVec_ptr bdd_enc_eval_recur(BddEnc_ptr self, node_ptr expr, node_ptr context);

#endif
