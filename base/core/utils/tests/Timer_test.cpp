/* Tests of the processor-time stopwatch. */
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "base/core/utils/Timer.h"

namespace {

/* Burns processor time until the clock has moved by at least msec. */
void burn(int64_t msec) {
  const int64_t until = Util_cpu_time() + msec;
  volatile uint64_t x = 0;
  while (Util_cpu_time() < until) x = x + 1;
}

std::string print(Timer_ptr t, const char* msg) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  Timer_print(t, f, msg);
  fclose(f);
  std::string res(buf, len);
  free(buf);
  return res;
}

TEST(Timer, NewTimerPrintsStopped) {
  Timer_ptr t = Timer_create("parse");
  EXPECT_FALSE(Timer_is_running(t));
  EXPECT_EQ(0, Timer_get_msec(t));
  EXPECT_EQ(0, Timer_get_laps(t));
  EXPECT_EQ("TIMER parse # # 0 # 0 laps # Stopped\n", print(t, nullptr));
  EXPECT_EQ("TIMER parse # after read # 0 # 0 laps # Stopped\n",
            print(t, "after read"));
  Timer_destroy(t);
}

TEST(Timer, RunsAreSummedAndLapsCounted) {
  Timer_ptr t = Timer_create("t");
  EXPECT_FALSE(Timer_start(t));
  EXPECT_TRUE(Timer_is_running(t));
  burn(3);
  EXPECT_TRUE(Timer_stop(t));
  const int64_t first = Timer_get_msec(t);
  EXPECT_GE(first, 3);
  EXPECT_FALSE(Timer_stop(t)); /* stopping again changes nothing */
  EXPECT_EQ(first, Timer_get_msec(t));

  const int64_t before = Util_cpu_time();
  Timer_start(t);
  burn(3);
  Timer_stop(t);
  const int64_t second = Util_cpu_time() - before;
  EXPECT_GE(Timer_get_msec(t), first + 3);
  EXPECT_LE(Timer_get_msec(t), first + second);
  EXPECT_EQ(2, Timer_get_laps(t));
  const std::string line = print(t, nullptr);
  EXPECT_NE(std::string::npos, line.find("# 2 laps # Stopped\n")) << line;
  Timer_destroy(t);
}

/* Starting again or resetting a running timer begins a new run at the call:
   the time of the interrupted run is dropped. */
TEST(Timer, RestartAndResetOfARunningTimer) {
  struct Case {
    boolean (*op)(Timer_ptr);
    int64_t laps;
  } cases[] = {{Timer_start, 2}, {Timer_reset, 0}};
  for (const Case& c : cases) {
    Timer_ptr t = Timer_create("t");
    Timer_start(t);
    burn(5);
    const int64_t restart = Util_cpu_time();
    EXPECT_TRUE(c.op(t));
    EXPECT_TRUE(Timer_is_running(t));
    EXPECT_EQ(c.laps, Timer_get_laps(t));
    EXPECT_LE(Timer_get_msec(t), Util_cpu_time() - restart);
    EXPECT_NE(std::string::npos, print(t, nullptr).find("# Running\n"));
    Timer_stop(t);
    EXPECT_FALSE(Timer_reset(t));
    EXPECT_EQ(0, Timer_get_msec(t));
    Timer_destroy(t);
  }
}

}  // namespace
