/* Boolean-word operators: word arithmetic and logic over lists of bit
   expressions, simplified through the expression manager. */
#include <vector>

#include "base/core/enc/operators.h"
#include "base/core/enc/operatorsInt.h"
#include "base/core/utils/WordNumberMgr.h"

namespace {

/* Bits least significant first. */
using Bits = std::vector<node_ptr>;

bool is_word_constant(node_ptr w)
{
  return w != Nil && (node_get_type(w) == NUMBER_UNSIGNED_WORD || node_get_type(w) == NUMBER_SIGNED_WORD);
}

/* The boolean word of w: w itself, or the word of a constant's bits. Any
   other node cannot reach the word operators. */
node_ptr as_bool_word(node_ptr w, KavloEnv_ptr env)
{
  if (w != Nil && node_get_type(w) == UNSIGNED_WORD) return w;
  if (is_word_constant(w)) return node_word_make_from_number(WordNumber_ptr(node_get_left(w)), env);
  error_unreachable_code();
}

Bits bits_of(node_ptr word, KavloEnv_ptr env)
{
  word = as_bool_word(word, env);
  Bits bits;
  for (node_ptr l = node_get_left(word); l != Nil; l = node_get_right(l)) bits.push_back(node_get_left(l));
  return Bits(bits.rbegin(), bits.rend());
}

/* A shared list of the bits, most significant first. */
node_ptr list_of(const Bits& bits, KavloEnv_ptr env)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr list = Nil;
  for (node_ptr b : bits) list = NodeMgr_find_node(nodes, CONS, b, list);
  return list;
}

node_ptr word_of(const Bits& bits, KavloEnv_ptr env)
{
  return node_word_make(list_of(bits, env), (int)bits.size(), env);
}

/* Both operands as bit vectors of the same width. */
void operand_bits(node_ptr a, node_ptr b, KavloEnv_ptr env, Bits* x, Bits* y)
{
  *x = bits_of(a, env);
  *y = bits_of(b, env);
  if (x->size() != y->size()) error_unreachable_code();
}

node_ptr expr_true(KavloEnv_ptr env) { return ExprMgr_true(ExprMgr_get(env)); }
node_ptr expr_false(KavloEnv_ptr env) { return ExprMgr_false(ExprMgr_get(env)); }

/* One ripple-carry step: returns the sum bit, updates the carry. */
node_ptr full_add(ExprMgr_ptr e, node_ptr x, node_ptr y, node_ptr* carry)
{
  node_ptr t = ExprMgr_xor(e, x, y);
  node_ptr sum = ExprMgr_xor(e, t, *carry);
  *carry = ExprMgr_or(e, ExprMgr_and(e, x, y), ExprMgr_and(e, t, *carry));
  return sum;
}

Bits ripple(const Bits& a, const Bits& b, node_ptr carry_in, node_ptr* carry_out, KavloEnv_ptr env)
{
  ExprMgr_ptr e = ExprMgr_get(env);
  node_ptr carry = carry_in;
  Bits sum;
  for (size_t i = 0; i < a.size(); i++) sum.push_back(full_add(e, a[i], b[i], &carry));
  if (carry_out != NULL) *carry_out = carry;
  return sum;
}

/* Bitwise ITE(cond, t[i], e[i]). */
Bits select(node_ptr cond, const Bits& t, const Bits& e, KavloEnv_ptr env)
{
  Bits r;
  for (size_t i = 0; i < t.size(); i++) r.push_back(ExprMgr_ite(ExprMgr_get(env), cond, t[i], e[i], NULL));
  return r;
}

/* Every bit guarded by "the divisor is not zero", else the failure. */
void guard_division(node_ptr divisor, Bits* q, Bits* r, KavloEnv_ptr env)
{
  node_ptr nz = node_word_any_bit(divisor, env);
  node_ptr f = enc_op_failure_here(env, "Division by zero", ENC_FAILURE_DIV_BY_ZERO);
  const Bits fail(q->size(), f);
  *q = select(nz, *q, fail, env);
  *r = select(nz, *r, fail, env);
}

}  // namespace

node_ptr node_word_make(node_ptr list, int width, KavloEnv_ptr env)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  return NodeMgr_find_node(nodes, UNSIGNED_WORD, list, NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(width), Nil));
}

node_ptr node_word_make_repeated(node_ptr e, int n, KavloEnv_ptr env)
{
  return word_of(Bits((size_t)n, e), env);
}

node_ptr node_word_make_from_number(WordNumber_ptr number, KavloEnv_ptr env)
{
  Bits bits;
  for (int i = 0; i < WordNumber_get_width(number); i++) {
    bits.push_back(WordNumber_get_bit(number, i) ? expr_true(env) : expr_false(env));
  }
  return word_of(bits, env);
}

node_ptr node_word_make_from_int(int value, int width, KavloEnv_ptr env)
{
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  /* The pattern of the value cut to the width. */
  uint64_t pattern = (uint64_t)(int64_t)value;
  if (width < 64) pattern &= (((uint64_t)1) << width) - 1;
  return node_word_make_from_number(WordNumberMgr_integer_to_word_number(words, pattern, width), env);
}

node_ptr node_word_make_from_array(array_t* bits, KavloEnv_ptr env)
{
  Bits v;
  for (int i = 0; i < array_n(bits); i++) v.push_back(array_fetch(node_ptr, bits, i));
  return word_of(v, env);
}

array_t* node_word_bits_to_array(node_ptr word, KavloEnv_ptr env)
{
  const Bits bits = bits_of(word, env);
  array_t* res = array_alloc(sizeof(node_ptr), (int)bits.size());
  for (node_ptr b : bits) array_insert_last(node_ptr, res, b);
  return res;
}

int node_word_width(node_ptr word)
{
  if (is_word_constant(word)) return WordNumber_get_width(WordNumber_ptr(node_get_left(word)));
  return NODE_TO_INT(node_get_left(node_get_right(word)));
}

node_ptr node_word_msb(node_ptr word) { return node_get_left(node_get_left(word)); }

node_ptr node_word_map_unary(node_ptr word, int type, KavloEnv_ptr env)
{
  Bits bits = bits_of(word, env);
  for (node_ptr& b : bits) {
    b = type == NOT ? ExprMgr_not(ExprMgr_get(env), b) : NodeMgr_find_node(NodeMgr_get(env), type, b, Nil);
  }
  return word_of(bits, env);
}

node_ptr node_word_map_attime(node_ptr word, int time, KavloEnv_ptr env)
{
  Bits bits = bits_of(word, env);
  for (node_ptr& b : bits) b = ExprMgr_attime(ExprMgr_get(env), b, time, NULL);
  return word_of(bits, env);
}

node_ptr node_word_bitwise_not(node_ptr word, KavloEnv_ptr env) { return node_word_map_unary(word, NOT, env); }

node_ptr node_word_apply_binary(node_ptr a, node_ptr b, int type, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  ExprMgr_ptr e = ExprMgr_get(env);
  for (size_t i = 0; i < x.size(); i++) {
    switch (type) {
      case IMPLIES: x[i] = ExprMgr_implies(e, x[i], y[i]); break;
      case IFF: x[i] = ExprMgr_iff(e, x[i], y[i]); break;
      case OR: x[i] = ExprMgr_or(e, x[i], y[i]); break;
      case XOR: x[i] = ExprMgr_xor(e, x[i], y[i]); break;
      case XNOR: x[i] = ExprMgr_xnor(e, x[i], y[i]); break;
      case AND: x[i] = ExprMgr_and(e, x[i], y[i]); break;
      default: x[i] = NodeMgr_find_node(NodeMgr_get(env), type, x[i], y[i]); break;
    }
  }
  return word_of(x, env);
}

node_ptr node_word_bitwise_and(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_apply_binary(a, b, AND, env); }
node_ptr node_word_bitwise_or(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_apply_binary(a, b, OR, env); }
node_ptr node_word_bitwise_xor(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_apply_binary(a, b, XOR, env); }
node_ptr node_word_bitwise_xnor(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_apply_binary(a, b, XNOR, env); }
node_ptr node_word_bitwise_implies(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_apply_binary(a, b, IMPLIES, env);
}
node_ptr node_word_bitwise_iff(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_apply_binary(a, b, IFF, env); }

node_ptr node_word_all_bits(node_ptr word, KavloEnv_ptr env)
{
  node_ptr acc = expr_true(env);
  for (node_ptr l = node_get_left(as_bool_word(word, env)); l != Nil; l = node_get_right(l)) {
    acc = ExprMgr_and(ExprMgr_get(env), acc, node_get_left(l));
  }
  return acc;
}

node_ptr node_word_any_bit(node_ptr word, KavloEnv_ptr env)
{
  node_ptr acc = expr_false(env);
  for (node_ptr l = node_get_left(as_bool_word(word, env)); l != Nil; l = node_get_right(l)) {
    acc = ExprMgr_or(ExprMgr_get(env), acc, node_get_left(l));
  }
  return acc;
}

node_ptr node_word_eq(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_all_bits(node_word_bitwise_iff(a, b, env), env);
}

node_ptr node_word_neq(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_any_bit(node_word_bitwise_xor(a, b, env), env);
}

node_ptr node_word_concatenation(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  node_ptr wa = as_bool_word(a, env), wb = as_bool_word(b, env);
  node_ptr list = node_list_append_copy(NodeMgr_get(env), node_get_left(wa), node_get_left(wb));
  return node_word_make(list, node_word_width(wa) + node_word_width(wb), env);
}

node_ptr node_word_bit_range(node_ptr word, node_ptr range, KavloEnv_ptr env)
{
  const int high = NODE_TO_INT(node_get_left(node_get_left(range)));
  const int low = NODE_TO_INT(node_get_left(node_get_right(range)));
  if (is_word_constant(word)) {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    WordNumber_ptr n = WordNumberMgr_bit_select(words, WordNumber_ptr(node_get_left(word)), high, low);
    return NodeMgr_find_node(NodeMgr_get(env), NUMBER_UNSIGNED_WORD, NODE_PTR(n), Nil);
  }
  const Bits bits = bits_of(word, env);
  if (low < 0 || high < low || high >= (int)bits.size()) error_unreachable_code();
  return word_of(Bits(bits.begin() + low, bits.begin() + high + 1), env);
}

node_ptr node_word_widen(node_ptr word, node_ptr times, boolean is_signed, KavloEnv_ptr env)
{
  Bits bits = bits_of(word, env);
  const int k = NODE_TO_INT(node_get_left(times));
  node_ptr fill = is_signed ? bits.back() : expr_false(env);
  bits.insert(bits.end(), (size_t)k, fill);
  return word_of(bits, env);
}

node_ptr node_word_adder(node_ptr a, node_ptr b, node_ptr carry_in, node_ptr* carry_out, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  return word_of(ripple(x, y, carry_in, carry_out, env), env);
}

node_ptr node_word_sum(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_adder(a, b, expr_false(env), NULL, env);
}

node_ptr node_word_difference(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_adder(a, node_word_bitwise_not(b, env), expr_true(env), NULL, env);
}

node_ptr node_word_negate(node_ptr a, KavloEnv_ptr env)
{
  node_ptr zero = node_word_make_repeated(expr_false(env), node_word_width(a), env);
  return node_word_adder(node_word_bitwise_not(a, env), zero, expr_true(env), NULL, env);
}

node_ptr node_word_unsigned_lt(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  node_ptr carry = Nil;
  node_word_adder(node_word_bitwise_not(a, env), b, expr_false(env), &carry, env);
  return carry;
}

node_ptr node_word_unsigned_le(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  node_ptr carry = Nil;
  node_word_adder(node_word_bitwise_not(a, env), b, expr_true(env), &carry, env);
  return carry;
}

node_ptr node_word_unsigned_gt(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_unsigned_lt(b, a, env); }
node_ptr node_word_unsigned_ge(node_ptr a, node_ptr b, KavloEnv_ptr env) { return node_word_unsigned_le(b, a, env); }

node_ptr node_word_signed_op(node_ptr a, node_ptr b, NodeWordCompare op, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  ExprMgr_ptr e = ExprMgr_get(env);
  node_ptr sa = x.back(), sb = y.back();
  node_ptr same = ExprMgr_and(e, ExprMgr_iff(e, sa, sb), op(a, b, env));
  return ExprMgr_or(e, same, ExprMgr_and(e, sa, ExprMgr_not(e, sb)));
}

node_ptr node_word_signed_lt(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_signed_op(a, b, node_word_unsigned_lt, env);
}
node_ptr node_word_signed_le(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_signed_op(a, b, node_word_unsigned_le, env);
}
node_ptr node_word_signed_gt(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_signed_op(b, a, node_word_unsigned_lt, env);
}
node_ptr node_word_signed_ge(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_signed_op(b, a, node_word_unsigned_le, env);
}

node_ptr node_word_times(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  ExprMgr_ptr e = ExprMgr_get(env);
  const size_t n = x.size();
  Bits p(n);
  for (size_t i = 0; i < n; i++) p[i] = ExprMgr_and(e, x[0], y[i]);
  for (size_t k = 1; k < n; k++) {
    node_ptr carry = expr_false(env);
    for (size_t m = 0; m + k < n; m++) {
      p[k + m] = full_add(e, p[k + m], ExprMgr_and(e, x[k], y[m]), &carry);
    }
  }
  return word_of(p, env);
}

node_ptr node_word_unsigned_divide_reminder(node_ptr a, node_ptr b, node_ptr* reminder, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  const size_t n = x.size();
  Bits r(n, expr_false(env)), q(n);
  for (size_t j = n; j-- > 0;) {
    r.insert(r.begin(), x[j]);
    r.pop_back();
    node_ptr g = word_of(r, env);
    node_ptr h = node_word_unsigned_ge(g, b, env);
    const Bits d = bits_of(node_word_difference(g, b, env), env);
    q[j] = h;
    r = select(h, d, r, env);
  }
  guard_division(b, &q, &r, env);
  if (reminder != NULL) *reminder = word_of(r, env);
  return word_of(q, env);
}

node_ptr node_word_signed_divide_reminder(node_ptr a, node_ptr b, node_ptr* reminder, KavloEnv_ptr env)
{
  Bits x, y;
  operand_bits(a, b, env, &x, &y);
  ExprMgr_ptr e = ExprMgr_get(env);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr sa = x.back(), sb = y.back();
  /* |a| and |b| as words of their own (not shared), given back after the
     division. */
  auto magnitude = [&](node_ptr w, node_ptr sign, const Bits& bits) {
    const Bits abs = select(sign, bits_of(node_word_negate(w, env), env), bits, env);
    node_ptr list = Nil;
    for (node_ptr bit : abs) list = NodeMgr_cons(nodes, bit, list);
    return NodeMgr_new_node(nodes, UNSIGNED_WORD, list, node_get_right(as_bool_word(w, env)));
  };
  node_ptr abs_a = magnitude(a, sa, x);
  node_ptr abs_b = magnitude(b, sb, y);
  node_ptr r = Nil;
  node_ptr q = node_word_unsigned_divide_reminder(abs_a, abs_b, &r, env);
  for (node_ptr w : {abs_a, abs_b}) {
    NodeMgr_free_list(nodes, node_get_left(w));
    NodeMgr_free_node(nodes, w);
  }
  if (reminder != NULL) {
    *reminder = word_of(select(sa, bits_of(node_word_negate(r, env), env), bits_of(r, env), env), env);
  }
  return word_of(select(ExprMgr_xor(e, sa, sb), bits_of(node_word_negate(q, env), env), bits_of(q, env), env), env);
}

node_ptr node_word_unsigned_quotient(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_unsigned_divide_reminder(a, b, NULL, env);
}

node_ptr node_word_unsigned_remainder(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  node_ptr r = Nil;
  node_word_unsigned_divide_reminder(a, b, &r, env);
  return r;
}

node_ptr node_word_signed_quotient(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  return node_word_signed_divide_reminder(a, b, NULL, env);
}

node_ptr node_word_signed_remainder(node_ptr a, node_ptr b, KavloEnv_ptr env)
{
  node_ptr r = Nil;
  node_word_signed_divide_reminder(a, b, &r, env);
  return r;
}
