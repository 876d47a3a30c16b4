/* Dynamic reordering: adjacent swaps, the driver, imposed orders, group
   trees, sifting, symmetric sifting and random swapping, on request and
   automatically. Every function must keep its truth table. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "kdd/tests/reorder_fixture.h"

namespace kddtest {
namespace {

class Reorder : public ReorderFixture {};

TEST_F(Reorder, AdjacentSwapsKeepFunctionsAndUndoThemselves)
{
  add_random(12);
  prepare();
  for (int x = 0; x + 1 < kVars; x++) {
    std::vector<int> before = order();
    uint32_t total = k->node_total;
    int64_t measure = kddSizeMeasure(k);
    int after = kddSwapInPlace(k, x, x + 1);
    ASSERT_GT(after, 0);
    EXPECT_EQ(after, kddSizeMeasure(k));
    EXPECT_EQ(k->var_at_level[x], before[x + 1]);
    expect_functions_kept("swap");
    ASSERT_GT(kddSwapInPlace(k, x, x + 1), 0);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(k->node_total, total);
    EXPECT_EQ(kddSizeMeasure(k), measure);
  }
  kddFreeInteractionMatrix(k);
  expect_functions_kept("swaps");
}

TEST_F(Reorder, SwapOfVariablesThatNeverMeetMovesNoVertex)
{
  add(var_table(0) & var_table(1));
  add(var_table(2) ^ var_table(3));
  prepare();
  EXPECT_EQ(kddVarsInteract(k, 0, 1), 1);
  EXPECT_EQ(kddVarsInteract(k, 3, 2), 1);
  EXPECT_EQ(kddVarsInteract(k, 1, 2), 0);
  DdVertex* top_f = Kdd_Regular(fs[0]);
  uint32_t total = k->node_total;
  int64_t measure = kddSizeMeasure(k);
  EXPECT_EQ(kddSwapInPlace(k, 1, 2), measure);
  EXPECT_EQ(k->node_total, total);
  EXPECT_EQ(Kdd_Regular(fs[0]), top_f);
  EXPECT_EQ(k->level_of_var[1], 2);
  EXPECT_EQ(k->level_of_var[2], 1);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("non-interacting swap");
}

TEST_F(Reorder, SparseUpperTableShrinksBackWhenSwapped)
{
  /* Give level 0 four times the initial buckets for its few vertices: the
     first swap in which it is the upper level (its variable meeting the
     next one) rebuilds its table down to the initial size. */
  add_random(6);
  prepare();
  DdLevelTable* lt = &k->levels[0];
  const uint32_t initial = k->initial_buckets;
  ASSERT_EQ(lt->bucket_count, initial);
  const uint32_t wide = initial * 4;
  DdVertex** nb = (DdVertex**)Mem_alloc(sizeof(DdVertex*) * wide);
  kddBucketsInit(k, nb, wide);
  int32_t shift = lt->shift - 2;
  for (uint32_t b = 0; b < lt->bucket_count; b++) {
    for (DdVertex* v = lt->buckets[b]; v != &k->chain_end;) {
      DdVertex* next = v->chain;
      DdVertex** prev;
      DdVertex* at = kddChainSeek(&nb[kddUniqueSlot(v->then_edge, v->else_edge, shift)],
                                  v->then_edge, v->else_edge, &prev);
      v->chain = at;
      *prev = v;
      v = next;
    }
  }
  Mem_free(lt->buckets);
  lt->buckets = nb;
  lt->shift = shift;
  lt->bucket_count = wide;
  lt->key_limit = 4 * wide;
  k->bucket_total += wide - initial;
  ASSERT_LT(lt->key_count, wide);
  ASSERT_EQ(kddVarsInteract(k, k->var_at_level[0], k->var_at_level[1]), 1);
  ASSERT_GT(kddSwapInPlace(k, 0, 1), 0);
  EXPECT_EQ(k->levels[1].bucket_count, initial);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("rebuild");
}

TEST_F(Reorder, EveryBuiltMethodKeepsFunctions)
{
  const int methods[] = {DD_REORDER_RANDOM,    DD_REORDER_RANDOM_PIVOT, DD_REORDER_SIFT,
                         DD_REORDER_SIFT_CONVERGE, DD_REORDER_SYMM_SIFT,
                         DD_REORDER_SYMM_SIFT_CONV};
  add(pairs_table());
  add_random(8);
  Kdd_SeedRandom(7);
  for (int m : methods) {
    int count = Kdd_GetReorderCount(k);
    int64_t before = measure();
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
    EXPECT_EQ(Kdd_GetReorderCount(k), count + 1);
    EXPECT_EQ(k->reorder_state, 1);
    if (m >= DD_REORDER_SIFT) {
      EXPECT_LE(kddSizeMeasure(k), before) << m;
    }
    expect_functions_kept("method");
    /* Operations go on over the new order. */
    DdEdge g = keep(Kdd_bddConj(k, fs[0], fs[1]));
    EXPECT_EQ(table_of(k, g), tts[0] & tts[1]);
    drop(g);
  }
}

TEST_F(Reorder, SiftingShrinksInterleavedPairs)
{
  add(pairs_table());
  long before = live();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT_CONVERGE, 0), 1);
  EXPECT_LT(live(), before / 2);
  expect_functions_kept("sift");
}

TEST_F(Reorder, SymmetricVariablesEndInOneGroup)
{
  add(var_table(3) & var_table(7));
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SYMM_SIFT, 0), 1);
  expect_functions_kept("symmetric sifting");
  EXPECT_EQ(abs(k->level_of_var[3] - k->level_of_var[7]), 1);
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  FILE* saved = Kdd_GetReportStream(k);
  Kdd_SetReportStream(k, out);
  Kdd_PrintSymmetryGroups(k, 0, kVars - 1);
  Kdd_SetReportStream(k, saved);
  fclose(out);
  std::string s(buf, len);
  free(buf);
  int a = k->var_at_level[std::min(k->level_of_var[3], k->level_of_var[7])];
  int b = a == 3 ? 7 : 3;
  EXPECT_EQ(s, "Group:  " + std::to_string(a) + "  " + std::to_string(b) +
                   "\nTotal Symmetric = 2\nTotal Groups = 1\n");
}

TEST_F(Reorder, SymmetryTestOnAdjacentLevels)
{
  add(var_table(0) | var_table(1));
  add(var_table(2) ^ var_table(3));
  add(var_table(4) & ~var_table(5));
  EXPECT_EQ(kddVarsSymmetric(k, 0, 1), 1); /* positive symmetry */
  EXPECT_EQ(kddVarsSymmetric(k, 2, 3), 1); /* xor: both kinds */
  EXPECT_EQ(kddVarsSymmetric(k, 4, 5), 1); /* negative symmetry */
  EXPECT_EQ(kddVarsSymmetric(k, 1, 2), 0);
  EXPECT_EQ(kddVarsSymmetric(k, 6, 7), 0); /* lone projections */
}

TEST_F(Reorder, DriverEdgeCases)
{
  add_random(3);
  static int pre_calls;
  pre_calls = 0;
  auto pre = [](DdKernel*, const char* text, void*) -> int {
    EXPECT_STREQ(text, "BDD");
    pre_calls++;
    return 1;
  };
  Kdd_HookAdd(k, pre, DD_PRE_REORDER_HOOK);
  /* Too few live vertices: nothing happens. */
  EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 1 << 30), 1);
  EXPECT_EQ(Kdd_GetReorderCount(k), 0);
  EXPECT_EQ(pre_calls, 0);
  /* Method 0 with the automatic method 1: nothing either. */
  k->auto_method = DD_REORDER_NONE;
  EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SAME, 0), 1);
  EXPECT_EQ(Kdd_GetReorderCount(k), 0);
  /* A method number outside the table fails after the hooks. */
  EXPECT_EQ(Kdd_ReorderVariables(k, 99, 0), 0);
  EXPECT_EQ(pre_calls, 1);
  /* A pre-hook that refuses stops the reordering. */
  Kdd_HookAdd(k, [](DdKernel*, const char*, void*) { return 0; }, DD_PRE_REORDER_HOOK);
  EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 0);
  expect_functions_kept("driver");
}

TEST_F(Reorder, TriggerMovesOnAfterEveryRun)
{
  add_random(4);
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  uint32_t leaves = k->leaf_table.key_count;
  EXPECT_EQ(Kdd_GetNextReorder(k), (k->node_total - leaves + 1) * 2 + leaves);
  /* From the twentieth reordering on, a trigger not above the current one
     grows by 20. */
  k->reorder_count = 25;
  Kdd_SetNextReorder(k, 1u << 30);
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  EXPECT_EQ(Kdd_GetNextReorder(k), (1u << 30) + 20);
  /* Before, it is always set, even when smaller. */
  k->reorder_count = 3;
  Kdd_SetNextReorder(k, 1u << 30);
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  EXPECT_EQ(Kdd_GetNextReorder(k), (k->node_total - leaves + 1) * 2 + leaves);
}

TEST_F(Reorder, AutomaticReorderingDuringOperations)
{
  const int methods[] = {DD_REORDER_SIFT, DD_REORDER_SYMM_SIFT, DD_REORDER_RANDOM_PIVOT};
  for (int m : methods) {
    operate_with_auto_reorder(m, 6);
    expect_functions_kept("automatic");
  }
}

/* The automatic trigger with a method that does nothing must not make
   vertex creation fail: the trigger moves on and the operation restarts. */
TEST_F(Reorder, AutomaticTriggerThatDoesNothingLetsOperationsFinish)
{
  const int methods[] = {DD_REORDER_NONE, 99, -3};
  for (int i = 0; i < 3; i++) {
    const int m = methods[i];
    Kdd_AutoReorderOn(k, m);
    Kdd_SetNextReorder(k, 0);
    DdEdge g = keep(Kdd_bddConj(k, x(i), x(9 - i)));
    EXPECT_EQ(table_of(k, g), var_table(i) & var_table(9 - i));
    EXPECT_GT(Kdd_GetNextReorder(k), k->node_total - 1) << m;
    EXPECT_EQ(Kdd_GetReorderCount(k), 0);
    drop(g);
    Kdd_AutoReorderOff(k);
  }
}

TEST(ReorderSmall, AutomaticTriggerBelowMinimumSize)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 2);
  ASSERT_NE(k, nullptr);
  Kdd_AutoReorderOn(k, DD_REORDER_SIFT);
  Kdd_SetNextReorder(k, 0);
  DdEdge g = Kdd_bddConj(k, k->projections[0], k->projections[1]);
  ASSERT_NE(g, nullptr);
  Kdd_IncRef(g);
  EXPECT_EQ(Kdd_GetReorderCount(k), 0);
  Kdd_DecRefRecursive(k, g);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST_F(Reorder, ImposedOrders)
{
  add_random(8);
  std::vector<int> perm(kVars);
  for (int i = 0; i < kVars; i++) perm[i] = i;
  for (int trial = 0; trial < 4; trial++) {
    std::shuffle(perm.begin(), perm.end(), rng);
    ASSERT_EQ(Kdd_SetVariableOrder(k, perm.data()), 1);
    EXPECT_EQ(order(), perm);
    expect_functions_kept("imposed order");
  }
  int gcs = Kdd_GetGcCount(k);
  EXPECT_EQ(Kdd_SetVariableOrder(k, perm.data()), 1); /* the current order */
  EXPECT_EQ(Kdd_GetGcCount(k), gcs);
  /* Not a permutation: refused, nothing moves. */
  std::vector<int> bad = perm;
  bad[1] = bad[0];
  EXPECT_EQ(Kdd_SetVariableOrder(k, bad.data()), 0);
  bad[1] = kVars;
  EXPECT_EQ(Kdd_SetVariableOrder(k, bad.data()), 0);
  EXPECT_EQ(order(), perm);
  EXPECT_EQ(Kdd_GetReorderCount(k), 0);
}

TEST_F(Reorder, ImposedOrderKeepsGroups)
{
  add_random(4);
  /* Group of the variables 2, 3, 4 (levels 2..4). */
  ASSERT_NE(Kdd_NewVarGroup(k, 2, 3, GTREE_PINNED), nullptr);
  int split[kVars] = {0, 1, 2, 5, 3, 4, 6, 7, 8, 9};
  EXPECT_EQ(Kdd_SetVariableOrder(k, split), 0);
  int moved[kVars] = {9, 8, 2, 3, 4, 0, 1, 5, 6, 7};
  ASSERT_EQ(Kdd_SetVariableOrder(k, moved), 1);
  expect_functions_kept("group order");
  DdGroupNode* g = Gtree_LookupGroup(k->group_tree, 2, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->top_var, 2u);
  EXPECT_EQ(k->group_tree->first_level, 0u);
}

/* Blocks of a group tree: the subgroups are reordered inside (a pinned one
   not at all) and stay on their levels. */
TEST_F(Reorder, GroupsStayTogether)
{
  add(pairs_table());
  add_random(5);
  ASSERT_NE(Kdd_NewVarGroup(k, 0, 4, GTREE_PLAIN), nullptr);
  ASSERT_NE(Kdd_NewVarGroup(k, 4, 3, GTREE_PINNED), nullptr);
  ASSERT_NE(Kdd_NewVarGroup(k, 7, 3, GTREE_PLAIN), nullptr);
  prepare();
  ddSwapsThisRun = 0;
  for (int l = 0; l < kVars; l++) k->levels[l].group_next = (uint32_t)l;
  ASSERT_EQ(ddReorderTreeWalk(k, k->group_tree->first_sub, DD_REORDER_SIFT_CONVERGE), 1);
  kddFreeInteractionMatrix(k);
  ddRefreshTreeLows(k, k->group_tree);
  expect_functions_kept("tree walk");
  for (int i = 0; i < kVars; i++) {
    int l = k->level_of_var[i];
    if (i < 4) EXPECT_LT(l, 4);
    else if (i < 7) EXPECT_EQ(l, i); /* pinned: not reordered inside */
    else EXPECT_GE(l, 7);
  }
  /* Each block is one ring, and its node names the variable at its top. */
  EXPECT_EQ(k->levels[3].group_next, 0u);
  EXPECT_EQ(k->levels[6].group_next, 4u);
  EXPECT_EQ(k->levels[9].group_next, 7u);
  for (DdGroupNode* g = k->group_tree->first_sub; g != nullptr; g = g->next_sib) {
    EXPECT_EQ((int)g->top_var, k->var_at_level[g->first_level]);
  }
}

/* A tree with subgroups is reordered by group sifting: the pinned block
   moves as a unit, keeps its inner order, and the reordering succeeds
   without a message. */
TEST_F(Reorder, TreeWithSubgroupsNeedsGroupSifting)
{
  add(pairs_table());
  add_random(4);
  ASSERT_NE(Kdd_NewVarGroup(k, 0, 4, GTREE_PINNED), nullptr);
  EXPECT_EQ(capture_error_stream(k, [&] { EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1); }), "");
  const int top = k->level_of_var[0];
  for (int i = 1; i < 4; i++) EXPECT_EQ(k->level_of_var[i], top + i);
  expect_functions_kept("group sifting");
}

TEST_F(Reorder, SiftingLimits)
{
  add(pairs_table());
  /* A bound level never moves under plain sifting. */
  k->levels[0].bound = 1;
  k->sift_max_vars = 1;
  int top = k->var_at_level[0];
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  EXPECT_EQ(k->var_at_level[0], top);
  k->levels[0].bound = 0;
  /* No swap allowed: nothing moves. */
  k->sift_max_vars = 1000;
  k->sift_max_swaps = 0;
  std::vector<int> before = order();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_RANDOM, 0), 1);
  EXPECT_EQ(order(), before);
  expect_functions_kept("limits");
}

TEST_F(Reorder, RangesOfOneLevel)
{
  add_random(3);
  prepare();
  ddSwapsThisRun = 0;
  for (int l = 0; l < kVars; l++) k->levels[l].group_next = (uint32_t)l;
  EXPECT_EQ(kddSiftRange(k, 4, 4), 1);
  EXPECT_EQ(kddSymmSiftRange(k, 4, 4), 1);
  EXPECT_EQ(kddRandomSwapReorder(k, 4, 4, DD_REORDER_RANDOM), 1);
  EXPECT_EQ(ddSwapsThisRun, 0);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("one level");
}

TEST_F(Reorder, BacktrackKeepsLastOfEqualSizes)
{
  add(var_table(0) & var_table(1));
  prepare();
  /* Steps with sizes 5, 3, 3 (oldest first): undoing stops at the newest
     step of size 3. */
  DdSwapStep* list = nullptr;
  list = kddStepPush(k, list, 0, 1, 0, 5);
  list = kddStepPush(k, list, 1, 2, 0, 3);
  list = kddStepPush(k, list, 2, 3, 0, 3);
  std::vector<int> before = order();
  EXPECT_EQ(kddStepsBacktrack(k, list, 4), 1);
  EXPECT_EQ(order(), before);
  /* Only the reference reaches the smallest size: everything is undone. */
  EXPECT_EQ(kddStepsBacktrack(k, list, 1), 1);
  std::swap(before[2], before[3]);
  std::swap(before[1], before[2]);
  std::swap(before[0], before[1]);
  EXPECT_EQ(order(), before);
  kddStepsRelease(k, list);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("backtrack");
}

TEST(ReorderSmall, FollowingTheZddOrder)
{
  Calls calls;
  Exprs& e = exprs();
  DdKernel* k = Kdd_Create(2, 5, 0, 1u << 10, 1u << 24, e.num(0), e.num(1), e.f(), e.t(), nullptr,
                           nullptr, test_type_error, test_fatal, &calls);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(kddBddFollowZddOrder(k), 0); /* 5 is not a multiple of 2 */
  Kdd_Destroy(k);
  k = Kdd_Create(2, 4, 0, 1u << 10, 1u << 24, e.num(0), e.num(1), e.f(), e.t(), nullptr, nullptr,
                 test_type_error, test_fatal, &calls);
  ASSERT_NE(k, nullptr);
  /* ZDD levels: variables 2, 3 first, then 0, 1. */
  int zorder[4] = {2, 3, 0, 1};
  for (int l = 0; l < 4; l++) {
    k->zdd_var_at_level[l] = zorder[l];
    k->zdd_level_of_var[zorder[l]] = l;
  }
  EXPECT_EQ(kddBddFollowZddOrder(k), 1);
  EXPECT_EQ(k->var_at_level[0], 1);
  EXPECT_EQ(k->var_at_level[1], 0);
  Kdd_Destroy(k);
}

}  // namespace
}  // namespace kddtest
