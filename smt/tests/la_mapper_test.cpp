/* The linear term mapper, the slack variables and the registration of
   atoms as simplex bounds. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"

namespace {

using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using namespace tblt::la;

Number q(long n, long d = 1) { return Number(n) / Number(d); }

class LaMapperTest : public ::testing::Test {
 protected:
  LaMapperTest() : mapper(&tm)
  {
    x = constant("x", tm.int_type);
    y = constant("y", tm.int_type);
    r = constant("r", tm.real_type);
    s = constant("s", tm.real_type);
    p = constant("p", tm.bool_type);
    p2 = constant("p2", tm.bool_type);
  }
  Term* constant(const std::string& name, tblt::Type* type)
  {
    return tm.make_constant(tm.declare_symbol(name, type));
  }
  Term* num(const Number& v) { return tm.make_number(v); }
  std::string relation(Term* atom, bool negated) { return mapper.make_relation(atom, negated).to_string(); }

  TermManager tm;
  LinearTermMapper mapper;
  Term *x, *y, *r, *s, *p, *p2;
};

TEST_F(LaMapperTest, RelationsAndIntegerTightening)
{
  mapper.get_var(x);  // x1
  mapper.get_var(y);  // x2
  mapper.get_var(r);  // x3
  struct Case {
    Term* atom;
    const char* positive;
    const char* negative;
  } cases[] = {
      {tm.make_leq(x, num(q(5, 2))), "1*x1 <= 2", "1*x1 >= 3"},
      {tm.make_leq(x, num(q(-5, 2))), "1*x1 <= -3", "1*x1 >= -2"},
      {tm.make_leq(x, num(q(3))), "1*x1 <= 3", "1*x1 >= 4"},
      {tm.make_leq(r, num(q(1, 2))), "1*x3 <= 1/2", "1*x3 > 1/2"},
      {tm.make_leq(num(q(3)), r), "-1*x3 <= -3", "-1*x3 > -3"},
      {tm.make_leq(num(q(3)), num(q(2))), " <= -1", " >= 0"},
      {tm.make_leq(tm.make_plus(x, tm.make_times(num(q(-1)), x)), num(q(0))), " <= 0", " >= 1"},
      {tm.make_equal(tm.make_times(num(q(2)), tm.make_plus(x, y)), num(q(4))), "2*x1 + 2*x2 = 4",
       "!(2*x1 + 2*x2 = 4)"},
      {tm.make_leq(tm.make_plus(r, x), num(q(7, 2))), "1*x1 + 1*x3 <= 7/2", "1*x1 + 1*x3 > 7/2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relation(c.atom, false), c.positive);
    EXPECT_EQ(relation(c.atom, true), c.negative);
  }
  LinearRelation f = mapper.make_relation(tm.make_leq(num(q(3)), num(q(2))), false);
  EXPECT_TRUE(f.is_trivially_false());
  EXPECT_TRUE(mapper.make_relation(f.term, true).is_trivially_true());
  /* a term: x + 3 is (x, 1) with rhs -3 */
  EXPECT_EQ(relation(tm.make_plus(r, num(q(3))), false), "1*x3 ? -3");
}

TEST_F(LaMapperTest, VariablesProductsAndErrors)
{
  /* the right-hand side is flattened first */
  EXPECT_EQ(relation(tm.make_leq(r, s), false), "-1*x1 + 1*x2 <= 0");
  EXPECT_EQ(mapper.get_var(s, true), 1);
  EXPECT_EQ(mapper.get_var(x, true), 0);
  EXPECT_EQ(mapper.next_var, 3);
  Term* prod = tm.make_times(r, s);
  EXPECT_EQ(relation(tm.make_leq(prod, num(q(1))), false), "1*x3 <= 1");
  relation(tm.make_leq(prod, num(q(2))), false);
  EXPECT_EQ(mapper.product_vars, std::vector<int32_t>{3});
  /* 0 * x maps x but gives no entry */
  EXPECT_EQ(relation(tm.make_leq(tm.make_times(num(q(0)), x), num(q(1))), false), " <= 1");
  EXPECT_EQ(mapper.get_var(x, true), 4);

  struct Error {
    Term* atom;
    std::string message;
  } errors[] = {
      {p, "unsupported symbol: p"},
      {tm.make_equal(constant("b1", tm.get_bv_type(8)), constant("b2", tm.get_bv_type(8))),
       "unknown term type: b2"},
  };
  for (const Error& e : errors) {
    try {
      mapper.make_relation(e.atom, false);
      ADD_FAILURE() << "no error for " << e.message;
    } catch (const LinearTermMapper::error& err) {
      EXPECT_EQ(std::string(err.what()), e.message);
    }
  }

  LinearRelation out;
  EXPECT_TRUE(mapper.try_make_relation(tm.make_plus(r, s), out));
  const int32_t before = mapper.next_var;
  EXPECT_FALSE(mapper.try_make_relation(tm.make_plus(r, y), out));
  EXPECT_EQ(mapper.next_var, before);
  EXPECT_EQ(mapper.get_var(y, true), 0);
}

TEST_F(LaMapperTest, ConstraintIdsAndDefinitions)
{
  Term* a = tm.make_leq(r, num(q(1)));
  Term* b = tm.make_leq(s, num(q(1)));
  LinearRelation rel;
  EXPECT_EQ(mapper.map_atom(a, false, &rel, true), 1);
  EXPECT_EQ(rel.to_string(), "1*x1 <= 1");
  EXPECT_EQ(mapper.map_atom(a, true, nullptr, true), 2);
  EXPECT_EQ(mapper.map_atom(a, false, nullptr, true), 1);
  EXPECT_EQ(mapper.get_definition(2), LinearTermMapper::literal(a, true));
  EXPECT_EQ(mapper.get_constraint_id(LinearTermMapper::literal(a, true)), 2);
  EXPECT_EQ(mapper.get_constraint(2).to_string(), "1*x1 > 1");
  EXPECT_EQ(mapper.get_definition(50), 0u);
  EXPECT_EQ(mapper.map_theory_eq(r, s, &rel), 3);
  EXPECT_EQ(rel.to_string(), "1*x1 + -1*x2 = 0");
  EXPECT_EQ(mapper.map_theory_eq(s, r, nullptr), 4);
  EXPECT_EQ(mapper.map_theory_eq(r, s, nullptr), 3);
  /* only the negative literal of b gets an id: unmapping gives it back */
  EXPECT_EQ(mapper.map_atom(b, true, nullptr, true), 5);
  mapper.unmap_term(b);
  EXPECT_EQ(mapper.next_constraint_id, 5);
  EXPECT_FALSE(mapper.is_mapped_atom(b));
  mapper.unmap_theory_eq(s, r);
  EXPECT_EQ(mapper.next_constraint_id, 4);

  LinearTermMapper m(&tm);
  m.set_definition(10, 8);
  EXPECT_EQ(m.definitions.size(), 11u);
  m.set_definition(12, 16);
  EXPECT_EQ(m.definitions.size(), 22u);

  /* popping variables stops above the fresh ones */
  LinearTermMapper f(&tm);
  f.next_var = 9;
  f.add_fresh_var(3);
  f.add_fresh_var(7);
  f.pop_vars(5);
  EXPECT_EQ(f.next_var, 8);
  f.remove_fresh_var(7);
  f.pop_vars(5);
  EXPECT_EQ(f.next_var, 5);
  EXPECT_TRUE(f.is_fresh_var(3));
}

class LaSlackTest : public LaMapperTest {
 protected:
  LaSlackTest() : slacks(&mapper), solver(false, 0)
  {
    mapper.get_var(r);  // x1
    mapper.get_var(s);  // x2
  }
  /* the atom sum coefs * (r, s) <= k */
  Term* leq(long a, long b, const Number& k)
  {
    Term* sum = tm.make_plus(tm.make_times(num(q(a)), r), tm.make_times(num(q(b)), s));
    return tm.make_leq(sum, num(k));
  }
  int32_t push(Term* atom, bool negated)
  {
    LinearRelation rel;
    const int32_t id = mapper.map_atom(atom, negated, &rel, true);
    slacks.push_atom(solver, id, rel);
    return id;
  }
  std::string bound(int32_t id)
  {
    const Solver::ConstraintRecord& c = solver.find_constraint(id);
    return "x" + std::to_string(c.var) + " " + std::to_string(c.kind()) + " " + c.bound.to_string();
  }

  SlackManager slacks;
  Solver solver;
};

TEST_F(LaSlackTest, SharingAndUnitAtoms)
{
  LinearRelation rel;
  Term* a = leq(1, 1, q(3));
  rel = mapper.make_relation(a, false);
  EXPECT_EQ(slacks.get_slack(1, rel), 3);
  EXPECT_EQ(slacks.get_slack(1, rel), 3);  // asked again: no new id
  EXPECT_EQ(mapper.next_var, 4);
  /* -r - s >= 1 is the negated combination */
  rel = mapper.make_relation(leq(1, 1, q(-1)), true);
  rel.lhs.multiply(q(-1));
  EXPECT_EQ(slacks.get_slack(2, rel), -3);
  rel = mapper.make_relation(leq(2, 2, q(6)), false);
  EXPECT_EQ(slacks.get_slack(3, rel), 4);
  rel = mapper.make_relation(tm.make_leq(tm.make_times(num(q(-1)), r), num(q(3))), true);
  EXPECT_EQ(slacks.get_slack(4, rel), 0);
  EXPECT_EQ(slacks.atom_vars(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(slacks.get_equation_id(3), -1);
  EXPECT_EQ(slacks.get_equation_id(4), -2);

  SlackManager proofs(&mapper);
  proofs.set_proof_mode(true);
  rel = mapper.make_relation(tm.make_equal(tm.make_times(num(q(-1)), r), num(q(3))), false);
  const int32_t sl = proofs.get_slack(5, rel);
  EXPECT_GT(sl, 0);
  EXPECT_EQ(LinearConstraint::to_string(proofs.get_definition(sl), true), "-1*x1 = 0");
}

TEST_F(LaSlackTest, AtomBoundsAndRetraction)
{
  /* r + s < 5 and -r - s < -5 share one slack; only the first tells it */
  const int32_t first = push(leq(1, 1, q(5)), true);  // r + s > 5
  EXPECT_EQ(bound(first), "x3 1 <5,1>");
  EXPECT_TRUE(solver.has_equation(-1));
  const int32_t second = push(leq(-1, -1, q(-5)), false);  // -r - s <= -5
  EXPECT_EQ(bound(second), "x3 1 <5,0>");
  const int32_t unit = push(tm.make_leq(tm.make_times(num(q(-1)), r), num(q(3))), true);  // -r > 3
  EXPECT_EQ(bound(unit), "x1 3 <-3,-1>");
  LinearRelation rel = mapper.make_relation(leq(1, 1, q(5)), true);
  EXPECT_FALSE(slacks.push_atom(solver, first, rel));  // known already

  /* the solver sees the slack's equation */
  EXPECT_TRUE(solver.push_constraint(first));
  EXPECT_TRUE(solver.push_constraint(unit));
  ASSERT_TRUE(solver.full_check(false));
  solver.build_model(std::vector<LinearConstraint>());
  Number vr, vs;
  ASSERT_TRUE(solver.get_model_value(1, vr) && solver.get_model_value(2, vs));
  EXPECT_LT(q(5), vr + vs);
  EXPECT_LT(vr, q(-3));
  solver.pop_constraint();
  solver.pop_constraint();

  /* retraction from the highest id down gives the equation id back */
  slacks.retract_atom(&solver, unit);
  slacks.retract_atom(&solver, second);
  EXPECT_TRUE(slacks.is_slack(3));  // the second atom only shared it
  slacks.retract_atom(&solver, first);
  EXPECT_FALSE(slacks.is_slack(3));
  EXPECT_FALSE(solver.has_equation(-1));
  EXPECT_FALSE(solver.has_constraint(first));
  EXPECT_EQ(mapper.next_var, 3);
  mapper.unmap_term(leq(-1, -1, q(-5)));
  mapper.unmap_term(leq(1, 1, q(5)));
  const int32_t again = push(leq(3, 1, q(1)), false);
  EXPECT_EQ(slacks.get_equation_id(3), -1);
  EXPECT_EQ(bound(again), "x3 3 <1,0>");
  slacks.prune_atom_vars(100);
  EXPECT_EQ(slacks.atom_vars(), (std::vector<int32_t>{1, 2}));
}

TEST_F(LaSlackTest, StrictIntegerBoundsRound)
{
  struct Case {
    int kind;
    Number rhs;
    const char* bound;
  } cases[] = {
      {LinearRelation::LT, q(5), "x50 3 <4,0>"},     {LinearRelation::LT, q(5, 2), "x50 3 <2,0>"},
      {LinearRelation::LT, q(-5, 2), "x50 3 <-3,0>"}, {LinearRelation::GT, q(5), "x50 1 <6,0>"},
      {LinearRelation::GT, q(5, 2), "x50 1 <3,0>"},   {LinearRelation::GT, q(-5, 2), "x50 1 <-2,0>"},
      {LinearRelation::GE, q(1, 2), "x50 1 <1/2,0>"},
  };
  int32_t id = 100;
  for (const Case& c : cases) {
    LinearRelation rel;
    rel.kind = c.kind;
    rel.rhs = c.rhs;
    rel.lhs.entries.push_back(LinearConstraint::Entry{50, q(1)});
    EXPECT_TRUE(slacks.push_atom_bounds(solver, ++id, rel, true));
    EXPECT_EQ(bound(id), c.bound) << c.kind << " " << c.rhs;
  }
  /* not (2x + 2y <= 0) over the integers: 2x + 2y >= 1 on a new slack */
  Term* sum = tm.make_plus(tm.make_times(num(q(2)), x), tm.make_times(num(q(2)), y));
  Term* atom = tm.make_leq(sum, num(q(0)));
  LinearRelation rel;
  const int32_t a = mapper.map_atom(atom, true, &rel, true);
  EXPECT_EQ(rel.to_string(), "2*x3 + 2*x4 >= 1");
  EXPECT_TRUE(slacks.is_integer_atom(rel));
  EXPECT_TRUE(slacks.push_atom(solver, a, rel));
  EXPECT_EQ(bound(a), "x5 1 <1,0>");
}

}  // namespace
