/* Sets of locations (not owned), with the shared NUMBER nodes of their
   numbers for membership by number. Iteration follows insertion order. */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCSET_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCSET_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"

typedef struct AutomataLocSet_TAG* AutomataLocSet_ptr;
#define AUTOMATA_LOC_SET(x) ((AutomataLocSet_ptr)(x))

AutomataLocSet_ptr AutomataLocSet_create(KavloEnv_ptr env);
void AutomataLocSet_destroy(AutomataLocSet_ptr self);
/* Adds the location unless its number is already a member. */
void AutomataLocSet_add_loc(AutomataLocSet_ptr self, AutomataLoc_ptr loc);
/* Adds the other's members whose numbers are not members yet. */
void AutomataLocSet_union(AutomataLocSet_ptr self, AutomataLocSet_ptr other);
AutomataLocSet_ptr AutomataLocSet_copy(AutomataLocSet_ptr self);
boolean AutomataLocSet_is_empty(AutomataLocSet_ptr self);
/* The members (owned by the set). */
Set_t AutomataLocSet_get_locs(AutomataLocSet_ptr self);
SetIter AutomataLocSet_get_first_iter(AutomataLocSet_ptr self);
AutomataLoc_ptr AutomataLocSet_get_loc_at(AutomataLocSet_ptr self, SetIter iter);
boolean AutomataLocSet_contains_loc(AutomataLocSet_ptr self, AutomataLoc_ptr loc);
boolean AutomataLocSet_contains_number(AutomataLocSet_ptr self, int number);
boolean AutomataLocSet_contains_number_node(AutomataLocSet_ptr self, node_ptr number);
/* The largest member number seen (0 for a new set). */
int AutomataLocSet_get_max_number(AutomataLocSet_ptr self);

#endif
