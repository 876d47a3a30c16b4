/* Layout of NodeWalker and the routines of derived classes. */
#ifndef TESK_BASE_CORE_NODE_NODEWALKER_PRIVATE_H
#define TESK_BASE_CORE_NODE_NODEWALKER_PRIVATE_H

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct NodeWalkerHook_TAG {
  NodeWalker_node_hook hook;
  void* user_data;
} NodeWalkerHook;

typedef struct NodeWalker_TAG {
  EnvObject __parent__;

  char* name;                 /* owned copy, may be null */
  int first_type;
  unsigned long long type_count;
  boolean handles_nil;
  MasterNodeWalker_ptr master;

  NodeWalkerHook* node_hooks; /* null until the first hook is added */
  int node_hooks_count;
} NodeWalker;

void node_walker_init(NodeWalker_ptr self, const KavloEnv_ptr env,
                      const char* name, int first, unsigned long long count,
                      boolean handle_nil);
void node_walker_deinit(NodeWalker_ptr self);
void node_walker_finalize(Object_ptr object, void* dummy);
/* Plain walkers cannot be copied: an impossible case (exit status 4). */
Object_ptr node_walker_copy(const Object_ptr object);
/* For subclasses that can be copied: the copy is not registered anywhere. */
void node_walker_copy_aux(const NodeWalker_ptr self, NodeWalker_ptr copy);

/* Passes the node through each hook in order of addition. */
node_ptr node_walker_apply_node_hooks(NodeWalker_ptr self, node_ptr n);

/* Moves the walker to master (unregistering it from a different previous
   master when master is not null). */
void node_walker_set_master(NodeWalker_ptr self, MasterNodeWalker_ptr master);

#endif
