/* The clause sinks, the bit-blasters' gates, caches, levels, fallbacks and
   errors, the graph bit-blaster's hand-over of bits to clauses, and the
   model evaluator. */
#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bv_support.h"
#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/bv/AigWordClausifier.h"
#include "smt/bv/ModelEvaluator.h"
#include "smt/bv/WordClausifier.h"
#include "smt/bv/eager/EagerClauseSink.h"
#include "smt/bv/lazy/LazyClauseSink.h"
#include "smt/dpll/DpllSolver.h"

namespace {

using bv_support::RecordingSink;
using tblt::BvConfig;
using tblt::Configuration;
using tblt::DpllSolver;
using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::Type;
using tblt::bv::AigWordClausifier;
using tblt::bv::Lit;
using tblt::bv::lit_false;
using tblt::bv::lit_true;
using tblt::bv::lit_undef;
using tblt::bv::WordClausifier;
using tblt::bv::WordClausifierInterface;

/* A DPLL engine that remembers the clauses it is given. */
class SpySolver : public DpllSolver {
 public:
  explicit SpySolver(const Configuration& c) : DpllSolver(c.dpll, nullptr) {}
  Clause* add_clause(std::vector<int32_t>& lits, bool theory_lemma, bool ghost) override
  {
    added.push_back(lits);
    return DpllSolver::add_clause(lits, theory_lemma, ghost);
  }
  std::vector<std::vector<int32_t>> added;
};

class Fixture : public ::testing::Test {
 protected:
  Term* var(const std::string& name, Type* type) { return tm.make_constant(tm.declare_symbol(name, type)); }
  TermManager tm;
  BvConfig config;
};

typedef Fixture Sinks;

TEST_F(Sinks, TranslateDropAndCount)
{
  Configuration c;
  SpySolver s(c);
  tblt::bv::eager::EagerClauseSink eager(&s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(eager.new_var(), i + 2);
  eager.add_clause(-5, 2);
  ASSERT_EQ(s.added.size(), 1u);
  EXPECT_EQ(s.added[0], (std::vector<int32_t>{7, 0}));
  eager.add_clause(3, lit_true, 4);
  eager.add_clause(lit_false, 3, 4, lit_true);
  EXPECT_EQ(s.added.size(), 1u);
  EXPECT_TRUE(eager.clause.empty());
  eager.add_clause(lit_false, 3, lit_false);
  EXPECT_EQ(s.added.back(), (std::vector<int32_t>{2}));
  eager.clause.clear();
  eager.add_clause();
  EXPECT_EQ(s.added.back(), std::vector<int32_t>());

  tblt::bv::lazy::LazyClauseSink lazy(&s);
  lazy.add_clause(2, lit_true);
  EXPECT_EQ(lazy.clause_count, 0u);
  lazy.add_clause(2, -3);
  EXPECT_EQ(lazy.clause_count, 1u);
  Lit out = 42;
  EXPECT_FALSE(lazy.get_atom_lit(tm.true_term, out));
  EXPECT_EQ(out, 42);
}

TEST_F(Sinks, AtomLiteralsAndValues)
{
  Configuration c;
  DpllSolver s(c.dpll, &tm);
  tblt::bv::eager::EagerClauseSink sink(&s);
  Term* p = var("p", tm.bool_type);
  Lit a = 0, b = 0;
  ASSERT_TRUE(sink.get_atom_lit(p, a));
  ASSERT_TRUE(sink.get_atom_lit(p, b));
  EXPECT_EQ(a, b);
  EXPECT_GE(a, 2);
  sink.set_atom_lits_enabled(false);
  Lit untouched = 42;
  EXPECT_FALSE(sink.get_atom_lit(p, untouched));
  EXPECT_EQ(untouched, 42);
  // A unit clause assigns at once: the current assignment has it, the
  // model array not yet.
  sink.add_clause(a, a);
  EXPECT_EQ(sink.model_value(a - 2, false), tblt::l_True);
  EXPECT_EQ(sink.model_value(a - 2, true), tblt::l_Undef);
}

typedef Fixture Gates;

TEST_F(Gates, FoldingAndClauses)
{
  WordClausifier c(&tm, &config);
  RecordingSink s;
  const Lit x = s.new_var(), y = s.new_var(), cc = s.new_var();
  const int vars = s.nvars;
  EXPECT_EQ(c.bit_and(&s, x, -x), lit_false);
  EXPECT_EQ(c.bit_or(&s, x, -x), lit_true);
  EXPECT_EQ(c.bit_xor(&s, x, x), lit_false);
  EXPECT_EQ(c.bit_ite(&s, cc, x, x), x);
  EXPECT_EQ(c.bit_ite(&s, cc, lit_true, lit_false), cc);
  EXPECT_EQ(c.bit_ite(&s, cc, lit_false, lit_true), -cc);
  Lit sum, carry;
  c.full_adder(&s, lit_true, lit_true, x, sum, carry);
  EXPECT_EQ(sum, x);
  EXPECT_EQ(carry, lit_true);
  c.full_adder(&s, x, x, lit_true, sum, carry);
  EXPECT_EQ(sum, lit_true);
  EXPECT_EQ(carry, x);
  c.full_adder(&s, lit_true, lit_false, lit_true, sum, carry);
  EXPECT_EQ(sum, lit_false);
  EXPECT_EQ(carry, lit_true);
  EXPECT_EQ(s.nvars, vars);
  EXPECT_TRUE(s.clauses.empty());
  const Lit h = c.bit_ite(&s, cc, lit_true, y);
  EXPECT_EQ(h, vars + 2);
  EXPECT_EQ(s.clauses.size(), 3u);  // the sink drops the one that holds true
  // word_ult(x, x) still makes one variable per bit; word_slt_from_ult on
  // constants makes its output variable.
  tblt::bv::Word w = {x, y};
  const int before = s.nvars;
  tblt::bv::Word* u = c.word_ult(&s, w, w, lit_undef);
  EXPECT_EQ(s.nvars, before + 2);
  c.pool().release_word(u);
  tblt::bv::Word k1 = {lit_true, lit_false}, k2 = {lit_false, lit_false};
  tblt::bv::Word* slt = c.word_slt_from_ult(&s, k1, k2, lit_undef);
  EXPECT_GE((*slt)[0], 2);
  c.pool().release_word(slt);
  EXPECT_EQ(c.word_text({lit_true, -5, 7}), "[ 5, ~3, T ]");
  EXPECT_EQ(c.word_text({}), "[ ]");
}

/* Both bit-blasters, by bit-blast mode. */
class Blasters : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<WordClausifierInterface> make()
  {
    config.bit_blast_mode = GetParam();
    if (GetParam() == 0) return std::unique_ptr<WordClausifierInterface>(new WordClausifier(&tm, &config));
    return std::unique_ptr<WordClausifierInterface>(new AigWordClausifier(&tm, &config));
  }
  Term* var(const std::string& name, Type* type) { return tm.make_constant(tm.declare_symbol(name, type)); }
  TermManager tm;
  BvConfig config;
};

TEST_P(Blasters, LevelsAndTheTrailOfCachedRoots)
{
  auto c = make();
  RecordingSink s;
  Term* x = var("x", tm.get_bv_type(8));
  Term* y = var("y", tm.get_bv_type(8));
  Term* a = tm.make_bv_ult(tm.make_bv_add(x, y), x);
  c->clausify(a, &s);
  EXPECT_TRUE(c->is_clausified(x));
  const size_t clauses = s.clauses.size();
  c->push();
  EXPECT_EQ(c->get_level(), 1u);
  // A cached root adds no clause and no second trail entry: popping the
  // level keeps its word.
  c->clausify(a, &s);
  EXPECT_EQ(s.clauses.size(), clauses);
  Term* b = tm.make_bv_ult(y, tm.make_bv_mul(x, y));
  c->clausify(b, &s);
  c->pop();
  EXPECT_EQ(c->get_level(), 0u);
  EXPECT_TRUE(c->is_clausified(a));
  EXPECT_TRUE(c->is_clausified(x));
  if (GetParam() == 0) {
    EXPECT_FALSE(c->is_clausified(b));
  } else {
    EXPECT_TRUE(c->is_clausified(b));  // the graph keeps words across levels
  }
  // pop_to of a term forgets it and what was cached for it, and nothing
  // cached before.
  Term* z = var("z", tm.get_bv_type(8));
  Term* d = tm.make_bv_ule(z, tm.make_bv_sub(x, z));
  c->clausify(d, &s);
  c->clausify(a, &s);
  c->pop_to(d);
  EXPECT_FALSE(c->is_clausified(d));
  EXPECT_FALSE(c->is_clausified(z));
  EXPECT_TRUE(c->is_clausified(a));
}

TEST_P(Blasters, UnsupportedTermsAndFallbacks)
{
  auto c = make();
  RecordingSink s;
  Term* i = var("i", tm.int_type);
  const std::string text = GetParam() == 0 ? "not supported: " : "not supported! ";
  try {
    c->clausify(i, &s);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(std::string(e.what()), text + tblt::term_to_shallow_string(i));
  }
  EXPECT_FALSE(c->is_clausified(i));
  // A bit-vector if-then-else is a leaf: fresh bits, arguments untouched.
  Term* p = var("p", tm.bool_type);
  Term* x = var("x", tm.get_bv_type(4));
  Term* y = var("y", tm.get_bv_type(4));
  Term* ite = tm.make_term_ite(p, x, y);
  c->get_word(ite, &s);
  EXPECT_TRUE(c->is_clausified(ite));
  EXPECT_FALSE(c->is_clausified(p));
  EXPECT_FALSE(c->is_clausified(x));
  // A wide numeral: bits above 63 are false.
  Term* n = tm.make_bv_number(Number(5), 70);
  c->get_word(n, &s);
  std::vector<Lit> bits;
  ASSERT_TRUE(c->get_bits(n, bits));
  ASSERT_EQ(bits.size(), 70u);
  EXPECT_EQ(bits[0], lit_true);
  EXPECT_EQ(bits[1], lit_false);
  EXPECT_EQ(bits[2], lit_true);
  for (size_t k = 3; k < 70; ++k) EXPECT_EQ(bits[k], lit_false);
  // Rounding modes: a constant has its code, a variable two fresh bits and
  // a place among the fresh variables.
  Term* rz = tm.make_fp_roundingmode_zero();
  c->get_word(rz, &s);
  ASSERT_TRUE(c->get_bits(rz, bits));
  EXPECT_EQ(bits, (std::vector<Lit>{lit_true, lit_false}));
  Term* rm = var("rm", tm.get_fprounding_type());
  std::vector<Term*> fresh = {x};
  EXPECT_FALSE(c->take_fresh_fp_variables(fresh));
  EXPECT_EQ(fresh, std::vector<Term*>{x});
  Term* f = var("f", tm.get_fp_type(3, 4));
  c->get_word(f, &s);
  if (GetParam() != 0) c->get_word(rm, &s);
  EXPECT_TRUE(c->take_fresh_fp_variables(fresh));
  if (GetParam() == 0) {
    EXPECT_EQ(fresh, std::vector<Term*>{f});
  } else {
    EXPECT_EQ(fresh, (std::vector<Term*>{f, rm}));
  }
  EXPECT_FALSE(c->take_fresh_fp_variables(fresh));
}

TEST_P(Blasters, EqualitiesCopiesAndSetBits)
{
  auto c = make();
  RecordingSink s;
  const Lit l = s.new_var();
  // Words that differ in a constant bit cannot be equal.
  EXPECT_FALSE(c->encode_equality(l, tm.make_bv_number(Number(1), 3), tm.make_bv_number(Number(3), 3), &s));
  EXPECT_TRUE(s.clauses.empty());
  Term* x = var("x", tm.get_bv_type(4));
  Term* y = var("y", tm.get_bv_type(4));
  EXPECT_TRUE(c->encode_equality(l, x, y, &s));
  std::vector<Lit> copies;
  Term* sum = tm.make_bv_add(x, y);
  c->get_word(sum, &s);
  ASSERT_TRUE(c->make_bit_copies(sum, copies, &s));
  EXPECT_EQ(copies.size(), 4u);
  for (Lit k : copies) EXPECT_GE(k, 2);
  // set_bits on an uncached variable takes the literals as its bits.
  Term* z = var("z", tm.get_bv_type(2));
  const Lit z0 = s.new_var(), z1 = s.new_var();
  const size_t n = s.clauses.size();
  c->set_bits(z, &s, {z0, z1});
  EXPECT_EQ(s.clauses.size(), n);
  std::vector<Lit> bits;
  ASSERT_TRUE(c->get_bits(z, bits));
  EXPECT_EQ(bits, (std::vector<Lit>{z0, z1}));
  // On a variable whose bits have literals: two clauses per bit.
  const Lit w0 = s.new_var(), w1 = s.new_var();
  c->set_bits(z, &s, {w0, w1});
  EXPECT_EQ(s.clauses.size(), n + 4);
  ASSERT_TRUE(c->get_bits(z, bits));
  EXPECT_EQ(bits, (std::vector<Lit>{z0, z1}));
}

TEST_P(Blasters, DebugLinesGoToTheLoggerInSectionBV)
{
  auto c = make();
  std::ostringstream out;
  tblt::Logger logger;
  logger.out = &out;
  logger.verbosity = 4;
  logger.add_section("BV");
  c->set_logger(&logger);
  RecordingSink s;
  Term* x = var("x", tm.get_bv_type(2));
  c->clausify(tm.make_bv_ult(x, tm.make_bv_udiv(x, x)), &s);
  Term* i = var("i", tm.int_type);
  EXPECT_THROW(c->clausify(i, &s), tblt::Exception);
  const std::string prefix = GetParam() == 0 ? "BV:Word clausifier - " : "BV:AIG Word clausifier - ";
  const std::string text = out.str();
  for (const std::string& line :
       {std::string("calling a hook for "), std::string("considering "), std::string("word_udiv "),
        std::string("stage = 1"), std::string("no hook for ") + tblt::term_to_shallow_string(i),
        std::string("Trying to bitblast the unsuported term ") + tblt::term_to_shallow_string(i)})
    EXPECT_NE(text.find(prefix + line), std::string::npos) << line << " in\n" << text;
  c->set_logger(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, Blasters, ::testing::Values(0, 1, 2));

typedef Fixture AigHandOver;

TEST_F(AigHandOver, AtomsConstantsAndBits)
{
  AigWordClausifier c(&tm, &config);
  RecordingSink s;
  s.atoms = true;
  Term* x = var("x", tm.get_bv_type(4));
  // Folds to true: no clause, even with an atom literal.
  EXPECT_EQ(c.clausify(tm.make_bv_ule(x, x), &s), lit_true);
  EXPECT_TRUE(s.clauses.empty());
  // The root takes the atom literal itself.
  Term* y = var("y", tm.get_bv_type(4));
  Term* lt = tm.make_bv_ult(x, y);
  const int before = s.nvars;
  const Lit a = c.clausify(lt, &s);
  EXPECT_EQ(a, before + 2);  // the atom literal, the first asked of the sink
  const tblt::AigEdge e = c.bit_blast_edge(lt);
  const Lit node = c.edge_literal(e);
  EXPECT_EQ(tblt::Aig::is_complemented(e) ? -node : node, a);
  // A converted root is tied to a new atom literal by two clauses.
  const size_t n = s.clauses.size();
  const Lit b = c.clausify(lt, &s);
  EXPECT_NE(a, b);
  ASSERT_EQ(s.clauses.size(), n + 2);
  EXPECT_EQ(s.clauses[n], (std::vector<Lit>{-a, b}));
  // get_bits: numerals give constants, operator terms nothing, unconverted
  // inputs lit_undef.
  std::vector<Lit> bits;
  Term* k = tm.make_bv_number(Number(2), 2);
  c.get_word(k, &s);
  ASSERT_TRUE(c.get_bits(k, bits));
  EXPECT_EQ(bits, (std::vector<Lit>{lit_false, lit_true}));
  EXPECT_FALSE(c.get_bits(lt, bits));
  Term* u = var("u", tm.get_bv_type(3));
  c.get_word(u, &s);
  ASSERT_TRUE(c.get_bits(u, bits));
  EXPECT_EQ(bits, std::vector<Lit>(3, lit_undef));
  // Equality of a term with itself is a unit clause; with its complement,
  // impossible.
  Term* p = var("p", tm.bool_type);
  const Lit l = s.new_var();
  EXPECT_TRUE(c.encode_equality(l, x, x, &s));
  EXPECT_EQ(s.clauses.back(), std::vector<Lit>{l});
  EXPECT_FALSE(c.encode_equality(l, p, tm.make_not(p), &s));
  // set_bits of a term of a sort without bits.
  try {
    c.set_bits(var("i", tm.int_type), &s, {l});
    FAIL() << "no error";
  } catch (const tblt::Exception& err) {
    EXPECT_EQ(std::string(err.what()).rfind("not supported! ", 0), 0u);
  }
  // Fresh inputs are numbered from 2, bit 0 first.
  AigWordClausifier fresh(&tm, &config);
  tblt::bv::AigWord* w = fresh.bit_blast(var("v", tm.get_bv_type(3)));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tblt::Aig::node((*w)[i])->left, 2 + i);
  EXPECT_EQ(fresh.next_input_index(), 5);
}

typedef Fixture Evaluator;

TEST_F(Evaluator, ValuesFromBitsAndStructure)
{
  Configuration cfg;
  DpllSolver s(cfg.dpll, &tm);
  tblt::bv::eager::EagerClauseSink sink(&s);
  WordClausifier c(&tm, &config);
  tblt::bv::ModelEvaluator ev(&tm, &c, &sink);
  // Constant bits have a value before any search.
  Term* k = tm.make_bv_add(tm.make_bv_number(Number(3), 4), tm.make_bv_number(Number(9), 4));
  c.get_word(k, &sink);
  EXPECT_EQ(ev.evaluate(k, false, false, false), tm.make_bv_number(Number(12), 4));
  // A 128-bit term whose top bit holds.
  Term* x = var("x", tm.get_bv_type(128));
  Term* eq = tm.make_equal(x, tm.make_bv_number(Number::pow2(127), 128));
  const Lit a = c.clausify(eq, &sink);
  sink.add_clause(a, a);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(ev.evaluate(x, true, true, false), tm.make_bv_number(Number::pow2(127), 128));
  // Never bit-blasted: no value, with or without recursion.
  Term* free = var("free", tm.get_bv_type(8));
  EXPECT_EQ(ev.evaluate(free, false, true, false), nullptr);
  EXPECT_EQ(ev.evaluate(free, true, true, false), nullptr);
  // Booleans have no value; rounding modes and floats only when asked.
  EXPECT_EQ(ev.evaluate(eq, true, true, true), nullptr);
  Term* rm = var("rm", tm.get_fprounding_type());
  c.set_bits(rm, &sink, {lit_true, lit_false});
  EXPECT_EQ(ev.evaluate(rm, false, true, false), nullptr);
  EXPECT_EQ(ev.evaluate(rm, false, true, true), tm.make_fp_roundingmode_zero());
  // A valueless operand of another sort leaves the term without a value
  // (no numeral of width 0 is made for it).
  Term* f = var("f", tm.get_fp_type(3, 4));
  Term* conv = tm.make_fp_to_sbv(8, tm.make_fp_roundingmode_nearest_even(), f);
  EXPECT_EQ(ev.evaluate(conv, true, true, false), nullptr);
  EXPECT_EQ(ev.evaluate_structurally(conv, true), nullptr);
  EXPECT_FALSE(tm.simplification);
}

}  // namespace
