// The core expression printers: the infix form with precedences and
// parentheses, the case layouts, and the S-expression dump.
#include <gtest/gtest.h>

#include <limits.h>

#include <string>
#include <vector>

#include "base/core/node/printers/PrinterIWffCore.h"
#include "base/core/node/printers/PrinterWffCore.h"
#include "expr_test_env.h"

namespace {

struct PrintCase {
  node_ptr expr;
  const char* expected;
};

class CorePrinterTest : public ExprEnvTest {
 protected:
  void expect_all(const char* key, const std::vector<PrintCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(cases[i].expected, print(key, cases[i].expr)) << "case " << i;
    }
  }
};

TEST_F(CorePrinterTest, PrecedencesAndParentheses) {
  expect_all(ENV_WFF_PRINTER, {
      // The boolean connectives are always parenthesised.
      {find(AND, a, b), "(a & b)"},
      {find(OR, a, find(AND, b, c)), "(a | (b & c))"},
      {find(IMPLIES, a, b), "(a -> b)"},
      {find(IFF, a, b), "(a <-> b)"},
      {find(XOR, a, b), "(a xor b)"},
      {find(XNOR, a, b), "(a xnor b)"},
      // AND with missing children.
      {find(AND), "TRUE"},
      {find(AND, a), "a"},
      {find(NOT, find(AND, Nil, find(PLUS, a, b))), "!a + b"},
      // Relations, sums and products.
      {find(EQUAL, a, b), "a = b"},
      {find(EQUAL, find(EQUAL, a, b), c), "(a = b) = c"},
      {find(NOT, find(EQUAL, a, b)), "!(a = b)"},
      {find(PLUS, a, find(TIMES, b, c)), "a + b * c"},
      {find(TIMES, find(PLUS, a, b), c), "(a + b) * c"},
      {find(PLUS, find(PLUS, a, b), c), "(a + b) + c"},
      {find(PLUS, a, find(PLUS, b, c)), "a + (b + c)"},
      {find(MINUS, a, find(MOD, b, c)), "a - b mod c"},
      {find(MOD, find(MINUS, a, b), c), "(a - b) mod c"},
      {find(DIVIDE, a, b), "a / b"},
      {find(NOTEQUAL, a, b), "a != b"},
      {find(LT, a, b), "a < b"},
      {find(GT, a, b), "a > b"},
      {find(LE, a, b), "a <= b"},
      {find(GE, find(PLUS, a, b), c), "a + b >= c"},
      {find(SETIN, a, find(UNION, b, c)), "a in b union c"},
      {find(UNION, find(SETIN, a, b), c), "(a in b) union c"},
      {find(LSHIFT, a, b), "a << b"},
      {find(RSHIFT, a, b), "a >> b"},
      {find(LROTATE, a, b), "a <<< b"},
      {find(RROTATE, find(PLUS, a, b), c), "a + b >>> c"},
      {find(CONCATENATION, a, find(CONCATENATION, b, c)), "a :: (b :: c)"},
      {find(EQDEF, a, find(TWODOTS, num(1), num(3))), "a := 1 .. 3"},
      {find(TWODOTS, Nil, num(3)), "3"},
      // Unary operators.
      {find(UMINUS, a), "-a"},
      {find(UMINUS, find(PLUS, a, b)), "-(a + b)"},
      {find(PLUS, a), "+a"},
      {find(MINUS, a), "-a"},
      {find(TIMES, find(MINUS, a), b), "-a * b"},
      {find(NOT, find(NOT, a)), "!(!a)"},
      // Temporal operators.
      {find(EX, a), "EX a"},
      {find(AG, find(EX, a)), "AG (EX a)"},
      {find(AX, find(EQUAL, a, b)), "AX a = b"},
      {find(EF, a), "EF a"},
      {find(AF, a), "AF a"},
      {find(EG, a), "EG a"},
      {find(EU, a, b), "E [ a U b ] "},
      // The bracketed path forms take no parentheses of their own, also
      // inside other operators; their operands do when they need them.
      {find(AX, find(AU, a, find(EQUAL, b, c))), "AX A [ a U b = c ] "},
      {find(NOT, find(EU, a, b)), "!E [ a U b ] "},
      {find(EF, find(EU, find(AG, a), find(EX, b))), "EF E [ (AG a) U (EX b) ] "},
      {find(AND, find(MINU, a, b), c), "(MIN [ a , b ]  & c)"},
      {find(AU, a, b), "A [ a U b ] "},
      {find(EBU, find(CONS, a, b), find(TWODOTS, num(1), num(3))), "E [ a BU 1..3 b ] "},
      {find(ABU, find(CONS, a, b), find(TWODOTS, num(1), num(3))), "A [ a BU 1..3 b ] "},
      {find(MINU, a, b), "MIN [ a , b ] "},
      {find(MAXU, a, b), "MAX [ a , b ] "},
      {find(EBF, a, find(TWODOTS, num(1), num(3))), "EBF 1..3 a"},
      {find(ABG, a, find(TWODOTS, num(1), num(3))), "ABG 1..3 a"},
      {find(AG, find(EBG, a, find(TWODOTS, num(0), num(2)))), "AG (EBG 0..2 a)"},
      {find(SINCE, a, b), "(a S b)"},
      {find(UNTIL, a, b), "(a U b)"},
      {find(TRIGGERED, a, b), "(a T b)"},
      {find(RELEASES, a, b), "(a V b)"},
      {find(BOUNDED_UNTIL, find(CONS, a, b), find(TWODOTS, num(1), num(2))),
       "((a) U [1,2] (b))"},
      {find(BOUNDED_SINCE, find(CONS, a, b), find(TWODOTS, num(1), num(2))),
       "((a) S [1,2] (b))"},
      {find(OP_NEXT, a), " X a"},
      {find(OP_PREC, a), " Y a"},
      {find(OP_NOTPRECNOT, a), " Z a"},
      {find(OP_GLOBAL, find(OP_FUTURE, a)), " G ( F a)"},
      {find(OP_HISTORICAL, a, find(TWODOTS, num(1), num(2))), " H [1,2] a"},
      {find(OP_ONCE, find(AND, a, b), find(TWODOTS, num(0), num(4))), " O [0,4] (a & b)"},
  });
}

TEST_F(CorePrinterTest, LeavesNamesAndFunctionForms) {
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "div by zero", 1, 12);
  expect_all(ENV_WFF_PRINTER, {
      {Nil, ""},
      {(node_ptr)(~(uintptr_t)0), "*no value*"},
      {find(TRUEEXP), "TRUE"},
      {find(FALSEEXP), "FALSE"},
      {find(SELF), "self"},
      {find(BOOLEAN), "boolean"},
      {num(-5), "-5"},
      {find(ATOM, atom("x")->left, NODE_FROM_INT(3)), "x_3"},
      {failure, "FAILURE(\"div by zero\", line 12)"},
      {find(CONSTANTS, list({a, b})), "CONSTANTS a, b;"},
      {find(ATTIME, a, num(3)), "@3{a}"},
      {find(CONTEXT, find(DOT, Nil, atom("m")), a), "a IN m"},
      {find(CONTEXT, Nil, a), "a"},
      {find(VAR, a), "VAR a"},
      {find(IVAR, a), "IVAR a"},
      {find(ARRAY, a, num(2)), "a[2]"},
      {find(SCALAR, list({a, b, c})), "{a, b, c}"},
      {find(IFTHENELSE, find(COLON, a, b), c), " (a ? b : c) "},
      {find(NEXT, a), "next(a)"},
      {find(SMALLINIT, a), "init(a)"},
      {find(DOT, Nil, a), "a"},
      {find(DOT, find(DOT, Nil, a), b), "a.b"},
      {find(BIT, a, NODE_FROM_INT(2)), "a.2"},
      {find(UNSIGNED_WORD, num(4)), "word[4]"},
      {find(SIGNED_WORD, num(4)), "signed word[4]"},
      {find(UNSIGNED_WORD, list({a, b})), "word1(a) :: word1(b)"},
      {find(NOT, find(SIGNED_WORD, list({a, b}))), "!(word1(a) :: word1(b))"},
      {find(BIT_SELECTION, find(PLUS, a, b), find(COLON, num(3), num(0))), "(a + b)[3 : 0]"},
      {find(BIT_SELECTION, a, find(COLON, num(3), num(0))), "a[3 : 0]"},
      {find(CAST_BOOL, a), "bool(a)"},
      {find(CAST_WORD1, a), "word1(a)"},
      {find(CAST_SIGNED, a), "signed(a)"},
      {find(CAST_UNSIGNED, find(PLUS, a, b)), "unsigned(a + b)"},
      {find(EXTEND, a, num(4)), "extend(a , 4)"},
      {find(WAREAD, a, b), "READ(a, b)"},
      {find(WAWRITE, a, find(COLON, b, c)), "WRITE(a, b, c)"},
      {find(UWCONST, a, b), "uwconst(a, b)"},
      {find(SWCONST, a, b), "swconst(a, b)"},
      {find(WRESIZE, a, b), "resize(a, b)"},
      {find(WSIZEOF, a), "sizeof(a)"},
      {find(CAST_TOINT, a), "toint(a)"},
      {find(COUNT, list({a, b})), "count(a, b)"},
      {find(TYPEOF, a), "typeof(a)"},
      {find(ARRAY_DEF, list({a, b})), "[a, b]"},
      {find(ITYPE, a), "a"},
      {find(WORDARRAY_TYPE, num(4), num(8)), "array word[4] of 8"},
      {find(CONST_ARRAY, a, b), "CONSTARRAY(a, b)"},
      {find(CAST_TO_UNSIGNED_WORD, a, num(4)), "unsigned word[4](a)"},
  });
}

TEST_F(CorePrinterTest, WordConstantsFollowTheOutputFormat) {
  node_ptr minus_one = signed_word(-1, 8);
  const std::string signed_text =
      WordNumber_to_based_string(WORD_NUMBER(minus_one->left), 10, true);
  EXPECT_EQ(signed_text, wff(minus_one));
  // The unary minus puts a negative constant in parentheses ("- -" does
  // not read back, "--" starts a comment); likewise a negative number.
  EXPECT_EQ("-(" + signed_text + ")", wff(find(UMINUS, minus_one)));
  EXPECT_EQ("-(-3)", wff(find(UMINUS, num(-3))));
  EXPECT_EQ("-(-(-3))", wff(find(UMINUS, find(UMINUS, num(-3)))));
  EXPECT_EQ("-" + std::string(WordNumber_to_based_string(
                      WORD_NUMBER(signed_word(1, 8)->left), 10, true)),
            wff(find(UMINUS, signed_word(1, 8))));

  node_ptr five = unsigned_word(5, 8);
  EXPECT_EQ(WordNumber_to_based_string(WORD_NUMBER(five->left), 10, false), wff(five));
  ASSERT_TRUE(set_output_word_format(opts(), 16));
  EXPECT_EQ(WordNumber_to_based_string(WORD_NUMBER(five->left), 16, false), wff(five));
  EXPECT_NE(wff(five), std::string(WordNumber_to_based_string(WORD_NUMBER(five->left), 10,
                                                              false)));
}

TEST_F(CorePrinterTest, CaseLayouts) {
  node_ptr with_default =
      find(CASE, find(COLON, a, num(1)),
           find(CASE, find(COLON, b, num(2)), num(3)));
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "no branch", 0, 7);
  node_ptr exhaustive =
      find(CASE, find(COLON, a, num(1)), find(IFTHENELSE, find(COLON, b, num(2)), failure));

  EXPECT_EQ("case\na : 1;\nb : 2;\nTRUE : 3;\nesac", wff(with_default));
  EXPECT_EQ("case\na : 1;\nb : 2;\nesac", wff(exhaustive));

  EXPECT_EQ("case\n    a : 1;\n    b : 2;\n    TRUE : 3;\nesac",
            print(ENV_IWFF_PRINTER, with_default));
  EXPECT_EQ("case\n    a : 1;\n    b : 2;\n    \nesac", print(ENV_IWFF_PRINTER, exhaustive));
  // If-then-else is laid out as a block too; nested blocks align on their
  // own column; other nodes print as with the wff printer.
  EXPECT_EQ("case\n    a : 1;\n    TRUE : 2;\nesac",
            print(ENV_IWFF_PRINTER, find(IFTHENELSE, find(COLON, a, num(1)), num(2))));
  EXPECT_EQ("x := case\n         a : 1;\n         TRUE : 3;\nesac",
            print(ENV_IWFF_PRINTER,
                  find(EQDEF, atom("x"), find(CASE, find(COLON, a, num(1)), num(3)))));
  EXPECT_EQ("(a & b)", print(ENV_IWFF_PRINTER, find(AND, a, b)));
}

TEST_F(CorePrinterTest, UnsupportedTypesAreInternalErrors) {
  for (int type : {CLOCK, COLON, FROZENVAR, INTERNAL_ARRAY_STRUCT, TIME}) {
    boolean ok = ErrorMgr_guard(errmgr(), [&] { wff(find(type, a, b)); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos,
              take_err().find("*** internal error *** \n"
                              "printer_wff_core_print_node: not supported type = " +
                              std::to_string(type)))
        << type;
  }
}

TEST_F(CorePrinterTest, NodePackageErrorsGoThroughTheErrorManager) {
  current_line_number = 0;
  MasterNodeWalker_ptr wff_master = MASTER_NODE_WALKER(printer(ENV_WFF_PRINTER));
  NodeWalker_ptr late = NODE_WALKER(PrinterWffCore_create(env, "Late"));
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    MasterNodeWalker_register_walker(wff_master, late);
  }));
  EXPECT_EQ("\nfile stdin: The walker 'Late' partition collides with the registered walker "
            "'Core Wff Printer'\n\n",
            take_err());
  NodeWalker_destroy(late);

  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    MasterPrinter_pop_indent(printer(ENV_WFF_PRINTER));
  }));
  EXPECT_NE(std::string::npos,
            take_err().find("*** internal error *** \nprintout failure: empty indentation stack!"));
  current_line_number = 1;
}

TEST_F(CorePrinterTest, FailureLineThatOverflowsEndsWithStatus5) {
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "m", 0, INT_MIN);
  EXPECT_EXIT(wff(failure), ::testing::ExitedWithCode(5),
              "PrinterWffCore:[0-9]+:printer_wff_core_print_node: String buffer overflow");
  EXPECT_EQ("FAILURE(\"m\", line -214748364)",
            wff(ErrorMgr_failure_make(errmgr(), "m", 0, -214748364)));
}

TEST_F(CorePrinterTest, FailedWriteStopsAndReportsZero) {
  int calls = 0;
  StreamTypeArg arg;
  arg.function.func = [](const char*, void* count) { return ++*(int*)count < 3 ? 1 : 0; };
  arg.function.argument = &calls;
  MasterPrinter_set_stream_type(printer(ENV_WFF_PRINTER), PRINTER_STREAM_FUNCTION, &arg);
  MasterPrinter_reset_stream(printer(ENV_WFF_PRINTER), 0);
  EXPECT_EQ(0, MasterPrinter_print_node(printer(ENV_WFF_PRINTER),
                                        find(AND, a, find(OR, b, c))));
  EXPECT_EQ(3, calls);
}

TEST_F(CorePrinterTest, SexpForms) {
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "boom", 2, 12);
  expect_all(ENV_SEXP_PRINTER, {
      {Nil, " Nil "},
      {(node_ptr)(~(uintptr_t)0), "No value"},
      {a, "(ATOM a)\n"},
      {num(3), "\n(NUMBER 3)\n"},
      {list({a, b}), "\n(CONS (ATOM a)\n\n(CONS (ATOM b)\n Nil )\n)\n"},
      {find(NOT, a), "\n(NOT (ATOM a)\n)\n"},
      {find(AND, a, b), "\n(AND (ATOM a)\n(ATOM b)\n)\n"},
      {find(ARRAY, a, num(1)), "\n(ARRAY (ATOM a)\n\n(NUMBER 1)\n) \n"},
      {find(UNTIL, a, b), "\n(U (ATOM a)\n(ATOM b)\n)\n"},
      {find(OP_GLOBAL, a), "\n(G (ATOM a)\n)\n"},
      {find(OP_GLOBAL, a, b), "\n(G (ATOM a)\n(ATOM b)\n)\n"},
      {find(SIMPWFF, a), "\n (SIMPWFF (ATOM a)\n)\n\n"},
      {find(SEMI, a, b), "\n(SEMI (ATOM a)\n(ATOM b)\n)\n\n"},
      {find(IFTHENELSE, a, b), "\n (IFTHENELSE (ATOM a)\n(ATOM b)\n)\n\n"},
      {find(EQDEF, a, b), "\n\t(EQDEF (ATOM a)\n(ATOM b)\n)\n"},
      {find(CAST_TO_UNSIGNED_WORD, a, b), "\n\t(CAST_TO_UNSIGNED_WORD (ATOM a)\n,(ATOM b)\n)\n"},
      {find(CAST_BOOL, a), "(CAST_BOOL (ATOM a)\n)\n"},
      {find(DOT, Nil, a), "(DOT  Nil (ATOM a)\n)\n"},
      {find(BIT_SELECTION, a, find(COLON, b, c)), "(BIT_SELECTION (ATOM a)\n(ATOM b)\n(ATOM c)\n)\n"},
      {find(NEXT, a), "\n(NEXT ((ATOM a)\n)) \n"},
      {find(PSLSPEC, a), "\n(PSL specification)\n"},
      {find(TRUEEXP), "(TRUE)\n"},
      {find(BDD), "(BDD TO BE PRINTED)\n"},
      {find(BIT, a, NODE_FROM_INT(4)), "\n(BIT (ATOM a)\n 4)\n"},
      {find(GOTO, a, NODE_FROM_INT(4)), "\n (GOTO (ATOM a)\n 4)\n\n"},
      {failure, "(FAILURE line = 12, message = \"boom\", kind = 2)\n"},
      {find(VAR, a, b), "\n(VAR (CAR (BDD TO BE PRINTED))(CDR (ATOM b)\n))\n\n"},
      {find(FROZENVAR, Nil, b), "\n (FROZENVAR (CDR (ATOM b)\n))\n\n"},
      {find(IVAR, a), "\n (IVAR (ATOM a)\n)\n\n"},
      {find(LAMBDA, a), "\n (LAMBDA <can be node or bdd>, Nil)\n\n"},
      {find(CLOCK), "\n\n ********* No Match \n********** Descriptor: 146 \n\n"},
  });

  UStringMgr_ptr strings = UStringMgr_get(env);
  char token[] = "tok";
  char message[] = ": bad";
  node_ptr syntax_error = NodeMgr_new_node(
      nodes_, SYNTAX_ERROR,
      NodeMgr_new_node(nodes_, COLON, NODE_PTR(UStringMgr_find_string(strings, "m.zdl")),
                       NODE_FROM_INT(9)),
      NodeMgr_new_node(nodes_, COLON, NODE_PTR(token), NODE_PTR(message)));
  EXPECT_EQ("\n (SYNTAX_ERROR (COLON m.zdl 9) (COLON tok: bad))\n\n",
            print(ENV_SEXP_PRINTER, syntax_error));
}

}  // namespace
