/* The cache of the sets a BDD FSM derives, shared by the FSM's copies. */
#include "base/core/dd/DDMgr_private.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "kdd/util/util.h"

/* The sets other than the reachable-state information, in field order. */
static int cache_derived_sets(BddFsmCache_ptr self, bdd_ptr** out)
{
  bdd_ptr* sets[] = {&self->fair_states,          &self->fair_states_inputs,
                     &self->revfair_states,       &self->revfair_states_inputs,
                     &self->not_successor_states, &self->deadlock_states,
                     &self->legal_state_input,    &self->monolithic_trans};
  const int n = (int)(sizeof(sets) / sizeof(sets[0]));
  for (int i = 0; i < n; ++i) out[i] = sets[i];
  return n;
}

static void free_set(DDMgr_ptr dd, bdd_ptr* set)
{
  if (*set != NULL) bdd_free(dd, *set);
  *set = NULL;
}

static bdd_ptr dup_or_null(bdd_ptr b) { return b == NULL ? NULL : bdd_dup(b); }

static void cache_free_reachable(BddFsmCache_ptr self)
{
  if (self->layers != NULL) {
    for (int i = 0; i < self->diameter; ++i) {
      if (self->layers[i] != NULL) bdd_free(self->dd, self->layers[i]);
    }
    FREE(self->layers);
  }
  self->layers = NULL;
  free_set(self->dd, &self->reachable_states);
}

/* Copies the other's reachable-state information (new references). */
static void cache_take_reachable(BddFsmCache_ptr self, const BddFsmCache_ptr other)
{
  self->computed = other->computed;
  self->diameter = other->diameter;
  self->layers = NULL;
  if (other->layers != NULL && other->diameter > 0) {
    self->layers = ALLOC(bdd_ptr, other->diameter);
    for (int i = 0; i < other->diameter; ++i) self->layers[i] = dup_or_null(other->layers[i]);
  }
  self->reachable_states = dup_or_null(other->reachable_states);
}

BddFsmCache_ptr BddFsmCache_create(DDMgr_ptr dd)
{
  BddFsmCache_ptr self = ALLOC(BddFsmCache, 1);
  self->family_counter = ALLOC(unsigned int, 1);
  *self->family_counter = 1;
  self->dd = dd;
  bdd_ptr* sets[8];
  const int n = cache_derived_sets(self, sets);
  for (int i = 0; i < n; ++i) *sets[i] = NULL;
  self->computed = false;
  self->layers = NULL;
  self->diameter = -1;
  self->reachable_states = NULL;
  return self;
}

BddFsmCache_ptr BddFsmCache_ref(BddFsmCache_ptr self)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  *self->family_counter += 1;
  return self;
}

void BddFsmCache_release(BddFsmCache_ptr self)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  core_assert(*self->family_counter > 0);
  *self->family_counter -= 1;
  if (*self->family_counter > 0) return;
  BddFsmCache_reset_not_reachable(self);
  cache_free_reachable(self);
  FREE(self->family_counter);
  FREE(self);
}

BddFsmCache_ptr BddFsmCache_hard_copy(const BddFsmCache_ptr self)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  BddFsmCache_ptr copy = BddFsmCache_create(self->dd);
  bdd_ptr* from[8];
  bdd_ptr* to[8];
  const int n = cache_derived_sets(self, from);
  cache_derived_sets(copy, to);
  for (int i = 0; i < n; ++i) *to[i] = dup_or_null(*from[i]);
  cache_take_reachable(copy, self);
  return copy;
}

void BddFsmCache_reset_not_reachable(BddFsmCache_ptr self)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  bdd_ptr* sets[8];
  const int n = cache_derived_sets(self, sets);
  for (int i = 0; i < n; ++i) free_set(self->dd, sets[i]);
}

void BddFsmCache_copy_reachable_states(BddFsmCache_ptr self, const BddFsmCache_ptr other)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  BDD_FSM_CACHE_CHECK_INSTANCE(other);
  if (self->family_counter == other->family_counter) return;
  cache_free_reachable(self);
  cache_take_reachable(self, other);
}

void BddFsmCache_set_reachable_states(BddFsmCache_ptr self, bdd_ptr states)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  bdd_ptr keep = bdd_dup(states);
  free_set(self->dd, &self->reachable_states);
  self->reachable_states = keep;
}

void BddFsmCache_set_reachable_layers(BddFsmCache_ptr self, node_ptr layers, int count,
                                      boolean completed)
{
  BDD_FSM_CACHE_CHECK_INSTANCE(self);
  NodeMgr_ptr nm = NodeMgr_get(dd_env(self->dd));
  /* The list decides how many layers there are: a count that disagrees
     with it would leave holes or lose BDDs. */
  (void)count;
  int n = 0;
  for (node_ptr c = layers; c != Nil; c = node_get_right(c)) ++n;
  bdd_ptr* array = n > 0 ? ALLOC(bdd_ptr, n) : NULL;
  int i = n - 1;
  for (node_ptr c = layers; c != Nil; c = node_get_right(c)) array[i--] = (bdd_ptr)node_get_left(c);
  NodeMgr_free_list(nm, layers);

  bdd_ptr given = self->reachable_states;
  self->reachable_states = NULL;
  cache_free_reachable(self);
  self->reachable_states = given;
  self->layers = array;
  self->diameter = n;
  self->computed = completed;
}
