/* QF_UF problems solved by a lazy loop in which the test plays the DPLL
   engine's part: the DPLL engine decides the propositional abstraction,
   the theory manager checks each model, and its conflicts and lemmas
   become clauses. The answers are compared with the z3 and cvc5 programs
   (skipped when z3 is missing); every satisfying model is checked to be
   congruent, and with lemma dumps on every dumped file must be unsat for
   z3. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <dirent.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

/* The DPLL side as the tests play it: variables of a DPLL engine used
   only as a SAT solver, values of the current assignment. */
struct LoopEngine : TheoryEngine {
  explicit LoopEngine(DpllSolver* sat) : sat(sat) {}
  int32_t find_var(Term* atom) const override
  {
    const uint32_t v = sat->find_var(atom);
    return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
  }
  bool get_or_create_var(Term* atom, int32_t& var) override
  {
    const bool created = sat->get_var(atom, var);
    if (created) {
      atom_of[var] = atom;
      manager->tell_atom(atom, var);
    }
    return created;
  }
  uint8_t value(int32_t lit) const override
  {
    const size_t v = static_cast<size_t>(lit >> 1);
    if (v >= values.size() || values[v] == 2) return 2;
    return static_cast<uint8_t>(values[v] ^ (lit & 1));
  }
  int32_t var_level(int32_t var) const override
  {
    return static_cast<size_t>(var) < levels.size() ? levels[var] : 0;
  }
  bool reason_is_learnt(int32_t) const override { return false; }
  void set_decision_var(int32_t, bool) override {}
  void set_frozen(int32_t var, bool on) override { sat->set_frozen(var, on); }
  void link_var(int32_t, int32_t) override {}

  DpllSolver* sat;
  TheoryManager* manager = nullptr;
  std::vector<uint8_t> values;
  std::vector<int32_t> levels;
  std::map<int32_t, Term*> atom_of;
};


struct Answer {
  bool sat;
  int iterations;
};

/* The answer of the program for the script: 1 sat, 0 unsat, -1 none. */
int program_answer(const std::string& program, const std::string& script)
{
  TempFile file(script);
  std::string out;
  std::vector<std::string> args{program};
  if (program == "cvc5") args.push_back("--lang=smt2");
  args.push_back(file.path);
  if (run_program(args, &out) < 0) return -1;
  if (out.rfind("sat", 0) == 0) return 1;
  if (out.rfind("unsat", 0) == 0) return 0;
  return -1;
}

using uf_problems::collect_atoms;
using uf_problems::evaluate;
using uf_problems::random_formula;

int explanations_checked = 0;
int explanations_seen = 0;

/* Solves the formula: the DPLL engine decides the abstraction, the theory
   manager checks each model and its conflicts and lemmas become clauses.
   Checks that a satisfying model is congruent. */
Answer lazy_solve(Configuration& config, TermManager& tm, Term* formula)
{
  DpllSolver sat(config.dpll, &tm);
  LoopEngine engine(&sat);
  TheoryManager manager(config.theory, &tm, &engine);
  Logger quiet;
  manager.set_logger(&quiet);
  engine.manager = &manager;
  DpllClauseSink sink(&tm, &sat, nullptr, false);
  TseitinCNFGenerator<DpllClauseSink> cnf(&tm, &sink, false);
  cnf.convert(formula);
  std::vector<Term*> atoms;
  std::set<Term*> seen;
  collect_atoms(tm, formula, atoms, seen);
  std::vector<std::pair<int32_t, Term*>> vars;
  for (Term* a : atoms) vars.emplace_back(engine.find_var(a), a);
  std::sort(vars.begin(), vars.end());
  for (auto& v : vars)
    if (v.first >= 0) {
      engine.atom_of[v.first] = v.second;
      manager.tell_atom(v.second, v.first);
    }
  Configuration checker_config;
  EufSolverInterface checker(checker_config.theory.euf, &tm);
  std::vector<std::vector<int32_t>> lemmas;
  auto take_lemmas = [&] {
    bool f1, f2;
    while (manager.has_lemma()) {
      lemmas.emplace_back();
      const int32_t id = manager.get_lemma(lemmas.back(), f1, f2);
      if (config.proof_generation) proof::Proof::release(manager.get_lemma_proof(id));
      
    }
  };
  (void)take_lemmas;
  for (int iteration = 1; iteration < 2000; ++iteration) {
    if (!sat.solve()) return Answer{false, iteration};
    const std::vector<lbool> model = sat.model();
    std::vector<int32_t> theory_lits;
    for (size_t v = 0; v < model.size(); ++v) {
      if (manager.is_boolean_var(static_cast<int32_t>(v)) || model[v] == l_Undef) continue;
      theory_lits.push_back(2 * static_cast<int32_t>(v) + (model[v] == l_False ? 1 : 0));
    }
    std::vector<int32_t> clause;
    bool restart = false;
    // the first half at level 1 with a cheap check; the implied literals
    // are explained as conflict analysis would ask, then the search
    // backjumps to level 0
    engine.values.assign(model.size(), 2);
    engine.levels.assign(model.size(), 1);
    manager.new_decision_level();
    const size_t half = theory_lits.size() / 2;
    for (size_t i = 0; i < half; ++i) {
      engine.values[theory_lits[i] >> 1] = static_cast<uint8_t>(theory_lits[i] & 1);
      manager.assign(theory_lits[i], true);
    }
    manager.check();
    if (!manager.in_conflict()) {
      std::vector<int32_t> implied;
      for (int32_t l = manager.get_next_implied(); l != -2; l = manager.get_next_implied())
        implied.push_back(l);
      // conflict analysis asks for reasons newest first
      for (auto it = implied.rbegin(); it != implied.rend(); ++it) {
        const int32_t l = *it;
        if (++explanations_seen % 4 != 0) {
          // asked in order all the same, checked for a sample
          std::vector<int32_t> reasons;
          manager.get_explanation(l, true, reasons);
          continue;
        }
        std::vector<int32_t> reasons;
        EXPECT_FALSE(manager.get_explanation(l, false, reasons));
        EXPECT_TRUE(manager.get_explanation(l, true, reasons));
        // the reasons are assigned true and, with the literal negated,
        // contradictory for a fresh solver
        EufSolverInterface& fresh = checker;
        fresh.new_decision_level();
        std::vector<int32_t> all = reasons;
        all.push_back(l ^ 1);
        for (int32_t r : reasons) EXPECT_EQ(engine.value(r), 0) << "reason not assigned true";
        for (int32_t r : all) {
          Term* atom = engine.atom_of.at(r >> 1);
          fresh.tell_atom(atom);
          fresh.assume_lit(make_term_lit(atom, (r & 1) != 0));
        }
        EXPECT_FALSE(fresh.check(false)) << "explanation does not imply the literal";
        fresh.cancel_until(0);
        ++explanations_checked;
        if (config.proof_generation) proof::Proof::release(manager.get_explanation_proof(l));
      }
      if (!implied.empty()) restart = true;
    }
    if (!manager.in_conflict() && restart) {
      // back to level 1, which the search still holds, then the rest at
      // level 2
      manager.cancel_until(1);
      manager.new_decision_level();
      for (size_t i = half; i < theory_lits.size(); ++i) {
        engine.values[theory_lits[i] >> 1] = static_cast<uint8_t>(theory_lits[i] & 1);
        manager.assign(theory_lits[i], false);
      }
      manager.complete_check();
      if (!manager.in_conflict()) {
        // the answer of the whole assignment must be the same from scratch
        manager.cancel_until(0);
        manager.new_decision_level();
        for (int32_t l : theory_lits) manager.assign(l, false);
        manager.complete_check();
        EXPECT_FALSE(manager.in_conflict()) << "replayed levels lost a conflict";
      }
    }
    if (manager.in_conflict()) {
      manager.get_conflict(clause);
      if (config.proof_generation) proof::Proof::release(manager.get_conflict_proof());
      for (int32_t& l : clause) l ^= 1;
      manager.cancel_until(0);
      sat.add_clause(clause, true);
      take_lemmas();
      for (auto& l : lemmas) sat.add_clause(l, true);
      lemmas.clear();
      continue;
    }
    manager.cancel_until(0);
    (void)restart;
    engine.values.assign(model.begin(), model.end());
    manager.new_decision_level();
    for (int32_t l : theory_lits) manager.assign(l, false);
    manager.complete_check();
    if (manager.in_conflict()) {
      manager.get_conflict(clause);
      if (config.proof_generation) proof::Proof::release(manager.get_conflict_proof());
      for (int32_t& l : clause) l ^= 1;
      manager.cancel_until(0);
      sat.add_clause(clause, true);
      continue;
    }
    manager.final_check();
    if (manager.has_lemma()) {
      take_lemmas();
      manager.cancel_until(0);
      for (auto& l : lemmas) sat.add_clause(l, true);
      lemmas.clear();
      continue;
    }
    manager.finish_model();
    // the model: atoms by the engine, terms by their classes
    auto rep = [&](Term* t) {
      Term* r = manager.get_model_value(t);
      return r != nullptr ? r : t;
    };
    auto atom_value = [&](Term* atom) {
      const int32_t v = engine.find_var(atom);
      return v >= 0 && model[v] == l_True;
    };
    EXPECT_TRUE(evaluate(tm, formula, atom_value));
    std::map<std::pair<Symbol*, std::vector<Term*>>, bool> predicate_values;
    for (auto& v : vars) {
      Term* atom = v.second;
      if (tm.equal_symbols.find(atom->symbol) != nullptr) {
        EXPECT_EQ(rep(atom->arg(0)) == rep(atom->arg(1)), atom_value(atom)) << term_to_string(atom);
      } else {
        std::vector<Term*> args;
        for (size_t i = 0; i < atom->arity(); ++i) args.push_back(rep(atom->arg(i)));
        auto r = predicate_values.emplace(std::make_pair(atom->symbol, args), atom_value(atom));
        EXPECT_EQ(r.first->second, atom_value(atom)) << "incongruent " << term_to_string(atom);
      }
    }
    return Answer{true, iteration};
  }
  ADD_FAILURE() << "no answer";
  return Answer{false, 0};
}

class LazyLoop : public ::testing::TestWithParam<int> {};

TEST_P(LazyLoop, AgreesWithZ3AndCvc5)
{
  const int enum_values = GetParam();
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const bool have_cvc5 = access("/usr/bin/cvc5", X_OK) == 0;
  std::mt19937 rng(99 + enum_values);
  int answers[2] = {0, 0};
  // a quick set by default; TESK_UF_PROBLEMS=1000 runs the full set
  int problems = enum_values > 0 ? 8 : 16;
  if (const char* n = getenv("TESK_UF_PROBLEMS")) problems = std::max(1, atoi(n));
  for (int round = 0; round < problems; ++round) {
    Configuration config;
    config.theory.euf.dyn_ack = round % 3;
    config.proof_generation = round % 4 == 1;
    config.theory.eq_propagation = round % 4 != 2;
    const bool dumps = round < 2;
    config.debug.dump_theory_lemmas = dumps;
    TermManager tm;
    uf_problems::Shape shape;
    shape.sorts = 1 + round % 2;
    shape.constants = 3 + round % 4;
    shape.functions = 1 + round % 3;
    shape.predicates = round % 2;
    shape.depth = 3;
    shape.enum_values = enum_values;
    auto v = uf_problems::make_vocabulary(tm, shape, rng);
    Term* formula = random_formula(tm, v, enum_values > 0 ? 7 + round % 6 : 8 + round % 10, rng);
    std::ostringstream script;
    script << "(set-logic ALL)\n";
    SmtLib2TermPrinter printer(&tm);
    printer.print_script(script, formula);
    script << "(check-sat)\n";
    TempDir dump_dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    if (dumps) {
      ASSERT_EQ(chdir(dump_dir.path.c_str()), 0);
    }
    const Answer got = lazy_solve(config, tm, formula);
    if (dumps) {
      ASSERT_EQ(chdir(cwd), 0);
      // every dumped conflict, explanation and lemma is valid
      for (int n = 1; n <= 8; ++n) {
        const std::string file = dump_dir.file("tlemma_" + std::to_string(n) + ".smt2");
        if (access(file.c_str(), R_OK) != 0) break;
        std::string out;
        run_program({"z3", "-smt2", file}, &out);
        EXPECT_EQ(out, "unsat\n") << dump_dir.text("tlemma_" + std::to_string(n) + ".smt2");
      }
    }
    const int z3 = program_answer("z3", script.str());
    ASSERT_NE(z3, -1) << script.str();
    EXPECT_EQ(got.sat, z3 == 1) << script.str();
    if (have_cvc5 && round % 8 == 0) {
      EXPECT_EQ(program_answer("cvc5", script.str()), z3);
    }
    ++answers[got.sat ? 1 : 0];
  }
  EXPECT_GT(answers[0], problems / 8);
  EXPECT_GT(answers[1], problems / 8);
}

INSTANTIATE_TEST_SUITE_P(Sorts, LazyLoop, ::testing::Values(0, 2));

}  // namespace

namespace {

/* A lazy loop kept across backtrack points: formulas are added, solved,
   and removed again by popping; the DPLL engine's removed variables are
   handed to the theory manager newest first, as the engine does. */
struct Incremental {
  explicit Incremental(TermManager& tm)
      : tm(tm),
        sat(config.dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine),
        sink(&tm, &sat, nullptr, false),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    engine.manager = &manager;
  }
  void add(Term* f)
  {
    const uint32_t before = sat.num_vars();
    cnf.convert(f);
    std::vector<Term*> atoms;
    std::set<Term*> seen;
    collect_atoms(tm, f, atoms, seen);
    std::map<int32_t, Term*> fresh;
    for (Term* a : atoms) {
      const int32_t v = engine.find_var(a);
      if (v >= static_cast<int32_t>(before)) fresh[v] = a;
    }
    for (auto& v : fresh) {
      engine.atom_of[v.first] = v.second;
      manager.tell_atom(v.second, v.first);
    }
  }
  void push()
  {
    sat.push_backtrack_point();
    cnf.push_backtrack_point();
    manager.push();
  }
  void pop()
  {
    const uint32_t before = sat.num_vars();
    sat.pop_backtrack_point();
    cnf.pop_backtrack_point();
    for (int32_t v = static_cast<int32_t>(before) - 1; v >= static_cast<int32_t>(sat.num_vars()); --v) {
      auto it = engine.atom_of.find(v);
      if (it == engine.atom_of.end()) continue;
      manager.remove_atom(it->second, v);
      engine.atom_of.erase(it);
    }
    manager.pop();
  }
  bool solve()
  {
    for (int iteration = 0; iteration < 5000; ++iteration) {
      if (!sat.solve()) return false;
      const std::vector<lbool> model = sat.model();
      engine.values.assign(model.begin(), model.end());
      engine.levels.assign(model.size(), 1);
      manager.new_decision_level();
      for (size_t v = 0; v < model.size(); ++v) {
        if (manager.is_boolean_var(static_cast<int32_t>(v)) || model[v] == l_Undef) continue;
        manager.assign(2 * static_cast<int32_t>(v) + (model[v] == l_False ? 1 : 0), false);
      }
      manager.complete_check();
      std::vector<int32_t> clause;
      if (manager.in_conflict()) {
        manager.get_conflict(clause);
        for (int32_t& l : clause) l ^= 1;
        manager.cancel_until(0);
        sat.add_clause(clause, true);
        continue;
      }
      manager.final_check();
      if (!manager.has_lemma()) {
        manager.cancel_until(0);
        return true;
      }
      std::vector<std::vector<int32_t>> lemmas;
      bool f1, f2;
      while (manager.has_lemma()) {
        lemmas.emplace_back();
        manager.get_lemma(lemmas.back(), f1, f2);
      }
      manager.cancel_until(0);
      for (auto& l : lemmas) sat.add_clause(l, true);
    }
    ADD_FAILURE() << "no answer";
    return false;
  }

  TermManager& tm;
  Configuration config;
  DpllSolver sat;
  LoopEngine engine;
  TheoryManager manager;
  Logger quiet;
  DpllClauseSink sink;
  TseitinCNFGenerator<DpllClauseSink> cnf;
};

TEST(LazyLoop, BacktrackPointsAgreeWithFreshSolves)
{
  std::mt19937 rng(5);
  int answers[2] = {0, 0};
  for (int round = 0; round < 8; ++round) {
    TermManager tm;
    uf_problems::Shape shape;
    shape.constants = 3 + round % 4;
    shape.functions = 1 + round % 2;
    shape.predicates = round % 2;
    shape.enum_values = round % 3 == 2 ? 3 : 0;
    auto v = uf_problems::make_vocabulary(tm, shape, rng);
    Term* base = random_formula(tm, v, 6 + round % 5, rng);
    Incremental inc(tm);
    inc.add(base);
    const bool base_answer = inc.solve();
    for (int step = 0; step < 4; ++step) {
      Term* extra = random_formula(tm, v, 3 + 2 * step, rng);
      inc.push();
      inc.add(extra);
      const bool answer = inc.solve();
      Incremental fresh(tm);
      fresh.add(tm.make_and(base, extra));
      EXPECT_EQ(answer, fresh.solve()) << "round " << round << " step " << step;
      ++answers[answer ? 1 : 0];
      inc.pop();
      EXPECT_EQ(inc.solve(), base_answer) << "round " << round << " step " << step;
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

}  // namespace
