/* A test fixture that brings up the core packages a unit test needs, with
   the error stream captured in memory. */
#ifndef TESK_TESTS_SUPPORT_CORE_ENV_H
#define TESK_TESTS_SUPPORT_CORE_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/cinit/KavloEnv.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/ustring.h"

class CoreEnvTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  char* err_buf = nullptr;
  size_t err_len = 0;
  FILE* err = nullptr;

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
    node_pkg_quit(env);
    error_pkg_quit(env);
    opt_pkg_quit(env);
    ustring_pkg_quit(env);
    logger_pkg_quit(env);
    stream_pkg_quit(env);
    KavloEnv_destroy(env);
    free(err_buf);
  }

  StreamMgr_ptr streams() { return STREAM_MGR(KavloEnv_get_value(env, ENV_STREAM_MANAGER)); }
  OptsHandler_ptr opts() { return opt_get_handler(env); }
  ErrorMgr_ptr errmgr() { return ErrorMgr_get(env); }

  /* What was written on the error stream so far; clears it. */
  std::string take_err()
  {
    fflush(err);
    std::string s(err_buf, err_len);
    fseek(err, 0, SEEK_SET);
    err_len = 0;
    if (err_buf) err_buf[0] = '\0';
    return s;
  }
};

#endif
