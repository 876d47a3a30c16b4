/* Operators over expression nodes used while building decision diagrams.

   Constant operators: the leaf functions that ADD application runs on pairs
   of leaves (integers, boolean constants, sets, failures). Each takes the two
   leaves and the environment, propagates a FAILURE leaf (the left one
   first) and returns the leaf of the result; operands of the wrong kind end
   the command with a "not suitable constant(s)" error. Their signature is
   the one of KDD_LEAF_OP, so they can be handed to add_apply directly.

   Boolean-word operators: arithmetic and logic on boolean words, shared
   UNSIGNED_WORD nodes whose left child is a CONS list of bit expressions
   (most significant bit first) and whose right child is the NUMBER width.
   Word constants (NUMBER_UNSIGNED_WORD / NUMBER_SIGNED_WORD) are accepted by
   the two-operand operators and taken as the boolean word of their bits. */
#ifndef TESK_BASE_CORE_ENC_OPERATORS_H
#define TESK_BASE_CORE_ENC_OPERATORS_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/array.h"
#include "base/core/utils/defs.h"

/* ---- Constant operators (env is the KavloEnv_ptr) ---- */
node_ptr const_op_and(node_ptr a, node_ptr b, void* env);
node_ptr const_op_or(node_ptr a, node_ptr b, void* env);
/* Unary: b is ignored. */
node_ptr const_op_not(node_ptr a, node_ptr b, void* env);
node_ptr const_op_iff(node_ptr a, node_ptr b, void* env);
node_ptr const_op_xor(node_ptr a, node_ptr b, void* env);
node_ptr const_op_implies(node_ptr a, node_ptr b, void* env);
node_ptr const_op_equal(node_ptr a, node_ptr b, void* env);
node_ptr const_op_not_equal(node_ptr a, node_ptr b, void* env);
node_ptr const_op_lt(node_ptr a, node_ptr b, void* env);
node_ptr const_op_gt(node_ptr a, node_ptr b, void* env);
node_ptr const_op_le(node_ptr a, node_ptr b, void* env);
node_ptr const_op_ge(node_ptr a, node_ptr b, void* env);
/* Unary: b is ignored. */
node_ptr const_op_negate(node_ptr a, node_ptr b, void* env);
node_ptr const_op_plus(node_ptr a, node_ptr b, void* env);
node_ptr const_op_minus(node_ptr a, node_ptr b, void* env);
node_ptr const_op_times(node_ptr a, node_ptr b, void* env);
node_ptr const_op_divide(node_ptr a, node_ptr b, void* env);
node_ptr const_op_mod(node_ptr a, node_ptr b, void* env);
node_ptr const_op_bit_range(node_ptr a, node_ptr b, void* env);
node_ptr const_op_union(node_ptr a, node_ptr b, void* env);
node_ptr const_op_setin(node_ptr a, node_ptr b, void* env);

/* ---- Boolean-word operators ---- */
typedef node_ptr (*NodeWordCompare)(node_ptr, node_ptr, KavloEnv_ptr);

node_ptr node_word_make(node_ptr list, int width, KavloEnv_ptr env);
node_ptr node_word_make_repeated(node_ptr e, int n, KavloEnv_ptr env);
node_ptr node_word_make_from_number(WordNumber_ptr number, KavloEnv_ptr env);
node_ptr node_word_make_from_int(int value, int width, KavloEnv_ptr env);
/* Index 0 of the array becomes the last (least significant) bit. */
node_ptr node_word_make_from_array(array_t* bits, KavloEnv_ptr env);
/* A new array of the bits, index 0 = bit 0; the caller frees it. */
array_t* node_word_bits_to_array(node_ptr word, KavloEnv_ptr env);
int node_word_width(node_ptr word);
node_ptr node_word_msb(node_ptr word);

node_ptr node_word_map_unary(node_ptr word, int type, KavloEnv_ptr env);
node_ptr node_word_map_attime(node_ptr word, int time, KavloEnv_ptr env);
node_ptr node_word_bitwise_not(node_ptr word, KavloEnv_ptr env);
node_ptr node_word_apply_binary(node_ptr a, node_ptr b, int type, KavloEnv_ptr env);
node_ptr node_word_bitwise_and(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_bitwise_or(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_bitwise_xor(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_bitwise_xnor(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_bitwise_implies(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_bitwise_iff(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_all_bits(node_ptr word, KavloEnv_ptr env);
node_ptr node_word_any_bit(node_ptr word, KavloEnv_ptr env);
node_ptr node_word_eq(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_neq(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_concatenation(node_ptr a, node_ptr b, KavloEnv_ptr env);
/* range is COLON(NUMBER high, NUMBER low). */
node_ptr node_word_bit_range(node_ptr word, node_ptr range, KavloEnv_ptr env);
node_ptr node_word_widen(node_ptr word, node_ptr times, boolean is_signed, KavloEnv_ptr env);

node_ptr node_word_adder(node_ptr a, node_ptr b, node_ptr carry_in, node_ptr* carry_out,
                         KavloEnv_ptr env);
node_ptr node_word_sum(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_difference(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_negate(node_ptr a, KavloEnv_ptr env);
node_ptr node_word_unsigned_lt(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_unsigned_le(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_unsigned_gt(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_unsigned_ge(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_op(node_ptr a, node_ptr b, NodeWordCompare op, KavloEnv_ptr env);
node_ptr node_word_signed_lt(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_le(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_gt(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_ge(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_times(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_unsigned_divide_reminder(node_ptr a, node_ptr b, node_ptr* reminder,
                                            KavloEnv_ptr env);
node_ptr node_word_signed_divide_reminder(node_ptr a, node_ptr b, node_ptr* reminder,
                                          KavloEnv_ptr env);
node_ptr node_word_unsigned_quotient(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_unsigned_remainder(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_quotient(node_ptr a, node_ptr b, KavloEnv_ptr env);
node_ptr node_word_signed_remainder(node_ptr a, node_ptr b, KavloEnv_ptr env);

/* ---- ADDs combined with the operators on constants ---- */

/* Existential abstraction of the variables of the BDD cube, the cofactors'
   NUMBER leaves summed. */
add_ptr add_exist_abstract(DDMgr_ptr dd, add_ptr a, bdd_ptr cube);
/* The BDD of the assignments where the NUMBER leaf of f is greater than k. */
bdd_ptr add_to_bdd_greater_than(DDMgr_ptr dd, add_ptr f, int k);

#endif
