#include "base/core/utils/Stack.h"

#include <string.h>

Stack_ptr Stack_create(void) { return Stack_create_with_size(STACK_DEFAULT_CAPACITY); }

Stack_ptr Stack_create_with_size(int capacity)
{
  Stack_ptr self = ALLOC(Stack, 1);
  self->capacity = capacity < 1 ? 1 : (size_t)capacity;
  self->top = 0;
  self->items = ALLOC(void*, self->capacity);
  return self;
}

void Stack_destroy(Stack_ptr self)
{
  FREE(self->items);
  FREE(self);
}

Stack_ptr Stack_copy(const Stack_ptr self)
{
  Stack_ptr res = ALLOC(Stack, 1);
  res->capacity = self->capacity;
  res->top = self->top;
  res->items = ALLOC(void*, self->capacity);
  memcpy(res->items, self->items, sizeof(void*) * self->capacity);
  return res;
}

void Stack_push(Stack_ptr self, void* element)
{
  if (self->top == self->capacity) {
    self->capacity *= 2;
    self->items = REALLOC(void*, self->items, self->capacity);
  }
  self->items[self->top++] = element;
}

void* Stack_pop(Stack_ptr self)
{
  if (self->top == 0) error_unreachable_code();
  if (self->capacity > STACK_DEFAULT_CAPACITY &&
      (double)self->top / (double)self->capacity < 0.25) {
    self->capacity /= 2;
    self->items = REALLOC(void*, self->items, self->capacity);
  }
  return self->items[--self->top];
}

void* Stack_top(const Stack_ptr self)
{
  if (self->top == 0) error_unreachable_code();
  return self->items[self->top - 1];
}

size_t Stack_get_size(const Stack_ptr self) { return self->top; }

boolean Stack_is_empty(const Stack_ptr self) { return self->top == 0; }
