/* Layout of NormalizerBase and the routines of derived normalisers. */
#ifndef TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERBASE_PRIVATE_H
#define TESK_BASE_CORE_NODE_NORMALIZERS_NORMALIZERBASE_PRIVATE_H

#include "base/core/node/NodeWalker_private.h"
#include "base/core/node/normalizers/NormalizerBase.h"

typedef node_ptr (*NormalizerBase_normalize_node_fn)(NormalizerBase_ptr self, node_ptr n);

typedef struct NormalizerBase_TAG {
  NodeWalker __parent__;

  /* Virtual: the normalised node of n. */
  NormalizerBase_normalize_node_fn normalize_node;
} NormalizerBase;

void normalizer_base_init(NormalizerBase_ptr self, const KavloEnv_ptr env, const char* name,
                          int first, int count, boolean handle_nil);
void normalizer_base_deinit(NormalizerBase_ptr self);
void normalizer_base_finalize(Object_ptr object, void* dummy);

/* Normalises n itself when it can handle it, otherwise through its master.
   Normalisers normalise every child through this. */
node_ptr normalizer_base_normalize_or_delegate(NormalizerBase_ptr self, node_ptr n);

/* The hash-consed node of n's type over its normalised children (the
   right child first). */
node_ptr normalizer_base_rebuild_node(NormalizerBase_ptr self, node_ptr n);

/* The node manager of the walker's environment. */
NodeMgr_ptr normalizer_base_get_node_manager(NormalizerBase_ptr self);

#endif
