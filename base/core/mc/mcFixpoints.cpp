/* The CTL fixpoints over a BDD FSM: EX, EU, EF, AU, the fair EG over
   state-input pairs (Emerson-Lei with the justice constraints) and the
   bounded operators. Every operator keeps to the fair states and, with
   the option use_reachable_states, to the reachable states. */
#include <stdarg.h>

#include <utility>

#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/mc/mcInt.h"
#include "base/core/node/printers/MasterPrinter.h"

void mc_log_above(const KavloEnv_ptr env, int level, const char* fmt, ...)
{
  if (!mc_verbose_gt(env, level)) return;
  va_list args;
  va_start(args, fmt);
  OStream_nvprintf(Logger_get_ostream(Logger_get(env)), MasterPrinter_get(env), fmt, args);
  va_end(args);
}

namespace {

/* What the operators of one FSM share. */
struct Fix {
  BddFsm_ptr fsm;
  KavloEnv_ptr env;
  DDMgr_ptr dd;
  BddEnc_ptr enc;
  boolean use_reach;

  explicit Fix(BddFsm_ptr f)
      : fsm(f),
        env(mc_env_of(f)),
        dd(mc_dd_of(f)),
        enc(BddFsm_get_bdd_encoding(f)),
        use_reach(opt_use_reachable_states(OptsHandler_get(env)))
  {
  }

  /* Intersects with the reachable states when the option asks for it. */
  void restrict(BddRef& set) const
  {
    if (!use_reach) return;
    BddRef reach(dd, BddFsm_get_reachable_states(fsm));
    bdd_and_accumulate(dd, set.slot(), reach.get());
  }

  BddRef fair() const { return BddRef(dd, BddFsm_get_fair_states(fsm)); }

  BddRef ref(bdd_ptr b) const { return BddRef(dd, b); }
  BddRef dup(bdd_ptr b) const { return BddRef(dd, bdd_dup(b)); }
  BddRef and_of(bdd_ptr a, bdd_ptr b) const { return BddRef(dd, bdd_and(dd, a, b)); }
  BddRef not_of(bdd_ptr a) const { return BddRef(dd, bdd_not(dd, a)); }

  node_ptr current() const { return ErrorMgr_get_current_node(ErrorMgr_get(env)); }

  void size_line(int i, bdd_ptr y) const
  {
    if (mc_verbose_gt(env, 1)) {
      mc_log_above(env, 1, "size of Y%d = %g states, %d BDD nodes\n", i,
                   BddEnc_count_states_of_bdd(enc, y), bdd_size(dd, y));
    }
  }

  /* g and fair, restricted: where the bounded operators start. */
  BddRef fair_target(bdd_ptr g) const
  {
    BddRef y = fair();
    bdd_and_accumulate(dd, y.slot(), g);
    restrict(y);
    return y;
  }
};

}  // namespace

bdd_ptr ex(BddFsm_ptr fsm, bdd_ptr g)
{
  Fix x(fsm);
  BddRef t = x.fair_target(g);
  BddRef r(x.dd, BddFsm_get_backward_image_states(fsm, t.get()));
  t.reset();
  x.restrict(r);
  return r.release();
}

bdd_ptr eu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g)
{
  Fix x(fsm);
  BddRef y = x.fair_target(g);
  mc_log_above(x.env, 1, "eu: computing fixed point approximations for %N ...\n", x.current());
  BddRef fresh = x.dup(y.get());
  int i = 1;
  while (bdd_isnot_false(x.dd, fresh.get())) {
    ErrorMgr_check_interrupt(ErrorMgr_get(x.env));
    x.size_line(i++, y.get());
    BddRef old = x.dup(y.get());
    BddRef pre = x.ref(ex(fsm, fresh.get()));
    bdd_and_accumulate(x.dd, pre.slot(), f);
    bdd_or_accumulate(x.dd, y.slot(), pre.get());
    pre.reset();
    BddRef not_old = x.not_of(old.get());
    fresh.reset(bdd_and(x.dd, y.get(), not_old.get()));
  }
  return y.release();
}

bdd_ptr ef(BddFsm_ptr fsm, bdd_ptr g)
{
  DDMgr_ptr dd = mc_dd_of(fsm);
  BddRef one(dd, bdd_true(dd));
  return eu(fsm, one.get(), g);
}

bdd_ptr au(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g)
{
  Fix x(fsm);
  BddRef not_f = x.not_of(f);
  BddRef not_g = x.not_of(g);
  BddRef both = x.and_of(not_f.get(), not_g.get());
  BddRef left = x.ref(eu(fsm, not_g.get(), both.get()));
  BddRef right = x.ref(eg(fsm, not_g.get()));
  bdd_or_accumulate(x.dd, left.slot(), right.get());
  return bdd_not(x.dd, left.get());
}

bdd_ptr eg(BddFsm_ptr fsm, bdd_ptr g)
{
  Fix x(fsm);
  if (bdd_is_true(x.dd, g)) return BddFsm_get_fair_states(fsm);
  BddRef pairs = x.ref(BddFsm_get_fair_states_inputs(fsm));
  bdd_and_accumulate(x.dd, pairs.slot(), g);
  BddRef s = x.ref(eg_si(fsm, pairs.get()));
  return BddFsm_states_inputs_to_states(fsm, s.get());
}

bdd_ptr ex_si(BddFsm_ptr fsm, bdd_ptr pairs)
{
  Fix x(fsm);
  BddRef states = x.ref(BddFsm_states_inputs_to_states(fsm, pairs));
  BddRef r = x.ref(BddFsm_get_backward_image(fsm, states.get()));
  states.reset();
  x.restrict(r);
  return r.release();
}

bdd_ptr eu_si(BddFsm_ptr fsm, bdd_ptr g, bdd_ptr f)
{
  Fix x(fsm);
  BddRef y = x.dup(f);
  x.restrict(y);
  BddRef fresh = x.dup(y.get());
  int k = 0;
  while (bdd_isnot_false(x.dd, fresh.get())) {
    ErrorMgr_check_interrupt(ErrorMgr_get(x.env));
    if (mc_verbose_gt(x.env, 5)) {
      mc_log_above(x.env, 5, "    size of Y%d = %g <states>x<inputs>, %d BDD nodes\n", k,
                   BddEnc_count_state_input_pairs(x.enc, y.get()), bdd_size(x.dd, y.get()));
    }
    ++k;
    BddRef old = x.dup(y.get());
    BddRef pre = x.ref(ex_si(fsm, fresh.get()));
    bdd_and_accumulate(x.dd, pre.slot(), g);
    bdd_or_accumulate(x.dd, y.slot(), pre.get());
    pre.reset();
    BddRef not_old = x.not_of(old.get());
    fresh.reset(bdd_and(x.dd, y.get(), not_old.get()));
  }
  return y.release();
}

bdd_ptr eg_si(BddFsm_ptr fsm, bdd_ptr g)
{
  Fix x(fsm);
  BddRef domain = x.ref(BddFsm_get_legal_state_input_pairs(fsm, false));
  bdd_and_accumulate(x.dd, domain.slot(), g);
  x.restrict(domain);
  BddJusticeList_ptr justice = BddFsm_get_justice(fsm);

  BddRef z = x.ref(bdd_true(x.dd));
  BddRef old = x.ref(bdd_false(x.dd));
  int k = 0;
  while (z.get() != old.get()) {
    ErrorMgr_check_interrupt(ErrorMgr_get(x.env));
    if (mc_verbose_gt(x.env, 1)) {
      mc_log_above(x.env, 1, "  size of res%d = %g <states>x<input>, %d BDD nodes\n", k,
                   BddEnc_count_state_input_pairs(x.enc, z.get()), bdd_size(x.dd, z.get()));
    }
    ++k;
    old.reset(bdd_dup(z.get()));
    BddRef acc = x.dup(z.get());
    if (justice != NULL) {
      for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
           !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
        BddRef p = x.ref(BddJusticeList_get_p(justice, it));
        BddRef target = x.and_of(z.get(), p.get());
        p.reset();
        BddRef reach_p = x.ref(eu_si(fsm, domain.get(), target.get()));
        target.reset();
        bdd_and_accumulate(x.dd, acc.slot(), reach_p.get());
      }
    }
    BddRef pre = x.ref(ex_si(fsm, acc.get()));
    acc.reset();
    bdd_and_accumulate(x.dd, z.slot(), pre.get());
    pre.reset();
    bdd_and_accumulate(x.dd, z.slot(), domain.get());
  }
  return z.release();
}

/* ---------------------------------------------------------------------- */
/* Bounded operators                                                       */

static boolean bounds_invalid(int inf, int sup) { return sup < inf || inf < 0; }

/* Up to count iterations of y = step(y), stopping early at a fixpoint; the
   size counter runs on across calls. */
template <typename Step>
static void iterate(const Fix& x, BddRef& y, int count, int& counter, Step step)
{
  for (int k = 0; k < count; ++k) {
    ErrorMgr_check_interrupt(ErrorMgr_get(x.env));
    x.size_line(counter++, y.get());
    BddRef next(x.dd, step(y.get()));
    const boolean same = next.get() == y.get();
    y = std::move(next);
    if (same) break;
  }
}

bdd_ptr ebu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g, int inf, int sup)
{
  Fix x(fsm);
  if (bounds_invalid(inf, sup)) return bdd_false(x.dd);
  BddRef y = x.fair_target(g);
  mc_log_above(x.env, 1, "ebu: computing fixed point approximations for  %N ...\n", x.current());
  int counter = 1;
  if (inf < sup) {
    iterate(x, y, sup - inf, counter, [&](bdd_ptr cur) {
      BddRef pre = x.ref(ex(fsm, cur));
      bdd_and_accumulate(x.dd, pre.slot(), f);
      return bdd_or(x.dd, cur, pre.get());
    });
  }
  if (inf == 0) return y.release();
  iterate(x, y, inf, counter, [&](bdd_ptr cur) {
    BddRef pre = x.ref(ex(fsm, cur));
    return bdd_and(x.dd, f, pre.get());
  });
  return y.release();
}

bdd_ptr ebf(BddFsm_ptr fsm, bdd_ptr g, int inf, int sup)
{
  DDMgr_ptr dd = mc_dd_of(fsm);
  BddRef one(dd, bdd_true(dd));
  return ebu(fsm, one.get(), g, inf, sup);
}

bdd_ptr ebg(BddFsm_ptr fsm, bdd_ptr g, int inf, int sup)
{
  Fix x(fsm);
  if (bounds_invalid(inf, sup)) return bdd_true(x.dd);
  BddRef y = x.fair_target(g);
  mc_log_above(x.env, 1, "ebg: computing fixed point approximations for %N ...\n", x.current());
  int counter = 1;
  iterate(x, y, sup - inf, counter, [&](bdd_ptr cur) {
    BddRef pre = x.ref(ex(fsm, cur));
    return bdd_and(x.dd, cur, pre.get());
  });
  if (inf == 0) return y.release();
  iterate(x, y, inf, counter, [&](bdd_ptr cur) { return ex(fsm, cur); });
  return y.release();
}

bdd_ptr abu(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g, int inf, int sup)
{
  Fix x(fsm);
  if (bounds_invalid(inf, sup)) return bdd_false(x.dd);
  BddRef y = x.fair_target(g);
  mc_log_above(x.env, 1, "abu: computing fixed point approximations for %N ...\n", x.current());
  /* f and all fair successors in the set */
  auto all_into = [&](bdd_ptr cur) {
    BddRef out = x.not_of(cur);
    BddRef escape = x.ref(ex(fsm, out.get()));
    out.reset();
    BddRef stay = x.not_of(escape.get());
    return bdd_and(x.dd, f, stay.get());
  };
  int counter = 1;
  if (inf < sup) {
    iterate(x, y, sup - inf, counter, [&](bdd_ptr cur) {
      BddRef step(x.dd, all_into(cur));
      return bdd_or(x.dd, cur, step.get());
    });
  }
  if (inf == 0) return y.release();
  iterate(x, y, inf, counter, all_into);
  return y.release();
}
