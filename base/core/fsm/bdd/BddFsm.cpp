/* The BDD FSM: life cycle, images, reachable states and deadlocks. */
#include "base/core/fsm/bdd/BddFsm.h"

#include "base/core/dd/DDMgr_private.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

/* ------------------------------------------------------------------ */
/* Package helpers                                                     */

KavloEnv_ptr bdd_fsm_env(const BddFsm_ptr self) { return dd_env(self->dd); }

OptsHandler_ptr bdd_fsm_opts(const BddFsm_ptr self) { return opt_get_handler(bdd_fsm_env(self)); }

ErrorMgr_ptr bdd_fsm_errmgr(const BddFsm_ptr self) { return ErrorMgr_get(bdd_fsm_env(self)); }

static StreamMgr_ptr bdd_fsm_streams(const BddFsm_ptr self)
{
  return STREAM_MGR(KavloEnv_get_value(bdd_fsm_env(self), ENV_STREAM_MANAGER));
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
  bdd_ptr ab = bdd_and(dd, a, b);
  bdd_ptr r = bdd_and(dd, ab, c);
  bdd_free(dd, ab);
  return r;
}

/* ∃ cube (b), consuming b. */
static bdd_ptr exist_free(DDMgr_ptr dd, bdd_ptr b, bdd_ptr cube)
{
  bdd_ptr r = bdd_forsome(dd, b, cube);
  bdd_free(dd, b);
  return r;
}

/* b ∧ c, consuming b. */
static bdd_ptr and_free(DDMgr_ptr dd, bdd_ptr b, bdd_ptr c)
{
  bdd_ptr r = bdd_and(dd, b, c);
  bdd_free(dd, b);
  return r;
}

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
  bdd_ptr a = and3(dd, states, self->invar_states, self->invar_inputs);
  a = and_free(dd, a, constraints);
  bdd_ptr next = BddTrans_get_forward_image_state(self->trans, a);
  bdd_free(dd, a);
  bdd_ptr current = BddEnc_next_state_var_to_state_var(self->enc, next);
  bdd_free(dd, next);
  return current;
}

bdd_ptr BddFsm_get_constrained_forward_image(const BddFsm_ptr self, bdd_ptr states,
                                             bdd_ptr constraints)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr n = forward_image_next(self, states, constraints);
  n = and_free(dd, n, self->invar_states);
  bdd_ptr inputs = BddEnc_get_input_cube(self->enc);
  bdd_ptr result = exist_free(dd, n, inputs);
  bdd_free(dd, inputs);
  return result;
}

/* A constrained image under the constraint TRUE. */
typedef bdd_ptr (*ConstrainedImageFn)(const BddFsm_ptr, bdd_ptr, bdd_ptr);
static bdd_ptr unconstrained(const BddFsm_ptr self, bdd_ptr states, ConstrainedImageFn image)
{
  bdd_ptr one = bdd_true(self->dd);
  bdd_ptr result = image(self, states, one);
  bdd_free(self->dd, one);
  return result;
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
  bdd_ptr n = forward_image_next(self, states, constraints);
  bdd_ptr result = and3(self->dd, n, self->invar_states, self->invar_inputs);
  bdd_free(self->dd, n);
  return result;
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
  bdd_ptr constrained = bdd_and(dd, states, self->invar_states);
  bdd_ptr next = BddEnc_state_var_to_next_state_var(self->enc, constrained);
  bdd_free(dd, constrained);
  return and_free(dd, next, self->invar_inputs);
}

bdd_ptr BddFsm_get_constrained_backward_image(const BddFsm_ptr self, bdd_ptr states,
                                              bdd_ptr constraints)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr a = and_free(dd, backward_target(self, states), constraints);
  bdd_ptr p = BddTrans_get_backward_image_state(self->trans, a);
  bdd_free(dd, a);
  p = and_free(dd, p, self->invar_states);
  bdd_ptr inputs = BddEnc_get_input_cube(self->enc);
  bdd_ptr result = exist_free(dd, p, inputs);
  bdd_free(dd, inputs);
  return result;
}

bdd_ptr BddFsm_get_backward_image_states(const BddFsm_ptr self, bdd_ptr states)
{
  return unconstrained(self, states, BddFsm_get_constrained_backward_image);
}

bdd_ptr BddFsm_get_backward_image(const BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr a = backward_target(self, states);
  bdd_ptr p = BddTrans_get_backward_image_state_input(self->trans, a);
  bdd_free(dd, a);
  return and_free(dd, p, self->invar_states);
}

bdd_ptr BddFsm_get_strong_backward_image(const BddFsm_ptr self, bdd_ptr states)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddFsmCache_ptr cache = self->cache;
  if (cache->legal_state_input == NULL) {
    bdd_ptr one = bdd_true(dd);
    cache->legal_state_input = BddFsm_get_backward_image(self, one);
    bdd_free(dd, one);
  }
  bdd_ptr not_states = bdd_not(dd, states);
  bdd_ptr escape = BddFsm_get_backward_image(self, not_states);
  bdd_free(dd, not_states);
  bdd_ptr stay = bdd_not(dd, escape);
  bdd_free(dd, escape);
  return and_free(dd, stay, cache->legal_state_input);
}

bdd_ptr BddFsm_get_k_backward_image(const BddFsm_ptr self, bdd_ptr states, int k)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr mask = BddEnc_get_state_frozen_mask_bdd(self->enc);
  bdd_ptr constrained = and3(dd, states, self->invar_states, mask);
  bdd_free(dd, mask);
  bdd_ptr a = BddEnc_state_var_to_next_state_var(self->enc, constrained);
  bdd_free(dd, constrained);
  bdd_ptr p = BddTrans_get_k_backward_image_state_input(self->trans, a, k);
  bdd_free(dd, a);
  bdd_ptr result = and3(dd, p, self->invar_inputs, self->invar_states);
  bdd_free(dd, p);
  return result;
}

bdd_ptr BddFsm_states_inputs_to_states(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  bdd_ptr inputs = BddEnc_get_input_cube(self->enc);
  bdd_ptr result = bdd_forsome(self->dd, states_inputs, inputs);
  bdd_free(self->dd, inputs);
  return result;
}

bdd_ptr BddFsm_states_inputs_to_inputs(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  bdd_ptr states = BddEnc_get_state_frozen_cube(self->enc);
  bdd_ptr result = bdd_forsome(self->dd, states_inputs, states);
  bdd_free(self->dd, states);
  return result;
}

bdd_ptr BddFsm_states_to_states_get_inputs(const BddFsm_ptr self, bdd_ptr from, bdd_ptr to)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr pre = BddFsm_get_backward_image(self, to);
  pre = and_free(dd, pre, from);
  bdd_ptr inputs = BddFsm_states_inputs_to_inputs(self, pre);
  bdd_free(dd, pre);
  bdd_ptr next_cube = BddEnc_get_next_state_cube(self->enc);
  inputs = exist_free(dd, inputs, next_cube);
  bdd_free(dd, next_cube);
  bdd_ptr state_cube = BddEnc_get_state_cube(self->enc);
  inputs = exist_free(dd, inputs, state_cube);
  bdd_free(dd, state_cube);
  return inputs;
}

bdd_ptr BddFsm_get_legal_state_input_pairs(BddFsm_ptr self, boolean forward)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr d = use_reachable(self) ? BddFsm_get_reachable_states(self) : bdd_true(dd);
  bdd_ptr result = forward ? BddFsm_get_forward_image_states_inputs(self, d)
                           : BddTrans_get_backward_image_state_input(self->trans, d);
  bdd_free(dd, d);
  return result;
}

bdd_ptr BddFsm_states_inputs_pre_image(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  DDMgr_ptr dd = self->dd;
  bdd_ptr states = BddFsm_states_inputs_to_states(self, states_inputs);
  bdd_ptr result = BddFsm_get_backward_image(self, states);
  bdd_free(dd, states);
  if (use_reachable(self)) {
    bdd_ptr reachable = BddFsm_get_reachable_states(self);
    result = and_free(dd, result, reachable);
    bdd_free(dd, reachable);
  }
  return result;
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

boolean bdd_fsm_compute_reachable_states(BddFsm_ptr self, int k, int t)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  NodeMgr_ptr nm = NODE_MGR(KavloEnv_get_value(bdd_fsm_env(self), ENV_NODE_MGR));
  BddFsmCache_ptr cache = self->cache;
  const int64_t start = Util_cpu_time();

  int n = cache->diameter;
  if (n >= 1 && cache->computed) return true;

  /* The layers as a CONS list whose head is the last layer. */
  node_ptr layers = Nil;
  bdd_ptr reached;
  bdd_ptr frontier;
  if (n < 1) {
    reached = bdd_and(dd, self->init, self->invar_states);
    frontier = bdd_dup(reached);
    n = 0;
    if (bdd_isnot_false(dd, reached)) {
      layers = NodeMgr_cons(nm, NODE_PTR(bdd_dup(reached)), layers);
      n = 1;
    }
  }
  else {
    for (int i = 0; i < n; ++i)
      layers = NodeMgr_cons(nm, NODE_PTR(bdd_dup(cache->layers[i])), layers);
    reached = bdd_dup(cache->layers[n - 1]);
    if (n == 1)
      frontier = bdd_dup(cache->layers[0]);
    else {
      bdd_ptr before = bdd_not(dd, cache->layers[n - 2]);
      frontier = bdd_and(dd, reached, before);
      bdd_free(dd, before);
    }
  }

  dd_log_above(dd, 1, "\ncomputing reachable state space\n");
  OptsHandler_ptr opts = bdd_fsm_opts(self);
  const boolean detailed = opt_verbose_level_gt(opts, 2);
  while (bdd_isnot_false(dd, frontier) && k != 0 &&
         (t == -1 || Util_cpu_time() - start < (int64_t)t * 1000)) {
    try {
      ErrorMgr_check_interrupt(bdd_fsm_errmgr(self));
    } catch (...) {
      /* The layers so far are kept: a later request resumes from them. */
      BddFsmCache_set_reachable_layers(cache, layers, n, false);
      bdd_free(dd, reached);
      bdd_free(dd, frontier);
      throw;
    }
    if (k > 0) --k;
    if (detailed) {
      dd_log_above(dd, 2, "  iteration %d: BDD size = %d, frontier size = %d, states = %g\n", n,
                   bdd_size(dd, reached), bdd_size(dd, frontier),
                   BddEnc_count_states_of_bdd(self->enc, reached));
    }
    /* The new frontier is the part of the image not reached before. */
    bdd_ptr not_old = bdd_not(dd, reached);
    bdd_ptr image = BddFsm_get_forward_image(self, frontier);
    bdd_or_accumulate(dd, &reached, image);
    if (detailed) dd_log_above(dd, 2, "  forward step done, size = %d\n", bdd_size(dd, reached));
    bdd_free(dd, frontier);
    frontier = bdd_and(dd, image, not_old);
    bdd_free(dd, image);
    bdd_free(dd, not_old);
    if (detailed) {
      dd_log_above(dd, 2, "  new frontier computed, size = %d\n", bdd_size(dd, frontier));
    }
    ++n;
    layers = NodeMgr_cons(nm, NODE_PTR(bdd_dup(reached)), layers);
  }

  const boolean completed = bdd_is_false(dd, frontier);
  if (completed && layers != Nil) {
    /* The last step added nothing: its layer equals the one before. */
    node_ptr rest = node_get_right(layers);
    bdd_free(dd, (bdd_ptr)node_get_left(layers));
    NodeMgr_free_node(nm, layers);
    layers = rest;
    --n;
  }
  BddFsmCache_set_reachable_layers(cache, layers, n, completed);
  bdd_free(dd, reached);
  bdd_free(dd, frontier);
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
  bdd_ptr before = bdd_not(dd, cache->layers[distance - 1]);
  bdd_ptr result = bdd_and(dd, cache->layers[distance], before);
  bdd_free(dd, before);
  return result;
}

/* The first distance d whose states include (contain) or meet (!contain)
   states ∧ invar; -1 when none. */
static int distance_of_states(BddFsm_ptr self, bdd_ptr states, boolean contain)
{
  DDMgr_ptr dd = self->dd;
  bdd_ptr constrained = bdd_and(dd, states, self->invar_states);
  const int diameter = BddFsm_get_diameter(self);
  int result = -1;
  for (int d = 0; d < diameter && result == -1; ++d) {
    bdd_ptr at = BddFsm_get_reachable_states_at_distance(self, d);
    const boolean found =
        contain ? bdd_entailed(dd, constrained, at) : bdd_intersects(dd, constrained, at);
    bdd_free(dd, at);
    if (found) result = d;
  }
  bdd_free(dd, constrained);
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
    bdd_ptr one = bdd_true(dd);
    bdd_ptr with_successor = BddFsm_get_backward_image_states(self, one);
    bdd_free(dd, one);
    bdd_ptr without = bdd_not(dd, with_successor);
    bdd_free(dd, with_successor);
    self->cache->not_successor_states = and_free(dd, without, self->invar_states);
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
    bdd_ptr reachable = BddFsm_get_reachable_states(self);
    bdd_ptr none = BddFsm_get_not_successor_states(self);
    bdd_ptr deadlocks = bdd_and(dd, reachable, none);
    bdd_free(dd, reachable);
    bdd_free(dd, none);
    self->cache->deadlock_states = deadlocks;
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
