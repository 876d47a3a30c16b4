/* Dynamic variable reordering: the driver, the walk over the variable group
   tree, the exchange of two adjacent levels, the allocator and step records
   of the methods, the variable interaction matrix and imposed orders. */
#include <string.h>

#include <vector>

#include "kdd/kddInt.h"

int ddSwapsThisRun = 0;

/* ------------------------------------------------------------------ */
/* Vertex slots and step records                                       */
/* ------------------------------------------------------------------ */

DdVertex* kddReorderAllocNode(DdKernel* k)
{
  if (k->free_list == NULL) {
    const size_t size = sizeof(DdVertex) * DD_CHUNK_SLOTS;
    /* The hard memory limit holds for reordering too. */
    const bool allowed = k->mem_in_use <= k->mem_hard_limit;
    void* chunk = allowed ? kddAllocQuiet(size) : NULL;
    if (chunk == NULL && k->reserve_block != NULL) {
      Mem_free(k->reserve_block);
      k->reserve_block = NULL;
      k->memo_hard_max = k->memo_slots - 1;
      k->memo_slack = -(int32_t)(k->memo_slots + 1);
      for (int i = 0; i < k->var_count; i++) k->levels[i].key_limit <<= 2;
      if (allowed) chunk = kddAllocQuiet(size);
    }
    if (chunk == NULL) {
      if (Mem_out_of_memory_hook != NULL) Mem_out_of_memory_hook((uint64_t)size);
      k->error_code = DdErr_NoMemory;
      return NULL;
    }
    kddChunkAdopt(k, chunk);
  }
  DdVertex* v = k->free_list;
  k->free_list = v->chain;
  return v;
}

/* Returns a slot to the free list. */
static inline void dd_slot_release(DdKernel* k, DdVertex* v)
{
  v->refs = 0;
  v->chain = k->free_list;
  k->free_list = v;
}

DdSwapStep* kddStepPush(DdKernel* k, DdSwapStep* list, int upper, int lower, uint32_t kind,
                        int64_t size)
{
  DdSwapStep* s = (DdSwapStep*)(void*)kddReorderAllocNode(k);
  if (s == NULL) return NULL;
  s->upper = (uint32_t)upper;
  s->lower = (uint32_t)lower;
  s->kind = kind;
  s->size_after = (int32_t)size;
  s->next_step = list;
  return s;
}

int64_t kddStepRecord(DdKernel* k, int a, int64_t size, DdSwapStep** list)
{
  if (size == 0) return 0;
  DdSwapStep* s = kddStepPush(k, *list, a, a + 1, 0, size);
  if (s == NULL) return 0;
  *list = s;
  return size;
}

int64_t kddSwapRecorded(DdKernel* k, int a, DdSwapStep** list)
{
  return kddStepRecord(k, a, kddSwapInPlace(k, a, a + 1), list);
}

void kddStepsRelease(DdKernel* k, DdSwapStep* list)
{
  if (list == DD_STEPS_FAILED) return;
  while (list != NULL) {
    DdSwapStep* next = list->next_step;
    dd_slot_release(k, (DdVertex*)(void*)list);
    list = next;
  }
}

int kddStepsBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference)
{
  int64_t best = reference;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after < best) best = s->size_after;
  }
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after == best) return 1;
    if (!kddSwapInPlace(k, (int)s->upper, (int)s->lower)) return 0;
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Interaction matrix                                                  */
/* ------------------------------------------------------------------ */

static inline uint64_t dd_pair_bit(int n, int i, int j)
{
  return (uint64_t)i * (uint64_t)(2 * n - i - 3) / 2 + (uint64_t)j - 1;
}

void kddMarkInteraction(DdKernel* k, int i, int j)
{
  uint64_t p = dd_pair_bit(k->var_count, i, j);
  k->interaction_bits[p / 64] |= (uint64_t)1 << (p % 64);
}

int kddVarsInteract(DdKernel* k, int a, int b)
{
  if (a > b) {
    int t = a;
    a = b;
    b = t;
  }
  uint64_t p = dd_pair_bit(k->var_count, a, b);
  return (int)((k->interaction_bits[p / 64] >> (p % 64)) & 1);
}

void kddFreeInteractionMatrix(DdKernel* k)
{
  Mem_free(k->interaction_bits);
  k->interaction_bits = NULL;
}

static inline bool dd_then_marked(const DdVertex* f) { return ((uintptr_t)f->then_edge & 1) != 0; }
static inline DdVertex* dd_chain_next(const DdVertex* f)
{
  return (DdVertex*)((uintptr_t)f->chain & ~(uintptr_t)1);
}

/* Flags the support of f's cone, marking each vertex reached in this
   search (then-edge mark) and from some root (chain mark). */
static void dd_collect_marked_support(DdVertex* f, char* flags)
{
  if (f->var_index == DD_LEAF_INDEX || dd_then_marked(f)) return;
  flags[f->var_index] = 1;
  dd_collect_marked_support(Kdd_Regular(f->then_edge), flags);
  dd_collect_marked_support(Kdd_Regular(f->else_edge), flags);
  f->then_edge = (DdEdge)((uintptr_t)f->then_edge | 1);
  f->chain = (DdVertex*)((uintptr_t)f->chain | 1);
}

static void dd_unmark_cone(DdVertex* f)
{
  if (f->var_index == DD_LEAF_INDEX || !dd_then_marked(f)) return;
  f->then_edge = (DdEdge)((uintptr_t)f->then_edge & ~(uintptr_t)1);
  dd_unmark_cone(Kdd_Regular(f->then_edge));
  dd_unmark_cone(Kdd_Regular(f->else_edge));
}

int kddBuildInteractionMatrix(DdKernel* k)
{
  const int n = k->var_count;
  const size_t words = (size_t)((int64_t)n * (n - 1) / 128 + 1);
  Mem_free(k->interaction_bits);
  k->interaction_bits = (uint64_t*)kddAllocQuiet(words * sizeof(uint64_t));
  if (k->interaction_bits == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  memset(k->interaction_bits, 0, words * sizeof(uint64_t));
  char* flags = (char*)kddAllocQuiet((size_t)n + 1);
  int* support = (int*)kddAllocQuiet(sizeof(int) * ((size_t)n + 1));
  if (flags == NULL || support == NULL) {
    Mem_free(flags);
    Mem_free(support);
    kddFreeInteractionMatrix(k);
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  DdVertex* end = &k->chain_end;
  for (int l = 0; l < n; l++) {
    const DdLevelTable* lt = &k->levels[l];
    for (uint32_t b = 0; b < lt->bucket_count; b++) {
      for (DdVertex* f = lt->buckets[b]; f != end; f = dd_chain_next(f)) {
        if (kddIsMarked(f)) continue;
        memset(flags, 0, (size_t)n);
        dd_collect_marked_support(f, flags);
        dd_unmark_cone(f);
        int m = 0;
        for (int i = 0; i < n; i++) {
          if (flags[i]) support[m++] = i;
        }
        for (int a = 0; a < m; a++) {
          for (int c = a + 1; c < m; c++) kddMarkInteraction(k, support[a], support[c]);
        }
      }
    }
  }
  for (int l = 0; l < n; l++) {
    const DdLevelTable* lt = &k->levels[l];
    for (uint32_t b = 0; b < lt->bucket_count; b++) {
      for (DdVertex* f = lt->buckets[b]; f != end; f = f->chain) {
        if (kddIsMarked(f)) kddFlipMark(f);
      }
    }
  }
  Mem_free(flags);
  Mem_free(support);
  return 1;
}

/* ------------------------------------------------------------------ */
/* Exchange of two adjacent levels                                     */
/* ------------------------------------------------------------------ */

/* Takes a slot from the swap's reserve. */
static inline DdVertex* dd_reserve_pop(DdVertex** reserve)
{
  DdVertex* v = *reserve;
  *reserve = v->chain;
  return v;
}

/* The vertex (index, t, e) of a level table, t regular: found (one more
   reference) or made from the reserve at its ordered chain position. */
static DdEdge dd_swap_vertex(DdLevelTable* lt, int index, DdEdge t, DdEdge e, DdVertex** reserve,
                             uint32_t* keys)
{
  DdVertex** prev;
  DdVertex* l = kddChainSeek(&lt->buckets[kddUniqueSlot(t, e, lt->shift)], t, e, &prev);
  if (l->then_edge == t && l->else_edge == e) {
    l->refs++;
    return l;
  }
  DdVertex* v = dd_reserve_pop(reserve);
  v->var_index = (uint32_t)index;
  v->refs = 1;
  v->then_edge = t;
  v->else_edge = e;
  v->chain = l;
  *prev = v;
  Kdd_Regular(t)->refs++;
  Kdd_Regular(e)->refs++;
  (*keys)++;
  return v;
}

static inline void dd_chain_insert(DdLevelTable* lt, DdVertex* f)
{
  DdVertex** prev;
  DdVertex* l =
      kddChainSeek(&lt->buckets[kddUniqueSlot(f->then_edge, f->else_edge, lt->shift)],
                   f->then_edge, f->else_edge, &prev);
  f->chain = l;
  *prev = f;
}

static inline bool dd_moves(const DdVertex* f, uint32_t yi)
{
  return Kdd_Regular(f->then_edge)->var_index == yi || Kdd_Regular(f->else_edge)->var_index == yi;
}

/* New bucket array for the upper level's table when its load is out of
   bounds; keeps the old one (with a message) when memory is short. */
static void dd_swap_resize_upper(DdKernel* k, DdLevelTable* xt, int x)
{
  uint32_t count = xt->bucket_count;
  int32_t shift = xt->shift;
  while ((uint64_t)xt->key_count > (uint64_t)4 * count) {
    count <<= 1;
    shift--;
  }
  while (xt->key_count < count && count > k->initial_buckets) {
    count >>= 1;
    shift++;
  }
  if (count == xt->bucket_count) return;
  DdVertex** nb = (DdVertex**)kddAllocQuiet(sizeof(DdVertex*) * count);
  if (nb == NULL) {
    fprintf(k->error_stream, "Unable to resize subtable %d for lack of memory\n", x);
    return;
  }
  k->bucket_total += count - xt->bucket_count;
  k->mem_in_use += ((int64_t)count - (int64_t)xt->bucket_count) * (int64_t)sizeof(DdVertex*);
  k->dead_floor = (uint32_t)(k->gc_fraction * (double)k->bucket_total);
  uint64_t cap = (uint64_t)4 * k->bucket_total;
  if ((uint64_t)k->memo_hard_max < cap) cap = k->memo_hard_max;
  k->memo_slack = (int32_t)((int64_t)cap - 2 * (int64_t)k->memo_slots);
  Mem_free(xt->buckets);
  xt->buckets = nb;
  xt->bucket_count = count;
  xt->shift = shift;
}

int kddSwapInPlace(DdKernel* k, int x, int y)
{
  ddSwapsThisRun++;
  DdLevelTable* xt = &k->levels[x];
  DdLevelTable* yt = &k->levels[y];
  const uint32_t xi = (uint32_t)k->var_at_level[x];
  const uint32_t yi = (uint32_t)k->var_at_level[y];
  const uint32_t old_x_keys = xt->key_count;
  const uint32_t old_y_keys = yt->key_count;
  uint32_t new_x_keys = old_x_keys;
  uint32_t new_y_keys = old_y_keys;
  DdVertex* const end = &k->chain_end;

  if (kddVarsInteract(k, (int)xi, (int)yi)) {
    /* Every moving vertex makes at most two new vertices: take them all
       before anything changes, so a shortage leaves the tables intact. */
    uint32_t movers = 0;
    for (uint32_t b = 0; b < xt->bucket_count; b++) {
      for (DdVertex* f = xt->buckets[b]; f != end; f = f->chain) movers += dd_moves(f, yi);
    }
    DdVertex* reserve = NULL;
    for (uint64_t i = 0; i < (uint64_t)2 * movers; i++) {
      DdVertex* v = kddReorderAllocNode(k);
      if (v == NULL) {
        while (reserve != NULL) dd_slot_release(k, dd_reserve_pop(&reserve));
        fprintf(k->error_stream, "Error: kddSwapInPlace out of memory\n");
        return 0;
      }
      v->chain = reserve;
      reserve = v;
    }
    const int iso_x = kddIsolated(k, (int)xi);
    const int iso_y = kddIsolated(k, (int)yi);

    /* Split the upper table: moving vertices leave it. */
    DdVertex* moving = NULL;
    new_x_keys = 0;
    const bool in_place =
        (xt->key_count >= xt->bucket_count || xt->bucket_count == k->initial_buckets) &&
        (uint64_t)xt->key_count <= (uint64_t)4 * xt->bucket_count;
    if (in_place) {
      for (uint32_t b = 0; b < xt->bucket_count; b++) {
        DdVertex** prev = &xt->buckets[b];
        DdVertex* f = *prev;
        while (f != end) {
          DdVertex* next = f->chain;
          if (dd_moves(f, yi)) {
            *prev = next;
            f->chain = moving;
            moving = f;
          }
          else {
            new_x_keys++;
            prev = &f->chain;
          }
          f = next;
        }
      }
    }
    else {
      DdVertex* staying = NULL;
      for (uint32_t b = 0; b < xt->bucket_count; b++) {
        DdVertex* f = xt->buckets[b];
        while (f != end) {
          DdVertex* next = f->chain;
          if (dd_moves(f, yi)) {
            f->chain = moving;
            moving = f;
          }
          else {
            f->chain = staying;
            staying = f;
            new_x_keys++;
          }
          f = next;
        }
      }
      dd_swap_resize_upper(k, xt, x);
      kddBucketsInit(k, xt->buckets, xt->bucket_count);
      while (staying != NULL) {
        DdVertex* next = staying->chain;
        dd_chain_insert(xt, staying);
        staying = next;
      }
    }

    /* Rebuild the moving vertices over the exchanged variables. */
    for (DdVertex* f = moving; f != NULL;) {
      DdVertex* next = f->chain;
      DdVertex* f1 = Kdd_Regular(f->then_edge);
      DdEdge f0e = f->else_edge;
      DdVertex* f0 = Kdd_Regular(f0e);
      DdEdge f11, f10, f01, f00;
      if (f1->var_index == yi) {
        f11 = f1->then_edge;
        f10 = f1->else_edge;
      }
      else {
        f11 = f10 = f1;
      }
      if (f0->var_index == yi) {
        f01 = f0->then_edge;
        f00 = f0->else_edge;
      }
      else {
        f01 = f00 = f0;
      }
      if (Kdd_IsComplement(f0e)) {
        f01 = Kdd_Not(f01);
        f00 = Kdd_Not(f00);
      }
      f1->refs--;
      DdEdge nt;
      if (f11 == f01) {
        nt = f11;
        Kdd_Regular(nt)->refs++;
      }
      else {
        nt = dd_swap_vertex(xt, (int)xi, f11, f01, &reserve, &new_x_keys);
      }
      f0->refs--;
      DdEdge ne;
      if (f10 == f00) {
        ne = f10;
        Kdd_Regular(ne)->refs++;
      }
      else {
        const int comp = Kdd_IsComplement(f10);
        ne = dd_swap_vertex(xt, (int)xi, Kdd_NotCond(f10, comp), Kdd_NotCond(f00, comp), &reserve,
                            &new_x_keys);
        ne = Kdd_NotCond(ne, comp);
      }
      f->var_index = yi;
      f->then_edge = nt;
      f->else_edge = ne;
      dd_chain_insert(yt, f);
      new_y_keys++;
      f = next;
    }

    /* Vertices of the lower variable nobody points to any more go. */
    for (uint32_t b = 0; b < yt->bucket_count; b++) {
      DdVertex** prev = &yt->buckets[b];
      DdVertex* f = *prev;
      while (f != end) {
        DdVertex* next = f->chain;
        if (f->refs == 0) {
          *prev = next;
          Kdd_Regular(f->then_edge)->refs--;
          Kdd_Regular(f->else_edge)->refs--;
          dd_slot_release(k, f);
          new_y_keys--;
        }
        else {
          prev = &f->chain;
        }
        f = next;
      }
    }
    while (reserve != NULL) dd_slot_release(k, dd_reserve_pop(&reserve));
    k->isolated_count += kddIsolated(k, (int)xi) + kddIsolated(k, (int)yi) - iso_x - iso_y;
  }

  /* Exchange the levels. */
  DdLevelTable saved = *xt;
  xt->buckets = yt->buckets;
  xt->shift = yt->shift;
  xt->bucket_count = yt->bucket_count;
  xt->key_count = new_y_keys;
  xt->key_limit = 4 * xt->bucket_count;
  yt->buckets = saved.buckets;
  yt->shift = saved.shift;
  yt->bucket_count = saved.bucket_count;
  yt->key_count = new_x_keys;
  yt->key_limit = 4 * yt->bucket_count;
  xt->bound = yt->bound;
  yt->bound = saved.bound;
  xt->var_kind = yt->var_kind;
  yt->var_kind = saved.var_kind;
  xt->pair_index = yt->pair_index;
  yt->pair_index = saved.pair_index;
  xt->handled = yt->handled;
  yt->handled = saved.handled;
  xt->grouping = yt->grouping;
  yt->grouping = saved.grouping;
  k->level_of_var[xi] = y;
  k->level_of_var[yi] = x;
  k->var_at_level[x] = (int32_t)yi;
  k->var_at_level[y] = (int32_t)xi;
  k->node_total += new_x_keys + new_y_keys - old_x_keys - old_y_keys;
  return (int)kddSizeMeasure(k);
}

/* ------------------------------------------------------------------ */
/* Preparation and the group tree                                      */
/* ------------------------------------------------------------------ */

static void dd_count_isolated(DdKernel* k)
{
  k->isolated_count = 0;
  for (int i = 0; i < k->var_count; i++) k->isolated_count += kddIsolated(k, i);
}

/* Empties the caches, collects garbage and builds the interaction matrix.
   Swaps must see no dead vertex: when a hook kept the collection from
   running, the reordering does not start. */
static int dd_reorder_prepare(DdKernel* k)
{
  kddMemoFlush(k);
  kddLocalMemoClear(k);
  kddGarbageCollect(k, 0);
  if (k->dead_total != 0) return 0;
  dd_count_isolated(k);
  return kddBuildInteractionMatrix(k);
}

static inline void dd_peak_from_total(DdKernel* k)
{
  if (k->node_total > k->peak_live) k->peak_live = k->node_total;
}

void ddRefreshTreeLows(DdKernel* k, DdGroupNode* node)
{
  k->group_order_unsure = 1;
  for (; node != NULL; node = node->next_sib) {
    node->first_level =
        (int64_t)node->top_var < k->var_count ? (uint32_t)k->level_of_var[node->top_var]
                                                : node->top_var;
    if (!(node->attrs & GTREE_LEAF)) ddRefreshTreeLows(k, node->first_sub);
    DdGroupNode* up = node->enclosing;
    if (up != NULL && up->first_level > node->first_level) {
      up->first_level = node->first_level;
      up->top_var = node->top_var;
    }
  }
}

/* Smallest and largest new level of the existing levels of a group; false
   when none of its levels exists. */
static bool dd_group_new_levels(DdKernel* k, const DdGroupNode* node, const int* newlevel,
                                int* lo, int* hi, int* existing)
{
  if ((int64_t)node->first_level >= k->var_count) return false;
  int64_t last = (int64_t)node->first_level + node->span - 1;
  if (last >= k->var_count) last = k->var_count - 1;
  *lo = k->var_count;
  *hi = 0;
  for (int64_t l = node->first_level; l <= last; l++) {
    int nl = newlevel[k->var_at_level[l]];
    if (nl < *lo) *lo = nl;
    if (nl > *hi) *hi = nl;
  }
  *existing = (int)(last - node->first_level + 1);
  return true;
}

int ddOrderKeepsGroups(DdKernel* k, DdGroupNode* node, const int* newlevel)
{
  for (; node != NULL; node = node->next_sib) {
    int lo, hi, n;
    if (dd_group_new_levels(k, node, newlevel, &lo, &hi, &n) && hi - lo + 1 != n) return 0;
    if (!(node->attrs & GTREE_LEAF) && !ddOrderKeepsGroups(k, node->first_sub, newlevel)) return 0;
  }
  return 1;
}

int ddRelocateGroupTree(DdKernel* k, DdGroupNode* node, const int* newlevel, const int* order)
{
  k->group_order_unsure = 1;
  for (; node != NULL; node = node->next_sib) {
    if (node->span == 0) return 0;
    int lo, hi, n;
    if (dd_group_new_levels(k, node, newlevel, &lo, &hi, &n)) {
      if (hi - lo + 1 != n) return 0;
      node->first_level = (uint32_t)lo;
      node->top_var = (uint32_t)order[lo]; /* the variable whose new level is lo */
    }
    if (!(node->attrs & GTREE_LEAF) && !ddRelocateGroupTree(k, node->first_sub, newlevel, order)) {
      return 0;
    }
  }
  return 1;
}

/* Converging form of a pass: repeated while the size measure decreases. */
template <typename Pass>
static int dd_converge(DdKernel* k, Pass pass)
{
  for (;;) {
    uint32_t nodes = k->node_total;
    int32_t isolated = k->isolated_count;
    int r = pass();
    if (r == 0) return 0;
    if ((uint32_t)(k->node_total - k->isolated_count) >= (uint32_t)(nodes - isolated)) return r;
  }
}

/* Runs a method on the levels lower..upper. */
static int dd_run_method(DdKernel* k, int lower, int upper, int method)
{
  switch (method) {
  case DD_REORDER_RANDOM:
  case DD_REORDER_RANDOM_PIVOT: return kddRandomSwapReorder(k, lower, upper, method);
  case DD_REORDER_SIFT: return kddSiftRange(k, lower, upper);
  case DD_REORDER_SIFT_CONVERGE:
    return dd_converge(k, [&] { return kddSiftRange(k, lower, upper); });
  case DD_REORDER_SYMM_SIFT: return kddSymmSiftRange(k, lower, upper);
  case DD_REORDER_SYMM_SIFT_CONV: return kddSymmSiftRangeConverge(k, lower, upper);
  case DD_REORDER_WINDOW2:
  case DD_REORDER_WINDOW3:
  case DD_REORDER_WINDOW4:
  case DD_REORDER_WINDOW2_CONV:
  case DD_REORDER_WINDOW3_CONV:
  case DD_REORDER_WINDOW4_CONV: return kddReorderWindows(k, lower, upper, method);
  case DD_REORDER_GROUP_SIFT: {
    DD_GROUP_TEST_FN test = ddGroupCheckFor(k);
    return test != NULL ? ddGroupSiftRange(k, lower, upper, test, 0) : 0;
  }
  case DD_REORDER_GROUP_SIFT_CONV:
    /* A cycle is group sifting (its result unused), then a window pass. */
    return dd_converge(k, [&] {
      DD_GROUP_TEST_FN test = ddGroupCheckFor(k);
      if (test != NULL) ddGroupSiftRange(k, lower, upper, test, 0);
      return kddReorderWindows(k, lower, upper, DD_REORDER_WINDOW4);
    });
  case DD_REORDER_LAZY_SIFT: return ddGroupSiftRange(k, lower, upper, ddLazyPairCheck, 1);
  case DD_REORDER_ANNEALING: return kddReorderByAnnealing(k, lower, upper);
  case DD_REORDER_GENETIC: return kddReorderByGenetic(k, lower, upper);
  case DD_REORDER_EXACT: return kddReorderExactly(k, lower, upper);
  case DD_REORDER_LINEAR:
  case DD_REORDER_LINEAR_CONVERGE: return kddRefuseLinear(k, method);
  default: return 0;
  }
}

int ddReorderTreeNode(DdKernel* k, DdGroupNode* node, int method)
{
  if (method < DD_REORDER_RANDOM || method > DD_REORDER_EXACT) return 0;
  const int n = k->var_count;
  if ((int64_t)node->first_level >= n) return 1;
  int lower = (int64_t)node->top_var < n ? k->level_of_var[node->top_var] : (int)node->first_level;
  int64_t upper = (int64_t)lower + node->span - 1;
  if (upper >= n) {
    upper = n - 1;
    if (node->first_sub != NULL && !(node->attrs & GTREE_LEAF)) {
      for (DdGroupNode* s = node->first_sub; s != NULL; s = s->next_sib) {
        int64_t sl = s->first_level;
        int64_t su = sl + s->span - 1;
        if (su >= n && sl < n) upper = sl - 1;
      }
    }
  }
  if (upper == -1) return 1;
  int result = 1;
  if (node->attrs != GTREE_PINNED) {
    result = dd_run_method(k, lower, (int)upper, method);
  }
  if (node != k->group_tree) {
    for (int l = lower; l < upper; l++) k->levels[l].group_next = (uint32_t)(l + 1);
    k->levels[upper].group_next = (uint32_t)lower;
  }
  uint32_t old_top = node->top_var;
  uint32_t new_top = (uint32_t)k->var_at_level[lower];
  node->top_var = new_top;
  for (DdGroupNode* up = node->enclosing; up != NULL && up->top_var == old_top; up = up->enclosing) {
    up->top_var = new_top;
  }
  return result;
}

int ddReorderTreeWalk(DdKernel* k, DdGroupNode* node, int method)
{
  for (; node != NULL; node = node->next_sib) {
    if (node->first_sub != NULL && !(node->attrs & GTREE_LEAF)) {
      if (!ddReorderTreeWalk(k, node->first_sub, method)) return 0;
      int saved = k->group_check;
      k->group_check = 0;
      int r = ddReorderTreeNode(
          k, node, method == DD_REORDER_LAZY_SIFT ? DD_REORDER_LAZY_SIFT : DD_REORDER_GROUP_SIFT);
      k->group_check = saved;
      if (!r) return 0;
    }
    else if (node->span > 1) {
      if (!ddReorderTreeNode(k, node, method)) return 0;
    }
  }
  return 1;
}

int kddReorderByTree(DdKernel* k, int method)
{
  DdGroupNode* temp = NULL;
  if (k->group_tree == NULL) {
    temp = Gtree_NewGroupTree(0, (uint32_t)k->var_count);
    if (temp == NULL) return 0;
    temp->top_var = k->var_count > 0 ? (uint32_t)k->var_at_level[0] : 0;
    k->group_tree = temp;
  }
  for (int l = 0; l < k->var_count; l++) k->levels[l].group_next = (uint32_t)l;
  int r = ddReorderTreeWalk(k, k->group_tree, method);
  if (temp != NULL) {
    Gtree_DeleteTree(temp);
    k->group_tree = NULL;
  }
  return r;
}

/* ------------------------------------------------------------------ */
/* The driver                                                          */
/* ------------------------------------------------------------------ */

int kddRunReorderHooks(DdKernel* k, DdHookLink* h, const char* kind, intptr_t value)
{
  for (; h != NULL; h = h->next) {
    if (h->fn(k, kind, (void*)value) == 0) return 0;
  }
  return 1;
}

/* Moves the next automatic reordering past the current size. */
static void dd_advance_trigger(DdKernel* k)
{
  uint32_t c = k->leaf_table.key_count;
  uint32_t t = (k->node_total - c + 1) * 2 + c;
  if (k->reorder_count < 20 || t > k->next_reorder_at) {
    k->next_reorder_at = t;
  }
  else {
    k->next_reorder_at += 20;
  }
}

int kddRefuseLinear(DdKernel* k, int method)
{
  fprintf(k->error_stream,
          "Reordering method %d (linear sifting) is refused: its transformations would change "
          "the variables that the indices stand for\n",
          method);
  return 0;
}

int Kdd_ReorderVariables(DdKernel* k, int method, int minsize)
{
  if (k->node_total - k->dead_total < (uint32_t)minsize) return 1;
  if (method == DD_REORDER_SAME) method = k->auto_method;
  if (method == DD_REORDER_NONE) return 1;
  if (method == DD_REORDER_LINEAR || method == DD_REORDER_LINEAR_CONVERGE) {
    return kddRefuseLinear(k, method);
  }
  k->reorder_count++;
  const int64_t start = Util_cpu_time();
  if (!kddRunReorderHooks(k, k->pre_reorder_hooks, "BDD", method)) return 0;
  if (!dd_reorder_prepare(k)) return 0;
  ddSwapsThisRun = 0;
  dd_peak_from_total(k);
  const double growth = k->max_growth;
  if (k->alt_growth_cycle != 0 && k->reorder_count % k->alt_growth_cycle == 0) {
    k->max_growth = k->alt_max_growth;
  }
  int result = kddReorderByTree(k, method);
  k->max_growth = growth;
  ddRefreshTreeLows(k, k->group_tree);
  kddFreeInteractionMatrix(k);
  if (!result) return 0;
  if (k->zdd_follows_bdd && !kddZddFollowBddOrder(k)) return 0;
  dd_advance_trigger(k);
  k->reorder_state = 1;
  if (!kddRunReorderHooks(k, k->post_reorder_hooks, "BDD", (intptr_t)start)) return 0;
  k->reorder_millis += Util_cpu_time() - start;
  return result;
}

int kddAutoReorder(DdKernel* k, int method, int minsize)
{
  const int count = k->reorder_count;
  const int m = method == DD_REORDER_SAME ? k->auto_method : method;
  int r = 1;
  if (m == DD_REORDER_LINEAR || m == DD_REORDER_LINEAR_CONVERGE) kddRefuseLinear(k, m);
  else if (m >= DD_REORDER_RANDOM && m <= DD_REORDER_EXACT) r = Kdd_ReorderVariables(k, m, minsize);
  if (r == 0 || k->reorder_count == count) {
    /* Nothing was done, or the run failed: the trigger still moves on so
       that vertex creation can go on. */
    dd_advance_trigger(k);
    if (r != 0) k->reorder_state = 1;
  }
  return r;
}

/* ------------------------------------------------------------------ */
/* Imposed orders                                                      */
/* ------------------------------------------------------------------ */

/* Moves the variables into the order by swaps; 0 when a swap fails. */
static int dd_move_into_order(DdKernel* k, const int* order)
{
  ddSwapsThisRun = 0;
  for (int l = 0; l < k->var_count; l++) {
    for (int c = k->level_of_var[order[l]]; c - 1 >= l; c--) {
      if (!kddSwapInPlace(k, c - 1, c)) return 0;
    }
  }
  return 1;
}

int Kdd_SetVariableOrder(DdKernel* k, const int* order)
{
  const int n = k->var_count;
  bool same = true;
  for (int l = 0; l < n && same; l++) same = order[l] == k->var_at_level[l];
  if (same) return 1;
  int* newlevel = ALLOC(int, n > 0 ? n : 1);
  if (newlevel == NULL) return 0;
  for (int i = 0; i < n; i++) newlevel[i] = -1;
  for (int l = 0; l < n; l++) {
    if (order[l] < 0 || order[l] >= n || newlevel[order[l]] != -1) {
      Mem_free(newlevel); /* not a permutation of the variables */
      return 0;
    }
    newlevel[order[l]] = l;
  }
  if (!ddOrderKeepsGroups(k, k->group_tree, newlevel)) {
    Mem_free(newlevel);
    return 0;
  }
  if (!dd_reorder_prepare(k)) {
    Mem_free(newlevel);
    return 0;
  }
  dd_peak_from_total(k);
  int r = ddRelocateGroupTree(k, k->group_tree, newlevel, order) && dd_move_into_order(k, order);
  Mem_free(newlevel);
  kddFreeInteractionMatrix(k);
  ddRefreshTreeLows(k, k->group_tree);
  return r;
}

int kddBddFollowZddOrder(DdKernel* k)
{
  const int n = k->var_count;
  if (n == 0) return 1;
  const int m = k->zdd_var_count / n;
  if (k->zdd_var_count % n != 0) return 0;
  int* order = ALLOC(int, n);
  if (order == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  /* The blocks of m ZDD variables in the order of their first level (the
     level of each block's top when the blocks are whole). */
  std::vector<char> placed((size_t)n, 0);
  for (int l = 0, i = 0; l < k->zdd_var_count; l++) {
    const int b = k->zdd_var_at_level[l] / m;
    if (!placed[b]) {
      placed[b] = 1;
      order[i++] = b;
    }
  }
  kddGarbageCollect(k, 0);
  int r = 0;
  if (k->dead_total == 0) {
    dd_count_isolated(k);
    if (kddBuildInteractionMatrix(k)) {
      r = dd_move_into_order(k, order);
      kddFreeInteractionMatrix(k);
    }
  }
  Mem_free(order);
  ddRefreshTreeLows(k, k->group_tree);
  return r;
}
