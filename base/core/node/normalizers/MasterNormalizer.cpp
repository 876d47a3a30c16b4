/* The master normaliser: dispatch to the normaliser walkers and the memo of
   one top-level normalisation. */
#include "base/core/node/normalizers/MasterNormalizer.h"

#include "base/core/node/normalizers/MasterNormalizer_private.h"
#include "base/core/node/normalizers/NormalizerBase.h"

static void master_normalizer_finalize(Object_ptr object, void* dummy);
static Object_ptr master_normalizer_copy(const Object_ptr object);

MasterNormalizer_ptr MasterNormalizer_create(const KavloEnv_ptr env) {
  MasterNormalizer_ptr self = ALLOC(MasterNormalizer, 1);
  MASTER_NORMALIZER_CHECK_INSTANCE(self);
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  self->memo = new_assoc();
  core_assert(self->memo != NULL);
  OBJECT(self)->finalize = master_normalizer_finalize;
  OBJECT(self)->copy = master_normalizer_copy;
  return self;
}

MasterNormalizer_ptr MasterNormalizer_get(const KavloEnv_ptr env) {
  return MASTER_NORMALIZER(KavloEnv_get_value(env, ENV_NORMALIZER));
}

node_ptr MasterNormalizer_normalize_node(MasterNormalizer_ptr self, node_ptr n) {
  /* The owner may change or free the input nodes after the call: the memo
     is emptied on every way out, an error unwinding through here too. */
  struct MemoReset {
    hash_ptr memo;
    ~MemoReset() { clear_assoc(memo); }
  } reset{self->memo};
  return master_normalizer_normalize_node(self, n);
}

node_ptr master_normalizer_normalize_node(MasterNormalizer_ptr self, node_ptr n) {
  NodeWalker_ptr walker = master_node_walker_get_handler(MASTER_NODE_WALKER(self), n);
  if (walker == NULL) return Nil;
  return NormalizerBase_normalize_node(NORMALIZER_BASE(walker), n);
}

node_ptr master_normalizer_lookup(MasterNormalizer_ptr self, node_ptr n) {
  return find_assoc(self->memo, n);
}

void master_normalizer_insert(MasterNormalizer_ptr self, node_ptr n, node_ptr result) {
  insert_assoc(self->memo, n, result);
}

static void master_normalizer_finalize(Object_ptr object, void* dummy) {
  MasterNormalizer_ptr self = MASTER_NORMALIZER(object);
  UNUSED_PARAM(dummy);
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
  free_assoc(self->memo);
  Mem_free(self);
}

/* The master walker's copy would build a bare master walker with this
   class's finalize: refuse instead. */
static Object_ptr master_normalizer_copy(const Object_ptr object) {
  UNUSED_PARAM(object);
  error_unreachable_code_msg_fn("master_normalizer_copy");
}
