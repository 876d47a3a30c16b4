/* The wanted initial order of the decision-diagram variables: an ordered
   sequence of groups, each an ordered list of boolean variables (model
   booleans and bits of the boolean encoding). The variables of one group
   are kept adjacent when the package reorders. */
#ifndef TESK_BASE_CORE_ENC_VARORDERGROUPS_H
#define TESK_BASE_CORE_ENC_VARORDERGROUPS_H

#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct VarOrderGroups_TAG* VarOrderGroups_ptr;
#define VAR_ORDER_GROUPS(x) ((VarOrderGroups_ptr)(x))
#define VAR_ORDER_GROUPS_CHECK_INSTANCE(x) core_assert(VAR_ORDER_GROUPS(x) != NULL)

VarOrderGroups_ptr VarOrderGroups_create(void);
VarOrderGroups_ptr VarOrderGroups_copy(const VarOrderGroups_ptr self);
void VarOrderGroups_destroy(VarOrderGroups_ptr self);

/* Appends an empty group; its index. */
int VarOrderGroups_new_group(VarOrderGroups_ptr self);
/* Records the group of the variable and appends it to the group's list
   unless it is there already (a variable is meant to join one group). */
void VarOrderGroups_add_var(VarOrderGroups_ptr self, node_ptr var, int group);
void VarOrderGroups_add_vars(VarOrderGroups_ptr self, const NodeList_ptr vars, int group);
/* The group's list (owned by the record). */
NodeList_ptr VarOrderGroups_get_group_vars(const VarOrderGroups_ptr self, int group);
/* The group of the variable, -1 when it has none. */
int VarOrderGroups_get_var_group(const VarOrderGroups_ptr self, node_ptr var);
int VarOrderGroups_get_groups_num(const VarOrderGroups_ptr self);

/* Package-private: the number of group slots (for tests). */
int var_order_groups_get_capacity(const VarOrderGroups_ptr self);

#endif
