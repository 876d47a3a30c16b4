/* The BDD trace executors and the checks shared by all executors. */
#include "base/core/trace/exec/BDDTraceExecutors.h"

#include <vector>

#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/TraceEval.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/exec/CompleteTraceExecutor_private.h"
#include "base/core/trace/exec/PartialTraceExecutor_private.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/NodeList.h"
#include "kdd/util/util.h"

typedef struct BDDCompleteTraceExecutor_TAG {
  CompleteTraceExecutor __parent__;
  BddFsm_ptr fsm;
  BddEnc_ptr enc;
} BDDCompleteTraceExecutor;

typedef struct BDDPartialTraceExecutor_TAG {
  PartialTraceExecutor __parent__;
  BddFsm_ptr fsm;
  BddEnc_ptr enc;
} BDDPartialTraceExecutor;

namespace {

KavloEnv_ptr executor_env(const void* self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

void log_at_4(const void* self, const char* text)
{
  const KavloEnv_ptr env = executor_env(self);
  if (opt_verbose_level_ge(OptsHandler_get(env), 4)) {
    Logger_log(Logger_get(env), "%s", text);
  }
}

/* A referenced BDD freed at the end of its scope. */
class Bdd {
 public:
  Bdd(DDMgr_ptr dd, bdd_ptr b) : dd_(dd), b_(b) {}
  ~Bdd()
  {
    if (b_ != NULL) bdd_free(dd_, b_);
  }
  Bdd(const Bdd&) = delete;
  Bdd& operator=(const Bdd&) = delete;
  Bdd(Bdd&& o) noexcept : dd_(o.dd_), b_(o.b_) { o.b_ = NULL; }
  Bdd& operator=(Bdd&& o) noexcept
  {
    if (this != &o) {
      if (b_ != NULL) bdd_free(dd_, b_);
      dd_ = o.dd_;
      b_ = o.b_;
      o.b_ = NULL;
    }
    return *this;
  }
  bdd_ptr get() const { return b_; }

 private:
  DDMgr_ptr dd_;
  bdd_ptr b_;
};

/* The internal error of a complete executor given a partial trace. */
void require_complete(const KavloEnv_ptr env, const Trace_ptr trace)
{
  NodeList_ptr state = Trace_get_state_frozen_vars(trace);
  NodeList_ptr input = Trace_get_input_vars(trace);
  if (!Trace_is_complete(trace, state, false) || !Trace_is_complete(trace, input, false)) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: This executor does not support partial traces.",
                            __FILE__, __LINE__, __func__);
  }
}

boolean bdd_complete_trace_executor_execute(const CompleteTraceExecutor_ptr self,
                                            const Trace_ptr trace, int* n_steps)
{
  BDDCompleteTraceExecutor* exec = (BDDCompleteTraceExecutor*)self;
  const KavloEnv_ptr env = executor_env(self);
  require_complete(env, trace);
  DDMgr_ptr dd = BddEnc_get_dd_manager(exec->enc);
  FILE* out = trace_executor_get_output_stream(TRACE_EXECUTOR(self));
  FILE* err = trace_executor_get_error_stream(TRACE_EXECUTOR(self));
  const bool verbose = trace_executor_get_verbosity(TRACE_EXECUTOR(self)) > 0;

  int steps = 0;
  TraceIter step = Trace_first_iter(trace);
  Bdd s(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, exec->enc));
  Bdd init(dd, BddFsm_get_init(exec->fsm));
  Bdd constraints(dd, BddFsm_get_state_constraints(exec->fsm));
  Bdd initial(dd, bdd_and(dd, init.get(), constraints.get()));
  if (!bdd_entailed(dd, s.get(), initial.get())) {
    fprintf(err, "Error: starting state is not initial state.\n");
    steps = -1;
  }
  else {
    step = TraceIter_get_next(step);
    if (step == TRACE_END_ITER) fprintf(err, "Warning: trace has no transitions.\n");
    for (int k = 1; step != TRACE_END_ITER; step = TraceIter_get_next(step), ++k) {
      Bdd input(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_INPUT_PART, exec->enc));
      Bdd comb(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_COMBINATORIAL, exec->enc));
      Bdd t(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, exec->enc));
      if (verbose) {
        fprintf(out, "-- executing step %d ... ", k);
        fflush(out);
      }
      Bdd constraint(dd, bdd_and(dd, input.get(), comb.get()));
      Bdd image(dd, BddFsm_get_constrained_forward_image(exec->fsm, s.get(), constraint.get()));
      if (!bdd_entailed(dd, t.get(), image.get())) {
        if (verbose) fprintf(out, "failed!\n");
        break;
      }
      if (verbose) fprintf(out, "done\n");
      s = std::move(t);
      steps = k;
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

Trace_ptr bdd_partial_trace_executor_execute(const PartialTraceExecutor_ptr self,
                                             const Trace_ptr trace, const NodeList_ptr language,
                                             int* n_steps)
{
  BDDPartialTraceExecutor* exec = (BDDPartialTraceExecutor*)self;
  const KavloEnv_ptr env = executor_env(self);
  DDMgr_ptr dd = BddEnc_get_dd_manager(exec->enc);
  FILE* out = trace_executor_get_output_stream(TRACE_EXECUTOR(self));
  FILE* err = trace_executor_get_error_stream(TRACE_EXECUTOR(self));
  const bool verbose = trace_executor_get_verbosity(TRACE_EXECUTOR(self)) > 0;
  NodeMgr_ptr nodes = NodeMgr_get(env);

  Trace_ptr completed = NULL;
  int matched = 0;
  bool success = false;
  TraceIter step = Trace_first_iter(trace);
  Bdd first(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, exec->enc));
  Bdd init(dd, BddFsm_get_init(exec->fsm));
  Bdd constraints(dd, BddFsm_get_state_constraints(exec->fsm));
  Bdd current(dd, bdd_and(dd, init.get(), constraints.get()));
  {
    Bdd c(dd, bdd_and(dd, current.get(), first.get()));
    current = std::move(c);
  }
  if (bdd_is_false(dd, current.get())) {
    fprintf(err, "Error: starting state is not initial state.\n");
    matched = -1;
  }
  else {
    std::vector<Bdd> frontiers;
    frontiers.emplace_back(dd, bdd_dup(current.get()));
    bool failed = false;
    step = TraceIter_get_next(step);
    for (int k = 1; step != TRACE_END_ITER; step = TraceIter_get_next(step), ++k) {
      Bdd input(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_INPUT_PART, exec->enc));
      Bdd comb(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_COMBINATORIAL, exec->enc));
      Bdd t(dd, TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, exec->enc));
      Bdd t_next(dd, BddEnc_state_var_to_next_state_var(exec->enc, t.get()));
      Bdd constraint(dd, bdd_and(dd, input.get(), comb.get()));
      bdd_ptr c = constraint.get();
      Bdd full(dd, bdd_and(dd, c, t_next.get()));
      if (verbose) {
        fprintf(out, "-- executing step %d ... ", k);
        fflush(out);
      }
      Bdd image(dd, BddFsm_get_constrained_forward_image(exec->fsm, current.get(), full.get()));
      if (bdd_is_false(dd, image.get())) {
        if (verbose) fprintf(out, "failed!\n");
        failed = true;
        break;
      }
      if (verbose) fprintf(out, "done\n");
      frontiers.emplace_back(dd, bdd_dup(image.get()));
      current = std::move(image);
      matched = k;
    }
    if (!failed) {
      /* one concrete path, built backwards from the last frontier */
      const int n = matched;
      std::vector<Bdd> states;
      std::vector<Bdd> inputs;
      if (n == 0) fprintf(err, "Warning: trace has no transitions.\n");
      states.emplace_back(dd, BddEnc_pick_state_at_random(exec->enc, frontiers[n].get()));
      for (int k = n - 1; k >= 0; --k) {
        const Bdd& next = states.back();
        Bdd pre(dd, BddFsm_get_backward_image_states(exec->fsm, next.get()));
        Bdd candidates(dd, bdd_and(dd, pre.get(), frontiers[k].get()));
        Bdd s(dd, BddEnc_pick_one_state(exec->enc, candidates.get()));
        Bdd in(dd, BddFsm_states_to_states_get_inputs(exec->fsm, s.get(), next.get()));
        inputs.emplace_back(dd, BddEnc_pick_input(exec->enc, in.get()));
        states.push_back(std::move(s));
      }
      /* s_0, i_1, s_1, ..., i_n, s_n */
      node_ptr path = Nil;
      for (int k = 0; k <= n; ++k) {
        path = NodeMgr_cons(nodes, (node_ptr)states[k].get(), path);
        if (k < n) path = NodeMgr_cons(nodes, (node_ptr)inputs[k].get(), path);
      }
      completed = Mc_create_trace_from_bdd_state_input_list(exec->enc, language, "BDD Execution",
                                                            TRACE_TYPE_EXECUTION, path);
      NodeMgr_free_list(nodes, path);
      success = completed != NULL && partial_trace_executor_check_loopbacks(self, trace, completed);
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

void bdd_complete_trace_executor_finalize(Object_ptr object, void*)
{
  complete_trace_executor_deinit(COMPLETE_TRACE_EXECUTOR(object));
  Mem_free(object);
}

void bdd_partial_trace_executor_finalize(Object_ptr object, void*)
{
  partial_trace_executor_deinit(PARTIAL_TRACE_EXECUTOR(object));
  Mem_free(object);
}

bool loopback_mismatch(const void* self, FILE* err, int k)
{
  (void)self;
  fprintf(err, "*** Error ***\nInconsistent loopback information found at step %d.\n", k);
  return false;
}

}  // namespace

BDDCompleteTraceExecutor_ptr BDDCompleteTraceExecutor_create(const BddFsm_ptr fsm,
                                                             const BddEnc_ptr enc)
{
  BDDCompleteTraceExecutor* self = (BDDCompleteTraceExecutor*)Mem_alloc(sizeof(BDDCompleteTraceExecutor));
  complete_trace_executor_init(COMPLETE_TRACE_EXECUTOR(self),
                               EnvObject_get_environment(ENV_OBJECT(enc)));
  OBJECT(self)->finalize = bdd_complete_trace_executor_finalize;
  COMPLETE_TRACE_EXECUTOR(self)->execute = bdd_complete_trace_executor_execute;
  self->fsm = fsm;
  self->enc = enc;
  return self;
}

BDDPartialTraceExecutor_ptr BDDPartialTraceExecutor_create(const BddFsm_ptr fsm,
                                                           const BddEnc_ptr enc)
{
  BDDPartialTraceExecutor* self = (BDDPartialTraceExecutor*)Mem_alloc(sizeof(BDDPartialTraceExecutor));
  partial_trace_executor_init(PARTIAL_TRACE_EXECUTOR(self),
                              EnvObject_get_environment(ENV_OBJECT(enc)));
  OBJECT(self)->finalize = bdd_partial_trace_executor_finalize;
  PARTIAL_TRACE_EXECUTOR(self)->execute = bdd_partial_trace_executor_execute;
  self->fsm = fsm;
  self->enc = enc;
  return self;
}

boolean complete_trace_executor_check_loopbacks(const CompleteTraceExecutor_ptr self,
                                                const Trace_ptr trace)
{
  log_at_4(self, "now checking loopbacks...\n");
  FILE* err = trace_executor_get_error_stream(TRACE_EXECUTOR(self));
  int k = 1;
  for (TraceIter step = Trace_first_iter(trace); step != TRACE_END_ITER;
       step = TraceIter_get_next(step), ++k) {
    if (Trace_step_is_loopback(trace, step) && !trace_step_state_equals_last(trace, step)) {
      return loopback_mismatch(self, err, k);
    }
  }
  return true;
}

boolean partial_trace_executor_check_loopbacks(const PartialTraceExecutor_ptr self,
                                               const Trace_ptr partial, const Trace_ptr completed)
{
  log_at_4(self, "now checking loopbacks...\n");
  FILE* err = trace_executor_get_error_stream(TRACE_EXECUTOR(self));
  int k = 1;
  TraceIter p = Trace_first_iter(partial);
  TraceIter c = Trace_first_iter(completed);
  for (; p != TRACE_END_ITER && c != TRACE_END_ITER;
       p = TraceIter_get_next(p), c = TraceIter_get_next(c), ++k) {
    if (Trace_step_is_loopback(partial, p) && !trace_step_state_equals_last(completed, c)) {
      return loopback_mismatch(self, err, k);
    }
  }
  return true;
}

boolean partial_trace_executor_is_complete_state(const PartialTraceExecutor_ptr, const Trace_ptr trace,
                                                 const TraceIter step)
{
  TraceSymbolsIter iter = TraceSymbolsIter_init(trace, TRACE_MASK_FROZEN_STATE);
  node_ptr symbol;
  TRACE_SYMBOLS_FOREACH(iter, symbol)
  {
    if (!Trace_step_is_assigned(trace, step, symbol)) return false;
  }
  return true;
}

boolean trace_executor_check_defines(const TraceExecutor_ptr self, const Trace_ptr trace)
{
  log_at_4(self, "checking defines...\n");
  FILE* err = trace_executor_get_error_stream(self);
  boolean ok = true;
  int k = 1;
  for (TraceIter step = Trace_first_iter(trace); step != TRACE_END_ITER;
       step = TraceIter_get_next(step), ++k) {
    NodeList_ptr failures = NodeList_create();
    if (!Trace_step_check_defines(trace, step, failures)) {
      fprintf(err, "*** Warning ***\nInconsistencies detected while analyzing the trace (step %d)\n\n", k);
      for (NodeListIter it = NodeList_get_first_iter(failures); !NodeListIter_is_end(it);
           it = NodeListIter_get_next(it)) {
        fprintf(err, "%s\n", ErrorMgr_failure_get_message(ErrorMgr_get(executor_env(self)), NodeList_get_elem_at(failures, it)));
      }
      ok = false;
    }
    NodeList_destroy(failures);
  }
  return ok;
}
