#include "base/core/utils/OAHash.h"

#include <stdio.h>
#include <string.h>

/* Key of a removed entry. */
#define OA_HASH_DUMMY ((void*)~(uintptr_t)0)
#define OA_HASH_PERTURB_SHIFT 5
/* Above this many active entries the table grows by 2 instead of 4. */
#define OA_HASH_LARGE 50000

static inline boolean oa_hash_is_active(const OAHashEntry* e)
{
  return e->key != NULL && e->key != OA_HASH_DUMMY;
}

/* The ready-made pointer functions are evaluated in place. */
static inline size_t oa_hash_of(const OAHash* self, const void* key)
{
  if (self->hash == OAHash_pointer_hash_fun) return (size_t)(uintptr_t)key;
  return self->hash(key, self->compare_data);
}

/* Keys known not to be the same word. */
static inline boolean oa_hash_keys_equal(const OAHash* self, const void* table_key,
                                         const void* key)
{
  if (self->compare == OAHash_pointer_eq_fun) return false;
  return self->compare(table_key, key, self->compare_data);
}

/* The entry holding the key, else the first dummy met on its probe path,
   else the never-used entry that ended the search. */
static OAHashEntry* oa_hash_probe(const OAHash* self, const void* key, size_t h)
{
  const size_t mask = self->mask;
  OAHashEntry* const table = self->table;
  size_t i = h & mask;
  size_t perturb = h;
  OAHashEntry* e = &table[i];
  if (e->key == NULL || e->key == key) return e;

  OAHashEntry* free_slot = NULL;
  if (e->key == OA_HASH_DUMMY) free_slot = e;
  else if (e->hash == h && oa_hash_keys_equal(self, e->key, key)) return e;

  for (;;) {
    i = 5 * i + perturb + 1;
    e = &table[i & mask];
    perturb >>= OA_HASH_PERTURB_SHIFT;
    if (e->key == NULL) return free_slot != NULL ? free_slot : e;
    if (e->key == key) return e;
    if (e->hash == h && e->key != OA_HASH_DUMMY && oa_hash_keys_equal(self, e->key, key)) {
      return e;
    }
    if (e->key == OA_HASH_DUMMY && free_slot == NULL) free_slot = e;
  }
}

/* The first never-used entry on the probe path of the hash. */
static OAHashEntry* oa_hash_empty_slot(OAHashEntry* table, size_t mask, size_t h)
{
  size_t i = h & mask;
  size_t perturb = h;
  while (table[i & mask].key != NULL) {
    i = 5 * i + perturb + 1;
    perturb >>= OA_HASH_PERTURB_SHIFT;
  }
  return &table[i & mask];
}

static OAHashEntry* oa_hash_alloc_entries(size_t size)
{
  OAHashEntry* res = ALLOC(OAHashEntry, size);
  if (res == NULL) error_unreachable_code();
  return res;
}

static inline void oa_hash_release_array(OAHash_ptr self)
{
  if (self->table != self->inline_table) Mem_free(self->table);
}

static void oa_hash_free_entries(OAHash_ptr self)
{
  if (self->free == NULL) return;
  for (size_t i = 0; i <= self->mask; ++i) {
    OAHashEntry* e = &self->table[i];
    if (oa_hash_is_active(e)) self->free(e->key, e->value, self->free_data);
  }
}

static void oa_hash_reset_inline(OAHash_ptr self)
{
  memset(self->inline_table, 0, sizeof(self->inline_table));
  self->table = self->inline_table;
  self->mask = OA_HASH_INLINE_SIZE - 1;
  self->fill = 0;
  self->used = 0;
}

/* Rebuilds the table in an array of the smallest power of two greater than
   wanted (at least the inline size), dropping the dummies. */
static void oa_hash_resize(OAHash_ptr self, size_t wanted)
{
  size_t size = OA_HASH_INLINE_SIZE;
  while (size <= wanted) size <<= 1;

  OAHashEntry saved[OA_HASH_INLINE_SIZE];
  OAHashEntry* old = self->table;
  const boolean old_allocated = old != self->inline_table;
  if (size == OA_HASH_INLINE_SIZE && !old_allocated) {
    if (self->fill == self->used) return;
    memcpy(saved, self->inline_table, sizeof(saved));
    old = saved;
  }
  const size_t old_fill = self->fill;

  OAHashEntry* table =
      size == OA_HASH_INLINE_SIZE ? self->inline_table : oa_hash_alloc_entries(size);
  memset(table, 0, sizeof(OAHashEntry) * size);
  self->table = table;
  self->mask = size - 1;
  self->fill = 0;
  self->used = 0;

  size_t seen = 0;
  for (const OAHashEntry* e = old; seen < old_fill; ++e) {
    if (e->key == NULL) continue;
    seen += 1;
    if (e->key == OA_HASH_DUMMY) continue;
    *oa_hash_empty_slot(table, self->mask, e->hash) = *e;
    self->fill += 1;
    self->used += 1;
  }
  if (old_allocated) Mem_free(old);
}

static boolean oa_hash_insert(OAHash_ptr self, const void* key, void* value)
{
  /* Refused before hashing: the hash function may read the key. */
  if (key == OA_HASH_DUMMY) {
    printf("Inserting key that conflicts with dummy value");
    error_unreachable_code();
  }
  const size_t h = oa_hash_of(self, key);
  OAHashEntry* e = oa_hash_probe(self, key, h);
  if (oa_hash_is_active(e)) {
    void* old_key = e->key;
    void* old_value = e->value;
    e->hash = h;
    e->key = const_cast<void*>(key);
    e->value = value;
    if (self->free != NULL) self->free(old_key, old_value, self->free_data);
    return true;
  }

  if (e->key == NULL) self->fill += 1;
  e->hash = h;
  e->key = const_cast<void*>(key);
  e->value = value;
  self->used += 1;
  if (self->fill * 3 >= (self->mask + 1) * 2) {
    oa_hash_resize(self, self->used <= OA_HASH_LARGE ? self->used * 4 : self->used * 2);
  }
  return false;
}

/* ---------------------------------------------------------------------- */

boolean OAHash_pointer_eq_fun(const void* table_key, const void* key, void* data)
{
  UNUSED_PARAM(data);
  return table_key == key;
}

size_t OAHash_pointer_hash_fun(const void* key, void* data)
{
  UNUSED_PARAM(data);
  return (size_t)(uintptr_t)key;
}

boolean OAHash_string_eq_fun(const void* table_key, const void* key, void* data)
{
  UNUSED_PARAM(data);
  return table_key == key || strcmp((const char*)table_key, (const char*)key) == 0;
}

size_t OAHash_string_hash_fun(const void* key, void* data)
{
  UNUSED_PARAM(data);
  uint64_t a = 0;
  for (const signed char* s = (const signed char*)key; *s != 0; ++s) {
    a += (uint64_t)(int64_t)*s;
    a += a << 10;
    a ^= a >> 6;
  }
  a += a << 3;
  a ^= a >> 11;
  a += a << 15;
  return (size_t)a;
}

OAHash_ptr OAHash_create(OAHashEqFun compare, OAHashHashFun hash, OAHashFreeFun free_fun,
                         void* user_data)
{
  OAHash_ptr self = ALLOC(OAHash, 1);
  if (self == NULL) error_unreachable_code();
  oa_hash_init(self, compare, hash, free_fun, user_data);
  return self;
}

void oa_hash_init(OAHash_ptr self, OAHashEqFun compare, OAHashHashFun hash,
                  OAHashFreeFun free_fun, void* user_data)
{
  oa_hash_reset_inline(self);
  self->compare_data = user_data;
  self->free_data = user_data;
  self->compare = compare;
  self->hash = hash;
  self->free = free_fun;
}

void oa_hash_deinit(OAHash_ptr self)
{
  oa_hash_free_entries(self);
  oa_hash_release_array(self);
  self->table = self->inline_table;
}

void OAHash_destroy(OAHash_ptr self)
{
  OA_HASH_CHECK_INSTANCE(self);
  oa_hash_deinit(self);
  Mem_free(self);
}

OAHash_ptr OAHash_copy(const OAHash_ptr self)
{
  OAHash_ptr copy = ALLOC(OAHash, 1);
  if (copy == NULL) error_unreachable_code();
  *copy = *self;
  if (self->table == self->inline_table) {
    copy->table = copy->inline_table;
  }
  else {
    copy->table = oa_hash_alloc_entries(self->mask + 1);
    memcpy(copy->table, self->table, sizeof(OAHashEntry) * (self->mask + 1));
  }
  return copy;
}

boolean OAHash_insert(OAHash_ptr self, const void* key, void* value)
{
  return oa_hash_insert(self, key, value);
}

void* OAHash_lookup(const OAHash_ptr self, const void* key)
{
  return oa_hash_probe(self, key, oa_hash_of(self, key))->value;
}

boolean OAHash_has_key(const OAHash_ptr self, const void* key)
{
  return oa_hash_is_active(oa_hash_probe(self, key, oa_hash_of(self, key)));
}

boolean OAHash_remove(OAHash_ptr self, const void* key)
{
  OAHashEntry* e = oa_hash_probe(self, key, oa_hash_of(self, key));
  if (!oa_hash_is_active(e)) return false;
  void* old_key = e->key;
  void* old_value = e->value;
  e->hash = 0;
  e->key = OA_HASH_DUMMY;
  e->value = NULL;
  self->used -= 1;
  if (self->free != NULL) self->free(old_key, old_value, self->free_data);
  return true;
}

void OAHash_clear(OAHash_ptr self)
{
  oa_hash_free_entries(self);
  oa_hash_release_array(self);
  oa_hash_reset_inline(self);
}

size_t OAHash_get_size(const OAHash_ptr self) { return self->used; }

static OAHashIter oa_hash_iter_from(const OAHash* self, size_t i)
{
  while (i <= self->mask && !oa_hash_is_active(&self->table[i])) ++i;
  return i;
}

OAHashIter OAHash_get_first_iter(const OAHash_ptr self) { return oa_hash_iter_from(self, 0); }

OAHashIter OAHash_iter_next(const OAHash_ptr self, OAHashIter iter)
{
  return oa_hash_iter_from(self, iter + 1);
}

boolean OAHash_iter_is_end(const OAHash_ptr self, OAHashIter iter) { return iter > self->mask; }

void OAHash_iter_get(const OAHash_ptr self, OAHashIter iter, void** key, void** value)
{
  if (iter > self->mask) error_unreachable_code();
  const OAHashEntry* e = &self->table[iter];
  if (key != NULL) *key = e->key;
  if (value != NULL) *value = e->value;
}
