/* Maps from locations to locations (neither owned). */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCMAP_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCMAP_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/assoc.h"

typedef struct AutomataLocMap_TAG {
  hash_ptr table;
} AutomataLocMap;
typedef AutomataLocMap* AutomataLocMap_ptr;

AutomataLocMap_ptr AutomataLocMap_create(void);
void AutomataLocMap_destroy(AutomataLocMap_ptr self);
/* Stores, replacing a previous value. */
void AutomataLocMap_set(AutomataLocMap_ptr self, AutomataLoc_ptr key, AutomataLoc_ptr value);
/* The value, or null. */
AutomataLoc_ptr AutomataLocMap_get(AutomataLocMap_ptr self, AutomataLoc_ptr key);
boolean AutomataLocMap_has(AutomataLocMap_ptr self, AutomataLoc_ptr key);

#endif
