/* Running a routine on a thread with a large stack. */
#include "base/core/utils/LargeStack.h"

#include <pthread.h>

namespace {

struct LargeStackCall {
  int (*fn)(void*);
  void* arg;
  int result;
};

void* large_stack_main(void* data)
{
  LargeStackCall* call = static_cast<LargeStackCall*>(data);
  call->result = call->fn(call->arg);
  return nullptr;
}

}  // namespace

int LargeStack_run(size_t stack_size, int (*fn)(void*), void* arg)
{
  LargeStackCall call{fn, arg, 0};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fn(arg);
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, stack_size) == 0 &&
                               pthread_create(&thread, &attr, large_stack_main, &call) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return fn(arg);
  pthread_join(thread, nullptr);
  return call.result;
}
