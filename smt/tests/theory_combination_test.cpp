/* Theory combination in the theory manager: the candidate pairs of
   interface terms, the equalities proposed by model value, the
   interface-equality generation of the final check under its options,
   and the model computer that the array model builder reads. The EUF
   solver is the real one; the arithmetic side is a small test solver
   (arith_double.h) whose model the tests fix. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/tests/arith_double.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/ModelComputer.h"
#include "smt/theory/TheoryManager.h"

namespace {

using namespace tblt;
using arith_double::ArithDouble;

/* The DPLL side: variables of a DPLL engine used as a table of atoms, and
   the values, levels, reasons, ghosts and flags a test sets. */
struct Engine : TheoryEngine {
  explicit Engine(DpllSolver* sat) : sat(sat) {}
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
    auto it = values.find(lit >> 1);
    if (it == values.end()) return 2;
    return static_cast<uint8_t>(it->second ^ (lit & 1));
  }
  int32_t var_level(int32_t var) const override
  {
    auto it = levels.find(var);
    return it == levels.end() ? 0 : it->second;
  }
  bool reason_is_learnt(int32_t var) const override { return learnt.count(var) != 0; }
  bool ghost_filtering() const override { return ghosts_on; }
  bool is_ghost(int32_t lit, bool) const override { return ghosts.count(lit) != 0; }
  void exempt(int32_t var) override { exempted.push_back(var); }
  void set_decision_var(int32_t var, bool on) override { decision[var] = on; }
  void set_frozen(int32_t, bool) override {}
  void link_var(int32_t, int32_t) override {}
  void set_polarity(int32_t var, bool value) override { polarity[var] = value; }
  void requeue(int32_t var) override { requeued.push_back(var); }

  DpllSolver* sat;
  TheoryManager* manager = nullptr;
  std::map<int32_t, uint8_t> values;  /* 0 true, 1 false */
  std::map<int32_t, int32_t> levels;
  std::set<int32_t> learnt;
  std::set<int32_t> ghosts;
  bool ghosts_on = false;
  std::vector<int32_t> exempted, requeued;
  std::map<int32_t, bool> decision, polarity;
};

/* A solver on the e-graph at the array solver's place: it counts the
   model questions it gets. */
struct ArraySide : TheorySolver {
  explicit ArraySide(TermManager* tm) : TheorySolver(tm) {}
  std::string name() const override { return "arr"; }
  bool uses_egraph() const override { return true; }
  bool is_alien(Term*) override { return true; }
  uint16_t tell_atom(Term*) override { return 0; }
  void build_abstract_model() override {}
  int are_equal_in_model(Term*, Term*) override { return MODEL_UNDEF; }
  Term* get_model_value(Term*) override
  {
    ++value_queries;
    return nullptr;
  }
  int value_queries = 0;
};

struct Fixture {
  explicit Fixture(Configuration c = Configuration(), bool array_side = false)
      : config(c), sat(config.dpll, &tm), engine(&sat)
  {
    auto factory = [this, array_side](size_t i, TermManager* m) -> TheorySolver* {
      if (i == TheoryManager::LA) return arith = new ArithDouble(m);
      if (i == TheoryManager::ARR && array_side) return array = new ArraySide(m);
      return nullptr;
    };
    manager.reset(new TheoryManager(config.theory, &tm, &engine, factory));
    engine.manager = manager.get();
    manager->set_logger(&logger);
    logger.out = &log_text;
    logger.set_all_sections(true);
    f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
    g = tm.declare_symbol("g", tm.get_function_type({tm.int_type, tm.int_type}, tm.int_type));
    zero = tm.make_number(Number(0));
  }
  Term* int_const(const std::string& name) { return tm.make_constant(tm.declare_symbol(name, tm.int_type)); }
  Term* app(Symbol* s, Term* a)
  {
    TermList args(1, a);
    return tm.make_uninterpreted_function(s, args);
  }
  Term* app(Symbol* s, Term* a, Term* b)
  {
    TermList args{a, b};
    return tm.make_uninterpreted_function(s, args);
  }
  Term* leq(Term* a, Term* b) { return tm.make_term(tm.int_leq_symbol, {a, b}); }
  int32_t var(Term* atom)
  {
    int32_t v;
    engine.get_or_create_var(atom, v);
    return v;
  }
  /* Makes x an interface term met as first argument of f: (<= (f x) 0)
     and (<= x 0). */
  void share_through_f(Term* x)
  {
    var(leq(app(f, x), zero));
    var(leq(x, zero));
  }
  bool logged(const std::string& text) const { return log_text.str().find(text) != std::string::npos; }

  Configuration config;
  TermManager tm;
  DpllSolver sat;
  Engine engine;
  ArithDouble* arith = nullptr;
  ArraySide* array = nullptr;
  std::unique_ptr<TheoryManager> manager;
  Logger logger;
  std::ostringstream log_text;
  Symbol *f, *g;
  Term* zero;
};

std::vector<std::pair<Term*, Term*>> all_pairs(TheoryManager* m)
{
  std::vector<std::pair<Term*, Term*>> out;
  const auto end = TheoryManager::InterfacePairIterator::end(m);
  for (auto it = TheoryManager::InterfacePairIterator::begin(m); it != end; ++it) out.push_back(*it);
  return out;
}

// ---------------------------------------------------------------------------
// candidate pairs

TEST(InterfacePairs, EveryAcceptablePairOnceInTheSetsOrder)
{
  Fixture fx;
  fx.logger.verbosity = 3;
  Term* x = fx.int_const("x");
  Term* y = fx.int_const("y");
  Term* z = fx.int_const("z");
  Term* r = fx.tm.make_constant(fx.tm.declare_symbol("r", fx.tm.real_type));
  Term* b = fx.tm.make_constant(fx.tm.declare_symbol("b", fx.tm.bool_type));
  Term* one = fx.tm.make_number(Number(1));
  Term* two = fx.tm.make_number(Number(2));
  TermSet& candidates = fx.manager->mutable_candidate_terms();
  EXPECT_TRUE(all_pairs(fx.manager.get()).empty());
  candidates.insert(x);
  EXPECT_TRUE(all_pairs(fx.manager.get()).empty());
  candidates.insert(y);
  candidates.insert(z);
  std::vector<Term*> order;
  for (auto& e : candidates) order.push_back(e.key);
  auto pairs = all_pairs(fx.manager.get());
  ASSERT_EQ(pairs.size(), 3u);
  const std::vector<std::pair<Term*, Term*>> expected = {
      {order[0], order[1]}, {order[0], order[2]}, {order[1], order[2]}};
  EXPECT_EQ(pairs, expected);
  EXPECT_TRUE(fx.logged("TMANAGER - creating interface equality: [" + std::to_string(order[0]->id) + ":" +
                        std::to_string(order[1]->id) + "] "));
  // the filter: types usable for each other, never two numerals
  struct Case {
    Term *a, *b;
    bool accepted;
  } cases[] = {{x, r, true}, {r, x, true}, {b, r, false}, {r, b, false},
               {one, two, false}, {one, x, true}, {x, two, true}};
  for (const Case& c : cases) {
    const auto p = fx.manager->log_interface_equality(c.a, c.b);
    EXPECT_EQ(p.first != nullptr, c.accepted) << term_to_string(c.a) << " " << term_to_string(c.b);
    if (c.accepted) {
      EXPECT_EQ(p, std::make_pair(c.a, c.b));
    }
  }
  candidates.insert(one);
  candidates.insert(two);
  for (auto& p : all_pairs(fx.manager.get()))
    EXPECT_FALSE(fx.tm.is_number(p.first->symbol) && fx.tm.is_number(p.second->symbol));
  EXPECT_EQ(all_pairs(fx.manager.get()).size(), 9u);  // 10 pairs less the two numerals
}

TEST(InterfacePairs, PairwiseFilterNeedsOneSymbolAndPosition)
{
  Fixture fx;
  fx.logger.verbosity = 4;
  Term* x = fx.int_const("x");
  Term* y = fx.int_const("y");
  Term* u = fx.int_const("u");
  Term* w = fx.int_const("w");
  Term* lonely = fx.int_const("lonely");
  fx.share_through_f(x);
  fx.share_through_f(y);
  fx.var(fx.leq(fx.app(fx.g, u, w), fx.zero));  // u first, w second argument of g
  EXPECT_TRUE(fx.manager->seen_as_arguments_together(x, y));
  EXPECT_TRUE(fx.logged("TMANAGER - terms x and y arguments of f in position 0"));
  EXPECT_FALSE(fx.manager->seen_as_arguments_together(u, w));
  EXPECT_FALSE(fx.manager->seen_as_arguments_together(x, u));
  EXPECT_FALSE(fx.manager->seen_as_arguments_together(x, lonely));  // no e-graph node
  Configuration c;
  c.theory.pairwise_interface_eq = false;
  Fixture off(c);
  Term* u2 = off.int_const("u");
  EXPECT_TRUE(off.manager->seen_as_arguments_together(u2, off.zero));
}

TEST(InterfacePairs, NewEqualityGetsTheGroupsOfBothSides)
{
  Fixture fx;
  Term* x = fx.int_const("x");
  Term* y = fx.int_const("y");
  itp::AtomClassifier groups;
  groups.dpll_ = &fx.sat;
  auto in_group = [&](Term* atom, int32_t g) {
    int32_t v;
    fx.sat.get_var(atom, v);
    groups.add_atom(v, g);
  };
  for (int32_t g = 0; g < 5; ++g) groups.create_group();
  for (int32_t g : {1, 3, 4}) in_group(fx.leq(x, fx.tm.make_number(Number(g))), g);
  for (int32_t g : {2, 3, 4}) in_group(fx.leq(y, fx.tm.make_number(Number(g + 10))), g);
  fx.manager->set_itp_groups(&groups);
  Term* e = make_interface_equality(&fx.tm, x, y);
  int32_t v;
  fx.sat.get_var(e, v);
  EXPECT_TRUE(fx.manager->add_atom_to_itp_groups(v, e));
  for (int32_t g = 0; g < 5; ++g) EXPECT_EQ(groups.is_atom_in_group(v, g), g == 3 || g == 4) << g;
  Term* z = fx.int_const("z");
  in_group(fx.leq(z, fx.tm.make_number(Number(99))), 0);
  Term* e2 = make_interface_equality(&fx.tm, x, z);
  fx.sat.get_var(e2, v);
  EXPECT_FALSE(fx.manager->add_atom_to_itp_groups(v, e2));
  fx.manager->set_itp_groups(nullptr);
}

// ---------------------------------------------------------------------------
// equalities by model value

TEST(ModelEqualities, GroupsByValueInOrderAndStopsAfterTheLimit)
{
  Configuration c;
  c.theory.pairwise_interface_eq = false;
  c.theory.interface_eq_batch_size = 2;
  Fixture fx(c);
  std::vector<Term*> t;
  for (int i = 0; i < 5; ++i) t.push_back(fx.int_const("t" + std::to_string(i)));
  for (int i = 0; i < 4; ++i) fx.arith->set_fixed(t[i], i < 3 ? 7 : 8);
  // t4 has no value: in no group
  TermSet& candidates = fx.manager->mutable_candidate_terms();
  for (Term* x : t) candidates.insert(x);
  std::vector<Term*> same;
  for (auto& e : candidates)
    if (e.key != t[3] && e.key != t[4]) same.push_back(e.key);
  TermList out;
  EXPECT_TRUE(fx.manager->collect_model_equalities(out, 1));
  const TermList expected = {make_interface_equality(&fx.tm, same[0], same[1]),
                             make_interface_equality(&fx.tm, same[0], same[2]),
                             make_interface_equality(&fx.tm, same[1], same[2])};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(fx.arith->prepared_models, 1);
  // four equal values: the third equality passes the limit and ends the call
  fx.arith->set_fixed(t[3], 7);
  out.clear();
  fx.manager->collect_model_equalities(out, 1);
  EXPECT_EQ(out.size(), 3u);
  // equalities that all have variables: no new atom
  for (Term* e : out) fx.var(e);
  out.clear();
  EXPECT_FALSE(fx.manager->collect_model_equalities(out, 1));
  EXPECT_EQ(out.size(), 3u);
}

TEST(ModelEqualities, NothingWithoutAnotherTheoryOrACommonGroup)
{
  Configuration c;
  c.theory.pairwise_interface_eq = false;
  c.theory.la.enabled = c.theory.bv.enabled = c.theory.fp.enabled = false;
  c.theory.arr.enabled = c.theory.na.enabled = false;
  Fixture euf_only(c);
  Term* a = euf_only.int_const("a");
  Term* b = euf_only.int_const("b");
  euf_only.arith->set_fixed(a, 1);
  euf_only.arith->set_fixed(b, 1);
  euf_only.manager->mutable_candidate_terms().insert(a);
  euf_only.manager->mutable_candidate_terms().insert(b);
  TermList out;
  EXPECT_FALSE(euf_only.manager->collect_model_equalities(out, 1));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(euf_only.arith->value_queries, 0);
  // mode 0: only pairs that some interpolation group holds together
  Configuration d;
  d.theory.pairwise_interface_eq = false;
  Fixture fx(d);
  Term* x = fx.int_const("x");
  Term* y = fx.int_const("y");
  fx.arith->set_fixed(x, 1);
  fx.arith->set_fixed(y, 1);
  fx.manager->mutable_candidate_terms().insert(x);
  fx.manager->mutable_candidate_terms().insert(y);
  itp::AtomClassifier groups;
  groups.dpll_ = &fx.sat;
  groups.create_group();
  groups.create_group();
  int32_t v;
  fx.sat.get_var(fx.leq(x, fx.zero), v);
  groups.add_atom(v, 0);
  fx.sat.get_var(fx.leq(y, fx.zero), v);
  groups.add_atom(v, 1);
  fx.manager->set_itp_groups(&groups);
  EXPECT_FALSE(fx.manager->collect_model_equalities(out, 0));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(fx.manager->collect_model_equalities(out, 1));
  EXPECT_EQ(out.size(), 1u);
  fx.manager->set_itp_groups(nullptr);
}

// ---------------------------------------------------------------------------
// the generation

TEST(InterfaceEqGeneration, NothingWithoutEufOrWithPolicyOff)
{
  struct Case {
    const char* name;
    std::function<void(Configuration&)> set;
    const char* message;
  } cases[] = {
      {"EUF off", [](Configuration& c) { c.theory.euf.enabled = false; },
       "TMANAGER - not generating interface equalities because the EUF solver is not enabled"},
      {"policy 3", [](Configuration& c) { c.theory.interface_eq_policy = 3; },
       "TMANAGER - not generating interface equalities because policy is OFF in the configuration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration config;
    c.set(config);
    Fixture fx(config);
    fx.logger.verbosity = 2;
    Term* x = fx.int_const("x");
    Term* y = fx.int_const("y");
    fx.share_through_f(x);
    fx.share_through_f(y);
    fx.arith->set_fixed(x, 1);
    fx.arith->set_fixed(y, 1);
    bool generated = true;
    EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);
    EXPECT_FALSE(generated);
    EXPECT_TRUE(fx.logged(c.message)) << fx.log_text.str();
    EXPECT_EQ(fx.arith->abstract_models, 0);
  }
}

TEST(InterfaceEqGeneration, DisagreementCreatesTheEquality)
{
  for (bool pairwise : {true, false}) {
    SCOPED_TRACE(pairwise ? "pairwise" : "all pairs");
    Configuration c;
    c.theory.pairwise_interface_eq = pairwise;
    Fixture fx(c);
    fx.logger.verbosity = 4;
    Term* x = fx.int_const("x");
    Term* y = fx.int_const("y");
    Term* u = fx.int_const("u");
    Term* w = fx.int_const("w");
    fx.share_through_f(x);
    fx.share_through_f(y);
    fx.var(fx.leq(fx.app(fx.g, u, w), fx.zero));
    fx.var(fx.leq(u, w));
    for (Term* t : {x, y, u, w}) fx.arith->set_fixed(t, 1);
    ASSERT_NE(fx.manager->interface_terms().find(x), nullptr);
    ASSERT_NE(fx.manager->interface_terms().find(u), nullptr);
    EXPECT_EQ(fx.manager->final_check(), -1);
    Term* xy = make_interface_equality(&fx.tm, x, y);
    Term* uw = make_interface_equality(&fx.tm, u, w);
    const int32_t v = fx.engine.find_var(xy);
    ASSERT_NE(v, -1);
    EXPECT_TRUE(fx.logged("TMANAGER - added interface equality: (= x y)")) << fx.log_text.str();
    EXPECT_TRUE(fx.engine.polarity[v]);
    EXPECT_EQ(fx.engine.decision.count(v), 0u);  // a necessary equality stays a decision variable
    // u and w meet only at different positions of g
    EXPECT_EQ(fx.engine.find_var(uw) != -1, !pairwise);
    EXPECT_EQ(fx.manager->necessary_interface_eqs(), pairwise ? 1u : 6u);
    EXPECT_TRUE(fx.logged(std::string("TMANAGER - generated ") + (pairwise ? "1" : "6")));
    // the new atom added no interface terms of its own, and the final
    // check stopped before the cardinality check
    EXPECT_FALSE(fx.logged("checking cardinality"));
    // the theories agree now that the atoms exist: nothing new
    bool generated = true;
    EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);
    EXPECT_FALSE(generated);
    EXPECT_EQ(fx.engine.decision[v], true);
  }
}

TEST(InterfaceEqGeneration, ExistingAtomsAreDecidedAgainOrRevisited)
{
  Configuration c;
  Fixture fx(c);
  Term* x = fx.int_const("x");
  Term* y = fx.int_const("y");
  fx.share_through_f(x);
  fx.share_through_f(y);
  fx.arith->set_fixed(x, 3);
  fx.arith->set_fixed(y, 3);
  const int32_t v = fx.var(make_interface_equality(&fx.tm, x, y));
  bool generated = true;
  // unassigned: a decision variable again, nothing counted
  EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);
  EXPECT_FALSE(generated);
  EXPECT_TRUE(fx.engine.decision[v]);
  EXPECT_EQ(fx.manager->necessary_interface_eqs(), 0u);
  EXPECT_TRUE(fx.engine.exempted.empty());
  // false at level 5 by a learnt clause, a ghost: back to level 4
  fx.engine.values[v] = 1;
  fx.engine.levels[v] = 5;
  fx.engine.learnt.insert(v);
  fx.engine.ghosts.insert(2 * v + 1);
  EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);  // ghost filtering off
  fx.engine.ghosts_on = true;
  EXPECT_EQ(fx.manager->generate_interface_equalities(generated), 4);
  EXPECT_FALSE(generated);
  EXPECT_EQ(fx.engine.exempted.back(), v);
  EXPECT_EQ(fx.engine.requeued.back(), v);
  fx.engine.levels[v] = 0;  // decided at level 0: never revisited
  EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);
}

TEST(InterfaceEqGeneration, PureLiteralFilteringRevisitsAgainstThePolarity)
{
  // value of the atom, polarity in the input (1 only negative, 2 only
  // positive), option, expected result
  struct Case {
    uint8_t value;
    int polarity;
    int option;  // 0 none, 1 pure_literal_filtering, 2 la.pure_equality_filtering
    int32_t result;
  } cases[] = {
      {0, 1, 1, 2}, {1, 2, 1, 2}, {0, 2, 1, -1}, {0, 1, 0, -1}, {0, 1, 2, 2}, {1, 1, 2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.value) + " " + std::to_string(k.polarity) + " " + std::to_string(k.option));
    Configuration c;
    c.theory.pure_literal_filtering = k.option == 1;
    c.theory.la.pure_equality_filtering = k.option == 2;
    Fixture fx(c);
    PolarityChecker polarity(&fx.tm);
    fx.manager->set_polarity_checker(&polarity);
    Term* x = fx.int_const("x");
    Term* y = fx.int_const("y");
    fx.share_through_f(x);
    fx.share_through_f(y);
    fx.arith->set_fixed(x, 3);
    fx.arith->set_fixed(y, 3);
    Term* e = make_interface_equality(&fx.tm, x, y);
    polarity.add_literal(e, k.polarity == 1);
    const int32_t v = fx.var(e);
    fx.engine.values[v] = k.value;
    fx.engine.levels[v] = 3;
    bool generated;
    EXPECT_EQ(fx.manager->generate_interface_equalities(generated), k.result);
    EXPECT_EQ(polarity.get_polarity(e), 3);  // both occurrences are added
    fx.manager->set_polarity_checker(nullptr);
  }
}

TEST(InterfaceEqGeneration, BatchSizeBoundsTheScan)
{
  for (int size : {1, 0}) {
    SCOPED_TRACE(size);
    Configuration c;
    c.theory.interface_eq_batch_size = size;
    Fixture fx(c);
    std::vector<Term*> t;
    for (const char* n : {"x", "y", "z"}) {
      t.push_back(fx.int_const(n));
      fx.share_through_f(t.back());
      fx.arith->set_fixed(t.back(), 2);
    }
    bool generated;
    fx.manager->generate_interface_equalities(generated);
    EXPECT_TRUE(generated);
    EXPECT_EQ(fx.manager->necessary_interface_eqs(), size == 1 ? 2u : 3u);
  }
}

TEST(InterfaceEqGeneration, ExtraEqualitiesByPolicy)
{
  for (int policy : {0, 1, 2}) {
    SCOPED_TRACE(policy);
    Configuration c;
    c.theory.interface_eq_policy = policy;
    Fixture fx(c);
    fx.logger.verbosity = 2;
    Term* x = fx.int_const("x");
    Term* y = fx.int_const("y");
    Term* z = fx.int_const("z");
    for (Term* t : {x, y, z}) fx.share_through_f(t);
    fx.arith->set_fixed(x, 1);
    fx.arith->set_fixed(y, 2);
    fx.arith->set_fixed(z, 3);
    fx.arith->interesting.insert(std::make_pair(x, y));
    Term* yz = make_interface_equality(&fx.tm, y, z);
    fx.var(yz);  // this pair has its atom already
    // the first generation follows the registration of atoms
    bool generated;
    EXPECT_EQ(fx.manager->generate_interface_equalities(generated), -1);
    EXPECT_FALSE(generated);
    // policy 1: every candidate pair but the one with an atom
    const uint64_t pairs = all_pairs(fx.manager.get()).size();
    ASSERT_GT(pairs, 3u);
    const uint64_t extra = policy == 0 ? 0 : policy == 1 ? pairs - 1 : 1;
    EXPECT_EQ(fx.manager->extra_interface_eqs(), extra);
    const int32_t v = fx.engine.find_var(make_interface_equality(&fx.tm, x, y));
    EXPECT_EQ(v != -1, policy != 0);
    if (v != -1) {
      EXPECT_FALSE(fx.engine.decision[v]);
      EXPECT_TRUE(fx.engine.polarity[v]);
      EXPECT_TRUE(fx.logged("TMANAGER - added interface equality: (= x y) - " + std::to_string(v)));
    }
    EXPECT_EQ(fx.engine.find_var(make_interface_equality(&fx.tm, x, z)) != -1, policy == 1);
    // policy 2 waits for a removed atom before the next extra pass
    fx.arith->interesting.insert(std::make_pair(x, z));
    fx.manager->generate_interface_equalities(generated);
    EXPECT_EQ(fx.manager->extra_interface_eqs(), extra);
    if (policy == 2) {
      int32_t last = fx.var(fx.leq(x, fx.tm.make_number(Number(5))));
      fx.manager->remove_atom(fx.leq(x, fx.tm.make_number(Number(5))), last);
      fx.manager->generate_interface_equalities(generated);
      EXPECT_EQ(fx.manager->extra_interface_eqs(), extra + 1);
    }
  }
}

TEST(InterfaceEqGeneration, InterpolationFirstTriesPairsOfOneGroup)
{
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared);
    Configuration c;
    c.interpolation = true;
    Fixture fx(c);
    std::vector<Term*> t;
    for (const char* n : {"x", "y", "z"}) {
      t.push_back(fx.int_const(n));
      fx.share_through_f(t.back());
      fx.arith->set_fixed(t.back(), 2);
    }
    itp::AtomClassifier groups;
    groups.dpll_ = &fx.sat;
    for (int i = 0; i < 3; ++i) groups.create_group();
    int32_t v;
    fx.sat.get_var(fx.leq(t[0], fx.tm.make_number(Number(7))), v);
    groups.add_atom(v, 0);
    fx.sat.get_var(fx.leq(t[1], fx.tm.make_number(Number(7))), v);
    groups.add_atom(v, 1);
    fx.sat.get_var(fx.leq(t[2], fx.tm.make_number(Number(7))), v);
    groups.add_atom(v, shared ? 0 : 2);
    bool generated;
    EXPECT_THROW(fx.manager->generate_interface_equalities(generated), TheoryManager::error);
    fx.manager->set_itp_groups(&groups);
    fx.manager->generate_interface_equalities(generated);
    EXPECT_TRUE(generated);
    // x and z share group 0: that pair alone in the first pass; with no
    // shared group the first pass finds nothing and the second takes all
    const bool xz = fx.engine.find_var(make_interface_equality(&fx.tm, t[0], t[2])) != -1;
    const bool xy = fx.engine.find_var(make_interface_equality(&fx.tm, t[0], t[1])) != -1;
    EXPECT_TRUE(xz);
    EXPECT_EQ(xy, !shared);
    EXPECT_EQ(fx.manager->necessary_interface_eqs(), shared ? 1u : 3u);
    fx.manager->set_itp_groups(nullptr);
  }
}

TEST(InterfaceEqGeneration, ManyCandidatesArePairedByModelValue)
{
  Fixture fx;
  std::vector<Term*> t;
  for (int i = 0; i < 260; ++i) {
    t.push_back(fx.int_const("x" + std::to_string(i)));
    fx.var(fx.leq(fx.app(fx.f, t.back()), t.back()));
    fx.arith->set_fixed(t.back(), i < 2 ? 0 : i);
  }
  ASSERT_GT(fx.manager->interface_terms().size(), 500u);
  bool generated;
  fx.manager->generate_interface_equalities(generated);
  EXPECT_TRUE(generated);
  EXPECT_EQ(fx.manager->necessary_interface_eqs(), 1u);
  EXPECT_NE(fx.engine.find_var(make_interface_equality(&fx.tm, t[0], t[1])), -1);
  EXPECT_EQ(fx.arith->prepared_models, 1);  // the grouping asked for the model
}

// ---------------------------------------------------------------------------
// the model computer

TEST(ModelComputer, RefreshesOnceAfterEachPassingFinalCheck)
{
  Fixture fx(Configuration(), true);
  TManagerModelComputer* mc = fx.manager->model_computer();
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->array_solver_index(), 4u);
  EXPECT_FALSE(mc->update_models());
  EXPECT_EQ(fx.arith->prepared_models, 0);
  EXPECT_EQ(fx.manager->final_check(), -1);
  const int after_check = fx.arith->prepared_models;
  EXPECT_TRUE(mc->update_models());
  EXPECT_EQ(fx.arith->prepared_models, after_check + 1);
  EXPECT_FALSE(mc->update_models());
  EXPECT_EQ(fx.arith->prepared_models, after_check + 1);
  EXPECT_TRUE(fx.manager->is_enabled(TheoryManager::ARR));
}

TEST(ModelComputer, ValuesComeFromTheOwnersWithTheArraySolverOff)
{
  Fixture fx(Configuration(), true);
  TManagerModelComputer* mc = fx.manager->model_computer();
  Term* x = fx.int_const("x");
  fx.share_through_f(x);
  fx.arith->set_fixed(x, 4);
  fx.manager->prepare_model();
  const int asked = fx.array->value_queries;
  EXPECT_EQ(mc->get_value(x), fx.tm.make_number(Number(4)));
  EXPECT_EQ(fx.array->value_queries, asked);  // the array solver is off meanwhile
  EXPECT_TRUE(fx.manager->is_enabled(TheoryManager::ARR));
  fx.arith->throw_on_value = true;
  EXPECT_THROW(mc->get_value(x), TheorySolver::error);
  EXPECT_TRUE(fx.manager->is_enabled(TheoryManager::ARR));
  fx.arith->throw_on_value = false;
  // array reads: the solver that handles the element sort, else EUF
  Term* a = fx.tm.make_constant(fx.tm.declare_symbol("a", fx.tm.get_array_type(fx.tm.int_type, fx.tm.int_type)));
  Term* read = fx.tm.make_array_read(a, x);
  fx.arith->set_fixed(read, 9);
  EXPECT_EQ(mc->get_value(read), fx.tm.make_number(Number(9)));
  fx.arith->value_level = 7;
  EXPECT_EQ(mc->get_value_level(read), 7);
  const int levels = fx.arith->level_queries;
  EXPECT_EQ(mc->get_value_level(x), -1);
  EXPECT_EQ(fx.arith->level_queries, levels);
  Type* u = fx.tm.get_simple_type("U");
  Term* b = fx.tm.make_constant(fx.tm.declare_symbol("b", fx.tm.get_array_type(fx.tm.int_type, u)));
  Term* ub = fx.tm.make_array_read(b, x);
  fx.var(fx.tm.make_equal(ub, fx.tm.make_constant(fx.tm.declare_symbol("k", u))));
  fx.manager->prepare_model();
  EXPECT_NE(mc->get_value(ub), nullptr);  // EUF's value
  EXPECT_EQ(mc->get_value_level(ub), -1);
  Configuration c;
  c.theory.euf.enabled = false;
  Fixture no_euf(c, true);
  Term* b2 = no_euf.tm.make_constant(
      no_euf.tm.declare_symbol("b", no_euf.tm.get_array_type(no_euf.tm.int_type, no_euf.tm.get_simple_type("U"))));
  EXPECT_EQ(no_euf.manager->model_computer()->get_value(no_euf.tm.make_array_read(b2, no_euf.zero)), nullptr);
}

TEST(ModelComputer, SharedTermsAreRecordedOnceAndUndone)
{
  Fixture fx(Configuration(), true);
  TManagerModelComputer* mc = fx.manager->model_computer();
  Term* x = fx.int_const("x");
  Term* k = fx.tm.make_constant(fx.tm.declare_symbol("k", fx.tm.get_simple_type("U")));
  fx.manager->push();
  mc->add_shared_term(x);
  EXPECT_NE(fx.manager->interface_terms().find(x), nullptr);
  EXPECT_EQ(fx.arith->interface.count(x), 1u);
  EXPECT_EQ(fx.arith->interface_calls, 1);
  mc->add_shared_term(x);
  EXPECT_EQ(fx.arith->interface_calls, 1);
  const size_t before = fx.manager->interface_terms().size();
  mc->add_shared_term(k);  // no non-e-graph solver takes U
  EXPECT_EQ(fx.manager->interface_terms().size(), before);
  EXPECT_EQ(fx.arith->interface_calls, 1);
  fx.manager->pop();
  EXPECT_EQ(fx.manager->interface_terms().find(x), nullptr);
  EXPECT_EQ(fx.arith->interface.count(x), 0u);
  // a term that already was an interface term stays one after the undo
  Term* y = fx.int_const("y");
  fx.share_through_f(y);
  ASSERT_NE(fx.manager->interface_terms().find(y), nullptr);
  fx.manager->push();
  mc->add_shared_term(y);
  fx.manager->pop();
  EXPECT_NE(fx.manager->interface_terms().find(y), nullptr);
}

TEST(ModelComputer, RepresentativesAndDefaultElements)
{
  Fixture fx;
  TManagerModelComputer* mc = fx.manager->model_computer();
  TermManager& tm = fx.tm;
  Type* u = tm.get_simple_type("U");
  tm.declare_symbol(".tp2const_1", u);  // a name a user holds is skipped
  std::vector<std::string> names;
  for (Type* t : {tm.int_type, tm.real_type, u, tm.int_type}) {
    Term* probe = tm.make_constant(tm.declare_fresh_symbol("probe", t));
    mc->is_alien_type(fx.arith, probe->symbol);
    names.push_back(fx.arith->last_alien->symbol->name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{".tp2const", ".tp2const_0", ".tp2const_2", ".tp2const"}));
  Type* bv8 = tm.get_bv_type(8);
  Type* inner = tm.get_array_type(tm.int_type, bv8);
  Type* outer = tm.get_array_type(tm.int_type, inner);
  EXPECT_EQ(mc->get_default_value(outer),
            tm.make_array_const(outer, tm.make_array_const(inner, tm.make_bv_number(Number(0), 8))));
  Type* us = tm.get_array_type(tm.int_type, u);
  Term* d = mc->get_default_value(us);
  EXPECT_EQ(d->arg(0)->symbol->name, std::string("@_arr_zero_U"));
  EXPECT_EQ(mc->get_default_value(us), d);  // the same symbol again
  Type* fp = tm.get_fp_type(5, 10);
  struct Case {
    Type* element;
    Term* value;
  } cases[] = {
      {tm.int_type, tm.make_number(Number(0))},
      {tm.real_type, tm.make_number(Number(0))},
      {fp, tm.make_fp_number(Number(0), 5, 10)},
      {tm.get_fprounding_type(), tm.make_fp_roundingmode_nearest_even()},
      {u, tm.make_constant(tm.declare_symbol("@_arr_zero_U", u))},
  };
  for (const Case& c : cases) {
    Type* a = tm.get_array_type(tm.int_type, c.element);
    EXPECT_EQ(mc->get_default_value(a), tm.make_array_const(a, c.value)) << c.element->to_string();
  }
  // a user symbol of that name and another sort: the term manager's error
  Type* v = tm.get_simple_type("V");
  tm.declare_symbol("@_arr_zero_V", tm.int_type);
  EXPECT_THROW(mc->get_default_value(tm.get_array_type(tm.int_type, v)), Exception);
}

}  // namespace
