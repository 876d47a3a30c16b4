/* The hierarchy package: the environment's module hierarchy, the table of
   hierarchy dumper factories, and the dump of the hierarchy.

   The package stores the root HrcNode under "+0_hrc_hierarchy" (empty
   until the model is flattened) and the factory record under
   "ENV_HRC_DUMPER_FACTORIES". A dump walks the hierarchy and hands each
   snippet to a dumper of the requested format (HrcDumper.h). */
#ifndef TESK_BASE_CORE_HRC_HRC_H
#define TESK_BASE_CORE_HRC_HRC_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/hrc/dumpers/HrcDumper.h"
#include "base/core/utils/defs.h"

#define ENV_HRC_DUMPER_FACTORIES "ENV_HRC_DUMPER_FACTORIES"

/* Formats of a dump. */
typedef enum HrcDumperFormat_TAG {
  HDF_INVALID = 0,
  HDF_DEBUG = 1,
  HDF_ZDL = 2,
  HDF_XML = 3
} HrcDumperFormat;

/* Makes a dumper writing to the file. */
typedef HrcDumper_ptr (*HrcDumperFactory)(const KavloEnv_ptr env, FILE* output);

typedef struct HrcDumperFactories_TAG* HrcDumperFactories_ptr;

/* Package set-up: an empty root node and the factories of the three
   formats. */
void hrc_pkg_init(KavloEnv_ptr env);
/* Removes and destroys the hierarchy and the factory record. */
void hrc_pkg_quit(KavloEnv_ptr env);

/* A record of three null factories (ZDL, XML, debug). */
HrcDumperFactories_ptr HrcDumperFactories_create(void);
/* Null is accepted. */
void HrcDumperFactories_destroy(HrcDumperFactories_ptr self);
/* The environment's hierarchy dumper factories, or null when none is stored. */
HrcDumperFactories_ptr HrcDumperFactories_get(const KavloEnv_ptr env);
/* An invalid format ends the process (status 4): validate it first. */
void HrcDumperFactories_set_factory(HrcDumperFactories_ptr self, HrcDumperFactory factory,
                                    HrcDumperFormat format);
HrcDumperFactory HrcDumperFactories_get_factory(HrcDumperFactories_ptr self,
                                                HrcDumperFormat format);

/* "debug", "zdl", "xml" (exact text); HDF_INVALID for anything else. */
HrcDumperFormat HrcDumperFormat_from_string(const char* text);
/* The text of a format, or null. */
const char* HrcDumperFormat_to_string(HrcDumperFormat format);
/* "debug, zdl, xml". */
const char* HrcDumperFormat_get_available(void);

/* A dumper of the format from the environment's factories. */
HrcDumper_ptr Hrc_create_dumper(const KavloEnv_ptr env, FILE* output, HrcDumperFormat format);

/* Dumps the environment's hierarchy in the format on the file (which the
   dumper closes unless it is the output or error stream). 0 on success, 1
   when an error ended the dump (what was written stays written). */
int Hrc_dump_model(const KavloEnv_ptr env, HrcDumperFormat format, FILE* output,
                   boolean use_mod_suffix, boolean use_indentation);

/* The dump walk over the hierarchy below the root. */
void Hrc_dump_hierarchy(HrcNode_ptr root, HrcDumper_ptr dumper);

#endif
