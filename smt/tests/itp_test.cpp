/* The term classifier and the single rules of the propositional
   interpolator: leaves, pivots, assumptions and the errors. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/Interpolator.h"
#include "smt/itp/TermClassifier.h"

namespace {

using tblt::Term;
using tblt::TermManager;
using tblt::dpll::Clause;
using tblt::dpll::proof::AssumptionHyp;
using tblt::dpll::proof::BooleanResolutionChain;
using tblt::dpll::proof::ClauseHyp;
using tblt::itp::AtomClassifier;
using tblt::itp::Interpolator;
using tblt::itp::TermClassifier;
using tblt::proof::Proof;

/* Group 0 (A) holds x = c and p, group 1 (B) holds y = c and p; q is
   B-only; x = y is in no group. */
class ItpTest : public ::testing::Test {
 protected:
  ItpTest() : engine(config.dpll, &tm)
  {
    classifier.dpll_ = &engine;
    u = tm.get_simple_type("U");
    x = constant("x", u);
    y = constant("y", u);
    c = constant("c", u);
    p = constant("p", tm.bool_type);
    q = constant("q", tm.bool_type);
    xc = tm.make_equal(x, c);
    yc = tm.make_equal(y, c);
    xy = tm.make_equal(x, y);
    classifier.create_group();
    classifier.create_group();
    vxc = var(xc);
    vyc = var(yc);
    vp = var(p);
    vq = var(q);
    vxy = var(xy);
    classifier.add_atom(vxc, 0);
    classifier.add_atom(vp, 0);
    classifier.add_atom(vyc, 1);
    classifier.add_atom(vp, 1);
    classifier.add_atom(vq, 1);
    classifier.set_a_groups({0});
  }
  ~ItpTest() override
  {
    for (Proof* n : nodes) Proof::release(n);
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
  Clause* record(std::vector<int32_t> lits)
  {
    return Clause::alloc(false, 0, lits, false, false);
  }
  /* A hypothesis over a clause of group g (-1: none). */
  ClauseHyp* hyp(std::vector<int32_t> lits, int g)
  {
    Clause* r = record(lits);
    if (g >= 0) classifier.add_clause(r, g);
    nodes.push_back(new ClauseHyp(r));
    return static_cast<ClauseHyp*>(nodes.back());
  }
  BooleanResolutionChain* chain(Proof* first, int32_t pivot, Proof* premise)
  {
    first->acquire();
    premise->acquire();
    auto* ch = new BooleanResolutionChain(first);
    ch->add_step(pivot, premise);
    nodes.push_back(ch);
    return ch;
  }
  std::string itp_text(Proof* root, int mode)
  {
    Interpolator itp(&engine, nullptr, &classifier);
    return tblt::term_to_string(itp.compute_interpolant(root, mode));
  }
  std::string error_of(Proof* root, int mode)
  {
    try {
      Interpolator itp(&engine, nullptr, &classifier);
      itp.compute_interpolant(root, mode);
    } catch (const tblt::Exception& e) {
      return e.message();
    }
    return "";
  }
  std::string text(Term* t) { return tblt::term_to_string(t); }

  TermManager tm;
  tblt::Configuration config;
  tblt::DpllSolver engine;
  AtomClassifier classifier;
  tblt::Type* u;
  Term *x, *y, *c, *p, *q, *xc, *yc, *xy;
  int32_t vxc, vyc, vp, vq, vxy;
  std::vector<Proof*> nodes;
};

// ------------------------------------------------------------ term classifier

TEST_F(ItpTest, TermClassifierColours)
{
  TermClassifier tc(&classifier);
  EXPECT_EQ(tc.get_color(tm.true_term), TermClassifier::AB_COMMON);
  EXPECT_TRUE(tc.symbols_a_.count(tm.true_symbol) && tc.symbols_b_.count(tm.true_symbol));
  EXPECT_EQ(tc.get_color(x), TermClassifier::UNKNOWN);
  tc.add_term_to_a(x);
  tc.add_term_to_b(y);
  tc.add_term_to_a(c);
  tc.add_term_to_b(c);
  Term* three = tm.make_number(tblt::Number(3));
  Term* ite = tm.make_term_ite(p, x, y);
  const struct {
    Term* t;
    bool all_symbols;
    int32_t color;
  } cases[] = {
      {tm.make_equal(x, c), false, TermClassifier::A_LOCAL},
      {tm.make_equal(x, c), true, TermClassifier::UNKNOWN},  // = is on neither side
      {three, false, TermClassifier::AB_COMMON},
      {tm.make_equal(y, c), false, TermClassifier::B_LOCAL},
      {tm.make_equal(x, y), false, TermClassifier::AB_MIXED},
      {tm.make_equal(ite, c), false, TermClassifier::UNKNOWN},  // an unrecorded ite
  };
  for (const auto& e : cases)
    EXPECT_EQ(tc.compute_color(e.t, e.all_symbols), e.color)
        << text(e.t) << (e.all_symbols ? " (all symbols)" : "");
  // an ite term counts as a whole: its arguments play no part
  tc.add_term_to_a(ite);
  EXPECT_EQ(tc.compute_color(tm.make_equal(ite, c), false), TermClassifier::A_LOCAL);
  EXPECT_FALSE(tc.symbols_a_.count(p->symbol));

  const struct {
    int32_t x, y, joined;
  } joins[] = {{0, 1, 4}, {2, 1, 1}, {4, 3, 3}, {1, 2, 1}, {0, 0, 0}, {2, 2, 2}, {4, 0, 4}};
  for (const auto& j : joins)
    EXPECT_EQ(TermClassifier::join_colors(j.x, j.y), j.joined) << j.x << " " << j.y;
  // is_in_a and is_in_b read as the other side; occurs_in_* as written
  const bool in_a[] = {false, true, true, false, false}, in_b[] = {true, false, true, false, false};
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(TermClassifier::is_in_a(k), in_a[k]) << k;
    EXPECT_EQ(TermClassifier::is_in_b(k), in_b[k]) << k;
    EXPECT_EQ(TermClassifier::occurs_in_a(k), in_b[k]) << k;
    EXPECT_EQ(TermClassifier::occurs_in_b(k), in_a[k]) << k;
  }
  EXPECT_STREQ(TermClassifier::color_name(3), "AB_MIXED");
  EXPECT_STREQ(TermClassifier::color_name(7), "UNKNOWN");

  // the swapped copy exchanges the sides
  TermClassifier sw(tc, TermClassifier::swapped_t());
  EXPECT_EQ(sw.get_color(x), TermClassifier::B_LOCAL);
  EXPECT_EQ(sw.get_color(y), TermClassifier::A_LOCAL);
  EXPECT_EQ(sw.get_color(c), TermClassifier::AB_COMMON);
}

TEST_F(ItpTest, TermClassifierPlacesLemmaAtoms)
{
  // adding an atom's term marks the atom in the atom classifier
  {
    TermClassifier tc(&classifier);
    tc.add_term_to_a(tm.make_equal(y, c));
    EXPECT_TRUE(classifier.is_atom_in_a(vyc));
  }
  classifier.classify();
  const int32_t bt = static_cast<int32_t>(engine.new_var());
  classifier.add_btpoint_var(bt);
  classifier.classify();
  {
    // an atom in both parts goes to B only; one in A to A
    TermClassifier tc(&classifier);
    tc.classify_var(vp);
    tc.classify_var(vxc);
    EXPECT_EQ(tc.get_color(p), TermClassifier::B_LOCAL);
    EXPECT_EQ(tc.get_color(xc), TermClassifier::A_LOCAL);
    EXPECT_EQ(tc.get_color(c), TermClassifier::A_LOCAL);
    // an atom no vocabulary covers is only collected
    std::vector<Term*> collected;
    tc.classify_var(vxy, &collected);
    EXPECT_EQ(tc.get_color(xy), TermClassifier::UNKNOWN);
    EXPECT_EQ(collected.size(), 3u);
    EXPECT_FALSE(tc.split_interface_equality(vxc));
  }
  {
    // a lemma over x = y: with splitting, x goes to A and y to B
    Clause* lemma = record({2 * vxy, 2 * bt + 1, 2 * vq});
    TermClassifier plain(&classifier);
    plain.classify_lemma(lemma, false);
    EXPECT_EQ(plain.get_color(x), TermClassifier::UNKNOWN);
    EXPECT_EQ(plain.get_color(q), TermClassifier::B_LOCAL);
    TermClassifier tc(&classifier);
    tc.classify_lemma(lemma, true);
    EXPECT_EQ(tc.get_color(x), TermClassifier::A_LOCAL);
    EXPECT_EQ(tc.get_color(y), TermClassifier::B_LOCAL);
    EXPECT_EQ(tc.get_color(xy), TermClassifier::UNKNOWN);
    // the right side goes to A when the left is not A's
    Term* yx = tm.make_equal(y, x);
    TermClassifier other(&classifier);
    EXPECT_TRUE(other.split_interface_equality(var(yx)));
    EXPECT_EQ(other.get_color(x), TermClassifier::A_LOCAL);
    EXPECT_EQ(other.get_color(y), TermClassifier::B_LOCAL);
    lemma->release();
  }
  {
    TermClassifier tc(&classifier);
    tc.add_term_to_a(xc);
    ::testing::internal::CaptureStdout();
    tc.dump();
    const std::string eq = tblt::term_to_string(xc);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "BEGIN TCLASSIFIER DUMP\nSYMBOLS OF A:\n  " + std::string(tm.true_symbol->name) +
                  "\n  x\n  c\n  " + xc->symbol->name + "\nTERMS OF A:\n  <" +
                  std::to_string(tm.true_term->id) + ">  " + text(tm.true_term) + "\n  <" +
                  std::to_string(x->id) + ">  x\n  <" + std::to_string(c->id) + ">  c\n  <" +
                  std::to_string(xc->id) + ">  " + eq + "\n\nSYMBOLS OF B:\n  " +
                  tm.true_symbol->name + "\nTERMS OF B:\n  <" + std::to_string(tm.true_term->id) +
                  ">  " + text(tm.true_term) + "\nEND TCLASSIFIER DUMP\n");
  }
}

// ------------------------------------------------------------ interpolator

TEST_F(ItpTest, LeavesByTheirSide)
{
  // A clause: the literals labelled b (McMillan: atoms of B); B clause:
  // the negation of its literals labelled a
  const struct {
    std::vector<int32_t> lits;
    int group;
    int mode;
    std::string expected;
  } cases[] = {
      {{2 * vxc}, 0, 0, text(tm.false_term)},             // all a: false
      {{2 * vxc, 2 * vp + 1}, 0, 0, text(tm.make_not(p))},  // p is shared
      {{2 * vq}, 1, 0, text(tm.make_not(tm.false_term))},  // none a
      {{2 * vyc, 2 * vp}, 1, 0, text(tm.make_not(tm.false_term))},
      {{2 * vyc, 2 * vp}, 1, 2, text(tm.make_not(p))},     // inverse McMillan: p is a
      {{2 * vxc, 2 * vp}, 0, 2, text(tm.false_term)},
      {{2 * vxc, 2 * vp}, 0, 1, text(tm.false_term)},      // symmetric: p is ab
      {{2 * vyc, 2 * vp}, 1, 1, text(tm.make_not(tm.false_term))},
  };
  for (const auto& e : cases) {
    ClauseHyp* h = hyp(e.lits, e.group);
    EXPECT_EQ(itp_text(h, e.mode), e.expected) << "group " << e.group << " system " << e.mode;
  }
  // a clause in both parts is an A clause
  ClauseHyp* both = hyp({2 * vp}, 0);
  classifier.add_clause(both->clause, 1);
  EXPECT_EQ(itp_text(both, 0), text(p));
  EXPECT_EQ(error_of(hyp({2 * vp}, -1), 0), "Hypothesis belongs neither to A nor to B");
  // a literal without an atom that guards no backtrack point
  const int32_t bare = static_cast<int32_t>(engine.new_var());
  classifier.add_atom(bare, 1);
  classifier.set_a_groups({0});
  EXPECT_EQ(error_of(hyp({2 * vxc, 2 * bare}, 0), 0), "Invalid proxy for global atom");
}

TEST_F(ItpTest, AssumptionsAndPivots)
{
  const int32_t bt = static_cast<int32_t>(engine.new_var());
  classifier.add_btpoint_var(bt);
  classifier.set_a_groups({0});
  auto assumption = [&](int32_t lit) {
    nodes.push_back(new AssumptionHyp(record({lit})));
    return nodes.back();
  };
  EXPECT_EQ(itp_text(assumption(2 * bt), 0), text(tm.false_term));
  EXPECT_EQ(itp_text(assumption(2 * bt), 1), text(tm.false_term));
  EXPECT_EQ(itp_text(assumption(2 * vq), 0), text(tm.make_not(tm.false_term)));
  EXPECT_EQ(itp_text(assumption(2 * vxc), 0), text(tm.false_term));
  EXPECT_EQ(error_of(assumption(2 * vp), 1), "Assumption literal shared by A and B");
  EXPECT_EQ(error_of(assumption(2 * vp), 0), "");
  EXPECT_EQ(error_of(assumption(2 * vp), 7), "Unclassified assumption literal");

  // resolution: A clause (x = c or p) with B clause (not p) on p
  ClauseHyp* a = hyp({2 * vxc, 2 * vp}, 0);
  ClauseHyp* b = hyp({2 * vp + 1}, 1);
  BooleanResolutionChain* r = chain(a, 2 * vp + 1, b);
  // McMillan: p is b, the partial interpolants conjoin
  EXPECT_EQ(itp_text(r, 0), text(tm.make_and(p, tm.make_not(tm.false_term))));
  // symmetric: p is ab; the negative pivot gives x = p
  EXPECT_EQ(itp_text(r, 1),
            text(tm.make_and(tm.make_or(p, tm.false_term),
                             tm.make_or(tm.make_not(p), tm.make_not(tm.false_term)))));
  // inverse McMillan: p is a, they disjoin
  EXPECT_EQ(itp_text(r, 2), text(tm.make_or(tm.false_term, tm.make_not(tm.make_not(p)))));
  EXPECT_EQ(error_of(r, 9), "Unclassified pivot variable");
  // a positive ab pivot uses the negated atom
  BooleanResolutionChain* r2 = chain(b, 2 * vp, a);
  EXPECT_EQ(itp_text(r2, 1),
            text(tm.make_and(tm.make_or(tm.make_not(p), tm.make_not(tm.false_term)),
                             tm.make_or(tm.make_not(tm.make_not(p)), tm.false_term))));
  // a backtrack-point pivot always disjoins
  ClauseHyp* guarded = hyp({2 * vq, 2 * bt + 1}, 1);
  BooleanResolutionChain* r3 = chain(guarded, 2 * bt, assumption(2 * bt));
  EXPECT_EQ(itp_text(r3, 0), text(tm.make_or(tm.make_not(tm.false_term), tm.false_term)));
  // a chain without steps takes its premise's interpolant
  auto* empty = new BooleanResolutionChain(a);
  a->acquire();
  nodes.push_back(empty);
  EXPECT_EQ(itp_text(empty, 0), itp_text(a, 0));
  // a first pivot without a group goes to the theories: without a theory
  // manager that is an error
  BooleanResolutionChain* mixed = chain(hyp({2 * vxy + 1}, 0), 2 * vxy, hyp({2 * vxy}, 1));
  EXPECT_NE(error_of(mixed, 0).find("without a theory manager"), std::string::npos);
  // theory lemmas likewise
  nodes.push_back(new tblt::dpll::proof::TheoryLemma(record({2 * vp}), nullptr));
  EXPECT_NE(error_of(nodes.back(), 0).find("without a theory manager"), std::string::npos);
}

}  // namespace
