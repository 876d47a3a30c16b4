/* The XML hierarchy dumper: writes the module hierarchy as an XML document
   (root element ZdlHRC), one element per module with its name, parameters,
   instances, symbol lists, assignments, constraints, fairness conditions
   and specifications, each declaration with the line of its source,
   followed by the syntax errors of the last parse. Every text is written
   with XML escaping. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERXML_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPERXML_H

#include <stdio.h>

#include "base/core/hrc/dumpers/HrcDumper.h"

typedef struct HrcDumperXml_TAG* HrcDumperXml_ptr;
#define HRC_DUMPER_XML(x) ((HrcDumperXml_ptr)(x))
#define HRC_DUMPER_XML_CHECK_INSTANCE(x) core_assert(HRC_DUMPER_XML(x) != NULL)

/* Namespace of the hierarchy documents (the xmlns of the root). */
#define HRC_XML_NAMESPACE "urn:tesk:zdl-hrc:1"

/* The dumper of the "xml" format. */
HrcDumper_ptr HrcDumperXml_create(const KavloEnv_ptr env, FILE* output);

#endif
