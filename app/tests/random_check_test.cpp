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
#include "base/core/ltl/ltlCheck.h"
#include "base/core/mc/mcInvar.h"
#include "tests/support/explicit_model.h"
#include "tests/support/lasso_checker.h"
#include "tests/support/model_env.h"
#include "tests/support/random_model.h"

namespace {

const int kModels = 100;
const int kInvariantsPerModel = 2;
const int kLtlModels = 70;

class RandomCheckTest : public McModelTest {
 protected:
  /* The explicit states of the trace's steps (-1 for a step that is no
     single state of the model). */
  /* The reachable states of the explicit model that the trace's steps
     are (-1 for a step that is none). */
  std::vector<int> states_of(Trace_ptr trace, const ExplicitModel& m)
  {
    std::vector<int> result;
    TraceIter step;
    TRACE_FOREACH(trace, step)
    {
      BddRef b(dd(), step_bdd(trace, step));
      result.push_back(m.index_of(b.get()));
    }
    return result;
  }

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
        ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] {
          Mc_check_invar_with_strategy(env, prop, st.strategy, NULL, false);
        })) << errors();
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

TEST_F(RandomCheckTest, LtlAgreesWithFairLassos)
{
  const int formulas_per_model = 4;
  const size_t max_lasso_states = 6;
  std::mt19937 rng(20261218);
  int failing = 0;
  int beyond_bound = 0;
  for (int mi = 0; mi < kLtlModels; ++mi) {
    const lasso::Model model = lasso::random_model(rng);
    const std::vector<lasso::Lasso> lassos = lasso::fair_lassos(model, max_lasso_states);
    if (mi > 0) KavloCore_reset(env);
    capture();
    ASSERT_NO_FATAL_FAILURE(load(model.text())) << model.text();
    /* the builders and the emptiness algorithms take turns: the standard
       builder, the single-justice one, forward Emerson-Lei (which gives
       no counterexample) */
    const int variant = mi % 3;
    if (variant == 1) set_ltl2zdl_single_justice(opts());
    else unset_ltl2zdl_single_justice(opts());
    set_oreg_justice_emptiness_bdd_algorithm(
        opts(), variant == 2 ? BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD
                             : BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD);
    const bool traces = variant != 2 || !model.compassion.empty();
    std::vector<bdd_ptr> state_bdds;
    for (int s = 0; s < lasso::kStates; ++s) {
      state_bdds.push_back(state_bdd(lasso::state_text(s)));
    }
    for (int fi = 0; fi < formulas_per_model; ++fi) {
      const lasso::FormulaPtr f = lasso::random_formula(rng, 3);
      const std::string text = f->text();
      SCOPED_TRACE("model " + std::to_string(mi) + " variant " + std::to_string(variant) + ": " +
                   text + "\n" + model.text());
      bool violated = false;
      for (const lasso::Lasso& l : lassos) {
        if (!lasso::holds_on_lasso(*f, l.prefix, l.loop)) {
          violated = true;
          break;
        }
      }
      Prop_ptr prop = add(text, Prop_Ltl);
      ASSERT_NE(nullptr, prop);
      ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] { Ltl_check_property(env, prop); }))
          << errors();
      const Prop_Status status = Prop_get_status(prop);
      if (violated) {
        ASSERT_EQ(Prop_False, status);
      }
      else {
        ASSERT_NE(Prop_Unchecked, status);
      }
      if (status != Prop_False) continue;
      ++failing;
      if (!violated) ++beyond_bound;
      if (!traces) {
        EXPECT_EQ(0, Prop_get_trace(prop));
        continue;
      }

      Trace_ptr trace = trace_of(prop);
      ASSERT_NE(nullptr, trace);
      EXPECT_TRUE(executes(trace));
      const std::vector<int> states = states_of(trace, state_bdds);
      for (int s : states) ASSERT_GE(s, 0);
      ASSERT_TRUE(model.initial(states.front()));
      /* the first loopback step opens the loop, which the last state
         closes */
      size_t loop = states.size();
      size_t k = 0;
      TraceIter step;
      TRACE_FOREACH(trace, step)
      {
        if (Trace_step_is_loopback(trace, step) && loop == states.size()) loop = k;
        ++k;
      }
      ASSERT_GE(states.size(), 2u);
      ASSERT_LT(loop, states.size() - 1);
      ASSERT_EQ(states[loop], states.back());
      lasso::Lasso l;
      l.prefix.assign(states.begin(), states.begin() + (long)loop);
      l.loop.assign(states.begin() + (long)loop, states.end() - 1);
      EXPECT_TRUE(model.fair_loop(l.loop));
      EXPECT_FALSE(lasso::holds_on_lasso(*f, l.prefix, l.loop));
    }
    for (bdd_ptr b : state_bdds) bdd_free(dd(), b);
  }
  EXPECT_GT(failing, kLtlModels / 2);
  /* the bound of the explicit search is seldom too short */
  EXPECT_LT(beyond_bound, failing / 10 + 1);
}

/* The same checks on the enumerative models of the model checkers' tests
   (an enumerative variable, two booleans, case branches with sets), whose
   states the explicit model reads from the BDD FSM. */
TEST_F(RandomCheckTest, ChecksAgreeOnEnumerativeModels)
{
  const Strategy strategies[] = {{BACKWARD, ZIGZAG_HEURISTIC, "backward"},
                                 {FORWARD_BACKWARD, ZIGZAG_HEURISTIC, "zigzag"},
                                 {FORWARD_BACKWARD, SMALLEST_BDD_HEURISTIC, "smallest"},
                                 {FORWARD, ZIGZAG_HEURISTIC, "forward"}};
  const int models = 40;
  std::mt19937 rng(20261219);
  int ltl_failing = 0;
  int invar_failing = 0;
  for (int mi = 0; mi < models; ++mi) {
    const RandomModel model = random_model(rng);
    if (mi > 0) KavloCore_reset(env);
    capture();
    ASSERT_NO_FATAL_FAILURE(load(model.text)) << model.text;
    ExplicitModel em(fsm(), enc());
    std::vector<lasso::FormulaPtr> atoms;
    for (const std::string& text : model.atoms) {
      auto a = std::make_shared<lasso::Formula>();
      a->atom = text;
      node_ptr e = Compile_compile_simpwff_from_string(env, SymbTable_get(env), text.c_str());
      const Bits holds = em.eval_prop(e, Nil);
      a->holds = [holds](int s) { return (bool)holds[(size_t)s]; };
      atoms.push_back(a);
    }
    auto atom = [&] { return atoms[rng() % atoms.size()]; };
    auto fair = [&](const std::vector<int>& loop) {
      auto meets = [&](const Bits& set) {
        for (int s : loop) {
          if (set[(size_t)s]) return true;
        }
        return false;
      };
      for (const Bits& j : em.justice()) {
        if (!meets(j)) return false;
      }
      for (const auto& c : em.compassion()) {
        if (meets(c.first) && !meets(c.second)) return false;
      }
      return true;
    };
    const std::vector<lasso::Lasso> lassos = lasso::fair_lassos(
        em.initial(), [&](int s) { return em.successors(s); }, fair, 6);

    for (int fi = 0; fi < 3; ++fi) {
      const lasso::FormulaPtr f = lasso::random_formula_over(rng, 3, true, true, atom);
      const std::string text = f->text();
      SCOPED_TRACE("model " + std::to_string(mi) + ": " + text + "\n" + model.text);
      bool violated = false;
      for (const lasso::Lasso& l : lassos) {
        if (!lasso::holds_on_lasso(*f, l.prefix, l.loop)) {
          violated = true;
          break;
        }
      }
      Prop_ptr prop = add(text, Prop_Ltl);
      ASSERT_NE(nullptr, prop);
      ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] { Ltl_check_property(env, prop); }))
          << errors();
      if (violated) {
        ASSERT_EQ(Prop_False, Prop_get_status(prop));
      }
      if (Prop_get_status(prop) != Prop_False) continue;
      ++ltl_failing;
      Trace_ptr trace = trace_of(prop);
      ASSERT_NE(nullptr, trace);
      EXPECT_TRUE(executes(trace));
      const std::vector<int> states = states_of(trace, em);
      for (int st : states) ASSERT_GE(st, 0);
      size_t loop = states.size();
      size_t k = 0;
      TraceIter step;
      TRACE_FOREACH(trace, step)
      {
        if (Trace_step_is_loopback(trace, step) && loop == states.size()) loop = k;
        ++k;
      }
      ASSERT_GE(states.size(), 2u);
      ASSERT_LT(loop, states.size() - 1);
      ASSERT_EQ(states[loop], states.back());
      const std::vector<int> prefix(states.begin(), states.begin() + (long)loop);
      const std::vector<int> cycle(states.begin() + (long)loop, states.end() - 1);
      EXPECT_TRUE(fair(cycle));
      EXPECT_FALSE(lasso::holds_on_lasso(*f, prefix, cycle));
    }

    /* invariants, one strategy a model; breadth-first distances */
    const Strategy& st = strategies[mi % 4];
    set_check_invar_forward_backward_heuristic(opts(), st.heuristic);
    std::vector<int> distance((size_t)em.size(), -1);
    std::vector<int> queue(em.initial());
    for (int s : queue) distance[(size_t)s] = 0;
    for (size_t q = 0; q < queue.size(); ++q) {
      for (int t : em.successors(queue[q])) {
        if (distance[(size_t)t] >= 0) continue;
        distance[(size_t)t] = distance[(size_t)queue[q]] + 1;
        queue.push_back(t);
      }
    }
    for (int fi = 0; fi < 2; ++fi) {
      const lasso::FormulaPtr f = lasso::random_formula_over(rng, 2, false, false, atom);
      const std::string text = f->text();
      SCOPED_TRACE(std::string(st.name) + " model " + std::to_string(mi) + ": " + text + "\n" +
                   model.text);
      int shortest = -1;
      for (int s = 0; s < em.size(); ++s) {
        if (distance[(size_t)s] < 0 || lasso::holds_in_state(*f, s)) continue;
        if (shortest < 0 || distance[(size_t)s] < shortest) shortest = distance[(size_t)s];
      }
      Prop_ptr prop = add(text, Prop_Invar);
      ASSERT_NE(nullptr, prop);
      ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] {
        Mc_check_invar_with_strategy(env, prop, st.strategy, NULL, false);
      })) << errors();
      ASSERT_EQ(shortest < 0 ? Prop_True : Prop_False, Prop_get_status(prop));
      if (shortest < 0) continue;
      ++invar_failing;
      Trace_ptr trace = trace_of(prop);
      ASSERT_NE(nullptr, trace);
      EXPECT_EQ((unsigned)shortest, Trace_get_length(trace));
      EXPECT_TRUE(executes(trace));
      const std::vector<int> states = states_of(trace, em);
      ASSERT_GE(states.back(), 0);
      EXPECT_FALSE(lasso::holds_in_state(*f, states.back()));
    }
  }
  EXPECT_GT(ltl_failing, models / 2);
  EXPECT_GT(invar_failing, models / 4);
}
