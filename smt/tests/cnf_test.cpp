/* The Tseitin CNF conversion into the DPLL engine: random Boolean formulas
   built with the term manager (and, or, not, iff, shared subformulas, up
   to 12 atoms) must get the truth table's answer in both conversion modes,
   with models that satisfy them; quantifiers are refused. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"

namespace {

using tblt::Term;
using tblt::TermManager;

/* The value of f when atom i has bit i of the assignment. */
bool eval(const TermManager& tm, Term* f, const std::vector<Term*>& atoms, uint32_t assignment,
          std::map<Term*, bool>& memo)
{
  auto it = memo.find(f);
  if (it != memo.end()) return it->second;
  bool v = false;
  if (f->symbol == tm.not_symbol)
    v = !eval(tm, f->arg(0), atoms, assignment, memo);
  else if (f->symbol == tm.and_symbol)
    v = eval(tm, f->arg(0), atoms, assignment, memo) && eval(tm, f->arg(1), atoms, assignment, memo);
  else if (f->symbol == tm.or_symbol)
    v = eval(tm, f->arg(0), atoms, assignment, memo) || eval(tm, f->arg(1), atoms, assignment, memo);
  else if (f->symbol == tm.iff_symbol)
    v = eval(tm, f->arg(0), atoms, assignment, memo) == eval(tm, f->arg(1), atoms, assignment, memo);
  else
    for (size_t i = 0; i < atoms.size(); ++i)
      if (atoms[i] == f) v = (assignment >> i) & 1;
  memo[f] = v;
  return v;
}

struct Conversion {
  tblt::Configuration config;
  tblt::DpllSolver engine;
  tblt::DpllClauseSink sink;
  tblt::TseitinCNFGenerator<tblt::DpllClauseSink> cnf;
  Conversion(TermManager& tm, bool full)
      : engine(config.dpll, &tm), sink(&tm, &engine, nullptr, false), cnf(&tm, &sink, full)
  {
  }
};

TEST(CnfTest, RandomFormulasAgreeWithTruthTables)
{
  std::mt19937 rng(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int sat = 0, unsat = 0;
  for (int round = 0; round < 300; ++round) {
    TermManager tm;
    const int n = pick(1, 12);
    std::vector<Term*> atoms;
    for (int i = 0; i < n; ++i)
      atoms.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), tm.bool_type)));
    // a pool of subformulas, each built from earlier ones: later picks
    // share the earlier nodes
    std::vector<Term*> pool = atoms;
    const int nodes = pick(1, 25);
    for (int k = 0; k < nodes; ++k) {
      Term* a = pool[pick(0, static_cast<int>(pool.size()) - 1)];
      Term* b = pool[pick(0, static_cast<int>(pool.size()) - 1)];
      switch (pick(0, 3)) {
        case 0: pool.push_back(tm.make_and(a, b)); break;
        case 1: pool.push_back(tm.make_or(a, b)); break;
        case 2: pool.push_back(tm.make_iff(a, b)); break;
        default: pool.push_back(tm.make_not(a)); break;
      }
    }
    // one to three asserted formulas
    std::vector<Term*> asserted;
    const int count = pick(1, 3);
    for (int k = 0; k < count; ++k)
      asserted.push_back(pool[pick(n > 1 ? n / 2 : 0, static_cast<int>(pool.size()) - 1)]);
    bool truth = false;
    for (uint32_t a = 0; a < (1u << n) && !truth; ++a) {
      std::map<Term*, bool> memo;
      bool all = true;
      for (Term* f : asserted) all = all && eval(tm, f, atoms, a, memo);
      truth = all;
    }
    (truth ? sat : unsat) += 1;
    for (bool full : {false, true}) {
      Conversion c(tm, full);
      for (Term* f : asserted) c.cnf.convert(f);
      ASSERT_EQ(c.engine.solve(), truth) << "round " << round << (full ? " (full)" : "");
      if (!truth) continue;
      uint32_t model = 0;
      for (int i = 0; i < n; ++i) {
        const uint32_t v = c.engine.find_var(atoms[i]);
        if (v != 0xFFFFFFFFu && c.engine.model_value(static_cast<int32_t>(v)) == tblt::l_True) model |= 1u << i;
      }
      std::map<Term*, bool> memo;
      for (Term* f : asserted) ASSERT_TRUE(eval(tm, f, atoms, model, memo)) << "round " << round;
    }
  }
  EXPECT_GT(sat, 30);
  EXPECT_GT(unsat, 30);
}

TEST(CnfTest, DirectClausesAndLabels)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  Term* c = tm.make_constant(tm.declare_symbol("c", tm.bool_type));
  {
    // clauses and conjunctions of clauses need no label
    Conversion conv(tm, false);
    conv.cnf.convert(tm.make_and(tm.make_and(a, b), tm.make_or(c, tm.make_not(a))));
    EXPECT_EQ(conv.engine.num_vars(), 3u);
    EXPECT_EQ(conv.sink.new_vars(), 3u);
    EXPECT_TRUE(conv.engine.solve());
    conv.cnf.convert(tm.make_not(c));
    EXPECT_EQ(conv.engine.num_vars(), 3u);
    EXPECT_FALSE(conv.engine.solve());
  }
  {
    // a or (b and c): labels for the or-node and the and-node only
    Conversion conv(tm, false);
    Term* f = tm.make_or(a, tm.make_and(b, c));
    conv.cnf.convert(f);
    EXPECT_EQ(conv.engine.num_vars(), 5u);
    const size_t clauses = conv.engine.clauses().size();
    conv.cnf.convert(f);  // definitions once, the root unit again
    EXPECT_EQ(conv.engine.num_vars(), 5u);
    EXPECT_LE(conv.engine.clauses().size(), clauses + 1);
  }
  {
    // a pop forgets the conversions made since the push
    Conversion conv(tm, false);
    Term* f = tm.make_or(a, tm.make_and(b, c));
    conv.engine.push_backtrack_point();
    conv.cnf.push_backtrack_point();
    conv.cnf.convert(f);
    conv.engine.pop_backtrack_point();
    conv.cnf.pop_backtrack_point();
    EXPECT_EQ(conv.engine.num_vars(), 0u);
    conv.cnf.convert(f);
    conv.cnf.convert(tm.make_not(a));
    conv.cnf.convert(tm.make_not(b));
    EXPECT_FALSE(conv.engine.solve());
  }
}

TEST(CnfTest, RefusesQuantifiersAndConstants)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* x = tm.make_variable("x", tm.bool_type);
  Term* q = tm.make_exists(x, tm.make_or(x, a));
  for (bool full : {false, true}) {
    for (Term* f : {q, tm.make_and(a, q), tm.make_or(a, tm.make_not(q))}) {
      Conversion conv(tm, full);
      try {
        conv.cnf.convert(f);
        ADD_FAILURE() << "a quantifier was converted";
      } catch (const tblt::CNFGenerator::error& e) {
        EXPECT_STREQ(e.what(), "The CNF conversion does not support quantifiers");
      }
    }
  }
  Conversion conv(tm, true);
  Term* t = tm.make_constant(tm.true_symbol);
  try {
    conv.cnf.convert(tm.make_or(a, t));
    ADD_FAILURE() << "a constant was converted";
  } catch (const tblt::CNFGenerator::error& e) {
    EXPECT_STREQ(e.what(), "The CNF conversion does not support `true' and `false'");
  }
}

TEST(ClauseSinkTest, LiteralsVariablesAndUnstoredClauses)
{
  TermManager tm;
  Term* a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
  Term* b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
  for (bool keep : {false, true}) {
    tblt::Configuration config;
    tblt::DpllSolver engine(config.dpll, &tm);
    tblt::DpllClauseSink sink(&tm, &engine, nullptr, keep);
    sink.begin_clause();
    EXPECT_EQ(sink.add_literal(tm.make_not(tm.make_not(a)), false), 0);
    EXPECT_EQ(sink.add_literal(tm.make_not(b), false), 3);
    EXPECT_EQ(sink.new_var(a), 0);
    tblt::dpll::Clause* c = sink.end_clause();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size(), 2u);
    EXPECT_EQ(sink.new_vars(), 2u);
    EXPECT_EQ(sink.literals_added(), 2u);
    EXPECT_EQ(sink.clauses_begun(), 1u);
    // a unit clause is only assigned, not stored: a record of its own
    // comes back only with keep_unstored
    sink.begin_clause();
    sink.add_literal(b, true);
    tblt::dpll::Clause* u = sink.end_clause();
    if (keep) {
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->id(), 0);
      EXPECT_TRUE(u->extended());
      u->release();
    } else {
      EXPECT_EQ(u, nullptr);
    }
    EXPECT_TRUE(engine.solve());
  }
}

}  // namespace
