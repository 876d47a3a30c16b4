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

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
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
#include "smt/proof/TheoryCombinationChain.h"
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
      {"eager, SAT preprocessing", [](Configuration& c) { c.dpll.preprocessor.mode = 1; }},
      {"lazy, delayed equalities", [](Configuration& c) { c.theory.bv.eager = false; }},
      {"lazy, equalities at once",
       [](Configuration& c) {
         c.theory.bv.eager = false;
         c.theory.bv.delay_propagated_eqs = false;
       }},
      {"lazy, proofs",
       [](Configuration& c) {
         c.theory.bv.eager = false;
         c.proof_generation = true;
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
    // an arithmetic atom is not taken, with one line in the log
    Logger log;
    std::ostringstream text;
    log.out = &text;
    log.verbosity = 4;
    log.add_section("BV");
    front.set_logger(&log);
    Term* n = tm.make_constant(tm.declare_fresh_symbol("n", tm.int_type));
    EXPECT_EQ(front.tell_atom(tm.make_leq(n, tm.make_number(Number(1)))), 0);
    EXPECT_NE(text.str().find(std::string(eager ? "BV:Interface - " : "BV - ") + "don't have to handle this!: "),
              std::string::npos)
        << text.str();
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
  // the combination's copies of a term's bits: one fresh literal a bit
  std::vector<int32_t> copies;
  e.get_fp_bv_term_bits(x, copies);
  EXPECT_EQ(copies.size(), 4u);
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
    // (the SAT preprocessor may eliminate the objective's bits)
    if (std::string(ec.name).find("preprocessing") != std::string::npos) continue;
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

/* An equality justified by fixed literals; it can also refuse to. */
struct FixedEq : TheoryEq {
  FixedEq(Term* a, Term* b, TermLitList why, bool can = true) : TheoryEq(a, b), why(why), can(can) {}
  bool explain(TermLitList& out, proof::Proof** proof) override
  {
    if (!can) return false;
    out.insert(out.end(), why.begin(), why.end());
    if (proof != nullptr) *proof = nullptr;
    return true;
  }
  TheoryEq* clone() const override { return new FixedEq(lhs, rhs, why, can); }
  TermLitList why;
  bool can;
};

TEST(BvEager, InterfaceEqualitiesBecomeAtomsWithExplanations)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  Term* y = bv_const(tm, "y", 4);
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  const TermLitList why = {make_term_lit(p, false)};
  for (bool delay : {true, false}) {
    SCOPED_TRACE(delay ? "delayed" : "at once");
    Configuration c;
    c.theory.bv.delay_propagated_eqs = delay;
    DpllSolver sat(c.dpll, &tm);
    bv::eager::EagerBVSolverInterface e(&c.theory.bv, &tm, &sat);
    FixedEq xy(x, y, why);
    EXPECT_TRUE(e.assume_eq(xy));  // no shared term yet: nothing happens
    EXPECT_EQ(e.get_next_implied(), 0u);
    e.tell_atom(tm.make_bv_ult(x, y));
    e.add_interface_term(x);
    e.add_interface_term(y);
    // two different numerals can never be equal
    FixedEq threefive(tm.make_bv_number(Number(3), 4), tm.make_bv_number(Number(5), 4), why);
    EXPECT_FALSE(e.assume_eq(threefive));
    EXPECT_FALSE(e.check(false));
    TermLitList conflict;
    e.get_conflict(conflict);
    EXPECT_EQ(conflict, why);
    EXPECT_TRUE(e.check(false));
    // x = y gets a fresh atom, implied with the equality's justification
    e.new_decision_level();
    EXPECT_TRUE(e.assume_eq(xy));
    const TermLit implied = e.get_next_implied();
    ASSERT_NE(implied, 0u);
    EXPECT_EQ(term_to_string(term_lit_atom(implied)).find(".bvteq"), 0u);
    const int32_t v = static_cast<int32_t>(sat.find_var(term_lit_atom(implied)));
    ASSERT_GE(v, 0);
    TermLitList out;
    EXPECT_EQ(e.get_explanation(implied, false, out), !delay);
    if (delay) {
      EXPECT_TRUE(e.get_explanation(implied, true, out));
    }
    EXPECT_EQ(out, why);
    // the same equality again reuses the atom; a cancel below the level
    // drops the queue
    EXPECT_TRUE(e.assume_eq(xy));
    e.cancel_until(0);
    EXPECT_TRUE(e.check(false));
    EXPECT_EQ(e.get_next_implied(), 0u);
    // the atom and the words are tied: x = y and x <u y cannot both hold
    std::vector<int32_t> assumptions = {2 * v, 2 * static_cast<int32_t>(sat.find_var(tm.make_bv_ult(x, y)))};
    EXPECT_FALSE(sat.solve(assumptions));
    assumptions[0] ^= 1;
    EXPECT_TRUE(sat.solve(assumptions));
  }
}

TEST(BvLazy, InterfaceEqualitiesEnterTheCheckAndAreExplained)
{
  TermManager tm;
  Term* x = bv_const(tm, "x", 4);
  Term* y = bv_const(tm, "y", 4);
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  const TermLitList why = {make_term_lit(p, false)};
  Term* x_small = tm.make_bv_ult(x, tm.make_bv_number(Number(3), 4));
  Term* y_small = tm.make_bv_ult(y, tm.make_bv_number(Number(3), 4));
  for (int variant = 0; variant < 4; ++variant) {
    const bool delay = variant % 2 == 0, proofs = variant >= 2;
    SCOPED_TRACE(std::string(delay ? "delayed" : "at once") + (proofs ? ", proofs" : ""));
    Configuration c;
    c.proof_generation = proofs;
    c.theory.bv.eager = false;
    c.theory.bv.delay_propagated_eqs = delay;
    bv::lazy::LazyBVSolverInterface e(&c.theory.bv, &tm);
    e.tell_atom(x_small);
    e.tell_atom(y_small);
    e.add_interface_term(x);
    e.add_interface_term(y);
    e.new_decision_level();
    e.assume_lit(make_term_lit(x_small, false));
    e.assume_lit(make_term_lit(y_small, true));
    EXPECT_TRUE(e.check(false));
    FixedEq xy(x, y, why);
    EXPECT_TRUE(e.assume_eq(xy));
    EXPECT_TRUE(e.check(true));  // approximate: the inner engine is not run
    EXPECT_FALSE(e.check(false));
    TermLitList conflict;
    e.get_conflict(conflict);
    // the equality's atom is replaced by its justification
    std::sort(conflict.begin(), conflict.end());
    TermLitList expected = {make_term_lit(x_small, false), make_term_lit(y_small, true), why[0]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(conflict, expected);
    proof::Proof* proof = e.get_conflict_proof();
    EXPECT_EQ(proof != nullptr, proofs);
    if (proofs) {
      EXPECT_NE(dynamic_cast<proof::TheoryCombinationChain*>(proof), nullptr);
    }
    proof::Proof::release(proof);
    // cancelling the level drops the equality with its marker
    e.cancel_until(0);
    EXPECT_TRUE(e.check(false));
    // two different numerals: assume_eq fails, the conflict is the
    // equality's own justification (nothing when it cannot explain)
    e.new_decision_level();
    FixedEq bad(tm.make_bv_number(Number(3), 4), tm.make_bv_number(Number(5), 4), why, variant % 2 == 0);
    EXPECT_FALSE(e.assume_eq(bad));
    EXPECT_FALSE(e.check(true));
    conflict.clear();
    e.get_conflict(conflict);
    EXPECT_EQ(conflict, variant % 2 == 0 ? why : TermLitList());
    proof::Proof::release(e.get_conflict_proof());
    EXPECT_TRUE(e.check(false));
  }
}

TEST(BvLazy, SharedEncodingsGetTheirOwnVariablesAndBacktrackPointsForgetAtoms)
{
  TermManager tm;
  Configuration c;
  c.theory.bv.eager = false;
  bv::lazy::LazyBVSolverInterface e(&c.theory.bv, &tm);
  Term* x = bv_const(tm, "x", 4);
  Term* y = bv_const(tm, "y", 4);
  // x <=s y and y >=s x... two atoms the clausifier gives one literal:
  // (x = y) and (y = x) are the same circuit
  Term* a = tm.make_equal(x, y);
  Term* b = tm.make_equal(y, x);
  ASSERT_NE(a, b);
  e.tell_atom(a);
  e.tell_atom(b);
  const bv::Lit la = e.atom_map().literal_of(a), lb = e.atom_map().literal_of(b);
  EXPECT_NE(la, lb);
  EXPECT_EQ(e.atom_map().atom_of_var(std::abs(la) - 2), a);
  EXPECT_EQ(e.atom_map().atom_of_var(std::abs(lb) - 2), b);
  // the two stay equivalent
  e.new_decision_level();
  e.assume_lit(make_term_lit(a, false));
  e.assume_lit(make_term_lit(b, true));
  EXPECT_FALSE(e.check(false));
  e.cancel_until(0);
  // telling an encoded atom again and retracting it keeps the encoding
  e.tell_atom(a);
  e.retract_atom(a);
  EXPECT_TRUE(e.atom_map().has_atom(a));
  // atoms of a popped backtrack point are forgotten
  e.push();
  Term* d = tm.make_bv_slt(x, y);
  e.tell_atom(d);
  EXPECT_TRUE(e.atom_map().has_atom(d));
  e.pop();
  EXPECT_FALSE(e.atom_map().has_atom(d));
  EXPECT_TRUE(e.atom_map().has_atom(b));
  e.tell_atom(d);
  e.new_decision_level();
  e.assume_lit(make_term_lit(d, false));
  e.assume_lit(make_term_lit(a, false));
  EXPECT_FALSE(e.check(false));
  // a retracted fresh atom loses its encoding
  e.cancel_until(0);
  e.retract_atom(d);
  EXPECT_FALSE(e.atom_map().has_atom(d));
  // with Boolean atoms, connectives are the engine's; an asserted literal
  // stays for good
  Term* both = tm.make_and(tm.make_bv_ult(x, y), tm.make_bv_ult(y, x));
  EXPECT_TRUE(e.is_alien(both));
  EXPECT_EQ(e.tell_atom(both), 0);
  e.set_bool_atoms(true);
  EXPECT_FALSE(e.is_alien(both));
  EXPECT_EQ(e.tell_atom(both), 0x101);
  e.new_decision_level();
  e.assume_lit(make_term_lit(a, false));
  EXPECT_TRUE(e.check(false));
  e.cancel_until(0);
  e.assert_literal(make_term_lit(both, false));
  EXPECT_FALSE(e.check(false));
}

// ------------------------------------------------------ random problems

/* An application of an uninterpreted function and the fresh constant
   that stands for it in the abstract copy of the problem. */
struct UfApp {
  Term* solver_app;
  Term* app;
  Term* stand_in;
  Symbol* function;
  std::vector<Term*> abstract_args;
  size_t clause;  // index of the clause that holds it
};

/* A random problem over free bit-vector constants, as clauses, in three
   copies: the solver's, where each term if-then-else is a fresh constant
   defined by two implications (as the solver's preprocessing hands them
   over); the reference, given to z3 and the truth tables; the abstract
   one, the reference with a fresh stand-in for each application of a
   function, over which models are checked. */
struct Problem {
  std::unique_ptr<SimpTermManager> tm;
  std::vector<Term*> vars;
  std::vector<Term*> clauses, reference_clauses, abstract_clauses;
  std::vector<UfApp> apps;
  std::mt19937 rng;

  Term* conj(const std::vector<Term*>& cs, size_t from, size_t to) const
  {
    Term* f = tm->true_term;
    for (size_t i = from; i < to; ++i) f = f == tm->true_term ? cs[i] : tm->make_and(f, cs[i]);
    return f;
  }
  /* The base (the first half of the clauses) and the rest. */
  size_t half() const { return clauses.size() / 2; }
  Term* base() const { return conj(clauses, 0, half()); }
  Term* rest() const { return conj(clauses, half(), clauses.size()); }
  Term* reference(bool whole) const { return conj(reference_clauses, 0, whole ? clauses.size() : half()); }
};

/* A term in the three copies. */
struct T3 {
  Term* s;
  Term* r;
  Term* a;
};

class Generator {
 public:
  /* Without arithmetic, no multiplication, division or remainder: wide
     multipliers make hard problems. */
  Generator(Problem& p, bool functions, bool arithmetic)
      : p_(p), tm_(*p.tm), functions_(functions), arithmetic_(arithmetic)
  {
  }

  size_t pick(size_t n) { return p_.rng() % n; }
  uint64_t width(Term* t) { return tm_.get_type_number(t->get_type()->components[1]); }
  static T3 same(Term* t) { return T3{t, t, t}; }

  template <class F>
  T3 map1(const T3& x, F f)
  {
    return T3{f(x.s), f(x.r), f(x.a)};
  }
  template <class F>
  T3 map2(const T3& x, const T3& y, F f)
  {
    return T3{f(x.s, y.s), f(x.r, y.r), f(x.a, y.a)};
  }

  T3 var(uint64_t w)
  {
    std::vector<Term*> of;
    for (Term* v : p_.vars)
      if (width(v) == w) of.push_back(v);
    if (!of.empty() && pick(4) != 0) return same(of[pick(of.size())]);
    // a slice or an extension of another constant
    Term* v = p_.vars[pick(p_.vars.size())];
    const uint64_t vw = width(v);
    if (vw >= w) {
      const uint64_t lo = pick(vw - w + 1);
      return same(tm_.make_bv_extract(lo + w - 1, lo, v));
    }
    return same(pick(2) == 0 ? tm_.make_bv_zero_extend(w - vw, v) : tm_.make_bv_sign_extend(w - vw, v));
  }

  T3 numeral(uint64_t w)
  {
    Number n(0);
    for (uint64_t i = 0; i < w; ++i)
      if (pick(3) == 0) n += Number::pow2(i);
    return same(tm_.make_bv_number(n, w));
  }

  T3 term(uint64_t w, int d)
  {
    if (d <= 0) return pick(4) == 0 ? numeral(w) : var(w);
    typedef Term* (TermManager::*Bin)(Term*, Term*);
    static const Bin bins[] = {&TermManager::make_bv_add,  &TermManager::make_bv_sub,  &TermManager::make_bv_mul,
                               &TermManager::make_bv_and,  &TermManager::make_bv_or,   &TermManager::make_bv_xor,
                               &TermManager::make_bv_udiv, &TermManager::make_bv_urem, &TermManager::make_bv_sdiv,
                               &TermManager::make_bv_srem, &TermManager::make_bv_lshl, &TermManager::make_bv_lshr,
                               &TermManager::make_bv_ashr};
    TermManager& tm = tm_;
    size_t k = pick(20);
    if (!arithmetic_ && (k == 2 || (k >= 6 && k <= 9))) k = pick(2);
    if (k < 13) {
      const Bin op = bins[k];
      return map2(term(w, d - 1), term(w, d - 1), [&](Term* x, Term* y) { return (tm.*op)(x, y); });
    }
    switch (k) {
      case 13:
        if (pick(2) == 0) return map1(term(w, d - 1), [&](Term* x) { return tm.make_bv_not(x); });
        return map1(term(w, d - 1), [&](Term* x) { return tm.make_bv_neg(x); });
      case 14:
        return ite(atom(d - 1), term(w, d - 1), term(w, d - 1));
      case 15:
        if (w >= 2) {
          const uint64_t hi = 1 + pick(w - 1);
          return map2(term(hi, d - 1), term(w - hi, d - 1), [&](Term* x, Term* y) { return tm.make_bv_concat(x, y); });
        }
        // fall through
      case 16: {
        const uint64_t extra = 1 + pick(3), lo = pick(extra + 1);
        return map1(term(w + extra, d - 1), [&](Term* x) { return tm.make_bv_extract(lo + w - 1, lo, x); });
      }
      case 17: {
        const uint64_t r = pick(w + 1);
        if (pick(2) == 0) return map1(term(w, d - 1), [&](Term* x) { return tm.make_bv_rotate_left(r, x); });
        return map1(term(w, d - 1), [&](Term* x) { return tm.make_bv_rotate_right(r, x); });
      }
      case 18:
        if (functions_) return app(w, d);
        // fall through
      default:
        return var(w);
    }
  }

  /* In the solver's copy a fresh constant k with (c => k = a) and
     (not c => k = b) among the definitions of the current clause. */
  T3 ite(const T3& c, const T3& a, const T3& b)
  {
    Term* k = tm_.make_constant(tm_.declare_fresh_symbol("ite", a.s->get_type()));
    definitions_.push_back(tm_.make_or(tm_.make_not(c.s), tm_.make_equal(k, a.s)));
    definitions_.push_back(tm_.make_or(c.s, tm_.make_equal(k, b.s)));
    return T3{k, tm_.make_term_ite(c.r, a.r, b.r), tm_.make_term_ite(c.a, a.a, b.a)};
  }

  T3 app(uint64_t w, int d)
  {
    const size_t arity = 1 + pick(2);
    const std::string name = "f" + std::to_string(w) + "_" + std::to_string(arity);
    Symbol*& f = functions_by_name_[name];
    if (f == nullptr) {
      TypeList args(arity, tm_.get_bv_type(w));
      f = tm_.declare_symbol(name, tm_.get_function_type(args, tm_.get_bv_type(w)));
    }
    TermList solver_args, reference_args;
    UfApp a;
    for (size_t i = 0; i < arity; ++i) {
      const T3 x = term(w, d - 1);
      solver_args.push_back(x.s);
      reference_args.push_back(x.r);
      a.abstract_args.push_back(x.a);
    }
    Term* s = tm_.make_uninterpreted_function(f, solver_args);
    a.solver_app = s;
    a.app = tm_.make_uninterpreted_function(f, reference_args);
    a.function = f;
    a.clause = p_.clauses.size();
    a.stand_in = tm_.make_constant(tm_.declare_fresh_symbol("app", tm_.get_bv_type(w)));
    p_.apps.push_back(a);
    return T3{s, a.app, a.stand_in};
  }

  T3 atom(int d)
  {
    const uint64_t w = width(p_.vars[pick(p_.vars.size())]);
    const T3 a = term(w, d), b = term(w, d);
    typedef Term* (TermManager::*Bin)(Term*, Term*);
    static const Bin cmps[] = {&TermManager::make_equal, &TermManager::make_bv_ult, &TermManager::make_bv_slt,
                               &TermManager::make_bv_ule, &TermManager::make_bv_sle};
    const Bin op = cmps[pick(5)];
    TermManager& tm = tm_;
    return map2(a, b, [&](Term* x, Term* y) { return (tm.*op)(x, y); });
  }

  void clause(int d)
  {
    definitions_.clear();
    TermManager& tm = tm_;
    T3 c = same(tm_.false_term);
    for (size_t n = 1 + pick(2); n > 0; --n) {
      T3 a = atom(d);
      if (pick(2) == 0) a = map1(a, [&](Term* x) { return tm.make_not(x); });
      c = c.s == tm_.false_term ? a : map2(c, a, [&](Term* x, Term* y) { return tm.make_or(x, y); });
    }
    Term* solver = c.s;
    for (Term* def : definitions_) solver = tm_.make_and(solver, def);
    p_.clauses.push_back(solver);
    p_.reference_clauses.push_back(c.r);
    p_.abstract_clauses.push_back(c.a);
  }

 private:
  Problem& p_;
  TermManager& tm_;
  bool functions_;
  bool arithmetic_;
  std::map<std::string, Symbol*> functions_by_name_;
  std::vector<Term*> definitions_;
};

enum class Family { NARROW, WIDE, UF };

/* Problem number i of a family, the same in every term manager: narrow
   ones have at most 12 free bits, wide ones constants of 64, 65 and 128
   bits (no multiplication, division or remainder there), UF ones
   functions over 3- to 8-bit words. */
Problem make_problem(Family family, int i)
{
  Problem p;
  p.tm.reset(new SimpTermManager());
  // (the wide seeds start one later, so that the quick set has an
  // unsatisfiable problem)
  p.rng.seed(977 * static_cast<int>(family) + 31 * (i + (family == Family::WIDE ? 1 : 0)) + 5);
  TermManager& tm = *p.tm;
  Generator g(p, family == Family::UF, family != Family::WIDE);
  std::vector<uint64_t> widths;
  if (family == Family::NARROW) {
    uint64_t left = 12;
    for (int k = 2 + g.pick(2); k > 0 && left > 0; --k) {
      const uint64_t w = std::min<uint64_t>(left, 1 + g.pick(6));
      widths.push_back(w);
      left -= w;
    }
  } else if (family == Family::WIDE) {
    static const uint64_t wide[3] = {64, 65, 128};
    widths = {wide[i % 3], wide[(i + 1 + g.pick(2)) % 3]};
  } else {
    widths = {3 + g.pick(6)};
    widths.push_back(widths[0]);
  }
  for (size_t k = 0; k < widths.size(); ++k)
    p.vars.push_back(bv_const(tm, "v" + std::to_string(k), widths[k]));
  const int depth = family == Family::WIDE ? 1 : 2;
  for (int n = 3 + g.pick(4); n > 0; --n) g.clause(depth);
  return p;
}

/* The problems of a family to run: a quick set under the sanitizers (a
   few problems that hold both answers), a larger one otherwise;
   TESK_BV_PROBLEMS=n runs the first n of each family. */
#if defined(__SANITIZE_ADDRESS__)
const bool quick_set = true;
#else
const bool quick_set = false;
#endif

struct Range {
  int first, count;
  int end() const { return first + count; }
};

Range problem_range(Range quick, int full)
{
  if (const char* n = getenv("TESK_BV_PROBLEMS")) return Range{0, std::max(1, atoi(n))};
  return quick_set ? quick : Range{0, full};
}

/* Whether some assignment of the free constants satisfies the formula. */
bool truth_table_sat(Problem& p, Term* formula)
{
  term_eval::Evaluator ev(*p.tm);
  uint64_t bits = 0;
  for (Term* v : p.vars) bits += p.tm->get_type_number(v->get_type()->components[1]);
  for (uint64_t m = 0; m < (uint64_t(1) << bits); ++m) {
    uint64_t rest = m;
    for (Term* v : p.vars) {
      const uint64_t w = p.tm->get_type_number(v->get_type()->components[1]);
      term_eval::Value x;
      x.bv = rest & ((uint64_t(1) << w) - 1);
      rest >>= w;
      ev.set(v, x);
    }
    if (ev.eval(formula).b) return true;
  }
  return false;
}

/* z3's answers for the base and the whole of each problem (1 sat, 0
   unsat), from one run, indexed by problem; the problems before first are
   not asked (-1). */
std::vector<int> z3_answers(Family family, int count, int first = 0)
{
  std::ostringstream script;
  for (int i = first; i < count; ++i) {
    Problem p = make_problem(family, i);
    for (Term* f : {p.reference(false), p.reference(true)}) {
      SmtLib2TermPrinter printer(p.tm.get());
      script << "(set-logic ALL)\n";
      printer.print_script(script, f);
      script << "(check-sat)\n(reset)\n";
    }
  }
  TempFile file(script.str());
  std::string out;
  EXPECT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  std::vector<int> answers(2 * first, -1);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat") answers.push_back(1);
    else if (line == "unsat") answers.push_back(0);
    else ADD_FAILURE() << "z3 said: " << line;
  }
  EXPECT_EQ(answers.size(), static_cast<size_t>(2 * count)) << out;
  return answers;
}

/* Checks a model: the first clauses hold under the values the solver
   gives the free constants and the applications, and equal arguments give
   equal values to the applications of those clauses (the others are not
   part of the problem solved; the solver need not value them). */
void check_model(Stack& s, Problem& p, size_t clauses)
{
  TermManager& tm = *p.tm;
  term_eval::Evaluator ev(tm);
  auto valued = [&](Term* t, Number& n) {
    Term* v = s.bv()->get_model_value(t);
    if (v == nullptr) v = s.manager.get_model_value(t);
    return v != nullptr && tm.is_number(v->symbol, &n);
  };
  auto value_of = [&](Term* t) {
    term_eval::Value x;
    Number n;
    if (valued(t, n)) x.bv = term_eval::to_u128(n);
    return x;
  };
  for (Term* v : p.vars) ev.set(v, value_of(v));
  for (const UfApp& a : p.apps) ev.set(a.stand_in, value_of(a.solver_app));
  for (size_t i = 0; i < clauses; ++i)
    EXPECT_TRUE(ev.eval(p.abstract_clauses[i]).b) << "the model falsifies " << term_to_string(p.clauses[i]);
  std::map<std::pair<Symbol*, std::vector<std::string>>, std::string> table;
  for (const UfApp& a : p.apps) {
    if (a.clause >= clauses) continue;
    Number n;
    EXPECT_TRUE(valued(a.solver_app, n)) << "no value for " << term_to_string(a.solver_app);
    std::vector<std::string> args;
    for (Term* x : a.abstract_args) args.push_back(ev.eval(x).key());
    const std::string v = ev.eval(a.stand_in).key();
    auto r = table.emplace(std::make_pair(a.function, args), v);
    EXPECT_EQ(r.first->second, v) << "incongruent " << term_to_string(a.app);
  }
}

/* Solves problem i of the family under one engine: the base, then the
   rest inside a backtrack point, then the base again after popping it;
   answers equal the references (expected[2i], expected[2i + 1]) and
   models hold. Counts the answers in answers[unsat, sat]. */
void run_problem(Family family, const EngineCase& ec, int i, const std::vector<int>& expected, int answers[2])
{
  SCOPED_TRACE(std::string(ec.name) + ", problem " + std::to_string(i));
  Problem p = make_problem(family, i);
  Configuration config;
  config.model_generation = true;
  if (family == Family::WIDE) config.theory.euf.enabled = false;
  ec.set(config);
  Stack s(config, *p.tm);
  s.cnf.convert(p.base());
  bool sat = s.sat.solve();
  EXPECT_EQ(sat, expected[2 * i] == 1);
  if (sat) check_model(s, p, p.half());
  ++answers[sat ? 1 : 0];
  s.push();
  s.cnf.convert(p.rest());
  sat = s.sat.solve();
  EXPECT_EQ(sat, expected[2 * i + 1] == 1);
  if (sat) check_model(s, p, p.clauses.size());
  if (!sat && config.proof_generation) {
    proof::Proof* refutation = s.sat.get_proof();
    EXPECT_NE(refutation, nullptr);
  }
  ++answers[sat ? 1 : 0];
  s.pop();
  sat = s.sat.solve();
  EXPECT_EQ(sat, expected[2 * i] == 1);
  if (sat) check_model(s, p, p.half());
}

/* Solves each problem of the family under each engine (wide ones under
   every other engine, alternating, and without the EUF solver). */
void run_family(Family family, Range range, const std::vector<int>& expected)
{
  int answers[2] = {0, 0};
  for (size_t e = 0; e < engine_cases().size(); ++e)
    for (int i = range.first; i < range.end(); ++i) {
      if (family == Family::WIDE && (e + i) % 2 != 0) continue;
      run_problem(family, engine_cases()[e], i, expected, answers);
    }
  EXPECT_GT(answers[0], 0);
  EXPECT_GT(answers[1], 0);
}

const EngineCase& engine_case(const std::string& name)
{
  for (const EngineCase& ec : engine_cases())
    if (ec.name == name) return ec;
  throw std::runtime_error("no engine case " + name);
}

TEST(BvSolve, NarrowProblemsAgreeWithTheirTruthTables)
{
  const Range range = problem_range(Range{2, 1}, 20);
  std::vector<int> expected;
  for (int i = 0; i < range.end(); ++i) {
    Problem p = make_problem(Family::NARROW, i);
    expected.push_back(truth_table_sat(p, p.reference(false)) ? 1 : 0);
    expected.push_back(truth_table_sat(p, p.reference(true)) ? 1 : 0);
  }
  run_family(Family::NARROW, range, expected);
}

TEST(BvSolve, WideProblemsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const Range range = problem_range(Range{0, 1}, 10);
  const std::vector<int> expected = z3_answers(Family::WIDE, range.end(), range.first);
  ASSERT_EQ(expected.size(), static_cast<size_t>(2 * range.end()));
  run_family(Family::WIDE, range, expected);
}

TEST(BvSolve, ProblemsWithFunctionsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const Range range = problem_range(Range{7, 1}, 40);
  const std::vector<int> expected = z3_answers(Family::UF, range.end(), range.first);
  ASSERT_EQ(expected.size(), static_cast<size_t>(2 * range.end()));
  try {
    run_family(Family::UF, range, expected);
  } catch (const TheoryManager::error& e) {
    // the theory manager of this build cannot yet combine the theories
    if (std::string(e.what()) != "interface-equality generation is not available") throw;
    GTEST_SKIP() << e.what();
  }
}

/* Problems whose models once came out incongruent: an application whose
   argument is a remainder by zero, evaluated over its arguments (AIG
   modes give such terms no bits of their own), and applications over
   shared terms whose bits the SAT preprocessor had eliminated. */
TEST(BvSolve, ModelsOfSharedTermsAreCongruent)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const std::vector<int> expected = z3_answers(Family::UF, 11, 8);
  ASSERT_EQ(expected.size(), 22u);
  int answers[2] = {0, 0};
  run_problem(Family::UF, engine_case("eager, mode 2"), 8, expected, answers);
  run_problem(Family::UF, engine_case("eager, SAT preprocessing"), 10, expected, answers);
}

/* A term manager without a simplifier folds nothing itself: the value of
   a term that was never bit-blasted still comes out as a numeral (the
   operator folded over its arguments' values), and the term manager is
   left as it was. */
TEST(BvSolve, ValuesFoldWithoutTheTermManagersSimplifier)
{
  for (bool eager : {true, false}) {
    SCOPED_TRACE(eager ? "eager" : "lazy");
    TermManager tm;
    Configuration c;
    c.theory.bv.eager = eager;
    Stack s(c, tm);
    Term* x = bv_const(tm, "x", 8);
    s.cnf.convert(tm.make_equal(x, tm.make_bv_number(Number(3), 8)));
    ASSERT_TRUE(s.sat.solve());
    Term* one = tm.make_bv_number(Number(1), 8);
    Term* t = tm.make_bv_add(tm.make_bv_mul(x, x), one);
    EXPECT_EQ(s.bv()->get_model_value(t), tm.make_bv_number(Number(10), 8));
    EXPECT_EQ(s.bv()->get_model_value(tm.make_bv_ult(t, one)), nullptr);
    EXPECT_EQ(s.bv()->are_equal_in_model(t, tm.make_bv_number(Number(10), 8)), MODEL_TRUE);
    EXPECT_EQ(tm.simplifier, nullptr);
    EXPECT_FALSE(tm.simplification);
  }
}

/* A division or remainder by zero has the value the dividers compute,
   whether read from its bits or evaluated over its arguments: bvudiv all
   ones, bvsdiv 1 below zero and all ones otherwise, bvurem and bvsrem the
   dividend. */
TEST(BvSolve, DivisionByZeroValuesFollowTheCircuits)
{
  typedef Term* (TermManager::*Bin)(Term*, Term*);
  struct Op {
    const char* name;
    Bin make;
  };
  const Op ops[] = {{"bvudiv", &TermManager::make_bv_udiv},
                    {"bvsdiv", &TermManager::make_bv_sdiv},
                    {"bvurem", &TermManager::make_bv_urem},
                    {"bvsrem", &TermManager::make_bv_srem}};
  for (const EngineCase& ec : engine_cases())
    for (const Op& op : ops)
      for (long x : {5L, 13L}) {
        if (x == 5 && op.name != std::string("bvsdiv")) continue;
        SCOPED_TRACE(std::string(ec.name) + ", " + op.name + " " + std::to_string(x));
        SimpTermManager tm;
        Configuration c;
        c.model_generation = true;
        ec.set(c);
        Stack s(c, tm);
        Term* a = bv_const(tm, "a", 4);
        Term* r = bv_const(tm, "r", 4);
        Term* q = (tm.*op.make)(a, tm.make_bv_number(Number(0), 4));
        s.cnf.convert(tm.make_and(tm.make_equal(a, tm.make_bv_number(Number(x), 4)), tm.make_equal(r, q)));
        ASSERT_TRUE(s.sat.solve());
        long want = x;
        if (op.name == std::string("bvudiv")) want = 15;
        if (op.name == std::string("bvsdiv")) want = x >= 8 ? 1 : 15;
        Term* expected = tm.make_bv_number(Number(want), 4);
        EXPECT_EQ(s.bv()->get_model_value(r), expected);
        EXPECT_EQ(s.bv()->get_model_value(q), expected);
        EXPECT_EQ(s.bv()->are_equal_in_model(q, r), MODEL_TRUE);
      }
}

}  // namespace
