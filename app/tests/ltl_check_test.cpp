/* The LTL check with the tableau on small fixed models: verdict lines,
   lasso counterexamples, the constant formulas, forward Emerson-Lei with
   its temporary options, compassion, and a tableau error that leaves no
   layer behind. */
#include "base/core/ltl/ltlCheck.h"

#include <string>

#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/dd/DdRef.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/node_types.h"
#include "tests/support/model_env.h"

namespace {

const char* kModeModel =
    "MODULE main\n"
    "VAR mode : {idle, busy, fail, done};\n"
    "ASSIGN init(mode) := idle;\n"
    "  next(mode) := case mode = idle : busy; mode = busy : {fail, done}; TRUE : mode; esac;\n";

class LtlCheckTest : public McModelTest {
 protected:
  /* The number of layers of the symbol table. */
  int layer_count() { return NodeList_get_length(SymbTable_get_layers(SymbTable_get(env))); }

  /* The loopback steps of the trace, counted from 1. */
  std::vector<unsigned> loopbacks(Trace_ptr trace)
  {
    std::vector<unsigned> result;
    unsigned k = 1;
    TraceIter step;
    TRACE_FOREACH(trace, step)
    {
      if (Trace_step_is_loopback(trace, step)) result.push_back(k);
      ++k;
    }
    return result;
  }
};

}  // namespace

TEST_F(LtlCheckTest, AHoldingFormulaPrintsTwoBlanksBeforeTheVerdict)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("G (mode != idle -> X mode != idle)", Prop_Ltl);
  ASSERT_NE(nullptr, prop);
  const int layers = layer_count();
  Ltl_check_property(env, prop);
  EXPECT_EQ(Prop_True, Prop_get_status(prop));
  EXPECT_EQ("-- specification  G (mode != idle ->  X mode != idle)  is true\n", output());
  EXPECT_EQ(layers, layer_count());
  EXPECT_EQ(0, Prop_get_trace(prop));
}

TEST_F(LtlCheckTest, AFailingFormulaGetsALassoCounterexample)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("G mode != fail", Prop_Ltl);
  Ltl_check_property(env, prop);
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  const std::string text = output();
  EXPECT_EQ(0u, text.find("-- specification  G mode != fail  is false\n"
                          "-- as demonstrated by the following execution sequence\n"))
      << text;
  Trace_ptr trace = trace_of(prop);
  ASSERT_NE(nullptr, trace);
  EXPECT_STREQ("LTL Counterexample", Trace_get_desc(trace));
  EXPECT_TRUE(executes(trace));
  /* idle, busy, then fail for ever: every fail state but the last is a
     loopback */
  const std::vector<unsigned> loops = loopbacks(trace);
  ASSERT_FALSE(loops.empty());
  EXPECT_EQ(3u, loops.front());
  EXPECT_EQ(Trace_get_length(trace), loops.back());
  BddRef last(dd(), step_bdd(trace, Trace_last_iter(trace)));
  BddRef fail(dd(), state_bdd("mode = fail"));
  EXPECT_TRUE(bdd_entailed(dd(), last.get(), fail.get()));
}

TEST_F(LtlCheckTest, AFormulaViolatedInTheInitialStateLoopsOnIt)
{
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\nVAR b : boolean;\nASSIGN init(b) := FALSE;\n"
                               "  next(b) := b;\n"));
  Prop_ptr prop = add("G b", Prop_Ltl);
  Ltl_check_property(env, prop);
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  Trace_ptr trace = trace_of(prop);
  ASSERT_NE(nullptr, trace);
  EXPECT_EQ(1u, Trace_get_length(trace));
  EXPECT_EQ(std::vector<unsigned>{1}, loopbacks(trace));
}

TEST_F(LtlCheckTest, TrueHoldsAndFalseFailsOnAModelWithAFairInitialState)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr t = add("TRUE", Prop_Ltl);
  Prop_ptr f = add("FALSE", Prop_Ltl);
  Ltl_check_property(env, t);
  Ltl_check_property(env, f);
  EXPECT_EQ(Prop_True, Prop_get_status(t));
  EXPECT_EQ(Prop_False, Prop_get_status(f));
  ASSERT_NE(nullptr, trace_of(f));
  EXPECT_TRUE(executes(trace_of(f)));
}

TEST_F(LtlCheckTest, ForwardEmersonLeiPrintsNoCounterexampleAndRestoresOptions)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  set_oreg_justice_emptiness_bdd_algorithm(opts(), BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD);
  unset_forward_search(opts());
  Prop_ptr fails = add("F mode = done", Prop_Ltl);
  Prop_ptr holds = add("F (mode = done | mode = fail)", Prop_Ltl);
  Ltl_check_property(env, fails);
  Ltl_check_property(env, holds);
  EXPECT_EQ(Prop_False, Prop_get_status(fails));
  EXPECT_EQ(Prop_True, Prop_get_status(holds));
  EXPECT_EQ("-- specification  F mode = done  is false\n"
            "-- specification  F (mode = done | mode = fail)  is true\n",
            output());
  EXPECT_EQ(0, Prop_get_trace(fails));
  EXPECT_TRUE(opt_counter_examples(opts()));
  EXPECT_FALSE(opt_forward_search(opts()));
}

TEST_F(LtlCheckTest, PastOperatorsAndFairnessReachTheVerdict)
{
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\nVAR x : 0..2;\nIVAR go : boolean;\n"
                               "ASSIGN init(x) := 0;\n"
                               "  next(x) := case go & x < 2 : x + 1; go : 0; TRUE : x; esac;\n"
                               "JUSTICE go;\n"));
  struct Case {
    const char* formula;
    Prop_Status status;
  } cases[] = {
      {"G F x = 2", Prop_True},
      {"G (x = 2 -> O x = 1)", Prop_True},
      {"G (x = 1 -> Y x = 0)", Prop_False},
      {"G (x = 2 -> (x > 0 S x = 1))", Prop_True},
      {"F G x = 0", Prop_False},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    Prop_ptr prop = add(c.formula, Prop_Ltl);
    ASSERT_NE(nullptr, prop);
    Ltl_check_property(env, prop);
    EXPECT_EQ(c.status, Prop_get_status(prop));
    if (c.status == Prop_False) {
      ASSERT_NE(nullptr, trace_of(prop));
      EXPECT_TRUE(executes(trace_of(prop)));
    }
  }
}

TEST_F(LtlCheckTest, CompassionRulesOutUnfairLoops)
{
  /* without the compassion pair the model may stay in x = 0 for ever */
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\nVAR x : 0..2;\nIVAR go : boolean;\n"
                               "ASSIGN init(x) := 0;\n"
                               "  next(x) := case x = 0 & go : 1; x = 0 : 0; TRUE : x; esac;\n"
                               "COMPASSION (x = 0, go);\n"));
  Prop_ptr eventually = add("F x = 1", Prop_Ltl);
  Prop_ptr never = add("G x = 0", Prop_Ltl);
  Ltl_check_property(env, eventually);
  Ltl_check_property(env, never);
  EXPECT_EQ(Prop_True, Prop_get_status(eventually));
  EXPECT_EQ(Prop_False, Prop_get_status(never));
  Trace_ptr trace = trace_of(never);
  ASSERT_NE(nullptr, trace);
  EXPECT_TRUE(executes(trace));
  EXPECT_FALSE(loopbacks(trace).empty());
}

TEST_F(LtlCheckTest, ATableauErrorLeavesNoLayer)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  /* the reader refuses CTL operators in LTL formulas: the property is
     made directly */
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr p = Compile_compile_simpwff_from_string(env, SymbTable_get(env), "mode != fail");
  node_ptr formula = NodeMgr_find_node(nodes, CONTEXT, Nil, NodeMgr_find_node(nodes, AG, p, Nil));
  Prop_ptr prop = Prop_create_partial(env, formula, Prop_Ltl);
  const int layers = layer_count();
  EXPECT_FALSE(ErrorMgr_guard(ErrorMgr_get(env), [&] { Ltl_check_property(env, prop); }));
  EXPECT_TRUE(contains_text(errors(), "An error occured during tableau construction.\n"))
      << errors();
  EXPECT_EQ(layers, layer_count());
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(prop));
  EXPECT_EQ("", output());
  Prop_destroy(prop);
}

TEST_F(LtlCheckTest, VerifyReachesTheLtlAndInvariantCheckers)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr ltl = add("G mode != fail", Prop_Ltl);
  Prop_ptr psl = add("always (mode != fail)", Prop_Psl);
  Prop_ptr invar = add("mode != fail", Prop_Invar);
  for (Prop_ptr prop : {ltl, psl, invar}) {
    ASSERT_NE(nullptr, prop);
    ASSERT_TRUE(ErrorMgr_guard(ErrorMgr_get(env), [&] { Prop_verify(prop); })) << errors();
    EXPECT_EQ(Prop_False, Prop_get_status(prop));
    EXPECT_GE(Prop_get_trace(prop), 1);
  }
  const std::string text = output();
  EXPECT_TRUE(contains_text(text, "-- specification  G mode != fail  is false\n")) << text;
  EXPECT_TRUE(contains_text(text, "-- invariant mode != fail  is false\n")) << text;
}

TEST_F(LtlCheckTest, TheStepsRunWithoutRewritingAndWithoutNegation)
{
  ASSERT_NO_FATAL_FAILURE(load(kModeModel));
  Prop_ptr prop = add("F mode = done", Prop_Ltl);
  const int layers = layer_count();
  /* without negation the fair initial states are those of a path that
     satisfies the formula */
  Ltl_StructCheckLtlSpec_ptr check = Ltl_StructCheckLtlSpec_create(env, prop);
  Ltl_StructCheckLtlSpec_set_do_rewriting(check, false);
  Ltl_StructCheckLtlSpec_set_negate_formula(check, false);
  Ltl_CheckLtlSpec(check);
  EXPECT_LT(layers, layer_count());
  Ltl_StructCheckLtlSpec_check(check);
  BddRef model_states(dd(), Ltl_StructCheckLtlSpec_get_fair_model_states(check));
  BddRef idle(dd(), state_bdd("mode = idle"));
  EXPECT_EQ(idle.get(), model_states.get());
  Ltl_StructCheckLtlSpec_destroy(check);
  EXPECT_EQ(layers, layer_count());
}

TEST_F(LtlCheckTest, AJusticeOverInputsIsMetInsideTheLoop)
{
  /* the compassion pair sends the check through the compassion witness;
     the justice constraint needs go in the loop, which stays on x = 2 */
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\nVAR x : 0..2;\nIVAR go : boolean;\n"
                               "ASSIGN init(x) := 0;\n"
                               "  next(x) := go & x < 2 ? x + 1 : x;\n"
                               "JUSTICE go;\nCOMPASSION (x = 1, x = 2);\n"));
  Prop_ptr prop = add("G x != 2", Prop_Ltl);
  Ltl_check_property(env, prop);
  EXPECT_EQ(Prop_False, Prop_get_status(prop));
  Trace_ptr trace = trace_of(prop);
  ASSERT_NE(nullptr, trace);
  EXPECT_TRUE(executes(trace));
  const std::vector<unsigned> loops = loopbacks(trace);
  ASSERT_FALSE(loops.empty());
  /* a step of the loop (its input is in the step it enters) has go */
  BddRef go(dd(), state_bdd("go"));
  bool met = false;
  unsigned k = 1;
  TraceIter step;
  TRACE_FOREACH(trace, step)
  {
    if (k > loops.front()) {
      BddRef input(dd(), TraceUtils_step_to_bdd(trace, step, TRACE_MASK_INPUT, enc()));
      met = met || bdd_entailed(dd(), input.get(), go.get());
    }
    ++k;
  }
  EXPECT_TRUE(met);
}
