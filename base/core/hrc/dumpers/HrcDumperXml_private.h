/* Layout of HrcDumperXml and the routines of derived dumpers. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERXML_PRIVATE_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERXML_PRIVATE_H

#include "base/core/hrc/dumpers/HrcDumperXml.h"
#include "base/core/hrc/dumpers/HrcDumper_private.h"

typedef struct HrcDumperXml_TAG {
  HrcDumper __parent__;
} HrcDumperXml;

void hrc_dumper_xml_init(HrcDumperXml_ptr self, const KavloEnv_ptr env, FILE* output);
void hrc_dumper_xml_deinit(HrcDumperXml_ptr self);
void hrc_dumper_xml_finalize(Object_ptr object, void* dummy);

void hrc_dumper_xml_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                 const HrcDumperInfo* info);
/* "<!-- ", the text and " -->", then a newline when indenting. */
void hrc_dumper_xml_dump_comment(HrcDumper_ptr self, const char* text);
/* The node as printed by the expression printer, escaped. */
void hrc_dumper_xml_dump_escaped_node(HrcDumper_ptr self, node_ptr node);
/* The text, escaped (a null text writes nothing). */
void hrc_dumper_xml_dump_escaped_text(HrcDumper_ptr self, const char* text);

#endif
