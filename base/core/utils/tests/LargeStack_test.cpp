// Running a routine on a thread with a large stack.
#include "base/core/utils/LargeStack.h"

#include <gtest/gtest.h>

namespace {

/* A recursion whose frames hold a buffer: about 40 MiB in all at the depth
   used below, far beyond a main thread's stack. */
int deep(int n)
{
  volatile char frame[4096];
  frame[0] = (char)n;
  if (n == 0) return frame[0];
  return deep(n - 1) + 1 + frame[0] * 0;
}

TEST(LargeStackTest, RunsADeepRecursionAndReturnsItsResult)
{
  int depth = 10000;
  EXPECT_EQ(10000, LargeStack_run(LARGE_STACK_DEFAULT_SIZE,
                                  [](void* arg) { return deep(*static_cast<int*>(arg)); }, &depth));
}

TEST(LargeStackTest, AnImpossibleStackRunsOnTheCallingThread)
{
  int calls = 0;
  EXPECT_EQ(7, LargeStack_run((size_t)-1,
                              [](void* arg) {
                                ++*static_cast<int*>(arg);
                                return 7;
                              },
                              &calls));
  EXPECT_EQ(1, calls);
}

}  // namespace
