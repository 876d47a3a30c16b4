/* The SMT-LIB readers: messages of bad input, the terms that scripts and
   benchmarks give, the term parser's scopes and definitions, stream
   input. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/parser/SmtLib1Parser.h"
#include "smt/parser/SmtLib2Parser.h"
#include "smt/parser/SmtLibTermParser.h"

namespace {

using namespace tblt;

/* The message of reading the text, or "(none)". */
std::string v2_error(const std::string& text)
{
  TermManager tm;
  SmtLib2Parser reader(&tm, false);
  std::istringstream in(text);
  try {
    reader.parse(in);
  } catch (const Exception& e) {
    return e.message();
  }
  return "(none)";
}

std::string v1_error(const std::string& text)
{
  TermManager tm;
  SmtLib1Parser reader(&tm);
  std::istringstream in(text);
  try {
    reader.parse(in);
  } catch (const Exception& e) {
    return e.message();
  }
  return "(none)";
}

struct Case {
  const char* input;
  const char* message;
};

TEST(SmtLib2Errors, MessagesOfBadScripts)
{
  const Case cases[] = {
      {"(push)", "syntax error, unexpected ')', expecting NUMERAL (line: 1)"},
      {"(push 1)", "unsupported command: push (line: 1)"},
      {"(pop 1)", "unsupported command: pop (line: 1)"},
      {"(set-logic QF_LIA)\n(check-sat)\n(set-logic QF_BV)",
       "set-logic is invalid at this point (line: 3)"},
      {"(check-sat)\n\n(declare-const x S)", "undeclared sort S (line: 3)"},
      {"(assert true) [", "unrecognized text: ["},
      {"(assert true)\n#o7", "unrecognized text: #"},
      {"(check-sat x)", "syntax error, unexpected SYMBOL, expecting ')' (line: 1)"},
      {"(declare-sort S 0 1)", "syntax error, unexpected NUMERAL, expecting ')' (line: 1)"},
      {"(set-option :k)",
       "syntax error, unexpected ')', expecting RATCONSTANT or NUMERAL or STRING or SYMBOL "
       "(line: 1)"},
      {"(set-option :k #b01)",
       "syntax error, unexpected BINCONSTANT, expecting RATCONSTANT or NUMERAL or STRING or "
       "SYMBOL (line: 1)"},
      {"(assert)", "syntax error, unexpected ')' (line: 1)"},
      {"(assert \"s\")", "syntax error, unexpected STRING (line: 1)"},
      {"(get-info foo)", "syntax error, unexpected SYMBOL, expecting KEYWORD (line: 1)"},
      {"(assert (! true))", "syntax error, unexpected ')', expecting KEYWORD (line: 1)"},
      {"(assert (forall ((x)) y))",
       "syntax error, unexpected ')', expecting SYMBOL or '(' (line: 1)"},
      {"(declare-fun pop () Int)", "syntax error, unexpected pop, expecting SYMBOL (line: 1)"},
      {"(check-sat", "syntax error, unexpected end of file, expecting ')' (line: 1)"},
      {"(", "syntax error, unexpected end of file (line: 1)"},
      {"(assert (f , x))", "syntax error, unexpected invalid token (line: 1)"},
      {"(get-value ((as x Int)))", "syntax error, unexpected as (line: 1)"},
      {"(assert (! true :k (:j)))", "syntax error, unexpected KEYWORD (line: 1)"},
      {"(assert-soft true :weight (! true :k))", "syntax error, unexpected ! (line: 1)"},
      {"(check-sat-assuming ())", "syntax error, unexpected ')' (line: 1)"},
      {"(declare-datatypes () ((Color red green)))",
       "syntax error, unexpected ')', expecting '(' (line: 1)"},
      {"(declare-datatypes ((Color 00)) (((red))))", "unsupported datatypes declaration (line: 1)"},
      {"(declare-datatypes ((Color 0)) ((red green)))",
       "bad constructor format in declare-datatypes (line: 1)"},
      {"(reset)", "unsupported command: reset (line: 1)"},
      {"(echo \"hi\")", "unsupported command: echo (line: 1)"},
      {"(get-option :k)", "unsupported command: get-option (line: 1)"},
      {"(minimize true)", "unsupported command: minimize (line: 1)"},
      {"(get-objectives)", "unsupported command: get-objectives (line: 1)"},
      {"(set-info :k \"a\nb\nc\")\n(push 1)", "unsupported command: push (line: 4)"},
      {"(set-info :k \"open", "syntax error, unexpected end of file (line: 1)"},
      /* sorts */
      {"(declare-sort L 1)\n(declare-const x L)",
       "wrong number of parameters for sort L (line: 2)"},
      {"(declare-sort L 1)\n(declare-const x (L Int Real))",
       "wrong number of parameters for sort L (line: 2)"},
      {"(declare-const a (Array Int))", "wrong number of parameters for sort Array (line: 1)"},
      {"(declare-const a (Foo Int))", "sort Foo is not parametric (line: 1)"},
      {"(declare-const b (_ BitVec 8 9))", "Unknown indexed sort BitVec 8 9 (line: 1)"},
      {"(define-sort B () (Array Int Int))\n(declare-const b (B Int))",
       "wrong number of parameters for sort B (line: 2)"},
      /* declarations, definitions, names */
      {"(declare-fun and (Int Int) Bool)", "`and' is a built-in function (line: 1)"},
      {"(define-fun c () Int 3)\n(declare-const c Int)", "`c' is already defined (line: 2)"},
      {"(define-fun c () Int 3)(define-fun c () Int 4)", "symbol `c' already defined"},
      {"(declare-const x Int)(assert (! (> x 0) :named p))(assert (! (< x 0) :named p))",
       "name `p' already used (line: 1)"},
      {"(assert (let ((x true) (x false)) x))", "symbol `x' already defined"},
      {"(declare-const x Int)(assert (let ((x true)) x))", "symbol `x' already defined"},
      {"(assert (let ((RNE true)) RNE))", "symbol `RNE' already defined"},
      {"(assert (let ((x true)) (let ((x false)) x)))\n(assert x)", "unknown symbol: x"},
      {"(define-fun f ((a Int) (b Int)) Int a)(assert (= (f 1) 1))",
       "Incompatible arguments to substitute"},
      {"(define-fun c () Int 3)(assert (= (c 1) 1))", "wrong number of arguments for symbol `c'"},
      {"(declare-const c Real)(assert (= (as c Int) 1))", "bad type requested for symbol `c'"},
      {"(declare-fun g (Int) Int)(assert (= g 1))", "symbol `g' has non-zero arity"},
      {"(assert (roundNearestTiesToAway))", "syntax error, unexpected ')' (line: 1)"},
      {"(assert (= RNA RNE))", "unknown symbol: RNA"},
      {"(assert (= (_ bv5 0) #b0))", "unknown indexed symbol: bv5"},
      {"(assert (= (_ foo 3) #b0))", "unknown indexed symbol: foo"},
      {"(assert ((_ and 3) true))", "unknown indexed symbol: and"},
      {"(assert (distinct true))", "unknown symbol: distinct"},
      /* handlers */
      {"(assert (not true false))", "ERROR: not takes exactly 1 arguments (2 given)"},
      {"(assert (=> true))", "ERROR: => takes at least 2 arguments (1 given)"},
      {"(assert (= 1 (/ 1)))", "ERROR: / takes at least 2 arguments (1 given)"},
      {"(declare-const x (_ BitVec 8))(assert (= x ((_ extract 7) x)))",
       "ERROR: extract takes exactly 2 index arguments (1 given)"},
      {"(declare-const x (_ BitVec 8))(assert (= #b1 ((_ extract 1.5 1) x)))",
       "syntax error, unexpected RATCONSTANT, expecting NUMERAL (line: 1)"},
      {"(assert (= ((_ to_fp 8 24) RNE) (_ +zero 8 24)))", "wrong arguments for to_fp"},
      {"(declare-const r Real)(assert (= ((_ to_fp 8 24) RNE r) (_ +zero 8 24)))",
       "ERROR: fprat argument 2 must be a positive rational literal (r given)"},
      {"(assert (fp.isZero (fp #b00 #b1 #b1)))", "ERROR: fp argument 1 must have width 1"},
      {"(assert (fp.isZero (fp true #b1 #b1)))",
       "ERROR: fp argument 1 must be a bit-vector term (`true` given)"},
      {"(assert (fp.isZero ((_ +zero 8 24) 1)))",
       "ERROR: +zero takes exactly 0 arguments (1 given)"},
      {"(assert (= (const 0) (const 0)))",
       "unqualified const identifier, please use (as const sort)"},
      {"(assert (= ((as const Int) 0) 0))", "qualifier for const identifier must be an Array sort"},
      {"(assert (= (mod 1) 0))", "ERROR: mod takes exactly 2 arguments (1 given)"},
  };
  for (const Case& c : cases) EXPECT_EQ(v2_error(c.input), c.message) << c.input;
}

/* The tokens of the scanner, seen through the unexpected token of a
   syntax error. */
TEST(SmtLib2Errors, TokensOfTheScanner)
{
  const Case cases[] = {
      {"1.5e3", "SYMBOL"},      {"1.5e+3", "RATCONSTANT"}, {"1.5E-03", "RATCONSTANT"},
      {".5", "SYMBOL"},         {"5.", "SYMBOL"},          {"-1", "SYMBOL"},
      {"007", "NUMERAL"},       {"01.50", "RATCONSTANT"},  {"#b012", "BINCONSTANT"},
      {"#xFf", "HEXCONSTANT"},  {":weight2", "KEYWORD"},   {":weight", ":weight"},
      {":idx", "KEYWORD"},      {"exit!", "SYMBOL"},       {"set-logic2", "SYMBOL"},
      {"asx", "SYMBOL"},        {"!x", "SYMBOL"},          {"!", "!"},
      {"_", "_"},               {"|a b|", "SYMBOL"},       {"|a\\|b|", "SYMBOL"},
      {"\"a\"\"b\"", "STRING"}, {"check-sat-assuming", "TK_CHECK_SAT_ASSUMPTIONS"},
      {"x:y", "SYMBOL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v2_error(std::string("(check-sat ") + c.input + ")"),
              std::string("syntax error, unexpected ") + c.message + ", expecting ')' (line: 1)")
        << c.input;
  }
  const Case errors[] = {
      {"(check-sat #b2)", "unrecognized text: #"},
      {"(check-sat #B0)", "unrecognized text: #"},
      {"(check-sat :)", "unrecognized text: :"},
      {"(check-sat {)", "unrecognized text: {"},
      {"(check-sat \f)", "unrecognized text: \f"},
      /* a backslash does not escape a double quote in a string */
      {"(set-info :k \"a\\\"b)", "syntax error, unexpected SYMBOL, expecting ')' (line: 1)"},
      {"(set-info :k |a\nb\nc| x)", "syntax error, unexpected SYMBOL, expecting ')' (line: 3)"},
  };
  for (const Case& c : errors) EXPECT_EQ(v2_error(c.input), c.message) << c.input;
}

/* Faults of the reading as first designed, each mended. */
TEST(SmtLib2Errors, MendedFaults)
{
  /* a comment on the last line without a newline is valid SMT-LIB */
  EXPECT_EQ(v2_error("(assert true)\n; the end"), "(none)");
  /* (_ FloatingPoint e 0) wrapped to a 2^32 - 1 bit significand */
  EXPECT_EQ(
      v2_error("(declare-const f (_ FloatingPoint 8 0))"),
      "too small exponent and/or mantissa width for FP numbers: 8, 0 (min is 2, 3) (line: 1)");
  EXPECT_EQ(v2_error("(assert (fp.isNaN (_ NaN 8 0)))"),
            "too small exponent and/or mantissa width for FP numbers: 8, 0 (min is 2, 3)");
  /* a define-sort parameter named like a built-in sort would take the
     built-in sort's name away */
  EXPECT_EQ(v2_error("(define-sort A (Int) (Array Int Int))"),
            "sort parameter Int is a built-in sort (line: 1)");
  EXPECT_EQ(v2_error("(define-sort A (Int) (Array Int Int))\n(declare-const x Int)"),
            "sort parameter Int is a built-in sort (line: 1)");
  /* widths from the input reach powers of two: refused where they enter */
  const Case widths[] = {
      {"(declare-const b (_ BitVec 4294967295))",
       "bit-vector width 4294967295 is beyond the limit of 16777216 bits (line: 1)"},
      {"(declare-const f (_ FloatingPoint 4000 24))",
       "floating-point format 4000 24 is beyond the limits of 20 exponent and 16777216 "
       "significand bits (line: 1)"},
      {"(assert (= (_ bv1 2147483647) (_ bv1 2147483647)))",
       "bit-vector width 2147483647 is beyond the limit of 16777216 bits"},
      {"(assert (fp.isNaN (_ NaN 100000 24)))",
       "floating-point format 100000 24 is beyond the limits of 20 exponent and 16777216 "
       "significand bits"},
      {"(declare-const x (_ BitVec 8))(assert (= x ((_ repeat 2147483647) x)))",
       "ERROR: repeat count 2147483647 is beyond the limit of 65536"},
      {"(declare-const x (_ BitVec 512))(assert (= x ((_ repeat 65536) x)))",
       "bit-vector width 33554432 is beyond the limit of 16777216 bits"},
      {"(declare-const x (_ BitVec 8))(assert (= x ((_ zero_extend 2147483647) x)))",
       "bit-vector width 2147483655 is beyond the limit of 16777216 bits"},
      {"(assert (= 0 (ubv_to_int ((_ to_bv 99999999) 0))))",
       "bit-vector width 99999999 is beyond the limit of 16777216 bits"},
      {"(declare-sort S 99999999999)",
       "sort S takes 99999999999 parameters, beyond the limit of 1024 (line: 1)"},
      {"(assert (= 1.0e+99999999 1.0))", "invalid argument to Number::from_str: 1.0e+99999999"},
  };
  for (const Case& c : widths) EXPECT_EQ(v2_error(c.input), c.message) << c.input;
}

Term* read_v2(TermManager& tm, const std::string& text)
{
  SmtLib2Parser reader(&tm, false);
  std::istringstream in(text);
  return reader.parse(in);
}

TEST(SmtLib2Reader, CommandsAndTheirEffects)
{
  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  Term* r = tm.make_constant(tm.declare_symbol("r", tm.bool_type));
  EXPECT_EQ(read_v2(tm, ""), tm.true_term);
  EXPECT_EQ(read_v2(tm, "(set-option :produce-models true)(check-sat)(get-model)"), tm.true_term);
  EXPECT_EQ(read_v2(tm, "(assert p)"), p);
  EXPECT_EQ(read_v2(tm, "(assert p)(assert q)(assert r)"),
            tm.make_and(tm.make_and(tm.make_and(tm.true_term, p), q), r));
  /* stray tokens between commands are dropped; nothing after exit is read */
  EXPECT_EQ(read_v2(tm, "foo ) 12 \"s\" :k , (assert q)(exit)(assert p) ]]] (("), q);
  /* reset-assertions drops what was asserted before it */
  EXPECT_EQ(read_v2(tm, "(assert p)(reset-assertions)(assert q)"), q);
  EXPECT_EQ(read_v2(tm, "(assert p)(reset-assertions)"), tm.true_term);
  /* the ignored commands */
  EXPECT_EQ(read_v2(tm,
                    "(set-logic ALL)(set-info :status sat)(set-option :k 1.5)(set-option :k |a|)"
                    "(get-info :name)(get-assertions)(get-unsat-core)(get-proof)(get-assignment)"
                    "(get-value (p (f x) |a b|))(get-interpolant ())(get-interpolant (g1 g2))"
                    "(check-allsat ())(check-allsat (p q))(check-sat-assuming (p))"
                    "(check-sat-assumptions (p q))(get-unsat-assumptions)(assert r)"),
            r);
  SmtLib2Parser reader(&tm, false);
  std::istringstream in("(set-info :status sat)(set-logic QF_UF)(assert p)");
  reader.parse(in);
  EXPECT_EQ(reader.get_logic(), "QF_UF");
  EXPECT_EQ(reader.get_status(), 0);
  /* a second run on the same reader refuses set-logic */
  std::istringstream again("(set-logic QF_UF)");
  EXPECT_THROW(reader.parse(again), Exception);
}

TEST(SmtLib2Reader, TermsOfOperatorsAndLiterals)
{
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.get_bv_type(4)));
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  Term* s = tm.make_constant(tm.declare_symbol("s", tm.bool_type));
  Term* m1 = tm.make_number(Number(-1));
  auto num = [&](long v) { return tm.make_number(Number(v)); };
  auto bv = [&](long v, uint64_t w) { return tm.make_bv_number(Number(v), w); };
  const std::string decls = "(declare-const x Int)(declare-const b (_ BitVec 4))";
  struct Expect {
    std::string term;
    Term* value;
  } cases[] = {
      {"(< x 1 2)",
       tm.make_and(tm.make_not(tm.make_leq(num(1), x)), tm.make_not(tm.make_leq(num(2), num(1))))},
      {"(= p q s)", tm.make_and(tm.make_iff(p, q), tm.make_iff(q, s))},
      {"(ite p q s)", tm.make_and(tm.make_or(tm.make_not(p), q), tm.make_or(p, s))},
      {"(= x (ite p 1 2))", tm.make_equal(x, tm.make_term_ite(p, num(1), num(2)))},
      {"(= x (- 5))", tm.make_equal(x, num(-5))},
      {"(= x (- x 1 2))", tm.make_equal(x, tm.make_plus(tm.make_plus(x, tm.make_times(m1, num(1))),
                                                        tm.make_times(m1, num(2))))},
      {"(=> p q s)", tm.make_or(tm.make_not(p), tm.make_or(tm.make_not(q), s))},
      {"(distinct p q s)",
       tm.make_and(tm.make_and(tm.make_not(tm.make_iff(p, q)), tm.make_not(tm.make_iff(p, s))),
                   tm.make_not(tm.make_iff(q, s)))},
      {"(xor p q s)", tm.make_not(tm.make_iff(tm.make_not(tm.make_iff(p, q)), s))},
      {"and", tm.true_term},
      {"(not or)", tm.make_not(tm.false_term)},
      {"(= b #b1010)", tm.make_equal(b, bv(10, 4))},
      {"(= b #xA)", tm.make_equal(b, bv(10, 4))},
      {"(= b (_ bv13 4))", tm.make_equal(b, bv(13, 4))},
      {"(= #b01 ((_ extract 2 1) b))", tm.make_equal(bv(1, 2), tm.make_bv_extract(2, 1, b))},
      {"(= b ((_ repeat 1) b))", tm.make_equal(b, b)},
      {"(= b ((_ repeat 0) b))", tm.make_equal(b, b)},
      {"(= (concat (concat b b) b) ((_ repeat 3) b))",
       tm.make_equal(tm.make_bv_concat(tm.make_bv_concat(b, b), b),
                     tm.make_bv_concat(tm.make_bv_concat(b, b), b))},
      {"(= #b1 (bvredor #b0000))",
       tm.make_equal(bv(1, 1), tm.make_bv_not(tm.make_bv_comp(bv(0, 4), bv(0, 4))))},
      {"(= #b1 (bvredand b))",
       tm.make_equal(bv(1, 1), tm.make_bv_comp(b, tm.make_bv_not(bv(0, 4))))},
      {"(bvugt b #x1)", tm.make_bv_ult(bv(1, 4), b)},
      {"(= x (let ((y 1)) (let ((y 2)) y)))", tm.make_equal(x, num(2))},
      {"(let ((a p) (c a)) c)", p},
      {"(= 2.0 2)", tm.make_equal(num(2), num(2))},
      {"(= x ((_ divisible 3) x))", nullptr},
      {"(fp.isZero (_ -zero 8 24))", tm.make_fp_iszero(tm.make_fp_number(Number::pow2(31), 8, 23))},
      {"(fp.isZero ((_ to_fp 8 24) RNE 0.5))",
       tm.make_fp_iszero(tm.make_fp_number(Number(0x3f000000L), 8, 23))},
      {"(fp.isZero (fp #b0 #b10000000 #b00000000000000000000000))",
       tm.make_fp_iszero(tm.make_fp_number(Number(0x40000000L), 8, 23))},
      {"(= RNE roundNearestTiesToEven)", tm.make_equal(tm.make_fp_roundingmode_nearest_even(),
                                                       tm.make_fp_roundingmode_nearest_even())},
      {"(= pi pi)", tm.make_equal(tm.make_pi(), tm.make_pi())},
  };
  for (const Expect& c : cases) {
    Term* t = nullptr;
    try {
      t = read_v2(tm, decls + "(assert " + c.term + ")");
    } catch (const Exception& e) {
      if (c.value != nullptr) ADD_FAILURE() << c.term << ": " << e.message();
      continue;
    }
    if (c.value != nullptr) {
      EXPECT_EQ(t, c.value) << c.term << " gives " << term_to_string(t);
    }
  }
}

TEST(SmtLib2Reader, DefinitionsSortsAndNames)
{
  TermManager tm;
  SmtLib2Parser reader(&tm, true);
  std::istringstream in(
      "(declare-sort U 0)(declare-sort U 0)(declare-sort L 1)\n"
      "(define-sort A (X Y) (Array X Y))(define-sort M () (A Int Real))\n"
      "(declare-const a M)(declare-const l (L Int))(declare-const u U)\n"
      "(declare-fun |f x| (Int Real) Bool)(declare-const c (_ BitVec 8))\n"
      "(declare-const h Float32)(declare-const k (_ FloatingPoint 8 24))\n"
      "(define-fun inc ((a Int)) Int (+ a 1))\n"
      "(define-fun twice ((b Int)) Int (* 2 b))\n"
      "(define-fun flag ((r Real)) Bool (< r 0.0))\n"
      "(define-const z Int 0)(define-fun one () Int 1)\n"
      "(declare-enum-sort Color (red |dark blue|))\n"
      "(declare-datatypes ((Shape 0)) (((circle) (|big square|))))\n"
      "(declare-const x Int)\n"
      "(assert (! (> x z) :named pos :pattern ((f   x) |a b| #b01 (_ bv5 007)) :k))\n"
      "(assert (! (> x z) :named pos))\n"
      "(assert (= (inc x) (twice one)))\n"
      "(assert (forall ((x Int) (y Int)) (> x y)))\n"
      "(assert (|f x| x 1.5))(assert (= h k))(assert (= red |dark blue|))\n"
      "(assert (= circle |big square|))\n");
  Term* t = reader.parse(in);
  ASSERT_NE(t, nullptr);
  Type* u = tm.get_simple_type("U", true);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(tm.signature->lookup("u")->type, u);
  EXPECT_EQ(tm.signature->lookup("a")->type, tm.get_array_type(tm.int_type, tm.real_type));
  EXPECT_EQ(tm.signature->lookup("h")->type, tm.get_fp_type(8, 23));
  EXPECT_EQ(tm.signature->lookup("k")->type, tm.get_fp_type(8, 23));
  EXPECT_NE(tm.signature->lookup("f x"), nullptr);
  /* the parameters of a define-sort no longer name sorts */
  EXPECT_EQ(tm.get_simple_type("X", true), nullptr);
  EXPECT_EQ(tm.get_simple_type("Y", true), nullptr);
  /* define-fun parameters of one sort share their variable */
  EXPECT_EQ(tm.signature->lookup("'1")->type, tm.int_type);
  EXPECT_EQ(tm.signature->lookup("'2")->type, tm.real_type);
  EXPECT_EQ(tm.signature->lookup("'3"), nullptr);
  /* the named list and the annotations */
  Term* x = tm.make_constant(tm.signature->lookup("x"));
  Term* positive = tm.make_not(tm.make_leq(x, tm.make_number(Number(0))));
  std::istringstream none("");
  const auto& named = reader.parse_named_terms(none);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].name, "pos");
  EXPECT_EQ(named[0].term, positive);
  const SmtLib2Parser::AttributeList* attributes = reader.get_annotations(positive);
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->size(), 4u);
  EXPECT_EQ((*attributes)[1].keyword, ":pattern");
  EXPECT_EQ((*attributes)[1].value, "((f x) |a b| #b01 (_ bv5 7))");
  EXPECT_EQ((*attributes)[2].keyword, ":k");
  EXPECT_EQ((*attributes)[2].value, "");
  EXPECT_EQ((*attributes)[3].value, "pos");
  /* the assertions in order: the expansion of definitions, two
     quantifiers with x outermost over variables of their own */
  TermList asserted;
  for (Term* u = t; u != tm.true_term; u = u->arg(0)) asserted.insert(asserted.begin(), u->arg(1));
  ASSERT_EQ(asserted.size(), 8u);
  EXPECT_EQ(asserted[0], positive);
  EXPECT_EQ(asserted[1], positive);
  Term* one = tm.make_number(Number(1));
  EXPECT_EQ(asserted[2],
            tm.make_equal(tm.make_plus(x, one), tm.make_times(tm.make_number(Number(2)), one)));
  Term* all = asserted[3];
  ASSERT_TRUE(tm.is_forall(all->symbol));
  ASSERT_TRUE(tm.is_forall(all->arg(1)->symbol));
  EXPECT_NE(all->arg(0), x);
  EXPECT_EQ(all->arg(1)->arg(1), tm.make_not(tm.make_leq(all->arg(0), all->arg(1)->arg(0))));
}

TEST(SmtLib2Reader, AnnotatedTermsComeBackByIdAndInternalTermLists)
{
  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  SmtLib2Parser reader(&tm, false);
  std::istringstream in(
      "(assert (! q :interpolation-group g1))(assert (! p :named n))(assert (! q :a 1 :b))");
  reader.parse(in);
  TermList annotated;
  reader.get_annotated_terms(annotated);
  EXPECT_EQ(annotated, (TermList{p, q}));
  const auto* of_q = reader.get_annotations(q);
  ASSERT_NE(of_q, nullptr);
  ASSERT_EQ(of_q->size(), 3u);
  EXPECT_EQ((*of_q)[0].keyword, ":interpolation-group");
  EXPECT_EQ((*of_q)[0].value, "g1");
  EXPECT_EQ((*of_q)[1].value, "1");
  std::istringstream named("");
  EXPECT_TRUE(reader.parse_named_terms(named).empty());

  SmtLib2Parser terms(&tm, false);
  std::istringstream list("(.internal-parse-terms (p q (and p q)))");
  const TermList& read = terms.run_commands(list);
  EXPECT_EQ(read, (TermList{p, q, tm.make_and(p, q)}));
}

TEST(SmtLibTermParser, ScopesDefinitionsAndLiterals)
{
  TermManager tm;
  SmtLibTermParser parser(&tm, false);
  const std::vector<Number> none;
  const TermList no_args;
  Term* one = tm.make_number(Number(1));
  EXPECT_THROW(parser.bind_name("x", one, false), ParserInterface::error);
  parser.begin_define_namespace();
  parser.bind_name("x", one, false);
  EXPECT_EQ(parser.make_term("x", nullptr, none, no_args), one);
  EXPECT_THROW(parser.define_const("x", one), ParserInterface::error);
  parser.end_define_namespace(false);
  EXPECT_EQ(parser.get_definition("x"), nullptr);
  /* bound variables */
  Term* v = parser.make_bound_variable("v", tm.int_type);
  parser.push_bound_variable("v", v);
  EXPECT_EQ(parser.make_term("v", nullptr, none, TermList{one}), v);
  EXPECT_THROW(parser.pop_bound_variables(2), ParserInterface::error);
  EXPECT_EQ(parser.find_bound_variable("v"), v);
  parser.pop_bound_variables(0);
  parser.pop_bound_variables(1);
  EXPECT_EQ(parser.find_bound_variable("v"), nullptr);
  /* the pool of parameter variables */
  Term* a = parser.get_fresh_variable(tm.int_type);
  parser.begin_define_namespace();
  parser.bind_name("a", a, true);
  parser.end_define_namespace(true);
  EXPECT_EQ(parser.get_fresh_variable(tm.real_type) == a, false);
  EXPECT_EQ(parser.get_fresh_variable(tm.int_type), a);
  parser.define_const("k", one);
  parser.undefine("k");
  EXPECT_THROW(parser.undefine("k"), ParserInterface::error);
  /* literals */
  EXPECT_EQ(parser.make_bv_constant("1010", 4, 2), tm.make_bv_number(Number(10), 4));
  EXPECT_EQ(parser.make_bv_constant("ff", 8, 16), tm.make_bv_number(Number(255), 8));
  EXPECT_EQ(parser.make_bv_constant("FF", 8, 16), tm.make_bv_number(Number(255), 8));
  EXPECT_EQ(parser.make_bv_constant("00", 8, 16), tm.make_bv_number(Number(0), 8));
  EXPECT_EQ(parser.make_bv_constant(std::string(100, '1'), 100, 2),
            tm.make_bv_number(Number::pow2(100) - Number(1), 100));
  EXPECT_EQ(parser.make_numeral("2.5", 10), tm.make_number(Number(5) / Number(2)));
  const Case failures[] = {
      {"g1", "bad value for number in base 16: g1"},
      {"102", "bad value for number in base 2: 102"},
  };
  for (unsigned base : {16u, 2u}) {
    const Case& c = failures[base == 16 ? 0 : 1];
    try {
      parser.make_bv_constant(c.input, 8, base);
      ADD_FAILURE() << c.input;
    } catch (const ParserInterface::error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  EXPECT_THROW(parser.make_bv_constant("7", 8, 8), ParserInterface::error);
  EXPECT_THROW(parser.make_numeral("3", 16), ParserInterface::error);

  SmtLibTermParser v1(&tm, true);
  EXPECT_EQ(v1.make_term("bit1", nullptr, none, no_args), tm.make_bv_number(Number(1), 1));
  EXPECT_EQ(v1.get_definition("RNE"), nullptr);
  try {
    v1.make_term("-", nullptr, none, TermList{one});
    ADD_FAILURE();
  } catch (const ParserInterface::error& e) {
    EXPECT_EQ(e.message(), "ERROR: - takes at least 2 arguments (1 given)");
  }
  EXPECT_EQ(v1.make_term("~", nullptr, none, TermList{one}), tm.make_number(Number(-1)));
  try {
    v1.make_term("implies", nullptr, none, TermList{tm.true_term});
    ADD_FAILURE();
  } catch (const ParserInterface::error& e) {
    EXPECT_EQ(e.message(), "ERROR: => takes at least 2 arguments (1 given)");
  }
}

/* ---- SMT-LIB v1 ---- */

TEST(SmtLib1Reader, BenchmarksAndTheirMessages)
{
  const Case cases[] = {
      {"", "syntax error (line: 1)"},
      {"(bench b :extrapreds ((p)) :formula p)", "syntax error (line: 1)"},
      {"(benchmark b :formula true) x", "syntax error (line: 1)"},
      {"(benchmark b :formula true)\n; last line without a newline", "(none)"},
      {"(benchmark b :formula true)\n:formula", "syntax error (line: 2)"},
      {"(benchmark b\n:formula true\n:formula false)",
       "only one :formula section can be present (line: 3)"},
      {"(benchmark b :formula 1)", "formula must be a predicate (term: 1) (line: 1)"},
      {"(benchmark b :assumption 1)", "assumptions must be predicates (term: 1) (line: 1)"},
      {"(benchmark b :status SAT)", "unrecognized status: SAT (line: 1)"},
      {"(benchmark b :extrasorts (U))", "a sort with name `U' is already present (line: 1)"},
      {"(benchmark b :extrasorts (S S))", "a sort with name `S' is already present (line: 1)"},
      {"(benchmark b :extrafuns ((f Bool)))", "unknown sort: Bool (line: 1)"},
      {"(benchmark b :extrafuns ((f Int[8])))", "only BitVec sort can have a width (line: 1)"},
      {"(benchmark b :extrafuns ((f BitVec[32:8])))",
       "only Array sort can have [32:8] widths (line: 1)"},
      {"(benchmark b :extrafuns ((f BitVec[4294967295])))",
       "bit-vector width 4294967295 is beyond the limit of 16777216 bits (line: 1)"},
      {"(benchmark b :formula (= bv5 bv5))", "syntax error (line: 1)"},
      {"(benchmark b :formula (= x 1))", "unknown symbol: x (line: 1)"},
      {"(benchmark b :formula (< 1))", "ERROR: < takes at least 2 arguments (1 given) (line: 1)"},
      {"(benchmark b :k { a { b } c } :formula true)", "syntax error (line: 1)"},
      {"(benchmark b :k \"a\nb\nc\"\n:formula x)", "unknown symbol: x (line: 4)"},
      {"(benchmark b :smt-lib \"1.2\")", "syntax error (line: 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(v1_error(c.input), c.message) << c.input;
}

TEST(SmtLib1Reader, FormulaAssumptionsSortsAndLets)
{
  TermManager tm;
  SmtLib1Parser reader(&tm);
  std::istringstream in(
      "(benchmark + :logic QF_AUFBV :status sat :source { stray # chars } :notes \"a \\\" b\"\n"
      " :extrasorts (S) :extrafuns ((x Int) (a Array) (b BitVec[8]) (m Array[32:8]) (g S Int))\n"
      " :extrapreds ((p) (q Int S))\n"
      " :assumption (< x 1) # %\n"
      " :formula (and p (let (?x 1) (let (?x (+ ?x 1)) (= ?x 2))) (= b bv5[8])\n"
      "               (= ((extract[3:0] b)) bvbin0101) (= b bvhexff) (implies p (not p))\n"
      "               (if_then_else p (iff p p) (= x (ite p 1 2))) (flet ($f p) $f))\n"
      " :assumption (= x (~ 5)))");
  testing::internal::CaptureStdout();
  Term* t = reader.parse(in);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(reader.get_logic(), "QF_AUFBV");
  EXPECT_EQ(reader.get_status(), 2);
  Term* x = tm.make_constant(tm.signature->lookup("x"));
  Term* a1 = tm.make_not(tm.make_leq(tm.make_number(Number(1)), x));
  Term* a2 = tm.make_equal(x, tm.make_number(Number(-5)));
  ASSERT_EQ(t->arity(), 2u);
  EXPECT_EQ(t->arg(1), a2);
  EXPECT_EQ(t->arg(0)->arg(1), a1);
  EXPECT_EQ(tm.signature->lookup("m")->type,
            tm.get_array_type(tm.get_bv_type(32), tm.get_bv_type(8)));
  EXPECT_EQ(tm.signature->lookup("a")->type, tm.get_array_type(tm.int_type, tm.int_type));

  std::istringstream ax("(benchmark b :extrafuns ((a1 Array)) :logic QF_AX :formula true)");
  EXPECT_EQ(reader.parse(ax), tm.true_term);
  EXPECT_EQ(tm.signature->lookup("a1")->type, tm.get_array_type(tm.int_type, tm.int_type));
  std::istringstream ax2("(benchmark b :logic QF_AX :extrafuns ((a2 Array)) :status unsat)");
  EXPECT_EQ(reader.parse(ax2), tm.true_term);
  EXPECT_EQ(reader.get_status(), 1);
  EXPECT_EQ(tm.signature->lookup("a2")->type,
            tm.get_array_type(tm.get_simple_type("Index"), tm.get_simple_type("Element")));
}

/* ---- stream input and deep input ---- */

/* A stream buffer that hands out one character per refill, as a terminal
   that is typed on. */
class Trickle : public std::streambuf {
 public:
  explicit Trickle(const std::string& text) : text_(text) {}
  size_t delivered() const { return pos_; }

 protected:
  int_type underflow() override
  {
    if (pos_ >= text_.size()) return traits_type::eof();
    c_ = text_[pos_++];
    setg(&c_, &c_, &c_ + 1);
    return traits_type::to_int_type(c_);
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  char c_ = 0;
};

TEST(ReadStreamChunk, DeliversWhatIsThereAndZeroAtTheEnd)
{
  Trickle buf("(assert (and p q))");
  std::istream in(&buf);
  char out[64];
  EXPECT_EQ(read_stream_chunk(in, out, 0), 0u);
  std::string text;
  for (size_t n; (n = read_stream_chunk(in, out, sizeof out)) > 0;) {
    EXPECT_EQ(n, 1u) << "waited for a second character";
    text.append(out, n);
  }
  EXPECT_EQ(text, "(assert (and p q))");
  EXPECT_EQ(read_stream_chunk(in, out, sizeof out), 0u);

  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  Trickle script("(assert (and p q)) ; done");
  std::istream slow(&script);
  SmtLib2Parser reader(&tm, false);
  EXPECT_EQ(reader.parse(slow), tm.make_and(p, q));
  /* a command is carried out once its closing parenthesis is read: no
     character after the exit command is asked for */
  const std::string commands = "(assert p)(exit)";
  Trickle typed(commands + "(assert q)");
  std::istream terminal(&typed);
  SmtLib2Parser interactive(&tm, false);
  EXPECT_EQ(interactive.parse(terminal), p);
  EXPECT_EQ(typed.delivered(), commands.size());
}

TEST(SmtLibReaders, DeepTermNesting)
{
  const size_t depth = 100000;
  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  std::string text = "(assert ";
  for (size_t i = 0; i < depth; ++i) text += "(not ";
  text += "p";
  text += std::string(depth, ')');
  text += ")";
  Term* t = read_v2(tm, text);
  Term* expected = p;
  for (size_t i = 0; i < depth; ++i) expected = tm.make_not(expected);
  EXPECT_EQ(t, expected);
}

TEST(SmtLibReaders, DeepValuesAndLongTokens)
{
  const size_t depth = 100000;
  const std::string deep = std::string(depth, '(') + "a" + std::string(depth, ')');
  EXPECT_EQ(v2_error("(assert (! p :k " + deep + "))(get-value (" + deep + "))"),
            "unknown symbol: p");
  const std::string name(100000, 'n');
  EXPECT_EQ(v2_error("(declare-const " + name + " Int)(assert (= " + name + " " +
                     std::string(100000, '7') + "))"),
            "(none)");
}

TEST(SmtLibReaders, DeepV1Nesting)
{
  const size_t depth = 100000;
  EXPECT_EQ(v1_error("(benchmark b :formula " + std::string(depth, '(') + "true" +
                     std::string(depth, ')') + ")"),
            "(none)");
}

}  // namespace
