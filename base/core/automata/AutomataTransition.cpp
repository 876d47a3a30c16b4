/* Transitions. */
#include "base/core/automata/AutomataTransition.h"

#include "kdd/util/util.h"

AutomataTransition_ptr AutomataTransition_create(AutomataLoc_ptr dest_loc, AutomataLabel_ptr label)
{
  AutomataTransition_ptr self = ALLOC(AutomataTransition, 1);
  self->dest_loc = dest_loc;
  self->label = label;
  return self;
}

void AutomataTransition_destroy(AutomataTransition_ptr self)
{
  if (self->label != NULL) AutomataLabel_destroy(self->label);
  FREE(self);
}

AutomataLoc_ptr AutomataTransition_get_dest_loc(AutomataTransition_ptr self) { return self->dest_loc; }
void AutomataTransition_set_dest_loc(AutomataTransition_ptr self, AutomataLoc_ptr dest_loc)
{
  self->dest_loc = dest_loc;
}
AutomataLabel_ptr AutomataTransition_get_label(AutomataTransition_ptr self) { return self->label; }
void AutomataTransition_set_label(AutomataTransition_ptr self, AutomataLabel_ptr label)
{
  self->label = label;
}
