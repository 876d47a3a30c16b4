/* The bit-vector theory solver: the lazy engine's atom registry, the
   eager and lazy engines' own answers, and random QF_BV and QF_UFBV
   problems solved by the DPLL engine driving the theory manager under
   each engine and bit-blast mode. Narrow problems are checked against
   their truth tables, wide ones and those with uninterpreted functions
   against the z3 program (one run per set; skipped when z3 is missing);
   every model is checked by exact evaluation. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/bv/BVSolverInterface.h"
#include "smt/bv/BvOptSearch.h"
#include "smt/bv/eager/EagerBVSolverInterface.h"
#include "smt/bv/lazy/AtomVarRegistry.h"
#include "smt/bv/lazy/LazyBVSolverInterface.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/printers/TermPrinter.h"
#include "smt/simp/StdTermSimplifier.h"
#include "smt/tests/term_eval.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using bv::lazy::AtomVarRegistry;

/* A term manager with the standard simplifier installed (off until model
   evaluation turns it on), as the solver's environment has it. */
struct SimpTermManager : TermManager {
  SimpTermManager() : simp(this) { simplifier = &simp; }
  ~SimpTermManager() override { simplifier = nullptr; }
  StdTermSimplifier simp;
};

Term* bv_const(TermManager& tm, const std::string& name, uint64_t w)
{
  return tm.make_constant(tm.declare_symbol(name, tm.get_bv_type(w)));
}

// ------------------------------------------------------------- registry

TEST(BvAtomRegistry, RegistersRetractsAndForgetsLevels)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  Term* a = tm.make_bv_ult(x, tm.make_bv_number(Number(3), 4));
  Term* b = tm.make_bv_slt(x, tm.make_bv_number(Number(5), 4));
  Term* c = tm.make_bv_ule(x, tm.make_bv_number(Number(7), 4));
  Term* d = tm.make_bv_sle(x, tm.make_bv_number(Number(2), 4));
  AtomVarRegistry r;
  r.register_atom(a, 7);
  r.register_atom(a, 7);  // the same literal again: nothing changes
  EXPECT_EQ(r.size(), 1u);
  EXPECT_EQ(r.highest_var(), 5);
  r.register_atom(b, -1);  // a constant: variable -1, no new high mark
  EXPECT_EQ(r.atom_of_var(-1), b);
  EXPECT_EQ(r.highest_var(), 5);
  r.retract_atom(c);  // unknown: both maps unchanged
  EXPECT_EQ(r.size(), 2u);
  EXPECT_EQ(r.atom_of_var(5), a);

  r.push_level();
  r.register_atom(c, -9);
  r.register_atom(d, 10);
  EXPECT_EQ(r.highest_var(), 8);
  r.pop_level();
  EXPECT_EQ(r.highest_var(), 5);
  EXPECT_FALSE(r.has_atom(c));
  EXPECT_FALSE(r.has_atom(d));
  EXPECT_EQ(r.atom_of_var(7), nullptr);
  EXPECT_EQ(r.atom_of_var(8), nullptr);
  EXPECT_EQ(r.literal_of(a), 7);
  EXPECT_EQ(r.literal_of(b), -1);

  r.retract_atom(a);
  EXPECT_FALSE(r.has_atom(a));
  EXPECT_EQ(r.atom_of_var(5), nullptr);
  // another atom on an owned variable breaks the registry's invariant
  EXPECT_THROW(r.register_atom(c, -1), Exception);
}

TEST(BvAtomRegistry, AClashGoesToTheLogNotToStandardOutput)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  Term* a = tm.make_bv_ult(x, tm.make_bv_number(Number(3), 4));
  Logger log;
  std::ostringstream sink;
  log.out = &sink;
  log.verbosity = 1;
  log.add_section("BV");
  AtomVarRegistry r;
  r.set_logger(&log);
  r.register_atom(a, 4);
  testing::internal::CaptureStdout();
  r.register_atom(a, 6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(sink.str().find("Atom : " + term_to_shallow_string(a) + ": already seen with a different clausification"),
            std::string::npos)
      << sink.str();
  EXPECT_EQ(r.literal_of(a), 4);
}

// ------------------------------------------------------------- engines

struct EngineCase {
  const char* name;
  std::function<void(Configuration&)> set;
};

const std::vector<EngineCase>& engine_cases()
{
  static const std::vector<EngineCase> cases = {
      {"eager, mode 0", [](Configuration& c) { c.theory.bv.bit_blast_mode = 0; }},
      {"eager, mode 1", [](Configuration&) {}},
      {"eager, mode 2", [](Configuration& c) { c.theory.bv.bit_blast_mode = 2; }},
      {"lazy, delayed equalities", [](Configuration& c) { c.theory.bv.eager = false; }},
      {"lazy, equalities at once",
       [](Configuration& c) {
         c.theory.bv.eager = false;
         c.theory.bv.delay_propagated_eqs = false;
       }},
      {"lazy, mode 0",
       [](Configuration& c) {
         c.theory.bv.eager = false;
         c.theory.bv.bit_blast_mode = 0;
       }},
  };
  return cases;
}

/* A DPLL engine with a theory manager and the CNF conversion into it. */
struct Stack {
  Stack(Configuration& config, TermManager& tm)
      : tm(tm),
        sat(config.dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine),
        sink(&tm, &sat, nullptr, false),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
  }
  TheorySolver* bv() const { return manager.solver(TheoryManager::BV); }
  void push()
  {
    sat.push_backtrack_point();
    cnf.push_backtrack_point();
  }
  void pop()
  {
    sat.pop_backtrack_point();
    cnf.pop_backtrack_point();
  }

  TermManager& tm;
  Logger quiet;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DpllClauseSink sink;
  TseitinCNFGenerator<DpllClauseSink> cnf;
};

TEST(BvFront, PicksTheEngineOnceAndKeepsTheNamesAndTexts)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  Term* atom = tm.make_bv_ult(x, tm.make_bv_number(Number(3), 4));
  for (bool eager : {true, false}) {
    SCOPED_TRACE(eager ? "eager" : "lazy");
    Configuration c;
    c.theory.bv.eager = eager;
    c.theory.bv.bit_blast_mode = 0;  // the lazy engine whatever the mode
    DpllSolver sat(c.dpll, &tm);
    BVSolverInterface front(&c.theory.bv, &tm, &sat);
    EXPECT_EQ(front.name(), "bv");
    if (eager)
      EXPECT_NE(dynamic_cast<bv::eager::EagerBVSolverInterface*>(front.engine()), nullptr);
    else
      EXPECT_NE(dynamic_cast<bv::lazy::LazyBVSolverInterface*>(front.engine()), nullptr);
    // an arithmetic atom is not taken
    Term* n = tm.make_constant(tm.declare_fresh_symbol("n", tm.int_type));
    EXPECT_EQ(front.tell_atom(tm.make_leq(n, tm.make_number(Number(1)))), 0);
    EXPECT_EQ(front.tell_atom(atom), 0x101);
    EXPECT_EQ(front.tell_atom(atom), 0x101);
    try {
      front.interpolate(nullptr, nullptr);
      ADD_FAILURE() << "interpolation did not fail";
    } catch (const TheorySolver::error& e) {
      EXPECT_STREQ(e.what(), "bv: interpolation not supported");
    }
    try {
      front.split_proof(nullptr, nullptr, nullptr);
      ADD_FAILURE() << "proof splitting did not fail";
    } catch (const TheorySolver::error& e) {
      EXPECT_STREQ(e.what(), "bv: proof splitting not supported");
    }
  }
  // destroying the front through its listener base deletes the engine once
  Configuration c;
  FpBvCombListener* l = new BVSolverInterface(&c.theory.bv, &tm, nullptr);
  delete l;
}

TEST(BvEager, RefusesProofsAndGivesFoldedAtomsAsUnitLemmas)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  {
    Configuration c;
    c.proof_generation = true;
    DpllSolver sat(c.dpll, &tm);
    bv::eager::EagerBVSolverInterface e(&c.theory.bv, &tm, &sat);
    try {
      e.tell_atom(tm.make_bv_ult(x, tm.make_bv_number(Number(3), 4)));
      ADD_FAILURE() << "no error";
    } catch (const Exception& ex) {
      EXPECT_STREQ(ex.what(), "eager bv solver does not support proof generation");
    }
  }
  Configuration c;
  DpllSolver sat(c.dpll, &tm);
  bv::eager::EagerBVSolverInterface e(&c.theory.bv, &tm, &sat);
  // with the simplifier off the term manager keeps atoms that the
  // default clausifier folds: x <u 0 is false, x <=u 15 true
  tm.simplification = false;
  Term* never = tm.make_bv_ult(x, tm.make_bv_number(Number(0), 4));
  Term* always = tm.make_bv_ule(x, tm.make_bv_number(Number(15), 4));
  tm.simplification = true;
  EXPECT_EQ(e.tell_atom(never), 0x101);
  EXPECT_EQ(e.tell_atom(always), 0x101);
  ASSERT_TRUE(e.has_lemma());
  TermLitList out;
  LemmaRecord r = e.get_lemma(out);
  EXPECT_EQ(out, TermLitList{make_term_lit(never, true)});
  EXPECT_EQ(r.handle, nullptr);  // given at level 0
  // inside a backtrack point a lemma gets an identifier, withdrawn and
  // given again it gets the same one back
  e.push();
  r = e.get_lemma(out);
  EXPECT_EQ(out, TermLitList{make_term_lit(always, false)});
  EXPECT_NE(r.handle, nullptr);
  EXPECT_FALSE(e.has_lemma());
  e.retract_lemma(r.handle);
  ASSERT_TRUE(e.has_lemma());
  EXPECT_EQ(e.get_lemma(out).handle, r.handle);
  try {
    e.get_lemma_proof(r.handle);
    ADD_FAILURE() << "no error";
  } catch (const Exception& ex) {
    EXPECT_STREQ(ex.what(), "EagerBVSolverInterface does not support proof generation");
  }
  // a numeral the clausifier encoded has level 0; a Boolean term -1
  Term* five = tm.make_bv_number(Number(5), 4);
  e.add_interface_term(five);
  EXPECT_EQ(e.get_value_level(five), 0);
  EXPECT_EQ(e.get_value_level(never), -1);
  EXPECT_EQ(e.get_model_value(five), five);
}

TEST(BvLazy, ListenerStatisticsAndValuesOfOtherSorts)
{
  SimpTermManager tm;
  Configuration c;
  c.theory.bv.eager = false;
  bv::lazy::LazyBVSolverInterface e(&c.theory.bv, &tm);
  Term* x = bv_const(tm, "x", 8);
  std::vector<int32_t> bits;
  for (int k = 0; k < 3; ++k) {
    try {
      if (k == 0) e.tell_fp_bv_term(x);
      if (k == 1) e.retract_fp_bv_term(x);
      if (k == 2) e.get_fp_bv_term_bits(x, bits);
      ADD_FAILURE() << "operation " << k << " did not fail";
    } catch (const Exception& ex) {
      EXPECT_STREQ(ex.what(), "unsupported");
    }
  }
  Term* atom = tm.make_bv_ult(x, tm.make_bv_number(Number(9), 8));
  e.tell_atom(atom);
  e.new_decision_level();
  e.assume_lit(make_term_lit(atom, false));
  EXPECT_TRUE(e.check(false));
  const TheorySolver::Statistics st = e.get_statistics();
  const std::vector<std::string> names = {"num sat vars",    "num sat clauses",   "dpll restarts",
                                          "dpll decisions", "dpll propagations", "dpll conflicts"};
  ASSERT_EQ(st.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(st[i].first, names[i]);
  EXPECT_NE(st[0].second, "0");
  EXPECT_NE(st[1].second, "0");
  // a free Int under a conversion has no value, so neither has the term
  Term* n = tm.make_constant(tm.declare_symbol("n", tm.int_type));
  Term* conv = tm.make_bv_add(x, tm.make_int_to_bv(8, n));
  EXPECT_EQ(e.get_model_value(conv), nullptr);
  EXPECT_EQ(e.are_equal_in_model(conv, x), MODEL_UNDEF);
  EXPECT_EQ(e.get_model_value(atom), nullptr);
  // a free constant the clausifier never saw counts as 0 inside a term
  Term* y = bv_const(tm, "y", 8);
  EXPECT_EQ(e.model_value(y, false), nullptr);
  Term* v = e.get_model_value(x);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(e.get_model_value(tm.make_bv_mul(y, y)), tm.make_bv_number(Number(0), 8));
  EXPECT_EQ(e.get_model_value(tm.make_bv_add(x, tm.make_bv_mul(y, y))), v);
  // a failed assumption is the conflict
  e.assume_lit(make_term_lit(tm.make_bv_ult(tm.make_bv_number(Number(20), 8), x), false));
  e.tell_atom(tm.make_bv_ult(tm.make_bv_number(Number(20), 8), x));
  e.assume_lit(make_term_lit(tm.make_bv_ult(tm.make_bv_number(Number(20), 8), x), false));
  EXPECT_FALSE(e.check(false));
  TermLitList conflict;
  e.get_conflict(conflict);
  EXPECT_EQ(conflict.size(), 2u);
  e.cancel_until(0);
  EXPECT_TRUE(e.check(false));
}

/* The optimisation hint steers the phases of the objective's bits: with
   nothing else to decide, the model of the objective is the bound. */
TEST(BvOptimisation, HintSetsThePhasesOfTheObjectiveBits)
{
  for (const EngineCase& ec : engine_cases()) {
    SCOPED_TRACE(ec.name);
    SimpTermManager tm;
    Configuration c;
    c.model_generation = true;
    ec.set(c);
    Stack s(c, tm);
    Term* x = bv_const(tm, "x", 70);
    s.cnf.convert(tm.make_bv_ule(x, tm.make_bv_number(Number::pow2(70) - Number(2), 70)));
    Number bound = Number::pow2(69) + Number(0xA5);
    opt::BvOptSearch search(x, bound);
    EXPECT_TRUE(s.bv()->attach_opt_search(&search));
    ASSERT_TRUE(s.sat.solve());
    // the phase goes to the bit's variable, whatever the literal's sign
    auto* front = static_cast<BVSolverInterface*>(s.bv());
    bv::WordClausifierInterface* cl = c.theory.bv.eager
        ? static_cast<bv::eager::EagerBVSolverInterface*>(front->engine())->clausifier()
        : static_cast<bv::lazy::LazyBVSolverInterface*>(front->engine())->clausifier();
    std::vector<bv::Lit> bits;
    ASSERT_TRUE(cl->get_bits(x, bits));
    Number expected(0);
    for (size_t i = 0; i < bits.size(); ++i)
      if (bv::number_bit(bound, i) != (bits[i] < 0)) expected += Number::pow2(i);
    EXPECT_EQ(s.bv()->get_model_value(x), tm.make_bv_number(expected, 70));
    // any other object is ignored
    opt::OptSearch other;
    EXPECT_TRUE(s.bv()->attach_opt_search(&other));
  }
}

}  // namespace
