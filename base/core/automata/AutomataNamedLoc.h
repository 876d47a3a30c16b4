/* Locations with a name (a copy owned by the location). */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATANAMEDLOC_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATANAMEDLOC_H

#include "base/core/automata/AutomataLoc.h"

typedef struct AutomataNamedLoc_TAG* AutomataNamedLoc_ptr;
#define AUTOMATA_NAMED_LOC(x) ((AutomataNamedLoc_ptr)(x))

typedef struct AbstractAutomaton_TAG* AbstractAutomaton_ptr;

AutomataNamedLoc_ptr AutomataNamedLoc_create(int label_type, boolean keep_support);
AutomataNamedLoc_ptr AutomataNamedLoc_create_from_manager(AutomataManager_ptr manager);
/* A named location from the manager with the final flag and a copy of the
   name, added to the automaton; returns it. */
AutomataNamedLoc_ptr AutomataNamedLoc_add(AutomataManager_ptr manager, AbstractAutomaton_ptr automaton,
                                          boolean final, const char* name);
/* Frees the previous name and stores a copy. */
void AutomataNamedLoc_set_name(AutomataNamedLoc_ptr self, const char* name);
const char* AutomataNamedLoc_get_name(AutomataNamedLoc_ptr self);
/* The names are equal strings (two missing names are equal). */
boolean AutomataNamedLoc_same_name(AutomataNamedLoc_ptr self, AutomataNamedLoc_ptr other);
/* Whether a location is a named one. */
boolean AutomataLoc_is_named(AutomataLoc_ptr loc);

/* For derived named locations: the location part, an empty name and the
   named location's finaliser; and the reverse. */
void automata_named_loc_init(AutomataNamedLoc_ptr self, int label_type, boolean keep_support);
void AutomataNamedLoc_deinit(AutomataNamedLoc_ptr self);

#endif
