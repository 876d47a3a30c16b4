#include "base/core/opt/opt.h"

#include <gtest/gtest.h>
#include <strings.h>

#include "tests/support/core_env.h"

namespace {

class CoreOptionsTest : public CoreEnvTest {};

TEST_F(CoreOptionsTest, DefaultsOfTheTable)
{
  EXPECT_STREQ(get_program_name(opts()), "Kavlo");
  EXPECT_EQ(get_input_file(opts()), nullptr);
  EXPECT_STREQ(get_output_order_file(opts()), "temp.ord");
  EXPECT_TRUE(is_default_order_file(opts()));
  EXPECT_EQ(get_verbose_level(opts()), 0);
  EXPECT_EQ(get_shown_states(opts()), 25);
  EXPECT_EQ(get_output_word_format(opts()), 10);
  EXPECT_TRUE(opt_batch(opts()));
  EXPECT_TRUE(is_threshold(opts()));
  EXPECT_EQ(get_reorder_method(opts()), 4);
  EXPECT_EQ(get_prop_no(opts()), -1);
  EXPECT_STREQ(get_sat_solver(opts()), "MiniSat");
  EXPECT_STREQ(get_check_invar_strategy_as_string(opts()), "forward");
}

TEST_F(CoreOptionsTest, GenericChecksPrintTheirMessages)
{
  struct Case {
    const char* option;
    const char* value;
    bool accepted;
    const char* message;
  } cases[] = {
      {SHOWN_STATES, "0", false, "Number must be 1 <= n <= 65535\n"},
      {SHOWN_STATES, "65536", false, "Number must be 1 <= n <= 65535\n"},
      {SHOWN_STATES, "65535", true, ""},
      {SHOWN_STATES, "x", false, ""},
      {OUTPUT_WORD_FORMAT, "7", false, "Valid values are 2, 8, 10 and 16.\n"},
      {OUTPUT_WORD_FORMAT, "16", true, ""},
      {OUTPUT_WORD_FORMAT, "sixteen", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptsHandler_set_option_value(opts(), c.option, c.value), c.accepted)
        << c.option << "=" << c.value;
    EXPECT_EQ(take_err(), c.message) << c.option << "=" << c.value;
  }
  EXPECT_EQ(get_shown_states(opts()), 65535);
  EXPECT_EQ(get_output_word_format(opts()), 16);
}

TEST_F(CoreOptionsTest, TriggersKeepRelatedOptionsInStep)
{
  unset_forward_search(opts());
  unset_use_reachable_states(opts());
  EXPECT_TRUE(OptsHandler_set_option_value(opts(), PRINT_REACHABLE, "1"));
  EXPECT_TRUE(opt_forward_search(opts()));
  EXPECT_TRUE(opt_use_reachable_states(opts()));

  EXPECT_TRUE(opt_batch(opts()));
  (void)get_script_file(opts());
  EXPECT_FALSE(opt_batch(opts()));

  EXPECT_FALSE(OptsHandler_set_option_value(opts(), RBC_INLINING_LAZY, "1"));
  EXPECT_EQ(take_err(), "Warning: setting of variable rbc_inlining_lazyis not currently allowed\n");
  EXPECT_TRUE(reset_rbc_inlining_lazy(opts()));

  EXPECT_FALSE(OptsHandler_set_option_value(opts(), RUN_CPP, "1"));
  EXPECT_EQ(take_err(),
            "Error: the \"run_cpp\" option is no longer supported - use \"pp_list cpp\" instead.\n");

  EXPECT_FALSE(set_traces_regexp(opts(), "(a"));
  EXPECT_EQ(take_err().rfind("Error: could not parse '(a' (", 0), 0u);
  /* checked as an extended expression, as traces compile it */
  EXPECT_TRUE(set_traces_regexp(opts(), "a\\("));
  EXPECT_TRUE(set_traces_regexp(opts(), "^a.*b$"));

  EXPECT_TRUE(set_trans_order_file(opts(), "t.ord"));
  EXPECT_FALSE(opt_affinity(opts()));
  reset_trans_order_file(opts());
  EXPECT_FALSE(has_trans_order_file(opts()));
}

TEST_F(CoreOptionsTest, EnumAccessorsMapNumbersAndNames)
{
  EXPECT_TRUE(OptsHandler_set_option_value(opts(), REORDER_METHOD, "window4"));
  EXPECT_EQ(get_reorder_method(opts()), 10);
  EXPECT_TRUE(set_reorder_method(opts(), 21));
  EXPECT_EQ(get_reorder_method(opts()), 21);
  EXPECT_TRUE(set_partition_method(opts(), 2));
  EXPECT_TRUE(is_iwls95cp(opts()));
  EXPECT_TRUE(set_rbc2cnf_algorithm(opts(), 1));
  EXPECT_EQ(get_rbc2cnf_algorithm(opts()), 1);
  EXPECT_TRUE(set_prop_print_method(opts(), "index"));
  EXPECT_EQ(get_prop_print_method(opts()), 2);
  EXPECT_STREQ(opt_check_invar_bddbmc_heuristic_to_string(1), "size");
  EXPECT_EXIT(set_partition_method(opts(), 3), testing::ExitedWithCode(4),
              "set_partition_method: reached invalid code");
  EXPECT_EXIT(opt_check_invar_strategy_to_string(9), testing::ExitedWithCode(4),
              "opt_check_invar_strategy_to_string: reached invalid code");
}

/* The names come from the hooks that the SAT package installs. */
static const char* opt_test_normalize(const char* name)
{
  return strcasecmp(name, "MiniSat") == 0 ? "MiniSat" : nullptr;
}
static void opt_test_print(FILE* file) { fprintf(file, "solvers: MiniSat\n"); }

TEST_F(CoreOptionsTest, SatSolverNamesAreCanonical)
{
  opt_set_sat_solver_hooks(nullptr, nullptr);
  EXPECT_FALSE(set_sat_solver(opts(), "minisat"));
  EXPECT_EQ(take_err(), "The available SAT solvers are: MiniSat \n");
  EXPECT_TRUE(set_sat_solver(opts(), "MiniSat"));
  opt_set_sat_solver_hooks(opt_test_normalize, opt_test_print);
  EXPECT_TRUE(set_sat_solver(opts(), "minisat"));
  EXPECT_STREQ(get_sat_solver(opts()), "MiniSat");
  EXPECT_FALSE(set_sat_solver(opts(), "zchaff"));
  EXPECT_EQ(take_err(), "solvers: MiniSat\n");
  opt_set_sat_solver_hooks(nullptr, nullptr);
}

TEST_F(CoreOptionsTest, VerboseComparisons)
{
  set_verbose_level(opts(), 2);
  EXPECT_TRUE(opt_verbose_level_eq(opts(), 2));
  EXPECT_TRUE(opt_verbose_level_gt(opts(), 1));
  EXPECT_FALSE(opt_verbose_level_gt(opts(), 2));
  EXPECT_TRUE(opt_verbose_level_ge(opts(), 2));
  EXPECT_TRUE(opt_verbose_level_lt(opts(), 3));
  EXPECT_TRUE(opt_verbose_level_le(opts(), 2));
}

TEST_F(CoreOptionsTest, PreprocessorListKeepsOnlyAvailablePrograms)
{
  /* m4 is installed by the project; a name with no program is dropped. */
  EXPECT_TRUE(set_pp_list(opts(), "m4  nosuchpp", env));
  EXPECT_STREQ(get_pp_list(opts()), "m4");
  EXPECT_FALSE(OptsHandler_set_option_value(opts(), PP_LIST, "m4 nosuchpp"));
  EXPECT_EQ(take_err(), "Some of the specified preprocessors does not exist\n");
  EXPECT_STREQ(get_pp_list(opts()), "m4");
  char* names = get_preprocessor_names(env);
  EXPECT_STREQ(names, "cpp m4");
  Mem_free(names);
  EXPECT_EQ(get_preprocessors_num(env), 2);
}

}  // namespace
