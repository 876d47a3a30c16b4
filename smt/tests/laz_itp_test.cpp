/* The LA interpolator on hand-made proofs of the integer solver:
   tightening without floor terms (summaries, fresh-variable records, side
   conditions) and with floor terms, the residue expansion of fresh
   variables, equation-substitution conflicts and internal
   branch-and-bound trees. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "smt/printers/TermPrinter.h"
#include "smt/tests/lia_check.h"

#include "smt/la/LaProof.h"
#include "smt/laz/LaZProof.h"
#include "smt/tests/la_itp_fixture.h"

namespace {

using namespace la_itp_test;
using tblt::la::Interpolator;
using tblt::la::LaComb;
using tblt::la::LaHyp;
using tblt::la::LinearConstraint;
using tblt::la::LinearRelation;
using tblt::laz::LaZEqSubProof;
using tblt::laz::LaZInternalBBProof;
using tblt::laz::LaZTighteningProof;
using tblt::proof::Proof;

/* An integer environment: Int constants, x and y A-local, z B-local, s and
   t shared (each occurs in an atom of its sides). */
struct IntEnv : LaItpEnv {
  explicit IntEnv(bool floor = false, int mode = 0) : LaItpEnv(mode)
  {
    if (floor) itp.reset(new Interpolator(&tm, nullptr, &mapper, mode, true));
    x = ivar("x");
    y = ivar("y");
    z = ivar("z");
    s = ivar("s");
    t = ivar("t");
    for (Term* v : {x, y, s, t}) to_a(tm.make_leq(v, num(100)));
    for (Term* v : {z, s, t}) to_b(tm.make_leq(v, num(100)));
    itp->classifier = classifier.get();
  }
  Term* ivar(const std::string& name) { return tm.make_constant(tm.declare_symbol(name, tm.int_type)); }
  int32_t v(Term* c) { return lm.get_var(c); }
  /* the id of sum >= k, classified on a side ('a', 'b', 's' for both, any
     other letter for none) */
  int32_t ge(const std::vector<std::pair<long, Term*>>& sum, long k, char side)
  {
    Term* atom = tm.make_leq(num(k), lin(sum));
    if (side == 'a' || side == 's') to_a(atom);
    if (side == 'b' || side == 's') to_b(atom);
    return id_of(atom);
  }
  int32_t le(const std::vector<std::pair<long, Term*>>& sum, long k, char side)
  {
    Term* atom = tm.make_leq(lin(sum), num(k));
    if (side == 'a' || side == 's') to_a(atom);
    if (side == 'b' || side == 's') to_b(atom);
    return id_of(atom);
  }
  int32_t eq(const std::vector<std::pair<long, Term*>>& sum, long k, char side)
  {
    Term* atom = tm.make_equal(lin(sum), num(k));
    if (side == 'a' || side == 's') to_a(atom);
    if (side == 'b' || side == 's') to_b(atom);
    return id_of(atom);
  }
  /* The single summary constraint of a tightening node after its visit. */
  const LinearConstraint& visit(LaZTighteningProof* node)
  {
    itp->reset();
    Interpolator::TermSet kept;
    itp->proof_stack.push_back(node);
    if (itp->get_use_floor())
      itp->visit_tightening_floor(node);
    else
      itp->visit_tightening(node, kept);
    Interpolator::Summary* s = itp->find_summary(node);
    EXPECT_TRUE(s != nullptr && s->size() == 1u);
    return *(*s)[0].constraint;
  }
  Term *x, *y, *z, *s, *t;
};

std::string form(const LinearConstraint& c) { return LinearConstraint::to_string(c, true); }
/* The expected constraint: (variable, coefficient) pairs and a constant. */
std::string form(const std::vector<std::pair<int32_t, Number>>& entries, const Number& k)
{
  LinearConstraint c;
  for (auto& e : entries) c.add_to(e.first, e.second);
  if (!(k == Number())) c.set_constant(k);
  return LinearConstraint::to_string(c, true);
}
Number q(long n, long d = 1) { return Number(n) / Number(d); }

TEST(LaZItpTighteningTest, WithoutFloors)
{
  IntEnv env;
  /* every premise on the A side: 2x + 2y + 3 >= 0 divided by 2 */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.x}, {2, env.y}}, -3, 'a')}, {}, Number(2), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))),
              form({{env.v(env.x), q(1)}, {env.v(env.y), q(1)}}, q(1)));
    EXPECT_EQ(env.itp->floor_map.size(), 0u);
  }
  /* divisor 0: untightened, no record */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.x}, {2, env.y}}, -3, 'a')}, {}, Number(0), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))),
              form({{env.v(env.x), q(2)}, {env.v(env.y), q(2)}}, q(3)));
    EXPECT_EQ(env.itp->floor_map.size(), 0u);
  }
  /* a coefficient -2 under an at-most main premise reads the equality as
     x - 3 and adds it twice: 5 - y + 2(x - 3) */
  {
    const int32_t e = env.eq({{1, env.x}}, 3, 'a');
    Held n(new LaZTighteningProof({e, env.le({{1, env.y}}, 5, 'a')}, {Number(-2)}, Number(1), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))),
              form({{env.v(env.x), q(2)}, {env.v(env.y), q(-1)}}, q(-1)));
  }
  /* every premise on the B side: nothing from A */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.z}}, -3, 'b')}, {}, Number(2), 900));
    EXPECT_EQ(&env.visit(static_cast<LaZTighteningProof*>(n.p)), env.itp->get_zero_constraint());
  }
  /* mixed with an A-local variable: S = 3x + 3z + 7, d = 3: bound
     7 - 3 * 2 = 1, definition the A part 3x + s + 7, summary
     (3x + s + 7 - v) / 3 */
  {
    const int32_t a = env.ge({{3, env.x}, {1, env.s}}, -7, 'a');
    const int32_t b = env.ge({{3, env.z}, {-1, env.s}}, 0, 'b');
    Held n(new LaZTighteningProof({b, a}, {Number(1)}, Number(3), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))),
              form({{env.v(env.x), q(1)}, {env.v(env.s), q(1, 3)}, {900, q(-1, 3)}}, q(7, 3)));
    ASSERT_NE(env.itp->floor_map.find(900), nullptr);
    const Interpolator::FloorRecord& r = env.itp->floor_map.find(900)->value;
    EXPECT_EQ(r.bound, Number(1));
    EXPECT_EQ(form(*r.definition), form({{env.v(env.x), q(3)}, {env.v(env.s), q(1)}}, q(7)));
    EXPECT_TRUE(env.itp->side_conditions.empty());
  }
  /* mixed over shared variables only: the tightened total, the B part a
     side condition */
  {
    const int32_t a = env.ge({{2, env.s}, {2, env.t}}, -3, 'a');
    const int32_t b = env.ge({{2, env.t}, {-2, env.s}}, 0, 'b');
    Held n(new LaZTighteningProof({b, a}, {Number(1)}, Number(2), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))), form({{env.v(env.t), q(2)}}, q(1)));
    ASSERT_EQ(env.itp->side_conditions.size(), 1u);
    EXPECT_EQ(form(*env.itp->side_conditions[0]), form({{env.v(env.s), q(-2)}, {env.v(env.t), q(2)}}, q(0)));
    EXPECT_EQ(env.itp->floor_map.size(), 0u);
  }
}

TEST(LaZItpTighteningTest, WithFloors)
{
  IntEnv env(true);
  /* SA = 2x + 4s + 3 (s B-visible) over G = 2: x + 2s + 1 */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.x}, {4, env.s}}, -3, 'a')}, {}, Number(5), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))),
              form({{env.v(env.x), q(1)}, {env.v(env.s), q(2)}}, q(1)));
  }
  /* SA = 2x + 3s + 3 with S = 2x + 4s + 3 (G = 2): x + floor((3s + 3) / 2);
     a second node with the same floor term gets the same variable */
  int32_t w = 0;
  for (int round = 0; round < 2; ++round) {
    const int32_t a = env.ge({{2, env.x}, {3, env.s}}, -3, 'a');
    const int32_t b = env.ge({{1, env.s}}, 0, 'b');
    Held n(new LaZTighteningProof({b, a}, {Number(1)}, Number(2), 900));
    const LinearConstraint& r = env.visit(static_cast<LaZTighteningProof*>(n.p));
    ASSERT_EQ(r.entries.size(), 2u) << form(r);
    const int32_t fv = r.entries[0].var;
    EXPECT_LT(fv, -1);
    EXPECT_EQ(r.coef_of(fv), Number(1));
    EXPECT_EQ(r.coef_of(env.v(env.x)), Number(1));
    EXPECT_FALSE(r.has_constant());
    tblt::TermManager& tm = env.tm;
    Term* f = tm.make_floor(tm.make_times(
        tm.make_number(q(1, 2)), tm.make_plus(tm.make_times(tm.make_number(q(3)), env.s), tm.make_number(q(3)))));
    EXPECT_EQ(env.text(env.mapper.get_term(fv)), env.text(f));
    if (round == 1) {
      EXPECT_EQ(fv, w);
    }
    w = fv;
  }
  /* every premise on the B side: the empty constraint */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.z}}, -3, 'b')}, {}, Number(2), 900));
    const LinearConstraint& r = env.visit(static_cast<LaZTighteningProof*>(n.p));
    EXPECT_TRUE(r.entries.empty() && !r.has_constant());
  }
  /* a shared premise counts as A: 2s + 1 over G = 2 is s */
  {
    Held n(new LaZTighteningProof({env.ge({{2, env.s}}, -1, 's')}, {}, Number(2), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))), form({{env.v(env.s), q(1)}}, q(0)));
  }
  /* a total without variables (G = 0): no division, the A part as it is */
  {
    const int32_t a = env.ge({{1, env.s}}, 0, 'a');
    const int32_t b = env.ge({{-1, env.s}}, 1, 'b');
    Held n(new LaZTighteningProof({b, a}, {Number(1)}, Number(1), 900));
    EXPECT_EQ(form(env.visit(static_cast<LaZTighteningProof*>(n.p))), form({{env.v(env.s), q(1)}}, q(0)));
  }
}

TEST(LaZItpTighteningTest, Errors)
{
  for (bool floor : {false, true}) {
    IntEnv env(floor);
    const std::string unknown =
        floor ? "unknown constraint in LaZTighteningProof" : "unknown constraint in LaHyp";
    Held unmapped(new LaZTighteningProof({9999}, {}, Number(2), 900));
    EXPECT_EQ(error_of([&] { env.interpolate(unmapped.p); }), unknown);
    /* a disequality premise is strict */
    Term* e = env.tm.make_equal(env.x, env.num(1));
    env.to_a(e);
    Held strict(new LaZTighteningProof({env.id_of(e, true), env.ge({{1, env.x}}, 0, 'a')}, {Number(1)}, Number(2), 900));
    EXPECT_EQ(error_of([&] { env.interpolate(strict.p); }), "strict premise in LaZTighteningProof");
    Held mixed(new LaZTighteningProof({env.ge({{1, env.x}, {1, env.z}}, 0, 'm')}, {}, Number(2), 900));
    EXPECT_EQ(error_of([&] { env.interpolate(mixed.p); }), "AB-mixed term in LaHyp");
  }
}

TEST(LaZItpResidueTest, ExpansionCases)
{
  IntEnv env;
  tblt::TermManager& tm = env.tm;
  Interpolator& itp = *env.itp;
  const int32_t v = 900;
  /* b = x + 2v + 1, v in [0, 1] defined by 3y + z (y A-local, z B-visible):
     (z == 0 mod 3 and 0 <= x + 1) or -2 <= x + 1 */
  LinearConstraint* def = itp.new_scratch();
  def->add_to(env.v(env.y), q(3));
  def->add_to(env.v(env.z), q(1));
  itp.floor_record(v) = Interpolator::FloorRecord{Number(1), def};
  LinearConstraint b;
  b.add_to(env.v(env.x), q(1));
  b.add_to(v, q(2));
  b.set_constant(q(1));
  Term* x1 = tm.make_plus(tm.make_times(env.num(1), env.x), env.num(1));
  Term* congr = tm.make_int_modular_congruence(Number(3), tm.make_times(env.num(1), env.z), env.num(0));
  Term* expected = tm.make_or(tm.make_and(congr, tm.make_leq(env.num(0), x1)), tm.make_leq(env.num(-2), x1));
  EXPECT_EQ(env.text(itp.expand_residues(b)), env.text(expected));

  /* bound 0: the single value 0 and no congruence */
  itp.floor_record(v).bound = Number(0);
  EXPECT_EQ(env.text(itp.expand_residues(b)), env.text(tm.make_leq(env.num(0), x1)));

  /* a constant rest: each case's bound is true or false; no B-visible
     variable and 2 not dividing r = -1 makes v = 0 impossible */
  LinearConstraint* a_only = itp.new_scratch();
  a_only->add_to(env.v(env.y), q(2));
  a_only->set_constant(q(1));
  itp.floor_record(v) = Interpolator::FloorRecord{Number(1), a_only};
  LinearConstraint c;
  c.add_to(v, q(1));
  c.set_constant(q(-1));
  EXPECT_EQ(itp.expand_residues(c), tm.true_term);  // only v = 1: 1 - 1 >= 0
  c.set_constant(q(-2));
  EXPECT_EQ(itp.expand_residues(c), tm.false_term);  // v = 1: 1 - 2 < 0

  /* a definition without an A-local variable asks for an equality */
  LinearConstraint* b_only = itp.new_scratch();
  b_only->add_to(env.v(env.z), q(2));
  b_only->set_constant(q(-4));
  itp.floor_record(v) = Interpolator::FloorRecord{Number(1), b_only};
  Term* zz = tm.make_times(env.num(2), env.z);
  EXPECT_EQ(env.text(itp.expand_residues(c)),
            env.text(tm.make_or(tm.make_and(tm.make_equal(zz, env.num(4)), tm.false_term), tm.false_term)));

  /* the cases and the odometer */
  std::vector<Interpolator::ResidueCounter> counters{{v, q(1), Number()}, {901, q(1), Number()}};
  itp.floor_record(v).bound = Number(1);
  itp.floor_record(901).bound = Number(2);
  std::vector<std::string> seen;
  do {
    seen.push_back(counters[0].value.to_str() + counters[1].value.to_str());
  } while (itp.next_residue_case(counters));
  EXPECT_EQ(seen, (std::vector<std::string>{"00", "01", "02", "10", "11", "12"}));
  EXPECT_EQ(counters[0].value, Number(0));

  /* an impossible case has no term: the definition 2y + 1 at value 0 */
  Interpolator::NormalizedBound nb{env.num(0), Number(1)};
  std::vector<Interpolator::FloorDefinition> defs{itp.describe_floor_definition(*a_only)};
  std::vector<Interpolator::ResidueCounter> one{{v, q(1), Number()}};
  EXPECT_EQ(itp.residue_case_to_term(nb, defs, one), nullptr);

  /* a variable of a definition without a term */
  LinearConstraint* unknown = itp.new_scratch();
  unknown->add_to(4242, q(1));
  EXPECT_EQ(error_of([&] { itp.describe_floor_definition(*unknown); }), "unknown variable in LA(Z) Equation");
}

TEST(LaZItpEqSubTest, Table)
{
  /* A-side equalities as (monomials (coefficient, variable), constant);
     variables: 0 x (A-local), 1 y (A-local), 2 s (shared), 3 z (B-local) */
  IntEnv env;
  tblt::TermManager& tm = env.tm;
  Term* vars[] = {env.x, env.y, env.s, env.z};
  auto run = [&](const std::vector<std::pair<std::vector<std::pair<long, int>>, long>>& a,
                 const std::vector<Number>& coeffs, bool with_b) {
    std::vector<int32_t> ids;
    for (auto& e : a) {
      std::vector<std::pair<long, Term*>> sum;
      for (auto& m : e.first) sum.push_back(std::make_pair(m.first, vars[m.second]));
      ids.push_back(env.eq(sum, e.second, 'a'));
    }
    std::vector<Number> k = coeffs;
    if (with_b) {
      ids.push_back(env.eq({{1, env.z}, {1, env.s}}, 7, 'b'));
      k.push_back(Number(1));
    }
    Held p(new LaZEqSubProof(ids, k));
    return env.interpolate(p.p);
  };
  Term* s = env.s;
  auto times = [&](long n, Term* t) { return tm.make_times(env.num(n), t); };
  EXPECT_EQ(run({{{{2, 0}, {3, 1}}, 1}}, {q(1, 2)}, false), tm.false_term);  // all A
  EXPECT_EQ(run({}, {}, true), tm.true_term);                                 // no A
  EXPECT_EQ(run({}, {}, false), tm.true_term);                                // nothing
  EXPECT_EQ(run({{{{2, 0}, {3, 1}}, 1}}, {q(1)}, true), tm.true_term);        // gcd 1 divides -1
  EXPECT_EQ(run({{{{2, 0}}, 1}}, {q(1)}, true), tm.false_term);               // 2 does not divide -1
  /* 2x + 4s - 1 = 0: 4s == 1 mod 2 */
  EXPECT_EQ(env.text(run({{{{2, 0}, {4, 2}}, 1}}, {q(1)}, true)),
            env.text(tm.make_int_modular_congruence(Number(2), times(4, s), env.num(1))));
  /* 4x + 2s + 3 = 0: 2s == -3 mod 4 (the remainder keeps the sign) */
  EXPECT_EQ(env.text(run({{{{4, 0}, {2, 2}}, -3}}, {q(1)}, true)),
            env.text(tm.make_int_modular_congruence(Number(4), times(2, s), env.num(-3))));
  /* s - 5 = 0: s = 5 */
  EXPECT_EQ(env.text(run({{{{1, 2}}, 5}}, {q(1)}, true)), env.text(tm.make_equal(times(1, s), env.num(5))));
  /* a negative coefficient turns the equality round: -(s - 5) */
  EXPECT_EQ(env.text(run({{{{1, 2}}, 5}}, {q(-1)}, true)), env.text(tm.make_equal(times(-1, s), env.num(-5))));
  /* 1/2 (2x + s = 1) + 1/3 (3y + s = 2): x + y + 5/6 s - 7/6, scaled by 6 */
  EXPECT_EQ(env.text(run({{{{2, 0}, {1, 2}}, 1}, {{{3, 1}, {1, 2}}, 2}}, {q(1, 2), q(1, 3)}, true)),
            env.text(tm.make_int_modular_congruence(Number(6), times(5, s), env.num(1))));
  Held unmapped(new LaZEqSubProof({9999}, {Number(1)}));
  EXPECT_EQ(error_of([&] { env.interpolate(unmapped.p); }), "unknown constraint in LaZEqSubProof");
}

TEST(LaZItpBranchAndBoundTest, TreesAndErrors)
{
  IntEnv env;
  tblt::TermManager& tm = env.tm;
  auto bound = [&](Term* v, int kind, long k) {
    LinearRelation r;
    r.lhs.add_to(env.v(v), Number(1));
    r.kind = kind;
    r.rhs = Number(k);
    return r;
  };
  /* 2v >= 1 and 2v <= 1 split on v <= 0 / v >= 1; each branch refuted by
     the branch bound and one of the two */
  auto tree = [&](Term* v, char side, int left_kind) -> Proof* {
    const int32_t lo = env.ge({{2, v}}, 1, side);
    const int32_t hi = env.le({{2, v}}, 1, side);
    Proof* left = new LaComb(new Number(2), new LaHyp(5000, 0), nullptr, new LaHyp(lo, 0), 0, 0, 0);
    Proof* right = new LaComb(new Number(2), new LaHyp(5001, 0), nullptr, new LaHyp(hi, 0), 0, 0, 0);
    Proof* n = new LaZInternalBBProof(left, right, 5000, 5001, bound(v, left_kind, 0),
                                      bound(v, LinearRelation::GE, 1));
    Proof::release(left);
    Proof::release(right);
    return n;
  };
  {
    Held a(tree(env.x, 'a', LinearRelation::LE));
    EXPECT_EQ(env.interpolate(a.p), tm.make_or(tm.false_term, tm.false_term));
    EXPECT_FALSE(env.itp->in_bb_proof);
    EXPECT_EQ(env.itp->bb_atoms.size(), 0u);
    Held b(tree(env.z, 'b', LinearRelation::LE));
    EXPECT_EQ(env.interpolate(b.p), tm.make_and(tm.true_term, tm.true_term));
  }
  /* a nested tree: the right case is itself split */
  {
    Held inner(tree(env.x, 'a', LinearRelation::LE));
    Held left(new LaComb(new Number(2), new LaHyp(5002, 0), nullptr,
                         new LaHyp(env.ge({{2, env.x}}, 1, 'a'), 0), 0, 0, 0));
    Held outer(new LaZInternalBBProof(left.p, inner.p, 5002, 5003, bound(env.x, LinearRelation::LE, 0),
                                      bound(env.x, LinearRelation::GE, 1)));
    EXPECT_EQ(env.interpolate(outer.p),
              tm.make_or(tm.false_term, tm.make_or(tm.false_term, tm.false_term)));
  }
  /* branches on different sides, and a branch of another type */
  {
    Proof* l = new LaHyp(env.ge({{1, env.x}}, 0, 'a'), 0);
    Proof* r = new LaHyp(env.ge({{1, env.z}}, 0, 'b'), 0);
    Held mixed(new LaZInternalBBProof(l, r, 5000, 5001, bound(env.x, LinearRelation::LE, 0),
                                      bound(env.z, LinearRelation::GE, 1)));
    EXPECT_EQ(error_of([&] { env.interpolate(mixed.p); }), "incompatible BB constraints in LaZInternalBBProof");
    Held eq(new LaZInternalBBProof(l, r, 5000, 5001, bound(env.x, LinearRelation::EQ, 0),
                                   bound(env.x, LinearRelation::GE, 1)));
    EXPECT_EQ(error_of([&] { env.interpolate(eq.p); }), "unsupported branch bound in LaZInternalBBProof");
    Proof::release(l);
    Proof::release(r);
  }
}

/* Whole conflicts through tightening: A says s is even (s = 2x), B says
   s is odd (s = 2z + 1). Each tightening mixes one A and one B bound:
   (s - 2x) + (2z + 1 - s) = 2z - 2x + 1 >= 0 gives z - x >= 0, and
   (2x - s) + (s - 2z - 1) = 2x - 2z - 1 >= 0 gives x - z - 1 >= 0; their
   sum is -1 >= 0. With the same shape, modulus 3 and a shared offset t.
   In every mode, with and without floor terms, the interpolant mentions
   only s and t, and the reference programs find A and not I, and I and B,
   unsatisfiable. */
TEST(LaZItpConflictTest, TighteningConflictsGiveCraigInterpolants)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::vector<std::string> queries;
  std::vector<std::string> checks;
  for (long m : {2, 3}) {
    for (int mode = 0; mode < 3; ++mode) {
      for (bool floor : {false, true}) {
        IntEnv env(floor, mode);
        tblt::TermManager& tm = env.tm;
        Term *x = env.x, *z = env.z, *s = env.s, *t = env.t;
        /* A: m x <= s - t <= m x; B: s - t = m z + 1 as two bounds */
        Term* a1 = tm.make_leq(env.lin({{m, x}, {1, t}}), s);
        Term* a2 = tm.make_leq(s, env.lin({{m, x}, {1, t}}));
        Term* b1 = tm.make_leq(tm.make_plus(env.lin({{m, z}, {1, t}}), env.num(1)), s);
        Term* b2 = tm.make_leq(s, tm.make_plus(env.lin({{m, z}, {1, t}}), env.num(1)));
        env.to_a(a1);
        env.to_a(a2);
        env.to_b(b1);
        env.to_b(b2);
        auto* t1 = new LaZTighteningProof({env.id_of(b2), env.id_of(a1)}, {Number(1)}, Number(m), 900);
        auto* t2 = new LaZTighteningProof({env.id_of(b1), env.id_of(a2)}, {Number(1)}, Number(m), 901);
        Held root(new LaComb(nullptr, t1, nullptr, t2, 0, 0, 0));
        const std::string where = "modulus " + std::to_string(m) + " mode " + std::to_string(mode) +
                                  (floor ? " floor" : "");
        Term* itp = nullptr;
        try {
          itp = env.interpolate(root.p);
        } catch (const Interpolator::error& e) {
          ADD_FAILURE() << where << ": " << e.what();
          continue;
        }
        const std::string text = env.text(itp);
        EXPECT_EQ(text.find('x'), std::string::npos) << where << ": " << text;
        EXPECT_EQ(text.find('z'), std::string::npos) << where << ": " << text;
        Term* a = tm.make_and(a1, a2);
        Term* b = tm.make_and(b1, b2);
        lia_check::add_craig_queries(tm, a, b, itp, queries);
        checks.push_back(where + " A and not I: " + text);
        checks.push_back(where + " I and B: " + text);
      }
    }
  }
  const std::vector<std::string> said = lia_check::answers(queries);
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(said[i], "unsat") << checks[i];
}

}  // namespace
