/* Reordering of ZDD variables: every method keeps the families of sets
   and the pinned blocks, the automatic trigger moves on whatever the
   method, a swap that runs out of memory leaves both levels as they were,
   and the ZDD and BDD orders follow each other on request. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

constexpr int kZVars = 12;
using Family = std::set<unsigned>; /* sets of variable indices, as bit masks */

class ZddReorder : public ::testing::Test {
 protected:
  Calls calls;
  DdKernel* k = nullptr;
  std::mt19937 rng{977};
  std::vector<DdEdge> zs;
  std::vector<Family> fams;

  void make(unsigned bdd_vars, unsigned zdd_vars)
  {
    Exprs& e = exprs();
    k = Kdd_Create(bdd_vars, zdd_vars, 0, 1u << 12, 1u << 24, e.num(0), e.num(1), e.f(), e.t(),
                   nullptr, nullptr, test_type_error, test_fatal, &calls);
    ASSERT_NE(k, nullptr);
  }
  void SetUp() override { make(2, kZVars); }
  void TearDown() override
  {
    for (DdEdge z : zs) Kdd_zddDecRefRecursive(k, z);
    EXPECT_EQ(kddCheckTables(k), 0);
    EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
    Kdd_Destroy(k);
  }
  DdEdge empty() { return k->leaf_false; }
  DdEdge base() { return k->leaf_true; }

  /* Referenced ZDD of the family restricted to the sets in fam, over the
     levels from `level` down; null when a reordering interrupted it. */
  DdEdge build_from(const std::vector<unsigned>& fam, int level)
  {
    if (level == k->zdd_var_count) {
      DdEdge r = fam.empty() ? empty() : base();
      Kdd_IncRef(r);
      return r;
    }
    const unsigned v = (unsigned)k->zdd_var_at_level[level];
    std::vector<unsigned> with, without;
    for (unsigned s : fam) ((s >> v) & 1 ? with : without).push_back(s);
    DdEdge t = build_from(with, level + 1);
    if (t == nullptr) return nullptr;
    DdEdge e = build_from(without, level + 1);
    if (e == nullptr) {
      Kdd_zddDecRefRecursive(k, t);
      return nullptr;
    }
    if (t == empty()) {
      Kdd_zddDecRefRecursive(k, t);
      return e;
    }
    DdEdge r = kddZddFindOrAdd(k, (int)v, t, e);
    if (r != nullptr) Kdd_IncRef(r);
    Kdd_zddDecRefRecursive(k, t);
    Kdd_zddDecRefRecursive(k, e);
    return r;
  }
  DdEdge build(const Family& f)
  {
    std::vector<unsigned> fam(f.begin(), f.end());
    DdEdge r;
    do {
      k->reorder_state = 0;
      r = build_from(fam, 0);
    } while (r == nullptr && k->reorder_state == 1);
    EXPECT_NE(r, nullptr);
    return r;
  }
  void enumerate(DdEdge f, unsigned acc, Family* out)
  {
    if (f == empty()) return;
    if (f == base()) {
      out->insert(acc);
      return;
    }
    enumerate(f->then_edge, acc | (1u << f->var_index), out);
    enumerate(f->else_edge, acc, out);
  }
  Family family_of(DdEdge f)
  {
    Family out;
    enumerate(f, 0, &out);
    return out;
  }
  /* Sets over a random subset of the variables. */
  Family random_family()
  {
    const unsigned mask = rng() & ((1u << k->zdd_var_count) - 1);
    const unsigned density = 1 + rng() % 3;
    Family f;
    for (unsigned s = mask;; s = (s - 1) & mask) {
      if (rng() % 4 < density) f.insert(s);
      if (s == 0) break;
    }
    return f;
  }
  /* Unions of some of the pairs {i, i + 6}: large while the pairs lie
     far apart. */
  Family pairs_family()
  {
    Family f;
    for (unsigned c = 0; c < 64; c++) {
      unsigned s = 0;
      for (int i = 0; i < 6; i++) {
        if ((c >> i) & 1) s |= (1u << i) | (1u << (i + 6));
      }
      f.insert(s);
    }
    return f;
  }
  void add(const Family& f)
  {
    zs.push_back(build(f));
    fams.push_back(f);
  }
  void add_random(int n)
  {
    for (int i = 0; i < n; i++) add(random_family());
  }
  std::vector<int> zorder()
  {
    return std::vector<int>(k->zdd_var_at_level, k->zdd_var_at_level + k->zdd_var_count);
  }
  void expect_families_kept(const char* what)
  {
    for (size_t i = 0; i < zs.size(); i++) EXPECT_EQ(family_of(zs[i]), fams[i]) << what << " " << i;
    for (int i = 0; i < k->zdd_var_count; i++) {
      EXPECT_EQ(k->zdd_var_at_level[k->zdd_level_of_var[i]], i) << what;
    }
    /* The universe still runs through every level in order. */
    for (int l = 0; l < k->zdd_var_count; l++) {
      DdEdge u = k->zdd_universe[l];
      EXPECT_EQ((int)u->var_index, k->zdd_var_at_level[l]) << what;
      DdEdge below = l + 1 < k->zdd_var_count ? k->zdd_universe[l + 1] : base();
      EXPECT_EQ(u->then_edge, below) << what;
      EXPECT_EQ(u->else_edge, below) << what;
    }
    EXPECT_EQ(kddCheckTables(k), 0) << what;
  }
  std::string capture_errors(int method, int* result)
  {
    return capture_error_stream(k, [&] { *result = Kdd_zddReorderVariables(k, method, 0); });
  }
};

const int kZddMethods[] = {DD_REORDER_RANDOM,    DD_REORDER_RANDOM_PIVOT,  DD_REORDER_SIFT,
                           DD_REORDER_SIFT_CONVERGE, DD_REORDER_SYMM_SIFT, DD_REORDER_SYMM_SIFT_CONV,
                           DD_REORDER_GROUP_SIFT};

TEST_F(ZddReorder, EveryMethodKeepsFamilies)
{
  add(pairs_family());
  add_random(5);
  Kdd_SeedRandom(9);
  for (int m : kZddMethods) {
    const int count = Kdd_GetReorderCount(k);
    const uint32_t before = k->zdd_node_total;
    ASSERT_EQ(Kdd_zddReorderVariables(k, m, 0), 1) << m;
    EXPECT_EQ(Kdd_GetReorderCount(k), count + 1);
    EXPECT_EQ(k->reorder_state, 1);
    if (m == DD_REORDER_SIFT || m == DD_REORDER_SIFT_CONVERGE || m == DD_REORDER_GROUP_SIFT) {
      EXPECT_LE(k->zdd_node_total, before) << m;
    }
    expect_families_kept("method");
  }
  /* Sifting brings the pairs together. */
  for (DdEdge z : zs) Kdd_zddDecRefRecursive(k, z);
  zs.clear();
  fams.clear();
  add(pairs_family());
  kddGarbageCollect(k, 0);
  const uint32_t spread = k->zdd_node_total;
  ASSERT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_SIFT_CONVERGE, 0), 1);
  EXPECT_LT(k->zdd_node_total, spread);
  expect_families_kept("pairs");
}

TEST_F(ZddReorder, PinnedBlocksStayTogether)
{
  /* A free block 0..5 reordered by the method, pinned blocks 6..8 and
     9..10, and variable 11 alone. */
  ASSERT_NE(Kdd_zddNewVarGroup(k, 0, 6, GTREE_PLAIN), nullptr);
  ASSERT_NE(Kdd_zddNewVarGroup(k, 6, 3, GTREE_PINNED), nullptr);
  ASSERT_NE(Kdd_zddNewVarGroup(k, 9, 2, GTREE_PINNED), nullptr);
  add(pairs_family());
  add_random(5);
  Kdd_SeedRandom(4);
  for (int m : kZddMethods) {
    ASSERT_EQ(Kdd_zddReorderVariables(k, m, 0), 1) << m;
    for (int i : {7, 8, 10}) {
      EXPECT_EQ(k->zdd_level_of_var[i], k->zdd_level_of_var[i - 1] + 1) << m << " var " << i;
    }
    int lo = kZVars, hi = -1;
    for (int i = 0; i < 6; i++) {
      lo = std::min(lo, k->zdd_level_of_var[i]);
      hi = std::max(hi, k->zdd_level_of_var[i]);
    }
    EXPECT_EQ(hi - lo, 5) << m;
    expect_families_kept("blocks");
  }
  EXPECT_NE(k->zdd_group_tree, nullptr);
}

TEST_F(ZddReorder, SymmetryGroupsAndTheirListing)
{
  /* Variables 0 and 1 only ever appear together. */
  Family f;
  for (unsigned s = 0; s < 16; s++) f.insert(((s & 1) ? 3u : 0u) | ((s >> 1) << 2));
  add(f);
  add_random(2);
  ASSERT_GE(Kdd_zddReorderVariables(k, DD_REORDER_SYMM_SIFT, 0), 1);
  expect_families_kept("symmetric");
  /* Rings are listed from the lowest level; a range without rings lists
     only the totals. */
  for (int l = 0; l < kZVars; l++) k->zdd_levels[l].group_next = (uint32_t)l;
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  FILE* saved = k->report_stream;
  k->report_stream = out;
  Kdd_zddPrintSymmetryGroups(k, 0, kZVars - 1);
  const int a = k->zdd_var_at_level[3], b = k->zdd_var_at_level[4];
  k->zdd_levels[3].group_next = 4;
  k->zdd_levels[4].group_next = 3;
  Kdd_zddPrintSymmetryGroups(k, 0, kZVars - 1);
  k->report_stream = saved;
  fclose(out);
  EXPECT_EQ(std::string(buf, len), "Total Symmetric = 0\nTotal Groups = 0\nGroup:  " +
                                       std::to_string(a) + "  " + std::to_string(b) +
                                       "\nTotal Symmetric = 2\nTotal Groups = 1\n");
  free(buf);
  k->zdd_levels[3].group_next = 3;
  k->zdd_levels[4].group_next = 4;
}

static int count_hook_calls(DdKernel*, const char* kind, void*)
{
  EXPECT_STREQ(kind, "ZDD");
  return 1;
}

TEST_F(ZddReorder, DriverEdgeCases)
{
  add_random(2);
  const int count = Kdd_GetReorderCount(k);
  ASSERT_EQ(Kdd_HookAdd(k, count_hook_calls, DD_PRE_REORDER_HOOK), 1);
  /* Below the minimum size, and method "none": nothing is counted. */
  EXPECT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_SIFT, (int)k->zdd_node_total + 1), 1);
  EXPECT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_NONE, 0), 1);
  EXPECT_EQ(Kdd_GetReorderCount(k), count);
  /* A method the tree walk does not run fails the reordering. */
  EXPECT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_WINDOW3, 0), 0);
  /* "same" is the automatic method. */
  Kdd_zddAutoReorderOn(k, DD_REORDER_SYMM_SIFT);
  Kdd_zddAutoReorderOff(k);
  EXPECT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_SAME, 0), 1);
  EXPECT_EQ(Kdd_GetReorderCount(k), count + 2);
  Kdd_HookRemove(k, count_hook_calls, DD_PRE_REORDER_HOOK);
  expect_families_kept("driver");
}

TEST_F(ZddReorder, SymmetryTest)
{
  Family f;
  for (unsigned s = 0; s < 8; s++) f.insert(((s & 1) ? 3u : 0u) | ((s >> 1) << 2));
  add(f);
  kddGarbageCollect(k, 0);
  EXPECT_EQ(kddZddVarsSymmetric(k, 0, 1), 1); /* 0 and 1 together or not at all */
  EXPECT_EQ(kddZddVarsSymmetric(k, 1, 2), 0);
}

TEST_F(ZddReorder, LinearSiftingIsRefused)
{
  add_random(2);
  std::vector<int> before = zorder();
  for (int m : {DD_REORDER_LINEAR, DD_REORDER_LINEAR_CONVERGE}) {
    int r = -1;
    std::string err = capture_errors(m, &r);
    EXPECT_EQ(r, 0);
    EXPECT_NE(err.find("(linear sifting) is refused"), std::string::npos) << err;
  }
  EXPECT_EQ(zorder(), before);
  expect_families_kept("refused");
}

/* The automatic trigger moves on whatever the method: one the tree walk
   does not run leaves the order alone, and building goes on. */
TEST_F(ZddReorder, AutomaticTriggerWithEveryMethod)
{
  FILE* quiet = fopen("/dev/null", "w");
  FILE* saved = Kdd_GetErrorStream(k);
  Kdd_SetErrorStream(k, quiet);
  const int methods[] = {DD_REORDER_WINDOW2, DD_REORDER_EXACT,     DD_REORDER_LINEAR,    40,
                         DD_REORDER_SIFT,    DD_REORDER_SYMM_SIFT, DD_REORDER_GROUP_SIFT};
  for (int m : methods) {
    const int count = Kdd_GetReorderCount(k);
    Kdd_zddAutoReorderOn(k, m);
    Kdd_SetNextReorder(k, k->zdd_node_total - k->zdd_dead_total + 5);
    add_random(2);
    Kdd_zddAutoReorderOff(k);
    EXPECT_NE(k->reorder_state, 2) << m;
    EXPECT_GT(Kdd_GetNextReorder(k), k->zdd_node_total - k->zdd_dead_total) << m;
    if (kddZddHandlesMethod(m)) EXPECT_GT(Kdd_GetReorderCount(k), count) << m;
    else EXPECT_EQ(Kdd_GetReorderCount(k), count) << m;
    expect_families_kept("automatic");
  }
  Kdd_SetErrorStream(k, saved);
  fclose(quiet);
}

/* Out of memory: the swap takes every vertex it may need first, so a
   shortage leaves both levels and every family as they were. */
TEST_F(ZddReorder, SwapOutOfMemoryLeavesLevelsIntact)
{
  add(pairs_family());
  add_random(3);
  kddGarbageCollect(k, 0);
  DdVertex* spare = k->free_list;
  k->free_list = nullptr;
  Mem_free(k->reserve_block);
  k->reserve_block = nullptr;
  const uint64_t limit = Kdd_GetMemHardLimit(k);
  Kdd_SetMemHardLimit(k, 0);
  const Mem_oom_hook hook = Mem_out_of_memory_hook;
  Mem_out_of_memory_hook = nullptr;
  char* buf = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&buf, &len);
  FILE* saved = Kdd_GetErrorStream(k);
  Kdd_SetErrorStream(k, err);
  std::vector<int> before = zorder();
  const uint32_t total = k->zdd_node_total;
  /* The universe always has a vertex to move. */
  EXPECT_EQ(kddZddSwapInPlace(k, 0, 1), 0);
  EXPECT_EQ(zorder(), before);
  EXPECT_EQ(k->zdd_node_total, total);
  EXPECT_EQ(kddCheckTables(k), 0);
  int r = Kdd_zddReorderVariables(k, DD_REORDER_SIFT, 0);
  Kdd_SetErrorStream(k, saved);
  fclose(err);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(std::string(buf, len).rfind("Error: kddZddSwapInPlace out of memory\n", 0), 0u);
  free(buf);
  Kdd_SetMemHardLimit(k, limit);
  Mem_out_of_memory_hook = hook;
  DdVertex** end = &k->free_list;
  while (*end != nullptr) end = &(*end)->chain;
  *end = spare;
  expect_families_kept("out of memory");
  ASSERT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  expect_families_kept("after out of memory");
}

class ZddFollow : public ZddReorder {
 protected:
  void SetUp() override {}
};

/* Each BDD variable v carries the ZDD variables 2v and 2v + 1. */
TEST_F(ZddFollow, ZddOrderFollowsBddOrder)
{
  make(3, 6);
  add_random(3);
  Kdd_zddFollowsBddOn(k);
  /* Imposing a BDD order realigns nothing by itself; reordering does. */
  DdEdge f = Kdd_bddIfThenElse(k, k->projections[0], k->projections[2], k->projections[1]);
  Kdd_IncRef(f);
  int order[3] = {2, 0, 1};
  ASSERT_EQ(Kdd_SetVariableOrder(k, order), 1);
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  for (int i = 0; i < 3; i++) {
    const int v = k->var_at_level[i];
    EXPECT_EQ(k->zdd_var_at_level[2 * i] / 2, v) << i;
    EXPECT_EQ(k->zdd_var_at_level[2 * i + 1] / 2, v) << i;
  }
  expect_families_kept("zdd follows bdd");
  Kdd_zddFollowsBddOff(k);
  /* The BDD order follows the ZDD order. */
  kddGarbageCollect(k, 0);
  int zorder_wanted[6] = {4, 5, 0, 1, 2, 3};
  for (int l = 0; l < 6; l++) {
    for (int c = k->zdd_level_of_var[zorder_wanted[l]]; c > l; c--) {
      ASSERT_GT(kddZddSwapInPlace(k, c - 1, c), 0);
    }
  }
  ASSERT_EQ(kddBddFollowZddOrder(k), 1);
  EXPECT_EQ(k->var_at_level[0], 2);
  EXPECT_EQ(k->var_at_level[1], 0);
  EXPECT_EQ(k->var_at_level[2], 1);
  /* Reordering the ZDD variables in pinned pairs keeps the blocks whole,
     and the BDD order follows them. */
  Kdd_bddFollowsZddOn(k);
  for (int v = 0; v < 6; v += 2) ASSERT_NE(Kdd_zddNewVarGroup(k, v, 2, GTREE_PINNED), nullptr);
  for (int m : {DD_REORDER_SIFT, DD_REORDER_RANDOM}) {
    ASSERT_EQ(Kdd_zddReorderVariables(k, m, 0), 1);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(k->zdd_var_at_level[2 * i] / 2, k->var_at_level[i]) << m;
      EXPECT_EQ(k->zdd_var_at_level[2 * i + 1] / 2, k->var_at_level[i]) << m;
    }
    expect_families_kept("bdd follows zdd");
  }
  /* Blocks split by free sifting: the BDD order takes the blocks in the
     order of their first ZDD level. */
  Kdd_zddFreeGroupTree(k);
  ASSERT_EQ(Kdd_zddReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  std::vector<int> firsts;
  for (int l = 0; l < 6; l++) {
    int b = k->zdd_var_at_level[l] / 2;
    if (std::find(firsts.begin(), firsts.end(), b) == firsts.end()) firsts.push_back(b);
  }
  EXPECT_EQ(std::vector<int>(k->var_at_level, k->var_at_level + 3), firsts);
  expect_families_kept("split blocks");
  Kdd_DecRefRecursive(k, f);
}

TEST_F(ZddFollow, RealignmentNeedsWholeBlocks)
{
  make(3, 7);
  EXPECT_EQ(kddZddFollowBddOrder(k), 0);
  Kdd_zddFollowsBddOn(k);
  DdEdge f = Kdd_bddIfThenElse(k, k->projections[0], k->projections[2], k->projections[1]);
  Kdd_IncRef(f);
  EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 0);
  Kdd_DecRefRecursive(k, f);
}

}  // namespace
}  // namespace kddtest

namespace kddtest {
namespace {
/* Several random sets of families, each method in turn, with and
   without blocks. */
TEST_F(ZddReorder, RandomFamiliesUnderEveryMethod)
{
  for (int round = 0; round < 4; round++) {
    for (DdEdge z : zs) Kdd_zddDecRefRecursive(k, z);
    zs.clear();
    fams.clear();
    Kdd_zddFreeGroupTree(k);
    if (round % 2 == 1) {
      /* A pinned block, and a free one reaching past the last level (in
         every other round it keeps a single level). */
      const int at = k->zdd_var_at_level[round % 5];
      const int past = k->zdd_var_at_level[round % 4 == 1 ? 11 : 9];
      ASSERT_NE(Kdd_zddNewVarGroup(k, at, 3, GTREE_PINNED), nullptr);
      ASSERT_NE(Kdd_zddNewVarGroup(k, past, 4, GTREE_PLAIN), nullptr);
    }
    add_random(2 + round % 4);
    Kdd_SeedRandom(round);
    for (int m : kZddMethods) {
      ASSERT_EQ(Kdd_zddReorderVariables(k, m, 0), 1) << m << " round " << round;
      expect_families_kept("random families");
    }
  }
}
}  // namespace
}  // namespace kddtest
