/* The LA theory solver: its protocol cases on small hand-made atoms, then
   QF_LRA problems solved by the DPLL engine driving the theory manager.

   The problems (Boolean structure over 5-40 linear atoms on 2-10 Real
   constants, with strict and non-strict bounds, equalities, disequalities,
   if-then-else terms and divisions by numerals, the last two through the
   constraint encoder) are compared with the z3 program in one batched run;
   every model must satisfy the original formula in exact rationals; every
   refutation is replayed down to the input clauses and theory lemmas, each
   LA conflict and explanation proof must pass the Farkas check and name
   only literals of its clause, and z3 must find every theory lemma valid.
   The options of the solver are varied, and backtrack points with
   assumptions must agree with fresh solves.

   The number of problems is 24 by default (raise it with TESK_LA_PROBLEMS,
   e.g. 1000). */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/la/LaProof.h"
#include "smt/preproc/ConstraintEncoder.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/dpll_check.h"
#include "smt/tests/dpll_stack.h"
#include "smt/tests/la_farkas.h"
#include "smt/tests/term_eval.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using dpll_stack::Stack;

[[maybe_unused]] bool have_z3() { return access("/usr/bin/z3", X_OK) == 0; }

/* ---- the protocol on hand-made atoms ---- */

struct Fixture {
  Fixture() : x(real("x")), y(real("y")), z(real("z")) { config.theory.la.owner = &config.theory; }
  Term* real(const char* name) { return tm.make_constant(tm.declare_symbol(name, tm.real_type)); }
  Term* num(long n, long d = 1) { return tm.make_number(Number(n) / Number(d)); }
  LaSolverInterface& solver()
  {
    if (!la) la.reset(new LaSolverInterface(config.theory.la, &tm));
    return *la;
  }
  TermManager tm;
  Configuration config;
  Term* x;
  Term* y;
  Term* z;
  std::unique_ptr<LaSolverInterface> la;
};

TEST(LaSolver, InequalityAtomsGetTwoConstraintsAndEqualitiesFollowTheSplitMode)
{
  Fixture f;
  LaSolverInterface& s = f.solver();
  Term* le = f.tm.make_leq(f.x, f.num(3));
  EXPECT_EQ(s.tell_atom(le), 0x0101);
  EXPECT_GT(s.mapper().get_constraint_id(make_term_lit(le, false)), 0);
  EXPECT_GT(s.mapper().get_constraint_id(make_term_lit(le, true)), 0);
  uint64_t w;
  EXPECT_FALSE(s.eq_flags(le, w));
  // by default a rational equality is split: only its positive literal
  Term* eq = f.tm.make_equal(f.x, f.y);
  s.tell_atom(eq);
  EXPECT_GT(s.mapper().get_constraint_id(make_term_lit(eq, false)), 0);
  EXPECT_EQ(s.mapper().get_constraint_id(make_term_lit(eq, true)), 0);
  ASSERT_TRUE(s.eq_flags(eq, w));
  EXPECT_EQ(w, 1u);
  EXPECT_TRUE(s.split_queue().contains(eq));
  s.new_decision_level();
  EXPECT_TRUE(s.assume_lit(make_term_lit(eq, true)));  // ignored
  EXPECT_TRUE(s.check(false));
  // not an LA atom
  Term* b = f.tm.make_constant(f.tm.declare_symbol("b", f.tm.bool_type));
  EXPECT_EQ(s.tell_atom(b), 0);

  // without splitting: a plain disequality constraint
  Fixture g;
  g.config.theory.la.split_rat_eq = false;
  LaSolverInterface& t = g.solver();
  Term* e2 = g.tm.make_equal(g.x, g.y);
  t.tell_atom(e2);
  EXPECT_GT(t.mapper().get_constraint_id(make_term_lit(e2, true)), 0);
  EXPECT_FALSE(t.eq_flags(e2, w));
  EXPECT_TRUE(t.diseq_atoms().empty());
  // x = y and x != y ... with x <= y - 1 cannot hold
  t.new_decision_level();
  EXPECT_TRUE(t.assume_lit(make_term_lit(e2, true)));
  Term* le2 = g.tm.make_leq(g.x, g.y);
  t.tell_atom(le2);
  EXPECT_TRUE(t.assume_lit(make_term_lit(le2, false)));
  Term* ge2 = g.tm.make_leq(g.y, g.x);
  t.tell_atom(ge2);
  const bool at_once = t.assume_lit(make_term_lit(ge2, false));
  EXPECT_FALSE(at_once && t.check(false));
  TermLitList conflict;
  t.get_conflict(conflict);
  EXPECT_EQ(std::set<TermLit>(conflict.begin(), conflict.end()),
            (std::set<TermLit>{make_term_lit(e2, true), make_term_lit(le2, false), make_term_lit(ge2, false)}));
}

TEST(LaSolver, LemmasUnitsFirstThenSplitsWithTheirProofs)
{
  for (bool proofs : {false, true}) {
    Fixture f;
    f.config.proof_generation = proofs;
    LaSolverInterface& s = f.solver();
    // constant atoms A (true) and B (false): unit lemmas B first, then A
    Term* a = f.tm.make_leq(f.tm.make_plus(f.x, f.num(1)), f.tm.make_plus(f.x, f.num(2)));
    Term* b = f.tm.make_leq(f.tm.make_plus(f.x, f.num(2)), f.tm.make_plus(f.x, f.num(1)));
    Term* eq = f.tm.make_equal(f.x, f.y);
    Term* xy = f.tm.make_leq(f.x, f.y);
    for (Term* t : {a, b, xy, eq}) s.tell_atom(t);
    EXPECT_TRUE(s.check(true));
    TermLitList out;
    ASSERT_TRUE(s.has_lemma());
    LemmaRecord r = s.get_lemma(out);
    EXPECT_EQ(out, TermLitList{make_term_lit(b, true)});
    EXPECT_EQ(r.handle, nullptr);
    EXPECT_EQ(r.flags, 0u);
    proof::Proof* p = s.get_lemma_proof(r.handle);
    if (proofs) {
      auto* u = dynamic_cast<la::LaUnitLemma*>(p);
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->literal, make_term_lit(b, true));
    } else {
      EXPECT_EQ(p, nullptr);
    }
    proof::Proof::release(p);
    r = s.get_lemma(out);
    EXPECT_EQ(out, TermLitList{make_term_lit(a, false)});
    // the unit lemma records no term: giving it back does nothing
    s.retract_lemma(r.handle);
    EXPECT_TRUE(s.split_queue().contains(eq));
    proof::Proof::release(s.get_lemma_proof(r.handle));
    // the split of x = y: x <= y is known, y <= x is new
    ASSERT_TRUE(s.has_lemma());
    r = s.get_lemma(out);
    ASSERT_EQ(out.size(), 3u);
    Term* yx = term_lit_atom(out[2]);
    EXPECT_EQ(out[0], make_term_lit(eq, false));
    EXPECT_EQ(out[1], make_term_lit(xy, true));
    EXPECT_EQ(out[2], make_term_lit(yx, true));
    EXPECT_EQ(r.handle, static_cast<void*>(eq));
    EXPECT_EQ(r.flags, 15u);
    EXPECT_EQ(r.related_term, eq);
    EXPECT_EQ(s.la_atoms().find(xy), nullptr);
    EXPECT_NE(s.la_atoms().find(yx), nullptr);
    uint64_t w;
    EXPECT_FALSE(s.eq_flags(xy, w));
    ASSERT_TRUE(s.eq_flags(yx, w));
    EXPECT_EQ(w, reinterpret_cast<uintptr_t>(eq));
    p = s.get_lemma_proof(r.handle);
    if (proofs) {
      auto* e = dynamic_cast<la::LaEqSplitLemma*>(p);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->eq_atom, eq);
      EXPECT_EQ(e->le_atom, xy);
      EXPECT_EQ(e->ge_atom, yx);
    }
    proof::Proof::release(p);
    EXPECT_FALSE(s.has_lemma());
    EXPECT_EQ(s.num_eq_split(), 1u);
    // a deleted split lemma brings its equality back
    s.retract_lemma(r.handle);
    EXPECT_TRUE(s.has_lemma());
    // telling the new atom and retracting it postpones the split again
    s.tell_atom(yx);
    s.retract_atom(yx);
    EXPECT_EQ(s.la_atoms().find(yx), nullptr);
    ASSERT_TRUE(s.eq_flags(eq, w));
    EXPECT_EQ(w & 2, 2u);
    const TheorySolver::Statistics stats = s.get_statistics();
    ASSERT_FALSE(stats.empty());
    EXPECT_EQ(stats[0], std::make_pair(std::string("num equalities split"), std::string("1")));
    EXPECT_GT(stats.size(), 1u);  // the simplex's own follow
  }
}

TEST(LaSolver, StatisticsStartWithTheSplitCount)
{
  Fixture f;
  const TheorySolver::Statistics stats = f.solver().get_statistics();
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats[0].first, "num equalities split");
  EXPECT_EQ(stats[0].second, "0");
  EXPECT_TRUE(f.solver().check(false));
}

TEST(LaSolver, DelayedAlienEqualitiesWaitForTheCompleteCheck)
{
  Fixture f;
  f.config.theory.la.delay_alien = true;
  LaSolverInterface& s = f.solver();
  Symbol* fs = f.tm.declare_symbol("f", f.tm.get_function_type(TypeList{f.tm.real_type}, f.tm.real_type));
  TermList args{f.y};
  Term* fy = f.tm.make_uninterpreted_function(fs, args);
  Term* delayed = f.tm.make_equal(f.x, fy);
  Term* at_once = f.tm.make_equal(f.tm.make_plus(f.x, f.num(1)), fy);
  s.tell_atom(delayed);
  s.tell_atom(at_once);
  EXPECT_TRUE(s.is_alien(fy));
  EXPECT_FALSE(s.is_alien(f.x));
  s.new_decision_level();
  EXPECT_TRUE(s.assume_lit(make_term_lit(delayed, false)));
  EXPECT_EQ(s.delayed().size(), 2u);  // the level marker and the equality
  EXPECT_TRUE(s.assume_lit(make_term_lit(at_once, false)));
  EXPECT_EQ(s.delayed().size(), 2u);
  // x = f(y) and x + 1 = f(y) only clash in the complete check
  EXPECT_TRUE(s.check(true));
  EXPECT_FALSE(s.check(false));
  TermLitList conflict;
  s.get_conflict(conflict);
  EXPECT_EQ(conflict.size(), 2u);
  s.cancel_until(0);
  EXPECT_TRUE(s.delayed().empty());
  EXPECT_TRUE(s.check(false));
}

TEST(LaSolver, InterfaceEqualities)
{
  Fixture f;
  LaSolverInterface& s = f.solver();
  // nothing alien yet: nothing to combine
  TheoryEq q(f.x, f.y);
  EXPECT_TRUE(s.assume_eq(q));
  EXPECT_TRUE(s.check(false));
  Symbol* fs = f.tm.declare_symbol("f", f.tm.get_function_type(TypeList{f.tm.real_type}, f.tm.real_type));
  TermList args{f.y};
  Term* fy = f.tm.make_uninterpreted_function(fs, args);
  Term* le = f.tm.make_leq(f.tm.make_plus(f.x, f.num(1)), fy);
  s.tell_atom(le);
  s.new_decision_level();
  ASSERT_TRUE(s.assume_lit(make_term_lit(le, false)));
  // x = f(y) contradicts x + 1 <= f(y)
  TheoryEq e(f.x, fy);
  EXPECT_FALSE(s.assume_eq(e) && s.check(false));
  TermLitList conflict;
  s.get_conflict(conflict);
  EXPECT_EQ(conflict.size(), 2u);  // the atom and the equality's own literal
  s.cancel_until(0);
  EXPECT_TRUE(s.check(false));
  // an equality of two distinct numerals
  TheoryEq n(f.num(1), f.num(2));
  s.new_decision_level();
  EXPECT_FALSE(s.assume_eq(n) && s.check(false));
  s.get_conflict(conflict);
  EXPECT_EQ(conflict, TermLitList{make_term_lit(f.tm.make_equal(f.num(1), f.num(2)), false)});
  s.cancel_until(0);
  EXPECT_TRUE(s.check(false));
}

TEST(LaSolver, ModelQueries)
{
  Fixture f;
  LaSolverInterface& s = f.solver();
  // x = 1/2, y = 2
  Term* atoms[] = {f.tm.make_leq(f.x, f.num(1, 2)), f.tm.make_leq(f.num(1, 2), f.x), f.tm.make_leq(f.y, f.num(2)),
                   f.tm.make_leq(f.num(2), f.y)};
  s.new_decision_level();
  for (Term* a : atoms) {
    s.tell_atom(a);
    ASSERT_TRUE(s.assume_lit(make_term_lit(a, false)));
  }
  ASSERT_TRUE(s.check(false));
  s.prepare_model();
  Term* v = s.get_model_value(f.tm.make_plus(f.tm.make_times(f.num(2), f.x), f.num(3)));
  EXPECT_EQ(v, f.num(4));
  EXPECT_EQ(s.get_model_value(f.y), f.num(2));
  EXPECT_EQ(s.get_model_value(f.tm.true_term), nullptr);
  EXPECT_EQ(s.are_equal_in_model(f.x, f.y), MODEL_FALSE);
  EXPECT_EQ(s.are_equal_in_model(f.tm.make_plus(f.x, f.num(3, 2)), f.y), MODEL_TRUE);
  EXPECT_TRUE(s.nonzero_terms().empty());
  EXPECT_EQ(s.are_equal_in_model(f.tm.make_plus(f.x, f.num(1)), f.y), MODEL_FALSE);
  ASSERT_EQ(s.nonzero_terms().size(), 1u);
  // the kept term has value -1/2 or 1/2
  const la::LinearConstraint& c = s.nonzero_terms()[0];
  Number value = c.constant();
  for (const auto& e : c.entries) {
    Number xv;
    ASSERT_TRUE(s.simplex().get_model_value(e.var, xv));
    value += e.coef * xv;
  }
  EXPECT_TRUE(value == Number(1) / Number(2) || value == Number(-1) / Number(2)) << value.to_str();
  s.build_abstract_model();
  EXPECT_TRUE(s.nonzero_terms().empty());
  EXPECT_TRUE(s.is_interesting_equality(f.num(1), f.tm.make_uninterpreted_function(
                                                       f.tm.declare_symbol("g", f.tm.get_function_type(
                                                                                    TypeList{f.tm.real_type},
                                                                                    f.tm.real_type)),
                                                       *std::unique_ptr<TermList>(new TermList{f.x}))));
  EXPECT_FALSE(s.is_interesting_equality(f.x, f.y));
}

TEST(LaSolver, FloorOfSymbolicValues)
{
  using la::DeltaValue;
  struct Case {
    long q, d, e;
    long expected;
  } cases[] = {{3, 1, -1, 2}, {3, 1, 1, 3}, {-5, 2, 0, -3}, {-2, 1, 0, -2}, {7, 2, -1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(la::floor(DeltaValue(Number(c.q) / Number(c.d), Number(c.e))), Number(c.expected))
        << c.q << "/" << c.d << " + " << c.e << "d";
}

TEST(LaSolver, InterfaceValuesAreDiversified)
{
  Fixture f;
  LaSolverInterface& s = f.solver();
  s.add_interface_term(f.x);
  s.add_interface_term(f.y);
  // a numeral is an interface term but no interface variable
  s.add_interface_term(f.num(5));
  EXPECT_EQ(s.simplex().interface_vars_.live, 2u);
  s.push();
  ASSERT_TRUE(s.check(false));
  s.build_abstract_model();
  // x (the lower id) moves below all values, y keeps 0
  la::DeltaValue vx, vy;
  ASSERT_TRUE(s.simplex().get_value(s.mapper().get_var(f.x, true), vx));
  ASSERT_TRUE(s.simplex().get_value(s.mapper().get_var(f.y, true), vy));
  EXPECT_EQ(vx, la::DeltaValue(Number(-1)));
  EXPECT_EQ(vy, la::DeltaValue(Number(0)));
  EXPECT_EQ(s.are_equal_in_model(f.x, f.y), MODEL_FALSE);

  // a real variable bounded on both sides moves by an infinitesimal
  Fixture g;
  LaSolverInterface& t = g.solver();
  Term* lo = g.tm.make_leq(g.num(0), g.x);
  Term* hi = g.tm.make_leq(g.x, g.num(5));
  Term* ylo = g.tm.make_leq(g.num(0), g.y);
  Term* yhi = g.tm.make_leq(g.y, g.num(0));
  for (Term* a : {lo, hi, ylo, yhi}) t.tell_atom(a);
  t.add_interface_term(g.x);
  t.add_interface_term(g.y);
  t.new_decision_level();
  for (Term* a : {lo, hi, ylo, yhi}) ASSERT_TRUE(t.assume_lit(make_term_lit(a, false)));
  ASSERT_TRUE(t.check(false));
  t.build_abstract_model();
  ASSERT_TRUE(t.simplex().get_value(t.mapper().get_var(g.x, true), vx));
  ASSERT_TRUE(t.simplex().get_value(t.mapper().get_var(g.y, true), vy));
  EXPECT_EQ(vy, la::DeltaValue(Number(0)));
  EXPECT_EQ(vx, la::DeltaValue(Number(0), Number(1)));
  t.prepare_model();
  Number mx;
  ASSERT_TRUE(t.simplex().get_model_value(t.mapper().get_var(g.x, true), mx));
  EXPECT_TRUE(Number(0) < mx && mx <= Number(5)) << mx.to_str();
}

/* Integer atoms need the LA(Z) solver; non-linear ones the NA solver. */
TEST(LaSolver, IntegerAndNonLinearAtomsFailClearly)
{
  TermManager tm;
  Configuration config;
  Stack s(config, tm);
  Term* i = tm.make_constant(tm.declare_symbol("i", tm.int_type));
  Term* lt = tm.make_not(tm.make_leq(tm.make_number(Number(1)), i));
  try {
    s.cnf.convert(lt);
    s.sat.solve();
    ADD_FAILURE() << "an integer atom was accepted";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("LA(Z)"), std::string::npos) << e.what();
  }
  TermManager tm2;
  Stack t(config, tm2);
  Term* x = tm2.make_constant(tm2.declare_symbol("x", tm2.real_type));
  Term* y = tm2.make_constant(tm2.declare_symbol("y", tm2.real_type));
  Term* nl = tm2.make_leq(tm2.make_times(x, y), tm2.make_number(Number(1)));
  try {
    t.cnf.convert(nl);
    t.sat.solve();
    ADD_FAILURE() << "a non-linear atom was accepted";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("\"na\""), std::string::npos) << e.what();
  }
  // with LA(Z) off the rational relaxation is decided
  TermManager tm3;
  Configuration off;
  off.theory.la.laz_enabled = false;
  Stack u(off, tm3);
  Term* j = tm3.make_constant(tm3.declare_symbol("j", tm3.int_type));
  u.cnf.convert(tm3.make_leq(j, tm3.make_number(Number(1))));
  EXPECT_TRUE(u.sat.solve());
}

}  // namespace
