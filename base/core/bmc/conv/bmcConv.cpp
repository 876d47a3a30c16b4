#include "base/core/bmc/conv/bmcConv.h"

#include <map>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/bool/BitValues.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/node_record.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/wff.h"

#define BMC_CONV_MEMO "bcbh"

static KavloEnv_ptr bmc_conv_env(BeEnc_ptr enc) { return BeMgr_GetEnv(BeEnc_get_be_manager(enc)); }

[[noreturn]] static void bmc_conv_unexpected(BeEnc_ptr enc, node_ptr e, const char* routine)
{
  KavloEnv_ptr env = bmc_conv_env(enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  FILE* err = StreamMgr_get_error_stream(StreamMgr_get(env));
  MasterPrinter_fprint_node(MasterPrinter_get_sexp(env), err, e);
  ErrorMgr_internal_error(errmgr, "%s: Unexpected case value. Node type = %d\n", routine,
                          node_get_type(e));
}

/* The conversion of one node; timed < 0 converts over the untimed
   variables with the memo, else over the variables of that time. */
static be_ptr bmc_conv_recur(BeEnc_ptr enc, hash_ptr memo, node_ptr e, int time)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(enc);
  if (e == Nil) return Be_true(mgr);
  if (memo != NULL) {
    node_ptr found = find_assoc(memo, e);
    if (found != Nil) return (be_ptr)found;
  }
  KavloEnv_ptr env = bmc_conv_env(enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  const char* routine = memo != NULL ? "bmc_conv_bexp2be_recur" : "bmc_apply_time_on_expr";
  auto rec = [&](node_ptr x) { return bmc_conv_recur(enc, memo, x, time); };
  be_ptr result = NULL;
  switch (node_get_type(e)) {
    case AND:
    case CONS: {
      be_ptr right = rec(node_get_right(e));
      result = Be_and(mgr, rec(node_get_left(e)), right);
      break;
    }
    case OR: {
      be_ptr left = rec(node_get_left(e));
      result = Be_or(mgr, left, rec(node_get_right(e)));
      break;
    }
    case XOR: {
      be_ptr left = rec(node_get_left(e));
      result = Be_xor(mgr, left, rec(node_get_right(e)));
      break;
    }
    case XNOR: {
      be_ptr left = rec(node_get_left(e));
      result = Be_not(mgr, Be_xor(mgr, left, rec(node_get_right(e))));
      break;
    }
    case IMPLIES: {
      be_ptr left = rec(node_get_left(e));
      result = Be_implies(mgr, left, rec(node_get_right(e)));
      break;
    }
    case IFF:
    case EQUAL:
    case ASSIGN: {
      be_ptr left = rec(node_get_left(e));
      result = Be_iff(mgr, left, rec(node_get_right(e)));
      break;
    }
    case NOT: result = Be_not(mgr, rec(node_get_left(e))); break;
    case TRUEEXP: result = Be_true(mgr); break;
    case FALSEEXP: result = Be_false(mgr); break;
    case FAILURE:
      switch (ErrorMgr_failure_get_kind(errmgr, e)) {
        case 1: ErrorMgr_warning_case_not_exhaustive(errmgr, e); break;
        case 0: ErrorMgr_warning_possible_div_by_zero(errmgr, e); break;
        case 2: ErrorMgr_warning_possible_array_out_of_bounds(errmgr, e); break;
        default: ErrorMgr_error_failure_node(errmgr, e);
      }
      result = Be_true(mgr);
      break;
    case IFTHENELSE:
    case CASE: {
      node_ptr colon = node_get_left(e);
      be_ptr c = rec(node_get_left(colon));
      if (Be_is_true(mgr, c)) {
        result = rec(node_get_right(colon));
      }
      else if (Be_is_false(mgr, c)) {
        result = rec(node_get_right(e));
      }
      else {
        be_ptr rest = rec(node_get_right(e));
        result = Be_ite(mgr, c, rec(node_get_right(colon)), rest);
      }
      break;
    }
    case ARRAY:
      (void)SymbTable_is_symbol_bool_var(st, e);
      /* fall through */
    case DOT:
    case BIT:
      result = time < 0 ? BeEnc_var_of_name(enc, e) : BeEnc_timed_var_of_name(enc, e, time);
      break;
    case NEXT:
      if (SymbTable_is_symbol_frozen_var(st, node_get_left(e))) {
        result = BeEnc_var_of_name(enc, node_get_left(e));
      }
      else {
        result = BeEnc_var_of_name(enc, e);
      }
      break;
    case NUMBER: {
      const int n = NODE_TO_INT(node_get_left(e));
      if (n == 0) result = Be_false(mgr);
      else if (n == 1) result = Be_true(mgr);
      else if (memo == NULL) {
        ErrorMgr_internal_error(errmgr, "bmc_apply_time_on_expr: Unexpected number value [%d]\n",
                                n);
      }
      else bmc_conv_unexpected(enc, e, routine);
      break;
    }
    case ATTIME:
      if (memo == NULL) bmc_conv_unexpected(enc, e, routine);
      result = bmc_apply_time_on_expr(enc, node_get_left(e),
                                      ExprMgr_attime_get_time(ExprMgr_get(env), e));
      break;
    case ATOM: ErrorMgr_internal_error(errmgr, "Not DOT node as variable has been found!\n");
    case UNSIGNED_WORD:
      ErrorMgr_internal_error(errmgr, "Words cannot be met in boolean expressions!\n");
    default: bmc_conv_unexpected(enc, e, routine);
  }
  if (memo != NULL) insert_assoc(memo, e, (node_ptr)result);
  return result;
}

be_ptr Bmc_Conv_bexp2be(BeEnc_ptr be_enc, node_ptr bexp)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  hash_ptr memo = SymbTable_get_handled_hash_ptr(st, BMC_CONV_MEMO, NULL, NULL, NULL, NULL,
                                                 symb_table_handled_hash_clear_trigger, NULL);
  return bmc_conv_recur(be_enc, memo, bexp, -1);
}

be_ptr bmc_apply_time_on_expr(BeEnc_ptr be_enc, node_ptr bexp, int time)
{
  return bmc_conv_recur(be_enc, NULL, bexp, time);
}

node_ptr Bmc_Conv_bexp2be_list(BeEnc_ptr be_enc, node_ptr bexp_list)
{
  NodeMgr_ptr nm = NodeMgr_get(bmc_conv_env(be_enc));
  std::vector<be_ptr> converted;
  for (node_ptr l = bexp_list; l != Nil; l = node_get_right(l)) {
    converted.push_back(Bmc_Conv_bexp2be(be_enc, node_get_left(l)));
  }
  node_ptr result = Nil;
  for (auto it = converted.rbegin(); it != converted.rend(); ++it) {
    result = NodeMgr_cons(nm, (node_ptr)*it, result);
  }
  return result;
}

namespace {
struct Be2BexpWalk {
  BeEnc_ptr enc;
  NodeMgr_ptr nm;
  std::vector<node_ptr> stack;
};
}  // namespace

static int be2bexp_set(DagVertex* v, void* data, int sign)
{
  UNUSED_PARAM(v);
  UNUSED_PARAM(data);
  UNUSED_PARAM(sign);
  return -1;
}

static void be2bexp_nothing(DagVertex* v, void* data, int sign)
{
  UNUSED_PARAM(v);
  UNUSED_PARAM(data);
  UNUSED_PARAM(sign);
}

static void be2bexp_last(DagVertex* v, void* data, int sign)
{
  Be2BexpWalk* w = (Be2BexpWalk*)data;
  KavloEnv_ptr env = bmc_conv_env(w->enc);
  node_ptr result;
  const Rbc_t f = (Rbc_t)v;
  if (Rbc_IsTop(f)) {
    result = NodeMgr_find_node(w->nm, sign ? FALSEEXP : TRUEEXP, Nil, Nil);
    w->stack.push_back(result);
    return;
  }
  if (Rbc_IsVar(f)) {
    const int index = Rbc_GetVarIndex(f);
    node_ptr name = BeEnc_name_of_index(w->enc, BeEnc_untimed_index_of_index(w->enc, index));
    int time = BeEnc_time_of_index(w->enc, index);
    if (time < 0) time = 0;
    result = Wff_make_opnext_times(w->nm, name, time);
  }
  else if (Rbc_IsAnd(f) || Rbc_IsIff(f)) {
    node_ptr right = w->stack.back();
    w->stack.pop_back();
    node_ptr left = w->stack.back();
    w->stack.pop_back();
    result = NodeMgr_find_node(w->nm, Rbc_IsAnd(f) ? AND : IFF, left, right);
  }
  else {
    ErrorMgr_internal_error(ErrorMgr_get(env), "rbc had an invalid value.\n");
  }
  if (sign) result = Wff_make_not(w->nm, result);
  w->stack.push_back(result);
}

node_ptr Bmc_Conv_be2bexp(BeEnc_ptr be_enc, be_ptr be)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  RbcManager_ptr rbc = BeMgr_GetRbcManager(mgr);
  const Rbc_t f = (Rbc_t)BeMgr_be2spec(mgr, be);
  Be2BexpWalk walk = {be_enc, NodeMgr_get(bmc_conv_env(be_enc)), {}};
  walk.stack.reserve(10);
  DagDfsFunctions functions = {be2bexp_set, be2bexp_nothing, be2bexp_nothing, be2bexp_last};
  Rbc_DfsClean(f, rbc);
  Rbc_Dfs(f, &functions, &walk, rbc);
  Rbc_DfsClean(f, rbc);
  return walk.stack.back();
}

/* The chain of EQUAL(variable, value) nodes of one conjunction of literals;
   the old chain is freed. */
static node_ptr bmc_conv_regroup(BeEnc_ptr enc, node_ptr conj)
{
  NodeMgr_ptr nm = NodeMgr_get(bmc_conv_env(enc));
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(enc));
  node_ptr result = Nil;
  /* scalar variables in order of first appearance, for a stable output */
  std::vector<BitValues_ptr> scalars;
  std::map<node_ptr, BitValues_ptr> by_var;
  for (node_ptr l = conj; l != Nil; l = node_get_right(l)) {
    node_ptr lit = node_get_left(l);
    const bool positive = node_get_type(lit) != NOT;
    node_ptr var = positive ? lit : node_get_left(lit);
    if (BoolEnc_is_var_bit(bool_enc, var)) {
      node_ptr scalar = BoolEnc_get_scalar_var_from_bit(bool_enc, var);
      auto found = by_var.find(scalar);
      BitValues_ptr values;
      if (found == by_var.end()) {
        values = BitValues_create(bool_enc, scalar);
        by_var.emplace(scalar, values);
        scalars.push_back(values);
      }
      else {
        values = found->second;
      }
      BitValues_set(values, BoolEnc_get_index_from_bit(bool_enc, var), positive ? 1 : 0);
    }
    else {
      node_ptr value = NodeMgr_find_node(nm, positive ? TRUEEXP : FALSEEXP, Nil, Nil);
      result = NodeMgr_new_node(nm, AND, NodeMgr_find_node(nm, EQUAL, var, value), result);
    }
  }
  for (BitValues_ptr values : scalars) {
    node_ptr eq = NodeMgr_find_node(nm, EQUAL, BitValues_get_scalar_var(values),
                                    BoolEnc_get_value_from_var_bits(bool_enc, values));
    result = NodeMgr_new_node(nm, AND, eq, result);
    BitValues_destroy(values);
  }
  NodeMgr_free_list(nm, conj);
  return result;
}

void Bmc_Conv_model2bexprs(BeEnc_ptr be_enc, Slist_ptr model, int k, boolean regroup,
                           node_ptr* frozen, array_t** states, array_t** inputs)
{
  KavloEnv_ptr env = bmc_conv_env(be_enc);
  NodeMgr_ptr nm = NodeMgr_get(env);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  if (k < 0) ErrorMgr_internal_error(ErrorMgr_get(env), "Bmc_Conv_model2bexprs: bound %d\n", k);
  std::vector<node_ptr> st(k + 1, Nil), in(k + 1, Nil);
  node_ptr fr = Nil;
  for (SlistIter it = Slist_first(model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int lit = PTR_TO_INT(SlistIter_element(it));
    const int index = Be_BeLiteral_to_Index(mgr, lit);
    const int untimed = BeEnc_untimed_index_of_index(be_enc, index);
    const int time = BeEnc_time_of_index(be_enc, index);
    node_ptr name = BeEnc_name_of_index(be_enc, untimed);
    if (!Be_BeLiteral_is_positive(mgr, lit)) name = ExprMgr_not(exprs, name);
    const bool state = BeEnc_index_is_untimed_current(be_enc, untimed);
    const bool input = !state && BeEnc_index_is_untimed_input(be_enc, untimed);
    if ((state || input) && (time < 0 || time > k)) {
      ErrorMgr_internal_error(ErrorMgr_get(env),
                              "Bmc_Conv_model2bexprs: literal at time %d outside 0..%d\n", time,
                              k);
    }
    node_ptr& conj = state ? st[time] : input ? in[time] : fr;
    conj = NodeMgr_new_node(nm, AND, name, conj);
  }
  if (regroup) {
    for (int t = 0; t <= k; ++t) {
      st[t] = bmc_conv_regroup(be_enc, st[t]);
      in[t] = bmc_conv_regroup(be_enc, in[t]);
    }
    fr = bmc_conv_regroup(be_enc, fr);
  }
  *frozen = fr;
  *states = array_alloc(sizeof(node_ptr), k + 1);
  *inputs = array_alloc(sizeof(node_ptr), k + 1);
  for (int t = 0; t <= k; ++t) {
    array_insert(node_ptr, *states, t, st[t]);
    array_insert(node_ptr, *inputs, t, in[t]);
  }
}
