/* The BDD simulator: picking a current state among the initial states or
   from a stored trace, extending the current trace step by step (each
   next state chosen deterministically, at random or by the user), under
   constraints; and reading the constraints that the simulation and
   runtime-verification commands take as text.

   Every simulation run is a trace of type Simulation registered with the
   trace manager as the current trace; the current state and its label
   live in the simulation state of the environment (SimulateState.h). */
#ifndef TESK_BASE_CORE_SIMULATE_SIMULATE_H
#define TESK_BASE_CORE_SIMULATE_SIMULATE_H

#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* The BDD (referenced, owned by the caller) of the constraint written in
   the text, over the encoding, or null after a message on the error
   stream: a text that is not a simple expression, that does not type
   check, or that mentions next-state variables (unless allow_nexts) or
   input variables (unless allow_inputs). Messages of the parser and the
   type checker name "<command-line>" as the input; the option
   "input_file" gets its earlier value back on every path. An error raised
   while converting is reported again as a type-system violation. */
bdd_ptr simulate_get_constraints_from_string(const KavloEnv_ptr env, const char* text,
                                             BddEnc_ptr enc, boolean allow_nexts,
                                             boolean allow_inputs);

/* Picking modes. Any other value behaves as deterministic. */
#define SIMULATE_MODE_DETERMINISTIC 0
#define SIMULATE_MODE_RANDOM 1
#define SIMULATE_MODE_INTERACTIVE 2

/* Chooses one state of next_states and, when from is given, one input
   leading from from into it. Both outputs start as null and receive new
   references; an interactive choice abandoned by an interrupt or by the
   end of the input leaves both null. display_all shows every variable in
   the interactive lists rather than the changed ones. */
void Simulate_ChooseOneStateInput(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr from,
                                  bdd_ptr next_states, int mode, boolean display_all,
                                  bdd_ptr* input, bdd_ptr* state);
/* The same choice without a previous state: the chosen state or null. */
bdd_ptr Simulate_ChooseOneState(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr states, int mode,
                                boolean display_all);

/* Chooses an initial state (within the constraint when not null), makes
   it the current state and starts a new simulation trace with it; the
   trace's position, or -1 after a message. */
int Simulate_pick_state_from_fsm(const KavloEnv_ptr env, BddFsm_ptr fsm, int mode,
                                 boolean display_all, bdd_ptr constraint);
/* With a (valid) label the labelled state of a stored trace, else an
   initial state, becomes the current state of a new simulation trace;
   with verbose the new trace is printed. 0, or 1 when no state could be
   picked. */
int Simulate_pick_state(const KavloEnv_ptr env, node_ptr label, int mode, boolean display_all,
                        boolean verbose, bdd_ptr constraint);

/* The path s_0, i_1, s_1, ..., i_n, s_n (cells of NodeMgr_cons holding
   referenced BDDs, the caller frees both with Simulate_free_path) from the
   current state through up to steps steps. time_shift: the constraint is
   over current-state variables and must hold in each state reached; else
   it is used as it is. Null when there is no current state. */
node_ptr Simulate_MultipleSteps(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr constraint,
                                boolean time_shift, int mode, int steps, boolean display_all);
void Simulate_free_path(const KavloEnv_ptr env, DDMgr_ptr dd, node_ptr path);

/* Extends the current trace from the current state, prints the new part
   when print_trace (only the changed values when changes_only) and makes
   its last state current. 0, or 1 when there is no current state. */
int Simulate_simulate(const KavloEnv_ptr env, boolean time_shift, int mode, int steps,
                      boolean display_all, boolean print_trace, boolean changes_only,
                      bdd_ptr constraint);

/* The labelled state (the label must be valid) becomes the current state
   of a new simulation trace, a copy of the labelled trace up to it; the
   new state is printed. 0. */
int Simulate_goto_state(const KavloEnv_ptr env, node_ptr label);

/* "Current state is N.M" and, unless label_only, the state's values. 0. */
int Simulate_print_current_state(const KavloEnv_ptr env, boolean label_only);

/* Copies the trace named by the label text up to the labelled state into
   a new current simulation trace; the label (its position in *position),
   or null with -1 after "Label ... is invalid". */
node_ptr Simulate_copy_trace_from_label(const KavloEnv_ptr env, TraceMgr_ptr tm, const char* text,
                                        int* position);

#endif
