#include <stdio.h>

#include <vector>

#include "base/core/be/BeCnf.h"
#include "base/core/bmc/bmcBmc.h"
#include "base/core/bmc/bmcDump.h"
#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcTableau.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/mc/mc.h"
#include "base/core/mc/mcInvar.h"
#include "base/core/opt/opt.h"
#include "base/core/sat/SatIncSolver.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {

/* One incremental solver of a check with the CNFs it holds for a later
   confirmation. */
struct IncSolver {
  KavloEnv_ptr env;
  BeEnc_ptr be_enc;
  SatIncSolver_ptr inc = NULL;
  std::vector<BeCnf_ptr> held;

  IncSolver(KavloEnv_ptr e, BeEnc_ptr enc) : env(e), be_enc(enc) {}
  ~IncSolver()
  {
    for (BeCnf_ptr c : held) BeCnf_destroy(c);
    if (inc != NULL) SatIncSolver_destroy(inc);
  }

  /* False after the message when no incremental solver of the option's
     name exists. */
  bool create()
  {
    const char* name = get_sat_solver(OptsHandler_get(env));
    inc = Sat_create_incremental_solver(env, name);
    if (inc == NULL) {
      StreamMgr_print_error(StreamMgr_get(env), "Incremental sat solver '%s' is not available.\n",
                            name);
      return false;
    }
    return true;
  }

  SatSolver_ptr solver() const { return SAT_SOLVER_PTR(inc); }
  SatSolverGroup permanent() const { return SatSolver_get_permanent_group(solver()); }
  BeMgr_ptr mgr() const { return BeEnc_get_be_manager(be_enc); }

  BeCnf_ptr convert(be_ptr e, int polarity)
  {
    return Be_ConvertToCnf(mgr(), Bmc_Utils_simplify_for_inc_solver(mgr(), e), polarity,
                           get_rbc2cnf_algorithm(OptsHandler_get(env)));
  }

  void assert_in(be_ptr e, SatSolverGroup group)
  {
    BeCnf_ptr cnf = convert(e, 1);
    SatSolver_add(solver(), cnf, group);
    SatSolver_set_polarity(solver(), cnf, 1, group);
    BeCnf_destroy(cnf);
  }

  /* The clauses of e go to the permanent group, its negation to the group;
     the CNF is held for confirm_all. */
  void deny_in(be_ptr e, SatSolverGroup group)
  {
    BeCnf_ptr cnf = convert(e, 0);
    SatSolver_add(solver(), cnf, permanent());
    SatSolver_set_polarity(solver(), cnf, -1, group);
    held.push_back(cnf);
  }

  void confirm_all()
  {
    for (BeCnf_ptr c : held) {
      SatSolver_set_polarity(solver(), c, 1, permanent());
      BeCnf_destroy(c);
    }
    held.clear();
  }

  SatSolverGroup new_group() { return SatIncSolver_create_group(inc); }
  void drop_group(SatSolverGroup g) { SatIncSolver_destroy_group(inc, g); }

  int solve(const char* routine)
  {
    const int r = SatSolver_solve_all_groups(solver());
    check(r, routine);
    return r;
  }

  int solve_without(SatSolverGroup g, const char* routine)
  {
    Olist_ptr groups = Olist_create();
    Olist_append(groups, PTR_FROM_INT(void*, g));
    const int r = SatIncSolver_solve_without_groups(inc, groups);
    Olist_destroy(groups);
    check(r, routine);
    return r;
  }

  void check(int r, const char* routine)
  {
    ErrorMgr_ptr errmgr = ErrorMgr_get(env);
    switch (r) {
      case SAT_RESULT_SAT:
      case SAT_RESULT_UNSAT: return;
      case SAT_RESULT_TIMEOUT:
      case SAT_RESULT_MEMOUT:
        ErrorMgr_internal_error(errmgr,
                                "Sorry, solver ran out of resources and aborted the execution.\n");
      case SAT_RESULT_INTERNAL_ERROR:
        ErrorMgr_internal_error(
            errmgr,
            "Sorry, solver answered with a fatal Internal Failure during problem solving.\n");
      default:
        ErrorMgr_internal_error(errmgr, "%s:%d:%s: Unexpected value in satResult (%d)", __FILE__,
                                __LINE__, routine, r);
    }
  }
};

OStream_ptr bmc_inc_out(KavloEnv_ptr env)
{
  return StreamMgr_get_output_ostream(StreamMgr_get(env));
}

void bmc_inc_log(KavloEnv_ptr env, int above, const char* fmt, int value)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), above)) Logger_log(Logger_get(env), fmt, value);
}

/* The verdict of a refuted invariant, with its counterexample. */
void bmc_inc_refuted(BmcCheck& check, IncSolver& s, be_ptr problem, int k)
{
  KavloEnv_ptr env = check.env;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "-- ");
  mc_print_invariant(bmc_inc_out(env), check.prop, get_prop_print_method(opts));
  StreamMgr_print_output(streams, "  is false\n");
  Prop_set_status(check.rewritten, Prop_False);
  if (opt_counter_examples(opts)) {
    Trace_ptr trace =
        Bmc_Utils_print_trace_from_solver(s.be_enc, TraceMgr_get(env), s.solver(), problem, k,
                                          "BMC Counterexample", bmc_check_symbols(&check));
    Prop_set_trace(check.rewritten, Trace_get_id(trace));
  }
}

void bmc_inc_proved(BmcCheck& check)
{
  KavloEnv_ptr env = check.env;
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "-- ");
  mc_print_invariant(bmc_inc_out(env), check.prop, get_prop_print_method(OptsHandler_get(env)));
  StreamMgr_print_output(streams, "  is true\n");
  Prop_set_status(check.rewritten, Prop_True);
}

/* "-- no proof or counterexample found with bound ..." and the newline. */
void bmc_inc_no_proof(BmcCheck& check, int k, int last)
{
  KavloEnv_ptr env = check.env;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  if (last == k) {
    StreamMgr_print_output(streams, "-- no proof or counterexample found with bound %d", k);
  }
  else {
    StreamMgr_print_output(streams,
                           "-- no proof or counterexample found with bound between %d and %d", k,
                           last);
  }
  if (opt_verbose_level_gt(opts, 2)) {
    Logger_ptr logger = Logger_get(env);
    Logger_log(logger, " for ");
    mc_print_invariant(Logger_get_ostream(logger), check.prop, get_prop_print_method(opts));
  }
  StreamMgr_print_output(streams, "\n");
  StreamMgr_flush_streams(streams);
}

/* Diff(i, j) over the state variables. */
be_ptr bmc_inc_diff(BeEnc_ptr be_enc, const std::vector<be_ptr>& vars, int i, int j)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr d = Be_false(mgr);
  for (be_ptr v : vars) {
    d = Be_or(mgr, d, Be_xor(mgr, BeEnc_untimed_expr_to_timed(be_enc, v, i),
                             BeEnc_untimed_expr_to_timed(be_enc, v, j)));
  }
  return d;
}

std::vector<be_ptr> bmc_inc_state_vars(const BmcCheck& check)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(check.fsm);
  BoolSexpFsm_ptr bool_fsm = Prop_get_bool_sexp_fsm(check.rewritten);
  if (bool_fsm == NULL) bool_fsm = BoolSexpFsm_get(check.env);
  lsList vars = Bmc_Utils_get_state_be_vars(be_enc, bool_fsm);
  std::vector<be_ptr> result;
  lsGenerator gen = lsGenCreate(vars);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) result.push_back((be_ptr)data);
  lsGenFree(gen);
  lsDestroy(vars, NULL);
  return result;
}

}  // namespace

/* Uniq(a, b): state b differs from every state a .. b - 1. */
static be_ptr bmc_simple_path_step(BeFsm_ptr fsm, const std::vector<be_ptr>& vars, int a, int b)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr result = Be_true(mgr);
  for (int i = a; i < b; i++) result = Be_and(mgr, result, bmc_inc_diff(be_enc, vars, i, b));
  return result;
}

/* ----------------------------------------------------------------- LTL */

int Bmc_GenSolveLtlInc(KavloEnv_ptr env, Prop_ptr prop, int k, int loopback,
                       boolean must_inc_length)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  IncSolver s(env, NULL);
  if (!s.create()) return 1;
  BmcCheck check;
  if (!bmc_check_begin(env, prop, true, &check)) return 0;
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Logger_ptr logger = Logger_get(env);
  s.be_enc = BeFsm_get_be_encoding(check.fsm);
  BeMgr_ptr mgr = s.mgr();
  char loop_text[BMC_LOOP_TEXT_SIZE];
  Bmc_Utils_ConvertLoopFromInteger(loopback, loop_text, sizeof(loop_text));

  be_ptr init0 = Bmc_Model_get_init0(check.fsm);
  s.assert_in(init0, s.permanent());
  int depth = 0;
  for (int bound = must_inc_length ? 0 : k; bound <= k; bound++) {
    SatSolverGroup group = s.new_group();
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
    if (depth < bound) {
      s.assert_in(Bmc_Model_get_unrolling(check.fsm, depth, bound), s.permanent());
      depth = bound;
    }
    be_ptr problem = Bmc_Utils_add_loop_vars(
        s.be_enc, bound, l, Bmc_Tableau_GetLtlProblem(check.fsm, check.formula, bound, l));
    s.assert_in(problem, group);
    const int result = s.solve("Bmc_GenSolveLtlInc");
    if (result == SAT_RESULT_SAT) {
      StreamMgr_print_output(streams, "-- ");
      mc_print_specification(bmc_inc_out(env), prop, get_prop_print_method(opts));
      StreamMgr_print_output(streams, "  is false\n");
      Prop_set_status(check.rewritten, Prop_False);
      if (opt_counter_examples(opts)) {
        Trace_ptr trace = Bmc_Utils_print_trace_from_solver(
            s.be_enc, TraceMgr_get(env), s.solver(), Be_and(mgr, init0, problem), bound,
            "BMC Counterexample", bmc_check_symbols(&check));
        Prop_set_trace(check.rewritten, Trace_get_id(trace));
      }
      s.drop_group(group);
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
    StreamMgr_flush_streams(streams);
    s.drop_group(group);
  }
  Bmc_Utils_clear_loop_vars(s.be_enc);
  bmc_check_end(&check);
  return 0;
}

/* ---------------------------------------------------------- invariants */

int Bmc_GenSolveInvarZigzag(KavloEnv_ptr env, Prop_ptr prop, int max_k)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  bmc_inc_log(env, 1, "The invariant solving algorithm is ZigZag\n", 0);
  BmcCheck check;
  if (!bmc_check_begin(env, prop, false, &check)) return 0;
  IncSolver s(env, BeFsm_get_be_encoding(check.fsm));
  if (!s.create()) {
    bmc_check_end(&check);
    return 1;
  }
  bmc_inc_log(env, 0, "\nSolving invariant problem (ZigZag)\n", 0);
  be_ptr P = Bmc_Conv_bexp2be(s.be_enc, check.formula);
  const std::vector<be_ptr> vars = bmc_inc_state_vars(check);
  SatSolverGroup init_group = s.new_group();
  s.assert_in(Bmc_Model_get_init0(check.fsm), init_group);

  for (int k = 0; max_k >= 0; k++) {
    bmc_inc_log(env, 0, "\nExtending the step to k=%d\n", k);
    be_ptr pk = BeEnc_untimed_expr_to_timed(s.be_enc, P, k);
    SatSolverGroup step = s.new_group();
    s.deny_in(pk, step);
    if (s.solve_without(init_group, "Bmc_GenSolveInvarZigzag") == SAT_RESULT_UNSAT) {
      bmc_inc_proved(check);
      break;
    }
    bmc_inc_log(env, 0, "\nExtending the base to k=%d\n", k);
    if (s.solve("Bmc_GenSolveInvarZigzag") == SAT_RESULT_SAT) {
      bmc_inc_refuted(check, s, pk, k);
      break;
    }
    bmc_inc_log(env, 0, "No counter-example path of length %d found\n", k);
    s.drop_group(step);
    s.confirm_all();
    s.assert_in(Bmc_Model_get_unrolling(check.fsm, k, k + 1), s.permanent());
    for (int i = 0; i < k; i++) s.assert_in(bmc_inc_diff(s.be_enc, vars, i, k), s.permanent());
    bmc_inc_no_proof(check, k, k);
    if (k + 1 > max_k) break;
  }
  bmc_check_end(&check);
  return 0;
}

int Bmc_GenSolveInvarDual(KavloEnv_ptr env, Prop_ptr prop, int max_k, int strategy)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  const boolean forward = strategy == 1;
  if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
    Logger_ptr logger = Logger_get(env);
    Logger_log(logger, "The invariant solving algorithm is Dual\n");
    Logger_log(logger, forward ? "using forward closure strategy\n" : "using backward closure strategy\n");
  }
  BmcCheck check;
  if (!bmc_check_begin(env, prop, false, &check)) return 0;
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(check.fsm);
  if (!forward && BeEnc_count_input_vars(be_enc) > 0) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Dual algorithm with backward closure strategy\ncan not be used when the "
                          "model being checked\ncontains input variables. Use forward strategy\n"
                          "instead.\n");
    bmc_check_end(&check);
    return 1;
  }
  bmc_inc_log(env, 0, "\nSolving invariant problem (Dual)\n", 0);
  IncSolver base(env, be_enc);
  IncSolver step(env, be_enc);
  if (!base.create() || !step.create()) {
    bmc_check_end(&check);
    return 1;
  }
  BeMgr_ptr mgr = base.mgr();
  be_ptr P = Bmc_Conv_bexp2be(be_enc, check.formula);
  const std::vector<be_ptr> vars = bmc_inc_state_vars(check);
  base.assert_in(Bmc_Model_get_init0(check.fsm), base.permanent());
  if (!forward) {
    BeCnf_ptr cnf = step.convert(BeEnc_untimed_expr_to_timed(be_enc, P, 0), 0);
    SatSolver_add(step.solver(), cnf, step.permanent());
    SatSolver_set_polarity(step.solver(), cnf, -1, step.permanent());
    BeCnf_destroy(cnf);
  }
  for (int k = 0; k <= max_k; k++) {
    bmc_inc_log(env, 0, "\nExtending the base to k=%d\n", k);
    be_ptr pk = BeEnc_untimed_expr_to_timed(be_enc, P, k);
    SatSolverGroup gb = base.new_group();
    base.deny_in(pk, gb);
    if (base.solve("Bmc_GenSolveInvarDual") == SAT_RESULT_SAT) {
      bmc_inc_refuted(check, base, pk, k);
      break;
    }
    bmc_inc_log(env, 0, "No counter-example path of length %d found\n", k);
    base.drop_group(gb);
    base.confirm_all();
    base.assert_in(Bmc_Model_get_unrolling(check.fsm, k, k + 1), base.permanent());

    bmc_inc_log(env, 0, "\nExtending the step to k=%d\n", k);
    if (forward) {
      step.assert_in(Bmc_Model_get_step_with_prop(check.fsm, P, k), step.permanent());
      if (k > 0) step.assert_in(bmc_simple_path_step(check.fsm, vars, 0, k), step.permanent());
      SatSolverGroup gs = step.new_group();
      BeCnf_ptr cnf = step.convert(pk, 0);
      SatSolver_add(step.solver(), cnf, gs);
      SatSolver_set_polarity(step.solver(), cnf, -1, gs);
      BeCnf_destroy(cnf);
      if (step.solve("Bmc_GenSolveInvarDual") == SAT_RESULT_UNSAT) {
        bmc_inc_proved(check);
        break;
      }
      step.drop_group(gs);
    }
    else {
      if (step.solve("Bmc_GenSolveInvarDual") == SAT_RESULT_UNSAT) {
        bmc_inc_proved(check);
        break;
      }
      be_ptr back = be_enc_shift_exp_at_times(be_enc, BeFsm_get_trans(check.fsm), k + 1, k + 1,
                                              k + 1, k);
      be_ptr t = Be_and(mgr, Be_and(mgr, back, Bmc_Model_get_invar_at_time(check.fsm, k)),
                        Bmc_Model_get_invar_at_time(check.fsm, k + 1));
      step.assert_in(t, step.permanent());
      step.assert_in(BeEnc_untimed_expr_to_timed(be_enc, P, k + 1), step.permanent());
      if (k > 1) step.assert_in(bmc_simple_path_step(check.fsm, vars, 1, k + 1), step.permanent());
    }
    bmc_inc_no_proof(check, k, k);
  }
  bmc_check_end(&check);
  return 0;
}

int Bmc_GenSolveInvarFalsification(KavloEnv_ptr env, Prop_ptr prop, int max_k, int step)
{
  if (Prop_get_status(prop) != Prop_Unchecked) return 0;
  bmc_inc_log(env, 1, "The invariant solving algorithm is Falsification\n", 0);
  BmcCheck check;
  if (!bmc_check_begin(env, prop, false, &check)) return 0;
  IncSolver s(env, BeFsm_get_be_encoding(check.fsm));
  if (!s.create()) {
    bmc_check_end(&check);
    return 1;
  }
  bmc_inc_log(env, 0, "\nSolving invariant problem (Falsification)\n", 0);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  BeMgr_ptr mgr = s.mgr();
  be_ptr P = Bmc_Conv_bexp2be(s.be_enc, check.formula);
  s.assert_in(Bmc_Model_get_init0(check.fsm), s.permanent());
  if (step < 1) step = 1;
  int k = 0;
  while (k <= max_k) {
    const int e = k + step < max_k + 1 ? k + step : max_k + 1;
    if (opt_verbose_level_gt(opts, 0)) {
      if (step == 1) Logger_log(logger, "\nExtending the base to k=%d\n", k);
      else Logger_log(logger, "\nExtending the base to k in [%d:%d]\n", k, e);
    }
    SatSolverGroup group = s.new_group();
    be_ptr bad = Be_false(mgr);
    for (int i = k; i < e; i++) {
      be_ptr pi = BeEnc_untimed_expr_to_timed(s.be_enc, P, i);
      BeCnf_ptr cnf = s.convert(pi, 0);
      SatSolver_add(s.solver(), cnf, s.permanent());
      s.held.push_back(cnf);
      bad = Be_or(mgr, bad, Be_not(mgr, pi));
    }
    if (e - k > 1) s.assert_in(Bmc_Model_get_unrolling(check.fsm, k, e - 1), s.permanent());
    s.assert_in(bad, group);
    if (s.solve("Bmc_GenSolveInvarFalsification") == SAT_RESULT_SAT) {
      bmc_inc_refuted(check, s, bad, e - 1);
      break;
    }
    if (opt_verbose_level_gt(opts, 0)) {
      if (step == 1) Logger_log(logger, "No counter-example path of length %d found\n", k);
      else Logger_log(logger, "No counter-example path of length between %d and %d found\n", k, e - 1);
    }
    s.drop_group(group);
    s.confirm_all();
    s.assert_in(Bmc_Model_get_unrolling(check.fsm, e - 1, e), s.permanent());
    bmc_inc_no_proof(check, k, step == 1 ? k : e - 1);
    k += step;
  }
  bmc_check_end(&check);
  return 0;
}

/* ----------------------------------------------------------------- PSL */

int Bmc_check_psl_property(KavloEnv_ptr env, Prop_ptr prop, boolean dump_problem,
                           boolean incremental, boolean single_problem, int k, int loopback)
{
  if (Prop_get_type(prop) != Prop_Psl || !Prop_is_psl_ltl(prop)) {
    StreamMgr_print_error(StreamMgr_get(env), "BMC can be used only with Psl/ltl properties.\n");
    return 1;
  }
  if (incremental) return Bmc_GenSolveLtlInc(env, prop, k, loopback, !single_problem);
  return Bmc_GenSolveLtl(env, prop, k, loopback, !single_problem, true,
                         dump_problem ? BMC_DUMP_DIMACS : BMC_DUMP_NONE,
                         bmc_opt_get_dimacs_filename(OptsHandler_get(env)));
}
