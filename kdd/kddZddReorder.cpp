/* Reordering of the ZDD variables: the driver and the walk over the ZDD
   group tree, the exchange of two adjacent ZDD levels, plain sifting,
   random swapping, group sifting, symmetric sifting, and the realignment
   of the ZDD order to the BDD order. */
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "kdd/kddInt.h"

/* Adjacent ZDD swaps since the current reordering began (process-wide). */
int zddSwapsThisRun = 0;

/* ------------------------------------------------------------------ */
/* Rings and steps                                                     */
/* ------------------------------------------------------------------ */

static inline uint32_t zdd_next(const DdKernel* k, int l) { return k->zdd_levels[l].group_next; }
static inline bool zdd_lone(const DdKernel* k, int l) { return (int)zdd_next(k, l) == l; }
static inline int zdd_bottom(const DdKernel* k, int l)
{
  while ((int)zdd_next(k, l) > l) l = (int)zdd_next(k, l);
  return l;
}
static inline int zdd_top(const DdKernel* k, int l) { return (int)zdd_next(k, zdd_bottom(k, l)); }
static inline int zdd_ring_size(const DdKernel* k, int l)
{
  return zdd_bottom(k, l) - zdd_top(k, l) + 1;
}
/* Makes levels top..bottom one ring. */
static inline void zdd_make_ring(DdKernel* k, int top, int bottom)
{
  for (int l = top; l < bottom; l++) k->zdd_levels[l].group_next = (uint32_t)(l + 1);
  k->zdd_levels[bottom].group_next = (uint32_t)top;
}

/* Swaps (a, a + 1) and records the step; the size, or 0 on failure. */
static int64_t zdd_swap_recorded(DdKernel* k, int a, DdSwapStep** list)
{
  return kddStepRecord(k, a, kddZddSwapInPlace(k, a, a + 1), list);
}

/* Undoes the steps of a list from the newest: down to the newest step of
   the smallest size below `size`, or, when none is below, until an undo
   gives `size` back. */
static int zdd_backtrack(DdKernel* k, DdSwapStep* list, int64_t size)
{
  int64_t best = size;
  int pos = -1, i = 0;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step, i++) {
    if (s->size_after < best) {
      best = s->size_after;
      pos = i;
    }
  }
  i = 0;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step, i++) {
    if (pos >= 0 && i == pos) return 1;
    int64_t r = kddZddSwapInPlace(k, (int)s->upper, (int)s->lower);
    if (r == 0) return 0;
    if (pos < 0 && r == size) return 1;
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Exchange of two adjacent levels                                     */
/* ------------------------------------------------------------------ */

static inline DdVertex* zdd_reserve_pop(DdVertex** reserve)
{
  DdVertex* v = *reserve;
  *reserve = v->chain;
  return v;
}

static inline void zdd_slot_release(DdKernel* k, DdVertex* v)
{
  v->refs = 0;
  v->chain = k->free_list;
  k->free_list = v;
}

/* The vertex (index, t, e) of a ZDD level table: found (one more
   reference) or made from the reserve at the head of its chain. */
static DdEdge zdd_swap_vertex(DdLevelTable* lt, int index, DdEdge t, DdEdge e, DdVertex** reserve,
                              uint32_t* keys)
{
  DdVertex** bucket = &lt->buckets[kddUniqueSlot(t, e, lt->shift)];
  for (DdVertex* v = *bucket; v != NULL; v = v->chain) {
    if (v->then_edge == t && v->else_edge == e) {
      v->refs++;
      return v;
    }
  }
  DdVertex* v = zdd_reserve_pop(reserve);
  v->var_index = (uint32_t)index;
  v->refs = 1;
  v->then_edge = t;
  v->else_edge = e;
  v->chain = *bucket;
  *bucket = v;
  t->refs++;
  e->refs++;
  (*keys)++;
  return v;
}

static inline bool zdd_moves(const DdVertex* f, uint32_t yi)
{
  return f->then_edge->var_index == yi || f->else_edge->var_index == yi;
}

int kddZddSwapInPlace(DdKernel* k, int x, int y)
{
  zddSwapsThisRun++;
  DdLevelTable* xt = &k->zdd_levels[x];
  DdLevelTable* yt = &k->zdd_levels[y];
  const uint32_t xi = (uint32_t)k->zdd_var_at_level[x];
  const uint32_t yi = (uint32_t)k->zdd_var_at_level[y];
  const uint32_t old_x_keys = xt->key_count;
  const uint32_t old_y_keys = yt->key_count;
  uint32_t new_x_keys = 0;
  uint32_t new_y_keys = old_y_keys;
  DdEdge const empty = k->leaf_false;

  /* Every moving vertex makes at most two new vertices: take them all
     before anything changes, so a shortage leaves both levels intact. */
  uint64_t movers = 0;
  for (uint32_t b = 0; b < xt->bucket_count; b++) {
    for (DdVertex* f = xt->buckets[b]; f != NULL; f = f->chain) movers += zdd_moves(f, yi);
  }
  DdVertex* reserve = NULL;
  for (uint64_t i = 0; i < 2 * movers; i++) {
    DdVertex* v = kddReorderAllocNode(k);
    if (v == NULL) {
      while (reserve != NULL) zdd_slot_release(k, zdd_reserve_pop(&reserve));
      fprintf(k->error_stream, "Error: kddZddSwapInPlace out of memory\n");
      return 0;
    }
    v->chain = reserve;
    reserve = v;
  }

  DdVertex* moving = NULL;
  for (uint32_t b = 0; b < xt->bucket_count; b++) {
    DdVertex** prev = &xt->buckets[b];
    for (DdVertex* f = *prev; f != NULL;) {
      DdVertex* next = f->chain;
      if (zdd_moves(f, yi)) {
        *prev = next;
        f->var_index = yi;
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
  for (DdVertex* f = moving; f != NULL;) {
    DdVertex* next = f->chain;
    DdVertex* f1 = f->then_edge;
    DdVertex* f0 = f->else_edge;
    DdEdge f11, f10, f01, f00;
    if (f1->var_index == yi) {
      f11 = f1->then_edge;
      f10 = f1->else_edge;
    }
    else {
      f11 = empty;
      f10 = f1;
    }
    if (f0->var_index == yi) {
      f01 = f0->then_edge;
      f00 = f0->else_edge;
    }
    else {
      f01 = empty;
      f00 = f0;
    }
    f1->refs--;
    f0->refs--;
    DdEdge nt, ne;
    if (f11 == empty) {
      nt = f01;
      nt->refs++;
    }
    else {
      nt = zdd_swap_vertex(xt, (int)xi, f11, f01, &reserve, &new_x_keys);
    }
    if (f10 == empty) {
      ne = f00;
      ne->refs++;
    }
    else {
      ne = zdd_swap_vertex(xt, (int)xi, f10, f00, &reserve, &new_x_keys);
    }
    f->then_edge = nt;
    f->else_edge = ne;
    DdVertex** bucket = &yt->buckets[kddUniqueSlot(nt, ne, yt->shift)];
    f->chain = *bucket;
    *bucket = f;
    new_y_keys++;
    f = next;
  }
  for (uint32_t b = 0; b < yt->bucket_count; b++) {
    DdVertex** prev = &yt->buckets[b];
    for (DdVertex* f = *prev; f != NULL;) {
      DdVertex* next = f->chain;
      if (f->refs == 0) {
        *prev = next;
        f->then_edge->refs--;
        f->else_edge->refs--;
        zdd_slot_release(k, f);
        new_y_keys--;
      }
      else {
        prev = &f->chain;
      }
      f = next;
    }
  }
  while (reserve != NULL) zdd_slot_release(k, zdd_reserve_pop(&reserve));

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
  k->zdd_level_of_var[xi] = y;
  k->zdd_level_of_var[yi] = x;
  k->zdd_var_at_level[x] = (int32_t)yi;
  k->zdd_var_at_level[y] = (int32_t)xi;
  if (k->zdd_universe != NULL) k->zdd_universe[y] = k->zdd_universe[x]->then_edge;
  k->zdd_node_total += new_x_keys + new_y_keys - old_x_keys - old_y_keys;
  return (int)k->zdd_node_total;
}

/* ------------------------------------------------------------------ */
/* Plain sifting                                                       */
/* ------------------------------------------------------------------ */

/* ZDD variables sorted by descending vertex count of their level (lower
   index first among equals). */
static std::vector<int> zdd_sorted_vars(DdKernel* k)
{
  std::vector<int> vars((size_t)k->zdd_var_count);
  for (int i = 0; i < k->zdd_var_count; i++) vars[i] = i;
  auto key = [k](int v) { return k->zdd_levels[k->zdd_level_of_var[v]].key_count; };
  std::stable_sort(vars.begin(), vars.end(), [&](int a, int b) { return key(a) > key(b); });
  return vars;
}

static inline int zdd_vars_to_sift(DdKernel* k, size_t available)
{
  size_t n = (size_t)(k->sift_max_vars > 0 ? k->sift_max_vars : 0);
  return (int)std::min(n, available);
}

/* Moves the variable at x one level at a time downwards to high (upwards
   to low), recording each step; stops after a step that grew the size
   past max_growth times the best of the sweep. Null on failure or when no
   step was possible. */
static DdSwapStep* zddSiftMovesDown(DdKernel* k, int x, int high, int64_t limit)
{
  DdSwapStep* list = NULL;
  for (; x + 1 <= high; x++) {
    int64_t size = zdd_swap_recorded(k, x, &list);
    if (size == 0) {
      kddStepsRelease(k, list);
      return NULL;
    }
    if ((double)size > k->max_growth * (double)limit) break;
    if (size < limit) limit = size;
  }
  return list;
}

static DdSwapStep* zddSiftMovesUp(DdKernel* k, int x, int low, int64_t limit)
{
  DdSwapStep* list = NULL;
  for (; x - 1 >= low; x--) {
    int64_t size = zdd_swap_recorded(k, x - 1, &list);
    if (size == 0) {
      kddStepsRelease(k, list);
      return NULL;
    }
    if ((double)size > k->max_growth * (double)limit) break;
    if (size < limit) limit = size;
  }
  return list;
}

int kddZddSiftRange(DdKernel* k, int low, int high)
{
  std::vector<int> vars = zdd_sorted_vars(k);
  const int n = zdd_vars_to_sift(k, vars.size());
  for (int i = 0; i < n && zddSwapsThisRun < k->sift_max_swaps; i++) {
    const int x = k->zdd_level_of_var[vars[i]];
    if (x < low || x > high) continue;
    const int64_t start = k->zdd_node_total;
    DdSwapStep* moves;
    DdSwapStep* first = NULL;
    if (x == low) {
      moves = zddSiftMovesDown(k, x, high, start);
    }
    else if (x == high) {
      moves = zddSiftMovesUp(k, x, low, start);
    }
    else if (high - x < x - low) {
      first = zddSiftMovesDown(k, x, high, start);
      moves = first == NULL ? NULL : zddSiftMovesUp(k, (int)first->lower, low, start);
    }
    else {
      first = zddSiftMovesUp(k, x, low, start);
      moves = first == NULL ? NULL : zddSiftMovesDown(k, (int)first->upper, high, start);
    }
    kddStepsRelease(k, first);
    if (moves == NULL) return 0;
    int ok = zdd_backtrack(k, moves, start);
    kddStepsRelease(k, moves);
    if (!ok) return 0;
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Random swapping                                                     */
/* ------------------------------------------------------------------ */

int kddZddRandomSwapReorder(DdKernel* k, int low, int high, int method)
{
  const int n = high - low + 1;
  if (n <= 1) return 1;
  for (int attempt = 0; attempt < n; attempt++) {
    int x, y;
    kddPickRandomPair(low, high, method, [k](int l) { return k->zdd_levels[l].key_count; }, &x, &y);
    const int64_t start = k->zdd_node_total;
    DdSwapStep* list = NULL;
    int ok = kddExchangeThrough(x, y, start, k->max_growth, &list,
                                [k](int a, DdSwapStep** l) { return zdd_swap_recorded(k, a, l); }) &&
             zdd_backtrack(k, list, start);
    kddStepsRelease(k, list);
    if (!ok) return 0;
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Group exchanges (group and symmetric sifting)                       */
/* ------------------------------------------------------------------ */

/* Exchanges the group ending at x with the one starting at y = x + 1,
   each variable of the lower group swapped up through the upper one; the
   rings follow. Records one step (the new boundary) when list is given.
   The size, or 0 on failure (the list then released and emptied). */
static int64_t zddExchangeGroups(DdKernel* k, int x, int y, DdSwapStep** list)
{
  const int xtop = (int)zdd_next(k, x);
  const int ybot = zdd_bottom(k, y);
  const int xs = x - xtop + 1;
  const int ys = ybot - y + 1;
  int64_t size = 0;
  int last = 0;
  for (int i = 0; i < ys; i++) {
    for (int l = y + i; l > y + i - xs; l--) {
      size = kddZddSwapInPlace(k, l - 1, l);
      last = l - 1;
      if (size == 0) break;
    }
    if (size == 0) break;
  }
  if (size != 0) {
    zdd_make_ring(k, xtop, xtop + ys - 1);
    zdd_make_ring(k, xtop + ys, ybot);
    if (list == NULL) return size;
    DdSwapStep* s = kddStepPush(k, *list, last, last + 1, 0, size);
    if (s != NULL) {
      *list = s;
      return size;
    }
  }
  if (list != NULL) {
    kddStepsRelease(k, *list);
    *list = NULL;
  }
  return 0;
}

/* Undoes a recorded step: one swap between lone levels, else the two
   groups meeting at the step's boundary exchanged back. */
static int64_t zdd_undo_step(DdKernel* k, const DdSwapStep* s)
{
  const int u = (int)s->upper;
  const int l = (int)s->lower;
  /* Lone levels, or two levels a later join put into one ring (a swap
     inside a ring leaves the ring as it is). */
  if ((zdd_lone(k, u) && zdd_lone(k, l)) || zdd_bottom(k, u) >= l) {
    return kddZddSwapInPlace(k, u, l);
  }
  return zddExchangeGroups(k, zdd_bottom(k, u), l, NULL);
}

/* ------------------------------------------------------------------ */
/* Group sifting                                                       */
/* ------------------------------------------------------------------ */

static int zddGroupMovesDown(DdKernel* k, int x, int high, DdSwapStep** list)
{
  int64_t limit = k->zdd_node_total;
  for (int y = x + 1; y <= high; y = x + 1) {
    const int ybot = zdd_bottom(k, y);
    int64_t size;
    if (zdd_lone(k, x) && zdd_lone(k, y)) size = zdd_swap_recorded(k, x, list);
    else size = zddExchangeGroups(k, x, y, list);
    if (size == 0) {
      kddStepsRelease(k, *list);
      *list = NULL;
      return 0;
    }
    if ((double)size > k->max_growth * (double)limit) return 1;
    if (size < limit) limit = size;
    x = ybot;
  }
  return 1;
}

static int zddGroupMovesUp(DdKernel* k, int y, int low, DdSwapStep** list)
{
  int64_t limit = k->zdd_node_total;
  for (int x = y - 1; x >= low; x = y - 1) {
    const int xtop = (int)zdd_next(k, x);
    int64_t size;
    if (zdd_lone(k, x) && zdd_lone(k, y)) size = zdd_swap_recorded(k, x, list);
    else size = zddExchangeGroups(k, x, y, list);
    if (size == 0) {
      kddStepsRelease(k, *list);
      *list = NULL;
      return 0;
    }
    if ((double)size > k->max_growth * (double)limit) return 1;
    if (size < limit) limit = size;
    y = xtop;
  }
  return 1;
}

static int zddGroupBacktrack(DdKernel* k, DdSwapStep* list, int64_t size)
{
  int64_t best = size;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after < best) best = s->size_after;
  }
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after == best) return 1;
    if (zdd_undo_step(k, s) == 0) return 0;
  }
  return 1;
}

int kddZddGroupSiftRange(DdKernel* k, int low, int high)
{
  std::vector<int> reps;
  for (int i = 0; i < k->zdd_var_count; i++) {
    const int x = k->zdd_level_of_var[i];
    if ((int)zdd_next(k, x) <= x) reps.push_back(i);
  }
  auto key = [k](int v) { return k->zdd_levels[k->zdd_level_of_var[v]].key_count; };
  std::stable_sort(reps.begin(), reps.end(), [&](int a, int b) { return key(a) > key(b); });
  std::vector<char> sifted((size_t)k->zdd_var_count, 0);
  const int n = zdd_vars_to_sift(k, reps.size());
  for (int i = 0; i < n && zddSwapsThisRun < k->sift_max_swaps; i++) {
    const int v = reps[i];
    const int x = k->zdd_level_of_var[v];
    if (sifted[v] || x < low || x > high) continue;
    const int64_t start = k->zdd_node_total;
    DdSwapStep* list = NULL;
    int ok = 1;
    if (x == low) {
      if (x != high) ok = zddGroupMovesDown(k, x, high, &list);
    }
    else if (x >= high) {
      ok = zddGroupMovesUp(k, zdd_top(k, x), low, &list);
    }
    else if (x - low > high - x) {
      ok = zddGroupMovesDown(k, x, high, &list);
      if (ok) {
        int at = list != NULL ? (int)list->lower : x;
        ok = zddGroupMovesUp(k, zdd_top(k, at), low, &list);
      }
    }
    else {
      ok = zddGroupMovesUp(k, zdd_top(k, x), low, &list);
      if (ok) {
        int at = list != NULL ? (int)list->upper : zdd_top(k, x);
        ok = zddGroupMovesDown(k, zdd_bottom(k, at), high, &list);
      }
    }
    if (ok) ok = zddGroupBacktrack(k, list, start);
    kddStepsRelease(k, list);
    if (!ok) return 0;
    const int now = k->zdd_level_of_var[v];
    if (!zdd_lone(k, now)) {
      for (int l = zdd_top(k, now), b = zdd_bottom(k, now); l <= b; l++) {
        sifted[k->zdd_var_at_level[l]] = 1;
      }
    }
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Symmetric sifting                                                   */
/* ------------------------------------------------------------------ */

int kddZddVarsSymmetric(DdKernel* k, int x, int y)
{
  const uint32_t yi = (uint32_t)k->zdd_var_at_level[y];
  DdEdge const empty = k->leaf_false;
  int64_t arcs = 0;
  bool pos = true, neg = true;
  const DdLevelTable* xt = &k->zdd_levels[x];
  for (int64_t b = (int64_t)xt->bucket_count - 1; b >= 0; b--) {
    for (DdVertex* f = xt->buckets[b]; f != NULL; f = f->chain) {
      DdVertex* f1 = f->then_edge;
      DdVertex* f0 = f->else_edge;
      DdEdge f11, f10, f01, f00;
      if (f1->var_index == yi) {
        f11 = f1->then_edge;
        f10 = f1->else_edge;
        if (f10 != empty) arcs++;
      }
      else {
        if (f0->var_index != yi) return 0;
        f11 = empty;
        f10 = f1;
      }
      if (f0->var_index == yi) {
        f01 = f0->then_edge;
        f00 = f0->else_edge;
        if (f00 != empty) arcs++;
      }
      else {
        f01 = empty;
        f00 = f0;
      }
      if (f01 != f10) pos = false;
      if (f11 != f00) neg = false;
      if (!pos && !neg) return 0;
    }
  }
  int64_t total = 0;
  const DdLevelTable* yt = &k->zdd_levels[y];
  for (uint32_t b = 0; b < yt->bucket_count; b++) {
    for (DdVertex* f = yt->buckets[b]; f != NULL; f = f->chain) {
      if (f->else_edge != empty) total += f->refs;
    }
  }
  return arcs == total;
}

/* Joins the ring ending at x with the ring starting at x + 1. */
static void zdd_join(DdKernel* k, int x)
{
  const int top = (int)zdd_next(k, x);
  const int ybot = zdd_bottom(k, x + 1);
  k->zdd_levels[x].group_next = (uint32_t)(x + 1);
  k->zdd_levels[ybot].group_next = (uint32_t)top;
}

static DdSwapStep* zddSymmMovesDown(DdKernel* k, int x, int high, int64_t limit)
{
  DdSwapStep* list = NULL;
  for (int y = x + 1; y <= high; y = x + 1) {
    const int ybot = zdd_bottom(k, y);
    if (kddZddVarsSymmetric(k, x, y)) {
      zdd_join(k, x);
      x = ybot;
      continue;
    }
    int64_t size;
    if (zdd_lone(k, x) && zdd_lone(k, y)) size = zdd_swap_recorded(k, x, &list);
    else size = zddExchangeGroups(k, x, y, &list);
    if (size == 0) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    if ((double)size > k->max_growth * (double)limit) return list;
    if (size < limit) limit = size;
    x = ybot;
  }
  return list;
}

static DdSwapStep* zddSymmMovesUp(DdKernel* k, int x, int low, int64_t limit)
{
  DdSwapStep* list = NULL;
  for (int y = x - 1; y >= low; y = x - 1) {
    const int ytop = (int)zdd_next(k, y);
    if (kddZddVarsSymmetric(k, y, x)) {
      zdd_join(k, y);
      x = ytop;
      continue;
    }
    int64_t size;
    if (zdd_lone(k, x) && zdd_lone(k, y)) size = zdd_swap_recorded(k, y, &list);
    else size = zddExchangeGroups(k, y, x, &list);
    if (size == 0) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    if ((double)size > k->max_growth * (double)limit) return list;
    if (size < limit) limit = size;
    x = ytop;
  }
  return list;
}

static int zddSymmBacktrack(DdKernel* k, DdSwapStep* list, int64_t size)
{
  int64_t best = size;
  int pos = -1, i = 0;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step, i++) {
    if (s->size_after < best) {
      best = s->size_after;
      pos = i;
    }
  }
  i = 0;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step, i++) {
    if (pos >= 0 && i == pos) return 1;
    int64_t r = zdd_undo_step(k, s);
    if (r == 0) return 0;
    if (pos < 0 && r == size) return 1;
  }
  return 1;
}

/* A sweep ends clean when its newest step left a lone level at its far
   end. */
static inline bool zdd_clean(DdKernel* k, DdSwapStep* list, bool down)
{
  return list != NULL && zdd_lone(k, down ? (int)list->lower : (int)list->upper);
}

static int zddSymmSiftOne(DdKernel* k, int x, int low, int high, bool join)
{
  int64_t start = k->zdd_node_total;
  if (join) {
    for (int top = zdd_top(k, x); top > low && kddZddVarsSymmetric(k, top - 1, top);
         top = zdd_top(k, x)) {
      zdd_join(k, top - 1);
    }
    for (int bot = zdd_bottom(k, x); bot < high && kddZddVarsSymmetric(k, bot, bot + 1);
         bot = zdd_bottom(k, x)) {
      zdd_join(k, bot);
    }
  }
  DdSwapStep* a = NULL;
  DdSwapStep* b = NULL;
  int ok = 1;
  auto run_down = [&](int from) { return zddSymmMovesDown(k, zdd_bottom(k, from), high, start); };
  auto run_up = [&](int from) { return zddSymmMovesUp(k, zdd_top(k, from), low, start); };
  /* Where the group stands after a sweep. */
  auto after_down = [&](DdSwapStep* l, int from) {
    return l != NULL ? (int)l->lower : zdd_top(k, from);
  };
  auto after_up = [&](DdSwapStep* l, int from) {
    return l != NULL ? (int)l->upper : zdd_bottom(k, from);
  };
  if (x == low || x == high) {
    const bool down = x == low;
    const int g0 = zdd_ring_size(k, x);
    a = down ? run_down(x) : run_up(x);
    if (a == DD_STEPS_FAILED) return 0;
    const int at = down ? after_down(a, x) : after_up(a, x);
    if (zdd_clean(k, a, down) || zdd_ring_size(k, at) == g0) {
      ok = zddSymmBacktrack(k, a, start);
    }
    else {
      start = k->zdd_node_total;
      b = down ? run_up(at) : run_down(at);
      if (b == DD_STEPS_FAILED) {
        b = NULL;
        ok = 0;
      }
      else {
        ok = zddSymmBacktrack(k, b, start);
      }
    }
  }
  else {
    const bool down = x - low > high - x;
    a = down ? run_down(x) : run_up(x);
    if (a == DD_STEPS_FAILED) return 0;
    const int at = down ? after_down(a, x) : after_up(a, x);
    const int g0 = zdd_ring_size(k, at);
    b = down ? run_up(at) : run_down(at);
    if (b == DD_STEPS_FAILED) {
      kddStepsRelease(k, a);
      return 0;
    }
    const int at2 = down ? after_up(b, at) : after_down(b, at);
    if (zdd_clean(k, b, !down) || zdd_ring_size(k, at2) == g0) {
      ok = zddSymmBacktrack(k, b, start);
    }
    else {
      kddStepsRelease(k, a);
      a = b;
      start = k->zdd_node_total;
      b = down ? run_down(at2) : run_up(at2);
      if (b == DD_STEPS_FAILED) {
        b = NULL;
        ok = 0;
      }
      else {
        ok = zddSymmBacktrack(k, b, start);
      }
    }
  }
  kddStepsRelease(k, a);
  kddStepsRelease(k, b);
  return ok;
}

/* Levels of low..high in rings of more than one level. */
static int zdd_symmetric_levels(DdKernel* k, int low, int high)
{
  int n = 0;
  for (int l = low; l <= high; l++) n += !zdd_lone(k, l);
  return n;
}

int kddZddSymmSiftRange(DdKernel* k, int low, int high)
{
  std::vector<int> vars = zdd_sorted_vars(k);
  for (int l = low; l <= high; l++) k->zdd_levels[l].group_next = (uint32_t)l;
  const int n = zdd_vars_to_sift(k, vars.size());
  for (int i = 0; i < n && zddSwapsThisRun < k->sift_max_swaps; i++) {
    const int x = k->zdd_level_of_var[vars[i]];
    if (x < low || x > high || !zdd_lone(k, x)) continue;
    if (!zddSymmSiftOne(k, x, low, high, true)) return 0;
  }
  return 1 + zdd_symmetric_levels(k, low, high);
}

int kddZddSymmSiftRangeConverge(DdKernel* k, int low, int high)
{
  int64_t before = k->zdd_node_total;
  if (!kddZddSymmSiftRange(k, low, high)) return 0;
  while (k->zdd_node_total < before) {
    before = k->zdd_node_total;
    std::vector<int> reps;
    for (int l = low; l <= high; l = zdd_bottom(k, l) + 1) {
      reps.push_back(k->zdd_var_at_level[zdd_bottom(k, l)]);
    }
    auto key = [k](int v) { return k->zdd_levels[k->zdd_level_of_var[v]].key_count; };
    std::stable_sort(reps.begin(), reps.end(), [&](int a, int b) { return key(a) > key(b); });
    const int n = zdd_vars_to_sift(k, reps.size());
    for (int i = 0; i < n && zddSwapsThisRun < k->sift_max_swaps; i++) {
      const int x = k->zdd_level_of_var[reps[i]];
      if (x < low || x > high || (int)zdd_next(k, x) > x) continue;
      if (!zddSymmSiftOne(k, x, low, high, false)) return 0;
    }
  }
  return 1 + zdd_symmetric_levels(k, low, high);
}

void Kdd_zddPrintSymmetryGroups(DdKernel* k, int low, int high)
{
  FILE* out = k->report_stream;
  int levels = 0, groups = 0;
  for (int l = low; l < high;) {
    if (zdd_lone(k, l)) {
      l++;
      continue;
    }
    fprintf(out, "Group:");
    int last = l;
    int m = l;
    do {
      fprintf(out, "  %d", k->zdd_var_at_level[m]);
      levels++;
      if (m > last) last = m;
      m = (int)zdd_next(k, m);
    } while (m != l);
    fprintf(out, "\n");
    groups++;
    l = last + 1;
  }
  fprintf(out, "Total Symmetric = %d\n", levels);
  fprintf(out, "Total Groups = %d\n", groups);
}

/* ------------------------------------------------------------------ */
/* The group tree                                                      */
/* ------------------------------------------------------------------ */

static void zddRefreshTreeLows(DdKernel* k, DdGroupNode* node)
{
  for (; node != NULL; node = node->next_sib) {
    node->first_level = (int64_t)node->top_var < k->zdd_var_count
                            ? (uint32_t)k->zdd_level_of_var[node->top_var]
                            : node->top_var;
    if (!(node->attrs & GTREE_LEAF)) zddRefreshTreeLows(k, node->first_sub);
    DdGroupNode* up = node->enclosing;
    if (up != NULL && up->first_level > node->first_level) {
      up->first_level = node->first_level;
      up->top_var = node->top_var;
    }
  }
}

DdGroupNode* Kdd_zddNewVarGroup(DdKernel* k, int low, int size, unsigned type)
{
  if (low < 0 || size <= 0) return NULL;
  int64_t level = low < k->zdd_var_count ? k->zdd_level_of_var[low] : low;
  if (level + size - 1 < 0) return NULL;
  if (k->zdd_group_tree == NULL) {
    k->zdd_group_tree = Gtree_NewGroupTree(0, (uint32_t)k->zdd_var_count);
    if (k->zdd_group_tree == NULL) return NULL;
    k->zdd_group_tree->top_var = k->zdd_var_count > 0 ? (uint32_t)k->zdd_var_at_level[0] : 0;
  }
  DdGroupNode* root = k->zdd_group_tree;
  if ((uint64_t)root->span < (uint64_t)(level + size)) root->span = (uint32_t)(level + size);
  DdGroupNode* g = Gtree_AddGroup(root, (uint32_t)level, (uint32_t)size, type);
  if (g != NULL) g->top_var = (uint32_t)low;
  return g;
}

/* Converging form of a pass: repeated while it succeeds and the ZDDs
   shrink. */
template <typename Pass>
static int zdd_converge(DdKernel* k, Pass pass)
{
  for (;;) {
    uint32_t before = k->zdd_node_total;
    int r = pass();
    if (r == 0 || k->zdd_node_total >= before) return r;
  }
}

static int zdd_run_method(DdKernel* k, int low, int high, int method)
{
  switch (method) {
  case DD_REORDER_RANDOM:
  case DD_REORDER_RANDOM_PIVOT: return kddZddRandomSwapReorder(k, low, high, method);
  case DD_REORDER_SIFT: return kddZddSiftRange(k, low, high);
  case DD_REORDER_SIFT_CONVERGE:
    return zdd_converge(k, [&] { return kddZddSiftRange(k, low, high); });
  case DD_REORDER_SYMM_SIFT: return kddZddSymmSiftRange(k, low, high);
  case DD_REORDER_SYMM_SIFT_CONV: return kddZddSymmSiftRangeConverge(k, low, high);
  case DD_REORDER_GROUP_SIFT: return kddZddGroupSiftRange(k, low, high);
  case DD_REORDER_LINEAR:
  case DD_REORDER_LINEAR_CONVERGE: return kddRefuseLinear(k, method);
  default: return 0;
  }
}

int kddZddHandlesMethod(int method)
{
  switch (method) {
  case DD_REORDER_RANDOM:
  case DD_REORDER_RANDOM_PIVOT:
  case DD_REORDER_SIFT:
  case DD_REORDER_SIFT_CONVERGE:
  case DD_REORDER_SYMM_SIFT:
  case DD_REORDER_SYMM_SIFT_CONV:
  case DD_REORDER_GROUP_SIFT: return 1;
  default: return 0;
  }
}

/* The levels low..high become one ring (not for the root) and the node
   and the enclosing groups that shared its top variable name the new
   one. */
static void zdd_merge(DdKernel* k, DdGroupNode* node, int low, int high)
{
  if (node != k->zdd_group_tree) zdd_make_ring(k, low, high);
  const uint32_t old_top = node->top_var;
  const uint32_t new_top = (uint32_t)k->zdd_var_at_level[low];
  node->top_var = new_top;
  for (DdGroupNode* up = node->enclosing; up != NULL && up->top_var == old_top; up = up->enclosing) {
    up->top_var = new_top;
  }
}

static int zddReorderTreeWalk(DdKernel* k, DdGroupNode* node, int method)
{
  const int count = k->zdd_var_count;
  for (; node != NULL; node = node->next_sib) {
    int result = 1;
    if (node->first_sub != NULL && !(node->attrs & GTREE_LEAF)) {
      if (!zddReorderTreeWalk(k, node->first_sub, method)) return 0;
      if ((int64_t)node->first_level >= count) continue;
      const int low = (int64_t)node->top_var < count ? k->zdd_level_of_var[node->top_var]
                                                      : (int)node->first_level;
      int64_t high = (int64_t)low + node->span - 1;
      if (high >= count) {
        high = count - 1;
        for (DdGroupNode* s = node->first_sub; s != NULL; s = s->next_sib) {
          int64_t sl = s->first_level;
          if (sl >= count) continue;
          if (sl + s->span - 1 >= count) high = sl - 1;
        }
      }
      if (high < low) continue;
      if (node->attrs != GTREE_PINNED) result = kddZddGroupSiftRange(k, low, (int)high);
      zdd_merge(k, node, low, (int)high);
    }
    else {
      if (node->span < 2 || (int64_t)node->first_level >= count) continue;
      const int low = (int64_t)node->top_var < count ? k->zdd_level_of_var[node->top_var]
                                                      : (int)node->first_level;
      int64_t high = std::min<int64_t>((int64_t)low + node->span - 1, count - 1);
      /* A group reaching past the last level may leave a single level. */
      if (node->attrs != GTREE_PINNED && high > low) {
        result = zdd_run_method(k, low, (int)high, method);
      }
      zdd_merge(k, node, low, (int)high);
    }
    if (result == 0) return 0;
  }
  return 1;
}

static int kddZddReorderByTree(DdKernel* k, int method)
{
  DdGroupNode* temp = NULL;
  if (k->zdd_group_tree == NULL) {
    temp = Gtree_NewGroupTree(0, (uint32_t)k->zdd_var_count);
    if (temp == NULL) return 0;
    temp->top_var = k->zdd_var_count > 0 ? (uint32_t)k->zdd_var_at_level[0] : 0;
    k->zdd_group_tree = temp;
  }
  for (int l = 0; l < k->zdd_var_count; l++) k->zdd_levels[l].group_next = (uint32_t)l;
  int r = zddReorderTreeWalk(k, k->zdd_group_tree, method);
  if (temp != NULL) Kdd_zddFreeGroupTree(k);
  else zddRefreshTreeLows(k, k->zdd_group_tree);
  return r;
}

/* ------------------------------------------------------------------ */
/* The driver                                                          */
/* ------------------------------------------------------------------ */

/* Halves the bucket arrays of sparse ZDD levels; stops quietly when
   memory is short. */
static void zdd_shrink_tables(DdKernel* k)
{
  for (int i = 0; i < k->zdd_var_count; i++) {
    DdLevelTable* lt = &k->zdd_levels[i];
    if ((uint64_t)lt->bucket_count < (uint64_t)8 * lt->key_count ||
        lt->bucket_count <= k->initial_buckets) {
      continue;
    }
    const uint32_t count = lt->bucket_count >> 1;
    DdVertex** nb = (DdVertex**)kddAllocQuiet(sizeof(DdVertex*) * count);
    if (nb == NULL) return;
    for (uint32_t b = 0; b < count; b++) nb[b] = NULL;
    const int32_t shift = lt->shift + 1;
    for (uint32_t b = 0; b < lt->bucket_count; b++) {
      for (DdVertex* v = lt->buckets[b]; v != NULL;) {
        DdVertex* next = v->chain;
        DdVertex** bucket = &nb[kddUniqueSlot(v->then_edge, v->else_edge, shift)];
        v->chain = *bucket;
        *bucket = v;
        v = next;
      }
    }
    Mem_free(lt->buckets);
    k->mem_in_use -= (uint64_t)(lt->bucket_count - count) * sizeof(DdVertex*);
    k->bucket_total -= lt->bucket_count - count;
    lt->buckets = nb;
    lt->bucket_count = count;
    lt->shift = shift;
    lt->key_limit = 4 * count;
    k->dead_floor = (uint32_t)(k->gc_fraction * (double)k->bucket_total);
    uint64_t cap = (uint64_t)4 * k->bucket_total;
    if ((uint64_t)k->memo_hard_max < cap) cap = k->memo_hard_max;
    k->memo_slack = (int32_t)((int64_t)cap - 2 * (int64_t)k->memo_slots);
  }
}

/* Collects garbage so that no swap meets a dead ZDD vertex. */
static int zdd_reorder_prepare(DdKernel* k)
{
  kddMemoFlush(k);
  kddLocalMemoClear(k);
  kddGarbageCollect(k, 0);
  zddSwapsThisRun = 0;
  return k->zdd_dead_total == 0;
}

int Kdd_zddReorderVariables(DdKernel* k, int method, int minsize)
{
  if (k->zdd_node_total - k->zdd_dead_total < (uint32_t)minsize) return 1;
  if (method == DD_REORDER_SAME) method = k->zdd_auto_method;
  if (method == DD_REORDER_NONE) return 1;
  if (method == DD_REORDER_LINEAR || method == DD_REORDER_LINEAR_CONVERGE) {
    return kddRefuseLinear(k, method);
  }
  k->reorder_count++;
  const int64_t start = Util_cpu_time();
  if (!kddRunReorderHooks(k, k->pre_reorder_hooks, "ZDD", method)) return 0;
  if (!zdd_reorder_prepare(k)) return 0;
  int result = kddZddReorderByTree(k, method);
  if (!result) return 0;
  if (k->nodes_revived <= k->nodes_taken / 2) zdd_shrink_tables(k);
  if (k->bdd_follows_zdd && !kddBddFollowZddOrder(k)) return 0;
  const uint32_t old = k->next_reorder_at;
  k->next_reorder_at = 2 * k->zdd_node_total;
  if (k->reorder_count >= 20 && old >= k->next_reorder_at) k->next_reorder_at = old + 20;
  k->reorder_state = 1;
  if (!kddRunReorderHooks(k, k->post_reorder_hooks, "ZDD", (intptr_t)start)) return 0;
  k->reorder_millis += Util_cpu_time() - start;
  return result;
}

int kddZddAutoReorder(DdKernel* k, int method, int minsize)
{
  const int count = k->reorder_count;
  const int m = method == DD_REORDER_SAME ? k->zdd_auto_method : method;
  int r = 1;
  if (m == DD_REORDER_LINEAR || m == DD_REORDER_LINEAR_CONVERGE) kddRefuseLinear(k, m);
  else if (kddZddHandlesMethod(m)) r = Kdd_zddReorderVariables(k, m, minsize);
  if (r == 0 || k->reorder_count == count) {
    /* Nothing was done, or the run failed: the trigger still moves on so
       that vertex creation can go on. */
    const uint32_t old = k->next_reorder_at;
    uint32_t live = k->zdd_node_total - (k->zdd_dead_total & k->dead_exclusion_mask);
    k->next_reorder_at = 2 * k->zdd_node_total;
    if (k->next_reorder_at <= live || (k->reorder_count >= 20 && old >= k->next_reorder_at)) {
      k->next_reorder_at = std::max(old, live) + 20;
    }
    if (r != 0) k->reorder_state = 1;
  }
  return r;
}

/* ------------------------------------------------------------------ */
/* Following the BDD order                                             */
/* ------------------------------------------------------------------ */

int kddZddFollowBddOrder(DdKernel* k)
{
  const int zn = k->zdd_var_count;
  if (zn == 0) return 1;
  const int n = k->var_count;
  if (n == 0 || zn % n != 0) return 0;
  const int m = zn / n;
  /* Block v holds the ZDD variables m v .. m v + m - 1, in their current
     order; the blocks follow the order of their BDD variables. */
  std::vector<int> order;
  order.reserve((size_t)zn);
  for (int i = 0; i < n; i++) {
    const int v = k->var_at_level[i];
    std::vector<int> block;
    for (int j = 0; j < m; j++) block.push_back(m * v + j);
    std::sort(block.begin(), block.end(),
              [k](int a, int b) { return k->zdd_level_of_var[a] < k->zdd_level_of_var[b]; });
    order.insert(order.end(), block.begin(), block.end());
  }
  kddGarbageCollect(k, 0);
  zddSwapsThisRun = 0;
  int r = k->zdd_dead_total == 0;
  for (int i = 0; i < zn && r; i++) {
    for (int l = k->zdd_level_of_var[order[i]]; l > i && r; l--) {
      r = kddZddSwapInPlace(k, l - 1, l) != 0;
    }
  }
  if (k->zdd_group_tree != NULL) zddRefreshTreeLows(k, k->zdd_group_tree);
  return r;
}
