/* The shell commands of simple bounded model checking: check_ltlspec_sbmc,
   gen_ltlspec_sbmc, check_ltlspec_sbmc_inc, check_pslspec_sbmc and
   check_pslspec_sbmc_inc. */
#ifndef TESK_BASE_SHELL_BMC_SBMCCMD_H
#define TESK_BASE_SHELL_BMC_SBMCCMD_H

#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/KavloEnv.h"

void SbmcCmd_init(KavloEnv_ptr env);
/* false at the first removal that fails. */
boolean SbmcCmd_quit(KavloEnv_ptr env);

int Sbmc_CommandCheckLtlSpecSBmc(KavloEnv_ptr env, int argc, char** argv);
int Sbmc_CommandGenLtlSpecSBmc(KavloEnv_ptr env, int argc, char** argv);
int Sbmc_CommandLTLCheckZigzagInc(KavloEnv_ptr env, int argc, char** argv);
int Sbmc_CommandCheckPslSpecSBmc(KavloEnv_ptr env, int argc, char** argv);
int Sbmc_CommandCheckPslSpecSBmcInc(KavloEnv_ptr env, int argc, char** argv);

/* The option parser of the three LTL commands; a null pointer leaves the
   matching option out. 4 for -h, 5 when the options are valid, 0 after an
   error message. */
int sbmc_cmd_options_handling(KavloEnv_ptr env, int argc, char** argv, Prop_ptr* prop, int* k,
                              int* l, char** dump_file, boolean* virtual_unrolling,
                              boolean* completeness, boolean* single);

#endif
