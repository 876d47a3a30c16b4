/* ADDs with expression leaves: leaf operations passed in, boolean
   operations with failure leaves, partial ADDs, cube differences and leaf
   walks. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

using Values = std::array<node_ptr, kRows>;

/* Test leaf operations: integer addition, and a division that yields a
   failure leaf for a zero divisor and passes failure operands on. */
node_ptr op_plus(node_ptr a, node_ptr b, void*)
{
  Exprs& x = exprs();
  if (!x.is_num(a) || !x.is_num(b)) return nullptr;
  return x.num(x.value(a) + x.value(b));
}

node_ptr op_div(node_ptr a, node_ptr b, void* client)
{
  Exprs& x = exprs();
  (*(int*)client)++;
  if (x.is_failure(a)) return a;
  if (x.is_failure(b)) return b;
  if (x.value(b) == 0) return x.failure(0);
  return x.num(x.value(a) / x.value(b));
}

class AddTest : public KddTest {
 protected:
  DdEdge T() { return k->leaf_true; }
  DdEdge F() { return k->leaf_false; }
  DdEdge leaf(node_ptr v) { return keep(Kdd_addLeaf(k, v)); }
  DdEdge var(int i) { return keep(Kdd_addVarOfIndex(k, i)); }

  /* Referenced ADD of a table of leaf values. */
  DdEdge build_add(const Values& t, int level = 0, unsigned fixed = 0)
  {
    if (level == kVars) return leaf(t[fixed]);
    int v = k->var_at_level[level];
    DdEdge hi = build_add(t, level + 1, fixed | (1u << v));
    DdEdge lo = build_add(t, level + 1, fixed);
    DdEdge x = var(v);
    DdEdge r = keep(Kdd_addBoolIte(k, x, hi, lo));
    drop(x);
    drop(hi);
    drop(lo);
    return r;
  }
  Values values_of(DdEdge f)
  {
    Values v;
    for (unsigned a = 0; a < kRows; a++) v[a] = eval_add(f, a);
    return v;
  }
  /* Random table over a random subset of the variables, values from
     `pool`. */
  Values random_values(const std::vector<node_ptr>& pool)
  {
    unsigned mask = rng() & (kRows - 1);
    std::vector<node_ptr> small(kRows);
    for (auto& s : small) s = pool[rng() % pool.size()];
    Values t;
    for (unsigned a = 0; a < kRows; a++) t[a] = small[a & mask];
    return t;
  }
  std::vector<node_ptr> numbers(int lo, int hi)
  {
    std::vector<node_ptr> p;
    for (int i = lo; i <= hi; i++) p.push_back(exprs().num(i));
    return p;
  }
  std::vector<node_ptr> booleans() { return {exprs().t(), exprs().f()}; }
  static bool truth(node_ptr v) { return v == exprs().t(); }
};

TEST_F(AddTest, LeafApplyAndAbstractionAgreeWithTables)
{
  Exprs& x = exprs();
  for (int trial = 0; trial < 12; trial++) {
    Values tf = random_values(numbers(0, 3)), tg = random_values(numbers(-2, 2));
    DdEdge f = build_add(tf), g = build_add(tg);
    EXPECT_EQ(values_of(f), tf);
    DdEdge sum = keep(Kdd_addLeafApply(k, op_plus, f, g, nullptr));
    for (unsigned a = 0; a < kRows; a++) {
      ASSERT_EQ(x.value(eval_add(sum, a)), x.value(tf[a]) + x.value(tg[a]));
    }
    unsigned mask = rng() & 0x2D5;
    DdEdge cube = keep(T());
    for (int i = kVars - 1; i >= 0; i--) {
      if (!((mask >> i) & 1)) continue;
      DdEdge n = keep(kddFindOrAdd(k, i, cube, F()));
      drop(cube);
      cube = n;
    }
    DdEdge ab = keep(Kdd_addLeafAbstract(k, op_plus, f, cube, nullptr));
    for (unsigned a = 0; a < kRows; a++) {
      int expected = 0;
      for (unsigned s = mask;; s = (s - 1) & mask) {
        expected += x.value(tf[(a & ~mask) | s]);
        if (s == 0) break;
      }
      ASSERT_EQ(x.value(eval_add(ab, a)), expected) << "trial " << trial;
    }
    for (DdEdge e : {f, g, sum, cube, ab}) drop(e);
  }
}

TEST_F(AddTest, AbstractionCases)
{
  Exprs& x = exprs();
  DdEdge two = leaf(x.num(2));
  DdEdge xv = var(0);
  DdEdge r = keep(Kdd_addLeafAbstract(k, op_plus, two, xv, nullptr));
  EXPECT_EQ(Kdd_LeafValue(r), x.num(4));
  drop(r);
  /* f = x ? (y ? 1 : 2) : (y ? 2 : 1); abstracting y gives the leaf 3. */
  DdEdge yv = var(1), one_ = leaf(x.num(1));
  DdEdge hi = keep(Kdd_addBoolIte(k, yv, one_, two));
  DdEdge lo = keep(Kdd_addBoolIte(k, yv, two, one_));
  DdEdge f = keep(Kdd_addBoolIte(k, xv, hi, lo));
  r = keep(Kdd_addLeafAbstract(k, op_plus, f, yv, nullptr));
  EXPECT_EQ(r, Kdd_addLeaf(k, x.num(3)));
  drop(r);
  /* A cube whose last vertex has a non-false else child is refused. */
  char* text = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&text, &len);
  Kdd_SetErrorStream(k, err);
  DdEdge bad = keep(kddFindOrAdd(k, 1, T(), two));
  EXPECT_EQ(Kdd_addLeafAbstract(k, op_plus, f, bad, nullptr), nullptr);
  fclose(err);
  EXPECT_STREQ(text, "Error: Can only abstract cubes");
  free(text);
  Kdd_SetErrorStream(k, stderr);
  /* An operation that fails makes the apply fail. */
  DdEdge t_leaf = leaf(x.t());
  EXPECT_EQ(Kdd_addLeafApply(k, op_plus, f, t_leaf, nullptr), nullptr);
  for (DdEdge e : {two, xv, yv, one_, hi, lo, f, bad, t_leaf}) drop(e);
}

TEST_F(AddTest, FailureLeavesCombineLeafByLeaf)
{
  Exprs& x = exprs();
  int calls_made = 0;
  Values ta = random_values(numbers(1, 6));
  Values tb = random_values({x.num(0), x.num(1), x.num(2), x.failure(3)});
  DdEdge a = build_add(ta), b = build_add(tb);
  DdEdge q = keep(Kdd_addLeafApply(k, op_div, a, b, &calls_made));
  for (unsigned i = 0; i < kRows; i++) {
    node_ptr want = x.is_failure(tb[i])        ? tb[i]
                    : x.value(tb[i]) == 0 ? x.failure(0)
                                          : x.num(x.value(ta[i]) / x.value(tb[i]));
    ASSERT_EQ(eval_add(q, i), want);
  }
  /* Only leaves are combined, and every pair met is. */
  std::set<std::pair<node_ptr, node_ptr>> pairs;
  for (unsigned i = 0; i < kRows; i++) pairs.insert({ta[i], tb[i]});
  EXPECT_GE((size_t)calls_made, pairs.size());
  /* The walk meets every distinct leaf once. */
  std::set<node_ptr> seen;
  int walked = 0;
  struct Ctx {
    std::set<node_ptr>* seen;
    int* n;
  } ctx{&seen, &walked};
  Kdd_addWalkLeaves(
      k, [](void* c, node_ptr v) {
        Ctx* cx = (Ctx*)c;
        cx->seen->insert(v);
        (*cx->n)++;
      },
      q, &ctx);
  std::set<node_ptr> expected;
  for (unsigned i = 0; i < kRows; i++) expected.insert(eval_add(q, i));
  EXPECT_EQ(seen, expected);
  EXPECT_EQ((size_t)walked, expected.size());
  for (DdEdge e : {a, b, q}) drop(e);
}

TEST_F(AddTest, BooleanOperationsAgreeWithTables)
{
  for (int trial = 0; trial < 12; trial++) {
    Values tf = random_values(booleans()), tg = random_values(booleans()),
           th = random_values(booleans());
    DdEdge f = build_add(tf), g = build_add(tg), h = build_add(th);
    DdEdge rand_ = keep(Kdd_addBoolAnd(k, f, g)), ror = keep(Kdd_addBoolOr(k, f, g)),
           rxor = keep(Kdd_addBoolXor(k, f, g)), rnot = keep(Kdd_addBoolNot(k, f)),
           rite = keep(Kdd_addBoolIte(k, f, g, h)), rcom = keep(kddAddBoolComplRecur(k, f));
    EXPECT_EQ(Kdd_addBoolAnd(k, g, f), rand_);
    EXPECT_EQ(rnot, rcom);
    for (unsigned a = 0; a < kRows; a++) {
      bool vf = truth(tf[a]), vg = truth(tg[a]), vh = truth(th[a]);
      ASSERT_EQ(truth(eval_add(rand_, a)), vf && vg);
      ASSERT_EQ(truth(eval_add(ror, a)), vf || vg);
      ASSERT_EQ(truth(eval_add(rxor, a)), vf != vg);
      ASSERT_EQ(truth(eval_add(rnot, a)), !vf);
      ASSERT_EQ(truth(eval_add(rite, a)), vf ? vg : vh);
    }
    /* Partial ADDs: g where f holds, filled with h elsewhere. */
    DdEdge part = keep(Kdd_addIfThen(k, f, g));
    DdEdge filled = keep(Kdd_addFillUndefined(k, part, h));
    EXPECT_EQ(filled, rite);
    EXPECT_EQ(Kdd_addIfThenFill(k, f, g, h), rite);
    /* Accumulated conjunction. */
    DdEdge acc = keep(f);
    Kdd_addBoolAndAccumulate(k, &acc, g);
    EXPECT_EQ(acc, rand_);
    for (DdEdge e : {f, g, h, rand_, ror, rxor, rnot, rite, rcom, part, filled, acc}) drop(e);
  }
}

TEST_F(AddTest, FailureAndTypeErrorCases)
{
  Exprs& x = exprs();
  DdEdge fail = leaf(x.failure(1)), three = leaf(x.num(3)), xv = var(0);
  DdEdge f = keep(Kdd_addBoolAnd(k, xv, var(1)));
  drop(Kdd_addVarOfIndex(k, 1));
  EXPECT_EQ(Kdd_addBoolAnd(k, f, f), f);
  EXPECT_EQ(Kdd_addBoolAnd(k, fail, F()), F());
  EXPECT_EQ(Kdd_addBoolAnd(k, T(), three), three);
  EXPECT_EQ(Kdd_addBoolAnd(k, fail, three), fail);
  EXPECT_EQ(Kdd_addBoolOr(k, xv, fail), fail);
  EXPECT_EQ(Kdd_addBoolXor(k, fail, xv), fail);
  EXPECT_EQ(Kdd_addBoolIte(k, fail, xv, T()), fail);
  EXPECT_EQ(Kdd_addBoolIte(k, f, f, f), f);
  EXPECT_EQ(calls.type_errors, 0);
  EXPECT_EQ(Kdd_addBoolAnd(k, three, f), nullptr);
  EXPECT_EQ(calls.type_errors, 1);
  EXPECT_EQ(calls.last_type_error, x.num(3));
  EXPECT_EQ(Kdd_addBoolXor(k, xv, three), nullptr);
  EXPECT_EQ(calls.type_errors, 2);
  EXPECT_EQ(Kdd_addBoolIte(k, three, xv, T()), nullptr);
  EXPECT_EQ(Kdd_addIfThen(k, three, xv), nullptr);
  EXPECT_EQ(calls.type_errors, 4);
  EXPECT_EQ(Kdd_addIfThen(k, xv, fail), fail);
  EXPECT_EQ(Kdd_addIfThen(k, three, fail), fail);
  for (DdEdge e : {fail, three, xv, f}) drop(e);
}

TEST_F(AddTest, UndefinedLeavesAndFirstDefinedLeaf)
{
  Exprs& x = exprs();
  DdEdge undef = keep(Kdd_addIfThen(k, F(), T()));
  EXPECT_EQ(undef, Kdd_addUndefinedLeaf(k));
  EXPECT_EQ(Kdd_LeafValue(undef), Kdd_GetUndefinedValue(k));
  DdEdge seven = leaf(x.num(7)), xv = var(2);
  EXPECT_EQ(Kdd_addFillUndefined(k, undef, seven), seven);
  DdEdge part = keep(Kdd_addIfThen(k, xv, seven));
  EXPECT_EQ(Kdd_addFirstDefinedLeaf(k, part), x.num(7));
  EXPECT_EQ(Kdd_addFirstDefinedLeaf(k, undef), Kdd_GetUndefinedValue(k));
  for (DdEdge e : {undef, seven, xv, part}) drop(e);
}

TEST_F(AddTest, CubeDifference)
{
  DdEdge x0 = var(0), x1 = var(1), x2 = var(2);
  DdEdge xyz = keep(Kdd_addBoolAnd(k, x0, x1));
  DdEdge t = keep(Kdd_addBoolAnd(k, xyz, x2));
  drop(xyz);
  xyz = t;
  DdEdge xz = keep(Kdd_addBoolAnd(k, x0, x2));
  EXPECT_EQ(Kdd_addCubeDiff(k, xyz, x1), xz);
  EXPECT_EQ(Kdd_addCubeDiff(k, x0, x0), T());
  EXPECT_EQ(Kdd_addCubeDiff(k, F(), x0), nullptr);
  EXPECT_EQ(calls.last_fatal, "kdd_addCubeDiff: f == FALSE || g == FALSE");
  for (DdEdge e : {x0, x1, x2, xyz, xz}) drop(e);
}

TEST_F(AddTest, SubstitutionAndRenamingOfAdds)
{
  Values tf = random_values(numbers(0, 5));
  Values tg = random_values(booleans());
  DdEdge f = build_add(tf), g = build_add(tg);
  int v = 4;
  DdEdge sub = keep(Kdd_addSubstitute(k, f, g, v));
  for (unsigned a = 0; a < kRows; a++) {
    unsigned b = truth(tg[a]) ? a | (1u << v) : a & ~(1u << v);
    ASSERT_EQ(eval_add(sub, a), tf[b]);
  }
  std::vector<int> perm(kVars);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin(), perm.end(), rng);
  DdEdge ren = keep(Kdd_addRenameVariables(k, f, perm.data()));
  /* A kept map with the same entries gives the same ADD, twice. */
  DdVarMap* map = Kdd_VarMapCreate(k, perm.data(), kVars);
  for (int again = 0; again < 2; again++) {
    DdEdge mapped = keep(Kdd_addApplyVarMap(k, f, map));
    EXPECT_EQ(mapped, ren);
    drop(mapped);
  }
  Kdd_VarMapFree(k, map);
  for (unsigned a = 0; a < kRows; a++) {
    unsigned b = 0;
    for (int i = 0; i < kVars; i++) b |= ((a >> perm[i]) & 1) << i;
    ASSERT_EQ(eval_add(ren, a), tf[b]);
  }
  DdEdge xs[1] = {x(0)}, ys[1] = {x(1)};
  DdEdge ex = keep(Kdd_addExchangeVariables(k, f, xs, ys, 1));
  EXPECT_EQ(Kdd_addExchangeVariables(k, ex, xs, ys, 1), f);
  for (DdEdge e : {f, g, sub, ren, ex}) drop(e);
}

TEST_F(AddTest, VariablesAtLevels)
{
  DdEdge a = var(3);
  EXPECT_EQ(a->then_edge, T());
  EXPECT_EQ(a->else_edge, F());
  EXPECT_EQ(Kdd_addVarOfIndex(k, 2147483646), nullptr);
  /* A new variable inserted at level 0 pushes every other one down. */
  DdEdge n = var(0);
  drop(n);
  n = keep(Kdd_addVarAtLevel(k, 0));
  EXPECT_EQ(Kdd_NodeIndex(n), (unsigned)kVars);
  EXPECT_EQ(Kdd_GetLevel(k, kVars), 0);
  EXPECT_EQ(Kdd_GetLevel(k, 0), 1);
  DdEdge b = Kdd_bddVarAtLevel(k, 2);
  EXPECT_EQ(Kdd_NodeIndex(b), (unsigned)kVars + 1);
  EXPECT_EQ(Kdd_GetLevel(k, kVars + 1), 2);
  DdEdge c = Kdd_bddAppendVar(k);
  EXPECT_EQ(Kdd_NodeIndex(c), (unsigned)kVars + 2);
  EXPECT_EQ(Kdd_bddVarOfIndex(k, 1), k->projections[1]);
  drop(a);
  drop(n);
}

}  // namespace
}  // namespace kddtest
