/* The SAT trace executors against the BDD ones on a small model with a
   scalar, a frozen variable and an input: the verdicts, the messages, the
   counted steps, and completions that the BDD executor accepts. */
#include "base/core/trace/exec/SATTraceExecutors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/opt/opt.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "base/core/wff/ExprMgr.h"
#include "tests/support/model_check_env.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR s : {a, b, c}; x : boolean;\n"
    "FROZENVAR f : boolean;\n"
    "IVAR i : boolean;\n"
    "ASSIGN init(s) := a; init(x) := FALSE;\n"
    "  next(s) := case s = a & i : b; s = b : c; s = c : a; TRUE : s; esac;\n"
    "  next(x) := i xor f;\n"
    "INVAR !(s = c & x & !f)\n";

/* One step: the values by variable name ("a", "b", "c", "1", "0"). */
typedef std::map<std::string, std::string> Row;

class SatExecutorTest : public ModelCheckTest {
 protected:
  BeEnc_ptr be = nullptr;
  BeFsm_ptr be_fsm = nullptr;
  std::vector<Trace_ptr> owned;

  void SetUp() override
  {
    ModelCheckTest::SetUp();
    Sat_Init(env);
    ASSERT_TRUE(load_and_build(kModel));
    ASSERT_EQ(Compile_create_boolean_model(env), 0);
    Enc_init_be_encoding(env);
    be = BeEnc_get(env);
    array_t* names = BaseEnc_get_layer_names(BASE_ENC(BoolEnc_get(env)));
    std::vector<std::string> layers;
    for (int k = 0; k < array_n(names); ++k) layers.push_back(array_fetch(const char*, names, k));
    for (const std::string& l : layers) {
      if (!BaseEnc_layer_occurs(BASE_ENC(be), l.c_str())) BaseEnc_commit_layer(BASE_ENC(be), l.c_str());
    }
    be_fsm = BeFsm_create_from_sexp_fsm(be, BoolSexpFsm_get(env));
    at_teardown([this] {
      for (Trace_ptr t : owned) Trace_destroy(t);
      BeFsm_destroy(be_fsm);
    });
  }

  NodeList_ptr language() { return SexpFsm_get_symbols_list(SexpFsm_get(env)); }

  node_ptr value(const std::string& v)
  {
    ExprMgr_ptr exprs = ExprMgr_get(env);
    if (v == "1") return ExprMgr_true(exprs);
    if (v == "0") return ExprMgr_false(exprs);
    return atom(v.c_str());
  }

  /* A trace of the rows; a "*" key marks the step as a loopback. */
  Trace_ptr trace(const std::vector<Row>& rows)
  {
    Trace_ptr t = Trace_create(st, "test", TRACE_TYPE_EXECUTION, language(), false);
    owned.push_back(t);
    TraceIter step = Trace_first_iter(t);
    std::vector<TraceIter> loops;
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k > 0) step = Trace_append_step(t);
      for (const auto& kv : rows[k]) {
        if (kv.first == "*") {
          loops.push_back(step);
        }
        else {
          Trace_step_put_value(t, step, var(kv.first.c_str()), value(kv.second));
        }
      }
    }
    if (!loops.empty()) Trace_freeze(t);
    for (TraceIter l : loops) Trace_step_force_loopback(t, l);
    return t;
  }

  CompleteTraceExecutor_ptr sat_complete()
  {
    CompleteTraceExecutor_ptr e = COMPLETE_TRACE_EXECUTOR(SATCompleteTraceExecutor_create(be_fsm, be, enc()));
    at_teardown([e] { Object_destroy(OBJECT(e), NULL); });
    return e;
  }
  CompleteTraceExecutor_ptr bdd_complete()
  {
    CompleteTraceExecutor_ptr e = COMPLETE_TRACE_EXECUTOR(BDDCompleteTraceExecutor_create(fsm(), enc()));
    at_teardown([e] { Object_destroy(OBJECT(e), NULL); });
    return e;
  }
  PartialTraceExecutor_ptr sat_partial(bool restart)
  {
    PartialTraceExecutor_ptr e =
        PARTIAL_TRACE_EXECUTOR(SATPartialTraceExecutor_create(be_fsm, be, enc(), restart));
    at_teardown([e] { Object_destroy(OBJECT(e), NULL); });
    return e;
  }
};

/* a -i-> b -> c -> a with f false: x follows the inputs */
const std::vector<Row> kGood = {
    {{"s", "a"}, {"x", "0"}, {"f", "0"}},
    {{"s", "b"}, {"x", "1"}, {"i", "1"}},
    {{"s", "c"}, {"x", "0"}, {"i", "0"}},
    {{"s", "a"}, {"x", "0"}, {"i", "0"}},
};

TEST_F(SatExecutorTest, CompleteExecutionAgreesWithTheBddExecutor)
{
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int steps;
  };
  std::vector<Row> bad_third = kGood;
  bad_third[3]["s"] = "b"; /* c goes to a only */
  std::vector<Row> bad_invar = kGood;
  bad_invar[2]["x"] = "1"; /* s = c & x & !f breaks the invariant */
  bad_invar[2]["i"] = "1";
  std::vector<Row> not_initial = kGood;
  not_initial[0]["s"] = "b";
  const std::vector<Case> cases = {
      {"good", kGood, 3},
      {"third transition impossible", bad_third, 2},
      {"invariant broken", bad_invar, 1},
      {"not initial", not_initial, -1},
      {"no transitions", {kGood[0]}, 0},
  };
  CompleteTraceExecutor_ptr sat = sat_complete();
  CompleteTraceExecutor_ptr bdd = bdd_complete();
  for (const Case& c : cases) {
    Trace_ptr t = trace(c.rows);
    int sat_steps = -7, bdd_steps = -7;
    const bool sat_ok = CompleteTraceExecutor_execute(sat, t, &sat_steps);
    const std::string sat_err = take_err();
    const bool bdd_ok = CompleteTraceExecutor_execute(bdd, t, &bdd_steps);
    take_err();
    EXPECT_EQ(sat_ok, bdd_ok) << c.name;
    EXPECT_EQ(sat_ok, c.steps == (int)Trace_get_length(t)) << c.name;
    EXPECT_EQ(sat_steps, c.steps) << c.name;
    EXPECT_EQ(bdd_steps, c.steps) << c.name;
    if (c.steps == -1) {
      EXPECT_EQ(sat_err, "Error: starting state is not initial state\n");
    }
    if (c.steps == 0) {
      EXPECT_EQ(sat_err, "Warning: trace has no transitions.\n");
    }
  }
  take_out();
}

TEST_F(SatExecutorTest, VerboseExecutionReportsEachStep)
{
  std::vector<Row> rows = kGood;
  rows[3]["s"] = "c";
  CompleteTraceExecutor_ptr sat = sat_complete();
  trace_executor_set_verbosity(TRACE_EXECUTOR(sat), 1);
  int steps = 0;
  EXPECT_FALSE(CompleteTraceExecutor_execute(sat, trace(rows), &steps));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(take_out(),
            "-- executing step 1 ... ok\n-- executing step 2 ... ok\n-- executing step 3 ... failed!\n"
            "Trace execution failed!\n");

  trace_executor_set_verbosity(TRACE_EXECUTOR(sat), 0);
  Trace_ptr good = trace(kGood);
  EXPECT_TRUE(CompleteTraceExecutor_execute(sat, good, NULL));
  EXPECT_EQ(take_out(), "Trace " + std::to_string(Trace_get_id(good)) +
                            " execution completed successfully.\n3 steps performed.\n");
}

TEST_F(SatExecutorTest, LoopbackMarksMustMatchTheLastState)
{
  std::vector<Row> rows = kGood;
  rows[0]["*"] = "";
  EXPECT_TRUE(CompleteTraceExecutor_execute(sat_complete(), trace(rows), NULL));
  take_out();
  rows = kGood;
  rows[1]["*"] = "";
  int steps = 0;
  EXPECT_FALSE(CompleteTraceExecutor_execute(sat_complete(), trace(rows), &steps));
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(contains(take_err(), "*** Error ***\nInconsistent loopback information found at step 2.\n"));
}

TEST_F(SatExecutorTest, PartialTracesAreCompletedIntoBehaviours)
{
  struct Case {
    const char* name;
    std::vector<Row> rows;
    bool restart;
    int matched;     /* -1: no initial state; else the steps matched */
    bool completes;  /* whether a completion exists */
  };
  const std::vector<Case> cases = {
      {"inputs only", {{}, {{"i", "1"}}, {{"i", "0"}}, {}}, false, 3, true},
      {"inputs only, restart", {{}, {{"i", "1"}}, {{"i", "0"}}, {}}, true, 3, true},
      {"fixed middle state, restart",
       {{}, {{"s", "b"}, {"x", "1"}, {"f", "0"}}, {}, {{"s", "a"}}},
       true, 3, true},
      {"unreachable", {{}, {{"s", "c"}}}, false, 0, false},
      {"not initial", {{{"s", "c"}}, {}}, true, -1, false},
      {"one state", {{{"x", "0"}}}, false, 0, true},
  };
  CompleteTraceExecutor_ptr bdd = bdd_complete();
  for (const Case& c : cases) {
    Trace_ptr partial = trace(c.rows);
    /* a thawed trace loops wherever its (open) state equals the last */
    Trace_freeze(partial);
    int matched = -7;
    PartialTraceExecutor_ptr exec = sat_partial(c.restart);
    trace_executor_set_verbosity(TRACE_EXECUTOR(exec), 1);
    Trace_ptr done = PartialTraceExecutor_execute(exec, partial, language(), &matched);
    const std::string out = take_out() + take_err();
    EXPECT_EQ(matched, c.matched) << c.name;
    ASSERT_EQ(done != NULL, c.completes) << c.name << "\n" << out;
    if (done == NULL) {
      EXPECT_TRUE(contains(out, "-- Trace could not be completed.\n")) << c.name;
      continue;
    }
    owned.push_back(done);
    EXPECT_TRUE(contains(out, "-- Trace was successfully completed.\n")) << c.name;
    EXPECT_EQ(contains(out, "-- complete state found, performing restart.\n"),
              std::string(c.name) == "fixed middle state, restart")
        << c.name;
    EXPECT_EQ(Trace_get_length(done), Trace_get_length(partial)) << c.name;
    if (!c.restart) {
      EXPECT_EQ(Trace_get_type(done), TRACE_TYPE_EXECUTION) << c.name;
    }
    EXPECT_STREQ(Trace_get_desc(done), "BMC Execution") << c.name;
    /* the completion keeps every given value and is a behaviour */
    TraceIter p = Trace_first_iter(partial);
    TraceIter q = Trace_first_iter(done);
    for (; p != TRACE_END_ITER; p = TraceIter_get_next(p), q = TraceIter_get_next(q)) {
      TraceStepIter it = Trace_step_iter(partial, p, TRACE_MASK_FROZEN_STATE | TRACE_MASK_INPUT);
      node_ptr sym, val;
      while (TraceStepIter_fetch(&it, &sym, &val)) {
        EXPECT_EQ(Trace_step_get_value(done, q, sym), val) << c.name;
      }
    }
    EXPECT_TRUE(CompleteTraceExecutor_execute(bdd, done, NULL)) << c.name;
    take_out();
    take_err();
  }
}

TEST_F(SatExecutorTest, RegistrationNamesTheThreeExecutors)
{
  SATTraceExecutors_register(env, be_fsm, enc());
  TraceMgr_ptr m = traces();
  EXPECT_STREQ(TraceMgr_get_complete_trace_executor_desc(m, "sat"), "SAT complete trace execution");
  EXPECT_STREQ(TraceMgr_get_partial_trace_executor_desc(m, "sat"),
               "SAT partial trace execution (no restart)");
  EXPECT_STREQ(TraceMgr_get_partial_trace_executor_desc(m, "sat_r"),
               "SAT partial trace execution (restart)");
  /* with inlining on the verdicts stay */
  set_rbc_inlining(OptsHandler_get(env));
  EXPECT_TRUE(CompleteTraceExecutor_execute(TraceMgr_get_complete_trace_executor(m, "sat"),
                                            trace(kGood), NULL));
  take_out();
}

}  // namespace
