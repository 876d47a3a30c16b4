/* The handlers of the BMC commands: they read and check the options, test
   that the BMC set-up was done and call the checks of the BMC package. */
#include "base/shell/bmc/bmcCmd.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcBmc.h"
#include "base/core/bmc/bmcDump.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/lsList.h"
#include "base/core/utils/utils.h"
#include "base/shell/bmc/bmcSimCmd.h"
#include "base/shell/bmc/sbmcCmd.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdArgs.h"

namespace {

int bmc_setup_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "usage: bmc_setup [-h][-f]\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -f \t\tForces the BMC model to be built.\n");
  return 1;
}

}  // namespace

int Bmc_CommandBmcSetup(KavloEnv_ptr env, int argc, char** argv)
{
  boolean force = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hf")) != -1) {
    if (c != 'f') return bmc_setup_usage(env);
    force = true;
  }
  if (state.optind < argc) return bmc_setup_usage(env);
  FILE* err = StreamMgr_get_error_stream(StreamMgr_get(env));
  if (Compile_check_if_bool_model_was_built(env, err, force) != 0) return 1;
  if (!cmp_struct_get_bmc_setup(cmp_struct_get(env)) || force) {
    Bmc_build_be_model(env, force);
    return 0;
  }
  StreamMgr_print_error(StreamMgr_get(env), "A call to bmc_setup has already been done.\n");
  return 1;
}

/* -------------------------------------------------------- option parser */

namespace {

struct BmcOptions {
  Prop_ptr* prop = NULL;
  int* k = NULL;
  int* l = NULL;
  std::string* alg = NULL;
  std::string* strategy = NULL;
  std::string* file = NULL;
  boolean* extra_step = NULL;
  int* step = NULL;
};

/* A non-negative integer (or, positive, greater than 0); false after the
   "not an integer" message. */
bool bmc_cmd_read_int(KavloEnv_ptr env, const char* text, int* value, bool positive)
{
  int v = 0;
  if (Utils_str_to_int(text, &v) != 0 || v < 0 || (positive && v == 0)) {
    ErrorMgr_error_not_an_integer(ErrorMgr_get(env), text);
    return false;
  }
  *value = v;
  return true;
}

}  // namespace

int bmc_cmd_options_handling(KavloEnv_ptr env, int argc, char** argv, Prop_Type type,
                             Prop_ptr* prop, int* k, int* l, std::string* alg,
                             std::string* strategy, std::string* file, boolean* extra_step,
                             int* step)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  PropDbAccessor_ptr dba = PropDbAccessor_get(env);
  char options[21] = "h";
  if (prop != NULL) {
    strcat(options, "n:p:P:");
    *prop = NULL;
  }
  if (k != NULL) strcat(options, "k:");
  if (l != NULL) strcat(options, "l:");
  if (alg != NULL) {
    strcat(options, "a:");
    alg->clear();
  }
  if (strategy != NULL) {
    strcat(options, "s:");
    strategy->clear();
  }
  if (file != NULL) {
    strcat(options, "o:");
    file->clear();
  }
  if (extra_step != NULL) {
    strcat(options, "e");
    *extra_step = false;
  }
  if (step != NULL) strcat(options, "K:");

  bool has_formula = false;
  std::string formula;
  bool k_given = false, l_given = false, alg_given = false, strategy_given = false;
  bool e_given = false, step_given = false;
  std::string loop_text;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, options)) != -1) {
    switch (c) {
      case 'h': return 4;
      case 'n':
      case 'P': {
        if (*prop != NULL || has_formula) {
          ErrorMgr_error_multiple_properties_selected(errmgr);
          return 0;
        }
        int index;
        if (c == 'n') {
          index = cmd_parse_property_index(dba, state.optarg);
          if (index == -1) return 0;
        }
        else {
          index = PropDbAccessor_prop_parse_name(dba, state.optarg);
          if (index == -1) {
            StreamMgr_print_error(streams, "No property named \"%s\"\n", state.optarg);
            return 0;
          }
        }
        Prop_ptr selected = PropDbAccessor_get_prop_at_index(dba, index);
        if (Prop_check_type(selected, type) != 0) return 0;
        *prop = selected;
        break;
      }
      case 'p':
        if (*prop != NULL || has_formula) {
          ErrorMgr_error_multiple_properties_selected(errmgr);
          return 0;
        }
        has_formula = true;
        formula = state.optarg;
        break;
      case 'k':
        if (k_given) {
          StreamMgr_print_error(streams, "Option -k cannot be specified more than once.\n");
          return 0;
        }
        if (!bmc_cmd_read_int(env, state.optarg, k, false)) return 0;
        k_given = true;
        break;
      case 'l':
        if (l_given) {
          StreamMgr_print_error(streams, "Option -l cannot be specified more than once.\n");
          return 0;
        }
        l_given = true;
        loop_text = state.optarg;
        break;
      case 'a':
        if (alg_given) {
          StreamMgr_print_error(streams, "Algorithm can be specified only once.\n\n");
          return 0;
        }
        alg_given = true;
        *alg = state.optarg;
        break;
      case 's':
        if (strategy_given) {
          StreamMgr_print_error(streams, "Closure strategy can be specified only once.\n\n");
          return 0;
        }
        strategy_given = true;
        *strategy = state.optarg;
        break;
      case 'o': *file = state.optarg; break;
      case 'e':
        if (e_given) {
          StreamMgr_print_error(streams, "Option -e cannot be specified more than once.\n");
          return 0;
        }
        e_given = true;
        *extra_step = true;
        break;
      case 'K':
        if (step_given) {
          StreamMgr_print_error(streams, "Option -K cannot be specified more than once.\n");
          return 0;
        }
        if (!bmc_cmd_read_int(env, state.optarg, step, true)) return 0;
        step_given = true;
        break;
      default: return 0;
    }
  }
  if (state.optind < argc) {
    StreamMgr_print_error(streams, "You specified one or more invalid options.\n\n");
    return 0;
  }
  if (l_given) {
    int status = BMC_ERROR;
    const int loop = Bmc_Utils_ConvertLoopFromString(loop_text.c_str(), &status);
    if (status != BMC_OK) {
      ErrorMgr_error_not_an_integer(errmgr, loop_text.c_str());
      return 0;
    }
    const int bound = k != NULL ? *k : 0;
    if (Bmc_Utils_loop_fits_bound(bound, Bmc_Utils_RelativeToAbsoluteLoop(loop, bound)) != BMC_OK) {
      ErrorMgr_error_bmc_length_loopback_incompatible(errmgr, bound, loop);
      return 0;
    }
    *l = loop;
  }
  if (!has_formula) return 5;
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(streams), false) != 0) return 0;
  const int index =
      PropDbAccessor_prop_parse_and_add(dba, SymbTable_get(env), formula.c_str(), type, Nil);
  if (index == -1) return 0;
  *prop = PropDbAccessor_get_prop_at_index(dba, index);
  return 5;
}

int bmc_cmd_parse_loopback(KavloEnv_ptr env, int* l, const char* text, int k)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (text == NULL) {
    *l = Bmc_Utils_ConvertLoopFromString(bmc_opt_get_loopback(OptsHandler_get(env)), NULL);
    return 5;
  }
  int status = BMC_ERROR;
  const int loop = Bmc_Utils_ConvertLoopFromString(text, &status);
  if (status != BMC_OK) {
    ErrorMgr_error_not_an_integer(errmgr, text);
    return 0;
  }
  if (Bmc_Utils_loop_fits_bound(k, Bmc_Utils_RelativeToAbsoluteLoop(loop, k)) != BMC_OK) {
    ErrorMgr_error_bmc_length_loopback_incompatible(errmgr, k, loop);
    return 0;
  }
  *l = loop;
  return 5;
}

/* ------------------------------------------------------------- commands */

namespace {

/* The properties a command checks: the selected one, or every property of
   the type in the database's order. */
std::vector<Prop_ptr> bmc_cmd_props(KavloEnv_ptr env, Prop_ptr selected, Prop_Type type)
{
  std::vector<Prop_ptr> props;
  if (selected != NULL) {
    props.push_back(selected);
    return props;
  }
  lsList list = PropDbAccessor_get_ordered_props_of_type(PropDbAccessor_get(env), type);
  lsGenerator gen = lsGenCreate(list);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) props.push_back((Prop_ptr)data);
  lsGenFree(gen);
  lsDestroy(list, NULL);
  return props;
}

int bmc_cmd_setup_check(KavloEnv_ptr env)
{
  return Bmc_check_setup_done(env, StreamMgr_get_error_stream(StreamMgr_get(env)), false);
}

void bmc_usage_lines(KavloEnv_ptr env, const char* const* lines)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  for (int i = 0; lines[i] != NULL; i++) StreamMgr_print_error(streams, "%s\n", lines[i]);
}

const char* const kSelectLines[] = {
    "  -h \t\tPrints the command usage.",
    "  -n idx\tChecks the LTL property specified with <idx>.",
    "  -P \"name\"\tChecks the LTL property named <name>.",
    "  -p \"formula\"\tChecks the specified LTL property.",
    "\t\tIf no property is specified, checks all LTL properties.",
    NULL};

int bmc_ltl_usage(KavloEnv_ptr env, const char* first, const char* second, bool inc)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "\n%s", first);
  if (second != NULL) StreamMgr_print_error(streams, "\n\t\t\t %s", second);
  StreamMgr_print_error(streams, "\n");
  bmc_usage_lines(env, kSelectLines);
  StreamMgr_print_error(streams,
                        "  -k max_length\tChecks the property using <max_length> value instead "
                        "of using the\n\t\tvariable <bmc_length> value%s.\n",
                        inc ? " (using incremental algorithms)" : "");
  StreamMgr_print_error(streams,
                        "  -l loopback\tChecks the property using <loopback> value instead of "
                        "using the\n\t\tvariable <bmc_loopback> value%s.\n",
                        inc ? " (using incremental algorithms)" : "");
  if (second != NULL) {
    StreamMgr_print_error(streams,
                          "  -o filename\tUses <filename> as the template of the dumped dimacs "
                          "files.\n");
  }
  return 1;
}

/* The LTL commands: gen and check, all lengths or one. */
int bmc_ltl_command(KavloEnv_ptr env, int argc, char** argv, bool inc_length, bool solve,
                    bool dump_always, bool fail_result, const char* usage_first,
                    const char* usage_second)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  Prop_ptr prop = NULL;
  int k = bmc_opt_get_length(opts);
  int l = Bmc_Utils_ConvertLoopFromString(bmc_opt_get_loopback(opts), NULL);
  std::string file;
  const int status = bmc_cmd_options_handling(env, argc, argv, Prop_Ltl, &prop, &k, &l, NULL,
                                              NULL, &file, NULL, NULL);
  if (status == 4) return bmc_ltl_usage(env, usage_first, usage_second, false);
  if (status == 0) return 1;
  if (bmc_cmd_setup_check(env) != 0) return 1;
  int dump_type = BMC_DUMP_NONE;
  std::string templ;
  if (!file.empty()) {
    dump_type = BMC_DUMP_DIMACS;
    templ = file;
  }
  else if (dump_always) {
    dump_type = BMC_DUMP_DIMACS;
    templ = bmc_opt_get_dimacs_filename(opts);
  }
  for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Ltl)) {
    if (Bmc_GenSolveLtl(env, p, k, l, inc_length, solve, dump_type, templ.c_str()) != 0) {
      return fail_result ? 1 : 0;
    }
  }
  return 0;
}

}  // namespace

int Bmc_CommandGenLtlSpecBmc(KavloEnv_ptr env, int argc, char** argv)
{
  return bmc_ltl_command(env, argc, argv, true, false, true, true,
                         "usage: gen_ltlspec_bmc [-h | -n idx | -p \"formula\" | -P \"name\"] [-k "
                         "max_length] [-l loopback]",
                         "[-o filename]");
}

int Bmc_CommandGenLtlSpecBmcOnePb(KavloEnv_ptr env, int argc, char** argv)
{
  /* a back end that fails makes the command fail */
  return bmc_ltl_command(env, argc, argv, false, false, true, true,
                         "usage: gen_ltlspec_bmc_onepb [-h | -n idx | -p \"formula\" | -P "
                         "\"name\"] [-k length] [-l loopback]",
                         "[-o filename]");
}

int Bmc_CommandCheckLtlSpecBmc(KavloEnv_ptr env, int argc, char** argv)
{
  /* a back end that fails (no solver) makes the command fail */
  return bmc_ltl_command(env, argc, argv, true, true, false, true,
                         "usage: check_ltlspec_bmc [-h | -n idx | -p \"formula\" | -P \"name\"] "
                         "[-k max_length] [-l loopback]",
                         "[-o <filename>]");
}

int Bmc_CommandCheckLtlSpecBmcOnePb(KavloEnv_ptr env, int argc, char** argv)
{
  return bmc_ltl_command(env, argc, argv, false, true, false, true,
                         "usage: check_ltlspec_bmc_onepb [-h | -n idx | -p \"formula\" | -P "
                         "\"name\"] [-k length] [-l loopback]",
                         "[-o filename]");
}

int Bmc_CommandCheckLtlSpecBmcInc(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  Prop_ptr prop = NULL;
  int k = bmc_opt_get_length(opts);
  int l = Bmc_Utils_ConvertLoopFromString(bmc_opt_get_loopback(opts), NULL);
  const int status = bmc_cmd_options_handling(env, argc, argv, Prop_Ltl, &prop, &k, &l, NULL,
                                              NULL, NULL, NULL, NULL);
  if (status == 4) {
    return bmc_ltl_usage(env,
                         "usage: check_ltlspec_bmc_inc [-h | -n idx | -p \"formula\" | -P "
                         "\"name\"] [-k max_length] [-l loopback]",
                         NULL, true);
  }
  if (status == 0) return 1;
  if (bmc_cmd_setup_check(env) != 0) return 1;
  for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Ltl)) {
    if (Bmc_GenSolveLtlInc(env, p, k, l, true) != 0) return 1;
  }
  return 0;
}

namespace {

int bmc_gen_invar_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams,
                        "\nusage: gen_invar_bmc [-h | -n idx | -p \"formula\" | -P \"name\"] [-o "
                        "filename]\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -n idx\tDumps the invariant specified with <idx>.\n");
  StreamMgr_print_error(streams, "  -P \"name\"\tDumps the invariant named <name>.\n");
  StreamMgr_print_error(streams,
                        "  -p \"formula\"\tDumps the specified invariant.\n\t\tIf no property is "
                        "specified, dumps all invariants.\n");
  StreamMgr_print_error(streams,
                        "  -o filename\tUses <filename> as the template of the dumped dimacs "
                        "files.\n");
  return 1;
}

int bmc_check_invar_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams,
                        "\nusage: check_invar_bmc [-h | -n idx | -p \"formula\" | -P \"name\"] [-k "
                        "max_length] [-e] [-a algorithm] [-o filename]\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -n idx\tChecks the invariant specified with <idx>.\n");
  StreamMgr_print_error(streams,
                        "  -p \"formula\"\tChecks the specified invariant.\n\t\tIf no property is "
                        "specified, checks all invariants.\n");
  StreamMgr_print_error(streams, "  -P \"name\"\tChecks the invariant named <name>.\n");
  StreamMgr_print_error(streams,
                        "  -k max_length\tChecks the property using <max_length> value instead of "
                        "using the\n\t\tvariable <bmc_length> value.\n\t\tUse only when "
                        "een-sorensson algorithm is selected.\n");
  StreamMgr_print_error(streams, "  -e \t\tPerforms an extra step for finding a proof\n");
  StreamMgr_print_error(streams,
                        "  -a alg\tUses the specified algorithm.\n\t\tValid values are: classic "
                        "(aka k-induction with k=1), een-sorensson\n");
  StreamMgr_print_error(streams,
                        "  -o filename\tUses <filename> as the template of the dumped dimacs "
                        "files.\n");
  return 1;
}

int bmc_check_invar_inc_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams,
                        "\nusage: check_invar_bmc_inc [-h | -n idx | -p \"formula\" | -P \"name\"] "
                        "[-k max_len] [-K step_size] [-a alg] [-s strategy]\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -n idx\tChecks the invariant specified with <idx>.\n");
  StreamMgr_print_error(streams, "  -P \"name\"\tChecks the invariant named <name>.\n");
  StreamMgr_print_error(streams,
                        "  -p \"formula\"\tChecks the specified invariant.\n\t\tIf no property is "
                        "specified, checks all invariants.\n");
  StreamMgr_print_error(streams,
                        "  -k max_len\tChecks the property using <max_len> value instead of using "
                        "the\n\t\tvariable <bmc_length> value.\n");
  StreamMgr_print_error(streams,
                        "  -K step_size\tOnly for falsification: increment the search of "
                        "<step_size>\n");
  StreamMgr_print_error(streams,
                        "  -a alg\tUses the specified algorithm.\n\t\tValid values are: dual, "
                        "zigzag, falsification\n");
  StreamMgr_print_error(streams,
                        "  -s strategy\tUses the specified closure strategy.\n\t\tValid names are "
                        "'backward' and 'forward'.\n\t\tDefault value is 'backward'.\n");
  return 1;
}

}  // namespace

int Bmc_CommandGenInvarBmc(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  Prop_ptr prop = NULL;
  std::string alg;
  std::string file;
  const int status = bmc_cmd_options_handling(env, argc, argv, Prop_Invar, &prop, NULL, NULL, &alg,
                                              NULL, &file, NULL, NULL);
  if (status == 4) return bmc_gen_invar_usage(env);
  if (status == 0) return 1;
  if (bmc_cmd_setup_check(env) != 0) return 1;
  if (alg.empty()) alg = bmc_opt_get_invar_alg(opts);
  if (strcasecmp(alg.c_str(), BMC_INVAR_ALG_CLASSIC) != 0) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Generation of invariants are allowed only with 'classic' algorithm.\n");
    return 1;
  }
  if (file.empty()) file = bmc_opt_get_invar_dimacs_filename(opts);
  for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Invar)) {
    if (Bmc_GenSolveInvar(env, p, false, BMC_DUMP_DIMACS, file.c_str()) != 0) return 1;
  }
  return 0;
}

int Bmc_CommandCheckInvarBmc(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Prop_ptr prop = NULL;
  const int unset_k = -1;
  int k = unset_k;
  std::string alg;
  std::string file;
  boolean extra_step = false;
  const int status = bmc_cmd_options_handling(env, argc, argv, Prop_Invar, &prop, &k, NULL, &alg,
                                              NULL, &file, &extra_step, NULL);
  if (status == 4) return bmc_check_invar_usage(env);
  if (status == 0) return 1;
  if (bmc_cmd_setup_check(env) != 0) return 1;
  if (alg.empty()) alg = bmc_opt_get_invar_alg(opts);
  const int dump_type = file.empty() ? BMC_DUMP_NONE : BMC_DUMP_DIMACS;
  if (strcasecmp(alg.c_str(), BMC_INVAR_ALG_CLASSIC) == 0) {
    if (k != unset_k) {
      StreamMgr_print_error(
          streams, "Option -k can be used only when 'een-sorensson' algorithm is selected.\n");
      return 1;
    }
    if (extra_step) {
      StreamMgr_print_error(
          streams, "Option -e can be used only when 'een-sorensson' algorithm is selected.\n");
      return 1;
    }
    for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Invar)) {
      if (Bmc_GenSolveInvar(env, p, true, dump_type, file.c_str()) != 0) return 1;
    }
    return 0;
  }
  if (strcasecmp(alg.c_str(), BMC_INVAR_ALG_EEN_SORENSSON) == 0) {
    if (k == unset_k) k = bmc_opt_get_length(opts);
    for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Invar)) {
      const int result =
          Bmc_GenSolveInvar_EenSorensson(env, p, k, dump_type, file.c_str(), extra_step);
      if (result != 0) return result;
    }
    return 0;
  }
  StreamMgr_print_error(streams,
                        "'%s' is an invalid algorithm name.\nValid names are 'classic' and "
                        "'een-sorensson'.\n",
                        alg.c_str());
  return 1;
}

int Bmc_CommandCheckInvarBmcInc(KavloEnv_ptr env, int argc, char** argv)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Prop_ptr prop = NULL;
  int k = bmc_opt_get_length(opts);
  int step = 1;
  std::string alg;
  std::string strategy;
  const int status = bmc_cmd_options_handling(env, argc, argv, Prop_Invar, &prop, &k, NULL, &alg,
                                              &strategy, NULL, NULL, &step);
  if (status == 4) return bmc_check_invar_inc_usage(env);
  if (status == 0) return 1;
  if (bmc_cmd_setup_check(env) != 0) return 1;
  if (alg.empty()) alg = bmc_opt_get_inc_invar_alg(opts);
  const bool dual = strcasecmp(alg.c_str(), BMC_INC_INVAR_ALG_DUAL) == 0;
  const bool falsification = strcasecmp(alg.c_str(), BMC_INC_INVAR_ALG_FALSIFICATION) == 0;
  const bool zigzag = strcasecmp(alg.c_str(), BMC_INC_INVAR_ALG_ZIGZAG) == 0;
  if (!dual && !falsification && !zigzag) {
    StreamMgr_print_error(streams,
                          "'%s' is an invalid algorithm name.\nValid names are 'dual', "
                          "'falsification' and 'zigzag'.\n",
                          alg.c_str());
    return 1;
  }
  int forward = 0;
  if (dual) {
    if (!strategy.empty()) {
      if (strcasecmp(strategy.c_str(), "forward") == 0) forward = 1;
      else if (strcasecmp(strategy.c_str(), "backward") != 0) {
        StreamMgr_print_error(streams,
                              "'%s' is an invalid closure strategy name.\nValid names are "
                              "'backward' and 'forward'.\n",
                              strategy.c_str());
        return 1;
      }
    }
  }
  else if (!strategy.empty()) {
    StreamMgr_print_error(streams, "Closure strategy can be specified for 'dual' only.\n");
    return 1;
  }
  for (Prop_ptr p : bmc_cmd_props(env, prop, Prop_Invar)) {
    int result;
    if (dual) result = Bmc_GenSolveInvarDual(env, p, k, forward);
    else if (falsification) result = Bmc_GenSolveInvarFalsification(env, p, k, step);
    else result = Bmc_GenSolveInvarZigzag(env, p, k);
    if (result != 0) return result;
  }
  return 0;
}

namespace {

int bmc_psl_usage(KavloEnv_ptr env, bool inc)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const char* name = inc ? "check_pslspec_bmc_inc" : "check_pslspec_bmc";
  StreamMgr_print_error(streams,
                        "usage: %s [-h] [-m | -o file] [-n number | -p \"psl-expr\" | -P "
                        "\"name\"]\n",
                        name);
  const std::string pad(strlen("usage: ") + strlen(name) + 1, ' ');
  StreamMgr_print_error(streams, "%s%s[-k bmc_length] [-l loopback]\n", pad.c_str(),
                        inc ? "[-1] " : "[-g] [-1] ");
  StreamMgr_print_error(streams, "   -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams,
                        "   -m \t\tPipes output through the program specified by\n\t\tthe \"PAGER\" "
                        "environment variable if defined,\n\t\telse through the UNIX command "
                        "\"more\".\n");
  StreamMgr_print_error(streams, "   -o file\tWrites the generated output to \"file\".\n");
  StreamMgr_print_error(streams,
                        "   -n number\tChecks only the PSL property with the given index number.\n");
  StreamMgr_print_error(streams,
                        "   -p \"psl-expr\"\tChecks only the given PSL formula.\n");
  StreamMgr_print_error(streams, "   -P \"name\"\tChecks only the PSL property named <name>.\n");
  if (!inc) StreamMgr_print_error(streams, "   -g \t\tDumps generated problems in DIMACS format.\n");
  StreamMgr_print_error(streams, "   -1 \t\tGenerates and solves single problems.\n");
  StreamMgr_print_error(streams,
                        "   -k bmc_length\tChecks the property using <bmc_length> value instead of "
                        "using the\n\t\tvariable <bmc_length> value.\n");
  StreamMgr_print_error(streams,
                        "   -l loopback\tChecks the property using <loopback> value instead of "
                        "using the\n\t\tvariable <bmc_loopback> value.\n");
  return 1;
}

int bmc_psl_command(KavloEnv_ptr env, int argc, char** argv, bool inc)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  PropDbAccessor_ptr dba = PropDbAccessor_get(env);
  bool single = false, dump = false, pager = false, k_given = false, l_given = false;
  bool selected = false;
  std::string out_file, loop_text, formula;
  int index = -1;
  bool has_formula = false;
  int k = 0;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "h1gmo:n:p:P:k:l:")) != -1) {
    switch (c) {
      case '1': single = true; break;
      case 'g':
        if (inc) return bmc_psl_usage(env, inc);
        dump = true;
        break;
      case 'm':
        if (!out_file.empty()) return bmc_psl_usage(env, inc);
        pager = true;
        break;
      case 'o':
        if (pager) return bmc_psl_usage(env, inc);
        out_file = state.optarg;
        StreamMgr_print_output(streams, "Output to file: %s\n", state.optarg);
        break;
      case 'n':
      case 'P':
      case 'p':
        if (selected) return bmc_psl_usage(env, inc);
        selected = true;
        if (c == 'n') {
          index = cmd_parse_property_index(dba, state.optarg);
          if (index == -1) return 1;
        }
        else if (c == 'P') {
          index = PropDbAccessor_prop_parse_name(dba, state.optarg);
          if (index == -1) {
            StreamMgr_print_error(streams, "No property named \"%s\"\n", state.optarg);
            return 1;
          }
        }
        else {
          has_formula = true;
          formula = state.optarg;
        }
        break;
      case 'k':
        if (k_given) {
          StreamMgr_print_error(streams, "Option -k cannot be specified more than once.\n");
          return 1;
        }
        if (!bmc_cmd_read_int(env, state.optarg, &k, false)) return 1;
        k_given = true;
        break;
      case 'l':
        if (l_given) {
          StreamMgr_print_error(streams, "Option -l cannot be specified more than once.\n");
          return 1;
        }
        l_given = true;
        loop_text = state.optarg;
        break;
      default: return bmc_psl_usage(env, inc);
    }
  }
  if (state.optind < argc) return bmc_psl_usage(env, inc);
  if (!k_given) k = bmc_opt_get_length(opts);
  int l = 0;
  if (bmc_cmd_parse_loopback(env, &l, l_given ? loop_text.c_str() : NULL, k) != 5) return 1;
  FILE* err = StreamMgr_get_error_stream(streams);
  if (Compile_check_if_encoding_was_built(env, err) != 0) return 1;
  if (Bmc_check_setup_done(env, err, false) != 0) return 1;
  if (has_formula) {
    index = PropDbAccessor_prop_parse_and_add(dba, SymbTable_get(env), formula.c_str(), Prop_Psl,
                                              Nil);
    if (index == -1) return 1;
  }
  FILE* previous = NULL;
  const bool redirect = pager || !out_file.empty();
  if (redirect &&
      Cmd_redirect_output_keep_previous(env, pager ? NULL : out_file.c_str(), &previous) != 0) {
    return 1;
  }
  int result = 0;
  if (index != -1) {
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(dba, index);
    if (Prop_check_type(prop, Prop_Psl) != 0) result = 1;
    else result = Bmc_check_psl_property(env, prop, dump, inc, single, k, l);
  }
  else {
    for (Prop_ptr p : bmc_cmd_props(env, NULL, Prop_Psl)) {
      if (!Prop_is_psl_ltl(p)) continue;
      result = Bmc_check_psl_property(env, p, dump, inc, single, k, l);
      if (result != 0) break;
    }
  }
  if (redirect) Cmd_restore_output(env, !pager, previous);
  return result;
}

}  // namespace

int Bmc_CommandCheckPslSpecBmc(KavloEnv_ptr env, int argc, char** argv)
{
  return bmc_psl_command(env, argc, argv, false);
}

int Bmc_CommandCheckPslSpecBmcInc(KavloEnv_ptr env, int argc, char** argv)
{
  return bmc_psl_command(env, argc, argv, true);
}

/* ---------------------------------------------------------- registration */

namespace {

struct BmcCommand {
  const char* name;
  Cmd_handler_fn handler;
};

/* In the order of registration; bmc_setup alone is not reentrant. */
const BmcCommand bmc_commands[] = {
    {"bmc_setup", Bmc_CommandBmcSetup},
    {"bmc_simulate", Bmc_CommandBmcSimulate},
    {"bmc_inc_simulate", Bmc_CommandBmcIncSimulate},
    {"bmc_pick_state", Bmc_CommandBmcPickState},
    {"bmc_simulate_check_feasible_constraints", Bmc_CommandBmcSimulateCheckFeasibleConstraints},
    {"gen_ltlspec_bmc", Bmc_CommandGenLtlSpecBmc},
    {"gen_ltlspec_bmc_onepb", Bmc_CommandGenLtlSpecBmcOnePb},
    {"check_ltlspec_bmc", Bmc_CommandCheckLtlSpecBmc},
    {"check_ltlspec_bmc_onepb", Bmc_CommandCheckLtlSpecBmcOnePb},
    {"gen_invar_bmc", Bmc_CommandGenInvarBmc},
    {"check_invar_bmc", Bmc_CommandCheckInvarBmc},
    {"check_pslspec_bmc", Bmc_CommandCheckPslSpecBmc},
    {"check_ltlspec_bmc_inc", Bmc_CommandCheckLtlSpecBmcInc},
    {"check_invar_bmc_inc", Bmc_CommandCheckInvarBmcInc},
    {"check_pslspec_bmc_inc", Bmc_CommandCheckPslSpecBmcInc},
    {"_bmc_test_tableau", Bmc_TestTableau},
};

}  // namespace

void BmcCmd_init(KavloEnv_ptr env)
{
  for (const BmcCommand& command : bmc_commands) {
    const int reentrant = command.handler != Bmc_CommandBmcSetup;
    Cmd_command_add(env, command.name, command.handler, 0, reentrant);
  }
  SbmcCmd_init(env);
}

int BmcCmd_quit(KavloEnv_ptr env)
{
  for (const BmcCommand& command : bmc_commands) {
    if (!Cmd_command_remove(env, command.name)) return 1;
  }
  return SbmcCmd_quit(env) ? 0 : 1;
}
