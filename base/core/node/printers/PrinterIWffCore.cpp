/* The indenting core printer: case and if-then-else blocks are aligned on
   the column where "case" ends; everything else is printed as by the core
   printer. */
#include "base/core/node/printers/PrinterIWffCore.h"

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterWffCore_private.h"

typedef struct PrinterIWffCore_TAG {
  PrinterWffCore __parent__;
} PrinterIWffCore;

static int printer_iwff_core_print_node(PrinterBase_ptr self, node_ptr n, int priority);

PrinterIWffCore_ptr PrinterIWffCore_create(const KavloEnv_ptr env, const char* name) {
  PrinterIWffCore_ptr self = ALLOC(PrinterIWffCore, 1);
  PRINTER_IWFF_CORE_CHECK_INSTANCE(self);
  printer_wff_core_init(PRINTER_WFF_CORE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                        KAVLO_CORE_WALKER_TYPE_COUNT);
  PRINTER_BASE(self)->print_node = printer_iwff_core_print_node;
  return self;
}

static inline boolean iwff_is_branching(node_ptr n) {
  return n != Nil && (node_get_type(n) == CASE || node_get_type(n) == IFTHENELSE);
}

static inline int iwff_str(PrinterBase_ptr self, const char* text) {
  return printer_base_print_string(self, text);
}

static inline int iwff_node(PrinterBase_ptr self, node_ptr n) {
  return printer_base_print_or_delegate(self, n, 0);
}

/* case
       c1 : v1;
       TRUE : v;
   esac */
static int iwff_block(PrinterBase_ptr self, node_ptr n) {
  MasterPrinter_ptr master = MASTER_PRINTER(NODE_WALKER(self)->master);
  if (!iwff_str(self, "case")) return 0;
  MasterPrinter_push_indent(master);
  int ok = iwff_str(self, "\n");
  node_ptr rest = n;
  while (ok && iwff_is_branching(rest)) {
    node_ptr branch = node_get_left(rest);
    ok = iwff_node(self, branch != Nil ? node_get_left(branch) : Nil) &&
         iwff_str(self, " : ") &&
         iwff_node(self, branch != Nil ? node_get_right(branch) : Nil) &&
         iwff_str(self, ";\n");
    rest = node_get_right(rest);
  }
  if (ok && !(rest != Nil && node_get_type(rest) == FAILURE)) {
    ok = iwff_str(self, "TRUE : ") && iwff_node(self, rest) && iwff_str(self, ";");
  }
  MasterPrinter_pop_indent(master);
  return ok && iwff_str(self, "\n") && iwff_str(self, "esac");
}

static int printer_iwff_core_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  if (!printer_base_is_no_value(n) && iwff_is_branching(n)) return iwff_block(self, n);
  return printer_wff_core_print_node(self, n, priority);
}
