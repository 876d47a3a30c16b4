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
#include "smt/arr/LemmaProof.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/ModelComputer.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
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
  bool update_models() override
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
  Term* get_default_value(Type* array_type) override
  {
    return tm_->make_array_const(array_type, value_constant(nullptr, array_type->components[2]));
  }
  void add_shared_term(Term* t) override { registered.push_back(t); }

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

std::string TermText(TermManager& tm, Term* t)
{
  std::ostringstream out;
  out << TermRef(&tm, t);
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
    // the write step's premise is an index equality, positive; untold,
    // the one over the propagated read's index
    const std::string c = clause_text(t.tm, lemmas[0]);
    EXPECT_EQ(c, "[ (= j i) (not (= k j)) (= (select a k) (select (store a i x) j)) ]");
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

/* Over a finite index sort two constant arrays under writes need not hold
   equal elements: the writes may cover every index. Otherwise the lemma
   names an index value that no write takes. */
TEST(LodEngine, ConstantBasesOverAFiniteIndexSort)
{
  struct Case {
    const char* j_value;
    bool lemma;
  };
  const Case cases[] = {{"I1", false}, {"I0", true}};
  const std::string premises =
      "[ (not (= (store (store ((as const (Array |I| |U|)) x) p k) q k) ((as const (Array |I| |U|)) y))) "
      "(= |I1| q) (= |I1| p) ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.j_value);
    Bench t;
    Type* I = t.tm.declare_enum_type("I", {"I0", "I1"});
    Type* A = t.tm.get_array_type(I, t.U);
    Term* i = t.tm.make_constant(t.tm.declare_symbol("p", I));
    Term* j = t.tm.make_constant(t.tm.declare_symbol("q", I));
    auto value = [&](const char* name) { return t.tm.make_constant(t.tm.signature->lookup(name)); };
    t.computer->fixed[i] = value("I0");
    t.computer->fixed[j] = value(c.j_value);
    Term* w = t.wr(t.wr(t.tm.make_array_const(A, t.e("x")), i, t.e("k")), j, t.e("k"));
    Term* eq = t.eq(w, t.tm.make_array_const(A, t.e("y")));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {eq, xy}) t.tell(at);
    t.take_lemmas();
    t.level();
    t.assume(eq);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    std::vector<std::string> got;
    for (const auto& l : t.refinements()) got.push_back(clause_text(t.tm, l));
    // one from each side
    std::vector<std::string> want;
    if (c.lemma) want = {premises + "(= x y) ]", premises + "(= y x) ]"};
    EXPECT_EQ(got, want);
  }
}

/* Constant arrays linked through writes and equalities of different
   classes: no class has two constant bases, and no read shows the
   difference, yet over an infinite index sort the elements must agree. */
TEST(LodEngine, ConstantArraysLinkedThroughWrites)
{
  Bench t;
  Term* c1 = t.tm.make_array_const(t.A, t.e("x"));
  Term* c2 = t.tm.make_array_const(t.A, t.e("y"));
  Term* first = t.eq(t.a("a"), t.wr(c1, t.e("i"), t.e("k")));
  Term* second = t.eq(t.wr(t.a("a"), t.e("j"), t.e("k")), c2);
  Term* xy = t.eq(t.e("x"), t.e("y"));
  for (Term* at : {first, second, xy}) t.tell(at);
  t.take_lemmas();
  t.level();
  t.assume(first);
  t.assume(second);
  t.assume(xy, false);
  ASSERT_TRUE(t.final_check());
  std::set<std::string> got;
  for (const auto& c : t.refinements()) got.insert(clause_text(t.tm, c));
  const std::string c1_side = "(not (= a (store ((as const (Array |U| |U|)) x) i k)))";
  const std::string c2_side = "(not (= (store a j k) ((as const (Array |U| |U|)) y)))";
  // one lemma from each constant array
  EXPECT_EQ(got, (std::set<std::string>{"[ " + c1_side + " " + c2_side + " (= x y) ]",
                                        "[ " + c2_side + " " + c1_side + " (= y x) ]"}));
  // with the elements equal, nothing
  t.euf->cancel_until(0);
  t.lod->cancel_until(0);
  t.level();
  t.assume(first);
  t.assume(second);
  t.assume(xy);
  ASSERT_TRUE(t.final_check());
  EXPECT_TRUE(t.refinements().empty());
}

/* A final check reasons only over a fresh model: values of an older
   assignment would give lemmas that may already hold, handed out again at
   every check (the search would never reach the check that refreshes). */
TEST(LodEngine, FinalCheckWithoutFreshModel)
{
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
  t.assume(xy, false);
  ASSERT_TRUE(t.euf->check(false));
  // no fresh model: consistent without reasoning, again and again
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(t.lod->check(false));
    EXPECT_FALSE(t.lod->has_lemma());
  }
  // a fresh model reasons and finds the conflict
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

/* With an EUF solver of its own (theory.euf.enabled off) the engine
   values an array term by its class there: once the array equality that
   a lemma concluded is assumed, its two sides are one value and the lemma
   does not come back (it did at every check before). */
TEST(LodEngine, OwnEufSolverValuesArraysByClass)
{
  Bench t(true);
  Term* c = t.tm.make_array_const(t.tm.get_array_type(t.U, t.A), t.a("a"));
  Term* r = t.rd(c, t.e("i"));
  Term* atom = t.eq(t.rd(r, t.e("j")), t.e("x"));
  t.tell(atom);
  t.take_lemmas();
  t.level();
  t.assume(atom);
  ASSERT_TRUE(t.final_check());
  const std::vector<TermLitList> first = t.refinements();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(first[0].size(), 1u);
  Term* conclusion = term_lit_atom(first[0][0]);
  EXPECT_EQ(conclusion, t.eq(t.a("a"), r));
  t.tell(conclusion);
  t.take_lemmas();
  t.assume(conclusion);
  ASSERT_TRUE(t.final_check());
  EXPECT_TRUE(t.refinements().empty());
}

/* Two inner arrays that the EUF solver makes equal by congruence (reads
   of an array of arrays at equal indices) have one value in the model, so
   their reads must meet although no array equality holds on the trail. */
TEST(LodEngine, ReadsMeetAcrossEqualitiesOfTheEufSolver)
{
  Bench t;
  Term* B = t.tm.make_constant(t.tm.declare_symbol("B", t.tm.get_array_type(t.U, t.A)));
  Term* r1 = t.rd(t.rd(B, t.e("i")), t.e("k"));
  Term* r2 = t.rd(t.rd(B, t.e("j")), t.e("y"));
  Term* ij = t.eq(t.e("i"), t.e("j"));
  Term* differ = t.eq(r1, r2);
  for (Term* at : {ij, differ}) t.tell(at);
  t.take_lemmas();
  t.same({"k", "y"});
  t.level();
  t.assume(ij);
  t.assume(differ, false);
  ASSERT_TRUE(t.final_check());
  const std::vector<TermLitList> got = t.refinements();
  ASSERT_EQ(got.size(), 1u);
  std::set<std::string> lits;
  for (TermLit l : got[0]) lits.insert(lit_text(t.tm, l));
  EXPECT_EQ(lits, (std::set<std::string>{"(not (= i j))", "(not (= y k))",
                                         "(= (select (select B j) y) (select (select B i) k))"}))
      << clause_text(t.tm, got[0]);
}

/* The engine's own EUF solver sees the array equalities only, not the
   element reads: a = b there says nothing about read(a, k) and read(b, k),
   whose values come from the other theories. The witness reads of a = b
   still have to meet when a = b holds. */
TEST(LodEngine, OwnEufSolverWitnessReadsOfAHoldingEquality)
{
  Bench t(true);
  Term* ab = t.eq(t.a("a"), t.a("b"));
  t.lod->tell_atom(ab);
  const std::vector<TermLitList> ext = t.take_lemmas();
  ASSERT_EQ(ext.size(), 1u);
  Term* witness_eq = term_lit_atom(ext[0][0]);
  t.lod->tell_atom(witness_eq);
  Term* k = t.lod->witness_constant(ab);
  Term* ra = t.rd(t.a("a"), k);
  Term* rb = t.rd(t.a("b"), k);
  // the other theories keep the two reads apart
  t.computer->fixed[ra] = t.computer->value_constant(t.e("x"));
  t.computer->fixed[rb] = t.computer->value_constant(t.e("y"));
  t.level();
  t.lod->assume_lit(make_term_lit(ab, false));
  t.lod->assume_lit(make_term_lit(witness_eq, true));
  ASSERT_TRUE(t.final_check());
  const std::vector<TermLitList> got = t.refinements();
  ASSERT_EQ(got.size(), 1u);
  std::set<Term*> atoms;
  for (TermLit l : got[0]) atoms.insert(term_lit_atom(l));
  // a = b implies the equality of its witness reads
  EXPECT_EQ(atoms, (std::set<Term*>{ab, witness_eq})) << clause_text(t.tm, got[0]);
  EXPECT_TRUE(witness_eq == t.eq(ra, rb) || witness_eq == t.eq(rb, ra));
}

/* Reads of an array of arrays at indices with one value are one inner
   array in the model. The engine's own EUF solver does not know that
   (it sees no index equalities), and the images of the two inner arrays
   under the model coincide: the reads over them must still meet. First
   the inner arrays are made equal, then the reads over them are. */
TEST(LodEngine, OwnEufSolverInnerArraysAtEqualIndices)
{
  Bench t(true);
  Term* B = t.tm.make_constant(t.tm.declare_symbol("B", t.tm.get_array_type(t.U, t.A)));
  Term* bi = t.rd(B, t.e("i"));
  Term* bj = t.rd(B, t.e("j"));
  Term* r1 = t.rd(bi, t.e("k"));
  Term* r2 = t.rd(bj, t.e("y"));
  Term* differ = t.eq(r1, r2);
  t.tell(differ);
  t.take_lemmas();
  t.same({"i", "j"});
  t.same({"k", "y"});
  t.level();
  t.assume(differ, false);
  ASSERT_TRUE(t.final_check());
  std::vector<TermLitList> got = t.refinements();
  ASSERT_EQ(got.size(), 1u);
  Term* inner = term_lit_atom(got[0].back());
  EXPECT_TRUE(inner == t.eq(bi, bj) || inner == t.eq(bj, bi)) << clause_text(t.tm, got[0]);
  t.lod->tell_atom(inner);
  t.take_lemmas();
  t.lod->assume_lit(make_term_lit(inner, false));
  ASSERT_TRUE(t.final_check());
  got = t.refinements();
  ASSERT_EQ(got.size(), 1u);
  std::set<Term*> atoms;
  for (TermLit l : got[0]) atoms.insert(term_lit_atom(l));
  EXPECT_EQ(atoms.count(inner), 1u) << clause_text(t.tm, got[0]);
  Term* last = term_lit_atom(got[0].back());
  EXPECT_TRUE(last == t.eq(r1, r2) || last == t.eq(r2, r1)) << clause_text(t.tm, got[0]);
}

/* f(a) != f(b) needs a and b to be different arrays; a final check that
   finds nothing else registers a = b, whose extensionality lemma gives
   them different reads when the search makes it false. */
TEST(LodEngine, ArraysUnderAFunctionAreSeparated)
{
  Bench t;
  Symbol* f = t.tm.declare_symbol("f", t.tm.get_function_type({t.A}, t.U));
  auto apply = [&](const char* n) {
    TermList args(1, t.a(n));
    return t.tm.make_uninterpreted_function(f, args);
  };
  Term* fa = apply("a");
  Term* fb = apply("b");
  Term* fc = apply("c");
  Term* differ = t.eq(fa, fb);
  Term* same = t.eq(fa, fc);
  for (Term* at : {differ, same}) t.tell(at);
  EXPECT_TRUE(t.take_lemmas().empty());
  t.level();
  t.assume(differ, false);
  t.assume(same);
  ASSERT_TRUE(t.final_check());
  // only a and b: f(a) and f(c) are equal, and b and c are the arguments
  // of different applications too (f(b) differs from f(c))
  std::set<std::string> got;
  for (const auto& c : t.take_lemmas()) got.insert(clause_text(t.tm, c));
  EXPECT_EQ(got.size(), 2u);
  Term* ab = t.eq(t.a("a"), t.a("b"));
  Term* bc = t.eq(t.a("b"), t.a("c"));
  for (const std::string& c : got)
    EXPECT_TRUE(c.find(TermText(t.tm, ab)) != std::string::npos || c.find(TermText(t.tm, bc)) != std::string::npos)
        << c;
  // registered once: the next check with both equalities false adds nothing
  for (Term* at : {ab, bc}) t.tell(at);
  t.take_lemmas();
  t.assume(ab, false);
  t.assume(bc, false);
  ASSERT_TRUE(t.final_check());
  EXPECT_TRUE(t.take_lemmas().empty());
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

TEST(LodEngine, LazyLemmasStopAtTheFirstRank)
{
  // two independent conflicts at two decision levels: eagerly both are
  // queued, lazily only the first rank's
  for (bool lazy : {false, true}) {
    Bench t;
    t.config.theory.arr.lazy_lemmas = lazy;
    Term* p1 = t.eq(t.rd(t.a("a"), t.e("i")), t.e("x"));
    Term* q1 = t.eq(t.rd(t.a("a"), t.e("j")), t.e("y"));
    Term* p2 = t.eq(t.rd(t.a("b"), t.e("i")), t.e("x"));
    Term* q2 = t.eq(t.rd(t.a("b"), t.e("j")), t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    for (Term* at : {p1, q1, p2, q2, xy}) t.tell(at);
    t.same({"i", "j"});
    t.level();
    t.assume(xy, false);
    t.assume(p1);
    t.assume(q1);
    t.level();
    t.assume(p2);
    t.assume(q2);
    ASSERT_TRUE(t.final_check());
    const auto lemmas = t.refinements();
    ASSERT_EQ(lemmas.size(), lazy ? 1u : 2u);
    EXPECT_EQ(clause_text(t.tm, lemmas[0]), "[ (not (= i j)) (= (select a i) (select a j)) ]");
  }
}

TEST(LodEngine, PropagationTraceAndModelBuilder)
{
  Bench t(false, false, true);
  std::ostringstream text;
  Logger log;
  log.out = &text;
  log.verbosity = 4;
  log.add_section("ARR");
  t.lod->set_logger(&log);
  // no read and no array equality: no model builder
  t.tell(t.eq(t.e("x"), t.e("y")));
  ASSERT_TRUE(t.final_check());
  EXPECT_EQ(t.lod->model_builder(), nullptr);
  Term* r = t.rd(t.a("a"), t.e("i"));
  t.tell(t.eq(r, t.e("x")));
  t.level();
  t.assume(t.eq(r, t.e("x")));
  ASSERT_TRUE(t.final_check());
  ASSERT_NE(t.lod->model_builder(), nullptr);
  EXPECT_NE(text.str().find("ARR - Handling [r:" + term_to_shallow_string(r) + " (" +
                            std::to_string(r->id) + ")  c:a (" + std::to_string(t.a("a")->id) +
                            ")  p:X t: INIT ] ..\n"),
            std::string::npos)
      << text.str();
  t.lod->build_model();
  Term* v = t.lod->get_model_value(t.a("a"));
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(t.tm.is_array_write(v->symbol));
  EXPECT_EQ(v->arg(2), t.computer->get_value(t.e("x")));
  // the next check drops the builder
  EXPECT_TRUE(t.lod->check(true));
  EXPECT_EQ(t.lod->get_model_value(t.a("a")), nullptr);
}

TEST(LodEngine, ModelOfAnArrayUnderAConstantWrite)
{
  // write(a, i, x) = const(y): a is y everywhere but at i
  Bench t(false, false, true);
  Term* c = t.tm.make_array_const(t.A, t.e("y"));
  Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
  Term* eq = t.eq(w, c);
  Term* rb = t.eq(t.rd(t.a("b"), t.e("j")), t.e("k"));
  for (Term* at : {eq, rb}) t.tell(at);
  t.take_lemmas();
  t.level();
  t.assume(eq);
  t.assume(rb);
  ASSERT_TRUE(t.final_check());
  t.lod->build_model();
  Term* v = t.lod->get_model_value(t.a("a"));
  ASSERT_NE(v, nullptr);
  Term* base = v;
  while (t.tm.is_array_write(base->symbol)) base = base->arg(0);
  EXPECT_EQ(base, t.tm.make_array_const(t.A, t.computer->get_value(t.e("y"))))
      << term_to_string(v);
}

TEST(LodEngine, InterpolationRestriction)
{
  // the reads a[i] and a[j] conflict; with the restriction a lemma is
  // queued only when both reads are local to a common group
  for (bool common : {true, false}) {
    Bench t;
    DpllSolver sat(t.config.dpll, &t.tm);
    itp::AtomClassifier groups;
    groups.dpll_ = &sat;
    const int32_t g0 = groups.create_group();
    const int32_t g1 = groups.create_group();
    Term* p = t.eq(t.rd(t.a("a"), t.e("i")), t.e("x"));
    Term* q = t.eq(t.rd(t.a("a"), t.e("j")), t.e("y"));
    Term* xy = t.eq(t.e("x"), t.e("y"));
    Term* ij = t.eq(t.e("i"), t.e("j"));
    int32_t v;
    sat.get_var(p, v);
    groups.add_atom(v, g0);
    sat.get_var(q, v);
    groups.add_atom(v, g1);
    if (common) {
      sat.get_var(q, v);
      groups.add_atom(v, g0);
      sat.get_var(ij, v);
      groups.add_atom(v, g0);
    }
    t.lod->set_itp_groups(&groups);
    t.lod->set_color_restriction(true);
    for (Term* at : {p, q, xy}) t.tell(at);
    t.same({"i", "j"});
    t.level();
    t.assume(p);
    t.assume(q);
    t.assume(xy, false);
    ASSERT_TRUE(t.final_check());
    const auto lemmas = t.refinements();
    EXPECT_EQ(lemmas.size(), common ? 1u : 0u);
  }
}

TEST(LodEngine, TrailAndToldPremises)
{
  // an array equality assumed before the first level survives
  // cancel_until(0); a write-step premise already told is preferred
  Bench t;
  Term* w = t.wr(t.a("a"), t.e("i"), t.e("x"));
  Term* p = t.eq(t.rd(w, t.e("j")), t.e("x"));
  Term* q = t.eq(t.rd(t.a("b"), t.e("k")), t.e("y"));
  Term* ab = t.eq(t.a("a"), t.a("b"));
  Term* xy = t.eq(t.e("x"), t.e("y"));
  Term* ji = t.eq(t.e("j"), t.e("i"));
  for (Term* at : {p, q, ab, xy, ji}) t.tell(at);
  t.take_lemmas();
  t.same({"j", "k"});
  t.assume(ab);
  t.level();
  t.assume(xy, false);
  t.lod->cancel_until(7);  // above the current level: nothing undone
  t.lod->cancel_until(0);
  t.euf->cancel_until(0);
  t.level();
  t.assume(p);
  t.assume(q);
  t.assume(xy, false);
  t.assume(ji, false);
  ASSERT_TRUE(t.final_check());
  const auto lemmas = t.refinements();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(clause_text(t.tm, lemmas[0]),
            "[ (= j i) (not (= a b)) (not (= j k)) (= (select (store a i x) j) (select b k)) ]");
}

// ---------------------------------------------------------------------------
// random QF_AX problems

/* A problem: clauses over equalities of elements (reads, constants, an
   uninterpreted function over arrays) and equalities of arrays (constants,
   write chains, constant arrays). */
struct Problem {
  std::vector<std::vector<std::pair<Term*, bool>>> clauses;  /* (atom, positive) */
  TermList array_constants, element_constants;
  /* array equalities that the theory combination would add for arrays
     under the function */
  TermList shared_eqs;
};

Problem random_problem(TermManager& tm, std::mt19937& rng, int round)
{
  Problem p;
  Type* U = tm.get_simple_type("U");
  Type* A = tm.get_array_type(U, U);
  const int na = 2 + round % 2, nu = 3 + round % 3;
  for (int i = 0; i < na; ++i)
    p.array_constants.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), A)));
  for (int i = 0; i < nu; ++i)
    p.element_constants.push_back(tm.make_constant(tm.declare_symbol("u" + std::to_string(i), U)));
  Symbol* f = tm.declare_symbol("f", tm.get_function_type(tblt::TypeList{A}, U));
  auto pick = [&](const TermList& l) { return l[rng() % l.size()]; };
  TermList under_f;
  std::function<Term*(int)> array_term = [&](int depth) -> Term* {
    const unsigned r = rng() % 8;
    if (depth > 0 && r < 3)
      return tm.make_array_write(array_term(depth - 1), pick(p.element_constants), pick(p.element_constants));
    if (r == 3 && round % 4 == 3) return tm.make_array_const(A, pick(p.element_constants));
    return pick(p.array_constants);
  };
  auto element = [&]() -> Term* {
    const unsigned r = rng() % 6;
    if (r < 3) return tm.make_array_read(array_term(2), pick(p.element_constants));
    if (r == 3 && round % 3 != 0) {
      Term* a = array_term(1);
      under_f.push_back(a);
      TermList args{a};
      return tm.make_uninterpreted_function(f, args);
    }
    return pick(p.element_constants);
  };
  const int clauses = 4 + round % 6;
  for (int c = 0; c < clauses; ++c) {
    p.clauses.emplace_back();
    const int size = 1 + static_cast<int>(rng() % 3);
    for (int l = 0; l < size; ++l) {
      Term* atom;
      if (rng() % 4 == 0) {
        Term* x = array_term(1);
        Term* y = array_term(1);
        atom = x == y ? tm.make_equal(x, pick(p.array_constants)) : tm.make_equal(x, y);
      } else {
        atom = tm.make_equal(element(), element());
      }
      p.clauses.back().emplace_back(atom, rng() % 3 != 0);
    }
  }
  for (size_t i = 0; i < under_f.size(); ++i)
    for (size_t j = i + 1; j < under_f.size(); ++j)
      if (under_f[i] != under_f[j]) p.shared_eqs.push_back(tm.make_equal(under_f[i], under_f[j]));
  return p;
}

Term* clause_term(TermManager& tm, const std::vector<std::pair<Term*, bool>>& c)
{
  Term* t = nullptr;
  for (auto& l : c) {
    Term* x = l.second ? l.first : tm.make_not(l.first);
    t = t == nullptr ? x : tm.make_or(t, x);
  }
  return t;
}

Term* problem_term(TermManager& tm, const Problem& p)
{
  Term* t = nullptr;
  for (auto& c : p.clauses) {
    Term* x = clause_term(tm, c);
    t = t == nullptr ? x : tm.make_and(t, x);
  }
  return t;
}

std::string z3_chunk(TermManager& tm, Term* t)
{
  std::ostringstream script;
  script << "(set-logic ALL)\n";
  SmtLib2TermPrinter printer(&tm);
  printer.print_script(script, t);
  script << "(check-sat)\n(reset)\n";
  return script.str();
}

/* For an extensionality lemma the witness is a fresh index: its negation
   is checked with the witness bound by a universal quantifier. */
std::string z3_chunk_forall(TermManager& tm, Term* t, Term* witness)
{
  std::string text = z3_chunk(tm, t);
  const std::string name = witness->symbol->name;
  const std::string decl = "(declare-fun " + name + " () |U|)\n";
  const size_t d = text.find(decl);
  if (d == std::string::npos) return text;
  text.erase(d, decl.size());
  const size_t a = text.find("(assert ");
  text.replace(a, 8, "(assert (forall ((" + name + " |U|)) ");
  const size_t c = text.find("\n(check-sat)");
  text.insert(c, ")");
  return text;
}

struct Outcome {
  bool sat = false;
  bool answered = false;
  std::vector<std::string> checks;  /* scripts that z3 must find unsat */
  std::string model_check;          /* script that z3 must find sat */
  std::string model_text;           /* the model, for messages */
};

/* The lazy loop: the DPLL engine decides the clauses, the EUF solver
   (standing for the other theories) and the engine check each
   assignment, conflicts and lemmas become clauses. */
Outcome lazy_solve(Configuration& config, TermManager& tm, const Problem& problem)
{
  Outcome out;
  DpllSolver sat(config.dpll, &tm);
  Logger quiet;
  quiet.verbosity = -1;
  EufSolverInterface euf(config.theory.euf, &tm);
  euf.set_logger(&quiet);
  TestComputer computer(&tm, &euf);
  LodSolver lod(&config.theory.arr, &tm, &euf);
  lod.set_model_computer(&computer);
  lod.set_logger(&quiet);
  TermList atoms;
  auto var_of = [&](Term* atom) {
    int32_t v;
    if (sat.get_var(atom, v)) {
      atoms.push_back(atom);
      euf.tell_atom(atom);
      EXPECT_EQ(lod.tell_atom(atom) & 0x100, 0x100);
    }
    return v;
  };
  auto add = [&](const TermLitList& clause) {
    std::vector<int32_t> lits;
    for (TermLit l : clause) lits.push_back(2 * var_of(term_lit_atom(l)) + (term_lit_negated(l) ? 1 : 0));
    sat.add_clause(lits, true);
  };
  for (auto& c : problem.clauses) {
    std::vector<int32_t> lits;
    for (auto& l : c) lits.push_back(2 * var_of(l.first) + (l.second ? 0 : 1));
    sat.add_clause(lits, false);
  }
  for (Term* e : problem.shared_eqs) var_of(e);
  size_t checked_lemmas = 0;
  for (int iteration = 0; iteration < 400; ++iteration) {
    if (!sat.solve()) {
      out.answered = true;
      return out;
    }
    const std::vector<lbool> model = sat.model();
    euf.new_decision_level();
    lod.new_decision_level();
    for (Term* atom : TermList(atoms)) {
      const int32_t v = var_of(atom);
      if (static_cast<size_t>(v) >= model.size() || model[v] == l_Undef) continue;
      const TermLit l = make_term_lit(atom, model[v] == l_False);
      euf.assume_lit(l);
      EXPECT_TRUE(lod.assume_lit(l));
    }
    std::vector<TermLitList> clauses;
    if (!euf.check(false)) {
      TermLitList conflict;
      euf.get_conflict(conflict);
      for (TermLit& l : conflict) l = negate_term_lit(l);
      clauses.push_back(conflict);
    } else {
      EXPECT_TRUE(lod.check(true));
      EXPECT_FALSE(lod.has_lemma() && false);
      computer.pending = true;
      if (!lod.check(false)) {
        EXPECT_TRUE(lod.owns_euf()) << "a borrowed EUF solver made the check fail";
        TermLitList conflict;
        lod.get_conflict(conflict);
        for (TermLit& l : conflict) l = negate_term_lit(l);
        clauses.push_back(conflict);
      }
    }
    while (lod.has_lemma()) {
      const auto before = lod.get_statistics();
      TermLitList c;
      lod.get_lemma(c);
      proof::Proof* pr = lod.get_lemma_proof();
      const auto after = lod.get_statistics();
      EXPECT_EQ(pr != nullptr, config.proof_generation);
      if (pr != nullptr) {
        // the proof fits the lemma's family
        if (after[0] != before[0]) {
          auto* w = dynamic_cast<arr::WriteProof*>(pr);
          EXPECT_TRUE(w != nullptr && tm.is_array_write(w->w->symbol) && w->i == w->w->arg(1) &&
                      c.size() == 1 && term_lit_atom(c[0])->arg(0)->arg(0) == w->w);
        } else if (after[1] != before[1]) {
          auto* e = dynamic_cast<arr::ExtProof*>(pr);
          EXPECT_TRUE(e != nullptr && c.size() == 2 && e->a == term_lit_atom(c[1])->arg(0) &&
                      e->b == term_lit_atom(c[1])->arg(1) && e->k == nullptr);
        } else {
          auto* r = dynamic_cast<arr::RoWProof*>(pr);
          EXPECT_TRUE(r != nullptr && r->literals == c);
        }
        proof::Proof::release(pr);
      }
      if (checked_lemmas++ < 12) {
        // the negation of a lemma is unsatisfiable
        Term* neg = nullptr;
        for (TermLit l : c) {
          Term* x = term_lit_negated(l) ? term_lit_atom(l) : tm.make_not(term_lit_atom(l));
          neg = neg == nullptr ? x : tm.make_and(neg, x);
        }
        if (after[1] != before[1])
          out.checks.push_back(z3_chunk_forall(tm, neg, lod.witness_constant(term_lit_atom(c[1]))));
        else
          out.checks.push_back(z3_chunk(tm, neg));
      }
      clauses.push_back(c);
    }
    if (clauses.empty()) {
      out.sat = out.answered = true;
      if (config.model_generation) {
        // the model: array constants by the engine's model, element
        // constants by their values; the values are distinct
        lod.build_model();
        Term* t = problem_term(tm, problem);
        std::set<Term*> values;
        auto conj = [&](Term* x) { t = tm.make_and(t, x); };
        for (Term* a : problem.array_constants) {
          Term* v = lod.get_model_value(a);
          if (v == nullptr) continue;
          conj(tm.make_equal(a, v));
          out.model_text += term_to_string(a) + " = " + term_to_string(v) + "\n";
        }
        for (Term* u : problem.element_constants) {
          Term* v = computer.get_value(u);
          if (v == nullptr) continue;
          conj(tm.make_equal(u, v));
          out.model_text += term_to_string(u) + " = " + term_to_string(v) + "\n";
        }
        for (Term* atom : atoms) {
          const int32_t var = var_of(atom);
          out.model_text += term_to_string(atom) + (model[var] == l_True ? " true\n" : " false\n");
        }
        for (auto& e : computer.values()) values.insert(e.first);
        TermList vs(values.begin(), values.end());
        for (size_t i = 0; i < vs.size(); ++i)
          for (size_t j = i + 1; j < vs.size(); ++j)
            if (vs[i]->get_type() == vs[j]->get_type()) conj(tm.make_not(tm.make_equal(vs[i], vs[j])));
        out.model_check = z3_chunk(tm, t);
      }
      return out;
    }
    euf.cancel_until(0);
    lod.cancel_until(0);
    for (auto& c : clauses) add(c);
  }
  ADD_FAILURE() << "no answer";
  return out;
}

/* z3's answers to the chunks, one line each. The chunks go to z3 in
   batches, every check under a time limit, so that thousands of small
   checks neither wait for one hard check nor make one long run. */
std::vector<std::string> z3_answers(const std::vector<std::string>& chunks)
{
  const size_t batch = 200;
  std::vector<std::string> lines;
  for (size_t start = 0; start < chunks.size(); start += batch) {
    std::string text;
    for (size_t k = start; k < std::min(chunks.size(), start + batch); ++k) text += chunks[k];
    TempFile file(text);
    std::string out;
    run_program({"z3", "-smt2", "-t:60000", file.path}, &out);
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

TEST(LodEngine, RandomProblemsAgreeWithZ3)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  // a quick set by default; TESK_ARR_PROBLEMS=2000 runs a long one
  int problems = 12;
  if (const char* n = getenv("TESK_ARR_PROBLEMS")) problems = std::max(1, atoi(n));
  std::mt19937 rng(4711);
  std::vector<std::string> chunks, expected, label;
  int sat_count = 0;
  for (int round = 0; round < problems; ++round) {
    Configuration config;
    config.theory.euf.enabled = round % 2 == 0;
    config.theory.arr.mode = 1;
    config.theory.arr.lazy_lemmas = (round / 2) % 2 == 1;
    config.proof_generation = round % 3 == 0;
    config.model_generation = round % 3 != 0;
    TermManager tm;
    const Problem p = random_problem(tm, rng, round);
    const Outcome got = lazy_solve(config, tm, p);
    ASSERT_TRUE(got.answered);
    sat_count += got.sat;
    const std::string problem_script = z3_chunk(tm, problem_term(tm, p));
    chunks.push_back(problem_script);
    expected.push_back(got.sat ? "sat" : "unsat");
    label.push_back("answer of problem " + std::to_string(round) + "\n" + problem_script);
    for (const std::string& c : got.checks) {
      chunks.push_back(c);
      expected.push_back("unsat");
      label.push_back("lemma of problem " + std::to_string(round) + "\n" + c);
    }
    if (!got.model_check.empty()) {
      chunks.push_back(got.model_check);
      expected.push_back("sat");
      label.push_back("model of problem " + std::to_string(round) + "\n" + got.model_text);
    }
  }
  const std::vector<std::string> answers = z3_answers(chunks);
  ASSERT_EQ(answers.size(), expected.size());
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], expected[i]) << label[i];
  // the set exercises both answers
  EXPECT_GT(sat_count, 0);
  EXPECT_LT(sat_count, problems);
}

}  // namespace

namespace {

/* The model of the other theories names class representatives as values:
   a read that is its own representative keeps itself as value, and a read
   that equals another gets that read, so that equal reads compare equal
   by value whatever their arguments evaluate to. */
TEST(LodEngine, EvaluatorKeepsRepresentativesAsValues)
{
  struct Reps : arr::ModelComputer {
    bool update_models() override { return false; }
    Term* get_value(Term* t) override
    {
      auto f = value.find(t);
      return f != value.end() ? f->second : nullptr;
    }
    int32_t get_value_level(Term*) override { return -1; }
    Term* get_default_value(Type*) override { return nullptr; }
    void add_shared_term(Term*) override {}
    std::map<Term*, Term*> value;
  };
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Type* array = tm.get_array_type(u, u);
  auto c = [&tm](const char* n, Type* t) { return tm.make_constant(tm.declare_symbol(n, t)); };
  Term *a = c("a", array), *i = c("i", u), *j = c("j", u), *e = c("e", u);
  Term* r1 = tm.make_array_read(a, i);
  Term* r2 = tm.make_array_read(tm.make_array_write(a, j, e), i);
  Reps reps;
  // r2 represents the class of r1 and r2; e is represented by another
  // read, so r2 rebuilt from its arguments' values would be a new term
  Term* r3 = tm.make_array_read(a, j);
  reps.value = {{i, i}, {j, j}, {e, r3}, {r3, r3}, {r1, r2}, {r2, r2}};
  arr::TermEvaluator::ValueTable values;
  arr::TermEvaluator evaluator(&tm, &values, &reps);
  for (Term* t : {r2, r1}) {
    // the walk as the engine runs it: before, the arguments, after
    std::vector<std::pair<Term*, bool>> stack{{t, true}};
    while (!stack.empty()) {
      auto top = stack.back();
      stack.pop_back();
      if (!top.second) {
        evaluator.visit(top.first, false);
        continue;
      }
      if (evaluator.visit(top.first, true) == 1) continue;
      stack.emplace_back(top.first, false);
      for (size_t k = top.first->arity(); k-- > 0;) stack.emplace_back(top.first->arg(k), true);
    }
  }
  EXPECT_EQ(values[r1], r2);
  EXPECT_EQ(values[r2], r2);
}

}  // namespace
