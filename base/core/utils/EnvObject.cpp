/* The environment object base. */
#include "base/core/utils/EnvObject_private.h"

EnvObject_ptr EnvObject_create(const KavloEnv_ptr env) {
  EnvObject_ptr self = ALLOC(EnvObject, 1);
  ENV_OBJECT_CHECK_INSTANCE(self);
  env_object_init(self, env);
  return self;
}

void EnvObject_destroy(EnvObject_ptr self) { Object_destroy(OBJECT(self), NULL); }

KavloEnv_ptr EnvObject_get_environment(const EnvObject_ptr self) {
  return self->environment;
}

void env_object_init(EnvObject_ptr self, const KavloEnv_ptr env) {
  object_init(OBJECT(self));
  self->environment = env;
  OBJECT(self)->finalize = env_object_finalize;
  OBJECT(self)->copy = env_object_copy;
}

void env_object_deinit(EnvObject_ptr self) { object_deinit(OBJECT(self)); }

void env_object_copy_aux(const EnvObject_ptr self, EnvObject_ptr copy) {
  object_copy_aux(OBJECT(self), OBJECT(copy));
  copy->environment = self->environment;
}

Object_ptr env_object_copy(const Object_ptr self) {
  EnvObject_ptr copy = ALLOC(EnvObject, 1);
  ENV_OBJECT_CHECK_INSTANCE(copy);
  env_object_copy_aux(ENV_OBJECT(self), copy);
  return OBJECT(copy);
}

void env_object_finalize(Object_ptr self, void* arg) {
  UNUSED_PARAM(arg);
  if (self == NULL) return;
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}
