/* The expression manager's comparisons and arithmetic.

   Integer constants fold with signed 32-bit two's-complement arithmetic:
   every result is computed in 64 bits (or unsigned 32 bits) and cut back to
   32 bits, so overflow wraps around and nothing traps (the smallest integer
   divided by -1 is itself, its remainder 0). */
#include <stdint.h>

#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/ExprMgr_private.h"

/* ------------------------------------------------------- comparisons */

namespace {

enum WordOrder { ORDER_LT, ORDER_GT, ORDER_LE, ORDER_GE };

/* The order of two word constants: unsigned when a is an unsigned word,
   signed otherwise. */
boolean word_order(node_ptr a, node_ptr b, WordOrder order)
{
  WordNumber_ptr x = expr_word(a);
  WordNumber_ptr y = expr_word(b);
  if (node_get_type(a) == NUMBER_UNSIGNED_WORD) {
    switch (order) {
      case ORDER_LT: return WordNumber_unsigned_less(x, y);
      case ORDER_GT: return WordNumber_unsigned_greater(x, y);
      case ORDER_LE: return WordNumber_unsigned_less_or_equal(x, y);
      case ORDER_GE: return WordNumber_unsigned_greater_or_equal(x, y);
    }
  }
  switch (order) {
    case ORDER_LT: return WordNumber_signed_less(x, y);
    case ORDER_GT: return WordNumber_signed_greater(x, y);
    case ORDER_LE: return WordNumber_signed_less_or_equal(x, y);
    case ORDER_GE: return WordNumber_signed_greater_or_equal(x, y);
  }
  error_unreachable_code();
}

boolean int_order(int a, int b, WordOrder order)
{
  switch (order) {
    case ORDER_LT: return a < b;
    case ORDER_GT: return a > b;
    case ORDER_LE: return a <= b;
    case ORDER_GE: return a >= b;
  }
  error_unreachable_code();
}

node_ptr truth(const ExprMgr_ptr self, boolean value)
{
  return value ? self->expr_true : self->expr_false;
}

/* The folds common to the four orders: both integers or both words; Nil
   when neither applies. */
node_ptr fold_order(const ExprMgr_ptr self, node_ptr a, node_ptr b, WordOrder order)
{
  if (expr_is_number(a) && expr_is_number(b)) {
    return truth(self, int_order(expr_number_value(a), expr_number_value(b), order));
  }
  if (expr_is_word_constant(a) && expr_is_word_constant(b)) {
    return truth(self, word_order(a, b, order));
  }
  return Nil;
}

boolean is_unsigned_zero(node_ptr e)
{
  return expr_is_type(e, NUMBER_UNSIGNED_WORD) && WordNumber_is_zero(expr_word(e));
}

/* e is the largest word of its kind and width. */
boolean is_word_max(const ExprMgr_ptr self, node_ptr e)
{
  return expr_is_word_constant(e) &&
         e == ExprMgr_word_max_value(self, WordNumber_get_width(expr_word(e)),
                                     node_get_type(e));
}

/* The folds of EQUAL (equal is true) and NOTEQUAL (equal is false); Nil
   when no rule applies. */
node_ptr fold_equality(const ExprMgr_ptr self, node_ptr a, node_ptr b, SymbTable_ptr st,
                       boolean equal)
{
  const boolean at = ExprMgr_is_true(self, a), af = ExprMgr_is_false(self, a);
  const boolean bt = ExprMgr_is_true(self, b), bf = ExprMgr_is_false(self, b);
  if (a == b) return truth(self, equal);
  if ((at && bt) || (af && bf)) return truth(self, equal);
  if ((at && bf) || (af && bt)) return truth(self, !equal);
  if ((node_get_type(a) == NOT && node_get_left(a) == b) ||
      (node_get_type(b) == NOT && node_get_left(b) == a)) {
    return truth(self, !equal);
  }
  if (expr_is_number(a) && expr_is_number(b)) {
    return truth(self, (expr_number_value(a) == expr_number_value(b)) == equal);
  }
  if (expr_is_word_constant(a) && expr_is_word_constant(b)) {
    return truth(self, WordNumber_equal(expr_word(a), expr_word(b)) == equal);
  }
  if (st == NULL) return Nil;
  if (expr_st_is_constant(self, st, a) && expr_st_is_constant(self, st, b)) {
    return truth(self, !equal);
  }
  /* x = TRUE is x, x = FALSE is !x (and the reverse for NOTEQUAL) */
  if ((at || af) && expr_st_is_boolean(self, st, b)) {
    return at == equal ? b : ExprMgr_not(self, b);
  }
  if ((bt || bf) && expr_st_is_boolean(self, st, a)) {
    return bt == equal ? a : ExprMgr_not(self, a);
  }
  return Nil;
}

}  // namespace

Expr_ptr ExprMgr_equal(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                       SymbTable_ptr st)
{
  node_ptr res = fold_equality(self, a, b, st, true);
  return res != Nil ? res : expr_mgr_node(self, EQUAL, a, b);
}

Expr_ptr ExprMgr_notequal(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                          SymbTable_ptr st)
{
  node_ptr res = fold_equality(self, a, b, st, false);
  return res != Nil ? res : expr_mgr_node(self, NOTEQUAL, a, b);
}

Expr_ptr ExprMgr_lt(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a == b) return self->expr_false;
  node_ptr res = fold_order(self, a, b, ORDER_LT);
  if (res != Nil) return res;
  if (expr_is_word_constant(a) && !expr_is_word_constant(b) && is_word_max(self, a)) {
    return self->expr_false;
  }
  if (is_unsigned_zero(b) && !expr_is_word_constant(a)) return self->expr_false;
  return expr_mgr_node(self, LT, a, b);
}

Expr_ptr ExprMgr_simplify_lt(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                             const Expr_ptr b)
{
  UNUSED_PARAM(st);
  return ExprMgr_lt(self, a, b);
}

Expr_ptr ExprMgr_gt(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a == b) return self->expr_false;
  node_ptr res = fold_order(self, a, b, ORDER_GT);
  if (res != Nil) return res;
  if (expr_is_word_constant(b) && !expr_is_word_constant(a) && is_word_max(self, b)) {
    return self->expr_false;
  }
  if (is_unsigned_zero(a) && !expr_is_word_constant(b)) return self->expr_false;
  return expr_mgr_node(self, GT, a, b);
}

Expr_ptr ExprMgr_simplify_gt(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                             const Expr_ptr b)
{
  UNUSED_PARAM(st);
  return ExprMgr_gt(self, a, b);
}

Expr_ptr ExprMgr_le(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                    SymbTable_ptr st)
{
  if (a == b) return self->expr_true;
  node_ptr res = fold_order(self, a, b, ORDER_LE);
  if (res != Nil) return res;
  if (is_unsigned_zero(a) && !expr_is_word_constant(b)) return self->expr_true;
  if (is_unsigned_zero(b) && !expr_is_word_constant(a)) return ExprMgr_equal(self, a, b, st);
  if (is_word_max(self, b) && !expr_is_word_constant(a)) return self->expr_true;
  return expr_mgr_node(self, LE, a, b);
}

Expr_ptr ExprMgr_ge(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                    SymbTable_ptr st)
{
  if (a == b) return self->expr_true;
  node_ptr res = fold_order(self, a, b, ORDER_GE);
  if (res != Nil) return res;
  if (is_unsigned_zero(a) && !expr_is_word_constant(b)) return ExprMgr_equal(self, a, b, st);
  if (is_word_max(self, a) && !expr_is_word_constant(b)) return self->expr_true;
  if (is_unsigned_zero(b) && !expr_is_word_constant(a)) return self->expr_true;
  return expr_mgr_node(self, GE, a, b);
}

/* -------------------------------------------------------- arithmetic */

namespace {

typedef WordNumber_ptr (*WordBinop)(WordNumberMgr_ptr, WordNumber_ptr, WordNumber_ptr);

node_ptr fold_words(const ExprMgr_ptr self, WordBinop op, node_ptr a, node_ptr b)
{
  return expr_mgr_word_node(self, node_get_type(a), op(self->words, expr_word(a), expr_word(b)));
}

boolean is_word_zero(node_ptr e)
{
  return expr_is_word_constant(e) && WordNumber_is_zero(expr_word(e));
}

int64_t num(node_ptr e) { return expr_number_value(e); }

/* Quotient and remainder truncated toward zero, in 64 bits: no operand
   pair of 32-bit values traps. */
int64_t int_quotient(node_ptr a, node_ptr b) { return num(a) / num(b); }
int64_t int_remainder(node_ptr a, node_ptr b) { return num(a) % num(b); }

/* The word quotient or remainder of two word constants of one kind; a zero
   divisor is an error; words of different widths are not folded (Nil). */
node_ptr fold_word_division(const ExprMgr_ptr self, node_ptr a, node_ptr b, boolean quotient)
{
  if (WordNumber_is_zero(expr_word(b))) ErrorMgr_error_div_by_zero(self->errors, b);
  if (!expr_are_foldable_words(a, b)) return Nil;
  const boolean is_unsigned = node_get_type(a) == NUMBER_UNSIGNED_WORD;
  WordBinop op = quotient ? (is_unsigned ? WordNumberMgr_unsigned_divide
                                         : WordNumberMgr_signed_divide)
                          : (is_unsigned ? WordNumberMgr_unsigned_mod
                                         : WordNumberMgr_signed_mod);
  return fold_words(self, op, a, b);
}

}  // namespace

Expr_ptr ExprMgr_plus(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_number(a) && expr_is_number(b)) return expr_mgr_int_node(self, num(a) + num(b));
  if (expr_are_foldable_words(a, b)) return fold_words(self, WordNumberMgr_plus, a, b);
  if (is_word_zero(a)) return b;
  if (!expr_is_number(a) && expr_is_number(b)) {
    return num(b) == 0 ? a : expr_mgr_node(self, PLUS, a, b);
  }
  if (ExprMgr_is_number(self, a, 0)) return b;
  if (is_word_zero(b)) return a;
  return expr_mgr_node(self, PLUS, a, b);
}

Expr_ptr ExprMgr_minus(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_number(a) && expr_is_number(b)) return expr_mgr_int_node(self, num(a) - num(b));
  if (expr_are_foldable_words(a, b)) return fold_words(self, WordNumberMgr_minus, a, b);
  if (is_word_zero(a)) return ExprMgr_unary_minus(self, b);
  if (!expr_is_number(a) && expr_is_number(b)) {
    return num(b) == 0 ? a : expr_mgr_node(self, MINUS, a, b);
  }
  if (ExprMgr_is_number(self, a, 0)) return ExprMgr_unary_minus(self, b);
  if (is_word_zero(b)) return a;
  return expr_mgr_node(self, MINUS, a, b);
}

Expr_ptr ExprMgr_unary_minus(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (expr_is_number(a)) return expr_mgr_int_node(self, -num(a));
  if (node_get_type(a) == UMINUS) return node_get_left(a);
  if (expr_is_word_constant(a)) {
    return expr_mgr_word_node(self, node_get_type(a),
                              WordNumberMgr_unary_minus(self->words, expr_word(a)));
  }
  return expr_mgr_node(self, UMINUS, a, Nil);
}

/* times with the integer operand n and the other operand x */
static Expr_ptr expr_mgr_times_by_number(const ExprMgr_ptr self, node_ptr n, node_ptr x,
                                         node_ptr a, node_ptr b)
{
  if (num(n) == 0) return ExprMgr_number(self, 0);
  if (is_word_zero(x)) return x;
  if (num(n) == 1) return x;
  return expr_mgr_node(self, TIMES, a, b);
}

Expr_ptr ExprMgr_times(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_number(a) && expr_is_number(b)) {
    /* 32-bit unsigned product: wraps without overflow */
    return expr_mgr_int_node(self, (uint32_t)num(a) * (uint32_t)num(b));
  }
  if (expr_are_foldable_words(a, b)) return fold_words(self, WordNumberMgr_times, a, b);
  if (expr_is_number(a)) return expr_mgr_times_by_number(self, a, b, a, b);
  if (expr_is_number(b)) return expr_mgr_times_by_number(self, b, a, a, b);
  if (is_word_zero(a)) return a;
  if (is_word_zero(b)) return b;
  return expr_mgr_node(self, TIMES, a, b);
}

Expr_ptr ExprMgr_divide(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_number(a) && expr_is_number(b)) {
    if (num(b) != 0) return expr_mgr_int_node(self, int_quotient(a, b));
    ErrorMgr_warning(self->errors, "There is a division by 0");
    return expr_mgr_node(self, DIVIDE, a, b);
  }
  if (expr_are_words_of_one_kind(a, b)) {
    node_ptr res = fold_word_division(self, a, b, true);
    if (res != Nil) return res;
  }
  else if (ExprMgr_is_number(self, b, 1)) {
    return a;
  }
  else if (ExprMgr_is_number(self, a, 0)) {
    return a;
  }
  return expr_mgr_node(self, DIVIDE, a, b);
}

Expr_ptr ExprMgr_mod(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_number(a) && expr_is_number(b)) {
    if (num(b) == 0) ErrorMgr_error_div_by_zero(self->errors, b);
    return expr_mgr_int_node(self, int_remainder(a, b));
  }
  if (expr_are_words_of_one_kind(a, b)) {
    node_ptr res = fold_word_division(self, a, b, false);
    if (res != Nil) return res;
  }
  return expr_mgr_node(self, MOD, a, b);
}
