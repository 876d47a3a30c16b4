// The type checker of the symbol table: core type rules over operators and
// operand types, the texts of type errors and warnings, the memo, the
// statement checker, the checks of declarations and constraint sections,
// the search for clocks, and table copies.
#include "base/core/compile/type_checking/TypeChecker.h"

#include "base/core/compile/compileInt.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerBase.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "type_checker_test_env.h"

#include "base/core/compile/compileSemantic.h"

namespace {

/* ------------------------------------------------------- typing by rules */

TEST_F(TypeCheckerTest, CoreOperatorsTypedByTheirRules)
{
  const struct {
    const char* text;
    const char* type;
  } cases[] = {
      {"b & c", "boolean"},
      {"b -> c <-> !b", "boolean"},
      {"b xor c", "boolean"},
      {"w8 & w8", "unsigned word[8]"},
      {"!w8", "unsigned word[8]"},
      {"i + 1", "integer"},
      {"i + r", "real"},
      {"r * i", "real"},
      {"-i", "integer"},
      {"i - 1", "integer"},
      {"i / 2", "integer"},
      {"i mod 2", "integer"},
      {"w8 mod w8", "unsigned word[8]"},
      {"w8 + w8", "unsigned word[8]"},
      {"s6 - s6", "signed word[6]"},
      {"i < r", "boolean"},
      {"w8 >= 0ud8_3", "boolean"},
      {"i = 3", "boolean"},
      {"e = e1", "boolean"},
      {"w8 != 0ub8_1", "boolean"},
      {"b = c", "boolean"},
      {"{1, 2}", "integer-set"},
      {"1..3", "integer-set"},
      {"{e1, e2}", "symbolic-set"},
      {"{e1, 2}", "integer-symbolic-set"},
      {"i in {1, 2}", "boolean"},
      {"e in {e1, e2}", "boolean"},
      {"b in {TRUE, FALSE}", "boolean"},
      {"e1", "symbolic-enum"},
      {"e", "symbolic-enum"},
      {"n", "integer"},
      {"case b : 1; TRUE : r; esac", "real"},
      {"case b : e1; TRUE : 1; esac", "integer-and-symbolic-enum"},
      {"b ? i : 2", "integer"},
      {"case b : {1, 2}; TRUE : 3; esac", "integer-set"},
      {"next(i)", "integer"},
      {"next(w8) + w8", "unsigned word[8]"},
      {"w8[7:0]", "unsigned word[8]"},
      {"w8[3:1]", "unsigned word[3]"},
      {"w8 :: v4", "unsigned word[12]"},
      {"w8 << 2", "unsigned word[8]"},
      {"w8 >> v4", "unsigned word[8]"},
      {"extend(s6, 2)", "signed word[8]"},
      {"extend(w8, KW)", "unsigned word[11]"},
      {"resize(w8, 4)", "unsigned word[4]"},
      {"resize(s6, 10)", "signed word[10]"},
      {"bool(w1)", "boolean"},
      {"bool(i)", "boolean"},
      {"word1(b)", "unsigned word[1]"},
      {"signed(w8)", "signed word[8]"},
      {"unsigned(s6)", "unsigned word[6]"},
      {"toint(w8)", "integer"},
      {"toint(b)", "integer"},
      {"sizeof(s6)", "integer"},
      {"unsigned word[5](i)", "unsigned word[5]"},
      {"uwconst(3, 4)", "unsigned word[4]"},
      {"swconst(-3, KW)", "signed word[3]"},
      {"0sd6_5", "signed word[6]"},
      {"count(b, c, b)", "integer"},
      {"a[1]", "boolean"},
      {"a[i]", "boolean"},
      {"a", "array 0..2 of boolean"},
      {"d", "boolean"},
      {"d & a[2]", "boolean"},
      {"READ(wa, v4)", "unsigned word[8]"},
      {"WRITE(wa, v4, w8)", "array word[4] of unsigned word[8]"},
      {"READ(ia, i)", "integer"},
      {"WRITE(ia, 3, i)", "array integer of integer"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(k.type, type_text(parse(k.text)));
    EXPECT_EQ("", take_err());
  }
}

TEST_F(TypeCheckerTest, TemporalOperatorsTypedByTheirRules)
{
  node_ptr b = var("b"), i = var("i");
  node_ptr r12 = n(TWODOTS, num(1), num(2));
  const struct {
    const char* what;
    node_ptr expr;
    bool ok;
  } cases[] = {
      {"EX b", n(EX, b), true},
      {"AG (b -> EF b)", n(AG, n(IMPLIES, b, n(EF, b))), true},
      {"E[b U b]", n(EU, b, b), true},
      {"EBU", n(EBU, n(EU, b, b), r12), true},
      {"EBF 1..2", n(EBF, b, r12), true},
      {"G b", n(OP_GLOBAL, b), true},
      {"G [1,2] b", n(OP_GLOBAL, b, r12), true},
      {"b U b", n(UNTIL, b, b), true},
      {"b S [1,2] b", n(BOUNDED_SINCE, n(SINCE, b, b), r12), true},
      {"X b", n(OP_NEXT, b), true},
      {"MIN", n(MINU, b, b), true},
      {"EX i", n(EX, i), false},
      {"i U b", n(UNTIL, i, b), false},
      {"EBF 3..1", n(EBF, b, n(TWODOTS, num(3), num(1))), false},
      {"EBU 2..1", n(EBU, n(EU, b, b), n(TWODOTS, num(2), num(1))), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SymbType_ptr t = type_of(k.expr);
    EXPECT_EQ(k.ok, !SymbType_is_error(t));
    if (k.ok) {
      EXPECT_TRUE(SymbType_is_boolean(t));
    }
    EXPECT_EQ(k.ok, take_err().empty());
  }
}

/* ------------------------------------------------------------- reports */

TEST_F(TypeCheckerTest, ErrorsPrintTheirMessages)
{
  set_input_file(opts(), "m.zdl");
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"b + i", "illegal operand types of \"+\" : boolean and integer\n"},
      {"x", "undefined identifier 'x'\n"},
      {"w8 & v4", "illegal operand types of \"&\" : unsigned word[8] and unsigned word[4]\n"},
      {"w8 + i", "illegal operand types of \"+\" : unsigned word[8] and integer\n"},
      {"-b", "illegal operand types of \"unary -\" : boolean\n"},
      {"w8[8:0]",
       "out of Word's width index or first index smaller than the second one ('[ : ]' "
       "operator)\n"},
      {"w8[i:0]", "Expected constant expression in 'w8[i : 0]'\n"},
      {"b[1:0]", "illegal operand types of \"[ : ]\" : boolean, integer and integer\n"},
      {"w8 << 9", "word shift is out of range [0..width] ('<<' operator)\n"},
      {"w8 << b", "illegal operand types of \"<<\" : unsigned word[8] and boolean\n"},
      {"extend(w8, i)", "Expected constant expression in 'extend("},
      {"extend(b, 2)", "illegal operand type of \"extend\" : boolean\n"},
      {"resize(w8, 0)", "word width is out of range [1..2147483647] ('resize' operator)\n"},
      {"count(b, i)", "illegal non-boolean expressions for \"count\" operator\n"},
      {"case i : 1; TRUE : 2; esac",
       "illegal left operand type of \":\". It should be boolean, but is integer\n"},
      {"case b : w8; TRUE : 1; esac",
       "illegal types of \"case\" list elements : unsigned word[8] and integer\n"},
      {"b ? w8 : i", "illegal types of \"then\" and \"else\" expressions : unsigned word[8] and "
                     "integer\n"},
      {"READ(wa, w8)",
       "in READ operator the width of address operand is not consistent with word-array "
       "operand\n"},
      {"WRITE(wa, v4, b)",
       "in WRITE expression the width of address or value operands is not consistent with "
       "word-array operand\n"},
      {"READ(b, i)", "illegal operand types of \"READ\" : boolean and integer\n"},
      {"b[1]", "illegal operand types of \"[]\" : boolean and integer\n"},
      {"bool(w8)", "illegal operand type of \"bool\" : unsigned word[8]\n"},
      {"signed(s6)", "illegal operand type of \"signed\" : signed word[6]\n"},
      {"i in b", "illegal operand types of \"in\" : integer and boolean\n"},
      {"r mod 2", "illegal operand types of \"mod\" : real and integer\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_TRUE(SymbType_is_error(type_of(parse(k.text))));
    const std::string text = take_err();
    EXPECT_TRUE(testing::internal::RE::PartialMatch(text, "^\nTYPE ERROR file m\\.zdl: line [0-9]+ : ")) << text;
    EXPECT_NE(std::string::npos, text.find(k.message)) << text;
    EXPECT_EQ(1u, count_reports(text)) << text;
  }
}

TEST_F(TypeCheckerTest, RotationsAndBitSelectionsOverConstants)
{
  node_ptr w8 = var("w8");
  EXPECT_EQ("unsigned word[8]", type_text(n(LROTATE, w8, var("i"))));
  EXPECT_EQ("unsigned word[8]", type_text(n(RROTATE, w8, num(8))));
  EXPECT_EQ("unsigned word[4]", type_text(n(BIT_SELECTION, w8, n(COLON, atom("KW"), num(0)))));
  EXPECT_EQ("", take_err());
  EXPECT_TRUE(SymbType_is_error(type_of(n(RROTATE, w8, num(9)))));
  EXPECT_NE(std::string::npos, take_err().find("word rotate is out of range [0..width] ('>>>' operator)\n"));
}

TEST_F(TypeCheckerTest, ArrayLiterals)
{
  auto literal = [&](std::initializer_list<node_ptr> elements) {
    node_ptr list = Nil;
    for (auto it = elements.end(); it != elements.begin();) list = n(CONS, *--it, list);
    return n(ARRAY_DEF, list);
  };
  EXPECT_EQ("array 0..2 of boolean", type_text(literal({var("b"), var("c"), T()})));
  EXPECT_EQ("array 0..1 of integer-and-symbolic-enum", type_text(literal({num(1), atom("e1")})));
  EXPECT_EQ("boolean", type_text(n(EQUAL, var("a"), literal({var("b"), var("c"), T()}))));
  EXPECT_EQ("", take_err());
  EXPECT_TRUE(SymbType_is_error(type_of(literal({var("b"), var("w8")}))));
  EXPECT_NE(std::string::npos, take_err().find("illegal array define access\n"));
  // arrays of different types are unequal without a report
  EXPECT_TRUE(SymbType_is_error(type_of(n(EQUAL, var("a"), literal({num(1), num(2), num(3)})))));
  EXPECT_EQ("", take_err());
}

TEST_F(TypeCheckerTest, TheHeaderTellsTheLineAndTheFile)
{
  set_input_file(opts(), "m.zdl");
  node_ptr plus = NodeMgr_new_lined_node(nm, PLUS, var("b"), var("i"), 4);
  EXPECT_TRUE(SymbType_is_error(type_of(plus)));
  EXPECT_EQ("\nTYPE ERROR file m.zdl: line 4 : illegal operand types of \"+\" : boolean and "
            "integer\n",
            take_err());
  // no file: stdin; line 0: no line part
  reset_input_file(opts());
  node_ptr at0 = NodeMgr_new_lined_node(nm, PLUS, var("c"), var("i"), 0);
  EXPECT_TRUE(SymbType_is_error(type_of(at0)));
  EXPECT_EQ("\nTYPE ERROR file stdin : illegal operand types of \"+\" : boolean and integer\n",
            take_err());
}

TEST_F(TypeCheckerTest, BackwardCompatibleOperandsFollowTheOptions)
{
  node_ptr plus = parse("b + i");
  const std::string body = "operand types of \"+\" : boolean and integer\n";

  set_backward_compatibility(opts());
  unset_type_checking_warning_on(opts());
  EXPECT_EQ("integer", type_text(plus));  // a warning that is not printed
  EXPECT_EQ("", take_err());

  TypeChecker_enable_memoizing(checker(), true);
  type_checker_clear_memo_after_error(checker());
  set_type_checking_warning_on(opts());
  EXPECT_EQ("integer", type_text(plus));
  std::string text = take_err();
  EXPECT_EQ(0u, text.find("\nTYPE WARNING ")) << text;
  EXPECT_NE(std::string::npos, text.find("potentially incorrect " + body)) << text;

  // words are never backward compatible
  EXPECT_TRUE(SymbType_is_error(type_of(parse("w8 + b"))));
  EXPECT_NE(std::string::npos, take_err().find("\nTYPE ERROR "));
}

TEST_F(TypeCheckerTest, ErrorTypePropagatesWithoutMoreReports)
{
  EXPECT_TRUE(SymbType_is_error(type_of(parse("((b + i) * 2 = 3) & c"))));
  EXPECT_EQ(1u, count_reports(take_err()));
}

TEST_F(TypeCheckerTest, AmbiguousAndUndefinedNames)
{
  // the constant c2 and the variable m.c2 make c2 ambiguous in m
  SymbLayer_declare_constant(layer, atom("c2"));
  SymbLayer_declare_state_var(layer, dot(var("m"), "c2"), boolean_type());
  EXPECT_TRUE(SymbType_is_error(type_in(atom("c2"), var("m"))));
  EXPECT_NE(std::string::npos, take_err().find("identifier 'c2' is ambiguous\n"));

  // the undefined name is reported with its resolved name, once per context
  EXPECT_TRUE(SymbType_is_error(type_in(atom("zz"), var("m"))));
  EXPECT_NE(std::string::npos, take_err().find("undefined identifier 'm.zz'\n"));
  EXPECT_TRUE(SymbType_is_error(type_in(atom("zz"), var("q"))));
  EXPECT_NE(std::string::npos, take_err().find("undefined identifier 'q.zz'\n"));
}

TEST_F(TypeCheckerTest, RecursiveDefineIsAnError)
{
  SymbLayer_declare_define(layer, var("loop"), Nil, n(PLUS, atom("loop"), num(1)));
  EXPECT_TRUE(fails([&] { type_of(var("loop")); }));
  EXPECT_NE(std::string::npos, take_err().find("recursively defined: loop"));
}

/* ------------------------------------------------------------------ memo */

TEST_F(TypeCheckerTest, WellformednessQueriesClearTheMemoAfterAnError)
{
  node_ptr bad = parse("b + i");
  node_ptr good = parse("i + 1");
  EXPECT_TRUE(TypeChecker_is_expression_wellformed(checker(), good));
  EXPECT_TRUE(TypeChecker_is_type_memoized(checker(), good, Nil));
  EXPECT_FALSE(TypeChecker_is_expression_wellformed(checker(), bad));
  EXPECT_EQ(1u, count_reports(take_err()));
  EXPECT_FALSE(TypeChecker_is_type_memoized(checker(), good, Nil));
  // the same query reports again
  EXPECT_FALSE(TypeChecker_is_expression_wellformed_in_context(checker(), bad, Nil));
  EXPECT_EQ(1u, count_reports(take_err()));
  EXPECT_TRUE(TypeChecker_is_expression_wellformed_in_context(checker(), Nil, Nil));
}

TEST_F(TypeCheckerTest, MemoKeysHoldTheContextAndObeyTheCounter)
{
  node_ptr x = atom("x");
  SymbLayer_declare_state_var(layer, dot(var("m"), "x"), SymbType_create(env, SYMB_TAG_INTEGER, Nil));
  EXPECT_EQ("integer", text_of(type_in(x, var("m"))));
  EXPECT_TRUE(TypeChecker_is_type_memoized(checker(), x, var("m")));
  EXPECT_FALSE(TypeChecker_is_type_memoized(checker(), x, Nil));
  EXPECT_TRUE(type_checker_is_expression_typed(checker(), x, var("m")));

  TypeChecker_enable_memoizing(checker(), false);
  TypeChecker_enable_memoizing(checker(), false);
  EXPECT_FALSE(type_checker_is_memoizing_enabled(checker()));
  EXPECT_EQ(nullptr, TypeChecker_get_memoized_type(checker(), n(CONTEXT, var("m"), x)));
  node_ptr key = num(99);
  TypeChecker_memoize_type(checker(), key, SymbTablePkg_integer_type(env));
  TypeChecker_enable_memoizing(checker(), true);
  TypeChecker_enable_memoizing(checker(), true);
  TypeChecker_enable_memoizing(checker(), true);  // stays at 0
  EXPECT_TRUE(type_checker_is_memoizing_enabled(checker()));
  EXPECT_EQ(nullptr, TypeChecker_get_memoized_type(checker(), key));
  EXPECT_EQ(SymbTablePkg_integer_type(env),
            TypeChecker_get_memoized_type(checker(), n(CONTEXT, var("m"), x)));
}

TEST_F(TypeCheckerTest, RedeclaringASymbolEmptiesTheMemo)
{
  node_ptr e = parse("i + 1");
  type_of(e);
  EXPECT_TRUE(TypeChecker_is_type_memoized(checker(), e, Nil));
  // a name declared again after its removal is redeclared
  SymbLayer_remove_var(layer, var("c"));
  EXPECT_TRUE(TypeChecker_is_type_memoized(checker(), e, Nil));
  SymbLayer_declare_state_var(layer, var("c"), boolean_type());
  EXPECT_FALSE(TypeChecker_is_type_memoized(checker(), e, Nil));
  type_of(e);
  EXPECT_TRUE(TypeChecker_is_type_memoized(checker(), e, Nil));
}

/* ------------------------------------------------------------ statements */

TEST_F(TypeCheckerTest, ConstraintSectionsAreTypedAsStatements)
{
  node_ptr ok = n(AND, var("b"), n(EQUAL, var("i"), num(1)));
  EXPECT_TRUE(TypeChecker_check_constraints(checker(), ok, n(EQUAL, n(NEXT, var("i")), num(2)),
                                            var("c"), n(EQDEF, var("i"), num(3)), Nil,
                                            n(CONS, var("b"), Nil), Nil));
  EXPECT_EQ("", take_err());

  // every section is checked, each wrong element reported
  EXPECT_FALSE(TypeChecker_check_constraints(checker(), var("i"), Nil, n(AND, var("b"), var("w8")),
                                             Nil, Nil, Nil, Nil));
  const std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("illegal type of INIT expression : integer\n")) << text;
  EXPECT_NE(std::string::npos, text.find("illegal type of INVAR expression : unsigned word[8]\n"))
      << text;
  EXPECT_EQ(2u, count_reports(text));

  EXPECT_FALSE(TypeChecker_check_constraints(checker(), Nil, Nil, Nil,
                                             n(EQDEF, var("b"), num(3)), Nil, Nil, Nil));
  EXPECT_NE(std::string::npos, take_err().find("illegal operand types of \":=\" : boolean and integer\n"));
}

TEST_F(TypeCheckerTest, InvarOverAnIntegerFollowsTheOptions)
{
  node_ptr invar = var("i");
  EXPECT_FALSE(TypeChecker_check_constraints(checker(), Nil, Nil, invar, Nil, Nil, Nil, Nil));
  EXPECT_NE(std::string::npos, take_err().find("illegal type of INVAR expression : integer\n"));

  set_backward_compatibility(opts());
  unset_type_checking_warning_on(opts());
  EXPECT_TRUE(TypeChecker_check_constraints(checker(), Nil, Nil, invar, Nil, Nil, Nil, Nil));
  EXPECT_EQ("", take_err());
  type_checker_clear_memo_after_error(checker());
  set_type_checking_warning_on(opts());
  EXPECT_TRUE(TypeChecker_check_constraints(checker(), Nil, Nil, invar, Nil, Nil, Nil, Nil));
  const std::string text = take_err();
  EXPECT_EQ(0u, text.find("\nTYPE WARNING ")) << text;
  EXPECT_NE(std::string::npos, text.find("potentially incorrect type of INVAR expression : integer\n"));
}

TEST_F(TypeCheckerTest, PropertiesAndAttime)
{
  EXPECT_TRUE(type_checker_check_property_formula(checker(), LTLSPEC, n(OP_GLOBAL, var("b"))));
  EXPECT_FALSE(type_checker_check_property_formula(checker(), SPEC, n(EF, var("i"))));
  EXPECT_NE(std::string::npos, take_err().find("illegal operand type of \"EF\" : integer\n"));
  // checked twice, reported twice
  EXPECT_FALSE(type_checker_check_property_formula(checker(), INVARSPEC, var("i")));
  EXPECT_FALSE(type_checker_check_property_formula(checker(), INVARSPEC, var("i")));
  EXPECT_EQ(2u, count_reports(take_err()));
  EXPECT_FALSE(type_checker_check_property_formula(checker(), COMPUTE, var("w8")));
  EXPECT_NE(std::string::npos, take_err().find("illegal type of COMPUTE expression : unsigned word[8]\n"));

  EXPECT_EQ("boolean", type_text(n(ATTIME, var("b"), num(2))));
  EXPECT_TRUE(SymbType_is_error(type_of(n(ATTIME, n(AND, var("c"), n(ATTIME, var("b"), num(1))), num(2)))));
  EXPECT_NE(std::string::npos, take_err().find("Nested ATTIME are not allowed\n"));
  EXPECT_TRUE(SymbType_is_error(type_of(n(ATTIME, var("b"), var("i")))));
  EXPECT_NE(std::string::npos, take_err().find("ATTIME requires time is a constant integer number\n"));
  // the flag is down again
  EXPECT_EQ("boolean", type_text(n(ATTIME, var("c"), num(5))));
}

TEST_F(TypeCheckerTest, PropertyOfUnknownKindIsImpossible)
{
  EXPECT_EXIT(type_checker_check_property_formula(checker(), TRANS, var("b")),
              testing::ExitedWithCode(4), "reached invalid code");
}

/* ---------------------------------------------------------- declarations */

TEST_F(TypeCheckerTest, DuplicateEnumValuesFollowTheOptions)
{
  SymbLayer_ptr l2 = SymbTable_create_layer(st, "dups", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_constant(l2, atom("p"));
  SymbLayer_declare_constant(l2, atom("q"));
  SymbLayer_declare_state_var(l2, var("v"), enum_type({atom("p"), atom("q"), atom("p")}));
  const std::string body = "duplicate constants in the enum type of variable 'v'\n";

  EXPECT_FALSE(TypeChecker_check_layer(checker(), l2));
  std::string text = take_err();
  EXPECT_EQ(0u, text.find("\nTYPE ERROR ")) << text;
  EXPECT_NE(std::string::npos, text.find(body));
  EXPECT_EQ(1u, count_reports(text));
  EXPECT_FALSE(TypeChecker_check_all_layers(checker()));
  take_err();

  set_backward_compatibility(opts());
  unset_type_checking_warning_on(opts());
  EXPECT_TRUE(TypeChecker_check_layer(checker(), l2));
  EXPECT_EQ("", take_err());
  set_type_checking_warning_on(opts());
  EXPECT_TRUE(TypeChecker_check_layer(checker(), l2));
  text = take_err();
  EXPECT_EQ(0u, text.find("\nTYPE WARNING ")) << text;
  EXPECT_EQ(2u, count_reports(text));  // one for each occurrence
}

TEST_F(TypeCheckerTest, DeclaredTypesAndDefinesOfALayer)
{
  EXPECT_TRUE(TypeChecker_check_layer(checker(), layer));
  EXPECT_TRUE(TypeChecker_check_all_layers(checker()));
  EXPECT_EQ("", take_err());

  SymbType_ptr wide = word_type(0);
  EXPECT_FALSE(TypeChecker_is_type_wellformed(checker(), wide, var("z")));
  EXPECT_NE(std::string::npos,
            take_err().find("in the declaration of 'z' the Word width is not a positive number "
                            "(from range [1..2147483647])\n"));
  SymbType_destroy(wide);

  SymbLayer_ptr l2 = SymbTable_create_layer(st, "bad_define", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_define(l2, var("bad"), Nil, n(PLUS, atom("b"), num(1)));
  EXPECT_FALSE(TypeChecker_check_layer(checker(), l2));
  EXPECT_NE(std::string::npos, take_err().find("illegal operand types of \"+\" : boolean and integer\n"));
}

/* ------------------------------------------------------------------ clocks */

TEST_F(TypeCheckerTest, ClocksAreFoundAndForbiddenInUrgent)
{
  KavloEnv_set_value(env, ENV_TIME_DOMAIN_TYPE, PTR_FROM_INT(void*, ENV_TIME_DOMAIN_DISCRETE));
  SymbLayer_declare_state_var(layer, var("t"), SymbType_create(env, SYMB_TAG_CLOCK, Nil));
  node_ptr cmp = n(GT, var("t"), num(3));
  node_ptr conj = n(AND, var("b"), cmp);
  EXPECT_EQ(var("t"), TypeChecker_find_type_in_expr(checker(), conj, Nil, SymbTablePkg_clock_type(env)));
  EXPECT_EQ(Nil, TypeChecker_find_type_in_expr(checker(), n(AND, var("b"), var("c")), Nil,
                                               SymbTablePkg_clock_type(env)));
  // the walker's memo follows the searched type
  EXPECT_EQ(conj, TypeChecker_find_type_in_expr(checker(), conj, Nil, SymbTablePkg_boolean_type(env)));
  EXPECT_EQ(var("t"), TypeChecker_find_type_in_expr(checker(), conj, Nil, SymbTablePkg_clock_type(env)));

  EXPECT_FALSE(TypeChecker_check_constraints(checker(), Nil, Nil, Nil, Nil, cmp, Nil, Nil));
  EXPECT_NE(std::string::npos, take_err().find("invalid usage of Clock type in 't > 3'\n"));
  // the same expression in an INVAR is typed without the search
  EXPECT_TRUE(TypeChecker_check_constraints(checker(), Nil, Nil, conj, Nil, Nil, Nil, Nil));
  EXPECT_EQ("", take_err());
}

/* -------------------------------------------------------- the chain itself */

TEST_F(TypeCheckerTest, TheCheckersAreRegisteredByName)
{
  MasterNodeWalker_ptr master = MASTER_NODE_WALKER(checker());
  EXPECT_NE(nullptr, MasterNodeWalker_get_walker(master, "Core ZDL Type Checker"));
  EXPECT_NE(nullptr, MasterNodeWalker_get_walker(master, "Statements ZDL Type Checker"));
  EXPECT_NE(nullptr, MasterNodeWalker_get_walker(master, "PSL Type Checker"));
  EXPECT_NE(nullptr, MasterNodeWalker_get_walker(TypeChecker_get_type_in_expr_walker(checker()),
                                                 "Type In Expr Core"));
  EXPECT_EQ(st, TypeChecker_get_symb_table(checker()));

  // without the core checker an expression has no checker: the error type,
  // and a warning above verbose level 0
  NodeWalker_ptr core = MasterNodeWalker_unregister_walker(master, "Core ZDL Type Checker");
  EXPECT_TRUE(SymbType_is_error(TypeChecker_get_expression_type(checker(), var("b"), Nil)));
  EXPECT_EQ("", take_err());
  set_verbose_level(opts(), 1);
  EXPECT_TRUE(SymbType_is_error(TypeChecker_get_expression_type(checker(), var("b"), Nil)));
  EXPECT_EQ(0u, take_err().find("Warning: no compatible checker found for expression:\nb\n"));
  MasterNodeWalker_register_walker(master, core);
  set_verbose_level(opts(), 0);
  EXPECT_EQ("boolean", type_text(var("b")));
}

TEST_F(TypeCheckerTest, UnhandledKindsAndPureVirtualOperations)
{
  /* kinds the extension layer types are a model error without it */
  node_ptr frac = n(NUMBER_FRAC, NODE_PTR(UStringMgr_find_string(
                                     UStringMgr_get(env), "1/2")));
  EXPECT_TRUE(fails([&] { type_of(frac); }));
  EXPECT_NE(std::string::npos, take_err().find("real constant 1/2 is not supported by this build"));
  EXPECT_TRUE(fails([&] { type_of(n(NFUNCTION, var("f"), Nil)); }));
  EXPECT_NE(std::string::npos, take_err().find("function call f(...) is not supported by this build"));
  EXPECT_TRUE(fails([&] { type_of(n(OP_TIMED_NEXT, var("b"), Nil)); }));
  EXPECT_NE(std::string::npos, take_err().find("timed operator X~ is not supported by this build"));
  EXPECT_FALSE(Compile_supports_all_constructs(st));
  CheckerBase_ptr base = CheckerBase_create(env, "base", 3000, 1);
  EXPECT_EXIT((StreamMgr_set_error_stream(streams(), stderr),
               CheckerBase_check_expression(base, var("b"), Nil)),
              testing::ExitedWithCode(1),
              "CheckerBase: Pure virtual method check_expression not implemented");
  NodeWalker_destroy(NODE_WALKER(base));
}

TEST_F(TypeCheckerTest, CopiedTablesHaveTheirOwnChecker)
{
  type_of(parse("i + 1"));
  SymbTable_ptr copy = SymbTable_copy(st, Set_make_empty());
  TypeChecker_ptr copied = SymbTable_get_type_checker(copy);
  ASSERT_NE(nullptr, copied);
  EXPECT_NE(checker(), copied);
  EXPECT_EQ(copy, TypeChecker_get_symb_table(copied));
  EXPECT_FALSE(TypeChecker_is_type_memoized(copied, parse("i + 1"), Nil));
  EXPECT_EQ("real", text_of(
                        TypeChecker_get_expression_type_in_context(copied, parse("i + r"), Nil)));
  node_ptr conj = n(AND, var("b"), n(EQUAL, var("w8"), uw(1, 8)));
  EXPECT_EQ(var("w8"), TypeChecker_find_type_in_expr(copied, conj, Nil,
                                                     SymbTablePkg_unsigned_word_type(env, 8)));
  EXPECT_TRUE(SymbType_is_error(
      TypeChecker_get_expression_type_in_context(copied, parse("b + i"), Nil)));
  take_err();
  SymbTable_destroy(copy);
}

TEST_F(TypeCheckerTest, CompilerTypesGoThroughTheChecker)
{
  EXPECT_EQ(SymbTablePkg_boolean_type(env), compile_type_of_expression(st, parse("d | b"), Nil));
  EXPECT_EQ(SymbTablePkg_boolean_type(env), SymbTable_get_symbol_type(st, var("d")));
  EXPECT_EQ(SymbTablePkg_integer_type(env), SymbTable_get_symbol_type(st, var("KW")));
}

}  // namespace
