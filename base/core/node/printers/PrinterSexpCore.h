/* The structure dump of core expressions ("Core Sexp Printer"): a
   parenthesised prefix form, one node a line, for debugging. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERSEXPCORE_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERSEXPCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/defs.h"

typedef struct PrinterSexpCore_TAG* PrinterSexpCore_ptr;
#define PRINTER_SEXP_CORE(x) ((PrinterSexpCore_ptr)(x))
#define PRINTER_SEXP_CORE_CHECK_INSTANCE(x) core_assert(PRINTER_SEXP_CORE(x) != NULL)

/* A printer for the core types (100 to 270) that also handles Nil. */
PrinterSexpCore_ptr PrinterSexpCore_create(const KavloEnv_ptr env, const char* name);

#endif
