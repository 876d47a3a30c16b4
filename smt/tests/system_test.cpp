/* System helpers: CPU time, memory figures, local time, temporary files and
   file deletion. */
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "smt/Exception.h"
#include "smt/os/System.h"

namespace {

TEST(SystemTest, CpuTimeGrowsAndHoldsTheUserTime)
{
  const std::pair<double, double> before = tblt::cpu_time();
  volatile unsigned long sink = 0;
  for (unsigned long i = 0; i < 20000000UL; ++i) sink = sink + i;
  const std::pair<double, double> after = tblt::cpu_time();
  EXPECT_GE(before.first, before.second);
  EXPECT_GE(after.first, after.second);
  EXPECT_GT(after.first, before.first);
  EXPECT_GE(after.second, before.second);
}

TEST(SystemTest, MemoryFigures)
{
  if (access("/proc/self/statm", R_OK) != 0) {
    /* without /proc every figure is 0 */
    EXPECT_EQ(tblt::os::memory_used(), 0u);
    EXPECT_EQ(tblt::os::statm_field(0), 0u);
    EXPECT_EQ(tblt::os::total_memory(), 0u);
    return;
  }
  const uint64_t page = (uint64_t)getpagesize();
  const uint64_t size = tblt::os::statm_field(0);
  EXPECT_GT(size, 0u);
  EXPECT_GT(tblt::os::statm_field(1), 0u);
  /* beyond the fields: the first one again */
  EXPECT_EQ(tblt::os::statm_field(9), size);
  EXPECT_EQ(tblt::os::statm_field(1000), size);
  const uint64_t used = tblt::os::memory_used();
  EXPECT_GT(used, 0u);
  EXPECT_EQ(used % page, 0u);
  EXPECT_LE(used, size * page);
  EXPECT_GT(tblt::os::private_memory(), 0u);
  EXPECT_LE(tblt::os::private_memory(), size * page);
  const uint64_t total = tblt::os::total_memory();
  EXPECT_GT(total, 0u);
  EXPECT_EQ(total % 1024, 0u);
}

TEST(SystemTest, LocalTime)
{
  const time_t t = 86400 * 365;
  struct tm expected;
  localtime_r(&t, &expected);
  const struct tm got = tblt::os::local_time(&t);
  EXPECT_EQ(got.tm_year, expected.tm_year);
  EXPECT_EQ(got.tm_yday, expected.tm_yday);
  EXPECT_EQ(got.tm_hour, expected.tm_hour);
  EXPECT_EQ(got.tm_min, expected.tm_min);
}

/* Runs in a scratch directory of its own, removed at the end. */
class TempFileTest : public ::testing::Test {
 protected:
  std::string dir;
  std::string home;

  void SetUp() override
  {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    home = cwd;
    char name[] = "/tmp/tesk_smt_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override
  {
    EXPECT_EQ(chdir(home.c_str()), 0);
    EXPECT_EQ(rmdir(dir.c_str()), 0) << "the directory was left non-empty";
  }
};

TEST_F(TempFileTest, NamesAndDeletion)
{
  const std::string a = tblt::os::make_temp_file();
  const std::string b = tblt::os::make_temp_file();
  for (const std::string& name : {a, b}) {
    ASSERT_EQ(name.size(), 27u) << name;
    for (size_t i = 0; i < 20; ++i) {
      EXPECT_GE(name[i], 'a') << name;
      EXPECT_LE(name[i], 'y') << name;
    }
    EXPECT_EQ(name[20], '.');
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_NE(a, b);
  tblt::os::delete_file(a);
  tblt::os::delete_file(b);
  EXPECT_NE(access(a.c_str(), F_OK), 0);
  try {
    tblt::os::delete_file(a);
    FAIL() << "deleting a missing file raised nothing";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), ("impossible to delete file '" + a + "'").c_str());
  }
}

TEST_F(TempFileTest, NoTemporaryFileInARemovedDirectory)
{
  const std::string gone = dir + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  try {
    tblt::os::make_temp_file();
    ADD_FAILURE() << "no exception";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), "impossible to create temporary file name");
  }
}

TEST(SystemTest, Forwarders)
{
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FILE* f = tblt::os::fdopen(ends[1], "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(tblt::os::fileno(f), ends[1]);
  fputs("x", f);
  fclose(f);
  char c = 0;
  EXPECT_EQ(read(ends[0], &c, 1), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(tblt::os::close(ends[0]), 0);
  EXPECT_EQ(tblt::os::close(ends[0]), -1);
  EXPECT_EQ(tblt::os::fdopen(-1, "r"), nullptr);
}

}  // namespace
