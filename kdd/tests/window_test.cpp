/* Window reordering: each window is left in the best of its orders, the
   passes cover the range with the widest window that fits, and converging
   passes stop once no window changes. */
#include <algorithm>
#include <string>

#include "kdd/tests/reorder_fixture.h"

namespace kddtest {
namespace {

/* The orders of a four-level window by number: letters A..D are the
   variables the window held from its top level down. */
const char* const kOrders4[] = {"",     "ABCD", "ACBD", "CABD", "ACDB", "CBAD", "CADB",
                                "BACD", "ABDC", "ADCB", "BCAD", "CBDA", "CDAB", "BADC",
                                "ADBC", "DACB", "BCDA", "CDBA", "DCAB", "BDAC", "DABC",
                                "BDCA", "DCBA", "DBAC", "DBCA"};
const char* const kOrders3[] = {"", "ABC", "BAC", "BCA", "CBA", "CAB", "ACB"};

class Window : public ReorderFixture {
 protected:
  /* The order with the window at x arranged as `letters`. */
  std::vector<int> arranged(const std::vector<int>& base, int x, const char* letters)
  {
    std::vector<int> o = base;
    for (int i = 0; letters[i] != '\0'; i++) o[x + i] = base[x + letters[i] - 'A'];
    return o;
  }
  /* Checks that the window at x ends in the smallest of its orders (the
     lowest number among equals) and that the number returned names it. */
  void check_window(int x, int width)
  {
    const char* const* names = width == 3 ? kOrders3 : kOrders4;
    const int count = width == 3 ? 6 : 24;
    const std::vector<int> base = order();
    int64_t best_size = 0;
    int best = 0;
    for (int n = 1; n <= count; n++) {
      ASSERT_EQ(Kdd_SetVariableOrder(k, arranged(base, x, names[n]).data()), 1);
      const int64_t size = measure();
      /* Three-level windows keep the first of equal orders in visiting
         order, which is their numbering. */
      if (best == 0 || size < best_size) {
        best = n;
        best_size = size;
      }
    }
    ASSERT_EQ(Kdd_SetVariableOrder(k, base.data()), 1);
    prepare();
    ddSwapsThisRun = 0;
    const int r = width == 3 ? ddTryOrdersOf3(k, x) : ddTryOrdersOf4(k, x);
    kddFreeInteractionMatrix(k);
    EXPECT_EQ(r, best) << "window at " << x;
    EXPECT_EQ(order(), arranged(base, x, names[r]));
    EXPECT_EQ(measure(), best_size);
    EXPECT_LE(ddSwapsThisRun, width == 3 ? 8 : 29);
  }
};

/* Functions of the four variables 3..6 only, many of them with orders of
   equal size. */
TEST_F(Window, EachWindowEndsInItsBestOrder)
{
  for (int trial = 0; trial < 60; trial++) {
    for (DdEdge f : fs) drop(f);
    fs.clear();
    tts.clear();
    for (int n = 0; n < 2; n++) {
      const unsigned bits = rng() & 0xFFFF;
      TT t;
      for (unsigned a = 0; a < kRows; a++) t[a] = (bits >> ((a >> 3) & 15)) & 1;
      add(t);
    }
    /* A random start order of the four variables. */
    std::vector<int> start = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(start.begin() + 3, start.begin() + 7, rng);
    ASSERT_EQ(Kdd_SetVariableOrder(k, start.data()), 1);
    if (trial % 2 == 0) check_window(3, 4);
    check_window(3 + trial % 2, 3);
    if (trial % 2 == 1) check_window(3, 4);
  }
  expect_functions_kept("windows");
}

/* After a converging method no window of its width can improve further. */
TEST_F(Window, ConvergingMethodsReachAFixpoint)
{
  add(pairs_table());
  add_random(4);
  const int methods[] = {DD_REORDER_WINDOW2_CONV, DD_REORDER_WINDOW3_CONV,
                         DD_REORDER_WINDOW4_CONV};
  for (int width = 2; width <= 4; width++) {
    ASSERT_EQ(Kdd_SetVariableOrder(k, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}.data()), 1);
    prepare();
    ASSERT_EQ(kddReorderWindows(k, 0, kVars - 1, methods[width - 2]), 1);
    for (int x = 0; x + width <= kVars; x++) {
      const std::vector<int> before = order();
      ASSERT_NE(kddReorderWindows(k, x, x + width - 1, DD_REORDER_WINDOW2 + width - 2), 0);
      EXPECT_EQ(order(), before) << "width " << width << " window " << x;
    }
    kddFreeInteractionMatrix(k);
    expect_functions_kept("fixpoint");
  }
}

/* Equal sizes everywhere: four-level windows keep ABCD too. */
TEST_F(Window, SymmetricFunctionKeepsStartingOrders)
{
  add(TT().set() & var_table(0) & var_table(1) & var_table(2) & var_table(3));
  check_window(0, 4);
  check_window(1, 3);
  expect_functions_kept("symmetric");
}

/* With the conjunction of all variables every order has the same size:
   each window is tried once and left as it was. Swaps per window: 2 for a
   pair, 5 + 1 for three levels, 23 + 1 for four. */
TEST_F(Window, PassesAndConvergingPassesWithoutGain)
{
  TT all;
  all.set();
  for (int i = 0; i < kVars; i++) all &= var_table(i);
  add(all);
  struct Case {
    int low, high, method, swaps;
  } cases[] = {
      {0, 9, DD_REORDER_WINDOW2, 18},      {0, 9, DD_REORDER_WINDOW3, 48},
      {0, 9, DD_REORDER_WINDOW4, 168},     {0, 9, DD_REORDER_WINDOW2_CONV, 18},
      {0, 9, DD_REORDER_WINDOW3_CONV, 48}, {0, 9, DD_REORDER_WINDOW4_CONV, 168},
      {3, 4, DD_REORDER_WINDOW4, 2},       {3, 4, DD_REORDER_WINDOW4_CONV, 2},
      {3, 5, DD_REORDER_WINDOW4, 6},       {3, 5, DD_REORDER_WINDOW4_CONV, 6},
      {3, 5, DD_REORDER_WINDOW3_CONV, 6},  {3, 6, DD_REORDER_WINDOW3, 12},
  };
  const std::vector<int> before = order();
  prepare();
  for (const Case& c : cases) {
    ddSwapsThisRun = 0;
    EXPECT_EQ(kddReorderWindows(k, c.low, c.high, c.method), 1) << c.method;
    EXPECT_EQ(ddSwapsThisRun, c.swaps) << c.method << " on " << c.low << ".." << c.high;
    EXPECT_EQ(order(), before);
  }
  /* One level, or a method that is not a window method: failure. */
  for (int m = DD_REORDER_WINDOW2; m <= DD_REORDER_WINDOW4_CONV; m++) {
    EXPECT_EQ(kddReorderWindows(k, 4, 4, m), 0) << m;
  }
  EXPECT_EQ(kddReorderWindows(k, 0, 9, DD_REORDER_SIFT), 0);
  EXPECT_EQ(kddReorderWindows(k, 0, 9, DD_REORDER_GROUP_SIFT), 0);
  kddFreeInteractionMatrix(k);
  expect_functions_kept("no gain");
}

TEST_F(Window, MethodsShrinkAndKeepFunctions)
{
  add(pairs_table());
  add_random(6);
  for (int m = DD_REORDER_WINDOW2; m <= DD_REORDER_GROUP_SIFT_CONV; m++) {
    const int64_t before = measure();
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1) << m;
    EXPECT_LE(measure(), before) << m;
    expect_functions_kept(("method " + std::to_string(m)).c_str());
  }
}

}  // namespace
}  // namespace kddtest
