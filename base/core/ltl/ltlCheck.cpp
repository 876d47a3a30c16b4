/* LTL checking with the tableau. */
#include "base/core/ltl/ltlCheck.h"

#include <string>
#include <vector>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/FairnessList.h"
#include "base/core/ltl/ltl2zdl.h"
#include "base/core/mc/mc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/trans/TransBase.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

#define LTL_TABLEAU_LAYER_PREFIX "LTL tableau"

typedef struct Ltl_StructCheckLtlSpec_TAG {
  KavloEnv_ptr env;
  Prop_ptr prop;              /* the property checked (the rewritten one during the check) */
  Prop_ptr original;          /* the property given */
  BddFsm_ptr fsm;             /* the product, owned */
  BddEnc_ptr bdd_enc;
  DDMgr_ptr dd;
  SymbTable_ptr symb_table;
  SymbLayer_ptr tableau_layer;
  BoolSexpFsm_ptr bool_fsm;   /* the tableau's boolean FSM, owned */
  bdd_ptr s0;
  node_ptr spec_formula;
  Ltl_TableauBuilder builder;
  Ltl_TableauBuilder second_builder;
  boolean negate_formula;
  boolean removed_layer;
  boolean do_rewriting;
  Prop_Rewriter_ptr rewriter;
  boolean rewritten;          /* the rewriter has rewritten the property */
  boolean updated;            /* the original property has its result */
} Ltl_StructCheckLtlSpec;

namespace {

OptsHandler_ptr ltl_opts(Ltl_StructCheckLtlSpec_ptr self) { return OptsHandler_get(self->env); }

boolean ltl_verbose(const KavloEnv_ptr env, int above)
{
  return opt_verbose_level_gt(OptsHandler_get(env), above);
}

void ltl_log(const KavloEnv_ptr env, const char* text)
{
  Logger_log(Logger_get(env), "%s", text);
}

/* Removes the tableau layer from the encodings, its class and the table. */
void ltl_remove_layer(Ltl_StructCheckLtlSpec_ptr self)
{
  if (self->removed_layer || self->tableau_layer == NULL) return;
  const char* name = SymbLayer_get_name(self->tableau_layer);
  BaseEnc_ptr bdd_enc = BASE_ENC(self->bdd_enc);
  BaseEnc_ptr bool_enc = BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->bdd_enc)));
  if (BaseEnc_layer_occurs(bdd_enc, name)) BaseEnc_remove_layer(bdd_enc, name);
  if (BaseEnc_layer_occurs(bool_enc, name)) BaseEnc_remove_layer(bool_enc, name);
  if (SymbTable_layer_class_exists(self->symb_table, ARTIFACTS_LAYERS_CLASS) &&
      SymbTable_is_layer_in_class(self->symb_table, name, ARTIFACTS_LAYERS_CLASS)) {
    SymbTable_layer_remove_from_class(self->symb_table, name, ARTIFACTS_LAYERS_CLASS);
  }
  SymbTable_remove_layer(self->symb_table, self->tableau_layer);
  self->tableau_layer = NULL;
  self->removed_layer = true;
}

/* Copies the result of the rewritten property to the original, once. */
void ltl_update_original(Ltl_StructCheckLtlSpec_ptr self)
{
  if (self->updated || !self->rewritten) return;
  Prop_Rewriter_update_original_property(self->rewriter);
  self->prop = self->original;
  self->updated = true;
}

/* Prints the text on the error stream and raises the error again. */
[[noreturn]] void ltl_fail(Ltl_StructCheckLtlSpec_ptr self, const char* text)
{
  ltl_remove_layer(self);
  StreamMgr_print_error(StreamMgr_get(self->env), "%s", text);
  ErrorMgr_exit(ErrorMgr_get(self->env), 1);
}

/* The image of the states under the relation (current, input, next),
   as current states. */
bdd_ptr ltl_image(BddEnc_ptr enc, bdd_ptr states, bdd_ptr trans)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef cube(dd, BddEnc_get_state_frozen_cube(enc));
  BddRef inputs(dd, BddEnc_get_input_cube(enc));
  bdd_and_accumulate(dd, cube.slot(), inputs.get());
  BddRef next(dd, bdd_and_abstract(dd, states, trans, cube.get()));
  return BddEnc_next_state_var_to_state_var(enc, next.get());
}

/* The states with a successor in the states under the relation. */
bdd_ptr ltl_pre_image(BddEnc_ptr enc, bdd_ptr states, bdd_ptr trans)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef next_states(dd, BddEnc_state_var_to_next_state_var(enc, states));
  BddRef cube(dd, BddEnc_get_next_state_cube(enc));
  BddRef inputs(dd, BddEnc_get_input_cube(enc));
  bdd_and_accumulate(dd, cube.slot(), inputs.get());
  return bdd_and_abstract(dd, next_states.get(), trans, cube.get());
}

/* next(states) conjoined into the relation. */
void ltl_restrict_next(BddEnc_ptr enc, BddRef& trans, bdd_ptr states)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef next(dd, BddEnc_state_var_to_next_state_var(enc, states));
  bdd_and_accumulate(dd, trans.slot(), next.get());
}

/* I = init & invar and T = trans & invar & next(invar) of the FSM. */
void ltl_init_and_trans(BddFsm_ptr fsm, BddEnc_ptr enc, BddRef& init, BddRef& trans)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef invar(dd, BddFsm_get_state_constraints(fsm));
  init.reset(BddFsm_get_init(fsm));
  bdd_and_accumulate(dd, init.slot(), invar.get());
  trans.reset(BddFsm_get_monolithic_trans(fsm));
  bdd_and_accumulate(dd, trans.slot(), invar.get());
  ltl_restrict_next(enc, trans, invar.get());
}

/* The cells and BDDs of a CONS list of referenced BDDs. */
void ltl_free_bdd_list(DDMgr_ptr dd, NodeMgr_ptr nm, node_ptr list)
{
  for (node_ptr it = list; it != Nil; it = node_get_right(it)) {
    bdd_free(dd, (bdd_ptr)node_get_left(it));
  }
  NodeMgr_free_list(nm, list);
}

NodeMgr_ptr enc_nodes(BddEnc_ptr enc)
{
  return NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(enc)));
}

/* Appends the path of single states (a CONS list, consumed) to the
   vector, dropping its first state when skip_first. */
void ltl_append_states(DDMgr_ptr dd, NodeMgr_ptr nm, node_ptr path, std::vector<bdd_ptr>& out,
                       boolean skip_first)
{
  for (node_ptr it = path; it != Nil; it = node_get_right(it)) {
    bdd_ptr s = (bdd_ptr)node_get_left(it);
    if (skip_first && it == path) bdd_free(dd, s);
    else out.push_back(s);
  }
  NodeMgr_free_list(nm, path);
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* BDD helpers                                                             */

bdd_ptr ltl_forward_reachable(BddEnc_ptr enc, bdd_ptr from, bdd_ptr trans)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef reached(dd, bdd_dup(from));
  BddRef frontier(dd, bdd_dup(from));
  while (bdd_isnot_false(dd, frontier.get())) {
    BddRef image(dd, ltl_image(enc, frontier.get(), trans));
    BddRef old(dd, bdd_not(dd, reached.get()));
    frontier.reset(bdd_and(dd, image.get(), old.get()));
    bdd_or_accumulate(dd, reached.slot(), frontier.get());
  }
  return reached.release();
}

bdd_ptr ltl_backward_reachable(BddEnc_ptr enc, bdd_ptr trans, bdd_ptr to)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef reached(dd, bdd_dup(to));
  BddRef frontier(dd, bdd_dup(to));
  while (bdd_isnot_false(dd, frontier.get())) {
    BddRef pre(dd, ltl_pre_image(enc, frontier.get(), trans));
    BddRef old(dd, bdd_not(dd, reached.get()));
    frontier.reset(bdd_and(dd, pre.get(), old.get()));
    bdd_or_accumulate(dd, reached.slot(), frontier.get());
  }
  return reached.release();
}

node_ptr ltl_build_path(BddEnc_ptr enc, bdd_ptr from, bdd_ptr to, bdd_ptr trans)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  NodeMgr_ptr nm = enc_nodes(enc);
  /* Backward layers from the target until one meets the source. */
  std::vector<BddRef> layers;
  layers.emplace_back(dd, bdd_dup(to));
  BddRef reached(dd, bdd_dup(to));
  while (!bdd_intersected(dd, layers.back().get(), from)) {
    BddRef pre(dd, ltl_pre_image(enc, layers.back().get(), trans));
    BddRef old(dd, bdd_not(dd, reached.get()));
    BddRef fresh(dd, bdd_and(dd, pre.get(), old.get()));
    if (bdd_is_false(dd, fresh.get())) return Nil;
    bdd_or_accumulate(dd, reached.slot(), fresh.get());
    layers.push_back(std::move(fresh));
  }
  /* Down the layers towards the target, one state each: every state of
     layer k has a successor in layer k - 1. */
  std::vector<bdd_ptr> path; /* single states, first first */
  BddRef meet(dd, bdd_and(dd, layers.back().get(), from));
  BddRef state(dd, BddEnc_pick_one_state(enc, meet.get()));
  path.push_back(bdd_dup(state.get()));
  for (size_t k = layers.size() - 1; k > 0; --k) {
    BddRef image(dd, ltl_image(enc, state.get(), trans));
    BddRef next(dd, bdd_and(dd, image.get(), layers[k - 1].get()));
    state.reset(BddEnc_pick_one_state(enc, next.get()));
    path.push_back(bdd_dup(state.get()));
  }
  node_ptr result = Nil;
  for (size_t i = path.size(); i > 0; --i) result = NodeMgr_cons(nm, NODE_PTR(path[i - 1]), result);
  return result;
}

bdd_ptr ltl_compute_fair_states_compassion(BddFsm_ptr fsm, BddEnc_ptr enc)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(enc));
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  const boolean verbose = ltl_verbose(env, 0);
  if (verbose) {
    ltl_log(env, "checking feasability...");
    ltl_log(env, "\n");
  }
  BddRef init(dd, NULL);
  BddRef trans(dd, NULL);
  ltl_init_and_trans(fsm, enc, init, trans);
  BddRef r(dd, bdd_dup(trans.get()));

  BddRef s(dd, ltl_forward_reachable(enc, init.get(), r.get()));
  if (bdd_is_false(dd, s.get())) return s.release();

  BddJusticeList_ptr justice = BddFsm_get_justice(fsm);
  BddCompassionList_ptr compassion = BddFsm_get_compassion(fsm);
  for (;;) {
    ErrorMgr_check_interrupt(ErrorMgr_get(env));
    BddRef old(dd, bdd_dup(s.get()));
    for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
         !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
      if (verbose) {
        ltl_log(env, "evaluating justice constraint");
        ltl_log(env, "\n");
      }
      BddRef j(dd, BddJusticeList_get_p(justice, it));
      BddRef js(dd, bdd_and(dd, j.get(), s.get()));
      s.reset(ltl_forward_reachable(enc, js.get(), r.get()));
      ltl_restrict_next(enc, r, s.get());
    }
    for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(compassion));
         !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
      if (verbose) {
        ltl_log(env, "evaluating compassion constraint");
        ltl_log(env, "\n");
      }
      BddRef p(dd, BddCompassionList_get_p(compassion, it));
      BddRef q(dd, BddCompassionList_get_q(compassion, it));
      BddRef not_p(dd, bdd_not(dd, p.get()));
      BddRef keep(dd, bdd_and(dd, s.get(), not_p.get()));
      BddRef qs(dd, bdd_and(dd, q.get(), s.get()));
      BddRef reach(dd, ltl_forward_reachable(enc, qs.get(), r.get()));
      s.reset(bdd_or(dd, keep.get(), reach.get()));
      ltl_restrict_next(enc, r, s.get());
    }
    /* Drop the states without a predecessor in the set. */
    for (;;) {
      BddRef image(dd, ltl_image(enc, s.get(), r.get()));
      BddRef kept(dd, bdd_and(dd, s.get(), image.get()));
      if (kept.get() == s.get()) break;
      s = std::move(kept);
    }
    if (s.get() == old.get()) break;
  }
  return s.release();
}

node_ptr ltl_witness_compassion(BddFsm_ptr fsm, BddEnc_ptr enc, bdd_ptr fair)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(enc));
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  NodeMgr_ptr nm = enc_nodes(enc);
  if (bdd_is_false(dd, fair)) return Nil;
  const boolean verbose = ltl_verbose(env, 0);

  BddRef init(dd, NULL);
  BddRef t0(dd, NULL);
  ltl_init_and_trans(fsm, enc, init, t0);
  /* The transitions between fair states. Every fair state has a fair
     predecessor, so walking up the fair states towards states that reach
     the current one but are not reached from it ends in a strongly
     connected set with a cycle, and that set meets every fairness
     constraint. */
  BddRef f(dd, bdd_and(dd, t0.get(), fair));
  ltl_restrict_next(enc, f, fair);

  BddRef state(dd, BddEnc_pick_one_state(enc, fair));
  BddRef m(dd, NULL);
  for (;;) {
    BddRef l(dd, ltl_forward_reachable(enc, state.get(), f.get()));
    BddRef a(dd, ltl_backward_reachable(enc, f.get(), state.get()));
    BddRef not_l(dd, bdd_not(dd, l.get()));
    BddRef upstream(dd, bdd_and(dd, a.get(), not_l.get()));
    if (bdd_is_false(dd, upstream.get())) {
      m.reset(bdd_and(dd, l.get(), a.get()));
      break;
    }
    state.reset(BddEnc_pick_one_state(enc, upstream.get()));
  }
  BddRef t(dd, bdd_and(dd, t0.get(), m.get()));
  ltl_restrict_next(enc, t, m.get());

  std::vector<bdd_ptr> states; /* single states, first first */
  node_ptr prefix = ltl_build_path(enc, init.get(), m.get(), t0.get());
  if (prefix == Nil) return Nil;
  ltl_append_states(dd, nm, prefix, states, false);
  const size_t loop_start = states.size() - 1;

  /* forced[k]: the input of the step leaving state k when a constraint
     over inputs chose it (null: any input of the move) */
  std::vector<bdd_ptr> forced(states.size(), NULL);
  struct Forced {
    DDMgr_ptr dd;
    std::vector<bdd_ptr>* inputs;
    ~Forced()
    {
      for (bdd_ptr i : *inputs) {
        if (i != NULL) bdd_free(dd, i);
      }
    }
  } forced_guard{dd, &forced};
  BddRef input_cube(dd, BddEnc_get_input_cube(enc));
  BddRef next_cube(dd, BddEnc_get_next_state_cube(enc));
  BddRef state_cube(dd, BddEnc_get_state_frozen_cube(enc));
  /* the moves (state and input) that stay in m */
  BddRef moves(dd, bdd_forsome(dd, t.get(), next_cube.get()));

  auto extend_to = [&](bdd_ptr target) {
    node_ptr segment = ltl_build_path(enc, states.back(), target, t.get());
    if (segment == Nil) return false;
    ltl_append_states(dd, nm, segment, states, true);
    forced.resize(states.size(), NULL);
    return true;
  };
  /* A constraint over states alone is met by a state of the cycle; one
     over inputs as well gets a step of its own: the cycle goes on to a
     state with a move that meets it and takes that move. */
  auto meet = [&](bdd_ptr c) {
    BddRef states_of_c(dd, bdd_forsome(dd, c, input_cube.get()));
    if (states_of_c.get() == c) {
      for (size_t i = loop_start; i < states.size(); ++i) {
        if (bdd_intersected(dd, states[i], c)) return;
      }
      BddRef target(dd, bdd_and(dd, m.get(), c));
      extend_to(target.get());
      return;
    }
    BddRef pairs(dd, bdd_and(dd, moves.get(), c));
    BddRef sources(dd, bdd_forsome(dd, pairs.get(), input_cube.get()));
    if (bdd_is_false(dd, sources.get()) || !extend_to(sources.get())) return;
    BddRef from(dd, bdd_and(dd, pairs.get(), states.back()));
    BddRef inputs(dd, bdd_forsome(dd, from.get(), state_cube.get()));
    bdd_ptr input = BddEnc_pick_input(enc, inputs.get());
    BddRef step(dd, bdd_and(dd, states.back(), input));
    BddRef image(dd, ltl_image(enc, step.get(), t.get()));
    forced.back() = input;
    states.push_back(BddEnc_pick_one_state(enc, image.get()));
    forced.push_back(NULL);
  };

  BddJusticeList_ptr justice = BddFsm_get_justice(fsm);
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    if (verbose) {
      ltl_log(env, "evaluating ");
      ltl_log(env, "\n");
    }
    BddRef j(dd, BddJusticeList_get_p(justice, it));
    meet(j.get());
  }
  BddCompassionList_ptr compassion = BddFsm_get_compassion(fsm);
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(compassion));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    BddRef p(dd, BddCompassionList_get_p(compassion, it));
    BddRef q(dd, BddCompassionList_get_q(compassion, it));
    BddRef mp(dd, bdd_and(dd, m.get(), p.get()));
    if (bdd_is_false(dd, mp.get())) continue;
    meet(q.get());
  }
  /* Close the cycle: back to its first state, with at least one step. */
  {
    BddRef image(dd, ltl_image(enc, states.back(), t.get()));
    node_ptr back = ltl_build_path(enc, image.get(), states[loop_start], t.get());
    if (back != Nil) ltl_append_states(dd, nm, back, states, false);
    forced.resize(states.size(), NULL);
  }

  /* The state-input list, first state at the head. */
  std::vector<bdd_ptr> path;
  path.push_back(states[0]);
  for (size_t i = 1; i < states.size(); ++i) {
    if (forced[i - 1] != NULL) {
      path.push_back(forced[i - 1]);
      forced[i - 1] = NULL;
    }
    else {
      BddRef inputs(dd, BddFsm_states_to_states_get_inputs(fsm, states[i - 1], states[i]));
      path.push_back(BddEnc_pick_input(enc, inputs.get()));
    }
    path.push_back(states[i]);
  }
  node_ptr result = Nil;
  for (size_t i = path.size(); i > 0; --i) result = NodeMgr_cons(nm, NODE_PTR(path[i - 1]), result);
  return result;
}

/* ---------------------------------------------------------------------- */
/* The check                                                               */

Ltl_StructCheckLtlSpec_ptr Ltl_StructCheckLtlSpec_create(const KavloEnv_ptr env, Prop_ptr prop)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  BddFsm_ptr prop_fsm = Prop_compute_bdd_fsm(env, prop);
  if (prop_fsm == NULL) ErrorMgr_report_error(ErrorMgr_get(env), "The BDD model is not built.\n");

  Ltl_StructCheckLtlSpec_ptr self = new Ltl_StructCheckLtlSpec();
  self->env = env;
  self->prop = prop;
  self->original = prop;
  self->fsm = NULL;
  self->builder = opt_ltl2zdl_single_justice(opts) ? ltl2zdl_build_tableau_single_justice
                                                   : ltl2zdl_build_tableau;
  self->second_builder = NULL;
  self->negate_formula = true;
  self->removed_layer = false;
  self->do_rewriting = true;
  self->s0 = NULL;
  self->spec_formula = Nil;
  self->bool_fsm = NULL;
  self->rewritten = false;
  self->updated = false;

  self->bdd_enc = BddFsm_get_bdd_encoding(prop_fsm);
  self->dd = BddEnc_get_dd_manager(self->bdd_enc);
  self->symb_table = BaseEnc_get_symb_table(BASE_ENC(self->bdd_enc));

  self->tableau_layer = SymbTable_create_layer_extended(self->symb_table, LTL_TABLEAU_LAYER_PREFIX,
                                                        LAYER_INSERT_LAST, true);
  SymbTable_layer_add_to_class(self->symb_table, SymbLayer_get_name(self->tableau_layer),
                               ARTIFACTS_LAYERS_CLASS);

  if (!opt_cone_of_influence(opts) && opt_use_reachable_states(opts) &&
      !opt_ltl_tableau_forward_search(opts)) {
    bdd_free(self->dd, BddFsm_get_reachable_states(prop_fsm));
  }

  /* The rewriter is made when the tableau is built, and only when the
     property is to be rewritten: a rewriter that never rewrote could not
     be destroyed. */
  self->rewriter = NULL;
  return self;
}

void Ltl_StructCheckLtlSpec_destroy(Ltl_StructCheckLtlSpec_ptr self)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  ltl_remove_layer(self);
  if (self->fsm != NULL) BddFsm_destroy(self->fsm);
  if (self->bool_fsm != NULL) BoolSexpFsm_destroy(self->bool_fsm);
  if (self->s0 != NULL) bdd_free(self->dd, self->s0);
  if (self->rewriter != NULL) {
    /* a check that ended early still gives the original its result */
    if (self->rewritten) {
      ltl_update_original(self);
      Prop_Rewriter_destroy(self->rewriter);
    }
  }
  delete self;
}

void Ltl_CheckLtlSpec(Ltl_StructCheckLtlSpec_ptr self)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  KavloEnv_ptr env = self->env;
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  OptsHandler_ptr opts = ltl_opts(self);
  ExprMgr_ptr exprs = ExprMgr_get(env);

  if (ltl_verbose(env, 0)) {
    Logger_ptr logger = Logger_get(env);
    Logger_log(logger, "evaluating ");
    Ltl_print_spec(Logger_get_ostream(logger), self->prop, get_prop_print_method(opts));
    Logger_log(logger, "\n");
  }

  FlatHierarchy_ptr hierarchy = NULL;
  struct HierarchyGuard {
    FlatHierarchy_ptr* h;
    ~HierarchyGuard()
    {
      if (*h != NULL) FlatHierarchy_destroy(*h);
    }
  } hierarchy_guard{&hierarchy};

  const boolean translated = ErrorMgr_guard(errmgr, [&] {
    hierarchy = FlatHierarchy_create(self->symb_table);
    node_ptr formula;
    if (self->do_rewriting) {
      self->rewriter = Prop_Rewriter_create(env, self->prop, WFF_REWRITE_METHOD_STANDARD,
                                            WFF_REWRITE_INPUTS_AND_NEXT, PROP_REWRITER_FSM_BDD,
                                            BASE_ENC(self->bdd_enc));
      self->prop = Prop_Rewriter_rewrite(self->rewriter);
      self->rewritten = true;
      formula = Compile_flatten_expression_expanding_defines(
          self->symb_table, Prop_get_expr_core(self->prop), Nil);
    }
    else {
      formula = Prop_get_expr_core(self->prop);
    }
    node_ptr context = Nil;
    if (formula != Nil && node_get_type(formula) == CONTEXT) {
      context = node_get_left(formula);
      formula = node_get_right(formula);
    }
    if (self->negate_formula) formula = ExprMgr_not(exprs, formula);

    Ltl_spec_to_hierarchy(env, formula, context, self->builder, self->tableau_layer, hierarchy);

    node_ptr ltlspecs = FlatHierarchy_get_ltlspec(hierarchy);
    if (ltlspecs != Nil) {
      node_ptr conj = ExprMgr_true(exprs);
      for (node_ptr it = ltlspecs; it != Nil; it = node_get_right(it)) {
        node_ptr spec = node_get_left(it);
        if (spec != Nil && node_get_type(spec) == CONTEXT) spec = node_get_right(spec);
        conj = ExprMgr_and(exprs, conj, spec);
      }
      FlatHierarchy_set_ltlspec(hierarchy, Nil);
      /* without a second builder the first one serves */
      Ltl_TableauBuilder second =
          self->second_builder != NULL ? self->second_builder : self->builder;
      Ltl_spec_to_hierarchy(env, ExprMgr_not(exprs, conj), Nil, second, self->tableau_layer,
                            hierarchy);
    }
    if (FlatHierarchy_get_spec(hierarchy) != Nil) {
      ErrorMgr_internal_error(errmgr,
                              "Error: CTL specification in tableau construction (check "
                              "version of ltl2zdl)\n");
    }
    if (ltl_verbose(env, 0)) {
      ltl_log(env, ".... done\n");
      ltl_log(env, "Creating LTL tableau variables...\n");
    }
  });
  if (!translated) ltl_fail(self, "An error occured during tableau construction.\n");

  SexpFsm_ptr sexp = NULL;
  const boolean built = ErrorMgr_guard(errmgr, [&] {
    const char* name = SymbLayer_get_name(self->tableau_layer);
    BaseEnc_commit_layer(BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->bdd_enc))),
                         name);
    BaseEnc_commit_layer(BASE_ENC(self->bdd_enc), name);

    BddFsm_ptr prop_fsm = Prop_get_bdd_fsm(self->prop);
    SexpFsm_ptr model_sexp = Prop_get_scalar_sexp_fsm(self->prop);
    if (model_sexp == NULL) model_sexp = SexpFsm_get(env);
    Set_t model_vars = FlatHierarchy_get_vars(SexpFsm_get_hierarchy(model_sexp));
    for (SetIter it = Set_get_first_iter(model_vars); !SetIter_is_end(it); it = SetIter_next(it)) {
      FlatHierarchy_add_var(hierarchy, Set_get_member_at(model_vars, it));
    }
    sexp = SexpFsm_create(hierarchy, FlatHierarchy_get_vars(hierarchy));
    self->fsm = FsmBuilder_create_bdd_fsm(FsmBuilder_get(env), self->bdd_enc, sexp,
                                          TransBase_get_type(TRANS_BASE(BddFsm_get_trans(prop_fsm))));
    BddFsm_apply_synchronous_product(self->fsm, prop_fsm);
    SexpFsm_destroy(sexp);
    sexp = NULL;
    self->bool_fsm = BoolSexpFsm_create(hierarchy, FlatHierarchy_get_vars(hierarchy),
                                        self->bdd_enc, self->tableau_layer);
  });
  if (sexp != NULL) SexpFsm_destroy(sexp);
  if (!built) {
    FlatHierarchy_destroy(hierarchy);
    hierarchy = NULL;
    ltl_fail(self, "Ltl_CheckLtlSpec: Problems in Tableau generation.\n");
  }
}

/* !EG TRUE, the formula whose failing states the fair states are. */
static node_ptr ltl_no_fair_path_formula(const KavloEnv_ptr env)
{
  NodeMgr_ptr nm = NodeMgr_get(env);
  node_ptr eg = NodeMgr_find_node(nm, EG, NodeMgr_find_node(nm, TRUEEXP, Nil, Nil), Nil);
  return NodeMgr_find_node(nm, NOT, eg, Nil);
}

static void ltl_checkltlspec_el_bwd(Ltl_StructCheckLtlSpec_ptr self)
{
  KavloEnv_ptr env = self->env;
  DDMgr_ptr dd = self->dd;
  self->spec_formula = ltl_no_fair_path_formula(env);
  if (ltl_verbose(env, 2)) {
    Logger_ptr logger = Logger_get(env);
    Logger_log(logger, "Checking CTL ");
    Prop_ptr ctl = Prop_create_partial(env, self->spec_formula, Prop_Ctl);
    Prop_print(ctl, Logger_get_ostream(logger), get_prop_print_method(ltl_opts(self)));
    Prop_destroy(ctl);
    Logger_log(logger, " generated from the tableau.\n");
  }
  const boolean ok = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    BddRef holds(dd, eval_ctl_spec(self->fsm, self->bdd_enc, self->spec_formula, Nil));
    BddRef s0(dd, bdd_not(dd, holds.get()));
    BddRef init(dd, BddFsm_get_init(self->fsm));
    bdd_and_accumulate(dd, s0.slot(), init.get());
    init.reset();
    BddRef invar(dd, BddFsm_get_state_constraints(self->fsm));
    bdd_and_accumulate(dd, s0.slot(), invar.get());
    invar.reset();
    BddRef fair(dd, BddFsm_get_fair_states(self->fsm));
    bdd_and_accumulate(dd, s0.slot(), fair.get());
    self->s0 = s0.release();
  });
  if (!ok) ltl_fail(self, "ltl_checkltlspec_el_bwd: Problems in Tableau verification.\n");
}

static void ltl_checkltlspec_el_fwd(Ltl_StructCheckLtlSpec_ptr self)
{
  self->spec_formula = ltl_no_fair_path_formula(self->env);
  const boolean ok = ErrorMgr_guard(ErrorMgr_get(self->env), [&] {
    self->s0 = BddFsm_get_fair_states_forward(self->fsm);
  });
  if (!ok) ltl_fail(self, "ltl_checkltlspec_el_fwd: Problems in Tableau verification.\n");
}

void Ltl_StructCheckLtlSpec_check(Ltl_StructCheckLtlSpec_ptr self)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  KavloEnv_ptr env = self->env;
  OptsHandler_ptr opts = ltl_opts(self);
  if (self->s0 != NULL) {
    bdd_free(self->dd, self->s0);
    self->s0 = NULL;
  }
  if (BddFairnessList_is_empty(BDD_FAIRNESS_LIST(BddFsm_get_compassion(self->fsm)))) {
    if (ltl_verbose(env, 0)) {
      BddRef fair(self->dd, BddFsm_get_fair_states(self->fsm));
      if (bdd_is_false(self->dd, fair.get())) {
        ErrorMgr_warning_fsm_fairness_empty(ErrorMgr_get(env));
      }
    }
    switch (get_oreg_justice_emptiness_bdd_algorithm(opts)) {
      case BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD: ltl_checkltlspec_el_bwd(self); break;
      case BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD: ltl_checkltlspec_el_fwd(self); break;
      default: error_unreachable_code();
    }
  }
  else {
    self->spec_formula = ltl_no_fair_path_formula(env);
    self->s0 = ltl_compute_fair_states_compassion(self->fsm, self->bdd_enc);
  }
  Prop_set_status(self->prop, bdd_is_false(self->dd, self->s0) ? Prop_True : Prop_False);
  if (self->do_rewriting) ltl_update_original(self);
}

void Ltl_StructCheckLtlSpec_print_result(Ltl_StructCheckLtlSpec_ptr self)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  StreamMgr_ptr streams = StreamMgr_get(self->env);
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "-- ");
  mc_print_specification(out, self->prop, get_prop_print_method(ltl_opts(self)));
  OStream_printf(out, Prop_get_status(self->prop) == Prop_True ? "is true\n" : "is false\n");
  StreamMgr_flush_streams(streams);
}

Trace_ptr Ltl_StructCheckLtlSpec_build_counter_example(Ltl_StructCheckLtlSpec_ptr self,
                                                       NodeList_ptr symbols)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddEnc_ptr enc = self->bdd_enc;
  NodeMgr_ptr nm = NodeMgr_get(self->env);
  if (self->s0 == NULL || bdd_is_false(dd, self->s0)) return NULL;

  /* The path as referenced BDDs, first state first. */
  std::vector<bdd_ptr> path;
  if (BddFairnessList_is_empty(BDD_FAIRNESS_LIST(BddFsm_get_compassion(self->fsm)))) {
    bdd_ptr state = BddEnc_pick_one_state(enc, self->s0);
    bdd_free(dd, self->s0);
    self->s0 = state;
    node_ptr start = NodeMgr_cons(nm, NODE_PTR(bdd_dup(state)), Nil);
    node_ptr witness = Mc_explain(self->fsm, enc, start, self->spec_formula, Nil);
    node_ptr list = witness != Nil ? witness : start;
    for (node_ptr it = list; it != Nil; it = node_get_right(it)) {
      path.push_back(bdd_dup((bdd_ptr)node_get_left(it)));
    }
    ltl_free_bdd_list(dd, nm, list);
    std::vector<bdd_ptr> forward(path.rbegin(), path.rend());
    path.swap(forward);
  }
  else {
    node_ptr witness = ltl_witness_compassion(self->fsm, enc, self->s0);
    if (witness == Nil) {
      path.push_back(BddEnc_pick_one_state(enc, self->s0));
    }
    else {
      for (node_ptr it = witness; it != Nil; it = node_get_right(it)) {
        path.push_back(bdd_dup((bdd_ptr)node_get_left(it)));
      }
      ltl_free_bdd_list(dd, nm, witness);
    }
  }

  /* Loop points, counting states from 1: positions whose state is the
     last one. */
  std::vector<unsigned int> loops;
  const size_t states = (path.size() + 1) / 2;
  bdd_ptr last = path.back();
  for (size_t k = 1; k < states; ++k) {
    if (path[2 * (k - 1)] == last) loops.push_back((unsigned int)k);
  }

  /* The tableau's variables leave the states and inputs. */
  BddRef cube(dd, BddEnc_get_layer_vars_cube(enc, self->tableau_layer,
                                             BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_INPUT |
                                                 BDD_ENC_CUBE_FROZEN));
  node_ptr list = Nil;
  for (size_t i = path.size(); i > 0; --i) {
    bdd_ptr b = bdd_forsome(dd, path[i - 1], cube.get());
    bdd_free(dd, path[i - 1]);
    list = NodeMgr_cons(nm, NODE_PTR(b), list);
  }

  std::string desc = std::string(Prop_get_type_as_string(self->prop)) + " Counterexample";
  Trace_ptr trace = Mc_create_trace_from_bdd_state_input_list(enc, symbols, desc.c_str(),
                                                              TRACE_TYPE_CNTEXAMPLE, list);
  ltl_free_bdd_list(dd, nm, list);
  Trace_freeze(trace);
  for (unsigned int k : loops) Trace_step_force_loopback(trace, Trace_ith_iter(trace, k));
  return trace;
}

void Ltl_StructCheckLtlSpec_explain(Ltl_StructCheckLtlSpec_ptr self, NodeList_ptr symbols)
{
  LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(self);
  Trace_ptr trace = Ltl_StructCheckLtlSpec_build_counter_example(self, symbols);
  StreamMgr_ptr streams = StreamMgr_get(self->env);
  OStream_printf(StreamMgr_get_output_ostream(streams),
                 "-- as demonstrated by the following execution sequence\n");
  if (trace == NULL) return;
  TraceMgr_ptr traces = TraceMgr_get(self->env);
  const int position = TraceMgr_register_trace(traces, trace);
  TraceMgr_execute_plugin(traces, NULL, -1, -1);
  Prop_set_trace(self->prop, position + 1);
}

/* ---------------------------------------------------------------------- */
/* Setters and getters                                                     */

void Ltl_StructCheckLtlSpec_set_tableau_builder(Ltl_StructCheckLtlSpec_ptr self,
                                                Ltl_TableauBuilder builder)
{
  self->builder = builder;
}
void Ltl_StructCheckLtlSpec_set_second_tableau_builder(Ltl_StructCheckLtlSpec_ptr self,
                                                       Ltl_TableauBuilder builder)
{
  self->second_builder = builder;
}
void Ltl_StructCheckLtlSpec_set_negate_formula(Ltl_StructCheckLtlSpec_ptr self, boolean negate)
{
  self->negate_formula = negate;
}
void Ltl_StructCheckLtlSpec_set_do_rewriting(Ltl_StructCheckLtlSpec_ptr self, boolean rewrite)
{
  self->do_rewriting = rewrite;
}
bdd_ptr Ltl_StructCheckLtlSpec_get_s0(Ltl_StructCheckLtlSpec_ptr self) { return self->s0; }
node_ptr Ltl_StructCheckLtlSpec_get_spec_formula(Ltl_StructCheckLtlSpec_ptr self)
{
  return self->spec_formula;
}
SymbTable_ptr Ltl_StructCheckLtlSpec_get_symb_table(Ltl_StructCheckLtlSpec_ptr self)
{
  return self->symb_table;
}
BddFsm_ptr Ltl_StructCheckLtlSpec_get_fsm(Ltl_StructCheckLtlSpec_ptr self) { return self->fsm; }
BddEnc_ptr Ltl_StructCheckLtlSpec_get_bdd_enc(Ltl_StructCheckLtlSpec_ptr self)
{
  return self->bdd_enc;
}
BoolSexpFsm_ptr Ltl_StructCheckLtlSpec_get_tableau_bool_fsm(Ltl_StructCheckLtlSpec_ptr self)
{
  return self->bool_fsm;
}

bdd_ptr Ltl_StructCheckLtlSpec_get_fair_model_states(Ltl_StructCheckLtlSpec_ptr self)
{
  if (self->s0 == NULL) return bdd_false(self->dd);
  if (self->tableau_layer == NULL) return bdd_dup(self->s0);
  BddRef cube(self->dd, BddEnc_get_layer_vars_cube(self->bdd_enc, self->tableau_layer,
                                                   BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_FROZEN));
  return bdd_forsome(self->dd, self->s0, cube.get());
}

void Ltl_print_spec(OStream_ptr stream, Prop_ptr prop, int format)
{
  OStream_printf(stream, "LTL specification ");
  Prop_print(prop, stream, format);
}

/* ---------------------------------------------------------------------- */
/* One property                                                            */

void Ltl_check_property(const KavloEnv_ptr env, Prop_ptr prop)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  FlatHierarchy_ptr model = FlatHierarchy_get(env);
  const boolean forward =
      (model == NULL || FlatHierarchy_get_compassion(model) == Nil) &&
      get_oreg_justice_emptiness_bdd_algorithm(opts) == BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD;
  /* the options forward Emerson-Lei needs, put back on every way out */
  struct Options {
    KavloEnv_ptr env;
    boolean* saved;
    ~Options()
    {
      if (saved != NULL) BddFsm_el_fwd_restore_options(env, BDD_FSM_EL_FWD_ALL, saved);
    }
  } options{env, forward ? BddFsm_el_fwd_set_options(env, BDD_FSM_EL_FWD_ALL) : NULL};

  struct Check {
    Ltl_StructCheckLtlSpec_ptr self;
    ~Check()
    {
      if (self != NULL) Ltl_StructCheckLtlSpec_destroy(self);
    }
  } check{Ltl_StructCheckLtlSpec_create(env, prop)};
  /* The symbols of the traces, taken before the tableau declares its own
     (the scalar FSM keeps the list it makes on the first request). */
  SexpFsm_ptr sexp = Prop_get_scalar_sexp_fsm(prop);
  if (sexp == NULL) sexp = SexpFsm_get(env);
  NodeList_ptr symbols = SexpFsm_get_symbols_list(sexp);
  Ltl_CheckLtlSpec(check.self);
  Ltl_StructCheckLtlSpec_check(check.self);
  Ltl_StructCheckLtlSpec_print_result(check.self);
  if (bdd_isnot_false(check.self->dd, check.self->s0) && opt_counter_examples(opts)) {
    Ltl_StructCheckLtlSpec_explain(check.self, symbols);
  }
}

void Ltl_init(const KavloEnv_ptr env)
{
  (void)env;
  Prop_set_checker(PROP_CHECKER_LTL, Ltl_check_property);
}

/* The slot is shared by every environment of the process and the checker
   takes the environment it checks in: it stays installed, so that ending
   one environment leaves the checks of another one working. */
void Ltl_quit(const KavloEnv_ptr env) { (void)env; }
