/* Maps from locations to locations. */
#include "base/core/automata/utils/AutomataLocMap.h"

#include "kdd/util/util.h"

AutomataLocMap_ptr AutomataLocMap_create(void)
{
  AutomataLocMap_ptr self = ALLOC(AutomataLocMap, 1);
  self->table = new_assoc();
  return self;
}

void AutomataLocMap_destroy(AutomataLocMap_ptr self)
{
  clear_assoc(self->table);
  free_assoc(self->table);
  FREE(self);
}

void AutomataLocMap_set(AutomataLocMap_ptr self, AutomataLoc_ptr key, AutomataLoc_ptr value)
{
  insert_assoc(self->table, key, value);
}

AutomataLoc_ptr AutomataLocMap_get(AutomataLocMap_ptr self, AutomataLoc_ptr key)
{
  return AUTOMATA_LOC(find_assoc(self->table, key));
}

boolean AutomataLocMap_has(AutomataLocMap_ptr self, AutomataLoc_ptr key)
{
  return find_assoc(self->table, key) != Nil;
}
