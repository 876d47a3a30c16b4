/* Conversions between BDDs and ADDs with TRUE/FALSE or 1/0 leaves, and the
   enumeration of all minterms of a BDD over a list of variables. */
#include <vector>

#include "kdd/kddInt.h"

/* Builds the vertex of `index` from two recursively converted children:
   t = step(then), e = step(else), t held while e is computed. */
template <typename Step>
static inline DdEdge dd_convert_children(DdKernel* k, int index, DdEdge then_edge,
                                         DdEdge else_edge, Step step)
{
  return kddVertexOfSteps(
      k, index, [&] { return step(then_edge); }, [&] { return step(else_edge); });
}

/* op(r) with r held meanwhile and released afterwards. */
template <typename Op>
static inline DdEdge dd_transform_held(DdKernel* k, DdEdge r, Op op)
{
  Kdd_IncRef(r);
  DdEdge c = op(r);
  if (c != NULL) Kdd_IncRef(c);
  Kdd_DecRefRecursive(k, r);
  if (c != NULL) Kdd_DecRef(c);
  return c;
}

/* ------------------------------------------------------------------ */
/* TRUE/FALSE ADD to BDD                                               */
/* ------------------------------------------------------------------ */

DdEdge kddAddBoolToBddRecur(DdKernel* k, DdEdge f)
{
  if (Kdd_IsLeaf(f)) {
    if (f == k->leaf_true) return k->leaf_true;
    if (f == k->leaf_false) return Kdd_Not(k->leaf_true);
    fprintf(k->error_stream, "Error: Can only convert Add with FALSE or TRUE leaves to Bdd.");
    k->error_code = DdErr_BadArgument;
    return NULL;
  }
  const uintptr_t tag = DD_TAG(Kdd_addBoolToBdd);
  DdEdge r = kddMemoGet1(k, tag, f);
  if (r != NULL) return r;
  r = dd_convert_children(k, (int)f->var_index, f->then_edge, f->else_edge,
                          [k](DdEdge x) { return kddAddBoolToBddRecur(k, x); });
  if (r != NULL) kddMemoPut1(k, tag, f, r);
  return r;
}

DdEdge Kdd_addBoolToBdd(DdKernel* k, DdEdge f)
{
  return kddRetry(k, [&] { return kddAddBoolToBddRecur(k, f); });
}

/* ------------------------------------------------------------------ */
/* BDD to TRUE/FALSE ADD                                               */
/* ------------------------------------------------------------------ */

DdEdge kddBddToAddBoolRecur(DdKernel* k, DdEdge f)
{
  DdVertex* F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  if (F->var_index == DD_LEAF_INDEX) return comp ? k->leaf_false : k->leaf_true;
  const uintptr_t tag = DD_TAG(Kdd_bddToAddBool);
  DdEdge r = kddMemoGet1(k, tag, f);
  if (r != NULL) return r;
  if (comp) {
    /* The complement is computed on the converted regular function. */
    r = kddBddToAddBoolRecur(k, F);
    if (r == NULL) return NULL;
    r = dd_transform_held(k, r, [k](DdEdge x) { return kddAddBoolComplRecur(k, x); });
  }
  else {
    r = dd_convert_children(k, (int)F->var_index, F->then_edge, F->else_edge,
                            [k](DdEdge x) { return kddBddToAddBoolRecur(k, x); });
  }
  if (r != NULL) kddMemoPut1(k, tag, f, r);
  return r;
}

DdEdge Kdd_bddToAddBool(DdKernel* k, DdEdge f)
{
  return kddRetry(k, [&] { return kddBddToAddBoolRecur(k, f); });
}

/* ------------------------------------------------------------------ */
/* BDD to 0/1 ADD                                                      */
/* ------------------------------------------------------------------ */

/* Constants, lookup, then the recursion. */
static DdEdge kddBddTo01AddStep(DdKernel* k, DdEdge f)
{
  if (f == k->leaf_true) return k->leaf_num_one;
  if (f == Kdd_Not(k->leaf_true)) return k->leaf_num_zero;
  DdEdge r = kddMemoGet1(k, DD_TAG(kddBddTo01AddStep), f);
  if (r != NULL) return r;
  return kddBddTo01AddRecur(k, f);
}

DdEdge kddBddTo01AddRecur(DdKernel* k, DdEdge f)
{
  DdVertex* F = Kdd_Regular(f);
  DdEdge r = dd_convert_children(k, (int)F->var_index, F->then_edge, F->else_edge,
                                 [k](DdEdge x) { return kddBddTo01AddStep(k, x); });
  if (r != NULL && Kdd_IsComplement(f)) r = dd_transform_held(k, r, [k](DdEdge x) { return kddAdd01Compl(k, x); });
  if (r != NULL) kddMemoPut1(k, DD_TAG(kddBddTo01AddStep), f, r);
  return r;
}

DdEdge Kdd_bddTo01Add(DdKernel* k, DdEdge f)
{
  return kddRetry(k, [&] { return kddBddTo01AddStep(k, f); });
}

static inline DdEdge dd_01_leaf_compl(DdKernel* k, DdEdge f)
{
  return f == k->leaf_num_zero ? k->leaf_num_one : k->leaf_num_zero;
}

static DdEdge kddAdd01ComplRecur(DdKernel* k, DdEdge f)
{
  DdEdge r = dd_convert_children(k, (int)f->var_index, f->then_edge, f->else_edge,
                                 [k](DdEdge x) { return kddAdd01Compl(k, x); });
  if (r != NULL) kddMemoPut1(k, DD_TAG(kddAdd01Compl), f, r);
  return r;
}

DdEdge kddAdd01Compl(DdKernel* k, DdEdge f)
{
  if (Kdd_IsLeaf(f)) return dd_01_leaf_compl(k, f);
  DdEdge r = kddMemoGet1(k, DD_TAG(kddAdd01Compl), f);
  if (r != NULL) return r;
  return kddAdd01ComplRecur(k, f);
}

/* ------------------------------------------------------------------ */
/* Minterm enumeration                                                 */
/* ------------------------------------------------------------------ */

/* Fills result[*count ...] with the minterms over vars of one cube. */
static bool dd_cube_minterms(DdKernel* k, const int32_t* cube, DdEdge* vars, int n,
                             DdEdge* result, int size, int* count)
{
  /* Column j: 0 or 1 fixed, or -d for the d-th variable left open. */
  std::vector<int> column((size_t)n);
  int open = 0;
  for (int j = 0; j < n; j++) {
    int entry = cube[Kdd_Regular(vars[j])->var_index];
    if (entry == 0 || entry == 1) {
      column[(size_t)j] = entry;
    }
    else if (entry == 2) {
      column[(size_t)j] = -(++open);
    }
    else {
      fprintf(k->error_stream, "\nKdd_PickAllTerms: unexpected switch value %d\n", entry);
      return false;
    }
  }
  if (open >= 31 || (int64_t)*count + ((int64_t)1 << open) > (int64_t)size) {
    fprintf(k->error_stream, "Kdd_PickAllTerms: result array too small\n");
    return false;
  }
  int rows = 1 << open;
  for (int i = 0; i < rows; i++) {
    DdEdge* slot = &result[*count];
    *slot = k->leaf_true;
    Kdd_IncRef(*slot);
    for (int j = n - 1; j >= 0; j--) {
      int c = column[(size_t)j];
      /* Open variables alternate in blocks of 2^(d-1) rows, 1 first. */
      int value = c >= 0 ? c : !((i >> (-c - 1)) & 1);
      DdEdge lit = Kdd_NotCond(vars[j], value == 0);
      if (!kddAccumulate(k, slot, [&](DdEdge acc) { return Kdd_bddConj(k, lit, acc); })) {
        return false;
      }
    }
    (*count)++;
  }
  return true;
}

int Kdd_PickAllTerms(DdKernel* k, DdEdge f, DdEdge* vars, int n, DdEdge* result, int size)
{
  if (result == NULL) {
    fprintf(k->error_stream, "Kdd_PickAllTerms: result == NULL\n");
    return 1;
  }
  int method = 0;
  int reordering = Kdd_AutoReorderStatus(k, &method);
  Kdd_AutoReorderOff(k);
  int count = 0;
  bool ok = true;
  int32_t* cube = NULL;
  node_ptr value = NULL;
  DdGenerator* gen = Kdd_CubeGenFirst(k, f, &cube, &value);
  if (gen == NULL) ok = false;
  while (ok && !Kdd_GenExhausted(gen)) {
    ok = dd_cube_minterms(k, cube, vars, n, result, size, &count);
    if (ok) Kdd_CubeGenNext(gen, &cube, &value);
  }
  if (!ok) {
    for (int i = 0; i < count; i++) {
      Kdd_DecRefRecursive(k, result[i]);
      result[i] = NULL;
    }
  }
  Kdd_GenDestroy(gen);
  if (reordering) Kdd_AutoReorderOn(k, method);
  return ok ? 0 : 1;
}
