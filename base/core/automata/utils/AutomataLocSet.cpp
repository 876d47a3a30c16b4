/* Sets of locations. */
#include "base/core/automata/utils/AutomataLocSet.h"

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

typedef struct AutomataLocSet_TAG {
  EnvObject __parent__;
  Set_t locations;
  NodeList_ptr numbers; /* shared NUMBER nodes of the members' numbers */
  int max_number;
} AutomataLocSet;

static void automata_loc_set_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataLocSet_ptr self = AUTOMATA_LOC_SET(object);
  Set_release(self->locations);
  NodeList_destroy(self->numbers);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

AutomataLocSet_ptr AutomataLocSet_create(KavloEnv_ptr env)
{
  AutomataLocSet_ptr self = ALLOC(AutomataLocSet, 1);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = automata_loc_set_finalize;
  self->locations = Set_make_empty();
  self->numbers = NodeList_create();
  self->max_number = 0;
  return self;
}

void AutomataLocSet_destroy(AutomataLocSet_ptr self) { Object_destroy(OBJECT(self), NULL); }

static node_ptr number_node(AutomataLocSet_ptr self, int number)
{
  NodeMgr_ptr nodes = NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
  return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(number), Nil);
}

void AutomataLocSet_add_loc(AutomataLocSet_ptr self, AutomataLoc_ptr loc)
{
  const int id = AutomataLoc_get_id(loc);
  node_ptr number = number_node(self, id);
  if (NodeList_belongs_to(self->numbers, number)) return;
  NodeList_append(self->numbers, number);
  self->locations = Set_add_member(self->locations, NODE_PTR(loc));
  if (self->max_number < id) self->max_number = id;
}

void AutomataLocSet_union(AutomataLocSet_ptr self, AutomataLocSet_ptr other)
{
  for (SetIter it = Set_get_first_iter(other->locations); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    AutomataLocSet_add_loc(self, AUTOMATA_LOC(Set_get_member_at(other->locations, it)));
  }
  if (self->max_number < other->max_number) self->max_number = other->max_number;
}

AutomataLocSet_ptr AutomataLocSet_copy(AutomataLocSet_ptr self)
{
  AutomataLocSet_ptr copy = AutomataLocSet_create(EnvObject_get_environment(ENV_OBJECT(self)));
  Set_release(copy->locations);
  copy->locations = Set_copy(self->locations);
  NodeList_destroy(copy->numbers);
  copy->numbers = NodeList_copy(self->numbers);
  copy->max_number = self->max_number;
  return copy;
}

boolean AutomataLocSet_is_empty(AutomataLocSet_ptr self) { return Set_is_empty(self->locations); }
Set_t AutomataLocSet_get_locs(AutomataLocSet_ptr self) { return self->locations; }
SetIter AutomataLocSet_get_first_iter(AutomataLocSet_ptr self)
{
  return Set_get_first_iter(self->locations);
}
AutomataLoc_ptr AutomataLocSet_get_loc_at(AutomataLocSet_ptr self, SetIter iter)
{
  return AUTOMATA_LOC(Set_get_member_at(self->locations, iter));
}
boolean AutomataLocSet_contains_loc(AutomataLocSet_ptr self, AutomataLoc_ptr loc)
{
  return Set_is_member(self->locations, NODE_PTR(loc));
}
boolean AutomataLocSet_contains_number(AutomataLocSet_ptr self, int number)
{
  return NodeList_belongs_to(self->numbers, number_node(self, number));
}
boolean AutomataLocSet_contains_number_node(AutomataLocSet_ptr self, node_ptr number)
{
  return NodeList_belongs_to(self->numbers, number);
}
int AutomataLocSet_get_max_number(AutomataLocSet_ptr self) { return self->max_number; }
