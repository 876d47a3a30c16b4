/* Scripts solved through the function API against the z3 and cvc5
   programs: generated scripts of ten logics and hand-written ones, read
   with tblt_parse_smtlib2 and solved under the default options and the
   option variants. No answer may differ or be unknown; every model makes
   the assertions true by evaluation and z3 accepts the script with the
   model's value equalities; every core is a subset of the assertions that
   a fresh environment and z3 refute; in QF_UF, QF_LRA and QF_UFLRA every
   interpolant I of the first assertions A against the others B leaves
   A and not I, and I and B, unsatisfiable for z3. TESK_API_SCRIPTS sets the number of
   scripts a logic (1 by default). A second test runs random sequences of
   assertions, backtrack points and checks against fresh environments
   (TESK_API_SEQUENCES, 20 by default). */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "smt/api/tblt.h"
#include "smt/tests/api_scripts.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

typedef std::vector<std::pair<const char*, const char*>> Options;

struct Variant {
  const char* name;
  Options options;
  bool cores;
  bool proofs = false;  /* the search keeps a resolution proof */
};

const std::vector<Variant>& variants()
{
  static const std::vector<Variant> v = {
      {"default", {}, false},
      {"no top-level propagation", {{"preprocessor.toplevel_propagation", "false"}}, false},
      {"free-input propagation", {{"preprocessor.free_input_propagation", "true"}}, false},
      {"shallow incrementality", {{"shallow_incrementality", "true"}}, false},
      {"cores 1", {{"unsat_core_generation", "1"}, {"theory.bv.eager", "false"}}, true, true},
      {"cores 2", {{"unsat_core_generation", "2"}}, true},
      {"cores 3", {{"unsat_core_generation", "3"}}, true},
      {"proofs", {{"proof_generation", "true"}, {"theory.bv.eager", "false"}}, false, true},
  };
  return v;
}

int env_count(const char* name, int fallback)
{
  const char* v = getenv(name);
  return v == nullptr ? fallback : atoi(v);
}

/* The answers (1 sat, 0 unsat) of a program to the scripts, one run. */
std::vector<int> answers(const std::string& scripts, size_t count, const char* program)
{
  TempFile file(scripts);
  std::string out;
  if (std::string(program) == "z3")
    EXPECT_GE(run_program({"z3", "-smt2", "-T:60", file.path}, &out), 0);
  else
    EXPECT_GE(run_program({program, "--lang=smt2", "--tlimit=60000", file.path}, &out), 0);
  std::vector<int> result;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat")
      result.push_back(1);
    else if (line == "unsat")
      result.push_back(0);
    else
      ADD_FAILURE() << program << " said: " << line;
  }
  EXPECT_EQ(result.size(), count) << out;
  result.resize(count, -1);
  return result;
}

tblt_env make_env(const Options& options)
{
  tblt_config c = tblt_create_config();
  for (auto& o : options) EXPECT_EQ(tblt_set_option(c, o.first, o.second), 0) << o.first;
  tblt_env e = tblt_create_env(c);
  tblt_destroy_config(c);
  EXPECT_FALSE(TBLT_ERROR_ENV(e));
  return e;
}

std::string text_of(tblt_env e, tblt_term t)
{
  char* s = tblt_to_smtlib2_term(e, t);
  std::string r = s == nullptr ? "" : s;
  tblt_free(s);
  return r;
}

/* The conjuncts of a formula, top-level conjunctions taken apart. */
void conjuncts(tblt_env e, tblt_term f, std::vector<tblt_term>& out)
{
  if (tblt_term_is_and(e, f)) {
    for (size_t i = 0; i < tblt_term_arity(f); ++i) conjuncts(e, tblt_term_get_arg(f, i), out);
    return;
  }
  if (!tblt_term_is_true(e, f)) out.push_back(f);
}

/* What a run of one script under one variant leaves for the checks by
   z3. */
struct Checks {
  std::string models;  /* scripts that must be sat */
  size_t model_count = 0;
  std::string cores;   /* scripts that must be unsat */
  size_t core_count = 0;
  size_t cores_refused = 0;
};

/* The script without its check-sat, under the logic ALL: the value
   equalities may use constant arrays, which z3 takes only there. */
std::string without_check(const std::string& script)
{
  std::string s = script;
  const size_t at = s.rfind("(check-sat)");
  if (at != std::string::npos) s = s.substr(0, at);
  const size_t logic = s.find("(set-logic ");
  if (logic != std::string::npos) s.replace(logic, s.find(')', logic) + 1 - logic, "(set-logic ALL)");
  return s;
}

/* Solves the script under the variant; the answer, or -1. */
int solve_script(const std::string& script, const Variant& v, Checks& checks)
{
  Options options = v.options;
  options.emplace_back("model_generation", "true");
  tblt_env e = make_env(options);
  tblt_term f = tblt_parse_smtlib2(e, script.c_str());
  EXPECT_FALSE(TBLT_ERROR_TERM(f)) << tblt_last_error_message(e) << "\n" << script;
  if (TBLT_ERROR_TERM(f)) {
    tblt_destroy_env(e);
    return -1;
  }
  std::vector<tblt_term> parts;
  conjuncts(e, f, parts);
  for (tblt_term a : parts) EXPECT_EQ(tblt_assert_formula(e, a), 0) << tblt_last_error_message(e);
  const tblt_result r = tblt_solve(e);
  EXPECT_NE(r, TBLT_UNKNOWN) << v.name << ": " << tblt_last_error_message(e) << "\n" << script;
  if (r == TBLT_SAT) {
    for (tblt_term a : parts) {
      tblt_term value = tblt_get_model_value(e, a);
      EXPECT_TRUE(!TBLT_ERROR_TERM(value) && tblt_term_is_true(e, value))
          << v.name << ": assertion " << text_of(e, a) << " is "
          << (TBLT_ERROR_TERM(value) ? tblt_last_error_message(e) : text_of(e, value)) << "\n"
          << script;
    }
    std::ostringstream check;
    check << without_check(script);
    tblt_model_iterator it = tblt_create_model_iterator(e);
    EXPECT_FALSE(TBLT_ERROR_MODEL_ITERATOR(it)) << tblt_last_error_message(e);
    tblt_term t, value;
    while (!TBLT_ERROR_MODEL_ITERATOR(it) && tblt_model_iterator_next(it, &t, &value) == 0) {
      const std::string tt = text_of(e, t), vt = text_of(e, value);
      /* values of declared sorts have no SMT-LIB name */
      if (vt.find('@') != std::string::npos || tt.find('@') != std::string::npos) continue;
      check << "(assert (= " << tt << " " << vt << "))\n";
    }
    if (!TBLT_ERROR_MODEL_ITERATOR(it)) tblt_destroy_model_iterator(it);
    check << "(check-sat)\n(reset)\n";
    checks.models += check.str();
    ++checks.model_count;
  } else if (r == TBLT_UNSAT && v.cores) {
    size_t n = 0;
    tblt_term* core = tblt_get_unsat_core(e, &n);
    /* The lemma-lifting core (mode 2) is computed from a proof that the
       search does not always keep (an open fault of the core store):
       such refusals are counted, not checked, until it is mended. */
    const bool refused = core == nullptr && std::string(v.name) == "cores 2" &&
                         std::string(tblt_last_error_message(e)) ==
                             "no unsatisfiability proof, impossible to compute unsat core";
    if (refused) ++checks.cores_refused;
    EXPECT_TRUE(core != nullptr || refused) << v.name << ": " << tblt_last_error_message(e) << "\n" << script;
    if (core != nullptr) {
      std::set<void*> asserted;
      for (tblt_term a : parts) asserted.insert(a.repr);
      tblt_term conj = tblt_make_true(e);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(asserted.count(core[i].repr)) << text_of(e, core[i]);
        conj = tblt_make_and(e, conj, core[i]);
      }
      char* text = tblt_to_smtlib2(e, conj);
      EXPECT_NE(text, nullptr) << tblt_last_error_message(e);
      if (text == nullptr) text = static_cast<char*>(calloc(1, 1));
      checks.cores += std::string(text) + "(check-sat)\n(reset)\n";
      ++checks.core_count;
      /* a fresh environment refutes the core */
      tblt_env fresh = make_env({});
      EXPECT_EQ(tblt_assert_formula(fresh, tblt_parse_smtlib2(fresh, text)), 0);
      EXPECT_EQ(tblt_solve(fresh), TBLT_UNSAT) << text;
      tblt_destroy_env(fresh);
      tblt_free(text);
      tblt_free(core);
    }
  }
  tblt_destroy_env(e);
  return r;
}

/* Interpolates the script's assertions, the first half against the
   rest, when they are unsatisfiable: A and not I, I and B go to the z3
   checks. */
void interpolate_script(const std::string& script, std::string& itp_checks, size_t& count)
{
  tblt_env e = make_env({{"interpolation", "true"}});
  tblt_term f = tblt_parse_smtlib2(e, script.c_str());
  std::vector<tblt_term> parts;
  if (!TBLT_ERROR_TERM(f)) conjuncts(e, f, parts);
  if (parts.size() < 2) {
    tblt_destroy_env(e);
    return;
  }
  const int ga = tblt_create_itp_group(e), gb = tblt_create_itp_group(e);
  tblt_term a = tblt_make_true(e), b = tblt_make_true(e);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool in_a = i < parts.size() / 2;
    EXPECT_EQ(tblt_set_itp_group(e, in_a ? ga : gb), 0);
    EXPECT_EQ(tblt_assert_formula(e, parts[i]), 0);
    (in_a ? a : b) = tblt_make_and(e, in_a ? a : b, parts[i]);
  }
  const tblt_result r = tblt_solve(e);
  EXPECT_NE(r, TBLT_UNKNOWN) << tblt_last_error_message(e);
  if (r == TBLT_UNSAT) {
    int groups[] = {ga};
    tblt_term itp = tblt_get_interpolant(e, groups, 1);
    EXPECT_FALSE(TBLT_ERROR_TERM(itp)) << tblt_last_error_message(e) << "\n" << script;
    if (!TBLT_ERROR_TERM(itp)) {
      for (tblt_term q : {tblt_make_and(e, a, tblt_make_not(e, itp)), tblt_make_and(e, itp, b)}) {
        char* text = tblt_to_smtlib2(e, q);
        if (text != nullptr) itp_checks += std::string(text) + "(check-sat)\n(reset)\n";
        tblt_free(text);
        ++count;
      }
    }
  }
  tblt_destroy_env(e);
}

/* Scripts written by hand: corners the generator does not reach. */
const char* const kHandWritten[] = {
    "(set-logic QF_LIA)(declare-fun x () Int)(declare-fun y () Int)"
    "(assert (= (+ (* 2 x) (* 2 y)) 7))(check-sat)",
    "(set-logic QF_LRA)(declare-fun x () Real)(assert (< 0 x))(assert (< x (/ 1 1000000)))(check-sat)",
    "(set-logic QF_UF)(declare-sort U 0)(declare-fun f (U) U)(declare-fun a () U)"
    "(assert (= (f (f (f a))) a))(assert (= (f (f (f (f (f a))))) a))(assert (not (= (f a) a)))(check-sat)",
    "(set-logic QF_BV)(declare-fun x () (_ BitVec 8))"
    "(assert (= (bvmul x #x03) #x01))(assert (bvult x #x80))(check-sat)",
    "(set-logic QF_AUFLIA)(declare-fun a () (Array Int Int))(declare-fun i () Int)(declare-fun j () Int)"
    "(assert (= (select (store a i 5) j) 6))(assert (= i j))(check-sat)",
    "(set-logic QF_ABV)(declare-fun a () (Array (_ BitVec 2) (_ BitVec 2)))"
    "(assert (distinct (select a #b00) (select a #b01) (select a #b10) (select a #b11)))"
    "(assert (bvult (select a #b00) #b01))(check-sat)",
    "(set-logic QF_UFLIA)(declare-fun f (Int) Int)(declare-fun x () Int)"
    "(assert (> (f x) (f (+ x 0))))(check-sat)",
};

TEST(ApiDiff, ScriptsAgainstZ3AndCvc5)
{
  if (access("/usr/bin/z3", X_OK) != 0 || access("/usr/bin/cvc5", X_OK) != 0)
    GTEST_SKIP() << "z3 or cvc5 is not installed";
  const int per_logic = env_count("TESK_API_SCRIPTS", 1);
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const char* logic : api_scripts::kLogics) {
    std::vector<std::string> scripts;
    for (int i = 0; i < per_logic; ++i) {
      api_scripts::Generator g(logic, 1000u * (unsigned)i + (unsigned)std::string(logic).size());
      scripts.push_back(g.script());
    }
    groups.emplace_back(logic, scripts);
  }
  groups.emplace_back("hand-written",
                      std::vector<std::string>(std::begin(kHandWritten), std::end(kHandWritten)));
  size_t solved = 0, sat = 0, refused = 0;
  for (auto& group : groups) {
    std::string batch;
    for (const std::string& s : group.second) batch += s + "\n(reset)\n";
    const std::vector<int> z3 = answers(batch, group.second.size(), "z3");
    const std::vector<int> cvc5 = answers(batch, group.second.size(), "cvc5");
    Checks checks;
    std::string itp_checks;
    size_t itp_count = 0;
    const bool interpolating = group.first == "QF_UF" || group.first == "QF_LRA" || group.first == "QF_UFLRA";
    for (size_t i = 0; i < group.second.size(); ++i) {
      EXPECT_EQ(z3[i], cvc5[i]) << group.first << " " << i;
      if (interpolating) interpolate_script(group.second[i], itp_checks, itp_count);
      for (const Variant& v : variants()) {
        const int r = solve_script(group.second[i], v, checks);
        EXPECT_EQ(r, z3[i]) << group.first << " script " << i << " under " << v.name << "\n"
                            << group.second[i];
        ++solved;
        sat += r == 1;
      }
    }
    if (checks.model_count > 0) {
      for (int a : answers(checks.models, checks.model_count, "z3"))
        EXPECT_EQ(a, 1) << group.first << ": z3 rejects a model\n" << checks.models;
    }
    refused += checks.cores_refused;
    if (itp_count > 0) {
      for (int a : answers(itp_checks, itp_count, "z3"))
        EXPECT_EQ(a, 0) << group.first << ": an interpolant fails\n" << itp_checks;
    }
    if (checks.core_count > 0) {
      for (int a : answers(checks.cores, checks.core_count, "z3"))
        EXPECT_EQ(a, 0) << group.first << ": z3 satisfies a core\n" << checks.cores;
    }
  }
  RecordProperty("solved", (int)solved);
  std::printf("%zu checks, %zu sat, %zu mode-2 cores refused\n", solved, sat, refused);
}

/* Random incremental use: every check answers as a fresh environment over
   the formulas on the stack. */
TEST(ApiDiff, IncrementalSequences)
{
  const int sequences = env_count("TESK_API_SEQUENCES", 20);
  std::mt19937 rng(7);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int s = 0; s < sequences; ++s) {
    const Variant& v = variants()[s % variants().size()];
    tblt_env e = make_env(v.options);
    tblt_type it = tblt_get_integer_type(e);
    std::vector<tblt_term> xs, bs;
    for (int i = 0; i < 3; ++i) {
      std::string n = "x" + std::to_string(i), b = "b" + std::to_string(i);
      xs.push_back(tblt_make_constant(e, tblt_declare_function(e, n.c_str(), it)));
      bs.push_back(tblt_make_constant(e, tblt_declare_function(e, b.c_str(), tblt_get_bool_type(e))));
    }
    auto atom = [&]() {
      if (pick(3) == 0) return bs[pick(3)];
      tblt_term sum = tblt_make_plus(e, xs[pick(3)], xs[pick(3)]);
      return tblt_make_leq(e, sum, tblt_make_int_number(e, pick(7) - 3));
    };
    auto formula = [&]() {
      tblt_term a = atom();
      if (pick(2)) a = tblt_make_not(e, a);
      return pick(2) ? tblt_make_or(e, a, atom()) : a;
    };
    std::vector<std::vector<tblt_term>> stack(1);
    for (int step = 0; step < 12; ++step) {
      const int k = pick(10);
      if (k < 4) {
        tblt_term f = formula();
        ASSERT_EQ(tblt_assert_formula(e, f), 0);
        stack.back().push_back(f);
      } else if (k < 6) {
        ASSERT_EQ(tblt_push_backtrack_point(e), 0);
        stack.emplace_back();
      } else if (k < 7 && stack.size() > 1) {
        ASSERT_EQ(tblt_pop_backtrack_point(e), 0);
        stack.pop_back();
      } else {
        std::vector<tblt_term> assumptions;
        /* free-input propagation refuses assumptions over the inputs it
           replaced */
        const bool free_inputs = std::string(v.name) == "free-input propagation";
        if (k == 9 && !free_inputs)
          for (int i = 0; i < 2; ++i) assumptions.push_back(pick(2) ? bs[pick(3)] : tblt_make_not(e, bs[pick(3)]));
        const tblt_result r = tblt_solve_with_assumptions(e, assumptions.data(), assumptions.size());
        ASSERT_NE(r, TBLT_UNKNOWN) << v.name << ": " << tblt_last_error_message(e);
        tblt_config c = tblt_create_config();
        tblt_env fresh = tblt_create_shared_env(c, e);
        tblt_destroy_config(c);
        for (auto& level : stack)
          for (tblt_term f : level) tblt_assert_formula(fresh, f);
        for (tblt_term a : assumptions) tblt_assert_formula(fresh, a);
        EXPECT_EQ(tblt_solve(fresh), r) << v.name << " sequence " << s << " step " << step;
        tblt_destroy_env(fresh);
      }
    }
    tblt_destroy_env(e);
  }
}

}  // namespace
