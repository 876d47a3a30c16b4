/* Layout of PrinterBase and the routines of derived printers. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERBASE_PRIVATE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERBASE_PRIVATE_H

#include <stdint.h>

#include "base/core/node/NodeWalker_private.h"
#include "base/core/node/printers/PrinterBase.h"

typedef int (*PrinterBase_print_node_fn)(PrinterBase_ptr self, node_ptr n,
                                         int priority);

typedef struct PrinterBase_TAG {
  NodeWalker __parent__;

  /* Virtual: prints n with the given context priority. */
  PrinterBase_print_node_fn print_node;
} PrinterBase;

void printer_base_init(PrinterBase_ptr self, const KavloEnv_ptr env,
                       const char* name, int first, int count,
                       boolean handle_nil);
void printer_base_deinit(PrinterBase_ptr self);
void printer_base_finalize(Object_ptr object, void* dummy);

/* Prints n itself when it can handle it, otherwise hands it to its master.
   Printers print every child through this. */
int printer_base_print_or_delegate(PrinterBase_ptr self, node_ptr n, int priority);
/* Writes text through the master. */
int printer_base_print_string(PrinterBase_ptr self, const char* str);
/* Formats the text (printf conversions) and writes it through the master. */
int printer_base_print_formatted(PrinterBase_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

/* The value with all bits set that printers accept in place of a node. */
static inline boolean printer_base_is_no_value(node_ptr n) {
  return n == (node_ptr)(~(uintptr_t)0);
}

#endif
