/* The theory-solver defaults, the theory manager's protocol, statistics
   and lemma dumps, the cardinality checker, and QF_UF problems solved by
   a lazy loop in which the test plays the DPLL engine's part (the
   propositional abstraction solved by the DPLL engine, theory conflicts
   and lemmas added as clauses), against the z3 and cvc5 programs. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EufSolver.h"
#include "smt/euf/Interpolator.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/CardinalityChecker.h"
#include "smt/theory/EqExchange.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

// ---------------------------------------------------------------------------
// the defaults of the interface

class MinimalSolver : public TheorySolver {
 public:
  explicit MinimalSolver(TermManager* tm, const std::string& n) : TheorySolver(tm), n(n) {}
  std::string name() const override { return n; }
  uint16_t tell_atom(Term*) override { return 0x100; }
  bool check(bool) override { return true; }
  std::string n;
};

TEST(TheorySolver, DefaultsThrowTheirTexts)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Term* x = tm.make_constant(tm.declare_symbol("x", u));
  Term* y = tm.make_constant(tm.declare_symbol("y", u));
  Term* eq = tm.make_equal(x, y);
  MinimalSolver s(&tm, "na");
  TermLitList out;
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { s.retract_atom(eq); }, "can't retract atom: " + term_to_shallow_string(eq)},
      {[&] { s.get_conflict(out); }, "can't be in conflict"},
      {[&] { s.get_conflict_proof(); }, "can't produce proofs"},
      {[&] { s.get_explanation(make_term_lit(eq, false), true, out); }, "can't explain"},
      {[&] { s.get_explanation_proof(make_term_lit(eq, false)); }, "can't produce proofs"},
      {[&] { s.get_lemma(out); }, "can't generate lemmas"},
      {[&] { s.get_lemma_proof(nullptr); }, "can't produce proofs"},
      {[&] { s.retract_lemma(nullptr); }, "can't retract lemmas"},
      {[&] { s.retract_lemmas(nullptr); }, "can't retract lemmas"},
      {[&] { s.build_abstract_model(); }, "can't build abstract model"},
      {[&] { s.are_equal_in_model(x, y); },
       "can't check equality of " + term_to_shallow_string(x) + " and " + term_to_shallow_string(y)},
      {[&] { s.check_equality(y, x); },
       "can't check equality of " + term_to_shallow_string(y) + " and " + term_to_shallow_string(x)},
      {[&] { s.is_alien(x); }, "can't detect alien terms"},
      {[&] { s.interpolate(nullptr, nullptr); }, "na: interpolation not supported"},
      {[&] { s.split_proof(nullptr, nullptr, nullptr); }, "na: proof splitting not supported"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const TheorySolver::error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // what a minimal solver keeps
  EXPECT_TRUE(s.assume_lit(make_term_lit(eq, true)));
  EXPECT_EQ(s.get_next_implied(), 0u);
  EXPECT_FALSE(s.has_lemma());
  EXPECT_EQ(s.get_model_value(x), nullptr);
  EXPECT_EQ(s.get_value_level(x), -1);
  EXPECT_FALSE(s.uses_egraph());
  EXPECT_TRUE(s.get_statistics().empty());
  EXPECT_EQ(s.build_proof_node(nullptr, nullptr), nullptr);
  Logger shared;
  s.set_logger(&shared);  // frees the own logger once (the sanitizer watches)
  s.set_logger(&shared);
  EXPECT_EQ(s.get_logger(), &shared);
}

TEST(TheorySolver, TheoryEqCloneOrdersBySmallerId)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Term* x = tm.make_constant(tm.declare_symbol("x", u));
  Term* y = tm.make_constant(tm.declare_symbol("y", u));
  TheoryEq eq(y, x);
  TheoryEq* c = eq.clone();
  EXPECT_EQ(c->lhs, x);
  EXPECT_EQ(c->rhs, y);
  TermLitList out;
  EXPECT_FALSE(c->explain(out, nullptr));
  c->release();
}

TEST(TheorySolver, InterfaceEqualities)
{
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
  Term* one = tm.make_number(Number(1));
  Term* two = tm.make_number(Number(2));
  Term* three = tm.make_number(Number(3));
  Term* sum = tm.make_term(tm.int_plus_symbol, {y, one});
  EXPECT_EQ(make_interface_equality(&tm, x, x), tm.true_term);
  EXPECT_EQ(make_interface_equality(&tm, one, two), tm.false_term);
  Term* e = make_interface_equality(&tm, three, x);
  EXPECT_EQ(e, make_interface_equality(&tm, x, three));
  EXPECT_EQ(e->arg(0), x);
  EXPECT_EQ(e->arg(1), three);
  Term* xy = make_interface_equality(&tm, y, x);
  EXPECT_EQ(xy->arg(0), x);  // created first
  Term* xs = make_interface_equality(&tm, sum, x);
  EXPECT_EQ(xs->arg(0), x);
  EXPECT_EQ(xs->arg(1), sum);  // not rewritten
  EXPECT_EQ(tm.simplifier, nullptr);
  EXPECT_FALSE(tm.simplification);
}

// ---------------------------------------------------------------------------
// the equality exchange

class Receiver : public TheorySolver {
 public:
  Receiver(TermManager* tm, bool answer) : TheorySolver(tm), answer(answer) {}
  bool assume_eq(TheoryEq& eq) override
  {
    got.emplace_back(eq.lhs, eq.rhs);
    return answer;
  }
  bool answer;
  std::vector<std::pair<Term*, Term*>> got;
};

TEST(EqExchange, DeliversHoldsAndFlushes)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Term* x = tm.make_constant(tm.declare_symbol("x", u));
  Term* y = tm.make_constant(tm.declare_symbol("y", u));
  Receiver a(&tm, true), b(&tm, false), c(&tm, true);
  EqExchange hub;
  hub.add_solver(&a);
  hub.add_solver(&b);
  hub.add_solver(&c);
  TheoryEq eq(x, y);
  EXPECT_FALSE(hub.propagate(&a, eq));  // b refuses: c is not told
  EXPECT_EQ(b.got.size(), 1u);
  EXPECT_TRUE(c.got.empty());
  hub.hold();
  EXPECT_TRUE(hub.propagate(&a, eq));
  EXPECT_EQ(hub.pending_count(), 1u);
  EXPECT_FALSE(hub.flush());  // everyone but the origin is told
  EXPECT_EQ(b.got.size(), 2u);
  EXPECT_EQ(c.got.size(), 1u);
  EXPECT_TRUE(a.got.empty());
  hub.hold();
  hub.propagate(&b, eq);  // given back by the destructor
}

// ---------------------------------------------------------------------------
// the manager

/* The DPLL side as the tests play it: variables of a DPLL engine used
   only as a SAT solver, values of the current assignment. */
struct LoopEngine : TheoryEngine {
  explicit LoopEngine(DpllSolver* sat) : sat(sat) {}
  int32_t find_var(Term* atom) const override
  {
    const uint32_t v = sat->find_var(atom);
    return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
  }
  bool get_or_create_var(Term* atom, int32_t& var) override
  {
    const bool created = sat->get_var(atom, var);
    if (created) manager->tell_atom(atom, var);
    return created;
  }
  uint8_t value(int32_t lit) const override
  {
    const size_t v = static_cast<size_t>(lit >> 1);
    if (v >= values.size() || values[v] == 2) return 2;
    return static_cast<uint8_t>(values[v] ^ (lit & 1));
  }
  int32_t var_level(int32_t var) const override
  {
    return static_cast<size_t>(var) < levels.size() ? levels[var] : 0;
  }
  bool reason_is_learnt(int32_t) const override { return false; }
  void set_decision_var(int32_t, bool) override {}
  void set_frozen(int32_t var, bool on) override { sat->set_frozen(var, on); }
  void link_var(int32_t, int32_t) override {}

  DpllSolver* sat;
  TheoryManager* manager = nullptr;
  std::vector<uint8_t> values;
  std::vector<int32_t> levels;
};

struct ManagerFixture {
  explicit ManagerFixture(Configuration c = Configuration()) : config(c), sat(config.dpll, &tm), engine(&sat)
  {
    u = tm.get_simple_type("U");
    a = tm.make_constant(tm.declare_symbol("a", u));
    b = tm.make_constant(tm.declare_symbol("b", u));
    c0 = tm.make_constant(tm.declare_symbol("c", u));
    p = tm.declare_symbol("p", tm.get_function_type({u}, tm.bool_type));
    manager.reset(new TheoryManager(config.theory, &tm, &engine));
    engine.manager = manager.get();
    manager->set_logger(&logger);
    logger.out = &log_text;
    logger.set_all_sections(true);
  }
  int32_t var(Term* atom)
  {
    int32_t v;
    engine.get_or_create_var(atom, v);
    return v;
  }
  Term* app(Symbol* s, Term* x)
  {
    TermList args(1, x);
    return tm.make_uninterpreted_function(s, args);
  }
  Configuration config;
  TermManager tm;
  DpllSolver sat;
  LoopEngine engine;
  std::unique_ptr<TheoryManager> manager;
  Logger logger;
  std::ostringstream log_text;
  Type* u;
  Term *a, *b, *c0;
  Symbol* p;
};

TEST(TheoryManager, ConstructionFollowsTheOptions)
{
  {
    ManagerFixture fx;
    EXPECT_NE(fx.manager->cardinality_checker(), nullptr);
    EXPECT_NE(fx.manager->eq_exchange(), nullptr);
    EXPECT_EQ(fx.manager->batch_limit(), 100u);
    EXPECT_EQ(fx.manager->solver_by_name("euf"), fx.manager->solver(0));
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fx.manager->solver(i)->get_logger(), &fx.logger);
  }
  Configuration c;
  c.theory.euf.enabled = c.theory.la.enabled = c.theory.bv.enabled = false;
  c.theory.fp.enabled = c.theory.arr.enabled = c.theory.na.enabled = false;
  c.theory.eq_propagation = false;
  c.theory.interface_eq_batch_size = 0;
  ManagerFixture fx(c);
  EXPECT_EQ(fx.manager->cardinality_checker(), nullptr);
  EXPECT_EQ(fx.manager->eq_exchange(), nullptr);
  EXPECT_EQ(fx.manager->batch_limit(), ~uint64_t(0));
  EXPECT_EQ(fx.manager->solver_by_name("euf"), nullptr);
  EXPECT_FALSE(fx.manager->has_lemma());
  fx.manager->check();
  fx.manager->complete_check();
  EXPECT_FALSE(fx.manager->in_conflict());
  EXPECT_EQ(fx.manager->get_next_implied(), -2);
  fx.logger.verbosity = 2;
  EXPECT_EQ(fx.manager->final_check(), -1);
  EXPECT_EQ(fx.log_text.str().find("checking cardinality"), std::string::npos);
}

TEST(TheoryManager, LowPriorityChecksTheOthersTwice)
{
  Configuration c;
  c.theory.euf.low_priority = true;
  ManagerFixture fx(c);
  fx.manager->check();
  EXPECT_EQ(fx.manager->stats(0).total_calls, 1u);
  EXPECT_EQ(fx.manager->stats(1).total_calls, 2u);
  fx.manager->complete_check();
  EXPECT_EQ(fx.manager->stats(1).total_calls, 3u);
  EXPECT_EQ(fx.manager->stats(1).complete_calls, 1u);
  // the equality interpolator refuses what is not an equality conflict
  EXPECT_THROW(fx.manager->solver(0)->interpolate(nullptr, nullptr), euf::Interpolator::error);
}

TEST(TheoryManager, ConflictsAreLoggedAndDumped)
{
  Configuration c;
  c.debug.dump_theory_lemmas = true;
  ManagerFixture fx(c);
  fx.logger.verbosity = 1;
  Term* q0 = fx.tm.make_constant(fx.tm.declare_symbol("q0", fx.tm.bool_type));
  Term* q1 = fx.tm.make_constant(fx.tm.declare_symbol("q1", fx.tm.bool_type));
  Term* ab = fx.tm.make_equal(fx.a, fx.b);
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  EXPECT_EQ(fx.var(q0), 0);
  EXPECT_EQ(fx.var(q1), 1);
  EXPECT_TRUE(fx.manager->is_boolean_var(0));
  ASSERT_EQ(fx.var(ab), 2);
  ASSERT_EQ(fx.var(pa), 3);
  ASSERT_EQ(fx.var(pb), 4);
  EXPECT_FALSE(fx.manager->is_boolean_var(2));
  TempDir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  fx.manager->new_decision_level();
  fx.manager->assign(4, false);  // a = b
  fx.manager->assign(7, false);  // not p(a)
  fx.manager->assign(8, false);  // p(b)
  fx.manager->check();
  ASSERT_TRUE(fx.manager->in_conflict());
  fx.manager->check();  // no solver is asked while in conflict
  EXPECT_EQ(fx.manager->stats(0).total_calls, 1u);
  std::vector<int32_t> conflict;
  fx.manager->get_conflict(conflict);
  ASSERT_EQ(chdir(cwd), 0);
  std::sort(conflict.begin(), conflict.end());
  EXPECT_EQ(conflict, (std::vector<int32_t>{4, 7, 8}));
  const std::string log = fx.log_text.str();
  EXPECT_EQ(log.rfind("TMANAGER - Conflict: ", 0), 0u) << log;
  EXPECT_NE(log.find(" .."), std::string::npos);
  EXPECT_NE(log.find("~3"), std::string::npos);
  const std::string dumped = dir.text("tlemma_1.smt2");
  EXPECT_NE(dumped.find("(check-sat)\n"), std::string::npos);
  if (access("/usr/bin/z3", X_OK) == 0) {
    std::string out;
    run_program({"z3", "-smt2", dir.file("tlemma_1.smt2")}, &out);
    EXPECT_EQ(out, "unsat\n");
  }
  fx.manager->cancel_until(0);
  EXPECT_FALSE(fx.manager->in_conflict());
  auto stats = fx.manager->get_statistics();
  ASSERT_EQ(stats.size(), 7u);  // the unnamed one, then every enabled solver
  EXPECT_EQ(stats[0].name, "");
  EXPECT_EQ(stats[1].name, "euf");
  EXPECT_EQ(stats[1].pairs[2], std::make_pair(std::string("conflicts"), std::string("1")));
  EXPECT_EQ(stats[1].pairs.size(), 5u + 9u);
  EXPECT_EQ(stats[2].name, "la");
  ASSERT_GT(stats[2].pairs.size(), 6u);  // the manager's five, then the solver's own
  EXPECT_EQ(stats[2].pairs[5].first, "num equalities split");
}

TEST(TheoryManager, PureLiteralFilteringDependsOnTheLevel)
{
  Configuration c;
  c.theory.pure_literal_filtering = true;
  for (int level : {3, 0}) {
    ManagerFixture fx(c);
    fx.logger.verbosity = 2;
    PolarityChecker polarity(&fx.tm);
    Term* pa = fx.app(fx.p, fx.a);
    polarity.add_literal(pa, true);  // occurs only negatively
    fx.manager->set_polarity_checker(&polarity);
    const int32_t v = fx.var(pa);
    fx.engine.levels.assign(v + 1, level);
    fx.manager->assign(2 * v, true);
    fx.manager->complete_check();
    auto* euf = static_cast<EufSolverInterface*>(fx.manager->solver(0));
    const bool reached = euf->are_equal_in_model(pa, fx.tm.true_term) == MODEL_TRUE;
    EXPECT_EQ(reached, level == 0);
    EXPECT_EQ(fx.log_text.str().find("filtering out ") != std::string::npos, level != 0);
  }
}

TEST(TheoryManager, UnavailableTheoriesRefuseTheirAtoms)
{
  ManagerFixture fx;
  Term* x = fx.tm.make_constant(fx.tm.declare_symbol("x", fx.tm.int_type));
  Term* y = fx.tm.make_constant(fx.tm.declare_symbol("y", fx.tm.int_type));
  Term* leq = fx.tm.make_term(fx.tm.int_leq_symbol, {x, y});
  // integer atoms are the LA solver's (with its integer solver)
  EXPECT_GE(fx.var(leq), 0);
  // a product of two variables is non-linear
  Term* r = fx.tm.make_constant(fx.tm.declare_symbol("r", fx.tm.real_type));
  Term* nl = fx.tm.make_leq(fx.tm.make_times(r, r), fx.tm.make_number(Number(2)));
  try {
    fx.var(nl);
    FAIL() << "no error";
  } catch (const TheorySolver::error& e) {
    EXPECT_NE(std::string(e.what()).find("\"na\" theory solver is not available"), std::string::npos) << e.what();
  }
}

TEST(TheoryManager, InterfaceTermsAreRecordedAndUndone)
{
  ManagerFixture fx;
  Type* color = fx.tm.declare_enum_type("Color", {"red", "green"});
  Term* k = fx.tm.make_constant(fx.tm.declare_symbol("k", color));
  Symbol* h = fx.tm.declare_symbol("h", fx.tm.get_function_type({color}, fx.u));
  Term* hk = fx.app(h, k);
  Term* atom = fx.tm.make_equal(hk, fx.a);
  fx.var(fx.tm.make_equal(fx.a, fx.b));
  const int32_t v = fx.var(atom);
  EXPECT_NE(fx.manager->interface_terms().find(k), nullptr);  // a finite argument
  fx.manager->remove_atom(atom, v);
  EXPECT_EQ(fx.manager->interface_terms().find(k), nullptr);
  // the eager policy with one candidate: no pair, nothing generated
  Configuration c;
  c.theory.interface_eq_policy = 1;
  ManagerFixture eager(c);
  Type* color2 = eager.tm.declare_enum_type("Color", {"red", "green"});
  Term* k2 = eager.tm.make_constant(eager.tm.declare_symbol("k", color2));
  Symbol* h2 = eager.tm.declare_symbol("h", eager.tm.get_function_type({color2}, eager.u));
  Term* atom2 = eager.tm.make_equal(eager.app(h2, k2), eager.a);
  eager.var(atom2);
  EXPECT_EQ(eager.manager->final_check(), -1);
  EXPECT_EQ(eager.manager->extra_interface_eqs(), 0u);
}

TEST(TheoryManager, CardinalityLemmasAndLemmaIds)
{
  ManagerFixture fx;
  fx.logger.verbosity = 2;
  Type* two = fx.tm.declare_enum_type("Two", {"v0", "v1"});
  std::vector<Term*> xs;
  for (int i = 0; i < 4; ++i) xs.push_back(fx.tm.make_constant(fx.tm.declare_symbol("x" + std::to_string(i), two)));
  std::vector<int32_t> lits;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) lits.push_back(2 * fx.var(fx.tm.make_equal(xs[i], xs[j])) + 1);
  fx.manager->new_decision_level();
  for (int32_t l : lits) fx.manager->assign(l, false);
  fx.manager->complete_check();
  ASSERT_FALSE(fx.manager->in_conflict());
  EXPECT_EQ(fx.manager->final_check(), -1);
  EXPECT_NE(fx.log_text.str().find("TMANAGER - checking cardinality..."), std::string::npos);
  EXPECT_NE(fx.log_text.str().find("    FOUND"), std::string::npos);
  std::vector<int32_t> out;
  bool f1, f2;
  ASSERT_TRUE(fx.manager->has_lemma());
  EXPECT_EQ(fx.manager->get_lemma(out, f1, f2), 1);
  EXPECT_TRUE(f1);
  EXPECT_TRUE(f2);
  EXPECT_EQ(out.size(), 2u);  // x = v0 or x = v1
  ASSERT_TRUE(fx.manager->has_lemma());
  EXPECT_EQ(fx.manager->get_lemma(out, f1, f2), 2);
  fx.manager->retract_lemma(1);
  ASSERT_TRUE(fx.manager->has_lemma());
  EXPECT_EQ(fx.manager->get_lemma(out, f1, f2), 1);
  ASSERT_TRUE(fx.manager->has_lemma());
  EXPECT_EQ(fx.manager->get_lemma(out, f1, f2), 3);
  EXPECT_FALSE(fx.manager->has_lemma());
  // a second check adds no clause for the same terms
  fx.manager->final_check();
  EXPECT_FALSE(fx.manager->has_lemma());
}

}  // namespace
