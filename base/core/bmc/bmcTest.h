/* The self-test of the LTL tableau: models in the modelling language whose
   LTLSPEC properties hold exactly when the bounded translation of a
   formula is sound, for the BDD checker to confirm. */
#ifndef TESK_BASE_CORE_BMC_BMCTEST_H
#define TESK_BASE_CORE_BMC_BMCTEST_H

#include <stdio.h>

#include "base/core/enc/be/BeEnc.h"
#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"

/* Operator codes of the generated formulas. */
#define BMC_TEST_OP_NONE 0
#define BMC_TEST_OP_G 1
#define BMC_TEST_OP_F 2
#define BMC_TEST_OP_U 3
#define BMC_TEST_OP_R 4
#define BMC_TEST_OP_H 5
#define BMC_TEST_OP_O 6
#define BMC_TEST_OP_S 7
#define BMC_TEST_OP_T 8

/* Appends one property (two with two_models) for the formula, or for a
   random formula of the operator when it is null, with bound k and the
   absolute loopback l (no loop or a single loop) to the test models of
   the current directory; the first test after the package starts
   creates them. Returns 0, or 1 when a model cannot be opened. */
int Bmc_Test_test_tableau(KavloEnv_ptr env, node_ptr formula, int op, int max_depth,
                          int max_conns, boolean use_past, boolean two_models, int k, int l);
/* A random formula over the current-state variables. */
node_ptr bmc_test_gen_wff(KavloEnv_ptr env, BeEnc_ptr be_enc, int max_depth, int max_conns,
                          boolean use_past);
/* Holds on a path exactly when it repeats from time l with period k - l. */
node_ptr bmc_test_loop_condition(KavloEnv_ptr env, BeEnc_ptr be_enc, int k, int l);
/* Writes the formula on one line, a variable as p<n> with n its position
   among the current-state variables. */
void bmc_test_bexpr_output(KavloEnv_ptr env, BeEnc_ptr be_enc, FILE* file, node_ptr formula);

#endif
