/* Interpolation of QF_LIA problems end to end: random jointly
   unsatisfiable pairs (A, B) over A-local, B-local and shared Int
   constants, with non-unit coefficients and equalities, so that the
   integer solver's cuts, branch and bound and Diophantine conflicts take
   part. They are Tseitin-converted into the DPLL engine driving the LA
   theory solver, the refutation is made ie-local and interpolated in
   every LA interpolation mode, with and without floor terms. Each
   interpolant mentions only shared constants, and the reference programs
   find A and not I, and I and B, unsatisfiable. Skipped when z3 is
   missing. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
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
#include "smt/tests/itp_stack.h"
#include "smt/tests/lia_check.h"
#include "smt/tests/lra_problems.h"

namespace {

using namespace tblt;

int problem_count()
{
  // TESK_LIA_ITP_PROBLEMS=N runs more
  if (const char* n = getenv("TESK_LIA_ITP_PROBLEMS")) return std::max(1, atoi(n));
#ifdef __SANITIZE_ADDRESS__
  return 6;
#else
  return 20;
#endif
}

/* The shared stack with the integer solver on, in LA interpolation mode
   la_mode, with or without floor terms and the internal search. */
struct Stack : itp_stack::Stack {
  Stack(TermManager& tm, int la_mode, int dpll_mode, bool floor, bool internal_bb)
      : itp_stack::Stack(tm, dpll_mode, [&](Configuration& c) {
          c.theory.la.interpolation_laz_use_floor = floor;
          c.theory.la.laz_internal_branch_and_bound = internal_bb;
          c.theory.la.enabled = true;
          c.theory.la.interpolation_mode = la_mode;
        })
  {
  }
};

Term* random_sum(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng)
{
  return lra_problems::random_sum(tm, xs, rng, 4, 2);
}

Term* random_atom(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng)
{
  Term* lhs = random_sum(tm, xs, rng);
  Term* rhs = rng() % 4 == 0 ? random_sum(tm, xs, rng) : tm.make_number(Number(static_cast<long>(rng() % 9) - 4));
  switch (rng() % 7) {
    case 0: return tm.make_leq(lhs, rhs);
    case 1: return tm.make_leq(rhs, lhs);
    case 2: return tm.make_not(tm.make_leq(lhs, rhs));
    case 3: return tm.make_not(tm.make_leq(rhs, lhs));
    case 4:
    case 5: return tm.make_equal(lhs, rhs);
    default: return tm.make_not(tm.make_equal(lhs, rhs));
  }
}

/* One side: clauses of one to two atoms over its own and the shared
   constants, most of them units, and the bounds -20 <= v <= 20 of each
   constant (branch and bound on unbounded integers need not end). */
Term* random_side(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng, int clauses)
{
  Term* f = tm.true_term;
  for (int k = 0; k < clauses; ++k) {
    Term* c = random_atom(tm, xs, rng);
    if (rng() % 3 == 0) c = tm.make_or(c, random_atom(tm, xs, rng));
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  for (Term* v : xs) {
    f = tm.make_and(f, tm.make_leq(tm.make_number(Number(-20)), v));
    f = tm.make_and(f, tm.make_leq(v, tm.make_number(Number(20))));
  }
  return f;
}

/* The reference checks of the interpolants met and the interpolations
   stopped on purpose. */
struct Tally {
  std::vector<std::string> queries;
  std::vector<std::string> checks;
  int without_proof = 0;
  int mixed_pivots = 0;
};

/* Interpolates the pair (A, B) in every LA interpolation mode, with and
   without floor terms, each run under one of the propositional systems;
   answers false for a satisfiable pair. */
bool interpolate_pair(TermManager& tm, Term* a, Term* b, const std::vector<Term*>& shared, const std::string& name,
                      bool internal_bb, int system_offset, Tally& tally)
{
  for (int la_mode = 0; la_mode < 3; ++la_mode) {
    for (int variant = 0; variant < 2; ++variant) {
      const bool floor = variant == 1;
      const int dpll_mode = (system_offset + la_mode + variant) % 3;
      const std::string where = name + " la mode " + std::to_string(la_mode) + (floor ? " floor" : "") + " system " +
                                std::to_string(dpll_mode) + (internal_bb ? "" : " lemmas");
      Stack s(tm, la_mode, dpll_mode, floor, internal_bb);
      EXPECT_EQ(s.classifier.create_group(), 0);
      EXPECT_EQ(s.classifier.create_group(), 1);
      s.classifier.current_group_ = 0;
      s.cnf.convert(a);
      s.classifier.current_group_ = 1;
      s.cnf.convert(b);
      // sat pairs are left out
      if (s.sat.unsat_level() >= 0 || s.sat.solve()) return false;
      // Every integer atom over one part's vocabulary is in a group, also
      // those the integer solver's lemmas brought in: an atom without a
      // group is taken for an A-local pivot by the propositional system
      // whatever the term classifier makes of it.
      for (size_t v = 0; v < s.sat.var_terms_size(); ++v) {
        Term* t = s.sat.var_term(static_cast<int32_t>(v));
        if (t == nullptr || t->symbol != tm.int_leq_symbol) continue;
        if (s.classifier.groups_of_term(t, false).empty()) continue;
        EXPECT_TRUE(s.classifier.has_group(static_cast<int32_t>(v)))
            << where << ": atom " << v << " has no interpolation group";
      }
      proof::Proof* refutation = s.sat.get_proof();
      EXPECT_NE(refutation, nullptr) << where;
      if (refutation == nullptr) continue;
      itp::IeLocalProofBuilder builder(&s.classifier);
      dpll::proof::BooleanResolutionChain* local = builder.build(refutation);
      s.classifier.set_a_groups({0});
      Term* itp = nullptr;
      {
        itp::Interpolator interpolator(&s.sat, &s.manager, &s.classifier);
        try {
          itp = interpolator.compute_interpolant(local, dpll_mode);
        } catch (const Exception& e) {
          // a conflict the integer solver states by its ids alone has no
          // proof to interpolate
          if (e.message().find("LaZConflict") != std::string::npos)
            ++tally.without_proof;
          // a negative resolution on an AB-mixed atom that a
          // branch-and-bound lemma brought in: the ie-local subproofs
          // cannot take it
          else if (e.message() == "can't build ie-local interpolant")
            ++tally.mixed_pivots;
          else
            ADD_FAILURE() << where << ": " << e.message();
        }
      }
      proof::Proof::release(local);
      if (itp == nullptr) continue;
      std::set<Term*> used;
      itp_stack::constants_of(tm, itp, used);
      for (Term* t : used)
        EXPECT_TRUE(std::find(shared.begin(), shared.end(), t) != shared.end())
            << where << ": " << t->symbol->name << " is not shared";
      lia_check::add_craig_queries(tm, a, b, itp, tally.queries);
      tally.checks.push_back(where + " A and not I");
      tally.checks.push_back(where + " I and B");
    }
  }
  return true;
}

void expect_all_unsat(const Tally& tally)
{
  const std::vector<std::string> said = lia_check::answers(tally.queries);
  for (size_t i = 0; i < tally.checks.size(); ++i) EXPECT_EQ(said[i], "unsat") << tally.checks[i];
}

TEST(LiaItpTest, RandomPairsGiveCraigInterpolants)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Tally tally;
  int unsat_pairs = 0;
  std::mt19937 rng(2026);
  for (int round = 0; unsat_pairs < problem_count() && round < 40 * problem_count(); ++round) {
    TermManager tm;
    auto integer = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, tm.int_type)); };
    std::vector<Term*> a_vars, b_vars, shared;
    for (int i = 0; i < 2; ++i) shared.push_back(integer("s" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) a_vars.push_back(integer("x" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) b_vars.push_back(integer("y" + std::to_string(i)));
    a_vars.insert(a_vars.end(), shared.begin(), shared.end());
    b_vars.insert(b_vars.end(), shared.begin(), shared.end());
    Term* a = random_side(tm, a_vars, rng, 2 + static_cast<int>(rng() % 3));
    Term* b = random_side(tm, b_vars, rng, 2 + static_cast<int>(rng() % 3));
    // every other pair branches through lemmas of the integer solver (new
    // atoms in the DPLL engine) instead of its internal search
    if (interpolate_pair(tm, a, b, shared, "round " + std::to_string(round), round % 2 == 0, round, tally))
      ++unsat_pairs;
  }
  EXPECT_EQ(unsat_pairs, problem_count());
  std::cout << tally.checks.size() / 2 << " interpolants checked, " << tally.without_proof
            << " refutations with an integer conflict without proof, " << tally.mixed_pivots
            << " with a resolution on an AB-mixed branch atom\n";
  // the stopped interpolations stay the exception
  EXPECT_LE(tally.mixed_pivots + tally.without_proof, 6 * problem_count() / 10);
  expect_all_unsat(tally);
}

/* Pairs that are unsatisfiable over the integers only (their real
   relaxation meets at s0 = 1/2): the integer solver branches, and the
   branch atoms over the shared s0, or over one part's constants, must be
   labelled by the propositional system as the term classifier colours
   them, under every propositional system. */
TEST(LiaItpTest, BranchAtomsOfIntegerLemmas)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Tally tally;
  for (int offset = 0; offset < 3; ++offset) {
    TermManager tm;
    auto integer = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, tm.int_type)); };
    Term* s0 = integer("s0");
    Term* x0 = integer("x0");
    Term* y0 = integer("y0");
    Term* one = tm.make_number(Number(1));
    // A: x0 + s0 >= 1, x0 <= s0 (so s0 >= 1/2); B: y0 + s0 <= 1, s0 <= y0
    // (so s0 <= 1/2); every constant within [-20, 20]
    Term* a = tm.make_and(tm.make_leq(one, tm.make_plus(x0, s0)), tm.make_leq(x0, s0));
    Term* b = tm.make_and(tm.make_leq(tm.make_plus(y0, s0), one), tm.make_leq(s0, y0));
    for (Term* v : {s0, x0}) {
      a = tm.make_and(a, tm.make_leq(tm.make_number(Number(-20)), v));
      a = tm.make_and(a, tm.make_leq(v, tm.make_number(Number(20))));
    }
    for (Term* v : {s0, y0}) {
      b = tm.make_and(b, tm.make_leq(tm.make_number(Number(-20)), v));
      b = tm.make_and(b, tm.make_leq(v, tm.make_number(Number(20))));
    }
    for (bool internal_bb : {false, true})
      EXPECT_TRUE(interpolate_pair(tm, a, b, {s0}, "offset " + std::to_string(offset), internal_bb, offset, tally));
  }
  EXPECT_EQ(tally.without_proof + tally.mixed_pivots, 0);
  expect_all_unsat(tally);
}

}  // namespace
