/* A one-to-one map that can be read in both directions (key to value and
   value to key), remembers the order in which its pairs were put, and
   caches the last pair looked up or put.

   Keys and values are non-null pointers, each put at most once; the map
   never owns them. */
#ifndef TESK_BASE_CORE_UTILS_BIMAP_H
#define TESK_BASE_CORE_UTILS_BIMAP_H

#include <stdint.h>

#include "base/core/utils/NodeList.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct BiMap_TAG* BiMap_ptr;
#define BI_MAP(x) ((BiMap_ptr)(x))
#define BI_MAP_CHECK_INSTANCE(x) core_assert(BI_MAP(x) != NULL)

/* Walks the pairs in the order they were put. */
typedef struct BiMapIter_TAG {
  NodeListIter key_iter;
  NodeListIter value_iter;
} BiMapIter;

BiMap_ptr BiMap_create(void);
void BiMap_destroy(BiMap_ptr self);
/* Forgets every pair. */
void BiMap_clear(BiMap_ptr self);

void BiMap_put(BiMap_ptr self, node_ptr key, node_ptr value);
/* The value of the key, or null. */
node_ptr BiMap_get(BiMap_ptr self, node_ptr key);
/* The key of the value, or null. */
node_ptr BiMap_inverse_get(BiMap_ptr self, node_ptr value);
boolean BiMap_has_key(BiMap_ptr self, node_ptr key);
boolean BiMap_has_value(BiMap_ptr self, node_ptr value);
uint32_t BiMap_size(const BiMap_ptr self);
boolean BiMap_is_empty(const BiMap_ptr self);

void BiMap_gen_iter(const BiMap_ptr self, BiMapIter* iter);
boolean BiMapIter_is_end(const BiMap_ptr self, const BiMapIter* iter);
void BiMapIter_next(const BiMap_ptr self, BiMapIter* iter);
node_ptr BiMap_iter_get_key(const BiMap_ptr self, const BiMapIter* iter);
node_ptr BiMap_iter_get_value(const BiMap_ptr self, const BiMapIter* iter);

/* The map's own lists and tables (not copies). */
NodeList_ptr BiMap_keys(const BiMap_ptr self);
NodeList_ptr BiMap_values(const BiMap_ptr self);
hash_ptr BiMap_get_map(const BiMap_ptr self);
hash_ptr BiMap_get_inverse_map(const BiMap_ptr self);

#endif
