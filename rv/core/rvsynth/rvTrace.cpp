/* Running a BDD monitor over a slice of a stored trace. */
#include <stdio.h>

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/rvsynth/rvInt.h"

/* The observation of a state after the first one: its inputs, its
   combinatorial values and its state values, all over current-state
   variables. */
static bdd_ptr rv_trace_next_observation(RV_monitor_ptr monitor, Trace_ptr trace, TraceIter step)
{
  DDMgr_ptr dd = rv_dd(monitor);
  BddEnc_ptr enc = monitor->enc;
  bdd_ptr inputs = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_INPUT_PART, enc);
  bdd_ptr comb = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_COMBINATORIAL, enc);
  bdd_ptr state = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, enc);
  bdd_ptr next_state = BddEnc_state_var_to_next_state_var(enc, state);
  bdd_ptr both = bdd_and(dd, inputs, comb);
  bdd_and_accumulate(dd, &both, next_state);
  bdd_ptr observation = BddEnc_next_state_var_to_state_var(enc, both);
  bdd_free(dd, both);
  bdd_free(dd, next_state);
  bdd_free(dd, state);
  bdd_free(dd, comb);
  bdd_free(dd, inputs);
  return observation;
}

/* At verbose level above 0, the state's number and its observation. */
static void rv_trace_log_state(RV_monitor_ptr monitor, int number, bdd_ptr observation)
{
  KavloEnv_ptr env = rv_env(monitor);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (!opt_verbose_level_gt(opts, 0)) return;
  node_ptr expr = BddEnc_bdd_to_wff(monitor->enc, observation, monitor->model_vars);
  OStream_nprintf(Logger_get_ostream(Logger_get(env)),
                  MasterPrinter_get(env),
                  "-- verifying state %d (%N)\n", number, expr);
}

int RV_verify_trace(KavloEnv_ptr env, Prop_ptr prop, TraceMgr_ptr traces, int trace_number,
                    int from_state, int to_state, FILE* file, boolean always_reset)
{
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop);
  if (monitor == NULL) return 1;

  Trace_ptr trace = TraceMgr_get_trace_at_index(traces, trace_number - 1);
  /* States count from 1; 0 stands for the first state. */
  const int states = (int)Trace_get_length(trace) + 1;
  const int first = from_state == 0 ? 1 : from_state;
  if (first < 1 || first > states) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Error: invalid initial state of trace!\n");
    return 1;
  }
  /* 0 and -1 stand for the last state; a later one ends with the trace. */
  const int last = (to_state <= 0 || to_state > states) ? states : to_state;

  DDMgr_ptr dd = rv_dd(monitor);
  TraceIter step = Trace_ith_iter(trace, (unsigned int)first);
  RV_reset_internal(monitor, true);
  bdd_ptr observation = TraceUtils_step_to_bdd(trace, step, TRACE_MASK_STATE_PART, monitor->enc);
  rv_trace_log_state(monitor, first, observation);
  RV_heartbeat_internal(monitor, observation);
  bdd_free(dd, observation);
  RV_monitor_set_step(monitor, (unsigned int)first);
  RV_print_verdict(monitor, file);

  step = TraceIter_get_next(step);
  for (int i = first + 1; i <= last && !TraceIter_is_end(step); ++i) {
    observation = rv_trace_next_observation(monitor, trace, step);
    rv_trace_log_state(monitor, i, observation);
    if (always_reset) RV_reset_internal(monitor, false);
    RV_heartbeat_internal(monitor, observation);
    bdd_free(dd, observation);
    RV_monitor_set_step(monitor, (unsigned int)i);
    RV_print_verdict(monitor, file);
    step = TraceIter_get_next(step);
  }
  return 0;
}
