#include "base/core/utils/assoc.h"

#include <stdio.h>
#include <string.h>

#define ASSOC_MAX_DENSITY 5
#define ASSOC_GROW_FACTOR 2.0

/* Node keys: identity, and the key word itself as hash. Both are built-in
   functions of GenHash, evaluated in place. */
#define ASSOC_NODE_COMPARE GenHash_ptr_compare
#define ASSOC_NODE_HASH GenHash_word_hash

static int assoc_string_compare(const void* key1, const void* key2)
{
  if (key1 == key2) return 0;
  return strcmp((const char*)key1, (const char*)key2) != 0;
}

static int assoc_string_hash(const void* key, int bucket_count)
{
  /* Additions and left shifts wrap in 32 bits; right shifts fill with the
     sign. */
  uint32_t h = 0;
  for (const signed char* s = (const signed char*)key; *s != 0; ++s) {
    h += (uint32_t)(int32_t)*s;
    h += h << 10;
    h ^= (uint32_t)((int32_t)h >> 6);
  }
  h += h << 3;
  h ^= (uint32_t)((int32_t)h >> 11);
  h += h << 15;
  uint32_t mag = (int32_t)h < 0 ? 0u - h : h;
  return (int)(mag % (uint32_t)bucket_count);
}

static inline hash_ptr assoc_create(GenHash_compare_fn compare, GenHash_hash_fn hash,
                                    int size)
{
  return GenHash_create(compare, hash, size, ASSOC_MAX_DENSITY, ASSOC_GROW_FACTOR);
}

/* Table creation that cannot fail: out of memory is reported with the
   message on the standard output and ends as an impossible case in fn. */
#define ASSOC_CREATE_OR_DIE(res, compare, hash, size, message) \
  do {                                                          \
    (res) = assoc_create((compare), (hash), (size));            \
    if ((res) == NULL) {                                        \
      puts(message);                                            \
      error_unreachable_code();                                 \
    }                                                           \
  } while (0)

hash_ptr new_assoc(void)
{
  return new_assoc_with_params(ASSOC_NODE_COMPARE, ASSOC_NODE_HASH);
}

hash_ptr new_assoc_with_size(int size)
{
  hash_ptr res;
  ASSOC_CREATE_OR_DIE(res, ASSOC_NODE_COMPARE, ASSOC_NODE_HASH, size,
                      "new_assoc: Out of Memory");
  return res;
}

hash_ptr new_assoc_with_params(GenHash_compare_fn compare, GenHash_hash_fn hash)
{
  hash_ptr res;
  ASSOC_CREATE_OR_DIE(res, compare, hash, ASSOC_HASH_SIZE, "new_assoc: Out of Memory");
  return res;
}

hash_ptr new_assoc_string_key(void)
{
  hash_ptr res;
  ASSOC_CREATE_OR_DIE(res, assoc_string_compare, assoc_string_hash, ASSOC_HASH_SIZE,
                      "new_assoc_string_key: Out of Memory");
  return res;
}

hash_ptr copy_assoc(hash_ptr table) { return GenHash_copy(table); }

hash_ptr copy_assoc_with_fn(hash_ptr table, GenHash_foreach_fn fn)
{
  hash_ptr res = GenHash_create(table->compare, table->hash, table->num_bins,
                                table->max_density, table->grow_factor);
  if (res == NULL) return NULL;
  GenHash_foreach(table, fn, res);
  return res;
}

node_ptr find_assoc(hash_ptr table, const void* key)
{
  void* value = NULL;
  GenHash_lookup(table, key, &value);
  return (node_ptr)value;
}

int insert_assoc(hash_ptr table, const void* key, const void* value)
{
  return GenHash_insert(table, key, value);
}

node_ptr remove_assoc(hash_ptr table, const void* key)
{
  void* k = const_cast<void*>(key);
  void* value = NULL;
  GenHash_delete(table, &k, &value);
  return (node_ptr)value;
}

void free_assoc(hash_ptr table) { GenHash_free(table); }

static int assoc_delete_entry(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(value);
  UNUSED_PARAM(arg);
  return GENHASH_DELETE;
}

void clear_assoc(hash_ptr table) { GenHash_foreach(table, assoc_delete_entry, NULL); }

int assoc_foreach(hash_ptr table, GenHash_foreach_fn fn, void* arg)
{
  return GenHash_foreach(table, fn, arg);
}

int assoc_foreach_simple(hash_ptr table, GenHash_foreach_fn fn)
{
  return assoc_foreach(table, fn, NULL);
}
