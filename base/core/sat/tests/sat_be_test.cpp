/* The solver over CNF of random circuits: under the assumptions of every
   assignment of the model variables, the solver answers as the truth
   table of the formula (or its negation) says. */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "base/core/be/be.h"
#include "base/core/sat/sat.h"
#include "tests/support/core_env.h"

namespace {

const int kVars = 4;

struct Formula {
  be_ptr be;
  std::function<bool(unsigned)> eval;
};

Formula random_formula(BeMgr_ptr mgr, std::mt19937& rng, int depth)
{
  const int op = depth == 0 ? 0 : (int)(rng() % 6);
  if (op == 0) {
    const int v = (int)(rng() % kVars);
    return {Be_Index_to_Var(mgr, v), [v](unsigned bits) { return ((bits >> v) & 1u) != 0; }};
  }
  Formula a = random_formula(mgr, rng, depth - 1);
  Formula b = random_formula(mgr, rng, depth - 1);
  switch (op) {
    case 1: return {Be_and(mgr, a.be, b.be), [a, b](unsigned x) { return a.eval(x) && b.eval(x); }};
    case 2: return {Be_or(mgr, a.be, b.be), [a, b](unsigned x) { return a.eval(x) || b.eval(x); }};
    case 3: return {Be_iff(mgr, a.be, b.be), [a, b](unsigned x) { return a.eval(x) == b.eval(x); }};
    case 4: return {Be_not(mgr, a.be), [a](unsigned x) { return !a.eval(x); }};
    default: {
      Formula c = random_formula(mgr, rng, depth - 1);
      return {Be_ite(mgr, c.be, a.be, b.be),
              [a, b, c](unsigned x) { return c.eval(x) ? a.eval(x) : b.eval(x); }};
    }
  }
}

class SatOverCircuitsTest : public CoreEnvTest {};

TEST_F(SatOverCircuitsTest, AssumptionSolvesFollowTheTruthTable)
{
  Sat_Init(env);
  std::mt19937 rng(99);
  BeMgr_ptr mgr = Be_RbcManager_Create(env, kVars);
  int checks = 0;
  for (int round = 0; round < 40; ++round) {
    Formula f = random_formula(mgr, rng, 3);
    for (int algorithm = 1; algorithm <= 2; ++algorithm) {
      for (int polarity : {1, -1, 0}) {
        for (int asserted : {1, -1}) {
          if (polarity != 0 && asserted != polarity) continue;
          BeCnf_ptr cnf = Be_ConvertToCnf(mgr, f.be, polarity, algorithm);
          SatSolver_ptr s = Sat_create_solver(env, "MiniSat");
          SatSolver_add(s, cnf, SatSolver_get_permanent_group(s));
          SatSolver_set_polarity(s, cnf, asserted, SatSolver_get_permanent_group(s));
          for (unsigned bits = 0; bits < (1u << kVars); ++bits) {
            Slist_ptr assumptions = Slist_create();
            for (int v = 0; v < kVars; ++v) {
              const int c = Be_Index_to_CnfLiteral(mgr, v);
              if (c == 0) continue; /* not in any converted formula yet */
              Slist_push(assumptions, (void*)(intptr_t)(((bits >> v) & 1u) ? c : -c));
            }
            const bool expected = f.eval(bits) == (asserted == 1);
            ASSERT_EQ(SatSolver_solve_all_groups_assume(s, assumptions),
                      expected ? SAT_RESULT_SAT : SAT_RESULT_UNSAT)
                << "round " << round << " algorithm " << algorithm << " polarity " << polarity;
            ++checks;
            Slist_destroy(assumptions);
          }
          SatSolver_destroy(s);
          BeCnf_destroy(cnf);
        }
      }
    }
  }
  EXPECT_GT(checks, 1000);
  Be_RbcManager_Destroy(mgr);
}

}  // namespace
