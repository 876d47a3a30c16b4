/* Cofactors, composition, substitution, renaming and variable maps. */
#include <vector>

#include "kdd/kddInt.h"

int kddIsCube(DdKernel* k, DdEdge g)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  while (g != one) {
    if (Kdd_IsLeaf(g)) return 0;
    DdEdge t, e;
    kddNodeBranches(g, &t, &e);
    if (e == zero) g = t;
    else if (t == zero) g = e;
    else return 0;
  }
  return 1;
}

static inline bool dd_is_zero(DdKernel* k, DdEdge e)
{
  return e == Kdd_Not(k->leaf_true) || e == k->leaf_false;
}

static inline void dd_release2(DdKernel* k, DdEdge a, DdEdge b)
{
  Kdd_DecRefRecursive(k, a);
  Kdd_DecRefRecursive(k, b);
}

/* If c then t else e, with t and e held by the caller with one reference
   each: the references are given back (or released on failure). */
static DdEdge dd_ite_release(DdKernel* k, DdEdge c, DdEdge t, DdEdge e)
{
  DdEdge r = kddBddIfThenElseRecur(k, c, t, e);
  if (r == NULL) {
    dd_release2(k, t, e);
    return NULL;
  }
  Kdd_IncRef(r);
  dd_release2(k, t, e);
  Kdd_DecRef(r);
  return r;
}

/* Builders of a vertex from the variable index and two computed children
   held by the caller as above. */
static DdEdge dd_build_bdd(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  /* Above both children the vertex itself is the result. */
  uint32_t level = (uint32_t)k->level_of_var[index];
  if (level < kddLevel(k, t) && level < kddLevel(k, e)) return kddMakeVertexHeld(k, index, t, e);
  return dd_ite_release(k, k->projections[index], t, e);
}


/* Computes t = step(a1), e = step(a0), referencing t meanwhile, and builds
   the vertex of `index`. */
template <typename Step, typename Build>
static inline DdEdge dd_two_children(DdKernel* k, int index, Step step, Build build)
{
  DdEdge t = step(1);
  if (t == NULL) return NULL;
  Kdd_IncRef(t);
  DdEdge e = step(0);
  if (e == NULL) {
    Kdd_DecRefRecursive(k, t);
    return NULL;
  }
  Kdd_IncRef(e);
  return build(k, index, t, e);
}

/* ------------------------------------------------------------------ */
/* Cofactor by a cube                                                  */
/* ------------------------------------------------------------------ */

DdEdge Kdd_Cofactor(DdKernel* k, DdEdge f, DdEdge g)
{
  if (Kdd_IsLeaf(f) || g == k->leaf_true) return f;
  DdVertex* F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_Cofactor), F, g);
  if (r != NULL) return Kdd_NotCond(r, comp);
  uint32_t topf = kddLevel(k, F), topg = kddLevel(k, g);
  DdEdge f1 = F, f0 = F, g1 = g, g0 = g;
  if (topf <= topg) {
    f1 = F->then_edge;
    f0 = F->else_edge;
  }
  if (topg <= topf) kddNodeBranches(g, &g1, &g0);
  if (topf >= topg) {
    if (dd_is_zero(k, g0)) {
      r = Kdd_Cofactor(k, f1, g1);
    }
    else if (dd_is_zero(k, g1)) {
      r = Kdd_Cofactor(k, f0, g0);
    }
    else {
      fprintf(k->report_stream, "Kdd_Cofactor: Invalid restriction 2\n");
      k->error_code = DdErr_BadArgument;
      return NULL;
    }
  }
  else {
    r = dd_two_children(
        k, (int)F->var_index, [&](int hi) { return Kdd_Cofactor(k, hi ? f1 : f0, g); },
        kddMakeVertexHeld);
  }
  if (r == NULL) return NULL;
  kddMemoPut2(k, DD_TAG(Kdd_Cofactor), F, g, r);
  return Kdd_NotCond(r, comp);
}

/* ------------------------------------------------------------------ */
/* Substitution of one variable                                        */
/* ------------------------------------------------------------------ */

/* The walk shared by the BDD and ADD substitutions: `tag` names their
   computed-table entries, `ite` replaces the variable, `build` makes the
   vertices above it. */
template <typename Ite, typename Build>
static DdEdge dd_substitute(DdKernel* k, DdEdge f, DdEdge g, DdEdge p, uintptr_t tag, Ite ite,
                            Build build)
{
  DdVertex* F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  uint32_t lf = kddLevel(k, F), lp = kddLevel(k, p);
  if (lf > lp) return f;
  DdEdge r = kddMemoGet3(k, tag, F, g, p);
  if (r != NULL) return Kdd_NotCond(r, comp);
  if (lf == lp) {
    r = ite(k, g, F->then_edge, F->else_edge);
  }
  else {
    uint32_t lg = kddLevel(k, g);
    uint32_t top = lf <= lg ? lf : lg;
    DdEdge f1 = F, f0 = F, g1 = g, g0 = g;
    if (lf == top) {
      f1 = F->then_edge;
      f0 = F->else_edge;
    }
    if (lg == top) kddNodeBranches(g, &g1, &g0);
    r = dd_two_children(
        k, k->var_at_level[top],
        [&](int hi) {
          return hi ? dd_substitute(k, f1, g1, p, tag, ite, build)
                    : dd_substitute(k, f0, g0, p, tag, ite, build);
        },
        build);
  }
  if (r == NULL) return NULL;
  kddMemoPut3(k, tag, F, g, p, r);
  return Kdd_NotCond(r, comp);
}

DdEdge kddBddSubstituteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge p)
{
  return dd_substitute(k, f, g, p, DD_BDD_SUBSTITUTE_TAG, kddBddIfThenElseRecur, dd_build_bdd);
}

DdEdge kddAddSubstituteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge p)
{
  return dd_substitute(k, f, g, p, DD_ADD_SUBSTITUTE_TAG, kddAddBoolIteRecur, kddMakeVertexHeld);
}

DdEdge Kdd_bddSubstitute(DdKernel* k, DdEdge f, DdEdge g, int v)
{
  if (v < 0 || v >= k->var_count) return NULL;
  DdEdge p = k->projections[v];
  return kddRetry(k, [&] { return kddBddSubstituteRecur(k, f, g, p); });
}

DdEdge Kdd_addSubstitute(DdKernel* k, DdEdge f, DdEdge g, int v)
{
  if (v < 0 || v >= k->var_count) return NULL;
  DdEdge p = k->projections[v];
  return kddRetry(k, [&] { return kddAddSubstituteRecur(k, f, g, p); });
}

/* ------------------------------------------------------------------ */
/* Simultaneous substitution                                           */
/* ------------------------------------------------------------------ */

/* Remembers r for the count-1 further visits of a shared vertex; a failed
   insertion releases r. */
static DdEdge dd_remember(DdKernel* k, DdRefTable* table, DdVertex* F, DdEdge r)
{
  if (F->refs == 1) return r;
  if (!kddRefTablePut1(table, F, r, (int64_t)F->refs - 1)) {
    Kdd_IncRef(r);
    Kdd_DecRefRecursive(k, r);
    return NULL;
  }
  return r;
}

DdEdge kddBddSubstituteVectorRecur(DdKernel* k, DdEdge f, DdEdge* vector, int deepest,
                                   DdRefTable* table)
{
  DdVertex* F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  if (F->var_index == DD_LEAF_INDEX || k->level_of_var[F->var_index] > deepest) return f;
  DdEdge r = kddRefTableGet1(table, F);
  if (r != NULL) return Kdd_NotCond(r, comp);
  r = dd_two_children(
      k, (int)F->var_index,
      [&](int hi) {
        return kddBddSubstituteVectorRecur(k, hi ? F->then_edge : F->else_edge, vector, deepest,
                                           table);
      },
      [&](DdKernel* kk, int index, DdEdge t, DdEdge e) {
        return dd_ite_release(kk, vector[index], t, e);
      });
  if (r == NULL) return NULL;
  r = dd_remember(k, table, F, r);
  return r == NULL ? NULL : Kdd_NotCond(r, comp);
}

/* Runs `step` with a fresh local table of one-vertex keys per attempt. */
template <typename Step>
static DdEdge dd_with_table(DdKernel* k, Step step)
{
  return kddRetry(k, [&]() -> DdEdge {
    DdRefTable* table = kddRefTableCreate(k, 1, 2);
    if (table == NULL) return NULL;
    DdEdge r = step(table);
    if (r != NULL) Kdd_IncRef(r);
    kddRefTableFree(table);
    if (r != NULL) Kdd_DecRef(r);
    return r;
  });
}

DdEdge Kdd_bddSubstituteVector(DdKernel* k, DdEdge f, DdEdge* vector)
{
  return dd_with_table(k, [&](DdRefTable* table) {
    int deepest = -1;
    for (int l = k->var_count - 1; l >= 0; l--) {
      int i = k->var_at_level[l];
      if (vector[i] != k->projections[i]) {
        deepest = l;
        break;
      }
    }
    return kddBddSubstituteVectorRecur(k, f, vector, deepest, table);
  });
}

/* ------------------------------------------------------------------ */
/* Renaming                                                            */
/* ------------------------------------------------------------------ */

/* The renaming walk shared by permutations (local table) and the
   variable map (computed table): `lookup` and `store` keep the results of
   shared vertices, `replace` builds (new variable, then, else). */
template <typename Lookup, typename Store, typename Replace>
static DdEdge dd_rename(DdKernel* k, DdEdge f, Lookup lookup, Store store, Replace replace)
{
  DdVertex* F = Kdd_Regular(f);
  if (F->var_index == DD_LEAF_INDEX) return f;
  int comp = Kdd_IsComplement(f);
  bool shared = F->refs != 1;
  if (shared) {
    DdEdge r = lookup(F);
    if (r != NULL) return Kdd_NotCond(r, comp);
  }
  kddPrefetchVertex(F->else_edge);
  DdEdge r = dd_two_children(
      k, (int)F->var_index,
      [&](int hi) { return dd_rename(k, hi ? F->then_edge : F->else_edge, lookup, store, replace); },
      [&](DdKernel*, int index, DdEdge t, DdEdge e) { return replace((uint32_t)index, t, e); });
  if (r == NULL) return NULL;
  if (shared) {
    r = store(F, r);
    if (r == NULL) return NULL;
  }
  return Kdd_NotCond(r, comp);
}

/* BDD replacement: if the variable of `to` then t else e; t and e are held
   by the caller and released here. */
static DdEdge dd_rename_bdd_step(DdKernel* k, int to, DdEdge t, DdEdge e)
{
  if (to < 0 || to >= k->var_count) {
    k->error_code = DdErr_BadArgument;
    dd_release2(k, t, e);
    return NULL;
  }
  return dd_build_bdd(k, to, t, e);
}

static DdEdge dd_rename_add_step(DdKernel* k, int to, DdEdge t, DdEdge e)
{
  DdEdge var = to < 0 ? NULL : kddFindOrAdd(k, to, k->leaf_true, k->leaf_false);
  if (var == NULL) {
    if (to < 0) k->error_code = DdErr_BadArgument;
    dd_release2(k, t, e);
    return NULL;
  }
  Kdd_IncRef(var);
  DdEdge r = kddAddBoolIteRecur(k, var, t, e);
  if (r != NULL) Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, var);
  dd_release2(k, t, e);
  if (r != NULL) Kdd_DecRef(r);
  return r;
}

template <typename Step>
static DdEdge dd_rename_with_table(DdKernel* k, DdEdge f, const int* perm, DdRefTable* table,
                                   Step step)
{
  return dd_rename(
      k, f, [&](DdVertex* F) { return kddRefTableGet1(table, F); },
      [&](DdVertex* F, DdEdge r) { return dd_remember(k, table, F, r); },
      [&](uint32_t index, DdEdge t, DdEdge e) { return step(k, perm[index], t, e); });
}

DdEdge kddBddRenameRecur(DdKernel* k, DdEdge f, const int* permutation, DdRefTable* table)
{
  return dd_rename_with_table(k, f, permutation, table, dd_rename_bdd_step);
}

DdEdge kddAddRenameRecur(DdKernel* k, DdEdge f, const int* permutation, DdRefTable* table)
{
  return dd_rename_with_table(k, f, permutation, table, dd_rename_add_step);
}

DdEdge Kdd_bddRenameVariables(DdKernel* k, DdEdge f, const int* permutation)
{
  return dd_with_table(k, [&](DdRefTable* t) { return kddBddRenameRecur(k, f, permutation, t); });
}

DdEdge Kdd_addRenameVariables(DdKernel* k, DdEdge f, const int* permutation)
{
  return dd_with_table(k, [&](DdRefTable* t) { return kddAddRenameRecur(k, f, permutation, t); });
}

/* ------------------------------------------------------------------ */
/* Exchanges and the variable map                                      */
/* ------------------------------------------------------------------ */

/* Identity permutation over the current variables with the pairs
   (x[i], y[i]) exchanged, for the i that `step` selects. */
static std::vector<int> dd_pair_permutation(DdKernel* k, DdEdge* x, DdEdge* y, int n, int step)
{
  std::vector<int> perm((size_t)k->var_count);
  for (int i = 0; i < k->var_count; i++) perm[i] = i;
  for (int i = 0; i < n; i += step) {
    int a = (int)Kdd_NodeIndex(x[i]);
    int b = (int)Kdd_NodeIndex(y[i]);
    perm[a] = b;
    perm[b] = a;
  }
  return perm;
}

DdEdge Kdd_bddExchangeVariables(DdKernel* k, DdEdge f, DdEdge* x, DdEdge* y, int n)
{
  std::vector<int> perm = dd_pair_permutation(k, x, y, n, 1);
  return Kdd_bddRenameVariables(k, f, perm.data());
}

DdEdge Kdd_addExchangeVariables(DdKernel* k, DdEdge f, DdEdge* x, DdEdge* y, int n)
{
  std::vector<int> perm = dd_pair_permutation(k, x, y, n, 1);
  return Kdd_addRenameVariables(k, f, perm.data());
}

DdEdge Kdd_bddExchangeInTriples(DdKernel* k, DdEdge f, DdEdge* x, int n)
{
  /* Pairs (x[i], x[i+1]) for i = 0, 3, 6, ... while i < n - 2. */
  std::vector<int> perm = dd_pair_permutation(k, x, x + 1, n - 2, 3);
  return Kdd_bddRenameVariables(k, f, perm.data());
}

int Kdd_InstallVariableMap(DdKernel* k, DdEdge* x, DdEdge* y, int n)
{
  if (k->var_map != NULL) {
    kddMemoFlush(k);
  }
  else {
    k->var_map = ALLOC(int32_t, k->var_capacity);
    if (k->var_map == NULL) {
      k->error_code = DdErr_NoMemory;
      return 0;
    }
    k->mem_in_use += sizeof(int32_t) * (uint64_t)k->var_capacity;
  }
  for (int i = 0; i < k->var_count; i++) k->var_map[i] = i;
  for (int i = 0; i < n; i++) {
    int a = (int)Kdd_NodeIndex(x[i]);
    int b = (int)Kdd_NodeIndex(y[i]);
    k->var_map[a] = b;
    k->var_map[b] = a;
  }
  return 1;
}

DdEdge Kdd_bddApplyVariableMap(DdKernel* k, DdEdge f)
{
  if (k->var_map == NULL) return NULL;
  const uintptr_t tag = DD_TAG(Kdd_bddApplyVariableMap);
  return kddRetry(k, [&] {
    return dd_rename(
        k, f, [&](DdVertex* F) { return kddMemoGet1(k, tag, F); },
        [&](DdVertex* F, DdEdge r) {
          kddMemoPut1(k, tag, F, r);
          return r;
        },
        [&](uint32_t index, DdEdge t, DdEdge e) {
          return dd_rename_bdd_step(k, k->var_map[index], t, e);
        });
  });
}

/* ------------------------------------------------------------------ */
/* Renamings kept by their users                                      */
/* ------------------------------------------------------------------ */

/* The BDD and ADD results of a map go to the computed table under the
   addresses of the two tag bytes, which no operation uses as its tag and
   which stay unique while the map lives. */
struct DdVarMap {
  int32_t* map;
  int n;
  char bdd_tag;
  char add_tag;
};

DdVarMap* Kdd_VarMapCreate(DdKernel* k, const int* map, int n)
{
  if (n < 0) {
    k->error_code = DdErr_BadArgument;
    return NULL;
  }
  DdVarMap* m = ALLOC(DdVarMap, 1);
  if (m == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  m->map = ALLOC(int32_t, n > 0 ? n : 1);
  if (m->map == NULL) {
    Mem_free(m);
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < n; i++) m->map[i] = map[i];
  m->n = n;
  return m;
}

void Kdd_VarMapFree(DdKernel* k, DdVarMap* m)
{
  if (m == NULL) return;
  const uintptr_t tags[2] = {(uintptr_t)&m->bdd_tag, (uintptr_t)&m->add_tag};
  for (uint32_t i = 0; i < k->memo_slots; i++) {
    DdMemoSlot* s = &k->memo[i];
    if (s->result != NULL && (s->key1 & 2) == 0 && (s->key3 == tags[0] || s->key3 == tags[1])) {
      s->result = NULL;
      k->memo_deletions += 1;
    }
  }
  Mem_free(m->map);
  Mem_free(m);
}

template <typename Step>
static DdEdge dd_apply_var_map(DdKernel* k, DdEdge f, const DdVarMap* m, uintptr_t tag, Step step)
{
  return kddRetry(k, [&] {
    return dd_rename(
        k, f, [&](DdVertex* F) { return kddMemoGet1(k, tag, F); },
        [&](DdVertex* F, DdEdge r) {
          kddMemoPut1(k, tag, F, r);
          return r;
        },
        [&](uint32_t index, DdEdge t, DdEdge e) {
          return step(k, (int)index < m->n ? m->map[index] : (int)index, t, e);
        });
  });
}

DdEdge Kdd_bddApplyVarMap(DdKernel* k, DdEdge f, const DdVarMap* m)
{
  return dd_apply_var_map(k, f, m, (uintptr_t)&m->bdd_tag, dd_rename_bdd_step);
}

DdEdge Kdd_addApplyVarMap(DdKernel* k, DdEdge f, const DdVarMap* m)
{
  return dd_apply_var_map(k, f, m, (uintptr_t)&m->add_tag, dd_rename_add_step);
}
