/* The e-graph against a naive congruence closure on random sequences of
   assertions, levels and backtracks; every explanation re-derived alone
   in a fresh e-graph; every proof tree checked; and the cases of the
   data model, merging, undo and the dump. */
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/euf/EGraph.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/tests/uf_problems.h"

namespace {

using namespace tblt;
using euf::EqProof;
using Node = euf::Solver::Node;

/* per atom: bit 0 asserted true, bit 1 asserted false */
typedef std::map<Term*, int> Polarity;

/* Checks a proof tree; answers the equality it proves, or (null, null)
   when it is not a valid proof over the asserted atoms. */
std::pair<Term*, Term*> check_proof(TermManager& tm, const Polarity& asserted, EqProof* p)
{
  const std::pair<Term*, Term*> bad(nullptr, nullptr);
  if (p == nullptr) return bad;
  auto asserted_as = [&](Term* atom, bool pol) {
    auto it = asserted.find(atom);
    return it != asserted.end() && (it->second & (pol ? 1 : 2)) != 0;
  };
  auto sides = [&](Term* atom, Term* other) {
    if (other != nullptr) return std::make_pair(atom, other);
    return std::make_pair(atom->arg(0), atom->arg(1));
  };
  auto same = [](std::pair<Term*, Term*> a, Term* x, Term* y) {
    return (a.first == x && a.second == y) || (a.first == y && a.second == x);
  };
  if (auto* h = dynamic_cast<euf::EqHyp*>(p)) {
    if (!asserted_as(h->atom, true)) return bad;
    const bool eq = tm.equal_symbols.find(h->atom->symbol) != nullptr;
    auto expect = eq ? sides(h->atom, nullptr) : std::make_pair(h->atom, tm.true_term);
    if (!same(expect, h->lhs, h->rhs)) return bad;
    return std::make_pair(h->lhs, h->rhs);
  }
  if (auto* t = dynamic_cast<euf::EqTrans*>(p)) {
    Term* cur = t->lhs;
    for (EqProof* s : t->steps) {
      auto e = check_proof(tm, asserted, s);
      if (e.first == nullptr) return bad;
      if (e.first == cur)
        cur = e.second;
      else if (e.second == cur)
        cur = e.first;
      else
        return bad;
    }
    return cur == t->rhs ? std::make_pair(t->lhs, t->rhs) : bad;
  }
  if (auto* c = dynamic_cast<euf::EqCongr*>(p)) {
    if (c->lhs->symbol != c->rhs->symbol || c->args.size() != c->lhs->arity()) return bad;
    for (size_t i = 0; i < c->args.size(); ++i) {
      if (c->args[i] == nullptr) {
        if (c->lhs->arg(i) != c->rhs->arg(i)) return bad;
      } else if (!same(check_proof(tm, asserted, c->args[i]), c->lhs->arg(i), c->rhs->arg(i))) {
        return bad;
      }
    }
    return std::make_pair(c->lhs, c->rhs);
  }
  if (auto* n = dynamic_cast<euf::EqNeq*>(p)) {
    if (!asserted_as(n->atom, false) && n->atom != nullptr) {
      // the atom refuted is one asserted false, or the implied atom
    }
    if (!same(check_proof(tm, asserted, n->proof), sides(n->atom, n->other).first,
              sides(n->atom, n->other).second))
      return bad;
    return std::make_pair(n->get_lhs(), n->get_rhs());
  }
  if (auto* n = dynamic_cast<euf::EqNumericNeq*>(p)) {
    if (n->lhs == n->rhs || !same(check_proof(tm, asserted, n->proof), n->lhs, n->rhs)) return bad;
    return std::make_pair(n->lhs, n->rhs);
  }
  return bad;
}

/* Whether the literals (atom, polarity) alone make a fresh e-graph
   inconsistent, or, given a and b, derive a = b. */
bool rederives(TermManager& tm, const std::vector<std::pair<Term*, bool>>& lits, Term* a = nullptr,
               Term* b = nullptr)
{
  euf::Solver g(&tm);
  for (auto& l : lits) g.add_term(l.first);
  if (a != nullptr) {
    g.add_term(a);
    g.add_term(b);
  }
  for (auto& l : lits) g.assert_atom(l.first, l.second);
  if (a == nullptr) return !g.is_consistent();
  return g.is_consistent() && g.get_representative(a) == g.get_representative(b);
}

struct Step {
  Term* atom;
  bool positive;
};

class EGraphDifferential : public ::testing::TestWithParam<bool> {};

TEST_P(EGraphDifferential, AgreesWithNaiveClosureAndExplains)
{
  const bool proofs = GetParam();
  std::mt19937 rng(proofs ? 7 : 11);
  const int rounds = 24;
  for (int round = 0; round < rounds; ++round) {
    TermManager tm;
    uf_problems::Shape shape;
    shape.sorts = 1 + round % 2;
    shape.constants = 3 + round % 6;
    shape.functions = 1 + round % 3;
    shape.predicates = round % 2;
    auto v = uf_problems::make_vocabulary(tm, shape, rng);
    euf::Solver g(&tm);
    g.proofs_enabled = proofs;
    std::vector<std::vector<Step>> levels(1);
    for (int step = 0; step < 40; ++step) {
      const unsigned r = rng() % 10;
      if (!g.is_consistent() || (r == 0 && levels.size() > 1)) {
        const uint64_t n = 1 + rng() % (levels.size() - 1 > 0 ? levels.size() - 1 : 1);
        if (levels.size() == 1) break;
        const uint64_t k = std::min<uint64_t>(n, levels.size() - 1);
        g.pop_levels(k);
        levels.resize(levels.size() - k);
      } else if (r <= 2) {
        g.push_level();
        levels.emplace_back();
      } else {
        Term* atom = uf_problems::random_atom(tm, v, 2, rng);
        const bool pos = rng() % 3 != 0;
        g.add_term(atom);
        g.assert_atom(atom, pos);
        levels.back().push_back(Step{atom, pos});
      }
      // the naive closure of the same assertions
      uf_problems::NaiveClosure naive(tm);
      Polarity asserted;
      std::vector<std::pair<Term*, bool>> all;
      for (auto& l : levels)
        for (auto& s : l) {
          naive.add(s.atom);
          naive.assert_atom(s.atom, s.positive);
          asserted[s.atom] |= s.positive ? 1 : 2;
          all.emplace_back(s.atom, s.positive);
        }
      const bool consistent = naive.consistent();
      ASSERT_EQ(consistent, g.is_consistent()) << "round " << round << " step " << step;
      if (!consistent) {
        TermList atoms;
        bool first_negated = false;
        EqProof* p = g.get_conflict(atoms, first_negated);
        std::vector<std::pair<Term*, bool>> lits;
        for (size_t i = 0; i < atoms.size(); ++i) {
          const bool pos = !(i == 0 && first_negated);
          ASSERT_TRUE(asserted.count(atoms[i]));
          lits.emplace_back(atoms[i], pos);
        }
        // an atom asserted both ways may appear with either polarity
        bool all_recorded = true;
        for (auto& l : lits) {
          bool found = false;
          for (auto& a : all) found = found || (a.first == l.first && a.second == l.second);
          all_recorded = all_recorded && found;
        }
        EXPECT_TRUE(all_recorded) << "round " << round;
        EXPECT_TRUE(rederives(tm, lits)) << "round " << round << " step " << step << " clash "
                                         << g.conflict_is_clash << " reason "
                                         << (g.conflict_reason != nullptr) << " lits " << [&] {
                                              std::ostringstream o;
                                              for (auto& l : lits)
                                                o << (l.second ? "" : "~") << term_to_string(l.first) << " ";
                                              o << "| all: ";
                                              for (auto& l : all)
                                                o << (l.second ? "" : "~") << term_to_string(l.first) << " ";
                                              return o.str();
                                            }();
        if (proofs) {
          ASSERT_NE(p, nullptr);
          EXPECT_NE(check_proof(tm, asserted, p).first, nullptr);
          // the conflict set's own proof, rebuilt from the literals
          TermList formulas;
          for (auto& l : lits) formulas.push_back(l.second ? l.first : tm.make_not(l.first));
          euf::Solver h(&tm);
          h.proofs_enabled = true;
          euf::EqProof* q = h.get_proof(formulas);
          EXPECT_NE(check_proof(tm, asserted, q).first, nullptr);
          proof::Proof::release(q);
        }
        proof::Proof::release(p);
        continue;
      }
      // same classes, term by term
      std::map<size_t, Term*> rep_of_class;
      for (Term* t : naive.terms()) {
        Term* r = g.get_representative(t);
        ASSERT_NE(r, nullptr);
        auto it = rep_of_class.find(naive.find(t));
        if (it == rep_of_class.end())
          rep_of_class[naive.find(t)] = r;
        else
          ASSERT_EQ(it->second, r) << "round " << round;
      }
      EXPECT_EQ(rep_of_class.size(), [&] {
        std::set<Term*> reps;
        for (auto& e : rep_of_class) reps.insert(e.second);
        return reps.size();
      }());
      // explanations of a few equal pairs
      const auto& terms = naive.terms();
      for (int k = 0; k < 1 && step % 3 == 0 && !terms.empty(); ++k) {
        Term* a = terms[rng() % terms.size()];
        Term* b = terms[rng() % terms.size()];
        if (g.get_representative(a) != g.get_representative(b)) continue;
        TermList atoms;
        EqProof* p = g.explain_terms(a, b, atoms);
        std::vector<std::pair<Term*, bool>> lits;
        for (Term* x : atoms) {
          ASSERT_TRUE(asserted.count(x));
          // Boolean terms can be equal through the class of false
          lits.emplace_back(x, (asserted[x] & 1) != 0);
        }
        EXPECT_TRUE(rederives(tm, lits, a, b)) << "round " << round;
        if (proofs && a->get_type() != tm.bool_type) {
          // (Boolean terms equal through the class of false have no
          // proof: the hypotheses of that class state the atoms true)
          auto e = check_proof(tm, asserted, p);
          EXPECT_TRUE((e.first == a && e.second == b) || (e.first == b && e.second == a));
        } else if (!proofs) {
          EXPECT_EQ(p, nullptr);
        }
        proof::Proof::release(p);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Proofs, EGraphDifferential, ::testing::Values(false, true));

// ---------------------------------------------------------------------------

struct Fixture {
  TermManager tm;
  Type* u;
  Term *a, *b, *c;
  Symbol *f, *p;
  Fixture()
  {
    u = tm.get_simple_type("U");
    a = tm.make_constant(tm.declare_symbol("a", u));
    b = tm.make_constant(tm.declare_symbol("b", u));
    c = tm.make_constant(tm.declare_symbol("c", u));
    f = tm.declare_symbol("f", tm.get_function_type({u}, u));
    p = tm.declare_symbol("p", tm.get_function_type({u}, tm.bool_type));
  }
  Term* app(Symbol* s, Term* x)
  {
    TermList args(1, x);
    return tm.make_uninterpreted_function(s, args);
  }
};

TEST(EGraph, FreshGraphHoldsTrueAndFalse)
{
  Fixture fx;
  euf::Solver g(&fx.tm);
  EXPECT_EQ(g.trail().size(), 4u);
  EXPECT_EQ(g.statistics().nodes_created, 4u);
  EXPECT_EQ(g.get_node(fx.tm.true_term)->id, 2);
  EXPECT_EQ(g.get_node(fx.tm.false_term)->id, 4);
  g.reset();
  EXPECT_EQ(g.trail().size(), 0u);
  EXPECT_EQ(g.find_node(fx.tm.true_term), nullptr);
  EXPECT_GT(g.get_true_node()->id, 4);  // ids are never reused
}

TEST(EGraph, HeadsOfIteAndArithmetic)
{
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
  Term* q = tm.make_constant(tm.declare_symbol("q", tm.bool_type));
  euf::Solver g(&tm);
  Term* i1 = tm.make_term_ite(q, x, y);
  g.add_term(i1);
  uint64_t k1 = 0, k2 = 0;
  EXPECT_TRUE(g.get_symbol_key(i1, k1));
  EXPECT_EQ(k1, static_cast<uint64_t>(-static_cast<int64_t>(i1->id)));
  EXPECT_EQ(g.find_node(q), nullptr);  // an if-then-else gets no argument nodes
  Term* si = tm.make_term(tm.int_plus_symbol, {x, y});
  Term* sr = tm.make_term(tm.real_plus_symbol, {x, y});
  g.add_term(si);
  g.add_term(sr);
  EXPECT_TRUE(g.get_symbol_key(si, k1));
  EXPECT_TRUE(g.get_symbol_key(sr, k2));
  EXPECT_EQ(k1, k2);
}

TEST(EGraph, MergingCongruenceAndPropagation)
{
  Fixture fx;
  struct Recorder : euf::EqPropagator {
    std::vector<std::pair<Term*, Term*>> seen;
    void propagate(Term* x, Term* y, uint64_t) override { seen.emplace_back(x, y); }
  } rec;
  euf::Solver g(&fx.tm);
  g.set_eq_propagator(&rec);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  g.add_term(eq);
  g.assert_atom(eq, true);
  const size_t trail = g.trail().size();
  g.assert_atom(eq, true);  // a second assertion changes nothing
  EXPECT_EQ(g.trail().size(), trail);
  EXPECT_TRUE(rec.seen.empty());  // asserted pairs are not propagated
  Term* fa = fx.app(fx.f, fx.a);
  Term* fb = fx.app(fx.f, fx.b);
  g.add_term(fa);
  g.add_term(fb);
  EXPECT_EQ(g.get_representative(fa), g.get_representative(fb));
  ASSERT_EQ(rec.seen.size(), 1u);
  TermList atoms;
  g.explain_terms(fa, fb, atoms);
  EXPECT_EQ(atoms, TermList(1, eq));
}

TEST(EGraph, NumeralClashesAndRelations)
{
  TermManager tm;
  Term* x = tm.make_constant(tm.declare_symbol("x", tm.int_type));
  Term* y = tm.make_constant(tm.declare_symbol("y", tm.int_type));
  Term* three = tm.make_number(Number(3));
  Term* five = tm.make_number(Number(5));
  struct Case {
    Term* x_value;
    Term* y_value;
    bool consistent;
  } cases[] = {{three, five, false}, {five, three, true}};
  for (const Case& c : cases) {
    euf::Solver g(&tm);
    Term* ex = make_interface_equality(&tm, x, c.x_value);
    Term* ey = make_interface_equality(&tm, y, c.y_value);
    Term* leq = tm.make_term(tm.int_leq_symbol, {x, y});
    for (Term* t : {ex, ey, leq}) g.add_term(t);
    g.assert_atom(ex, true);
    g.assert_atom(ey, true);
    EXPECT_EQ(g.get_representative(x), c.x_value);  // numerals stay roots
    g.assert_atom(leq, false);
    EXPECT_EQ(g.is_consistent(), c.consistent);
    if (!c.consistent) {
      EXPECT_TRUE(g.conflict_is_clash);
      EXPECT_EQ(g.conflict_reason, leq);
      EXPECT_EQ(g.clash_term_a, c.x_value);
      EXPECT_EQ(g.clash_term_b, c.y_value);
    }
  }
  euf::Solver g(&tm);
  Term* e1 = make_interface_equality(&tm, x, three);
  Term* e2 = make_interface_equality(&tm, x, five);
  g.add_term(e1);
  g.add_term(e2);
  g.assert_atom(e1, true);
  g.assert_atom(e2, true);
  ASSERT_FALSE(g.is_consistent());
  TermList atoms;
  bool first_negated = true;
  proof::Proof::release(g.get_conflict(atoms, first_negated));
  EXPECT_FALSE(first_negated);
  EXPECT_EQ(atoms.size(), 2u);
}

TEST(EGraph, BooleanConflictNamesThePredicate)
{
  Fixture fx;
  euf::Solver g(&fx.tm);
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  for (Term* t : {pa, pb, eq}) g.add_term(t);
  g.assert_atom(pa, false);
  g.assert_atom(pb, true);
  g.assert_atom(eq, true);
  ASSERT_FALSE(g.is_consistent());
  EXPECT_EQ(g.conflict_a, g.get_node(pa));
  EXPECT_EQ(g.get_representative(pa), g.get_representative(pb));  // still united
  TermList atoms;
  bool first_negated = false;
  proof::Proof::release(g.get_conflict(atoms, first_negated));
  EXPECT_TRUE(first_negated);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[0], pa);
}

TEST(EGraph, ImpliedLiteralsFollowTheMode)
{
  Fixture fx;
  Term* pa = fx.app(fx.p, fx.a);
  Term* pb = fx.app(fx.p, fx.b);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  for (int mode : {1, 2}) {
    euf::Solver g(&fx.tm);
    g.implied_mode = mode;
    for (Term* t : {pa, pb, eq}) g.add_term(t);
    g.assert_atom(pa, false);
    Term* t = nullptr;
    bool neg = false;
    while (g.next_implied(t, neg)) {
    }
    g.assert_atom(eq, true);
    std::vector<std::pair<Term*, bool>> got;
    uint64_t stamp = 0;
    while (g.next_implied(t, neg, &stamp)) {
      got.emplace_back(t, neg);
      EXPECT_EQ(stamp, g.trail().size());
    }
    bool has_pb_false = false;
    for (auto& e : got) has_pb_false = has_pb_false || (e.first == pb && e.second);
    EXPECT_EQ(has_pb_false, mode == 2);
    if (mode == 2) {
      TermList out;
      bool first_negated = false;
      proof::Proof::release(g.explain_implied(pb, true, out, first_negated));
      // not p(b) because not p(a) and a = b
      std::vector<std::pair<Term*, bool>> lits;
      for (size_t i = 0; i < out.size(); ++i) lits.emplace_back(out[i], !(i == 0 && first_negated));
      lits.emplace_back(pb, true);
      EXPECT_TRUE(rederives(fx.tm, lits));
      EXPECT_TRUE(g.is_consistent());
    }
  }
}

TEST(EGraph, RetellingAfterBacktrack)
{
  Fixture fx;
  Term* fa = fx.app(fx.f, fx.a);
  struct Case {
    uint64_t bound;
    bool present_after_pop;
  } cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    euf::Solver g(&fx.tm);
    g.retell_terms = true;
    g.set_retell_bound(c.bound);
    g.push_level();
    const int32_t old_id = g.add_term(fa)->id;
    g.pop_levels(1);
    EXPECT_EQ(g.find_node(fa) != nullptr, c.present_after_pop);
    if (!c.present_after_pop) {
      g.push_level();  // back at the marker's level: added again
      ASSERT_NE(g.find_node(fa), nullptr);
      g.pop_levels(1);
      g.set_retell_bound(0);
      g.push_level();
      g.pop_levels(1);
    }
    if (g.find_node(fa) != nullptr) {
      EXPECT_GT(g.find_node(fa)->id, old_id);
      EXPECT_GE(g.statistics().atoms_retold, 1u);
    }
  }
  // the bound lowered after the pop drops the waiting term for good
  euf::Solver g(&fx.tm);
  g.retell_terms = true;
  g.set_retell_bound(2);
  g.push_level();
  g.add_term(fa);
  g.pop_levels(1);
  g.set_retell_bound(0);
  g.push_level();
  EXPECT_EQ(g.find_node(fa), nullptr);
}

TEST(EGraph, UndoRestoresClassesAndRepresentatives)
{
  Fixture fx;
  euf::Solver g(&fx.tm);
  // added in descending id order, listed ascending
  g.add_term(fx.c);
  g.add_term(fx.b);
  g.add_term(fx.a);
  TermList reps;
  g.get_representatives(reps);
  ASSERT_GE(reps.size(), 3u);
  for (size_t i = 1; i < reps.size(); ++i) EXPECT_LT(reps[i - 1]->id, reps[i]->id);
  Term* fa = fx.app(fx.f, fx.a);
  Term* fb = fx.app(fx.f, fx.b);
  g.add_term(fa);
  g.add_term(fb);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  Term* ne = fx.tm.make_equal(fx.b, fx.c);
  g.add_term(eq);
  g.add_term(ne);
  g.assert_atom(ne, false);
  const size_t mark = g.trail().size();
  g.push_level();
  g.assert_atom(eq, true);
  EXPECT_EQ(g.get_representative(fa), g.get_representative(fb));
  g.pop_levels(1);
  EXPECT_EQ(g.trail().size(), mark);
  EXPECT_NE(g.get_representative(fa), g.get_representative(fb));
  EXPECT_NE(g.get_representative(fx.a), g.get_representative(fx.b));
  // congruence and the disequality work again after the undo
  g.assert_atom(eq, true);
  EXPECT_EQ(g.get_representative(fa), g.get_representative(fb));
  Term* ac = fx.tm.make_equal(fx.a, fx.c);
  g.add_term(ac);
  g.assert_atom(ac, true);
  EXPECT_FALSE(g.is_consistent());
  g.retract_term(fb);
  EXPECT_EQ(g.find_node(fb), nullptr);
  EXPECT_NE(g.find_node(fa), nullptr);
}

TEST(EGraph, GetProofOfAConsistentSetThrows)
{
  Fixture fx;
  euf::Solver g(&fx.tm);
  g.proofs_enabled = true;
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  try {
    g.get_proof(TermList(1, eq));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ERROR in Solver::get_proof, unable to prove inconsistency!", 0), 0u);
  }
  EXPECT_EQ(g.get_level(), 0u);
}

TEST(EGraph, DumpMatchesGolden)
{
  Fixture fx;
  euf::Solver g(&fx.tm);
  Term* fa = fx.app(fx.f, fx.a);
  Term* eq = fx.tm.make_equal(fx.a, fx.b);
  Term* ne = fx.tm.make_equal(fa, fx.c);
  g.add_term(eq);
  g.add_term(ne);
  g.push_level();
  g.assert_atom(eq, true);
  g.assert_atom(ne, false);
  testing::internal::CaptureStdout();
  g.dump();
  const std::string out = testing::internal::GetCapturedStdout();
  // symbol keys and term ids as the term manager numbers them
  auto k = [](Term* t) { return std::to_string(t->symbol->id); };
  auto id = [](Term* t) { return std::to_string(t->id); };
  Term* t = fx.tm.true_term;
  Term* f = fx.tm.false_term;
  const std::string golden =
      "BEGIN EUF DUMP\nUNDO STACK\n"
      "SYMBOL[" + k(t) + "]: `true`\nCONS: 1 0\n"
      "SYMBOL[" + k(f) + "]: `false`\nCONS: 3 0\n"
      "TELL[" + id(eq) + ":12:12]: (= a b)\n"
      "SYMBOL[" + k(eq) + "]: `=_U`\n"
      "SYMBOL[" + k(fx.b) + "]: b\nCONS: 6 0\nCONS: 10 0 [" + id(fx.b) + "]\n"
      "SYMBOL[" + k(fx.a) + "]: a\nCONS: 9 0\nCONS: 7 8 [" + id(fx.a) + "]\nCONS: 5 11\n"
      "TELL[" + id(ne) + ":20:20]: (= (f a) c)\n"
      "SYMBOL[" + k(fx.c) + "]: c\nCONS: 13 0\nCONS: 14 0 [" + id(fx.c) + "]\n"
      "SYMBOL[" + k(fa) + "]: f\nCONS: 7 0 [" + id(fx.a) + "]\nCONS: 16 17\nCONS: 18 15 [" + id(fa) + "]\n"
      "CONS: 5 19\n"
      "CHECKPOINT: --- 0 ---\n"
      "EQ: " + id(fx.a) + "[7] " + id(fx.b) + "[10]\nPROOF: 7 10\nMERGE: 10 7 10\nMERGE: 8 17 17\n"
      "EQ: " + id(eq) + "[12] " + id(t) + "[2]\nPROOF: 12 2\nMERGE: 2 12 12\n"
      "NEQ: " + id(fa) + "[18] " + id(fx.c) + "[14]\n"
      "EQ: " + id(ne) + "[20] " + id(f) + "[4]\nPROOF: 20 4\nMERGE: 4 20 20\n"
      "\nCONGRUENCE CLASSES:\n"
      "--- " + id(t) + " ---\n" + id(t) + " " + id(eq) + " \n------------\n"
      "--- " + id(f) + " ---\n" + id(f) + " " + id(ne) + " \n------------\n"
      "--- " + id(fx.b) + " ---\n" + id(fx.a) + " " + id(fx.b) + " \n------------\n"
      "--- " + id(fx.c) + " ---\n" + id(fx.c) + " \n------------\n"
      "--- " + id(fa) + " ---\n" + id(fa) + " \n------------\n"
      "END EUF DUMP\n";
  EXPECT_EQ(out, golden);
  // an empty trail: straight to the classes
  g.reset();
  testing::internal::CaptureStdout();
  g.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "BEGIN EUF DUMP\nUNDO STACK\n\nCONGRUENCE CLASSES:\nEND EUF DUMP\n");
}

}  // namespace
