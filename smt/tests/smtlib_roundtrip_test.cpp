/* Printing and reading back: scripts written by hand and generated
   formulas of every theory go through the SMT-LIB printers and come back
   from the readers as the same terms; z3 and cvc5 parse every printed
   version 2 script. */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/parser/SmtLib1Parser.h"
#include "smt/parser/SmtLib2Parser.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/random_terms.h"
#include "smt/tests/smtlib_corpus.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

/* Terms up to the names of their quantified variables: every quantifier
   binds the canonical variable of its nesting level and sort instead.
   A congruence a = b modulo n is written (_ divisible n) (- a b) and so
   reads back as a + -1 * b = 0 modulo n: congruences are taken in that
   form. The conversion of a bit-vector numeral to a float is written as
   the float numeral is, ((_ to_fp e s) bits), and reads back as that
   numeral: such conversions are taken as their numerals. */
class Canonical {
 public:
  explicit Canonical(TermManager& tm) : tm_(tm) {}

  Term* operator()(Term* t, size_t level = 0)
  {
    const auto key = std::make_pair(t, level);
    auto found = memo_.find(key);
    if (found != memo_.end()) return found->second;
    Term* r = t;
    if (tm_.is_quantifier(t->symbol)) {
      Term* v = t->arg(0);
      Term* c = variable(level, v->get_type());
      Term* body = tm_.substitute(t->arg(1), TermList{v}, TermList{c});
      r = tm_.make_term(t->symbol, TermList{c, (*this)(body, level + 1)});
    } else if (uint64_t e = 0, m = 0;
               tm_.is_fp_from_ieeebv(t->symbol, &e, &m) && tm_.is_number(t->arg(0)->symbol)) {
      Number bits;
      tm_.is_number(t->arg(0)->symbol, &bits);
      r = tm_.make_fp_number(bits, e, m);
    } else if (congruence_to_rewrite(t)) {
      Number n;
      tm_.is_int_modular_congruence(t->symbol, &n);
      Term* m1 = tm_.make_number(Number(-1));
      Term* a = (*this)(t->arg(0), level);
      Term* b = (*this)(t->arg(1), level);
      r = tm_.make_int_modular_congruence(n, tm_.make_plus(a, tm_.make_times(m1, b)),
                                          tm_.make_number(Number(0)));
    } else if (t->arity() > 0) {
      TermList args;
      bool changed = false;
      for (size_t i = 0; i < t->arity(); ++i) {
        args.push_back((*this)(t->arg(i), level));
        changed = changed || args.back() != t->arg(i);
      }
      if (changed) r = tm_.make_term(t->symbol, args);
    }
    memo_[key] = r;
    return r;
  }

 private:
  bool congruence_to_rewrite(Term* t) const
  {
    if (!tm_.is_int_modular_congruence(t->symbol)) return false;
    Term* a = t->arg(0);
    Number v;
    const bool b_zero = tm_.is_number(t->arg(1)->symbol, &v) && v == Number(0);
    const bool a_difference = a->symbol == tm_.int_plus_symbol &&
                              a->arg(1)->symbol == tm_.int_times_symbol &&
                              tm_.is_number(a->arg(1)->arg(0)->symbol, &v) && v == Number(-1);
    return !(b_zero && a_difference);
  }

  Term* variable(size_t level, Type* sort)
  {
    Term*& v = variables_[std::make_pair(level, sort)];
    if (v == nullptr) v = tm_.make_fresh_variable(sort);
    return v;
  }

  TermManager& tm_;
  std::map<std::pair<Term*, size_t>, Term*> memo_;
  std::map<std::pair<size_t, Type*>, Term*> variables_;
};

/* The first pair of subterms at the same place of a and b that differ
   in their symbols, as a text; empty when a and b are the same. */
std::string first_difference(Term* a, Term* b)
{
  std::vector<std::pair<Term*, Term*>> stack{{a, b}};
  while (!stack.empty()) {
    auto p = stack.back();
    stack.pop_back();
    if (p.first == p.second) continue;
    if (p.first->symbol != p.second->symbol || p.first->arity() != p.second->arity())
      return term_to_string(p.first) + "\n  read back as\n" + term_to_string(p.second);
    for (size_t i = 0; i < p.first->arity(); ++i)
      stack.push_back({p.first->arg(i), p.second->arg(i)});
  }
  return a == b ? "" : "(same symbols, other terms)";
}

bool contains(Term* t, Term* part)
{
  std::vector<Term*> stack{t};
  std::unordered_map<Term*, bool> seen;
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (u == part) return true;
    if (seen[u]) continue;
    seen[u] = true;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
  return false;
}

/* Whether version 1 has the sorts of every subterm of t. */
bool in_v1(TermManager& tm, Term* t)
{
  std::vector<Term*> stack{t};
  std::unordered_map<Term*, bool> seen;
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (seen[u]) continue;
    seen[u] = true;
    Type* s = u->get_type();
    if (tm.is_fp_type(s) || tm.is_array_type(s) || tm.is_enum_type(s) ||
        s == tm.get_fprounding_type())
      return false;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
  return true;
}

std::string print_v2(TermManager& tm, Term* t, const PrinterConfig* options, bool defines)
{
  SmtLib2TermPrinter printer(&tm, options, "", "", defines);
  std::ostringstream out;
  printer.print_script(out, t);
  return out.str();
}

Term* read_v2(TermManager& tm, const std::string& text)
{
  SmtLib2Parser reader(&tm, false);
  std::istringstream in(text);
  return reader.parse(in);
}

/* The script of t for the reference programs: cvc5 refuses the default
   names of definitions, which start with a point, a prefix reserved to
   solvers. */
std::string reference_text(TermManager& tm, Term* t)
{
  PrinterConfig options;
  options.defines_prefix = "def_";
  return print_v2(tm, t, &options, true);
}

/* Printed scripts, checked by the reference programs, batched into one
   file per program run. */
class ReferenceParsers {
 public:
  void add(const std::string& script) { scripts_.push_back(script); }

  /* Every script parsed without error by the program (or a skip), except
     the scripts that use one of the words the program does not know (the
     names that SMT-LIB added after its release and the extensions). */
  void check(const std::vector<std::string>& command, const std::set<std::string>& unknown)
  {
    std::string text;
    size_t checked = 0;
    for (const std::string& s : scripts_) {
      if (uses_any(s, unknown)) continue;
      text += "(set-logic ALL)\n" + s + "\n(reset)\n";
      ++checked;
    }
    EXPECT_GT(checked, scripts_.size() / 4) << command[0];
    TempFile file(text);
    std::vector<std::string> args(command);
    args.push_back(file.path);
    std::string out;
    const int status = run_program(args, &out);
    if (status < 0 || status == 127) GTEST_SKIP() << command[0] << " cannot be run";
    EXPECT_EQ(status, 0) << command[0] << ": " << out;
    EXPECT_EQ(out.find("(error"), std::string::npos) << out;
  }

  void check_all()
  {
    check({"z3"}, {"divisible", "to_bv", "ubv_to_int", "sbv_to_int", "fp.as_ieee_bv", "exp", "sin",
                   "log", "asin", "pow"});
    check({"cvc5", "--lang", "smt2", "--parse-only"},
          {"to_bv", "ubv_to_int", "sbv_to_int", "fp.as_ieee_bv", "pi", "exp", "sin", "log", "asin",
           "pow", /* cvc5 wants a value, not a defined name, in a constant array */ "const"});
  }

 private:
  static bool uses_any(const std::string& script, const std::set<std::string>& words)
  {
    std::string word;
    for (char c : script + " ") {
      if (c == ' ' || c == '\n' || c == '(' || c == ')') {
        if (words.count(word) != 0) return true;
        word.clear();
      } else {
        word += c;
      }
    }
    return false;
  }

  std::vector<std::string> scripts_;
};

/* The same terms, whatever the printer options. */
TEST(SmtLibRoundTrip, HandWrittenScriptsInEveryNumberFormat)
{
  ReferenceParsers references;
  for (const char* script : smtlib_corpus::kScripts) {
    TermManager tm;
    Term* t = nullptr;
    try {
      t = read_v2(tm, script);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.message() << "\n" << script;
      continue;
    }
    Canonical canonical(tm);
    for (int bv = 0; bv < 3; ++bv) {
      for (int fp = 0; fp < 3; ++fp) {
        PrinterConfig options;
        options.bv_number_format = bv;
        options.fp_number_format = fp;
        const std::string text = print_v2(tm, t, &options, true);
        if (bv == 0 && fp == 1) references.add(reference_text(tm, t));
        try {
          Term* back = canonical(read_v2(tm, text));
          EXPECT_EQ(back, canonical(t)) << first_difference(canonical(t), back) << "\n" << text;
        } catch (const Exception& e) {
          ADD_FAILURE() << e.message() << "\n" << text;
        }
      }
    }
  }
  references.check_all();
}

TEST(SmtLibRoundTrip, V1Benchmarks)
{
  TermManager tm;
  SmtLib1Parser reader(&tm);
  for (const char* benchmark : smtlib_corpus::kBenchmarks) {
    std::istringstream in(benchmark);
    Term* t = nullptr;
    try {
      t = reader.parse(in);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.message() << "\n" << benchmark;
      continue;
    }
    for (bool with_options : {false, true}) {
      PrinterConfig options;
      SmtLib1TermPrinter printer(&tm, with_options ? &options : nullptr);
      std::ostringstream out;
      printer.print_script(out, t);
      std::istringstream back(out.str());
      try {
        EXPECT_EQ(reader.parse(back), t) << out.str();
      } catch (const Exception& e) {
        ADD_FAILURE() << e.message() << "\n" << out.str();
      }
    }
  }
}

/* Generated formulas: for each theory, formulas over terms of its sorts. */
TEST(SmtLibRoundTrip, GeneratedFormulasOfEveryTheory)
{
  using random_terms::Kind;
#ifdef __SANITIZE_ADDRESS__
  /* the sanitizers slow the printing and reading tenfold */
  const size_t per_theory = 100;
#else
  const size_t per_theory = 1000;
#endif
  const Kind theories[] = {Kind::BOOL, Kind::INT, Kind::REAL, Kind::BV, Kind::FP, Kind::ARRAY};
  TermManager tm;
  const random_terms::Context context = random_terms::RandomTerms::prepare(tm);
  random_terms::RandomTerms generator(38);
  generator.grow(400);
  const std::vector<Term*> built = generator.build(tm, context);
  Canonical canonical(tm);
  /* terms in which the generator's variables occur free cannot be
     written as scripts: the pools hold the others */
  std::map<Kind, TermList> pools;
  for (size_t i = 0; i < built.size(); ++i) {
    Term* c = canonical(built[i]);
    if (!contains(c, context.int_variable) && !contains(c, context.bv_variable))
      pools[generator.nodes()[i].sort.kind].push_back(built[i]);
  }
  std::map<Type*, TermList> by_type;
  for (const auto& p : pools)
    for (Term* t : p.second) by_type[t->get_type()].push_back(t);
  ReferenceParsers references;
  std::mt19937 rng(38);
  size_t v1_checked = 0;
  for (Kind kind : theories) {
    const TermList& pool = pools[kind];
    ASSERT_FALSE(pool.empty());
    size_t done = 0;
    for (size_t attempt = 0; done < per_theory && attempt < 20 * per_theory; ++attempt) {
      Term* a = pool[rng() % pool.size()];
      const TermList& same = by_type[a->get_type()];
      Term* b = same[rng() % same.size()];
      Term* f = kind != Kind::BOOL ? tm.make_equal(a, b)
                : rng() % 2 == 0   ? tm.make_and(a, tm.make_not(b))
                                   : tm.make_iff(a, b);
      Term* c = canonical(f);
      ++done;
      const std::string text = print_v2(tm, f, nullptr, true);
      if (done % 25 == 0) references.add(reference_text(tm, f));
      try {
        Term* back = canonical(read_v2(tm, text));
        ASSERT_EQ(back, c) << first_difference(c, back) << "\n" << text;
      } catch (const Exception& e) {
        FAIL() << e.message() << "\n" << text;
      }
      /* the version 1 printer writes what version 1 has */
      if (c != f || !in_v1(tm, f)) continue;
      SmtLib1TermPrinter printer(&tm);
      std::ostringstream out;
      try {
        printer.print_script(out, f);
      } catch (const TermPrinter::error&) {
        continue;
      }
      SmtLib1Parser reader(&tm);
      std::istringstream back(out.str());
      try {
        ASSERT_EQ(reader.parse(back), f) << out.str();
        ++v1_checked;
      } catch (const Exception& e) {
        FAIL() << e.message() << "\n" << out.str();
      }
    }
    EXPECT_EQ(done, per_theory);
  }
  EXPECT_GT(v1_checked, per_theory / 2);
  references.check_all();
}

TEST(SmtLibRoundTrip, PrintingDeepTermsKeepsTheStack)
{
  const size_t depth = 100000;
  TermManager tm;
  Term* t = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  for (size_t i = 0; i < depth; ++i) t = tm.make_not(t);
  const std::string expected = [&] {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "(not ";
    return text + "p" + std::string(depth, ')');
  }();
  std::ostringstream out;
  SmtLib2TermPrinter printer(&tm);
  printer.print(out, t, true);
  EXPECT_EQ(out.str(), expected);
  const std::string script = print_v2(tm, t, nullptr, false);
  EXPECT_NE(script.find(".def_" + std::to_string(t->id) + std::string(depth + 1, ')')),
            std::string::npos);
}

}  // namespace
