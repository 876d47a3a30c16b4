/* Sizes, node and cube enumeration, supports and minterm counts against
   brute force on random functions. */
#include <math.h>

#include <map>
#include <set>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

/* Independent node count: a set of visited vertices. */
static void collect_nodes(DdVertex* v, std::set<DdVertex*>& seen)
{
  if (!seen.insert(v).second || v->var_index == DD_LEAF_INDEX) return;
  collect_nodes(Kdd_Regular(v->then_edge), seen);
  collect_nodes(Kdd_Regular(v->else_edge), seen);
}

/* Variables a truth table depends on. */
static unsigned support_mask(const TT& t)
{
  unsigned mask = 0;
  for (int i = 0; i < kVars; i++) {
    for (unsigned a = 0; a < kRows; a++) {
      if (t[a] != t[a ^ (1u << i)]) {
        mask |= 1u << i;
        break;
      }
    }
  }
  return mask;
}

class Count : public KddTest {};

TEST_F(Count, SizesSupportsAndCountsAgreeWithBruteForce)
{
  for (int trial = 0; trial < 30; trial++) {
    TT tf = random_table(rng), tg = random_table(rng), th = random_table(rng);
    DdEdge f = build(k, tf), g = build(k, tg), h = build(k, th);

    std::set<DdVertex*> seen;
    collect_nodes(Kdd_Regular(f), seen);
    EXPECT_EQ(Kdd_GraphSize(f), (int)seen.size());
    EXPECT_EQ(Kdd_GraphSize(Kdd_Not(f)), (int)seen.size());

    double ones = (double)tf.count();
    EXPECT_EQ(Kdd_MintermCount(k, f, kVars), ones);
    EXPECT_EQ(Kdd_MintermCount(k, Kdd_Not(f), kVars), (double)kRows - ones);
    EXPECT_EQ(Kdd_MintermCount(k, f, kVars + 3), ones * 8);
    EXPECT_DOUBLE_EQ(Kdd_MintermDensity(k, f, 0), ones / (double)seen.size());

    unsigned mf = support_mask(tf), mg = support_mask(tg), mh = support_mask(th);
    DdEdge expect_f = cube_of(k, mf);
    EXPECT_EQ(Kdd_SupportCube(k, f), expect_f);
    DdEdge fs[3] = {f, g, h};
    DdEdge all = cube_of(k, mf | mg | mh);
    EXPECT_EQ(Kdd_ArraySupportCube(k, fs, 3), all);

    DdEdge common, only_f, only_g;
    ASSERT_EQ(Kdd_SplitSupports(k, f, g, &common, &only_f, &only_g), 1);
    DdEdge parts[3] = {keep(common), keep(only_f), keep(only_g)};
    unsigned masks[3] = {mf & mg, mf & ~mg, mg & ~mf};
    for (int i = 0; i < 3; i++) {
      DdEdge c = cube_of(k, masks[i]);
      EXPECT_EQ(parts[i], c) << i;
      drop(c);
      drop(parts[i]);
    }
    EXPECT_EQ(count_marked(k), 0);
    for (DdEdge e : {expect_f, all, f, g, h}) drop(e);
  }
}

TEST_F(Count, NodeEnumerationListsChildrenFirst)
{
  for (int trial = 0; trial < 10; trial++) {
    DdEdge f = build(k, random_table(rng));
    DdEdge node = nullptr;
    std::set<DdVertex*> listed;
    DdGenerator* gen = Kdd_NodeGenFirst(k, Kdd_Not(f), &node);
    ASSERT_NE(gen, nullptr);
    for (int more = 1; more; more = Kdd_NodeGenNext(gen, &node)) {
      DdVertex* v = Kdd_Regular(node);
      if (v->var_index != DD_LEAF_INDEX) {
        EXPECT_TRUE(listed.count(Kdd_Regular(v->then_edge)));
        EXPECT_TRUE(listed.count(Kdd_Regular(v->else_edge)));
      }
      EXPECT_TRUE(listed.insert(v).second);
    }
    EXPECT_EQ(node, Kdd_Regular(f));
    EXPECT_EQ((int)listed.size(), Kdd_GraphSize(f));
    EXPECT_TRUE(Kdd_GenExhausted(gen));
    EXPECT_EQ(Kdd_NodeGenNext(gen, &node), 0);
    EXPECT_EQ(Kdd_GenDestroy(gen), 0);
    EXPECT_EQ(count_marked(k), 0);
    drop(f);
  }
}

TEST_F(Count, CubesPartitionTheFunction)
{
  for (int trial = 0; trial < 20; trial++) {
    TT tf = random_table(rng);
    DdEdge f = build(k, tf);
    TT covered;
    int cubes = 0;
    int32_t* cube = nullptr;
    node_ptr value = nullptr;
    DdGenerator* gen = Kdd_CubeGenFirst(k, f, &cube, &value);
    ASSERT_NE(gen, nullptr);
    while (!Kdd_GenExhausted(gen)) {
      EXPECT_EQ(value, exprs().t());
      TT c = cube_array_table(cube);
      EXPECT_TRUE((c & covered).none()) << "paths overlap";
      EXPECT_TRUE((c & ~tf).none()) << "cube outside f";
      covered |= c;
      cubes++;
      Kdd_CubeGenNext(gen, &cube, &value);
    }
    EXPECT_EQ(covered, tf);
    EXPECT_EQ(Kdd_CubeGenNext(gen, &cube, &value), 0);
    Kdd_GenDestroy(gen);
    if (tf.none()) {
      EXPECT_EQ(cubes, 0);
    }
    drop(f);
  }
}

TEST_F(Count, CubesOfAnAddCarryTheirLeaves)
{
  /* f ? 7 : (g ? 3 : background) */
  TT tf = random_table(rng), tg = random_table(rng);
  DdEdge f = build(k, tf), g = build(k, tg);
  DdEdge af = keep(Kdd_bddToAddBool(k, f)), ag = keep(Kdd_bddToAddBool(k, g));
  DdEdge seven = keep(Kdd_addLeaf(k, exprs().num(7)));
  DdEdge three = keep(Kdd_addLeaf(k, exprs().num(3)));
  DdEdge inner = keep(Kdd_addBoolIte(k, ag, three, k->background));
  DdEdge add = keep(Kdd_addBoolIte(k, af, seven, inner));
  std::map<int, TT> by_value;
  int32_t* cube = nullptr;
  node_ptr value = nullptr;
  DdGenerator* gen = Kdd_CubeGenFirst(k, add, &cube, &value);
  for (; !Kdd_GenExhausted(gen); Kdd_CubeGenNext(gen, &cube, &value)) {
    by_value[exprs().value(value)] |= cube_array_table(cube);
  }
  Kdd_GenDestroy(gen);
  EXPECT_EQ(by_value.size(), (size_t)(tf.any() + (~tf & tg).any()));
  EXPECT_EQ(by_value[7], tf);
  EXPECT_EQ(by_value[3], ~tf & tg);
  for (DdEdge e : {add, inner, three, seven, af, ag, f, g}) drop(e);
}

TEST_F(Count, EdgeCases)
{
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge yz = keep(Kdd_bddConj(k, x(1), x(2)));
  DdEdge x_or_y = keep(Kdd_bddDisj(k, x(0), x(1)));
  EXPECT_EQ(Kdd_GraphSize(one()), 1);
  EXPECT_EQ(Kdd_GraphSize(x(3)), 2);
  EXPECT_EQ(Kdd_GraphSize(xy), 3);
  EXPECT_EQ(Kdd_MintermCount(k, x(0), 3), 4.0);
  EXPECT_EQ(Kdd_MintermCount(k, zero(), 3), 0.0);
  EXPECT_EQ(Kdd_MintermCount(k, one(), 40), pow(2.0, 40));
  EXPECT_EQ(Kdd_SupportCube(k, one()), one());
  EXPECT_EQ(Kdd_SupportCube(k, zero()), one());
  EXPECT_EQ(Kdd_ArraySupportCube(k, nullptr, 0), one());

  DdEdge common, only_f, only_g;
  ASSERT_EQ(Kdd_SplitSupports(k, xy, yz, &common, &only_f, &only_g), 1);
  EXPECT_EQ(common, x(1));
  EXPECT_EQ(only_f, x(0));
  EXPECT_EQ(only_g, x(2));

  /* x above y: (x=0, y=1) then (x=1, y=-). */
  int32_t* cube = nullptr;
  node_ptr value = nullptr;
  DdGenerator* gen = Kdd_CubeGenFirst(k, x_or_y, &cube, &value);
  ASSERT_FALSE(Kdd_GenExhausted(gen));
  EXPECT_EQ(cube[0], 0);
  EXPECT_EQ(cube[1], 1);
  ASSERT_EQ(Kdd_CubeGenNext(gen, &cube, &value), 1);
  EXPECT_EQ(cube[0], 1);
  EXPECT_EQ(cube[1], 2);
  EXPECT_EQ(Kdd_CubeGenNext(gen, &cube, &value), 0);
  Kdd_GenDestroy(gen);
  gen = Kdd_CubeGenFirst(k, zero(), &cube, &value);
  EXPECT_TRUE(Kdd_GenExhausted(gen));
  Kdd_GenDestroy(gen);
  EXPECT_EQ(Kdd_CubeGenFirst(k, nullptr, &cube, &value), nullptr);
  EXPECT_TRUE(Kdd_GenExhausted(nullptr));
  EXPECT_EQ(Kdd_GenDestroy(nullptr), 0);
  DdEdge node = nullptr;
  gen = Kdd_NodeGenFirst(k, one(), &node);
  EXPECT_EQ(node, one());
  EXPECT_EQ(Kdd_NodeGenNext(gen, &node), 0);
  Kdd_GenDestroy(gen);

  for (DdEdge e : {xy, yz, x_or_y}) drop(e);
}

TEST_F(Count, CubesFromIndicesAndNewVariables)
{
  int idx[] = {7, 2, 5};
  DdEdge c = keep(Kdd_CubeFromIndices(k, idx, 3));
  DdEdge expect = cube_of(k, (1u << 7) | (1u << 2) | (1u << 5));
  EXPECT_EQ(c, expect);
  EXPECT_EQ(Kdd_CubeFromIndices(k, idx, 0), one());
  /* A new index makes the variable. */
  int fresh[] = {1, kVars + 2};
  DdEdge c2 = keep(Kdd_CubeFromIndices(k, fresh, 2));
  EXPECT_EQ(Kdd_GetVarCount(k), kVars + 3);
  EXPECT_EQ(Kdd_Regular(c2)->var_index, 1u);
  EXPECT_EQ(Kdd_MintermCount(k, c2, kVars + 3), pow(2.0, kVars + 1));
  EXPECT_GT(Kdd_MeanNodeDistance(k), 0.0);
  drop(c);
  drop(c2);
  drop(expect);
}

TEST(CountNoVars, MeanDistanceWithoutVariablesIsZero)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(Kdd_MeanNodeDistance(k), 0.0);
  Kdd_Destroy(k);
}

}  // namespace
}  // namespace kddtest
