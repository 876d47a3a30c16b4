/* The base class of every printer walker. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERBASE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERBASE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct PrinterBase_TAG* PrinterBase_ptr;
#define PRINTER_BASE(x) ((PrinterBase_ptr)(x))
#define PRINTER_BASE_CHECK_INSTANCE(x) core_assert(PRINTER_BASE(x) != NULL)

/* A printer for the types first .. first + count - 1 (Nil not handled). */
PrinterBase_ptr PrinterBase_create(const KavloEnv_ptr env, const char* name,
                                   int first, int count);

/* Applies the walker's node hooks, then prints the result with the given
   priority.  Non-zero on success, 0 when a write failed. */
int PrinterBase_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
