/* Proof nodes, literal sets and the proof simplifier. */
#include <gtest/gtest.h>

#include <vector>

#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllProof.h"
#include "smt/proof/LiteralSet.h"
#include "smt/proof/ProofSimplifier.h"

namespace {

using tblt::dpll::Clause;
using tblt::dpll::proof::BooleanResolutionChain;
using tblt::dpll::proof::ClauseHyp;
using tblt::proof::LiteralSet;
using tblt::proof::Proof;
using tblt::proof::ProofSimplifier;

LiteralSet set_of(std::initializer_list<int32_t> lits)
{
  LiteralSet s;
  for (int32_t l : lits) s.insert(l);
  return s;
}

std::vector<int32_t> members(const LiteralSet& s)
{
  return s.literals() ? *s.literals() : std::vector<int32_t>();
}

TEST(LiteralSetTest, CopyOnWrite)
{
  LiteralSet a = set_of({4, 1, 6});
  LiteralSet b = a;
  EXPECT_EQ(a.holders(), 2u);
  b.insert(4);  // already there: still shared
  EXPECT_EQ(a.holders(), 2u);
  b.insert(2);
  EXPECT_EQ(a.holders(), 1u);
  EXPECT_EQ(members(a), (std::vector<int32_t>{1, 4, 6}));
  EXPECT_EQ(members(b), (std::vector<int32_t>{1, 2, 4, 6}));
  LiteralSet e;
  e.union_with(a);
  EXPECT_EQ(a.holders(), 2u);
  b.remove(1);
  b.remove(3);
  EXPECT_EQ(members(b), (std::vector<int32_t>{2, 4, 6}));
  LiteralSet one = set_of({5});
  one.remove(5);
  EXPECT_TRUE(one.empty());
  a.union_with(set_of({0, 6, 9}));
  EXPECT_EQ(members(a), (std::vector<int32_t>{0, 1, 4, 6, 9}));
  EXPECT_EQ(members(e), (std::vector<int32_t>{1, 4, 6}));
}

TEST(LiteralSetTest, IntersectionKeepsTheExtraLiteral)
{
  const struct {
    int32_t extra;
    std::vector<int32_t> result;
  } cases[] = {{6, {1, 6}}, {4, {1, 4}}, {0, {1}}};
  for (const auto& c : cases) {
    LiteralSet s = set_of({1, 4, 6});
    s.intersect_with(set_of({1, 2}), c.extra);
    EXPECT_EQ(members(s), c.result) << c.extra;
  }
}

/* Input-clause leaves over literal lists. */
struct Leaves {
  std::vector<Proof*> nodes;
  Proof* add(std::vector<int32_t> lits)
  {
    Clause* c = Clause::alloc(false, static_cast<int32_t>(nodes.size()), lits, false, false);
    nodes.push_back(new ClauseHyp(c));
    return nodes.back();
  }
  ~Leaves()
  {
    for (Proof* p : nodes) Proof::release(p);
  }
};

BooleanResolutionChain* chain(Proof* first, std::vector<std::pair<int32_t, Proof*>> steps)
{
  first->acquire();
  auto* c = new BooleanResolutionChain(first);
  for (auto& s : steps) {
    s.second->acquire();
    c->add_step(s.first, s.second);
  }
  return c;
}

TEST(ProofSimplifierTest, CutsAResolutionWhosePivotIsResolvedAgain)
{
  // x is variable 0, y variable 1
  Leaves leaves;
  Proof* A = leaves.add({1});     // ~x
  Proof* P = leaves.add({1, 3});  // ~x | ~y
  Proof* Q = leaves.add({0, 3});  // x | ~y
  Proof* M = leaves.add({0, 2});  // x | y
  Proof* N = chain(P, {{0, Q}});
  Proof* B = chain(N, {{2, M}});
  Proof* root = chain(A, {{0, B}});
  Proof::release(N);
  Proof::release(B);
  ProofSimplifier simplifier;
  Proof* result = simplifier.simplify(root);
  ASSERT_NE(result, root);
  auto* r = dynamic_cast<BooleanResolutionChain*>(result);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->first, A);
  ASSERT_EQ(r->steps.size(), 1u);
  EXPECT_EQ(r->steps[0].first, 0);
  auto* k = dynamic_cast<BooleanResolutionChain*>(r->steps[0].second);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->first, Q);
  ASSERT_EQ(k->steps.size(), 1u);
  EXPECT_EQ(k->steps[0].first, 2);
  EXPECT_EQ(k->steps[0].second, M);
  EXPECT_EQ(P->ref_count, 2);  // the leaf list and the old proof
  Proof::release(root);
  EXPECT_EQ(P->ref_count, 1);
  Proof::release(result);
  for (Proof* p : leaves.nodes) EXPECT_EQ(p->ref_count, 1);
}

TEST(ProofSimplifierTest, ReturnsTheSameProofWhenNothingIsCut)
{
  Leaves leaves;
  Proof* A = leaves.add({1});
  Proof* B = leaves.add({0, 2});
  Proof* C = leaves.add({3});
  Proof* root = chain(A, {{0, B}, {2, C}});
  ProofSimplifier simplifier;
  Proof* same = simplifier.simplify(root);
  EXPECT_EQ(same, root);
  EXPECT_EQ(root->ref_count, 2);
  Proof::release(same);
  Proof* leaf = simplifier.simplify(A);  // a leaf comes back as it is
  EXPECT_EQ(leaf, A);
  Proof::release(leaf);
  Proof* bare = chain(A, {});  // a chain without steps stands for its premise
  Proof* r = simplifier.simplify(bare);
  EXPECT_EQ(r, bare);
  Proof::release(r);
  Proof::release(bare);
  Proof::release(root);
  for (Proof* p : leaves.nodes) EXPECT_EQ(p->ref_count, 1);
}

TEST(ProofTest, DeepChainsAreFreedWithoutRecursion)
{
  Leaves leaves;
  Proof* unit = leaves.add({0});
  Proof* p = chain(unit, {});
  for (int i = 0; i < 200000; ++i) {
    Proof* next = chain(p, {});
    Proof::release(p);
    p = next;
  }
  Proof::release(p);
  EXPECT_EQ(unit->ref_count, 1);
}

}  // namespace
