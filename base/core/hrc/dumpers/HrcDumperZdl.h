/* The ZDL hierarchy dumper: writes the module hierarchy back as a ZDL
   model, one MODULE per module type, framed by comment headers, followed
   by the syntax errors of the last parse as comments. Expressions are
   written by the environment's expression printer. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERZDL_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERZDL_H

#include <stdio.h>

#include "base/core/hrc/dumpers/HrcDumper.h"

typedef struct HrcDumperZdl_TAG* HrcDumperZdl_ptr;
#define HRC_DUMPER_ZDL(x) ((HrcDumperZdl_ptr)(x))
#define HRC_DUMPER_ZDL_CHECK_INSTANCE(x) core_assert(HRC_DUMPER_ZDL(x) != NULL)

/* The dumper of the "zdl" format. */
HrcDumper_ptr HrcDumperZdl_create(const KavloEnv_ptr env, FILE* output);

#endif
