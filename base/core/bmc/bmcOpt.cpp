#include "base/core/bmc/bmcOpt.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "base/core/bmc/bmcUtils.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

/* The stream for the refusal messages of the checks. */
static StreamMgr_ptr bmc_opt_streams(void* arg) { return StreamMgr_get((KavloEnv_ptr)arg); }

/* The bound of a length text: the whole text must be a decimal number. */
static int bmc_opt_parse_length(const char* value)
{
  if (value == NULL || value[0] == '\0') return OPTS_VALUE_ERROR;
  char* end = NULL;
  const long v = strtol(value, &end, 10);
  if (*end != '\0' || v > 2147483647L || v < -2147483647L - 1) return OPTS_VALUE_ERROR;
  return (int)v;
}

void* bmc_opt_length_from_text(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(arg);
  return PTR_FROM_INT(void*, bmc_opt_parse_length(value));
}

boolean bmc_opt_check_length(OptsHandler_ptr opts, const char* value, void* arg)
{
  const int k = bmc_opt_parse_length(value);
  const char* loop_text = OptsHandler_is_option_registered(opts, BMC_PB_LOOP)
                              ? OptsHandler_get_string_option_value(opts, BMC_PB_LOOP)
                              : Bmc_Utils_all_loopbacks_text();
  int status = 0;
  const int loop = Bmc_Utils_RelativeToAbsoluteLoop(
      Bmc_Utils_ConvertLoopFromString(loop_text, &status), k);
  if (status == BMC_OK && Bmc_Utils_loop_fits_bound(k, loop) == BMC_OK) return true;
  StreamMgr_print_error(bmc_opt_streams(arg), "Given value is not compatible with current ");
  StreamMgr_print_error(bmc_opt_streams(arg), "loopback value set to %s.\n", loop_text);
  return false;
}

void* bmc_opt_loopback_from_text(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(arg);
  return (void*)value;
}

boolean bmc_opt_check_loopback(OptsHandler_ptr opts, const char* value, void* arg)
{
  const int k = OptsHandler_is_option_registered(opts, BMC_PB_LENGTH)
                    ? OptsHandler_get_int_option_value(opts, BMC_PB_LENGTH)
                    : 10;
  int status = 0;
  const int loop =
      Bmc_Utils_RelativeToAbsoluteLoop(Bmc_Utils_ConvertLoopFromString(value, &status), k);
  if (status == BMC_OK && Bmc_Utils_loop_fits_bound(k, loop) == BMC_OK) return true;
  StreamMgr_print_error(bmc_opt_streams(arg), "Invalid value for the bmc_loopback variable.\n");
  return false;
}

/* The canonical name among the names that matches the text regardless of
   case, or null. */
static const char* bmc_opt_canonical(const char* value, const char* const* names, int count)
{
  if (value == NULL) return NULL;
  for (int i = 0; i < count; i++) {
    if (strcasecmp(value, names[i]) == 0) return names[i];
  }
  return NULL;
}

static const char* const bmc_invar_algs[] = {BMC_INVAR_ALG_CLASSIC,
                                             BMC_INVAR_ALG_EEN_SORENSSON};
static const char* const bmc_inc_invar_algs[] = {
    BMC_INC_INVAR_ALG_ZIGZAG, BMC_INC_INVAR_ALG_FALSIFICATION, BMC_INC_INVAR_ALG_DUAL};

void* bmc_opt_invar_alg_from_text(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(arg);
  const char* name = bmc_opt_canonical(value, bmc_invar_algs, 2);
  return name != NULL ? (void*)name : PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
}

boolean bmc_opt_check_invar_alg(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  if (bmc_opt_canonical(value, bmc_invar_algs, 2) != NULL) return true;
  StreamMgr_ptr streams = bmc_opt_streams(arg);
  StreamMgr_print_error(streams, "The available INVAR solving (non-incremental) algorithms are:\n");
  StreamMgr_print_error(streams, "%s %s\n", BMC_INVAR_ALG_CLASSIC, BMC_INVAR_ALG_EEN_SORENSSON);
  return false;
}

void* bmc_opt_inc_invar_alg_from_text(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(arg);
  const char* name = bmc_opt_canonical(value, bmc_inc_invar_algs, 3);
  return name != NULL ? (void*)name : PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
}

boolean bmc_opt_check_inc_invar_alg(OptsHandler_ptr opts, const char* value, void* arg)
{
  UNUSED_PARAM(opts);
  if (bmc_opt_canonical(value, bmc_inc_invar_algs, 3) != NULL) return true;
  StreamMgr_ptr streams = bmc_opt_streams(arg);
  StreamMgr_print_error(streams, "The available INVAR solving (incremental) algorithms are:\n");
  StreamMgr_print_error(streams, "%s %s\n", BMC_INC_INVAR_ALG_DUAL, BMC_INC_INVAR_ALG_ZIGZAG);
  return false;
}

void Bmc_init_opt(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (OptsHandler_is_option_registered(opts, BMC_OPT_INITIALIZED) &&
      OptsHandler_get_bool_option_value(opts, BMC_OPT_INITIALIZED)) {
    return;
  }
  OptsHandler_register_bool_option(opts, BMC_MODE, false, false);
  OptsHandler_register_option(opts, BMC_DIMACS_FILENAME, "@f_k@k_l@l_n@n", true);
  OptsHandler_register_option(opts, BMC_INVAR_DIMACS_FILENAME, "@f_invar_n@n", true);
  char length[16];
  snprintf(length, sizeof(length), "%d", 10);
  OptsHandler_register_generic_option(opts, BMC_PB_LENGTH, length, bmc_opt_check_length,
                                      bmc_opt_length_from_text, true, OPTION_INTEGER, env);
  OptsHandler_register_generic_option(opts, BMC_PB_LOOP, Bmc_Utils_all_loopbacks_text(),
                                      bmc_opt_check_loopback, bmc_opt_loopback_from_text, true,
                                      OPTION_STRING, env);
  OptsHandler_register_generic_option(opts, BMC_INVAR_ALG, BMC_INVAR_ALG_CLASSIC,
                                      bmc_opt_check_invar_alg, bmc_opt_invar_alg_from_text, true,
                                      OPTION_STRING, env);
  OptsHandler_register_generic_option(opts, BMC_INC_INVAR_ALG, BMC_INC_INVAR_ALG_DUAL,
                                      bmc_opt_check_inc_invar_alg,
                                      bmc_opt_inc_invar_alg_from_text, true, OPTION_STRING, env);
  OptsHandler_register_bool_option(opts, BMC_OPTIMIZED_TABLEAU, true, true);
  OptsHandler_register_bool_option(opts, BMC_FORCE_PLTL_TABLEAU, false, true);
  OptsHandler_register_bool_option(opts, BMC_SBMC_IL_OPT, true, false);
  OptsHandler_register_bool_option(opts, BMC_SBMC_GF_FG_OPT, true, true);
  OptsHandler_register_bool_option(opts, BMC_SBMC_CACHE_OPT, true, false);
  OptsHandler_register_bool_option(opts, BMC_OPT_INITIALIZED, true, false);
}

boolean bmc_opt_get_mode(OptsHandler_ptr opts)
{
  return OptsHandler_get_bool_option_value(opts, BMC_MODE);
}
void bmc_opt_set_mode(OptsHandler_ptr opts) { OptsHandler_set_bool_option_value(opts, BMC_MODE, true); }
void bmc_opt_unset_mode(OptsHandler_ptr opts)
{
  OptsHandler_set_bool_option_value(opts, BMC_MODE, false);
}

const char* bmc_opt_get_dimacs_filename(OptsHandler_ptr opts)
{
  return OptsHandler_get_string_option_value(opts, BMC_DIMACS_FILENAME);
}
void bmc_opt_set_dimacs_filename(OptsHandler_ptr opts, const char* name)
{
  OptsHandler_set_option_value(opts, BMC_DIMACS_FILENAME, name);
}
const char* bmc_opt_get_invar_dimacs_filename(OptsHandler_ptr opts)
{
  return OptsHandler_get_string_option_value(opts, BMC_INVAR_DIMACS_FILENAME);
}
void bmc_opt_set_invar_dimacs_filename(OptsHandler_ptr opts, const char* name)
{
  OptsHandler_set_option_value(opts, BMC_INVAR_DIMACS_FILENAME, name);
}

int bmc_opt_get_length(OptsHandler_ptr opts)
{
  return OptsHandler_get_int_option_value(opts, BMC_PB_LENGTH);
}
void bmc_opt_set_length(OptsHandler_ptr opts, int k)
{
  char text[16];
  snprintf(text, sizeof(text), "%d", k);
  OptsHandler_set_option_value(opts, BMC_PB_LENGTH, text);
}

const char* bmc_opt_get_loopback(OptsHandler_ptr opts)
{
  return OptsHandler_get_string_option_value(opts, BMC_PB_LOOP);
}
void bmc_opt_set_loopback(OptsHandler_ptr opts, const char* loop)
{
  OptsHandler_set_option_value(opts, BMC_PB_LOOP, loop);
}

const char* bmc_opt_get_invar_alg(OptsHandler_ptr opts)
{
  return OptsHandler_get_string_option_value(opts, BMC_INVAR_ALG);
}
void bmc_opt_set_invar_alg(OptsHandler_ptr opts, const char* alg)
{
  OptsHandler_set_option_value(opts, BMC_INVAR_ALG, alg);
}
const char* bmc_opt_get_inc_invar_alg(OptsHandler_ptr opts)
{
  return OptsHandler_get_string_option_value(opts, BMC_INC_INVAR_ALG);
}
void bmc_opt_set_inc_invar_alg(OptsHandler_ptr opts, const char* alg)
{
  OptsHandler_set_option_value(opts, BMC_INC_INVAR_ALG, alg);
}

#define BMC_OPT_DEFINE_BOOL(x, NAME)                                                          \
  boolean bmc_opt_get_##x(OptsHandler_ptr opts)                                               \
  {                                                                                           \
    return OptsHandler_get_bool_option_value(opts, NAME);                                     \
  }                                                                                           \
  void bmc_opt_set_##x(OptsHandler_ptr opts) { OptsHandler_set_bool_option_value(opts, NAME, true); } \
  void bmc_opt_unset_##x(OptsHandler_ptr opts)                                                \
  {                                                                                           \
    OptsHandler_set_bool_option_value(opts, NAME, false);                                     \
  }
BMC_OPT_DEFINE_BOOL(optimized_tableau, BMC_OPTIMIZED_TABLEAU)
BMC_OPT_DEFINE_BOOL(force_pltl_tableau, BMC_FORCE_PLTL_TABLEAU)
BMC_OPT_DEFINE_BOOL(sbmc_gf_fg_opt, BMC_SBMC_GF_FG_OPT)
BMC_OPT_DEFINE_BOOL(sbmc_il_opt, BMC_SBMC_IL_OPT)
BMC_OPT_DEFINE_BOOL(sbmc_cache_opt, BMC_SBMC_CACHE_OPT)
#undef BMC_OPT_DEFINE_BOOL
