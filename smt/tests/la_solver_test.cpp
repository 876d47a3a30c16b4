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

   The number of problems is 12 by default (raise it with TESK_LA_PROBLEMS,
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
#include "smt/tests/lra_check.h"
#include "smt/tests/lra_problems.h"
#include "smt/tests/term_eval.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using dpll_stack::Stack;
using lra_problems::Problem;
using lra_problems::encode;
using lra_problems::make_problem;
using lra_problems::random_atom;
using lra_check::RefutationCheck;
using lra_check::add_script;
using lra_check::la_of;
using lra_check::z3_answers;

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

TEST(LaSolver, ExplanationsAreLazyBeyondTheThreshold)
{
  for (uint32_t threshold : {0u, 10u}) {
    Fixture f;
    f.config.theory.la.lazy_expl_threshold = threshold;
    LaSolverInterface& s = f.solver();
    Term* a = f.tm.make_leq(f.x, f.num(1));
    Term* b = f.tm.make_leq(f.x, f.num(2));
    s.tell_atom(a);
    s.tell_atom(b);
    s.push();
    s.new_decision_level();
    ASSERT_TRUE(s.assume_lit(make_term_lit(a, false)));
    ASSERT_TRUE(s.check(true));
    // x <= 1 implies x <= 2
    const TermLit implied = s.get_next_implied();
    ASSERT_EQ(implied, make_term_lit(b, false));
    TermLitList out;
    EXPECT_EQ(s.get_explanation(implied, false, out), threshold > 0);
    EXPECT_EQ(s.get_next_implied(), 0u);
    // forced, or asked again from the cache
    EXPECT_TRUE(s.get_explanation(implied, true, out));
    EXPECT_EQ(out, TermLitList{make_term_lit(a, false)});
  }
}

TEST(LaSolver, RetractingAnAtomAssertedAtTheRootTakesItsBoundBack)
{
  Fixture f;
  LaSolverInterface& s = f.solver();
  Term* keep = f.tm.make_leq(f.y, f.num(7));
  Term* gone = f.tm.make_leq(f.x, f.num(0));
  s.tell_atom(keep);
  s.tell_atom(gone);
  ASSERT_TRUE(s.assume_lit(make_term_lit(gone, false)));
  ASSERT_TRUE(s.assume_lit(make_term_lit(keep, false)));
  ASSERT_TRUE(s.check(false));
  s.retract_atom(gone);
  // x >= 1 no longer meets x <= 0, while y <= 7 still holds
  Term* low = f.tm.make_leq(f.num(1), f.x);
  Term* high = f.tm.make_leq(f.num(8), f.y);
  s.tell_atom(low);
  s.tell_atom(high);
  EXPECT_TRUE(s.assume_lit(make_term_lit(low, false)));
  EXPECT_TRUE(s.check(false));
  s.new_decision_level();
  EXPECT_FALSE(s.assume_lit(make_term_lit(high, false)) && s.check(false));
  s.cancel_until(0);
  EXPECT_TRUE(s.check(false));
}

TEST(LaSolver, EufFragmentHoldsBackUntilArithmeticArrives)
{
  Fixture f;
  f.config.theory.la.detect_euf_fragment = true;
  LaSolverInterface& s = f.solver();
  EXPECT_TRUE(s.euf_fragment());
  Term* xy = f.tm.make_equal(f.x, f.y);
  Term* yz = f.tm.make_equal(f.y, f.z);
  s.tell_atom(xy);
  s.tell_atom(yz);
  EXPECT_TRUE(s.euf_fragment());
  EXPECT_TRUE(s.split_queue().empty());  // splits wait for the fragment's end
  s.new_decision_level();
  ASSERT_TRUE(s.assume_lit(make_term_lit(xy, false)));
  ASSERT_TRUE(s.assume_lit(make_term_lit(yz, false)));
  EXPECT_TRUE(s.check(false));
  // x < z ends the fragment: the held-back equalities reach the simplex
  Term* le = f.tm.make_leq(f.z, f.x);
  s.tell_atom(le);
  EXPECT_FALSE(s.euf_fragment());
  EXPECT_EQ(s.split_queue().size(), 2u);
  EXPECT_FALSE(s.assume_lit(make_term_lit(le, true)) && s.check(false));
  TermLitList conflict;
  s.get_conflict(conflict);
  EXPECT_EQ(conflict.size(), 3u);
  s.cancel_until(0);
  EXPECT_TRUE(s.simplex().constraint_stack().empty());
  EXPECT_TRUE(s.check(false));
  s.retract_atom(le);
  EXPECT_TRUE(s.euf_fragment());
  // back in the fragment, assumptions wait again and backtrack cleanly
  s.new_decision_level();
  ASSERT_TRUE(s.assume_lit(make_term_lit(xy, false)));
  EXPECT_TRUE(s.simplex().constraint_stack().empty());
  s.cancel_until(0);
  EXPECT_TRUE(s.check(false));
}

/* Integer atoms need the LA(Z) solver; non-linear ones the NA solver. */
TEST(LaSolver, IntegerAtomsAreDecidedAndNonLinearAtomsFailClearly)
{
  TermManager tm;
  Configuration config;
  Stack s(config, tm);
  Term* i = tm.make_constant(tm.declare_symbol("i", tm.int_type));
  Term* i2 = tm.make_constant(tm.declare_symbol("i2", tm.int_type));
  // 2i + 2i2 = 1 has a rational solution and no integer one
  s.cnf.convert(tm.make_equal(tm.make_plus(tm.make_times(tm.make_number(Number(2)), i),
                                           tm.make_times(tm.make_number(Number(2)), i2)),
                              tm.make_number(Number(1))));
  EXPECT_FALSE(s.sat.solve());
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
  Term* k = tm3.make_constant(tm3.declare_symbol("k", tm3.int_type));
  // 2j + 2k = 1
  u.cnf.convert(tm3.make_equal(tm3.make_plus(tm3.make_times(tm3.make_number(Number(2)), j),
                                             tm3.make_times(tm3.make_number(Number(2)), k)),
                               tm3.make_number(Number(1))));
  EXPECT_TRUE(u.sat.solve());
}

/* ---- QF_LRA problems through the DPLL engine ---- */

int problem_count()
{
  if (const char* n = getenv("TESK_LA_PROBLEMS")) return std::max(1, atoi(n));
  return 12;
}

std::vector<int> problem_answers(int count)
{
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(i);
    add_script(script, *p.tm, p.formula);
  }
  return z3_answers(script.str(), static_cast<size_t>(count));
}

/* The formula must hold under the LA solver's values of the constants. */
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
    v.n = q;
    eval.set(x, v);
  }
  EXPECT_TRUE(eval.eval(p.formula).b) << "the model falsifies the formula";
}

/* Pure arithmetic: the LA solver alone (no interface terms to combine). */
void qf_lra(Configuration& c) { c.theory.euf.enabled = false; }

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

TEST(LaSolverQfLra, AgreesWithZ3UnderEachSetting)
{
  if (!have_z3()) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  const std::vector<int> expected = problem_answers(count);
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"proof_generation", [](Configuration& c) { c.proof_generation = true; }},
      {"split_rat_eq off, proofs",
       [](Configuration& c) {
         c.theory.la.split_rat_eq = false;
         c.proof_generation = true;
       }},
      {"delay_alien", [](Configuration& c) { c.theory.la.delay_alien = true; }},
      {"deduction off, proofs",
       [](Configuration& c) {
         c.theory.la.deduction_enabled = false;
         c.proof_generation = true;
       }},
      {"lazy_expl_threshold 0, proofs",
       [](Configuration& c) {
         c.theory.la.lazy_expl_threshold = 0;
         c.proof_generation = true;
       }},
      {"pivoting_greedy_threshold 1", [](Configuration& c) { c.theory.la.pivoting_greedy_threshold = 1; }},
  };
  int answers[2] = {0, 0};
  RefutationCheck refutations;
  uint64_t conflicts = 0, propagations = 0;
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      Problem p = make_problem(i);
      Configuration config;
      qf_lra(config);
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(encode(*p.tm, p.formula));
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat)
        check_model(s, p);
      else if (config.proof_generation)
        refutations.run(s);
      ++answers[sat ? 1 : 0];
      conflicts += s.sat.stat_theory_conflicts();
      propagations += s.sat.stat_theory_propagations();
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
  EXPECT_GT(conflicts, 0u);
  EXPECT_GT(propagations, 0u);
  EXPECT_GT(refutations.farkas, 0u);
  // z3 refutes the negation of every theory lemma
  const std::vector<int> lemma_answers = z3_answers(refutations.lemma_scripts.str(), refutations.lemma_count);
  for (size_t k = 0; k < lemma_answers.size(); ++k) EXPECT_EQ(lemma_answers[k], 0) << "theory lemma " << k;
}

TEST(LaSolverQfLra, AgreesWithCvc5OnAFew)
{
  if (access("/usr/bin/cvc5", X_OK) != 0) GTEST_SKIP() << "cvc5 is not installed";
  const int count = std::max(4, problem_count() / 2);
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(1000 + i);
    add_script(script, *p.tm, p.formula);
  }
  const std::vector<int> expected = z3_answers(script.str(), static_cast<size_t>(count), "cvc5");
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(1000 + i);
    Configuration config;
    qf_lra(config);
    Stack s(config, *p.tm);
    s.cnf.convert(encode(*p.tm, p.formula));
    EXPECT_EQ(s.sat.solve(), expected[i] == 1) << "problem " << 1000 + i;
  }
}

bool fresh_answer(TermManager& tm, const Configuration& config, Term* formula)
{
  Configuration c = config;
  Stack s(c, tm);
  s.cnf.convert(encode(tm, formula));
  return s.sat.solve();
}

TEST(LaSolverQfLra, BacktrackPointsAndAssumptionsAgreeWithFreshSolves)
{
  int answers[2] = {0, 0};
  const int rounds = std::max(4, problem_count() / 3);
  for (int round = 0; round < rounds; ++round) {
    Problem p = make_problem(200 + round);
    TermManager& tm = *p.tm;
    Configuration config;
    qf_lra(config);
    config.theory.la.split_rat_eq = round % 2 == 0;
    config.theory.la.delay_alien = round % 3 == 0;
    Stack inc(config, tm);
    inc.cnf.convert(encode(tm, p.formula));
    const bool base_answer = inc.sat.solve();
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
      Term* extra = tm.true_term;
      for (int k = 0; k < 1 + step; ++k) {
        Term* a = random_atom(p);
        extra = extra == tm.true_term ? a : tm.make_and(extra, tm.make_or(a, random_atom(p)));
      }
      inc.push();
      inc.cnf.convert(encode(tm, extra));
      Term* both = tm.make_and(p.formula, extra);
      // up to two assumed literals over atoms the engine knows
      std::vector<int32_t> assumptions;
      Term* assumed = both;
      for (int k = static_cast<int>(p.rng() % 3); k > 0; --k) {
        Term* atom = p.atoms[p.rng() % p.atoms.size()];
        if (tm.not_symbol == atom->symbol) atom = atom->arg(0);
        const int32_t l = inc.lit_of(atom, false);
        if (l < 0) continue;
        const bool negated = p.rng() % 2 == 0;
        assumptions.push_back(l + (negated ? 1 : 0));
        assumed = tm.make_and(assumed, negated ? tm.make_not(atom) : atom);
      }
      const bool answer = inc.sat.solve(assumptions);
      EXPECT_EQ(answer, fresh_answer(tm, config, assumed));
      ++answers[answer ? 1 : 0];
      if (step % 2 == 1) {
        Term* more = random_atom(p);
        inc.push();
        inc.cnf.convert(encode(tm, more));
        EXPECT_EQ(inc.sat.solve(), fresh_answer(tm, config, tm.make_and(both, more)));
        inc.pop();
      }
      EXPECT_EQ(inc.sat.solve(), fresh_answer(tm, config, both));
      inc.pop();
      EXPECT_EQ(inc.sat.solve(), base_answer);
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

}  // namespace
