/* The CTL and quantitative checks through the property verify operation:
   verdict lines, statuses, numbers and counterexample traces. */
#include <string>

#include "base/core/trace/TraceUtils.h"

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/mc/tests/mc_env.h"

static const char* const MODE_MODEL =
    "MODULE main\n"
    "VAR mode : {idle, busy, done, fail};\n"
    "ASSIGN\n"
    "  init(mode) := idle;\n"
    "  next(mode) := case\n"
    "    mode = idle : {idle, busy};\n"
    "    mode = busy : {done, fail};\n"
    "    TRUE : mode;\n"
    "  esac;\n"
    "SPEC AG (mode != fail)\n"
    "SPEC EF (mode = done)\n"
    "COMPUTE MIN [ mode = idle, mode = done ]\n"
    "COMPUTE MAX [ mode = idle, mode = done ]\n";

/* From a, either the fair loop a-a or the unfair sink b. */
static const char* const FAIR_SPLIT =
    "MODULE main\n"
    "VAR s : {a, b};\n"
    "ASSIGN init(s) := a;\n"
    "  next(s) := case s = a : {a, b}; TRUE : b; esac;\n"
    "JUSTICE s = a\n";

/* A chain s0 -> s1 -> ... -> s5 that stays at s5. */
static const char* const CHAIN =
    "MODULE main\n"
    "VAR s : 0..5;\n"
    "ASSIGN init(s) := 0;\n"
    "  next(s) := case s < 5 : s + 1; TRUE : 5; esac;\n";

class CtlCheckTest : public McTest {
 protected:
  /* The last trace's states, each as the values it prints. */
  std::string last_trace_states()
  {
    Trace_ptr trace = TraceMgr_get_trace_at_index(traces(), TraceMgr_get_size(traces()) - 1);
    std::string r;
    TraceIter step;
    TRACE_FOREACH(trace, step)
    {
      bdd_ptr sb = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, enc());
      r += (r.empty() ? "" : " / ") + model->describe(model->index_of(sb));
      bdd_free(ddm(), sb);
    }
    return r;
  }

  node_ptr start_path(const char* state)
  {
    bdd_ptr s = BddEnc_pick_one_state(enc(), b(state));
    return NodeMgr_cons(node_mgr(), (node_ptr)s, Nil);
  }
  /* Mc_explain of the formula text from the state; its states (the path
     freed), or "none" when there is no witness. */
  std::string explain(const char* state, const char* formula)
  {
    node_ptr start = start_path(state);
    node_ptr path = Mc_explain(fsm(), enc(), start, Prop_get_expr_core(add_prop(formula, Prop_Ctl)), Nil);
    if (path == Nil) {
      mc_free_path(ddm(), node_mgr(), start);
      return "none";
    }
    node_ptr forward = node_list_reverse(path);
    std::string r;
    int k = 0;
    for (node_ptr p = forward; p != Nil; p = node_get_right(p), ++k) {
      if (k % 2 == 0) {
        r += (r.empty() ? "" : " / ") + model->describe(model->index_of((bdd_ptr)node_get_left(p)));
      }
    }
    mc_free_path(ddm(), node_mgr(), forward);
    return r;
  }
};

TEST_F(CtlCheckTest, ModeModelVerdicts)
{
  ASSERT_TRUE(load_and_build(MODE_MODEL)) << take_err();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(verify(prop_at(i))) << take_err();
  EXPECT_EQ(
      "-- specification AG mode != fail  is false\n"
      "-- as demonstrated by the following execution sequence\n"
      "Trace Description:  Counterexample \n"
      "Trace Type: Counterexample \n"
      "  -> State: 1.1 <-\n"
      "    mode = idle\n"
      "  -> State: 1.2 <-\n"
      "    mode = busy\n"
      "  -> State: 1.3 <-\n"
      "    mode = fail\n"
      "-- specification EF mode = done  is true\n"
      "-- the result of MIN [ mode = idle , mode = done ]  is 2\n"
      "-- the result of MAX [ mode = idle , mode = done ]  is infinity\n",
      take_out());
  EXPECT_EQ(Prop_False, Prop_get_status(prop_at(0)));
  EXPECT_EQ(1, Prop_get_trace(prop_at(0)));
  EXPECT_EQ(Prop_True, Prop_get_status(prop_at(1)));
  EXPECT_EQ(0, Prop_get_trace(prop_at(1)));
  EXPECT_EQ(Prop_Number, Prop_get_status(prop_at(2)));
  EXPECT_EQ(2, Prop_get_number(prop_at(2)));
  EXPECT_EQ(PROP_NUMBER_INFINITE, Prop_get_number(prop_at(3)));
}

TEST_F(CtlCheckTest, PropositionalFormulaIsOneBddOfTheEncoding)
{
  build_model(MODE_MODEL);
  bdd_ptr direct = b("mode = idle | mode = done");
  bdd_ptr evaluated = keep(eval_ctl_spec(fsm(), enc(), expr("mode = idle | mode = done"), Nil));
  EXPECT_EQ(direct, evaluated);
  EXPECT_TRUE(is_true(eval_ctl_spec(fsm(), enc(), Nil, Nil)));
}

TEST_F(CtlCheckTest, CounterexamplesOffPrintNoTrace)
{
  build_model(MODE_MODEL);
  unset_counter_examples(opts());
  ASSERT_TRUE(verify(prop_at(0))) << take_err();
  EXPECT_EQ("-- specification AG mode != fail  is false\n", take_out());
  EXPECT_EQ(Prop_False, Prop_get_status(prop_at(0)));
  EXPECT_EQ(0, Prop_get_trace(prop_at(0)));
  EXPECT_EQ(0, TraceMgr_get_size(traces()));
}

TEST_F(CtlCheckTest, CounterexamplePaths)
{
  build_model(MODE_MODEL);
  struct Case {
    const char* formula;
    const char* trace;
  };
  const Case cases[] = {
      /* no successor of idle is done: the initial state alone */
      {"EX mode = done", "mode = idle"},
      /* an initial state violating p at once: that state alone */
      {"AG mode = busy", "mode = idle"},
      {"AG mode != done", "mode = idle / mode = busy / mode = done"},
      {"AX mode = busy", "mode = idle / mode = idle"},
      /* a fair loop that never reaches done: back into its first state */
      {"AF mode = done", "mode = idle / mode = idle"},
      {"A [ mode != fail U mode = done ]", "mode = idle / mode = busy / mode = fail"},
      {"ABF 0..1 mode = busy", "mode = idle / mode = idle"},
      {"ABG 0..2 mode != done", "mode = idle / mode = busy / mode = done"},
  };
  for (const Case& c : cases) {
    Prop_ptr prop = add_prop(c.formula, Prop_Ctl);
    ASSERT_TRUE(verify(prop)) << c.formula << take_err();
    EXPECT_EQ(Prop_False, Prop_get_status(prop)) << c.formula;
    EXPECT_EQ(c.trace, last_trace_states()) << c.formula;
  }
  take_out();
}

TEST_F(CtlCheckTest, ExplanationsOfExistentialOperators)
{
  build_model(MODE_MODEL);
  /* g at the head: the path stays the one state */
  EXPECT_EQ("mode = idle", explain("mode = idle", "E [ TRUE U mode = idle ]"));
  EXPECT_EQ("mode = idle / mode = busy", explain("mode = idle", "EX mode = busy"));
  EXPECT_EQ("none", explain("mode = idle", "EX mode = done"));
  EXPECT_EQ("none", explain("mode = done", "EF mode = fail"));
  /* no justice: a step back into the first state of the loop */
  EXPECT_EQ("mode = busy / mode = fail / mode = fail", explain("mode = busy", "EG mode != done"));
  EXPECT_EQ("mode = idle / mode = busy / mode = done", explain("mode = idle", "EBF 2..2 mode = done"));
  EXPECT_EQ("mode = idle / mode = idle / mode = idle", explain("mode = idle", "EBG 0..2 mode = idle"));
}

TEST_F(CtlCheckTest, BoundedUntilWitnessFitsTheUpperBound)
{
  build_model(CHAIN);
  /* two steps before the until part, then three more into s = 5 */
  EXPECT_EQ("none", explain("s = 0", "E [ TRUE BU 2..4 s = 5 ]"));
  EXPECT_EQ("s = 0 / s = 1 / s = 2 / s = 3 / s = 4 / s = 5",
            explain("s = 0", "E [ TRUE BU 2..5 s = 5 ]"));
}

TEST_F(CtlCheckTest, ConjunctionFollowsTheRightConjunctOnly)
{
  build_model(MODE_MODEL);
  capture_log();
  set_verbose_level(opts(), 3);
  EXPECT_EQ("mode = idle / mode = busy / mode = done",
            explain("mode = idle", "EX mode = idle & EF mode = done"));
  std::string log = take_log();
  EXPECT_TRUE(contains(log, "Warning: Witness generation terminated at branch point.\n"
                                   "Warning: Branch due to a conjunction.\n"
                                   "Warning: (EX mode = idle & EF mode = done)\n"
                                   "(Considering only extension of the right conjunct)\n"));
  set_verbose_level(opts(), 0);
  /* one conjunct without an extension: the other's */
  EXPECT_EQ("mode = idle / mode = busy", explain("mode = idle", "mode = idle & EX mode = busy"));
}

TEST_F(CtlCheckTest, StandardCheckOnlyLooksAtFairStates)
{
  build_model(FAIR_SPLIT);
  Prop_ptr prop = add_prop("AG s = a", Prop_Ctl);
  ASSERT_TRUE(verify(prop)) << take_err();
  EXPECT_EQ(Prop_True, Prop_get_status(prop));
  /* the AG-only check sees the unfair state b */
  set_ag_only_search(opts());
  set_forward_search(opts());
  prop = add_prop("AG s = a", Prop_Ctl);
  ASSERT_TRUE(verify(prop)) << take_err();
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  EXPECT_EQ("s = a / s = b", last_trace_states());
  EXPECT_EQ("-- specification AG s = a  is true\n"
            "-- specification AG s = a  is false\n"
            "-- as demonstrated by the following execution sequence\n"
            "Trace Description: AG Only counterexample \n"
            "Trace Type: Counterexample \n"
            "  -> State: 1.1 <-\n"
            "    s = a\n"
            "  -> State: 1.2 <-\n"
            "    s = b\n",
            take_out());
}

TEST_F(CtlCheckTest, AgOnlyFragment)
{
  build_model(CHAIN);
  set_ag_only_search(opts());
  set_forward_search(opts());
  capture_log();
  set_verbose_level(opts(), 1);
  struct Case {
    const char* formula;
    Prop_Status status;
    const char* trace; /* "" for none */
  };
  const Case cases[] = {
      {"AG s < 5", Prop_False, "s = 0 / s = 1 / s = 2 / s = 3 / s = 4 / s = 5"},
      {"AG s != 0", Prop_False, "s = 0"},
      {"AG s >= 0", Prop_True, ""},
      /* two AG: skipped, the status stays */
      {"AG (s < 3 -> AG s < 5)", Prop_Unchecked, ""},
      {"AG s < 5 | AG s < 4", Prop_Unchecked, ""},
      /* fragment accepted, not handled by the check: false without a trace */
      {"s = 0 -> AG s < 5", Prop_False, ""},
      {"!(AG s < 5)", Prop_False, ""},
      {"AG s >= 0 & s = 0", Prop_False, ""},
      /* the left conjunct fails first */
      {"AG s < 2 & s = 0", Prop_False, "s = 0 / s = 1 / s = 2"},
  };
  for (const Case& c : cases) {
    Prop_ptr prop = add_prop(c.formula, Prop_Ctl);
    const int before = TraceMgr_get_size(traces());
    take_err();
    take_log();
    ASSERT_TRUE(verify(prop)) << c.formula << take_err();
    EXPECT_EQ(c.status, Prop_get_status(prop)) << c.formula;
    const std::string err = take_err();
    const std::string log = take_log();
    if (c.status == Prop_Unchecked) {
      EXPECT_TRUE(contains(err, "\n********   WARNING   ********\nThe specification ")) << err;
      EXPECT_TRUE(contains(err, "\nis not an AG-only formula: Skipped\n******** END WARNING ********\n"))
          << err;
    }
    if (std::string(c.trace).empty()) {
      EXPECT_EQ(before, TraceMgr_get_size(traces())) << c.formula;
    }
    else {
      EXPECT_EQ(c.trace, last_trace_states()) << c.formula;
    }
    if (c.status == Prop_False && std::string(c.trace).empty() && c.formula[0] != 'A') {
      EXPECT_TRUE(contains(log, "skipped: it is not an AG-only formula\n")) << log;
    }
  }
  set_verbose_level(opts(), 0);
  take_out();
}

TEST_F(CtlCheckTest, QuantitativeEdgeCases)
{
  build_model(MODE_MODEL);
  struct Case {
    const char* formula;
    int number;
    const char* line;
  };
  const Case cases[] = {
      {"MIN [ mode = busy , mode = busy ]", 0, "is 0"},
      {"MIN [ mode = done , mode = idle ]", PROP_NUMBER_INFINITE, "is infinity"},
      {"MAX [ mode = idle , mode = idle ]", 0, "is 0"},
      {"MAX [ mode = busy , (mode = done | mode = fail) ]", 1, "is 1"},
      {"MAX [ mode = idle , (mode = fail & mode = done) ]", PROP_NUMBER_UNDEFINED, "is undefined"},
      {"MIN [ (EX mode = busy) , (AX mode = done) ]", 2, "is 2"},
  };
  for (const Case& c : cases) {
    Prop_ptr prop = add_prop(c.formula, Prop_Compute);
    ASSERT_NE(nullptr, prop) << c.formula << take_err();
    ASSERT_TRUE(verify(prop)) << c.formula << take_err();
    EXPECT_EQ(c.number, Prop_get_number(prop)) << c.formula;
    EXPECT_EQ(Prop_Number, Prop_get_status(prop));
    EXPECT_EQ(std::string("-- the result of ") + c.formula + "  " + c.line + "\n", take_out());
  }
  EXPECT_TRUE(contains(take_err(), "Warning: in COMPUTE final state is empty\n"));
}

TEST_F(CtlCheckTest, PartitionMustBeBuiltBeforeChecking)
{
  ASSERT_TRUE(load(MODE_MODEL)) << take_err();
  take_err();
  EXPECT_EQ(1, mc_verify_prop_checking_partition(env, prop_at(0)));
  EXPECT_EQ("The current partition method Threshold has not yet be computed.\n"
            "Use \t \"build_model -f -m Threshold\"\nto build the transition relation.\n",
            take_err());
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(prop_at(0)));
}

TEST_F(CtlCheckTest, PslCheckVisitsTheLtlSubsetOnly)
{
  build_model(MODE_MODEL);
  Prop_ptr ctl_like = add_prop("AG (mode != fail)", Prop_Psl);
  ASSERT_NE(nullptr, ctl_like) << take_err();
  ASSERT_TRUE(Prop_is_psl_ctl(ctl_like));
  /* a CTL property asked for as PSL */
  EXPECT_EQ(1, Mc_check_psl_spec(env, 0));
  EXPECT_TRUE(contains(take_err(), "Error: specified property type is CTL, but type PSL was expected.\n"));
  /* the CTL-subset property is checked by index, not by the sweep */
  EXPECT_EQ(0, Mc_check_psl_spec(env, -1));
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(ctl_like));
  EXPECT_EQ(0, Mc_check_psl_spec(env, Prop_get_index(ctl_like)));
  EXPECT_EQ(Prop_False, Prop_get_status(ctl_like));
  take_out();
}

TEST_F(CtlCheckTest, ConeOfInfluenceRestrictsTheModelAndTheTrace)
{
  build_model(
      "MODULE main\n"
      "VAR a : boolean; b : 0..3;\n"
      "ASSIGN init(a) := FALSE; next(a) := !a;\n"
      "  init(b) := 0; next(b) := case b < 3 : b + 1; TRUE : b; esac;\n");
  set_cone_of_influence(opts());
  Prop_ptr prop = add_prop("AG b < 2", Prop_Ctl);
  ASSERT_TRUE(verify(prop)) << take_err();
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  ASSERT_NE(nullptr, Prop_get_bdd_fsm(prop));
  EXPECT_NE(fsm(), Prop_get_bdd_fsm(prop));
  /* the trace shows the cone's variable only */
  const std::string out = take_out();
  EXPECT_TRUE(contains(out, "    b = 2\n")) << out;
  EXPECT_FALSE(contains(out, "a = ")) << out;
  unset_cone_of_influence(opts());
}

TEST_F(CtlCheckTest, EmptyFairStatesWarnAndEverythingHolds)
{
  build_model("MODULE main\nVAR x : boolean;\nJUSTICE FALSE\n");
  capture_log();
  set_verbose_level(opts(), 1);
  Prop_ptr prop = add_prop("AG x", Prop_Ctl);
  take_err();
  ASSERT_TRUE(verify(prop)) << take_err();
  EXPECT_EQ(Prop_True, Prop_get_status(prop));
  EXPECT_EQ("-- specification AG x  is true\n", take_out());
  EXPECT_TRUE(contains(take_err(), "Fair states set of the finite state machine is empty.\n"
                                   "This might make results of model checking not trustable.\n"));
  EXPECT_TRUE(contains(take_log(), "evaluating specification AG x  \n"));
  set_verbose_level(opts(), 0);
}
