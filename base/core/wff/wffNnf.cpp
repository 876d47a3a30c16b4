/* Negation normal form of formulas, expansion of conditionals and the
   temporal depth of a formula in negation normal form. */
#include "base/core/utils/ErrorMgr.h"
#include "base/core/wff/wff.h"

/* Names and numbers, which have no place in a formula in NNF. */
static boolean wff_is_unexpected_leaf(int type) {
  switch (type) {
    case ATOM: case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP:
      return true;
    default:
      return false;
  }
}

static KavloEnv_ptr wff_nodemgr_env(NodeMgr_ptr nodemgr) {
  return EnvObject_get_environment(ENV_OBJECT(nodemgr));
}

/* The operator that a negation turns a unary or binary temporal operator
   into (the operator itself when negation passes through it). */
static int wff_nnf_dual(int type) {
  switch (type) {
    case OP_GLOBAL: return OP_FUTURE;
    case OP_FUTURE: return OP_GLOBAL;
    case OP_PREC: return OP_NOTPRECNOT;
    case OP_NOTPRECNOT: return OP_PREC;
    case OP_HISTORICAL: return OP_ONCE;
    case OP_ONCE: return OP_HISTORICAL;
    case UNTIL: return RELEASES;
    case RELEASES: return UNTIL;
    case SINCE: return TRIGGERED;
    case TRIGGERED: return SINCE;
    default: return type; /* NEXT, OP_NEXT */
  }
}

static node_ptr wff_nnf_compute(hash_ptr memo, NodeMgr_ptr nodemgr, node_ptr wff,
                                int polarity) {
  const boolean positive = polarity != 0;
  node_ptr x = node_get_left(wff);
  node_ptr y = node_get_right(wff);
  auto nnf = [&](node_ptr sub, boolean pol) {
    return w2w_wff_mk_nnf(memo, nodemgr, sub, pol ? 1 : 0);
  };
  auto mk_and = [&](node_ptr a, node_ptr b) { return Wff_make_and(nodemgr, a, b); };
  auto mk_or = [&](node_ptr a, node_ptr b) { return Wff_make_or(nodemgr, a, b); };
  /* (x and not y) or (not x and y), the negation of x <-> y. */
  auto differ = [&] { return mk_or(mk_and(nnf(x, 1), nnf(y, 0)), mk_and(nnf(x, 0), nnf(y, 1))); };

  const int type = node_get_type(wff);
  switch (type) {
    case ARRAY: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE:
    case SETIN: case DOT: case BIT: case NFUNCTION:
      return positive ? wff : Wff_make_not(nodemgr, wff);

    case TRUEEXP:
      return positive ? Wff_make_truth(nodemgr) : Wff_make_falsity(nodemgr);
    case FALSEEXP:
      return positive ? Wff_make_falsity(nodemgr) : Wff_make_truth(nodemgr);

    case NOT:
      return nnf(x, !positive);

    case AND:
      return positive ? mk_and(nnf(x, 1), nnf(y, 1)) : mk_or(nnf(x, 0), nnf(y, 0));
    case OR:
      return positive ? mk_or(nnf(x, 1), nnf(y, 1)) : mk_and(nnf(x, 0), nnf(y, 0));
    case IMPLIES:
      return positive ? mk_or(nnf(x, 0), nnf(y, 1)) : mk_and(nnf(x, 1), nnf(y, 0));

    case IFF: case XNOR:
      return positive ? mk_and(mk_or(nnf(x, 0), nnf(y, 1)), mk_or(nnf(x, 1), nnf(y, 0)))
                      : differ();
    case XOR:
      return positive ? differ()
                      : mk_and(mk_or(nnf(x, 1), nnf(y, 0)), mk_or(nnf(x, 0), nnf(y, 1)));

    case CASE: case IFTHENELSE:
      return nnf(w2w_wff_expand_case(wff_nodemgr_env(nodemgr), wff), positive);

    case NEXT: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC:
    case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
      return NodeMgr_find_node(nodemgr, positive ? type : wff_nnf_dual(type),
                               nnf(x, positive), Nil);

    case UNTIL: case RELEASES: case SINCE: case TRIGGERED:
      return NodeMgr_find_node(nodemgr, positive ? type : wff_nnf_dual(type),
                               nnf(x, positive), nnf(y, positive));

    default:
      break;
  }

  ErrorMgr_ptr errmgr = ErrorMgr_get(wff_nodemgr_env(nodemgr));
  if (wff_is_unexpected_leaf(type)) {
    ErrorMgr_internal_error(errmgr, "w2w_wff_mk_nnf: unexpected leaf %d\n", type);
  }
  if (type == MOD) ErrorMgr_internal_error(errmgr, "w2w_wff_mk_nnf: unexpected mod operator\n");
  ErrorMgr_internal_error(errmgr, "w2w_wff_mk_nnf: unexpected TOKEN %d\n", type);
}

node_ptr w2w_wff_mk_nnf(hash_ptr memo, NodeMgr_ptr nodemgr, node_ptr wff,
                        int polarity) {
  if (wff == Nil) return Nil;

  node_ptr key = NodeMgr_find_node(nodemgr, CONS, wff, NODE_FROM_INT(polarity));
  node_ptr result = find_assoc(memo, key);
  if (result != Nil) return result;

  result = wff_nnf_compute(memo, nodemgr, wff, polarity);
  insert_assoc(memo, key, result);
  return result;
}

node_ptr Wff_to_nnf(KavloEnv_ptr env, node_ptr wff) {
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  return w2w_wff_mk_nnf(KavloEnv_get_handled_hash_ptr(env, ENV_WFF_NNF_HASH), nodemgr,
                        wff, 1);
}

node_ptr w2w_wff_expand_case(KavloEnv_ptr env, node_ptr wff) {
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  const int type = node_get_type(wff);

  if (type != CASE && type != IFTHENELSE) {
    if (type != FAILURE) return wff;

    ErrorMgr_ptr errmgr = ErrorMgr_get(env);
    switch (ErrorMgr_failure_get_kind(errmgr, wff)) {
      case 1: ErrorMgr_warning_case_not_exhaustive(errmgr, wff); break;
      case 0: ErrorMgr_warning_possible_div_by_zero(errmgr, wff); break;
      case 2: ErrorMgr_warning_possible_array_out_of_bounds(errmgr, wff); break;
      default: ErrorMgr_error_failure_node(errmgr, wff);
    }
    return Wff_make_truth(nodemgr);
  }

  node_ptr condition = node_get_left(node_get_left(wff));
  node_ptr then_value = node_get_right(node_get_left(wff));
  node_ptr rest = node_get_right(wff);
  if (condition == Wff_make_truth(nodemgr)) return then_value;
  if (condition == Wff_make_falsity(nodemgr)) return rest;

  return Wff_make_or(nodemgr, Wff_make_and(nodemgr, condition, then_value),
                     Wff_make_and(nodemgr, Wff_make_not(nodemgr, condition),
                                  w2w_wff_expand_case(env, rest)));
}

static int wff_depth_max(KavloEnv_ptr env, node_ptr a, node_ptr b) {
  const int da = Wff_get_depth(env, a);
  const int db = Wff_get_depth(env, b);
  return da > db ? da : db;
}

int Wff_get_depth(KavloEnv_ptr env, node_ptr wff) {
  if (wff == Nil) return 0;

  const int type = node_get_type(wff);
  switch (type) {
    case ARRAY: case FALSEEXP: case TRUEEXP: case EQUAL: case NOTEQUAL: case LT:
    case GT: case LE: case GE: case SETIN: case DOT: case BIT: case CAST_BOOL:
      return 0;

    case NOT:
      return Wff_get_depth(env, node_get_left(wff));

    case IFF: case OR: case AND:
      return wff_depth_max(env, node_get_left(wff), node_get_right(wff));

    case SINCE: case UNTIL: case TRIGGERED: case RELEASES:
      return 1 + wff_depth_max(env, node_get_left(wff), node_get_right(wff));

    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
      return 1 + Wff_get_depth(env, node_get_left(wff));

    default:
      break;
  }

  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (wff_is_unexpected_leaf(type)) {
    ErrorMgr_internal_error(errmgr, "Unexpected leaf, node type %d\n", type);
  }
  switch (type) {
    case IMPLIES:
      ErrorMgr_internal_error(errmgr, "implies should have been nnf-ef away!\n");
    case EX: case AX: case EF: case AF: case EG: case AG:
    case EBF: case EBG: case ABF: case ABG:
      ErrorMgr_internal_error(errmgr, "Unexpected CTL operator, node type %d\n", type);
    default:
      ErrorMgr_internal_error(errmgr, "Unexpected node, node type %d\n", type);
  }
}
