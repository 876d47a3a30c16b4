/* The commands over the decision-diagram manager: dynamic_var_ordering,
   set_bdd_parameters and print_bdd_stats. */
#include <stdio.h>

#include "base/core/dd/DDMgr.h"
#include "base/core/dd/dd.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

/* The environment's manager, or null after the message. */
static DDMgr_ptr dd_cmd_manager(KavloEnv_ptr env)
{
  DDMgr_ptr dd = DDMgr_get(env);
  if (dd == NULL) StreamMgr_print_error(StreamMgr_get(env), "The DD Manager has not been created yet.\n");
  return dd;
}

static const char* const dynamic_var_ordering_usage[] = {
    "usage: dynamic_var_ordering [[-d] | [-e method] | [-f method] [-h]]\n",
    "   -d \t\tDisables dynamic ordering\n", "   -e method \tEnables dynamic ordering with method\n",
    "   -f method \tForces dynamic ordering with method\n", "   -h \t\tPrints the command usage\n", NULL};

/* The value that stands for no method. */
static const int DD_CMD_NO_METHOD = 1;

static int CommandDynamicVarOrdering(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  int method = DD_CMD_NO_METHOD;
  int kind = 0, requests = 0;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "df:e:h")) != -1) {
    switch (c) {
      case 'd':
        kind = DD_REORDER_DISABLE;
        requests++;
        break;
      case 'e':
      case 'f':
        method = dd_reorder_method_from_string(state.optarg);
        if (method == DD_CMD_NO_METHOD) {
          StreamMgr_print_error(streams, "unknown method: %s\n", state.optarg);
          return cmd_usage(env, dynamic_var_ordering_usage);
        }
        kind = c == 'e' ? DD_REORDER_ENABLE : DD_REORDER_FORCE;
        requests++;
        break;
      default:
        return cmd_usage(env, dynamic_var_ordering_usage);
    }
  }
  DDMgr_ptr dd = dd_cmd_manager(env);
  if (dd == NULL) return 1;
  if (requests > 1) {
    StreamMgr_print_error(streams, "Only one of -d, -f, -e is allowed.\n");
    return 1;
  }
  if (requests == 1) return Dd_dynamic_var_ordering(env, dd, method, kind);
  int current = 0;
  if (dd_reordering_status(dd, &current)) {
    StreamMgr_print_output(streams, "Dynamic variable ordering is enabled ");
    StreamMgr_print_output(streams, "with method: \"%s\".\n", dd_reorder_method_to_string(current));
  }
  else {
    StreamMgr_print_output(streams, "Dynamic variable ordering is disabled.\n");
  }
  return 0;
}

static const char* const set_bdd_parameters_usage[] = {
    "usage: set_bdd_parameters [-h | -s]\n", "   -h  Prints the command usage.\n",
    "   -s  Prints also the bdd statistics.\n", NULL};

static int CommandSetBddParameters(KavloEnv_ptr env, int argc, char** argv)
{
  boolean show = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hs")) != -1) {
    if (c != 's') return cmd_usage(env, set_bdd_parameters_usage);
    show = true;
  }
  DDMgr_ptr dd = dd_cmd_manager(env);
  if (dd == NULL) return 1;
  return Dd_set_bdd_parameters(env, dd, show);
}

static const char* const print_bdd_stats_usage[] = {"usage: print_bdd_stats [-h]\n",
                                                    "   -h  Prints the command usage.\n", NULL};

static int CommandPrintBddStats(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1) return cmd_usage(env, print_bdd_stats_usage);
  DDMgr_ptr dd = dd_cmd_manager(env);
  if (dd == NULL) return 1;
  return dd_print_stats(env, dd, cmd_out(env));
}

void DdCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "dynamic_var_ordering", CommandDynamicVarOrdering, 0, 1);
  Cmd_command_add(env, "set_bdd_parameters", CommandSetBddParameters, 0, 1);
  Cmd_command_add(env, "print_bdd_stats", CommandPrintBddStats, 0, 1);
}
