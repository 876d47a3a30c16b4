/* Layout of AutomataNamedLoc, for derived named locations (which call
   automata_named_loc_init and AutomataNamedLoc_deinit). */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATANAMEDLOC_PRIVATE_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATANAMEDLOC_PRIVATE_H

#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/AutomataNamedLoc.h"

typedef struct AutomataNamedLoc_TAG {
  AutomataLoc __parent__;
  char* name; /* owned, null when unnamed */
} AutomataNamedLoc;

#endif
