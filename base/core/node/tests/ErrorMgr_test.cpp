#include "base/core/utils/ErrorMgr.h"

#include <gtest/gtest.h>

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/node_types.h"
#include "tests/support/core_env.h"

namespace {

class ErrorMgrTest : public CoreEnvTest {};

TEST_F(ErrorMgrTest, ReportedErrorReturnsToInnermostFrame)
{
  int reached = 0;
  boolean outer_ok = ErrorMgr_guard(errmgr(), [&] {
    boolean inner_ok = ErrorMgr_guard(errmgr(), [&] {
      EXPECT_EQ(ErrorMgr_get_jmp_depth(errmgr()), 2);
      ErrorMgr_report_error(errmgr(), "bad thing %d\n", 7);
    });
    EXPECT_FALSE(inner_ok);
    EXPECT_EQ(ErrorMgr_get_jmp_depth(errmgr()), 1);
    reached = 1;
  });
  EXPECT_TRUE(outer_ok);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(ErrorMgr_get_jmp_depth(errmgr()), 0);
  current_line_number = 0;
}

TEST_F(ErrorMgrTest, LocationDefaultsToStdinAndOmitsLineZero)
{
  current_line_number = 0;
  ErrorMgr_guard(errmgr(), [&] { ErrorMgr_report_error(errmgr(), "oops"); });
  EXPECT_EQ(take_err(), "\nfile stdin: oops\n");

  set_input_file(opts(), "m.zdl");
  current_line_number = 3;
  ErrorMgr_guard(errmgr(), [&] { ErrorMgr_report_error(errmgr(), "oops"); });
  EXPECT_EQ(take_err(), "\nfile m.zdl: line 3: oops\n");
  current_line_number = 0;
}

TEST_F(ErrorMgrTest, EmptyFormatStillFinishesTheError)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  ErrorMgr_io_atom_push(errmgr(), NodeMgr_find_node(nodes, TRUEEXP, Nil, Nil));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
  /* An empty format is part of the error manager's contract. */
  boolean ok = ErrorMgr_guard(errmgr(), [&] { ErrorMgr_report_error(errmgr(), ""); });
#pragma GCC diagnostic pop
  EXPECT_FALSE(ok);
  std::string text = take_err();
  EXPECT_EQ(text.rfind("\nin definition of ", 0), 0u) << text;
  EXPECT_TRUE(ErrorMgr_io_atom_is_empty(errmgr()));
}

TEST_F(ErrorMgrTest, DestructorsRunWhenAnErrorUnwinds)
{
  struct Flag {
    int* p;
    ~Flag() { *p = 1; }
  };
  int destroyed = 0;
  ErrorMgr_guard(errmgr(), [&] {
    Flag f{&destroyed};
    ErrorMgr_report_error(errmgr(), "x");
  });
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ErrorMgrTest, InterruptRaisesAtSafePoint)
{
  boolean ok = ErrorMgr_guard(errmgr(), [&] {
    ErrorMgr_request_interrupt();
    ErrorMgr_check_interrupt(errmgr());
    ADD_FAILURE() << "not interrupted";
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(ErrorMgr_interrupt_pending());
}

TEST_F(ErrorMgrTest, WarningFrameAndSwitches)
{
  ErrorMgr_warning(errmgr(), "careful %s", "now");
  EXPECT_EQ(take_err(), "\n\n*** Warning *** \ncareful now\n*** Warning *** \n\n");
  ErrorMgr_enable_warning(errmgr(), "fsm_init_empty");
  EXPECT_TRUE(ErrorMgr_warning_enabled(errmgr(), "fsm_init_empty"));
  ErrorMgr_disable_warning(errmgr(), "fsm_init_empty");
  EXPECT_FALSE(ErrorMgr_warning_enabled(errmgr(), "fsm_init_empty"));
  ErrorMgr_enable_warning(errmgr(), "fsm_init_empty");
  EXPECT_TRUE(ErrorMgr_warning_enabled(errmgr(), "fsm_init_empty"));
}

TEST_F(ErrorMgrTest, FailureNodes)
{
  node_ptr f = ErrorMgr_failure_make(errmgr(), "array out of bounds", 2, 12);
  EXPECT_EQ(f, ErrorMgr_failure_make(errmgr(), "array out of bounds", 2, 12));
  EXPECT_STREQ(ErrorMgr_failure_get_message(errmgr(), f), "array out of bounds");
  EXPECT_EQ(ErrorMgr_failure_get_kind(errmgr(), f), 2);
  EXPECT_EQ(ErrorMgr_failure_get_lineno(errmgr(), f), 12);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr t = NodeMgr_find_node(nodes, TRUEEXP, Nil, Nil);
  EXPECT_STREQ(ErrorMgr_failure_get_message(errmgr(), t), "Unknown");
  EXPECT_EQ(ErrorMgr_failure_get_kind(errmgr(), t), 3);

  ErrorMgr_warning_failure_node(errmgr(), f);
  EXPECT_EQ(take_err(), "WARNING: line: 12: array out of bounds\n");
  ErrorMgr_guard(errmgr(), [&] { ErrorMgr_error_failure_node(errmgr(), f); });
  EXPECT_EQ(take_err(), "\nfile stdin: line 12: array out of bounds\n\n");
  current_line_number = 0;
}

TEST_F(ErrorMgrTest, EmptyContextStackIsAnInternalError)
{
  boolean ok = ErrorMgr_guard(errmgr(), [&] { ErrorMgr_io_atom_pop(errmgr()); });
  EXPECT_FALSE(ok);
  std::string text = take_err();
  EXPECT_NE(text.find("\n\n*** internal error *** \nio_atom_pop: stack empty\n"), std::string::npos);
  EXPECT_NE(text.find("Send a copy of this output and your input.\n"), std::string::npos);
}

TEST_F(ErrorMgrTest, TwentyFirstFrameIsAnInternalError)
{
  for (int i = 0; i < ERROR_MGR_MAX_FRAMES - 1; i++) ErrorMgr_push_jmp_frame(errmgr());
  boolean ok = ErrorMgr_guard(errmgr(), [&] { ErrorMgr_push_jmp_frame(errmgr()); });
  EXPECT_FALSE(ok);
  EXPECT_NE(take_err().find("*** internal error ***"), std::string::npos);
  EXPECT_EQ(ErrorMgr_get_jmp_depth(errmgr()), ERROR_MGR_MAX_FRAMES - 1);
  ErrorMgr_reset_jmp_frames(errmgr());
}

TEST_F(ErrorMgrTest, ExitWithoutFrameEndsTheProcess)
{
  EXPECT_EXIT(ErrorMgr_exit(errmgr(), 1), testing::ExitedWithCode(1), "");
  set_program_name(opts(), "Tesk");
  set_verbose_level(opts(), 1);
  StreamMgr_set_error_stream(streams(), stderr);
  EXPECT_EXIT(ErrorMgr_exit(errmgr(), 3), testing::ExitedWithCode(3), "Tesk: exit\\(3\\)\n");
}

TEST(ErrorMgrOom, CoreReportFramesTheSize)
{
  EXPECT_EXIT(error_out_of_memory(40), testing::ExitedWithCode(1),
              "\n#{50}\n### Out of memory allocating 40 bytes\n#{50}\n");
}

}  // namespace
