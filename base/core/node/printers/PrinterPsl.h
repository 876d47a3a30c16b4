/* The printer of PSL formulas ("PSL Printer"): the node types 1000 to 1061.
   Core operands of PSL operators go back through the master printer to the
   core printer, so mixed formulas print as one text. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_PRINTERPSL_H
#define TESK_BASE_CORE_NODE_PRINTERS_PRINTERPSL_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/defs.h"

typedef struct PrinterPsl_TAG* PrinterPsl_ptr;
#define PRINTER_PSL(x) ((PrinterPsl_ptr)(x))
#define PRINTER_PSL_CHECK_INSTANCE(x) core_assert(PRINTER_PSL(x) != NULL)

PrinterPsl_ptr PrinterPsl_create(const KavloEnv_ptr env, const char* name);

/* The property printed by the master as PSL text, a new string that the
   caller frees, or null when a write failed. It differs from
   MasterPrinter_sprint_node in the operators that PSL writes otherwise than
   the modelling language, also at the top of the property: an until reads
   [a U b]. Without a PSL printer in the master it is MasterPrinter_sprint_node. */
char* PrinterPsl_sprint_property(MasterPrinter_ptr master, node_ptr property);

#endif
