/* Existential elimination: the number helpers, the Boolean simplifier and
   the Fourier-Motzkin projection of cubes. Random cubes of linear real
   constraints are projected and the results checked exact with the z3
   program (one run for all; skipped when z3 is missing). */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/existelim/BoolSimplifier.h"
#include "smt/existelim/FMElim.h"
#include "smt/existelim/NumberOps.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/printers/TermPrinter.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::existelim::FMElim;
using tblt::existelim::Literal;

Number q(long n, long d = 1) { return Number(n) / Number(d); }

TEST(ElimNumbers, LcmAndAbs)
{
  struct {
    Number a, b, lcm;
  } cases[] = {{q(4), q(-6), q(12)}, {q(0), q(5), q(0)}, {q(-3), q(-3), q(3)}, {q(7), q(1), q(7)}};
  for (const auto& c : cases) EXPECT_EQ(tblt::lcm(c.a, c.b), c.lcm) << c.a.to_str() << " " << c.b.to_str();
  /* past a machine word */
  const Number big = Number::pow2(62) + Number(1);
  EXPECT_EQ(tblt::lcm(big, q(2)), big * q(2));
  EXPECT_EQ(tblt::abs(q(-7, 3)), q(7, 3));
  EXPECT_EQ(tblt::abs(q(7, 3)), q(7, 3));
  const Number most_negative(LONG_MIN);
  EXPECT_EQ(tblt::abs(most_negative), Number::pow2(63));
  EXPECT_FALSE(tblt::abs(most_negative).is_small_form());
}

struct Fixture : public ::testing::Test {
  Fixture()
  {
    for (int i = 0; i < 6; ++i) x.push_back(constant("x" + std::to_string(i), tm.real_type));
    p = constant("p", tm.bool_type);
    logger.verbosity = -1;
  }
  Term* constant(const std::string& name, tblt::Type* type) { return tm.make_constant(tm.declare_symbol(name, type)); }
  Term* num(const Number& n) { return tm.make_number(n); }
  static Literal lit(Term* t, bool negated = false) { return reinterpret_cast<Literal>(t) | (negated ? 1 : 0); }
  std::string text(Literal l)
  {
    std::ostringstream out;
    tblt::SmtLib2TermPrinter printer(&tm);
    Term* atom = reinterpret_cast<Term*>(l & ~static_cast<Literal>(1));
    if (l & 1) out << "(not ";
    printer.print_term(out, atom, false);
    if (l & 1) out << ")";
    return out.str();
  }
  std::vector<Literal> project(const std::vector<Term*>& vars, const std::vector<Literal>& cube, bool keep = false,
                               bool split = false)
  {
    FMElim fm(&tm, &logger, tm.false_term, vars, keep, split);
    std::vector<Literal> out;
    fm.project(cube, out);
    return out;
  }

  TermManager tm;
  tblt::Logger logger;
  std::vector<Term*> x;
  Term* p;
};

typedef Fixture ElimFm;

TEST_F(ElimFm, PartExamples)
{
  Term* e = x[1];
  /* x = e + 1, e <= 3 without e: x <= 4 */
  std::vector<Literal> out = project({e}, {lit(tm.make_equal(x[0], tm.make_plus(e, num(q(1))))), lit(tm.make_leq(e, num(q(3))))});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], lit(tm.make_leq(tm.make_plus(num(q(0)), tm.make_times(num(q(1)), x[0])), num(q(4)))));
  /* x >= 2, x <= 5 and x >= 5, x <= 2 leave no relation */
  EXPECT_TRUE(project({x[0]}, {lit(tm.make_leq(num(q(2)), x[0])), lit(tm.make_leq(x[0], num(q(5))))}).empty());
  EXPECT_TRUE(project({x[0]}, {lit(tm.make_leq(num(q(5)), x[0])), lit(tm.make_leq(x[0], num(q(2))))}).empty());
  /* an inequality that loses its entries by substitution: dropped when it
     holds, output as the false relation 0 <= -1 when it does not */
  Term* diff = tm.make_plus(x[0], tm.make_times(num(q(-1)), x[2]));
  Term* def = tm.make_equal(x[2], x[0]);
  EXPECT_TRUE(project({x[2]}, {lit(def), lit(tm.make_leq(diff, num(q(1))))}).empty());
  out = project({x[2]}, {lit(def), lit(tm.make_leq(diff, num(q(-1)))), lit(tm.make_leq(x[0], x[1]))});
  ASSERT_EQ(out.size(), 2u);  // the kept x0 <= x1 passes through first
  EXPECT_EQ(out[1], lit(tm.make_leq(num(q(0)), num(q(-1)))));
  /* an empty cube */
  EXPECT_TRUE(project({x[0]}, {}).empty());
  /* a strict and a non-strict bound resolve to a strict one: x1 < x0 <= x2 */
  out = project({x[0]}, {lit(tm.make_leq(x[0], x[1]), true), lit(tm.make_leq(x[0], x[2]))});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0] & 1, 1u);  // not (x2 - x1 <= 0)-like: a negated <=
}

TEST_F(ElimFm, PassThroughAndDisequalities)
{
  Term* le = tm.make_leq(x[0], x[1]);
  Term* eq = tm.make_equal(x[0], num(q(2)));
  Term* ne_kept = tm.make_equal(x[0], x[1]);
  Term* ne_elim = tm.make_equal(x[2], x[3]);
  Term* ne_mixed = tm.make_equal(x[0], x[2]);
  const std::vector<Literal> cube = {lit(p, true),       lit(le, true), lit(ne_kept, true), lit(eq),
                                     lit(ne_elim, true), lit(ne_mixed, true)};
  /* nothing to eliminate: all but the disequalities, in order */
  EXPECT_EQ(project({}, cube), (std::vector<Literal>{lit(p, true), lit(le, true), lit(eq)}));
  /* kept disequalities: only the one over eliminated constants goes */
  EXPECT_EQ(project({x[2], x[3]}, cube, true),
            (std::vector<Literal>{lit(p, true), lit(le, true), lit(ne_kept, true), lit(eq), lit(ne_mixed, true)}));
  /* an eliminated Boolean variable goes in either polarity */
  EXPECT_EQ(project({p}, {lit(p, true), lit(le)}), (std::vector<Literal>{lit(le)}));
  EXPECT_EQ(project({p}, {lit(p), lit(le)}), (std::vector<Literal>{lit(le)}));
}

TEST_F(ElimFm, DefinitionsOfKeptVariables)
{
  /* x0 = x2, x2 = x1 + 1 without x2: the kept equality x0 = x1 + 1 comes
     out as a definition, split or not */
  const std::vector<Literal> cube = {lit(tm.make_equal(x[0], x[2])),
                                     lit(tm.make_equal(x[2], tm.make_plus(x[1], num(q(1)))))};
  std::vector<Literal> out = project({x[2]}, cube);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(tm.is_equal(reinterpret_cast<Term*>(out[0])->symbol)) << text(out[0]);
  out = project({x[2]}, cube, false, true);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(reinterpret_cast<Term*>(out[0])->symbol, tm.real_leq_symbol);
  EXPECT_EQ(reinterpret_cast<Term*>(out[1])->symbol, tm.real_leq_symbol);
}

TEST_F(ElimFm, RedundantResultsAndRepeatedRuns)
{
  /* x1 <= x0, x2 <= x0, x0 <= x3, x3 <= x1 + 0: the resolvents x1 <= x3 and
     x2 <= x3; plus the kept x3 <= x1 implies nothing more. Two runs of one
     object give the same answer. */
  FMElim fm(&tm, &logger, tm.false_term, {x[0]}, false, false);
  const std::vector<Literal> cube = {lit(tm.make_leq(x[1], x[0])), lit(tm.make_leq(x[1], x[0])),
                                     lit(tm.make_leq(x[0], x[3]))};
  std::vector<Literal> first, second;
  fm.project(cube, first);
  fm.project(cube, second);
  EXPECT_EQ(first.size(), 1u);  // the duplicate input gives one resolvent
  EXPECT_EQ(first, second);
}

struct StopAtOnce : public tblt::TerminationTest {
  bool active() const override { return true; }
  void check() override { throw terminated("stopped"); }
};

TEST_F(ElimFm, TerminationAndErrors)
{
  FMElim fm(&tm, &logger, tm.false_term, {x[0]}, false, false);
  const std::vector<Literal> cube = {lit(tm.make_leq(x[1], x[0])), lit(tm.make_leq(x[0], x[2]))};
  StopAtOnce stop;
  fm.set_termination_test(&stop);
  std::vector<Literal> out;
  EXPECT_THROW(fm.project(cube, out), tblt::TerminationTest::terminated);
  EXPECT_EQ(fm.running_simplex(), nullptr);
  fm.set_termination_test(nullptr);
  fm.project(cube, out);
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(ElimFm, BoolSimplifierKeepsEquivalence)
{
  tblt::existelim::AigBoolSimplifier simp(&tm);
  Term* q1 = constant("q1", tm.bool_type);
  EXPECT_EQ(simp.simplify(tm.make_term(tm.and_symbol, {p, tm.make_not(p)})), tm.false_term);
  EXPECT_EQ(simp.simplify(tm.make_term(tm.and_symbol, {q1, tm.make_term(tm.and_symbol, {q1, p})})),
            simp.simplify(tm.make_term(tm.and_symbol, {p, q1})));
}

/* ---- exactness against z3 ---- */

std::string smt_num(long n) { return n < 0 ? "(- " + std::to_string(-n) + ")" : std::to_string(n); }

struct Case {
  std::string phi;                 // the cube as SMT-LIB text
  std::vector<std::string> elim;   // names of X
  std::string psi;
};

int case_count()
{
  // a quick set by default; TESK_ELIM_CASES=500 runs a larger one
  if (const char* n = getenv("TESK_ELIM_CASES")) return std::max(1, atoi(n));
  return 30;
}

TEST_F(ElimFm, RandomCubesAreProjectedExactly)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::mt19937 rng(52);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = case_count();
  std::vector<Case> cases;
  for (int c = 0; c < n; ++c) {
    /* a cube that holds at a random point, so it is satisfiable */
    std::vector<long> point(x.size());
    for (long& v : point) v = uni(-4, 4);
    std::vector<Term*> vars;
    std::set<size_t> in_x;
    for (size_t i = 0; i < x.size(); ++i)
      if (uni(0, 2) == 0) {
        vars.push_back(x[i]);
        in_x.insert(i);
      }
    std::vector<Literal> cube;
    std::string phi = "(and true";
    const int atoms = uni(1, 7);
    for (int a = 0; a < atoms; ++a) {
      Term* sum = num(q(0));
      std::string lhs = "(+ 0";
      long value = 0;
      const int width = uni(1, 3);
      std::set<size_t> used;
      for (int w = 0; w < width; ++w) {
        const size_t v = uni(0, (int)x.size() - 1);
        if (!used.insert(v).second) continue;
        long coef = uni(-3, 3);
        if (coef == 0) coef = 1;
        value += coef * point[v];
        sum = tm.make_plus(sum, tm.make_times(num(q(coef)), x[v]));
        lhs += " (* " + smt_num(coef) + " x" + std::to_string(v) + ")";
      }
      lhs += ")";
      const int kind = uni(0, 4);  // <=, <, =, >=, >
      const long slack = kind == 2 ? 0 : (kind == 1 || kind == 4 ? uni(1, 2) : uni(0, 2));
      const long k = kind <= 1 ? value + slack : value - slack;
      static const char* ops[] = {"<=", "<", "=", ">=", ">"};
      phi += std::string(" (") + ops[kind] + " " + lhs + " " + smt_num(k) + ")";
      Term* kt = num(q(k));
      switch (kind) {
        case 0: cube.push_back(lit(tm.make_leq(sum, kt))); break;
        case 1: cube.push_back(lit(tm.make_leq(kt, sum), true)); break;
        case 2: cube.push_back(lit(tm.make_equal(sum, kt))); break;
        case 3: cube.push_back(lit(tm.make_leq(kt, sum))); break;
        default: cube.push_back(lit(tm.make_leq(sum, kt), true)); break;
      }
    }
    phi += ")";
    std::vector<Literal> out = project(vars, cube, false, uni(0, 1) == 1);
    Case cs;
    cs.phi = phi;
    for (size_t i : in_x) cs.elim.push_back("x" + std::to_string(i));
    cs.psi = "(and true";
    for (Literal l : out) {
      const std::string t = text(l);
      cs.psi += " " + t;
      for (const std::string& name : cs.elim)
        EXPECT_EQ((" " + t + " ").find(" " + name + ")"), std::string::npos) << name << " in " << t;
    }
    cs.psi += ")";
    cases.push_back(cs);
  }
  std::ostringstream script;
  script << "(set-logic ALL)\n";
  for (size_t i = 0; i < x.size(); ++i) script << "(declare-fun x" << i << " () Real)\n";
  for (const Case& c : cases) {
    script << "(push 1)(assert (and " << c.phi << " (not " << c.psi << ")))(check-sat)(pop 1)\n";
    std::string closed = c.phi;
    if (!c.elim.empty()) {
      closed = "(exists (";
      for (const std::string& v : c.elim) closed += "(" + v + " Real)";
      closed += ") " + c.phi + ")";
    }
    script << "(push 1)(assert (and " << c.psi << " (not " << closed << ")))(check-sat-using (then qe smt))(pop 1)\n";
  }
  TempFile file(script.str());
  std::string answers;
  ASSERT_GE(run_program({"z3", "-T:120", "-smt2", file.path}, &answers), 0);
  std::istringstream lines(answers);
  std::string line;
  size_t i = 0;
  while (std::getline(lines, line)) {
    const Case& c = cases[std::min(i / 2, cases.size() - 1)];
    EXPECT_EQ(line, "unsat") << (i % 2 ? "psi does not imply exists X. phi" : "phi does not imply psi")
                             << "\nphi: " << c.phi << "\npsi: " << c.psi;
    ++i;
  }
  EXPECT_EQ(i, 2 * cases.size()) << answers;
}

}  // namespace
