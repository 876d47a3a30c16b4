/* A transition of an automaton: its destination (not owned) and its label
   (owned). A transition belongs to the location it leaves. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATATRANSITION_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATATRANSITION_H

#include "base/core/automata/labels/AutomataLabel.h"

typedef struct AutomataLoc_TAG* AutomataLoc_ptr;

typedef struct AutomataTransition_TAG {
  AutomataLoc_ptr dest_loc;
  AutomataLabel_ptr label;
} AutomataTransition;
typedef AutomataTransition* AutomataTransition_ptr;
#define AUTOMATA_TRANSITION(x) ((AutomataTransition_ptr)(x))

AutomataTransition_ptr AutomataTransition_create(AutomataLoc_ptr dest_loc, AutomataLabel_ptr label);
/* Destroys the label, then the transition. */
void AutomataTransition_destroy(AutomataTransition_ptr self);
AutomataLoc_ptr AutomataTransition_get_dest_loc(AutomataTransition_ptr self);
void AutomataTransition_set_dest_loc(AutomataTransition_ptr self, AutomataLoc_ptr dest_loc);
AutomataLabel_ptr AutomataTransition_get_label(AutomataTransition_ptr self);
/* The previous label is not destroyed. */
void AutomataTransition_set_label(AutomataTransition_ptr self, AutomataLabel_ptr label);

#endif
