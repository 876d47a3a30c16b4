/* A fixture for the reports and writers of a built model: the compiler's
   model fixture with the property database, the decision-diagram manager
   and the output stream captured. A model text is read and flattened as
   flatten_hierarchy does it (flat hierarchy and property database in the
   environment); build() encodes it and builds its FSMs. */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_TESTS_REPORT_MODEL_ENV_H
#define TESK_BASE_CORE_COMPILE_MODEL_TESTS_REPORT_MODEL_ENV_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/compile/model/tests/model_fsms.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/enc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/prob/prop/PropDbAccessor.h"

class ReportModelTest : public CompileModelTest {
 protected:
  PropDbAccessor_ptr dba = nullptr;

  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Fsm>();
    bring_up_core<CorePart::Props>();
    dba = PropDbAccessor_get(env);
    capture_output();
    bring_up_core<CorePart::Enc>();
    /* The FSMs hold decision diagrams: they go before the encodings and
       the manager. */
    at_teardown([this] { destroy_model_fsms(env); });
  }

  /* Reads and flattens the model; false when either step failed. */
  bool load(const std::string& text)
  {
    return read(text) && CompileFlatten_flatten_zdl(env, true) == 0;
  }

  FlatHierarchy_ptr hierarchy()
  {
    return FlatHierarchy_get(env);
  }

  /* Encodes the variables and builds the scalar and BDD FSMs. */
  void build() { build_model_fsms(env); }

  static bool starts_with(const std::string& text, const std::string& prefix)
  {
    return text.compare(0, prefix.size(), prefix) == 0;
  }
};

#endif
