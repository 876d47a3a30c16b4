/* Triples of locations (a location of each operand of a product and the
   result location of the pair). */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCTRIPLE_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCTRIPLE_H

#include "base/core/automata/AutomataLoc.h"

typedef struct AutomataLocTriple_TAG {
  AutomataLoc_ptr first;
  AutomataLoc_ptr second;
  AutomataLoc_ptr third;
} AutomataLocTriple;
typedef AutomataLocTriple* AutomataLocTriple_ptr;

AutomataLocTriple_ptr AutomataLocTriple_create(AutomataLoc_ptr first, AutomataLoc_ptr second,
                                               AutomataLoc_ptr third);
void AutomataLocTriple_destroy(AutomataLocTriple_ptr self);
AutomataLoc_ptr AutomataLocTriple_get_first(AutomataLocTriple_ptr self);
AutomataLoc_ptr AutomataLocTriple_get_second(AutomataLocTriple_ptr self);
AutomataLoc_ptr AutomataLocTriple_get_third(AutomataLocTriple_ptr self);
void AutomataLocTriple_set_first(AutomataLocTriple_ptr self, AutomataLoc_ptr loc);
void AutomataLocTriple_set_second(AutomataLocTriple_ptr self, AutomataLoc_ptr loc);
void AutomataLocTriple_set_third(AutomataLocTriple_ptr self, AutomataLoc_ptr loc);

#endif
