#include "base/core/opt/opt.h"

#include <ctype.h>
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"

/* ---------------------------------------------------------------------- */
/* Value tables of the enumerative options, in registration order.         */

static const Opts_EnumRec reorder_method_values[] = {
    {"random", 2},         {"random_pivot", 3},        {"sift", 4},
    {"group_sift", 14},    {"sift_converge", 5},       {"symmetry_sift", 6},
    {"symmetry_sift_converge", 7}, {"window2", 8},     {"window3", 9},
    {"window4", 10},       {"window2_converge", 11},   {"window3_converge", 12},
    {"window4_converge", 13}, {"group_sift_converge", 15}, {"annealing", 16},
    {"genetic", 17},       {"exact", 21},              {"linear", 18},
    {"linear_converge", 19}, {"same", 0}};
static const Opts_EnumRec partition_method_values[] = {
    {"Monolithic", 0}, {"Threshold", 1}, {"Iwls95CP", 2}};
static const Opts_EnumRec prop_print_method_values[] = {
    {"name", 3}, {"index", 2}, {"truncated", 1}, {"formula", 0}};
static const Opts_EnumRec vars_order_type_values[] = {
    {"inputs_before", 0}, {"inputs_after", 1},    {"topological", 2},
    {"inputs_before_bi", 3}, {"inputs_after_bi", 4}, {"topological_bi", 5}};
static const Opts_EnumRec bdd_static_order_heuristics_values[] = {{"basic", 1}, {"none", 0}};
static const Opts_EnumRec rbc2cnf_algorithm_values[] = {{"sheridan", 2}, {"tseitin", 1}};
static const Opts_EnumRec check_invar_strategy_values[] = {
    {"forward", 0}, {"backward", 1}, {"forward-backward", 2}, {"bdd-bmc", 3}};
static const Opts_EnumRec check_invar_fb_heuristic_values[] = {{"zigzag", 0}, {"smallest", 1}};
static const Opts_EnumRec check_invar_bddbmc_heuristic_values[] = {{"steps", 0}, {"size", 1}};
static const Opts_EnumRec oreg_values[] = {{"EL_bwd", 0}, {"EL_fwd", 1}};

#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* Name of the value with the given number in a table, or null. */
static const char* opt_enum_name(const Opts_EnumRec* values, int count, int number)
{
  for (int i = 0; i < count; i++) {
    if (values[i].e == number) return values[i].v;
  }
  return NULL;
}

/* ---------------------------------------------------------------------- */
/* Helpers                                                                 */

static FILE* opt_err(void* env) { return StreamMgr_get_error_stream(StreamMgr_get(KAVLO_ENV(env))); }

/* ---------------------------------------------------------------------- */
/* Checks and converts of the generic options                              */

/* Base-10 number of the whole text; false when it is not one. */
static boolean opt_read_number(const char* value, int* out)
{
  if (value == NULL) return false;
  char* end = NULL;
  long v = strtol(value, &end, 10);
  if (end == value || *end != '\0') return false;
  *out = (int)v;
  return true;
}

void* opt_number_convert(OptsHandler_ptr opts, const char* value, void* env)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(env);
  if (value == NULL) return PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
  char* end = NULL;
  long v = strtol(value, &end, 10);
  if (*end != '\0') return PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
  return PTR_FROM_INT(void*, (int)v);
}

boolean opt_output_word_format_check(OptsHandler_ptr opts, const char* value, void* env)
{
  UNUSED_PARAM(opts);
  int n;
  if (!opt_read_number(value, &n)) return false;
  if (n == 2 || n == 8 || n == 10 || n == 16) return true;
  fprintf(opt_err(env), "Valid values are 2, 8, 10 and 16.\n");
  return false;
}

boolean opt_shown_states_check(OptsHandler_ptr opts, const char* value, void* env)
{
  UNUSED_PARAM(opts);
  int n;
  if (!opt_read_number(value, &n)) return false;
  if (n >= 1 && n <= MAX_SHOWN_STATES) return true;
  fprintf(opt_err(env), "Number must be 1 <= n <= %d\n", MAX_SHOWN_STATES);
  return false;
}

/* The solver names belong to the SAT package, which installs them at
   start-up; until then the default name is the only one. */
static const char* const opt_sat_solver_default = "MiniSat";
static opt_sat_solver_normalize_fun opt_sat_solver_normalize = NULL;
static opt_sat_solver_print_fun opt_sat_solver_print = NULL;

void opt_set_sat_solver_hooks(opt_sat_solver_normalize_fun normalize,
                              opt_sat_solver_print_fun print)
{
  opt_sat_solver_normalize = normalize;
  opt_sat_solver_print = print;
}

static const char* opt_normalize_sat_solver(const char* name)
{
  if (name == NULL) return NULL;
  if (opt_sat_solver_normalize != NULL) return opt_sat_solver_normalize(name);
  return strcmp(name, opt_sat_solver_default) == 0 ? opt_sat_solver_default : NULL;
}

boolean opt_sat_solver_check(OptsHandler_ptr opts, const char* value, void* env)
{
  UNUSED_PARAM(opts);
  if (opt_normalize_sat_solver(value) != NULL) return true;
  FILE* err = opt_err(env);
  if (opt_sat_solver_print != NULL) opt_sat_solver_print(err);
  else fprintf(err, "The available SAT solvers are: %s \n", opt_sat_solver_default);
  return false;
}

void* opt_sat_solver_convert(OptsHandler_ptr opts, const char* value, void* env)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(env);
  return (void*)opt_normalize_sat_solver(value);
}

/* ---------------------------------------------------------------------- */
/* Triggers                                                                */

static boolean opt_pp_path_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                   Trigger_action action, void* arg)
{
  UNUSED_PARAM(name);
  KavloEnv_ptr env = KAVLO_ENV(arg);
  if (action == ACTION_SET) {
    if (value != NULL) {
      std::string path(value);
      size_t slash = path.rfind('/');
      std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
      std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
      if (!Utils_dir_contains_file(file.c_str(), dir.empty() ? "." : dir.c_str())) {
        ErrorMgr_warning(ErrorMgr_get(env), "Preprocessor file %s does not exist.\n", value);
      }
    }
  }
  else if (action == ACTION_RESET) {
    if (opt_verbose_level_gt(opts, 0)) {
      fprintf(opt_err(env), "User specified %s preprocessor removed.\n", value ? value : "(null)");
    }
  }
  return true;
}

static boolean opt_script_file_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                       Trigger_action action, void* arg)
{
  UNUSED_PARAM(name);
  UNUSED_PARAM(value);
  UNUSED_PARAM(action);
  UNUSED_PARAM(arg);
  unset_batch(opts);
  return true;
}

static boolean opt_trans_order_file_trigger(OptsHandler_ptr opts, const char* name,
                                            const char* value, Trigger_action action, void* arg)
{
  UNUSED_PARAM(name);
  UNUSED_PARAM(arg);
  if (action == ACTION_SET || action == ACTION_RESET) {
    if (value == NULL) set_affinity(opts);
    else unset_affinity(opts);
  }
  return true;
}

static boolean opt_run_cpp_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                   Trigger_action action, void* arg)
{
  UNUSED_PARAM(name);
  UNUSED_PARAM(value);
  if (action == ACTION_GET) return true;
  FILE* err = opt_err(arg);
  fprintf(err, "Error: the \"%s\" option is no longer supported", RUN_CPP);
  fprintf(err, " - use \"%s cpp\" instead.\n", PP_LIST);
  UNUSED_PARAM(opts);
  return false;
}

static boolean opt_pp_list_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                   Trigger_action action, void* arg)
{
  UNUSED_PARAM(name);
  if (action == ACTION_GET) return true;
  KavloEnv_ptr env = KAVLO_ENV(arg);
  const char* text = value ? value : "";
  char* available = opt_available_preprocessors(opts, text, env);
  boolean ok = strcmp(available, text) == 0;
  Mem_free(available);
  if (!ok) fprintf(opt_err(env), "Some of the specified preprocessors does not exist\n");
  return ok;
}

static boolean opt_reachable_states_trigger(OptsHandler_ptr opts, const char* name,
                                            const char* value, Trigger_action action, void* arg)
{
  UNUSED_PARAM(arg);
  if (action == ACTION_GET) return true;
  boolean v = value != NULL && strcmp(value, "1") == 0;
  if (v) set_use_reachable_states(opts);
  else unset_use_reachable_states(opts);
  if (strcmp(name, FORWARD_SEARCH) != 0) {
    if (v) set_forward_search(opts);
    else unset_forward_search(opts);
  }
  return true;
}

static boolean opt_rbc_inlining_lazy_trigger(OptsHandler_ptr opts, const char* name,
                                             const char* value, Trigger_action action, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(name);
  UNUSED_PARAM(value);
  if (action != ACTION_SET) return true;
  fprintf(opt_err(arg), "Warning: setting of variable rbc_inlining_lazyis not currently allowed\n");
  return false;
}

static boolean opt_traces_regexp_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                         Trigger_action action, void* arg)
{
  UNUSED_PARAM(opts);
  UNUSED_PARAM(name);
  if (action != ACTION_SET || value == NULL) return true;
  regex_t re;
  int rc = regcomp(&re, value, REG_EXTENDED | REG_NOSUB);
  if (rc != 0) {
    char buf[256];
    regerror(rc, &re, buf, sizeof(buf));
    fprintf(opt_err(arg), "Error: could not parse '%s' (%s)\n", value, buf);
    regfree(&re);
    return false;
  }
  regfree(&re);
  return true;
}

/* ---------------------------------------------------------------------- */
/* Available preprocessors                                                 */

char* opt_available_preprocessors(OptsHandler_ptr opts, const char* text, const KavloEnv_ptr env)
{
  std::string result;
  std::string copy(text ? text : "");
  size_t pos = 0;
  const char* blanks = " \t\n\r";
  while (true) {
    size_t start = copy.find_first_not_of(blanks, pos);
    if (start == std::string::npos) break;
    size_t stop = copy.find_first_of(blanks, start);
    std::string name = copy.substr(start, stop == std::string::npos ? std::string::npos
                                                                    : stop - start);
    pos = stop == std::string::npos ? copy.size() : stop;

    const char* file = get_preprocessor_filename(env, name.c_str());
    boolean found = false;
    if (file != NULL) {
      found = Utils_file_exists(file);
      if (!found && OptsHandler_is_option_registered(opts, OPEN_PATH)) {
        const char* open_path = OptsHandler_get_string_option_value(opts, OPEN_PATH);
        if (open_path != NULL) found = Utils_path_list_contains_file(file, open_path, ":;");
      }
      if (!found) {
        const char* path = getenv("PATH");
        if (path != NULL) found = Utils_path_list_contains_file(file, path, ":;");
      }
    }
    if (found) {
      if (!result.empty()) result += " ";
      result += name;
    }
  }
  return Mem_strdup(result.c_str());
}

/* ---------------------------------------------------------------------- */
/* Library directory                                                       */

static opt_library_path_fun opt_library_path_hook = NULL;

void opt_set_library_path_hook(opt_library_path_fun fun) { opt_library_path_hook = fun; }

/* ---------------------------------------------------------------------- */
/* Accessors                                                               */

#define OPT_DEFINE_STRING(x, NAME)                                              \
  boolean set_##x(OptsHandler_ptr opts, const char* v)                          \
  {                                                                             \
    return OptsHandler_set_option_value(opts, NAME, v);                         \
  }                                                                             \
  void reset_##x(OptsHandler_ptr opts) { OptsHandler_reset_option_value(opts, NAME); } \
  char* get_##x(OptsHandler_ptr opts) { return OptsHandler_get_string_option_value(opts, NAME); }

OPT_DEFINE_STRING(program_name, PROGRAM_NAME)
OPT_DEFINE_STRING(program_path, PROGRAM_PATH)
OPT_DEFINE_STRING(input_file, INPUT_FILE)
OPT_DEFINE_STRING(pp_cpp_path, PP_CPP_PATH)
OPT_DEFINE_STRING(pp_m4_path, PP_M4_PATH)
OPT_DEFINE_STRING(script_file, SCRIPT_FILE)
OPT_DEFINE_STRING(input_order_file, INPUT_ORDER_FILE)
OPT_DEFINE_STRING(output_order_file, OUTPUT_ORDER_FILE)
OPT_DEFINE_STRING(trans_order_file, TRANS_ORDER_FILE)
OPT_DEFINE_STRING(output_flatten_model_file, OUTPUT_FLATTEN_MODEL_FILE)
OPT_DEFINE_STRING(output_boolean_model_file, OUTPUT_BOOLEAN_MODEL_FILE)
OPT_DEFINE_STRING(traces_hiding_prefix, TRACES_HIDING_PREFIX)
OPT_DEFINE_STRING(traces_regexp, TRACES_REGEXP)
OPT_DEFINE_STRING(sat_solver, SAT_SOLVER)

#define OPT_DEFINE_BOOL(x, NAME)                                                             \
  boolean set_##x(OptsHandler_ptr opts) { return OptsHandler_set_bool_option_value(opts, NAME, true); } \
  boolean unset_##x(OptsHandler_ptr opts)                                                    \
  {                                                                                          \
    return OptsHandler_set_bool_option_value(opts, NAME, false);                             \
  }                                                                                          \
  boolean reset_##x(OptsHandler_ptr opts) { return OptsHandler_reset_option_value(opts, NAME); } \
  boolean opt_##x(OptsHandler_ptr opts) { return OptsHandler_get_bool_option_value(opts, NAME); }

OPT_DEFINE_BOOL(quiet_mode, QUIET_MODE)
OPT_DEFINE_BOOL(backward_compatibility, BACKWARD_COMPATIBILITY)
OPT_DEFINE_BOOL(type_checking_warning_on, TYPE_CHECKING_WARNING_ON)
OPT_DEFINE_BOOL(check_fsm, CHECK_FSM)
OPT_DEFINE_BOOL(ignore_spec, IGNORE_SPEC)
OPT_DEFINE_BOOL(ignore_compute, IGNORE_COMPUTE)
OPT_DEFINE_BOOL(ignore_ltlspec, IGNORE_LTLSPEC)
OPT_DEFINE_BOOL(ignore_pslspec, IGNORE_PSLSPEC)
OPT_DEFINE_BOOL(ignore_invar, IGNORE_INVAR)
OPT_DEFINE_BOOL(forward_search, FORWARD_SEARCH)
OPT_DEFINE_BOOL(ltl_tableau_forward_search, LTL_TABLEAU_FORWARD_SEARCH)
OPT_DEFINE_BOOL(use_reachable_states, USE_REACHABLE_STATES)
OPT_DEFINE_BOOL(print_reachable, PRINT_REACHABLE)
OPT_DEFINE_BOOL(enable_reorder, ENABLE_REORDER)
OPT_DEFINE_BOOL(dynamic_reorder, DYNAMIC_REORDER)
OPT_DEFINE_BOOL(enable_sexp2bdd_caching, ENABLE_SEXP2BDD_CACHING)
OPT_DEFINE_BOOL(batch, BATCH)
OPT_DEFINE_BOOL(iwls95preorder, IWLS95_PREORDER)
OPT_DEFINE_BOOL(affinity, AFFINITY)
OPT_DEFINE_BOOL(append_clusters, APPEND_CLUSTERS)
OPT_DEFINE_BOOL(ignore_init_file, IGNORE_INIT_FILE)
OPT_DEFINE_BOOL(ag_only_search, AG_ONLY_SEARCH)
OPT_DEFINE_BOOL(cone_of_influence, CONE_OF_INFLUENCE)
OPT_DEFINE_BOOL(list_properties, LIST_PROPERTIES)
OPT_DEFINE_BOOL(use_fair_states, USE_FAIR_STATES)
OPT_DEFINE_BOOL(counter_examples, COUNTER_EXAMPLES)
OPT_DEFINE_BOOL(bdd_encode_word_bits, BDD_ENCODE_WORD_BITS)
OPT_DEFINE_BOOL(on_failure_script_quits, ON_FAILURE_SCRIPT_QUITS)
OPT_DEFINE_BOOL(write_order_dumps_bits, WRITE_ORDER_DUMPS_BITS)
OPT_DEFINE_BOOL(use_ansi_c_div_op, USE_ANSI_C_DIV_OP)
OPT_DEFINE_BOOL(sexp_inlining, SEXP_INLINING)
OPT_DEFINE_BOOL(rbc_inlining, RBC_INLINING)
OPT_DEFINE_BOOL(rbc_inlining_lazy, RBC_INLINING_LAZY)
OPT_DEFINE_BOOL(traces_show_defines, TRACES_SHOW_DEFINES)
OPT_DEFINE_BOOL(traces_show_defines_with_next, TRACES_SHOW_DEFINES_WITH_NEXT)
OPT_DEFINE_BOOL(daggifier_enabled, DAGGIFIER_ENABLED)
OPT_DEFINE_BOOL(daggifier_statistics, DAGGIFIER_STATISTICS)
OPT_DEFINE_BOOL(use_coi_size_sorting, USE_COI_SIZE_SORTING)
OPT_DEFINE_BOOL(disable_syntactic_checks, DISABLE_SYNTACTIC_CHECKS)
OPT_DEFINE_BOOL(keep_single_value_vars, KEEP_SINGLE_VALUE_VARS)
OPT_DEFINE_BOOL(ltl2zdl_single_justice, LTL2ZDL_SINGLE_JUSTICE)
OPT_DEFINE_BOOL(boolean_conversion_uses_predicate_normalization,
                BOOLEAN_CONVERSION_USES_PREDICATE_NORMALIZATION)
OPT_DEFINE_BOOL(expand_wordarrays, EXPAND_WORDARRAYS)

#define OPT_DEFINE_INT(x, NAME)                                                             \
  boolean set_##x(OptsHandler_ptr opts, int v) { return OptsHandler_set_int_option_value(opts, NAME, v); } \
  boolean reset_##x(OptsHandler_ptr opts) { return OptsHandler_reset_option_value(opts, NAME); } \
  int get_##x(OptsHandler_ptr opts) { return OptsHandler_get_int_option_value(opts, NAME); }

OPT_DEFINE_INT(output_word_format, OUTPUT_WORD_FORMAT)
OPT_DEFINE_INT(verbose_level, VERBOSE_LEVEL)
OPT_DEFINE_INT(default_trace_plugin, DEFAULT_TRACE_PLUGIN)
OPT_DEFINE_INT(shown_states, SHOWN_STATES)
OPT_DEFINE_INT(conj_part_threshold, CONJ_PART_THRESHOLD)
OPT_DEFINE_INT(image_cluster_size, IMAGE_CLUSTER_SIZE)
OPT_DEFINE_INT(prop_no, PROP_NO)
OPT_DEFINE_INT(check_invar_bddbmc_threshold, CHECK_INVAR_BDDBMC_THRESHOLD)
OPT_DEFINE_INT(daggifier_counter_threshold, DAGGIFIER_COUNTER_THRESHOLD)
OPT_DEFINE_INT(daggifier_depth_threshold, DAGGIFIER_DEPTH_THRESHOLD)
OPT_DEFINE_INT(default_simulation_steps, DEFAULT_SIMULATION_STEPS)

#define OPT_DEFINE_ENUM(x, NAME)                                                            \
  int get_##x(OptsHandler_ptr opts) { return OptsHandler_get_enum_option_value(opts, NAME); } \
  boolean reset_##x(OptsHandler_ptr opts) { return OptsHandler_reset_option_value(opts, NAME); }

OPT_DEFINE_ENUM(reorder_method, REORDER_METHOD)
OPT_DEFINE_ENUM(partition_method, PARTITION_METHOD)
OPT_DEFINE_ENUM(prop_print_method, PROP_PRINT_METHOD)
OPT_DEFINE_ENUM(vars_order_type, VARS_ORDER_TYPE)
OPT_DEFINE_ENUM(bdd_static_order_heuristics, BDD_STATIC_ORDER_HEURISTICS)
OPT_DEFINE_ENUM(rbc2cnf_algorithm, RBC_RBC2CNF_ALGORITHM)
OPT_DEFINE_ENUM(check_invar_strategy, CHECK_INVAR_STRATEGY)
OPT_DEFINE_ENUM(check_invar_forward_backward_heuristic, CHECK_INVAR_FORWARD_BACKWARD_HEURISTIC)
OPT_DEFINE_ENUM(check_invar_bddbmc_heuristic, CHECK_INVAR_BDDBMC_HEURISTIC)
OPT_DEFINE_ENUM(oreg_justice_emptiness_bdd_algorithm, OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM)

/* Sets an enumerative option to the value with the given number; a number
   outside the table is an impossible case reported under the caller's name. */
static boolean opt_set_enum_by_number(OptsHandler_ptr opts, const char* option,
                                      const Opts_EnumRec* values, int count, int number,
                                      const char* caller)
{
  const char* name = opt_enum_name(values, count, number);
  if (name == NULL) error_unreachable_code_msg_fn(caller);
  return OptsHandler_set_enum_option_value(opts, option, name);
}

boolean set_reorder_method(OptsHandler_ptr opts, int method)
{
  return opt_set_enum_by_number(opts, REORDER_METHOD, reorder_method_values,
                                COUNT_OF(reorder_method_values), method, "set_reorder_method");
}

boolean set_partition_method(OptsHandler_ptr opts, int method)
{
  return opt_set_enum_by_number(opts, PARTITION_METHOD, partition_method_values,
                                COUNT_OF(partition_method_values), method,
                                "set_partition_method");
}
boolean set_monolithic(OptsHandler_ptr opts) { return set_partition_method(opts, 0); }
boolean set_threshold(OptsHandler_ptr opts) { return set_partition_method(opts, 1); }
boolean set_iwls95cp(OptsHandler_ptr opts) { return set_partition_method(opts, 2); }
boolean is_monolithic(OptsHandler_ptr opts) { return get_partition_method(opts) == 0; }
boolean is_threshold(OptsHandler_ptr opts) { return get_partition_method(opts) == 1; }
boolean is_iwls95cp(OptsHandler_ptr opts) { return get_partition_method(opts) == 2; }
void print_partition_method(FILE* output) { fprintf(output, "Monolithic, Threshold, Iwls95CP"); }

boolean set_prop_print_method(OptsHandler_ptr opts, const char* name)
{
  return OptsHandler_set_enum_option_value(opts, PROP_PRINT_METHOD, name);
}

boolean set_vars_order_type(OptsHandler_ptr opts, int type)
{
  return opt_set_enum_by_number(opts, VARS_ORDER_TYPE, vars_order_type_values,
                                COUNT_OF(vars_order_type_values), type, "set_vars_order_type");
}

boolean set_bdd_static_order_heuristics(OptsHandler_ptr opts, int heuristics)
{
  return opt_set_enum_by_number(opts, BDD_STATIC_ORDER_HEURISTICS,
                                bdd_static_order_heuristics_values,
                                COUNT_OF(bdd_static_order_heuristics_values), heuristics,
                                "set_bdd_static_order_heuristics");
}

boolean set_rbc2cnf_algorithm(OptsHandler_ptr opts, int algorithm)
{
  return opt_set_enum_by_number(opts, RBC_RBC2CNF_ALGORITHM, rbc2cnf_algorithm_values,
                                COUNT_OF(rbc2cnf_algorithm_values), algorithm,
                                "set_rbc2cnf_algorithm");
}

/* Name of a number of a table, or an impossible case under the caller's name. */
static const char* opt_enum_to_string(const Opts_EnumRec* values, int count, int number,
                                      const char* caller)
{
  const char* name = opt_enum_name(values, count, number);
  if (name == NULL) error_unreachable_code_msg_fn(caller);
  return name;
}

const char* opt_check_invar_strategy_to_string(int strategy)
{
  return opt_enum_to_string(check_invar_strategy_values, COUNT_OF(check_invar_strategy_values),
                            strategy, "opt_check_invar_strategy_to_string");
}
boolean set_check_invar_strategy(OptsHandler_ptr opts, int strategy)
{
  return OptsHandler_set_enum_option_value(opts, CHECK_INVAR_STRATEGY,
                                           opt_check_invar_strategy_to_string(strategy));
}
const char* get_check_invar_strategy_as_string(OptsHandler_ptr opts)
{
  return opt_check_invar_strategy_to_string(get_check_invar_strategy(opts));
}

const char* opt_check_invar_fb_heuristic_to_string(int heuristic)
{
  return opt_enum_to_string(check_invar_fb_heuristic_values,
                            COUNT_OF(check_invar_fb_heuristic_values), heuristic,
                            "opt_check_invar_fb_heuristic_to_string");
}
boolean set_check_invar_forward_backward_heuristic(OptsHandler_ptr opts, int heuristic)
{
  return OptsHandler_set_enum_option_value(opts, CHECK_INVAR_FORWARD_BACKWARD_HEURISTIC,
                                           opt_check_invar_fb_heuristic_to_string(heuristic));
}
const char* get_check_invar_forward_backward_heuristic_as_string(OptsHandler_ptr opts)
{
  return opt_check_invar_fb_heuristic_to_string(get_check_invar_forward_backward_heuristic(opts));
}

const char* opt_check_invar_bddbmc_heuristic_to_string(int heuristic)
{
  return opt_enum_to_string(check_invar_bddbmc_heuristic_values,
                            COUNT_OF(check_invar_bddbmc_heuristic_values), heuristic,
                            "opt_check_invar_bddbmc_heuristic_to_string");
}
boolean set_check_invar_bddbmc_heuristic(OptsHandler_ptr opts, int heuristic)
{
  return OptsHandler_set_enum_option_value(opts, CHECK_INVAR_BDDBMC_HEURISTIC,
                                           opt_check_invar_bddbmc_heuristic_to_string(heuristic));
}
const char* get_check_invar_bddbmc_heuristic_as_string(OptsHandler_ptr opts)
{
  return opt_check_invar_bddbmc_heuristic_to_string(get_check_invar_bddbmc_heuristic(opts));
}

boolean set_oreg_justice_emptiness_bdd_algorithm(OptsHandler_ptr opts, int algorithm)
{
  return opt_set_enum_by_number(opts, OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM, oreg_values,
                                COUNT_OF(oreg_values), algorithm,
                                "set_oreg_justice_emptiness_bdd_algorithm");
}

boolean set_pp_list(OptsHandler_ptr opts, const char* text, const KavloEnv_ptr env)
{
  if (text != NULL && text[0] != '\0') {
    char* available = opt_available_preprocessors(opts, text, env);
    boolean res = OptsHandler_set_option_value(opts, PP_LIST, available);
    Mem_free(available);
    return res;
  }
  return OptsHandler_set_option_value(opts, PP_LIST, "");
}

char* get_pp_list(OptsHandler_ptr opts) { return OptsHandler_get_string_option_value(opts, PP_LIST); }

boolean opt_verbose_level_eq(OptsHandler_ptr opts, int level) { return get_verbose_level(opts) == level; }
boolean opt_verbose_level_gt(OptsHandler_ptr opts, int level) { return get_verbose_level(opts) > level; }
boolean opt_verbose_level_ge(OptsHandler_ptr opts, int level) { return get_verbose_level(opts) >= level; }
boolean opt_verbose_level_lt(OptsHandler_ptr opts, int level) { return get_verbose_level(opts) < level; }
boolean opt_verbose_level_le(OptsHandler_ptr opts, int level) { return get_verbose_level(opts) <= level; }

boolean is_default_order_file(OptsHandler_ptr opts)
{
  const char* f = get_output_order_file(opts);
  return f != NULL && strcmp(f, DEFAULT_OUTPUT_ORDER_FILE) == 0;
}

boolean has_trans_order_file(OptsHandler_ptr opts) { return get_trans_order_file(opts) != NULL; }

/* ---------------------------------------------------------------------- */
/* Package                                                                 */

void opt_pkg_init(const KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_create();
  KavloEnv_set_value(env, ENV_OPTS_HANDLER, opts);
  void* arg = env;

  auto str = [&](const char* name, const char* def, boolean pub) {
    core_assert(OptsHandler_register_option(opts, name, def, pub));
  };
  auto boolean_opt = [&](const char* name, boolean def, boolean pub) {
    core_assert(OptsHandler_register_bool_option(opts, name, def, pub));
  };
  auto int_opt = [&](const char* name, int def, boolean pub) {
    core_assert(OptsHandler_register_int_option(opts, name, def, pub));
  };
  auto enum_opt = [&](const char* name, const char* def, const Opts_EnumRec* values, int count,
                      boolean pub) {
    core_assert(OptsHandler_register_enum_option(opts, name, def, values, count, pub));
  };
  auto trigger = [&](const char* name, Opts_trigger_fn fn) {
    core_assert(OptsHandler_add_option_trigger(opts, name, fn, arg));
  };

  char* lib = opt_library_path_hook != NULL ? opt_library_path_hook() : Mem_strdup("");
  std::string open_path = std::string(".:") + lib;
  Mem_free(lib);
  str(OPEN_PATH, open_path.c_str(), true);
  str(PROGRAM_NAME, "Kavlo", false);
  str(PROGRAM_PATH, NULL, false);
  str(INPUT_FILE, NULL, true);
  str(PP_CPP_PATH, NULL, true);
  trigger(PP_CPP_PATH, opt_pp_path_trigger);
  str(PP_M4_PATH, NULL, true);
  trigger(PP_M4_PATH, opt_pp_path_trigger);
  cinit_preprocessors_list_init(env);
  str(SCRIPT_FILE, NULL, false);
  trigger(SCRIPT_FILE, opt_script_file_trigger);
  boolean_opt(QUIET_MODE, false, false);
  str(INPUT_ORDER_FILE, NULL, true);
  str(OUTPUT_ORDER_FILE, DEFAULT_OUTPUT_ORDER_FILE, true);
  str(TRANS_ORDER_FILE, NULL, true);
  trigger(TRANS_ORDER_FILE, opt_trans_order_file_trigger);
  str(OUTPUT_FLATTEN_MODEL_FILE, NULL, true);
  str(OUTPUT_BOOLEAN_MODEL_FILE, NULL, true);
  core_assert(OptsHandler_register_generic_option(opts, OUTPUT_WORD_FORMAT, "10",
                                                  opt_output_word_format_check,
                                                  opt_number_convert, true, OPTION_INTEGER, arg));
  boolean_opt(BACKWARD_COMPATIBILITY, false, true);
  boolean_opt(TYPE_CHECKING_WARNING_ON, true, true);
  int_opt(VERBOSE_LEVEL, 0, true);
  /* The default-plugin trigger joins when the trace manager exists. */
  int_opt(DEFAULT_TRACE_PLUGIN, 0, true);
  str(RUN_CPP, "", false);
  trigger(RUN_CPP, opt_run_cpp_trigger);
  str(PP_LIST, "", true);
  trigger(PP_LIST, opt_pp_list_trigger);
  core_assert(OptsHandler_register_generic_option(opts, SHOWN_STATES, "25",
                                                  opt_shown_states_check, opt_number_convert,
                                                  true, OPTION_INTEGER, arg));
  boolean_opt(CHECK_FSM, false, true);
  boolean_opt(IGNORE_SPEC, false, false);
  boolean_opt(IGNORE_COMPUTE, false, false);
  boolean_opt(IGNORE_LTLSPEC, false, false);
  boolean_opt(IGNORE_PSLSPEC, false, false);
  boolean_opt(IGNORE_INVAR, false, false);
  boolean_opt(FORWARD_SEARCH, true, true);
  trigger(FORWARD_SEARCH, opt_reachable_states_trigger);
  boolean_opt(LTL_TABLEAU_FORWARD_SEARCH, false, true);
  boolean_opt(USE_REACHABLE_STATES, true, false);
  boolean_opt(PRINT_REACHABLE, false, false);
  trigger(PRINT_REACHABLE, opt_reachable_states_trigger);
  /* The dynamic-reordering triggers of enable_reorder, reorder_method and
     dynamic_reorder join when the decision-diagram manager exists. */
  boolean_opt(ENABLE_REORDER, false, false);
  enum_opt(REORDER_METHOD, "sift", reorder_method_values, COUNT_OF(reorder_method_values), true);
  boolean_opt(DYNAMIC_REORDER, false, true);
  boolean_opt(ENABLE_SEXP2BDD_CACHING, true, true);
  boolean_opt(BATCH, true, false);
  enum_opt(PARTITION_METHOD, "Threshold", partition_method_values,
           COUNT_OF(partition_method_values), true);
  int_opt(CONJ_PART_THRESHOLD, 1000, true);
  int_opt(IMAGE_CLUSTER_SIZE, 1000, true);
  boolean_opt(IWLS95_PREORDER, false, true);
  boolean_opt(AFFINITY, true, true);
  boolean_opt(APPEND_CLUSTERS, true, false);
  boolean_opt(IGNORE_INIT_FILE, false, true);
  boolean_opt(AG_ONLY_SEARCH, false, true);
  boolean_opt(CONE_OF_INFLUENCE, false, true);
  boolean_opt(LIST_PROPERTIES, false, false);
  enum_opt(PROP_PRINT_METHOD, "formula", prop_print_method_values,
           COUNT_OF(prop_print_method_values), true);
  int_opt(PROP_NO, -1, false);
  boolean_opt(USE_FAIR_STATES, true, false);
  boolean_opt(COUNTER_EXAMPLES, true, true);
  str(TRACES_HIDING_PREFIX, "__", true);
  boolean_opt(BDD_ENCODE_WORD_BITS, true, false);
  str(TRACES_REGEXP, NULL, true);
  trigger(TRACES_REGEXP, opt_traces_regexp_trigger);
  boolean_opt(ON_FAILURE_SCRIPT_QUITS, false, true);
  boolean_opt(WRITE_ORDER_DUMPS_BITS, true, true);
  boolean_opt(USE_ANSI_C_DIV_OP, true, false);
  enum_opt(VARS_ORDER_TYPE, "inputs_before_bi", vars_order_type_values,
           COUNT_OF(vars_order_type_values), true);
  enum_opt(BDD_STATIC_ORDER_HEURISTICS, "basic", bdd_static_order_heuristics_values,
           COUNT_OF(bdd_static_order_heuristics_values), true);
  boolean_opt(SEXP_INLINING, false, true);
  enum_opt(RBC_RBC2CNF_ALGORITHM, "sheridan", rbc2cnf_algorithm_values,
           COUNT_OF(rbc2cnf_algorithm_values), true);
  boolean_opt(RBC_INLINING, true, true);
  boolean_opt(RBC_INLINING_LAZY, false, false);
  trigger(RBC_INLINING_LAZY, opt_rbc_inlining_lazy_trigger);
  core_assert(OptsHandler_register_generic_option(opts, SAT_SOLVER, opt_sat_solver_default,
                                                  opt_sat_solver_check, opt_sat_solver_convert,
                                                  true, OPTION_STRING, arg));
  boolean_opt(TRACES_SHOW_DEFINES, true, true);
  boolean_opt(TRACES_SHOW_DEFINES_WITH_NEXT, true, true);
  enum_opt(CHECK_INVAR_STRATEGY, "forward", check_invar_strategy_values,
           COUNT_OF(check_invar_strategy_values), true);
  enum_opt(CHECK_INVAR_FORWARD_BACKWARD_HEURISTIC, "zigzag", check_invar_fb_heuristic_values,
           COUNT_OF(check_invar_fb_heuristic_values), true);
  enum_opt(CHECK_INVAR_BDDBMC_HEURISTIC, "steps", check_invar_bddbmc_heuristic_values,
           COUNT_OF(check_invar_bddbmc_heuristic_values), true);
  int_opt(CHECK_INVAR_BDDBMC_THRESHOLD, 10, true);
  boolean_opt(DAGGIFIER_ENABLED, true, true);
  int_opt(DAGGIFIER_COUNTER_THRESHOLD, 3, true);
  int_opt(DAGGIFIER_DEPTH_THRESHOLD, 2, true);
  boolean_opt(DAGGIFIER_STATISTICS, false, true);
  enum_opt(OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM, "EL_bwd", oreg_values, COUNT_OF(oreg_values),
           true);
  boolean_opt(USE_COI_SIZE_SORTING, true, true);
  boolean_opt(DISABLE_SYNTACTIC_CHECKS, false, true);
  boolean_opt(KEEP_SINGLE_VALUE_VARS, false, true);
  int_opt(DEFAULT_SIMULATION_STEPS, 10, true);
  boolean_opt(LTL2ZDL_SINGLE_JUSTICE, false, true);
  boolean_opt(BOOLEAN_CONVERSION_USES_PREDICATE_NORMALIZATION, false, true);
  boolean_opt(EXPAND_WORDARRAYS, false, true);
}

void opt_pkg_quit(const KavloEnv_ptr env)
{
  cinit_preprocessors_list_quit(env);
  OptsHandler_ptr opts = OPTS_HANDLER(KavloEnv_remove_value(env, ENV_OPTS_HANDLER));
  OptsHandler_destroy(opts);
}
