#include "base/core/bmc/conv/bmcConv.h"

#include <gtest/gtest.h>

#include "base/core/enc/tests/enc_env.h"
#include "base/core/wff/wff.h"

namespace {

class BmcConvTest : public EncTest {
 protected:
  BeEnc_ptr be = nullptr;
  BeMgr_ptr mgr = nullptr;
  node_ptr x = Nil, y = Nil, f = Nil, i = Nil;

  void SetUp() override
  {
    EncTest::SetUp();
    x = var("x");
    y = var("y");
    f = var("f");
    i = var("i");
    SymbLayer_ptr l = layer("model");
    SymbLayer_declare_state_var(l, x, boolean_type());
    SymbLayer_declare_state_var(l, y, boolean_type());
    SymbLayer_declare_frozen_var(l, f, boolean_type());
    SymbLayer_declare_input_var(l, i, boolean_type());
    BaseEnc_commit_layer(BASE_ENC(bool_enc()), "model");
    Enc_init_be_encoding(env);
    be = BeEnc_get(env);
    BaseEnc_commit_layer(BASE_ENC(be), "model");
    mgr = BeEnc_get_be_manager(be);
  }
  be_ptr v(node_ptr name) { return BeEnc_var_of_name(be, name); }
};

TEST_F(BmcConvTest, ExpressionsBecomeCircuitsOverTheEncoding)
{
  node_ptr e = n(OR, n(AND, x, n(NOT, y)), n(IFF, n(NEXT, x), f));
  be_ptr expected = Be_or(mgr, Be_and(mgr, v(x), Be_not(mgr, v(y))),
                          Be_iff(mgr, v(n(NEXT, x)), v(f)));
  EXPECT_EQ(Bmc_Conv_bexp2be(be, e), expected);
  EXPECT_EQ(Bmc_Conv_bexp2be(be, e), expected);
  EXPECT_EQ(Bmc_Conv_bexp2be(be, n(NEXT, f)), v(f));
  EXPECT_TRUE(Be_is_true(mgr, Bmc_Conv_bexp2be(be, n(NUMBER, NODE_FROM_INT(1)))));
  EXPECT_TRUE(Be_is_false(mgr, Bmc_Conv_bexp2be(be, n(NUMBER, NODE_FROM_INT(0)))));
  EXPECT_EQ(Bmc_Conv_bexp2be(be, n(XNOR, x, i)), Be_not(mgr, Be_xor(mgr, v(x), v(i))));
  EXPECT_EQ(Bmc_Conv_bexp2be(be, n(CONS, x, n(CONS, y, Nil))), Be_and(mgr, v(x), v(y)));
  /* a true condition never converts the rest (an ATOM would be an error) */
  node_ptr ite = n(IFTHENELSE, n(COLON, n(TRUEEXP), x), atom("bad"));
  EXPECT_EQ(Bmc_Conv_bexp2be(be, ite), v(x));
  node_ptr full = n(CASE, n(COLON, i, x), y);
  EXPECT_EQ(Bmc_Conv_bexp2be(be, full), Be_ite(mgr, v(i), v(x), v(y)));

  node_ptr list = Bmc_Conv_bexp2be_list(be, n(CONS, x, n(CONS, n(NOT, i), Nil)));
  ASSERT_NE(list, Nil);
  EXPECT_EQ((be_ptr)node_get_left(list), v(x));
  EXPECT_EQ((be_ptr)node_get_left(node_get_right(list)), Be_not(mgr, v(i)));
  EXPECT_EQ(Bmc_Conv_bexp2be_list(be, Nil), Nil);
}

TEST_F(BmcConvTest, TimedExpressionsAndBack)
{
  be_ptr at2 = bmc_apply_time_on_expr(be, n(AND, x, n(NOT, i)), 2);
  EXPECT_EQ(at2, Be_and(mgr, BeEnc_timed_var_of_name(be, x, 2),
                        Be_not(mgr, BeEnc_timed_var_of_name(be, i, 2))));
  EXPECT_EQ(bmc_apply_time_on_expr(be, f, 3), v(f));
  NodeMgr_ptr nm = node_mgr();
  EXPECT_EQ(Bmc_Conv_be2bexp(be, BeEnc_timed_var_of_name(be, x, 2)),
            Wff_make_opnext_times(nm, x, 2));
  EXPECT_EQ(Bmc_Conv_be2bexp(be, v(x)), x);
  EXPECT_EQ(Bmc_Conv_be2bexp(be, Be_not(mgr, v(y))), Wff_make_not(nm, y));
  EXPECT_EQ(Bmc_Conv_be2bexp(be, Be_false(mgr)), n(FALSEEXP));
  /* a conjunction comes back as an AND of its two operands, either way */
  node_ptr back = Bmc_Conv_be2bexp(be, Be_and(mgr, v(x), v(i)));
  ASSERT_EQ(node_get_type(back), AND);
  EXPECT_TRUE((node_get_left(back) == x && node_get_right(back) == i) ||
              (node_get_left(back) == i && node_get_right(back) == x));
}

}  // namespace
