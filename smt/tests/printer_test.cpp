/* The SMT-LIB printers: texts of constants, symbols and sorts, bindings of
   shared subterms, declarations, headers and framing, stream forms. */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "smt/Configuration.h"
#include "smt/printers/TermPrinter.h"

namespace {

using namespace tblt;

class PrinterTest : public ::testing::Test {
 protected:
  PrinterTest()
  {
    I = tm.int_type;
    R = tm.real_type;
    B = tm.bool_type;
    x = tm.make_constant(tm.declare_symbol("x", I));
    y = tm.make_constant(tm.declare_symbol("y", I));
    r = tm.make_constant(tm.declare_symbol("r", R));
    p = tm.make_constant(tm.declare_symbol("p", B));
    q = tm.make_constant(tm.declare_symbol("q", B));
    g = tm.declare_symbol("g", tm.get_function_type({I}, I));
    f = tm.declare_symbol("f", tm.get_function_type({I, I}, B));
  }

  Term* app(Symbol* s, TermList args) { return tm.make_uninterpreted_function(s, args); }
  std::string shared(Term* t)
  {
    std::ostringstream s;
    s << TermRef(&tm, t);
    return s.str();
  }
  template <class P>
  std::string script(P& printer, Term* t)
  {
    std::ostringstream s;
    printer.print_script(s, t);
    return s.str();
  }
  std::string error_of(const std::function<void()>& run)
  {
    try {
      run();
    } catch (const TermPrinter::error& e) {
      return e.what();
    }
    return "(none)";
  }

  TermManager tm;
  Type *I, *R, *B;
  Term *x, *y, *r, *p, *q;
  Symbol *g, *f;
};

TEST_F(PrinterTest, NumeralTextsFollowDialectAndFormat)
{
  PrinterConfig fmt[3];
  for (int i = 0; i < 3; ++i) fmt[i].bv_number_format = fmt[i].fp_number_format = i;
  Term* bv5 = tm.make_bv_number(Number(5), 8);
  Term* bv5w6 = tm.make_bv_number(Number(5), 6);
  Term* one = tm.make_fp_number(Number(1065353216L), 8, 23);
  Term* minus_one = tm.make_fp_number(Number(1065353216L + 2147483648L), 8, 23);
  Term* neg_zero = tm.make_fp_number(Number(2147483648L), 8, 23);
  Term* inf = tm.make_fp_plus_inf(8, 23);
  Term* half = tm.make_number(Number::from_str("-1/2"));
  struct Case {
    Term* t;
    const PrinterConfig* options;
    const char* v2;
  } cases[] = {
      {bv5, &fmt[0], "(_ bv5 8)"},
      {bv5, &fmt[1], "#b00000101"},
      {bv5, nullptr, "#b00000101"},
      {bv5, &fmt[2], "#x05"},
      {bv5w6, &fmt[2], "#b000101"},
      {tm.make_bv_number(Number(0), 8), &fmt[2], "#x00"},
      {tm.make_bv_number(Number(15), 4), &fmt[2], "#xf"},
      {one, nullptr, "(fp #b0 #b01111111 #b00000000000000000000000)"},
      {one, &fmt[1], "(fp #b0 #b01111111 #b00000000000000000000000)"},
      {one, &fmt[0], "((_ to_fp 8 24) (_ bv1065353216 32))"},
      {one, &fmt[2], "((_ to_fp 8 24) RNE 1)"},
      {minus_one, &fmt[2], "((_ to_fp 8 24) RNE (- 1))"},
      /* (- 0) is the integer 0: a decimal cannot keep the sign of a zero */
      {neg_zero, &fmt[2], "(_ -zero 8 24)"},
      {inf, &fmt[0], "(_ +oo 8 24)"},
      {tm.make_fp_minus_inf(8, 23), nullptr, "(_ -oo 8 24)"},
      {tm.make_fp_nan(8, 23), &fmt[2], "(_ NaN 8 24)"},
      {half, nullptr, "(- (/ 1 2))"},
      {tm.make_number(Number(7)), nullptr, "7"},
      {tm.make_number(Number(-7)), nullptr, "(- 7)"},
      {tm.make_number(Number::from_str("123456789012345678901234567890")), nullptr,
       "123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    SmtLib2TermPrinter printer(&tm, c.options);
    EXPECT_EQ(printer.symbol_name(c.t->symbol), c.v2) << c.v2;
  }
  /* wide constants: every bit in place, in time linear in the width */
  Number wide = Number::pow2(99999);
  wide += 10;
  const std::string bin = SmtLibTermPrinter::bv_to_binary(wide, 100000);
  EXPECT_EQ(bin.substr(0, 4), "#b10");
  EXPECT_EQ(bin.substr(bin.size() - 5), "01010");
  EXPECT_EQ(bin.size(), 100002u);
  const std::string hex = SmtLibTermPrinter::bv_to_hex(wide, 100000);
  EXPECT_EQ(hex.substr(0, 3), "#x8");
  EXPECT_EQ(hex.substr(hex.size() - 3), "00a");
  EXPECT_EQ(SmtLibTermPrinter::bv_to_hex(Number(0xbeef), 16), "#xbeef");
  SmtLib1TermPrinter v1(&tm);
  EXPECT_EQ(v1.symbol_name(bv5->symbol), "bv5[8]");
  EXPECT_EQ(v1.symbol_name(half->symbol), "(~ (/ 1 2))");
  EXPECT_EQ(
      error_of([&] { v1.symbol_name(one->symbol); }),
      std::string("can't print interpreted symbol ") + one->symbol->name + " in SMT-LIB format");
  /* a cached text stays when the options change */
  PrinterConfig changing;
  changing.bv_number_format = 0;
  SmtLib2TermPrinter cached(&tm, &changing);
  EXPECT_EQ(cached.symbol_name(bv5->symbol), "(_ bv5 8)");
  changing.bv_number_format = 2;
  EXPECT_EQ(cached.symbol_name(bv5->symbol), "(_ bv5 8)");
}

TEST_F(PrinterTest, UserNamesAreQuotedPerDialect)
{
  SmtLib2TermPrinter v2(&tm);
  SmtLib1TermPrinter v1(&tm);
  const std::pair<const char*, const char*> v2_cases[] = {{"x", "x"},         {"1x", "|1x|"},
                                                          {"a b", "|a b|"},   {"a|b", "|a\\|b|"},
                                                          {"x.y!z", "x.y!z"}, {"", "||"}};
  for (const auto& c : v2_cases) EXPECT_EQ(v2.quote_symbol(c.first), c.second) << c.first;
  const std::pair<const char*, const char*> v1_cases[] = {
      {"x.y_z", "x.y_z"}, {"1x", "_1x"}, {"a+b", "a_h43_b"}, {"+a", "__h43_a"}, {"_a", "_a"}};
  for (const auto& c : v1_cases) EXPECT_EQ(v1.quote_symbol(c.first), c.second) << c.first;

  Term* internal = tm.make_variable("v", I);
  EXPECT_EQ(v2.symbol_name(internal->symbol), std::string(internal->symbol->name + 1));
  Type* U = tm.get_simple_type("U");
  Symbol* at = tm.declare_symbol("@3", U);
  EXPECT_EQ(v2.symbol_name(at), "(as @3 |U|)");
  std::ostringstream decl;
  v2.print_symbol_declaration(decl, at);
  EXPECT_EQ(decl.str(), "(declare-fun @3 () |U|)\n");
}

TEST_F(PrinterTest, SortTextsAndVersionOneRefusals)
{
  SmtLib2TermPrinter v2(&tm);
  SmtLib1TermPrinter v1(&tm);
  Type* arr = tm.get_array_type(I, R);
  Type* bv8 = tm.get_bv_type(8);
  Type* fp = tm.get_fp_type(11, 52);
  EXPECT_EQ(v2.sort_name(arr), "(Array Int Real)");
  EXPECT_EQ(v2.sort_name(tm.get_array_type(bv8, arr)), "(Array (_ BitVec 8) (Array Int Real))");
  EXPECT_EQ(v2.sort_name(fp), "(_ FloatingPoint 11 53)");
  EXPECT_EQ(v2.sort_name(B), "Bool");
  EXPECT_EQ(v2.sort_name(tm.get_fprounding_type()), "RoundingMode");
  EXPECT_EQ(v2.sort_name(tm.get_simple_type("U")), "|U|");
  EXPECT_EQ(v1.sort_name(bv8), "BitVec[8]");
  EXPECT_EQ(v1.sort_name(tm.get_array_type(I, I)), "Array");
  EXPECT_EQ(v1.sort_name(tm.get_array_type(bv8, tm.get_bv_type(4))), "Array[8:4]");
  EXPECT_EQ(v1.sort_name(tm.get_function_type({I, R}, B)), "Int Real ");
  EXPECT_EQ(v1.sort_name(tm.get_function_type({I}, R)), "Int Real");
  EXPECT_EQ(error_of([&] { v1.sort_name(B); }),
            "SMT-LIB v1 format doesn't have an explicit Bool type");
  EXPECT_EQ(error_of([&] { v1.sort_name(arr); }), "unsupported index type for Array: Int");
  EXPECT_EQ(error_of([&] { v1.sort_name(tm.get_array_type(bv8, I)); }),
            "unsupported element type for Array: Int");
  EXPECT_EQ(error_of([&] { v1.sort_name(fp); }),
            "type " + fp->to_string() + " unsupported in SMT-LIB v1");
  EXPECT_EQ(error_of([&] {
              v1.symbol_name(tm.make_fp_abs(tm.make_fp_plus_inf(8, 23))->symbol);
            }).find("can't print interpreted symbol "),
            0u);
}

TEST_F(PrinterTest, OperatorTexts)
{
  Term* b8 = tm.make_constant(tm.declare_symbol("b", tm.get_bv_type(8)));
  Term* rm = tm.make_fp_roundingmode_nearest_even();
  Term* fx = tm.make_constant(tm.declare_symbol("fx", tm.get_fp_type(8, 23)));
  struct Case {
    Term* t;
    const char* v2;
  } cases[] = {
      {tm.make_int_modular_congruence(Number(3), x, y), "((_ divisible 3) (- x y))"},
      {tm.make_bv_extract(7, 4, b8), "((_ extract 7 4) b)"},
      {tm.make_bv_rotate_left(2, b8), "((_ rotate_left 2) b)"},
      {tm.make_bv_zero_extend(3, b8), "((_ zero_extend 3) b)"},
      {tm.make_bv_add(b8, b8), "(bvadd b b)"},
      {tm.make_array_const(tm.get_array_type(I, I), x), "((as const (Array Int Int)) x)"},
      {tm.make_fp_cast(11, 52, rm, fx), "((_ to_fp 11 53) RNE fx)"},
      {tm.make_fp_to_ubv(16, rm, fx), "((_ fp.to_ubv 16) RNE fx)"},
      {tm.make_fp_from_ubv(8, 23, rm, b8), "((_ to_fp_unsigned 8 24) RNE b)"},
      {tm.make_int_to_bv(8, x), "((_ to_bv 8) x)"},
      {tm.make_int_fromubv(b8), "(ubv_to_int b)"},
      {tm.make_iff(p, q), "(= p q)"},
      {tm.make_term_ite(p, x, y), "(ite p x y)"},
      {tm.make_plus(r, tm.make_number(Number(1))), "(+ r (to_real 1))"},
      {tm.make_floor(r), "(to_int r)"},
  };
  for (const Case& c : cases) EXPECT_EQ(shared(c.t), c.v2);
  SmtLib1TermPrinter v1(&tm);
  std::ostringstream s;
  v1.print(s, tm.make_int_modular_congruence(Number(3), x, y));
  v1.print(s, tm.make_plus(r, tm.make_number(Number(1))));
  v1.print(s, tm.make_iff(p, q));
  EXPECT_EQ(s.str(), "(divisible[3] (- x y))(+ r 1)(iff p q)");
}

TEST_F(PrinterTest, PrintBindsSharedSubtermsOnce)
{
  Term* gx = app(g, {x});
  Term* fgg = app(f, {gx, gx});
  const std::string def = ".def_" + std::to_string(gx->id);
  EXPECT_EQ(shared(fgg), "(let ((" + def + " (g x))) (f " + def + " " + def + "))");
  SmtLib2TermPrinter plain(&tm);
  std::ostringstream s;
  plain.print(s, fgg, false);
  EXPECT_EQ(s.str(), "(f (g x) (g x))");

  /* arithmetic is bound from its fourth use, connectives from the second */
  Term* xy = tm.make_plus(x, y);
  Term* three = tm.make_plus(tm.make_plus(xy, xy), xy);
  EXPECT_EQ(shared(three), "(+ (+ (+ x y) (+ x y)) (+ x y))");
  Term* four = tm.make_plus(three, xy);
  const std::string dxy = ".def_" + std::to_string(xy->id);
  EXPECT_EQ(shared(four), "(let ((" + dxy + " (+ x y))) (+ (+ (+ " + dxy + " " + dxy + ") " + dxy +
                              ") " + dxy + "))");
  Term* pq = tm.make_and(p, q);
  const std::string dpq = ".def_" + std::to_string(pq->id);
  EXPECT_EQ(shared(tm.make_or(pq, pq)),
            "(let ((" + dpq + " (and p q))) (or " + dpq + " " + dpq + "))");
  /* constants are never bound */
  EXPECT_EQ(shared(app(f, {x, x})), "(f x x)");

  /* bindings in ascending id order, the later one using the earlier name */
  Term* ggx = app(g, {gx});
  Term* both = tm.make_and(app(f, {ggx, ggx}), app(f, {gx, x}));
  const std::string dg2 = ".def_" + std::to_string(ggx->id);
  EXPECT_EQ(shared(both), "(let ((" + def + " (g x))) (let ((" + dg2 + " (g " + def +
                              "))) (and (f " + dg2 + " " + dg2 + ") (f " + def + " x))))");

  SmtLib1TermPrinter v1(&tm);
  std::ostringstream s1;
  v1.print(s1, tm.make_or(pq, pq));
  EXPECT_EQ(s1.str(), "(flet ($.def_" + std::to_string(pq->id) + " (and p q)) (or $.def_" +
                          std::to_string(pq->id) + " $.def_" + std::to_string(pq->id) + "))");
  EXPECT_TRUE(v1.newlines);
  EXPECT_FALSE(v1.term_only);
}

TEST_F(PrinterTest, QuantifiedSharedSubtermsAreBoundInsideTheirQuantifier)
{
  Term* v = tm.make_variable("v", I);
  const std::string vn = v->symbol->name + 1;
  Term* gv = app(g, {v});
  Term* body = app(f, {gv, gv});
  Term* all = tm.make_forall(v, body);
  Term* gx = app(g, {x});
  Term* top = tm.make_and(all, app(f, {gx, gx}));
  const std::string dv = ".def_" + std::to_string(gv->id);
  const std::string dx = ".def_" + std::to_string(gx->id);
  EXPECT_EQ(shared(top), "(let ((" + dx + " (g x))) (and (forall ((" + vn + " Int)) (let ((" + dv +
                             " (g " + vn + "))) (f " + dv + " " + dv + "))) (f " + dx + " " + dx +
                             ")))");

  /* scripts: definitions take the bound variable as a parameter */
  SmtLib2TermPrinter defines(&tm, nullptr, "", "", true);
  const std::string text = script(defines, all);
  EXPECT_NE(text.find("(define-fun " + dv + " ((" + vn + " Int)) Int (g " + vn + "))\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(f (" + dv + " " + vn + ") (" + dv + " " + vn + "))"), std::string::npos)
      << text;
  SmtLib2TermPrinter lets(&tm);
  EXPECT_EQ(error_of([&] { script(lets, all); }),
            "printing without use-defines is not supported for quantified formulas");
  /* the failed script leaves nothing behind for a later print */
  std::ostringstream after;
  lets.print(after, all);
  EXPECT_EQ(after.str(), "(forall ((" + vn + " Int)) (let ((" + dv + " (g " + vn + "))) (f " + dv +
                             " " + dv + ")))");
  EXPECT_FALSE(lets.term_only);
  EXPECT_TRUE(lets.newlines);

  /* a failing term print gives its flags back */
  SmtLib1TermPrinter v1(&tm);
  std::ostringstream sink;
  EXPECT_EQ(error_of([&] {
              v1.print_term(sink, tm.make_fp_isnan(tm.make_fp_nan(8, 23)), false);
            }).find("can't print interpreted symbol "),
            0u);
  EXPECT_FALSE(v1.term_only);
  EXPECT_TRUE(v1.newlines);
}

TEST_F(PrinterTest, ScriptsAndBenchmarks)
{
  Term* gx = app(g, {x});
  Term* fgg = app(f, {gx, gx});
  const std::string d6 = ".def_" + std::to_string(gx->id);
  const std::string d7 = ".def_" + std::to_string(fgg->id);
  const std::string decls =
      "(declare-fun x () Int)\n(declare-fun g (Int) Int)\n"
      "(declare-fun f (Int Int) Bool)\n";
  SmtLib2TermPrinter lets(&tm);
  EXPECT_EQ(script(lets, fgg), "(set-info :source |printed by Tamblet|)\n" + decls +
                                   "(assert (let ((" + d6 + " (g x)))\n(let ((" + d7 + " (f " + d6 +
                                   " " + d6 + ")))\n" + d7 + ")))\n");
  SmtLib2TermPrinter defines(&tm, nullptr, "QF_UFLIA", "sat", true);
  EXPECT_EQ(script(defines, fgg),
            "(set-logic QF_UFLIA)\n(set-info :status sat)\n"
            "(set-info :source |printed by Tamblet|)\n" +
                decls + "(define-fun " + d6 + " () Int (g x))\n(define-fun " + d7 + " () Bool (f " +
                d6 + " " + d6 + "))\n(assert " + d7 + ")\n");
  SmtLib1TermPrinter v1(&tm, nullptr, "QF_UFLIA", "sat");
  const std::string v1d6 = "?" + d6, v1d7 = "$" + d7;
  EXPECT_EQ(script(v1, fgg),
            "(benchmark unnamed\n:status sat\n:logic QF_UFLIA\n"
            ":source { printed by Tamblet }\n:extrafuns ((x Int))\n"
            ":extrafuns ((g Int Int))\n:extrapreds ((f Int Int ))\n\n:formula\n(let (" +
                v1d6 + " (g x))\n(flet (" + v1d7 + " (f " + v1d6 + " " + v1d6 + "))\n\n" + v1d7 +
                "\n))\n)\n");
  SmtLib1TermPrinter bare(&tm);
  EXPECT_EQ(script(bare, p),
            "(benchmark unnamed\n:source { printed by Tamblet }\n"
            ":extrapreds ((p))\n\n:formula\n\np\n\n)\n");
  /* one term alone: no header, no declarations, no assert */
  std::ostringstream term;
  lets.print_term(term, fgg, 1);
  EXPECT_EQ(term.str(), "(let ((" + d6 + " (g x)))\n(let ((" + d7 + " (f " + d6 + " " + d6 +
                            ")))\n" + d7 + "))\n");
  std::ostringstream one_line;
  defines.print_term(one_line, fgg, 0);
  EXPECT_EQ(one_line.str(),
            "(let ((" + d6 + " (g x))) (let ((" + d7 + " (f " + d6 + " " + d6 + "))) " + d7 + "))");
  std::ostringstream v1_term;
  bare.print_term(v1_term, fgg, false);
  EXPECT_EQ(v1_term.str(), "(let (" + v1d6 + " (g x)) (flet (" + v1d7 + " (f " + v1d6 + " " + v1d6 +
                               ")) " + v1d7 + "))");
  EXPECT_FALSE(bare.term_only);
  EXPECT_TRUE(bare.newlines);
}

TEST_F(PrinterTest, DeclarationsOfSortsAndSymbols)
{
  Type* U = tm.get_simple_type("U");
  Type* E = tm.declare_enum_type("E", {"a", "b"});
  std::vector<Symbol*> consts;
  tm.is_enum_type(E, &consts);
  SmtLib2TermPrinter v2(&tm);
  SmtLib1TermPrinter v1(&tm);
  std::ostringstream s2, s1;
  for (Type* t : {U, E, I, B, tm.get_bv_type(3), tm.get_array_type(I, I)})
    v2.print_sort_declaration(s2, t);
  v2.print_symbol_declaration(s2, tm.declare_symbol("h", tm.get_function_type({I, R}, B)));
  v2.print_symbol_declaration(s2, consts[0]);
  v2.print_symbol_declaration(s2, tm.make_number(Number(3))->symbol);
  v2.print_symbol_declaration(s2, tm.make_variable("w", I)->symbol);
  v2.print_symbol_declaration(s2, tm.and_symbol);
  EXPECT_EQ(s2.str(),
            "(declare-sort |U| 0)\n(declare-datatypes ((|E| 0)) (((|a|) (|b|))))\n"
            "(declare-fun h (Int Real) Bool)\n");
  v1.print_sort_declaration(s1, U);
  v1.print_symbol_declaration(s1, p->symbol);
  v1.print_symbol_declaration(s1, tm.declare_symbol("pr", tm.get_function_type({I}, B)));
  v1.print_symbol_declaration(s1, tm.declare_symbol("k", tm.get_function_type({I, I}, I)));
  EXPECT_EQ(s1.str(),
            ":extrasorts (U)\n:extrapreds ((p))\n:extrapreds ((pr Int ))\n"
            ":extrafuns ((k Int Int Int))\n");
  EXPECT_EQ(error_of([&] { v1.print_sort_declaration(s1, E); }),
            "can't print enum type " + E->to_string() + " in SMT-LIB format");
}

TEST_F(PrinterTest, CollectedDeclarationsAreOrdered)
{
  Type* arr = tm.get_array_type(I, R);
  Type* nested = tm.get_array_type(I, arr);
  Term* a = tm.make_constant(tm.declare_symbol("a", nested));
  Term* t = tm.make_leq(tm.make_array_read(tm.make_array_read(a, x), x), r);
  DeclSymbolSet symbols;
  DeclTypeSet sorts;
  collect_declarations(&tm, t, symbols, sorts);
  EXPECT_EQ(
      sorts.count(nested) + sorts.count(arr) + sorts.count(I) + sorts.count(R) + sorts.count(B),
      5u);
  std::vector<Type*> order(sorts.begin(), sorts.end());
  for (size_t i = 1; i < order.size(); ++i) EXPECT_TRUE(TypeLess()(order[i - 1], order[i]));
  EXPECT_TRUE(order.front()->is_simple());
  EXPECT_EQ(order.back(), nested); /* (Array Int (Array Int Real)) after (Array Int Real) */
  const size_t before = symbols.size();
  collect_declarations(&tm, tm.make_and(t, p), symbols, sorts);
  EXPECT_EQ(symbols.size(), before + 2); /* only and, p */
  std::vector<Symbol*> ids(symbols.begin(), symbols.end());
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1]->id, ids[i]->id);
}

TEST_F(PrinterTest, AssertionsKeepDefinitionsAndAnnotations)
{
  Term* gx = app(g, {x});
  Term* a1 = app(f, {gx, x});
  Term* a2 = app(f, {gx, y});
  const std::string dg = ".def_" + std::to_string(gx->id);
  SmtLib2TermPrinter defines(&tm, nullptr, "", "", true);
  std::ostringstream s;
  defines.print_assertion(s, a1, ":interpolation-group .g1");
  defines.print_assertion(s, a2, "");
  const std::string d1 = ".def_" + std::to_string(a1->id), d2 = ".def_" + std::to_string(a2->id);
  EXPECT_EQ(s.str(), "(define-fun " + dg + " () Int (g x))\n(define-fun " + d1 + " () Bool (f " +
                         dg + " x))\n(assert (! " + d1 +
                         " :interpolation-group .g1))\n(define-fun " + d2 + " () Bool (f " + dg +
                         " y))\n(assert " + d2 + ")\n");
  EXPECT_TRUE(defines.annotation.empty());
  EXPECT_FALSE(defines.term_only);
  SmtLib2TermPrinter lets(&tm);
  std::ostringstream l;
  lets.print_assertion(l, a1, "");
  lets.print_assertion(l, a1, "");
  const std::string once =
      "(assert (let ((" + dg + " (g x)))\n(let ((" + d1 + " (f " + dg + " x)))\n" + d1 + ")))\n";
  EXPECT_EQ(l.str(), once + once);

  TermAnnotationMap notes;
  notes.find_or_insert(x).first->value = {{"next", "y"}};
  notes.find_or_insert(gx).first->value = {{"init", "true"}, {"k", "1"}};
  SmtLib2TermPrinter annotated(&tm, nullptr, "", "", true, &notes);
  std::ostringstream d;
  annotated.print_definitions(d, {x, gx, gx});
  const std::string dx = ".def_" + std::to_string(x->id);
  EXPECT_EQ(d.str(),
            "(set-info :source |printed by Tamblet|)\n(declare-fun x () Int)\n"
            "(declare-fun g (Int) Int)\n(define-fun " +
                dx +
                " () Int (! x :next y))\n"
                "(define-fun " +
                dg + " () Int (! (g " + dx + ") :init true :k 1))\n(assert true)\n");
}

TEST_F(PrinterTest, DefinitionNamesAvoidDeclaredSymbols)
{
  Term* gx = app(g, {x});
  const std::string taken = ".def_" + std::to_string(gx->id);
  tm.declare_symbol(taken, I);
  tm.declare_symbol(taken + "_", I);
  SmtLib2TermPrinter v2(&tm);
  EXPECT_EQ(v2.definition_name(gx), taken + "__");
  EXPECT_EQ(v2.definition_name(x), "");
  PrinterConfig bare;
  SmtLib1TermPrinter v1(&tm, &bare);
  EXPECT_EQ(v1.definition_name(gx), "?" + std::to_string(gx->id));
  EXPECT_EQ(v1.definition_name(app(f, {x, x})), "$" + std::to_string(app(f, {x, x})->id));
  PrinterConfig prefixed;
  prefixed.defines_prefix = "d!";
  SmtLib2TermPrinter v2p(&tm, &prefixed);
  EXPECT_EQ(v2p.definition_name(gx), "d!" + std::to_string(gx->id));
}

TEST_F(PrinterTest, StreamFormsOfTermContainers)
{
  Term* gx = app(g, {x});
  TermList empty, two{x, gx};
  std::ostringstream v, e, st, m;
  v << TermListRef(&tm, &two);
  e << TermListRef(&tm, &empty);
  TermSet set;
  set.insert(gx);
  st << TermSetRef(&tm, &set);
  TermMap map;
  map.find_or_insert(x).first->value = gx;
  m << TermMapRef(&tm, &map);
  EXPECT_EQ(v.str(), "[ x (g x) ]");
  EXPECT_EQ(e.str(), "[ ]");
  EXPECT_EQ(st.str(), "{ (g x) }");
  EXPECT_EQ(m.str(), "{ (x, (g x)) }");
  std::ostringstream null;
  null << TermRef(&tm, nullptr);
  EXPECT_EQ(null.str(), "<NULL>");
}

TEST_F(PrinterTest, DeepNestingDoesNotExhaustTheStack)
{
  const int depth = 100000;
  Term* t = x;
  for (int i = 0; i < depth; ++i) t = app(g, {t});
  const std::string text = shared(t);
  EXPECT_EQ(text.size(), 3u * depth + 1 + depth);
  EXPECT_EQ(text.substr(0, 9), "(g (g (g ");
  SmtLib2TermPrinter defines(&tm, nullptr, "", "", true);
  std::ostringstream s;
  defines.print_script(s, t);
  EXPECT_NE(s.str().find("(assert .def_" + std::to_string(t->id) + ")\n"), std::string::npos);
}

TEST(NumberHelpers, DivPow2AndNumerator)
{
  EXPECT_EQ(Number(13).div_pow2(2), Number(3));
  EXPECT_EQ(Number(1).div_pow2(70), Number(0));
  EXPECT_EQ(Number(9).div_pow2(0), Number(9));
  const Number big = Number::from_str("340282366920938463463374607431768211456");  // 2^128
  EXPECT_EQ(big.div_pow2(127), Number(2));
  EXPECT_EQ(Number::from_str("-7/2").numerator(), Number(-7));
  std::ostringstream s;
  s << Number(5) << " " << Number::from_str("-3/4") << " " << big;
  EXPECT_EQ(s.str(), "5 -3/4 340282366920938463463374607431768211456");
  TermManager tm;
  uint64_t e = 0, m = 0;
  EXPECT_FALSE(tm.is_fp_type(tm.real_type, &e, &m));
  EXPECT_FALSE(tm.is_fp_type(tm.get_bv_type(8)));
  EXPECT_TRUE(tm.is_fp_type(tm.get_fp_type(5, 10), &e, &m));
  EXPECT_EQ(e, 5u);
  EXPECT_EQ(m, 10u);
}

}  // namespace
