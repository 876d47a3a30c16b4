/* Relational product: exists cube . (f and g) in one pass. */
#include <utility>

#include "kdd/kddInt.h"

DdEdge kddBddRelProductRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (f == zero || g == zero || f == Kdd_Not(g)) return zero;
  if (f == one && g == one) return one;
  if (cube == one) return kddBddConjRecur(k, f, g);
  if (f == g || f == one) return kddBddSomeRecur(k, g, cube);
  if (g == one) return kddBddSomeRecur(k, f, cube);
  if ((uintptr_t)f > (uintptr_t)g) std::swap(f, g);
  DdVertex* F = Kdd_Regular(f);
  DdVertex* G = Kdd_Regular(g);
  uint32_t topf = kddLevel(k, f), topg = kddLevel(k, g);
  uint32_t top = topf < topg ? topf : topg;
  uint32_t topc = kddLevel(k, cube);
  while (topc < top) {
    cube = cube->then_edge;
    if (cube == one) return kddBddConjRecur(k, f, g);
    topc = kddLevel(k, cube);
  }
  bool cache = F->refs != 1 || G->refs != 1;
  if (cache) {
    DdEdge r = kddMemoGet3(k, DD_REL_PRODUCT_TAG, f, g, cube);
    if (r != NULL) return r;
  }
  DdEdge ft, fe, gt, ge;
  int index;
  if (topg < topf) {
    ft = fe = f;
    kddNodeBranches(g, &gt, &ge);
    index = (int)G->var_index;
  }
  else {
    kddNodeBranches(f, &ft, &fe);
    index = (int)F->var_index;
    if (topg == topf) kddNodeBranches(g, &gt, &ge);
    else gt = ge = g;
  }

  kddPrefetchVertex(fe);
  kddPrefetchVertex(ge);
  DdEdge r;
  if (topc == top) {
    /* The top variable is quantified: the result is t or e. */
    DdEdge rest = cube->then_edge;
    DdEdge t = kddBddRelProductRecur(k, ft, gt, rest);
    if (t == NULL) return NULL;
    if (t == one || t == fe || t == ge) {
      /* t covers the else branch. */
      r = t;
    }
    else {
      Kdd_IncRef(t);
      DdEdge e;
      if (t == Kdd_Not(fe)) e = kddBddSomeRecur(k, ge, rest);
      else if (t == Kdd_Not(ge)) e = kddBddSomeRecur(k, fe, rest);
      else e = kddBddRelProductRecur(k, fe, ge, rest);
      if (e == NULL) {
        Kdd_DecRefBdd(k, t);
        return NULL;
      }
      if (t == e) {
        Kdd_DecRef(t);
        r = t;
      }
      else {
        Kdd_IncRef(e);
        DdEdge u = kddBddConjRecur(k, Kdd_Not(t), Kdd_Not(e));
        if (u == NULL) {
          Kdd_DecRefBdd(k, t);
          Kdd_DecRefBdd(k, e);
          return NULL;
        }
        Kdd_IncRef(u);
        Kdd_DecRefDeferred(k, t);
        Kdd_DecRefDeferred(k, e);
        Kdd_DecRef(u);
        r = Kdd_Not(u);
      }
    }
  }
  else {
    r = kddVertexOfSteps(
        k, index, [&] { return kddBddRelProductRecur(k, ft, gt, cube); },
        [&] { return kddBddRelProductRecur(k, fe, ge, cube); });
    if (r == NULL) return NULL;
  }
  if (cache) kddMemoPut3(k, DD_REL_PRODUCT_TAG, f, g, cube, r);
  return r;
}

DdEdge Kdd_bddRelProduct(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube)
{
  if (!kddCheckQuantCube(k, cube)) return NULL;
  return kddRetry(k, [&] { return kddBddRelProductRecur(k, f, g, cube); });
}

DdEdge Kdd_bddRelProductLimit(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube, unsigned limit)
{
  return kddWithLiveBound(k, limit, [&] { return Kdd_bddRelProduct(k, f, g, cube); });
}
