/* SAT-based simulation. */
#include "base/core/bmc/bmcSimulate.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {

/* A solver destroyed at the end of its scope. */
template <typename S, void (*Destroy)(S)>
class Owned {
 public:
  explicit Owned(S s) : s_(s) {}
  ~Owned()
  {
    if (s_ != NULL) Destroy(s_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  S get() const { return s_; }

 private:
  S s_;
};
typedef Owned<SatSolver_ptr, SatSolver_destroy> Solver;
typedef Owned<SatIncSolver_ptr, SatIncSolver_destroy> IncSolver;

/* Candidate traces destroyed unless taken. */
class Candidates {
 public:
  ~Candidates()
  {
    for (Trace_ptr t : traces) {
      if (t != NULL) Trace_destroy(t);
    }
  }
  Trace_ptr take(size_t k)
  {
    Trace_ptr t = traces[k];
    traces[k] = NULL;
    return t;
  }
  std::vector<Trace_ptr> traces;
};

NodeList_ptr bool_fsm_symbols(KavloEnv_ptr env)
{
  return SexpFsm_get_symbols_list(SEXP_FSM(BoolSexpFsm_get(env)));
}

int cnf_algorithm(KavloEnv_ptr env) { return get_rbc2cnf_algorithm(OptsHandler_get(env)); }

void check_mode(KavloEnv_ptr env, int mode, const char* routine)
{
  if (mode != BMC_SIM_DETERMINISTIC && mode != BMC_SIM_RANDOM && mode != BMC_SIM_INTERACTIVE) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s: Invalid mode given", routine);
  }
}

void seed_random_mode(SatSolver_ptr solver)
{
  srandom((unsigned)getpid());
  SatSolver_set_random_mode(solver, (double)random());
}

/* The internal errors of an answer that is neither SAT nor UNSAT. */
[[noreturn]] void unexpected_answer(KavloEnv_ptr env, SatSolverResult r)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (r == SAT_RESULT_TIMEOUT || r == SAT_RESULT_MEMOUT) {
    ErrorMgr_internal_error(errmgr, "Sorry, solver ran out of resources and aborted the execution.\n");
  }
  if (r == SAT_RESULT_INTERNAL_ERROR) {
    ErrorMgr_internal_error(errmgr,
                            "Sorry, solver answered with a fatal Internal Failure during problem solving.\n");
  }
  ErrorMgr_internal_error(errmgr, " Bmc_Simulate: Unexpected value in sat result");
}

/* The constraint as it is laid on a transition. */
be_ptr transition_constraint(BeEnc_ptr be_enc, be_ptr constr, boolean next_flag)
{
  return next_flag ? BeEnc_untimed_curr_to_next(be_enc, constr) : constr;
}

/* Registers the trace as the trace manager's current one and as the
   current simulation trace; its number. */
int make_current(KavloEnv_ptr env, Trace_ptr trace)
{
  TraceMgr_ptr traces = TraceMgr_get(env);
  const int n = TraceMgr_register_trace(traces, trace);
  TraceMgr_set_current_trace_number(traces, n);
  bmc_simulate_set_curr_sim_trace(env, trace, n);
  return n;
}

/* Prints the candidates from the given step of each and lets the user
   choose; -1 when the input ends. */
int choose_candidate(KavloEnv_ptr env, Candidates& candidates, bool last_step, boolean all_values)
{
  StreamMgr_print_output(StreamMgr_get(env), "\n***************  AVAILABLE STATES  *************\n");
  std::map<node_ptr, node_ptr> shown;
  for (size_t j = 0; j < candidates.traces.size(); ++j) {
    Trace_ptr t = candidates.traces[j];
    bmc_simulate_print_available_state(env, t, last_step ? Trace_last_iter(t) : Trace_first_iter(t),
                                       (int)j, last_step, all_values ? NULL : &shown);
  }
  return bmc_simulate_choose_state(env, (int)candidates.traces.size() - 1);
}

}  // namespace

void bmc_simulate_print_step(KavloEnv_ptr env, Trace_ptr trace, TraceIter step, uint32_t mask,
                             std::map<node_ptr, node_ptr>* shown)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  TraceStepIter it = Trace_step_iter(trace, step, mask);
  node_ptr symbol, value;
  while (TraceStepIter_fetch(&it, &symbol, &value)) {
    if (shown != NULL) {
      auto found = shown->find(symbol);
      if (found != shown->end() && found->second == value) continue;
      (*shown)[symbol] = value;
    }
    StreamMgr_nprint_output(streams, printer, "   %N = %N\n", symbol, value);
  }
}

void bmc_simulate_print_available_state(KavloEnv_ptr env, Trace_ptr trace, TraceIter step,
                                        int number, boolean show_inputs,
                                        std::map<node_ptr, node_ptr>* shown)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "\n================= State =================\n");
  StreamMgr_print_output(streams, "%d) -------------------------\n", number);
  bmc_simulate_print_step(env, trace, step, TRACE_MASK_FROZEN_STATE, shown);
  if (show_inputs && NodeList_get_length(Trace_get_input_vars(trace)) > 0) {
    StreamMgr_print_output(streams, "\nThis state is reachable through:\n");
    bmc_simulate_print_step(env, trace, step, TRACE_MASK_INPUT, shown);
  }
  StreamMgr_print_output(streams, "\n");
}

int bmc_simulate_choose_state(KavloEnv_ptr env, int max)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* in = StreamMgr_get_input_stream(streams);
  int choice = 0;
  if (max <= 0) {
    StreamMgr_print_output(streams, "\nThere's only one available state. Press Return to Proceed.");
    StreamMgr_flush_streams(streams);
    int c;
    bool any = false;
    while ((c = getc(in)) != EOF && c != '\n') any = true;
    if (c == EOF && !any) {
      clearerr(in);
      return -1;
    }
  }
  else {
    StreamMgr_print_output(streams, "\nChoose a state from the above (0-%d): ", max);
    for (;;) {
      StreamMgr_flush_streams(streams);
      char piece[8];
      if (fgets(piece, sizeof(piece), in) == NULL) {
        clearerr(in);
        return -1;
      }
      int n;
      if (sscanf(piece, "%d", &n) == 1 && n >= 0 && n <= max) {
        choice = n;
        break;
      }
      StreamMgr_print_output(streams, "Choose a state from the above (0-%d): ", max);
    }
  }
  StreamMgr_print_output(streams, "\nChosen state is: %d\n", choice);
  return choice;
}

int Bmc_pick_state_from_constr(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc, be_ptr constr,
                               int mode, boolean all_values)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  Solver solver(Sat_create_solver(env, get_sat_solver(opts)));
  if (solver.get() == NULL) {
    ErrorMgr_internal_error(errmgr, "Non-incremental sat solver '%s' is not available.", get_sat_solver(opts));
  }
  check_mode(env, mode, "Bmc_pick_state_from_constr");
  if (mode == BMC_SIM_RANDOM) seed_random_mode(solver.get());

  be_ptr init = Be_and(mgr, BeFsm_get_init(fsm), Be_and(mgr, BeFsm_get_invar(fsm), constr));
  Bmc_Utils_add_permanent_problem(solver.get(), BeEnc_untimed_expr_to_timed(be_enc, Be_and(mgr, init, constr), 0),
                                  be_enc, cnf_algorithm(env));
  const SatSolverResult r = SatSolver_solve_all_groups(solver.get());
  if (r == SAT_RESULT_UNSAT) {
    bmc_simulate_set_curr_sim_trace(env, NULL, -1);
    return -1;
  }
  if (r != SAT_RESULT_SAT) {
    ErrorMgr_internal_error(errmgr, "%s: Unexpected value in sat result", "Bmc_pick_state_from_constr");
  }
  if (mode != BMC_SIM_INTERACTIVE) {
    Trace_ptr trace = Bmc_Utils_trace_from_model(be_enc, bool_fsm_symbols(env), "BMC Simulation",
                                                 TRACE_TYPE_SIMULATION, SatSolver_get_model(solver.get()), 0);
    return make_current(env, trace);
  }

  const int shown_states = get_shown_states(opts) < 1 ? 1 : get_shown_states(opts);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  Candidates candidates;
  for (;;) {
    Trace_ptr t = Trace_create(st, "BMC Simulation", TRACE_TYPE_SIMULATION, bool_fsm_symbols(env), true);
    candidates.traces.push_back(t);
    Bmc_Utils_fill_trace_from_model(be_enc, SatSolver_get_model(solver.get()), 0, t);
    if ((int)candidates.traces.size() >= shown_states) break;
    be_ptr state = TraceUtils_step_to_be(t, Trace_first_iter(t), TRACE_MASK_FROZEN_STATE, be_enc, bdd_enc);
    Bmc_Utils_add_permanent_problem(solver.get(), BeEnc_untimed_expr_to_timed(be_enc, Be_not(mgr, state), 0),
                                    be_enc, cnf_algorithm(env));
    const SatSolverResult again = SatSolver_solve_all_groups(solver.get());
    if (again == SAT_RESULT_UNSAT) break;
    if (again != SAT_RESULT_SAT) unexpected_answer(env, again);
  }
  const int choice = choose_candidate(env, candidates, false, all_values);
  if (choice < 0) return -2;
  /* the chosen trace becomes the manager's: a copy that is not volatile */
  Trace_ptr chosen = candidates.take((size_t)choice);
  Trace_ptr kept = Trace_copy(chosen, NULL, false);
  Trace_destroy(chosen);
  return make_current(env, kept);
}

int Bmc_pick_state(KavloEnv_ptr env, node_ptr label, be_ptr constr, int, int mode,
                   boolean all_values, boolean print)
{
  TraceMgr_ptr traces = TraceMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  int n;
  if (label != Nil) {
    Trace_ptr from = TraceMgr_get_trace_at_index(traces, TraceUtils_label_get_trace(label));
    Trace_ptr copy = Trace_copy(from, TraceMgr_get_iterator_from_label(traces, label), false);
    Trace_set_desc(copy, "BMC Simulation");
    Trace_set_type(copy, TRACE_TYPE_SIMULATION);
    n = make_current(env, copy);
  }
  else {
    BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
    be_ptr c = constr != NULL ? constr : Be_true(BeEnc_get_be_manager(BeFsm_get_be_encoding(fsm)));
    n = Bmc_pick_state_from_constr(env, fsm, BddEnc_get(env), c, mode, all_values);
  }
  if (n >= 0) {
    if (print) TraceMgr_execute_plugin(traces, NULL, -1, -1);
    return 0;
  }
  if (n == -2) {
    StreamMgr_print_error(streams, "No state was chosen: the input ended.\n");
  }
  else if (constr != NULL) {
    StreamMgr_print_error(streams, "No trace: constraint and initial state are inconsistent\n");
  }
  else {
    StreamMgr_print_error(streams, "No trace: initial state is inconsistent\n");
  }
  return 1;
}

int Bmc_Simulate(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc, be_ptr constr,
                 boolean next_flag, int length, boolean print, boolean changes_only, int mode)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  Trace_ptr trace = Bmc_simulate_get_curr_sim_trace(env);
  const int n = Bmc_simulate_get_curr_sim_trace_index(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(Logger_get(env), "Simulation of length %d (no loopback)\n", length);
  }
  Solver solver(Sat_create_solver(env, get_sat_solver(opts)));
  if (solver.get() == NULL) {
    StreamMgr_print_error(streams, "Non-incremental sat solver '%s' is not available.\n", get_sat_solver(opts));
    return 1;
  }
  if (mode == BMC_SIM_INTERACTIVE) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s: Interactive mode not supported yet", "Bmc_Simulate");
  }
  check_mode(env, mode, "Bmc_Simulate");
  if (mode == BMC_SIM_RANDOM) seed_random_mode(solver.get());

  be_ptr state = TraceUtils_step_to_be(trace, Trace_last_iter(trace), TRACE_MASK_FROZEN_STATE, be_enc, bdd_enc);
  be_ptr problem = Be_and(mgr, Bmc_Model_get_path_no_init(fsm, length),
                          BeEnc_untimed_expr_to_timed(be_enc, state, 0));
  if (!Be_is_true(mgr, constr) && length >= 0) {
    be_ptr c = transition_constraint(be_enc, constr, next_flag);
    for (int i = 0; i <= length; ++i) {
      problem = Be_and(mgr, problem, BeEnc_untimed_expr_to_timed(be_enc, c, i));
    }
  }
  Bmc_Utils_add_permanent_problem(solver.get(), problem, be_enc, cnf_algorithm(env));
  const SatSolverResult r = SatSolver_solve_all_groups(solver.get());
  if (r == SAT_RESULT_SAT) {
    Trace_ptr piece = Bmc_Utils_trace_from_model(be_enc, bool_fsm_symbols(env), NULL,
                                                 TRACE_TYPE_UNSPECIFIED, SatSolver_get_model(solver.get()), length);
    Trace_concat(trace, &piece);
    if (print) TraceMgr_execute_plugin(TraceMgr_get(env), NULL, changes_only ? 0 : 1, n);
  }
  else if (r == SAT_RESULT_UNSAT) {
    StreamMgr_print_output(streams, "The model deadlocks before requested length %d!\n", length);
  }
  else {
    unexpected_answer(env, r);
  }
  return 0;
}

int Bmc_StepWiseSimulation(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr bdd_enc,
                           TraceMgr_ptr trace_mgr, int steps, be_ptr constr, boolean next_flag,
                           boolean print, boolean changes_only, int mode, boolean all_values)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  Logger_ptr logger = Logger_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  Trace_ptr trace = Bmc_simulate_get_curr_sim_trace(env);
  const int n = Bmc_simulate_get_curr_sim_trace_index(env);
  int64_t stamp = Util_cpu_time();
  if (steps <= 0) return -1;
  IncSolver solver(Sat_create_incremental_solver(env, get_sat_solver(opts)));
  if (solver.get() == NULL) {
    StreamMgr_print_error(streams, "Incremental sat solver '%s' is not available.\n", get_sat_solver(opts));
    return -1;
  }
  SatSolver_ptr sat = SAT_SOLVER_PTR(solver.get());
  check_mode(env, mode, "Bmc_StepWiseSimulation");
  if (mode == BMC_SIM_RANDOM) seed_random_mode(sat);

  be_ptr invar = BeFsm_get_invar(fsm);
  be_ptr relation = Be_and(mgr, Be_and(mgr, BeFsm_get_trans(fsm), Be_and(mgr, invar, BeEnc_untimed_curr_to_next(be_enc, invar))),
                           transition_constraint(be_enc, constr, next_flag));
  Bmc_Utils_add_group_problem(sat, SatSolver_get_permanent_group(sat),
                              BeEnc_untimed_expr_to_timed(be_enc, relation, 0), be_enc, cnf_algorithm(env));
  const int shown_states = get_shown_states(opts) < 1 ? 1 : get_shown_states(opts);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));

  bool last_sat = false;
  int i = 1;
  for (;; ++i) {
    if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "Performing simulation step %d ...", i);
    be_ptr state = TraceUtils_step_to_be(trace, Trace_last_iter(trace), TRACE_MASK_FROZEN_STATE, be_enc, bdd_enc);
    SatSolverGroup g = SatIncSolver_create_group(solver.get());
    Bmc_Utils_add_group_problem(sat, g, BeEnc_untimed_expr_to_timed(be_enc, state, 0), be_enc,
                                cnf_algorithm(env));
    const SatSolverResult r = SatSolver_solve_all_groups(sat);
    bool stop = false;
    last_sat = r == SAT_RESULT_SAT;
    if (r == SAT_RESULT_SAT) {
      stop = i >= steps;
      if (mode == BMC_SIM_INTERACTIVE) {
        Candidates candidates;
        std::vector<SatSolverGroup> groups;
        for (;;) {
          Trace_ptr t = Trace_create(st, "BMC Simulation", TRACE_TYPE_SIMULATION, Trace_get_symbols(trace), true);
          candidates.traces.push_back(t);
          Bmc_Utils_fill_trace_from_model(be_enc, SatSolver_get_model(sat), 1, t);
          if ((int)candidates.traces.size() >= shown_states) break;
          be_ptr next = TraceUtils_step_to_be(t, Trace_last_iter(t), TRACE_MASK_FROZEN_STATE, be_enc, bdd_enc);
          SatSolverGroup other = SatIncSolver_create_group(solver.get());
          groups.push_back(other);
          Bmc_Utils_add_group_problem(sat, other, BeEnc_untimed_expr_to_timed(be_enc, Be_not(mgr, next), 1),
                                      be_enc, cnf_algorithm(env));
          const SatSolverResult again = SatSolver_solve_all_groups(sat);
          if (again == SAT_RESULT_UNSAT) break;
          if (again != SAT_RESULT_SAT) unexpected_answer(env, again);
        }
        for (SatSolverGroup other : groups) SatIncSolver_destroy_group(solver.get(), other);
        const int choice = choose_candidate(env, candidates, true, all_values);
        if (choice < 0) {
          StreamMgr_print_error(streams, "No state was chosen at iteration %d: the input ended.\n", i - 1);
          last_sat = false;
          stop = true;
        }
        else {
          Trace_ptr chosen = candidates.take((size_t)choice);
          Trace_concat(trace, &chosen);
        }
      }
      else {
        Bmc_Trace_append_step_from_model(trace, be_enc, SatSolver_get_model(sat));
      }
    }
    else if (r == SAT_RESULT_UNSAT) {
      StreamMgr_print_error(streams, "The model reached a deadlock state: iteration %d.\n", i - 1);
      if (!Be_is_true(mgr, constr)) {
        StreamMgr_print_error(streams, "This might be due to the constraints that are too strong.\n");
      }
      stop = true;
    }
    else {
      StreamMgr_print_error(streams, "At iteration %d, the solver returned an unexpected value: %d\n",
                            i - 1, (int)r);
      stop = true;
    }
    SatIncSolver_destroy_group(solver.get(), g);
    if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "... done\n");
    if (opt_verbose_level_gt(opts, 0)) {
      const int64_t now = Util_cpu_time();
      Logger_log(logger, " -- simulation of step %d has finished in %2.1f seconds\n", i - 1,
                 (double)(now - stamp) / 1000.0);
      stamp = now;
    }
    if (stop) break;
  }
  if (last_sat && print) TraceMgr_execute_plugin(trace_mgr, NULL, changes_only ? 0 : 1, n);
  return i;
}

Olist_ptr Bmc_simulate_check_feasible_constraints(KavloEnv_ptr env, BeFsm_ptr fsm, BddEnc_ptr,
                                                  Olist_ptr constraints, be_ptr from_state)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  IncSolver solver(Sat_create_incremental_solver(env, get_sat_solver(opts)));
  if (solver.get() == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "Incremental sat solver '%s' is not available.\n",
                            get_sat_solver(opts));
  }
  SatSolver_ptr sat = SAT_SOLVER_PTR(solver.get());
  be_ptr from = from_state != NULL ? from_state : BeFsm_get_init(fsm);
  be_ptr invar = BeFsm_get_invar(fsm);
  be_ptr problem = Be_and(mgr, Be_and(mgr, from, invar),
                          Be_and(mgr, BeFsm_get_trans(fsm), BeEnc_untimed_curr_to_next(be_enc, invar)));
  Bmc_Utils_add_group_problem(sat, SatSolver_get_permanent_group(sat),
                              BeEnc_untimed_expr_to_timed(be_enc, problem, 0), be_enc, cnf_algorithm(env));
  Olist_ptr result = Olist_create();
  for (Oiter it = Olist_first(constraints); !Oiter_is_end(it); it = Oiter_next(it)) {
    be_ptr c = (be_ptr)Oiter_element(it);
    SatSolverGroup g = SatIncSolver_create_group(solver.get());
    Bmc_Utils_add_group_problem(sat, g, BeEnc_untimed_expr_to_timed(be_enc, c, 0), be_enc, cnf_algorithm(env));
    const SatSolverResult r = SatSolver_solve_all_groups(sat);
    if (r != SAT_RESULT_SAT && r != SAT_RESULT_UNSAT) {
      ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: reached invalid code", __FILE__, __LINE__, __func__);
    }
    Olist_append(result, (void*)(intptr_t)(r == SAT_RESULT_SAT ? 1 : 0));
    SatIncSolver_destroy_group(solver.get(), g);
  }
  return result;
}

int Bmc_simulate_check_constraint_strings(KavloEnv_ptr env, Olist_ptr texts, Olist_ptr cexp_list,
                                          Olist_ptr str_list, boolean table_flag)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BddEnc_ptr bdd_enc = BddEnc_get(env);
  while (!Olist_is_empty(texts)) {
    char* text = (char*)Olist_delete_first(texts);
    be_ptr be = NULL;
    node_ptr expr = Nil;
    const bool ok = ErrorMgr_guard(ErrorMgr_get(env), [&] {
      be = Bmc_Utils_next_expr_to_be(be_enc, bdd_enc, text, &expr);
    });
    if (!ok || be == NULL) {
      StreamMgr_print_error(streams, "In constraint: %s\n", text);
      StreamMgr_print_error(streams, "Parsing error: expected a next expression.\n");
      free(text);
      return 1;
    }
    free(text);
    Olist_append(cexp_list, be);
    Olist_append(str_list, expr);
  }
  Trace_ptr trace = Bmc_simulate_get_curr_sim_trace(env);
  be_ptr from = TraceUtils_step_to_be(trace, Trace_last_iter(trace), TRACE_MASK_FROZEN_STATE, be_enc, bdd_enc);
  Olist_ptr answers = Bmc_simulate_check_feasible_constraints(env, fsm, bdd_enc, cexp_list, from);
  if (table_flag) StreamMgr_print_output(streams, "#num\ttruth\tconstraint\n");
  int k = 0;
  Oiter e = Olist_first(str_list);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  for (Oiter it = Olist_first(answers); !Oiter_is_end(it); it = Oiter_next(it), e = Oiter_next(e), ++k) {
    const int truth = (int)(intptr_t)Oiter_element(it);
    if (table_flag) {
      StreamMgr_print_output(streams, "%d\t%d\t", k, truth);
      StreamMgr_nprint_output(streams, printer, "%N", (node_ptr)Oiter_element(e));
      StreamMgr_print_output(streams, "\n");
    }
    else {
      StreamMgr_print_output(streams, "%d", truth);
    }
  }
  StreamMgr_print_output(streams, "\n");
  Olist_destroy(answers);
  return 0;
}
