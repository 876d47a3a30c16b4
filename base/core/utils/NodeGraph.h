/* A directed graph over expression nodes (or any pointers), kept as
   successor and predecessor sets, with a set of nodes marked as removed so
   that an analysis can peel the graph layer by layer: take the leaves,
   process them, mark them removed, until the graph is empty; when no
   leaves remain before that, the remaining nodes hold a cycle.

   The graph owns its sets, not the nodes. */
#ifndef TESK_BASE_CORE_UTILS_NODEGRAPH_H
#define TESK_BASE_CORE_UTILS_NODEGRAPH_H

#include <stdio.h>

#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct NodeGraph_TAG* NodeGraph_ptr;
#define NODE_GRAPH(x) ((NodeGraph_ptr)(x))
#define NODE_GRAPH_CHECK_INSTANCE(x) core_assert(NODE_GRAPH(x) != NULL)

NodeGraph_ptr NodeGraph_create(void);
void NodeGraph_destroy(NodeGraph_ptr self);

/* Adds an edge from the node to each target (an edge from a node to itself
   is not recorded, but the node is). The targets set stays the caller's. */
void NodeGraph_add_edges(NodeGraph_ptr self, node_ptr node, const Set_t targets);
/* Marks the nodes of the set as removed. */
void NodeGraph_remove_nodes(NodeGraph_ptr self, const Set_t nodes);
/* Unmarks every removed node. */
void NodeGraph_clear_removed(NodeGraph_ptr self);
/* True when every node of the graph is marked removed. */
boolean NodeGraph_is_empty(const NodeGraph_ptr self);
/* A new set: the nodes not removed all of whose successors are removed. */
Set_t NodeGraph_get_leaves(const NodeGraph_ptr self);
/* A new set: the node's predecessors that are not removed. */
Set_t NodeGraph_get_predecessors(const NodeGraph_ptr self, node_ptr node);
/* One line "node ==> {successors}" per node not removed, then
   "Removed nodes are:" and the removed set. */
void NodeGraph_print(const NodeGraph_ptr self, MasterPrinter_ptr printer, FILE* out);

#endif
