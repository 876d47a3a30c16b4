/* All-SAT enumeration and model minimisation of the DPLL engine against
   truth tables: projections on important variables reported exactly once,
   minimised cubes that extend only to models, polarity filters, a callback
   that stops the enumeration, and the ghost-literal filter's index. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllGhostFilter.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/tests/dpll_check.h"

namespace {

/* The differential runs are shortened under the sanitizers; a Release
   build runs them in full. */
#if defined(__SANITIZE_ADDRESS__)
const int kScale = 5;
#else
const int kScale = 1;
#endif

using dpll_check::Lits;
using tblt::Configuration;
using tblt::DpllSolver;
using tblt::l_False;
using tblt::l_True;
using tblt::l_Undef;
using tblt::lbool;
using tblt::Term;
using tblt::TermManager;
using tblt::dpll::Clause;

/* A projection: for each important variable in order, 0 false, 1 true,
   2 not given. */
typedef std::vector<int> Cube;

/* Collects the models the engine reports, as cubes over the important
   variables; answers false at the stop-th model (0: never). */
class Collector : public tblt::AllSatModelFoundHook {
 public:
  Collector(const DpllSolver& s, const std::vector<int32_t>& important) : s_(s), important_(important) {}
  bool model_found(const std::vector<uintptr_t>& model) override
  {
    Cube c(important_.size(), 2);
    for (uintptr_t t : model) {
      const uint32_t v = s_.find_var(reinterpret_cast<Term*>(t & ~uintptr_t(1)));
      const size_t i = std::find(important_.begin(), important_.end(), static_cast<int32_t>(v)) -
                       important_.begin();
      EXPECT_LT(i, important_.size()) << "a model literal of an unimportant variable";
      if (i < important_.size()) c[i] = (t & 1) ? 0 : 1;
    }
    cubes.push_back(c);
    return stop == 0 || static_cast<int>(cubes.size()) < stop;
  }
  std::vector<Cube> cubes;
  int stop = 0;

 private:
  const DpllSolver& s_;
  std::vector<int32_t> important_;
};

/* The assignments (bit i = variable i) that satisfy the clauses. */
std::vector<uint32_t> models_of(int n, const std::vector<Lits>& clauses)
{
  std::vector<uint32_t> out;
  for (uint32_t m = 0; m < (1u << n); ++m) {
    bool ok = true;
    for (size_t i = 0; i < clauses.size() && ok; ++i) {
      bool sat = false;
      for (int32_t l : clauses[i]) sat = sat || (((m >> (l >> 1)) & 1) != 0) == ((l & 1) == 0);
      ok = sat;
    }
    if (ok) out.push_back(m);
  }
  return out;
}

Cube project(uint32_t m, const std::vector<int32_t>& important)
{
  Cube c;
  for (int32_t v : important) c.push_back((m >> v) & 1);
  return c;
}

bool extends(const Cube& full, const Cube& cube)
{
  for (size_t i = 0; i < cube.size(); ++i)
    if (cube[i] != 2 && cube[i] != full[i]) return false;
  return true;
}

struct Engine {
  explicit Engine(const Configuration& config, int n) : s(config.dpll, &tm)
  {
    for (int i = 0; i < n; ++i) {
      Term* a = tm.make_constant(tm.declare_symbol("a" + std::to_string(i), tm.bool_type));
      int32_t v;
      s.get_var(a, v);
    }
  }
  TermManager tm;
  DpllSolver s;
};

struct AllSatRun {
  bool minimize;
  bool duplicates;
  lbool polarity;
  int sets;
};

class DpllAllSatTest : public ::testing::TestWithParam<AllSatRun> {};

TEST_P(DpllAllSatTest, ProjectionsAgreeWithTruthTables)
{
  const AllSatRun& run = GetParam();
  std::mt19937 rng(5 + run.minimize + 2 * run.duplicates + 4 * run.polarity);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint64_t reported = 0, dropped = 0;
  for (int set = 0; set < run.sets / kScale; ++set) {
    Configuration config;
    config.dpll.allsat_minimize_model = run.minimize;
    config.dpll.allsat_allow_duplicates = run.duplicates;
    config.dpll.restart_initial = 2 * pick(1, 3);
    config.random_seed = set + 3;
    const int n = pick(1, 14);
    Engine e(config, n);
    DpllSolver& s = e.s;
    std::vector<std::vector<Lits>> frames(1);
    const int levels = pick(0, 2);
    for (int f = 0; f <= levels; ++f) {
      if (f > 0) {
        s.push_backtrack_point();
        frames.emplace_back();
      }
      const int count = pick(0, 2 * n);
      for (int c = 0; c < count; ++c) {
        Lits lits;
        const int len = pick(1, 4);
        for (int k = 0; k < len; ++k) lits.push_back(2 * pick(0, n - 1) + pick(0, 1));
        frames.back().push_back(lits);
        s.add_clause(lits, false, true);
      }
    }
    for (int round = 0; round < 2; ++round) {
      const std::string where = "set " + std::to_string(set) + " round " + std::to_string(round);
      std::vector<int32_t> important;
      for (int v = 0; v < n; ++v)
        if (pick(0, 2) != 0) important.push_back(v);
      if (important.size() > 9) important.resize(9);
      // no important variable means every variable
      if (important.empty() && n > 9) important.push_back(0);
      std::vector<int32_t> projected = important;
      if (important.empty())
        for (int v = 0; v < n; ++v) projected.push_back(v);
      std::vector<Lits> all;
      for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
      std::set<Cube> truth;
      for (uint32_t m : models_of(n, all)) truth.insert(project(m, projected));
      Collector hook(s, projected);
      const int r = s.all_sat(&hook, important, run.polarity);
      reported += hook.cubes.size();
      ASSERT_EQ(r, static_cast<int>(hook.cubes.size())) << where;
      if (run.polarity != l_Undef) {
        // only literals of the filter's value; every cube extends to a
        // model, and every model extends some cube
        for (const Cube& c : hook.cubes) {
          bool some = false;
          for (const Cube& t : truth) some = some || extends(t, c);
          ASSERT_TRUE(some) << where;
          for (int x : c) ASSERT_TRUE(x == 2 || x == (run.polarity == l_True ? 1 : 0)) << where;
        }
        for (const Cube& t : truth) {
          bool covered = false;
          for (const Cube& c : hook.cubes) covered = covered || extends(t, c);
          ASSERT_TRUE(covered) << where << ": a model no cube covers";
        }
      } else if (run.minimize) {
        // every completion of a cube is a projection of a model
        for (const Cube& c : hook.cubes) {
          std::vector<size_t> open;
          for (size_t i = 0; i < c.size(); ++i)
            if (c[i] == 2) open.push_back(i);
          dropped += open.size();
          for (uint32_t m = 0; m < (1u << open.size()); ++m) {
            Cube full = c;
            for (size_t i = 0; i < open.size(); ++i) full[open[i]] = (m >> i) & 1;
            ASSERT_TRUE(truth.count(full)) << where << ": a cube extends to a non-model";
          }
        }
        for (const Cube& t : truth) {
          bool covered = false;
          for (const Cube& c : hook.cubes) covered = covered || extends(t, c);
          ASSERT_TRUE(covered) << where << ": a model no cube covers";
        }
      } else {
        std::set<Cube> got(hook.cubes.begin(), hook.cubes.end());
        if (!run.duplicates) {
          ASSERT_EQ(got.size(), hook.cubes.size()) << where << ": a projection reported twice";
        }
        ASSERT_EQ(got, truth) << where;
      }
      // a second round after popping the innermost point
      if (frames.size() < 2) break;
      s.pop_backtrack_point();
      frames.pop_back();
    }
  }
  EXPECT_GT(reported, 0u);
  if (run.minimize && run.polarity == l_Undef) {
    EXPECT_GT(dropped, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DpllAllSatTest,
                         ::testing::Values(AllSatRun{false, false, l_Undef, 700},
                                           AllSatRun{true, false, l_Undef, 500},
                                           AllSatRun{false, true, l_Undef, 400},
                                           AllSatRun{true, true, l_Undef, 200},
                                           AllSatRun{false, false, l_True, 100},
                                           AllSatRun{false, false, l_False, 100}));
// 2000 clause sets in all

TEST(DpllAllSatTest, DirectedCases)
{
  // x (true) and y (false), no backtrack point: the callback gets (x, not y)
  {
    Configuration config;
    Engine e(config, 2);
    Lits c1{0}, c2{3};  // x, not y
    e.s.add_clause(c1);
    e.s.add_clause(c2);
    Collector hook(e.s, {0, 1});
    EXPECT_EQ(e.s.all_sat(&hook, {0, 1}, l_Undef), 1);
    ASSERT_EQ(hook.cubes.size(), 1u);
    EXPECT_EQ(hook.cubes[0], (Cube{1, 0}));
  }
  // no variable at all: -2 and All-SAT mode off
  {
    Configuration config;
    DpllSolver s(config.dpll, nullptr);
    Collector hook(s, {});
    EXPECT_EQ(s.all_sat(&hook, {}, l_Undef), -2);
    EXPECT_TRUE(s.solve());
  }
  // an empty projection without backtrack points ends after one model
  {
    Configuration config;
    Engine e(config, 2);
    DpllSolver& s = e.s;
    s.new_var();  // a variable without a term is never projected
    Collector hook(s, {});
    EXPECT_EQ(s.all_sat(&hook, {2}, l_Undef), 1);
    ASSERT_EQ(hook.cubes.size(), 1u);
  }
}

TEST(DpllAllSatTest, StoppingCallback)
{
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    Configuration config;
    config.dpll.allsat_minimize_model = round % 2;
    const int n = 8;
    Engine e(config, n);
    Engine fresh(config, n);
    std::vector<Lits> clauses;
    for (int c = 0; c < 12; ++c) {
      Lits l;
      for (int k = 0; k < 3; ++k) l.push_back(2 * static_cast<int>(rng() % n) + static_cast<int>(rng() % 2));
      Lits copy = l;
      e.s.add_clause(l, false, true);
      fresh.s.add_clause(copy, false, true);
      clauses.push_back(l);
    }
    if (round % 3 == 0) {
      e.s.push_backtrack_point();
      fresh.s.push_backtrack_point();
    }
    Collector hook(e.s, {0, 1, 2, 3, 4, 5, 6, 7});
    hook.stop = 1;
    Lits assumptions{static_cast<int32_t>(rng() % (2 * n))};
    const bool expected = fresh.s.solve(assumptions);
    try {
      e.s.all_sat(&hook, {0, 1, 2, 3, 4, 5, 6, 7}, l_Undef);
      EXPECT_TRUE(hook.cubes.empty()) << "the enumeration ended without a model";
    } catch (const DpllSolver::interrupted& x) {
      EXPECT_STREQ(x.what(), "AllSat hook returned false, aborting");
      EXPECT_EQ(e.s.decision_level(), e.s.num_btpoints());
    }
    // the interrupted enumeration blocked nothing: a fresh engine's answer
    EXPECT_EQ(e.s.solve(assumptions), expected) << "round " << round;
    if (expected) {
      EXPECT_EQ(e.s.model_value(assumptions[0] >> 1), assumptions[0] & 1);
    }
  }
}

TEST(DpllMinimizeModelTest, MinimisedModelsSatisfyEveryClause)
{
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint64_t unassigned = 0, fixed_kept = 0;
  for (int set = 0; set < 400; ++set) {
    Configuration config;
    config.dpll.minimize_model = true;
    const int n = pick(1, 12);
    DpllSolver s(config.dpll, nullptr);
    for (int i = 0; i < n; ++i) s.new_var();
    std::vector<std::vector<Lits>> frames(1);
    const int levels = pick(0, 2);
    for (int f = 0; f <= levels; ++f) {
      if (f > 0) {
        s.push_backtrack_point();
        frames.emplace_back();
      }
      for (int c = pick(0, 3 * n); c > 0; --c) {
        Lits lits;
        for (int k = pick(1, 4); k > 0; --k) lits.push_back(2 * pick(0, n - 1) + pick(0, 1));
        frames.back().push_back(lits);
        s.add_clause(lits, false, true);
      }
    }
    Lits assumptions;
    for (int k = pick(0, 2); k > 0; --k) assumptions.push_back(2 * pick(0, n - 1) + pick(0, 1));
    if (!s.solve(assumptions)) continue;
    for (int32_t a : assumptions) {
      ASSERT_EQ(s.model_value(a >> 1), a & 1) << "set " << set << ": an assumption was unassigned";
      ++fixed_kept;
    }
    for (const auto& f : frames)
      for (const Lits& c : f) {
        bool sat = false;
        // (a tautology needs no value)
        for (int32_t l : c) sat = sat || s.model_value(l >> 1) == (l & 1) || std::count(c.begin(), c.end(), l ^ 1);
        ASSERT_TRUE(sat) << "set " << set << ": a clause without a true literal";
      }
    for (int v = 0; v < n; ++v) unassigned += s.model_value(v) == l_Undef;
  }
  EXPECT_GT(unassigned, 0u);
  EXPECT_GT(fixed_kept, 0u);
}

// ------------------------------------------------------------ ghost filter

/* Clause records for the index; released at the end of the test. */
struct Clauses {
  Clause* make(const Lits& lits)
  {
    Clause* c = Clause::alloc(false, static_cast<int32_t>(all.size()), lits, false, false);
    all.push_back(c);
    return c;
  }
  ~Clauses()
  {
    for (Clause* c : all) c->release();
  }
  std::vector<Clause*> all;
};

TEST(DpllGhostFilterTest, GhostsAndUndo)
{
  Configuration config;
  DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < 4; ++i) s.new_var();
  Clauses cs;
  {
    // nothing indexed without a theory manager unless every literal is
    tblt::DpllGhostFilter f(&s, false);
    f.add_clause(cs.make({0, 2}));
    EXPECT_EQ(f.occurrences(0), nullptr);
    EXPECT_FALSE(f.is_ghost_var(0));
  }
  tblt::DpllGhostFilter f(&s, true);
  Clause* ab = cs.make({0, 2});
  f.add_clause(ab);
  EXPECT_EQ(ab->refs(), 3u);  // the owner's and one per indexed literal
  // a (0) true after b (2): a is a ghost; the variable of c (4) is one
  // too, having no clause
  Lits b{2}, a{0};
  s.add_clause(b);
  s.add_clause(a);
  EXPECT_TRUE(f.is_ghost_lit(0, true));
  EXPECT_FALSE(f.is_ghost_lit(2, true));  // b is first: a came later
  EXPECT_TRUE(f.is_ghost_var(2));
  EXPECT_TRUE(f.is_ghost_lit(6, true));  // no list at all

  // a clause added and removed inside a push leaves no trace; one still
  // indexed at the pop leaves every list
  f.push();
  Clause* cd = cs.make({4, 6});
  Clause* ce = cs.make({5, 7});
  f.add_clause(cd);
  f.add_clause(ce);
  f.remove_clause(cd);
  f.remove_clause(cd);  // a second removal takes no second reference
  EXPECT_EQ(cd->refs(), 2u);
  f.pop();
  EXPECT_EQ(cd->refs(), 1u);
  EXPECT_EQ(ce->refs(), 1u);
  EXPECT_TRUE(f.occurrences(5)->empty());
  EXPECT_TRUE(f.occurrences(4)->empty());

  // a variable kept before a push stays kept after the pop
  f.keep_var(0);
  f.push();
  f.keep_var(0);
  f.keep_var(1);
  f.pop();
  EXPECT_FALSE(f.is_ghost_lit(0, true));
  EXPECT_TRUE(f.is_ghost_lit(0, false));
  EXPECT_TRUE(f.is_ghost_var(1));
}

}  // namespace
