/* The printer of core expressions in the infix form of the modelling
   language ("Core Wff Printer"): operators get the parentheses that their
   precedence and the context require. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERWFFCORE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERWFFCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/defs.h"

typedef struct PrinterWffCore_TAG* PrinterWffCore_ptr;
#define PRINTER_WFF_CORE(x) ((PrinterWffCore_ptr)(x))
#define PRINTER_WFF_CORE_CHECK_INSTANCE(x) core_assert(PRINTER_WFF_CORE(x) != NULL)

/* A printer for the core types (100 to 270) that also handles Nil. */
PrinterWffCore_ptr PrinterWffCore_create(const KavloEnv_ptr env, const char* name);

#endif
