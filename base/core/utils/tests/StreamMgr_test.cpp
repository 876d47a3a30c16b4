/* Tests of the stream manager. */
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/tests/ostream_capture.h"

namespace {

class StreamMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { mgr = StreamMgr_create(); }
  void TearDown() override {
    if (mgr != nullptr) StreamMgr_destroy(mgr);
  }
  /* Captures outlive the manager, which closes the FILEs over them. */
  Capture out, err, in, in2;
  StreamMgr_ptr mgr = nullptr;
};

TEST_F(StreamMgrTest, StartsOnTheStandardStreams) {
  EXPECT_EQ(stdout, StreamMgr_get_output_stream(mgr));
  EXPECT_EQ(stderr, StreamMgr_get_error_stream(mgr));
  EXPECT_EQ(stdin, StreamMgr_get_input_stream(mgr));
  EXPECT_EQ(stdout, OStream_get_stream(StreamMgr_get_output_ostream(mgr)));
  EXPECT_EQ(stderr, OStream_get_stream(StreamMgr_get_error_ostream(mgr)));
}

TEST_F(StreamMgrTest, ResultsAndErrorsGoToTheirStreams) {
  StreamMgr_set_output_stream(mgr, out.open());
  StreamMgr_set_error_stream(mgr, err.open());
  StreamMgr_print_output(mgr, "-- specification %s is %s\n", "AG p", "true");
  StreamMgr_print_error(mgr, "file %s: line %d: ", "m.zdl", 3);
  StreamMgr_flush_streams(mgr);
  EXPECT_EQ("-- specification AG p is true\n", out.text);
  EXPECT_EQ("file m.zdl: line 3: ", err.text);
}

TEST_F(StreamMgrTest, PrintersReachNodes) {
  UtilsIO_set_sprint_node_hook(
      [](MasterPrinter_ptr, node_ptr n) { return Mem_strdup((const char*)n); });
  int dummy;
  StreamMgr_set_output_stream(mgr, out.open());
  StreamMgr_set_error_stream(mgr, err.open());
  StreamMgr_nprint_output(mgr, (MasterPrinter_ptr)&dummy, "%N\n", (node_ptr) "a.b");
  StreamMgr_nprint_error(mgr, (MasterPrinter_ptr)&dummy, "[%N]", (node_ptr) "c");
  StreamMgr_flush_streams(mgr);
  EXPECT_EQ("a.b\n", out.text);
  EXPECT_EQ("[c]", err.text);
  UtilsIO_set_sprint_node_hook(nullptr);
}

TEST_F(StreamMgrTest, SettingTheInstalledFileDoesNothing) {
  FILE* f = out.open();
  StreamMgr_set_output_stream(mgr, f);
  StreamMgr_print_output(mgr, "pending");
  StreamMgr_set_output_stream(mgr, f);
  EXPECT_EQ("", out.text); /* not flushed */
  EXPECT_FALSE(out.closed);
  StreamMgr_set_output_stream(mgr, stdout); /* back to stdout closes it */
  EXPECT_EQ("pending", out.text);
  EXPECT_TRUE(out.closed);
}

/* The shell's redirection protocol: release, install, and back. */
TEST_F(StreamMgrTest, RedirectionProtocol) {
  FILE* held = StreamMgr_release_output_file(mgr);
  EXPECT_EQ(stdout, held);
  EXPECT_EQ(nullptr, StreamMgr_get_output_stream(mgr));
  StreamMgr_print_output(mgr, "nowhere\n"); /* no FILE: nothing printed */
  StreamMgr_set_output_stream(mgr, out.open());
  StreamMgr_print_output(mgr, "to file\n");
  FILE* redirected = StreamMgr_release_output_file(mgr);
  fclose(redirected);
  StreamMgr_set_output_stream(mgr, held);
  EXPECT_EQ("to file\n", out.text);
  EXPECT_EQ(stdout, StreamMgr_get_output_stream(mgr));

  FILE* err = StreamMgr_release_error_file(mgr);
  EXPECT_EQ(stderr, err);
  StreamMgr_print_error(mgr, "nowhere\n");
  StreamMgr_set_error_stream(mgr, err);
}

TEST_F(StreamMgrTest, DestroyClosesRedirectedFilesOnly) {
  StreamMgr_set_output_stream(mgr, out.open());
  StreamMgr_set_error_stream(mgr, err.open());
  FILE* old_in = in.open();
  StreamMgr_set_input_stream(mgr, old_in);
  StreamMgr_set_input_stream(mgr, in2.open()); /* the old input stays open */
  EXPECT_FALSE(in.closed);
  StreamMgr_destroy(mgr);
  mgr = nullptr;
  EXPECT_TRUE(out.closed);
  EXPECT_TRUE(err.closed);
  EXPECT_TRUE(in2.closed);
  EXPECT_FALSE(in.closed);
  fclose(old_in);
  EXPECT_EQ(0, fflush(stdout));
  EXPECT_EQ(0, fflush(stderr));
}

TEST_F(StreamMgrTest, IndentationMovesBothStreams) {
  StreamMgr_set_output_stream(mgr, out.open());
  StreamMgr_set_error_stream(mgr, err.open());
  StreamMgr_inc_indent_size(mgr);
  StreamMgr_inc_indent_size(mgr);
  StreamMgr_dec_indent_size(mgr);
  EXPECT_EQ(1, StreamMgr_get_indent_size(mgr));
  EXPECT_EQ(1, OStream_get_indent(StreamMgr_get_error_ostream(mgr)));
  StreamMgr_print_output(mgr, "o\n");
  StreamMgr_print_error(mgr, "e\n");
  StreamMgr_set_indent_size(mgr, 2);
  StreamMgr_print_output(mgr, "o\n");
  StreamMgr_print_error(mgr, "e\n");
  OStream_set_indent(StreamMgr_get_error_ostream(mgr), 5);
  EXPECT_EQ(2, StreamMgr_get_indent_size(mgr)); /* the output stream's */
  StreamMgr_reset_indent_size(mgr);
  EXPECT_EQ(0, OStream_get_indent(StreamMgr_get_error_ostream(mgr)));
  StreamMgr_print_output(mgr, "o\n");
  StreamMgr_flush_streams(mgr);
  EXPECT_EQ("  o\n    o\no\n", out.text);
  EXPECT_EQ("  e\n    e\n", err.text);
}

TEST(StreamPkg, InitStoresAndQuitRemoves) {
  KavloEnv_ptr env = KavloEnv_create();
  stream_pkg_init(env);
  StreamMgr_ptr mgr = StreamMgr_get(env);
  ASSERT_NE(nullptr, mgr);
  EXPECT_EQ(stdout, StreamMgr_get_output_stream(mgr));
  stream_pkg_quit(env);
  EXPECT_EQ(nullptr, StreamMgr_get(env));
  KavloEnv_destroy(env);
}

}  // namespace
