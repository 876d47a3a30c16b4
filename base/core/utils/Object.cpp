/* The Object header. */
#include "base/core/utils/Object_private.h"

void Object_destroy(Object_ptr self, void* arg) {
  if (self->destroy_hook == NULL || self->destroy_hook(self, arg)) {
    self->finalize(self, arg);
  }
}

Object_ptr Object_copy(const Object_ptr self) { return self->copy(self); }

void object_init(Object_ptr self) {
  self->destroy_hook = NULL;
  self->finalize = object_finalize;
  self->copy = object_copy;
}

void object_deinit(Object_ptr self) {
  self->destroy_hook = NULL;
  self->finalize = NULL;
  self->copy = NULL;
}

void object_copy_aux(const Object_ptr self, Object_ptr copy) {
  copy->destroy_hook = self->destroy_hook;
  copy->finalize = self->finalize;
  copy->copy = self->copy;
}

void object_finalize(Object_ptr self, void* arg) {
  UNUSED_PARAM(arg);
  object_deinit(self);
  error_unreachable_code_msg_fn("object_finalize");
}

Object_ptr object_copy(const Object_ptr self) {
  UNUSED_PARAM(self);
  error_unreachable_code_msg_fn("object_copy");
}
