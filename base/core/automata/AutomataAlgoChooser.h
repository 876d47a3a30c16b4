/* Chooses, per step of an operation, how the transitions of several
   locations are combined: 0 "alphabet" (enumerate the minterms of the
   support) or 1 "transitions" (combine the labels), following the
   manager's algorithm type; type 2 decides between the two by the size of
   the support against the number of transitions involved. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATAALGOCHOOSER_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATAALGOCHOOSER_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/AutomataManager.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/utils/Set.h"

typedef struct AutomataAlgoChooser_TAG {
  AutomataManager_ptr manager;
  int initialised;   /* a fixed location was stored */
  int count;         /* the transitions of the fixed location */
  Set_t extra_support; /* a copy of the fixed location's support (owned) */
  Set_t support;     /* computed by the last choice (owned) */
} AutomataAlgoChooser;
typedef AutomataAlgoChooser* AutomataAlgoChooser_ptr;

AutomataAlgoChooser_ptr AutomataAlgoChooser_create(AutomataManager_ptr manager);
void AutomataAlgoChooser_destroy(AutomataAlgoChooser_ptr self);
/* Fixes a location whose support joins every later choice. */
void AutomataAlgoChooser_fix_location(AutomataAlgoChooser_ptr self, AutomataLoc_ptr loc);
int AutomataAlgoChooser_choose_pair(AutomataAlgoChooser_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b);
int AutomataAlgoChooser_choose_set(AutomataAlgoChooser_ptr self, AutomataLocSet_ptr locs);
int AutomataAlgoChooser_choose_transition(AutomataAlgoChooser_ptr self, AutomataTransition_ptr t);
/* The support computed by the last choice (owned by the chooser). */
Set_t AutomataAlgoChooser_get_support(AutomataAlgoChooser_ptr self);

#endif
