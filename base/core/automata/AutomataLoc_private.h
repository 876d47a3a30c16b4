/* Layout of AutomataLoc and the routines of derived location classes. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATALOC_PRIVATE_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATALOC_PRIVATE_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/Object_private.h"

typedef struct AutomataLoc_TAG {
  Object __parent__;

  int id;               /* -1 until added */
  boolean final;
  int type;             /* 0 deterministic, 1 nondeterministic, 2 undetermined */
  int label_type;       /* of every outgoing label */
  boolean complete;
  int transitions_num;  /* the length of transitions */
  Slist_ptr transitions; /* of AutomataTransition_ptr, newest first */
  boolean keep_support;
  Set_t support;        /* owned */
  boolean named;        /* an AutomataNamedLoc */
} AutomataLoc;

void automata_loc_init(AutomataLoc_ptr self, int label_type, boolean keep_support);
void automata_loc_deinit(AutomataLoc_ptr self);

#endif
