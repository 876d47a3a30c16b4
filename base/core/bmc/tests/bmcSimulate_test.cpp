/* SAT-based simulation on a model that deadlocks after its first step:
   picking, whole-path and step-wise extension, feasibility of
   constraints, and the current simulation trace. */
#include "base/core/bmc/bmcSimulate.h"

#include <gtest/gtest.h>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/sat/sat.h"
#include "tests/support/model_check_env.h"

namespace {

class BmcSimulateTest : public ModelCheckTest {
 protected:
  BeFsm_ptr be_fsm = nullptr;
  BeEnc_ptr be = nullptr;

  void SetUp() override
  {
    ModelCheckTest::SetUp();
    Sat_Init(env);
    Bmc_init_opt(env);
    ASSERT_TRUE(load_and_build(
        "MODULE main\n"
        "VAR s : {a, b}; x : boolean;\n"
        "ASSIGN init(s) := a; next(s) := b;\n"
        "TRANS s = a\n"));
    ASSERT_EQ(Compile_create_boolean_model(env), 0);
    Bmc_build_be_model(env, true);
    at_teardown([this] { Bmc_Quit(env); });
    be_fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
    be = BeFsm_get_be_encoding(be_fsm);
  }

  be_ptr next_expr(const char* text) { return Bmc_Utils_next_expr_to_be(be, enc(), text, NULL); }
  be_ptr simple_expr(const char* text) { return Bmc_Utils_simple_expr_to_be(be, enc(), text, NULL); }
  be_ptr truth() { return Be_true(BeEnc_get_be_manager(be)); }
};

TEST_F(BmcSimulateTest, PickingSetsOrClearsTheCurrentTrace)
{
  EXPECT_EQ(Bmc_pick_state(env, Nil, simple_expr("s = b"), -1, BMC_SIM_DETERMINISTIC, false, false), 1);
  EXPECT_EQ(take_err(), "No trace: constraint and initial state are inconsistent\n");
  EXPECT_EQ(Bmc_simulate_get_curr_sim_trace(env), nullptr);
  EXPECT_EQ(Bmc_simulate_get_curr_sim_trace_index(env), -1);

  EXPECT_EQ(Bmc_pick_state(env, Nil, simple_expr("x"), -1, BMC_SIM_RANDOM, false, false), 0);
  Trace_ptr t = Bmc_simulate_get_curr_sim_trace(env);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Bmc_simulate_get_curr_sim_trace_index(env), 0);
  EXPECT_EQ(TraceMgr_get_trace_at_index(traces(), 0), t);
  EXPECT_EQ(Trace_get_length(t), 0u);
  EXPECT_STREQ(Trace_get_desc(t), "BMC Simulation");
  EXPECT_EQ(Trace_get_type(t), TRACE_TYPE_SIMULATION);
  EXPECT_EQ(str(Trace_step_get_value(t, Trace_first_iter(t), var("x"))), "TRUE");
}

TEST_F(BmcSimulateTest, ExtensionsStopAtTheDeadlock)
{
  ASSERT_EQ(Bmc_pick_state(env, Nil, NULL, -1, BMC_SIM_DETERMINISTIC, false, false), 0);
  Trace_ptr t = Bmc_simulate_get_curr_sim_trace(env);

  /* one problem: the whole path or nothing */
  EXPECT_EQ(Bmc_Simulate(env, be_fsm, enc(), truth(), false, 3, false, true, BMC_SIM_DETERMINISTIC), 0);
  EXPECT_EQ(take_out(), "The model deadlocks before requested length 3!\n");
  EXPECT_EQ(Trace_get_length(t), 0u);
  EXPECT_EQ(Bmc_Simulate(env, be_fsm, enc(), truth(), false, 1, false, true, BMC_SIM_DETERMINISTIC), 0);
  EXPECT_EQ(Trace_get_length(t), 1u);

  /* step by step: what could be done stays */
  ASSERT_EQ(Bmc_pick_state(env, Nil, NULL, -1, BMC_SIM_DETERMINISTIC, false, false), 0);
  t = Bmc_simulate_get_curr_sim_trace(env);
  EXPECT_EQ(Bmc_StepWiseSimulation(env, be_fsm, enc(), traces(), 0, truth(), false, false, true,
                                   BMC_SIM_DETERMINISTIC, false),
            -1);
  take_err();
  EXPECT_EQ(Bmc_StepWiseSimulation(env, be_fsm, enc(), traces(), 3, truth(), false, false, true,
                                   BMC_SIM_DETERMINISTIC, false),
            2);
  EXPECT_EQ(take_err(), "The model reached a deadlock state: iteration 1.\n");
  EXPECT_EQ(Trace_get_length(t), 1u);
  EXPECT_EQ(str(Trace_step_get_value(t, Trace_last_iter(t), var("s"))), "b");
  take_out();
}

TEST_F(BmcSimulateTest, FeasibilityIsToldPerConstraint)
{
  Olist_ptr constraints = Olist_create();
  for (const char* c : {"next(s) = a", "next(s) = b & next(x) = x", "next(s) = b & next(x) != x"}) {
    Olist_append(constraints, next_expr(c));
  }
  Olist_ptr answers = Bmc_simulate_check_feasible_constraints(env, be_fsm, enc(), constraints, simple_expr("x"));
  std::string got;
  for (Oiter it = Olist_first(answers); !Oiter_is_end(it); it = Oiter_next(it)) {
    got += std::to_string((int)(intptr_t)Oiter_element(it));
  }
  EXPECT_EQ(got, "011");
  Olist_destroy(answers);
  /* from a state that deadlocks nothing is feasible */
  answers = Bmc_simulate_check_feasible_constraints(env, be_fsm, enc(), constraints, simple_expr("s = b"));
  got.clear();
  for (Oiter it = Olist_first(answers); !Oiter_is_end(it); it = Oiter_next(it)) {
    got += std::to_string((int)(intptr_t)Oiter_element(it));
  }
  EXPECT_EQ(got, "000");
  Olist_destroy(answers);
  Olist_destroy(constraints);
}

}  // namespace
