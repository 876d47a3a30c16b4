/* Constant operators: the leaf functions of ADD application. */
#include "base/core/enc/operators.h"

#include <stdint.h>

#include "base/core/enc/operatorsInt.h"
#include "base/core/opt/opt.h"

namespace {

/* The first failure among the operands, or Nil. */
node_ptr failure_of(node_ptr a, node_ptr b)
{
  if (a != Nil && node_is_failure(a)) return a;
  if (b != Nil && node_is_failure(b)) return b;
  return Nil;
}

bool is_bool_const(node_ptr n)
{
  return n != Nil && (node_get_type(n) == TRUEEXP || node_get_type(n) == FALSEEXP);
}

bool is_number(node_ptr n) { return n != Nil && node_get_type(n) == NUMBER; }

int32_t number_value(node_ptr n) { return (int32_t)NODE_TO_INT(node_get_left(n)); }

node_ptr make_number(KavloEnv_ptr env, uint32_t value)
{
  return ExprMgr_number(ExprMgr_get(env), (int)(int32_t)value);
}

node_ptr make_bool(KavloEnv_ptr env, bool value)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  return value ? ExprMgr_true(exprs) : ExprMgr_false(exprs);
}

using BoolFn = Expr_ptr (*)(const ExprMgr_ptr, const Expr_ptr, const Expr_ptr);

/* A two-operand operator over boolean constants. */
node_ptr bool_binary(node_ptr a, node_ptr b, void* e, BoolFn fn, const char* op)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (!is_bool_const(a) || !is_bool_const(b)) {
    ErrorMgr_error_not_suitable_constants(ErrorMgr_get(env), op, a, b);
  }
  return fn(ExprMgr_get(env), a, b);
}

enum class Arith { Plus, Minus, Times, Lt, Gt, Le, Ge };

/* A two-operand operator over NUMBERs, modulo 2 to the 32. */
node_ptr number_binary(node_ptr a, node_ptr b, void* e, Arith kind, const char* op)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (!is_number(a) || !is_number(b)) {
    ErrorMgr_error_not_suitable_constants(ErrorMgr_get(env), op, a, b);
  }
  const int32_t x = number_value(a), y = number_value(b);
  switch (kind) {
    case Arith::Plus: return make_number(env, (uint32_t)x + (uint32_t)y);
    case Arith::Minus: return make_number(env, (uint32_t)x - (uint32_t)y);
    case Arith::Times: return make_number(env, (uint32_t)x * (uint32_t)y);
    case Arith::Lt: return make_bool(env, x < y);
    case Arith::Gt: return make_bool(env, x > y);
    case Arith::Le: return make_bool(env, x <= y);
    case Arith::Ge: return make_bool(env, x >= y);
  }
  error_unreachable_code();
}

/* Quotient or remainder; division by zero gives the failure leaf. */
node_ptr number_division(node_ptr a, node_ptr b, void* e, bool want_quotient, const char* op)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (is_number(b) && number_value(b) == 0) {
    return ErrorMgr_failure_make(ErrorMgr_get(env), "Division by zero", ENC_FAILURE_DIV_BY_ZERO,
                                 current_line_number);
  }
  if (!is_number(a) || !is_number(b)) {
    ErrorMgr_error_not_suitable_constants(ErrorMgr_get(env), op, a, b);
  }
  const int64_t x = number_value(a), y = number_value(b);
  /* Computed on 64 bits: INT32_MIN / -1 does not overflow, and the result
     is then taken modulo 2 to the 32. */
  int64_t q = x / y, r = x % y;
  if (!opt_use_ansi_c_div_op(OptsHandler_get(env)) && r < 0) {
    r += y;
    q -= 1;
  }
  return make_number(env, (uint32_t)(want_quotient ? q : r));
}

/* A set as a list: Nil stays empty, an element becomes a one-element
   (temporary, fresh) list. */
node_ptr as_list(NodeMgr_ptr nodes, node_ptr s, bool* temporary)
{
  *temporary = false;
  if (s == Nil || node_get_type(s) == CONS) return s;
  *temporary = true;
  return NodeMgr_cons(nodes, s, Nil);
}

}  // namespace

node_ptr enc_op_failure_here(KavloEnv_ptr env, const char* message, int kind)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  node_ptr current = ErrorMgr_get_current_node(errmgr);
  const int line = current != Nil ? node_get_lineno(current) : current_line_number;
  return ErrorMgr_failure_make(errmgr, message, kind, line);
}

node_ptr const_op_and(node_ptr a, node_ptr b, void* env) { return bool_binary(a, b, env, ExprMgr_and, "&"); }
node_ptr const_op_or(node_ptr a, node_ptr b, void* env) { return bool_binary(a, b, env, ExprMgr_or, "|"); }
node_ptr const_op_iff(node_ptr a, node_ptr b, void* env) { return bool_binary(a, b, env, ExprMgr_iff, "<->"); }
node_ptr const_op_xor(node_ptr a, node_ptr b, void* env) { return bool_binary(a, b, env, ExprMgr_xor, "xor"); }
node_ptr const_op_implies(node_ptr a, node_ptr b, void* env)
{
  return bool_binary(a, b, env, ExprMgr_implies, "implies");
}

node_ptr const_op_not(node_ptr a, node_ptr, void* e)
{
  if (a != Nil && node_is_failure(a)) return a;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (!is_bool_const(a)) ErrorMgr_error_not_suitable_constant(ErrorMgr_get(env), "!", a);
  return ExprMgr_not(ExprMgr_get(env), a);
}

node_ptr const_op_equal(node_ptr a, node_ptr b, void* env)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  return make_bool(KAVLO_ENV(env), a == b);
}

node_ptr const_op_not_equal(node_ptr a, node_ptr b, void* env)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  return make_bool(KAVLO_ENV(env), a != b);
}

node_ptr const_op_lt(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Lt, "<"); }
node_ptr const_op_gt(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Gt, ">"); }
node_ptr const_op_le(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Le, "<="); }
node_ptr const_op_ge(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Ge, ">="); }
node_ptr const_op_plus(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Plus, "+"); }
node_ptr const_op_minus(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Minus, "-"); }
node_ptr const_op_times(node_ptr a, node_ptr b, void* env) { return number_binary(a, b, env, Arith::Times, "*"); }

node_ptr const_op_negate(node_ptr a, node_ptr, void* e)
{
  if (a != Nil && node_is_failure(a)) return a;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (!is_number(a)) ErrorMgr_error_not_suitable_constant(ErrorMgr_get(env), "- (unary)", a);
  return make_number(env, 0u - (uint32_t)number_value(a));
}

node_ptr const_op_divide(node_ptr a, node_ptr b, void* env) { return number_division(a, b, env, true, "/"); }
node_ptr const_op_mod(node_ptr a, node_ptr b, void* env) { return number_division(a, b, env, false, "mod"); }

node_ptr const_op_bit_range(node_ptr a, node_ptr b, void* e)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  KavloEnv_ptr env = KAVLO_ENV(e);
  if (!is_number(a) || !is_number(b)) {
    ErrorMgr_error_not_suitable_constants(ErrorMgr_get(env), "bit-selection-range", a, b);
  }
  return NodeMgr_find_node(NodeMgr_get(env), RANGE, a, b);
}

node_ptr const_op_union(node_ptr a, node_ptr b, void* e)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  if (a == Nil) return b;
  if (b == Nil) return a;
  NodeMgr_ptr nodes = NodeMgr_get(KAVLO_ENV(e));
  bool tmp_a, tmp_b;
  node_ptr la = as_list(nodes, a, &tmp_a);
  node_ptr lb = as_list(nodes, b, &tmp_b);
  /* Merge by increasing address into a fresh list, reversed. */
  node_ptr merged = Nil;
  node_ptr x = la, y = lb;
  while (x != Nil || y != Nil) {
    node_ptr take;
    if (y == Nil || (x != Nil && (uintptr_t)node_get_left(x) < (uintptr_t)node_get_left(y))) {
      take = node_get_left(x);
      x = node_get_right(x);
    }
    else if (x == Nil || (uintptr_t)node_get_left(y) < (uintptr_t)node_get_left(x)) {
      take = node_get_left(y);
      y = node_get_right(y);
    }
    else {
      take = node_get_left(x);
      x = node_get_right(x);
      y = node_get_right(y);
    }
    merged = NodeMgr_cons(nodes, take, merged);
  }
  node_ptr result = Nil;
  for (node_ptr c = merged; c != Nil; c = node_get_right(c)) {
    result = NodeMgr_find_node(nodes, CONS, node_get_left(c), result);
  }
  NodeMgr_free_list(nodes, merged);
  if (tmp_a) NodeMgr_free_list(nodes, la);
  if (tmp_b) NodeMgr_free_list(nodes, lb);
  return result;
}

node_ptr const_op_setin(node_ptr a, node_ptr b, void* e)
{
  node_ptr f = failure_of(a, b);
  if (f != Nil) return f;
  KavloEnv_ptr env = KAVLO_ENV(e);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  bool tmp_a, tmp_b;
  node_ptr la = as_list(nodes, a, &tmp_a);
  node_ptr lb = as_list(nodes, b, &tmp_b);
  bool all = true;
  for (node_ptr x = la; x != Nil && all; x = node_get_right(x)) {
    all = node_list_contains(node_get_left(x), lb) != 0;
  }
  if (tmp_a) NodeMgr_free_list(nodes, la);
  if (tmp_b) NodeMgr_free_list(nodes, lb);
  return make_bool(env, all);
}
