/* A named stopwatch of processor time. */
#ifndef TESK_BASE_CORE_UTILS_TIMER_H
#define TESK_BASE_CORE_UTILS_TIMER_H

#include <stdio.h>

#include "base/core/utils/defs.h"

typedef struct Timer_TAG* Timer_ptr;

#define TIMER(x) ((Timer_ptr)(x))
#define TIMER_CHECK_INSTANCE(x) core_assert(TIMER(x) != NULL)

/* A stopped timer with no time and no laps; the name is copied. */
Timer_ptr Timer_create(const char* name);
void Timer_destroy(Timer_ptr self);

boolean Timer_is_running(const Timer_ptr self);
/* Counts a lap and (re)starts the current run now; tells whether the timer
   was already running (the time of that run is then dropped). */
boolean Timer_start(Timer_ptr self);
/* Adds the current run to the elapsed time; tells whether it was running. */
boolean Timer_stop(Timer_ptr self);
/* Zeroes time and laps; a running timer starts a new run now. Tells whether
   the timer is running. */
boolean Timer_reset(Timer_ptr self);

/* Elapsed milliseconds, the current run included. */
int64_t Timer_get_msec(const Timer_ptr self);
int64_t Timer_get_laps(const Timer_ptr self);

/* One report line: "TIMER name # text # msec # laps laps # Running|Stopped". */
void Timer_print(const Timer_ptr self, FILE* out, const char* msg);

#endif
