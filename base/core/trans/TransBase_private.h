/* Layout of TransBase and the routines of derived relations. */
#ifndef TESK_BASE_CORE_TRANS_TRANSBASE_PRIVATE_H
#define TESK_BASE_CORE_TRANS_TRANSBASE_PRIVATE_H

#include "base/core/trans/TransBase.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct TransBase_TAG {
  EnvObject __parent__;
  TransType trans_type;
} TransBase;

/* env_object_init, the kind, and this class's finalize and copy. */
void trans_base_init(TransBase_ptr self, const KavloEnv_ptr env, const TransType trans_type);
void trans_base_deinit(TransBase_ptr self);
/* env_object_copy_aux, then the kind. */
void trans_base_copy_aux(const TransBase_ptr self, TransBase_ptr copy);

#endif
