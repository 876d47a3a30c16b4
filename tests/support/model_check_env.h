/* A fixture for the model checkers: the compiler's model fixture with the
   FSM builder, the property database, the encodings, the trace package and
   the checkers of the property verify operation up, and the output stream
   captured. load() reads and flattens a model text (its specifications go
   into the property database), build() encodes it and builds its scalar
   and BDD FSMs. */
#ifndef TESK_TESTS_SUPPORT_MODEL_CHECK_ENV_H
#define TESK_TESTS_SUPPORT_MODEL_CHECK_ENV_H

#include <string>

#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/compile/model/tests/model_fsms.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/mc/mc.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/trace.h"

class ModelCheckTest : public CompileModelTest {
 protected:
  PropDbAccessor_ptr dba = nullptr;

  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Fsm>();
    capture_output();
    bring_up_core<CorePart::Enc>();
    /* after the encodings, so that the properties and the FSMs they hold
       go first */
    bring_up_core<CorePart::Props>();
    dba = PropDbAccessor_get(env);
    /* The FSMs hold decision diagrams: they go before the encodings and
       the manager. */
    at_teardown([this] { destroy_model_fsms(env); });
    bring_up(TracePkg_init, TracePkg_quit);
    bring_up(Mc_init, Mc_quit);
  }

  /* Reads and flattens the model; false when either step failed. */
  bool load(const std::string& text) { return read(text) && CompileFlatten_flatten_zdl(env, true) == 0; }

  /* Encodes the variables and builds the scalar and BDD FSMs. */
  void build() { build_model_fsms(env); }

  /* load() and build(); false when loading failed. */
  bool load_and_build(const std::string& text)
  {
    if (!load(text)) return false;
    build();
    return !HasFatalFailure();
  }

  BddFsm_ptr fsm() { return BddFsm_get(env); }
  BddEnc_ptr enc() { return BddEnc_get(env); }
  TraceMgr_ptr traces() { return TraceMgr_get(env); }

  /* The property parsed from the text and added; null when refused. */
  Prop_ptr add_prop(const std::string& text, Prop_Type type)
  {
    const int index = PropDbAccessor_prop_parse_and_add(dba, st, text.c_str(), type, Nil);
    return index < 0 ? nullptr : PropDbAccessor_get_prop_at_index(dba, index);
  }
  Prop_ptr prop_at(int index) { return PropDbAccessor_get_prop_at_index(dba, index); }

  /* Verifies the property under an error frame; false when an error ended
     the check. */
  bool verify(Prop_ptr prop)
  {
    return ErrorMgr_guard(errmgr(), [&] { Prop_verify(prop); });
  }
};

#endif
