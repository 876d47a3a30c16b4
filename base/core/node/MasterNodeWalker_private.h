/* Layout of MasterNodeWalker and the routines of derived classes. */
#ifndef TESK_BASE_CORE_NODE_MASTERNODEWALKER_PRIVATE_H
#define TESK_BASE_CORE_NODE_MASTERNODEWALKER_PRIVATE_H

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/EnvObject_private.h"

typedef struct MasterNodeWalker_TAG {
  EnvObject __parent__;

  /* Registered walkers in registration order. */
  NodeWalker_ptr* walkers;
  size_t walkers_count;
  size_t walkers_capacity;
} MasterNodeWalker;

void master_node_walker_init(MasterNodeWalker_ptr self, const KavloEnv_ptr env);
void master_node_walker_deinit(MasterNodeWalker_ptr self);
void master_node_walker_finalize(Object_ptr object, void* dummy);
Object_ptr master_node_walker_copy(const Object_ptr object);
void master_node_walker_copy_aux(const MasterNodeWalker_ptr self,
                                 MasterNodeWalker_ptr copy);

/* Dispatch: the first registered walker that can handle n (registration
   order), or null when none does. */
NodeWalker_ptr master_node_walker_get_handler(const MasterNodeWalker_ptr self,
                                              node_ptr n);

/* Removes the walker itself (by pointer) from the list; false when it is
   not registered here.  Its master field is left alone. */
boolean master_node_walker_remove_walker(MasterNodeWalker_ptr self,
                                         NodeWalker_ptr walker);

#endif
