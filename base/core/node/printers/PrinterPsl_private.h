/* Layout of PrinterPsl and the routines of its subclasses. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERPSL_PRIVATE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERPSL_PRIVATE_H

#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/node/printers/PrinterPsl.h"

typedef struct PrinterPsl_TAG {
  PrinterBase __parent__;
} PrinterPsl;

void printer_psl_init(PrinterPsl_ptr self, const KavloEnv_ptr env, const char* name,
                      int first, int count);
void printer_psl_deinit(PrinterPsl_ptr self);
void printer_psl_finalize(Object_ptr object, void* dummy);
int printer_psl_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
