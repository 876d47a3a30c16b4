/* The solver environment against the z3 program (and cvc5 on a few):
   generated problems in ten logics, read as SMT-LIB text and solved under
   several configurations; every answer equals z3's, every model makes the
   assertions true, every core is an unsatisfiable subset, every
   interpolant (no bit-vectors) is checked by z3, and random sequences of
   assertions, backtrack points and checks answer as a fresh environment
   on the current stack.
   TESK_ENV_PROBLEMS (problems a logic, default 2) and TESK_ENV_SEQUENCES
   (default 12) run more. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/env/Environment.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

using namespace tblt;

namespace {

int count_from(const char* name, int fallback)
{
  const char* v = getenv(name);
  return v ? std::max(1, atoi(v)) : fallback;
}

bool have(const char* program)
{
  const std::string path = std::string("/usr/bin/") + program;
  return access(path.c_str(), X_OK) == 0;
}

/* The answers (1 sat, 0 unsat, -1 other) of a program to a file of
   scoped problems, one check each. */
std::vector<int> answers_of(const std::string& script, const std::vector<std::string>& args)
{
  TempFile file(script);
  std::vector<std::string> argv = args;
  argv.push_back(file.path);
  std::string out;
  run_program(argv, &out);
  std::vector<int> r;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) r.push_back(line == "sat" ? 1 : line == "unsat" ? 0 : -1);
  return r;
}

std::vector<int> z3_answers(const std::string& script) { return answers_of(script, {"z3", "-T:60", "-smt2"}); }

/* ---- problem generation: declarations and clauses as SMT-LIB text */

struct Problem {
  std::string logic;
  std::string declarations;
  std::vector<std::string> clauses;
  bool bit_vectors = false;
  std::string script(size_t from = 0, size_t to = std::string::npos) const
  {
    std::string s = declarations;
    for (size_t i = from; i < clauses.size() && i < to; ++i) s += "(assert " + clauses[i] + ")\n";
    return s;
  }
};

class Generator {
 public:
  Generator(const std::string& logic, uint32_t seed) : logic(logic), rng(seed) {}

  Problem make(int clauses)
  {
    Problem p;
    p.logic = logic;
    p.bit_vectors = logic.find("BV") != std::string::npos;
    std::ostringstream d;
    d << "(declare-fun b0 () Bool)(declare-fun b1 () Bool)(declare-fun b2 () Bool)\n";
    if (logic == "QF_UF" || logic == "QF_AX") d << "(declare-sort U 0)(declare-sort E 0)\n";
    for (int i = 0; i < 4; ++i) d << "(declare-fun v" << i << " () " << sort() << ")\n";
    if (has_uf()) d << "(declare-fun f (" << sort() << ") " << sort() << ")(declare-fun p (" << sort() << ") Bool)\n";
    if (has_arrays()) {
      for (int i = 0; i < 2; ++i) d << "(declare-fun a" << i << " () (Array " << sort() << " " << elem() << "))\n";
      for (int i = 0; i < 2; ++i) d << "(declare-fun e" << i << " () " << elem() << ")\n";
    }
    p.declarations = d.str();
    for (int i = 0; i < clauses; ++i) {
      const int n = 1 + static_cast<int>(rng() % 3);
      std::string c = n == 1 ? "" : "(or";
      for (int k = 0; k < n; ++k) c += (n == 1 ? "" : " ") + literal();
      if (n > 1) c += ")";
      p.clauses.push_back(c);
    }
    return p;
  }

 private:
  bool has_uf() const { return logic == "QF_UF" || logic.find("UF") != std::string::npos; }
  bool has_arrays() const { return logic == "QF_AX" || logic == "QF_AUFLIA" || logic == "QF_ABV"; }
  bool arith() const { return logic.find("LRA") != std::string::npos || logic.find("LIA") != std::string::npos; }
  std::string sort() const
  {
    if (logic.find("BV") != std::string::npos) return "(_ BitVec 4)";
    if (logic.find("LRA") != std::string::npos) return "Real";
    if (logic.find("LIA") != std::string::npos) return "Int";
    return "U";
  }
  std::string elem() const { return logic == "QF_AX" ? "E" : sort(); }
  std::string var() { return "v" + std::to_string(rng() % 4); }
  std::string number()
  {
    const int k = static_cast<int>(rng() % 7) - 3;
    if (logic.find("BV") != std::string::npos) return "(_ bv" + std::to_string((k + 16) % 16) + " 4)";
    const std::string s = std::to_string(k < 0 ? -k : k) + (logic.find("LRA") != std::string::npos ? ".0" : "");
    return k < 0 ? "(- " + s + ")" : s;
  }
  /* A term of the index sort. */
  std::string term(int depth)
  {
    const int r = static_cast<int>(rng() % 8);
    if (depth > 0 && has_uf() && r == 0) return "(f " + term(depth - 1) + ")";
    if (depth > 0 && logic == "QF_AUFLIA" && r == 1) return "(select " + array(depth - 1) + " " + term(depth - 1) + ")";
    if (depth > 0 && logic == "QF_ABV" && r == 1) return "(select " + array(depth - 1) + " " + term(depth - 1) + ")";
    if (depth > 0 && arith() && r <= 3) {
      if (r == 2) return "(* " + number() + " " + term(depth - 1) + ")";
      return "(+ " + term(depth - 1) + " " + term(depth - 1) + ")";
    }
    if (depth > 0 && logic.find("BV") != std::string::npos && r <= 4) {
      static const char* ops[] = {"bvadd", "bvand", "bvor", "bvmul", "bvsub"};
      return std::string("(") + ops[rng() % 5] + " " + term(depth - 1) + " " + term(depth - 1) + ")";
    }
    if ((arith() || logic.find("BV") != std::string::npos) && r == 5) return number();
    return var();
  }
  std::string element(int depth)
  {
    if (logic == "QF_AX") return rng() % 2 ? "e" + std::to_string(rng() % 2) : "(select " + array(depth) + " " + var() + ")";
    return term(depth);
  }
  std::string array(int depth)
  {
    if (depth > 0 && rng() % 3 == 0)
      return "(store " + array(depth - 1) + " " + (logic == "QF_AX" ? var() : term(depth - 1)) + " " + element(depth - 1) + ")";
    return "a" + std::to_string(rng() % 2);
  }
  std::string atom()
  {
    const int r = static_cast<int>(rng() % 10);
    if (r == 0) return "b" + std::to_string(rng() % 3);
    if (has_arrays() && r == 1) return "(= " + array(1) + " " + array(1) + ")";
    if (has_arrays() && r == 2) return "(= " + element(1) + " " + element(1) + ")";
    if (has_uf() && r == 3) return "(p " + term(1) + ")";
    if (arith() && r >= 4 && r <= 7) {
      static const char* rel[] = {"<=", "<", ">="};
      return std::string("(") + rel[rng() % 3] + " " + term(2) + " " + term(1) + ")";
    }
    if (logic.find("BV") != std::string::npos && r >= 4 && r <= 6) {
      static const char* rel[] = {"bvule", "bvult", "bvsle"};
      return std::string("(") + rel[rng() % 3] + " " + term(2) + " " + term(1) + ")";
    }
    return "(= " + term(2) + " " + term(1) + ")";
  }
  std::string literal()
  {
    const std::string a = atom();
    return rng() % 3 == 0 ? "(not " + a + ")" : a;
  }

  std::string logic;
  std::mt19937 rng;
};

const char* const kLogics[] = {"QF_UF",    "QF_LRA",  "QF_LIA", "QF_BV",   "QF_AX",
                               "QF_UFLRA", "QF_UFLIA", "QF_AUFLIA", "QF_ABV", "QF_UFBV"};

struct Setting {
  const char* name;
  std::function<void(Configuration&)> set;
};

/* Cores taken from proofs in the given mode, as the option table sets
   them: no top-level propagation with cores. */
std::function<void(Configuration&)> proof_cores(int mode)
{
  return [mode](Configuration& c) {
    c.preprocessor.toplevel_propagation = false;
    c.unsat_core_generation = mode;
    c.proof_generation = true;
    c.theory.bv.eager = false;
  };
}

const std::vector<Setting>& settings()
{
  static const std::vector<Setting> all = {
      {"defaults", [](Configuration&) {}},
      {"no top-level propagation", [](Configuration& c) { c.preprocessor.toplevel_propagation = false; }},
      {"free-input propagation", [](Configuration& c) { c.preprocessor.free_input_propagation = true; }},
      {"shallow incrementality", [](Configuration& c) { c.shallow_incrementality = true; }},
      {"cores 1", proof_cores(1)},
      {"cores 2", proof_cores(2)},
      {"cores 3",
       [](Configuration& c) {
         c.preprocessor.toplevel_propagation = false;
         c.unsat_core_generation = 3;
       }},
      {"proofs",
       [](Configuration& c) {
         c.proof_generation = true;
         c.theory.bv.eager = false;
       }},
  };
  return all;
}

Term* conjunction(TermManager& tm, const TermList& fs)
{
  Term* c = tm.true_term;
  for (Term* f : fs) c = tm.make_and(c, f);
  return c;
}

std::string script_of(Environment& env, Term* f)
{
  std::ostringstream out;
  env.write_script(out, f, "", false);
  return out.str();
}

}  // namespace

TEST(EnvDiffTest, AnswersModelsAndCoresAgreeWithZ3)
{
  if (!have("z3")) GTEST_SKIP() << "z3 is not installed";
  const int per_logic = count_from("TESK_ENV_PROBLEMS", 2);
  std::vector<Problem> problems;
  uint32_t seed = 1;
  for (const char* logic : kLogics) {
    Generator g(logic, 7919 * seed++);
    for (int i = 0; i < per_logic; ++i) problems.push_back(g.make(5 + 3 * (i % 5)));
  }
  std::string batch;
  for (const Problem& p : problems) batch += "(push 1)\n" + p.script() + "(check-sat)\n(pop 1)\n";
  const std::vector<int> reference = z3_answers(batch);
  ASSERT_EQ(reference.size(), problems.size());
  // cvc5 on the first problem of every logic
  if (have("cvc5")) {
    for (size_t i = 0; i < problems.size(); i += static_cast<size_t>(per_logic)) {
      const std::vector<int> c = answers_of("(set-logic ALL)\n" + problems[i].script() + "(check-sat)\n",
                                            {"cvc5", "--lang=smt2", "--tlimit=60000"});
      ASSERT_EQ(c.size(), 1u);
      EXPECT_EQ(c[0], reference[i]) << "cvc5 on " << problems[i].logic << ":\n" << problems[i].script();
    }
  }
  std::string core_checks;
  size_t core_count = 0;
  size_t sat = 0, unsat = 0;
  for (const Setting& setting : settings()) {
    for (size_t i = 0; i < problems.size(); ++i) {
      const Problem& p = problems[i];
      SCOPED_TRACE(std::string(setting.name) + ", " + p.logic + ":\n" + p.script());
      ASSERT_NE(reference[i], -1);
      Configuration config;
      config.model_generation = true;
      setting.set(config);
      Environment env(config);
      TermManager& tm = *env.get_term_manager();
      std::istringstream decls(p.declarations);
      env.parse_script(decls);
      TermList formulas;
      for (const std::string& c : p.clauses) {
        formulas.push_back(env.parse_terms(c));
        env.assert_formula(formulas.back());
      }
      const int answer = env.solve();
      ASSERT_EQ(answer, reference[i]);
      if (answer == 1) {
        ++sat;
        for (Term* f : formulas) EXPECT_EQ(env.get_model_value(f), tm.true_term) << term_to_string(f);
      } else {
        ++unsat;
        if (config.unsat_core_generation == 0) continue;
        TermList core;
        for (auto c = env.unsat_core_begin(); c != env.unsat_core_end(); ++c) core.push_back(c->key);
        Environment fresh(Configuration(), &tm);
        for (Term* f : core) {
          EXPECT_NE(std::find(formulas.begin(), formulas.end(), f), formulas.end()) << term_to_string(f);
          fresh.assert_formula(f);
        }
        EXPECT_EQ(fresh.solve(), 0);
        core_checks += "(push 1)\n" + script_of(env, conjunction(tm, core)) + "(check-sat)\n(pop 1)\n";
        ++core_count;
      }
    }
  }
  const std::vector<int> cores = z3_answers(core_checks);
  ASSERT_EQ(cores.size(), core_count);
  for (size_t i = 0; i < cores.size(); ++i) EXPECT_EQ(cores[i], 0) << "core " << i;
  std::cout << "problems " << problems.size() << ", checks: " << sat << " sat, " << unsat << " unsat, "
            << core_count << " cores\n";
}

TEST(EnvDiffTest, InterpolantsAreCheckedByZ3)
{
  if (!have("z3")) GTEST_SKIP() << "z3 is not installed";
  const int per_logic = count_from("TESK_ENV_PROBLEMS", 2);
  std::string checks;
  std::vector<std::string> names;
  size_t count = 0;
  uint32_t seed = 100;
  for (const char* logic : kLogics) {
    const std::string l = logic;
    // interpolation covers equality and rational arithmetic: no bit-vector,
    // array or integer interpolator exists
    if (l.find("BV") != std::string::npos || l.find("A") == 3 || l.find("LIA") != std::string::npos) continue;
    Generator g(logic, 31 * seed++);
    int found = 0;
    for (int attempt = 0; attempt < 20 * per_logic && found < per_logic; ++attempt) {
      const Problem p = g.make(8);
      for (int mode : {0, 1, 2}) {
        Configuration config;
        // as the option table sets it: no top-level propagation across groups
        config.interpolation = true;
        config.proof_generation = true;
        config.preprocessor.toplevel_propagation = false;
        config.dpll.interpolation_mode = mode;
        Environment env(config);
        TermManager& tm = *env.get_term_manager();
        std::istringstream decls(p.declarations);
        env.parse_script(decls);
        const int32_t ga = env.create_itp_group();
        const int32_t gb = env.create_itp_group();
        TermList a, b;
        for (size_t k = 0; k < p.clauses.size(); ++k) {
          Term* f = env.parse_terms(p.clauses[k]);
          env.set_itp_group(k % 2 == 0 ? ga : gb);
          (k % 2 == 0 ? a : b).push_back(f);
          env.assert_formula(f);
        }
        if (env.solve() != 0) break;
        if (mode == 0) ++found;
        Term* itp = env.get_interpolant({ga});
        checks += "(push 1)\n" + script_of(env, tm.make_and(conjunction(tm, a), tm.make_not(itp))) +
                  "(check-sat)\n(pop 1)\n";
        checks += "(push 1)\n" + script_of(env, tm.make_and(itp, conjunction(tm, b))) + "(check-sat)\n(pop 1)\n";
        count += 2;
        for (const char* side : {"A and not I", "I and B"})
          names.push_back(std::string(logic) + ", mode " + std::to_string(mode) + ", " + side + ":\n" + p.script() +
                          "interpolant " + term_to_string(itp));
      }
    }
  }
  const std::vector<int> r = z3_answers(checks);
  ASSERT_EQ(r.size(), count);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << names[i];
  std::cout << "interpolant checks " << count << "\n";
}

TEST(EnvDiffTest, RandomSequencesAnswerAsAFreshEnvironment)
{
  const int sequences = count_from("TESK_ENV_SEQUENCES", 12);
  std::mt19937 rng(4242);
  size_t checks = 0;
  for (int s = 0; s < sequences; ++s) {
    const char* logic = kLogics[rng() % 10];
    const Setting& setting = settings()[rng() % settings().size()];
    Generator g(logic, rng());
    const Problem p = g.make(12);
    SCOPED_TRACE(std::string(setting.name) + ", " + logic + ", sequence " + std::to_string(s));
    Configuration config;
    config.model_generation = true;
    setting.set(config);
    Environment env(config);
    TermManager& tm = *env.get_term_manager();
    std::istringstream decls(p.declarations);
    env.parse_script(decls);
    Term* bools[3] = {env.parse_terms("b0"), env.parse_terms("b1"), env.parse_terms("b2")};
    size_t next = 0;
    std::string history;  // the operations so far, for the failure message
    for (int step = 0; step < 14; ++step) {
      const int op = static_cast<int>(rng() % 6);
      if (op <= 1 && next < p.clauses.size()) {
        history += "(assert " + p.clauses[next] + ")\n";
        env.assert_formula(env.parse_terms(p.clauses[next++]));
      } else if (op == 2) {
        history += "(push)\n";
        env.push_backtrack_point();
      } else if (op == 3 && env.num_backtrack_points() > 0) {
        history += "(pop)\n";
        env.pop_backtrack_point();
      } else {
        history += op == 5 ? "(check-with-assumptions)\n" : "(check)\n";
        std::vector<uintptr_t> assumptions;
        if (op == 5)
          for (Term* b : bools)
            if (rng() % 2) assumptions.push_back(reinterpret_cast<uintptr_t>(b) | (rng() % 2));
        int answer;
        try {
          answer = op == 5 ? env.solve_with_assumptions(assumptions) : env.solve();
        } catch (const Environment::error& e) {
          // refused: an assumption on an input that free-input propagation replaced
          ASSERT_TRUE(config.preprocessor.free_input_propagation) << e.what();
          ASSERT_NE(std::string(e.what()).find("free-input propagation"), std::string::npos) << e.what();
          continue;
        }
        TermList stack;
        env.get_assertions(stack);
        Environment fresh(Configuration(), &tm);
        for (Term* f : stack) fresh.assert_formula(f);
        for (uintptr_t w : assumptions) {
          Term* t = reinterpret_cast<Term*>(w & ~uintptr_t(1));
          fresh.assert_formula((w & 1) ? tm.make_not(t) : t);
        }
        ASSERT_EQ(answer, fresh.solve()) << "step " << step << "\n" << p.declarations << history;
        ++checks;
        if (answer == 1) {
          for (Term* f : stack) {
            try {
              EXPECT_EQ(env.get_model_value(f), tm.true_term) << term_to_string(f) << "\n" << p.declarations << history;
            } catch (const Exception& e) {
              ADD_FAILURE() << e.what() << " at step " << step << ", value of " << term_to_string(f) << "\n"
                            << p.declarations << history;
            }
          }
        } else if (op == 5) {
          // the failed assumptions are enough for the refutation
          Environment failed(Configuration(), &tm);
          for (Term* f : stack) failed.assert_formula(f);
          for (auto i = env.unsat_assumptions_begin(); i != env.unsat_assumptions_end(); ++i) {
            const uintptr_t w = *i;
            Term* t = reinterpret_cast<Term*>(w & ~uintptr_t(1));
            EXPECT_NE(std::find(assumptions.begin(), assumptions.end(), w), assumptions.end());
            failed.assert_formula((w & 1) ? tm.make_not(t) : t);
          }
          EXPECT_EQ(failed.solve(), 0);
        }
      }
    }
  }
  std::cout << "sequences " << sequences << ", checks " << checks << "\n";
}
