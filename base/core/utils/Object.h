/* The header of every class record of the core.

   An Object carries the two universal virtual operations, finalize and
   copy, and an optional destroy hook. Destroying or copying goes through
   the header, so a caller needs not know the concrete class. */
#ifndef TESK_BASE_CORE_UTILS_OBJECT_H
#define TESK_BASE_CORE_UTILS_OBJECT_H

#include "base/core/utils/defs.h"

typedef struct Object_TAG* Object_ptr;

#define OBJECT(x) ((Object_ptr)(x))
#define OBJECT_CHECK_INSTANCE(x) core_assert(OBJECT(x) != NULL)

/* Asked before finalize: finalize runs only when it answers true. */
typedef boolean (*Object_DestroyHook)(Object_ptr self, void* arg);
/* Releases the object. */
typedef void (*Object_Finalize)(Object_ptr self, void* arg);
/* Duplicates the object. */
typedef Object_ptr (*Object_Copy)(const Object_ptr self);

/* Calls finalize(self, arg) unless a destroy hook is set and answers false;
   the argument is passed through to the hook and to finalize unchanged. */
void Object_destroy(Object_ptr self, void* arg);

/* Calls the object's copy operation. */
Object_ptr Object_copy(const Object_ptr self);

#endif
