/* The DPLL engine: clause records, answers against truth tables under
   backtrack points, assumptions and budgets, refutation proofs replayed by
   an independent checker, interruption and restart-unit limits. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TerminationTest.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/tests/dpll_check.h"
#include "smt/dpll/pre/DpllPreprocessor.h"

namespace {

using tblt::Configuration;
using tblt::DpllSolver;
using tblt::dpll::Clause;
using dpll_check::Lits;
using dpll_check::ProofChecker;
using dpll_check::Table;

// ------------------------------------------------------------ clause records

TEST(DpllClauseTest, RecordLayout)
{
  struct Case {
    bool extended;
    bool learnt;
    Lits lits;
    size_t bytes;
    uint32_t abstraction;
  };
  const Case cases[] = {
      {false, false, {}, 16, 0},
      {true, false, {}, 24, 0},
      {false, false, {2, 66}, 24, 1u << 1},  // variables 1 and 33 share bit 1
      {false, false, {1, 4, 7}, 28, (1u << 0) | (1u << 2) | (1u << 3)},
      {true, true, {2, 66}, 32, 0},  // learnt: the word holds the activity
  };
  for (const Case& c : cases) {
    Clause* r = Clause::alloc(c.extended, 7, c.lits, c.learnt, false);
    EXPECT_EQ(r->size(), c.lits.size());
    EXPECT_EQ(r->bytes(), c.bytes);
    EXPECT_EQ(r->extended(), c.extended);
    EXPECT_EQ(r->learnt(), c.learnt);
    EXPECT_EQ(r->id(), 7);
    EXPECT_EQ(r->refs(), 1u);
    EXPECT_EQ(r->lbd(), 0u);
    EXPECT_EQ(r->abstraction(), c.abstraction);
    for (size_t i = 0; i < c.lits.size(); ++i) EXPECT_EQ((*r)[i], c.lits[i]);
    if (c.extended) {
      EXPECT_EQ(r->pp_state(), 0u);
      EXPECT_EQ(r->label_var(), -1);
    }
    r->release();
  }
}

TEST(DpllClauseTest, FieldsKeepTheirNeighbours)
{
  Clause* r = Clause::alloc(true, -5, Lits{3, 8, 65}, false, true);
  EXPECT_EQ(r->id(), -5);
  EXPECT_TRUE(r->theory_lemma());
  r->set_lbd(300);
  EXPECT_EQ(r->lbd(), 255u);
  EXPECT_EQ(r->size(), 3u);
  r->retain();
  EXPECT_EQ(r->refs(), 2u);
  EXPECT_TRUE(r->theory_lemma());
  r->set_label_var(32);  // the label variable leaves the abstraction
  EXPECT_EQ(r->abstraction(), 1u << 1 | 1u << 4);
  r->release();
  EXPECT_EQ(r->refs(), 1u);
  r->release();
}

TEST(DpllClauseTest, SizeLimit)
{
  Lits lits(Clause::max_size, 0);
  Clause* r = Clause::alloc(false, 0, lits, false, false);
  EXPECT_EQ(r->size(), Clause::max_size);
  r->release();
  lits.push_back(0);
  try {
    Clause::alloc(false, 0, lits, false, false);
    FAIL() << "no error for an oversized clause";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), "max clause size exceeded (size: 16777216, max: 16777215)");
  }
}

// ------------------------------------------------------------ random differential

struct Frame {
  int32_t activation;  // the frame's activation literal, -1 for the base
  std::vector<Lits> clauses;      // as given, over the problem variables
  std::vector<Lits> with_guards;  // as the engine stores them
  std::vector<uint64_t> models;   // the assignments that satisfy the clauses
};

struct RandomRun {
  int strategy;
  int initial_phase;
  int cache_phase;
  bool proofs;
  bool simplify;
  int sets;
  // the clause-level preprocessor
  int pre_mode = 0;
  int clause_size_limit = 20;
  int grow_limit = 0;
  int elimination_phase = 1;
  bool recent_vars_only = false;
  bool try_reelimination = true;
};

/* Whether a container of the preprocessor still holds a clause labelled
   with variable v or a later one. */
bool holds_label_from(const tblt::DpllPreprocessor& p, int32_t v, uint32_t nvars)
{
  auto bad = [v](const std::vector<Clause*>& list) {
    for (const Clause* c : list)
      if (tblt::DpllPreprocessor::label_of(c) >= v) return true;
    return false;
  };
  for (uint32_t l = 0; l < 2 * nvars; ++l)
    if (bad(p.occurrences(static_cast<int32_t>(l)))) return true;
  for (uint32_t x = 0; x < nvars; ++x)
    if (bad(p.elim_pos_clauses(x)) || bad(p.elim_neg_clauses(x))) return true;
  for (const auto& list : p.level_clauses())
    if (bad(list)) return true;
  for (const auto* step : p.all_steps())
    if (bad(step->resolvents_)) return true;
  return bad(p.subsumption_queue());
}

void run_random(const RandomRun& run, uint32_t seed)
{
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint64_t proofs_checked = 0, unsat_answers = 0, sat_answers = 0, budget_stops = 0;
  for (int set = 0; set < run.sets; ++set) {
    Configuration config;
    config.dpll.restart_strategy = run.strategy;
    config.dpll.restart_initial = pick(1, 3) * 2;  // short intervals: many restarts
    config.dpll.branching_initial_phase = run.initial_phase;
    config.dpll.branching_cache_phase = run.cache_phase;
    config.dpll.branching_random_frequency = pick(0, 1) ? 0.2 : 0.0;
    config.dpll.proof_simplification = run.simplify;
    config.proof_generation = run.proofs;
    config.random_seed = static_cast<int32_t>(seed + set);
    config.dpll.preprocessor.mode = run.pre_mode;
    config.dpll.preprocessor.clause_size_limit = run.clause_size_limit;
    config.dpll.preprocessor.elimination_grow_limit = run.grow_limit;
    config.dpll.preprocessor.elimination_phase = run.elimination_phase;
    config.dpll.preprocessor.elimination_recent_vars_only = run.recent_vars_only;
    config.dpll.preprocessor.try_reelimination = run.try_reelimination;
    DpllSolver s(config.dpll, nullptr);
    const int n = pick(1, 16);
    for (int i = 0; i < n; ++i) ASSERT_EQ(s.new_var(), i);
    Table table(n);
    std::vector<Frame> frames(1);
    frames[0].activation = -1;
    frames[0].models = table.all();
    const int ops = pick(3, 12);
    for (int op = 0; op < ops; ++op) {
      const int kind = pick(0, 9);
      if (kind <= 4) {
        // a few clauses of 0 to 5 literals, duplicates and tautologies allowed
        const int count = pick(1, 3 * n);
        for (int c = 0; c < count; ++c) {
          Lits lits;
          const int len = pick(0, 5) == 0 ? pick(0, 1) : pick(1, 5);
          for (int k = 0; k < len; ++k) lits.push_back(2 * pick(0, n - 1) + pick(0, 1));
          Lits given = lits;
          s.add_clause(lits);
          Lits guarded = given;
          if (frames.back().activation >= 0) guarded.push_back(frames.back().activation ^ 1);
          std::sort(guarded.begin(), guarded.end());
          guarded.erase(std::unique(guarded.begin(), guarded.end()), guarded.end());
          frames.back().clauses.push_back(given);
          table.restrict(frames.back().models, given);
          frames.back().with_guards.push_back(guarded);
        }
      } else if (kind == 5) {
        const int32_t v = s.push_backtrack_point();
        frames.push_back(Frame{2 * v, {}, {}, frames.back().models});
      } else if (kind == 6 && frames.size() > 1) {
        const int32_t v = s.pop_backtrack_point();
        ASSERT_EQ(2 * v, frames.back().activation);
        if (s.preprocessor()) {
          ASSERT_FALSE(holds_label_from(*s.preprocessor(), v, s.num_vars()))
              << "seed " << seed << " set " << set << ": a clause of the popped point is kept";
        }
        frames.pop_back();
        ASSERT_EQ(s.num_vars(), static_cast<uint32_t>(n + frames.size() - 1));
      } else {
        Lits assumptions;
        const int na = pick(0, std::min(n, 4));
        for (int k = 0; k < na; ++k) assumptions.push_back(2 * pick(0, n - 1) + pick(0, 1));
        const bool limited = pick(0, 2) == 0;
        int r;
        uint64_t cb = 0, pb = 0, db = 0;
        if (limited) {
          cb = pick(0, 1) ? pick(1, 5) : 0;
          pb = pick(0, 1) ? pick(1, 30) : 0;
          db = pick(0, 1) ? pick(1, 5) : 0;
          r = s.solve_limited(assumptions, cb, pb, db, false);
        } else {
          r = s.solve(assumptions) ? 0 : 1;
        }
        std::vector<Lits> all;
        for (const Frame& f : frames) all.insert(all.end(), f.clauses.begin(), f.clauses.end());
        std::vector<uint64_t> m = frames.back().models;
        table.assume(m, assumptions);
        const bool truth = Table::any(m);
        const std::string where = "seed " + std::to_string(seed) + " set " + std::to_string(set) +
                                  " op " + std::to_string(op);
        ASSERT_EQ(s.decision_level(), s.unsat_level() >= 0 ? s.decision_level() : s.num_btpoints())
            << where;
        if (r == 2) {
          ASSERT_TRUE(limited && (cb || pb || db)) << where;
          ++budget_stops;
          continue;
        }
        ASSERT_EQ(r == 0, truth) << where;
        if (r == 0) {
          ++sat_answers;
          for (const Lits& c : all) {
            bool sat = false;
            for (int32_t l : c) sat = sat || s.model_value(l >> 1) == (l & 1);
            ASSERT_TRUE(sat) << where << ": the model falsifies a clause";
          }
          for (int32_t a : assumptions) ASSERT_EQ(s.model_value(a >> 1), a & 1) << where;
          continue;
        }
        ++unsat_answers;
        Lits responsible;
        for (int32_t c : s.conflict()) {
          ASSERT_NE(std::find(assumptions.begin(), assumptions.end(), c ^ 1), assumptions.end())
              << where << ": the final conflict names " << c << ", no assumption; conflict "
              << ::testing::PrintToString(s.conflict()) << " assumptions "
              << ::testing::PrintToString(assumptions);
          responsible.push_back(c ^ 1);
        }
        m = frames.back().models;
        table.assume(m, responsible);
        ASSERT_FALSE(Table::any(m))
            << where << ": the final conflict is satisfiable with the clauses";
        if (run.proofs) {
          size_t steps[2] = {0, 0};
          for (int simplified = 0; simplified < (run.simplify ? 2 : 1); ++simplified) {
            config.dpll.proof_simplification = simplified == 1;
            tblt::proof::Proof* p = s.get_proof();
            ASSERT_NE(p, nullptr) << where;
            ProofChecker checker;
            for (const Frame& f : frames) checker.inputs.insert(f.with_guards.begin(), f.with_guards.end());
            for (int32_t a : assumptions) checker.assumable.insert(a);
            for (const Frame& f : frames)
              if (f.activation >= 0) checker.assumable.insert(f.activation);
            std::set<int32_t> derived;
            ASSERT_TRUE(checker.clause_of(p, derived)) << where << (simplified ? " (simplified)" : "");
            ASSERT_TRUE(derived.empty()) << where << ": the refutation derives a non-empty clause";
            steps[simplified] = checker.steps;
          }
          if (run.simplify) {
            ASSERT_LE(steps[1], steps[0]) << where << ": the simplified proof is larger";
          }
          ++proofs_checked;
        }
      }
    }
  }
  // the mix must exercise every kind of answer
  EXPECT_GT(sat_answers, 0u);
  EXPECT_GT(unsat_answers, 0u);
  EXPECT_GT(budget_stops, 0u);
  if (run.proofs) {
    EXPECT_GT(proofs_checked, 0u);
  }

}

class DpllRandomTest : public ::testing::TestWithParam<RandomRun> {};

TEST_P(DpllRandomTest, AgreesWithTruthTables)
{
  const RandomRun& run = GetParam();
  run_random(run, 1000u * static_cast<uint32_t>(run.strategy + 1) + 100u * run.initial_phase +
                      10u * run.cache_phase + (run.proofs ? 1u : 0u) +
                      100000u * static_cast<uint32_t>(run.pre_mode) +
                      1000000u * static_cast<uint32_t>(run.clause_size_limit + 3 * run.grow_limit +
                                                       7 * run.elimination_phase) +
                      (run.recent_vars_only ? 20000u : 0u) + (run.try_reelimination ? 0u : 40000u));
}

// 10^4 clause sets over the restart strategies, the initial phases and the
// phase caching modes, a quarter of them with proofs
INSTANTIATE_TEST_SUITE_P(
    Strategies, DpllRandomTest,
    ::testing::Values(RandomRun{0, 0, 2, false, false, 1000}, RandomRun{0, 1, 0, true, false, 700},
                      RandomRun{1, 0, 1, false, false, 1000}, RandomRun{1, 2, 2, true, true, 700},
                      RandomRun{2, 1, 2, false, false, 1000}, RandomRun{2, 0, 1, true, false, 700},
                      RandomRun{3, 0, 2, false, false, 1000}, RandomRun{3, 1, 1, true, true, 700},
                      RandomRun{0, 2, 1, false, false, 800}, RandomRun{1, 1, 0, false, false, 800},
                      RandomRun{2, 2, 0, true, true, 800}, RandomRun{3, 2, 0, false, false, 800}));

RandomRun preprocessing(int strategy, int mode, int clause_limit, int grow, int phase, bool recent,
                        bool reelim)
{
#ifdef NDEBUG
  RandomRun r{strategy, 0, 2, false, false, 1000};
#else
  RandomRun r{strategy, 0, 2, false, false, 250};  // sanitizer builds: fewer
#endif
  r.pre_mode = mode;
  r.clause_size_limit = clause_limit;
  r.grow_limit = grow;
  r.elimination_phase = phase;
  r.recent_vars_only = recent;
  r.try_reelimination = reelim;
  return r;
}

// the same with the clause-level preprocessor in both modes and its limits
// varied: models come back through the model extension, and clauses added
// after a run mention eliminated variables
INSTANTIATE_TEST_SUITE_P(
    Preprocessing, DpllRandomTest,
    ::testing::Values(preprocessing(0, 1, 20, 0, 1, false, true),
                      preprocessing(1, 2, 20, 0, 1, false, true),
                      preprocessing(2, 1, 0, 2, 1, false, true),
                      preprocessing(3, 2, 3, 2, 2, false, true),
                      preprocessing(0, 1, 3, 0, 2, true, false),
                      preprocessing(1, 2, 0, 0, 1, true, true),
                      preprocessing(2, 2, 20, 2, 1, false, false),
                      preprocessing(3, 1, 0, 0, 2, false, false)));

// ------------------------------------------------------------ interruption and limits

/* Random 3-SAT over n variables with m clauses. */
std::vector<Lits> random_3sat(std::mt19937& rng, int n, int m)
{
  std::vector<Lits> cnf;
  for (int c = 0; c < m; ++c) {
    Lits cl;
    while (cl.size() < 3) {
      const int32_t v = std::uniform_int_distribution<int>(0, n - 1)(rng);
      bool dup = false;
      for (int32_t l : cl) dup = dup || (l >> 1) == v;
      if (!dup) cl.push_back(2 * v + std::uniform_int_distribution<int>(0, 1)(rng));
    }
    cnf.push_back(cl);
  }
  return cnf;
}

/* Throws at its n-th poll. */
class StopAt : public tblt::TerminationTest {
 public:
  explicit StopAt(int n) : left_(n) {}
  bool active() const override { return true; }
  void check() override
  {
    if (--left_ == 0) throw terminated("stopped");
  }

 private:
  int left_;
};

/* The engine with the formula under one backtrack point, the second half
   of the clauses inside it. */
void load(DpllSolver& s, const std::vector<Lits>& cnf, int n)
{
  for (int i = 0; i < n; ++i) s.new_var();
  for (size_t i = 0; i < cnf.size() / 2; ++i) {
    Lits c = cnf[i];
    s.add_clause(c);
  }
  s.push_backtrack_point();
  for (size_t i = cnf.size() / 2; i < cnf.size(); ++i) {
    Lits c = cnf[i];
    s.add_clause(c);
  }
}

TEST(DpllSolverTest, InterruptedSearchLeavesAUsableEngine)
{
  std::mt19937 rng(7);
  int stopped = 0;
  for (int round = 0; round < 24; ++round) {
    const int n = 60;
    const std::vector<Lits> cnf = random_3sat(rng, n, 230);
    Lits assumptions;
    for (int k = 0; k < 6; ++k) assumptions.push_back(2 * (k * 7) + (round + k) % 2);
    Configuration config;
    config.dpll.restart_strategy = round % 4;
    config.dpll.restart_initial = 2;
    DpllSolver fresh(config.dpll, nullptr);
    load(fresh, cnf, n);
    const bool expected = fresh.solve(assumptions);

    DpllSolver s(config.dpll, nullptr);
    load(s, cnf, n);
    StopAt stop(1 + round % 5);
    s.set_termination_test(&stop);
    try {
      s.solve(Lits{});
    } catch (const tblt::TerminationTest::terminated&) {
      ++stopped;
      EXPECT_EQ(s.decision_level(), s.num_btpoints());
    }
    s.set_termination_test(nullptr);
    EXPECT_EQ(s.solve(assumptions), expected) << "round " << round;
    if (expected) {
      for (int32_t a : assumptions) EXPECT_EQ(s.model_value(a >> 1), a & 1);
    } else {
      for (int32_t c : s.conflict())
        EXPECT_NE(std::find(assumptions.begin(), assumptions.end(), c ^ 1), assumptions.end());
    }
  }
  EXPECT_GT(stopped, 12);
}

TEST(DpllSolverTest, LubySequence)
{
  const uint32_t expected[] = {1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 1};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(DpllSolver::luby(i + 1), expected[i]) << i + 1;
  EXPECT_EQ(DpllSolver::luby(0x7FFFFFFFu), 0x40000000u);
}

TEST(DpllSolverTest, LubyUnitSaturates)
{
  // an agility that always doubles the unit, from a unit that overflows
  // 32 bits at its first doubling; every interval ends on the budget
  Configuration config;
  config.dpll.restart_strategy = 2;
  config.dpll.restart_initial = 0x40000000;
  config.dpll.agility_upper_threshold = -1.0;
  std::mt19937 rng(3);
  const std::vector<Lits> cnf = random_3sat(rng, 50, 213);
  DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < 50; ++i) s.new_var();
  for (Lits c : cnf) s.add_clause(c);
  int r = 2;
  for (int i = 0; i < 1000 && r == 2; ++i) r = s.solve_limited(Lits{}, 1, 0, 0, false);
  DpllSolver t(config.dpll, nullptr);
  for (int i = 0; i < 50; ++i) t.new_var();
  for (Lits c : cnf) t.add_clause(c);
  EXPECT_EQ(r, t.solve() ? 0 : 1);
}

TEST(DpllSolverTest, KeptTrailAndClausesAddedDuringTheSearch)
{
  Configuration config;
  DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < 4; ++i) s.new_var();
  Lits c1{0, 2};  // x0 | x1
  s.add_clause(c1);
  ASSERT_TRUE(s.solve(true));
  EXPECT_GT(s.decision_level(), 0);
  // clauses that the kept assignment falsifies wait for the next search
  for (Lits c : std::vector<Lits>{{1}, {3}, {4, 6}}) s.add_clause(c);
  ASSERT_FALSE(s.solve());
  EXPECT_EQ(s.unsat_level(), 0);
  EXPECT_TRUE(s.conflict().empty());
}

TEST(DpllSolverTest, BacktrackPointsAndUnsatLevels)
{
  Configuration config;
  DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < 2; ++i) s.new_var();
  Lits c{0, 2};
  s.add_clause(c);
  const int32_t p1 = s.push_backtrack_point();
  Lits u1{1};
  s.add_clause(u1);
  EXPECT_TRUE(s.solve());
  EXPECT_EQ(s.model_value(1), tblt::l_True);
  s.push_backtrack_point();
  Lits u2{3};
  s.add_clause(u2);
  EXPECT_FALSE(s.solve());
  EXPECT_EQ(s.unsat_level(), 2);
  EXPECT_FALSE(s.solve());
  EXPECT_EQ(s.pop_backtrack_point(), p1 + 1);
  EXPECT_EQ(s.unsat_level(), -1);
  EXPECT_TRUE(s.solve());
  EXPECT_EQ(s.pop_backtrack_point(), p1);
  EXPECT_EQ(s.num_vars(), 2u);
  Lits a{1, 3};
  EXPECT_FALSE(s.solve(a));
  EXPECT_TRUE(s.solve());
}

TEST(DpllSolverTest, RefusesWhatIsNotAvailable)
{
  struct Case {
    void (*set)(Configuration&);
    const char* text;
  };
  const Case cases[] = {
      {[](Configuration& c) {
         c.dpll.preprocessor.mode = 1;
         c.proof_generation = true;
       },
       "proof generation is not compatible with SAT-level preprocessing"},
  };
  for (const Case& c : cases) {
    Configuration config;
    c.set(config);
    try {
      DpllSolver s(config.dpll, nullptr);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const tblt::Exception& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  Configuration config;
  DpllSolver s(config.dpll, nullptr);
  EXPECT_THROW(s.unimplemented_1(), tblt::Exception);
  s.new_var();
  Lits bad{4};
  EXPECT_THROW(s.add_clause(bad), tblt::Exception);
  EXPECT_THROW(s.pop_backtrack_point(), tblt::Exception);
}

}  // namespace

namespace {

class Probe : public DpllSolver {
 public:
  using DpllSolver::DpllSolver;
  void decide(int32_t lit)
  {
    new_decision_level();
    enqueue(lit, nullptr);
  }
  Clause* propagate_now() { return propagate(); }
};

TEST(DpllDiagnosticsTest, ClausesDumpsTrailAndModel)
{
  Configuration config;
  Probe s(config.dpll, nullptr);
  std::ostringstream out;
  Clause* plain = Clause::alloc(false, 12, Lits{7, 10}, true, true);
  Clause* ext = Clause::alloc(true, 3, Lits{7, 10}, false, false);
  ext->set_label_var(4);
  const std::pair<Clause*, const char*> cases[] = {{plain, "C12LT(~3 5 S:A L:-1 lrnt:1)"},
                                                   {ext, "C3(~3 5 S:A L:4 lrnt:0)"}};
  for (const auto& c : cases) {
    out.str("");
    s.print_clause(out, c.first);
    EXPECT_EQ(out.str(), c.second);
    c.first->release();
  }

  out.str("");
  s.dump(out);
  EXPECT_EQ(out.str(), "BEGIN DPLL DUMP\n  BEGIN VARS\n  END VARS\nEND DPLL DUMP\n");
  out.str("");
  s.print_proof(out);
  EXPECT_EQ(out.str(), "ERROR, NO UNSAT PROOF!\n");

  for (int i = 0; i < 3; ++i) s.new_var();
  Lits bin{2, 0};
  s.add_clause(bin);
  s.decide(1);  // ~0, then 1 by the clause
  ASSERT_EQ(s.propagate_now(), nullptr);
  s.decide(5);
  out.str("");
  s.print_trail(out, false);
  EXPECT_EQ(out.str(),
            "----- 0 -----\n----- 1 -----\n~0: <NULL>\n 1: <NULL> <- C0(0 1 S:A L:-1 lrnt:0)\n"
            "----- 2 -----\n~2: <NULL>\n\n");
  out.str("");
  s.print_trail(out, true);
  EXPECT_EQ(out.str(), "----- 0 -----\n----- 1 -----\n----- 2 -----\n\n");
  out.str("");
  s.dump(out);
  EXPECT_NE(out.str().find("  --- 2 ---\n  reason: 0\n  assigns: l_False\n  level: 2\n  term: 0\n"
                           "  activity: 0\n  trail_pos: 2\n  polarity: l_Undef\n"),
            std::string::npos)
      << out.str();

  // the model trace only above verbosity 3
  tblt::Logger logger;
  logger.out = &out;
  logger.set_all_sections(true);
  s.set_logger(&logger, "DPLL", "");
  for (int verbosity = 3; verbosity <= 4; ++verbosity) {
    logger.verbosity = verbosity;
    out.str("");
    s.log_model();
    EXPECT_EQ(out.str(), verbosity == 3 ? "" : "BOOLEAN MODEL:\n ~0 : \n  1 : \n ~2 : \n");
  }
  s.set_logger(&logger, "DPLL", "");  // loggers owned elsewhere are not deleted
}

TEST(DpllDiagnosticsTest, Statistics)
{
  Configuration config;
  config.proof_generation = true;
  std::mt19937 rng(9);
  const std::vector<Lits> cnf = random_3sat(rng, 30, 180);
  DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < 30; ++i) s.new_var();
  for (Lits c : cnf) s.add_clause(c);
  ASSERT_FALSE(s.solve());
  tblt::DpllStatistics st;
  s.get_statistics(st);
  EXPECT_EQ(st.checks, 1u);
  EXPECT_EQ(st.conflicts, s.stat_conflicts());
  EXPECT_EQ(st.decisions, s.stat_decisions());
  EXPECT_EQ(st.restarts, s.stat_restarts());
  EXPECT_GT(st.propagations, 0u);
  EXPECT_GT(st.watched_clauses_visited, 0u);
  EXPECT_EQ(st.theory_conflicts + st.theory_propagations, 0u);
  std::ostringstream out;
  s.print_proof(out);
  EXPECT_EQ(out.str(), "TODO\n");
}

TEST(DpllSolverTest, RemovingClausesAndLearnts)
{
  std::mt19937 rng(13);
  for (int round = 0; round < 10; ++round) {
    const std::vector<Lits> cnf = random_3sat(rng, 40, 190);
    Configuration config;
    DpllSolver s(config.dpll, nullptr), rest(config.dpll, nullptr);
    for (int i = 0; i < 40; ++i) {
      s.new_var();
      rest.new_var();
    }
    // every third clause taken out before the search: the rest's answer
    std::unordered_set<Clause*> drop;
    for (size_t i = 0; i < cnf.size(); ++i) {
      Lits c = cnf[i], copy = cnf[i];
      Clause* added = s.add_clause(c);
      if (i % 3 == 0)
        drop.insert(added);
      else
        rest.add_clause(copy);
    }
    EXPECT_EQ(s.remove_clauses(drop), drop.size());
    const bool expected = rest.solve();
    EXPECT_EQ(s.solve(), expected) << "round " << round;
    // the learnt clauses go; the answer stays
    const size_t learnts = s.learnts().size();
    EXPECT_EQ(s.remove_learnts(), learnts);
    EXPECT_TRUE(s.learnts().empty());
    EXPECT_EQ(s.solve(), expected) << "round " << round;
  }
}

}  // namespace
