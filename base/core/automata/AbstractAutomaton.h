/* The base of all automata: locations (newest first), initial locations,
   sink, type and label type, with operations that derived automata may
   replace. An automaton owns its locations. */
#ifndef TESK_BASE_CORE_AUTOMATA_ABSTRACTAUTOMATON_H
#define TESK_BASE_CORE_AUTOMATA_ABSTRACTAUTOMATON_H

#include <stdio.h>

#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/AutomataManager.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/Slist.h"

typedef struct AbstractAutomaton_TAG* AbstractAutomaton_ptr;
#define ABSTRACT_AUTOMATON(x) ((AbstractAutomaton_ptr)(x))
#define ABSTRACT_AUTOMATON_CHECK_INSTANCE(x) core_assert(ABSTRACT_AUTOMATON(x) != NULL)

AbstractAutomaton_ptr AbstractAutomaton_create(void);
void AbstractAutomaton_destroy(AbstractAutomaton_ptr self);

/* The location list, newest first (owned by the automaton). */
Slist_ptr AbstractAutomaton_get_locations(AbstractAutomaton_ptr self);
/* The set of initial locations (owned by the automaton; null when empty). */
Set_t AbstractAutomaton_get_initial_locs(AbstractAutomaton_ptr self);
void AbstractAutomaton_add_initial_loc(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
int AbstractAutomaton_get_locations_num(AbstractAutomaton_ptr self);
int AbstractAutomaton_get_transitions_num(AbstractAutomaton_ptr self);
/* Per location, the transitions whose destination already occurred among
   its earlier transitions, summed. */
int AbstractAutomaton_get_parallel_transitions_num(AbstractAutomaton_ptr self);
/* Numbers the location and adds it (taken over). */
void AbstractAutomaton_add_loc(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
/* A location from the manager with the final flag, added with the base
   add_location; its number. */
int AbstractAutomaton_create_loc(AutomataManager_ptr manager, AbstractAutomaton_ptr self,
                                 boolean final);
void AbstractAutomaton_set_sink(AbstractAutomaton_ptr self, AutomataLoc_ptr sink);
AutomataLoc_ptr AbstractAutomaton_get_sink(AbstractAutomaton_ptr self);
int AbstractAutomaton_get_type(AbstractAutomaton_ptr self);
void AbstractAutomaton_set_type(AbstractAutomaton_ptr self, int type);
int AbstractAutomaton_get_label_type(AbstractAutomaton_ptr self);
/* Text and DOT forms. */
void AbstractAutomaton_print(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);
void AbstractAutomaton_print_dot(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);

#endif
