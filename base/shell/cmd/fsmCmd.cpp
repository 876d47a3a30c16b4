/* The commands over the BDD FSM: check_fsm, print_reachable_states,
   compute_reachable, print_fair_states, print_fair_transitions,
   _print_fair_state_input_pairs and dump_fsm. The FSM prints; the commands
   check their options and the compilation status. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/opt/opt.h"
#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

/* The BDD model built, a model whose construction is delayed not
   counting; the check prints what is missing. */
static boolean fsm_cmd_model_built(KavloEnv_ptr env)
{
  return Compile_check_if_model_was_built(env, cmd_err(env), true) == 0;
}

/* ---------------------------------------------------------------------- */
/* check_fsm                                                               */

static const char* const check_fsm_usage[] = {
    "usage: check_fsm [-h] [-m | -o file]\n", "   -h \t\tPrints the command usage.\n",
    "   -m \t\tPipes output through the program specified by\n",
    "      \t\tthe \"PAGER\" environment variable if defined,\n",
    "      \t\telse through the UNIX command \"more\".\n",
    "   -o file\tWrites the generated output to \"file\".\n", NULL};

static int CommandCheckFsm(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  boolean use_pager = false;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hmo:")) != -1) {
    switch (c) {
      case 'm':
        if (!file_name.empty()) return cmd_usage(env, check_fsm_usage);
        use_pager = true;
        break;
      case 'o':
        if (use_pager) return cmd_usage(env, check_fsm_usage);
        file_name = state.optarg;
        StreamMgr_print_output(streams, "Output to file: %s\n", file_name.c_str());
        break;
      default:
        return cmd_usage(env, check_fsm_usage);
    }
  }
  if (!fsm_cmd_model_built(env)) return 1;
  if (state.optind < argc) return cmd_usage(env, check_fsm_usage);

  /* The report goes to the output stream, which a pager or a file
     replaces for the time of the check. */
  FILE* previous = NULL;
  const boolean redirected = use_pager || !file_name.empty();
  if (redirected &&
      Cmd_redirect_output_keep_previous(env, use_pager ? NULL : file_name.c_str(), &previous) != 0) {
    return 1;
  }
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { BddFsm_check_machine(BddFsm_get(env)); })) result = 1;
  if (result == 0) set_forward_search(OptsHandler_get(env));
  if (redirected) Cmd_restore_output(env, !use_pager, previous);
  return result;
}

/* ---------------------------------------------------------------------- */
/* compute_reachable                                                       */

static const char* const compute_reachable_usage[] = {
    "usage: compute_reachable [-h] [-k number] [-t time ]\n",
    "   -h \t\tPrints the command usage.\n",
    "   -k \t\tLimit the forward search to number steps forward starting from the last reached "
    "frontier.\n",
    "   -t \t\tLimit the forward search to time seconds (The limit can be exceeded for the "
    "duration of the last cycle).\n",
    NULL};

/* Reads the bound of -k or -t (named what); 1 after the message. */
static int fsm_cmd_read_bound(KavloEnv_ptr env, const char* text, const char* what, int* bound)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (sscanf(text, "%d", bound) != 1) {
    StreamMgr_print_error(streams, "You must specify a valid integer number as %s!\n", what);
    return 1;
  }
  if (*bound <= 0) {
    StreamMgr_print_error(streams, "You must specify a positive number as %s!\n", what);
    return 1;
  }
  return 0;
}

static int CommandComputeReachable(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  int steps = -1, seconds = -1;
  boolean has_k = false, has_t = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "t:k:h")) != -1) {
    switch (c) {
      case 'k':
        if (has_k) StreamMgr_print_error(streams, "You cannot specify -k more than once!\n");
        has_k = true;
        if (fsm_cmd_read_bound(env, state.optarg, "k", &steps) != 0) return 1;
        break;
      case 't':
        if (has_t) StreamMgr_print_error(streams, "You cannot specify -t more than once!\n");
        has_t = true;
        if (fsm_cmd_read_bound(env, state.optarg, "time", &seconds) != 0) return 1;
        break;
      default:
        return cmd_usage(env, compute_reachable_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, compute_reachable_usage);
  if (!fsm_cmd_model_built(env)) return 1;

  int diameter = 0;
  boolean completed = false;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        completed = BddFsm_compute_reachable(BddFsm_get(env), steps, seconds, &diameter);
      })) {
    return 1;
  }
  if (completed) {
    StreamMgr_print_output(streams, "The computation of reachable states has been completed.\n");
    StreamMgr_print_output(streams, "The diameter of the FSM is %d.\n", diameter);
  }
  else {
    StreamMgr_print_output(streams,
                           "The computation of reachable states has not been completed yet.\n");
    StreamMgr_print_output(streams, "The number of performed steps is %d.\n", diameter);
  }
  return 0;
}

/* ---------------------------------------------------------------------- */
/* print_reachable_states                                                  */

static const char* const print_reachable_states_usage[] = {
    "usage: print_reachable_states [-h] [-v] [-d] [-f] [-o filename]\n",
    "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints the list of reachable states.\n",
    "   -d \t\tPrints the list of reachable states with defines (Requires -v).\n",
    "   -f \t\tPrints the formula representing the reachable states.\n",
    "   -o filename\tPrints the result on the specified filename instead of on standard output\n",
    NULL};

static int CommandPrintReachableStates(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  boolean verbose = false, defines = false, formula = false;
  std::string file_name;
  boolean has_file = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hfvdo:")) != -1) {
    switch (c) {
      case 'v': verbose = true; break;
      case 'd': defines = true; break;
      case 'f': formula = true; break;
      case 'o':
        if (has_file) return cmd_usage(env, print_reachable_states_usage);
        has_file = true;
        file_name = state.optarg;
        break;
      default:
        return cmd_usage(env, print_reachable_states_usage);
    }
  }
  if (verbose && formula) return cmd_usage(env, print_reachable_states_usage);
  if (!verbose && formula && defines) {
    StreamMgr_print_error(streams, "-f and -d are non combinable!\n");
    return cmd_usage(env, print_reachable_states_usage);
  }
  if (!verbose && defines) {
    StreamMgr_print_error(streams, "-d requires -v option!\n");
    return cmd_usage(env, print_reachable_states_usage);
  }
  if (!fsm_cmd_model_built(env)) return 1;

  OStream_ptr stream = StreamMgr_get_output_ostream(streams);
  OStream_ptr file = NULL;
  if (has_file) {
    file = OStream_create_file(file_name.c_str(), false);
    if (file == NULL) {
      StreamMgr_print_error(streams, "Unable to open specified file.\n");
      return 1;
    }
    stream = file;
  }
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        BddFsm_print_reachable_states_info(BddFsm_get(env), verbose, defines, formula, stream);
      })) {
    result = 1;
  }
  if (file != NULL) OStream_destroy(file);
  return result;
}

/* ---------------------------------------------------------------------- */
/* print_fair_states, _print_fair_state_input_pairs                        */

static const char* const print_fair_states_usage[] = {
    "usage: print_fair_states [-h] [-v]\n", "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints the list of fair states.\n", NULL};

static const char* const print_fair_pairs_usage[] = {
    "usage: _print_fair_state_input_pairs [-h] [-v]\n", "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints the list of fair state/input pairs.\n", NULL};

/* The two listings share their options: -v, and -h for the usage. */
template <typename Print>
static int fsm_cmd_fair_listing(KavloEnv_ptr env, int argc, char** argv,
                                const char* const* usage, Print print)
{
  boolean verbose = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hv")) != -1) {
    if (c != 'v') return cmd_usage(env, usage);
    verbose = true;
  }
  if (!fsm_cmd_model_built(env)) return 1;
  OStream_ptr out = StreamMgr_get_output_ostream(StreamMgr_get(env));
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { print(BddFsm_get(env), verbose, out); })) return 1;
  return 0;
}

static int CommandPrintFairStates(KavloEnv_ptr env, int argc, char** argv)
{
  return fsm_cmd_fair_listing(env, argc, argv, print_fair_states_usage,
                              BddFsm_print_fair_states_info);
}

static int CommandPrintFairStateInputPairs(KavloEnv_ptr env, int argc, char** argv)
{
  return fsm_cmd_fair_listing(env, argc, argv, print_fair_pairs_usage,
                              BddFsm_print_fair_state_input_pairs_info);
}

/* ---------------------------------------------------------------------- */
/* print_fair_transitions                                                  */

/* The listing formats separated by ", ". */
static std::string fsm_cmd_trans_formats()
{
  int count = 0;
  BddFsmTransPrinterFormat* formats = BddFsm_trans_formats(&count);
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += BddFsm_trans_format_to_string(formats[i]);
  }
  free(formats);
  return text;
}

static int fsm_cmd_print_fair_transitions_usage(KavloEnv_ptr env)
{
  const std::string formats = "      \t\tValid formats are: " + fsm_cmd_trans_formats() + "\n";
  const char* const lines[] = {
      "usage: print_fair_transitions [-h] [-v [-f format] [-o fname]]\n",
      "   -h \t\tPrints the command usage.\n",
      "   -v \t\tPrints the list of fair transitions.\n",
      "   -f format\tUse given format when printing the list of fair transitions.\n",
      formats.c_str(),
      "   -o fname\tWrites to given filename (default: stderr).\n",
      NULL};
  return cmd_usage(env, lines);
}

static int CommandPrintFairTransitions(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  BddFsmTransPrinterFormat format = BDD_FSM_TRANS_PRINTER_SILENT;
  std::string file_name;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:vf:")) != -1) {
    switch (c) {
      case 'v':
        if (format == BDD_FSM_TRANS_PRINTER_SILENT) format = BDD_FSM_TRANS_PRINTER_ZDL;
        break;
      case 'f':
        format = BddFsm_trans_format_from_string(state.optarg);
        if (format == BDD_FSM_TRANS_PRINTER_INVALID) {
          StreamMgr_print_error(streams, "Invalid format. Valid formats are: %s\n",
                                fsm_cmd_trans_formats().c_str());
          return 1;
        }
        break;
      case 'o':
        file_name = state.optarg;
        break;
      default:
        return fsm_cmd_print_fair_transitions_usage(env);
    }
  }
  if (!fsm_cmd_model_built(env)) return 1;
  OStream_ptr stream = StreamMgr_get_output_ostream(streams);
  OStream_ptr file = NULL;
  if (!file_name.empty()) {
    file = OStream_create_file(file_name.c_str(), false);
    if (file == NULL) {
      StreamMgr_print_error(streams, "Unable to open file \"%s\".\n", file_name.c_str());
      return 1;
    }
    stream = file;
  }
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        BddFsm_print_fair_transitions_info(BddFsm_get(env), format, stream);
      })) {
    result = 1;
  }
  if (file != NULL) OStream_destroy(file);
  return result;
}

/* ---------------------------------------------------------------------- */
/* dump_fsm                                                                */

static const char* const dump_fsm_usage[] = {
    "usage: dump_fsm [-h] -o <fname> [-i][-I][-t][-F][-r][-e <expr>]\n",
    "   -h \t\tPrints the command usage.\n",
    "   -o fname \tDumps to the specified file.\n",
    "   -e expr \tDumps the specified expression.\n",
    "   -i \t\tDumps the initial states.\n",
    "   -I \t\tDumps the invariant states.\n",
    "   -t \t\tDumps the transition relation.\n",
    "   -F \t\tDumps the fair states.\n",
    "   -r \t\tDumps the reachable states.\n",
    NULL};

static int CommandDumpFsm(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  std::string file_name, expr_text;
  boolean has_file = false, has_expr = false;
  boolean init = false, invar = false, trans = false, fair = false, reachable = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:e:iItFr")) != -1) {
    switch (c) {
      case 'h': return cmd_usage(env, dump_fsm_usage);
      case 'o':
        has_file = true;
        file_name = state.optarg;
        break;
      case 'e':
        has_expr = true;
        expr_text = state.optarg;
        break;
      case 'i': init = true; break;
      case 'I': invar = true; break;
      case 't': trans = true; break;
      case 'F': fair = true; break;
      case 'r': reachable = true; break;
      default: return 1;
    }
  }
  if (!fsm_cmd_model_built(env)) return 1;
  if (!has_file) {
    StreamMgr_print_error(streams, "Output file must be specified\n");
    return 1;
  }
  if (!(has_expr || init || invar || trans || fair || reachable)) {
    StreamMgr_print_error(streams, "At least one option in 'eiItFr' must be specified.\n");
    return 1;
  }

  /* The expression is read and checked before the file is opened: a
     refused expression leaves an existing file as it was. */
  node_ptr expr = Nil;
  if (has_expr) {
    node_ptr parsed = Nil;
    if (Parser_read_next_expr_from_string(env, expr_text.c_str(), &parsed) != 0) return 1;
    boolean accepted = false;
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(BddEnc_get(env)));
          expr = Compile_flatten_expression(st, node_get_left(parsed), Nil);
          SymbType_ptr type = TypeChecker_get_expression_type_in_context(
              SymbTable_get_type_checker(st), expr, Nil);
          if (SymbType_is_error(type)) {
            StreamMgr_print_error(streams, "Type of expression is not correct.\n");
          }
          else if (SymbType_is_real(type) || SymbType_is_continuous(type) ||
                   SymbType_is_statement(type)) {
            StreamMgr_print_error(streams, "Type of expression is not supported.\n");
          }
          else {
            accepted = true;
          }
        })) {
      return 1;
    }
    if (!accepted) return 1;
  }

  FILE* out = fopen(file_name.c_str(), "w");
  if (out == NULL) {
    StreamMgr_print_error(streams, "Problems opening output file '%s'.\n", file_name.c_str());
    return 1;
  }
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        result = BddFsm_dump_fsm(BddFsm_get(env), env, expr, has_expr ? expr_text.c_str() : NULL,
                                 init, invar, trans, fair, reachable, out);
      })) {
    result = 1;
  }
  fclose(out);
  return result;
}

/* ---------------------------------------------------------------------- */

void FsmCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "check_fsm", CommandCheckFsm, 0, 0);
  Cmd_command_add(env, "print_reachable_states", CommandPrintReachableStates, 0, 0);
  Cmd_command_add(env, "compute_reachable", CommandComputeReachable, 0, 0);
  Cmd_command_add(env, "print_fair_states", CommandPrintFairStates, 0, 0);
  Cmd_command_add(env, "print_fair_transitions", CommandPrintFairTransitions, 0, 0);
  Cmd_command_add(env, "_print_fair_state_input_pairs", CommandPrintFairStateInputPairs, 0, 0);
  Cmd_command_add(env, "dump_fsm", CommandDumpFsm, 0, 0);
}

void FsmCmd_quit(KavloEnv_ptr env)
{
  const char* const names[] = {"check_fsm",         "print_reachable_states",
                               "compute_reachable", "print_fair_states",
                               "print_fair_transitions", "_print_fair_state_input_pairs",
                               "dump_fsm"};
  for (const char* name : names) Cmd_command_remove(env, name);
}
