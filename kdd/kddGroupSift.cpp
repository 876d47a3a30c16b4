/* Group sifting: whole groups of adjacent levels (the blocks of the group
   tree and the rings joined on the way) move through a range as units and
   stay where the diagrams were smallest. Neighbouring groups can be joined
   into new groups on the way (aggregation); the lazy form keeps paired
   variables close to each other. */
#include <stdlib.h>

#include "kdd/kddInt.h"

/* Sort keys of the group sifting family (one per variable index). */
static int* ddGroupKeys = NULL;
/* Size measure when the sifting of the current group began, read by the
   lazy aggregation test. */
static int64_t ddLazyReference = 0;

int ddCompareGroupKeys(const void* a, const void* b)
{
  const int ia = *(const int*)a;
  const int ib = *(const int*)b;
  const int d = ddGroupKeys[ib] - ddGroupKeys[ia];
  return d != 0 ? d : ia - ib; /* equal keys: lower index first */
}

static inline uint32_t& dd_next(DdKernel* k, int level) { return k->levels[level].group_next; }
static inline bool dd_singleton(DdKernel* k, int level) { return (int)dd_next(k, level) == level; }
static inline int dd_top(DdKernel* k, int level)
{
  return (int)dd_next(k, kddGroupBottom(k, level));
}

/* Weight of a level in the bounds of a sweep of variable v: its vertices
   less an isolated projection, when its variable is v or meets v. */
static inline int64_t dd_weight(DdKernel* k, int level, int v)
{
  const int w = k->var_at_level[level];
  if (w != v && !kddVarsInteract(k, w, v)) return 0;
  return (int64_t)k->levels[level].key_count - kddIsolated(k, w);
}

/* Joins the group whose bottom is x with the group whose top is x + 1. */
static void dd_join(DdKernel* k, int x)
{
  const int b = kddGroupBottom(k, x + 1);
  const uint32_t t = dd_next(k, x);
  dd_next(k, x) = (uint32_t)(x + 1);
  dd_next(k, b) = t;
}

/* Pushes a step; false when no slot is left. */
static inline bool dd_record(DdKernel* k, DdSwapStep** list, int upper, int lower, uint32_t kind,
                             int64_t size)
{
  DdSwapStep* s = kddStepPush(k, *list, upper, lower, kind, size);
  if (s == NULL) return false;
  *list = s;
  return true;
}

/* Releases a failed sweep's steps. */
static inline int dd_fail(DdKernel* k, DdSwapStep** list)
{
  kddStepsRelease(k, *list);
  *list = NULL;
  return 0;
}

/* ------------------------------------------------------------------ */
/* Aggregation tests                                                   */
/* ------------------------------------------------------------------ */

int ddNeverGroup(DdKernel*, int, int) { return 0; }

int ddSecondDifferenceCheck(DdKernel* k, int x, int y)
{
  if (x == 0) return 0;
  const double nx = (double)k->levels[x].key_count;
  const double nx1 = (double)k->levels[x - 1].key_count;
  const double ny = (double)k->levels[y].key_count;
  if (nx == 0.0 || nx1 == 0.0) return 0; /* every existing level holds its projection */
  if (ny / nx - nx / nx1 < (double)k->recomb_threshold / 100.0) {
    return kddVarsInteract(k, k->var_at_level[x], k->var_at_level[y]);
  }
  return 0;
}

int ddLazyPairCheck(DdKernel* k, int x, int y)
{
  const DdLevelTable* xt = &k->levels[x];
  const DdLevelTable* yt = &k->levels[y];
  if (xt->grouping == 3) return 0;
  if (xt->pair_index != k->var_at_level[y]) return 0;
  if (!xt->handled && !yt->handled) return 0;
  const bool marked = xt->grouping == 1 || xt->grouping == 2 || yt->grouping == 1 ||
                      yt->grouping == 2;
  if (!marked) return 0;
  return kddSizeMeasure(k) <= ddLazyReference;
}

DD_GROUP_TEST_FN ddGroupCheckFor(DdKernel* k)
{
  switch (k->group_check) {
  case 0:
  /* The extended aggregation test of criteria 5 and 7 joins nothing. */
  case 5:
  case 7: return ddNeverGroup;
  default: fprintf(k->error_stream, "Unknown group ckecking method\n"); return NULL;
  }
}

/* ------------------------------------------------------------------ */
/* Moving groups                                                       */
/* ------------------------------------------------------------------ */

int64_t ddExchangeGroups(DdKernel* k, int x, int y, DdSwapStep** list)
{
  const int64_t size = ddSymmExchangeGroups(k, x, y, list);
  if (size == 0) dd_fail(k, list);
  return size;
}

int ddGroupMovesUp(DdKernel* k, int y, int lower, DD_GROUP_TEST_FN test, DdSwapStep** list)
{
  const int v = k->var_at_level[y];
  int64_t limit = kddSizeMeasure(k);
  int64_t bound = limit;
  const int gb = kddGroupBottom(k, y);
  for (int z = lower + 1; z <= gb; z++) bound -= dd_weight(k, z, v);
  while (y - 1 >= lower && bound <= limit) {
    const int x = y - 1;
    const int t = (int)dd_next(k, x);
    if (test(k, x, y)) {
      dd_join(k, x);
      if (!dd_record(k, list, x, y, GTREE_FRESH, kddSizeMeasure(k))) return dd_fail(k, list);
    }
    else if (dd_singleton(k, x) && dd_singleton(k, y)) {
      const int64_t size = kddSwapInPlace(k, x, y);
      if (size == 0) return dd_fail(k, list);
      bound += dd_weight(k, y, v); /* the variable passed over now sits at y */
      if (!dd_record(k, list, x, y, 0, size)) return dd_fail(k, list);
      if ((double)size > (double)limit * k->max_growth) return 1;
      if (size < limit) limit = size;
    }
    else {
      const int64_t size = ddExchangeGroups(k, x, y, list);
      if (size == 0) return 0;
      const int moved = (int)(*list)->lower;
      int z = moved;
      do {
        bound += dd_weight(k, z, v);
        z = (int)dd_next(k, z);
      } while (z != moved);
      if ((double)size > (double)limit * k->max_growth) return 1;
      if (size < limit) limit = size;
    }
    y = t;
  }
  return 1;
}

int ddGroupMovesDown(DdKernel* k, int x, int upper, DD_GROUP_TEST_FN test, DdSwapStep** list)
{
  /* A group whose levels hold one vertex each stays (the level just above
     x in the ring is not looked at). */
  for (int l = x; k->levels[l].key_count == 1;) {
    l = (int)dd_next(k, l);
    if ((int)dd_next(k, l) == x) return 1;
  }
  const int v = k->var_at_level[x];
  int64_t limit = kddSizeMeasure(k);
  int64_t size = limit;
  int64_t bound = 0;
  for (int z = upper; z > (int)dd_next(k, x); z--) bound += dd_weight(k, z, v);
  while (x + 1 <= upper && size - bound < limit) {
    const int y = x + 1;
    const int gb = kddGroupBottom(k, y);
    const int t = (int)dd_next(k, x);
    if (test(k, x, y)) {
      dd_join(k, x);
      if (!dd_record(k, list, x, y, GTREE_FRESH, kddSizeMeasure(k))) return dd_fail(k, list);
    }
    else if (t == x && gb == y) {
      bound -= dd_weight(k, y, v);
      size = kddSwapInPlace(k, x, y);
      if (size == 0) return dd_fail(k, list);
      if (!dd_record(k, list, x, y, 0, size)) return dd_fail(k, list);
      if ((double)size > (double)limit * k->max_growth) return 1;
      if (size < limit) limit = size;
    }
    else {
      for (int z = t + 1; z <= gb; z++) bound -= dd_weight(k, z, v);
      size = ddExchangeGroups(k, x, y, list);
      if (size == 0) return 0;
      if ((double)size > (double)limit * k->max_growth) return 1;
      if (size < limit) limit = size;
      for (int z = gb - (x - t) + 1; z <= gb; z++) bound += dd_weight(k, z, v);
    }
    x = gb;
  }
  return 1;
}

/* Undoes one step of a group sweep. */
static int dd_group_undo(DdKernel* k, const DdSwapStep* s)
{
  const int u = (int)s->upper;
  const int l = (int)s->lower;
  if (s->kind == GTREE_FRESH) {
    const int b = kddGroupBottom(k, l);
    const uint32_t top = dd_next(k, b);
    dd_next(k, b) = (uint32_t)l;
    dd_next(k, u) = top;
    return 1;
  }
  if (dd_singleton(k, u) && dd_singleton(k, l)) return kddSwapInPlace(k, u, l) != 0;
  return ddSymmExchangeGroups(k, kddGroupBottom(k, u), l, NULL) != 0;
}

int ddGroupBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference, int up, int lazy)
{
  int64_t best = reference;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after < best) best = s->size_after;
  }
  DdSwapStep* stop = NULL;
  int pair = -1;
  if (lazy && list != NULL) {
    const int lv = (int)(up ? list->upper : list->lower);
    pair = k->levels[lv].pair_index;
  }
  if (pair >= 0 && pair < k->var_count) {
    /* Among the smallest positions, the one nearest to the paired
       variable; the newer step on equal distances. */
    const int p = k->level_of_var[pair];
    int nearest = -1;
    for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
      if (s->size_after != best) continue;
      const int d = abs((int)(up ? s->upper : s->lower) - p);
      if (nearest < 0 || d < nearest) {
        nearest = d;
        stop = s;
      }
    }
  }
  else {
    for (stop = list; stop != NULL && stop->size_after != best;) stop = stop->next_step;
  }
  for (DdSwapStep* s = list; s != stop; s = s->next_step) {
    if (!dd_group_undo(k, s)) return 0;
  }
  return 1;
}

/* ------------------------------------------------------------------ */
/* Sifting one group and a pass                                        */
/* ------------------------------------------------------------------ */

int ddGroupSiftOne(DdKernel* k, int x, int lower, int upper, DD_GROUP_TEST_FN test, int lazy)
{
  const int64_t initial = kddSizeMeasure(k);
  ddLazyReference = initial;
  if (dd_singleton(k, x)) {
    for (int y = x; y > lower && test(k, y - 1, y);) {
      const int t = (int)dd_next(k, y - 1);
      dd_join(k, y - 1);
      y = t;
    }
    for (int y = x; y < upper && test(k, y, y + 1);) {
      const int b = kddGroupBottom(k, y + 1);
      dd_join(k, y);
      y = b;
    }
  }
  x = kddGroupBottom(k, x);
  DdSwapStep* list = NULL;
  int ok;
  int up;
  if (x == lower) {
    if (x == upper) return 1;
    ok = ddGroupMovesDown(k, x, upper, test, &list);
    up = 0;
  }
  else if (x + 1 > upper) {
    ok = ddGroupMovesUp(k, dd_top(k, x), lower, test, &list);
    up = 1;
  }
  else if (x - lower > upper - x) {
    ok = ddGroupMovesDown(k, x, upper, test, &list);
    if (ok) {
      ok = ddGroupMovesUp(k, dd_top(k, list != NULL ? (int)list->lower : x), lower, test, &list);
    }
    up = 1;
  }
  else {
    ok = ddGroupMovesUp(k, dd_top(k, x), lower, test, &list);
    if (ok) {
      ok = ddGroupMovesDown(k, kddGroupBottom(k, list != NULL ? (int)list->upper : x), upper, test,
                            &list);
    }
    up = 0;
  }
  if (ok) ok = ddGroupBacktrack(k, list, initial, up, lazy);
  kddStepsRelease(k, list);
  return ok;
}

/* Joins a singleton that was just sifted with singleton neighbours not yet
   sifted when the second-difference test allows it; true when it did. */
static bool dd_second_difference_joins(DdKernel* k, int x, int lower, int upper,
                                       const char* sifted)
{
  bool joined = false;
  if (x != upper && !sifted[k->var_at_level[x + 1]] && dd_singleton(k, x + 1) &&
      ddSecondDifferenceCheck(k, x, x + 1)) {
    dd_join(k, x);
    joined = true;
  }
  if (x != lower && !sifted[k->var_at_level[x - 1]] && dd_singleton(k, x - 1) &&
      ddSecondDifferenceCheck(k, x - 1, x)) {
    dd_join(k, x - 1);
    joined = true;
  }
  return joined;
}

int ddGroupSiftRange(DdKernel* k, int lower, int upper, DD_GROUP_TEST_FN test, int lazy)
{
  const int n = k->var_count;
  const size_t cells = (size_t)(n > 0 ? n : 1);
  ddGroupKeys = (int*)kddAllocQuiet(sizeof(int) * cells);
  int* order = (int*)kddAllocQuiet(sizeof(int) * cells);
  char* sifted = (char*)kddAllocQuiet(cells);
  int ok = ddGroupKeys != NULL && order != NULL && sifted != NULL;
  if (!ok) k->error_code = DdErr_NoMemory;
  int groups = 0;
  for (int i = 0; ok && i < n; i++) {
    sifted[i] = 0;
    const int x = k->level_of_var[i];
    if (x >= (int)dd_next(k, x)) {
      ddGroupKeys[i] = (int)k->levels[x].key_count;
      order[groups++] = i;
    }
  }
  if (ok) qsort(order, (size_t)groups, sizeof(int), ddCompareGroupKeys);
  if (ok && lazy) {
    for (int l = 0; l < n; l++) k->levels[l].handled = 0;
  }
  const int visits = k->sift_max_vars < groups ? k->sift_max_vars : groups;
  for (int i = 0; ok && i < visits && ddSwapsThisRun < k->sift_max_swaps; i++) {
    const int var = order[i];
    int x = k->level_of_var[var];
    if (sifted[var] || x < lower || x > upper || k->levels[x].bound == 1) continue;
    const bool single = dd_singleton(k, x);
    ok = ddGroupSiftOne(k, x, lower, upper, single ? test : ddNeverGroup, lazy);
    x = k->level_of_var[var];
    if (ok && !lazy && k->group_check == 7 && dd_singleton(k, x) &&
        dd_second_difference_joins(k, x, lower, upper, sifted)) {
      ok = ddGroupSiftOne(k, kddGroupBottom(k, x), lower, upper, ddNeverGroup, 0);
      x = k->level_of_var[var];
    }
    if (!ok) break;
    if (!dd_singleton(k, x)) {
      const int top = dd_top(k, x);
      const int bottom = kddGroupBottom(k, x);
      for (int l = top; l <= bottom; l++) sifted[k->var_at_level[l]] = 1;
      if (!lazy && single) {
        for (int l = top; l <= bottom; l++) dd_next(k, l) = (uint32_t)l;
      }
    }
    if (lazy) k->levels[x].handled = 1;
  }
  Mem_free(ddGroupKeys);
  ddGroupKeys = NULL;
  Mem_free(order);
  Mem_free(sifted);
  return ok;
}
