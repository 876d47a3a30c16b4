/* Equality with uninterpreted functions combined with a second theory,
   end to end: random problems mixing functions over Int with linear
   constraints (f(x + 1) = y, x <= f(y), ...) are Tseitin-converted into
   the DPLL engine, which drives the theory manager with its EUF solver
   and the small arithmetic solver of arith_double.h (leaves bounded to
   0 .. 2, the bounds part of the problem). The answers are compared with
   the z3 program (one run over the set; skipped when z3 is missing)
   under each interface-equality setting, and every model is checked to
   be one model of both theories: the arithmetic atoms hold under the
   arithmetic values, the functions are congruent on those values, and
   the theory manager's combined model agrees. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/arith_double.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using arith_double::ArithDouble;

struct Stack {
  Stack(Configuration& config, TermManager& tm)
      : tm(tm),
        sat(config.dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine,
                [this](size_t i, TermManager* m) -> TheorySolver* {
                  return i == TheoryManager::LA ? arith = new ArithDouble(m) : nullptr;
                }),
        sink(&tm, &sat, nullptr, false),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
  }

  TermManager& tm;
  Logger quiet;
  ArithDouble* arith = nullptr;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DpllClauseSink sink;
  TseitinCNFGenerator<DpllClauseSink> cnf;
};

struct Problem {
  std::unique_ptr<TermManager> tm;
  Term* formula;
  std::vector<Term*> leaves;      /* constants and applications over Int */
  std::vector<Term*> arithmetic;  /* every Int term of the atoms */
};

/* Problem number i, the same in every term manager: 2-3 Int constants,
   f : Int -> Int, g : Int x Int -> Int, p : Int -> Bool, two to four
   applications (over constants, x + 1 and each other), and clauses of
   two or three literals over (<= s t), (= s t) and p(s). */
Problem make_problem(int i)
{
  Problem p;
  p.tm.reset(new TermManager());
  TermManager& tm = *p.tm;
  std::mt19937 rng(777 + i);
  Type* z = tm.int_type;
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({z}, z));
  Symbol* g = tm.declare_symbol("g", tm.get_function_type({z, z}, z));
  Symbol* pred = tm.declare_symbol("p", tm.get_function_type({z}, tm.bool_type));
  Term* one = tm.make_number(Number(1));
  std::vector<Term*> args;
  for (int k = 0, n = 2 + i % 2; k < n; ++k) {
    Term* x = tm.make_constant(tm.declare_symbol("x" + std::to_string(k), z));
    p.leaves.push_back(x);
    args.push_back(x);
    args.push_back(tm.make_term(tm.int_plus_symbol, {x, one}));
  }
  for (int k = 0, n = 2 + static_cast<int>(rng() % 3); k < n; ++k) {
    Term* a = args[rng() % args.size()];
    TermList list;
    Symbol* s = f;
    if (rng() % 3 == 0) {
      s = g;
      list = {a, args[rng() % args.size()]};
    } else {
      list = {a};
    }
    Term* app = tm.make_uninterpreted_function(s, list);
    if (std::find(p.leaves.begin(), p.leaves.end(), app) != p.leaves.end()) continue;
    p.leaves.push_back(app);
    args.push_back(app);
  }
  p.arithmetic = args;
  for (int v = 0; v <= 2; ++v) p.arithmetic.push_back(tm.make_number(Number(v)));
  auto pick = [&] { return p.arithmetic[rng() % p.arithmetic.size()]; };
  auto atom = [&]() -> Term* {
    switch (rng() % 5) {
      case 0:
      case 1:
        return tm.make_term(tm.int_leq_symbol, {pick(), pick()});
      case 4: {
        TermList list = {args[rng() % args.size()]};
        return tm.make_uninterpreted_function(pred, list);
      }
      default: {
        Term* a = pick();
        Term* b = pick();
        return a == b ? tm.make_term(tm.int_leq_symbol, {a, b}) : tm.make_term(tm.int_equal_symbol, {a, b});
      }
    }
  };
  Term* formula = tm.true_term;
  auto conj = [&](Term* c) { formula = formula == tm.true_term ? c : tm.make_and(formula, c); };
  // the leaves' range, which the arithmetic solver also assumes
  for (Term* l : p.leaves) {
    conj(tm.make_term(tm.int_leq_symbol, {tm.make_number(Number(0)), l}));
    conj(tm.make_term(tm.int_leq_symbol, {l, tm.make_number(Number(2))}));
  }
  for (int k = 0, n = 4 + i % 9; k < n; ++k) {
    Term* c = tm.false_term;
    for (int m = 2 + static_cast<int>(rng() % 2); m > 0; --m) {
      Term* a = atom();
      Term* lit = rng() % 2 == 0 ? tm.make_not(a) : a;
      c = c == tm.false_term ? lit : tm.make_or(c, lit);
    }
    conj(c);
  }
  p.formula = formula;
  return p;
}

int problem_count()
{
  // a quick set by default; TESK_UFLIA_PROBLEMS=1000 runs a full set
  if (const char* n = getenv("TESK_UFLIA_PROBLEMS")) return std::max(1, atoi(n));
  return 8;
}

std::vector<int> z3_answers(int count)
{
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(i);
    SmtLib2TermPrinter printer(p.tm.get());
    script << "(set-logic ALL)\n";
    printer.print_script(script, p.formula);
    script << "(check-sat)\n(reset)\n";
  }
  TempFile file(script.str());
  std::string out;
  EXPECT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::vector<int> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat") answers.push_back(1);
    else if (line == "unsat") answers.push_back(0);
    else ADD_FAILURE() << "z3 said: " << line;
  }
  EXPECT_EQ(answers.size(), static_cast<size_t>(count)) << out;
  return answers;
}

/* One model of both theories: the engine's values satisfy the formula,
   each arithmetic atom has the value its sides have under the arithmetic
   values, the functions (and the predicate) are congruent on those
   values, and the manager's combined model gives each Int term its
   arithmetic value. */
void check_model(Stack& s, const Problem& p)
{
  TermManager& tm = s.tm;
  const std::map<Term*, int64_t>& leaves = s.arith->model;
  auto value = [&](Term* t) {
    int64_t v = 0;
    EXPECT_TRUE(s.arith->evaluate(t, leaves, v)) << "no value for " << term_to_string(t);
    return v;
  };
  auto atom_value = [&](Term* atom) {
    const int32_t v = s.engine.find_var(atom);
    return v >= 0 && s.sat.model_value(v) == l_True;
  };
  EXPECT_TRUE(uf_problems::evaluate(tm, p.formula, atom_value)) << "the model falsifies the formula";
  std::vector<Term*> atoms;
  std::set<Term*> seen;
  uf_problems::collect_atoms(tm, p.formula, atoms, seen);
  std::map<std::pair<Symbol*, std::vector<int64_t>>, int64_t> table;
  auto congruent = [&](Term* app, int64_t result) {
    std::vector<int64_t> at;
    for (size_t k = 0; k < app->arity(); ++k) at.push_back(value(app->arg(k)));
    auto r = table.emplace(std::make_pair(app->symbol, at), result);
    EXPECT_EQ(r.first->second, result) << "incongruent " << term_to_string(app);
  };
  for (Term* atom : atoms) {
    if (atom->symbol == tm.int_leq_symbol) {
      EXPECT_EQ(value(atom->arg(0)) <= value(atom->arg(1)), atom_value(atom)) << term_to_string(atom);
    } else if (atom->symbol == tm.int_equal_symbol) {
      EXPECT_EQ(value(atom->arg(0)) == value(atom->arg(1)), atom_value(atom)) << term_to_string(atom);
    } else {
      congruent(atom, atom_value(atom) ? 1 : 0);
    }
  }
  for (Term* l : p.leaves) {
    if (l->arity() > 0) congruent(l, value(l));
    Term* combined = s.manager.get_model_value(l);
    Number n;
    if (combined != nullptr && tm.is_number(combined->symbol, &n)) {
      EXPECT_EQ(n, Number(value(l))) << "combined model of " << term_to_string(l);
    }
  }
}

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

TEST(TheoryCombinationDpll, AgreesWithZ3UnderEachSetting)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  const std::vector<int> expected = z3_answers(count);
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  const std::vector<Variant> variants = {
      {"defaults (policy 2)", [](Configuration&) {}},
      {"theory.interface_eq_policy 0", [](Configuration& c) { c.theory.interface_eq_policy = 0; }},
      {"theory.interface_eq_policy 1", [](Configuration& c) { c.theory.interface_eq_policy = 1; }},
      {"theory.eq_propagation off", [](Configuration& c) { c.theory.eq_propagation = false; }},
      {"theory.pairwise_interface_eq off", [](Configuration& c) { c.theory.pairwise_interface_eq = false; }},
      {"theory.interface_eq_batch_size 1", [](Configuration& c) { c.theory.interface_eq_batch_size = 1; }},
      {"theory.interface_eq_batch_size 0", [](Configuration& c) { c.theory.interface_eq_batch_size = 0; }},
      {"policy 0, eq_propagation off, batch size 1",
       [](Configuration& c) {
         c.theory.interface_eq_policy = 0;
         c.theory.eq_propagation = false;
         c.theory.interface_eq_batch_size = 1;
       }},
  };
  int answers[2] = {0, 0};
  uint64_t generated = 0;
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      Problem p = make_problem(i);
      Configuration config;
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(p.formula);
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat) check_model(s, p);
      ++answers[sat ? 1 : 0];
      generated += s.manager.necessary_interface_eqs();
    }
  }
  // both answers occur, and the combination had work to do
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
  EXPECT_GT(generated, 0u);
}

}  // namespace
