/* Interpolation of QF_LRA problems end to end: random jointly unsatisfiable
   pairs (A, B) over A-local, B-local and shared Real constants are
   Tseitin-converted into the DPLL engine driving the LA theory solver, the
   refutation is made ie-local and interpolated in every system and every
   LA interpolation mode. Each interpolant, and each partial interpolant of
   a theory lemma, mentions only shared constants, and the z3 program (one
   run for all) finds A and not I, and I and B, unsatisfiable
   (itp_stack.h). Skipped when z3 is missing. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/tests/itp_stack.h"
#include "smt/tests/lra_problems.h"

namespace {

using namespace tblt;
using itp_stack::Stack;
using itp_stack::Z3Checks;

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

using lra_problems::random_sum;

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

TEST(LraItpTest, RandomPairsGiveCraigInterpolants)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Z3Checks checks;
  int lemmas = 0;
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
    const std::set<Term*> shared_set(shared.begin(), shared.end());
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
        Stack s(tm, dpll_mode, [la_mode](Configuration& c) {
          c.theory.la.enabled = true;
          c.theory.la.interpolation_mode = la_mode;
        });
        const itp_stack::Outcome o = itp_stack::interpolate_pair(s, tm, a, b, dpll_mode, shared_set, where, checks);
        if (!o.unsat) {
          // sat pairs are left out
          ASSERT_GE(round, 0) << "the fixed pair is unsatisfiable";
          goto next_round;
        }
        lemmas += o.lemmas;
        if (!counted) ++unsat_pairs;
        counted = true;
      }
    }
  next_round:;
  }
  EXPECT_EQ(unsat_pairs, problem_count() + 2);
  EXPECT_GT(lemmas, 0);
  checks.run();
}

}  // namespace
