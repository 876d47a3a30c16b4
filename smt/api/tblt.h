/* The function API of the SMT solver: plain functions with the prefix
   tblt_ over opaque handles, callable from C and C++.

   Every handle holds one pointer and is passed by value; the handle whose
   pointer is null is the error (or absent) value of its kind, tested with
   TBLT_ERROR_<KIND>. Terms, declarations and types belong to the term
   manager of the environment that made them. Arrays and texts handed out
   are allocated with malloc and freed with tblt_free; an empty array is
   still a non-null pointer.

   An entry that takes an environment and fails returns its failure value
   (the error handle, -1 or null) and keeps the error text, readable with
   tblt_last_error_message until the next failure on that environment. */
#ifndef TESK_SMT_API_TBLT_H
#define TESK_SMT_API_TBLT_H

#include <gmp.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TBLT_DECLARE_HANDLE(name) \
  typedef struct name##_s {       \
    void* repr;                   \
  } name

TBLT_DECLARE_HANDLE(tblt_config);
TBLT_DECLARE_HANDLE(tblt_env);
TBLT_DECLARE_HANDLE(tblt_term);
TBLT_DECLARE_HANDLE(tblt_decl);
TBLT_DECLARE_HANDLE(tblt_type);
TBLT_DECLARE_HANDLE(tblt_model_iterator);
TBLT_DECLARE_HANDLE(tblt_model);

#undef TBLT_DECLARE_HANDLE

#define TBLT_ERROR_CONFIG(x) ((x).repr == NULL)
#define TBLT_ERROR_ENV(x) ((x).repr == NULL)
#define TBLT_ERROR_TERM(x) ((x).repr == NULL)
#define TBLT_ERROR_DECL(x) ((x).repr == NULL)
#define TBLT_ERROR_TYPE(x) ((x).repr == NULL)
#define TBLT_ERROR_MODEL_ITERATOR(x) ((x).repr == NULL)
#define TBLT_ERROR_MODEL(x) ((x).repr == NULL)

typedef struct tblt_proof_manager_s* tblt_proof_manager;
typedef struct tblt_proof_s* tblt_proof;

typedef enum { TBLT_UNKNOWN = -1, TBLT_UNSAT = 0, TBLT_SAT = 1 } tblt_result;

/* The kind tags of tblt_decl_get_tag. */
enum {
  TBLT_TAG_UNKNOWN = 0,
  TBLT_TAG_TRUE, TBLT_TAG_FALSE, TBLT_TAG_AND, TBLT_TAG_OR, TBLT_TAG_NOT, TBLT_TAG_IFF,
  TBLT_TAG_PLUS, TBLT_TAG_TIMES, TBLT_TAG_DIVIDE, TBLT_TAG_FLOOR, TBLT_TAG_LEQ, TBLT_TAG_EQ,
  TBLT_TAG_ITE, TBLT_TAG_INT_MOD_CONGR,
  TBLT_TAG_BV_CONCAT, TBLT_TAG_BV_EXTRACT, TBLT_TAG_BV_NOT, TBLT_TAG_BV_AND, TBLT_TAG_BV_OR,
  TBLT_TAG_BV_XOR, TBLT_TAG_BV_ULT, TBLT_TAG_BV_SLT, TBLT_TAG_BV_ULE, TBLT_TAG_BV_SLE,
  TBLT_TAG_BV_COMP, TBLT_TAG_BV_NEG, TBLT_TAG_BV_ADD, TBLT_TAG_BV_SUB, TBLT_TAG_BV_MUL,
  TBLT_TAG_BV_UDIV, TBLT_TAG_BV_SDIV, TBLT_TAG_BV_UREM, TBLT_TAG_BV_SREM, TBLT_TAG_BV_LSHL,
  TBLT_TAG_BV_LSHR, TBLT_TAG_BV_ASHR, TBLT_TAG_BV_ROL, TBLT_TAG_BV_ROR, TBLT_TAG_BV_ZEXT,
  TBLT_TAG_BV_SEXT,
  TBLT_TAG_ARRAY_READ, TBLT_TAG_ARRAY_WRITE, TBLT_TAG_ARRAY_CONST,
  TBLT_TAG_FP_EQ, TBLT_TAG_FP_LT, TBLT_TAG_FP_LE, TBLT_TAG_FP_NEG, TBLT_TAG_FP_ADD,
  TBLT_TAG_FP_SUB, TBLT_TAG_FP_MUL, TBLT_TAG_FP_DIV, TBLT_TAG_FP_SQRT, TBLT_TAG_FP_ABS,
  TBLT_TAG_FP_MIN, TBLT_TAG_FP_MAX, TBLT_TAG_FP_CAST, TBLT_TAG_FP_ROUND_TO_INT,
  TBLT_TAG_FP_FROM_SBV, TBLT_TAG_FP_FROM_UBV, TBLT_TAG_FP_TO_SBV, TBLT_TAG_FP_TO_UBV,
  TBLT_TAG_FP_AS_IEEEBV, TBLT_TAG_FP_ISNAN, TBLT_TAG_FP_ISINF, TBLT_TAG_FP_ISZERO,
  TBLT_TAG_FP_ISSUBNORMAL, TBLT_TAG_FP_ISNORMAL, TBLT_TAG_FP_ISNEG, TBLT_TAG_FP_ISPOS,
  TBLT_TAG_FP_FROM_IEEEBV,
  TBLT_TAG_INT_FROM_UBV, TBLT_TAG_INT_FROM_SBV, TBLT_TAG_INT_TO_BV,
  TBLT_TAG_PI, TBLT_TAG_EXP, TBLT_TAG_SIN, TBLT_TAG_LOG, TBLT_TAG_POW, TBLT_TAG_ASIN,
  TBLT_TAG_FORALL, TBLT_TAG_EXISTS
};

/* ---- callbacks ---- */

typedef int (*tblt_termination_test)(void* user_data);
/* terms: the model's literals over the important atoms, null-terminated;
   nonzero continues. */
typedef int (*tblt_all_sat_model_callback)(tblt_term* terms, int size, void* user_data);
/* The iterator is valid during the call only; nonzero continues. */
typedef int (*tblt_model_found_callback)(tblt_model_iterator it, void* user_data);
/* 0 for success; the count becomes the core's size. */
typedef int (*tblt_unsat_core_extractor)(int* all_clauses, int* to_shorten, size_t* count,
                                         void* user_data);
/* preorder 1 on entering, 0 on leaving; answer 0 go on, 1 skip the
   arguments, anything else stop. */
typedef int (*tblt_visit_term_callback)(tblt_env env, tblt_term t, int preorder,
                                        void* user_data);

/* ---- configurations, environments, errors, memory ---- */

tblt_config tblt_create_config(void);
tblt_config tblt_create_default_config(const char* logic);
tblt_config tblt_parse_config(const char* text);
tblt_config tblt_parse_config_file(FILE* f);
int tblt_set_option(tblt_config c, const char* option, const char* value);
void tblt_destroy_config(tblt_config c);

tblt_env tblt_create_env(tblt_config c);
tblt_env tblt_create_shared_env(tblt_config c, tblt_env sibling);
void tblt_destroy_env(tblt_env e);
const char* tblt_last_error_message(tblt_env e);

int tblt_set_termination_test(tblt_env e, tblt_termination_test func, void* user_data);

const char* tblt_get_build_id(void);
char* tblt_get_version(void);
void tblt_free(void* ptr);

/* ---- types ---- */

tblt_type tblt_get_bool_type(tblt_env e);
tblt_type tblt_get_rational_type(tblt_env e);
tblt_type tblt_get_integer_type(tblt_env e);
tblt_type tblt_get_bv_type(tblt_env e, size_t width);
tblt_type tblt_get_array_type(tblt_env e, tblt_type index, tblt_type element);
tblt_type tblt_get_fp_roundingmode_type(tblt_env e);
tblt_type tblt_get_fp_type(tblt_env e, size_t exp_width, size_t mant_width);
tblt_type tblt_get_simple_type(tblt_env e, const char* name);
tblt_type tblt_get_function_type(tblt_env e, tblt_type* params, size_t n, tblt_type result);
tblt_type tblt_get_enum_type(tblt_env e, const char* name, size_t n, const char** values);

/* ---- declarations and terms ---- */

tblt_decl tblt_declare_function(tblt_env e, const char* name, tblt_type type);
tblt_term tblt_make_constant(tblt_env e, tblt_decl d);
tblt_term tblt_make_function(tblt_env e, tblt_decl d, tblt_term* args);
tblt_term tblt_make_term(tblt_env e, tblt_decl d, tblt_term* args);

tblt_term tblt_make_true(tblt_env e);
tblt_term tblt_make_false(tblt_env e);
tblt_term tblt_make_and(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_or(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_iff(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_not(tblt_env e, tblt_term t);
tblt_term tblt_make_equal(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_eq(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_leq(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_plus(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_times(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_divide(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_floor(tblt_env e, tblt_term t);
tblt_term tblt_make_int_modular_congruence(tblt_env e, mpz_t modulus, tblt_term a, tblt_term b);
tblt_term tblt_make_pi(tblt_env e);
tblt_term tblt_make_exp(tblt_env e, tblt_term t);
tblt_term tblt_make_sin(tblt_env e, tblt_term t);
tblt_term tblt_make_log(tblt_env e, tblt_term t);
tblt_term tblt_make_asin(tblt_env e, tblt_term t);
tblt_term tblt_make_pow(tblt_env e, tblt_term base, tblt_term exponent);
tblt_term tblt_make_term_ite(tblt_env e, tblt_term c, tblt_term t, tblt_term f);
tblt_term tblt_make_array_read(tblt_env e, tblt_term array, tblt_term index);
tblt_term tblt_make_array_write(tblt_env e, tblt_term array, tblt_term index, tblt_term element);
tblt_term tblt_make_array_const(tblt_env e, tblt_type array_type, tblt_term element);

tblt_term tblt_make_bv_concat(tblt_env e, tblt_term high, tblt_term low);
tblt_term tblt_make_bv_extract(tblt_env e, size_t msb, size_t lsb, tblt_term t);
tblt_term tblt_make_bv_not(tblt_env e, tblt_term t);
tblt_term tblt_make_bv_neg(tblt_env e, tblt_term t);
tblt_term tblt_make_bv_and(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_or(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_xor(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_add(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_sub(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_mul(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_udiv(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_urem(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_sdiv(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_srem(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_lshl(tblt_env e, tblt_term t, tblt_term amount);
tblt_term tblt_make_bv_lshr(tblt_env e, tblt_term t, tblt_term amount);
tblt_term tblt_make_bv_ashr(tblt_env e, tblt_term t, tblt_term amount);
tblt_term tblt_make_bv_ult(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_ule(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_slt(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_sle(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_comp(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_bv_rol(tblt_env e, size_t amount, tblt_term t);
tblt_term tblt_make_bv_ror(tblt_env e, size_t amount, tblt_term t);
tblt_term tblt_make_bv_zext(tblt_env e, size_t amount, tblt_term t);
tblt_term tblt_make_bv_sext(tblt_env e, size_t amount, tblt_term t);
tblt_term tblt_make_int_to_bv(tblt_env e, size_t width, tblt_term t);
tblt_term tblt_make_int_fromubv(tblt_env e, tblt_term t);
tblt_term tblt_make_int_fromsbv(tblt_env e, tblt_term t);

tblt_term tblt_make_fp_roundingmode_nearest_even(tblt_env e);
tblt_term tblt_make_fp_roundingmode_zero(tblt_env e);
tblt_term tblt_make_fp_roundingmode_plus_inf(tblt_env e);
tblt_term tblt_make_fp_roundingmode_minus_inf(tblt_env e);
tblt_term tblt_make_fp_equal(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_lt(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_le(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_add(tblt_env e, tblt_term rm, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_sub(tblt_env e, tblt_term rm, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_mul(tblt_env e, tblt_term rm, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_div(tblt_env e, tblt_term rm, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_sqrt(tblt_env e, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_round_to_int(tblt_env e, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_min(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_max(tblt_env e, tblt_term a, tblt_term b);
tblt_term tblt_make_fp_neg(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_abs(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_isnan(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_isinf(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_iszero(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_issubnormal(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_isnormal(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_isneg(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_ispos(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_cast(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_to_sbv(tblt_env e, size_t width, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_to_ubv(tblt_env e, size_t width, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_to_bv(tblt_env e, size_t width, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_from_sbv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_from_ubv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term rm, tblt_term t);
tblt_term tblt_make_fp_as_ieeebv(tblt_env e, tblt_term t);
tblt_term tblt_make_fp_from_ieeebv(tblt_env e, size_t exp_w, size_t mant_w, tblt_term t);
tblt_term tblt_make_fp_plus_inf(tblt_env e, size_t exp_w, size_t mant_w);
tblt_term tblt_make_fp_minus_inf(tblt_env e, size_t exp_w, size_t mant_w);
tblt_term tblt_make_fp_nan(tblt_env e, size_t exp_w, size_t mant_w);

tblt_term tblt_make_forall(tblt_env e, tblt_term var, tblt_term body);
tblt_term tblt_make_exists(tblt_env e, tblt_term var, tblt_term body);
tblt_term tblt_make_variable(tblt_env e, const char* name, tblt_type type);
tblt_term tblt_existentially_quantify(tblt_env e, tblt_term formula, tblt_term* constants,
                                      size_t n);
tblt_term tblt_make_copy_from(tblt_env e, tblt_term t, tblt_env source);

tblt_term tblt_make_number(tblt_env e, const char* text);
tblt_term tblt_make_int_number(tblt_env e, int value);
tblt_term tblt_make_mpq_number(tblt_env e, mpq_t value);
tblt_term tblt_make_bv_number(tblt_env e, const char* text, size_t width, int base);
tblt_term tblt_make_bv_int_number(tblt_env e, int value, size_t width);
tblt_term tblt_make_bv_mpz_number(tblt_env e, mpz_t value, size_t width);
tblt_term tblt_make_fp_rat_number(tblt_env e, const char* text, size_t exp_w, size_t mant_w,
                                  tblt_term rm);
tblt_term tblt_make_fp_bits_number(tblt_env e, const char* text, size_t exp_w, size_t mant_w);

/* ---- inspection ---- */

size_t tblt_term_id(tblt_term t);
size_t tblt_term_arity(tblt_term t);
tblt_term tblt_term_get_arg(tblt_term t, size_t i);
tblt_type tblt_term_get_type(tblt_term t);
tblt_decl tblt_term_get_decl(tblt_term t);

#define TBLT_TERM_TESTS(X)                                                                  \
  X(true) X(false) X(boolean_constant) X(atom) X(number) X(and) X(or) X(not) X(iff)         \
  X(term_ite) X(constant) X(uf) X(equal) X(leq) X(plus) X(times) X(divide) X(floor) X(pi)   \
  X(exp) X(sin) X(log) X(pow) X(asin) X(enum_constant) X(quantifier) X(forall) X(exists)    \
  X(variable) X(array_read) X(array_write) X(array_const) X(bv_concat) X(bv_not) X(bv_and)  \
  X(bv_or) X(bv_xor) X(bv_neg) X(bv_add) X(bv_sub) X(bv_mul) X(bv_udiv) X(bv_urem)          \
  X(bv_sdiv) X(bv_srem) X(bv_ult) X(bv_ule) X(bv_slt) X(bv_sle) X(bv_lshl) X(bv_lshr)       \
  X(bv_ashr) X(bv_comp) X(fp_roundingmode_nearest_even) X(fp_roundingmode_zero)             \
  X(fp_roundingmode_plus_inf) X(fp_roundingmode_minus_inf) X(fp_equal) X(fp_lt) X(fp_le)    \
  X(fp_neg) X(fp_add) X(fp_sub) X(fp_mul) X(fp_div) X(fp_sqrt) X(fp_abs) X(fp_min)          \
  X(fp_max) X(fp_round_to_int) X(fp_cast) X(fp_to_sbv) X(fp_to_ubv) X(fp_to_bv)            \
  X(fp_from_sbv) X(fp_from_ubv) X(fp_as_ieeebv) X(fp_from_ieeebv) X(fp_isnan) X(fp_isinf)   \
  X(fp_iszero) X(fp_issubnormal) X(fp_isnormal) X(fp_isneg) X(fp_ispos) X(int_to_bv)        \
  X(int_from_ubv) X(int_from_sbv)
#define TBLT_DECLARE_TERM_TEST(name) int tblt_term_is_##name(tblt_env e, tblt_term t);
TBLT_TERM_TESTS(TBLT_DECLARE_TERM_TEST)
#undef TBLT_DECLARE_TERM_TEST

int tblt_term_is_bv_extract(tblt_env e, tblt_term t, size_t* msb, size_t* lsb);
int tblt_term_is_bv_zext(tblt_env e, tblt_term t, size_t* amount);
int tblt_term_is_bv_sext(tblt_env e, tblt_term t, size_t* amount);
int tblt_term_is_bv_rol(tblt_env e, tblt_term t, size_t* amount);
int tblt_term_is_bv_ror(tblt_env e, tblt_term t, size_t* amount);
int tblt_term_is_int_modular_congruence(tblt_env e, tblt_term t, mpz_t modulus);
int tblt_term_to_number(tblt_env e, tblt_term t, mpq_t out);

tblt_decl tblt_find_decl(tblt_env e, const char* name);
size_t tblt_decl_id(tblt_decl d);
int tblt_decl_get_tag(tblt_env e, tblt_decl d);
size_t tblt_decl_get_arity(tblt_decl d);
tblt_type tblt_decl_get_return_type(tblt_decl d);
tblt_type tblt_decl_get_arg_type(tblt_decl d, size_t i);
char* tblt_decl_get_name(tblt_decl d);

size_t tblt_type_id(tblt_type t);
int tblt_type_equals(tblt_type a, tblt_type b);
int tblt_is_bool_type(tblt_env e, tblt_type t);
int tblt_is_rational_type(tblt_env e, tblt_type t);
int tblt_is_integer_type(tblt_env e, tblt_type t);
int tblt_is_fp_roundingmode_type(tblt_env e, tblt_type t);
int tblt_is_bv_type(tblt_env e, tblt_type t, size_t* width);
int tblt_is_array_type(tblt_env e, tblt_type t, tblt_type* index, tblt_type* element);
int tblt_is_fp_type(tblt_env e, tblt_type t, size_t* exp_w, size_t* mant_w);
int tblt_is_enum_type(tblt_env e, tblt_type t, size_t* count, tblt_term** values);
int tblt_is_function_type(tblt_env e, tblt_type t, size_t* count, tblt_type** params,
                          tblt_type* result);
int tblt_is_simple_type(tblt_env e, tblt_type t, char** name);

char* tblt_term_repr(tblt_term t);
char* tblt_type_repr(tblt_type t);
char* tblt_decl_repr(tblt_decl d);

int tblt_visit_term(tblt_env e, tblt_term t, tblt_visit_term_callback func, void* user_data);

/* ---- substitution and garbage collection ---- */

tblt_term tblt_apply_substitution(tblt_env e, tblt_term t, size_t n, tblt_term* to_replace,
                                  tblt_term* replacements);
int tblt_gc_env(tblt_env e, tblt_term* to_keep, size_t n);

/* ---- assertions, checks, models ---- */

int tblt_push_backtrack_point(tblt_env e);
int tblt_pop_backtrack_point(tblt_env e);
int tblt_num_backtrack_points(tblt_env e);
int tblt_reset_env(tblt_env e);
int tblt_assert_formula(tblt_env e, tblt_term formula);
int tblt_set_preferred_phase(tblt_env e, tblt_term constant, int phase);
int tblt_clear_preferred_phases(tblt_env e);

tblt_result tblt_solve(tblt_env e);
tblt_result tblt_solve_with_assumptions(tblt_env e, tblt_term* assumptions, size_t n);

tblt_term tblt_get_model_value(tblt_env e, tblt_term t);
tblt_model_iterator tblt_create_model_iterator(tblt_env e);
int tblt_model_iterator_has_next(tblt_model_iterator it);
int tblt_model_iterator_next(tblt_model_iterator it, tblt_term* term, tblt_term* value);
void tblt_destroy_model_iterator(tblt_model_iterator it);
tblt_model tblt_get_model(tblt_env e);
void tblt_destroy_model(tblt_model m);
tblt_term tblt_model_eval(tblt_model m, tblt_term t);
tblt_model_iterator tblt_model_create_iterator(tblt_model m);

int tblt_all_sat(tblt_env e, tblt_term* important, size_t n, tblt_all_sat_model_callback func,
                 void* user_data);
int tblt_all_sat_with_mode(tblt_env e, tblt_term* important, size_t n, int mode,
                           tblt_all_sat_model_callback func, void* user_data);
int tblt_solve_diversify(tblt_env e, tblt_term* terms, size_t n, tblt_model_found_callback func,
                         void* user_data);
tblt_term tblt_simplify(tblt_env e, tblt_term formula, tblt_term* to_protect, size_t n);
char* tblt_get_search_stats(tblt_env e);

/* ---- formula text ---- */

tblt_term tblt_parse_term(tblt_env e, const char* text);
tblt_term tblt_parse_smtlib2(tblt_env e, const char* text);
tblt_term tblt_parse_smtlib2_file(tblt_env e, FILE* f);
char* tblt_to_smtlib1(tblt_env e, tblt_term formula);
int tblt_to_smtlib1_file(tblt_env e, tblt_term formula, FILE* f);
char* tblt_to_smtlib2(tblt_env e, tblt_term formula);
char* tblt_to_smtlib2_ext(tblt_env e, tblt_term formula, const char* logic, int use_defines);
int tblt_to_smtlib2_file(tblt_env e, tblt_term formula, FILE* f);
int tblt_to_smtlib2_ext_file(tblt_env e, tblt_term formula, const char* logic, int use_defines,
                             FILE* f);
char* tblt_to_smtlib2_term(tblt_env e, tblt_term t);

/* ---- cores, interpolants, lemmas, proofs ---- */

int tblt_create_itp_group(tblt_env e);
int tblt_set_itp_group(tblt_env e, int group);
tblt_term tblt_get_interpolant(tblt_env e, int* groups_of_a, size_t n);
tblt_term* tblt_get_unsat_core(tblt_env e, size_t* size);
tblt_term* tblt_get_unsat_core_ext(tblt_env e, size_t* size, tblt_unsat_core_extractor func,
                                   void* user_data);
tblt_term* tblt_get_unsat_assumptions(tblt_env e, size_t* size);
tblt_term* tblt_get_asserted_formulas(tblt_env e, size_t* size);
tblt_term* tblt_get_theory_lemmas(tblt_env e, size_t* size);

tblt_proof_manager tblt_get_proof_manager(tblt_env e);
void tblt_destroy_proof_manager(tblt_proof_manager pm);
tblt_proof tblt_get_proof(tblt_proof_manager pm);
size_t tblt_proof_id(tblt_proof p);
int tblt_proof_is_term(tblt_proof p);
tblt_term tblt_proof_get_term(tblt_proof p);
const char* tblt_proof_get_name(tblt_proof p);
size_t tblt_proof_get_arity(tblt_proof p);
tblt_proof tblt_proof_get_child(tblt_proof p, size_t i);

/* ---- SMT-LIB lists ---- */

char* tblt_annotated_terms_to_smtlib2(tblt_env e, size_t n, tblt_term* terms,
                                      const char** annotations);
int tblt_annotated_terms_to_smtlib2_file(tblt_env e, size_t n, tblt_term* terms,
                                         const char** annotations, FILE* f);
char* tblt_named_terms_to_smtlib2(tblt_env e, size_t n, const char** names, tblt_term* terms);
int tblt_named_terms_to_smtlib2_file(tblt_env e, size_t n, const char** names, tblt_term* terms,
                                     FILE* f);
tblt_term tblt_parse_smtlib1(tblt_env e, const char* text);
tblt_term tblt_parse_smtlib1_file(tblt_env e, FILE* f);
int tblt_named_terms_from_smtlib2(tblt_env e, const char* text, size_t* n, char*** names,
                                  tblt_term** terms);
int tblt_named_terms_from_smtlib2_file(tblt_env e, FILE* f, size_t* n, char*** names,
                                       tblt_term** terms);
int tblt_annotated_terms_from_smtlib2(tblt_env e, const char* text, size_t* n, tblt_term** terms,
                                      char*** annotations);
int tblt_annotated_terms_from_smtlib2_file(tblt_env e, FILE* f, size_t* n, tblt_term** terms,
                                           char*** annotations);

/* ---- existential elimination and formula transformations ---- */

/* Steps of tblt_exist_elim, each on when nonzero. */
typedef struct {
  int toplevel_propagation;
  int boolean_simplifications;
  int remove_redundant_constraints;
} tblt_exist_elim_options;

/* A formula without the n constants of vars, from algorithm 0 (models
   enumerated and each projected by Fourier-Motzkin elimination) or 1
   (model-based virtual substitution). For real constants both give a
   formula equivalent to the existential closure. Algorithm 0 projects
   integer constants as if they were real: the result is implied by the
   formula but may be weaker than its closure (an over-approximation); use
   algorithm 1 for an exact result over the integers. Any other algorithm
   gives the error term and leaves the last error as it was. */
tblt_term tblt_exist_elim(tblt_env e, tblt_term formula, tblt_term* vars, size_t n, int algorithm,
                          tblt_exist_elim_options options);
/* The projection of the formula under the model given by the k pairs of
   model_terms[i] and model_values[i] (a later pair for the same term wins):
   a formula without vars that holds in the model and implies the
   existential closure. Errors: "bad model for formula", "variable ... not
   in model". */
tblt_term tblt_project_with_model(tblt_env e, tblt_term formula, tblt_term* vars, size_t n,
                                  tblt_term* model_terms, tblt_term* model_values, size_t k);
/* The same projection under another name. */
tblt_term tblt_model_based_projection(tblt_env e, tblt_term formula, tblt_term* vars, size_t n,
                                      tblt_term* model_terms, tblt_term* model_values, size_t k);
/* An equivalent formula with its Boolean structure rebuilt through an
   and-inverter graph. */
tblt_term tblt_aig_simplify(tblt_env e, tblt_term formula);
/* An equivalent formula in negation normal form. */
tblt_term tblt_to_nnf(tblt_env e, tblt_term formula);
/* An equivalent formula without the atoms the formula does not depend on. */
tblt_term tblt_remove_redundant_constraints(tblt_env e, tblt_term formula);

/* ---- processes and descriptors ---- */

/* Runs the program at path (no search along PATH) with pipes to the
   streams whose flag is set (1 input, 2 output, 4 error) and calls func
   with the parent's ends (-1 where there is none). The function's answer
   when nonzero, else the child's exit status; -1 when no pipe or process
   could be made. */
int tblt_subprocess_communicate(const char* path, char** argv,
                                int (*func)(int in_fd, int out_fd, int err_fd, void* user_data),
                                void* user_data, int pipe_flags, char** envp);
FILE* tblt_fdopen(int fd, const char* mode);
int tblt_fileno(FILE* f);
int tblt_close(int fd);

#ifdef __cplusplus
}
#endif

#endif
