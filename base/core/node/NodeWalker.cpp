/* Node walkers: the base class of the operations organised by node-type
   range. */
#include "base/core/node/NodeWalker.h"

#include <string.h>

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/node/nodeInt.h"

NodeWalker_ptr NodeWalker_create(const KavloEnv_ptr env, const char* name,
                                 int first, unsigned long long count,
                                 boolean handle_nil) {
  NodeWalker_ptr self = ALLOC(NodeWalker, 1);
  NODE_WALKER_CHECK_INSTANCE(self);
  node_walker_init(self, env, name, first, count, handle_nil);
  return self;
}

void NodeWalker_destroy(NodeWalker_ptr self) {
  NODE_WALKER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

const char* NodeWalker_get_name(const NodeWalker_ptr self) { return self->name; }

boolean NodeWalker_can_handle(const NodeWalker_ptr self, node_ptr n) {
  if (n == Nil) return self->handles_nil;
  const int64_t type = (int16_t)n->type;
  return type >= self->first_type &&
         (unsigned long long)(type - self->first_type) < self->type_count;
}

boolean NodeWalker_can_handle_null(const NodeWalker_ptr self) {
  return self->handles_nil;
}

/* The last type of the range, in wrapping signed 32-bit arithmetic. */
static int32_t node_walker_last_type(const NodeWalker_ptr self) {
  return (int32_t)((uint32_t)self->first_type + (uint32_t)self->type_count - 1u);
}

boolean NodeWalker_collides(const NodeWalker_ptr self, const NodeWalker_ptr other) {
  return other->first_type <= node_walker_last_type(self) &&
         self->first_type <= node_walker_last_type(other);
}

int NodeWalker_add_node_hook(NodeWalker_ptr self, NodeWalker_node_hook hook,
                             void* user_data) {
  self->node_hooks =
      REALLOC(NodeWalkerHook, self->node_hooks, self->node_hooks_count + 1);
  core_assert(self->node_hooks != NULL);
  self->node_hooks[self->node_hooks_count].hook = hook;
  self->node_hooks[self->node_hooks_count].user_data = user_data;
  return self->node_hooks_count++;
}

void NodeWalker_remove_node_hook(NodeWalker_ptr self, int index) {
  if (self->node_hooks_count <= 1) {
    FREE(self->node_hooks);
    self->node_hooks_count = 0;
    return;
  }

  if (index < 0 || index >= self->node_hooks_count) return;
  memmove(self->node_hooks + index, self->node_hooks + index + 1,
          sizeof(NodeWalkerHook) * (size_t)(self->node_hooks_count - index - 1));
  self->node_hooks_count -= 1;
}

node_ptr node_walker_apply_node_hooks(NodeWalker_ptr self, node_ptr n) {
  for (int i = 0; i < self->node_hooks_count; ++i) {
    n = self->node_hooks[i].hook(self, n, self->node_hooks[i].user_data);
  }
  return n;
}

void node_walker_init(NodeWalker_ptr self, const KavloEnv_ptr env,
                      const char* name, int first, unsigned long long count,
                      boolean handle_nil) {
  env_object_init(ENV_OBJECT(self), env);

  self->name = name != NULL ? Mem_strdup(name) : NULL;
  self->first_type = first;
  self->type_count = count;
  self->handles_nil = handle_nil;
  self->master = NULL;
  self->node_hooks = NULL;
  self->node_hooks_count = 0;

  OBJECT(self)->finalize = node_walker_finalize;
  OBJECT(self)->copy = node_walker_copy;

  if (node_pkg_verbose_level_gt(env, 8)) {
    node_pkg_log(env, "Created walker '%s' to handle nodes from %d to %lu%s",
                 name != NULL ? name : "(null)", first,
                 (unsigned long)((unsigned long long)first + count - 1),
                 handle_nil ? " (and NULL nodes)\n" : "\n");
  }
}

void node_walker_deinit(NodeWalker_ptr self) {
  /* The walker removes itself (not the first walker of its name, which may
     be another one) from its master. */
  if (self->master != NULL) {
    master_node_walker_remove_walker(self->master, self);
    self->master = NULL;
  }
  FREE(self->node_hooks);
  self->node_hooks_count = 0;
  FREE(self->name);
  env_object_deinit(ENV_OBJECT(self));
}

void node_walker_finalize(Object_ptr object, void* dummy) {
  NodeWalker_ptr self = NODE_WALKER(object);
  UNUSED_PARAM(dummy);
  node_walker_deinit(self);
  Mem_free(self);
}

Object_ptr node_walker_copy(const Object_ptr object) {
  UNUSED_PARAM(object);
  error_unreachable_code_msg_fn("node_walker_copy");
}

void node_walker_copy_aux(const NodeWalker_ptr self, NodeWalker_ptr copy) {
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->name = self->name != NULL ? Mem_strdup(self->name) : NULL;
  copy->first_type = self->first_type;
  copy->type_count = self->type_count;
  copy->handles_nil = self->handles_nil;
  copy->master = NULL;
  copy->node_hooks = NULL;
  copy->node_hooks_count = 0;
  if (self->node_hooks != NULL) {
    copy->node_hooks = ALLOC(NodeWalkerHook, self->node_hooks_count);
    core_assert(copy->node_hooks != NULL);
    memcpy(copy->node_hooks, self->node_hooks,
           sizeof(NodeWalkerHook) * (size_t)self->node_hooks_count);
    copy->node_hooks_count = self->node_hooks_count;
  }
}

void node_walker_set_master(NodeWalker_ptr self, MasterNodeWalker_ptr master) {
  if (self->master == master) return;
  if (self->master != NULL && master != NULL) {
    master_node_walker_remove_walker(self->master, self);
  }
  self->master = master;
}
