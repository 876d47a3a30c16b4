/* The base class of the printer walkers. */
#include "base/core/node/printers/PrinterBase.h"

#include <stdarg.h>

#include "base/core/node/nodeInt.h"
#include "base/core/node/printers/MasterPrinter_private.h"
#include "base/core/node/printers/PrinterBase_private.h"

static int printer_base_print_node(PrinterBase_ptr self, node_ptr n, int priority);

PrinterBase_ptr PrinterBase_create(const KavloEnv_ptr env, const char* name,
                                   int first, int count) {
  PrinterBase_ptr self = ALLOC(PrinterBase, 1);
  PRINTER_BASE_CHECK_INSTANCE(self);
  printer_base_init(self, env, name, first, count, false);
  return self;
}

int PrinterBase_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  n = node_walker_apply_node_hooks(NODE_WALKER(self), n);
  return self->print_node(self, n, priority);
}

void printer_base_init(PrinterBase_ptr self, const KavloEnv_ptr env,
                       const char* name, int first, int count,
                       boolean handle_nil) {
  node_walker_init(NODE_WALKER(self), env, name, first,
                   (unsigned long long)(long long)count, handle_nil);
  OBJECT(self)->finalize = printer_base_finalize;
  self->print_node = printer_base_print_node;
}

void printer_base_deinit(PrinterBase_ptr self) {
  node_walker_deinit(NODE_WALKER(self));
}

void printer_base_finalize(Object_ptr object, void* dummy) {
  PrinterBase_ptr self = PRINTER_BASE(object);
  UNUSED_PARAM(dummy);
  printer_base_deinit(self);
  Mem_free(self);
}

int printer_base_print_or_delegate(PrinterBase_ptr self, node_ptr n, int priority) {
  /* The no-value mark goes where Nil would go. */
  if (NodeWalker_can_handle(NODE_WALKER(self), printer_base_is_no_value(n) ? Nil : n)) {
    return PrinterBase_print_node(self, n, priority);
  }
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return master_printer_print_node(MASTER_PRINTER(master), n, priority);
}

int printer_base_print_string(PrinterBase_ptr self, const char* str) {
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return MasterPrinter_print_string(MASTER_PRINTER(master), str);
}

int printer_base_print_formatted(PrinterBase_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = node_pkg_vformat(fmt, args);
  va_end(args);
  return printer_base_print_string(self, text.c_str());
}

/* Default print_node: printers must provide their own. */
static int printer_base_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  UNUSED_PARAM(n);
  UNUSED_PARAM(priority);
  node_pkg_report_error(EnvObject_get_environment(ENV_OBJECT(self)), true,
                        "PrinterBase: Pure virtual method print_node not implemented\n");
}
