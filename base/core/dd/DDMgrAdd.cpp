/* The ADD wrappers of the decision-diagram manager: ADDs whose leaves are
   expressions, their boolean operations and the ADD/BDD conversions. */
#include "base/core/dd/DDMgr_private.h"
#include "kdd/kddInt.h"

add_ptr add_true(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetTrue(dd->dd), "add_true"); }
add_ptr add_false(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetFalse(dd->dd), "add_false"); }
add_ptr add_one(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetNumOne(dd->dd), "add_one"); }
add_ptr add_zero(DDMgr_ptr dd) { return dd_result(dd, Kdd_GetNumZero(dd->dd), "add_zero"); }
int add_is_true(DDMgr_ptr dd, add_ptr f) { return f == Kdd_GetTrue(dd->dd); }
int add_is_false(DDMgr_ptr dd, add_ptr f) { return f == Kdd_GetFalse(dd->dd); }
int add_is_one(DDMgr_ptr dd, add_ptr f) { return f == Kdd_GetNumOne(dd->dd); }
int add_is_zero(DDMgr_ptr dd, add_ptr f) { return f == Kdd_GetNumZero(dd->dd); }
int add_is_leaf(add_ptr f) { return Kdd_IsLeaf(f); }
add_ptr add_then(DDMgr_ptr, add_ptr f) { return Kdd_Then(f); }
add_ptr add_else(DDMgr_ptr, add_ptr f) { return Kdd_Else(f); }
int add_index(DDMgr_ptr, add_ptr f) { return (int)Kdd_NodeIndex(f); }
void add_ref(add_ptr f) { Kdd_IncRef(f); }
void add_deref(add_ptr f) { Kdd_DecRef(f); }

add_ptr add_dup(add_ptr f)
{
  Kdd_IncRef(f);
  return f;
}

void add_free(DDMgr_ptr dd, add_ptr f)
{
  if (f == NULL) dd_fail(dd, "add_free: dd_node = NULL");
  Kdd_DecRefRecursive(dd->dd, f);
}

add_ptr add_leaf(DDMgr_ptr dd, node_ptr value)
{
  return dd_result(dd, Kdd_addLeaf(dd->dd, value), "add_leaf: result = NULL");
}

node_ptr add_get_leaf(DDMgr_ptr dd, add_ptr f)
{
  if (!Kdd_IsLeaf(f)) ErrorMgr_report_error(dd_errmgr(dd), "add_get_leaf: not a leaf!");
  return Kdd_LeafValue(f);
}

node_ptr add_get_then_leaf(DDMgr_ptr, add_ptr f)
{
  while (!Kdd_IsLeaf(f)) f = Kdd_Then(f);
  return Kdd_LeafValue(f);
}

/* Attempts at making a vertex that automatic reordering keeps
   interrupting before the manager gives up. */
#define DD_BUILD_ATTEMPTS 16

/* Whether the variable exists and sits above both children. */
static bool dd_above_children(DdKernel* k, int index, add_ptr t, add_ptr e)
{
  const int level = index >= 0 && index < Kdd_GetVarCount(k) ? Kdd_GetLevel(k, index) : -1;
  if (level < 0) return false;
  return (uint32_t)level < kddLevel(k, t) && (uint32_t)level < kddLevel(k, e);
}

add_ptr add_build_node(DDMgr_ptr dd, int index, add_ptr t, add_ptr e)
{
  if (t == e) return add_dup(t);
  DdKernel* k = dd->dd;
  DdEdge r = NULL;
  for (int attempt = 0; attempt < DD_BUILD_ATTEMPTS; attempt++) {
    if (!dd_above_children(k, index, t, e)) {
      /* A new variable, or a reordering put it below a child: the
         if-then-else builds the vertex in the current order. */
      add_ptr v = add_new_var_with_index(dd, index);
      return dd_result_after(dd, Kdd_addBoolIte(k, v, t, e), v, "add_build_node: result = NULL");
    }
    k->reorder_state = 0;
    r = kddFindOrAdd(k, index, t, e);
    if (r != NULL || k->reorder_state != 1) break;
  }
  return dd_result(dd, r, "add_build_node: result = NULL");
}

add_ptr add_new_var_with_index(DDMgr_ptr dd, int index)
{
  if (index > 2147483645) {
    ErrorMgr_report_error(dd_errmgr(dd),
                          "Unable to allocate a new BDD variable, max. number exceeded (%d)", index);
  }
  return dd_result(dd, Kdd_addVarOfIndex(dd->dd, index), "add_new_var_with_index: result = NULL");
}

add_ptr add_new_var_at_level(DDMgr_ptr dd, int level)
{
  return dd_result(dd, Kdd_addVarAtLevel(dd->dd, level), "add_new_var_at_level: result = NULL");
}

bdd_ptr add_to_bdd(DDMgr_ptr dd, add_ptr f)
{
  return dd_result(dd, Kdd_addBoolToBdd(dd->dd, f), "add_to_bdd: result = NULL");
}

add_ptr bdd_to_add(DDMgr_ptr dd, bdd_ptr f)
{
  return dd_result(dd, Kdd_bddToAddBool(dd->dd, f), "bdd_to_add: result = NULL");
}

add_ptr bdd_to_01_add(DDMgr_ptr dd, bdd_ptr f)
{
  return dd_result(dd, Kdd_bddTo01Add(dd->dd, f), "bdd_to_01_add: result = NULL");
}

add_ptr add_and(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  return dd_result(dd, Kdd_addBoolAnd(dd->dd, a, b), "add_and: result = NULL");
}

add_ptr add_or(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  return dd_result(dd, Kdd_addBoolOr(dd->dd, a, b), "add_or: result = NULL");
}

add_ptr add_xor(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  return dd_result(dd, Kdd_addBoolXor(dd->dd, a, b), "add_xor: result = NULL");
}

add_ptr add_not(DDMgr_ptr dd, add_ptr a)
{
  return dd_result(dd, Kdd_addBoolNot(dd->dd, a), "add_not: result = NULL");
}

add_ptr add_xnor(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  add_ptr nb = dd_result(dd, Kdd_addBoolNot(dd->dd, b), "add_xnor: not(b) = NULL");
  return dd_result_after(dd, Kdd_addBoolXor(dd->dd, a, nb), nb, "add_xor: result = NULL");
}

add_ptr add_implies(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  add_ptr na = dd_result(dd, Kdd_addBoolNot(dd->dd, a), "add_implies: not(a) = NULL");
  return dd_result_after(dd, Kdd_addBoolOr(dd->dd, na, b), na, "add_implies: result = NULL");
}

add_ptr add_iff(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  add_ptr x = dd_result(dd, Kdd_addBoolXor(dd->dd, a, b), "add_iff: xor(a,b) = NULL");
  return dd_result_after(dd, Kdd_addBoolNot(dd->dd, x), x, "add_iff: result = NULL");
}

void add_and_accumulate(DDMgr_ptr dd, add_ptr* acc, add_ptr b)
{
  dd_accumulate(dd, acc, b, Kdd_addBoolAnd, "add_and_accumulate: result = NULL");
}

void add_or_accumulate(DDMgr_ptr dd, add_ptr* acc, add_ptr b)
{
  dd_accumulate(dd, acc, b, Kdd_addBoolOr, "add_or_accumulate: result = NULL");
}

add_ptr add_apply(DDMgr_ptr dd, KDD_LEAF_OP op, add_ptr a, add_ptr b)
{
  return dd_result(dd, Kdd_addLeafApply(dd->dd, op, a, b, dd_env(dd)), "add_apply: result = NULL");
}

add_ptr add_monadic_apply(DDMgr_ptr dd, KDD_LEAF_OP op, add_ptr a)
{
  add_ptr t = add_true(dd);
  return dd_result_after(dd, Kdd_addLeafApply(dd->dd, op, a, t, dd_env(dd)), t,
                         "add_monadic_apply: result = NULL");
}

add_ptr add_ifthenelse(DDMgr_ptr dd, add_ptr i, add_ptr t, add_ptr e)
{
  return dd_result(dd, Kdd_addBoolIte(dd->dd, i, t, e), "add_ifthenelse: result = NULL");
}

add_ptr add_if_then(DDMgr_ptr dd, add_ptr i, add_ptr t)
{
  return dd_result(dd, Kdd_addIfThen(dd->dd, i, t), "add_if_then: result = NULL");
}

node_ptr add_first_defined_leaf(DDMgr_ptr dd, add_ptr f) { return Kdd_addFirstDefinedLeaf(dd->dd, f); }

add_ptr add_cube_diff(DDMgr_ptr dd, add_ptr a, add_ptr b)
{
  return dd_result(dd, Kdd_addCubeDiff(dd->dd, a, b), "add_cube_diff: result = NULL");
}

add_ptr add_permute(DDMgr_ptr dd, add_ptr f, const int* permutation)
{
  return dd_result(dd, Kdd_addRenameVariables(dd->dd, f, permutation),
                   "add_permute: result = NULL");
}

add_ptr add_support(DDMgr_ptr dd, add_ptr f)
{
  bdd_ptr cube = dd_result(dd, Kdd_SupportCube(dd->dd, f), "add_support: tmp_1 = NULL");
  return dd_result_after(dd, Kdd_bddToAddBool(dd->dd, cube), cube, "add_support: result = NULL");
}

add_ptr add_simplify_assuming(DDMgr_ptr dd, add_ptr f, add_ptr care)
{
  return dd_result(dd, Kdd_addCareRestrict(dd->dd, f, care),
                   "add_simplify_assuming: result = NULL");
}

int add_size(DDMgr_ptr, add_ptr f) { return Kdd_GraphSize(f); }

double add_count_minterm(DDMgr_ptr dd, add_ptr f, int nvars)
{
  return Kdd_MintermCount(dd->dd, f, nvars);
}

void add_walk_leaves(DDMgr_ptr dd, KDD_LEAF_WALK_FN fn, add_ptr f)
{
  Kdd_addWalkLeaves(dd->dd, fn, f, dd);
}
