/* The options of bounded model checking: their registration with the checks
   that keep the bound and the loopback compatible, and one accessor per
   option and action. */
#ifndef TESK_BASE_CORE_BMC_BMCOPT_H
#define TESK_BASE_CORE_BMC_BMCOPT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"

#define BMC_MODE "bmc_mode"
#define BMC_DIMACS_FILENAME "bmc_dimacs_filename"
#define BMC_INVAR_DIMACS_FILENAME "bmc_invar_dimacs_filename"
#define BMC_PB_LENGTH "bmc_length"
#define BMC_PB_LOOP "bmc_loopback"
#define BMC_INVAR_ALG "bmc_invar_alg"
#define BMC_INC_INVAR_ALG "bmc_inc_invar_alg"
#define BMC_OPTIMIZED_TABLEAU "bmc_optimized_tableau"
#define BMC_FORCE_PLTL_TABLEAU "bmc_force_pltl_tableau"
#define BMC_SBMC_IL_OPT "bmc_sbmc_il_opt"
#define BMC_SBMC_GF_FG_OPT "bmc_sbmc_gf_fg_opt"
#define BMC_SBMC_CACHE_OPT "bmc_sbmc_cache_opt"
#define BMC_OPT_INITIALIZED "__bmc_opt_initialized__"

#define BMC_INVAR_ALG_CLASSIC "classic"
#define BMC_INVAR_ALG_EEN_SORENSSON "een-sorensson"
#define BMC_INC_INVAR_ALG_ZIGZAG "zigzag"
#define BMC_INC_INVAR_ALG_FALSIFICATION "falsification"
#define BMC_INC_INVAR_ALG_DUAL "dual"

/* Registers the options once (a second call does nothing). */
void Bmc_init_opt(KavloEnv_ptr env);

/* Checks and converters (the argument is the environment). */
boolean bmc_opt_check_length(OptsHandler_ptr opts, const char* value, void* arg);
void* bmc_opt_length_from_text(OptsHandler_ptr opts, const char* value, void* arg);
boolean bmc_opt_check_loopback(OptsHandler_ptr opts, const char* value, void* arg);
void* bmc_opt_loopback_from_text(OptsHandler_ptr opts, const char* value, void* arg);
boolean bmc_opt_check_invar_alg(OptsHandler_ptr opts, const char* value, void* arg);
void* bmc_opt_invar_alg_from_text(OptsHandler_ptr opts, const char* value, void* arg);
boolean bmc_opt_check_inc_invar_alg(OptsHandler_ptr opts, const char* value, void* arg);
void* bmc_opt_inc_invar_alg_from_text(OptsHandler_ptr opts, const char* value, void* arg);

boolean bmc_opt_get_mode(OptsHandler_ptr opts);
void bmc_opt_set_mode(OptsHandler_ptr opts);
void bmc_opt_unset_mode(OptsHandler_ptr opts);
const char* bmc_opt_get_dimacs_filename(OptsHandler_ptr opts);
void bmc_opt_set_dimacs_filename(OptsHandler_ptr opts, const char* name);
const char* bmc_opt_get_invar_dimacs_filename(OptsHandler_ptr opts);
void bmc_opt_set_invar_dimacs_filename(OptsHandler_ptr opts, const char* name);
int bmc_opt_get_length(OptsHandler_ptr opts);
void bmc_opt_set_length(OptsHandler_ptr opts, int k);
const char* bmc_opt_get_loopback(OptsHandler_ptr opts);
void bmc_opt_set_loopback(OptsHandler_ptr opts, const char* loop);
const char* bmc_opt_get_invar_alg(OptsHandler_ptr opts);
void bmc_opt_set_invar_alg(OptsHandler_ptr opts, const char* alg);
const char* bmc_opt_get_inc_invar_alg(OptsHandler_ptr opts);
void bmc_opt_set_inc_invar_alg(OptsHandler_ptr opts, const char* alg);

#define BMC_OPT_DECLARE_BOOL(x)                  \
  boolean bmc_opt_get_##x(OptsHandler_ptr opts); \
  void bmc_opt_set_##x(OptsHandler_ptr opts);    \
  void bmc_opt_unset_##x(OptsHandler_ptr opts);
BMC_OPT_DECLARE_BOOL(optimized_tableau)
BMC_OPT_DECLARE_BOOL(force_pltl_tableau)
BMC_OPT_DECLARE_BOOL(sbmc_gf_fg_opt)
BMC_OPT_DECLARE_BOOL(sbmc_il_opt)
BMC_OPT_DECLARE_BOOL(sbmc_cache_opt)
#undef BMC_OPT_DECLARE_BOOL

#endif
