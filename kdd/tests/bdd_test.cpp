/* Core BDD operations against truth tables of random functions. */
#include <stdio.h>
#include <stdlib.h>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

class BddOps : public KddTest, public ::testing::WithParamInterface<bool> {};

/* Every binary operation, quantification and the inclusion test agree with
   truth tables; with the parameter set, garbage is collected whenever a
   chunk would be allocated, in the middle of the operations. */
TEST_P(BddOps, AgreeWithTruthTables)
{
  if (GetParam()) stress_gc();
  const int trials = 25;
  for (int trial = 0; trial < trials; trial++) {
    TT tf = random_table(rng), tg = random_table(rng), th = random_table(rng);
    DdEdge f = build(k, tf), g = build(k, tg), h = build(k, th);
    ASSERT_EQ(table_of(k, f), tf);

    struct Case {
      const char* name;
      DdEdge r;
      TT expected;
    };
    unsigned mask = rng() & (kRows - 1);
    int v = rng() % kVars;
    DdEdge cube = cube_of(k, mask);
    TT diff;
    for (unsigned a = 0; a < kRows; a++) diff[a] = tf[a | (1u << v)] != tf[a & ~(1u << v)];
    TT ite = (tf & tg) | (~tf & th);
    Case cases[] = {
        {"ite", keep(Kdd_bddIfThenElse(k, f, g, h)), ite},
        {"and", keep(Kdd_bddConj(k, f, g)), tf & tg},
        {"or", keep(Kdd_bddDisj(k, f, g)), tf | tg},
        {"nand", keep(Kdd_bddNotConj(k, f, g)), ~(tf & tg)},
        {"nor", keep(Kdd_bddNotDisj(k, f, g)), ~(tf | tg)},
        {"xor", keep(Kdd_bddExor(k, f, g)), tf ^ tg},
        {"xnor", keep(Kdd_bddNotExor(k, f, g)), ~(tf ^ tg)},
        {"exists", keep(Kdd_bddSome(k, f, cube)), exists_table(tf, mask)},
        {"forall", keep(Kdd_bddAll(k, f, cube)), ~exists_table(~tf, mask)},
        {"diff", keep(Kdd_bddDiff(k, f, v)), diff},
        {"bounded", keep(Kdd_bddConjBounded(k, f, h, 1u << 30)), tf & th},
    };
    for (Case& c : cases) {
      ASSERT_NE(c.r, nullptr) << c.name;
      EXPECT_EQ(table_of(k, c.r), c.expected) << c.name << " trial " << trial;
      /* Canonical: rebuilding the table gives the same edge. */
      DdEdge again = build(k, c.expected);
      EXPECT_EQ(again, c.r) << c.name;
      drop(again);
    }
    EXPECT_EQ(Kdd_bddImplies(k, f, g), (tf & ~tg).none());
    EXPECT_EQ(Kdd_bddImplies(k, cases[1].r, f), 1);
    EXPECT_EQ(Kdd_bddImplies(k, f, cases[2].r), 1);
    for (Case& c : cases) drop(c.r);
    drop(cube);
    drop(f);
    drop(g);
    drop(h);
    if (trial % 8 == 7) kddGarbageCollect(k, 1);
  }
  if (!GetParam()) {
    EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  }
  if (GetParam()) {
    EXPECT_GT(Kdd_GetGcCount(k), 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, BddOps, ::testing::Values(false, true));

TEST_F(KddTest, TerminalCasesOfTheOperations)
{
  DdEdge f = build(k, random_table(rng));
  DdEdge a = x(0), b = x(1);
  EXPECT_EQ(Kdd_bddIfThenElse(k, f, one(), zero()), f);
  EXPECT_EQ(Kdd_bddIfThenElse(k, f, zero(), one()), Kdd_Not(f));
  EXPECT_EQ(Kdd_bddConj(k, f, Kdd_Not(f)), zero());
  EXPECT_EQ(Kdd_bddExor(k, f, f), zero());
  EXPECT_EQ(Kdd_bddExor(k, f, Kdd_Not(f)), one());
  EXPECT_EQ(Kdd_bddSome(k, f, one()), f);
  EXPECT_EQ(Kdd_bddImplies(k, zero(), f), 1);
  EXPECT_EQ(Kdd_bddImplies(k, f, one()), 1);
  EXPECT_EQ(Kdd_bddImplies(k, one(), a), 0);
  EXPECT_EQ(Kdd_bddImplies(k, a, Kdd_Not(a)), 0);
  EXPECT_EQ(Kdd_bddDiff(k, f, kVars), zero());
  EXPECT_EQ(Kdd_bddDiff(k, a, 0), one());

  /* A projection above both branches gives the single vertex. */
  DdEdge r = keep(Kdd_bddIfThenElse(k, a, x(2), Kdd_Not(x(3))));
  EXPECT_EQ(Kdd_Regular(r)->var_index, 0u);
  EXPECT_EQ(Kdd_Regular(r)->then_edge, x(2));
  drop(r);

  /* Literal sets and positive-cube differences. */
  DdEdge c1 = keep(Kdd_bddConj(k, a, Kdd_Not(b)));
  DdEdge c2 = keep(Kdd_bddConj(k, a, x(2)));
  EXPECT_EQ(Kdd_bddLiteralMeet(k, c1, c2), a);
  EXPECT_EQ(Kdd_bddLiteralMeet(k, a, Kdd_Not(a)), one());
  DdEdge c3 = cube_of(k, 0x7);
  DdEdge c13 = cube_of(k, 0x5);
  EXPECT_EQ(Kdd_bddCubeDiff(k, c3, b), c13);
  EXPECT_EQ(Kdd_bddCubeDiff(k, a, a), one());
  EXPECT_EQ(Kdd_bddDeepestVar(k, c3), 2);
  EXPECT_EQ(Kdd_bddDeepestVar(k, one()), 0);
  drop(c1);
  drop(c2);
  drop(c3);
  drop(c13);
  drop(f);
}

TEST_F(KddTest, BadCubesAreRejected)
{
  char* text = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&text, &len);
  Kdd_SetErrorStream(k, err);
  DdEdge neg = keep(Kdd_bddConj(k, x(0), Kdd_Not(x(1))));
  EXPECT_EQ(Kdd_bddSome(k, x(2), neg), nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_BadArgument);
  Kdd_ClearErrorCode(k);
  EXPECT_EQ(Kdd_bddAll(k, x(2), Kdd_Not(x(1))), nullptr);
  EXPECT_EQ(Kdd_bddCubeDiff(k, neg, x(0)), nullptr);
  EXPECT_EQ(Kdd_bddCubeDiff(k, x(0), neg), nullptr);
  /* A zero operand goes to the fatal callback. */
  EXPECT_EQ(kdd_bddCubeDiff(k, zero(), x(0)), nullptr);
  EXPECT_EQ(calls.fatals, 1);
  EXPECT_EQ(calls.last_fatal, "kdd_bddCubeDiff: f == FALSE || g == FALSE");
  fclose(err);
  EXPECT_STREQ(text,
               "Error: Can only abstract positive cubes\n"
               "Error: Can only abstract positive cubes\n"
               "Error: (arg_1) Can only abstract positive cubes\n"
               "Error: (arg_2) Can only abstract positive cubes\n");
  free(text);
  Kdd_SetErrorStream(k, stderr);
  drop(neg);
}

/* A reordering entry that only reports a reordering: the operation under
   way is abandoned and must be started again. */
static int g_reorders = 0;
static int fake_reorder(DdKernel* k, int, int)
{
  g_reorders++;
  k->reorder_state = 1;
  k->next_reorder_at = k->node_total + 200;
  kddMemoFlush(k);
  return 1;
}
static int failing_reorder(DdKernel*, int, int) { return 0; }

TEST_F(KddTest, OperationsRestartAfterAutomaticReordering)
{
  Kdd_SetReorderEntries(k, fake_reorder, nullptr);
  g_reorders = 0;
  for (int trial = 0; trial < 6; trial++) {
    TT tf = random_table(rng), tg = random_table(rng);
    DdEdge f = build(k, tf), g = build(k, tg);
    Kdd_AutoReorderOn(k, DD_REORDER_SAME);
    Kdd_SetNextReorder(k, k->node_total - k->dead_total + 1);
    DdEdge r = keep(Kdd_bddExor(k, f, g));
    Kdd_AutoReorderOff(k);
    EXPECT_EQ(table_of(k, r), tf ^ tg);
    drop(r);
    drop(f);
    drop(g);
  }
  EXPECT_GT(g_reorders, 0);
  int method = 0;
  EXPECT_EQ(Kdd_AutoReorderStatus(k, &method), 0);
  EXPECT_EQ(method, DD_REORDER_SIFT);
  EXPECT_EQ(k->defer_depth, 1);

  /* A failed reordering makes the operation fail with state 2. */
  Kdd_SetReorderEntries(k, failing_reorder, nullptr);
  DdEdge f = build(k, random_table(rng));
  Kdd_AutoReorderOn(k, DD_REORDER_GROUP_SIFT);
  Kdd_SetNextReorder(k, 0);
  EXPECT_EQ(Kdd_bddConj(k, f, x(9)), nullptr);
  EXPECT_EQ(k->reorder_state, 2);
  Kdd_AutoReorderOff(k);
  EXPECT_EQ(Kdd_AutoReorderStatus(k, &method), 0);
  EXPECT_EQ(method, DD_REORDER_GROUP_SIFT);
  drop(f);
}

TEST_F(KddTest, BoundedConjunctionFailsPastItsLimit)
{
  DdEdge f = pairs_equal(k, 0, 5), g = pairs_equal(k, 5, 10);
  EXPECT_EQ(Kdd_GetVarCount(k), 20);
  /* The product needs more vertices than one chunk holds: once the free
     list runs empty again, the live-vertex limit applies. */
  DdEdge r = Kdd_bddConjBounded(k, f, g, 10);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_TooManyNodes);
  EXPECT_EQ(Kdd_GetLiveLimit(k), 0xFFFFFFFFu);
  r = keep(Kdd_bddConjBounded(k, f, g, 100000));
  DdEdge all = pairs_equal(k, 0, 10);
  EXPECT_EQ(r, all);
  EXPECT_GT(Kdd_LiveNodeCount(k), 2000);
  drop(all);
  drop(r);
  drop(f);
  drop(g);
}

}  // namespace
}  // namespace kddtest
