/* Shared inside the model-checking package: the fixpoint operators, the
   explanation helpers and small services of the environment. */
#ifndef TESK_BASE_CORE_MC_MCINT_H
#define TESK_BASE_CORE_MC_MCINT_H

#include "base/core/dd/DdRef.h"
#include "base/core/mc/mc.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"

/* ---- environment of an FSM ---- */
static inline KavloEnv_ptr mc_env_of(BddFsm_ptr fsm)
{
  return EnvObject_get_environment(ENV_OBJECT(BddFsm_get_bdd_encoding(fsm)));
}
static inline DDMgr_ptr mc_dd_of(BddFsm_ptr fsm)
{
  return BddEnc_get_dd_manager(BddFsm_get_bdd_encoding(fsm));
}
static inline boolean mc_verbose_gt(const KavloEnv_ptr env, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(env), level);
}

/* Logs the text with %N conversions printed by the environment's printer
   when the verbose level is above the given level. */
void mc_log_above(const KavloEnv_ptr env, int level, const char* fmt, ...);

/* ---- fixpoints (each returns a new reference, never frees its arguments) ---- */
bdd_ptr ex(BddFsm_ptr fsm, bdd_ptr g);
bdd_ptr eu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g);
bdd_ptr ef(BddFsm_ptr fsm, bdd_ptr g);
bdd_ptr au(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g);
bdd_ptr eg(BddFsm_ptr fsm, bdd_ptr g);
bdd_ptr ex_si(BddFsm_ptr fsm, bdd_ptr x);
bdd_ptr eu_si(BddFsm_ptr fsm, bdd_ptr g, bdd_ptr f);
bdd_ptr eg_si(BddFsm_ptr fsm, bdd_ptr g);
bdd_ptr ebu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g, int inf, int sup);
bdd_ptr ebf(BddFsm_ptr fsm, bdd_ptr g, int inf, int sup);
bdd_ptr ebg(BddFsm_ptr fsm, bdd_ptr g, int inf, int sup);
bdd_ptr abu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g, int inf, int sup);

/* The symbols of the property's traces: those of its scalar FSM, else
   those of the model's scalar FSM (the caller destroys the list). */
NodeList_ptr mc_prop_trace_symbols(const KavloEnv_ptr env, Prop_ptr prop);

/* The warning of a formula given to the AG-only check that is not one. */
void mc_warning_ag_only_not_ag_formula(const KavloEnv_ptr env, Prop_ptr prop);

#endif
