/* Node store, collection, computed table, caches, variable growth,
   parameters, hooks, reports and consistency checks. */
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

/* Captures what the package writes on one of its streams. */
class Capture {
 public:
  Capture() { file_ = open_memstream(&text_, &len_); }
  ~Capture()
  {
    if (file_ != nullptr) fclose(file_);
    free(text_);
  }
  FILE* file() { return file_; }
  std::string text()
  {
    fflush(file_);
    return std::string(text_, len_);
  }

 private:
  char* text_ = nullptr;
  size_t len_ = 0;
  FILE* file_;
};

TEST(KddCreate, SystemDefaults)
{
  if (Util_get_soft_data_limit() != 67108864ULL) GTEST_SKIP() << "data size limit is set";
  Calls calls;
  Exprs& x = exprs();
  DdKernel* k = Kdd_Create(0, 0, 256, 262144, 0, x.num(0), x.num(1), x.f(), x.t(), nullptr,
                           nullptr, test_type_error, test_fatal, &calls);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->leaf_table.bucket_count, 256u);
  EXPECT_EQ(Kdd_GetMemoSlots(k), 262144u);
  EXPECT_EQ(Kdd_GetFastGrowthLimit(k), 419430u);
  EXPECT_EQ(Kdd_GetMemoHardMax(k), 699050u);
  EXPECT_EQ(k->defer_depth, 65536);
  EXPECT_NE(k->reserve_block, nullptr);
  EXPECT_EQ(Kdd_GetSiftMaxVars(k), 1000);
  EXPECT_EQ(Kdd_GetSiftMaxSwaps(k), 2000000);
  EXPECT_EQ(Kdd_GetMaxGrowth(k), 1.2);
  EXPECT_EQ(Kdd_GetAltMaxGrowth(k), 2.4);
  EXPECT_EQ(Kdd_GetNextReorder(k), 4004u);
  EXPECT_EQ(Kdd_GetGroupCheck(k), 7);
  EXPECT_EQ(Kdd_GcIsOn(k), 1);
  EXPECT_EQ(Kdd_DeadCountedInTrigger(k), 0);
  EXPECT_EQ(Kdd_GetMemHardLimit(k), 9223372036854775807ULL);
  EXPECT_EQ(Kdd_GetBackground(k), Kdd_GetFalse(k));
  EXPECT_EQ(Kdd_GetMemoHitThreshold(k), 30u);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST_F(KddTest, AccessorsAndPerVariableFlags)
{
  Kdd_SetMemoHitThreshold(k, 30);
  EXPECT_EQ(Kdd_GetMemoHitThreshold(k), 30u);
  EXPECT_EQ(Kdd_GetLevel(k, (int)DD_LEAF_INDEX), (int)DD_LEAF_INDEX);
  EXPECT_EQ(Kdd_GetLevel(k, kVars), -1);
  EXPECT_EQ(Kdd_GetVarAtLevel(k, -1), -1);
  EXPECT_EQ(Kdd_GetProjection(k, kVars), nullptr);
  EXPECT_EQ(Kdd_GetProjection(k, 3), x(3));
  EXPECT_EQ(Kdd_GetBddZero(k), zero());
  EXPECT_EQ(Kdd_GetNotNumOne(k), Kdd_Not(k->leaf_num_one));

  Kdd_AutoReorderOn(k, DD_REORDER_WINDOW3);
  Kdd_AutoReorderOn(k, DD_REORDER_SAME);
  int method = 0;
  EXPECT_EQ(Kdd_AutoReorderStatus(k, &method), 1);
  EXPECT_EQ(method, DD_REORDER_WINDOW3);
  Kdd_AutoReorderOff(k);

  struct Flag {
    int (*set)(DdKernel*, int);
    int (*get)(DdKernel*, int);
    int on;
  } flags[] = {
      {Kdd_BindVar, Kdd_VarIsBound, 1},
      {Kdd_SetVarPresentState, Kdd_VarIsPresentState, 1},
      {Kdd_SetVarNextState, Kdd_VarIsNextState, 1},
      {Kdd_MarkVarHardGroup, Kdd_VarIsHardGroup, 1},
      {Kdd_MarkVarToUngroup, Kdd_VarIsToUngroup, 1},
  };
  for (const Flag& f : flags) {
    EXPECT_EQ(f.set(k, 2), 1);
    EXPECT_EQ(f.get(k, 2), f.on);
    EXPECT_EQ(f.set(k, kVars), 0);
  }
  EXPECT_EQ(Kdd_VarIsPrimaryInput(k, -1), -1);
  EXPECT_EQ(Kdd_VarIsBound(k, kVars), 0);
  /* Marked to ungroup: reported as 0, and not overwritten by a mark. */
  EXPECT_EQ(Kdd_GetVarGrouping(k, 2), 0);
  Kdd_MarkVarToGroup(k, 2);
  EXPECT_EQ(Kdd_VarIsToUngroup(k, 2), 1);
  Kdd_MarkVarHardGroup(k, 2);
  Kdd_UnmarkVarGroup(k, 2);
  EXPECT_EQ(Kdd_GetVarGrouping(k, 2), 2);
  EXPECT_EQ(Kdd_MarkVarToGroup(k, 4), 1);
  EXPECT_EQ(Kdd_GetVarGrouping(k, 4), 1);
  EXPECT_EQ(Kdd_SetPairIndex(k, 1, 7), 1);
  EXPECT_EQ(Kdd_GetPairIndex(k, 1), 7);
  EXPECT_EQ(Kdd_GetPairIndex(k, 99), -1);

  EXPECT_EQ(Kdd_NextPrime(8), 11);
  EXPECT_EQ(Kdd_NextPrime(13), 13);
  EXPECT_EQ(Kdd_NextPrime(24), 29);
  EXPECT_EQ(Kdd_GetNodesFreed(k), -1);
}

static int g_hook_calls = 0;
static int hook_ok(DdKernel*, const char* text, void*)
{
  EXPECT_STREQ(text, "DD");
  g_hook_calls++;
  return 1;
}
static int hook_refuse(DdKernel*, const char*, void*) { return 0; }

TEST_F(KddTest, HooksAroundCollection)
{
  EXPECT_EQ(Kdd_HookAdd(k, hook_ok, DD_POST_GC_HOOK), 1);
  EXPECT_EQ(Kdd_HookAdd(k, hook_ok, DD_POST_GC_HOOK), 2);
  EXPECT_EQ(Kdd_HookAdd(k, hook_ok, 7), 0);
  EXPECT_EQ(Kdd_HookPresent(k, hook_ok, DD_POST_GC_HOOK), 1);
  /* Nothing dead: post hooks run, the clock and the count stay. */
  g_hook_calls = 0;
  EXPECT_EQ(kddGarbageCollect(k, 1), 0);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(Kdd_GetGcCount(k), 0);

  DdEdge f = build(k, random_table(rng));
  int size = (int)(k->node_total - k->dead_total);
  drop(f);
  EXPECT_GT((int)k->dead_total, 0);
  EXPECT_EQ(Kdd_HookAdd(k, hook_refuse, DD_PRE_GC_HOOK), 1);
  EXPECT_EQ(kddGarbageCollect(k, 1), 0);
  EXPECT_EQ(Kdd_HookRemove(k, hook_refuse, DD_PRE_GC_HOOK), 1);
  EXPECT_EQ(Kdd_HookRemove(k, hook_refuse, DD_PRE_GC_HOOK), 0);
  uint32_t dead = k->dead_total;
  EXPECT_EQ(kddGarbageCollect(k, 1), (int)dead);
  EXPECT_EQ(k->dead_total, 0u);
  EXPECT_EQ(Kdd_GetGcCount(k), 1);
  EXPECT_GT(size, 0);

  /* The free list holds exactly the free records, chunk by chunk in
     address order. */
  size_t free_records = 0;
  for (void* c = k->chunk_list; c != nullptr; c = *(void**)c) {
    DdVertex* base = (DdVertex*)(((uintptr_t)c + sizeof(void*) + 31) & ~(uintptr_t)31);
    for (int i = 0; i < DD_CHUNK_VERTICES; i++) free_records += base[i].refs == 0;
  }
  size_t listed = 0;
  DdVertex* prev = nullptr;
  for (DdVertex* v = k->free_list; v != nullptr; v = v->chain, listed++) {
    EXPECT_EQ(v->refs, 0u);
    if (prev != nullptr && v < prev) {
      /* a new chunk starts: allowed only at a chunk boundary */
      EXPECT_GT((char*)prev - (char*)v, 0);
    }
    prev = v;
  }
  EXPECT_EQ(listed, free_records);
}

TEST_F(KddTest, VerticesAreSharedRevivedAndReleased)
{
  /* New vertices come back unreferenced; the caller references them
     before anything else runs. */
  DdEdge a = kddFindOrAdd(k, 0, x(1), Kdd_Not(x(2)));
  EXPECT_EQ(a->refs, 0u);
  Kdd_IncRef(a);
  EXPECT_EQ(kddFindOrAdd(k, 0, x(1), Kdd_Not(x(2))), a);
  DdEdge leaf = kddLeafFindOrAdd(k, exprs().num(42));
  EXPECT_EQ(leaf->refs, 0u);
  Kdd_IncRef(leaf);
  EXPECT_EQ(kddLeafFindOrAdd(k, exprs().num(42)), leaf);
  drop(leaf);
  /* A dead leaf found again is revived. */
  EXPECT_EQ(kddLeafFindOrAdd(k, exprs().num(42)), leaf);
  EXPECT_EQ(k->leaf_table.dead_count, 0u);
  Kdd_IncRef(leaf);
  drop(leaf);

  /* Releasing the last reference kills the otherwise unheld subgraph; a
     lookup of part of it revives exactly that part. */
  TT t = random_table(rng);
  DdEdge f = build(k, t);
  uint32_t live = k->node_total - k->dead_total;
  uint32_t dead_before = k->dead_total;
  drop(f);
  uint32_t size = k->dead_total - dead_before;
  EXPECT_GT(size, 0u);
  EXPECT_EQ(k->node_total - k->dead_total, live - size);
  DdEdge again = build(k, t);
  EXPECT_EQ(again, f);
  EXPECT_EQ(k->dead_total, dead_before);
  drop(again);
  drop(a);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
}

TEST_F(KddTest, TablesGrowAndStaySorted)
{
  uint32_t before = k->levels[0].bucket_count;
  std::vector<DdEdge> kept;
  /* Many distinct vertices at level 0, and many leaves. */
  for (int i = 0; i < 400; i++) {
    DdEdge l = keep(Kdd_addLeaf(k, exprs().num(i)));
    kept.push_back(l);
    DdEdge v = keep(kddFindOrAdd(k, 0, l, k->leaf_false));
    kept.push_back(v);
  }
  EXPECT_GT(k->levels[0].bucket_count, before);
  EXPECT_GT(k->leaf_table.bucket_count, before);
  const DdLevelTable* lt = &k->levels[0];
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    for (DdVertex* v = lt->buckets[j]; v->chain != &k->chain_end; v = v->chain) {
      DdVertex* n = v->chain;
      bool sorted = (uintptr_t)v->then_edge > (uintptr_t)n->then_edge ||
                    (v->then_edge == n->then_edge && (uintptr_t)v->else_edge > (uintptr_t)n->else_edge);
      ASSERT_TRUE(sorted);
    }
  }
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) drop(*it);
  /* Halving keeps every vertex. */
  DdEdge f = build(k, random_table(rng));
  for (int l = 0; l < kVars; l++) {
    if (k->levels[l].bucket_count > 8) {
      EXPECT_EQ(kddLevelTableHalve(k, l), 1);
    }
  }
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  drop(f);
}

/* A kernel with ZDD variables and no leaf callbacks. */
DdKernel* make_zdd_kernel(Calls* calls, unsigned bdd_vars, unsigned zdd_vars)
{
  Exprs& x = exprs();
  return Kdd_Create(bdd_vars, zdd_vars, 0, 1024, 1u << 24, x.num(0), x.num(1), x.f(), x.t(),
                    nullptr, nullptr, nullptr, nullptr, calls);
}

/* Number of vertices that dropping one reference of f marks dead,
   computed on a copy of the counts. */
uint32_t dying_on_release(DdEdge f)
{
  std::unordered_map<DdVertex*, uint32_t> left;
  std::vector<DdVertex*> todo{Kdd_Regular(f)};
  uint32_t dying = 0;
  while (!todo.empty()) {
    DdVertex* v = todo.back();
    todo.pop_back();
    auto it = left.find(v);
    if (it == left.end()) it = left.emplace(v, v->refs).first;
    if (--it->second != 0) continue;
    dying++;
    if (v->var_index != DD_LEAF_INDEX) {
      todo.push_back(Kdd_Regular(v->then_edge));
      todo.push_back(Kdd_Regular(v->else_edge));
    }
  }
  return dying;
}

/* Releases and revivals far longer than a short walk, in a manager whose
   vertices outgrow its first chunks. */
TEST(KddLarge, BigDiagramsDieReviveAndAreCollectedExactly)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 32);
  ASSERT_NE(k, nullptr);
  /* OR of (x_i and x_(i+16)) with x_0 .. x_15 above the rest: about 2^17
     vertices. */
  DdEdge f = Kdd_Not(k->leaf_true);
  Kdd_IncRef(f);
  for (int i = 0; i < 16; i++) {
    DdEdge term = Kdd_bddConj(k, k->projections[i], k->projections[i + 16]);
    ASSERT_NE(term, nullptr);
    Kdd_IncRef(term);
    DdEdge n = Kdd_bddDisj(k, f, term);
    ASSERT_NE(n, nullptr);
    Kdd_IncRef(n);
    Kdd_DecRefRecursive(k, term);
    Kdd_DecRefRecursive(k, f);
    f = n;
  }
  EXPECT_GT(Kdd_PeakNodeCount(k), 40L * DD_CHUNK_VERTICES);
  uint32_t expected = dying_on_release(f);
  EXPECT_GT(expected, 100000u);
  uint32_t dead_before = k->dead_total;
  Kdd_DecRefRecursive(k, f);
  EXPECT_EQ(k->dead_total - dead_before, expected);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);

  /* Finding the dead root again revives the whole diagram under it. */
  DdVertex* top = Kdd_Regular(f);
  double revived = k->nodes_revived;
  EXPECT_EQ(kddFindOrAdd(k, (int)top->var_index, top->then_edge, top->else_edge), top);
  EXPECT_EQ(k->dead_total, dead_before);
  EXPECT_EQ(k->nodes_revived - revived, (double)expected);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  Kdd_IncRef(top);
  EXPECT_EQ(kddCheckTables(k), 0);

  /* Dead again, then collected: the sweep finds every dead vertex. */
  Kdd_DecRefRecursive(k, top);
  uint32_t dead = k->dead_total;
  uint32_t total = k->node_total;
  EXPECT_EQ(kddGarbageCollect(k, 1), (int)dead);
  EXPECT_EQ(k->node_total, total - dead);
  EXPECT_EQ(k->dead_total, 0u);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST(KddZdd, LongChainsDieAndReviveWhole)
{
  Calls calls;
  DdKernel* k = make_zdd_kernel(&calls, 0, 300);
  ASSERT_NE(k, nullptr);
  DdEdge top = Kdd_zddGetUniverse(k, 0);
  kddZddFreeUniverse(k);
  EXPECT_EQ(k->zdd_dead_total, 300u);
  for (int i = 0; i < 300; i++) EXPECT_EQ(k->zdd_levels[i].dead_count, 1u);
  kddZddRevive(k, top);
  EXPECT_EQ(k->zdd_dead_total, 0u);
  EXPECT_EQ(top->refs, 0u);
  Kdd_IncRef(top);
  Kdd_zddDecRefRecursive(k, top);
  EXPECT_EQ(k->zdd_dead_total, 300u);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  /* Building the universe again finds the same vertices. */
  ASSERT_EQ(kddZddBuildUniverse(k), 1);
  EXPECT_EQ(Kdd_zddGetUniverse(k, 0), top);
  EXPECT_EQ(k->zdd_dead_total, 0u);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST(KddGrowth, IndexBeyondTheVariablesCreatesThem)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 3);
  ASSERT_EQ(k->var_capacity, 10);
  DdEdge v = kddFindOrAdd(k, 25, k->leaf_true, Kdd_Not(k->leaf_true));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v, k->projections[25]);
  EXPECT_EQ(Kdd_GetVarCount(k), 26);
  EXPECT_EQ(k->var_capacity, 35);
  for (int i = 3; i < 26; i++) {
    EXPECT_EQ(k->levels[i].bucket_count, k->initial_buckets);
    EXPECT_EQ(Kdd_GetLevel(k, i), i);
  }
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

/* Variables made one at a time, at the bottom or inserted at the top,
   and ZDD variables: the per-level arrays grow geometrically, so they are
   reallocated a logarithmic number of times only. */
TEST(KddGrowth, LevelArraysGrowGeometrically)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 0);
  const int n = 2000;
  int reallocations = 0;
  for (int i = 0; i < n; i++) {
    const int capacity = k->var_capacity;
    ASSERT_NE(Kdd_bddVarOfIndex(k, i), nullptr);
    if (k->var_capacity != capacity) reallocations++;
  }
  EXPECT_EQ(Kdd_GetVarCount(k), n);
  EXPECT_LE(reallocations, 10);
  EXPECT_LE(k->var_capacity, 2 * n + 10);

  reallocations = 0;
  for (int i = 0; i < n; i++) {
    const int capacity = k->var_capacity;
    ASSERT_EQ(kddInsertLevels(k, 1, 0), 1);
    if (k->var_capacity != capacity) reallocations++;
  }
  EXPECT_EQ(Kdd_GetVarCount(k), 2 * n);
  EXPECT_LE(reallocations, 2);
  EXPECT_EQ(Kdd_GetLevel(k, 2 * n - 1), 0);
  EXPECT_EQ(Kdd_GetLevel(k, 0), n);

  reallocations = 0;
  for (int i = 0; i < 300; i++) {
    const int capacity = k->zdd_var_capacity;
    ASSERT_EQ(kddZddGrowLevels(k, i), 1);
    if (k->zdd_var_capacity != capacity) reallocations++;
  }
  EXPECT_LE(reallocations, 6);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST(KddGrowth, InsertAndDropLevels)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 5);
  ASSERT_NE(Kdd_NewVarGroup(k, 1, 2, GTREE_PINNED), nullptr);
  uint32_t root_span = k->group_tree->span;
  DdEdge f = Kdd_bddConj(k, k->projections[0], k->projections[4]);
  Kdd_IncRef(f);
  ASSERT_EQ(kddInsertLevels(k, 2, 0), 1);
  EXPECT_EQ(Kdd_GetLevel(k, 5), 0);
  EXPECT_EQ(Kdd_GetLevel(k, 6), 1);
  for (int i = 0; i < 5; i++) EXPECT_EQ(Kdd_GetLevel(k, i), i + 2);
  EXPECT_EQ(k->group_tree->span, root_span + 2);
  EXPECT_EQ(k->group_tree->first_sub->first_level, 3u);
  EXPECT_EQ(kddCheckTables(k), 0);
  /* f still means x0 and x4. */
  for (unsigned a = 0; a < 128; a++) EXPECT_EQ(eval_bdd(k, f, a), (a & 1) && (a & 16));

  /* A variable still used cannot be dropped. */
  DdEdge g = Kdd_bddConj(k, k->projections[6], k->projections[1]);
  Kdd_IncRef(g);
  EXPECT_EQ(kddDropLastVars(k, 1), 0);
  EXPECT_EQ(Kdd_GetVarCount(k), 7);
  Kdd_DecRefRecursive(k, g);
  EXPECT_EQ(kddDropLastVars(k, 2), 1);
  EXPECT_EQ(Kdd_GetVarCount(k), 5);
  for (int i = 0; i < 5; i++) EXPECT_EQ(Kdd_GetLevel(k, i), i);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  Kdd_DecRefRecursive(k, f);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

/* After an order that moves groups past each other, the group tree's list
   is no longer in level order: a new group is still put where its levels
   are, inside the group that now holds them, not after the last one. */
TEST_F(KddTest, GroupsAddedAfterReorderingLandWhereTheirLevelsAre)
{
  DdGroupNode* a = Kdd_NewVarGroup(k, 1, 2, GTREE_PLAIN); /* levels 1..2 */
  DdGroupNode* b = Kdd_NewVarGroup(k, 3, 2, GTREE_PLAIN); /* levels 3..4 */
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  int order[kVars] = {0, 3, 4, 1, 2, 5, 6, 7, 8, 9};
  ASSERT_EQ(Kdd_SetVariableOrder(k, order), 1);
  EXPECT_EQ(a->first_level, 3u);
  EXPECT_EQ(b->first_level, 1u);
  EXPECT_EQ(Kdd_GetGroupTree(k)->last_sub, b);
  /* Level 3 (variable 1) now lies in a, listed before b. */
  DdGroupNode* inner = Kdd_NewVarGroup(k, 1, 1, GTREE_PLAIN);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->enclosing, a);
  /* A group after every other one is appended. */
  DdGroupNode* last = Kdd_NewVarGroup(k, 6, 2, GTREE_PLAIN);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Kdd_GetGroupTree(k)->last_sub, last);
  EXPECT_EQ(last->prev_sib, b);
}

TEST_F(KddTest, VariableGroups)
{
  /* An index not created yet is taken as its level and widens the tree. */
  DdGroupNode* g = Kdd_NewVarGroup(k, 12, 3, GTREE_PINNED);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->first_level, 12u);
  EXPECT_EQ(g->top_var, 12u);
  EXPECT_EQ(Kdd_GetGroupTree(k)->span, 15u);
  DdGroupNode* h = Kdd_NewVarGroup(k, 2, 2, GTREE_PLAIN);
  ASSERT_NE(h, nullptr);
  DdEdge v = Kdd_bddVarOfIndex(k, 14);
  ASSERT_NE(v, nullptr);
  testing::internal::CaptureStdout();
  kddPrintGroupTree(k, Kdd_GetGroupTree(k), 0, 0);
  kddPrintGroupTree(k, Kdd_GetGroupTree(k), 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(0(2,3)(12,14|F)14)\n");
  EXPECT_EQ(Kdd_NewVarGroup(k, -1, 2, 0), nullptr);
  /* A tree handed over carries indices, which become levels. */
  DdGroupNode* t = Gtree_NewGroupTree(0, 15);
  Gtree_AddGroup(t, 4, 2, GTREE_PINNED);
  Kdd_SetGroupTree(k, t);
  EXPECT_EQ(Kdd_GetGroupTree(k)->first_sub->top_var, 4u);
  EXPECT_EQ(Kdd_GetGroupTree(k)->first_sub->first_level, 4u);
  Kdd_FreeGroupTree(k);
  EXPECT_EQ(Kdd_GetGroupTree(k), nullptr);
}

TEST_F(KddTest, ComputedTableEntries)
{
  DdEdge f = x(1), g = x(2), r = x(3);
  uintptr_t tag = DD_TAG(Kdd_bddConj), other = DD_TAG(Kdd_bddExor);
  kddMemoPut2(k, tag, f, g, r);
  EXPECT_EQ(kddMemoGet2(k, tag, f, g), r);
  EXPECT_EQ(kddMemoGet2(k, other, f, g), nullptr);
  kddMemoPut3(k, 46, Kdd_Not(f), g, r, zero());
  EXPECT_EQ(kddMemoGet3(k, 46, Kdd_Not(f), g, r), zero());
  EXPECT_EQ(kddMemoGet3(k, 46, f, g, r), nullptr);
  kddMemoPut1(k, tag, f, g);
  EXPECT_EQ(kddMemoGet1(k, tag, f), g);
  double deletions = k->memo_deletions;
  kddMemoFlush(k);
  EXPECT_EQ(k->memo_deletions, deletions + 3);
  EXPECT_EQ(kddMemoGet2(k, tag, f, g), nullptr);

  /* Growth is bounded by four times the unique-table buckets: this table
     is already past that. */
  EXPECT_LT(k->memo_slack, 0);
  Capture out;
  EXPECT_EQ(kddMemoReport(k, out.file()), 1);
  EXPECT_EQ(out.text().rfind("Cache used slots = ", 0), 0u);
}

TEST(KddMemo, HitsGrowTheTableKeepingItsEntries)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, kVars, 16);
  ASSERT_EQ(Kdd_GetMemoSlots(k), 32u); /* half the 88 buckets, rounded down */
  DdEdge f = k->projections[1], g = k->projections[2], r = k->projections[3];
  uintptr_t tag = DD_TAG(Kdd_bddConj);
  kddMemoPut2(k, tag, f, g, r);
  /* Misses start at the seed 32 * 30/70 + 1 = 14: a miss grows the table
     once the hits exceed 30/70 of the misses. */
  for (int i = 0; i < 6; i++) kddMemoGet2(k, tag, f, g);
  kddMemoGet2(k, tag, g, f); /* 6 hits, 15 misses */
  EXPECT_EQ(Kdd_GetMemoSlots(k), 32u);
  kddMemoGet2(k, tag, f, g);
  kddMemoGet2(k, tag, g, f); /* 7 hits, 16 misses */
  EXPECT_EQ(Kdd_GetMemoSlots(k), 64u);
  EXPECT_EQ(kddMemoGet2(k, tag, f, g), r);
  EXPECT_EQ(Kdd_GetMemoHits(k), 8.0);
  EXPECT_EQ(Kdd_GetMemoLookups(k), 10.0);
  EXPECT_EQ(kddCheckTables(k), 0);
  Kdd_Destroy(k);
}

TEST_F(KddTest, MemoReportLine)
{

  Capture out;
  EXPECT_EQ(kddMemoReport(k, out.file()), 1);
  EXPECT_EQ(out.text(), "Cache used slots = 0.00% (expected 0.00%)\n");
}

TEST_F(KddTest, ReferenceCountedTables)
{
  DdEdge v = keep(Kdd_bddConj(k, x(0), x(1)));
  DdRefTable* t = kddRefTableCreate(k, 1, 2);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(kddRefTablePut1(t, x(5), v, 2), 1);
  EXPECT_EQ(v->refs, 2u);
  EXPECT_EQ(kddRefTableGet1(t, x(5)), v);
  EXPECT_EQ(kddRefTableGet1(t, x(5)), v);
  EXPECT_EQ(kddRefTableGet1(t, x(5)), nullptr);
  EXPECT_EQ(v->refs, 1u);
  /* Many keys make it grow; freeing releases what is left. */
  for (int i = 0; i < 50; i++) {
    uintptr_t key[1] = {(uintptr_t)(i * 64 + 64)};
    ASSERT_EQ(kddRefTablePut(t, key, v, 5), 1);
  }
  EXPECT_GT(t->bucket_count, 2u);
  kddRefTableFree(t);
  EXPECT_EQ(v->refs, 1u);

  DdRefTable* t3 = kddRefTableCreate(k, 3, 8);
  ASSERT_EQ(kddRefTablePut3(t3, x(1), x(2), x(3), v, 1), 1);
  EXPECT_EQ(kddRefTableGet3(t3, x(1), x(2), x(4)), nullptr);
  EXPECT_EQ(kddRefTableGet3(t3, x(1), x(2), x(3)), v);
  kddRefTableFree(t3);
  drop(v);
}

TEST_F(KddTest, LocalCaches)
{
  DdLocalMemo* c = kddLocalMemoCreate(k, 2, 4, 1024);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(k->local_memos, c);
  DdEdge v = keep(Kdd_bddConj(k, x(0), x(1)));
  uintptr_t key[2] = {(uintptr_t)x(2), (uintptr_t)x(3)};
  kddLocalMemoPut(c, key, v);
  EXPECT_EQ(kddLocalMemoGet(c, key), v);
  drop(v);
  /* A collection drops entries whose value died. */
  kddGarbageCollect(k, 1);
  EXPECT_EQ(kddLocalMemoGet(c, key), nullptr);
  kddLocalMemoFree(c);
  EXPECT_EQ(k->local_memos, nullptr);
}

TEST_F(KddTest, DeferredReleasesAndAudit)
{
  DdEdge f = keep(Kdd_bddConj(k, x(0), x(1)));
  EXPECT_GE(Kdd_CountUnexpectedRefs(k), 1);
  Kdd_IncRef(f);
  Kdd_DecRefDeferred(k, f);
  Kdd_DecRefDeferred(k, f);
  EXPECT_EQ(kddDeferQueueFind(k, f), 0);
  EXPECT_EQ(kddDeferQueueCount(k, f), 1);
  EXPECT_EQ(f->refs, 1u);
  /* The audit empties the queue first. */
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  EXPECT_EQ(kddDeferQueueFind(k, f), -1);
  /* A saturated count is never judged. */
  DdEdge g = keep(Kdd_bddConj(k, x(2), x(3)));
  int held = Kdd_CountUnexpectedRefs(k);
  uint32_t saved = g->refs;
  g->refs = 0xFFFFFFFFu;
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), held - 1);
  g->refs = saved;
  drop(g);
}

TEST_F(KddTest, LiveCountsAndReports)
{
  long base = Kdd_LiveNodeCount(k);
  DdEdge f = keep(Kdd_bddConj(k, x(0), x(1)));
  /* One vertex more, and x1's projection is no longer counted out. */
  EXPECT_EQ(Kdd_LiveNodeCount(k), base + 2);
  EXPECT_GE(Kdd_PeakLiveCount(k), (int)(k->node_total - k->dead_total));
  EXPECT_EQ(Kdd_PeakNodeCount(k) % DD_CHUNK_VERTICES, 0);

  Capture info;
  EXPECT_EQ(Kdd_ReportInfo(k, info.file()), 1);
  std::string s = info.text();
  EXPECT_EQ(s.rfind("**** KDD modifiable parameters ****\n", 0), 0u);
  EXPECT_NE(s.find("Garbage collection enabled: yes\n"), std::string::npos);
  EXPECT_NE(s.find("Number of BDD variables: 10\n"), std::string::npos);
  EXPECT_NE(s.find("Cache used slots = "), std::string::npos);
  EXPECT_NE(s.find("Time for reordering: 0.00 sec\n"), std::string::npos);

  Capture progress;
  Kdd_SetReportStream(k, progress.file());
  EXPECT_EQ(Kdd_ReorderReportOn(k), 1);
  EXPECT_EQ(Kdd_ReorderReportIsOn(k), 1);
  long live = Kdd_LiveNodeCount(k);
  EXPECT_EQ(Kdd_ReportReorderStart(k, "BDD", (void*)(intptr_t)DD_REORDER_SIFT_CONVERGE), 1);
  EXPECT_EQ(Kdd_ReportReorderEnd(k, "BDD", (void*)(intptr_t)Util_cpu_time()), 1);
  EXPECT_EQ(Kdd_ReportReorderStart(k, "BDD", (void*)(intptr_t)99), 0);
  std::string line = progress.text();
  std::string want = "BDD reordering with converging sifting: from " + std::to_string(live) +
                     " to ... " + std::to_string(live) + " nodes in ";
  EXPECT_EQ(line.substr(0, want.size()), want);
  EXPECT_EQ(Kdd_ReorderReportOff(k), 1);
  EXPECT_EQ(Kdd_ReorderReportOff(k), 0);
  Kdd_SetReportStream(k, stdout);

  Capture heap;
  Kdd_SetReportStream(k, heap.file());
  EXPECT_EQ(kddPrintHeapProfile(k), 1);
  Kdd_SetReportStream(k, stdout);
  EXPECT_EQ(heap.text().rfind("*** DD heap profile for 0x", 0), 0u);
  EXPECT_NE(heap.text().find("Summary: 11 tables, "), std::string::npos);
  drop(f);
}

TEST(KddZdd, UniverseIsBuiltAndRebuilt)
{
  Calls calls;
  DdKernel* k = make_zdd_kernel(&calls, 2, 3);
  ASSERT_NE(k, nullptr);
  ASSERT_NE(Kdd_zddGetUniverse(k, 0), nullptr);
  EXPECT_EQ(Kdd_zddGetUniverse(k, -1), nullptr);
  EXPECT_EQ(Kdd_zddGetUniverse(k, 5), k->leaf_true);
  EXPECT_EQ(Kdd_zddLiveNodeCount(k), 5);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  DdEdge z = kddZddFindOrAdd(k, 5, k->leaf_true, k->leaf_false);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(Kdd_zddGetVarCount(k), 6);
  /* The rebuilt universe covers the new levels. */
  EXPECT_EQ(Kdd_NodeIndex(Kdd_zddGetUniverse(k, 5)), 5u);
  Kdd_IncRef(z);
  Kdd_zddDecRefRecursive(k, z);
  EXPECT_EQ(kddCheckTables(k), 0);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

/* ---- Misuse is caught by the checks ---- */

TEST_F(KddTest, MissingReferenceIsCaughtByCollection)
{
  DdEdge dead = keep(Kdd_bddConj(k, x(0), x(1)));
  drop(dead);
  DdEdge unheld = Kdd_bddConj(k, x(0), x(2));
  Capture err;
  Kdd_SetErrorStream(k, err.file());
  EXPECT_EQ(kddCheckTables(k), 1);
  Kdd_SetErrorStream(k, stderr);
  EXPECT_NE(err.text().find("Error: wrong number of dead nodes\n"), std::string::npos);
  EXPECT_DEATH(kddGarbageCollect(k, 1),
               "kddGarbageCollect: problem in table 0\n  dead count != deleted\n  This problem is "
               "often due to a missing call to Kdd_Ref");
  keep(unheld);
  drop(unheld);
}

TEST_F(KddTest, DoubleReleaseIsCaughtByTheChecks)
{
  DdEdge f = keep(Kdd_bddConj(k, x(0), x(1)));
  drop(f);
  Kdd_DecRefRecursive(k, f);
  Capture err;
  Kdd_SetErrorStream(k, err.file());
  EXPECT_EQ(kddCheckTables(k), 1);
  EXPECT_EQ(Kdd_CheckKeyCounts(k), 0);
  Kdd_SetErrorStream(k, stderr);
  EXPECT_NE(err.text().find("Error: wrong number of dead nodes\n"), std::string::npos);
  EXPECT_NE(err.text().find("Wrong number of dead found in unique table no. 0 (difference=1)\n"),
            std::string::npos);
  EXPECT_DEATH(kddGarbageCollect(k, 1), "dead count != deleted");
  Kdd_Regular(f)->refs = 0; /* undo the misuse for the final checks */
}

TEST_F(KddTest, ReferenceCountBelowItsParentsIsReported)
{
  DdEdge f = keep(Kdd_bddConj(k, x(8), x(9)));
  DdEdge g = keep(Kdd_bddConj(k, x(0), f));
  DdEdge h = keep(Kdd_bddConj(k, x(1), f));
  DdVertex* v = Kdd_Regular(f);
  v->refs -= 2; /* two parents, one count */
  Capture err, out;
  Kdd_SetErrorStream(k, err.file());
  Kdd_SetReportStream(k, out.file());
  EXPECT_EQ(kddCheckTables(k), 1);
  Kdd_SetErrorStream(k, stderr);
  Kdd_SetReportStream(k, stdout);
  EXPECT_EQ(err.text().rfind("ref count error at node 0x", 0), 0u);
  EXPECT_EQ(out.text().rfind("parent is at 0x", 0), 0u);
  v->refs += 2;
  drop(h);
  drop(g);
  drop(f);
}

}  // namespace
}  // namespace kddtest
