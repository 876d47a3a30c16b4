/* Layout of PrinterWffCore and the routines of its subclasses. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERWFFCORE_PRIVATE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERWFFCORE_PRIVATE_H

#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/node/printers/PrinterWffCore.h"

typedef struct PrinterWffCore_TAG {
  PrinterBase __parent__;
} PrinterWffCore;

void printer_wff_core_init(PrinterWffCore_ptr self, const KavloEnv_ptr env,
                           const char* name, int first, int count);
void printer_wff_core_deinit(PrinterWffCore_ptr self);
void printer_wff_core_finalize(Object_ptr object, void* dummy);

/* Prints n in a context of the given priority (0 at top level). */
int printer_wff_core_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
