/* Fair states of the BDD FSM: the backward Emerson-Lei fixpoint over
   state-input pairs and its forward (reverse) variant, and the options the
   forward variant needs. */
#include <string.h>

#include "base/core/dd/DDMgr_private.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

/* One step of the fixpoint: predecessors (backward) or successors
   (forward) of a set of state-input pairs. Every step is conjoined with
   the domain, which lies within the reachable states when
   "use_reachable_states" is set, so the forward image is used as is. */
typedef bdd_ptr (*FairStepFn)(BddFsm_ptr self, bdd_ptr pairs);

/* The greatest set of pairs of domain from which (backward) or into
   which (forward) a path within domain meets every justice constraint
   infinitely often. */
static bdd_ptr emerson_lei(BddFsm_ptr self, bdd_ptr domain, FairStepFn step)
{
  DDMgr_ptr dd = self->dd;
  const boolean detailed = opt_verbose_level_gt(bdd_fsm_opts(self), 5);
  BddRef reachable(dd, opt_use_reachable_states(bdd_fsm_opts(self))
                           ? BddFsm_get_reachable_states(self)
                           : bdd_true(dd));
  BddRef z(dd, bdd_true(dd));
  BddRef old(dd, bdd_false(dd));
  int i = 0;
  while (z.get() != old.get()) {
    ErrorMgr_check_interrupt(bdd_fsm_errmgr(self));
    if (detailed) {
      dd_log_above(dd, 5, "  size of res%d = %g <states>x<input>, %d BDD nodes\n", i,
                   BddEnc_count_state_input_pairs(self->enc, z.get()), bdd_size(dd, z.get()));
    }
    ++i;
    old.reset(bdd_dup(z.get()));
    BddRef start(dd, bdd_dup(z.get()));

    for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(self->justice));
         !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
      BddRef p(dd, BddJusticeList_get_p(self->justice, it));
      BddRef y(dd, bdd_and(dd, z.get(), p.get()));
      p.reset();
      bdd_and_accumulate(dd, y.slot(), reachable.get());
      BddRef frontier(dd, bdd_dup(y.get()));
      int j = 0;
      while (bdd_isnot_false(dd, frontier.get())) {
        if (detailed) {
          dd_log_above(dd, 5, "    size of Y%d = %g <states>x<inputs>, %d BDD nodes\n", j,
                       BddEnc_count_state_input_pairs(self->enc, y.get()), bdd_size(dd, y.get()));
        }
        ++j;
        BddRef prev(dd, bdd_dup(y.get()));
        BddRef pre(dd, step(self, frontier.get()));
        bdd_and_accumulate(dd, pre.slot(), domain);
        bdd_or_accumulate(dd, y.slot(), pre.get());
        pre.reset();
        BddRef not_prev(dd, bdd_not(dd, prev.get()));
        prev.reset();
        frontier.reset();
        frontier.reset(bdd_and(dd, y.get(), not_prev.get()));
      }
      frontier.reset();
      bdd_and_accumulate(dd, start.slot(), y.get());
    }

    BddRef pre(dd, step(self, start.get()));
    start.reset();
    bdd_and_accumulate(dd, z.slot(), pre.get());
    pre.reset();
    bdd_and_accumulate(dd, z.slot(), domain);
  }
  old.reset();
  reachable.reset();
  return z.release();
}

/* The legal pairs of the direction, within the reachable states when
   "use_reachable_states" is set. */
static bdd_ptr fair_domain(BddFsm_ptr self, boolean forward)
{
  DDMgr_ptr dd = self->dd;
  BddRef d(dd, BddFsm_get_legal_state_input_pairs(self, forward));
  if (opt_use_reachable_states(bdd_fsm_opts(self))) {
    BddRef reachable(dd, BddFsm_get_reachable_states(self));
    bdd_and_accumulate(dd, d.slot(), reachable.get());
  }
  return d.release();
}

static bdd_ptr fair_pairs(BddFsm_ptr self, bdd_ptr* slot, boolean forward)
{
  if (*slot == NULL) {
    DDMgr_ptr dd = self->dd;
    BddRef domain(dd, fair_domain(self, forward));
    dd_log_above(dd, 1,
                 forward ? "Computing the set of reverse fair <state>x<input> pairs\n"
                         : "Computing the set of fair <state>x<input> pairs\n");
    bdd_ptr result = emerson_lei(self, domain.get(),
                                 forward ? BddFsm_get_forward_image_states_inputs
                                         : BddFsm_states_inputs_pre_image);
    domain.reset();
    dd_log_above(dd, 1, "done\n");
    *slot = result;
  }
  return bdd_dup(*slot);
}

bdd_ptr BddFsm_get_fair_states_inputs(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  return fair_pairs(self, &self->cache->fair_states_inputs, false);
}

bdd_ptr BddFsm_get_reverse_fair_states_inputs(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  return fair_pairs(self, &self->cache->revfair_states_inputs, true);
}

bdd_ptr BddFsm_get_fair_states(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  if (self->cache->fair_states == NULL) {
    bdd_ptr pairs = BddFsm_get_fair_states_inputs(self);
    self->cache->fair_states = BddFsm_states_inputs_to_states(self, pairs);
    bdd_free(self->dd, pairs);
  }
  return bdd_dup(self->cache->fair_states);
}

bdd_ptr BddFsm_get_reverse_fair_states(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  if (self->cache->revfair_states == NULL) {
    bdd_ptr pairs = BddFsm_get_reverse_fair_states_inputs(self);
    self->cache->revfair_states = BddFsm_states_inputs_to_states(self, pairs);
    bdd_free(self->dd, pairs);
  }
  return bdd_dup(self->cache->revfair_states);
}

bdd_ptr BddFsm_get_fair_states_forward(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddRef domain(dd, BddFsm_get_legal_state_input_pairs(self, true));
  BddRef reachable(dd, BddFsm_get_reachable_states(self));
  bdd_and_accumulate(dd, domain.slot(), reachable.get());
  reachable.reset();
  BddRef pairs(dd, emerson_lei(self, domain.get(), BddFsm_get_forward_image_states_inputs));
  domain.reset();
  return BddFsm_states_inputs_to_states(self, pairs.get());
}

boolean BddFsm_is_fair_states(BddFsm_ptr self, bdd_ptr states)
{
  bdd_ptr fair = BddFsm_get_fair_states(self);
  const boolean result = bdd_entailed(self->dd, states, fair);
  bdd_free(self->dd, fair);
  return result;
}

/* ------------------------------------------------------------------ */
/* Emptiness algorithms                                                */

static const char* const el_algorithm_names[] = {"EL_bwd", "EL_fwd"};

BddOregJusticeEmptinessBddAlgorithmType BddFsm_el_algorithm_from_string(const char* name)
{
  for (int i = 0; i < 2; ++i) {
    if (name != NULL && strcmp(name, el_algorithm_names[i]) == 0) {
      return (BddOregJusticeEmptinessBddAlgorithmType)i;
    }
  }
  return BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_INVALID;
}

const char* BddFsm_el_algorithm_to_string(BddOregJusticeEmptinessBddAlgorithmType value)
{
  if (value == BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD ||
      value == BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD) {
    return el_algorithm_names[value];
  }
  return "Unknown";
}

void BddFsm_print_el_algorithms(FILE* file)
{
  fprintf(file, "The available algorithms are: ");
  for (const char* name : el_algorithm_names) fprintf(file, "%s ", name);
  fprintf(file, "\n");
}

namespace {
/* One option the forward algorithm needs, in flag order. */
struct ElFwdOption {
  int flag;
  boolean (*get)(OptsHandler_ptr);
  boolean (*set)(OptsHandler_ptr);
  boolean (*unset)(OptsHandler_ptr);
  boolean required;
  const char* complaint;
};
}  // namespace

static const ElFwdOption el_fwd_options[] = {
    {BDD_FSM_EL_FWD_FORWARD_SEARCH, opt_forward_search, set_forward_search, unset_forward_search,
     true, "Forward Emerson-Lei must be used with option forward_search enabled.\n"},
    {BDD_FSM_EL_FWD_LTL_TABLEAU_FORWARD_SEARCH, opt_ltl_tableau_forward_search,
     set_ltl_tableau_forward_search, unset_ltl_tableau_forward_search, true,
     "Forward Emerson-Lei must be used with option ltl_tableau_forward_search enabled.\n"},
    {BDD_FSM_EL_FWD_USE_REACHABLE_STATES, opt_use_reachable_states, set_use_reachable_states,
     unset_use_reachable_states, true,
     "Forward Emerson-Lei must be used with option use_reachable_states enabled.\n"},
    {BDD_FSM_EL_FWD_COUNTER_EXAMPLES, opt_counter_examples, set_counter_examples,
     unset_counter_examples, false,
     "Forward Emerson-Lei must be used with counterexamples disabled (feature not "
     "implemented yet).\n"},
};
static const int el_fwd_option_count = (int)(sizeof(el_fwd_options) / sizeof(el_fwd_options[0]));

static FILE* env_err(const KavloEnv_ptr env)
{
  return StreamMgr_get_error_stream(StreamMgr_get(env));
}

boolean BddFsm_el_fwd_check_options(const KavloEnv_ptr env, int flags, boolean verbose)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  boolean ok = true;
  for (const ElFwdOption& o : el_fwd_options) {
    if ((flags & o.flag) == 0) continue;
    if (o.get(opts) != o.required) {
      ok = false;
      if (verbose) fprintf(env_err(env), "%s", o.complaint);
    }
  }
  return ok;
}

boolean* BddFsm_el_fwd_set_options(const KavloEnv_ptr env, int flags)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_verbose_level_gt(opts, 0) && !BddFsm_el_fwd_check_options(env, flags, true)) {
    fprintf(env_err(env), "Temporarily (un)setting options as required for forward Emerson-Lei.\n");
  }
  /* Every value is saved before any is set: setting "forward_search"
     also sets "use_reachable_states", whose value would otherwise be saved
     already changed. */
  boolean* saved = ALLOC(boolean, el_fwd_option_count);
  for (int i = 0; i < el_fwd_option_count; ++i) {
    const ElFwdOption& o = el_fwd_options[i];
    saved[i] = (flags & o.flag) != 0 ? o.get(opts) : false;
  }
  for (const ElFwdOption& o : el_fwd_options) {
    if ((flags & o.flag) != 0) (o.required ? o.set : o.unset)(opts);
  }
  return saved;
}

void BddFsm_el_fwd_restore_options(const KavloEnv_ptr env, int flags, boolean* saved)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  for (int i = 0; i < el_fwd_option_count; ++i) {
    const ElFwdOption& o = el_fwd_options[i];
    if ((flags & o.flag) != 0) (saved[i] ? o.set : o.unset)(opts);
  }
  FREE(saved);
}
