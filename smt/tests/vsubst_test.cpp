/* Model-based projection by virtual substitution: bound collection, the
   choice of test points, their substitution, and random projections under
   models checked with the z3 program (the projection mentions no
   eliminated variable, holds in its model and implies the existential
   closure; one z3 run for all cases, skipped when z3 is missing). */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/env/Environment.h"
#include "smt/existelim/BoolSimplifier.h"
#include "smt/existelim/ExistElim.h"
#include "smt/existelim/ExistElimCallback.h"
#include "smt/existelim/RedundantConstraintRemover.h"
#include "smt/existelim/VirtualSubstitution.h"
#include "smt/printers/TermPrinter.h"
#include "smt/simp/StdTermSimplifier.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::la::LinearRelation;
using tblt::existelim::ModelEvaluator;
using tblt::existelim::ModelMap;
using tblt::existelim::TestPoint;
using tblt::existelim::VariableBounds;
using tblt::existelim::VirtualSubstitutionElim;

Number q(long n, long d = 1) { return Number(n) / Number(d); }

struct Vs : public ::testing::Test {
  Vs()
  {
    for (int i = 0; i < 3; ++i) r.push_back(constant("r" + std::to_string(i), tm.real_type));
    for (int i = 0; i < 3; ++i) n.push_back(constant("i" + std::to_string(i), tm.int_type));
    p = constant("p", tm.bool_type);
  }
  Term* constant(const std::string& name, tblt::Type* type) { return tm.make_constant(tm.declare_symbol(name, type)); }
  Term* num(const Number& v) { return tm.make_number(v); }
  Term* leq(Term* a, Term* b) { return tm.make_leq(a, b); }
  Term* lt(Term* a, Term* b) { return tm.make_not(tm.make_leq(b, a)); }
  Term* times(long c, Term* t) { return tm.make_times(num(q(c)), t); }
  Term* conj(std::initializer_list<Term*> ts)
  {
    Term* r = tm.true_term;
    for (Term* t : ts) r = tm.make_and(r, t);
    return r;
  }
  void set(ModelMap& m, Term* v, const Number& value) { m.find_or_insert(v).first->value = num(value); }
  std::string text(Term* t)
  {
    std::ostringstream out;
    tblt::SmtLib2TermPrinter printer(&tm);
    printer.print_term(out, t, false);
    return out.str();
  }
  int truth(Term* t, const ModelMap& m)
  {
    ModelEvaluator e(&tm, &m);
    return e.truth(t);
  }
  static bool mentions(Term* t, Term* x)
  {
    std::vector<Term*> stack{t};
    std::set<Term*> seen;
    while (!stack.empty()) {
      Term* u = stack.back();
      stack.pop_back();
      if (u == x) return true;
      if (!seen.insert(u).second) continue;
      for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
    }
    return false;
  }

  TermManager tm;
  std::vector<Term*> r, n;
  Term* p;
};

TEST_F(Vs, BoundCollection)
{
  VirtualSubstitutionElim vs(&tm, tm.true_term, {});
  Term* x = n[0];
  Term* y = n[1];
  /* integer 2x <= y: the upper bound 2x < y + 1, L = 2 */
  VariableBounds b;
  EXPECT_TRUE(vs.collect_bounds(x, leq(times(2, x), y), b));
  EXPECT_EQ(b.L, q(2));
  EXPECT_EQ(b.M, q(1));
  ASSERT_EQ(b.upper.size(), 1u);
  EXPECT_TRUE(b.lower.empty() && b.equalities.empty());
  EXPECT_EQ(b.upper[0].kind, LinearRelation::GT);
  EXPECT_EQ(b.upper[0].rhs, q(-1));  // -2x + y > -1
  /* real 2x <= y: the equality x = y/2 and the upper bound x < y/2 */
  VariableBounds c;
  EXPECT_TRUE(vs.collect_bounds(r[0], leq(times(2, r[0]), r[1]), c));
  EXPECT_EQ(c.L, q(1));
  ASSERT_EQ(c.equalities.size(), 1u);
  ASSERT_EQ(c.upper.size(), 1u);
  ASSERT_EQ(c.upper[0].lhs.entries.size(), 2u);
  std::set<std::string> coefs;  // -x + y/2 > 0
  for (const auto& e : c.upper[0].lhs.entries) coefs.insert(e.coef.to_str());
  EXPECT_EQ(coefs, (std::set<std::string>{"-1", "1/2"}));
  /* x != y: one bound on each side */
  VariableBounds d;
  EXPECT_TRUE(vs.collect_bounds(r[0], tm.make_not(tm.make_equal(r[0], r[1])), d));
  EXPECT_EQ(d.upper.size(), 1u);
  EXPECT_EQ(d.lower.size(), 1u);
  /* a congruence modulo 3 with coefficient 2 on the left and -1 on the
     right, either polarity: L and M become 3 */
  Term* congr = tm.make_int_modular_congruence(q(3), times(2, x), tm.make_plus(times(-1, x), y));
  for (Term* f : {congr, tm.make_not(congr)}) {
    VariableBounds e;
    EXPECT_TRUE(vs.collect_bounds(x, f, e));
    EXPECT_EQ(e.L, q(3));
    EXPECT_EQ(e.M, q(3));
  }
  /* only under an uninterpreted predicate: not found */
  tblt::Symbol* pred = tm.declare_symbol("pred", tm.get_function_type({tm.int_type}, tm.bool_type));
  VariableBounds f;
  EXPECT_FALSE(vs.collect_bounds(x, tm.make_term(pred, {x}), f));
}

TEST_F(Vs, TestPointChoice)
{
  VirtualSubstitutionElim vs(&tm, tm.true_term, {});
  Term* x = r[0];
  ModelMap m;
  set(m, x, q(2));
  set(m, r[1], q(5));
  /* 1 <= x <= 3 at x = 2: 1 plus an infinitesimal; the substitution leaves
     ground comparisons that hold */
  Term* f = tm.make_and(leq(num(q(1)), x), leq(x, num(q(3))));
  VariableBounds b;
  ASSERT_TRUE(vs.collect_bounds(x, f, b));
  TestPoint t = vs.choose_test_point(true, x, q(2), b, m);
  EXPECT_EQ(t.kind, TestPoint::PLUS_EPSILON);
  ModelMap none;
  EXPECT_EQ(truth(vs.substitute(f, x, t, b.L), none), 1);
  /* only upper bounds, lower direction: minus infinity, the bounds true */
  Term* g = tm.make_and(leq(x, num(q(3))), lt(x, r[1]));
  VariableBounds c;
  ASSERT_TRUE(vs.collect_bounds(x, g, c));
  t = vs.choose_test_point(true, x, q(2), c, m);
  EXPECT_EQ(t.kind, TestPoint::MINUS_INFINITY);
  Term* s = vs.substitute(g, x, t, c.L);
  EXPECT_FALSE(mentions(s, x));
  EXPECT_FALSE(mentions(s, r[1]));
  EXPECT_EQ(truth(s, none), 1);
  /* a satisfied equality wins in both directions */
  Term* h = conj({leq(num(q(1)), x), tm.make_equal(x, tm.make_plus(r[1], num(q(-3)))), leq(x, num(q(3)))});
  VariableBounds d;
  ASSERT_TRUE(vs.collect_bounds(x, h, d));
  EXPECT_EQ(vs.choose_test_point(true, x, q(2), d, m).kind, TestPoint::EXACT);
  EXPECT_EQ(vs.choose_test_point(false, x, q(2), d, m).kind, TestPoint::EXACT);
  /* two lower bounds of equal value: the first collected */
  Term* k = tm.make_and(lt(num(q(1)), x), lt(tm.make_plus(r[1], num(q(-4))), x));
  VariableBounds e;
  ASSERT_TRUE(vs.collect_bounds(x, k, e));
  ASSERT_EQ(e.lower.size(), 2u);
  t = vs.choose_test_point(true, x, q(2), e, m);
  EXPECT_EQ(t.kind, TestPoint::PLUS_EPSILON);
  ModelEvaluator ev(&tm, &m);
  Number v;
  ASSERT_TRUE(ev.number(t.term, v));
  EXPECT_EQ(v, q(1));
  const bool r1_first = e.lower[0].lhs.entries.size() == 2;
  EXPECT_EQ(text(t.term).find("r1") != std::string::npos, r1_first) << text(t.term);
}

TEST_F(Vs, IntegerTestPoints)
{
  VirtualSubstitutionElim vs(&tm, tm.true_term, {});
  Term* x = n[0];
  Term* y = n[1];
  /* x > y, x = 0 mod 3 at x = 6, y = 1: the test term y + 2, the
     congruence y + 2 = 0 mod 3 */
  Term* f = tm.make_and(lt(y, x), tm.make_int_modular_congruence(q(3), x, num(q(0))));
  ModelMap m;
  set(m, x, q(6));
  set(m, y, q(1));
  VariableBounds b;
  ASSERT_TRUE(vs.collect_bounds(x, f, b));
  const TestPoint t = vs.choose_test_point(true, x, q(6), b, m);
  ASSERT_EQ(t.kind, TestPoint::EXACT);
  ModelEvaluator ev(&tm, &m);
  Number v;
  ASSERT_TRUE(ev.number(t.term, v));
  EXPECT_EQ(v, q(3));
  Term* s = vs.substitute(f, x, t, b.L);
  EXPECT_FALSE(mentions(s, x));
  EXPECT_EQ(truth(s, m), 1);
  for (long y0 : {0, 1, 2, 4}) {  // y + 2 = 0 mod 3 exactly when y = 1 mod 3
    ModelMap at;
    set(at, y, q(y0));
    EXPECT_EQ(truth(s, at), (y0 % 3 == 1) ? 1 : 0) << y0 << " " << text(s);
  }
  /* coefficients other than 1: 2x >= y + 1, 3x <= z, x = 1 mod 2 at
     x = 5, y = 3, z = 20; the test term stands for 6x, and the projection
     holds in the model for each choice of direction */
  Term* z = n[2];
  Term* g = conj({leq(tm.make_plus(y, num(q(1))), times(2, x)), leq(times(3, x), z),
                  tm.make_int_modular_congruence(q(2), x, num(q(1)))});
  set(m, x, q(5));
  set(m, y, q(3));
  set(m, z, q(20));
  VariableBounds c;
  ASSERT_TRUE(vs.collect_bounds(x, g, c));
  EXPECT_EQ(c.L, q(6));
  for (bool lower : {true, false}) {
    const TestPoint u = vs.choose_test_point(lower, x, q(5), c, m);
    Term* d = vs.divisibility_constraint(c.L, u);
    ASSERT_NE(d, nullptr);
    Term* h = tm.make_and(vs.substitute(g, x, u, c.L), d);
    EXPECT_FALSE(mentions(h, x));
    EXPECT_EQ(truth(h, m), 1) << lower << " " << text(h);
  }
}

TEST_F(Vs, ProjectModelPathsAndErrors)
{
  /* x = e + 1, e <= 3 without e: x <= 4 */
  Term* x = r[0];
  Term* e = r[1];
  Term* f = tm.make_and(tm.make_equal(x, tm.make_plus(e, num(q(1)))), leq(e, num(q(3))));
  ModelMap m;
  set(m, x, q(3));
  set(m, e, q(2));
  VirtualSubstitutionElim vs(&tm, f, {e, e});
  Term* psi = vs.project_model(m);
  EXPECT_FALSE(mentions(psi, e));
  for (auto c : {std::make_pair(q(4), 1), std::make_pair(q(-7), 1), std::make_pair(q(9, 2), 0)}) {
    ModelMap at;
    set(at, x, c.first);
    EXPECT_EQ(truth(psi, at), c.second) << c.first.to_str() << " " << text(psi);
  }
  /* x >= 2, x <= 5 without x: nothing left */
  VirtualSubstitutionElim none(&tm, tm.make_and(leq(num(q(2)), x), leq(x, num(q(5)))), {x});
  ModelMap mx;
  set(mx, x, q(3));
  EXPECT_EQ(truth(none.project_model(mx), ModelMap()), 1);
  /* a Boolean variable: its literals go on the cube path, its value is
     substituted on the formula path */
  Term* cube = tm.make_and(tm.make_not(p), leq(x, num(q(1))));
  ModelMap mp;
  set(mp, x, q(0));
  mp.find_or_insert(p).first->value = tm.false_term;
  VirtualSubstitutionElim bc(&tm, cube, {p});
  EXPECT_EQ(bc.project_model(mp), tm.make_and(tm.true_term, leq(x, num(q(1)))));
  Term* disj = tm.make_or(p, leq(x, num(q(1))));
  VirtualSubstitutionElim bf(&tm, disj, {p});
  EXPECT_FALSE(mentions(bf.project_model(mp), p));
  /* no variables: the normal form */
  VirtualSubstitutionElim nv(&tm, disj, {});
  EXPECT_EQ(nv.project_model(ModelMap()), disj);
  /* a missing value, even in an empty map */
  struct {
    ModelMap model;
    std::string message;
  } missing[] = {{ModelMap(), "variable r1 not in model"}, {mx, "variable r1 not in model"}};
  for (auto& c : missing) {
    try {
      vs.project_model(c.model);
      ADD_FAILURE() << "no error";
    } catch (const tblt::Exception& ex) {
      EXPECT_EQ(ex.message(), c.message);
    }
  }
  /* an uninterpreted predicate over x on the cube path: the mapper's error */
  tblt::Symbol* pred = tm.declare_symbol("pred", tm.get_function_type({tm.real_type}, tm.bool_type));
  VirtualSubstitutionElim up(&tm, tm.make_and(tm.make_term(pred, {x}), leq(x, num(q(1)))), {x});
  try {
    up.project_model(mx);
    ADD_FAILURE() << "no error";
  } catch (const tblt::Exception& ex) {
    EXPECT_EQ(std::string(ex.message()).rfind("unsupported symbol: ", 0), 0u) << ex.message();
  }
}

/* ---- random projections under models ---- */

int case_count()
{
  // a quick set by default; TESK_VS_CASES=1000 runs a larger one
  if (const char* c = getenv("TESK_VS_CASES")) return std::max(1, atoi(c));
  return 40;
}

struct RandomCase {
  std::string phi, psi;
  bool over = false;
  std::vector<std::string> elim;
};

std::string names(const std::vector<std::string>& v)
{
  std::string s;
  for (const std::string& n : v) s += " " + n;
  return s;
}

/* The z3 program reads no (_ divisible N): each becomes a function
   divisible_N of its own. */
std::string z3_divisibility(std::vector<RandomCase>& cases)
{
  std::set<std::string> moduli;
  const std::string prefix = "(_ divisible ";
  for (RandomCase& c : cases)
    for (std::string* s : {&c.phi, &c.psi})
      for (size_t at = s->find(prefix); at != std::string::npos; at = s->find(prefix, at)) {
        const size_t end = s->find(')', at);
        const std::string n = s->substr(at + prefix.size(), end - at - prefix.size());
        moduli.insert(n);
        s->replace(at, end + 1 - at, "divisible_" + n);
      }
  std::string defs;
  for (const std::string& n : moduli)
    defs += "(define-fun divisible_" + n + " ((a Int)) Bool (= (mod a " + n + ") 0))\n";
  return defs;
}

std::string closure(const RandomCase& c)
{
  if (c.elim.empty()) return c.phi;
  std::string closed = "(exists (";
  for (const std::string& v : c.elim) closed += "(" + v + (v[0] == 'r' ? " Real)" : v[0] == 'i' ? " Int)" : " Bool)");
  return closed + ") " + c.phi + ")";
}

std::string prelude()
{
  return "(set-logic ALL)\n(declare-fun p () Bool)\n(declare-fun r0 () Real)(declare-fun r1 () Real)"
         "(declare-fun r2 () Real)\n(declare-fun i0 () Int)(declare-fun i1 () Int)(declare-fun i2 () Int)\n";
}

/* The formulas that neither z3 (through its qe tactic) nor then cvc5 shows
   unsatisfiable (z3's qe tactic has been seen to answer sat wrongly on a
   few of them). */
std::vector<size_t> unrefuted(const std::string& prelude, const std::vector<std::string>& bodies)
{
  std::vector<size_t> open;
  for (size_t i = 0; i < bodies.size(); ++i) open.push_back(i);
  for (const bool z3 : {true, false}) {
    if (open.empty()) break;
    if (!z3 && access("/usr/bin/cvc5", X_OK) != 0) break;
    std::ostringstream script;
    script << prelude;
    // a budget of its own for every query
    if (z3) script << "(set-option :timeout 20000)\n";
    for (size_t k : open)
      script << "(push 1)(assert " << bodies[k] << ")" << (z3 ? "(check-sat-using (then qe smt))" : "(check-sat)")
             << "(pop 1)\n";
    TempFile file(script.str());
    std::string answers;
    // the run's limit grows with the number of queries
    const std::string limit = std::to_string(300 + 2 * open.size());
    if (z3)
      EXPECT_GE(run_program({"z3", "-T:" + limit, "-smt2", file.path}, &answers), 0);
    else
      EXPECT_GE(run_program({"cvc5", "--lang=smt2", "--incremental", "--tlimit=" + limit + "000", file.path}, &answers),
                0);
    std::istringstream lines(answers);
    std::string line;
    std::vector<size_t> still;
    size_t i = 0;
    while (i < open.size() && std::getline(lines, line)) {
      /* a query the reference cannot read (a symbol it does not know) is
         a fault of its own; its answer follows */
      if (line.compare(0, 6, "(error") == 0) {
        ADD_FAILURE() << line;
        continue;
      }
      if (line != "unsat") still.push_back(open[i]);
      ++i;
    }
    EXPECT_EQ(i, open.size()) << answers;
    for (; i < open.size(); ++i) still.push_back(open[i]);
    open = still;
  }
  return open;
}

TEST_F(Vs, RandomProjectionsHoldAndImplyTheClosure)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::mt19937 rng(107);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<RandomCase> cases;
  const int count = case_count();
  for (int c = 0; c < count; ++c) {
    /* the model: reals on halves, integers whole */
    ModelMap m;
    for (Term* v : r) set(m, v, q(uni(-6, 6), 2));
    for (Term* v : n) set(m, v, q(uni(-4, 4)));
    m.find_or_insert(p).first->value = uni(0, 1) ? tm.true_term : tm.false_term;
    /* atoms over the reals (with i2 in some), over i0..i2, and
       congruences; i2 is never eliminated */
    auto linear = [&](const std::vector<Term*>& vars) {
      Term* sum = num(q(uni(-3, 3)));
      for (Term* v : vars)
        if (uni(0, 2) != 0) sum = tm.make_plus(sum, times(uni(-3, 3) == 0 ? 1 : uni(-3, 3), v));
      return sum;
    };
    auto atom = [&]() -> Term* {
      const int kind = uni(0, 9);
      if (kind == 9) return p;
      if (kind == 8) return tm.make_int_modular_congruence(q(uni(2, 4)), linear(n), num(q(uni(0, 3))));
      std::vector<Term*> vars = kind < 4 ? r : n;
      if (kind == 3) vars.push_back(n[2]);
      Term* a = linear(vars);
      Term* b = linear(vars);
      switch (uni(0, 2)) {
        case 0: return leq(a, b);
        case 1: return tm.make_equal(a, b);
        default: return lt(a, b);
      }
    };
    std::function<Term*(int)> formula = [&](int depth) -> Term* {
      if (depth == 0 || uni(0, 3) == 0) return uni(0, 2) == 0 ? tm.make_not(atom()) : atom();
      Term* a = formula(depth - 1);
      Term* b = formula(depth - 1);
      return uni(0, 2) == 0 ? tm.make_or(a, b) : tm.make_and(a, b);
    };
    Term* phi = formula(uni(0, 3));
    /* pure cubes half the time */
    if (uni(0, 1)) {
      phi = tm.true_term;
      for (int k = uni(1, 5); k > 0; --k) phi = tm.make_and(phi, uni(0, 2) == 0 ? tm.make_not(atom()) : atom());
    }
    const int holds = truth(phi, m);
    ASSERT_GE(holds, 0) << text(phi);
    if (!holds) phi = tm.make_not(phi);
    std::vector<Term*> X;
    RandomCase rc;
    for (Term* v : {r[0], r[1], r[2], n[0], n[1], p})
      if (uni(0, 2) == 0) {
        X.push_back(v);
        rc.elim.push_back(text(v));
      }
    VirtualSubstitutionElim vs(&tm, phi, X);
    Term* psi = vs.project_model(m);
    for (Term* v : X) EXPECT_FALSE(mentions(psi, v)) << text(v) << " in " << text(psi);
    EXPECT_EQ(truth(psi, m), 1) << "phi: " << text(phi) << "\npsi: " << text(psi);
    rc.phi = text(phi);
    rc.psi = text(psi);
    cases.push_back(rc);
  }
  const std::string defs = z3_divisibility(cases);
  std::vector<std::string> bodies;
  for (const RandomCase& c : cases) bodies.push_back("(and " + c.psi + " (not " + closure(c) + "))");
  std::vector<size_t> open;
  ASSERT_NO_FATAL_FAILURE(open = unrefuted(prelude() + defs, bodies));
  for (size_t k : open) {
    const RandomCase& c = cases[k];
    ADD_FAILURE() << "psi does not imply exists X. phi\nX:" << names(c.elim) << "\nphi: " << c.phi
                  << "\npsi: " << c.psi;
  }
}

/* ---- exact elimination ---- */

/* Environments over a shared term manager expect it to simplify. */
struct Simplifying {
  explicit Simplifying(TermManager& tm) : tm_(tm), simp_(&tm)
  {
    tm.simplifier = &simp_;
    tm.simplification = true;
  }
  ~Simplifying()
  {
    tm_.simplification = false;
    tm_.simplifier = nullptr;
  }
  TermManager& tm_;
  tblt::StdTermSimplifier simp_;
};

tblt::Configuration quiet_config()
{
  tblt::Configuration c;
  c.verbosity = 0;
  return c;
}

TEST_F(Vs, EliminationIsExact)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Simplifying on(tm);
  tblt::Environment env(quiet_config(), &tm, false);
  std::mt19937 rng(103);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto linear = [&](const std::vector<Term*>& vars) {
    Term* sum = num(q(uni(-3, 3)));
    for (Term* v : vars)
      if (uni(0, 1)) sum = tm.make_plus(sum, times(uni(1, 3) * (uni(0, 1) ? 1 : -1), v));
    return sum;
  };
  bool with_ite = false;
  auto atom = [&]() -> Term* {
    const int kind = uni(0, 6);
    if (kind == 6) return p;
    if (kind == 5) return tm.make_int_modular_congruence(q(uni(2, 3)), linear(n), num(q(uni(0, 2))));
    const std::vector<Term*>& vars = kind < 3 ? r : n;
    Term* a = linear(vars);
    Term* b = linear(vars);
    /* an if-then-else for the encoding now and then */
    if (with_ite && uni(0, 5) == 0) a = tm.make_term_ite(p, a, linear(vars));
    return uni(0, 2) == 0 ? tm.make_equal(a, b) : (uni(0, 1) ? leq(a, b) : lt(a, b));
  };
  std::vector<RandomCase> cases;
  const int count = std::max(1, case_count() / 2);
  for (int c = 0; c < count; ++c) {
    /* the object itself takes encoded formulas only */
    with_ite = c % 3 != 0;
    Term* phi = tm.true_term;
    for (int k = uni(1, 4); k > 0; --k) {
      Term* a = uni(0, 3) == 0 ? tm.make_not(atom()) : atom();
      phi = uni(0, 2) == 0 ? tm.make_or(phi == tm.true_term ? tm.false_term : phi, a) : tm.make_and(phi, a);
    }
    std::vector<Term*> X;
    RandomCase rc;
    for (Term* v : {r[0], r[1], n[0], n[1], p})
      if (uni(0, 1)) {
        X.push_back(v);
        rc.elim.push_back(text(v));
      }
    /* the object itself, then the driver with each algorithm and each
       combination of its options */
    Term* psi;
    if (c % 3 == 0) {
      VirtualSubstitutionElim vs(&env, phi, X);
      psi = vs.eliminate();
    } else {
      tblt::existelim::ExistElimOptions opts;
      opts.toplevel_propagation = (c / 3) % 2;
      opts.boolean_simplifications = (c / 6) % 2;
      opts.remove_redundant_constraints = (c / 12) % 2;
      const int alg = c % 3 == 1 ? 1 : 0;
      /* integer variables, and the integer constants that encode
         congruences, under Fourier-Motzkin: an over-approximation */
      rc.over = alg == 0 && (std::find(X.begin(), X.end(), n[0]) != X.end() ||
                             std::find(X.begin(), X.end(), n[1]) != X.end() ||
                             text(phi).find("divisible") != std::string::npos);
      std::vector<Term*> vars(X);
      psi = tblt::existelim::exist_elim(&tm, nullptr, phi, vars, alg, opts);
      for (Term* v : vars) EXPECT_FALSE(mentions(psi, v)) << text(v) << " in " << text(psi);
    }
    for (Term* v : X) EXPECT_FALSE(mentions(psi, v)) << text(v) << " in " << text(psi);
    rc.phi = text(phi);
    rc.psi = text(psi);
    cases.push_back(rc);
  }
  const std::string defs = z3_divisibility(cases);
  std::vector<std::string> bodies;
  for (const RandomCase& c : cases) {
    bodies.push_back("(and " + c.phi + " (not " + c.psi + "))");
    bodies.push_back(c.over ? "false" : "(and " + c.psi + " (not " + closure(c) + "))");
  }
  std::vector<size_t> open;
  ASSERT_NO_FATAL_FAILURE(open = unrefuted(prelude() + defs, bodies));
  for (size_t k : open) {
    const RandomCase& c = cases[k / 2];
    ADD_FAILURE() << (k % 2 ? "psi does not imply exists X. phi" : "phi does not imply psi") << "\nX:" << names(c.elim)
                  << "\nphi: " << c.phi << "\npsi: " << c.psi;
  }
}

TEST_F(Vs, EliminationCases)
{
  Simplifying on(tm);
  tblt::Environment env(quiet_config(), &tm, false);
  /* no variables: the normal form of a satisfiable formula, false for an
     unsatisfiable one */
  Term* f = tm.make_and(leq(r[0], num(q(1))), leq(num(q(0)), r[0]));
  VirtualSubstitutionElim sat(&env, f, {});
  EXPECT_EQ(sat.eliminate(), tm.make_or(tm.false_term, f));
  VirtualSubstitutionElim unsat(&env, tm.make_and(f, lt(num(q(1)), r[0])), {r[0]});
  EXPECT_EQ(unsat.eliminate(), tm.false_term);
  /* an integer between y and y + 1/2 for a real y: the rounding of the
     integer bounds assumes integral rest terms, the projection fails in its
     model and the enumeration stops with an error instead of looping */
  Term* x = n[0];
  Term* y = r[1];
  Term* mixed = tm.make_and(lt(y, x), lt(x, tm.make_plus(y, num(q(1, 2)))));
  VirtualSubstitutionElim vs(&env, mixed, {x});
  try {
    vs.eliminate();
    ADD_FAILURE() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "existential elimination: a projection does not hold in the model it was made from");
  }
  /* an undecided check (the solver switched off in the configuration the
     private environment copies): an error, no model is read */
  tblt::Configuration off = quiet_config();
  off.debug.solver_enabled = false;
  tblt::Environment disabled(off, &tm, false);
  VirtualSubstitutionElim undecided(&disabled, f, {r[0]});
  try {
    undecided.eliminate();
    ADD_FAILURE() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "existential elimination: a check of the formula ended undecided");
  }
  /* the term-manager form has no environment to enumerate in */
  VirtualSubstitutionElim bare(&tm, f, {});
  EXPECT_THROW(bare.eliminate(), tblt::Exception);
}

/* ---- the enumeration callback ---- */

struct FixedProjection : public tblt::existelim::Projection {
  std::vector<std::vector<uintptr_t>> cubes;
  size_t next = 0;
  void project(const std::vector<uintptr_t>&, std::vector<uintptr_t>& out) override
  {
    out = cubes[std::min(next++, cubes.size() - 1)];
  }
};

TEST_F(Vs, EnumerationCallback)
{
  tblt::Logger logger;
  std::ostringstream log;
  logger.out = &log;
  logger.verbosity = 4;
  logger.add_section("EXISTELIM");
  Term* a = leq(r[0], num(q(1)));
  Term* b = leq(r[1], num(q(2)));
  auto L = [](Term* t, bool neg = false) { return reinterpret_cast<uintptr_t>(t) | (neg ? 1 : 0); };
  FixedProjection proj;
  proj.cubes = {{L(a), L(b, true)}, {L(b)}, {}};
  /* no limit: the clauses are the inverted cubes, first in first out */
  tblt::existelim::ExistElimCallback cb(&tm, &logger, &proj, nullptr, 0);
  EXPECT_FALSE(cb.has_clauses());
  EXPECT_TRUE(cb.model_found({}));
  EXPECT_TRUE(cb.model_found({}));
  std::vector<uintptr_t> clause;
  ASSERT_TRUE(cb.has_clauses());
  cb.next_clause(clause);
  EXPECT_EQ(clause, (std::vector<uintptr_t>{L(a, true), L(b)}));
  cb.next_clause(clause);
  EXPECT_EQ(clause, (std::vector<uintptr_t>{L(b, true)}));
  EXPECT_FALSE(cb.has_clauses());
  Term* first = tm.make_and(tm.make_and(tm.true_term, a), tm.make_not(b));
  EXPECT_EQ(cb.get_result(), tm.make_or(tm.make_or(tm.false_term, first), tm.make_and(tm.true_term, b)));
  /* an empty cube queues the empty clause */
  EXPECT_TRUE(cb.model_found({}));
  cb.next_clause(clause);
  EXPECT_TRUE(clause.empty());
  EXPECT_NE(log.str().find("; projecting model: 3...\n"), std::string::npos) << log.str();
  /* a limit of 2 stops at the second model; 0 and -1 never stop */
  for (int32_t limit : {2, 0, -1}) {
    FixedProjection pr;
    pr.cubes = {{L(a)}, {L(b)}};
    tblt::existelim::ExistElimCallback limited(&tm, nullptr, &pr, nullptr, limit);
    EXPECT_TRUE(limited.model_found({}));
    EXPECT_EQ(limited.model_found({}), limit != 2) << limit;
  }
  /* with the simplifier the result is simplified after every model; a
     result that becomes true stops the enumeration */
  tblt::existelim::AigBoolSimplifier simp(&tm);
  FixedProjection pr;
  pr.cubes = {{L(p)}, {L(p, true)}};
  tblt::existelim::ExistElimCallback simplified(&tm, nullptr, &pr, &simp, 0);
  EXPECT_TRUE(simplified.model_found({}));
  EXPECT_FALSE(simplified.model_found({}));
  EXPECT_EQ(simplified.get_result(), tm.true_term);
}

/* ---- the entries ---- */

TEST_F(Vs, DriverCases)
{
  Simplifying on(tm);
  using tblt::existelim::ExistElimOptions;
  using tblt::existelim::exist_elim;
  tblt::Logger logger;
  ExistElimOptions opts;
  Term* x = r[0];
  Term* y = r[1];
  Term* f = tm.make_and(tm.make_equal(x, tm.make_plus(y, num(q(1)))), leq(x, num(q(3))));
  /* an unknown algorithm (after the preprocessing, which here leaves
     work to do) */
  ExistElimOptions plain;
  plain.toplevel_propagation = false;
  std::vector<Term*> vars{y};
  try {
    exist_elim(&tm, &logger, f, vars, 2, plain);
    ADD_FAILURE() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "unknown algorithm!");
  }
  /* propagation substitutes every variable: the propagated formula, for
     either algorithm, without trichotomy lemmas */
  for (int alg : {0, 1}) {
    std::vector<Term*> v{x};
    Term* g = exist_elim(&tm, &logger, f, v, alg, opts);
    EXPECT_FALSE(mentions(g, x)) << text(g);
    EXPECT_EQ(text(g).find("or"), std::string::npos) << text(g);
  }
  /* x = y + 1, y <= 3: both algorithms give x <= 4 for exists y */
  opts.toplevel_propagation = false;
  Term* h = tm.make_and(tm.make_equal(x, tm.make_plus(y, num(q(1)))), leq(y, num(q(3))));
  for (int alg : {0, 1}) {
    std::vector<Term*> v{y};
    Term* g = exist_elim(&tm, &logger, h, v, alg, opts);
    EXPECT_FALSE(mentions(g, y)) << text(g);
    for (auto c : {std::make_pair(q(4), 1), std::make_pair(q(-3), 1), std::make_pair(q(9, 2), 0)}) {
      ModelMap at;
      set(at, x, c.first);
      EXPECT_EQ(truth(g, at), c.second) << alg << " " << c.first.to_str() << " " << text(g);
    }
  }
  /* a model limit of 1: one projected cube */
  opts.max_models = 1;
  std::vector<Term*> v{y};
  Term* one = exist_elim(&tm, &logger, tm.make_or(leq(x, num(q(0))), leq(num(q(5)), x)), v, 0, opts);
  ModelMap at0, at5;
  set(at0, x, q(0));
  set(at5, x, q(5));
  EXPECT_EQ(truth(one, at0) + truth(one, at5), 1) << text(one);
  /* with redundant constraint removal, both algorithms */
  opts.max_models = 0;
  opts.remove_redundant_constraints = true;
  for (int alg : {0, 1}) {
    std::vector<Term*> w{y};
    Term* g = exist_elim(&tm, &logger, h, w, alg, opts);
    EXPECT_FALSE(mentions(g, y)) << text(g);
    for (auto c : {std::make_pair(q(4), 1), std::make_pair(q(9, 2), 0)}) {
      ModelMap at;
      set(at, x, c.first);
      EXPECT_EQ(truth(g, at), c.second) << alg << " " << text(g);
    }
  }
}

TEST_F(Vs, RedundantConstraints)
{
  Simplifying on(tm);
  tblt::Logger logger;
  std::ostringstream log;
  logger.out = &log;
  logger.verbosity = 4;
  logger.add_section("EXISTELIM");
  tblt::existelim::RedundantConstraintRemover remover(&tm, &logger, nullptr);
  /* x <= 1 or (x <= 1 and y <= 2): y <= 2 goes, one of two */
  Term* a = leq(r[0], num(q(1)));
  Term* b = leq(r[1], num(q(2)));
  Term* g = remover.remove(tm.make_or(a, tm.make_and(a, b)));
  EXPECT_FALSE(mentions(g, r[1])) << text(g);
  for (auto c : {std::make_pair(q(1), 1), std::make_pair(q(3, 2), 0)}) {
    ModelMap at;
    set(at, r[0], c.first);
    EXPECT_EQ(truth(g, at), c.second) << text(g);
  }
  EXPECT_NE(log.str().find("; removing 1 / 2 redundant constraints...\n"), std::string::npos) << log.str();
  /* a congruence takes part as an atom of its own, whichever side is
     redundant, and no constant of the remover's own reaches the result */
  Term* c = tm.make_int_modular_congruence(q(2), n[0], num(q(0)));
  struct {
    Term* formula;
    Term* gone;
  } opaque[] = {{tm.make_or(a, tm.make_and(a, c)), n[0]}, {tm.make_or(c, tm.make_and(c, a)), r[0]}};
  for (auto& k : opaque) {
    log.str("");
    Term* h = remover.remove(k.formula);
    EXPECT_FALSE(mentions(h, k.gone)) << text(h);
    EXPECT_EQ(text(h).find("._"), std::string::npos) << text(h);
    for (long x : {1, 2})
      for (long i : {0, 1}) {
        ModelMap at;
        set(at, r[0], q(x));
        set(at, n[0], q(i));
        EXPECT_EQ(truth(h, at), truth(k.formula, at)) << x << " " << i << " " << text(h);
      }
    EXPECT_NE(log.str().find("; removing 1 / 2 redundant constraints...\n"), std::string::npos) << log.str();
  }
  /* a pure Boolean formula comes back unchanged */
  log.str("");
  Term* pure = tm.make_or(p, tm.make_not(p));
  EXPECT_EQ(remover.remove(pure), pure);
  EXPECT_EQ(log.str(), "; checking redundancy of constraints...\n; no redundant constraint found...\n");
}

TEST_F(Vs, ProjectWithModel)
{
  Simplifying on(tm);
  using tblt::existelim::project_with_model;
  Term* x = r[0];
  Term* y = r[1];
  /* an if-then-else the encoding names with a fresh constant */
  Term* f = tm.make_and(leq(tm.make_term_ite(p, x, y), num(q(2))), lt(y, x));
  ModelMap m;
  set(m, x, q(1));
  set(m, y, q(0));
  m.find_or_insert(p).first->value = tm.true_term;
  Term* psi = project_with_model(&tm, f, {x}, m);
  EXPECT_FALSE(mentions(psi, x)) << text(psi);
  EXPECT_EQ(truth(psi, m), 1) << text(psi);
  /* a model that contradicts the formula */
  ModelMap bad;
  set(bad, x, q(5));
  set(bad, y, q(0));
  bad.find_or_insert(p).first->value = tm.true_term;
  struct {
    Term* formula;
    ModelMap* model;
    std::vector<Term*> vars;
    std::string message;
  } errors[] = {{f, &bad, {x}, "bad model for formula"},
                {tm.make_and(leq(x, num(q(2))), lt(y, x)), &m, {r[2]}, "variable r2 not in model"}};
  for (auto& c : errors) {
    try {
      project_with_model(&tm, c.formula, c.vars, *c.model);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const tblt::Exception& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
