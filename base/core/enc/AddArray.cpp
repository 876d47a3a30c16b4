/* ADD arrays: handling, and the word operations built from ADD conjunction,
   disjunction, exclusive or and if-then-else. */
#include "base/core/enc/AddArray.h"

#include <algorithm>

#include "base/core/enc/operators.h"
#include "base/core/enc/operatorsInt.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/WordNumberMgr.h"

namespace {

KavloEnv_ptr vec_env(DDMgr_ptr dd) { return EnvObject_get_environment(ENV_OBJECT(dd)); }

inline add_ptr at(AddVec_ptr v, int i) { return array_fetch(add_ptr, v, i); }
inline void put(AddVec_ptr v, int i, add_ptr a) { array_insert(add_ptr, v, i, a); }
inline void push(AddVec_ptr v, add_ptr a) { array_insert_last(add_ptr, v, a); }
inline int width(AddVec_ptr v) { return array_n(v); }

void same_width(AddVec_ptr a, AddVec_ptr b)
{
  if (width(a) != width(b) || width(a) == 0) error_unreachable_code();
}

/* Replaces *slot by the result, freeing the previous ADD. */
void assign(DDMgr_ptr dd, add_ptr* slot, add_ptr result)
{
  add_free(dd, *slot);
  *slot = result;
}

/* n references of one ADD. */
AddVec_ptr repeated(add_ptr a, int n)
{
  AddVec_ptr r = AddVec_create(n);
  for (int i = 0; i < n; i++) push(r, add_dup(a));
  return r;
}

AddVec_ptr all_false(DDMgr_ptr dd, int n)
{
  add_ptr f = add_false(dd);
  AddVec_ptr r = repeated(f, n);
  add_free(dd, f);
  return r;
}

/* The constant n on c bits. */
AddVec_ptr constant_word(DDMgr_ptr dd, unsigned long long n, int c)
{
  WordNumberMgr_ptr words = WordNumberMgr_get(vec_env(dd));
  return AddVec_from_word_number(dd, WordNumberMgr_integer_to_word_number(words, n, c));
}

AddVec_ptr negated(DDMgr_ptr dd, AddVec_ptr a) { return AddVec_map_unary(dd, a, add_not); }

/* The failure leaf of the message and kind, as an ADD. */
add_ptr failure_add(DDMgr_ptr dd, const char* message, int kind)
{
  return add_leaf(dd, enc_op_failure_here(vec_env(dd), message, kind));
}

/* Ripple-carry core: the sum of a and b with the carry in; the carry out is
   stored (referenced) when asked for, freed otherwise. */
AddVec_ptr add_vec_ripple_adder(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, add_ptr carry_in, add_ptr* carry_out)
{
  same_width(a, b);
  add_ptr carry = add_dup(carry_in);
  AddVec_ptr sum = AddVec_create(width(a));
  for (int i = 0; i < width(a); i++) {
    add_ptr s = add_xor(dd, at(a, i), at(b, i));
    push(sum, add_xor(dd, s, carry));
    add_ptr ab = add_and(dd, at(a, i), at(b, i));
    add_ptr sc = add_and(dd, s, carry);
    assign(dd, &carry, add_or(dd, ab, sc));
    add_free(dd, ab);
    add_free(dd, sc);
    add_free(dd, s);
  }
  if (carry_out != NULL) *carry_out = carry;
  else add_free(dd, carry);
  return sum;
}

/* The carry of x + y + carry_in, as a one-element array. */
AddVec_ptr carry_of(DDMgr_ptr dd, AddVec_ptr x, AddVec_ptr y, bool carry_in)
{
  add_ptr c = carry_in ? add_true(dd) : add_false(dd);
  add_ptr out = NULL;
  AddVec_destroy(dd, add_vec_ripple_adder(dd, x, y, c, &out));
  add_free(dd, c);
  return AddVec_from_add(out);
}

/* Runs an unsigned comparison on operands whose top bits are exchanged. */
AddVec_ptr signed_compare(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, AddVec_ptr (*cmp)(DDMgr_ptr, AddVec_ptr, AddVec_ptr))
{
  same_width(a, b);
  const int top = width(a) - 1;
  add_ptr ta = at(a, top), tb = at(b, top);
  put(a, top, tb);
  put(b, top, ta);
  AddVec_ptr r = cmp(dd, a, b);
  put(a, top, ta);
  put(b, top, tb);
  return r;
}

/* Every element of q and s guarded by "b is not zero", else the division
   by zero failure. */
void guard_division(DDMgr_ptr dd, AddVec_ptr b, AddVec_ptr q, AddVec_ptr s)
{
  add_ptr nz = AddVec_any_bit(dd, b);
  add_ptr f = failure_add(dd, "Division by zero", ENC_FAILURE_DIV_BY_ZERO);
  for (AddVec_ptr v : {q, s}) {
    for (int k = 0; k < width(v); k++) {
      add_ptr old = at(v, k);
      put(v, k, add_ifthenelse(dd, nz, old, f));
      add_free(dd, old);
    }
  }
  add_free(dd, f);
  add_free(dd, nz);
}

/* Shifts the elements up by one (the top one freed) and puts a new
   reference of bit at position 0. */
void shift_in(DDMgr_ptr dd, AddVec_ptr v, add_ptr bit)
{
  const int w = width(v);
  add_free(dd, at(v, w - 1));
  for (int k = w - 1; k > 0; k--) put(v, k, at(v, k - 1));
  put(v, 0, add_dup(bit));
}

/* v[k] := ITE(c, h[k], v[k]) for every k. */
void select_into(DDMgr_ptr dd, AddVec_ptr v, add_ptr c, AddVec_ptr h)
{
  for (int k = 0; k < width(v); k++) {
    add_ptr old = at(v, k);
    put(v, k, add_ifthenelse(dd, c, at(h, k), old));
    add_free(dd, old);
  }
}

void add_vec_unsigned_divide_remainder(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, AddVec_ptr* quotient,
                                       AddVec_ptr* remainder)
{
  same_width(a, b);
  const int w = width(a);
  AddVec_ptr s = all_false(dd, w);
  AddVec_ptr q = all_false(dd, w);
  for (int j = w - 1; j >= 0; j--) {
    shift_in(dd, s, at(a, j));
    AddVec_ptr ge = AddVec_word_unsigned_greater_equal(dd, s, b);
    add_ptr p = add_dup(AddVec_get_add(ge));
    AddVec_destroy(dd, ge);
    add_free(dd, at(q, j));
    put(q, j, p);
    AddVec_ptr bp = AddVec_create(w);
    for (int i = 0; i < w; i++) push(bp, add_and(dd, at(b, i), p));
    AddVec_ptr d = AddVec_word_minus(dd, s, bp);
    AddVec_destroy(dd, bp);
    AddVec_destroy(dd, s);
    s = d;
  }
  guard_division(dd, b, q, s);
  *quotient = q;
  *remainder = s;
}

void add_vec_signed_divide_remainder(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, AddVec_ptr* quotient,
                                     AddVec_ptr* remainder)
{
  same_width(a, b);
  const int w = width(a);
  AddVec_ptr r = repeated(at(a, w - 1), w);
  AddVec_ptr q = all_false(dd, w);
  for (int j = w - 1; j >= 0; j--) {
    shift_in(dd, r, at(a, j));
    /* Subtract when the signs agree, add otherwise. */
    AddVec_ptr plus = AddVec_word_plus(dd, r, b);
    AddVec_ptr minus = AddVec_word_minus(dd, r, b);
    add_ptr c = add_iff(dd, at(r, w - 1), at(b, w - 1));
    AddVec_ptr h = AddVec_create(w);
    for (int k = 0; k < w; k++) push(h, add_ifthenelse(dd, c, at(minus, k), at(plus, k)));
    add_free(dd, c);
    AddVec_destroy(dd, plus);
    AddVec_destroy(dd, minus);
    /* The sign did not change, or an exact zero with no dividend bits
       left. */
    add_ptr qbit = add_iff(dd, at(r, w - 1), at(h, w - 1));
    add_ptr t = AddVec_any_bit(dd, h);
    for (int k = j - 1; k >= 0; k--) add_or_accumulate(dd, &t, at(a, k));
    add_ptr nt = add_not(dd, t);
    add_or_accumulate(dd, &qbit, nt);
    add_free(dd, nt);
    add_free(dd, t);
    add_free(dd, at(q, j));
    put(q, j, qbit);
    select_into(dd, r, qbit, h);
    AddVec_destroy(dd, h);
  }
  AddVec_ptr neg = AddVec_word_unary_minus(dd, q);
  add_ptr e = add_iff(dd, at(a, w - 1), at(b, w - 1));
  for (int k = 0; k < w; k++) {
    add_ptr old = at(q, k);
    put(q, k, add_ifthenelse(dd, e, old, at(neg, k)));
    add_free(dd, old);
  }
  AddVec_destroy(dd, neg);
  add_free(dd, e);
  guard_division(dd, b, q, r);
  *quotient = q;
  *remainder = r;
}

/* ---- Shift amounts ---- */

/* Whether every leaf is TRUE or FALSE; each vertex is visited once. */
bool has_only_boolean_leaves(DDMgr_ptr dd, add_ptr f)
{
  struct Walk {
    node_ptr t, f;
    bool only;
  };
  ExprMgr_ptr exprs = ExprMgr_get(vec_env(dd));
  Walk walk = {ExprMgr_true(exprs), ExprMgr_false(exprs), true};
  Kdd_addWalkLeaves(
      DDMgr_get_dd_manager(dd),
      [](void* w, node_ptr leaf) {
        Walk* k = static_cast<Walk*>(w);
        if (leaf != k->t && leaf != k->f) k->only = false;
      },
      f, &walk);
  return walk.only;
}

/* The number of bits of a word amount, 0 for an integer amount. */
int amount_bits(DDMgr_ptr dd, AddVec_ptr amount)
{
  if (width(amount) > 1) return width(amount);
  return has_only_boolean_leaves(dd, AddVec_get_add(amount)) ? 1 : 0;
}

/* 2^c - 1, saturated so that it exceeds every word width. */
long long max_amount(int c) { return c >= 62 ? ((long long)1 << 62) : ((long long)1 << c) - 1; }

/* The ADD of "amount = n". */
add_ptr amount_is(DDMgr_ptr dd, AddVec_ptr amount, int c, long long n)
{
  if (c == 0) {
    add_ptr leaf = add_leaf(dd, ExprMgr_number(ExprMgr_get(vec_env(dd)), (int)n));
    add_ptr r = add_apply(dd, const_op_equal, AddVec_get_add(amount), leaf);
    add_free(dd, leaf);
    return r;
  }
  AddVec_ptr k = constant_word(dd, (unsigned long long)n, c);
  AddVec_ptr eq = AddVec_word_equal(dd, amount, k);
  add_ptr r = add_dup(AddVec_get_add(eq));
  AddVec_destroy(dd, eq);
  AddVec_destroy(dd, k);
  return r;
}

/* value where the amount (of c bits, see amount_bits) lies in 0 .. w, the
   failure leaf elsewhere. */
add_ptr add_vec_guard_shift_amount(DDMgr_ptr dd, AddVec_ptr amount, int c, int w, add_ptr value,
                                   const char* message)
{
  if (c > 0 && w >= max_amount(c)) return add_dup(value);
  add_ptr in_range;
  if (c > 0) {
    AddVec_ptr k = constant_word(dd, (unsigned long long)w, c);
    AddVec_ptr le = AddVec_word_unsigned_less_equal(dd, amount, k);
    in_range = add_dup(AddVec_get_add(le));
    AddVec_destroy(dd, le);
    AddVec_destroy(dd, k);
  }
  else {
    ExprMgr_ptr exprs = ExprMgr_get(vec_env(dd));
    add_ptr zero = add_leaf(dd, ExprMgr_number(exprs, 0));
    add_ptr top = add_leaf(dd, ExprMgr_number(exprs, w));
    add_ptr ge = add_apply(dd, const_op_ge, AddVec_get_add(amount), zero);
    add_ptr le = add_apply(dd, const_op_le, AddVec_get_add(amount), top);
    in_range = add_and(dd, ge, le);
    for (add_ptr x : {zero, top, ge, le}) add_free(dd, x);
  }
  add_ptr f = failure_add(dd, message, ENC_FAILURE_UNSPECIFIED);
  add_ptr r = add_ifthenelse(dd, in_range, value, f);
  add_free(dd, f);
  add_free(dd, in_range);
  return r;
}

/* One result bit of a shift or rotation: starting from dflt, for n from
   top down to 0, ITE(amount = n, a[pick(n)], previous). */
template <typename Pick>
add_ptr chain(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount, int c, long long top, add_ptr dflt, Pick pick)
{
  add_ptr r = add_dup(dflt);
  for (long long n = top; n >= 0; n--) {
    add_ptr test = amount_is(dd, amount, c, n);
    assign(dd, &r, add_ifthenelse(dd, test, at(a, pick(n)), r));
    add_free(dd, test);
  }
  return r;
}

AddVec_ptr add_vec_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount, bool left, bool is_signed)
{
  const int w = width(a);
  const int c = amount_bits(dd, amount);
  add_ptr base = is_signed ? add_dup(at(a, w - 1)) : add_false(dd);
  add_ptr fill = add_vec_guard_shift_amount(
      dd, amount, c, w, base,
      left ? "Right operand of left-shift is out of range" : "Right operand of right-shift is out of range");
  add_free(dd, base);
  AddVec_ptr r = AddVec_create(w);
  for (int j = 0; j < w; j++) {
    const int i = left ? j : w - 1 - j;
    const long long top = c == 0 ? i : std::min<long long>(i, max_amount(c));
    push(r, chain(dd, a, amount, c, top, fill, [&](long long n) { return (int)(left ? j - n : j + n); }));
  }
  add_free(dd, fill);
  return r;
}

AddVec_ptr add_vec_rotate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount, bool left)
{
  const int w = width(a);
  const int c = amount_bits(dd, amount);
  const long long top = c == 0 ? w : std::min<long long>(w, max_amount(c));
  add_ptr f = failure_add(dd, "Right operand of rotate operation is out of range", ENC_FAILURE_UNSPECIFIED);
  AddVec_ptr r = AddVec_create(w);
  for (int i = 0; i < w; i++) {
    push(r, chain(dd, a, amount, c, top, f, [&](long long n) {
           const long long k = left ? (i - n) % w : (i + n) % w;
           return (int)(k < 0 ? k + w : k);
         }));
  }
  add_free(dd, f);
  return r;
}

/* The NUMBER held by the single leaf of a one-element array. */
int leaf_number(DDMgr_ptr dd, AddVec_ptr v, const char* what)
{
  add_ptr f = width(v) == 1 ? AddVec_get_add(v) : NULL;
  node_ptr n = f != NULL && add_is_leaf(f) ? add_get_leaf(dd, f) : Nil;
  if (n == Nil || node_get_type(n) != NUMBER) {
    ErrorMgr_internal_error(ErrorMgr_get(vec_env(dd)), "%s: a constant number is required", what);
  }
  return NODE_TO_INT(node_get_left(n));
}

AddVec_ptr add_vec_extend_with(AddVec_ptr a, int k, add_ptr fill)
{
  AddVec_ptr r = AddVec_duplicate(a);
  for (int i = 0; i < k; i++) push(r, add_dup(fill));
  return r;
}

/* A new array of references of a[from .. to - 1]. */
AddVec_ptr slice(AddVec_ptr a, int from, int to)
{
  AddVec_ptr r = AddVec_create(to - from);
  for (int i = from; i < to; i++) push(r, add_dup(at(a, i)));
  return r;
}

}  // namespace

/* ---- Array handling ---- */

AddVec_ptr AddVec_create(int n) { return array_alloc(sizeof(add_ptr), n); }
AddVec_ptr AddVec_from_array(array_t* array) { return array; }

AddVec_ptr AddVec_from_add(add_ptr add)
{
  AddVec_ptr r = AddVec_create(1);
  push(r, add);
  return r;
}

AddVec_ptr AddVec_duplicate(AddVec_ptr self) { return slice(self, 0, width(self)); }

void AddVec_destroy(DDMgr_ptr dd, AddVec_ptr self)
{
  for (int i = 0; i < width(self); i++) add_free(dd, at(self, i));
  array_free(self);
}

int AddVec_get_size(AddVec_ptr self) { return width(self); }
add_ptr AddVec_get_n(AddVec_ptr self, int i) { return at(self, i); }
void AddVec_set_n(AddVec_ptr self, int i, add_ptr add) { put(self, i, add); }
add_ptr AddVec_get_add(AddVec_ptr self) { return at(self, 0); }

int AddVec_get_node_count(DDMgr_ptr dd, AddVec_ptr self)
{
  int count = 0;
  for (int i = width(self) - 1; i >= 0; i--) count += add_size(dd, at(self, i));
  return count;
}

AddVec_ptr AddVec_from_word_number(DDMgr_ptr dd, WordNumber_ptr number)
{
  const int w = WordNumber_get_width(number);
  AddVec_ptr r = AddVec_create(w);
  for (int i = 0; i < w; i++) push(r, WordNumber_get_bit(number, i) ? add_true(dd) : add_false(dd));
  return r;
}

AddVec_ptr AddVec_map_unary(DDMgr_ptr dd, AddVec_ptr self, AddVecUnaryFn fn)
{
  AddVec_ptr r = AddVec_create(width(self));
  for (int i = 0; i < width(self); i++) push(r, fn(dd, at(self, i)));
  return r;
}

AddVec_ptr AddVec_map_binary(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, AddVecBinaryFn fn)
{
  same_width(a, b);
  AddVec_ptr r = AddVec_create(width(a));
  for (int i = 0; i < width(a); i++) push(r, fn(dd, at(a, i), at(b, i)));
  return r;
}

add_ptr AddVec_any_bit(DDMgr_ptr dd, AddVec_ptr self)
{
  add_ptr acc = add_false(dd);
  for (int i = width(self) - 1; i >= 0; i--) add_or_accumulate(dd, &acc, at(self, i));
  return acc;
}

add_ptr AddVec_all_bits(DDMgr_ptr dd, AddVec_ptr self)
{
  add_ptr acc = add_true(dd);
  for (int i = width(self) - 1; i >= 0; i--) add_and_accumulate(dd, &acc, at(self, i));
  return acc;
}

AddVec_ptr AddVec_ifthenelse(DDMgr_ptr dd, AddVec_ptr cond, AddVec_ptr t, AddVec_ptr e)
{
  add_ptr c = AddVec_get_add(cond);
  /* A scalar branch (a failure, say) against a word branch stands for
     every bit. */
  const int w = width(t) == 1 ? width(e) : width(t);
  if (width(t) != w && width(t) != 1) error_unreachable_code();
  if (width(e) != w && width(e) != 1) error_unreachable_code();
  AddVec_ptr r = AddVec_create(w);
  for (int i = 0; i < w; i++) {
    push(r, add_ifthenelse(dd, c, at(t, width(t) == 1 ? 0 : i), at(e, width(e) == 1 ? 0 : i)));
  }
  return r;
}

/* ---- Word arithmetic ---- */

AddVec_ptr AddVec_word_plus(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  add_ptr f = add_false(dd);
  AddVec_ptr r = add_vec_ripple_adder(dd, a, b, f, NULL);
  add_free(dd, f);
  return r;
}

AddVec_ptr AddVec_word_minus(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  AddVec_ptr nb = negated(dd, b);
  add_ptr t = add_true(dd);
  AddVec_ptr r = add_vec_ripple_adder(dd, a, nb, t, NULL);
  add_free(dd, t);
  AddVec_destroy(dd, nb);
  return r;
}

AddVec_ptr AddVec_word_unary_minus(DDMgr_ptr dd, AddVec_ptr a)
{
  AddVec_ptr zero = all_false(dd, width(a));
  AddVec_ptr r = AddVec_word_minus(dd, zero, a);
  AddVec_destroy(dd, zero);
  return r;
}

AddVec_ptr AddVec_word_times(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  same_width(a, b);
  const int w = width(a);
  AddVec_ptr r = AddVec_create(w);
  for (int i = 0; i < w; i++) push(r, add_and(dd, at(a, 0), at(b, i)));
  for (int k = 1; k < w; k++) {
    add_ptr carry = add_false(dd);
    for (int m = 0; m + k < w; m++) {
      add_ptr p = add_and(dd, at(a, k), at(b, m));
      add_ptr x = at(r, k + m);
      add_ptr t = add_xor(dd, x, p);
      put(r, k + m, add_xor(dd, t, carry));
      add_ptr xp = add_and(dd, x, p);
      add_ptr tc = add_and(dd, t, carry);
      assign(dd, &carry, add_or(dd, xp, tc));
      for (add_ptr y : {p, x, t, xp, tc}) add_free(dd, y);
    }
    add_free(dd, carry);
  }
  return r;
}

namespace {

using Divider = void (*)(DDMgr_ptr, AddVec_ptr, AddVec_ptr, AddVec_ptr*, AddVec_ptr*);

/* One result of a division, the other one freed. */
AddVec_ptr division_part(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b, Divider divide, bool quotient)
{
  AddVec_ptr q, r;
  divide(dd, a, b, &q, &r);
  AddVec_destroy(dd, quotient ? r : q);
  return quotient ? q : r;
}

}  // namespace

AddVec_ptr AddVec_word_unsigned_divide(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return division_part(dd, a, b, add_vec_unsigned_divide_remainder, true);
}

AddVec_ptr AddVec_word_unsigned_mod(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return division_part(dd, a, b, add_vec_unsigned_divide_remainder, false);
}

AddVec_ptr AddVec_word_signed_divide(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return division_part(dd, a, b, add_vec_signed_divide_remainder, true);
}

AddVec_ptr AddVec_word_signed_mod(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return division_part(dd, a, b, add_vec_signed_divide_remainder, false);
}

/* ---- Comparisons ---- */

AddVec_ptr AddVec_word_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  same_width(a, b);
  add_ptr acc = add_true(dd);
  for (int i = 0; i < width(a) && !add_is_false(dd, acc); i++) {
    add_ptr e = add_iff(dd, at(a, i), at(b, i));
    add_and_accumulate(dd, &acc, e);
    add_free(dd, e);
  }
  return AddVec_from_add(acc);
}

AddVec_ptr AddVec_word_not_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  same_width(a, b);
  add_ptr acc = add_false(dd);
  for (int i = 0; i < width(a); i++) {
    add_ptr d = add_xor(dd, at(a, i), at(b, i));
    add_or_accumulate(dd, &acc, d);
    add_free(dd, d);
  }
  return AddVec_from_add(acc);
}

AddVec_ptr AddVec_word_unsigned_less(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  AddVec_ptr na = negated(dd, a);
  AddVec_ptr r = carry_of(dd, na, b, false);
  AddVec_destroy(dd, na);
  return r;
}

AddVec_ptr AddVec_word_unsigned_less_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  AddVec_ptr na = negated(dd, a);
  AddVec_ptr r = carry_of(dd, b, na, true);
  AddVec_destroy(dd, na);
  return r;
}

AddVec_ptr AddVec_word_unsigned_greater(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return AddVec_word_unsigned_less(dd, b, a);
}

AddVec_ptr AddVec_word_unsigned_greater_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return AddVec_word_unsigned_less_equal(dd, b, a);
}

AddVec_ptr AddVec_word_signed_less(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return signed_compare(dd, a, b, AddVec_word_unsigned_less);
}

AddVec_ptr AddVec_word_signed_less_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return signed_compare(dd, a, b, AddVec_word_unsigned_less_equal);
}

AddVec_ptr AddVec_word_signed_greater(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return signed_compare(dd, a, b, AddVec_word_unsigned_greater);
}

AddVec_ptr AddVec_word_signed_greater_equal(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr b)
{
  return signed_compare(dd, a, b, AddVec_word_unsigned_greater_equal);
}

/* ---- Shifts and rotations ---- */

AddVec_ptr AddVec_word_left_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  return add_vec_shift(dd, a, amount, true, false);
}

AddVec_ptr AddVec_word_unsigned_right_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  return add_vec_shift(dd, a, amount, false, false);
}

AddVec_ptr AddVec_word_signed_right_shift(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  return add_vec_shift(dd, a, amount, false, true);
}

AddVec_ptr AddVec_word_left_rotate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  return add_vec_rotate(dd, a, amount, true);
}

AddVec_ptr AddVec_word_right_rotate(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  return add_vec_rotate(dd, a, amount, false);
}

/* ---- Extension, resizing, selection, concatenation ---- */

AddVec_ptr AddVec_word_unsigned_extend(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  const int k = leaf_number(dd, amount, "AddVec_word_unsigned_extend");
  add_ptr f = add_false(dd);
  AddVec_ptr r = add_vec_extend_with(a, k, f);
  add_free(dd, f);
  return r;
}

AddVec_ptr AddVec_word_signed_extend(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr amount)
{
  const int k = leaf_number(dd, amount, "AddVec_word_signed_extend");
  return add_vec_extend_with(a, k, at(a, width(a) - 1));
}

AddVec_ptr AddVec_word_unsigned_resize(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr size)
{
  const int n = leaf_number(dd, size, "AddVec_word_unsigned_resize");
  const int w = width(a);
  if (n < 1) ErrorMgr_internal_error(ErrorMgr_get(vec_env(dd)), "word resize to %d bits", n);
  if (n <= w) return slice(a, 0, n);
  add_ptr f = add_false(dd);
  AddVec_ptr r = add_vec_extend_with(a, n - w, f);
  add_free(dd, f);
  return r;
}

AddVec_ptr AddVec_word_signed_resize(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr size)
{
  const int n = leaf_number(dd, size, "AddVec_word_signed_resize");
  const int w = width(a);
  if (n < 1) ErrorMgr_internal_error(ErrorMgr_get(vec_env(dd)), "word resize to %d bits", n);
  if (n >= w) return add_vec_extend_with(a, n - w, at(a, w - 1));
  /* The sign bit stays on top. */
  AddVec_ptr r = slice(a, 0, n - 1);
  push(r, add_dup(at(a, w - 1)));
  return r;
}

AddVec_ptr AddVec_word_bit_select(DDMgr_ptr dd, AddVec_ptr a, AddVec_ptr range)
{
  add_ptr f = width(range) == 1 ? AddVec_get_add(range) : NULL;
  node_ptr rg = f != NULL && add_is_leaf(f) ? add_get_leaf(dd, f) : Nil;
  if (rg == Nil || node_get_type(rg) != RANGE) {
    ErrorMgr_internal_error(ErrorMgr_get(vec_env(dd)), "AddVec_word_bit_select: a constant range is required");
  }
  const int high = NODE_TO_INT(node_get_left(node_get_left(rg)));
  const int low = NODE_TO_INT(node_get_left(node_get_right(rg)));
  if (low < 0 || high < low || high >= width(a)) {
    ErrorMgr_internal_error(ErrorMgr_get(vec_env(dd)), "bit selection [%d:%d] out of a word of %d bits", high,
                            low, width(a));
  }
  return slice(a, low, high + 1);
}

AddVec_ptr AddVec_word_concatenate(DDMgr_ptr, AddVec_ptr a, AddVec_ptr b)
{
  AddVec_ptr r = AddVec_duplicate(b);
  for (int i = 0; i < width(a); i++) push(r, add_dup(at(a, i)));
  return r;
}
