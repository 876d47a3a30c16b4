/* Node walkers: the base class of every operation over expressions that is
   organised by node-type range.  A walker handles one contiguous range of
   node types (and optionally Nil) and hands any other node back to the
   master walker it is registered in. */
#ifndef TESK_BASE_CORE_NODE_NODEWALKER_H
#define TESK_BASE_CORE_NODE_NODEWALKER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct NodeWalker_TAG* NodeWalker_ptr;
#define NODE_WALKER(x) ((NodeWalker_ptr)(x))
#define NODE_WALKER_CHECK_INSTANCE(x) core_assert(NODE_WALKER(x) != NULL)

/* A function applied to a node before a printer prints it. */
typedef node_ptr (*NodeWalker_node_hook)(NodeWalker_ptr walker, node_ptr n,
                                        void* user_data);

/* A walker for the types first .. first + count - 1 (and Nil when
   handle_nil is true).  The name is copied. */
NodeWalker_ptr NodeWalker_create(const KavloEnv_ptr env, const char* name,
                                 int first, unsigned long long count,
                                 boolean handle_nil);
/* Destroys the walker (unregistering it from its master first). */
void NodeWalker_destroy(NodeWalker_ptr self);

const char* NodeWalker_get_name(const NodeWalker_ptr self);
boolean NodeWalker_can_handle(const NodeWalker_ptr self, node_ptr n);
boolean NodeWalker_can_handle_null(const NodeWalker_ptr self);
/* True when the type ranges of the two walkers overlap. */
boolean NodeWalker_collides(const NodeWalker_ptr self, const NodeWalker_ptr other);

/* Appends a hook; returns its index. */
int NodeWalker_add_node_hook(NodeWalker_ptr self, NodeWalker_node_hook hook,
                             void* user_data);
void NodeWalker_remove_node_hook(NodeWalker_ptr self, int index);

#endif
