/* The Python expression printer of the monitor code generators. */
#include "rv/core/codegen/printers/PythonCodePrinter.h"

#include "base/core/compile/compile.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/codegen/printers/CodePrinterWalker.h"

typedef struct PythonCodePrinter_TAG {
  PrinterBase __parent__;
} PythonCodePrinter;

static void python_code_printer_finalize(Object_ptr object, void* dummy);

PythonCodePrinter_ptr PythonCodePrinter_create(const KavloEnv_ptr env, const char* name)
{
  PythonCodePrinter_ptr self = ALLOC(PythonCodePrinter, 1);
  PYTHON_CODE_PRINTER_CHECK_INSTANCE(self);
  printer_base_init(PRINTER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                    KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = python_code_printer_finalize;
  PRINTER_BASE(self)->print_node = python_code_printer_print_node;
  return self;
}

void PythonCodePrinter_destroy(PythonCodePrinter_ptr self)
{
  PYTHON_CODE_PRINTER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void python_code_printer_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  printer_base_deinit(PRINTER_BASE(object));
  Mem_free(object);
}

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

namespace {

void python_log_dot(KavloEnv_ptr env, node_ptr n)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
    StreamMgr_nprint_output(StreamMgr_get(env), MasterPrinter_get(env),
                            "[python_code_printer] emiting a dot: %N\n", n);
  }
}

/* Python's "not" binds less than its comparisons and arithmetic: inside
   them it takes parentheses. Word constants are plain numbers. */
const CodePrinterDialect python_dialect = {
    " or ", " and ", "True", "False", "not ", 6, 14, "", "",
    "core/codegen/printers/PythonCodePrinter", "python_code_printer_print_node", python_log_dot,
};

}  // namespace

int python_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  return code_printer_print_node(self, n, priority, python_dialect);
}
