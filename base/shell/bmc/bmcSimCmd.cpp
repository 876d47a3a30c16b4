/* The BMC simulation commands and the tableau self-test command. */
#include "base/shell/bmc/bmcSimCmd.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcSimulate.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/wff.h"
#include "base/shell/cmd/cmdArgs.h"

namespace {

int print_usage(KavloEnv_ptr env, const char* const* lines)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  for (; *lines != NULL; ++lines) StreamMgr_print_error(streams, "%s", *lines);
  return 1;
}

const char* const pick_state_usage[] = {
    "usage: bmc_pick_state [-h] [-v] [-r | -i [-a]] [-c \"constr\" | -s trace.state]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -v \t\tVerbosely prints the picked state.\n",
    "  -r \t\tRandomly picks a state from the set of initial states.\n",
    "  -i \t\tEnables the user to interactively pick up an initial state.\n",
    "  -a \t\tDisplays all the state variables (changed and unchanged)\n"
    "     \t\tin the interactive mode (only with -i).\n",
    "  -c \"constr\"\tSets constraints for the initial states.\n",
    "  -s trace.state\tPicks the state from a trace.\n",
    NULL};

const char* const simulate_usage[] = {
    "usage: bmc_simulate [-h] [-p | -v] [-r] [[-c \"constr\"] | [-t \"constr\"]] [-k steps]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -p \t\tPrints the generated trace (only changed variables).\n",
    "  -v \t\tPrints the generated trace (all variables).\n",
    "  -r \t\tPicks the states at random.\n",
    "  -c \"constr\"\tSets a constraint over current-state variables.\n",
    "  -t \"constr\"\tSets a constraint over current- and next-state variables.\n",
    "  -k steps\tSets the number of simulation steps.\n",
    NULL};

const char* const inc_simulate_usage[] = {
    "usage: bmc_inc_simulate [-h] [-p | -v] [-r | -i [-a]] [[-c \"constr\"] | [-t \"constr\"]] "
    "[-k steps]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -p \t\tPrints the generated trace (only changed variables).\n",
    "  -v \t\tPrints the generated trace (all variables).\n",
    "  -r \t\tPicks the states at random.\n",
    "  -i \t\tPicks the states interactively.\n",
    "  -a \t\tDisplays all the state variables in the interactive mode (only with -i).\n",
    "  -c \"constr\"\tSets a constraint over current-state variables.\n",
    "  -t \"constr\"\tSets a constraint over current- and next-state variables.\n",
    "  -k steps\tSets the number of simulation steps.\n",
    NULL};

const char* const feasible_usage[] = {
    "usage: bmc_simulate_check_feasible_constraints [-h] [-q] [-c \"next_expr\"] [-c ...]\n",
    "  -h \t\t Prints the command usage.\n",
    "  -q \t\t Prints the output in compact form.\n",
    "  -c next_expr\t Specify one constraint whose feasability has to be checked\n",
    "             \t (can be used multiple times, order is important to read the result)\n",
    NULL};

/* Reads a constraint text; the failure is left to the error manager. */
be_ptr read_constraint(KavloEnv_ptr env, const char* text, bool next)
{
  BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  if (text == NULL) return Be_true(BeEnc_get_be_manager(be_enc));
  return next ? Bmc_Utils_next_expr_to_be(be_enc, BddEnc_get(env), text, NULL)
              : Bmc_Utils_simple_expr_to_be(be_enc, BddEnc_get(env), text, NULL);
}

/* The options shared by bmc_simulate and bmc_inc_simulate. */
struct SimulateArgs {
  bool print = false;
  bool changes_only = true;
  int mode = BMC_SIM_DETERMINISTIC;
  bool display_all = false;
  std::string constraint;
  bool has_constraint = false;
  bool next_form = false; /* -t */
  int steps = 0;
  bool has_steps = false;
};

/* Parses the options; 0 to go on, else the command's result. */
int parse_simulate(KavloEnv_ptr env, int argc, char** argv, bool incremental, SimulateArgs* a)
{
  const char* const* usage = incremental ? inc_simulate_usage : simulate_usage;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  bool printing_given = false;
  int c;
  while ((c = Utils_getopt(&state, argc, argv, incremental ? "t:c:hpvrk:ia" : "t:c:hpvrk:")) != -1) {
    switch (c) {
      case 'p':
      case 'v':
        if (printing_given) return print_usage(env, usage);
        printing_given = true;
        a->print = true;
        a->changes_only = c == 'p';
        break;
      case 'r':
        if (a->mode != BMC_SIM_DETERMINISTIC) return print_usage(env, usage);
        a->mode = BMC_SIM_RANDOM;
        break;
      case 'i':
        if (a->mode != BMC_SIM_DETERMINISTIC) return print_usage(env, usage);
        a->mode = BMC_SIM_INTERACTIVE;
        break;
      case 'a':
        a->display_all = true;
        break;
      case 'c':
      case 't':
        if (a->has_constraint) return print_usage(env, usage);
        a->has_constraint = true;
        a->next_form = c == 't';
        a->constraint = state.optarg;
        break;
      case 'k':
        if (a->has_steps) {
          StreamMgr_print_error(StreamMgr_get(env), "Option -k cannot be specified more than once.\n");
          return 1;
        }
        if (Utils_str_to_int(state.optarg, &a->steps) != 0 || a->steps < 0) {
          ErrorMgr_error_not_an_integer(ErrorMgr_get(env), state.optarg);
          return 1;
        }
        a->has_steps = true;
        break;
      default: return print_usage(env, usage);
    }
  }
  if (a->display_all && a->mode != BMC_SIM_INTERACTIVE) return print_usage(env, usage);
  if (state.optind < argc) return print_usage(env, usage);
  if (!a->has_steps) a->steps = get_default_simulation_steps(OptsHandler_get(env));

  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(StreamMgr_get(env)), true) != 0) return 1;
  if (Bmc_simulate_get_curr_sim_trace(env) == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "No current state set. Use the \"bmc_pick_state\" command.\n");
    return 1;
  }
  return 0;
}

}  // namespace

int Bmc_CommandBmcPickState(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  bool verbose = false, display_all = false;
  int mode = BMC_SIM_DETERMINISTIC;
  bool mode_given = false;
  std::string constraint, label_text;
  bool has_constraint = false, has_label = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hc:s:vrai")) != -1) {
    switch (c) {
      case 'v': verbose = true; break;
      case 'r':
      case 'i':
        if (mode_given) return print_usage(env, pick_state_usage);
        mode_given = true;
        mode = c == 'r' ? BMC_SIM_RANDOM : BMC_SIM_INTERACTIVE;
        break;
      case 'a': display_all = true; break;
      case 'c':
        constraint = state.optarg;
        has_constraint = true;
        break;
      case 's':
        label_text = state.optarg;
        has_label = true;
        break;
      default: return print_usage(env, pick_state_usage);
    }
  }
  if (display_all && mode != BMC_SIM_INTERACTIVE) return print_usage(env, pick_state_usage);
  if (state.optind < argc) return print_usage(env, pick_state_usage);
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(streams), true) != 0) return 1;

  if (has_label) {
    if (has_constraint) {
      StreamMgr_print_error(streams, "Options -c and -s cannot be used at the same time\n");
      return print_usage(env, pick_state_usage);
    }
    node_ptr label = TraceUtils_parse_trace_label(NodeMgr_get(env), label_text.c_str());
    if (label == Nil || !TraceMgr_is_valid_trace_label(TraceMgr_get(env), label)) {
      StreamMgr_print_error(streams, "Label \"%s\" is invalid\n", label_text.c_str());
      return 1;
    }
    return Bmc_pick_state(env, label, NULL, -1, mode, display_all, verbose);
  }
  be_ptr constr = NULL;
  if (has_constraint) {
    const bool read = ErrorMgr_guard(ErrorMgr_get(env), [&] {
      constr = read_constraint(env, constraint.c_str(), false);
    });
    if (!read || constr == NULL) {
      StreamMgr_print_error(streams, "In constraint: %s\n", constraint.c_str());
      StreamMgr_print_error(streams, "Parsing error: expected a simple expression.\n");
      return 1;
    }
  }
  return Bmc_pick_state(env, Nil, constr, -1, mode, display_all, verbose);
}

int Bmc_CommandBmcSimulate(KavloEnv_ptr env, int argc, char** argv)
{
  SimulateArgs a;
  const int r = parse_simulate(env, argc, argv, false, &a);
  if (r != 0) return r;
  be_ptr constr = read_constraint(env, a.has_constraint ? a.constraint.c_str() : NULL, a.next_form);
  BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
  Bmc_Simulate(env, fsm, BddEnc_get(env), constr, a.has_constraint && !a.next_form, a.steps, a.print,
               a.changes_only, a.mode);
  return 0;
}

int Bmc_CommandBmcIncSimulate(KavloEnv_ptr env, int argc, char** argv)
{
  SimulateArgs a;
  const int r = parse_simulate(env, argc, argv, true, &a);
  if (r != 0) return r;
  be_ptr constr = read_constraint(env, a.has_constraint ? a.constraint.c_str() : NULL, a.next_form);
  BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
  Bmc_StepWiseSimulation(env, fsm, BddEnc_get(env), TraceMgr_get(env), a.steps, constr,
                         a.has_constraint && !a.next_form, a.print, a.changes_only, a.mode,
                         a.display_all);
  return 0;
}

int Bmc_CommandBmcSimulateCheckFeasibleConstraints(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  Olist_ptr texts = Olist_create();
  Olist_ptr cexps = Olist_create();
  Olist_ptr exprs = Olist_create();
  auto finish = [&](int result) {
    while (!Olist_is_empty(texts)) free(Olist_delete_first(texts));
    Olist_destroy(texts);
    Olist_destroy(cexps);
    Olist_destroy(exprs);
    return result;
  };
  bool compact = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hc:q")) != -1) {
    if (c == 'c') {
      Olist_append(texts, strdup(state.optarg));
    }
    else if (c == 'q') {
      compact = true;
    }
    else {
      return finish(print_usage(env, feasible_usage));
    }
  }
  if (Bmc_check_setup_done(env, StreamMgr_get_error_stream(streams), false) != 0) return finish(1);
  if (Bmc_simulate_get_curr_sim_trace(env) == NULL) {
    StreamMgr_print_error(streams, "A starting state has to be chosen. Use command 'bmc_pick_state'\n");
    return finish(1);
  }
  return finish(Bmc_simulate_check_constraint_strings(env, texts, cexps, exprs, !compact));
}
