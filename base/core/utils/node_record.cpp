/* The current line number and the node manager's routines used below the
   node package. */
#include "base/core/utils/node_record.h"

int32_t current_line_number = 1;

static NodeRecord_find_node_fun node_record_find_node_hook = NULL;
static NodeRecord_cons_fun node_record_cons_hook = NULL;

void node_record_set_manager_hooks(NodeRecord_find_node_fun find_node, NodeRecord_cons_fun cons)
{
  node_record_find_node_hook = find_node;
  node_record_cons_hook = cons;
}

node_ptr node_record_find_node(NodeMgr_ptr mgr, int type, node_ptr left, node_ptr right)
{
  if (node_record_find_node_hook == NULL) error_unreachable_code();
  return node_record_find_node_hook(mgr, type, left, right);
}

node_ptr node_record_cons(NodeMgr_ptr mgr, node_ptr elem, node_ptr rest)
{
  if (node_record_cons_hook == NULL) error_unreachable_code();
  return node_record_cons_hook(mgr, elem, rest);
}
