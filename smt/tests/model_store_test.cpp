/* The model store: evaluation of random terms under random models
   against the reference evaluator, completion of partial models, the
   reversal of free-coded applications, the model semantics of the value
   simplifier and root selector, and the ad hoc calculators. */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/PolarityChecker.h"
#include "smt/RewriteTrail.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/euf/EGraph.h"
#include "smt/model/AdHocCalculators.h"
#include "smt/model/ModelSimplifier.h"
#include "smt/model/ModelStore.h"
#include "smt/model/SolverModelSource.h"
#include "smt/simp/StdTermSimplifier.h"
#include "smt/tests/term_eval.h"

using namespace tblt;
using namespace tblt::adhoccalculator;

namespace {

/* The search side of a satisfiable check, written by the test: the atoms
   with their truth values and the theory values of terms. */
struct FakeSearch : ModelStore::Search {
  std::vector<Term*> atoms;
  std::vector<int> values;
  std::map<Term*, Term*> theory;
  bool theories = true;
  TheoryConfig config;
  uint32_t num_vars() const override { return (uint32_t)atoms.size(); }
  Term* frozen_term(int32_t v) const override { return atoms[v]; }
  int truth_value(int32_t v) const override { return values[v]; }
  bool has_theories() const override { return theories; }
  Term* theory_value(Term* t) override
  {
    auto it = theory.find(t);
    return it == theory.end() ? t : it->second;
  }
  const TheoryConfig* theory_options() const override { return &config; }
  void add_atom(Term* t, bool b)
  {
    atoms.push_back(t);
    values.push_back(b ? 1 : 0);
  }
};

struct FreeSet : ModelStore::FreeTerms {
  std::set<Term*> terms;
  bool is_free(Term* t) override { return terms.count(t) != 0; }
};

/* A store over the fake search, its theory part built, for the unit
   cases that need a model e-graph. */
struct StoreFixture : ::testing::Test {
  TermManager tm;
  FakeSearch search;
  FreeSet free;
  RewriteTrail trail;
  std::unique_ptr<ModelStore> store;
  Type* bv8 = nullptr;
  void SetUp() override { bv8 = tm.get_bv_type(8); }
  Term* var(const std::string& name, Type* t) { return tm.make_constant(tm.declare_symbol(name, t)); }
  Term* bv(long v, uint64_t w = 8) { return tm.make_bv_number(Number(v), w); }
  void build()
  {
    store.reset(new ModelStore(&tm, &trail, &free, &search, nullptr, nullptr));
    store->build_dpll_model();
    store->build_theory_model();
  }
  Term* value(Term* t) { return store->get_normalized(t, false); }
};

// ---------------------------------------------------------------------------
// Random terms

/* Small random terms over Bool, Int, Real, 8-bit vectors, uninterpreted
   functions and if-then-else. */
class Gen {
 public:
  Gen(TermManager& tm, uint32_t seed) : tm_(tm), rng_(seed)
  {
    bv8_ = tm.get_bv_type(8);
    for (int i = 0; i < 3; ++i) {
      leaves_[B].push_back(tm.make_constant(tm.declare_symbol("p" + std::to_string(i), tm.bool_type)));
      leaves_[I].push_back(tm.make_constant(tm.declare_symbol("i" + std::to_string(i), tm.int_type)));
      leaves_[R].push_back(tm.make_constant(tm.declare_symbol("r" + std::to_string(i), tm.real_type)));
      leaves_[V].push_back(tm.make_constant(tm.declare_symbol("v" + std::to_string(i), bv8_)));
    }
    arr_ = tm.get_array_type(tm.int_type, tm.int_type);
    for (int i = 0; i < 2; ++i)
      leaves_[A].push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), arr_)));
    f_ = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
    g_ = tm.declare_symbol("g", tm.get_function_type({bv8_}, bv8_));
    h_ = tm.declare_symbol("h", tm.get_function_type({tm.real_type, tm.real_type}, tm.real_type));
  }
  enum S { B = 0, I, R, V, A };
  /* A random array value: a constant array, perhaps under one write. */
  Term* array_value()
  {
    Term* v = tm_.make_array_const(arr_, tm_.make_number(Number((long)pick(5) - 2)));
    if (pick(2) == 0)
      v = tm_.make_array_write(v, tm_.make_number(Number((long)pick(5) - 2)),
                               tm_.make_number(Number((long)pick(5) + 3)));
    return v;
  }
  Term* make(S s, int depth)
  {
    if (depth == 0 || pick(4) == 0) return leaf(s);
    switch (s) {
      case B:
        switch (pick(9)) {
          case 0: return tm_.make_and(make(B, depth - 1), make(B, depth - 1));
          case 1: return tm_.make_or(make(B, depth - 1), make(B, depth - 1));
          case 2: return tm_.make_not(make(B, depth - 1));
          case 3: return tm_.make_iff(make(B, depth - 1), make(B, depth - 1));
          case 4: return tm_.make_leq(make(I, depth - 1), make(I, depth - 1));
          case 5: return tm_.make_leq(make(R, depth - 1), make(R, depth - 1));
          case 6: return tm_.make_equal(make(I, depth - 1), make(I, depth - 1));
          case 7: return tm_.make_bv_ult(make(V, depth - 1), make(V, depth - 1));
          default: return tm_.make_equal(make(V, depth - 1), make(V, depth - 1));
        }
      case I:
      case R: {
        S t = s;
        switch (pick(6)) {
          case 4:
            if (s == I) return tm_.make_array_read(make(A, depth - 1), make(I, depth - 1));
            return tm_.make_plus(make(t, depth - 1), make(t, depth - 1));
          case 0: return tm_.make_plus(make(t, depth - 1), make(t, depth - 1));
          case 1: return tm_.make_times(make(t, depth - 1), make(t, depth - 1));
          case 2: return tm_.make_term_ite(make(B, depth - 1), make(t, depth - 1), make(t, depth - 1));
          default: {
            if (s == I) {
              TermList a{make(I, depth - 1)};
              return tm_.make_uninterpreted_function(f_, a);
            }
            TermList a{make(R, depth - 1), make(R, depth - 1)};
            return tm_.make_uninterpreted_function(h_, a);
          }
        }
      }
      case A:
        return tm_.make_array_write(make(A, depth - 1), make(I, depth - 1), make(I, depth - 1));
      default:
        switch (pick(6)) {
          case 0: return tm_.make_bv_add(make(V, depth - 1), make(V, depth - 1));
          case 1: return tm_.make_bv_mul(make(V, depth - 1), make(V, depth - 1));
          case 2: return tm_.make_bv_xor(make(V, depth - 1), make(V, depth - 1));
          case 3: return tm_.make_term_ite(make(B, depth - 1), make(V, depth - 1), make(V, depth - 1));
          case 4: return tm_.make_bv_concat(tm_.make_bv_extract(3, 0, make(V, depth - 1)),
                                            tm_.make_bv_extract(7, 4, make(V, depth - 1)));
          default: {
            TermList a{make(V, depth - 1)};
            return tm_.make_uninterpreted_function(g_, a);
          }
        }
    }
  }
  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }
  std::mt19937_64& rng() { return rng_; }
  const std::vector<Term*>& leaves(S s) { return leaves_[s]; }

 private:
  Term* leaf(S s)
  {
    if (s != B && s != A && pick(3) == 0) {
      long k = (long)pick(7) - 3;
      if (s == V) return tm_.make_bv_number(Number((long)pick(256)), 8);
      if (s == R) return tm_.make_number(Number(k) / Number(2L));
      return tm_.make_number(Number(k));
    }
    if (s == B && pick(8) == 0) return pick(2) ? tm_.true_term : tm_.false_term;
    return leaves_[s][pick(leaves_[s].size())];
  }
  TermManager& tm_;
  std::mt19937_64 rng_;
  Type* bv8_;
  Type* arr_ = nullptr;
  Symbol *f_, *g_, *h_;
  std::vector<Term*> leaves_[5];
};

/* The term of a reference value. */
Term* to_term(TermManager& tm, Term* t, const term_eval::Value& v)
{
  uint64_t w = 0;
  if (t->get_type() == tm.bool_type) return v.b ? tm.true_term : tm.false_term;
  if (tm.is_bv_type(t->get_type(), &w)) return tm.make_bv_number(Number((long)(uint64_t)v.bv), w);
  return tm.make_number(v.n);
}

void subterms(Term* t, std::set<Term*>& out)
{
  std::vector<Term*> stack{t};
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (!out.insert(u).second) continue;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
}

bool is_atom(TermManager& tm, Term* t)
{
  if (t->get_type() != tm.bool_type) return false;
  Symbol* s = t->symbol;
  return s != tm.and_symbol && s != tm.or_symbol && s != tm.not_symbol && s != tm.iff_symbol &&
         s != tm.true_symbol && s != tm.false_symbol;
}

#ifdef NDEBUG
const int kRounds = 300;
#else
const int kRounds = 30;
#endif

/* A full model: the search gives the truth of every atom and the value of
   every free constant, application and if-then-else under the reference
   model; every subterm evaluates to the reference value, and the formula
   (the generated one or its negation, whichever holds) validates. */
TEST(ModelStoreRandom, FullModelsEvaluateLikeTheReference)
{
  for (int round = 0; round < kRounds; ++round) {
    TermManager tm;
    Gen gen(tm, 1000 + round);
    Term* f = gen.make(Gen::B, 4);
    term_eval::Evaluator ev(tm);
    ev.declare_all(f);
    ev.randomize(gen.rng());
    FakeSearch search;
    for (Term* a : gen.leaves(Gen::A)) {
      Term* v = gen.array_value();
      ev.set(a, ev.eval(v));
      search.theory[a] = v;
    }
    Term* formula = ev.eval(f).b ? f : tm.make_not(f);
    std::set<Term*> all;
    subterms(formula, all);
    for (Term* t : all) {
      if (is_atom(tm, t)) search.add_atom(t, ev.eval(t).b);
      bool interesting = tm.is_variable(t->symbol) || tm.is_uninterpreted_function(t->symbol) ||
                         tm.is_term_ite(t->symbol);
      if (interesting && t->get_type() != tm.bool_type && !tm.is_array_type(t->get_type()))
        search.theory[t] = to_term(tm, t, ev.eval(t));
    }
    ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
    store.add_formula(formula);
    store.build_dpll_model();
    ASSERT_TRUE(store.check_model()) << term_to_string(formula);
    for (Term* t : all) {
      Term* v = store.get_value(t);
      ASSERT_TRUE(tm.is_value(v, true)) << term_to_string(t) << " -> " << term_to_string(v);
      EXPECT_EQ(ev.eval(v), ev.eval(t))
          << "round " << round << ": " << term_to_string(t) << " in " << term_to_string(formula);
    }
  }
}

/* A partial model: only some constants are fixed (through equality atoms
   the search made true); every term still gets a value, and those values
   agree with the reference evaluator run on the values the store chose
   for the constants. */
TEST(ModelStoreRandom, PartialModelsAreCompletedConsistently)
{
  for (int round = 0; round < kRounds; ++round) {
    TermManager tm;
    Gen gen(tm, 5000 + round);
    FakeSearch search;
    for (Gen::S s : {Gen::I, Gen::R, Gen::V})
      for (Term* c : gen.leaves(s))
        if (gen.pick(2) == 0) {
          Term* v = s == Gen::V ? tm.make_bv_number(Number((long)gen.pick(256)), 8)
                                : tm.make_number(Number((long)gen.pick(9) - 4));
          search.add_atom(tm.make_equal(c, v), true);
        }
    for (Term* p : gen.leaves(Gen::B))
      if (gen.pick(2) == 0) search.add_atom(p, gen.pick(2) == 0);
    // terms without uninterpreted functions: the reference fixes those
    std::vector<Term*> terms;
    while (terms.size() < 4) {
      Term* t = gen.make(Gen::S(gen.pick(4)), 3);
      std::set<Term*> sub;
      subterms(t, sub);
      bool uf = false;
      for (Term* u : sub) uf = uf || tm.is_uninterpreted_function(u->symbol);
      if (!uf) terms.push_back(t);
    }
    ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
    for (size_t i = 0; i < search.atoms.size(); ++i)
      store.add_formula(search.values[i] ? search.atoms[i] : tm.make_not(search.atoms[i]));
    store.build_dpll_model();
    term_eval::Evaluator ev(tm);
    std::map<Term*, Term*> values;
    for (Term* t : terms) {
      std::set<Term*> sub;
      subterms(t, sub);
      for (Term* u : sub) {
        Term* v = store.get_value(u);
        ASSERT_TRUE(tm.is_value(v, true)) << term_to_string(u) << " -> " << term_to_string(v);
        values[u] = v;
      }
    }
    for (auto& e : values)
      if (tm.is_variable(e.first->symbol)) ev.set(e.first, ev.eval(e.second));
    // the fixed constants kept their values
    for (size_t i = 0; i < search.atoms.size(); ++i) {
      Term* a = search.atoms[i];
      if (a->get_type() == tm.bool_type && tm.is_variable(a->symbol))
        EXPECT_EQ(store.get_value(a), search.values[i] ? tm.true_term : tm.false_term);
      else
        EXPECT_EQ(store.get_value(a->arg(0)), a->arg(1)) << term_to_string(a);
    }
    for (auto& e : values)
      EXPECT_EQ(ev.eval(e.second), ev.eval(e.first))
          << "round " << round << ": " << term_to_string(e.first);
  }
}

// ---------------------------------------------------------------------------
// The store

TEST(ModelStore, BooleanOnlyModelAnswersAtomsAndNothingElse)
{
  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  Term* r = tm.make_constant(tm.declare_symbol("r", tm.bool_type));
  FakeSearch search;
  search.theories = false;
  search.add_atom(p, true);
  search.add_atom(q, false);
  search.atoms.push_back(r);
  search.values.push_back(-1);
  ModelStore* store = new ModelStore(&tm, nullptr, nullptr, &search, nullptr, nullptr);
  Term* f = tm.make_and(p, tm.make_not(q));
  store->add_formula(f);
  store->build_dpll_model();
  EXPECT_EQ(store->get_value(p), tm.true_term);
  EXPECT_EQ(store->get_value(q), tm.false_term);
  EXPECT_EQ(store->get_value(r), r);
  EXPECT_EQ(store->get_value(f), f);
  EXPECT_TRUE(store->begin() == store->end());
  store->retain();
  store->release();
  EXPECT_EQ(store->reference_count(), 1);
  store->release();  // the last reference frees it (checked by the sanitizer)
}

TEST(ModelStore, ReadsTheDpllEnginesAssignment)
{
  // (p or q) and not p, solved by the DPLL engine: a Boolean-only model
  // through the adapter; r is not frozen and stays out of the model
  TermManager tm;
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  Term* r = tm.make_constant(tm.declare_symbol("r", tm.bool_type));
  DpllConfig config;
  DpllSolver dpll(config, &tm);
  int32_t vp = 0, vq = 0, vr = 0;
  dpll.get_var(p, vp);
  dpll.get_var(q, vq);
  dpll.get_var(r, vr);
  dpll.set_frozen(vp, true);
  dpll.set_frozen(vq, true);
  std::vector<int32_t> c1{2 * vp, 2 * vq}, c2{2 * vp + 1}, c3{2 * vr};
  dpll.add_clause(c1);
  dpll.add_clause(c2);
  dpll.add_clause(c3);
  ASSERT_TRUE(dpll.solve());
  SolverModelSource source(&dpll, nullptr, nullptr);
  ModelStore store(&tm, nullptr, nullptr, &source, nullptr, nullptr);
  store.build_dpll_model();
  EXPECT_EQ(store.get_value(p), tm.false_term);
  EXPECT_EQ(store.get_value(q), tm.true_term);
  EXPECT_EQ(store.get_value(r), r);
}

TEST(ModelStore, FreshConstantsGetDefaultValuesThatStay)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  Type* arr = tm.get_array_type(tm.int_type, tm.int_type);
  FakeSearch search;
  ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
  store.build_dpll_model();
  auto c = [&](const char* n, Type* t) { return tm.make_constant(tm.declare_symbol(n, t)); };
  Term* b = c("b", tm.bool_type);
  Term* i = c("i", tm.int_type);
  Term* x = c("x", tm.real_type);
  Term* v = c("v", tm.get_bv_type(4));
  Term* e = c("e", u);
  Term* a = c("a", arr);
  EXPECT_EQ(store.get_value(b), tm.false_term);
  EXPECT_EQ(store.get_value(i), tm.make_number(Number(0)));
  EXPECT_EQ(store.get_value(x), tm.make_number(Number(0)));
  EXPECT_EQ(store.get_value(v), tm.make_bv_number(Number(0), 4));
  Term* ev = store.get_value(e);
  EXPECT_EQ(std::string(ev->symbol->name), "@0.U");
  EXPECT_EQ(store.get_value(e), ev);
  Term* av = store.get_value(a);
  EXPECT_TRUE(tm.is_array_const(av->symbol)) << term_to_string(av);
  EXPECT_EQ(store.get_value(tm.make_array_read(a, i)), tm.make_number(Number(0)));
  // the same answers the second time
  EXPECT_EQ(store.get_value(b), tm.false_term);
  EXPECT_EQ(store.get_value(a), av);
}

TEST(ModelStore, ValueConstantNamesSkipNamesOfOtherSorts)
{
  TermManager tm;
  Type* u = tm.get_simple_type("U");
  tm.declare_symbol("@0.U", tm.int_type);
  FakeSearch search;
  ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
  store.build_dpll_model();
  Term* e = tm.make_constant(tm.declare_symbol("e", u));
  EXPECT_EQ(std::string(store.get_value(e)->symbol->name), "@1.U");
}

TEST(ModelStore, PolarityDecidesWhetherAnAtomBinds)
{
  // x <= 0 occurs only positively and the search left it false: with the
  // polarity checker the value binds nothing and the atom evaluates by x's
  // value (-3); without it the atom is bound to false
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* atom = tm.make_leq(x, tm.make_number(Number(0)));
  Term* formula = tm.make_or(atom, p);
  for (int with_checker = 0; with_checker < 2; ++with_checker) {
    PolarityChecker pc(&tm);
    pc.add_formula(formula);
    FakeSearch search;
    search.add_atom(atom, false);
    search.add_atom(p, true);
    search.theory[x] = tm.make_number(Number(-3));
    ModelStore store(&tm, nullptr, nullptr, &search, with_checker ? &pc : nullptr, nullptr);
    store.add_formula(formula);
    store.build_dpll_model();
    EXPECT_TRUE(store.check_model());
    EXPECT_EQ(store.get_value(atom), with_checker ? tm.true_term : tm.false_term);
  }
}

TEST(ModelStore, FalseFormulaMakesTheModelInvalid)
{
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  FakeSearch search;
  search.add_atom(tm.make_leq(x, tm.make_number(Number(1))), true);
  search.theory[x] = tm.make_number(Number(0));
  ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
  store.add_formula(tm.make_leq(tm.make_number(Number(1)), x));
  store.build_dpll_model();
  try {
    store.get_value(tm.make_plus(x, x));
    FAIL() << "no error";
  } catch (const ModelStore::error& e) {
    EXPECT_EQ(e.message(), "Invalid model");
  }
}

TEST(ModelStore, IterationListsOneRowPerValueTuple)
{
  TermManager tm;
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
  TermList ax{x}, ay{y};
  Term* fx = tm.make_uninterpreted_function(f, ax);
  Term* fy = tm.make_uninterpreted_function(f, ay);
  Term* two = tm.make_number(Number(2));
  FakeSearch search;
  Term* eq = tm.make_equal(fx, fy);
  search.add_atom(eq, true);
  search.theory = {{x, two}, {y, two}, {fx, tm.make_number(Number(7))}, {fy, tm.make_number(Number(7))}};
  ModelStore store(&tm, nullptr, nullptr, &search, nullptr, nullptr);
  store.add_formula(eq);
  store.build_dpll_model();
  std::vector<std::pair<Term*, Term*>> rows;
  for (auto it = store.begin(); it != store.end(); ++it) rows.push_back(*it);
  TermList a2{two};
  Term* f2 = tm.make_uninterpreted_function(f, a2);
  // ordered by symbol (f was declared first), then by term
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::make_pair(f2, tm.make_number(Number(7))));
  EXPECT_EQ(rows[1], std::make_pair(x, two));
  EXPECT_EQ(rows[2], std::make_pair(y, two));
}

/* A rewrite step of the free coder: the fresh variable stands for the
   application. */
struct FreeCodeStep : RewriteStep {
  Term* var;
  Term* app;
  FreeCodeStep(Term* v, Term* a) : var(v), app(a) {}
  void undo() override {}
  Term* get_lhs() const override { return var; }
  Term* get_rhs() const override { return app; }
  RewriteStep* clone() const override { return new FreeCodeStep(*this); }
  bool solves_rhs() const override { return true; }
};

TEST(ModelStore, FreeCodedApplicationsTakeTheirVariablesValue)
{
  // y := x + z was replaced by a fresh k with k = 200 in the search: the
  // store must choose x and z so that x + z is 200; and k2 := not p with
  // k2 true must make p false.
  TermManager tm;
  Type* bv8 = tm.get_bv_type(8);
  auto c = [&](const char* n, Type* t) { return tm.make_constant(tm.declare_symbol(n, t)); };
  Term *x = c("x", bv8), *z = c("z", bv8), *k = c("k", bv8), *p = c("p", tm.bool_type),
       *k2 = c("k2", tm.bool_type);
  Term* sum = tm.make_bv_add(x, z);
  FakeSearch search;
  Term* eq = tm.make_equal(k, tm.make_bv_number(Number(200), 8));
  search.add_atom(eq, true);
  search.add_atom(k2, true);
  FreeSet free;
  free.terms = {x, z, p};
  RewriteTrail trail;
  trail.record(FreeCodeStep(k, sum));
  trail.record(FreeCodeStep(k2, tm.make_not(p)));
  ModelStore store(&tm, &trail, &free, &search, nullptr, nullptr);
  store.add_formula(eq);
  store.add_formula(k2);
  store.build_dpll_model();
  EXPECT_EQ(store.get_value(sum), tm.make_bv_number(Number(200), 8));
  EXPECT_EQ(store.get_value(x), tm.make_bv_number(Number(200), 8));
  EXPECT_EQ(store.get_value(z), tm.make_bv_number(Number(0), 8));
  EXPECT_EQ(store.get_value(p), tm.false_term);
}

TEST(ModelStore, ReplacedOperatorWithoutCalculatorIsAnError)
{
  TermManager tm;
  Type* arr = tm.get_array_type(tm.int_type, tm.int_type);
  Term* a = tm.make_constant(tm.declare_symbol("a", arr));
  Term* i = tm.make_constant(tm.declare_symbol("i", tm.int_type));
  Term* k = tm.make_constant(tm.declare_symbol("k", tm.int_type));
  Term* read = tm.make_array_read(a, i);
  FakeSearch search;
  search.add_atom(tm.make_equal(k, tm.make_number(Number(5))), true);
  FreeSet free;
  free.terms = {a, i};
  RewriteTrail trail;
  trail.record(FreeCodeStep(k, read));
  ModelStore store(&tm, &trail, &free, &search, nullptr, nullptr);
  store.build_dpll_model();
  EXPECT_THROW(store.get_value(k), ModelStore::error);
}

// ---------------------------------------------------------------------------
// Value semantics and root selection

TEST(ModelTermSimplifier, DivisionByZeroFollowsTheConfiguredMode)
{
  TermManager tm;
  StdTermSimplifier std_simp(&tm);
  tm.simplifier = &std_simp;
  tm.simplification = true;
  TheoryConfig config;
  config.bv.div_by_zero_mode = 0;
  config.na.div_by_zero_mode = 0;
  auto b4 = [&](long v) { return tm.make_bv_number(Number(v), 4); };
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.real_type));
  {
    ModelTermSimplifier ms(&tm, &config);
    EXPECT_EQ(tm.make_bv_udiv(b4(10), b4(0)), b4(15));
    EXPECT_EQ(tm.make_bv_urem(b4(10), b4(0)), b4(10));
    EXPECT_EQ(tm.make_bv_sdiv(b4(10), b4(0)), b4(1));
    EXPECT_EQ(tm.make_bv_sdiv(b4(6), b4(0)), b4(15));
    EXPECT_EQ(tm.make_divide(x, tm.make_number(Number(0))), tm.make_number(Number(0)));
    Type* u = tm.get_simple_type("U");
    Term* a = tm.make_constant(tm.declare_symbol("@0.U", u));
    Term* b = tm.make_constant(tm.declare_symbol("@1.U", u));
    EXPECT_EQ(tm.make_equal(a, b), tm.false_term);
    EXPECT_EQ(tm.make_equal(a, a), tm.true_term);
  }
  EXPECT_EQ(tm.simplifier, &std_simp);
  config.bv.div_by_zero_mode = 1;
  ModelTermSimplifier ms(&tm, &config);
  Term* d = tm.make_bv_udiv(b4(10), b4(0));
  EXPECT_EQ(d, tm.make_bv_udiv(b4(10), b4(0)));
  tm.simplification = false;
}

TEST(ModelTermSimplifier, MinMaxOfOppositeZerosFollowsTheMode)
{
  TermManager tm;
  TheoryConfig config;
  Term* pz = tm.make_fp_number(Number(0), 3, 4);
  Term* nz = tm.make_fp_number(Number::pow2(7), 3, 4);
  struct Row {
    int mode;
    Term *min_pn, *min_np, *max_pn, *max_np;
  } rows[] = {{0, nz, nz, pz, pz}, {1, pz, pz, pz, pz}, {2, pz, nz, pz, nz}, {3, nz, pz, nz, pz}};
  tm.simplification = true;
  for (const Row& r : rows) {
    config.fp.minmax_zero_mode = r.mode;
    ModelTermSimplifier ms(&tm, &config);
    EXPECT_EQ(tm.make_fp_min(pz, nz), r.min_pn) << r.mode;
    EXPECT_EQ(tm.make_fp_min(nz, pz), r.min_np) << r.mode;
    EXPECT_EQ(tm.make_fp_max(pz, nz), r.max_pn) << r.mode;
    EXPECT_EQ(tm.make_fp_max(nz, pz), r.max_np) << r.mode;
  }
  config.fp.minmax_zero_mode = 4;
  ModelTermSimplifier ms(&tm, &config);
  EXPECT_FALSE(tm.is_number(tm.make_fp_min(pz, nz)->symbol));
  tm.simplification = false;
}

TEST(ModelRootSelector, ValuesAndSubtermsBecomeRoots)
{
  TermManager tm;
  euf::Solver graph(&tm);
  ModelRootSelector sel(&tm, &graph);
  graph.root_selector = &sel;
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
  auto c = [&](const char* n) { return tm.make_constant(tm.declare_symbol(n, tm.int_type)); };
  Term *x = c("x"), *y = c("y"), *z = c("z");
  TermList ax{x};
  Term* fx = tm.make_uninterpreted_function(f, ax);
  Term* three = tm.make_number(Number(3));
  for (Term* t : {tm.make_equal(y, z), tm.make_equal(z, three), tm.make_equal(fx, x)})
    graph.add_term(t);
  // a large class without a value meets a numeral: the numeral is the root
  graph.assert_atom(tm.make_equal(y, z), true);
  graph.assert_atom(tm.make_equal(z, three), true);
  EXPECT_EQ(graph.get_representative(y), three);
  // x and f(x): x occurs in f(x) and represents the class
  graph.assert_atom(tm.make_equal(fx, x), true);
  EXPECT_EQ(graph.get_representative(fx), x);
  // an if-then-else gives way to the other side
  Term* p = tm.make_constant(tm.declare_symbol("p", tm.bool_type));
  Term* ite = tm.make_term_ite(p, x, y);
  Term* w = c("w");
  EXPECT_TRUE(sel.prefers(w, ite));
  EXPECT_FALSE(sel.prefers(ite, w));
  EXPECT_EQ(sel.term_size(tm.make_plus(fx, fx)), 5u);
}

using Completion = StoreFixture;

TEST_F(Completion, EvaluationFoldsThroughRepresentatives)
{
  Term* x = var("x", tm.get_bv_type(4));
  Term* sum = tm.make_bv_add(x, bv(1, 4));
  search.add_atom(tm.make_equal(x, bv(2, 4)), true);
  build();
  StdTermSimplifier simp(&tm);
  tm.simplifier = &simp;
  tm.simplification = true;
  EXPECT_EQ(value(sum), bv(3, 4));
  // the result went into the graph: the sum's class holds the value
  EXPECT_EQ(store->get_graph()->get_representative(sum), bv(3, 4));
  EXPECT_EQ(value(tm.true_term), tm.true_term);
  tm.simplification = false;
  tm.simplifier = nullptr;
}

TEST_F(Completion, DistinctValuesOfAOneBitSort)
{
  Type* b1 = tm.get_bv_type(1);
  Term* x = var("x", b1);
  Term* y = var("y", b1);
  Term* z = var("z", b1);
  // x = 0, y = 1, and z differs from 0: z can only be 1
  search.add_atom(tm.make_equal(x, bv(0, 1)), true);
  search.add_atom(tm.make_equal(y, bv(1, 1)), true);
  search.add_atom(tm.make_equal(z, bv(0, 1)), false);
  build();
  EXPECT_EQ(value(z), bv(1, 1));
  Term* w = var("w", b1);
  store->assert_term(tm.make_equal(w, bv(0, 1)), false);
  store->assert_term(tm.make_equal(w, bv(1, 1)), false);
  try {
    store->assign_value(w, 0, true);
    FAIL() << "no error";
  } catch (const ModelStore::error& e) {
    EXPECT_EQ(e.message(), "Impossible to assign a concrete model value to " + term_to_shallow_string(w));
  }
}

TEST_F(Completion, ArraysGetConstantArraysOfFreshElements)
{
  Type* arr = tm.get_array_type(tm.int_type, tm.get_simple_type("U"));
  Term* a = var("a", arr);
  Term* b = var("b", arr);
  Term* c = var("c", arr);
  Term* d = var("d", arr);
  build();
  store->assign_value(a, 0, true);
  store->assign_value(b, 0, true);
  Term* va = value(a);
  Term* vb = value(b);
  ASSERT_TRUE(tm.is_array_const(va->symbol) && tm.is_array_const(vb->symbol));
  EXPECT_NE(va->arg(0), vb->arg(0));
  store->assign_value(c, 0, false);
  store->assign_value(d, 0, false);
  EXPECT_EQ(value(c), value(d));
}

// ---------------------------------------------------------------------------
// Ad hoc calculators

using Calc = StoreFixture;

template <class C>
std::string error_of(Calc& f, Term* t, Term* v)
{
  C c(&f.tm, f.store.get(), &f.free);
  try {
    c.compute(t, v);
  } catch (const AdHocCalculator::error& e) {
    return e.message();
  }
  return "";
}

TEST_F(Calc, BooleanConnectives)
{
  Term* p = var("p", tm.bool_type);
  Term* q = var("q", tm.bool_type);
  Term* r = var("r", tm.bool_type);
  free.terms = {p, q};
  build();
  AndAdHocCalculator(&tm, store.get(), &free).compute(tm.make_and(p, q), tm.false_term);
  EXPECT_EQ(store->get_assigned(p), tm.false_term);
  EXPECT_EQ(store->get_assigned(q), tm.false_term);
  Term* p2 = var("p2", tm.bool_type);
  Term* q2 = var("q2", tm.bool_type);
  Term* p3 = var("p3", tm.bool_type);
  Term* q3 = var("q3", tm.bool_type);
  free.terms.insert({p2, q2, p3, q3});
  OrAdHocCalculator(&tm, store.get(), &free).compute(tm.make_or(p2, q2), tm.true_term);
  EXPECT_EQ(store->get_assigned(p2), tm.true_term);
  EXPECT_EQ(store->get_assigned(q2), tm.true_term);
  IffAdHocCalculator(&tm, store.get(), &free).compute(tm.make_iff(p3, q3), tm.false_term);
  EXPECT_EQ(store->get_assigned(p3), tm.true_term);
  EXPECT_EQ(store->get_assigned(q3), tm.false_term);
  // a later assignment replaces the recorded value
  Term* s = var("s", tm.bool_type);
  NotAdHocCalculator calc(&tm, store.get(), &free);
  calc.set_value(s, tm.false_term);
  calc.set_value(s, tm.true_term);
  EXPECT_EQ(store->get_assigned(s), tm.true_term);
  // a fixed argument: r is neither free nor valued, so it is completed
  // (false) before the calculator refuses
  EXPECT_EQ(error_of<AndAdHocCalculator>(*this, tm.make_and(p, r), tm.true_term),
            "Error: term is not free, cannot compute model!");
  EXPECT_EQ(error_of<NotAdHocCalculator>(*this, tm.make_not(r), tm.true_term),
            "Error: term is not free, cannot compute model!");
  EXPECT_EQ(store->get_assigned(r), tm.false_term);
}

TEST_F(Calc, IteAndEquality)
{
  Term* c = var("c", tm.bool_type);
  Term* a = var("a", tm.int_type);
  Term* b = var("b", tm.int_type);
  Term* x = var("x", bv8);
  Term* y = var("y", bv8);
  Term* arr = var("arr", tm.get_array_type(tm.int_type, tm.int_type));
  Term* arr2 = var("arr2", tm.get_array_type(tm.int_type, tm.int_type));
  search.add_atom(tm.make_equal(y, bv(255)), true);
  free.terms = {c, a, b, x, arr, arr2};
  build();
  Term* seven = tm.make_number(Number(7));
  IteAdHocCalculator(&tm, store.get(), &free).compute(tm.make_term_ite(c, a, b), seven);
  EXPECT_EQ(store->get_assigned(c), tm.true_term);
  EXPECT_EQ(value(a), seven);
  EXPECT_EQ(value(b), seven);
  // then-branch already a numeral: the condition goes false
  Term* c2 = var("c2", tm.bool_type);
  Term* b2 = var("b2", tm.int_type);
  free.terms.insert(c2);
  free.terms.insert(b2);
  IteAdHocCalculator(&tm, store.get(), &free)
      .compute(tm.make_term_ite(c2, tm.make_number(Number(1)), b2), seven);
  EXPECT_EQ(store->get_assigned(c2), tm.false_term);
  EXPECT_EQ(value(b2), seven);
  // x != 255 with x free: 255 + 1 wraps to 0
  EqAdHocCalculator(&tm, store.get(), &free).compute(tm.make_equal(x, y), tm.false_term);
  EXPECT_EQ(value(x), bv(0));
  Term* i = var("i", tm.int_type);
  free.terms.insert(i);
  EXPECT_EQ(error_of<EqAdHocCalculator>(*this, tm.make_equal(i, seven), tm.false_term),
            "asked to create non supported type..\n");
  EXPECT_EQ(error_of<EqAdHocCalculator>(*this, tm.make_equal(arr, arr2), tm.true_term),
            "asked to create non supported type..\n");
  Term* fixed_arr = var("fa", tm.get_array_type(tm.int_type, tm.int_type));
  EXPECT_EQ(error_of<EqAdHocCalculator>(*this, tm.make_equal(arr, fixed_arr), tm.false_term),
            "arrays are not yet supported..\n");
  EqAdHocCalculator(&tm, store.get(), &free).compute(tm.make_equal(i, seven), tm.true_term);
  EXPECT_EQ(value(i), seven);
}

TEST_F(Calc, BitVectorComparisons)
{
  Term* x = var("x", bv8);
  Term* y = var("y", bv8);
  Term* one_bit_a = var("oa", tm.get_bv_type(1));
  Term* one_bit_b = var("ob", tm.get_bv_type(1));
  free.terms = {x, y, one_bit_a, one_bit_b};
  build();
  struct Row {
    bool ult;     // else slt
    bool x_free;  // else y free; the other side is the numeral
    long fixed;
    bool target;
    long expected;  // -1: no value
  } rows[] = {
      {true, true, 0, true, -1},    {true, true, 5, true, 4},     {true, true, 5, false, 5},
      {true, false, 255, true, -1}, {true, false, 7, true, 8},    {false, true, 0, true, 255},
      {false, true, 128, true, -1}, {false, false, 127, true, -1}, {false, false, 255, true, 0},
  };
  for (const Row& r : rows) {
    Term* free_side = r.x_free ? x : y;
    Term* lhs = r.x_free ? x : bv(r.fixed);
    Term* rhs = r.x_free ? bv(r.fixed) : y;
    Term* t = r.ult ? tm.make_bv_ult(lhs, rhs) : tm.make_bv_slt(lhs, rhs);
    Term* target = r.target ? tm.true_term : tm.false_term;
    std::string err = r.ult ? error_of<BVUltAdHocCalculator>(*this, t, target)
                            : error_of<BVSltAdHocCalculator>(*this, t, target);
    if (r.expected < 0) {
      EXPECT_EQ(err, "We cannot find a value for this atom!") << term_to_string(t);
      continue;
    }
    ASSERT_EQ(err, "") << term_to_string(t);
    EXPECT_EQ(value(free_side), bv(r.expected)) << term_to_string(t);
    // a fresh store for the next row: values stay once asserted
    build();
  }
  BVSltAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_slt(one_bit_a, one_bit_b), tm.true_term);
  EXPECT_EQ(value(one_bit_a), bv(1, 1));
  EXPECT_EQ(value(one_bit_b), bv(0, 1));
  build();
  BVUleAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_ule(x, bv(10)), tm.true_term);
  EXPECT_EQ(value(x), bv(10));
}

TEST_F(Calc, BitVectorArithmetic)
{
  Term* x = var("x", bv8);
  Term* y = var("y", bv8);
  Term* a3 = var("a3", tm.get_bv_type(3));
  Term* b5 = var("b5", tm.get_bv_type(5));
  free.terms = {x, y, a3, b5};
  build();
  BVMulAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_mul(x, bv(3)), bv(1));
  EXPECT_EQ(value(x), bv(171));
  EXPECT_EQ(error_of<BVMulAdHocCalculator>(*this, tm.make_bv_mul(y, bv(4)), bv(1)),
            "We cannot find a value for this atom!");
  EXPECT_EQ(error_of<BVMulAdHocCalculator>(*this, tm.make_bv_mul(y, bv(0)), bv(1)),
            "We cannot find a value for this atom!");
  BVSubAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_sub(bv(3), y), bv(5));
  EXPECT_EQ(value(y), bv(254));
  EXPECT_EQ(error_of<BVAddAdHocCalculator>(*this, tm.make_bv_add(bv(3), bv(4)), bv(7)),
            "term was not free..\n");
  EXPECT_EQ(error_of<BVUdivAdHocCalculator>(*this, tm.make_bv_udiv(x, var("fixed", bv8)), bv(7)),
            "Error: term is not free, cannot compute model!");
  BVConcatAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_concat(a3, b5), bv(0xb3));
  EXPECT_EQ(value(a3), bv(5, 3));
  EXPECT_EQ(value(b5), bv(0x13, 5));
  for (const char* op : {"urem", "srem", "zext", "sext"}) {
    std::string e = std::string(op) == "urem"   ? error_of<BVUremAdHocCalculator>(*this, x, x)
                    : std::string(op) == "srem" ? error_of<BVSremAdHocCalculator>(*this, x, x)
                    : std::string(op) == "zext" ? error_of<BVZextAdHocCalculator>(*this, x, x)
                                                : error_of<BVSextAdHocCalculator>(*this, x, x);
    EXPECT_EQ(e, "Should not be called is never free!") << op;
  }
}

TEST_F(Calc, BitVectorSinglesAndComparison)
{
  Term* x = var("x", bv8);
  Term* y = var("y", bv8);
  Term* z = var("z", bv8);
  Term* u = var("u", bv8);
  Term* s = var("s", bv8);
  free.terms = {x, y, z, u, s};
  build();
  BVSelectAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_extract(5, 2, x), bv(0xb, 4));
  EXPECT_EQ(value(x), bv(0x2c));
  BVRolAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_rotate_left(3, y), bv(1));
  EXPECT_EQ(value(y), bv(0x20));
  BVCompAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_comp(z, u), bv(0, 1));
  EXPECT_EQ(value(z), bv(1));
  EXPECT_EQ(value(u), bv(0));
  BVNegAdHocCalculator(&tm, store.get(), &free).compute(tm.make_bv_neg(s), bv(1));
  EXPECT_EQ(value(s), bv(255));
}

}  // namespace
