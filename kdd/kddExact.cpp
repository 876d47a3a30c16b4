/* Exact reordering of one range of levels: dynamic programming over the
   sets of variables that form the bottom part of the range, with branch
   and bound, finds an order of the range with the fewest vertices. */
#include <string.h>

#include <vector>

#include "kdd/kddInt.h"

namespace {

struct DdExact {
  DdKernel* k;
  int lower, upper, size;
  int64_t bound; /* smallest size seen */
  std::vector<int> best;

  /* Vertices of a level, less the isolated projection of its variable. */
  int64_t key(int level) const
  {
    return (int64_t)k->levels[level].key_count - kddIsolated(k, k->var_at_level[level]);
  }
  bool idle(int level) const
  {
    return k->levels[level].key_count == 1 && kddIsolated(k, k->var_at_level[level]);
  }
  /* Moves the variables of order to the range's levels, top first, and
     remembers the order when it is the smallest so far. */
  int impose(const int* order)
  {
    for (int p = 0; p < size; p++) {
      for (int l = k->level_of_var[order[p]]; l > lower + p; l--) {
        if (kddSwapInPlace(k, l - 1, l) == 0) return 0;
      }
    }
    int64_t now = kddSizeMeasure(k);
    if (now < bound) {
      bound = now;
      best.assign(k->var_at_level + lower, k->var_at_level + upper + 1);
    }
    return 1;
  }
};

/* Vertices of the range's levels that no vertex of the range points to,
   projections apart. */
int64_t dd_count_roots(DdKernel* k, int lower, int upper)
{
  DdVertex* const end = &k->chain_end;
  int64_t roots = 0;
  int deepest = upper;
  auto next_of = [](DdVertex* f) { return (DdVertex*)((uintptr_t)f->chain & ~(uintptr_t)1); };
  auto mark = [&](DdEdge e) {
    DdVertex* c = Kdd_Regular(e);
    if (c->var_index == DD_LEAF_INDEX) return;
    c->chain = (DdVertex*)((uintptr_t)c->chain | 1);
    int l = k->level_of_var[c->var_index];
    if (l > deepest) deepest = l;
  };
  for (int l = lower; l <= upper; l++) {
    const DdLevelTable* lt = &k->levels[l];
    for (uint32_t b = 0; b < lt->bucket_count; b++) {
      for (DdVertex* f = lt->buckets[b]; f != end; f = next_of(f)) {
        if (!kddIsMarked(f) && Kdd_Regular(k->projections[f->var_index]) != f) roots++;
        mark(f->then_edge);
        mark(f->else_edge);
      }
    }
  }
  for (int l = lower; l <= deepest; l++) {
    const DdLevelTable* lt = &k->levels[l];
    for (uint32_t b = 0; b < lt->bucket_count; b++) {
      for (DdVertex* f = lt->buckets[b]; f != end; f = f->chain) {
        if (kddIsMarked(f)) kddFlipMark(f);
      }
    }
  }
  return roots;
}

int dd_exact_fail(DdKernel* k)
{
  k->error_code = DdErr_NoMemory;
  return 0;
}

}  // namespace

int kddReorderExactly(DdKernel* k, int lower, int upper)
{
  DdExact ex;
  ex.k = k;
  while (lower < upper && ex.idle(lower)) lower++;
  while (upper > lower && ex.idle(upper)) upper--;
  if (lower >= upper) return 1;
  if (!kddSymmSiftRangeConverge(k, lower, upper)) return dd_exact_fail(k);
  ex.lower = lower;
  ex.upper = upper;
  ex.size = upper - lower + 1;
  const int size = ex.size;
  int m = size;
  for (int l = lower + 1; l < upper; l++) m -= ex.idle(l);
  if (m > 33) return dd_exact_fail(k);
  double binom = 1.0;
  if (m > 1) {
    binom = (double)((m + 3) / 2);
    int d = 2;
    for (int i = (m + 3) / 2 + 1; i <= m; i++, d++) binom = binom * i / d;
  }
  const int64_t rows = (int64_t)binom;
  if (rows * size == 0 || rows * size > INT32_MAX) return dd_exact_fail(k);

  /* Subset tables: each row an order whose bottom part (positions level
     to size - 1) stands for a set of variables, with the cost of that
     bottom part and of everything below the range. */
  std::vector<int> old_orders((size_t)(rows * size)), new_orders((size_t)(rows * size));
  std::vector<int64_t> old_costs((size_t)rows), new_costs((size_t)rows);
  std::vector<char> mask((size_t)k->var_count, 0);
  std::vector<int> ring((size_t)k->var_count);
  for (int i = 0; i < k->var_count; i++) ring[i] = i;
  for (int l = lower; l <= upper; l++) {
    ring[k->var_at_level[l]] = k->var_at_level[k->levels[l].group_next];
  }
  const int64_t roots = dd_count_roots(k, lower, upper);

  int64_t above = 0, below = k->leaf_table.key_count;
  for (int l = 0; l < lower; l++) above += ex.key(l);
  for (int l = upper + 1; l < k->var_count; l++) below += ex.key(l);
  memcpy(old_orders.data(), k->var_at_level + lower, sizeof(int) * (size_t)size);
  ex.best.assign(k->var_at_level + lower, k->var_at_level + upper + 1);
  ex.bound = kddSizeMeasure(k);
  old_costs[0] = below;
  int64_t old_count = 1;

  std::vector<int> order((size_t)size);
  for (int step = 1; step <= size; step++) {
    const int level = size - step;
    int64_t count = 0;
    for (int64_t i = 0; i < old_count; i++) {
      memcpy(order.data(), &old_orders[(size_t)(i * size)], sizeof(int) * (size_t)size);
      const int64_t cost = old_costs[(size_t)i];
      /* Lower bound on any order with this bottom part. */
      int64_t l1 = 0;
      for (int p = 0; p <= level; p++) {
        l1 += k->levels[lower + p].key_count > 1 ||
              Kdd_Regular(k->projections[order[p]])->refs > 1;
      }
      int64_t l2 = 0;
      if (lower + level + 1 < k->var_count) {
        int follow = lower + level < upper ? order[level + 1] : k->var_at_level[upper + 1];
        l2 = (int64_t)k->levels[lower + level + 1].key_count - roots -
             (Kdd_Regular(k->projections[follow])->refs > 1 ? 1 : 0);
      }
      if (cost + above + (l1 > l2 ? l1 : l2) >= ex.bound) continue;
      if (!ex.impose(order.data())) return dd_exact_fail(k);
      for (int j = level; j >= 0; j--) {
        if (j >= 1 && ex.idle(lower + j - 1)) continue;
        /* Record the bottom part order[level..]. */
        const int64_t c = cost + ex.key(lower + level);
        for (int p = 0; p < size; p++) mask[order[p]] = 0;
        for (int p = level; p < size; p++) mask[order[p]] = 1;
        int64_t found = -1;
        for (int64_t r = 0; r < count && found < 0; r++) {
          const int* row = &new_orders[(size_t)(r * size)];
          bool same = true;
          for (int p = level; p < size && same; p++) same = mask[row[p]] != 0;
          if (same) found = r;
        }
        if (found < 0 && count < rows) {
          memcpy(&new_orders[(size_t)(count * size)], order.data(), sizeof(int) * (size_t)size);
          new_costs[(size_t)count] = c;
          count++;
        }
        else if (found >= 0 && c < new_costs[(size_t)found]) {
          memcpy(&new_orders[(size_t)(found * size)], order.data(), sizeof(int) * (size_t)size);
          new_costs[(size_t)found] = c;
        }
        if (j == 0) break;
        /* Of a group of symmetric variables only one is tried at the
           bottom position. */
        const int v = order[j - 1];
        bool skip = false;
        int guard = size;
        for (int w = ring[v]; w != v && !skip && guard-- > 0; w = ring[w]) {
          skip = w > v && k->level_of_var[w] <= lower + level;
        }
        if (skip) continue;
        for (int p = j - 1; p < level; p++) order[p] = order[p + 1];
        order[level] = v;
        if (!ex.impose(order.data())) return dd_exact_fail(k);
      }
    }
    old_orders.swap(new_orders);
    old_costs.swap(new_costs);
    old_count = count;
  }
  std::vector<int> best = ex.best;
  if (!ex.impose(best.data())) return dd_exact_fail(k);
  return 1;
}
