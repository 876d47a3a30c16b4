/* Finds the location that stands for a set of locations in constant time:
   every set gets a canonical key, the characteristic function of the set
   over the bits of a fresh variable whose values are the location numbers
   0..n, reduced and shared through the node manager. The variable is
   declared in the layer "__AUTOMATA_LOC_HASH_LAYER__" of the boolean
   encoding's symbol table, which is committed to the encoding while the
   hash lives. */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCSETHASH_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_AUTOMATALOCSETHASH_H

#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/utils/assoc.h"

#define AUTOMATA_LOC_HASH_LAYER "__AUTOMATA_LOC_HASH_LAYER__"
#define AUTOMATA_LOC_HASH_VAR "__AUTOMATA_LOC_HASH_VAR__"

typedef struct AutomataLocSetHash_TAG {
  int size;
  node_ptr key_expr; /* the encoding of the variable */
  node_ptr var;      /* the variable */
  SymbLayer_ptr layer;
  hash_ptr table;    /* key node -> location */
  BoolEnc_ptr bool_enc;
} AutomataLocSetHash;
typedef AutomataLocSetHash* AutomataLocSetHash_ptr;

AutomataLocSetHash_ptr AutomataLocSetHash_create(BoolEnc_ptr bool_enc, int size);
/* Removes the layer from the encoding (its variables stay in the symbol
   table), then frees the hash. */
void AutomataLocSetHash_destroy(AutomataLocSetHash_ptr self);
void AutomataLocSetHash_insert(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set, AutomataLoc_ptr loc);
AutomataLoc_ptr AutomataLocSetHash_find(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set);
boolean AutomataLocSetHash_has(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set);
/* The key node of the set. */
node_ptr AutomataLocSetHash_get_key(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set);

#endif
