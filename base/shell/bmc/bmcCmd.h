/* The shell commands of bounded model checking. */
#ifndef TESK_BASE_SHELL_BMC_BMCCMD_H
#define TESK_BASE_SHELL_BMC_BMCCMD_H

#include "base/core/utils/KavloEnv.h"

/* Registers the commands (bmc_setup first). */
void BmcCmd_init(KavloEnv_ptr env);
/* Removes them; 0 when every removal succeeded. */
int BmcCmd_quit(KavloEnv_ptr env);

#include <string>

#include "base/core/prob/prop/Prop.h"

/* Parses the options of the LTL and invariant commands into the given
   out-parameters (any may be null); 5 valid, 4 for -h, 0 after an error. */
int bmc_cmd_options_handling(KavloEnv_ptr env, int argc, char** argv, Prop_Type type,
                             Prop_ptr* prop, int* k, int* l, std::string* alg,
                             std::string* strategy, std::string* file, boolean* extra_step,
                             int* step);
/* The loopback of the -l text (the option's value without one); 5, or 0
   after an error. */
int bmc_cmd_parse_loopback(KavloEnv_ptr env, int* l, const char* text, int k);

int Bmc_CommandBmcSetup(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandGenLtlSpecBmc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandGenLtlSpecBmcOnePb(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckLtlSpecBmc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckLtlSpecBmcOnePb(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckLtlSpecBmcInc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandGenInvarBmc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckInvarBmc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckInvarBmcInc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckPslSpecBmc(KavloEnv_ptr env, int argc, char** argv);
int Bmc_CommandCheckPslSpecBmcInc(KavloEnv_ptr env, int argc, char** argv);

#endif
