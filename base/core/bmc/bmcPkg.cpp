#include "base/core/bmc/bmc.h"

#include "base/core/be/be.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/opt/opt.h"
#include "base/core/rbc/rbc.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/exec/SATTraceExecutors.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/PtrVector.h"
#include "base/core/utils/array.h"
#include "kdd/util/util.h"

#define ENV_BMC_HAS_TRACE "ebmcht"
#define ENV_BMC_SIM_TRACE "ebmcsimtr"
#define ENV_BMC_SIM_TRACE_INDEX "ebmcsimtridx"
#define ENV_SBMC_UNIQUE_ID "esbmcuid"

static void bmc_log_above(KavloEnv_ptr env, int level, const char* text)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), level)) Logger_log(Logger_get(env), text);
}

/* ------------------------------------------------------ package state */

void bmc_simulate_set_curr_sim_trace(KavloEnv_ptr env, Trace_ptr trace, int number)
{
  KavloEnv_set_flag(env, ENV_BMC_HAS_TRACE, trace != NULL);
  KavloEnv_set_or_replace_value(env, ENV_BMC_SIM_TRACE, trace);
  KavloEnv_set_or_replace_value(env, ENV_BMC_SIM_TRACE_INDEX, PTR_FROM_INT(void*, number + 2));
}

Trace_ptr Bmc_simulate_get_curr_sim_trace(KavloEnv_ptr env)
{
  if (!KavloEnv_get_flag(env, ENV_BMC_HAS_TRACE)) return NULL;
  return (Trace_ptr)KavloEnv_get_value(env, ENV_BMC_SIM_TRACE);
}

int Bmc_simulate_get_curr_sim_trace_index(KavloEnv_ptr env)
{
  return PTR_TO_INT(KavloEnv_get_value(env, ENV_BMC_SIM_TRACE_INDEX)) - 2;
}

/* The property counter of the tableau self-test: it numbers the test
   models of the whole run. */
static int bmc_test_counter = 0;

void bmc_test_reset_counter(void) { bmc_test_counter = 0; }
void bmc_test_quit(void) { bmc_test_counter = 0; }
int bmc_test_get_counter(void) { return bmc_test_counter; }
int bmc_test_next_counter(void) { return bmc_test_counter++; }

int sbmc_get_unique_id(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, ENV_SBMC_UNIQUE_ID)) sbmc_reset_unique_id(env);
  return PTR_TO_INT(KavloEnv_get_value(env, ENV_SBMC_UNIQUE_ID)) - 2;
}

void sbmc_increment_unique_id(KavloEnv_ptr env)
{
  const int stored = KavloEnv_has_value(env, ENV_SBMC_UNIQUE_ID)
                         ? PTR_TO_INT(KavloEnv_get_value(env, ENV_SBMC_UNIQUE_ID))
                         : 1;
  KavloEnv_set_or_replace_value(env, ENV_SBMC_UNIQUE_ID, PTR_FROM_INT(void*, stored + 1));
}

void sbmc_reset_unique_id(KavloEnv_ptr env)
{
  KavloEnv_set_or_replace_value(env, ENV_SBMC_UNIQUE_ID, PTR_FROM_INT(void*, 1));
}

void Sbmc_init(KavloEnv_ptr env)
{
  bmc_log_above(env, 1, "Initializing the SBMC package... \n");
  sbmc_reset_unique_id(env);
  bmc_log_above(env, 1, "Done \n");
}

void Sbmc_reset(KavloEnv_ptr env)
{
  bmc_log_above(env, 1, "Resetting the SBMC module...\n");
  sbmc_reset_unique_id(env);
  bmc_log_above(env, 1, "Done \n");
}

/* ---------------------------------------------------------- life cycle */

void bmc_pkg_init(KavloEnv_ptr env)
{
  cmp_struct_ptr status = cmp_struct_get(env);
  if (cmp_struct_get_bmc_init(status)) return;
  bmc_log_above(env, 0, "Initializing the BMC package... \n");
  rbc_pkg_init();
  if (!KavloEnv_has_value(env, ENV_BE_ENCODER)) Enc_init_be_encoding(env);
  BeEnc_ptr be_enc = BeEnc_get(env);
  SymbTable_ptr st = SymbTable_get(env);
  array_t* layers = SymbTable_get_class_layer_names(st, NULL);
  for (int i = 0; layers != NULL && i < array_n(layers); i++) {
    const char* name = array_fetch(const char*, layers, i);
    if (!BaseEnc_layer_occurs(BASE_ENC(be_enc), name)) BaseEnc_commit_layer(BASE_ENC(be_enc), name);
  }
  Sbmc_init(env);
  cmp_struct_set_bmc_init(status);
  bmc_simulate_set_curr_sim_trace(env, NULL, -1);
  PtrVector_ptr loops = (PtrVector_ptr)KavloEnv_get_value(env, ENV_BMC_LTL_TABLEAU_LOOPS);
  if (loops != NULL) PtrVector_clear(loops);
  else KavloEnv_set_value(env, ENV_BMC_LTL_TABLEAU_LOOPS, PtrVector_create());
}

void Bmc_Quit(KavloEnv_ptr env)
{
  bmc_log_above(env, 0, "Quitting the BMC package... \n");
  if (KavloEnv_has_value(env, ENV_BE_FSM)) {
    BeFsm_destroy((BeFsm_ptr)KavloEnv_remove_value(env, ENV_BE_FSM));
  }
  bmc_simulate_set_curr_sim_trace(env, NULL, -1);
  rbc_pkg_quit();
  bmc_test_quit();
  Sbmc_reset(env);
  bmc_log_above(env, 0, "Done \n");
  cmp_struct_ptr status = cmp_struct_get(env);
  if (status != NULL) cmp_struct_unset_bmc_init(status);
  if (KavloEnv_has_value(env, ENV_BMC_LTL_TABLEAU_LOOPS)) {
    PtrVector_destroy((PtrVector_ptr)KavloEnv_remove_value(env, ENV_BMC_LTL_TABLEAU_LOOPS));
  }
}

/* ------------------------------------------------------------- set-up */

void bmc_build_be_fsm(KavloEnv_ptr env)
{
  bmc_log_above(env, 0, "Building the BMC FSM... \n");
  BeEnc_ptr be_enc = BeEnc_get(env);
  SymbTable_ptr st = SymbTable_get(env);
  if (SymbTable_has_layer(st, "inlining")) {
    if (!BaseEnc_layer_occurs(BASE_ENC(be_enc), "determ")) {
      BaseEnc_commit_layer(BASE_ENC(be_enc), "determ");
    }
    if (!BaseEnc_layer_occurs(BASE_ENC(be_enc), "inlining")) {
      BaseEnc_commit_layer(BASE_ENC(be_enc), "inlining");
    }
  }
  BeFsm_ptr fsm = BeFsm_create_from_sexp_fsm(be_enc, BoolSexpFsm_get(env));
  if (KavloEnv_has_value(env, ENV_BE_FSM)) {
    BeFsm_destroy((BeFsm_ptr)KavloEnv_remove_value(env, ENV_BE_FSM));
  }
  KavloEnv_set_value(env, ENV_BE_FSM, fsm);
  bmc_log_above(env, 0, "Done \n");
}

int Bmc_build_be_model(KavloEnv_ptr env, boolean force)
{
  bmc_pkg_init(env);
  if (!opt_cone_of_influence(OptsHandler_get(env)) || force) {
    bmc_build_be_fsm(env);
    if (KavloEnv_has_value(env, ENV_TRACE_MGR)) {
      SATTraceExecutors_register(env, BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM)), BddEnc_get(env));
    }
    cmp_struct_set_bmc_setup(cmp_struct_get(env));
  }
  else {
    bmc_log_above(env, 0, "Construction of BE model is delayed due to use of COI\n");
  }
  return 0;
}

int Bmc_check_setup_done(KavloEnv_ptr env, FILE* file, boolean force)
{
  cmp_struct_ptr status = cmp_struct_get(env);
  const boolean coi = opt_cone_of_influence(OptsHandler_get(env));
  if (cmp_struct_get_bmc_setup(status)) return 0;
  if (cmp_struct_get_bmc_init(status) && coi && !force) return 0;
  if (Compile_check_if_bool_model_was_built(env, file, force) != 0 || file == NULL) return 1;
  fprintf(file, "Bmc must be setup before. Use the command \"");
  if (force && coi) fprintf(file, "bmc_setup -f\" as Cone Of Influence is enabled.\n");
  else fprintf(file, "bmc_setup\".\n");
  return 1;
}
