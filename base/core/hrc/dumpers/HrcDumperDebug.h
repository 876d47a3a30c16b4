/* The debug hierarchy dumper: writes the dump walk as a trace, one line per
   snippet naming its kind and whether it opens ("Begin "), closes ("End ")
   or is a single item (both), indented by the walk's depth. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERDEBUG_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERDEBUG_H

#include <stdio.h>

#include "base/core/hrc/dumpers/HrcDumper.h"

typedef struct HrcDumperDebug_TAG* HrcDumperDebug_ptr;
#define HRC_DUMPER_DEBUG(x) ((HrcDumperDebug_ptr)(x))
#define HRC_DUMPER_DEBUG_CHECK_INSTANCE(x) core_assert(HRC_DUMPER_DEBUG(x) != NULL)

/* The dumper of the "debug" format. */
HrcDumper_ptr HrcDumperDebug_create(const KavloEnv_ptr env, FILE* output);

#endif
