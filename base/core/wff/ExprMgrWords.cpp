/* The expression manager's word constructors (shifts, rotations, bit
   selection, concatenation, extension, resizing, word-constant literals),
   casts, sets and ranges, the builders that never simplify, and the helpers
   over constants. */
#include <stdint.h>

#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/ExprMgr_private.h"

namespace {

int word_width(node_ptr e) { return WordNumber_get_width(expr_word(e)); }

/* The bits high down to low of a bit-list word (UNSIGNED_WORD or
   SIGNED_WORD: bits most significant first in a CONS list, the NUMBER width
   on the right), as an unsigned bit-list word; Nil when the list does not
   hold as many bits as the width says. */
node_ptr bit_list_selection(const ExprMgr_ptr self, node_ptr w, int high, int low)
{
  const int width = expr_number_value(node_get_right(w));
  std::vector<node_ptr> bits;
  for (node_ptr l = node_get_left(w); l != Nil; l = node_get_right(l)) {
    bits.push_back(node_get_left(l));
  }
  if ((int)bits.size() != width) return Nil;
  node_ptr list = Nil;
  /* bit i is the element at position width - 1 - i */
  for (int i = low; i <= high; ++i) {
    list = expr_mgr_node(self, CONS, bits[(size_t)(width - 1 - i)], list);
  }
  return expr_mgr_node(self, UNSIGNED_WORD, list, ExprMgr_number(self, high - low + 1));
}

boolean is_bit_list_word(node_ptr e)
{
  return expr_is_type(e, UNSIGNED_WORD) || expr_is_type(e, SIGNED_WORD);
}

/* The amount of a shift or rotation: a NUMBER, or a word constant read
   unsigned or signed by its kind; false for anything else. */
boolean read_amount(node_ptr n, int64_t* amount) { return expr_constant_as_int64(n, amount); }

typedef WordNumber_ptr (*WordShift)(WordNumberMgr_ptr, WordNumber_ptr, int);

Expr_ptr shift_or_rotate(const ExprMgr_ptr self, int type, node_ptr w, node_ptr n,
                         WordShift op, const char* range_error)
{
  int64_t amount;
  if (!expr_is_word_constant(w) || !read_amount(n, &amount)) {
    return expr_mgr_node(self, type, w, n);
  }
  if (amount == 0) return w;
  if (amount < 0) return expr_mgr_node(self, type, w, n);
  if (amount > word_width(w)) {
    ErrorMgr_error_generic(self->errors, range_error, n);
  }
  return expr_mgr_word_node(self, node_get_type(w), op(self->words, expr_word(w), (int)amount));
}

/* The constant the expression flattens to: through the table when one is
   given, otherwise the expression itself when it is already a constant. */
node_ptr flatten_constant(const ExprMgr_ptr self, SymbTable_ptr st, node_ptr e)
{
  if (st != NULL) return expr_st_flatten_to_constant(self, st, e);
  return expr_is_number(e) || expr_is_word_constant(e) ? e : Nil;
}

}  // namespace

/* -------------------------------------------- shifts and rotations */

Expr_ptr ExprMgr_left_shift(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n)
{
  return shift_or_rotate(self, LSHIFT, w, n, WordNumberMgr_left_shift,
                         "Right operand of shift is out of range");
}

Expr_ptr ExprMgr_right_shift(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n)
{
  WordShift op = expr_is_type(w, NUMBER_SIGNED_WORD) ? WordNumberMgr_signed_right_shift
                                                      : WordNumberMgr_unsigned_right_shift;
  return shift_or_rotate(self, RSHIFT, w, n, op, "Right operand of shift is out of range");
}

Expr_ptr ExprMgr_left_rotate(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n)
{
  return shift_or_rotate(self, LROTATE, w, n, WordNumberMgr_left_rotate,
                         "Right operand of rotate is out of range");
}

Expr_ptr ExprMgr_right_rotate(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n)
{
  return shift_or_rotate(self, RROTATE, w, n, WordNumberMgr_right_rotate,
                         "Right operand of rotate is out of range");
}

/* ------------------------------------------------------ bit selection */

Expr_ptr ExprMgr_bit_selection(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr range)
{
  node_ptr hi = node_get_left(range);
  node_ptr lo = node_get_right(range);
  if (expr_is_number(hi) && expr_is_number(lo)) {
    const int high = expr_number_value(hi);
    const int low = expr_number_value(lo);
    int width = -1;
    if (expr_is_word_constant(w)) width = word_width(w);
    else if (is_bit_list_word(w)) width = expr_number_value(node_get_right(w));
    /* bounds outside the word are left for the type checker to report */
    if (width > 0 && 0 <= low && low <= high && high < width) {
      if (expr_is_word_constant(w)) {
        return expr_mgr_word_node(self, NUMBER_UNSIGNED_WORD,
                                  WordNumberMgr_bit_select(self->words, expr_word(w), high, low));
      }
      node_ptr res = bit_list_selection(self, w, high, low);
      if (res != Nil) return res;
    }
  }
  return expr_mgr_node(self, BIT_SELECTION, w, range);
}

Expr_ptr ExprMgr_simplify_bit_selection(const ExprMgr_ptr self, SymbTable_ptr st,
                                        const Expr_ptr word, const Expr_ptr range)
{
  Expr_ptr w = word;
  while (st != NULL) {
    const int width = expr_st_unsigned_word_width(self, st, w);
    node_ptr hi = expr_st_flatten_to_constant(self, st, node_get_left(range));
    node_ptr lo = expr_st_flatten_to_constant(self, st, node_get_right(range));
    if (width < 0 || !expr_is_number(hi) || !expr_is_number(lo)) break;
    const int high = expr_number_value(hi);
    const int low = expr_number_value(lo);
    if (low == 0 && width == high + 1) return w;
    if (node_get_type(w) != EXTEND) break;
    node_ptr v = node_get_left(w);
    const int d = expr_st_word_width(self, st, v);
    if (d < 0) break;
    if (low >= d) {
      /* the selection lies in the added zero bits */
      return expr_mgr_word_node(self, NUMBER_UNSIGNED_WORD,
                                WordNumberMgr_integer_to_word_number(self->words, 0,
                                                                     high - low + 1));
    }
    if (high >= d) {
      /* the selection spans the operand and the added bits */
      node_ptr low_range = expr_mgr_node(self, COLON, ExprMgr_number(self, d - 1),
                                         ExprMgr_number(self, low));
      return ExprMgr_simplify_extend(self, st,
                                     ExprMgr_simplify_bit_selection(self, st, v, low_range),
                                     ExprMgr_number(self, high - d + 1));
    }
    w = v;
  }
  return ExprMgr_bit_selection(self, w, range);
}

/* ----------------------------------------------- concatenation, extend */

Expr_ptr ExprMgr_concatenation(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (expr_is_word_constant(a) && expr_is_word_constant(b) &&
      (int64_t)word_width(a) + word_width(b) <= WordNumber_max_width()) {
    return expr_mgr_word_node(self, NUMBER_UNSIGNED_WORD,
                              WordNumberMgr_concatenate(self->words, expr_word(a), expr_word(b)));
  }
  return expr_mgr_node(self, CONCATENATION, a, b);
}

Expr_ptr ExprMgr_extend(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr amount,
                        SymbTable_ptr st)
{
  return ExprMgr_simplify_extend(self, st, w, amount);
}

Expr_ptr ExprMgr_simplify_extend(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr w,
                                 const Expr_ptr amount)
{
  node_ptr flat = flatten_constant(self, st, amount);
  if (flat == Nil) return expr_mgr_node(self, EXTEND, w, amount);
  int64_t n;
  if (expr_is_word_constant(w) && expr_constant_as_int64(flat, &n) && n >= 0 &&
      word_width(w) + n <= WordNumber_max_width()) {
    WordNumber_ptr extended =
        node_get_type(w) == NUMBER_UNSIGNED_WORD
            ? WordNumberMgr_unsigned_extend(self->words, expr_word(w), (int)n)
            : WordNumberMgr_signed_extend(self->words, expr_word(w), (int)n);
    return expr_mgr_word_node(self, node_get_type(w), extended);
  }
  return expr_mgr_node(self, EXTEND, w, flat);
}

Expr_ptr ExprMgr_simplify_wresize(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr w,
                                  const Expr_ptr width)
{
  node_ptr flat = flatten_constant(self, st, width);
  node_ptr kept = flat != Nil ? flat : width;
  if (!expr_is_number(flat) || !expr_is_word_constant(w)) {
    return expr_mgr_node(self, WRESIZE, w, kept);
  }
  const int m = word_width(w);
  const int k = expr_number_value(flat);
  if (k < 1) return expr_mgr_node(self, WRESIZE, w, kept);
  if (k == m) return w;
  if (k > m) return ExprMgr_simplify_extend(self, st, w, ExprMgr_number(self, k - m));
  auto select = [&](int high, int low) {
    return ExprMgr_bit_selection(self, w,
                                 expr_mgr_node(self, COLON, ExprMgr_number(self, high),
                                               ExprMgr_number(self, low)));
  };
  if (node_get_type(w) == NUMBER_UNSIGNED_WORD) return select(k - 1, 0);
  /* signed: the sign bit over the k - 1 low bits */
  node_ptr sign = select(m - 1, m - 1);
  if (k == 1) return ExprMgr_cast_signed(self, sign);
  return ExprMgr_cast_signed(self, ExprMgr_concatenation(self, sign, select(k - 2, 0)));
}

/* --------------------------------------------------- word constants */

Expr_ptr ExprMgr_simplify_word_constant(const ExprMgr_ptr self, SymbTable_ptr st, int op,
                                        const Expr_ptr value, const Expr_ptr width)
{
  core_assert(op == UWCONST || op == SWCONST);
  if (st == NULL) return expr_mgr_node(self, op, value, width);
  node_ptr v = expr_st_flatten_to_constant(self, st, value);
  node_ptr w = expr_st_flatten_to_constant(self, st, width);
  /* not constant: left to the type checker */
  if (v == Nil || w == Nil) return expr_mgr_node(self, op, value, width);

  int64_t k = 0;
  if (!expr_constant_as_int64(w, &k)) return expr_mgr_node(self, op, value, width);
  if (expr_is_word_constant(w) && (k < INT32_MIN || k > INT32_MAX)) {
    ErrorMgr_report_error(self->errors,
                          "size specifier of swconst/uwconst operator is not representable "
                          "as int");
  }
  if (k < 1 || k > WordNumber_max_width()) {
    ErrorMgr_report_error(self->errors, "size specifier is out of range [0, %i]",
                          WordNumber_max_width());
  }
  if (!expr_is_number(v)) {
    ErrorMgr_report_error(self->errors,
                          "value specifier of swconst/uwconst operator is not an integer "
                          "constant");
  }
  const int64_t val = expr_number_value(v);
  /* the bounds matter only for widths that cannot hold every 32-bit value */
  const int64_t bits = op == UWCONST ? k : k - 1;
  const boolean fits = val < 0 ? (k > 32 || val >= -((int64_t)1 << (k - 1)))
                               : (bits >= 32 || val < ((int64_t)1 << bits));
  if (!fits) {
    ErrorMgr_report_error(self->errors,
                          "value specifier of swconst/uwconst operator is not representable "
                          "with provided width");
  }
  WordNumber_ptr word =
      val >= 0 ? WordNumberMgr_integer_to_word_number(self->words, (uint64_t)val, (int)k)
               : WordNumberMgr_signed_integer_to_word_number(self->words, val, (int)k);
  return expr_mgr_word_node(self, op == UWCONST ? NUMBER_UNSIGNED_WORD : NUMBER_SIGNED_WORD,
                            word);
}

/* -------------------------------------------------------------- casts */

Expr_ptr ExprMgr_cast_bool(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (expr_is_word_constant(a)) {
    return WordNumber_is_zero(expr_word(a)) ? self->expr_false : self->expr_true;
  }
  return expr_mgr_node(self, CAST_BOOL, a, Nil);
}

Expr_ptr ExprMgr_cast_word1(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (ExprMgr_is_true(self, a) || ExprMgr_is_false(self, a)) {
    const uint64_t bit = ExprMgr_is_true(self, a) ? 1 : 0;
    return expr_mgr_word_node(self, NUMBER_UNSIGNED_WORD,
                              WordNumberMgr_integer_to_word_number(self->words, bit, 1));
  }
  return expr_mgr_node(self, CAST_WORD1, a, Nil);
}

Expr_ptr ExprMgr_cast_signed(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (expr_is_type(a, NUMBER_UNSIGNED_WORD)) {
    return expr_mgr_node(self, NUMBER_SIGNED_WORD, node_get_left(a), node_get_right(a));
  }
  return expr_mgr_node(self, CAST_SIGNED, a, Nil);
}

Expr_ptr ExprMgr_cast_unsigned(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (expr_is_type(a, NUMBER_SIGNED_WORD)) {
    return expr_mgr_node(self, NUMBER_UNSIGNED_WORD, node_get_left(a), node_get_right(a));
  }
  return expr_mgr_node(self, CAST_UNSIGNED, a, Nil);
}

Expr_ptr ExprMgr_wsizeof(const ExprMgr_ptr self, const Expr_ptr a)
{
  if (expr_is_word_constant(a)) return ExprMgr_number(self, word_width(a));
  return expr_mgr_node(self, WSIZEOF, a, Nil);
}

static Expr_ptr expr_mgr_integer_or(const ExprMgr_ptr self, int type, const Expr_ptr a)
{
  if (expr_is_number(a) || expr_is_type(a, INTEGER)) return a;
  return expr_mgr_node(self, type, a, Nil);
}

Expr_ptr ExprMgr_cast_toint(const ExprMgr_ptr self, const Expr_ptr a)
{
  return expr_mgr_integer_or(self, CAST_TOINT, a);
}

Expr_ptr ExprMgr_floor(const ExprMgr_ptr self, const Expr_ptr a)
{
  return expr_mgr_integer_or(self, FLOOR, a);
}

Expr_ptr ExprMgr_simplify_floor(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a)
{
  if (st == NULL) return ExprMgr_floor(self, a);
  if (expr_st_is_integer(self, st, a)) return a;
  return expr_mgr_node(self, FLOOR, a, Nil);
}

/* --------------------------------------------------------------- sets */

Expr_ptr ExprMgr_union(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b)
{
  if (a == Nil) return b;
  if (b == Nil || a == b) return a;
  node_ptr u = expr_mgr_node(self, UNION, a, b);
  ExprMembers members;
  expr_collect_members(self, u, members);
  return members.order.size() == 1 ? members.order.front() : u;
}

Expr_ptr ExprMgr_range(const ExprMgr_ptr self, const Expr_ptr low, const Expr_ptr high)
{
  if (low == Nil) return high;
  if (high == Nil || low == high) return low;
  if (expr_is_number(low) && expr_is_number(high) &&
      expr_number_value(low) == expr_number_value(high)) {
    return low;
  }
  return expr_mgr_node(self, TWODOTS, low, high);
}

Expr_ptr ExprMgr_setin(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                       SymbTable_ptr st)
{
  ExprMembers as, bs;
  expr_collect_members(self, a, as);
  expr_collect_members(self, b, bs);
  boolean contained = as.order.size() <= bs.order.size();
  for (size_t i = 0; contained && i < as.order.size(); ++i) contained = bs.has(as.order[i]);
  if (contained) return self->expr_true;
  if (st != NULL && expr_st_all_constants(self, st, as) && expr_st_all_constants(self, st, bs)) {
    return self->expr_false;
  }
  return expr_mgr_node(self, SETIN, a, b);
}

/* ---------------------------------------------------- plain builders */

Expr_ptr ExprMgr_wordarray_read(const ExprMgr_ptr self, const Expr_ptr array,
                                const Expr_ptr index)
{
  return expr_mgr_node(self, WAREAD, array, index);
}

Expr_ptr ExprMgr_wordarray_write(const ExprMgr_ptr self, const Expr_ptr array,
                                 const Expr_ptr index, const Expr_ptr value)
{
  return expr_mgr_node(self, WAWRITE, array, expr_mgr_node(self, WAWRITE, index, value));
}

Expr_ptr ExprMgr_function(const ExprMgr_ptr self, const Expr_ptr fun, const Expr_ptr args)
{
  return expr_mgr_node(self, NFUNCTION, fun, args);
}

Expr_ptr ExprMgr_cast_to_unsigned_word(const ExprMgr_ptr self, const Expr_ptr width,
                                       const Expr_ptr e)
{
  return expr_mgr_node(self, CAST_TO_UNSIGNED_WORD, e, width);
}

/* ------------------------------------------------ helpers on constants */

Expr_ptr ExprMgr_word_max_value(const ExprMgr_ptr self, int width, int kind)
{
  if (kind == NUMBER_UNSIGNED_WORD) {
    return expr_mgr_word_node(self, kind, WordNumberMgr_max_unsigned_value(self->words, width));
  }
  if (kind == NUMBER_SIGNED_WORD) {
    return expr_mgr_word_node(self, kind, WordNumberMgr_max_signed_value(self->words, width));
  }
  return Nil;
}

/* The word of a's kind and width holding the integer in two's complement. */
static node_ptr expr_mgr_word_like(const ExprMgr_ptr self, node_ptr a, int64_t value)
{
  return expr_mgr_word_node(
      self, node_get_type(a),
      WordNumberMgr_signed_integer_to_word_number(self->words, value, word_width(a)));
}

static Expr_ptr expr_mgr_add_int(const ExprMgr_ptr self, const Expr_ptr a, int64_t n,
                                 const char* fn)
{
  if (expr_is_number(a)) return expr_mgr_int_node(self, expr_number_value(a) + n);
  if (expr_is_word_constant(a)) return ExprMgr_plus(self, a, expr_mgr_word_like(self, a, n));
  error_unreachable_code_msg_fn(fn);
}

Expr_ptr ExprMgr_plus_one(const ExprMgr_ptr self, const Expr_ptr a)
{
  return expr_mgr_add_int(self, a, 1, __func__);
}

Expr_ptr ExprMgr_minus_one(const ExprMgr_ptr self, const Expr_ptr a)
{
  return expr_mgr_add_int(self, a, -1, __func__);
}

Expr_ptr ExprMgr_plus_number(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr n)
{
  core_assert(expr_is_number(n));
  return expr_mgr_add_int(self, a, expr_number_value(n), __func__);
}

boolean ExprMgr_is_equal_to_zero(const ExprMgr_ptr self, const Expr_ptr a)
{
  UNUSED_PARAM(self);
  if (expr_is_number(a)) return expr_number_value(a) == 0;
  if (expr_is_word_constant(a)) return WordNumber_is_zero(expr_word(a));
  error_unreachable_code();
}

boolean ExprMgr_is_ge_to_number(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr n)
{
  core_assert(expr_is_number(n));
  const int value = expr_number_value(n);
  if (expr_is_number(a)) return expr_number_value(a) >= value;
  if (expr_is_word_constant(a)) {
    WordNumber_ptr other = expr_word(expr_mgr_word_like(self, a, value));
    return node_get_type(a) == NUMBER_UNSIGNED_WORD
               ? WordNumber_unsigned_greater_or_equal(expr_word(a), other)
               : WordNumber_signed_greater_or_equal(expr_word(a), other);
  }
  error_unreachable_code();
}
