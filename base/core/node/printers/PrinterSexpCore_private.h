/* Layout of PrinterSexpCore and the routines of its subclasses. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERSEXPCORE_PRIVATE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERSEXPCORE_PRIVATE_H

#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/node/printers/PrinterSexpCore.h"

typedef struct PrinterSexpCore_TAG {
  PrinterBase __parent__;
} PrinterSexpCore;

void printer_sexp_core_init(PrinterSexpCore_ptr self, const KavloEnv_ptr env,
                            const char* name, int first, int count);
void printer_sexp_core_deinit(PrinterSexpCore_ptr self);
void printer_sexp_core_finalize(Object_ptr object, void* dummy);
int printer_sexp_core_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
