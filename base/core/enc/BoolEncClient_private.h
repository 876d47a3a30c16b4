/* Layout of BoolEncClient and the routines of derived encodings. */
#ifndef TESK_BASE_CORE_ENC_BOOLENCCLIENT_PRIVATE_H
#define TESK_BASE_CORE_ENC_BOOLENCCLIENT_PRIVATE_H

#include "base/core/enc/BaseEnc_private.h"
#include "base/core/enc/BoolEncClient.h"

typedef struct BoolEncClient_TAG {
  BaseEnc __parent__;
  BoolEnc_ptr bool_enc; /* not owned */
} BoolEncClient;

void BoolEncClient_init(BoolEncClient_ptr self, SymbTable_ptr symb_table, BoolEnc_ptr bool_enc);
void BoolEncClient_deinit(BoolEncClient_ptr self);
void BoolEncClient_finalize(Object_ptr object, void* dummy);
/* The default commit, for a layer already committed to the boolean
   encoding. */
void BoolEncClient_commit_layer_op(BaseEnc_ptr self, const char* layer_name);
void BoolEncClient_remove_layer_op(BaseEnc_ptr self, const char* layer_name);

#endif
