#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/be/BeCnf.h"
#include "base/core/bmc/bmcBmc.h"
#include "base/core/bmc/bmcDump.h"
#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcTableau.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/mc/mc.h"
#include "base/core/mc/mcInvar.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/plugins/TracePlugins.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/wff.h"
#include "kdd/util/util.h"

/* ------------------------------------------------ shared by the checks */

boolean bmc_check_begin(KavloEnv_ptr env, Prop_ptr prop, boolean negate, BmcCheck* check)
{
  memset(check, 0, sizeof(*check));
  check->env = env;
  check->prop = prop;
  if (Prop_get_status(prop) != Prop_Unchecked) return false;
  if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_bmc(env, prop);
  if (Prop_get_be_fsm(prop) == NULL) Prop_set_environment_fsms(env, prop);
  BddEnc_ptr bdd_enc = BddEnc_get(env);
  Prop_Rewriter_ptr rewriter = Prop_Rewriter_create(env, prop, WFF_REWRITE_METHOD_DELAYED,
                                                    (WffRewritingType)0, PROP_REWRITER_FSM_BE,
                                                    BASE_ENC(bdd_enc));
  check->rewriter = rewriter;
  check->rewritten = Prop_Rewriter_rewrite(rewriter);
  check->fsm = Prop_get_be_fsm(check->rewritten);
  node_ptr bexpr = Compile_expr_to_bexpr(bdd_enc, Prop_get_expr_core(check->rewritten));
  if (negate) bexpr = Wff_make_not(NodeMgr_get(env), bexpr);
  check->formula = Wff_to_nnf(env, bexpr);
  return true;
}

void bmc_check_end(BmcCheck* check)
{
  if (check->rewriter == NULL) return;
  Prop_Rewriter_ptr rewriter = (Prop_Rewriter_ptr)check->rewriter;
  Prop_Rewriter_update_original_property(rewriter);
  Prop_Rewriter_destroy(rewriter);
  check->rewriter = NULL;
}

NodeList_ptr bmc_check_symbols(const BmcCheck* check)
{
  BoolSexpFsm_ptr bool_fsm = Prop_get_bool_sexp_fsm(check->rewritten);
  if (bool_fsm == NULL) bool_fsm = BoolSexpFsm_get(check->env);
  return SexpFsm_get_symbols_list(SEXP_FSM(bool_fsm));
}

void bmc_check_sat_result(KavloEnv_ptr env, int result, const char* routine)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  switch (result) {
    case SAT_RESULT_SAT:
    case SAT_RESULT_UNSAT: return;
    case SAT_RESULT_TIMEOUT:
    case SAT_RESULT_MEMOUT:
      ErrorMgr_internal_error(errmgr, "Sorry, solver ran out of resources and aborted the execution.\n");
    case SAT_RESULT_INTERNAL_ERROR:
      ErrorMgr_internal_error(
          errmgr, "Sorry, solver answered with a fatal Internal Failure during problem solving.\n");
    default: ErrorMgr_internal_error(errmgr, "%s: Unexpected value in sat result", routine);
  }
}

/* ----------------------------------------------------------- one problem */

namespace {

/* A solved problem: its solver (kept for the counterexample) and answer. */
struct Solved {
  SatSolver_ptr solver = NULL;
  int result = SAT_RESULT_UNSAT;
  ~Solved()
  {
    if (solver != NULL) SatSolver_destroy(solver);
  }
};

OStream_ptr bmc_out(KavloEnv_ptr env) { return StreamMgr_get_output_ostream(StreamMgr_get(env)); }

int bmc_cnf_algorithm(KavloEnv_ptr env) { return get_rbc2cnf_algorithm(OptsHandler_get(env)); }

/* Solves the CNF with a new solver; false (after the message) when no
   solver of the option's name exists. */
bool bmc_solve_cnf(KavloEnv_ptr env, BeCnf_ptr cnf, Solved& solved)
{
  const char* name = get_sat_solver(OptsHandler_get(env));
  solved.solver = Sat_create_solver(env, name);
  if (solved.solver == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Non-incremental sat solver '%s' is not available.\n",
                          name);
    return false;
  }
  SatSolver_add(solved.solver, cnf, SatSolver_get_permanent_group(solved.solver));
  SatSolver_set_polarity(solved.solver, cnf, 1, SatSolver_get_permanent_group(solved.solver));
  solved.result = SatSolver_solve_all_groups(solved.solver);
  bmc_check_sat_result(env, solved.result, "Bmc_GenSolveLtl");
  return true;
}

/* Inlines, converts and solves the problem, dumping it first when asked. */
bool bmc_solve_problem(KavloEnv_ptr env, BeEnc_ptr be_enc, be_ptr problem, Prop_ptr prop,
                       int dump_type, const char* dump_name, Solved& solved)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, Bmc_Utils_simplify_for_solver(mgr, problem), 1,
                                  bmc_cnf_algorithm(env));
  if (dump_type != BMC_DUMP_NONE) {
    Bmc_DumpProblem(be_enc, cnf, prop, 1, Bmc_Utils_GetNoLoopback(), dump_type, dump_name);
  }
  const bool ok = bmc_solve_cnf(env, cnf, solved);
  BeCnf_destroy(cnf);
  return ok;
}

void bmc_flush(KavloEnv_ptr env) { StreamMgr_flush_streams(StreamMgr_get(env)); }

}  // namespace

/* ----------------------------------------------------------------- LTL */

int Bmc_GenSolveLtl(KavloEnv_ptr env, Prop_ptr prop, int k, int loopback, boolean must_inc_length,
                    boolean must_solve, int dump_type, const char* dump_template)
{
  BmcCheck check;
  if (!bmc_check_begin(env, prop, true, &check)) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Logger_ptr logger = Logger_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(check.fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  char loop_text[BMC_LOOP_TEXT_SIZE];
  Bmc_Utils_ConvertLoopFromInteger(loopback, loop_text, sizeof(loop_text));
  int result = 0;

  for (int bound = must_inc_length ? 0 : k; bound <= k; bound++) {
    const int l = Bmc_Utils_RelativeToAbsoluteLoop(loopback, bound);
    const boolean single = Bmc_Utils_IsSingleLoopback(l);
    if (opt_verbose_level_gt(opts, 0)) {
      if (Bmc_Utils_IsNoLoopback(l)) {
        Logger_log(logger, "\nGenerating problem with bound %d, no loopback...\n", bound);
      }
      else if (Bmc_Utils_IsAllLoopbacks(l)) {
        Logger_log(logger, "\nGenerating problem with bound %d, all possible loopbacks...\n", bound);
      }
      else if (l >= 0 && l < bound) {
        Logger_log(logger, "\nGenerating problem with bound %d, loopback %s...\n", bound, loop_text);
      }
    }
    if (single && (l >= bound || l < 0)) {
      StreamMgr_print_error(streams,
                            "\nWarning: problem with bound %d and loopback %s is not allowed: "
                            "skipped\n",
                            bound, loop_text);
      continue;
    }
    be_ptr problem = Bmc_Utils_add_loop_vars(
        be_enc, bound, l,
        Bmc_Utils_simplify_for_solver(mgr, Bmc_Gen_LtlProblem(check.fsm, check.formula, bound, l)));
    BeCnf_ptr cnf = NULL;
    if (dump_type != BMC_DUMP_NONE) {
      cnf = Be_ConvertToCnf(mgr, problem, 1, bmc_cnf_algorithm(env));
      Bmc_DumpProblem(be_enc, cnf, prop, bound, l, dump_type, dump_template);
    }
    if (!must_solve) {
      if (cnf != NULL) BeCnf_destroy(cnf);
      continue;
    }
    if (cnf == NULL) cnf = Be_ConvertToCnf(mgr, problem, 1, bmc_cnf_algorithm(env));
    Solved solved;
    const bool ok = bmc_solve_cnf(env, cnf, solved);
    BeCnf_destroy(cnf);
    if (!ok) {
      result = 1;
      break;
    }
    if (solved.result == SAT_RESULT_SAT) {
      StreamMgr_print_output(streams, "-- ");
      mc_print_specification(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, "  is false\n");
      Prop_set_status(check.rewritten, Prop_False);
      if (opt_counter_examples(opts)) {
        Trace_ptr trace =
            Bmc_Utils_print_trace_from_solver(be_enc, TraceMgr_get(env), solved.solver, problem,
                                              bound, "BMC Counterexample", bmc_check_symbols(&check));
        Prop_set_trace(check.rewritten, Trace_get_id(trace));
      }
      break;
    }
    StreamMgr_print_output(streams, "-- no counterexample found with bound %d", bound);
    if (Bmc_Utils_IsNoLoopback(l)) StreamMgr_print_output(streams, " and no loop");
    else if (single) StreamMgr_print_output(streams, " and loop at %.31s", loop_text);
    if (opt_verbose_level_gt(opts, 2)) {
      Logger_log(logger, " for ");
      mc_print_specification(Logger_get_ostream(logger), prop, get_prop_print_method(opts));
    }
    StreamMgr_print_output(streams, "\n");
    bmc_flush(env);
  }
  Bmc_Utils_clear_loop_vars(be_enc);
  bmc_check_end(&check);
  return result;
}

/* ---------------------------------------------------------- invariants */

int Bmc_GenSolveInvar_classic(KavloEnv_ptr env, BeFsm_ptr be_fsm, node_ptr p, Trace_ptr* trace,
                              NodeList_ptr symbols)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  Solved solved;
  if (!bmc_solve_problem(env, be_enc, Bmc_Gen_InvarProblem(be_fsm, p), NULL, BMC_DUMP_NONE, NULL,
                         solved)) {
    return 1;
  }
  if (solved.result == SAT_RESULT_UNSAT) return 0;
  if (opt_counter_examples(OptsHandler_get(env)) && trace != NULL) {
    *trace = Bmc_Utils_trace_from_solver(be_enc, solved.solver, NULL, 1, "BMC Failed Induction",
                                         symbols);
    Trace_set_type(*trace, TRACE_TYPE_INDUCTION_SEQUENCE);
  }
  return 2;
}

int Bmc_GenSolveInvar(KavloEnv_ptr env, Prop_ptr prop, boolean must_solve, int dump_type,
                      const char* dump_template)
{
  BmcCheck check;
  if (!bmc_check_begin(env, prop, false, &check)) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (opt_verbose_level_gt(opts, 0)) Logger_log(Logger_get(env), "\nGenerating invariant problem\n");
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(check.fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (dump_type != BMC_DUMP_NONE) {
    BeCnf_ptr cnf = Be_ConvertToCnf(
        mgr, Bmc_Utils_simplify_for_solver(mgr, Bmc_Gen_InvarProblem(check.fsm, check.formula)), 0,
        bmc_cnf_algorithm(env));
    Bmc_DumpProblem(be_enc, cnf, prop, 1, Bmc_Utils_GetNoLoopback(), dump_type,
                    dump_template);
    BeCnf_destroy(cnf);
  }
  if (must_solve) {
    Trace_ptr trace = NULL;
    const int verdict =
        Bmc_GenSolveInvar_classic(env, check.fsm, check.formula, &trace, bmc_check_symbols(&check));
    if (verdict == 0) {
      StreamMgr_print_output(streams, "-- ");
      mc_print_invariant(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, "  is true\n");
      Prop_set_status(check.rewritten, Prop_True);
    }
    else if (verdict == 2) {
      StreamMgr_print_output(streams, "-- cannot prove the ");
      mc_print_invariant(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, " is true or false : the induction fails\n");
      if (trace != NULL) {
        TraceMgr_ptr temporary = TraceMgr_create(env);
        TraceMgr_register_trace(temporary, trace);
        StreamMgr_print_output(streams,
                               "-- as demonstrated by the following induction step sequence\n");
        TraceMgr_register_plugin(temporary, TRACE_PLUGIN(TraceExplainer_create(true)));
        TraceMgr_execute_plugin(temporary, NULL, -1, -1);
        TraceMgr_destroy(temporary);
      }
    }
  }
  bmc_check_end(&check);
  return 0;
}

/* The inlined conjunction, converted and dumped with the suffix. */
static bool bmc_es_solve(KavloEnv_ptr env, BeEnc_ptr be_enc, be_ptr problem, Prop_ptr prop,
                         int dump_type, const char* dump_template, const char* suffix,
                         Solved& solved)
{
  std::string name;
  if (dump_type != BMC_DUMP_NONE) {
    name = dump_template != NULL ? dump_template : "";
    if (name.size() > 4094) name.resize(4094);
    name += suffix;
    if (name.size() > 4095) name.resize(4095);
  }
  return bmc_solve_problem(env, be_enc, problem, prop, dump_type, name.c_str(), solved);
}

int bmc_een_sorensson_solve(KavloEnv_ptr env, BeFsm_ptr be_fsm, BoolSexpFsm_ptr bool_fsm,
                            node_ptr p, int max_k, int dump_type, const char* dump_template,
                            Prop_ptr prop, int unused, boolean print_flag, boolean use_extra_step,
                            Trace_ptr* trace)
{
  UNUSED_PARAM(unused);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(logger, "\nGenerating invariant problem (Een/Sorensson)\n");
  }
  be_ptr P = Bmc_Conv_bexp2be(be_enc, p);
  be_ptr init0 = Bmc_Model_get_init0(be_fsm);
  lsList vars = Bmc_Utils_get_state_be_vars(be_enc, bool_fsm);
  std::vector<be_ptr> state_vars;
  {
    lsGenerator gen = lsGenCreate(vars);
    lsGeneric data;
    while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) state_vars.push_back((be_ptr)data);
    lsGenFree(gen);
  }
  lsDestroy(vars, NULL);
  if (max_k < 0) return BMC_INVAR_UNKNOWN;

  for (int k = 0;; k++) {
    if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "\nBuilding the base for k=%d\n", k);
    be_ptr prefix = Be_true(mgr);
    for (int i = 0; i < k; i++) prefix = Be_and(mgr, prefix, BeEnc_untimed_expr_to_timed(be_enc, P, i));
    be_ptr bad = Be_not(mgr, BeEnc_untimed_expr_to_timed(be_enc, P, k));
    be_ptr unrolling = Bmc_Model_get_unrolling(be_fsm, 0, k);
    be_ptr base = Be_and(mgr, Be_and(mgr, Be_and(mgr, unrolling, init0), prefix), bad);
    {
      Solved solved;
      if (!bmc_es_solve(env, be_enc, base, prop, dump_type, dump_template, "_base", solved)) {
        return BMC_INVAR_NO_SOLVER;
      }
      if (solved.result == SAT_RESULT_SAT) {
        if (opt_counter_examples(opts) && trace != NULL) {
          *trace = Bmc_Utils_trace_from_solver(be_enc, solved.solver, base, k, "BMC Counterexample",
                                               SexpFsm_get_symbols_list(SEXP_FSM(bool_fsm)));
        }
        return BMC_INVAR_REFUTED;
      }
    }
    if (opt_verbose_level_gt(opts, 0)) Logger_log(logger, "\nBuilding the step for k=%d\n", k);
    be_ptr step = Be_and(mgr, Be_and(mgr, unrolling, prefix), bad);
    be_ptr uniq = Be_true(mgr);
    if (k > 1) {
      for (int j = 1; j < k; j++) {
        for (int i = 0; i < j; i++) {
          be_ptr d = Be_false(mgr);
          for (be_ptr v : state_vars) {
            d = Be_or(mgr, d, Be_xor(mgr, BeEnc_untimed_expr_to_timed(be_enc, v, j),
                                     BeEnc_untimed_expr_to_timed(be_enc, v, i)));
          }
          uniq = Be_and(mgr, uniq, d);
        }
      }
    }
    std::vector<be_ptr> steps;
    steps.push_back(Be_and(mgr, step, uniq));
    if (use_extra_step) {
      be_ptr extra = Be_and(mgr, unrolling, init0);
      for (int i = 1; i <= k; i++) {
        extra = Be_and(mgr, extra, Be_not(mgr, Bmc_Model_get_init_at_time(be_fsm, i)));
      }
      steps.push_back(Be_and(mgr, extra, uniq));
    }
    for (be_ptr s : steps) {
      Solved solved;
      if (!bmc_es_solve(env, be_enc, s, prop, dump_type, dump_template, "_step", solved)) {
        return BMC_INVAR_NO_SOLVER;
      }
      if (solved.result == SAT_RESULT_UNSAT) return BMC_INVAR_PROVED;
      if (print_flag) {
        StreamMgr_print_output(streams, "-- no proof or counterexample found with bound %d", k);
        if (opt_verbose_level_gt(opts, 2) && prop != NULL) {
          Logger_log(logger, " for ");
          mc_print_invariant(Logger_get_ostream(logger), prop, get_prop_print_method(opts));
        }
        StreamMgr_print_output(streams, "\n");
        bmc_flush(env);
      }
    }
    if (k + 1 > max_k) return BMC_INVAR_UNKNOWN;
  }
}

int Bmc_SolveInvar_EenSorensson(KavloEnv_ptr env, BeFsm_ptr be_fsm, BoolSexpFsm_ptr bool_fsm,
                                node_ptr p, int max_k, boolean use_extra_step, Trace_ptr* trace)
{
  return bmc_een_sorensson_solve(env, be_fsm, bool_fsm, p, max_k, BMC_DUMP_NONE, NULL, NULL, 0,
                                 false, use_extra_step, trace);
}

int Bmc_GenSolveInvar_EenSorensson(KavloEnv_ptr env, Prop_ptr prop, int max_k, int dump_type,
                                   const char* dump_template, boolean use_extra_step)
{
  BmcCheck check;
  if (!bmc_check_begin(env, prop, false, &check)) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  BoolSexpFsm_ptr bool_fsm = Prop_get_bool_sexp_fsm(check.rewritten);
  if (bool_fsm == NULL) bool_fsm = BoolSexpFsm_get(env);
  Trace_ptr trace = NULL;
  const int verdict =
      bmc_een_sorensson_solve(env, check.fsm, bool_fsm, check.formula, max_k, dump_type,
                              dump_template, prop, 0, true, use_extra_step, &trace);
  switch (verdict) {
    case BMC_INVAR_REFUTED:
      StreamMgr_print_output(streams, "-- ");
      mc_print_invariant(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, "  is false\n");
      Prop_set_status(check.rewritten, Prop_False);
      if (trace != NULL) {
        StreamMgr_print_output(streams, "-- as demonstrated by the following execution sequence\n");
        TraceMgr_ptr traces = TraceMgr_get(env);
        TraceMgr_register_trace(traces, trace);
        TraceMgr_execute_plugin(traces, NULL, -1, -1);
        Prop_set_trace(check.rewritten, Trace_get_id(trace));
      }
      break;
    case BMC_INVAR_UNKNOWN:
      StreamMgr_print_output(streams, "-- cannot prove the ");
      mc_print_invariant(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, " is true or false.\n");
      break;
    case BMC_INVAR_PROVED:
      StreamMgr_print_output(streams, "-- ");
      mc_print_invariant(bmc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, "  is true\n");
      Prop_set_status(check.rewritten, Prop_True);
      break;
    default: break;
  }
  bmc_check_end(&check);
  return 0;
}
