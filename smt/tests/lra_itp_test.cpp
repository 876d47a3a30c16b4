/* Interpolation of QF_LRA problems end to end: random jointly unsatisfiable
   pairs (A, B) over A-local, B-local and shared Real constants are
   Tseitin-converted into the DPLL engine driving the LA theory solver, the
   refutation is made ie-local and interpolated in every system and every
   LA interpolation mode. Each interpolant mentions only shared constants,
   and the z3 program (one run for all) finds A and not I, and I and B,
   unsatisfiable. Skipped when z3 is missing. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/core/ClassifierSink.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/itp/Interpolator.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

int problem_count()
{
  // TESK_LRA_ITP_PROBLEMS=N runs more
  if (const char* n = getenv("TESK_LRA_ITP_PROBLEMS")) return std::max(1, atoi(n));
#ifdef __SANITIZE_ADDRESS__
  return 5;
#else
  return 12;
#endif
}

/* The engine, the theory manager and the classified CNF conversion. */
struct Stack {
  static Configuration& with(Configuration& c, int la_mode, int dpll_mode)
  {
    c.proof_generation = true;
    c.interpolation = true;
    c.theory.la.enabled = true;
    c.theory.la.interpolation_mode = la_mode;
    c.dpll.interpolation_mode = dpll_mode;
    return c;
  }
  Stack(TermManager& tm, int la_mode, int dpll_mode)
      : sat(with(config, la_mode, dpll_mode).dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine),
        dpll_sink(&tm, &sat, nullptr, false),
        sink(&tm, (classifier.dpll_ = &sat, &classifier), &dpll_sink, nullptr),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
    manager.set_itp_groups(&classifier);
  }
  Configuration config;
  Logger quiet;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DpllClauseSink dpll_sink;
  itp::AtomClassifier classifier;
  Environment::ClassifierSink sink;
  TseitinCNFGenerator<Environment::ClassifierSink> cnf;
};

Term* random_sum(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng)
{
  Term* sum = nullptr;
  const int n = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < n; ++k) {
    Term* x = xs[rng() % xs.size()];
    long c = static_cast<long>(rng() % 7) - 3;
    if (c == 0) c = 1;
    Term* t = c == 1 ? x : tm.make_times(tm.make_number(Number(c)), x);
    sum = sum == nullptr ? t : tm.make_plus(sum, t);
  }
  return sum;
}

Term* random_atom(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng)
{
  Term* lhs = random_sum(tm, xs, rng);
  Term* rhs = rng() % 4 == 0 ? random_sum(tm, xs, rng)
                             : tm.make_number(Number(static_cast<long>(rng() % 9) - 4) /
                                              Number(static_cast<long>(1 + rng() % 2)));
  switch (rng() % 6) {
    case 0: return tm.make_leq(lhs, rhs);
    case 1: return tm.make_leq(rhs, lhs);
    case 2: return tm.make_not(tm.make_leq(lhs, rhs));
    case 3: return tm.make_not(tm.make_leq(rhs, lhs));
    case 4: return tm.make_equal(lhs, rhs);
    default: return tm.make_not(tm.make_equal(lhs, rhs));
  }
}

/* One side: clauses of one to two atoms over its own and the shared
   constants, most of them units. */
Term* random_side(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng, int clauses)
{
  Term* f = tm.true_term;
  for (int k = 0; k < clauses; ++k) {
    Term* c = random_atom(tm, xs, rng);
    if (rng() % 3 == 0) c = tm.make_or(c, random_atom(tm, xs, rng));
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  return f;
}

void constants_of(const TermManager& tm, Term* f, std::set<Term*>& out)
{
  std::vector<Term*> stack{f};
  std::set<Term*> seen;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (t->arity() == 0 && t != tm.true_term && t != tm.false_term && !tm.is_number(t->symbol)) out.insert(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
}

TEST(LraItpTest, RandomPairsGiveCraigInterpolants)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::ostringstream script;
  std::vector<std::string> checks;
  int unsat_pairs = 0;
  std::mt19937 rng(2026);
  // rounds -2 and -1 are fixed pairs: one whose refutation needs the unit
  // lemmas of atoms that hold by arithmetic alone, on either side; one that
  // goes through the disequality split of an A atom, whose new atoms must
  // be classified as A
  for (int round = -2; unsat_pairs < problem_count() + 2 && round < 40 * problem_count(); ++round) {
    TermManager tm;
    auto real = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, tm.real_type)); };
    std::vector<Term*> a_vars, b_vars, shared;
    for (int i = 0; i < 2; ++i) shared.push_back(real("s" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) a_vars.push_back(real("x" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) b_vars.push_back(real("y" + std::to_string(i)));
    a_vars.insert(a_vars.end(), shared.begin(), shared.end());
    b_vars.insert(b_vars.end(), shared.begin(), shared.end());
    Term* a;
    Term* b;
    if (round == -2) {
      auto num = [&](long n) { return tm.make_number(Number(n)); };
      auto valid = [&](Term* v) {
        Term* t = tm.make_plus(v, shared[0]);
        return tm.make_leq(t, tm.make_plus(t, num(1)));
      };
      a = tm.make_or(tm.make_not(valid(a_vars[0])), tm.make_leq(shared[0], num(0)));
      b = tm.make_and(tm.make_or(tm.make_not(valid(b_vars[0])), tm.make_leq(num(1), shared[0])),
                      tm.make_or(tm.make_not(valid(shared[1])), tm.make_leq(num(1), shared[0])));
    } else if (round == -1) {
      Term *x0 = a_vars[0], *x1 = a_vars[1], *s0 = shared[0], *s1 = shared[1];
      auto num = [&](long n) { return tm.make_number(Number(n)); };
      auto times = [&](long n, Term* t) { return tm.make_times(num(n), t); };
      a = tm.make_and(tm.make_and(tm.make_not(tm.make_leq(tm.make_plus(times(3, x0), s1), tm.make_plus(s0, s0))),
                                  tm.make_or(tm.make_leq(s0, num(1)), tm.make_equal(times(-2, x1), num(-1)))),
                      tm.make_and(tm.make_not(tm.make_equal(tm.make_plus(times(-2, x1), times(-2, x0)), num(0))),
                                  tm.make_equal(tm.make_plus(times(-3, s0), x1),
                                                tm.make_plus(tm.make_plus(x0, times(-3, s0)), times(2, x1)))));
      b = tm.make_not(tm.make_leq(num(-3), tm.make_plus(tm.make_plus(times(-2, s1), times(3, s1)), times(3, s0))));
    } else {
      a = random_side(tm, a_vars, rng, 2 + static_cast<int>(rng() % 3));
      b = random_side(tm, b_vars, rng, 2 + static_cast<int>(rng() % 3));
    }
    bool counted = false;
    for (int la_mode = 0; la_mode < 3; ++la_mode) {
      for (int dpll_mode = 0; dpll_mode < 3; ++dpll_mode) {
        const std::string where = "round " + std::to_string(round) + " la mode " + std::to_string(la_mode) +
                                  " system " + std::to_string(dpll_mode);
        Stack s(tm, la_mode, dpll_mode);
        ASSERT_EQ(s.classifier.create_group(), 0);
        ASSERT_EQ(s.classifier.create_group(), 1);
        s.classifier.current_group_ = 0;
        s.cnf.convert(a);
        s.classifier.current_group_ = 1;
        s.cnf.convert(b);
        if (s.sat.unsat_level() >= 0 || s.sat.solve()) {
          // sat pairs are left out
          ASSERT_GE(round, 0) << "the fixed pair is unsatisfiable";
          goto next_round;
        }
        proof::Proof* refutation = s.sat.get_proof();
        ASSERT_NE(refutation, nullptr) << where;
        itp::IeLocalProofBuilder builder(&s.classifier);
        dpll::proof::BooleanResolutionChain* local = builder.build(refutation);
        s.classifier.set_a_groups({0});
        Term* itp = nullptr;
        {
          itp::Interpolator interpolator(&s.sat, &s.manager, &s.classifier);
          try {
            itp = interpolator.compute_interpolant(local, dpll_mode);
          } catch (const Exception& e) {
            ADD_FAILURE() << where << ": " << e.message();
          }
        }
        proof::Proof::release(local);
        if (itp == nullptr) {
          ADD_FAILURE() << where << ": no interpolant";
          continue;
        }
        std::set<Term*> used;
        constants_of(tm, itp, used);
        for (Term* t : used)
          EXPECT_TRUE(std::find(shared.begin(), shared.end(), t) != shared.end())
              << where << ": " << t->symbol->name << " is not shared";
        SmtLib2TermPrinter printer(&tm);
        script << "(set-logic ALL)\n";
        printer.print_script(script, tm.make_and(a, tm.make_not(itp)));
        script << "(check-sat)\n(reset)\n(set-logic ALL)\n";
        printer.print_script(script, tm.make_and(itp, b));
        script << "(check-sat)\n(reset)\n";
        checks.push_back(where + " A and not I");
        checks.push_back(where + " I and B");
        if (!counted) ++unsat_pairs;
        counted = true;
      }
    }
  next_round:;
  }
  EXPECT_EQ(unsat_pairs, problem_count() + 2);
  TempFile file(script.str());
  std::string out;
  ASSERT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::istringstream lines(out);
  std::string line;
  size_t i = 0;
  for (; std::getline(lines, line); ++i) {
    if (i >= checks.size()) {
      ADD_FAILURE() << "z3 said more: " << line;
      break;
    }
    EXPECT_EQ(line, "unsat") << checks[i];
  }
  EXPECT_EQ(i, checks.size()) << out;
}

}  // namespace
