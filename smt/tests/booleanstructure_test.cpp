/* The stages that read the Boolean structure of formulas: the polarity
   checker, the negation normal form converter and the clause analyzer of
   CNF conversion, each against a naive recursive computation. */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "smt/CnfTermAnalyzer.h"
#include "smt/NnfConverter.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "term_eval.h"

namespace {

using tblt::CnfTermAnalyzer;
using tblt::NnfConverter;
using tblt::PolarityChecker;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using term_eval::Evaluator;

class BooleanTest : public ::testing::Test {
 protected:
  BooleanTest()
  {
    for (int v = 0; v < 10; ++v) {
      atoms.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(v), tm.bool_type)));
      eval.declare(atoms.back());
    }
    x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
    y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
    a = atoms[0];
    b = atoms[1];
    c = atoms[2];
  }

  /* A random DAG over the first n atoms: every new node picks its
     arguments among the atoms and the nodes made so far. */
  Term* random_formula(std::mt19937_64& rng, size_t n, int nodes, bool with_iff = true,
                       bool with_constants = false)
  {
    TermList pool(atoms.begin(), atoms.begin() + (long)n);
    if (with_constants) {
      pool.push_back(tm.true_term);
      pool.push_back(tm.make_leq(x, y));
    }
    for (int k = 0; k < nodes; ++k) {
      Term* l = pool[rng() % pool.size()];
      Term* r = pool[rng() % pool.size()];
      switch (rng() % (with_iff ? 4 : 3)) {
        case 0: pool.push_back(tm.make_and(l, r)); break;
        case 1: pool.push_back(tm.make_or(l, r)); break;
        case 2: pool.push_back(tm.make_not(l)); break;
        default: pool.push_back(tm.make_iff(l, r)); break;
      }
    }
    return pool.back();
  }

  /* Both formulas agree on every assignment of the first n atoms. */
  void expect_equivalent(Term* f, Term* g, size_t n)
  {
    for (uint32_t bits = 0; bits < (1u << n); ++bits) {
      for (size_t v = 0; v < n; ++v) {
        term_eval::Value val;
        val.b = (bits >> v) & 1;
        eval.set(atoms[v], val);
      }
      ASSERT_EQ(eval.eval(f).b, eval.eval(g).b)
          << tblt::term_to_string(f) << "\n vs " << tblt::term_to_string(g);
    }
  }

  bool is_connective(const Term* t) const
  {
    return t->symbol == tm.and_symbol || t->symbol == tm.or_symbol ||
           t->symbol == tm.not_symbol || t->symbol == tm.iff_symbol;
  }

  TermManager tm;
  Evaluator eval{tm};
  TermList atoms;
  Term *x, *y, *a, *b, *c;
};

/* ---- polarities ---- */

void naive_polarity(TermManager& tm, Term* t, int p, std::map<Term*, int>& out)
{
  out[t] |= p;
  if (t->symbol == tm.and_symbol || t->symbol == tm.or_symbol) {
    naive_polarity(tm, t->arg(0), p, out);
    naive_polarity(tm, t->arg(1), p, out);
  } else if (t->symbol == tm.not_symbol) {
    naive_polarity(tm, t->arg(0), ((p & 1) << 1) | ((p & 2) >> 1), out);
  } else if (t->symbol == tm.iff_symbol) {
    naive_polarity(tm, t->arg(0), 3, out);
    naive_polarity(tm, t->arg(1), 3, out);
  }
}

TEST_F(BooleanTest, PolaritiesEqualTheNaiveComputation)
{
  std::mt19937_64 rng(3);
  for (int round = 0; round < 60; ++round) {
    PolarityChecker pc(&tm);
    std::map<Term*, int> naive;
    for (int f = 0; f < 2; ++f) {
      Term* formula = random_formula(rng, 5, 8);
      pc.add_formula(formula);
      naive_polarity(tm, formula, 2, naive);
    }
    for (const auto& e : naive) ASSERT_EQ(pc.get_polarity(e.first), e.second) << round;
  }
}

TEST_F(BooleanTest, PolarityCases)
{
  PolarityChecker pc(&tm);
  EXPECT_EQ(pc.get_polarity(a), 0);
  pc.add_formula(tm.make_not(tm.make_and(a, b)));
  EXPECT_EQ(pc.get_polarity(a), 1);
  EXPECT_EQ(pc.get_polarity(b), 1);
  pc.add_formula(tm.make_iff(c, atoms[3]));
  EXPECT_EQ(pc.get_polarity(c), 3);
  pc.add_formula(tm.make_or(atoms[4], tm.make_not(atoms[4])));
  EXPECT_EQ(pc.get_polarity(atoms[4]), 3);
  /* A shared subterm first positive, then negative, passes 3 down. */
  Term* shared = tm.make_or(atoms[5], atoms[6]);
  pc.add_formula(shared);
  pc.add_formula(tm.make_not(shared));
  EXPECT_EQ(pc.get_polarity(shared), 3);
  EXPECT_EQ(pc.get_polarity(atoms[5]), 3);
  try {
    pc.get_polarity(x);
    ADD_FAILURE() << "no error for an Int term";
  } catch (const PolarityChecker::error& e) {
    EXPECT_STREQ(e.what(), "polarity information is meaningful only for terms of type Bool");
  }
}

TEST_F(BooleanTest, PolaritiesFollowPushPopAndTheSwitch)
{
  PolarityChecker pc(&tm);
  pc.add_literal(a, false);
  pc.push();
  pc.add_literal(b, true);
  pc.add_literal(a, true);
  pc.add_formula(tm.make_and(c, atoms[3]));
  EXPECT_EQ(pc.get_polarity(a), 3);
  EXPECT_EQ(pc.get_polarity(b), 1);
  pc.pop();
  EXPECT_EQ(pc.get_polarity(a), 2);
  EXPECT_EQ(pc.get_polarity(b), 0);
  EXPECT_EQ(pc.get_polarity(c), 0);
  pc.push();
  pc.add_literal(b, true);
  pc.push();
  pc.add_literal(b, false);
  pc.pop();
  EXPECT_EQ(pc.get_polarity(b), 1);
  pc.set_enabled(false);
  EXPECT_FALSE(pc.is_enabled());
  pc.add_literal(c, false);
  pc.add_formula(tm.make_not(a));
  EXPECT_EQ(pc.get_polarity(c), 0);
  EXPECT_EQ(pc.get_polarity(a), 2);
}

/* ---- negation normal form ---- */

TEST_F(BooleanTest, NnfCases)
{
  NnfConverter nnf(&tm);
  Term* na = tm.make_not(a);
  Term* nb = tm.make_not(b);
  struct Case {
    Term* input;
    Term* full;
  } cases[] = {
      {a, a},
      {na, na},
      {tm.make_not(na), a},
      {tm.make_not(tm.make_and(a, b)), tm.make_or(na, nb)},
      {tm.make_not(tm.make_or(a, b)), tm.make_and(na, nb)},
      {tm.make_iff(a, b), tm.make_and(tm.make_or(na, b), tm.make_or(nb, a))},
      {tm.make_not(tm.make_iff(a, b)), tm.make_or(tm.make_and(a, nb), tm.make_and(b, na))},
  };
  for (const Case& cs : cases) {
    EXPECT_EQ(nnf.to_nnf(cs.input), cs.full) << tblt::term_to_string(cs.input);
    EXPECT_EQ(nnf.to_nnf(cs.input), cs.full) << "a second call gives the same";
  }
  /* The partial conversion keeps a definition below conjunctions only. */
  Term* f = tm.make_not(tm.make_and(b, c));
  Term* def = tm.make_iff(a, f);
  Term* kept = tm.make_iff(a, tm.make_or(nb, tm.make_not(c)));
  EXPECT_EQ(nnf.to_partial_nnf(def), kept);
  EXPECT_EQ(nnf.to_partial_nnf(tm.make_and(atoms[3], def)), tm.make_and(atoms[3], kept));
  EXPECT_EQ(nnf.to_partial_nnf(tm.make_or(atoms[3], def)),
            nnf.to_nnf(tm.make_or(atoms[3], def)));
  Term* no_free_side = tm.make_iff(tm.make_leq(x, y), f);
  EXPECT_EQ(nnf.to_partial_nnf(no_free_side), nnf.to_nnf(no_free_side));
  /* A kept definition met again below a negation is expanded there. */
  Term* both = tm.make_and(def, tm.make_not(def));
  Term* out = nnf.to_partial_nnf(both);
  EXPECT_EQ(out->arg(0), kept);
  EXPECT_EQ(out->arg(1), nnf.to_nnf(tm.make_not(def)));
  Term* or_below = tm.make_and(def, tm.make_or(c, def));
  EXPECT_EQ(nnf.to_partial_nnf(or_below)->arg(1), nnf.to_nnf(tm.make_or(c, def)));
}

TEST_F(BooleanTest, NnfOfRandomFormulasIsEquivalentAndNormal)
{
  NnfConverter nnf(&tm);
  std::mt19937_64 rng(11);
  for (int round = 0; round < 24; ++round) {
    const size_t n = round < 2 ? 10 : 6;
    Term* f = random_formula(rng, n, 12);
    if (round % 3 == 0) f = tm.make_and(tm.make_iff(atoms[rng() % n], f), random_formula(rng, n, 4));
    Term* full = nnf.to_nnf(f);
    Term* partial = nnf.to_partial_nnf(f);
    expect_equivalent(f, full, n);
    expect_equivalent(f, partial, n);
    /* Shape: no iff in the full form; in the partial one only top-level
       definitions; negations only above leaves. */
    std::function<void(Term*, bool, bool)> check = [&](Term* t, bool top, bool partial_form) {
      if (t->symbol == tm.iff_symbol) {
        ASSERT_TRUE(partial_form && top) << tblt::term_to_string(t);
        ASSERT_TRUE(tm.is_variable(t->arg(0)->symbol) || tm.is_variable(t->arg(1)->symbol));
      }
      if (t->symbol == tm.not_symbol) {
        ASSERT_FALSE(is_connective(t->arg(0)));
      }
      if (!is_connective(t)) return;
      for (size_t i = 0; i < t->arity(); ++i)
        check(t->arg(i), top && t->symbol == tm.and_symbol, partial_form);
    };
    check(full, true, false);
    check(partial, true, true);
  }
}

/* ---- clause detection and occurrence counts ---- */

/* A clause: a disjunction (a conjunction under an odd number of
   negations) of Boolean atoms, with no iff, true or false. */
bool naive_clause(const BooleanTest& t, TermManager& tm, Term* f, bool negated)
{
  if (f->symbol == tm.not_symbol) return naive_clause(t, tm, f->arg(0), !negated);
  if ((f->symbol == tm.or_symbol && !negated) || (f->symbol == tm.and_symbol && negated))
    return naive_clause(t, tm, f->arg(0), negated) && naive_clause(t, tm, f->arg(1), negated);
  if (f->symbol == tm.and_symbol || f->symbol == tm.or_symbol || f->symbol == tm.iff_symbol ||
      f->symbol == tm.true_symbol || f->symbol == tm.false_symbol)
    return false;
  return f->get_type() == tm.bool_type;
}

TEST_F(BooleanTest, ClauseCases)
{
  CnfTermAnalyzer an(&tm);
  Term* leq = tm.make_leq(x, y);
  struct Case {
    Term* f;
    bool clause;
  } cases[] = {
      {a, true},
      {tm.make_not(leq), true},
      {tm.true_term, false},
      {tm.false_term, false},
      {tm.make_or(a, tm.make_not(b)), true},
      {tm.make_not(tm.make_and(a, b)), true},
      {tm.make_and(a, b), false},
      {tm.make_or(a, tm.make_and(b, c)), false},
      {tm.make_iff(a, tm.make_not(b)), true},
      {tm.make_not(tm.make_iff(tm.make_not(a), b)), true},
      {tm.make_iff(a, tm.make_or(b, c)), false},
      {tm.make_or(a, tm.make_iff(b, c)), false},
      {tm.make_or(a, tm.true_term), false},
      {x, false},
      /* one subformula in both polarities */
      {tm.make_or(tm.make_not(tm.make_or(b, c)), tm.make_or(b, c)), false},
  };
  for (const Case& cs : cases) {
    CnfTermAnalyzer::ClauseCache cache;
    an.is_clause(cs.f, cache);
    ASSERT_NE(cache.find(cs.f), nullptr);
    EXPECT_EQ(cache.find(cs.f)->value, cs.clause) << tblt::term_to_string(cs.f);
  }
  /* Known clauses are taken as disjuncts, known non-clauses stop the walk. */
  CnfTermAnalyzer::ClauseCache cache;
  Term* inner = tm.make_or(a, b);
  an.is_clause(inner, cache);
  Term* outer = tm.make_or(inner, c);
  an.is_clause(outer, cache);
  EXPECT_TRUE(cache.find(outer)->value);
  cache.find(inner)->value = false;
  Term* other = tm.make_or(c, inner);
  an.is_clause(other, cache);
  EXPECT_FALSE(cache.find(other)->value);
  an.is_clause(tm.make_not(inner), cache);
  EXPECT_FALSE(cache.find(tm.make_not(inner))->value);
}

TEST_F(BooleanTest, ClauseVerdictsEqualTheNaiveComputation)
{
  CnfTermAnalyzer an(&tm);
  std::mt19937_64 rng(5);
  for (int round = 0; round < 300; ++round) {
    Term* f = random_formula(rng, 4, 1 + (int)(rng() % 6), round % 2 == 0, round % 5 == 0);
    CnfTermAnalyzer::ClauseCache cache;
    an.is_clause(f, cache);
    bool expected;
    Term* e = f->symbol == tm.not_symbol ? f->arg(0) : f;
    if (e->symbol == tm.iff_symbol) {
      Term* l = e->arg(0);
      Term* r = e->arg(1);
      while (l->symbol == tm.not_symbol) l = l->arg(0);
      while (r->symbol == tm.not_symbol) r = r->arg(0);
      expected = !is_connective(l) && !is_connective(r) && l != tm.true_term &&
                 r != tm.true_term;
    } else {
      expected = naive_clause(*this, tm, f, false);
    }
    ASSERT_EQ(cache.find(f)->value, expected) << tblt::term_to_string(f);
  }
}

void naive_counts(TermManager& tm, Term* t, std::map<Term*, int>& counts, std::map<Term*, bool>& seen)
{
  if (seen[t]) return;
  seen[t] = true;
  const bool atom = t->get_type() == tm.bool_type && t->symbol != tm.and_symbol &&
                    t->symbol != tm.or_symbol && t->symbol != tm.not_symbol &&
                    t->symbol != tm.iff_symbol && t->symbol != tm.true_symbol &&
                    t->symbol != tm.false_symbol;
  if (atom) return;
  for (size_t i = 0; i < t->arity(); ++i) {
    ++counts[t->arg(i)];
    naive_counts(tm, t->arg(i), counts, seen);
  }
}

TEST_F(BooleanTest, OccurrenceCountsEqualTheNaiveComputation)
{
  CnfTermAnalyzer an(&tm);
  std::mt19937_64 rng(9);
  for (int round = 0; round < 40; ++round) {
    CnfTermAnalyzer::OccurrenceCounts counts;
    std::map<Term*, int> naive;
    TermList added;
    for (int f = 0; f < 3; ++f) {
      Term* formula = random_formula(rng, 4, 6, true, true);
      if (f == 2) formula = tm.make_and(formula, tm.make_leq(tm.make_plus(x, x), y));
      an.count_occurrences(formula, counts, true);
      std::map<Term*, bool> seen;
      naive_counts(tm, formula, naive, seen);
      added.push_back(formula);
    }
    size_t nonzero = 0;
    for (const auto& e : naive) {
      ASSERT_NE(counts.find(e.first), nullptr);
      ASSERT_EQ(counts.find(e.first)->value, e.second);
      ++nonzero;
    }
    ASSERT_EQ(counts.size(), nonzero);
    /* Adding and removing one more formula leaves the counts alone. */
    Term* extra = random_formula(rng, 4, 6);
    an.count_occurrences(extra, counts, true);
    an.count_occurrences(extra, counts, false);
    ASSERT_EQ(counts.size(), nonzero);
    for (const auto& e : naive) ASSERT_EQ(counts.find(e.first)->value, e.second);
    for (Term* f : added) an.count_occurrences(f, counts, false);
    ASSERT_TRUE(counts.empty());
  }
  /* The same argument twice in one parent counts twice; the arguments of
     an atom are not counted. */
  CnfTermAnalyzer::OccurrenceCounts counts;
  Term* leq = tm.make_leq(tm.make_plus(x, x), y);
  an.count_occurrences(tm.make_and(tm.make_and(a, a), leq), counts, true);
  EXPECT_EQ(counts.find(a)->value, 2);
  EXPECT_EQ(counts.find(leq)->value, 1);
  EXPECT_EQ(counts.find(x), nullptr);
}

}  // namespace
