/* The normaliser of the core node types.  Leaves (whose children are
   payloads, not nodes) become their hash-consed equal; word constants are
   rebuilt over the unique word number; every other node is rebuilt over
   its normalised children. */
#include "base/core/node/normalizers/NormalizerCore.h"

#include "base/core/node/normalizers/NormalizerBase_private.h"
#include "base/core/utils/WordNumberMgr.h"

typedef struct NormalizerCore_TAG {
  NormalizerBase __parent__;
} NormalizerCore;

static node_ptr normalizer_core_normalize_node(NormalizerBase_ptr self, node_ptr n);

NormalizerCore_ptr NormalizerCore_create(const KavloEnv_ptr env, const char* name) {
  NormalizerCore_ptr self = ALLOC(NormalizerCore, 1);
  NORMALIZER_CORE_CHECK_INSTANCE(self);
  normalizer_base_init(NORMALIZER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                       KAVLO_CORE_WALKER_TYPE_COUNT, true);
  NORMALIZER_BASE(self)->normalize_node = normalizer_core_normalize_node;
  return self;
}

static node_ptr normalizer_core_normalize_node(NormalizerBase_ptr self, node_ptr n) {
  if (n == Nil) return Nil;
  NodeMgr_ptr nodes = normalizer_base_get_node_manager(self);

  switch (node_get_type(n)) {
    case FAILURE:
    case BOOLEAN:
    case FALSEEXP:
    case TRUEEXP:
    case ATOM:
    case NUMBER:
    case BIT:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
      return NodeMgr_normalize_node(nodes, n);

    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: {
      WordNumberMgr_ptr words = WordNumberMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
      core_assert(words != NULL);
      WordNumber_ptr value = WordNumberMgr_unique_word_number(words, WORD_NUMBER(node_get_left(n)));
      return NodeMgr_find_node(nodes, node_get_type(n), NODE_PTR(value), Nil);
    }

    default:
      return normalizer_base_rebuild_node(self, n);
  }
}
