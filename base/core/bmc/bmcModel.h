/* The BE model of a bounded path: initial states, invariants, transition
   relation, unrollings and fairness, each shifted to its times. */
#ifndef TESK_BASE_CORE_BMC_BMCMODEL_H
#define TESK_BASE_CORE_BMC_BMCMODEL_H

#include "base/core/fsm/be/BeFsm.h"

be_ptr Bmc_Model_get_init0(const BeFsm_ptr fsm);
be_ptr Bmc_Model_get_init_at_time(const BeFsm_ptr fsm, int t);
be_ptr Bmc_Model_get_invar_at_time(const BeFsm_ptr fsm, int t);
be_ptr Bmc_Model_get_trans_at_time(const BeFsm_ptr fsm, int t);
/* The transitions from time j to time k (true when k - 1 < j). */
be_ptr Bmc_Model_get_unrolling(const BeFsm_ptr fsm, int j, int k);
be_ptr Bmc_Model_get_path_no_init(const BeFsm_ptr fsm, int k);
be_ptr Bmc_Model_get_path_with_init(const BeFsm_ptr fsm, int k);
be_ptr Bmc_Model_get_step_with_prop(const BeFsm_ptr fsm, be_ptr p, int t);
/* Every fairness constraint holds somewhere in the loop l .. k - 1. */
be_ptr Bmc_Model_get_fairness(const BeFsm_ptr fsm, int k, int l);

#endif
