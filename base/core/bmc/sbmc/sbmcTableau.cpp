#include "base/core/bmc/sbmc/sbmcTableau.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "base/core/automata/utils/bmc/BmcHash.h"
#include "base/core/automata/utils/bmc/BmcStack.h"
#include "base/core/bmc/bmcModel.h"
#include "base/core/bmc/bmcOpt.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/sbmc/sbmcUtils.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"

namespace {

[[noreturn]] void invalid_code(const char* function)
{
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", __FILE__, __LINE__, function);
  exit(4);
}

/* One translation: its bound, loopback, options and memo tables. Nothing
   outlives it, so a failing translation leaves no state behind. */
class SbmcTranslation {
 public:
  SbmcTranslation(BeEnc_ptr be_enc, node_ptr formula, int k, int l)
      : be_enc(be_enc),
        env(EnvObject_get_environment(ENV_OBJECT(be_enc))),
        mgr(BeEnc_get_be_manager(be_enc)),
        k(k),
        l(l),
        all_loops(Bmc_Utils_IsAllLoopbacks(l)),
        no_loop(Bmc_Utils_IsNoLoopback(l)),
        gf_fg(bmc_opt_get_sbmc_gf_fg_opt(OptsHandler_get(env))),
        /* the always/eventually-in-loop forms need a loop position: with
           k = 0 there is none, and the plain loop successor is used */
        il(bmc_opt_get_sbmc_il_opt(OptsHandler_get(env)) && k > 0),
        hash(Bmc_Hash_new_htable(env))
  {
    (void)formula;
  }
  ~SbmcTranslation() { Bmc_Hash_delete(hash); }

  void index_subformulas(node_ptr formula);
  be_ptr f_at(node_ptr f, int i, int d);
  be_ptr loop_constraints();

 private:
  be_ptr g_at(node_ptr f, int i, int d);
  be_ptr loop_succ_f(node_ptr f, int d);
  be_ptr loop_succ_g(node_ptr f, int d);
  be_ptr gf_fg_last(node_ptr f, int d);
  be_ptr in_loop(int i);
  be_ptr loop_var_at(int j);
  be_ptr var_at(node_ptr var, int i);
  bool is_input(node_ptr var);
  int past_depth(node_ptr f)
  {
    auto found = pd_memo.find(f);
    if (found != pd_memo.end()) return found->second;
    const int pd = bmc_past_depth(f);
    pd_memo.emplace(f, pd);
    return pd;
  }
  void check_array(node_ptr var);

  BeEnc_ptr be_enc;
  KavloEnv_ptr env;
  BeMgr_ptr mgr;
  int k;
  int l;
  bool all_loops;
  bool no_loop;
  bool gf_fg;
  bool il;
  Bmc_Hash_ptr hash;
  std::map<std::tuple<node_ptr, int, int>, be_ptr> f_memo;
  std::map<std::tuple<node_ptr, int, int>, be_ptr> g_memo;
  std::vector<be_ptr> in_loop_memo;
  std::map<node_ptr, int> pd_memo;
};

void SbmcTranslation::index_subformulas(node_ptr formula)
{
  Bmc_Stack_ptr stack = Bmc_Stack_new_stack(env);
  int next = 0;
  Bmc_Stack_push(stack, formula);
  while (Bmc_Stack_size(stack) > 0) {
    node_ptr n = Bmc_Stack_pop(stack);
    if (Bmc_Hash_find(hash, n) != -1) continue;
    switch (node_get_type(n)) {
    case ARRAY: case FALSEEXP: case TRUEEXP: case DOT: case BIT:
      Bmc_Hash_insert(hash, n, -2);
      break;
    case IFF: case OR: case AND:
      Bmc_Hash_insert(hash, n, -2);
      Bmc_Stack_push(stack, node_get_right(n));
      Bmc_Stack_push(stack, node_get_left(n));
      break;
    case NOT:
      Bmc_Hash_insert(hash, n, -2);
      Bmc_Stack_push(stack, node_get_left(n));
      break;
    case SINCE: case UNTIL: case TRIGGERED: case RELEASES:
      Bmc_Hash_insert(hash, n, next++);
      Bmc_Stack_push(stack, node_get_right(n));
      Bmc_Stack_push(stack, node_get_left(n));
      break;
    case OP_NEXT: case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
      Bmc_Hash_insert(hash, n, next++);
      Bmc_Stack_push(stack, node_get_left(n));
      break;
    case OP_GLOBAL: case OP_FUTURE: {
      Bmc_Hash_insert(hash, n, next++);
      node_ptr a = node_get_left(n);
      const int inner = node_get_type(n) == OP_GLOBAL ? OP_FUTURE : OP_GLOBAL;
      if (gf_fg && node_get_type(a) == inner) Bmc_Stack_push(stack, node_get_left(a));
      else Bmc_Stack_push(stack, a);
      break;
    }
    default:
      Bmc_Stack_delete(stack);
      invalid_code("formulaMap");
    }
  }
  Bmc_Stack_delete(stack);
}

be_ptr SbmcTranslation::loop_var_at(int j)
{
  if (!all_loops) {
    /* a single loop position: state l is the copy of state k */
    return j == l ? Be_true(mgr) : Be_false(mgr);
  }
  node_ptr lv = sbmc_get_loop_var(env);
  if (lv == Nil) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  return BeEnc_timed_var_of_name(be_enc, lv, j);
}

be_ptr SbmcTranslation::in_loop(int i)
{
  if ((size_t)i >= in_loop_memo.size()) in_loop_memo.resize((size_t)i + 1, NULL);
  if (in_loop_memo[(size_t)i] != NULL) return in_loop_memo[(size_t)i];
  be_ptr r = Be_false(mgr);
  for (int j = 1; j <= i; ++j) {
    if ((size_t)j < in_loop_memo.size() && in_loop_memo[(size_t)j] != NULL) {
      r = in_loop_memo[(size_t)j];
      continue;
    }
    r = j == 1 ? loop_var_at(0) : Be_or(mgr, r, loop_var_at(j - 1));
    in_loop_memo[(size_t)j] = r;
  }
  return r;
}

bool SbmcTranslation::is_input(node_ptr var)
{
  const int index = BeEnc_index_of_name(be_enc, var);
  return index >= 0 && BeEnc_index_is_input(be_enc, index);
}

void SbmcTranslation::check_array(node_ptr var)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  if (!SymbTable_is_symbol_declared(st, var)) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "Unexpected array node\n");
  }
  if (!SymbTable_is_symbol_bool_var(st, var)) {
    StreamMgr_nprint_error(StreamMgr_get(env), MasterPrinter_get(env),
                           "Detected scalar array variable '%N'", var);
    ErrorMgr_internal_error(ErrorMgr_get(env),
                            "Scalar array variable has been found where a boolean variable had "
                            "to be used instead.\nThis might be due to a bug on your model.");
  }
}

be_ptr SbmcTranslation::var_at(node_ptr var, int i)
{
  if (i == k && is_input(var)) return Be_false(mgr);
  return BeEnc_timed_var_of_name(be_enc, var, i);
}

be_ptr SbmcTranslation::loop_succ_f(node_ptr f, int d)
{
  if (no_loop) return Be_false(mgr);
  if (!all_loops) return f_at(f, std::min(l + 1, k), d);
  be_ptr r = Be_false(mgr);
  for (int j = k; j >= 1; --j) r = Be_or(mgr, r, Be_and(mgr, f_at(f, j, d), loop_var_at(j - 1)));
  return r;
}

be_ptr SbmcTranslation::loop_succ_g(node_ptr f, int d)
{
  if (no_loop) return Be_false(mgr);
  if (!all_loops) return g_at(f, std::min(l + 1, k), d);
  be_ptr r = Be_false(mgr);
  for (int j = k; j >= 1; --j) r = Be_or(mgr, r, Be_and(mgr, g_at(f, j, d), loop_var_at(j - 1)));
  return r;
}

be_ptr SbmcTranslation::gf_fg_last(node_ptr f, int d)
{
  if (!il) return loop_succ_g(f, d);
  const int t = node_get_type(f);
  node_ptr a = node_get_left(f);
  bool always;
  node_ptr p;
  if (t == OP_GLOBAL) {
    const bool pair = gf_fg && node_get_type(a) == OP_FUTURE;
    always = !pair;
    p = pair ? node_get_left(a) : a;
  }
  else if (t == OP_FUTURE) {
    const bool pair = gf_fg && node_get_type(a) == OP_GLOBAL;
    always = pair;
    p = pair ? node_get_left(a) : a;
  }
  else invalid_code("bmcSBMC_tableau_GF_FG_last");
  if (no_loop) return Be_false(mgr);
  /* the positions of the loop: after the copy of state k */
  const int first = all_loops ? 1 : l + 1;
  if (!always) {
    be_ptr r = Be_false(mgr);
    for (int j = first; j <= k; ++j) {
      be_ptr v = f_at(p, j, d);
      r = Be_or(mgr, all_loops ? Be_and(mgr, in_loop(j), v) : v, r);
    }
    return r;
  }
  be_ptr r = Be_true(mgr);
  for (int j = first; j <= k; ++j) {
    be_ptr v = f_at(p, j, d);
    r = Be_and(mgr, all_loops ? Be_or(mgr, Be_not(mgr, in_loop(j)), v) : v, r);
  }
  return all_loops ? Be_and(mgr, r, in_loop(k)) : r;
}

be_ptr SbmcTranslation::g_at(node_ptr f, int i, int d)
{
  const auto key = std::make_tuple(f, i, d);
  auto found = g_memo.find(key);
  if (found != g_memo.end()) return found->second;
  const int t = node_get_type(f);
  node_ptr a = node_get_left(f), b = node_get_right(f);
  be_ptr r;
  switch (t) {
  case UNTIL:
    r = i < k ? Be_or(mgr, f_at(b, i, d), Be_and(mgr, f_at(a, i, d), g_at(f, i + 1, d)))
              : f_at(b, i, d);
    break;
  case RELEASES:
    r = i < k ? Be_and(mgr, f_at(b, i, d), Be_or(mgr, f_at(a, i, d), g_at(f, i + 1, d)))
              : f_at(b, i, d);
    break;
  case OP_GLOBAL:
    r = i < k ? Be_and(mgr, f_at(a, i, d), g_at(f, i + 1, d)) : f_at(a, i, d);
    break;
  case OP_FUTURE:
    r = i < k ? Be_or(mgr, f_at(a, i, d), g_at(f, i + 1, d)) : f_at(a, i, d);
    break;
  case EX: case AX: case EF: case AF: case EG: case AG: case EU: case AU: case EBU: case ABU:
  case EBF: case ABF: case EBG: case ABG:
    ErrorMgr_internal_error(ErrorMgr_get(env), "g: Unexpected CTL operator, node type %d\n", t);
  case IMPLIES:
    ErrorMgr_internal_error(ErrorMgr_get(env), "'Implies' should had been nnf-ed away!\n");
  default:
    invalid_code("get_g_at_time");
  }
  g_memo.emplace(key, r);
  return r;
}

be_ptr SbmcTranslation::f_at(node_ptr f, int i, int d)
{
  const auto key = std::make_tuple(f, i, d);
  auto found = f_memo.find(key);
  if (found != f_memo.end()) return found->second;
  const int t = node_get_type(f);
  node_ptr a = node_get_left(f), b = node_get_right(f);
  const int P = past_depth(f);
  be_ptr r;
  switch (t) {
  case ARRAY:
    check_array(f);
    r = var_at(f, i);
    break;
  case DOT: case BIT:
    r = var_at(f, i);
    break;
  case TRUEEXP: return Be_true(mgr);
  case FALSEEXP: return Be_false(mgr);
  case IFF: r = Be_iff(mgr, f_at(a, i, d), f_at(b, i, d)); break;
  case OR: r = Be_or(mgr, f_at(a, i, d), f_at(b, i, d)); break;
  case AND: r = Be_and(mgr, f_at(a, i, d), f_at(b, i, d)); break;
  case NOT: {
    SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
    if (node_get_type(a) == ARRAY) check_array(a);
    else if (!SymbTable_is_symbol_declared(st, a) && BeEnc_index_of_name(be_enc, a) < 0) {
      ErrorMgr_internal_error(ErrorMgr_get(env), "Unexpected scalar or undefined node\n");
    }
    if (i == k && is_input(a)) return Be_false(mgr);
    return Be_not(mgr, BeEnc_timed_var_of_name(be_enc, a, i));
  }
  case SINCE: case TRIGGERED: case OP_HISTORICAL: case OP_ONCE: case OP_PREC:
  case OP_NOTPRECNOT: {
    /* the previous value: the node itself for S, T, H, O; the operand for
       Y and Z */
    const bool yz = t == OP_PREC || t == OP_NOTPRECNOT;
    node_ptr prev_of = yz ? a : f;
    be_ptr prev;
    if (i == 0 && d == 0) prev = NULL;
    else if (d == 0 && 1 <= i && i <= k) prev = f_at(prev_of, i - 1, 0);
    else if (d > 0 && i == 1) prev = f_at(prev_of, k, d - 1);
    else if (d > 0 && 2 <= i && i <= k) {
      prev = Be_ite(mgr, loop_var_at(i - 1), f_at(prev_of, k, d - 1), f_at(prev_of, i - 1, d));
    }
    else {
      invalid_code(t == SINCE       ? "get_Since_at_time"
                   : t == TRIGGERED ? "get_Trigger_at_time"
                   : yz             ? "get_ZY_at_time"
                   : t == OP_HISTORICAL ? "get_Historically_at_time"
                                        : "get_Once_at_time");
    }
    switch (t) {
    case SINCE:
      r = prev == NULL ? f_at(b, 0, 0)
                       : Be_or(mgr, f_at(b, i, d), Be_and(mgr, f_at(a, i, d), prev));
      break;
    case TRIGGERED:
      r = prev == NULL ? f_at(b, 0, 0)
                       : Be_and(mgr, f_at(b, i, d), Be_or(mgr, f_at(a, i, d), prev));
      break;
    case OP_HISTORICAL:
      r = prev == NULL ? f_at(a, 0, 0) : Be_and(mgr, f_at(a, i, d), prev);
      break;
    case OP_ONCE:
      r = prev == NULL ? f_at(a, 0, 0) : Be_or(mgr, f_at(a, i, d), prev);
      break;
    case OP_PREC: r = prev == NULL ? Be_false(mgr) : prev; break;
    default: r = prev == NULL ? Be_true(mgr) : prev; break;
    }
    break;
  }
  case UNTIL: case RELEASES: {
    const bool until = t == UNTIL;
    auto combine = [&](be_ptr bv, be_ptr av, be_ptr rest) {
      return until ? Be_or(mgr, bv, Be_and(mgr, av, rest)) : Be_and(mgr, bv, Be_or(mgr, av, rest));
    };
    if (i < k) r = combine(f_at(b, i, d), f_at(a, i, d), f_at(f, i + 1, d));
    else if (d < P) r = combine(f_at(b, i, d), f_at(a, i, d), loop_succ_f(f, d + 1));
    else r = combine(f_at(b, i, P), f_at(a, i, P), loop_succ_g(f, P));
    break;
  }
  case OP_NEXT:
    r = i < k ? f_at(a, i + 1, d) : loop_succ_f(a, std::min(d + 1, P));
    break;
  case OP_GLOBAL: case OP_FUTURE: {
    const bool global = t == OP_GLOBAL;
    const bool pair = gf_fg && node_get_type(a) == (global ? OP_FUTURE : OP_GLOBAL);
    auto op = [&](be_ptr x, be_ptr y) { return global ? Be_and(mgr, x, y) : Be_or(mgr, x, y); };
    if (i < k) r = pair ? f_at(f, k, d) : op(f_at(a, i, d), f_at(f, i + 1, d));
    else if (pair) r = gf_fg_last(f, P);
    else if (d < P) r = op(f_at(a, i, d), loop_succ_f(f, d + 1));
    else r = op(f_at(a, i, d), gf_fg_last(f, P));
    break;
  }
  case IMPLIES:
    ErrorMgr_internal_error(ErrorMgr_get(env), "'Implies' should had been nnf-ed away!\n");
  case ATOM: case EX: case AX: case EF: case AF: case EG: case AG: case EU: case AU: case EBU:
  case ABU: case EBF: case ABF: case EBG: case ABG:
    ErrorMgr_internal_error(ErrorMgr_get(env), "f: Unexpected CTL operator, node type %d\n", t);
  default:
    ErrorMgr_internal_error(ErrorMgr_get(env), "f: Unexpected operator, node type %d\n", t);
  }
  f_memo.emplace(key, r);
  return r;
}

be_ptr SbmcTranslation::loop_constraints()
{
  /* at most one loop selector */
  be_ptr c = Be_false(mgr), u = Be_true(mgr);
  for (int i = 1; i <= k - 1; ++i) {
    c = Be_or(mgr, c, loop_var_at(i - 1));
    u = Be_and(mgr, Be_implies(mgr, c, Be_not(mgr, loop_var_at(i))), u);
  }
  /* a selected position is a copy of state k */
  be_ptr e = Be_true(mgr);
  for (int j = k - 1; j >= 0; --j) {
    e = Be_and(mgr, e, Be_implies(mgr, loop_var_at(j), sbmc_states_equal(be_enc, k, j)));
  }
  return Be_and(mgr, e, u);
}

}  // namespace

int bmc_past_depth(node_ptr f)
{
  switch (node_get_type(f)) {
  case ARRAY: case FALSEEXP: case TRUEEXP: case DOT: case BIT: case NOT:
    return 0;
  case IFF: case OR: case AND: case UNTIL: case RELEASES:
    return std::max(bmc_past_depth(node_get_left(f)), bmc_past_depth(node_get_right(f)));
  case SINCE: case TRIGGERED:
    return std::max(bmc_past_depth(node_get_left(f)), bmc_past_depth(node_get_right(f))) + 1;
  case OP_NEXT: case OP_GLOBAL: case OP_FUTURE:
    return bmc_past_depth(node_get_left(f));
  case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
    return bmc_past_depth(node_get_left(f)) + 1;
  default:
    invalid_code("bmc_past_depth");
  }
}

be_ptr sbmc_states_equal(const BeEnc_ptr be_enc, int t1, int t2)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr r = Be_true(mgr);
  for (int i = BeEnc_first_index_of_kinds(be_enc, BE_KIND_CURRENT); BeEnc_index_is_valid(be_enc, i);
       i = BeEnc_next_index_of_kinds(be_enc, i, BE_KIND_CURRENT)) {
    r = Be_and(mgr, r,
               Be_iff(mgr, BeEnc_timed_var_of_index(be_enc, i, t2),
                      BeEnc_timed_var_of_index(be_enc, i, t1)));
  }
  return r;
}

be_ptr formulaMap(const BeEnc_ptr be_enc, node_ptr formula, int k, int l)
{
  SbmcTranslation tr(be_enc, formula, k, l);
  tr.index_subformulas(formula);
  be_ptr result = tr.f_at(formula, 0, 0);
  if (!Bmc_Utils_IsAllLoopbacks(l)) return result;
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  return Be_and(mgr, result, tr.loop_constraints());
}

be_ptr sbmc_tableau_no_loop(const BeFsm_ptr be_fsm, node_ptr formula, int k)
{
  return formulaMap(BeFsm_get_be_encoding(be_fsm), formula, k, Bmc_Utils_GetNoLoopback());
}

be_ptr sbmc_tableau_all_loops(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l)
{
  return formulaMap(BeFsm_get_be_encoding(be_fsm), formula, k, l);
}

be_ptr sbmc_tableau_single_loop(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l)
{
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  return Be_and(mgr, sbmc_states_equal(be_enc, k, l), formulaMap(be_enc, formula, k, l));
}

be_ptr Sbmc_problem(const BeFsm_ptr be_fsm, node_ptr formula, int k, int l)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(BeFsm_get_be_encoding(be_fsm));
  be_ptr path = Bmc_Model_get_path_with_init(be_fsm, k);
  be_ptr tableau;
  if (Bmc_Utils_IsAllLoopbacks(l)) tableau = sbmc_tableau_all_loops(be_fsm, formula, k, l);
  else if (Bmc_Utils_IsNoLoopback(l)) tableau = sbmc_tableau_no_loop(be_fsm, formula, k);
  else tableau = sbmc_tableau_single_loop(be_fsm, formula, k, l);
  return Be_and(mgr, path, tableau);
}
