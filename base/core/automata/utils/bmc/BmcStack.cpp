/* The node stack: one array, doubled when full. */
#include "base/core/automata/utils/bmc/BmcStack.h"

#include <stdlib.h>
#include <string.h>

#include "base/core/utils/ErrorMgr.h"

typedef struct Bmc_Stack_TAG {
  KavloEnv_ptr env;
  unsigned int capacity;
  unsigned int size;
  node_ptr* data;
} Bmc_Stack;

Bmc_Stack_ptr Bmc_Stack_new_stack(const KavloEnv_ptr env)
{
  Bmc_Stack_ptr self = static_cast<Bmc_Stack_ptr>(malloc(sizeof(Bmc_Stack)));
  node_ptr* data =
      static_cast<node_ptr*>(calloc(BMC_STACK_INITIAL_CAPACITY, sizeof(node_ptr)));
  if (self == NULL || data == NULL) {
    free(self);
    free(data);
    ErrorMgr_internal_error(ErrorMgr_get(env), "Bmc_Stack_new_stack: Out of Memory");
  }
  self->env = env;
  self->capacity = BMC_STACK_INITIAL_CAPACITY;
  self->size = 0;
  self->data = data;
  return self;
}

void Bmc_Stack_push(Bmc_Stack_ptr self, node_ptr node)
{
  if (self->size >= self->capacity) {
    const unsigned int capacity = self->capacity * 2;
    node_ptr* data = static_cast<node_ptr*>(malloc(capacity * sizeof(node_ptr)));
    if (data == NULL) {
      ErrorMgr_internal_error(ErrorMgr_get(self->env), "Bmc_Stack_push: Out of Memory");
    }
    memcpy(data, self->data, self->size * sizeof(node_ptr));
    free(self->data);
    self->data = data;
    self->capacity = capacity;
  }
  self->data[self->size++] = node;
}

node_ptr Bmc_Stack_pop(Bmc_Stack_ptr self)
{
  core_assert(self->size > 0);
  return self->data[--self->size];
}

node_ptr Bmc_Stack_top(Bmc_Stack_ptr self)
{
  core_assert(self->size > 0);
  return self->data[self->size - 1];
}

unsigned int Bmc_Stack_size(Bmc_Stack_ptr self) { return self->size; }

unsigned int Bmc_Stack_get_capacity(Bmc_Stack_ptr self) { return self->capacity; }

void Bmc_Stack_delete(Bmc_Stack_ptr self)
{
  free(self->data);
  free(self);
}
