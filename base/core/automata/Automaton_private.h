/* Layout of Automaton and the routines shared by its operations. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATON_PRIVATE_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATON_PRIVATE_H

#include "base/core/automata/AbstractAutomaton_private.h"
#include "base/core/automata/Automaton.h"

typedef struct Automaton_TAG {
  AbstractAutomaton __parent__;

  Slist_ptr final_locations; /* of AutomataLoc_ptr */
  boolean complete;
  boolean keep_support;

  AutomataTransition_ptr (*add_transition)(AutomataManager_ptr, Automaton_ptr, int, int, node_ptr);
  Automaton_ptr (*union_)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*intersection)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*flex_intersection)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*concatenation)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*repeat)(AutomataManager_ptr, Automaton_ptr, int);
  Automaton_ptr (*star)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*plus)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*fusion)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*reverse)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*complement)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*difference)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  boolean (*is_contained)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  Automaton_ptr (*determinize)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*minimize_brzozowski)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*reduce)(AutomataManager_ptr, Automaton_ptr);
  boolean (*is_equivalent)(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
  boolean (*is_empty)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*copy)(AutomataManager_ptr, Automaton_ptr);
  Automaton_ptr (*trim)(AutomataManager_ptr, Automaton_ptr);
  node_ptr (*automa2sere)(AutomataManager_ptr, Automaton_ptr);
  node_ptr (*automaton2zdl)(AutomataManager_ptr, Automaton_ptr);
} Automaton;

/* The operations, installed in the slots of every automaton. */
AutomataTransition_ptr automaton_add_transition(AutomataManager_ptr, Automaton_ptr, int, int,
                                                node_ptr);
Automaton_ptr automaton_union(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_intersection(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_flex_intersection(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_concatenation(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_repeat(AutomataManager_ptr, Automaton_ptr, int);
Automaton_ptr automaton_star(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_plus(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_fusion(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_reverse(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_complement(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_difference(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
boolean automaton_is_contained(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
Automaton_ptr automaton_determinize(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_minimize_brzozowski(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_reduce(AutomataManager_ptr, Automaton_ptr);
boolean automaton_is_equivalent(AutomataManager_ptr, Automaton_ptr, Automaton_ptr);
boolean automaton_is_empty(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_copy(AutomataManager_ptr, Automaton_ptr);
Automaton_ptr automaton_trim(AutomataManager_ptr, Automaton_ptr);
void automaton_print(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);
void automaton_print_dot(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file);

/* A sink: a location from the automaton's factory with a transition to
   itself labelled TRUE; not final, not added. */
AutomataLoc_ptr automaton_create_sink(AutomataManager_ptr manager, Automaton_ptr self);
/* The environment's error manager through the manager. */
ErrorMgr_ptr automaton_errmgr(AutomataManager_ptr manager);

#endif
