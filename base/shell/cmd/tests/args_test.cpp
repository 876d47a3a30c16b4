/* The argument readers shared by the command handlers: property indexes
   against the property database, trace slices and the count of
   non-option arguments. */
#include "base/core/compile/cmp_struct.h"
#include "base/core/prob/tests/prob_test_env.h"
#include "base/shell/cmd/cmdArgs.h"

namespace {

class ArgsTest : public ProbTest {
 protected:
  void store(int count)
  {
    for (int i = 0; i < count; ++i) stored(ctx(Nil, atom("p")));
  }
  void set_flattened()
  {
    cmp_struct_set_flatten_hrc(cmp_struct_get(env));
  }
};

TEST_F(ArgsTest, PropertyIndexTexts)
{
  store(5);
  struct Case { const char* text; int index; };
  const std::vector<Case> cases = {
      {"3", 3}, {"2 ", 2}, {"4\t", 4}, {"", 0},
      {"3x", -1}, {"abc", -1}, {"4294967296", -1}, {"-", -1},
  };
  for (const Case& c : cases) {
    take_err();
    EXPECT_EQ(c.index, cmd_parse_property_index(dba, c.text)) << c.text;
    const std::string err = take_err();
    if (c.index < 0) {
      EXPECT_EQ(std::string("Error: property index \"") + c.text +
                    "\" is not a valid value (must be integer).\n",
                err);
    }
    else {
      EXPECT_EQ("", err) << c.text;
    }
  }
}

TEST_F(ArgsTest, PropertyIndexChecks)
{
  EXPECT_EQ(-1, cmd_parse_property_index(dba, "0"));
  EXPECT_EQ("The hierarchy must be flattened before. Use the \"flatten_hierarchy\" command.\n", take_err());
  set_flattened();
  EXPECT_EQ(1, cmd_check_property_index(dba, 0));
  EXPECT_EQ("Error: there isn't any property available.\n", take_err());

  store(5);
  take_out();
  EXPECT_EQ(-1, cmd_parse_property_index(dba, "7"));
  EXPECT_EQ("Error: 7 is not a valid property index, must be in the range [0,4].\n", take_out());
  EXPECT_EQ(-1, cmd_parse_property_index(dba, "-1"));
  EXPECT_EQ("Error: -1 is not a valid property index, must be in the range [0,4].\n", take_out());

  ProblemDB_remove_problem(db, PROBLEM(PropDbAccessor_get_prop_at_index(dba, 2)));
  EXPECT_EQ(1, cmd_check_property_index(dba, 2));
  EXPECT_EQ("Error: 2 is not a valid property index, as it does not contain a property\n", take_out());
  EXPECT_EQ(0, cmd_check_property_index(dba, 4));
  EXPECT_EQ("", take_out() + take_err());
}

TEST_F(ArgsTest, TraceSlices)
{
  struct Case { const char* text; int status, trace, first, last; };
  const std::vector<Case> cases = {
      {"3", 0, 3, 0, 0},      {"3.2", 0, 3, 2, 0},   {"3.2:", 0, 3, 2, -1},
      {"3.2:5", 0, 3, 2, 5},  {"3.2:0", 0, 3, 2, -1}, {"3x", 0, 3, 0, 0},
      {"x", 0, 0, 0, 0},      {"2.-1:-2", 0, 2, -1, -2}, {"3.2:0x", 0, 3, 2, 0},
      {"99999999999", 1, 0, 0, 0}, {"3.99999999999", 1, 3, 0, 0}, {"3.1:99999999999", 1, 3, 1, 0},
  };
  for (const Case& c : cases) {
    int trace = 0, first = 7, last = 7;
    take_err();
    EXPECT_EQ(c.status, cmd_parse_trace_slice(env, c.text, &trace, &first, &last)) << c.text;
    EXPECT_EQ(c.trace, trace) << c.text;
    EXPECT_EQ(c.first, first) << c.text;
    EXPECT_EQ(c.last, last) << c.text;
    if (c.status == 0) {
      EXPECT_EQ("", take_err()) << c.text;
    }
  }
  int trace = 0, first = 0, last = 0;
  take_err();
  cmd_parse_trace_slice(env, "99999999999", &trace, &first, &last);
  EXPECT_EQ("Error: \"99999999999\" is not a valid trace number (must be a positive  integer).\n", take_err());
  cmd_parse_trace_slice(env, "1.2:99999999999x", &trace, &first, &last);
  EXPECT_EQ("Error: \"99999999999x\" is not a valid state number (must be an integer).\n", take_err());
}

int usage_called(KavloEnv_ptr, void* arg)
{
  ++*static_cast<int*>(arg);
  return 7;
}

TEST_F(ArgsTest, NonOptionArguments)
{
  int calls = 0;
  EXPECT_EQ(0, cmd_check_non_option_args(env, 3, 1, 2, usage_called, &calls));
  EXPECT_EQ("", take_err());
  EXPECT_EQ(7, cmd_check_non_option_args(env, 4, 1, 2, usage_called, &calls));
  EXPECT_EQ("Error: wrong number of non option arguments; given 2 but expected 1.\n", take_err());
  EXPECT_EQ(1, calls);
  EXPECT_EQ(1, cmd_check_non_option_args(env, 2, 1, 2, nullptr, nullptr));
  EXPECT_EQ("Error: wrong number of non option arguments; given 0 but expected 1.\n", take_err());
}

}  // namespace
