/* The common base of every encoding: the symbol table it is built on and
   the ordered list of the layers committed to it. Committing a layer asks
   the encoding to cover the layer's symbols; removing it withdraws them.
   The two operations are virtual: each derived encoding builds or drops its
   own objects and then calls the defaults here. */
#ifndef TESK_BASE_CORE_ENC_BASEENC_H
#define TESK_BASE_CORE_ENC_BASEENC_H

#include <stdint.h>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/array.h"
#include "base/core/utils/defs.h"

typedef struct BaseEnc_TAG* BaseEnc_ptr;
#define BASE_ENC(x) ((BaseEnc_ptr)(x))
#define BASE_ENC_CHECK_INSTANCE(x) core_assert(BASE_ENC(x) != NULL)

/* Destroys any encoding through its virtual finalize. */
void BaseEnc_destroy(BaseEnc_ptr self);

SymbTable_ptr BaseEnc_get_symb_table(const BaseEnc_ptr self);
TypeChecker_ptr BaseEnc_get_type_checker(const BaseEnc_ptr self);
/* The encoding's own list of committed layers (do not change it). */
NodeList_ptr BaseEnc_get_committed_layers(const BaseEnc_ptr self);
/* Whether the layer of that name is committed to the encoding. */
boolean BaseEnc_layer_occurs(const BaseEnc_ptr self, const char* layer_name);
/* The names of the committed layers in committed order; owned by the
   encoding and valid until the next commit or removal. */
array_t* BaseEnc_get_layer_names(BaseEnc_ptr self);

/* The virtual operations. */
void BaseEnc_commit_layer(BaseEnc_ptr self, const char* layer_name);
void BaseEnc_remove_layer(BaseEnc_ptr self, const char* layer_name);

/* Commit each named layer (an array of names, or a list of layers) that is
   not committed yet; the number committed. */
int BaseEnc_commit_layers_by_names(BaseEnc_ptr self, const array_t* names);
int BaseEnc_commit_layer_list(BaseEnc_ptr self, const NodeList_ptr layers);
/* Removes each named layer that is committed; the number removed. */
int BaseEnc_remove_layers_by_names(BaseEnc_ptr self, const array_t* names);

/* Key of the memo of expressions shifted to time steps kept by the
   encoding into boolean expressions, with its two table functions. */
typedef struct BeEncShiftKey_TAG {
  node_ptr expr;
  int32_t times[4];
} BeEncShiftKey;
/* 0 when the two keys are equal, 1 otherwise. */
int be_enc_shift_key_equal(const void* a, const void* b);
int be_enc_shift_key_hash(const void* key, int size);

#endif
