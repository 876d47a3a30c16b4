#include "base/core/bmc/sbmc/sbmcBmc.h"

#include <set>
#include <string>
#include <vector>

#include "base/core/be/BeCnf.h"
#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcDump.h"
#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/sbmcTableau.h"
#include "base/core/bmc/sbmc/sbmcTableauInc.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/mc/mc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/rewriters/WffRewriterBase.h"

namespace {

/* The rewritten property of a check with its BE FSM, and the rewriter,
   updated and destroyed on every exit. */
class RewrittenProp {
 public:
  RewrittenProp(KavloEnv_ptr env, Prop_ptr prop)
  {
    if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_bmc(env, prop);
    if (Prop_get_be_fsm(prop) == NULL) Prop_set_environment_fsms(env, prop);
    rewriter = Prop_Rewriter_create(env, prop, WFF_REWRITE_METHOD_DELAYED,
                                    WFF_REWRITE_INPUTS_AND_NEXT, PROP_REWRITER_FSM_BE,
                                    BASE_ENC(BddEnc_get(env)));
    p = Prop_Rewriter_rewrite(rewriter);
  }
  ~RewrittenProp() { finish(); }
  void finish()
  {
    if (rewriter == NULL) return;
    Prop_Rewriter_update_original_property(rewriter);
    Prop_Rewriter_destroy(rewriter);
    rewriter = NULL;
  }
  Prop_ptr p = NULL;

 private:
  Prop_Rewriter_ptr rewriter = NULL;
};

/* The BE FSM of the property, or the model's. */
BeFsm_ptr prop_be_fsm(KavloEnv_ptr env, Prop_ptr p)
{
  BeFsm_ptr fsm = Prop_get_be_fsm(p);
  if (fsm == NULL) fsm = BeFsm_get(env);
  if (fsm == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  return fsm;
}

/* The loop-variable layer of the one-problem check, removed on every
   exit. */
class LoopVarLayer {
 public:
  LoopVarLayer(BddEnc_ptr bdd_enc, BeFsm_ptr be_fsm) : bdd_enc(bdd_enc), be_fsm(be_fsm)
  {
    sbmc_create_loop_var_layer(bdd_enc, be_fsm);
    active = true;
  }
  ~LoopVarLayer() { remove(); }
  void remove()
  {
    if (!active) return;
    active = false;
    sbmc_remove_loop_var_layer(bdd_enc, be_fsm);
  }

 private:
  BddEnc_ptr bdd_enc;
  BeFsm_ptr be_fsm;
  bool active = false;
};

NodeList_ptr trace_symbols(KavloEnv_ptr env, Prop_ptr p)
{
  BoolSexpFsm_ptr bfsm = Prop_get_bool_sexp_fsm(p);
  if (bfsm == NULL) bfsm = BoolSexpFsm_get(env);
  return SexpFsm_get_symbols_list(SEXP_FSM(bfsm));
}

void print_verdict(KavloEnv_ptr env, Prop_ptr p, const char* verdict)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "-- ");
  mc_print_specification(out, p, get_prop_print_method(OptsHandler_get(env)));
  OStream_printf(out, "%s", verdict);
}

void log_for_prop(KavloEnv_ptr env, Prop_ptr p)
{
  if (!opt_verbose_level_gt(OptsHandler_get(env), 2)) return;
  Logger_ptr logger = Logger_get(env);
  Logger_log(logger, " for ");
  mc_print_specification(StreamMgr_get_error_ostream(StreamMgr_get(env)), p,
                         get_prop_print_method(OptsHandler_get(env)));
}

[[noreturn]] void unexpected_result(KavloEnv_ptr env, SatSolverResult result, const char* who)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (result == SAT_RESULT_INTERNAL_ERROR) {
    ErrorMgr_internal_error(
        errmgr, "Sorry, solver answered with a fatal Internal Failure during problem solving.\n");
  }
  if (result == SAT_RESULT_TIMEOUT || result == SAT_RESULT_MEMOUT) {
    ErrorMgr_internal_error(errmgr,
                            "Sorry, solver ran out of resources and aborted the execution.\n");
  }
  ErrorMgr_internal_error(errmgr, "%s", who);
}

/* The loop of a satisfying model of the one-problem encoding: the 0-based
   position that is a copy of state k, or -1. */
int model_loop_position(BeEnc_ptr be_enc, SatSolver_ptr solver, int k, int la)
{
  if (Bmc_Utils_IsNoLoopback(la)) return -1;
  if (!Bmc_Utils_IsAllLoopbacks(la)) return la;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(be_enc));
  node_ptr lv = sbmc_get_loop_var(env);
  if (lv == Nil) return -1;
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  std::set<int> positive;
  Slist_ptr model = SatSolver_get_model(solver);
  for (SlistIter it = Slist_first(model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int lit = (int)(intptr_t)SlistIter_element(it);
    if (lit > 0) positive.insert(lit);
  }
  for (int j = 0; j < k; ++j) {
    const int index = BeEnc_index_of_var(be_enc, BeEnc_timed_var_of_name(be_enc, lv, j));
    const int lit = Be_Index_to_CnfLiteral(mgr, index);
    if (lit > 0 && positive.count(lit) > 0) return j;
  }
  return -1;
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* One problem per bound                                                  */

int Sbmc_gen_solve_ltl(KavloEnv_ptr env, Prop_ptr prop, int k, int l, boolean must_inc_length,
                       boolean must_solve, boolean dump, const char* dump_template)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Logger_ptr logger = Logger_get(env);
  BddEnc_ptr bdd_enc = BddEnc_get(env);
  RewrittenProp rw(env, prop);
  Prop_ptr p = rw.p;
  BeFsm_ptr be_fsm = prop_be_fsm(env, p);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  LoopVarLayer layer(bdd_enc, be_fsm);
  const int cnf_alg = get_rbc2cnf_algorithm(opts);

  const int first = must_inc_length ? 0 : k;
  node_ptr f = Nil;
  for (int b = first; b <= k; ++b) {
    const int la = Bmc_Utils_RelativeToAbsoluteLoop(l, b);
    char text[16];
    Bmc_Utils_ConvertLoopFromInteger(l, text, sizeof(text));
    if (opt_verbose_level_gt(opts, 0)) {
      if (Bmc_Utils_IsNoLoopback(la)) {
        Logger_log(logger, "\nGenerating problem with bound %d, no loopback...\n", b);
      }
      else if (Bmc_Utils_IsAllLoopbacks(la)) {
        Logger_log(logger, "\nGenerating problem with bound %d, all possible loopbacks...\n", b);
      }
      else if (0 <= la && la < b) {
        Logger_log(logger, "\nGenerating problem with bound %d, loopback %s...\n", b, text);
      }
    }
    if (Bmc_Utils_IsSingleLoopback(la) && (la >= b || la < 0)) {
      StreamMgr_print_error(streams,
                            "\nWarning: problem with bound %d and loopback %s is not allowed: "
                            "skipped\n",
                            b, text);
      continue;
    }
    if (f == Nil) f = sbmc_build_check_formula(bdd_enc, p);
    be_ptr problem = Bmc_Utils_simplify_for_solver(mgr, Sbmc_problem(be_fsm, f, b, la));

    BeCnf_ptr cnf = NULL;
    if (dump) {
      cnf = Be_ConvertToCnf(mgr, problem, 0, cnf_alg);
      /* named by the property of the database (the rewritten one has no index) */
      Bmc_DumpProblem(be_enc, cnf, prop, b, la, BMC_DUMP_DIMACS, dump_template);
    }
    if (must_solve) {
      SatSolver_ptr solver = Sat_create_solver(env, get_sat_solver(opts));
      if (solver == NULL) {
        StreamMgr_print_error(streams, "Non-incremental sat solver '%s' is not available.\n",
                              get_sat_solver(opts));
        if (cnf != NULL) BeCnf_destroy(cnf);
        return 1;
      }
      if (cnf == NULL) cnf = Be_ConvertToCnf(mgr, problem, 1, cnf_alg);
      const SatSolverGroup perm = SatSolver_get_permanent_group(solver);
      SatSolver_add(solver, cnf, perm);
      SatSolver_set_polarity(solver, cnf, 1, perm);
      const SatSolverResult result = SatSolver_solve_all_groups(solver);
      if (result == SAT_RESULT_SAT) {
        print_verdict(env, p, "is false\n");
        Prop_set_status(p, Prop_False);
        if (opt_counter_examples(opts)) {
          const int loop = model_loop_position(be_enc, solver, b, la);
          if (loop < 0) StreamMgr_print_output(streams, "   the execution has no loop\n");
          else {
            StreamMgr_print_output(streams,
                                   "   the loop starts at state %d (that is redundantly printed "
                                   "also as state %d)\n",
                                   loop + 1, b + 1);
          }
          Trace_ptr trace =
              Bmc_Utils_print_trace_from_solver(be_enc, TraceMgr_get(env), solver, problem, b,
                                                "BMC Counterexample", trace_symbols(env, p));
          Prop_set_trace(p, Trace_get_id(trace));
        }
        SatSolver_destroy(solver);
        BeCnf_destroy(cnf);
        break;
      }
      if (result == SAT_RESULT_UNSAT) {
        std::string suffix;
        if (Bmc_Utils_IsNoLoopback(la)) suffix = " and no loop";
        else if (!Bmc_Utils_IsAllLoopbacks(la)) suffix = std::string(" and loop at ") + text;
        StreamMgr_print_output(streams, "-- no counterexample found with bound %d%s", b,
                               suffix.c_str());
        log_for_prop(env, p);
        StreamMgr_print_output(streams, "\n");
        SatSolver_destroy(solver);
      }
      else {
        SatSolver_destroy(solver);
        BeCnf_destroy(cnf);
        layer.remove();
        unexpected_result(env, result, "Bmc_GenSolveLtl: Unexpected value in sat result");
      }
    }
    if (cnf != NULL) BeCnf_destroy(cnf);
  }
  layer.remove();
  rw.finish();
  return 0;
}

/* ---------------------------------------------------------------------- */
/* Translation variables of the incremental check                         */

SbmcNodeInfoMap_ptr sbmc_declare_translation_vars(BeFsm_ptr be_fsm, BddEnc_ptr bdd_enc,
                                                  SbmcStateVars_ptr svars, node_ptr formula,
                                                  boolean do_virtual_unrolling,
                                                  node_ptr* simple_path_var)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(bdd_enc));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  SymbLayer_ptr layer =
      SymbTable_create_layer(st, SBMC_TRANSLATION_LAYER_NAME, LAYER_INSERT_LAST);
  SymbTable_layer_add_to_class(st, SBMC_TRANSLATION_LAYER_NAME, ARTIFACTS_LAYERS_CLASS);
  SbmcStateVars_set_l_var(svars, sbmc_add_new_state_variable(env, layer, "#LTL_l"));
  SbmcStateVars_set_LoopExists_var(svars,
                                   sbmc_add_new_state_variable(env, layer, "#LTL_LoopExists"));
  *simple_path_var = sbmc_add_new_state_variable(env, layer, "#LTL_ass_SimplePath");
  SbmcStateVars_set_LastState_var(svars, sbmc_add_new_state_variable(env, layer, "#LTL_LastState"));
  SbmcNodeInfoMap_ptr map = sbmc_init_LTL_info(
      env, layer, formula, SbmcStateVars_get_translation_vars_pd0(svars),
      SbmcStateVars_get_translation_vars_pdx(svars), SbmcStateVars_get_translation_vars_aux(svars),
      do_virtual_unrolling);
  BaseEnc_commit_layer(BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(bdd_enc))),
                       SBMC_TRANSLATION_LAYER_NAME);
  BaseEnc_commit_layer(BASE_ENC(be_enc), SBMC_TRANSLATION_LAYER_NAME);
  BaseEnc_commit_layer(BASE_ENC(bdd_enc), SBMC_TRANSLATION_LAYER_NAME);
  return map;
}

void sbmc_remove_translation_vars(BeFsm_ptr be_fsm, BddEnc_ptr bdd_enc, SbmcNodeInfoMap_ptr map)
{
  if (map != NULL) SbmcNodeInfoMap_destroy(&map);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  BaseEnc_ptr bool_enc = BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(bdd_enc)));
  const char* name = SBMC_TRANSLATION_LAYER_NAME;
  if (BaseEnc_layer_occurs(BASE_ENC(bdd_enc), name)) BaseEnc_remove_layer(BASE_ENC(bdd_enc), name);
  if (BaseEnc_layer_occurs(BASE_ENC(be_enc), name)) BaseEnc_remove_layer(BASE_ENC(be_enc), name);
  if (BaseEnc_layer_occurs(bool_enc, name)) BaseEnc_remove_layer(bool_enc, name);
  if (SymbTable_layer_class_exists(st, ARTIFACTS_LAYERS_CLASS) &&
      SymbTable_is_layer_in_class(st, name, ARTIFACTS_LAYERS_CLASS)) {
    SymbTable_layer_remove_from_class(st, name, ARTIFACTS_LAYERS_CLASS);
  }
  if (SymbTable_has_layer(st, name)) SymbTable_remove_layer(st, SymbTable_get_layer(st, name));
}

/* ---------------------------------------------------------------------- */
/* The incremental check                                                  */

namespace {

/* What an incremental check owns, freed on every exit. */
struct IncCheck {
  KavloEnv_ptr env = NULL;
  BddEnc_ptr bdd_enc = NULL;
  BeFsm_ptr be_fsm = NULL;
  SbmcGroupSolver_ptr gs = NULL;
  SbmcStateVars_ptr svars = NULL;
  SbmcNodeInfoMap_ptr map = NULL;
  bool layer = false;

  ~IncCheck()
  {
    if (layer) sbmc_remove_translation_vars(be_fsm, bdd_enc, map);
    else if (map != NULL) SbmcNodeInfoMap_destroy(&map);
    SbmcGroupSolver_destroy(gs);
    SbmcStateVars_destroy(svars);
  }
};

void log_created(KavloEnv_ptr env, BeMgr_ptr mgr, const std::string& text, be_ptr be)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), 6)) return;
  Logger_ptr logger = Logger_get(env);
  Logger_log(logger, "%s", text.c_str());
  Be_DumpSexpr(mgr, be, Logger_get_stream(logger));
  Logger_log(logger, "\n");
}

std::string format(const char* fmt, int a, int b = 0)
{
  char buf[128];
  snprintf(buf, sizeof(buf), fmt, a, b);
  return buf;
}

int zigzag(KavloEnv_ptr env, Prop_ptr prop, int max_k, boolean do_virtual_unrolling,
           boolean do_completeness_check, bool with_assumptions, node_ptr assumptions,
           node_ptr* conflict_out)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Logger_ptr logger = Logger_get(env);
  NodeMgr_ptr nm = NodeMgr_get(env);
  RewrittenProp rw(env, prop);
  Prop_ptr p = rw.p;
  IncCheck check;
  check.env = env;
  check.bdd_enc = BddEnc_get(env);
  check.be_fsm = prop_be_fsm(env, p);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(check.be_fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  node_ptr f = sbmc_build_check_formula(check.bdd_enc, p);
  check.gs = SbmcGroupSolver_create(be_enc);
  if (check.gs == NULL) return 1;
  const int alg = get_rbc2cnf_algorithm(opts);
  SbmcGroupSolver_ptr gs = check.gs;

  check.svars = SbmcStateVars_create(env);
  SbmcStateVars_ptr svars = check.svars;
  if (opt_verbose_level_gt(opts, 4)) SbmcStateVars_print(svars, Logger_get_stream(logger));
  {
    /* the state bits of the model, in the order of the encoding */
    lsList names = lsCreate();
    for (int i = BeEnc_first_index_of_kinds(be_enc, BE_KIND_CURRENT);
         BeEnc_index_is_valid(be_enc, i); i = BeEnc_next_index_of_kinds(be_enc, i, BE_KIND_CURRENT)) {
      lsAppend(names, (lsGeneric)BeEnc_name_of_index(be_enc, i), NULL);
    }
    SbmcStateVars_set_trans_state_vars(svars, names);
  }

  node_ptr sp_var = Nil;
  check.layer = true;
  check.map = sbmc_declare_translation_vars(check.be_fsm, check.bdd_enc, svars, f,
                                            do_virtual_unrolling, &sp_var);
  SbmcNodeInfoMap_ptr map = check.map;
  sbmc_update_formula_vars(svars, check.be_fsm, f);
  if (opt_verbose_level_gt(opts, 4)) {
    SbmcStateVars_print(svars, with_assumptions ? StreamMgr_get_error_stream(streams)
                                                : Logger_get_stream(logger));
  }
  SbmcInLoopArray in_loop(1, NULL);

  const int L = sbmc_time_L(), E = sbmc_time_E();
  node_ptr l_var = SbmcStateVars_get_l_var(svars);
  node_ptr last_var = SbmcStateVars_get_LastState_var(svars);
  be_ptr loop_exists = BeEnc_timed_var_of_name(be_enc, SbmcStateVars_get_LoopExists_var(svars), L);
  be_ptr sp = BeEnc_timed_var_of_name(be_enc, sp_var, L);

  sbmc_init_state_vector(be_enc, f, map, L, last_var, loop_exists);
  sbmc_init_state_vector(be_enc, f, map, E, last_var, loop_exists);
  be_ptr init = Bmc_Model_get_init_at_time(check.be_fsm, sbmc_real_to_time(0));
  log_created(env, mgr, "Forced initial condition: ", init);
  SbmcGroupSolver_force_true(gs, init, alg);
  {
    lsList base = sbmc_base_constraints(be_enc, f, map, loop_exists);
    SbmcGroupSolver_force_list(gs, base, alg);
    lsDestroy(base, NULL);
  }

  /* the assumptions: their expressions at time 0 and their literals */
  std::vector<be_ptr> held;
  Slist_ptr assumed = Slist_create();
  struct SlistGuard {
    Slist_ptr l;
    ~SlistGuard() { Slist_destroy(l); }
  } assumed_guard{assumed};
  if (with_assumptions) {
    for (node_ptr a = assumptions; a != Nil; a = node_get_right(a)) {
      node_ptr lit = node_get_left(a);
      const bool negated = node_get_type(lit) == NOT;
      node_ptr x = negated ? node_get_left(lit) : lit;
      be_ptr v = BeEnc_timed_var_of_name(be_enc, x, sbmc_real_to_time(0));
      held.push_back(negated ? Be_not(mgr, v) : v);
      int c = Be_Index_to_CnfLiteral(mgr, BeEnc_index_of_var(be_enc, v));
      if (c != 0) Slist_push(assumed, (void*)(intptr_t)(negated ? -c : c));
    }
    held.push_back(sp);
    if (max_k < 0) {
      StreamMgr_print_output(streams, "-- terminating with bound %d.\n", -1000);
      return 0;
    }
  }
  bool sp_pushed = false;

  int prev = -1000;
  for (int k = 0;; ++k) {
    if (k > max_k) {
      StreamMgr_print_output(streams, "-- terminating with bound %d.\n", prev);
      break;
    }
    if (opt_verbose_level_gt(opts, 0)) {
      Logger_log(logger, "\nGenerating problem with bound %d, all possible loopbacks...\n", k);
    }
    for (int t = std::max(prev, -2) + 2; t <= k + 1; ++t) {
      sbmc_init_state_vector(be_enc, f, map, sbmc_real_to_time(t), last_var, loop_exists);
    }
    for (int t = std::max(prev, 0); t <= k - 1; ++t) {
      be_ptr tr = Bmc_Model_get_unrolling(check.be_fsm, sbmc_real_to_time(t),
                                          sbmc_real_to_time(t + 1));
      if (with_assumptions) {
        if (opt_verbose_level_gt(opts, 1)) {
          Logger_log(logger, "Forced T(%d,%d)", t, t + 1);
          if (opt_verbose_level_gt(opts, 7)) {
            Logger_log(logger, ": ");
            Be_DumpSexpr(mgr, tr, Logger_get_stream(logger));
          }
          Logger_log(logger, "\n");
        }
      }
      else if (opt_verbose_level_gt(opts, 1)) {
        StreamMgr_print_error(streams, "Forced T(%d,%d)", t, t + 1);
        if (opt_verbose_level_ge(opts, 7)) {
          Logger_log(logger, ": ");
          Be_DumpSexpr(mgr, tr, Logger_get_stream(logger));
        }
        StreamMgr_print_error(streams, "\n");
      }
      SbmcGroupSolver_force_true(gs, tr, alg);
    }
    for (int j = std::max(prev + 1, 0); j <= k; ++j) {
      be_ptr l_j = BeEnc_timed_var_of_name(be_enc, l_var, sbmc_real_to_time(j));
      be_ptr c;
      if (j == 0) {
        c = Be_iff(mgr, l_j, Be_false(mgr));
        log_created(env, mgr, "Created (l_0 <=> false): ", c);
      }
      else {
        c = Be_implies(mgr, l_j,
                       sbmc_vars_equal(be_enc, SbmcStateVars_get_simple_path_system_vars(svars),
                                       sbmc_real_to_time(j - 1), E));
        log_created(env, mgr, format("Created (l_%d => (s_%d = s_E)): ", j, j - 1), c);
      }
      SbmcGroupSolver_force_true(gs, c, alg);
    }
    for (int t = std::max(prev, 0); t <= k - 1; ++t) {
      be_ptr c = Be_iff(mgr, BeEnc_timed_var_of_name(be_enc, last_var, sbmc_real_to_time(t)),
                        Be_false(mgr));
      log_created(env, mgr, format("Created (LastState_%d <=> false): ", t), c);
      SbmcGroupSolver_force_true(gs, c, alg);
    }
    for (int j = std::max(prev + 1, 0); j <= k; ++j) {
      be_ptr c = sbmc_extend_InLoop(be_enc, svars, in_loop, j);
      if (c != NULL) SbmcGroupSolver_force_true(gs, c, alg);
    }
    for (int j = std::max(prev + 1, 0); j <= k; ++j) {
      be_ptr c = Be_implies(mgr, BeEnc_timed_var_of_name(be_enc, l_var, sbmc_real_to_time(j)),
                            loop_exists);
      log_created(env, mgr, format("Created (l_%d => LoopExists): ", j), c);
      SbmcGroupSolver_force_true(gs, c, alg);
    }
    {
      lsList inv = sbmc_unroll_invariant_range(be_enc, f, prev, k, svars, in_loop, map,
                                               loop_exists);
      SbmcGroupSolver_force_list(gs, inv, alg);
      lsDestroy(inv, NULL);
    }
    if (k == 0) {
      be_ptr top = SbmcNodeInfoMap_lookup(map, f)->trans_bes[sbmc_real_to_time(0)][0];
      log_created(env, mgr, "Forced [[f]]_0^0 to true: ", top);
      SbmcGroupSolver_force_true(gs, top, alg);
    }
    if (do_completeness_check) {
      for (int j = std::max(prev + 1, 0); j <= k; ++j) {
        lsList sps = sbmc_simple_path_constraints(be_enc, svars, in_loop, j);
        lsGenerator gen = lsGenCreate(sps);
        lsGeneric data;
        while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
          be_ptr c = (be_ptr)data;
          SbmcGroupSolver_force_true(gs, with_assumptions ? Be_implies(mgr, sp, c) : c, alg);
        }
        lsGenFree(gen);
        lsDestroy(sps, NULL);
      }
      SatSolverResult result;
      if (with_assumptions) {
        const int sp_lit = Be_Index_to_CnfLiteral(mgr, BeEnc_index_of_var(be_enc, sp));
        if (!sp_pushed && sp_lit != 0) {
          Slist_push(assumed, (void*)(intptr_t)sp_lit);
          sp_pushed = true;
        }
        result = SbmcGroupSolver_solve_assume(gs, assumed);
        if (result == SAT_RESULT_UNSAT) {
          Slist_ptr conflict = SbmcGroupSolver_get_conflicts(gs);
          if (sp_lit != 0 && Slist_contains(conflict, (void*)(intptr_t)sp_lit)) {
            if (opt_verbose_level_gt(opts, 1)) {
              Logger_log(logger, "\n\nThe conflict clause contains SimplePath.\n\n");
            }
            conflict = assumed;
          }
          node_ptr out = Nil;
          for (SlistIter it = Slist_first(conflict); !SlistIter_is_end(it);
               it = SlistIter_next(it)) {
            const int lit = (int)(intptr_t)SlistIter_element(it);
            if (lit == sp_lit) continue;
            const int be_lit = Be_CnfLiteral_to_BeLiteral(mgr, lit);
            be_ptr var = Be_Index_to_Var(mgr, Be_BeLiteral_to_Index(mgr, be_lit));
            node_ptr name = BeEnc_name_of_var(be_enc, BeEnc_untimed_var_of_var(be_enc, var));
            if (!Be_BeLiteral_is_positive(mgr, be_lit)) name = NodeMgr_find_node(nm, NOT, name, Nil);
            out = NodeMgr_cons(nm, name, out);
          }
          if (conflict_out != NULL) *conflict_out = node_list_reverse(out);
        }
      }
      else {
        result = SbmcGroupSolver_solve(gs);
      }
      if (result == SAT_RESULT_UNSAT) {
        StreamMgr_print_output(streams, "-- terminating with bound %d.\n", k);
        print_verdict(env, p, "is true\n");
        Prop_set_status(p, Prop_True);
        StreamMgr_flush_streams(streams);
        break;
      }
      if (result != SAT_RESULT_SAT) {
        unexpected_result(env, result, "Sbmc_zigzag_incr: Unexpected value in satResult");
      }
      StreamMgr_print_output(streams, "-- could not terminate yet with bound %d", k);
      log_for_prop(env, p);
      StreamMgr_print_output(streams, "\n");
    }

    if (opt_verbose_level_gt(opts, 1)) {
      if (with_assumptions) StreamMgr_print_error(streams, "Adding k-dependent stuff\n");
      else Logger_log(logger, "Adding k-dependent stuff\n");
    }
    SbmcGroupSolver_enter_volatile_group(gs);
    {
      be_ptr c = Be_iff(mgr, BeEnc_timed_var_of_name(be_enc, last_var, sbmc_real_to_time(k)),
                        Be_true(mgr));
      log_created(env, mgr, format("Created (LastState_%d <=> true): ", k), c);
      SbmcGroupSolver_force_true(gs, c, alg);
      lsList dep = sbmc_k_dependent_constraints(be_enc, f, k, svars, in_loop, loop_exists, map);
      SbmcGroupSolver_force_list(gs, dep, alg);
      lsDestroy(dep, NULL);
      for (be_ptr h : held) SbmcGroupSolver_force_true(gs, h, alg);
    }
    const SatSolverResult result = SbmcGroupSolver_solve(gs);
    const bool deleting_note = with_assumptions ? opt_verbose_level_gt(opts, 2)
                                                : opt_verbose_level_gt(opts, 1);
    if (result == SAT_RESULT_SAT) {
      StreamMgr_print_output(streams, "-- terminating with bound %d.\n", k);
      print_verdict(env, p, "is false\n");
      Prop_set_status(p, Prop_False);
      StreamMgr_flush_streams(streams);
      if (opt_counter_examples(opts)) {
        Trace_ptr trace = sbmc_create_and_print_counterexample(
            be_enc, TraceMgr_get(env), gs, l_var, k, "BMC Counterexample", trace_symbols(env, p));
        Prop_set_trace(p, Trace_get_id(trace));
      }
      if (deleting_note) StreamMgr_print_error(streams, "Deleting k-dependent stuff\n");
      SbmcGroupSolver_leave_volatile_group(gs);
      break;
    }
    if (result != SAT_RESULT_UNSAT) {
      unexpected_result(env, result, "Sbmc_zigzag_incr: Unexpected value in satResult");
    }
    StreamMgr_print_output(streams, "-- no counterexample found with bound %d", k);
    log_for_prop(env, p);
    StreamMgr_print_output(streams, "\n");
    if (deleting_note) StreamMgr_print_error(streams, "Deleting k-dependent stuff\n");
    SbmcGroupSolver_leave_volatile_group(gs);
    prev = k;
  }
  return 0;
}

}  // namespace

int Sbmc_zigzag_incr(KavloEnv_ptr env, Prop_ptr prop, int max_k, boolean do_virtual_unrolling,
                     boolean do_completeness_check)
{
  return zigzag(env, prop, max_k, do_virtual_unrolling, do_completeness_check, false, Nil, NULL);
}

int Sbmc_zigzag_incr_with_assumptions(KavloEnv_ptr env, Prop_ptr prop, int max_k,
                                      boolean do_virtual_unrolling,
                                      boolean do_completeness_check, node_ptr assumptions,
                                      node_ptr* conflict_out)
{
  return zigzag(env, prop, max_k, do_virtual_unrolling, do_completeness_check, true, assumptions,
                conflict_out);
}

/* ---------------------------------------------------------------------- */
/* PSL                                                                    */

int Sbmc_check_psl_property(KavloEnv_ptr env, Prop_ptr prop, boolean dump, boolean incremental,
                            boolean do_completeness_check, boolean do_virtual_unrolling,
                            boolean single_problem, int k, int l)
{
  if (!Prop_is_psl_ltl(prop)) {
    StreamMgr_print_error(StreamMgr_get(env), "SBMC can be used only with Psl/ltl properies.\n");
    return 1;
  }
  if (incremental) {
    return Sbmc_zigzag_incr(env, prop, k, do_virtual_unrolling, do_completeness_check) != 0;
  }
  return Sbmc_gen_solve_ltl(env, prop, k, l, !single_problem, true, dump,
                            bmc_opt_get_dimacs_filename(OptsHandler_get(env))) != 0
             ? 1
             : 0;
}
