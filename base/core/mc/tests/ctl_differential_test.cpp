/* The BDD CTL and quantitative checkers against the explicit-state
   reference on random small models and formulas: the sets of states of
   every formula on the fair reachable states, the verdicts, the numbers of
   MIN and MAX, and every counterexample re-executed on the model. */
#include <random>
#include <string>

#include "base/core/mc/mcInt.h"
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
    /* without the restriction to reachable states the fixpoints work on
       every state: the reachable ones keep their values */
    if (seed % 4 == 1) unset_use_reachable_states(opts());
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

/* Witnesses of existential formulas over propositions, built from random
   states that satisfy them: real transitions of the model, and the shape
   each operator asks for (loops through every justice set for EG). */
TEST_F(CtlDifferentialTest, WitnessesOfExistentialFormulasHold)
{
  int witnesses = 0, loops = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed * 7919u);
    const RandomModel model = random_model(rng);
    TearDown();
    SetUp();
    const std::string where = "seed " + std::to_string(seed) + "\n" + model.text;
    ASSERT_TRUE(load_and_build(model.text)) << where << take_err();
    ExplicitModel m(fsm(), enc());
    ExplicitCtl ctl(m);
    DDMgr_ptr dd = m.dd();

    for (int k = 0; k < 8; ++k) {
      const std::string c1 = random_condition(rng, model.atoms);
      const std::string c2 = random_condition(rng, model.atoms);
      const int lo = random_int(rng, 0, 2), hi = lo + random_int(rng, 0, 2);
      const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
      const int op = random_int(rng, 0, 5);
      std::string text;
      switch (op) {
        case 0: text = "EX (" + c2 + ")"; break;
        case 1: text = "E [ (" + c1 + ") U (" + c2 + ") ]"; break;
        case 2: text = "EG (" + c1 + ")"; break;
        case 3: text = "EBF " + range + " (" + c2 + ")"; break;
        case 4: text = "EBG " + range + " (" + c1 + ")"; break;
        default: text = "E [ (" + c1 + ") BU " + range + " (" + c2 + ") ]"; break;
      }
      const std::string at = where + "formula " + text + "\n";
      Prop_ptr prop = add_prop(text, Prop_Ctl);
      ASSERT_NE(nullptr, prop) << at << take_err();
      node_ptr formula = Prop_get_expr_core(prop);
      const Bits sat = ctl.eval(formula, Nil);
      const Bits p1 = ctl.eval(expr(c1.c_str()), Nil);
      const Bits p2 = ctl.eval(expr(c2.c_str()), Nil);
      std::vector<int> candidates;
      for (int s = 0; s < m.size(); ++s) {
        if (sat[(size_t)s] && ctl.fair()[(size_t)s]) candidates.push_back(s);
      }
      if (candidates.empty()) continue;
      const int start = random_pick(rng, candidates);
      node_ptr path = NodeMgr_cons(node_mgr(), (node_ptr)bdd_dup(m.state_bdd(start)), Nil);
      node_ptr witness = Mc_explain(fsm(), enc(), path, formula, Nil);
      ASSERT_NE(Nil, witness) << at << "from " << m.describe(start);
      witness = node_list_reverse(witness);

      /* states and inputs of the path, each a real move */
      std::vector<int> states;
      std::vector<bdd_ptr> inputs;
      int k2 = 0;
      for (node_ptr p = witness; p != Nil; p = node_get_right(p), ++k2) {
        bdd_ptr b = (bdd_ptr)node_get_left(p);
        if (k2 % 2 == 0) {
          states.push_back(m.index_of(b));
          ASSERT_GE(states.back(), 0) << at;
        }
        else {
          inputs.push_back(b);
        }
      }
      ASSERT_EQ(states[0], start) << at;
      for (size_t j = 0; j < inputs.size(); ++j) {
        bool real = false;
        for (const ExplicitMove& move : m.moves(states[j])) {
          bdd_ptr meet = bdd_and(dd, inputs[j], m.input_bdd(move.input));
          real = real || (move.next == states[j + 1] && bdd_isnot_false(dd, meet));
          bdd_free(dd, meet);
        }
        EXPECT_TRUE(real) << at << "step " << j << " from " << m.describe(states[j]);
      }
      mc_free_path(dd, node_mgr(), witness);

      const int n = (int)states.size() - 1; /* steps */
      const int last = states.back();
      auto all_before = [&](const Bits& set, int upto) {
        for (int j = 0; j < upto; ++j) {
          if (!set[(size_t)states[(size_t)j]]) return false;
        }
        return true;
      };
      switch (op) {
        case 0: EXPECT_TRUE(n == 1 && p2[(size_t)last] && ctl.fair()[(size_t)last]) << at; break;
        case 1:
          EXPECT_TRUE(p2[(size_t)last] && ctl.fair()[(size_t)last] && all_before(p1, n)) << at;
          break;
        case 2: {
          EXPECT_TRUE(all_before(p1, n + 1)) << at;
          /* some earlier occurrence of the last state closes a loop through
             every justice set */
          bool fair_loop = false, closed = false;
          for (int j = 0; j < n; ++j) {
            if (states[(size_t)j] != last) continue;
            closed = true;
            bool all = true;
            for (const Bits& justice : m.justice()) {
              bool visited = false;
              for (int t = j; t <= n; ++t) visited = visited || justice[(size_t)states[(size_t)t]];
              all = all && visited;
            }
            fair_loop = fair_loop || all;
          }
          EXPECT_TRUE(closed) << at << "no loop";
          EXPECT_TRUE(fair_loop) << at << "a justice set missed by the loop";
          ++loops;
          break;
        }
        case 3:
          EXPECT_TRUE(n >= lo && n <= hi && p2[(size_t)last] && ctl.fair()[(size_t)last]) << at;
          break;
        case 4: {
          EXPECT_EQ(hi, n) << at;
          for (int j = lo; j <= std::min(hi, n); ++j) {
            EXPECT_TRUE(p1[(size_t)states[(size_t)j]] && ctl.fair()[(size_t)states[(size_t)j]]) << at;
          }
          break;
        }
        default:
          EXPECT_TRUE(n >= lo && n <= hi && p2[(size_t)last] && ctl.fair()[(size_t)last] &&
                      all_before(p1, n))
              << at;
          break;
      }
      ++witnesses;
    }
    take_out();
    take_err();
  }
  EXPECT_GT(witnesses, 200);
  EXPECT_GT(loops, 30);
}

/* The AG-only check looks at every reachable state, fair or not, and its
   counterexamples are shortest paths into a violating state. */
TEST_F(CtlDifferentialTest, AgOnlyCounterexamplesAreShortest)
{
  int failing = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed * 104729u);
    const RandomModel model = random_model(rng);
    TearDown();
    SetUp();
    const std::string where = "seed " + std::to_string(seed) + "\n" + model.text;
    ASSERT_TRUE(load_and_build(model.text)) << where << take_err();
    set_ag_only_search(opts());
    set_forward_search(opts());
    ExplicitModel m(fsm(), enc());
    /* breadth-first distances from the initial states */
    std::vector<int> dist((size_t)m.size(), -1), queue;
    for (int s : m.initial()) {
      if (dist[(size_t)s] < 0) queue.push_back(s);
      dist[(size_t)s] = 0;
    }
    for (size_t k = 0; k < queue.size(); ++k) {
      for (int t : m.successors(queue[k])) {
        if (dist[(size_t)t] < 0) {
          dist[(size_t)t] = dist[(size_t)queue[k]] + 1;
          queue.push_back(t);
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      const std::string c = random_condition(rng, model.atoms);
      const std::string at = where + "formula AG " + c + "\n";
      const Bits good = m.eval_prop(expr(c.c_str()), Nil);
      int nearest = -1;
      for (int s = 0; s < m.size(); ++s) {
        if (!good[(size_t)s] && (nearest < 0 || dist[(size_t)s] < nearest)) nearest = dist[(size_t)s];
      }
      Prop_ptr prop = add_prop("AG (" + c + ")", Prop_Ctl);
      ASSERT_TRUE(verify(prop)) << at << take_err();
      EXPECT_EQ(nearest < 0 ? Prop_True : Prop_False, Prop_get_status(prop)) << at;
      if (nearest < 0) continue;
      ++failing;
      ASSERT_GT(Prop_get_trace(prop), 0) << at;
      Trace_ptr trace = TraceMgr_get_trace_at_index(traces(), Prop_get_trace(prop) - 1);
      EXPECT_EQ((unsigned)nearest, Trace_get_length(trace)) << at;
      BDDCompleteTraceExecutor_ptr exec = BDDCompleteTraceExecutor_create(fsm(), enc());
      EXPECT_TRUE(CompleteTraceExecutor_execute(COMPLETE_TRACE_EXECUTOR(exec), trace, NULL)) << at;
      trace_executor_destroy(TRACE_EXECUTOR(exec));
      bdd_ptr end = TraceUtils_step_to_bdd(trace, Trace_last_iter(trace), TRACE_MASK_STATE_PART, enc());
      const int s = m.index_of(end);
      bdd_free(m.dd(), end);
      ASSERT_GE(s, 0) << at;
      EXPECT_FALSE(good[(size_t)s]) << at << "last state " << m.describe(s);
    }
    take_out();
    take_err();
  }
  EXPECT_GT(failing, 60);
}
