/* Symmetric sifting: sifting that finds variables whose exchange leaves
   every function unchanged, keeps them at adjacent levels in one group
   ring and moves each such group as a block. */
#include <stdlib.h>

#include "kdd/kddInt.h"

/* Sort keys of the symmetric sifting family (one per variable index). */
static int* ddSymmKeys = NULL;

int ddCompareSymmKeys(const void* a, const void* b)
{
  int ia = *(const int*)a;
  int ib = *(const int*)b;
  int d = ddSymmKeys[ib] - ddSymmKeys[ia];
  return d != 0 ? d : ia - ib; /* equal keys: lower index first */
}

static inline uint32_t& dd_next(DdKernel* k, int level) { return k->levels[level].group_next; }
static inline int dd_top(DdKernel* k, int level) { return (int)dd_next(k, kddGroupBottom(k, level)); }
static inline int dd_group_size(DdKernel* k, int level)
{
  int b = kddGroupBottom(k, level);
  return b - (int)dd_next(k, b) + 1;
}
static inline bool dd_singleton(DdKernel* k, int level) { return (int)dd_next(k, level) == level; }

/* Makes top..bottom one ring. */
static void dd_ring(DdKernel* k, int top, int bottom)
{
  for (int l = top; l < bottom; l++) dd_next(k, l) = (uint32_t)(l + 1);
  dd_next(k, bottom) = (uint32_t)top;
}

/* Weight of a level in the bounds of a symmetric sweep for variable v: its
   vertices less an isolated projection, when its variable is v or meets v. */
static inline int64_t dd_symm_weight(DdKernel* k, int level, int v)
{
  int w = k->var_at_level[level];
  if (w != v && !kddVarsInteract(k, w, v)) return 0;
  return (int64_t)k->levels[level].key_count - kddIsolated(k, w);
}

int kddVarsSymmetric(DdKernel* k, int x, int y)
{
  const DdLevelTable* xt = &k->levels[x];
  const DdLevelTable* yt = &k->levels[y];
  if (xt->key_count == 1) return 0;
  const uint32_t w = (uint32_t)k->var_at_level[y];
  if (yt->key_count == 1 && kddIsolated(k, (int)w)) return 0;
  bool pos = true;
  bool neg = true;
  int64_t arcs = 0;
  DdVertex* const end = &k->chain_end;
  for (uint32_t b = 0; b < xt->bucket_count; b++) {
    for (DdVertex* f = xt->buckets[b]; f != end; f = f->chain) {
      DdEdge f1 = f->then_edge;
      DdVertex* f0 = Kdd_Regular(f->else_edge);
      const bool isolated = f1 == k->leaf_true && f0 == k->leaf_true && f->refs == 1;
      DdEdge f11, f10, f01, f00;
      if (Kdd_Regular(f1)->var_index == w) {
        arcs++;
        f11 = Kdd_Then(f1);
        f10 = Kdd_Else(f1);
      }
      else {
        if (f0->var_index != w && !isolated) return 0;
        f11 = f10 = f1;
      }
      if (f0->var_index == w) {
        arcs++;
        f01 = f0->then_edge;
        f00 = f0->else_edge;
      }
      else {
        f01 = f00 = f0;
      }
      if (Kdd_IsComplement(f->else_edge)) {
        f01 = Kdd_Not(f01);
        f00 = Kdd_Not(f00);
      }
      if (!isolated) {
        pos = pos && f01 == f10;
        neg = neg && f11 == f00;
        if (!pos && !neg) return 0;
      }
    }
  }
  int64_t total = -1;
  for (uint32_t b = 0; b < yt->bucket_count; b++) {
    for (DdVertex* f = yt->buckets[b]; f != end; f = f->chain) total += f->refs;
  }
  return arcs == total;
}

/* Brings the lower group (top y) above the upper group (bottom x = y - 1)
   and rebuilds both rings; records one step when list is given. The size
   measure, or 0 on failure. */
static int64_t dd_symm_exchange(DdKernel* k, int x, int y, DdSwapStep** list)
{
  const int xt = (int)dd_next(k, x);
  const int xs = x - xt + 1;
  const int yb = kddGroupBottom(k, y);
  const int ys = yb - y + 1;
  int64_t size = 0;
  int last = x;
  for (int i = 0; i < ys; i++) {
    for (int j = 0, a = y + i - 1; j < xs; j++, a--) {
      size = kddSwapInPlace(k, a, a + 1);
      if (size == 0) return 0;
      last = a;
    }
  }
  dd_ring(k, xt, xt + ys - 1);
  dd_ring(k, xt + ys, yb);
  if (list != NULL) {
    DdSwapStep* s = kddStepPush(k, *list, last, last + 1, 0, size);
    if (s == NULL) return 0;
    *list = s;
  }
  return size;
}

int64_t ddSymmExchangeGroups(DdKernel* k, int x, int y, DdSwapStep** list)
{
  return dd_symm_exchange(k, x, y, list);
}

int ddSymmBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference)
{
  int64_t best = reference;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after < best) best = s->size_after;
  }
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after == best) return 1;
    const int u = (int)s->upper;
    const int l = (int)s->lower;
    int64_t r = dd_singleton(k, u) && dd_singleton(k, l)
                    ? kddSwapInPlace(k, u, l)
                    : dd_symm_exchange(k, kddGroupBottom(k, u), l, NULL);
    if (r == 0) return 0;
  }
  return 1;
}

DdSwapStep* ddSymmMovesDown(DdKernel* k, int x, int upper)
{
  const int v = k->var_at_level[x];
  int64_t limit = kddSizeMeasure(k);
  int64_t size = limit;
  int64_t bound = 0;
  for (int z = upper; z > (int)dd_next(k, x); z--) bound += dd_symm_weight(k, z, v);
  if (x + 1 > upper || size - bound >= limit) return NULL;
  DdSwapStep* list = NULL;
  while (x + 1 <= upper && size - bound < limit) {
    const int y = x + 1;
    const int gb = kddGroupBottom(k, y);
    const int t = (int)dd_next(k, x);
    if (kddVarsSymmetric(k, x, y)) {
      uint32_t old = dd_next(k, x);
      dd_next(k, x) = (uint32_t)y;
      dd_next(k, gb) = old;
    }
    else if (t == x && gb == y) {
      const int w = k->var_at_level[y];
      if (kddVarsInteract(k, w, v)) bound -= (int64_t)k->levels[y].key_count - kddIsolated(k, w);
      size = kddSwapRecorded(k, x, &list);
      if (size == 0) goto failed;
      if ((double)size > (double)limit * k->max_growth) return list;
      if (size < limit) limit = size;
    }
    else {
      for (int z = t + 1; z <= gb; z++) bound -= dd_symm_weight(k, z, v);
      size = dd_symm_exchange(k, x, y, &list);
      if (size == 0) goto failed;
      if ((double)size > (double)limit * k->max_growth) return list;
      if (size < limit) limit = size;
      for (int z = gb - (x - t) + 1; z <= gb; z++) bound += dd_symm_weight(k, z, v);
    }
    x = gb;
  }
  return list;
failed:
  kddStepsRelease(k, list);
  return DD_STEPS_FAILED;
}

DdSwapStep* ddSymmMovesUp(DdKernel* k, int y, int lower)
{
  const int v = k->var_at_level[y];
  int64_t limit = kddSizeMeasure(k);
  int64_t bound = limit;
  for (int z = lower + 1; z <= kddGroupBottom(k, y); z++) bound -= dd_symm_weight(k, z, v);
  DdSwapStep* list = NULL;
  while (y - 1 >= lower && bound <= limit) {
    const int x = y - 1;
    const int t = (int)dd_next(k, x);
    const int yb = kddGroupBottom(k, y);
    if (kddVarsSymmetric(k, x, y)) {
      dd_next(k, x) = (uint32_t)y;
      dd_next(k, yb) = (uint32_t)t;
    }
    else if (t == x && yb == y) {
      const int w = k->var_at_level[x];
      int64_t size = kddSwapRecorded(k, x, &list);
      if (size == 0) goto failed;
      if (kddVarsInteract(k, w, v)) bound += (int64_t)k->levels[y].key_count - kddIsolated(k, w);
      if ((double)size > (double)limit * k->max_growth) return list;
      if (size < limit) limit = size;
    }
    else {
      const int ys = yb - y + 1;
      int64_t size = dd_symm_exchange(k, x, y, &list);
      if (size == 0) goto failed;
      for (int z = t + ys; z <= yb; z++) bound += dd_symm_weight(k, z, v);
      if ((double)size > (double)limit * k->max_growth) return list;
      if (size < limit) limit = size;
    }
    y = t;
  }
  return list;
failed:
  kddStepsRelease(k, list);
  return DD_STEPS_FAILED;
}

/* Sifts the group whose bottom is x through lower..upper. */
static int dd_symm_sift_group(DdKernel* k, int x, int lower, int upper)
{
  const int64_t initial = kddSizeMeasure(k);
  const int v = k->var_at_level[x];
  const int size0 = dd_group_size(k, x);
  DdSwapStep* first = NULL;
  DdSwapStep* second = NULL;
  int ok = 1;
  /* Each branch sweeps the group one way (first), reads whether it grew
     by joining symmetric neighbours, and backtracks or sweeps again. */
  if (x == lower || x + 1 > upper) {
    const bool down = x == lower;
    if (down ? x == upper : (int)dd_next(k, x) == lower) return 1;
    first = down ? ddSymmMovesDown(k, x, upper) : ddSymmMovesUp(k, (int)dd_next(k, x), lower);
    if (first == DD_STEPS_FAILED) return 0;
    if (first == NULL) return 1;
    const int lv = k->level_of_var[v];
    if (dd_group_size(k, lv) == size0) {
      ok = ddSymmBacktrack(k, first, initial);
    }
    else {
      const int64_t reference = kddSizeMeasure(k);
      second = down ? ddSymmMovesUp(k, dd_top(k, lv), lower)
                    : ddSymmMovesDown(k, kddGroupBottom(k, lv), upper);
      ok = second != DD_STEPS_FAILED && ddSymmBacktrack(k, second, reference);
    }
  }
  else {
    const bool down_first = x - lower > upper - x;
    first = down_first ? ddSymmMovesDown(k, x, upper) : ddSymmMovesUp(k, (int)dd_next(k, x), lower);
    if (first == DD_STEPS_FAILED) return 0;
    int lv = k->level_of_var[v];
    const int size1 = dd_group_size(k, lv);
    second = down_first ? ddSymmMovesUp(k, dd_top(k, lv), lower)
                        : ddSymmMovesDown(k, kddGroupBottom(k, lv), upper);
    if (second == DD_STEPS_FAILED) {
      ok = 0;
    }
    else if (dd_group_size(k, k->level_of_var[v]) == size1) {
      ok = ddSymmBacktrack(k, second, initial);
    }
    else {
      kddStepsRelease(k, first);
      first = second;
      lv = k->level_of_var[v];
      const int64_t reference = kddSizeMeasure(k);
      second = down_first ? ddSymmMovesDown(k, kddGroupBottom(k, lv), upper)
                          : ddSymmMovesUp(k, dd_top(k, lv), lower);
      ok = second != DD_STEPS_FAILED && ddSymmBacktrack(k, second, reference);
    }
  }
  kddStepsRelease(k, first);
  kddStepsRelease(k, second);
  return ok;
}

int ddSymmSiftOne(DdKernel* k, int x, int lower, int upper)
{
  if (upper - x >= x - lower) {
    for (int i = x; i < upper && kddVarsSymmetric(k, i, i + 1);) {
      int b = kddGroupBottom(k, i + 1);
      dd_next(k, b) = dd_next(k, i);
      dd_next(k, i) = (uint32_t)(i + 1);
      i = b;
    }
  }
  else {
    for (int i = x; i > lower && kddVarsSymmetric(k, i - 1, i);) {
      int t = (int)dd_next(k, i - 1);
      dd_next(k, i - 1) = (uint32_t)i;
      dd_next(k, x) = (uint32_t)t;
      i = t;
    }
  }
  return dd_symm_sift_group(k, kddGroupBottom(k, x), lower, upper);
}

/* Levels of lower..upper in rings of more than one level. */
static int dd_symm_count(DdKernel* k, int lower, int upper)
{
  int count = 0;
  for (int l = lower; l <= upper; l++) count += !dd_singleton(k, l);
  return count;
}

static int dd_symm_pass(DdKernel* k, int lower, int upper)
{
  int* order = kddSortedByLevelSize(k, &ddSymmKeys, ddCompareSymmKeys);
  if (order == NULL) return 0;
  for (int l = lower; l <= upper; l++) dd_next(k, l) = (uint32_t)l;
  int visits = k->sift_max_vars < k->var_count ? k->sift_max_vars : k->var_count;
  int ok = 1;
  for (int i = 0; i < visits; i++) {
    if (ddSwapsThisRun >= k->sift_max_swaps) break;
    int x = k->level_of_var[order[i]];
    if (x < lower || x > upper || !dd_singleton(k, x)) continue;
    if (!ddSymmSiftOne(k, x, lower, upper)) {
      ok = 0;
      break;
    }
  }
  Mem_free(ddSymmKeys);
  ddSymmKeys = NULL;
  Mem_free(order);
  return ok;
}

int kddSymmSiftRange(DdKernel* k, int lower, int upper)
{
  if (!dd_symm_pass(k, lower, upper)) return 0;
  return 1 + dd_symm_count(k, lower, upper);
}

int kddSymmSiftRangeConverge(DdKernel* k, int lower, int upper)
{
  int64_t s0 = kddSizeMeasure(k);
  if (!dd_symm_pass(k, lower, upper)) return 0;
  const int n = k->var_count;
  while (kddSizeMeasure(k) < s0) {
    s0 = kddSizeMeasure(k);
    ddSymmKeys = (int*)kddAllocQuiet(sizeof(int) * (n > 0 ? n : 1));
    int* classes = (int*)kddAllocQuiet(sizeof(int) * (n > 0 ? n : 1));
    if (ddSymmKeys == NULL || classes == NULL) {
      Mem_free(ddSymmKeys);
      ddSymmKeys = NULL;
      Mem_free(classes);
      k->error_code = DdErr_NoMemory;
      return 0;
    }
    int count = 0;
    for (int x = lower; x <= upper; x = kddGroupBottom(k, x) + 1) {
      int b = kddGroupBottom(k, x);
      ddSymmKeys[k->var_at_level[b]] = (int)k->levels[b].key_count;
      classes[count++] = k->var_at_level[b];
    }
    qsort(classes, (size_t)count, sizeof(int), ddCompareSymmKeys);
    int visits = k->sift_max_vars < count ? k->sift_max_vars : count;
    int ok = 1;
    for (int i = 0; i < visits && ddSwapsThisRun < k->sift_max_swaps; i++) {
      int x = k->level_of_var[classes[i]];
      if (x < (int)dd_next(k, x)) continue; /* no longer the bottom of its group */
      if (!dd_symm_sift_group(k, x, lower, upper)) {
        ok = 0;
        break;
      }
    }
    Mem_free(ddSymmKeys);
    ddSymmKeys = NULL;
    Mem_free(classes);
    if (!ok) return 0;
  }
  return 1 + dd_symm_count(k, lower, upper);
}

void Kdd_PrintSymmetryGroups(DdKernel* k, int lower, int upper)
{
  FILE* f = k->report_stream;
  int symmetric = 0;
  int groups = 0;
  for (int l = lower; l <= upper; l++) {
    if (dd_singleton(k, l)) continue;
    groups++;
    fprintf(f, "Group:");
    int x = l;
    do {
      fprintf(f, "  %d", k->var_at_level[x]);
      symmetric++;
      x = (int)dd_next(k, x);
    } while (x != l);
    fprintf(f, "\n");
    l = kddGroupBottom(k, l);
  }
  fprintf(f, "Total Symmetric = %d\n", symmetric);
  fprintf(f, "Total Groups = %d\n", groups);
}
