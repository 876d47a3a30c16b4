#include "base/core/bmc/sbmc/sbmcTableauInc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/bmc/sbmc/sbmcBmc.h"
#include "base/core/bmc/sbmc/tests/sbmc_test_env.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/BaseEnc.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR p : boolean; q : boolean; r : boolean;\n"
    "IVAR i : boolean;\n"
    "ASSIGN next(p) := q | i;\n";

class SbmcIncTableauTest : public SbmcTest {
 protected:
  SbmcStateVars_ptr svars = NULL;
  SbmcNodeInfoMap_ptr map = NULL;
  node_ptr sp = Nil;
  std::vector<be_ptr> base_storage;

  void TearDown() override
  {
    if (svars != NULL) {
      sbmc_remove_translation_vars(BeFsm_get(env), enc(), map);
      SbmcStateVars_destroy(svars);
    }
    SbmcTest::TearDown();
  }

  /* Declares the translation variables of the formula. */
  node_ptr declare(const std::string& text, bool virtual_unrolling)
  {
    node_ptr f = nnf(text);
    svars = SbmcStateVars_create(env);
    map = sbmc_declare_translation_vars(BeFsm_get(env), enc(), svars, f, virtual_unrolling, &sp);
    sbmc_update_formula_vars(svars, BeFsm_get(env), f);
    return f;
  }

  int pd(node_ptr n) { return SbmcNodeInfoMap_lookup(map, n)->past_depth; }
  bool has_vars(node_ptr n) { return SbmcNodeInfoMap_lookup(map, n)->trans_vars != NULL; }

  void init_vectors(node_ptr f, int up_to_real)
  {
    be_ptr loop_exists =
        BeEnc_timed_var_of_name(be(), SbmcStateVars_get_LoopExists_var(svars), sbmc_time_L());
    node_ptr last = SbmcStateVars_get_LastState_var(svars);
    sbmc_init_state_vector(be(), f, map, sbmc_time_L(), last, loop_exists);
    sbmc_init_state_vector(be(), f, map, sbmc_time_E(), last, loop_exists);
    for (int t = 0; t <= up_to_real; ++t) {
      sbmc_init_state_vector(be(), f, map, sbmc_real_to_time(t), last, loop_exists);
    }
  }

  be_ptr loop_exists()
  {
    return BeEnc_timed_var_of_name(be(), SbmcStateVars_get_LoopExists_var(svars), sbmc_time_L());
  }

  int take_length(lsList l)
  {
    const int n = lsLength(l);
    lsDestroy(l, NULL);
    return n;
  }
};

TEST_F(SbmcIncTableauTest, TranslationVariablesFollowTheTemporalStructure)
{
  struct Case {
    const char* formula;
    bool virtual_unrolling;
    int pd0, pdx, aux;
  };
  const Case cases[] = {
      {"p U (q S r)", true, 2, 2, 1},  /* U and S at depths 0 and 1, <<F q S r>> */
      {"p U (q S r)", false, 2, 0, 1}, /* one variable per temporal node */
      {"X p", true, 2, 0, 0},          /* p gets its own variable */
      {"X X p", true, 3, 0, 0},        /* the inner X has it already */
      {"F p & (q U p)", true, 2, 0, 1},/* one shared <<F p>> */
      {"G p | (q V p)", true, 2, 0, 1},/* one shared <<G p>> */
      {"p & !q", true, 0, 0, 0},
      {"Y Y p", true, 3, 3, 0},        /* depths 2, 1 and the operand's 0 */
  };
  ASSERT_TRUE(setup(kModel));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    declare(c.formula, c.virtual_unrolling);
    EXPECT_EQ(lsLength(SbmcStateVars_get_translation_vars_pd0(svars)), c.pd0);
    EXPECT_EQ(lsLength(SbmcStateVars_get_translation_vars_pdx(svars)), c.pdx);
    EXPECT_EQ(lsLength(SbmcStateVars_get_translation_vars_aux(svars)), c.aux);
    sbmc_remove_translation_vars(BeFsm_get(env), enc(), map);
    SbmcStateVars_destroy(svars);
    svars = NULL;
    map = NULL;
    EXPECT_FALSE(SymbTable_has_layer(SymbTable_get(env), SBMC_TRANSLATION_LAYER_NAME));
  }
}

TEST_F(SbmcIncTableauTest, PastDepthsWithAndWithoutVirtualUnrolling)
{
  ASSERT_TRUE(setup(kModel));
  node_ptr f = declare("p U (q S r)", true);
  node_ptr since = node_get_right(f);
  EXPECT_EQ(pd(since), 1);
  EXPECT_EQ(pd(f), 1);
  EXPECT_TRUE(SbmcNodeInfoMap_lookup(map, since)->aux_F_node != Nil);
  EXPECT_FALSE(has_vars(node_get_left(f)));
}

TEST_F(SbmcIncTableauTest, StateVectorUsesOwnVariablesAndGuardsInputs)
{
  ASSERT_TRUE(setup(kModel));
  node_ptr f = declare("X q & i", true);
  init_vectors(f, 1);
  node_ptr x = node_get_left(f), q = node_get_left(x), i = node_get_right(f);
  if (node_get_type(x) != OP_NEXT) std::swap(x, i), q = node_get_left(x);
  const int t0 = sbmc_real_to_time(0);
  SbmcNodeInfo* qi = SbmcNodeInfoMap_lookup(map, q);
  /* q has its own variable as the operand of X */
  EXPECT_EQ(qi->trans_bes[t0][0], BeEnc_timed_var_of_name(be(), qi->trans_vars[0], t0));
  /* an input without a variable is cut off at the last state of a path
     without loop */
  SbmcNodeInfo* ii = SbmcNodeInfoMap_lookup(map, i);
  be_ptr last = BeEnc_timed_var_of_name(be(), SbmcStateVars_get_LastState_var(svars), t0);
  EXPECT_EQ(ii->trans_bes[t0][0],
            Be_and(be_mgr(), BeEnc_timed_var_of_name(be(), i, t0),
                   Be_or(be_mgr(), Be_not(be_mgr(), last), loop_exists())));
}

TEST_F(SbmcIncTableauTest, LoopAndPathConstraintCounts)
{
  ASSERT_TRUE(setup(kModel));
  node_ptr f = declare("p & q", true);
  init_vectors(f, 4);
  SbmcInLoopArray in_loop(1, NULL);
  EXPECT_EQ(sbmc_extend_InLoop(be(), svars, in_loop, 0), nullptr);
  EXPECT_EQ(in_loop[0], Be_false(be_mgr()));
  for (int i = 1; i <= 3; ++i) EXPECT_NE(sbmc_extend_InLoop(be(), svars, in_loop, i), nullptr);
  be_ptr in3 = in_loop[3];
  /* a second call gives the constraint again and keeps InLoop_3 */
  EXPECT_NE(sbmc_extend_InLoop(be(), svars, in_loop, 3), nullptr);
  EXPECT_EQ(in_loop[3], in3);

  EXPECT_EQ(take_length(sbmc_simple_path_constraints(be(), svars, in_loop, 0)), 0);
  EXPECT_EQ(take_length(sbmc_simple_path_constraints(be(), svars, in_loop, 3)), 3);
  /* a propositional formula: no base, k-invariant or formula constraints */
  EXPECT_EQ(take_length(sbmc_base_constraints(be(), f, map, loop_exists())), 0);
  EXPECT_EQ(take_length(sbmc_unroll_invariant_range(be(), f, 2, 3, svars, in_loop, map,
                                                    loop_exists())),
            0);
  EXPECT_EQ(take_length(sbmc_formula_dependent(be(), f, 2, map)), 0);
  /* the loop constraints of the bound: l_(k+1), s_E = s_k, LoopExists */
  EXPECT_EQ(take_length(sbmc_k_dependent_constraints(be(), f, 2, svars, in_loop, loop_exists(),
                                                     map)),
            3);
}

TEST_F(SbmcIncTableauTest, InvariantUnrollingCounts)
{
  struct Case {
    const char* formula;
    bool virtual_unrolling;
    int future_at_0, past_at_0, future_at_2, past_at_2;
  };
  /* G p: [[G]]^d <=> ..., [[G]] => <<G>>, <<G p>> link (2), binding to L
     F: likewise with <<F>>; Y p without unrolling: one row and the stable
     row above time 0 */
  const Case cases[] = {
      {"G p", false, 5, 0, 5, 0},
      {"F p", false, 5, 0, 5, 0},
      {"Y p", false, 3, 1, 3, 2},
      {"H p", false, 1, 1, 1, 2},
      {"p U q", false, 4, 0, 4, 0},
  };
  ASSERT_TRUE(setup(kModel));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    node_ptr f = declare(c.formula, c.virtual_unrolling);
    init_vectors(f, 3);
    SbmcInLoopArray in_loop(1, NULL);
    for (int i = 0; i <= 3; ++i) sbmc_extend_InLoop(be(), svars, in_loop, i);
    auto f_count = [&](int i) {
      const int ti = sbmc_real_to_time(i);
      return take_length(sbmc_unroll_invariant_f(
          be(), f, i, map, in_loop[(size_t)i],
          BeEnc_timed_var_of_name(be(), SbmcStateVars_get_l_var(svars), ti),
          BeEnc_timed_var_of_name(be(), SbmcStateVars_get_LastState_var(svars), ti),
          loop_exists()));
    };
    auto p_count = [&](int i) {
      const int ti = sbmc_real_to_time(i);
      return take_length(sbmc_unroll_invariant_p(
          be(), f, i, map, in_loop[(size_t)i],
          BeEnc_timed_var_of_name(be(), SbmcStateVars_get_l_var(svars), ti)));
    };
    EXPECT_EQ(f_count(0), c.future_at_0);
    EXPECT_EQ(p_count(0), c.past_at_0);
    EXPECT_EQ(f_count(2), c.future_at_2);
    EXPECT_EQ(p_count(2), c.past_at_2);
    sbmc_remove_translation_vars(BeFsm_get(env), enc(), map);
    SbmcStateVars_destroy(svars);
    svars = NULL;
    map = NULL;
  }
}

}  // namespace
