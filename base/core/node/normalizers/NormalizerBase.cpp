/* The base class of the normaliser walkers. */
#include "base/core/node/normalizers/NormalizerBase.h"

#include "base/core/node/nodeInt.h"
#include "base/core/node/normalizers/MasterNormalizer_private.h"
#include "base/core/node/normalizers/NormalizerBase_private.h"

static node_ptr normalizer_base_normalize_node(NormalizerBase_ptr self, node_ptr n);

NormalizerBase_ptr NormalizerBase_create(const KavloEnv_ptr env, const char* name,
                                         int first, int count) {
  NormalizerBase_ptr self = ALLOC(NormalizerBase, 1);
  NORMALIZER_BASE_CHECK_INSTANCE(self);
  normalizer_base_init(self, env, name, first, count, true);
  return self;
}

void normalizer_base_init(NormalizerBase_ptr self, const KavloEnv_ptr env, const char* name,
                          int first, int count, boolean handle_nil) {
  node_walker_init(NODE_WALKER(self), env, name, first,
                   (unsigned long long)(long long)count, handle_nil);
  OBJECT(self)->finalize = normalizer_base_finalize;
  self->normalize_node = normalizer_base_normalize_node;
}

void normalizer_base_deinit(NormalizerBase_ptr self) { node_walker_deinit(NODE_WALKER(self)); }

void normalizer_base_finalize(Object_ptr object, void* dummy) {
  NormalizerBase_ptr self = NORMALIZER_BASE(object);
  UNUSED_PARAM(dummy);
  normalizer_base_deinit(self);
  Mem_free(self);
}

static MasterNormalizer_ptr normalizer_base_master(NormalizerBase_ptr self) {
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return MASTER_NORMALIZER(master);
}

node_ptr NormalizerBase_normalize_node(NormalizerBase_ptr self, node_ptr n) {
  MasterNormalizer_ptr master = normalizer_base_master(self);
  node_ptr result = master_normalizer_lookup(master, n);
  if (result != Nil) return result;
  result = self->normalize_node(self, n);
  master_normalizer_insert(master, n, result);
  return result;
}

node_ptr normalizer_base_normalize_or_delegate(NormalizerBase_ptr self, node_ptr n) {
  if (NodeWalker_can_handle(NODE_WALKER(self), n)) {
    return NormalizerBase_normalize_node(self, n);
  }
  return master_normalizer_normalize_node(normalizer_base_master(self), n);
}

node_ptr normalizer_base_rebuild_node(NormalizerBase_ptr self, node_ptr n) {
  node_ptr right = normalizer_base_normalize_or_delegate(self, node_get_right(n));
  node_ptr left = normalizer_base_normalize_or_delegate(self, node_get_left(n));
  return NodeMgr_find_node(normalizer_base_get_node_manager(self), node_get_type(n), left,
                           right);
}

NodeMgr_ptr normalizer_base_get_node_manager(NormalizerBase_ptr self) {
  NodeMgr_ptr nodes = NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
  core_assert(nodes != NULL);
  return nodes;
}

/* Default normalize_node: normalisers must provide their own. */
static node_ptr normalizer_base_normalize_node(NormalizerBase_ptr self, node_ptr n) {
  UNUSED_PARAM(n);
  node_pkg_report_error(EnvObject_get_environment(ENV_OBJECT(self)), true,
                        "NormalizerBase: Pure virtual method normalize_node not implemented\n");
}
