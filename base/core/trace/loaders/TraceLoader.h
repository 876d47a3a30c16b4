/* Trace loaders: a loader reads a trace from outside the system into a new
   trace over a given language. TraceXmlLoader reads the trace XML format
   (root "counter-example") that the XML dumper plugin writes. */
#ifndef TESK_BASE_CORE_TRACE_LOADERS_TRACELOADER_H
#define TESK_BASE_CORE_TRACE_LOADERS_TRACELOADER_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

typedef struct TraceLoader_TAG* TraceLoader_ptr;
#define TRACE_LOADER(x) ((TraceLoader_ptr)(x))
#define TRACE_LOADER_CHECK_INSTANCE(x) core_assert(TRACE_LOADER(x) != NULL)

typedef struct TraceXmlLoader_TAG* TraceXmlLoader_ptr;
#define TRACE_XML_LOADER(x) ((TraceXmlLoader_ptr)(x))
#define TRACE_XML_LOADER_CHECK_INSTANCE(x) core_assert(TRACE_XML_LOADER(x) != NULL)

/* The new trace over the symbols (unregistered), or null when the input
   could not be read (after its messages). */
Trace_ptr TraceLoader_load(TraceLoader_ptr self, SymbTable_ptr st, NodeList_ptr symbols);
const char* TraceLoader_get_desc(const TraceLoader_ptr self);

/* A loader of one XML file. Undefined symbols (and conflicting function
   values) are errors when halt_if_undefined, else warnings and dropped;
   values in the wrong section are errors when halt_if_wrong_section, else
   warnings and moved to their section. */
TraceXmlLoader_ptr TraceXmlLoader_create(const char* xml_filename, boolean halt_if_undefined,
                                         boolean halt_if_wrong_section);
void TraceXmlLoader_destroy(TraceXmlLoader_ptr self);

/* Reads the file into a new trace over the symbol table and symbols of the
   scalar FSM of the environment; null after the loader's messages. */
Trace_ptr TraceUtils_read_xml_trace(const KavloEnv_ptr env, const char* xml_filename,
                                    boolean halt_if_undefined, boolean halt_if_wrong_section);

#endif
