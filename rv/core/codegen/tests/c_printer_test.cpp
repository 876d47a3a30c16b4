// The C expression printer of the code generators: operators and their
// parentheses, names, literals, the model forms it keeps, refused kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "rv/core/codegen/printers/CCodePrinter.h"
#include "rv/core/codegen/tests/code_printer_fixture.h"

namespace {

class CPrinterTest : public CodePrinterTest {
 protected:
  NodeWalker_ptr create_printer() override
  {
    return NODE_WALKER(CCodePrinter_create(env, C_CODE_PRINTER_NAME));
  }
};

TEST_F(CPrinterTest, OperatorsAndParentheses)
{
  node_ptr x = atom("x");
  node_ptr y = atom("y");
  const std::vector<PrinterCase> cases = {
      // Conjunction and disjunction are parenthesised at every level.
      {n(OR, n(AND, a, b), c), "((a && b) || c)"},
      {n(AND, a, n(OR, b, c)), "(a && (b || c))"},
      {n(AND), "TRUE"},
      {n(AND, a), "a"},
      // Negation binds tighter than comparisons, these than arithmetic.
      {n(NOT, n(EQUAL, x, num(3))), "!(x == 3)"},
      {n(EQUAL, x, n(PLUS, num(3), n(TIMES, y, num(2)))), "x == 3 + y * 2"},
      {n(EQUAL, n(NOT, a), b), "!a == b"},
      {n(NOT, n(NOT, a)), "!(!a)"},
      {n(NOT, n(AND, a, b)), "!(a && b)"},
      {n(NOTEQUAL, a, b), "a != b"},
      {n(LT, a, b), "a < b"},
      {n(GE, a, b), "a >= b"},
      {n(EQUAL, n(LT, a, b), c), "(a < b) == c"},
      {n(TIMES, n(MINUS, a, b), c), "(a - b) * c"},
      {n(MINUS, a, n(MINUS, b, c)), "a - (b - c)"},
      {n(DIVIDE, a, n(MOD, b, c)), "a / (b % c)"},
      // C's "%" binds like "*": a product or quotient beside it keeps
      // its parentheses on either side.
      {n(MOD, n(TIMES, a, b), c), "(a * b) % c"},
      {n(MOD, a, n(TIMES, b, c)), "a % (b * c)"},
      {n(TIMES, a, n(MOD, b, c)), "a * (b % c)"},
      {n(PLUS, n(LSHIFT, a, num(1)), b), "(a << 1) + b"},
      {n(LSHIFT, n(PLUS, a, b), num(1)), "a + b << 1"},
      {n(MINUS, a), "-a"},
      {n(PLUS, a), "+a"},
      {n(LE, a, n(UMINUS, b)), "a <= -b"},
      {n(UMINUS, n(PLUS, a, b)), "-(a + b)"},
      // The conditional operator.
      {n(IFTHENELSE, n(COLON, n(EQUAL, a, b), num(1)), num(2)), " (a == b ? 1 : 2) "},
      // Forms without a C counterpart keep the model's notation.
      {n(IMPLIES, a, b), "(a -> b)"},
      {n(IFF, a, b), "(a <-> b)"},
      {n(XOR, a, b), "(a xor b)"},
      {n(XNOR, a, b), "(a xnor b)"},
      {n(SETIN, a, n(UNION, b, c)), "a in b union c"},
      {n(CONCATENATION, a, b), "a :: b"},
      {n(CASE, n(COLON, a, num(1)), n(CASE, n(COLON, b, num(2)), num(3))),
       "case\na : 1;\nb : 2;\nTRUE : 3;\nesac"},
      {n(OP_GLOBAL, a), " G a"},
      {n(UNTIL, a, b), "(a U b)"},
      {n(EU, a, b), "E [ a U b ] "},
      {n(NEXT, n(AND, a, b)), "next((a && b))"},
      {n(SMALLINIT, a), "init(a)"},
      {n(CAST_UNSIGNED, a), "unsigned(a)"},
      {n(EXTEND, a, num(2)), "extend(a , 2)"},
      {n(WRESIZE, a, num(4)), "resize(a, 4)"},
      {n(BIT_SELECTION, a, n(COLON, num(3), num(0))), "a[3 : 0]"},
      {n(EQDEF, a, b), "a := b"},
      {n(TWODOTS, num(1), num(3)), "1 .. 3"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].expected, print(cases[i].expr)) << i;
}

TEST_F(CPrinterTest, NamesAndLiterals)
{
  node_ptr m = atom("m");
  const std::vector<PrinterCase> cases = {
      {n(DOT, n(DOT, m, atom("sub")), atom("x")), "m_sub_x"},
      {n(DOT, Nil, atom("x")), "x"},
      {n(ATOM, (node_ptr)UStringMgr_find_string(UStringMgr_get(env), "v"), NODE_FROM_INT(4)),
       "v_4"},
      {n(BIT, m, NODE_FROM_INT(2)), "m.2"},
      {n(ARRAY, m, num(3)), "m[3]"},
      {n(TRUEEXP), "TRUE"},
      {n(FALSEEXP), "FALSE"},
      {num(-7), "-7"},
      {unsigned_word(5, 3), "5ULL"},
      {unsigned_word(0xFFFFFFFFFFFFFFFFull, 64), "18446744073709551615ULL"},
      {signed_word(-5, 8), "-5LL"},
      {signed_word(5, 8), "5LL"},
      {n(UMINUS, signed_word(-5, 8)), "- -5LL"},
      {n(UMINUS, signed_word(5, 8)), "-5LL"},
      {(node_ptr)(~(uintptr_t)0), "*no value*"},
      {Nil, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].expected, print(cases[i].expr)) << i;
}

TEST_F(CPrinterTest, DotsAreLoggedFromVerboseLevelTwo)
{
  capture_log();
  node_ptr name = n(DOT, atom("m"), atom("x"));
  for (int level : {1, 2}) {
    OptsHandler_set_int_option_value(OptsHandler_get(env), VERBOSE_LEVEL, level);
    EXPECT_EQ("m_x", print(name));
    EXPECT_EQ(level >= 2, contains(take_log(), "[c_code_printer] emiting a dot: m.x\n")) << level;
  }
}

TEST_F(CPrinterTest, KindsOutsideTheTableAreInternalErrors)
{
  for (int type : {RANGE, COLON, FROZENVAR, INTEGER, NFUNCTION}) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { print(n(type, a, b)); })) << type;
    EXPECT_TRUE(contains(take_err(), "*** internal error *** \n"
                                     "c_code_printer_print_node: not supported type = " +
                                         std::to_string(type)))
        << type;
  }
  EXPECT_EQ("a == b", print(n(EQUAL, a, b)));
}

}  // namespace
