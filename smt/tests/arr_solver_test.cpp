/* The array solver and its weak-equivalence engine on small hand-made
   states: the modes, alien terms, atom intake and its traces, the
   registry's counts, the lemmas with their trace, flags and statistics,
   the final check's own abstract model, the stages (read propagation,
   constant arrays, frugal lemmas, extensionality), a check stopped by the
   termination test, the model builder and its traces, the dump, and the
   proof rules of the lemma proofs. The e-graph is the EUF solver's, fed
   through its interface. */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/arr/ArrSolverInterface.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/ModelBuilder.h"
#include "smt/arr/ModelComputer.h"
#include "smt/arr/WeakEqSolver.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"

namespace {

using namespace tblt;

std::string text(TermManager& tm, Term* t)
{
  std::ostringstream s;
  s << TermRef(&tm, t);
  return s.str();
}

/* Terms over an index sort I, an element sort E and A = Array I E, with
   an EUF solver and the array solver over its e-graph. */
struct Fixture {
  explicit Fixture(int mode = 0, bool models = false)
  {
    config.theory.arr.mode = mode;
    config.model_generation = models;
    I = tm.get_simple_type("I");
    E = tm.get_simple_type("E");
    A = tm.get_array_type(I, E);
    for (const char* n : {"a", "b", "c", "d"}) arrays.push_back(constant(n, A));
    for (const char* n : {"i", "j", "k"}) indices.push_back(constant(n, I));
    for (const char* n : {"x", "y", "z"}) elements.push_back(constant(n, E));
    euf.reset(new EufSolverInterface(config.theory.euf, &tm));
    arr.reset(new ArrSolverInterface(config.theory.arr, &tm, euf.get()));
    euf->set_logger(&quiet);
    arr->set_logger(&log);
    log.verbosity = 0;
    log.out = &trace;
    log.set_all_sections(true);
  }
  Term* constant(const std::string& name, Type* t) { return tm.make_constant(tm.declare_symbol(name, t)); }
  Term* read(Term* a, Term* i) { return tm.make_array_read(a, i); }
  Term* write(Term* a, Term* i, Term* e) { return tm.make_array_write(a, i, e); }
  Term* eq(Term* a, Term* b) { return tm.make_equal(a, b); }
  /* Tells both solvers the atom. */
  void tell(Term* atom)
  {
    euf->tell_atom(atom);
    arr->tell_atom(atom);
  }
  /* Tells and asserts the literal; the e-graph stays consistent. */
  void assume(Term* atom, bool positive = true)
  {
    tell(atom);
    ASSERT_TRUE(euf->assume_lit(make_term_lit(atom, !positive)));
    ASSERT_TRUE(euf->check(false));
  }
  arr::WeakEqSolver& engine() { return *arr->weakeq(); }
  /* The queued lemmas, as text, taken out. */
  std::vector<std::string> take_lemmas()
  {
    std::vector<std::string> out;
    while (arr->has_lemma()) {
      TermLitList lits;
      arr->get_lemma(lits);
      std::string s;
      for (TermLit l : lits) {
        if (!s.empty()) s += " | ";
        s += (term_lit_negated(l) ? "!" : "") + text(tm, term_lit_atom(l));
      }
      out.push_back(s);
      proof::Proof::release(arr->get_lemma_proof(nullptr));
    }
    return out;
  }

  Configuration config;
  TermManager tm;
  Type *I, *E, *A;
  TermList arrays, indices, elements;
  Logger quiet, log;
  std::ostringstream trace;
  std::unique_ptr<EufSolverInterface> euf;
  std::unique_ptr<ArrSolverInterface> arr;
};

TEST(ArrSolver, ModesAndUnsupportedOperations)
{
  for (int mode : {0, 2, 5}) {
    Fixture f(mode);
    EXPECT_NE(f.arr->weakeq(), nullptr) << mode;
    EXPECT_EQ(f.arr->name(), "arr");
  }
  Fixture f;
  TermLitList out;
  EXPECT_TRUE(f.arr->assume_lit(make_term_lit(f.eq(f.arrays[0], f.arrays[1]), false)));
  f.arr->get_conflict(out);
  EXPECT_TRUE(out.empty());
  auto message = [](const std::function<void()>& op) {
    try {
      op();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { f.arr->split_proof(nullptr, nullptr, nullptr); }), "arr: proof splitting not supported");
  EXPECT_EQ(message([&] { f.arr->get_explanation(0, true, out); }), "can't explain");
  EXPECT_EQ(message([&] { f.arr->get_conflict_proof(); }), "can't produce proofs");
  EXPECT_EQ(message([&] { f.arr->get_explanation_proof(0); }), "can't produce proofs");
  EXPECT_NE(message([&] { f.arr->interpolate(nullptr, nullptr); }).find("interpolator"), std::string::npos);
}

TEST(ArrSolver, AlienTerms)
{
  Fixture f;
  TermManager& tm = f.tm;
  Term* a = f.arrays[0];
  Term* n = f.constant("n", tm.int_type);
  Term* m = f.constant("m", tm.int_type);
  Term* p = f.constant("p", tm.bool_type);
  Term* v = f.constant("v", tm.get_bv_type(8));
  Symbol* g = tm.declare_symbol("g", tm.get_function_type({f.I}, f.A));
  TermList args(1, f.indices[0]);
  struct Case {
    Term* term;
    bool alien;
  } cases[] = {
      {f.eq(n, m), true},
      {f.eq(a, f.arrays[1]), false},
      {f.read(a, f.indices[0]), false},
      {f.write(a, f.indices[0], f.elements[0]), false},
      {tm.make_array_const(f.A, f.elements[0]), false},
      {n, false},
      {p, true},
      {v, true},
      {a, false},
      {tm.make_uninterpreted_function(g, args), true},
      {tm.make_number(Number(3)), true},
  };
  f.log.verbosity = 4;
  for (const Case& c : cases) EXPECT_EQ(f.arr->is_alien(c.term), c.alien) << text(tm, c.term);
  EXPECT_NE(f.trace.str().find("ARR - is_native: a\n"), std::string::npos) << f.trace.str();
  EXPECT_NE(f.trace.str().find("ARR - is_alien: p\n"), std::string::npos) << f.trace.str();
}

TEST(ArrSolver, AtomIntakeTraces)
{
  Fixture f;
  TermManager& tm = f.tm;
  Term* n = f.constant("n", tm.int_type);
  Term* m = f.constant("m", tm.int_type);
  f.log.verbosity = 4;
  Term* arrays_eq = f.eq(f.arrays[0], f.arrays[1]);
  Term* read_eq = f.eq(f.read(f.arrays[0], f.indices[0]), f.elements[0]);
  EXPECT_EQ(f.arr->tell_atom(arrays_eq), 0x101);
  EXPECT_EQ(f.arr->tell_atom(read_eq), 0x100);
  EXPECT_EQ(f.arr->tell_atom(f.eq(n, m)), 0);
  EXPECT_EQ(f.trace.str(),
            "ARR - tell_atom: (= a b)\n"
            "ARR - tell_atom: (= a b): owned/handled\n"
            "ARR - tell_atom: (= (select a i) x)\n"
            "ARR - tell_atom: (= (select a i) x): pass/handled\n"
            "ARR - tell_atom: (= n m)\n"
            "ARR - tell_atom: (= n m): pass\n");
}

/* Mode 1 builds the lemmas-on-demand engine and forwards to it: the
   engine's answer to atom intake unchanged (one trace line), its EUF
   conflict, its lemmas; check_equality is undecided. */
TEST(ArrSolver, ModeOneForwardsToTheLemmasOnDemandEngine)
{
  for (bool euf_enabled : {true, false}) {
    SCOPED_TRACE(euf_enabled ? "borrowed EUF" : "own EUF");
    Fixture f(1);
    f.config.theory.euf.enabled = euf_enabled;
    f.arr.reset(new ArrSolverInterface(f.config.theory.arr, &f.tm, f.euf.get()));
    f.arr->set_logger(&f.log);
    ASSERT_EQ(f.arr->weakeq(), nullptr);
    ASSERT_NE(f.arr->lod(), nullptr);
    EXPECT_EQ(f.arr->lod()->owns_euf(), !euf_enabled);
    Term* a = f.arrays[0];
    Term* i = f.indices[0];
    Term* x = f.elements[0];
    Term* y = f.elements[1];
    f.log.verbosity = 4;
    Term* w = f.write(a, i, x);
    Term* read_eq = f.eq(f.read(w, i), y);
    Term* arrays_eq = f.eq(a, f.arrays[1]);
    EXPECT_EQ(f.arr->tell_atom(arrays_eq), 0x101);
    EXPECT_EQ(f.arr->tell_atom(read_eq) & 0x100, 0x100);
    const std::string trace = f.trace.str();
    size_t lines = 0;
    for (size_t at = trace.find("ARR - tell_atom:"); at != std::string::npos; at = trace.find("ARR - tell_atom:", at + 1))
      ++lines;
    EXPECT_EQ(lines, 2u) << trace;
    EXPECT_NE(trace.find("ARR - tell_atom: (= (select (store a i x) i) y)\n"), std::string::npos) << trace;
    EXPECT_EQ(f.arr->are_equal_in_model(a, a), MODEL_UNDEF);
    EXPECT_EQ(f.arr->are_equal_in_model(x, y), MODEL_UNDEF);
    f.log.verbosity = 0;
    // the write lemma read(w, i) = x is queued at registration
    f.arr->new_decision_level();
    EXPECT_TRUE(f.arr->assume_lit(make_term_lit(read_eq, false)));
    f.arr->check(true);
    ASSERT_TRUE(f.arr->has_lemma());
    TermLitList lemma;
    const LemmaRecord record = f.arr->get_lemma(lemma);
    EXPECT_EQ(record.flags, 1u);
    ASSERT_EQ(lemma.size(), 1u);
    EXPECT_EQ(term_lit_atom(lemma[0]), f.eq(f.read(w, i), x));
    EXPECT_EQ(f.arr->get_lemma_proof(record.handle), nullptr);
    f.arr->retract_lemma(record.handle);
    f.arr->cancel_until(0);
    TheorySolver::Statistics stats = f.arr->get_statistics();
    bool found = false;
    for (const auto& s : stats) found = found || (s.first == "write lemmas added" && s.second == "1");
    EXPECT_TRUE(found);
    if (!euf_enabled) {
      // the engine's own EUF solver refutes a = b, b = c, a != c
      Term* bc = f.eq(f.arrays[1], f.arrays[2]);
      Term* ac = f.eq(a, f.arrays[2]);
      f.arr->tell_atom(bc);
      f.arr->tell_atom(ac);
      f.arr->push();
      f.arr->new_decision_level();
      f.arr->assume_lit(make_term_lit(arrays_eq, false));
      f.arr->assume_lit(make_term_lit(bc, false));
      EXPECT_TRUE(f.arr->check(true));
      f.arr->new_decision_level();
      f.arr->assume_lit(make_term_lit(ac, true));
      EXPECT_FALSE(f.arr->check(false));
      TermLitList conflict;
      f.arr->get_conflict(conflict);
      EXPECT_FALSE(conflict.empty());
      f.arr->cancel_until(0);
      f.arr->pop();
    }
  }
}

TEST(ArrSolver, RegistrationCountsTermsPerAtom)
{
  Fixture f;
  arr::WeakEqSolver& e = f.engine();
  Term *a = f.arrays[0], *b = f.arrays[1], *i = f.indices[0], *x = f.elements[0];
  Term* w = f.write(a, i, x);
  Term* atom1 = f.eq(w, b);
  Term* atom2 = f.eq(f.read(w, i), x);
  e.tell_atom(atom1);
  e.tell_atom(atom2);
  EXPECT_EQ(e.array_terms().at(w), 2u);
  EXPECT_EQ(e.writes().at(w), 2u);
  EXPECT_EQ(e.writes_over().at(a).at(w), 2u);
  // one write lemma for the write told twice
  EXPECT_EQ(f.take_lemmas(), std::vector<std::string>{"(= (select (store a i x) i) x)"});
  e.remove_atom(atom1);
  EXPECT_EQ(e.array_terms().at(w), 1u);
  e.remove_atom(atom2);
  EXPECT_EQ(e.array_terms().count(w), 0u);
  EXPECT_TRUE(e.writes().empty());
  EXPECT_TRUE(e.reads_of().empty());
  EXPECT_TRUE(e.reads().empty());
  EXPECT_TRUE(e.writes_over().empty());
  // told anew, the write gets its lemma again
  e.tell_atom(atom1);
  EXPECT_EQ(f.take_lemmas().size(), 1u);
  // completion queues nothing while the lemma is in force, and queues it
  // again once it is retracted
  EXPECT_FALSE(e.instantiate_write_lemmas());
  f.arr->retract_lemma(w);
  EXPECT_TRUE(e.instantiate_write_lemmas());
  EXPECT_EQ(f.take_lemmas().size(), 1u);
  EXPECT_EQ(e.collect_stats()[0], std::make_pair(std::string("write lemmas added"), std::string("3")));

  // f(c, c) records the last position; ite arguments are not walked
  TermManager& tm = f.tm;
  Symbol* g = tm.declare_symbol("g", tm.get_function_type({f.A, f.A}, f.E));
  TermList args = {f.arrays[2], f.arrays[2]};
  Term* app = tm.make_uninterpreted_function(g, args);
  Term* p = f.constant("p", tm.bool_type);
  Term* ite = tm.make_term_ite(p, f.arrays[3], f.write(f.arrays[3], i, x));
  EXPECT_TRUE(e.tell_atom(f.eq(app, x)));
  EXPECT_EQ(e.fun_arg_arrays().at(f.arrays[2]).at(app), 1u);
  EXPECT_TRUE(e.tell_atom(f.eq(ite, b)));
  EXPECT_EQ(e.array_terms().count(ite), 1u);
  EXPECT_EQ(e.array_terms().count(f.arrays[3]), 0u);
  // an atom without array vocabulary is passed
  EXPECT_FALSE(e.tell_atom(f.eq(x, f.elements[1])));
  // the function application's entry goes with the first removal
  e.tell_atom(f.eq(app, f.elements[1]));
  e.remove_atom(f.eq(app, x));
  EXPECT_EQ(e.fun_arg_arrays().count(f.arrays[2]), 0u);
}

TEST(ArrSolver, LemmaRecordsTraceAndStatistics)
{
  Fixture f;
  f.config.proof_generation = true;
  TermManager& tm = f.tm;
  arr::WeakEqSolver& e = f.engine();
  Term *a = f.arrays[0], *b = f.arrays[1];
  f.log.verbosity = 4;
  e.set_colorable_only(false);
  arr::WeakEqSolver::Lemma l1 = e.make_ext_lemma(a, b);
  arr::WeakEqSolver::Lemma l2 = e.make_ext_lemma(a, b);
  Term* eq = f.eq(a, b);
  const std::string k = ".idx" + std::to_string(eq->id);
  EXPECT_EQ(l1.literals, l2.literals);
  ASSERT_EQ(l1.literals.size(), 2u);
  EXPECT_EQ(text(tm, term_lit_atom(l1.literals[1])), "(= (select a " + k + ") (select b " + k + "))");
  EXPECT_EQ(l1.origin, eq);
  proof::Proof::release(l1.proof);
  proof::Proof::release(l2.proof);
  arr::WeakEqSolver::Lemma empty = e.make_const_lemma(tm.true_term, tm.false_term);
  EXPECT_TRUE(empty.literals.empty());
  proof::Proof::release(empty.proof);
  // delivery: the record's literals, the trace line, the origin and flags
  arr::WeakEqSolver::Lemma row = e.make_row_lemma(f.write(a, f.indices[0], f.elements[0]), f.indices[1]);
  const TermLitList row_literals = row.literals;
  proof::Proof::release(row.proof);
  TermLitList out;
  f.arr->tell_atom(f.eq(f.write(a, f.indices[0], f.elements[0]), b));
  f.trace.str("");
  LemmaRecord r = f.arr->get_lemma(out);
  EXPECT_EQ(r.flags, 1u);
  EXPECT_EQ(r.handle, f.write(a, f.indices[0], f.elements[0]));
  EXPECT_EQ(f.trace.str(), "ARR - LEMMA: [ (= (select (store a i x) i) x) ]\n");
  proof::Proof* p = f.arr->get_lemma_proof(r.handle);
  std::string rule;
  TermList hyps;
  EXPECT_TRUE(f.arr->describe_proof(p, rule, hyps));
  EXPECT_EQ(rule, "arr-write");
  EXPECT_EQ(hyps.size(), 2u);
  proof::Proof::release(p);
  EXPECT_EQ(f.arr->get_lemma_proof(nullptr), nullptr);
  const TheorySolver::Statistics stats = f.arr->get_statistics();
  const TheorySolver::Statistics expected = {{"write lemmas added", "1"},
                                             {"row lemmas added", "1"},
                                             {"ext lemmas added", "2"},
                                             {"const lemmas added", "1"}};
  EXPECT_EQ(stats, expected);
  // a negated literal prints inside (not ...)
  e.set_colorable_only(true);
  f.trace.str("");
  arr::WeakEqSolver::Lemma c = e.make_const_lemma(eq, f.eq(f.elements[0], f.elements[1]));
  proof::Proof::release(c.proof);
  c.proof = nullptr;
  const_cast<std::deque<arr::WeakEqSolver::Lemma>&>(e.pending_lemmas()).push_back(c);
  r = f.arr->get_lemma(out);
  EXPECT_EQ(r.flags, 9u);
  EXPECT_EQ(f.trace.str(), "ARR - LEMMA: [ (not (= a b)) (= x y) ]\n");
  EXPECT_EQ(row_literals.size(), 2u);
}

TEST(ArrSolver, ProofRules)
{
  Fixture f;
  TermManager& tm = f.tm;
  Term* p = f.eq(f.elements[0], f.elements[1]);
  Term* q = f.eq(f.elements[1], f.elements[2]);
  TermLitList clause = {make_term_lit(p, true), make_term_lit(q, false)};
  struct Case {
    proof::Proof* proof;
    const char* rule;
    size_t children;
  } cases[] = {
      {new arr::WriteProof(f.write(f.arrays[0], f.indices[0], f.elements[0]), f.indices[0]), "arr-write", 2},
      {new arr::ConstProof(p, q), "arr-const", 2},
      {new arr::ExtProof(f.arrays[0], f.arrays[1], f.indices[2]), "arr-ext", 3},
      {new arr::ExtProof(f.arrays[0], f.arrays[1], nullptr), "arr-ext", 2},
      {new arr::RoWProof(clause), "arr-row", 2},
  };
  for (const Case& c : cases) {
    std::string rule;
    TermList hyps;
    EXPECT_TRUE(f.arr->describe_proof(c.proof, rule, hyps));
    EXPECT_EQ(rule, c.rule);
    EXPECT_EQ(hyps.size(), c.children) << rule;
    for (Term* h : hyps) EXPECT_NE(h, nullptr);
    if (rule == "arr-row") {
      EXPECT_EQ(hyps[0], tm.make_not(p));
      EXPECT_EQ(hyps[1], q);
    }
    // the proof manager is not in this build: a loud error, not a node
    EXPECT_THROW(f.arr->build_proof_node(nullptr, c.proof), TheorySolver::error);
    proof::Proof::release(c.proof);
  }
  proof::Proof other;
  std::string rule;
  TermList hyps;
  EXPECT_FALSE(f.arr->describe_proof(&other, rule, hyps));
  EXPECT_EQ(f.arr->build_proof_node(nullptr, &other), nullptr);
  EXPECT_EQ(f.arr->build_proof_node(nullptr, nullptr), nullptr);
}

/* b = store(a, i, x), y = b[j], z = a[j], y != z, i != j: the read over
   write lemma along the path. */
TEST(ArrSolver, FinalCheckBuildsItsModelAndPropagatesReads)
{
  Fixture f;
  Term *a = f.arrays[0], *b = f.arrays[1], *i = f.indices[0], *j = f.indices[1];
  Term *x = f.elements[0], *y = f.elements[1], *z = f.elements[2];
  f.euf->new_decision_level();
  f.assume(f.eq(b, f.write(a, i, x)));
  f.assume(f.eq(y, f.read(b, j)));
  f.assume(f.eq(z, f.read(a, j)));
  f.assume(f.eq(y, z), false);
  f.take_lemmas();  // the write lemma
  // a check during the search does nothing
  EXPECT_TRUE(f.arr->check(true));
  EXPECT_FALSE(f.arr->has_lemma());
  // the final check works although nobody built the abstract model
  EXPECT_FALSE(f.arr->abstract_model_built());
  EXPECT_TRUE(f.arr->check(false));
  const std::vector<std::string> lemmas = f.take_lemmas();
  ASSERT_FALSE(lemmas.empty());
  EXPECT_NE(lemmas[0].find("(= j i)"), std::string::npos) << lemmas[0];
  EXPECT_NE(lemmas[0].find("!(= b (store a i x))"), std::string::npos) << lemmas[0];
  // with the index equal to the write's, the path is blocked
  Fixture g;
  g.euf->new_decision_level();
  g.assume(g.eq(g.arrays[1], g.write(g.arrays[0], g.indices[0], g.elements[0])));
  g.assume(g.eq(g.elements[1], g.read(g.arrays[1], g.indices[1])));
  g.assume(g.eq(g.elements[2], g.read(g.arrays[0], g.indices[1])));
  g.assume(g.eq(g.indices[0], g.indices[1]));
  g.take_lemmas();
  g.arr->check(false);
  for (const std::string& l : g.take_lemmas()) EXPECT_EQ(l.find("(select a j)"), std::string::npos) << l;
}

TEST(ArrSolver, ConstantArraysAndFrugalLemmas)
{
  // const(x) = b, y = b[i], y != x: the direct lemma
  Fixture f;
  TermManager& tm = f.tm;
  Term* cx = tm.make_array_const(f.A, f.elements[0]);
  f.euf->new_decision_level();
  f.assume(f.eq(cx, f.arrays[1]));
  f.assume(f.eq(f.elements[1], f.read(f.arrays[1], f.indices[0])));
  f.assume(f.eq(f.elements[1], f.elements[0]), false);
  f.arr->check(false);
  std::vector<std::string> lemmas = f.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(lemmas[0], "!(= b ((as const (Array |I| |E|)) x)) | (= x (select b i))");
  // a read of the constant array itself
  Fixture g;
  Term* gx = g.tm.make_array_const(g.A, g.elements[0]);
  g.euf->new_decision_level();
  g.assume(g.eq(g.elements[1], g.read(gx, g.indices[0])));
  g.assume(g.eq(g.elements[1], g.elements[0]), false);
  g.arr->check(false);
  EXPECT_EQ(g.take_lemmas(), std::vector<std::string>{"(= x (select ((as const (Array |I| |E|)) x) i))"});
  // const(x) = const(y) with x != y and no read or write: the values must
  // agree all the same (also for constant arrays of arrays, const(a) =
  // const(b) with a != b)
  for (bool nested : {false, true}) {
    Fixture c;
    Term* x = nested ? c.arrays[0] : c.elements[0];
    Term* y = nested ? c.arrays[1] : c.elements[1];
    Type* t = nested ? c.tm.get_array_type(c.I, c.A) : c.A;
    Term* kx = c.tm.make_array_const(t, x);
    Term* ky = c.tm.make_array_const(t, y);
    c.euf->new_decision_level();
    c.assume(c.eq(kx, ky));
    c.assume(c.eq(x, y), false);
    c.arr->check(false);
    // one from the search of each constant array
    const std::string premise = " | !(= " + text(c.tm, kx) + " " + text(c.tm, ky) + ")";
    const std::string xn = text(c.tm, x), yn = text(c.tm, y);
    EXPECT_EQ(c.take_lemmas(), (std::vector<std::string>{"(= " + yn + " " + xn + ")" + premise,
                                                         "(= " + xn + " " + yn + ")" + premise}));
  }
  // mode 2: a read a[j] and the write store(a, i, x) give one lemma
  Fixture h(2);
  Term* w = h.write(h.arrays[0], h.indices[0], h.elements[0]);
  h.euf->new_decision_level();
  h.assume(h.eq(h.arrays[1], w));
  h.assume(h.eq(h.elements[1], h.read(h.arrays[0], h.indices[1])));
  h.take_lemmas();
  h.arr->check(false);
  lemmas = h.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(lemmas[0], "(= j i) | (= (select a j) (select (store a i x) j))");
  h.arr->check(false);
  for (const std::string& l : h.take_lemmas()) EXPECT_NE(l, lemmas[0]);
}

TEST(ArrSolver, ConstantArraysOfDifferentValuesInOneClass)
{
  // const(x) = const(y), directly or through a, with no read or write
  // around: their values must be equal; each constant array's search
  // finds the other
  for (bool through_array : {false, true}) {
    SCOPED_TRACE(through_array);
    Fixture f;
    Term* cx = f.tm.make_array_const(f.A, f.elements[0]);
    Term* cy = f.tm.make_array_const(f.A, f.elements[1]);
    f.euf->new_decision_level();
    if (through_array) {
      f.assume(f.eq(cx, f.arrays[0]));
      f.assume(f.eq(f.arrays[0], cy));
    } else {
      f.assume(f.eq(cx, cy));
    }
    f.arr->check(false);
    const std::vector<std::string> lemmas = f.take_lemmas();
    ASSERT_EQ(lemmas.size(), 2u);
    const std::vector<std::string> premises =
        through_array ? std::vector<std::string>{"!(= ((as const (Array |I| |E|)) x) a)",
                                                 "!(= a ((as const (Array |I| |E|)) y))"}
                      : std::vector<std::string>{"!(= ((as const (Array |I| |E|)) x) ((as const (Array |I| |E|)) y))"};
    for (const std::string& l : lemmas) {
      EXPECT_TRUE(l.find("(= y x) | ") == 0 || l.find("(= x y) | ") == 0) << l;
      for (const std::string& p : premises) EXPECT_NE(l.find(p), std::string::npos) << l;
    }
    // with the values merged nothing is left to say
    f.assume(f.eq(f.elements[0], f.elements[1]));
    f.arr->check(false);
    EXPECT_TRUE(f.take_lemmas().empty());
  }
}

TEST(ArrSolver, ExtensionalityAndWitnesses)
{
  // b = store(a, i, x) with a != b: one lemma on the pair, then none
  Fixture f;
  f.euf->new_decision_level();
  f.assume(f.eq(f.arrays[1], f.write(f.arrays[0], f.indices[0], f.elements[0])));
  f.assume(f.eq(f.arrays[0], f.arrays[1]), false);
  f.take_lemmas();
  f.arr->check(false);
  std::vector<std::string> lemmas = f.take_lemmas();
  ASSERT_EQ(lemmas.size(), 1u);
  // on the representatives of the pair's classes
  EXPECT_EQ(lemmas[0].find("(= a (store a i x)) | !(= (select a .idx"), 0u) << lemmas[0];
  f.arr->check(false);
  EXPECT_TRUE(f.take_lemmas().empty());
  EXPECT_EQ(f.engine().ext_pairs().size(), 1u);
  // an asserted disequality whose atom occurs only positively in the
  // input needs no lemma (polarity 2); in both polarities it gets one
  for (bool both : {false, true}) {
    Fixture g;
    PolarityChecker polarity(&g.tm);
    Term* diseq = g.eq(g.arrays[0], g.arrays[1]);
    polarity.add_literal(diseq, false);
    if (both) polarity.add_literal(diseq, true);
    g.arr->set_polarity_checker(&polarity);
    g.euf->new_decision_level();
    g.assume(g.eq(g.arrays[1], g.write(g.arrays[0], g.indices[0], g.elements[0])));
    g.assume(diseq, false);
    g.take_lemmas();
    g.arr->check(false);
    EXPECT_EQ(g.take_lemmas().size(), both ? 1u : 0u);
  }
  // c != d in two weak classes: no lemma without models, one with
  for (bool models : {false, true}) {
    Fixture g(0, models);
    struct NoValues : arr::ModelComputer {
      bool update_models() override { return false; }
      Term* get_value(Term*) override { return nullptr; }
      int32_t get_value_level(Term*) override { return -1; }
      Term* get_default_value(Type*) override { return nullptr; }
      void add_shared_term(Term*) override {}
    } computer;
    g.arr->set_model_computer(&computer);
    g.euf->new_decision_level();
    g.assume(g.eq(g.arrays[2], g.arrays[3]), false);
    g.arr->check(false);
    EXPECT_EQ(g.take_lemmas().size(), models ? 1u : 0u);
  }
  // a witness: c[i] != d[i] already tells c and d apart
  Fixture h;
  h.euf->new_decision_level();
  h.assume(h.eq(h.arrays[1], h.write(h.arrays[0], h.indices[0], h.elements[0])));
  h.assume(h.eq(h.arrays[0], h.arrays[1]), false);
  h.assume(h.eq(h.read(h.arrays[0], h.indices[1]), h.read(h.arrays[1], h.indices[1])), false);
  h.take_lemmas();
  h.arr->check(false);
  for (const std::string& l : h.take_lemmas()) EXPECT_EQ(l.find("(= a b) |"), std::string::npos) << l;
}

/* A termination test that fires at its second poll. */
struct StopAtSecond : TerminationTest {
  bool active() const override { return true; }
  void check() override
  {
    if (++polls == 2) throw terminated("stop");
  }
  int polls = 0;
};

TEST(ArrSolver, TerminationKeepsQueuedLemmas)
{
  Fixture f;
  f.config.proof_generation = true;
  f.config.theory.arr.lazy_lemmas = false;
  Term *a = f.arrays[0], *b = f.arrays[1], *i = f.indices[0];
  f.euf->new_decision_level();
  f.assume(f.eq(b, f.write(a, i, f.elements[0])));
  // two reads that each conflict along the write
  f.assume(f.eq(f.elements[1], f.read(b, f.indices[1])));
  f.assume(f.eq(f.elements[2], f.read(a, f.indices[1])));
  f.assume(f.eq(f.elements[1], f.elements[2]), false);
  f.take_lemmas();
  StopAtSecond stop;
  f.arr->set_termination_test(&stop);
  f.arr->build_abstract_model();
  // polls: write completion, constants, then one per read (by id: the
  // write's own read, blocked at its index; b[j], which queues a lemma;
  // a[j], where the test fires)
  stop.polls = -3;
  EXPECT_THROW(f.engine().check(false), TerminationTest::terminated);
  // the lemma of the first read stays queued (its proof is freed with it)
  EXPECT_TRUE(f.arr->has_lemma());
}

/* The model computer of the model builder's tests: fixed values. */
struct FixedValues : arr::ModelComputer {
  bool update_models() override { return false; }
  Term* get_value(Term* t) override
  {
    auto e = values.find(t);
    return e != values.end() ? e->second : nullptr;
  }
  int32_t get_value_level(Term*) override { return -1; }
  Term* get_default_value(Type* t) override { return tm->make_array_const(t, default_element); }
  void add_shared_term(Term*) override {}
  TermManager* tm = nullptr;
  Term* default_element = nullptr;
  std::map<Term*, Term*> values;
};

TEST(ArrSolver, ModelBuilderValuesAndTraces)
{
  Fixture f(0, true);
  TermManager& tm = f.tm;
  // arrays over Int, so that index values are numerals
  Type* AI = tm.get_array_type(tm.int_type, f.E);
  Term* a = f.constant("p", AI);
  Term* b = f.constant("q", AI);
  Term* one = tm.make_number(Number(1));
  Term* three = tm.make_number(Number(3));
  Term* i = f.constant("n", tm.int_type);
  Term* j = f.constant("m", tm.int_type);
  Term *r1 = f.read(a, i), *r2 = f.read(a, j);
  FixedValues values;
  values.tm = &tm;
  values.default_element = f.elements[0];
  values.values = {{i, three}, {j, one}, {r1, f.elements[1]}, {r2, f.elements[2]}};
  euf::Solver* egraph = f.euf->get_egraph();
  egraph->add_term(a);
  egraph->add_term(b);
  Logger log;
  std::ostringstream out;
  log.out = &out;
  log.verbosity = 5;
  log.set_all_sections(true);
  arr::ModelBuilder builder(&tm, &values, egraph);
  builder.set_logger(&log);
  builder.add_class_read(r1, a);
  builder.add_class_read(r2, a);
  builder.add_class_read(r2, a);
  builder.build_model();
  EXPECT_NE(out.str().find("ARR - ModelBuilder - CCLASS[0]: [ p ]\nARR - ModelBuilder - BASE: <NULL>\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("ARR - ModelBuilder - READ: 0 -> [ (select p n) (select p m) (select p m) ]\n"),
            std::string::npos)
      << out.str();
  // the smallest index value outermost, the read recorded twice once
  Term* base = tm.make_array_const(AI, f.elements[0]);
  EXPECT_EQ(builder.get_model_value(a),
            tm.make_array_write(tm.make_array_write(base, three, f.elements[1]), one, f.elements[2]));
  // no reads: the default array; a write over a constant array is its base
  EXPECT_EQ(builder.get_model_value(b), base);
  Term* c0 = tm.make_array_const(AI, f.elements[1]);
  Term* w = f.write(f.write(c0, i, f.elements[0]), j, f.elements[2]);
  egraph->add_term(w);
  builder.build_model();
  values.values[f.read(w, i)] = f.elements[0];
  EXPECT_EQ(builder.get_model_value(w), c0);
  // a read whose element is the default adds no write
  builder.add_class_read(f.read(w, i), w);
  builder.build_model();
  EXPECT_EQ(builder.get_model_value(w), tm.make_array_write(c0, three, f.elements[0]));
  values.values[f.read(w, i)] = f.elements[1];
  EXPECT_EQ(builder.get_model_value(w), c0);
  EXPECT_EQ(builder.get_model_value(f.elements[0]), nullptr);
}

TEST(ArrSolver, DumpAndEquality)
{
  Fixture f;
  std::ostringstream empty;
  f.engine().dump(empty);
  EXPECT_EQ(empty.str(), "BEGIN ARRAY DUMP\nARRAYS:\nBOWTIE:\nREADS:\nEND ARRAY DUMP\n");
  f.tell(f.eq(f.read(f.arrays[0], f.indices[0]), f.elements[0]));
  std::ostringstream one;
  f.engine().dump(one);
  EXPECT_EQ(one.str(), "BEGIN ARRAY DUMP\nARRAYS:\n  a\nBOWTIE:\nREADS:\n  a:\n    (select a i)\nEND ARRAY DUMP\n");
  EXPECT_EQ(f.arr->are_equal_in_model(f.arrays[0], f.arrays[0]), MODEL_TRUE);
  EXPECT_EQ(f.arr->are_equal_in_model(f.arrays[0], f.read(f.arrays[0], f.indices[0])), MODEL_FALSE);
}

}  // namespace
