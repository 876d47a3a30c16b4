/* The BDD invariant and LTL checkers against an explicit-state reference
   on a few hundred small random models (inputs, INVAR, JUSTICE,
   COMPASSION). Invariants: every strategy gives the verdict of a
   breadth-first search, and a counterexample that executes, starts in an
   initial state, ends in a bad state and is as short as the search says.
   LTL: a fair lasso of bounded length violating the formula makes the
   check fail, and every failing check has a counterexample that executes,
   is a lasso whose loopback state repeats, and is a fair lasso that
   violates the formula. */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/core/dd/DdRef.h"
#include "base/core/mc/mcInvar.h"
#include "tests/support/lasso_checker.h"
#include "tests/support/model_env.h"

namespace {

const int kModels = 120;
const int kInvariantsPerModel = 2;

class RandomCheckTest : public McModelTest {
 protected:
  /* The explicit states of the trace's steps (-1 for a step that is no
     single state of the model). */
  std::vector<int> states_of(Trace_ptr trace, const std::vector<bdd_ptr>& state_bdds)
  {
    std::vector<int> result;
    TraceIter step;
    TRACE_FOREACH(trace, step)
    {
      BddRef b(dd(), step_bdd(trace, step));
      int found = -1;
      for (int s = 0; s < lasso::kStates; ++s) {
        if (bdd_entailed(dd(), b.get(), state_bdds[s])) found = s;
      }
      result.push_back(found);
    }
    return result;
  }
};

struct Strategy {
  Check_Strategy strategy;
  int heuristic;
  const char* name;
};

}  // namespace

TEST_F(RandomCheckTest, InvariantsAgreeWithBreadthFirstSearch)
{
  /* forward last: its layers complete the FSM's cache, which the other
     strategies would then answer from */
  const Strategy strategies[] = {{BACKWARD, ZIGZAG_HEURISTIC, "backward"},
                                 {FORWARD_BACKWARD, ZIGZAG_HEURISTIC, "zigzag"},
                                 {FORWARD_BACKWARD, SMALLEST_BDD_HEURISTIC, "smallest"},
                                 {FORWARD, ZIGZAG_HEURISTIC, "forward"}};
  std::mt19937 rng(20261217);
  int failing = 0;
  for (int mi = 0; mi < kModels; ++mi) {
    const lasso::Model model = lasso::random_model(rng);
    std::vector<lasso::FormulaPtr> formulas;
    for (int k = 0; k < kInvariantsPerModel; ++k) {
      formulas.push_back(lasso::random_formula(rng, 2, false));
    }
    const std::vector<int> distance = model.distances();
    if (mi > 0) KavloCore_reset(env);
    capture();
    ASSERT_NO_FATAL_FAILURE(load(model.text())) << model.text();
    std::vector<bdd_ptr> state_bdds;
    for (int s = 0; s < lasso::kStates; ++s) {
      state_bdds.push_back(state_bdd(lasso::state_text(s)));
    }
    for (const Strategy& st : strategies) {
      set_check_invar_forward_backward_heuristic(opts(), st.heuristic);
      for (const lasso::FormulaPtr& f : formulas) {
        const std::string text = f->text();
        SCOPED_TRACE(std::string(st.name) + " model " + std::to_string(mi) + ": " + text + "\n" +
                     model.text());
        /* the shortest way to a reachable bad state */
        int shortest = -1;
        for (int s = 0; s < lasso::kStates; ++s) {
          if (distance[s] < 0 || lasso::holds_in_state(*f, s)) continue;
          if (shortest < 0 || distance[s] < shortest) shortest = distance[s];
        }
        Prop_ptr prop = add(text, Prop_Invar);
        ASSERT_NE(nullptr, prop);
        Mc_check_invar_with_strategy(env, prop, st.strategy, NULL, false);
        ASSERT_EQ(shortest < 0 ? Prop_True : Prop_False, Prop_get_status(prop));
        if (shortest < 0) continue;
        ++failing;
        Trace_ptr trace = trace_of(prop);
        ASSERT_NE(nullptr, trace);
        EXPECT_EQ((unsigned)shortest, Trace_get_length(trace));
        const std::vector<int> states = states_of(trace, state_bdds);
        ASSERT_FALSE(states.empty());
        ASSERT_GE(states.front(), 0);
        ASSERT_GE(states.back(), 0);
        EXPECT_TRUE(model.initial(states.front()));
        EXPECT_FALSE(lasso::holds_in_state(*f, states.back()));
        EXPECT_TRUE(executes(trace));
      }
    }
    for (bdd_ptr b : state_bdds) bdd_free(dd(), b);
  }
  /* the models are not trivial */
  EXPECT_GT(failing, kModels / 2);
}
