// Expression manager: constants, boolean connectives, the conditional, NEXT
// and time points (no symbol table).
#include <functional>

#include "expr_test_env.h"

namespace {

class ExprMgrBoolTest : public ExprTest {
 protected:
  node_ptr x = Nil, y = Nil, z = Nil;
  void SetUp() override
  {
    ExprTest::SetUp();
    x = atom("x");
    y = atom("y");
    z = atom("z");
  }
};

TEST_F(ExprMgrBoolTest, ConstantsAndPredicates)
{
  EXPECT_EQ(T, n(TRUEEXP));
  EXPECT_EQ(F, n(FALSEEXP));
  // an unshared TRUEEXP node counts as TRUE too
  node_ptr other_true = NodeMgr_new_node(nm, TRUEEXP, Nil, Nil);
  EXPECT_TRUE(ExprMgr_is_true(em, other_true));
  EXPECT_FALSE(ExprMgr_is_false(em, other_true));
  EXPECT_TRUE(ExprMgr_is_false(em, F));
  EXPECT_FALSE(ExprMgr_is_true(em, x));

  node_ptr range = ExprMgr_boolean_range(em);
  EXPECT_EQ(range, n(CONS, F, n(CONS, T, Nil)));
  EXPECT_TRUE(ExprMgr_is_boolean_range(em, range));
  EXPECT_FALSE(ExprMgr_is_boolean_range(em, n(CONS, T, n(CONS, F, Nil))));

  EXPECT_EQ(num(-5), n(NUMBER, NODE_FROM_INT(-5)));
  EXPECT_TRUE(ExprMgr_is_number(em, num(-5), -5));
  EXPECT_FALSE(ExprMgr_is_number(em, num(-5), 5));
  EXPECT_FALSE(ExprMgr_is_number(em, uw(5, 8), 5));
  NodeMgr_free_node(nm, other_true);
}

typedef std::function<node_ptr(node_ptr, node_ptr)> Binary;

struct BinaryCase {
  const char* what;
  node_ptr a, b, expected;
};

void check_table(const Binary& op, const std::vector<BinaryCase>& cases)
{
  for (const BinaryCase& c : cases) EXPECT_EQ(c.expected, op(c.a, c.b)) << c.what;
}

TEST_F(ExprMgrBoolTest, AndRulesInOrder)
{
  node_ptr other_false = NodeMgr_new_node(nm, FALSEEXP, Nil, Nil);
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_and(em, a, b); },
              {{"null null", Nil, Nil, T},
               {"null b", Nil, x, x},
               {"TRUE null stays null", T, Nil, Nil},
               {"a null", x, Nil, x},
               {"b TRUE", x, T, x},
               {"a FALSE is returned itself", other_false, x, other_false},
               {"b FALSE", x, F, F},
               {"equal", x, x, x},
               {"plain", x, y, n(AND, x, y)},
               {"word and", uw(0b1100, 4), uw(0b1010, 4), uw(0b1000, 4)},
               {"signed word and", sw(-1, 8), sw(0x35, 8), sw(0x35, 8)},
               {"words of two kinds", uw(3, 4), sw(3, 4), n(AND, uw(3, 4), sw(3, 4))}});
  NodeMgr_free_node(nm, other_false);

  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_and_nil(em, a, b); },
              {{"TRUE null", T, Nil, T}, {"null null", Nil, Nil, T}, {"x y", x, y, n(AND, x, y)}});
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_or_nil(em, a, b); },
              {{"null null", Nil, Nil, F}, {"null y", Nil, y, y}, {"x y", x, y, n(OR, x, y)}});
}

TEST_F(ExprMgrBoolTest, AndFromList)
{
  EXPECT_EQ(T, ExprMgr_and_from_list(em, Nil, NULL));
  node_ptr list = NodeMgr_cons(nm, x, NodeMgr_cons(nm, T, NodeMgr_cons(nm, y, Nil)));
  EXPECT_EQ(n(AND, x, y), ExprMgr_and_from_list(em, list, NULL));
  NodeMgr_free_list(nm, list);
  EXPECT_EQ(n(AND, x, y), ExprMgr_and_from_list(em, n(AND, x, n(AND, y, T)), NULL));
  // any other node is rebuilt through its simplifying constructor
  EXPECT_EQ(num(5), ExprMgr_and_from_list(em, n(PLUS, num(2), num(3)), NULL));
}

TEST_F(ExprMgrBoolTest, OrRulesAndConjunctAbsorption)
{
  node_ptr nx = n(NOT, x), ny = n(NOT, y);
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_or(em, a, b); },
              {{"a TRUE", T, x, T},
               {"b TRUE", x, T, T},
               {"a FALSE", F, x, x},
               {"equal", x, x, x},
               {"b FALSE", x, F, x},
               {"x&y | x&!y", n(AND, x, y), n(AND, x, ny), x},
               {"x&!y | x&y", n(AND, x, ny), n(AND, x, y), x},
               {"y&x | !y&x", n(AND, y, x), n(AND, ny, x), x},
               {"y&x | x&!y", n(AND, y, x), n(AND, x, ny), x},
               {"x&y | !y&x", n(AND, x, y), n(AND, ny, x), x},
               {"no absorption", n(AND, x, y), n(AND, x, z), n(OR, n(AND, x, y), n(AND, x, z))},
               {"x&y | !x&y", n(AND, x, y), n(AND, nx, y), y},
               {"word or", uw(0b1100, 4), uw(0b0011, 4), uw(0b1111, 4)},
               {"plain", x, y, n(OR, x, y)}});
}

TEST_F(ExprMgrBoolTest, NotXorXnorIff)
{
  EXPECT_EQ(F, ExprMgr_not(em, T));
  EXPECT_EQ(T, ExprMgr_not(em, F));
  EXPECT_EQ(x, ExprMgr_not(em, n(NOT, x)));
  EXPECT_EQ(uw(0b1010, 4), ExprMgr_not(em, uw(0b0101, 4)));
  EXPECT_EQ(sw(0, 16), ExprMgr_not(em, sw(-1, 16)));
  EXPECT_EQ(n(NOT, x), ExprMgr_not(em, x));

  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_xor(em, a, b); },
              {{"a TRUE", T, x, n(NOT, x)},
               {"b TRUE", x, T, n(NOT, x)},
               {"a FALSE", F, x, x},
               {"b FALSE", x, F, x},
               {"no rule for equal operands", x, x, n(XOR, x, x)},
               {"word xor", uw(0b1100, 4), uw(0b1010, 4), uw(0b0110, 4)}});

  for (int type : {XNOR, IFF}) {
    Binary op = [&, type](node_ptr a, node_ptr b) {
      return type == XNOR ? ExprMgr_xnor(em, a, b) : ExprMgr_iff(em, a, b);
    };
    check_table(op, {{"a TRUE", T, x, x},
                     {"b TRUE", x, T, x},
                     {"a FALSE", F, x, n(NOT, x)},
                     {"b FALSE", x, F, n(NOT, x)},
                     {"word", uw(0b1100, 4), uw(0b1010, 4), uw(0b1001, 4)},
                     {"plain", x, y, n(type, x, y)}});
  }
  // without a table equal operands are not folded
  EXPECT_EQ(n(IFF, x, x), ExprMgr_simplify_iff(em, NULL, x, x));
}

TEST_F(ExprMgrBoolTest, ImpliesNeverBuildsImplies)
{
  check_table([&](node_ptr a, node_ptr b) { return ExprMgr_implies(em, a, b); },
              {{"a TRUE", T, x, x},
               {"a FALSE", F, x, T},
               {"b TRUE", x, T, T},
               {"b FALSE", x, F, n(NOT, x)},
               {"!x -> x", n(NOT, x), x, x},
               {"x -> !x", x, n(NOT, x), n(NOT, x)},
               {"word", uw(0b1100, 4), uw(0b1010, 4), uw(0b1011, 4)},
               {"plain", x, y, n(OR, n(NOT, x), y)}});
}

TEST_F(ExprMgrBoolTest, IteWithoutTable)
{
  node_ptr c = atom("c"), d = atom("d");
  EXPECT_EQ(x, ExprMgr_ite(em, T, x, y, NULL));
  EXPECT_EQ(y, ExprMgr_ite(em, F, x, y, NULL));
  EXPECT_EQ(x, ExprMgr_ite(em, c, x, x, NULL));
  EXPECT_EQ(c, ExprMgr_ite(em, c, T, F, NULL));
  EXPECT_EQ(n(NOT, c), ExprMgr_ite(em, c, F, T, NULL));
  // a following branch with the same value is merged into the condition
  EXPECT_EQ(ite(n(OR, c, d), x, y), ExprMgr_ite(em, c, x, ite(d, x, y), NULL));
  EXPECT_EQ(ite(n(OR, c, d), x, y),
            ExprMgr_ite(em, c, x, n(IFTHENELSE, colon(d, x), y), NULL));
  // a nested conditional on the same condition gives its first value
  EXPECT_EQ(ite(c, x, z), ExprMgr_ite(em, c, ite(c, x, y), z, NULL));
  // rules 8 to 11 need a table
  EXPECT_EQ(ite(c, F, x), ExprMgr_ite(em, c, F, x, NULL));
  EXPECT_EQ(ite(c, x, T), ExprMgr_ite(em, c, x, T, NULL));
}

TEST_F(ExprMgrBoolTest, IteDropsFailureBranchWithWarning)
{
  node_ptr c = atom("c");
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "case conditions are not exhaustive", 1, 12);
  EXPECT_EQ(n(NOT, c), ExprMgr_ite(em, c, F, failure, NULL));
  EXPECT_EQ("WARNING: line: 12: case conditions are not exhaustive\n", take_err());
  EXPECT_EQ(c, ExprMgr_ite(em, c, T, failure, NULL));
  EXPECT_EQ("WARNING: line: 12: case conditions are not exhaustive\n", take_err());
  EXPECT_EQ(ite(c, x, failure), ExprMgr_ite(em, c, x, failure, NULL));
  EXPECT_EQ("", take_err());
}

TEST_F(ExprMgrBoolTest, NextAndAttimeWithoutTable)
{
  const std::vector<node_ptr> timeless = {T, F, num(3), uw(1, 4), sw(-1, 4),
                                          n(TWODOTS, num(1), num(5))};
  for (node_ptr e : timeless) {
    EXPECT_EQ(e, ExprMgr_next(em, e, NULL));
    EXPECT_EQ(e, ExprMgr_attime(em, e, 4, NULL));
  }
  EXPECT_EQ(n(NEXT, x), ExprMgr_next(em, x, NULL));
  node_ptr range = n(TWODOTS, x, num(5));
  EXPECT_EQ(n(NEXT, range), ExprMgr_next(em, range, NULL));

  node_ptr timed = ExprMgr_attime(em, x, 7, NULL);
  EXPECT_EQ(n(ATTIME, x, num(7)), timed);
  EXPECT_EQ(7, ExprMgr_attime_get_time(em, timed));
  EXPECT_EQ(x, ExprMgr_attime_get_untimed(em, timed));
}

}  // namespace
