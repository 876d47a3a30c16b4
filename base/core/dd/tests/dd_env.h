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

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up(wff_pkg_init, wff_pkg_quit);
    capture_output();
    bring_up([this] { Dd_init(env); },
             [this] {
               EXPECT_EQ(dd_check_zero_ref(dd), 0);
               Dd_quit(env);
             });
    dd = DD_MGR(KavloEnv_get_value(env, ENV_DD_MGR));
  }
  DdKernel* kernel() { return DDMgr_get_dd_manager(dd); }
  VarsHandler_ptr handler() { return VARS_HANDLER(KavloEnv_get_value(env, ENV_DD_VARS_HANDLER)); }
};

#endif
