/* The printer of model expressions in the Python files of the monitor
   code generators: the core expression kinds with Python spellings for the
   boolean connectives and constants, and word constants without their
   width suffixes. Kinds it does not handle go to the other printers of its
   master. */
#ifndef TESK_RV_CORE_CODEGEN_PRINTERS_PYTHONCODEPRINTER_H
#define TESK_RV_CORE_CODEGEN_PRINTERS_PYTHONCODEPRINTER_H

#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/KavloEnv.h"

typedef struct PythonCodePrinter_TAG* PythonCodePrinter_ptr;
#define PYTHON_CODE_PRINTER(x) ((PythonCodePrinter_ptr)(x))
#define PYTHON_CODE_PRINTER_CHECK_INSTANCE(x) core_assert(PYTHON_CODE_PRINTER(x) != NULL)

/* The name the generators give it. */
#define PYTHON_CODE_PRINTER_NAME "Codegen Python Printer"

/* A printer of the core kinds (100 to 270) that also handles Nil. */
PythonCodePrinter_ptr PythonCodePrinter_create(const KavloEnv_ptr env, const char* name);
void PythonCodePrinter_destroy(PythonCodePrinter_ptr self);

/* Prints n in a context of the given precedence (0 at the top): an
   operator is put in parentheses when the context's precedence is above
   its own threshold. Non-zero on success. */
int python_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority);

#endif
