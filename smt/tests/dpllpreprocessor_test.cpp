/* The DPLL engine's clause-level preprocessor on tiny clause sets: the
   bounds of variable elimination, subsumption and strengthening across
   backtrack points, satisfied clauses set aside and brought back by pops,
   the model extension, re-elimination and reintroduction, read through the
   clause states and the statistics lines. The brute-force soundness runs
   are in dpll_test.cpp. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/pre/DpllPreprocessor.h"

namespace {

using tblt::Configuration;
using tblt::DpllPreprocessor;
using tblt::DpllSolver;
using tblt::dpll::Clause;
typedef std::vector<int32_t> Lits;

int32_t pos(int32_t v) { return 2 * v; }
int32_t negl(int32_t v) { return 2 * v + 1; }

/* An engine with a preprocessor, a captured log and n variables, all frozen
   except those named, so that only they can be eliminated. Clauses added
   through it are kept alive, so that their states can be read after the
   engine dropped them. */
class Engine {
 public:
  explicit Engine(int n, std::vector<int32_t> free_vars = {}, int mode = 1,
                  void (*tune)(Configuration&) = nullptr)
  {
    config.dpll.preprocessor.mode = mode;
    if (tune) tune(config);
    s.reset(new DpllSolver(config.dpll, nullptr));
    logger.out = &log;
    logger.verbosity = 2;
    s->set_logger(&logger, "", "");
    for (int i = 0; i < n; ++i) s->new_var();
    for (int i = 0; i < n; ++i) s->freeze_var(i, true);
    for (int32_t v : free_vars) s->freeze_var(v, false);
  }
  ~Engine()
  {
    s.reset();
    for (Clause* c : kept) c->release();
  }
  Clause* add(Lits lits)
  {
    Clause* c = s->add_clause(lits);
    if (c) {
      c->retain();
      kept.push_back(c);
    }
    return c;
  }
  DpllPreprocessor& pre() { return *s->preprocessor(); }
  /* The value of a statistics line of the last messages, or -1. */
  long stat(const std::string& name) const
  {
    const std::string text = log.str();
    const size_t at = text.rfind(name);
    if (at == std::string::npos) return -1;
    return std::stol(text.substr(at + name.size()));
  }
  bool model_satisfies(const std::vector<Lits>& clauses) const
  {
    for (const Lits& c : clauses) {
      bool sat = false;
      for (int32_t l : c) sat = sat || s->model_value(l >> 1) == (l & 1);
      if (!sat) return false;
    }
    return true;
  }

  Configuration config;
  tblt::Logger logger;
  std::ostringstream log;
  std::unique_ptr<DpllSolver> s;
  std::vector<Clause*> kept;
};

std::string states(const std::vector<Clause*>& cs)
{
  std::string out;
  for (const Clause* c : cs) out += DpllPreprocessor::state_letter(c);
  return out;
}

// ------------------------------------------------------------ elimination bounds

TEST(DpllPreprocessorTest, EliminationBounds)
{
  struct Case {
    const char* name;
    int pos_clauses, neg_clauses;  // clauses (v | a_i) and (~v | b_j)
    int pos_width, neg_width;      // extra literals of each clause
    bool tautologies;              // every pair resolves to a tautology
    int clause_limit, grow;
    bool eliminated;
  };
  const Case cases[] = {
      {"grow 0: as many resolvents as clauses", 2, 2, 1, 1, false, 20, 0, true},
      {"grow 0: one resolvent more", 3, 2, 1, 1, false, 20, 0, false},
      {"grow 1: one resolvent more", 3, 2, 1, 1, false, 20, 1, true},
      {"resolvent of 20 literals", 1, 1, 10, 10, false, 20, 0, true},
      {"resolvent of 21 literals", 1, 1, 10, 11, false, 20, 0, false},
      {"no size limit", 1, 1, 10, 11, false, 0, 0, true},
      {"pure variable", 3, 0, 1, 0, false, 20, 0, true},
      {"only tautologies", 3, 3, 1, 1, true, 20, 0, true},
      {"20 and 21 occurrences are tried", 20, 21, 1, 1, true, 20, 0, true},
      {"21 occurrences on both sides are not", 21, 21, 1, 1, true, 20, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    static int clause_limit, grow;
    clause_limit = k.clause_limit;
    grow = k.grow;
    // variable 0 is v, 1 is the shared x of the tautologies, then fresh ones
    const int extra = k.pos_clauses * k.pos_width + k.neg_clauses * k.neg_width;
    Engine e(2 + extra, {0}, 1, [](Configuration& c) {
      c.dpll.preprocessor.clause_size_limit = clause_limit;
      c.dpll.preprocessor.elimination_grow_limit = grow;
    });
    int32_t next = 2;
    std::vector<Clause*> original;
    for (int side = 0; side < 2; ++side) {
      const int count = side == 0 ? k.pos_clauses : k.neg_clauses;
      const int width = side == 0 ? k.pos_width : k.neg_width;
      for (int i = 0; i < count; ++i) {
        Lits c{side == 0 ? pos(0) : negl(0)};
        if (k.tautologies) c.push_back(side == 0 ? pos(1) : negl(1));
        for (int w = 0; w < width; ++w) c.push_back(pos(next++));
        original.push_back(e.add(c));
      }
    }
    ASSERT_TRUE(e.pre().preprocess());
    EXPECT_EQ(e.pre().is_eliminated(0), k.eliminated);
    EXPECT_EQ(e.stat("number of eliminated vars: "), k.eliminated ? 1 : -1);
    EXPECT_EQ(states(original), std::string(original.size(), k.eliminated ? 'N' : 'A'));
    if (k.eliminated) {
      EXPECT_EQ(e.pre().elim_pos_clauses(0).size(), static_cast<size_t>(k.pos_clauses));
      EXPECT_EQ(e.pre().elim_neg_clauses(0).size(), static_cast<size_t>(k.neg_clauses));
      const size_t resolvents = k.tautologies ? 0 : size_t(k.pos_clauses) * k.neg_clauses;
      ASSERT_EQ(e.pre().rewrite_trail().size(), 1u);
      EXPECT_EQ(e.pre().rewrite_trail()[0]->resolvents_.size(), resolvents);
      EXPECT_EQ(e.s->clauses().size(), resolvents);
      // the model extension satisfies every original clause
      ASSERT_TRUE(e.s->solve());
      for (const Clause* c : original) {
        bool sat = false;
        for (uint32_t i = 0; i < c->size(); ++i)
          sat = sat || e.s->model_value((*c)[i] >> 1) == ((*c)[i] & 1);
        EXPECT_TRUE(sat);
      }
    } else {
      EXPECT_TRUE(e.pre().elim_skip(0));
      EXPECT_FALSE(e.pre().in_candidate_heap(0));
    }
  }
}

TEST(DpllPreprocessorTest, CandidateKeysDoNotOverflow)
{
  // 50000 clauses on each side: the product of the counts needs 64 bits
  Engine e(4, {0});
  for (int i = 0; i < 50000; ++i) {
    Lits p{pos(0), pos(2)}, n{negl(0), pos(3)};
    e.s->add_clause(p);
    e.s->add_clause(n);
  }
  EXPECT_TRUE(e.pre().in_candidate_heap(0));
  EXPECT_EQ(e.pre().candidate_key(0), int64_t(2500000000));
}

TEST(DpllPreprocessorTest, ResolventKinds)
{
  // a resolvent with a true literal waits inactive in the level list; a
  // unit resolvent is asserted
  Engine e(4, {0});
  Lits a{pos(0), pos(1), pos(2)}, b{negl(0), pos(3)};
  e.add(a);
  e.add(b);
  Lits unit{pos(1)};
  e.s->add_clause(unit);  // makes a's other literal true, without sweeping it
  ASSERT_TRUE(e.pre().eliminate_var(0));
  e.pre().compact_clauses();
  ASSERT_EQ(e.pre().level_clauses().size(), 1u);
  ASSERT_EQ(e.pre().level_clauses()[0].size(), 1u);
  EXPECT_EQ(states(e.pre().level_clauses()[0]), "I");

  // (binary clauses kept out of subsumption, which would shorten one)
  Engine u(3, {0}, 1, [](Configuration& c) { c.dpll.preprocessor.subsumption_size_limit = 2; });
  Lits c{pos(0), pos(1)}, d{negl(0), pos(1)};
  u.add(c);
  u.add(d);
  ASSERT_TRUE(u.pre().preprocess());
  ASSERT_TRUE(u.pre().is_eliminated(0));
  ASSERT_TRUE(u.s->solve());
  EXPECT_EQ(u.s->model_value(1), tblt::l_True);
}

// ------------------------------------------------------------ subsumption

TEST(DpllPreprocessorTest, SubsumptionAndStrengthening)
{
  struct Case {
    const char* name;
    std::vector<Lits> clauses;  // over variables 0..5, added in order
    std::vector<Lits> units;    // added after the clauses
    std::string states;         // of the clauses after the run
    long subsumed, strengthened;
    Lits shortened;             // the last clause afterwards, when strengthened
  };
  const Case cases[] = {
      {"equal clauses: the first deletes the second",
       {{pos(0), pos(1)}, {pos(0), pos(1)}}, {}, "AD", 1, 0, {}},
      {"a subset subsumes", {{pos(0), pos(1)}, {pos(0), pos(1), pos(2)}}, {}, "AD", 1, 0, {}},
      {"a literal false at level 0 need not occur",
       {{pos(0), pos(2), pos(3)}, {pos(0), pos(2), pos(1)}}, {{negl(3)}}, "AD", 1, 1, {}},
      {"self-subsumption",
       {{pos(0), pos(1)}, {negl(0), pos(1), pos(2)}}, {}, "AA", 0, 1, {pos(1), pos(2)}},
      {"no relation", {{pos(0), pos(1)}, {negl(0), pos(2), pos(3)}}, {}, "AA", -1, -1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine e(6);
    std::vector<Clause*> added;
    for (const Lits& c : k.clauses) added.push_back(e.add(c));
    for (Lits u : k.units) e.s->add_clause(u);
    ASSERT_TRUE(e.pre().preprocess());
    EXPECT_EQ(states(added), k.states);
    EXPECT_EQ(e.stat("number of subsumptions: "), k.subsumed);
    EXPECT_EQ(e.stat("strengthened clauses: "), k.strengthened);
    if (!k.shortened.empty()) {
      const Clause* c = added.back();
      Lits now(c->lits(), c->lits() + c->size());
      std::sort(now.begin(), now.end());
      EXPECT_EQ(now, k.shortened);
      // queued again as a subsumer, and in the lists of what it keeps only
      EXPECT_EQ(e.pre().occ_count(negl(0)), 0);
    }
  }
}

TEST(DpllPreprocessorTest, StrengtheningToUnits)
{
  // at level 0 the unit is asserted at once
  {
    Engine e(3);
    Lits c{pos(0), pos(1)}, d{negl(0), pos(1)};
    e.add(c);
    e.add(d);
    ASSERT_TRUE(e.pre().preprocess());
    EXPECT_EQ(e.s->value(pos(1)), tblt::l_True);
  }
  // above level 0 it waits for the levels to be rebuilt, and stays after
  // the point is popped: it holds without it
  {
    Engine e(3);
    Lits c{pos(0), pos(1)}, d{negl(0), pos(1)};
    e.add(c);
    e.add(d);
    e.s->push_backtrack_point();
    ASSERT_TRUE(e.pre().preprocess());
    EXPECT_EQ(e.s->value(pos(1)), tblt::l_True);
    EXPECT_EQ(e.s->decision_level(), 1);
    e.s->pop_backtrack_point();
    EXPECT_EQ(e.s->value(pos(1)), tblt::l_True);
  }
}

TEST(DpllPreprocessorTest, NewerPointsSetOlderClausesAside)
{
  // a clause of a backtrack point never deletes or shortens an older
  // clause: the older one waits inactive and comes back with the pop
  Engine e(4);
  Clause* older = e.add({pos(0), pos(1), pos(2)});
  Clause* shortened = e.add({negl(0), pos(1), pos(3)});
  e.s->push_backtrack_point();
  Clause* newer = e.add({pos(0), pos(1)});
  ASSERT_TRUE(e.pre().preprocess());
  EXPECT_EQ(states({older, shortened, newer}), "IAA");
  EXPECT_EQ(shortened->size(), 3u);
  EXPECT_EQ(e.stat("number of subsumptions: "), 0);
  e.s->pop_backtrack_point();
  EXPECT_EQ(states({older, shortened}), "AA");
  ASSERT_TRUE(e.s->solve());
}

TEST(DpllPreprocessorTest, SizeLimitsOfSubsumption)
{
  // with clause_size_limit 0 every clause is queued, but candidates longer
  // than subsumption_size_limit are skipped and counted
  Engine e(6, {}, 1, [](Configuration& c) {
    c.dpll.preprocessor.clause_size_limit = 0;
    c.dpll.preprocessor.subsumption_size_limit = 3;
  });
  Clause* small = e.add({pos(0), pos(1)});
  Clause* big = e.add({pos(0), pos(1), pos(2), pos(3)});
  EXPECT_EQ(e.pre().subsumption_queue().size(), 2u);
  ASSERT_TRUE(e.pre().preprocess());
  EXPECT_EQ(states({small, big}), "AA");

  // with a size limit, a clause of exactly subsumption_size_limit
  // literals is not queued
  Engine f(6, {}, 1, [](Configuration& c) { c.dpll.preprocessor.subsumption_size_limit = 3; });
  f.add({pos(0), pos(1), pos(2)});
  f.add({pos(0), pos(1)});
  EXPECT_EQ(f.pre().subsumption_queue().size(), 1u);
}

// ------------------------------------------------------------ satisfied clauses

TEST(DpllPreprocessorTest, SatisfiedClausesAndPops)
{
  Engine e(4);
  Clause* root_sat = e.add({pos(0), pos(1)});
  Clause* point_sat = e.add({pos(2), pos(3)});
  Lits unit{pos(0)};
  e.s->add_clause(unit);
  e.s->push_backtrack_point();
  Clause* reason = e.add({pos(2)});  // (2 | ~b): the reason of 2 at level 1
  ASSERT_TRUE(e.pre().preprocess());
  // deleted for good, set aside until the pop, kept watched as a reason
  EXPECT_EQ(states({root_sat, point_sat, reason}), "DIL");
  EXPECT_EQ(e.pre().level_clauses()[1].size(), 2u);
  e.s->pop_backtrack_point();
  EXPECT_EQ(states({root_sat, point_sat}), "DA");
  EXPECT_EQ(e.pre().level_clauses().size(), 1u);
  EXPECT_TRUE(e.pre().level_clauses()[0].empty());
  EXPECT_EQ(e.pre().occ_count(pos(2)), 1);
  // the clause is watched again: with 2 false, 3 follows
  Lits assume{negl(2)};
  ASSERT_TRUE(e.s->solve(assume));
  EXPECT_EQ(e.s->model_value(3), tblt::l_True);
}

TEST(DpllPreprocessorTest, EliminationPhaseAndStatistics)
{
  // with phase 2, elimination and its statistics come on even solve counts
  Engine e(3, {0}, 1, [](Configuration& c) { c.dpll.preprocessor.elimination_phase = 2; });
  e.add({pos(0), pos(1)});
  e.add({negl(0), pos(2)});
  e.add({pos(1), pos(2)});
  ASSERT_TRUE(e.s->solve());  // solve count 1
  ASSERT_TRUE(e.pre().preprocess());
  EXPECT_FALSE(e.pre().is_eliminated(0));
  EXPECT_EQ(e.log.str().find("number of eliminated vars: "), std::string::npos);
  ASSERT_TRUE(e.s->solve());  // solve count 2
  ASSERT_TRUE(e.pre().preprocess());
  EXPECT_TRUE(e.pre().is_eliminated(0));
  EXPECT_EQ(e.stat("number of eliminated vars: "), 1);

  // nothing done, nothing written
  Engine quiet(2);
  quiet.add({pos(0), pos(1)});
  ASSERT_TRUE(quiet.pre().preprocess());
  EXPECT_EQ(quiet.log.str().find("number of"), std::string::npos);
  EXPECT_NE(quiet.log.str().find("starting preprocessing with "), std::string::npos);
}

// ------------------------------------------------------------ model extension

TEST(DpllPreprocessorTest, ModelExtension)
{
  struct Case {
    const char* name;
    std::vector<Lits> clauses;  // v is variable 0, the others are frozen
    Lits units;                 // asserted after the elimination
    tblt::lbool v;
  };
  const Case cases[] = {
      {"the stored clauses decide", {{pos(0), pos(1)}, {negl(0), pos(2)}}, {negl(1), pos(2)}, tblt::l_True},
      {"the other way", {{pos(0), pos(1)}, {negl(0), pos(2)}}, {pos(1), negl(2)}, tblt::l_False},
      {"no clauses: false", {{pos(1), pos(2)}}, {}, tblt::l_False},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine e(3, {0});
    for (const Lits& c : k.clauses) e.add(c);
    ASSERT_TRUE(e.pre().preprocess());
    ASSERT_TRUE(e.pre().is_eliminated(0));
    for (int32_t u : k.units) e.add({u});
    ASSERT_TRUE(e.s->solve());
    EXPECT_EQ(e.s->model_value(0), k.v);
    EXPECT_TRUE(e.model_satisfies(k.clauses));
  }
}

// ------------------------------------------------------------ re-elimination

TEST(DpllPreprocessorTest, ReeliminationAndReintroduction)
{
  struct Case {
    const char* name;
    bool try_reelimination;
    bool reeliminated;
  };
  const Case cases[] = {{"eliminated again", true, true}, {"put back", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    static bool again;
    again = k.try_reelimination;
    Engine e(4, {0}, 1, [](Configuration& c) { c.dpll.preprocessor.try_reelimination = again; });
    Clause* p = e.add({pos(0), pos(1)});
    Clause* n = e.add({negl(0), pos(2)});
    ASSERT_TRUE(e.pre().preprocess());
    ASSERT_TRUE(e.pre().is_eliminated(0));
    ASSERT_EQ(e.pre().rewrite_trail()[0]->resolvents_.size(), 1u);
    Clause* resolvent = e.pre().rewrite_trail()[0]->resolvents_[0];
    resolvent->retain();
    e.kept.push_back(resolvent);
    Clause* fresh = e.add({negl(0), pos(3)});
    EXPECT_EQ(e.pre().reappeared_first(), 0);
    EXPECT_EQ(e.pre().reappeared_last(), 0);
    ASSERT_TRUE(e.s->solve());
    EXPECT_EQ(e.pre().is_eliminated(0), k.reeliminated);
    EXPECT_EQ(e.pre().reappeared_first(), -1);
    if (k.reeliminated) {
      EXPECT_EQ(states({p, n, fresh, resolvent}), "NNNA");
      EXPECT_EQ(e.pre().elim_neg_clauses(0).size(), 2u);
    } else {
      // the clauses are back; the resolvent is withdrawn
      EXPECT_EQ(states({p, n, fresh, resolvent}), "AAAD");
      EXPECT_TRUE(e.pre().elim_skip(0));
    }
    EXPECT_TRUE(e.model_satisfies({{pos(0), pos(1)}, {negl(0), pos(2)}, {negl(0), pos(3)}}));
  }
}

TEST(DpllPreprocessorTest, ReintroductionWalksFromFirstToLastReappeared)
{
  // four pure variables eliminated one after the other; a clause over the
  // first and the third brings back the first three steps (the second did
  // not reappear), and the fourth stays
  Engine e(8, {0, 1, 2, 3}, 1, [](Configuration& c) { c.dpll.preprocessor.try_reelimination = false; });
  std::vector<Lits> clauses;
  for (int32_t v = 0; v < 4; ++v) clauses.push_back({pos(v), pos(v + 4)});
  for (const Lits& c : clauses) e.add(c);
  ASSERT_TRUE(e.pre().preprocess());
  ASSERT_EQ(e.pre().rewrite_trail().size(), 4u);
  std::vector<int32_t> t;
  for (const auto* s : e.pre().rewrite_trail()) t.push_back(s->var_);
  clauses.push_back({negl(t[0]), negl(t[2])});
  e.add(clauses.back());
  EXPECT_EQ(e.pre().reappeared_first(), t[0]);
  EXPECT_EQ(e.pre().reappeared_last(), t[2]);
  ASSERT_TRUE(e.s->solve());
  EXPECT_FALSE(e.pre().is_eliminated(t[0]));
  EXPECT_FALSE(e.pre().is_eliminated(t[1]));
  EXPECT_FALSE(e.pre().is_eliminated(t[2]));
  EXPECT_TRUE(e.pre().is_eliminated(t[3]));
  EXPECT_TRUE(e.model_satisfies(clauses));
}

TEST(DpllPreprocessorTest, ReintroducedVariablesAreDecidedAgain)
{
  // u and w come back with only a clause over the two of them: nothing
  // propagates them, so the search must decide them for the model to
  // satisfy the clause
  Engine e(3, {0, 1}, 1, [](Configuration& c) { c.dpll.preprocessor.try_reelimination = false; });
  e.add({pos(0), pos(2)});
  e.add({pos(1), pos(2)});
  ASSERT_TRUE(e.pre().preprocess());
  ASSERT_TRUE(e.pre().is_eliminated(0));
  ASSERT_TRUE(e.pre().is_eliminated(1));
  e.add({pos(2)});  // the stored clauses hold for good now
  e.add({pos(0), pos(1)});
  ASSERT_TRUE(e.s->solve());
  EXPECT_FALSE(e.pre().is_eliminated(0));
  EXPECT_FALSE(e.pre().is_eliminated(1));
  EXPECT_TRUE(e.model_satisfies({{pos(0), pos(2)}, {pos(1), pos(2)}, {pos(2)}, {pos(0), pos(1)}}));
}

TEST(DpllPreprocessorTest, AssumptionsOnEliminatedVariables)
{
  // an assumption over an eliminated variable brings it back for the call
  Engine e(3, {0});
  e.add({pos(0), pos(1)});
  e.add({negl(0), pos(2)});
  e.add({pos(1), pos(2)});
  ASSERT_TRUE(e.pre().preprocess());
  ASSERT_TRUE(e.pre().is_eliminated(0));
  Lits a{pos(0), negl(2)};
  EXPECT_FALSE(e.s->solve(a));
  Lits b{pos(0)};
  ASSERT_TRUE(e.s->solve(b));
  EXPECT_EQ(e.s->model_value(0), tblt::l_True);
  EXPECT_FALSE(e.pre().is_frozen_var(0));
}

TEST(DpllPreprocessorTest, UnitsOverEliminatedVariables)
{
  // a unit clause over an eliminated variable is asserted, not lost
  Engine e(2, {0});
  e.add({pos(0), pos(1)});
  ASSERT_TRUE(e.pre().preprocess());
  ASSERT_TRUE(e.pre().is_eliminated(0));
  e.add({pos(0)});
  EXPECT_EQ(e.s->value(pos(0)), tblt::l_True);
  e.add({negl(0)});
  EXPECT_FALSE(e.s->solve());
}

// ------------------------------------------------------------ backtrack points

TEST(DpllPreprocessorTest, PopReleasesThePointsClauses)
{
  // a variable made after the push and eliminated since: its step goes
  // with the pop, and nothing of the point stays in a container
  Engine e(3, {0, 1});
  e.add({pos(0), pos(2)});
  e.add({negl(0), pos(1)});
  const int32_t b = e.s->push_backtrack_point();
  const int32_t x = e.s->new_var();
  e.add({pos(x), pos(2)});
  e.add({negl(x), pos(1)});
  e.add({pos(0), negl(1), pos(2)});
  ASSERT_TRUE(e.pre().preprocess());
  ASSERT_FALSE(e.pre().rewrite_trail().empty());
  e.s->pop_backtrack_point();
  EXPECT_EQ(e.s->num_vars(), static_cast<uint32_t>(b));
  for (const auto* s : e.pre().all_steps()) EXPECT_NE(s->var_, x);
  for (uint32_t l = 0; l < 2 * e.s->num_vars(); ++l)
    for (const Clause* c : e.pre().occurrences(static_cast<int32_t>(l)))
      EXPECT_LT(DpllPreprocessor::label_of(c), b);
  ASSERT_TRUE(e.s->solve());
  EXPECT_TRUE(e.model_satisfies({{pos(0), pos(2)}, {negl(0), pos(1)}}));
}

TEST(DpllPreprocessorTest, RemovingTheLastVariable)
{
  Engine e(2);
  const int32_t b = e.s->push_backtrack_point();
  e.s->new_var();
  e.s->pop_backtrack_point();
  EXPECT_EQ(e.pre().recent_var_base(), b);
}

}  // namespace
