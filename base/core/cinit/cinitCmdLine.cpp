/* The command-line option table, the core's rows, the usage, and the
   reading of the command line with its rules. */
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/cinit/cinit.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/AvlTree.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"

/* ---------------------------------------------------------------------- */
/* The table                                                               */

static UString_ptr cinit_intern(const char* name)
{
  return UStringMgr_find_string(KavloCore_get_tool_string_mgr(), name);
}

static char* cinit_strdup_or_null(const char* text) { return text != NULL ? Mem_strdup(text) : NULL; }

static void cinit_cmd_line_opt_free(CmdLineOpt_ptr row)
{
  Mem_free(row->name);
  Mem_free(row->help_msg);
  Mem_free(row->parameter);
  Mem_free(row->env_option);
  Olist_destroy(row->conflicts);
  Mem_free(row);
}

static void cinit_add_row(const char* name, const char* help_msg, const char* parameter,
                          const char* env_option, CmdLineOpt_check_fun check_and_apply,
                          boolean is_public, boolean deprecated, const char* dependency,
                          const char* conflicts)
{
  core_assert(name != NULL && help_msg != NULL);
  core_assert((env_option == NULL) != (check_and_apply == NULL));

  CmdLineOpt_ptr row = ALLOC(CmdLineOpt, 1);
  row->name = Mem_strdup(name);
  row->help_msg = Mem_strdup(help_msg);
  row->parameter = cinit_strdup_or_null(parameter);
  row->check_and_apply = check_and_apply;
  row->env_option = cinit_strdup_or_null(env_option);
  row->deprecated = deprecated;
  row->is_public = is_public;
  row->dependency = dependency != NULL ? cinit_intern(dependency) : NULL;
  row->conflicts = Olist_create();
  if (conflicts != NULL) {
    char* copy = Mem_strdup(conflicts);
    Olist_ptr words = Utils_str_to_olist(copy, " ");
    for (Oiter it = Olist_first(words); !Oiter_is_end(it); it = Oiter_next(it)) {
      UString_ptr conflict = cinit_intern((const char*)Oiter_element(it));
      if (!Olist_contains(row->conflicts, conflict)) Olist_append(row->conflicts, conflict);
    }
    Olist_destroy(words);
    Mem_free(copy);
  }

  hash_ptr table = KavloCore_get_cmd_line_options();
  UString_ptr key = cinit_intern(name);
  CmdLineOpt_ptr old = (CmdLineOpt_ptr)find_assoc(table, key);
  if (old != NULL) cinit_cmd_line_opt_free(old);
  insert_assoc(table, key, row);
}

void KavloCore_add_env_cmd_line_option(const char* name, const char* help_msg,
                                       const char* parameter, const char* env_option,
                                       boolean is_public, boolean deprecated,
                                       const char* dependency, const char* conflicts)
{
  core_assert(env_option != NULL);
  cinit_add_row(name, help_msg, parameter, env_option, NULL, is_public, deprecated, dependency,
                conflicts);
}

void KavloCore_add_cmd_line_option(const char* name, const char* help_msg,
                                   const char* parameter, CmdLineOpt_check_fun check_and_apply,
                                   boolean is_public, boolean deprecated,
                                   const char* dependency, const char* conflicts)
{
  core_assert(check_and_apply != NULL);
  cinit_add_row(name, help_msg, parameter, NULL, check_and_apply, is_public, deprecated,
                dependency, conflicts);
}

CmdLineOpt_ptr KavloCore_get_cmd_line_option(const char* name)
{
  return (CmdLineOpt_ptr)find_assoc(KavloCore_get_cmd_line_options(), cinit_intern(name));
}

static int cinit_free_row(void* key, void* data, void* arg)
{
  (void)key;
  (void)arg;
  cinit_cmd_line_opt_free((CmdLineOpt_ptr)data);
  return GENHASH_DELETE;
}

void KavloCore_free_cmd_line_options(void)
{
  assoc_foreach_simple(KavloCore_get_cmd_line_options(), cinit_free_row);
}

/* ---------------------------------------------------------------------- */
/* The core's rows                                                          */

/* Puts text in front of the option pp_list (with a blank when the list is
   not empty). */
static std::string cinit_pp_list_with_prefix(OptsHandler_ptr opts, const char* text)
{
  std::string value = text;
  const char* old = get_pp_list(opts);
  if (old != NULL && old[0] != '\0') value += std::string(" ") + old;
  return value;
}

static boolean cinit_apply_pre(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)env;
  std::string list = cinit_pp_list_with_prefix(opts, value);
  return OptsHandler_set_option_value(opts, PP_LIST, list.c_str());
}

static boolean cinit_apply_cpp(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)value;
  std::string list = cinit_pp_list_with_prefix(opts, "cpp");
  set_pp_list(opts, list.c_str(), env);
  return true;
}

static boolean cinit_apply_on_off(OptsHandler_ptr opts, const char* option, const char* value)
{
  if (strcmp(value, "off") == 0) return OptsHandler_set_bool_option_value(opts, option, false);
  if (strcmp(value, "on") == 0) return OptsHandler_set_bool_option_value(opts, option, true);
  return false;
}

static boolean cinit_apply_sin(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)env;
  return cinit_apply_on_off(opts, SEXP_INLINING, value);
}

static boolean cinit_apply_rin(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)env;
  return cinit_apply_on_off(opts, RBC_INLINING, value);
}

static boolean cinit_apply_mono(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)value;
  (void)env;
  return OptsHandler_set_enum_option_value(opts, PARTITION_METHOD, "Monolithic");
}

/* Sets the partition method and a size option; both are attempted. */
static boolean cinit_apply_partitioning(OptsHandler_ptr opts, const char* method,
                                        const char* size_option, const char* value)
{
  boolean method_ok = OptsHandler_set_enum_option_value(opts, PARTITION_METHOD, method);
  boolean size_ok = OptsHandler_set_option_value(opts, size_option, value);
  return method_ok && size_ok;
}

static boolean cinit_apply_iwls95(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)env;
  return cinit_apply_partitioning(opts, "Iwls95CP", IMAGE_CLUSTER_SIZE, value);
}

static boolean cinit_apply_thresh(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)env;
  return cinit_apply_partitioning(opts, "Threshold", CONJ_PART_THRESHOLD, value);
}

static boolean cinit_apply_nothing(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)opts;
  (void)value;
  (void)env;
  return true;
}

static boolean cinit_apply_dp(OptsHandler_ptr opts, const char* value, KavloEnv_ptr env)
{
  (void)opts;
  (void)value;
  StreamMgr_print_error(StreamMgr_get(env),
                        "WARNING: Disjunctive partitioning is no longer supported.\n");
  return false;
}

void KavloCore_register_cmd_line_options(KavloEnv_ptr env)
{
  char* lib = KavloCore_get_library_path();
  const char* rc = KavloCore_get_tool_rc_file_name();
  std::string s_help = std::string("does not read any initialization file (") + lib + "/master" +
                       rc + ", ~/" + rc + ") (default in batch mode)";
  Mem_free(lib);

  /* The names of the language-emptiness algorithms, the default first. */
  std::string ojeba_help =
      "sets the algorthim used for BDD-based language emptiness of Buchi fair transition "
      "systems (default is EL_bwd). The available algorthims are: EL_fwd, EL_bwd";

  char* pp_names = get_preprocessor_names(env);
  std::string pre_help =
      std::string("defines a space-separated list of pre-processors to run (in the order "
                  "given) on the input file. The list must be in double quotes if there is "
                  "more than one pre-processor named.\nThe available preprocessors are: ") +
      pp_names;
  Mem_free(pp_names);

  /* The SAT solvers of the build, each followed by a blank. */
  std::string sat_help =
      "sets the sat_solver variable, used by BMC. The available SAT solvers are: MiniSat ";

  const boolean pub = true, priv = false, dep = true, cur = false;
  auto env_row = [&](const char* name, const char* param, const char* option, const char* help) {
    KavloCore_add_env_cmd_line_option(name, help, param, option, pub, cur, NULL, NULL);
  };
  auto fun_row = [&](const char* name, const char* param, CmdLineOpt_check_fun fun,
                     const char* help, const char* conflicts) {
    KavloCore_add_cmd_line_option(name, help, param, fun, pub, cur, NULL, conflicts);
  };

  env_row("-s", NULL, IGNORE_INIT_FILE, s_help.c_str());
  env_row("-old_div_op", NULL, USE_ANSI_C_DIV_OP,
          "enables the old semantics of \"/\" and \"mod\" operations instead of ANSI C "
          "semantics");
  env_row("-m", "method", REORDER_METHOD,
          "sets the variable ordering method to \"method\". Reordering will be activated");
  env_row("-ojeba", "str", OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM, ojeba_help.c_str());
  fun_row("-pre", "pp_list", cinit_apply_pre, pre_help.c_str(), NULL);
  env_row("-sat_solver", "str", SAT_SOLVER, sat_help.c_str());
  fun_row("-sin", "on|off", cinit_apply_sin,
          "enables (on) or disables sexp inlining (default is off)", NULL);
  fun_row("-rin", "on|off", cinit_apply_rin,
          "enables (on) or disables rbc inlining (default is on)", NULL);
  fun_row("-mono", NULL, cinit_apply_mono, "enables monolithic transition relation",
          "-thresh -iwls95 -cp");
  fun_row("-iwls95", "cp_t", cinit_apply_iwls95,
          "enables Iwls95 conjunctive partitioning and sets", "-thresh -mono -cp");
  fun_row("-thresh", "cp_t", cinit_apply_thresh,
          "conjunctive partitioning with threshold of each partition set to \"cp_t\" "
          "(DEFAULT, with cp_t=1000)",
          "-iwls95 -mono -cp");
  KavloCore_add_cmd_line_option("-cp", "conjunctive partitioning with threshold of each "
                                "partition set to \"cp_t\" (DEFAULT, with cp_t=1000). Use "
                                "-thresh instead of this.",
                                "cp_t", cinit_apply_thresh, pub, dep, NULL,
                                "-iwls95 -mono -thresh");
  KavloCore_add_cmd_line_option("-cpp", "runs preprocessor on ZDL files before any specified "
                                "with -pre. Environment variable 'CPP' can be used to "
                                "specify a different preprocessor. ",
                                NULL, cinit_apply_cpp, pub, dep, NULL, NULL);
  env_row("-r", NULL, PRINT_REACHABLE, "enables printing of reachable states");
  KavloCore_add_cmd_line_option("-f", "computes the reachable states (forward search) (default)",
                                NULL, cinit_apply_nothing, pub, dep, NULL, "-df");
  KavloCore_add_env_cmd_line_option("-df", "disables the computation of reachable states", NULL,
                                    FORWARD_SEARCH, pub, cur, NULL, "-f");
  KavloCore_add_cmd_line_option("-dp", "UNSUPPORTED", NULL, cinit_apply_dp, priv, dep, NULL,
                                NULL);
  env_row("-old", NULL, BACKWARD_COMPATIBILITY,
          "keeps backward compatibility with older versions of Kavlo");
  env_row("-ctt", NULL, CHECK_FSM, "enables checking for the totality of the transition relation");
  env_row("-lp", NULL, LIST_PROPERTIES, "lists all properties in ZDL model");
  env_row("-n", "idx", PROP_NO, "specifies which property of ZDL model should be checked");
  env_row("-is", NULL, IGNORE_SPEC, "does not check SPEC");
  env_row("-ic", NULL, IGNORE_COMPUTE, "does not check COMPUTE");
  env_row("-ils", NULL, IGNORE_LTLSPEC, "does not check LTLSPEC");
  env_row("-ips", NULL, IGNORE_PSLSPEC, "does not check PSLSPEC");
  env_row("-ii", NULL, IGNORE_INVAR, "does not check INVARSPEC");
  env_row("-flt", NULL, LTL_TABLEAU_FORWARD_SEARCH,
          "computes the reachable states also for the LTL Tableau");
  env_row("-i", "iv_file", INPUT_ORDER_FILE, "reads order of variables from file \"iv_file\"");
  env_row("-o", "ov_file", OUTPUT_ORDER_FILE, "prints order of variablesto file \"ov_file\"");
  env_row("-t", "tv_file", TRANS_ORDER_FILE,
          "reads order of vars for clustering from file \"tv_file\"");
  env_row("-AG", NULL, AG_ONLY_SEARCH, "enables AG only search");
  env_row("-reorder", NULL, ENABLE_REORDER, "enables reordering of variables before exiting");
  env_row("-dynamic", NULL, DYNAMIC_REORDER, "enables dynamic reordering of variables");
  env_row("-disable_sexp2bdd_caching", NULL, ENABLE_SEXP2BDD_CACHING,
          "disables caching of expressionsevaluation to BDD");
  env_row("-bdd_soh", "heuristics", BDD_STATIC_ORDER_HEURISTICS,
          "sets the static variable ordering heuristics to \"heuristics\"");
  env_row("-coi", NULL, CONE_OF_INFLUENCE, "enables cone of influence reduction");
  env_row("-noaffinity", NULL, AFFINITY, "disables affinity clustering");
  env_row("-iwl95preorder", NULL, IWLS95_PREORDER, "enables iwls95 preordering");
  env_row("-ofm", "fn_file", OUTPUT_FLATTEN_MODEL_FILE,
          "prints flattened model to file \"fn_file\"");
  env_row("-disable_daggifier", NULL, DAGGIFIER_ENABLED,
          "disables the ZDL model dumper daggifier");
  env_row("-obm", "bn_file", OUTPUT_BOOLEAN_MODEL_FILE,
          "prints boolean model to file \"bn_file\"");
  KavloCore_add_env_cmd_line_option("-bmc_length", "sets bmc_length variable, used by BMC", "k",
                                    "bmc_length", pub, cur, "-bmc", NULL);
  env_row("-bmc", NULL, "bmc_mode", "enables BMC instead of BDD model checking");
  env_row("-int", NULL, BATCH, "enables interactive mode");
  env_row("-dcx", NULL, COUNTER_EXAMPLES, "disables computation of counter-examples");
  KavloCore_add_env_cmd_line_option("-load", "executes Kavlo commands from file", "sc_file",
                                    SCRIPT_FILE, pub, dep, NULL, "-source");
  KavloCore_add_env_cmd_line_option("-source", "executes Kavlo commands from file", "sc_file",
                                    SCRIPT_FILE, pub, cur, NULL, "-load");
  KavloCore_add_env_cmd_line_option("-quiet", "Quiet mode", NULL, QUIET_MODE, priv, cur, NULL,
                                    NULL);
  env_row("-v", "vl", VERBOSE_LEVEL, "sets verbose level to \"vl\"");
  env_row("-disable_syntactic_checks", NULL, DISABLE_SYNTACTIC_CHECKS,
          "Skips some correctness checks over the input model. Warning: when using this "
          "option, the input model MUST be correct, otherwise the tool may crash");
  env_row("-keep_single_value_vars", NULL, KEEP_SINGLE_VALUE_VARS,
          "Does not convert variables that have only one single possible value into constant "
          "DEFINEs");
  env_row("-boolean_conversion_uses_predicate_normalization", NULL,
          BOOLEAN_CONVERSION_USES_PREDICATE_NORMALIZATION,
          "Enables predicate normalization during boolean conversion");
}

/* ---------------------------------------------------------------------- */
/* Usage                                                                   */

void KavloCore_print_wrapped(FILE* file, const char* text, int indent)
{
  const std::string margin(indent, ' ');
  fputs(margin.c_str(), file);
  int column = indent;   /* non-blank characters, from the indentation on */
  int on_line = 0;       /* non-blank characters of the current line */
  for (const char* p = text; *p != '\0'; p++) {
    const char next = p[1];
    if (*p == ' ') {
      if (next == ' ' || next == '\0' || on_line == 0) continue;
      fputc(' ', file);
      if (column > 69) {
        fprintf(file, "\n%s", margin.c_str());
        column = indent;
        on_line = 0;
      }
    }
    else if (*p == '\n') {
      if (next == '\n' || next == '\0') continue;
      fprintf(file, "\n%s", margin.c_str());
      column = indent;
      on_line = 0;
    }
    else {
      fputc(*p, file);
      column++;
      on_line++;
    }
  }
  fputc('\n', file);
}

/* The names of a conflicts list, each followed by a blank. */
static std::string cinit_names_text(Olist_ptr names)
{
  std::string text;
  for (Oiter it = Olist_first(names); !Oiter_is_end(it); it = Oiter_next(it)) {
    text += UStringMgr_get_string_text((UString_ptr)Oiter_element(it));
    text += " ";
  }
  return text;
}

static std::string cinit_option_plural(Olist_ptr names)
{
  return std::string("option") + (Olist_get_size(names) >= 2 ? "s " : " ") +
         cinit_names_text(names);
}

static int cinit_row_name_compare(const char* a, const char* b) { return Utils_strcasecmp(a, b); }

static void cinit_print_row_usage(FILE* err, CmdLineOpt_ptr row)
{
  std::string line = row->name;
  if (row->parameter != NULL) line += std::string(" ") + row->parameter;
  KavloCore_print_wrapped(err, line.c_str(), 3);
  KavloCore_print_wrapped(err, row->help_msg, 6);
  if (row->dependency != NULL) {
    std::string note = std::string("NOTE: Requires option \"") +
                       UStringMgr_get_string_text(row->dependency) + "\"";
    KavloCore_print_wrapped(err, note.c_str(), 6);
  }
  if (!Olist_is_empty(row->conflicts)) {
    std::string note = "NOTE: Incompatible with " + cinit_option_plural(row->conflicts);
    KavloCore_print_wrapped(err, note.c_str(), 6);
  }
  if (row->deprecated) {
    std::string note = std::string("WARNING: option \"") + row->name + "\" is deprecated";
    KavloCore_print_wrapped(err, note.c_str(), 6);
  }
}

static int cinit_collect_public_row(void* key, void* data, void* arg)
{
  (void)key;
  CmdLineOpt_ptr row = (CmdLineOpt_ptr)data;
  if (row->is_public) AvlTree_insert((AvlTree_ptr)arg, row->name, (char*)row);
  return GENHASH_CONTINUE;
}

void KavloCore_print_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* err = StreamMgr_get_error_stream(streams);
  if (!opt_quiet_mode(OptsHandler_get(env))) {
    KavloCore_banner_fun banner = KavloCore_get_banner_print_fun();
    if (banner != NULL) banner(err);
  }
  fprintf(err, "Usage:  %s [-h | -help] [options]* [input_file]\n", KavloCore_get_tool_name());
  fprintf(err, "   -h | -help\n");
  KavloCore_print_wrapped(err, "prints out current message", 6);

  AvlTree_ptr sorted = AvlTree_create(cinit_row_name_compare);
  assoc_foreach(KavloCore_get_cmd_line_options(), cinit_collect_public_row, sorted);
  AvlTreeGen_ptr gen = AvlTreeGen_create(sorted, AVL_FORWARD);
  char* key;
  char* value;
  while (AvlTreeGen_next(gen, &key, &value)) cinit_print_row_usage(err, (CmdLineOpt_ptr)value);
  AvlTreeGen_free(gen);
  AvlTree_free(sorted, NULL, NULL);

  fprintf(err, "   input-file\n");
  KavloCore_print_wrapped(err, "the file both the model and the spec were read from", 6);
  fflush(err);
}

/* ---------------------------------------------------------------------- */
/* Reading the command line                                                */

/* The options given, in order, and the rules they bring. */
typedef struct CmdLineSeen_TAG {
  std::vector<UString_ptr> order;
  std::vector<CmdLineOpt_ptr> rows; /* the row of each, in the same order */
} CmdLineSeen;

static boolean cinit_holds(const std::vector<UString_ptr>& names, UString_ptr name)
{
  return std::find(names.begin(), names.end(), name) != names.end();
}

static boolean cinit_was_given(const CmdLineSeen& seen, UString_ptr name)
{
  return cinit_holds(seen.order, name);
}

/* Applies one row; false (after its message) when the row is refused in a
   way that ends the reading at once. *remembered is set for a refusal that
   lets the reading go on. */
static boolean cinit_apply_row(KavloEnv_ptr env, CmdLineOpt_ptr row, const char* arg,
                               boolean* remembered)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);

  if (row->env_option != NULL) {
    if (!OptsHandler_is_option_registered(opts, row->env_option)) {
      /* The package that owns the option is not part of this build. */
      StreamMgr_print_error(streams, "Cannot use option \"%s\"\n", row->name);
      return false;
    }
    if (OptsHandler_is_bool_option(opts, row->env_option)) {
      boolean def = OptsHandler_get_bool_option_default_value(opts, row->env_option);
      if (!OptsHandler_set_bool_option_value(opts, row->env_option, !def)) {
        StreamMgr_print_error(streams, "An error occurred with option \"%s\"\n", row->name);
        *remembered = true;
      }
    }
    else if (!OptsHandler_set_option_value(opts, row->env_option, arg)) {
      StreamMgr_print_error(streams, "Cannot set value \"%s\" to option \"%s\"\n",
                            arg != NULL ? arg : "", row->name);
      return false;
    }
  }
  else if (!row->check_and_apply(opts, arg, env)) {
    if (arg != NULL) {
      StreamMgr_print_error(streams, "Cannot set value \"%s\" to option \"%s\"\n", arg,
                            row->name);
    }
    else {
      StreamMgr_print_error(streams, "Cannot use option \"%s\"\n", row->name);
    }
    return false;
  }
  return true;
}

typedef enum CmdLineRead_TAG { CMD_LINE_OK, CMD_LINE_USAGE, CMD_LINE_FAIL } CmdLineRead;

static CmdLineRead cinit_read_words(KavloEnv_ptr env, int argc, char** argv, CmdLineSeen& seen)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  boolean remembered = false;

  for (int i = 1; i < argc; i++) {
    const char* word = argv[i];
    if (strcmp(word, "-help") == 0 || strcmp(word, "-h") == 0) {
      KavloCore_print_usage(env);
      return CMD_LINE_USAGE;
    }
    if (i == argc - 1 && word[0] != '-') {
      set_input_file(opts, word);
      continue;
    }

    UString_ptr name = cinit_intern(word);
    CmdLineOpt_ptr row = (CmdLineOpt_ptr)find_assoc(KavloCore_get_cmd_line_options(), name);
    if (cinit_was_given(seen, name)) {
      StreamMgr_print_error(streams,
                            "Warning: Option \"%s\" given more than once.\n"
                            "Warning: Only the first occurrence will be taken into account\n",
                            word);
      if (row != NULL && row->parameter != NULL && i + 1 < argc) i++;
      continue;
    }
    seen.order.push_back(name);
    seen.rows.push_back(row);
    if (row == NULL) {
      StreamMgr_print_error(streams, "The command line option \"%s\" is unknown\n", word);
      return CMD_LINE_FAIL;
    }

    const char* arg = NULL;
    if (row->parameter != NULL) {
      if (i == argc - 1) {
        StreamMgr_print_error(streams, "The \"%s\" command line option requires an argument.\n",
                              word);
        return CMD_LINE_FAIL;
      }
      arg = argv[++i];
    }
    if (!cinit_apply_row(env, row, arg, &remembered)) return CMD_LINE_FAIL;
    if (row->deprecated) StreamMgr_print_error(streams, "Warning: %s is deprecated\n", word);
  }
  return remembered ? CMD_LINE_FAIL : CMD_LINE_OK;
}

/* Checks the conflicts and dependencies of the options given; false when
   any rule is broken (every option is checked). */
static boolean cinit_check_rules(KavloEnv_ptr env, const CmdLineSeen& seen)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* err = StreamMgr_get_error_stream(streams);
  std::vector<UString_ptr> reported;
  boolean ok = true;

  for (size_t k = 0; k < seen.order.size(); k++) {
    UString_ptr name = seen.order[k];
    CmdLineOpt_ptr row = seen.rows[k];
    const char* text = UStringMgr_get_string_text(name);

    if (!Olist_is_empty(row->conflicts) && !cinit_holds(reported, name)) {
      Olist_ptr clashing = Olist_create();
      for (Oiter it = Olist_first(row->conflicts); !Oiter_is_end(it); it = Oiter_next(it)) {
        UString_ptr other = (UString_ptr)Oiter_element(it);
        if (cinit_was_given(seen, other)) {
          Olist_append(clashing, other);
          reported.push_back(other);
        }
      }
      if (!Olist_is_empty(clashing)) {
        std::string msg = std::string("Option ") + text + " cannot be used with " +
                          cinit_option_plural(clashing);
        StreamMgr_flush_streams(streams);
        KavloCore_print_wrapped(err, msg.c_str(), 0);
        ok = false;
      }
      Olist_destroy(clashing);
    }

    if (row->dependency != NULL && !cinit_was_given(seen, row->dependency)) {
      StreamMgr_print_error(streams, "Option \"%s\" requires option \"%s\"\n", text,
                            UStringMgr_get_string_text(row->dependency));
      ok = false;
    }
  }
  return ok;
}

/* ---------------------------------------------------------------------- */
/* The whole command line                                                  */

boolean KavloCore_read_cmd_line(KavloEnv_ptr env, int argc, char** argv, int* status)
{
  *status = 0;
  set_program_path(OptsHandler_get(env), argc > 0 ? argv[0] : NULL);

  CmdLineSeen seen;
  CmdLineRead read = cinit_read_words(env, argc, argv, seen);
  if (read == CMD_LINE_USAGE) {
    *status = 2;
    return false;
  }
  if (read == CMD_LINE_FAIL || !cinit_check_rules(env, seen)) {
    *status = -1;
    return false;
  }
  return true;
}
