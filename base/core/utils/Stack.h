/* Pointer stack whose array grows and shrinks with its contents. */
#ifndef TESK_BASE_CORE_UTILS_STACK_H
#define TESK_BASE_CORE_UTILS_STACK_H

#include "base/core/utils/defs.h"

typedef struct Stack_TAG {
  size_t capacity; /* slots of items */
  size_t top;      /* number of elements; the top one is items[top - 1] */
  void** items;
} Stack;
typedef Stack* Stack_ptr;

#define STACK(x) ((Stack_ptr)(x))

/* Stacks start with 128 slots and never shrink below that. */
#define STACK_DEFAULT_CAPACITY 128

Stack_ptr Stack_create(void);
/* capacity must be at least 1; smaller values are taken as 1. */
Stack_ptr Stack_create_with_size(int capacity);
void Stack_destroy(Stack_ptr self);
Stack_ptr Stack_copy(const Stack_ptr self);

void Stack_push(Stack_ptr self, void* element);
/* Popping or reading an empty stack is a misuse that ends the process. */
void* Stack_pop(Stack_ptr self);
void* Stack_top(const Stack_ptr self);
size_t Stack_get_size(const Stack_ptr self);
boolean Stack_is_empty(const Stack_ptr self);

#endif
