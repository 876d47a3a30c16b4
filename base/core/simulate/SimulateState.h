/* The simulation state: the current state of the BDD simulator and the
   trace label N.M (both counted from 0) that names it. An environment
   holds at most one, under SIMULATE_STATE_KEY; the first pick creates it
   and later picks and steps replace its contents in place. */
#ifndef TESK_BASE_CORE_SIMULATE_SIMULATESTATE_H
#define TESK_BASE_CORE_SIMULATE_SIMULATESTATE_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

#define SIMULATE_STATE_KEY "esimulatestate"

typedef struct SimulateState_TAG* SimulateState_ptr;

#define SIMULATE_STATE(x) ((SimulateState_ptr)(x))
#define SIMULATE_STATE_CHECK_INSTANCE(x) core_assert(SIMULATE_STATE(x) != NULL)

/* A new state object holding a new reference to the state. */
SimulateState_ptr SimulateState_create(DDMgr_ptr dd, bdd_ptr state, node_ptr label);
void SimulateState_destroy(SimulateState_ptr self);

/* The stored state of the environment, updated in place, or a new one
   stored when there is none yet; returns it. */
SimulateState_ptr SimulateState_set_in_env(KavloEnv_ptr env, bdd_ptr state, node_ptr label);
/* Releases the old state, keeps a new reference to state and the label. */
void SimulateState_set_in_trace(SimulateState_ptr self, bdd_ptr state, node_ptr label);

/* A new reference to the state, or null when state or label is missing. */
bdd_ptr SimulateState_get_bdd(const SimulateState_ptr self);
node_ptr SimulateState_get_trace_label(const SimulateState_ptr self);

/* The stored state of the environment, or null. */
SimulateState_ptr SimulateState_get(const KavloEnv_ptr env);

/* Removes the environment's simulation state and destroys it (nothing when
   there is none): the package's share of the core's shut-down and reset. */
void SimulatePkg_quit(KavloEnv_ptr env);

#endif
