/* Base of the encodings built over the boolean encoding. */
#include "base/core/enc/BoolEncClient_private.h"

#include "kdd/util/util.h"

void BoolEncClient_init(BoolEncClient_ptr self, SymbTable_ptr symb_table, BoolEnc_ptr bool_enc)
{
  BaseEnc_init(BASE_ENC(self), symb_table);
  self->bool_enc = bool_enc;
  OBJECT(self)->finalize = BoolEncClient_finalize;
  BASE_ENC(self)->commit_layer = BoolEncClient_commit_layer_op;
  BASE_ENC(self)->remove_layer = BoolEncClient_remove_layer_op;
}

void BoolEncClient_deinit(BoolEncClient_ptr self) { BaseEnc_deinit(BASE_ENC(self)); }

void BoolEncClient_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  BoolEncClient_deinit(BOOL_ENC_CLIENT(object));
  FREE(object);
}

void BoolEncClient_destroy(BoolEncClient_ptr self)
{
  BOOL_ENC_CLIENT_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

BoolEnc_ptr BoolEncClient_get_bool_enc(const BoolEncClient_ptr self) { return self->bool_enc; }

void BoolEncClient_commit_layer_op(BaseEnc_ptr self, const char* layer_name)
{
  core_assert(BaseEnc_layer_occurs(BASE_ENC(BOOL_ENC_CLIENT(self)->bool_enc), layer_name));
  BaseEnc_default_commit_layer(self, layer_name);
}

void BoolEncClient_remove_layer_op(BaseEnc_ptr self, const char* layer_name)
{
  BaseEnc_default_remove_layer(self, layer_name);
}
