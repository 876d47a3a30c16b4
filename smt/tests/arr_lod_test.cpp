/* The lemmas-on-demand array engine, driven as the array solver drives
   it: atoms told, literals assumed at decision levels, checks, lemmas
   taken. The values of index and element terms come from a model
   computer that reads the classes of an EUF solver standing for the
   other theories. Random QF_AX problems are solved by a lazy loop in
   which the test plays the DPLL side; answers are compared with z3, every
   lemma must be valid for z3, and satisfying models must satisfy the
   problem. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/ModelComputer.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;
using arr::LodSolver;

/* The other theories' model: every term that the EUF solver knows has
   the value constant of its class; value constants are their own value.
   refresh answers true once per request (as the theory manager's computer
   does after it marked the models stale). */
class TestComputer : public arr::ModelComputer {
 public:
  TestComputer(TermManager* tm, EufSolverInterface* euf) : tm_(tm), euf_(euf) {}
  bool refresh() override
  {
    const bool r = pending;
    pending = false;
    ++refreshes;
    return r;
  }
  Term* get_value(Term* t) override
  {
    if (values_of_.count(t) != 0) return t;
    auto f = fixed.find(t);
    if (f != fixed.end()) return f->second;
    Term* rep = euf_->get_egraph()->get_representative(t);
    if (rep == nullptr || tm_->is_array_type(t->get_type()) || t->get_type() == tm_->bool_type)
      return nullptr;
    return value_constant(rep);
  }
  int32_t get_value_level(Term*) override { return -1; }
  Term* get_default_array(Type* array_type) override
  {
    return tm_->make_array_const(array_type, value_constant(nullptr, array_type->components[2]));
  }
  void register_index(Term* t) override { registered.push_back(t); }

  /* The value constant of a class representative (null: the default). */
  Term* value_constant(Term* rep, Type* type = nullptr)
  {
    Term*& v = value_of_[rep];
    if (v == nullptr) {
      Type* sort = rep != nullptr ? rep->get_type() : type;
      v = tm_->make_constant(tm_->declare_symbol("val" + std::to_string(values_of_.size()), sort));
      values_of_[v] = rep;
    }
    return v;
  }
  const std::map<Term*, Term*>& values() const { return values_of_; }

  bool pending = false;
  int refreshes = 0;
  /* values given by the test, as an arithmetic solver would give them */
  std::map<Term*, Term*> fixed;
  TermList registered;

 private:
  TermManager* tm_;
  EufSolverInterface* euf_;
  std::map<Term*, Term*> value_of_;   /* representative -> value */
  std::map<Term*, Term*> values_of_;  /* value -> representative */
};

std::string lit_text(TermManager& tm, TermLit l)
{
  std::ostringstream out;
  if (term_lit_negated(l)) out << "(not ";
  out << TermRef(&tm, term_lit_atom(l));
  if (term_lit_negated(l)) out << ")";
  return out.str();
}

std::string clause_text(TermManager& tm, const TermLitList& c)
{
  std::string s = "[ ";
  for (TermLit l : c) s += lit_text(tm, l) + " ";
  return s + "]";
}

/* An engine with a U-indexed array vocabulary: arrays a, b, c, indices
   and elements i, j, k, x, y of sort U. */
struct Bench {
  explicit Bench(bool own_euf = false, bool proofs = false, bool models = false)
  {
    config.theory.euf.enabled = !own_euf;
    config.proof_generation = proofs;
    config.model_generation = models;
    U = tm.get_simple_type("U");
    A = tm.get_array_type(U, U);
    for (const char* n : {"a", "b", "c"}) arrays[n] = tm.make_constant(tm.declare_symbol(n, A));
    for (const char* n : {"i", "j", "k", "x", "y"}) elems[n] = tm.make_constant(tm.declare_symbol(n, U));
    euf.reset(new EufSolverInterface(config.theory.euf, &tm));
    computer.reset(new TestComputer(&tm, euf.get()));
    lod.reset(new LodSolver(&config.theory.arr, &tm, euf.get()));
    lod->set_model_computer(computer.get());
    quiet.verbosity = -1;
    euf->set_logger(&quiet);
  }
  Term* a(const char* n) { return arrays.at(n); }
  Term* e(const char* n) { return elems.at(n); }
  Term* rd(Term* arr, Term* i) { return tm.make_array_read(arr, i); }
  Term* wr(Term* arr, Term* i, Term* v) { return tm.make_array_write(arr, i, v); }
  Term* eq(Term* l, Term* r) { return tm.make_equal(l, r); }
  /* The other theories decide: the named terms share one value. */
  void same(std::initializer_list<const char*> names)
  {
    Term* v = computer->value_constant(e(*names.begin()));
    for (const char* n : names) computer->fixed[e(n)] = v;
  }
  void tell(Term* atom)
  {
    euf->tell_atom(atom);
    lod->tell_atom(atom);
  }
  void assume(Term* atom, bool positive = true)
  {
    const TermLit l = make_term_lit(atom, !positive);
    euf->assume_lit(l);
    lod->assume_lit(l);
  }
  void level()
  {
    euf->new_decision_level();
    lod->new_decision_level();
  }
  /* A final check with a fresh model. */
  bool final_check()
  {
    if (!euf->check(false)) return false;
    computer->pending = true;
    return lod->check(false);
  }
  std::vector<TermLitList> take_lemmas()
  {
    std::vector<TermLitList> out;
    while (lod->has_lemma()) {
      out.emplace_back();
      lod->get_lemma(out.back());
      proof::Proof::release(lod->get_lemma_proof());
    }
    return out;
  }
  /* Only the refinement lemmas (the eager ones come out first). */
  std::vector<TermLitList> refinements()
  {
    std::vector<TermLitList> kept;
    while (lod->has_lemma()) {
      const std::string before = lod->get_statistics()[2].second;
      TermLitList c;
      lod->get_lemma(c);
      proof::Proof::release(lod->get_lemma_proof());
      if (lod->get_statistics()[2].second != before) kept.push_back(c);
    }
    return kept;
  }

  Configuration config;
  TermManager tm;
  Type* U;
  Type* A;
  std::map<std::string, Term*> arrays, elems;
  Logger quiet;
  std::unique_ptr<EufSolverInterface> euf;
  std::unique_ptr<TestComputer> computer;
  std::unique_ptr<LodSolver> lod;
};

TEST(LodEngine, FreshEngineAndOwnEufSolver)
{
  for (bool own : {false, true}) {
    Bench t(own);
    EXPECT_EQ(t.lod->owns_euf(), own);
    EXPECT_EQ(t.lod->euf_solver() == t.euf.get(), !own);
    EXPECT_FALSE(t.lod->has_lemma());
    const TheorySolver::Statistics want{{"write lemmas added", "0"},
                                        {"ext lemmas added", "0"},
                                        {"refinement lemmas added", "0"},
                                        {"euf conflicts", "0"}};
    EXPECT_EQ(t.lod->get_statistics(), want);
  }
}

TEST(LodEngine, RegistrationAnswersAndIndexRegistration)
{
  Bench t;
  Term* r = t.rd(t.a("a"), t.e("i"));
  Term* atom1 = t.eq(r, t.e("x"));
  Term* atom2 = t.eq(r, t.e("y"));
  // handled always; owned when an array term was registered
  EXPECT_EQ(t.lod->tell_atom(t.eq(t.e("x"), t.e("y"))), 0x100);
  EXPECT_EQ(t.lod->tell_atom(atom1), 0x101);
  EXPECT_EQ(t.lod->tell_atom(atom2), 0x101);
  // the index of a read in two atoms is registered once
  EXPECT_EQ(t.computer->registered, TermList{t.e("i")});
  // a read inside a term-level if-then-else is not registered
  Term* ite = t.tm.make_term_ite(t.eq(t.e("x"), t.e("y")), t.rd(t.a("b"), t.e("j")), t.e("x"));
  t.lod->tell_atom(t.eq(ite, t.e("k")));
  EXPECT_EQ(t.computer->registered.size(), 1u);
  EXPECT_FALSE(t.lod->has_lemma());
  // a read stays registered until both atoms are gone: a conflict on it
  // is still found after one retraction
  t.lod->retract_atom(atom1);
  Term* r2 = t.rd(t.a("a"), t.e("j"));
  t.tell(atom2);
  t.tell(t.eq(r2, t.e("x")));
  t.same({"i", "j"});
  t.level();
  t.assume(atom2);
  t.assume(t.eq(r2, t.e("x")));
  t.assume(t.eq(t.e("x"), t.e("y")), false);
  ASSERT_TRUE(t.final_check());
  EXPECT_EQ(t.refinements().size(), 1u);
}

TEST(LodEngine, ExtensionalityLemmaAndWitness)
{
  Bench t;
  Term* ab = t.eq(t.a("a"), t.a("b"));
  t.lod->tell_atom(ab);
  t.lod->tell_atom(ab);
  Term* k = t.lod->witness_constant(ab);
  const std::string kname = k->symbol->name;
  EXPECT_EQ(kname, ".array_witness" + std::to_string(ab->id));
  EXPECT_EQ(t.computer->registered, TermList{k});
  std::vector<TermLitList> lemmas = t.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);  // told twice, queued once
  EXPECT_EQ(clause_text(t.tm, lemmas[0]),
            "[ (not (= (select b " + kname + ") (select a " + kname + "))) (= a b) ]");
  // retracting and telling again reuses the constant and queues anew
  t.lod->retract_atom(ab);
  t.lod->tell_atom(ab);
  EXPECT_EQ(t.lod->witness_constant(ab), k);
  EXPECT_EQ(t.take_lemmas().size(), 1u);
  // a constant array side compares the read with the element itself
  Type* A = t.A;
  Term* c = t.tm.make_array_const(A, t.e("x"));
  Term* ac = t.eq(t.a("a"), c);
  t.lod->tell_atom(ac);
  Term* kc = t.lod->witness_constant(ac);
  lemmas = t.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(term_lit_atom(lemmas[0][0]), t.eq(t.e("x"), t.rd(t.a("a"), kc)));
}

TEST(LodEngine, LemmaOrderNumbersTracesAndStatistics)
{
  Bench t;
  std::ostringstream text;
  Logger log;
  log.out = &text;
  log.verbosity = 4;
  log.add_section("ARR");
  t.lod->set_logger(&log);
  t.lod->set_logger(&log);  // the own channel is freed once
  Term* w1 = t.wr(t.a("a"), t.e("i"), t.e("x"));
  Term* w2 = t.wr(t.a("b"), t.e("j"), t.e("y"));
  t.lod->tell_atom(t.eq(t.rd(w1, t.e("k")), t.e("x")));
  t.lod->tell_atom(t.eq(t.a("a"), t.a("b")));
  t.lod->tell_atom(t.eq(t.a("b"), t.a("c")));
  t.lod->tell_atom(t.eq(t.rd(w2, t.e("k")), t.e("x")));
  TermLitList clause;
  std::vector<std::string> got;
  std::vector<uintptr_t> ids;
  while (t.lod->has_lemma()) {
    const LemmaRecord r = t.lod->get_lemma(clause);
    EXPECT_EQ(r.flags, 1u);
    ids.push_back(reinterpret_cast<uintptr_t>(r.handle));
    got.push_back(clause_text(t.tm, clause));
  }
  // writes newest first, then extensionality newest first
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "[ (= (select (store b j y) j) y) ]");
  EXPECT_EQ(got[1], "[ (= (select (store a i x) i) x) ]");
  EXPECT_NE(got[2].find("(= b c) ]"), std::string::npos);
  EXPECT_NE(got[3].find("(= a b) ]"), std::string::npos);
  EXPECT_EQ(ids, (std::vector<uintptr_t>{1, 2, 3, 4}));
  Term* l0 = t.eq(t.rd(w2, t.e("j")), t.e("y"));
  EXPECT_NE(text.str().find("ARR - Generate Write Lemma: (= (select (store b j y) j) y) ==> " +
                            std::to_string(l0->id) + "\n"),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("ARR - Generate Ext Lemm: [ (not "), std::string::npos);
  const TheorySolver::Statistics want{{"write lemmas added", "2"},
                                      {"ext lemmas added", "2"},
                                      {"refinement lemmas added", "0"},
                                      {"euf conflicts", "0"}};
  EXPECT_EQ(t.lod->get_statistics(), want);
}

TEST(LodEngine, ReadsAtOneArray)
{
  // read(a, i) and read(a, j) with i = j: one lemma when their values
  // differ, none when they agree; the clause is the Part's shape
  for (bool differ : {true, false}) {
    Bench t;
    Term* ri = t.rd(t.a("a"), t.e("i"));
    Term* rj = t.rd(t.a("a"), t.e("j"));
    Term* p = t.eq(ri, t.e("x"));
    Term* q = t.eq(rj, t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p, q, xy}) t.tell(at);
    t.same({"i", "j"});
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, !differ);
    ASSERT_TRUE(t.final_check());
    const auto lemmas = t.refinements();
    if (!differ) {
      EXPECT_TRUE(lemmas.empty());
      continue;
    }
    ASSERT_EQ(lemmas.size(), 1u);
    EXPECT_EQ(clause_text(t.tm, lemmas[0]),
              "[ (not (= i j)) (= (select a i) (select a j)) ]");
    // a partial check never propagates
    t.computer->pending = true;
    EXPECT_TRUE(t.lod->check(true));
    EXPECT_FALSE(t.lod->has_lemma());
  }
}

TEST(LodEngine, WritesConstantsAndEqualities)
{
  // DOWN through a write with a different index: conflict at a
  {
    Bench t;
    Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
    Term* p = t.eq(t.rd(w, t.e("j")), t.e("x"));
    Term* q = t.eq(t.rd(t.a("a"), t.e("k")), t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p, q, xy}) t.tell(at);
    t.take_lemmas();
    t.same({"j", "k"});
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    auto lemmas = t.refinements();
    ASSERT_EQ(lemmas.size(), 1u);
    // the write step's premise is an index equality, positive
    const std::string c = clause_text(t.tm, lemmas[0]);
    EXPECT_TRUE(c.find("(= j i)") != std::string::npos || c.find("(= k i)") != std::string::npos)
        << c;
    EXPECT_NE(c.find("(not (= k j))"), std::string::npos) << c;
    // with equal index values the read stops at the write
    t.lod->cancel_until(0);
    t.euf->cancel_until(0);
    t.same({"i", "j", "k"});
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    EXPECT_TRUE(t.refinements().empty());
  }
  // UP: a read of a reaches write(a, i, e) when the indices differ
  {
    Bench t;
    Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
    Term* p = t.eq(t.rd(t.a("a"), t.e("j")), t.e("x"));
    Term* q = t.eq(t.rd(w, t.e("k")), t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p, q, xy}) t.tell(at);
    t.take_lemmas();
    t.same({"j", "k"});
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    auto lemmas = t.refinements();
    ASSERT_EQ(lemmas.size(), 1u);
    EXPECT_NE(clause_text(t.tm, lemmas[0]).find(" i) "), std::string::npos);
    // without the write registered the read does not go up
    Bench u;
    u.tell(u.eq(u.rd(u.a("a"), u.e("j")), u.e("x")));
    u.tell(u.eq(u.rd(u.a("b"), u.e("k")), u.e("y")));
    u.same({"j", "k"});
    u.level();
    u.assume(u.eq(u.e("x"), u.e("y")), false);
    ASSERT_TRUE(u.final_check());
    EXPECT_TRUE(u.refinements().empty());
  }
  // a read of const(v) whose value differs from v, alone
  {
    Bench t;
    Term* c = t.tm.make_array_const(t.A, t.e("x"));
    Term* p = t.eq(t.rd(c, t.e("i")), t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p, xy}) t.tell(at);
    t.level();
    t.assume(p);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    auto lemmas = t.refinements();
    ASSERT_EQ(lemmas.size(), 1u);
    EXPECT_EQ(clause_text(t.tm, lemmas[0]), "[ (= x (select ((as const (Array |U| |U|)) x) i)) ]");
  }
  // a positive array equality carries reads across; a negated one not
  for (bool positive : {true, false}) {
    Bench t;
    Term* p = t.eq(t.rd(t.a("a"), t.e("i")), t.e("x"));
    Term* q = t.eq(t.rd(t.a("b"), t.e("j")), t.e("y"));
    Term* ab = t.eq(t.a("a"), t.a("b"));
    t.same({"i", "j"});
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p, q, ab, xy}) t.tell(at);
    t.take_lemmas();
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(ab, positive);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    auto lemmas = t.refinements();
    if (!positive) {
      EXPECT_TRUE(lemmas.empty());
      continue;
    }
    ASSERT_EQ(lemmas.size(), 1u);
    EXPECT_EQ(clause_text(t.tm, lemmas[0]),
              "[ (not (= a b)) (not (= j i)) (= (select b j) (select a i)) ]");
  }
}

TEST(LodEngine, PhaseAConstantBasesOfEqualArrays)
{
  Bench t;
  Term* c1 = t.tm.make_array_const(t.A, t.e("x"));
  Term* c2 = t.tm.make_array_const(t.A, t.e("y"));
  Term* w = t.wr(c2, t.e("i"), t.e("k"));
  Term* eq = t.eq(c1, w);
  Term* xy = t.eq(t.e("x"), t.e("y"));
  for (Term* at : {eq, xy}) t.tell(at);
  t.take_lemmas();
  t.level();
  t.assume(eq);
  t.assume(xy, false);
  ASSERT_TRUE(t.final_check());
  std::set<std::string> got;
  for (const auto& c : t.refinements()) got.insert(clause_text(t.tm, c));
  // one clause from each side
  const std::string premise =
      "(not (= ((as const (Array |U| |U|)) x) (store ((as const (Array |U| |U|)) y) i k)))";
  EXPECT_EQ(got, (std::set<std::string>{"[ " + premise + " (= x y) ]", "[ " + premise + " (= y x) ]"}));
}

TEST(LodEngine, FinalCheckWithoutFreshModel)
{
  Bench t;
  Term* ri = t.rd(t.a("a"), t.e("i"));
  Term* rj = t.rd(t.a("a"), t.e("j"));
  Term* p = t.eq(ri, t.e("x"));
  Term* q = t.eq(rj, t.e("y"));
  Term* xy = t.eq(t.e("x"), t.e("y"));
  for (Term* at : {p, q, xy}) t.tell(at);
  // a first check reasons even though the model was never marked fresh
  t.level();
  t.assume(p);
  t.assume(q);
  t.assume(xy, false);
  ASSERT_TRUE(t.euf->check(false));
  ASSERT_TRUE(t.lod->check(false));
  EXPECT_TRUE(t.refinements().empty());
  // the assignment changes without a fresh model: the conflict is still
  // found, not answered consistent
  t.lod->cancel_until(0);
  t.euf->cancel_until(0);
  t.same({"i", "j"});
  t.level();
  t.assume(p);
  t.assume(q);
  t.assume(xy, false);
  ASSERT_TRUE(t.euf->check(false));
  ASSERT_TRUE(t.lod->check(false));
  EXPECT_EQ(t.refinements().size(), 1u);
  // nothing changed and no fresh model: no reasoning, no lemma again
  ASSERT_TRUE(t.lod->check(false));
  EXPECT_FALSE(t.lod->has_lemma());
  // a fresh model always reasons
  ASSERT_TRUE(t.final_check());
  EXPECT_EQ(t.refinements().size(), 1u);
}

TEST(LodEngine, OwnEufSolverConflictsAndBacktracking)
{
  Bench t(true);
  Term* ab = t.eq(t.a("a"), t.a("b"));
  Term* bc = t.eq(t.a("b"), t.a("c"));
  Term* ac = t.eq(t.a("a"), t.a("c"));
  for (Term* at : {ab, bc, ac}) t.tell(at);
  t.level();
  t.assume(ab);
  t.assume(bc);
  t.assume(ac, false);
  EXPECT_FALSE(t.lod->check(false));
  TermLitList conflict;
  t.lod->get_conflict(conflict);
  EXPECT_EQ(conflict.size(), 3u);
  EXPECT_EQ(t.lod->get_statistics()[3].second, "1");
  t.lod->cancel_until(0);
  t.euf->cancel_until(0);
  t.level();
  t.assume(ab);
  t.assume(bc);
  EXPECT_TRUE(t.final_check());
  // the borrowed EUF solver never makes a check fail
  Bench b;
  b.tell(b.eq(b.a("a"), b.a("b")));
  b.tell(b.eq(b.a("b"), b.a("c")));
  b.tell(b.eq(b.a("a"), b.a("c")));
  b.level();
  b.assume(b.eq(b.a("a"), b.a("b")));
  b.assume(b.eq(b.a("b"), b.a("c")));
  b.assume(b.eq(b.a("a"), b.a("c")), false);
  EXPECT_TRUE(b.lod->check(false));
}

TEST(LodEngine, PopPrunesQueuesOfRetractedAtoms)
{
  Bench t;
  Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
  Term* p = t.eq(t.rd(w, t.e("j")), t.e("x"));
  Term* ab = t.eq(t.a("a"), t.a("b"));
  Term* bc = t.eq(t.a("b"), t.a("c"));
  t.lod->tell_atom(bc);
  t.lod->push_backtrack_point();
  t.lod->tell_atom(p);
  t.lod->tell_atom(ab);
  t.lod->retract_atom(p);
  t.lod->retract_atom(ab);
  t.lod->pop_backtrack_point();
  const auto lemmas = t.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(term_lit_atom(lemmas[0][1]), bc);
}

TEST(LodEngine, LemmaProofs)
{
  for (bool proofs : {false, true}) {
    Bench t(false, proofs);
    Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
    Term* ab = t.eq(t.a("a"), t.a("b"));
    Term* ri = t.rd(t.a("a"), t.e("i"));
    Term* rj = t.rd(t.a("a"), t.e("j"));
    Term* p = t.eq(ri, t.e("x"));
    Term* q = t.eq(rj, t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {t.eq(t.rd(w, t.e("k")), t.e("y")), ab, p, q, xy}) t.tell(at);
    t.same({"i", "j"});
    TermLitList clause;
    t.lod->get_lemma(clause);
    proof::Proof* pw = t.lod->get_lemma_proof();
    t.lod->get_lemma(clause);
    proof::Proof* pe = t.lod->get_lemma_proof();
    EXPECT_EQ(t.lod->get_lemma_proof(), nullptr);  // handed over once
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    ASSERT_TRUE(t.lod->has_lemma());
    t.lod->get_lemma(clause);
    proof::Proof* pr = t.lod->get_lemma_proof();
    if (!proofs) {
      EXPECT_EQ(pw, nullptr);
      EXPECT_EQ(pe, nullptr);
      EXPECT_EQ(pr, nullptr);
      continue;
    }
    auto* wp = dynamic_cast<arr::WriteProof*>(pw);
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->w, w);
    EXPECT_EQ(wp->i, t.e("i"));
    auto* ep = dynamic_cast<arr::ExtProof*>(pe);
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->a, t.a("a"));
    EXPECT_EQ(ep->b, t.a("b"));
    EXPECT_EQ(ep->k, nullptr);
    auto* rp = dynamic_cast<arr::RoWProof*>(pr);
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->literals, clause);
    for (proof::Proof* x : {pw, pe, pr}) proof::Proof::release(x);
  }
}

}  // namespace
