/* Master walkers: the registry of walkers of one operation over
   expressions. */
#include "base/core/node/MasterNodeWalker.h"

#include <string.h>

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/node/nodeInt.h"

MasterNodeWalker_ptr MasterNodeWalker_create(const KavloEnv_ptr env) {
  MasterNodeWalker_ptr self = ALLOC(MasterNodeWalker, 1);
  MASTER_NODE_WALKER_CHECK_INSTANCE(self);
  master_node_walker_init(self, env);
  return self;
}

void MasterNodeWalker_destroy(MasterNodeWalker_ptr self) {
  MASTER_NODE_WALKER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

boolean MasterNodeWalker_register_walker(MasterNodeWalker_ptr self,
                                         NodeWalker_ptr walker) {
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  const boolean verbose = node_pkg_verbose_level_gt(env, 3);

  if (verbose) {
    node_pkg_log(env, "MasterNodeWalker: registering walker '%s'...",
                 walker->name != NULL ? walker->name : "(null)");
  }

  for (size_t i = 0; i < self->walkers_count; ++i) {
    NodeWalker_ptr registered = self->walkers[i];
    if (registered == walker) return false;
    if (NodeWalker_collides(walker, registered)) {
      node_pkg_report_error(
          env, false,
          "The walker '%s' partition collides with the registered walker '%s'\n",
          walker->name != NULL ? walker->name : "(null)",
          registered->name != NULL ? registered->name : "(null)");
    }
  }

  if (self->walkers_count == self->walkers_capacity) {
    self->walkers_capacity = self->walkers_capacity * 2 + 4;
    self->walkers = REALLOC(NodeWalker_ptr, self->walkers, self->walkers_capacity);
    core_assert(self->walkers != NULL);
  }
  self->walkers[self->walkers_count++] = walker;
  node_walker_set_master(walker, self);

  if (verbose) node_pkg_log(env, " ok\n");
  return true;
}

/* Index of the first walker named name, or walkers_count when none is. */
static size_t master_node_walker_find_by_name(const MasterNodeWalker_ptr self,
                                              const char* name) {
  size_t i = 0;
  for (; i < self->walkers_count; ++i) {
    const char* wname = self->walkers[i]->name;
    if (wname != NULL && name != NULL ? strcmp(wname, name) == 0 : wname == name) {
      break;
    }
  }
  return i;
}

static void master_node_walker_remove_at(MasterNodeWalker_ptr self, size_t index) {
  memmove(self->walkers + index, self->walkers + index + 1,
          (self->walkers_count - index - 1) * sizeof(NodeWalker_ptr));
  self->walkers_count -= 1;
}

NodeWalker_ptr MasterNodeWalker_unregister_walker(MasterNodeWalker_ptr self,
                                                  const char* name) {
  const size_t i = master_node_walker_find_by_name(self, name);
  if (i == self->walkers_count) return NULL;
  NodeWalker_ptr walker = self->walkers[i];
  master_node_walker_remove_at(self, i);
  walker->master = NULL;
  return walker;
}

NodeWalker_ptr MasterNodeWalker_get_walker(MasterNodeWalker_ptr self,
                                           const char* name) {
  const size_t i = master_node_walker_find_by_name(self, name);
  return i == self->walkers_count ? NULL : self->walkers[i];
}

NodeWalker_ptr master_node_walker_get_handler(const MasterNodeWalker_ptr self,
                                              node_ptr n) {
  for (size_t i = 0; i < self->walkers_count; ++i) {
    if (NodeWalker_can_handle(self->walkers[i], n)) return self->walkers[i];
  }
  return NULL;
}

boolean master_node_walker_remove_walker(MasterNodeWalker_ptr self,
                                         NodeWalker_ptr walker) {
  for (size_t i = 0; i < self->walkers_count; ++i) {
    if (self->walkers[i] == walker) {
      master_node_walker_remove_at(self, i);
      return true;
    }
  }
  return false;
}

void master_node_walker_init(MasterNodeWalker_ptr self, const KavloEnv_ptr env) {
  env_object_init(ENV_OBJECT(self), env);
  self->walkers = NULL;
  self->walkers_count = 0;
  self->walkers_capacity = 0;
  OBJECT(self)->finalize = master_node_walker_finalize;
  OBJECT(self)->copy = master_node_walker_copy;
}

void master_node_walker_deinit(MasterNodeWalker_ptr self) {
  while (self->walkers_count > 0) {
    NodeWalker_ptr walker = self->walkers[0];
    master_node_walker_remove_at(self, 0);
    walker->master = NULL;
    NodeWalker_destroy(walker);
  }
  FREE(self->walkers);
  self->walkers_capacity = 0;
  env_object_deinit(ENV_OBJECT(self));
}

void master_node_walker_finalize(Object_ptr object, void* dummy) {
  MasterNodeWalker_ptr self = MASTER_NODE_WALKER(object);
  UNUSED_PARAM(dummy);
  master_node_walker_deinit(self);
  Mem_free(self);
}

Object_ptr master_node_walker_copy(const Object_ptr object) {
  MasterNodeWalker_ptr self = MASTER_NODE_WALKER(object);
  MasterNodeWalker_ptr copy = ALLOC(MasterNodeWalker, 1);
  MASTER_NODE_WALKER_CHECK_INSTANCE(copy);
  master_node_walker_copy_aux(self, copy);
  return OBJECT(copy);
}

void master_node_walker_copy_aux(const MasterNodeWalker_ptr self,
                                 MasterNodeWalker_ptr copy) {
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->walkers = NULL;
  copy->walkers_count = 0;
  copy->walkers_capacity = 0;
  for (size_t i = 0; i < self->walkers_count; ++i) {
    NodeWalker_ptr walker = NODE_WALKER(Object_copy(OBJECT(self->walkers[i])));
    MasterNodeWalker_register_walker(copy, walker);
  }
}
