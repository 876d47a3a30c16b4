/* The atom classifier: groups, membership and backtracking, the A/B
   classification and its queries, and the classifier clause sink. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/core/ClassifierSink.h"
#include "smt/core/UnsatCoreStore.h"
#include "smt/itp/AtomClassifierSink.h"

namespace {

using tblt::Term;
using tblt::TermManager;
using tblt::dpll::Clause;
using tblt::itp::AtomClassifier;

/* A classifier over an engine whose variables are the atoms below:
   x, y and z are constants of an uninterpreted sort, p and q Boolean
   constants. */
class AtomClassifierTest : public ::testing::Test {
 protected:
  AtomClassifierTest() : engine(config.dpll, &tm)
  {
    classifier.dpll_ = &engine;
    u = tm.get_simple_type("U");
    x = constant("x", u);
    y = constant("y", u);
    z = constant("z", u);
    p = constant("p", tm.bool_type);
    q = constant("q", tm.bool_type);
  }
  ~AtomClassifierTest() override
  {
    for (Clause* c : clauses) c->release();
  }
  Term* constant(const char* name, tblt::Type* type)
  {
    return tm.make_constant(tm.declare_symbol(name, type));
  }
  int32_t var(Term* t)
  {
    int32_t v = -1;
    engine.get_var(t, v);
    return v;
  }
  Clause* clause(std::vector<int32_t> lits)
  {
    clauses.push_back(Clause::alloc(false, static_cast<int32_t>(clauses.size()), lits, false, false));
    return clauses.back();
  }
  int32_t count(int32_t g, Term* t)
  {
    auto& m = classifier.groups_[g].symbol_counts;
    auto it = m.find(t->symbol);
    return it == m.end() ? 0 : it->second;
  }
  TermManager tm;
  tblt::Configuration config;
  tblt::DpllSolver engine;
  AtomClassifier classifier;
  tblt::Type* u;
  Term *x, *y, *z, *p, *q;
  std::vector<Clause*> clauses;
};

TEST_F(AtomClassifierTest, WithoutCurrentGroupAdditionsFailAndChangeNothing)
{
  classifier.create_group();
  try {
    classifier.add_atom(7, -1);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "No interpolation group for atom: 7");
  }
  Clause* c = clause({2, 5});
  try {
    classifier.add_clause(c, -1);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "No interpolation group for clause: C0(1 ~2 S:A L:-1 lrnt:0)");
  }
  EXPECT_EQ(c->refs(), 1u);
  EXPECT_TRUE(classifier.groups_[0].atoms.empty());
  EXPECT_FALSE(classifier.is_atom_in_group(7, -1));
  // a group beyond the last grows the vector; the groups between are empty
  classifier.add_atom(3, 4);
  EXPECT_EQ(classifier.num_groups(), 5);
  EXPECT_TRUE(classifier.is_atom_in_group(3, 4));
  EXPECT_TRUE(classifier.groups_[2].atoms.empty());
  EXPECT_TRUE(classifier.has_group(3));
  EXPECT_FALSE(classifier.has_group(-1));
}

TEST_F(AtomClassifierTest, CountsFollowAdditionsAndPops)
{
  const int32_t g = classifier.create_group();
  const int32_t exy = var(tm.make_equal(x, y));
  const int32_t label = var(tm.make_and(p, q));
  const int32_t bare = static_cast<int32_t>(engine.new_var());
  classifier.add_atom(exy, g);  // before any push: permanent
  classifier.push_backtrack_point();
  classifier.add_atom(exy, g);
  classifier.add_atom(exy, g);
  EXPECT_EQ(classifier.groups_[g].atoms.size(), 1u);
  EXPECT_EQ(count(g, x), 3);
  // connectives and variables without a term bring no symbols
  classifier.add_atom(label, g);
  classifier.add_atom(bare, g);
  EXPECT_EQ(count(g, p), 0);
  EXPECT_EQ(classifier.groups_[g].symbol_counts.size(), 3u);  // x, y and the equality
  Clause* c = clause({2 * exy});
  classifier.add_clause(c, g);
  classifier.add_clause(c, g);
  EXPECT_EQ(classifier.groups_[g].clauses.size(), 1u);
  EXPECT_EQ(c->refs(), 3u);
  const int32_t fresh = classifier.create_group();
  classifier.add_atom(exy, fresh);
  classifier.add_btpoint_var(bare);
  classifier.pop_backtrack_point();
  // the recorded additions are undone: the atom leaves the set even though
  // it was added before the push too, and the counts lose two
  EXPECT_FALSE(classifier.is_atom_in_group(exy, g));
  EXPECT_EQ(count(g, x), 1);
  EXPECT_TRUE(classifier.groups_[g].clauses.empty());
  EXPECT_EQ(c->refs(), 1u);
  EXPECT_FALSE(classifier.is_btpoint_var(bare));
  EXPECT_EQ(classifier.num_groups(), 2);
  EXPECT_TRUE(classifier.groups_[fresh].atoms.empty());
  EXPECT_EQ(classifier.create_group(), 2);
  // outside every backtrack point nothing is recorded
  classifier.add_atom(exy, g);
  classifier.add_btpoint_var(bare);
  classifier.pop_backtrack_point();
  EXPECT_TRUE(classifier.is_atom_in_group(exy, g));
  EXPECT_TRUE(classifier.is_btpoint_var(bare));
  // add_atom_like joins the groups of the old atom
  const int32_t eyz = var(tm.make_equal(y, z));
  classifier.add_atom(exy, 2);
  classifier.add_atom_like(eyz, exy);
  EXPECT_TRUE(classifier.is_atom_in_group(eyz, 0));
  EXPECT_FALSE(classifier.is_atom_in_group(eyz, 1));
  EXPECT_TRUE(classifier.is_atom_in_group(eyz, 2));
}

TEST_F(AtomClassifierTest, ClassificationAndQueries)
{
  const int32_t g0 = classifier.create_group(), g1 = classifier.create_group();
  const int32_t vp = var(p), vq = var(q), exy = var(tm.make_equal(x, y));
  const int32_t eyz = var(tm.make_equal(y, z));
  classifier.add_atom(vp, g0);
  classifier.add_atom(vp, g1);
  classifier.add_atom(exy, g0);
  classifier.add_atom(eyz, g1);
  Clause* both = clause({2 * vp});
  Clause* only_b = clause({2 * eyz});
  classifier.add_clause(both, g0);
  classifier.add_clause(both, g1);
  classifier.add_clause(only_b, g1);

  // ids outside the groups are ignored; none makes everything B
  classifier.set_a_groups({-1, 2});
  EXPECT_TRUE(classifier.a_groups_.empty());
  EXPECT_FALSE(classifier.is_atom_in_a(vp));
  EXPECT_TRUE(classifier.is_atom_in_b(vp));

  classifier.set_a_groups({g0});
  EXPECT_EQ(classifier.colors_[vp], 3);
  EXPECT_EQ(classifier.colors_[exy], 1);
  EXPECT_EQ(classifier.colors_[eyz], 2);
  EXPECT_EQ(classifier.colors_[vq], 0);
  EXPECT_TRUE(classifier.is_atom_in_a(vp) && classifier.is_atom_in_b(vp));
  EXPECT_FALSE(classifier.is_atom_in_a(vq) || classifier.is_atom_in_b(vq));
  classifier.mark_atom_a(vq);
  EXPECT_TRUE(classifier.is_atom_in_a(vq));
  EXPECT_TRUE(classifier.is_clause_in_a(both) && classifier.is_clause_in_b(both));
  EXPECT_FALSE(classifier.is_clause_in_a(only_b));
  EXPECT_TRUE(classifier.is_clause_in_b(only_b));

  Term* exz = tm.make_equal(x, z);
  Term* interpreted = tm.true_term;
  const struct {
    Term* t;
    bool in_a, in_b;
    int32_t partition;
  } cases[] = {
      {tm.make_equal(x, y), true, false, 0},
      {tm.make_equal(y, z), false, true, 1},
      {tm.make_equal(y, y), true, true, 1},  // in both: B
      {interpreted, true, true, 1},
      {exz, false, false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classifier.is_term_in_a(c.t), c.in_a) << tblt::term_to_string(c.t);
    EXPECT_EQ(classifier.is_term_in_b(c.t), c.in_b) << tblt::term_to_string(c.t);
    EXPECT_EQ(classifier.term_partition(c.t), c.partition) << tblt::term_to_string(c.t);
  }
  EXPECT_TRUE(classifier.is_mixed_term(exz));
  EXPECT_TRUE(classifier.is_shared_symbol(y->symbol, false));
  EXPECT_FALSE(classifier.is_shared_symbol(x->symbol, false));
  EXPECT_TRUE(classifier.is_shared_symbol(tm.true_symbol, false));
  EXPECT_FALSE(classifier.is_shared_symbol(tm.true_symbol, true));

  // group coverage: interpreted symbols pass unless strict
  EXPECT_EQ(classifier.groups_of_term(interpreted, false), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(classifier.groups_of_term(tm.make_equal(y, y), false), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(classifier.groups_of_term(exz, false), (std::vector<int32_t>{}));
  EXPECT_TRUE(classifier.have_common_group(x, y, false));
  EXPECT_FALSE(classifier.have_common_group(x, z, false));
  // x = z is mixed; the atom of a grouped variable never is
  EXPECT_TRUE(classifier.is_mixed_atom(exz));
  EXPECT_FALSE(classifier.is_mixed_atom(tm.make_equal(x, y)));
  const int32_t vxz = var(exz);
  classifier.add_atom(vxz, g1);
  EXPECT_FALSE(classifier.is_mixed_atom(exz));

  // after a change the colour queries read the groups again, the term
  // queries the symbols of the last classification
  EXPECT_FALSE(classifier.classified_);
  EXPECT_TRUE(classifier.is_atom_in_b(vxz));
  EXPECT_FALSE(classifier.is_term_in_b(exz));

  // a variable made after the classification is answered from the groups
  classifier.set_a_groups({g1});
  Term* r = constant("r", tm.bool_type);
  const int32_t vr = var(r);
  classifier.add_atom_no_undo(vr, g1);
  classifier.classified_ = true;  // as if nothing had changed
  EXPECT_TRUE(classifier.is_atom_in_a(vr));
  EXPECT_FALSE(classifier.is_atom_in_b(vr));

  // set_a_groups_up_to grows the groups; the new ones are A groups
  classifier.set_a_groups_up_to(3);
  EXPECT_EQ(classifier.num_groups(), 4);
  EXPECT_EQ(classifier.a_groups_.size(), 4u);
  classifier.set_a_groups_up_to(-1);
  EXPECT_TRUE(classifier.a_groups_.empty());

  // purging drops the clauses only the classifier holds
  classifier.reset_classification(true);
  EXPECT_FALSE(classifier.classified_);
  EXPECT_TRUE(classifier.colors_.empty());
  EXPECT_EQ(both->refs(), 3u);
  EXPECT_EQ(only_b->refs(), 2u);
  clauses.erase(clauses.begin() + 1);  // only_b: the classifier keeps the last reference
  only_b->release();
  classifier.reset_classification(true);
  EXPECT_EQ(classifier.groups_[g1].clauses.count(both), 1u);
  EXPECT_EQ(classifier.groups_[g1].clauses.size(), 1u);
}

TEST_F(AtomClassifierTest, TermWalksVisitSharedSubtermsOnce)
{
  // a chain of 200 equalities, each one over the previous one twice: the
  // walks must not follow the 2^200 paths
  classifier.create_group();
  classifier.create_group();
  classifier.add_atom(var(tm.make_equal(x, y)), 0);
  classifier.add_atom(var(tm.make_equal(y, z)), 1);
  classifier.set_a_groups({0});
  Term* t = tm.make_equal(x, z);
  for (int i = 0; i < 200; ++i) t = tm.make_iff(t, t);
  EXPECT_TRUE(classifier.is_mixed_term(t));
  EXPECT_TRUE(classifier.is_mixed_atom(t));
  EXPECT_EQ(classifier.term_partition(t), 2);
  EXPECT_TRUE(classifier.groups_of_term(t, false).empty());
  EXPECT_EQ(classifier.collect_symbols(t).size(), 4u);  // iff, =, x and z
}

TEST_F(AtomClassifierTest, DumpListsTheGroups)
{
  classifier.create_group();
  classifier.create_group();
  classifier.add_atom(3, 0);
  classifier.add_atom(1, 0);
  classifier.set_a_groups({0});
  ::testing::internal::CaptureStdout();
  classifier.dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "BEGIN CLASSIFIER DUMP\n"
            "A INDICES: 0 \n"
            "GROUPS:\n"
            "#0: 1 3 \n"
            "#1: \n"
            "END CLASSIFIER DUMP\n");
}

// ------------------------------------------------------------ clause sink

TEST_F(AtomClassifierTest, SinkRecordsAtomsAndClausesInTheCurrentGroup)
{
  tblt::DpllClauseSink dpll_sink(&tm, &engine, nullptr, false);
  tblt::itp::AtomClassifierSink sink(&tm, &classifier, &dpll_sink);
  const int32_t g = classifier.create_group();
  classifier.current_group_ = g;
  classifier.push_backtrack_point();
  // a double negation is stripped: the atom itself joins the group, the
  // literal is positive; a new atom is registered twice, recorded once
  sink.begin_clause();
  sink.add_literal(tm.make_not(tm.make_not(p)), false);
  sink.add_literal(q, false);
  Clause* c = sink.end_clause();
  ASSERT_NE(c, nullptr);
  const int32_t vp = static_cast<int32_t>(engine.find_var(p));
  EXPECT_TRUE((*c)[0] == 2 * vp || (*c)[1] == 2 * vp);
  EXPECT_TRUE(classifier.is_atom_in_group(vp, g));
  EXPECT_TRUE(classifier.groups_[g].clauses.count(c));
  EXPECT_EQ(classifier.undo_trail_.size(), 4u);  // marker, p, q, clause
  // atoms already in the group cause no classifier call
  sink.begin_clause();
  sink.add_literal(p, true);
  sink.add_literal(q, true);
  sink.end_clause();
  EXPECT_EQ(classifier.undo_trail_.size(), 5u);  // the clause
  // labels made by new_var join no group
  Term* label = tm.make_or(p, q);
  sink.new_var(label);
  EXPECT_FALSE(classifier.has_group(static_cast<int32_t>(engine.find_var(label))));
  // a satisfied clause gives no record and joins no group
  sink.begin_clause();
  sink.add_literal(p, false);
  sink.add_literal(p, true);
  EXPECT_EQ(sink.end_clause(), nullptr);
  classifier.pop_backtrack_point();
  EXPECT_FALSE(classifier.is_atom_in_group(vp, g));

  // without a current group the sink reports the missing group
  classifier.current_group_ = -1;
  sink.begin_clause();
  try {
    sink.add_literal(tm.make_not(constant("s", tm.bool_type)), false);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(e.message(), "No interpolation group for atom: " + std::to_string(engine.num_vars()));
  }
}

TEST_F(AtomClassifierTest, EnvironmentSinkRoutesThroughTheClassifier)
{
  tblt::DpllClauseSink dpll_sink(&tm, &engine, nullptr, false);
  {
    // without a classifier the clauses go straight to the engine
    tblt::Environment::ClassifierSink plain(&tm, nullptr, &dpll_sink, nullptr);
    tblt::TseitinCNFGenerator<tblt::Environment::ClassifierSink> cnf(&tm, &plain, false);
    cnf.convert(tm.make_or(p, q));
    EXPECT_EQ(engine.clauses().size(), 1u);
    EXPECT_EQ(classifier.num_groups(), 0);
  }
  tblt::Environment::ClassifierSink sink(&tm, &classifier, &dpll_sink, nullptr);
  tblt::TseitinCNFGenerator<tblt::Environment::ClassifierSink> cnf(&tm, &sink, false);
  classifier.current_group_ = classifier.create_group();
  cnf.convert(tm.make_and(p, tm.make_or(q, tm.make_iff(p, q))));
  EXPECT_EQ(classifier.groups_[0].clauses.size(), engine.clauses().size() - 1);
  for (uint32_t v = 0; v < engine.num_vars(); ++v) EXPECT_TRUE(classifier.has_group(v)) << v;
  // with an unsat-core store as well, the classifier still files every clause
  tblt::UnsatCoreStore store(&engine);
  tblt::Environment::ClassifierSink both(&tm, &classifier, &dpll_sink, &store);
  tblt::TseitinCNFGenerator<tblt::Environment::ClassifierSink> cnf2(&tm, &both, false);
  const size_t filed = classifier.groups_[0].clauses.size();
  const size_t clauses = engine.clauses().size();
  Term* r = constant("r", tm.bool_type);
  Term* s = constant("s", tm.bool_type);
  cnf2.convert(store.add_formula(tm.make_and(tm.make_or(r, s), tm.make_or(tm.make_not(r), q))));
  EXPECT_EQ(classifier.groups_[0].clauses.size() - filed, engine.clauses().size() - clauses);
  EXPECT_GT(engine.clauses().size(), clauses);
}

}  // namespace
