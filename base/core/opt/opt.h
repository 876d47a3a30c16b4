/* The core option table and its typed accessors.

   opt_pkg_init creates the environment's option handler and registers the
   options of the core; the rest of the system reads and changes them only
   through the accessors below (set_X, unset_X, reset_X, get_X, opt_X). */
#ifndef TESK_BASE_CORE_OPT_OPT_H
#define TESK_BASE_CORE_OPT_OPT_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/defs.h"

/* Names of the core options. */
#define OPEN_PATH "open_path"
#define PROGRAM_NAME "program_name"
#define PROGRAM_PATH "program_path"
#define INPUT_FILE "input_file"
#define PP_CPP_PATH "pp_cpp_path"
#define PP_M4_PATH "pp_m4_path"
#define SCRIPT_FILE "script_file"
#define QUIET_MODE "quiet_mode"
#define INPUT_ORDER_FILE "input_order_file"
#define OUTPUT_ORDER_FILE "output_order_file"
#define TRANS_ORDER_FILE "trans_order_file"
#define OUTPUT_FLATTEN_MODEL_FILE "output_flatten_model_file"
#define OUTPUT_BOOLEAN_MODEL_FILE "output_boolean_model_file"
#define OUTPUT_WORD_FORMAT "output_word_format"
#define BACKWARD_COMPATIBILITY "backward_compatibility"
#define TYPE_CHECKING_WARNING_ON "type_checking_warning_on"
#define VERBOSE_LEVEL "verbose_level"
#define DEFAULT_TRACE_PLUGIN "default_trace_plugin"
#define RUN_CPP "run_cpp"
#define PP_LIST "pp_list"
#define SHOWN_STATES "shown_states"
#define CHECK_FSM "check_fsm"
#define IGNORE_SPEC "ignore_spec"
#define IGNORE_COMPUTE "ignore_compute"
#define IGNORE_LTLSPEC "ignore_ltlspec"
#define IGNORE_PSLSPEC "ignore_pslspec"
#define IGNORE_INVAR "ignore_invar"
#define FORWARD_SEARCH "forward_search"
#define LTL_TABLEAU_FORWARD_SEARCH "ltl_tableau_forward_search"
#define USE_REACHABLE_STATES "use_reachable_states"
#define PRINT_REACHABLE "print_reachable"
#define ENABLE_REORDER "enable_reorder"
#define REORDER_METHOD "reorder_method"
#define DYNAMIC_REORDER "dynamic_reorder"
#define ENABLE_SEXP2BDD_CACHING "enable_sexp2bdd_caching"
#define BATCH "batch"
#define PARTITION_METHOD "partition_method"
#define CONJ_PART_THRESHOLD "conj_part_threshold"
#define IMAGE_CLUSTER_SIZE "image_cluster_size"
#define IWLS95_PREORDER "iwls95preorder"
#define AFFINITY "affinity"
#define APPEND_CLUSTERS "append_clusters"
#define IGNORE_INIT_FILE "ignore_init_file"
#define AG_ONLY_SEARCH "ag_only_search"
#define CONE_OF_INFLUENCE "cone_of_influence"
#define LIST_PROPERTIES "list_properties"
#define PROP_PRINT_METHOD "prop_print_method"
#define PROP_NO "prop_no"
#define USE_FAIR_STATES "use_fair_states"
#define COUNTER_EXAMPLES "counter_examples"
#define TRACES_HIDING_PREFIX "traces_hiding_prefix"
#define BDD_ENCODE_WORD_BITS "bdd_encode_word_bits"
#define TRACES_REGEXP "traces_regexp"
#define ON_FAILURE_SCRIPT_QUITS "on_failure_script_quits"
#define WRITE_ORDER_DUMPS_BITS "write_order_dumps_bits"
#define USE_ANSI_C_DIV_OP "use_ansi_c_div_op"
#define VARS_ORDER_TYPE "vars_order_type"
#define BDD_STATIC_ORDER_HEURISTICS "bdd_static_order_heuristics"
#define SEXP_INLINING "sexp_inlining"
#define RBC_RBC2CNF_ALGORITHM "rbc_rbc2cnf_algorithm"
#define RBC_INLINING "rbc_inlining"
#define RBC_INLINING_LAZY "rbc_inlining_lazy"
#define SAT_SOLVER "sat_solver"
#define TRACES_SHOW_DEFINES "traces_show_defines"
#define TRACES_SHOW_DEFINES_WITH_NEXT "traces_show_defines_with_next"
#define CHECK_INVAR_STRATEGY "check_invar_strategy"
#define CHECK_INVAR_FORWARD_BACKWARD_HEURISTIC "check_invar_forward_backward_heuristic"
#define CHECK_INVAR_BDDBMC_HEURISTIC "check_invar_bddbmc_heuristic"
#define CHECK_INVAR_BDDBMC_THRESHOLD "check_invar_bddbmc_threshold"
#define DAGGIFIER_ENABLED "daggifier_enabled"
#define DAGGIFIER_COUNTER_THRESHOLD "daggifier_counter_threshold"
#define DAGGIFIER_DEPTH_THRESHOLD "daggifier_depth_threshold"
#define DAGGIFIER_STATISTICS "daggifier_statistics"
#define OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM "oreg_justice_emptiness_bdd_algorithm"
#define USE_COI_SIZE_SORTING "use_coi_size_sorting"
#define DISABLE_SYNTACTIC_CHECKS "disable_syntactic_checks"
#define KEEP_SINGLE_VALUE_VARS "keep_single_value_vars"
#define DEFAULT_SIMULATION_STEPS "default_simulation_steps"
#define LTL2ZDL_SINGLE_JUSTICE "ltl2zdl_single_justice"
#define BOOLEAN_CONVERSION_USES_PREDICATE_NORMALIZATION \
  "boolean_conversion_uses_predicate_normalization"
#define EXPAND_WORDARRAYS "expand_wordarrays"

#define DEFAULT_OUTPUT_ORDER_FILE "temp.ord"
#define DEFAULT_SHOWN_STATES 25
#define MAX_SHOWN_STATES 65535

void opt_pkg_init(const KavloEnv_ptr env);
void opt_pkg_quit(const KavloEnv_ptr env);

/* ---- string options: set_X (text), reset_X, get_X */
#define OPT_DECLARE_STRING(x)                          \
  boolean set_##x(OptsHandler_ptr opts, const char* v); \
  void reset_##x(OptsHandler_ptr opts);                 \
  char* get_##x(OptsHandler_ptr opts);
OPT_DECLARE_STRING(program_name)
OPT_DECLARE_STRING(program_path)
OPT_DECLARE_STRING(input_file)
OPT_DECLARE_STRING(pp_cpp_path)
OPT_DECLARE_STRING(pp_m4_path)
OPT_DECLARE_STRING(script_file)
OPT_DECLARE_STRING(input_order_file)
OPT_DECLARE_STRING(output_order_file)
OPT_DECLARE_STRING(trans_order_file)
OPT_DECLARE_STRING(output_flatten_model_file)
OPT_DECLARE_STRING(output_boolean_model_file)
OPT_DECLARE_STRING(traces_hiding_prefix)
OPT_DECLARE_STRING(traces_regexp)
OPT_DECLARE_STRING(sat_solver)
#undef OPT_DECLARE_STRING

/* ---- boolean options: set_X, unset_X, opt_X (and reset_X where noted) */
#define OPT_DECLARE_BOOL(x)              \
  boolean set_##x(OptsHandler_ptr opts);   \
  boolean unset_##x(OptsHandler_ptr opts); \
  boolean reset_##x(OptsHandler_ptr opts); \
  boolean opt_##x(OptsHandler_ptr opts);
OPT_DECLARE_BOOL(quiet_mode)
OPT_DECLARE_BOOL(backward_compatibility)
OPT_DECLARE_BOOL(type_checking_warning_on)
OPT_DECLARE_BOOL(check_fsm)
OPT_DECLARE_BOOL(ignore_spec)
OPT_DECLARE_BOOL(ignore_compute)
OPT_DECLARE_BOOL(ignore_ltlspec)
OPT_DECLARE_BOOL(ignore_pslspec)
OPT_DECLARE_BOOL(ignore_invar)
OPT_DECLARE_BOOL(forward_search)
OPT_DECLARE_BOOL(ltl_tableau_forward_search)
OPT_DECLARE_BOOL(use_reachable_states)
OPT_DECLARE_BOOL(print_reachable)
OPT_DECLARE_BOOL(enable_reorder)
OPT_DECLARE_BOOL(dynamic_reorder)
OPT_DECLARE_BOOL(enable_sexp2bdd_caching)
OPT_DECLARE_BOOL(batch)
OPT_DECLARE_BOOL(iwls95preorder)
OPT_DECLARE_BOOL(affinity)
OPT_DECLARE_BOOL(append_clusters)
OPT_DECLARE_BOOL(ignore_init_file)
OPT_DECLARE_BOOL(ag_only_search)
OPT_DECLARE_BOOL(cone_of_influence)
OPT_DECLARE_BOOL(list_properties)
OPT_DECLARE_BOOL(use_fair_states)
OPT_DECLARE_BOOL(counter_examples)
OPT_DECLARE_BOOL(bdd_encode_word_bits)
OPT_DECLARE_BOOL(on_failure_script_quits)
OPT_DECLARE_BOOL(write_order_dumps_bits)
OPT_DECLARE_BOOL(use_ansi_c_div_op)
OPT_DECLARE_BOOL(sexp_inlining)
OPT_DECLARE_BOOL(rbc_inlining)
OPT_DECLARE_BOOL(rbc_inlining_lazy)
OPT_DECLARE_BOOL(traces_show_defines)
OPT_DECLARE_BOOL(traces_show_defines_with_next)
OPT_DECLARE_BOOL(daggifier_enabled)
OPT_DECLARE_BOOL(daggifier_statistics)
OPT_DECLARE_BOOL(use_coi_size_sorting)
OPT_DECLARE_BOOL(disable_syntactic_checks)
OPT_DECLARE_BOOL(keep_single_value_vars)
OPT_DECLARE_BOOL(ltl2zdl_single_justice)
OPT_DECLARE_BOOL(boolean_conversion_uses_predicate_normalization)
OPT_DECLARE_BOOL(expand_wordarrays)
#undef OPT_DECLARE_BOOL

/* ---- integer options: set_X (int), reset_X, get_X */
#define OPT_DECLARE_INT(x)                      \
  boolean set_##x(OptsHandler_ptr opts, int v); \
  boolean reset_##x(OptsHandler_ptr opts);      \
  int get_##x(OptsHandler_ptr opts);
OPT_DECLARE_INT(output_word_format)
OPT_DECLARE_INT(verbose_level)
OPT_DECLARE_INT(default_trace_plugin)
OPT_DECLARE_INT(shown_states)
OPT_DECLARE_INT(conj_part_threshold)
OPT_DECLARE_INT(image_cluster_size)
OPT_DECLARE_INT(prop_no)
OPT_DECLARE_INT(check_invar_bddbmc_threshold)
OPT_DECLARE_INT(daggifier_counter_threshold)
OPT_DECLARE_INT(daggifier_depth_threshold)
OPT_DECLARE_INT(default_simulation_steps)
#undef OPT_DECLARE_INT

/* ---- enumerative options: get_X gives the number of the current value */
#define OPT_DECLARE_ENUM(x)               \
  int get_##x(OptsHandler_ptr opts);      \
  boolean reset_##x(OptsHandler_ptr opts);
OPT_DECLARE_ENUM(reorder_method)
OPT_DECLARE_ENUM(partition_method)
OPT_DECLARE_ENUM(prop_print_method)
OPT_DECLARE_ENUM(vars_order_type)
OPT_DECLARE_ENUM(bdd_static_order_heuristics)
OPT_DECLARE_ENUM(rbc2cnf_algorithm)
OPT_DECLARE_ENUM(check_invar_strategy)
OPT_DECLARE_ENUM(check_invar_forward_backward_heuristic)
OPT_DECLARE_ENUM(check_invar_bddbmc_heuristic)
OPT_DECLARE_ENUM(oreg_justice_emptiness_bdd_algorithm)
#undef OPT_DECLARE_ENUM

boolean set_reorder_method(OptsHandler_ptr opts, int method);
boolean set_partition_method(OptsHandler_ptr opts, int method);
boolean set_monolithic(OptsHandler_ptr opts);
boolean set_threshold(OptsHandler_ptr opts);
boolean set_iwls95cp(OptsHandler_ptr opts);
boolean is_monolithic(OptsHandler_ptr opts);
boolean is_threshold(OptsHandler_ptr opts);
boolean is_iwls95cp(OptsHandler_ptr opts);
void print_partition_method(FILE* output);
boolean set_prop_print_method(OptsHandler_ptr opts, const char* name);
boolean set_vars_order_type(OptsHandler_ptr opts, int type);
boolean set_bdd_static_order_heuristics(OptsHandler_ptr opts, int heuristics);
boolean set_rbc2cnf_algorithm(OptsHandler_ptr opts, int algorithm);
const char* opt_check_invar_strategy_to_string(int strategy);
boolean set_check_invar_strategy(OptsHandler_ptr opts, int strategy);
const char* get_check_invar_strategy_as_string(OptsHandler_ptr opts);
const char* opt_check_invar_fb_heuristic_to_string(int heuristic);
boolean set_check_invar_forward_backward_heuristic(OptsHandler_ptr opts, int heuristic);
const char* get_check_invar_forward_backward_heuristic_as_string(OptsHandler_ptr opts);
const char* opt_check_invar_bddbmc_heuristic_to_string(int heuristic);
boolean set_check_invar_bddbmc_heuristic(OptsHandler_ptr opts, int heuristic);
const char* get_check_invar_bddbmc_heuristic_as_string(OptsHandler_ptr opts);
boolean set_oreg_justice_emptiness_bdd_algorithm(OptsHandler_ptr opts, int algorithm);

boolean set_pp_list(OptsHandler_ptr opts, const char* text, const KavloEnv_ptr env);
char* get_pp_list(OptsHandler_ptr opts);
char* opt_available_preprocessors(OptsHandler_ptr opts, const char* text,
                                  const KavloEnv_ptr env);

boolean opt_verbose_level_eq(OptsHandler_ptr opts, int level);
boolean opt_verbose_level_gt(OptsHandler_ptr opts, int level);
boolean opt_verbose_level_ge(OptsHandler_ptr opts, int level);
boolean opt_verbose_level_lt(OptsHandler_ptr opts, int level);
boolean opt_verbose_level_le(OptsHandler_ptr opts, int level);

boolean is_default_order_file(OptsHandler_ptr opts);
boolean has_trans_order_file(OptsHandler_ptr opts);

/* Checks and converts of the generic options. */
void* opt_number_convert(OptsHandler_ptr opts, const char* value, void* env);
boolean opt_output_word_format_check(OptsHandler_ptr opts, const char* value, void* env);
boolean opt_shown_states_check(OptsHandler_ptr opts, const char* value, void* env);
boolean opt_sat_solver_check(OptsHandler_ptr opts, const char* value, void* env);
void* opt_sat_solver_convert(OptsHandler_ptr opts, const char* value, void* env);

/* ---------------------------------------------------------------------- */
/* Model preprocessors (the table of the option "pp_list")                 */

void cinit_preprocessors_list_init(KavloEnv_ptr env);
void cinit_preprocessors_list_quit(KavloEnv_ptr env);
/* The command to run for a preprocessor (the user's path when one is set),
   or null for an unknown name. */
const char* get_preprocessor_call(KavloEnv_ptr env, const char* name);
/* The program file name of a preprocessor, or null. */
const char* get_preprocessor_filename(KavloEnv_ptr env, const char* name);
int get_preprocessors_num(KavloEnv_ptr env);
/* The names separated by single blanks; the caller frees it. */
char* get_preprocessor_names(KavloEnv_ptr env);

/* ---------------------------------------------------------------------- */
/* Library directory                                                       */

/* The library directory that the default of the option "open_path" names:
   a new text the caller frees. The tool data installs its
   KavloCore_get_library_path here at start-up; without it the library
   directory is empty. */
typedef char* (*opt_library_path_fun)(void);
void opt_set_library_path_hook(opt_library_path_fun fun);

/* ---------------------------------------------------------------------- */
/* SAT solver names                                                        */

/* The option "sat_solver" checks and normalises its value through the
   canonical name of a solver (null for none) and prints the available
   solvers after a bad value; the SAT package installs both at start-up. */
typedef const char* (*opt_sat_solver_normalize_fun)(const char* name);
typedef void (*opt_sat_solver_print_fun)(FILE* file);
void opt_set_sat_solver_hooks(opt_sat_solver_normalize_fun normalize,
                              opt_sat_solver_print_fun print);

#endif
