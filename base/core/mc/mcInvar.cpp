/* Invariant checking with BDDs. */
#include "base/core/mc/mcInvar.h"

#include <vector>

#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/trans/bdd/BddTrans.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

#define INVAR_TRACE_DESC "AG alpha Counterexample"
#define INVAR_SOURCE "core/mc/mcInvar"

namespace {

/* The referenced BDDs of a layer list, oldest first. */
struct Layers {
  DDMgr_ptr dd;
  std::vector<bdd_ptr> list;
  explicit Layers(DDMgr_ptr d) : dd(d) {}
  ~Layers() { clear(); }
  Layers(const Layers&) = delete;
  Layers& operator=(const Layers&) = delete;
  void push(bdd_ptr b) { list.push_back(bdd_dup(b)); }
  void clear()
  {
    for (bdd_ptr b : list) bdd_free(dd, b);
    list.clear();
  }
  /* Keeps the layers up to and including position k. */
  void cut_after(size_t k)
  {
    while (list.size() > k + 1) {
      bdd_free(dd, list.back());
      list.pop_back();
    }
  }
  /* The first count layers as a CONS list whose head is the last one (new
     references), as the FSM cache takes them. */
  node_ptr to_cache_list(NodeMgr_ptr nm, size_t count) const
  {
    node_ptr result = Nil;
    for (size_t i = 0; i < count && i < list.size(); ++i) {
      result = NodeMgr_cons(nm, NODE_PTR(bdd_dup(list[i])), result);
    }
    return result;
  }
};

OptsHandler_ptr dd_opts(DDMgr_ptr dd)
{
  return OptsHandler_get(EnvObject_get_environment(ENV_OBJECT(dd)));
}

void invar_log(const KavloEnv_ptr env, const char* fmt, int value)
{
  Logger_log_at_level(Logger_get(env), OptsHandler_get(env), 2, fmt, value);
}

void invar_log0(const KavloEnv_ptr env, const char* text)
{
  Logger_log_at_level(Logger_get(env), OptsHandler_get(env), 2, "%s", text);
}

/* Logs the BDD size of b into the format; the size is counted only when
   the line is printed. */
void invar_log_size(const KavloEnv_ptr env, const char* fmt, DDMgr_ptr dd, bdd_ptr b)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 1)) invar_log(env, fmt, bdd_size(dd, b));
}

/* a and not b (new reference). */
bdd_ptr and_not(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  BddRef nb(dd, bdd_not(dd, b));
  return bdd_and(dd, a, nb.get());
}

/* Puts the layers into the FSM's cache. */
void invar_store_layers(BddFsm_ptr fsm, const Layers& layers, size_t count, boolean completed)
{
  NodeMgr_ptr nm = NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(layers.dd)));
  BddFsm_update_cached_reachable_states(fsm, layers.to_cache_list(nm, count), (int)count,
                                        completed);
}

/* The path of the list of BDDs (borrowed) as a CONS list, first element at
   the head; free the cells with NodeMgr_free_list. */
node_ptr invar_path(NodeMgr_ptr nm, const std::vector<bdd_ptr>& elements)
{
  node_ptr path = Nil;
  for (size_t i = elements.size(); i > 0; --i) {
    path = NodeMgr_cons(nm, NODE_PTR(elements[i - 1]), path);
  }
  return path;
}

/* A trace of the path (a list of owned BDDs, freed here), or null when the
   path is empty. */
Trace_ptr invar_path_to_trace(BddEnc_ptr enc, NodeList_ptr symbols, DDMgr_ptr dd,
                              std::vector<bdd_ptr>& elements)
{
  NodeMgr_ptr nm = NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(dd)));
  Trace_ptr trace = NULL;
  if (!elements.empty()) {
    node_ptr path = invar_path(nm, elements);
    trace = Mc_create_trace_from_bdd_state_input_list(enc, symbols, INVAR_TRACE_DESC,
                                                      TRACE_TYPE_CNTEXAMPLE, path);
    NodeMgr_free_list(nm, path);
  }
  for (bdd_ptr b : elements) bdd_free(dd, b);
  elements.clear();
  return trace;
}

/* The counterexample through fs (a state of the newest forward layer) and
   bs (a state of the newest backward layer): a path from an initial state
   to fs through the forward layers, the middle trace (may be null), and a
   path from bs to a bad state through the backward layers. */
Trace_ptr invar_make_counterexample(BddFsm_ptr fsm, bdd_ptr fs, bdd_ptr bs, const Layers& fwd,
                                    const Layers* bwd, NodeList_ptr symbols,
                                    Trace_ptr* middle_trace)
{
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(dd)));

  /* From bs forward into the older backward layers, towards a bad state. */
  std::vector<bdd_ptr> backward;
  if (bwd != NULL && !bwd->list.empty()) {
    backward.push_back(bdd_dup(bs));
    for (size_t k = bwd->list.size() - 1; k > 0; --k) {
      bdd_ptr layer = bwd->list[k - 1];
      if (layer == NULL) ErrorMgr_internal_error(errmgr, "b_list == Nil");
      bdd_ptr b = backward.back();
      BddRef image(dd, BddFsm_get_forward_image(fsm, b));
      BddRef e(dd, bdd_and(dd, image.get(), layer));
      if (bdd_is_false(dd, e.get())) ErrorMgr_internal_error(errmgr, "Intersection == emptyset");
      BddRef f(dd, BddEnc_pick_one_state(enc, e.get()));
      BddRef inputs(dd, BddFsm_states_to_states_get_inputs(fsm, b, f.get()));
      backward.push_back(BddEnc_pick_input(enc, inputs.get()));
      backward.push_back(f.release());
    }
  }

  /* From fs backward through the older forward layers, to an initial
     state; built newest first. */
  std::vector<bdd_ptr> forward;
  if (!fwd.list.empty()) {
    forward.push_back(bdd_dup(fs));
    for (size_t k = fwd.list.size() - 1; k > 0; --k) {
      bdd_ptr layer = fwd.list[k - 1];
      if (layer == NULL) ErrorMgr_internal_error(errmgr, "f_list == Nil");
      bdd_ptr f = forward.back();
      BddRef pre(dd, BddFsm_get_backward_image_states(fsm, f));
      BddRef h(dd, bdd_and(dd, pre.get(), layer));
      if (bdd_is_false(dd, h.get())) ErrorMgr_internal_error(errmgr, "Intersection == emptyset");
      BddRef l(dd, BddEnc_pick_one_state(enc, h.get()));
      BddRef inputs(dd, BddFsm_states_to_states_get_inputs(fsm, l.get(), f));
      forward.push_back(BddEnc_pick_input(enc, inputs.get()));
      forward.push_back(l.release());
    }
    std::vector<bdd_ptr> ordered(forward.rbegin(), forward.rend());
    forward.swap(ordered);
  }

  Trace_ptr fwd_trace = invar_path_to_trace(enc, symbols, dd, forward);
  Trace_ptr bwd_trace = invar_path_to_trace(enc, symbols, dd, backward);
  Trace_ptr result = fwd_trace;
  if (middle_trace != NULL && *middle_trace != NULL) {
    if (result == NULL) {
      result = *middle_trace;
      *middle_trace = NULL;
    }
    else {
      result = Trace_concat(result, middle_trace);
    }
  }
  if (bwd_trace != NULL) {
    if (result == NULL) result = bwd_trace;
    else result = Trace_concat(result, &bwd_trace);
  }
  return result;
}

/* Releases the rewriter on every way out, the original property updated
   first once the rewriting has been done. */
struct RewriterGuard {
  Prop_Rewriter_ptr rewriter = NULL;
  boolean rewritten = false;
  ~RewriterGuard()
  {
    if (rewriter == NULL || !rewritten) return; /* a failed rewriting is left as is */
    Prop_Rewriter_update_original_property(rewriter);
    Prop_Rewriter_destroy(rewriter);
  }
};

/* The check with the turn heuristics; the counterexample (when
   "counter_examples" is on) into *trace_out. */
void check_invariant_with_heuristics(const KavloEnv_ptr env, BddFsm_ptr fsm0, Prop_ptr prop,
                                     Mc_invar_heuristic direction, Mc_invar_heuristic stop,
                                     NodeList_ptr symbols, Trace_ptr* trace_out)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const boolean cex = opt_counter_examples(opts);

  RewriterGuard guard;
  guard.rewriter = Prop_Rewriter_create(env, prop, WFF_REWRITE_METHOD_DELAYED,
                                        WFF_REWRITE_INPUTS_AND_NEXT, PROP_REWRITER_FSM_BDD,
                                        BASE_ENC(BddFsm_get_bdd_encoding(fsm0)));
  Prop_ptr rp = Prop_Rewriter_rewrite(guard.rewriter);
  guard.rewritten = true;

  BddFsm_ptr fsm = Prop_get_bdd_fsm(rp);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);

  BddRef invar(dd, BddFsm_get_state_constraints(fsm));
  BddRef init(dd, BddFsm_get_init(fsm));

  bdd_ptr* cached = NULL;
  int n = 0;
  const boolean complete = BddFsm_get_cached_reachable_states(fsm, &cached, &n);

  Layers fwd(dd);
  BddRef rf(dd, NULL);
  BddRef ff(dd, NULL);
  int df;
  if (n < 1) {
    n = 0;
    rf.reset(bdd_and(dd, init.get(), invar.get()));
    ff.reset(bdd_dup(rf.get()));
    fwd.push(rf.get());
    df = 0;
    invar_log0(env, "No cached information found.\n");
    invar_log_size(env, "Size of initial forward frontier states: %d bdd nodes\n", dd,
                   ff.get());
  }
  else {
    for (int i = 0; i < n; ++i) fwd.push(cached[i]);
    df = n - 1;
    rf.reset(bdd_dup(fwd.list[n - 1]));
    ff.reset(n == 1 ? bdd_dup(rf.get()) : and_not(dd, rf.get(), fwd.list[n - 2]));
    invar_log0(env, "Cached information found\n");
    invar_log_size(env, "Size of current forward frontier states: %d bdd nodes\n", dd,
                   ff.get());
    invar_log(env, "Cached diameter: %d\n", n);
  }

  BddRef good(dd, BddEnc_expr_to_bdd(enc, Prop_get_expr_core(rp), Nil));
  BddRef rb(dd, and_not(dd, invar.get(), good.get()));
  good.reset();
  BddRef fb(dd, bdd_dup(rb.get()));
  Layers bwd(dd);
  bwd.push(rb.get());
  int db = 0;
  invar_log_size(env, "Size of bad states: %d bdd nodes\n", dd, rb.get());

  BddRef meet(dd, bdd_and(dd, rb.get(), rf.get()));

  if (bdd_isnot_false(dd, meet.get())) {
    invar_log0(env, "Bug found in initial state or in cached states\n");
    BddRef start(dd, bdd_and(dd, init.get(), invar.get()));
    BddRef k(dd, bdd_and(dd, start.get(), rb.get()));
    if (bdd_isnot_false(dd, k.get())) {
      invar_log0(env, "Bug found in initial state, terminating analysis.\n");
      Layers first(dd);
      first.push(start.get());
      if (cex) {
        BddRef s(dd, BddEnc_pick_one_state(enc, k.get()));
        *trace_out = invar_make_counterexample(fsm, s.get(), s.get(), first, NULL, symbols, NULL);
      }
      Prop_set_status(rp, Prop_False);
      if (n == 0) invar_store_layers(fsm, first, 1, false);
    }
    else {
      invar_log0(env, "The bug is not in the initial state.\n");
      if (cex) {
        invar_log0(env, "Starting the binary search to fin the shortest counterexample.\n");
        int lo = 0;
        int hi = n - 1;
        int k_found;
        for (;;) {
          const int mid = (hi - lo < 2) ? hi : (hi + lo) / 2;
          const boolean meets = bdd_intersected(dd, fwd.list[mid], rb.get());
          if (meets && (mid == 0 || !bdd_intersected(dd, fwd.list[mid - 1], rb.get()))) {
            k_found = mid;
            break;
          }
          if (meets) hi = mid;
          else lo = mid;
        }
        Logger_log_at_level(Logger_get(env), opts, 2,
                            "Found that state %d is safe and state %d is buggy.\n", k_found - 1,
                            k_found);
        fwd.cut_after((size_t)k_found);
        BddRef buggy(dd, bdd_and(dd, fwd.list[k_found], rb.get()));
        BddRef s(dd, BddEnc_pick_one_state(enc, buggy.get()));
        *trace_out = invar_make_counterexample(fsm, s.get(), s.get(), fwd, NULL, symbols, NULL);
      }
      Prop_set_status(rp, Prop_False);
    }
    return;
  }

  if (complete && n > 0) {
    invar_log0(env,
               "Cached analysis is complete, and there is no intersection with buggy states.\n");
    Prop_set_status(rp, Prop_True);
    return;
  }

  invar_log0(env, "Starting forward-backward reachability analysis.\n");
  /* Forward steps image the frontier, or everything reached once the
     frontiers grow about as large (see BddFsm_reach_should_image_reached):
     both give the same layers when every layer was reached from the
     initial states here. Layers found in the cache may have been given
     from outside, so a check that starts from them images frontiers. */
  const boolean may_image_reached = n == 0;
  boolean image_reached = false;
  const boolean detailed = opt_verbose_level_gt(opts, 1);
  for (int turn = 0; bdd_isnot_false(dd, fb.get()) && bdd_isnot_false(dd, ff.get()) &&
                     bdd_is_false(dd, meet.get());
       ++turn) {
    ErrorMgr_check_interrupt(ErrorMgr_get(env));
    invar_log(env, "Begin of turn %d.\n", turn);
    if (!stop(dd, fb.get(), ff.get(), rf.get(), rb.get(), turn)) {
      /* the switch to bounded model checking is refused before the check
         starts (see check_invariant) */
      error_unreachable_code_msg_fn(INVAR_SOURCE);
    }
    if (direction(dd, fb.get(), ff.get(), rf.get(), rb.get(), turn)) {
      BddRef pre(dd, BddFsm_get_backward_image_states(fsm, fb.get()));
      BddRef grown(dd, bdd_or(dd, rb.get(), pre.get()));
      pre.reset();
      fb.reset(and_not(dd, grown.get(), rb.get()));
      rb = std::move(grown);
      bwd.push(rb.get());
      meet.reset(bdd_and(dd, rb.get(), rf.get()));
      ++db;
      invar_log0(env, "Performed backward step.\n");
      invar_log(env, "New bug diameter: %d.\n", db);
      invar_log_size(env, "New bug frontier size: %d.\n", dd, fb.get());
    }
    else {
      BddRef image(dd, BddFsm_get_forward_image(fsm, image_reached ? rf.get() : ff.get()));
      BddRef grown(dd, bdd_or(dd, rf.get(), image.get()));
      image.reset();
      if (image_reached && !detailed) {
        /* No state reached before is bad (the turns would have ended), so
           the new states meet the bad ones where all reached states do,
           and something new was reached exactly when the reached set
           grew. The frontier then counts only through its emptiness: ff
           holds the reached set, or FALSE when nothing new came. */
        ff.reset(grown.get() == rf.get() ? bdd_false(dd) : bdd_dup(grown.get()));
        meet.reset(bdd_and(dd, rb.get(), grown.get()));
      }
      else {
        ff.reset(and_not(dd, grown.get(), rf.get()));
        meet.reset(bdd_and(dd, rb.get(), ff.get()));
      }
      rf = std::move(grown);
      fwd.push(rf.get());
      ++df;
      invar_log0(env, "Performed forward step.\n");
      invar_log(env, "New diameter: %d.\n", df);
      invar_log_size(env, "New frontier size: %d.\n", dd, ff.get());
      if (may_image_reached && !image_reached && bdd_isnot_false(dd, ff.get())) {
        image_reached = BddFsm_reach_should_image_reached(dd, ff.get(), rf.get(), df);
      }
    }
  }

  if (bdd_isnot_false(dd, meet.get())) {
    Prop_set_status(rp, Prop_False);
    if (cex) {
      BddRef s(dd, BddEnc_pick_one_state(enc, meet.get()));
      *trace_out = invar_make_counterexample(fsm, s.get(), s.get(), fwd, &bwd, symbols, NULL);
    }
  }
  else {
    Prop_set_status(rp, Prop_True);
  }

  /* The forward layers go to the cache when they reach beyond it. An empty
     frontier ends the reachable states: the last layer repeats the one
     before it and is left out, as the FSM's own computation does. */
  const boolean completed = bdd_is_false(dd, ff.get());
  const int count = completed ? df : df + 1;
  if (df > n - 1 && count > 0 && (count > n || (completed && !complete))) {
    invar_store_layers(fsm, fwd, (size_t)count, completed);
  }
}

/* The FSM of the property: its own, or a copy of the model's. */
BddFsm_ptr invar_property_fsm(const KavloEnv_ptr env, Prop_ptr prop)
{
  BddFsm_ptr fsm = Prop_compute_bdd_fsm(env, prop);
  if (fsm == NULL) ErrorMgr_report_error(ErrorMgr_get(env), "The BDD model is not built.\n");
  return fsm;
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* Heuristics                                                              */

boolean invar_always_forward(DDMgr_ptr, bdd_ptr, bdd_ptr, bdd_ptr, bdd_ptr, int) { return false; }

boolean invar_always_backward(DDMgr_ptr, bdd_ptr, bdd_ptr, bdd_ptr, bdd_ptr, int) { return true; }

boolean invar_never_stop(DDMgr_ptr, bdd_ptr, bdd_ptr, bdd_ptr, bdd_ptr, int) { return true; }

static boolean forward_backward_heuristic(DDMgr_ptr dd, bdd_ptr, bdd_ptr, bdd_ptr rf, bdd_ptr rb,
                                          int turn)
{
  switch (get_check_invar_forward_backward_heuristic(dd_opts(dd))) {
    case ZIGZAG_HEURISTIC: return (turn % 2) == 1;
    case SMALLEST_BDD_HEURISTIC: return bdd_size(dd, rf) <= bdd_size(dd, rb);
    default: error_unreachable_code_msg_fn(INVAR_SOURCE);
  }
}

/* ---------------------------------------------------------------------- */
/* Checks                                                                  */

void mc_print_invariant(OStream_ptr stream, const Prop_ptr prop, int print_method)
{
  OStream_printf(stream, "invariant ");
  Prop_print(prop, stream, print_method);
}

void mc_print_invariant_result(const KavloEnv_ptr env, const Prop_ptr prop)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OptsHandler_ptr opts = OptsHandler_get(env);
  const int method = get_prop_print_method(opts);

  OStream_printf(out, "-- ");
  mc_print_invariant(out, prop, method);
  switch (Prop_get_status(prop)) {
    case Prop_True: OStream_printf(out, " is true\n"); return;
    case Prop_False:
      OStream_printf(out, " is false\n");
      if (!opt_counter_examples(opts)) return;
      if (Prop_get_trace(prop) < 1) {
        OStream_printf(out,
                       "-- Cannot build counter-example. Layers informations are not available\n");
        return;
      }
      break;
    case Prop_Unchecked:
      if (Prop_get_trace(prop) >= 1) {
        OStream_printf(out, "-- cannot prove the ");
        mc_print_invariant(out, prop, method);
        OStream_printf(out, " is true or false : the induction fails\n");
        if (!opt_counter_examples(opts)) return;
        break;
      }
      ErrorMgr_report_error(ErrorMgr_get(env), "Unknown property state!");
    default: ErrorMgr_report_error(ErrorMgr_get(env), "Unknown property state!");
  }
  OStream_printf(out, "-- as demonstrated by the following execution sequence\n");
  TraceMgr_execute_plugin(TraceMgr_get(env), NULL, -1, Prop_get_trace(prop) - 1);
}

void check_invariant(const KavloEnv_ptr env, Prop_ptr prop, Check_Strategy strategy,
                     Trace_ptr* trace_out, boolean silent, NodeList_ptr symbols)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_ptr logger = Logger_get(env);
    OStream_ptr log = Logger_get_ostream(logger);
    Logger_log(logger, "evaluating ");
    mc_print_invariant(log, prop, get_prop_print_method(opts));
    Logger_log(logger, "\n");
  }

  BddFsm_ptr fsm = invar_property_fsm(env, prop);
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddFsm_get_bdd_encoding(fsm));

  bdd_ptr* layers = NULL;
  int n = 0;
  const boolean complete = BddFsm_get_cached_reachable_states(fsm, &layers, &n);
  if (BddFsm_has_cached_reachable_states(fsm) && !complete) {
    /* Reachable states given from outside: checked against them directly. */
    BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
    BddRef reachable(dd, BddFsm_get_reachable_states(fsm));
    BddRef good(dd, BddEnc_expr_to_bdd(enc, Prop_get_expr_core(prop), Nil));
    boolean holds;
    if (Prop_needs_rewriting(BaseEnc_get_symb_table(BASE_ENC(enc)), prop)) {
      BddRef bad(dd, bdd_not(dd, good.get()));
      BddRef pre(dd, BddTrans_get_backward_image_state(BddFsm_get_trans(fsm), bad.get()));
      holds = !bdd_intersected(dd, reachable.get(), pre.get());
    }
    else {
      holds = bdd_entailed(dd, reachable.get(), good.get());
    }
    Prop_set_status(prop, holds ? Prop_True : Prop_False);
  }
  else {
    Mc_invar_heuristic direction;
    Mc_invar_heuristic stop = invar_never_stop;
    switch (strategy) {
      case FORWARD: direction = invar_always_forward; break;
      case BACKWARD: direction = invar_always_backward; break;
      case FORWARD_BACKWARD: direction = forward_backward_heuristic; break;
      case BDD_BMC:
        ErrorMgr_report_error(ErrorMgr_get(env),
                              "The bdd-bmc strategy needs bounded model checking, which is not "
                              "available: the invariant is not checked.\n");
      default: error_unreachable_code_msg_fn(INVAR_SOURCE);
    }
    Trace_ptr trace = NULL;
    check_invariant_with_heuristics(env, fsm, prop, direction, stop, symbols, &trace);
    if (trace != NULL) {
      if (opt_counter_examples(opts) && trace_out != NULL) {
        *trace_out = trace;
      }
      else if (opt_counter_examples(opts)) {
        const int position = TraceMgr_register_trace(TraceMgr_get(env), trace);
        Prop_set_trace(prop, position + 1);
      }
      else {
        Trace_destroy(trace);
      }
    }
  }
  if (!silent) mc_print_invariant_result(env, prop);
}

void Mc_check_invar_with_strategy(const KavloEnv_ptr env, Prop_ptr prop, Check_Strategy strategy,
                                  Trace_ptr* trace_out, boolean silent)
{
  BddFsm_ptr fsm = invar_property_fsm(env, prop);
  (void)fsm;
  SexpFsm_ptr sexp = Prop_get_scalar_sexp_fsm(prop);
  if (sexp == NULL) sexp = SexpFsm_get(env);
  NodeList_ptr symbols = SexpFsm_get_symbols_list(sexp);
  check_invariant(env, prop, strategy, trace_out, silent, symbols);
}

void Mc_check_invar(const KavloEnv_ptr env, Prop_ptr prop)
{
  Mc_check_invar_with_strategy(env, prop,
                               (Check_Strategy)get_check_invar_strategy(OptsHandler_get(env)),
                               NULL, false);
}

int Mc_check_invar_silently(const KavloEnv_ptr env, Prop_ptr prop, Trace_ptr* trace_out)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const Check_Strategy strategy = (Check_Strategy)get_check_invar_strategy(opts);
  if (trace_out != NULL) {
    Mc_check_invar_with_strategy(env, prop, strategy, trace_out, true);
    return 0;
  }
  const boolean was_on = opt_counter_examples(opts);
  unset_counter_examples(opts);
  /* the option comes back also when an error ends the check */
  struct Restore {
    OptsHandler_ptr opts;
    boolean on;
    ~Restore()
    {
      if (on) set_counter_examples(opts);
    }
  } restore{opts, was_on};
  Mc_check_invar_with_strategy(env, prop, strategy, NULL, true);
  restore.on = false;
  return was_on ? (set_counter_examples(opts) ? 0 : 1) : 0;
}

void InvarCheckParams_from_options(InvarCheckParams* params, const KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  params->strategy = get_check_invar_strategy(opts);
  params->fb_heuristic = get_check_invar_forward_backward_heuristic(opts);
  params->bdd2bmc_heuristic = get_check_invar_bddbmc_heuristic(opts);
  params->threshold = get_check_invar_bddbmc_threshold(opts);
  params->bmc_length = -1; /* no bounded model checking in this build */
}

/* Installs the set fields of the parameters into the options. */
static void invar_install_params(OptsHandler_ptr opts, const InvarCheckParams* params)
{
  if (params->strategy != -1) set_check_invar_strategy(opts, params->strategy);
  if (params->fb_heuristic != -1) {
    set_check_invar_forward_backward_heuristic(opts, params->fb_heuristic);
  }
  if (params->bdd2bmc_heuristic != -1) {
    set_check_invar_bddbmc_heuristic(opts, params->bdd2bmc_heuristic);
  }
  if (params->threshold != -1) set_check_invar_bddbmc_threshold(opts, params->threshold);
}

int Mc_check_invar_with_params(const KavloEnv_ptr env, Prop_ptr prop,
                               const InvarCheckParams* params)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  InvarCheckParams saved;
  InvarCheckParams_from_options(&saved, env);
  invar_install_params(opts, params);

  const boolean ok = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    if (prop != NULL) {
      Prop_verify(prop);
    }
    else {
      PropDbAccessor_ptr db = PropDbAccessor_get(env);
      if (opt_use_coi_size_sorting(opts)) {
        PropDbAccessor_verify_all_type_ordered(db, FlatHierarchy_get(env), Prop_Invar);
      }
      else {
        PropDbAccessor_verify_all_type(db, Prop_Invar);
      }
    }
  });
  invar_install_params(opts, &saved);
  return ok ? 0 : 1;
}
