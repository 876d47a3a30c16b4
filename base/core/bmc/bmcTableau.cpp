#include "base/core/bmc/bmcTableau.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/PtrVector.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/wff.h"
#include "kdd/util/util.h"

#define BMC_TABLEAU_MEMO "btlh"

static KavloEnv_ptr bmc_tab_env(const BeEnc_ptr be_enc)
{
  return EnvObject_get_environment(ENV_OBJECT(be_enc));
}

hash_ptr Bmc_Tableau_get_handled_hash(SymbTable_ptr st, const char* name)
{
  if (strcmp(name, BMC_TABLEAU_MEMO) != 0) error_unreachable_code_msg_fn("Bmc_Tableau_get_handled_hash");
  return SymbTable_get_handled_hash_ptr(st, BMC_TABLEAU_MEMO, NULL, NULL, NULL, NULL,
                                        symb_table_handled_hash_clear_trigger, NULL);
}

static hash_ptr bmc_tab_memo(const BeEnc_ptr be_enc)
{
  return Bmc_Tableau_get_handled_hash(BaseEnc_get_symb_table(BASE_ENC(be_enc)), BMC_TABLEAU_MEMO);
}

/* The hash-consed key of (f, t, k, l). */
static node_ptr bmc_tableau_memo_key(const BeEnc_ptr be_enc, node_ptr f, int t, int k, int l)
{
  NodeMgr_ptr nm = NodeMgr_get(bmc_tab_env(be_enc));
  node_ptr kl = NodeMgr_find_node(nm, CONS, NODE_FROM_INT(k), NODE_FROM_INT(l));
  node_ptr tkl = NodeMgr_find_node(nm, CONS, NODE_FROM_INT(t), kl);
  return NodeMgr_find_node(nm, CONS, f, tkl);
}

static be_ptr bmc_memo_get(hash_ptr memo, node_ptr key) { return (be_ptr)find_assoc(memo, key); }
static void bmc_memo_put(hash_ptr memo, node_ptr key, be_ptr value)
{
  insert_assoc(memo, key, (node_ptr)value);
}

/* The checks on an ARRAY node standing for a variable. */
static void bmc_tab_check_array(const BeEnc_ptr be_enc, node_ptr var)
{
  KavloEnv_ptr env = bmc_tab_env(be_enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  if (!SymbTable_is_symbol_declared(st, var)) {
    ErrorMgr_internal_error(errmgr, "Unexpected array node\n");
  }
  if (!SymbTable_is_symbol_bool_var(st, var)) {
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_print_error(streams, "Detected scalar array variable '");
    StreamMgr_nprint_error(streams, MasterPrinter_get(env), "%N", var);
    StreamMgr_print_error(streams, "'");
    ErrorMgr_internal_error(errmgr,
                            "Scalar array variable has been found where a boolean variable had "
                            "to be used instead.\nThis might be due to a bug on your model.");
  }
}

static boolean bmc_tab_is_input(const BeEnc_ptr be_enc, node_ptr var)
{
  const int index = BeEnc_index_of_name(be_enc, var);
  return index >= 0 && BeEnc_index_is_input(be_enc, index);
}

/* ------------------------------------------------- future-time tableau */

static be_ptr bmc_tableau_get_next(const BeEnc_ptr be_enc, node_ptr f, int t, int k, int l)
{
  const int n = Bmc_Utils_next_time(t, k, l);
  if (Bmc_Utils_IsNoLoopback(n)) return Be_false(BeEnc_get_be_manager(be_enc));
  return BmcInt_Tableau_GetAtTime(be_enc, f, n, k, l);
}

static be_ptr bmc_tableau_get_eventually(const BeEnc_ptr be_enc, node_ptr f, int t, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  int up, down;
  if (Bmc_Utils_IsNoLoopback(l)) {
    up = k;
    down = t;
  }
  else {
    up = k - 1;
    down = l < t ? l : t;
  }
  be_ptr result = Be_false(mgr);
  for (int i = up; i >= down; i--) {
    be_ptr fi = BmcInt_Tableau_GetAtTime(be_enc, f, i, k, l);
    if (Be_is_true(mgr, fi)) return fi;
    result = Be_or(mgr, fi, result);
  }
  return result;
}

be_ptr bmc_tableau_get_globally(const BeEnc_ptr be_enc, const node_ptr f, int t, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (Bmc_Utils_IsNoLoopback(l)) return Be_false(mgr);
  be_ptr result = Be_true(mgr);
  const int down = std::min(l, t);
  for (int i = k - 1; i >= down; i--) {
    be_ptr fi = BmcInt_Tableau_GetAtTime(be_enc, f, i, k, l);
    if (Be_is_false(mgr, fi)) return fi;
    result = Be_and(mgr, fi, result);
  }
  return result;
}

static be_ptr bmc_tableau_until_steps(const BeEnc_ptr be_enc, node_ptr f, node_ptr g, int s,
                                      int c, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr gs = BmcInt_Tableau_GetAtTime(be_enc, g, s, k, l);
  if (c <= 1) return gs;
  be_ptr fs = BmcInt_Tableau_GetAtTime(be_enc, f, s, k, l);
  return Be_or(mgr, gs,
               Be_and(mgr, fs,
                      bmc_tableau_until_steps(be_enc, f, g, Bmc_Utils_next_time(s, k, l), c - 1,
                                              k, l)));
}

static be_ptr bmc_tableau_get_until(const BeEnc_ptr be_enc, node_ptr f, node_ptr g, int t, int k,
                                    int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (Bmc_Utils_IsNoLoopback(l)) {
    if (t >= k) return BmcInt_Tableau_GetAtTime(be_enc, g, k, k, l);
    return Be_or(mgr, BmcInt_Tableau_GetAtTime(be_enc, g, t, k, l),
                 Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, t, k, l),
                        bmc_tableau_until_steps(be_enc, f, g, Bmc_Utils_next_time(t, k, l), k - t,
                                                k, l)));
  }
  const int m = k - std::min(l, t);
  be_ptr gt = BmcInt_Tableau_GetAtTime(be_enc, g, t, k, l);
  if (m <= 1) return gt;
  return Be_or(mgr, gt,
               Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, t, k, l),
                      bmc_tableau_until_steps(be_enc, f, g, Bmc_Utils_next_time(t, k, l), m - 1,
                                              k, l)));
}

static be_ptr bmc_tableau_release_steps(const BeEnc_ptr be_enc, node_ptr f, node_ptr g, int s,
                                        int c, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr gs = BmcInt_Tableau_GetAtTime(be_enc, g, s, k, l);
  if (c <= 1) {
    if (Bmc_Utils_IsNoLoopback(l)) return Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, s, k, l), gs);
    return gs;
  }
  return Be_and(mgr, gs,
                Be_or(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, s, k, l),
                      bmc_tableau_release_steps(be_enc, f, g, Bmc_Utils_next_time(s, k, l), c - 1,
                                                k, l)));
}

static be_ptr bmc_tableau_get_release(const BeEnc_ptr be_enc, node_ptr f, node_ptr g, int t,
                                      int k, int l)
{
  const int m = Bmc_Utils_IsNoLoopback(l) ? k - t + 1 : k - std::min(t, l);
  return bmc_tableau_release_steps(be_enc, f, g, t, m, k, l);
}

be_ptr BmcInt_Tableau_GetAtTime(const BeEnc_ptr be_enc, const node_ptr f, int t, int k, int l)
{
  KavloEnv_ptr env = bmc_tab_env(be_enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  hash_ptr memo = bmc_tab_memo(be_enc);
  node_ptr key = bmc_tableau_memo_key(be_enc, f, t, k, l);
  be_ptr result = bmc_memo_get(memo, key);
  if (result != (be_ptr)NULL) return result;

  switch (node_get_type(f)) {
    case ARRAY: bmc_tab_check_array(be_enc, f); /* fall through */
    case DOT:
    case BIT:
      if (t == k && bmc_tab_is_input(be_enc, f)) return Be_false(mgr);
      return BeEnc_timed_var_of_name(be_enc, f, t);
    case FALSEEXP: return Be_false(mgr);
    case TRUEEXP: return Be_true(mgr);
    case ATOM:
    case EX: case AX: case EF: case AF: case EG: case AG:
    case EBF: case EBG: case ABF: case ABG:
      ErrorMgr_internal_error(errmgr, "Unexpected CTL operator, node type %d\n", node_get_type(f));
    case IMPLIES: ErrorMgr_internal_error(errmgr, "'Implies' should had been nnf-ed away!\n");
    case IFF:
      result = Be_iff(mgr, BmcInt_Tableau_GetAtTime(be_enc, node_get_left(f), t, k, l),
                      BmcInt_Tableau_GetAtTime(be_enc, node_get_right(f), t, k, l));
      break;
    case OR:
      result = Be_or(mgr, BmcInt_Tableau_GetAtTime(be_enc, node_get_left(f), t, k, l),
                     BmcInt_Tableau_GetAtTime(be_enc, node_get_right(f), t, k, l));
      break;
    case AND:
      result = Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, node_get_left(f), t, k, l),
                      BmcInt_Tableau_GetAtTime(be_enc, node_get_right(f), t, k, l));
      break;
    case NOT: {
      node_ptr var = node_get_left(f);
      SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
      if (!SymbTable_is_symbol_declared(st, var)) {
        ErrorMgr_internal_error(errmgr, "Unexpected scalar or undefined node\n");
      }
      if (node_get_type(var) == ARRAY) bmc_tab_check_array(be_enc, var);
      if (t == k && bmc_tab_is_input(be_enc, var)) return Be_false(mgr);
      return Be_not(mgr, BeEnc_timed_var_of_name(be_enc, var, t));
    }
    case OP_NEXT: result = bmc_tableau_get_next(be_enc, node_get_left(f), t, k, l); break;
    case OP_FUTURE: result = bmc_tableau_get_eventually(be_enc, node_get_left(f), t, k, l); break;
    case OP_GLOBAL: result = bmc_tableau_get_globally(be_enc, node_get_left(f), t, k, l); break;
    case UNTIL:
      result = bmc_tableau_get_until(be_enc, node_get_left(f), node_get_right(f), t, k, l);
      break;
    case RELEASES:
      result = bmc_tableau_get_release(be_enc, node_get_left(f), node_get_right(f), t, k, l);
      break;
    default: error_unreachable_code_msg_fn("BmcInt_Tableau_GetAtTime");
  }
  bmc_memo_put(memo, key, result);
  return result;
}

/* -------------------------------------------------- past-time tableau */

static boolean bmc_is_past_op(int type)
{
  return type == SINCE || type == TRIGGERED || type == OP_PREC || type == OP_NOTPRECNOT ||
         type == OP_HISTORICAL || type == OP_ONCE;
}

int bmc_pltl_past_depth(const node_ptr f)
{
  if (f == Nil) return 0;
  const int type = node_get_type(f);
  int depth;
  switch (type) {
    case FALSEEXP: case TRUEEXP: case DOT: case BIT: return 0;
    case AND: case OR: case IFF: case SINCE: case UNTIL: case TRIGGERED: case RELEASES:
      depth = std::max(bmc_pltl_past_depth(node_get_left(f)), bmc_pltl_past_depth(node_get_right(f)));
      break;
    default: depth = bmc_pltl_past_depth(node_get_left(f)); break;
  }
  return depth + (bmc_is_past_op(type) ? 1 : 0);
}

namespace {

/* The times an operator of the PLTL tableau ranges over. */
struct Interval {
  int start;
  int dir;
  int count;
  int wrap_at;
  int wrap_to;

  template <typename Fn>
  void walk(Fn fn) const
  {
    int tau = start;
    for (int i = 0; i < count; i++) {
      fn(tau);
      tau = (tau == wrap_at) ? wrap_to : tau + dir;
    }
  }
};

}  // namespace

static Interval bmc_pltl_interval(node_ptr f, int from, int to, boolean include_from, int dir,
                                  int k, int l)
{
  Interval in = {from, dir, 0, -1, -1};
  if (Bmc_Utils_IsNoLoopback(l)) {
    in.count = (to == BMC_PLTL_END) ? k - from + 1 : std::abs(to - from) + 1;
    if (!include_from) in.count -= 1;
    return in;
  }
  if (dir < 0) {
    in.count = from - to + 1;
    if (!include_from) in.count -= 1;
    return in;
  }
  const int p = k - l;
  const int delta = bmc_pltl_past_depth(f);
  const int W = l + delta * p;
  const int L = k + delta * p;
  in.wrap_to = W;
  in.wrap_at = L - 1;
  if (to != BMC_PLTL_END) {
    while (to < from) to += p;
  }
  in.start = from < L ? from : W + (from - W) % p;
  /* the end marker is beyond every time: the walk covers the rest of the
     unrolled path and the loop once */
  const long long span = (long long)to - from;
  if (include_from) {
    if (from < W) in.count = std::min(to, L - 1) - from + 1;
    else in.count = span < p ? (int)(span + 1) : p;
  }
  else {
    if (from < W) in.count = std::min(to, L) - from;
    else in.count = span < p ? (int)span : p;
  }
  if (in.count < 0) in.count = 0;
  return in;
}

static be_ptr bmc_pltl_get_at_time(hash_ptr memo, const BeEnc_ptr be_enc, node_ptr f, int t,
                                   int k, int l);

/* The AND (or OR) of the operand over the interval, from the start value. */
static be_ptr bmc_pltl_walk(hash_ptr memo, const BeEnc_ptr be_enc, node_ptr f, const Interval& in,
                            boolean conjunction, be_ptr start, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr result = start;
  in.walk([&](int tau) {
    be_ptr v = bmc_pltl_get_at_time(memo, be_enc, f, tau, k, l);
    result = conjunction ? Be_and(mgr, result, v) : Be_or(mgr, result, v);
  });
  return result;
}

/* U, V (dir +1) and S, T (dir -1): the outer walk over g, the inner over f
   up to each time of the outer walk. */
static be_ptr bmc_pltl_binary(hash_ptr memo, const BeEnc_ptr be_enc, node_ptr f, node_ptr g,
                              int t, int dir, boolean until_like, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  const int to = dir > 0 ? BMC_PLTL_END : 0;
  const Interval outer = bmc_pltl_interval(g, t, to, true, dir, k, l);
  be_ptr result = until_like ? Be_false(mgr) : Be_true(mgr);
  outer.walk([&](int tau) {
    be_ptr gv = bmc_pltl_get_at_time(memo, be_enc, g, tau, k, l);
    const Interval inner = bmc_pltl_interval(f, t, tau, false, dir, k, l);
    be_ptr step = bmc_pltl_walk(memo, be_enc, f, inner, until_like, gv, k, l);
    result = until_like ? Be_or(mgr, result, step) : Be_and(mgr, result, step);
  });
  return result;
}

static be_ptr bmc_pltl_get_at_time(hash_ptr memo, const BeEnc_ptr be_enc, node_ptr f, int t,
                                   int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  const boolean no_loop = Bmc_Utils_IsNoLoopback(l);
  const int type = node_get_type(f);
  if (t < 0) return Be_false(mgr);
  if (no_loop && (type == OP_GLOBAL || t > k)) return Be_false(mgr);

  node_ptr key = bmc_tableau_memo_key(be_enc, f, t, k, l);
  be_ptr result = bmc_memo_get(memo, key);
  if (result != (be_ptr)NULL) return result;

  node_ptr left = node_get_left(f);
  node_ptr right = node_get_right(f);
  switch (type) {
    case FALSEEXP: return Be_false(mgr);
    case TRUEEXP: return Be_true(mgr);
    case AND:
      result = Be_and(mgr, bmc_pltl_get_at_time(memo, be_enc, left, t, k, l),
                      bmc_pltl_get_at_time(memo, be_enc, right, t, k, l));
      break;
    case OR:
      result = Be_or(mgr, bmc_pltl_get_at_time(memo, be_enc, left, t, k, l),
                     bmc_pltl_get_at_time(memo, be_enc, right, t, k, l));
      break;
    case IFF:
      result = Be_iff(mgr, bmc_pltl_get_at_time(memo, be_enc, left, t, k, l),
                      bmc_pltl_get_at_time(memo, be_enc, right, t, k, l));
      break;
    case DOT:
    case BIT:
    case NOT: {
      node_ptr var = type == NOT ? left : f;
      if (!no_loop && t >= k) t = l + (t - l) % (k - l);
      if (no_loop && t == k && bmc_tab_is_input(be_enc, var)) return Be_false(mgr);
      be_ptr v = BeEnc_timed_var_of_name(be_enc, var, t);
      return type == NOT ? Be_not(mgr, v) : v;
    }
    case OP_NEXT:
      result = bmc_pltl_walk(memo, be_enc, left, bmc_pltl_interval(left, t + 1, t + 1, true, 1, k, l),
                             true, Be_true(mgr), k, l);
      break;
    case OP_GLOBAL:
    case OP_FUTURE:
      result = bmc_pltl_walk(memo, be_enc, left,
                             bmc_pltl_interval(left, t, BMC_PLTL_END, true, 1, k, l),
                             type == OP_GLOBAL, type == OP_GLOBAL ? Be_true(mgr) : Be_false(mgr), k, l);
      break;
    case UNTIL: result = bmc_pltl_binary(memo, be_enc, left, right, t, 1, true, k, l); break;
    case RELEASES: result = bmc_pltl_binary(memo, be_enc, left, right, t, 1, false, k, l); break;
    case OP_PREC:
    case OP_NOTPRECNOT:
      if (t == 0) return type == OP_PREC ? Be_false(mgr) : Be_true(mgr);
      result = bmc_pltl_walk(memo, be_enc, left, bmc_pltl_interval(left, t - 1, t - 1, true, 1, k, l),
                             true, Be_true(mgr), k, l);
      break;
    case OP_ONCE:
    case OP_HISTORICAL:
      result = bmc_pltl_walk(memo, be_enc, left, bmc_pltl_interval(left, t, 0, true, -1, k, l),
                             type == OP_HISTORICAL,
                             type == OP_HISTORICAL ? Be_true(mgr) : Be_false(mgr), k, l);
      break;
    case SINCE: result = bmc_pltl_binary(memo, be_enc, left, right, t, -1, true, k, l); break;
    case TRIGGERED: result = bmc_pltl_binary(memo, be_enc, left, right, t, -1, false, k, l); break;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(bmc_tab_env(be_enc)), "Unexpected operator, node type %d",
                              type);
  }
  bmc_memo_put(memo, key, result);
  return result;
}

be_ptr Bmc_TableauPltl_get_formula(const BeEnc_ptr be_enc, const node_ptr f, int k, int l)
{
  return bmc_pltl_get_at_time(bmc_tab_memo(be_enc), be_enc, f, 0, k, l);
}

be_ptr bmc_pltl_globally_loop0(const BeEnc_ptr be_enc, const node_ptr f, int k)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr result = Be_true(mgr);
  if (k <= 0) return result;
  hash_ptr memo = bmc_tab_memo(be_enc);
  const int last = k * (bmc_pltl_past_depth(f) + 1) - 1;
  for (int t = 0; t <= last; t++) {
    result = Be_and(mgr, result, bmc_pltl_get_at_time(memo, be_enc, f, t, k, 0));
  }
  return result;
}

/* ------------------------------------------------------ tableau choice */

static int bmc_pure_future_rec(hash_ptr memo, node_ptr f)
{
  if (f == Nil) return 2;
  node_ptr known = find_assoc(memo, f);
  if (known != Nil) return NODE_TO_INT(known);
  const int type = node_get_type(f);
  int result;
  switch (type) {
    case TRUEEXP: case FALSEEXP: case DOT: case BIT: result = 2; break;
    case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE: case SINCE: case TRIGGERED:
      result = 1;
      break;
    case AND: case OR: case IFF: case UNTIL: case RELEASES:
      result = (bmc_pure_future_rec(memo, node_get_left(f)) == 2 &&
                bmc_pure_future_rec(memo, node_get_right(f)) == 2)
                   ? 2
                   : 1;
      break;
    default: result = bmc_pure_future_rec(memo, node_get_left(f)); break;
  }
  insert_assoc(memo, f, NODE_FROM_INT(result));
  return result;
}

boolean bmc_tableau_is_pure_future(const node_ptr f)
{
  hash_ptr memo = new_assoc();
  const boolean pure = bmc_pure_future_rec(memo, f) == 2;
  free_assoc(memo);
  return pure;
}

static boolean bmc_use_pltl(const BeEnc_ptr be_enc, node_ptr f)
{
  return !bmc_tableau_is_pure_future(f) ||
         bmc_opt_get_force_pltl_tableau(OptsHandler_get(bmc_tab_env(be_enc)));
}

static be_ptr bmc_tableau_of(const BeEnc_ptr be_enc, node_ptr f, int k, int l, boolean pltl)
{
  return pltl ? Bmc_TableauPltl_get_formula(be_enc, f, k, l)
              : BmcInt_Tableau_GetAtTime(be_enc, f, 0, k, l);
}

be_ptr Bmc_Tableau_GetFormula(const BeEnc_ptr be_enc, const node_ptr f, int k, int l)
{
  return bmc_tableau_of(be_enc, f, k, l, bmc_use_pltl(be_enc, f));
}

/* ------------------------------------------------------------ problems */

be_ptr Bmc_Tableau_GetLoopCondition(const BeEnc_ptr be_enc, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr result = Be_true(mgr);
  for (int i = BeEnc_first_index_of_kinds(be_enc, BE_KIND_CURRENT); BeEnc_index_is_valid(be_enc, i);
       i = BeEnc_next_index_of_kinds(be_enc, i, BE_KIND_CURRENT)) {
    result = Be_and(mgr, result,
                    Be_iff(mgr, BeEnc_timed_var_of_index(be_enc, i, l),
                           BeEnc_timed_var_of_index(be_enc, i, k)));
  }
  return result;
}

static PtrVector_ptr bmc_tab_loops(KavloEnv_ptr env)
{
  PtrVector_ptr loops = (PtrVector_ptr)KavloEnv_get_value(env, ENV_BMC_LTL_TABLEAU_LOOPS);
  if (loops == NULL) {
    loops = PtrVector_create();
    KavloEnv_set_value(env, ENV_BMC_LTL_TABLEAU_LOOPS, loops);
  }
  return loops;
}

static void bmc_tab_set_loop(const BeEnc_ptr be_enc, int i, be_ptr formula)
{
  PtrVector_ptr loops = bmc_tab_loops(bmc_tab_env(be_enc));
  if (i >= 0 && (size_t)i < loops->size) loops->data[i] = (void*)formula;
}

be_ptr Bmc_Tableau_GetNoLoop(const BeFsm_ptr fsm, const node_ptr f, int k)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  const int no_loop = Bmc_Utils_GetNoLoopback();
  be_ptr fair = Bmc_Model_get_fairness(fsm, k, no_loop);
  if (bmc_use_pltl(be_enc, f)) {
    if (Be_is_false(mgr, fair)) return fair;
    return Bmc_TableauPltl_get_formula(be_enc, f, k, no_loop);
  }
  if (Be_is_false(mgr, fair)) return fair;
  return Be_and(mgr, fair, BmcInt_Tableau_GetAtTime(be_enc, f, 0, k, no_loop));
}

be_ptr Bmc_Tableau_GetSingleLoop(const BeFsm_ptr fsm, const node_ptr f, int k, int l)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr loop = Bmc_Tableau_GetLoopCondition(be_enc, k, l);
  be_ptr fair = Bmc_Model_get_fairness(fsm, k, l);
  if (bmc_use_pltl(be_enc, f)) {
    return Be_and(mgr, loop, Be_and(mgr, fair, Bmc_TableauPltl_get_formula(be_enc, f, k, l)));
  }
  return Be_and(mgr, loop, Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, 0, k, l), fair));
}

be_ptr Bmc_Tableau_GetAllLoops(const BeFsm_ptr fsm, const node_ptr f, int k, int l0)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  const boolean pltl = bmc_use_pltl(be_enc, f);
  be_ptr result = Be_false(mgr);
  for (int i = l0; i < k; i++) {
    be_ptr loop = Bmc_Tableau_GetLoopCondition(be_enc, k, i);
    be_ptr fair = Bmc_Model_get_fairness(fsm, k, i);
    if (pltl) {
      be_ptr p = Be_and(mgr, loop, Be_and(mgr, fair, Bmc_TableauPltl_get_formula(be_enc, f, k, i)));
      if (!Be_is_false(mgr, p)) {
        result = Be_or(mgr, result, p);
        bmc_tab_set_loop(be_enc, i, p);
      }
    }
    else {
      be_ptr p = Be_and(mgr, Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, f, 0, k, i), fair), loop);
      bmc_tab_set_loop(be_enc, i, p);
      result = Be_or(mgr, result, p);
      if (Be_is_true(mgr, result)) break;
    }
  }
  return result;
}

be_ptr Bmc_Tableau_GetAllLoopsDepth1(const BeFsm_ptr fsm, const node_ptr f, int k)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  KavloEnv_ptr env = bmc_tab_env(be_enc);
  auto exists_loop = [&]() {
    be_ptr e = Be_false(mgr);
    for (int i = 0; i < k; i++) {
      be_ptr c = Bmc_Tableau_GetLoopCondition(be_enc, k, i);
      bmc_tab_set_loop(be_enc, i, c);
      e = Be_or(mgr, e, c);
    }
    return e;
  };
  const int type = node_get_type(f);
  be_ptr q;
  be_ptr r;
  if (bmc_use_pltl(be_enc, f)) {
    switch (type) {
      case RELEASES:
        r = bmc_pltl_globally_loop0(be_enc, node_get_right(f), k);
        q = exists_loop();
        break;
      case OP_NEXT:
        if (k > 1) return Be_false(mgr);
        q = Bmc_Tableau_GetLoopCondition(be_enc, k, 0);
        r = Be_and(mgr, Bmc_Model_get_fairness(fsm, k, 0), Bmc_TableauPltl_get_formula(be_enc, f, k, 0));
        break;
      case UNTIL:
      case OP_FUTURE: return Be_false(mgr);
      default:
        r = Bmc_TableauPltl_get_formula(be_enc, f, k, 0);
        q = exists_loop();
        break;
    }
    return Be_and(mgr, q, r);
  }
  switch (type) {
    case ARRAY: case FALSEEXP: case TRUEEXP: case NOT: case DOT: case BIT:
      ErrorMgr_internal_error(ErrorMgr_get(env), "Unexpected formula with depth zero had been found.\n");
    case RELEASES:
      r = bmc_tableau_get_globally(be_enc, node_get_right(f), 0, k, 0);
      q = exists_loop();
      break;
    case OP_NEXT:
      if (k != 0) return Be_false(mgr);
      r = Bmc_Tableau_GetLoopCondition(be_enc, 0, 0);
      q = Be_and(mgr, BmcInt_Tableau_GetAtTime(be_enc, node_get_left(f), 0, 0, 0),
                 Bmc_Model_get_fairness(fsm, 0, 0));
      break;
    case UNTIL:
    case OP_FUTURE: return Be_false(mgr);
    default:
      r = BmcInt_Tableau_GetAtTime(be_enc, f, 0, k, 0);
      q = exists_loop();
      break;
  }
  return Be_and(mgr, q, r);
}

be_ptr Bmc_Tableau_GetLtlProblem(const BeFsm_ptr fsm, const node_ptr f, int k, int l)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  KavloEnv_ptr env = bmc_tab_env(be_enc);
  PtrVector_ptr loops = bmc_tab_loops(env);
  PtrVector_clear(loops);
  PtrVector_resize(loops, (size_t)(k > 0 ? k : 0), NULL);

  if (Bmc_Utils_IsAllLoopbacks(l)) {
    be_ptr none = Bmc_Tableau_GetNoLoop(fsm, f, k);
    if (k == 0) return Be_or(mgr, none, Be_false(mgr));
    if (bmc_opt_get_optimized_tableau(OptsHandler_get(env)) &&
        BeFsm_get_fairness_list(fsm) == Nil) {
      const int depth = Wff_get_depth(env, f);
      if (depth == 0) return Be_or(mgr, none, Be_false(mgr));
      if (depth == 1) return Be_or(mgr, none, Bmc_Tableau_GetAllLoopsDepth1(fsm, f, k));
    }
    return Be_or(mgr, none, Bmc_Tableau_GetAllLoops(fsm, f, k, 0));
  }
  if (Bmc_Utils_IsNoLoopback(l)) return Bmc_Tableau_GetNoLoop(fsm, f, k);
  be_ptr single = Bmc_Tableau_GetSingleLoop(fsm, f, k, l);
  bmc_tab_set_loop(be_enc, l, single);
  return single;
}

/* ------------------------------------------------------------ problems */

be_ptr Bmc_Gen_LtlProblem(const BeFsm_ptr fsm, const node_ptr f, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(BeFsm_get_be_encoding(fsm));
  return Be_and(mgr, Bmc_Tableau_GetLtlProblem(fsm, f, k, l), Bmc_Model_get_path_with_init(fsm, k));
}

be_ptr Bmc_Gen_InvarBaseStep(const BeFsm_ptr fsm, const node_ptr p)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr prop = Bmc_Conv_bexp2be(be_enc, p);
  be_ptr init = Be_and(mgr, Bmc_Model_get_init0(fsm), Bmc_Model_get_invar_at_time(fsm, 0));
  return Be_implies(mgr, init, BeEnc_untimed_expr_to_timed(be_enc, prop, 0));
}

be_ptr Bmc_Gen_InvarInductStep(const BeFsm_ptr fsm, const node_ptr p)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr prop = Bmc_Conv_bexp2be(be_enc, p);
  be_ptr before = Be_and(mgr, Bmc_Model_get_path_no_init(fsm, 1),
                         BeEnc_untimed_expr_to_timed(be_enc, prop, 0));
  return Be_implies(mgr, before, BeEnc_untimed_expr_to_timed(be_enc, prop, 1));
}

be_ptr Bmc_Gen_InvarProblem(const BeFsm_ptr fsm, const node_ptr p)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(BeFsm_get_be_encoding(fsm));
  return Be_not(mgr, Be_and(mgr, Bmc_Gen_InvarBaseStep(fsm, p), Bmc_Gen_InvarInductStep(fsm, p)));
}

be_ptr Bmc_Gen_UnrollingFragment(const BeFsm_ptr fsm, int k)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(BeFsm_get_be_encoding(fsm));
  if (k == 0) return Bmc_Model_get_init0(fsm);
  return Be_and(mgr, Bmc_Model_get_invar_at_time(fsm, k - 1),
                Be_and(mgr, Bmc_Model_get_trans_at_time(fsm, k - 1),
                       Bmc_Model_get_invar_at_time(fsm, k)));
}
