/* Maps keyed by the numbers of two locations: the key of locations
   numbered i and j is the shared node CONS(NUMBER i, NUMBER j), so
   locations of different automata with the same numbers meet. Values are
   any pointer (not owned). */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCPAIRMAP_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCPAIRMAP_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/NodeList.h"

typedef struct AutomataLocPairMap_TAG* AutomataLocPairMap_ptr;
#define AUTOMATA_LOC_PAIR_MAP(x) ((AutomataLocPairMap_ptr)(x))

AutomataLocPairMap_ptr AutomataLocPairMap_create(KavloEnv_ptr env);
void AutomataLocPairMap_destroy(AutomataLocPairMap_ptr self);
/* Stores, replacing a previous value. */
void AutomataLocPairMap_set(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b,
                            void* value);
/* The value, or null. */
void* AutomataLocPairMap_get(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b);
boolean AutomataLocPairMap_has(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b);
/* The keys, in the order of their first setting (owned by the map). */
NodeList_ptr AutomataLocPairMap_get_keys(AutomataLocPairMap_ptr self);

#endif
