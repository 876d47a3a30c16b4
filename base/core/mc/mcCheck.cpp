/* Checking CTL properties: the standard check against the fair initial
   states, the AG-only check against the reachable states, the verdict
   lines and the counterexample traces. */
#include <memory>
#include <string>
#include <utility>

#include "base/core/compile/cmp_struct.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/mc/mcInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/trans/TransType.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

void mc_print_specification(OStream_ptr stream, Prop_ptr prop, int print_method)
{
  OStream_printf(stream, "specification ");
  Prop_print(prop, stream, print_method);
  OStream_printf(stream, " ");
}

NodeList_ptr mc_prop_trace_symbols(const KavloEnv_ptr env, Prop_ptr prop)
{
  SexpFsm_ptr scalar = Prop_get_scalar_sexp_fsm(prop);
  if (scalar == NULL) scalar = SexpFsm_get(env);
  if (scalar == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(env), "The scalar FSM of the model has not been built.\n");
  }
  return NodeList_copy(SexpFsm_get_symbols_list(scalar));
}

/* The FSM of the property, which must exist. */
static BddFsm_ptr mc_prop_fsm(const KavloEnv_ptr env, Prop_ptr prop)
{
  BddFsm_ptr fsm = Prop_compute_bdd_fsm(env, prop);
  if (fsm == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(env), "The BDD FSM of the model has not been built.\n");
  }
  return fsm;
}

static void mc_log_evaluating(const KavloEnv_ptr env, Prop_ptr prop)
{
  if (!mc_verbose_gt(env, 0)) return;
  Logger_ptr logger = Logger_get(env);
  OStream_ptr log = Logger_get_ostream(logger);
  OStream_printf(log, "evaluating ");
  mc_print_specification(log, prop, get_prop_print_method(OptsHandler_get(env)));
  OStream_printf(log, "\n");
}

/* Registers the trace, prints it with the default plugin and records its
   number in the property. */
static void mc_register_and_print(const KavloEnv_ptr env, Prop_ptr prop, Trace_ptr trace)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "-- as demonstrated by the following execution sequence\n");
  TraceMgr_ptr traces = TraceMgr_get(env);
  TraceMgr_register_trace(traces, trace);
  TraceMgr_execute_plugin(traces, NULL, -1, -1);
  Prop_set_trace(prop, Trace_get_id(trace));
}

void Mc_check_ctl_spec(const KavloEnv_ptr env, Prop_ptr prop)
{
  mc_log_evaluating(env, prop);
  BddFsm_ptr fsm = mc_prop_fsm(env, prop);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  OptsHandler_ptr opts = OptsHandler_get(env);
  node_ptr formula = Prop_get_expr_core(prop);

  BddRef s(dd, eval_ctl_spec(fsm, enc, formula, Nil));
  BddRef bad(dd, BddFsm_get_state_constraints(fsm));
  {
    BddRef not_s(dd, bdd_not(dd, s.get()));
    bdd_and_accumulate(dd, bad.slot(), not_s.get());
  }
  s.reset();
  {
    BddRef fair(dd, BddFsm_get_fair_states(fsm));
    if (bdd_is_false(dd, fair.get())) ErrorMgr_warning_fsm_fairness_empty(ErrorMgr_get(env));
    bdd_and_accumulate(dd, bad.slot(), fair.get());
    BddRef init(dd, BddFsm_get_init(fsm));
    bdd_and_accumulate(dd, bad.slot(), init.get());
  }

  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "-- ");
  mc_print_specification(out, prop, get_prop_print_method(opts));
  const boolean holds = bdd_is_false(dd, bad.get());
  OStream_printf(out, holds ? "is true\n" : "is false\n");
  if (holds) {
    Prop_set_status(prop, Prop_True);
    return;
  }
  Prop_set_status(prop, Prop_False);
  if (!opt_counter_examples(opts)) return;

  NodeMgr_ptr nodes = NodeMgr_get(env);
  bdd_ptr state = BddEnc_pick_one_state(enc, bad.get());
  bad.reset();
  node_ptr start = NodeMgr_cons(nodes, (node_ptr)state, Nil);
  node_ptr explained = Nil;
  /* the path is freed also when the explanation ends with an error */
  struct PathGuard {
    DDMgr_ptr dd;
    NodeMgr_ptr nodes;
    node_ptr* path;
    ~PathGuard() { mc_free_path(dd, nodes, *path); }
  };
  node_ptr path = start;
  PathGuard guard{dd, nodes, &path};
  explained = Mc_explain(fsm, enc, start, formula, Nil);
  if (explained != Nil) path = explained;
  path = node_list_reverse(path);

  char* name = Prop_get_name_as_string(prop);
  std::string description = std::string(name != NULL ? name : "") + " Counterexample";
  FREE(name);
  NodeList_ptr symbols = mc_prop_trace_symbols(env, prop);
  Trace_ptr trace = Mc_create_trace_from_bdd_state_input_list(enc, symbols, description.c_str(),
                                                              TRACE_TYPE_CNTEXAMPLE, path);
  NodeList_destroy(symbols);
  mc_register_and_print(env, prop, trace);
}

/* ---------------------------------------------------------------------- */
/* AG-only                                                                 */

boolean Ltl_is_ag_only_formula(node_ptr formula, int* count)
{
  if (formula == Nil) return true;
  switch (node_get_type(formula)) {
    case EU: case AU: case EBU: case ABU: case EX: case AX: case EF: case AF: case EG:
    case EBF: case EBG: case ABF: case ABG:
      return false;
    case AG:
      if (++*count > 1) return false;
      return Ltl_is_ag_only_formula(node_get_left(formula), count);
    case CONTEXT: return Ltl_is_ag_only_formula(node_get_right(formula), count);
    case NOT: return Ltl_is_ag_only_formula(node_get_left(formula), count);
    case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND:
      return Ltl_is_ag_only_formula(node_get_left(formula), count) &&
             Ltl_is_ag_only_formula(node_get_right(formula), count);
    default: return true;
  }
}

void mc_warning_ag_only_not_ag_formula(const KavloEnv_ptr env, Prop_ptr prop)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr err = StreamMgr_get_error_ostream(streams);
  OStream_printf(err, "\n********   WARNING   ********\nThe ");
  mc_print_specification(err, prop, get_prop_print_method(OptsHandler_get(env)));
  OStream_printf(err, "\nis not an AG-only formula: Skipped\n");
  OStream_printf(err, "******** END WARNING ********\n");
}

/* A shortest path from an initial state into the target, forward, from
   the reachability layers; Nil when the target is not reachable. */
static node_ptr ag_only_path_to_states(BddFsm_ptr fsm, bdd_ptr target)
{
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  NodeMgr_ptr nodes = NodeMgr_get(mc_env_of(fsm));
  const int d = BddFsm_get_minimum_distance_of_states(fsm, target);
  if (d < 0) return Nil;
  BddRef layer(dd, BddFsm_get_reachable_states_at_distance(fsm, d));
  bdd_and_accumulate(dd, layer.slot(), target);
  BddRef s(dd, BddEnc_pick_one_state(enc, layer.get()));
  node_ptr path = NodeMgr_cons(nodes, (node_ptr)bdd_dup(s.get()), Nil);
  for (int k = d - 1; k >= 0; --k) {
    BddRef pre(dd, BddFsm_get_backward_image_states(fsm, s.get()));
    BddRef at_k(dd, BddFsm_get_reachable_states_at_distance(fsm, k));
    bdd_and_accumulate(dd, pre.slot(), at_k.get());
    BddRef prev(dd, BddEnc_pick_one_state(enc, pre.get()));
    BddRef inputs(dd, BddFsm_states_to_states_get_inputs(fsm, prev.get(), s.get()));
    bdd_ptr input = BddEnc_pick_input(enc, inputs.get());
    path = NodeMgr_cons(nodes, (node_ptr)input, path);
    path = NodeMgr_cons(nodes, (node_ptr)bdd_dup(prev.get()), path);
    s = std::move(prev);
  }
  return path;
}

static boolean ag_only_check_formula(const KavloEnv_ptr env, BddFsm_ptr fsm, BddEnc_ptr enc,
                                     Prop_ptr prop, node_ptr n, node_ptr context,
                                     NodeList_ptr symbols, Trace_ptr* trace_out)
{
  if (n == Nil) return false;
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  switch (node_get_type(n)) {
    case AND:
      if (!ag_only_check_formula(env, fsm, enc, prop, node_get_left(n), context, symbols,
                                 trace_out)) {
        return false;
      }
      return ag_only_check_formula(env, fsm, enc, prop, node_get_right(n), context, symbols,
                                   trace_out);
    case CONTEXT:
      return ag_only_check_formula(env, fsm, enc, prop, node_get_right(n), node_get_left(n),
                                   symbols, trace_out);
    case AG: {
      BddRef s(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
      BddRef bad(dd, BddFsm_get_reachable_states(fsm));
      BddRef invar(dd, BddFsm_get_state_constraints(fsm));
      bdd_and_accumulate(dd, bad.slot(), invar.get());
      BddRef not_s(dd, bdd_not(dd, s.get()));
      bdd_and_accumulate(dd, bad.slot(), not_s.get());
      if (bdd_is_false(dd, bad.get())) return true;
      if (opt_counter_examples(OptsHandler_get(env))) {
        node_ptr path = ag_only_path_to_states(fsm, bad.get());
        if (path != Nil) {
          *trace_out = Mc_create_trace_from_bdd_state_input_list(
              enc, symbols, "AG Only counterexample", TRACE_TYPE_CNTEXAMPLE, path);
          mc_free_path(dd, NodeMgr_get(env), path);
        }
      }
      return false;
    }
    default:
      if (mc_verbose_gt(env, 0)) {
        OStream_ptr log = Logger_get_ostream(Logger_get(env));
        OStream_printf(log, "*** WARNING - ");
        mc_print_specification(log, prop, get_prop_print_method(OptsHandler_get(env)));
        OStream_printf(log, "skipped: it is not an AG-only formula\n");
      }
      return false;
  }
}

void Mc_check_ag_only_spec(const KavloEnv_ptr env, Prop_ptr prop)
{
  mc_log_evaluating(env, prop);
  BddFsm_ptr fsm = mc_prop_fsm(env, prop);
  node_ptr formula = Prop_get_expr_core(prop);
  int count = 0;
  if (!Ltl_is_ag_only_formula(formula, &count)) {
    mc_warning_ag_only_not_ag_formula(env, prop);
    return;
  }
  std::unique_ptr<NodeList, void (*)(NodeList_ptr)> symbols(mc_prop_trace_symbols(env, prop),
                                                             NodeList_destroy);
  StreamMgr_ptr streams = StreamMgr_get(env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "-- ");
  mc_print_specification(out, prop, get_prop_print_method(OptsHandler_get(env)));
  Trace_ptr trace = NULL;
  const boolean holds = ag_only_check_formula(env, fsm, BddEnc_get(env), prop, formula, Nil,
                                              symbols.get(), &trace);
  if (holds) {
    OStream_printf(out, "is true\n");
    Prop_set_status(prop, Prop_True);
    return;
  }
  OStream_printf(out, "is false\n");
  Prop_set_status(prop, Prop_False);
  if (trace != NULL) mc_register_and_print(env, prop, trace);
}

/* ---------------------------------------------------------------------- */
/* PSL and the partition check                                             */

int mc_verify_prop_checking_partition(const KavloEnv_ptr env, Prop_ptr prop)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (cmp_struct_get_build_model(cmp_struct_get(env)) || opt_cone_of_influence(opts)) {
    return ErrorMgr_guard(ErrorMgr_get(env), [&] { Prop_verify(prop); }) ? 0 : 1;
  }
  StreamMgr_ptr streams = StreamMgr_get(env);
  const char* method = TransType_to_string((TransType)get_partition_method(opts));
  StreamMgr_print_error(streams, "The current partition method %s has not yet be computed.\n",
                        method);
  StreamMgr_print_error(streams, "Use \t \"build_model -f -m %s\"\nto build the transition relation.\n",
                        method);
  return 1;
}

int Mc_check_psl_spec(const KavloEnv_ptr env, int index)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  if (index != -1) {
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(db, index);
    if (Prop_check_type(prop, Prop_Psl) != 0) return 1;
    return mc_verify_prop_checking_partition(env, prop);
  }
  lsList props = PropDbAccessor_get_ordered_props_of_type(db, Prop_Psl);
  int result = 0;
  lsGenerator gen = lsGenCreate(props);
  lsGeneric item;
  while (result == 0 && lsGenNext(gen, &item, NULL) == LS_STATUS_OK) {
    Prop_ptr prop = PROP(item);
    if (Prop_is_psl_ltl(prop)) result = mc_verify_prop_checking_partition(env, prop);
  }
  lsGenFree(gen);
  lsDestroy(props, NULL);
  return result;
}
