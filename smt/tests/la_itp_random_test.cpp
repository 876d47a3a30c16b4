/* Random infeasible conjunctions of linear constraints over A-local,
   B-local and shared Real constants, refuted by the simplex with proofs
   and interpolated in every mode. Each interpolant I must mention only
   shared constants, and the z3 program (one run over all checks; skipped
   when z3 is missing) must find A and not I, and I and B, unsatisfiable.
   TESK_LA_ITP_PROBLEMS sets the number of problems (a quick set by
   default). */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/la/LaProof.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/la_itp_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace la_itp_test;
using tblt::la::LinearRelation;
using tblt::la::LinearTermMapper;

int problem_count()
{
  if (const char* n = getenv("TESK_LA_ITP_PROBLEMS")) return std::max(1, atoi(n));
  return 40;
}

/* One refuted problem: its conflict split by side, and its interpolants. */
struct Outcome {
  bool refuted = false;
  bool by_cases = false;  // the conflict splits a disequality
  std::vector<std::string> scripts;  // one per check, each expected unsat
};

Term* literal_term(tblt::TermManager& tm, uintptr_t lit)
{
  Term* atom = LinearTermMapper::literal_atom(lit);
  return (lit & 1) ? tm.make_not(atom) : atom;
}

/* Builds problem i, refutes it and interpolates its conflict. */
Outcome run_problem(int i, std::vector<std::string>& failures)
{
  Outcome result;
  std::mt19937 rng(7919u * static_cast<unsigned>(i) + 17u);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  std::vector<Term*> a_vars{env.var("a0"), env.var("a1")};
  std::vector<Term*> b_vars{env.var("b0"), env.var("b1")};
  std::vector<Term*> shared{env.var("s0"), env.var("s1")};
  tblt::la::Solver simplex(true, 0);
  tblt::la::SlackManager slack(&env.lm);
  slack.set_proof_mode(true);

  /* every third problem pins a shared form between two bounds and then
     excludes the value, so that the simplex refutes it by cases */
  Term* pinned = env.lin({{pick(1, 3), shared[0]}, {-pick(1, 3), shared[1]}});
  Term* pinned_at = env.num(pick(-3, 3));
  bool conflict = false;
  for (int n = 0; n < 16 && !conflict; ++n) {
    const bool special = i % 3 == 2 && n >= 2 && n <= 4;
    const bool in_a = pick(0, 1) == 0;
    std::vector<Term*> pool = in_a ? a_vars : b_vars;
    pool.insert(pool.end(), shared.begin(), shared.end());
    std::vector<std::pair<long, Term*>> sum;
    for (Term* v : pool) {
      if (pick(0, 2) == 0) continue;
      int k = pick(-3, 3);
      if (k == 0) k = 1;
      sum.push_back(std::make_pair(static_cast<long>(k), v));
    }
    if (sum.empty()) sum.push_back(std::make_pair(1L, pool[static_cast<size_t>(pick(0, 3))]));
    Term* lhs = special ? pinned : env.lin(sum);
    Term* rhs = special ? pinned_at : env.num(pick(-6, 6));
    Term* atom;
    bool negated = false;
    switch (special ? 8 + n : pick(0, 7)) {
      case 10: atom = tm.make_leq(lhs, rhs); break;
      case 11: atom = tm.make_leq(rhs, lhs); break;
      case 12: atom = tm.make_equal(lhs, rhs); negated = true; break;
      case 0: atom = tm.make_equal(lhs, rhs); break;
      case 7: atom = tm.make_equal(lhs, rhs); negated = true; break;
      case 1: atom = tm.make_leq(rhs, lhs); negated = true; break;  // lhs < rhs
      case 2: atom = tm.make_leq(lhs, rhs); negated = true; break;  // lhs > rhs
      case 3: case 4: atom = tm.make_leq(rhs, lhs); break;
      default: atom = tm.make_leq(lhs, rhs); break;
    }
    if (in_a)
      env.to_a(atom);
    else
      env.to_b(atom);
    LinearRelation rel;
    const int32_t id = env.lm.map_atom(atom, negated, &rel, true);
    if (!slack.push_atom(simplex, id, rel)) continue;
    conflict = !simplex.push_constraint(id) || !simplex.full_check(false);
  }
  if (!conflict) return result;
  result.refuted = true;
  tblt::proof::Proof* proof = simplex.get_conflict_proof();
  if (proof == nullptr) {
    failures.push_back("problem " + std::to_string(i) + ": no conflict proof");
    return result;
  }

  result.by_cases = dynamic_cast<tblt::la::LaNeq*>(proof) != nullptr;
  /* the conflict's literals on the interpolator's sides: shared atoms
     count as B, except in mode 2, which computes with the sides exchanged
     (where they still count as B) and negates the result */
  Term* parts[2][2] = {{tm.true_term, tm.true_term}, {tm.true_term, tm.true_term}};  // [swapped][a, b]
  for (int32_t id : simplex.conflict()) {
    const uintptr_t lit = env.lm.get_definition(id);
    const int32_t color = env.classifier->get_color(LinearTermMapper::literal_atom(lit));
    for (int swapped = 0; swapped < 2; ++swapped) {
      const bool in_b = swapped ? color == tblt::itp::TermClassifier::B_LOCAL
                                : tblt::itp::TermClassifier::occurs_in_b(color);
      Term*& part = parts[swapped][in_b ? 1 : 0];
      part = tm.make_and(part, literal_term(tm, lit));
    }
  }
  for (int mode = 0; mode <= 2; ++mode) {
    Term* a_part = parts[mode == 2][0];
    Term* b_part = parts[mode == 2][1];
    tblt::la::Interpolator itp(&tm, nullptr, &env.mapper, mode, false);
    Term* interpolant = nullptr;
    try {
      interpolant = itp.interpolate(env.classifier.get(), proof);
    } catch (const tblt::Exception& e) {
      failures.push_back("problem " + std::to_string(i) + " mode " + std::to_string(mode) + ": " + e.what());
      continue;
    }
    /* only shared constants */
    std::vector<Term*> stack{interpolant};
    while (!stack.empty()) {
      Term* t = stack.back();
      stack.pop_back();
      if (t->arity() == 0 && !tm.is_interpreted(t->symbol) && t != shared[0] && t != shared[1])
        failures.push_back("problem " + std::to_string(i) + " mode " + std::to_string(mode) +
                           ": not shared: " + env.text(t));
      for (size_t k = 0; k < t->arity(); ++k) stack.push_back(t->arg(k));
    }
    for (Term* f : {tm.make_and(a_part, tm.make_not(interpolant)), tm.make_and(interpolant, b_part)}) {
      std::ostringstream script;
      script << "; problem " << i << " mode " << mode << "\n(set-logic ALL)\n";
      tblt::SmtLib2TermPrinter printer(&tm);
      printer.print_script(script, f);
      script << "(check-sat)\n(reset)\n";
      result.scripts.push_back(script.str());
    }
  }
  tblt::proof::Proof::release(proof);
  return result;
}

TEST(LaItpRandomTest, InterpolantsOfSimplexConflicts)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::vector<std::string> failures;
  std::vector<std::string> scripts;
  int refuted = 0, by_cases = 0;
  for (int i = 0; i < problem_count(); ++i) {
    Outcome o = run_problem(i, failures);
    refuted += o.refuted ? 1 : 0;
    by_cases += o.by_cases ? 1 : 0;
    scripts.insert(scripts.end(), o.scripts.begin(), o.scripts.end());
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GT(refuted, problem_count() / 3);
  EXPECT_GT(by_cases, 0);
  std::string all;
  for (const std::string& s : scripts) all += s;
  TempFile file(all);
  std::string out;
  ASSERT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::istringstream lines(out);
  std::string line;
  size_t k = 0;
  while (std::getline(lines, line)) {
    if (k < scripts.size() && line != "unsat") ADD_FAILURE() << "z3 said " << line << " on\n" << scripts[k];
    ++k;
  }
  EXPECT_EQ(k, scripts.size()) << out;
}

}  // namespace
