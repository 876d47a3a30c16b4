/* Base of the transition relations: an environment object that knows its
   partitioning kind. */
#ifndef TESK_BASE_CORE_TRANS_TRANSBASE_H
#define TESK_BASE_CORE_TRANS_TRANSBASE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/trans/TransType.h"
#include "base/core/utils/EnvObject.h"

typedef struct TransBase_TAG* TransBase_ptr;
#define TRANS_BASE(x) ((TransBase_ptr)(x))
#define TRANS_BASE_CHECK_INSTANCE(x) core_assert(TRANS_BASE(x) != NULL)

/* A bare base relation of the given kind, owned by the caller. */
TransBase_ptr TransBase_create(const KavloEnv_ptr env, const TransType trans_type);
/* Destroys any relation through its virtual finalize. */
void TransBase_destroy(TransBase_ptr self);
/* Copies any relation through its virtual copy. */
TransBase_ptr TransBase_copy(const TransBase_ptr self);
TransType TransBase_get_type(const TransBase_ptr self);

#endif
