/* Reordering by search: simulated annealing, the genetic algorithm and
   exact reordering keep every function and every pinned block, exact
   reordering finds the smallest size over all orders, the randomised
   methods never end above their first sifting pass and repeat under a
   fixed seed; linear sifting is refused. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "kdd/tests/reorder_fixture.h"

namespace kddtest {
namespace {

class SearchReorder : public ReorderFixture {
 protected:
  /* A free block 0..5, which the method reorders inside, and the pinned
     blocks 6..7 and 8..9; the blocks move by group sifting. */
  void pinned_blocks()
  {
    ASSERT_NE(Kdd_NewVarGroup(k, 0, 6, GTREE_PLAIN), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 6, 2, GTREE_PINNED), nullptr);
    ASSERT_NE(Kdd_NewVarGroup(k, 8, 2, GTREE_PINNED), nullptr);
  }
  void expect_pinned_blocks(const char* what)
  {
    for (int i : {7, 9}) {
      EXPECT_EQ(k->level_of_var[i], k->level_of_var[i - 1] + 1) << what << " var " << i;
    }
    int lo = kVars, hi = -1;
    for (int i = 0; i < 6; i++) {
      lo = std::min(lo, k->level_of_var[i]);
      hi = std::max(hi, k->level_of_var[i]);
    }
    EXPECT_EQ(hi - lo, 5) << what;
  }
  std::string run_capturing_errors(int method, int* result)
  {
    return capture_error_stream(k, [&] { *result = Kdd_ReorderVariables(k, method, 0); });
  }
  /* Smallest size measure over every order of the first n levels, the
     others staying where they are. */
  int64_t brute_force_minimum(int n)
  {
    std::vector<int> o = order();
    std::vector<int> head(o.begin(), o.begin() + n);
    std::sort(head.begin(), head.end());
    int64_t best = -1;
    do {
      std::copy(head.begin(), head.end(), o.begin());
      EXPECT_EQ(Kdd_SetVariableOrder(k, o.data()), 1);
      int64_t m = measure();
      if (best < 0 || m < best) best = m;
    } while (std::next_permutation(head.begin(), head.end()));
    return best;
  }
};

const int kSearchMethods[] = {DD_REORDER_ANNEALING, DD_REORDER_GENETIC, DD_REORDER_EXACT};

TEST_F(SearchReorder, EveryMethodKeepsFunctions)
{
  add(pairs_table());
  add_random(6);
  Kdd_SeedRandom(11);
  for (int m : kSearchMethods) {
    const int count = Kdd_GetReorderCount(k);
    const int64_t before = measure();
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
    EXPECT_EQ(Kdd_GetReorderCount(k), count + 1);
    EXPECT_LE(kddSizeMeasure(k), before) << m;
    expect_functions_kept("search method");
    DdEdge g = keep(Kdd_bddDisj(k, fs[0], fs[1]));
    EXPECT_EQ(table_of(k, g), tts[0] | tts[1]);
    drop(g);
  }
}

TEST_F(SearchReorder, PinnedBlocksStayTogether)
{
  pinned_blocks();
  add(pairs_table());
  add_random(6);
  Kdd_SeedRandom(5);
  for (int m : kSearchMethods) {
    std::vector<int> before = order();
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
    EXPECT_NE(order(), before) << m;
    expect_pinned_blocks("search method");
    expect_functions_kept("search method with blocks");
  }
}

TEST_F(SearchReorder, AutomaticReorderingBySearch)
{
  Kdd_SeedRandom(3);
  for (int m : kSearchMethods) {
    operate_with_auto_reorder(m, 3);
    expect_functions_kept("automatic search");
  }
}

/* Functions of the variables 0..n-1 only; the others stay idle below. */
TEST_F(SearchReorder, ExactReorderingFindsTheSmallestOrder)
{
  struct Case {
    int used;
    unsigned seed;
  } cases[] = {{5, 1}, {6, 2}, {7, 3}};
  int improved = 0;
  for (const Case& c : cases) {
    std::vector<int> identity(kVars);
    for (int i = 0; i < kVars; i++) identity[i] = i;
    ASSERT_EQ(Kdd_SetVariableOrder(k, identity.data()), 1);
    for (DdEdge f : fs) drop(f);
    fs.clear();
    tts.clear();
    std::mt19937 local(c.seed);
    const unsigned mask = (1u << c.used) - 1;
    for (int i = 0; i < 3; i++) {
      TT t = random_table(local);
      TT r;
      for (unsigned a = 0; a < kRows; a++) r[a] = t[a & mask];
      add(r);
    }
    TT p;
    for (unsigned a = 0; a < kRows; a++) {
      p[a] = (((a >> 0) & (a >> 3)) | ((a >> 1) & (a >> 4)) | ((a >> 2) & (a >> (c.used - 1)))) & 1;
    }
    add(p);
    std::vector<int> start = order();
    const int64_t initial = measure();
    const int64_t best = brute_force_minimum(c.used);
    improved += best < initial;
    ASSERT_EQ(Kdd_SetVariableOrder(k, start.data()), 1);
    ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_EXACT, 0), 1);
    EXPECT_EQ(measure(), best) << c.used << " used variables";
    expect_functions_kept("exact");
    for (int i = c.used; i < kVars; i++) EXPECT_EQ(k->level_of_var[i], i); /* idle, trimmed */
  }
  EXPECT_GT(improved, 0);
}

/* Several random sets of functions, each method in turn, with and without
   blocks (a free block past the last level keeps a single level). */
TEST_F(SearchReorder, RandomFunctionsUnderEveryMethod)
{
  for (int round = 0; round < 3; round++) {
    for (DdEdge f : fs) drop(f);
    fs.clear();
    tts.clear();
    Kdd_FreeGroupTree(k);
    if (round % 2 == 1) {
      const int at = k->var_at_level[round % 4];
      const int past = k->var_at_level[round % 4 == 1 ? 9 : 7];
      ASSERT_NE(Kdd_NewVarGroup(k, at, 3, GTREE_PINNED), nullptr);
      ASSERT_NE(Kdd_NewVarGroup(k, past, 4, GTREE_PLAIN), nullptr);
    }
    add_random(2 + round % 4);
    Kdd_SeedRandom(round);
    for (int m : kSearchMethods) {
      ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m << " round " << round;
      expect_functions_kept("random functions");
    }
  }
}

TEST_F(SearchReorder, RangesOfOneLevel)
{
  add_random(3);
  prepare();
  std::vector<int> before = order();
  EXPECT_EQ(kddReorderByAnnealing(k, 4, 4), 1);
  EXPECT_EQ(kddReorderByGenetic(k, 4, 4), 1);
  EXPECT_EQ(kddReorderExactly(k, 4, 4), 1);
  EXPECT_EQ(order(), before);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("one level");
}

/* 34 variables in use: the symmetric sifting runs, then exact reordering
   gives up for lack of memory. */
TEST(SearchReorderLarge, ExactReorderingRefusesMoreThan33Variables)
{
  Calls calls;
  DdKernel* k = make_kernel(&calls, 34);
  ASSERT_NE(k, nullptr);
  DdEdge parity = Kdd_Not(k->leaf_true);
  Kdd_IncRef(parity);
  for (int i = 0; i < 34; i++) {
    DdEdge n = Kdd_bddExor(k, parity, k->projections[i]);
    Kdd_IncRef(n);
    Kdd_DecRefRecursive(k, parity);
    parity = n;
  }
  EXPECT_EQ(Kdd_ReorderVariables(k, DD_REORDER_EXACT, 0), 0);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_NoMemory);
  Kdd_DecRefRecursive(k, parity);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  Kdd_Destroy(k);
}

TEST_F(SearchReorder, ExactReorderingOfAlmostIdleRange)
{
  add(var_table(4));
  int count = Kdd_GetReorderCount(k);
  std::vector<int> before = order();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_EXACT, 0), 1);
  EXPECT_EQ(Kdd_GetReorderCount(k), count + 1);
  EXPECT_EQ(order(), before);
}

TEST_F(SearchReorder, RandomisedMethodsBeatTheirFirstSiftingAndRepeat)
{
  add(pairs_table());
  add_random(5);
  std::vector<int> start = order();
  ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_SIFT, 0), 1);
  const int64_t sifted = measure();
  for (int m : {DD_REORDER_ANNEALING, DD_REORDER_GENETIC}) {
    std::vector<int> ends[2];
    for (int run = 0; run < 2; run++) {
      ASSERT_EQ(Kdd_SetVariableOrder(k, start.data()), 1);
      Kdd_SeedRandom(42);
      ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
      EXPECT_LE(measure(), sifted) << m;
      ends[run] = order();
    }
    EXPECT_EQ(ends[0], ends[1]) << m;
    expect_functions_kept("randomised");
  }
}

TEST_F(SearchReorder, GeneticParameters)
{
  add(pairs_table());
  add_random(3);
  /* A population of 2 is raised to 4; a negative crossover count skips
     the crossovers; explicit values are used as given. */
  const int settings[][2] = {{2, -1}, {5, 3}, {0, 0}};
  for (const auto& s : settings) {
    Kdd_SetGaPopulation(k, s[0]);
    Kdd_SetGaCrossovers(k, s[1]);
    ASSERT_EQ(Kdd_ReorderVariables(k, DD_REORDER_GENETIC, 0), 1);
    expect_functions_kept("genetic parameters");
  }
}

TEST_F(SearchReorder, LinearSiftingIsRefused)
{
  add(pairs_table());
  add_random(3);
  std::vector<int> before = order();
  const int count = Kdd_GetReorderCount(k);
  for (int m : {DD_REORDER_LINEAR, DD_REORDER_LINEAR_CONVERGE}) {
    int r = -1;
    std::string err = run_capturing_errors(m, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(err, "Reordering method " + std::to_string(m) +
                       " (linear sifting) is refused: its transformations would change the "
                       "variables that the indices stand for\n");
  }
  EXPECT_EQ(order(), before);
  EXPECT_EQ(Kdd_GetReorderCount(k), count);
  EXPECT_EQ(k->linear_bits, nullptr);
  expect_functions_kept("refused");
  /* Automatically: nothing is reordered and operations go on. */
  FILE* quiet = fopen("/dev/null", "w");
  FILE* saved = Kdd_GetErrorStream(k);
  Kdd_SetErrorStream(k, quiet);
  Kdd_AutoReorderOn(k, DD_REORDER_LINEAR);
  Kdd_SetNextReorder(k, k->node_total - k->dead_total + 10);
  add_random(3);
  Kdd_AutoReorderOff(k);
  Kdd_SetErrorStream(k, saved);
  fclose(quiet);
  EXPECT_EQ(Kdd_GetReorderCount(k), count);
  expect_functions_kept("refused automatically");
}

}  // namespace
}  // namespace kddtest
