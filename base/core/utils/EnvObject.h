/* Base of the core's classes whose objects belong to one environment. */
#ifndef TESK_BASE_CORE_UTILS_ENVOBJECT_H
#define TESK_BASE_CORE_UTILS_ENVOBJECT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

typedef struct EnvObject_TAG* EnvObject_ptr;

#define ENV_OBJECT(x) ((EnvObject_ptr)(x))
#define ENV_OBJECT_CHECK_INSTANCE(x) core_assert(ENV_OBJECT(x) != NULL)

/* A bare EnvObject owned by the caller (destroy with EnvObject_destroy). */
EnvObject_ptr EnvObject_create(const KavloEnv_ptr env);
/* Object_destroy with a null argument. */
void EnvObject_destroy(EnvObject_ptr self);
/* The owning environment (not owned by the object). */
KavloEnv_ptr EnvObject_get_environment(const EnvObject_ptr self);

#endif
