/* The simple bounded encoding of an LTL formula with past operators (in
   negation normal form) for one bound k and one loopback: a single loop
   position, all loop positions (selected by the loop variable of
   sbmcUtils.h) or no loop. Times are real times 0 .. k. */
#ifndef TESK_BASE_CORE_BMC_SBMC_SBMCTABLEAU_H
#define TESK_BASE_CORE_BMC_SBMC_SBMCTABLEAU_H

#include "base/core/be/be.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/fsm/be/BeFsm.h"

/* The path of bound k with its initial states, conjoined with the tableau
   chosen by the loopback l (absolute). */
be_ptr Sbmc_problem(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l);

be_ptr sbmc_tableau_no_loop(const BeFsm_ptr be_fsm, node_ptr formula, int k);
be_ptr sbmc_tableau_all_loops(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l);
be_ptr sbmc_tableau_single_loop(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l);

/* TRUE conjoined with (v at t2 <=> v at t1) for every current-state
   variable. */
be_ptr sbmc_states_equal(const BeEnc_ptr be_enc, int t1, int t2);

/* The translation [[formula]] at time 0 and depth 0 with, for all loops,
   the loop-selector constraints. */
be_ptr formulaMap(const BeEnc_ptr be_enc, node_ptr formula, int k, int l);

/* The past depth of an NNF formula. */
int bmc_past_depth(node_ptr formula);

#endif
