/* The handlers of the BMC simulation commands and of the tableau
   self-test: each takes the argument vector (name first) and returns 0 on
   success, 1 on failure or after printing its usage. */
#ifndef TESK_BASE_SHELL_BMC_BMCSIMCMD_H
#define TESK_BASE_SHELL_BMC_BMCSIMCMD_H

#include "base/core/utils/KavloEnv.h"

int Bmc_CommandBmcPickState(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandBmcSimulate(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandBmcIncSimulate(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandBmcSimulateCheckFeasibleConstraints(KavloEnv_ptr env, int argc, char** argv);

#endif
