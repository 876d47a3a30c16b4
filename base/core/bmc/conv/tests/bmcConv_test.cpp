#include "base/core/bmc/conv/bmcConv.h"

#include <gtest/gtest.h>

#include "base/core/enc/bool/BitValues.h"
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

/* A model of a boolean x, a booleanised s in {a, b, c}, an input i and a
   frozen f, split per time. */
class BmcModelTest : public EncTest {
 protected:
  BeEnc_ptr be = nullptr;
  BeMgr_ptr mgr = nullptr;
  node_ptr x = Nil, s = Nil, f = Nil, i = Nil, s0 = Nil, s1 = Nil;

  void SetUp() override
  {
    EncTest::SetUp();
    x = var("x");
    s = var("s");
    f = var("f");
    i = var("i");
    SymbLayer_ptr l = layer("model");
    SymbLayer_declare_state_var(l, x, boolean_type());
    SymbLayer_declare_state_var(l, s, enum_type({atom("a"), atom("b"), atom("c")}));
    SymbLayer_declare_frozen_var(l, f, boolean_type());
    SymbLayer_declare_input_var(l, i, boolean_type());
    BaseEnc_commit_layer(BASE_ENC(bool_enc()), "model");
    NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc(), s);
    ASSERT_EQ(NodeList_get_length(bits), 2);
    s0 = NodeList_get_elem_at(bits, NodeList_get_first_iter(bits));
    s1 = NodeList_get_elem_at(bits, NodeListIter_get_next(NodeList_get_first_iter(bits)));
    NodeList_destroy(bits);
    Enc_init_be_encoding(env);
    be = BeEnc_get(env);
    BaseEnc_commit_layer(BASE_ENC(be), "model");
    BaseEnc_commit_layer(BASE_ENC(be), "model_bool");
    mgr = BeEnc_get_be_manager(be);
  }
  /* The literal of name at time t (an untimed frozen one for t < 0). */
  void* lit(node_ptr name, int t, bool positive = true)
  {
    be_ptr v = t < 0 ? BeEnc_var_of_name(be, name) : BeEnc_timed_var_of_name(be, name, t);
    const int l = Be_Index_to_BeLiteral(mgr, BeEnc_index_of_var(be, v));
    return PTR_FROM_INT(void*, positive ? l : Be_BeLiteral_negate(mgr, l));
  }
  std::vector<node_ptr> conj(node_ptr c)
  {
    std::vector<node_ptr> result;
    for (; c != Nil; c = node_get_right(c)) {
      EXPECT_EQ(node_get_type(c), AND);
      result.push_back(node_get_left(c));
    }
    return result;
  }
  node_ptr eq(node_ptr v, node_ptr value) { return n(EQUAL, v, value); }
  /* The value of s for the given bits, as the encoding reads it. */
  node_ptr s_value(int b0, int b1)
  {
    BitValues_ptr values = BitValues_create(bool_enc(), s);
    BitValues_set(values, BoolEnc_get_index_from_bit(bool_enc(), s0), b0);
    BitValues_set(values, BoolEnc_get_index_from_bit(bool_enc(), s1), b1);
    node_ptr result = BoolEnc_get_value_from_var_bits(bool_enc(), values);
    BitValues_destroy(values);
    return result;
  }
  /* Walked in the order written (a list is a stack: pushed backwards). */
  Slist_ptr model()
  {
    std::vector<void*> lits = {lit(x, 0), lit(s0, 0, false), lit(i, 0, false), lit(s1, 0),
                               lit(f, -1), lit(x, 1, false), lit(s1, 1, false), lit(s0, 1),
                               lit(i, 1)};
    Slist_ptr m = Slist_create();
    for (auto it = lits.rbegin(); it != lits.rend(); ++it) Slist_push(m, *it);
    return m;
  }
  void release(node_ptr frozen, array_t* states, array_t* inputs)
  {
    NodeMgr_ptr nm = node_mgr();
    NodeMgr_free_list(nm, frozen);
    for (int t = 0; t < array_n(states); ++t) {
      NodeMgr_free_list(nm, array_fetch(node_ptr, states, t));
      NodeMgr_free_list(nm, array_fetch(node_ptr, inputs, t));
    }
    array_free(states);
    array_free(inputs);
  }
};

TEST_F(BmcModelTest, LiteralsGoInFrontOfTheirConjunction)
{
  Slist_ptr m = model();
  node_ptr frozen = Nil;
  array_t* states = nullptr;
  array_t* inputs = nullptr;
  Bmc_Conv_model2bexprs(be, m, 2, false, &frozen, &states, &inputs);
  Slist_destroy(m);
  ASSERT_EQ(array_n(states), 3);
  ASSERT_EQ(array_n(inputs), 3);
  using V = std::vector<node_ptr>;
  EXPECT_EQ(conj(array_fetch(node_ptr, states, 0)), (V{s1, n(NOT, s0), x}));
  EXPECT_EQ(conj(array_fetch(node_ptr, states, 1)), (V{s0, n(NOT, s1), n(NOT, x)}));
  EXPECT_EQ(array_fetch(node_ptr, states, 2), Nil);
  EXPECT_EQ(conj(array_fetch(node_ptr, inputs, 0)), (V{n(NOT, i)}));
  EXPECT_EQ(conj(array_fetch(node_ptr, inputs, 1)), (V{i}));
  EXPECT_EQ(array_fetch(node_ptr, inputs, 2), Nil);
  EXPECT_EQ(conj(frozen), (V{f}));
  release(frozen, states, inputs);
}

TEST_F(BmcModelTest, RegroupGivesOneEqualityPerVariable)
{
  Slist_ptr m = model();
  node_ptr frozen = Nil;
  array_t* states = nullptr;
  array_t* inputs = nullptr;
  Bmc_Conv_model2bexprs(be, m, 1, true, &frozen, &states, &inputs);
  Slist_destroy(m);
  ASSERT_EQ(array_n(states), 2);
  using V = std::vector<node_ptr>;
  node_ptr T = n(TRUEEXP), F = n(FALSEEXP);
  EXPECT_NE(s_value(0, 1), s_value(1, 0));
  EXPECT_EQ(conj(array_fetch(node_ptr, states, 0)), (V{eq(s, s_value(0, 1)), eq(x, T)}));
  EXPECT_EQ(conj(array_fetch(node_ptr, states, 1)), (V{eq(s, s_value(1, 0)), eq(x, F)}));
  EXPECT_EQ(conj(array_fetch(node_ptr, inputs, 0)), (V{eq(i, F)}));
  EXPECT_EQ(conj(array_fetch(node_ptr, inputs, 1)), (V{eq(i, T)}));
  EXPECT_EQ(conj(frozen), (V{eq(f, T)}));
  release(frozen, states, inputs);
}

TEST_F(BmcModelTest, StateLiteralBeyondTheBoundIsAnError)
{
  Slist_ptr m = Slist_create();
  Slist_push(m, lit(x, 3));
  node_ptr frozen = Nil;
  array_t* states = nullptr;
  array_t* inputs = nullptr;
  EXPECT_FALSE(ErrorMgr_guard(ErrorMgr_get(env), [&] {
    Bmc_Conv_model2bexprs(be, m, 2, false, &frozen, &states, &inputs);
  }));
  EXPECT_EQ(states, nullptr);
  Slist_destroy(m);
}

}  // namespace
