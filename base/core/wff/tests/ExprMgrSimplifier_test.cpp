// The generic simplifying constructor, Expr_simplify without a symbol
// table, the analyses of time points and the classes of formulas.
#include "expr_test_env.h"

namespace {

class ExprSimplifierTest : public ExprTest {
 protected:
  node_ptr x = Nil, y = Nil;
  node_ptr div0 = Nil; /* simplifying it is an error */
  void SetUp() override
  {
    ExprTest::SetUp();
    x = atom("x");
    y = atom("y");
    div0 = n(MOD, num(1), num(0));
  }
  node_ptr at(node_ptr e, int t) { return n(ATTIME, e, num(t)); }
};

TEST_F(ExprSimplifierTest, BuildSimplifiedDispatchesByType)
{
  struct {
    int type;
    node_ptr l, r, expected;
  } cases[] = {
      {ATTIME, num(3), num(2), num(3)},
      {ATTIME, x, num(2), at(x, 2)},
      {TWODOTS, num(2), num(2), num(2)},
      {TRUEEXP, Nil, Nil, T},
      {CASE, colon(T, x), y, x},
      {IFTHENELSE, colon(F, x), y, y},
      {IMPLIES, x, F, n(NOT, x)},
      {IFF, T, x, x},
      {OR, F, x, x},
      {XOR, x, F, x},
      {XNOR, x, T, x},
      {AND, T, x, x},
      {NOT, n(NOT, x), Nil, x},
      {UMINUS, num(4), Nil, num(-4)},
      {EQUAL, num(1), num(1), T},
      {NOTEQUAL, num(1), num(1), F},
      {LT, num(1), num(2), T},
      {GT, num(1), num(2), F},
      {LE, num(1), num(2), T},
      {GE, num(1), num(2), F},
      {UNION, x, x, x},
      {SETIN, num(1), n(TWODOTS, num(0), num(2)), T},
      {MOD, num(7), num(4), num(3)},
      {PLUS, num(7), num(4), num(11)},
      {MINUS, num(7), num(4), num(3)},
      {TIMES, num(7), num(4), num(28)},
      {DIVIDE, num(7), num(4), num(1)},
      {NEXT, num(7), Nil, num(7)},
      {LSHIFT, uw(1, 4), num(1), uw(2, 4)},
      {RSHIFT, uw(2, 4), num(1), uw(1, 4)},
      {LROTATE, uw(8, 4), num(1), uw(1, 4)},
      {RROTATE, uw(1, 4), num(1), uw(8, 4)},
      {CONCATENATION, uw(1, 1), uw(0, 1), uw(2, 2)},
      {BIT_SELECTION, uw(2, 4), colon(num(1), num(1)), uw(1, 1)},
      {CAST_BOOL, uw(2, 4), Nil, T},
      {CAST_WORD1, F, Nil, uw(0, 1)},
      {CAST_SIGNED, uw(2, 4), Nil, sw(2, 4)},
      {CAST_UNSIGNED, sw(2, 4), Nil, uw(2, 4)},
      {EXTEND, uw(2, 4), num(4), uw(2, 8)},
      {WRESIZE, uw(2, 4), num(2), uw(2, 2)},
      {UWCONST, num(2), num(4), n(UWCONST, num(2), num(4))},
      {WSIZEOF, uw(2, 4), Nil, num(4)},
      {CAST_TOINT, num(2), Nil, num(2)},
      {NFUNCTION, x, y, n(NFUNCTION, x, y)},
      {FLOOR, num(2), Nil, num(2)},
      {EX, x, Nil, n(EX, x)},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.expected, ExprMgr_build_simplified(em, NULL, c.type, c.l, c.r))
        << node_type_get_name(c.type);
  }
}

TEST_F(ExprSimplifierTest, SimplifyRebuildsBottomUpAndSkipsDecidedBranches)
{
  // (2 + 3 = 5) & x  ->  x ; unshared parse nodes are accepted
  node_ptr sum = NodeMgr_new_node(nm, PLUS, num(2), num(3));
  node_ptr eq = NodeMgr_new_node(nm, EQUAL, sum, num(5));
  node_ptr conj = NodeMgr_new_node(nm, AND, eq, x);
  EXPECT_EQ(x, Expr_simplify(em, NULL, conj));
  NodeMgr_free_node(nm, conj);
  NodeMgr_free_node(nm, eq);
  NodeMgr_free_node(nm, sum);

  // the operand not needed is never visited: simplifying div0 would fail
  EXPECT_EQ(F, Expr_simplify(em, NULL, n(AND, n(EQUAL, num(1), num(2)), div0)));
  EXPECT_EQ(T, Expr_simplify(em, NULL, n(OR, T, div0)));
  EXPECT_EQ(T, Expr_simplify(em, NULL, n(IMPLIES, F, div0)));
  EXPECT_EQ(num(3), Expr_simplify(em, NULL, ite(T, n(PLUS, num(1), num(2)), div0)));
  EXPECT_EQ(x, Expr_simplify(em, NULL, ite(n(NOT, T), div0, x)));
  // CTL bounded operators keep their range
  node_ptr bound = n(TWODOTS, num(1), num(1));
  EXPECT_EQ(n(EBF, x, bound), Expr_simplify(em, NULL, n(EBF, n(AND, x, T), bound)));
  // other nodes are rebuilt with simplified children
  EXPECT_EQ(n(CONS, num(2), Nil), Expr_simplify(em, NULL, n(CONS, n(MINUS, num(3), num(1)), Nil)));
  EXPECT_EQ(n(DOT, x, num(2)), Expr_simplify(em, NULL, n(DOT, x, num(2))));
  EXPECT_EQ(Nil, Expr_simplify(em, NULL, Nil));
  EXPECT_EQ("", take_err());
}

TEST_F(ExprSimplifierTest, SimplifyReportsErrorsOfConstructors)
{
  node_ptr e = n(AND, x, n(EQUAL, div0, num(1)));
  boolean ok = ErrorMgr_guard(errmgr(), [&] { Expr_simplify(em, NULL, e); });
  EXPECT_FALSE(ok);
  const std::string text = take_err();
  const size_t first = text.find("Division by zero: ");
  const size_t second = text.find("An error occurred during Expr_simplify\n");
  EXPECT_NE(std::string::npos, first) << text;
  EXPECT_NE(std::string::npos, second) << text;
  EXPECT_LT(first, second) << text;
  EXPECT_EQ(0, ErrorMgr_get_jmp_depth(errmgr()));
}

TEST_F(ExprSimplifierTest, TimeOfExpressions)
{
  EXPECT_EQ(EXPR_TIME_NONE, ExprMgr_get_time(em, NULL, Nil));
  EXPECT_EQ(EXPR_TIME_CURRENT, ExprMgr_get_time(em, NULL, num(3)));
  EXPECT_EQ(EXPR_TIME_CURRENT, ExprMgr_get_time(em, NULL, n(AND, x, y)));
  EXPECT_EQ(3, ExprMgr_get_time(em, NULL, at(x, 3)));
  EXPECT_EQ(1, ExprMgr_get_time(em, NULL, n(AND, at(x, 3), at(y, 1))));
  EXPECT_EQ(3, ExprMgr_get_time(em, NULL, n(AND, x, at(y, 3))));
  // NEXT takes the time of its operand
  EXPECT_EQ(EXPR_TIME_CURRENT, ExprMgr_get_time(em, NULL, n(NEXT, x)));
  EXPECT_TRUE(ExprMgr_time_is_none(em, -3));
  EXPECT_TRUE(ExprMgr_time_is_current(em, -2));
  EXPECT_TRUE(ExprMgr_time_is_next(em, -1));
  EXPECT_FALSE(ExprMgr_time_is_next(em, 0));

  struct {
    node_ptr e;
    int earliest, latest;
  } intervals[] = {
      {Nil, -3, -3},
      {num(1), -2, -2},
      {n(NEXT, x), -1, -1},
      {at(x, 4), 4, 4},
      {n(AND, at(x, 3), at(y, 1)), 1, 3},
      {n(AND, x, at(y, 5)), 5, 5},
      {n(AND, at(y, 5), x), 5, 5},
      {n(AND, x, n(NEXT, y)), -2, -1},
      {n(OR, at(x, 2), n(AND, at(y, 7), at(x, 2))), 2, 7},
  };
  for (auto& c : intervals) {
    int* res = ExprMgr_get_time_interval(em, NULL, c.e);
    EXPECT_EQ(c.earliest, res[0]);
    EXPECT_EQ(c.latest, res[1]);
    Mem_free(res);
  }
}

TEST_F(ExprSimplifierTest, TimeAnalysesStopOnNestedTimePoints)
{
  EXPECT_INTERNAL_ERROR(ExprMgr_get_time(em, NULL, at(at(x, 1), 2)),
                        "expr_get_curr_time: Invalid nested ATTIME");
  EXPECT_INTERNAL_ERROR(ExprMgr_get_time_interval(em, NULL, at(n(NEXT, x), 2)),
                        "expr_get_curr_time_interval: Unexpected NEXT");
  EXPECT_INTERNAL_ERROR(ExprMgr_get_time_interval(em, NULL, n(NEXT, at(x, 2))),
                        "expr_get_curr_time_interval: Invalid nexted ATTIME");
  EXPECT_INTERNAL_ERROR(ExprMgr_timed_to_untimed(em, NULL, at(x, 7), 4),
                        "expr_timed_to_untimed: Invalid ATTIME node");
  EXPECT_INTERNAL_ERROR(ExprMgr_timed_to_untimed(em, NULL, n(NEXT, n(NEXT, x)), 0),
                        "expr_timed_to_untimed: Invalid nested NEXT");
}

TEST_F(ExprSimplifierTest, RemovingTimePoints)
{
  EXPECT_EQ(n(NEXT, x), ExprMgr_timed_to_untimed(em, NULL, at(x, 5), 4));
  EXPECT_EQ(x, ExprMgr_timed_to_untimed(em, NULL, at(x, 4), 4));
  EXPECT_EQ(x, ExprMgr_timed_to_untimed(em, NULL, at(x, -2), 4));
  EXPECT_EQ(n(NEXT, x), ExprMgr_timed_to_untimed(em, NULL, at(x, -1), 4));
  // no simplification of the rebuilt nodes
  EXPECT_EQ(n(AND, x, n(NEXT, y)),
            ExprMgr_timed_to_untimed(em, NULL, n(AND, at(x, 4), n(NEXT, at(y, 4))), 4));
  EXPECT_EQ(n(AND, T, x), ExprMgr_timed_to_untimed(em, NULL, n(AND, T, at(x, 0)), 0));
  // untime: relative to the expression's own time
  EXPECT_EQ(n(AND, x, n(NEXT, y)), ExprMgr_untime(em, NULL, n(AND, at(x, 6), at(y, 7))));
}

TEST_F(ExprSimplifierTest, IsTimed)
{
  EXPECT_FALSE(ExprMgr_is_timed(em, Nil, NULL));
  EXPECT_TRUE(ExprMgr_is_timed(em, at(x, 1), NULL));
  EXPECT_TRUE(ExprMgr_is_timed(em, n(AND, x, n(NOT, at(x, 1))), NULL));
  EXPECT_FALSE(ExprMgr_is_timed(em, n(NEXT, at(x, 1)), NULL));
  EXPECT_FALSE(ExprMgr_is_timed(em, n(AND, x, y), NULL));
  hash_ptr memo = new_assoc();
  node_ptr e = n(OR, y, n(AND, x, at(y, 2)));
  EXPECT_TRUE(ExprMgr_is_timed(em, e, memo));
  EXPECT_EQ(NODE_FROM_INT(2), find_assoc(memo, e));
  EXPECT_TRUE(ExprMgr_is_timed(em, e, memo));
  free_assoc(memo);
}

TEST_F(ExprSimplifierTest, FormulaClasses)
{
  node_ptr a = x, b = y;
  struct {
    const char* what;
    node_ptr e;
    bool in[4]; /* state, transition, LTL, CTL */
  } cases[] = {
      {"atom", a, {true, true, true, true}},
      {"next", n(NEXT, a), {false, true, true, false}},
      {"equal next", n(EQUAL, n(NEXT, a), b), {false, true, true, false}},
      {"next next", n(NEXT, n(NEXT, a)), {false, false, false, false}},
      {"ltl", n(OP_GLOBAL, n(AND, a, b)), {false, false, true, false}},
      {"until", n(UNTIL, a, n(OP_FUTURE, b)), {false, false, true, false}},
      {"ltl under compare", n(EQUAL, n(OP_GLOBAL, a), b), {false, false, false, false}},
      {"ctl", n(AG, n(EU, a, b)), {false, false, false, true}},
      {"ctl bounded", n(EBF, n(AX, a), n(TWODOTS, num(1), num(2))), {false, false, false, true}},
      {"ctl in case", ite(n(EX, a), a, b), {false, false, false, false}},
      {"bounded since", n(BOUNDED_SINCE, a, b), {false, false, false, false}},
      {"bit", n(BIT, a, NODE_FROM_INT(1)), {false, false, false, false}},
      {"cast", n(CAST_BOOL, n(NEXT, uw(1, 1))), {false, true, true, false}},
  };
  for (auto& c : cases) {
    for (int cls = 0; cls < 4; ++cls) {
      EXPECT_EQ(c.in[cls], expr_check_formula_class(c.e, cls)) << c.what << " class " << cls;
    }
  }
}

}  // namespace
