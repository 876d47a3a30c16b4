/* The printer of model expressions in the C files of the monitor code
   generators: the core expression kinds with C spellings for the boolean,
   comparison and arithmetic operators, "_" for the dots of hierarchical
   names, C literals for word constants and the conditional operator for
   if-then-else. The temporal and set operators, which C lacks, keep the
   model's notation. */
#ifndef TESK_RV_CORE_CODEGEN_PRINTERS_CCODEPRINTER_H
#define TESK_RV_CORE_CODEGEN_PRINTERS_CCODEPRINTER_H

#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/KavloEnv.h"

typedef struct CCodePrinter_TAG* CCodePrinter_ptr;
#define C_CODE_PRINTER(x) ((CCodePrinter_ptr)(x))
#define C_CODE_PRINTER_CHECK_INSTANCE(x) core_assert(C_CODE_PRINTER(x) != NULL)

/* The name the generators give it. */
#define C_CODE_PRINTER_NAME "Codegen C Printer"

/* A printer of the core kinds (100 to 270) that also handles Nil. */
CCodePrinter_ptr CCodePrinter_create(const KavloEnv_ptr env, const char* name);
void CCodePrinter_destroy(CCodePrinter_ptr self);

/* Prints n in a context of the given precedence (0 at the top): an
   operator is put in parentheses when the context's precedence is above
   its own threshold. Non-zero on success. */
int c_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
