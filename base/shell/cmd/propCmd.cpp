/* The property commands: show_property, add_property, check_property and
   convert_property_to_invar. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/mc/mc.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/lsList.h"
#include "base/shell/cmd/cmdArgs.h"
#include "base/shell/cmd/cmdInt.h"

/* ---------------------------------------------------------------------- */
/* check_property                                                          */

static const char* const check_property_usage[] = {
    "usage: check_property [-h]\n       [-n number |  -P \"name\"] | [-c | -l | -i | -s | -q [-p "
    "\"formula\"]]\n",
    "  -h \t\t Prints the command usage.\n",
    "  -n number \t Checks property number.\n",
    "  -P \"name\" \t Checks property name.\n",
    "  -c \t\t Checks CTL properties.\n",
    "  -l \t\t Checks LTL properties.\n",
    "  -i \t\t Checks INVAR properties.\n",
    "  -s \t\t Checks PSL properties.\n",
    "  -q \t\t Checks COMPUTE properties.\n",
    "  -p \"formula\"\t Checks the given formula.\n",
    NULL};

/* The type of a type option letter, or Prop_NoType. */
static Prop_Type prop_cmd_type_of(int c)
{
  switch (c) {
    case 'c': return Prop_Ctl;
    case 'l': return Prop_Ltl;
    case 'i': return Prop_Invar;
    case 's': return Prop_Psl;
    case 'q': return Prop_Compute;
    default: return Prop_NoType;
  }
}

static int CommandCheckProperty(KavloEnv_ptr env, int argc, char** argv)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  Prop_Type type = Prop_NoType;
  int index = -1;
  boolean has_index = false, has_formula = false;
  std::string formula;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:p:clisqP:")) != -1) {
    switch (c) {
      case 'c':
      case 'l':
      case 'i':
      case 's':
      case 'q':
        if (has_index || type != Prop_NoType) return cmd_usage(env, check_property_usage);
        type = prop_cmd_type_of(c);
        break;
      case 'n':
        if (type != Prop_NoType || has_formula || has_index) return cmd_usage(env, check_property_usage);
        index = cmd_parse_property_index(db, state.optarg);
        if (index == -1) return 1;
        has_index = true;
        break;
      case 'P':
        if (type != Prop_NoType || has_formula || has_index) return cmd_usage(env, check_property_usage);
        index = PropDbAccessor_prop_parse_name(db, state.optarg);
        if (index == -1) {
          StreamMgr_print_error(StreamMgr_get(env), "No property named \"%s\"\n", state.optarg);
          return 1;
        }
        has_index = true;
        break;
      case 'p':
        if (type == Prop_NoType || has_index || has_formula) return cmd_usage(env, check_property_usage);
        has_formula = true;
        formula = state.optarg;
        break;
      default:
        return cmd_usage(env, check_property_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, check_property_usage);
  if (Compile_check_if_model_was_built(env, cmd_err(env), false) != 0) return 1;
  return PropDbAccessor_check_property(db, type, has_formula ? formula.c_str() : NULL, index);
}

/* ---------------------------------------------------------------------- */
/* show_property                                                           */

static const char* const show_property_usage[] = {
    "usage: show_property [-h] [ [[-c | -l | -i | -q] [-u | -t | -f]] | [-n index] | [-P name] ] \n",
    "\t\t [-m | -o file] [-F format]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -c \t\tPrints only CTL properties.\n",
    "  -l \t\tPrints only LTL properties.\n",
    "  -i \t\tPrints only INVAR properties.\n",
    "  -q \t\tPrints only quantitative properties (COMPUTE).\n",
    "  -u \t\tPrints only unchecked properties.\n",
    "  -t \t\tPrints only those properties found to be true.\n",
    "  -f \t\tPrints only those properties found to be false.\n",
    "  -n index\tPrints out the property numbered \"index\".\n",
    "  -P name\tPrints out the property named \"name\".\n",
    "  -m \t\tPipes output through the program specified by the \"PAGER\"\n",
    "    \t\tenvironment variable if defined, else through UNIX \"more\".\n",
    "  -o file\tWrites the generated output to \"file\".\n",
    "  -F format\tPrints in given format. Use '-F help' to see available formats.\n",
    "  -s \t\tPrints the number of stored properties.\n",
    NULL};

static int CommandShowProperty(KavloEnv_ptr env, int argc, char** argv)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Prop_Type type = Prop_NoType;
  Prop_Status status = Prop_NoStatus;
  int index = -1;
  boolean has_index = false, use_pager = false, has_file = false, only_count = false;
  int format = PROP_DB_PRINT_FMT_TABULAR;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hlciqutfn:vmo:F:sP:")) != -1) {
    switch (c) {
      case 'c':
      case 'l':
      case 'i':
      case 'q':
        if (type != Prop_NoType || has_index) return cmd_usage(env, show_property_usage);
        type = prop_cmd_type_of(c);
        break;
      case 'u':
      case 't':
      case 'f':
        if (status != Prop_NoStatus || has_index) return cmd_usage(env, show_property_usage);
        status = c == 'u' ? Prop_Unchecked : c == 't' ? Prop_True : Prop_False;
        break;
      case 'n':
        if (type != Prop_NoType || status != Prop_NoStatus || has_index) {
          return cmd_usage(env, show_property_usage);
        }
        index = cmd_parse_property_index(db, state.optarg);
        if (index == -1) return 1;
        has_index = true;
        break;
      case 'P':
        if (type != Prop_NoType || status != Prop_NoStatus || has_index) {
          return cmd_usage(env, show_property_usage);
        }
        index = PropDbAccessor_prop_parse_name(db, state.optarg);
        if (index == -1) {
          StreamMgr_print_error(streams, "No property named '%s'\n", state.optarg);
          return 1;
        }
        has_index = true;
        break;
      case 'm':
        if (has_file) return cmd_usage(env, show_property_usage);
        use_pager = true;
        break;
      case 'o':
        if (use_pager || has_file) return cmd_usage(env, show_property_usage);
        has_file = true;
        file_name = state.optarg;
        break;
      case 'F':
        if (strcmp(state.optarg, "help") == 0) {
          StreamMgr_print_error(streams, "Available formats are: ");
          StreamMgr_print_error(streams, "xml");
          StreamMgr_print_error(streams, ", ");
          StreamMgr_print_error(streams, "tabular");
          StreamMgr_print_error(streams, "\n");
          return 0;
        }
        if (strcmp(state.optarg, "tabular") == 0) format = PROP_DB_PRINT_FMT_TABULAR;
        else if (strcmp(state.optarg, "xml") == 0) format = PROP_DB_PRINT_FMT_XML;
        else {
          StreamMgr_print_error(streams,
                                "Format '%s' is not valid, use '-F help'to see the valid formats.\n",
                                state.optarg);
          return 1;
        }
        break;
      case 's':
        only_count = true;
        break;
      default:
        return cmd_usage(env, show_property_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, show_property_usage);
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  FILE* out = cmd_out(env);
  if (use_pager) {
    out = Cmd_open_pager(env, 1);
    if (out == NULL) return 1;
  }
  else if (has_file) {
    out = CmdOpenFile(env, file_name.c_str());
    if (out == NULL) return 1;
  }
  const int result = PropDbAccessor_print_list(db, only_count, format, type, status, index, out);
  if (use_pager) Cmd_close_pager(out);
  else if (has_file) Cmd_close_file(out);
  return result;
}

/* ---------------------------------------------------------------------- */
/* add_property                                                            */

static const char* const add_property_usage[] = {
    "usage: add_property [-h] [(-c | -l | -i | -s | -q) -p \"formula\" [IN context] ] [-n \"name\"]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -c \t\tAdds a CTL property.\n",
    "  -l \t\tAdds an LTL property.\n",
    "  -i \t\tAdds an INVAR property.\n",
    "  -s \t\tAdds a PSL property.\n",
    "  -q \t\tAdds a quantitative (COMPUTE) property.\n",
    "  -p \"formula\"\tThe property to be added. It must be of the type specified.\n",
    "  -n \"name\"\tSets the name of the property to \"name\"\n",
    NULL};

static int CommandAddProperty(KavloEnv_ptr env, int argc, char** argv)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Prop_Type type = Prop_NoType;
  boolean has_formula = false, has_name = false;
  std::string formula, name_text;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hlcisqp:n:")) != -1) {
    switch (c) {
      case 'c':
      case 'l':
      case 'i':
      case 's':
      case 'q':
        if (type != Prop_NoType) return cmd_usage(env, add_property_usage);
        type = prop_cmd_type_of(c);
        break;
      case 'p':
        if (type == Prop_NoType || has_formula) return cmd_usage(env, add_property_usage);
        has_formula = true;
        formula = state.optarg;
        break;
      case 'n':
        if (has_name) return cmd_usage(env, add_property_usage);
        has_name = true;
        name_text = state.optarg;
        break;
      default:
        return cmd_usage(env, add_property_usage);
    }
  }
  if (has_formula) {
    if (state.optind != argc) return cmd_usage(env, add_property_usage);
  }
  else {
    if (argc - state.optind != 1) return cmd_usage(env, add_property_usage);
    formula = argv[state.optind];
  }
  node_ptr name = Nil;
  if (has_name) {
    node_ptr parsed = Nil;
    if (Parser_ReadIdentifierExprFromString(env, name_text.c_str(), &parsed) != 0 || parsed == Nil) {
      StreamMgr_print_error(streams, "Parsing error: expected a property name.\n");
      return cmd_usage(env, add_property_usage);
    }
    name = Compile_join_context_and_name(env, Nil, node_get_left(parsed));
    if (PropDbAccessor_get_prop_name_index(db, name) >= 0) {
      StreamMgr_print_error(streams, "The property database already contains a property named \"");
      StreamMgr_nprint_error(streams, MasterPrinter_get(env), "%N", name);
      StreamMgr_print_error(streams, "\"\n");
      return 1;
    }
  }
  if (type == Prop_NoType) return cmd_usage(env, add_property_usage);
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  return PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), formula.c_str(), type, name) < 0 ? 1 : 0;
}

/* ---------------------------------------------------------------------- */
/* convert_property_to_invar                                               */

static int prop_cmd_convert_usage(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "For each model property that is convertible to an invarspec,\n"
                                 "convert it and add it to the property database.\n");
  StreamMgr_print_error(streams,
                        "usage: %s [-n number | -P \"name\" |\n       -l -p \"(G next expression)\" | "
                        "-c -p \"(AG next-expression)\"]\n",
                        "convert_property_to_invar");
  static const char* const lines[] = {
      "  -h \t\t Prints the command usage.\n",
      "  -n number \t Convert CTL or LTL property with index ``number''.\n",
      "  -P \"name\" \t Convert CTL or LTL property named ``name''.\n",
      "  -p \"formula\" \t Convert the given CTL or LTL formula.\n",
      "  -l \t\t Use with -p to specify that the formula is in LTL\n",
      "  -c \t\t Use with -p to specify that the formula is in CTL\n",
      NULL};
  return cmd_usage(env, lines);
}

static int CommandConvertPropertyToInvar(KavloEnv_ptr env, int argc, char** argv)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  Prop_Type type = Prop_NoType;
  int index = -1;
  boolean has_index = false, has_formula = false;
  std::string formula;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:p:P:lc")) != -1) {
    switch (c) {
      case 'n':
        if (has_index || has_formula) return prop_cmd_convert_usage(env);
        index = cmd_parse_property_index(db, state.optarg);
        if (index == -1) return 1;
        has_index = true;
        break;
      case 'P':
        if (has_index || has_formula) return prop_cmd_convert_usage(env);
        index = PropDbAccessor_prop_parse_name(db, state.optarg);
        if (index == -1) {
          StreamMgr_print_error(StreamMgr_get(env), "No property named \"%s\"\n", state.optarg);
          return 1;
        }
        has_index = true;
        break;
      case 'p':
        if (has_index || has_formula) return prop_cmd_convert_usage(env);
        has_formula = true;
        formula = state.optarg;
        break;
      case 'l':
        if (type == Prop_Ctl) return prop_cmd_convert_usage(env);
        type = Prop_Ltl;
        break;
      case 'c':
        if (type == Prop_Ltl) return prop_cmd_convert_usage(env);
        type = Prop_Ctl;
        break;
      default:
        return prop_cmd_convert_usage(env);
    }
  }
  if (state.optind < argc) return prop_cmd_convert_usage(env);
  if (Compile_check_if_flattening_was_built(env, cmd_err(env)) != 0) return 1;
  if (has_formula && type == Prop_NoType) return prop_cmd_convert_usage(env);

  lsList props = lsCreate();
  Prop_ptr created = NULL;
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        if (has_index) {
          lsAppend(props, (lsGeneric)PropDbAccessor_get_prop_at_index(db, index), NULL);
        }
        else if (has_formula) {
          created = Prop_create_from_string(env, formula.c_str(), type);
          if (created == NULL) {
            StreamMgr_print_error(StreamMgr_get(env),
                                  "Error while parsing formula: %s\nHave you set the correct formula "
                                  "type?\n",
                                  formula.c_str());
            result = 1;
            return;
          }
          lsAppend(props, (lsGeneric)created, NULL);
        }
        else {
          const int size = ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(db));
          for (int i = 0; i < size; ++i) {
            Prop_ptr prop = PropDbAccessor_get_prop_at_index(db, i);
            if (prop != NULL) lsAppend(props, (lsGeneric)prop, NULL);
          }
        }
        lsList added = PropDbAccessor_convert_props_to_invar(db, props);
        lsDestroy(added, NULL);
      })) {
    result = 1;
  }
  lsDestroy(props, NULL);
  if (created != NULL) Prop_destroy(created);
  return result;
}

/* ---------------------------------------------------------------------- */

void PropCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "show_property", CommandShowProperty, 0, 1);
  Cmd_command_add(env, "add_property", CommandAddProperty, 0, 1);
  Cmd_command_add(env, "check_property", CommandCheckProperty, 0, 1);
  Cmd_command_add(env, "convert_property_to_invar", CommandConvertPropertyToInvar, 0, 1);
}

void PropCmd_quit(KavloEnv_ptr env)
{
  Cmd_command_remove(env, "show_property");
  Cmd_command_remove(env, "add_property");
  Cmd_command_remove(env, "check_property");
  Cmd_command_remove(env, "convert_property_to_invar");
}
