/* The cardinality checker on its own e-graph, and the equalities that the
   EUF solver hands to the other theories through the exchange. */
#include <gtest/gtest.h>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/theory/CardinalityChecker.h"
#include "smt/theory/EqExchange.h"
#include "smt/theory/InterfaceEquality.h"

namespace {

using namespace tblt;

struct Fixture {
  TermManager tm;
  Type* two;
  std::vector<Term*> xs;
  /* n constants of the enumeration {v0, v1}, or of bit-vectors of the
     width */
  explicit Fixture(int n, uint64_t bv_width = 0)
  {
    two = bv_width > 0 ? tm.get_bv_type(bv_width) : tm.declare_enum_type("Two", {"v0", "v1"});
    for (int i = 0; i < n; ++i) xs.push_back(tm.make_constant(tm.declare_symbol("x" + std::to_string(i), two)));
  }
  /* Every pair of the constants asserted different. */
  void distinct(euf::Solver& g)
  {
    for (size_t i = 0; i < xs.size(); ++i)
      for (size_t j = i + 1; j < xs.size(); ++j) {
        Term* e = tm.make_equal(xs[i], xs[j]);
        g.add_term(e);
        g.assert_atom(e, false);
      }
  }
};

TEST(CardinalityChecker, NothingFiniteNothingForced)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Term* a = tm.make_constant(tm.declare_symbol("a", u));
  euf::Solver g(&tm);
  g.add_term(a);
  CardinalityChecker c(&g);
  EXPECT_FALSE(c.check());
  EXPECT_TRUE(c.forced_values_valid());
  EXPECT_TRUE(c.forced_values().empty());
  EXPECT_FALSE(c.has_clauses());
}

TEST(CardinalityChecker, FittingSortsAreLeftAlone)
{
  Fixture fx(2);
  euf::Solver g(&fx.tm);
  fx.distinct(g);
  CardinalityChecker c(&g);
  EXPECT_FALSE(c.check());
  EXPECT_FALSE(c.has_clauses());
}

TEST(CardinalityChecker, ConsistentForcedValuesAreKeptForTheModel)
{
  Fixture fx(3);
  euf::Solver g(&fx.tm);
  for (Term* x : fx.xs) g.add_term(x);
  const uint64_t level = g.get_level();
  const size_t trail = g.trail().size();
  CardinalityChecker c(&g);
  EXPECT_FALSE(c.check());
  EXPECT_EQ(g.get_level(), level);
  EXPECT_EQ(g.trail().size(), trail);
  EXPECT_TRUE(c.forced_values_valid());
  EXPECT_EQ(c.forced_values().size(), 3u);  // every constant = v0
  c.assert_forced_values();
  EXPECT_EQ(g.get_representative(fx.xs[0]), g.get_representative(fx.xs[2]));
  c.retract_forced_values();
  EXPECT_NE(g.get_representative(fx.xs[0]), g.get_representative(fx.xs[2]));
  EXPECT_EQ(g.trail().size(), trail);
}

/* A theory solver that reasons over the e-graph's classes, as the array
   solver does. */
class SharingSolver : public TheorySolver {
 public:
  explicit SharingSolver(TermManager* tm) : TheorySolver(tm) {}
  bool uses_egraph() const override { return true; }
};

TEST(CardinalityChecker, EnumerationMergesAreLeftToTheSearchWhenAnotherTheorySharesTheEgraph)
{
  // another theory has checked the classes as they are: merging them into
  // a guessed value would give a model that theory never examined
  Fixture fx(3);
  euf::Solver g(&fx.tm);
  for (Term* x : fx.xs) g.add_term(x);
  const size_t trail = g.trail().size();
  SharingSolver arrays(&fx.tm);
  CardinalityChecker c(&g);
  c.add_value_solver(&arrays);
  EXPECT_TRUE(c.check());
  EXPECT_FALSE(c.forced_values_valid());
  EXPECT_EQ(g.trail().size(), trail);
  int clauses = 0;
  while (c.has_clauses()) {
    TermList clause;
    c.pop_clause(clause);
    EXPECT_EQ(clause.size(), 2u);  // x = v0 or x = v1
    ++clauses;
  }
  EXPECT_EQ(clauses, 3);
  c.assert_forced_values();  // nothing to assert
  EXPECT_NE(g.get_representative(fx.xs[0]), g.get_representative(fx.xs[2]));
  c.retract_forced_values();
}

TEST(CardinalityChecker, InstantiationClausesOncePerTerm)
{
  for (bool proofs : {false, true}) {
    Fixture fx(3, 1);
    euf::Solver g(&fx.tm);
    g.proofs_enabled = proofs;
    fx.distinct(g);
    CardinalityChecker c(&g);
    EXPECT_TRUE(c.check());
    int clauses = 0;
    while (c.has_clauses()) {
      TermList clause;
      LemmaRecord r = c.pop_clause(clause);
      EXPECT_EQ(r.flags, 11u);
      EXPECT_EQ(clause.size(), 2u);  // x = 0 or x = 1
      proof::Proof* p = c.pop_proof();
      EXPECT_EQ(p != nullptr, proofs);
      if (proofs) {
        EXPECT_NE(dynamic_cast<CardinalityChecker::CardValueProof*>(p), nullptr);
      }
      proof::Proof::release(p);
      ++clauses;
    }
    EXPECT_EQ(clauses, 3);
    EXPECT_FALSE(c.check());  // nothing new for the same terms
    EXPECT_FALSE(c.has_clauses());
    try {
      c.interpolate(nullptr, nullptr);
      FAIL();
    } catch (const CardinalityChecker::error& e) {
      EXPECT_STREQ(e.what(), "interpolation not supported for cardinality constraints");
    }
  }
}

TEST(EufPropagation, DerivedEqualitiesReachTheOtherSolvers)
{
  Configuration config;
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Term* a = tm.make_constant(tm.declare_symbol("a", u));
  Term* b = tm.make_constant(tm.declare_symbol("b", u));
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({u}, u));
  TermList fa_args(1, a), fb_args(1, b);
  Term* fa = tm.make_uninterpreted_function(f, fa_args);
  Term* fb = tm.make_uninterpreted_function(f, fb_args);
  struct Keeper : TheorySolver {
    explicit Keeper(TermManager* tm) : TheorySolver(tm) {}
    ~Keeper() override
    {
      for (TheoryEq* e : kept) e->release();
    }
    bool assume_eq(TheoryEq& eq) override
    {
      kept.push_back(eq.clone());
      return true;
    }
    std::vector<TheoryEq*> kept;
  } other(&tm);
  EufSolverInterface euf(config.theory.euf, &tm);
  EqExchange hub;
  euf.create_eq_propagator(&hub);
  euf.create_eq_propagator(&hub);  // the second replaces the first
  hub.add_solver(&euf);
  hub.add_solver(&other);
  Term* eq = tm.make_equal(b, a);
  euf.tell_atom(eq);
  euf.tell_atom(tm.make_equal(fa, fb));
  euf.new_decision_level();
  euf.assume_lit(make_term_lit(eq, false));
  ASSERT_TRUE(euf.check(true));
  ASSERT_EQ(other.kept.size(), 1u);  // f(a) = f(b), not the asserted pair
  TheoryEq* got = other.kept[0];
  EXPECT_EQ(got->lhs, fa->id < fb->id ? fa : fb);
  TermLitList out;
  proof::Proof* p = nullptr;
  ASSERT_TRUE(got->explain(out, &p));
  EXPECT_EQ(out, TermLitList{make_term_lit(eq, false)});
  proof::Proof::release(p);
  euf.cancel_until(0);
  out.assign(1, 7);
  EXPECT_FALSE(got->explain(out, nullptr));  // separated again
  EXPECT_EQ(out, TermLitList{7});
}

}  // namespace
