// The wff package: its services in the environment, the plain
// constructors, negation normal form, temporal depth and the failure
// paths of both.
#include <gtest/gtest.h>

#include "base/core/utils/Slist.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/MasterLogicRecognizer.h"
#include "base/core/wff/rewriters/WffRewriterCore.h"
#include "base/core/wff/tests/wff_test_env.h"

namespace {

class WffPkgTest : public WffTest {
 protected:
  Slist_ptr rewriters() { return SLIST(KavloEnv_get_value(env, ENV_WFF_REWRITER_LIST)); }
};

WffRewriterBase_ptr other_factory(KavloEnv_ptr) { return nullptr; }

TEST_F(WffPkgTest, InitStoresTheServicesAndTheCoreFactoryOnce)
{
  EXPECT_NE(ExprMgr_get(env), nullptr);
  EXPECT_NE(MasterLogicRecognizer_get(env), nullptr);
  ASSERT_NE(rewriters(), nullptr);
  ASSERT_EQ(Slist_get_size(rewriters()), 1u);
  EXPECT_EQ(Slist_top(rewriters()), reinterpret_cast<void*>(WffRewriterCore_create));

  wff_pkg_add_rewriter(env, WffRewriterCore_create);
  EXPECT_EQ(Slist_get_size(rewriters()), 1u);
  wff_pkg_add_rewriter(env, other_factory);
  EXPECT_EQ(Slist_get_size(rewriters()), 2u);
  EXPECT_EQ(Slist_top(rewriters()), reinterpret_cast<void*>(other_factory));
  wff_pkg_remove_rewriter(env, other_factory);
  EXPECT_EQ(Slist_get_size(rewriters()), 1u);
  EXPECT_EQ(Slist_top(rewriters()), reinterpret_cast<void*>(WffRewriterCore_create));
}

TEST_F(WffPkgTest, QuitRemovesTheServicesAndEmptiesTheMemo)
{
  Wff_to_nnf(env, no(var("a")));
  hash_ptr memo = KavloEnv_get_handled_hash_ptr(env, ENV_WFF_NNF_HASH);
  EXPECT_NE(assoc_get_keys(memo, nm, true), Nil);

  wff_pkg_quit(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_EXPR_MANAGER));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_MASTER_LOGIC_RECOGNIZER));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_WFF_REWRITER_LIST));
  EXPECT_EQ(assoc_get_keys(memo, nm, true), Nil);
  wff_pkg_init(env);  // for the fixture's quit
}

TEST_F(WffTest, AndOrSimplifyOnlyByTruthConstants)
{
  node_ptr a = var("a"), b = var("b");
  EXPECT_EQ(Wff_make_and(nm, F, T), F);
  EXPECT_EQ(Wff_make_and(nm, T, F), F);
  EXPECT_EQ(Wff_make_and(nm, T, a), a);
  EXPECT_EQ(Wff_make_and(nm, a, T), a);
  EXPECT_EQ(Wff_make_and(nm, a, a), and_(a, a));
  EXPECT_EQ(Wff_make_or(nm, T, F), T);
  EXPECT_EQ(Wff_make_or(nm, F, T), T);
  EXPECT_EQ(Wff_make_or(nm, F, a), a);
  EXPECT_EQ(Wff_make_or(nm, a, F), a);
  EXPECT_EQ(Wff_make_or(nm, a, b), or_(a, b));
  EXPECT_EQ(Wff_make_not(nm, no(a)), no(no(a)));
  EXPECT_EQ(Wff_make_implies(nm, T, a), n(IMPLIES, T, a));
}

TEST_F(WffTest, OpnextTimes)
{
  node_ptr a = var("a");
  EXPECT_EQ(Wff_make_opnext_times(nm, a, 0), a);
  EXPECT_EQ(Wff_make_opnext_times(nm, a, 3), X(X(X(a))));
}

TEST_F(WffTest, NegationNormalForm)
{
  node_ptr a = var("a"), b = var("b"), c = var("c");
  auto u = [&](int type, node_ptr x) { return n(type, x); };
  auto bin = [&](int type, node_ptr x, node_ptr y) { return n(type, x, y); };
  const struct {
    const char* what;
    node_ptr formula;
    node_ptr nnf;
  } cases[] = {
      {"!(a & G b)", no(and_(a, G(b))), or_(no(a), Fut(no(b)))},
      {"!(a -> b)", no(bin(IMPLIES, a, b)), and_(a, no(b))},
      {"a -> b", bin(IMPLIES, a, b), or_(no(a), b)},
      {"!TRUE", no(T), F},
      {"!FALSE", no(F), T},
      {"!(a U b)", no(bin(UNTIL, a, b)), bin(RELEASES, no(a), no(b))},
      {"!(a V b)", no(bin(RELEASES, a, b)), bin(UNTIL, no(a), no(b))},
      {"!(a S b)", no(bin(SINCE, a, b)), bin(TRIGGERED, no(a), no(b))},
      {"!(a T b)", no(bin(TRIGGERED, a, b)), bin(SINCE, no(a), no(b))},
      {"TRUE & a", and_(T, a), a},
      {"a | FALSE", or_(a, F), a},
      {"!!a", no(no(a)), a},
      {"!(a | b)", no(or_(a, b)), and_(no(a), no(b))},
      {"a <-> b", bin(IFF, a, b), and_(or_(no(a), b), or_(a, no(b)))},
      {"!(a <-> b)", no(bin(IFF, a, b)), or_(and_(a, no(b)), and_(no(a), b))},
      {"a xnor b", bin(XNOR, a, b), and_(or_(no(a), b), or_(a, no(b)))},
      {"a xor b", bin(XOR, a, b), or_(and_(a, no(b)), and_(no(a), b))},
      {"!(a xor b)", no(bin(XOR, a, b)), and_(or_(a, no(b)), or_(no(a), b))},
      {"!next(a)", no(next(a)), next(no(a))},
      {"!X a", no(X(a)), X(no(a))},
      {"!G a", no(G(a)), Fut(no(a))},
      {"!F a", no(Fut(a)), G(no(a))},
      {"!Y a", no(u(OP_PREC, a)), u(OP_NOTPRECNOT, no(a))},
      {"!Z a", no(u(OP_NOTPRECNOT, a)), u(OP_PREC, no(a))},
      {"!H a", no(u(OP_HISTORICAL, a)), u(OP_ONCE, no(a))},
      {"!O a", no(u(OP_ONCE, a)), u(OP_HISTORICAL, no(a))},
      {"G !(x = 1)", G(no(eq(c, num(1)))), G(no(eq(c, num(1))))},
      {"case c : a; TRUE : b; esac",
       n(CASE, n(COLON, c, a), n(CASE, n(COLON, T, b), n(FAILURE))),
       or_(and_(c, a), and_(no(c), b))},
      {"!(case c : a; TRUE : b; esac)",
       no(n(IFTHENELSE, n(COLON, c, a), n(CASE, n(COLON, T, b), n(FAILURE)))),
       and_(or_(no(c), no(a)), or_(c, no(b)))},
      {"case FALSE : a; c : b; esac",
       n(CASE, n(COLON, F, a), n(CASE, n(COLON, c, b), n(CASE, n(COLON, T, a), n(FAILURE)))),
       or_(and_(c, b), and_(no(c), a))},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Wff_to_nnf(env, k.formula), k.nnf) << k.what;
  }
  EXPECT_EQ(Wff_to_nnf(env, Nil), Nil);
  EXPECT_EQ(take_err(), "");
}

TEST_F(WffTest, NnfIsMemoisedByFormulaAndPolarity)
{
  node_ptr f = no(and_(var("a"), G(var("b"))));
  node_ptr first = Wff_to_nnf(env, f);
  hash_ptr memo = KavloEnv_get_handled_hash_ptr(env, ENV_WFF_NNF_HASH);
  EXPECT_EQ(find_assoc(memo, n(CONS, f, NODE_FROM_INT(1))), first);
  // A planted entry is what the next call returns.
  insert_assoc(memo, n(CONS, f, NODE_FROM_INT(1)), T);
  EXPECT_EQ(Wff_to_nnf(env, f), T);
  EXPECT_EQ(w2w_wff_mk_nnf(memo, nm, f, 0), and_(var("a"), G(var("b"))));
}

TEST_F(WffTest, FailureInAConditionalIsReportedByKindAndTakenAsTrue)
{
  node_ptr c = var("c"), a = var("a");
  const struct {
    int kind;
    const char* warning;
  } cases[] = {
      {1, "Warning: at line 4 CASE expression might contain not exhaustive conditions.\n"},
      {0, "Warning: at line 4 expression might contain a division by zero.\n"},
      {2, "Warning: at line 4 expression might result in array subscripting out of bounds.\n"},
  };
  for (const auto& k : cases) {
    node_ptr failure = ErrorMgr_failure_make(errmgr(), "failed", k.kind, 4);
    node_ptr f = n(CASE, n(COLON, c, a), failure);
    EXPECT_EQ(w2w_wff_expand_case(env, f), or_(and_(c, a), no(c))) << k.kind;
    EXPECT_EQ(take_err().rfind(k.warning, 0), 0u) << k.kind;
  }
  EXPECT_EQ(Wff_to_nnf(env, n(CASE, n(COLON, c, a), ErrorMgr_failure_make(errmgr(), "x", 1, 4))),
            or_(and_(c, a), no(c)));
  take_err();

  // Any other kind is an error.
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "unknown failure", 7, 4);
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { w2w_wff_expand_case(env, failure); }));
  EXPECT_NE(take_err().find("unknown failure"), std::string::npos);
  EXPECT_EQ(w2w_wff_expand_case(env, a), a);
}

TEST_F(WffTest, NnfOfANonFormulaIsAnInternalError)
{
  const struct {
    node_ptr formula;
    const char* message;
  } cases[] = {
      {and_(var("a"), n(PLUS, var("x"), num(1))), "w2w_wff_mk_nnf: unexpected TOKEN 210\n"},
      {no(atom("a")), "w2w_wff_mk_nnf: unexpected leaf 166\n"},
      {n(MOD, var("x"), num(2)), "w2w_wff_mk_nnf: unexpected mod operator\n"},
      {n(EX, var("a")), "w2w_wff_mk_nnf: unexpected TOKEN 176\n"},
  };
  for (const auto& k : cases) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { Wff_to_nnf(env, k.formula); }));
    std::string text = take_err();
    EXPECT_NE(text.find("*** internal error ***"), std::string::npos) << text;
    EXPECT_NE(text.find(k.message), std::string::npos) << text;
  }
}

TEST_F(WffTest, TemporalDepth)
{
  node_ptr a = var("a"), b = var("b");
  const struct {
    const char* what;
    node_ptr formula;
    int depth;
  } cases[] = {
      {"a U X b", n(UNTIL, a, X(b)), 2},
      {"a & b", and_(a, b), 0},
      {"G F a", G(Fut(a)), 2},
      {"X a | (a S O b)", or_(X(a), n(SINCE, a, n(OP_ONCE, b))), 2},
      {"!H a", no(n(OP_HISTORICAL, a)), 1},
      {"(a <-> b) & (G a V b)", and_(n(IFF, a, b), n(RELEASES, G(a), b)), 2},
      {"bool(w) = TRUE", eq(n(CAST_BOOL, a), T), 0},
  };
  for (const auto& k : cases) EXPECT_EQ(Wff_get_depth(env, k.formula), k.depth) << k.what;
}

TEST_F(WffTest, DepthOfANonNnfFormulaIsAnInternalError)
{
  node_ptr a = var("a");
  const struct {
    node_ptr formula;
    const char* message;
  } cases[] = {
      {n(IMPLIES, a, a), "implies should have been nnf-ef away!\n"},
      {and_(a, n(EX, a)), "Unexpected CTL operator, node type 176\n"},
      {G(next(a)), "Unexpected node, node type 215\n"},
      {atom("a"), "Unexpected leaf, node type 166\n"},
  };
  for (const auto& k : cases) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { Wff_get_depth(env, k.formula); }));
    std::string text = take_err();
    EXPECT_NE(text.find(k.message), std::string::npos) << text;
  }
}

}  // namespace
