/* Tests of the start-up: the order in which the core and the front end's
   pairs come up and go down, the reset, and the messages of both. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/WordNumberMgr.h"

namespace {

std::vector<std::string> calls;

/* The core services a pair may rely on: all of them are up while any pair
   runs. */
bool core_is_up(KavloEnv_ptr env)
{
  const char* keys[] = {ENV_STREAM_MANAGER, ENV_LOGGER,       ENV_STRING_MGR,
                        ENV_OPTS_HANDLER,   ENV_ERROR_MANAGER, ENV_NODE_MGR,
                        ENV_WFF_PRINTER,    ENV_WORD_NUMBER_MGR, ENV_EXPR_MANAGER, "hash_timers"};
  for (const char* k : keys) {
    if (!KavloEnv_has_value(env, k)) return false;
  }
  return OptsHandler_is_option_registered(OptsHandler_get(env), "parser_is_lax");
}

void record(KavloEnv_ptr env, const char* what)
{
  calls.push_back(std::string(what) + (core_is_up(env) ? "" : " (core down)"));
}

void a_init(KavloEnv_ptr env) { record(env, "a init"); }
void a_quit(KavloEnv_ptr env) { record(env, "a quit"); }
void b_init(KavloEnv_ptr env) { record(env, "b init"); }
void b_quit(KavloEnv_ptr env) { record(env, "b quit"); }
void c_init(KavloEnv_ptr env) { record(env, "c init"); }
void c_quit(KavloEnv_ptr env) { record(env, "c quit"); }

class StartUpTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;

  void SetUp() override
  {
    calls.clear();
    KavloCore_init_data();
    tesk_init_tool_data();
    env = KavloEnv_create();
  }
  void TearDown() override { KavloEnv_destroy(env); }

  void init_with_pairs()
  {
    FP_V_E pairs[][2] = {{a_init, a_quit}, {b_init, b_quit}, {c_init, c_quit}};
    KavloCore_init(env, pairs, 3);
  }
};

TEST_F(StartUpTest, PairsComeUpInOrderOverTheCoreAndGoDownInReverse)
{
  init_with_pairs();
  EXPECT_TRUE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  EXPECT_EQ(calls, (std::vector<std::string>{"a init", "b init", "c init"}));

  calls.clear();
  KavloCore_quit(env);
  EXPECT_EQ(calls, (std::vector<std::string>{"c quit", "b quit", "a quit"}));

  /* Every core package is down and the tool data is released. */
  EXPECT_TRUE(KavloEnv_has_flag(env, "_kavlo_core_init_"));
  EXPECT_FALSE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  const char* keys[] = {ENV_STREAM_MANAGER, ENV_LOGGER,       ENV_STRING_MGR,
                        ENV_OPTS_HANDLER,   ENV_ERROR_MANAGER, ENV_NODE_MGR,
                        ENV_WORD_NUMBER_MGR, ENV_EXPR_MANAGER, "hash_timers", "preprocessors_list",
                        "_kavlo_core_init_funs_"};
  for (const char* k : keys) EXPECT_FALSE(KavloEnv_has_value(env, k)) << k;
  EXPECT_EQ(KavloCore_get_tool_name(), nullptr);
  KavloCore_free_tool_data();
}

TEST_F(StartUpTest, WithoutPairsTheCoreStillComesUpAndDown)
{
  KavloCore_init(env, nullptr, 0);
  EXPECT_TRUE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  EXPECT_TRUE(core_is_up(env));
  EXPECT_FALSE(KavloEnv_has_value(env, "_kavlo_core_init_funs_"));
  KavloCore_quit(env);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_OPTS_HANDLER));
}

TEST_F(StartUpTest, ResetRestartsThePairsAndKeepsTheOptions)
{
  init_with_pairs();
  KavloCore_register_cmd_line_options(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  set_input_file(opts, "model.zdl");
  set_verbose_level(opts, 1);
  unset_forward_search(opts);
  OptsHandler_set_bool_option_value(opts, "parser_is_lax", true);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  calls.clear();

  testing::internal::CaptureStderr();
  KavloCore_reset(env);
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(calls, (std::vector<std::string>{"c quit", "b quit", "a quit", "a init", "b init",
                                              "c init"}));
  EXPECT_EQ(OptsHandler_get(env), opts);
  EXPECT_EQ(ErrorMgr_get(env), errmgr);
  EXPECT_STREQ(get_input_file(opts), "model.zdl");
  EXPECT_EQ(get_verbose_level(opts), 1);
  EXPECT_FALSE(opt_forward_search(opts));
  EXPECT_TRUE(OptsHandler_get_bool_option_value(opts, "parser_is_lax"));
  EXPECT_NE(KavloCore_get_cmd_line_option("-coi"), nullptr);

  calls.clear();
  testing::internal::CaptureStderr();
  KavloCore_quit(env);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(calls, (std::vector<std::string>{"c quit", "b quit", "a quit"}));
}

std::string run_with_verbose_level(KavloEnv_ptr env, int level, void (*step)(KavloEnv_ptr))
{
  set_verbose_level(OptsHandler_get(env), level);
  testing::internal::CaptureStderr();
  step(env);
  return testing::internal::GetCapturedStderr();
}

TEST_F(StartUpTest, MessagesFollowTheVerboseLevel)
{
  FP_V_E pairs[][2] = {{KavloCore_addons_init, KavloCore_addons_quit}};
  KavloCore_init(env, pairs, 1);

  EXPECT_EQ(run_with_verbose_level(env, 0, KavloCore_addons_init), "");
  EXPECT_EQ(run_with_verbose_level(env, 3, KavloCore_addons_init),
            "Initializing core addons...\nInitializing the Pelorm package... \n");
  EXPECT_EQ(run_with_verbose_level(env, 2, KavloCore_reset),
            "Shutting down the system...\n"
            "  Quitting the Pelorm package... \n"
            "  Quitting the BMC package... \n"
            "  Resetting the SBMC module...\n"
            "  Done \n"
            "  Done \n"
            "  Shutdown completed, rebooting the system...\n"
            "  Initializing the Pelorm package... \n"
            "  The system is now up and ready\n");
  EXPECT_EQ(run_with_verbose_level(env, 1, KavloCore_quit),
            "Quitting the Pelorm package... \nQuitting the BMC package... \nDone \n"
            "\nSuccessful termination\n");
}

TEST_F(StartUpTest, QuitAtLevelThreeShowsBothAddOnMessages)
{
  FP_V_E pairs[][2] = {{KavloCore_addons_init, KavloCore_addons_quit}};
  KavloCore_init(env, pairs, 1);
  /* At level 3 the compiler also says it is shutting down. */
  EXPECT_EQ(run_with_verbose_level(env, 3, KavloCore_quit),
            "Quitting core addons...\nQuitting the Pelorm package... \n"
            "Quitting the BMC package... \nResetting the SBMC module...\nDone \nDone \n"
            "Shutting down the compiler...\n"
            "\nSuccessful termination\n");
}

TEST_F(StartUpTest, ToolDataOverTheCoreDefaults)
{
  EXPECT_STREQ(KavloCore_get_tool_name(), "Tesk");
  EXPECT_STREQ(KavloCore_get_tool_rc_file_name(), ".teskrc");
  EXPECT_STREQ(KavloCore_get_tool_version(), "2.1.0");
  EXPECT_STREQ(KavloCore_get_prompt_string(), "Tesk > ");
  EXPECT_STREQ(KavloCore_get_library_name(), "Kavlo");
  EXPECT_STREQ(KavloCore_get_linked_addons(), "pelorm");
  EXPECT_EQ(KavloCore_get_batch_fun(), tesk_batch);
  EXPECT_EQ(KavloCore_get_banner_print_fun(), tesk_print_banner);
  KavloCore_init_data();
  EXPECT_EQ(KavloCore_get_batch_fun(), KavloCore_batch);
  KavloCore_free_tool_data();
}

}  // namespace
