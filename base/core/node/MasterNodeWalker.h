/* Master walkers: a list of walkers with disjoint type ranges; a node is
   handed to the first registered walker whose range contains its type. */
#ifndef TESK_BASE_CORE_NODE_MASTERNODEWALKER_H
#define TESK_BASE_CORE_NODE_MASTERNODEWALKER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct MasterNodeWalker_TAG* MasterNodeWalker_ptr;
#define MASTER_NODE_WALKER(x) ((MasterNodeWalker_ptr)(x))
#define MASTER_NODE_WALKER_CHECK_INSTANCE(x) \
  core_assert(MASTER_NODE_WALKER(x) != NULL)

MasterNodeWalker_ptr MasterNodeWalker_create(const KavloEnv_ptr env);
/* Destroys the master and every walker registered in it. */
void MasterNodeWalker_destroy(MasterNodeWalker_ptr self);

/* Registers the walker, which the master then owns.  False when it is
   already registered here; a range that collides with a registered walker
   is a reported error. */
boolean MasterNodeWalker_register_walker(MasterNodeWalker_ptr self,
                                         NodeWalker_ptr walker);
/* Removes the first walker of that name and gives it back to the caller
   (null when there is none). */
NodeWalker_ptr MasterNodeWalker_unregister_walker(MasterNodeWalker_ptr self,
                                                  const char* name);
/* The first walker of that name (kept by the master), or null. */
NodeWalker_ptr MasterNodeWalker_get_walker(MasterNodeWalker_ptr self,
                                           const char* name);

#endif
