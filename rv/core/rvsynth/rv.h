/* BDD runtime monitors.

   A monitor of an LTL property follows two belief states over the model's
   variables and the tableau variables of the property: the states that
   agree with the observations so far and from which the property can still
   hold (property side), and those from which its negation can still hold
   (negation side). The verdict is read from which of the two are empty.

   Monitors live in the environment: "RVMonitorDB" maps a property to the
   monitor built for it alone; "RVMonitorUN" holds the one monitor built
   from a list of properties that is not exactly one property. */
#ifndef TESK_RV_CORE_RVSYNTH_RV_H
#define TESK_RV_CORE_RVSYNTH_RV_H

#include <stdio.h>

#include "base/core/node/node.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"
#include "base/core/utils/lsList.h"
#include "base/core/dd/DDMgr.h"

typedef struct RV_monitor_TAG* RV_monitor_ptr;

#define RV_MONITOR(x) ((RV_monitor_ptr)(x))
#define RV_MONITOR_CHECK_INSTANCE(x) core_assert(RV_MONITOR(x) != NULL)

/* The verdict of a monitor. */
typedef int RV_value;
#define RV_UNKNOWN 0 /* both sides are still possible */
#define RV_TRUE 1    /* the property can no longer fail */
#define RV_FALSE 2   /* the property can no longer hold */
#define RV_ERROR 3   /* the observations contradict the model */

/* The reset request of a step. */
typedef int RV_reset;
#define NO_RESET 0
#define HARD_RESET 1
#define SOFT_RESET 2

/* Environment keys of the two monitor databases. */
#define RV_MONITOR_DB "RVMonitorDB"
#define RV_MONITOR_UNNAMED "RVMonitorUN"

/* The tableau counter shared with the other monitor kinds. */
#define RV_LTL_SPEC_COUNTER "ltl_spec_counter"

/* ---------------------------------------------------------------- package */

/* The monitor package, started and ended with the Tesk-lite package. */
void TeskLite_Init(KavloEnv_ptr env);
void TeskLite_Quit(KavloEnv_ptr env);
void rv_package_init(KavloEnv_ptr env);
void rv_package_quit(KavloEnv_ptr env);

/* True while the usage texts of the monitor commands leave out the
   infinite-state and booleanizer options: from program start until the
   Tesk-lite package starts, and again after it quits. */
boolean rv_get_lite_usage(void);

/* ------------------------------------------------------------- databases */

/* The monitor built for the property alone, or null. */
RV_monitor_ptr RV_monitor_db_get(KavloEnv_ptr env, Prop_ptr prop);
/* The unnamed monitor, or null. */
RV_monitor_ptr RV_monitor_db_get_unnamed(KavloEnv_ptr env);

/* --------------------------------------------------------------- monitor */

/* A new monitor of prop (or null) built from props (the list is taken
   over and freed with the monitor). Nothing is built yet. */
RV_monitor_ptr RV_monitor_create(KavloEnv_ptr env, Prop_ptr prop, lsList props);
/* Removes the layers when still there and frees everything owned. */
void RV_monitor_destroy(RV_monitor_ptr self);

/* Builds a monitor of the properties and stores it (under the property
   when props holds exactly one, else as the unnamed monitor), replacing
   any monitor of the same key. Observables may be null or empty (every
   model variable is observed); the constraint may be null; its model
   variables become observables. The list of properties is taken over.
   An error (reported on the error stream) unwinds through the error
   manager and stores nothing. */
RV_monitor_ptr RV_build_monitor_from_props(KavloEnv_ptr env, lsList props, boolean ptLTL,
                                           bdd_ptr constraint, NodeList_ptr observables);

/* Removes the property and observable layers from the encodings, the
   class "Artifacts Class" and the symbol table. */
void RV_monitor_remove_layers(RV_monitor_ptr self);

/* The belief states that a reset from h (property side) and l (negation
   side) gives, without storing them (both referenced). */
void RV_monitor_compute_reset_states(RV_monitor_ptr self, boolean hard, bdd_ptr h, bdd_ptr l,
                                     bdd_ptr* pos, bdd_ptr* neg);
/* Resets both belief states (hard when they are not set yet); 0. */
int RV_reset_internal(RV_monitor_ptr self, boolean hard);
/* One step on the observation; 0. */
int RV_heartbeat_internal(RV_monitor_ptr self, bdd_ptr observation);
RV_value RV_output_value(RV_monitor_ptr self);
/* "unknown", "true", "false", or "error" for any other value. */
const char* RV_value_to_string(RV_value value);
/* The step number and ", " when step is not 0, then the verdict word and
   a newline, to the file or (null) the output stream. */
void RV_print_verdict(RV_monitor_ptr self, FILE* file);

/* By property index; 0, or 1 after a message on the error stream. */
int RV_reset_by_index(KavloEnv_ptr env, int index, boolean hard);
int RV_heartbeat_by_index(KavloEnv_ptr env, int index, bdd_ptr observation);

typedef struct TraceMgr_TAG* TraceMgr_ptr;
/* Runs the property's monitor over the states from_state..to_state of
   stored trace trace_number (both counted from 1; from 0 is the first
   state, to 0 or -1 the last), printing each state's number and verdict
   to the file or (null) the output stream. 0; 1 when the property has no
   monitor or the first state is not in the trace (after a message). */
int RV_verify_trace(KavloEnv_ptr env, Prop_ptr prop, TraceMgr_ptr traces, int trace_number,
                    int from_state, int to_state, FILE* file, boolean always_reset);

/* Init, state constraints and fair states of the FSM (a BddFsm), and the
   model's initial states when with_model_init. */
bdd_ptr RV_monitor_get_init_states(RV_monitor_ptr self, BddFsm_ptr fsm, boolean with_model_init);
/* The forward image of states (constrained when constraint is not null)
   conjoined with the fair states of the FSM. */
bdd_ptr RV_fsm_fair_image(BddFsm_ptr fsm, bdd_ptr states, bdd_ptr constraint);

/* A new list of assignments, one per sampled valuation of the
   non-observable model variables in the property-side belief state (at
   most "shown_states" of them). */
NodeList_ptr RV_monitor_get_belief_states(RV_monitor_ptr self);
/* True when the property-side belief state meets the constraint. */
boolean RV_monitor_is_constraint_in_belief_states(RV_monitor_ptr self, node_ptr constraint);

/* ---------------------------------------------------------------- fields */

Prop_ptr RV_monitor_get_prop(RV_monitor_ptr self);
bdd_ptr RV_monitor_get_bs_pos(RV_monitor_ptr self);
bdd_ptr RV_monitor_get_bs_neg(RV_monitor_ptr self);
boolean RV_monitor_is_partial(RV_monitor_ptr self);
bdd_ptr RV_monitor_get_obs_cube(RV_monitor_ptr self);
NodeList_ptr RV_monitor_get_model_vars(RV_monitor_ptr self);
NodeList_ptr RV_monitor_get_observables(RV_monitor_ptr self);
NodeList_ptr RV_monitor_get_past_vars(RV_monitor_ptr self);
NodeList_ptr RV_monitor_get_future_vars(RV_monitor_ptr self);
const char* RV_monitor_get_prop_layer_name(RV_monitor_ptr self);
void RV_monitor_set_step(RV_monitor_ptr self, unsigned int step);

#endif
