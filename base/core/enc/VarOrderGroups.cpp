/* Variable ordering groups. */
#include "base/core/enc/VarOrderGroups.h"

#include "base/core/utils/assoc.h"
#include "kdd/util/util.h"

typedef struct VarOrderGroups_TAG {
  hash_ptr var_to_group; /* variable -> group index + 1 */
  NodeList_ptr* groups;
  int32_t groups_num;
  int32_t groups_capacity;
} VarOrderGroups;

static VarOrderGroups_ptr var_order_groups_alloc(int capacity)
{
  VarOrderGroups_ptr self = ALLOC(VarOrderGroups, 1);
  VAR_ORDER_GROUPS_CHECK_INSTANCE(self);
  self->groups_num = 0;
  self->groups_capacity = capacity;
  self->groups = ALLOC(NodeList_ptr, capacity);
  return self;
}

VarOrderGroups_ptr VarOrderGroups_create(void)
{
  VarOrderGroups_ptr self = var_order_groups_alloc(2);
  self->var_to_group = new_assoc();
  return self;
}

VarOrderGroups_ptr VarOrderGroups_copy(const VarOrderGroups_ptr self)
{
  VarOrderGroups_ptr copy = var_order_groups_alloc(self->groups_capacity);
  copy->var_to_group = copy_assoc(self->var_to_group);
  copy->groups_num = self->groups_num;
  for (int i = 0; i < self->groups_num; ++i) copy->groups[i] = NodeList_copy(self->groups[i]);
  return copy;
}

void VarOrderGroups_destroy(VarOrderGroups_ptr self)
{
  VAR_ORDER_GROUPS_CHECK_INSTANCE(self);
  for (int i = 0; i < self->groups_num; ++i) NodeList_destroy(self->groups[i]);
  FREE(self->groups);
  free_assoc(self->var_to_group);
  FREE(self);
}

int VarOrderGroups_new_group(VarOrderGroups_ptr self)
{
  if (self->groups_num == self->groups_capacity) {
    self->groups_capacity *= 2;
    self->groups = REALLOC(NodeList_ptr, self->groups, self->groups_capacity);
  }
  self->groups[self->groups_num] = NodeList_create();
  return self->groups_num++;
}

void VarOrderGroups_add_var(VarOrderGroups_ptr self, node_ptr var, int group)
{
  core_assert(0 <= group && group < self->groups_num);
  if (VarOrderGroups_get_var_group(self, var) != group) {
    insert_assoc(self->var_to_group, var, NODE_FROM_INT(group + 1));
  }
  if (!NodeList_belongs_to(self->groups[group], var)) NodeList_append(self->groups[group], var);
}

void VarOrderGroups_add_vars(VarOrderGroups_ptr self, const NodeList_ptr vars, int group)
{
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    VarOrderGroups_add_var(self, NodeList_get_elem_at(vars, it), group);
  }
}

NodeList_ptr VarOrderGroups_get_group_vars(const VarOrderGroups_ptr self, int group)
{
  core_assert(0 <= group && group < self->groups_num);
  return self->groups[group];
}

int VarOrderGroups_get_var_group(const VarOrderGroups_ptr self, node_ptr var)
{
  return NODE_TO_INT(find_assoc(self->var_to_group, var)) - 1;
}

int VarOrderGroups_get_groups_num(const VarOrderGroups_ptr self) { return self->groups_num; }

int var_order_groups_get_capacity(const VarOrderGroups_ptr self) { return self->groups_capacity; }
