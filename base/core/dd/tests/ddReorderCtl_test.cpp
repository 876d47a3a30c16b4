/* Reordering control: method names, the dynamic-ordering command, the
   option triggers, forced and automatic reorderings through the manager,
   and the package parameters. */
#include <string>
#include <vector>

#include "base/core/dd/tests/dd_env.h"

namespace {

class ReorderCtlTest : public DdEnvTest {
 protected:
  std::vector<bdd_ptr> fs;
  std::vector<unsigned> tables;
  static constexpr int kVars = 5;

  void TearDown() override
  {
    for (bdd_ptr f : fs) bdd_free(dd, f);
    DdEnvTest::TearDown();
  }
  unsigned table(bdd_ptr f)
  {
    unsigned t = 0;
    for (unsigned a = 0; a < (1u << kVars); a++) {
      int values[kVars];
      for (int i = 0; i < kVars; i++) values[i] = (a >> i) & 1;
      if (bdd_eval(dd, f, values)) t |= 1u << a;
    }
    return t;
  }
  /* Some functions over kVars variables, kept with their tables. */
  void build_functions()
  {
    std::vector<bdd_ptr> x;
    for (int i = 0; i < kVars; i++) x.push_back(bdd_new_var_with_index(dd, i));
    for (int i = 0; i < kVars; i++) {
      bdd_ptr f = bdd_and(dd, x[i], x[(i + 2) % kVars]);
      bdd_or_accumulate(dd, &f, x[(i + 1) % kVars]);
      bdd_ptr g = bdd_xor(dd, f, x[(i + 3) % kVars]);
      bdd_free(dd, f);
      fs.push_back(g);
      tables.push_back(table(g));
    }
    for (bdd_ptr v : x) bdd_free(dd, v);
  }
  void expect_functions_kept()
  {
    for (size_t i = 0; i < fs.size(); i++) EXPECT_EQ(table(fs[i]), tables[i]) << i;
  }
  int status()
  {
    int method;
    return dd_reordering_status(dd, &method) ? method : -1;
  }
};

TEST(ReorderNames, MethodsAndRequests)
{
  const struct {
    const char* name;
    int method;
  } cases[] = {{"sift", 4},           {"exact", 21},       {"Sift", 1},
               {"same", 0},           {"", 1},             {"random_pivot", 3},
               {"window3_converge", 12}, {"group_sift_converge", 15}, {"linear_converge", 19}};
  for (const auto& c : cases) EXPECT_EQ(dd_reorder_method_from_string(c.name), c.method) << c.name;
  EXPECT_STREQ(dd_reorder_method_to_string(1), "");
  EXPECT_STREQ(dd_reorder_method_to_string(21), "exact");
  for (int m = 0; m <= 21; m++) {
    if (m == 1 || m == 20) continue;
    EXPECT_EQ(dd_reorder_method_from_string(dd_reorder_method_to_string(m)), m);
  }
  EXPECT_EQ(dd_reorder_command_from_string("force_dyn_var_order"), 3);
  EXPECT_EQ(dd_reorder_command_from_string("enable"), -1);
  EXPECT_STREQ(dd_reorder_command_to_string(1), "disable_dyn_var_order");
  EXPECT_EQ(dd_reorder_command_to_string(4), nullptr);
}

TEST(ReorderNamesDeathTest, UnnamedMethodsAbort)
{
  EXPECT_DEATH(dd_reorder_method_to_string(20),
               "Fatal error: file core/dd/dd, line [0-9]+\nunrecognized method\n");
  EXPECT_DEATH(dd_reorder_method_to_string(22), "unrecognized method");
}

TEST_F(ReorderCtlTest, DynamicOrderingCommand)
{
  Dd_dynamic_var_ordering(env, dd, DD_REORDER_SIFT, DD_REORDER_DISABLE);
  EXPECT_EQ(take_out(), "Dynamic variable ordering is already disabled.\n");
  Dd_dynamic_var_ordering(env, dd, DD_REORDER_SYMM_SIFT, DD_REORDER_ENABLE);
  EXPECT_EQ(take_out(), "Dynamic variable ordering is enabled with method \"symmetry_sift\".\n");
  EXPECT_EQ(status(), DD_REORDER_SYMM_SIFT);
  EXPECT_TRUE(opt_dynamic_reorder(opts()));
  Dd_dynamic_var_ordering(env, dd, DD_REORDER_RANDOM, DD_REORDER_ENABLE);
  take_out();
  EXPECT_EQ(status(), DD_REORDER_RANDOM);
  EXPECT_EQ(get_reorder_method(opts()), DD_REORDER_RANDOM);
  Dd_dynamic_var_ordering(env, dd, DD_REORDER_SIFT, DD_REORDER_DISABLE);
  EXPECT_EQ(take_out(), "Dynamic variable ordering is disabled.\n");
  EXPECT_EQ(status(), -1);
  EXPECT_FALSE(opt_dynamic_reorder(opts()));
}

TEST_F(ReorderCtlTest, ForcedReorderingKeepsFunctions)
{
  build_functions();
  const int count = dd_get_reorderings(dd);
  Dd_dynamic_var_ordering(env, dd, DD_REORDER_SIFT, DD_REORDER_FORCE);
  EXPECT_EQ(take_out(), "Dynamic variable ordering forced with method sift....\n");
  EXPECT_EQ(dd_get_reorderings(dd), count + 1);
  EXPECT_EQ(status(), -1); /* forcing does not switch automatic reordering on */
  expect_functions_kept();
  /* A failed reordering is reported. */
  std::string s = reported([&] { dd_reorder(dd, 99, 0); });
  EXPECT_NE(s.find("dd_reorder: reordering of ADD/BDD fails."), std::string::npos) << s;
  expect_functions_kept();
}

TEST_F(ReorderCtlTest, AutomaticReorderingUnderTheWrappers)
{
  dd_enable_dynamic_reordering(dd, DD_REORDER_SYMM_SIFT_CONV);
  Kdd_SetNextReorder(kernel(), 20);
  build_functions();
  for (size_t i = 0; i + 1 < fs.size(); i++) {
    bdd_ptr g = bdd_and(dd, fs[i], fs[i + 1]);
    EXPECT_EQ(table(g), tables[i] & tables[i + 1]);
    bdd_free(dd, g);
  }
  EXPECT_GT(dd_get_reorderings(dd), 0);
  expect_functions_kept();
  dd_disable_dynamic_reordering(dd);
}

TEST_F(ReorderCtlTest, OptionTriggersFollowTheManager)
{
  /* Setting dynamic_reorder turns reordering on with reorder_method, even
     to false; only a reset turns it off. */
  ASSERT_TRUE(set_dynamic_reorder(opts()));
  EXPECT_EQ(status(), DD_REORDER_SIFT);
  ASSERT_TRUE(unset_dynamic_reorder(opts()));
  EXPECT_EQ(status(), DD_REORDER_SIFT);
  ASSERT_TRUE(reset_dynamic_reorder(opts()));
  EXPECT_EQ(status(), -1);
  /* A new method is remembered; reordering stays off while dynamic_reorder
     is false. */
  ASSERT_TRUE(OptsHandler_set_option_value(opts(), REORDER_METHOD, "window4"));
  EXPECT_EQ(get_reorder_method(opts()), DD_REORDER_WINDOW4);
  EXPECT_EQ(status(), -1);
  EXPECT_EQ(dd_get_reorder_method(dd), DD_REORDER_WINDOW4);
  ASSERT_TRUE(set_enable_reorder(opts()));
  EXPECT_EQ(status(), DD_REORDER_WINDOW4);
  ASSERT_TRUE(reset_enable_reorder(opts()));
  EXPECT_EQ(status(), -1);
  /* After quitting, the options no longer reach a manager. */
  Dd_quit(env);
  EXPECT_TRUE(set_dynamic_reorder(opts()));
  EXPECT_TRUE(reset_dynamic_reorder(opts()));
  Dd_init(env);
  dd = DDMgr_get(env);
}

TEST_F(ReorderCtlTest, PackageParameters)
{
  struct Param {
    const char* name;
    const char* value;
    const char* warning; /* null: accepted */
  };
  const Param params[] = {
      {"BDD.Hard limit for cache size", "12abc",
       "Warning: In parameter \"Hard limit for cache size\"\nIllegal type detected. unsigned "
       "integer expected\n"},
      {"BDD.Garbage collection enabled", "Yes",
       "Warning: In parameter \"Garbage collection enabled\"\nIllegal type detected. (yes,no) "
       "expected\n"},
      {"BDD.Default BDD reordering method", "-1",
       "Warning: In parameter \"Default BDD reordering method\"\nIllegal type detected. integer "
       "expected\n"},
      {"BDD.Colour of the nodes", "blue",
       "Warning: Parameter Colour of the nodes not recognized. Ignored.\n"},
      {"BDD.Maximum growth while sifting a variable", "1.5", nullptr},
      {"BDD.Maximum number of variables sifted per reordering", "17", nullptr},
      {"BDD.Dead nodes counted in triggering reordering", "yes", nullptr},
      {"BDD.Realignment of BDDs to ZDDs enabled", "yes", nullptr},
  };
  for (const Param& p : params) ASSERT_TRUE(OptsHandler_register_user_option(opts(), p.name, p.value));
  ASSERT_EQ(Dd_set_bdd_parameters(env, dd, false), 0);
  /* The warnings come in the order of the options. */
  std::string warnings;
  for (const Param& p : params) {
    if (p.warning != nullptr) warnings += p.warning;
  }
  std::string out = take_out();
  EXPECT_EQ(out, warnings);
  EXPECT_EQ(Kdd_GetMaxGrowth(kernel()), 1.5);
  EXPECT_EQ(Kdd_GetSiftMaxVars(kernel()), 17);
  EXPECT_EQ(Kdd_DeadCountedInTrigger(kernel()), 1);
  EXPECT_EQ(Kdd_bddFollowsZddGet(kernel()), 1);
  EXPECT_TRUE(Kdd_GcIsOn(kernel()));
  /* A method with automatic reordering enabled by the same run (in either
     order of the two entries). */
  OptsHandler_set_option_value(opts(), "BDD.Default BDD reordering method", "6");
  ASSERT_TRUE(OptsHandler_register_user_option(opts(), "BDD.Dynamic reordering of BDDs enabled",
                                               "yes"));
  ASSERT_EQ(Dd_set_bdd_parameters(env, dd, true), 0);
  EXPECT_EQ(status(), DD_REORDER_SYMM_SIFT);
  dd_disable_dynamic_reordering(dd);
  out = take_out();
  EXPECT_NE(out.find("\nMore detailed information about the semantics and values of these "
                     "parameters\n"),
            std::string::npos);
  EXPECT_NE(out.find("Default BDD reordering method: 6\n"), std::string::npos);
}

}  // namespace
