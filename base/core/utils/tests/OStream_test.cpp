/* Tests of output streams and of the logger. */
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/tests/ostream_capture.h"
#include "tests/support/temp_file.h"

namespace {

char* fake_sprint(MasterPrinter_ptr, node_ptr node) {
  return Mem_strdup((const char*)node);
}
int dummy_printer;
MasterPrinter_ptr const printer = (MasterPrinter_ptr)&dummy_printer;

/* An OStream over a capture; text() flushes and returns what was written. */
class OStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = cap.open();
    os = OStream_create(file);
  }
  void TearDown() override {
    if (os != nullptr) OStream_destroy(os);
    UtilsIO_set_sprint_node_hook(nullptr);
  }
  const std::string& text() {
    fflush(file);
    return cap.text;
  }
  Capture cap;
  FILE* file = nullptr;
  OStream_ptr os = nullptr;
};

TEST_F(OStreamTest, IndentsOnlyLinesStartedInTheStream) {
  OStream_inc_indent(os);
  OStream_printf(os, "x");
  OStream_printf(os, "y\n");
  OStream_printf(os, "z\n");
  EXPECT_EQ("  xy\n  z\n", text());
}

TEST_F(OStreamTest, EveryNewlineOfTheFormatIsFollowedByIndentation) {
  OStream_set_indent(os, 2);
  OStream_printf(os, "a\nb\n");
  EXPECT_EQ("    a\n    b\n", text());
  cap.text.clear();
  OStream_set_indent(os, 1);
  OStream_printf(os, "\n\n");
  EXPECT_EQ("  \n  \n", text());
}

TEST_F(OStreamTest, TextOfAConversionIsNotIndented) {
  OStream_set_indent(os, 1);
  OStream_printf(os, "[%s]\n", "p\nq");
  EXPECT_EQ("  [p\nq]\n", text());
}

TEST_F(OStreamTest, ConversionsAndPercent) {
  OStream_printf(os, "%5.2f|%-10s|%ld|%hd|100%%|%c%zu\n", 3.14159, "ab",
                 (int64_t)INT64_C(-9000000000), 12, 'k', (int64_t)7);
  EXPECT_EQ(" 3.14|ab        |-9000000000|12|100%|k7\n", text());
}

TEST_F(OStreamTest, NodesAndIndentWithAPrinter) {
  UtilsIO_set_sprint_node_hook(fake_sprint);
  OStream_inc_indent(os);
  OStream_nprintf(os, printer, "%N := %d\n%N\n", (node_ptr) "x.y", 3, (node_ptr) "TRUE");
  EXPECT_EQ("  x.y := 3\n  TRUE\n", text());
}

TEST_F(OStreamTest, WithoutSplittingOnlyTheStartOfTheCallIsIndented) {
  OStream_set_split_newline(os, false);
  OStream_inc_indent(os);
  OStream_printf(os, "a\nb");
  OStream_printf(os, "c%d\n", 1);
  OStream_printf(os, "");
  OStream_printf(os, "d\n");
  EXPECT_EQ("  a\nbc1\n  d\n", text());
  UtilsIO_set_sprint_node_hook(fake_sprint);
  cap.text.clear();
  OStream_nprintf(os, printer, "%N!\n", (node_ptr) "n");
  EXPECT_EQ("  n!\n", text());
}

TEST_F(OStreamTest, NegativeIndentWritesNothing) {
  OStream_dec_indent(os);
  EXPECT_EQ(-1, OStream_get_indent(os));
  OStream_printf(os, "a\n");
  OStream_reset_indent(os);
  EXPECT_EQ(0, OStream_get_indent(os));
  EXPECT_EQ("a\n", text());
}

TEST_F(OStreamTest, ReleasedStreamIsSilentUntilAFileIsInstalled) {
  EXPECT_EQ(file, OStream_release_stream(os));
  EXPECT_EQ(nullptr, OStream_get_stream(os));
  OStream_printf(os, "lost\n");
  OStream_flush(os);
  EXPECT_FALSE(cap.closed);
  OStream_set_stream(os, file);
  OStream_printf(os, "kept\n");
  EXPECT_EQ("kept\n", text());
}

TEST_F(OStreamTest, SetStreamClosesTheOldFileOnlyWhenItChanges) {
  OStream_printf(os, "a");
  OStream_set_stream(os, file); /* same FILE: nothing flushed nor closed */
  EXPECT_EQ("", cap.text);
  EXPECT_FALSE(cap.closed);
  Capture other;
  OStream_set_stream(os, other.open());
  EXPECT_TRUE(cap.closed);
  EXPECT_EQ("a", cap.text);
  OStream_set_stream(os, stdout); /* the file is closed, stdout stays open */
  EXPECT_TRUE(other.closed);
  OStream_destroy(os);
  os = nullptr;
  EXPECT_EQ(0, fflush(stdout));
  EXPECT_NE(-1, fileno(stdout));
}

TEST_F(OStreamTest, DestroyClosesAndDestroySafeOnlyFlushes) {
  OStream_printf(os, "a");
  OStream_destroy(os);
  os = nullptr;
  EXPECT_TRUE(cap.closed);
  EXPECT_EQ("a", cap.text);

  Capture other;
  FILE* f = other.open();
  OStream_ptr safe = OStream_create(f);
  OStream_printf(safe, "b");
  OStream_destroy_safe(safe);
  EXPECT_EQ("b", other.text);
  EXPECT_FALSE(other.closed);
  fclose(f);
}

TEST_F(OStreamTest, CopySharesTheFileAndTheState) {
  OStream_set_indent(os, 3);
  OStream_set_split_newline(os, false);
  OStream_printf(os, "a");
  OStream_ptr copy = OStream_copy(os);
  EXPECT_EQ(file, OStream_get_stream(copy));
  EXPECT_EQ(3, OStream_get_indent(copy));
  OStream_printf(copy, "b\nc\n"); /* mid-line and unsplit: no indentation */
  EXPECT_EQ("      ab\nc\n", text());
  OStream_destroy_safe(copy);
}

TEST(OStreamFile, CreateFileWritesOrAppends) {
  TempFile file;
  for (boolean append : {false, false, true}) {
    OStream_ptr os = OStream_create_file(file.path.c_str(), append);
    OStream_printf(os, "line\n");
    OStream_destroy(os);
  }
  EXPECT_EQ("line\nline\n", file.text());
}

using OStreamDeathTest = OStreamTest;

TEST_F(OStreamDeathTest, FailuresEndTheRun) {
  EXPECT_EXIT(OStream_create_file("/nonexistent-dir/x/y", false),
              ::testing::ExitedWithCode(4),
              ":OStream_create_file: reached invalid code");
  EXPECT_EXIT(OStream_printf(os, "%lc", 65), ::testing::ExitedWithCode(4),
              ":print_splitted_node: reached invalid code");
  EXPECT_EXIT(OStream_printf(os, "%N", (node_ptr) "x"), ::testing::ExitedWithCode(4),
              "print_splitted_node: reached invalid code");
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { logger = Logger_create(cap.open()); }
  void TearDown() override {
    if (logger != nullptr) Logger_destroy(logger);
  }
  const std::string& text() {
    fflush(Logger_get_stream(logger));
    return cap.text;
  }
  Capture cap;
  Logger_ptr logger = nullptr;
};

TEST_F(LoggerTest, LogsTheTextAsGivenWithIndentation) {
  Logger_log(logger, "Initializing the %s package... ", "node");
  Logger_log(logger, "done\n");
  Logger_inc_indent(logger);
  EXPECT_EQ(1, Logger_get_indent(logger));
  EXPECT_EQ(1, OStream_get_indent(Logger_get_ostream(logger)));
  Logger_log(logger, "in\n");
  Logger_set_indent(logger, 2);
  Logger_dec_indent(logger);
  Logger_log(logger, "again\n");
  Logger_reset_indent(logger);
  Logger_log(logger, "out\n");
  EXPECT_EQ("Initializing the node package... done\n  in\n  again\nout\n", text());
}

TEST_F(LoggerTest, LogAtLevelComparesWithTheVerboseLevel) {
  UtilsIO_set_sprint_node_hook(fake_sprint);
  OptsHandler_ptr opts = OptsHandler_create();
  /* Before the option exists the level is 0. */
  Logger_log_at_level(logger, opts, 1, "hidden");
  Logger_log_at_level(logger, nullptr, 1, "hidden");
  Logger_log_at_level(logger, opts, 0, "<");
  ASSERT_TRUE(OptsHandler_register_int_option(opts, "verbose_level", 0, true));
  for (int verbose = 0; verbose <= 3; ++verbose) {
    ASSERT_TRUE(OptsHandler_set_int_option_value(opts, "verbose_level", verbose));
    Logger_log_at_level(logger, opts, 2, "%d", verbose);
    Logger_nlog_at_level(logger, printer, opts, 2, "%N", (node_ptr) ";");
  }
  Logger_nlog(logger, printer, "%N\n", (node_ptr) "end");
  EXPECT_EQ("<2;3;end\n", text());
  OptsHandler_destroy(opts);
  UtilsIO_set_sprint_node_hook(nullptr);
}

TEST_F(LoggerTest, DestroyClosesItsFile) {
  Logger_destroy(logger);
  logger = nullptr;
  EXPECT_TRUE(cap.closed);
}

/* The logger keeps the error FILE it was created on. */
TEST(LoggerPkg, LoggerStaysOnTheErrorFileOfItsCreation) {
  KavloEnv_ptr env = KavloEnv_create();
  stream_pkg_init(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Capture first, second;
  StreamMgr_set_error_stream(streams, first.open());
  logger_pkg_init(env);
  Logger_ptr logger = Logger_get(env);
  ASSERT_NE(nullptr, logger);
  FILE* first_file = StreamMgr_release_error_file(streams);
  StreamMgr_set_error_stream(streams, second.open());
  Logger_log(logger, "log\n");
  StreamMgr_print_error(streams, "err\n");
  StreamMgr_flush_streams(streams);
  fflush(first_file);
  EXPECT_EQ("log\n", first.text);
  EXPECT_EQ("err\n", second.text);
  logger_pkg_quit(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_LOGGER));
  EXPECT_TRUE(first.closed);
  stream_pkg_quit(env);
  EXPECT_TRUE(second.closed);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_STREAM_MANAGER));
  KavloEnv_destroy(env);
}

}  // namespace
