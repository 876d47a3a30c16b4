#include "base/core/bmc/sbmc/sbmcUtils.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/sbmcTableau.h"
#include "base/core/bmc/sbmc/tests/sbmc_test_env.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR p : boolean; q : boolean;\n"
    "IVAR i : boolean;\n"
    "ASSIGN init(p) := FALSE; next(p) := !p;\n"
    "JUSTICE q\n";

class SbmcUtilsTest : public SbmcTest {
 protected:
  std::string text_of(node_ptr n)
  {
    char* s = MasterPrinter_sprint_node(MasterPrinter_get(env), n);
    std::string r(s);
    free(s);
    return r;
  }
  std::vector<std::string> names(lsList l)
  {
    std::vector<std::string> r;
    lsGenerator gen = lsGenCreate(l);
    lsGeneric data;
    while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) r.push_back(text_of((node_ptr)data));
    lsGenFree(gen);
    return r;
  }
};

TEST_F(SbmcUtilsTest, TimeNames)
{
  const std::pair<int, const char*> cases[] = {{0, "L"}, {1, "E"}, {2, "0"}, {7, "5"}};
  for (const auto& c : cases) {
    char* name = sbmc_time_name(c.first);
    EXPECT_STREQ(name, c.second);
    free(name);
  }
  EXPECT_EQ(sbmc_time_to_real(sbmc_real_to_time(4)), 4);
}

TEST_F(SbmcUtilsTest, FormulaVariablesByRightmostOccurrence)
{
  ASSERT_TRUE(setup(kModel));
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"p & (q | p)", {"q", "p"}},
      {"p & q", {"p", "q"}},
      {"G (p -> X q) U (Y i)", {"p", "q", "i"}},
      {"TRUE", {}},
  };
  for (const auto& c : cases) {
    lsList vars = sbmc_collect_formula_vars(env, nnf(c.first));
    EXPECT_EQ(names(vars), c.second) << c.first;
    lsDestroy(vars, NULL);
  }
}

TEST_F(SbmcUtilsTest, LoopVariableLayersGetFreshNames)
{
  ASSERT_TRUE(setup(kModel));
  Sbmc_reset(env);
  BeFsm_ptr fsm = BeFsm_get(env);
  SymbTable_ptr st = SymbTable_get(env);
  for (int id = 0; id < 2; ++id) {
    sbmc_create_loop_var_layer(enc(), fsm);
    ASSERT_NE(sbmc_get_loop_var(env), Nil);
    EXPECT_EQ(text_of(sbmc_get_loop_var(env)), std::to_string(id) + "_#SBMC_LTL_l");
    EXPECT_TRUE(SymbTable_has_layer(st, SBMC_LOOPVAR_LAYER_NAME));
    sbmc_remove_loop_var_layer(enc(), fsm);
    EXPECT_EQ(sbmc_get_loop_var(env), Nil);
    EXPECT_FALSE(SymbTable_has_layer(st, SBMC_LOOPVAR_LAYER_NAME));
  }
  /* the state variables of an incremental check take the next id */
  SbmcStateVars_ptr svars = SbmcStateVars_create(env);
  EXPECT_EQ(sbmc_get_unique_id(env), 2);
  SbmcStateVars_destroy(svars);
}

TEST_F(SbmcUtilsTest, CheckFormulaIsTheNegationWithJustice)
{
  ASSERT_TRUE(setup(kModel));
  Prop_ptr prop = add_prop("G p", Prop_Ltl);
  node_ptr f = sbmc_build_check_formula(enc(), prop);
  /* !G p & G F q in NNF */
  EXPECT_EQ(f, nnf("!(G p) & G F q"));
}

TEST_F(SbmcUtilsTest, GroupSolverDropsTheVolatileGroup)
{
  ASSERT_TRUE(setup(kModel));
  SbmcGroupSolver_ptr gs = SbmcGroupSolver_create(be());
  ASSERT_NE(gs, nullptr);
  be_ptr p0 = BeEnc_timed_var_of_name(be(), var("p"), 0);
  const int alg = get_rbc2cnf_algorithm(OptsHandler_get(env));
  SbmcGroupSolver_force_true(gs, p0, alg);
  EXPECT_EQ(SbmcGroupSolver_solve(gs), SAT_RESULT_SAT);
  SbmcGroupSolver_enter_volatile_group(gs);
  SbmcGroupSolver_force_true(gs, Be_not(be_mgr(), p0), alg);
  EXPECT_EQ(SbmcGroupSolver_solve(gs), SAT_RESULT_UNSAT);
  SbmcGroupSolver_leave_volatile_group(gs);
  EXPECT_EQ(SbmcGroupSolver_solve(gs), SAT_RESULT_SAT);
  SbmcGroupSolver_destroy(gs);
}

/* ---------------------------------------------------------------------- */
/* The one-problem tableau                                                */

class SbmcTableauTest : public SbmcUtilsTest {
 protected:
  be_ptr T() { return Be_true(be_mgr()); }
  be_ptr F() { return Be_false(be_mgr()); }
  be_ptr at(const char* name, int t) { return BeEnc_timed_var_of_name(be(), var(name), t); }
};

TEST_F(SbmcTableauTest, TranslationsAtTheEdges)
{
  ASSERT_TRUE(setup(kModel));
  sbmc_create_loop_var_layer(enc(), BeFsm_get(env));
  const int none = Bmc_Utils_GetNoLoopback(), all = Bmc_Utils_GetAllLoopbacks();
  struct Case {
    const char* formula;
    int k, l;
    be_ptr expected;
  };
  const Case cases[] = {
      {"X p", 0, none, F()},
      {"X p", 0, all, F()},
      {"Y p", 3, none, F()},
      {"Z p", 3, none, T()},
      {"p S q", 2, none, at("q", 0)},
      {"i", 0, none, F()},        /* an input at the last time */
      {"!i", 0, none, F()},
      {"i", 1, none, at("i", 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formulaMap(be(), nnf(c.formula), c.k, c.l), c.expected) << c.formula << " " << c.k;
  }
  /* all loops with k = 1: only l_0 => (state 0 = state 1) */
  be_ptr l0 = BeEnc_timed_var_of_name(be(), sbmc_get_loop_var(env), 0);
  be_ptr p = formulaMap(be(), nnf("p"), 1, all);
  EXPECT_EQ(p, Be_and(be_mgr(), at("p", 0),
                      Be_and(be_mgr(),
                             Be_and(be_mgr(), T(), Be_implies(be_mgr(), l0, sbmc_states_equal(be(), 1, 0))),
                             T())));
  sbmc_remove_loop_var_layer(enc(), BeFsm_get(env));
}

}  // namespace
