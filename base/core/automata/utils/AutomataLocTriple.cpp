/* Triples of locations. */
#include "base/core/automata/utils/AutomataLocTriple.h"

#include "kdd/util/util.h"

AutomataLocTriple_ptr AutomataLocTriple_create(AutomataLoc_ptr first, AutomataLoc_ptr second,
                                               AutomataLoc_ptr third)
{
  AutomataLocTriple_ptr self = ALLOC(AutomataLocTriple, 1);
  self->first = first;
  self->second = second;
  self->third = third;
  return self;
}

void AutomataLocTriple_destroy(AutomataLocTriple_ptr self) { FREE(self); }
AutomataLoc_ptr AutomataLocTriple_get_first(AutomataLocTriple_ptr self) { return self->first; }
AutomataLoc_ptr AutomataLocTriple_get_second(AutomataLocTriple_ptr self) { return self->second; }
AutomataLoc_ptr AutomataLocTriple_get_third(AutomataLocTriple_ptr self) { return self->third; }
void AutomataLocTriple_set_first(AutomataLocTriple_ptr self, AutomataLoc_ptr loc) { self->first = loc; }
void AutomataLocTriple_set_second(AutomataLocTriple_ptr self, AutomataLoc_ptr loc) { self->second = loc; }
void AutomataLocTriple_set_third(AutomataLocTriple_ptr self, AutomataLoc_ptr loc) { self->third = loc; }
