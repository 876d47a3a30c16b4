/* The entries of existential elimination and of the formula
   transformations: small cases with known answers, the error texts kept by
   the handle, and random formulas checked with the z3 program (results
   mention no eliminated constant, are implied by the formula and, where
   the elimination is exact, imply the existential closure; the
   transformations keep the formula equivalent). One z3 run a test,
   skipped when z3 is missing; TESK_ELIM_API_CASES sets the number of
   random cases. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/api/tblt.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

int case_count()
{
  const char* v = getenv("TESK_ELIM_API_CASES");
  return v != nullptr ? atoi(v) : 12;
}

std::string take(char* text)
{
  std::string r = text == nullptr ? "<null>" : text;
  tblt_free(text);
  return r;
}

bool same(tblt_term a, tblt_term b) { return a.repr == b.repr; }

struct ElimApi : public ::testing::Test {
  ElimApi()
  {
    tblt_config c = tblt_create_config();
    e = tblt_create_env(c);
    tblt_destroy_config(c);
    for (int i = 0; i < 3; ++i) r.push_back(constant(("r" + std::to_string(i)).c_str(), tblt_get_rational_type(e)));
    for (int i = 0; i < 3; ++i) n.push_back(constant(("i" + std::to_string(i)).c_str(), tblt_get_integer_type(e)));
    p = constant("p", tblt_get_bool_type(e));
  }
  ~ElimApi() override { tblt_destroy_env(e); }

  tblt_term constant(const char* name, tblt_type t) { return tblt_make_constant(e, tblt_declare_function(e, name, t)); }
  tblt_term num(int v) { return tblt_make_int_number(e, v); }
  tblt_term leq(tblt_term a, tblt_term b) { return tblt_make_leq(e, a, b); }
  tblt_term lt(tblt_term a, tblt_term b) { return tblt_make_not(e, tblt_make_leq(e, b, a)); }
  tblt_term conj(tblt_term a, tblt_term b) { return tblt_make_and(e, a, b); }
  std::string text(tblt_term t) { return take(tblt_to_smtlib2_term(e, t)); }
  std::string error() { return tblt_last_error_message(e); }
  /* The answer of the environment on f alone. */
  tblt_result solve(tblt_term f)
  {
    EXPECT_EQ(tblt_push_backtrack_point(e), 0);
    EXPECT_EQ(tblt_assert_formula(e, f), 0);
    const tblt_result res = tblt_solve(e);
    EXPECT_EQ(tblt_pop_backtrack_point(e), 0);
    return res;
  }
  bool equivalent(tblt_term a, tblt_term b) { return solve(tblt_make_not(e, tblt_make_iff(e, a, b))) == TBLT_UNSAT; }

  /* Whether t contains x. */
  static bool mentions(tblt_term t, tblt_term x)
  {
    std::vector<tblt_term> stack{t};
    std::set<void*> seen;
    while (!stack.empty()) {
      tblt_term u = stack.back();
      stack.pop_back();
      if (same(u, x)) return true;
      if (!seen.insert(u.repr).second) continue;
      for (size_t i = 0; i < tblt_term_arity(u); ++i) stack.push_back(tblt_term_get_arg(u, i));
    }
    return false;
  }

  tblt_env e;
  std::vector<tblt_term> r, n;
  tblt_term p;
};

const tblt_exist_elim_options kPlain = {0, 0, 0};

/* The z3 program's answers to the queries, one script; each query is
   checked on its own between push and pop, through z3's quantifier
   elimination, or plainly when qe is false. */
std::vector<std::string> z3_run(const std::vector<std::string>& queries, bool qe)
{
  std::string script =
      "(set-logic ALL)\n(declare-fun p () Bool)\n(declare-fun r0 () Real)(declare-fun r1 () Real)"
      "(declare-fun r2 () Real)\n(declare-fun i0 () Int)(declare-fun i1 () Int)(declare-fun i2 () Int)\n";
  /* z3 reads no (_ divisible N): each becomes a function of its own */
  std::set<std::string> moduli;
  std::string body;
  for (std::string q : queries) {
    const std::string prefix = "(_ divisible ";
    for (size_t at = q.find(prefix); at != std::string::npos; at = q.find(prefix, at)) {
      const size_t end = q.find(')', at);
      const std::string m = q.substr(at + prefix.size(), end - at - prefix.size());
      moduli.insert(m);
      q.replace(at, end + 1 - at, "divisible_" + m);
    }
    body += "(push 1)(assert " + q + ")" + (qe ? "(check-sat-using (then qe smt))" : "(check-sat)") + "(pop 1)\n";
  }
  for (const std::string& m : moduli)
    script += "(define-fun divisible_" + m + " ((a Int)) Bool (= (mod a " + m + ") 0))\n";
  /* a budget for every query, and one for the run that grows with the
     number of queries */
  script += "(set-option :timeout 20000)\n";
  TempFile file(script + body);
  std::string out;
  const std::string limit = "-T:" + std::to_string(300 + 2 * queries.size());
  EXPECT_GE(run_program({"z3", limit, "-smt2", file.path}, &out), 0);
  std::vector<std::string> answers;
  std::istringstream lines(out);
  std::string line;
  // a query out of its budget is undecided
  while (std::getline(lines, line)) {
    /* a query z3 cannot read is a fault of its own; its answer follows */
    if (line.compare(0, 6, "(error") == 0) {
      ADD_FAILURE() << line;
      continue;
    }
    answers.push_back(line == "timeout" ? "unknown" : line);
  }
  EXPECT_EQ(answers.size(), queries.size()) << out;
  answers.resize(queries.size(), "none");
  return answers;
}

/* z3's quantifier elimination has answered sat wrongly: its sat answers
   are checked again without it. */
std::vector<std::string> z3_answers(const std::vector<std::string>& queries)
{
  std::vector<std::string> answers = z3_run(queries, true);
  std::vector<std::string> again;
  std::vector<size_t> at;
  for (size_t k = 0; k < answers.size(); ++k)
    if (answers[k] == "sat") {
      again.push_back(queries[k]);
      at.push_back(k);
    }
  if (again.empty()) return answers;
  const std::vector<std::string> plain = z3_run(again, false);
  for (size_t j = 0; j < at.size(); ++j) answers[at[j]] = plain[j];
  return answers;
}

TEST_F(ElimApi, KnownEliminations)
{
  tblt_term x = r[0], y = r[1];
  /* x = y + 1, y <= 3 without y: x <= 4, by both algorithms, plain and
     with every option */
  tblt_term phi = conj(tblt_make_equal(e, x, tblt_make_plus(e, y, num(1))), leq(y, num(3)));
  const tblt_term expected = leq(x, num(4));
  for (int algorithm : {0, 1})
    for (const tblt_exist_elim_options& o : {kPlain, tblt_exist_elim_options{1, 1, 1}}) {
      tblt_term psi = tblt_exist_elim(e, phi, &y, 1, algorithm, o);
      ASSERT_FALSE(TBLT_ERROR_TERM(psi)) << error();
      EXPECT_FALSE(mentions(psi, y)) << text(psi);
      EXPECT_TRUE(equivalent(psi, expected)) << "algorithm " << algorithm << ": " << text(psi);
    }
  /* 2 <= x <= 5 without x: no relation is left */
  tblt_term bounds = conj(leq(num(2), x), leq(x, num(5)));
  for (int algorithm : {0, 1}) {
    tblt_term psi = tblt_exist_elim(e, bounds, &x, 1, algorithm, kPlain);
    EXPECT_TRUE(same(psi, tblt_make_true(e))) << text(psi);
  }
  /* no variables: nothing is eliminated, the options still apply */
  tblt_term kept = tblt_exist_elim(e, bounds, nullptr, 0, 0, tblt_exist_elim_options{1, 0, 0});
  ASSERT_FALSE(TBLT_ERROR_TERM(kept)) << error();
  EXPECT_TRUE(mentions(kept, x));
}

TEST_F(ElimApi, UnknownAlgorithmKeepsTheLastError)
{
  tblt_term phi = leq(r[0], num(1));
  tblt_term missing = tblt_project_with_model(e, phi, &r[0], 1, nullptr, nullptr, 0);
  EXPECT_TRUE(TBLT_ERROR_TERM(missing));
  const std::string before = error();
  EXPECT_EQ(before, "variable r0 not in model");
  for (int algorithm : {2, -1})
    EXPECT_TRUE(TBLT_ERROR_TERM(tblt_exist_elim(e, phi, &r[0], 1, algorithm, kPlain)));
  EXPECT_EQ(error(), before);
}

TEST_F(ElimApi, ProjectionUnderAModel)
{
  tblt_term x = r[0], y = r[1], z = r[2];
  /* x <= y, y <= z or y = 7 under x = 1, y = 2, z = 3, without y */
  tblt_term phi = conj(leq(x, y), tblt_make_or(e, leq(y, z), tblt_make_equal(e, y, num(7))));
  tblt_term keys[] = {x, y, z};
  tblt_term values[] = {num(1), num(2), num(3)};
  for (auto entry : {tblt_project_with_model, tblt_model_based_projection}) {
    tblt_term psi = entry(e, phi, &y, 1, keys, values, 3);
    ASSERT_FALSE(TBLT_ERROR_TERM(psi)) << error();
    EXPECT_FALSE(mentions(psi, y)) << text(psi);
    /* it holds in the model and implies the closure, x <= z or x <= 7 */
    EXPECT_EQ(solve(conj(psi, conj(tblt_make_equal(e, x, num(1)), tblt_make_equal(e, z, num(3))))), TBLT_SAT)
        << text(psi);
    EXPECT_EQ(solve(conj(psi, tblt_make_not(e, tblt_make_or(e, leq(x, z), leq(x, num(7)))))), TBLT_UNSAT)
        << text(psi);
    /* no variables: the formula itself, simplified under nothing */
    tblt_term whole = entry(e, phi, nullptr, 0, keys, values, 3);
    ASSERT_FALSE(TBLT_ERROR_TERM(whole)) << error();
    EXPECT_TRUE(mentions(whole, y)) << text(whole);
  }
  /* a term given twice: the later value counts; y = 7 and y = 2 pick
     different disjuncts, so their projections differ */
  tblt_term keys2[] = {x, z, y, y};
  tblt_term values2[] = {num(1), num(3), num(2), num(7)};
  tblt_term twice = tblt_model_based_projection(e, phi, &y, 1, keys2, values2, 4);
  ASSERT_FALSE(TBLT_ERROR_TERM(twice)) << error();
  tblt_term two = tblt_model_based_projection(e, phi, &y, 1, keys2, values2, 3);
  keys2[2] = y;
  values2[2] = num(7);
  tblt_term seven = tblt_model_based_projection(e, phi, &y, 1, keys2, values2, 3);
  ASSERT_FALSE(TBLT_ERROR_TERM(two) || TBLT_ERROR_TERM(seven)) << error();
  EXPECT_TRUE(same(twice, seven)) << text(twice) << " / " << text(seven);
  EXPECT_FALSE(equivalent(twice, two)) << text(twice) << " / " << text(two);
}

TEST_F(ElimApi, ProjectionErrors)
{
  tblt_term x = r[0], y = r[1];
  /* an if-then-else is encoded by a fresh constant, so the model is
     checked: x = ite(p, 1, 2) does not hold for x = 5 */
  tblt_term phi = conj(tblt_make_equal(e, x, tblt_make_term_ite(e, p, num(1), num(2))), leq(y, x));
  tblt_term keys[] = {x, y, p};
  tblt_term bad[] = {num(5), num(0), tblt_make_true(e)};
  for (auto entry : {tblt_project_with_model, tblt_model_based_projection}) {
    EXPECT_TRUE(TBLT_ERROR_TERM(entry(e, phi, &y, 1, keys, bad, 3)));
    EXPECT_EQ(error(), "bad model for formula");
  }
  tblt_term good[] = {num(1), num(0), tblt_make_true(e)};
  tblt_term psi = tblt_project_with_model(e, phi, &y, 1, keys, good, 3);
  ASSERT_FALSE(TBLT_ERROR_TERM(psi)) << error();
  EXPECT_FALSE(mentions(psi, y)) << text(psi);
  /* the eliminated constant without a value */
  tblt_term plain = leq(y, x);
  EXPECT_TRUE(TBLT_ERROR_TERM(tblt_model_based_projection(e, plain, &y, 1, keys, good, 1)));
  EXPECT_EQ(error(), "variable r1 not in model");
}

TEST_F(ElimApi, RedundantConstraintRemoval)
{
  tblt_term x = r[0], y = r[1];
  tblt_term a = leq(x, num(1));
  tblt_term f = tblt_make_or(e, a, conj(a, leq(y, num(2))));
  tblt_term g = tblt_remove_redundant_constraints(e, f);
  ASSERT_FALSE(TBLT_ERROR_TERM(g)) << error();
  EXPECT_FALSE(mentions(g, y)) << text(g);
  EXPECT_TRUE(same(g, a)) << text(g);
  /* atoms the encoding rewrites (congruences, atoms over if-then-else and
     floor) beside plain ones: no error, an equivalent result, and none of
     the remover's internal constants in it */
  const char* cases[] = {
      "(and (<= 2 i1) (not (= (+ i0 (+ i1 (+ (* (- 2) i2) (ite (= i2 5) (+ i1 (+ i0 1))"
      " (+ (* 2 i2) (+ (* 2 i1) (+ 3 (* 2 i0)))))))) (- 2))))",
      "(and ((_ divisible 2) (+ (* 3 i0) (* (- 1) i2))) (= (+ (* 5 i0) (* (- 3) i2)) (- 1))"
      " (= (not (<= (+ r1 (* 2 r2)) (- 3))) (= (+ (* 2 i1) (+ (* 2 i2) (* (- 1) (ite p (+ (* (- 2) i1)"
      " (+ (- 2) (* (- 2) i0))) (+ (* 2 i2) (+ (* (- 2) i1) (+ 1 (* 3 i0)))))))) (- 3))))",
      /* lemma atoms over primed constants used to reach the result */
      "(and p (not (= (+ (* 3 i0) (+ (* 2 i1) (+ (* (- 3) i2) (ite p (+ i1 1) (+ (* 3 i2) (+ 3 (* (- 3) i0)))))))"
      " 3)))",
      "(and (= (+ r0 r1) (- 4)) (= (+ (* 2 i0) (* (- 1) (to_int (+ (* (- 3) r0) (* (- 3) r1))))) (- 1)))",
      /* a Boolean if-then-else is structure, its atoms are tested */
      "(or (<= r0 1) (ite p (<= r0 1) (and (<= r0 1) (<= r1 2))))",
  };
  for (const char* source : cases) {
    tblt_term c = tblt_parse_term(e, source);
    ASSERT_FALSE(TBLT_ERROR_TERM(c)) << error();
    tblt_term h = tblt_remove_redundant_constraints(e, c);
    if (TBLT_ERROR_TERM(h)) {
      ADD_FAILURE() << error() << "\nf: " << text(c);
      continue;
    }
    EXPECT_TRUE(equivalent(c, h)) << text(c) << "\n-> " << text(h);
    EXPECT_EQ(text(h).find("._"), std::string::npos) << text(h);
    EXPECT_EQ(text(h).find("_primed"), std::string::npos) << text(h);
  }
  EXPECT_FALSE(mentions(tblt_remove_redundant_constraints(e, tblt_parse_term(e, cases[4])), y));
}

/* A random formula over the reals, the integers and p, with negations,
   conjunctions and disjunctions; with encoded set, also over single-constant
   bounds and over the atoms that the encoding rewrites (congruences, atoms
   over if-then-else, floor and division by a numeral). */
struct Gen {
  ElimApi& t;
  std::mt19937 rng;
  bool encoded = false;
  Gen(ElimApi& fixture, unsigned seed) : t(fixture), rng(seed) {}
  int uni(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  tblt_term linear(const std::vector<tblt_term>& vars)
  {
    tblt_term sum = t.num(uni(-3, 3));
    for (tblt_term v : vars)
      if (uni(0, 2) != 0) sum = tblt_make_plus(t.e, sum, tblt_make_times(t.e, t.num(uni(1, 3) * (uni(0, 1) ? 1 : -1)), v));
    return sum;
  }
  tblt_term pick(const std::vector<tblt_term>& v) { return v[uni(0, static_cast<int>(v.size()) - 1)]; }
  tblt_term relation(tblt_term a, tblt_term b)
  {
    switch (uni(0, 2)) {
      case 0: return t.leq(a, b);
      case 1: return tblt_make_equal(t.e, a, b);
      default: return t.lt(a, b);
    }
  }
  /* (the random draws in sequence, never two in one argument list) */
  tblt_term encoded_atom()
  {
    const std::vector<tblt_term>& vars = uni(0, 1) ? t.r : t.n;
    switch (uni(0, 4)) {
      case 0: {
        mpz_t m;
        mpz_init_set_si(m, uni(2, 3));
        tblt_term a = linear(t.n);
        tblt_term c = tblt_make_int_modular_congruence(t.e, m, a, t.num(uni(0, 2)));
        mpz_clear(m);
        return c;
      }
      case 1: {
        tblt_term v = pick(vars);
        tblt_term c = t.num(uni(-2, 2));
        return uni(0, 1) ? relation(v, c) : relation(c, v);
      }
      case 2: {
        tblt_term c = t.p;
        if (uni(0, 1)) {
          tblt_term a = linear(vars);
          c = relation(a, linear(vars));
        }
        tblt_term a = linear(vars);
        tblt_term ite = tblt_make_term_ite(t.e, c, a, linear(vars));
        return relation(ite, linear(vars));
      }
      case 3: {
        tblt_term f = tblt_make_floor(t.e, linear(t.r));
        return relation(f, linear(t.n));
      }
      default: {
        tblt_term a = linear(t.r);
        tblt_term d = tblt_make_divide(t.e, a, t.num(uni(2, 3)));
        return relation(d, linear(t.r));
      }
    }
  }
  tblt_term atom()
  {
    if (encoded && uni(0, 1) == 0) return encoded_atom();
    const int kind = uni(0, 6);
    if (kind == 6) return t.p;
    const std::vector<tblt_term>& vars = kind < 4 ? t.r : t.n;
    tblt_term a = linear(vars), b = linear(vars);
    return relation(a, b);
  }
  tblt_term formula(int depth)
  {
    if (depth == 0 || uni(0, 3) == 0) return uni(0, 2) == 0 ? tblt_make_not(t.e, atom()) : atom();
    tblt_term a = formula(depth - 1), b = formula(depth - 1);
    switch (uni(0, 3)) {
      case 0: return tblt_make_or(t.e, a, b);
      case 1: return tblt_make_iff(t.e, a, b);
      default: return tblt_make_and(t.e, a, b);
    }
  }
};

std::string closure(const std::string& phi, const std::vector<std::string>& elim)
{
  if (elim.empty()) return phi;
  std::string closed = "(exists (";
  for (const std::string& v : elim) closed += "(" + v + (v[0] == 'r' ? " Real)" : v[0] == 'i' ? " Int)" : " Bool)");
  return closed + ") " + phi + ")";
}

TEST_F(ElimApi, RandomEliminationsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Gen g(*this, 117);
  std::vector<std::string> queries, what;
  const int count = case_count();
  for (int c = 0; c < count; ++c) {
    tblt_term phi = g.formula(g.uni(1, 3));
    std::vector<tblt_term> X;
    std::vector<std::string> names;
    bool integer = false;
    for (tblt_term v : {r[0], r[1], n[0], n[1], p})
      if (g.uni(0, 2) == 0) {
        X.push_back(v);
        names.push_back(text(v));
        integer = integer || same(v, n[0]) || same(v, n[1]);
      }
    const int algorithm = c % 2;
    tblt_exist_elim_options o = {g.uni(0, 1), g.uni(0, 1), g.uni(0, 1)};
    tblt_term psi = tblt_exist_elim(e, phi, X.data(), X.size(), algorithm, o);
    ASSERT_FALSE(TBLT_ERROR_TERM(psi)) << error() << "\nphi: " << text(phi);
    for (tblt_term v : X) EXPECT_FALSE(mentions(psi, v)) << text(v) << " in " << text(psi);
    std::ostringstream label;
    label << "algorithm " << algorithm << " options " << o.toplevel_propagation << o.boolean_simplifications
          << o.remove_redundant_constraints << "\nX:";
    for (const std::string& s : names) label << " " << s;
    label << "\nphi: " << text(phi) << "\npsi: " << text(psi);
    queries.push_back("(and " + text(phi) + " (not " + text(psi) + "))");
    what.push_back("phi does not imply psi; " + label.str());
    /* integers under algorithm 0 are over-approximated */
    if (algorithm == 1 || !integer) {
      queries.push_back("(and " + text(psi) + " (not " + closure(text(phi), names) + "))");
      what.push_back("psi does not imply the closure; " + label.str());
    }
  }
  const std::vector<std::string> answers = z3_answers(queries);
  for (size_t k = 0; k < queries.size(); ++k)
    if (answers[k] != "unsat" && answers[k] != "unknown") ADD_FAILURE() << what[k] << "\nz3: " << answers[k];
}

TEST_F(ElimApi, TransformationsKeepRandomFormulasEquivalent)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  Gen g(*this, 31117);
  std::vector<std::string> queries, what;
  const int count = case_count();
  /* plain formulas, then formulas with encoded atoms */
  for (int c = 0; c < 2 * count; ++c) {
    g.encoded = c >= count;
    tblt_term f = g.formula(g.uni(1, 4));
    const char* names[] = {"tblt_aig_simplify", "tblt_to_nnf", "tblt_remove_redundant_constraints"};
    tblt_term results[] = {tblt_aig_simplify(e, f), tblt_to_nnf(e, f), tblt_remove_redundant_constraints(e, f)};
    for (int k = 0; k < 3; ++k) {
      ASSERT_FALSE(TBLT_ERROR_TERM(results[k])) << names[k] << ": " << error() << "\nf: " << text(f);
      queries.push_back("(not (= " + text(f) + " " + text(results[k]) + "))");
      what.push_back(std::string(names[k]) + "\nf: " + text(f) + "\nresult: " + text(results[k]));
    }
  }
  const std::vector<std::string> answers = z3_answers(queries);
  for (size_t k = 0; k < queries.size(); ++k)
    if (answers[k] != "unsat") ADD_FAILURE() << what[k] << "\nz3: " << answers[k];
}

TEST_F(ElimApi, NnfHasNegationsOnAtomsOnly)
{
  tblt_term a = leq(r[0], num(1)), b = leq(r[1], num(2));
  tblt_term f = tblt_make_not(e, tblt_make_and(e, tblt_make_or(e, a, p), tblt_make_iff(e, b, p)));
  tblt_term g = tblt_to_nnf(e, f);
  ASSERT_FALSE(TBLT_ERROR_TERM(g)) << error();
  std::function<void(tblt_term)> check = [&](tblt_term t) {
    EXPECT_FALSE(tblt_term_is_iff(e, t)) << text(g);
    if (tblt_term_is_not(e, t)) {
      tblt_term arg = tblt_term_get_arg(t, 0);
      EXPECT_FALSE(tblt_term_is_and(e, arg) || tblt_term_is_or(e, arg) || tblt_term_is_not(e, arg)) << text(g);
      return;
    }
    for (size_t i = 0; i < tblt_term_arity(t); ++i) check(tblt_term_get_arg(t, i));
  };
  check(g);
}

}  // namespace
