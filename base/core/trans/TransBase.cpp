#include "base/core/trans/TransBase.h"

#include "base/core/trans/TransBase_private.h"
#include "kdd/util/util.h"

static void trans_base_finalize(Object_ptr object, void* arg);
static Object_ptr trans_base_copy(const Object_ptr object);

TransBase_ptr TransBase_create(const KavloEnv_ptr env, const TransType trans_type)
{
  TransBase_ptr self = ALLOC(TransBase, 1);
  TRANS_BASE_CHECK_INSTANCE(self);
  trans_base_init(self, env, trans_type);
  return self;
}

void TransBase_destroy(TransBase_ptr self)
{
  TRANS_BASE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

TransBase_ptr TransBase_copy(const TransBase_ptr self)
{
  TRANS_BASE_CHECK_INSTANCE(self);
  return TRANS_BASE(Object_copy(OBJECT(self)));
}

TransType TransBase_get_type(const TransBase_ptr self)
{
  TRANS_BASE_CHECK_INSTANCE(self);
  return self->trans_type;
}

void trans_base_init(TransBase_ptr self, const KavloEnv_ptr env, const TransType trans_type)
{
  env_object_init(ENV_OBJECT(self), env);
  self->trans_type = trans_type;
  OBJECT(self)->finalize = trans_base_finalize;
  OBJECT(self)->copy = trans_base_copy;
}

void trans_base_deinit(TransBase_ptr self) { env_object_deinit(ENV_OBJECT(self)); }

void trans_base_copy_aux(const TransBase_ptr self, TransBase_ptr copy)
{
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->trans_type = self->trans_type;
}

static void trans_base_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  TransBase_ptr self = TRANS_BASE(object);
  trans_base_deinit(self);
  FREE(self);
}

static Object_ptr trans_base_copy(const Object_ptr object)
{
  TransBase_ptr self = TRANS_BASE(object);
  TransBase_ptr copy = ALLOC(TransBase, 1);
  TRANS_BASE_CHECK_INSTANCE(copy);
  trans_base_copy_aux(self, copy);
  return OBJECT(copy);
}
