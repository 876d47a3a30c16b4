#include "base/core/bmc/bmcUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "tests/support/core_env.h"

namespace {

const int kNoLoop = Bmc_Utils_GetNoLoopback();
const int kAllLoops = Bmc_Utils_GetAllLoopbacks();

TEST(BmcLoopbackTest, TextsConvertWithTheirStatus)
{
  struct Case {
    const char* text;
    int value;
    int status;
  };
  const Case cases[] = {
      {"X", kNoLoop, BMC_OK},       {"*", kAllLoops, BMC_OK}, {"3", 3, BMC_OK},
      {"3 ", 3, BMC_OK},            {"-2", -2, BMC_OK},       {"x", 0, BMC_ERROR},
      {"**", 0, BMC_ERROR},         {"3a", 0, BMC_ERROR},     {"", 0, BMC_ERROR},
      {"-2147483646", 0, BMC_ERROR}, {"-2147483645", 0, BMC_ERROR},
      {"99999999999", 0, BMC_ERROR},
  };
  for (const Case& c : cases) {
    int status = -1;
    const int value = Bmc_Utils_ConvertLoopFromString(c.text, &status);
    EXPECT_EQ(c.status, status) << c.text;
    if (c.status == BMC_OK) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
  int status = -1;
  EXPECT_EQ(0, Bmc_Utils_ConvertLoopFromString(NULL, &status));
  EXPECT_EQ(BMC_ERROR, status);
  EXPECT_EQ(kAllLoops, Bmc_Utils_ConvertLoopFromString("*", NULL));
}

TEST(BmcLoopbackTest, ValuesPrintAndCheckAgainstBounds)
{
  char text[BMC_LOOP_TEXT_SIZE];
  const std::pair<int, const char*> texts[] = {{kNoLoop, "X"}, {kAllLoops, "*"}, {7, "7"}, {-1, "-1"}};
  for (const auto& t : texts) {
    Bmc_Utils_ConvertLoopFromInteger(t.first, text, sizeof(text));
    EXPECT_STREQ(t.second, text);
  }
  EXPECT_EQ(9, Bmc_Utils_RelativeToAbsoluteLoop(-1, 10));
  EXPECT_EQ(kAllLoops, Bmc_Utils_RelativeToAbsoluteLoop(kAllLoops, 10));
  EXPECT_EQ(kNoLoop, Bmc_Utils_RelativeToAbsoluteLoop(kNoLoop, 10));
  EXPECT_EQ(4, Bmc_Utils_RelativeToAbsoluteLoop(4, 10));

  EXPECT_EQ(BMC_OK, Bmc_Utils_loop_fits_bound(0, kAllLoops));
  EXPECT_EQ(BMC_OK, Bmc_Utils_loop_fits_bound(5, 4));
  EXPECT_EQ(BMC_ERROR, Bmc_Utils_loop_fits_bound(5, 5));
  EXPECT_EQ(BMC_ERROR, Bmc_Utils_loop_fits_bound(5, -1));
  EXPECT_EQ(BMC_ERROR, Bmc_Utils_loop_fits_bound(-1, kNoLoop));

  const int k = 6;
  EXPECT_EQ(3, Bmc_Utils_next_time(2, k, kNoLoop));
  EXPECT_EQ(k, Bmc_Utils_next_time(k - 1, k, kNoLoop));
  EXPECT_EQ(2, Bmc_Utils_next_time(k - 1, k, 2));
  EXPECT_EQ(kNoLoop, Bmc_Utils_next_time(k, k, kNoLoop));
  EXPECT_EQ(2, Bmc_Utils_next_time(k, k, 2));
}

TEST(BmcLoopbackTest, TemplatesExpandInOrder)
{
  char buffer[64];
  StringMacro macros[2];
  macros[0].symbol = "@k";
  macros[0].kind = STRING_MACRO_INT;
  macros[0].value.i = 3;
  macros[0].format = "%d";
  macros[1].symbol = "@f";
  macros[1].kind = STRING_MACRO_TEXT;
  macros[1].value.s = "model";
  macros[1].format = "%s";
  Bmc_Utils_expand_macros("@f_k@k_@k", macros, 2, buffer, sizeof(buffer));
  EXPECT_STREQ("model_k3_3", buffer);
}

class BmcOptTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    Bmc_init_opt(env);
  }
  bool set(const char* name, const char* value)
  {
    return OptsHandler_set_option_value(opts(), name, value);
  }
};

TEST_F(BmcOptTest, DefaultsAndASecondRegistrationKeepTheFirst)
{
  bmc_opt_set_length(opts(), 7);
  Bmc_init_opt(env);
  EXPECT_EQ(7, bmc_opt_get_length(opts()));
  EXPECT_STREQ("*", bmc_opt_get_loopback(opts()));
  EXPECT_STREQ("classic", bmc_opt_get_invar_alg(opts()));
  EXPECT_STREQ("dual", bmc_opt_get_inc_invar_alg(opts()));
  EXPECT_STREQ("@f_k@k_l@l_n@n", bmc_opt_get_dimacs_filename(opts()));
  EXPECT_STREQ("@f_invar_n@n", bmc_opt_get_invar_dimacs_filename(opts()));
  EXPECT_TRUE(bmc_opt_get_optimized_tableau(opts()));
  EXPECT_FALSE(bmc_opt_get_force_pltl_tableau(opts()));
  EXPECT_FALSE(bmc_opt_get_mode(opts()));
  EXPECT_TRUE(OptsHandler_is_option_public(opts(), "bmc_length"));
  EXPECT_FALSE(OptsHandler_is_option_public(opts(), "bmc_mode"));
}

TEST_F(BmcOptTest, LoopbackMustFitTheLength)
{
  EXPECT_FALSE(set("bmc_loopback", "10"));
  EXPECT_EQ("Invalid value for the bmc_loopback variable.\n", take_err());
  EXPECT_STREQ("*", bmc_opt_get_loopback(opts()));
  for (const char* ok : {"9", "-1", "X", "*"}) {
    EXPECT_TRUE(set("bmc_loopback", ok)) << ok;
    EXPECT_STREQ(ok, bmc_opt_get_loopback(opts()));
  }
  EXPECT_FALSE(set("bmc_loopback", "abc"));
  take_err();

  ASSERT_TRUE(set("bmc_loopback", "5"));
  EXPECT_FALSE(set("bmc_length", "5"));
  EXPECT_EQ("Given value is not compatible with current loopback value set to 5.\n", take_err());
  EXPECT_EQ(10, bmc_opt_get_length(opts()));
  EXPECT_TRUE(set("bmc_length", "6"));
  EXPECT_FALSE(set("bmc_length", "6x"));
  take_err();
  EXPECT_EQ(6, bmc_opt_get_length(opts()));

  /* a relative loopback follows the length */
  ASSERT_TRUE(set("bmc_loopback", "-3"));
  EXPECT_TRUE(set("bmc_length", "3"));
  EXPECT_FALSE(set("bmc_length", "2"));
  take_err();
}

TEST_F(BmcOptTest, AlgorithmsAreCanonicalised)
{
  EXPECT_TRUE(set("bmc_invar_alg", "Een-Sorensson"));
  EXPECT_STREQ("een-sorensson", bmc_opt_get_invar_alg(opts()));
  EXPECT_FALSE(set("bmc_invar_alg", "dual"));
  EXPECT_EQ("The available INVAR solving (non-incremental) algorithms are:\nclassic een-sorensson\n",
            take_err());
  EXPECT_TRUE(set("bmc_inc_invar_alg", "Falsification"));
  EXPECT_STREQ("falsification", bmc_opt_get_inc_invar_alg(opts()));
  EXPECT_FALSE(set("bmc_inc_invar_alg", "classic"));
  EXPECT_EQ("The available INVAR solving (incremental) algorithms are:\ndual zigzag\n", take_err());
  EXPECT_STREQ("falsification", bmc_opt_get_inc_invar_alg(opts()));
}

TEST_F(BmcOptTest, PackageStateStartsEmpty)
{
  EXPECT_EQ(nullptr, Bmc_simulate_get_curr_sim_trace(env));
  EXPECT_EQ(-2, Bmc_simulate_get_curr_sim_trace_index(env));
  EXPECT_EQ(-1, sbmc_get_unique_id(env));
  sbmc_increment_unique_id(env);
  EXPECT_EQ(0, sbmc_get_unique_id(env));
  sbmc_reset_unique_id(env);
  EXPECT_EQ(-1, sbmc_get_unique_id(env));
  bmc_simulate_set_curr_sim_trace(env, NULL, 4);
  EXPECT_EQ(nullptr, Bmc_simulate_get_curr_sim_trace(env));
  EXPECT_EQ(4, Bmc_simulate_get_curr_sim_trace_index(env));
}

TEST_F(BmcOptTest, IncompatibleLengthAndLoopbackReport)
{
  ErrorMgr_error_bmc_length_loopback_incompatible(ErrorMgr_get(env), 3, kNoLoop);
  ErrorMgr_error_bmc_length_loopback_incompatible(ErrorMgr_get(env), 3, 5);
  EXPECT_EQ("Error: length=3 and loopback=X are not compatible.\n"
            "Error: length=3 and loopback=5 are not compatible.\n",
            take_err());
}

}  // namespace
