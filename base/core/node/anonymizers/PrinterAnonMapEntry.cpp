/* The printer of anonymizer map entries. */
#include "base/core/node/anonymizers/PrinterAnonMapEntry.h"

#include "base/core/node/node.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "kdd/util/util.h"

typedef struct PrinterAnonMapEntry_TAG {
  PrinterBase __parent__;
} PrinterAnonMapEntry;

/* The node types from ATOM (166) to DOT (217). */
#define ANON_MAP_ENTRY_FIRST ATOM
#define ANON_MAP_ENTRY_COUNT (DOT - ATOM + 1)

static int printer_anon_map_entry_print_node(PrinterBase_ptr self, node_ptr n, int priority);

PrinterAnonMapEntry_ptr PrinterAnonMapEntry_create(const KavloEnv_ptr env)
{
  PrinterAnonMapEntry_ptr self = ALLOC(PrinterAnonMapEntry, 1);
  PRINTER_ANON_MAP_ENTRY_CHECK_INSTANCE(self);
  printer_base_init(PRINTER_BASE(self), env, "", ANON_MAP_ENTRY_FIRST, ANON_MAP_ENTRY_COUNT,
                    true);
  PRINTER_BASE(self)->print_node = printer_anon_map_entry_print_node;
  return self;
}

void PrinterAnonMapEntry_destroy(PrinterAnonMapEntry_ptr self)
{
  PRINTER_ANON_MAP_ENTRY_CHECK_INSTANCE(self);
  NodeWalker_destroy(NODE_WALKER(self));
}

static int printer_anon_map_entry_print_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  if (n == Nil) return 1;
  switch (node_get_type(n)) {
    case NUMBER:
      return printer_base_print_formatted(self, "%d", NODE_TO_INT(node_get_left(n)));

    case ATOM: {
      if (!printer_base_print_string(
              self, UStringMgr_get_string_text((UString_ptr)node_get_left(n)))) {
        return 0;
      }
      if (node_get_right(n) == Nil) return 1;
      return printer_base_print_formatted(self, "_%d", NODE_TO_INT(node_get_right(n)));
    }

    case DOT: {
      node_ptr right = node_get_right(n);
      return printer_base_print_string(self, ".") &&
             printer_base_print_or_delegate(self, node_get_left(n), priority) &&
             (right != Nil && node_get_type(right) == DOT
                  ? 1
                  : printer_base_print_string(self, ",")) &&
             printer_base_print_or_delegate(self, right, priority);
    }

    default:
      ErrorMgr_internal_error(
          ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))), "%s: not supported type = %d",
          "printer_anon_map_entry_print_node", node_get_type(n));
  }
}
