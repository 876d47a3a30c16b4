// The PSL printer, alone and mixed with core expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/node/printers/PrinterPsl.h"
#include "expr_test_env.h"

namespace {

class PslPrinterTest : public ExprEnvTest {};

TEST_F(PslPrinterTest, Forms) {
  struct Case {
    node_ptr expr;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // SEREs
      {find(PSL_SERE, a), "{a}"},
      {find(PSL_SERE, find(PSL_SERE_CONCAT, a, b)), "{a; b}"},
      {find(PSL_SERE_FUSION, a, b), "{a : b}"},
      {find(PSL_SERE_COMPOUND, find(AND, a, b)), "{a & b}"},
      {find(PSL_SERE_COMPOUND, find(PSL_AND_AND, a, b)), "{a && b}"},
      {find(PSL_SERE_COMPOUND, find(OR, a, b)), "{a | b}"},
      {find(PSL_SERE_REPEATED, find(PSL_REP_STAR)), "{[*]}"},
      {find(PSL_SERE_REPEATED, find(PSL_REP_STAR, a), num(3)), "{a[*3]}"},
      {find(PSL_SERE_REPEATED, find(PSL_REP_EQUAL, a), num(3)), "{a[=3]}"},
      {find(PSL_SERE_REPEATED, find(PSL_REP_GOTO, a), find(PSL_RANGE, num(1), num(2))),
       "{a[->1:2]}"},
      {find(PSL_SERE_REPEATED, find(PSL_REP_PLUS, a)), "{a[+]}"},
      {find(PSL_BRACED_LIST, list({a, b})), "{a, b}"},
      {find(PSL_REPLICATED_PROP, a, b), "( a : b )"},
      {find(PSL_INF), "inf"},
      // Replicators
      {find(PSL_FORALL, atom("i"), find(CONS, Nil, find(BOOLEAN))), "forall i in boolean"},
      {find(PSL_FORANY, atom("i"), find(CONS, num(2), list({a, b}))),
       "forany i [2] in {a, b}"},
      // Suffix implications
      {find(PSL_SUFFIX_OVERLAP, find(CONS, a, b)), "(a |-> b)"},
      {find(PSL_SUFFIX_DIAMOND, find(CONS, a, b)), "(a <>-> b)"},
      {find(PSL_SUFFIX_NEXT, find(CONS, a, b), find(TRUEEXP)), "(a |=> b!)"},
      // "!" follows a SERE only: a strong overlap of a property is {r} (p).
      {find(PSL_SUFFIX_OVERLAP, find(CONS, find(PSL_SERE, a), find(PSL_SERE, b)), find(TRUEEXP)),
       "({a} |-> {b}!)"},
      {find(PSL_SUFFIX_OVERLAP, find(CONS, find(PSL_SERE, a), find(PSL_ALWAYS, b)), find(TRUEEXP)),
       "({a} (always (b)))"},
      // Unary and bounded operators
      {find(PSL_ALWAYS, a), "always (a)"},
      {find(PSL_ALWAYS, find(PSL_SERE, a)), "always {a}"},
      {find(PSL_NEVER, find(AND, a, b)), "never ((a & b))"},
      {find(PSL_EVENTUALLY_STRONG, a), "eventually! (a)"},
      {find(PSL_WITHIN_STRONG, find(CONS, a, b), c), "within! (a, b) c"},
      {find(PSL_WITHIN, find(CONS, a, b), c), "within (a, b) c"},
      {find(PSL_WITHIN_STRONG_INCL, find(CONS, a, b), c), "within!_ (a, b) c"},
      {find(PSL_WITHIN_INCL, find(CONS, a, b), c), "within_ (a, b) c"},
      {find(PSL_WHILENOT, a, b), "whilenot (a) b"},
      {find(PSL_WHILENOT_STRONG_INCL, a, b), "whilenot!_ (a) b"},
      {find(PSL_NEXT_EVENT_A_STRONG, a, find(CONS, num(1), c)), "next_event_a! (c) [1] (a)"},
      {find(PSL_NEXT_EVENT_E, a, find(CONS, num(1), c)), "next_event_e (c) [1] (a)"},
      {find(PSL_NEXT_EVENT, a, find(CONS, Nil, c)), "next_event (c) (a)"},
      {find(PSL_NEXT_EVENT_STRONG, a, find(CONS, num(2), c)), "next_event! (c) [2] (a)"},
      {find(PSL_NEXT_A, a, find(CONS, find(PSL_RANGE, num(1), num(3)))), "next_a [1:3] (a)"},
      {find(PSL_NEXT_E_STRONG, a, find(CONS, num(1))), "next_e! [1] (a)"},
      {find(PSL_NEXT_STRONG, a, find(CONS, num(2))), "next! [2] (a)"},
      {find(PSL_NEXT, a), "next (a)"},
      {find(PSL_X, a), "X(a)"},
      {find(PSL_X_STRONG, a, find(CONS, num(2))), "X! [2] (a)"},
      // Binary operators
      {find(PSL_BEFORE_STRONG, a, b), "(a before! b)"},
      {find(PSL_BEFORE_INCL, a, b), "(a before_ b)"},
      {find(PSL_UNTIL_STRONG, a, b), "(a until! b)"},
      {find(PSL_UNTIL, a, b), "(a until b)"},
      {find(PSL_UNTIL_STRONG_INCL, a, b), "(a until!_ b)"},
      {find(PSL_ABORT, a, b), "(a abort b)"},
      {find(PSL_W, a, b), "[a W b]"},
      // A prefix operator on the left of an infix one keeps its operand.
      {find(PSL_UNTIL, find(PSL_NEXT, a), b), "((next (a)) until b)"},
      {find(PSL_ABORT, find(PSL_ALWAYS, a), b), "((always (a)) abort b)"},
      {find(PSL_W, find(OP_GLOBAL, a), b), "[(G (a)) W b]"},
      // The core until and G, F under PSL operators read as PSL.
      {find(PSL_ALWAYS, find(UNTIL, a, b)), "always ([a U b])"},
      {find(PSL_NEVER, find(OP_FUTURE, find(UNTIL, a, b))), "never (F ([a U b]))"},
      {find(PSL_OR_OR, a, b), "(a || b)"},
      {find(PSL_AND_AND, a, b), "(a && b)"},
      {find(PSL_OR_WORD, a, b), "(a or b)"},
      {find(PSL_CARET, a, b), "(a ^ b)"},
      {find(PSL_TILDE, a, b), "(a ~ b)"},
      {find(PSL_EQ_EQ, a, b), "(a == b)"},
      {find(PSL_RANGE, num(1), num(3)), "1:3"},
      {find(PSL_ITE, find(CONS, a, b), c), "a ? b : c"},
      {find(PSL_SELECT, a, find(CONS, num(3), num(0))), "select(a, 3, 0)"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].expected, wff(cases[i].expr)) << "case " << i;
  }
}

TEST_F(PslPrinterTest, MixedWithCoreExpressionsAndPriorityPassedThrough) {
  EXPECT_EQ("(always (a) & b)", wff(find(AND, find(PSL_ALWAYS, a), b)));
  EXPECT_EQ("a + b:c", wff(find(PSL_RANGE, find(PLUS, a, b), c)));
  // The PSL node passes the priority of the negation to its core operand.
  EXPECT_EQ("!(a + b):c", wff(find(NOT, find(PSL_RANGE, find(PLUS, a, b), c))));
  EXPECT_EQ("always (a)", print(ENV_IWFF_PRINTER, find(PSL_ALWAYS, a)));
  // The sexp master has no PSL printer: nothing printed, success.
  EXPECT_EQ("", print(ENV_SEXP_PRINTER, find(PSL_ALWAYS, a)));
}

TEST_F(PslPrinterTest, PropertiesInPslSyntax) {
  MasterPrinter_ptr master = MasterPrinter_get(env);
  auto property = [&](node_ptr n) {
    char* text = PrinterPsl_sprint_property(master, n);
    std::string result = text != NULL ? text : "(null)";
    FREE(text);
    return result;
  };
  // At the top too, also inside the context of a property.
  EXPECT_EQ("(a U b)", wff(find(UNTIL, a, b)));
  EXPECT_EQ("[a U b]", property(find(UNTIL, a, b)));
  EXPECT_EQ("F ([a U b])", property(find(CONTEXT, Nil, find(OP_FUTURE, find(UNTIL, a, b)))));
  EXPECT_EQ("[a U b] IN c", property(find(CONTEXT, c, find(UNTIL, a, b))));
  EXPECT_EQ("(a & b)", property(find(AND, a, b)));
}

TEST_F(PslPrinterTest, UnprintableFormsAreInternalErrors) {
  struct Case {
    node_ptr expr;
    const char* message;
  } cases[] = {
      {find(PSL_SERE_COMPOUND, find(EQUAL, a, b)),
       "printer_psl_print_node: Unsupported sere compound operator"},
      {find(PSL_SERE_REPEATED, a), "printer_psl_print_node: Unsupported sere repeated operator"},
      {find(PSL_REP_STAR, a), "printer_psl_print_node: not supported type"},
      {find(PSL_OP_FIRST), "printer_psl_print_node: not supported type"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { wff(c.expr); }));
    const std::string err = take_err();
    EXPECT_NE(std::string::npos, err.find(std::string("*** internal error *** \n") + c.message))
        << err;
  }
}

}  // namespace
