/* The model-checking commands: check_ctlspec, check_invar, check_compute,
   check_pslspec, _language_emptyness and compute (the model-checking
   package), and check_ltlspec (the LTL package). Each selects one
   property, a new formula or every property of its type, checks that the
   compilation has gone far enough, optionally sends its output to the
   pager or a file, and hands the work to the property database and the
   checkers. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/mc/mc.h"
#include "base/core/mc/mcInvar.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trans/TransType.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdArgs.h"
#include "base/shell/cmd/cmdInt.h"

/* ---------------------------------------------------------------------- */
/* Shared selection and redirection                                        */

/* What the options of a check command chose. */
struct McCmdSelection {
  int index = -1;
  boolean has_index = false; /* -n or -P */
  boolean has_formula = false;
  std::string formula;
  boolean use_pager = false;
  boolean has_file = false;
  std::string file_name;
};

/* The scan result of one option of the common set: handled, refused
   (print the usage) or failed (return 1 at once). */
typedef enum McCmdScan_TAG { MC_CMD_HANDLED, MC_CMD_REFUSED, MC_CMD_FAILED, MC_CMD_OTHER } McCmdScan;

/* Scans one of the options m, o, n, p, P. */
static McCmdScan mc_cmd_scan_common(KavloEnv_ptr env, int c, const char* arg, McCmdSelection* sel)
{
  switch (c) {
    case 'o':
      if (sel->use_pager) return MC_CMD_REFUSED;
      sel->has_file = true;
      sel->file_name = arg;
      StreamMgr_print_output(StreamMgr_get(env), "Output to file: %s\n", arg);
      return MC_CMD_HANDLED;
    case 'm':
      if (sel->has_file) return MC_CMD_REFUSED;
      sel->use_pager = true;
      return MC_CMD_HANDLED;
    case 'n':
      if (sel->has_formula || sel->has_index) return MC_CMD_REFUSED;
      sel->index = cmd_parse_property_index(PropDbAccessor_get(env), arg);
      if (sel->index == -1) return MC_CMD_FAILED;
      sel->has_index = true;
      return MC_CMD_HANDLED;
    case 'p':
      if (sel->has_index || sel->has_formula) return MC_CMD_REFUSED;
      sel->has_formula = true;
      sel->formula = arg;
      return MC_CMD_HANDLED;
    case 'P':
      if (sel->has_formula || sel->has_index) return MC_CMD_REFUSED;
      sel->index = PropDbAccessor_prop_parse_name(PropDbAccessor_get(env), arg);
      if (sel->index == -1) {
        StreamMgr_print_error(StreamMgr_get(env), "No property named \"%s\"\n", arg);
        return MC_CMD_FAILED;
      }
      sel->has_index = true;
      return MC_CMD_HANDLED;
    default:
      return MC_CMD_OTHER;
  }
}

/* The output redirected to the pager or the file for the rest of a
   command, and put back when the object goes. */
class McCmdRedirection {
 public:
  McCmdRedirection(KavloEnv_ptr env, const McCmdSelection& sel) : env_(env)
  {
    if (!sel.use_pager && !sel.has_file) return;
    is_file_ = sel.has_file;
    if (Cmd_redirect_output_keep_previous(env, sel.use_pager ? NULL : sel.file_name.c_str(),
                                          &previous_) != 0) {
      failed_ = true;
      return;
    }
    active_ = true;
  }
  ~McCmdRedirection()
  {
    if (active_) Cmd_restore_output(env_, is_file_, previous_);
  }
  McCmdRedirection(const McCmdRedirection&) = delete;
  McCmdRedirection& operator=(const McCmdRedirection&) = delete;
  boolean failed() const { return failed_; }

 private:
  KavloEnv_ptr env_;
  FILE* previous_ = NULL;
  boolean is_file_ = false;
  boolean active_ = false;
  boolean failed_ = false;
};

/* Verification under a frame: 1 when an error unwound to it. */
template <typename Work>
static int mc_cmd_guarded(KavloEnv_ptr env, Work&& work)
{
  int result = 0;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = work(); })) result = 1;
  return result;
}

/* Steps 1 to 6 of the check commands: the formula added and verified, the
   selected property verified after its type is checked, or every property
   of the type. */
static int mc_cmd_verify(KavloEnv_ptr env, const McCmdSelection& sel, Prop_Type type)
{
  McCmdRedirection redirect(env, sel);
  if (redirect.failed()) return 1;
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  if (sel.has_formula) {
    const int index = PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), sel.formula.c_str(), type, Nil);
    if (index == -1) return 1;
    return mc_cmd_guarded(env, [&] {
      PropDbAccessor_verify_prop_at_index(db, index);
      return 0;
    });
  }
  if (sel.has_index) {
    if (Prop_check_type(PropDbAccessor_get_prop_at_index(db, sel.index), type) != 0) return 1;
    return mc_cmd_guarded(env, [&] {
      PropDbAccessor_verify_prop_at_index(db, sel.index);
      return 0;
    });
  }
  return mc_cmd_guarded(env, [&] {
    if (type == Prop_Ltl) {
      PropDbAccessor_ordered_verify_all_type(db, type);
    }
    else if (opt_use_coi_size_sorting(OptsHandler_get(env))) {
      PropDbAccessor_verify_all_type_ordered(db, FlatHierarchy_get(env), type);
    }
    else {
      PropDbAccessor_verify_all_type(db, type);
    }
    return 0;
  });
}

/* The common form of check_ctlspec, check_ltlspec, check_compute, compute
   and check_pslspec up to the prerequisite: true when the command may go
   on, otherwise *result holds its result. */
static boolean mc_cmd_scan(KavloEnv_ptr env, int argc, char** argv, const char* const* usage,
                           McCmdSelection* sel, int* result)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hmo:n:p:P:")) != -1) {
    switch (mc_cmd_scan_common(env, c, state.optarg, sel)) {
      case MC_CMD_HANDLED: break;
      case MC_CMD_FAILED: *result = 1; return false;
      default: *result = cmd_usage(env, usage); return false;
    }
  }
  if (state.optind < argc) {
    *result = cmd_usage(env, usage);
    return false;
  }
  return true;
}

static boolean mc_cmd_model_built(KavloEnv_ptr env)
{
  return Compile_check_if_model_was_built(env, cmd_err(env), false) == 0;
}

/* ---------------------------------------------------------------------- */
/* check_ctlspec, check_compute, compute, check_pslspec                    */

static const char* const check_ctlspec_usage[] = {
    "usage: check_ctlspec [-h] [-m | -o file] [-n number | -p \"ctl-expr\" | -P \"name\"]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -m \t\t\tPipes output through the program specified\n",
    "      \t\t\tby the \"PAGER\" environment variable if defined,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the generated output to \"file\".\n",
    "   -n number\t\tChecks only the SPEC with the given index number.\n",
    "   -p \"ctl-expr\"\tChecks only the given CTL formula.\n",
    "   -P \"name\"\t\tChecks only the SPEC with the given name\n",
    NULL};

static int CommandCheckCtlspec(KavloEnv_ptr env, int argc, char** argv)
{
  McCmdSelection sel;
  int result = 0;
  if (!mc_cmd_scan(env, argc, argv, check_ctlspec_usage, &sel, &result)) return result;
  if (!mc_cmd_model_built(env)) return 1;
  return mc_cmd_verify(env, sel, Prop_Ctl);
}

#define MC_CMD_COMPUTE_USAGE_TAIL                                                        \
  "   -h \t\t\tPrints the command usage.\n",                                             \
      "   -m \t\t\tPipes output through the program specified by\n",                     \
      "      \t\t\tthe \"PAGER\" shell variable if defined,\n",                           \
      "      \t\t\telse through the UNIX command \"more\".\n",                            \
      "   -o file\t\tWrites the generated output to \"file\".\n",                         \
      "   -n number\t\tConsiders only the compute expression with the given index number.\n", \
      "   -p \"compute-expr\"\tComputes the given expression.\n",                          \
      "   -P name\t\tConsiders only the compute expression with the given name.\n", NULL

static const char* const check_compute_usage[] = {
    "usage: check_compute [-h] [-m | -o file] [-n number | -p \"compute-expr\" | -P \"name\"]\n",
    MC_CMD_COMPUTE_USAGE_TAIL};

static const char* const compute_usage[] = {
    "usage: compute [-h] [-m | -o file] [-n number | -p \"compute-expr\" | -P \"name\"]\n",
    MC_CMD_COMPUTE_USAGE_TAIL};

static int mc_cmd_compute(KavloEnv_ptr env, int argc, char** argv, const char* const* usage)
{
  McCmdSelection sel;
  int result = 0;
  if (!mc_cmd_scan(env, argc, argv, usage, &sel, &result)) return result;
  if (!mc_cmd_model_built(env)) return 1;
  return mc_cmd_verify(env, sel, Prop_Compute);
}

static int CommandCheckCompute(KavloEnv_ptr env, int argc, char** argv)
{
  return mc_cmd_compute(env, argc, argv, check_compute_usage);
}

static int CommandCompute(KavloEnv_ptr env, int argc, char** argv)
{
  const int result = mc_cmd_compute(env, argc, argv, compute_usage);
  StreamMgr_print_error(StreamMgr_get(env),
                        "\nWarning: command 'compute' is deprecated, use 'check_compute' instead.\n");
  return result;
}

static const char* const check_pslspec_usage[] = {
    "usage: check_pslspec [-h] [-m | -o file] [-n number | -p \"psl-expr\" | -P \"name\"]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -m \t\t\tPipes output through the program specified\n",
    "      \t\t\tby the \"PAGER\" environment variable if defined,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the generated output to \"file\".\n",
    "   -n number\t\tChecks only the PSLSPEC with the given index number.\n",
    "   -p \"psl-expr\"\tChecks only the given PSL formula.\n",
    "   -P \"name\"\t\tChecks only the PSLSPEC with the given name.\n",
    NULL};

static int CommandCheckPslspec(KavloEnv_ptr env, int argc, char** argv)
{
  McCmdSelection sel;
  int result = 0;
  if (!mc_cmd_scan(env, argc, argv, check_pslspec_usage, &sel, &result)) return result;
  if (Compile_check_if_encoding_was_built(env, cmd_err(env)) != 0) return 1;
  McCmdRedirection redirect(env, sel);
  if (redirect.failed()) return 1;
  int index = sel.has_index ? sel.index : -1;
  if (sel.has_formula) {
    index = PropDbAccessor_prop_parse_and_add(PropDbAccessor_get(env), SymbTable_get(env),
                                              sel.formula.c_str(), Prop_Psl, Nil);
    if (index == -1) return 1;
  }
  return Mc_check_psl_spec(env, index);
}

/* ---------------------------------------------------------------------- */
/* check_ltlspec                                                           */

static const char* const check_ltlspec_usage[] = {
    "usage: check_ltlspec [-h] [-m | -o file] [-n number | -p \"ltl_expr\" | -P \"name\"]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -m \t\t\tPipes output through the program specified by\n",
    "      \t\t\tthe \"PAGER\" environment variable if any,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the debugger output to \"file\".\n",
    "   -n number\t\tChecks only the LTLSPEC with the given index number.\n",
    "   -p \"ltl-expr\"\tChecks only the given LTL formula.\n",
    "   -P \"name\"\t\tChecks only the LTLSPEC with the given name.\n",
    NULL};

static int CommandCheckLtlspec(KavloEnv_ptr env, int argc, char** argv)
{
  McCmdSelection sel;
  int result = 0;
  if (!mc_cmd_scan(env, argc, argv, check_ltlspec_usage, &sel, &result)) return result;
  StreamMgr_ptr streams = StreamMgr_get(env);
  cmp_struct_ptr cmps = cmp_struct_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (cmps == NULL || !cmp_struct_get_read_model(cmps)) {
    StreamMgr_print_error(streams, "A model must be read before. Use the \"read_model\" command.\n");
    return 1;
  }
  if (!cmp_struct_get_encode_variables(cmps)) {
    StreamMgr_print_error(streams,
                          "The variables must be built before. Use the \"encode_variables\" command.\n");
    return 1;
  }
  if (!cmp_struct_get_build_model(cmps) && !opt_cone_of_influence(opts)) {
    const char* method = TransType_to_string((TransType)get_partition_method(opts));
    StreamMgr_print_error(streams, "The current partition method %s has not yet be computed.\n", method);
    StreamMgr_print_error(streams, "Use \t \"build_model -f -m %s\"\nto build the transition relation.\n",
                          method);
    return 1;
  }
  return mc_cmd_verify(env, sel, Prop_Ltl);
}

/* ---------------------------------------------------------------------- */
/* check_invar                                                             */

static const char* const check_invar_usage[] = {
    "usage: check_invar [-h] [-m| -o file] [-s strategy] [-e heuristic] [-t number] [-k number] "
    "[-j heuristic] [-n number | -p \"invar-expr\" | -P \"name\"]\n",
    "   -h \t\t\tPrints the command usage.\n",
    "   -s \t\t\tForce the analysis strategy (Overrides options). Possible values are {'forward', "
    "'backward', 'forward-backward', 'bdd-bmc'}\n",
    "   -e \t\t\tForce the heuristic in case of forward-backward strategy (Overrides options). "
    "Possible values are {'zigzag', 'smallest'}\n",
    "   -t \t\t\tWhen using the mixed BDD and BMC approach specify the heuristic threshold\n",
    "   -k \t\t\tWhen using the mixed BDD and BMC approach specify the BMC max k\n",
    "   -j \t\t\tSpecify the heuristic used to switch from BDD to BMC. Possible values are "
    "{'steps', 'size'}\n",
    "   -m \t\t\tPipes output through the program specified by\n",
    "      \t\t\tthe \"PAGER\" shell variable if defined,\n",
    "      \t\t\telse through the UNIX command \"more\".\n",
    "   -o file\t\tWrites the generated output to \"file\".\n",
    "   -n number\t\tchecks only the INVARSPEC with the given index number.\n",
    "   -p \"invar-expr\"\tchecks only the given invariant formula.\n",
    "   -P \"name\"\t\tchecks only the INVARSPEC with the given name.\n",
    NULL};

/* The position of a word in the list, or -1. */
static int mc_cmd_word_index(const char* word, const char* const* words, int count)
{
  for (int i = 0; i < count; ++i) {
    if (strcmp(word, words[i]) == 0) return i;
  }
  return -1;
}

static int CommandCheckInvar(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  static const char* const strategies[] = {"forward", "backward", "forward-backward", "bdd-bmc"};
  static const char* const fb_heuristics[] = {"zigzag", "smallest"};
  static const char* const switch_heuristics[] = {"steps", "size"};

  McCmdSelection sel;
  InvarCheckParams params;
  InvarCheckParams_from_options(&params, env);
  boolean has_s = false, has_e = false, has_j = false, has_k = false, has_t = false;
  /* The first of -j, -t, -k on the line, for the refusal outside
     bdd-bmc. */
  char first_bmc_option = 0;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hbt:k:j:e:s:mo:n:p:P:")) != -1) {
    switch (mc_cmd_scan_common(env, c, state.optarg, &sel)) {
      case MC_CMD_HANDLED: continue;
      case MC_CMD_FAILED: return 1;
      case MC_CMD_REFUSED: return cmd_usage(env, check_invar_usage);
      case MC_CMD_OTHER: break;
    }
    switch (c) {
      case 's': {
        if (has_s) StreamMgr_print_error(streams, "You cannot specify -s more than once!\n");
        has_s = true;
        const int strategy = mc_cmd_word_index(state.optarg, strategies, 4);
        if (strategy < 0) {
          StreamMgr_print_error(streams,
                                "Wrong strategy specified; you must choose between {'forward', "
                                "'backward', 'forward-backward', 'bdd-bmc'}.\n");
          return 1;
        }
        params.strategy = strategy;
        break;
      }
      case 'e': {
        if (has_e) StreamMgr_print_error(streams, "You cannot specify -e more than once!\n");
        has_e = true;
        const int heuristic = mc_cmd_word_index(state.optarg, fb_heuristics, 2);
        if (heuristic < 0) {
          StreamMgr_print_error(streams, "Wrong heuristic specified; you must choose between "
                                         "{'zigzag', 'smallest'}.\n");
          return 1;
        }
        params.fb_heuristic = heuristic;
        break;
      }
      case 'j': {
        if (has_j) StreamMgr_print_error(streams, "You cannot specify -j more than once!\n");
        has_j = true;
        if (first_bmc_option == 0) first_bmc_option = 'j';
        const int heuristic = mc_cmd_word_index(state.optarg, switch_heuristics, 2);
        if (heuristic < 0) {
          StreamMgr_print_error(streams, "Wrong heuristic specified; you must choose between "
                                         "{'steps', 'size'}.\n");
          return 1;
        }
        params.bdd2bmc_heuristic = heuristic;
        break;
      }
      case 'k':
        if (has_k) StreamMgr_print_error(streams, "You cannot specify -k more than once!\n");
        has_k = true;
        if (first_bmc_option == 0) first_bmc_option = 'k';
        if (sscanf(state.optarg, "%d", &params.bmc_length) != 1) {
          StreamMgr_print_error(streams, "You must specify a valid integer number as BMC k\n");
          return 1;
        }
        break;
      case 't':
        if (has_t) StreamMgr_print_error(streams, "You cannot specify -t more than once!\n");
        has_t = true;
        if (first_bmc_option == 0) first_bmc_option = 't';
        if (sscanf(state.optarg, "%d", &params.threshold) != 1) {
          StreamMgr_print_error(streams, "You must specify a valid number as threshold\n");
          return 1;
        }
        break;
      default:
        return cmd_usage(env, check_invar_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, check_invar_usage);

  if (!mc_cmd_model_built(env)) return 1;
  if (params.strategy == BDD_BMC) {
    /* The mixed strategy hands over to bounded model checking, which this
       build does not have: refuse rather than check with BDDs alone. */
    StreamMgr_print_error(streams,
                          "The bdd-bmc strategy needs bounded model checking, which is not "
                          "available in this build.\n");
    return 1;
  }
  if (has_e && params.strategy != FORWARD_BACKWARD) {
    StreamMgr_print_error(streams,
                          "Unable to use an heuristic without forward-backward or bdd-bmc strategy.\n");
    return 1;
  }
  if (has_s && first_bmc_option != 0) {
    static const struct {
      char option;
      const char* message;
    } refusals[] = {
        {'j', "Unable to use an heuristic for bdd-bmc while not in bdd-bmc strategy!\n"},
        {'t', "Unable to use an heuristic threshold for bdd-bmc while not in bdd-bmc strategy!\n"},
        {'k', "Unable to set BMC k while not in bdd-bmc strategy!\n"}};
    for (const auto& r : refusals) {
      if (r.option == first_bmc_option) StreamMgr_print_error(streams, "%s", r.message);
    }
    return 1;
  }

  McCmdRedirection redirect(env, sel);
  if (redirect.failed()) return 1;
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  Prop_ptr prop = NULL;
  if (sel.has_formula) {
    const int index =
        PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), sel.formula.c_str(), Prop_Invar, Nil);
    if (index == -1) return 1;
    prop = PropDbAccessor_get_prop_at_index(db, index);
  }
  else if (sel.has_index) {
    prop = PropDbAccessor_get_prop_at_index(db, sel.index);
    if (Prop_check_type(prop, Prop_Invar) != 0) return 1;
  }
  return Mc_check_invar_with_params(env, prop, &params);
}

/* ---------------------------------------------------------------------- */
/* _language_emptyness                                                     */

static const char* const language_emptyness_usage[] = {
    "usage: _language_emptyness [-h] [-v] [-a]\n", "   -h \t\tPrints the command usage.\n",
    "   -v \t\tPrints some information on the list of initial fair states.\n",
    "   -a \t\tChecks all initial states for being fair states.\n",
    "      \t\tOtherwise checks for the existence of at least a fair initial state.\n", NULL};

static int CommandLanguageEmptyness(KavloEnv_ptr env, int argc, char** argv)
{
  boolean all = false, verbose = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hva")) != -1) {
    switch (c) {
      case 'a': all = true; break;
      case 'v': verbose = true; break;
      default: return cmd_usage(env, language_emptyness_usage);
    }
  }
  if (Compile_check_if_model_was_built(env, cmd_err(env), true) != 0) return 1;
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (all && get_oreg_justice_emptiness_bdd_algorithm(OptsHandler_get(env)) ==
                 BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD) {
    StreamMgr_print_error(streams, "Forward Emerson-Lei cannot be used to check whether all "
                                   "initial states are fair.\n");
    return 1;
  }
  static const char rule[] =
      "######################################################################\n";
  StreamMgr_print_output(streams, "%s", rule);
  const int result =
      mc_cmd_guarded(env, [&] { return Mc_CheckLanguageEmptiness(env, BddFsm_get(env), all, verbose); });
  StreamMgr_print_output(streams, "%s", rule);
  return result;
}

/* ---------------------------------------------------------------------- */

void McCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "check_ctlspec", CommandCheckCtlspec, 0, 1);
  Cmd_command_add(env, "check_invar", CommandCheckInvar, 0, 1);
  Cmd_command_add(env, "check_compute", CommandCheckCompute, 0, 1);
  Cmd_command_add(env, "check_pslspec", CommandCheckPslspec, 0, 1);
  Cmd_command_add(env, "_language_emptyness", CommandLanguageEmptyness, 0, 1);
  Cmd_command_add(env, "compute", CommandCompute, 0, 1);
}

void McCmd_quit(KavloEnv_ptr env)
{
  const char* const names[] = {"check_ctlspec",       "check_invar", "check_compute",
                               "check_pslspec", "_language_emptyness", "compute"};
  for (const char* name : names) {
    if (!Cmd_command_remove(env, name)) {
      ErrorMgr_internal_error(ErrorMgr_get(env), "Error while deinitializing commands in MC\n");
    }
  }
}

void LtlCmd_init(KavloEnv_ptr env) { Cmd_command_add(env, "check_ltlspec", CommandCheckLtlspec, 0, 0); }
