/* Layout of MasterNormalizer and its package-private operations. */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_MASTERNORMALIZER_PRIVATE_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_MASTERNORMALIZER_PRIVATE_H

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/utils/assoc.h"

typedef struct MasterNormalizer_TAG {
  MasterNodeWalker __parent__;

  hash_ptr memo; /* input node -> normalised node, during one top-level call */
} MasterNormalizer;

/* Normalises n with the first registered walker that handles it (Nil when
   none does), keeping the memo. */
node_ptr master_normalizer_normalize_node(MasterNormalizer_ptr self, node_ptr n);
/* The remembered result of n, or Nil. */
node_ptr master_normalizer_lookup(MasterNormalizer_ptr self, node_ptr n);
void master_normalizer_insert(MasterNormalizer_ptr self, node_ptr n, node_ptr result);

#endif
