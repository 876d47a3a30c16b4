// Logic recognizers: the kind of a table of formulas, the cache, contexts,
// delegation to other recognizers and the failure paths.
#include <gtest/gtest.h>

#include "base/core/wff/LogicRecognizerBase_private.h"
#include "base/core/wff/LogicRecognizerCore.h"
#include "base/core/wff/MasterLogicRecognizer_private.h"
#include "base/core/wff/tests/wff_test_env.h"

namespace {

class LogicRecognizerTest : public WffTest {
 protected:
  MasterLogicRecognizer_ptr master()
  {
    return MasterLogicRecognizer_get(env);
  }
  LogicType recognize(node_ptr e, node_ptr ctx = Nil)
  {
    return MasterLogicRecognizer_recognize(master(), e, ctx);
  }
};

TEST_F(LogicRecognizerTest, KindsOfFormulas)
{
  node_ptr a = var("a"), b = var("b"), c = var("c");
  const struct {
    const char* what;
    node_ptr formula;
    LogicType kind;
  } cases[] = {
      {"a", a, LOGIC_PROPOSITIONAL},
      {"TRUE", T, LOGIC_PROPOSITIONAL},
      {"!a", no(a), LOGIC_PROPOSITIONAL},
      {"a + 1 = b", eq(n(PLUS, a, num(1)), b), LOGIC_PROPOSITIONAL},
      {"bool(w[3:0])", n(CAST_BOOL, n(BIT_SELECTION, a, n(COLON, num(3), num(0)))),
       LOGIC_PROPOSITIONAL},
      {"a & next(b)", and_(a, next(b)), LOGIC_NEXT},
      {"case a : next(b); esac", n(CASE, n(COLON, a, next(b)), n(FAILURE)), LOGIC_NEXT},
      {"f(a, next(b))", n(NFUNCTION, atom("f"), n(CONS, a, n(CONS, next(b)))), LOGIC_NEXT},
      {"next(G a): NEXT is not inspected", next(G(a)), LOGIC_NEXT},
      {"G a & EX b", and_(G(a), n(EX, b)), LOGIC_CTL},
      {"G EX a: temporal operands are not inspected", G(n(EX, a)), LOGIC_LTL},
      {"a U b", n(UNTIL, a, b), LOGIC_LTL},
      {"X a -> AG b", n(IMPLIES, X(a), n(AG, b)), LOGIC_CTL},
      {"a | A[b U c]", or_(a, n(AU, b, c)), LOGIC_CTL},
      {"O a <-> next(b)", n(IFF, n(OP_ONCE, a), next(b)), LOGIC_LTL},
      {"a.(next(b))", n(CONTEXT, atom("m"), next(b)), LOGIC_NEXT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recognize(c.formula), c.kind) << c.what;
  }
  EXPECT_EQ(take_err(), "");
}

TEST_F(LogicRecognizerTest, MergeIsTheGreaterKind)
{
  EXPECT_EQ(MasterLogicRecognizer_merge(master(), LOGIC_NEXT, LOGIC_LTL), LOGIC_LTL);
  EXPECT_EQ(MasterLogicRecognizer_merge(master(), LOGIC_CTL, LOGIC_PROPOSITIONAL), LOGIC_CTL);
}

TEST_F(LogicRecognizerTest, CompositesAreCachedPerContext)
{
  node_ptr f = and_(var("a"), next(var("b")));
  node_ptr ctx = atom("m");
  EXPECT_EQ(master_logic_recognizer_lookup(master(), f, Nil), 0);

  EXPECT_EQ(recognize(f), LOGIC_NEXT);
  EXPECT_EQ(master_logic_recognizer_lookup(master(), f, Nil), LOGIC_NEXT);
  EXPECT_EQ(master_logic_recognizer_lookup(master(), f, ctx), 0);

  // A planted entry shows that the second request reads the cache.
  master_logic_recognizer_insert(master(), f, Nil, LOGIC_CTL);
  EXPECT_EQ(recognize(f), LOGIC_CTL);
  // The same formula in another context is recognized again.
  EXPECT_EQ(recognize(f, ctx), LOGIC_NEXT);
  EXPECT_EQ(master_logic_recognizer_lookup(master(), f, ctx), LOGIC_NEXT);
}

TEST_F(LogicRecognizerTest, ContextNodeIsItsBodyInThatContext)
{
  node_ptr body = and_(var("a"), next(var("b")));
  node_ptr ctx = atom("m");
  EXPECT_EQ(recognize(n(CONTEXT, ctx, body)), LOGIC_NEXT);
  EXPECT_EQ(master_logic_recognizer_lookup(master(), body, ctx), LOGIC_NEXT);
  EXPECT_EQ(master_logic_recognizer_lookup(master(), body, Nil), 0);
}

TEST_F(LogicRecognizerTest, NodeNoRecognizerHandlesGivesNoneAndWarning)
{
  const std::string header = "Warning: no compatible logic recognizer found for expression:\n";
  EXPECT_EQ(recognize(n(PSL_SERE, var("a"))), LOGIC_NONE);
  std::string text = take_err();
  EXPECT_EQ(text.rfind(header, 0), 0u) << text;
  EXPECT_NE(text.find('\n', header.size()), std::string::npos) << text;

  // A child outside the core range reaches the master too.
  EXPECT_EQ(recognize(and_(var("a"), n(PSL_SERE, var("b")))), LOGIC_NONE);
  EXPECT_EQ(take_err().rfind(header, 0), 0u);

  MasterLogicRecognizer_ptr empty = MasterLogicRecognizer_create_empty(env);
  EXPECT_EQ(MasterLogicRecognizer_recognize(empty, var("a"), Nil), LOGIC_NONE);
  text = take_err();
  EXPECT_EQ(text.rfind(header + "a\n", 0), 0u) << text;
  EXPECT_GT(text.size(), header.size() + 2) << "the sexp form follows";
  MasterLogicRecognizer_destroy(empty);
}

// A recognizer for the PSL range that calls every PSL node LTL.
LogicType psl_as_ltl(LogicRecognizerBase_ptr, node_ptr, node_ptr) { return LOGIC_LTL; }

TEST_F(LogicRecognizerTest, ChildrenOutsideTheCoreRangeGoToTheirRecognizer)
{
  LogicRecognizerBase_ptr psl = ALLOC(LogicRecognizerBase, 1);
  logic_recognizer_base_init(psl, env, "psl", PSL_OP_FIRST, 62, false);
  psl->recognize = psl_as_ltl;
  ASSERT_TRUE(MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master()), NODE_WALKER(psl)));

  EXPECT_EQ(recognize(and_(var("a"), n(PSL_SERE, var("b")))), LOGIC_LTL);
  EXPECT_EQ(take_err(), "");
  // Destroyed with the master by wff_pkg_quit.
}

TEST_F(LogicRecognizerTest, UnhandledOperatorEndsTheProgram)
{
  node_ptr f = and_(var("a"), n(TRIGGERED, var("b"), var("c")));
  EXPECT_EXIT((errors_to_stderr(), recognize(f)), testing::ExitedWithCode(1),
              "Internal Error: unhandled operator in expr \n");
}

TEST_F(LogicRecognizerTest, BaseRecognizeIsPureVirtual)
{
  LogicRecognizerBase_ptr base = ALLOC(LogicRecognizerBase, 1);
  logic_recognizer_base_init(base, env, "base", PSL_OP_FIRST, 62, false);
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    LogicRecognizerBase_recognize(base, var("a"), Nil);
  }));
  EXPECT_NE(take_err().find("logic_recognizer_base_recognize: Pure virtual method\n"),
            std::string::npos);
  Object_destroy(OBJECT(base), NULL);
}

TEST_F(LogicRecognizerTest, CoreRecognizerCoversTheExpressionTypes)
{
  LogicRecognizerCore_ptr core = LogicRecognizerCore_create(env);
  EXPECT_STREQ(NodeWalker_get_name(NODE_WALKER(core)), "Core WFF Logic Recognizer");
  EXPECT_FALSE(NodeWalker_can_handle(NODE_WALKER(core), n(SYNTAX_ERROR)));
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(core), n(FAILURE)));
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(core), n(OP_TIMED_PREC)));
  EXPECT_FALSE(NodeWalker_can_handle(NODE_WALKER(core), n(KAVLO_EXPR_SYMBOL_LAST)));
  EXPECT_FALSE(NodeWalker_can_handle(NODE_WALKER(core), Nil));
  NodeWalker_destroy(NODE_WALKER(core));
}

}  // namespace
