/* The least-recently-used cache: an OAHash from each key to its entry, the
   entries chained from the least recently used (head) to the most recently
   used (tail). */
#include "base/core/utils/LRUCache.h"

#include <stdio.h>

#include "kdd/util/util.h"

/* What the OAHash free callback does with an entry besides releasing its
   pair. */
enum LRUFreeMode {
  LRU_FREE_KEEP = 0,   /* the entry is reused by the caller */
  LRU_FREE_UNLINK = 1, /* the entry is unlinked and freed */
  LRU_FREE_ONLY = 2    /* the entry is freed, the whole list goes */
};

struct LRUEntry {
  LRUEntry* next; /* toward the tail */
  LRUEntry* prev; /* toward the head */
  void* key;
  void* value;
};

typedef struct LRUCache_TAG {
  OAHash __parent__;
  LRUEntry* head;
  LRUEntry* tail;
  size_t capacity;
  int free_mode;
  LRUCacheReleaseFun release;
  void* user_data;
} LRUCache;

static void lru_cache_unlink(LRUCache_ptr self, LRUEntry* entry)
{
  if (entry->prev != NULL) entry->prev->next = entry->next;
  else self->head = entry->next;
  if (entry->next != NULL) entry->next->prev = entry->prev;
  else self->tail = entry->prev;
  entry->next = entry->prev = NULL;
}

static void lru_cache_append(LRUCache_ptr self, LRUEntry* entry)
{
  entry->next = NULL;
  entry->prev = self->tail;
  if (self->tail != NULL) self->tail->next = entry;
  else self->head = entry;
  self->tail = entry;
}

LRUCache_ptr LRUCache_create(size_t capacity, OAHashEqFun compare, OAHashHashFun hash,
                             LRUCacheReleaseFun release, void* user_data)
{
  core_assert(capacity >= 1);
  LRUCache_ptr self = ALLOC(LRUCache, 1);
  LRU_CACHE_CHECK_INSTANCE(self);
  oa_hash_init(OA_HASH(self), compare, hash, lru_cache_free_entry_fun, user_data);
  OA_HASH(self)->free_data = self;
  self->head = self->tail = NULL;
  self->capacity = capacity;
  self->free_mode = LRU_FREE_KEEP;
  self->release = release;
  self->user_data = user_data;
  return self;
}

void LRUCache_destroy(LRUCache_ptr self)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  self->free_mode = LRU_FREE_ONLY;
  oa_hash_deinit(OA_HASH(self));
  Mem_free(self);
}

boolean LRUCache_put(LRUCache_ptr self, const void* key, void* value)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  OAHash_ptr hash = OA_HASH(self);
  LRUEntry* entry = (LRUEntry*)OAHash_lookup(hash, key);
  const boolean present = entry != NULL;
  if (present) {
    /* Free mode 0: the old pair is released, the entry is kept. */
    OAHash_remove(hash, key);
    lru_cache_unlink(self, entry);
  }
  else if (OAHash_get_size(hash) < self->capacity) {
    entry = ALLOC(LRUEntry, 1);
    entry->next = entry->prev = NULL;
  }
  else {
    entry = self->head;
    OAHash_remove(hash, entry->key);
    lru_cache_unlink(self, entry);
  }
  entry->key = const_cast<void*>(key);
  entry->value = value;
  OAHash_insert(hash, key, entry);
  lru_cache_append(self, entry);
  return present;
}

void* LRUCache_get(LRUCache_ptr self, const void* key)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  LRUEntry* entry = (LRUEntry*)OAHash_lookup(OA_HASH(self), key);
  if (entry == NULL) return NULL;
  lru_cache_unlink(self, entry);
  lru_cache_append(self, entry);
  return entry->value;
}

boolean LRUCache_remove(LRUCache_ptr self, const void* key)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  self->free_mode = LRU_FREE_UNLINK;
  const boolean present = OAHash_remove(OA_HASH(self), key);
  self->free_mode = LRU_FREE_KEEP;
  return present;
}

void LRUCache_clear(LRUCache_ptr self)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  self->free_mode = LRU_FREE_ONLY;
  OAHash_clear(OA_HASH(self));
  self->free_mode = LRU_FREE_KEEP;
  self->head = self->tail = NULL;
}

void LRUCache_iter_get(const LRUCache_ptr self, OAHashIter iter, void** key, void** value)
{
  LRU_CACHE_CHECK_INSTANCE(self);
  void* entry_ptr = NULL;
  OAHash_iter_get(OA_HASH(self), iter, NULL, &entry_ptr);
  LRUEntry* entry = (LRUEntry*)entry_ptr;
  if (key != NULL) *key = entry->key;
  if (value != NULL) *value = entry->value;
}

void lru_cache_free_entry_fun(void* key, void* entry_ptr, void* cache)
{
  UNUSED_PARAM(key);
  LRUCache_ptr self = LRU_CACHE(cache);
  LRUEntry* entry = (LRUEntry*)entry_ptr;
  if (self->release != NULL) self->release(entry->key, entry->value, self->user_data);
  switch (self->free_mode) {
    case LRU_FREE_KEEP:
      break;
    case LRU_FREE_UNLINK:
      lru_cache_unlink(self, entry);
      Mem_free(entry);
      break;
    case LRU_FREE_ONLY:
      Mem_free(entry);
      break;
    default:
      error_unreachable_code_msg_fn("lru_cache_free_entry_fun");
  }
}
