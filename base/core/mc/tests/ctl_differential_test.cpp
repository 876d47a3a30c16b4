/* The BDD CTL and quantitative checkers against the explicit-state
   reference on random small models and formulas: the sets of states of
   every formula on the fair reachable states, the verdicts, the numbers of
   MIN and MAX, and every counterexample re-executed on the model. */
#include <random>
#include <string>

#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "tests/support/explicit_model.h"
#include "tests/support/model_check_env.h"
#include "tests/support/random_model.h"

class CtlDifferentialTest : public ModelCheckTest {
 protected:
  /* The fair reachable states on which the two sets differ, printed. */
  std::string differences(const ExplicitModel& m, const Bits& fair, const Bits& expected,
                          const Bits& actual)
  {
    std::string r;
    for (int s = 0; s < m.size(); ++s) {
      if (fair[(size_t)s] && expected[(size_t)s] != actual[(size_t)s]) {
        r += "  " + m.describe(s) + (expected[(size_t)s] ? " expected in\n" : " expected out\n");
      }
    }
    return r;
  }

  /* Re-executes the property's counterexample and checks that it starts
   in a fair initial state violating the formula. */
  void check_counterexample(const ExplicitModel& m, const ExplicitCtl& ctl, Prop_ptr prop,
                            const Bits& sat, const std::string& where)
  {
    const int id = Prop_get_trace(prop);
    ASSERT_GT(id, 0) << where;
    Trace_ptr trace = TraceMgr_get_trace_at_index(traces(), id - 1);
    BDDCompleteTraceExecutor_ptr exec = BDDCompleteTraceExecutor_create(fsm(), enc());
    EXPECT_TRUE(CompleteTraceExecutor_execute(COMPLETE_TRACE_EXECUTOR(exec), trace, NULL))
        << where << take_out();
    trace_executor_destroy(TRACE_EXECUTOR(exec));
    bdd_ptr first = TraceUtils_step_to_bdd(trace, Trace_first_iter(trace), TRACE_MASK_STATE_PART, enc());
    const int s = m.index_of(first);
    bdd_free(m.dd(), first);
    ASSERT_GE(s, 0) << where;
    EXPECT_TRUE(m.initial_bits()[(size_t)s] && ctl.fair()[(size_t)s] && !sat[(size_t)s])
        << where << "first state " << m.describe(s);
  }
};

TEST_F(CtlDifferentialTest, RandomModelsAgreeWithExplicitStates)
{
  int formulas = 0, counterexamples = 0, computes = 0;
  for (unsigned seed = 1; seed <= 140; ++seed) {
    std::mt19937 rng(seed);
    RandomModelOptions options;
    options.inputs = seed % 5 != 0;
    const RandomModel model = random_model(rng, options);
    const std::string where = "seed " + std::to_string(seed) + "\n" + model.text;
    std::vector<std::string> texts;
    for (int k = 0; k < 5; ++k) texts.push_back(random_ctl_formula(rng, model, random_int(rng, 1, 3)));
    std::vector<std::string> compute_texts;
    for (int k = 0; k < 2; ++k) {
      compute_texts.push_back(std::string(random_chance(rng, 50) ? "MIN" : "MAX") + " [ " +
                              random_ctl_formula(rng, model, random_int(rng, 0, 1)) + " , " +
                              random_ctl_formula(rng, model, random_int(rng, 0, 1)) + " ]");
    }

    /* a fresh environment for every model */
    TearDown();
    SetUp();
    ASSERT_TRUE(load_and_build(model.text)) << where << take_err();
    ExplicitModel m(fsm(), enc());
    ExplicitCtl ctl(m);

    bdd_ptr reach = BddFsm_get_reachable_states(fsm());
    ASSERT_EQ((double)m.size(), BddEnc_count_states_of_bdd(enc(), reach)) << where;
    bdd_free(m.dd(), reach);
    bdd_ptr fair_bdd = BddFsm_get_fair_states(fsm());
    ASSERT_EQ(ctl.fair(), m.holds(fair_bdd)) << where;
    bdd_free(m.dd(), fair_bdd);

    for (const std::string& text : texts) {
      const std::string at = where + "formula " + text + "\n";
      Prop_ptr prop = add_prop(text, Prop_Ctl);
      ASSERT_NE(nullptr, prop) << at << take_err();
      node_ptr formula = Prop_get_expr_core(prop);
      const Bits expected = ctl.eval(formula, Nil);
      bdd_ptr actual_bdd = eval_ctl_spec(fsm(), enc(), formula, Nil);
      const Bits actual = m.holds(actual_bdd);
      bdd_free(m.dd(), actual_bdd);
      EXPECT_EQ("", differences(m, ctl.fair(), expected, actual)) << at;

      bool fails = false;
      for (int s : m.initial()) fails = fails || (ctl.fair()[(size_t)s] && !expected[(size_t)s]);
      ASSERT_TRUE(verify(prop)) << at << take_err();
      EXPECT_EQ(fails ? Prop_False : Prop_True, Prop_get_status(prop)) << at;
      if (fails) {
        check_counterexample(m, ctl, prop, expected, at);
        ++counterexamples;
      }
      ++formulas;
    }
    for (const std::string& text : compute_texts) {
      const std::string at = where + "compute " + text + "\n";
      Prop_ptr prop = add_prop(text, Prop_Compute);
      ASSERT_NE(nullptr, prop) << at << take_err();
      node_ptr formula = Prop_get_expr_core(prop);
      while (node_get_type(formula) == CONTEXT) formula = node_get_right(formula);
      const Bits start = ctl.eval(node_get_left(formula), Nil);
      const Bits final_states = ctl.eval(node_get_right(formula), Nil);
      int expected = node_get_type(formula) == MINU ? ctl.min_distance(start, final_states)
                                                     : ctl.max_distance(start, final_states);
      if (expected == EXPLICIT_UNDEFINED) expected = PROP_NUMBER_UNDEFINED;
      ASSERT_TRUE(verify(prop)) << at << take_err();
      EXPECT_EQ(expected, Prop_get_number(prop)) << at;
      ++computes;
    }
    take_out();
    take_err();
  }
  /* the generator covers the interesting cases */
  EXPECT_GT(counterexamples, 100);
  EXPECT_GT(formulas - counterexamples, 100);
  EXPECT_EQ(280, computes);
}
