/* Locations of automata. A location owns its outgoing transitions (a list,
   newest first) and its support set. Its number is -1 until it is added
   to an automaton, then 1, 2, ... in order of addition. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATALOC_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATALOC_H

#include <stdio.h>

#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/Slist.h"

typedef struct AutomataLoc_TAG* AutomataLoc_ptr;
#define AUTOMATA_LOC(x) ((AutomataLoc_ptr)(x))
#define AUTOMATA_LOC_CHECK_INSTANCE(x) core_assert(AUTOMATA_LOC(x) != NULL)

typedef struct AutomataManager_TAG* AutomataManager_ptr;

/* Number -1, not final, type 0, not complete, no transition, empty
   support. */
AutomataLoc_ptr AutomataLoc_create(int label_type, boolean keep_support);
AutomataLoc_ptr AutomataLoc_create_from_manager(AutomataManager_ptr manager);
/* A new location; with copy_final it takes the final flag of loc. */
AutomataLoc_ptr AutomataLoc_create_like(AutomataLoc_ptr loc, boolean copy_final, int label_type,
                                        boolean keep_support);
/* Destroys its transitions (with their labels) and its support set. */
void AutomataLoc_destroy(AutomataLoc_ptr self);

int AutomataLoc_get_id(AutomataLoc_ptr self);
void AutomataLoc_set_id(AutomataLoc_ptr self, int id);
boolean AutomataLoc_is_final(AutomataLoc_ptr self);
/* Does not update the final-location list of an automaton. */
void AutomataLoc_set_final(AutomataLoc_ptr self, boolean final);
int AutomataLoc_get_type(AutomataLoc_ptr self);
void AutomataLoc_set_type(AutomataLoc_ptr self, int type);
int AutomataLoc_get_label_type(AutomataLoc_ptr self);
boolean AutomataLoc_is_complete(AutomataLoc_ptr self);
void AutomataLoc_set_complete(AutomataLoc_ptr self, boolean complete);
boolean AutomataLoc_get_keep_support(AutomataLoc_ptr self);

/* Adds a transition to the destination with the label (taken over) and
   returns it; a label of another label type than the location's is an
   internal error. */
AutomataTransition_ptr AutomataLoc_add_transition(AutomataLoc_ptr self, AutomataLoc_ptr dest,
                                                  AutomataLabel_ptr label, ErrorMgr_ptr errmgr);
int AutomataLoc_get_transitions_num(AutomataLoc_ptr self);
/* The transition list, newest first (owned by the location). */
Slist_ptr AutomataLoc_get_transitions(AutomataLoc_ptr self);
void AutomataLoc_remove_transitions(AutomataLoc_ptr self);
/* The union of the supports of the labels (owned by the location). */
Set_t AutomataLoc_get_support(AutomataLoc_ptr self);
/* 1 (and the type stored) when two outgoing labels overlap, else 0. */
int AutomataLoc_check_nondeterminism(AutomataLoc_ptr self);
/* Adds a transition to the sink for the letters no label takes; true when
   one was added. The complete flag becomes true. */
boolean AutomataLoc_complete(AutomataLoc_ptr self, AutomataLoc_ptr sink, BddEnc_ptr enc);
/* Joins the transitions to one destination into one labelled with the
   union of their labels. */
void AutomataLoc_merge_parallel_transitions(AutomataLoc_ptr self);

/* The location's part of the DOT and text forms of an automaton. */
void AutomataLoc_print_dot(AutomataLoc_ptr self, KavloEnv_ptr env, FILE* file);
void AutomataLoc_print(AutomataLoc_ptr self, KavloEnv_ptr env, FILE* file);

#endif
