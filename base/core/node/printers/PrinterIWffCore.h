/* The indenting variant of the core printer ("Core IWff Printer"): case and
   if-then-else expressions are laid out as blocks with one branch a line,
   aligned on the column where the block starts. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERIWFFCORE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERIWFFCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/PrinterWffCore.h"
#include "base/core/utils/defs.h"

typedef struct PrinterIWffCore_TAG* PrinterIWffCore_ptr;
#define PRINTER_IWFF_CORE(x) ((PrinterIWffCore_ptr)(x))
#define PRINTER_IWFF_CORE_CHECK_INSTANCE(x) core_assert(PRINTER_IWFF_CORE(x) != NULL)

/* A printer for the core types (100 to 270) that also handles Nil. */
PrinterIWffCore_ptr PrinterIWffCore_create(const KavloEnv_ptr env, const char* name);

#endif
