// Range checks: values against the stored range of a variable, error and
// warning modes, failure nodes and subranges.
#include "base/core/utils/range.h"

#include <gtest/gtest.h>

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "tests/support/core_env.h"

namespace {

class RangeTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nodes = nullptr;
  node_ptr x = Nil;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    nodes = NodeMgr_get(env);
    UStringMgr_ptr strings = UStringMgr_get(env);
    x = NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, "x")), Nil);
    Utils_set_range_check_data(env, x, list({0, 1, 2}));
  }

  node_ptr num(int i) { return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(i), Nil); }
  node_ptr list(std::initializer_list<int> values)
  {
    node_ptr l = Nil;
    for (auto it = values.end(); it != values.begin();) l = NodeMgr_find_node(nodes, CONS, num(*--it), l);
    return l;
  }
  node_ptr range(int lo, int hi) { return NodeMgr_find_node(nodes, TWODOTS, num(lo), num(hi)); }

  // Runs the check guarded: true when it returned normally.
  bool check(node_ptr value)
  {
    return ErrorMgr_guard(errmgr(), [&] { Utils_range_check(env, value); });
  }
};

TEST_F(RangeTest, ErrorModeIsTheDefaultAndStopsAtTheFirstBadValue)
{
  EXPECT_TRUE(check(num(1)));
  EXPECT_EQ("", take_err());

  EXPECT_FALSE(check(num(3)));
  std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("cannot assign value 3 to variable x")) << text;
  EXPECT_EQ(std::string::npos, text.find("Warning")) << text;

  Utils_set_range_check_mode(env, true);
  EXPECT_FALSE(check(list({1, 3, 4})));
  text = take_err();
  EXPECT_NE(std::string::npos, text.find("cannot assign value 3 to variable x")) << text;
  EXPECT_EQ(std::string::npos, text.find("value 4")) << text;
}

TEST_F(RangeTest, WarningModeReportsEveryBadValueAndReturns)
{
  Utils_set_range_check_mode(env, false);
  EXPECT_TRUE(check(list({3, 1, 4})));
  EXPECT_EQ("Warning: cannot assign value 3 to variable x\n"
            "Warning: cannot assign value 4 to variable x\n",
            take_err());
  EXPECT_TRUE(check(num(2)));
  EXPECT_EQ("", take_err());
}

TEST_F(RangeTest, FailureNodesAreNeverOutOfRangeButCheckedAsFailures)
{
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "case conditions are not exhaustive", 0, 7);
  for (boolean fatal : {true, false}) {
    Utils_set_range_check_mode(env, fatal);
    EXPECT_TRUE(check(failure));
    EXPECT_TRUE(check(NodeMgr_find_node(nodes, CONS, failure, list({0}))));
  }
  EXPECT_EQ("", take_err());

  EXPECT_TRUE(ErrorMgr_guard(errmgr(), [&] { Utils_check_failure_node(env, num(5)); }));
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { Utils_check_failure_node(env, failure); }));
  EXPECT_NE(std::string::npos, take_err().find("case conditions are not exhaustive"));
}

TEST_F(RangeTest, NilValueIsAnInternalError)
{
  EXPECT_FALSE(check(Nil));
  EXPECT_NE(std::string::npos, take_err().find("Utils_range_check: n == Nil"));
}

TEST_F(RangeTest, ValueInRangeAndSubranges)
{
  EXPECT_FALSE(Utils_is_value_in_range(num(1), Nil));
  EXPECT_TRUE(Utils_is_value_in_range(num(1), list({0, 1})));
  EXPECT_FALSE(Utils_is_value_in_range(num(2), list({0, 1})));
  EXPECT_TRUE(Utils_is_value_in_range(list({1, 0}), list({0, 1})));
  EXPECT_FALSE(Utils_is_value_in_range(list({1, 2}), list({0, 1})));

  struct Case {
    int lo, hi;
    bool valid, natural;
  };
  for (const Case& c : {Case{-1, 3, true, false}, Case{2, 2, true, true}, Case{3, 2, false, false},
                        Case{0, 5, true, true}, Case{-4, -5, false, false}}) {
    EXPECT_EQ(c.valid, Utils_is_valid_subrange(range(c.lo, c.hi))) << c.lo << ".." << c.hi;
    EXPECT_EQ(c.natural, Utils_is_valid_natural_subrange(range(c.lo, c.hi))) << c.lo << ".." << c.hi;
  }
  // Bounds that are no integer constants make no valid subrange.
  EXPECT_FALSE(Utils_is_valid_subrange(NodeMgr_find_node(nodes, TWODOTS, x, num(3))));
}

}  // namespace
