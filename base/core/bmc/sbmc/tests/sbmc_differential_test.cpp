/* The SBMC checks, one problem per bound and incremental, against each
   other, the classic BMC check and the BDD LTL checker on
   small generated models with inputs, frozen variables and justice
   constraints, and random LTL formulas with future and past operators. */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/bmc/bmcBmc.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/sbmcBmc.h"
#include "base/core/bmc/sbmc/tests/sbmc_test_env.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "base/core/trace/exec/SATTraceExecutors.h"
#include "tests/support/lasso_checker.h"
#include "tests/support/random_model.h"

namespace {

const int kBound = 8;
const int kCompleteBound = 20;
const int kCopies = 5;

class SbmcDifferentialTest : public SbmcTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  /* The model with a frozen variable and without compassion (which the
     bounded encodings do not handle). */
  static std::string adapt(const std::string& text)
  {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
      if (line.rfind("COMPASSION", 0) == 0) continue;
      if (line == "ASSIGN") out += "FROZENVAR fz : boolean;\n";
      out += line + "\n";
    }
    return out;
  }

  /* The counterexample of the property runs on the model and its loop
     line was printed. */
  void check_counterexample(Prop_ptr prop, const std::string& output, const std::string& where)
  {
    const int id = Prop_get_trace(prop);
    ASSERT_GT(id, 0) << where;
    EXPECT_TRUE(output.find("   the loop starts at state ") != std::string::npos ||
                output.find("   the execution has no loop\n") != std::string::npos)
        << where << output;
    Trace_ptr trace = TraceMgr_get_trace_at_index(traces(), id - 1);
    /* the BDD and the SAT executors */
    CompleteTraceExecutor_ptr execs[] = {
        COMPLETE_TRACE_EXECUTOR(BDDCompleteTraceExecutor_create(fsm(), enc())),
        COMPLETE_TRACE_EXECUTOR(SATCompleteTraceExecutor_create(BeFsm_get(env), be(), enc()))};
    for (CompleteTraceExecutor_ptr exec : execs) {
      EXPECT_TRUE(CompleteTraceExecutor_execute(exec, trace, NULL)) << where << output;
      trace_executor_destroy(TRACE_EXECUTOR(exec));
    }
  }
};

TEST_P(SbmcDifferentialTest, TheChecksAgreeWithTheBddChecker)
{
  const unsigned seed = GetParam();
  {
    std::mt19937 rng(seed);
    RandomModelOptions options;
    options.fairness = seed % 3 != 0;
    const RandomModel model = random_model(rng, options);
    const bool fair = model.text.find("JUSTICE") != std::string::npos;
    std::vector<std::string> atoms = model.atoms;
    atoms.push_back("fz");
    std::string text = adapt(model.text);
    std::vector<std::string> formulas;
    for (int j = 0; j < 4; ++j) {
      const bool past = j % 2 == 1;
      formulas.push_back(lasso::random_formula_over(rng, 3, true, past, [&] {
                           auto f = std::make_shared<lasso::Formula>();
                           f->atom = "(" + random_pick(rng, atoms) + ")";
                           return f;
                         })->text());
    }
    /* copies: BDD, SBMC, incremental SBMC, incremental SBMC with the
       completeness check, BMC */
    for (const std::string& f : formulas) {
      for (int c = 0; c < kCopies; ++c) text += "LTLSPEC " + f + "\n";
    }
    ASSERT_TRUE(setup(text)) << text;
    for (size_t j = 0; j < formulas.size(); ++j) {
      const std::string where = text + "formula " + formulas[j];
      const bool has_past = j % 2 == 1;
      const int at = (int)j * kCopies;
      Prop_ptr bdd = prop_at(at), sbmc = prop_at(at + 1), inc = prop_at(at + 2),
               complete = prop_at(at + 3), bmc = prop_at(at + 4);
      ASSERT_TRUE(verify(bdd)) << where << take_err();
      take_out();
      const bool holds = Prop_get_status(bdd) == Prop_True;

      ASSERT_EQ(0, Sbmc_gen_solve_ltl(env, sbmc, kBound, Bmc_Utils_GetAllLoopbacks(), true, true,
                                      false, NULL))
          << where;
      const std::string sbmc_out = take_out();
      ASSERT_EQ(0, Sbmc_zigzag_incr(env, inc, kBound, has_past || seed % 2 == 1, false)) << where;
      const std::string inc_out = take_out();

      ASSERT_EQ(0, Bmc_GenSolveLtl(env, bmc, kBound, Bmc_Utils_GetAllLoopbacks(), true, true, 0,
                                   NULL))
          << where;
      const std::string bmc_out = take_out();
      const bool bmc_cex = Prop_get_status(bmc) == Prop_False;
      const bool sbmc_cex = Prop_get_status(sbmc) == Prop_False;
      const bool inc_cex = Prop_get_status(inc) == Prop_False;
      if (holds) {
        EXPECT_FALSE(sbmc_cex) << where << sbmc_out;
        EXPECT_FALSE(inc_cex) << where << inc_out;
      }
      EXPECT_EQ(sbmc_cex, inc_cex) << where << sbmc_out << inc_out;
      EXPECT_EQ(sbmc_cex, bmc_cex) << where << sbmc_out << bmc_out;
      /* within the bound every counterexample of these models is found */
      EXPECT_EQ(sbmc_cex, !holds) << where << sbmc_out;
      if (sbmc_cex) check_counterexample(sbmc, sbmc_out, where);
      if (inc_cex) check_counterexample(inc, inc_out, where);
      /* the completeness check proves what the BDD checker proves; under
         justice constraints the simple paths can be longer than the
         test's bound */
      ASSERT_EQ(0, Sbmc_zigzag_incr(env, complete, fair ? kBound : kCompleteBound, true, true))
          << where;
      const std::string complete_out = take_out();
      if (holds && !fair) {
        EXPECT_EQ(Prop_get_status(complete), Prop_True) << where << complete_out;
        EXPECT_NE(complete_out.find("  is true\n"), std::string::npos) << complete_out;
      }
      else if (holds) {
        EXPECT_NE(Prop_get_status(complete), Prop_False) << where << complete_out;
      }
      else {
        EXPECT_NE(Prop_get_status(complete), Prop_True) << where << complete_out;
      }
      if (!inc_cex) {
        EXPECT_NE(inc_out.find("-- terminating with bound " + std::to_string(kBound) + ".\n"),
                  std::string::npos)
            << inc_out;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SbmcDifferentialTest, ::testing::Values(3u, 6u, 11u, 17u, 29u, 33u, 41u, 53u));

}  // namespace
