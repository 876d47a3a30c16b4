/* Directed graphs over nodes with successor and predecessor sets. */
#include "base/core/utils/NodeGraph.h"

#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/assoc.h"
#include "kdd/util/util.h"

typedef struct NodeGraph_TAG {
  hash_ptr successors;   /* node -> Set_t */
  hash_ptr predecessors; /* node -> Set_t */
  Set_t removed;
  Set_t nodes;
} NodeGraph;

NodeGraph_ptr NodeGraph_create(void)
{
  NodeGraph_ptr self = ALLOC(NodeGraph, 1);
  NODE_GRAPH_CHECK_INSTANCE(self);
  self->successors = new_assoc();
  self->predecessors = new_assoc();
  self->removed = Set_make_empty();
  self->nodes = Set_make_empty();
  return self;
}

static int node_graph_release_set(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(arg);
  Set_release(SET(value));
  return GENHASH_DELETE;
}

void NodeGraph_destroy(NodeGraph_ptr self)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  Set_release(self->nodes);
  Set_release(self->removed);
  assoc_foreach(self->successors, node_graph_release_set, NULL);
  assoc_foreach(self->predecessors, node_graph_release_set, NULL);
  free_assoc(self->successors);
  free_assoc(self->predecessors);
  Mem_free(self);
}

void NodeGraph_add_edges(NodeGraph_ptr self, node_ptr node, const Set_t targets)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  self->nodes = Set_add_member(self->nodes, node);
  self->nodes = Set_union(self->nodes, targets);

  Set_t succ = SET(find_assoc(self->successors, node));
  for (SetIter it = Set_get_first_iter(targets); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr target = Set_get_member_at(targets, it);
    Set_t pred = SET(find_assoc(self->predecessors, target));
    if (target != node) {
      succ = Set_add_member(succ, target);
      pred = Set_add_member(pred, node);
    }
    insert_assoc(self->predecessors, target, pred);
  }
  insert_assoc(self->successors, node, succ);
}

void NodeGraph_remove_nodes(NodeGraph_ptr self, const Set_t nodes)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  self->removed = Set_union(self->removed, nodes);
}

void NodeGraph_clear_removed(NodeGraph_ptr self)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  Set_release(self->removed);
  self->removed = Set_make_empty();
}

boolean NodeGraph_is_empty(const NodeGraph_ptr self)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  /* Removed names that are no nodes of the graph must not make up for
     nodes still present, so the sets are compared, not their sizes. */
  return Set_contains(self->removed, self->nodes);
}

/* The successors of the node that are not removed (a new set). */
static Set_t node_graph_live_successors(const NodeGraph_ptr self, node_ptr node)
{
  Set_t succ = Set_copy(SET(find_assoc(self->successors, node)));
  return Set_difference(succ, self->removed);
}

Set_t NodeGraph_get_leaves(const NodeGraph_ptr self)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  Set_t leaves = Set_make_empty();
  for (SetIter it = Set_get_first_iter(self->nodes); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    node_ptr node = Set_get_member_at(self->nodes, it);
    if (Set_is_member(self->removed, node)) continue;
    Set_t succ = SET(find_assoc(self->successors, node));
    if (Set_contains(self->removed, succ)) leaves = Set_add_member(leaves, node);
  }
  return leaves;
}

Set_t NodeGraph_get_predecessors(const NodeGraph_ptr self, node_ptr node)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  Set_t pred = Set_copy(SET(find_assoc(self->predecessors, node)));
  return Set_difference(pred, self->removed);
}

void NodeGraph_print(const NodeGraph_ptr self, MasterPrinter_ptr printer, FILE* out)
{
  NODE_GRAPH_CHECK_INSTANCE(self);
  for (SetIter it = Set_get_first_iter(self->nodes); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    node_ptr node = Set_get_member_at(self->nodes, it);
    if (Set_is_member(self->removed, node)) continue;
    UtilsIO_fprint_node(printer, out, node);
    fprintf(out, " ==> ");
    Set_t succ = node_graph_live_successors(self, node);
    Set_print(printer, out, succ, NULL, NULL);
    Set_release(succ);
    fprintf(out, "\n");
  }
  fprintf(out, "Removed nodes are:\n");
  Set_print(printer, out, self->removed, NULL, NULL);
  fprintf(out, "\n");
}
