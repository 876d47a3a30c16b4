/* The simulation commands. They read and check the options, verify that
   the BDD model is built, turn constraint texts into BDDs and call the
   simulator, whose state (the current state and its label) lives in the
   environment. */
#include "base/shell/cmd/simulateCmd.h"

#include "base/core/compile/compile.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/simulate/SimulateState.h"
#include "base/core/simulate/simulate.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/utils.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdInt.h"

namespace {

/* -S seed: re-seeds the decision-diagram package's random numbers at once;
   false after the "not an integer" message. */
bool read_seed(KavloEnv_ptr env, const char* text)
{
  long seed = 0;
  if (Utils_str_to_long(text, &seed) != 0 || seed < 0) {
    ErrorMgr_error_not_an_integer(ErrorMgr_get(env), text);
    return false;
  }
  dd_set_random_seed(seed);
  return true;
}

/* A number of steps (0 or more); false after the "not an integer"
   message. */
bool read_steps(KavloEnv_ptr env, const char* text, int* steps)
{
  int value = 0;
  if (Utils_str_to_int(text, &value) != 0 || value < 0) {
    ErrorMgr_error_not_an_integer(ErrorMgr_get(env), text);
    return false;
  }
  *steps = value;
  return true;
}

/* The constraint's BDD (a referenced handle, empty after the reader's
   message). An error raised while converting is caught here. */
BddRef read_constraint(KavloEnv_ptr env, const char* text, boolean allow_nexts,
                       boolean allow_inputs)
{
  BddEnc_ptr enc = BddEnc_get(env);
  bdd_ptr constraint = NULL;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        constraint = simulate_get_constraints_from_string(env, text, enc, allow_nexts, allow_inputs);
      })) {
    constraint = NULL;
  }
  return BddRef(BddEnc_get_dd_manager(enc), constraint);
}

/* The model must be built, the cone of influence not counting. */
bool model_built(KavloEnv_ptr env) { return Compile_check_if_model_was_built(env, cmd_err(env), true) == 0; }

/* --------------------------------------------------------------- simulate */

const char* const simulate_usage[] = {
    "usage: simulate [-h] [-p | -v] [-r | -i [-a]] [[-c \"constr\"] | [-t \"constr\"]] [-k steps]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -p \t\tPrints current generated trace (only changed variables).\n",
    "  -v \t\tVerbosely prints current generated trace (all variables).\n",
    "  -r \t\tSets picking mode to random (default is deterministic).\n",
    "  -i \t\tEnters simulation's interactive mode.\n",
    "  -a \t\tDisplays all the state variables (changed and unchanged)\n",
    "     \t\tin every step of an interactive session.\n",
    "     \t\tIt works only together with -i option.\n",
    "  -c \"constr\"\tSets constraint (simple expression) for the next steps.\n",
    "  -t \"constr\"\tSets constraint (next expression) for the next steps.\n",
    "  -k <length> \tSpecifies the simulation length\n\t\tto be used when generating the simulated "
    "problem.\n",
    "  -S seed\tSets the seed for random simulation.\n",
    NULL};

int CommandSimulate(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  int mode = SIMULATE_MODE_DETERMINISTIC;
  bool display_all = false;
  bool print_trace = false;
  bool changes_only = true;
  bool printing_given = false;
  const char* constraint_text = NULL;
  bool time_shift = false;
  bool steps_given = false;
  int steps = get_default_simulation_steps(OptsHandler_get(env));

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "t:c:hpvriak:S:")) != -1) {
    switch (c) {
      case 'p':
      case 'v':
        if (printing_given) return cmd_usage(env, simulate_usage);
        printing_given = true;
        print_trace = true;
        changes_only = c == 'p';
        break;
      case 'r':
        if (mode == SIMULATE_MODE_INTERACTIVE) return cmd_usage(env, simulate_usage);
        mode = SIMULATE_MODE_RANDOM;
        break;
      case 'i':
        if (mode == SIMULATE_MODE_RANDOM) return cmd_usage(env, simulate_usage);
        mode = SIMULATE_MODE_INTERACTIVE;
        break;
      case 'c':
      case 't':
        if (constraint_text != NULL) return cmd_usage(env, simulate_usage);
        constraint_text = state.optarg;
        time_shift = c == 'c';
        break;
      case 'k':
        if (steps_given) {
          StreamMgr_print_error(streams, "Option -k cannot be specified more than once.\n");
          return 1;
        }
        if (!read_steps(env, state.optarg, &steps)) return 1;
        steps_given = true;
        break;
      case 'a': display_all = true; break;
      case 'S':
        if (!read_seed(env, state.optarg)) return 1;
        break;
      default: return cmd_usage(env, simulate_usage);
    }
  }
  if (display_all && mode != SIMULATE_MODE_INTERACTIVE) return cmd_usage(env, simulate_usage);
  if (argc - state.optind > 1) return cmd_usage(env, simulate_usage);
  if (argc - state.optind == 1) {
    StreamMgr_print_error(streams,
                          "*** Warning: Parameter \"steps\" is deprecated. Use option \"-k\" instead\n");
    if (steps_given) {
      StreamMgr_print_error(streams, "Error: Parameter \"steps\" conflicts with option -k\n");
      return 1;
    }
    if (!read_steps(env, argv[state.optind], &steps)) return 1;
  }

  if (!model_built(env)) return 1;
  if (!KavloEnv_has_value(env, SIMULATE_STATE_KEY)) {
    StreamMgr_print_error(streams, "No current state set. Use the \"pick_state\" command.\n");
    return 1;
  }

  BddEnc_ptr enc = BddEnc_get(env);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef constraint;
  if (constraint_text != NULL) {
    constraint = read_constraint(env, constraint_text, !time_shift, true);
    if (constraint.get() == NULL) return 1;
  }
  else {
    constraint = BddRef(dd, bdd_true(dd));
  }
  return Simulate_simulate(env, time_shift, mode, steps, display_all, print_trace, changes_only,
                           constraint.get());
}

/* ------------------------------------------------------------- pick_state */

const char* const pick_state_usage[] = {
    "usage: pick_state [-h] [-v] [-r | -i [-a]] [-c \"constr\" | -s trace.state]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -v \t\tVerbosely prints picked state.\n",
    "  -r \t\tRandomly picks a state from the set of the initial states\n",
    "     \t\t(otherwise choice is deterministic).\n",
    "  -i \t\tLets the user interactively pick a state from\n",
    "     \t\tthe set of initial ones.\n",
    "  -a \t\tDisplays all the state variables (changed and\n",
    "   \t\tunchanged) in an interactive session.\n",
    "   \t\tIt works only together with -i option.\n",
    "  -c \"constr\"   Sets constraints for the initial set of states.\n",
    "  -s state\tPicks state from trace.state label.\n",
    "  -S seed\tSets the seed for random simulation.\n",
    NULL};

int CommandPickState(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  int mode = SIMULATE_MODE_DETERMINISTIC;
  bool mode_given = false;
  bool display_all = false;
  bool verbose = false;
  const char* constraint_text = NULL;
  const char* label_text = NULL;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hriavc:s:S:")) != -1) {
    switch (c) {
      case 'r':
      case 'i':
        if (mode_given) return cmd_usage(env, pick_state_usage);
        mode_given = true;
        mode = c == 'r' ? SIMULATE_MODE_RANDOM : SIMULATE_MODE_INTERACTIVE;
        break;
      case 'a': display_all = true; break;
      case 'v': verbose = true; break;
      case 'c': constraint_text = state.optarg; break;
      case 's': label_text = state.optarg; break;
      case 'S':
        if (!read_seed(env, state.optarg)) return 1;
        break;
      default: return cmd_usage(env, pick_state_usage);
    }
  }
  if ((display_all && mode != SIMULATE_MODE_INTERACTIVE) || state.optind < argc) {
    return cmd_usage(env, pick_state_usage);
  }
  if (!model_built(env)) return 1;

  if (label_text != NULL) {
    if (constraint_text != NULL) {
      StreamMgr_print_error(streams, "Options -c and -s cannot be used at the same time\n");
      return 1;
    }
    node_ptr label = TraceUtils_parse_trace_label(NodeMgr_get(env), label_text);
    if (label == Nil || !TraceMgr_is_valid_trace_label(TraceMgr_get(env), label)) {
      StreamMgr_print_error(streams, "Label \"%s\" is invalid\n", label_text);
      return 1;
    }
    return Simulate_pick_state(env, label, mode, display_all, verbose, NULL);
  }
  if (constraint_text != NULL) {
    BddRef constraint = read_constraint(env, constraint_text, false, false);
    if (constraint.get() == NULL) return 1;
    return Simulate_pick_state(env, Nil, mode, display_all, verbose, constraint.get());
  }
  return Simulate_pick_state(env, Nil, mode, display_all, verbose, NULL);
}

/* ------------------------------------------------------------- goto_state */

const char* const goto_state_usage[] = {"usage: goto_state [-h] state\n",
                                        "   -h \t\tPrints the command usage.\n",
                                        "   state \tSets current state to \"state\".\n", NULL};

int CommandGotoState(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1 || state.optind >= argc) {
    return cmd_usage(env, goto_state_usage);
  }
  if (!model_built(env)) return 1;

  node_ptr label = TraceUtils_parse_trace_label(NodeMgr_get(env), argv[state.optind]);
  if (label == Nil) {
    StreamMgr_print_error(streams,
                          "Parsing error: expected \"goto_state <trace_number>.<state_number>\".\n");
    return 1;
  }
  if (!TraceMgr_is_valid_trace_label(TraceMgr_get(env), label)) {
    StreamMgr_print_error(streams, "The label %d.%d is invalid.\n",
                          TraceUtils_label_get_trace(label) + 1,
                          TraceUtils_label_get_state(label) + 1);
    /* no state of a stored trace was named: a failure */
    return 1;
  }
  return Simulate_goto_state(env, label);
}

/* ---------------------------------------------------- print_current_state */

const char* const print_current_state_usage[] = {
    "usage: print_current_state [-h] [-v]\n", "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints the value of each state variable in the current state.\n", NULL};

int CommandPrintCurrentState(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  bool with_values = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hv")) != -1) {
    if (c != 'v') return cmd_usage(env, print_current_state_usage);
    with_values = true;
  }
  if (state.optind < argc) return cmd_usage(env, print_current_state_usage);

  if (KavloEnv_has_value(env, SIMULATE_STATE_KEY)) {
    Simulate_print_current_state(env, !with_values);
    return 0;
  }
  if (TraceMgr_get_current_trace_number(TraceMgr_get(env)) < 0) {
    StreamMgr_print_output(streams, "There is no trace actually stored in the system.\n");
    StreamMgr_print_output(streams, "Use \"pick_state\" to define the current state.\n");
  }
  else {
    StreamMgr_print_output(streams, "The current state has not yet been defined.\n");
    StreamMgr_print_output(streams, "Use \"goto_state\" to define the current state.\n");
  }
  return 1;
}

}  // namespace

void SimulateCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "simulate", CommandSimulate, 0, 1);
  Cmd_command_add(env, "pick_state", CommandPickState, 0, 1);
  Cmd_command_add(env, "goto_state", CommandGotoState, 0, 1);
  Cmd_command_add(env, "print_current_state", CommandPrintCurrentState, 0, 1);
}

void SimulateCmd_quit(KavloEnv_ptr env)
{
  Cmd_command_remove(env, "simulate");
  Cmd_command_remove(env, "pick_state");
  Cmd_command_remove(env, "goto_state");
  Cmd_command_remove(env, "print_current_state");
}
