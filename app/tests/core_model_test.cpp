/* The built model over the whole core: the compile package comes up with
   the FSM builder, the steps build every FSM, and the core's shut-down and
   reset take them down in order (the sanitizers catch what is freed late
   or twice). */
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "app/app.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/mc/mc.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/StreamMgr.h"
#include "tests/support/temp_file.h"

class CoreModelTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  TempFile model{
      "MODULE main\nVAR x : boolean; s : {a, b, c};\nIVAR go : boolean;\n"
      "ASSIGN init(x) := FALSE; next(x) := go ? !x : x;\n"
      "  next(s) := case s = a : {b, c}; TRUE : a; esac;\nJUSTICE x\n"};

  void SetUp() override
  {
    KavloCore_init_data();
    env = KavloEnv_create();
    KavloCore_init(env, nullptr, 0);
  }
  void TearDown() override { KavloEnv_destroy(env); }

  /* The environment's compilation status. */
  cmp_struct_ptr status() { return cmp_struct_get(env); }

  /* Reads, flattens and builds every FSM of the model. */
  void build()
  {
    ASSERT_EQ(0, Parser_read_model(env, model.path.c_str()));
    ASSERT_EQ(0, Compile_flatten_model(env, true));
    ASSERT_EQ(0, Compile_encode_variables(env, NULL, false));
    ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
    ASSERT_EQ(0, Compile_create_boolean_model(env));
    for (const char* key : {ENV_SEXP_FSM, ENV_BOOL_FSM, ENV_BDD_FSM}) {
      EXPECT_TRUE(KavloEnv_has_value(env, key)) << key;
    }
  }
};

TEST_F(CoreModelTest, TheCoreStartsTheBuilderAndStopsEveryFsm)
{
  EXPECT_TRUE(KavloEnv_has_value(env, ENV_FSM_BUILDER));
  ASSERT_NO_FATAL_FAILURE(build());
  KavloCore_quit(env);
  for (const char* key : {ENV_FSM_BUILDER, ENV_SEXP_FSM, ENV_BOOL_FSM, ENV_BDD_FSM}) {
    EXPECT_FALSE(KavloEnv_has_value(env, key)) << key;
  }
  EXPECT_EQ(nullptr, status());
}

TEST_F(CoreModelTest, ResetStartsAgainFromNothing)
{
  ASSERT_NO_FATAL_FAILURE(build());
  KavloCore_reset(env);
  for (const char* key : {ENV_SEXP_FSM, ENV_BOOL_FSM, ENV_BDD_FSM, ENV_BDD_ENCODER}) {
    EXPECT_FALSE(KavloEnv_has_value(env, key)) << key;
  }
  EXPECT_TRUE(KavloEnv_has_value(env, ENV_FSM_BUILDER));
  ASSERT_NE(nullptr, status());
  EXPECT_FALSE(cmp_struct_get_build_model(status()));
  /* the model can be built again after the reset */
  ASSERT_NO_FATAL_FAILURE(build());
  KavloCore_quit(env);
}

/* The core's start-up installs the checkers: the properties of a model
   read and built over the whole core are checked, also after a reset. */
TEST_F(CoreModelTest, PropertiesAreCheckedOverTheCore)
{
  TempFile mode{
      "MODULE main\nVAR mode : {idle, busy, done, fail};\n"
      "ASSIGN init(mode) := idle;\n"
      "  next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, fail};"
      " TRUE : mode; esac;\n"
      "SPEC EF mode = done\nCOMPUTE MIN [ mode = idle, mode = done ]\n"};
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  StreamMgr_set_output_stream(StreamMgr_get(env), out);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(0, Parser_read_model(env, mode.path.c_str()));
    ASSERT_EQ(0, Compile_flatten_model(env, true));
    ASSERT_EQ(0, Compile_encode_variables(env, NULL, false));
    ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
    PropDbAccessor_ptr db = PropDbAccessor_get(env);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(0, mc_verify_prop_checking_partition(env, PropDbAccessor_get_prop_at_index(db, i)));
    }
    KavloCore_reset(env);
  }
  StreamMgr_set_output_stream(StreamMgr_get(env), stdout); /* closes out */
  const std::string verdicts =
      "-- specification EF mode = done  is true\n"
      "-- the result of MIN [ mode = idle , mode = done ]  is 2\n";
  EXPECT_EQ(verdicts + verdicts, std::string(buf, len));
  free(buf);
  KavloCore_quit(env);
}
