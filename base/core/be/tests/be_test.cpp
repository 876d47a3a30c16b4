#include "base/core/be/be.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <vector>

#include "tests/support/core_env.h"

namespace {

class BeTest : public CoreEnvTest {
 protected:
  BeMgr_ptr mgr = nullptr;
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    mgr = Be_RbcManager_Create(env, 10);
  }
  void TearDown() override
  {
    Be_RbcManager_Destroy(mgr);
    CoreEnvTest::TearDown();
  }
};

TEST_F(BeTest, ConstantsConvertWithoutFormulaLiteral)
{
  BeCnf_ptr t = Be_ConvertToCnf(mgr, Be_true(mgr), 1, 2);
  EXPECT_EQ(BeCnf_get_clauses_number(t), 0u);
  EXPECT_EQ(BeCnf_get_formula_literal(t), INT_MAX);
  EXPECT_EQ(BeCnf_get_max_var_index(t), 0);
  BeCnf_ptr f = Be_ConvertToCnf(mgr, Be_false(mgr), 1, 1);
  ASSERT_EQ(BeCnf_get_clauses_number(f), 1u);
  EXPECT_EQ(*(int*)Slist_top(BeCnf_get_clauses_list(f)), 0);
  EXPECT_EQ(BeCnf_get_formula_literal(f), INT_MAX);
  EXPECT_EQ(BeCnf_get_original_problem(f), Be_false(mgr));
  BeCnf_destroy(t);
  BeCnf_destroy(f);
}

TEST_F(BeTest, FormulasAndConstants)
{
  be_ptr a = Be_Index_to_Var(mgr, 0);
  be_ptr b = Be_Index_to_Var(mgr, 4);
  EXPECT_EQ(Be_Var_to_Index(mgr, b), 4);
  EXPECT_EQ(Be_Var_to_Index(mgr, Be_and(mgr, a, b)), -1);
  EXPECT_EQ(Be_implies(mgr, a, Be_false(mgr)), Be_not(mgr, a));
  EXPECT_EQ(Be_and(mgr, a, b), Be_and(mgr, a, b));
  EXPECT_TRUE(Be_is_true(mgr, Be_or(mgr, a, Be_not(mgr, a))));
  EXPECT_TRUE(Be_is_constant(mgr, Be_xor(mgr, b, b)));
  EXPECT_EQ(Be_LogicalShiftVar(mgr, Be_true(mgr), 3, nullptr, nullptr), Be_true(mgr));
  EXPECT_EQ(Be_LogicalVarSubst(mgr, Be_false(mgr), nullptr, nullptr, nullptr), Be_false(mgr));
  EXPECT_EQ(Be_apply_inlining(mgr, Be_true(mgr), true), Be_true(mgr));
}

TEST_F(BeTest, LiteralSpaces)
{
  be_ptr v3 = Be_Index_to_Var(mgr, 3);
  be_ptr v1 = Be_Index_to_Var(mgr, 1);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, Be_and(mgr, v3, v1), 0, 1);
  const int c3 = Be_Index_to_CnfLiteral(mgr, 3);
  ASSERT_GT(c3, 0);
  EXPECT_EQ(Be_CnfLiteral_to_BeLiteral(mgr, -c3), -4);
  EXPECT_EQ(Be_CnfLiteral_to_BeLiteral(mgr, c3), 4);
  EXPECT_EQ(Be_BeLiteral_to_CnfLiteral(mgr, -4), -c3);
  /* the formula literal stands for the conjunction, no model variable */
  const int top = BeCnf_get_formula_literal(cnf);
  EXPECT_EQ(Be_CnfLiteral_to_BeLiteral(mgr, top), 0);
  EXPECT_EQ(Be_BeLiteral_to_Index(mgr, -4), 3);
  EXPECT_EQ(Be_Index_to_BeLiteral(mgr, 3), 4);
  Slist_ptr model = Slist_create();
  Slist_push(model, (void*)(intptr_t)top);
  Slist_push(model, (void*)(intptr_t)(-c3));
  Slist_push(model, (void*)(intptr_t)Be_Index_to_CnfLiteral(mgr, 1));
  /* model in list order: c1, -c3, top -> reversed, zeros dropped */
  Slist_ptr be_model = Be_CnfModel_to_BeModel(mgr, model);
  std::vector<int> got;
  for (SlistIter it = Slist_first(be_model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    got.push_back((int)(intptr_t)SlistIter_element(it));
  }
  EXPECT_EQ(got, (std::vector<int>{-4, 2}));
  Slist_destroy(model);
  Slist_destroy(be_model);
  BeCnf_destroy(cnf);
}

TEST_F(BeTest, ConversionLogsAboveVerboseLevels)
{
  capture_log();
  set_verbose_level(opts(), 2);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, Be_true(mgr), 1, 2);
  EXPECT_EQ(take_log(),
            "\nConverting the BE problem into CNF problem...\n"
            " Conversion returned maximum variable index = 0\n"
            " Length of list of clauses = 0\n"
            " Length of list of variables = 0\n");
  BeCnf_destroy(cnf);
}

}  // namespace
