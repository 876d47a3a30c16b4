/* ADD arrays: the value of an evaluated expression. One ADD (whose leaves
   are expression nodes) for a boolean, enumerative or integer expression;
   one boolean ADD per bit for a word, element i being bit i (element 0 the
   least significant bit).

   The array owns one reference of each element. Every operation returns a
   new array of referenced ADDs and leaves its operands alone; arrays are
   freed with AddVec_destroy. Two-operand word operations take operands of
   the same size unless said otherwise. Operations that fail for some
   inputs (division by zero, shift amounts out of range) put FAILURE leaves
   where those inputs make them fail. */
#ifndef TESK_BASE_CORE_ENC_ADDARRAY_H
#define TESK_BASE_CORE_ENC_ADDARRAY_H

#include "base/core/dd/DDMgr.h"
#include "base/core/dd/DdRef.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/array.h"

typedef array_t AddVec;
typedef AddVec* AddVec_ptr;
#define ADD_VEC(x) ((AddVec_ptr)(x))

typedef add_ptr (*AddVecUnaryFn)(DDMgr_ptr, add_ptr);
typedef add_ptr (*AddVecBinaryFn)(DDMgr_ptr, add_ptr, add_ptr);

/* ---- Array handling ---- */
AddVec_ptr AddVec_create(int n);
AddVec_ptr AddVec_from_array(array_t* array);
/* Takes over the reference of add. */
AddVec_ptr AddVec_from_add(add_ptr add);
AddVec_ptr AddVec_duplicate(AddVec_ptr self);
void AddVec_destroy(DDMgr_ptr dd, AddVec_ptr self);
int AddVec_get_size(AddVec_ptr self);
add_ptr AddVec_get_n(AddVec_ptr self, int i);
/* Stores without referencing; grows the array when i is past its end. */
void AddVec_set_n(AddVec_ptr self, int i, add_ptr add);
/* Element 0 (the array must not be empty). */
add_ptr AddVec_get_add(AddVec_ptr self);
int AddVec_get_node_count(DDMgr_ptr dd, AddVec_ptr self);
AddVec_ptr AddVec_from_word_number(DDMgr_ptr dd, WordNumber_ptr number);
AddVec_ptr AddVec_map_unary(DDMgr_ptr dd, AddVec_ptr self, AddVecUnaryFn fn);
AddVec_ptr AddVec_map_binary(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, AddVecBinaryFn fn);
/* The disjunction (conjunction) of every element, as one new ADD. */
add_ptr AddVec_any_bit(DDMgr_ptr dd, AddVec_ptr self);
add_ptr AddVec_all_bits(DDMgr_ptr dd, AddVec_ptr self);
/* Element i = ITE(cond[0], then[i], else[i]); an operand of one element
   (a scalar such as a failure) is used for every position. */
AddVec_ptr AddVec_ifthenelse(DDMgr_ptr dd, AddVec_ptr cond, AddVec_ptr t, AddVec_ptr e);

/* ---- Word arithmetic ---- */
AddVec_ptr AddVec_word_plus(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_minus(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unary_minus(DDMgr_ptr dd, AddVec_ptr a);
AddVec_ptr AddVec_word_times(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_divide(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_mod(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_divide(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_mod(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);

/* ---- Comparisons (one-element results) ---- */
AddVec_ptr AddVec_word_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_not_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_less(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_less_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_greater(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_unsigned_greater_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_less(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_less_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_greater(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);
AddVec_ptr AddVec_word_signed_greater_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);

/* ---- Shifts and rotations: the amount is a word (several bits, or one
   ADD with only TRUE/FALSE leaves) or an integer (one ADD of NUMBER
   leaves) ---- */
AddVec_ptr AddVec_word_left_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_unsigned_right_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_signed_right_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_left_rotate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_right_rotate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);

/* ---- Extension, resizing, selection, concatenation: amount and size are
   one-element arrays holding a NUMBER leaf, range one holding a leaf
   RANGE(NUMBER high, NUMBER low) ---- */
AddVec_ptr AddVec_word_unsigned_extend(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_signed_extend(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount);
AddVec_ptr AddVec_word_unsigned_resize(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr size);
AddVec_ptr AddVec_word_signed_resize(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr size);
AddVec_ptr AddVec_word_bit_select(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr range);
/* a is the high part. */
AddVec_ptr AddVec_word_concatenate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b);

/* A scoped array (see DdRef.h): destroyed with AddVec_destroy when the
   handle goes out of scope. */
struct AddVecKind {
  typedef AddVec_ptr type;
  static void free(DDMgr_ptr dd, AddVec_ptr self) { AddVec_destroy(dd, self); }
};
typedef DdRef<AddVecKind> AddVecRef;

#endif
