/* The standard term simplifier against the z3 program: every node of
   random recipes (Bool, Int, Real, bit-vector and floating-point terms,
   ground or over a few free constants) is built once with simplification
   off and once with it on in the same term manager, and z3 must prove the
   two equal wherever they differ. One script holds every pair in a
   push/pop block of its own, (assert (not (=> guards (= plain
   simplified)))), and z3 runs once on it.

   The guards leave out what SMT-LIB does not fix: a real division by zero,
   fp.min and fp.max of two zeros of different signs, and fp.to_ubv and
   fp.to_sbv of NaN, an infinity or a value out of the target's range (the
   guard keeps the value itself in range, which also leaves out a few
   values just outside it that round into it). A bit-vector division by
   zero stays in: the default division-by-zero mode is SMT-LIB's (bvudiv
   by 0 is all ones, bvurem by 0 the dividend). Terms with operators z3
   does not know (exp, sin, log, pow, asin, pi, fp.as_ieee_bv) are skipped.

   The count of recipes is 12 under the sanitizers and 60 in other builds;
   the environment variable TESK_SIMP_Z3_RECIPES overrides it. */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "random_terms.h"
#include "smt/TermManager.h"
#include "smt/printers/TermPrinter.h"
#include "smt/simp/StdTermSimplifier.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::Symbol;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using random_terms::Kind;

#if defined(__SANITIZE_ADDRESS__)
const size_t kDefaultRecipes = 12;
#else
const size_t kDefaultRecipes = 60;
#endif
const size_t kNodesPerRecipe = 40;

bool have_program(const char* name)
{
  std::string out;
  return run_program({"sh", "-c", std::string("command -v ") + name}, &out) == 0 && !out.empty();
}

/* Small widths and formats for most recipes; every third one takes
   wider bit-vectors and the single and double formats. Exponents of two
   bits are left out: z3 4.8.12 rounds -0.5 to -1 in (_ FloatingPoint 2 4)
   with fp.roundToIntegral RNE. */
random_terms::Options recipe_options(uint32_t seed)
{
  random_terms::Options o;
  o.quantifiers = false;
  o.constants_per_sort = 2;
  if (seed % 3 == 0) {
    o.bv_widths = {1, 7, 8, 33, 64, 65, 70};
    o.formats = {{3, 4}, {8, 23}, {11, 52}};
    o.max_width = 200;
  } else {
    o.bv_widths = {1, 2, 3, 4, 5, 8, 16, 32};
    o.formats = {{3, 4}, {5, 10}};
    o.max_width = 64;
  }
  return o;
}

/* The subterms of t, each once, arguments before their applications. */
std::vector<Term*> subterms(Term* t)
{
  std::vector<Term*> order;
  std::vector<std::pair<Term*, bool> > stack(1, std::make_pair(t, false));
  tblt::TermSet seen;
  while (!stack.empty()) {
    Term* s = stack.back().first;
    const bool expanded = stack.back().second;
    stack.pop_back();
    if (expanded) {
      order.push_back(s);
      continue;
    }
    if (!seen.insert(s).second) continue;
    stack.push_back(std::make_pair(s, true));
    for (size_t i = 0; i < s->arity(); ++i) stack.push_back(std::make_pair(s->arg(i), false));
  }
  return order;
}

bool known_to_z3(TermManager& tm, Term* t)
{
  for (Term* s : subterms(t)) {
    switch (tm.get_decl_tag(s->symbol)) {
      case SymbolTag::EXP:
      case SymbolTag::SIN:
      case SymbolTag::LOG:
      case SymbolTag::POW:
      case SymbolTag::ASIN:
      case SymbolTag::PI:
      case SymbolTag::FP_AS_IEEEBV:
      case SymbolTag::FORALL:
      case SymbolTag::EXISTS: return false;
      default: break;
    }
  }
  return true;
}

/* sbv_to_int written with the unsigned conversion, which z3 reads
   (nested ones too). */
Term* lower(TermManager& tm, Term* t)
{
  std::map<Term*, Term*> done;
  for (Term* s : subterms(t)) {
    Term* r = s;
    if (s->arity() > 0) {
      TermList args;
      for (size_t i = 0; i < s->arity(); ++i) args.push_back(done.at(s->arg(i)));
      if (tm.get_decl_tag(s->symbol) == SymbolTag::INT_FROM_SBV) {
        Term* x = args[0];
        uint64_t w = 0;
        tm.is_bv_type(x->get_type(), &w);
        Term* sign = tm.make_int_fromubv(tm.make_bv_extract(w - 1, w - 1, x));
        r = tm.make_plus(tm.make_int_fromubv(x),
                         tm.make_times(tm.make_number(-Number::pow2(w)), sign));
      } else {
        for (size_t i = 0; i < s->arity() && r == s; ++i)
          if (args[i] != s->arg(i)) r = tm.make_term(s->symbol, args);
      }
    }
    done[s] = r;
  }
  return done.at(t);
}

/* The names z3 4.8.12 knows for the congruence and the conversions
   between integers and bit-vectors. */
std::string for_z3(const std::string& text)
{
  static const std::regex divisible("\\(\\(_ divisible ([0-9]+)\\) ");
  std::string s = std::regex_replace(text, divisible, "(tesk_cong $1 ");
  s = std::regex_replace(s, std::regex("\\(_ to_bv "), "(_ int2bv ");
  return std::regex_replace(s, std::regex("ubv_to_int"), "bv2nat");
}

const char* kPrelude =
    "(set-logic ALL)\n"
    "(define-fun tesk_cong ((m Int) (a Int)) Bool (= (mod a m) 0))\n";

/* Builds the check of one pair of terms (simplification off). */
class Checker {
 public:
  explicit Checker(TermManager& tm) : tm_(tm), printer_(&tm) {}

  /* The texts of the conditions under which t is fixed by SMT-LIB. */
  std::vector<std::string> guards(Term* t)
  {
    std::vector<std::string> g;
    for (Term* s : subterms(t)) {
      const SymbolTag tag = tm_.get_decl_tag(s->symbol);
      uint64_t w = 0;
      if (tag == SymbolTag::DIVIDE) {
        g.push_back(text(tm_.make_not(tm_.make_equal(s->arg(1), tm_.make_number(Number(0))))));
      } else if (tag == SymbolTag::FP_MIN || tag == SymbolTag::FP_MAX) {
        Term* a = s->arg(0);
        Term* b = s->arg(1);
        Term* zeros = tm_.make_and(tm_.make_fp_iszero(a), tm_.make_fp_iszero(b));
        g.push_back(text(tm_.make_not(tm_.make_and(zeros, tm_.make_not(tm_.make_equal(a, b))))));
      } else if (tag == SymbolTag::FP_TO_UBV || tag == SymbolTag::FP_TO_SBV) {
        tm_.is_bv_type(s->get_type(), &w);
        const bool is_signed = tag == SymbolTag::FP_TO_SBV;
        const Number low = is_signed ? -Number::pow2(w - 1) : Number(0);
        const Number high = (is_signed ? Number::pow2(w - 1) : Number::pow2(w)) - Number(1);
        Term* x = s->arg(1);
        const std::string xs = text(x);
        /* x itself in range: its integral rounding then is too (the
           rounding in x's format may overflow to an infinity, whose
           real value is unspecified) */
        const std::string value = "(fp.to_real " + xs + ")";
        g.push_back("(and (not (fp.isNaN " + xs + ")) (not (fp.isInfinite " + xs + ")) (<= " +
                    real(low) + " " + value + ") (<= " + value + " " + real(high) + "))");
      }
    }
    return g;
  }

  /* The block asking z3 for a case where the guards hold and the terms
     differ. */
  std::string block(Term* plain, Term* simplified)
  {
    Term* eq = plain->get_type() == tm_.bool_type ? tm_.make_iff(plain, simplified)
                                                  : tm_.make_equal(plain, simplified);
    eq = lower(tm_, eq);
    std::vector<std::string> g = guards(plain);
    tblt::DeclSymbolSet symbols;
    tblt::DeclTypeSet sorts;
    tblt::collect_declarations(&tm_, eq, symbols, sorts);
    std::ostringstream out;
    out << "(push 1)\n";
    for (tblt::Type* s : sorts) printer_.print_sort_declaration(out, s);
    for (Symbol* s : symbols) printer_.print_symbol_declaration(out, s);
    out << "(assert (not ";
    if (!g.empty()) {
      out << "(=> (and true";
      for (const std::string& s : g) out << " " << s;
      out << ") ";
    }
    out << text(eq);
    if (!g.empty()) out << ")";
    out << "))\n(check-sat)\n(pop 1)\n";
    return for_z3(out.str());
  }

 private:
  std::string text(Term* t)
  {
    std::ostringstream out;
    printer_.print(out, lower(tm_, t), true);
    return out.str();
  }
  static std::string real(const Number& n)
  {
    std::ostringstream out;
    out << (n < Number(0) ? "(- " : "") << (n < Number(0) ? -n : n) << ".0"
        << (n < Number(0) ? ")" : "");
    return out.str();
  }

  TermManager& tm_;
  tblt::SmtLib2TermPrinter printer_;
};

struct Case {
  std::string block;
  std::string description;
};

/* The pairs of one recipe that differ and z3 can read. */
void collect_cases(uint32_t seed, std::vector<Case>& cases, size_t& ground)
{
  random_terms::RandomTerms recipe(seed, recipe_options(seed));
  recipe.grow(kNodesPerRecipe);
  TermManager tm;
  random_terms::Context c = random_terms::RandomTerms::prepare(tm);
  const std::vector<Term*> plain = recipe.build(tm, c);
  tblt::StdTermSimplifier simp(&tm);
  tm.simplifier = &simp;
  tm.simplification = true;
  const std::vector<Term*> simplified = recipe.build(tm, c);
  tm.simplification = false;
  tm.simplifier = nullptr;
  /* the generator's variables stand for constants of their own */
  const TermList variables = {c.int_variable, c.bv_variable};
  const TermList constants = {tm.make_constant(tm.declare_symbol("vi", tm.int_type)),
                              tm.make_constant(tm.declare_symbol("vb", tm.get_bv_type(8)))};
  Checker checker(tm);
  for (size_t n = 0; n < plain.size(); ++n) {
    const Kind kind = recipe.nodes()[n].sort.kind;
    if (kind == Kind::ARRAY || kind == Kind::ENUM || kind == Kind::RM) continue;
    if (plain[n] == simplified[n]) continue;
    if (!known_to_z3(tm, plain[n]) || !known_to_z3(tm, simplified[n])) continue;
    Term* p = tm.substitute(plain[n], variables, constants);
    Term* s = tm.substitute(simplified[n], variables, constants);
    Case k;
    k.block = checker.block(p, s);
    if (k.block.find("(declare-fun") == std::string::npos) ++ground;
    k.description = "seed " + std::to_string(seed) + " node " + std::to_string(n) +
                    "\n plain      " + tblt::term_to_string(p) + "\n simplified " +
                    tblt::term_to_string(s);
    cases.push_back(k);
  }
}

std::vector<std::string> z3_answers(const std::string& script)
{
  TempFile file(script);
  std::string out;
  run_program({"z3", "-T:300", file.path}, &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(SimplifierAgainstZ3, PlainAndSimplifiedTermsAreEqual)
{
  if (!have_program("z3")) GTEST_SKIP() << "no z3";
  size_t recipes = kDefaultRecipes;
  if (const char* env = getenv("TESK_SIMP_Z3_RECIPES")) recipes = strtoul(env, nullptr, 10);
  std::vector<Case> cases;
  size_t ground = 0;
  for (uint32_t seed = 1; seed <= recipes; ++seed) collect_cases(seed, cases, ground);
  std::string script = kPrelude;
  script += "(set-option :timeout 500)\n";
  for (const Case& k : cases) script += k.block;
  const std::vector<std::string> got = z3_answers(script);
  std::string unexpected;
  for (const std::string& line : got) {
    if (line != "sat" && line != "unsat" && line != "unknown") unexpected += line + "\n";
  }
  ASSERT_EQ(got.size(), cases.size()) << "z3 said:\n" << unexpected;
  size_t unknown = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    if (got[k] == "unknown") {
      ++unknown;
      continue;
    }
    EXPECT_EQ(got[k], "unsat") << "z3 finds the terms different\n" << cases[k].description;
  }
  /* the recipes hold many pairs that differ, ground ones among them,
     and z3 decides most within its time limit of half a second a check
     (a few conversions between integers and bit-vectors of products take
     it longer; a slow machine gives up on more, which is no fault here) */
  EXPECT_GT(cases.size(), 10 * recipes);
  EXPECT_GT(ground, 0u);
  EXPECT_LE(unknown * 2, cases.size());
}

}  // namespace
