/* The simulation state object and its place in the environment. */
#include "base/core/simulate/SimulateState.h"

#include "base/core/utils/Object_private.h"
#include "kdd/util/util.h"

typedef struct SimulateState_TAG {
  Object __parent__;
  DDMgr_ptr dd;
  bdd_ptr state; /* referenced, or null */
  node_ptr label;
} SimulateState;

static void simulate_state_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  SimulateState_ptr self = SIMULATE_STATE(object);
  if (self->state != NULL) bdd_free(self->dd, self->state);
  self->state = NULL;
  object_deinit(object);
  FREE(self);
}

SimulateState_ptr SimulateState_create(DDMgr_ptr dd, bdd_ptr state, node_ptr label)
{
  SimulateState_ptr self = ALLOC(SimulateState, 1);
  SIMULATE_STATE_CHECK_INSTANCE(self);
  object_init(OBJECT(self));
  OBJECT(self)->finalize = simulate_state_finalize;
  self->dd = dd;
  self->state = state != NULL ? bdd_dup(state) : NULL;
  self->label = label;
  return self;
}

void SimulateState_destroy(SimulateState_ptr self)
{
  SIMULATE_STATE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SimulateState_ptr SimulateState_get(const KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, SIMULATE_STATE_KEY)) return NULL;
  return SIMULATE_STATE(KavloEnv_get_value(env, SIMULATE_STATE_KEY));
}

SimulateState_ptr SimulateState_set_in_env(KavloEnv_ptr env, bdd_ptr state, node_ptr label)
{
  SimulateState_ptr self = SimulateState_get(env);
  if (self != NULL) {
    SimulateState_set_in_trace(self, state, label);
    return self;
  }
  self = SimulateState_create(DDMgr_get(env), state, label);
  KavloEnv_set_value(env, SIMULATE_STATE_KEY, self);
  return self;
}

void SimulateState_set_in_trace(SimulateState_ptr self, bdd_ptr state, node_ptr label)
{
  SIMULATE_STATE_CHECK_INSTANCE(self);
  /* the new reference first: state may be the one held */
  bdd_ptr kept = state != NULL ? bdd_dup(state) : NULL;
  if (self->state != NULL) bdd_free(self->dd, self->state);
  self->state = kept;
  self->label = label;
}

bdd_ptr SimulateState_get_bdd(const SimulateState_ptr self)
{
  SIMULATE_STATE_CHECK_INSTANCE(self);
  if (self->state == NULL || self->label == Nil) return NULL;
  return bdd_dup(self->state);
}

node_ptr SimulateState_get_trace_label(const SimulateState_ptr self)
{
  SIMULATE_STATE_CHECK_INSTANCE(self);
  return self->label;
}

void SimulatePkg_quit(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, SIMULATE_STATE_KEY)) return;
  SimulateState_destroy(SIMULATE_STATE(KavloEnv_remove_value(env, SIMULATE_STATE_KEY)));
}
