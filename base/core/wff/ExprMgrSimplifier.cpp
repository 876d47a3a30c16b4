/* The generic simplifying constructor and the whole-expression simplifier. */
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/ExprMgr_private.h"

Expr_ptr ExprMgr_build_simplified(const ExprMgr_ptr self, SymbTable_ptr st, int type,
                                  const Expr_ptr left, const Expr_ptr right)
{
  node_ptr l = left, r = right;
  switch (type) {
    case ATTIME: return ExprMgr_attime(self, l, expr_number_value(r), st);
    case TWODOTS: return ExprMgr_range(self, l, r);
    case FALSEEXP: return self->expr_false;
    case TRUEEXP: return self->expr_true;
    case CASE:
    case IFTHENELSE: return ExprMgr_ite(self, node_get_left(l), node_get_right(l), r, st);
    case IMPLIES: return ExprMgr_implies(self, l, r);
    case IFF: return ExprMgr_simplify_iff(self, st, l, r);
    case OR: return ExprMgr_or(self, l, r);
    case XOR: return ExprMgr_xor(self, l, r);
    case XNOR: return ExprMgr_xnor(self, l, r);
    case AND: return ExprMgr_and(self, l, r);
    case NOT: return ExprMgr_not(self, l);
    case UMINUS: return ExprMgr_unary_minus(self, l);
    case EQUAL: return ExprMgr_equal(self, l, r, st);
    case NOTEQUAL: return ExprMgr_notequal(self, l, r, st);
    case LE: return ExprMgr_le(self, l, r, st);
    case GE: return ExprMgr_ge(self, l, r, st);
    case LT: return ExprMgr_simplify_lt(self, st, l, r);
    case GT: return ExprMgr_simplify_gt(self, st, l, r);
    case UNION: return ExprMgr_union(self, l, r);
    case SETIN: return ExprMgr_setin(self, l, r, st);
    case MOD: return ExprMgr_mod(self, l, r);
    case PLUS: return ExprMgr_plus(self, l, r);
    case MINUS: return ExprMgr_minus(self, l, r);
    case TIMES: return ExprMgr_times(self, l, r);
    case DIVIDE: return ExprMgr_divide(self, l, r);
    case NEXT: return ExprMgr_next(self, l, st);
    case LSHIFT: return ExprMgr_left_shift(self, l, r);
    case RSHIFT: return ExprMgr_right_shift(self, l, r);
    case LROTATE: return ExprMgr_left_rotate(self, l, r);
    case RROTATE: return ExprMgr_right_rotate(self, l, r);
    case CONCATENATION: return ExprMgr_concatenation(self, l, r);
    case BIT_SELECTION: return ExprMgr_simplify_bit_selection(self, st, l, r);
    case CAST_BOOL: return ExprMgr_cast_bool(self, l);
    case CAST_WORD1: return ExprMgr_cast_word1(self, l);
    case CAST_SIGNED: return ExprMgr_cast_signed(self, l);
    case CAST_UNSIGNED: return ExprMgr_cast_unsigned(self, l);
    case EXTEND: return ExprMgr_simplify_extend(self, st, l, r);
    case WRESIZE: return ExprMgr_simplify_wresize(self, st, l, r);
    case UWCONST:
    case SWCONST: return ExprMgr_simplify_word_constant(self, st, type, l, r);
    case WSIZEOF: return ExprMgr_wsizeof(self, l);
    case CAST_TOINT: return ExprMgr_cast_toint(self, l);
    case NFUNCTION: return ExprMgr_function(self, l, r);
    case FLOOR: return ExprMgr_simplify_floor(self, st, l);
    default: return expr_mgr_node(self, type, l, r);
  }
}

/* ------------------------------------------------------ Expr_simplify */

namespace {

struct Simplifier {
  ExprMgr_ptr self;
  SymbTable_ptr st;
  hash_ptr memo;

  node_ptr build(int type, node_ptr l, node_ptr r)
  {
    return ExprMgr_build_simplified(self, st, type, l, r);
  }

  node_ptr recur(node_ptr n);
  node_ptr compute(node_ptr n);
};

node_ptr Simplifier::recur(node_ptr n)
{
  if (n == Nil) return Nil;
  node_ptr hit = find_assoc(memo, n);
  if (hit != Nil) return hit;

  const int type = node_get_type(n);
  switch (type) {
    /* leaves and names: not stored */
    case FAILURE:
    case ATOM:
    case NUMBER:
    case BIT:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
      return expr_mgr_node(self, type, node_get_left(n), node_get_right(n));
    case ARRAY:
    case DOT:
      return expr_mgr_node(self, type, recur(node_get_left(n)), recur(node_get_right(n)));
    case FALSEEXP: return self->expr_false;
    case TRUEEXP: return self->expr_true;
    default: break;
  }
  node_ptr res = compute(n);
  insert_assoc(memo, n, res);
  return res;
}

node_ptr Simplifier::compute(node_ptr n)
{
  const int type = node_get_type(n);
  node_ptr left = node_get_left(n);
  node_ptr right = node_get_right(n);

  if ((EQUAL <= type && type <= DIVIDE) || (LSHIFT <= type && type <= EXTEND)) {
    return build(type, recur(left), recur(right));
  }
  switch (type) {
    case EBU:
    case ABU:
    case EBF:
    case EBG:
    case ABF:
    case ABG:
      return build(type, recur(left), right);
    case TWODOTS:
    case IFF:
    case XOR:
    case XNOR:
    case UWCONST:
    case SWCONST:
    case WRESIZE:
      return build(type, recur(left), recur(right));
    case NOT:
    case UMINUS:
    case NEXT:
    case WSIZEOF:
    case CAST_TOINT:
    case FLOOR:
      return build(type, recur(left), Nil);
    case OR: {
      node_ptr l = recur(left);
      return ExprMgr_is_true(self, l) ? l : build(OR, l, recur(right));
    }
    case AND: {
      node_ptr l = recur(left);
      return ExprMgr_is_false(self, l) ? l : build(AND, l, recur(right));
    }
    case IMPLIES: {
      node_ptr l = recur(left);
      return ExprMgr_is_false(self, l) ? self->expr_true : build(IMPLIES, l, recur(right));
    }
    case CASE:
    case IFTHENELSE: {
      node_ptr c = recur(node_get_left(left));
      node_ptr t = node_get_right(left);
      node_ptr rest = right;
      /* a decided condition leaves the branch not taken as it is */
      if (!ExprMgr_is_false(self, c)) t = recur(t);
      if (!ExprMgr_is_true(self, c)) rest = recur(rest);
      return build(type, expr_mgr_node(self, COLON, c, t), rest);
    }
    default:
      return expr_mgr_node(self, type, recur(left), recur(right));
  }
}

}  // namespace

Expr_ptr Expr_simplify(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr)
{
  Simplifier s = {self, st, st != NULL ? expr_st_simplifier_memo(self, st) : new_assoc()};
  node_ptr res = Nil;
  const boolean ok = ErrorMgr_guard(self->errors, [&] { res = s.recur(expr); });
  if (st == NULL) free_assoc(s.memo);
  if (!ok) ErrorMgr_report_error(self->errors, "An error occurred during Expr_simplify");
  return res;
}
