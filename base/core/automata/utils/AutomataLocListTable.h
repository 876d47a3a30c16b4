/* A list of locations for each location number of an automaton (the
   predecessor lists of trimming and of the XMI writer). */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCLISTTABLE_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCLISTTABLE_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/Slist.h"

typedef struct AutomataLocListTable_TAG {
  int count;
  Slist_ptr* lists; /* indexed by number - 1, null until first used */
} AutomataLocListTable;
typedef AutomataLocListTable* AutomataLocListTable_ptr;

AutomataLocListTable_ptr AutomataLocListTable_create(int count);
void AutomataLocListTable_destroy(AutomataLocListTable_ptr self);
/* The list of the location's number, created empty when absent. */
Slist_ptr AutomataLocListTable_get_list(AutomataLocListTable_ptr self, AutomataLoc_ptr loc);
/* Pushes x on the location's list. */
void AutomataLocListTable_add(AutomataLocListTable_ptr self, AutomataLoc_ptr loc, AutomataLoc_ptr x);
/* Pushes on out every member of the location's list but the location. */
void AutomataLocListTable_copy_except(AutomataLocListTable_ptr self, AutomataLoc_ptr loc,
                                      Slist_ptr out);

#endif
