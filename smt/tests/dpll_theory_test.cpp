/* The DPLL engine with a theory: a small theory over the engine's own
   variables that forbids some partial assignments (cubes) propagates,
   explains (eagerly or lazily), reports conflicts and hands over lemmas;
   answers, models, final conflicts, proofs and stored lemmas are checked
   against truth tables. Directed cases for the lemma guards and backjumps,
   the statistics and the dumps. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/dpll/DpllGhostFilter.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/TheoryManagerInterface.h"
#include "smt/tests/dpll_check.h"

namespace {

using dpll_check::Lits;
using dpll_check::ProofChecker;
using dpll_check::Table;
using tblt::Configuration;
using tblt::DpllSolver;
using tblt::l_False;
using tblt::l_True;
using tblt::l_Undef;
using tblt::lbool;
using tblt::lit_Undef;
using tblt::dpll::Clause;

/* Forbids every assignment that makes all literals of one of its cubes
   true. Knows variables 0 to n-1. */
class CubeTheory : public tblt::TheoryManagerInterface {
 public:
  CubeTheory(const DpllSolver& s, int n, std::vector<Lits> cubes, uint32_t seed)
      : cubes(std::move(cubes)), s_(s), n_(n), val_(n, l_Undef), rng_(seed)
  {
  }
  ~CubeTheory() override
  {
    EXPECT_EQ(pushes_, 0) << "unbalanced backtrack points";
  }

  // settings of the run
  bool implications = true;
  bool lazy = false;
  int lemma_per_mille = 0;
  std::vector<Lits> cubes;
  std::set<int32_t> live_ids;
  uint64_t lemmas_given = 0, conflicts_given = 0;

  void new_decision_level() override { lim_.push_back(asserted_.size()); }
  void cancel_until(int32_t level) override
  {
    while (lim_.size() > static_cast<size_t>(level)) {
      while (asserted_.size() > lim_.back()) {
        val_[asserted_.back() >> 1] = l_Undef;
        asserted_.pop_back();
      }
      lim_.pop_back();
    }
    conflict_ = false;
  }
  void push_backtrack_point() override { ++pushes_; }
  void pop_backtrack_point() override
  {
    --pushes_;
    // a pop may take back literals of the lowest levels (those implied
    // through the popped point): they leave the theory too
    std::vector<int32_t> kept;
    std::vector<size_t> lim;
    size_t level = 0;
    for (size_t i = 0; i < asserted_.size(); ++i) {
      while (level < lim_.size() && lim_[level] == i) {
        lim.push_back(kept.size());
        ++level;
      }
      if (s_.value(asserted_[i]) == l_True)
        kept.push_back(asserted_[i]);
      else
        val_[asserted_[i] >> 1] = l_Undef;
    }
    while (level < lim_.size()) {
      lim.push_back(kept.size());
      ++level;
    }
    asserted_ = kept;
    lim_ = lim;
  }
  void add_atom(tblt::Term*, int32_t) override {}
  void remove_atom(tblt::Term*, int32_t) override {}
  bool is_theory_var(int32_t var) const override { return var < n_; }

  void assert_literal(int32_t lit, bool) override
  {
    // the engine hands each literal over once, at its own level
    EXPECT_EQ(s_.value(lit), l_True);
    // after a pop the lowest level is handed over again
    if (lim_.empty() && val_[lit >> 1] == static_cast<lbool>(lit & 1)) return;
    EXPECT_EQ(val_[lit >> 1], l_Undef) << "literal " << lit << " handed over twice";
    EXPECT_EQ(static_cast<int32_t>(lim_.size()), s_.decision_level());
    val_[lit >> 1] = static_cast<lbool>(lit & 1);
    asserted_.push_back(lit);
  }
  bool partial_check() override
  {
    find_cube();
    if (!conflict_ && lemma_per_mille && pick(0, 999) < lemma_per_mille && !cubes.empty()) {
      const Lits& c = cubes[pick(0, static_cast<int>(cubes.size()) - 1)];
      Lits lemma;
      for (int32_t l : c) lemma.push_back(l ^ 1);
      pending_.push_back({lemma, pick(0, 3)});
    }
    return true;
  }
  bool complete_check() override
  {
    // every assigned variable has been handed over
    for (int v = 0; v < n_; ++v)
      if (s_.value(2 * v) != l_Undef) {
        EXPECT_EQ(val_[v], s_.value(2 * v)) << "variable " << v << " never handed over";
      }
    find_cube();
    if (conflict_) return true;
    // the asserted literals must extend to an assignment that avoids
    // every cube (variables held back by the engine included)
    std::vector<int> free;
    for (int v = 0; v < n_; ++v)
      if (val_[v] == l_Undef) free.push_back(v);
    for (uint32_t m = 0; m < (1u << free.size()); ++m) {
      bool ok = true;
      for (const Lits& c : cubes) {
        bool all = true;
        for (int32_t l : c) {
          const int v = l >> 1;
          lbool b = val_[v];
          if (b == l_Undef) {
            const size_t i = std::find(free.begin(), free.end(), v) - free.begin();
            b = ((m >> i) & 1) ? l_True : l_False;
          }
          all = all && b == static_cast<lbool>(l & 1);
        }
        if (all) {
          ok = false;
          break;
        }
      }
      if (ok) return true;
    }
    conflict_ = true;
    conflict_lits_ = asserted_;
    ++conflicts_given;
    return true;
  }
  bool has_conflict() const override { return conflict_; }
  void get_conflict(std::vector<int32_t>& out) override
  {
    for (int32_t l : conflict_lits_) EXPECT_EQ(s_.value(l), l_True) << "conflict over " << l;
    out = conflict_lits_;
  }
  int32_t check_model() override { return -1; }
  void compute_models() override {}

  int32_t next_implied_literal() override
  {
    if (!implications) return lit_Undef;
    for (const Lits& c : cubes) {
      int32_t open = lit_Undef;
      bool rest_true = true;
      for (int32_t l : c) {
        if (val_[l >> 1] == static_cast<lbool>(l & 1)) continue;
        if (open == lit_Undef && s_.value(l) == l_Undef) {
          open = l;
        } else {
          rest_true = false;
          break;
        }
      }
      if (!rest_true || open == lit_Undef) continue;
      Lits why;
      for (int32_t l : c)
        if (l != open) why.push_back(l);
      explanations_[open ^ 1] = why;
      return open ^ 1;
    }
    return lit_Undef;
  }
  bool explain_literal(int32_t lit, bool required, std::vector<int32_t>& out) override
  {
    out.clear();
    if (!required && lazy && pick(0, 1)) return false;
    auto it = explanations_.find(lit);
    EXPECT_NE(it, explanations_.end()) << "explanation of a literal never implied";
    if (it == explanations_.end()) return false;
    for (int32_t l : it->second) EXPECT_EQ(s_.value(l), l_True) << "stale explanation";
    out = it->second;
    return true;
  }

  bool has_lemmas() override { return !pending_.empty(); }
  int32_t get_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent) override
  {
    out = pending_.front().first;
    const int flags = pending_.front().second;
    pending_.pop_front();
    indexed = flags & 1;
    permanent = (flags & 2) != 0;
    const int32_t id = next_id_++;
    live_ids.insert(id);
    ++lemmas_given;
    return id;
  }
  tblt::dpll::proof::TheoryProof* lemma_proof(int32_t id) override
  {
    EXPECT_TRUE(live_ids.count(id));
    return new tblt::dpll::proof::TheoryProof(nullptr, nullptr);
  }
  void release_lemma(int32_t id) override
  {
    EXPECT_TRUE(live_ids.count(id)) << "lemma " << id << " released twice";
    live_ids.erase(id);
  }
  tblt::dpll::proof::TheoryProof* conflict_proof() override
  {
    return new tblt::dpll::proof::TheoryProof(nullptr, nullptr);
  }
  tblt::dpll::proof::TheoryProof* explanation_proof(int32_t) override
  {
    return new tblt::dpll::proof::TheoryProof(nullptr, nullptr);
  }

  std::set<int32_t> view() const { return std::set<int32_t>(asserted_.begin(), asserted_.end()); }
  /* A clause that every model of the theory satisfies, activation
     literals aside: it holds the negation of a cube. */
  bool implies(const std::set<int32_t>& clause) const
  {
    for (const Lits& c : cubes) {
      bool all = true;
      for (int32_t l : c) all = all && clause.count(l ^ 1);
      if (all) return true;
    }
    // the refutation of the asserted literals by the complete check
    std::set<int32_t> asserted;
    for (int32_t l : clause)
      if ((l >> 1) < n_) asserted.insert(l ^ 1);
    return !extends(asserted);
  }
  /* Some assignment containing the literals avoids every cube. */
  bool extends(const std::set<int32_t>& lits) const
  {
    for (uint32_t m = 0; m < (1u << n_); ++m) {
      bool ok = true;
      for (int32_t l : lits) ok = ok && ((l >> 1) >= n_ || (((m >> (l >> 1)) & 1) != 0) == ((l & 1) == 0));
      for (size_t i = 0; i < cubes.size() && ok; ++i) {
        bool all = true;
        for (int32_t l : cubes[i]) all = all && (((m >> (l >> 1)) & 1) != 0) == ((l & 1) == 0);
        ok = !all;
      }
      if (ok) return true;
    }
    return false;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  void find_cube()
  {
    if (conflict_) return;
    for (const Lits& c : cubes) {
      bool all = true;
      for (int32_t l : c) all = all && val_[l >> 1] == static_cast<lbool>(l & 1);
      if (all) {
        conflict_ = true;
        conflict_lits_ = c;
        ++conflicts_given;
        return;
      }
    }
  }

  const DpllSolver& s_;
  int n_;
  std::vector<lbool> val_;
  std::vector<int32_t> asserted_;
  std::vector<size_t> lim_;
  bool conflict_ = false;
  Lits conflict_lits_;
  std::map<int32_t, Lits> explanations_;
  std::deque<std::pair<Lits, int>> pending_;
  int32_t next_id_ = 1;
  int pushes_ = 0;
  std::mt19937 rng_;
};

struct TheoryRun {
  bool proofs;
  bool lazy;
  bool store;
  bool ghosts;
  int lemma_per_mille;
  int sets;
};

class DpllTheoryTest : public ::testing::TestWithParam<TheoryRun> {};

TEST_P(DpllTheoryTest, AgreesWithTruthTables)
{
  const TheoryRun& run = GetParam();
  std::mt19937 rng(17 + run.lemma_per_mille + 2 * run.proofs + 4 * run.lazy + 8 * run.store + 16 * run.ghosts);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint64_t sat = 0, unsat = 0, theory_conflicts = 0, theory_props = 0, lemmas = 0, proofs = 0,
           stored = 0;
  for (int set = 0; set < run.sets; ++set) {
    Configuration config;
    config.dpll.restart_strategy = pick(0, 3);
    config.dpll.restart_initial = 2 * pick(1, 3);
    config.dpll.branching_random_frequency = pick(0, 1) ? 0.2 : 0.0;
    config.dpll.store_tlemmas = run.store;
    config.dpll.ghost_filtering = run.ghosts;
    config.proof_generation = run.proofs;
    config.random_seed = set + 1;
    DpllSolver s(config.dpll, nullptr);
    const int n = pick(2, 10);
    std::vector<Lits> cubes(pick(0, n));
    for (Lits& c : cubes) {
      const int len = pick(1, 3);
      for (int k = 0; k < len; ++k) c.push_back(2 * pick(0, n - 1) + pick(0, 1));
      std::sort(c.begin(), c.end());
      c.erase(std::unique(c.begin(), c.end()), c.end());
    }
    CubeTheory theory(s, n, cubes, static_cast<uint32_t>(set));
    theory.implications = pick(0, 3) != 0;
    theory.lazy = run.lazy;
    theory.lemma_per_mille = run.lemma_per_mille;
    s.set_theory_manager(&theory);
    for (int i = 0; i < n; ++i) s.new_var();
    Table table(n);
    // the frames of backtrack points: their activation literal and models
    std::vector<std::pair<int32_t, std::vector<uint64_t>>> frames;
    std::vector<Lits> inputs;
    std::vector<std::vector<Lits>> frame_clauses(1);
    std::vector<uint64_t> models = table.all();
    for (const Lits& c : cubes) {
      Lits neg;
      for (int32_t l : c) neg.push_back(l ^ 1);
      table.restrict(models, neg);
    }
    frames.push_back({-1, models});
    const int ops = pick(3, 10);
    for (int op = 0; op < ops; ++op) {
      const std::string where = "set " + std::to_string(set) + " op " + std::to_string(op);
      const int kind = pick(0, 8);
      if (kind <= 3) {
        const int count = pick(1, 2 * n);
        for (int c = 0; c < count; ++c) {
          Lits lits;
          const int len = pick(1, 4);
          for (int k = 0; k < len; ++k) lits.push_back(2 * pick(0, n - 1) + pick(0, 1));
          Lits given = lits;
          s.add_clause(lits, false, true);
          table.restrict(frames.back().second, given);
          if (frames.back().first >= 0) given.push_back(frames.back().first ^ 1);
          std::sort(given.begin(), given.end());
          given.erase(std::unique(given.begin(), given.end()), given.end());
          frame_clauses.back().push_back(given);
        }
      } else if (kind == 4) {
        const int32_t v = s.push_backtrack_point();
        frames.push_back({2 * v, frames.back().second});
        frame_clauses.emplace_back();
      } else if (kind == 5 && frames.size() > 1) {
        s.pop_backtrack_point();
        frames.pop_back();
        frame_clauses.pop_back();
      } else {
        Lits assumptions;
        const int na = pick(0, std::min(n, 3));
        for (int k = 0; k < na; ++k) assumptions.push_back(2 * pick(0, n - 1) + pick(0, 1));
        const bool limited = pick(0, 3) == 0;
        const int r = limited ? s.solve_limited(assumptions, pick(1, 4), 0, 0, false)
                              : (s.solve(assumptions) ? 0 : 1);
        if (r == 2) {
          ASSERT_TRUE(limited) << where;
          continue;
        }
        std::vector<uint64_t> m = frames.back().second;
        table.assume(m, assumptions);
        ASSERT_EQ(r == 0, Table::any(m)) << where;
        if (r == 0) {
          ++sat;
          std::set<int32_t> model;
          for (int v = 0; v < static_cast<int>(s.num_vars()); ++v)
            if (s.model_value(v) != l_Undef) model.insert(2 * v + s.model_value(v));
          for (const auto& fc : frame_clauses)
            for (const Lits& c : fc) {
              bool ok = false;
              // (a variable the engine left unassigned satisfies a tautology)
              for (int32_t l : c) ok = ok || model.count(l) || std::count(c.begin(), c.end(), l ^ 1);
              ASSERT_TRUE(ok) << where << ": the model falsifies a clause "
                              << ::testing::PrintToString(c) << " model "
                              << ::testing::PrintToString(model);
            }
          for (int32_t a : assumptions) ASSERT_TRUE(model.count(a)) << where;
          ASSERT_TRUE(theory.extends(model)) << where << ": the model is no model of the theory "
                                             << ::testing::PrintToString(model) << " cubes "
                                             << ::testing::PrintToString(cubes) << " theory "
                                             << ::testing::PrintToString(theory.view());
          continue;
        }
        ++unsat;
        Lits responsible;
        for (int32_t c : s.conflict()) {
          ASSERT_NE(std::find(assumptions.begin(), assumptions.end(), c ^ 1), assumptions.end())
              << where << ": the final conflict names no assumption";
          responsible.push_back(c ^ 1);
        }
        m = frames.back().second;
        table.assume(m, responsible);
        ASSERT_FALSE(Table::any(m)) << where << ": the final conflict is satisfiable";
        if (run.proofs) {
          tblt::proof::Proof* p = s.get_proof();
          ASSERT_NE(p, nullptr) << where;
          ProofChecker checker;
          for (const auto& fc : frame_clauses) checker.inputs.insert(fc.begin(), fc.end());
          for (int32_t a : assumptions) checker.assumable.insert(a);
          for (const auto& f : frames)
            if (f.first >= 0) checker.assumable.insert(f.first);
          checker.theory_lemma = [&](const std::set<int32_t>& c) { return theory.implies(c); };
          std::set<int32_t> derived;
          ASSERT_TRUE(checker.clause_of(p, derived)) << where;
          ASSERT_TRUE(derived.empty()) << where;
          ++proofs;
        }
      }
      if (run.store) {
        for (const Clause* c : s.stored_tlemmas()) {
          std::set<int32_t> lits(c->lits(), c->lits() + c->size());
          ASSERT_TRUE(theory.implies(lits)) << where << ": a stored lemma the theory does not imply";
          ++stored;
        }
      }
    }
    while (s.num_btpoints() > 0) s.pop_backtrack_point();
    theory_conflicts += s.stat_theory_conflicts();
    theory_props += s.stat_theory_propagations();
    lemmas += theory.lemmas_given;
    tblt::DpllStatistics st;
    s.get_statistics(st);
    EXPECT_EQ(st.theory_conflicts, s.stat_theory_conflicts());
    EXPECT_EQ(st.conflicts, s.stat_conflicts());
  }
  EXPECT_GT(sat, 0u);
  EXPECT_GT(unsat, 0u);
  EXPECT_GT(theory_conflicts, 0u);
  EXPECT_GT(theory_props, 0u);
  if (run.lemma_per_mille) {
    EXPECT_GT(lemmas, 0u);
  }
  if (run.proofs) {
    EXPECT_GT(proofs, 0u);
  }
  if (run.store) {
    EXPECT_GT(stored, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DpllTheoryTest,
                         ::testing::Values(TheoryRun{false, false, false, false, 0, 400},
                                           TheoryRun{false, true, false, false, 100, 400},
                                           TheoryRun{true, false, false, false, 50, 300},
                                           TheoryRun{true, true, true, false, 100, 300},
                                           TheoryRun{false, true, true, false, 200, 300},
                                           TheoryRun{false, true, false, true, 100, 400},
                                           TheoryRun{true, false, true, true, 50, 300}));

}  // namespace

namespace {

/* Hands over the lemmas and implications it is given. */
class ScriptTheory : public tblt::TheoryManagerInterface {
 public:
  void new_decision_level() override {}
  void cancel_until(int32_t) override {}
  void push_backtrack_point() override {}
  void pop_backtrack_point() override {}
  void add_atom(tblt::Term*, int32_t) override {}
  void remove_atom(tblt::Term*, int32_t) override {}
  bool is_theory_var(int32_t) const override { return true; }
  void assert_literal(int32_t, bool) override {}
  bool partial_check() override { return true; }
  bool complete_check() override { return true; }
  bool has_conflict() const override { return false; }
  void get_conflict(std::vector<int32_t>&) override {}
  int32_t check_model() override { return -1; }
  void compute_models() override {}
  int32_t next_implied_literal() override
  {
    if (implied.empty()) return lit_Undef;
    const int32_t l = implied.front().first;
    why = implied.front().second;
    implied.pop_front();
    return l;
  }
  bool explain_literal(int32_t, bool, std::vector<int32_t>& out) override
  {
    out = why;
    return true;
  }
  bool has_lemmas() override { return !lemmas.empty(); }
  int32_t get_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent) override
  {
    out = lemmas.front();
    lemmas.pop_front();
    indexed = false;
    permanent = true;
    return ++ids;
  }
  tblt::dpll::proof::TheoryProof* lemma_proof(int32_t) override { return nullptr; }
  void release_lemma(int32_t) override {}
  tblt::dpll::proof::TheoryProof* conflict_proof() override { return nullptr; }
  tblt::dpll::proof::TheoryProof* explanation_proof(int32_t) override { return nullptr; }

  std::deque<Lits> lemmas;
  std::deque<std::pair<int32_t, Lits>> implied;
  Lits why;
  int32_t ids = 0;
};

/* Opens decision levels and assigns literals as a test needs them. */
class Probe : public DpllSolver {
 public:
  using DpllSolver::DpllSolver;
  void decide(const Lits& lits)
  {
    new_decision_level();
    for (int32_t l : lits) enqueue(l, nullptr);
  }
  void assign(int32_t l) { enqueue(l, nullptr); }
};

Lits lits_of(const Clause* c) { return Lits(c->lits(), c->lits() + c->size()); }

TEST(DpllTheoryLemmaTest, GuardsAndStoredLemmas)
{
  // activation variables 10 and 20
  Configuration config;
  config.dpll.store_tlemmas = true;
  Probe s(config.dpll, nullptr);
  ScriptTheory t;
  s.set_theory_manager(&t);
  for (int i = 0; i < 10; ++i) s.new_var();
  ASSERT_EQ(s.push_backtrack_point(), 10);
  for (int i = 0; i < 9; ++i) s.new_var();
  ASSERT_EQ(s.push_backtrack_point(), 20);
  for (int i = 0; i < 5; ++i) s.new_var();
  t.lemmas = {{2 * 15, 2 * 3 + 1}, {2 * 22, 2 * 1}, {2 * 3, 2 * 4}};
  EXPECT_EQ(s.add_theory_lemmas(), l_True);
  ASSERT_EQ(s.stored_tlemmas().size(), 3u);
  std::vector<std::set<int32_t>> got;
  for (const Clause* c : s.stored_tlemmas()) got.emplace_back(c->lits(), c->lits() + c->size());
  EXPECT_EQ(got[0], (std::set<int32_t>{30, 7, 21}));  // guarded by ~10
  EXPECT_EQ(got[1], (std::set<int32_t>{44, 2, 41}));  // guarded by ~20
  EXPECT_EQ(got[2], (std::set<int32_t>{6, 8}));       // older than both points
  // a pop drops the stored lemmas of its point
  s.pop_backtrack_point();
  EXPECT_EQ(s.stored_tlemmas().size(), 2u);
}

TEST(DpllTheoryLemmaTest, BackjumpsOfConflictingAndSatisfiedLemmas)
{
  Configuration config;
  ScriptTheory t;
  {
    // both literals false at level 3, one backtrack point: back to level 2
    Probe s(config.dpll, nullptr);
    s.set_theory_manager(&t);
    for (int i = 0; i < 4; ++i) s.new_var();
    s.push_backtrack_point();  // variable 4, level 1
    s.decide({1});
    s.decide({3, 5});
    t.lemmas = {{2, 4}};
    EXPECT_EQ(s.add_theory_lemmas(), l_True);
    EXPECT_EQ(s.decision_level(), 2);
  }
  {
    // the same at level 1: refuted at the backtrack point
    Probe s(config.dpll, nullptr);
    s.set_theory_manager(&t);
    for (int i = 0; i < 4; ++i) s.new_var();
    s.push_backtrack_point();
    s.assign(3);
    s.assign(5);
    t.lemmas = {{2, 4}};
    EXPECT_EQ(s.add_theory_lemmas(), l_False);
    EXPECT_EQ(s.unsat_level(), 1);
    EXPECT_FALSE(s.solve());
  }
  {
    // a true literal at level 5: back to level 4; a unit lemma only waits
    Probe s(config.dpll, nullptr);
    s.set_theory_manager(&t);
    for (int i = 0; i < 6; ++i) s.new_var();
    s.push_backtrack_point();
    s.decide({1});
    s.decide({2});
    s.decide({4});
    s.decide({6});
    t.lemmas = {{8}};
    EXPECT_EQ(s.add_theory_lemmas(), l_True);
    EXPECT_EQ(s.decision_level(), 5);
    t.lemmas = {{0, 6}};
    EXPECT_EQ(s.add_theory_lemmas(), l_True);
    EXPECT_EQ(s.decision_level(), 4);
    EXPECT_TRUE(s.solve());
    EXPECT_EQ(s.model_value(4), l_True);  // the unit lemma holds
  }
}

TEST(DpllTheoryLemmaTest, ExplanationClauseOrder)
{
  Configuration config;
  Probe s(config.dpll, nullptr);
  ScriptTheory t;
  s.set_theory_manager(&t);
  for (int i = 0; i < 3; ++i) s.new_var();
  s.decide({0});
  s.assign(2);
  t.implied = {{4, {0, 2}}};
  EXPECT_TRUE(s.theory_propagate());
  ASSERT_EQ(s.learnts().size(), 1u);
  EXPECT_EQ(lits_of(s.learnts()[0]), (Lits{4, 3, 1}));  // (lit, ~b, ~a)
  EXPECT_TRUE(s.learnts()[0]->theory_lemma());
  EXPECT_EQ(s.value(4), l_True);
  EXPECT_EQ(s.stat_theory_propagations(), 1u);
}

}  // namespace
