/* The unsat-core store driven the way the solver environment drives it:
   add_formula before preprocessing, CNF conversion through the core
   clause sink, label assumptions, search, core request, with backtrack
   points on the engine, the converter and the store together.

   Random unsatisfiable propositional and QF_UF problems (the engine
   driving the theory manager) get a core from each method (proofs,
   labels, a deletion-based extractor over the project's engine); every
   core is a subset of the formulas on the stack and is unsatisfiable
   again in a fresh engine and, when the program is installed, in z3 on
   printed scripts. The problem count is --problems=N (default 1000
   propositional and 300 QF_UF problems in an optimised build, fewer under
   the sanitizers). */
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/ConfigurationSetter.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/core/ClassifierSink.h"
#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Configuration;
using tblt::ConfigurationSetter;
using tblt::DpllClauseSink;
using tblt::DpllSolver;
using tblt::Environment;
using tblt::Term;
using tblt::TermManager;
using tblt::TseitinCNFGenerator;
using tblt::UnsatCoreStore;
namespace dpll = tblt::dpll;

int problem_count = -1;

/* Whether the DIMACS clauses of group 0 and of the kept groups are
   unsatisfiable, by the project's engine. */
bool groups_unsat(const std::vector<std::vector<int32_t>>& clauses,
                  const std::vector<int32_t>& groups, const std::set<int32_t>& keep)
{
  Configuration config;
  DpllSolver engine(config.dpll, nullptr);
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (groups[i] != 0 && !keep.count(groups[i])) continue;
    std::vector<int32_t> lits;
    for (int32_t x : clauses[i]) {
      const int32_t v = abs(x) - 1;
      while (static_cast<int32_t>(engine.num_vars()) <= v) engine.new_var();
      lits.push_back(2 * v + (x < 0 ? 1 : 0));
    }
    engine.add_clause(lits);
  }
  return !engine.solve();
}

/* Drops each group in turn while the rest stays unsatisfiable. It keeps
   what it was given, and can be told to answer false or a given result. */
struct DeletionExtractor : tblt::BooleanUnsatCoreExtractor {
  int calls = 0;
  bool fail = false;
  std::vector<int32_t> forced;
  std::vector<std::vector<int32_t>> clauses;
  std::vector<int32_t> groups;

  bool extract(std::vector<std::vector<int32_t>>& c, std::vector<int32_t>& g,
               std::vector<int32_t>& result) override
  {
    ++calls;
    clauses = c;
    groups = g;
    if (fail) return false;
    if (!forced.empty()) {
      result = forced;
      return true;
    }
    std::set<int32_t> keep;
    for (int32_t x : g)
      if (x != 0) keep.insert(x);
    const std::vector<int32_t> all(keep.begin(), keep.end());
    for (int32_t x : all) {
      keep.erase(x);
      if (!groups_unsat(c, g, keep)) keep.insert(x);
    }
    result.assign(keep.begin(), keep.end());
    return true;
  }
};

/* The engine's theory side: the theory manager driven through the
   engine, quiet. */
struct Theories {
  tblt::Logger quiet;
  tblt::DpllTheoryEngine bridge;
  tblt::TheoryManager manager;
  Theories(const Configuration& config, TermManager& tm, DpllSolver& engine)
      : bridge(&engine), manager(config.theory, &tm, &bridge)
  {
    manager.set_logger(&quiet);
    engine.set_logger(&quiet, "dpll", "");
    engine.set_theory_manager(&manager);
  }
};

/* The environment's side of one solver: configuration through the option
   table, engine (with the theory manager for QF_UF problems), sinks,
   store and CNF conversion. */
struct Env {
  TermManager& tm;
  Configuration config;
  std::unique_ptr<DpllSolver> engine;
  std::unique_ptr<Theories> theories;
  std::unique_ptr<DpllClauseSink> dpll_sink;
  std::unique_ptr<UnsatCoreStore> store;
  std::unique_ptr<Environment::ClassifierSink> sink;
  std::unique_ptr<TseitinCNFGenerator<Environment::ClassifierSink>> cnf;

  /* The configuration of a method, through the option table (once: the
     table is slow to build under the sanitizers). */
  static const Configuration& configuration(int mode)
  {
    static Configuration configs[4];
    static bool made[4] = {false, false, false, false};
    if (!made[mode]) {
      ConfigurationSetter setter;
      setter.register_options();
      setter.set_option("unsat_core_generation", std::to_string(mode), 0);
      setter.configure(configs[mode]);
      made[mode] = true;
    }
    return configs[mode];
  }

  Env(TermManager& m, int mode, bool full_cnf = false, bool uf = false)
      : tm(m), config(configuration(mode))
  {
    engine.reset(new DpllSolver(config.dpll, &tm));
    if (uf) theories.reset(new Theories(config, tm, *engine));
    dpll_sink.reset(
        new DpllClauseSink(&tm, engine.get(), nullptr, config.unsat_core_generation == 2));
    store.reset(new UnsatCoreStore(engine.get()));
    sink.reset(new Environment::ClassifierSink(dpll_sink.get(), store.get()));
    cnf.reset(new TseitinCNFGenerator<Environment::ClassifierSink>(&tm, sink.get(), full_cnf));
  }
  ~Env()
  {
    // the environment's order: the converter and the store before the engine
    cnf.reset();
    sink.reset();
    store.reset();
    dpll_sink.reset();
    theories.reset();
    engine.reset();
  }

  /* Asserts f; with to_false the preprocessing is taken to have found
     the formula false (it must be unsatisfiable on its own). */
  void assert_formula(Term* f, bool to_false = false)
  {
    Term* g = store->add_formula(f);
    if (to_false && !store->uses_labels()) {
      store->record_false_formula();
      g = tm.false_term;
    }
    // what the preprocessing makes of a labelled false: the negated label
    if (g->symbol == tm.or_symbol && g->arg(1) == tm.false_term) g = g->arg(0);
    if (g == tm.false_term) {
      std::vector<int32_t> none;
      engine->add_clause(none);
      return;
    }
    cnf->convert(g);
  }
  void push()
  {
    engine->push_backtrack_point();
    cnf->push_backtrack_point();
    store->push_backtrack_point();
  }
  void pop()
  {
    engine->pop_backtrack_point();
    cnf->pop_backtrack_point();
    store->pop_backtrack_point();
  }
  bool solve()
  {
    std::vector<int32_t> assumptions;
    store->add_label_assumptions(assumptions);
    return engine->solve(assumptions);
  }
  /* The core, ordered by term id. */
  std::vector<Term*> core()
  {
    std::vector<Term*> out;
    for (UnsatCoreStore::iterator i = store->core_begin(); i != store->core_end(); ++i)
      out.push_back(i->key);
    std::sort(out.begin(), out.end(), [](Term* a, Term* b) { return a->id < b->id; });
    return out;
  }
  std::string core_error()
  {
    try {
      core();
    } catch (const UnsatCoreStore::error& e) {
      return e.what();
    }
    return "";
  }
};

/* Whether the conjunction of the formulas is unsatisfiable, in a fresh
   engine without cores (with a fresh theory manager for QF_UF). */
bool fresh_unsat(TermManager& tm, const std::vector<Term*>& formulas, bool uf = false)
{
  Configuration config;
  DpllSolver engine(config.dpll, &tm);
  std::unique_ptr<Theories> theories;
  if (uf) theories.reset(new Theories(config, tm, engine));
  DpllClauseSink sink(&tm, &engine, nullptr, false);
  TseitinCNFGenerator<DpllClauseSink> cnf(&tm, &sink, false);
  for (Term* f : formulas) {
    if (f == tm.false_term) return true;
    cnf.convert(f);
  }
  return !engine.solve();
}

Term* conjunction(TermManager& tm, const std::vector<Term*>& formulas)
{
  Term* c = tm.true_term;
  for (Term* f : formulas) c = c == tm.true_term ? f : tm.make_and(c, f);
  return c;
}

/* Collects scripts that z3 must all answer unsat, and runs them at once. */
struct Z3Batch {
  std::string text;
  int count = 0;
  void add(TermManager& tm, const std::vector<Term*>& formulas)
  {
    std::ostringstream out;
    tblt::SmtLib2TermPrinter printer(&tm, nullptr, "QF_UF");
    printer.print_script(out, conjunction(tm, formulas));
    text += out.str() + "\n(check-sat)\n(reset)\n";
    ++count;
  }
  void check()
  {
    if (count == 0) return;
    std::string version;
    if (run_program({"z3", "-version"}, &version) != 0) {
      GTEST_SKIP() << "z3 is not installed";
    }
    TempFile script(text);
    std::string out;
    ASSERT_EQ(run_program({"z3", "-smt2", script.path}, &out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    int unsat = 0;
    while (std::getline(lines, line)) {
      EXPECT_EQ(line, "unsat");
      unsat += line == "unsat";
    }
    EXPECT_EQ(unsat, count);
  }
};

/* The formulas of the store's stack, without the backtrack points. */
std::vector<Term*> on_stack(const UnsatCoreStore& store)
{
  std::vector<Term*> out;
  for (Term* f : store.asserted())
    if (f) out.push_back(f);
  return out;
}

/* One step of a random problem. */
struct Op {
  enum Kind { ASSERT, ASSERT_FALSE, PREPROCESSED_FALSE, PUSH, POP, SOLVE } kind;
  Term* formula;
};

class RandomProblem {
 public:
  RandomProblem(TermManager& tm, std::mt19937& rng) : tm_(tm), rng_(rng)
  {
    const int n = pick(3, 6);
    for (int i = 0; i < n; ++i)  // declared again: the same symbols
      atoms_.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), tm.bool_type)));
  }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Term* literal()
  {
    Term* a = atoms_[pick(0, static_cast<int>(atoms_.size()) - 1)];
    return pick(0, 1) ? tm_.make_not(a) : a;
  }
  Term* formula(int depth)
  {
    if (depth == 0 || pick(0, 3) == 0) return literal();
    Term* a = formula(depth - 1);
    Term* b = formula(depth - 1);
    switch (pick(0, 4)) {
      case 0: return tm_.make_and(a, b);
      case 1: return tm_.make_iff(a, b);
      case 2: return tm_.make_not(tm_.make_or(a, b));
      default: return tm_.make_or(a, b);
    }
  }
  /* A formula false on its own. */
  Term* contradiction()
  {
    Term* f = formula(2);
    return tm_.make_and(f, tm_.make_not(f));
  }

 private:
  TermManager& tm_;
  std::mt19937& rng_;
  std::vector<Term*> atoms_;
};

/* Every core answered by every method, checked. */
struct CoreChecker {
  TermManager& tm;
  Z3Batch& z3;
  int checked = 0;
  bool uf = false;
  void check(Env& env, const std::string& where)
  {
    const std::vector<Term*> core = env.core();
    const std::vector<Term*> stack = on_stack(*env.store);
    for (Term* f : core)
      ASSERT_NE(std::find(stack.begin(), stack.end(), f), stack.end())
          << where << ": a core formula is not on the stack";
    ASSERT_TRUE(fresh_unsat(tm, core, uf)) << where << ": the core is satisfiable";
    z3.add(tm, core);
    ++checked;
  }
};

TEST(UnsatCoreRandom, CoresAreUnsatisfiableSubsets)
{
  const int problems = problem_count > 0 ? problem_count :
#ifdef NDEBUG
                                         1000
#else
                                         100
#endif
      ;
  std::mt19937 rng(4301);
  Z3Batch z3;
  int popped_checks = 0, trivial = 0;
  TermManager tm;  // shared: a term manager is slow to build under the sanitizers
  for (int p = 0; p < problems; ++p) {
    RandomProblem gen(tm, rng);
    // the steps up to the first unsatisfiable search
    std::vector<Op> ops;
    int asserted = 0, open = 0;
    const int wanted = gen.pick(5, 30);
    {
      Env probe(tm, 1);
      bool sat = true;
      while (sat) {
        if (gen.pick(0, 5) == 0) {
          ops.push_back({Op::PUSH, nullptr});
          probe.push();
          ++open;
        }
        Op op{Op::ASSERT, nullptr};
        const int kind = gen.pick(0, 40);
        if (kind == 0) {
          op = {Op::ASSERT_FALSE, tm.false_term};
        } else if (kind == 1) {
          op = {Op::PREPROCESSED_FALSE, gen.contradiction()};
        } else {
          op.formula = asserted + 1 < wanted ? gen.formula(gen.pick(1, 3)) : gen.literal();
        }
        ops.push_back(op);
        probe.assert_formula(op.formula, op.kind == Op::PREPROCESSED_FALSE);
        ++asserted;
        if (asserted >= 5) sat = probe.solve();
      }
    }
    ops.push_back({Op::SOLVE, nullptr});
    // the pops after it, each followed by a search
    const int pops = gen.pick(0, open);
    for (int i = 0; i < pops; ++i) {
      ops.push_back({Op::POP, nullptr});
      ops.push_back({Op::SOLVE, nullptr});
    }

    for (int mode = 1; mode <= 3; ++mode) {
      const std::string where = "problem " + std::to_string(p) + ", method " +
                                std::to_string(mode);
      Env env(tm, mode, p % 3 == 0);
      DeletionExtractor extractor;
      if (mode == 2) env.store->set_extractor(&extractor);
      CoreChecker checker{tm, z3};
      bool first = true;
      for (const Op& op : ops) {
        switch (op.kind) {
          case Op::PUSH: env.push(); break;
          case Op::POP: {
            const bool kept = env.store->is_core_valid();
            env.pop();
            // a false formula below the popped point stays the core
            const std::vector<Term*> stack = on_stack(*env.store);
            for (Term* f : stack)
              if (f == tm.false_term) {
                ASSERT_TRUE(kept && env.store->is_core_valid()) << where;
                ASSERT_EQ(env.core(), std::vector<Term*>{tm.false_term}) << where;
                ++trivial;
              }
            break;
          }
          case Op::SOLVE:
            if (env.solve()) {
              ASSERT_FALSE(first) << where << ": the engine disagrees with the probe";
            } else {
              checker.check(env, where);
              if (HasFatalFailure()) return;
              if (!first) ++popped_checks;
            }
            first = false;
            break;
          default: env.assert_formula(op.formula, op.kind == Op::PREPROCESSED_FALSE); break;
        }
      }
      // everything the store held goes with the pops
      while (env.engine->num_btpoints() > 0) env.pop();
    }
  }
  EXPECT_GT(popped_checks, 0);
  EXPECT_GT(trivial, 0);
  z3.check();
}

/* The same with QF_UF problems: the engine drives the theory manager,
   method 1 refutes with theory lemmas as leaves, method 2 hands the
   stored theory lemmas to the extractor as group 0. Each problem has its
   own vocabulary; its steps are conjunctions of clauses over it until the
   first unsatisfiable search, then pops each followed by a search. */
TEST(UnsatCoreRandom, UfCoresAreUnsatisfiableSubsets)
{
  const int problems = problem_count > 0 ? problem_count :
#ifdef NDEBUG
                                         300
#else
                                         15
#endif
      ;
  std::mt19937 rng(4302);
  Z3Batch z3;
  int popped_checks = 0, lemma_clauses = 0;
  TermManager tm;
  for (int p = 0; p < problems; ++p) {
    uf_problems::Shape shape;
    shape.sorts = 1 + p % 2;
    shape.constants = 3 + p % 3;
    shape.functions = 1 + p % 2;
    shape.predicates = p % 2;
    const uf_problems::Vocabulary voc =
        uf_problems::make_vocabulary(tm, shape, rng, "u" + std::to_string(p) + "_");
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Op> ops;
    int asserted = 0, open = 0;
    const int wanted = pick(4, 12);
    {
      Env probe(tm, 1, false, true);
      bool sat = true;
      while (sat) {
        ASSERT_LT(asserted, 200) << "problem " << p << " stays satisfiable";
        if (pick(0, 4) == 0) {
          ops.push_back({Op::PUSH, nullptr});
          probe.push();
          ++open;
        }
        Op op{Op::ASSERT, uf_problems::random_formula(tm, voc, asserted < wanted ? pick(1, 3) : 1, rng)};
        if (pick(0, 30) == 0) op = {Op::PREPROCESSED_FALSE, tm.make_and(op.formula, tm.make_not(op.formula))};
        ops.push_back(op);
        probe.assert_formula(op.formula, op.kind == Op::PREPROCESSED_FALSE);
        ++asserted;
        if (asserted >= 3) sat = probe.solve();
      }
    }
    // half of them get a point on top of the refutation: its pop leaves
    // an unsatisfiable stack whose core is computed again
    const bool above = pick(0, 1) == 1;
    if (above) {
      ops.push_back({Op::PUSH, nullptr});
      ops.push_back({Op::ASSERT, uf_problems::random_formula(tm, voc, 2, rng)});
      ++open;
    }
    ops.push_back({Op::SOLVE, nullptr});
    const int pops = pick(above ? 1 : 0, open);
    for (int i = 0; i < pops; ++i) {
      ops.push_back({Op::POP, nullptr});
      ops.push_back({Op::SOLVE, nullptr});
    }

    for (int mode = 1; mode <= 3; ++mode) {
      const std::string where = "problem " + std::to_string(p) + ", method " + std::to_string(mode);
      Env env(tm, mode, p % 3 == 0, true);
      DeletionExtractor extractor;
      if (mode == 2) env.store->set_extractor(&extractor);
      CoreChecker checker{tm, z3};
      checker.uf = true;
      bool first = true;
      for (const Op& op : ops) {
        switch (op.kind) {
          case Op::PUSH: env.push(); break;
          case Op::POP: env.pop(); break;
          case Op::SOLVE:
            if (env.solve()) {
              ASSERT_FALSE(first) << where << ": the engine disagrees with the probe";
            } else {
              checker.check(env, where);
              if (HasFatalFailure()) return;
              if (!first) ++popped_checks;
              lemma_clauses += static_cast<int>(
                  std::count(extractor.groups.begin(), extractor.groups.end(), 0));
            }
            first = false;
            break;
          default: env.assert_formula(op.formula, op.kind == Op::PREPROCESSED_FALSE); break;
        }
      }
      while (env.engine->num_btpoints() > 0) env.pop();
    }
  }
  EXPECT_GT(popped_checks, 0);
  // the theory took part: its lemmas reached the extractor
  EXPECT_GT(lemma_clauses, 0);
  z3.check();
}

// ---------------------------------------------------------------- labels

/* A refutation inside two points, then the pops: what is learnt after the
   first pop must go with the second (a method that stores theory lemmas
   once kept the points' literals as implied ones, and the last search
   answered unsatisfiable). */
TEST(UnsatCoreStore, PopsAfterRefutationsInsidePoints)
{
  TermManager tm;
  std::vector<Term*> a;
  for (int i = 0; i < 4; ++i)
    a.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), tm.bool_type)));
  auto no = [&](Term* t) { return tm.make_not(t); };
  auto or2 = [&](Term* x, Term* y) { return tm.make_or(x, y); };
  Term* f1 = no(or2(no(or2(no(or2(a[0], a[0])), no(or2(a[0], no(a[0]))))),
                    tm.make_iff(or2(no(a[1]), a[0]), no(a[3]))));
  Term* f2 = tm.make_and(or2(no(a[1]), no(a[2])), or2(a[0], no(a[3])));
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE("method " + std::to_string(mode));
    Env env(tm, mode);
    DeletionExtractor extractor;
    if (mode == 2) env.store->set_extractor(&extractor);
    env.assert_formula(f1);
    env.assert_formula(f2);
    env.push();
    env.assert_formula(or2(no(a[1]), a[3]));
    env.assert_formula(or2(no(a[2]), no(a[0])));
    env.push();
    env.assert_formula(no(or2(a[2], no(a[2]))));
    EXPECT_FALSE(env.solve());
    env.pop();
    EXPECT_FALSE(env.solve());
    env.pop();
    EXPECT_TRUE(env.solve());
  }
}

TEST(UnsatCoreStore, LabelsAreNumberedByStackPosition)
{
  TermManager tm;
  Env env(tm, 3);
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  auto label_of = [&](Term* g) {
    // (or (not label) formula)
    EXPECT_EQ(g->symbol, tm.or_symbol);
    EXPECT_EQ(g->arg(0)->symbol, tm.not_symbol);
    return std::string(g->arg(0)->arg(0)->symbol->name);
  };
  EXPECT_EQ(label_of(env.store->add_formula(a)), ".{uclbl}0");
  EXPECT_EQ(label_of(env.store->add_formula(b)), ".{uclbl}1");
  EXPECT_EQ(label_of(env.store->add_formula(a)), ".{uclbl}2");
  env.store->push_backtrack_point();
  Term* g4 = env.store->add_formula(tm.make_not(a));
  EXPECT_EQ(label_of(g4), ".{uclbl}4");
  EXPECT_EQ(env.store->labels().size(), env.store->asserted().size());
  EXPECT_EQ(env.store->labels()[3], -2);
  std::vector<int32_t> assumptions{42};
  EXPECT_TRUE(env.store->add_label_assumptions(assumptions));
  std::vector<int32_t> expected{42};
  for (int32_t x : env.store->labels())
    if (x != -2) expected.push_back(x ^ 1);
  EXPECT_EQ(assumptions, expected);
  // after the pop the next label takes the freed name and the same term
  env.store->pop_backtrack_point();
  env.store->push_backtrack_point();
  EXPECT_EQ(env.store->add_formula(b)->arg(0), g4->arg(0));

  Env plain(tm, 1);
  std::vector<int32_t> none;
  EXPECT_EQ(plain.store->add_formula(a), a);
  EXPECT_FALSE(plain.store->add_label_assumptions(none));
  EXPECT_TRUE(none.empty());
}

TEST(UnsatCoreStore, FailedLabelKeepsTheStacksInStep)
{
  TermManager tm;
  Env env(tm, 3);
  tm.declare_symbol(".{uclbl}0", tm.int_type);
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  try {
    env.store->add_formula(a);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), "A symbol with name `.{uclbl}0' already exists, with type: Int");
  }
  EXPECT_TRUE(env.store->asserted().empty());
  EXPECT_TRUE(env.store->labels().empty());
  // a false formula whose label fails leaves no trivial core behind
  EXPECT_THROW(env.store->add_formula(tm.false_term), tblt::Exception);
  EXPECT_FALSE(env.store->is_core_valid());
  env.store->push_backtrack_point();
  Term* g = env.store->add_formula(a);
  EXPECT_STREQ(g->arg(0)->arg(0)->symbol->name, ".{uclbl}1");
  EXPECT_EQ(env.store->labels().size(), 2u);
}

// ---------------------------------------------------------------- small cases

/* Small problems with the core each method must give (exactly: the
   engine's refutations of these need every formula named). */
TEST(UnsatCoreStore, SmallProblems)
{
  struct Case {
    const char* name;
    std::function<void(Env&, std::vector<Term*>&, std::vector<Term*>&)> build;
  };
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  Term* c = tm.make_constant(tm.declare_symbol("c", tm.bool_type));
  const Case cases[] = {
      {"the same formula twice is listed once",
       [&](Env& env, std::vector<Term*>& core, std::vector<Term*>&) {
         env.assert_formula(a);
         env.assert_formula(a);
         env.assert_formula(c);
         env.assert_formula(tm.make_not(a));
         core = {a, tm.make_not(a)};
       }},
      {"formulas not needed stay out",
       [&](Env& env, std::vector<Term*>& core, std::vector<Term*>&) {
         // c occurs only positively: nothing that holds it can be used
         env.assert_formula(tm.make_or(a, b));
         env.assert_formula(c);
         env.assert_formula(tm.make_not(a));
         env.assert_formula(tm.make_or(c, b));
         env.assert_formula(tm.make_not(b));
         core = {tm.make_or(a, b), tm.make_not(a), tm.make_not(b)};
       }},
      {"formulas inside a backtrack point",
       [&](Env& env, std::vector<Term*>& core, std::vector<Term*>&) {
         env.assert_formula(tm.make_or(a, b));
         env.push();
         env.assert_formula(tm.make_not(a));
         env.push();
         env.assert_formula(tm.make_and(tm.make_not(b), c));
         core = {tm.make_or(a, b), tm.make_not(a), tm.make_and(tm.make_not(b), c)};
       }},
      {"after a pop the core is computed again",
       [&](Env& env, std::vector<Term*>& core, std::vector<Term*>& after_pop) {
         env.assert_formula(a);
         env.push();
         env.assert_formula(tm.make_iff(tm.make_not(a), b));
         env.assert_formula(tm.make_not(a));
         env.push();
         env.assert_formula(tm.make_or(b, c));
         core = {a, tm.make_not(a)};
         after_pop = {a, tm.make_not(a)};
       }},
  };
  for (const Case& k : cases)
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(k.name) + ", method " + std::to_string(mode));
      Env env(tm, mode);
      DeletionExtractor extractor;
      if (mode == 2) env.store->set_extractor(&extractor);
      std::vector<Term*> core, after_pop;
      k.build(env, core, after_pop);
      std::sort(core.begin(), core.end(), [](Term* x, Term* y) { return x->id < y->id; });
      ASSERT_FALSE(env.solve());
      std::vector<Term*> got = env.core();
      // the methods may find other cores; each must be unsatisfiable
      EXPECT_TRUE(fresh_unsat(tm, got));
      EXPECT_EQ(got, core);
      if (!after_pop.empty()) {
        env.pop();
        EXPECT_FALSE(env.store->is_core_valid());
        ASSERT_FALSE(env.solve());
        std::sort(after_pop.begin(), after_pop.end(),
                  [](Term* x, Term* y) { return x->id < y->id; });
        EXPECT_EQ(env.core(), after_pop);
      }
      while (env.engine->num_btpoints() > 0) env.pop();
    }
}

TEST(UnsatCoreStore, FalseFormulaIsItsOwnCore)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE("method " + std::to_string(mode));
    Env env(tm, mode);
    env.assert_formula(a);
    env.push();
    env.assert_formula(tm.false_term);
    EXPECT_TRUE(env.store->is_core_valid());
    EXPECT_EQ(env.core(), std::vector<Term*>{tm.false_term});
    env.push();
    env.assert_formula(tm.make_not(a));
    ASSERT_FALSE(env.solve());
    EXPECT_EQ(env.core(), std::vector<Term*>{tm.false_term});
    env.pop();  // above the false formula
    EXPECT_EQ(env.core(), std::vector<Term*>{tm.false_term});
    env.pop();  // its own point
    EXPECT_FALSE(env.store->is_core_valid());
    // a formula that preprocessing found false
    if (mode != 3) {
      Term* contradiction = tm.make_and(b, tm.make_not(b));
      env.assert_formula(contradiction, true);
      EXPECT_EQ(env.core(), std::vector<Term*>{contradiction});
    }
  }
}

TEST(UnsatCoreStore, ComputedCoreStaysUntilThePop)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  Env env(tm, 1);
  env.push();
  env.assert_formula(a);
  env.assert_formula(tm.make_not(a));
  ASSERT_FALSE(env.solve());
  const std::vector<Term*> first = env.core();
  env.assert_formula(b);
  env.assert_formula(tm.make_not(b));
  ASSERT_FALSE(env.solve());
  EXPECT_EQ(env.core(), first);
  // an extractor installed now changes nothing before the next pop
  DeletionExtractor extractor;
  extractor.forced = {1};
  env.store->set_extractor(&extractor);
  EXPECT_EQ(env.core(), first);
  EXPECT_EQ(extractor.calls, 0);
  env.pop();
  EXPECT_FALSE(env.store->is_core_valid());
  EXPECT_EQ(env.store->recorded_clause_count(), 0u);
}

// ---------------------------------------------------------------- errors

TEST(UnsatCoreStore, FailedComputationsLeaveTheCoreInvalid)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  const std::string no_proof = "no unsatisfiability proof, impossible to compute unsat core";
  const std::string failure = "failure in computing unsat core with external extractor";

  // method 2 switches no proofs on: without an extractor there is nothing
  Env env(tm, 2);
  EXPECT_FALSE(env.config.proof_generation);
  EXPECT_TRUE(env.config.dpll.store_tlemmas);
  EXPECT_FALSE(env.config.preprocessor.toplevel_propagation);
  env.assert_formula(tm.make_or(a, b));
  env.assert_formula(tm.make_not(a));
  env.assert_formula(tm.make_not(b));
  ASSERT_FALSE(env.solve());
  EXPECT_EQ(env.core_error(), no_proof);
  EXPECT_FALSE(env.store->is_core_valid());
  EXPECT_EQ(env.core_error(), no_proof);  // asked again, not an empty answer

  DeletionExtractor extractor;
  env.store->set_extractor(&extractor);
  extractor.fail = true;
  EXPECT_EQ(env.core_error(), failure);
  EXPECT_FALSE(env.store->is_core_valid());
  // group numbers outside 1..3 are refused
  extractor.fail = false;
  for (int32_t bad : {0, -1, 4}) {
    extractor.forced = {1, bad};
    EXPECT_EQ(env.core_error(), failure) << bad;
    EXPECT_FALSE(env.store->is_core_valid());
  }
  // a result naming a group twice, then an empty result
  extractor.forced = {2, 2};
  EXPECT_EQ(env.core().size(), 1u);
  env.push();
  env.pop();
  extractor.forced.clear();
  const std::vector<Term*> core = env.core();
  EXPECT_EQ(core.size(), 3u);
  EXPECT_EQ(extractor.calls, 6);
}

TEST(UnsatCoreStore, RecordsNothingWithoutAFormulaOnTop)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  for (int mode = 1; mode <= 3; ++mode) {
    Env env(tm, mode);
    dpll::Clause* c = dpll::Clause::alloc(true, 0, std::vector<int32_t>{0, 3}, false, false);
    env.store->record_clause(c);  // nothing asserted
    env.store->add_formula(a);
    env.store->push_backtrack_point();
    env.store->record_clause(c);  // a backtrack point on top
    EXPECT_EQ(env.store->recorded_clause_count(), 0u);
    env.store->pop_backtrack_point();
    env.store->record_clause(c);
    env.store->record_clause(c);  // the same record twice holds one reference
    EXPECT_EQ(env.store->recorded_clause_count(), mode == 3 ? 0u : 1u);
    EXPECT_EQ(c->refs(), mode == 3 ? 1u : 2u);
    // recorded again for a later formula, the record belongs to that one
    // alone and goes with its pop, holding still one reference
    env.store->push_backtrack_point();
    env.store->add_formula(tm.make_not(a));
    env.store->record_clause(c);
    EXPECT_EQ(c->refs(), mode == 3 ? 1u : 2u);
    env.store->pop_backtrack_point();
    EXPECT_EQ(env.store->recorded_clause_count(), 0u);
    EXPECT_EQ(c->refs(), 1u);
    c->release();
  }
}

/* Full conversion writes the unit of a formula asserted again, which the
   engine finds satisfied and the sink of method 2 keeps a record of;
   popping that copy must leave the clauses of the copy below in place. */
TEST(UnsatCoreStore, FormulaAssertedAgainInsideAPoint)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  Term* f = tm.make_or(a, b);
  {
    const int mode = 2;
    Env env(tm, mode, true);
    DeletionExtractor extractor;
    env.store->set_extractor(&extractor);
    env.assert_formula(f);
    const size_t below = env.store->recorded_clause_count();
    env.push();
    env.assert_formula(f);
    EXPECT_GT(env.store->recorded_clause_count(), below);
    env.pop();
    EXPECT_EQ(env.store->recorded_clause_count(), below);
    env.assert_formula(tm.make_not(a));
    env.assert_formula(tm.make_not(b));
    ASSERT_FALSE(env.solve());
    EXPECT_EQ(env.core().size(), 3u);
  }
}

// ---------------------------------------------------------------- extractor input

/* The clauses and groups of a small problem with a backtrack point and a
   stored theory lemma, as the extractor must receive them. */
TEST(UnsatCoreExtractor, GoldenInput)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  Term* c = tm.make_constant(tm.declare_symbol("c", tm.bool_type));
  Env env(tm, 2);
  DeletionExtractor extractor;
  env.store->set_extractor(&extractor);
  // the literals of a clause come right to left: b is variable 0, a 1
  Term* f1 = tm.make_or(a, b);  // engine clause 0
  Term* f2 = tm.make_not(c);    // a unit the engine keeps no record of
  Term* f3 = tm.make_or(tm.make_not(b), c);
  env.assert_formula(f1);
  env.assert_formula(f2);
  env.push();                   // activation variable 3
  env.assert_formula(f3);       // engine clause 1, with the point's literal
  std::vector<int32_t> lemma{2 * static_cast<int32_t>(env.engine->find_var(a)) + 1,
                             2 * static_cast<int32_t>(env.engine->find_var(c))};
  env.engine->add_clause(lemma, true);  // the theory lemma -a c
  ASSERT_FALSE(env.solve());
  EXPECT_EQ(env.core(), (std::vector<Term*>{f1, f2, f3}));
  // the stand-alone unit sorts first: f2 is group 1
  const std::vector<std::vector<int32_t>> clauses{{-3}, {1, 2}, {-1, 3}, {-2, 3}};
  const std::vector<int32_t> groups{1, 2, 3, 0};
  EXPECT_EQ(extractor.clauses, clauses);
  EXPECT_EQ(extractor.groups, groups);
  env.pop();
  EXPECT_EQ(env.store->recorded_clause_count(), 2u);
}

TEST(UnsatCoreExtractor, ClauseOrderAndForm)
{
  using dpll::Clause;
  auto make = [](int32_t id, bool standalone, std::vector<int32_t> lits) {
    return Clause::alloc(standalone, id, lits, false, false);
  };
  Clause* e5 = make(5, false, {4, 1});
  Clause* e0 = make(0, false, {2, 7, 9});
  Clause* s_long = make(0, true, {0, 2});
  Clause* s_short = make(0, true, {6});
  Clause* s_small = make(0, true, {0, 1});
  struct Case {
    Clause* x;
    Clause* y;
    bool less;
  } cases[] = {
      {e0, e5, true},        {e5, e0, false},       {s_short, s_long, true},
      {s_long, s_short, false}, {s_small, s_long, true}, {s_long, s_long, false},
      {e5, e5, false},       {s_long, e5, true},
  };
  for (const Case& k : cases) EXPECT_EQ(tblt::clause_less(k.x, k.y), k.less);

  tblt::HashTable<int32_t, void> dropped;
  dropped.insert(1);
  std::vector<int32_t> out{99};
  tblt::clause_to_ints(e5, dropped, out);  // 4 is variable 2, 1 is -(variable 0)
  EXPECT_EQ(out, (std::vector<int32_t>{-1, 3}));
  tblt::clause_to_ints(e0, dropped, out);  // 7 and 9: the negations of variables 3 and 4
  EXPECT_EQ(out, (std::vector<int32_t>{-5, -4}));
  for (Clause* x : {e5, e0, s_long, s_short, s_small}) x->release();
}

// ---------------------------------------------------------------- proof leaves

TEST(ProofLeafClauses, CollectsInputLeavesOnce)
{
  using dpll::Clause;
  namespace dp = tblt::dpll::proof;
  Clause* c1 = Clause::alloc(false, 1, std::vector<int32_t>{0}, false, false);
  Clause* c2 = Clause::alloc(false, 2, std::vector<int32_t>{1}, false, false);
  Clause* c3 = Clause::alloc(false, 3, std::vector<int32_t>{0, 3}, false, false);
  Clause* lemma = Clause::alloc(false, 4, std::vector<int32_t>{1, 2}, false, true);
  // chain(c3; 0: c1, shared; ...) where shared = chain(c2; lemma) is
  // reached twice and c1 through two distinct leaves
  dp::ClauseHyp* h1 = new dp::ClauseHyp(c1);
  dp::ClauseHyp* h1b = new dp::AssumptionHyp((c1->retain(), c1));
  dp::BooleanResolutionChain* shared = new dp::BooleanResolutionChain(new dp::ClauseHyp(c2));
  shared->add_step(3, new dp::TheoryLemma(lemma, nullptr));
  dp::BooleanResolutionChain* root = new dp::BooleanResolutionChain(new dp::ClauseHyp(c3));
  root->add_step(1, h1);
  shared->acquire();
  root->add_step(2, shared);
  root->add_step(5, shared);
  root->add_step(0, h1b);
  root->add_step(7, nullptr);
  {
    tblt::ProofLeafClauses leaves(root);
    EXPECT_EQ(root->ref_count, 2);
    std::vector<Clause*> got(leaves.begin(), leaves.end());
    // the last step's premise first, the first premise last
    EXPECT_EQ(got, (std::vector<Clause*>{c1, c2, c1, c3}));
    EXPECT_EQ(c1->refs(), 4u);
  }
  EXPECT_EQ(root->ref_count, 1);
  EXPECT_EQ(c1->refs(), 2u);
  EXPECT_EQ(c3->refs(), 1u);
  tblt::proof::Proof::release(root);
}

}  // namespace

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (strncmp(argv[i], "--problems=", 11) == 0) problem_count = atoi(argv[i] + 11);
  return RUN_ALL_TESTS();
}
