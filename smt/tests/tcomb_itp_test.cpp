/* Interpolation through theory combination and ie-local subproofs, with a
   test-double theory whose proofs carry their partial interpolants and
   their splits: how chains of interface equalities combine (B steps
   conjoin, A-only steps disjoin, a split step gives two pairs), how a
   chain splits and tells the caller's map, how ie-local subproofs combine
   their lemmas, and the errors. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/Logger.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/itp/Interpolator.h"
#include "smt/itp/TermClassifier.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/tests/itp_double.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/TheoryManager.h"

namespace {

using namespace tblt;
using dpll::Clause;
using dpll::proof::BooleanResolutionChain;
using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;
using dpll::proof::TheoryProof;
using itp::AtomClassifier;
using itp::IeLocalProofBuilder;
using itp::Interpolator;
using itp::TermClassifier;
using itp_double::DoubleProof;
using itp_double::DoubleSolver;
using proof::Proof;
using proof::TheoryCombinationChain;

/* A theory without an interpolator: it keeps the base's answers. */
struct PlainSolver : TheorySolver {
  explicit PlainSolver(TermManager* tm) : TheorySolver(tm) {}
  std::string name() const override { return "plain"; }
};

/* Three groups over one sort: group 0 speaks of x0, x1, group 1 of y0, y1,
   group 2 of z0, z1; s0 and s1 are in all three. p0..p7 are Boolean
   constants that stand for partial interpolants. */
class TcombItpTest : public ::testing::Test {
 protected:
  TcombItpTest() : sat(with(config).dpll, &tm), engine(&sat), manager(config.theory, &tm, &engine), dbl(&tm)
  {
    classifier.dpll_ = &sat;
    Type* u = tm.get_simple_type("U");
    auto c = [&](const std::string& n) { return tm.make_constant(tm.declare_symbol(n, u)); };
    for (int i = 0; i < 2; ++i) {
      x[i] = c("x" + std::to_string(i));
      y[i] = c("y" + std::to_string(i));
      z[i] = c("z" + std::to_string(i));
      s[i] = c("s" + std::to_string(i));
    }
    for (int i = 0; i < 8; ++i) p[i] = tm.make_constant(tm.declare_symbol("p" + std::to_string(i), tm.bool_type));
    for (int g = 0; g < 3; ++g) classifier.create_group();
    Term* const* own[3] = {x, y, z};
    for (int g = 0; g < 3; ++g) {
      classifier.add_atom(var(eq(own[g][0], own[g][1])), g);
      classifier.add_atom(var(eq(own[g][0], s[0])), g);
      classifier.add_atom(var(eq(own[g][1], s[1])), g);
      classifier.add_atom(var(eq(s[0], s[1])), g);
    }
    classifier.set_a_groups({0});
    manager.set_itp_groups(&classifier);
  }
  ~TcombItpTest() override
  {
    for (auto it = held.rbegin(); it != held.rend(); ++it) Proof::release(*it);
    EXPECT_EQ(DoubleProof::live, 0) << "proofs of the double leaked";
  }
  static Configuration& with(Configuration& c)
  {
    c.proof_generation = true;
    c.interpolation = true;
    return c;
  }
  Term* eq(Term* a, Term* b) { return make_interface_equality(&tm, a, b); }
  int32_t var(Term* t)
  {
    int32_t v = -1;
    sat.get_var(t, v);
    return v;
  }
  int32_t pos(Term* atom) { return 2 * var(atom); }
  int32_t neg(Term* atom) { return 2 * var(atom) + 1; }
  template <class T>
  T* hold(T* p)
  {
    held.push_back(p);
    return p;
  }
  /* A proof of the double, wrapped as a theory proof (owned by the test
     unless handed on). */
  TheoryProof* dproof(Term* a_itp, Term* b_itp = nullptr, Term* key = nullptr, Term* a = nullptr,
                      Term* b = nullptr, Term* m = nullptr)
  {
    return new TheoryProof(&dbl, new DoubleProof(a_itp, b_itp, key, a, b, m));
  }
  /* A chain over the premise with steps (equality of two terms, proof);
     the chain takes the premise's and the steps' references. */
  TheoryProof* chain(TheoryProof* premise, std::vector<std::pair<std::pair<Term*, Term*>, TheoryProof*>> steps)
  {
    auto* k = new TheoryCombinationChain(premise);
    for (auto& st : steps) {
      k->add_step(new TheoryEq(st.first.first, st.first.second), st.second);
      Proof::release(st.second);
    }
    return hold(new TheoryProof(&dbl, k));
  }
  Term* chain_itp(TheoryProof* k)
  {
    TermClassifier tc(&classifier);
    return manager.interpolate_theory_proof(&tc, k);
  }
  template <class F>
  std::string error_of(F f)
  {
    try {
      f();
    } catch (const Exception& e) {
      return e.message();
    }
    return "";
  }
  TheoryLemma* lemma(std::vector<int32_t> lits, TheoryProof* tp)
  {
    return hold(new TheoryLemma(Clause::alloc(false, 0, lits, false, true), tp));
  }
  BooleanResolutionChain* res(Proof* first, std::vector<std::pair<int32_t, Proof*>> steps)
  {
    first->acquire();
    auto* c = new BooleanResolutionChain(first);
    for (auto& st : steps) {
      st.second->acquire();
      c->add_step(st.first, st.second);
    }
    return hold(c);
  }

  TermManager tm;
  Configuration config;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  AtomClassifier classifier;
  DoubleSolver dbl;
  Term *x[2], *y[2], *z[2], *s[2], *p[8];
  std::vector<Proof*> held;
};

// ----------------------------------------------------- combination chains

TEST_F(TcombItpTest, ChainStepsCombineBySide)
{
  // B steps conjoin in step order
  EXPECT_EQ(chain_itp(chain(dproof(p[0]), {{{y[0], y[1]}, dproof(p[1])}, {{y[0], s[0]}, dproof(p[2])}})),
            tm.make_and(tm.make_and(p[0], p[1]), p[2]));
  // steps only in A disjoin
  EXPECT_EQ(chain_itp(chain(dproof(p[0]), {{{x[0], x[1]}, dproof(p[1])}, {{x[0], s[0]}, dproof(p[2])}})),
            tm.make_or(tm.make_or(p[0], p[1]), p[2]));
  // an equality of both sides counts as B
  EXPECT_EQ(chain_itp(chain(dproof(p[0]), {{{s[0], s[1]}, dproof(p[1])}, {{x[0], x[1]}, dproof(p[2])}})),
            tm.make_or(tm.make_and(p[0], p[1]), p[2]));
  // an equality that the atom classifier has no variable for is placed
  // by its vocabulary: y0 = z1 lies in B
  EXPECT_EQ(chain_itp(chain(dproof(p[0]), {{{y[0], z[1]}, dproof(p[1])}})), tm.make_and(p[0], p[1]));
  // a premise's second part never enters
  EXPECT_EQ(chain_itp(chain(dproof(p[0], p[7], eq(x[1], y[1]), x[1], y[1], s[1]), {{{y[0], y[1]}, dproof(p[1])}})),
            tm.make_and(p[0], p[1]));
  // no steps: the premise's interpolant
  EXPECT_EQ(chain_itp(chain(dproof(p[3]), {})), p[3]);
}

TEST_F(TcombItpTest, SplitStepGivesTwoPairs)
{
  // x0 = y0 mixes the sides; its proof splits through s0 into x0 = s0 (A)
  // and y0 = s0 (B), recorded in that order
  TheoryProof* k = chain(dproof(p[0]), {{{x[0], y[0]}, dproof(p[1], p[2], eq(x[0], y[0]), x[0], y[0], s[0])},
                                        {{y[0], y[1]}, dproof(p[3])}});
  EXPECT_EQ(chain_itp(k), tm.make_and(tm.make_and(tm.make_or(p[0], p[1]), p[2]), p[3]));
  EXPECT_EQ(dbl.splits, 3);
  EXPECT_EQ(dbl.interpolations, 4);

  // unsplit, the mixed step has no side
  TheoryProof* mixed = chain(dproof(p[0]), {{{x[0], y[0]}, dproof(p[1])}});
  EXPECT_EQ(error_of([&] { chain_itp(mixed); }), "AB-mixed TheoryEq has not been split");
}

TEST_F(TcombItpTest, SplitChainRewritesStepsAndTellsTheCaller)
{
  Term* e0 = eq(x[0], y[0]);
  Term* e1 = eq(x[1], y[0]);
  Term* known = eq(x[1], y[1]);
  TheoryProof* k = chain(dproof(p[0]), {{{x[0], y[0]}, dproof(p[1], p[2], e0, x[0], y[0], s[0])},
                                        {{x[1], y[0]}, dproof(p[3], p[4], e1, x[1], y[0], s[0])},
                                        {{y[1], y[0]}, dproof(p[5])}});
  EqItpMap caller(&tm);
  caller.insert(known, {x[1], y[1], s[1]});
  caller.insert(e0, {x[0], y[0], s[1]});  // the caller's own entry stays
  TermClassifier tc(&classifier);
  TheoryManager::ProofParts parts = manager.split_theory_proof(&tc, k, &caller);
  hold(parts.first);
  ASSERT_NE(parts.first, nullptr);
  EXPECT_EQ(parts.second, nullptr) << "the premise did not split";
  EXPECT_EQ(parts.first->theory, &dbl);
  auto* first = dynamic_cast<TheoryCombinationChain*>(parts.first->proof);
  ASSERT_NE(first, nullptr);
  struct Want {
    Term *a, *b, *itp;
  };
  const std::vector<Want> want = {{x[0], s[0], p[1]}, {s[0], y[0], p[2]}, {x[1], s[0], p[3]},
                                  {s[0], y[0], p[4]}, {y[1], y[0], p[5]}};
  ASSERT_EQ(first->steps.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const TheoryEq* e = first->steps[i].first;
    EXPECT_LT(e->lhs->id, e->rhs->id);
    EXPECT_EQ(eq(e->lhs, e->rhs), eq(want[i].a, want[i].b));
    auto* d = dynamic_cast<DoubleProof*>(first->steps[i].second->proof);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->a_itp, want[i].itp);
  }
  EXPECT_EQ(dynamic_cast<DoubleProof*>(first->premise->proof)->a_itp, p[0]);
  // the caller learnt e1's split and kept its own entries
  ASSERT_NE(caller.find(e1), nullptr);
  EXPECT_EQ(caller.find(e1)->middle, s[0]);
  EXPECT_EQ(caller.find(e0)->middle, s[1]);
  EXPECT_EQ(caller.find(known)->middle, s[1]);
  EXPECT_EQ(caller.entries.size(), 3u);

  // a premise that splits gives a second chain over the same step proofs
  TheoryProof* k2 = chain(dproof(p[0], p[6], eq(x[1], y[1]), x[1], y[1], s[1]), {{{y[1], y[0]}, dproof(p[5])}});
  EqItpMap empty(&tm);
  TheoryManager::ProofParts two = manager.split_theory_proof(&tc, k2, &empty);
  hold(two.first);
  hold(two.second);
  ASSERT_NE(two.second, nullptr);
  auto* c1 = dynamic_cast<TheoryCombinationChain*>(two.first->proof);
  auto* c2 = dynamic_cast<TheoryCombinationChain*>(two.second->proof);
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(dynamic_cast<DoubleProof*>(c2->premise->proof)->a_itp, p[6]);
  ASSERT_EQ(c2->steps.size(), 1u);
  EXPECT_EQ(c2->steps[0].second, c1->steps[0].second);
  EXPECT_NE(c2->steps[0].first, c1->steps[0].first);
  EXPECT_EQ(c1->steps[0].second->ref_count, 2);
}

TEST_F(TcombItpTest, ChainsOwnTheirParts)
{
  {
    // the chain releases its premise and step proofs and gives its
    // equalities back
    struct CountedEq : TheoryEq {
      CountedEq(Term* a, Term* b, int* given_back) : TheoryEq(a, b), given_back(given_back) {}
      void release() override
      {
        ++*given_back;
        delete this;
      }
      int* given_back;
    };
    int given_back = 0;
    auto* k = new TheoryCombinationChain(dproof(p[0]));
    TheoryProof* shared = dproof(p[1]);
    k->add_step(new CountedEq(y[0], y[1], &given_back), shared);
    k->add_step(new CountedEq(x[0], x[1], &given_back), shared);
    EXPECT_EQ(shared->ref_count, 3);
    Proof::release(shared);
    EXPECT_EQ(DoubleProof::live, 2);
    Proof::release(k);
    EXPECT_EQ(DoubleProof::live, 0);
    EXPECT_EQ(given_back, 2);
  }
  TheoryEq e(x[0], y[1]);
  EXPECT_EQ(e.to_string(), "Teq(= x0 y1)");
}

TEST_F(TcombItpTest, ErrorsOfTheEntryPoints)
{
  TheoryManager bare(config.theory, &tm, &engine);
  TheoryProof* k = chain(dproof(p[0]), {{{y[0], y[1]}, dproof(p[1])}});
  TermClassifier tc(&classifier);
  EqItpMap map(&tm);
  EXPECT_EQ(error_of([&] { bare.interpolate_theory_proof(&tc, k); }), "no AtomClassifier available");
  EXPECT_EQ(error_of([&] { bare.split_theory_proof(&tc, k, &map); }), "no AtomClassifier available");
  EXPECT_EQ(dbl.splits + dbl.interpolations, 0) << "the proof was looked at";
  // theories without interpolators say so
  PlainSolver plain(&tm);
  TheoryProof* own = hold(new TheoryProof(&plain, nullptr));
  EXPECT_EQ(error_of([&] { manager.interpolate_theory_proof(&tc, own); }), "plain: interpolation not supported");
  EXPECT_EQ(error_of([&] { manager.split_theory_proof(&tc, own, &map); }), "plain: proof splitting not supported");
  TheoryProof* arr_premise = hold(new TheoryProof(manager.solver(TheoryManager::ARR), nullptr));
  arr_premise->acquire();  // the chain takes one reference
  TheoryProof* arr = chain(arr_premise, {});
  // a chain splits its premise before interpolating it
  EXPECT_EQ(error_of([&] { manager.interpolate_theory_proof(&tc, arr); }), "arr: proof splitting not supported");
}

TEST_F(TcombItpTest, EqItpMapTeachesAttachedClassifiers)
{
  EqItpMap map(&tm);
  std::ostringstream out;
  map.dump(out);
  EXPECT_EQ(out.str(), "BEGING EQ ITP MAP\nEND EQ ITP MAP\n");
  map.insert(eq(x[0], y[0]), {x[0], y[0], s[0]});
  TermClassifier tc(&classifier);
  map.set_classifier(&tc);
  EXPECT_EQ(tc.get_color(eq(x[0], s[0])), TermClassifier::A_LOCAL);
  EXPECT_EQ(tc.get_color(eq(y[0], s[0])), TermClassifier::B_LOCAL);
  map.insert(eq(x[1], y[1]), {x[1], y[1], s[1]});
  EXPECT_EQ(tc.get_color(eq(y[1], s[1])), TermClassifier::B_LOCAL);
  map.set_classifier(nullptr);
  map.insert(eq(x[1], z[1]), {x[1], z[1], s[0]});
  EXPECT_EQ(tc.get_color(eq(z[1], s[0])), TermClassifier::UNKNOWN);
  out.str("");
  EqItpMap one(&tm);
  one.insert(eq(x[0], y[0]), {x[0], y[0], s[0]});
  one.dump(out);
  EXPECT_EQ(out.str(), "BEGING EQ ITP MAP\n(= x0 y0) ->\n    A: x0\n    B: y0\n    C: s0\nEND EQ ITP MAP\n");
}

// ------------------------------------------------------ ie-local subproofs

TEST_F(TcombItpTest, IeLocalSubproofs)
{
  Term* m = eq(x[0], y[0]);      // mixed, covered by neither side
  Term* byz = eq(y[0], z[0]);    // mixed, covered by B = groups 1 and 2
  Interpolator itp(&sat, &manager, &classifier);
  {
    // a lemma split through s0: the pivot is tested by y0 = s0 and its
    // premise gives the disjunction of its two interpolants
    TheoryLemma* l1 = lemma({neg(m)}, dproof(p[0]));
    TheoryLemma* l2 = lemma({pos(m)}, dproof(p[1], p[2], m, x[0], y[0], s[0]));
    EXPECT_EQ(itp.ie_local_interpolant(res(l1, {{pos(m), l2}})), tm.make_and(p[0], tm.make_or(p[1], p[2])));
  }
  {
    // a premise with a single partial interpolant (a chain) over a pivot
    // that an earlier lemma split gives that interpolant alone
    TheoryLemma* l1 = lemma({neg(m)}, dproof(p[0]));
    TheoryLemma* l2 = lemma({pos(m), pos(byz)}, dproof(p[1], p[2], m, x[0], y[0], s[0]));
    TheoryLemma* l3 = lemma({neg(byz)}, dproof(p[3]));
    BooleanResolutionChain* inner = res(l3, {{pos(byz), l2}});  // derives m
    EXPECT_EQ(itp.ie_local_interpolant(res(l1, {{pos(m), inner}})),
              tm.make_and(p[0], tm.make_and(p[3], p[1])));
  }
  {
    // without the split the pivot is unknown to both sides
    TheoryLemma* l1 = lemma({neg(m)}, dproof(p[0]));
    TheoryLemma* l2 = lemma({pos(m)}, dproof(p[1]));
    EXPECT_EQ(error_of([&] { itp.ie_local_interpolant(res(l1, {{pos(m), l2}})); }),
              "cur_eq unknown to the classifier");
  }
  {
    // covered by B: conjoin; the first premise's second interpolant and
    // the map of the previous subproof play no part
    TheoryLemma* l1 = lemma({neg(byz), pos(m)}, dproof(p[3], p[7], m, x[0], y[0], s[0]));
    TheoryLemma* l2 = lemma({pos(byz)}, dproof(p[4]));
    EXPECT_EQ(itp.ie_local_interpolant(res(l1, {{pos(byz), l2}})), tm.make_and(p[3], p[4]));
  }
  {
    // covered only by A when A holds groups 0 and 1: disjoin
    classifier.set_a_groups({0, 1});
    TheoryLemma* l1 = lemma({neg(m)}, dproof(p[5]));
    TheoryLemma* l2 = lemma({pos(m)}, dproof(p[6]));
    EXPECT_EQ(itp.ie_local_interpolant(res(l1, {{pos(m), l2}})), tm.make_or(p[5], p[6]));
    classifier.set_a_groups({0});
  }
  {
    // a lemma shared by two subproofs is split once in each
    TheoryLemma* shared = lemma({pos(byz)}, dproof(p[4]));
    BooleanResolutionChain* a = res(lemma({neg(byz)}, dproof(p[0])), {{pos(byz), shared}});
    BooleanResolutionChain* b = res(lemma({neg(byz)}, dproof(p[1])), {{pos(byz), shared}});
    const int before = dbl.splits;
    itp.ie_local_interpolant(a);
    itp.ie_local_interpolant(b);
    EXPECT_EQ(dbl.splits - before, 4);
  }
  EXPECT_TRUE(itp.split_proofs_.empty());
}

TEST_F(TcombItpTest, IeLocalSubproofErrors)
{
  Term* byz = eq(y[0], z[0]);
  Term* m = eq(x[0], y[0]);
  Interpolator itp(&sat, &manager, &classifier);
  PlainSolver plain(&tm);
  TheoryLemma* l1 = lemma({neg(byz), neg(m)}, dproof(p[0]));
  TheoryLemma* l2 = lemma({pos(byz)}, dproof(p[1]));
  TheoryLemma* l3 = lemma({pos(m)}, dproof(p[2]));
  ClauseHyp* h = hold(new ClauseHyp(Clause::alloc(false, 0, {pos(byz)}, false, false)));
  const std::string bad_pivot = "can't build ie-local interpolant";
  const struct {
    const char* what;
    BooleanResolutionChain* root;
    std::string message;
  } cases[] = {
      {"negative pivot after a valid step", res(l1, {{pos(byz), l2}, {neg(m), l3}}), bad_pivot},
      {"pivot with a group", res(l1, {{pos(eq(x[0], x[1])), l2}}), bad_pivot},
      {"pivot without an atom", res(l1, {{2 * 4000, l2}}), bad_pivot},
      {"hypothesis inside", res(l1, {{pos(byz), h}}), "Unexpected proof node in a ie-local subproof"},
      {"null premise", res(l1, {{pos(byz), l2}}), "Unexpected proof node in a ie-local subproof"},
      {"theory without interpolator",
       res(l1, {{pos(byz), lemma({pos(byz)}, new TheoryProof(&plain, nullptr))}}),
       "plain: proof splitting not supported"},
  };
  // the null premise, put in place after the chain was made
  Proof::release(cases[4].root->steps[0].second);
  cases[4].root->steps[0].second = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of([&] { itp.ie_local_interpolant(c.root); }), c.message);
    EXPECT_TRUE(itp.split_proofs_.empty());
  }
  cases[4].root->steps.clear();
}

TEST_F(TcombItpTest, TheoryLemmaLeavesOfARefutation)
{
  // A: x0 = x1; the double refutes it; B is empty. Under McMillan's
  // system the lemma's interpolant stands against the A leaf's false.
  Term* a = eq(x[0], x[1]);
  Clause* ca = Clause::alloc(false, 0, {pos(a)}, false, false);
  classifier.add_clause(ca, 0);
  ClauseHyp* ha = hold(new ClauseHyp(ca));
  TheoryLemma* l = lemma({neg(a)}, dproof(p[0]));
  Interpolator itp(&sat, &manager, &classifier);
  EXPECT_EQ(itp.compute_interpolant(res(ha, {{neg(a), l}}), 0), tm.make_or(tm.false_term, p[0]));
  EXPECT_EQ(dbl.interpolations, 1);
  // with a refutation in the chain and a chain of the theory below
  TheoryLemma* lk = lemma({neg(a)}, chain(dproof(p[1]), {{{x[0], x[1]}, dproof(p[2])}}));
  lk->theory_proof->acquire();  // the lemma holds its own reference
  EXPECT_EQ(itp.compute_interpolant(res(ha, {{neg(a), lk}}), 0),
            tm.make_or(tm.false_term, tm.make_or(p[1], p[2])));
  // the theories not built yet fail clearly
  TheoryLemma* la = lemma({neg(a)}, new TheoryProof(manager.solver(TheoryManager::BV), nullptr));
  EXPECT_EQ(error_of([&] { itp.compute_interpolant(res(ha, {{neg(a), la}}), 0); }),
            "bv: interpolation not supported");
}


// ------------------------------------- refutations with the double's lemmas

namespace {

/* Replays a proof whose leaves are hypotheses and theory lemmas: each
   step's premise holds the pivot, the clause before it the complement.
   Counts the mixed steps that lie below a step on another variable
   (toward the root, a mixed resolution must not follow another one),
   and the mixed steps whose pivot is negative. */
struct LeafReplay {
  std::function<bool(int32_t)> mixed;
  int violations = 0, mixed_steps = 0, negative_mixed = 0;
  struct Info {
    std::set<int32_t> lits;
    bool other_below = false;
  };
  std::map<Proof*, Info> memo;

  std::set<int32_t> clause(Proof* root)
  {
    std::vector<Proof*> stack{root};
    while (!stack.empty()) {
      Proof* n = stack.back();
      if (memo.count(n)) {
        stack.pop_back();
        continue;
      }
      const Clause* leaf = nullptr;
      if (auto* h = dynamic_cast<ClauseHyp*>(n)) leaf = h->clause;
      if (auto* l = dynamic_cast<TheoryLemma*>(n)) leaf = l->clause;
      if (leaf) {
        Info i;
        for (uint32_t k = 0; k < leaf->size(); ++k) i.lits.insert((*leaf)[k]);
        memo[n] = i;
        stack.pop_back();
        continue;
      }
      auto* ch = dynamic_cast<BooleanResolutionChain*>(n);
      if (!ch) {
        ADD_FAILURE() << "unexpected node";
        return {};
      }
      bool pushed = false;
      for (Proof* q : {ch->first}) {
        if (!memo.count(q)) {
          stack.push_back(q);
          pushed = true;
        }
      }
      for (auto& st : ch->steps)
        if (!memo.count(st.second)) {
          stack.push_back(st.second);
          pushed = true;
        }
      if (pushed) continue;
      stack.pop_back();
      Info acc = memo[ch->first];
      for (auto& st : ch->steps) {
        const Info& p = memo[st.second];
        EXPECT_TRUE(p.lits.count(st.first)) << "premise without the pivot";
        EXPECT_TRUE(acc.lits.count(st.first ^ 1)) << "clause without the pivot's complement";
        const bool m = mixed(st.first);
        if (m) ++mixed_steps;
        if (m && (st.first & 1)) ++negative_mixed;
        if (m && (acc.other_below || p.other_below)) ++violations;
        acc.other_below = acc.other_below || p.other_below || !m;
        acc.lits.insert(p.lits.begin(), p.lits.end());
        acc.lits.erase(st.first);
        acc.lits.erase(st.first ^ 1);
      }
      memo[n] = acc;
    }
    return memo[root].lits;
  }
};

}  // namespace

TEST(TcombItpRandom, RefutationsWithMixedLemmasBecomeLocalReplayAndInterpolate)
{
  int refutations = 0, with_mixed = 0, splits = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::mt19937 rng(5100 + round);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    TermManager tm;
    Configuration config;
    config.proof_generation = true;
    config.interpolation = true;
    config.dpll.proof_simplification = round % 2 == 1;
    DpllSolver sat(config.dpll, &tm);
    Logger quiet;
    sat.set_logger(&quiet, "dpll", "");
    DoubleSolver dbl(&tm);
    itp_double::LemmaFeeder feeder(&dbl);
    feeder.itp = tm.true_term;
    sat.set_theory_manager(&feeder);
    AtomClassifier classifier;
    classifier.dpll_ = &sat;
    classifier.create_group();
    classifier.create_group();
    // equalities among A-only constants x0..x3, among B-only constants
    // y0..y3, and the mixed ones between them
    Type* u = tm.get_simple_type("U");
    std::vector<Term*> xs, ys;
    for (int i = 0; i < 4; ++i) {
      xs.push_back(tm.make_constant(tm.declare_symbol("x" + std::to_string(i), u)));
      ys.push_back(tm.make_constant(tm.declare_symbol("y" + std::to_string(i), u)));
    }
    std::vector<int32_t> own[2], mixed;
    std::set<int32_t> mixed_vars;
    auto var = [&](Term* t) {
      int32_t v = -1;
      sat.get_var(t, v);
      return v;
    };
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        own[0].push_back(var(make_interface_equality(&tm, xs[i], xs[j])));
        classifier.add_atom(own[0].back(), 0);
        own[1].push_back(var(make_interface_equality(&tm, ys[i], ys[j])));
        classifier.add_atom(own[1].back(), 1);
      }
    std::map<int32_t, std::pair<Term*, Term*>> sides;  // of the mixed variables
    for (int i = 0; i < 3; ++i) {
      Term* a = xs[pick(4)];
      Term* b = ys[pick(4)];
      mixed.push_back(var(make_interface_equality(&tm, a, b)));
      mixed_vars.insert(mixed.back());
      sides[mixed.back()] = {a, b};
    }
    // s is shared: the middle term of every split
    Term* s = tm.make_constant(tm.declare_symbol("s", u));
    classifier.add_atom(var(make_interface_equality(&tm, xs[0], s)), 0);
    classifier.add_atom(var(make_interface_equality(&tm, ys[0], s)), 1);
    // the double splits each positive mixed equality of a lemma through s
    feeder.prove = [&](const std::vector<int32_t>& lits) {
      DoubleProof* d = nullptr;
      for (int32_t l : lits) {
        if (!mixed_vars.count(l >> 1) || (l & 1)) continue;
        const auto& ab = sides[l >> 1];
        Term* e = sat.var_term(l >> 1);
        if (!d) {
          d = new DoubleProof(tm.true_term, tm.false_term, e, ab.first, ab.second, s);
        } else {
          d->more.emplace_back(e, EqItpMap::Split{ab.first, ab.second, s});
        }
      }
      return d ? d : new DoubleProof(tm.true_term);
    };
    auto lit = [&](const std::vector<int32_t>& from) { return 2 * from[pick(from.size())] + static_cast<int32_t>(rng() % 2); };
    // lemmas of the double, each over one or two of three mixed
    // equalities and up to two equalities of either side
    for (int k = 0; k < 16; ++k) {
      const size_t m1 = pick(3), m2 = (m1 + 1 + pick(2)) % 3;
      std::vector<int32_t> l{2 * mixed[m1] + static_cast<int32_t>(rng() % 2)};
      if (rng() % 2) l.push_back(2 * mixed[m2] + static_cast<int32_t>(rng() % 2));
      for (int n = static_cast<int>(pick(3)); n > 0; --n) l.push_back(lit(own[pick(2)]));
      std::sort(l.begin(), l.end());
      l.erase(std::unique(l.begin(), l.end()), l.end());
      feeder.pending.push_back(l);
    }
    // input clauses of each group over its own equalities
    // (the rounds whose input alone is contradictory are left out)
    for (int k = 0; k < 12; ++k) {
      const int g = static_cast<int>(pick(2));
      std::vector<int32_t> l;
      for (int n = 2 + static_cast<int>(pick(2)); n > 0; --n) l.push_back(lit(own[g]));
      std::vector<int32_t> copy = l;
      if (Clause* c = sat.add_clause(copy)) classifier.add_clause(c, g);
    }
    if (sat.unsat_level() >= 0 || sat.solve()) continue;
    Proof* root = sat.get_proof();
    ASSERT_NE(root, nullptr);
    ++refutations;
    IeLocalProofBuilder builder(&classifier);
    BooleanResolutionChain* local = builder.build(root);
    LeafReplay replay;
    replay.mixed = [&](int32_t l) { return mixed_vars.count(l >> 1) != 0; };
    EXPECT_TRUE(replay.clause(local).empty());
    EXPECT_EQ(replay.violations, 0);
    EXPECT_EQ(replay.negative_mixed, 0) << "mixed pivots are positive";
    if (replay.mixed_steps > 0) ++with_mixed;
    // the interpolator walks the whole proof, the ie-local subproofs
    // through the double's splits, in every system
    DpllTheoryEngine engine(&sat);
    TheoryManager manager(config.theory, &tm, &engine);
    manager.set_logger(&quiet);
    manager.set_itp_groups(&classifier);
    classifier.set_a_groups({0});
    for (int mode = 0; mode < 3; ++mode) {
      Interpolator itp(&sat, &manager, &classifier);
      EXPECT_NE(itp.compute_interpolant(local, mode), nullptr);
      EXPECT_TRUE(itp.split_proofs_.empty());
    }
    splits += dbl.splits;
    Proof::release(local);
  }
  EXPECT_GT(refutations, 50);
  EXPECT_GT(with_mixed, 40);
  EXPECT_GT(splits, 40);
}

}  // namespace
