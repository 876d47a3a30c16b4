/* Node store: vertices in chunks, per-level unique tables, the leaf table,
   reference counting, the deferred-release queue and garbage collection. */
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <new>
#include <unordered_set>
#include <vector>

#include "kdd/kddInt.h"

void Kdd_ReportOutOfMemory(uint64_t size)
{
  fflush(stdout);
  fprintf(stderr, "\nunable to allocate %lu bytes\n", (unsigned long)size);
}

void* kddAllocQuiet(size_t size)
{
  Mem_oom_hook saved = Mem_out_of_memory_hook;
  Mem_out_of_memory_hook = Kdd_ReportOutOfMemory;
  void* p = Mem_alloc(size);
  Mem_out_of_memory_hook = saved;
  return p;
}

int kddFloorLog2(uint64_t x)
{
  int n = 0;
  while (x > 1) {
    x >>= 1;
    n++;
  }
  return n;
}

void kddBucketsInit(DdKernel* k, DdVertex** buckets, uint32_t count)
{
  for (uint32_t i = 0; i < count; i++) buckets[i] = &k->chain_end;
}

static inline uint32_t dd_leaf_slot(node_ptr value, int32_t shift)
{
  uintptr_t v = (uintptr_t)value;
  return kddHash2(v, (uint64_t)v >> 32) >> shift;
}

/* The first vertex record of a chunk. */
static inline DdVertex* dd_chunk_base(void* chunk)
{
  uintptr_t a = (uintptr_t)chunk + sizeof(void*);
  a = (a + sizeof(DdVertex) - 1) & ~(uintptr_t)(sizeof(DdVertex) - 1);
  return (DdVertex*)a;
}

static inline void dd_peak_update(DdKernel* k)
{
  uint32_t live = k->node_total - k->dead_total;
  if (live > k->peak_live) k->peak_live = live;
}

void kddFixLimits(DdKernel* k)
{
  k->dead_floor = (uint32_t)(k->gc_fraction * (double)k->bucket_total);
  uint64_t cap = (uint64_t)4 * k->bucket_total;
  if ((uint64_t)k->memo_hard_max < cap) cap = k->memo_hard_max;
  k->memo_slack = (int32_t)((int64_t)cap - 2 * (int64_t)k->memo_slots);
  if (k->memo_slots < k->bucket_total / 2 && k->memo_slack >= 0) kddMemoGrow(k);
}

/* ------------------------------------------------------------------ */
/* Finding or adding vertices                                          */
/* ------------------------------------------------------------------ */

DdEdge kddFindOrAdd(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  if (index < 0 || (uint32_t)index >= DD_LEAF_INDEX) {
    k->error_code = DdErr_BadArgument;
    return NULL;
  }
  if (index >= k->var_count && !kddAddVarsUpTo(k, index)) return NULL;
  int level = k->level_of_var[index];
  DdLevelTable* lt = &k->levels[level];
  DdVertex** prev;
  DdVertex* l = kddChainSeek(&lt->buckets[kddUniqueSlot(t, e, lt->shift)], t, e, &prev);
  if (l->then_edge == t && l->else_edge == e) {
    if (l->refs == 0) kddRevive(k, l);
    return l;
  }
  /* Automatic reordering abandons the operation under way. */
  if (k->auto_reorder && k->reorder_fn != NULL &&
      k->node_total - (k->dead_total & k->dead_exclusion_mask) >= k->next_reorder_at) {
    if (!k->reorder_fn(k, k->auto_method, 10)) k->reorder_state = 2;
    return NULL;
  }
  if (lt->key_count > lt->key_limit) {
    if (k->gc_on && (k->dead_total > k->dead_floor ||
                     (k->dead_total > k->dead_floor / 2 &&
                      (double)lt->dead_count > 0.95 * (double)lt->key_count))) {
      kddGarbageCollect(k, 1);
    }
    else {
      kddLevelTableDouble(k, (uint32_t)level);
    }
    l = kddChainSeek(&lt->buckets[kddUniqueSlot(t, e, lt->shift)], t, e, &prev);
  }
  int gcs = k->gc_count;
  DdVertex* v = kddNodeTake(k);
  if (v == NULL) return NULL;
  k->node_total++;
  lt->key_count++;
  if (gcs != k->gc_count) {
    l = kddChainSeek(&lt->buckets[kddUniqueSlot(t, e, lt->shift)], t, e, &prev);
  }
  v->var_index = (uint32_t)index;
  v->then_edge = t;
  v->else_edge = e;
  v->chain = l;
  *prev = v;
  Kdd_Regular(t)->refs++;
  Kdd_Regular(e)->refs++;
  return v;
}

DdEdge kddZddFindOrAdd(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  if (index < 0 || (uint32_t)index >= DD_LEAF_INDEX) {
    k->error_code = DdErr_BadArgument;
    return NULL;
  }
  if (index >= k->zdd_var_count && !kddZddGrowLevels(k, index)) return NULL;
  int level = k->zdd_level_of_var[index];
  DdLevelTable* lt = &k->zdd_levels[level];
  if (lt->key_count > lt->key_limit) {
    if (k->gc_on && (k->zdd_dead_total > k->dead_floor ||
                     (uint64_t)10 * lt->dead_count > (uint64_t)9 * lt->key_count)) {
      kddGarbageCollect(k, 1);
    }
    else {
      if (k->bucket_total > k->fast_growth_limit) {
        k->dead_floor = k->bucket_total;
        k->gc_fraction = 1.0;
      }
      uint32_t oldc = lt->bucket_count;
      uint32_t newc = oldc;
      int32_t shift = lt->shift;
      do {
        newc <<= 1;
        shift--;
      } while ((uint64_t)4 * newc < lt->key_count);
      DdVertex** nb = (DdVertex**)kddAllocQuiet(sizeof(DdVertex*) * newc);
      if (nb == NULL) {
        fprintf(k->error_stream, "Unable to resize ZDD subtable %d for lack of memory.\n", level);
        kddGarbageCollect(k, 1);
        for (int i = 0; i < k->zdd_var_count; i++) k->zdd_levels[i].key_limit <<= 1;
      }
      else {
        memset(nb, 0, sizeof(DdVertex*) * newc);
        for (uint32_t j = 0; j < oldc; j++) {
          DdVertex* v = lt->buckets[j];
          while (v != NULL) {
            DdVertex* next = v->chain;
            uint32_t pos = kddUniqueSlot(v->then_edge, v->else_edge, shift);
            v->chain = nb[pos];
            nb[pos] = v;
            v = next;
          }
        }
        Mem_free(lt->buckets);
        lt->buckets = nb;
        lt->shift = shift;
        lt->bucket_count = newc;
        lt->key_limit = 4 * newc;
        k->mem_in_use += (uint64_t)(newc - oldc) * sizeof(DdVertex*);
        k->bucket_total += newc - oldc;
        kddFixLimits(k);
      }
    }
  }
  uint32_t pos = kddUniqueSlot(t, e, lt->shift);
  for (DdVertex* v = lt->buckets[pos]; v != NULL; v = v->chain) {
    if (v->then_edge == t && v->else_edge == e) {
      if (v->refs == 0) kddZddRevive(k, v);
      return v;
    }
  }
  if (k->zdd_auto_reorder && k->zdd_reorder_fn != NULL &&
      k->zdd_node_total - (k->zdd_dead_total & k->dead_exclusion_mask) >= k->next_reorder_at) {
    if (!k->zdd_reorder_fn(k, k->zdd_auto_method, 10)) k->reorder_state = 2;
    return NULL;
  }
  DdVertex* v = kddNodeTake(k);
  if (v == NULL) return NULL;
  k->zdd_node_total++;
  lt->key_count++;
  pos = kddUniqueSlot(t, e, lt->shift);
  v->var_index = (uint32_t)index;
  v->then_edge = t;
  v->else_edge = e;
  v->chain = lt->buckets[pos];
  lt->buckets[pos] = v;
  Kdd_Regular(t)->refs++;
  Kdd_Regular(e)->refs++;
  return v;
}

DdEdge kddLeafFindOrAdd(DdKernel* k, node_ptr value)
{
  DdLevelTable* lt = &k->leaf_table;
  if (lt->key_count > lt->key_limit) {
    if (k->gc_on && (k->dead_total > k->dead_floor ||
                     (uint64_t)10 * lt->dead_count > (uint64_t)9 * lt->key_count)) {
      kddGarbageCollect(k, 1);
    }
    else {
      kddLevelTableDouble(k, DD_LEAF_INDEX);
    }
  }
  for (DdVertex* v = lt->buckets[dd_leaf_slot(value, lt->shift)]; v != NULL; v = v->chain) {
    if (v->leaf_value == value) {
      if (v->refs == 0) kddRevive(k, v);
      return v;
    }
  }
  DdVertex* v = kddNodeTake(k);
  if (v == NULL) return NULL;
  k->node_total++;
  lt->key_count++;
  uint32_t pos = dd_leaf_slot(value, lt->shift);
  v->var_index = DD_LEAF_INDEX;
  v->leaf_value = value;
  v->else_edge = NULL;
  v->chain = lt->buckets[pos];
  lt->buckets[pos] = v;
  return v;
}

DdEdge kddFindOrAddAnyOrder(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  DdEdge p = kddFindOrAdd(k, index, k->leaf_true, Kdd_Not(k->leaf_true));
  if (p == NULL) return NULL;
  Kdd_IncRef(p);
  DdEdge r = kddBddIfThenElseRecur(k, p, t, e);
  if (r != NULL) Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, p);
  if (r != NULL) Kdd_DecRef(r);
  return r;
}

/* ------------------------------------------------------------------ */
/* Vertex records                                                      */
/* ------------------------------------------------------------------ */

/* Size of the blocks that may be backed by huge pages. */
static const size_t DD_HUGE_BLOCK = (size_t)2 << 20;

void kddAdviseHugePages(void* p, size_t size)
{
#ifdef MADV_HUGEPAGE
  uintptr_t lo = ((uintptr_t)p + DD_HUGE_BLOCK - 1) & ~(uintptr_t)(DD_HUGE_BLOCK - 1);
  uintptr_t hi = ((uintptr_t)p + size) & ~(uintptr_t)(DD_HUGE_BLOCK - 1);
  if (hi > lo) madvise((void*)lo, hi - lo, MADV_HUGEPAGE);
#else
  (void)p;
  (void)size;
#endif
}

/* Once a manager holds more than DD_PLAIN_CHUNKS chunks, further chunks
   are carved from aligned blocks of DD_HUGE_BLOCK bytes: random accesses
   to the vertices then miss the address-translation caches far less. */
static const uint32_t DD_PLAIN_CHUNKS = 32;
static const size_t DD_CHUNK_BYTES = sizeof(DdVertex) * DD_CHUNK_SLOTS;

/* Private working storage of the node store, made on first use. */
struct DdStoreAux {
  /* Chunk blocks. */
  std::vector<void*> blocks;
  std::unordered_set<uintptr_t> bases;
  char* next = nullptr;
  char* end = nullptr;
  uint32_t plain = 0;
  /* Pending vertices of the reference walks. */
  DdVertex** walk_buf = nullptr;
  size_t walk_cap = 0;
};

static DdStoreAux* dd_store_aux(DdKernel* k)
{
  if (k->store_aux == NULL) k->store_aux = new (std::nothrow) DdStoreAux();
  return k->store_aux;
}

/* Memory for one chunk, with the quiet reporter in place; null when none. */
static void* dd_chunk_alloc(DdKernel* k)
{
  DdStoreAux* aux = dd_store_aux(k);
  if (aux == NULL) return kddAllocQuiet(DD_CHUNK_BYTES);
  if (aux->plain < DD_PLAIN_CHUNKS) {
    void* c = kddAllocQuiet(DD_CHUNK_BYTES);
    if (c != NULL) aux->plain++;
    return c;
  }
  if (aux->next == NULL || (size_t)(aux->end - aux->next) < DD_CHUNK_BYTES) {
    void* block = NULL;
    if (posix_memalign(&block, DD_HUGE_BLOCK, DD_HUGE_BLOCK) != 0 || block == NULL) {
      /* No room for a block: try a chunk of its own. */
      return kddAllocQuiet(DD_CHUNK_BYTES);
    }
    try {
      aux->blocks.push_back(block);
      aux->bases.insert((uintptr_t)block);
    }
    catch (...) {
      if (!aux->blocks.empty() && aux->blocks.back() == block) aux->blocks.pop_back();
      free(block);
      return kddAllocQuiet(DD_CHUNK_BYTES);
    }
    kddAdviseHugePages(block, DD_HUGE_BLOCK);
    aux->next = (char*)block;
    aux->end = (char*)block + DD_HUGE_BLOCK;
  }
  void* c = aux->next;
  aux->next += DD_CHUNK_BYTES;
  return c;
}

/* Frees every chunk of the manager and the working storage. */
static void dd_chunks_free(DdKernel* k)
{
  DdStoreAux* aux = k->store_aux;
  void* chunk = k->chunk_list;
  while (chunk != NULL) {
    void* next = *(void**)chunk;
    uintptr_t base = (uintptr_t)chunk & ~(uintptr_t)(DD_HUGE_BLOCK - 1);
    if (aux == NULL || aux->bases.count(base) == 0) Mem_free(chunk);
    chunk = next;
  }
  k->chunk_list = NULL;
  k->free_list = NULL;
  if (aux != NULL) {
    for (void* b : aux->blocks) free(b);
    free(aux->walk_buf);
    delete aux;
    k->store_aux = NULL;
  }
}

void kddChunkAdopt(DdKernel* k, void* chunk)
{
  *(void**)chunk = k->chunk_list;
  k->chunk_list = chunk;
  k->mem_in_use += sizeof(DdVertex) * DD_CHUNK_SLOTS;
  DdVertex* base = dd_chunk_base(chunk);
  for (int i = 0; i < DD_CHUNK_VERTICES - 1; i++) {
    base[i].refs = 0;
    base[i].chain = &base[i + 1];
  }
  base[DD_CHUNK_VERTICES - 1].refs = 0;
  base[DD_CHUNK_VERTICES - 1].chain = k->free_list;
  k->free_list = base;
}

DdVertex* kddNodeTake(DdKernel* k)
{
  if (k->free_list == NULL) {
    if ((k->node_total - k->dead_total) + (k->zdd_node_total - k->zdd_dead_total) > k->live_limit) {
      k->error_code = DdErr_TooManyNodes;
      return NULL;
    }
    if (k->reserve_block == NULL || k->mem_in_use > k->mem_hard_limit) {
      kddGarbageCollect(k, 1);
      if (k->free_list != NULL) goto pop;
      if (k->mem_in_use > k->mem_hard_limit) {
        k->error_code = DdErr_MemoryLimit;
        return NULL;
      }
    }
    const size_t size = DD_CHUNK_BYTES;
    void* chunk = dd_chunk_alloc(k);
    if (chunk == NULL) {
      if (kddGarbageCollect(k, 1) > 0 && k->free_list != NULL) goto pop;
      if (k->reserve_block != NULL) {
        Mem_free(k->reserve_block);
        k->reserve_block = NULL;
        kddThrottleGrowth(k);
        chunk = Mem_alloc(size); /* the regular reporter is in place */
      }
      else if (Mem_out_of_memory_hook != NULL) {
        Mem_out_of_memory_hook((uint64_t)size);
      }
      if (chunk == NULL) {
        k->error_code = DdErr_NoMemory;
        return NULL;
      }
    }
    kddChunkAdopt(k, chunk);
  }
pop:
  DdVertex* v = k->free_list;
  k->free_list = v->chain;
  k->nodes_taken += 1;
  return v;
}

void kddNodeGiveBack(DdKernel* k, DdVertex* v)
{
  v->refs = 0;
  v->chain = k->free_list;
  k->free_list = v;
  k->node_total--;
  k->dead_total--;
}

/* ------------------------------------------------------------------ */
/* Garbage collection                                                  */
/* ------------------------------------------------------------------ */

enum { DD_MISMATCH_BDD, DD_MISMATCH_ZDD, DD_MISMATCH_LEAVES, DD_MISMATCH_TOTAL };

void kddGcCountMismatch(DdKernel* k, int kind, int level)
{
  FILE* f = k->error_stream;
  if (kind == DD_MISMATCH_BDD || kind == DD_MISMATCH_ZDD) {
    fprintf(f, "%s: problem in table %d\n", "kddGarbageCollect", level);
  }
  else if (kind == DD_MISMATCH_LEAVES) {
    fprintf(f, "%s: problem in constants\n", "kddGarbageCollect");
  }
  fprintf(f, "  dead count != deleted\n");
  fprintf(f,
          "  This problem is often due to a missing call to Kdd_Ref\n"
          "  or to an extra call to Kdd_RecursiveDeref.\n"
          "  See the KDD Programmer's Guide for additional details.");
  fflush(f);
  abort();
}

static int dd_run_hooks(DdKernel* k, DdHookLink* h)
{
  for (; h != NULL; h = h->next) {
    if (h->fn(k, "DD", NULL) == 0) return 0;
  }
  return 1;
}

/* Unlinks the dead vertices of one table; chains end with `end`. */
static uint32_t dd_sweep_table(DdLevelTable* lt, DdVertex* end)
{
  uint32_t count = 0;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    DdVertex** prev = &lt->buckets[j];
    DdVertex* v = *prev;
    while (v != end) {
      DdVertex* next = v->chain;
      if (v->refs == 0) {
        *prev = next;
        count++;
      }
      else {
        prev = &v->chain;
      }
      v = next;
    }
  }
  return count;
}

int kddGarbageCollect(DdKernel* k, int invalidate)
{
  kddDeferQueueFlush(k);
  if (!dd_run_hooks(k, k->pre_gc_hooks)) return 0;
  if (k->dead_total + k->zdd_dead_total == 0) {
    dd_run_hooks(k, k->post_gc_hooks);
    return 0;
  }
  if (invalidate && k->gc_fraction == 1.0 && k->bucket_total <= k->fast_growth_limit &&
      k->reserve_block != NULL) {
    k->gc_fraction = 4.0;
    k->dead_floor = (uint32_t)(4.0 * (double)k->bucket_total);
    return 0;
  }
  int64_t start = Util_cpu_time();
  k->gc_count++;
  if (invalidate) {
    kddMemoDropDead(k);
    kddLocalMemoDropDead(k);
  }

  uint32_t sum = 0;
  for (int i = 0; i < k->var_count; i++) {
    DdLevelTable* lt = &k->levels[i];
    if (lt->dead_count == 0) continue;
    uint32_t n = dd_sweep_table(lt, &k->chain_end);
    if (n != lt->dead_count) kddGcCountMismatch(k, DD_MISMATCH_BDD, i);
    lt->key_count -= n;
    lt->dead_count = 0;
    sum += n;
  }
  if (k->leaf_table.dead_count != 0) {
    uint32_t n = dd_sweep_table(&k->leaf_table, NULL);
    if (n != k->leaf_table.dead_count) kddGcCountMismatch(k, DD_MISMATCH_LEAVES, 0);
    k->leaf_table.key_count -= n;
    k->leaf_table.dead_count = 0;
    sum += n;
  }
  if (sum != k->dead_total) kddGcCountMismatch(k, DD_MISMATCH_TOTAL, 0);
  k->node_total -= sum;
  k->dead_total = 0;

  uint32_t zsum = 0;
  for (int i = 0; i < k->zdd_var_count; i++) {
    DdLevelTable* lt = &k->zdd_levels[i];
    if (lt->dead_count == 0) continue;
    uint32_t n = dd_sweep_table(lt, NULL);
    if (n != lt->dead_count) kddGcCountMismatch(k, DD_MISMATCH_ZDD, i);
    lt->key_count -= n;
    lt->dead_count = 0;
    zsum += n;
  }
  if (zsum != k->zdd_dead_total) kddGcCountMismatch(k, DD_MISMATCH_TOTAL, 0);
  k->zdd_node_total -= zsum;
  k->zdd_dead_total = 0;

  /* Rebuild the free list in chunk order, then address order. */
  DdVertex* head = NULL;
  DdVertex** tail = &head;
  for (void* chunk = k->chunk_list; chunk != NULL; chunk = *(void**)chunk) {
    DdVertex* base = dd_chunk_base(chunk);
    for (int i = 0; i < DD_CHUNK_VERTICES; i++) {
      if (base[i].refs == 0) {
        *tail = &base[i];
        tail = &base[i].chain;
      }
    }
  }
  *tail = NULL;
  k->free_list = head;

  k->gc_millis += Util_cpu_time() - start;
  if (!dd_run_hooks(k, k->post_gc_hooks)) return 0;
  return (int)(sum + zsum);
}

/* ------------------------------------------------------------------ */
/* Table growth                                                        */
/* ------------------------------------------------------------------ */

int kddLevelTableDouble(DdKernel* k, uint32_t level)
{
  if (k->gc_fraction == 4.0 && k->bucket_total > k->fast_growth_limit) {
    k->gc_fraction = 1.0;
    k->dead_floor = k->bucket_total;
  }
  if (k->gc_fraction != 0.2 && k->mem_in_use > k->mem_soft_limit) {
    k->gc_fraction = 0.2;
    k->dead_floor = (uint32_t)(0.2 * (double)k->bucket_total);
    kddDeferQueueShrink(k);
    if (kddGarbageCollect(k, 1) > 0) return 1;
  }
  const bool leaves = level == DD_LEAF_INDEX;
  DdLevelTable* lt = leaves ? &k->leaf_table : &k->levels[level];
  uint32_t oldc = lt->bucket_count;
  uint32_t newc = oldc * 2;
  DdVertex** nb = (DdVertex**)kddAllocQuiet(sizeof(DdVertex*) * newc);
  if (nb == NULL) {
    if (!leaves) {
      fprintf(k->error_stream, "Unable to resize subtable %d for lack of memory\n", (int)level);
      kddGarbageCollect(k, 1);
      if (k->reserve_block != NULL) {
        Mem_free(k->reserve_block);
        k->reserve_block = NULL;
        kddThrottleGrowth(k);
      }
    }
    else {
      fprintf(k->error_stream, "Unable to resize constant subtable for lack of memory\n");
      kddGarbageCollect(k, 1);
      for (int i = 0; i < k->var_count; i++) k->levels[i].key_limit <<= 1;
      k->leaf_table.key_limit <<= 1;
    }
    return 0;
  }
  int32_t shift = lt->shift - 1;
  DdVertex** ob = lt->buckets;
  if (!leaves) {
    DdVertex* end = &k->chain_end;
    for (uint32_t j = 0; j < oldc; j++) {
      DdVertex** t0 = &nb[2 * j];
      DdVertex** t1 = &nb[2 * j + 1];
      DdVertex* v = ob[j];
      while (v != end) {
        DdVertex* next = v->chain;
        if ((kddHash2((uintptr_t)v->then_edge, (uintptr_t)v->else_edge) >> shift) & 1) {
          *t1 = v;
          t1 = &v->chain;
        }
        else {
          *t0 = v;
          t0 = &v->chain;
        }
        v = next;
      }
      *t0 = end;
      *t1 = end;
    }
  }
  else {
    memset(nb, 0, sizeof(DdVertex*) * newc);
    for (uint32_t j = 0; j < oldc; j++) {
      DdVertex* v = ob[j];
      while (v != NULL) {
        DdVertex* next = v->chain;
        uint32_t pos = dd_leaf_slot(v->leaf_value, shift);
        v->chain = nb[pos];
        nb[pos] = v;
        v = next;
      }
    }
  }
  lt->buckets = nb;
  lt->bucket_count = newc;
  lt->shift = shift;
  lt->key_limit = 4 * newc;
  Mem_free(ob);
  k->mem_in_use += (uint64_t)oldc * sizeof(DdVertex*);
  k->bucket_total += oldc;
  kddFixLimits(k);
  return 1;
}

void kddThrottleGrowth(DdKernel* k)
{
  k->memo_hard_max = k->memo_slots - 1;
  k->memo_slack = -(int32_t)(k->memo_slots + 1);
  for (int i = 0; i < k->var_count; i++) k->levels[i].key_limit <<= 2;
  k->gc_fraction = 0.2;
  k->dead_floor = (uint32_t)(0.2 * (double)k->bucket_total);
  kddDeferQueueShrink(k);
  fprintf(k->error_stream, "Slowing down table growth: ");
  fprintf(k->error_stream, "GC fraction = %.2f\t", k->gc_fraction);
  fprintf(k->error_stream, "minDead = %d\n", (int)k->dead_floor);
}

/* ------------------------------------------------------------------ */
/* Creation and freeing                                                */
/* ------------------------------------------------------------------ */

static void dd_level_init(DdLevelTable* lt, DdVertex** buckets, uint32_t count)
{
  memset(lt, 0, sizeof(*lt));
  lt->buckets = buckets;
  lt->bucket_count = count;
  lt->shift = 32 - kddFloorLog2(count);
  lt->key_limit = 4 * count;
}

DdKernel* kddKernelTableCreate(unsigned bdd_vars, unsigned zdd_vars, unsigned buckets,
                               unsigned fast_growth_limit)
{
  DdKernel* k = (DdKernel*)Mem_alloc(sizeof(DdKernel));
  if (k == NULL) return NULL;
  memset(k, 0, sizeof(*k));
  k->var_count = (int32_t)bdd_vars;
  k->zdd_var_count = (int32_t)zdd_vars;
  k->var_capacity = (int32_t)(bdd_vars > 10u ? bdd_vars : 10u);
  k->zdd_var_capacity = (int32_t)(zdd_vars > 10u ? zdd_vars : 10u);
  uint32_t b = 8;
  while (b < buckets) b <<= 1;
  k->initial_buckets = b;
  k->bucket_total = b * (bdd_vars + zdd_vars + 1);
  k->live_limit = 0xFFFFFFFFu;
  k->gc_on = 1;
  k->gc_fraction = 4.0;
  k->dead_floor = (uint32_t)(4.0 * (double)k->bucket_total);
  k->fast_growth_limit = fast_growth_limit;
  k->report_stream = stdout;
  k->error_stream = stderr;

  int cap = k->var_capacity > k->zdd_var_capacity ? k->var_capacity : k->zdd_var_capacity;
  k->levels = (DdLevelTable*)Mem_alloc(sizeof(DdLevelTable) * k->var_capacity);
  k->zdd_levels = (DdLevelTable*)Mem_alloc(sizeof(DdLevelTable) * k->zdd_var_capacity);
  k->level_of_var = ALLOC(int32_t, k->var_capacity);
  k->var_at_level = ALLOC(int32_t, k->var_capacity);
  k->zdd_level_of_var = ALLOC(int32_t, k->zdd_var_capacity);
  k->zdd_var_at_level = ALLOC(int32_t, k->zdd_var_capacity);
  k->walk_stack = ALLOC(DdVertex*, cap + 1);
  k->defer_depth = 1 << kddFloorLog2(fast_growth_limit / 4);
  k->defer_queue = ALLOC(DdVertex*, k->defer_depth);
  if (k->levels == NULL || k->zdd_levels == NULL || k->level_of_var == NULL ||
      k->var_at_level == NULL || k->zdd_level_of_var == NULL || k->zdd_var_at_level == NULL ||
      k->walk_stack == NULL || k->defer_queue == NULL) {
    kddKernelTableFree(k);
    return NULL;
  }
  memset(k->levels, 0, sizeof(DdLevelTable) * k->var_capacity);
  memset(k->zdd_levels, 0, sizeof(DdLevelTable) * k->zdd_var_capacity);
  k->walk_stack[0] = NULL;
  memset(k->defer_queue, 0, sizeof(DdVertex*) * k->defer_depth);
  k->defer_mask = (uint32_t)k->defer_depth - 1;

  for (unsigned i = 0; i < bdd_vars; i++) {
    DdVertex** bk = ALLOC(DdVertex*, b);
    if (bk == NULL) {
      kddKernelTableFree(k);
      return NULL;
    }
    kddBucketsInit(k, bk, b);
    dd_level_init(&k->levels[i], bk, b);
    k->level_of_var[i] = k->var_at_level[i] = (int32_t)i;
  }
  for (unsigned i = 0; i < zdd_vars; i++) {
    DdVertex** bk = ALLOC(DdVertex*, b);
    if (bk == NULL) {
      kddKernelTableFree(k);
      return NULL;
    }
    memset(bk, 0, sizeof(DdVertex*) * b);
    dd_level_init(&k->zdd_levels[i], bk, b);
    k->zdd_level_of_var[i] = k->zdd_var_at_level[i] = (int32_t)i;
  }
  DdVertex** lb = ALLOC(DdVertex*, b);
  if (lb == NULL) {
    kddKernelTableFree(k);
    return NULL;
  }
  memset(lb, 0, sizeof(DdVertex*) * b);
  dd_level_init(&k->leaf_table, lb, b);

  /* Parameters. */
  k->sift_max_vars = 1000;
  k->sift_max_swaps = 2000000;
  k->max_growth = 1.2;
  k->alt_max_growth = 2.4;
  k->auto_method = DD_REORDER_SIFT;
  k->zdd_auto_method = DD_REORDER_SIFT;
  k->next_reorder_at = 4004;
  k->dead_exclusion_mask = 0xFFFFFFFFu;
  k->group_check = 7;
  k->mem_hard_limit = 9223372036854775807ULL;
  k->tolerance_word = ~(uint64_t)0;

  k->mem_in_use = sizeof(DdKernel) +
                  (uint64_t)(k->var_capacity + k->zdd_var_capacity) *
                      (sizeof(DdLevelTable) + 2 * sizeof(int32_t)) +
                  (uint64_t)(bdd_vars + 1) * b * sizeof(DdVertex*) +
                  (uint64_t)k->defer_depth * sizeof(DdVertex*) +
                  (uint64_t)(cap + 1) * sizeof(DdVertex*);
  return k;
}

void kddKernelTableFree(DdKernel* k)
{
  if (k == NULL) return;
  if (k->zdd_universe != NULL) kddZddFreeUniverse(k);
  dd_chunks_free(k);
  if (k->levels != NULL) {
    for (int i = 0; i < k->var_count; i++) Mem_free(k->levels[i].buckets);
  }
  if (k->zdd_levels != NULL) {
    for (int i = 0; i < k->zdd_var_count; i++) Mem_free(k->zdd_levels[i].buckets);
  }
  Mem_free(k->leaf_table.buckets);
  Mem_free(k->levels);
  Mem_free(k->zdd_levels);
  Mem_free(k->memo_block);
  Mem_free(k->level_of_var);
  Mem_free(k->var_at_level);
  Mem_free(k->zdd_level_of_var);
  Mem_free(k->zdd_var_at_level);
  Mem_free(k->projections);
  Mem_free(k->var_map);
  Mem_free(k->walk_stack);
  Mem_free(k->defer_queue);
  Mem_free(k->linear_bits);
  Mem_free(k->interaction_bits);
  Gtree_DeleteTree(k->group_tree);
  Gtree_DeleteTree(k->zdd_group_tree);
  kddHooksFree(k);
  Mem_free(k);
}

/* ------------------------------------------------------------------ */
/* References                                                          */
/* ------------------------------------------------------------------ */

/* Reference walks. Releasing the last reference of a vertex marks it dead
   and releases one reference of each child; reviving a dead vertex takes
   one reference of each child. A DdRefStep handles one vertex: it counts
   what it changes in a DdWalkCounts and hands back the children to be
   stepped on next. The order of the steps does not matter, so a long walk
   may take them in whatever order keeps the memory busy. Counters are
   written back once, at the end of the walk (nothing else runs meanwhile). */
struct DdWalkCounts {
  uint32_t inner = 0; /* vertices of the walked kind */
  uint32_t leaves = 0;
};

template <bool Revive>
struct DdRefStep {
  DdLevelTable* levels;
  const int32_t* level_of;
  /* Returns the number of children to step on (0 or 2). */
  inline int operator()(DdVertex* n, DdWalkCounts& c, DdVertex** kids) const
  {
    uint32_t refs = n->refs;
    if (Revive) {
      n->refs = refs + 1;
      if (refs != 0) return 0;
    }
    else {
      if (refs != 1) {
        n->refs = refs - 1;
        return 0;
      }
      n->refs = 0;
    }
    uint32_t index = n->var_index;
    if (index == DD_LEAF_INDEX) {
      c.leaves++;
      return 0;
    }
    c.inner++;
    uint32_t& dead = levels[level_of[index]].dead_count;
    if (Revive) dead--;
    else dead++;
    kids[0] = Kdd_Regular(n->then_edge);
    kids[1] = Kdd_Regular(n->else_edge);
    return 2;
  }
};

/* Depth-first walk on the kernel's walk stack, whose depth never exceeds
   the number of levels plus one. */
template <typename Step>
static void dd_walk_stack(DdKernel* k, DdVertex* n, const Step& step, DdWalkCounts& c)
{
  DdVertex** stack = k->walk_stack;
  int sp = 1;
  DdVertex* kids[2];
  while (n != NULL) {
    if (step(n, c, kids) == 0) {
      n = stack[--sp];
    }
    else {
      stack[sp++] = kids[1];
      n = kids[0];
    }
  }
}

/* Vertices stepped on by the pipelined walk at a time, and the steps a
   walk takes depth-first before it switches to the pipelined order (small
   walks stay in the cache and gain nothing from it). */
enum { DD_WALK_LANES = 8, DD_WALK_SHORT = 16 };

/* The pending list of the pipelined walk with room for `need` entries, or
   null when memory is short. */
static DdStoreAux* dd_walk_room(DdKernel* k, size_t need)
{
  DdStoreAux* aux = dd_store_aux(k);
  if (aux == NULL || aux->walk_cap >= need) return aux;
  size_t ncap = aux->walk_cap < 1024 ? 1024 : aux->walk_cap;
  while (ncap < need) ncap *= 2;
  DdVertex** nb = (DdVertex**)realloc(aux->walk_buf, sizeof(DdVertex*) * ncap);
  if (nb == NULL) return NULL;
  aux->walk_buf = nb;
  aux->walk_cap = ncap;
  return aux;
}

/* The walk with several vertices in flight: a vertex taken from the
   pending list is fetched from memory while the DD_WALK_LANES - 1 taken
   before it are stepped on. The walk starts with `n` and the `count`
   vertices already in the pending list, which grows as needed; when it
   cannot, the rest is finished on the walk stack. */
template <typename Step>
static void dd_walk_pipelined(DdKernel* k, DdStoreAux* aux, DdVertex* n, size_t count,
                              const Step& step, DdWalkCounts& c)
{
  DdVertex** buf = aux->walk_buf;
  size_t cap = aux->walk_cap;
  size_t sp = count;
  DdVertex* lane[DD_WALK_LANES];
  unsigned head = 0, busy = 1;
  lane[0] = n;
  DdVertex* kids[2];
  for (;;) {
    while (busy < DD_WALK_LANES && sp > 0) {
      DdVertex* v = buf[--sp];
      __builtin_prefetch(v, 1);
      lane[(head + busy++) % DD_WALK_LANES] = v;
    }
    if (busy == 0) break;
    DdVertex* v = lane[head];
    head = (head + 1) % DD_WALK_LANES;
    busy--;
    if (step(v, c, kids) == 0) continue;
    if (sp + 2 > cap) {
      DdVertex** nb = (DdVertex**)realloc(buf, sizeof(DdVertex*) * 2 * cap);
      if (nb == NULL) {
        dd_walk_stack(k, kids[0], step, c);
        dd_walk_stack(k, kids[1], step, c);
        for (; busy > 0; busy--, head = (head + 1) % DD_WALK_LANES) {
          dd_walk_stack(k, lane[head], step, c);
        }
        while (sp > 0) dd_walk_stack(k, buf[--sp], step, c);
        return;
      }
      buf = nb;
      cap *= 2;
      aux->walk_buf = buf;
      aux->walk_cap = cap;
    }
    buf[sp++] = kids[1];
    buf[sp++] = kids[0];
  }
}

/* A walk from n: depth-first on the walk stack while it is short, then
   pipelined (when memory for the pending list is short it stays on the
   walk stack). */
template <typename Step>
static void dd_walk(DdKernel* k, DdVertex* n, const Step& step, DdWalkCounts& c)
{
  DdVertex** stack = k->walk_stack;
  int sp = 1;
  DdVertex* kids[2];
  int left = DD_WALK_SHORT;
  while (n != NULL) {
    if (step(n, c, kids) == 0) {
      n = stack[--sp];
      continue;
    }
    __builtin_prefetch(kids[1], 1);
    stack[sp++] = kids[1];
    n = kids[0];
    if (left > 0 && --left == 0) {
      DdStoreAux* aux = dd_walk_room(k, (size_t)sp + 1);
      if (aux != NULL) {
        memcpy(aux->walk_buf, stack + 1, sizeof(DdVertex*) * (size_t)(sp - 1));
        dd_walk_pipelined(k, aux, n, (size_t)(sp - 1), step, c);
        return;
      }
    }
  }
}

template <bool Zdd>
static inline void dd_walk_commit(DdKernel* k, const DdWalkCounts& c, bool up)
{
  uint32_t* total = Zdd ? &k->zdd_dead_total : &k->dead_total;
  if (up) {
    *total += c.inner;
    k->dead_total += c.leaves;
    k->leaf_table.dead_count += c.leaves;
  }
  else {
    *total -= c.inner;
    k->dead_total -= c.leaves;
    k->leaf_table.dead_count -= c.leaves;
  }
}

/* Marks dead the vertex n, whose last reference goes, and whatever dies
   with it. Leaves are counted with the BDD totals. */
template <bool Zdd>
static __attribute__((noinline)) void dd_release_walk(DdKernel* k, DdVertex* n)
{
  DdRefStep<false> step{Zdd ? k->zdd_levels : k->levels,
                        Zdd ? k->zdd_level_of_var : k->level_of_var};
  DdWalkCounts c;
  dd_walk(k, n, step, c);
  dd_walk_commit<Zdd>(k, c, true);
}

/* Releases one reference. */
template <bool Zdd>
static inline void dd_release(DdKernel* k, DdVertex* n)
{
  if (n->refs != 1) {
    n->refs--;
    return;
  }
  dd_release_walk<Zdd>(k, n);
}

/* Takes a reference to a vertex found dead or fresh: every dead vertex
   below it comes back to life; the root ends with its count unchanged. */
template <bool Zdd>
static inline void dd_revive(DdKernel* k, DdVertex* root)
{
  DdRefStep<true> step{Zdd ? k->zdd_levels : k->levels,
                       Zdd ? k->zdd_level_of_var : k->level_of_var};
  DdWalkCounts c;
  dd_walk(k, root, step, c);
  root->refs--;
  dd_walk_commit<Zdd>(k, c, false);
  k->nodes_revived += (double)c.inner + (double)c.leaves;
}

void Kdd_DecRefRecursive(DdKernel* k, DdEdge e)
{
  dd_peak_update(k);
  dd_release<false>(k, Kdd_Regular(e));
}

void Kdd_DecRefBdd(DdKernel* k, DdEdge e)
{
  /* The leaf test is kept: it costs one comparison and keeps a client's
     extra release of the constant from writing outside the level array. */
  dd_release<false>(k, Kdd_Regular(e));
}

void Kdd_DecRefDeferred(DdKernel* k, DdEdge e)
{
  dd_peak_update(k);
  DdVertex* v = Kdd_Regular(e);
  if (v->var_index == DD_LEAF_INDEX || v->refs > 1) {
    v->refs--;
    return;
  }
  DdVertex* parked = k->defer_queue[k->defer_next];
  if (parked != NULL) Kdd_DecRefBdd(k, parked);
  k->defer_queue[k->defer_next] = v;
  k->defer_next = (int32_t)(((uint32_t)k->defer_next + 1) & k->defer_mask);
}

void Kdd_zddDecRefRecursive(DdKernel* k, DdEdge e) { dd_release<true>(k, Kdd_Regular(e)); }

void kddRevive(DdKernel* k, DdEdge e) { dd_revive<false>(k, Kdd_Regular(e)); }

void kddZddRevive(DdKernel* k, DdEdge e) { dd_revive<true>(k, Kdd_Regular(e)); }

void kddDeferQueueFlush(DdKernel* k)
{
  for (int i = 0; i < k->defer_depth; i++) {
    DdVertex* v = k->defer_queue[i];
    if (v == NULL) break;
    k->defer_queue[i] = NULL;
    Kdd_DecRefBdd(k, v);
  }
  k->defer_next = 0;
}

void kddDeferQueueShrink(DdKernel* k)
{
  if (k->defer_depth < 4) return;
  for (int i = k->defer_depth / 4; i < k->defer_depth; i++) {
    DdVertex* v = k->defer_queue[i];
    if (v == NULL) break;
    k->defer_queue[i] = NULL;
    Kdd_DecRefBdd(k, v);
  }
  k->defer_depth /= 4;
  k->defer_mask = (uint32_t)k->defer_depth - 1;
  if ((uint32_t)k->defer_next > k->defer_mask) k->defer_next = 0;
  DdVertex** q = (DdVertex**)Mem_realloc(k->defer_queue, sizeof(DdVertex*) * k->defer_depth);
  if (q != NULL) k->defer_queue = q;
}

int kddDeferQueueFind(DdKernel* k, DdEdge e)
{
  DdVertex* v = Kdd_Regular(e);
  for (int i = 0; i < k->defer_depth; i++) {
    if (k->defer_queue[i] == v) return i;
  }
  return -1;
}

int kddDeferQueueCount(DdKernel* k, DdEdge e)
{
  DdVertex* v = Kdd_Regular(e);
  int n = 0;
  for (int i = 0; i < k->defer_depth; i++) {
    if (k->defer_queue[i] == v) n++;
  }
  return n;
}
