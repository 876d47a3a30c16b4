/* Randomised reordering of one range of levels: simulated annealing and a
   genetic algorithm. Both start from a sifting pass and never end larger
   than it left the diagrams. */
#include <math.h>

#include <map>
#include <vector>

#include "kdd/kddInt.h"

static inline double dd_random_unit() { return (double)Kdd_NextRandom() / 2147483561.0; }

/* Keeps a move sequence that improved, or a worse one with the Boltzmann
   probability of the temperature; otherwise undoes it back to the best
   size seen. */
static int ddAcceptOrUndoMoves(DdKernel* k, DdSwapStep* list, int64_t initial, double temp)
{
  int64_t best = initial;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    if (s->size_after < best) best = s->size_after;
  }
  const int64_t now = kddSizeMeasure(k);
  if (best == initial) {
    if (dd_random_unit() < exp(-(double)(now - best) / temp)) return 1;
  }
  if (now == best) return 1;
  for (DdSwapStep* s = list; s != NULL; s = s->next_step) {
    int64_t r = kddSwapInPlace(k, (int)s->upper, (int)s->lower);
    if (r == 0) return 0;
    if (r == best) return 1;
  }
  return 1;
}

/* The variables at x < y trade places through the levels between. */
static int dd_anneal_exchange(DdKernel* k, int x, int y, double temp)
{
  const int64_t initial = kddSizeMeasure(k);
  DdSwapStep* list = NULL;
  int ok = kddExchangeThrough(x, y, initial, 1.2, &list,
                              [k](int a, DdSwapStep** l) { return kddSwapRecorded(k, a, l); }) &&
           ddAcceptOrUndoMoves(k, list, initial, temp);
  kddStepsRelease(k, list);
  return ok;
}

/* Moves the variable at x (the top or the bottom of x_low..x_high) to the
   other end, then lets the acceptance rule decide. */
static int ddJumping(DdKernel* k, int x, int x_low, int x_high, double temp)
{
  const int64_t initial = kddSizeMeasure(k);
  int64_t limit = initial;
  DdSwapStep* list = NULL;
  bool failed = false;
  if (x - 1 < x_low) {
    if (x_high < x + 1) return 1;
    for (int l = x; l + 1 <= x_high; l++) {
      int64_t size = kddSwapRecorded(k, l, &list);
      if (size == 0) {
        failed = true;
        break;
      }
      if ((double)size > k->max_growth * (double)limit) break;
      if (size < limit) limit = size;
    }
  }
  else if (x_high < x + 1) {
    for (int l = x - 1; l >= x_low; l--) {
      int64_t size = kddSwapRecorded(k, l, &list);
      if (size == 0) {
        failed = true;
        break;
      }
      if ((double)size > k->max_growth * (double)limit) break;
      if (size < limit) limit = size;
    }
  }
  else {
    fprintf(k->error_stream, "Unexpected condition in ddJumping\n");
    return 0;
  }
  int ok = !failed && ddAcceptOrUndoMoves(k, list, initial, temp);
  kddStepsRelease(k, list);
  return ok;
}

/* Brings the variables of order (top first) to the levels lower.. by
   swaps upwards; stops placing once the size passes limit (0: never). */
static int dd_impose_range(DdKernel* k, const int* order, int n, int lower, int64_t limit)
{
  for (int c = 0; c < n; c++) {
    for (int l = k->level_of_var[order[c]]; l > lower + c; l--) {
      if (kddSwapInPlace(k, l - 1, l) == 0) return 0;
    }
    if (limit > 0 && kddSizeMeasure(k) > limit) break;
  }
  return 1;
}

int kddReorderByAnnealing(DdKernel* k, int lower, int upper)
{
  if (!kddSiftRange(k, lower, upper)) return 0;
  const int n = upper - lower + 1;
  if (n <= 1) return 1;
  std::vector<int> best(k->var_at_level + lower, k->var_at_level + upper + 1);
  int64_t best_size = kddSizeMeasure(k);
  const int64_t s = best_size;
  double temp = 0.6 * (double)s;
  int moves = (int)(15.0 * n);
  int64_t c1 = s + 10, c2 = s + 20, c3 = s, c4 = s + 30;
  for (;;) {
    if (temp <= 1.0 && c1 == c2 && c2 == c3 && c3 == c4) break;
    for (int m = 0; m < moves; m++) {
      int x = kddRandomBelow(n);
      int y;
      do {
        y = kddRandomBelow(n);
      } while (y == x);
      x += lower;
      y += lower;
      if (x > y) {
        int t = x;
        x = y;
        y = t;
      }
      double p = dd_random_unit();
      int ok;
      if (p < 0.4) ok = dd_anneal_exchange(k, x, y, temp);
      else if (p < 0.76) ok = ddJumping(k, y, x, y, temp);
      else ok = ddJumping(k, x, x, y, temp);
      if (!ok) return 0;
      int64_t size = kddSizeMeasure(k);
      if (size < best_size) {
        best.assign(k->var_at_level + lower, k->var_at_level + upper + 1);
        best_size = size;
      }
    }
    c1 = c2;
    c2 = c3;
    c3 = c4;
    c4 = kddSizeMeasure(k);
    double next = 0.9 * temp;
    if (next >= 1.0) moves = (int)((double)moves * log(next) / log(temp));
    temp = next;
  }
  return dd_impose_range(k, best.data(), n, lower, 0);
}

/* ------------------------------------------------------------------ */
/* Genetic reordering                                                  */
/* ------------------------------------------------------------------ */

namespace {

/* The population: rows of n variable indices (top level first) and a
   size; rows pop..pop+1 take the children of a crossover. For each
   distinct order one row, the one the order table names, counts how many
   rows hold it. */
struct DdGenetic {
  DdKernel* k;
  int lower, upper, n, pop;
  std::vector<std::vector<int>> rows;
  std::vector<int64_t> sizes;
  std::vector<int> repeat;
  std::map<std::vector<int>, int> table;
  bool with_table = true;

  /* Imposes a row's order (unless the table knows it), sifts, and stores
     the resulting order and size in the row. */
  int realise(int r)
  {
    if (with_table) {
      auto it = table.find(rows[r]);
      if (it != table.end()) {
        sizes[r] = sizes[it->second];
        return 1;
      }
    }
    /* The final imposition of the best order places every variable. */
    const int64_t limit = with_table ? 20 * sizes[0] : 0;
    if (!dd_impose_range(k, rows[r].data(), n, lower, limit)) return 0;
    if (!kddSiftRange(k, lower, upper)) return 0;
    rows[r].assign(k->var_at_level + lower, k->var_at_level + upper + 1);
    sizes[r] = kddSizeMeasure(k);
    return 1;
  }
  /* Counts row r in the table. */
  void enter(int r)
  {
    auto it = table.find(rows[r]);
    if (it != table.end()) {
      repeat[it->second]++;
    }
    else {
      table.emplace(rows[r], r);
      repeat[r] = 1;
    }
  }
  int roulette(const std::vector<double>& wheel)
  {
    double spin = wheel[pop - 1] * dd_random_unit();
    for (int i = 0; i < pop; i++) {
      if (spin <= wheel[i]) return i;
    }
    return pop - 1;
  }
  /* Partially mapped crossover of two parents into rows pop and pop+1. */
  void crossover(int mother, int father)
  {
    const int c1 = kddRandomBelow(n);
    int c2;
    do {
      c2 = kddRandomBelow(n);
    } while (c2 == c1);
    std::vector<int> inv_a(k->var_count, -1), inv_b(k->var_count, -1);
    std::vector<int>& a = rows[pop];
    std::vector<int>& b = rows[pop + 1];
    const std::vector<int>& mo = rows[mother];
    const std::vector<int>& fa = rows[father];
    for (int i = c1; i != c2; i = (i + 1) % n) {
      a[i] = fa[i];
      inv_a[a[i]] = i;
      b[i] = mo[i];
      inv_b[b[i]] = i;
    }
    for (int i = c2; i != c1; i = (i + 1) % n) {
      int v = i, u;
      do {
        u = mo[v];
        v = inv_a[u];
      } while (v != -1);
      a[i] = u;
      inv_a[u] = i;
      v = i;
      do {
        u = fa[v];
        v = inv_b[u];
      } while (v != -1);
      b[i] = u;
      inv_b[u] = i;
    }
  }
  /* A child replaces the largest member not shared with another row when
     it is smaller. */
  void place_child(int child)
  {
    int large = -1;
    for (int i = 0; i < pop; i++) {
      if (repeat[i] > 1) continue;
      if (large < 0 || sizes[i] >= sizes[large]) large = i;
    }
    if (large < 0 || sizes[child] >= sizes[large]) return;
    auto it = table.find(rows[large]);
    if (it != table.end()) {
      int owner = it->second;
      if (--repeat[owner] == 0) table.erase(it);
    }
    rows[large] = rows[child];
    sizes[large] = sizes[child];
    enter(large);
  }
};

}  // namespace

int kddReorderByGenetic(DdKernel* k, int lower, int upper)
{
  if (!kddSiftRange(k, lower, upper)) return 0;
  const int n = upper - lower + 1;
  if (n <= 1) return 1;
  int pop = k->ga_population;
  if (pop == 0) pop = 3 * n > 120 ? 120 : 3 * n;
  if (pop < 4) pop = 4;
  DdGenetic g;
  g.k = k;
  g.lower = lower;
  g.upper = upper;
  g.n = n;
  g.pop = pop;
  g.rows.assign((size_t)pop + 2, std::vector<int>((size_t)n));
  g.sizes.assign((size_t)pop + 2, 0);
  g.repeat.assign((size_t)pop, 0);
  g.rows[0].assign(k->var_at_level + lower, k->var_at_level + upper + 1);
  g.sizes[0] = kddSizeMeasure(k);
  g.table.emplace(g.rows[0], 0);
  g.repeat[0] = 1;
  for (int c = 0; c < n; c++) g.rows[1][c] = g.rows[0][n - 1 - c];
  for (int r = 2; r < pop; r++) {
    std::vector<char> taken((size_t)n, 0);
    for (int c = 0; c < n; c++) {
      int p;
      do {
        p = kddRandomBelow(n);
      } while (taken[p]);
      taken[p] = 1;
      g.rows[r][c] = k->var_at_level[lower + p];
    }
  }
  for (int r = 1; r < pop; r++) {
    if (!g.realise(r)) return 0;
    g.enter(r);
  }
  int crossovers = k->ga_crossovers;
  if (crossovers == 0) crossovers = 3 * n > 60 ? 60 : 3 * n;
  std::vector<double> wheel((size_t)pop);
  for (int c = 0; c < crossovers; c++) {
    double sum = 0.0;
    for (int i = 0; i < pop; i++) {
      sum += 1.0 / (double)(g.sizes[i] > 0 ? g.sizes[i] : 1);
      wheel[i] = sum;
    }
    int mother = g.roulette(wheel);
    int father;
    do {
      father = g.roulette(wheel);
    } while (father == mother);
    g.crossover(mother, father);
    for (int child = pop; child <= pop + 1; child++) {
      if (!g.realise(child)) return 0;
      g.place_child(child);
    }
  }
  int best = 0;
  for (int i = 1; i < pop; i++) {
    if (g.sizes[i] < g.sizes[best]) best = i;
  }
  g.table.clear();
  g.with_table = false;
  return g.realise(best);
}
