/* Core BDD operations: if-then-else, conjunction, exclusive or,
   quantification, inclusion, Boolean difference and cube operations. */
#include <utility>

#include "kdd/kddInt.h"

DdEdge kddBddMakeVertex(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  if (t == e) return t;
  if (Kdd_IsComplement(t)) {
    DdEdge r = kddFindOrAdd(k, index, Kdd_Not(t), Kdd_Not(e));
    return r == NULL ? NULL : Kdd_Not(r);
  }
  return kddFindOrAdd(k, index, t, e);
}

DdEdge kddMakeVertexHeld(DdKernel* k, int index, DdEdge t, DdEdge e)
{
  DdEdge r = kddBddMakeVertex(k, index, t, e);
  if (r == NULL) {
    Kdd_DecRefRecursive(k, t);
    Kdd_DecRefRecursive(k, e);
    return NULL;
  }
  Kdd_DecRef(t);
  Kdd_DecRef(e);
  return r;
}

static inline DdEdge dd_not_or_null(DdEdge r) { return r == NULL ? NULL : Kdd_Not(r); }

/* Recursion over two operands: t = step(then cofactors), e = step(else
   cofactors), then the vertex. */
template <typename Step>
static inline DdEdge dd_bdd_apply2(DdKernel* k, DdEdge f, DdEdge g, Step step)
{
  uint32_t topf = kddLevel(k, f), topg = kddLevel(k, g);
  uint32_t top = topf < topg ? topf : topg;
  int index = k->var_at_level[top];
  DdEdge fv, fnv, gv, gnv;
  kddCofactors(k, f, top, &fv, &fnv);
  kddCofactors(k, g, top, &gv, &gnv);
  kddPrefetchVertex(fnv);
  kddPrefetchVertex(gnv);
  DdEdge t = step(fv, gv);
  if (t == NULL) return NULL;
  Kdd_IncRef(t);
  DdEdge e = step(fnv, gnv);
  if (e == NULL) {
    Kdd_DecRefBdd(k, t);
    return NULL;
  }
  Kdd_IncRef(e);
  return kddMakeVertexHeld(k, index, t, e);
}

/* ------------------------------------------------------------------ */
/* If-then-else                                                        */
/* ------------------------------------------------------------------ */

DdEdge kddBddIfThenElseRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge h)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (f == one) return g;
  if (f == zero) return h;
  if (g == one || f == g) {
    if (h == zero) return f;
    return dd_not_or_null(kddBddConjRecur(k, Kdd_Not(f), Kdd_Not(h)));
  }
  if (g == zero || f == Kdd_Not(g)) {
    if (h == one) return Kdd_Not(f);
    return kddBddConjRecur(k, Kdd_Not(f), h);
  }
  if (h == zero || f == h) return kddBddConjRecur(k, f, g);
  if (h == one || f == Kdd_Not(h)) return dd_not_or_null(kddBddConjRecur(k, f, Kdd_Not(g)));
  if (g == h) return g;
  if (g == Kdd_Not(h)) return kddBddExorRecur(k, f, h);

  if (Kdd_IsComplement(f)) {
    f = Kdd_Not(f);
    std::swap(g, h);
  }
  int comp = 0;
  if (Kdd_IsComplement(g)) {
    g = Kdd_Not(g);
    h = Kdd_Not(h);
    comp = 1;
  }
  uint32_t topf = kddLevel(k, f), topg = kddLevel(k, g), toph = kddLevel(k, h);
  uint32_t v = topg < toph ? topg : toph;
  DdVertex* F = Kdd_Regular(f);
  if (topf < v && F->then_edge == one && F->else_edge == zero) {
    DdEdge r = kddFindOrAdd(k, (int)F->var_index, g, h);
    return r == NULL ? NULL : Kdd_NotCond(r, comp);
  }
  DdEdge r = kddMemoGet3(k, DD_ITE_TAG, f, g, h);
  if (r != NULL) return Kdd_NotCond(r, comp);

  uint32_t top = topf < v ? topf : v;
  int index = k->var_at_level[top];
  DdEdge fv, fnv, gv, gnv, hv, hnv;
  kddCofactors(k, f, top, &fv, &fnv);
  kddCofactors(k, g, top, &gv, &gnv);
  kddCofactors(k, h, top, &hv, &hnv);
  kddPrefetchVertex(fnv);
  kddPrefetchVertex(gnv);
  kddPrefetchVertex(hnv);
  DdEdge t = kddBddIfThenElseRecur(k, fv, gv, hv);
  if (t == NULL) return NULL;
  Kdd_IncRef(t);
  DdEdge e = kddBddIfThenElseRecur(k, fnv, gnv, hnv);
  if (e == NULL) {
    Kdd_DecRefBdd(k, t);
    return NULL;
  }
  Kdd_IncRef(e);
  r = kddMakeVertexHeld(k, index, t, e);
  if (r == NULL) return NULL;
  kddMemoPut3(k, DD_ITE_TAG, f, g, h, r);
  return Kdd_NotCond(r, comp);
}

DdEdge Kdd_bddIfThenElse(DdKernel* k, DdEdge f, DdEdge g, DdEdge h)
{
  return kddRetry(k, [&] { return kddBddIfThenElseRecur(k, f, g, h); });
}

/* ------------------------------------------------------------------ */
/* Conjunction                                                         */
/* ------------------------------------------------------------------ */

DdEdge kddBddConjRecur(DdKernel* k, DdEdge f, DdEdge g)
{
  DdVertex* F = Kdd_Regular(f);
  DdVertex* G = Kdd_Regular(g);
  DdEdge one = k->leaf_true;
  if (F == G) return f == g ? f : Kdd_Not(one);
  if (F == one) return f == one ? g : f;
  if (G == one) return g == one ? f : g;
  if ((uintptr_t)f > (uintptr_t)g) {
    std::swap(f, g);
    std::swap(F, G);
  }
  bool cache = F->refs != 1 || G->refs != 1;
  if (cache) {
    DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_bddConj), f, g);
    if (r != NULL) return r;
  }
  DdEdge r = dd_bdd_apply2(k, f, g, [k](DdEdge a, DdEdge b) { return kddBddConjRecur(k, a, b); });
  if (r != NULL && cache) kddMemoPut2(k, DD_TAG(Kdd_bddConj), f, g, r);
  return r;
}

DdEdge Kdd_bddConj(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return kddBddConjRecur(k, f, g); });
}

DdEdge Kdd_bddConjBounded(DdKernel* k, DdEdge f, DdEdge g, unsigned limit)
{
  return kddWithLiveBound(k, limit, [&] { return Kdd_bddConj(k, f, g); });
}

DdEdge Kdd_bddDisj(DdKernel* k, DdEdge f, DdEdge g)
{
  return dd_not_or_null(Kdd_bddConj(k, Kdd_Not(f), Kdd_Not(g)));
}

DdEdge Kdd_bddNotConj(DdKernel* k, DdEdge f, DdEdge g) { return dd_not_or_null(Kdd_bddConj(k, f, g)); }

DdEdge Kdd_bddNotDisj(DdKernel* k, DdEdge f, DdEdge g)
{
  return Kdd_bddConj(k, Kdd_Not(f), Kdd_Not(g));
}

/* ------------------------------------------------------------------ */
/* Exclusive or                                                        */
/* ------------------------------------------------------------------ */

DdEdge kddBddExorRecur(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (f == g) return zero;
  if (f == Kdd_Not(g)) return one;
  if ((uintptr_t)f > (uintptr_t)g) std::swap(f, g);
  if (g == zero) return f;
  if (g == one) return Kdd_Not(f);
  if (Kdd_IsComplement(f)) {
    f = Kdd_Not(f);
    g = Kdd_Not(g);
  }
  if (f == one) return Kdd_Not(g);
  DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_bddExor), f, g);
  if (r != NULL) return r;
  r = dd_bdd_apply2(k, f, g, [k](DdEdge a, DdEdge b) { return kddBddExorRecur(k, a, b); });
  if (r != NULL) kddMemoPut2(k, DD_TAG(Kdd_bddExor), f, g, r);
  return r;
}

DdEdge Kdd_bddExor(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return kddBddExorRecur(k, f, g); });
}

DdEdge Kdd_bddNotExor(DdKernel* k, DdEdge f, DdEdge g) { return Kdd_bddExor(k, f, Kdd_Not(g)); }

/* ------------------------------------------------------------------ */
/* Quantification                                                      */
/* ------------------------------------------------------------------ */

int kddIsPositiveCube(DdKernel* k, DdEdge cube)
{
  DdEdge one = k->leaf_true;
  if (Kdd_IsComplement(cube)) return 0;
  while (cube != one) {
    if (Kdd_IsLeaf(cube)) return 0;
    if (cube->else_edge != Kdd_Not(one)) return 0;
    cube = cube->then_edge;
  }
  return 1;
}

DdEdge kddBddSomeRecur(DdKernel* k, DdEdge f, DdEdge cube)
{
  DdEdge one = k->leaf_true;
  DdVertex* F = Kdd_Regular(f);
  if (cube == one || F == one) return f;
  uint32_t topf = kddLevel(k, f);
  while (kddLevel(k, cube) < topf) {
    cube = cube->then_edge;
    if (cube == one) return f;
  }
  bool cache = F->refs != 1;
  if (cache) {
    DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_bddSome), f, cube);
    if (r != NULL) return r;
  }
  DdEdge T, E;
  kddNodeBranches(f, &T, &E);
  DdEdge r;
  if (kddLevel(k, cube) == topf) {
    if (T == one || E == one || T == Kdd_Not(E)) return one;
    DdEdge r1 = kddBddSomeRecur(k, T, cube->then_edge);
    if (r1 == NULL) return NULL;
    if (r1 == one) {
      if (cache) kddMemoPut2(k, DD_TAG(Kdd_bddSome), f, cube, one);
      return one;
    }
    Kdd_IncRef(r1);
    DdEdge r2 = kddBddSomeRecur(k, E, cube->then_edge);
    if (r2 == NULL) {
      Kdd_DecRefBdd(k, r1);
      return NULL;
    }
    Kdd_IncRef(r2);
    r = kddBddConjRecur(k, Kdd_Not(r1), Kdd_Not(r2));
    if (r == NULL) {
      Kdd_DecRefBdd(k, r1);
      Kdd_DecRefBdd(k, r2);
      return NULL;
    }
    r = Kdd_Not(r);
    Kdd_IncRef(r);
    Kdd_DecRefBdd(k, r1);
    Kdd_DecRefBdd(k, r2);
    Kdd_DecRef(r);
  }
  else {
    DdEdge r1 = kddBddSomeRecur(k, T, cube);
    if (r1 == NULL) return NULL;
    Kdd_IncRef(r1);
    DdEdge r2 = kddBddSomeRecur(k, E, cube);
    if (r2 == NULL) {
      Kdd_DecRefBdd(k, r1);
      return NULL;
    }
    Kdd_IncRef(r2);
    r = kddMakeVertexHeld(k, (int)F->var_index, r1, r2);
    if (r == NULL) return NULL;
  }
  if (cache) kddMemoPut2(k, DD_TAG(Kdd_bddSome), f, cube, r);
  return r;
}

int kddCheckQuantCube(DdKernel* k, DdEdge cube)
{
  if (kddIsPositiveCube(k, cube)) return 1;
  fprintf(k->error_stream, "Error: Can only abstract positive cubes\n");
  k->error_code = DdErr_BadArgument;
  return 0;
}

DdEdge Kdd_bddSome(DdKernel* k, DdEdge f, DdEdge cube)
{
  if (!kddCheckQuantCube(k, cube)) return NULL;
  return kddRetry(k, [&] { return kddBddSomeRecur(k, f, cube); });
}

DdEdge Kdd_bddAll(DdKernel* k, DdEdge f, DdEdge cube)
{
  if (!kddCheckQuantCube(k, cube)) return NULL;
  return dd_not_or_null(kddRetry(k, [&] { return kddBddSomeRecur(k, Kdd_Not(f), cube); }));
}

/* ------------------------------------------------------------------ */
/* Boolean difference                                                  */
/* ------------------------------------------------------------------ */

DdEdge kddBddDiffRecur(DdKernel* k, DdEdge f, DdEdge var)
{
  if (kddLevel(k, var) < kddLevel(k, f)) return Kdd_Not(k->leaf_true);
  if (f->var_index == var->var_index) return kddBddExorRecur(k, f->then_edge, f->else_edge);
  DdEdge r = kddMemoGet2(k, DD_TAG(kddBddDiffRecur), f, var);
  if (r != NULL) return r;
  DdEdge r1 = kddBddDiffRecur(k, f->then_edge, var);
  if (r1 == NULL) return NULL;
  Kdd_IncRef(r1);
  DdEdge r2 = kddBddDiffRecur(k, Kdd_Regular(f->else_edge), var);
  if (r2 == NULL) {
    Kdd_DecRefBdd(k, r1);
    return NULL;
  }
  Kdd_IncRef(r2);
  r = kddMakeVertexHeld(k, (int)f->var_index, r1, r2);
  if (r == NULL) return NULL;
  kddMemoPut2(k, DD_TAG(kddBddDiffRecur), f, var, r);
  return r;
}

DdEdge Kdd_bddDiff(DdKernel* k, DdEdge f, int x)
{
  if (x < 0 || x >= k->var_count) return Kdd_Not(k->leaf_true);
  DdEdge var = k->projections[x];
  return kddRetry(k, [&] { return kddBddDiffRecur(k, Kdd_Regular(f), var); });
}

/* ------------------------------------------------------------------ */
/* Inclusion                                                           */
/* ------------------------------------------------------------------ */

static int dd_implies(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (f == g) return 1;
  if (Kdd_IsComplement(g)) {
    if (!Kdd_IsComplement(f)) return 0;
    DdEdge t = Kdd_Not(g);
    g = Kdd_Not(f);
    f = t;
  }
  else if (Kdd_IsComplement(f) && (uintptr_t)g < (uintptr_t)f) {
    DdEdge t = Kdd_Not(g);
    g = Kdd_Not(f);
    f = t;
  }
  if (g == one) return 1;
  if (f == one) return 0;
  if (f == Kdd_Not(g)) return 0;
  if (f == zero) return 1;
  DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_bddImplies), f, g);
  if (r != NULL) return r == one;
  uint32_t topf = kddLevel(k, f), topg = kddLevel(k, g);
  uint32_t top = topf < topg ? topf : topg;
  DdEdge fv, fnv, gv, gnv;
  kddCofactors(k, f, top, &fv, &fnv);
  kddCofactors(k, g, top, &gv, &gnv);
  int res = dd_implies(k, fnv, gnv) && dd_implies(k, fv, gv);
  kddMemoPut2(k, DD_TAG(Kdd_bddImplies), f, g, res ? one : zero);
  return res;
}

int Kdd_bddImplies(DdKernel* k, DdEdge f, DdEdge g) { return dd_implies(k, f, g); }

/* ------------------------------------------------------------------ */
/* Cubes                                                               */
/* ------------------------------------------------------------------ */

/* Continuation and phase of a cube: the then child (positive) or, when it
   is zero, the else child (negative). */
static inline DdEdge dd_cube_next(DdKernel* k, DdEdge c, int* positive)
{
  DdEdge t, e;
  kddNodeBranches(c, &t, &e);
  if (t == Kdd_Not(k->leaf_true)) {
    *positive = 0;
    return e;
  }
  *positive = 1;
  return t;
}

static DdEdge dd_literal_meet(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge one = k->leaf_true;
  if (f == g) return f;
  if (Kdd_Regular(f) == Kdd_Regular(g)) return one;
  uint32_t topf = kddLevel(k, f), topg = kddLevel(k, g);
  int phase;
  while (topf != topg) {
    if (topf < topg) {
      f = dd_cube_next(k, f, &phase);
      topf = kddLevel(k, f);
    }
    else {
      g = dd_cube_next(k, g, &phase);
      topg = kddLevel(k, g);
    }
  }
  if (f == one) return one;
  DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_bddLiteralMeet), f, g);
  if (r != NULL) return r;
  int pf, pg;
  DdEdge fc = dd_cube_next(k, f, &pf);
  DdEdge gc = dd_cube_next(k, g, &pg);
  r = dd_literal_meet(k, fc, gc);
  if (r == NULL) return NULL;
  if (pf == pg) {
    Kdd_IncRef(r);
    DdEdge lit = Kdd_NotCond(k->projections[Kdd_Regular(f)->var_index], !pf);
    DdEdge c = kddBddConjRecur(k, r, lit);
    if (c == NULL) {
      Kdd_DecRefRecursive(k, r);
      return NULL;
    }
    Kdd_DecRef(r);
    r = c;
  }
  kddMemoPut2(k, DD_TAG(Kdd_bddLiteralMeet), f, g, r);
  return r;
}

DdEdge kddBddLiteralMeetRecur(DdKernel* k, DdEdge f, DdEdge g) { return dd_literal_meet(k, f, g); }

DdEdge Kdd_bddLiteralMeet(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return dd_literal_meet(k, f, g); });
}

DdEdge kddCubeDiffStep(DdKernel* k, DdEdge f, DdEdge g, DdEdge zero, const char* fatal_text)
{
  DdEdge one = k->leaf_true;
  if (f == zero || g == zero) {
    if (k->fatal_fn != NULL) k->fatal_fn(k, k->error_stream, fatal_text, k->client);
    k->error_code = DdErr_BadArgument;
    return NULL;
  }
  for (;;) {
    if (f == one) return one;
    uint32_t lf = kddLevel(k, f), lg = kddLevel(k, g);
    if (lf == DD_LEAF_INDEX) {
      /* A leaf other than the constant one: f is no cube. */
      k->error_code = DdErr_BadArgument;
      return NULL;
    }
    if (lf < lg) {
      DdEdge r = kddCubeDiffStep(k, f->then_edge, g, zero, fatal_text);
      if (r == NULL || r == zero) return r;
      Kdd_IncRef(r);
      DdEdge res = kddFindOrAdd(k, (int)f->var_index, r, zero);
      if (res == NULL) {
        Kdd_DecRefRecursive(k, r);
        return NULL;
      }
      Kdd_DecRef(r);
      return res;
    }
    if (lf == lg) f = f->then_edge;
    g = g->then_edge;
  }
}

DdEdge kdd_bddCubeDiff(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddCubeDiffStep(k, f, g, Kdd_Not(k->leaf_true), "kdd_bddCubeDiff: f == FALSE || g == FALSE");
}

DdEdge Kdd_bddCubeDiff(DdKernel* k, DdEdge f, DdEdge g)
{
  if (!kddIsPositiveCube(k, f)) {
    fprintf(k->error_stream, "Error: (arg_1) Can only abstract positive cubes\n");
    return NULL;
  }
  if (!kddIsPositiveCube(k, g)) {
    fprintf(k->error_stream, "Error: (arg_2) Can only abstract positive cubes\n");
    return NULL;
  }
  return kddRetry(k, [&] { return kdd_bddCubeDiff(k, f, g); });
}

/* ------------------------------------------------------------------ */
/* Deepest variable                                                    */
/* ------------------------------------------------------------------ */

static void ddDeepestLevel(DdKernel* k, DdVertex* v, uint32_t* deepest)
{
  if (v->var_index == DD_LEAF_INDEX || kddIsMarked(v)) return;
  kddFlipMark(v);
  uint32_t l = (uint32_t)k->level_of_var[v->var_index];
  if (l > *deepest) *deepest = l;
  ddDeepestLevel(k, Kdd_Regular(v->then_edge), deepest);
  ddDeepestLevel(k, Kdd_Regular(v->else_edge), deepest);
}

int Kdd_bddDeepestVar(DdKernel* k, DdEdge f)
{
  uint32_t deepest = 0;
  ddDeepestLevel(k, Kdd_Regular(f), &deepest);
  kddUnmarkNodes(Kdd_Regular(f));
  return Kdd_GetVarAtLevel(k, (int)deepest);
}
