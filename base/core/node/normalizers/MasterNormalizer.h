/* The master normaliser: rebuilds expressions bottom-up from hash-consed
   nodes, through normaliser walkers registered by node-type range, so that
   equal expressions become the same pointer.  The environment's master is
   stored under "++_normalizer". */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_MASTERNORMALIZER_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_MASTERNORMALIZER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct MasterNormalizer_TAG* MasterNormalizer_ptr;
#define MASTER_NORMALIZER(x) ((MasterNormalizer_ptr)(x))
#define MASTER_NORMALIZER_CHECK_INSTANCE(x) core_assert(MASTER_NORMALIZER(x) != NULL)

MasterNormalizer_ptr MasterNormalizer_create(const KavloEnv_ptr env);
/* The environment's normaliser, or null when none is stored. */
MasterNormalizer_ptr MasterNormalizer_get(const KavloEnv_ptr env);

/* The hash-consed equal of n.  A node that no registered normaliser
   handles gives Nil.  Nothing is remembered between calls. */
node_ptr MasterNormalizer_normalize_node(MasterNormalizer_ptr self, node_ptr n);

#endif
