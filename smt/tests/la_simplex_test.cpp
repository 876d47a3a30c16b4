/* The simplex solver driven directly: bound assertion and conflicts,
   pivoting rules, disequalities, implications, models, statistics and
   debug texts, termination, and the faults it must not have. */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TerminationTest.h"
#include "smt/la/Solver.h"

namespace {

using tblt::Number;
using namespace tblt::la;

Number q(long n, long d = 1) { return Number(n) / Number(d); }
DeltaValue dv(long n, long d = 1, long delta = 0) { return DeltaValue(q(n, d), q(delta)); }

/* The row b = sum of the entries. */
LinearConstraint row_of(int32_t b, std::vector<std::pair<int32_t, Number>> entries)
{
  entries.push_back(std::make_pair(b, q(-1)));
  std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.first < y.first; });
  LinearConstraint r;
  for (auto& e : entries) r.entries.push_back(LinearConstraint::Entry{e.first, e.second});
  r.set_defined_var(b);
  return r;
}

std::vector<Solver::StackEntry> stack_of(const Solver& s) { return s.constraint_stack(); }

TEST(SimplexTest, BoundAssertionAndConflicts)
{
  Solver s(true, 0);
  s.add_lower_bound(1, 1, dv(5));
  s.add_lower_bound(2, 1, dv(3));
  s.add_upper_bound(3, 1, dv(6));
  s.add_lower_bound(4, 1, dv(7));
  EXPECT_TRUE(s.push_constraint(1));
  EXPECT_TRUE(s.push_constraint(2));  // x >= 3 under x >= 5: nothing to do
  EXPECT_EQ(stack_of(s).back().var, -1);
  EXPECT_EQ(s.bounds(1).size(), 2u);
  EXPECT_TRUE(s.push_constraint(3));
  EXPECT_FALSE(s.push_constraint(4));
  EXPECT_EQ(s.conflict(), (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(s.find_constraint(4).flags & Solver::INACTIVE);
  EXPECT_EQ(stack_of(s).back().var, -1);
  EXPECT_FALSE(s.full_check(false));
  EXPECT_EQ(s.pop_constraint(), 4);
  EXPECT_FALSE(s.in_conflict());
  EXPECT_TRUE(s.full_check(false));
  EXPECT_EQ(s.pop_constraint(), 3);
  EXPECT_EQ(s.pop_constraint(), 2);
  EXPECT_EQ(s.bounds(1).size(), 2u);  // x >= 5 still in force
  EXPECT_EQ(s.pop_constraint(), 1);
  EXPECT_EQ(bounds_to_string(s.bounds(1)), "{ <-1,0,-INF,+INF> } ");
  EXPECT_EQ(bounds_to_string(Solver::BoundStack()), "} ");
}

TEST(SimplexTest, EqualitiesTakeTwoEntries)
{
  Solver s(false, 0);
  s.add_upper_bound(1, 1, dv(2));
  s.add_equality(2, 1, dv(4));
  s.add_equality(3, 1, dv(1));
  EXPECT_TRUE(s.push_constraint(1));
  EXPECT_FALSE(s.push_constraint(2));  // the lower half conflicts
  EXPECT_EQ(stack_of(s).size(), 3u);
  EXPECT_EQ(stack_of(s)[1].var, -1);
  EXPECT_EQ(stack_of(s)[2].var, -1);
  EXPECT_EQ(s.pop_constraint(), 2);
  EXPECT_EQ(stack_of(s).size(), 1u);
  EXPECT_TRUE(s.push_constraint(3));
  EXPECT_EQ(bounds_to_string(s.bounds(1)), "{ <3,1,<1,0>,<1,0>> ; <3,0,<1,0>,<2,0>> ; <1,1,-INF,<2,0>> ; "
                                           "<-1,0,-INF,+INF> } ");
  s.pop_constraint();
  EXPECT_EQ(stack_of(s).size(), 1u);
  EXPECT_EQ(s.bounds(1).size(), 2u);
}

TEST(SimplexTest, RowConflictListsTheBlockingBounds)
{
  /* x3 = 2 x1 - x2 with x3 >= 10 below its bound, x1 at its upper bound 2
     and x2 at its lower bound 0 */
  Solver s(true, 0);
  s.tell_equation(-1, row_of(3, {{1, q(2)}, {2, q(-1)}}));
  s.add_lower_bound(1, 3, dv(10));
  s.add_upper_bound(2, 1, dv(2));
  s.add_lower_bound(3, 2, dv(0));
  s.add_lower_bound(4, 1, dv(2));
  for (int32_t c : {2, 4, 3, 1}) EXPECT_TRUE(s.push_constraint(c));
  EXPECT_FALSE(s.full_check(false));
  EXPECT_EQ(s.conflict(), (std::vector<int32_t>{1, 2, 3}));
  LaProof* p = s.get_conflict_proof();
  ASSERT_NE(dynamic_cast<LaComb*>(p), nullptr);
  tblt::proof::Proof::release(p);
}

TEST(SimplexTest, RollbackKeepsNonBasicValuesWithinBounds)
{
  /* x3 = 2 x1 - x2, x3 >= 10, x1 <= 2, x2 >= 0: the search pivots before
     it fails; the values rolled back to the committed ones must again
     respect the bounds still asserted once the last one is popped */
  Solver s(false, 0);
  s.tell_equation(-1, row_of(3, {{1, q(2)}, {2, q(-1)}}));
  s.add_lower_bound(1, 3, dv(10));
  s.add_upper_bound(2, 1, dv(2));
  s.add_lower_bound(3, 2, dv(0));
  for (int32_t c : {1, 2, 3}) EXPECT_TRUE(s.push_constraint(c));
  EXPECT_FALSE(s.full_check(false));
  EXPECT_EQ(s.conflict(), (std::vector<int32_t>{2, 3, 1}));
  for (int32_t x = 1; x <= 3; ++x) {
    if (s.tableau_.is_basic(x)) continue;
    DeltaValue v;
    s.get_value(x, v);
    EXPECT_TRUE(v >= s.bounds(x).back().lower && v <= s.bounds(x).back().upper) << x;
  }
  s.pop_constraint();
  ASSERT_TRUE(s.full_check(false));
  DeltaValue x3;
  s.get_value(3, x3);
  EXPECT_GE(x3, dv(10));
}

TEST(SimplexTest, HypothesesPerSide)
{
  Solver s(true, 0);
  s.add_equality(7, 1, dv(1));
  s.add_upper_bound(8, 1, dv(1));
  LaProof* lower = s.get_hypothesis(7, true);
  LaProof* upper = s.get_hypothesis(7, false);
  LaProof* bound = s.get_hypothesis(8, true);
  auto* l = dynamic_cast<LaHyp*>(lower);
  auto* u = dynamic_cast<LaHyp*>(upper);
  auto* b = dynamic_cast<LaHyp*>(bound);
  ASSERT_TRUE(l && u && b);
  EXPECT_EQ(l->constraint_index, 7);
  EXPECT_EQ(l->sign, 1);
  EXPECT_EQ(u->sign, -1);
  EXPECT_EQ(b->sign, 0);
  LaProof* again = s.get_hypothesis(7, true);
  EXPECT_EQ(again, lower);
  EXPECT_EQ(lower->ref_count, 3);  // the cache's and two callers'
  for (LaProof* p : {lower, upper, bound, again}) tblt::proof::Proof::release(p);
}

/* rows x3 = x1 + x2 and x4 = x1 - x2 with x3 >= 3 (violation 3) and
   x4 >= 1 (violation 1) */
void two_violations(Solver& s)
{
  s.remove_unconstrained_ = false;
  s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(1)}}));
  s.tell_equation(-2, row_of(4, {{1, q(1)}, {2, q(-1)}}));
  s.add_lower_bound(1, 3, dv(3));
  s.add_lower_bound(2, 4, dv(1));
  s.push_constraint(1);
  s.push_constraint(2);
}

TEST(SimplexTest, GreedyAndBlandSelection)
{
  Solver greedy(false, 0);
  two_violations(greedy);
  EXPECT_EQ(greedy.select_leaving(greedy.cur_beta_, 1), 4);  // equal rows: the smaller violation
  Solver bland(false, 0);
  two_violations(bland);
  bland.pivoting_greedy_threshold_ = 1;
  EXPECT_EQ(bland.select_leaving(bland.cur_beta_, 1), 3);  // the smallest id
  EXPECT_EQ(bland.select_entering(bland.cur_beta_, 4, true, 1), 1);
  EXPECT_TRUE(bland.full_check(false));
  DeltaValue v3, v4;
  bland.get_value(3, v3);
  bland.get_value(4, v4);
  EXPECT_GE(v3, dv(3));
  EXPECT_GE(v4, dv(1));
  /* with the option 0 and 4 variables the greedy phase lasts 20 rounds */
  EXPECT_EQ(greedy.var_count_estimate_, 20);
}

TEST(SimplexTest, RowWithoutEntriesIsAConflict)
{
  Solver s(false, 0);
  LinearConstraint only;
  only.entries.push_back(LinearConstraint::Entry{1, q(-1)});
  only.set_defined_var(1);
  s.tell_equation(-1, only);  // x1 = 0
  s.add_lower_bound(1, 1, dv(1));
  s.push_constraint(1);
  EXPECT_FALSE(s.full_check(false));
  EXPECT_EQ(s.conflict(), (std::vector<int32_t>{1}));
}

TEST(SimplexTest, EquationToldInConflictIsKept)
{
  /* the equation x3 = x1 + x2 arrives while x1 is in conflict; after the
     pop it must still bind x3 */
  Solver s(false, 0);
  s.add_upper_bound(1, 1, dv(5));
  s.add_lower_bound(2, 1, dv(7));
  s.add_lower_bound(3, 3, dv(20));
  s.add_upper_bound(4, 2, dv(0));
  s.push_constraint(1);
  EXPECT_FALSE(s.push_constraint(2));
  s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(1)}}));
  s.pop_constraint();
  s.push_constraint(3);
  s.push_constraint(4);
  EXPECT_FALSE(s.full_check(false));
  std::vector<int32_t> c = s.conflict();
  std::sort(c.begin(), c.end());
  EXPECT_EQ(c, (std::vector<int32_t>{1, 3, 4}));
}

TEST(SimplexTest, InternalErrorsAreExceptions)
{
  Solver s(false, 0);
  s.add_lower_bound(1, 1, dv(0));
  s.find_constraint(1).flags = 7 | Solver::INACTIVE;
  EXPECT_THROW(s.push_constraint(1), Solver::error);
  EXPECT_THROW(s.push_constraint(99), Solver::error);  // never registered
}

TEST(SimplexTest, Disequalities)
{
  {
    Solver s(false, 0);
    s.add_lower_bound(1, 1, dv(1));
    s.add_upper_bound(2, 1, dv(5));
    s.add_disequality(3, 1, dv(3));
    s.push_constraint(1);
    s.push_constraint(2);
    EXPECT_TRUE(s.full_check(false));
    s.set_nonbasic_values(1, dv(3), dv(3));
    s.push_constraint(3);
    EXPECT_TRUE(s.full_check(true));  // partial: not looked at
    EXPECT_TRUE(s.full_check(false));
    DeltaValue v;
    s.get_value(1, v);
    EXPECT_EQ(v, dv(3));  // the trial values are undone
    s.satisfy_disequalities();
    s.get_value(1, v);
    EXPECT_NE(v, dv(3));
    EXPECT_EQ(s.bounds(1).size(), 3u);
    EXPECT_EQ(s.pop_constraint(), 3);
    EXPECT_TRUE(s.diseqs_.empty());
  }
  /* x = 3 by two bounds: both sides fail, the conflict lists all three */
  Solver s(true, 0);
  s.add_disequality(1, 1, dv(3));
  s.add_lower_bound(4, 1, dv(3));
  s.add_upper_bound(2, 1, dv(3));
  for (int32_t c : {4, 1, 2}) EXPECT_TRUE(s.push_constraint(c));
  EXPECT_FALSE(s.full_check(false));
  EXPECT_EQ(s.conflict(), (std::vector<int32_t>{1, 2, 4}));
  LaProof* p = s.get_conflict_proof();
  auto* neq = dynamic_cast<LaNeq*>(p);
  ASSERT_NE(neq, nullptr);
  EXPECT_EQ(neq->id, 1);
  EXPECT_TRUE(neq->case1 && neq->case2);
  tblt::proof::Proof::release(p);
  /* the side search on this state finds no side even for the first
     disequality: it stops with no temporary bound left */
  std::vector<int32_t> pushed;
  EXPECT_FALSE(s.choose_disequality_sides(pushed, dv(0, 1, 1)));
  EXPECT_TRUE(pushed.empty());
  EXPECT_EQ(s.bounds(1).size(), 3u);
  EXPECT_THROW(s.build_model(std::vector<LinearConstraint>()), Solver::error);
}

TEST(SimplexTest, TrivialImplications)
{
  struct Case {
    bool proofs;
    int kind;  // of the asserted constraint on x
    long bound;
    std::vector<int32_t> implied;
  } cases[] = {
      /* candidates: 2: x <= 5, 3: x >= 4, 4: x != 7, 5: x != 2, 6: x = 4 */
      {false, Solver::UPPER, 3, {2, 4}},
      {false, Solver::EQUALITY, 4, {3, 2, 6, 4, 5}},
      {true, Solver::EQUALITY, 4, {3, 2}},
      {true, Solver::LOWER, 8, {3}},
      {false, Solver::LOWER, 8, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    Solver s(c.proofs, 0);
    s.deduction_level_ = 2;
    s.add_constraint(1, 1, dv(c.bound), c.kind);
    s.add_upper_bound(2, 1, dv(5));
    s.add_lower_bound(3, 1, dv(4));
    s.add_disequality(4, 1, dv(7));
    s.add_disequality(5, 1, dv(2));
    s.add_equality(6, 1, dv(4));
    s.push_constraint(1);
    std::vector<int32_t> implied;
    while (const Solver::ImpliedEntry* e = s.get_next_implied()) {
      implied.push_back(e->constraint_index);
      EXPECT_EQ(e->explanation, std::vector<int32_t>{1});
      if (c.proofs) {
        LaProof* p = s.get_implication_proof(e->constraint_index);
        EXPECT_NE(dynamic_cast<LaCombImp*>(p), nullptr);
        tblt::proof::Proof::release(p);
      }
    }
    std::sort(implied.begin(), implied.end());
    std::vector<int32_t> want = c.implied;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(implied, want) << c.kind << " " << c.bound << " proofs " << c.proofs;
    EXPECT_EQ(s.get_implication_proof(77), nullptr);
    /* popping the assertion unwinds the implications */
    s.pop_constraint();
    EXPECT_EQ(s.implied_count_, 0u);
    EXPECT_EQ(s.implied_pos_, 0u);
    for (int32_t i : c.implied) EXPECT_FALSE(s.find_constraint(i).flags & Solver::IMPLIED);
  }
}

TEST(SimplexTest, RetractedEquationLeavesNoTrace)
{
  /* s = x + y and t = x + 2y; activation eliminates the unconstrained x
     and y, keeping rows that involve s. Once s's equation is retracted,
     its id comes back as the slack of x - y; the model of x - y = 0 and
     t >= 9 must satisfy both remaining equations. */
  for (bool retract : {false, true}) {
    Solver s(false, 0);
    s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(1)}}));
    s.tell_equation(-2, row_of(4, {{1, q(1)}, {2, q(2)}}));
    s.add_lower_bound(1, 3, dv(0));
    s.add_lower_bound(2, 4, dv(0));
    s.push_constraint(1);
    ASSERT_TRUE(s.full_check(false));
    EXPECT_TRUE(s.tableau_.is_eliminated(1) && s.tableau_.is_eliminated(2));
    s.pop_constraint();
    int32_t slack = 5;
    if (retract) {
      s.remove_equation(-1, 3);
      s.remove_constraint(1);
      slack = 3;
    }
    s.tell_equation(-3, row_of(slack, {{1, q(1)}, {2, q(-1)}}));
    s.add_equality(3, slack, dv(0));
    s.add_lower_bound(4, 4, dv(9));
    for (int32_t c : {3, 4}) s.push_constraint(c);
    ASSERT_TRUE(s.full_check(false)) << retract;
    s.build_model(std::vector<LinearConstraint>());
    Number x, y, t, d;
    ASSERT_TRUE(s.get_model_value(1, x) && s.get_model_value(2, y) && s.get_model_value(4, t) &&
                s.get_model_value(slack, d));
    EXPECT_EQ(t, x + q(2) * y) << retract;
    EXPECT_EQ(d, x - y) << retract;
    EXPECT_EQ(d, q(0)) << retract;
    EXPECT_LE(q(9), t) << retract;
  }
}

TEST(SimplexTest, RangeImplications)
{
  /* x3 = x1 - x2 with 0 <= x1 <= 2 and 1 <= x2 <= 3: x3 in [-3, 1] */
  for (bool y_unbounded : {false, true}) {
    Solver s(true, 0);
    s.deduction_level_ = 2;
    s.remove_unconstrained_ = false;
    s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(-1)}}));
    s.add_lower_bound(1, 1, dv(0));
    s.add_upper_bound(2, 1, dv(2));
    s.add_lower_bound(3, 2, dv(1));
    s.add_upper_bound(4, 2, dv(3));
    s.add_upper_bound(5, 3, dv(1));   // implied
    s.add_upper_bound(6, 3, dv(0));   // not implied
    s.add_lower_bound(7, 3, dv(-3));  // implied
    for (int32_t c : {1, 2, 3, 4}) {
      if (y_unbounded && c == 2) continue;
      s.push_constraint(c);
    }
    s.touched_vars_.insert(3);
    EXPECT_TRUE(s.full_check(false));
    std::vector<std::pair<int32_t, std::vector<int32_t>>> got;
    while (const Solver::ImpliedEntry* e = s.get_next_implied()) {
      std::vector<int32_t> ex = e->explanation;
      std::sort(ex.begin(), ex.end());
      got.push_back(std::make_pair(e->constraint_index, ex));
    }
    std::vector<std::pair<int32_t, std::vector<int32_t>>> want;
    if (!y_unbounded) want.push_back(std::make_pair(5, std::vector<int32_t>{2, 3}));
    want.push_back(std::make_pair(7, std::vector<int32_t>{1, 4}));
    EXPECT_EQ(got, want) << "unbounded " << y_unbounded;
  }
}

TEST(SimplexTest, ModelDeltaAndSeparation)
{
  {
    /* x = 3 - delta with x >= 5/2: delta = 1/2, x = 5/2 */
    Solver s(false, 0);
    s.add_lower_bound(1, 1, dv(4));
    s.add_upper_bound(2, 1, dv(3, 1, -1));
    s.add_lower_bound(3, 1, dv(5, 2));
    s.push_constraint(1);
    s.pop_constraint();
    s.push_constraint(2);
    s.push_constraint(3);
    ASSERT_TRUE(s.full_check(false));
    s.build_model(std::vector<LinearConstraint>());
    Number v;
    ASSERT_TRUE(s.get_model_value(1, v));
    EXPECT_EQ(v, q(5, 2));
  }
  {
    /* unbounded values 1 + 2 delta and 3: delta 1 merges them, 1/2 not */
    Solver s(false, 0);
    s.add_lower_bound(1, 1, dv(1, 1, 2));
    s.add_lower_bound(2, 2, dv(3));
    s.push_constraint(1);
    s.push_constraint(2);
    s.pop_constraint();
    s.pop_constraint();
    ASSERT_TRUE(s.full_check(false));
    s.build_model(std::vector<LinearConstraint>());
    Number a, b;
    ASSERT_TRUE(s.get_model_value(1, a) && s.get_model_value(2, b));
    EXPECT_EQ(a, q(2));
    EXPECT_EQ(b, q(3));
  }
  {
    /* no strict bound: delta 1; a zero term is ignored, a non-zero one
       stays non-zero */
    Solver s(false, 0);
    s.add_lower_bound(1, 1, dv(2));
    s.push_constraint(1);
    ASSERT_TRUE(s.full_check(false));
    LinearConstraint zero, nonzero;
    zero.entries.push_back(LinearConstraint::Entry{1, q(1)});
    zero.set_constant(q(-2));
    nonzero.entries.push_back(LinearConstraint::Entry{1, q(1)});
    nonzero.set_constant(q(-3));
    s.build_model({zero, nonzero});
    Number v;
    ASSERT_TRUE(s.get_model_value(1, v));
    EXPECT_EQ(v, q(2));
  }
}

TEST(SimplexTest, UnconstrainedVariablesLeaveAndComeBack)
{
  Solver s(false, 0);
  s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(2)}}));
  s.add_lower_bound(1, 3, dv(4));
  s.push_constraint(1);  // activates: x1 and x2 are unconstrained
  EXPECT_EQ(s.var_count_estimate_, 20);
  ASSERT_TRUE(s.full_check(false));
  EXPECT_TRUE(s.tableau_.is_eliminated(1) || s.tableau_.is_eliminated(2));
  /* a constraint on the eliminated variable brings its row back */
  const int32_t gone = s.tableau_.is_eliminated(1) ? 1 : 2;
  s.add_upper_bound(2, gone, dv(-1));
  EXPECT_FALSE(s.tableau_.is_eliminated(gone));
  s.push_constraint(2);
  ASSERT_TRUE(s.full_check(false));
  s.build_model(std::vector<LinearConstraint>());
  Number x1, x2, x3;
  ASSERT_TRUE(s.get_model_value(1, x1) && s.get_model_value(2, x2) && s.get_model_value(3, x3));
  EXPECT_EQ(x3, x1 + q(2) * x2);
  EXPECT_GE(x3, q(4));
  DeltaValue v;
  EXPECT_FALSE(s.get_value(1000, v));
  Number f;
  s.set_nonbasic_values(9, dv(3, 1, -1), dv(0));
  s.floor_value(9, f);
  EXPECT_EQ(f, q(2));
  s.set_nonbasic_values(9, dv(-5, 2), dv(0));
  s.floor_value(9, f);
  EXPECT_EQ(f, q(-3));
}

TEST(SimplexTest, StatisticsDumpAndDebugTexts)
{
  Solver s(false, 0);
  s.remove_unconstrained_ = false;
  std::ostringstream empty;
  s.print_stats(empty);
  EXPECT_EQ(empty.str(), "Num of rows in the tableau: 0\nNum of variables: 0\n");
  std::vector<std::pair<std::string, std::string>> stats;
  s.get_stats(stats);
  EXPECT_EQ(stats.size(), 2u);
  s.tell_equation(-1, row_of(5, {{1, q(2)}, {2, q(-1)}}));
  s.tell_equation(-2, row_of(6, {{1, q(1)}, {2, q(1)}, {3, q(1)}, {4, q(1)}}));
  s.add_lower_bound(1, 1, dv(1, 1, -1));
  s.add_upper_bound(2, 2, dv(7));
  s.push_constraint(1);
  s.push_constraint(2);
  std::ostringstream out;
  s.print_stats(out);
  EXPECT_EQ(out.str(),
            "Num of rows in the tableau: 2\nNum of variables: 6\nAvg num of variables in a row: 4\n"
            "Max num of variables in a row: 5\nProblem density: 0.666667\nNum of pivot operations: 0\n");
  stats.clear();
  s.get_stats(stats);
  ASSERT_EQ(stats.size(), 5u);
  EXPECT_EQ(stats[2], std::make_pair(std::string("avg tableau row length"), std::string("4")));
  EXPECT_EQ(stats[4].first, "num pivot operations");
  std::ostringstream dump;
  s.dump_smtlib(dump);
  const std::string d = dump.str();
  EXPECT_NE(d.find("(assert (= x5 (+ (* (/ 2 1) x1) (* (- (/ 1 1)) x2))))\n"), std::string::npos) << d;
  EXPECT_NE(d.find("(assert (>= x1 (+ (/ 1 1) (* epsilon (- (/ 1 1))))))\n"), std::string::npos) << d;
  EXPECT_NE(d.find("(assert (<= x2 (+ (/ 7 1) (* epsilon (/ 0 1)))))\n"), std::string::npos) << d;
  EXPECT_EQ(d.find("(assert (>= x2"), std::string::npos);
  EXPECT_EQ(d.find("x3 ("), std::string::npos);
  std::ostringstream status;
  s.print_debug_status(status);
  EXPECT_NE(status.str().find("CONSTRAINTS ON STACK:\n2, 2\n1, 1\n"), std::string::npos) << status.str();
  /* debug lines go to the debug stream */
  std::ostringstream debug;
  Solver loud(false, 1);
  loud.set_debug_stream(&debug);
  loud.add_lower_bound(1, 1, dv(1));
  loud.push_constraint(1);
  loud.full_check(false);
  EXPECT_EQ(debug.str(), "LA - push_lower_bound: 1\nLA - check\n");
}

TEST(SimplexTest, NothingGoesToTheStandardOutput)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    Solver s(true, 2);
    s.tell_equation(-1, row_of(3, {{1, q(1)}, {2, q(1)}}));
    s.add_lower_bound(1, 3, dv(4));
    s.add_disequality(2, 1, dv(0));
    s.add_upper_bound(3, 2, dv(1));
    for (int32_t c : {1, 2, 3}) s.push_constraint(c);
    s.full_check(false);
    s.satisfy_disequalities();
    s.print_debug_status();
    s.dump_smtlib();
    s.pop_constraint();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(err.find("LA - check"), std::string::npos);
  EXPECT_NE(err.find("LA SOLVER, BEGIN DEBUG STATUS"), std::string::npos);
}

/* Throws from its n-th poll. */
class StopAfter : public tblt::TerminationTest {
 public:
  explicit StopAfter(int n) : left_(n) {}
  bool active() const override { return true; }
  void check() override
  {
    if (--left_ == 0) throw terminated("stop");
  }

 private:
  int left_;
};

TEST(SimplexTest, StoppedCheckLeavesAUsableSolver)
{
  std::mt19937 rng(3);
  int stopped = 0;
  for (int round = 0; round < 40; ++round) {
    /* 6 rows over 6 variables with random bounds, in two solvers */
    Solver a(false, 0), b(false, 0);
    std::vector<std::pair<int32_t, DeltaValue>> bounds;
    for (Solver* s : {&a, &b}) {
      std::mt19937 r2(static_cast<uint32_t>(round));
      for (int32_t row = 7; row <= 12; ++row) {
        std::vector<std::pair<int32_t, Number>> e;
        for (int32_t v = 1; v <= 6; ++v)
          if (r2() % 2) e.push_back(std::make_pair(v, q(static_cast<long>(r2() % 7) - 3)));
        e.erase(std::remove_if(e.begin(), e.end(), [](auto& x) { return x.second == Number(); }), e.end());
        if (e.empty()) e.push_back(std::make_pair(1, q(1)));
        s->tell_equation(-row, row_of(row, e));
      }
      for (int32_t c = 1; c <= 12; ++c) {
        const int32_t var = static_cast<int32_t>(r2() % 12) + 1;
        s->add_constraint(c, var, dv(static_cast<long>(r2() % 21) - 10), r2() % 2 ? Solver::LOWER : Solver::UPPER);
      }
    }
    StopAfter stop(static_cast<int>(rng() % 3) + 1);
    a.set_termination_test(&stop);
    for (int32_t c = 1; c <= 12; ++c) {
      a.push_constraint(c);
      b.push_constraint(c);
    }
    try {
      a.full_check(false);
    } catch (const tblt::TerminationTest::terminated&) {
      ++stopped;
    }
    a.set_termination_test(nullptr);
    EXPECT_EQ(a.full_check(false), b.full_check(false)) << round;
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace
