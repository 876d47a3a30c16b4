/* The simulation relation of the reduction, over an automaton of n
   locations numbered 1..n: for each location the locations it simulates
   (in order of addition) and the representative of its class. */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATASIMREL_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATASIMREL_H

#include <stdio.h>

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/Slist.h"

typedef struct AutomataSimRel_TAG {
  int count;
  NodeList_ptr* related;            /* related[x - 1]: the locations x simulates */
  AutomataLoc_ptr* representatives; /* null until set */
} AutomataSimRel;
typedef AutomataSimRel* AutomataSimRel_ptr;

AutomataSimRel_ptr AutomataSimRel_create(int count);
void AutomataSimRel_destroy(AutomataSimRel_ptr self);
/* x simulates y. When x is y, x becomes its own representative; when y
   also simulates x, the representative with the smaller number (x's on a
   tie) becomes the representative of both. */
void AutomataSimRel_add(AutomataSimRel_ptr self, AutomataLoc_ptr x, AutomataLoc_ptr y);
/* Every member of the list simulates every member; the representative is
   the given location. */
void AutomataSimRel_add_class(AutomataSimRel_ptr self, Slist_ptr locs, AutomataLoc_ptr representative);
/* x simulates y. */
boolean AutomataSimRel_is_in(AutomataSimRel_ptr self, AutomataLoc_ptr x, AutomataLoc_ptr y);
AutomataLoc_ptr AutomataSimRel_get_representative(AutomataSimRel_ptr self, AutomataLoc_ptr loc);
/* A new set of the representatives of the numbers 1..n in that order. */
Set_t AutomataSimRel_get_representatives(AutomataSimRel_ptr self);
/* "Simulation relation:\n", then "(x, y)" pairs separated by ", ", "\n". */
void AutomataSimRel_print(AutomataSimRel_ptr self, FILE* file);

#endif
