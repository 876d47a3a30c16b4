/* Computed table, reference-counted hash tables and local caches. */
#include <math.h>
#include <string.h>

#include "kdd/kddInt.h"

static inline DdMemoSlot* dd_memo_align(DdMemoSlot* block)
{
  uintptr_t a = (uintptr_t)block;
  a = (a + sizeof(DdMemoSlot) - 1) & ~(uintptr_t)(sizeof(DdMemoSlot) - 1);
  return (DdMemoSlot*)a;
}

static inline double dd_miss_seed(uint32_t slots, double ratio)
{
  return floor((double)slots * ratio + 1.0);
}

int kddMemoCreate(DdKernel* k, unsigned requested, unsigned hard_max)
{
  uint32_t want = requested > k->bucket_total / 2 ? requested : k->bucket_total / 2;
  uint32_t slots = (uint32_t)1 << kddFloorLog2(want);
  DdMemoSlot* block = (DdMemoSlot*)Mem_alloc(sizeof(DdMemoSlot) * (slots + 1));
  if (block == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  kddAdviseHugePages(block, sizeof(DdMemoSlot) * (slots + 1));
  k->mem_in_use += sizeof(DdMemoSlot) * (uint64_t)(slots + 1);
  k->memo_block = block;
  k->memo = dd_memo_align(block);
  k->memo_slots = slots;
  k->memo_shift = 32 - kddFloorLog2(slots);
  k->memo_hard_max = hard_max;
  uint64_t cap = (uint64_t)4 * k->bucket_total;
  if ((uint64_t)hard_max < cap) cap = hard_max;
  k->memo_slack = (int32_t)((int64_t)cap - 2 * (int64_t)slots);
  k->memo_grow_ratio = 30.0 / 70.0;
  k->memo_hits = 0;
  k->memo_hits_total = 0;
  k->memo_misses = dd_miss_seed(slots, k->memo_grow_ratio);
  k->memo_misses_total = -k->memo_misses;
  k->memo_collisions = k->memo_inserts = k->memo_inserts_at_resize = k->memo_deletions = 0;
  for (uint32_t i = 0; i < slots; i++) {
    k->memo[i].key3 = 0;
    k->memo[i].result = NULL;
  }
  return 1;
}

void kddMemoGrow(DdKernel* k)
{
  uint32_t oldc = k->memo_slots;
  uint32_t newc = oldc * 2;
  DdMemoSlot* block = (DdMemoSlot*)kddAllocQuiet(sizeof(DdMemoSlot) * ((uint64_t)newc + 1));
  if (block == NULL) {
    k->memo_hard_max = oldc - 1;
    k->memo_slack = -(int32_t)(oldc + 1);
    return;
  }
  kddAdviseHugePages(block, sizeof(DdMemoSlot) * ((uint64_t)newc + 1));
  k->memo_slack -= (int32_t)newc;
  DdMemoSlot* old = k->memo;
  DdMemoSlot* oldblock = k->memo_block;
  DdMemoSlot* mem = dd_memo_align(block);
  k->memo_shift--;
  k->mem_in_use += (uint64_t)oldc * sizeof(DdMemoSlot);
  for (uint32_t i = 0; i < newc; i++) {
    mem[i].key3 = 0;
    mem[i].result = NULL;
  }
  double moved = 0;
  for (uint32_t i = 0; i < oldc; i++) {
    DdMemoSlot* s = &old[i];
    if (s->result == NULL) continue;
    mem[kddMemoHash(s->key1, s->key2, s->key3) >> k->memo_shift] = *s;
    moved += 1;
  }
  Mem_free(oldblock);
  k->memo_block = block;
  k->memo = mem;
  k->memo_slots = newc;
  k->memo_hits_total += k->memo_hits;
  double seed = dd_miss_seed(newc, k->memo_grow_ratio);
  k->memo_misses_total += k->memo_misses - seed;
  k->memo_misses = seed;
  k->memo_hits = 0;
  k->memo_inserts_at_resize = k->memo_inserts - moved;
}

void kddMemoFlush(DdKernel* k)
{
  for (uint32_t i = 0; i < k->memo_slots; i++) {
    if (k->memo[i].result != NULL) {
      k->memo_deletions += 1;
      k->memo[i].result = NULL;
    }
  }
  k->memo_inserts_at_resize = k->memo_inserts;
}

static inline bool dd_word_dead(uintptr_t w, uintptr_t mask)
{
  return ((DdVertex*)(w & ~mask))->refs == 0;
}

void kddMemoDropDead(DdKernel* k)
{
  for (uint32_t i = 0; i < k->memo_slots; i++) {
    DdMemoSlot* s = &k->memo[i];
    if (s->result == NULL) continue;
    if (dd_word_dead(s->key1, 15) || dd_word_dead(s->key2, 15) ||
        ((s->key1 & 2) && dd_word_dead(s->key3, 1)) ||
        (s->result != DD_NON_CONSTANT && dd_word_dead((uintptr_t)s->result, 1))) {
      s->result = NULL;
      k->memo_deletions += 1;
    }
  }
}

int kddMemoReport(DdKernel* k, FILE* stream)
{
  double empty = 0;
  for (uint32_t i = 0; i < k->memo_slots; i++) {
    if (k->memo[i].key3 == 0) empty += 1;
  }
  double used = 100.0 - empty * 100.0 / (double)k->memo_slots;
  double expected =
      (1.0 - exp(-(k->memo_inserts - k->memo_inserts_at_resize) / (double)k->memo_slots)) * 100.0;
  return fprintf(stream, "Cache used slots = %.2f%% (expected %.2f%%)\n", used, expected) < 0 ? 0 : 1;
}

/* ------------------------------------------------------------------ */
/* Reference-counted hash tables                                       */
/* ------------------------------------------------------------------ */

/* Hash of a key of n words (the local caches use it for every size). */
static inline uint32_t dd_local_hash(const uintptr_t* key, uint32_t n)
{
  uint32_t h = (uint32_t)key[0] * DD_P2;
  for (uint32_t i = 1; i < n; i++) h = h * DD_P1 + (uint32_t)key[i];
  return h;
}

static inline uint32_t dd_key_hash(const uintptr_t* key, uint32_t n)
{
  switch (n) {
  case 1: return (uint32_t)key[0] * 2084940758u;
  case 2: return (uint32_t)key[0] * 2080684509u + (uint32_t)key[1] * DD_P2;
  case 3: return ((uint32_t)key[0] + (uint32_t)key[1]) * 2080684509u + (uint32_t)key[2] * DD_P2;
  default: return dd_local_hash(key, n);
  }
}

DdRefTable* kddRefTableCreate(DdKernel* k, unsigned key_size, unsigned initial_size)
{
  DdRefTable* t = (DdRefTable*)Mem_alloc(sizeof(DdRefTable));
  if (t == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  t->key_size = key_size;
  t->item_size = key_size + 3;
  t->bucket_count = (uint32_t)1 << kddFloorLog2(initial_size > 2 ? initial_size : 2);
  t->shift = 32 - kddFloorLog2(t->bucket_count);
  t->buckets = ALLOC(DdRefTableItem*, t->bucket_count);
  if (t->buckets == NULL) {
    Mem_free(t);
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  memset(t->buckets, 0, sizeof(DdRefTableItem*) * t->bucket_count);
  t->free_items = NULL;
  t->chunks = NULL;
  t->item_count = 0;
  t->max_items = 2 * t->bucket_count;
  t->kernel = k;
  return t;
}

void kddRefTableFree(DdRefTable* t)
{
  if (t == NULL) return;
  for (uint32_t j = 0; j < t->bucket_count; j++) {
    for (DdRefTableItem* it = t->buckets[j]; it != NULL; it = it->next) {
      Kdd_DecRefRecursive(t->kernel, it->value);
    }
  }
  void* c = t->chunks;
  while (c != NULL) {
    void* next = *(void**)c;
    Mem_free(c);
    c = next;
  }
  Mem_free(t->buckets);
  Mem_free(t);
}

void kddRefTableGrow(DdRefTable* t)
{
  uint32_t newc = t->bucket_count * 2;
  DdRefTableItem** nb = (DdRefTableItem**)kddAllocQuiet(sizeof(DdRefTableItem*) * newc);
  t->max_items *= 2;
  if (nb == NULL) return;
  memset(nb, 0, sizeof(DdRefTableItem*) * newc);
  int32_t shift = t->shift - 1;
  for (uint32_t j = 0; j < t->bucket_count; j++) {
    DdRefTableItem* it = t->buckets[j];
    while (it != NULL) {
      DdRefTableItem* next = it->next;
      uint32_t pos = dd_key_hash(it->key, t->key_size) >> shift;
      it->next = nb[pos];
      nb[pos] = it;
      it = next;
    }
  }
  Mem_free(t->buckets);
  t->buckets = nb;
  t->bucket_count = newc;
  t->shift = shift;
}

static DdRefTableItem* dd_ref_item_take(DdRefTable* t)
{
  if (t->free_items == NULL) {
    DdKernel* k = t->kernel;
    size_t size = sizeof(uintptr_t) * t->item_size * DD_CHUNK_SLOTS;
    void* chunk = kddAllocQuiet(size);
    if (chunk == NULL && k->reserve_block != NULL) {
      Mem_free(k->reserve_block);
      k->reserve_block = NULL;
      k->memo_hard_max = k->memo_slots - 1;
      k->memo_slack = -(int32_t)(k->memo_slots + 1);
      for (int i = 0; i < k->var_count; i++) k->levels[i].key_limit <<= 2;
      k->gc_fraction = 0.2;
      k->dead_floor = (uint32_t)(0.2 * (double)k->bucket_total);
      chunk = kddAllocQuiet(size);
    }
    if (chunk == NULL) {
      if (Mem_out_of_memory_hook != NULL) Mem_out_of_memory_hook((uint64_t)size);
      k->error_code = DdErr_NoMemory;
      return NULL;
    }
    *(void**)chunk = t->chunks;
    t->chunks = chunk;
    uintptr_t* words = (uintptr_t*)chunk;
    for (int i = DD_CHUNK_SLOTS - 1; i >= 1; i--) {
      DdRefTableItem* it = (DdRefTableItem*)(words + (size_t)i * t->item_size);
      it->next = t->free_items;
      t->free_items = it;
    }
  }
  DdRefTableItem* it = t->free_items;
  t->free_items = it->next;
  return it;
}

int kddRefTablePut(DdRefTable* t, const uintptr_t* key, DdEdge value, int64_t count)
{
  if (t->item_count > t->max_items) kddRefTableGrow(t);
  DdRefTableItem* it = dd_ref_item_take(t);
  if (it == NULL) return 0;
  t->item_count++;
  it->value = value;
  Kdd_IncRef(value);
  it->count = count;
  for (uint32_t i = 0; i < t->key_size; i++) it->key[i] = key[i];
  uint32_t pos = dd_key_hash(key, t->key_size) >> t->shift;
  it->next = t->buckets[pos];
  t->buckets[pos] = it;
  return 1;
}

DdEdge kddRefTableGet(DdRefTable* t, const uintptr_t* key)
{
  uint32_t pos = dd_key_hash(key, t->key_size) >> t->shift;
  DdRefTableItem** prev = &t->buckets[pos];
  for (DdRefTableItem* it = *prev; it != NULL; prev = &it->next, it = it->next) {
    uint32_t i = 0;
    while (i < t->key_size && it->key[i] == key[i]) i++;
    if (i < t->key_size) continue;
    DdEdge value = it->value;
    if (it->count-- == 1) {
      Kdd_DecRef(value);
      *prev = it->next;
      it->next = t->free_items;
      t->free_items = it;
      t->item_count--;
    }
    return value;
  }
  return NULL;
}

int kddRefTablePut1(DdRefTable* t, DdEdge f, DdEdge value, int64_t count)
{
  uintptr_t key[1] = {(uintptr_t)f};
  return kddRefTablePut(t, key, value, count);
}

int kddRefTablePut2(DdRefTable* t, DdEdge f, DdEdge g, DdEdge value, int64_t count)
{
  uintptr_t key[2] = {(uintptr_t)f, (uintptr_t)g};
  return kddRefTablePut(t, key, value, count);
}

int kddRefTablePut3(DdRefTable* t, DdEdge f, DdEdge g, DdEdge h, DdEdge value, int64_t count)
{
  uintptr_t key[3] = {(uintptr_t)f, (uintptr_t)g, (uintptr_t)h};
  return kddRefTablePut(t, key, value, count);
}

DdEdge kddRefTableGet1(DdRefTable* t, DdEdge f)
{
  uintptr_t key[1] = {(uintptr_t)f};
  return kddRefTableGet(t, key);
}

DdEdge kddRefTableGet2(DdRefTable* t, DdEdge f, DdEdge g)
{
  uintptr_t key[2] = {(uintptr_t)f, (uintptr_t)g};
  return kddRefTableGet(t, key);
}

DdEdge kddRefTableGet3(DdRefTable* t, DdEdge f, DdEdge g, DdEdge h)
{
  uintptr_t key[3] = {(uintptr_t)f, (uintptr_t)g, (uintptr_t)h};
  return kddRefTableGet(t, key);
}

/* ------------------------------------------------------------------ */
/* Local caches                                                        */
/* ------------------------------------------------------------------ */

DdLocalMemo* kddLocalMemoCreate(DdKernel* k, unsigned key_size, unsigned slots, unsigned max_slots)
{
  DdLocalMemo* c = (DdLocalMemo*)Mem_alloc(sizeof(DdLocalMemo));
  if (c == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  c->key_size = key_size;
  c->item_size = key_size + 1;
  uint32_t want = slots > k->bucket_total / 2 ? slots : k->bucket_total / 2;
  c->slot_count = (uint32_t)1 << kddFloorLog2(want);
  c->shift = 32 - kddFloorLog2(c->slot_count);
  c->grow_ratio = k->memo_grow_ratio;
  c->lookups = floor((double)c->slot_count * c->grow_ratio + 1.0);
  c->hits = 0;
  c->max_slots = max_slots < k->bucket_total ? max_slots : k->bucket_total;
  size_t bytes = sizeof(uintptr_t) * (size_t)c->slot_count * c->item_size;
  c->items = (uintptr_t*)Mem_alloc(bytes);
  if (c->items == NULL) {
    Mem_free(c);
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  memset(c->items, 0, bytes);
  k->mem_in_use += bytes + sizeof(DdLocalMemo);
  c->kernel = k;
  c->next = k->local_memos;
  k->local_memos = c;
  return c;
}

void kddLocalMemoFree(DdLocalMemo* c)
{
  DdKernel* k = c->kernel;
  k->mem_in_use -= sizeof(uintptr_t) * (uint64_t)c->slot_count * c->item_size + sizeof(DdLocalMemo);
  DdLocalMemo** p = &k->local_memos;
  while (*p != NULL && *p != c) p = &(*p)->next;
  if (*p == c) *p = c->next;
  Mem_free(c->items);
  Mem_free(c);
}

void kddLocalMemoPut(DdLocalMemo* c, const uintptr_t* key, DdEdge value)
{
  uintptr_t* it = c->items + (size_t)(dd_local_hash(key, c->key_size) >> c->shift) * c->item_size;
  it[0] = (uintptr_t)value;
  for (uint32_t i = 0; i < c->key_size; i++) it[1 + i] = key[i];
}

static void dd_local_memo_grow(DdLocalMemo* c)
{
  uint32_t newc = c->slot_count * 2;
  size_t bytes = sizeof(uintptr_t) * (size_t)newc * c->item_size;
  uintptr_t* items = (uintptr_t*)kddAllocQuiet(bytes);
  if (items == NULL) {
    c->max_slots = c->slot_count - 1;
    return;
  }
  memset(items, 0, bytes);
  uint32_t oldc = c->slot_count;
  uintptr_t* old = c->items;
  c->items = items;
  c->slot_count = newc;
  c->shift--;
  c->kernel->mem_in_use += sizeof(uintptr_t) * (uint64_t)oldc * c->item_size;
  for (uint32_t s = 0; s < oldc; s++) {
    uintptr_t* it = old + (size_t)s * c->item_size;
    if (it[0] != 0) kddLocalMemoPut(c, it + 1, (DdEdge)it[0]);
  }
  Mem_free(old);
  c->hits = 0;
  c->lookups = floor((double)newc * c->grow_ratio + 1.0);
}

DdEdge kddLocalMemoGet(DdLocalMemo* c, const uintptr_t* key)
{
  c->lookups += 1;
  uintptr_t* it = c->items + (size_t)(dd_local_hash(key, c->key_size) >> c->shift) * c->item_size;
  if (it[0] != 0) {
    uint32_t i = 0;
    while (i < c->key_size && it[1 + i] == key[i]) i++;
    if (i == c->key_size) {
      c->hits += 1;
      DdEdge v = (DdEdge)it[0];
      if (Kdd_Regular(v)->refs == 0) kddRevive(c->kernel, v);
      return v;
    }
  }
  if (c->slot_count < c->max_slots && c->hits > c->lookups * c->grow_ratio) dd_local_memo_grow(c);
  return NULL;
}

void kddLocalMemoDropDead(DdKernel* k)
{
  for (DdLocalMemo* c = k->local_memos; c != NULL; c = c->next) {
    for (uint32_t s = 0; s < c->slot_count; s++) {
      uintptr_t* it = c->items + (size_t)s * c->item_size;
      if (it[0] == 0) continue;
      bool dead = dd_word_dead(it[0], 1);
      for (uint32_t i = 0; !dead && i < c->key_size; i++) dead = dd_word_dead(it[1 + i], 1);
      if (dead) it[0] = 0;
    }
  }
}

void kddLocalMemoClear(DdKernel* k)
{
  for (DdLocalMemo* c = k->local_memos; c != NULL; c = c->next) {
    memset(c->items, 0, sizeof(uintptr_t) * (size_t)c->slot_count * c->item_size);
  }
}
