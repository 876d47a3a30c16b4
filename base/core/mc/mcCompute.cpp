/* Quantitative properties: the length of the shortest (MIN) and of the
   longest (MAX) path from a start state to a final state over the fair
   reachable states. */
#include <stdio.h>

#include <utility>

#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/mc/mcInt.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"

typedef int (*ComputeFn)(BddFsm_ptr fsm, bdd_ptr start, bdd_ptr final_states);

void mc_print_compute(OStream_ptr stream, Prop_ptr prop, int print_method)
{
  OStream_printf(stream, "the result of ");
  Prop_print(prop, stream, print_method);
}

static void size_line(BddFsm_ptr fsm, int i, bdd_ptr r)
{
  const KavloEnv_ptr env = mc_env_of(fsm);
  if (!mc_verbose_gt(env, 1)) return;
  mc_log_above(env, 1, "size of Rp%d = %g states, %d BDD nodes\n", i,
               BddEnc_count_states_of_bdd(BddFsm_get_bdd_encoding(fsm), r),
               bdd_size(mc_dd_of(fsm), r));
}

static int minu(BddFsm_ptr fsm, bdd_ptr start, bdd_ptr final_states)
{
  const KavloEnv_ptr env = mc_env_of(fsm);
  DDMgr_ptr dd = mc_dd_of(fsm);
  BddRef fair(dd, BddFsm_get_fair_states(fsm));
  BddRef reach(dd, BddFsm_get_reachable_states(fsm));
  BddRef s(dd, bdd_and(dd, start, fair.get()));
  bdd_and_accumulate(dd, s.slot(), reach.get());
  BddRef f(dd, bdd_and(dd, final_states, fair.get()));
  bdd_and_accumulate(dd, f.slot(), reach.get());
  mc_log_above(env, 1, "minu: computing fixed point approximations for %N ...\n",
               ErrorMgr_get_current_node(ErrorMgr_get(env)));
  BddRef r(dd, BddFsm_get_state_constraints(fsm));
  bdd_and_accumulate(dd, r.slot(), s.get());
  int count = 0;
  for (int i = 1;; ++i) {
    ErrorMgr_check_interrupt(ErrorMgr_get(env));
    size_line(fsm, i, r.get());
    BddRef meet(dd, bdd_and(dd, r.get(), f.get()));
    if (bdd_isnot_false(dd, meet.get())) return count;
    BddRef image(dd, BddFsm_get_forward_image(fsm, r.get()));
    bdd_and_accumulate(dd, image.slot(), fair.get());
    BddRef next(dd, bdd_or(dd, r.get(), image.get()));
    ++count;
    if (next.get() == r.get()) return MC_COMPUTE_INFINITY;
    r = std::move(next);
  }
}

static int maxu(BddFsm_ptr fsm, bdd_ptr start, bdd_ptr final_states)
{
  const KavloEnv_ptr env = mc_env_of(fsm);
  DDMgr_ptr dd = mc_dd_of(fsm);
  StreamMgr_ptr streams = StreamMgr_get(env);
  BddRef invar(dd, BddFsm_get_state_constraints(fsm));
  BddRef reach(dd, BddFsm_get_reachable_states(fsm));
  BddRef fair(dd, BddFsm_get_fair_states(fsm));
  const boolean no_fair = bdd_is_false(dd, fair.get());

  BddRef s(dd, bdd_and(dd, start, invar.get()));
  bdd_and_accumulate(dd, s.slot(), reach.get());
  if (no_fair) {
    StreamMgr_print_error(streams,
                          "Warning: fair states are empty. Check FSM totality with check_fsm.\n");
  }
  else {
    bdd_and_accumulate(dd, s.slot(), fair.get());
  }
  if (bdd_is_false(dd, s.get())) {
    StreamMgr_print_error(streams, "Warning: in COMPUTE initial state is empty\n");
    return MC_COMPUTE_UNDEFINED;
  }
  BddRef f(dd, bdd_and(dd, final_states, invar.get()));
  bdd_and_accumulate(dd, f.slot(), reach.get());
  if (!no_fair) bdd_and_accumulate(dd, f.slot(), fair.get());
  if (bdd_is_false(dd, f.get())) {
    StreamMgr_print_error(streams, "Warning: in COMPUTE final state is empty\n");
    return MC_COMPUTE_UNDEFINED;
  }
  mc_log_above(env, 1, "maxu: computing fixed point approximations for %N ...\n",
               ErrorMgr_get_current_node(ErrorMgr_get(env)));

  BddRef non_final(dd, bdd_not(dd, final_states));
  bdd_and_accumulate(dd, non_final.slot(), invar.get());
  bdd_and_accumulate(dd, non_final.slot(), fair.get());
  BddRef r(dd, bdd_and(dd, non_final.get(), reach.get()));
  bdd_and_accumulate(dd, r.slot(), fair.get());
  int count = 0;
  for (int i = 1;; ++i) {
    ErrorMgr_check_interrupt(ErrorMgr_get(env));
    size_line(fsm, i, r.get());
    BddRef meet(dd, bdd_and(dd, r.get(), start));
    if (bdd_is_false(dd, meet.get())) return count;
    ++count;
    BddRef next(dd, BddFsm_get_backward_image_states(fsm, r.get()));
    bdd_and_accumulate(dd, next.slot(), reach.get());
    bdd_and_accumulate(dd, next.slot(), fair.get());
    bdd_and_accumulate(dd, next.slot(), non_final.get());
    if (next.get() == r.get()) return MC_COMPUTE_INFINITY;
    r = std::move(next);
  }
}

static int binary_compute_op(BddFsm_ptr fsm, BddEnc_ptr enc, ComputeFn fn, node_ptr n,
                             node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef start(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
  BddRef final_states(dd, eval_ctl_spec(fsm, enc, node_get_right(n), context));
  ErrorMgr_set_current_node(ErrorMgr_get(mc_env_of(fsm)), n);
  return fn(fsm, start.get(), final_states.get());
}

int eval_compute(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr n, node_ptr context)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(mc_env_of(fsm));
  if (n == Nil) ErrorMgr_internal_error(errmgr, "eval_compute: n = NIL\n");
  LineNumberGuard line(n);
  for (;;) {
    if (n == Nil) ErrorMgr_internal_error(errmgr, "eval_compute_recur: n = NIL\n");
    switch (node_get_type(n)) {
      case MINU: return binary_compute_op(fsm, enc, minu, n, context);
      case MAXU: return binary_compute_op(fsm, enc, maxu, n, context);
      case CONTEXT:
        context = node_get_left(n);
        n = node_get_right(n);
        continue;
      default: ErrorMgr_internal_error(errmgr, "eval_compute: type = %d\n", node_get_type(n));
    }
  }
}

void Mc_check_compute(const KavloEnv_ptr env, Prop_ptr prop)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (mc_verbose_gt(env, 0)) {
    OStream_ptr log = Logger_get_ostream(Logger_get(env));
    OStream_printf(log, "evaluating ");
    mc_print_specification(log, prop, get_prop_print_method(opts));
    OStream_printf(log, "\n");
  }
  BddFsm_ptr fsm = Prop_compute_bdd_fsm(env, prop);
  if (fsm == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(env), "The BDD FSM of the model has not been built.\n");
  }
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  bdd_free(BddEnc_get_dd_manager(enc), BddFsm_get_reachable_states(fsm));
  const int c = eval_compute(fsm, enc, Prop_get_expr_core(prop), Nil);

  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "-- ");
  mc_print_compute(out, prop, get_prop_print_method(opts));
  if (c == MC_COMPUTE_INFINITY) {
    OStream_printf(out, "is infinity\n");
    Prop_set_number_infinite(prop);
  }
  else if (c == MC_COMPUTE_UNDEFINED) {
    OStream_printf(out, "is undefined\n");
    Prop_set_number_undefined(prop);
  }
  else {
    OStream_printf(out, "is %d\n", c);
    Prop_set_number(prop, c);
  }
  Prop_set_status(prop, Prop_Number);
  fflush(StreamMgr_get_output_stream(streams));
  fflush(StreamMgr_get_error_stream(streams));
}
