/* Layout of HrcDumperDebug and its routines. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERDEBUG_PRIVATE_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERDEBUG_PRIVATE_H

#include "base/core/hrc/dumpers/HrcDumperDebug.h"
#include "base/core/hrc/dumpers/HrcDumper_private.h"

typedef struct HrcDumperDebug_TAG {
  HrcDumper __parent__;
} HrcDumperDebug;

void hrc_dumper_debug_init(HrcDumperDebug_ptr self, const KavloEnv_ptr env, FILE* output);
void hrc_dumper_debug_deinit(HrcDumperDebug_ptr self);
void hrc_dumper_debug_finalize(Object_ptr object, void* dummy);
void hrc_dumper_debug_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                   const HrcDumperInfo* info);

#endif
