/* The boolean encoding: every scalar and word variable of the committed
   layers gets boolean bit variables, declared in a companion layer named
   after the layer with the suffix "_bool", and an encoding, an expression
   over its bits from which its value is read. Boolean variables are their
   own encoding. */
#ifndef TESK_BASE_CORE_ENC_BOOL_BOOLENC_H
#define TESK_BASE_CORE_ENC_BOOL_BOOLENC_H

#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Set.h"

#define BOOL_ENC(x) ((BoolEnc_ptr)(x))
#define BOOL_ENC_CHECK_INSTANCE(x) core_assert(BOOL_ENC(x) != NULL)

typedef struct BitValues_TAG* BitValues_ptr;

/* Codes of the traversal callback: 1 before the then-branch of a test, 2
   before its else-branch (both with the tested bit), 3 for each bit of a
   word, 0 for the leaf reached at the end. */
typedef void (*BoolEncTraverseFn)(BoolEnc_ptr self, int code, node_ptr node, void* user_data);

BoolEnc_ptr BoolEnc_create(SymbTable_ptr symb_table);
void BoolEnc_destroy(BoolEnc_ptr self);
/* The environment's boolean encoding, or null when none is stored. */
BoolEnc_ptr BoolEnc_get(const KavloEnv_ptr env);

boolean BoolEnc_is_var_bit(const BoolEnc_ptr self, node_ptr var);
node_ptr BoolEnc_make_var_bit(const BoolEnc_ptr self, node_ptr var, int index);
node_ptr BoolEnc_get_scalar_var_from_bit(const BoolEnc_ptr self, node_ptr bit);
int BoolEnc_get_index_from_bit(const BoolEnc_ptr self, node_ptr bit);

/* The encoding of a variable or a bit, null when it has none. */
node_ptr BoolEnc_get_var_encoding(const BoolEnc_ptr self, node_ptr var);
/* False only for variables encoded as themselves (booleans and bits). */
boolean BoolEnc_is_var_encoded(const BoolEnc_ptr self, node_ptr var);
/* A new list of the variable's bits (most significant first), owned by the
   caller; the variable must have an encoding. */
NodeList_ptr BoolEnc_get_var_bits(const BoolEnc_ptr self, node_ptr var);
/* The condition on the bits of a scalar variable that holds exactly for
   the patterns encoding a value; TRUE for the other types. */
node_ptr BoolEnc_get_encoding_mask(BoolEnc_ptr self, node_ptr var);
/* The encoding tree of a list of values over a fresh variable; its bits are
   added to *bits. */
node_ptr BoolEnc_encode_value_set(BoolEnc_ptr self, node_ptr values, Set_t* bits);
/* The value that the bit assignment gives its variable (an undefined bit
   reads as 1). */
node_ptr BoolEnc_get_value_from_var_bits(const BoolEnc_ptr self, const BitValues_ptr bit_values);
void BoolEnc_traverse_encoding(const BoolEnc_ptr self, node_ptr encoding, BoolEncTraverseFn fn,
                               void* user_data);

/* The name of the companion layer of a layer: name + "_bool" (interned). */
const char* bool_enc_make_bool_name(const BoolEnc_ptr self, const char* name);
boolean BoolEnc_has_bool_suffix(const char* name);

#endif
