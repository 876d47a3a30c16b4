/* Layout of the trace loaders and the routines of derived loader classes. */
#ifndef TESK_BASE_CORE_TRACE_LOADERS_TRACELOADER_PRIVATE_H
#define TESK_BASE_CORE_TRACE_LOADERS_TRACELOADER_PRIVATE_H

#include "base/core/trace/loaders/TraceLoader.h"
#include "base/core/utils/Object_private.h"

typedef struct TraceLoader_TAG {
  Object __parent__;
  char* desc; /* owned copy */
  Trace_ptr (*load)(TraceLoader_ptr self, SymbTable_ptr st, NodeList_ptr symbols);
} TraceLoader;

typedef struct TraceXmlLoader_TAG {
  TraceLoader __parent__;
  char* xml_filename; /* owned copy */
  boolean halt_if_undefined;
  boolean halt_if_wrong_section;
} TraceXmlLoader;

/* Initialises the Object part and copies the description; the default
   load is an impossible case. */
void trace_loader_init(TraceLoader_ptr self, const char* desc);
void trace_loader_deinit(TraceLoader_ptr self);

void trace_xml_loader_init(TraceXmlLoader_ptr self, const char* xml_filename,
                           boolean halt_if_undefined, boolean halt_if_wrong_section);
void trace_xml_loader_deinit(TraceXmlLoader_ptr self);
Trace_ptr trace_xml_loader_load(TraceLoader_ptr self, SymbTable_ptr st, NodeList_ptr symbols);

#endif
