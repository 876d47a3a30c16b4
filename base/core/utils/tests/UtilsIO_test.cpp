/* Tests of formatted printing with "%N". */
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/utils/UtilsIO.h"

namespace {

/* Stand-in for the master printer: the "node" is a text, printed as it is;
   a node that is the text "fail" makes the printer fail. */
char* fake_sprint(MasterPrinter_ptr printer, node_ptr node) {
  (void)printer;
  const std::string text = (const char*)node;
  if (text == "fail") return nullptr;
  return Mem_strdup(text.c_str());
}

int dummy_printer;
MasterPrinter_ptr const printer = (MasterPrinter_ptr)&dummy_printer;
node_ptr node_of(const char* text) { return (node_ptr)text; }

struct Printed {
  std::string text;
  int count;
};

/* Runs UtilsIO_node_vfprintf into a memory FILE. */
Printed fprint(MasterPrinter_ptr p, const char* fmt, ...) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  va_list args;
  va_start(args, fmt);
  const int count = UtilsIO_node_vfprintf(p, f, fmt, args);
  va_end(args);
  fclose(f);
  Printed res{std::string(buf, len), count};
  free(buf);
  return res;
}

/* What the C library prints for the same format and arguments. */
std::string libc(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char buf[256];
  vsnprintf(buf, sizeof(buf), fmt, args);
  va_end(args);
  return buf;
}

class UtilsIOTest : public ::testing::Test {
 protected:
  void SetUp() override { UtilsIO_set_sprint_node_hook(fake_sprint); }
  void TearDown() override { UtilsIO_set_sprint_node_hook(nullptr); }
};

TEST_F(UtilsIOTest, ClassifiesConversions) {
  struct Case {
    const char* fmt;
    int len, cls, mod;
  } cases[] = {
      {"%d", 2, UTILS_IO_PARAM_INT, UTILS_IO_MOD_NONE},
      {"%-08.3ix", 7, UTILS_IO_PARAM_INT, UTILS_IO_MOD_NONE},
      {"%hu", 3, UTILS_IO_PARAM_INT, UTILS_IO_MOD_SHORT},
      {"%hhX", 4, UTILS_IO_PARAM_INT, UTILS_IO_MOD_CHAR},
      {"%lo", 3, UTILS_IO_PARAM_INT, UTILS_IO_MOD_LONG},
      {"%llx", 4, UTILS_IO_PARAM_INT, UTILS_IO_MOD_LONG_LONG},
      {"%zu", 3, UTILS_IO_PARAM_INT, UTILS_IO_MOD_SIZE},
      {"%c", 2, UTILS_IO_PARAM_CHAR, UTILS_IO_MOD_NONE},
      {"%-10s|", 5, UTILS_IO_PARAM_STRING, UTILS_IO_MOD_NONE},
      {"%p", 2, UTILS_IO_PARAM_POINTER, UTILS_IO_MOD_NONE},
      {"%5.2f", 5, UTILS_IO_PARAM_DOUBLE, UTILS_IO_MOD_NONE},
      {"%LG", 3, UTILS_IO_PARAM_DOUBLE, UTILS_IO_MOD_LONG_DOUBLE},
      {"%*e", 3, UTILS_IO_PARAM_DOUBLE, UTILS_IO_MOD_NONE},
      {"%lc", 3, UTILS_IO_PARAM_CHAR, UTILS_IO_MOD_LONG},
  };
  for (const Case& c : cases) {
    int cls = 0, mod = 0;
    EXPECT_EQ(c.len, UtilsIO_get_param_len(c.fmt, &cls, &mod)) << c.fmt;
    EXPECT_EQ(c.cls, cls) << c.fmt;
    EXPECT_EQ(c.mod, mod) << c.fmt;
  }
}

TEST_F(UtilsIOTest, ConversionsPrintAsTheCLibraryDoes) {
  const int64_t big = INT64_C(-1234567890123);
  const long double ld = 2.5L;
  const char* text = "ab";
  EXPECT_EQ(libc("[%5.2f|%-10s|%+d]", 3.14159, "xy", 7),
            fprint(nullptr, "[%5.2f|%-10s|%+d]", 3.14159, "xy", 7).text);
  EXPECT_EQ(libc("%ld %lld %zu", (long)big, (long long)big, (size_t)99),
            fprint(nullptr, "%ld %lld %zu", big, big, (int64_t)99).text);
  EXPECT_EQ(libc("%hd %hhx %#o %X", 70000, 511, 8, 255),
            fprint(nullptr, "%hd %hhx %#o %X", 70000, 511, 8, 255).text);
  EXPECT_EQ(libc("%c%08.3e %g %LE", 'q', 1234.5, 0.0001, ld),
            fprint(nullptr, "%c%08.3e %g %LE", 'q', 1234.5, 0.0001, ld).text);
  EXPECT_EQ(libc("%p", (const void*)text), fprint(nullptr, "%p", text).text);
}

TEST_F(UtilsIOTest, CountsAreSummedAndPercentIsOneSign) {
  const Printed p = fprint(nullptr, "100%% %s", "done");
  EXPECT_EQ("100% done", p.text);
  EXPECT_EQ(9, p.count);
  EXPECT_EQ(1, fprint(nullptr, "%%").count);
  EXPECT_EQ(0, fprint(nullptr, "").count);
}

TEST_F(UtilsIOTest, NodesArePrintedByTheMasterPrinter) {
  const Printed p = fprint(printer, "<%N> and %d%N", node_of("a & b"), 3,
                           node_of("next(x)"));
  EXPECT_EQ("<a & b> and 3next(x)", p.text);
  EXPECT_EQ((int)p.text.size(), p.count);
  /* A failed print writes nothing. */
  EXPECT_EQ("[]", fprint(printer, "[%N]", node_of("fail")).text);
}

TEST_F(UtilsIOTest, BufferFormIsCutAndCountsTheWholeOutput) {
  char buf[16];
  EXPECT_EQ(6, UtilsIO_node_snprintf(nullptr, buf, 4, "abcdef"));
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ(9, UtilsIO_node_snprintf(printer, buf, 5, "x%N-%d", node_of("node"), 123));
  EXPECT_STREQ("xnod", buf);
  EXPECT_EQ(10, UtilsIO_node_snprintf(nullptr, buf, sizeof(buf), "%5.1f|%s", 2.25, "abcd"));
  EXPECT_STREQ(libc("%5.1f|%s", 2.25, "abcd").c_str(), buf);
  EXPECT_EQ(3, UtilsIO_node_snprintf(nullptr, buf, sizeof(buf), "50%%"));
  EXPECT_STREQ("50%", buf);
  EXPECT_EQ(0, UtilsIO_node_snprintf(nullptr, buf, sizeof(buf), ""));
  EXPECT_STREQ("", buf);
  /* Size 1 holds only the terminator; size 0 writes nothing at all. */
  buf[0] = 'z';
  EXPECT_EQ(3, UtilsIO_node_snprintf(nullptr, buf, 1, "%d", 123));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(3, UtilsIO_node_snprintf(nullptr, nullptr, 0, "abc"));
}

/* Long conversions are printed whole, not cut to a fixed buffer. */
TEST_F(UtilsIOTest, LongConversionIsNotCut) {
  const char* fmt = "%0000000000000000000000000000000000000005d";
  EXPECT_EQ("00042", fprint(nullptr, fmt, 42).text);
}

using UtilsIODeathTest = UtilsIOTest;

TEST_F(UtilsIODeathTest, UnsupportedConversionsAreImpossibleCases) {
  const char* bad_class[] = {"%Ld", "%lc", "%ls", "%lp", "%lf", "%hs"};
  for (const char* fmt : bad_class) {
    EXPECT_EXIT(fprint(nullptr, fmt, 1), ::testing::ExitedWithCode(4),
                ":UtilsIO_node_vfprintf: reached invalid code")
        << fmt;
  }
  const char* bad_text[] = {"abc%", "%12", "%5N", "%j", "%n", "% -"};
  for (const char* fmt : bad_text) {
    EXPECT_EXIT(fprint(printer, fmt, 1), ::testing::ExitedWithCode(4),
                ":UtilsIO_get_param_len: reached invalid code")
        << fmt;
  }
  char buf[8];
  EXPECT_EXIT(UtilsIO_node_snprintf(nullptr, buf, 8, "%lf", 1.0),
              ::testing::ExitedWithCode(4),
              ":UtilsIO_node_vsnprintf: reached invalid code");
}

TEST_F(UtilsIODeathTest, NodeWithoutPrinterFailsLoudly) {
  EXPECT_EXIT(
      {
        UtilsIO_set_sprint_node_hook(nullptr);
        fprint(printer, "%N", node_of("a"));
      },
      ::testing::ExitedWithCode(4),
      "printer of expression nodes was installed(.|\n)*reached invalid code");
  EXPECT_EXIT(fprint(nullptr, "%N", node_of("a")), ::testing::ExitedWithCode(4),
              "without a printer of expression nodes");
}

}  // namespace
