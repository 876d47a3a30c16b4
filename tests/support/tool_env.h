/* Test fixture for commands over the whole tool: an environment brought up
   with the given start-up and shut-down pairs, its output and error streams
   captured in memory, and a temporary directory for the files a test
   writes. */
#ifndef TESK_TESTS_SUPPORT_TOOL_ENV_H
#define TESK_TESTS_SUPPORT_TOOL_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "tests/support/mem_stream.h"

class ToolEnvTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  std::string dir;
  std::vector<std::string> files; /* written by write_file, removed at the end */
  FILE* out = nullptr;
  FILE* err = nullptr;
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  size_t out_len = 0;
  size_t err_len = 0;
  std::string entered_from; /* the working directory before enter_dir */

  /* Makes the directory /tmp/<name>_XXXXXX and brings the environment up
     with the pairs, its streams captured. */
  void bring_up(const char* name, FP_V_E pairs[][2], int count)
  {
    std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    dir = pattern;
    KavloCore_init_data();
    env = KavloEnv_create();
    KavloCore_init(env, pairs, count);
    out = open_memstream(&out_buf, &out_len);
    err = open_memstream(&err_buf, &err_len);
    StreamMgr_set_output_stream(StreamMgr_get(env), out);
    StreamMgr_set_error_stream(StreamMgr_get(env), err);
  }

  /* Makes the directory the working one until the end of the test, for
     the commands that write their files there; it is then removed with all
     it holds. */
  void enter_dir()
  {
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
    ASSERT_EQ(0, chdir(dir.c_str()));
    entered_from = here;
  }

  void TearDown() override
  {
    if (env != nullptr) {
      KavloCore_quit(env);
      KavloEnv_destroy(env);
    }
    free(out_buf);
    free(err_buf);
    for (const std::string& f : files) unlink(f.c_str());
    if (!entered_from.empty()) {
      if (chdir(entered_from.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << entered_from;
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    } else if (!dir.empty()) {
      rmdir(dir.c_str());
    }
  }

  /* Writes the file in the directory; its path. */
  std::string write_file(const std::string& name, const std::string& text)
  {
    const std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    files.push_back(path);
    return path;
  }

  std::string take_out() { return take_written(out, out_buf, out_len); }
  std::string take_err() { return take_written(err, err_buf, err_len); }

  int run(const std::string& line) { return Cmd_execute_command_line(env, line.c_str()); }
};

#endif
