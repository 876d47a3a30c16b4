/* Synthesis of the explicit monitor automaton of a BDD monitor.

   Each side of the monitor (the property and its negation) is explored
   into a side automaton whose locations carry belief states and whose
   transitions are labelled by letters (BDDs over the observable bits);
   the two side automata are then combined into the monitor automaton,
   whose locations carry a verdict and, at level 3, a soft-reset target.

   The monitor automaton's locations are numbered from 1 in order of
   creation; the initial location is 1 and is its own reset target. */
#ifndef TESK_RV_CORE_RVSYNTH_RVSYNTH_H
#define TESK_RV_CORE_RVSYNTH_RVSYNTH_H

#include <stdio.h>

#include "base/core/automata/AutomataManager.h"
#include "base/core/automata/AutomataNamedLoc.h"
#include "base/core/automata/Automaton.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/array.h"
#include "rv/core/rvsynth/rv.h"

/* ------------------------------------------------------------ locations */

/* A location that carries a belief state (owned BDD, null when unset). */
typedef struct RvBddLoc_TAG* RvBddLoc_ptr;
#define RV_BDD_LOC(x) ((RvBddLoc_ptr)(x))
#define RV_BDD_LOC_CHECK_INSTANCE(x) core_assert(RV_BDD_LOC(x) != NULL)

RvBddLoc_ptr RvBddLoc_create(int label_type, BddEnc_ptr enc);
RvBddLoc_ptr RvBddLoc_create_from_manager(AutomataManager_ptr manager);
/* Stores a copy of the BDD, freeing the previous one. */
void RvBddLoc_set_bdd(RvBddLoc_ptr self, bdd_ptr bdd);
/* A copy of the BDD, or null. */
bdd_ptr RvBddLoc_get_bdd(RvBddLoc_ptr self);

/* A location of the monitor automaton: a verdict and a reset target. */
typedef struct RvMonitorLoc_TAG* RvMonitorLoc_ptr;
#define RV_MONITOR_LOC(x) ((RvMonitorLoc_ptr)(x))
#define RV_MONITOR_LOC_CHECK_INSTANCE(x) core_assert(RV_MONITOR_LOC(x) != NULL)

RvMonitorLoc_ptr RvMonitorLoc_create(int label_type, BddEnc_ptr enc);
RvMonitorLoc_ptr RvMonitorLoc_create_from_manager(AutomataManager_ptr manager);
int RvMonitorLoc_get_verdict(RvMonitorLoc_ptr self);
void RvMonitorLoc_set_verdict(RvMonitorLoc_ptr self, int verdict);
/* The location a soft reset leads to, or null. */
RvMonitorLoc_ptr RvMonitorLoc_get_reset_loc(RvMonitorLoc_ptr self);
void RvMonitorLoc_set_reset_loc(RvMonitorLoc_ptr self, RvMonitorLoc_ptr reset_loc);

/* ------------------------------------------------------------ synthesis */

/* Builds the side automata and the monitor automaton at the level (1 to
   4; hard is true for levels up to 2), replacing those of an earlier run.
   0 when the monitor automaton was built, -1 otherwise. */
int RV_synth(RV_monitor_ptr monitor, int level, boolean hard, boolean partial);
/* Destroys the automata of the last synthesis and empties its tables. */
void RV_monitor_reset_synthesis(RV_monitor_ptr monitor);

/* The steps of a synthesis; positive selects the property side (fsm_pos
   with pos_states and pos_resets) or the negation side. */
Automaton_ptr RV_synth_side_automaton(RV_monitor_ptr monitor, BddFsm_ptr fsm, boolean positive,
                                      boolean partial);
/* The "Initial" or "Reset State" location of the start set (consumed),
   exploring the belief states reachable from it. */
AutomataLoc_ptr RV_explore_belief_states(RV_monitor_ptr monitor, BddFsm_ptr fsm, boolean positive,
                                         Slist_ptr stack, Automaton_ptr automaton, bdd_ptr start,
                                         boolean partial);
/* The letters under which the set splits: a new list of pairs (letter,
   set restricted to it), both referenced. The first (full observations)
   consumes the set, the second (partial observations) does not. */
typedef struct RvLetterPair_TAG {
  bdd_ptr letter;
  bdd_ptr states;
} RvLetterPair;
Slist_ptr RV_split_state_set_old(RV_monitor_ptr monitor, bdd_ptr set);
Slist_ptr RV_split_state_set_new(RV_monitor_ptr monitor, bdd_ptr set);
/* Frees the pairs of a split and the list. */
void RV_split_free(RV_monitor_ptr monitor, Slist_ptr pairs);
Automaton_ptr RV_build_monitor_automaton(RV_monitor_ptr monitor, int level, boolean hard,
                                         boolean partial);

/* ------------------------------------------------------------- results */

Automaton_ptr RV_monitor_get_monitor_automaton(RV_monitor_ptr monitor);
Automaton_ptr RV_monitor_get_pos_automaton(RV_monitor_ptr monitor);
Automaton_ptr RV_monitor_get_neg_automaton(RV_monitor_ptr monitor);
/* The number of conclusive locations created in the monitor automaton. */
int RV_monitor_get_conclusive_locs(RV_monitor_ptr monitor);
/* The observable bits (BDDs, in the order of the letters) and the
   expression each stands for. */
array_t* RV_monitor_get_obs_bits(RV_monitor_ptr monitor);
array_t* RV_monitor_get_obs_exprs(RV_monitor_ptr monitor);
/* The equations that tie fresh observable bits to their expressions. */
bdd_ptr RV_monitor_get_obs_equations(RV_monitor_ptr monitor);

/* Writes the monitor automaton in DOT, with the reset targets when asked;
   a null file is an internal error. */
void RV_monitor_automaton_print_dot(Automaton_ptr automaton, KavloEnv_ptr env, FILE* file,
                                    boolean show_resets);

/* a to the power n (n >= 0; 1 when n is 0). */
unsigned long RV_int_pow(unsigned long a, int n);

#endif
