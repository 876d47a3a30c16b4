// The propositional test, the invariant shapes of LTL formulas and the
// specification rewriter, over a small model declared in the environment's
// symbol table, with real flat hierarchies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/compile/compilePkg.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/utils/Set.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/rewriters/WffRewriterCore.h"
#include "base/core/wff/tests/wff_test_env.h"

namespace {

typedef std::vector<node_ptr> Nodes;

class RewriterTest : public WffTest {
 protected:
  SymbTable_ptr st = nullptr;
  SymbLayer_ptr model = nullptr;
  SymbLayer_ptr layer = nullptr;  // where the rewriter declares its monitors
  FlatHierarchy_ptr fh = nullptr;
  MasterWffRewriter_ptr master = nullptr;
  ExprMgr_ptr em = nullptr;
  node_ptr s = Nil, t = Nil, i = Nil, x = Nil, y = Nil;

  void SetUp() override
  {
    WffTest::SetUp();
    bring_up_core<CorePart::Compile>();
    st = SymbTable_get(env);
    model = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    layer = SymbTable_create_layer(st, "monitors", LAYER_INSERT_DEFAULT);
    em = ExprMgr_get(env);
    s = var("s"), t = var("t"), i = var("i"), x = var("x"), y = var("y");
    for (node_ptr b : {s, t}) SymbLayer_declare_state_var(model, b, type(SYMB_TAG_BOOLEAN));
    for (node_ptr k : {x, y}) SymbLayer_declare_state_var(model, k, type(SYMB_TAG_INTEGER));
    SymbLayer_declare_input_var(model, i, type(SYMB_TAG_BOOLEAN));
    SymbLayer_declare_frozen_var(model, var("f"), type(SYMB_TAG_BOOLEAN));
    SymbLayer_declare_constant(model, atom("c"));
    fh = FlatHierarchy_create(st);
    master = MasterWffRewriter_create(env);
  }

  void TearDown() override
  {
    if (master != nullptr) MasterWffRewriter_destroy(master);
    FlatHierarchy_destroy(fh);
    WffTest::TearDown();
  }

  SymbType_ptr type(SymbTypeTag tag) { return SymbType_create(env, tag, Nil); }

  // The rewritten formula and specification type; the pair is freed.
  std::pair<node_ptr, int> rewrite(node_ptr spec, int spec_type,
                                   WffRewriteMethod method = WFF_REWRITE_METHOD_STANDARD,
                                   WffRewritingType type = WFF_REWRITE_INPUTS_AND_NEXT,
                                   bool initial = true, bool negate = false)
  {
    Pair_ptr pair = MasterWffRewriter_rewrite_formula(master, method, type, layer, fh, spec,
                                                      (short)spec_type, initial, negate);
    EXPECT_NE(pair, nullptr);
    if (pair == nullptr) return {Nil, 0};
    std::pair<node_ptr, int> result(NODE_PTR(Pair_get_first(pair)),
                                    PTR_TO_INT(Pair_get_second(pair)));
    Pair_destroy(pair);
    return result;
  }

  // The monitors the rewriter declared, in declaration order.
  Nodes declared()
  {
    Nodes result;
    SymbTableIter iter;
    for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_ALL); !SymbLayer_iter_is_end(layer, &iter);
         SymbLayer_iter_next(layer, &iter)) {
      result.push_back(SymbLayer_iter_get_symbol(layer, &iter));
    }
    return result;
  }
  node_ptr monitor(size_t k)
  {
    Nodes all = declared();
    EXPECT_LT(k, all.size());
    return k < all.size() ? all[k] : Nil;
  }
  Nodes vars()
  {
    Nodes result;
    Set_t set = FlatHierarchy_get_vars(fh);
    for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
      result.push_back(Set_get_member_at(set, it));
    }
    return result;
  }
  // The conjunction the flat hierarchy keeps for the constraints, in order.
  node_ptr conj(const Nodes& parts)
  {
    node_ptr result = Nil;
    for (node_ptr p : parts) result = ExprMgr_and_nil(em, result, p);
    return result;
  }
  node_ptr init() { return FlatHierarchy_get_init(fh); }
  node_ptr invar() { return FlatHierarchy_get_invar(fh); }
  node_ptr trans() { return FlatHierarchy_get_trans(fh); }

  node_ptr iff(node_ptr a, node_ptr b) { return n(IFF, a, b); }
  node_ptr implies(node_ptr a, node_ptr b) { return n(IMPLIES, a, b); }
  void expect_model_untouched()
  {
    EXPECT_TRUE(declared().empty());
    EXPECT_TRUE(vars().empty());
    EXPECT_EQ(Nil, init());
    EXPECT_EQ(Nil, invar());
    EXPECT_EQ(Nil, trans());
  }
};

/* ---------------------------------------------------- propositional test */

TEST_F(RewriterTest, PropositionalFormulas)
{
  node_ptr p = eq(s, t);
  node_ptr bad = and_(s, x);
  const struct {
    const char* what;
    node_ptr formula;
    bool allow_next;
    bool propositional;
  } cases[] = {
      {"s = t", p, false, true},
      {"next(x) = y with next", eq(next(x), y), true, true},
      {"next(x) = y without next", eq(next(x), y), false, false},
      {"G p", G(p), true, false},
      {"AG p", n(AG, p), true, false},
      {"x + 1 (not boolean)", n(PLUS, x, num(1)), true, false},
      {"ill formed", bad, true, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Wff_is_propositional(st, k.formula, Nil, k.allow_next), k.propositional) << k.what;
  }
}

/* ----------------------------------------------------- invariant shapes */

TEST_F(RewriterTest, Ltl2InvarKinds)
{
  node_ptr p = eq(s, t), q = no(t), r = s;
  const struct {
    const char* what;
    node_ptr formula;
    int kind;
  } cases[] = {
      {"p", p, 0},
      {"G p", G(p), 1},
      {"G G p", G(G(p)), 1},
      {"G (p & G q)", G(and_(p, G(q))), 1},
      {"G p & G q", and_(G(p), G(q)), 1},
      {"p & G q", and_(p, G(q)), 2},
      {"p -> G q", implies(p, G(q)), 3},
      {"G p -> G q", implies(G(p), G(q)), 4},
      {"(r & G p) -> G q", implies(and_(r, G(p)), G(q)), 5},
      {"!p | G q", or_(no(p), G(q)), 3},
      {"G q | !(G p)", or_(G(q), no(G(p))), 4},
      {"G p -> q", implies(G(p), q), 6},
      {"p | G q", or_(p, G(q)), 6},
      {"G F p", G(Fut(p)), 6},
      {"G (p -> G q)", G(implies(p, G(q))), 6},
      {"m.(G p)", n(CONTEXT, atom("m"), G(p)), 1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(master_wff_rewriter_get_ltl2invar_kind(st, k.formula, Nil, 6), k.kind) << k.what;
  }
}

TEST_F(RewriterTest, AssumptionMembersGoToInitInvarOrTrans)
{
  node_ptr p = eq(s, t);
  master_wff_rewriter_init_invariant_process_members(
      st, and_(s, and_(G(p), G(and_(i, G(next(s)))))), fh, false);
  EXPECT_EQ(init(), s);
  EXPECT_EQ(invar(), p);
  EXPECT_EQ(trans(), conj({i, next(s)}));
}

/* ------------------------------------------------- inputs and next values */

TEST_F(RewriterTest, StateInvariantIsKeptAsItIs)
{
  node_ptr p = and_(s, or_(t, and_(var("f"), eq(s, atom("c")))));
  auto result = rewrite(p, INVARSPEC);
  EXPECT_EQ(result.first, p);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();
}

TEST_F(RewriterTest, InvariantOverAnInputBecomesAMonitor)
{
  node_ptr p = eq(i, s);
  auto result = rewrite(p, INVARSPEC);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, v);
  EXPECT_EQ(result.second, INVARSPEC);
  EXPECT_EQ(declared(), Nodes({v}));
  EXPECT_EQ(vars(), Nodes({v}));
  EXPECT_EQ(trans(), iff(v, p));
  EXPECT_EQ(Nil, init());
}

TEST_F(RewriterTest, DelayedMethodStartsTheMonitorAtItsInitialValue)
{
  node_ptr p = eq(i, s);
  auto result = rewrite(p, INVARSPEC, WFF_REWRITE_METHOD_DELAYED,
                        WFF_REWRITE_INPUTS_AND_NEXT, /*initial=*/false);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, v);  // no X in invariants
  EXPECT_EQ(init(), no(v));
  EXPECT_EQ(trans(), iff(next(v), p));
}

TEST_F(RewriterTest, NextBelowGloballyWithTheDelayedMethod)
{
  node_ptr p = eq(next(x), y);
  auto result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_DELAYED);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, G(X(v)));
  EXPECT_EQ(result.second, LTLSPEC);
  EXPECT_EQ(init(), v);
  EXPECT_EQ(trans(), iff(next(v), p));
}

TEST_F(RewriterTest, InputBesideATemporalOperandIsReplaced)
{
  auto result = rewrite(and_(Fut(s), i), LTLSPEC);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, and_(Fut(s), v));
  EXPECT_EQ(trans(), iff(v, i));
}

TEST_F(RewriterTest, EveryProblematicOperandGetsItsOwnMonitor)
{
  // (i U next(s)) | G (s & F i): three monitors, in the order met.
  node_ptr f = or_(n(UNTIL, i, next(s)), G(and_(s, Fut(i))));
  auto result = rewrite(f, LTLSPEC);
  node_ptr v0 = monitor(0), v1 = monitor(1), v2 = monitor(2);
  EXPECT_EQ(result.first, or_(n(UNTIL, v0, v1), G(and_(s, Fut(v2)))));
  EXPECT_EQ(vars(), Nodes({v0, v1, v2}));
  EXPECT_EQ(trans(), conj({iff(v0, i), iff(v1, next(s)), iff(v2, i)}));
}

TEST_F(RewriterTest, WholeProblematicPropertyIsOneMonitor)
{
  // No temporal operator: the whole formula is replaced (X v when delayed).
  node_ptr p = eq(next(x), y);
  auto result = rewrite(p, LTLSPEC, WFF_REWRITE_METHOD_DELAYED);
  EXPECT_EQ(result.first, X(monitor(0)));
  EXPECT_EQ(trans(), iff(next(monitor(0)), p));
}

TEST_F(RewriterTest, BitsAndBoundedOperatorsKeepTheirPayload)
{
  // The bit index of a BIT and the bounds of a bounded operator are kept.
  node_ptr bit = n(BIT, i, NODE_FROM_INT(2));
  node_ptr bounds = n(TWODOTS, num(1), num(3));
  auto result = rewrite(n(BOUNDED_UNTIL, bit, bounds), LTLSPEC);
  EXPECT_EQ(result.first, n(BOUNDED_UNTIL, monitor(0), bounds));
  EXPECT_EQ(trans(), iff(monitor(0), bit));
}

TEST_F(RewriterTest, NullSpecificationGivesNull)
{
  EXPECT_EQ(MasterWffRewriter_rewrite_formula(master, WFF_REWRITE_METHOD_STANDARD,
                                              WFF_REWRITE_INPUTS_AND_NEXT, layer, fh, Nil,
                                              LTLSPEC, true, false),
            nullptr);
}

/* ---------------------------------------------- LTL properties to invariants */

TEST_F(RewriterTest, GloballyBecomesAnInvariant)
{
  node_ptr p = eq(s, t);
  auto result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, p);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();

  result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT,
                   true, /*negate=*/true);
  EXPECT_EQ(result.first, no(p));
  EXPECT_EQ(result.second, INVARSPEC);
}

TEST_F(RewriterTest, ConjoinedInvariantsBecomeOneInvariant)
{
  node_ptr f = var("f");
  auto result = rewrite(and_(G(s), G(and_(t, G(f)))), LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                        WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, and_(s, and_(t, f)));
  EXPECT_EQ(result.second, INVARSPEC);
}

TEST_F(RewriterTest, ImplicationMovesItsAssumptionIntoTheModel)
{
  const struct {
    const char* what;
    node_ptr formula;
    Nodes init, invar, trans;
  } cases[] = {
      {"s -> G t", implies(s, G(t)), {s}, {}, {}},
      {"G s -> G t", implies(G(s), G(t)), {}, {s}, {}},
      {"G i -> G t", implies(G(i), G(t)), {}, {}, {i}},
      {"G next(s) -> G t", implies(G(next(s)), G(t)), {}, {}, {next(s)}},
      {"!s | G t", or_(no(s), G(t)), {s}, {}, {}},
      {"G t | !(G s)", or_(G(t), no(G(s))), {}, {s}, {}},
  };
  for (const auto& k : cases) {
    FlatHierarchy_destroy(fh);
    fh = FlatHierarchy_create(st);
    auto result = rewrite(k.formula, LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                          WFF_REWRITE_LTL_TO_INVARIANT);
    EXPECT_EQ(result.first, t) << k.what;
    EXPECT_EQ(result.second, INVARSPEC) << k.what;
    // merged sections that received nothing hold TRUE; compared as shared nodes
    auto section = [&](node_ptr e) { return e == Nil ? T : NodeMgr_normalize_node(nm, e); };
    auto text = [&](node_ptr e) {
      char* p = MasterPrinter_sprint_node(
          MasterPrinter_get(env), e);
      std::string r = p ? p : "";
      free(p);
      return r;
    };
    EXPECT_EQ(section(init()), section(conj(k.init))) << k.what;
    EXPECT_EQ(section(invar()), section(conj(k.invar))) << k.what;
    EXPECT_EQ(section(trans()), section(conj(k.trans)))
        << k.what << ": " << text(section(trans())) << " vs " << text(section(conj(k.trans)));
  }
}

TEST_F(RewriterTest, InvariantOverInputsIsMonitoredAfterTheConversion)
{
  auto result = rewrite(implies(s, G(i)), LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                        WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, monitor(0));
  EXPECT_EQ(result.second, INVARSPEC);
  EXPECT_EQ(init(), s);
  EXPECT_EQ(trans(), iff(monitor(0), i));
}

TEST_F(RewriterTest, PropertiesOfOtherShapesStayLtl)
{
  // Rewritten only as far as inputs and next values require.
  node_ptr f = and_(s, G(t));
  auto result = rewrite(f, LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, f);
  EXPECT_EQ(result.second, LTLSPEC);

  result = rewrite(G(Fut(i)), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, G(Fut(monitor(0))));
  EXPECT_EQ(result.second, LTLSPEC);
}

TEST_F(RewriterTest, InvariantSpecificationWithTheConversionIsFilled)
{
  auto result = rewrite(s, INVARSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, s);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();
}

/* -------------------------------------------------------------- failures */

TEST_F(RewriterTest, CtlOperatorInAPropertyToRewrite)
{
  EXPECT_EXIT((errors_to_stderr(), rewrite(and_(n(EX, s), i), SPEC)),
              testing::ExitedWithCode(1), "Error: .*: unexpected operator of type 176\n");
}

TEST_F(RewriterTest, UnknownIdentifierEndsTheProgram)
{
  EXPECT_EXIT((errors_to_stderr(), rewrite(G(and_(var("nobody"), i)), LTLSPEC)),
              testing::ExitedWithCode(1),
              "\"nobody\" undefined");
}

TEST_F(RewriterTest, UnexpectedSpecificationTypeOrRewritingType)
{
  EXPECT_EXIT(rewrite(s, TRANS), testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(rewrite(i, LTLSPEC, WFF_REWRITE_METHOD_STANDARD, (WffRewritingType)2),
              testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(rewrite(G(i), LTLSPEC, (WffRewriteMethod)5), testing::ExitedWithCode(4),
              "reached invalid code");
}

TEST_F(RewriterTest, NoRewriterForTheFormula)
{
  MasterWffRewriter_destroy(master);
  wff_pkg_remove_rewriter(env, WffRewriterCore_create);
  master = MasterWffRewriter_create(env);
  wff_pkg_add_rewriter(env, WffRewriterCore_create);
  EXPECT_EXIT((errors_to_stderr(), rewrite(i, LTLSPEC)), testing::ExitedWithCode(1),
              "Error: no compatible wff rewriter found for expression:\ni\n");
}

TEST_F(RewriterTest, CoreRewriterCopy)
{
  WffRewriterBase_ptr core = WffRewriterCore_create(env);
  WffRewriterBase_ptr copy = WFF_REWRITER_BASE(Object_copy(OBJECT(core)));
  EXPECT_STREQ(NodeWalker_get_name(NODE_WALKER(copy)), "Wff rewriter core");
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(copy), Nil));
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(copy), n(TRANS)));
  EXPECT_FALSE(NodeWalker_can_handle(NODE_WALKER(copy), n(PSL_SERE)));
  NodeList_ptr list = NodeList_create();
  node_ptr f = and_(s, t);
  EXPECT_EQ(WffRewriterBase_rewrite_formula(copy, WFF_REWRITE_METHOD_STANDARD, layer, fh, &f,
                                            INVARSPEC, list),
            WFF_REWRITE_FORMULA_KIND_STATE);
  EXPECT_TRUE(WffRewriterBase_is_rewriting_needed(copy, st, WFF_REWRITE_LTL_TO_INVARIANT, f, Nil));
  NodeList_destroy(list);
  NodeWalker_destroy(NODE_WALKER(copy));
  NodeWalker_destroy(NODE_WALKER(core));
}

}  // namespace
