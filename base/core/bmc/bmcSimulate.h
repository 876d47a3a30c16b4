/* SAT-based simulation: picking an initial state (by the solver, at
   random or interactively), extending the current simulation trace by a
   path in one problem or step by step, and telling which next-state
   constraints can be taken from a state. The current simulation trace is
   the package state of bmc.h; it belongs to the trace manager. */
#ifndef TESK_BASE_CORE_BMC_BMCSIMULATE_H
#define TESK_BASE_CORE_BMC_BMCSIMULATE_H

#include <map>

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Olist.h"

/* Picking modes. */
#define BMC_SIM_DETERMINISTIC 0
#define BMC_SIM_RANDOM 1
#define BMC_SIM_INTERACTIVE 2

/* The number of the new current trace; -1 when no initial state satisfies
   the constraint, -2 when the interactive choice was left at the end of
   the input (the current trace is then unchanged). */
int Bmc_pick_state_from_constr(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc, be_ptr constr,
                               int mode, boolean all_values);
/* Picks the state of the label (a trace step) or, without one, an initial
   state satisfying the constraint (null: none); with print the new trace
   is shown. 0, or 1 when no trace was made. */
int Bmc_pick_state(KavloEnv_ptr env, node_ptr label, be_ptr constr, int ignored, int mode,
                   boolean all_values, boolean print);
/* Extends the current simulation trace by a path of the length in one
   problem; the constraint (over current and next state, or over the
   current state only when next_flag is set) holds on every transition.
   0, or 1 without a solver. Mode 2 is not supported. */
int Bmc_Simulate(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc, be_ptr constr,
                 boolean next_flag, int length, boolean print, boolean changes_only, int mode);
/* Extends the current simulation trace step by step; the number of
   iterations run, or -1 (no steps or no solver). */
int Bmc_StepWiseSimulation(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc,
                           TraceMgr_ptr trace_mgr, int steps, be_ptr constr, boolean next_flag,
                           boolean print, boolean changes_only, int mode, boolean all_values);
/* A new list of booleans (as int elements), one per constraint (be_ptr
   elements) in order: whether a transition from the state (null: the
   initial states) satisfies it. */
Olist_ptr Bmc_simulate_check_feasible_constraints(KavloEnv_ptr env, BeFsm_ptr fsm,
                                                  BddEnc_ptr bdd_enc, Olist_ptr constraints,
                                                  be_ptr from_state);
/* Reads the texts (char* elements, taken off the list and freed) as next
   expressions into cexp_list (be_ptr) and str_list (node_ptr), then prints
   which can be taken from the last state of the current simulation trace:
   as a table, or as one digit each. 0, or 1 on a parse error. */
int Bmc_simulate_check_constraint_strings(KavloEnv_ptr env, Olist_ptr texts, Olist_ptr cexp_list,
                                          Olist_ptr str_list, boolean table_flag);

/* Printing and choosing. The map (may be null) holds the value printed
   last per symbol: an unchanged value is skipped. */
void bmc_simulate_print_step(KavloEnv_ptr env, Trace_ptr trace, TraceIter step, uint32_t mask,
                             std::map<node_ptr, node_ptr>* shown);
void bmc_simulate_print_available_state(KavloEnv_ptr env, Trace_ptr trace, TraceIter step,
                                        int number, boolean show_inputs,
                                        std::map<node_ptr, node_ptr>* shown);
/* The user's choice from 0 to max; -1 when the input ends first. */
int bmc_simulate_choose_state(KavloEnv_ptr env, int max);

#endif
