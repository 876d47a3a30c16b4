/* Inside the simulator: the candidate list of the interactive choice.

   The candidates are numbered from 0 in state order; with a previous
   state, a state reachable through n > 0 inputs takes n consecutive
   numbers, one per input; a state without inputs takes one number. */
#ifndef TESK_BASE_CORE_SIMULATE_SIMULATEINT_H
#define TESK_BASE_CORE_SIMULATE_SIMULATEINT_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/defs.h"

typedef struct SimulateChoiceTable_TAG* SimulateChoiceTable_ptr;

/* The table of the count states of states (one each) and, when from is
   not null and the model has inputs, of the inputs leading from from into
   each of them that satisfy the constraint of the step (over current,
   input and next-state variables; null for none). from, states and the
   constraint stay the caller's. */
SimulateChoiceTable_ptr simulate_choice_table_create(BddFsm_ptr fsm, BddEnc_ptr enc, bdd_ptr from,
                                                     bdd_ptr states, int count, bdd_ptr constraint);
void simulate_choice_table_destroy(SimulateChoiceTable_ptr self);

/* Prints the numbered candidates on out; the last number used (-1 when
   there is none). */
int simulate_choice_table_print(SimulateChoiceTable_ptr self, boolean changes_only,
                                OStream_ptr out);
/* The state and input (null when the state has none) carrying number k,
   as new references; both null when no candidate has it. */
void simulate_choice_table_get_choice(SimulateChoiceTable_ptr self, int k, bdd_ptr* state,
                                      bdd_ptr* input);

/* Accessors; every BDD is a new reference (the previous state is null
   when there is none). */
bdd_ptr simulate_choice_table_get_from_state(SimulateChoiceTable_ptr self);
int simulate_choice_table_get_states_number(SimulateChoiceTable_ptr self);
bdd_ptr simulate_choice_table_get_state(SimulateChoiceTable_ptr self, int i);
int simulate_choice_table_get_inputs_number(SimulateChoiceTable_ptr self, int i);
bdd_ptr simulate_choice_table_get_input(SimulateChoiceTable_ptr self, int i, int j);

/* Simulate_ChooseOneStateInput for a step taken under a constraint (null
   for none): the input chosen satisfies it too. */
void simulate_choose_state_input(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr from,
                                 bdd_ptr next_states, bdd_ptr constraint, int mode,
                                 boolean display_all, bdd_ptr* input, bdd_ptr* state);

#endif
