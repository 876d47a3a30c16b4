/* The ie-local proof builder: random refutations of the DPLL engine over
   clauses with mixed atoms (equalities between constants that only one
   group each can express) are rebuilt so that they still replay to the
   empty clause and no resolution on another variable lies below one on a
   mixed variable; and the cases of the rewrite rules one by one. */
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
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"

namespace {

using tblt::Term;
using tblt::TermManager;
using tblt::dpll::Clause;
using tblt::dpll::proof::BooleanResolutionChain;
using tblt::dpll::proof::ClauseHyp;
using tblt::itp::AtomClassifier;
using tblt::itp::IeLocalProofBuilder;
using tblt::proof::Proof;
typedef std::set<int32_t> Lits;

/* Two groups: group 0 speaks of x0..x3, group 1 of y0..y3; the Boolean
   constants s0..s3 are in both; xi = yj is mixed. */
struct Vocabulary {
  TermManager tm;
  tblt::Configuration config;
  tblt::DpllSolver engine;
  AtomClassifier classifier;
  std::vector<int32_t> a_vars, b_vars, shared_vars, mixed_vars;

  explicit Vocabulary(bool simplify) : engine(with(config, simplify).dpll, &tm)
  {
    classifier.dpll_ = &engine;
    classifier.create_group();
    classifier.create_group();
    tblt::Type* u = tm.get_simple_type("U");
    std::vector<Term*> xs, ys;
    for (int i = 0; i < 4; ++i) {
      xs.push_back(tm.make_constant(tm.declare_symbol("x" + std::to_string(i), u)));
      ys.push_back(tm.make_constant(tm.declare_symbol("y" + std::to_string(i), u)));
    }
    for (int i = 0; i < 3; ++i) {
      a_vars.push_back(var(tm.make_equal(xs[i], xs[i + 1])));
      classifier.add_atom(a_vars.back(), 0);
      b_vars.push_back(var(tm.make_equal(ys[i], ys[i + 1])));
      classifier.add_atom(b_vars.back(), 1);
    }
    for (int i = 0; i < 4; ++i) {
      shared_vars.push_back(var(tm.make_constant(tm.declare_symbol("s" + std::to_string(i), tm.bool_type))));
      classifier.add_atom(shared_vars.back(), 0);
      classifier.add_atom(shared_vars.back(), 1);
    }
    for (int i = 0; i < 4; ++i) mixed_vars.push_back(var(tm.make_equal(xs[i], ys[(i + 1) % 4])));
  }
  static const tblt::Configuration& with(tblt::Configuration& c, bool simplify)
  {
    c.proof_generation = true;
    c.interpolation = true;
    c.dpll.proof_simplification = simplify;
    return c;
  }
  int32_t var(Term* t)
  {
    int32_t v = -1;
    engine.get_var(t, v);
    return v;
  }
  bool mixed(int32_t lit) const
  {
    return std::find(mixed_vars.begin(), mixed_vars.end(), lit >> 1) != mixed_vars.end();
  }
};

/* Replays a proof strictly: every step's premise holds the pivot and the
   clause before the step its complement. Fails the test otherwise. */
class Replay {
 public:
  explicit Replay(const Vocabulary& v) : v_(v) {}

  const Lits& clause(Proof* root)
  {
    std::vector<Proof*> stack{root};
    while (!stack.empty()) {
      Proof* n = stack.back();
      if (memo_.count(n)) {
        stack.pop_back();
        continue;
      }
      if (auto* h = dynamic_cast<ClauseHyp*>(n)) {
        Lits c;
        for (uint32_t i = 0; i < h->clause->size(); ++i) c.insert((*h->clause)[i]);
        memo_[n] = {c, false};
        stack.pop_back();
        continue;
      }
      auto* ch = dynamic_cast<BooleanResolutionChain*>(n);
      if (!ch) {
        ADD_FAILURE() << "unexpected node";
        memo_[n] = {};
        stack.pop_back();
        continue;
      }
      bool pushed = false;
      if (!memo_.count(ch->first)) {
        stack.push_back(ch->first);
        pushed = true;
      }
      for (auto& s : ch->steps)
        if (!memo_.count(s.second)) {
          stack.push_back(s.second);
          pushed = true;
        }
      if (pushed) continue;
      stack.pop_back();
      Lits acc = memo_[ch->first].lits;
      bool other_below = memo_[ch->first].other_pivot_below;
      for (auto& s : ch->steps) {
        const Info& p = memo_[s.second];
        EXPECT_TRUE(p.lits.count(s.first)) << "premise without the pivot " << s.first;
        EXPECT_TRUE(acc.count(s.first ^ 1)) << "clause without the complement of " << s.first;
        if (v_.mixed(s.first) && (other_below || p.other_pivot_below)) ++violations;
        other_below = other_below || p.other_pivot_below || !v_.mixed(s.first);
        acc.insert(p.lits.begin(), p.lits.end());
        acc.erase(s.first);
        acc.erase(s.first ^ 1);
        if (v_.mixed(s.first)) ++mixed_steps;
      }
      memo_[n] = {acc, other_below};
    }
    return memo_[root].lits;
  }

  int violations = 0;
  int mixed_steps = 0;

 private:
  struct Info {
    Lits lits;
    bool other_pivot_below = false;
  };
  const Vocabulary& v_;
  std::map<Proof*, Info> memo_;
};

TEST(IeLocalTest, RandomRefutationsBecomeLocalAndStillReplay)
{
  std::mt19937 rng(120);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int refutations = 0, rewritten = 0;
  for (int round = 0; round < 150; ++round) {
    Vocabulary v(round % 2 == 1);
    std::vector<Clause*> records;
    bool unsat = false;
    for (int k = 0; k < 80 && !unsat; ++k) {
      const int g = pick(0, 1);
      const std::vector<int32_t>& own = g == 0 ? v.a_vars : v.b_vars;
      std::vector<int32_t> lits;
      const int len = pick(1, 3);
      for (int l = 0; l < len; ++l) {
        const int kind = pick(0, 2);
        const std::vector<int32_t>& from = kind == 0 ? own : kind == 1 ? v.shared_vars : v.mixed_vars;
        lits.push_back(2 * from[pick(0, static_cast<int>(from.size()) - 1)] + pick(0, 1));
      }
      std::vector<int32_t> copy = lits;
      Clause* c = v.engine.add_clause(copy);
      if (c) {
        v.classifier.add_clause(c, g);
        for (int32_t l : lits)
          if (!v.mixed(l)) v.classifier.add_atom(l >> 1, g);
      }
      unsat = v.engine.unsat_level() >= 0 || (k % 8 == 7 && !v.engine.solve());
    }
    if (!unsat && v.engine.solve()) continue;
    Proof* root = v.engine.get_proof();
    ASSERT_NE(root, nullptr);
    ++refutations;
    IeLocalProofBuilder builder(&v.classifier);
    BooleanResolutionChain* local = builder.build(root);
    ASSERT_NE(local, nullptr);
    if (local != root) ++rewritten;
    Replay replay(v);
    EXPECT_TRUE(replay.clause(local).empty()) << "round " << round;
    EXPECT_EQ(replay.violations, 0) << "round " << round;
    // building again from the same proof gives the same shape
    BooleanResolutionChain* again = builder.build(root);
    Replay replay2(v);
    EXPECT_TRUE(replay2.clause(again).empty());
    EXPECT_EQ(replay2.mixed_steps, replay.mixed_steps);
    Proof::release(again);
    Proof::release(local);
  }
  EXPECT_GT(refutations, 60);
  EXPECT_GT(rewritten, 20);
}

// ------------------------------------------------------------ single rules

class IeLocalRuleTest : public ::testing::Test {
 protected:
  IeLocalRuleTest() : v(false), builder(&v.classifier) {}
  ~IeLocalRuleTest() override
  {
    for (Proof* p : nodes) Proof::release(p);
  }
  Proof* leaf(std::vector<int32_t> lits)
  {
    nodes.push_back(new ClauseHyp(Clause::alloc(false, 0, lits, false, false)));
    return nodes.back();
  }
  BooleanResolutionChain* chain(Proof* first, int32_t pivot, Proof* premise)
  {
    first->acquire();
    premise->acquire();
    auto* c = new BooleanResolutionChain(first);
    c->add_step(pivot, premise);
    nodes.push_back(c);
    return c;
  }
  std::vector<int32_t> lits(Proof* n)
  {
    const auto* s = builder.clause_of(n).literals();
    return s ? *s : std::vector<int32_t>();
  }
  int32_t pos(int32_t var) const { return 2 * var; }
  int32_t neg(int32_t var) const { return 2 * var + 1; }

  Vocabulary v;
  IeLocalProofBuilder builder;
  std::vector<Proof*> nodes;
};

TEST_F(IeLocalRuleTest, ResolveAndSetRaised)
{
  const int32_t a = v.mixed_vars[0], b = v.shared_vars[0], x = v.shared_vars[1];
  Proof* left = leaf({neg(a), pos(x)});
  Proof* right = leaf({pos(a), pos(b)});
  Proof* lacking = leaf({pos(x)});
  builder.compute_clauses(left);
  builder.compute_clauses(right);
  builder.compute_clauses(lacking);
  // a premise without its pivot literal stands for the resolvent
  EXPECT_EQ(builder.resolve(lacking, pos(a), right, nullptr), lacking);
  EXPECT_EQ(builder.resolve(lacking, pos(a), lacking, nullptr), lacking);
  EXPECT_EQ(builder.resolve(left, pos(a), lacking, nullptr), lacking);
  // with a hint whose clause passes the check, the storage is shared
  Proof* hint = chain(left, pos(a), right);
  builder.compute_clauses(hint);
  Proof* r = builder.resolve(left, pos(a), right, hint);
  EXPECT_NE(r, hint);
  EXPECT_EQ(lits(r), (std::vector<int32_t>{pos(b), pos(x)}));
  EXPECT_GE(builder.clause_of(r).holders(), 2u);
  // a hint clause that is no resolvent is not taken
  Proof* r2 = builder.resolve(left, pos(a), right, right);
  EXPECT_EQ(lits(r2), (std::vector<int32_t>{pos(b), pos(x)}));
  EXPECT_EQ(builder.clause_of(r2).holders(), 1u);
  // a negative mixed pivot is recorded positive, the premises exchanged
  auto* flipped = dynamic_cast<BooleanResolutionChain*>(builder.resolve(right, neg(a), left, nullptr));
  ASSERT_NE(flipped, nullptr);
  EXPECT_EQ(flipped->first, left);
  EXPECT_EQ(flipped->steps[0].first, pos(a));
  EXPECT_EQ(flipped->steps[0].second, right);
  EXPECT_EQ(lits(flipped), (std::vector<int32_t>{pos(b), pos(x)}));
  // an empty hint clause always passes: the node keeps it
  Proof* empty = leaf({});
  builder.compute_clauses(empty);
  EXPECT_TRUE(lits(builder.resolve(left, pos(a), right, empty)).empty());

  builder.set_raised(left, left);
  builder.set_raised(left, right);  // raised to itself before: allowed
  builder.set_raised(left, right);
  EXPECT_EQ(builder.get_raised(left), right);
  EXPECT_EQ(builder.get_raised(right), right);
  try {
    builder.set_raised(left, lacking);
    FAIL() << "no error";
  } catch (const IeLocalProofBuilder::error& e) {
    EXPECT_EQ(e.message(), "set_raised on an already-raised proof");
  }
}

TEST_F(IeLocalRuleTest, RaiseRules)
{
  const int32_t a = v.mixed_vars[0], a2 = v.mixed_vars[1];
  const int32_t b = v.shared_vars[0], x = v.shared_vars[1], y = v.shared_vars[2];
  {
    // the worked case: the resolution on a moves above the one on b
    Proof* c = leaf({neg(b), pos(x)});
    Proof* p = leaf({pos(b), neg(a)});
    Proof* s = leaf({pos(a), pos(y)});
    Proof* r = chain(c, pos(b), p);
    Proof* q = chain(r, pos(a), s);
    builder.compute_clauses(q);
    auto* res = dynamic_cast<BooleanResolutionChain*>(builder.raise(q));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(lits(res), (std::vector<int32_t>{pos(x), pos(y)}));
    ASSERT_EQ(res->steps.size(), 1u);
    EXPECT_EQ(res->steps[0].first, neg(b));
    EXPECT_EQ(res->steps[0].second, c);
    auto* inner = dynamic_cast<BooleanResolutionChain*>(res->first);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->first, p);
    EXPECT_EQ(inner->steps[0].first, pos(a));
    EXPECT_EQ(inner->steps[0].second, s);
    EXPECT_EQ(builder.get_raised(q), res);
    builder.clear();
  }
  {
    // two leaves over a negative mixed pivot: a new node, premises
    // exchanged, positive pivot
    Proof* r = leaf({pos(a), pos(x)});
    Proof* s = leaf({neg(a), pos(y)});
    Proof* q = chain(r, neg(a), s);
    builder.compute_clauses(q);
    auto* res = dynamic_cast<BooleanResolutionChain*>(builder.raise(q));
    ASSERT_NE(res, nullptr);
    EXPECT_NE(res, q);
    EXPECT_EQ(res->first, s);
    EXPECT_EQ(res->steps[0].first, pos(a));
    EXPECT_EQ(res->steps[0].second, r);
    EXPECT_EQ(lits(res), (std::vector<int32_t>{pos(x), pos(y)}));
    builder.clear();
  }
  {
    // left premise on a mixed pivot, right premise a leaf: unchanged
    Proof* r = chain(leaf({neg(a2), neg(a)}), pos(a2), leaf({pos(a2)}));
    Proof* q = chain(r, pos(a), leaf({pos(a), pos(x)}));
    builder.compute_clauses(q);
    EXPECT_EQ(builder.raise(q), q);
    builder.clear();
  }
  {
    // a leaf over a negative pivot against a resolution on a mixed pivot:
    // the same resolution with the positive pivot
    Proof* f = leaf({pos(a), pos(x)});
    Proof* s = chain(leaf({neg(a2), neg(a)}), pos(a2), leaf({pos(a2)}));
    Proof* q = chain(f, neg(a), s);
    builder.compute_clauses(q);
    auto* res = dynamic_cast<BooleanResolutionChain*>(builder.raise(q));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->first, s);
    EXPECT_EQ(res->steps[0].first, pos(a));
    EXPECT_EQ(res->steps[0].second, f);
    EXPECT_EQ(lits(res), (std::vector<int32_t>{pos(x)}));
    builder.clear();
  }
  {
    // right case: the outer premise resolves with both premises of the
    // right resolution, joined on its pivot with the node as hint
    Proof* r = leaf({neg(a), pos(x)});
    Proof* t1 = leaf({neg(b), pos(a)});
    Proof* t2 = leaf({pos(b), pos(a)});
    Proof* s = chain(t1, pos(b), t2);
    Proof* q = chain(r, pos(a), s);
    builder.compute_clauses(q);
    auto* res = dynamic_cast<BooleanResolutionChain*>(builder.raise(q));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->steps[0].first, pos(b));
    EXPECT_EQ(lits(res), (std::vector<int32_t>{pos(x)}));
    Replay replay(v);
    EXPECT_EQ(replay.clause(res), (Lits{pos(x)}));
    EXPECT_EQ(replay.violations, 0);
    builder.clear();
  }
}

TEST_F(IeLocalRuleTest, BinarizeAndForeignNodes)
{
  const int32_t a = v.mixed_vars[0], b = v.shared_vars[0], c = v.shared_vars[1];
  Proof* f = leaf({neg(a), neg(b), neg(c)});
  Proof* pa = leaf({pos(a)});
  Proof* pb = leaf({pos(b)});
  Proof* pc = leaf({pos(c)});
  auto* k = chain(f, pos(a), pa);
  pb->acquire();
  k->add_step(pos(b), pb);
  pc->acquire();
  k->add_step(pos(c), pc);
  // a chain of three steps becomes a left spine of three binary nodes
  Proof* bin = builder.binarize(k);
  std::vector<int32_t> pivots;
  for (Proof* n = bin; auto* ch = dynamic_cast<BooleanResolutionChain*>(n); n = ch->first) {
    ASSERT_EQ(ch->steps.size(), 1u);
    pivots.push_back(ch->steps[0].first);
  }
  EXPECT_EQ(pivots, (std::vector<int32_t>{pos(c), pos(b), pos(a)}));
  EXPECT_TRUE(lits(bin).empty());
  builder.clear();

  // the whole build: the refutation stays a refutation
  BooleanResolutionChain* local = builder.build(k);
  Replay replay(v);
  EXPECT_TRUE(replay.clause(local).empty());
  EXPECT_EQ(replay.violations, 0);
  Proof::release(local);

  // foreign nodes: the rebuild and the clause computation name them
  auto* foreign = new tblt::dpll::proof::TheoryProof(nullptr, nullptr);
  nodes.push_back(foreign);
  Proof* collected = chain(leaf({neg(a), neg(b)}), pos(a), pa);
  Proof* bad = chain(collected, pos(b), foreign);
  try {
    Proof::release(builder.build(bad));
    FAIL() << "no error";
  } catch (const IeLocalProofBuilder::error& e) {
    EXPECT_EQ(e.message(), "unrecognized proof rule");
  }
  builder.clear();
  try {
    builder.compute_clauses(bad);
    FAIL() << "no error";
  } catch (const IeLocalProofBuilder::error& e) {
    EXPECT_EQ(e.message(), "unrecognized proof step");
  }
}

TEST_F(IeLocalRuleTest, DeepProofsNeedNoRecursion)
{
  // a left spine of 20000 resolutions on mixed and shared pivots
  const int32_t a = v.mixed_vars[0], b = v.shared_vars[0];
  Proof* acc = leaf({neg(a)});
  Proof* pa = leaf({pos(a), neg(b)});
  Proof* pb = leaf({pos(b), neg(a)});
  for (int i = 0; i < 20000; ++i) {
    // ~a, then ~b with a, then ~a again with b, ...
    acc = i % 2 == 0 ? chain(acc, pos(a), pa) : chain(acc, pos(b), pb);
  }
  BooleanResolutionChain* local = builder.build(acc);
  ASSERT_NE(local, nullptr);
  Proof::release(local);
}

}  // namespace
