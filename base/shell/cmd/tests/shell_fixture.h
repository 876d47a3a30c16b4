/* A core environment with the shell up, its output and error streams
   captured in memory. */
#ifndef TESK_BASE_SHELL_CMD_TESTS_SHELL_FIXTURE_H
#define TESK_BASE_SHELL_CMD_TESTS_SHELL_FIXTURE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/core/cinit/cinit.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdInt.h"
#include "tests/support/core_env.h"

/* A command line, its result and what it writes (null: not checked). */
struct LineCase {
  const char* line;
  int result;
  const char* out;
  const char* err;
};

class ShellTest : public CoreEnvTest {
 protected:
  TempDir dir;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    capture_output();
    KavloCore_set_tool_name("Tesk");
    KavloCore_set_prompt_string("Tesk > ");
    Cmd_init(env);
    KavloCmd_init(env);
  }

  void TearDown() override
  {
    KavloCmd_quit(env);
    Cmd_quit(env);
    KavloCore_free_tool_data();
    CoreEnvTest::TearDown();
  }

  int run(const std::string& line) { return Cmd_execute_command_line(env, line.c_str()); }

  /* Runs each line and checks its result and output. */
  template <size_t N>
  void expect_lines(const LineCase (&cases)[N])
  {
    for (const LineCase& c : cases) {
      EXPECT_EQ(run(c.line), c.result) << c.line;
      std::string out_text = take_out(), err_text = take_err();
      if (c.out != nullptr) {
        EXPECT_EQ(out_text, c.out) << c.line;
      }
      if (c.err != nullptr) {
        EXPECT_EQ(err_text, c.err) << c.line;
      }
    }
  }

  std::string path(const std::string& name) { return dir.file(name); }
  std::string write_file(const std::string& name, const std::string& text)
  {
    return dir.write(name, text);
  }
  static std::string read_file(const std::string& p) { return file_text(p); }
};

#endif
