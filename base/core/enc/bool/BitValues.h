/* The values (0, 1, or 2 for undefined) of the bits of one variable of the
   boolean encoding, from which BoolEnc_get_value_from_var_bits reads the
   variable's value. */
#ifndef TESK_BASE_CORE_ENC_BOOL_BITVALUES_H
#define TESK_BASE_CORE_ENC_BOOL_BITVALUES_H

#include "base/core/enc/bool/BoolEnc.h"

#define BIT_VALUES(x) ((BitValues_ptr)(x))
#define BIT_VALUES_CHECK_INSTANCE(x) core_assert(BIT_VALUES(x) != NULL)

/* Every bit undefined. */
BitValues_ptr BitValues_create(BoolEnc_ptr bool_enc, node_ptr var);
void BitValues_destroy(BitValues_ptr self);

int BitValues_get_size(const BitValues_ptr self);
node_ptr BitValues_get_scalar_var(const BitValues_ptr self);
/* The variable's bits (owned by the record). */
NodeList_ptr BitValues_get_bits(const BitValues_ptr self);

void BitValues_reset(BitValues_ptr self);
/* By bit index, below the number of bits. */
void BitValues_set(BitValues_ptr self, int index, int value);
int BitValues_get(const BitValues_ptr self, int index);
/* 1 for TRUE, 0 for FALSE; any other expression is an impossible case. */
int BitValues_get_value_from_expr(const BitValues_ptr self, node_ptr expr);
void BitValues_set_from_expr(BitValues_ptr self, int index, node_ptr expr);
/* Resets, then sets each bit of a CONS list of (bit, value) pairs (either
   order within a pair). */
void BitValues_set_from_values_list(BitValues_ptr self, BoolEnc_ptr bool_enc, node_ptr list);

#endif
