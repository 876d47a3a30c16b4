/* Interpolation end to end over the theories: random jointly
   unsatisfiable (A, B) pairs of QF_UF, QF_UFLRA and QF_AX are refuted by
   the DPLL engine with the EUF, LA and array solvers, and interpolated by
   the framework in every propositional system (and, for QF_UFLRA, every LA
   interpolation mode). Each interpolant and each partial interpolant of a
   theory lemma mentions only shared constants, and z3 finds A and not I,
   and I and B, unsatisfiable (itp_stack.h). QF_UFLRA pairs often meet
   through an equality of an A-local and a B-local term that the arithmetic
   implies (an AB-mixed interface equality). Skipped when z3 is missing.
   TESK_THEORY_ITP_PROBLEMS=N takes N unsatisfiable pairs of each logic. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/tests/itp_stack.h"

namespace {

using namespace tblt;
using itp_stack::Outcome;
using itp_stack::Stack;
using itp_stack::Z3Checks;

int problem_count()
{
  if (const char* n = getenv("TESK_THEORY_ITP_PROBLEMS")) return std::max(1, atoi(n));
#ifdef __SANITIZE_ADDRESS__
  return 4;
#else
  return 10;
#endif
}

/* One side's vocabulary: its own constants and functions and the shared
   ones. */
struct Side {
  std::vector<Term*> constants;
  std::vector<Symbol*> functions;  // of arity 1
};

struct Pair {
  Term* a;
  Term* b;
};

/* Tallies over a logic's runs. */
struct Tally {
  int unsat = 0, runs = 0, lemmas = 0, ie_local = 0, mixed_steps = 0, unsupported = 0;
  std::set<std::string> nontrivial;
};

class Generator {
 public:
  Generator(TermManager& tm, std::mt19937& rng) : tm(tm), rng(rng) {}
  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  template <class T>
  T pick(const std::vector<T>& v)
  {
    return v[rng() % v.size()];
  }
  Term* app(Symbol* f, Term* x)
  {
    TermList args(1, x);
    return tm.make_uninterpreted_function(f, args);
  }
  /* Clauses of one or two literals; literals that fold to a constant
     are drawn again. */
  Term* conjunction(const std::function<Term*()>& literal, int clauses)
  {
    auto lit = [&] {
      Term* l = literal();
      for (int guard = 0; guard < 20 && (l == tm.true_term || l == tm.false_term); ++guard) l = literal();
      return l;
    };
    Term* f = nullptr;
    for (int k = 0; k < clauses; ++k) {
      Term* c = lit();
      if (pick(4) == 0) c = tm.make_or(c, lit());
      if (c == tm.true_term || c == tm.false_term) continue;
      f = f == nullptr ? c : tm.make_and(f, c);
    }
    return f;
  }
  TermManager& tm;
  std::mt19937& rng;
};

/* Runs the pair in each system (and each configuration) and tallies. */
void run_pair(TermManager& tm, const Pair& p, const std::set<Term*>& shared, const std::string& name,
              const std::vector<std::function<void(Configuration&)>>& configs, Tally& tally, Z3Checks& checks,
              const std::string& allowed_error = "")
{
  if (p.a == nullptr || p.b == nullptr) return;
  bool counted = false;
  for (size_t k = 0; k < configs.size(); ++k) {
    for (int dpll_mode = 0; dpll_mode < 3; ++dpll_mode) {
      const std::string where = name + " configuration " + std::to_string(k) + " system " + std::to_string(dpll_mode);
      Stack s(tm, dpll_mode, configs[k]);
      const Outcome o = itp_stack::interpolate_pair(s, tm, p.a, p.b, dpll_mode, shared, where, checks, allowed_error);
      if (!o.unsat) return;
      if (!counted) ++tally.unsat;
      counted = true;
      ++tally.runs;
      tally.lemmas += o.lemmas;
      tally.ie_local += o.ie_local;
      tally.mixed_steps += o.mixed_steps;
      tally.unsupported += o.unsupported ? 1 : 0;
    }
  }
}

void report(const char* logic, const Tally& t)
{
  std::cerr << logic << ": " << t.unsat << " unsatisfiable pairs, " << t.runs << " runs, " << t.lemmas
            << " lemmas checked, " << t.ie_local << " ie-local subproofs, " << t.mixed_steps
            << " AB-mixed interface equalities, " << t.unsupported << " runs refused\n";
}

TEST(TheoryItpTest, UninterpretedFunctions)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Z3Checks checks;
  Tally tally;
  std::mt19937 rng(5150);
  {
    // a transitivity lemma whose atoms all occur in both parts: the
    // inverse McMillan system labels them A, so their lemma's partial
    // interpolant must be false
    TermManager tm;
    Type* u = tm.get_simple_type("U");
    auto constant = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, u)); };
    Term *s0 = constant("s0"), *s1 = constant("s1"), *s2 = constant("s2");
    Term *b0 = constant("b0"), *b1 = constant("b1");
    Term* e01 = tm.make_equal(s0, s1);
    Term* e12 = tm.make_equal(s1, s2);
    Term* e02 = tm.make_equal(s0, s2);
    Term* bb = tm.make_equal(b0, b1);
    Pair p;
    p.a = tm.make_and(tm.make_and(e01, e12), tm.make_not(e02));
    p.b = tm.make_and(tm.make_and(tm.make_or(e01, bb), tm.make_or(e12, bb)), tm.make_or(e02, tm.make_not(bb)));
    Tally fixed;
    run_pair(tm, p, {s0, s1, s2}, "QF_UF atoms of both parts", {nullptr}, fixed, checks);
    EXPECT_EQ(fixed.unsat, 1);
    EXPECT_GT(fixed.lemmas, 0);
  }
  for (int round = 0; tally.unsat < problem_count() && round < 60 * problem_count(); ++round) {
    TermManager tm;
    Generator g(tm, rng);
    Type* u = tm.get_simple_type("U");
    auto constant = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, u)); };
    auto function = [&](const std::string& n) { return tm.declare_symbol(n, tm.get_function_type({u}, u)); };
    Side sa, sb;
    std::set<Term*> shared;
    for (int i = 0; i < 2; ++i) {
      Term* s = constant("s" + std::to_string(i));
      shared.insert(s);
      sa.constants.push_back(s);
      sb.constants.push_back(s);
      sa.constants.push_back(constant("a" + std::to_string(i)));
      sb.constants.push_back(constant("b" + std::to_string(i)));
    }
    Symbol* h = function("h");
    sa.functions = {h, function("fa")};
    sb.functions = {h, function("fb")};
    auto term = [&](const Side& side) {
      Term* t = g.pick(side.constants);
      for (int d = g.pick(3); d > 0; --d) t = g.app(g.pick(side.functions), t);
      return t;
    };
    auto literal = [&](const Side& side) {
      Term* e = tm.make_equal(term(side), term(side));
      return g.pick(3) == 0 ? tm.make_not(e) : e;
    };
    Pair p;
    p.a = g.conjunction([&] { return literal(sa); }, 3 + g.pick(4));
    p.b = g.conjunction([&] { return literal(sb); }, 3 + g.pick(4));
    run_pair(tm, p, shared, "QF_UF round " + std::to_string(round), {nullptr}, tally, checks);
  }
  EXPECT_EQ(tally.unsat, problem_count());
  checks.run();
  report("QF_UF", tally);
}

/* Real constants x (A), y (B), s, t (shared); functions fa (A), fb (B), h
   (shared). Besides random literals, a pattern pins x and y to the same
   linear expression over s and t and then disagrees on h at x and at y,
   so that the arithmetic implies the AB-mixed x = y. */
TEST(TheoryItpTest, UninterpretedFunctionsWithLinearArithmetic)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Z3Checks checks;
  Tally tally;
  std::mt19937 rng(6160);
  std::vector<std::function<void(Configuration&)>> configs;
  for (int la_mode = 0; la_mode < 3; ++la_mode)
    configs.push_back([la_mode](Configuration& c) {
      c.theory.la.enabled = true;
      c.theory.la.interpolation_mode = la_mode;
    });
  for (int round = 0; tally.unsat < problem_count() && round < 60 * problem_count(); ++round) {
    TermManager tm;
    Generator g(tm, rng);
    auto real = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, tm.real_type)); };
    auto function = [&](const std::string& n) {
      return tm.declare_symbol(n, tm.get_function_type({tm.real_type}, tm.real_type));
    };
    auto num = [&](long n) { return tm.make_number(Number(n)); };
    Term* x = real("x");
    Term* y = real("y");
    Term* s = real("s");
    Term* t = real("t");
    Symbol* h = function("h");
    Side sa, sb;
    sa.constants = {x, s, t};
    sb.constants = {y, s, t};
    sa.functions = {h, function("fa")};
    sb.functions = {h, function("fb")};
    std::set<Term*> shared{s, t};
    auto term = [&](const Side& side) {
      Term* u = g.pick(side.constants);
      if (g.pick(3) == 0) u = g.app(g.pick(side.functions), u);
      return u;
    };
    auto sum = [&](const Side& side) {
      Term* u = term(side);
      if (g.pick(2) == 0) u = tm.make_plus(u, tm.make_times(num(g.pick(5) - 2), term(side)));
      return u;
    };
    auto literal = [&](const Side& side) {
      Term* l = sum(side);
      Term* r = g.pick(2) == 0 ? sum(side) : num(g.pick(7) - 3);
      switch (g.pick(5)) {
        case 0: return tm.make_leq(l, r);
        case 1: return tm.make_not(tm.make_leq(l, r));
        case 2: return tm.make_not(tm.make_equal(l, r));
        default: return tm.make_equal(l, r);
      }
    };
    Pair p;
    p.a = g.conjunction([&] { return literal(sa); }, 1 + g.pick(3));
    p.b = g.conjunction([&] { return literal(sb); }, 1 + g.pick(3));
    auto both = [&](Term* f, Term* c) { return f == nullptr ? c : tm.make_and(f, c); };
    if (g.pick(3) != 0) {
      // x and y both equal s + k t (as two bounds on one side), h(x) and
      // h(y) differ through a shared or local value
      const long k = g.pick(3) - 1;
      Term* e = k == 0 ? s : tm.make_plus(s, tm.make_times(num(k), t));
      Term* hx = g.app(h, x);
      Term* hy = g.app(h, y);
      p.a = both(p.a, tm.make_and(tm.make_leq(x, e), tm.make_leq(e, x)));
      p.b = both(p.b, tm.make_equal(y, e));
      if (g.pick(2) == 0) {
        p.a = both(p.a, tm.make_equal(hx, t));
        p.b = both(p.b, tm.make_not(tm.make_leq(hy, t)));
      } else {
        p.a = both(p.a, tm.make_leq(num(1), tm.make_plus(hx, g.app(sa.functions[1], x))));
        p.b = both(p.b, tm.make_equal(hy, num(0)));
        p.a = both(p.a, tm.make_leq(g.app(sa.functions[1], x), num(0)));
      }
    }
    run_pair(tm, p, shared, "QF_UFLRA round " + std::to_string(round), configs, tally, checks);
  }
  EXPECT_EQ(tally.unsat, problem_count());
  EXPECT_GT(tally.mixed_steps, 0);
  checks.run();
  report("QF_UFLRA", tally);
}

/* Arrays from I to E: a (A), b (B), c (shared); indices i (A), j (B), k
   (shared); elements d (A), e (B), v (shared); reads, writes and array
   equalities on each side. */
TEST(TheoryItpTest, Arrays)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Z3Checks checks;
  Tally tally;
  std::mt19937 rng(7170);
  std::vector<std::function<void(Configuration&)>> configs;
  for (int mode : {0, 2}) configs.push_back([mode](Configuration& c) { c.theory.arr.mode = mode; });
  for (int round = 0; tally.unsat < problem_count() && round < 60 * problem_count(); ++round) {
    TermManager tm;
    Generator g(tm, rng);
    Type* index = tm.get_simple_type("I");
    Type* element = tm.get_simple_type("E");
    Type* array = tm.get_array_type(index, element);
    auto constant = [&](const std::string& n, Type* ty) { return tm.make_constant(tm.declare_symbol(n, ty)); };
    Term* c = constant("c", array);
    Term* k = constant("k", index);
    Term* v = constant("v", element);
    std::set<Term*> shared{c, k, v};
    struct Vocab {
      std::vector<Term*> arrays, indices, elements;
    } va{{constant("a", array), c}, {constant("i", index), k}, {constant("d", element), v}},
        vb{{constant("b", array), c}, {constant("j", index), k}, {constant("e", element), v}};
    std::function<Term*(const Vocab&, int)> arr = [&](const Vocab& w, int depth) -> Term* {
      if (depth == 0 || g.pick(2) == 0) return g.pick(w.arrays);
      return tm.make_array_write(arr(w, depth - 1), g.pick(w.indices), g.pick(w.elements));
    };
    auto elem = [&](const Vocab& w) {
      return g.pick(3) == 0 ? g.pick(w.elements) : tm.make_array_read(arr(w, 2), g.pick(w.indices));
    };
    auto literal = [&](const Vocab& w) {
      Term* atom = g.pick(5) == 0 ? tm.make_equal(g.pick(w.indices), g.pick(w.indices))
                                  : tm.make_equal(elem(w), elem(w));
      return g.pick(3) == 0 ? tm.make_not(atom) : atom;
    };
    // array equalities only as positive units: a false one would call for
    // an extensionality lemma, which has no interpolant
    auto side = [&](const Vocab& w) {
      Term* f = g.conjunction([&] { return literal(w); }, 2 + g.pick(4));
      if (f != nullptr && g.pick(3) == 0) {
        Term* e = tm.make_equal(arr(w, 2), arr(w, 1));
        if (e != tm.true_term && e != tm.false_term) f = tm.make_and(f, e);
      }
      return f;
    };
    Pair p;
    p.a = side(va);
    p.b = side(vb);
    // a lemma of the final check may mix A-local and B-local array terms;
    // the array solver cannot split its proof, and says so
    run_pair(tm, p, shared, "QF_AX round " + std::to_string(round), configs, tally, checks,
             "arr: proof splitting not supported");
  }
  EXPECT_EQ(tally.unsat, problem_count());
  EXPECT_LE(tally.unsupported * 10, tally.runs) << "most pairs interpolate";
  checks.run();
  report("QF_AX", tally);
}

}  // namespace
