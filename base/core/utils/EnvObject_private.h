/* Layout of EnvObject and the routines of derived classes. */
#ifndef TESK_BASE_CORE_UTILS_ENVOBJECT_PRIVATE_H
#define TESK_BASE_CORE_UTILS_ENVOBJECT_PRIVATE_H

#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Object_private.h"

typedef struct EnvObject_TAG {
  Object __parent__;
  KavloEnv_ptr environment;
} EnvObject;

/* object_init, stores the environment, sets finalize to env_object_finalize
   and copy to env_object_copy. */
void env_object_init(EnvObject_ptr self, const KavloEnv_ptr env);
void env_object_deinit(EnvObject_ptr self);
/* object_copy_aux, then copies the environment. */
void env_object_copy_aux(const EnvObject_ptr self, EnvObject_ptr copy);
/* A new bare EnvObject filled by env_object_copy_aux. */
Object_ptr env_object_copy(const Object_ptr self);
/* env_object_deinit, then frees the record (a null record is ignored). */
void env_object_finalize(Object_ptr self, void* arg);

#endif
