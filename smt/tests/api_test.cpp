/* The function API: configurations and environments, the error texts kept
   by the handles, term construction and inspection, visiting and
   substitution, checks and models (a model iterator and a model handle
   outlive later checks), cores, assumptions, proofs, SMT-LIB text, and the
   callback adaptors. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "smt/api/tblt.h"

namespace {

/* An environment made from option pairs, destroyed with the fixture. */
typedef std::vector<std::pair<const char*, const char*>> Options;

class Env {
 public:
  explicit Env(const Options& options = Options())
  {
    tblt_config c = tblt_create_config();
    for (auto& o : options) EXPECT_EQ(tblt_set_option(c, o.first, o.second), 0) << o.first;
    e = tblt_create_env(c);
    tblt_destroy_config(c);
    EXPECT_FALSE(TBLT_ERROR_ENV(e));
  }
  ~Env() { tblt_destroy_env(e); }
  operator tblt_env() const { return e; }
  std::string error() const { return tblt_last_error_message(e); }

  tblt_term var(const char* name, tblt_type t)
  {
    return tblt_make_constant(e, tblt_declare_function(e, name, t));
  }
  tblt_term boolean(const char* name) { return var(name, tblt_get_bool_type(e)); }
  tblt_term integer(const char* name) { return var(name, tblt_get_integer_type(e)); }
  tblt_term num(const char* text) { return tblt_make_number(e, text); }
  std::string repr(tblt_term t)
  {
    char* s = tblt_term_repr(t);
    std::string r = s == nullptr ? "<null>" : s;
    tblt_free(s);
    return r;
  }

  tblt_env e;
};

bool same(tblt_term a, tblt_term b) { return a.repr == b.repr; }

std::string take(char* text)
{
  std::string r = text == nullptr ? "<null>" : text;
  tblt_free(text);
  return r;
}

/* ---- configurations, environments, errors ---- */

TEST(ApiConfig, CreationParsingAndOptions)
{
  tblt_config d = tblt_create_default_config("QF_LRA");
  ASSERT_FALSE(TBLT_ERROR_CONFIG(d));
  tblt_destroy_config(d);
  EXPECT_TRUE(TBLT_ERROR_CONFIG(tblt_create_default_config(nullptr)));
  EXPECT_TRUE(TBLT_ERROR_CONFIG(tblt_parse_config(nullptr)));
  EXPECT_TRUE(TBLT_ERROR_CONFIG(tblt_parse_config_file(nullptr)));

  tblt_config empty = tblt_parse_config("");
  ASSERT_FALSE(TBLT_ERROR_CONFIG(empty));
  tblt_env e = tblt_create_env(empty);
  ASSERT_FALSE(TBLT_ERROR_ENV(e));
  EXPECT_STREQ(tblt_last_error_message(e), "");
  tblt_destroy_env(e);
  tblt_destroy_config(empty);

  tblt_config parsed = tblt_parse_config("model_generation = true\n");
  ASSERT_FALSE(TBLT_ERROR_CONFIG(parsed));
  tblt_destroy_config(parsed);

  tblt_config c = tblt_create_config();
  EXPECT_EQ(tblt_set_option(c, "no.such.option", "1"), -1);
  EXPECT_EQ(tblt_set_option(c, "model_generation", "maybe"), -1);
  EXPECT_EQ(tblt_set_option(c, "model_generation", "true"), 0);
  e = tblt_create_env(c);
  EXPECT_FALSE(TBLT_ERROR_ENV(e));
  tblt_destroy_config(c);  // the environment works on its own copy
  tblt_term a = tblt_make_constant(e, tblt_declare_function(e, "a", tblt_get_bool_type(e)));
  tblt_assert_formula(e, a);
  EXPECT_EQ(tblt_solve(e), TBLT_SAT);
  EXPECT_TRUE(tblt_term_is_true(e, tblt_get_model_value(e, a)));
  tblt_destroy_env(e);

  FILE* f = tmpfile();
  fputs("model_generation = true\n", f);
  rewind(f);
  tblt_config from_file = tblt_parse_config_file(f);
  EXPECT_FALSE(TBLT_ERROR_CONFIG(from_file));
  tblt_destroy_config(from_file);
  fclose(f);

  tblt_destroy_env(tblt_env{nullptr});
  tblt_destroy_config(tblt_config{nullptr});
  tblt_free(nullptr);
}

TEST(ApiConfig, VersionAndBuildId)
{
  std::string id = tblt_get_build_id();
  EXPECT_EQ(id.size(), 12u);
  std::string v = take(tblt_get_version());
  EXPECT_EQ(v.rfind("Tamblet5 version " + id + " (", 0), 0u) << v;
  EXPECT_NE(v.find(", 64-bit)"), std::string::npos);
}

/* Each row: the options, then a step that fails with the message. */
TEST(ApiErrors, MessageTable)
{
  struct Row {
    std::vector<std::pair<const char*, const char*>> options;
    const char* message;
    std::function<bool(Env&)> fails;
  };
  const std::vector<Row> rows = {
      {{}, "no backtrack points to pop", [](Env& e) { return tblt_pop_backtrack_point(e) == -1; }},
      {{},
       "assumptions can only be literals",
       [](Env& e) {
         tblt_term both = tblt_make_and(e, e.boolean("a"), e.boolean("b"));
         return tblt_solve_with_assumptions(e, &both, 1) == TBLT_UNKNOWN;
       }},
      {{{"model_generation", "false"}},
       "model generation not enabled",
       [](Env& e) {
         tblt_assert_formula(e, e.boolean("a"));
         tblt_solve(e);
         return TBLT_ERROR_MODEL_ITERATOR(tblt_create_model_iterator(e));
       }},
      {{}, "no model available", [](Env& e) { return TBLT_ERROR_MODEL(tblt_get_model(e)); }},
      {{},
       "Interpolation not enabled in this environment",
       [](Env& e) {
         tblt_assert_formula(e, tblt_make_false(e));
         tblt_solve(e);
         int g = 1;
         return TBLT_ERROR_TERM(tblt_get_interpolant(e, &g, 1));
       }},
      {{{"interpolation", "true"}},
       "the environment status is not UNSAT",
       [](Env& e) {
         int g = tblt_create_itp_group(e);
         tblt_set_itp_group(e, g);
         tblt_assert_formula(e, e.boolean("a"));
         tblt_solve(e);
         return TBLT_ERROR_TERM(tblt_get_interpolant(e, &g, 1));
       }},
      {{{"interpolation", "true"}}, "Invalid interpolation group",
       [](Env& e) { return tblt_set_itp_group(e, 77) == -1; }},
      {{},
       "unsat core generation not enabled",
       [](Env& e) {
         tblt_assert_formula(e, tblt_make_false(e));
         tblt_solve(e);
         size_t n = 99;
         bool failed = tblt_get_unsat_core(e, &n) == nullptr;
         return failed && n == 99;
       }},
  };
  for (const Row& row : rows) {
    Env e(row.options);
    EXPECT_TRUE(row.fails(e)) << row.message;
    EXPECT_EQ(e.error(), row.message);
    /* a later success keeps the text */
    EXPECT_EQ(tblt_push_backtrack_point(e), 0);
    EXPECT_EQ(e.error(), row.message);
  }
}

int stop_now(void* calls)
{
  ++*static_cast<int*>(calls);
  return 1;
}

TEST(ApiErrors, TerminationAndRecovery)
{
  Env e;
  tblt_term q = e.boolean("q");
  tblt_assert_formula(e, q);
  /* no function: never stops */
  EXPECT_EQ(tblt_set_termination_test(e, nullptr, nullptr), 0);
  EXPECT_EQ(tblt_solve(e), TBLT_SAT);

  /* a pigeonhole problem that needs a long search: 9 pigeons, 8 holes */
  const int holes = 8;
  ASSERT_EQ(tblt_push_backtrack_point(e), 0);
  std::vector<std::vector<tblt_term>> p(holes + 1, std::vector<tblt_term>(holes));
  for (int i = 0; i <= holes; ++i) {
    tblt_term some = tblt_make_false(e);
    for (int j = 0; j < holes; ++j) {
      std::string name = "p" + std::to_string(i) + "_" + std::to_string(j);
      p[i][j] = e.boolean(name.c_str());
      some = tblt_make_or(e, some, p[i][j]);
    }
    tblt_assert_formula(e, some);
  }
  for (int j = 0; j < holes; ++j)
    for (int i = 0; i <= holes; ++i)
      for (int k = i + 1; k <= holes; ++k)
        tblt_assert_formula(e, tblt_make_not(e, tblt_make_and(e, p[i][j], p[k][j])));
  int calls = 0;
  ASSERT_EQ(tblt_set_termination_test(e, stop_now, &calls), 0);
  EXPECT_EQ(tblt_solve(e), TBLT_UNKNOWN);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(e.error(), "user-requested termination");
  /* the next check answers as a fresh environment on the stack */
  tblt_set_termination_test(e, nullptr, nullptr);
  ASSERT_EQ(tblt_pop_backtrack_point(e), 0);
  tblt_assert_formula(e, tblt_make_not(e, e.boolean("r")));
  EXPECT_EQ(tblt_solve(e), TBLT_SAT);
}

/* ---- types, declarations, constructors ---- */

TEST(ApiTerms, Numerals)
{
  Env e;
  struct Row {
    const char* text;
    const char* expect;  // null: fails
  };
  const Row rows[] = {{"", "0"},       {"-", "0"},        {"2", "2"},   {"2.0", "2"},
                      {"4/2", "2"},    {"20e-1", "2"},    {"6/4", "3/2"}, {"0.5", "1/2"},
                      {"1.25e2", "125"}, {"-7", "-7"},    {"1/0", nullptr}, {"x1", nullptr}};
  for (const Row& r : rows) {
    tblt_term t = tblt_make_number(e, r.text);
    if (r.expect == nullptr) {
      EXPECT_TRUE(TBLT_ERROR_TERM(t)) << r.text;
      EXPECT_EQ(e.error().rfind("invalid argument to Number::from_str: ", 0), 0u) << e.error();
      continue;
    }
    ASSERT_FALSE(TBLT_ERROR_TERM(t)) << r.text;
    EXPECT_EQ(e.repr(t), r.expect) << r.text;
    const bool integral = std::string(r.expect).find('/') == std::string::npos;
    EXPECT_EQ(tblt_is_integer_type(e, tblt_term_get_type(t)), integral ? 1 : 0) << r.text;
    EXPECT_EQ(tblt_term_is_number(e, t), 1);
  }
  EXPECT_TRUE(same(tblt_make_int_number(e, -7), tblt_make_number(e, "-7")));
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 9, 6);
  EXPECT_TRUE(same(tblt_make_mpq_number(e, q), tblt_make_number(e, "3/2")));
  EXPECT_EQ(tblt_term_to_number(e, tblt_make_number(e, "-3/4"), q), 0);
  EXPECT_EQ(mpq_cmp_si(q, -3, 4), 0);
  mpq_clear(q);
}

TEST(ApiTerms, BitVectorNumerals)
{
  Env e;
  struct Row {
    const char* text;
    size_t width;
    int base;
    const char* expect;  // the value, or the message
    bool ok;
  };
  const Row rows[] = {
      {"ff", 8, 16, "255", true},
      {"FF", 8, 16, "255", true},
      {"101", 3, 2, "5", true},
      {"255", 8, 10, "255", true},
      {"ff", 7, 16, "the number 255 doesn't fit in 7 bits", false},
      {"102", 4, 2, "bad value for number in base 2: 102", false},
      {"fg", 8, 16, "bad value for number in base 16: fg", false},
      {"17", 8, 8, "unsupported base for number: 8", false},
      {"1/2", 8, 10, "can't make a bv number from a fractional number: 1/2", false},
  };
  for (const Row& r : rows) {
    tblt_term t = tblt_make_bv_number(e, r.text, r.width, r.base);
    if (!r.ok) {
      EXPECT_TRUE(TBLT_ERROR_TERM(t)) << r.text;
      EXPECT_EQ(e.error(), r.expect);
      continue;
    }
    ASSERT_FALSE(TBLT_ERROR_TERM(t)) << r.text;
    mpq_t q;
    mpq_init(q);
    EXPECT_EQ(tblt_term_to_number(e, t, q), 0);
    EXPECT_EQ(mpq_cmp_si(q, std::stol(r.expect), 1), 0) << r.text;
    mpq_clear(q);
    size_t w = 0;
    EXPECT_EQ(tblt_is_bv_type(e, tblt_term_get_type(t), &w), 1);
    EXPECT_EQ(w, r.width);
  }
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_make_bv_int_number(e, -1, 8)));
  EXPECT_EQ(e.error().rfind("can't make a bv number from a negative number: ", 0), 0u) << e.error();
  mpz_t z;
  mpz_init_set_ui(z, 255);
  EXPECT_TRUE(same(tblt_make_bv_mpz_number(e, z, 8), tblt_make_bv_int_number(e, 255, 8)));
  mpz_clear(z);
}

TEST(ApiTerms, ConstructorsAndDeclarations)
{
  Env e;
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  EXPECT_TRUE(same(tblt_make_eq(e, a, b), tblt_make_iff(e, a, b)));
  tblt_term x = e.integer("x");
  EXPECT_TRUE(same(tblt_make_eq(e, x, e.num("1")), tblt_make_equal(e, x, e.num("1"))));
  /* same name and type: the same symbol; another type fails */
  EXPECT_EQ(tblt_declare_function(e, "a", tblt_get_bool_type(e)).repr, tblt_term_get_decl(a).repr);
  EXPECT_TRUE(TBLT_ERROR_DECL(tblt_declare_function(e, "a", tblt_get_integer_type(e))));
  EXPECT_NE(e.error(), "");
  /* type errors name the operation */
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_make_and(e, a, x)));
  EXPECT_NE(e.error(), "");
  EXPECT_TRUE(TBLT_ERROR_TYPE(tblt_get_fp_type(e, 1, 5)));
  EXPECT_EQ(e.error(), "too small exponent and/or mantissa width for FP numbers: 1, 5 (min is 2, 2)");

  tblt_type bv8 = tblt_get_bv_type(e, 8);
  tblt_type params[] = {tblt_get_integer_type(e), bv8};
  size_t before = 0;
  tblt_type ft = tblt_get_function_type(e, params, 2, tblt_get_bool_type(e));
  ASSERT_FALSE(TBLT_ERROR_TYPE(ft));
  std::string kept = e.error();
  EXPECT_TRUE(TBLT_ERROR_TYPE(tblt_get_function_type(e, params, 0, tblt_get_bool_type(e))));
  EXPECT_EQ(e.error(), kept);  // nothing recorded
  tblt_decl f = tblt_declare_function(e, "f", ft);
  tblt_term args[] = {x, tblt_make_bv_int_number(e, 3, 8)};
  tblt_term app = tblt_make_function(e, f, args);
  ASSERT_FALSE(TBLT_ERROR_TERM(app));
  EXPECT_EQ(tblt_term_is_uf(e, app), 1);
  EXPECT_TRUE(same(tblt_make_term(e, f, args), app));
  EXPECT_EQ(tblt_decl_get_arity(f), 2u);
  EXPECT_EQ(tblt_type_equals(tblt_decl_get_arg_type(f, 1), bv8), 1);
  EXPECT_TRUE(TBLT_ERROR_TYPE(tblt_decl_get_arg_type(f, 2)));
  EXPECT_EQ(tblt_type_equals(tblt_decl_get_return_type(f), tblt_get_bool_type(e)), 1);
  tblt_type* ps = nullptr;
  tblt_type res;
  EXPECT_EQ(tblt_is_function_type(e, ft, &before, &ps, &res), 1);
  EXPECT_EQ(before, 2u);
  EXPECT_EQ(tblt_type_equals(ps[1], bv8), 1);
  EXPECT_EQ(tblt_type_equals(res, tblt_get_bool_type(e)), 1);
  tblt_free(ps);
  EXPECT_EQ(tblt_is_function_type(e, bv8, nullptr, nullptr, nullptr), 0);

  /* fp_to_bv is fp_to_sbv */
  tblt_type fp = tblt_get_fp_type(e, 3, 5);
  tblt_term r = e.var("r", fp);
  tblt_term rne = tblt_make_fp_roundingmode_nearest_even(e);
  EXPECT_TRUE(same(tblt_make_fp_to_bv(e, 8, rne, r), tblt_make_fp_to_sbv(e, 8, rne, r)));
  EXPECT_EQ(tblt_term_is_fp_to_bv(e, tblt_make_fp_to_sbv(e, 8, rne, r)), 1);
  EXPECT_EQ(tblt_term_is_fp_roundingmode_nearest_even(e, rne), 1);
  EXPECT_FALSE(TBLT_ERROR_TERM(tblt_make_fp_rat_number(e, "0.1", 3, 5, rne)));
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_make_fp_rat_number(e, "0.1", 3, 5, a)));
  EXPECT_EQ(e.error().rfind("unsupported rounding mode: ", 0), 0u) << e.error();

  /* quantifiable variables: the quoted name, then _0 */
  tblt_term v1 = tblt_make_variable(e, "v", tblt_get_integer_type(e));
  tblt_term v2 = tblt_make_variable(e, "v", tblt_get_integer_type(e));
  EXPECT_EQ(e.repr(v1), "'v");
  EXPECT_EQ(e.repr(v2), "'v_0");
  EXPECT_EQ(tblt_term_is_variable(e, v1), 1);
  EXPECT_EQ(tblt_term_is_constant(e, v1), 0);
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_make_variable(e, "1v", tblt_get_integer_type(e))));
  EXPECT_EQ(e.error(), "Variable names can't start with a number");

  /* existential quantification: the outermost binds the first constant */
  tblt_term y = e.integer("y");
  tblt_term body = tblt_make_leq(e, x, y);
  tblt_term cs[] = {x, y};
  EXPECT_TRUE(same(tblt_existentially_quantify(e, body, cs, 0), body));
  tblt_term q = tblt_existentially_quantify(e, body, cs, 2);
  ASSERT_EQ(tblt_term_is_exists(e, q), 1);
  EXPECT_EQ(e.repr(tblt_term_get_arg(q, 0)), "'x");
  EXPECT_EQ(tblt_term_is_exists(e, tblt_term_get_arg(q, 1)), 1);

  /* enumerations */
  const char* colors[] = {"red", "green"};
  tblt_type color = tblt_get_enum_type(e, "Color", 2, colors);
  ASSERT_FALSE(TBLT_ERROR_TYPE(color));
  EXPECT_TRUE(TBLT_ERROR_TYPE(tblt_get_enum_type(e, "Color", 1, colors)));
  size_t count = 0;
  tblt_term* values = nullptr;
  EXPECT_EQ(tblt_is_enum_type(e, color, &count, &values), 1);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(e.repr(values[1]), "green");
  EXPECT_EQ(tblt_term_is_enum_constant(e, values[0]), 1);
  EXPECT_EQ(tblt_term_is_constant(e, values[0]), 0);
  tblt_free(values);
  EXPECT_EQ(tblt_is_enum_type(e, color, nullptr, nullptr), 1);
  EXPECT_EQ(tblt_is_enum_type(e, bv8, nullptr, nullptr), 0);
}

TEST(ApiTerms, SharedAndCopiedTerms)
{
  Env e;
  tblt_config c = tblt_create_config();
  tblt_env shared = tblt_create_shared_env(c, e);
  tblt_env other = tblt_create_env(c);
  tblt_destroy_config(c);
  tblt_term x = e.integer("x");
  tblt_type int2[] = {tblt_get_integer_type(e), tblt_get_integer_type(e)};
  tblt_decl f = tblt_declare_function(e, "f", tblt_get_function_type(e, int2, 2, tblt_get_integer_type(e)));
  tblt_term args[] = {x, e.num("1")};
  tblt_term sum = tblt_make_function(e, f, args);
  tblt_term shared_args[] = {x, tblt_make_number(shared, "1")};
  EXPECT_TRUE(same(tblt_make_function(shared, f, shared_args), sum));
  EXPECT_TRUE(same(tblt_make_copy_from(shared, sum, e), sum));
  tblt_term copy = tblt_make_copy_from(other, sum, e);
  ASSERT_FALSE(TBLT_ERROR_TERM(copy));
  EXPECT_FALSE(same(copy, sum));
  char* a = tblt_term_repr(copy);
  char* b = tblt_term_repr(sum);
  EXPECT_STREQ(a, b);
  tblt_free(a);
  tblt_free(b);
  EXPECT_FALSE(TBLT_ERROR_DECL(tblt_find_decl(other, "x")));
  tblt_destroy_env(other);
  tblt_destroy_env(shared);
}

/* ---- inspection ---- */

TEST(ApiInspect, TestsTagsAndTypes)
{
  Env e;
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  tblt_term x = e.integer("x");
  tblt_term r = e.var("r", tblt_get_rational_type(e));
  tblt_term ab = tblt_make_and(e, a, b);
  EXPECT_EQ(e.repr(ab), "(`and` a b)");
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_term_get_arg(ab, 2)));
  EXPECT_TRUE(same(tblt_term_get_arg(ab, 1), b));

  struct Row {
    tblt_term t;
    int (*test)(tblt_env, tblt_term);
    int expect;
    const char* what;
  };
  tblt_term leq_int = tblt_make_leq(e, x, e.num("3"));
  tblt_term leq_real = tblt_make_leq(e, r, e.num("1/2"));
  tblt_term eq = tblt_make_equal(e, x, e.num("3"));
  const Row rows[] = {
      {leq_int, tblt_term_is_leq, 1, "leq over Int"},
      {leq_real, tblt_term_is_leq, 1, "leq over Real"},
      {tblt_make_divide(e, r, e.var("s", tblt_get_rational_type(e))), tblt_term_is_divide, 1, "real division"},
      {e.num("3"), tblt_term_is_constant, 0, "numeral"},
      {x, tblt_term_is_constant, 1, "constant"},
      {a, tblt_term_is_boolean_constant, 1, "Boolean constant"},
      {x, tblt_term_is_boolean_constant, 0, "Int constant"},
      {a, tblt_term_is_atom, 1, "Boolean constant atom"},
      {eq, tblt_term_is_atom, 1, "equality atom"},
      {tblt_make_not(e, a), tblt_term_is_atom, 0, "negation"},
      {eq, tblt_term_is_equal, 1, "equality"},
      {tblt_make_true(e), tblt_term_is_true, 1, "true"},
      {tblt_make_false(e), tblt_term_is_false, 1, "false"},
      {tblt_make_term_ite(e, a, x, e.num("2")), tblt_term_is_term_ite, 1, "ite"},
      {x, tblt_term_is_number, 0, "constant not a numeral"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.test(e, row.t), row.expect) << row.what;

  tblt_term p = e.var("p", tblt_get_bv_type(e, 8)), q = e.var("q", tblt_get_bv_type(e, 16));
  tblt_term p2 = e.var("p2", tblt_get_bv_type(e, 8)), q2 = e.var("q2", tblt_get_bv_type(e, 16));
  tblt_term add8 = tblt_make_bv_add(e, p, p2), add16 = tblt_make_bv_add(e, q, q2);
  EXPECT_EQ(tblt_decl_get_tag(e, tblt_term_get_decl(add8)), TBLT_TAG_BV_ADD);
  EXPECT_EQ(tblt_decl_get_tag(e, tblt_term_get_decl(add16)), 27);
  EXPECT_EQ(tblt_decl_get_tag(e, tblt_term_get_decl(x)), 0);
  EXPECT_EQ(tblt_decl_get_tag(e, tblt_term_get_decl(ab)), TBLT_TAG_AND);
  size_t msb = 0, lsb = 0, k = 0;
  EXPECT_EQ(tblt_term_is_bv_extract(e, tblt_make_bv_extract(e, 5, 2, p), &msb, &lsb), 1);
  EXPECT_EQ(msb, 5u);
  EXPECT_EQ(lsb, 2u);
  EXPECT_EQ(tblt_term_is_bv_zext(e, tblt_make_bv_zext(e, 3, p), &k), 1);
  EXPECT_EQ(k, 3u);
  EXPECT_EQ(tblt_term_is_bv_rol(e, add8, &k), 0);

  mpq_t v;
  mpq_init(v);
  mpq_set_si(v, 42, 1);
  EXPECT_EQ(tblt_term_to_number(e, tblt_make_bv_int_number(e, 255, 8), v), 0);
  EXPECT_EQ(mpq_cmp_si(v, 255, 1), 0);
  EXPECT_EQ(tblt_term_to_number(e, x, v), -1);
  EXPECT_EQ(mpq_cmp_si(v, 255, 1), 0);
  mpq_clear(v);
  mpz_t m;
  mpz_init_set_ui(m, 5);
  tblt_term cong = tblt_make_int_modular_congruence(e, m, x, e.num("2"));
  mpz_set_ui(m, 0);
  EXPECT_EQ(tblt_term_is_int_modular_congruence(e, cong, m), 1);
  EXPECT_EQ(mpz_cmp_ui(m, 5), 0);
  EXPECT_EQ(tblt_term_is_int_modular_congruence(e, eq, m), 0);
  mpz_clear(m);

  size_t w = 77;
  EXPECT_EQ(tblt_is_bv_type(e, tblt_get_bool_type(e), &w), 0);
  EXPECT_EQ(w, 77u);
  tblt_type at = tblt_get_array_type(e, tblt_get_integer_type(e), tblt_get_bv_type(e, 8));
  tblt_type idx, el;
  EXPECT_EQ(tblt_is_array_type(e, at, &idx, &el), 1);
  EXPECT_EQ(tblt_type_equals(idx, tblt_get_integer_type(e)), 1);
  char* name = nullptr;
  EXPECT_EQ(tblt_is_simple_type(e, tblt_get_simple_type(e, "S"), &name), 1);
  EXPECT_STREQ(name, "S");
  tblt_free(name);
  EXPECT_EQ(tblt_is_simple_type(e, tblt_get_integer_type(e), nullptr), 1);
  EXPECT_EQ(tblt_is_simple_type(e, at, nullptr), 0);
  EXPECT_EQ(tblt_is_simple_type(e, tblt_type{nullptr}, nullptr), -1);
  EXPECT_EQ(e.error(), "invalid type");
  EXPECT_EQ(take(tblt_decl_get_name(tblt_term_get_decl(x))), "x");
  EXPECT_EQ(take(tblt_type_repr(tblt_get_integer_type(e))), "Int");
  EXPECT_EQ(take(tblt_decl_repr(tblt_term_get_decl(x))), "x:Int");
  EXPECT_TRUE(TBLT_ERROR_DECL(tblt_find_decl(e, "and")));
  EXPECT_FALSE(TBLT_ERROR_DECL(tblt_find_decl(e, "`and`")));
}

/* ---- visiting and substitution ---- */

struct VisitLog {
  std::vector<std::pair<std::string, int>> calls;
  int answer_pre = 0;
  int stop_after = -1;
  bool nest = false;
  int inner_calls = 0;
};

int count_inner(tblt_env, tblt_term, int, void* data)
{
  ++*static_cast<int*>(data);
  return 0;
}

int log_visit(tblt_env e, tblt_term t, int pre, void* data)
{
  VisitLog* log = static_cast<VisitLog*>(data);
  char* s = tblt_term_repr(t);
  log->calls.emplace_back(s, pre);
  tblt_free(s);
  if (log->nest && pre) tblt_visit_term(e, t, count_inner, &log->inner_calls);
  if (log->stop_after >= 0 && (int)log->calls.size() > log->stop_after) return 2;
  return pre ? log->answer_pre : 0;
}

TEST(ApiWalk, Visit)
{
  Env e;
  tblt_type int2[] = {tblt_get_integer_type(e), tblt_get_integer_type(e)};
  tblt_decl f = tblt_declare_function(e, "f", tblt_get_function_type(e, int2, 2, tblt_get_integer_type(e)));
  tblt_term xy[] = {e.integer("x"), e.integer("y")};
  tblt_term shared = tblt_make_function(e, f, xy);
  tblt_term twice[] = {shared, shared};
  tblt_term t = tblt_make_function(e, f, twice);
  tblt_term top[] = {t, shared};
  tblt_term root = tblt_make_function(e, f, top);

  VisitLog all;
  EXPECT_EQ(tblt_visit_term(e, root, log_visit, &all), 0);
  /* five distinct terms, each entered and left once; the last argument
     first; a finished term is not entered again */
  const std::string s = "(f x y)", ts = "(f (f x y) (f x y))", r = "(f (f (f x y) (f x y)) (f x y))";
  std::vector<std::pair<std::string, int>> expect = {{r, 1}, {s, 1}, {"y", 1}, {"y", 0}, {"x", 1},
                                                     {"x", 0}, {s, 0}, {ts, 1}, {ts, 0}, {r, 0}};
  EXPECT_EQ(all.calls, expect);

  VisitLog skip;
  skip.answer_pre = 1;
  EXPECT_EQ(tblt_visit_term(e, root, log_visit, &skip), 0);
  EXPECT_EQ(skip.calls.size(), 2u);

  VisitLog stop;
  stop.stop_after = 0;
  EXPECT_EQ(tblt_visit_term(e, root, log_visit, &stop), 0);
  EXPECT_EQ(stop.calls.size(), 1u);
  /* the table is clean again */
  VisitLog again;
  EXPECT_EQ(tblt_visit_term(e, root, log_visit, &again), 0);
  EXPECT_EQ(again.calls, expect);

  VisitLog nested;
  nested.nest = true;
  EXPECT_EQ(tblt_visit_term(e, root, log_visit, &nested), 0);
  EXPECT_EQ(nested.calls, expect);
  /* inner walks from each entered term: 5, 3, 1, 1 and 4 terms, twice each */
  EXPECT_EQ(nested.inner_calls, 2 * (5 + 4 + 3 + 1 + 1));
}

TEST(ApiWalk, Substitution)
{
  Env e;
  tblt_term x = e.integer("x"), y = e.integer("y"), z = e.integer("z");
  tblt_term t = tblt_make_plus(e, x, tblt_make_times(e, e.num("2"), y));
  EXPECT_TRUE(same(tblt_apply_substitution(e, t, 0, nullptr, nullptr), t));
  tblt_term from[] = {x, x}, to[] = {y, z};
  EXPECT_TRUE(same(tblt_apply_substitution(e, t, 2, from, to),
                   tblt_make_plus(e, z, tblt_make_times(e, e.num("2"), y))));
  tblt_term self[] = {x};
  EXPECT_TRUE(same(tblt_apply_substitution(e, t, 1, self, self), t));
  tblt_term bad[] = {e.boolean("a")};
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_apply_substitution(e, t, 1, self, bad)));
  EXPECT_EQ(e.error(), "substitution between terms of incompatible types");
  /* the table is free again after the failure */
  VisitLog log;
  EXPECT_EQ(tblt_visit_term(e, t, log_visit, &log), 0);
  EXPECT_EQ(log.calls.size(), 10u);
}

/* ---- checks and models ---- */

TEST(ApiSolve, ChecksAndAssumptions)
{
  Env e(Options{{"unsat_core_generation", "1"}});
  EXPECT_EQ(tblt_solve(e), TBLT_SAT);
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  ASSERT_EQ(tblt_assert_formula(e, a), 0);
  tblt_term not_a = tblt_make_not(e, a);
  EXPECT_EQ(tblt_solve_with_assumptions(e, &not_a, 1), TBLT_UNSAT);
  size_t n = 0;
  tblt_term* failed = tblt_get_unsat_assumptions(e, &n);
  ASSERT_NE(failed, nullptr);
  ASSERT_EQ(n, 1u);
  EXPECT_TRUE(same(failed[0], not_a));
  tblt_free(failed);
  EXPECT_EQ(tblt_solve_with_assumptions(e, nullptr, 0), TBLT_SAT);
  tblt_term not_not = tblt_make_not(e, tblt_make_not(e, b));
  if (!same(not_not, b)) {
    EXPECT_EQ(tblt_solve_with_assumptions(e, &not_not, 1), TBLT_UNKNOWN);
    EXPECT_EQ(e.error(), "assumptions can only be literals");
  }

  /* asserted formulas across a backtrack point */
  ASSERT_EQ(tblt_push_backtrack_point(e), 0);
  EXPECT_EQ(tblt_num_backtrack_points(e), 1);
  tblt_assert_formula(e, b);
  tblt_term* fs = tblt_get_asserted_formulas(e, &n);
  ASSERT_EQ(n, 2u);
  EXPECT_TRUE(same(fs[0], a));
  EXPECT_TRUE(same(fs[1], b));
  tblt_free(fs);
  tblt_assert_formula(e, not_a);
  EXPECT_EQ(tblt_solve(e), TBLT_UNSAT);
  tblt_term* core = tblt_get_unsat_core(e, &n);
  ASSERT_NE(core, nullptr);
  EXPECT_LE(n, 3u);
  std::set<void*> asserted = {a.repr, b.repr, not_a.repr};
  for (size_t i = 0; i < n; ++i) EXPECT_TRUE(asserted.count(core[i].repr));
  tblt_free(core);
  ASSERT_EQ(tblt_pop_backtrack_point(e), 0);
  fs = tblt_get_asserted_formulas(e, &n);
  ASSERT_EQ(n, 1u);
  EXPECT_TRUE(same(fs[0], a));
  tblt_free(fs);
  EXPECT_EQ(tblt_solve(e), TBLT_SAT);

  /* lemmas are not stored by default */
  size_t lemmas = 99;
  tblt_term* ls = tblt_get_theory_lemmas(e, &lemmas);
  ASSERT_NE(ls, nullptr);
  EXPECT_EQ(lemmas, 0u);
  tblt_free(ls);
  EXPECT_EQ(tblt_reset_env(e), 0);
  EXPECT_EQ(tblt_num_backtrack_points(e), 0);
}

/* The pairs of an iterator, as texts. */
std::vector<std::pair<std::string, std::string>> pairs(Env& e, tblt_model_iterator it)
{
  std::vector<std::pair<std::string, std::string>> out;
  tblt_term t, v;
  while (tblt_model_iterator_has_next(it)) {
    EXPECT_EQ(tblt_model_iterator_next(it, &t, &v), 0);
    out.emplace_back(e.repr(t), e.repr(v));
  }
  EXPECT_EQ(tblt_model_iterator_next(it, &t, &v), -1);
  return out;
}

TEST(ApiSolve, ModelsOutliveLaterChecks)
{
  Env e(Options{{"model_generation", "true"}});
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  tblt_term x = e.integer("x");
  tblt_assert_formula(e, tblt_make_and(e, a, tblt_make_not(e, b)));
  const std::vector<std::pair<std::string, std::string>> first = {
      {"a", "`true`"}, {"b", "`false`"}, {"x", "5"}};
  auto check_with = [&](const char* value) {
    tblt_push_backtrack_point(e);
    tblt_assert_formula(e, tblt_make_equal(e, x, e.num(value)));
    EXPECT_EQ(tblt_solve(e), TBLT_SAT);
  };

  /* an iterator of the environment's model, walked after a later check
     replaced that model */
  check_with("5");
  tblt_model_iterator it = tblt_create_model_iterator(e);
  ASSERT_FALSE(TBLT_ERROR_MODEL_ITERATOR(it));
  tblt_pop_backtrack_point(e);
  check_with("7");
  EXPECT_EQ(e.repr(tblt_get_model_value(e, x)), "7");
  EXPECT_EQ(pairs(e, it), first);
  tblt_destroy_model_iterator(it);

  /* a model handle and its iterator */
  tblt_pop_backtrack_point(e);
  check_with("5");
  tblt_model m = tblt_get_model(e);
  ASSERT_FALSE(TBLT_ERROR_MODEL(m));
  tblt_model_iterator mit = tblt_model_create_iterator(m);
  tblt_pop_backtrack_point(e);
  check_with("7");
  EXPECT_EQ(e.repr(tblt_get_model_value(e, x)), "7");
  EXPECT_EQ(e.repr(tblt_model_eval(m, x)), "5");
  tblt_destroy_model(m);  // the iterator keeps the store
  EXPECT_EQ(pairs(e, mit), first);
  tblt_destroy_model_iterator(mit);
  tblt_destroy_model_iterator(tblt_model_iterator{nullptr});
  tblt_destroy_model(tblt_model{nullptr});
}

TEST(ApiSolve, BooleanModelsOnly)
{
  Env e(Options{{"model_generation", "false"}, {"bool_model_generation", "true"}});
  tblt_term a = e.boolean("a");
  tblt_assert_formula(e, a);
  ASSERT_EQ(tblt_solve(e), TBLT_SAT);
  tblt_model_iterator it = tblt_create_model_iterator(e);
  ASSERT_FALSE(TBLT_ERROR_MODEL_ITERATOR(it)) << e.error();
  EXPECT_EQ(tblt_model_iterator_has_next(it), 0);
  tblt_term t, v;
  EXPECT_EQ(tblt_model_iterator_next(it, &t, &v), -1);
  tblt_destroy_model_iterator(it);
}

struct AllSatLog {
  std::vector<std::vector<std::string>> models;
  Env* env;
};

int record_all_sat(tblt_term* terms, int n, void* data)
{
  AllSatLog* log = static_cast<AllSatLog*>(data);
  std::vector<std::string> m;
  for (int i = 0; i < n; ++i) m.push_back(log->env->repr(terms[i]));
  EXPECT_TRUE(TBLT_ERROR_TERM(terms[n]));
  log->models.push_back(m);
  return 1;
}

TEST(ApiSolve, AllSatAndServices)
{
  Env e;
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  tblt_assert_formula(e, tblt_make_or(e, a, b));
  AllSatLog log{{}, &e};
  tblt_term important[] = {a, b};
  EXPECT_EQ(tblt_all_sat(e, important, 2, record_all_sat, &log), 3);
  ASSERT_EQ(log.models.size(), 3u);
  std::set<std::vector<std::string>> models(log.models.begin(), log.models.end());
  EXPECT_TRUE(models.count({"a", "(`not` b)"}) || models.count({"(`not` b)", "a"}));

  Env u;
  tblt_assert_formula(u, tblt_make_false(u));
  AllSatLog none{{}, &u};
  EXPECT_EQ(tblt_all_sat(u, nullptr, 0, record_all_sat, &none), 0);
  EXPECT_TRUE(none.models.empty());

  tblt_term x = e.integer("x");
  tblt_term f = tblt_make_and(e, tblt_make_equal(e, x, e.num("3")), tblt_make_leq(e, x, e.integer("y")));
  tblt_term normalised = tblt_simplify(e, f, nullptr, 0);
  tblt_term propagated = tblt_simplify(e, f, important, 0);
  ASSERT_FALSE(TBLT_ERROR_TERM(normalised));
  ASSERT_FALSE(TBLT_ERROR_TERM(propagated));
  EXPECT_EQ(e.repr(propagated).find("x"), std::string::npos) << e.repr(propagated);

  EXPECT_EQ(tblt_set_preferred_phase(e, a, 1), 0);
  EXPECT_EQ(tblt_set_preferred_phase(e, a, 2), 0);
  EXPECT_EQ(tblt_set_preferred_phase(e, x, 1), -1);
  EXPECT_EQ(tblt_clear_preferred_phases(e), 0);
  std::string stats = take(tblt_get_search_stats(e));
  EXPECT_NE(stats.find(":cnf-variables "), std::string::npos) << stats;
  EXPECT_NE(stats.find(":sat-theory-conflicts "), std::string::npos) << stats;
}

int extractor_keep(int*, int*, size_t* count, void* data)
{
  *count = *static_cast<size_t*>(data) == 99 ? *count : *static_cast<size_t*>(data);
  return 0;
}

TEST(ApiSolve, CoresWithExtractorAndProofs)
{
  Env e(Options{{"unsat_core_generation", "1"}, {"proof_generation", "true"}});
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  tblt_assert_formula(e, a);
  tblt_assert_formula(e, b);
  tblt_assert_formula(e, tblt_make_not(e, a));
  ASSERT_EQ(tblt_solve(e), TBLT_UNSAT);
  size_t n = 0;
  tblt_term* core = tblt_get_unsat_core(e, &n);
  ASSERT_NE(core, nullptr);
  EXPECT_GE(n, 1u);
  tblt_free(core);

  tblt_proof_manager pm = tblt_get_proof_manager(e);
  ASSERT_NE(pm, nullptr);
  tblt_proof root = tblt_get_proof(pm);
  EXPECT_EQ(tblt_get_proof(pm), root);
  EXPECT_EQ(tblt_proof_is_term(root), 0);
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_proof_get_term(root)));
  ASSERT_NE(tblt_proof_get_name(root), nullptr);
  /* every leaf is a term, every inner node has a known rule */
  std::vector<tblt_proof> stack{root};
  std::set<std::string> rules;
  while (!stack.empty()) {
    tblt_proof p = stack.back();
    stack.pop_back();
    if (tblt_proof_is_term(p)) {
      EXPECT_EQ(tblt_proof_get_name(p), nullptr);
      EXPECT_FALSE(TBLT_ERROR_TERM(tblt_proof_get_term(p)));
      continue;
    }
    rules.insert(tblt_proof_get_name(p));
    EXPECT_EQ(tblt_proof_get_child(p, tblt_proof_get_arity(p)), nullptr);
    for (size_t i = 0; i < tblt_proof_get_arity(p); ++i) stack.push_back(tblt_proof_get_child(p, i));
  }
  for (const std::string& r : rules) EXPECT_TRUE(r == "clause-hyp" || r == "res-chain" || r == "theory-lemma") << r;
  tblt_destroy_proof_manager(pm);
  tblt_destroy_proof_manager(nullptr);

  /* an extractor works on a core not computed yet: one that fails by its
     count, then one that keeps the whole input */
  Env x(Options{{"unsat_core_generation", "1"}, {"proof_generation", "true"}});
  tblt_term c = x.boolean("c");
  tblt_assert_formula(x, c);
  tblt_assert_formula(x, x.boolean("d"));
  tblt_assert_formula(x, tblt_make_not(x, c));
  ASSERT_EQ(tblt_solve(x), TBLT_UNSAT);
  size_t too_many = 1000;
  n = 77;
  EXPECT_EQ(tblt_get_unsat_core_ext(x, &n, extractor_keep, &too_many), nullptr);
  EXPECT_EQ(n, 77u);
  EXPECT_EQ(x.error(), "failure in computing unsat core with external extractor");
  size_t keep = 99;
  core = tblt_get_unsat_core_ext(x, &n, extractor_keep, &keep);
  ASSERT_NE(core, nullptr) << x.error();
  EXPECT_EQ(n, 3u);
  tblt_free(core);
  /* the extractor is gone again: the core stays */
  core = tblt_get_unsat_core(x, &n);
  EXPECT_NE(core, nullptr) << x.error();
  EXPECT_EQ(n, 3u);
  tblt_free(core);

  Env sat;
  tblt_assert_formula(sat, sat.boolean("a"));
  ASSERT_EQ(tblt_solve(sat), TBLT_SAT);
  EXPECT_EQ(tblt_get_proof_manager(sat), nullptr);
}

TEST(ApiSolve, Interpolant)
{
  Env e(Options{{"interpolation", "true"}});
  tblt_term x = e.integer("x"), y = e.integer("y"), z = e.integer("z");
  int ga = tblt_create_itp_group(e), gb = tblt_create_itp_group(e);
  ASSERT_GE(ga, 0);
  ASSERT_GE(gb, 0);
  tblt_set_itp_group(e, ga);
  tblt_assert_formula(e, tblt_make_and(e, tblt_make_leq(e, x, y), tblt_make_leq(e, y, e.num("0"))));
  tblt_set_itp_group(e, gb);
  tblt_assert_formula(e, tblt_make_and(e, tblt_make_leq(e, z, x), tblt_make_leq(e, e.num("1"), z)));
  ASSERT_EQ(tblt_solve(e), TBLT_UNSAT);
  tblt_term itp = tblt_get_interpolant(e, &ga, 1);
  ASSERT_FALSE(TBLT_ERROR_TERM(itp)) << e.error();
  /* shared symbol x only */
  std::string text = e.repr(itp);
  EXPECT_EQ(text.find('y'), std::string::npos) << text;
  EXPECT_EQ(text.find('z'), std::string::npos) << text;
}

/* ---- SMT-LIB text ---- */

TEST(ApiText, FormulasInAndOut)
{
  Env e;
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  EXPECT_TRUE(same(tblt_parse_term(e, "a b"), tblt_make_and(e, a, b)));
  EXPECT_TRUE(same(tblt_parse_term(e, ""), tblt_make_true(e))) << e.error();
  EXPECT_TRUE(same(tblt_parse_term(e, "(or a b)"), tblt_make_or(e, a, b)));
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_parse_term(e, "(or a c)")));
  EXPECT_NE(e.error(), "");
  EXPECT_TRUE(same(tblt_parse_smtlib2(e, "(declare-fun c () Bool)"), tblt_make_true(e)));

  tblt_term x = e.integer("x");
  tblt_term f = tblt_make_and(e, a, tblt_make_leq(e, x, e.num("3")));
  std::string plain = take(tblt_to_smtlib2(e, f));
  EXPECT_EQ(plain, take(tblt_to_smtlib2_ext(e, f, nullptr, 0)));
  EXPECT_EQ(plain.find("(set-logic"), std::string::npos);
  EXPECT_NE(plain.find("(set-info :source |printed by Tamblet|)"), std::string::npos);
  std::string with_logic = take(tblt_to_smtlib2_ext(e, f, "QF_LIA", 1));
  EXPECT_EQ(with_logic.rfind("(set-logic QF_LIA)", 0), 0u) << with_logic;
  /* read back in the same environment: the same handle */
  EXPECT_TRUE(same(tblt_parse_smtlib2(e, plain.c_str()), f));
  EXPECT_EQ(take(tblt_to_smtlib2_term(e, tblt_make_leq(e, x, e.num("3")))), "(<= x 3)");

  FILE* out = tmpfile();
  EXPECT_EQ(tblt_to_smtlib2_file(e, f, out), 0);
  rewind(out);
  EXPECT_TRUE(same(tblt_parse_smtlib2_file(e, out), f));
  fclose(out);

  std::string v1 = take(tblt_to_smtlib1(e, f));
  EXPECT_EQ(v1.rfind("(benchmark unnamed", 0), 0u) << v1;
  EXPECT_TRUE(same(tblt_parse_smtlib1(e, v1.c_str()), f)) << v1;
  out = tmpfile();
  EXPECT_EQ(tblt_to_smtlib1_file(e, f, out), 0);
  rewind(out);
  EXPECT_TRUE(same(tblt_parse_smtlib1_file(e, out), f));
  fclose(out);
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_parse_smtlib1(e, "(benchmark")));

  /* a term the version 1 printer has no form for */
  tblt_type fp = tblt_get_fp_type(e, 3, 5);
  tblt_term r = e.var("r", fp);
  tblt_term unprintable = tblt_make_fp_isnan(e, r);
  out = tmpfile();
  if (tblt_to_smtlib1_file(e, unprintable, out) != 0) {
    EXPECT_EQ(tblt_to_smtlib1_file(e, unprintable, out), 1);
    EXPECT_EQ(tblt_to_smtlib1(e, unprintable), nullptr);
  }
  fclose(out);
}

TEST(ApiText, NamedAndAnnotatedLists)
{
  Env e;
  tblt_term a = e.boolean("a"), b = e.boolean("b");
  tblt_term ab = tblt_make_and(e, a, b);
  std::string empty = take(tblt_annotated_terms_to_smtlib2(e, 0, nullptr, nullptr));
  EXPECT_NE(empty, "<null>");

  const char* names[] = {"first", "second"};
  tblt_term twice[] = {ab, ab};
  std::string named = take(tblt_named_terms_to_smtlib2(e, 2, names, twice));
  EXPECT_NE(named.find(":named first :named second"), std::string::npos) << named;

  const char* notes[] = {"a", "1", "b", "2"};
  tblt_term annotated_twice[] = {ab, ab};
  std::string annotated = take(tblt_annotated_terms_to_smtlib2(e, 2, annotated_twice, notes));
  EXPECT_NE(annotated.find(":a 1 :b 2"), std::string::npos) << annotated;

  /* reading */
  Env r;
  size_t n = 7;
  char** ns = nullptr;
  tblt_term* ts = nullptr;
  ASSERT_EQ(tblt_named_terms_from_smtlib2(
                r, "(declare-fun p () Bool)(declare-fun q () Bool)(assert (! p :named one))"
                   "(assert (! (and p q) :named two))",
                &n, &ns, &ts),
            0)
      << r.error();
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(ns[0], "one");
  EXPECT_STREQ(ns[1], "two");
  EXPECT_EQ(r.repr(ts[1]), "(`and` p q)");
  for (size_t i = 0; i < n; ++i) tblt_free(ns[i]);
  tblt_free(ns);
  tblt_free(ts);

  char** as = nullptr;
  ASSERT_EQ(tblt_annotated_terms_from_smtlib2(r, "(assert (! (or p q) :a 1 :b 2))", &n, &ts, &as), 0)
      << r.error();
  ASSERT_EQ(n, 2u);
  EXPECT_TRUE(same(ts[0], ts[1]));
  EXPECT_STREQ(as[0], "a");
  EXPECT_STREQ(as[1], "1");
  EXPECT_STREQ(as[2], "b");
  EXPECT_STREQ(as[3], "2");
  for (size_t i = 0; i < 2 * n; ++i) tblt_free(as[i]);
  tblt_free(as);
  tblt_free(ts);

  ASSERT_EQ(tblt_annotated_terms_from_smtlib2(r, "(assert p)", &n, &ts, &as), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_NE(ts, nullptr);
  EXPECT_NE(as, nullptr);
  tblt_free(ts);
  tblt_free(as);

  n = 7;
  ts = nullptr;
  EXPECT_EQ(tblt_named_terms_from_smtlib2(r, "(assert (! p :named", &n, &ns, &ts), -1);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(ts, nullptr);

  /* the file forms write and read the same text */
  FILE* f = tmpfile();
  EXPECT_EQ(tblt_named_terms_to_smtlib2_file(e, 2, names, twice, f), 0);
  rewind(f);
  Env back;
  ASSERT_EQ(tblt_named_terms_from_smtlib2_file(back, f, &n, &ns, &ts), 0) << back.error();
  EXPECT_EQ(n, 2u);
  for (size_t i = 0; i < n; ++i) tblt_free(ns[i]);
  tblt_free(ns);
  tblt_free(ts);
  fclose(f);
}

/* ---- processes ---- */

struct Pipes {
  int fds[3];
};

int record_fds(int in, int out, int err, void* data)
{
  Pipes* p = static_cast<Pipes*>(data);
  p->fds[0] = in;
  p->fds[1] = out;
  p->fds[2] = err;
  return 0;
}

int read_child(int in, int out, int, void* data)
{
  tblt_close(in);
  FILE* f = tblt_fdopen(out, "r");
  char buffer[64] = {0};
  size_t n = fread(buffer, 1, sizeof buffer - 1, f);
  fclose(f);
  *static_cast<std::string*>(data) = std::string(buffer, n);
  return 0;
}

TEST(ApiProcess, SubprocessCommunicate)
{
  char sh[] = "/bin/sh", c[] = "-c", exit3[] = "exit 3";
  char* argv[] = {sh, c, exit3, nullptr};
  Pipes p{{0, 0, 0}};
  EXPECT_EQ(tblt_subprocess_communicate("/bin/sh", argv, record_fds, &p, 0, nullptr), 3);
  EXPECT_EQ(p.fds[0], -1);
  EXPECT_EQ(p.fds[1], -1);
  EXPECT_EQ(p.fds[2], -1);

  char echo[] = "echo hello";
  char* argv2[] = {sh, c, echo, nullptr};
  std::string text;
  EXPECT_EQ(tblt_subprocess_communicate("/bin/sh", argv2, read_child, &text, 3, nullptr), 0);
  EXPECT_EQ(text, "hello\n");
  /* no search along PATH */
  char* argv3[] = {sh, nullptr};
  EXPECT_NE(tblt_subprocess_communicate("sh", argv3, record_fds, &p, 0, nullptr), 0);
  EXPECT_EQ(tblt_fileno(stdin), 0);
}

}  // namespace
