/* The BDD FSM: life cycle, images, reachable states and deadlocks. */
#include "base/core/fsm/bdd/BddFsm.h"

#include "base/core/dd/DDMgr_private.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

#include <stdint.h>

#include <unordered_set>
#include <utility>
#include <vector>

/* ------------------------------------------------------------------ */
/* Package helpers                                                     */

KavloEnv_ptr bdd_fsm_env(const BddFsm_ptr self) { return dd_env(self->dd); }

OptsHandler_ptr bdd_fsm_opts(const BddFsm_ptr self) { return OptsHandler_get(bdd_fsm_env(self)); }

ErrorMgr_ptr bdd_fsm_errmgr(const BddFsm_ptr self) { return ErrorMgr_get(bdd_fsm_env(self)); }

static StreamMgr_ptr bdd_fsm_streams(const BddFsm_ptr self)
{
  return StreamMgr_get(bdd_fsm_env(self));
}

OStream_ptr bdd_fsm_out(const BddFsm_ptr self)
{
  return StreamMgr_get_output_ostream(bdd_fsm_streams(self));
}

OStream_ptr bdd_fsm_err(const BddFsm_ptr self)
{
  return StreamMgr_get_error_ostream(bdd_fsm_streams(self));
}

static boolean use_reachable(const BddFsm_ptr self)
{
  return opt_use_reachable_states(bdd_fsm_opts(self));
}

/* a ∧ b ∧ c, a new reference. */
static bdd_ptr and3(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b, bdd_ptr c)
{
  BddRef ab(dd, bdd_and(dd, a, b));
  return bdd_and(dd, ab.get(), c);
}

/* ∃ cube (b) in place of b. */
static void exist_into(DDMgr_ptr dd, BddRef& b, bdd_ptr cube) { b.reset(bdd_forsome(dd, b.get(), cube)); }

static void replace_bdd(DDMgr_ptr dd, bdd_ptr* field, bdd_ptr value)
{
  bdd_ptr keep = bdd_dup(value);
  bdd_free(dd, *field);
  *field = keep;
}

/* The FSM gets a copy of its cache with every set but the reachable-state
   information cleared; others sharing the old cache keep it. */
static void bdd_fsm_renew_cache(BddFsm_ptr self)
{
  BddFsmCache_ptr fresh = BddFsmCache_create(self->dd);
  BddFsmCache_copy_reachable_states(fresh, self->cache);
  BddFsmCache_release(self->cache);
  self->cache = fresh;
}

/* ------------------------------------------------------------------ */
/* Life cycle and fields                                               */

BddFsm_ptr BddFsm_create(BddEnc_ptr encoding, bdd_ptr init, bdd_ptr invar_states,
                         bdd_ptr invar_inputs, BddTrans_ptr trans, BddJusticeList_ptr justice,
                         BddCompassionList_ptr compassion)
{
  BDD_ENC_CHECK_INSTANCE(encoding);
  BddFsm_ptr self = ALLOC(BddFsm, 1);
  self->dd = BddEnc_get_dd_manager(encoding);
  self->symb_table = BaseEnc_get_symb_table(BASE_ENC(encoding));
  self->enc = encoding;
  self->init = bdd_dup(init);
  self->invar_states = bdd_dup(invar_states);
  self->invar_inputs = bdd_dup(invar_inputs);
  self->trans = trans;
  self->justice = justice;
  self->compassion = compassion;
  self->cache = BddFsmCache_create(self->dd);

  if (bdd_is_false(self->dd, init)) ErrorMgr_warning_fsm_init_empty(bdd_fsm_errmgr(self));
  if (bdd_is_false(self->dd, invar_states)) ErrorMgr_warning_fsm_invar_empty(bdd_fsm_errmgr(self));
  return self;
}

void BddFsm_destroy(BddFsm_ptr self)
{
  if (self == NULL) return;
  bdd_free(self->dd, self->init);
  bdd_free(self->dd, self->invar_states);
  bdd_free(self->dd, self->invar_inputs);
  if (self->trans != NULL) BddTrans_destroy(self->trans);
  BddFairnessList_destroy(BDD_FAIRNESS_LIST(self->justice));
  BddFairnessList_destroy(BDD_FAIRNESS_LIST(self->compassion));
  BddFsmCache_release(self->cache);
  FREE(self);
}

BddFsm_ptr BddFsm_get(const KavloEnv_ptr env)
{
  return BDD_FSM(KavloEnv_get_value(env, ENV_BDD_FSM));
}

BddFsm_ptr BddFsm_copy(const BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddFsm_ptr copy = ALLOC(BddFsm, 1);
  copy->dd = self->dd;
  copy->symb_table = self->symb_table;
  copy->enc = self->enc;
  copy->init = bdd_dup(self->init);
  copy->invar_states = bdd_dup(self->invar_states);
  copy->invar_inputs = bdd_dup(self->invar_inputs);
  copy->trans = self->trans != NULL ? BddTrans_copy(self->trans) : NULL;
  copy->justice =
      self->justice != NULL ? BDD_JUSTICE_LIST(Object_copy(OBJECT(self->justice))) : NULL;
  copy->compassion =
      self->compassion != NULL ? BDD_COMPASSION_LIST(Object_copy(OBJECT(self->compassion))) : NULL;
  copy->cache = BddFsmCache_ref(self->cache);
  return copy;
}

void BddFsm_copy_cache(BddFsm_ptr self, const BddFsm_ptr other, boolean keep_family)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BDD_FSM_CHECK_INSTANCE(other);
  /* The new cache is taken before the old one goes: both may be one. */
  BddFsmCache_ptr cache =
      keep_family ? BddFsmCache_ref(other->cache) : BddFsmCache_hard_copy(other->cache);
  BddFsmCache_release(self->cache);
  self->cache = cache;
}

BddEnc_ptr BddFsm_get_bdd_encoding(const BddFsm_ptr self) { return self->enc; }
BddTrans_ptr BddFsm_get_trans(const BddFsm_ptr self) { return self->trans; }
BddJusticeList_ptr BddFsm_get_justice(const BddFsm_ptr self) { return self->justice; }
BddCompassionList_ptr BddFsm_get_compassion(const BddFsm_ptr self) { return self->compassion; }
bdd_ptr BddFsm_get_init(const BddFsm_ptr self) { return bdd_dup(self->init); }
bdd_ptr BddFsm_get_state_constraints(const BddFsm_ptr self) { return bdd_dup(self->invar_states); }
bdd_ptr BddFsm_get_input_constraints(const BddFsm_ptr self) { return bdd_dup(self->invar_inputs); }

void BddFsm_set_init(BddFsm_ptr self, bdd_ptr init)
{
  replace_bdd(self->dd, &self->init, init);
  bdd_fsm_renew_cache(self);
}

void BddFsm_set_state_constraints(BddFsm_ptr self, bdd_ptr constraints)
{
  replace_bdd(self->dd, &self->invar_states, constraints);
  bdd_fsm_renew_cache(self);
}

void BddFsm_set_input_constraints(BddFsm_ptr self, bdd_ptr constraints)
{
  replace_bdd(self->dd, &self->invar_inputs, constraints);
  bdd_fsm_renew_cache(self);
}

void BddFsm_set_trans(BddFsm_ptr self, BddTrans_ptr trans)
{
  if (self->trans != NULL && self->trans != trans) BddTrans_destroy(self->trans);
  self->trans = trans;
  bdd_fsm_renew_cache(self);
}

void BddFsm_set_justice(BddFsm_ptr self, BddJusticeList_ptr justice)
{
  if (self->justice != justice) BddFairnessList_destroy(BDD_FAIRNESS_LIST(self->justice));
  self->justice = justice;
  bdd_fsm_renew_cache(self);
}

void BddFsm_set_compassion(BddFsm_ptr self, BddCompassionList_ptr compassion)
{
  if (self->compassion != compassion) {
    BddFairnessList_destroy(BDD_FAIRNESS_LIST(self->compassion));
  }
  self->compassion = compassion;
  bdd_fsm_renew_cache(self);
}

void BddFsm_apply_synchronous_product(BddFsm_ptr self, const BddFsm_ptr other)
{
  BddFsm_apply_synchronous_product_custom(self, other, true);
}

void BddFsm_apply_synchronous_product_custom(BddFsm_ptr self, const BddFsm_ptr other,
                                             boolean with_init)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BDD_FSM_CHECK_INSTANCE(other);
  if (with_init) bdd_and_accumulate(self->dd, &self->init, other->init);
  bdd_and_accumulate(self->dd, &self->invar_states, other->invar_states);
  bdd_and_accumulate(self->dd, &self->invar_inputs, other->invar_inputs);
  BddTrans_apply_synchronous_product(self->trans, other->trans);
  BddJusticeList_apply_synchronous_product(self->justice, other->justice);
  BddCompassionList_apply_synchronous_product(self->compassion, other->compassion);
  bdd_fsm_renew_cache(self);
}

/* ------------------------------------------------------------------ */
/* Images                                                              */

/* The successors (over next-state variables) of the states within the
   constraints of the FSM and the given one; inputs quantified. */
static bdd_ptr forward_image_next(const BddFsm_ptr self, bdd_ptr states, bdd_ptr constraints)
{
  DDMgr_ptr dd = self->dd;
  BddRef a(dd, and3(dd, states, self->invar_states, self->invar_inputs));
  bdd_and_accumulate(dd, a.slot(), constraints);
  BddRef next(dd, BddTrans_get_forward_image_state(self->trans, a.get()));
  a.reset();
  return BddEnc_next_state_var_to_state_var(self->enc, next.get());
}

bdd_ptr BddFsm_get_constrained_forward_image(const BddFsm_ptr self, bdd_ptr states,
                                             bdd_ptr constraints)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef n(dd, forward_image_next(self, states, constraints));
  bdd_and_accumulate(dd, n.slot(), self->invar_states);
  BddRef inputs(dd, BddEnc_get_input_cube(self->enc));
  exist_into(dd, n, inputs.get());
  inputs.reset();
  return n.release();
}

/* A constrained image under the constraint TRUE. */
typedef bdd_ptr (*ConstrainedImageFn)(const BddFsm_ptr, bdd_ptr, bdd_ptr);
static bdd_ptr unconstrained(const BddFsm_ptr self, bdd_ptr states, ConstrainedImageFn image)
{
  BddRef one(self->dd, bdd_true(self->dd));
  return image(self, states, one.get());
}

bdd_ptr BddFsm_get_forward_image(const BddFsm_ptr self, bdd_ptr states)
{
  return unconstrained(self, states, BddFsm_get_constrained_forward_image);
}

bdd_ptr BddFsm_get_input_constrained_forward_image(const BddFsm_ptr self, bdd_ptr states,
                                                   bdd_ptr constraints)
{
  return BddFsm_get_constrained_forward_image(self, states, constraints);
}

bdd_ptr BddFsm_get_constrained_forward_image_states_inputs(const BddFsm_ptr self, bdd_ptr states,
                                                           bdd_ptr constraints)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddRef n(self->dd, forward_image_next(self, states, constraints));
  return and3(self->dd, n.get(), self->invar_states, self->invar_inputs);
}

bdd_ptr BddFsm_get_forward_image_states_inputs(const BddFsm_ptr self, bdd_ptr states)
{
  return unconstrained(self, states, BddFsm_get_constrained_forward_image_states_inputs);
}

/* The next-state copy of (states ∧ invar), conjoined with the input
   constraints. */
static bdd_ptr backward_target(const BddFsm_ptr self, bdd_ptr states)
{
  DDMgr_ptr dd = self->dd;
  BddRef constrained(dd, bdd_and(dd, states, self->invar_states));
  BddRef next(dd, BddEnc_state_var_to_next_state_var(self->enc, constrained.get()));
  constrained.reset();
  bdd_and_accumulate(dd, next.slot(), self->invar_inputs);
  return next.release();
}

bdd_ptr BddFsm_get_constrained_backward_image(const BddFsm_ptr self, bdd_ptr states,
                                              bdd_ptr constraints)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef a(dd, backward_target(self, states));
  bdd_and_accumulate(dd, a.slot(), constraints);
  BddRef p(dd, BddTrans_get_backward_image_state(self->trans, a.get()));
  a.reset();
  bdd_and_accumulate(dd, p.slot(), self->invar_states);
  BddRef inputs(dd, BddEnc_get_input_cube(self->enc));
  exist_into(dd, p, inputs.get());
  inputs.reset();
  return p.release();
}

bdd_ptr BddFsm_get_backward_image_states(const BddFsm_ptr self, bdd_ptr states)
{
  return unconstrained(self, states, BddFsm_get_constrained_backward_image);
}

bdd_ptr BddFsm_get_backward_image(const BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef a(dd, backward_target(self, states));
  BddRef p(dd, BddTrans_get_backward_image_state_input(self->trans, a.get()));
  a.reset();
  bdd_and_accumulate(dd, p.slot(), self->invar_states);
  return p.release();
}

bdd_ptr BddFsm_get_strong_backward_image(const BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddFsmCache_ptr cache = self->cache;
  if (cache->legal_state_input == NULL) {
    BddRef one(dd, bdd_true(dd));
    cache->legal_state_input = BddFsm_get_backward_image(self, one.get());
  }
  BddRef not_states(dd, bdd_not(dd, states));
  BddRef escape(dd, BddFsm_get_backward_image(self, not_states.get()));
  not_states.reset();
  BddRef stay(dd, bdd_not(dd, escape.get()));
  escape.reset();
  bdd_and_accumulate(dd, stay.slot(), cache->legal_state_input);
  return stay.release();
}

bdd_ptr BddFsm_get_k_backward_image(const BddFsm_ptr self, bdd_ptr states, int k)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef mask(dd, BddEnc_get_state_frozen_mask_bdd(self->enc));
  BddRef constrained(dd, and3(dd, states, self->invar_states, mask.get()));
  mask.reset();
  BddRef a(dd, BddEnc_state_var_to_next_state_var(self->enc, constrained.get()));
  constrained.reset();
  BddRef p(dd, BddTrans_get_k_backward_image_state_input(self->trans, a.get(), k));
  a.reset();
  return and3(dd, p.get(), self->invar_inputs, self->invar_states);
}

bdd_ptr BddFsm_states_inputs_to_states(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  BddRef inputs(self->dd, BddEnc_get_input_cube(self->enc));
  return bdd_forsome(self->dd, states_inputs, inputs.get());
}

bdd_ptr BddFsm_states_inputs_to_inputs(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  BddRef states(self->dd, BddEnc_get_state_frozen_cube(self->enc));
  return bdd_forsome(self->dd, states_inputs, states.get());
}

bdd_ptr BddFsm_states_to_states_get_inputs(const BddFsm_ptr self, bdd_ptr from, bdd_ptr to)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef pre(dd, BddFsm_get_backward_image(self, to));
  bdd_and_accumulate(dd, pre.slot(), from);
  BddRef inputs(dd, BddFsm_states_inputs_to_inputs(self, pre.get()));
  pre.reset();
  BddRef next_cube(dd, BddEnc_get_next_state_cube(self->enc));
  exist_into(dd, inputs, next_cube.get());
  next_cube.reset();
  BddRef state_cube(dd, BddEnc_get_state_cube(self->enc));
  exist_into(dd, inputs, state_cube.get());
  state_cube.reset();
  return inputs.release();
}

bdd_ptr BddFsm_get_legal_state_input_pairs(BddFsm_ptr self, boolean forward)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef d(dd, use_reachable(self) ? BddFsm_get_reachable_states(self) : bdd_true(dd));
  return forward ? BddFsm_get_forward_image_states_inputs(self, d.get())
                 : BddTrans_get_backward_image_state_input(self->trans, d.get());
}

bdd_ptr BddFsm_states_inputs_pre_image(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  DDMgr_ptr dd = self->dd;
  BddRef states(dd, BddFsm_states_inputs_to_states(self, states_inputs));
  BddRef result(dd, BddFsm_get_backward_image(self, states.get()));
  states.reset();
  if (use_reachable(self)) {
    BddRef reachable(dd, BddFsm_get_reachable_states(self));
    bdd_and_accumulate(dd, result.slot(), reachable.get());
  }
  return result.release();
}

bdd_ptr BddFsm_get_monolithic_trans(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  if (self->cache->monolithic_trans == NULL) {
    self->cache->monolithic_trans = BddTrans_get_monolithic_bdd(self->trans);
  }
  return bdd_dup(self->cache->monolithic_trans);
}

/* ------------------------------------------------------------------ */
/* Reachable states                                                    */

/* Whether f is one conjunction of literals: below every vertex one child
   is the false leaf. */
static boolean reach_is_cube(bdd_ptr f, bdd_ptr zero)
{
  while (!Kdd_IsLeaf(f)) {
    const int c = Kdd_IsComplement(f);
    bdd_ptr t = Kdd_NotCond(Kdd_Then(f), c);
    bdd_ptr e = Kdd_NotCond(Kdd_Else(f), c);
    if (e == zero) f = t;
    else if (t == zero) f = e;
    else return false;
  }
  return f != zero;
}

/* The number of vertices of f (leaves included), or limit + 1 when it has
   more: the walk stops there. */
static size_t reach_size_upto(bdd_ptr f, size_t limit)
{
  std::unordered_set<const DdVertex*> seen;
  std::vector<DdVertex*> todo(1, Kdd_Regular(f));
  while (!todo.empty() && seen.size() <= limit) {
    DdVertex* v = todo.back();
    todo.pop_back();
    if (!seen.insert(v).second || Kdd_IsLeaf(v)) continue;
    todo.push_back(Kdd_Regular(v->then_edge));
    todo.push_back(Kdd_Regular(v->else_edge));
  }
  return seen.size();
}

/* Imaging the frontier pays while frontiers are small (a counter's
   frontier is one state); once a frontier that is more than one cube has
   at least half the size of the reached set, imaging it saves little,
   while the image of the reached set shares most of its subproblems with
   the image of the step before, which the computed table and the kept
   renaming still hold. Counting both sizes costs a walk of each BDD, so
   long searches test only every 16th step. */
boolean BddFsm_reach_should_image_reached(DDMgr_ptr dd, bdd_ptr frontier, bdd_ptr reached,
                                          int step)
{
  if (step > 64 && step % 16 != 0) return false;
  if (reach_is_cube(frontier, Kdd_GetBddZero(DDMgr_get_dd_manager(dd)))) return false;
  const size_t limit = 2 * reach_size_upto(frontier, SIZE_MAX - 1);
  return reach_size_upto(reached, limit) <= limit;
}

boolean bdd_fsm_compute_reachable_states(BddFsm_ptr self, int k, int t)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  NodeMgr_ptr nm = NodeMgr_get(bdd_fsm_env(self));
  BddFsmCache_ptr cache = self->cache;
  const int64_t start = Util_cpu_time();

  int n = cache->diameter;
  if (n >= 1 && cache->computed) return true;

  /* The layers as a CONS list whose head is the last layer. When an
     interrupt or an error ends the computation, the layers so far are
     kept: a later request resumes from them. */
  struct Layers {
    BddFsmCache_ptr cache;
    node_ptr list;
    int count;
    ~Layers()
    {
      if (cache != NULL) BddFsmCache_set_reachable_layers(cache, list, count, false);
    }
  } layers{cache, Nil, n};
  BddRef reached;
  BddRef frontier;
  BddRef image;
  if (n < 1) {
    reached = BddRef(dd, bdd_and(dd, self->init, self->invar_states));
    frontier = BddRef(dd, bdd_dup(reached.get()));
    layers.count = 0;
    if (bdd_isnot_false(dd, reached.get())) {
      layers.list = NodeMgr_cons(nm, NODE_PTR(bdd_dup(reached.get())), layers.list);
      layers.count = 1;
    }
  }
  else {
    for (int i = 0; i < n; ++i)
      layers.list = NodeMgr_cons(nm, NODE_PTR(bdd_dup(cache->layers[i])), layers.list);
    reached = BddRef(dd, bdd_dup(cache->layers[n - 1]));
    if (n == 1)
      frontier = BddRef(dd, bdd_dup(cache->layers[0]));
    else {
      BddRef before(dd, bdd_not(dd, cache->layers[n - 2]));
      frontier = BddRef(dd, bdd_and(dd, reached.get(), before.get()));
    }
  }

  dd_log_above(dd, 1, "\ncomputing reachable state space\n");
  OptsHandler_ptr opts = bdd_fsm_opts(self);
  const boolean detailed = opt_verbose_level_gt(opts, 2);
  /* Each step images either the frontier F or everything reached R; see
     BddFsm_reach_should_image_reached. Layers handed in from outside are not known to
     contain the images of the layers before them, so a resumed run images
     its frontiers. */
  const boolean may_image_reached = n < 1;
  boolean image_reached = false;
  boolean more = bdd_isnot_false(dd, frontier.get());
  while (more && k != 0 && (t == -1 || Util_cpu_time() - start < (int64_t)t * 1000)) {
    ErrorMgr_check_interrupt(bdd_fsm_errmgr(self));
    if (k > 0) --k;
    if (detailed) {
      dd_log_above(dd, 2, "  iteration %d: BDD size = %d, frontier size = %d, states = %g\n", layers.count,
                   bdd_size(dd, reached.get()), bdd_size(dd, frontier.get()),
                   BddEnc_count_states_of_bdd(self->enc, reached.get()));
    }
    /* The new frontier is the part of the image not reached before. The
       image of the step before stays referenced until the new one exists:
       most of its vertices reappear in it. */
    BddRef old(dd, bdd_dup(reached.get()));
    BddRef next_image(
        dd, BddFsm_get_forward_image(self, image_reached ? reached.get() : frontier.get()));
    image = std::move(next_image);
    bdd_or_accumulate(dd, reached.slot(), image.get());
    if (detailed) dd_log_above(dd, 2, "  forward step done, size = %d\n", bdd_size(dd, reached.get()));
    frontier.reset();
    if (image_reached && !detailed) {
      /* Nothing new was reached exactly when R did not change. */
      more = reached.get() != old.get();
    }
    else {
      BddRef not_old(dd, bdd_not(dd, old.get()));
      frontier.reset(bdd_and(dd, image.get(), not_old.get()));
      more = bdd_isnot_false(dd, frontier.get());
    }
    old.reset();
    if (detailed) {
      dd_log_above(dd, 2, "  new frontier computed, size = %d\n", bdd_size(dd, frontier.get()));
    }
    ++layers.count;
    layers.list = NodeMgr_cons(nm, NODE_PTR(bdd_dup(reached.get())), layers.list);
    if (more && may_image_reached && !image_reached) {
      image_reached =
          BddFsm_reach_should_image_reached(dd, frontier.get(), reached.get(), layers.count - 1);
    }
  }

  const boolean completed = !more;
  if (completed && layers.list != Nil) {
    /* The last step added nothing: its layer equals the one before. */
    node_ptr rest = node_get_right(layers.list);
    bdd_free(dd, (bdd_ptr)node_get_left(layers.list));
    NodeMgr_free_node(nm, layers.list);
    layers.list = rest;
    --layers.count;
  }
  layers.cache = NULL;
  BddFsmCache_set_reachable_layers(cache, layers.list, layers.count, completed);
  image.reset();
  reached.reset();
  frontier.reset();
  dd_log_above(dd, 1, "done\n");
  return completed;
}

boolean BddFsm_compute_reachable(BddFsm_ptr self, int k, int t, int* diameter)
{
  const boolean completed = bdd_fsm_compute_reachable_states(self, k, t);
  if (diameter != NULL) *diameter = self->cache->diameter;
  return completed;
}

/* Computes the layers without limits unless complete. */
static void ensure_layers(BddFsm_ptr self)
{
  if (!self->cache->computed) bdd_fsm_compute_reachable_states(self, -1, -1);
}

bdd_ptr BddFsm_get_reachable_states(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddFsmCache_ptr cache = self->cache;
  if (cache->reachable_states != NULL) return bdd_dup(cache->reachable_states);
  ensure_layers(self);
  cache = self->cache;
  if (cache->diameter > 0) return bdd_dup(cache->layers[cache->diameter - 1]);
  return bdd_false(self->dd);
}

void BddFsm_set_reachable_states(BddFsm_ptr self, bdd_ptr reachable)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddFsmCache_set_reachable_states(self->cache, reachable);
}

boolean BddFsm_has_cached_reachable_states(const BddFsm_ptr self)
{
  return self->cache->reachable_states != NULL;
}

boolean BddFsm_reachable_states_computed(const BddFsm_ptr self) { return self->cache->computed; }

boolean BddFsm_get_cached_reachable_states(const BddFsm_ptr self, bdd_ptr** layers, int* size)
{
  *layers = self->cache->layers;
  *size = self->cache->diameter;
  return self->cache->computed;
}

void BddFsm_update_cached_reachable_states(BddFsm_ptr self, node_ptr layers, int size,
                                           boolean completed)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddFsmCache_set_reachable_layers(self->cache, layers, size, completed);
}

void BddFsm_copy_reachable_states(BddFsm_ptr self, const BddFsm_ptr other, boolean keep_family,
                                  boolean force_calculation)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BDD_FSM_CHECK_INSTANCE(other);
  if (force_calculation && !other->cache->computed) ensure_layers(other);
  if (!keep_family && *self->cache->family_counter > 1) {
    BddFsmCache_ptr own = BddFsmCache_hard_copy(self->cache);
    BddFsmCache_release(self->cache);
    self->cache = own;
  }
  BddFsmCache_copy_reachable_states(self->cache, other->cache);
}

int BddFsm_get_diameter(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  ensure_layers(self);
  return self->cache->diameter;
}

bdd_ptr BddFsm_get_reachable_states_at_distance(BddFsm_ptr self, int distance)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  if (distance < 0) return bdd_false(dd);
  ensure_layers(self);
  BddFsmCache_ptr cache = self->cache;
  if (distance >= cache->diameter) return bdd_false(dd);
  if (distance == 0) return bdd_dup(cache->layers[0]);
  BddRef before(dd, bdd_not(dd, cache->layers[distance - 1]));
  return bdd_and(dd, cache->layers[distance], before.get());
}

/* The first distance d whose states include (contain) or meet (!contain)
   states ∧ invar; -1 when none. */
static int distance_of_states(BddFsm_ptr self, bdd_ptr states, boolean contain)
{
  DDMgr_ptr dd = self->dd;
  BddRef constrained(dd, bdd_and(dd, states, self->invar_states));
  const int diameter = BddFsm_get_diameter(self);
  int result = -1;
  for (int d = 0; d < diameter && result == -1; ++d) {
    /* The first ring that meets the states is the first cumulative layer
       that does: no ring needs building for that test. */
    boolean found;
    if (contain) {
      BddRef at(dd, BddFsm_get_reachable_states_at_distance(self, d));
      found = bdd_entailed(dd, constrained.get(), at.get());
    }
    else
      found = bdd_intersects(dd, constrained.get(), self->cache->layers[d]);
    if (found) result = d;
  }
  constrained.reset();
  return result;
}

int BddFsm_get_distance_of_states(BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  return distance_of_states(self, states, true);
}

int BddFsm_get_minimum_distance_of_states(BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  return distance_of_states(self, states, false);
}

/* ------------------------------------------------------------------ */
/* Deadlocks                                                           */

bdd_ptr BddFsm_get_not_successor_states(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  if (self->cache->not_successor_states == NULL) {
    BddRef one(dd, bdd_true(dd));
    BddRef with_successor(dd, BddFsm_get_backward_image_states(self, one.get()));
    one.reset();
    BddRef without(dd, bdd_not(dd, with_successor.get()));
    with_successor.reset();
    bdd_and_accumulate(dd, without.slot(), self->invar_states);
    self->cache->not_successor_states = without.release();
  }
  return bdd_dup(self->cache->not_successor_states);
}

boolean BddFsm_is_total(BddFsm_ptr self)
{
  bdd_ptr none = BddFsm_get_not_successor_states(self);
  const boolean result = bdd_is_false(self->dd, none);
  bdd_free(self->dd, none);
  return result;
}

bdd_ptr BddFsm_get_deadlock_states(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  if (self->cache->deadlock_states == NULL) {
    BddRef reachable(dd, BddFsm_get_reachable_states(self));
    BddRef none(dd, BddFsm_get_not_successor_states(self));
    self->cache->deadlock_states = bdd_and(dd, reachable.get(), none.get());
  }
  return bdd_dup(self->cache->deadlock_states);
}

boolean BddFsm_is_deadlock_free(BddFsm_ptr self)
{
  bdd_ptr deadlocks = BddFsm_get_deadlock_states(self);
  const boolean result = bdd_is_false(self->dd, deadlocks);
  bdd_free(self->dd, deadlocks);
  return result;
}
