/* Random QF_UF conflicts interpolated by the EUF solver: conjunctions of
   equalities and disequalities over A-local, B-local and shared
   constants and functions, sometimes with one disequality between an
   A-local and a B-local constant (an AB-mixed atom), are refuted by the
   EUF solver with proofs on. Every conflict is split (a mixed one into
   two), every part interpolated, and each partial interpolant I is
   checked to mention shared symbols only, and by one run of the z3
   program over all of them: the part's A-side literals with not I, and I
   with its B-side literals, are unsatisfiable. A second round asserts
   each split mixed equality positively, so that conflicts are rebuilt
   over its two halves. The number of problems is TESK_EUF_ITP_PROBLEMS
   (default 25), the first seed TESK_EUF_ITP_SEED (default 1000); skipped
   without z3. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "smt/euf/EufSolver.h"
#include "smt/euf/Interpolator.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/euf_itp_support.h"
#include "smt/theory/EqItpMap.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace euf_itp;
using tblt::TermLit;
using tblt::TermLitList;
using tblt::make_term_lit;
using tblt::itp::TermClassifier;

int problem_count()
{
  if (const char* n = getenv("TESK_EUF_ITP_PROBLEMS")) return std::max(1, atoi(n));
  return 25;
}

uint32_t first_seed()
{
  if (const char* n = getenv("TESK_EUF_ITP_SEED")) return static_cast<uint32_t>(strtoul(n, nullptr, 10));
  return 1000;
}

struct Checks {
  std::ostringstream script;
  int formulas = 0;
  int parts = 0;
  int mixed_splits = 0;
  int rebuilt = 0;
  int nontrivial = 0;
  void expect_unsat(TermManager& tm, Term* f)
  {
    tblt::SmtLib2TermPrinter printer(&tm);
    script << "(set-logic QF_UF)\n";
    printer.print_script(script, f);
    script << "(check-sat)\n(reset)\n";
    ++formulas;
  }
};

struct Problem : Vocab {
  std::mt19937 rng;
  std::vector<Term*> local_a, local_b, shared;
  std::vector<std::string> fun_a, fun_b, fun_s;
  TermLitList lits_a, lits_b;

  explicit Problem(uint32_t seed) : rng(seed)
  {
    for (int i = 0; i < 2; ++i) {
      local_a.push_back(k("a" + std::to_string(i)));
      local_b.push_back(k("b" + std::to_string(i)));
    }
    for (int i = 0; i < 4; ++i) shared.push_back(k("s" + std::to_string(i)));
    fun_a = {"fa"};
    fun_b = {"fb"};
    fun_s = {"fs", "gs"};
  }
  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  Term* term(bool side_a, int depth)
  {
    const std::vector<Term*>& locals = side_a ? local_a : local_b;
    if (depth == 0 || pick(2) != 0)
      return pick(2) == 0 ? locals[pick(2)] : shared[pick(4)];
    const std::vector<std::string>& own = side_a ? fun_a : fun_b;
    const std::string f = pick(2) == 0 ? own[0] : fun_s[pick(2)];
    if (f == "gs") return app(f, {term(side_a, depth - 1), term(side_a, depth - 1)});
    return app(f, {term(side_a, depth - 1)});
  }
  TermLit literal(bool side_a)
  {
    Term* x = term(side_a, 2);
    Term* y = term(side_a, 2);
    Term* e = tm.make_equal(x, y);
    if (e == tm.true_term) return 0;
    return make_term_lit(e, pick(4) == 0);
  }
  void add(bool side_a, TermLit l)
  {
    (side_a ? lits_a : lits_b).push_back(l);
    if (side_a)
      classifier->add_term_to_a(tblt::term_lit_atom(l));
    else
      classifier->add_term_to_b(tblt::term_lit_atom(l));
  }
  /* u = f(s), v = f(t) on one side with f local to it, s = t on the
     other side, and sometimes u != v there as well: a congruence of one
     side resting on an equality of the other */
  void add_congruence_pattern()
  {
    const bool side_a = pick(2) == 0;
    const std::string f = side_a ? fun_a[0] : fun_b[0];
    Term *s = shared[0], *t = shared[1], *u = shared[2], *v = shared[3];
    add(side_a, make_term_lit(tm.make_equal(u, app(f, {s})), false));
    add(side_a, make_term_lit(tm.make_equal(v, app(f, {t})), false));
    add(!side_a, make_term_lit(tm.make_equal(s, t), false));
    if (pick(2) == 0) add(!side_a, make_term_lit(tm.make_equal(u, v), true));
  }
  void generate()
  {
    if (pick(2) == 0) add_congruence_pattern();
    for (bool side_a : {true, false}) {
      TermLitList& out = side_a ? lits_a : lits_b;
      const size_t n = out.size() + 4 + pick(5);
      while (out.size() < n) {
        TermLit l = literal(side_a);
        if (l != 0) add(side_a, l);
      }
    }
  }
};

/* The conflict of the literals, or null when the EUF solver finds them
   consistent. */
tblt::proof::Proof* refute(tblt::EufSolverInterface& euf, const TermLitList& lits)
{
  for (TermLit l : lits) euf.tell_atom(tblt::term_lit_atom(l));
  for (TermLit l : lits) euf.assume_lit(l);
  if (euf.check(false)) return nullptr;
  TermLitList conflict;
  euf.get_conflict(conflict);
  return euf.get_conflict_proof();
}

/* Interpolates one part and queues its two checks. */
void check_part(Problem& p, tblt::EufSolverInterface& euf, tblt::proof::Proof* part, Checks& checks)
{
  TermManager& tm = p.tm;
  Term* itp = euf.interpolate(p.classifier.get(), part);
  ++checks.parts;
  if (itp != tm.true_term && itp != tm.false_term) ++checks.nontrivial;
  EXPECT_EQ(p.classifier->compute_color(itp, false), TermClassifier::AB_COMMON)
      << tblt::term_to_string(itp);
  std::vector<Term*> atoms;
  Term* negated = nullptr;
  if (auto* n = dynamic_cast<EqNeq*>(part)) {
    euf.get_interpolator()->extract_constraints(n->proof, atoms);
    negated = n->atom;
  } else if (auto* m = dynamic_cast<tblt::euf::EqNumericNeq*>(part)) {
    euf.get_interpolator()->extract_constraints(m->proof, atoms);
  }
  Term* a = tm.true_term;
  Term* b = tm.true_term;
  auto add = [&](Term* atom, Term* literal) {
    const int32_t c = p.classifier->get_color(atom);
    ASSERT_TRUE(c == 0 || c == 1 || c == 2) << tblt::term_to_string(atom);
    if (c == 0)
      a = tm.make_and(a, literal);
    else
      b = tm.make_and(b, literal);
  };
  for (Term* t : atoms) add(t, t);
  if (negated != nullptr) add(negated, tm.make_not(negated));
  checks.expect_unsat(tm, tm.make_and(a, tm.make_not(itp)));
  checks.expect_unsat(tm, tm.make_and(itp, b));
}

/* Refutes the literals, splits the conflict, checks every part; false
   when the literals are consistent. */
bool refute_and_check(Problem& p, const TermLitList& lits, tblt::EqItpMap& map, Checks& checks)
{
  tblt::EufSolverInterface euf(p.config.theory.euf, &p.tm);
  Held proof(refute(euf, lits));
  if (proof.p == nullptr) return false;
  auto parts = euf.split_proof(p.classifier.get(), proof.p, &map);
  Held first(parts.first), second(parts.second);
  if (parts.second != nullptr) ++checks.mixed_splits;
  if (parts.first != proof.p && parts.second == nullptr) ++checks.rebuilt;
  check_part(p, euf, parts.first, checks);
  if (parts.second != nullptr) check_part(p, euf, parts.second, checks);
  return true;
}

void run_problem(uint32_t seed, Checks& checks)
{
  Problem p(seed);
  p.config.proof_generation = true;
  p.generate();
  tblt::EqItpMap map(&p.tm);
  map.set_classifier(p.classifier.get());
  TermLitList all = p.lits_a;
  all.insert(all.end(), p.lits_b.begin(), p.lits_b.end());
  /* when A and B are consistent, the mixed atom equates an A-local and a
     B-local constant that they make equal, so that its negation clashes */
  Term* x = p.local_a[p.pick(2)];
  Term* y = p.local_b[p.pick(2)];
  {
    tblt::EufSolverInterface probe(p.config.theory.euf, &p.tm);
    Held conflict(refute(probe, all));
    if (conflict.p == nullptr) {
      for (Term* a : p.local_a)
        for (Term* b : p.local_b)
          if (probe.get_egraph()->find_node(a) != nullptr &&
              probe.get_egraph()->find_node(b) != nullptr && probe.get_root(a) == probe.get_root(b)) {
            x = a;
            y = b;
          }
    }
  }
  Term* mixed = p.pick(4) != 0 ? p.tm.make_equal(x, y) : nullptr;
  TermLitList first = all;
  if (mixed != nullptr) first.push_back(make_term_lit(mixed, true));
  if (!refute_and_check(p, first, map, checks) || mixed == nullptr || map.find(mixed) == nullptr)
    return;
  /* x = y was split: assert it first (so that explanations use it), with
     a disequality of A that it helps to refute */
  all.insert(all.begin(), make_term_lit(mixed, false));
  std::vector<Term*> candidates(1, map.find(mixed)->middle);
  candidates.insert(candidates.end(), p.shared.begin(), p.shared.end());
  candidates.insert(candidates.end(), p.local_a.begin(), p.local_a.end());
  for (Term* w : candidates) {
    Term* e = p.tm.make_equal(x, w);
    if (w == x || e == p.tm.true_term) continue;
    p.classifier->add_term_to_a(e);
    TermLitList second = all;
    second.push_back(make_term_lit(e, true));
    const int before = checks.rebuilt;
    refute_and_check(p, second, map, checks);
    if (checks.rebuilt > before) return;
  }
}

TEST(EufInterpolatorRandom, PartialInterpolantsAreCheckedByZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Checks checks;
  const int count = problem_count();
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("problem " + std::to_string(i));
    run_problem(first_seed() + static_cast<uint32_t>(i), checks);
  }
  ASSERT_GT(checks.formulas, 0);
  TempFile file(checks.script.str());
  std::string out;
  ASSERT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::istringstream lines(out);
  std::string line;
  int answers = 0;
  while (std::getline(lines, line)) {
    ++answers;
    EXPECT_EQ(line, "unsat") << "check " << answers;
  }
  EXPECT_EQ(answers, checks.formulas);
  RecordProperty("parts", checks.parts);
  std::cerr << "parts " << checks.parts << ", nontrivial " << checks.nontrivial << ", mixed splits "
            << checks.mixed_splits << ", rebuilt " << checks.rebuilt << "\n";
}

}  // namespace
