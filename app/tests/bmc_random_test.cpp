/* Bounded model checking against the BDD checkers on small random models
   (enumerative state, inputs, a frozen variable, INVAR, JUSTICE), random
   LTL formulas with future and past operators, and random invariants:
   BMC never refutes what the BDD checkers prove, refutes within the
   length of the BDD counterexample what they refute, proves every true
   invariant once the bound covers the longest simple path (Een/Sorensson,
   zigzag, dual), and its counterexamples execute. */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/shell/cmd/cmd.h"
#include "tests/support/random_model.h"
#include "tests/support/tool_env.h"

namespace {

const int kModels = 10;
const int kLtlPerModel = 4;

/* A random LTL formula over the atoms, future and past operators. */
std::string random_ltl(std::mt19937& rng, const std::vector<std::string>& atoms, int depth)
{
  if (depth == 0 || random_chance(rng, 25)) {
    const std::string& a = random_pick(rng, atoms);
    return random_chance(rng, 30) ? "!(" + a + ")" : "(" + a + ")";
  }
  static const std::vector<std::string> unary = {"X", "G", "F", "Y", "Z", "O", "H", "!"};
  static const std::vector<std::string> binary = {"&", "|", "U", "V", "S", "T", "->"};
  if (random_chance(rng, 55)) {
    return random_pick(rng, unary) + " (" + random_ltl(rng, atoms, depth - 1) + ")";
  }
  return "(" + random_ltl(rng, atoms, depth - 1) + " " + random_pick(rng, binary) + " " +
         random_ltl(rng, atoms, depth - 1) + ")";
}

/* The model text without COMPASSION constraints (BMC has none) and with
   a frozen variable. */
std::string bmc_model_text(RandomModel& m)
{
  std::string text = m.text;
  size_t at;
  while ((at = text.find("COMPASSION")) != std::string::npos) {
    const size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  text += "FROZENVAR f : boolean;\n";
  m.atoms.push_back("f");
  return text;
}

class BmcRandomTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{KavloCmd_init, KavloCmd_quit}};
    ASSERT_NO_FATAL_FAILURE(bring_up("bmc_random", pairs, 1));
  }

  Prop_ptr add(const std::string& text, Prop_Type type)
  {
    PropDbAccessor_ptr dba = PropDbAccessor_get(env);
    const int index = PropDbAccessor_prop_parse_and_add(dba, SymbTable_get(env), text.c_str(), type, Nil);
    return index < 0 ? nullptr : PropDbAccessor_get_prop_at_index(dba, index);
  }

  int run_quiet(const std::string& line)
  {
    const int status = run(line);
    take_out();
    take_err();
    return status;
  }

  Trace_ptr trace_of(Prop_ptr prop)
  {
    const int n = Prop_get_trace(prop);
    return n < 1 ? nullptr : TraceMgr_get_trace_at_index(TraceMgr_get(env), n - 1);
  }

  bool traces_execute(const char* executor)
  {
    take_out();
    if (TraceMgr_get_size(TraceMgr_get(env)) == 0) return true;
    const int status = run(std::string("execute_traces -a -e ") + executor);
    const std::string out = take_out();
    take_err();
    return status == 0 && out.find("failed") == std::string::npos;
  }
};

TEST_F(BmcRandomTest, AgreesWithTheBddCheckers)
{
  std::mt19937 rng(4242);
  int refuted = 0, proved = 0;
  int checked = 0;
  for (int model = 0; checked < kModels && model < 4 * kModels; ++model) {
    RandomModel m = random_model(rng);
    const std::string text = bmc_model_text(m);
    SCOPED_TRACE(text);
    if (model > 0) {
      ASSERT_EQ(0, run_quiet("reset"));
    }
    write_file("m" + std::to_string(model) + ".zdl", text);
    ASSERT_EQ(0, run_quiet("read_model -i " + dir + "/m" + std::to_string(model) + ".zdl"));
    ASSERT_EQ(0, run_quiet("go"));
    /* bounded paths stand for infinite ones only when no state deadlocks */
    run("check_fsm");
    const std::string totality = take_out();
    take_err();
    if (totality.find("The transition relation is total") == std::string::npos) continue;
    ++checked;
    ASSERT_EQ(0, run_quiet("build_boolean_model"));
    ASSERT_EQ(0, run_quiet("bmc_setup"));

    for (int j = 0; j < kLtlPerModel; ++j) {
      const std::string f = random_ltl(rng, m.atoms, 3);
      SCOPED_TRACE(f);
      Prop_ptr bdd = add(f, Prop_Ltl);
      Prop_ptr bmc = add(f, Prop_Ltl);
      ASSERT_NE(nullptr, bdd);
      ASSERT_EQ(0, run_quiet("check_ltlspec -n " + std::to_string(Prop_get_index(bdd))));
      const bool holds = Prop_get_status(bdd) == Prop_True;
      int k = 12;
      if (!holds) {
        ASSERT_EQ(Prop_False, Prop_get_status(bdd));
        Trace_ptr t = trace_of(bdd);
        ASSERT_NE(nullptr, t);
        k = (int)Trace_get_length(t);
      }
      const std::string check = "check_ltlspec_bmc -n " + std::to_string(Prop_get_index(bmc)) +
                                " -k " + std::to_string(k);
      ASSERT_EQ(0, run_quiet(check));
      if (holds) {
        EXPECT_NE(Prop_False, Prop_get_status(bmc));
        ++proved;
      }
      else {
        EXPECT_EQ(Prop_False, Prop_get_status(bmc)) << "bound " << k;
        ++refuted;
      }
      /* the incremental check agrees at the same bound */
      Prop_ptr inc = add(f, Prop_Ltl);
      ASSERT_EQ(0, run_quiet("check_ltlspec_bmc_inc -n " + std::to_string(Prop_get_index(inc)) +
                             " -k " + std::to_string(k)));
      EXPECT_EQ(Prop_get_status(bmc), Prop_get_status(inc));
    }

    /* one invariant: the BDD verdict, then the three provers with a bound
       beyond every simple path */
    const std::string p = random_condition(rng, m.atoms);
    SCOPED_TRACE(p);
    Prop_ptr bdd = add(p, Prop_Invar);
    ASSERT_EQ(0, run_quiet("check_invar -n " + std::to_string(Prop_get_index(bdd))));
    const Prop_Status expected = Prop_get_status(bdd);
    ASSERT_TRUE(expected == Prop_True || expected == Prop_False);
    const char* const provers[] = {"check_invar_bmc -a een-sorensson -k 33 -n ",
                                   "check_invar_bmc_inc -a zigzag -k 33 -n ",
                                   "check_invar_bmc_inc -a dual -s forward -k 33 -n "};
    for (const char* prover : provers) {
      Prop_ptr q = add(p, Prop_Invar);
      ASSERT_EQ(0, run_quiet(prover + std::to_string(Prop_get_index(q))));
      EXPECT_EQ(expected, Prop_get_status(q)) << prover;
    }
    Prop_ptr classic = add(p, Prop_Invar);
    ASSERT_EQ(0, run_quiet("check_invar_bmc -n " + std::to_string(Prop_get_index(classic))));
    if (expected == Prop_True) {
      EXPECT_NE(Prop_False, Prop_get_status(classic));
    }

    EXPECT_TRUE(traces_execute("bdd"));
    EXPECT_TRUE(traces_execute("sat"));
  }
  /* the draw exercises both verdicts */
  EXPECT_EQ(kModels, checked);
  EXPECT_GT(refuted, 0);
  EXPECT_GT(proved, 0);
}

}  // namespace
