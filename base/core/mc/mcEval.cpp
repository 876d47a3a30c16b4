/* Evaluation of CTL formulas into the BDDs of the states satisfying them. */
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/mc/mcInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/wff.h"

typedef bdd_ptr (*BinaryOp)(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b);
typedef bdd_ptr (*UnaryFixpoint)(BddFsm_ptr fsm, bdd_ptr g);
typedef bdd_ptr (*BoundedUnaryFixpoint)(BddFsm_ptr fsm, bdd_ptr g, int inf, int sup);
typedef bdd_ptr (*BinaryFixpoint)(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g);
typedef bdd_ptr (*BoundedBinaryFixpoint)(BddFsm_ptr fsm, bdd_ptr f, bdd_ptr g, int inf, int sup);

static bdd_ptr signed_bdd(DDMgr_ptr dd, bdd_ptr b, int sign)
{
  return sign < 0 ? bdd_not(dd, b) : bdd_dup(b);
}

static void set_current(BddFsm_ptr fsm, node_ptr n)
{
  ErrorMgr_set_current_node(ErrorMgr_get(mc_env_of(fsm)), n);
}

static bdd_ptr expr_to_bdd(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr n, node_ptr context)
{
  bdd_ptr res = BddEnc_expr_to_bdd(enc, n, context);
  if (res == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(mc_env_of(fsm)),
                          "eval_ctl_spec: res = NULL after a call to \"eval\".");
  }
  return res;
}

static bdd_ptr binary_bdd_op(BddFsm_ptr fsm, BddEnc_ptr enc, BinaryOp op, node_ptr n,
                             int result_sign, int left_sign, int right_sign, node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef left(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
  BddRef right(dd, eval_ctl_spec(fsm, enc, node_get_right(n), context));
  set_current(fsm, n);
  BddRef l(dd, signed_bdd(dd, left.get(), left_sign));
  BddRef r(dd, signed_bdd(dd, right.get(), right_sign));
  BddRef res(dd, op(dd, l.get(), r.get()));
  return signed_bdd(dd, res.get(), result_sign);
}

static bdd_ptr unary_bdd_op(BddFsm_ptr fsm, BddEnc_ptr enc, UnaryFixpoint fixpoint, node_ptr n,
                            int result_sign, int argument_sign, node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef arg(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
  set_current(fsm, n);
  BddRef a(dd, signed_bdd(dd, arg.get(), argument_sign));
  arg.reset();
  BddRef res(dd, fixpoint(fsm, a.get()));
  return signed_bdd(dd, res.get(), result_sign);
}

static bdd_ptr bounded_unary_bdd_op(BddFsm_ptr fsm, BddEnc_ptr enc, BoundedUnaryFixpoint fixpoint,
                                    node_ptr n, int result_sign, int argument_sign,
                                    node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef arg(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
  node_ptr range = node_get_right(n);
  const int inf = BddEnc_eval_num(enc, node_get_left(range), context);
  const int sup = BddEnc_eval_num(enc, node_get_right(range), context);
  set_current(fsm, n);
  BddRef a(dd, signed_bdd(dd, arg.get(), argument_sign));
  arg.reset();
  BddRef res(dd, fixpoint(fsm, a.get(), inf, sup));
  return signed_bdd(dd, res.get(), result_sign);
}

static bdd_ptr binary_fixpoint_op(BddFsm_ptr fsm, BddEnc_ptr enc, BinaryFixpoint fixpoint,
                                  node_ptr n, node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef f(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
  BddRef g(dd, eval_ctl_spec(fsm, enc, node_get_right(n), context));
  set_current(fsm, n);
  return fixpoint(fsm, f.get(), g.get());
}

static bdd_ptr bounded_binary_fixpoint_op(BddFsm_ptr fsm, BddEnc_ptr enc,
                                          BoundedBinaryFixpoint fixpoint, node_ptr n,
                                          node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  node_ptr until = node_get_left(n);
  node_ptr range = node_get_right(n);
  BddRef f(dd, eval_ctl_spec(fsm, enc, node_get_left(until), context));
  BddRef g(dd, eval_ctl_spec(fsm, enc, node_get_right(until), context));
  const int inf = BddEnc_eval_num(enc, node_get_left(range), context);
  const int sup = BddEnc_eval_num(enc, node_get_right(range), context);
  set_current(fsm, n);
  return fixpoint(fsm, f.get(), g.get(), inf, sup);
}

bdd_ptr eval_ctl_spec(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr n, node_ptr context)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  if (n == Nil) return bdd_true(dd);
  LineNumberGuard line(n);

  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  if (Wff_is_propositional(st, n, context, false)) return expr_to_bdd(fsm, enc, n, context);

  switch (node_get_type(n)) {
    case CONTEXT: return eval_ctl_spec(fsm, enc, node_get_right(n), node_get_left(n));
    case EU: return binary_fixpoint_op(fsm, enc, eu, n, context);
    case AU: return binary_fixpoint_op(fsm, enc, au, n, context);
    case EBU: return bounded_binary_fixpoint_op(fsm, enc, ebu, n, context);
    case ABU: return bounded_binary_fixpoint_op(fsm, enc, abu, n, context);
    case IMPLIES: return binary_bdd_op(fsm, enc, bdd_or, n, 1, -1, 1, context);
    case IFF: return binary_bdd_op(fsm, enc, bdd_xor, n, -1, 1, 1, context);
    case OR: return binary_bdd_op(fsm, enc, bdd_or, n, 1, 1, 1, context);
    case XOR: return binary_bdd_op(fsm, enc, bdd_xor, n, 1, 1, 1, context);
    case XNOR: return binary_bdd_op(fsm, enc, bdd_xor, n, 1, 1, -1, context);
    case AND: return binary_bdd_op(fsm, enc, bdd_and, n, 1, 1, 1, context);
    case NOT: {
      BddRef arg(dd, eval_ctl_spec(fsm, enc, node_get_left(n), context));
      return bdd_not(dd, arg.get());
    }
    case EX: return unary_bdd_op(fsm, enc, ex, n, 1, 1, context);
    case AX: return unary_bdd_op(fsm, enc, ex, n, -1, -1, context);
    case EF: return unary_bdd_op(fsm, enc, ef, n, 1, 1, context);
    case AF: return unary_bdd_op(fsm, enc, eg, n, -1, -1, context);
    case EG: return unary_bdd_op(fsm, enc, eg, n, 1, 1, context);
    case AG: return unary_bdd_op(fsm, enc, ef, n, -1, -1, context);
    case EBF: return bounded_unary_bdd_op(fsm, enc, ebf, n, 1, 1, context);
    case EBG: return bounded_unary_bdd_op(fsm, enc, ebg, n, 1, 1, context);
    case ABF: return bounded_unary_bdd_op(fsm, enc, ebg, n, -1, -1, context);
    case ABG: return bounded_unary_bdd_op(fsm, enc, ebf, n, -1, -1, context);
    default: return expr_to_bdd(fsm, enc, n, context);
  }
}

node_ptr eval_formula_list(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr list, node_ptr context)
{
  if (list == Nil) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(mc_env_of(fsm));
  if (node_get_type(list) == CONS) {
    return NodeMgr_find_node(nodes, CONS, eval_formula_list(fsm, enc, node_get_left(list), context),
                             eval_formula_list(fsm, enc, node_get_right(list), context));
  }
  return NodeMgr_find_node(nodes, BDD, (node_ptr)eval_ctl_spec(fsm, enc, list, context), Nil);
}

void free_formula_list(DDMgr_ptr dd, node_ptr list)
{
  for (; list != Nil; list = node_get_right(list)) {
    node_ptr leaf = node_get_left(list);
    if (leaf != Nil && node_get_type(leaf) == BDD) bdd_free(dd, (bdd_ptr)node_get_left(leaf));
  }
}
