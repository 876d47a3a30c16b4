/* Processor-time stopwatch. */
#include "base/core/utils/Timer.h"

typedef struct Timer_TAG {
  int64_t start; /* -1 while stopped */
  int64_t elapsed;
  int64_t laps;
  char* name;
} Timer;

Timer_ptr Timer_create(const char* name) {
  Timer_ptr self = ALLOC(Timer, 1);
  TIMER_CHECK_INSTANCE(self);
  self->start = -1;
  self->elapsed = 0;
  self->laps = 0;
  self->name = Mem_strdup(name);
  return self;
}

void Timer_destroy(Timer_ptr self) {
  FREE(self->name);
  FREE(self);
}

boolean Timer_is_running(const Timer_ptr self) { return self->start != -1; }

boolean Timer_start(Timer_ptr self) {
  const boolean was_running = Timer_is_running(self);
  self->laps += 1;
  self->start = Util_cpu_time();
  return was_running;
}

boolean Timer_stop(Timer_ptr self) {
  const boolean was_running = Timer_is_running(self);
  if (was_running) self->elapsed += Util_cpu_time() - self->start;
  self->start = -1;
  return was_running;
}

boolean Timer_reset(Timer_ptr self) {
  const boolean running = Timer_is_running(self);
  self->elapsed = 0;
  self->laps = 0;
  if (running) self->start = Util_cpu_time();
  return running;
}

int64_t Timer_get_msec(const Timer_ptr self) {
  int64_t res = self->elapsed;
  if (Timer_is_running(self)) res += Util_cpu_time() - self->start;
  return res;
}

int64_t Timer_get_laps(const Timer_ptr self) { return self->laps; }

void Timer_print(const Timer_ptr self, FILE* out, const char* msg) {
  const long msec = (long)Timer_get_msec(self);
  if (msg != NULL) {
    fprintf(out, "TIMER %s # %s # %ld # ", self->name, msg, msec);
  }
  else {
    fprintf(out, "TIMER %s # # %ld # ", self->name, msec);
  }
  fprintf(out, "%ld laps # ", (long)self->laps);
  fputs(Timer_is_running(self) ? "Running\n" : "Stopped\n", out);
}
