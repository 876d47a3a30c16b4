/* Tests of the environment: service slots, named values, flags and handled
   hashes. */
#include <gtest/gtest.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/assoc.h"

namespace {

class KavloEnvTest : public ::testing::Test {
 protected:
  void SetUp() override { env = KavloEnv_create(); }
  void TearDown() override { KavloEnv_destroy(env); }
  KavloEnv_ptr env = nullptr;
  int a = 1, b = 2;
};

TEST_F(KavloEnvTest, EmptyEnvironmentReadsNullAndFalse) {
  EXPECT_EQ(nullptr, KavloEnv_get_value(env, ENV_LOGGER));
  EXPECT_EQ(nullptr, KavloEnv_get_value(env, "preprocessors_list"));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_OPTS_HANDLER));
  EXPECT_FALSE(KavloEnv_has_value(env, "hash_timers"));
  EXPECT_EQ(nullptr, KavloEnv_remove_value(env, "hash_timers"));
  EXPECT_EQ(nullptr, KavloEnv_remove_value(env, ENV_LOGGER));
  EXPECT_FALSE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  EXPECT_FALSE(KavloEnv_has_flag(env, "_kavlo_core_init_"));
  EXPECT_FALSE(KavloEnv_remove_flag(env, "_kavlo_core_init_"));
}

/* Every key of the slot table reaches its own slot. */
TEST_F(KavloEnvTest, ServiceKeysUseDistinctSlots) {
  const char* keys[] = {
      ENV_LOGGER, ENV_STREAM_MANAGER, ENV_STRING_MGR, ENV_WORD_NUMBER_MGR,
      ENV_NODE_MGR, ENV_ERROR_MANAGER, ENV_EXPR_MANAGER, ENV_WFF_PRINTER,
      ENV_IWFF_PRINTER, ENV_SEXP_PRINTER, ENV_NORMALIZER, ENV_OPTS_HANDLER,
      ENV_SYMB_TABLE, ENV_FLAT_HIERARCHY, ENV_PROP_DB, ENV_HRC_HIERARCHY,
      ENV_FSM_BUILDER, ENV_DD_MGR, ENV_DD_VARS_HANDLER, ENV_TRACE_MGR,
      ENV_SEXP_FSM, ENV_BOOL_FSM, ENV_BDD_FSM, ENV_BE_FSM, ENV_BOOL_ENCODER,
      ENV_BDD_ENCODER, ENV_BE_ENCODER, ENV_TBLT_ENCODER, ENV_FLATTENER,
      ENV_DEPENDENCY, ENV_MASTER_LOGIC_RECOGNIZER, ENV_PROBLEM_DB,
      ENV_BOOLEANIZE_HASH};
  const int n = sizeof(keys) / sizeof(keys[0]);
  ASSERT_EQ(33, n);
  static int cells[33];
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(i, keys[i][1] - '!') << keys[i];
    KavloEnv_set_value(env, keys[i], &cells[i]);
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(&cells[i], KavloEnv_get_value(env, keys[i])) << keys[i];
  }
  for (int i = 0; i < n; ++i) KavloEnv_remove_value(env, keys[i]);
}

TEST_F(KavloEnvTest, OnlyTheSecondCharacterSelectsTheSlot) {
  KavloEnv_set_value(env, ENV_OPTS_HANDLER, &a);
  EXPECT_EQ(&a, KavloEnv_get_value(env, "+,"));
  EXPECT_EQ(&a, KavloEnv_get_value(env, "+,_anything_else"));
  EXPECT_TRUE(KavloEnv_has_value(env, "+,x"));
  /* A slot key is not a named value and vice versa. */
  EXPECT_EQ(nullptr, KavloEnv_get_value(env, ",_opts_handler"));
  /* Bytes above '~' still address slots of their own. */
  KavloEnv_set_value(env, "+\xFE_high", &b);
  EXPECT_EQ(&b, KavloEnv_get_value(env, "+\xFE"));
  EXPECT_EQ(&a, KavloEnv_get_value(env, ENV_OPTS_HANDLER));
}

/* "+" alone or followed by a blank or control character has no slot: it is
   kept as a named value rather than addressing outside the slot table. */
TEST_F(KavloEnvTest, PlusWithoutSlotCharacterIsANamedKey) {
  KavloEnv_set_value(env, "+", &a);
  KavloEnv_set_value(env, "+ x", &b);
  EXPECT_EQ(&a, KavloEnv_get_value(env, "+"));
  EXPECT_EQ(&b, KavloEnv_get_value(env, "+ x"));
  EXPECT_EQ(nullptr, KavloEnv_get_value(env, "+ y"));
}

TEST_F(KavloEnvTest, SetReplaceAndRemove) {
  for (const char* key : {ENV_DD_MGR, "_kavlo_core_init_funs_"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(nullptr, KavloEnv_set_or_replace_value(env, key, &a));
    EXPECT_EQ(&a, KavloEnv_get_value(env, key));
    EXPECT_EQ(&a, KavloEnv_set_or_replace_value(env, key, &b));
    EXPECT_EQ(&b, KavloEnv_get_value(env, key));
    KavloEnv_set_value(env, key, &a); /* overwrites, frees nothing */
    EXPECT_EQ(&a, KavloEnv_remove_value(env, key));
    EXPECT_FALSE(KavloEnv_has_value(env, key));
    EXPECT_EQ(nullptr, KavloEnv_get_value(env, key));
    EXPECT_EQ(nullptr, KavloEnv_remove_value(env, key));
  }
}

TEST_F(KavloEnvTest, NamedValuesCompareByTextAndCopyTheKey) {
  std::string key = "preprocessors_list";
  KavloEnv_set_value(env, key.c_str(), &a);
  key[0] = 'X'; /* the caller's text may change afterwards */
  const std::string other = "preprocessors_list";
  EXPECT_EQ(&a, KavloEnv_get_value(env, other.c_str()));
  EXPECT_EQ(nullptr, KavloEnv_get_value(env, key.c_str()));
  /* Small integers are stored as pointer words. */
  KavloEnv_set_value(env, "_kavlo_core_init_funs_num_", PTR_FROM_INT(void*, 6));
  EXPECT_EQ(6, PTR_TO_INT(KavloEnv_get_value(env, "_kavlo_core_init_funs_num_")));
}

TEST_F(KavloEnvTest, NullNamedValueIsNotPresent) {
  KavloEnv_set_value(env, "hash_timers", nullptr);
  EXPECT_FALSE(KavloEnv_has_value(env, "hash_timers"));
  EXPECT_EQ(nullptr, KavloEnv_remove_value(env, "hash_timers"));
}

TEST_F(KavloEnvTest, Flags) {
  KavloEnv_set_flag(env, "f", false);
  EXPECT_TRUE(KavloEnv_has_flag(env, "f"));
  EXPECT_FALSE(KavloEnv_get_flag(env, "f"));
  EXPECT_FALSE(KavloEnv_remove_flag(env, "f"));
  EXPECT_FALSE(KavloEnv_has_flag(env, "f"));

  KavloEnv_set_flag(env, "_kavlo_core_init_", true);
  EXPECT_TRUE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  EXPECT_TRUE(KavloEnv_has_flag(env, "_kavlo_core_init_"));
  KavloEnv_set_flag(env, "_kavlo_core_init_", false);
  EXPECT_FALSE(KavloEnv_get_flag(env, "_kavlo_core_init_"));
  KavloEnv_set_flag(env, "_kavlo_core_init_", true);
  EXPECT_TRUE(KavloEnv_remove_flag(env, "_kavlo_core_init_"));
  EXPECT_FALSE(KavloEnv_has_flag(env, "_kavlo_core_init_"));
  /* Flags and named values are separate. */
  KavloEnv_set_flag(env, "x", true);
  EXPECT_FALSE(KavloEnv_has_value(env, "x"));
}

/* The handled hash is created once, shared, and freed with the environment
   (LeakSanitizer checks that it is freed, ASan that it is freed once). */
TEST_F(KavloEnvTest, HandledHashIsCreatedOnceAndOwnedByTheEnvironment) {
  hash_ptr h = KavloEnv_get_handled_hash_ptr(env, "ewnh");
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(h, KavloEnv_get_handled_hash_ptr(env, "ewnh"));
  EXPECT_EQ((void*)h, KavloEnv_get_value(env, "ewnh"));
  insert_assoc(h, &a, &b);
  EXPECT_EQ((node_ptr)&b, find_assoc(KavloEnv_get_handled_hash_ptr(env, "ewnh"), &a));

  hash_ptr h2 = KavloEnv_get_handled_hash_ptr(env, "env_invgen_hash");
  EXPECT_NE(h, h2);
  /* Removing the named value does not give up the environment's table. */
  EXPECT_EQ((void*)h2, KavloEnv_remove_value(env, "env_invgen_hash"));
}

/* An existing named value is returned as it is. */
TEST_F(KavloEnvTest, HandledHashReturnsExistingValue) {
  hash_ptr own = new_assoc();
  KavloEnv_set_value(env, "___structural_NNF_hash___", own);
  EXPECT_EQ(own, KavloEnv_get_handled_hash_ptr(env, "___structural_NNF_hash___"));
  free_assoc(own);
}

TEST(KavloEnvLifecycle, DestroyLeavesStoredValuesAlone) {
  KavloEnv_ptr env = KavloEnv_create();
  int* service = new int(42);
  KavloEnv_set_value(env, ENV_NODE_MGR, service);
  KavloEnv_set_value(env, "named", service);
  KavloEnv_set_flag(env, "flag", true);
  KavloEnv_destroy(env);
  EXPECT_EQ(42, *service);
  delete service;
}

}  // namespace
