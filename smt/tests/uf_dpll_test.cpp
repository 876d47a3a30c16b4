/* QF_UF problems solved by the DPLL engine driving the theory manager
   with its EUF solver: the formula is Tseitin-converted into the engine,
   which tells each new atom to the manager and runs the theory checks,
   propagation and lemmas itself. The answers are compared with the z3
   program (one run over the whole set; skipped when z3 is missing), every
   model is checked to be congruent, refutations are replayed with the
   theory lemmas as leaves (each one refuted by a fresh EUF solver), and
   backtrack points and assumptions agree with fresh solves. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/dpll_check.h"
#include "smt/tests/dpll_stack.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using dpll_stack::Stack;

/* Whether a fresh EUF solver refutes the conjunction of the literals'
   negations; literals without atom (activation literals) are left out. */
bool euf_refutes(TermManager& tm, const DpllSolver& sat, const std::set<int32_t>& clause)
{
  Configuration c;
  EufSolverInterface euf(c.theory.euf, &tm);
  euf.new_decision_level();
  for (int32_t l : clause) {
    Term* atom = sat.var_term(l >> 1);
    if (atom == nullptr) continue;
    euf.tell_atom(atom);
    if (!euf.assume_lit(make_term_lit(atom, (l & 1) == 0))) return true;
  }
  return !euf.check(false);
}

/* Checks the model of a satisfiable search: the formula holds under the
   engine's values and the theory's classes are congruent with them. With
   ghost filtering the theory never heard of some true literals, whose
   clauses hold without them: the formula must then hold with each
   equality decided by the theory's classes instead. */
void check_model(Stack& s, Term* formula, bool ghosts)
{
  TermManager& tm = s.tm;
  auto rep = [&](Term* t) {
    Term* r = s.manager.get_model_value(t);
    return r != nullptr ? r : t;
  };
  auto atom_value = [&](Term* atom) {
    if (ghosts && tm.equal_symbols.find(atom->symbol) != nullptr)
      return rep(atom->arg(0)) == rep(atom->arg(1));
    const int32_t v = s.engine.find_var(atom);
    return v >= 0 && s.sat.model_value(v) == l_True;
  };
  EXPECT_TRUE(uf_problems::evaluate(tm, formula, atom_value)) << "the model falsifies the formula";
  if (ghosts) return;
  std::vector<Term*> atoms;
  std::set<Term*> seen;
  uf_problems::collect_atoms(tm, formula, atoms, seen);
  std::map<std::pair<Symbol*, std::vector<Term*>>, bool> predicate_values;
  for (Term* atom : atoms) {
    if (tm.equal_symbols.find(atom->symbol) != nullptr) {
      EXPECT_EQ(rep(atom->arg(0)) == rep(atom->arg(1)), atom_value(atom)) << term_to_string(atom);
    } else {
      std::vector<Term*> args;
      for (size_t i = 0; i < atom->arity(); ++i) args.push_back(rep(atom->arg(i)));
      auto r = predicate_values.emplace(std::make_pair(atom->symbol, args), atom_value(atom));
      EXPECT_EQ(r.first->second, atom_value(atom)) << "incongruent " << term_to_string(atom);
    }
  }
}

/* Replays the refutation of an unsatisfiable search down to the input
   clauses and the theory lemmas. */
size_t lemma_leaves = 0;

void check_refutation(Stack& s)
{
  proof::Proof* root = s.sat.get_proof();
  ASSERT_NE(root, nullptr) << "no refutation";
  dpll_check::ProofChecker checker;
  checker.inputs = s.sat.inputs;
  checker.theory_lemma = [&](const std::set<int32_t>& clause) {
    ++lemma_leaves;
    return euf_refutes(s.tm, s.sat, clause);
  };
  std::set<int32_t> derived;
  ASSERT_TRUE(checker.clause_of(root, derived));
  EXPECT_TRUE(derived.empty()) << "the refutation derives a clause of " << derived.size() << " literals";
}

struct Problem {
  std::unique_ptr<TermManager> tm;
  uf_problems::Vocabulary vocabulary;
  Term* formula;
  std::mt19937 rng;
};

/* A conjunction of clauses of two or three random literals. */
Term* wide_formula(TermManager& tm, const uf_problems::Vocabulary& v, int clauses, std::mt19937& rng)
{
  Term* f = tm.true_term;
  for (int i = 0; i < clauses; ++i) {
    Term* c = tm.false_term;
    for (int k = 2 + static_cast<int>(rng() % 2); k > 0; --k) {
      Term* atom = uf_problems::random_atom(tm, v, 1 + static_cast<int>(rng() % 3), rng);
      Term* lit = rng() % 2 == 0 ? tm.make_not(atom) : atom;
      c = c == tm.false_term ? lit : tm.make_or(c, lit);
    }
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  return f;
}

/* Problem number i, the same in every term manager: 1-2 sorts, 3-6
   constants, functions and predicates to depth 3; half of them of
   narrow clauses, half of wider ones that need some search. */
Problem make_problem(int i, int enum_values = 0)
{
  Problem p;
  p.tm.reset(new TermManager());
  p.rng.seed(4242 + i);
  uf_problems::Shape shape;
  shape.sorts = 1 + i % 2;
  shape.constants = 3 + i % 4;
  shape.functions = 1 + i % 3;
  shape.predicates = i % 2;
  shape.depth = 3;
  shape.enum_values = enum_values;
  p.vocabulary = uf_problems::make_vocabulary(*p.tm, shape, p.rng);
  if (i % 2 == 0)
    p.formula = uf_problems::random_formula(*p.tm, p.vocabulary, 8 + i % 10, p.rng);
  else
    p.formula = wide_formula(*p.tm, p.vocabulary, 20 + i % 30, p.rng);
  return p;
}

int problem_count()
{
  // a quick set by default; TESK_UF_PROBLEMS=1000 runs a full set
  if (const char* n = getenv("TESK_UF_PROBLEMS")) return std::max(1, atoi(n));
  return 12;
}

/* z3's answers to the problems (1 sat, 0 unsat), from one run. */
std::vector<int> z3_answers(int count, int enum_values)
{
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(i, enum_values);
    SmtLib2TermPrinter printer(p.tm.get());
    script << "(set-logic ALL)\n";
    printer.print_script(script, p.formula);
    script << "(check-sat)\n(reset)\n";
  }
  TempFile file(script.str());
  std::string out;
  EXPECT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::vector<int> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat") answers.push_back(1);
    else if (line == "unsat") answers.push_back(0);
    else ADD_FAILURE() << "z3 said: " << line;
  }
  EXPECT_EQ(answers.size(), static_cast<size_t>(count)) << out;
  return answers;
}

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

/* Solves the first count problems under each variant and compares with
   z3; the counts of sat and unsat answers and the theory's work. */
void run_set(int count, int enum_values, const std::vector<Variant>& variants, int answers[2],
             uint64_t& conflicts, uint64_t& propagations)
{
  const std::vector<int> expected = z3_answers(count, enum_values);
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      Problem p = make_problem(i, enum_values);
      Configuration config;
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(p.formula);
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat)
        check_model(s, p.formula, config.dpll.ghost_filtering);
      else if (config.proof_generation)
        check_refutation(s);
      ++answers[sat ? 1 : 0];
      conflicts += s.sat.stat_theory_conflicts();
      propagations += s.sat.stat_theory_propagations();
    }
  }
}

TEST(UfDpll, AgreesWithZ3UnderEachSetting)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"proof_generation", [](Configuration& c) { c.proof_generation = true; }},
      {"dpll.ghost_filtering", [](Configuration& c) { c.dpll.ghost_filtering = true; }},
      {"theory.euf.dyn_ack 1", [](Configuration& c) { c.theory.euf.dyn_ack = 1; }},
      {"theory.euf.dyn_ack 2", [](Configuration& c) { c.theory.euf.dyn_ack = 2; }},
      {"theory.eq_propagation off", [](Configuration& c) { c.theory.eq_propagation = false; }},
  };
  int answers[2] = {0, 0};
  uint64_t conflicts = 0, propagations = 0;
  run_set(count, 0, variants, answers, conflicts, propagations);
  EXPECT_GT(answers[0], count / 2);
  EXPECT_GT(answers[1], count / 2);
  // the theory took part: conflicts, propagations and lemma leaves
  EXPECT_GT(conflicts, 0u);
  EXPECT_GT(propagations, 0u);
  EXPECT_GT(lemma_leaves, 0u);
}

/* Constants and functions of enumeration sorts with fewer values than
   terms: the cardinality checker's lemmas reach the engine. */
TEST(UfDpll, EnumerationSortsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const int count = std::max(2, problem_count() / 2);
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"theory.euf.dyn_ack 1", [](Configuration& c) { c.theory.euf.dyn_ack = 1; }},
      {"dpll.ghost_filtering", [](Configuration& c) { c.dpll.ghost_filtering = true; }},
  };
  int answers[2] = {0, 0};
  uint64_t conflicts = 0, propagations = 0;
  run_set(count, 2, variants, answers, conflicts, propagations);
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

/* A fresh engine's answer for the conjunction. */
bool fresh_answer(TermManager& tm, const Configuration& config, Term* formula)
{
  Configuration c = config;
  Stack s(c, tm);
  s.cnf.convert(formula);
  return s.sat.solve();
}

TEST(UfDpll, BacktrackPointsAndAssumptionsAgreeWithFreshSolves)
{
  int answers[2] = {0, 0};
  const int rounds = std::max(4, problem_count() / 3);
  for (int round = 0; round < rounds; ++round) {
    Problem p = make_problem(100 + round);
    TermManager& tm = *p.tm;
    Configuration config;
    config.theory.euf.dyn_ack = round % 3;
    Stack inc(config, tm);
    inc.cnf.convert(p.formula);
    const bool base_answer = inc.sat.solve();
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
      Term* extra = uf_problems::random_formula(tm, p.vocabulary, 2 + step, p.rng);
      inc.push();
      inc.cnf.convert(extra);
      Term* both = tm.make_and(p.formula, extra);
      // up to two assumed literals over the atoms known so far
      std::vector<Term*> atoms;
      std::set<Term*> seen;
      uf_problems::collect_atoms(tm, both, atoms, seen);
      std::vector<int32_t> assumptions;
      Term* assumed = both;
      for (int k = static_cast<int>(p.rng() % 3); k > 0; --k) {
        Term* atom = atoms[p.rng() % atoms.size()];
        const bool negated = p.rng() % 2 == 0;
        assumptions.push_back(inc.lit_of(atom, negated));
        ASSERT_GE(assumptions.back(), 0);
        assumed = tm.make_and(assumed, negated ? tm.make_not(atom) : atom);
      }
      const bool answer = inc.sat.solve(assumptions);
      EXPECT_EQ(answer, fresh_answer(tm, config, assumed));
      ++answers[answer ? 1 : 0];
      if (step % 2 == 1) {
        // a nested point, gone again
        Term* more = uf_problems::random_formula(tm, p.vocabulary, 3, p.rng);
        inc.push();
        inc.cnf.convert(more);
        EXPECT_EQ(inc.sat.solve(), fresh_answer(tm, config, tm.make_and(both, more)));
        inc.pop();
      }
      EXPECT_EQ(inc.sat.solve(), fresh_answer(tm, config, both));
      inc.pop();
      EXPECT_EQ(inc.sat.solve(), base_answer);
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

}  // namespace
