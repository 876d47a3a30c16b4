/* Fixture of the decision-diagram manager tests: the core packages, the
   expression manager and the decision-diagram services of an environment,
   with output and errors captured. Every test ends with a zero reference
   audit. */
#ifndef TESK_BASE_CORE_DD_TESTS_DD_ENV_H
#define TESK_BASE_CORE_DD_TESTS_DD_ENV_H

#include <string>

#include "base/core/dd/dd.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

class DdEnvTest : public CoreEnvTest {
 protected:
  DDMgr_ptr dd = nullptr;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = nullptr;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    wff_pkg_init(env);
    Dd_init(env);
    dd = DD_MGR(KavloEnv_get_value(env, ENV_DD_MGR));
    out = open_memstream(&out_buf, &out_len);
    StreamMgr_set_output_stream(streams(), out);
  }
  void TearDown() override
  {
    EXPECT_EQ(dd_check_zero_ref(dd), 0);
    Dd_quit(env);
    wff_pkg_quit(env);
    CoreEnvTest::TearDown();
    free(out_buf);
  }
  DdKernel* kernel() { return DDMgr_get_dd_manager(dd); }
  VarsHandler_ptr handler() { return VARS_HANDLER(KavloEnv_get_value(env, ENV_DD_VARS_HANDLER)); }

  /* What was written on the output stream so far; clears it. */
  std::string take_out()
  {
    fflush(out);
    std::string s(out_buf, out_len);
    fseek(out, 0, SEEK_SET);
    out_len = 0;
    if (out_buf) out_buf[0] = '\0';
    return s;
  }
  /* Runs body, which must end with a reported error; the error text. */
  template <typename Body>
  std::string reported(Body body)
  {
    take_err();
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), body));
    return take_err();
  }
};

#endif
