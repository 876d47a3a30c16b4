/* Layout of BaseEnc and the routines of derived encodings. */
#ifndef TESK_BASE_CORE_ENC_BASEENC_PRIVATE_H
#define TESK_BASE_CORE_ENC_BASEENC_PRIVATE_H

#include "base/core/enc/BaseEnc.h"
#include "base/core/utils/EnvObject_private.h"

typedef void (*BaseEnc_layer_op)(BaseEnc_ptr self, const char* layer_name);

typedef struct BaseEnc_TAG {
  EnvObject __parent__;
  SymbTable_ptr symb_table;
  NodeList_ptr committed_layers; /* of SymbLayer_ptr */
  array_t* layer_names;          /* cached names, null when stale */
  BaseEnc_layer_op commit_layer;
  BaseEnc_layer_op remove_layer;
} BaseEnc;

void BaseEnc_init(BaseEnc_ptr self, SymbTable_ptr symb_table);
void BaseEnc_deinit(BaseEnc_ptr self);
void BaseEnc_finalize(Object_ptr object, void* dummy);
/* Inserts the layer by the insertion policies (the layer must not be
   committed yet). */
void BaseEnc_default_commit_layer(BaseEnc_ptr self, const char* layer_name);
/* Takes the committed layer out. */
void BaseEnc_default_remove_layer(BaseEnc_ptr self, const char* layer_name);

/* The environment, logger, options and wff printer of an encoding. */
KavloEnv_ptr base_enc_env(const BaseEnc_ptr self);

#endif
