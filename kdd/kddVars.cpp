/* Growing and shrinking the variable set. */
#include <stdint.h>
#include <string.h>

#include <vector>

#include "kdd/kddInt.h"

/* The new capacity of per-level arrays grown for an index (or a count):
   10 entries beyond it, and at least twice the old capacity, so that
   adding variables one at a time copies the arrays a logarithmic number
   of times only. */
static int dd_grown_capacity(int old_cap, int64_t index)
{
  int64_t cap = index + 10;
  if (cap < 2 * (int64_t)old_cap) cap = 2 * (int64_t)old_cap;
  if (cap > INT32_MAX) cap = INT32_MAX;
  return (int)cap;
}

/* Per-level arrays of a new capacity; null members on failure. */
struct DdLevelArrays {
  DdLevelTable* levels = nullptr;
  DdEdge* projections = nullptr;
  int32_t* level_of_var = nullptr;
  int32_t* var_at_level = nullptr;
  int32_t* var_map = nullptr;
  DdVertex** walk_stack = nullptr;

  void release()
  {
    Mem_free(levels);
    Mem_free(projections);
    Mem_free(level_of_var);
    Mem_free(var_at_level);
    Mem_free(var_map);
    Mem_free(walk_stack);
  }
};

/* Allocates the BDD per-level arrays for new_cap slots (and a new walk
   stack when the ZDD capacity is smaller); accounts them in mem_in_use. */
static bool dd_alloc_level_arrays(DdKernel* k, int new_cap, DdLevelArrays* a)
{
  a->levels = ALLOC(DdLevelTable, new_cap);
  a->projections = ALLOC(DdEdge, new_cap);
  a->level_of_var = ALLOC(int32_t, new_cap);
  a->var_at_level = ALLOC(int32_t, new_cap);
  bool ok = a->levels && a->projections && a->level_of_var && a->var_at_level;
  if (ok && k->var_map != NULL) {
    a->var_map = ALLOC(int32_t, new_cap);
    ok = a->var_map != NULL;
  }
  if (ok && k->zdd_var_capacity < new_cap) {
    a->walk_stack = ALLOC(DdVertex*, new_cap + 1);
    ok = a->walk_stack != NULL;
  }
  if (!ok) {
    a->release();
    k->error_code = DdErr_NoMemory;
    return false;
  }
  memset(a->levels, 0, sizeof(DdLevelTable) * new_cap);
  memset(a->projections, 0, sizeof(DdEdge) * new_cap);
  int added = new_cap - k->var_capacity;
  k->mem_in_use += (uint64_t)added * (sizeof(DdLevelTable) + 2 * sizeof(int32_t) + sizeof(DdEdge) +
                                      (uint64_t)k->initial_buckets * sizeof(DdVertex*));
  if (a->var_map != NULL) k->mem_in_use += (uint64_t)added * sizeof(int32_t);
  if (a->walk_stack != NULL) {
    int old = k->var_capacity > k->zdd_var_capacity ? k->var_capacity : k->zdd_var_capacity;
    k->mem_in_use += (uint64_t)(new_cap - old) * sizeof(DdVertex*);
    a->walk_stack[0] = NULL;
  }
  return true;
}

/* Installs new per-level arrays, freeing the old ones. */
static void dd_install_level_arrays(DdKernel* k, int new_cap, DdLevelArrays* a)
{
  Mem_free(k->levels);
  Mem_free(k->projections);
  Mem_free(k->level_of_var);
  Mem_free(k->var_at_level);
  k->levels = a->levels;
  k->projections = a->projections;
  k->level_of_var = a->level_of_var;
  k->var_at_level = a->var_at_level;
  if (a->var_map != NULL) {
    Mem_free(k->var_map);
    k->var_map = a->var_map;
  }
  if (a->walk_stack != NULL) {
    Mem_free(k->walk_stack);
    k->walk_stack = a->walk_stack;
  }
  k->var_capacity = new_cap;
}

/* Fresh bucket arrays for n new levels; false (nothing kept) on failure. */
static bool dd_alloc_bucket_arrays(DdKernel* k, int n, DdVertex*** out)
{
  uint32_t b = k->initial_buckets;
  for (int i = 0; i < n; i++) {
    out[i] = ALLOC(DdVertex*, b);
    if (out[i] == NULL) {
      for (int j = 0; j < i; j++) Mem_free(out[j]);
      k->error_code = DdErr_NoMemory;
      return false;
    }
    kddBucketsInit(k, out[i], b);
  }
  return true;
}

static void dd_level_fresh(DdKernel* k, DdLevelTable* lt, DdVertex** buckets)
{
  memset(lt, 0, sizeof(*lt));
  lt->buckets = buckets;
  lt->bucket_count = k->initial_buckets;
  lt->shift = 32 - kddFloorLog2(k->initial_buckets);
  lt->key_limit = 4 * k->initial_buckets;
}

/* Makes and references the projections of indices first..last with
   automatic reordering off; on failure gives the made ones back. */
static bool dd_make_projections(DdKernel* k, int first, int last)
{
  int saved = k->auto_reorder;
  k->auto_reorder = 0;
  for (int i = first; i <= last; i++) {
    DdEdge p = kddFindOrAdd(k, i, k->leaf_true, Kdd_Not(k->leaf_true));
    if (p == NULL) {
      k->auto_reorder = saved;
      for (int j = first; j < i; j++) {
        DdVertex* v = Kdd_Regular(k->projections[j]);
        Kdd_DecRefBdd(k, v);
        kddNodeGiveBack(k, v);
        k->projections[j] = NULL;
      }
      return false;
    }
    Kdd_IncRef(p);
    k->projections[i] = p;
  }
  k->auto_reorder = saved;
  return true;
}

int kddAddVarsUpTo(DdKernel* k, int index)
{
  int old = k->var_count;
  int count = index - old + 1;
  uint32_t b = k->initial_buckets;
  if (index >= k->var_capacity) {
    int new_cap = dd_grown_capacity(k->var_capacity, index);
    DdLevelArrays a;
    if (!dd_alloc_level_arrays(k, new_cap, &a)) return 0;
    memcpy(a.levels, k->levels, sizeof(DdLevelTable) * old);
    memcpy(a.projections, k->projections, sizeof(DdEdge) * old);
    memcpy(a.level_of_var, k->level_of_var, sizeof(int32_t) * old);
    memcpy(a.var_at_level, k->var_at_level, sizeof(int32_t) * old);
    if (a.var_map != NULL) memcpy(a.var_map, k->var_map, sizeof(int32_t) * old);
    dd_install_level_arrays(k, new_cap, &a);
  }
  std::vector<DdVertex**> fresh((size_t)count);
  if (!dd_alloc_bucket_arrays(k, count, fresh.data())) return 0;
  for (int i = old; i <= index; i++) {
    dd_level_fresh(k, &k->levels[i], fresh[i - old]);
    k->level_of_var[i] = k->var_at_level[i] = i;
    if (k->var_map != NULL) k->var_map[i] = i;
  }
  k->var_count = index + 1;
  k->bucket_total += b * (uint32_t)count;
  kddFixLimits(k);
  if (!dd_make_projections(k, old, index)) {
    for (int i = old; i <= index; i++) Mem_free(k->levels[i].buckets);
    k->var_count = old;
    k->bucket_total -= b * (uint32_t)count;
    kddFixLimits(k);
    return 0;
  }
  return 1;
}

int kddInsertLevels(DdKernel* k, int n, int level)
{
  int old = k->var_count;
  uint32_t b = k->initial_buckets;
  if (n <= 0 || level < 0 || level > old) return 0;
  std::vector<DdVertex**> fresh((size_t)n);
  if (!dd_alloc_bucket_arrays(k, n, fresh.data())) return 0;
  if (old + n > k->var_capacity) {
    int new_cap = dd_grown_capacity(k->var_capacity, (int64_t)old + n);
    DdLevelArrays a;
    if (!dd_alloc_level_arrays(k, new_cap, &a)) {
      for (int i = 0; i < n; i++) Mem_free(fresh[i]);
      return 0;
    }
    memcpy(a.levels, k->levels, sizeof(DdLevelTable) * level);
    memcpy(a.levels + level + n, k->levels + level, sizeof(DdLevelTable) * (old - level));
    memcpy(a.var_at_level, k->var_at_level, sizeof(int32_t) * level);
    memcpy(a.var_at_level + level + n, k->var_at_level + level, sizeof(int32_t) * (old - level));
    memcpy(a.projections, k->projections, sizeof(DdEdge) * old);
    if (a.var_map != NULL) memcpy(a.var_map, k->var_map, sizeof(int32_t) * old);
    dd_install_level_arrays(k, new_cap, &a);
  }
  else {
    for (int l = old - 1; l >= level; l--) {
      k->levels[l + n] = k->levels[l];
      k->var_at_level[l + n] = k->var_at_level[l];
    }
  }
  for (int l = level + n; l < old + n; l++) k->level_of_var[k->var_at_level[l]] = l;
  for (int i = 0; i < n; i++) {
    dd_level_fresh(k, &k->levels[level + i], fresh[i]);
    k->var_at_level[level + i] = old + i;
    k->level_of_var[old + i] = level + i;
    if (k->var_map != NULL) k->var_map[old + i] = old + i;
  }
  k->bucket_total += (uint32_t)n * b;
  kddFixLimits(k);
  k->var_count += n;
  if (!dd_make_projections(k, old, old + n - 1)) {
    for (int i = 0; i < n; i++) Mem_free(k->levels[level + i].buckets);
    for (int l = level; l < old; l++) {
      k->levels[l] = k->levels[l + n];
      k->var_at_level[l] = k->var_at_level[l + n];
      k->level_of_var[k->var_at_level[l]] = l;
    }
    k->var_count = old;
    k->bucket_total -= (uint32_t)n * b;
    kddFixLimits(k);
    kddCheckTables(k);
    return 0;
  }
  if (k->group_tree != NULL) {
    k->group_tree->span += (uint32_t)n;
    k->group_tree->top_var = (uint32_t)k->var_at_level[0];
    kddTreeRelevel(k, k->group_tree);
  }
  return 1;
}

int kddDropLastVars(DdKernel* k, int n)
{
  if (n <= 0) return 0;
  if (n > k->var_count) n = k->var_count;
  int first = k->var_count - n;
  /* Every variable is checked before anything changes. */
  for (int i = first; i < k->var_count; i++) {
    int lev = k->level_of_var[i];
    DdLevelTable* lt = &k->levels[lev];
    if (lt->key_count - lt->dead_count != 1) return 0;
    DdVertex* p = Kdd_Regular(k->projections[i]);
    if (p->refs == 1) continue;
    if (p->refs != 0xFFFFFFFFu) return 0;
    for (int l = 0; l < lev; l++) {
      DdLevelTable* up = &k->levels[l];
      for (uint32_t j = 0; j < up->bucket_count; j++) {
        for (DdVertex* v = up->buckets[j]; v != &k->chain_end; v = v->chain) {
          if (v->then_edge == p && Kdd_Regular(v->else_edge) == p) return 0;
        }
      }
    }
  }
  for (int i = first; i < k->var_count; i++) {
    DdVertex* p = Kdd_Regular(k->projections[i]);
    if (p->refs == 0xFFFFFFFFu) p->refs = 1;
    Kdd_DecRefRecursive(k, p);
    k->projections[i] = NULL;
  }
  kddGarbageCollect(k, 1);
  /* Whatever the collection left in the dropped levels is dead: its records
     go straight back, and no cached result may name them any more. */
  kddMemoDropDead(k);
  std::vector<bool> dropped((size_t)k->var_count, false);
  for (int i = first; i < k->var_count; i++) {
    int lev = k->level_of_var[i];
    DdLevelTable* lt = &k->levels[lev];
    dropped[lev] = true;
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      DdVertex* v = lt->buckets[j];
      while (v != &k->chain_end) {
        DdVertex* next = v->chain;
        kddNodeGiveBack(k, v);
        v = next;
      }
    }
    Mem_free(lt->buckets);
    k->mem_in_use -= (uint64_t)lt->bucket_count * sizeof(DdVertex*);
    k->bucket_total -= lt->bucket_count;
  }
  int to = 0;
  for (int l = 0; l < k->var_count; l++) {
    if (dropped[l]) continue;
    if (to != l) {
      k->levels[to] = k->levels[l];
      k->var_at_level[to] = k->var_at_level[l];
    }
    k->level_of_var[k->var_at_level[to]] = to;
    to++;
  }
  if (k->var_map != NULL) {
    kddMemoFlush(k);
    Mem_free(k->var_map);
    k->var_map = NULL;
  }
  k->dead_floor = (uint32_t)(k->gc_fraction * (double)k->bucket_total);
  k->var_count -= n;
  return 1;
}

int kddLevelTableHalve(DdKernel* k, int level)
{
  DdLevelTable* lt = &k->levels[level];
  uint32_t oldc = lt->bucket_count;
  if (oldc < 2) return 0;
  uint32_t newc = oldc / 2;
  DdVertex** nb = (DdVertex**)kddAllocQuiet(sizeof(DdVertex*) * newc);
  if (nb == NULL) return 0;
  kddBucketsInit(k, nb, newc);
  DdVertex** ob = lt->buckets;
  lt->buckets = nb;
  lt->bucket_count = newc;
  lt->shift++;
  lt->key_limit = 4 * newc;
  for (uint32_t j = 0; j < oldc; j++) {
    DdVertex* v = ob[j];
    while (v != &k->chain_end) {
      DdVertex* next = v->chain;
      DdVertex** prev;
      DdVertex* at = kddChainSeek(&nb[kddUniqueSlot(v->then_edge, v->else_edge, lt->shift)],
                                  v->then_edge, v->else_edge, &prev);
      v->chain = at;
      *prev = v;
      v = next;
    }
  }
  Mem_free(ob);
  k->mem_in_use -= (uint64_t)(oldc - newc) * sizeof(DdVertex*);
  k->bucket_total -= oldc - newc;
  k->dead_floor = (uint32_t)(k->gc_fraction * (double)k->bucket_total);
  uint64_t cap = (uint64_t)4 * k->bucket_total;
  if ((uint64_t)k->memo_hard_max < cap) cap = k->memo_hard_max;
  k->memo_slack = (int32_t)((int64_t)cap - 2 * (int64_t)k->memo_slots);
  return 1;
}

int kddZddGrowLevels(DdKernel* k, int index)
{
  uint32_t b = k->initial_buckets;
  int old = k->zdd_var_count;
  if (index >= k->zdd_var_capacity) {
    int new_cap = dd_grown_capacity(k->zdd_var_capacity, index);
    DdLevelTable* levels = ALLOC(DdLevelTable, new_cap);
    int32_t* lov = ALLOC(int32_t, new_cap);
    int32_t* val = ALLOC(int32_t, new_cap);
    DdVertex** stack = NULL;
    bool ok = levels && lov && val;
    if (ok && k->var_capacity < new_cap) {
      stack = ALLOC(DdVertex*, new_cap + 1);
      ok = stack != NULL;
    }
    if (!ok) {
      Mem_free(levels);
      Mem_free(lov);
      Mem_free(val);
      Mem_free(stack);
      k->error_code = DdErr_NoMemory;
      return 0;
    }
    k->mem_in_use += (uint64_t)(new_cap - k->zdd_var_capacity) *
                     (sizeof(DdLevelTable) + 2 * sizeof(int32_t) + (uint64_t)b * sizeof(DdVertex*));
    memcpy(levels, k->zdd_levels, sizeof(DdLevelTable) * old);
    memcpy(lov, k->zdd_level_of_var, sizeof(int32_t) * old);
    memcpy(val, k->zdd_var_at_level, sizeof(int32_t) * old);
    Mem_free(k->zdd_levels);
    Mem_free(k->zdd_level_of_var);
    Mem_free(k->zdd_var_at_level);
    k->zdd_levels = levels;
    k->zdd_level_of_var = lov;
    k->zdd_var_at_level = val;
    if (stack != NULL) {
      int prev = k->var_capacity > k->zdd_var_capacity ? k->var_capacity : k->zdd_var_capacity;
      k->mem_in_use += (uint64_t)(new_cap - prev) * sizeof(DdVertex*);
      stack[0] = NULL;
      Mem_free(k->walk_stack);
      k->walk_stack = stack;
    }
    k->zdd_var_capacity = new_cap;
  }
  for (int i = old; i <= index; i++) {
    DdVertex** bk = ALLOC(DdVertex*, b);
    if (bk == NULL) {
      for (int j = old; j < i; j++) Mem_free(k->zdd_levels[j].buckets);
      k->error_code = DdErr_NoMemory;
      return 0;
    }
    memset(bk, 0, sizeof(DdVertex*) * b);
    dd_level_fresh(k, &k->zdd_levels[i], bk);
    k->zdd_level_of_var[i] = k->zdd_var_at_level[i] = i;
  }
  k->bucket_total += b * (uint32_t)(index - old + 1);
  kddFixLimits(k);
  k->zdd_var_count = index + 1;
  int saved = k->zdd_auto_reorder;
  k->zdd_auto_reorder = 0;
  if (k->zdd_universe != NULL) kddZddFreeUniverse(k);
  int ok = kddZddBuildUniverse(k);
  k->zdd_auto_reorder = saved;
  return ok;
}

void kddTreeRelevel(DdKernel* k, DdGroupNode* node)
{
  k->group_order_unsure = 1;
  for (; node != NULL; node = node->next_sib) {
    if ((int64_t)node->top_var < k->var_count) {
      node->first_level = (uint32_t)k->level_of_var[node->top_var];
    }
    if (!(node->attrs & GTREE_LEAF)) kddTreeRelevel(k, node->first_sub);
  }
}
