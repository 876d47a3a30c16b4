/* Plain sifting and random swapping: variables move one level at a time
   through a range and stay where the diagrams were smallest. */
#include <stdlib.h>

#include "kdd/kddInt.h"

/* Sort keys of the plain sifting family (one per variable index). */
static int* ddSiftKeys = NULL;

int ddCompareSiftKeys(const void* a, const void* b)
{
  int ia = *(const int*)a;
  int ib = *(const int*)b;
  int d = ddSiftKeys[ib] - ddSiftKeys[ia];
  return d != 0 ? d : ia - ib; /* equal keys: lower index first */
}

/* Contribution of a level to the bounds of a sweep: its vertices, less the
   isolated projection of its variable. */
static inline int64_t dd_level_weight(DdKernel* k, int level)
{
  return (int64_t)k->levels[level].key_count - kddIsolated(k, k->var_at_level[level]);
}

DdSwapStep* ddSiftMovesUp(DdKernel* k, int y, int lower)
{
  const int v = k->var_at_level[y];
  int64_t limit = kddSizeMeasure(k);
  int64_t bound = limit;
  for (int z = lower + 1; z < y; z++) {
    if (kddVarsInteract(k, k->var_at_level[z], v)) bound -= dd_level_weight(k, z);
  }
  bound -= dd_level_weight(k, y);
  DdSwapStep* list = NULL;
  for (int x = y - 1; x >= lower && bound <= limit; x = y - 1) {
    const int w = k->var_at_level[x];
    int64_t size = kddSwapInPlace(k, x, y);
    if (size == 0) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    if (kddVarsInteract(k, w, v)) bound += dd_level_weight(k, y);
    DdSwapStep* s = kddStepPush(k, list, x, y, 0, size);
    if (s == NULL) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    list = s;
    if ((double)size > (double)limit * k->max_growth) break;
    if (size < limit) limit = size;
    y = x;
  }
  return list;
}

DdSwapStep* ddSiftMovesDown(DdKernel* k, int x, int upper)
{
  const int v = k->var_at_level[x];
  int64_t limit = kddSizeMeasure(k);
  int64_t size = limit;
  int64_t bound = 0;
  for (int z = upper; z > x; z--) {
    if (kddVarsInteract(k, k->var_at_level[z], v)) bound += dd_level_weight(k, z);
  }
  DdSwapStep* list = NULL;
  for (int y = x + 1; y <= upper && size - bound < limit; y = x + 1) {
    if (kddVarsInteract(k, k->var_at_level[y], v)) bound -= dd_level_weight(k, y);
    size = kddSwapInPlace(k, x, y);
    if (size == 0) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    DdSwapStep* s = kddStepPush(k, list, x, y, 0, size);
    if (s == NULL) {
      kddStepsRelease(k, list);
      return DD_STEPS_FAILED;
    }
    list = s;
    if ((double)size > (double)limit * k->max_growth) break;
    if (size < limit) limit = size;
    x = y;
  }
  return list;
}

/* Sifts the variable at level x through lower..upper. */
static int dd_sift_one(DdKernel* k, int x, int lower, int upper)
{
  const int64_t initial = kddSizeMeasure(k);
  DdSwapStep* up = NULL;
  DdSwapStep* down = NULL;
  DdSwapStep* last = NULL; /* the sweep to backtrack over */
  if (x == lower) {
    last = down = ddSiftMovesDown(k, x, upper);
  }
  else if (x == upper) {
    last = up = ddSiftMovesUp(k, x, lower);
  }
  else if (upper - x < x - lower) {
    down = ddSiftMovesDown(k, x, upper);
    if (down != DD_STEPS_FAILED) {
      last = up = ddSiftMovesUp(k, down != NULL ? (int)down->lower : x, lower);
    }
  }
  else {
    up = ddSiftMovesUp(k, x, lower);
    if (up != DD_STEPS_FAILED) {
      last = down = ddSiftMovesDown(k, up != NULL ? (int)up->upper : x, upper);
    }
  }
  int ok = up != DD_STEPS_FAILED && down != DD_STEPS_FAILED;
  if (ok) ok = kddStepsBacktrack(k, last, initial);
  kddStepsRelease(k, up);
  kddStepsRelease(k, down);
  return ok;
}

/* Key and order arrays of a sifting pass, sorted by descending key. */
int* kddSortedByLevelSize(DdKernel* k, int** keys, int (*cmp)(const void*, const void*))
{
  const int n = k->var_count;
  *keys = (int*)kddAllocQuiet(sizeof(int) * (n > 0 ? n : 1));
  int* order = (int*)kddAllocQuiet(sizeof(int) * (n > 0 ? n : 1));
  if (*keys == NULL || order == NULL) {
    Mem_free(*keys);
    Mem_free(order);
    *keys = NULL;
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < n; i++) {
    (*keys)[i] = (int)k->levels[k->level_of_var[i]].key_count;
    order[i] = i;
  }
  qsort(order, (size_t)n, sizeof(int), cmp);
  return order;
}

int kddSiftRange(DdKernel* k, int lower, int upper)
{
  int* order = kddSortedByLevelSize(k, &ddSiftKeys, ddCompareSiftKeys);
  if (order == NULL) return 0;
  int visits = k->sift_max_vars < k->var_count ? k->sift_max_vars : k->var_count;
  int ok = 1;
  for (int i = 0; i < visits; i++) {
    if (ddSwapsThisRun >= k->sift_max_swaps) break;
    int x = k->level_of_var[order[i]];
    if (x < lower || x > upper || k->levels[x].bound == 1) continue;
    if (!dd_sift_one(k, x, lower, upper)) {
      ok = 0;
      break;
    }
  }
  Mem_free(ddSiftKeys);
  ddSiftKeys = NULL;
  Mem_free(order);
  return ok;
}

/* ------------------------------------------------------------------ */
/* Random swapping                                                     */
/* ------------------------------------------------------------------ */

/* Exchanges the variables of levels x < y through the levels between. */
static int dd_random_exchange(DdKernel* k, int x, int y)
{
  const int64_t initial = kddSizeMeasure(k);
  DdSwapStep* list = NULL;
  int ok = kddExchangeThrough(x, y, initial, k->max_growth, &list,
                              [k](int a, DdSwapStep** l) { return kddSwapRecorded(k, a, l); }) &&
           kddStepsBacktrack(k, list, initial);
  kddStepsRelease(k, list);
  return ok;
}

int kddRandomSwapReorder(DdKernel* k, int lower, int upper, int method)
{
  const int n = upper - lower + 1;
  if (n <= 1) return 1;
  for (int attempt = 0; attempt < n; attempt++) {
    if (ddSwapsThisRun >= k->sift_max_swaps) return 1;
    int x, y;
    kddPickRandomPair(lower, upper, method, [k](int l) { return k->levels[l].key_count; }, &x, &y);
    if (!dd_random_exchange(k, x, y)) return 0;
  }
  return 1;
}
