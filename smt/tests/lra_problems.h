/* Random QF_LRA problems for the tests and benchmarks of the LA theory
   solver: Boolean structure over linear atoms on Real constants, with
   strict and non-strict bounds, equalities, disequalities, if-then-else
   terms and divisions by numerals, the same in every term manager for the
   same number; and the constraint encoding that removes the if-then-else
   terms and divisions before the engine sees them. */
#ifndef TESK_SMT_TESTS_LRA_PROBLEMS_H
#define TESK_SMT_TESTS_LRA_PROBLEMS_H

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/preproc/ConstraintEncoder.h"

namespace lra_problems {

using namespace tblt;

struct Problem {
  std::unique_ptr<TermManager> tm;
  std::vector<Term*> constants;
  std::vector<Term*> atoms;
  Term* formula = nullptr;
  std::mt19937 rng;
};

/* A sum of 1-3 terms c * x over xs, c drawn from [-spread, spread] with a
   zero drawn taken as zero_as. */
inline Term* random_sum(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng, long spread = 3,
                        long zero_as = 1)
{
  Term* sum = nullptr;
  const int n = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < n; ++k) {
    Term* x = xs[rng() % xs.size()];
    long c = static_cast<long>(rng() % static_cast<unsigned long>(2 * spread + 1)) - spread;
    if (c == 0) c = zero_as;
    Term* t = c == 1 ? x : tm.make_times(tm.make_number(Number(c)), x);
    sum = sum == nullptr ? t : tm.make_plus(sum, t);
  }
  return sum;
}

/* A linear atom: a sum, sometimes under an if-then-else on an earlier atom
   or divided by a numeral, against a small rational. */
inline Term* random_atom(Problem& p)
{
  TermManager& tm = *p.tm;
  std::mt19937& rng = p.rng;
  Term* lhs = random_sum(tm, p.constants, rng);
  const int shape = static_cast<int>(rng() % 10);
  if (shape == 0 && !p.atoms.empty()) {
    Term* c = p.atoms[rng() % p.atoms.size()];
    lhs = tm.make_term_ite(c, lhs, random_sum(tm, p.constants, rng));
  } else if (shape == 1) {
    lhs = tm.make_divide(lhs, tm.make_number(Number(static_cast<long>(2 + rng() % 3))));
  }
  Term* rhs = rng() % 4 == 0 ? random_sum(tm, p.constants, rng)
                             : tm.make_number(Number(static_cast<long>(rng() % 9) - 4) /
                                              Number(static_cast<long>(1 + rng() % 2)));
  switch (rng() % 6) {
    case 0: return tm.make_leq(lhs, rhs);
    case 1: return tm.make_leq(rhs, lhs);
    case 2: return tm.make_not(tm.make_leq(lhs, rhs));  // lhs > rhs
    case 3: return tm.make_not(tm.make_leq(rhs, lhs));  // lhs < rhs
    case 4: return tm.make_equal(lhs, rhs);
    default: return tm.make_not(tm.make_equal(lhs, rhs));  // distinct
  }
}

/* Problem number i, the same in every term manager: 2-10 constants, 5-40
   atoms under clauses of 1-3 literals and a few nested connectives. */
inline Problem make_problem(int i)
{
  Problem p;
  p.tm.reset(new TermManager());
  TermManager& tm = *p.tm;
  p.rng.seed(777 + i);
  const int n = 2 + i % 9;
  for (int k = 0; k < n; ++k) p.constants.push_back(tm.make_constant(tm.declare_symbol("x" + std::to_string(k), tm.real_type)));
  const int atoms = 5 + static_cast<int>(p.rng() % 36);
  for (int k = 0; k < atoms; ++k) p.atoms.push_back(random_atom(p));
  Term* f = tm.true_term;
  const int clauses = atoms / 3 + static_cast<int>(p.rng() % (atoms / 2 + 1));
  for (int k = 0; k < clauses; ++k) {
    Term* c = nullptr;
    const int width = k % 4 == 0 ? 1 : 2 + static_cast<int>(p.rng() % 2);
    for (int w = 0; w < width; ++w) {
      Term* a = p.atoms[p.rng() % p.atoms.size()];
      if (p.rng() % 3 == 0) a = tm.make_not(a);
      if (w > 0 && p.rng() % 5 == 0) a = tm.make_and(a, p.atoms[p.rng() % p.atoms.size()]);
      c = c == nullptr ? a : tm.make_or(c, a);
    }
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  p.formula = f;
  return p;
}

inline Term* encode(TermManager& tm, Term* formula)
{
  EncoderFlags flags;
  flags.div_by_zero_unspecified = false;  // x / 0 = 0: no uninterpreted function
  ConstraintEncoder encoder(&tm, nullptr, flags);
  return encoder.encode(formula);
}

}  // namespace lra_problems

#endif
