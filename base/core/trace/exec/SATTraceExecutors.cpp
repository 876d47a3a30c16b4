/* The SAT trace executors. */
#include "base/core/trace/exec/SATTraceExecutors.h"

#include <unordered_map>

#include "base/core/enc/bool/BitValues.h"
#include "base/core/opt/opt.h"
#include "base/core/sat/sat.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "base/core/trace/exec/CompleteTraceExecutor_private.h"
#include "base/core/trace/exec/PartialTraceExecutor_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

typedef struct SATCompleteTraceExecutor_TAG {
  CompleteTraceExecutor __parent__;
  BeFsm_ptr fsm;
  BeEnc_ptr be_enc;
  BddEnc_ptr bdd_enc;
} SATCompleteTraceExecutor;

typedef struct SATPartialTraceExecutor_TAG {
  PartialTraceExecutor __parent__;
  BeFsm_ptr fsm;
  BeEnc_ptr be_enc;
  BddEnc_ptr bdd_enc;
  int restart;
} SATPartialTraceExecutor;

namespace {

KavloEnv_ptr executor_env(const void* self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

/* An incremental solver destroyed at the end of its scope. */
class IncSolver {
 public:
  explicit IncSolver(KavloEnv_ptr env)
      : s_(Sat_create_incremental_solver(env, get_sat_solver(OptsHandler_get(env))))
  {
    if (s_ == NULL) {
      StreamMgr_print_error(StreamMgr_get(env), "Incremental sat solver '%s' is not available.\n",
                            get_sat_solver(OptsHandler_get(env)));
    }
  }
  ~IncSolver()
  {
    if (s_ != NULL) SatIncSolver_destroy(s_);
  }
  IncSolver(const IncSolver&) = delete;
  IncSolver& operator=(const IncSolver&) = delete;
  SatIncSolver_ptr inc() const { return s_; }
  SatSolver_ptr sat() const { return SAT_SOLVER_PTR(s_); }

 private:
  SatIncSolver_ptr s_;
};

/* Invariants, transition relation and invariants of the next state. */
be_ptr step_relation(BeFsm_ptr fsm, BeEnc_ptr be_enc)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr invar = BeFsm_get_invar(fsm);
  return Be_and(mgr, Be_and(mgr, invar, BeFsm_get_trans(fsm)),
                BeEnc_untimed_curr_to_next(be_enc, invar));
}

boolean sat_complete_trace_executor_execute(const CompleteTraceExecutor_ptr self,
                                            const Trace_ptr trace, int* n_steps)
{
  SATCompleteTraceExecutor* exec = (SATCompleteTraceExecutor*)self;
  const KavloEnv_ptr env = executor_env(self);
  NodeList_ptr state_vars = Trace_get_state_frozen_vars(trace);
  NodeList_ptr input_vars = Trace_get_input_vars(trace);
  if (!Trace_is_complete(trace, state_vars, false) || !Trace_is_complete(trace, input_vars, false)) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: This executor does not support partial traces.",
                            __FILE__, __LINE__, __func__);
  }
  FILE* out = trace_executor_get_output_stream(TRACE_EXECUTOR(self));
  FILE* err = trace_executor_get_error_stream(TRACE_EXECUTOR(self));
  const int verbosity = trace_executor_get_verbosity(TRACE_EXECUTOR(self));
  BeEnc_ptr be_enc = exec->be_enc;
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);

  int steps = 0;
  IncSolver solver(env);
  if (solver.inc() == NULL) {
    steps = -1;
  }
  else {
    TraceIter step = Trace_first_iter(trace);
    be_ptr s = TraceUtils_step_to_be(trace, step, TRACE_MASK_STATE_PART, be_enc, exec->bdd_enc);
    be_ptr initial = Be_and(mgr, s, Be_and(mgr, BeFsm_get_init(exec->fsm), BeFsm_get_invar(exec->fsm)));
    SatSolverGroup g = SatIncSolver_create_group(solver.inc());
    trace_exec_add_be_to_group(env, solver.sat(), be_enc, initial, g);
    const SatSolverResult first = SatSolver_solve_all_groups(solver.sat());
    SatIncSolver_destroy_group(solver.inc(), g);
    if (first != SAT_RESULT_SAT) {
      fprintf(err, "Error: starting state is not initial state\n");
      steps = -1;
    }
    else {
      trace_exec_add_be_to_group(env, solver.sat(), be_enc, step_relation(exec->fsm, be_enc),
                                 SatSolver_get_permanent_group(solver.sat()));
      step = TraceIter_get_next(step);
      if (step == TRACE_END_ITER) fprintf(err, "Warning: trace has no transitions.\n");
      for (int k = 1; step != TRACE_END_ITER; step = TraceIter_get_next(step), ++k) {
        be_ptr input = TraceUtils_step_to_be(trace, step, TRACE_MASK_INPUT_PART, be_enc, exec->bdd_enc);
        be_ptr comb = TraceUtils_step_to_be(trace, step, TRACE_MASK_COMBINATORIAL, be_enc, exec->bdd_enc);
        be_ptr t = TraceUtils_step_to_be(trace, step, TRACE_MASK_STATE_PART, be_enc, exec->bdd_enc);
        if (verbosity != 0) {
          fprintf(out, "-- executing step %d ... ", k);
          fflush(out);
        }
        be_ptr transition =
            Be_and(mgr, s, Be_and(mgr, comb, Be_and(mgr, input, BeEnc_untimed_curr_to_next(be_enc, t))));
        g = SatIncSolver_create_group(solver.inc());
        trace_exec_add_be_to_group(env, solver.sat(), be_enc, transition, g);
        const SatSolverResult r = SatSolver_solve_all_groups(solver.sat());
        SatIncSolver_destroy_group(solver.inc(), g);
        if (r != SAT_RESULT_SAT) {
          if (verbosity > 0) fprintf(out, "failed!\n");
          break;
        }
        if (verbosity != 0) fprintf(out, "ok\n");
        s = t;
        steps = k;
      }
    }
  }
  if (n_steps != NULL) *n_steps = steps;
  if (steps == (int)Trace_get_length(trace) && complete_trace_executor_check_loopbacks(self, trace)) {
    fprintf(out, "Trace %d execution completed successfully.\n%d steps performed.\n",
            Trace_get_id(trace), steps);
    return true;
  }
  if (steps < (int)Trace_get_length(trace)) fprintf(out, "Trace execution failed!\n");
  return false;
}

/* Appends a finished piece of a restarted execution to the result (or
   makes it the result). */
void take_piece(Trace_ptr* result, Trace_ptr piece)
{
  if (*result == NULL) {
    *result = piece;
  }
  else {
    Trace_set_desc(piece, NULL);
    Trace_concat(*result, &piece);
  }
}

Trace_ptr sat_partial_trace_executor_execute(const PartialTraceExecutor_ptr self,
                                             const Trace_ptr trace, const NodeList_ptr language,
                                             int* n_steps)
{
  SATPartialTraceExecutor* exec = (SATPartialTraceExecutor*)self;
  const KavloEnv_ptr env = executor_env(self);
  FILE* out = trace_executor_get_output_stream(TRACE_EXECUTOR(self));
  const bool verbose = trace_executor_get_verbosity(TRACE_EXECUTOR(self)) > 0;
  StreamMgr_ptr streams = StreamMgr_get(env);
  BeEnc_ptr be_enc = exec->be_enc;
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  const bool restart = exec->restart != 0;
  const char* desc = "BMC Execution";

  Trace_ptr completed = NULL;
  int matched = 0;
  bool success = false;
  IncSolver solver(env);
  if (solver.inc() == NULL) {
    matched = -1;
  }
  else {
    SatSolver_ptr sat = solver.sat();
    const SatSolverGroup permanent = SatSolver_get_permanent_group(sat);
    SatSolverGroup g = restart ? SatIncSolver_create_group(solver.inc()) : permanent;
    TraceIter step = Trace_first_iter(trace);
    be_ptr first = TraceUtils_step_to_be(trace, step, TRACE_MASK_STATE_PART, be_enc, exec->bdd_enc);
    be_ptr init0 = BeEnc_untimed_expr_to_timed(
        be_enc, Be_and(mgr, BeFsm_get_init(exec->fsm), BeFsm_get_invar(exec->fsm)), 0);
    trace_exec_add_be_to_group(env, sat, be_enc,
                               Be_and(mgr, BeEnc_untimed_expr_to_timed(be_enc, first, 0), init0), g);
    if (SatSolver_solve_all_groups(sat) != SAT_RESULT_SAT) {
      StreamMgr_print_error(streams, "Error: starting state is not initial state\n");
      matched = -1;
    }
    else {
      be_ptr relation = step_relation(exec->fsm, be_enc);
      int j = 0;
      bool failed = false;
      step = TraceIter_get_next(step);
      for (int k = 1; step != TRACE_END_ITER; step = TraceIter_get_next(step), ++k) {
        if (verbose) {
          fprintf(out, "-- executing step %d ... ", k);
          fflush(out);
        }
        be_ptr input = TraceUtils_step_to_be(trace, step, TRACE_MASK_INPUT_PART, be_enc, exec->bdd_enc);
        be_ptr comb = TraceUtils_step_to_be(trace, step, TRACE_MASK_COMBINATORIAL, be_enc, exec->bdd_enc);
        be_ptr t = TraceUtils_step_to_be(trace, step, TRACE_MASK_STATE_PART, be_enc, exec->bdd_enc);
        be_ptr a = Be_and(mgr, relation,
                          Be_and(mgr, Be_and(mgr, input, comb), BeEnc_untimed_curr_to_next(be_enc, t)));
        trace_exec_add_be_to_group(env, sat, be_enc, BeEnc_untimed_expr_to_timed(be_enc, a, j), g);
        if (SatSolver_solve_all_groups(sat) != SAT_RESULT_SAT) {
          if (verbose) fprintf(out, "failed!\n");
          failed = true;
          break;
        }
        if (verbose) fprintf(out, "ok\n");
        matched = k;
        j = j + 1;
        if (restart && partial_trace_executor_is_complete_state(self, trace, step)) {
          if (verbose) fprintf(out, "-- complete state found, performing restart.\n");
          take_piece(&completed, trace_exec_trace_from_sat_model(env, be_enc, sat, j, desc,
                                                                 TRACE_TYPE_CNTEXAMPLE, language));
          SatIncSolver_destroy_group(solver.inc(), g);
          g = SatIncSolver_create_group(solver.inc());
          trace_exec_add_be_to_group(env, sat, be_enc, BeEnc_untimed_expr_to_timed(be_enc, t, 0), g);
          j = 0;
        }
      }
      if (!failed) {
        if (matched == 0) StreamMgr_print_error(streams, "Warning: trace has no transitions.\n");
        if (!restart) {
          completed = trace_exec_trace_from_sat_model(env, be_enc, sat, j, desc,
                                                      TRACE_TYPE_CNTEXAMPLE, language);
          Trace_set_type(completed, TRACE_TYPE_EXECUTION);
        }
        else if (j > 0) {
          /* the pending piece (the last solve found its model) */
          take_piece(&completed, trace_exec_trace_from_sat_model(env, be_enc, sat, j, desc,
                                                                 TRACE_TYPE_CNTEXAMPLE, language));
        }
        success = completed != NULL && partial_trace_executor_check_loopbacks(self, trace, completed);
      }
    }
  }
  if (n_steps != NULL) *n_steps = matched;
  if (success) {
    fprintf(out, "-- Trace was successfully completed.\n");
    return completed;
  }
  fprintf(out, "-- Trace could not be completed.\n");
  if (completed != NULL) Trace_destroy(completed);
  return NULL;
}

void sat_complete_trace_executor_finalize(Object_ptr object, void*)
{
  complete_trace_executor_deinit(COMPLETE_TRACE_EXECUTOR(object));
  Mem_free(object);
}

void sat_partial_trace_executor_finalize(Object_ptr object, void*)
{
  partial_trace_executor_deinit(PARTIAL_TRACE_EXECUTOR(object));
  Mem_free(object);
}

}  // namespace

SATCompleteTraceExecutor_ptr SATCompleteTraceExecutor_create(const BeFsm_ptr fsm,
                                                             const BeEnc_ptr be_enc,
                                                             const BddEnc_ptr bdd_enc)
{
  SATCompleteTraceExecutor* self = (SATCompleteTraceExecutor*)Mem_alloc(sizeof(SATCompleteTraceExecutor));
  complete_trace_executor_init(COMPLETE_TRACE_EXECUTOR(self),
                               EnvObject_get_environment(ENV_OBJECT(bdd_enc)));
  OBJECT(self)->finalize = sat_complete_trace_executor_finalize;
  COMPLETE_TRACE_EXECUTOR(self)->execute = sat_complete_trace_executor_execute;
  self->fsm = fsm;
  self->be_enc = be_enc;
  self->bdd_enc = bdd_enc;
  return self;
}

SATPartialTraceExecutor_ptr SATPartialTraceExecutor_create(const BeFsm_ptr fsm,
                                                           const BeEnc_ptr be_enc,
                                                           const BddEnc_ptr bdd_enc,
                                                           boolean restart)
{
  SATPartialTraceExecutor* self = (SATPartialTraceExecutor*)Mem_alloc(sizeof(SATPartialTraceExecutor));
  partial_trace_executor_init(PARTIAL_TRACE_EXECUTOR(self),
                              EnvObject_get_environment(ENV_OBJECT(bdd_enc)));
  OBJECT(self)->finalize = sat_partial_trace_executor_finalize;
  PARTIAL_TRACE_EXECUTOR(self)->execute = sat_partial_trace_executor_execute;
  self->fsm = fsm;
  self->be_enc = be_enc;
  self->bdd_enc = bdd_enc;
  self->restart = restart ? 1 : 0;
  return self;
}

void SATTraceExecutors_register(const KavloEnv_ptr env, const BeFsm_ptr fsm, const BddEnc_ptr bdd_enc)
{
  TraceMgr_ptr traces = TraceMgr_get(env);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  TraceMgr_register_complete_trace_executor(
      traces, "sat", "SAT complete trace execution",
      COMPLETE_TRACE_EXECUTOR(SATCompleteTraceExecutor_create(fsm, be_enc, bdd_enc)));
  TraceMgr_register_partial_trace_executor(
      traces, "sat", "SAT partial trace execution (no restart)",
      PARTIAL_TRACE_EXECUTOR(SATPartialTraceExecutor_create(fsm, be_enc, bdd_enc, false)));
  TraceMgr_register_partial_trace_executor(
      traces, "sat_r", "SAT partial trace execution (restart)",
      PARTIAL_TRACE_EXECUTOR(SATPartialTraceExecutor_create(fsm, be_enc, bdd_enc, true)));
}

void trace_exec_add_be_to_group(const KavloEnv_ptr env, const SatSolver_ptr solver,
                                const BeEnc_ptr be_enc, be_ptr expr, SatSolverGroup group)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  /* the equivalences stay, so that the model gives every variable */
  if (opt_rbc_inlining(opts)) expr = Be_apply_inlining(mgr, expr, true);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, expr, 1, get_rbc2cnf_algorithm(opts));
  SatSolver_add(solver, cnf, group);
  SatSolver_set_polarity(solver, cnf, 1, group);
  BeCnf_destroy(cnf);
}

Trace_ptr trace_exec_trace_from_sat_model(const KavloEnv_ptr env, const BeEnc_ptr be_enc,
                                          const SatSolver_ptr solver, int k, const char* desc,
                                          TraceType type, const NodeList_ptr language)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));

  /* CNF variable -> value */
  std::unordered_map<int, bool> model;
  Slist_ptr lits = SatSolver_get_model(solver);
  for (SlistIter it = Slist_first(lits); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int lit = (int)(intptr_t)SlistIter_element(it);
    model[lit > 0 ? lit : -lit] = lit > 0;
  }
  /* the value of a boolean variable of the encoding at a time: 0, 1, or 2
     when the model leaves it open */
  auto bit_at = [&](node_ptr name, int time) -> int {
    be_ptr var = BeEnc_var_of_name(be_enc, name);
    if (var == NULL) return 2;
    const int index = Be_Var_to_Index(mgr, BeEnc_timed_var_of_var(be_enc, var, time));
    const int cnf = Be_Index_to_CnfLiteral(mgr, index);
    if (cnf == 0) return 2;
    auto found = model.find(cnf > 0 ? cnf : -cnf);
    if (found == model.end()) return 2;
    return found->second == (cnf > 0) ? 1 : 0;
  };
  auto value_at = [&](node_ptr var, int time) -> node_ptr {
    if (!BoolEnc_is_var_encoded(bool_enc, var)) {
      return bit_at(var, time) == 1 ? ExprMgr_true(exprs) : ExprMgr_false(exprs);
    }
    BitValues_ptr bits = BitValues_create(bool_enc, var);
    NodeList_ptr list = BitValues_get_bits(bits);
    for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr bit = NodeList_get_elem_at(list, it);
      const int v = bit_at(bit, time);
      if (v != 2) BitValues_set(bits, BoolEnc_get_index_from_bit(bool_enc, bit), v);
    }
    node_ptr value = BoolEnc_get_value_from_var_bits(bool_enc, bits);
    BitValues_destroy(bits);
    return value;
  };

  Trace_ptr trace = Trace_create(st, desc, type, language, false);
  TraceIter step = Trace_first_iter(trace);
  for (int t = 0; t <= k; ++t) {
    if (t > 0) step = Trace_append_step(trace);
    node_ptr sym;
    TraceSymbolsIter sit = TraceSymbolsIter_init(trace, t == 0 ? TRACE_MASK_FROZEN_STATE : TRACE_MASK_STATE);
    while (TraceSymbolsIter_fetch(&sit, &sym)) Trace_step_put_value(trace, step, sym, value_at(sym, t));
    if (t > 0) {
      TraceSymbolsIter iit = TraceSymbolsIter_init(trace, TRACE_MASK_INPUT);
      while (TraceSymbolsIter_fetch(&iit, &sym)) Trace_step_put_value(trace, step, sym, value_at(sym, t - 1));
    }
  }
  return trace;
}
