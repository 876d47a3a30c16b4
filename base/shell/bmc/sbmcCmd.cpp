#include "base/shell/bmc/sbmcCmd.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/sbmcBmc.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/lsList.h"
#include "base/shell/bmc/bmcCmd.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdArgs.h"

namespace {

const char* const check_ltlspec_sbmc_usage[] = {
    "\nusage: check_ltlspec_sbmc [-h | -n idx | -p \"formula\"] [-k max_length] [-l loopback]\n"
    "\t\t\t [-1] [-o <filename>]\n",
    "  -h \t\tPrints the command usage\n",
    "  -n idx\tChecks the LTL property specified with <idx>\n",
    "  -p \"formula\"\tChecks the specified LTL property\n",
    "  -P \"name\"\tChecks the LTL property specified with <name>.\n",
    "\t\tIf no property is specified, checks all LTL properties.\n",
    "  -k max_length\tChecks the property using <max_length> value instead of using the\n"
    "\t\tvariable <bmc_length> value\n",
    "  -l loopback\tChecks the property using <loopback> value instead of using the\n"
    "\t\tvariable <bmc_loopback> value\n",
    "  -1 \t\tGenerates and solves a single problem.\n",
    "  -o filename\tGenerates dimacs output file too. <filename> may contain patterns\n\n",
    NULL};

const char* const gen_ltlspec_sbmc_usage[] = {
    "\nusage: gen_ltlspec_sbmc [-h | -n idx | -p \"formula\"] [-k max_length] [-l loopback]\n"
    "\t\t\t [-1] [-o <filename>]\n",
    "  -h \t\tPrints the command usage\n",
    "  -n idx\tChecks the LTL property specified with <idx>\n",
    "  -p \"formula\"\tChecks the specified LTL property\n",
    "  -P \"name\"\tChecks the LTL property specified with <name>.\n",
    "\t\tIf no property is specified, checks all LTL properties.\n",
    "  -k max_length\tChecks the property using <max_length> value instead of using the\n"
    "\t\tvariable <bmc_length> value\n",
    "  -l loopback\tChecks the property using <loopback> value instead of using the\n"
    "\t\tvariable <bmc_loopback> value\n",
    "  -1 \t\tGenerates and solves a single problem.\n",
    "  -o filename\tGenerates dimacs output file too. <filename> may contain patterns\n\n",
    NULL};

const char* const check_ltlspec_sbmc_inc_usage[] = {
    "\nusage: check_ltlspec_sbmc_inc [-h | -n idx | -p \"formula\"] [-k max_length] [-N] [-c]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -n idx\tChecks the LTL property specified with <idx>\n"
    "        \t(using incremental algorithms).\n",
    "  -p \"formula\"\tChecks the specified LTL property\n",
    "  -P \"name\"\tChecks the LTL property specified with <name>.\n",
    "\t\tIf no property is specified, checks all LTL properties (using \n"
    "\t\tincremental algorithms).\n",
    "  -k max_length\tChecks the property using <max_length> value instead of using \n"
    "\t\tthe variable <bmc_length> value.\n",
    "  -N \t\tDoes not perform virtual unrolling.\n",
    "  -c \t\tPerforms completeness check.\n",
    NULL};

const char* const check_pslspec_sbmc_usage[] = {
    "usage: check_pslspec_sbmc [-h] [-m | -o file] [-n number | -p \"psl-expr\" | -P \"name\"]\n",
    "                          [-g] [-1] \n",
    "                          [-k bmc_length] [-l loopback]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -m \t\t\tPipes output through the program specified\n",
    "      \t\t\tby the \"PAGER\" environment variable if defined,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the generated output to \"file\".\n",
    "   -n number\t\tChecks only the PSLSPEC with the given index number.\n",
    "   -p \"psl-expr\"\tChecks only the given PSL formula.\n",
    "   -P \"name\"\t\tChecks only the PSLSPEC with the given name.\n",
    "   -g \t\t\tDumps generated problems in DIMACS format.\n",
    "   -1 \t\t\tGenerates and solves single problems.\n",
    "   -k bmc_length\tChecks the property using <bmc_length> value instead \n"
    "\t\t\tof using the variable <bmc_length> value.\n",
    "   -l loopback\t\tChecks the property using <loopback> value\n"
    "\t\t\tinstead of using the variable <bmc_loopback> value.\n",
    NULL};

const char* const check_pslspec_sbmc_inc_usage[] = {
    "usage: check_pslspec_sbmc_inc [-h] [-m | -o file] [-n number | -p \"psl-expr\" | -P "
    "\"name\"]\n",
    "                              [-1] [-c] [-N]\n",
    "                              [-k bmc_length] [-l loopback]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -m \t\t\tPipes output through the program specified\n",
    "      \t\t\tby the \"PAGER\" environment variable if defined,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the generated output to \"file\".\n",
    "   -n number\t\tChecks only the PSLSPEC with the given index number.\n",
    "   -p \"psl-expr\"\tChecks only the given PSL formula.\n",
    "   -P \"name\"\t\tChecks only the PSLSPEC with the given name.\n",
    "   -1 \t\t\tGenerates and solves single problems.\n",
    "   -k bmc_length\tChecks the property using <bmc_length> value instead \n"
    "\t\t\tof using the variable <bmc_length> value.\n",
    "   -l loopback\t\tChecks the property using <loopback> value\n"
    "\t\t\tinstead of using the variable <bmc_loopback> value.\n",
    "   -c \t\t\tPerforms completeness check (implies -i)\n",
    "   -N \t\t\tDoes not perform virtual unrolling (implies -i).\n\n",
    NULL};

int print_usage(KavloEnv_ptr env, const char* const* usage)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  for (const char* const* line = usage; *line != NULL; ++line) {
    StreamMgr_print_error(streams, "%s", *line);
  }
  return 1;
}

/* A decimal integer of at least 0, else -1. */
int parse_length(const char* text)
{
  if (text == NULL || *text == '\0') return -1;
  char* end = NULL;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || v > INT_MAX) return -1;
  return (int)v;
}

/* Runs a check under an error frame: 1 when an error ended it. */
template <typename Work>
int guarded(KavloEnv_ptr env, Work&& work)
{
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = work(); })) result = 1;
  return result;
}

/* Runs the check on the selected property, or on every property of the
   type in order until one fails. */
template <typename Check>
int for_selected_or_all(KavloEnv_ptr env, Prop_ptr prop, Prop_Type type, Check&& check)
{
  if (prop != NULL) return guarded(env, [&] { return check(prop) != 0 ? 1 : 0; });
  lsList props = PropDbAccessor_get_ordered_props_of_type(PropDbAccessor_get(env), type);
  int result = 0;
  lsGenerator gen = lsGenCreate(props);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    if (guarded(env, [&] { return check((Prop_ptr)data); }) != 0) {
      result = 1;
      break;
    }
  }
  lsGenFree(gen);
  lsDestroy(props, NULL);
  return result;
}

/* The defaults of the LTL commands. */
struct LtlArgs {
  Prop_ptr prop = NULL;
  int k = 0;
  int l = 0;
  char* dump_file = NULL;
  boolean virtual_unrolling = true;
  boolean completeness = false;
  boolean single = false;

  explicit LtlArgs(KavloEnv_ptr env)
  {
    OptsHandler_ptr opts = OptsHandler_get(env);
    k = bmc_opt_get_length(opts);
    l = Bmc_Utils_ConvertLoopFromString(bmc_opt_get_loopback(opts), NULL);
  }
  ~LtlArgs() { free(dump_file); }
};

}  // namespace

int sbmc_cmd_options_handling(KavloEnv_ptr env, int argc, char** argv, Prop_ptr* prop, int* k,
                              int* l, char** dump_file, boolean* virtual_unrolling,
                              boolean* completeness, boolean* single)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  *prop = NULL;
  std::string options = "hn:p:P:k:";
  if (l != NULL) options += "l:";
  if (dump_file != NULL) options += "o:";
  if (virtual_unrolling != NULL) options += "N";
  if (completeness != NULL) options += "c";
  if (single != NULL) options += "1";

  bool selected = false;
  const char* formula = NULL;
  bool k_given = false;
  const char* loop_text = NULL;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, options.c_str())) != -1) {
    switch (c) {
    case 'h':
      return 4;
    case 'n':
    case 'P': {
      if (selected) {
        ErrorMgr_error_multiple_properties_selected(ErrorMgr_get(env));
        return 0;
      }
      selected = true;
      int index;
      if (c == 'n') {
        index = cmd_parse_property_index(db, state.optarg);
        if (index == -1) return 0;
      }
      else {
        index = PropDbAccessor_prop_parse_name(db, state.optarg);
        if (index == -1) {
          StreamMgr_print_error(streams, "No property named \"%s\"\n", state.optarg);
          return 0;
        }
      }
      *prop = PropDbAccessor_get_prop_at_index(db, index);
      if (Prop_check_type(*prop, Prop_Ltl) != 0) return 0;
      break;
    }
    case 'p':
      if (selected) {
        ErrorMgr_error_multiple_properties_selected(ErrorMgr_get(env));
        return 0;
      }
      selected = true;
      formula = state.optarg;
      break;
    case 'k':
      if (k_given) {
        StreamMgr_print_error(streams, "Option -k cannot be specified more than once.\n");
        return 0;
      }
      k_given = true;
      *k = parse_length(state.optarg);
      if (*k < 0) {
        StreamMgr_print_error(streams,
                              "Error: string \"%s\" is not valid. An integer was expected.\n",
                              state.optarg);
        return 0;
      }
      break;
    case 'l':
      if (loop_text != NULL) {
        StreamMgr_print_error(streams, "Option -l cannot be specified more than once.\n");
        return 0;
      }
      loop_text = state.optarg;
      break;
    case 'o':
      free(*dump_file);
      *dump_file = strdup(state.optarg);
      break;
    case 'N':
      *virtual_unrolling = false;
      break;
    case 'c':
      *completeness = true;
      break;
    case '1':
      *single = true;
      break;
    default:
      return 0;
    }
  }
  if (state.optind < argc) {
    StreamMgr_print_error(streams, "You specified one or more invalid options.\n\n");
    return 0;
  }
  if (loop_text != NULL) {
    int status = BMC_ERROR;
    const int value = Bmc_Utils_ConvertLoopFromString(loop_text, &status);
    if (status != BMC_OK) {
      StreamMgr_print_error(streams, "Error: string \"%s\" is not valid. An integer was expected.\n",
                            loop_text);
      return 0;
    }
    if (Bmc_Utils_loop_fits_bound(*k, Bmc_Utils_RelativeToAbsoluteLoop(value, *k)) != BMC_OK) {
      StreamMgr_print_error(streams, "Error: length=%d and loopback=%s are not compatible.\n", *k,
                            loop_text);
      return 0;
    }
    *l = value;
  }
  if (formula == NULL) return 5;
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(streams), false) != 0) return 0;
  const int index = PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), formula, Prop_Ltl, Nil);
  if (index == -1) return 0;
  *prop = PropDbAccessor_get_prop_at_index(db, index);
  return 5;
}

/* ---------------------------------------------------------------------- */
/* LTL commands                                                           */

int Sbmc_CommandCheckLtlSpecSBmc(KavloEnv_ptr env, int argc, char** argv)
{
  LtlArgs a(env);
  const int status = sbmc_cmd_options_handling(env, argc, argv, &a.prop, &a.k, &a.l, &a.dump_file,
                                               NULL, NULL, &a.single);
  if (status == 4) return print_usage(env, check_ltlspec_sbmc_usage);
  if (status != 5) return 1;
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(StreamMgr_get(env)), false) != 0) {
    return 1;
  }
  return for_selected_or_all(env, a.prop, Prop_Ltl, [&](Prop_ptr p) {
    return Sbmc_gen_solve_ltl(env, p, a.k, a.l, !a.single, true, a.dump_file != NULL,
                              a.dump_file);
  });
}

int Sbmc_CommandGenLtlSpecSBmc(KavloEnv_ptr env, int argc, char** argv)
{
  LtlArgs a(env);
  const int status = sbmc_cmd_options_handling(env, argc, argv, &a.prop, &a.k, &a.l, &a.dump_file,
                                               NULL, NULL, &a.single);
  if (status == 4) return print_usage(env, gen_ltlspec_sbmc_usage);
  if (status != 5) return 1;
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(StreamMgr_get(env)), false) != 0) {
    return 1;
  }
  if (a.dump_file == NULL) {
    const char* templ = bmc_opt_get_dimacs_filename(OptsHandler_get(env));
    if (templ != NULL) a.dump_file = strdup(templ);
  }
  /* a problem that could not be generated is a failure of the command */
  return for_selected_or_all(env, a.prop, Prop_Ltl, [&](Prop_ptr p) {
    return Sbmc_gen_solve_ltl(env, p, a.k, a.l, !a.single, false, a.dump_file != NULL,
                              a.dump_file);
  });
}

int Sbmc_CommandLTLCheckZigzagInc(KavloEnv_ptr env, int argc, char** argv)
{
  LtlArgs a(env);
  const int status = sbmc_cmd_options_handling(env, argc, argv, &a.prop, &a.k, NULL, NULL,
                                               &a.virtual_unrolling, &a.completeness, NULL);
  if (status == 4) return print_usage(env, check_ltlspec_sbmc_inc_usage);
  if (status != 5) return 1;
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(StreamMgr_get(env)), false) != 0) {
    return 1;
  }
  return for_selected_or_all(env, a.prop, Prop_Ltl, [&](Prop_ptr p) {
    return Sbmc_zigzag_incr(env, p, a.k, a.virtual_unrolling, a.completeness);
  });
}

/* ---------------------------------------------------------------------- */
/* PSL commands                                                           */

namespace {

int check_psl(KavloEnv_ptr env, int argc, char** argv, bool incremental)
{
  const char* const* usage =
      incremental ? check_pslspec_sbmc_inc_usage : check_pslspec_sbmc_usage;
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  boolean single = false, dump = false, completeness = false, virtual_unrolling = true;
  bool use_pager = false, has_file = false, has_index = false, k_given = false;
  std::string file_name, formula;
  bool has_formula = false;
  int index = -1, k = bmc_opt_get_length(opts);
  const char* loop_text = NULL;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  const char* options = incremental ? "hicN1gmo:n:p:P:k:l:" : "h1gmo:n:p:P:k:l:";
  while ((c = Utils_getopt(&state, argc, argv, options)) != -1) {
    switch (c) {
    case '1': single = true; break;
    case 'g':
      if (incremental) return print_usage(env, usage);
      dump = true;
      break;
    case 'c': completeness = true; break;
    case 'N': virtual_unrolling = false; break;
    case 'm':
      if (has_file) return print_usage(env, usage);
      use_pager = true;
      break;
    case 'o':
      if (use_pager) return print_usage(env, usage);
      has_file = true;
      file_name = state.optarg;
      StreamMgr_print_output(streams, "Output to file: %s\n", state.optarg);
      break;
    case 'n':
    case 'P':
    case 'p':
      if (has_index || has_formula) return print_usage(env, usage);
      if (c == 'p') {
        has_formula = true;
        formula = state.optarg;
      }
      else if (c == 'n') {
        index = cmd_parse_property_index(db, state.optarg);
        if (index == -1) return 1;
        has_index = true;
      }
      else {
        index = PropDbAccessor_prop_parse_name(db, state.optarg);
        if (index == -1) {
          StreamMgr_print_error(streams, "No property named \"%s\"\n", state.optarg);
          return 1;
        }
        has_index = true;
      }
      break;
    case 'k':
      if (k_given) {
        StreamMgr_print_error(streams, "Option -k cannot be specified more than once.\n");
        return 1;
      }
      k_given = true;
      k = parse_length(state.optarg);
      if (k < 0) {
        StreamMgr_print_error(streams,
                              "Error: string \"%s\" is not valid. An integer was expected.\n",
                              state.optarg);
        return 1;
      }
      break;
    case 'l':
      if (loop_text != NULL) {
        StreamMgr_print_error(streams, "Option -l cannot be specified more than once.\n");
        return 1;
      }
      loop_text = state.optarg;
      break;
    default:
      /* -h, -i, unknown options */
      return print_usage(env, usage);
    }
  }
  if (state.optind < argc) return print_usage(env, usage);

  int l = 0;
  if (bmc_cmd_parse_loopback(env, &l, loop_text, k) != BMC_OK) return 1;
  FILE* err = StreamMgr_get_error_stream(streams);
  if (Compile_check_if_encoding_was_built(env, err) != 0) return 1;
  if (Bmc_check_setup_done(env, err, false) != 0) return 1;
  if (has_formula) {
    index = PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), formula.c_str(), Prop_Psl,
                                              Nil);
    if (index == -1) return 1;
    has_index = true;
  }

  FILE* previous = NULL;
  if (use_pager || has_file) {
    if (Cmd_redirect_output_keep_previous(env, use_pager ? NULL : file_name.c_str(), &previous) !=
        0) {
      return 1;
    }
  }
  /* the output stream goes back on every exit */
  struct Restore {
    KavloEnv_ptr env;
    bool active;
    bool is_file;
    FILE* previous;
    ~Restore()
    {
      if (active) Cmd_restore_output(env, is_file, previous);
    }
  } restore{env, use_pager || has_file, has_file, previous};

  auto check = [&](Prop_ptr p) {
    return Sbmc_check_psl_property(env, p, dump, incremental, completeness, virtual_unrolling,
                                   single, k, l);
  };
  if (has_index) {
    Prop_ptr p = PropDbAccessor_get_prop_at_index(db, index);
    if (Prop_check_type(p, Prop_Psl) != 0) return 1;
    return guarded(env, [&] { return check(p); });
  }
  int result = 0;
  lsList props = PropDbAccessor_get_ordered_props_of_type(db, Prop_Psl);
  lsGenerator gen = lsGenCreate(props);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    Prop_ptr p = (Prop_ptr)data;
    if (!Prop_is_psl_ltl(p)) continue;
    result = guarded(env, [&] { return check(p); });
    if (result != 0) break;
  }
  lsGenFree(gen);
  lsDestroy(props, NULL);
  return result;
}

}  // namespace

int Sbmc_CommandCheckPslSpecSBmc(KavloEnv_ptr env, int argc, char** argv)
{
  return check_psl(env, argc, argv, false);
}

int Sbmc_CommandCheckPslSpecSBmcInc(KavloEnv_ptr env, int argc, char** argv)
{
  return check_psl(env, argc, argv, true);
}

/* ---------------------------------------------------------------------- */
/* Registration                                                           */

namespace {
const char* const sbmc_commands[] = {"check_ltlspec_sbmc", "gen_ltlspec_sbmc",
                                     "check_pslspec_sbmc", "check_ltlspec_sbmc_inc",
                                     "check_pslspec_sbmc_inc"};
}

void SbmcCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "check_ltlspec_sbmc", Sbmc_CommandCheckLtlSpecSBmc, 0, 1);
  Cmd_command_add(env, "gen_ltlspec_sbmc", Sbmc_CommandGenLtlSpecSBmc, 0, 1);
  Cmd_command_add(env, "check_pslspec_sbmc", Sbmc_CommandCheckPslSpecSBmc, 0, 1);
  Cmd_command_add(env, "check_ltlspec_sbmc_inc", Sbmc_CommandLTLCheckZigzagInc, 0, 1);
  Cmd_command_add(env, "check_pslspec_sbmc_inc", Sbmc_CommandCheckPslSpecSBmcInc, 0, 1);
}

boolean SbmcCmd_quit(KavloEnv_ptr env)
{
  boolean result = true;
  for (const char* name : sbmc_commands) {
    result = Cmd_command_remove(env, name);
    if (!result) return result;
  }
  return result;
}
