/* Automata over finite words: the automata that every operation of the
   package produces. Beside the base record an automaton keeps the list of
   its final locations, a complete flag and a keep-support flag.

   Every operation takes the manager first, whose settings decide the label
   type, the keep-support flag, whether location types are tracked and
   locations completed with a sink, and the algorithm combining
   transitions. Each returns a new automaton that the caller destroys and
   leaves its operands unchanged. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATON_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATON_H

#include <stdio.h>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/AutomataManager.h"
#include "base/core/node/node.h"

typedef struct Automaton_TAG* Automaton_ptr;
#define AUTOMATON(x) ((Automaton_ptr)(x))
#define AUTOMATON_CHECK_INSTANCE(x) core_assert(AUTOMATON(x) != NULL)

/* No location, no initial location, no sink, type 0, label type 0, not
   complete, keep support false. */
Automaton_ptr Automaton_create(void);
/* One non-final location, number 1, which is the initial location; label
   type, keep support and complete flag from the manager; type 0 when the
   manager keeps automaton types, else 2. */
Automaton_ptr Automaton_create_from_manager(AutomataManager_ptr manager);
void Automaton_destroy(Automaton_ptr self);

/* The first initial location, or null. */
AutomataLoc_ptr Automaton_get_initial_loc(Automaton_ptr self);
/* The final locations (owned by the automaton). */
Slist_ptr Automaton_get_final_locs(Automaton_ptr self);
boolean Automaton_is_complete(Automaton_ptr self);
void Automaton_set_complete(Automaton_ptr self, boolean complete);
boolean Automaton_get_keep_support(Automaton_ptr self);
/* The location with the number, or null. */
AutomataLoc_ptr Automaton_get_loc_by_id(Automaton_ptr self, int id);
/* Sets the final flag of a location of the automaton and keeps the
   final-location list in step. */
void Automaton_set_loc_final(Automaton_ptr self, AutomataLoc_ptr loc, boolean final);

/* A transition from the location numbered from to the location numbered
   to, labelled with a new label of the automaton's label type made from
   the expression; both numbers must be numbers of locations of the
   automaton (else an internal error). */
AutomataTransition_ptr Automaton_add_transition(AutomataManager_ptr manager, Automaton_ptr self,
                                                int from, int to, node_ptr expr);

/* Letter automata. */
Automaton_ptr Automaton_create_from_expr(AutomataManager_ptr manager, node_ptr expr);
Automaton_ptr Automaton_create_star_from_expr(AutomataManager_ptr manager, node_ptr expr);
Automaton_ptr Automaton_create_epsilon(AutomataManager_ptr manager);

/* Operations building new automata. */
Automaton_ptr Automaton_union(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
Automaton_ptr Automaton_intersection(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
Automaton_ptr Automaton_flex_intersection(AutomataManager_ptr manager, Automaton_ptr a,
                                          Automaton_ptr b);
Automaton_ptr Automaton_concatenation(AutomataManager_ptr manager, Automaton_ptr a,
                                      Automaton_ptr b);
/* n + 1 copies of A concatenated; for n of 0 or less a copy of A. */
Automaton_ptr Automaton_repeat(AutomataManager_ptr manager, Automaton_ptr a, int n);
Automaton_ptr Automaton_star(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_plus(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_fusion(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
Automaton_ptr Automaton_reverse(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_complement(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_difference(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
boolean Automaton_is_contained(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
Automaton_ptr Automaton_determinize(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_minimize_brzozowski(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_reduce(AutomataManager_ptr manager, Automaton_ptr a);
boolean Automaton_is_equivalent(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b);
boolean Automaton_is_empty(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_copy(AutomataManager_ptr manager, Automaton_ptr a);
Automaton_ptr Automaton_trim(AutomataManager_ptr manager, Automaton_ptr a);
/* Not available: they end the process. */
node_ptr Automaton_automa2sere(AutomataManager_ptr manager, Automaton_ptr a);
node_ptr Automaton_automaton2zdl(AutomataManager_ptr manager, Automaton_ptr a);

/* The words a PSL SERE matches. */
Automaton_ptr Automaton_create_from_sere(AutomataManager_ptr manager, node_ptr sere);

/* XMI 2.1 state machine of an automaton of named locations: format 1 for
   Enterprise Architect, any other value for Eclipse UML2. */
void Automaton_print_xmi(Automaton_ptr self, KavloEnv_ptr env, FILE* file, int format);

#endif
