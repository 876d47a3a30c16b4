/* The runtime-verification commands: build_monitor, verify_property, heartbeat,
   verify_constraint and state_estimation, with their usage texts, and the
   state estimation of BDD monitors. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/simulate/simulate.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/ExprMgr.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdArgs.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/rvsynth/rvSynth.h"
#include "rv/shell/rvCmdInt.h"

/* ---------------------------------------------------------------------- */
/* Shared helpers                                                          */

namespace {

boolean rv_cmd_verbose(KavloEnv_ptr env)
{
  return opt_verbose_level_gt(OptsHandler_get(env), 0);
}

void rv_cmd_log_text(KavloEnv_ptr env, const char* fmt, const char* text)
{
  if (!rv_cmd_verbose(env)) return;
  OStream_printf(Logger_get_ostream(Logger_get(env)), fmt, text);
}

/* A line of a usage text; full_only lines are left out while the usage
   is the lite one. */
struct RvUsageLine {
  const char* text;
  boolean full_only;
};

/* Prints the usage: the first line with "%s" replaced by the options of
   the full usage ("" for the lite one), then the other lines; 1. */
int rv_usage(KavloEnv_ptr env, const char* first, const char* full_options,
             const std::vector<RvUsageLine>& lines)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const boolean lite = rv_get_lite_usage();
  StreamMgr_print_error(streams, first, lite ? "" : full_options);
  for (const RvUsageLine& line : lines) {
    if (line.full_only && lite) continue;
    StreamMgr_print_error(streams, "%s", line.text);
  }
  return 1;
}

int UsageBuildMonitor(KavloEnv_ptr env)
{
  return rv_usage(
      env,
      "usage: build_monitor [-h] %s\n {-n number | -P \"name\" | -p \"formula\" [IN context] | "
      "-A}\n",
      "[-w] [-x] [-k length]",
      {
          {"  -h \t\tPrints the command usage.\n", false},
          {"  -n number \tBuild monitor for a property number.\n", false},
          {"  -P \"name\" \tBuild monitor for a property name.\n", false},
          {"  -p \"formula\"\tBuild monitor for a given formula.\n", false},
          {"  -c \"constr\"\tA Boolean expression of observables as a cube of Boolean "
           "variables.\n",
           false},
          {"  -C filename\tA file listing each observables (scalar variable or Boolean "
           "expression)\n",
           false},
          {"  -x \t\tRV on infinite-state systems.\n", true},
          {"  -w \t\tBuild monitor with booleanization.\n", true},
          {"  -k \t\tBMC search bounds (max_k) forRV on infinite-state systems (default value: "
           "0, not incremental)\n",
           true},
      });
}

int UsageVerifyProperty(KavloEnv_ptr env)
{
  return rv_usage(
      env,
      "usage: verify_property [-h] %s\n {-n number | -P \"name\" | -p \"formula\" [IN context] | "
      "-A}\n [-r | -R] [-o file]  trace_number[.from_state[:[to_state]]]\n",
      "[-x] [-e number]",
      {
          {"  -h \t\tPrints the command usage.\n", false},
          {"  -n number\tVerifies property number.\n", false},
          {"  -P \"name\"\tVerifies property name.\n", false},
          {"  -p \"formula\"\tVerifies the given formula.\n", false},
          {"  -r \t\tAlways reset (ptLTL special mode).\n", false},
          {"  -o filename\tSave results to filename.\n", false},
          {"  -x \t\tRV for infinite-state systems.\n", true},
          {"  -e number\tEngine of RV for infinite-state systems (0: simple, 1: optimized, 2: "
           "incremental).\n",
           true},
          {"  trace_number\tThe number of the trace to be verified.\n", false},
          {"  from_state\tBeginning state of the trace slice to be verified.\n", false},
          {"  to_state\tEnd state of the trace slice to verified.\n  \t\t(if omitted, the last "
           "state is assumed.)\n",
           false},
      });
}

int UsageHeartbeat(KavloEnv_ptr env)
{
  return rv_usage(
      env,
      "usage: heartbeat [-h] %s\n{-n number | -P \"name\"} [-c \"constr\" | -s trace.state] "
      "[-r] [-R]\n",
      "[-x|-X] [-e]",
      {
          {"  -h \t\tPrints the command usage.\n", false},
          {"  -n number\tproperty number.\n", false},
          {"  -P \"name\" \tproperty name.\n", false},
          {"  -c \"constr\"\tcurrent input state (as constraints of observables).\n", false},
          {"  -s trace.state\n     \t\tAn input state from stored traces.\n", false},
          {"  -r \t\tSoft reset the monitor before process current state.\n", false},
          {"  -R \t\tHard reset the monitor before process current state.\n", false},
          {"  -x \t\tRV on infinite-state systems.\n", true},
          {"  -X \t\tRV on infinite-state systems but with Boolean SAT solver.\n", true},
          {"  -e \t\tPrint a list of assignments to non-observable variables. The user \n"
           "     \t\tmust have declared the list of observables when building\n"
           "     \t\tthe monitor.\n",
           true},
      });
}

int UsageGenerateMonitor(KavloEnv_ptr env)
{
  return rv_usage(
      env,
      "usage: generate_monitor [-h] %s\n[-n index | -P \"name\"] [-l level] [-L lang] [-c "
      "\"constr\"] [-C file][-v \"vars\"] [-p] [-m module_name] [-w] -o filename\n",
      "[-x]",
      {
          {"  -h \t\tPrints the command usage.\n", false},
          {"  -n index\tproperty given by index in the property database.\n", false},
          {"  -P \"name\"\tproperty given by name in the property database.\n", false},
          {"  -l 1|2|3|4\tmonitor construction level (default: 3)\n", false},
          {"  -L \"lang\"\tTarget language.\n", false},
          {"  -c \"constr\"\tconstraints on current observables.\n", false},
          {"  -v \"vars\" \tThe cube of all (Boolean) vars in the model.\n", false},
          {"  -p \t\tPartial observability support.\n", false},
          {"  -m \"module\" name of generated module (or package).\n", false},
          {"  -o filename \tThe file name of generated monitor code (usually also the name of "
           "entry function).\n",
           false},
          {"  -x \t\tRV on infinite-state systems.\n", true},
          {"  -w \t\tTransparently replace with boolean variables all boolean\n     \t\texpressions "
           "featuring infinite precision variables.\n",
           true},
      });
}

int UsageVerifyConstraint(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams,
                        "usage: verify_constraint [-h] [-x] [-c \"constr\"] {-n number | -P "
                        "\"name\"}\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -x \t\tVerify constraint on infinite-state systems.\n");
  StreamMgr_print_error(streams, "  -c \"constr\"\tThe constraint to check.\n");
  StreamMgr_print_error(streams, "  -n number\tproperty number.\n");
  StreamMgr_print_error(streams, "  -P \"name\" \tproperty name.\n");
  return 1;
}

int UsageStateEstimation(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "usage: state_estimation [-h] [-x] {-n number | -P \"name\"}\n");
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -x \t\tVerify constraint on infinite-state systems.\n");
  StreamMgr_print_error(streams, "  -n number\tproperty number.\n");
  StreamMgr_print_error(streams, "  -P \"name\" \tproperty name.\n");
  return 1;
}

/* Whether the BDD model is built; otherwise "A model must be built
   first." (after the compiler's own message when err is given). */
boolean rv_model_built(KavloEnv_ptr env, FILE* err)
{
  boolean built;
  if (err != NULL) {
    built = Compile_check_if_model_was_built(env, err, true) == 0;
  } else {
    cmp_struct_ptr cmps = cmp_struct_get(env);
    built = cmps != NULL && cmp_struct_get_build_model(cmps) != 0;
  }
  built = built && BddFsm_get(env) != NULL &&
          BddEnc_get(env) != NULL;
  if (!built) StreamMgr_print_error(StreamMgr_get(env), "A model must be built first.\n");
  return built;
}

/* The property selected by -n, -P or -p. */
struct RvSelection {
  int given = 0;        /* number of property options seen */
  int index = -1;       /* -n or -P */
  std::string formula;  /* -p */
  boolean has_formula = false;
};

/* Handles -n and -P: 0 when read, 1 after the message, -2 for a second
   property option (the caller prints its usage). */
int rv_select_option(KavloEnv_ptr env, RvSelection& selection, int option, const char* arg)
{
  if (selection.given++ > 0) return -2;
  if (option == 'n') {
    selection.index = cmd_parse_property_index(PropDbAccessor_get(env), arg);
    if (selection.index == -1) {
      StreamMgr_print_error(StreamMgr_get(env), "Invalid property number %d\n", -1);
      return 1;
    }
  } else if (option == 'P') {
    selection.index = PropDbAccessor_prop_parse_name(PropDbAccessor_get(env), arg);
    if (selection.index == -1) {
      StreamMgr_print_error(StreamMgr_get(env), "No property named \"%s\"\n", arg);
      return 1;
    }
  } else {
    selection.formula = arg;
    selection.has_formula = true;
  }
  return 0;
}

/* The property at the index, fetched under an error frame (null when the
   fetch raised or found nothing). */
Prop_ptr rv_fetch_prop(KavloEnv_ptr env, int index)
{
  Prop_ptr prop = NULL;
  if (!ErrorMgr_guard(ErrorMgr_get(env),
                      [&] { prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), index); })) {
    return NULL;
  }
  return prop;
}

/* The LTL property at the index, or null after "Invalid property (%d)." */
Prop_ptr rv_ltl_prop_at(KavloEnv_ptr env, int index)
{
  Prop_ptr prop = rv_fetch_prop(env, index);
  if (prop == NULL || Prop_check_type(prop, Prop_Ltl) != 0) {
    StreamMgr_print_error(StreamMgr_get(env), "Invalid property (%d).\n", index);
    return NULL;
  }
  return prop;
}

/* The observables of a -C file: one simple expression a line (lines of
   any length). */
NodeList_ptr rv_read_observables(KavloEnv_ptr env, const char* name, boolean* failed)
{
  *failed = false;
  NodeList_ptr observables = NodeList_create();
  FILE* file = Cmd_file_open(env, name, "r", NULL, false);
  if (file == NULL) {
    *failed = true;
    return observables;
  }
  char* line = NULL;
  size_t size = 0;
  ssize_t length;
  while ((length = getline(&line, &size, file)) != -1) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
      line[--length] = '\0';
    }
    node_ptr parsed = Nil;
    int status = 1;
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          status = Parser_read_simple_expr_from_string(env, line, &parsed);
        })) {
      status = 1;
    }
    if (status != 0 || parsed == Nil) {
      StreamMgr_print_error(StreamMgr_get(env), "Parser error (%s) when processing -C file.\n",
                            line);
      continue;
    }
    if (node_get_type(parsed) == SIMPWFF) NodeList_append(observables, node_get_left(parsed));
  }
  free(line);
  fclose(file);
  return observables;
}

/* The observation of a -c text for a BDD monitor (booleanized first when
   a booleanizer exists), or null (after "Constraints ... is invalid" when
   the text is refused). */
bdd_ptr rv_observation_bdd(KavloEnv_ptr env, const char* text)
{
  std::string constraint = text;
  if (rv_cmd_hooks.no_booleanizer(env) == 0) {
    node_ptr booleanized = rv_cmd_hooks.booleanize(env, text);
    if (booleanized == Nil) return NULL;
    char* printed = MasterPrinter_sprint_node(MasterPrinter_get(env), booleanized);
    constraint = printed;
    free(printed);
    rv_cmd_log_text(env, "Constraint booleanized: %s\n", constraint.c_str());
  }
  bdd_ptr observation =
      simulate_get_constraints_from_string(env, constraint.c_str(), BddEnc_get(env), false, true);
  if (observation == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Constraints \"%s\" is invalid\n", text);
  }
  return observation;
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* build_monitor                                                           */

int CommandBuildMonitor(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  const char* constraint_text = NULL;
  const char* observables_file = NULL;
  int max_k = 0;
  boolean ptltl = false;
  boolean infinite = false;
  boolean booleanize = false;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:P:p:esxwk:c:C:")) != -1) {
    switch (c) {
      case 'n':
      case 'P':
      case 'p': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageBuildMonitor(env);
        if (status != 0) return status;
        break;
      }
      case 'c': constraint_text = state.optarg; break;
      case 'C': observables_file = state.optarg; break;
      case 'k':
        if (Utils_str_to_int(state.optarg, &max_k) != 0) {
          StreamMgr_print_error(
              streams, "Error: max_k \"%s\" is not a valid value (must be non-negative integer).\n",
              state.optarg);
          return 1;
        }
        break;
      case 's': ptltl = true; break;
      case 'x': infinite = true; break;
      case 'w': booleanize = true; break;
      default: return UsageBuildMonitor(env);
    }
  }

  if (infinite && booleanize) {
    StreamMgr_print_error(streams, "Flags -w and -x cannot be both enabled at the same time.\n");
    return 1;
  }
  if (!infinite && !booleanize && !rv_model_built(env, StreamMgr_get_error_stream(streams))) {
    return 1;
  }

  /* The property. */
  Prop_ptr prop = NULL;
  if (selection.has_formula) {
    const int index = PropDbAccessor_prop_parse_and_add(
        PropDbAccessor_get(env), SymbTable_get(env), selection.formula.c_str(), Prop_Ltl, Nil);
    if (index == -1) return 1;
    prop = rv_fetch_prop(env, index);
    if (prop == NULL) return 1;
  } else if (selection.given > 0) {
    prop = rv_fetch_prop(env, selection.index);
    if (prop == NULL || Prop_check_type(prop, Prop_Ltl) != 0) return 1;
  }

  NodeList_ptr observables = NULL;
  if (observables_file != NULL) {
    boolean failed = false;
    observables = rv_read_observables(env, observables_file, &failed);
    if (failed) {
      NodeList_destroy(observables);
      return 1;
    }
  } else {
    observables = NodeList_create();
  }

  int result = 0;
  if (infinite) {
    if (prop == NULL) {
      StreamMgr_print_error(streams, "build_monitor: no property is given\n");
      result = UsageBuildMonitor(env);
    } else {
      result = rv_cmd_hooks.build_monitor(env, prop, max_k, ptltl, observables);
      if (result == -1) {
        StreamMgr_print_error(streams, "build_monitor: unknown option -x\n");
        result = UsageBuildMonitor(env);
      }
    }
    NodeList_destroy(observables);
    return result;
  }

  if (booleanize) {
    if (prop == NULL) {
      StreamMgr_print_error(streams, "build_monitor: no property is given\n");
      NodeList_destroy(observables);
      return UsageBuildMonitor(env);
    }
    if (rv_cmd_hooks.booleanizer_build(env) != 0) {
      StreamMgr_print_error(streams,
                            "Error: next operator applied to infinite precision variable "
                            "detected.\n");
      NodeList_destroy(observables);
      return 1;
    }
    if (!rv_model_built(env, StreamMgr_get_error_stream(streams))) {
      NodeList_destroy(observables);
      return 1;
    }
  }

  bdd_ptr constraint = NULL;
  if (constraint_text != NULL) {
    constraint = simulate_get_constraints_from_string(env, constraint_text, BddEnc_get(env),
                                                      false, true);
    if (constraint == NULL) {
      NodeList_destroy(observables);
      return 1;
    }
  }

  lsList props;
  if (prop != NULL) {
    props = lsSingleton(prop, NULL);
  } else {
    props = PropDbAccessor_get_props_of_type(PropDbAccessor_get(env), Prop_Ltl);
  }
  if (lsLength(props) == 0) {
    lsDestroy(props, NULL);
    StreamMgr_print_error(streams, "No LTL properties defined so far, cannot build monitor!\n");
    result = UsageBuildMonitor(env);
  } else if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
               RV_build_monitor_from_props(env, props, ptltl, constraint, observables);
             })) {
    result = 1;
  }

  if (constraint != NULL) bdd_free(BddEnc_get_dd_manager(BddEnc_get(env)), constraint);
  NodeList_destroy(observables);
  return result;
}

/* ---------------------------------------------------------------------- */
/* verify_property                                                         */

namespace {

/* Reads the value of -e or -O: 0, or 1 after the message. */
int rv_read_natural(KavloEnv_ptr env, const char* what, const char* text, int* value)
{
  if (Utils_str_to_int(text, value) != 0) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Error: %s \"%s\" is not a valid value (must be integer).\n", what, text);
    return 1;
  }
  if (*value < 0) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Error: %s \"%s\" is not a valid value (must be positive).\n", what, text);
    return 1;
  }
  return 0;
}

}  // namespace

int CommandVerifyProperty(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  const char* output_name = NULL;
  boolean always_reset = false;
  boolean infinite = false;
  int engine = 2;
  int optimisation = -1;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:p:lP:o:arxO:e:")) != -1) {
    switch (c) {
      case 'n':
      case 'P':
      case 'p': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageVerifyProperty(env);
        if (status != 0) return status;
        break;
      }
      case 'o': output_name = state.optarg; break;
      case 'r': always_reset = true; break;
      case 'x': infinite = true; break;
      case 'e':
        if (rv_read_natural(env, "engine", state.optarg, &engine) != 0) return 1;
        break;
      case 'O':
        if (rv_read_natural(env, "optimization", state.optarg, &optimisation) != 0) return 1;
        break;
      default: return UsageVerifyProperty(env);
    }
  }

  if (!infinite && !rv_model_built(env, NULL)) return 1;

  TraceMgr_ptr traces = TraceMgr_get(env);
  const int count = TraceMgr_get_size(traces);
  if (count == 0) {
    StreamMgr_print_error(streams, "There are no traces currently available.\n");
    return 1;
  }
  int trace_number = count;
  int from_state = 0;
  int to_state = 0;
  if (state.optind < argc) {
    const int status =
        cmd_parse_trace_slice(env, argv[state.optind], &trace_number, &from_state, &to_state);
    if (status != 0) return status;
    if (trace_number < 1 || trace_number > count) {
      StreamMgr_print_error(streams, "Invalid trace number (valid values are 1-%d).\n", count);
      return 1;
    }
  }

  /* The property. */
  Prop_ptr prop = NULL;
  if (selection.has_formula) {
    const int index = PropDbAccessor_prop_parse_and_add(
        PropDbAccessor_get(env), SymbTable_get(env), selection.formula.c_str(), Prop_Ltl, Nil);
    if (index == -1) return 1;
    prop = rv_fetch_prop(env, index);
    if (prop == NULL) return 1;
  } else if (selection.given > 0) {
    prop = rv_fetch_prop(env, selection.index);
    if (prop == NULL || Prop_check_type(prop, Prop_Ltl) != 0) return 1;
  } else {
    return UsageVerifyProperty(env);
  }

  FILE* output = NULL;
  if (output_name != NULL) {
    output = CmdOpenFile(env, output_name);
    if (output == NULL) return 1;
  }

  int result;
  boolean no_monitor;
  if (infinite) {
    result = rv_cmd_hooks.verify_trace(env, prop, traces, trace_number, from_state, to_state,
                                       output, always_reset, engine, optimisation);
    if (result == -1) {
      StreamMgr_print_error(streams, "verify_property: unknown option x\n");
      result = UsageVerifyProperty(env);
    }
    no_monitor = result != 0;
  } else {
    /* A slice outside the trace is reported by the run itself. */
    no_monitor = RV_monitor_db_get(env, prop) == NULL;
    result = RV_verify_trace(env, prop, traces, trace_number, from_state, to_state, output,
                             always_reset);
  }
  if (result != 0 && no_monitor) {
    StreamMgr_print_error(streams,
                          "Error: perhaps the monitor is not built yet (see build_monitor).\n");
  }

  if (output != NULL) Cmd_close_file(output);
  StreamMgr_reset_indent_size(streams);
  return result;
}

/* ---------------------------------------------------------------------- */
/* heartbeat                                                               */

int CommandHeartbeat(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  const char* constraint_text = NULL;
  const char* label = NULL;
  boolean reset = false;
  boolean hard = false;
  boolean infinite = false;
  boolean print_states = false;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hc:rRs:n:P:exXw")) != -1) {
    switch (c) {
      case 'n':
      case 'P': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageHeartbeat(env);
        if (status != 0) return status;
        break;
      }
      case 'c': constraint_text = state.optarg; break;
      case 's': label = state.optarg; break;
      case 'r': reset = true; break;
      case 'R':
        reset = true;
        hard = true;
        break;
      case 'x':
      case 'X': infinite = true; break;
      case 'e': print_states = true; break;
      case 'h': return UsageHeartbeat(env);
      default:
        StreamMgr_print_error(streams, "default option?!\n");
        return UsageHeartbeat(env);
    }
  }
  if (state.optind < argc) {
    StreamMgr_print_error(streams, "wrong number of arguments?!\n");
    return UsageHeartbeat(env);
  }
  if (!infinite && !rv_model_built(env, NULL)) return 1;
  if (constraint_text != NULL && label != NULL) {
    StreamMgr_print_error(streams, "Options -c and -s cannot be used at the same time\n");
    return 1;
  }
  if (selection.given == 0) {
    StreamMgr_print_error(streams, "No property number is given.\n");
    return UsageHeartbeat(env);
  }
  const int index = selection.index;
  if (rv_ltl_prop_at(env, index) == NULL) return 1;

  if (reset) {
    if (infinite) {
      if (rv_cmd_hooks.reset(env, index, hard) == -1) {
        StreamMgr_print_error(streams, "heartbeat: unknown option x\n");
        UsageHeartbeat(env);
      }
    } else {
      RV_reset_by_index(env, index, hard);
    }
  }

  /* The observation; a BDD monitor needs one. */
  if (label == NULL && constraint_text == NULL && !infinite) return UsageHeartbeat(env);
  node_ptr expression = Nil;
  bdd_ptr observation = NULL;
  if (label != NULL) {
    TraceMgr_ptr traces = TraceMgr_get(env);
    node_ptr parsed =
        TraceUtils_parse_trace_label(NodeMgr_get(env), label);
    if (parsed == Nil || !TraceMgr_is_valid_trace_label(traces, parsed)) {
      StreamMgr_print_error(streams, "Label \"%s\" is invalid\n", label);
      return 1;
    }
    Trace_ptr trace = TraceMgr_get_trace_at_index(traces, TraceUtils_label_get_trace(parsed));
    TraceIter step = TraceMgr_get_iterator_from_label(traces, parsed);
    if (infinite) {
      expression = TraceUtils_step_to_expr(trace, step, TRACE_MASK_FROZEN_STATE);
    } else {
      observation = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_FROZEN_STATE, BddEnc_get(env));
    }
  } else if (constraint_text != NULL) {
    if (infinite) {
      expression = Compile_compile_simpwff_from_string(env, SymbTable_get(env), constraint_text);
      if (expression == Nil) {
        StreamMgr_print_error(streams, "Constraints \"%s\" is invalid\n", constraint_text);
        return 1;
      }
    } else {
      observation = rv_observation_bdd(env, constraint_text);
      if (observation == NULL) return 1;
    }
  }

  int result;
  if (infinite) {
    result = rv_cmd_hooks.heartbeat(env, index, expression);
    if (result == -1) {
      StreamMgr_print_error(streams, "heartbeat: unknown option x\n");
      result = UsageHeartbeat(env);
    }
  } else {
    result = RV_heartbeat_by_index(env, index, observation);
    bdd_free(BddEnc_get_dd_manager(BddEnc_get(env)), observation);
  }

  if (print_states) {
    if (infinite) {
      result = rv_cmd_hooks.belief_states(env, index);
      if (result == -1) {
        StreamMgr_print_error(streams, "heartbeat: unknown option e\n");
        return UsageHeartbeat(env);
      }
    } else {
      result = RV_print_belief_states(env, index);
    }
  }
  return result;
}

/* ---------------------------------------------------------------------- */
/* generate_monitor                                                        */

namespace {

/* Whether the language is one of the names (case-insensitive). */
boolean rv_language_is(const char* language, std::initializer_list<const char*> names)
{
  for (const char* name : names) {
    if (Utils_strcasecmp(language, name) == 0) return true;
  }
  return false;
}

}  // namespace

int CommandGenerateMonitor(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  int level = 3;
  std::string language = "C";
  std::string file_name = "monitor";
  std::string module_name = "rvsynth";
  const char* vars_text = NULL;
  boolean partial = false;
  boolean booleanize = false;
  boolean symbolic = false;
  boolean infinite = false;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:P:l:L:c:C:v:po:m:Sxw")) != -1) {
    switch (c) {
      case 'n':
      case 'P': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageGenerateMonitor(env);
        if (status != 0) return status;
        break;
      }
      case 'l':
        if (Utils_str_to_int(state.optarg, &level) != 0) {
          StreamMgr_print_error(streams,
                                "Error: level \"%s\" is not a valid value (must be integer).\n",
                                state.optarg);
          return UsageGenerateMonitor(env);
        }
        if (level < 1 || level > 4) {
          StreamMgr_print_error(streams, "Error: level %d is invalid (must be 1 to 4).\n", level);
          return UsageGenerateMonitor(env);
        }
        break;
      case 'L': language = state.optarg; break;
      case 'o': file_name = state.optarg; break;
      case 'm': module_name = state.optarg; break;
      case 'v': vars_text = state.optarg; break;
      case 'p': partial = true; break;
      case 'w': booleanize = true; break;
      case 'S': symbolic = true; break;
      case 'x':
        infinite = true;
        symbolic = true;
        break;
      case 'c':
        StreamMgr_print_error(streams, "The -c parameter has been moved to buld_monitor\n");
        return UsageGenerateMonitor(env);
      case 'C':
        StreamMgr_print_error(streams, "The -C parameter has been moved to buld_monitor\n");
        return UsageGenerateMonitor(env);
      default: return UsageGenerateMonitor(env);
    }
  }
  if (selection.given == 0) return UsageGenerateMonitor(env);
  Prop_ptr prop = rv_fetch_prop(env, selection.index);
  if (prop == NULL) return 1;
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop);
  if (monitor == NULL) {
    StreamMgr_print_error(streams, "There's no monitor built yet!\n");
    return 1;
  }

  const char* lang = language.c_str();
  if (booleanize && !rv_language_is(lang, {"c", "python", "fmu", "fmu2", "fmu3"})) {
    StreamMgr_print_error(
        streams,
        "Error: the -w booleanizer wrapper is not supported for target language \"%s\".\n"
        "       -w is currently supported only for C, Python and FMU/FMU2/FMU3.\n"
        "       See the Tesk user manual (\"Code generation\") for details.\n",
        lang);
    return 1;
  }

  /* The C and Python generators synthesise the automaton themselves. */
  if (!rv_language_is(lang, {"c", "python"})) {
    int synthesis = -1;
    if (!ErrorMgr_guard(ErrorMgr_get(env),
                        [&] { synthesis = RV_synth(monitor, level, level <= 2, partial); })) {
      synthesis = 1;
    }
    if (synthesis != 0) {
      StreamMgr_print_error(streams, "Monitor synthesis failed.\n");
      return synthesis;
    }
  }

  /* The cube of the variables of generated code. */
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  bdd_ptr cube = NULL;
  if (!infinite) {
    if (vars_text != NULL && RV_monitor_is_partial(monitor)) {
      StreamMgr_print_error(streams,
                            "-v of generate_monitor is incompatible with -C of build_monitor.\n");
      return 1;
    }
    if (vars_text != NULL) {
      cube = simulate_get_constraints_from_string(env, vars_text, BddEnc_get(env), false, true);
      if (cube == NULL) return 1;
    } else {
      cube = bdd_dup(RV_monitor_get_obs_cube(monitor));
    }
  }

  /* The built-in targets; every other one is offered to the
     code-generation hook. */
  int result = 1;
  if (rv_language_is(lang, {"c"})) {
    if (booleanize) {
      StreamMgr_print_error(streams,
                            "Error: -w needs the booleanizer, which this build does not have.\n");
      if (cube != NULL) bdd_free(dd, cube);
      return 1;
    }
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          result = RV_generate_c_code(monitor, ".", file_name.c_str(), level, partial, cube,
                                      level <= 2, true, symbolic, infinite, booleanize, NULL,
                                      NULL);
        })) {
      result = 1;
    }
  } else if (rv_language_is(lang, {"dot"})) {
    if (!ErrorMgr_guard(ErrorMgr_get(env),
                        [&] { result = RV_generate_dot_code(monitor, file_name.c_str(), level); })) {
      result = 1;
    }
  } else if (rv_language_is(lang, {"python"})) {
    if (booleanize) {
      StreamMgr_print_error(streams,
                            "Error: -w needs the booleanizer, which this build does not have.\n");
      if (cube != NULL) bdd_free(dd, cube);
      return 1;
    }
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          result = RV_generate_python_code(monitor, NULL, file_name.c_str(), level, partial, cube,
                                           booleanize, NULL);
        })) {
      result = 1;
    }
  } else if (rv_language_is(lang, {"zdl"})) {
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          result = RV_generate_zdl_code(monitor, file_name.c_str(), level, partial, level <= 2,
                                        cube);
        })) {
      result = 1;
    }
  } else {
    result = rv_cmd_hooks.codegen_target(lang, monitor, module_name.c_str(), file_name.c_str(),
                                         level, partial, cube, booleanize);
    if (result == -1) {
      StreamMgr_print_error(streams, "Invalid target language: %s\n", lang);
      if (cube != NULL) bdd_free(dd, cube);
      return UsageGenerateMonitor(env);
    }
  }
  if (result != 0) {
    StreamMgr_print_error(streams, "Code generation failed for unknown reasons.\n");
  }
  if (cube != NULL) bdd_free(dd, cube);
  return result;
}

/* ---------------------------------------------------------------------- */
/* verify_constraint                                                       */

int CommandVerifyConstraint(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  const char* constraint_text = NULL;
  boolean infinite = false;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hc:n:P:x")) != -1) {
    switch (c) {
      case 'n':
      case 'P': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageVerifyConstraint(env);
        if (status != 0) return status;
        break;
      }
      case 'c': constraint_text = state.optarg; break;
      case 'x': infinite = true; break;
      default: return UsageVerifyConstraint(env);
    }
  }
  if (state.optind < argc) return UsageVerifyConstraint(env);
  if (!infinite && !rv_model_built(env, NULL)) return 1;
  if (selection.given == 0) {
    StreamMgr_print_error(streams, "No property number is given.\n");
    return UsageVerifyConstraint(env);
  }
  const int index = selection.index;
  if (rv_ltl_prop_at(env, index) == NULL) return 1;

  node_ptr constraint = Nil;
  if (constraint_text != NULL) {
    if (rv_cmd_hooks.no_booleanizer(env) != 0) {
      constraint = Compile_compile_simpwff_from_string(env, SymbTable_get(env), constraint_text);
    } else {
      rv_cmd_log_text(env, "Starting booleanization of constraint: %s\n", constraint_text);
      constraint = rv_cmd_hooks.booleanize(env, constraint_text);
      if (constraint != Nil && rv_cmd_verbose(env)) {
        char* printed = MasterPrinter_sprint_node(MasterPrinter_get(env), constraint);
        rv_cmd_log_text(env, "Constraint booleanized: %s\n", printed);
        free(printed);
      }
    }
    if (constraint == Nil) return 1;
  }

  if (infinite) return rv_cmd_hooks.constraint_check(env, index, constraint);
  return RV_print_constraint_in_belief_states(env, index, constraint);
}

/* ---------------------------------------------------------------------- */
/* state_estimation                                                        */

int CommandStateEstimation(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  RvSelection selection;
  boolean infinite = false;

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hxn:P:")) != -1) {
    switch (c) {
      case 'n':
      case 'P': {
        const int status = rv_select_option(env, selection, c, state.optarg);
        if (status == -2) return UsageStateEstimation(env);
        if (status != 0) return status;
        break;
      }
      case 'x': infinite = true; break;
      default: return UsageStateEstimation(env);
    }
  }
  if (state.optind < argc) return UsageStateEstimation(env);
  if (!infinite && !rv_model_built(env, NULL)) return 1;
  if (selection.given == 0) {
    StreamMgr_print_error(streams, "No property number is given.\n");
    return UsageStateEstimation(env);
  }
  const int index = selection.index;
  if (rv_ltl_prop_at(env, index) == NULL) return 1;
  if (infinite) return rv_cmd_hooks.belief_states(env, index);
  return RV_print_belief_states(env, index);
}

/* ---------------------------------------------------------------------- */
/* State estimation of BDD monitors                                        */

/* The monitor of the property at the index, or null after a message. */
static RV_monitor_ptr rv_cmd_monitor_at(KavloEnv_ptr env, int index)
{
  Prop_ptr prop = rv_fetch_prop(env, index);
  if (prop == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "There's no property at this index!\n");
    return NULL;
  }
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop);
  if (monitor == NULL) StreamMgr_print_error(StreamMgr_get(env), "There's no monitor built!\n");
  return monitor;
}

int RV_print_belief_states(KavloEnv_ptr env, int index)
{
  RV_monitor_ptr monitor = rv_cmd_monitor_at(env, index);
  if (monitor == NULL) return 1;
  NodeList_ptr samples = RV_monitor_get_belief_states(monitor);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  for (NodeListIter it = NodeList_get_first_iter(samples); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr sample = NodeList_get_elem_at(samples, it);
    /* Nothing to show when every model variable is observed. */
    if (sample == Nil) continue;
    char* text = MasterPrinter_sprint_node(printer, sample);
    if (rv_cmd_hooks.no_booleanizer(env) == 0) {
      node_ptr plain = rv_cmd_hooks.debooleanize(env, text);
      if (plain != Nil) {
        free(text);
        text = MasterPrinter_sprint_node(printer, plain);
      }
    }
    StreamMgr_print_output(StreamMgr_get(env), "%s\n", text);
    free(text);
    NodeMgr_free_list(nodemgr, sample);
  }
  NodeList_destroy(samples);
  return 0;
}

int RV_print_constraint_in_belief_states(KavloEnv_ptr env, int index, node_ptr constraint)
{
  RV_monitor_ptr monitor = rv_cmd_monitor_at(env, index);
  if (monitor == NULL) return 1;
  if (constraint == Nil) constraint = ExprMgr_true(ExprMgr_get(env));
  boolean inside = false;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
        inside = RV_monitor_is_constraint_in_belief_states(monitor, constraint);
      })) {
    return 1;
  }
  char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), constraint);
  StreamMgr_print_output(StreamMgr_get(env),
                         inside ? "Constraint %s is in belief states.\n"
                                : "Constraint %s is not in belief states.\n",
                         text);
  free(text);
  return 0;
}
