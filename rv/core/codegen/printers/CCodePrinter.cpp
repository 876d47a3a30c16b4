/* The C expression printer of the monitor code generators. */
#include "rv/core/codegen/printers/CCodePrinter.h"

#include "base/core/compile/compile.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "rv/core/codegen/printers/CodePrinterWalker.h"

typedef struct CCodePrinter_TAG {
  PrinterBase __parent__;
} CCodePrinter;

static void c_code_printer_finalize(Object_ptr object, void* dummy);

CCodePrinter_ptr CCodePrinter_create(const KavloEnv_ptr env, const char* name)
{
  CCodePrinter_ptr self = ALLOC(CCodePrinter, 1);
  C_CODE_PRINTER_CHECK_INSTANCE(self);
  printer_base_init(PRINTER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                    KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = c_code_printer_finalize;
  PRINTER_BASE(self)->print_node = c_code_printer_print_node;
  return self;
}

void CCodePrinter_destroy(CCodePrinter_ptr self)
{
  C_CODE_PRINTER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void c_code_printer_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  printer_base_deinit(PRINTER_BASE(object));
  Mem_free(object);
}

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

namespace {

void c_log_dot(KavloEnv_ptr env, node_ptr n)
{
  Logger_nlog_at_level(Logger_get(env), MasterPrinter_get(env), OptsHandler_get(env), 2,
                       "[c_code_printer] emiting a dot: %N\n", n);
}

/* "%" binds as tightly as "*" and "/" in C: its operands are printed at
   their precedence, so that a product beside it keeps its parentheses.
   Word constants are C literals of 64 bits. */
const CodePrinterDialect c_dialect = {
    " || ", " && ", "TRUE", "FALSE", "!", 16, 15, "LL", "ULL",
    "core/codegen/printers/CCodePrinter", "c_code_printer_print_node", c_log_dot,
};

}  // namespace

int c_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  return code_printer_print_node(self, n, priority, c_dialect);
}
