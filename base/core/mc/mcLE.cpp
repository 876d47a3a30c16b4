/* Language emptiness of the model with its fairness constraints, and the
   conversion of properties into invariants. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/mc/mcInt.h"
#include "base/core/utils/StreamMgr.h"

namespace {

/* Puts back the options that forward Emerson-Lei changed, whichever way
   the check is left. */
struct ElFwdOptions {
  KavloEnv_ptr env;
  int flags;
  boolean* saved;
  ElFwdOptions(KavloEnv_ptr e, int f) : env(e), flags(f), saved(BddFsm_el_fwd_set_options(e, f)) {}
  ~ElFwdOptions() { BddFsm_el_fwd_restore_options(env, flags, saved); }
  ElFwdOptions(const ElFwdOptions&) = delete;
  ElFwdOptions& operator=(const ElFwdOptions&) = delete;
};

}  // namespace

static void mc_le_verbose(const KavloEnv_ptr env, boolean verbose)
{
  if (verbose) {
    Logger_log(Logger_get(env), "Mc_CheckLanguageEmptiness: verbose not yet implemented\n");
  }
}

int Mc_CheckLanguageEmptiness(const KavloEnv_ptr env, const BddFsm_ptr fsm, boolean allinit,
                              boolean verbose)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  const int algorithm = get_oreg_justice_emptiness_bdd_algorithm(OptsHandler_get(env));

  if (algorithm == BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD) {
    ElFwdOptions options(env, BDD_FSM_EL_FWD_FORWARD_SEARCH | BDD_FSM_EL_FWD_USE_REACHABLE_STATES);
    BddRef fair(dd, BddFsm_get_reverse_fair_states(fsm));
    if (bdd_is_false(dd, fair.get())) {
      StreamMgr_print_output(streams, "The language is empty\n");
    }
    else {
      StreamMgr_print_output(streams, "The language is not empty\n");
      mc_le_verbose(env, verbose);
    }
    return 0;
  }
  if (algorithm != BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD) error_unreachable_code();

  BddRef invar(dd, BddFsm_get_state_constraints(fsm));
  BddRef fair(dd, BddFsm_get_fair_states(fsm));
  bdd_and_accumulate(dd, fair.slot(), invar.get());
  BddRef init(dd, BddFsm_get_init(fsm));
  bdd_and_accumulate(dd, init.slot(), invar.get());

  if (allinit) {
    if (bdd_entailed(dd, init.get(), fair.get())) {
      StreamMgr_print_output(streams, "The language is not empty\n");
      mc_le_verbose(env, verbose);
    }
    else {
      StreamMgr_print_output(streams, "The language is empty\n");
    }
    return 0;
  }

  BddRef fair_init(dd, bdd_and(dd, init.get(), fair.get()));
  if (bdd_is_false(dd, fair_init.get())) {
    StreamMgr_print_output(streams, "The language is empty\n");
  }
  else {
    StreamMgr_print_output(streams, "The language is not empty\n");
    mc_le_verbose(env, verbose);
  }
  BddRef mask(dd, BddEnc_get_state_frozen_mask_bdd(enc));
  BddRef masked(dd, bdd_and(dd, fair_init.get(), mask.get()));
  const double fair_count = BddEnc_count_states_of_bdd(enc, masked.get());
  const double all_count = BddEnc_count_states_of_bdd(enc, mask.get());
  StreamMgr_print_output(streams, "fair states: %g (2^%g) out of %g (2^%g)\n", fair_count,
                         log(fair_count) / 0.6931471805599453, all_count,
                         log(all_count) / 0.6931471805599453);
  return 0;
}

lsList PropDbAccessor_convert_props_to_invar(PropDbAccessor_ptr self, lsList props)
{
  lsList result = lsCreate();
  lsGenerator gen = lsGenCreate(props);
  lsGeneric item;
  while (lsGenNext(gen, &item, NULL) == LS_STATUS_OK) {
    Prop_ptr inv = Prop_convert_to_invar(PROP(item));
    if (inv == NULL) continue;
    PropDbAccessor_add(self, inv);
    lsAppend(result, PTR_FROM_INT(lsGeneric, Prop_get_index(inv)), NULL);
  }
  lsGenFree(gen);
  return result;
}
