// The Python expression printer of the code generators: spellings,
// precedences and parentheses, names, word constants and refused kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/compile/compile.h"
#include "rv/core/codegen/printers/PythonCodePrinter.h"
#include "rv/core/codegen/tests/code_printer_fixture.h"

namespace {

class PythonPrinterTest : public CodePrinterTest {
 protected:
  NodeWalker_ptr create_printer() override
  {
    return NODE_WALKER(PythonCodePrinter_create(env, PYTHON_CODE_PRINTER_NAME));
  }
};

TEST_F(PythonPrinterTest, ConnectivesConstantsAndPrecedences)
{
  const std::vector<PrinterCase> cases = {
      // The connectives are parenthesised at every level.
      {n(AND, n(AND, a, b), c), "((a and b) and c)"},
      {n(OR, a, n(AND, b, c)), "(a or (b and c))"},
      {n(IMPLIES, a, b), "(a -> b)"},
      {n(IFF, a, b), "(a <-> b)"},
      {n(XOR, a, b), "(a xor b)"},
      {n(AND), "True"},
      {n(AND, a), "a"},
      // Python spellings of negation and the boolean constants.
      {n(TRUEEXP), "True"},
      {n(FALSEEXP), "False"},
      {n(NOT, a), "not a"},
      {n(AND, n(NOT, a), n(FALSEEXP)), "(not a and False)"},
      {n(NOT, n(NOT, a)), "not (not a)"},
      // Relations bind tighter than "not": a negated operand of a relation
      // or a sum keeps its parentheses.
      {n(EQUAL, a, b), "a == b"},
      {n(NOT, n(EQUAL, a, b)), "not (a == b)"},
      {n(EQUAL, n(NOT, a), b), "(not a) == b"},
      {n(NOTEQUAL, a, n(PLUS, b, c)), "a != b + c"},
      {n(EQUAL, n(EQUAL, a, b), c), "(a == b) == c"},
      {n(PLUS, a, n(TIMES, b, c)), "a + b * c"},
      {n(TIMES, n(MINUS, a, b), c), "(a - b) * c"},
      {n(MOD, a, b), "a % b"},
      {n(MINUS, a), "-a"},
      {n(LE, a, n(UMINUS, b)), "a <= -b"},
      {n(CONCATENATION, a, b), "a :: b"},
      {n(TWODOTS, num(1), num(3)), "1 .. 3"},
      {n(SETIN, a, n(UNION, b, c)), "a in b union c"},
      {n(LSHIFT, a, num(2)), "a << 2"},
      // Functional forms print their operands at the top.
      {n(NEXT, n(AND, a, b)), "next((a and b))"},
      {n(CAST_BOOL, a), "bool(a)"},
      {n(EXTEND, a, num(2)), "extend(a , 2)"},
      {n(WAWRITE, a, n(CONS, b, c)), "WRITE(a, b, c)"},
      {n(BIT_SELECTION, n(PLUS, a, b), n(COLON, num(3), num(0))), "(a + b)[3 : 0]"},
      {n(IFTHENELSE, n(COLON, a, num(1)), num(2)), " (a ? 1 : 2) "},
      {n(CASE, n(COLON, a, num(1)), n(CASE, n(COLON, b, num(2)), num(3))),
       "case\na : 1;\nb : 2;\nTRUE : 3;\nesac"},
      // Temporal forms keep the core's syntax.
      {n(OP_GLOBAL, a), " G a"},
      {n(UNTIL, a, b), "(a U b)"},
      {n(EU, a, b), "E [ a U b ] "},
      {n(AND, n(EX, a), b), "(EX a and b)"},
      {n(NOT, n(OP_NEXT, a)), "not ( X a)"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].expected, print(cases[i].expr)) << i;
}

TEST_F(PythonPrinterTest, NamesNumbersAndWords)
{
  node_ptr x = atom("x");
  node_ptr y = atom("y");
  const std::vector<PrinterCase> cases = {
      {n(DOT, x, y), "x_y"},
      {n(DOT, Nil, y), "y"},
      {n(DOT, n(DOT, x, y), atom("z")), "x_y_z"},
      {n(BIT, x, NODE_FROM_INT(2)), "x.2"},
      {n(ARRAY, x, num(3)), "x[3]"},
      {n(ATOM, (node_ptr)UStringMgr_find_string(UStringMgr_get(env), "v"), NODE_FROM_INT(4)),
       "v_4"},
      {num(-7), "-7"},
      {unsigned_word(200, 8), "200"},
      {unsigned_word(0xFFFFFFFFFFFFFFFFull, 64), "18446744073709551615"},
      {signed_word(-5, 8), "-5"},
      {n(UMINUS, signed_word(-5, 8)), "- -5"},
      {n(UMINUS, signed_word(5, 8)), "-5"},
      {n(UNSIGNED_WORD, num(8)), "word[8]"},
      {n(SIGNED_WORD, num(4)), "signed word[4]"},
      {n(UNSIGNED_WORD, n(CONS, a, n(CONS, b, Nil))), "word1(a) :: word1(b)"},
      {n(EQUAL, n(UNSIGNED_WORD, n(CONS, a, n(CONS, b, Nil))), c), "word1(a) :: word1(b) == c"},
      {n(CONTEXT, x, a), "a IN x"},
      {n(CONS, a, n(CONS, b, Nil)), "a, b"},
      {n(BOOLEAN), "boolean"},
      {(node_ptr)(~(uintptr_t)0), "*no value*"},
      {Nil, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].expected, print(cases[i].expr)) << i;

  // An array structure lists its elements from the last to the first.
  node_ptr elements[] = {a, b, n(PLUS, a, b)};
  node_ptr array = CompileFlatten_make_array_struct(env, NULL, 1, 3, elements);
  EXPECT_EQ("INTERNAL_ARRAY_STRUCT(Nil, [1,3], a + b, b, a)", print(array));
  NodeMgr_free_node(node_mgr(), node_get_left(array));
  NodeMgr_free_node(node_mgr(), array);
}

TEST_F(PythonPrinterTest, KindsWithoutAPythonFormAreInternalErrors)
{
  for (int type : {RANGE, COLON, FROZENVAR, INTEGER, NFUNCTION}) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { print(n(type, a, b)); })) << type;
    EXPECT_TRUE(contains(take_err(), "*** internal error *** \n"
                                     "python_code_printer_print_node: not supported type = " +
                                         std::to_string(type)))
        << type;
  }
  // The printer stays usable afterwards.
  EXPECT_EQ("a == b", print(n(EQUAL, a, b)));
}

}  // namespace
