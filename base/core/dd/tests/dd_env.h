/* Fixture of the decision-diagram manager tests: the core packages, the
   expression manager and the decision-diagram services of an environment,
   with output and errors captured. Every test ends with a zero reference
   audit. */
#ifndef TESK_BASE_CORE_DD_TESTS_DD_ENV_H
#define TESK_BASE_CORE_DD_TESTS_DD_ENV_H

#include <string>

#include "base/core/dd/dd.h"
#include "tests/support/core_env.h"

class DdEnvTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Exprs>();
    capture_output();
    bring_up_core<CorePart::Dd>();
  }
  DdKernel* kernel() { return DDMgr_get_dd_manager(dd); }
  VarsHandler_ptr handler() { return VarsHandler_get(env); }
};

#endif
