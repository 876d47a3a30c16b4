/* Base of the encodings built over the boolean encoding (the BDD
   encoding, the encoding into boolean expressions and others): a layer is
   committed to such an encoding only after it was committed to the
   boolean encoding. */
#ifndef TESK_BASE_CORE_ENC_BOOLENCCLIENT_H
#define TESK_BASE_CORE_ENC_BOOLENCCLIENT_H

#include "base/core/enc/BaseEnc.h"

typedef struct BoolEnc_TAG* BoolEnc_ptr;
typedef struct BoolEncClient_TAG* BoolEncClient_ptr;
#define BOOL_ENC_CLIENT(x) ((BoolEncClient_ptr)(x))
#define BOOL_ENC_CLIENT_CHECK_INSTANCE(x) core_assert(BOOL_ENC_CLIENT(x) != NULL)

void BoolEncClient_destroy(BoolEncClient_ptr self);
BoolEnc_ptr BoolEncClient_get_bool_enc(const BoolEncClient_ptr self);

#endif
