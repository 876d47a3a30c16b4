/* Linear real arithmetic with the EUF solver on, end to end through the
   DPLL engine driving the theory manager:
   - QF_LRA problems (those of lra_problems.h, with divisions by numerals
     and if-then-else terms through the constraint encoder) under the
     default configuration, where the EUF solver takes part;
   - QF_UFLRA problems mixing functions over Real with arithmetic
     (f(x + 1) = y, x <= f(y) + 2, p(g(x, f(y))), ...) under each
     interface-equality setting.
   Answers are compared with the z3 program (one batched run; cvc5 on a
   few); every model must be one model of both theories: each function
   application takes its LA value (or, when the LA solver does not know
   it, the value of its EUF class), the LA and combined values agree,
   functions are congruent on those values, the formula holds and the
   engine's atoms have the values their sides give. Refutations with
   proofs replay, including the combination chains of LA conflicts that
   use equalities the EUF solver derived.

   8 problems of each kind by default; TESK_UFLRA_PROBLEMS raises it
   (e.g. 1000) and TESK_UFLRA_FIRST starts the QF_UFLRA set elsewhere. */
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
#include "smt/TermManager.h"
#include "smt/printers/TermPrinter.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/tests/dpll_stack.h"
#include "smt/tests/lra_check.h"
#include "smt/tests/lra_problems.h"
#include "smt/tests/term_eval.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/theory/TheoryManager.h"

namespace {

using namespace tblt;
using dpll_stack::Stack;
using lra_check::RefutationCheck;
using lra_check::add_script;
using lra_check::la_of;
using lra_check::z3_answers;

bool have(const char* program) { return access(program, X_OK) == 0; }

/* TESK_UFLRA_FIRST starts the QF_UFLRA set at another problem number. */
int first_problem()
{
  const char* n = getenv("TESK_UFLRA_FIRST");
  return n != nullptr ? std::max(0, atoi(n)) : 0;
}

int problem_count()
{
  if (const char* n = getenv("TESK_UFLRA_PROBLEMS")) return std::max(1, atoi(n));
  return 8;
}

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

// ---------------------------------------------------------------- QF_LRA

/* The formula must hold under the LA solver's values of the constants. */
void check_lra_model(Stack& s, const lra_problems::Problem& p)
{
  TermManager& tm = *p.tm;
  term_eval::Evaluator eval(tm);
  for (Term* x : p.constants) {
    term_eval::Value v;
    Term* n = la_of(s).get_model_value(x);
    if (n != nullptr) {
      ASSERT_TRUE(tm.is_number(n->symbol, &v.n)) << term_to_string(n);
    }
    eval.set(x, v);
  }
  EXPECT_TRUE(eval.eval(p.formula).b) << "the model falsifies the formula";
}

TEST(UfLra, QfLraWithEufOnAgreesWithZ3)
{
  if (!have("/usr/bin/z3")) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  std::ostringstream script;
  for (int i = 0; i < count; ++i) {
    lra_problems::Problem p = lra_problems::make_problem(i);
    add_script(script, *p.tm, p.formula);
  }
  const std::vector<int> expected = z3_answers(script.str(), static_cast<size_t>(count));
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"proofs", [](Configuration& c) { c.proof_generation = true; }},
      {"split_rat_eq off, delay_alien", [](Configuration& c) {
         c.theory.la.split_rat_eq = false;
         c.theory.la.delay_alien = true;
       }}};
  int answers[2] = {0, 0};
  RefutationCheck refutations;
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      lra_problems::Problem p = lra_problems::make_problem(i);
      Configuration config;
      ASSERT_TRUE(config.theory.euf.enabled);
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(lra_problems::encode(*p.tm, p.formula));
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat)
        check_lra_model(s, p);
      else if (config.proof_generation)
        refutations.run(s);
      ++answers[sat ? 1 : 0];
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
  const std::vector<int> lemma_answers = z3_answers(refutations.lemma_scripts.str(), refutations.lemma_count);
  for (size_t k = 0; k < lemma_answers.size(); ++k) EXPECT_EQ(lemma_answers[k], 0) << "theory lemma " << k;
}

// -------------------------------------------------------------- QF_UFLRA

struct Problem {
  std::unique_ptr<TermManager> tm;
  Term* formula = nullptr;
  std::vector<Term*> apps; /* the function applications, inner ones first */
};

/* Problem number i, the same in every term manager: 2-5 Real constants,
   f : Real -> Real, g : Real x Real -> Real, p : Real -> Bool, two to six
   applications over constants, x + 1 and each other, and clauses of one
   to three literals over linear bounds (some divided by a numeral),
   equalities and disequalities of terms, x <= f(y) + c and p(t). */
Problem make_problem(int i)
{
  Problem p;
  p.tm.reset(new TermManager());
  TermManager& tm = *p.tm;
  std::mt19937 rng(4242 + i);
  Type* r = tm.real_type;
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({r}, r));
  Symbol* g = tm.declare_symbol("g", tm.get_function_type({r, r}, r));
  Symbol* pred = tm.declare_symbol("p", tm.get_function_type({r}, tm.bool_type));
  auto num = [&](long n, long d = 1) { return tm.make_number(Number(n) / Number(d)); };
  std::vector<Term*> args;
  for (int k = 0, n = 2 + i % 4; k < n; ++k) {
    Term* x = tm.make_constant(tm.declare_symbol("x" + std::to_string(k), r));
    args.push_back(x);
    if (k % 2 == 0) args.push_back(tm.make_plus(x, num(1)));
  }
  for (int k = 0, n = 2 + static_cast<int>(rng() % 5); k < n; ++k) {
    TermList list{args[rng() % args.size()]};
    Symbol* s = f;
    if (rng() % 3 == 0) {
      s = g;
      list.push_back(args[rng() % args.size()]);
    }
    Term* app = tm.make_uninterpreted_function(s, list);
    if (std::find(p.apps.begin(), p.apps.end(), app) != p.apps.end()) continue;
    p.apps.push_back(app);
    args.push_back(app);
  }
  auto pick = [&] { return args[rng() % args.size()]; };
  auto sum = [&] {
    Term* t = nullptr;
    for (int k = 1 + static_cast<int>(rng() % 2); k > 0; --k) {
      long c = static_cast<long>(rng() % 5) - 2;
      if (c == 0) c = 1;
      Term* u = c == 1 ? pick() : tm.make_times(num(c), pick());
      t = t == nullptr ? u : tm.make_plus(t, u);
    }
    return t;
  };
  auto atom = [&]() -> Term* {
    switch (rng() % 6) {
      case 0: {
        Term* lhs = sum();
        if (rng() % 3 == 0) lhs = tm.make_divide(lhs, num(2 + static_cast<long>(rng() % 2)));
        return tm.make_leq(lhs, num(static_cast<long>(rng() % 7) - 3, 1 + static_cast<long>(rng() % 2)));
      }
      case 1:
        return tm.make_leq(pick(), tm.make_plus(pick(), num(static_cast<long>(rng() % 5) - 2)));
      case 2:
      case 3: {
        Term* a = pick();
        Term* b = rng() % 4 == 0 ? num(static_cast<long>(rng() % 3)) : pick();
        return a == b ? tm.make_leq(a, tm.make_plus(b, num(1))) : tm.make_equal(a, b);
      }
      case 4:
        return tm.make_equal(pick(), tm.make_plus(pick(), num(1)));
      default: {
        TermList list{pick()};
        return tm.make_uninterpreted_function(pred, list);
      }
    }
  };
  Term* formula = tm.true_term;
  for (int k = 0, n = 3 + i % 10; k < n; ++k) {
    Term* c = nullptr;
    for (int m = k % 3 == 0 ? 1 : 2 + static_cast<int>(rng() % 2); m > 0; --m) {
      Term* a = atom();
      Term* lit = rng() % 3 == 0 ? tm.make_not(a) : a;
      c = c == nullptr ? lit : tm.make_or(c, lit);
    }
    formula = formula == tm.true_term ? c : tm.make_and(formula, c);
  }
  p.formula = formula;
  return p;
}

/* One model of both theories (see the head of the file). */
class ModelCheck {
 public:
  ModelCheck(Stack& s) : s_(s), tm_(s.tm), la_(la_of(s)) {}

  void run(const Problem& p)
  {
    // the applications, inner ones first, with the value each takes
    std::vector<Term*> apps;
    collect(p.formula, apps);
    std::map<std::pair<Symbol*, std::vector<Number>>, Number> table;
    long fresh = 0;
    for (Term* a : apps) {
      std::vector<Number> at;
      for (size_t k = 0; k < a->arity(); ++k) at.push_back(value(a->arg(k)));
      const auto key = std::make_pair(a->symbol, at);
      Number v;
      if (a->get_type() == tm_.bool_type) {
        v = Number(truth(a) ? 1L : 0L);
      } else if (!leaf_value(a, v)) {
        // in no arithmetic atom and alone in its class: the function's
        // value where congruence fixes it, else a value of its own
        auto known = table.find(key);
        v = known != table.end() ? known->second : Number(1000000L + fresh++);
      }
      values_[a] = v;
      auto r = table.emplace(key, v);
      EXPECT_EQ(r.first->second, v) << "incongruent " << term_to_string(a);
    }
    EXPECT_TRUE(truth(p.formula)) << "the model falsifies the formula";
  }

 private:
  Number value(Term* t)
  {
    Number q;
    if (tm_.is_number(t->symbol, &q)) return q;
    auto c = values_.find(t);
    if (c != values_.end()) return c->second;
    switch (tm_.get_decl_tag(t->symbol)) {
      case SymbolTag::PLUS:
        for (size_t k = 0; k < t->arity(); ++k) q += value(t->arg(k));
        return q;
      case SymbolTag::TIMES:
        q = Number(1L);
        for (size_t k = 0; k < t->arity(); ++k) q *= value(t->arg(k));
        return q;
      case SymbolTag::DIVIDE:
        return value(t->arg(0)) / value(t->arg(1));
      default:
        break;
    }
    // a constant in no arithmetic atom and alone in its class is free
    if (!leaf_value(t, q)) q = Number(2000000L + fresh_++);
    values_[t] = q;
    return q;
  }

  /* A leaf's LA value, else the value of its EUF class; false when
     neither theory gives one. */
  bool leaf_value(Term* t, Number& q)
  {
    Term* combined = s_.manager.get_model_value(t);
    Number cv;
    const bool has_combined = combined != nullptr && tm_.is_number(combined->symbol, &cv);
    if (Term* v = la_.get_model_value(t)) {
      EXPECT_TRUE(tm_.is_number(v->symbol, &q)) << term_to_string(t);
      if (has_combined) {
        EXPECT_EQ(q, cv) << "LA and combined values of " << term_to_string(t);
      }
      return true;
    }
    q = cv;
    return has_combined;
  }

  bool truth(Term* t)
  {
    if (t == tm_.true_term) return true;
    if (t == tm_.false_term) return false;
    bool r;
    switch (tm_.get_decl_tag(t->symbol)) {
      case SymbolTag::NOT:
        return !truth(t->arg(0));
      case SymbolTag::AND:
        r = true;
        for (size_t k = 0; k < t->arity(); ++k) r = truth(t->arg(k)) && r;
        return r;
      case SymbolTag::OR:
        r = false;
        for (size_t k = 0; k < t->arity(); ++k) r = truth(t->arg(k)) || r;
        return r;
      case SymbolTag::LEQ:
        r = value(t->arg(0)) <= value(t->arg(1));
        break;
      case SymbolTag::EQ:
        r = value(t->arg(0)) == value(t->arg(1));
        break;
      default: {
        // p(t): the engine's value of the atom
        const int32_t v = s_.engine.find_var(t);
        EXPECT_GE(v, 0) << "the engine does not know " << term_to_string(t);
        return v >= 0 && s_.sat.model_value(v) == l_True;
      }
    }
    // an arithmetic atom the engine knows has the value its sides give
    const int32_t v = s_.engine.find_var(t);
    if (v >= 0) {
      EXPECT_EQ(s_.sat.model_value(v) == l_True, r) << term_to_string(t);
    }
    return r;
  }

  void collect(Term* t, std::vector<Term*>& out)
  {
    if (!seen_.insert(t).second) return;
    for (size_t k = 0; k < t->arity(); ++k) collect(t->arg(k), out);
    if (t->arity() > 0 && tm_.is_uninterpreted_function(t->symbol)) out.push_back(t);
  }

  Stack& s_;
  TermManager& tm_;
  LaSolverInterface& la_;
  std::map<Term*, Number> values_;
  std::set<Term*> seen_;
  long fresh_ = 0;
};

std::vector<int> uflra_answers(int first, int count, const char* program)
{
  std::ostringstream script;
  for (int i = first; i < first + count; ++i) {
    Problem p = make_problem(i);
    add_script(script, *p.tm, p.formula);
  }
  return z3_answers(script.str(), static_cast<size_t>(count), program);
}

TEST(UfLra, QfUfLraAgreesWithZ3UnderEachSetting)
{
  if (!have("/usr/bin/z3")) GTEST_SKIP() << "z3 is not installed";
  const int count = problem_count();
  const int first = first_problem();
  const std::vector<int> expected = uflra_answers(first, count, "z3");
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  const std::vector<Variant> variants = {
      {"defaults (policy 2)", [](Configuration&) {}},
      {"interface_eq_policy 0", [](Configuration& c) { c.theory.interface_eq_policy = 0; }},
      {"interface_eq_policy 1", [](Configuration& c) { c.theory.interface_eq_policy = 1; }},
      {"eq_propagation off", [](Configuration& c) { c.theory.eq_propagation = false; }},
      {"pairwise_interface_eq off", [](Configuration& c) { c.theory.pairwise_interface_eq = false; }},
      {"interface_eq_batch_size 1", [](Configuration& c) { c.theory.interface_eq_batch_size = 1; }},
      {"interface_eq_batch_size 0", [](Configuration& c) { c.theory.interface_eq_batch_size = 0; }},
      {"policy 0, eq_propagation off, pairwise off, batch size 1",
       [](Configuration& c) {
         c.theory.interface_eq_policy = 0;
         c.theory.eq_propagation = false;
         c.theory.pairwise_interface_eq = false;
         c.theory.interface_eq_batch_size = 1;
       }},
      {"policy 1, batch size 0, proofs",
       [](Configuration& c) {
         c.theory.interface_eq_policy = 1;
         c.theory.interface_eq_batch_size = 0;
         c.proof_generation = true;
       }},
      {"proofs", [](Configuration& c) { c.proof_generation = true; }},
      {"proofs, eq_propagation off, lazy_expl_threshold 0",
       [](Configuration& c) {
         c.proof_generation = true;
         c.theory.eq_propagation = false;
         c.theory.la.lazy_expl_threshold = 0;
       }},
  };
  int answers[2] = {0, 0};
  RefutationCheck refutations;
  for (const Variant& variant : variants) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(first + i));
      Problem p = make_problem(first + i);
      Configuration config;
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(lra_problems::encode(*p.tm, p.formula));
      const bool sat = s.sat.solve();
      EXPECT_EQ(sat, expected[i] == 1);
      if (sat)
        ModelCheck(s).run(p);
      else if (config.proof_generation)
        refutations.run(s);
      ++answers[sat ? 1 : 0];
    }
  }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
  EXPECT_GT(refutations.farkas, 0u);
  const std::vector<int> lemma_answers = z3_answers(refutations.lemma_scripts.str(), refutations.lemma_count);
  for (size_t k = 0; k < lemma_answers.size(); ++k) EXPECT_EQ(lemma_answers[k], 0) << "theory lemma " << k;
}

/* Equalities whose two sides are applications, e.g.
   not f(f(x0+1)) = f(f(f(x0+1))): the LA solver takes them and gives both
   sides values, so the sides are shared terms; before, they were not, and
   LA put f(x0+1) and f(f(x0+1)) at the same value while f took two values
   there. Problems 260 and 730 of the generator show it; both are sat. */
TEST(UfLra, EqualitiesOfTwoApplicationsShareTheirSides)
{
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"eq_propagation off", [](Configuration& c) { c.theory.eq_propagation = false; }}};
  for (const Variant& variant : variants) {
    for (int i : {260, 730}) {
      SCOPED_TRACE(std::string(variant.name) + ", problem " + std::to_string(i));
      Problem p = make_problem(i);
      Configuration config;
      config.model_generation = true;
      variant.set(config);
      Stack s(config, *p.tm);
      s.cnf.convert(lra_problems::encode(*p.tm, p.formula));
      ASSERT_TRUE(s.sat.solve());
      ModelCheck(s).run(p);
    }
  }
}

/* x = y and f(x) + 1 <= f(y): the LA conflict uses f(x) = f(y), which
   only the EUF solver derives; its proof is a combination chain whose
   step carries the EUF proof, and the refutation replays. */
TEST(UfLra, ConflictsOnEqualitiesOfTheEufSolverReplayThroughTheirChains)
{
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"eq_propagation off", [](Configuration& c) { c.theory.eq_propagation = false; }},
      {"policy 0, lazy_expl_threshold 0", [](Configuration& c) {
         c.theory.interface_eq_policy = 0;
         c.theory.la.lazy_expl_threshold = 0;
       }}};
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    TermManager tm;
    Term* x = tm.make_constant(tm.declare_symbol("x", tm.real_type));
    Term* y = tm.make_constant(tm.declare_symbol("y", tm.real_type));
    Term* z = tm.make_constant(tm.declare_symbol("z", tm.real_type));
    Symbol* f = tm.declare_symbol("f", tm.get_function_type({tm.real_type}, tm.real_type));
    TermList ax{x}, ay{y};
    Term* fx = tm.make_uninterpreted_function(f, ax);
    Term* fy = tm.make_uninterpreted_function(f, ay);
    Term* one = tm.make_number(Number(1L));
    // x = y by arithmetic (x <= z <= y <= x), then f(x) + 1 <= f(y)
    Term* formula = tm.make_and(
        tm.make_and(tm.make_leq(x, z), tm.make_and(tm.make_leq(z, y), tm.make_leq(y, x))),
        tm.make_leq(tm.make_plus(fx, one), fy));
    Configuration config;
    config.proof_generation = true;
    variant.set(config);
    Stack s(config, tm);
    s.cnf.convert(formula);
    ASSERT_FALSE(s.sat.solve());
    RefutationCheck refutations;
    refutations.run(s);
    // without equality propagation the equality comes as a literal of
    // the engine: no chain
    EXPECT_EQ(refutations.chains > 0, config.theory.eq_propagation);
    if (have("/usr/bin/z3")) {
      const std::vector<int> lemma_answers = z3_answers(refutations.lemma_scripts.str(), refutations.lemma_count);
      for (size_t k = 0; k < lemma_answers.size(); ++k) EXPECT_EQ(lemma_answers[k], 0) << "theory lemma " << k;
    }
  }
}

/* Under interface_eq_policy 1 the extra equality x1 = f(x2) is no decision
   variable when its split atoms are made; it later becomes one and is
   false, and its split atoms must still be decided: the model then keeps
   x1 and f(x2) apart and f congruent. */
TEST(UfLra, SplitsOfExtraInterfaceEqualitiesAreDecided)
{
  for (bool proofs : {false, true}) {
    Problem p = make_problem(54);
    Configuration config;
    config.model_generation = true;
    config.proof_generation = proofs;
    config.theory.interface_eq_policy = 1;
    Stack s(config, *p.tm);
    s.cnf.convert(lra_problems::encode(*p.tm, p.formula));
    ASSERT_TRUE(s.sat.solve());
    ModelCheck(s).run(p);
  }
}

TEST(UfLra, QfUfLraAgreesWithCvc5OnAFew)
{
  if (!have("/usr/bin/cvc5")) GTEST_SKIP() << "cvc5 is not installed";
  const int count = std::max(4, problem_count() / 2);
  const std::vector<int> expected = uflra_answers(1000, count, "cvc5");
  ASSERT_EQ(expected.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Problem p = make_problem(1000 + i);
    Configuration config;
    config.model_generation = true;
    Stack s(config, *p.tm);
    s.cnf.convert(lra_problems::encode(*p.tm, p.formula));
    const bool sat = s.sat.solve();
    EXPECT_EQ(sat, expected[i] == 1) << "problem " << 1000 + i;
    if (sat) ModelCheck(s).run(p);
  }
}

}  // namespace
