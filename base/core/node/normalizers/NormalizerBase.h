/* The base class of the normaliser walkers. */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERBASE_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERBASE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct NormalizerBase_TAG* NormalizerBase_ptr;
#define NORMALIZER_BASE(x) ((NormalizerBase_ptr)(x))
#define NORMALIZER_BASE_CHECK_INSTANCE(x) core_assert(NORMALIZER_BASE(x) != NULL)

/* A normaliser for the types first .. first + count - 1 that also handles
   Nil. */
NormalizerBase_ptr NormalizerBase_create(const KavloEnv_ptr env, const char* name,
                                         int first, int count);

/* The remembered result of n in the master's memo, or else the walker's
   own normalisation of n (which is then remembered). */
node_ptr NormalizerBase_normalize_node(NormalizerBase_ptr self, node_ptr n);

#endif
