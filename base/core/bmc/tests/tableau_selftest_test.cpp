/* The formulas of the tableau self-test: their text, the loop condition and
   the random formulas. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "base/core/bmc/bmcTest.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/sat/sat.h"
#include "base/core/wff/ExprMgr.h"
#include "tests/support/model_check_env.h"
#include "tests/support/temp_file.h"

namespace {

class TableauSelfTest : public ModelCheckTest {
 protected:
  BeEnc_ptr be = nullptr;
  std::vector<std::string> state_order; /* p0, p1, ... stand for these */

  void SetUp() override
  {
    ModelCheckTest::SetUp();
    Sat_Init(env);
    ASSERT_TRUE(load_and_build("MODULE main\nVAR u : boolean; v : boolean;\nIVAR i : boolean;\n"));
    ASSERT_EQ(Compile_create_boolean_model(env), 0);
    Enc_init_be_encoding(env);
    be = BeEnc_get(env);
    array_t* names = BaseEnc_get_layer_names(BASE_ENC(BoolEnc_get(env)));
    std::vector<std::string> layers;
    for (int k = 0; k < array_n(names); ++k) layers.push_back(array_fetch(const char*, names, k));
    for (const std::string& l : layers) {
      if (!BaseEnc_layer_occurs(BASE_ENC(be), l.c_str())) BaseEnc_commit_layer(BASE_ENC(be), l.c_str());
    }
    for (int i = BeEnc_first_index_of_kinds(be, BE_KIND_CURRENT); i != -1;
         i = BeEnc_next_index_of_kinds(be, i, BE_KIND_CURRENT)) {
      state_order.push_back(str(BeEnc_name_of_index(be, i)));
    }
    ASSERT_EQ(state_order.size(), 2u);
  }

  node_ptr sv(int position) { return var(state_order[(size_t)position].c_str()); }

  std::string text(node_ptr f)
  {
    TempFile file;
    FILE* out = fopen(file.path.c_str(), "w");
    struct Closer {
      FILE* f;
      ~Closer() { fclose(f); }
    } closer{out};
    bmc_test_bexpr_output(env, be, out, f);
    fflush(out);
    return file.text();
  }

  /* Whether the formula has a node of one of the types. */
  bool has_any(node_ptr f, const std::set<int>& types)
  {
    if (f == Nil) return false;
    const int t = node_get_type(f);
    if (types.count(t)) return true;
    if (t == DOT || t == ATOM || t == TRUEEXP || t == FALSEEXP) return false;
    return has_any(node_get_left(f), types) || has_any(node_get_right(f), types);
  }
};

TEST_F(TableauSelfTest, FormulasAreWrittenOverStatePositions)
{
  node_ptr p0 = sv(0), p1 = sv(1);
  struct Case {
    node_ptr formula;
    const char* text;
  };
  const std::vector<Case> cases = {
      {n(OP_NEXT, n(OP_NEXT, p0)), "X(X(p0))"},
      {n(OP_PREC, n(OP_PREC, n(OP_PREC, p1))), "Y(Y(Y(p1)))"},
      {n(OP_NOTPRECNOT, n(NOT, p0)), "Z(!(p0))"},
      {n(UNTIL, p0, n(RELEASES, p1, p0)), "(p0 U (p1 V p0))"},
      {n(SINCE, n(TRIGGERED, p0, p1), p1), "((p0 T p1) S p1)"},
      {n(IMPLIES, n(OR, p0, p1), n(IFF, n(AND, p1, p0), p0)), "((p0 | p1) -> ((p1 & p0) <-> p0))"},
      {n(OP_GLOBAL, n(OP_FUTURE, n(OP_HISTORICAL, n(OP_ONCE, p1)))), "G(F(H(O(p1))))"},
      {n(AND, n(TRUEEXP), n(FALSEEXP)), "(TRUE & FALSE)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.formula), c.text);
  /* an input variable stands for no state position */
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { text(var("i")); }));
}

TEST_F(TableauSelfTest, LoopConditionRepeatsTheStateFromTheLoop)
{
  struct Case {
    int k, l;
    const char* text;
  };
  const std::vector<Case> cases = {
      {3, 1, "X(G(((p0 <-> X(X(p0))) & (p1 <-> X(X(p1))))))"},
      {1, 0, "G(((p0 <-> X(p0)) & (p1 <-> X(p1))))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(bmc_test_loop_condition(env, be, c.k, c.l)), c.text) << c.k << " " << c.l;
  }
}

TEST_F(TableauSelfTest, RandomFormulasRespectTheirBudgets)
{
  const std::set<int> past = {OP_PREC, OP_ONCE, OP_HISTORICAL, SINCE, TRIGGERED};
  const std::set<node_ptr> vars = {sv(0), sv(1)};
  bool saw_past = false;
  srand(7);
  for (int round = 0; round < 200; ++round) {
    /* a negative budget gives a bare variable */
    EXPECT_TRUE(vars.count(bmc_test_gen_wff(env, be, -1, 1, true)));
    EXPECT_TRUE(vars.count(bmc_test_gen_wff(env, be, 3, -1, true)));
    EXPECT_FALSE(has_any(bmc_test_gen_wff(env, be, 3, 3, false), past));
    saw_past = saw_past || has_any(bmc_test_gen_wff(env, be, 3, 3, true), past);
  }
  EXPECT_TRUE(saw_past);
}

}  // namespace
