/* The EUF theory solver: its answers to the manager's protocol, and
   conjunctions of random QF_UF literals decided against the z3 program
   (printed as SMT-LIB scripts; skipped when z3 is missing). */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/euf/EufSolver.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/uf_problems.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

struct Fixture {
  Configuration config;
  TermManager tm;
  Type* u;
  Term *a, *b, *c;
  Symbol *f, *g, *p;
  Fixture()
  {
    u = tm.get_simple_type("U");
    a = tm.make_constant(tm.declare_symbol("a", u));
    b = tm.make_constant(tm.declare_symbol("b", u));
    c = tm.make_constant(tm.declare_symbol("c", u));
    f = tm.declare_symbol("f", tm.get_function_type({u}, u));
    g = tm.declare_symbol("g", tm.get_function_type({u, u}, u));
    p = tm.declare_symbol("p", tm.get_function_type({u}, tm.bool_type));
  }
  Term* app(Symbol* s, Term* x)
  {
    TermList args(1, x);
    return tm.make_uninterpreted_function(s, args);
  }
  Term* app(Symbol* s, Term* x, Term* y)
  {
    TermList args{x, y};
    return tm.make_uninterpreted_function(s, args);
  }
};

TEST(EufSolver, TellAtomAnswers)
{
  Fixture fx;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* x = fx.tm.make_constant(fx.tm.declare_symbol("x", fx.tm.int_type));
  Term* y = fx.tm.make_constant(fx.tm.declare_symbol("y", fx.tm.int_type));
  struct Case {
    Term* atom;
    uint16_t answer;
  } cases[] = {{fx.tm.make_equal(fx.a, fx.b), 0x0100},
               {fx.tm.make_equal(fx.app(fx.f, fx.a), fx.b), 0x0101},
               {fx.app(fx.p, fx.a), 0x0101},
               {fx.tm.make_term(fx.tm.int_leq_symbol, {x, y}), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(euf.tell_atom(c.atom), c.answer);
    EXPECT_NE(euf.get_egraph()->find_node(c.atom), nullptr);
  }
}

TEST(EufSolver, IsAlien)
{
  Fixture fx;
  TermManager& tm = fx.tm;
  EufSolverInterface euf(fx.config.theory.euf, &tm);
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.real_type));
  Term* sin_x = tm.make_term(tm.sin_symbol, {x});
  Type* color = tm.declare_enum_type("Color", {"red", "green"});
  std::vector<Symbol*> values;
  tm.is_enum_type(color, &values);
  struct Case {
    Term* t;
    bool alien;
  } cases[] = {
      {sin_x, false},
      {make_interface_equality(&tm, sin_x, x), true},
      {fx.a, false},
      {tm.make_constant(tm.declare_symbol("q", tm.bool_type)), true},
      {tm.make_constant(tm.declare_symbol("v", tm.get_bv_type(8))), true},
      {tm.make_constant(values[0]), false},
      {tm.make_number(Number(5)), true},
  };
  for (const Case& c : cases) EXPECT_EQ(euf.is_alien(c.t), c.alien) << term_to_string(c.t);
}

TEST(EufSolver, AssumedLiteralsReachTheGraphOnlyAtCheck)
{
  Fixture fx;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  euf.tell_atom(eq);
  euf.new_decision_level();
  EXPECT_TRUE(euf.assume_lit(make_term_lit(eq, false)));
  euf.cancel_until(0);
  EXPECT_TRUE(euf.check(true));
  EXPECT_EQ(euf.are_equal_in_model(fx.a, fx.b), MODEL_FALSE);
  euf.assume_lit(make_term_lit(eq, false));
  EXPECT_TRUE(euf.check(false));
  EXPECT_EQ(euf.are_equal_in_model(fx.a, fx.b), MODEL_TRUE);
  EXPECT_EQ(euf.are_equal_in_model(fx.a, fx.app(fx.f, fx.c)), MODEL_UNDEF);
}

/* A theory equality explained by fixed literals. */
class FixedEq : public TheoryEq {
 public:
  FixedEq(Term* l, Term* r, TermLitList lits) : TheoryEq(l, r), lits(lits) {}
  bool explain(TermLitList& out, proof::Proof**) override
  {
    out = lits;
    return true;
  }
  TheoryEq* clone() const override { return new FixedEq(lhs, rhs, lits); }
  TermLitList lits;
};

TEST(EufSolver, ForeignEqualitiesAreExplainedByTheirTheory)
{
  for (bool own_literal : {false, true}) {
    Fixture fx;
    EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
    Term* fa = fx.app(fx.f, fx.a);
    Term* fb = fx.app(fx.f, fx.b);
    Term* ne = fx.tm.make_equal(fa, fb);
    Term* marker = fx.tm.make_constant(fx.tm.declare_symbol("m", fx.tm.bool_type));
    euf.tell_atom(ne);
    FixedEq eq(fx.a, fx.b, TermLitList{make_term_lit(marker, false)});
    EXPECT_TRUE(euf.assume_eq(eq));
    EXPECT_TRUE(euf.assume_eq(eq));  // the node exists now: nothing queued
    Term* ab = make_interface_equality(&fx.tm, fx.a, fx.b);
    if (own_literal) euf.assume_lit(make_term_lit(ab, false));
    euf.assume_lit(make_term_lit(ne, true));
    ASSERT_FALSE(euf.check(false));
    TermLitList conflict;
    euf.get_conflict(conflict);
    ASSERT_EQ(conflict.size(), 2u);
    EXPECT_EQ(conflict[0], make_term_lit(ne, true));
    EXPECT_EQ(conflict[1], own_literal ? make_term_lit(ab, false) : make_term_lit(marker, false));
  }
}

TEST(EufSolver, ImpliedLiteralsAndTheirExplanations)
{
  Fixture fx;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  for (Term* t : {pa, pb, eq}) euf.tell_atom(t);
  euf.new_decision_level();
  euf.assume_lit(make_term_lit(pa, true));
  ASSERT_TRUE(euf.check(true));
  while (euf.get_next_implied() != 0) {
  }
  euf.new_decision_level();
  euf.assume_lit(make_term_lit(eq, false));
  ASSERT_TRUE(euf.check(true));
  TermLit implied = 0;
  for (TermLit l = euf.get_next_implied(); l != 0; l = euf.get_next_implied())
    if (term_lit_atom(l) == pb) implied = l;
  ASSERT_EQ(implied, make_term_lit(pb, true));
  TermLitList out{42};
  EXPECT_FALSE(euf.get_explanation(implied, false, out));
  EXPECT_EQ(out, TermLitList{42});
  ASSERT_TRUE(euf.get_explanation(implied, true, out));
  std::sort(out.begin(), out.end());
  TermLitList expected{make_term_lit(pa, true), make_term_lit(eq, false)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out, expected);
}

TEST(EufSolver, DynamicAckermannLemmaShapes)
{
  Fixture fx;
  fx.config.theory.euf.dyn_ack = 2;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* gac = fx.app(fx.g, fx.a, fx.c);
  Term* gbc = fx.app(fx.g, fx.b, fx.c);
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  Term* ne = fx.tm.make_equal(gac, gbc);
  for (Term* t : {eq, ne, pa, pb}) euf.tell_atom(t);
  // a conflict through the congruence g(a, c) = g(b, c)
  euf.new_decision_level();
  euf.assume_lit(make_term_lit(eq, false));
  euf.assume_lit(make_term_lit(ne, true));
  ASSERT_FALSE(euf.check(false));
  TermLitList conflict;
  euf.get_conflict(conflict);
  euf.cancel_until(0);
  EXPECT_FALSE(euf.has_lemma()) << "only approximate checks collect";
  euf.new_decision_level();
  euf.assume_lit(make_term_lit(eq, false));
  euf.assume_lit(make_term_lit(ne, true));
  ASSERT_FALSE(euf.check(true));
  euf.get_conflict(conflict);
  euf.cancel_until(0);
  ASSERT_TRUE(euf.has_lemma());
  TermLitList lemma;
  LemmaRecord r = euf.get_lemma(lemma);
  EXPECT_EQ(r.flags, 2u);
  // c = c is left out only when the term manager folds it to true
  Term* cc = fx.tm.make_equal(fx.c, fx.c);
  EXPECT_EQ(lemma, (TermLitList{make_term_lit(eq, true), make_term_lit(cc, true),
                                make_term_lit(ne, false)}));
  proof::Proof* proof = euf.get_lemma_proof(r.handle);
  auto* dyn = dynamic_cast<euf::EqDynAck*>(proof);
  ASSERT_NE(dyn, nullptr);
  proof::Proof::release(proof);
  euf.retract_lemma(r.handle);
  auto stats = euf.get_statistics();
  ASSERT_EQ(stats.size(), 9u);
  EXPECT_EQ(stats[7], std::make_pair(std::string("dynamic ackermann lemmas generated"), std::string("1")));
  EXPECT_EQ(stats[8], std::make_pair(std::string("dynamic ackermann lemmas deleted"), std::string("1")));
}

TEST(EufSolver, DynamicAckermannPredicateLemmas)
{
  Fixture fx;
  fx.config.theory.euf.dyn_ack = 2;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  for (Term* t : {eq, pa, pb}) euf.tell_atom(t);
  // a check collects the congruences of the explanation made before it
  TermLitList conflict;
  for (int i = 0; i < 2; ++i) {
    euf.new_decision_level();
    euf.assume_lit(make_term_lit(eq, false));
    euf.assume_lit(make_term_lit(pa, false));
    euf.assume_lit(make_term_lit(pb, true));
    ASSERT_FALSE(euf.check(true));
    euf.get_conflict(conflict);
    euf.cancel_until(0);
  }
  ASSERT_TRUE(euf.has_lemma());
  TermLitList l1, l2;
  LemmaRecord r1 = euf.get_lemma(l1);
  ASSERT_TRUE(euf.has_lemma());
  LemmaRecord r2 = euf.get_lemma(l2);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r2.handle), reinterpret_cast<uintptr_t>(r1.handle) + 1);
  EXPECT_EQ(l1, (TermLitList{make_term_lit(eq, true), make_term_lit(pa, true), make_term_lit(pb, false)}));
  EXPECT_EQ(l2, (TermLitList{make_term_lit(eq, true), make_term_lit(pb, true), make_term_lit(pa, false)}));
  EXPECT_FALSE(euf.has_lemma());
  proof::Proof* second = euf.get_lemma_proof(r2.handle);
  auto* dyn = dynamic_cast<euf::EqDynAck*>(second);
  ASSERT_NE(dyn, nullptr);
  EXPECT_EQ(dyn->lhs, pb);  // the terms exchanged
  proof::Proof::release(second);
}

TEST(EufSolver, ModelRepresentatives)
{
  Fixture fx;
  EufSolverInterface euf(fx.config.theory.euf, &fx.tm);
  Term* fa = fx.app(fx.f, fx.a);
  Term* e1 = fx.tm.make_equal(fx.b, fa);
  Term* e2 = fx.tm.make_equal(fa, fx.c);
  for (Term* t : {e1, e2}) euf.tell_atom(t);
  euf.assume_lit(make_term_lit(e1, false));
  euf.assume_lit(make_term_lit(e2, false));
  ASSERT_TRUE(euf.check(false));
  TermSet interface;
  interface.insert(fx.c);
  euf.build_model(interface);
  for (Term* t : {fx.b, fa, fx.c}) EXPECT_EQ(euf.get_model_value(t), fx.c);
  euf.build_model(TermSet());
  Term* rep = euf.get_model_value(fa);
  EXPECT_TRUE(rep == fx.b || rep == fx.c);  // a constant wins over an application
  EXPECT_EQ(euf.get_model_value(fx.app(fx.f, fx.b)), nullptr);
  Fixture fresh;
  EufSolverInterface empty(fresh.config.theory.euf, &fresh.tm);
  // only the nodes of true and false exist
  for (auto& s : empty.get_statistics())
    EXPECT_EQ(s.second, s.first == "egraph nodes created" ? "4" : "0") << s.first;
}

// ---------------------------------------------------------------------------

/* z3's answer for the script: 1 sat, 0 unsat, -1 unavailable. */
int z3_answer(const std::string& script)
{
  TempFile file(script);
  std::string out;
  if (run_program({"z3", "-smt2", file.path}, &out) < 0) return -1;
  if (out.rfind("sat", 0) == 0) return 1;
  if (out.rfind("unsat", 0) == 0) return 0;
  return -1;
}

TEST(EufSolver, ConjunctionsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  std::mt19937 rng(2024);
  int answers[2] = {0, 0};
  for (int round = 0; round < 20; ++round) {
    Configuration config;
    TermManager tm;
    uf_problems::Shape shape;
    shape.sorts = 1 + round % 2;
    shape.constants = 3 + round % 8;
    shape.functions = 1 + round % 3;
    shape.predicates = 1 + round % 2;
    shape.depth = 3;
    auto v = uf_problems::make_vocabulary(tm, shape, rng);
    EufSolverInterface euf(config.theory.euf, &tm);
    std::vector<std::pair<Term*, bool>> lits;
    Term* conj = tm.true_term;
    const int n = 5 + round % 10;
    for (int i = 0; i < n; ++i) {
      Term* atom = uf_problems::random_atom(tm, v, 3, rng);
      const bool pos = rng() % 3 != 0;
      lits.emplace_back(atom, pos);
      conj = tm.make_and(conj, pos ? atom : tm.make_not(atom));
      euf.tell_atom(atom);
      euf.assume_lit(make_term_lit(atom, !pos));
    }
    const bool sat = euf.check(false);
    std::ostringstream script;
    SmtLib2TermPrinter printer(&tm);
    printer.print_script(script, conj);
    script << "(check-sat)\n";
    const int expected = z3_answer(script.str());
    ASSERT_NE(expected, -1) << script.str();
    ASSERT_EQ(sat, expected == 1) << script.str();
    ++answers[sat ? 1 : 0];
    if (sat) {
      // every literal holds in the congruence classes
      for (auto& l : lits) {
        Term* atom = l.first;
        bool value;
        if (tm.equal_symbols.find(atom->symbol) != nullptr)
          value = euf.are_equal_in_model(atom->arg(0), atom->arg(1)) == MODEL_TRUE;
        else
          value = euf.are_equal_in_model(atom, tm.true_term) == MODEL_TRUE;
        EXPECT_EQ(value, l.second) << term_to_string(atom);
      }
    } else {
      TermLitList conflict;
      euf.get_conflict(conflict);
      Term* core = tm.true_term;
      for (TermLit c : conflict) {
        Term* a = term_lit_atom(c);
        core = tm.make_and(core, term_lit_negated(c) ? tm.make_not(a) : a);
        bool assumed = false;
        for (auto& l : lits) assumed = assumed || (l.first == a && l.second == !term_lit_negated(c));
        EXPECT_TRUE(assumed) << term_to_string(a);
      }
      std::ostringstream core_script;
      SmtLib2TermPrinter core_printer(&tm);
      core_printer.print_script(core_script, core);
      core_script << "(check-sat)\n";
      EXPECT_EQ(z3_answer(core_script.str()), 0) << core_script.str();
    }
  }
  EXPECT_GT(answers[0], 3);
  EXPECT_GT(answers[1], 3);
}

}  // namespace
