/* Layout of BoolEnc. */
#ifndef TESK_BASE_CORE_ENC_BOOL_BOOLENC_PRIVATE_H
#define TESK_BASE_CORE_ENC_BOOL_BOOLENC_PRIVATE_H

#include "base/core/enc/BaseEnc_private.h"
#include "base/core/enc/bool/BoolEnc.h"

typedef struct BoolEnc_TAG {
  BaseEnc __parent__;
  hash_ptr var_encodings; /* variable or bit -> encoding */
  hash_ptr var_masks;     /* scalar variable -> mask */
} BoolEnc;

void BoolEnc_init(BoolEnc_ptr self, SymbTable_ptr symb_table);
void BoolEnc_deinit(BoolEnc_ptr self);
void BoolEnc_finalize(Object_ptr object, void* dummy);

#endif
