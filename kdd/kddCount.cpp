/* Read-only questions about decision diagrams: sizes, node lists, node and
   cube enumeration, supports, minterm counts, cubes from indices and the
   memory-locality measure. */
#include <math.h>
#include <stdlib.h>

#include <new>
#include <unordered_map>
#include <vector>

#include "kdd/kddInt.h"

/* ------------------------------------------------------------------ */
/* Sizes and node lists                                                */
/* ------------------------------------------------------------------ */

int kddMarkAndCount(DdVertex* v)
{
  if (kddIsMarked(v)) return 0;
  kddFlipMark(v);
  if (v->var_index == DD_LEAF_INDEX) return 1;
  return 1 + kddMarkAndCount(Kdd_Regular(v->then_edge)) +
         kddMarkAndCount(Kdd_Regular(v->else_edge));
}

void kddUnmarkNodes(DdVertex* v)
{
  if (!kddIsMarked(v)) return;
  kddFlipMark(v);
  if (v->var_index == DD_LEAF_INDEX) return;
  kddUnmarkNodes(Kdd_Regular(v->then_edge));
  kddUnmarkNodes(Kdd_Regular(v->else_edge));
}

int Kdd_GraphSize(DdEdge f)
{
  DdVertex* v = Kdd_Regular(f);
  int n = kddMarkAndCount(v);
  kddUnmarkNodes(v);
  return n;
}

/* Stores the marked vertices below v, children first, clearing the marks. */
static void dd_collect_recur(DdVertex* v, DdVertex** array, int* pos)
{
  if (!kddIsMarked(v)) return;
  kddFlipMark(v);
  if (v->var_index != DD_LEAF_INDEX) {
    dd_collect_recur(Kdd_Regular(v->then_edge), array, pos);
    dd_collect_recur(Kdd_Regular(v->else_edge), array, pos);
  }
  array[(*pos)++] = v;
}

DdVertex** kddCollectNodeArray(DdVertex* v, int* count)
{
  int n = kddMarkAndCount(v);
  DdVertex** array = ALLOC(DdVertex*, n);
  if (array == NULL) {
    kddUnmarkNodes(v);
    return NULL;
  }
  int pos = 0;
  dd_collect_recur(v, array, &pos);
  *count = n;
  return array;
}

/* ------------------------------------------------------------------ */
/* Enumerations                                                        */
/* ------------------------------------------------------------------ */

static DdGenerator* dd_gen_alloc(DdKernel* k, int kind)
{
  DdGenerator* g = ALLOC(DdGenerator, 1);
  if (g == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  g->manager = k;
  g->kind = kind;
  g->status = 0;
  g->cube = NULL;
  g->value = NULL;
  g->node_count = 0;
  g->depth = 0;
  g->stack = NULL;
  g->node = NULL;
  return g;
}

DdGenerator* Kdd_NodeGenFirst(DdKernel* k, DdEdge f, DdEdge* node)
{
  if (k == NULL || f == NULL) return NULL;
  DdGenerator* g = dd_gen_alloc(k, DD_GEN_NODES);
  if (g == NULL) return NULL;
  int count = 0;
  g->stack = kddCollectNodeArray(Kdd_Regular(f), &count);
  if (g->stack == NULL) {
    FREE(g);
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  g->node_count = count;
  if (g->depth < g->node_count) {
    g->status = 1;
    g->node = g->stack[g->depth];
    *node = g->node;
  }
  return g;
}

int Kdd_NodeGenNext(DdGenerator* g, DdEdge* node)
{
  if (g->status == 0) return 0;
  g->depth++;
  if (g->depth < g->node_count) {
    g->node = g->stack[g->depth];
    *node = g->node;
    return 1;
  }
  g->status = 0;
  return 0;
}

static inline DdEdge dd_child(DdEdge e, int then_side)
{
  DdVertex* v = Kdd_Regular(e);
  return Kdd_NotCond(then_side ? v->then_edge : v->else_edge, Kdd_IsComplement(e));
}

/* Moves to the next untried then-branch above the top of the path; false
   when the enumeration is exhausted. */
static bool dd_cube_backtrack(DdGenerator* g)
{
  for (;;) {
    if (g->depth <= 1) {
      g->status = 0;
      g->depth = 0;
      return false;
    }
    DdEdge top = g->stack[g->depth - 1];
    DdEdge prev = g->stack[g->depth - 2];
    DdEdge next = dd_child(prev, 1);
    if (next != top) {
      g->cube[Kdd_Regular(prev)->var_index] = 1;
      g->stack[g->depth - 1] = next;
      return true;
    }
    g->cube[Kdd_Regular(prev)->var_index] = 2;
    g->depth--;
  }
}

/* Descends else-branches first to the next leaf that is neither the
   logical zero nor the background. */
static void dd_cube_descend(DdGenerator* g)
{
  DdKernel* k = g->manager;
  DdEdge zero = Kdd_Not(k->leaf_true);
  for (;;) {
    DdEdge top = g->stack[g->depth - 1];
    if (!Kdd_IsLeaf(top)) {
      g->cube[Kdd_Regular(top)->var_index] = 0;
      g->stack[g->depth++] = dd_child(top, 0);
      continue;
    }
    if (top == zero || top == k->background) {
      if (!dd_cube_backtrack(g)) return;
      continue;
    }
    g->status = 1;
    g->value = Kdd_LeafValue(top);
    return;
  }
}

DdGenerator* Kdd_CubeGenFirst(DdKernel* k, DdEdge f, int32_t** cube, node_ptr* value)
{
  if (k == NULL || f == NULL) return NULL;
  DdGenerator* g = dd_gen_alloc(k, DD_GEN_CUBES);
  if (g == NULL) return NULL;
  g->value = Kdd_LeafValue(k->leaf_false);
  int n = k->var_count;
  g->cube = ALLOC(int32_t, n > 0 ? n : 1);
  g->stack = ALLOC(DdEdge, n + 1);
  if (g->cube == NULL || g->stack == NULL) {
    FREE(g->cube);
    FREE(g->stack);
    FREE(g);
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < n; i++) g->cube[i] = 2;
  for (int i = 0; i <= n; i++) g->stack[i] = NULL;
  g->stack[g->depth++] = f;
  dd_cube_descend(g);
  *cube = g->cube;
  *value = g->value;
  return g;
}

int Kdd_CubeGenNext(DdGenerator* g, int32_t** cube, node_ptr* value)
{
  if (g->status == 0) return 0;
  if (!dd_cube_backtrack(g)) return 0;
  dd_cube_descend(g);
  if (g->status == 0) return 0;
  *cube = g->cube;
  *value = g->value;
  return 1;
}

int Kdd_GenExhausted(DdGenerator* g) { return g == NULL || g->status == 0; }

int Kdd_GenDestroy(DdGenerator* g)
{
  if (g == NULL) return 0;
  switch (g->kind) {
  case DD_GEN_CUBES:
  case DD_GEN_ZDD_PATHS:
    FREE(g->cube);
    FREE(g->stack);
    FREE(g);
    break;
  case DD_GEN_NODES:
    FREE(g->stack);
    FREE(g);
    break;
  case DD_GEN_PRIMES:
    FREE(g->cube);
    if (g->node != NULL) Kdd_DecRefRecursive(g->manager, g->node);
    FREE(g);
    break;
  default: break;
  }
  return 0;
}

/* ------------------------------------------------------------------ */
/* Supports                                                            */
/* ------------------------------------------------------------------ */

static void dd_mark_support(DdVertex* v, int* support)
{
  if (v->var_index == DD_LEAF_INDEX || kddIsMarked(v)) return;
  support[v->var_index] = 1;
  dd_mark_support(Kdd_Regular(v->then_edge), support);
  dd_mark_support(Kdd_Regular(v->else_edge), support);
  kddFlipMark(v);
}

/* Support array of the diagrams, all entries 0 at first; null (with the
   error code set) when out of memory. */
static int* dd_support_array(DdKernel* k, const DdEdge* fs, int n)
{
  int size = k->var_count > k->zdd_var_count ? k->var_count : k->zdd_var_count;
  int* support = ALLOC(int, size > 0 ? size : 1);
  if (support == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < size; i++) support[i] = 0;
  for (int i = 0; i < n; i++) dd_mark_support(Kdd_Regular(fs[i]), support);
  for (int i = 0; i < n; i++) kddUnmarkNodes(Kdd_Regular(fs[i]));
  return support;
}

/* Builds, bottom-up, cubes of the variables that `pick` assigns to one of
   `count` cubes (or to none, -1). The cubes are handed back unreferenced;
   on failure every partial cube is released and false returned. */
template <typename Conj, typename Pick>
static bool dd_assemble_cubes(DdKernel* k, DdEdge* cubes, int count, Conj conj, Pick pick)
{
  DdEdge one = k->leaf_true;
  for (int c = 0; c < count; c++) {
    cubes[c] = one;
    Kdd_IncRef(one);
  }
  for (int j = k->var_count - 1; j >= 0; j--) {
    int index = k->var_at_level[j];
    int c = pick(index);
    if (c < 0) continue;
    DdEdge var = k->projections[index];
    if (!kddAccumulate(k, &cubes[c], [&](DdEdge acc) { return conj(acc, var); })) {
      for (int i = 0; i < count; i++) {
        if (i != c) Kdd_DecRefRecursive(k, cubes[i]);
      }
      return false;
    }
  }
  for (int c = 0; c < count; c++) Kdd_DecRef(cubes[c]);
  return true;
}

DdEdge Kdd_SupportCube(DdKernel* k, DdEdge f)
{
  int* support = dd_support_array(k, &f, 1);
  if (support == NULL) return NULL;
  DdEdge cube = NULL;
  DdEdge r = kddRetry(k, [&]() -> DdEdge {
    bool ok = dd_assemble_cubes(
        k, &cube, 1, [k](DdEdge a, DdEdge b) { return kddBddConjRecur(k, a, b); },
        [support](int i) { return support[i] ? 0 : -1; });
    return ok ? cube : NULL;
  });
  FREE(support);
  return r;
}

DdEdge Kdd_ArraySupportCube(DdKernel* k, DdEdge* fs, int n)
{
  if (n <= 0) return k->leaf_true;
  int* support = dd_support_array(k, fs, n);
  if (support == NULL) return NULL;
  DdEdge cube = NULL;
  bool ok = dd_assemble_cubes(
      k, &cube, 1, [k](DdEdge a, DdEdge b) { return Kdd_bddConj(k, a, b); },
      [support](int i) { return support[i] ? 0 : -1; });
  FREE(support);
  return ok ? cube : NULL;
}

int Kdd_SplitSupports(DdKernel* k, DdEdge f, DdEdge g, DdEdge* common, DdEdge* only_f,
                      DdEdge* only_g)
{
  int* sf = dd_support_array(k, &f, 1);
  if (sf == NULL) return 0;
  int* sg = dd_support_array(k, &g, 1);
  if (sg == NULL) {
    FREE(sf);
    return 0;
  }
  DdEdge cubes[3];
  bool ok = dd_assemble_cubes(
      k, cubes, 3, [k](DdEdge a, DdEdge b) { return Kdd_bddConj(k, a, b); },
      [sf, sg](int i) { return sf[i] ? (sg[i] ? 0 : 1) : (sg[i] ? 2 : -1); });
  FREE(sf);
  FREE(sg);
  if (!ok) return 0;
  *common = cubes[0];
  *only_f = cubes[1];
  *only_g = cubes[2];
  return 1;
}

/* ------------------------------------------------------------------ */
/* Minterm counts                                                      */
/* ------------------------------------------------------------------ */

namespace {
struct DdMintermCounter {
  DdKernel* k;
  double max;
  std::unordered_map<DdEdge, double> table;

  double count(DdEdge e)
  {
    if (Kdd_IsLeaf(e)) {
      return (e == k->background || e == Kdd_Not(k->leaf_true)) ? 0.0 : max;
    }
    auto it = table.find(e);
    if (it != table.end()) return it->second;
    double c = count(dd_child(e, 1));
    double d = count(dd_child(e, 0));
    double r = c * 0.5 + d * 0.5;
    table.emplace(e, r);
    return r;
  }
};
}  // namespace

double Kdd_MintermCount(DdKernel* k, DdEdge f, int n)
{
  try {
    DdMintermCounter counter{k, pow(2.0, (double)n), {}};
    return counter.count(f);
  }
  catch (const std::bad_alloc&) {
    k->error_code = DdErr_NoMemory;
    return -1.0;
  }
}

double Kdd_MintermDensity(DdKernel* k, DdEdge f, int n)
{
  if (n == 0) n = k->var_count;
  double count = Kdd_MintermCount(k, f, n);
  if (count == -1.0) return -1.0;
  return count / (double)Kdd_GraphSize(f);
}

/* ------------------------------------------------------------------ */
/* Cubes from indices                                                  */
/* ------------------------------------------------------------------ */

DdEdge Kdd_CubeFromIndices(DdKernel* k, const int* indices, int n)
{
  DdEdge cube = k->leaf_true;
  Kdd_IncRef(cube);
  for (int i = n - 1; i >= 0; i--) {
    int index = indices[i];
    bool ok = kddAccumulate(k, &cube, [k, index](DdEdge acc) -> DdEdge {
      DdEdge var = Kdd_bddVarOfIndex(k, index);
      return var == NULL ? NULL : Kdd_bddConj(k, var, acc);
    });
    if (!ok) return NULL;
  }
  Kdd_DecRef(cube);
  return cube;
}

/* ------------------------------------------------------------------ */
/* Memory locality                                                     */
/* ------------------------------------------------------------------ */

static inline double dd_distance(const void* a, const void* b)
{
  uintptr_t x = (uintptr_t)a, y = (uintptr_t)b;
  return (double)(x > y ? x - y : y - x);
}

double Kdd_MeanNodeDistance(DdKernel* k)
{
  if (k->var_count == 0) return 0.0;
  double child_sum = 0, child_count = 0, chain_sum = 0, chain_count = 0;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      for (DdVertex* v = lt->buckets[j]; v != &k->chain_end; v = v->chain) {
        child_sum += dd_distance(v, v->then_edge) + dd_distance(v, Kdd_Regular(v->else_edge));
        child_count += 2;
        if (v->chain != &k->chain_end) {
          chain_sum += dd_distance(v, v->chain);
          chain_count += 1;
        }
      }
    }
  }
  const DdLevelTable* lt = &k->leaf_table;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    for (DdVertex* v = lt->buckets[j]; v != NULL; v = v->chain) {
      if (v->chain != NULL) {
        chain_sum += dd_distance(v, v->chain);
        chain_count += 1;
      }
    }
  }
  double total = child_count + chain_count;
  return total > 0 ? (child_sum + chain_sum) / total : 0.0;
}
