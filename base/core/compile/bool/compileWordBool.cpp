/* The word half of the booleaniser: word operators, conditionals of word
   type, shifts, rotations, casts and resizings turned into vectors of bit
   expressions. Constants are folded on word numbers; other operands are
   combined with the bit-level word operators of the encodings. */
#include <stdint.h>

#include "base/core/compile/compile.h"
#include "base/core/compile/bool/compileBoolInt.h"
#include "base/core/enc/operators.h"

namespace {

node_ptr car(node_ptr n) { return node_get_left(n); }
node_ptr cdr(node_ptr n) { return node_get_right(n); }

WordNumber_ptr word_number(node_ptr constant) { return WordNumber_ptr(car(constant)); }

node_ptr make_constant(const BoolEval& b, int kind, WordNumber_ptr value)
{
  return b.find(kind, NODE_PTR(value));
}

/* A word expression: constants become words of constant bits. */
node_ptr as_word(const BoolEval& b, node_ptr w)
{
  if (compile_bool_is_word_constant(w)) return node_word_make_from_number(word_number(w), b.env);
  return w;
}

int width_of(node_ptr w) { return node_word_width(w); }

BoolBits bits_of(const BoolEval& b, node_ptr w)
{
  BoolBits bits;
  array_t* array = node_word_bits_to_array(as_word(b, w), b.env);
  for (int i = 0; i < array_n(array); ++i) bits.push_back(array_fetch(node_ptr, array, i));
  array_free(array);
  return bits;
}

/* The word of bits given least significant first. */
node_ptr word_of_bits(const BoolEval& b, const BoolBits& bits)
{
  node_ptr list = Nil;
  for (node_ptr bit : bits) list = b.find(CONS, bit, list);
  return node_word_make(list, (int)bits.size(), b.env);
}

/* 2^m - 1 without overflow, capped above any word width. */
int64_t max_amount(int m) { return m >= 62 ? INT64_MAX : (((int64_t)1) << m) - 1; }

/* ---------------------------------------------------------- binary folds */

node_ptr fold_binary(const BoolEval& b, int op, node_ptr l, node_ptr r, boolean is_unsigned)
{
  WordNumber_ptr x = word_number(l);
  WordNumber_ptr y = word_number(r);
  WordNumberMgr_ptr wm = b.words;
  const int kind = node_get_type(l);
  switch (op) {
    case EQDEF:
    case EQUAL: return b.truth(WordNumber_equal(x, y));
    case NOTEQUAL: return b.truth(WordNumber_not_equal(x, y));
    case LT:
      return b.truth(is_unsigned ? WordNumber_unsigned_less(x, y) : WordNumber_signed_less(x, y));
    case GT:
      return b.truth(is_unsigned ? WordNumber_unsigned_greater(x, y)
                                 : WordNumber_signed_greater(x, y));
    case LE:
      return b.truth(is_unsigned ? WordNumber_unsigned_less_or_equal(x, y)
                                 : WordNumber_signed_less_or_equal(x, y));
    case GE:
      return b.truth(is_unsigned ? WordNumber_unsigned_greater_or_equal(x, y)
                                 : WordNumber_signed_greater_or_equal(x, y));
    case IMPLIES: return make_constant(b, kind, WordNumberMgr_implies(wm, x, y));
    case IFF: return make_constant(b, kind, WordNumberMgr_iff(wm, x, y));
    case OR: return make_constant(b, kind, WordNumberMgr_or(wm, x, y));
    case XOR: return make_constant(b, kind, WordNumberMgr_xor(wm, x, y));
    case XNOR: return make_constant(b, kind, WordNumberMgr_xnor(wm, x, y));
    case AND: return make_constant(b, kind, WordNumberMgr_and(wm, x, y));
    case PLUS: return make_constant(b, kind, WordNumberMgr_plus(wm, x, y));
    case MINUS: return make_constant(b, kind, WordNumberMgr_minus(wm, x, y));
    case TIMES: return make_constant(b, kind, WordNumberMgr_times(wm, x, y));
    case DIVIDE:
      return make_constant(b, kind, is_unsigned ? WordNumberMgr_unsigned_divide(wm, x, y)
                                                : WordNumberMgr_signed_divide(wm, x, y));
    case MOD:
      return make_constant(b, kind, is_unsigned ? WordNumberMgr_unsigned_mod(wm, x, y)
                                                : WordNumberMgr_signed_mod(wm, x, y));
    case CONCATENATION:
      return make_constant(b, NUMBER_UNSIGNED_WORD, WordNumberMgr_concatenate(wm, x, y));
    default:
      ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur_binary: illegal word expression");
  }
}

node_ptr bits_binary(const BoolEval& b, int op, node_ptr l, node_ptr r, boolean is_unsigned)
{
  KavloEnv_ptr env = b.env;
  switch (op) {
    case EQDEF:
    case EQUAL: return node_word_eq(l, r, env);
    case NOTEQUAL: return node_word_neq(l, r, env);
    case LT: return is_unsigned ? node_word_unsigned_lt(l, r, env) : node_word_signed_lt(l, r, env);
    case GT: return is_unsigned ? node_word_unsigned_gt(l, r, env) : node_word_signed_gt(l, r, env);
    case LE: return is_unsigned ? node_word_unsigned_le(l, r, env) : node_word_signed_le(l, r, env);
    case GE: return is_unsigned ? node_word_unsigned_ge(l, r, env) : node_word_signed_ge(l, r, env);
    case IMPLIES: return node_word_bitwise_implies(l, r, env);
    case IFF: return node_word_bitwise_iff(l, r, env);
    case OR: return node_word_bitwise_or(l, r, env);
    case XOR: return node_word_bitwise_xor(l, r, env);
    case XNOR: return node_word_bitwise_xnor(l, r, env);
    case AND: return node_word_bitwise_and(l, r, env);
    case PLUS: return node_word_sum(l, r, env);
    case MINUS: return node_word_difference(l, r, env);
    case TIMES: return node_word_times(l, r, env);
    case DIVIDE:
      return is_unsigned ? node_word_unsigned_quotient(l, r, env)
                         : node_word_signed_quotient(l, r, env);
    case MOD:
      return is_unsigned ? node_word_unsigned_remainder(l, r, env)
                         : node_word_signed_remainder(l, r, env);
    case CONCATENATION: return node_word_concatenation(l, r, env);
    default:
      ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur_binary: illegal expression");
  }
}

/* ---------------------------------------------------- shifts, rotations */

/* The amount of a shift or rotation: the booleanised right operand when
   its type is a word of an accepted signedness (a constant becoming its
   NUMBER), else the right operand as written. */
node_ptr shift_amount(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next,
                      boolean signed_accepted)
{
  SymbType_ptr type = b.type_of(cdr(expr), context);
  const boolean booleanise =
      type != NULL && (SymbType_is_unsigned_word(type) ||
                       (signed_accepted && SymbType_is_signed_word(type)));
  if (!booleanise) return cdr(expr);
  node_ptr s = expr2bexpr_recur(b, cdr(expr), context, in_next);
  if (!compile_bool_is_word_constant(s)) return s;
  WordNumber_ptr n = word_number(s);
  const int64_t value = node_get_type(s) == NUMBER_UNSIGNED_WORD
                            ? (int64_t)WordNumber_get_unsigned_value(n)
                            : WordNumber_get_signed_value(n);
  return b.number((int)value);
}

/* The constant value of an amount, when it has one. */
boolean constant_amount(node_ptr s, int64_t* k)
{
  switch (node_get_type(s)) {
    case FALSEEXP: *k = 0; return true;
    case TRUEEXP: *k = 1; return true;
    case NUMBER: *k = NODE_TO_INT(car(s)); return true;
    case NUMBER_UNSIGNED_WORD: *k = (int64_t)WordNumber_get_unsigned_value(word_number(s)); return true;
    case NUMBER_SIGNED_WORD: *k = WordNumber_get_signed_value(word_number(s)); return true;
    default: return false;
  }
}

/* The tests "amount = j" of a shift or rotation network: booleanised
   equalities for an integer amount, word equalities for a word one. */
class AmountTests {
 public:
  AmountTests(const BoolEval& b, node_ptr s, node_ptr context, boolean in_next)
      : b_(b), s_(s), context_(context), in_next_(in_next),
        is_word_(s != Nil && node_get_type(s) == UNSIGNED_WORD),
        m_(is_word_ ? width_of(s) : 0)
  {
  }
  boolean is_word() const { return is_word_; }
  int bits() const { return m_; }
  node_ptr recur(node_ptr e) const { return expr2bexpr_recur(b_, e, context_, in_next_); }
  /* Each test is built once for the whole network. */
  node_ptr equals(int j) const
  {
    if ((size_t)j >= tests_.size()) tests_.resize((size_t)j + 1, Nil);
    node_ptr& test = tests_[(size_t)j];
    if (test != Nil) return test;
    if (is_word_) test = node_word_eq(s_, node_word_make_from_int(j, m_, b_.env), b_.env);
    else test = recur(b_.find(EQUAL, s_, b_.number(j)));
    return test;
  }
  /* The highest amount tested: limit, or 2^m - 1 when lower. */
  int cap(int limit) const
  {
    return is_word_ && max_amount(m_) < limit ? (int)max_amount(m_) : limit;
  }

 private:
  const BoolEval& b_;
  node_ptr s_;
  node_ptr context_;
  boolean in_next_;
  boolean is_word_;
  int m_;
  mutable std::vector<node_ptr> tests_;
};

/* Output bit i: ite(s = 0, pick(i, 0), ite(s = 1, pick(i, 1), ... end)). */
template <typename Pick>
node_ptr network(const BoolEval& b, const AmountTests& tests, int n, node_ptr end,
                 const std::vector<int>& last, Pick pick)
{
  BoolBits out;
  for (int i = 0; i < n; ++i) {
    node_ptr acc = end;
    for (int j = last[i]; j >= 0; --j) {
      acc = ExprMgr_ite(b.exprs, tests.equals(j), pick(i, j), acc, b.st);
    }
    out.push_back(acc);
  }
  return word_of_bits(b, out);
}

/* -------------------------------------------------------- conditionals */

struct WordBranch {
  node_ptr cond;
  node_ptr value;
};

/* The bits of a branch value of the given width; a failure stands for
   every bit. */
BoolBits value_bits(const BoolEval& b, node_ptr value, int width)
{
  if (compile_bool_is_failure(value)) return BoolBits((size_t)width, value);
  return bits_of(b, value);
}

/* -------------------------------------------------------- word operations */

/* A constant NUMBER from a flattened expression. */
int constant_int(const BoolEval& b, node_ptr expr, node_ptr context)
{
  node_ptr c = Compile_flatten_to_constant_number(b.st, expr, context);
  if (c == Nil) ErrorMgr_error_not_constant_number(b.errmgr, expr);
  if (node_get_type(c) == NUMBER) return NODE_TO_INT(car(c));
  if (node_get_type(c) == NUMBER_UNSIGNED_WORD) {
    return (int)WordNumber_get_unsigned_value(word_number(c));
  }
  if (node_get_type(c) == NUMBER_SIGNED_WORD) return (int)WordNumber_get_signed_value(word_number(c));
  ErrorMgr_error_not_constant_number(b.errmgr, expr);
}

node_ptr bit_range(const BoolEval& b, node_ptr w, int high, int low)
{
  return b.find(BIT_SELECTION, w, b.find(COLON, b.number(high), b.number(low)));
}

node_ptr word_resize(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  node_ptr w = car(expr);
  SymbType_ptr type = b.type_of(w, context);
  if (!compile_bool_is_valid_type(type) || !SymbType_is_word(type)) {
    ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur: type = %d\n", node_get_type(expr));
  }
  const int k = constant_int(b, cdr(expr), context);
  const int u = SymbType_get_word_width(type);
  node_ptr target = w;
  if (k < u) {
    if (SymbType_is_signed_word(type)) {
      node_ptr sign = bit_range(b, w, u - 1, u - 1);
      /* One bit keeps the sign bit alone. */
      node_ptr body = k == 1 ? sign : b.find(CONCATENATION, sign, bit_range(b, w, k - 2, 0));
      target = b.find(CAST_SIGNED, body);
    }
    else {
      target = bit_range(b, w, k - 1, 0);
    }
  }
  else if (k > u) {
    target = b.find(EXTEND, w, b.number(k - u));
  }
  return expr2bexpr_recur(b, target, context, in_next);
}

}  // namespace

/* ----------------------------------------------------------------- unary */

node_ptr expr2bexpr_word_unary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  node_ptr operand = expr2bexpr_recur(b, car(expr), context, in_next);
  const int op = node_get_type(expr);
  if (op != UMINUS && op != NOT) {
    ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur_unary: illegal expression");
  }
  if (compile_bool_is_word_constant(operand)) {
    WordNumber_ptr n = word_number(operand);
    return make_constant(b, node_get_type(operand),
                         op == UMINUS ? WordNumberMgr_unary_minus(b.words, n)
                                      : WordNumberMgr_not(b.words, n));
  }
  ErrorMgr_set_current_node(b.errmgr, expr);
  return op == UMINUS ? node_word_negate(operand, b.env) : node_word_bitwise_not(operand, b.env);
}

/* ---------------------------------------------------------------- binary */

node_ptr expr2bexpr_word_binary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next,
                                SymbType_ptr left_type, SymbType_ptr right_type)
{
  node_ptr left = car(expr);
  node_ptr right = cdr(expr);
  if (SymbType_is_boolean(right_type)) {
    right = b.find(CAST_WORD1, right);
  }
  else if (SymbType_is_boolean(left_type)) {
    left = b.find(CAST_WORD1, left);
    left_type = right_type;
  }
  node_ptr l = expr2bexpr_recur(b, left, context, in_next);
  node_ptr r = expr2bexpr_recur(b, right, context, in_next);
  const int op = node_get_type(expr);
  const boolean is_unsigned = SymbType_is_unsigned_word(left_type);
  if (compile_bool_is_word_constant(l) && compile_bool_is_word_constant(r)) {
    return fold_binary(b, op, l, r, is_unsigned);
  }
  l = as_word(b, l);
  r = as_word(b, r);
  ErrorMgr_set_current_node(b.errmgr, expr);
  return bits_binary(b, op, l, r, is_unsigned);
}

/* ---------------------------------------------------------- conditionals */

node_ptr expr2bexpr_word_conditional(const BoolEval& b, node_ptr expr, node_ptr context,
                                     boolean in_next)
{
  auto recur = [&](node_ptr e) { return expr2bexpr_recur(b, e, context, in_next); };
  auto value_of = [&](node_ptr e) { return as_word(b, recur(e)); };

  std::vector<WordBranch> kept;
  node_ptr fallback = Nil; /* the default word, or a failure node */
  int width = -1;
  node_ptr e = expr;
  for (; compile_bool_is_conditional(e); e = cdr(e)) {
    node_ptr cond = recur(car(car(e)));
    if (ExprMgr_is_false(b.exprs, cond)) continue;
    node_ptr value = value_of(cdr(car(e)));
    if (width < 0 && !compile_bool_is_failure(value)) width = width_of(value);
    if (ExprMgr_is_true(b.exprs, cond)) {
      fallback = value;
      break;
    }
    kept.push_back({cond, value});
  }
  if (!compile_bool_is_conditional(e)) {
    fallback = compile_bool_is_failure(e) ? e : value_of(e);
    if (width < 0 && !compile_bool_is_failure(fallback)) width = width_of(fallback);
  }
  if (compile_bool_is_failure(fallback) && kept.empty()) {
    ErrorMgr_report_error_with_node(
        b.errmgr, expr,
        "Error: in conditional expression all conditions are false and there is no default case :  ");
  }
  if (width < 0) {
    /* every value fails: the width comes from the type */
    width = SymbType_get_word_width(b.type_of(expr, context));
  }

  const BoolBits fallback_bits = value_bits(b, fallback, width);
  std::vector<BoolBits> kept_bits;
  for (const WordBranch& branch : kept) kept_bits.push_back(value_bits(b, branch.value, width));
  BoolBits out;
  for (int i = 0; i < width; ++i) {
    node_ptr acc = fallback_bits[i];
    for (size_t k = kept.size(); k-- > 0;) {
      acc = ExprMgr_ite(b.exprs, kept[k].cond, kept_bits[k][i], acc, b.st);
    }
    out.push_back(acc);
  }
  return word_of_bits(b, out);
}

/* ------------------------------------------------------ shifts, rotations */

namespace {

/* The booleanised operands of a shift or rotation. */
struct ShiftOperands {
  SymbType_ptr type; /* of the shifted word */
  node_ptr w;
  int n;
  node_ptr s;
  /* both constant, amount k >= 0 */
  boolean folds;
  int64_t k;
};

ShiftOperands shift_operands(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next,
                             const char* invalid_type, boolean signed_amount)
{
  ShiftOperands ops;
  ops.type = b.type_of(car(expr), context);
  if (!compile_bool_is_valid_type(ops.type)) ErrorMgr_internal_error(b.errmgr, "%s", invalid_type);
  ops.w = expr2bexpr_recur(b, car(expr), context, in_next);
  ops.n = width_of(ops.w);
  ops.s = shift_amount(b, expr, context, in_next, signed_amount);
  ops.k = 0;
  ops.folds = compile_bool_is_word_constant(ops.w) && constant_amount(ops.s, &ops.k) && ops.k >= 0;
  return ops;
}

/* The failure of an out-of-range amount, the operation recorded as the
   current node. */
node_ptr out_of_range(const BoolEval& b, node_ptr expr, const char* message)
{
  ErrorMgr_set_current_node(b.errmgr, expr);
  return ErrorMgr_failure_make(b.errmgr, message, 3, node_get_lineno(expr));
}

}  // namespace

node_ptr expr2bexpr_shift(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  const boolean is_left = node_get_type(expr) == LSHIFT;
  const ShiftOperands ops =
      shift_operands(b, expr, context, in_next, "expr2bexpr_shift: operand has invalid type", false);
  const int n = ops.n;
  node_ptr s = ops.s;
  if (ops.folds) {
    if (ops.k == 0) return ops.w;
    if (ops.k > n) ErrorMgr_error_generic(b.errmgr, "Right operand of shift is out of range", expr);
    WordNumber_ptr x = word_number(ops.w);
    const int k = (int)ops.k;
    WordNumber_ptr folded = is_left ? WordNumberMgr_left_shift(b.words, x, k)
                            : node_get_type(ops.w) == NUMBER_UNSIGNED_WORD
                                ? WordNumberMgr_unsigned_right_shift(b.words, x, k)
                                : WordNumberMgr_signed_right_shift(b.words, x, k);
    return make_constant(b, node_get_type(ops.w), folded);
  }

  node_ptr failure = out_of_range(b, expr, "Right operand of shift operator is out of range");
  const BoolBits in = bits_of(b, ops.w);
  node_ptr fill =
      (!is_left && SymbType_is_signed_word(ops.type)) ? in[n - 1] : ExprMgr_false(b.exprs);
  AmountTests tests(b, s, context, in_next);
  node_ptr dflt = fill;
  if (!tests.is_word()) {
    node_ptr in_range = ExprMgr_and(b.exprs, tests.recur(b.find(GE, s, b.number(0))),
                                    tests.recur(b.find(LE, s, b.number(n))));
    dflt = ExprMgr_ite(b.exprs, in_range, fill, failure, b.st);
  }
  else if (n < max_amount(tests.bits())) {
    node_ptr in_range = node_word_unsigned_le(s, node_word_make_from_int(n, tests.bits(), b.env), b.env);
    dflt = ExprMgr_ite(b.exprs, in_range, fill, failure, b.st);
  }
  std::vector<int> last;
  for (int i = 0; i < n; ++i) last.push_back(tests.cap(is_left ? i : n - 1 - i));
  return network(b, tests, n, dflt, last,
                 [&](int i, int j) { return is_left ? in[i - j] : in[i + j]; });
}

node_ptr expr2bexpr_rotate(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  const boolean is_left = node_get_type(expr) == LROTATE;
  const ShiftOperands ops =
      shift_operands(b, expr, context, in_next, "expr2bexpr_rotate: operand has invalid type", true);
  const int n = ops.n;
  if (ops.folds) {
    if (ops.k == 0) return ops.w;
    WordNumber_ptr x = word_number(ops.w);
    return make_constant(b, node_get_type(ops.w),
                         is_left ? WordNumberMgr_left_rotate(b.words, x, (int)ops.k)
                                 : WordNumberMgr_right_rotate(b.words, x, (int)ops.k));
  }

  node_ptr failure = out_of_range(b, expr, "Right operand of rotate operation is out of range");
  const BoolBits in = bits_of(b, ops.w);
  AmountTests tests(b, ops.s, context, in_next);
  const std::vector<int> last((size_t)n, tests.cap(n));
  return network(b, tests, n, failure, last, [&](int i, int j) {
    return is_left ? in[((i - j) % n + n) % n] : in[(i + j) % n];
  });
}

/* ------------------------------------------------------- word operations */

node_ptr expr2bexpr_word_operation(const BoolEval& b, node_ptr expr, node_ptr context,
                                   boolean in_next)
{
  auto recur = [&](node_ptr e) { return expr2bexpr_recur(b, e, context, in_next); };
  const int kind = node_get_type(expr);
  switch (kind) {
    case BIT_SELECTION: {
      node_ptr range = cdr(expr);
      const int high = constant_int(b, car(range), context);
      const int low = constant_int(b, cdr(range), context);
      return node_word_bit_range(recur(car(expr)), b.find(COLON, b.number(high), b.number(low)),
                                 b.env);
    }
    case CAST_WORD1: {
      node_ptr bit = recur(car(expr));
      if (ExprMgr_is_true(b.exprs, bit) || ExprMgr_is_false(b.exprs, bit)) {
        const uint64_t value = ExprMgr_is_true(b.exprs, bit) ? 1 : 0;
        return make_constant(b, NUMBER_UNSIGNED_WORD,
                             WordNumberMgr_integer_to_word_number(b.words, value, 1));
      }
      return node_word_make_repeated(bit, 1, b.env);
    }
    case CAST_SIGNED:
    case CAST_UNSIGNED: {
      node_ptr w = recur(car(expr));
      const int wanted = kind == CAST_SIGNED ? NUMBER_SIGNED_WORD : NUMBER_UNSIGNED_WORD;
      if (compile_bool_is_word_constant(w) && node_get_type(w) != wanted) {
        return make_constant(b, wanted, word_number(w));
      }
      return w;
    }
    case EXTEND: {
      SymbType_ptr type = b.type_of(car(expr), context);
      const boolean is_signed = type != NULL && SymbType_is_signed_word(type);
      const int k = constant_int(b, cdr(expr), context);
      node_ptr w = recur(car(expr));
      if (compile_bool_is_word_constant(w)) {
        WordNumber_ptr x = word_number(w);
        return make_constant(b, node_get_type(w),
                             is_signed ? WordNumberMgr_signed_extend(b.words, x, k)
                                       : WordNumberMgr_unsigned_extend(b.words, x, k));
      }
      return node_word_widen(w, b.number(k), is_signed, b.env);
    }
    case WRESIZE:
      return word_resize(b, expr, context, in_next);
    case UWCONST:
    case SWCONST:
      return Compile_flatten_expression(b.st, expr, context);
    case CAST_TOINT: {
      node_ptr operand = Compile_flatten_expression(b.st, car(expr), context);
      SymbType_ptr type = b.type_of(operand, Nil);
      if (type == NULL || !SymbType_is_word(type)) {
        ErrorMgr_report_error(b.errmgr, "Number can not be casted to boolean");
      }
      return expr2bexpr_recur(b, Compile_word_to_int_expression(b.env, operand, type), Nil, in_next);
    }
    case COUNT:
      /* the flattened sum holds resolved names: no context any more */
      return expr2bexpr_recur(b, Compile_flatten_expression(b.st, expr, context), Nil, in_next);
    default:
      ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur: type = %d\n", kind);
  }
}
