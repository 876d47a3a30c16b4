/* The integer solver: its cases on small hand-made atoms driven through
   the LA theory solver, then QF_LIA problems solved by the DPLL engine
   driving the theory manager and compared with the z3 program in one
   batched run. Every model gives the Int constants integers and satisfies
   the formula by exact evaluation.

   The number of problems is 12 per setting by default (raise it with
   TESK_LAZ_PROBLEMS, e.g. 2000, outside the sanitizer build). */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/TermManager.h"
#include "smt/api/tblt.h"
#include "smt/la/LaProof.h"
#include "smt/laz/LaZProof.h"
#include "smt/laz/Solver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/dpll_stack.h"
#include "smt/tests/lra_problems.h"
#include "smt/tests/term_eval.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using dpll_stack::Stack;

struct Fixture {
  Fixture()
  {
    config.theory.la.owner = &config.theory;
    config.theory.owner = &config;
    x = integer("x");
    y = integer("y");
  }
  Term* integer(const char* name) { return tm.make_constant(tm.declare_symbol(name, tm.int_type)); }
  Term* num(long n, long d = 1) { return tm.make_number(Number(n) / Number(d)); }
  LaSolverInterface& solver()
  {
    if (!la) la.reset(new LaSolverInterface(config.theory.la, &tm));
    return *la;
  }
  /* Tells and assumes the literals, then runs a complete check. */
  bool assert_all(const std::vector<TermLit>& lits)
  {
    LaSolverInterface& s = solver();
    for (TermLit l : lits) s.tell_atom(term_lit_atom(l));
    // the splits of equalities come first; the tests take them out of
    // the way
    TermLitList split;
    while (s.has_lemma() && !s.split_queue().empty()) s.get_lemma(split);
    s.new_decision_level();
    bool ok = true;
    for (TermLit l : lits) ok = s.assume_lit(l) && ok;
    return ok && s.check(false);
  }
  std::string stat(const char* name)
  {
    for (const auto& p : solver().get_statistics())
      if (p.first == name) return p.second;
    return "missing";
  }
  TermManager tm;
  Configuration config;
  Term* x;
  Term* y;
  std::unique_ptr<LaSolverInterface> la;
};

TEST(LazSolver, EquationalConflictOfXPlusYIsOneHalf)
{
  Fixture f;
  // 2x + 2y = 1: the integer form of x + y = 1/2
  Term* eq = f.tm.make_equal(f.tm.make_plus(f.x, f.y), f.num(1, 2));
  f.config.theory.la.split_rat_eq = false;
  EXPECT_FALSE(f.assert_all({make_term_lit(eq, false)}));
  TermLitList conflict;
  f.solver().get_conflict(conflict);
  EXPECT_EQ(conflict, TermLitList{make_term_lit(eq, false)});
  EXPECT_EQ(f.stat("num equational conflicts"), "1");
}

TEST(LazSolver, FreshSolverListsEightZeroStatistics)
{
  Fixture f;
  LaSolverInterface& la = f.solver();
  laz::Solver z(&f.config.theory.la, &f.tm, nullptr, &la.simplex(), &la.mapper(), &la.slack_manager());
  laz::Solver::Statistics stats;
  z.get_stats(stats);
  const std::vector<std::string> names = {"num equational conflicts",
                                          "num equality elimination + tightening conflicts",
                                          "num internal branch and bound calls",
                                          "num internal branch and bound timeouts",
                                          "num internal branch and bound conflicts",
                                          "num internal branch and bound branches",
                                          "num normal branch and bound lemmas",
                                          "num extended branch and bound lemmas"};
  ASSERT_EQ(stats.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(stats[i].first, names[i]);
    EXPECT_EQ(stats[i].second, "0");
  }
  Number v;
  try {
    z.get_model_value(1, v);
    ADD_FAILURE() << "no exception in model state 0";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "unexpected call to laz::Solver::get_model_value()");
  }
  std::vector<Term*> lemma{f.x};
  bool extended = true;
  EXPECT_FALSE(z.take_lemma(lemma, extended));
  EXPECT_EQ(lemma, std::vector<Term*>{f.x});
}

/* x with value 7/2 gives the normal lemma (x <= 3) or (4 <= x), in either
   order, whose atoms are all registered as branch atoms. */
TEST(LazSolver, NormalLemmaOnAHalfIntegralValue)
{
  Fixture f;
  f.config.theory.la.laz_cuts_from_proofs_mode = 0;
  f.config.theory.la.laz_internal_branch_and_bound = false;
  Term* z = f.tm.make_constant(f.tm.declare_symbol("z", f.tm.real_type));
  // x = z, 7/2 <= z <= 7/2 with z real: x takes 7/2
  Term* a = f.tm.make_leq(f.x, z);
  Term* b = f.tm.make_leq(z, f.x);
  Term* c = f.tm.make_leq(f.num(7, 2), z);
  Term* d = f.tm.make_leq(z, f.num(7, 2));
  ASSERT_TRUE(f.assert_all({make_term_lit(a, false), make_term_lit(b, false), make_term_lit(c, false),
                            make_term_lit(d, false)}));
  LaSolverInterface& la = f.solver();
  ASSERT_TRUE(la.has_lemma());
  TermLitList lemma;
  la.get_lemma(lemma);
  Term* le = f.tm.make_leq(f.x, f.num(3));
  Term* ge = f.tm.make_leq(f.num(4), f.x);
  ASSERT_EQ(lemma.size(), 2u);
  const bool straight = lemma[0] == make_term_lit(le, false);
  EXPECT_EQ(lemma[straight ? 0 : 1], make_term_lit(le, false));
  EXPECT_EQ(lemma[straight ? 1 : 0], make_term_lit(ge, false));
  EXPECT_EQ(f.stat("num normal branch and bound lemmas"), "1");
  laz::Solver* s = la.laz_solver();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bb_atoms_.size(), 4u);
}

/* x takes 7/2 through a real z and has no bound of its own; x + y is
   bounded on both sides. Branching on x alone need not end, so the split
   goes to the bounded sum: (S <= k-1) | (S = k) | (k+1 <= S) for k the
   floor of its value, counted as an extended lemma. Once x has bounds of
   its own the normal lemma on x comes back. */
TEST(LazSolver, BoundedSumSplitBeforeUnboundedVariables)
{
  for (const bool x_bounded : {false, true}) {
    SCOPED_TRACE(x_bounded ? "x bounded" : "x unbounded");
    Fixture f;
    f.config.theory.la.laz_cuts_from_proofs_mode = 0;
    f.config.theory.la.laz_internal_branch_and_bound = false;
    f.config.theory.la.laz_equality_elimination = false;
    Term* z = f.tm.make_constant(f.tm.declare_symbol("z", f.tm.real_type));
    Term* sum = f.tm.make_plus(f.x, f.y);
    std::vector<Term*> atoms = {f.tm.make_leq(f.x, z), f.tm.make_leq(z, f.x), f.tm.make_leq(f.num(7, 2), z),
                                f.tm.make_leq(z, f.num(7, 2)), f.tm.make_leq(f.num(-3), sum),
                                f.tm.make_leq(sum, f.num(9))};
    if (x_bounded) {
      atoms.push_back(f.tm.make_leq(f.num(-50), f.x));
      atoms.push_back(f.tm.make_leq(f.x, f.num(50)));
    }
    std::vector<TermLit> lits;
    for (Term* a : atoms) lits.push_back(make_term_lit(a, false));
    ASSERT_TRUE(f.assert_all(lits));
    LaSolverInterface& la = f.solver();
    ASSERT_TRUE(la.has_lemma());
    TermLitList lemma;
    la.get_lemma(lemma);
    if (x_bounded) {
      EXPECT_EQ(lemma.size(), 2u);
      EXPECT_EQ(f.stat("num normal branch and bound lemmas"), "1");
      EXPECT_EQ(f.stat("num extended branch and bound lemmas"), "0");
      continue;
    }
    ASSERT_EQ(lemma.size(), 3u);
    EXPECT_EQ(f.stat("num normal branch and bound lemmas"), "0");
    EXPECT_EQ(f.stat("num extended branch and bound lemmas"), "1");
    Term* eq = term_lit_atom(lemma[1]);
    ASSERT_EQ(eq->arity(), 2u);
    Term* s = eq->arg(0);
    Number k;
    ASSERT_TRUE(f.tm.is_number(eq->arg(1)->symbol, &k)) << term_to_string(eq);
    // S is x + y or its negation (the slack's orientation); its value is
    // a half inside the bounds, k the floor of it
    Term* pos = f.tm.make_plus(f.tm.make_times(f.num(1), f.x), f.tm.make_times(f.num(1), f.y));
    Term* neg = f.tm.make_plus(f.tm.make_times(f.num(-1), f.x), f.tm.make_times(f.num(-1), f.y));
    EXPECT_TRUE(s == pos || s == neg) << term_to_string(s);
    if (s == pos) {
      EXPECT_TRUE(Number(-3) <= k && k <= Number(8)) << k;
    }
    if (s == neg) {
      EXPECT_TRUE(Number(-9) <= k && k <= Number(2)) << k;
    }
    EXPECT_EQ(lemma[0], make_term_lit(f.tm.make_leq(s, f.tm.make_number(k - Number(1))), false));
    EXPECT_EQ(eq, f.tm.make_equal(s, f.tm.make_number(k)));
    EXPECT_EQ(lemma[2], make_term_lit(f.tm.make_leq(f.tm.make_number(k + Number(1)), s), false));
  }
}

/* Integer forms: strict bounds move to the next integer inside them (a
   non-integral bound k gives ceil(k) - 1 for < and floor(k) + 1 for >),
   denominators are cleared, and relations over a Real or disequalities
   have none. */
TEST(LazSolver, IntegerForms)
{
  Fixture f;
  LaSolverInterface& la = f.solver();
  Term* r = f.tm.make_constant(f.tm.declare_symbol("r", f.tm.real_type));
  const int32_t vx = la.mapper().get_var(f.x);
  const int32_t vy = la.mapper().get_var(f.y);
  const int32_t vr = la.mapper().get_var(r);
  laz::Solver z(&f.config.theory.la, &f.tm, nullptr, &la.simplex(), &la.mapper(), &la.slack_manager());
  struct Case {
    int kind;
    std::vector<std::pair<int32_t, Number>> lhs;
    Number rhs;
    bool has_form;
    std::vector<long> form;  // coefficients of x and y, then the constant
  };
  const Number half = Number(1) / Number(2);
  const Number seven_halves = Number(7) / Number(2);
  const std::vector<Case> cases = {
      {la::LinearRelation::LT, {{vx, Number(1)}}, seven_halves, true, {1, 0, -3}},
      {la::LinearRelation::GT, {{vx, Number(1)}}, seven_halves, true, {1, 0, -4}},
      {la::LinearRelation::LT, {{vx, Number(1)}}, Number(3), true, {1, 0, -2}},
      {la::LinearRelation::GT, {{vx, Number(-1)}}, Number(3), true, {-1, 0, -4}},
      {la::LinearRelation::LE, {{vx, Number(1)}}, Number(-5) / Number(2), true, {2, 0, 5}},
      {la::LinearRelation::EQ, {{vx, Number(1)}, {vy, Number(1)}}, half, true, {2, 2, -1}},
      {la::LinearRelation::EQ, {{vx, half}, {vy, Number(1) / Number(3)}}, Number(1), true, {3, 2, -6}},
      {la::LinearRelation::LE, {{vx, Number(1)}, {vr, Number(1)}}, Number(1), false, {}},
      {la::LinearRelation::NE, {{vx, Number(1)}}, Number(1), false, {}},
  };
  int32_t id = 1000;
  for (const Case& c : cases) {
    la::LinearRelation rel;
    rel.kind = c.kind;
    for (const auto& e : c.lhs) rel.lhs.add_to(e.first, e.second);
    rel.rhs = c.rhs;
    z.add_relation(++id, rel);
    const la::LinearConstraint* form = z.get_integer_form(id);
    SCOPED_TRACE(rel.to_string());
    if (!c.has_form) {
      EXPECT_EQ(form, nullptr);
      continue;
    }
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->coef_of(vx) == Number(c.form[0])) << form->coef_of(vx);
    EXPECT_TRUE(form->coef_of(vy) == Number(c.form[1])) << form->coef_of(vy);
    EXPECT_TRUE(form->constant() == Number(c.form[2])) << form->constant();
    EXPECT_EQ(z.get_integer_form(id), form) << "the form is cached";
  }
}

/* Cuts from proofs with only equalities among the tight constraints: the
   extended lemma has no inequality to work on, so the normal lemma is
   built (and counted). */
TEST(LazSolver, ExtendedModeWithOnlyEqualitiesBuildsTheNormalLemma)
{
  Fixture f;
  f.config.theory.la.laz_equality_elimination = false;
  f.config.theory.la.split_rat_eq = false;
  Term* eq = f.tm.make_equal(f.tm.make_plus(f.x, f.y), f.num(1, 2));
  ASSERT_TRUE(f.assert_all({make_term_lit(eq, false)}));
  ASSERT_TRUE(f.solver().has_lemma());
  TermLitList lemma;
  f.solver().get_lemma(lemma);
  EXPECT_EQ(lemma.size(), 2u);
  EXPECT_EQ(f.stat("num normal branch and bound lemmas"), "1");
  EXPECT_EQ(f.stat("num extended branch and bound lemmas"), "0");
  EXPECT_EQ(f.stat("num equational conflicts"), "0");
}

/* Popping the equation whose addition failed leaves the earlier ones,
   which were consistent: the next check must not report the old
   conflict. */
TEST(LazSolver, PoppingTheFailedEquationEndsTheConflict)
{
  Fixture f;
  f.config.theory.la.split_rat_eq = false;
  f.config.theory.la.laz_internal_branch_and_bound = false;
  LaSolverInterface& la = f.solver();
  Term* e1 = f.tm.make_equal(f.tm.make_plus(f.x, f.y), f.num(3));
  Term* e2 = f.tm.make_equal(f.tm.make_plus(f.tm.make_times(f.num(2), f.x), f.tm.make_times(f.num(4), f.y)),
                             f.num(5));
  ASSERT_TRUE(f.assert_all({make_term_lit(e1, false)}));
  EXPECT_FALSE(f.assert_all({make_term_lit(e2, false)}));
  TermLitList conflict;
  la.get_conflict(conflict);
  EXPECT_EQ(std::count(conflict.begin(), conflict.end(), make_term_lit(e2, false)), 1);
  la.cancel_until(1);
  // x = z = 1/2 with z real: not integral, so the equations are checked
  // again and a lemma follows
  Term* z = f.tm.make_constant(f.tm.declare_symbol("z", f.tm.real_type));
  EXPECT_TRUE(f.assert_all({make_term_lit(f.tm.make_leq(f.x, z), false), make_term_lit(f.tm.make_leq(z, f.x), false),
                            make_term_lit(f.tm.make_leq(z, f.num(1, 2)), false),
                            make_term_lit(f.tm.make_leq(f.num(1, 2), z), false)}));
  EXPECT_TRUE(la.has_lemma());
  EXPECT_EQ(f.stat("num equational conflicts"), "1");
}

/* Interface equalities between Int terms reach the integer solver with
   their relations (they have no atom to rebuild them from). */
TEST(LazSolver, IntegerInterfaceEqualities)
{
  TermManager tm;
  Configuration config;
  Stack s(config, tm);
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
  Term* two = tm.make_number(Number(2));
  // 2x <= 2y + 1 and 2y <= 2x + 1 force x = y over the integers only
  Term* c = tm.make_and(tm.make_leq(tm.make_times(two, x), tm.make_plus(tm.make_times(two, y), tm.make_number(Number(1)))),
                        tm.make_leq(tm.make_times(two, y), tm.make_plus(tm.make_times(two, x), tm.make_number(Number(1)))));
  s.cnf.convert(tm.make_and(c, tm.make_not(tm.make_equal(tm.make_term(f, {x}), tm.make_term(f, {y})))));
  EXPECT_FALSE(s.sat.solve());
}

/* ---- equality substitution, tightening and the internal branch and bound ---- */

Term* scaled(Fixture& f, long c, Term* x) { return f.tm.make_times(f.num(c), x); }

/* x = 2y with a bound on x: the bound is rewritten over y and rounded to
   the integer grid (a strict bound is already non-strict in its integer
   form, so x < 7/2 gives y <= 1, keeping x = 2). z in [1/2, 3/2] keeps the
   assignment non-integral so that the rewriting runs; with the internal
   branch and bound off a lemma follows. */
TEST(LazSolverElimination, BoundsAreRewrittenAndTightened)
{
  struct Case {
    const char* name;
    std::function<Term*(Fixture&)> atom;
    bool negated;
    bool upper;  // the rewritten bound on y: y <= rhs, else y >= rhs
    long rhs;
  };
  const std::vector<Case> cases = {
      {"x <= 5", [](Fixture& f) { return f.tm.make_leq(f.x, f.num(5)); }, false, true, 2},
      {"x >= 5", [](Fixture& f) { return f.tm.make_leq(f.num(5), f.x); }, false, false, 3},
      {"x < 7/2", [](Fixture& f) { return f.tm.make_leq(f.num(7, 2), f.x); }, true, true, 1},
      {"x > 7/2", [](Fixture& f) { return f.tm.make_leq(f.x, f.num(7, 2)); }, true, false, 2},
      {"x >= -3", [](Fixture& f) { return f.tm.make_leq(f.num(-3), f.x); }, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.config.theory.la.laz_internal_branch_and_bound = false;
    Term* z = f.integer("z");
    Term* eq = f.tm.make_equal(f.x, scaled(f, 2, f.y));
    const TermLit lit = make_term_lit(c.atom(f), c.negated);
    ASSERT_TRUE(f.assert_all({make_term_lit(eq, false), lit, make_term_lit(f.tm.make_leq(f.num(1), scaled(f, 2, z)), false),
                              make_term_lit(f.tm.make_leq(scaled(f, 2, z), f.num(3)), false)}));
    LaSolverInterface& la = f.solver();
    laz::Solver* s = la.laz_solver();
    ASSERT_NE(s, nullptr);
    const int32_t id = la.mapper().get_constraint_id(lit);
    ASSERT_GT(id, 0);
    const int32_t d = s->values_.lookup_substitution(id);
    ASSERT_GT(d, 0) << "no rewriting cached";
    const la::LinearRelation& r = s->get_relation(d);
    ASSERT_EQ(r.lhs.entries.size(), 1u) << r;
    EXPECT_EQ(r.lhs.entries[0].var, la.mapper().get_var(f.y, true)) << r;
    // c*y kind k, read as a bound on y
    const Number& a = r.lhs.entries[0].coef;
    ASSERT_TRUE(a == Number(1) || a == Number(-1)) << r;
    const bool upper = (r.kind == la::LinearRelation::LE) == (a == Number(1));
    EXPECT_TRUE(r.kind == la::LinearRelation::LE || r.kind == la::LinearRelation::GE) << r;
    EXPECT_EQ(upper, c.upper) << r;
    EXPECT_TRUE(r.rhs * a == Number(c.rhs)) << r;
    // the derived constraint stands for the equation and the bound
    std::vector<int32_t> expl = s->expl_map_.find(d)->value;
    EXPECT_EQ(expl.size(), 2u);
    EXPECT_EQ(expl.back(), id);
    EXPECT_TRUE(la.has_lemma());
  }
}

/* x = 2y, x <= 5, x >= 5: the rewritten bounds y <= 2 and y >= 3 clash in
   the simplex; the conflict is given in the input atoms. */
TEST(LazSolverElimination, TighteningConflictIsExplainedByTheInputs)
{
  Fixture f;
  f.config.theory.la.laz_internal_branch_and_bound = false;
  Term* eq = f.tm.make_equal(f.x, scaled(f, 2, f.y));
  Term* le = f.tm.make_leq(f.x, f.num(5));
  Term* ge = f.tm.make_leq(f.num(5), f.x);
  EXPECT_FALSE(f.assert_all({make_term_lit(eq, false), make_term_lit(le, false), make_term_lit(ge, false)}));
  TermLitList conflict;
  f.solver().get_conflict(conflict);
  std::sort(conflict.begin(), conflict.end());
  TermLitList expected{make_term_lit(eq, false), make_term_lit(le, false), make_term_lit(ge, false)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(conflict, expected);
  EXPECT_EQ(f.stat("num equality elimination + tightening conflicts"), "1");
  // the main simplex keeps exactly the asserted constraints
  for (const auto& e : f.solver().simplex().constraint_stack())
    EXPECT_NE(f.solver().mapper().get_definition(e.constraint_index), 0u);
}

/* x = 5a + 10b - 10c - 5 and y = 5a + 10b - 10d, both in 1..9: tightening
   pins a + 2b - 2c to 2 and a + 2b - 2d to 1, whose difference is odd.
   With a and b unbounded, branching alone never ends; the met bounds
   must give the conflict at once. */
TEST(LazSolverElimination, MetTightenedBoundsWithoutIntegerSolutionConflict)
{
  Fixture f;
  Term* a = f.integer("a");
  Term* b = f.integer("b");
  Term* c = f.integer("c");
  Term* d = f.integer("d");
  auto sum = [&](Term* last, long k) {
    return f.tm.make_plus(f.tm.make_plus(scaled(f, 5, a), scaled(f, 10, b)),
                          f.tm.make_plus(scaled(f, -10, last), f.num(k)));
  };
  std::vector<TermLit> lits;
  for (Term* t : {f.tm.make_equal(f.x, sum(c, -5)), f.tm.make_equal(f.y, sum(d, 0)), f.tm.make_leq(f.num(1), f.x),
                  f.tm.make_leq(f.x, f.num(9)), f.tm.make_leq(f.num(1), f.y), f.tm.make_leq(f.y, f.num(9)),
                  f.tm.make_leq(f.num(1), a)})
    lits.push_back(make_term_lit(t, false));
  EXPECT_FALSE(f.assert_all(lits));
  TermLitList conflict;
  f.solver().get_conflict(conflict);
  EXPECT_FALSE(conflict.empty());
  for (TermLit l : conflict) EXPECT_NE(std::find(lits.begin(), lits.end(), l), lits.end());
}

/* The internal branch and bound on 1/2 <= 2x <= b (with a second variable
   to keep y's constraints): its answers, model states and statistics. */
TEST(LazSolverInternalBB, OutcomesOfARun)
{
  struct Case {
    const char* name;
    long hi;          // 2x <= hi
    bool unit_cube;
    bool proofs;
    bool sat;
    int model_state;  // after a satisfiable check
    const char* calls;
    const char* conflicts;
  };
  const std::vector<Case> cases = {
      {"unit cube succeeds", 9, true, false, true, 4, "1", "0"},
      {"search finds a model", 9, false, false, true, 3, "1", "0"},
      {"both branches fail", 1, false, false, false, 0, "1", "1"},
      {"both branches fail, with proofs", 1, false, true, false, 0, "1", "1"},
      {"cube fails, both branches fail", 1, true, true, false, 0, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.config.theory.la.laz_unit_cube_test = c.unit_cube;
    f.config.proof_generation = c.proofs;
    Term* lo = f.tm.make_leq(f.num(1), scaled(f, 2, f.x));
    Term* hi = f.tm.make_leq(scaled(f, 2, f.x), f.num(c.hi));
    Term* yb = f.tm.make_leq(f.y, f.tm.make_plus(f.x, f.num(3)));
    const std::vector<TermLit> lits{make_term_lit(lo, false), make_term_lit(hi, false), make_term_lit(yb, false)};
    LaSolverInterface& la = f.solver();
    EXPECT_EQ(f.assert_all(lits), c.sat);
    laz::Solver* s = la.laz_solver();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.stat("num internal branch and bound calls"), c.calls);
    EXPECT_EQ(f.stat("num internal branch and bound conflicts"), c.conflicts);
    EXPECT_FALSE(la.has_lemma());
    EXPECT_TRUE(s->bb_fresh_ids_.empty());
    if (c.sat) {
      EXPECT_EQ(s->model_state_, c.model_state);
      if (c.unit_cube) {
        EXPECT_EQ(f.stat("num internal branch and bound branches"), "0");
      }
      // y is bounded from above only: it went into a redundant group
      ASSERT_EQ(s->redundant_groups_.size(), 1u);
      EXPECT_EQ(s->redundant_groups_[0].var, la.mapper().get_var(f.y, true));
      la.prepare_model();
      Number vx, vy;
      ASSERT_TRUE(s->get_model_value(la.mapper().get_var(f.x, true), vx));
      ASSERT_TRUE(s->get_model_value(la.mapper().get_var(f.y, true), vy));
      EXPECT_TRUE(vx.denominator() == Number(1)) << vx;
      EXPECT_TRUE(Number(1) / Number(2) <= vx && vx <= Number(c.hi) / Number(2)) << vx;
      // the largest integer below the group's bound
      EXPECT_TRUE(vy == vx + Number(3)) << vy;
    } else {
      if (c.proofs) {
        auto* p = dynamic_cast<laz::LaZInternalBBProof*>(s->conflict_proof_);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->left_proof, nullptr);
        EXPECT_NE(p->right_proof, nullptr);
      }
      TermLitList conflict;
      la.get_conflict(conflict);
      std::sort(conflict.begin(), conflict.end());
      // the branch constraints never reach the conflict
      TermLitList expected{lits[0], lits[1]};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(conflict, expected);
    }
  }
}

/* A failed unit-cube test leaves the sub-simplex with the assignment of
   its failed check; the search must start from a checked assignment of
   the constraints themselves (an integral but infeasible one would be
   taken for a model). */
TEST(LazSolverInternalBB, SearchStartsFromACheckedAssignment)
{
  std::mt19937 rng(7);
  int cube_failed = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Fixture f;
    f.config.theory.la.laz_internal_branch_and_bound = false;
    Term* z = f.integer("z");
    std::vector<Term*> xs{f.x, f.y, z};
    std::vector<TermLit> lits;
    for (int k = 0; k < 4; ++k) {
      Term* sum = nullptr;
      for (Term* x : xs) {
        const long c = static_cast<long>(rng() % 7) - 3;
        if (c == 0) continue;
        Term* t = scaled(f, c, x);
        sum = sum == nullptr ? t : f.tm.make_plus(sum, t);
      }
      if (sum == nullptr) continue;
      Term* a = f.tm.make_leq(sum, f.num(static_cast<long>(rng() % 21) - 10, 1 + static_cast<long>(rng() % 3)));
      if (a == f.tm.true_term || a == f.tm.false_term) continue;
      lits.push_back(make_term_lit(a, rng() % 2 == 0));
    }
    for (Term* x : xs) {
      lits.push_back(make_term_lit(f.tm.make_leq(f.num(-20), x), false));
      lits.push_back(make_term_lit(f.tm.make_leq(x, f.num(20)), false));
    }
    if (!f.assert_all(lits) || !f.solver().has_lemma()) continue;
    laz::Solver* s = f.solver().laz_solver();
    ASSERT_NE(s, nullptr);
    if (s->internal_bb_init(f.solver().la_atoms()) != laz::Answer::UNDEF) continue;
    ++cube_failed;
    std::vector<int32_t> vars;
    s->bb_simplex_->tableau().variables(vars);
    for (int32_t x : vars) {
      la::DeltaValue v, lo, hi;
      if (!s->bb_simplex_->get_value(x, v)) continue;
      s->bb_simplex_->get_lower_bound(x, lo);
      s->bb_simplex_->get_upper_bound(x, hi);
      EXPECT_FALSE(v < lo || hi < v) << "variable " << x;
    }
    s->reset_internal_bb();
  }
  EXPECT_GT(cube_failed, 0);
}

/* A limit of one branch lets the first branch fail and stops before the
   second: the run is undecided and counted as a timeout. */
TEST(LazSolverInternalBB, LimitOfOneAllowsOneBranch)
{
  Fixture f;
  f.config.theory.la.laz_internal_branch_and_bound = false;
  f.config.theory.la.laz_unit_cube_test = false;
  Term* lo = f.tm.make_leq(f.num(1), scaled(f, 2, f.x));
  Term* hi = f.tm.make_leq(scaled(f, 2, f.x), f.num(1));
  ASSERT_TRUE(f.assert_all({make_term_lit(lo, false), make_term_lit(hi, false)}));
  LaSolverInterface& la = f.solver();
  laz::Solver* s = la.laz_solver();
  ASSERT_NE(s, nullptr);
  const int32_t ids = la.mapper().next_constraint_id;
  const int32_t vars = la.mapper().next_var;
  EXPECT_EQ(s->internal_branch_and_bound(la.la_atoms(), 1), 0);
  EXPECT_EQ(f.stat("num internal branch and bound branches"), "1");
  EXPECT_EQ(f.stat("num internal branch and bound timeouts"), "1");
  EXPECT_TRUE(s->conflict_.empty());
  EXPECT_EQ(s->internal_branch_and_bound(la.la_atoms(), 0), -1) << "unlimited";
  EXPECT_EQ(f.stat("num internal branch and bound branches"), "3");
  EXPECT_EQ(la.mapper().next_constraint_id, ids);
  EXPECT_EQ(la.mapper().next_var, vars);
}

/* The building blocks: unit-cube copies, branching scores, redundant-group
   values and the translation of the sub-simplex's proofs. */
TEST(LazSolverInternalBB, BuildingBlocks)
{
  Fixture f;
  LaSolverInterface& la = f.solver();
  const int32_t vx = la.mapper().get_var(f.x);
  const int32_t vy = la.mapper().get_var(f.y);
  laz::Solver z(&f.config.theory.la, &f.tm, nullptr, &la.simplex(), &la.mapper(), &la.slack_manager());
  z.bb_slacks_.reset(new la::SlackManager(&la.mapper()));
  z.bb_simplex_.reset(z.make_bb_simplex());
  z.bb_var_mark_ = la.mapper().next_var;
  const int32_t ids = la.mapper().next_constraint_id;
  auto rel = [](int kind, std::vector<std::pair<int32_t, long>> lhs, Number rhs) {
    la::LinearRelation r;
    r.kind = kind;
    for (const auto& e : lhs) r.lhs.add_to(e.first, Number(e.second));
    r.rhs = rhs;
    return r;
  };
  struct CubeCase {
    la::LinearRelation in;
    std::vector<std::pair<int, Number>> copies;  // kind and right-hand side
  };
  const std::vector<CubeCase> cube = {
      {rel(la::LinearRelation::LE, {{vx, 3}, {vy, -2}}, Number(7)), {{la::LinearRelation::LE, Number(9) / Number(2)}}},
      {rel(la::LinearRelation::GE, {{vx, 1}, {vy, 1}}, Number(1)), {{la::LinearRelation::GE, Number(2)}}},
      {rel(la::LinearRelation::EQ, {{vx, 1}, {vy, 1}}, Number(4)),
       {{la::LinearRelation::LE, Number(3)}, {la::LinearRelation::GE, Number(5)}}},
      {rel(la::LinearRelation::NE, {{vx, 1}}, Number(4)), {}},
  };
  for (const CubeCase& c : cube) {
    SCOPED_TRACE(c.in.to_string());
    z.cube_ids_.clear();
    la::LinearRelation r = c.in;
    z.add_unit_cube_constraint(0, r, true);
    EXPECT_TRUE(r.rhs == c.in.rhs && r.kind == c.in.kind) << "the relation is restored";
    ASSERT_EQ(z.cube_ids_.size(), c.copies.size());
    for (size_t k = 0; k < c.copies.size(); ++k) {
      const la::LinearRelation& copy = z.get_relation(z.cube_ids_[k]);
      EXPECT_EQ(copy.kind, c.copies[k].first);
      EXPECT_TRUE(copy.rhs == c.copies[k].second) << copy;
    }
  }
  EXPECT_TRUE(z.cube_blocked_) << "a disequality blocks the cube test";
  f.config.theory.la.laz_unit_cube_test = false;
  z.cube_ids_.clear();
  la::LinearRelation r = cube[0].in;
  z.add_unit_cube_constraint(0, r, true);
  EXPECT_TRUE(z.cube_ids_.empty());
  z.reset_internal_bb();
  EXPECT_EQ(la.mapper().next_constraint_id, ids);

  // scores: x (6 over 2 left) -3, y (1 over 1 left, 4 over 1 right) -1
  z.branch_stats_[vx] = laz::BranchStats{0, 0, 0, 0};
  z.branch_stats_[vx].sum_left = 6;
  z.branch_stats_[vx].count_left = 2;
  z.branch_stats_[vy].sum_left = 1;
  z.branch_stats_[vy].count_left = 1;
  z.branch_stats_[vy].sum_right = 4;
  z.branch_stats_[vy].count_right = 1;
  EXPECT_EQ(z.branch_stats_[vx].score(), -3.0);
  EXPECT_EQ(z.branch_stats_[vy].score(), -1.0);
  EXPECT_EQ(laz::BranchStats().score(), 0.0);
  z.violated_vars_ = {vx, vy};
  EXPECT_EQ(z.choose_branch_var(), vy);

  // redundant groups: x <= 5/2 and 2x <= 4 give x = 2; x >= 3 gives 4;
  // y <= x + 1 (handled after x's group) uses x's value
  z.add_relation(101, rel(la::LinearRelation::LE, {{vx, 1}}, Number(5) / Number(2)));
  z.add_relation(102, rel(la::LinearRelation::LE, {{vx, 2}}, Number(4)));
  z.add_relation(103, rel(la::LinearRelation::GE, {{vx, 1}}, Number(3)));
  z.add_relation(104, rel(la::LinearRelation::LE, {{vy, 1}, {vx, -1}}, Number(1)));
  z.model_state_ = 3;
  z.bb_first_var_ = 0;
  z.redundant_groups_ = {laz::RedundantGroup{vy, {104}}, laz::RedundantGroup{vx, {101, 102}}};
  HashTable<int32_t, Number> values;
  z.compute_group_values(values, false);
  EXPECT_TRUE(values.find(vx)->value == Number(2)) << values.find(vx)->value;
  EXPECT_TRUE(values.find(vy)->value == Number(3)) << values.find(vy)->value;
  z.redundant_groups_ = {laz::RedundantGroup{-vx, {103}}};
  HashTable<int32_t, Number>().swap(values);
  z.compute_group_values(values, false);
  EXPECT_TRUE(values.find(vx)->value == Number(4)) << values.find(vx)->value;
  z.model_state_ = 0;

  // proofs: a hypothesis of a derived constraint becomes a tightening
  // node, shared sub-proofs are translated once, other rules are refused
  z.expl_map_.find_or_insert(7).first->value = {3, 5};
  z.tightening_data_.find_or_insert(7).first->value = std::make_pair(Number(2), std::vector<Number>{Number(-1)});
  la::LaHyp* derived = new la::LaHyp(7, 0);
  la::LaHyp* plain = new la::LaHyp(9, 0);
  derived->acquire();
  la::LaComb* inner = new la::LaComb(nullptr, derived, new Number(2), plain, 0, 0, 0);
  la::LaComb* top = new la::LaComb(nullptr, inner, nullptr, derived, 0, 0, 0);
  const int32_t vars = la.mapper().next_var;
  proof::Proof* t = z.translate_bb_proof(top);
  EXPECT_EQ(la.mapper().next_var, vars);
  auto* tc = dynamic_cast<la::LaComb*>(t);
  ASSERT_NE(tc, nullptr);
  auto* tight = dynamic_cast<laz::LaZTighteningProof*>(tc->premise2);
  ASSERT_NE(tight, nullptr);
  EXPECT_EQ(tight->ids, (std::vector<int32_t>{3, 5}));
  EXPECT_TRUE(tight->factor == Number(2));
  auto* ti = dynamic_cast<la::LaComb*>(tc->premise1);
  ASSERT_NE(ti, nullptr);
  EXPECT_EQ(ti->premise1, tc->premise2) << "one translation per node";
  EXPECT_EQ(ti->premise2, plain) << "hypotheses of input constraints stay";
  EXPECT_TRUE(*ti->coeff2 == Number(2));
  proof::Proof::release(t);
  proof::Proof* other = new laz::LaZConflict({1});
  try {
    z.translate_bb_proof(other);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unrecognized proof rule: PN4tblt5proof5ProofE");
  }
}

/* The abstract model of a run's model: integer interface variables
   sharing a value in the sub-simplex are moved apart, to integers inside
   their bounds (the first one to the lowest free integer). */
TEST(LazSolverInternalBB, InterfaceValuesOfTheSubSimplexAreSpread)
{
  Fixture f;
  f.config.theory.la.laz_unit_cube_test = false;
  Term* z = f.integer("z");
  Term* w = f.integer("w");
  LaSolverInterface& la = f.solver();
  la.add_interface_term(f.x);
  la.add_interface_term(f.y);
  la.add_interface_term(w);
  ASSERT_TRUE(f.assert_all({make_term_lit(f.tm.make_leq(w, f.num(5)), false),
                            make_term_lit(f.tm.make_leq(f.num(0), f.x), false),
                            make_term_lit(f.tm.make_leq(f.x, f.num(10)), false),
                            make_term_lit(f.tm.make_leq(f.num(0), f.y), false),
                            make_term_lit(f.tm.make_leq(f.y, f.num(10)), false),
                            make_term_lit(f.tm.make_leq(f.num(1), scaled(f, 2, z)), false),
                            make_term_lit(f.tm.make_leq(scaled(f, 2, z), f.num(9)), false)}));
  laz::Solver* s = la.laz_solver();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->model_state_, 3);
  // w is bounded from above only, but an interface variable keeps its
  // constraint in the sub-simplex
  EXPECT_TRUE(s->redundant_groups_.empty());
  const int32_t vx = la.mapper().get_var(f.x, true), vy = la.mapper().get_var(f.y, true);
  la::DeltaValue before_x, before_y;
  ASSERT_TRUE(s->get_value(vx, before_x));
  ASSERT_TRUE(s->get_value(vy, before_y));
  ASSERT_EQ(before_x, before_y) << "both start on their lower bound";
  la.build_abstract_model();
  la::DeltaValue ax, ay;
  ASSERT_TRUE(s->get_value(vx, ax));
  ASSERT_TRUE(s->get_value(vy, ay));
  // x takes the lowest free integer, then y the next one; w, alone on 0
  // by then, stays
  EXPECT_EQ(ax, la::DeltaValue(Number(1)));
  EXPECT_EQ(ay, la::DeltaValue(Number(2)));
  la::DeltaValue aw;
  ASSERT_TRUE(s->get_value(la.mapper().get_var(w, true), aw));
  EXPECT_EQ(aw, la::DeltaValue(Number(0)));
  EXPECT_EQ(la.are_equal_in_model(f.x, f.y), MODEL_FALSE);
  EXPECT_EQ(la.are_equal_in_model(f.x, w), MODEL_FALSE);
  EXPECT_EQ(s->model_state_, 3);
}

/* A stop requested while the tableau eliminates or while the internal
   branch and bound runs leaves the check by the termination exception;
   the solver then checks again to the same answer, and nothing leaks (the
   sanitizer build checks that, branch proofs included). */
TEST(LazSolverInternalBB, StopInsideEliminationOrSearch)
{
  struct StopAt : TerminationTest {
    int left = 0;
    laz::Solver* laz = nullptr;
    LaSolverInterface* la = nullptr;
    bool in_search = false;
    bool active() const override { return true; }
    void check() override
    {
      if (--left != 0) return;
      if (la != nullptr && la->laz_solver() != nullptr) in_search = la->laz_solver()->bb_var_mark_ >= 0;
      throw terminated("stop");
    }
  };
  auto problem = [](Fixture& f) {
    Term* z = f.integer("z");
    return std::vector<TermLit>{
        make_term_lit(f.tm.make_equal(scaled(f, 3, f.x), f.tm.make_plus(scaled(f, 2, f.y), f.num(1))), false),
        make_term_lit(f.tm.make_leq(f.x, f.num(9)), false),
        make_term_lit(f.tm.make_leq(f.num(1), scaled(f, 2, z)), false),
        make_term_lit(f.tm.make_leq(scaled(f, 2, z), f.num(1)), false)};
  };
  bool stopped_in_search = false, stopped_elsewhere = false;
  for (bool proofs : {false, true}) {
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("stop at poll " + std::to_string(n) + (proofs ? ", proofs" : ""));
      Fixture f;
      f.config.proof_generation = proofs;
      f.config.theory.la.laz_unit_cube_test = false;
      StopAt stop;
      stop.left = n;
      stop.la = &f.solver();
      f.solver().set_termination_test(&stop);
      const std::vector<TermLit> lits = problem(f);
      bool thrown = false;
      try {
        EXPECT_FALSE(f.assert_all(lits));
      } catch (const TerminationTest::terminated&) {
        thrown = true;
      }
      if (!thrown) break;
      (stop.in_search ? stopped_in_search : stopped_elsewhere) = true;
      f.solver().set_termination_test(nullptr);
      EXPECT_FALSE(f.solver().check(false)) << "the check after the stop";
    }
  }
  EXPECT_TRUE(stopped_in_search);
  EXPECT_TRUE(stopped_elsewhere);
}

/* ---- QF_LIA problems through the DPLL engine ---- */

int problem_count()
{
  if (const char* n = getenv("TESK_LAZ_PROBLEMS")) return std::max(1, atoi(n));
  return 12;
}

struct Problem {
  std::unique_ptr<TermManager> tm;
  std::vector<Term*> constants;
  std::vector<Term*> atoms;
  Term* formula = nullptr;
  std::mt19937 rng;
};

Term* random_sum(TermManager& tm, const std::vector<Term*>& xs, std::mt19937& rng)
{
  return lra_problems::random_sum(tm, xs, rng, 4, 2);
}

/* Problem i: 2-6 Int constants (some problems mix in one Real, some leave
   one unbounded), 4-24 atoms with non-unit coefficients (equalities with
   even coefficients and odd right-hand sides have no integer solution),
   strict and non-strict bounds, disequalities, under clauses of 1-3
   literals. */
Problem make_problem(int i)
{
  Problem p;
  p.tm.reset(new TermManager());
  TermManager& tm = *p.tm;
  p.rng.seed(4242 + i);
  const int n = 2 + i % 5;
  for (int k = 0; k < n; ++k) p.constants.push_back(tm.make_constant(tm.declare_symbol("i" + std::to_string(k), tm.int_type)));
  if (i % 4 == 3) p.constants.push_back(tm.make_constant(tm.declare_symbol("r", tm.real_type)));
  const int atoms = 4 + static_cast<int>(p.rng() % 21);
  for (int k = 0; k < atoms; ++k) {
    Term* lhs = random_sum(tm, p.constants, p.rng);
    Term* rhs = p.rng() % 5 == 0 ? random_sum(tm, p.constants, p.rng)
                                 : tm.make_number(Number(static_cast<long>(p.rng() % 13) - 6));
    Term* a;
    switch (p.rng() % 6) {
      case 0: a = tm.make_leq(lhs, rhs); break;
      case 1: a = tm.make_leq(rhs, lhs); break;
      case 2: a = tm.make_not(tm.make_leq(lhs, rhs)); break;
      case 3: a = tm.make_not(tm.make_leq(rhs, lhs)); break;
      case 4: a = tm.make_equal(lhs, rhs); break;
      default: a = tm.make_not(tm.make_equal(lhs, rhs)); break;
    }
    p.atoms.push_back(a);
  }
  Term* f = tm.true_term;
  const int clauses = atoms / 3 + static_cast<int>(p.rng() % (atoms / 2 + 1));
  for (int k = 0; k < clauses; ++k) {
    Term* c = nullptr;
    const int width = k % 3 == 0 ? 1 : 2 + static_cast<int>(p.rng() % 2);
    for (int w = 0; w < width; ++w) {
      Term* a = p.atoms[p.rng() % p.atoms.size()];
      if (p.rng() % 3 == 0) a = tm.make_not(a);
      c = c == nullptr ? a : tm.make_or(c, a);
    }
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  // keep the search space small enough for branch and bound; in every
  // fifth problem the last constant stays unbounded
  for (Term* x : p.constants) {
    if (i % 5 == 4 && x == p.constants.back()) continue;
    f = tm.make_and(f, tm.make_leq(tm.make_number(Number(-40)), x));
    f = tm.make_and(f, tm.make_leq(x, tm.make_number(Number(40))));
  }
  p.formula = f;
  return p;
}

std::vector<int> z3_answers(const std::string& scripts, size_t count)
{
  TempFile file(scripts);
  std::string out;
  EXPECT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::vector<int> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat")
      answers.push_back(1);
    else if (line == "unsat")
      answers.push_back(0);
    else
      ADD_FAILURE() << "z3 said: " << line;
  }
  EXPECT_EQ(answers.size(), count) << out;
  return answers;
}

LaSolverInterface& la_of(Stack& s) { return *static_cast<LaSolverInterface*>(s.manager.solver(TheoryManager::LA)); }

void check_model(Stack& s, const Problem& p)
{
  TermManager& tm = *p.tm;
  term_eval::Evaluator eval(tm);
  for (Term* x : p.constants) {
    term_eval::Value v;
    Term* n = la_of(s).get_model_value(x);
    Number q;
    if (n != nullptr) {
      ASSERT_TRUE(tm.is_number(n->symbol, &q)) << term_to_string(n);
    }
    if (x->get_type() == tm.int_type) {
      EXPECT_TRUE(q.denominator() == Number(1)) << term_to_string(x) << " = " << q;
    }
    v.n = q;
    eval.set(x, v);
  }
  EXPECT_TRUE(eval.eval(p.formula).b) << "the model falsifies the formula";
}

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

TEST(LazSolverQfLia, AgreesWithZ3UnderEachSetting)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(i);
    SmtLib2TermPrinter printer(p.tm.get());
    script << "(set-logic ALL)\n";
    printer.print_script(script, p.formula);
    script << "(check-sat)\n(reset)\n";
  }
  const std::vector<int> expected = z3_answers(script.str(), static_cast<size_t>(count));
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"internal branch and bound off", [](Configuration& c) { c.theory.la.laz_internal_branch_and_bound = false; }},
      {"internal branch and bound limit 0",
       [](Configuration& c) { c.theory.la.laz_internal_branch_and_bound_limit = 0; }},
      {"cuts mode 0", [](Configuration& c) { c.theory.la.laz_cuts_from_proofs_mode = 0; }},
      {"cuts mode 1", [](Configuration& c) { c.theory.la.laz_cuts_from_proofs_mode = 1; }},
      {"cuts mode 2", [](Configuration& c) { c.theory.la.laz_cuts_from_proofs_mode = 2; }},
      {"cuts mode 3, internal branch and bound off",
       [](Configuration& c) {
         c.theory.la.laz_cuts_from_proofs_mode = 3;
         c.theory.la.laz_internal_branch_and_bound = false;
       }},
      {"equality elimination off", [](Configuration& c) { c.theory.la.laz_equality_elimination = false; }},
      {"unit cube off", [](Configuration& c) { c.theory.la.laz_unit_cube_test = false; }},
      {"split_rat_eq off", [](Configuration& c) { c.theory.la.split_rat_eq = false; }},
      {"proof_generation", [](Configuration& c) { c.proof_generation = true; }},
      {"proof_generation, internal branch and bound off",
       [](Configuration& c) {
         c.proof_generation = true;
         c.theory.la.laz_internal_branch_and_bound = false;
       }},
  };
  int answers[2] = {0, 0};
  std::map<std::string, uint64_t> totals;
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      Problem p = make_problem(i);
      Configuration config;
      config.theory.euf.enabled = false;
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(p.formula);
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat) check_model(s, p);
      ++answers[sat ? 1 : 0];
      for (const auto& st : la_of(s).get_statistics()) totals[st.first] += std::stoull(st.second);
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
  // every kind of step took part
  EXPECT_GT(totals["num equational conflicts"], 0u);
  EXPECT_GT(totals["num normal branch and bound lemmas"], 0u);
  EXPECT_GT(totals["num extended branch and bound lemmas"], 0u);
  EXPECT_GT(totals["num internal branch and bound calls"], 0u);
  EXPECT_GT(totals["num internal branch and bound branches"], 0u);
  EXPECT_GT(totals["num internal branch and bound conflicts"], 0u);
  if (getenv("TESK_LAZ_VERBOSE") != nullptr)
    for (const auto& t : totals) printf("%s: %llu\n", t.first.c_str(), static_cast<unsigned long long>(t.second));
}

/* Backtrack points: added and removed problems must agree with fresh
   solves (the integer solver forgets what retracted atoms left behind). */
TEST(LazSolverQfLia, BacktrackPointsAgreeWithFreshSolves)
{
  int answers[2] = {0, 0};
  const int rounds = std::max(4, problem_count() / 2);
  auto fresh = [](TermManager& tm, Term* f) {
    Configuration c;
    c.theory.euf.enabled = false;
    Stack s(c, tm);
    s.cnf.convert(f);
    return s.sat.solve();
  };
  for (int round = 0; round < rounds; ++round) {
    Problem p = make_problem(500 + round);
    Problem q = make_problem(900 + round);
    TermManager& tm = *p.tm;
    Configuration config;
    config.theory.euf.enabled = false;
    Stack inc(config, tm);
    // the second problem's atoms, rebuilt over the first one's constants
    Term* extra = tm.make_leq(p.constants[0], tm.make_number(Number(30)));
    for (int k = 0; k < 3; ++k) {
      Term* lhs = random_sum(tm, p.constants, q.rng);
      Term* a = q.rng() % 2 ? tm.make_equal(lhs, tm.make_number(Number(static_cast<long>(q.rng() % 7) - 3)))
                            : tm.make_leq(lhs, tm.make_number(Number(static_cast<long>(q.rng() % 7) - 3)));
      if (a == tm.true_term || a == tm.false_term) continue;
      extra = tm.make_and(extra, q.rng() % 3 == 0 ? tm.make_not(a) : a);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    inc.cnf.convert(p.formula);
    const bool base = inc.sat.solve();
    EXPECT_EQ(base, fresh(tm, p.formula));
    inc.push();
    inc.cnf.convert(extra);
    const bool both = inc.sat.solve();
    EXPECT_EQ(both, fresh(tm, tm.make_and(p.formula, extra)));
    ++answers[both ? 1 : 0];
    inc.pop();
    EXPECT_EQ(inc.sat.solve(), base);
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

/* Formulas the exact existential elimination met, with the negations of
   the projections it had found: the congruences become equations over
   fresh unbounded integers, and branching on variables without both
   bounds went on without end. Each check gets a poll budget, so that a
   regression fails instead of hanging; the answers are z3's. */
TEST(LazSolverQfLia, CongruencesOverUnboundedVariablesEnd)
{
  const std::string inline_case =
      "(declare-fun i0 () Int)(declare-fun i1 () Int)(declare-fun i2 () Int)"
      "(assert (and (<= 0 (+ (* 3 i0) (* 2 i2))) (not (= (+ i0 (* (- 1) i1)) (- 1)))"
      " (not (<= (+ (* 4 i0) (+ (* (- 2) i1) i2)) 1)) (<= 0 i1)))"
      "(assert (not (and (not (<= 0 i2)) ((_ divisible 12) (- (* 8 i2) 0)))))"
      "(assert (not (and (and (not (= i2 7)) (<= (- 1) i2)) ((_ divisible 12) (- (* 3 i2) 9)))))"
      "(assert (not (and (not (<= 1 i2)) ((_ divisible 12) (- (* 8 i2) 8)))))"
      "(assert (not (and (and (not (<= 1 i2)) (not (= i2 2))) ((_ divisible 12) (- (* 8 i2) 4)))))";
  const struct {
    std::string script;
    tblt_result expected;
  } cases[] = {{inline_case, TBLT_SAT},
               {file_text("tests/data/laz_congruences_1.smt2"), TBLT_UNSAT},
               {file_text("tests/data/laz_congruences_2.smt2"), TBLT_UNSAT}};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(k++));
    ASSERT_FALSE(c.script.empty());
    tblt_config config = tblt_create_config();
    ASSERT_EQ(tblt_set_option(config, "model_generation", "true"), 0);
    tblt_env e = tblt_create_env(config);
    tblt_destroy_config(config);
    long polls = 0;
    ASSERT_EQ(tblt_set_termination_test(
                  e, [](void* n) { return ++*static_cast<long*>(n) > 50000 ? 1 : 0; }, &polls),
              0);
    tblt_term f = tblt_parse_smtlib2(e, c.script.c_str());
    ASSERT_FALSE(TBLT_ERROR_TERM(f)) << tblt_last_error_message(e);
    ASSERT_EQ(tblt_assert_formula(e, f), 0);
    const tblt_result res = tblt_solve(e);
    EXPECT_EQ(res, c.expected) << tblt_last_error_message(e) << " after " << polls << " polls";
    tblt_destroy_env(e);
  }
}

}  // namespace

/* Uninterpreted functions over integers with proofs on (and with the
   cores that proofs give): the model the theory combination agreed on is
   the one handed out. Each assertion must be true in it, and every Int
   term must get an integer. The first script used to lose the values the
   interface terms were spread to (a later check ran the internal search
   again); the second had a fractional value left in the main simplex
   while it counted as integral. */
TEST(LazSolverWithUf, ModelsUnderProofsHoldExactly)
{
  const char* decls =
      "(declare-fun b0 () Bool)(declare-fun x0 () Int)(declare-fun x1 () Int)"
      "(declare-fun x2 () Int)(declare-fun x3 () Int)(declare-fun f (Int) Int)"
      "(declare-fun g (Int Int) Int)(declare-fun p (Int) Bool)";
  const std::vector<std::string> scripts = {
      std::string("(set-logic QF_UFLIA)") + decls +
          "(assert (=> (or (p (ite (= (f x2) (g 4 x2)) (- x0 x1) (- x3 x0))) (distinct (- x1 (g x3 x0)) x0))"
          " (and (distinct x3 (g (g x3 x3) x1)) (< (g (ite (>= (f (g x3 x0)) (g (* 1 2) (f x2))) x3 3) x1)"
          " (ite (< (ite (p x3) (+ x0 x0) 2) x0) (- x0 x3) (+ 1 x0))))))"
          "(assert (distinct (f (f 4)) (g (ite (< (f 1) 4) x0 x3) x2)))"
          "(assert (=> (< (f (f x0)) x2) (< (g (* 1 x0) (f x1)) (* 3 (f x0)))))"
          "(assert (or (or (>= (g x3 (f x0)) (g (g 3 x3) x0)) (<= (+ (f x3) (f x0)) x1))"
          " (distinct (* 1 (g x2 x1)) (+ (* 1 x1) (- x3 x3)))))",
      std::string("(set-logic QF_AUFLIA)") + decls +
          "(declare-fun a0 () (Array Int Int))(declare-fun a1 () (Array Int Int))"
          "(assert (or (= (store a0 x1 x2) (store a0 1 x1)) (and (< x0 x3) b0)))"
          "(assert (or (=> (= (g (+ x2 x0) (f x1)) (f (select a0 x3))) (< 3 (g (f x2) x0)))"
          " (or (< (f (ite (= 0 2) x3 x1)) (- (+ x0 x0) x3)) (p (- (select a1 x2) (+ x1 x2))))))",
  };
  const std::vector<std::pair<const char*, const char*>> settings = {
      {"proof_generation", "true"}, {"unsat_core_generation", "1"}, {"model_generation", "true"}};
  for (size_t k = 0; k < scripts.size(); ++k) {
    for (const auto& setting : settings) {
      SCOPED_TRACE(std::string("script ") + std::to_string(k) + ", " + setting.first);
      tblt_config c = tblt_create_config();
      ASSERT_EQ(tblt_set_option(c, setting.first, setting.second), 0);
      ASSERT_EQ(tblt_set_option(c, "model_generation", "true"), 0);
      tblt_env e = tblt_create_env(c);
      tblt_destroy_config(c);
      tblt_term f = tblt_parse_smtlib2(e, scripts[k].c_str());
      ASSERT_FALSE(TBLT_ERROR_TERM(f)) << tblt_last_error_message(e);
      std::vector<tblt_term> parts;
      for (size_t i = 0; i < tblt_term_arity(f); ++i) parts.push_back(tblt_term_get_arg(f, i));
      if (!tblt_term_is_and(e, f)) parts.assign(1, f);
      for (tblt_term a : parts) EXPECT_EQ(tblt_assert_formula(e, a), 0);
      EXPECT_EQ(tblt_solve(e), TBLT_SAT) << tblt_last_error_message(e);
      for (tblt_term a : parts) {
        tblt_term v = tblt_get_model_value(e, a);
        EXPECT_TRUE(!TBLT_ERROR_TERM(v) && tblt_term_is_true(e, v))
            << (TBLT_ERROR_TERM(v) ? tblt_last_error_message(e) : "false");
      }
      // no Real in these scripts: a fraction is an Int term's value
      tblt_model_iterator it = tblt_create_model_iterator(e);
      ASSERT_FALSE(TBLT_ERROR_MODEL_ITERATOR(it)) << tblt_last_error_message(e);
      tblt_term key, value;
      size_t values = 0;
      while (tblt_model_iterator_next(it, &key, &value) == 0) {
        char* k = tblt_term_repr(key);
        char* v = tblt_term_repr(value);
        EXPECT_EQ(std::string(v).find('/'), std::string::npos) << k << " = " << v;
        tblt_free(k);
        tblt_free(v);
        ++values;
      }
      tblt_destroy_model_iterator(it);
      EXPECT_GE(values, 4u);
      tblt_destroy_env(e);
    }
  }
}
