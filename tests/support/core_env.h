/* A test fixture that brings up the core packages a unit test needs, with
   the error stream captured in memory. A fixture built on it brings up its
   own packages with bring_up(), which the tear-down quits in reverse order
   before the core packages; capture_output() captures the output stream
   as well, capture_log() the logger. */
#ifndef TESK_TESTS_SUPPORT_CORE_ENV_H
#define TESK_TESTS_SUPPORT_CORE_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/ustring.h"

/* The statement ends the process with status 1, printing the text on the
   error stream, here the real one. */
#define EXPECT_EXIT_1(statement, text)                 \
  EXPECT_EXIT(                                         \
      {                                                \
        StreamMgr_set_error_stream(streams(), stderr); \
        statement;                                     \
      },                                               \
      testing::ExitedWithCode(1), text)

/* What the body (called with a FILE) writes. */
template <typename Body>
std::string written_by(Body body)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  body(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

/* A scratch file holding the text, removed at the end of the scope. */
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& text = "")
  {
    char name[] = "/tmp/tesk_test_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      if (!text.empty() && write(fd, text.data(), text.size()) < 0) perror("write");
      close(fd);
    }
    path = name;
  }
  ~TempFile() { unlink(path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  /* What the file holds now. */
  std::string text() const
  {
    std::string result;
    FILE* f = fopen(path.c_str(), "r");
    if (f == NULL) return result;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) result.append(buf, n);
    fclose(f);
    return result;
  }
};

inline bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

class CoreEnvTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  char* err_buf = nullptr;
  size_t err_len = 0;
  FILE* err = nullptr;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = nullptr; /* the captured output stream, after capture_output() */
  char* log_buf = nullptr;
  size_t log_len = 0;
  FILE* log = nullptr; /* the logger's stream, after capture_log() */

  void SetUp() override
  {
    env = KavloEnv_create();
    stream_pkg_init(env);
    logger_pkg_init(env);
    ustring_pkg_init(env);
    opt_pkg_init(env);
    error_pkg_init(env);
    node_pkg_init(env);
    err = open_memstream(&err_buf, &err_len);
    StreamMgr_set_error_stream(streams(), err);
  }

  void TearDown() override
  {
    while (!quits_.empty()) {
      std::function<void()> quit = std::move(quits_.back());
      quits_.pop_back();
      quit();
    }
    node_pkg_quit(env);
    error_pkg_quit(env);
    opt_pkg_quit(env);
    ustring_pkg_quit(env);
    logger_pkg_quit(env);
    stream_pkg_quit(env);
    KavloEnv_destroy(env);
    free(err_buf);
  }

  /* Runs init now; quit runs at the tear-down, the steps in reverse order. */
  void bring_up(std::function<void()> init, std::function<void()> quit)
  {
    init();
    quits_.push_back(std::move(quit));
  }
  /* The same for a package of the environment. */
  void bring_up(void (*init)(KavloEnv_ptr), void (*quit)(KavloEnv_ptr))
  {
    bring_up([this, init] { init(env); }, [this, quit] { quit(env); });
  }

  /* The output stream into memory (read with take_out()) until the
     tear-down, which puts it back on stdout. */
  void capture_output()
  {
    bring_up(
        [this] {
          out = open_memstream(&out_buf, &out_len);
          StreamMgr_set_output_stream(streams(), out);
        },
        [this] {
          StreamMgr_set_output_stream(streams(), stdout);
          out = nullptr;
          free(out_buf);
          out_buf = nullptr;
        });
  }

  /* The logger onto memory (read with take_log()) until the tear-down,
     which puts the previous logger back. */
  void capture_log()
  {
    bring_up(
        [this] {
          log = open_memstream(&log_buf, &log_len);
          saved_logger_ = LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, Logger_create(log)));
        },
        [this] {
          Logger_destroy(LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, saved_logger_)));
          log = nullptr;
          free(log_buf);
          log_buf = nullptr;
        });
  }

  StreamMgr_ptr streams() { return STREAM_MGR(KavloEnv_get_value(env, ENV_STREAM_MANAGER)); }
  OptsHandler_ptr opts() { return opt_get_handler(env); }
  ErrorMgr_ptr errmgr() { return ErrorMgr_get(env); }
  NodeMgr_ptr node_mgr() { return NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR)); }

  /* What was written on a memory stream so far; clears it. */
  static std::string take(FILE* f, char*& buf, size_t& len)
  {
    fflush(f);
    std::string s(buf, len);
    fseek(f, 0, SEEK_SET);
    len = 0;
    if (buf) buf[0] = '\0';
    return s;
  }
  /* What was written on the error stream so far; clears it. */
  std::string take_err() { return take(err, err_buf, err_len); }
  /* What was written on the captured output stream so far; clears it. */
  std::string take_out() { return take(out, out_buf, out_len); }
  /* What was logged so far, after capture_log(); clears it. */
  std::string take_log() { return take(log, log_buf, log_len); }

  /* Runs body guarded; true when it ended with an error. */
  template <typename Body>
  bool fails(Body body)
  {
    return !ErrorMgr_guard(errmgr(), body);
  }
  /* Runs body, which must end with a reported error; the error text. */
  template <typename Body>
  std::string reported(Body body)
  {
    take_err();
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), body));
    return take_err();
  }

  /* The shared node of the type and children, and the atom of the name. */
  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil) { return NodeMgr_find_node(node_mgr(), type, l, r); }
  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = USTRING_MGR(KavloEnv_get_value(env, ENV_STRING_MGR));
    return n(ATOM, NODE_PTR(UStringMgr_find_string(strings, name)));
  }
  /* The top-level name x: DOT(Nil, x). */
  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }

  /* The expression printed by the wff printer. */
  std::string str(node_ptr e)
  {
    char* text = MasterPrinter_sprint_node(MASTER_PRINTER(KavloEnv_get_value(env, ENV_WFF_PRINTER)), e);
    std::string result = text != NULL ? text : "<null>";
    FREE(text);
    return result;
  }

 private:
  std::vector<std::function<void()>> quits_;
  Logger_ptr saved_logger_ = nullptr;
};

#endif
