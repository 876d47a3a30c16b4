/* Tests of the Object header and the EnvObject base, with a small derived
   class built the way every class of the core is. */
#include <gtest/gtest.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/Object_private.h"

namespace {

/* A reference-counted class: shared by several holders, finalized when the
   last one lets it go. */
typedef struct Counted_TAG {
  EnvObject __parent__;
  int refs;
  int* payload; /* owned */
} Counted;
typedef Counted* Counted_ptr;
#define COUNTED(x) ((Counted_ptr)(x))

void* last_finalize_arg = nullptr;
int finalize_calls = 0;
int hook_calls = 0;

boolean counted_hook(Object_ptr self, void* arg) {
  ++hook_calls;
  last_finalize_arg = arg;
  return --COUNTED(self)->refs == 0;
}

void counted_finalize(Object_ptr object, void* arg) {
  Counted_ptr self = COUNTED(object);
  ++finalize_calls;
  last_finalize_arg = arg;
  delete self->payload;
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

void counted_copy_aux(const Counted_ptr self, Counted_ptr copy) {
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->refs = 1;
  copy->payload = new int(*self->payload);
}

Object_ptr counted_copy(const Object_ptr object) {
  Counted_ptr copy = ALLOC(Counted, 1);
  counted_copy_aux(COUNTED(object), copy);
  return OBJECT(copy);
}

Counted_ptr Counted_create(KavloEnv_ptr env, int value) {
  Counted_ptr self = ALLOC(Counted, 1);
  env_object_init(ENV_OBJECT(self), env);
  self->refs = 1;
  self->payload = new int(value);
  OBJECT(self)->finalize = counted_finalize;
  OBJECT(self)->copy = counted_copy;
  OBJECT(self)->destroy_hook = counted_hook;
  return self;
}

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = KavloEnv_create();
    finalize_calls = hook_calls = 0;
    last_finalize_arg = nullptr;
  }
  void TearDown() override { KavloEnv_destroy(env); }
  KavloEnv_ptr env = nullptr;
};

TEST_F(ObjectTest, EnvObjectCreateCopyDestroy) {
  EnvObject_ptr obj = EnvObject_create(env);
  EXPECT_EQ(env, EnvObject_get_environment(obj));
  EnvObject_ptr copy = ENV_OBJECT(Object_copy(OBJECT(obj)));
  ASSERT_NE(obj, copy);
  EXPECT_EQ(env, EnvObject_get_environment(copy));
  EXPECT_EQ(OBJECT(obj)->finalize, OBJECT(copy)->finalize);
  EXPECT_EQ(OBJECT(obj)->copy, OBJECT(copy)->copy);
  EXPECT_EQ(OBJECT(obj)->destroy_hook, OBJECT(copy)->destroy_hook);
  EXPECT_EQ((Object_Finalize)env_object_finalize, OBJECT(obj)->finalize);
  EnvObject_destroy(obj);
  EnvObject_destroy(copy);
}

TEST_F(ObjectTest, HookAnsweringFalseLeavesTheObjectAlone) {
  Counted_ptr c = Counted_create(env, 7);
  c->refs = 2; /* two holders */
  int arg;
  Object_destroy(OBJECT(c), &arg);
  EXPECT_EQ(1, hook_calls);
  EXPECT_EQ(0, finalize_calls);
  EXPECT_EQ(&arg, last_finalize_arg);
  EXPECT_EQ(7, *c->payload);
  Object_destroy(OBJECT(c), &arg); /* the last holder */
  EXPECT_EQ(2, hook_calls);
  EXPECT_EQ(1, finalize_calls);
  EXPECT_EQ(&arg, last_finalize_arg);
}

TEST_F(ObjectTest, DerivedCopyRunsTheCopyAuxChain) {
  Counted_ptr c = Counted_create(env, 5);
  Counted_ptr copy = COUNTED(Object_copy(OBJECT(c)));
  EXPECT_EQ(5, *copy->payload);
  EXPECT_NE(c->payload, copy->payload);
  EXPECT_EQ(env, EnvObject_get_environment(ENV_OBJECT(copy)));
  EXPECT_EQ((Object_DestroyHook)counted_hook, OBJECT(copy)->destroy_hook);
  /* EnvObject_destroy passes a null argument through the hook to finalize. */
  last_finalize_arg = &finalize_calls;
  EnvObject_destroy(ENV_OBJECT(copy));
  EXPECT_EQ(nullptr, last_finalize_arg);
  EnvObject_destroy(ENV_OBJECT(c));
  EXPECT_EQ(2, finalize_calls);
}

TEST_F(ObjectTest, DeinitClearsTheHeader) {
  Object obj;
  object_init(&obj);
  EXPECT_EQ(nullptr, obj.destroy_hook);
  EXPECT_EQ((Object_Finalize)object_finalize, obj.finalize);
  EXPECT_EQ((Object_Copy)object_copy, obj.copy);
  object_deinit(&obj);
  EXPECT_EQ(nullptr, obj.destroy_hook);
  EXPECT_EQ(nullptr, obj.finalize);
  EXPECT_EQ(nullptr, obj.copy);
}

TEST_F(ObjectTest, NullRecordIsIgnoredByEnvObjectFinalize) {
  env_object_finalize(nullptr, nullptr);
}

using ObjectDeathTest = ObjectTest;

TEST_F(ObjectDeathTest, PlainHeaderCannotBeDestroyedOrCopied) {
  Object obj;
  object_init(&obj);
  EXPECT_EXIT(Object_destroy(&obj, nullptr), ::testing::ExitedWithCode(4),
              ":object_finalize: reached invalid code");
  EXPECT_EXIT(Object_copy(&obj), ::testing::ExitedWithCode(4),
              ":object_copy: reached invalid code");
}

}  // namespace
