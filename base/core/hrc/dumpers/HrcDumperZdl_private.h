/* Layout of HrcDumperZdl and the routines of derived dumpers. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERZDL_PRIVATE_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERZDL_PRIVATE_H

#include "base/core/hrc/dumpers/HrcDumperZdl.h"
#include "base/core/hrc/dumpers/HrcDumper_private.h"

typedef struct HrcDumperZdl_TAG {
  HrcDumper __parent__;
} HrcDumperZdl;

void hrc_dumper_zdl_init(HrcDumperZdl_ptr self, const KavloEnv_ptr env, FILE* output);
void hrc_dumper_zdl_deinit(HrcDumperZdl_ptr self);
void hrc_dumper_zdl_finalize(Object_ptr object, void* dummy);

void hrc_dumper_zdl_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                 const HrcDumperInfo* info);
/* "-- " and the text, no newline. */
void hrc_dumper_zdl_dump_comment(HrcDumper_ptr self, const char* text);
/* A newline, a rule of "=" and, for a non-empty title, the centred title
   and a second rule, all as comments. */
void hrc_dumper_zdl_dump_header(HrcDumper_ptr self, const char* text);
/* Nothing in the core. */
void hrc_dumper_zdl_dump_annotations(HrcDumper_ptr self);

#endif
