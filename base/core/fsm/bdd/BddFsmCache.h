/* The sets a BDD FSM derives, kept once and shared by the copies of the
   FSM: fair states and pairs (backward and forward), the reachable layers,
   not-successor and deadlock states, legal state-input pairs and the
   monolithic relation. The cache is reference counted; every BDD it holds
   is its own. */
#ifndef TESK_BASE_CORE_FSM_BDD_BDDFSMCACHE_H
#define TESK_BASE_CORE_FSM_BDD_BDDFSMCACHE_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/defs.h"

typedef struct BddFsmCache_TAG* BddFsmCache_ptr;
#define BDD_FSM_CACHE(x) ((BddFsmCache_ptr)(x))
#define BDD_FSM_CACHE_CHECK_INSTANCE(x) core_assert(BDD_FSM_CACHE(x) != NULL)

/* Every set null, not computed, -1 layers, one holder. */
BddFsmCache_ptr BddFsmCache_create(DDMgr_ptr dd);
/* One more holder; the same cache. */
BddFsmCache_ptr BddFsmCache_ref(BddFsmCache_ptr self);
/* One holder less; the last frees everything. */
void BddFsmCache_release(BddFsmCache_ptr self);
/* A new cache (one holder) with new references to every set held. */
BddFsmCache_ptr BddFsmCache_hard_copy(const BddFsmCache_ptr self);
/* Frees every set but the reachable-state information. */
void BddFsmCache_reset_not_reachable(BddFsmCache_ptr self);
/* Takes the other's reachable-state information (new references) in place
   of its own, unless both are the same cache. */
void BddFsmCache_copy_reachable_states(BddFsmCache_ptr self, const BddFsmCache_ptr other);
/* Stores a new reference as the reachable states given from outside. */
void BddFsmCache_set_reachable_states(BddFsmCache_ptr self, bdd_ptr states);
/* Replaces the layers by the count BDDs of the CONS list (its head is the
   last layer); the BDDs pass to the cache, the cells are freed. */
void BddFsmCache_set_reachable_layers(BddFsmCache_ptr self, node_ptr layers, int count,
                                      boolean completed);

#endif
