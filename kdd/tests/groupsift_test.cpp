/* Group sifting: blocks of a group tree (nested, pinned or not) move as
   units on request and automatically, joins made on the way are undone or
   dissolved, and the lazy form prefers positions next to the paired
   variable. Every function keeps its truth table. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "kdd/tests/reorder_fixture.h"

namespace kddtest {
namespace {

class GroupSift : public ReorderFixture {
 protected:
  /* Vars 0..3 (plain) holding 0..1 (pinned); 4..5 (pinned); 6..9 (plain)
     holding 7..8 (plain). */
  void nested_tree()
  {
    ASSERT_NE(Kdd_NewVarGroup(k, 0, 4, GTREE_PLAIN), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 0, 2, GTREE_PINNED), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 4, 2, GTREE_PINNED), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 6, 4, GTREE_PLAIN), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 7, 2, GTREE_PLAIN), nullptr);
  }
  /* The variables first..first+span-1 sit on consecutive levels; in their
     index order when `ordered`. */
  void expect_block(int first, int span, bool ordered, const char* what)
  {
    int lo = kVars, hi = -1;
    for (int i = first; i < first + span; i++) {
      lo = std::min(lo, k->level_of_var[i]);
      hi = std::max(hi, k->level_of_var[i]);
      if (ordered && i > first) {
        EXPECT_EQ(k->level_of_var[i], k->level_of_var[i - 1] + 1) << what << " var " << i;
      }
    }
    EXPECT_EQ(hi - lo + 1, span) << what << " block at var " << first;
  }
  void expect_nested_tree(const char* what)
  {
    expect_block(0, 4, false, what);
    expect_block(0, 2, true, what);
    expect_block(4, 2, true, what);
    expect_block(6, 4, false, what);
    expect_block(7, 2, false, what);
    /* Each top block is one ring, and each node names its top variable. */
    for (DdGroupNode* g = k->group_tree->first_sub; g != nullptr; g = g->next_sib) {
      const int top = (int)g->first_level;
      EXPECT_EQ((int)g->top_var, k->var_at_level[top]) << what;
      const int bottom = top + (int)g->span - 1;
      EXPECT_EQ(kddGroupBottom(k, top), bottom) << what;
      EXPECT_EQ((int)k->levels[bottom].group_next, top) << what;
    }
  }
  /* Every level its own group. */
  void expect_singletons(const char* what)
  {
    for (int l = 0; l < kVars; l++) EXPECT_EQ((int)k->levels[l].group_next, l) << what;
  }
  void singletons()
  {
    for (int l = 0; l < kVars; l++) k->levels[l].group_next = (uint32_t)l;
  }
  /* (x_a <-> x_b) for each pair. */
  TT equalities(std::initializer_list<std::pair<int, int>> pairs)
  {
    TT t;
    t.set();
    for (auto p : pairs) t &= ~(var_table(p.first) ^ var_table(p.second));
    return t;
  }
  std::string capture_errors(int method, int* result)
  {
    return capture_error_stream(k, [&] { *result = Kdd_ReorderVariables(k, method, 0); });
  }
};

TEST_F(GroupSift, EveryMethodKeepsNestedBlocks)
{
  const int methods[] = {DD_REORDER_SIFT,       DD_REORDER_SIFT_CONVERGE, DD_REORDER_SYMM_SIFT,
                         DD_REORDER_GROUP_SIFT, DD_REORDER_GROUP_SIFT_CONV, DD_REORDER_LAZY_SIFT,
                         DD_REORDER_WINDOW3,    DD_REORDER_WINDOW4_CONV,  DD_REORDER_RANDOM_PIVOT};
  nested_tree();
  add(pairs_table());
  add(equalities({{0, 9}, {1, 8}, {4, 6}}));
  add_random(6);
  for (int i = 0; i < kVars; i++) Kdd_SetPairIndex(k, i, (i + 5) % kVars);
  for (int i = 0; i < kVars; i += 2) Kdd_MarkVarToGroup(k, i);
  Kdd_SeedRandom(11);
  for (int m : methods) {
    const int64_t before = measure();
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
    if (m != DD_REORDER_RANDOM_PIVOT) {
      EXPECT_LE(measure(), before) << m;
    }
    const std::string what = "method " + std::to_string(m);
    expect_nested_tree(what.c_str());
    expect_functions_kept(what.c_str());
  }
}

/* Only pinned blocks: group sifting alone moves them, and brings each
   block next to the blocks it is tied to. */
TEST_F(GroupSift, PinnedBlocksMoveAsUnits)
{
  for (int i = 0; i < kVars; i += 2) ASSERT_NE(Kdd_NewVarGroup(k, i, 2, GTREE_PINNED), nullptr);
  add(equalities({{0, 8}, {1, 9}, {2, 6}, {3, 7}}));
  const int64_t before = measure();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  EXPECT_LT(measure(), before);
  for (int i = 0; i < kVars; i += 2) expect_block(i, 2, true, "pinned");
  EXPECT_EQ(abs(k->level_of_var[0] - k->level_of_var[8]), 2);
  EXPECT_EQ(abs(k->level_of_var[2] - k->level_of_var[6]), 2);
  expect_functions_kept("pinned blocks");
}

TEST_F(GroupSift, AutomaticReorderingKeepsBlocks)
{
  nested_tree();
  const int methods[] = {DD_REORDER_SIFT, DD_REORDER_GROUP_SIFT};
  for (int m : methods) {
    operate_with_auto_reorder(m, 5);
    expect_nested_tree("automatic");
    expect_functions_kept("automatic");
  }
}

/* Without a tree, method 14 sifts single variables; the joins of the
   second-difference test (criterion 7) are dissolved after each visit. */
TEST_F(GroupSift, JoinsOfSinglesAreDissolved)
{
  add(pairs_table());
  add_random(4);
  const int checks[] = {0, 5, 7};
  for (int c : checks) {
    Kdd_SetGroupCheck(k, c);
    Kdd_SetRecombThreshold(k, 1000); /* the second difference always allows */
    const int64_t before = measure();
    ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_GROUP_SIFT, 0), 1) << c;
    EXPECT_LE(measure(), before);
    expect_singletons("second difference");
    expect_functions_kept("second difference");
  }
}

TEST_F(GroupSift, UnknownGroupCheck)
{
  add(pairs_table());
  Kdd_SetGroupCheck(k, 3);
  int r = -1;
  EXPECT_EQ(capture_errors(DD_REORDER_GROUP_SIFT, &r), "Unknown group ckecking method\n");
  EXPECT_EQ(r, 0);
  /* The converging form goes on with its window passes. */
  const int64_t before = measure();
  std::string msg = capture_errors(DD_REORDER_GROUP_SIFT_CONV, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(msg.rfind("Unknown group ckecking method\n", 0), 0u);
  EXPECT_LT(measure(), before);
  expect_functions_kept("unknown check");
}

TEST_F(GroupSift, SecondDifferenceCheck)
{
  add(var_table(1) & var_table(2));
  prepare();
  Kdd_SetRecombThreshold(k, 1000);
  EXPECT_EQ(ddSecondDifferenceCheck(k, 0, 1), 0); /* no level above */
  EXPECT_EQ(ddSecondDifferenceCheck(k, 1, 2), 1);
  EXPECT_EQ(ddSecondDifferenceCheck(k, 3, 4), 0); /* never meet */
  Kdd_SetRecombThreshold(k, -1000);
  EXPECT_EQ(ddSecondDifferenceCheck(k, 1, 2), 0);
  kddFreeInteractionMatrix(k);
}

/* A sweep down never starts for a group whose bottom level holds one
   vertex (the level above it in the ring is not looked at), even when its
   variables meet variables further down. */
TEST_F(GroupSift, GroupOfSingleVertexLevelsStaysUp)
{
  add((var_table(2) & var_table(3)) | (~var_table(2) & var_table(8)));
  add(var_table(6) & var_table(7) & var_table(8));
  prepare();
  ASSERT_EQ(kddVarsInteract(k, 3, 8), 1);
  singletons();
  ASSERT_EQ(k->levels[2].key_count, 2u);
  ASSERT_EQ(k->levels[3].key_count, 1u);
  k->levels[2].group_next = 3;
  k->levels[3].group_next = 2;
  DdSwapStep* list = nullptr;
  std::vector<int> before = order();
  EXPECT_EQ(ddGroupMovesDown(k, 3, 9, ddNeverGroup, &list), 1);
  EXPECT_EQ(ddGroupMovesDown(k, 5, 9, ddNeverGroup, &list), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(order(), before);
  /* A level with more vertices does move down. */
  k->max_growth = 100;
  EXPECT_EQ(ddGroupMovesDown(k, 6, 9, ddNeverGroup, &list), 1);
  EXPECT_NE(list, nullptr);
  EXPECT_EQ(ddGroupBacktrack(k, list, 0, 0, 0), 1); /* undo everything */
  kddStepsRelease(k, list);
  EXPECT_EQ(order(), before);
  kddFreeInteractionMatrix(k);
  singletons();
  expect_functions_kept("one vertex per level");
}

/* Joins 0 with the level below it. */
int join_below_zero(DdKernel* k, int x, int) { return k->var_at_level[x] == 0; }

/* A sweep that joins, swaps and exchanges groups is undone step by step,
   joins included. */
TEST_F(GroupSift, JoinedSweepIsUndone)
{
  add_random(6);
  add(pairs_table());
  prepare();
  singletons();
  k->max_growth = 100;
  std::vector<int> before = order();
  DdSwapStep* list = nullptr;
  ASSERT_EQ(ddGroupMovesDown(k, 0, 9, join_below_zero, &list), 1);
  ASSERT_NE(list, nullptr);
  int joins = 0, steps = 0;
  for (DdSwapStep* s = list; s != nullptr; s = s->next_step) {
    steps++;
    joins += s->kind == GTREE_FRESH;
  }
  EXPECT_EQ(joins, 1);
  EXPECT_GT(steps, 2);
  /* 0 and 1 travel together as one ring. */
  const int l0 = k->level_of_var[0];
  EXPECT_EQ(k->level_of_var[1], l0 + 1);
  EXPECT_EQ((int)k->levels[l0 + 1].group_next, l0);
  EXPECT_EQ(ddGroupBacktrack(k, list, 0, 0, 0), 1);
  kddStepsRelease(k, list);
  EXPECT_EQ(order(), before);
  expect_singletons("undone");
  kddFreeInteractionMatrix(k);
  expect_functions_kept("joined sweep");
}

/* Among steps of the same smallest size, lazy backtracking keeps the one
   nearest to the paired variable (the newer one on equal distances);
   normal backtracking keeps the newest. */
TEST_F(GroupSift, LazyBacktrackPrefersThePairedVariable)
{
  add_random(4);
  prepare();
  singletons();
  struct Case {
    int lazy;
    int pair; /* variable paired with 0 */
    int final_level;
  } cases[] = {{1, 1, 1}, {0, 1, 3}, {1, 3, 3}};
  for (const Case& c : cases) {
    std::vector<int> start = order();
    DdSwapStep* list = nullptr;
    const int64_t sizes[] = {3, 5, 3};
    for (int x = 0; x < 3; x++) {
      ASSERT_GT(kddSwapInPlace(k, x, x + 1), 0);
      list = kddStepPush(k, list, x, x + 1, 0, sizes[x]);
    }
    /* Variable 0 went down to level 3; 1, 2, 3 moved up one level. */
    ASSERT_EQ(k->level_of_var[0], 3);
    Kdd_SetPairIndex(k, 0, c.pair);
    EXPECT_EQ(ddGroupBacktrack(k, list, 4, 0, c.lazy), 1);
    kddStepsRelease(k, list);
    EXPECT_EQ(k->level_of_var[0], c.final_level) << c.lazy << " " << c.pair;
    ASSERT_EQ(Kdd_SetVariableOrder(k, start.data()), 1);
    ASSERT_EQ(kddBuildInteractionMatrix(k), 1);
  }
  kddFreeInteractionMatrix(k);
  expect_functions_kept("lazy backtrack");
}

TEST_F(GroupSift, LazyPairCheckConditions)
{
  add(var_table(2) & var_table(3));
  prepare();
  struct Case {
    int pair, handled_x, handled_y, grouping_x, grouping_y, grow, join;
  } cases[] = {
      {3, 1, 0, 1, 0, 0, 1}, {3, 0, 1, 0, 2, 0, 1}, {3, 1, 1, 3, 1, 0, 0}, {4, 1, 1, 1, 1, 0, 0},
      {3, 0, 0, 1, 1, 0, 0}, {3, 1, 1, 0, 0, 0, 0}, {3, 1, 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    /* A one-level sift sets the reference size and moves nothing. */
    ASSERT_EQ(ddGroupSiftOne(k, 5, 5, 5, ddNeverGroup, 1), 1);
    DdEdge extra = nullptr;
    if (c.grow) extra = keep(Kdd_bddExor(k, x(7), x(8)));
    k->levels[2].pair_index = c.pair;
    k->levels[2].handled = c.handled_x;
    k->levels[3].handled = c.handled_y;
    k->levels[2].grouping = c.grouping_x;
    k->levels[3].grouping = c.grouping_y;
    EXPECT_EQ(ddLazyPairCheck(k, 2, 3), c.join) << &c - cases;
    drop(extra);
    kddGarbageCollect(k, 0);
  }
  kddFreeInteractionMatrix(k);
}

/* Lazy sifting only joins paired variables, and the rings it makes stay. */
TEST_F(GroupSift, LazySiftingJoinsOnlyPairs)
{
  add(pairs_table());
  add_random(3);
  for (int i = 0; i < 5; i++) {
    Kdd_SetPairIndex(k, i + 5, i);
    Kdd_SetPairIndex(k, i, i + 5);
    Kdd_MarkVarToGroup(k, i);
  }
  const int64_t before = measure();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_LAZY_SIFT, 0), 1);
  EXPECT_LE(measure(), before);
  int joined = 0;
  for (int l = 0; l + 1 < kVars; l++) {
    if (kddGroupBottom(k, l) == l) continue;
    joined++;
    EXPECT_EQ(Kdd_GetPairIndex(k, k->var_at_level[l]), k->var_at_level[l + 1]);
  }
  EXPECT_GT(joined, 0);
  expect_functions_kept("lazy");
}

}  // namespace
}  // namespace kddtest
