#include "base/core/bmc/bmcModel.h"

#include "base/core/bmc/bmcUtils.h"
#include "base/core/utils/node_record.h"

static BeMgr_ptr bmc_model_mgr(const BeFsm_ptr fsm)
{
  return BeEnc_get_be_manager(BeFsm_get_be_encoding(fsm));
}

be_ptr Bmc_Model_get_init0(const BeFsm_ptr fsm) { return Bmc_Model_get_init_at_time(fsm, 0); }

be_ptr Bmc_Model_get_init_at_time(const BeFsm_ptr fsm, int t)
{
  BeEnc_ptr enc = BeFsm_get_be_encoding(fsm);
  be_ptr init = Be_and(bmc_model_mgr(fsm), BeFsm_get_init(fsm), BeFsm_get_invar(fsm));
  return BeEnc_untimed_expr_to_timed(enc, init, t);
}

be_ptr Bmc_Model_get_invar_at_time(const BeFsm_ptr fsm, int t)
{
  return BeEnc_untimed_expr_to_timed(BeFsm_get_be_encoding(fsm), BeFsm_get_invar(fsm), t);
}

be_ptr Bmc_Model_get_trans_at_time(const BeFsm_ptr fsm, int t)
{
  return BeEnc_untimed_expr_to_timed(BeFsm_get_be_encoding(fsm), BeFsm_get_trans(fsm), t);
}

be_ptr Bmc_Model_get_unrolling(const BeFsm_ptr fsm, int j, int k)
{
  BeEnc_ptr enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(enc);
  if (k - 1 < j) return Be_true(mgr);
  be_ptr invar = BeFsm_get_invar(fsm);
  be_ptr step = Be_and(mgr, Be_and(mgr, BeFsm_get_trans(fsm), invar),
                       BeEnc_untimed_curr_to_next(enc, invar));
  return BeEnc_timed_conjunction(enc, step, j, k - 1);
}

be_ptr Bmc_Model_get_path_no_init(const BeFsm_ptr fsm, int k)
{
  return Bmc_Model_get_unrolling(fsm, 0, k);
}

be_ptr Bmc_Model_get_path_with_init(const BeFsm_ptr fsm, int k)
{
  return Be_and(bmc_model_mgr(fsm), Bmc_Model_get_path_no_init(fsm, k),
                Bmc_Model_get_init0(fsm));
}

be_ptr Bmc_Model_get_step_with_prop(const BeFsm_ptr fsm, be_ptr p, int t)
{
  BeEnc_ptr enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(enc);
  if (t == 0) return Bmc_Model_get_invar_at_time(fsm, 0);
  be_ptr step =
      Be_and(mgr, Bmc_Model_get_trans_at_time(fsm, t - 1), Bmc_Model_get_invar_at_time(fsm, t));
  return Be_and(mgr, step, BeEnc_untimed_expr_to_timed(enc, p, t - 1));
}

/* The rest of the list, each constraint somewhere in l .. k - 1. */
static be_ptr bmc_model_fairness_aux(BeEnc_ptr enc, node_ptr list, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(enc);
  if (list == Nil) return Be_true(mgr);
  be_ptr once = BeEnc_timed_disjunction(enc, (be_ptr)node_get_left(list), l, k - 1);
  return Be_and(mgr, once, bmc_model_fairness_aux(enc, node_get_right(list), k, l));
}

be_ptr Bmc_Model_get_fairness(const BeFsm_ptr fsm, int k, int l)
{
  BeEnc_ptr enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(enc);
  node_ptr list = BeFsm_get_fairness_list(fsm);
  if (list == Nil) return Be_true(mgr);
  if (Bmc_Utils_IsNoLoopback(l)) return Be_false(mgr);
  return bmc_model_fairness_aux(enc, list, k, l);
}
