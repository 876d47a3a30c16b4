/* The normaliser of the PSL node types: every node is rebuilt over its
   normalised children. */
#include "base/core/node/normalizers/NormalizerPsl.h"

#include "base/core/node/normalizers/NormalizerBase_private.h"

typedef struct NormalizerPsl_TAG {
  NormalizerBase __parent__;
} NormalizerPsl;

static node_ptr normalizer_psl_normalize_node(NormalizerBase_ptr self, node_ptr n);

NormalizerPsl_ptr NormalizerPsl_create(const KavloEnv_ptr env, const char* name) {
  NormalizerPsl_ptr self = ALLOC(NormalizerPsl, 1);
  NORMALIZER_PSL_CHECK_INSTANCE(self);
  normalizer_base_init(NORMALIZER_BASE(self), env, name, PSL_OP_FIRST, PSL_OP_TYPE_COUNT, true);
  NORMALIZER_BASE(self)->normalize_node = normalizer_psl_normalize_node;
  return self;
}

static node_ptr normalizer_psl_normalize_node(NormalizerBase_ptr self, node_ptr n) {
  if (n == Nil) return Nil;
  return normalizer_base_rebuild_node(self, n);
}
