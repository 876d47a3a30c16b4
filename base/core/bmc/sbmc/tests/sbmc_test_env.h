/* A fixture for the simple bounded model checker: a model loaded, its
   boolean model and BE FSM built as the BMC set-up does, and helpers that
   add properties and turn formulas into the NNF the encodings take. */
#ifndef TESK_BASE_CORE_BMC_SBMC_TESTS_SBMC_TEST_ENV_H
#define TESK_BASE_CORE_BMC_SBMC_TESTS_SBMC_TEST_ENV_H

#include <string>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/sbmc/sbmcUtils.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/ltl/ltlCheck.h"
#include "base/core/sat/sat.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/wff/wff.h"
#include "tests/support/model_check_env.h"

class SbmcTest : public ModelCheckTest {
 protected:
  void SetUp() override
  {
    ModelCheckTest::SetUp();
    bring_up([this] { Sat_Init(env); }, [this] { Sat_Quit(env); });
    bring_up(Ltl_init, Ltl_quit);
    Bmc_init_opt(env);
  }

  /* Loads the model and does the BMC set-up; false when loading failed. */
  bool setup(const std::string& text)
  {
    if (!load_and_build(text)) return false;
    if (Compile_create_boolean_model(env) != 0) return false;
    at_teardown([this] { Bmc_Quit(env); });
    Bmc_build_be_model(env, true);
    return BeFsm_get(env) != NULL;
  }

  BeEnc_ptr be() { return BeEnc_get(env); }
  BeMgr_ptr be_mgr() { return BeEnc_get_be_manager(be()); }

  /* The NNF of the booleanised formula of an LTL property text. */
  node_ptr nnf(const std::string& text)
  {
    Prop_ptr p = add_prop(text, Prop_Ltl);
    EXPECT_NE(p, nullptr) << text;
    if (p == nullptr) return Nil;
    return Wff_to_nnf(env, Compile_expr_to_bexpr(enc(), Prop_get_expr_core(p)));
  }

  int list_length(lsList l) { return lsLength(l); }
};

#endif
