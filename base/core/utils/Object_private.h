/* Layout of the Object header and the routines of derived classes. */
#ifndef TESK_BASE_CORE_UTILS_OBJECT_PRIVATE_H
#define TESK_BASE_CORE_UTILS_OBJECT_PRIVATE_H

#include "base/core/utils/Object.h"

typedef struct Object_TAG {
  Object_DestroyHook destroy_hook; /* may be null */
  Object_Finalize finalize;
  Object_Copy copy;
} Object;

/* Hook null, finalize object_finalize, copy object_copy. */
void object_init(Object_ptr self);
/* Sets the three header fields to null. */
void object_deinit(Object_ptr self);
/* Copies the three header fields from self to copy. */
void object_copy_aux(const Object_ptr self, Object_ptr copy);

/* Default finalize and copy of a class that did not override them: both are
   impossible cases and end the process with code 4. */
[[noreturn]] void object_finalize(Object_ptr self, void* arg);
[[noreturn]] Object_ptr object_copy(const Object_ptr self);

#endif
