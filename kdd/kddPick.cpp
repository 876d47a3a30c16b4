/* Picking cubes and minterms, deterministically or at random, the
   package's random number generator, cubes with the fewest literals and
   expansion of a cube into a prime implicant. */
#include <new>
#include <unordered_map>

#include "kdd/kddInt.h"

/* ------------------------------------------------------------------ */
/* Random numbers: two multiplicative congruential generators combined,
   with a shuffle table. One state per process.                        */
/* ------------------------------------------------------------------ */

#define DD_RAND_TABLE 64
#define DD_MODULUS1 2147483563
#define DD_MODULUS2 2147483399
#define DD_STEP_SHIFT 33554431 /* (DD_MODULUS1 - 1) / DD_RAND_TABLE, rounded down */

static int64_t dd_rand_primary = 0;
static int64_t dd_rand_secondary = 0;
static int64_t dd_rand_selector = 0;
static int64_t dd_rand_table[DD_RAND_TABLE];

static inline int64_t dd_primary_step(int64_t x)
{
  x = 40014 * (x % 53668) - 12211 * (x / 53668);
  return x < 0 ? x + DD_MODULUS1 : x;
}

static inline int64_t dd_secondary_step(int64_t y)
{
  y = 40692 * (y % 52774) - 3791 * (y / 52774);
  return y < 0 ? y + DD_MODULUS2 : y;
}

void Kdd_SeedRandom(int32_t seed)
{
  int64_t s = seed < 0 ? -(int64_t)seed : (int64_t)seed;
  if (s == 0) s = 1;
  dd_rand_primary = s;
  dd_rand_secondary = s;
  for (int i = 0; i < DD_RAND_TABLE + 11; i++) {
    dd_rand_primary = dd_primary_step(dd_rand_primary);
    dd_rand_table[i % DD_RAND_TABLE] = dd_rand_primary;
  }
  dd_rand_selector = dd_rand_table[1];
}

int32_t Kdd_NextRandom(void)
{
  if (dd_rand_primary == 0) Kdd_SeedRandom(1);
  dd_rand_primary = dd_primary_step(dd_rand_primary);
  dd_rand_secondary = dd_secondary_step(dd_rand_secondary);
  int64_t i = dd_rand_selector / DD_STEP_SHIFT;
  dd_rand_selector = dd_rand_table[i] - dd_rand_secondary;
  dd_rand_table[i] = dd_rand_primary;
  if (dd_rand_selector < 1) dd_rand_selector += DD_MODULUS1 - 1;
  return (int32_t)(dd_rand_selector - 1);
}

/* ------------------------------------------------------------------ */
/* Cubes                                                               */
/* ------------------------------------------------------------------ */

static void dd_fill_dont_care(DdKernel* k, char* string)
{
  for (int i = 0; i < k->var_count; i++) string[i] = 2;
}

int Kdd_bddPickCube(DdKernel* k, DdEdge f, char* string)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (string == NULL || f == NULL || f == zero) return 0;
  dd_fill_dont_care(k, string);
  while (f != one && !Kdd_IsLeaf(f)) {
    DdEdge t, e;
    kddNodeBranches(f, &t, &e);
    uint32_t index = Kdd_Regular(f)->var_index;
    if (t == one) {
      string[index] = 1;
      break;
    }
    if (e == one) {
      string[index] = 0;
      break;
    }
    if (t == zero) {
      string[index] = 0;
      f = e;
    }
    else {
      string[index] = 1;
      f = t;
    }
  }
  return 1;
}

int Kdd_bddRandomCube(DdKernel* k, DdEdge f, char* string)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (string == NULL || f == NULL || f == zero) return 0;
  dd_fill_dont_care(k, string);
  while (!Kdd_IsLeaf(f)) {
    DdEdge t, e;
    kddNodeBranches(f, &t, &e);
    uint32_t index = Kdd_Regular(f)->var_index;
    int dir;
    if (t == zero) dir = 0;
    else if (e == zero) dir = 1;
    else dir = (Kdd_NextRandom() & 0x2000) >> 13;
    string[index] = (char)dir;
    f = dir ? t : e;
  }
  return 1;
}

int Kdd_bddPickOneCube(DdKernel* k, DdEdge f, char* string) { return Kdd_bddRandomCube(k, f, string); }

/* ------------------------------------------------------------------ */
/* Minterms                                                            */
/* ------------------------------------------------------------------ */

/* Pick string of a cube of f (random or not) with every given variable
   left open set by `fill`; null when f has no cube or memory ran out. */
template <typename Fill>
static char* dd_minterm_string(DdKernel* k, DdEdge f, DdEdge* vars, int n, bool random,
                               Fill fill)
{
  char* string = ALLOC(char, k->var_count > 0 ? k->var_count : 1);
  if (string == NULL) return NULL;
  int ok = random ? Kdd_bddRandomCube(k, f, string) : Kdd_bddPickCube(k, f, string);
  if (!ok) {
    FREE(string);
    return NULL;
  }
  for (int i = 0; i < n; i++) {
    uint32_t index = Kdd_Regular(vars[i])->var_index;
    if (string[index] == 2) string[index] = fill();
  }
  return string;
}

static inline DdEdge dd_literal(DdEdge var, const char* string)
{
  return Kdd_NotCond(var, string[Kdd_Regular(var)->var_index] == 0);
}

DdEdge Kdd_bddPickMinterm(DdKernel* k, DdEdge f, DdEdge* vars, int n)
{
  char* string = dd_minterm_string(k, f, vars, n, false, [] { return (char)0; });
  if (string == NULL) return NULL;
  DdEdge zero = Kdd_Not(k->leaf_true);
  DdEdge r = k->leaf_true;
  Kdd_IncRef(r);
  for (int i = 0; i < n; i++) {
    DdEdge lit = dd_literal(vars[i], string);
    if (!kddAccumulate(k, &r, [&](DdEdge acc) { return Kdd_bddIfThenElse(k, acc, lit, zero); })) {
      FREE(string);
      return NULL;
    }
  }
  FREE(string);
  if (Kdd_bddImplies(k, r, f)) {
    Kdd_DecRef(r);
    return r;
  }
  Kdd_DecRefRecursive(k, r);
  return NULL;
}

DdEdge Kdd_bddRandomMinterm(DdKernel* k, DdEdge f, DdEdge* vars, int n)
{
  if (f == NULL || f == Kdd_Not(k->leaf_true)) return NULL;
  char* string =
      dd_minterm_string(k, f, vars, n, true, [] { return (char)((Kdd_NextRandom() & 0x20) >> 5); });
  if (string == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  DdEdge r = k->leaf_true;
  Kdd_IncRef(r);
  for (int i = n - 1; i >= 0; i--) {
    DdEdge lit = dd_literal(vars[i], string);
    if (!kddAccumulate(k, &r, [&](DdEdge acc) { return Kdd_bddConj(k, lit, acc); })) {
      FREE(string);
      return NULL;
    }
  }
  FREE(string);
  Kdd_DecRef(r);
  return r;
}

/* ------------------------------------------------------------------ */
/* Widest cube                                                         */
/* ------------------------------------------------------------------ */

namespace {
struct DdPathPair {
  int32_t to_one;
  int32_t to_zero;
};

/* Fewest literals on a path to one and to zero, memoised per vertex. */
struct DdPathLengths {
  DdKernel* k;
  std::unordered_map<DdVertex*, DdPathPair> table;

  DdPathPair of_node(DdVertex* v)
  {
    if (v->var_index == DD_LEAF_INDEX) {
      if (v == k->leaf_false) return {DD_NO_PATH, 0};
      return {0, DD_NO_PATH};
    }
    auto it = table.find(v);
    if (it != table.end()) return it->second;
    DdPathPair t = of_edge(v->then_edge), e = of_edge(v->else_edge);
    int32_t one = (t.to_one < e.to_one ? t.to_one : e.to_one) + 1;
    int32_t zero = (t.to_zero < e.to_zero ? t.to_zero : e.to_zero) + 1;
    DdPathPair p{one < DD_NO_PATH ? one : DD_NO_PATH, zero < DD_NO_PATH ? zero : DD_NO_PATH};
    try {
      table.emplace(v, p);
    }
    catch (const std::bad_alloc&) {
      /* Not stored: computed again when met again. */
    }
    return p;
  }
  DdPathPair of_edge(DdEdge e)
  {
    DdPathPair p = of_node(Kdd_Regular(e));
    if (Kdd_IsComplement(e)) return {p.to_zero, p.to_one};
    return p;
  }
};
}  // namespace

static DdEdge dd_widest_cube(DdKernel* k, DdEdge f, int* length)
{
  DdPathLengths lengths{k, {}};
  int32_t cost = lengths.of_edge(f).to_one;
  *length = cost;
  DdEdge cube = k->leaf_true;
  Kdd_IncRef(cube);
  while (!Kdd_IsLeaf(f)) {
    DdEdge t, e;
    kddNodeBranches(f, &t, &e);
    DdEdge var = k->projections[Kdd_Regular(f)->var_index];
    DdEdge lit;
    if (lengths.of_edge(t).to_one == cost - 1) {
      lit = var;
      f = t;
    }
    else if (lengths.of_edge(e).to_one == cost - 1) {
      lit = Kdd_Not(var);
      f = e;
    }
    else {
      fprintf(k->error_stream, "We shouldn't be here!\n");
      k->error_code = DdErr_Internal;
      Kdd_DecRefRecursive(k, cube);
      return NULL;
    }
    if (!kddAccumulate(k, &cube, [&](DdEdge acc) { return kddBddConjRecur(k, acc, lit); })) {
      return NULL;
    }
    cost--;
  }
  Kdd_DecRef(cube);
  return cube;
}

DdEdge Kdd_bddWidestCube(DdKernel* k, DdEdge f, int* length)
{
  DdEdge zero = Kdd_Not(k->leaf_true);
  if (f == zero || f == k->leaf_false) {
    *length = DD_NO_PATH;
    return zero;
  }
  try {
    return kddRetry(k, [&] { return dd_widest_cube(k, f, length); });
  }
  catch (const std::bad_alloc&) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
}

/* ------------------------------------------------------------------ */
/* Prime expansion                                                     */
/* ------------------------------------------------------------------ */

static DdEdge dd_expand_to_prime(DdKernel* k, DdEdge cube, DdEdge f)
{
  DdEdge zero = Kdd_Not(k->leaf_true);
  DdEdge res = cube;
  Kdd_IncRef(res);
  DdEdge scan = cube;
  while (!Kdd_IsLeaf(scan)) {
    DdEdge var = k->projections[Kdd_Regular(scan)->var_index];
    DdEdge expanded = Kdd_bddSome(k, res, var);
    if (expanded == NULL) {
      Kdd_DecRefRecursive(k, res);
      return NULL;
    }
    Kdd_IncRef(expanded);
    if (Kdd_bddImplies(k, expanded, f)) {
      Kdd_DecRefRecursive(k, res);
      res = expanded;
    }
    else {
      Kdd_DecRefRecursive(k, expanded);
    }
    DdEdge t, e;
    kddNodeBranches(scan, &t, &e);
    if (t == zero) scan = e;
    else if (e == zero) scan = t;
    else {
      Kdd_DecRefRecursive(k, res);
      return NULL;
    }
  }
  if (scan == k->leaf_true) {
    Kdd_DecRef(res);
    return res;
  }
  Kdd_DecRefRecursive(k, res);
  return NULL;
}

DdEdge Kdd_bddExpandToPrime(DdKernel* k, DdEdge cube, DdEdge f)
{
  if (!Kdd_bddImplies(k, cube, f)) return NULL;
  return kddRetry(k, [&] { return dd_expand_to_prime(k, cube, f); });
}
