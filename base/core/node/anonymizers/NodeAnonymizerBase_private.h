/* Layout of NodeAnonymizerBase and the routines of derived anonymizers. */
#ifndef TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERBASE_PRIVATE_H
#define TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERBASE_PRIVATE_H

#include <stddef.h>

#include "base/core/node/anonymizers/NodeAnonymizerBase.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/LRUCache.h"

/* The anonymous identifier of an identifier. */
typedef node_ptr (*NodeAnonymizerBase_translate_id_fn)(NodeAnonymizerBase_ptr self, node_ptr id,
                                                       const char* prefix);
/* A new text (freed by the caller with Mem_free) for a fresh name. */
typedef char* (*NodeAnonymizerBase_build_anonymous_fn)(NodeAnonymizerBase_ptr self, node_ptr id,
                                                       const char* prefix);
typedef boolean (*NodeAnonymizerBase_node_test_fn)(NodeAnonymizerBase_ptr self, node_ptr n);

typedef struct NodeAnonymizerBase_TAG {
  EnvObject __parent__;
  BiMap_ptr map;                /* normalised identifier -> anonymous */
  LRUCache_ptr memoization;     /* expression -> anonymised */
  LRUCache_ptr back_memoization; /* anonymised -> expression */
  size_t memoization_size;
  int counter;
  char* default_prefix;

  NodeAnonymizerBase_translate_id_fn translate_id;
  NodeAnonymizerBase_build_anonymous_fn build_anonymous;
  NodeAnonymizerBase_node_test_fn is_leaf;
  NodeAnonymizerBase_node_test_fn is_id;
} NodeAnonymizerBase;

/* The default prefix when none is given. */
#define NODE_ANONYMIZER_DEFAULT_PREFIX "x"

/* default_prefix null means NODE_ANONYMIZER_DEFAULT_PREFIX; each memo keeps
   half of memoization_size entries (at least one). */
void node_anonymizer_base_init(NodeAnonymizerBase_ptr self, const KavloEnv_ptr env,
                               const char* default_prefix, size_t memoization_size);
void node_anonymizer_base_deinit(NodeAnonymizerBase_ptr self);
void node_anonymizer_base_finalize(Object_ptr object, void* dummy);

/* The defaults of the virtual operations. */
node_ptr node_anonymizer_base_translate(NodeAnonymizerBase_ptr self, node_ptr id,
                                        const char* prefix);
char* node_anonymizer_base_build_anonymous(NodeAnonymizerBase_ptr self, node_ptr id,
                                           const char* prefix);
boolean node_anonymizer_base_is_leaf(NodeAnonymizerBase_ptr self, node_ptr n);
/* Abstract: ends the run (code 4). */
boolean node_anonymizer_base_is_id(NodeAnonymizerBase_ptr self, node_ptr n);

/* The map's key for an identifier: its normalised node. */
node_ptr node_anonymizer_base_normalize(NodeAnonymizerBase_ptr self, node_ptr id);
/* Builds names with build_anonymous until one is not yet anonymous, pairs
   it with the key and returns it. */
node_ptr node_anonymizer_base_make_translation(NodeAnonymizerBase_ptr self, node_ptr key,
                                               node_ptr id, const char* prefix);

#endif
