/* Layout of AbstractAutomaton and the routines of derived automata. */
#ifndef TESK_BASE_CORE_AUTOMATA_ABSTRACTAUTOMATON_PRIVATE_H
#define TESK_BASE_CORE_AUTOMATA_ABSTRACTAUTOMATON_PRIVATE_H

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/utils/Object_private.h"

typedef struct AbstractAutomaton_TAG {
  Object __parent__;

  AutomataLoc_ptr sink;      /* null when none */
  Set_t initial_locations;   /* of AutomataLoc_ptr */
  int locations_num;         /* also the number of the last location added */
  Slist_ptr locations;       /* newest first, owned */
  int type;
  int label_type;

  Slist_ptr (*get_locations)(AbstractAutomaton_ptr self);
  Set_t (*get_initial_locations)(AbstractAutomaton_ptr self);
  void (*add_initial_location)(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
  int (*get_locations_num)(AbstractAutomaton_ptr self);
  int (*get_transitions_num)(AbstractAutomaton_ptr self);
  AutomataLoc_ptr (*create_location)(AutomataManager_ptr manager, AbstractAutomaton_ptr self,
                                     boolean final);
  void (*print)(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);
  void (*print_dot)(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);
  AutomataLoc_ptr (*new_location)(int label_type, boolean keep_support);
  AutomataLoc_ptr (*new_location_from_manager)(AutomataManager_ptr manager);
  void (*add_location)(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
  int (*get_parallel_transitions_num)(AbstractAutomaton_ptr self);
  void (*set_sink)(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
  AutomataLoc_ptr (*get_sink)(AbstractAutomaton_ptr self);
} AbstractAutomaton;

void abstract_automaton_init(AbstractAutomaton_ptr self);
/* Destroys the locations and frees the lists and the set. */
void abstract_automaton_deinit(AbstractAutomaton_ptr self);
/* The base add_location: numbers the location and pushes it. */
void abstract_automaton_add_location(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
void abstract_automaton_add_initial_location(AbstractAutomaton_ptr self, AutomataLoc_ptr loc);
Set_t abstract_automaton_get_initial_locations(AbstractAutomaton_ptr self);

#endif
