/* The two-way map: two assocs (key to value, value to key), the keys and
   values in insertion order, and a one-pair cache of the last lookup. */
#include "base/core/utils/BiMap.h"

#include "kdd/util/util.h"

typedef struct BiMap_TAG {
  hash_ptr map;
  hash_ptr inverse;
  NodeList_ptr keys;
  NodeList_ptr values;
  node_ptr cached_key;
  node_ptr cached_value;
} BiMap;

static void bi_map_init_tables(BiMap_ptr self)
{
  self->map = new_assoc();
  self->inverse = new_assoc();
  self->keys = NodeList_create();
  self->values = NodeList_create();
  self->cached_key = self->cached_value = NULL;
}

static void bi_map_free_tables(BiMap_ptr self)
{
  free_assoc(self->map);
  free_assoc(self->inverse);
  NodeList_destroy(self->keys);
  NodeList_destroy(self->values);
}

BiMap_ptr BiMap_create(void)
{
  BiMap_ptr self = ALLOC(BiMap, 1);
  BI_MAP_CHECK_INSTANCE(self);
  bi_map_init_tables(self);
  return self;
}

void BiMap_destroy(BiMap_ptr self)
{
  BI_MAP_CHECK_INSTANCE(self);
  bi_map_free_tables(self);
  Mem_free(self);
}

void BiMap_clear(BiMap_ptr self)
{
  BI_MAP_CHECK_INSTANCE(self);
  bi_map_free_tables(self);
  bi_map_init_tables(self);
}

void BiMap_put(BiMap_ptr self, node_ptr key, node_ptr value)
{
  BI_MAP_CHECK_INSTANCE(self);
  insert_assoc(self->map, key, value);
  insert_assoc(self->inverse, value, key);
  NodeList_append(self->keys, key);
  NodeList_append(self->values, value);
  self->cached_key = key;
  self->cached_value = value;
}

node_ptr BiMap_get(BiMap_ptr self, node_ptr key)
{
  BI_MAP_CHECK_INSTANCE(self);
  /* A miss leaves the cache half empty: (key, Nil) after a lookup of a
     key, (Nil, value) after one of a value. Its empty side is no entry,
     so a lookup of Nil never answers from it. */
  if (key != Nil && key == self->cached_key) return self->cached_value;
  self->cached_key = key;
  self->cached_value = find_assoc(self->map, key);
  return self->cached_value;
}

node_ptr BiMap_inverse_get(BiMap_ptr self, node_ptr value)
{
  BI_MAP_CHECK_INSTANCE(self);
  if (value != Nil && value == self->cached_value) return self->cached_key;
  self->cached_value = value;
  self->cached_key = find_assoc(self->inverse, value);
  return self->cached_key;
}

boolean BiMap_has_key(BiMap_ptr self, node_ptr key) { return BiMap_get(self, key) != NULL; }

boolean BiMap_has_value(BiMap_ptr self, node_ptr value)
{
  return BiMap_inverse_get(self, value) != NULL;
}

uint32_t BiMap_size(const BiMap_ptr self)
{
  BI_MAP_CHECK_INSTANCE(self);
  return (uint32_t)self->inverse->num_entries;
}

boolean BiMap_is_empty(const BiMap_ptr self) { return BiMap_size(self) == 0; }

void BiMap_gen_iter(const BiMap_ptr self, BiMapIter* iter)
{
  BI_MAP_CHECK_INSTANCE(self);
  iter->key_iter = NodeList_get_first_iter(self->keys);
  iter->value_iter = NodeList_get_first_iter(self->values);
}

boolean BiMapIter_is_end(const BiMap_ptr self, const BiMapIter* iter)
{
  UNUSED_PARAM(self);
  return NodeListIter_is_end(iter->key_iter);
}

void BiMapIter_next(const BiMap_ptr self, BiMapIter* iter)
{
  UNUSED_PARAM(self);
  iter->key_iter = NodeListIter_get_next(iter->key_iter);
  iter->value_iter = NodeListIter_get_next(iter->value_iter);
}

node_ptr BiMap_iter_get_key(const BiMap_ptr self, const BiMapIter* iter)
{
  return NodeList_get_elem_at(self->keys, iter->key_iter);
}

node_ptr BiMap_iter_get_value(const BiMap_ptr self, const BiMapIter* iter)
{
  return NodeList_get_elem_at(self->values, iter->value_iter);
}

NodeList_ptr BiMap_keys(const BiMap_ptr self) { return self->keys; }
NodeList_ptr BiMap_values(const BiMap_ptr self) { return self->values; }
hash_ptr BiMap_get_map(const BiMap_ptr self) { return self->map; }
hash_ptr BiMap_get_inverse_map(const BiMap_ptr self) { return self->inverse; }
