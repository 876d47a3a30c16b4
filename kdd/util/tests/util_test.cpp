#include "kdd/util/util.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(MemAlloc, ZeroSizeGivesUsableBlock)
{
  char* p = (char*)Mem_alloc(0);
  ASSERT_NE(p, nullptr);
  memset(p, 1, 8);
  p = (char*)Mem_realloc(p, 0);
  ASSERT_NE(p, nullptr);
  memset(p, 2, 8);
  Mem_free(p);
  void* q = Mem_realloc(NULL, 16);
  ASSERT_NE(q, nullptr);
  Mem_free(q);
  Mem_free(NULL);
}

TEST(MemAlloc, Strdup)
{
  EXPECT_EQ(Mem_strdup(NULL), nullptr);
  char* e = Mem_strdup("");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[0], '\0');
  Mem_free(e);
  char* s = Mem_strdup("model");
  EXPECT_STREQ(s, "model");
  Mem_free(s);
}

TEST(MemAllocDeath, DefaultHookReportsAndExits)
{
  EXPECT_EXIT(
      {
        Mem_out_of_memory_hook = Mem_out_of_memory;
        Mem_out_of_memory(12);
      },
      testing::ExitedWithCode(1), "\nout of memory allocating 12 bytes\n");
}

static uint64_t last_failed = 0;
static void remember_hook(uint64_t size) { last_failed = size; }

TEST(MemAlloc, ReturningHookGivesNull)
{
  Mem_oom_hook saved = Mem_out_of_memory_hook;
  Mem_out_of_memory_hook = remember_hook;
  /* A request no allocator can satisfy. */
  void* p = Mem_alloc((size_t)1 << 62);
  Mem_out_of_memory_hook = saved;
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(last_failed, (uint64_t)1 << 62);
}

TEST(UtilDeath, UnreachableExitsWithFour)
{
  EXPECT_EXIT(error_unreachable_code(), testing::ExitedWithCode(4), ":[0-9]+:.*: reached invalid code");
}

struct TildeCase {
  const char* home; /* null: unset */
  const char* name;
  const char* expected;
};

class TildeExpand : public testing::TestWithParam<TildeCase> {};

TEST_P(TildeExpand, Expands)
{
  const TildeCase& c = GetParam();
  const char* old = getenv("HOME");
  std::string saved = old ? old : "";
  if (c.home) setenv("HOME", c.home, 1);
  else unsetenv("HOME");
  char* r = Util_tilde_expand(c.name);
  if (old) setenv("HOME", saved.c_str(), 1);
  else unsetenv("HOME");
  EXPECT_STREQ(r, c.expected);
  Mem_free(r);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TildeExpand,
    testing::Values(TildeCase{"/home/alice", "~", "/home/alice"},
                    TildeCase{"/home/alice", "~/models/a", "/home/alice/models/a"},
                    TildeCase{"/home/alice", "~bob/a", "/home/bob/a"},
                    TildeCase{"/home/alice/", "~bob/a", "/home/bob/a"},
                    TildeCase{"alice", "~bob/a", "bob/a"},
                    TildeCase{nullptr, "~bob/a", "~bob/a"},
                    TildeCase{"/home/alice", "a~b", "a~b"},
                    TildeCase{"/home/alice", "", ""},
                    TildeCase{"/h", "~\\x", "/h\\x"}));

TEST(CpuTime, CountsWaitedChildren)
{
  int64_t before = Util_cpu_time();
  pid_t pid = fork();
  if (pid == 0) {
    volatile unsigned long x = 0;
    int64_t start = Util_cpu_time();
    while (Util_cpu_time() - start < 30) x = x + 1;
    _exit(0);
  }
  int st;
  waitpid(pid, &st, 0);
  EXPECT_GE(Util_cpu_time() - before, 20);
}

TEST(CpuStats, DataSizeIsSumOfParts)
{
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  Util_print_cpu_stats(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  auto read = [&](const char* label) {
    size_t at = s.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return atol(s.c_str() + s.find('=', at) + 1);
  };
  EXPECT_EQ(s.rfind("Runtime Statistics\n------------------\nMachine name: ", 0), 0u);
  long total = read("Virtual data size");
  EXPECT_EQ(total, read("data size initialized") + read("data size uninitialized") +
                       read("data size sbrk"));
  EXPECT_NE(s.find("Context switch (involuntary) = "), std::string::npos);
}

}  // namespace
