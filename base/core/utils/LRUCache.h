/* A least-recently-used cache: an open-addressing hash table (OAHash.h)
   that keeps at most a given number of keys and, when a new key arrives
   while it is full, evicts the key used least recently.

   The cache never owns its keys and values: whenever a pair leaves the
   cache (evicted, replaced, removed, cleared or destroyed) it is handed to
   the release callback, when one was given. The OAHash iteration routines
   (OAHash_get_first_iter, OAHash_iter_next, OAHash_iter_is_end) apply to
   the cache; read the pair at an iterator with LRUCache_iter_get. */
#ifndef TESK_BASE_CORE_UTILS_LRUCACHE_H
#define TESK_BASE_CORE_UTILS_LRUCACHE_H

#include <stddef.h>

#include "base/core/utils/OAHash.h"
#include "base/core/utils/defs.h"

typedef struct LRUCache_TAG* LRUCache_ptr;
#define LRU_CACHE(x) ((LRUCache_ptr)(x))
#define LRU_CACHE_CHECK_INSTANCE(x) core_assert(LRU_CACHE(x) != NULL)

/* Receives a pair leaving the cache and the user data. */
typedef void (*LRUCacheReleaseFun)(void* key, void* value, void* user_data);

/* capacity must be at least 1; release may be null. The user data is
   passed to the release callback and to the compare and hash callbacks. */
LRUCache_ptr LRUCache_create(size_t capacity, OAHashEqFun compare, OAHashHashFun hash,
                             LRUCacheReleaseFun release, void* user_data);
void LRUCache_destroy(LRUCache_ptr self);

/* Stores the pair as the most recently used one; true when the key was
   already present (its old pair is released). */
boolean LRUCache_put(LRUCache_ptr self, const void* key, void* value);
/* The value of the key (making it the most recently used), or null. */
void* LRUCache_get(LRUCache_ptr self, const void* key);
/* True when the key was present; its pair is released. */
boolean LRUCache_remove(LRUCache_ptr self, const void* key);
/* Releases every pair. */
void LRUCache_clear(LRUCache_ptr self);
/* The pair at an iterator of the underlying OAHash; key and value may be
   null. */
void LRUCache_iter_get(const LRUCache_ptr self, OAHashIter iter, void** key, void** value);

/* Package-private: the OAHash free callback of every cache. */
void lru_cache_free_entry_fun(void* key, void* entry, void* cache);

#endif
