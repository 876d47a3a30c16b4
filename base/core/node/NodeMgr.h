/* The node manager: owns the nodes of one environment, hands them out from
   blocks and keeps the unique table of hash-consed nodes.

   The environment's manager is stored under "+%_node_manager"; components
   may create private managers, whose nodes are never mixed with others. */
#ifndef TESK_BASE_CORE_NODE_NODEMGR_H
#define TESK_BASE_CORE_NODE_NODEMGR_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct NodeMgr_TAG* NodeMgr_ptr;
#define NODE_MGR(x) ((NodeMgr_ptr)(x))

NodeMgr_ptr NodeMgr_create(KavloEnv_ptr env);
void NodeMgr_destroy(NodeMgr_ptr self);
/* The environment's node manager, or null when none is stored. */
NodeMgr_ptr NodeMgr_get(const KavloEnv_ptr env);

/* The hash-consed node (type, left, right), created at current_line_number
   when missing. */
node_ptr NodeMgr_find_node(NodeMgr_ptr self, int type, node_ptr left, node_ptr right);
/* Fresh nodes that are not shared. */
node_ptr NodeMgr_new_node(NodeMgr_ptr self, int type, node_ptr left, node_ptr right);
node_ptr NodeMgr_new_lined_node(NodeMgr_ptr self, int type, node_ptr left,
                                node_ptr right, int line);
/* Gives a plain node back; hash-consed nodes stay untouched. */
void NodeMgr_free_node(NodeMgr_ptr self, node_ptr n);
/* The hash-consed node equal to n (Nil for Nil). */
node_ptr NodeMgr_normalize_node(NodeMgr_ptr self, node_ptr n);
/* A fresh CONS cell (elem . rest). */
node_ptr NodeMgr_cons(NodeMgr_ptr self, node_ptr elem, node_ptr rest);
/* NodeMgr_free_node on every cell of the list, front to back. */
void NodeMgr_free_list(NodeMgr_ptr self, node_ptr list);

node_ptr NodeMgr_boolean_type(NodeMgr_ptr self);
node_ptr NodeMgr_integer_type(NodeMgr_ptr self);
node_ptr NodeMgr_real_type(NodeMgr_ptr self);
node_ptr NodeMgr_clock_type(NodeMgr_ptr self);

/* Statistics of the unique table and of the node blocks. */
unsigned long long NodeMgr_get_hashed_count(NodeMgr_ptr self);
unsigned int NodeMgr_get_bucket_count(NodeMgr_ptr self);
long long NodeMgr_get_memory(NodeMgr_ptr self);

void node_mgr_pkg_init(KavloEnv_ptr env);
void node_mgr_pkg_quit(KavloEnv_ptr env);

#endif
