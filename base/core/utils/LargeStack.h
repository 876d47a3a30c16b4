/* Running a routine on a thread of its own with a large stack.

   The model's expressions are walked recursively (reader actions, type
   checker, flattener, printers, booleaniser); a model with long chains of
   operators needs far more stack than the 8 MiB of a main thread. The
   stack is reserved up front and its pages are only committed as the
   recursion reaches them. */
#ifndef TESK_BASE_CORE_UTILS_LARGESTACK_H
#define TESK_BASE_CORE_UTILS_LARGESTACK_H

#include <stddef.h>

/* The stack the program's work runs on: 1 GiB. */
#define LARGE_STACK_DEFAULT_SIZE ((size_t)1 << 30)

/* Runs fn(arg) on a new thread with a stack of the given size and returns
   its result once the thread has ended. When no such thread can be made,
   fn runs on the calling thread. */
int LargeStack_run(size_t stack_size, int (*fn)(void*), void* arg);

#endif
