/* The shell commands of bounded model checking. */
#ifndef TESK_BASE_SHELL_BMC_BMCCMD_H
#define TESK_BASE_SHELL_BMC_BMCCMD_H

#include "base/core/utils/KavloEnv.h"

/* Registers the commands (bmc_setup first). */
void BmcCmd_init(KavloEnv_ptr env);
/* Removes them; 0 when every removal succeeded. */
int BmcCmd_quit(KavloEnv_ptr env);

int Bmc_CommandBmcSetup(KavloEnv_ptr env, int argc, char** argv);

#endif
