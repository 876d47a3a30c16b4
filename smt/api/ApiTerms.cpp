/* The function API's types, declarations, term constructors, numerals,
   inspection, printing, visiting and substitution: thin forwards to the
   environment's term manager. */
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/api/ApiInternal.h"
#include "smt/parser/SmtLibTermParser.h"

using namespace tblt;
using namespace tblt::api;

namespace {

Number number_from_mpq(const mpq_t q)
{
  mpq_t c;
  mpq_init(c);
  mpq_set(c, q);
  mpq_canonicalize(c);
  char* text = mpq_get_str(nullptr, 10, c);
  mpq_clear(c);
  std::string s(text);
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, strlen(text) + 1);
  return Number::from_str(s);
}

Number number_from_mpz(const mpz_t z)
{
  Number n;
  n.assign_mpz_integer(z);
  return n;
}

void number_to_mpq(const Number& n, mpq_t out)
{
  mpq_set_str(out, n.to_str().c_str(), 10);
  mpq_canonicalize(out);
}

/* The term of the guarded constructor f. */
template <class F>
tblt_term make(tblt_env e, F&& f)
{
  return guarded(e, error_term(), [&]() { return wrap(static_cast<Term*>(f(*tm_of(e)))); });
}

template <class F>
tblt_type make_type(tblt_env e, F&& f)
{
  return guarded(e, error_type(), [&]() { return wrap(static_cast<Type*>(f(*tm_of(e)))); });
}

Term* T(tblt_term t) { return unwrap(t); }

void render(const Term* t, std::string& out)
{
  /* explicit stack: deep terms do not exhaust the call stack */
  struct Item {
    const Term* t;
    size_t next;
  };
  std::vector<Item> stack{{t, 0}};
  while (!stack.empty()) {
    Item& top = stack.back();
    const Term* u = top.t;
    if (u->arity() == 0) {
      out += u->symbol->name;
      stack.pop_back();
      continue;
    }
    if (top.next == 0) {
      out += "(";
      out += u->symbol->name;
    }
    if (top.next == u->arity()) {
      out += ")";
      stack.pop_back();
      continue;
    }
    out += " ";
    const Term* child = u->arg(top.next++);
    stack.push_back({child, 0});
  }
}

}  // namespace

extern "C" {

/* ---- types ---- */

tblt_type tblt_get_bool_type(tblt_env e) { return wrap(tm_of(e)->bool_type); }
tblt_type tblt_get_rational_type(tblt_env e) { return wrap(tm_of(e)->real_type); }
tblt_type tblt_get_integer_type(tblt_env e) { return wrap(tm_of(e)->int_type); }
tblt_type tblt_get_bv_type(tblt_env e, size_t width)
{
  return make_type(e, [&](TermManager& tm) { return tm.get_bv_type(width); });
}
tblt_type tblt_get_array_type(tblt_env e, tblt_type index, tblt_type element)
{
  return make_type(e, [&](TermManager& tm) { return tm.get_array_type(unwrap(index), unwrap(element)); });
}
tblt_type tblt_get_fp_roundingmode_type(tblt_env e)
{
  return make_type(e, [&](TermManager& tm) { return tm.get_fprounding_type(); });
}
tblt_type tblt_get_fp_type(tblt_env e, size_t exp_width, size_t mant_width)
{
  return make_type(e, [&](TermManager& tm) { return tm.get_fp_type(exp_width, mant_width); });
}
tblt_type tblt_get_simple_type(tblt_env e, const char* name)
{
  return make_type(e, [&](TermManager& tm) { return tm.get_simple_type(name); });
}
tblt_type tblt_get_function_type(tblt_env e, tblt_type* params, size_t n, tblt_type result)
{
  if (n == 0) return error_type();
  return make_type(e, [&](TermManager& tm) {
    TypeList args;
    for (size_t i = 0; i < n; ++i) args.push_back(unwrap(params[i]));
    return tm.get_function_type(args, unwrap(result));
  });
}
tblt_type tblt_get_enum_type(tblt_env e, const char* name, size_t n, const char** values)
{
  return make_type(e, [&](TermManager& tm) {
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.emplace_back(values[i]);
    return tm.declare_enum_type(name, names);
  });
}

/* ---- declarations ---- */

tblt_term tblt_make_constant(tblt_env e, tblt_decl d)
{
  return make(e, [&](TermManager& tm) { return tm.make_constant(unwrap(d)); });
}
tblt_term tblt_make_function(tblt_env e, tblt_decl d, tblt_term* args)
{
  return make(e, [&](TermManager& tm) {
    TermList list = unwrap_terms(args, unwrap(d)->arity);
    return tm.make_term(unwrap(d), list);
  });
}
tblt_term tblt_make_term(tblt_env e, tblt_decl d, tblt_term* args)
{
  return make(e, [&](TermManager& tm) {
    TermList list = unwrap_terms(args, unwrap(d)->arity);
    return tm.build_term(unwrap(d), list);
  });
}

/* ---- term constructors ---- */

tblt_term tblt_make_true(tblt_env e) { return wrap(tm_of(e)->true_term); }
tblt_term tblt_make_false(tblt_env e) { return wrap(tm_of(e)->false_term); }

#define TBLT_UNARY(api, op) \
  tblt_term api(tblt_env e, tblt_term a) \
  { return make(e, [&](TermManager& tm) { return tm.op(T(a)); }); }
#define TBLT_BINARY(api, op) \
  tblt_term api(tblt_env e, tblt_term a, tblt_term b) \
  { return make(e, [&](TermManager& tm) { return tm.op(T(a), T(b)); }); }
#define TBLT_ROUNDED(api, op) \
  tblt_term api(tblt_env e, tblt_term rm, tblt_term a, tblt_term b) \
  { return make(e, [&](TermManager& tm) { return tm.op(T(rm), T(a), T(b)); }); }
#define TBLT_ROUNDED_UNARY(api, op) \
  tblt_term api(tblt_env e, tblt_term rm, tblt_term a) \
  { return make(e, [&](TermManager& tm) { return tm.op(T(rm), T(a)); }); }
#define TBLT_AMOUNT(api, op) \
  tblt_term api(tblt_env e, size_t k, tblt_term a) \
  { return make(e, [&](TermManager& tm) { return tm.op(k, T(a)); }); }
#define TBLT_NULLARY(api, op) \
  tblt_term api(tblt_env e) { return make(e, [&](TermManager& tm) { return tm.op(); }); }

TBLT_BINARY(tblt_make_and, make_and)
TBLT_BINARY(tblt_make_or, make_or)
TBLT_BINARY(tblt_make_iff, make_iff)
TBLT_UNARY(tblt_make_not, make_not)
TBLT_BINARY(tblt_make_equal, make_equal)
TBLT_BINARY(tblt_make_leq, make_leq)
TBLT_BINARY(tblt_make_plus, make_plus)
TBLT_BINARY(tblt_make_times, make_times)
TBLT_BINARY(tblt_make_divide, make_divide)
TBLT_UNARY(tblt_make_floor, make_floor)
TBLT_NULLARY(tblt_make_pi, make_pi)
TBLT_UNARY(tblt_make_exp, make_exp)
TBLT_UNARY(tblt_make_sin, make_sin)
TBLT_UNARY(tblt_make_log, make_log)
TBLT_UNARY(tblt_make_asin, make_asin)
TBLT_BINARY(tblt_make_pow, make_pow)
TBLT_BINARY(tblt_make_array_read, make_array_read)
TBLT_BINARY(tblt_make_bv_concat, make_bv_concat)
TBLT_UNARY(tblt_make_bv_not, make_bv_not)
TBLT_UNARY(tblt_make_bv_neg, make_bv_neg)
TBLT_BINARY(tblt_make_bv_and, make_bv_and)
TBLT_BINARY(tblt_make_bv_or, make_bv_or)
TBLT_BINARY(tblt_make_bv_xor, make_bv_xor)
TBLT_BINARY(tblt_make_bv_add, make_bv_add)
TBLT_BINARY(tblt_make_bv_sub, make_bv_sub)
TBLT_BINARY(tblt_make_bv_mul, make_bv_mul)
TBLT_BINARY(tblt_make_bv_udiv, make_bv_udiv)
TBLT_BINARY(tblt_make_bv_urem, make_bv_urem)
TBLT_BINARY(tblt_make_bv_sdiv, make_bv_sdiv)
TBLT_BINARY(tblt_make_bv_srem, make_bv_srem)
TBLT_BINARY(tblt_make_bv_lshl, make_bv_lshl)
TBLT_BINARY(tblt_make_bv_lshr, make_bv_lshr)
TBLT_BINARY(tblt_make_bv_ashr, make_bv_ashr)
TBLT_BINARY(tblt_make_bv_ult, make_bv_ult)
TBLT_BINARY(tblt_make_bv_ule, make_bv_ule)
TBLT_BINARY(tblt_make_bv_slt, make_bv_slt)
TBLT_BINARY(tblt_make_bv_sle, make_bv_sle)
TBLT_BINARY(tblt_make_bv_comp, make_bv_comp)
TBLT_AMOUNT(tblt_make_bv_rol, make_bv_rotate_left)
TBLT_AMOUNT(tblt_make_bv_ror, make_bv_rotate_right)
TBLT_AMOUNT(tblt_make_bv_zext, make_bv_zero_extend)
TBLT_AMOUNT(tblt_make_bv_sext, make_bv_sign_extend)
TBLT_AMOUNT(tblt_make_int_to_bv, make_int_to_bv)
TBLT_UNARY(tblt_make_int_fromubv, make_int_fromubv)
TBLT_UNARY(tblt_make_int_fromsbv, make_int_fromsbv)
TBLT_NULLARY(tblt_make_fp_roundingmode_nearest_even, make_fp_roundingmode_nearest_even)
TBLT_NULLARY(tblt_make_fp_roundingmode_zero, make_fp_roundingmode_zero)
TBLT_NULLARY(tblt_make_fp_roundingmode_plus_inf, make_fp_roundingmode_plus_inf)
TBLT_NULLARY(tblt_make_fp_roundingmode_minus_inf, make_fp_roundingmode_minus_inf)
TBLT_BINARY(tblt_make_fp_equal, make_fp_equal)
TBLT_BINARY(tblt_make_fp_lt, make_fp_lt)
TBLT_BINARY(tblt_make_fp_le, make_fp_le)
TBLT_ROUNDED(tblt_make_fp_add, make_fp_add)
TBLT_ROUNDED(tblt_make_fp_sub, make_fp_sub)
TBLT_ROUNDED(tblt_make_fp_mul, make_fp_mul)
TBLT_ROUNDED(tblt_make_fp_div, make_fp_div)
TBLT_ROUNDED_UNARY(tblt_make_fp_sqrt, make_fp_sqrt)
TBLT_ROUNDED_UNARY(tblt_make_fp_round_to_int, make_fp_round_to_int)
TBLT_BINARY(tblt_make_fp_min, make_fp_min)
TBLT_BINARY(tblt_make_fp_max, make_fp_max)
TBLT_UNARY(tblt_make_fp_neg, make_fp_neg)
TBLT_UNARY(tblt_make_fp_abs, make_fp_abs)
TBLT_UNARY(tblt_make_fp_isnan, make_fp_isnan)
TBLT_UNARY(tblt_make_fp_isinf, make_fp_isinf)
TBLT_UNARY(tblt_make_fp_iszero, make_fp_iszero)
TBLT_UNARY(tblt_make_fp_issubnormal, make_fp_issubnormal)
TBLT_UNARY(tblt_make_fp_isnormal, make_fp_isnormal)
TBLT_UNARY(tblt_make_fp_isneg, make_fp_isneg)
TBLT_UNARY(tblt_make_fp_ispos, make_fp_ispos)
TBLT_UNARY(tblt_make_fp_as_ieeebv, make_fp_as_ieeebv)
TBLT_BINARY(tblt_make_forall, make_forall)
TBLT_BINARY(tblt_make_exists, make_exists)

#undef TBLT_UNARY
#undef TBLT_BINARY
#undef TBLT_ROUNDED
#undef TBLT_ROUNDED_UNARY
#undef TBLT_AMOUNT
#undef TBLT_NULLARY

tblt_term tblt_make_eq(tblt_env e, tblt_term a, tblt_term b)
{
  return make(e, [&](TermManager& tm) {
    if (T(a)->get_type() == tm.bool_type) return tm.make_iff(T(a), T(b));
    return tm.make_equal(T(a), T(b));
  });
}
tblt_term tblt_make_int_modular_congruence(tblt_env e, mpz_t modulus, tblt_term a, tblt_term b)
{
  return make(e, [&](TermManager& tm) {
    return tm.make_int_modular_congruence(number_from_mpz(modulus), T(a), T(b));
  });
}
tblt_term tblt_make_term_ite(tblt_env e, tblt_term c, tblt_term t, tblt_term f)
{
  return make(e, [&](TermManager& tm) { return tm.make_term_ite(T(c), T(t), T(f)); });
}
tblt_term tblt_make_array_write(tblt_env e, tblt_term array, tblt_term index, tblt_term element)
{
  return make(e, [&](TermManager& tm) { return tm.make_array_write(T(array), T(index), T(element)); });
}
tblt_term tblt_make_array_const(tblt_env e, tblt_type array_type, tblt_term element)
{
  return make(e, [&](TermManager& tm) { return tm.make_array_const(unwrap(array_type), T(element)); });
}
tblt_term tblt_make_bv_extract(tblt_env e, size_t msb, size_t lsb, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_bv_extract(msb, lsb, T(t)); });
}
tblt_term tblt_make_fp_cast(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_cast(exp_w, mant_w, T(rm), T(t)); });
}
tblt_term tblt_make_fp_to_sbv(tblt_env e, size_t width, tblt_term rm, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_to_sbv(width, T(rm), T(t)); });
}
tblt_term tblt_make_fp_to_ubv(tblt_env e, size_t width, tblt_term rm, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_to_ubv(width, T(rm), T(t)); });
}
tblt_term tblt_make_fp_to_bv(tblt_env e, size_t width, tblt_term rm, tblt_term t)
{
  return tblt_make_fp_to_sbv(e, width, rm, t);
}
tblt_term tblt_make_fp_from_sbv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_from_sbv(exp_w, mant_w, T(rm), T(t)); });
}
tblt_term tblt_make_fp_from_ubv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_from_ubv(exp_w, mant_w, T(rm), T(t)); });
}
tblt_term tblt_make_fp_from_ieeebv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term t)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_from_ieeebv(exp_w, mant_w, T(t)); });
}
tblt_term tblt_make_fp_plus_inf(tblt_env e, size_t exp_w, size_t mant_w)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_plus_inf(exp_w, mant_w); });
}
tblt_term tblt_make_fp_minus_inf(tblt_env e, size_t exp_w, size_t mant_w)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_minus_inf(exp_w, mant_w); });
}
tblt_term tblt_make_fp_nan(tblt_env e, size_t exp_w, size_t mant_w)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_nan(exp_w, mant_w); });
}
tblt_term tblt_make_variable(tblt_env e, const char* name, tblt_type type)
{
  return make(e, [&](TermManager& tm) { return tm.make_variable(name, unwrap(type)); });
}
tblt_term tblt_existentially_quantify(tblt_env e, tblt_term formula, tblt_term* constants, size_t n)
{
  return make(e, [&](TermManager& tm) {
    return tm.existentially_quantify(T(formula), unwrap_terms(constants, n));
  });
}
tblt_term tblt_make_copy_from(tblt_env e, tblt_term t, tblt_env source)
{
  return make(e, [&](TermManager& tm) {
    if (&tm == tm_of(source)) return T(t);
    return tm.copy_term_from(*tm_of(source), T(t));
  });
}

/* ---- numerals ---- */

tblt_term tblt_make_number(tblt_env e, const char* text)
{
  return make(e, [&](TermManager& tm) { return tm.make_number(Number::from_str(text)); });
}
tblt_term tblt_make_int_number(tblt_env e, int value)
{
  return make(e, [&](TermManager& tm) { return tm.make_number(Number((long)value)); });
}
tblt_term tblt_make_mpq_number(tblt_env e, mpq_t value)
{
  return make(e, [&](TermManager& tm) { return tm.make_number(number_from_mpq(value)); });
}
tblt_term tblt_make_bv_number(tblt_env e, const char* text, size_t width, int base)
{
  return make(e, [&](TermManager& tm) {
    if (base == 10) return tm.make_bv_number(Number::from_str(text), width);
    if (base != 2 && base != 16) throw Exception("unsupported base for number: ") << base;
    SmtLibTermParser reader(&tm, false);
    return reader.make_bv_constant(text, width, (unsigned)base);
  });
}
tblt_term tblt_make_bv_int_number(tblt_env e, int value, size_t width)
{
  return make(e, [&](TermManager& tm) { return tm.make_bv_number(Number((long)value), width); });
}
tblt_term tblt_make_bv_mpz_number(tblt_env e, mpz_t value, size_t width)
{
  return make(e, [&](TermManager& tm) { return tm.make_bv_number(number_from_mpz(value), width); });
}
tblt_term tblt_make_fp_rat_number(tblt_env e, const char* text, size_t exp_w, size_t mant_w,
                                  tblt_term rm)
{
  return make(e, [&](TermManager& tm) {
    return tm.make_fp_rat_number(Number::from_str(text), exp_w, mant_w, T(rm));
  });
}
tblt_term tblt_make_fp_bits_number(tblt_env e, const char* text, size_t exp_w, size_t mant_w)
{
  return make(e, [&](TermManager& tm) { return tm.make_fp_number(Number::from_str(text), exp_w, mant_w); });
}

/* ---- term inspection ---- */

size_t tblt_term_id(tblt_term t) { return (size_t)T(t)->id; }
size_t tblt_term_arity(tblt_term t) { return T(t)->arity(); }
tblt_term tblt_term_get_arg(tblt_term t, size_t i)
{
  if (i >= T(t)->arity()) return error_term();
  return wrap(T(t)->arg(i));
}
tblt_type tblt_term_get_type(tblt_term t) { return wrap(T(t)->get_type()); }
tblt_decl tblt_term_get_decl(tblt_term t) { return wrap(T(t)->symbol); }

#define TBLT_TEST(name, expr)                        \
  int tblt_term_is_##name(tblt_env e, tblt_term t)   \
  {                                                  \
    const TermManager& tm = *tm_of(e);               \
    const Symbol* s = T(t)->symbol;                  \
    (void)tm;                                        \
    (void)s;                                         \
    return (expr) ? 1 : 0;                           \
  }

TBLT_TEST(true, s == tm.true_symbol)
TBLT_TEST(false, s == tm.false_symbol)
TBLT_TEST(boolean_constant, tm.is_variable(s) && T(t)->get_type() == tm.bool_type)
TBLT_TEST(atom, T(t)->get_type() == tm.bool_type && s != tm.and_symbol && s != tm.or_symbol &&
                    s != tm.not_symbol && s != tm.iff_symbol && s != tm.true_symbol &&
                    s != tm.false_symbol)
TBLT_TEST(number, tm.is_number(s))
TBLT_TEST(and, s == tm.and_symbol)
TBLT_TEST(or, s == tm.or_symbol)
TBLT_TEST(not, s == tm.not_symbol)
TBLT_TEST(iff, s == tm.iff_symbol)
TBLT_TEST(term_ite, tm.is_term_ite(s))
TBLT_TEST(constant, tm.is_variable(s))
TBLT_TEST(uf, tm.is_uninterpreted_function(s))
TBLT_TEST(equal, tm.is_equal(s))
TBLT_TEST(leq, s == tm.real_leq_symbol || s == tm.int_leq_symbol)
TBLT_TEST(plus, s == tm.real_plus_symbol || s == tm.int_plus_symbol)
TBLT_TEST(times, s == tm.real_times_symbol || s == tm.int_times_symbol)
TBLT_TEST(divide, s == tm.real_divide_symbol)
TBLT_TEST(floor, s == tm.floor_symbol)
TBLT_TEST(pi, s == tm.pi_symbol)
TBLT_TEST(exp, s == tm.exp_symbol)
TBLT_TEST(sin, s == tm.sin_symbol)
TBLT_TEST(log, s == tm.log_symbol)
TBLT_TEST(pow, s == tm.pow_symbol)
TBLT_TEST(asin, s == tm.asin_symbol)
TBLT_TEST(enum_constant, tm.is_enum_constant(s))
TBLT_TEST(quantifier, tm.is_quantifier(s))
TBLT_TEST(forall, tm.is_forall(s))
TBLT_TEST(exists, tm.is_exists(s))
TBLT_TEST(variable, tm.is_internal_constant(s))
TBLT_TEST(array_read, tm.is_array_read(s))
TBLT_TEST(array_write, tm.is_array_write(s))
TBLT_TEST(array_const, tm.is_array_const(s))
TBLT_TEST(bv_concat, tm.is_bv_concat(s))
TBLT_TEST(bv_not, tm.is_bv_not(s))
TBLT_TEST(bv_and, tm.is_bv_and(s))
TBLT_TEST(bv_or, tm.is_bv_or(s))
TBLT_TEST(bv_xor, tm.is_bv_xor(s))
TBLT_TEST(bv_neg, tm.is_bv_neg(s))
TBLT_TEST(bv_add, tm.is_bv_add(s))
TBLT_TEST(bv_sub, tm.is_bv_sub(s))
TBLT_TEST(bv_mul, tm.is_bv_mul(s))
TBLT_TEST(bv_udiv, tm.is_bv_udiv(s))
TBLT_TEST(bv_urem, tm.is_bv_urem(s))
TBLT_TEST(bv_sdiv, tm.is_bv_sdiv(s))
TBLT_TEST(bv_srem, tm.is_bv_srem(s))
TBLT_TEST(bv_ult, tm.is_bv_ult(s))
TBLT_TEST(bv_ule, tm.is_bv_ule(s))
TBLT_TEST(bv_slt, tm.is_bv_slt(s))
TBLT_TEST(bv_sle, tm.is_bv_sle(s))
TBLT_TEST(bv_lshl, tm.is_bv_lshl(s))
TBLT_TEST(bv_lshr, tm.is_bv_lshr(s))
TBLT_TEST(bv_ashr, tm.is_bv_ashr(s))
TBLT_TEST(bv_comp, tm.is_bv_comp(s))
TBLT_TEST(fp_roundingmode_nearest_even, tm.is_fp_roundingmode_nearest_even(s))
TBLT_TEST(fp_roundingmode_zero, tm.is_fp_roundingmode_zero(s))
TBLT_TEST(fp_roundingmode_plus_inf, tm.is_fp_roundingmode_plus_inf(s))
TBLT_TEST(fp_roundingmode_minus_inf, tm.is_fp_roundingmode_minus_inf(s))
TBLT_TEST(fp_equal, tm.is_fp_equal(s))
TBLT_TEST(fp_lt, tm.is_fp_lt(s))
TBLT_TEST(fp_le, tm.is_fp_le(s))
TBLT_TEST(fp_neg, tm.is_fp_neg(s))
TBLT_TEST(fp_add, tm.is_fp_add(s))
TBLT_TEST(fp_sub, tm.is_fp_sub(s))
TBLT_TEST(fp_mul, tm.is_fp_mul(s))
TBLT_TEST(fp_div, tm.is_fp_div(s))
TBLT_TEST(fp_sqrt, tm.is_fp_sqrt(s))
TBLT_TEST(fp_abs, tm.is_fp_abs(s))
TBLT_TEST(fp_min, tm.is_fp_min(s))
TBLT_TEST(fp_max, tm.is_fp_max(s))
TBLT_TEST(fp_round_to_int, tm.is_fp_round_to_int(s))
TBLT_TEST(fp_cast, tm.is_fp_cast(s))
TBLT_TEST(fp_to_sbv, tm.is_fp_to_sbv(s))
TBLT_TEST(fp_to_ubv, tm.is_fp_to_ubv(s))
TBLT_TEST(fp_to_bv, tm.is_fp_to_sbv(s))
TBLT_TEST(fp_from_sbv, tm.is_fp_from_sbv(s))
TBLT_TEST(fp_from_ubv, tm.is_fp_from_ubv(s))
TBLT_TEST(fp_as_ieeebv, tm.is_fp_as_ieeebv(s))
TBLT_TEST(fp_from_ieeebv, tm.is_fp_from_ieeebv(s))
TBLT_TEST(fp_isnan, tm.is_fp_isnan(s))
TBLT_TEST(fp_isinf, tm.is_fp_isinf(s))
TBLT_TEST(fp_iszero, tm.is_fp_iszero(s))
TBLT_TEST(fp_issubnormal, tm.is_fp_issubnormal(s))
TBLT_TEST(fp_isnormal, tm.is_fp_isnormal(s))
TBLT_TEST(fp_isneg, tm.is_fp_isneg(s))
TBLT_TEST(fp_ispos, tm.is_fp_ispos(s))
TBLT_TEST(int_to_bv, tm.is_int_to_bv(s))
TBLT_TEST(int_from_ubv, tm.is_int_from_ubv(s))
TBLT_TEST(int_from_sbv, tm.is_int_from_sbv(s))

#undef TBLT_TEST

int tblt_term_is_bv_extract(tblt_env e, tblt_term t, size_t* msb, size_t* lsb)
{
  uint64_t m = 0, l = 0;
  if (!tm_of(e)->is_bv_extract(T(t)->symbol, &m, &l)) return 0;
  if (msb) *msb = (size_t)m;
  if (lsb) *lsb = (size_t)l;
  return 1;
}

#define TBLT_AMOUNT_TEST(name, op)                                     \
  int tblt_term_is_##name(tblt_env e, tblt_term t, size_t* amount)     \
  {                                                                    \
    uint64_t k = 0;                                                    \
    if (!tm_of(e)->op(T(t)->symbol, &k)) return 0;                     \
    if (amount) *amount = (size_t)k;                                   \
    return 1;                                                          \
  }
TBLT_AMOUNT_TEST(bv_zext, is_bv_zext)
TBLT_AMOUNT_TEST(bv_sext, is_bv_sext)
TBLT_AMOUNT_TEST(bv_rol, is_bv_rol)
TBLT_AMOUNT_TEST(bv_ror, is_bv_ror)
#undef TBLT_AMOUNT_TEST

int tblt_term_is_int_modular_congruence(tblt_env e, tblt_term t, mpz_t modulus)
{
  return guarded(e, -1, [&]() {
    Number k;
    if (!tm_of(e)->is_int_modular_congruence(T(t)->symbol, &k)) return 0;
    k.get_mpz(modulus);
    return 1;
  });
}

int tblt_term_to_number(tblt_env e, tblt_term t, mpq_t out)
{
  try {
    Number value;
    if (!tm_of(e)->is_number(T(t)->symbol, &value)) return -1;
    number_to_mpq(value, out);
    return 0;
  } catch (const Exception&) {
    return -1;
  }
}

/* ---- declarations ---- */

tblt_decl tblt_find_decl(tblt_env e, const char* name)
{
  return wrap(tm_of(e)->signature->lookup(name));
}
size_t tblt_decl_id(tblt_decl d) { return (size_t)unwrap(d)->id; }
int tblt_decl_get_tag(tblt_env e, tblt_decl d)
{
  return static_cast<int>(tm_of(e)->get_decl_tag(unwrap(d)));
}
size_t tblt_decl_get_arity(tblt_decl d) { return (size_t)unwrap(d)->arity; }
tblt_type tblt_decl_get_return_type(tblt_decl d) { return wrap(unwrap(d)->get_output_type()); }
tblt_type tblt_decl_get_arg_type(tblt_decl d, size_t i)
{
  Symbol* s = unwrap(d);
  if (i >= s->arity) return error_type();
  /* a function type: its head, the parameter types, the result */
  return wrap(s->type->components[i + 1]);
}
char* tblt_decl_get_name(tblt_decl d)
{
  const char* name = unwrap(d)->name;
  char* out = static_cast<char*>(malloc(strlen(name) + 1));
  if (out != nullptr) strcpy(out, name);
  return out;
}

/* ---- types ---- */

size_t tblt_type_id(tblt_type t) { return (size_t)unwrap(t)->id; }
int tblt_type_equals(tblt_type a, tblt_type b) { return unwrap(a) == unwrap(b) ? 1 : 0; }
int tblt_is_bool_type(tblt_env e, tblt_type t) { return unwrap(t) == tm_of(e)->bool_type ? 1 : 0; }
int tblt_is_rational_type(tblt_env e, tblt_type t) { return unwrap(t) == tm_of(e)->real_type ? 1 : 0; }
int tblt_is_integer_type(tblt_env e, tblt_type t) { return unwrap(t) == tm_of(e)->int_type ? 1 : 0; }
int tblt_is_fp_roundingmode_type(tblt_env e, tblt_type t)
{
  return unwrap(t) == tm_of(e)->fprounding_type ? 1 : 0;
}
int tblt_is_bv_type(tblt_env e, tblt_type t, size_t* width)
{
  uint64_t w = 0;
  if (!tm_of(e)->is_bv_type(unwrap(t), &w)) return 0;
  if (width) *width = (size_t)w;
  return 1;
}
int tblt_is_array_type(tblt_env e, tblt_type t, tblt_type* index, tblt_type* element)
{
  Type* i = nullptr;
  Type* el = nullptr;
  if (!tm_of(e)->is_array_type(unwrap(t), &i, &el)) return 0;
  if (index) *index = wrap(i);
  if (element) *element = wrap(el);
  return 1;
}
int tblt_is_fp_type(tblt_env e, tblt_type t, size_t* exp_w, size_t* mant_w)
{
  uint64_t a = 0, b = 0;
  if (!tm_of(e)->is_fp_type(unwrap(t), &a, &b)) return 0;
  if (exp_w) *exp_w = (size_t)a;
  if (mant_w) *mant_w = (size_t)b;
  return 1;
}
int tblt_is_enum_type(tblt_env e, tblt_type t, size_t* count, tblt_term** values)
{
  return guarded(e, -1, [&]() {
    TermManager& tm = *tm_of(e);
    std::vector<Symbol*> constants;
    if (!tm.is_enum_type(unwrap(t), &constants)) {
      if (count) *count = 0;
      return 0;
    }
    if (values) {
      TermList terms;
      for (Symbol* s : constants) terms.push_back(tm.make_constant(s));
      *values = term_array(terms);
    }
    if (count) *count = constants.size();
    return 1;
  });
}
int tblt_is_function_type(tblt_env e, tblt_type t, size_t* count, tblt_type** params,
                          tblt_type* result)
{
  return guarded(e, -1, [&]() {
    TypeList args;
    Type* res = nullptr;
    if (!tm_of(e)->is_function_type(unwrap(t), &args, &res)) {
      if (count) *count = 0;
      return 0;
    }
    if (params) {
      tblt_type* out = alloc_array<tblt_type>(args.size());
      for (size_t i = 0; i < args.size(); ++i) out[i] = wrap(args[i]);
      *params = out;
    }
    if (count) *count = args.size();
    if (result) *result = wrap(res);
    return 1;
  });
}
int tblt_is_simple_type(tblt_env e, tblt_type t, char** name)
{
  return guarded(e, -1, [&]() {
    Type* u = unwrap(t);
    if (u == nullptr) throw Exception("invalid type");
    if (!u->components.empty()) return 0;
    if (name) *name = alloc_string(u->name);
    return 1;
  });
}

/* ---- printing ---- */

char* tblt_term_repr(tblt_term t)
{
  try {
    std::string text;
    render(T(t), text);
    return alloc_string(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}
char* tblt_type_repr(tblt_type t)
{
  try {
    return alloc_string(unwrap(t)->to_string());
  } catch (const std::exception&) {
    return nullptr;
  }
}
char* tblt_decl_repr(tblt_decl d)
{
  try {
    Symbol* s = unwrap(d);
    return alloc_string(std::string(s->name) + ":" + s->type->to_string());
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // extern "C"
