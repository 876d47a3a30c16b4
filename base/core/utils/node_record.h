/* The record of an expression node, the current line number and the field
   accessors: the shape that every layer reads. Nodes are made and owned by
   a node manager of the node package (base/core/node/NodeMgr.h). */
#ifndef TESK_BASE_CORE_UTILS_NODE_RECORD_H
#define TESK_BASE_CORE_UTILS_NODE_RECORD_H

#include <stdint.h>

#include "base/core/utils/defs.h"

/* The node record.  link is private to the node manager (unique-table
   chain or free list); type is a node type of node_types.h; line is the
   source line the node came from; left and right are children or payloads
   (an interned string for ATOM, an integer for NUMBER, ...). */
struct node {
  node_ptr link;
  int16_t type;
  int32_t line;
  node_ptr left;
  node_ptr right;
};

/* The process-wide current line number, 1 at program start.  Every node
   created without an explicit line is stamped with it. */
extern int32_t current_line_number;

/* Puts current_line_number back when leaving the scope (also when an error
   unwinds). The line form sets it meanwhile; the node form sets it to the
   node's line unless the node is Nil. */
class LineNumberGuard {
 public:
  LineNumberGuard() : saved_(current_line_number) {}
  explicit LineNumberGuard(int32_t line) : saved_(current_line_number) { current_line_number = line; }
  explicit LineNumberGuard(node_ptr n) : saved_(current_line_number)
  {
    if (n != Nil) current_line_number = n->line;
  }
  ~LineNumberGuard() { current_line_number = saved_; }
  LineNumberGuard(const LineNumberGuard&) = delete;
  LineNumberGuard& operator=(const LineNumberGuard&) = delete;

 private:
  int32_t saved_;
};

/* Field access (no checks: the node must not be Nil). */
static inline node_ptr node_get_left(node_ptr n) { return n->left; }
static inline node_ptr node_get_right(node_ptr n) { return n->right; }
static inline int node_get_type(node_ptr n) { return n->type; }
static inline int node_get_lineno(node_ptr n) { return n->line; }

/* Making nodes below the node package: the routines of the node manager
   (NodeMgr_find_node, NodeMgr_cons), which the node package installs here
   when it creates a manager. Calling them with no manager created is an
   impossible case. */
typedef struct NodeMgr_TAG* NodeMgr_ptr;
typedef node_ptr (*NodeRecord_find_node_fun)(NodeMgr_ptr mgr, int type, node_ptr left,
                                             node_ptr right);
typedef node_ptr (*NodeRecord_cons_fun)(NodeMgr_ptr mgr, node_ptr elem, node_ptr rest);
void node_record_set_manager_hooks(NodeRecord_find_node_fun find_node, NodeRecord_cons_fun cons);
node_ptr node_record_find_node(NodeMgr_ptr mgr, int type, node_ptr left, node_ptr right);
node_ptr node_record_cons(NodeMgr_ptr mgr, node_ptr elem, node_ptr rest);

#endif
