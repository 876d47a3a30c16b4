/* ADDs whose leaves are expression nodes: variables and leaves, apply and
   abstraction of leaf operations, boolean operations, partial ADDs, cube
   differences and leaf walks. */
#include <stdlib.h>

#include <utility>

#include "kdd/kddInt.h"

/* ------------------------------------------------------------------ */
/* Variables and leaves                                                */
/* ------------------------------------------------------------------ */

#define DD_MAX_VAR_INDEX 2147483645

DdEdge Kdd_addLeaf(DdKernel* k, node_ptr value) { return kddLeafFindOrAdd(k, value); }

node_ptr Kdd_GetUndefinedValue(DdKernel* k) { return k->undefined_value; }

DdEdge Kdd_addUndefinedLeaf(DdKernel* k) { return kddLeafFindOrAdd(k, k->undefined_value); }

DdEdge Kdd_addVarOfIndex(DdKernel* k, int index)
{
  if (index < 0 || index > DD_MAX_VAR_INDEX) return NULL;
  return kddRetry(k, [&] { return kddFindOrAdd(k, index, k->leaf_true, k->leaf_false); });
}

DdEdge Kdd_addVarAtLevel(DdKernel* k, int level)
{
  if (level < 0 || k->var_count > DD_MAX_VAR_INDEX) return NULL;
  if (level >= k->var_count) return Kdd_addVarOfIndex(k, level);
  if (!kddInsertLevels(k, 1, level)) return NULL;
  return Kdd_addVarOfIndex(k, k->var_count - 1);
}

DdEdge Kdd_bddVarOfIndex(DdKernel* k, int index)
{
  if (index < 0 || index > DD_MAX_VAR_INDEX) return NULL;
  if (index < k->var_count) return k->projections[index];
  return kddFindOrAdd(k, index, k->leaf_true, Kdd_Not(k->leaf_true));
}

DdEdge Kdd_bddVarAtLevel(DdKernel* k, int level)
{
  if (level < 0 || k->var_count > DD_MAX_VAR_INDEX) return NULL;
  if (level >= k->var_count) return Kdd_bddVarOfIndex(k, level);
  if (!kddInsertLevels(k, 1, level)) return NULL;
  return k->projections[k->var_count - 1];
}

DdEdge Kdd_bddAppendVar(DdKernel* k)
{
  if (k->var_count > DD_MAX_VAR_INDEX) return NULL;
  return Kdd_bddVarOfIndex(k, k->var_count);
}

/* ------------------------------------------------------------------ */
/* Shared recursion                                                    */
/* ------------------------------------------------------------------ */

static inline void dd_add_split(DdKernel* k, DdEdge f, uint32_t top, DdEdge* t, DdEdge* e)
{
  if (kddLevel(k, f) == top) {
    *t = f->then_edge;
    *e = f->else_edge;
  }
  else {
    *t = *e = f;
  }
}

/* t = step(then cofactors), e = step(else cofactors) on the top variable of
   the operands, then the vertex; partial results are released on failure. */
template <size_t N, typename Step>
static DdEdge dd_add_recur(DdKernel* k, const DdEdge (&ops)[N], Step step)
{
  uint32_t top = DD_LEAF_INDEX;
  for (DdEdge x : ops) {
    uint32_t l = kddLevel(k, x);
    if (l < top) top = l;
  }
  DdEdge hi[N], lo[N];
  for (size_t i = 0; i < N; i++) dd_add_split(k, ops[i], top, &hi[i], &lo[i]);
  DdEdge t = step(hi);
  if (t == NULL) return NULL;
  Kdd_IncRef(t);
  DdEdge e = step(lo);
  if (e == NULL) {
    Kdd_DecRefRecursive(k, t);
    return NULL;
  }
  Kdd_IncRef(e);
  return kddMakeVertexHeld(k, k->var_at_level[top], t, e);
}

/* Cached two-operand recursion under `tag`. */
template <typename Step>
static DdEdge dd_add_cached2(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g, Step step)
{
  DdEdge r = kddMemoGet2(k, tag, f, g);
  if (r != NULL) return r;
  const DdEdge ops[2] = {f, g};
  r = dd_add_recur(k, ops, [&](const DdEdge* x) { return step(x[0], x[1]); });
  if (r != NULL) kddMemoPut2(k, tag, f, g, r);
  return r;
}

static inline bool dd_is_failure(DdKernel* k, DdEdge x)
{
  return Kdd_IsLeaf(x) && k->failure_test_fn != NULL && k->failure_test_fn(Kdd_LeafValue(x));
}

/* A leaf of the wrong kind for a boolean operation: reported through the
   type-error callback (which does not return in the system). */
static DdEdge dd_type_error(DdKernel* k, DdEdge x)
{
  if (k->type_error_fn != NULL) k->type_error_fn(k, k->error_stream, Kdd_LeafValue(x), k->client);
  k->error_code = DdErr_BadArgument;
  return NULL;
}

static inline bool dd_is_bool_leaf(DdKernel* k, DdEdge x)
{
  return x == k->leaf_true || x == k->leaf_false;
}

/* The common rule for leaves other than TRUE and FALSE: a failure leaf is
   the result, any other one a type error. Sets *done when it decided. */
static DdEdge dd_other_leaves(DdKernel* k, DdEdge f, DdEdge g, bool* done)
{
  *done = true;
  for (DdEdge x : {f, g}) {
    if (!Kdd_IsLeaf(x) || dd_is_bool_leaf(k, x)) continue;
    if (dd_is_failure(k, x)) return x;
    return dd_type_error(k, x);
  }
  *done = false;
  return NULL;
}

/* ------------------------------------------------------------------ */
/* Apply and abstraction of leaf operations                            */
/* ------------------------------------------------------------------ */

DdEdge kddAddApplyRecur(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge g, void* client)
{
  if (Kdd_IsLeaf(f) && Kdd_IsLeaf(g)) {
    node_ptr v = op(Kdd_LeafValue(f), Kdd_LeafValue(g), client);
    return v == NULL ? NULL : kddLeafFindOrAdd(k, v);
  }
  return dd_add_cached2(k, (uintptr_t)(void*)op, f, g,
                        [&](DdEdge a, DdEdge b) { return kddAddApplyRecur(k, op, a, b, client); });
}

DdEdge Kdd_addLeafApply(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge g, void* client)
{
  return kddRetry(k, [&] { return kddAddApplyRecur(k, op, f, g, client); });
}

/* Tag of the abstraction: the operation's address with the top bit set,
   which no function address has. */
static inline uintptr_t dd_abstract_tag(KDD_LEAF_OP op)
{
  return (uintptr_t)(void*)op | ((uintptr_t)1 << (sizeof(uintptr_t) * 8 - 1));
}

/* op(r1, r2) with both held by the caller; both are released. */
static DdEdge dd_apply_release(DdKernel* k, KDD_LEAF_OP op, DdEdge r1, DdEdge r2, void* client)
{
  DdEdge r = kddAddApplyRecur(k, op, r1, r2, client);
  if (r != NULL) Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, r1);
  Kdd_DecRefRecursive(k, r2);
  if (r != NULL) Kdd_DecRef(r);
  return r;
}

static DdEdge dd_abstract(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge cube, void* client)
{
  if (f == k->leaf_false || Kdd_IsLeaf(cube)) return f;
  uint32_t lc = kddLevel(k, cube), lf = kddLevel(k, f);
  if (lc < lf) {
    DdEdge r1 = dd_abstract(k, op, f, cube->then_edge, client);
    if (r1 == NULL) return NULL;
    Kdd_IncRef(r1);
    Kdd_IncRef(r1);
    return dd_apply_release(k, op, r1, r1, client);
  }
  uintptr_t tag = dd_abstract_tag(op);
  DdEdge r = kddMemoGet2(k, tag, f, cube);
  if (r != NULL) return r;
  if (lf == lc) {
    DdEdge r1 = dd_abstract(k, op, f->then_edge, cube->then_edge, client);
    if (r1 == NULL) return NULL;
    Kdd_IncRef(r1);
    DdEdge r2 = dd_abstract(k, op, f->else_edge, cube->then_edge, client);
    if (r2 == NULL) {
      Kdd_DecRefRecursive(k, r1);
      return NULL;
    }
    Kdd_IncRef(r2);
    r = dd_apply_release(k, op, r1, r2, client);
  }
  else {
    const DdEdge ops[1] = {f};
    r = dd_add_recur(k, ops, [&](const DdEdge* x) { return dd_abstract(k, op, x[0], cube, client); });
  }
  if (r != NULL) kddMemoPut2(k, tag, f, cube, r);
  return r;
}

DdEdge Kdd_addLeafAbstract(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge cube, void* client)
{
  for (DdEdge c = cube;; c = c->then_edge) {
    bool bad = Kdd_IsComplement(c);
    if (!bad && c == k->leaf_true) break;
    if (bad || Kdd_IsLeaf(c) || c->else_edge != k->leaf_false) {
      fprintf(k->error_stream, "Error: Can only abstract cubes");
      return NULL;
    }
  }
  return kddRetry(k, [&] { return dd_abstract(k, op, f, cube, client); });
}

/* ------------------------------------------------------------------ */
/* Boolean operations                                                  */
/* ------------------------------------------------------------------ */

/* Operand order shared by both argument orders: larger identity first. */
static inline void dd_order(DdEdge* f, DdEdge* g)
{
  if ((uintptr_t)*f < (uintptr_t)*g) std::swap(*f, *g);
}

DdEdge kddAddBoolAndRecur(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge T = k->leaf_true, F = k->leaf_false;
  if (f == F || g == F) return F;
  if (f == g || g == T) return f;
  if (f == T) return g;
  bool done;
  DdEdge r = dd_other_leaves(k, f, g, &done);
  if (done) return r;
  dd_order(&f, &g);
  return dd_add_cached2(k, DD_TAG(Kdd_addBoolAnd), f, g,
                        [k](DdEdge a, DdEdge b) { return kddAddBoolAndRecur(k, a, b); });
}

DdEdge kddAddBoolOrRecur(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge T = k->leaf_true, F = k->leaf_false;
  if (f == T || g == T) return T;
  if (f == g || g == F) return f;
  if (f == F) return g;
  bool done;
  DdEdge r = dd_other_leaves(k, f, g, &done);
  if (done) return r;
  dd_order(&f, &g);
  return dd_add_cached2(k, DD_TAG(Kdd_addBoolOr), f, g,
                        [k](DdEdge a, DdEdge b) { return kddAddBoolOrRecur(k, a, b); });
}

DdEdge kddAddBoolXorRecur(DdKernel* k, DdEdge f, DdEdge g)
{
  DdEdge T = k->leaf_true, F = k->leaf_false;
  if (f == T && g == T) return F;
  if (f == F) return g;
  if (g == F) return f;
  if (f == g) return F;
  if (dd_is_failure(k, f)) return f;
  if (dd_is_failure(k, g)) return g;
  dd_order(&f, &g);
  DdEdge r = kddMemoGet2(k, DD_TAG(Kdd_addBoolXor), f, g);
  if (r != NULL) return r;
  if (Kdd_IsLeaf(f) && Kdd_IsLeaf(g)) {
    /* f has the larger identity: it is reported first. */
    return dd_type_error(k, dd_is_bool_leaf(k, f) ? g : f);
  }
  const DdEdge ops[2] = {f, g};
  r = dd_add_recur(k, ops, [k](const DdEdge* x) { return kddAddBoolXorRecur(k, x[0], x[1]); });
  if (r != NULL) kddMemoPut2(k, DD_TAG(Kdd_addBoolXor), f, g, r);
  return r;
}

DdEdge Kdd_addBoolAnd(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return kddAddBoolAndRecur(k, f, g); });
}

DdEdge Kdd_addBoolOr(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return kddAddBoolOrRecur(k, f, g); });
}

DdEdge Kdd_addBoolXor(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return kddAddBoolXorRecur(k, f, g); });
}

DdEdge Kdd_addBoolNot(DdKernel* k, DdEdge f) { return Kdd_addBoolXor(k, k->leaf_true, f); }

void Kdd_addBoolAndAccumulate(DdKernel* k, DdEdge* acc, DdEdge g)
{
  DdEdge r = Kdd_addBoolAnd(k, *acc, g);
  if (r != NULL) Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, *acc);
  *acc = r;
}

DdEdge kddAddBoolIteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge h)
{
  DdEdge T = k->leaf_true, F = k->leaf_false;
  if (Kdd_IsLeaf(f)) {
    if (f == T) return g;
    if (f == F) return h;
    if (dd_is_failure(k, f)) return f;
    return dd_type_error(k, f);
  }
  if (f == g) g = T;
  if (f == h) h = F;
  if (g == h) return g;
  if (g == T && h == F) return f;
  uint32_t tf = kddLevel(k, f), tg = kddLevel(k, g), th = kddLevel(k, h);
  uint32_t v = tg < th ? tg : th;
  if (tf < v) {
    if (f->then_edge == T && f->else_edge == F) return kddFindOrAdd(k, (int)f->var_index, g, h);
    if (f->then_edge == F && f->else_edge == T) return kddFindOrAdd(k, (int)f->var_index, h, g);
  }
  DdEdge r = kddMemoGet3(k, DD_ADD_ITE_TAG, f, g, h);
  if (r != NULL) return r;
  const DdEdge ops[3] = {f, g, h};
  r = dd_add_recur(k, ops, [k](const DdEdge* x) { return kddAddBoolIteRecur(k, x[0], x[1], x[2]); });
  if (r != NULL) kddMemoPut3(k, DD_ADD_ITE_TAG, f, g, h, r);
  return r;
}

DdEdge Kdd_addBoolIte(DdKernel* k, DdEdge f, DdEdge g, DdEdge h)
{
  return kddRetry(k, [&] { return kddAddBoolIteRecur(k, f, g, h); });
}

DdEdge kddAddBoolComplRecur(DdKernel* k, DdEdge f)
{
  if (Kdd_IsLeaf(f)) return f == k->leaf_false ? k->leaf_true : k->leaf_false;
  DdEdge r = kddMemoGet1(k, DD_TAG(kddAddBoolComplRecur), f);
  if (r != NULL) return r;
  const DdEdge ops[1] = {f};
  r = dd_add_recur(k, ops, [k](const DdEdge* x) { return kddAddBoolComplRecur(k, x[0]); });
  if (r != NULL) kddMemoPut1(k, DD_TAG(kddAddBoolComplRecur), f, r);
  return r;
}

/* ------------------------------------------------------------------ */
/* Partial ADDs                                                        */
/* ------------------------------------------------------------------ */

static DdEdge dd_if_then(DdKernel* k, DdEdge f, DdEdge g)
{
  if (f == k->leaf_false) return kddLeafFindOrAdd(k, k->undefined_value);
  if (f == k->leaf_true) return g;
  if (Kdd_IsLeaf(f)) {
    if (dd_is_failure(k, f)) return f;
    if (dd_is_failure(k, g)) return g;
    return dd_type_error(k, f);
  }
  if (dd_is_failure(k, g)) return g;
  return dd_add_cached2(k, DD_TAG(Kdd_addIfThen), f, g,
                        [k](DdEdge a, DdEdge b) { return dd_if_then(k, a, b); });
}

static DdEdge dd_fill_undefined(DdKernel* k, DdEdge f, DdEdge g)
{
  if (Kdd_IsLeaf(f)) return Kdd_LeafValue(f) == k->undefined_value ? g : f;
  return dd_add_cached2(k, DD_TAG(Kdd_addFillUndefined), f, g,
                        [k](DdEdge a, DdEdge b) { return dd_fill_undefined(k, a, b); });
}

DdEdge Kdd_addIfThen(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return dd_if_then(k, f, g); });
}

DdEdge Kdd_addFillUndefined(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddRetry(k, [&] { return dd_fill_undefined(k, f, g); });
}

DdEdge Kdd_addIfThenFill(DdKernel* k, DdEdge f, DdEdge g, DdEdge h)
{
  return kddRetry(k, [&]() -> DdEdge {
    DdEdge a = dd_if_then(k, f, g);
    if (a == NULL) return NULL;
    Kdd_IncRef(a);
    DdEdge r = dd_fill_undefined(k, a, h);
    /* The intermediate is released for good: the filled ADD need not hold
       it, and an unheld vertex would break the dead counts. */
    if (r != NULL) Kdd_IncRef(r);
    Kdd_DecRefRecursive(k, a);
    if (r != NULL) Kdd_DecRef(r);
    return r;
  });
}

/* ------------------------------------------------------------------ */
/* Cube difference, leaf walk, first defined leaf                      */
/* ------------------------------------------------------------------ */

DdEdge kdd_addCubeDiff(DdKernel* k, DdEdge f, DdEdge g)
{
  return kddCubeDiffStep(k, f, g, k->leaf_false, "kdd_addCubeDiff: f == FALSE || g == FALSE");
}

DdEdge Kdd_addCubeDiff(DdKernel* k, DdEdge f, DdEdge g)
{
  Kdd_IncRef(k->leaf_false);
  DdEdge r = kddRetry(k, [&] { return kdd_addCubeDiff(k, f, g); });
  Kdd_DecRef(k->leaf_false);
  return r;
}

static void kdd_addWalkLeavesRecur(DdKernel* k, KDD_LEAF_WALK_FN fn, DdVertex* v, void* client,
                                   DdPtrCount* seen)
{
  int fresh;
  if (kddPtrCountAdd(seen, v, 1, &fresh) < 0) {
    fprintf(k->error_stream, "kdd_addWalkLeavesRecur: ST_OUT_OF_MEM\n");
    exit(1);
  }
  if (!fresh) return;
  if (v->var_index == DD_LEAF_INDEX) {
    fn(client, v->leaf_value);
    return;
  }
  kdd_addWalkLeavesRecur(k, fn, Kdd_Regular(v->then_edge), client, seen);
  kdd_addWalkLeavesRecur(k, fn, Kdd_Regular(v->else_edge), client, seen);
}

void Kdd_addWalkLeaves(DdKernel* k, KDD_LEAF_WALK_FN fn, DdEdge f, void* client)
{
  DdPtrCount seen;
  if (!kddPtrCountInit(&seen, 16)) {
    fprintf(k->error_stream, "Kdd_addWalkLeaves: tmp_table == NULL\n");
    exit(1);
  }
  kdd_addWalkLeavesRecur(k, fn, Kdd_Regular(f), client, &seen);
  kddPtrCountFree(&seen);
}

node_ptr Kdd_addFirstDefinedLeaf(DdKernel* k, DdEdge f)
{
  DdVertex* v = Kdd_Regular(f);
  if (v->var_index == DD_LEAF_INDEX) return v->leaf_value;
  node_ptr r = Kdd_addFirstDefinedLeaf(k, v->else_edge);
  if (r != k->undefined_value) return r;
  return Kdd_addFirstDefinedLeaf(k, v->then_edge);
}
