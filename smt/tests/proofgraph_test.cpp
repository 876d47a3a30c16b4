/* The proof graph of refutations: the translation of each kind of DPLL
   proof node, theory-combination chains ("nelson-oppen") and equality
   proofs ("euf-..."), the graphs of random refutations with and without
   EUF lemmas (one node per proof object, ids in creation order, chains
   that replay over their leaves), and the debug print of proofs. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/Clause.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/euf/EqProof.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/proof/ProofManager.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/tests/itp_double.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/TheoryManager.h"

namespace {

using namespace tblt;
using dpll::Clause;
using dpll::proof::AssumptionHyp;
using dpll::proof::BooleanResolutionChain;
using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;
using dpll::proof::TheoryProof;
using itp_double::DoubleProof;
using itp_double::DoubleSolver;
using proof::Proof;
using proof::ProofManager;
typedef ProofManager::Node Node;

std::string name_of(const Node* n)
{
  const char* s = ProofManager::name(n);
  return s ? s : "";
}

/* The Boolean atoms a, b, c, d with variables 0..3 and the constants u, v,
   w of sort U. */
class ProofGraphTest : public ::testing::Test {
 protected:
  ProofGraphTest() : sat(with(config).dpll, &tm), engine(&sat), manager(config.theory, &tm, &engine), dbl(&tm)
  {
    for (int i = 0; i < 4; ++i) {
      atoms[i] = tm.make_constant(tm.declare_symbol(std::string(1, static_cast<char>('a' + i)), tm.bool_type));
      int32_t v = -1;
      sat.get_var(atoms[i], v);
    }
    Type* t = tm.get_simple_type("U");
    u = tm.make_constant(tm.declare_symbol("u", t));
    v = tm.make_constant(tm.declare_symbol("v", t));
    w = tm.make_constant(tm.declare_symbol("w", t));
  }
  ~ProofGraphTest() override
  {
    for (auto it = held.rbegin(); it != held.rend(); ++it) Proof::release(*it);
  }
  static Configuration& with(Configuration& c)
  {
    c.proof_generation = true;
    return c;
  }
  static int32_t pos(int var) { return 2 * var; }
  static int32_t neg(int var) { return 2 * var + 1; }
  template <class T>
  T* hold(T* p)
  {
    held.push_back(p);
    return p;
  }
  ClauseHyp* hyp(std::vector<int32_t> lits) { return hold(new ClauseHyp(Clause::alloc(false, 0, lits, false, false))); }
  BooleanResolutionChain* res(Proof* first, std::vector<std::pair<int32_t, Proof*>> steps)
  {
    first->acquire();
    auto* c = new BooleanResolutionChain(first);
    for (auto& st : steps) {
      if (st.second) st.second->acquire();
      c->add_step(st.first, st.second);
    }
    return hold(c);
  }
  TheoryLemma* lemma(std::vector<int32_t> lits, TheoryProof* tp)
  {
    return hold(new TheoryLemma(Clause::alloc(false, 0, lits, false, true), tp));
  }
  TheoryProof* dproof() { return new TheoryProof(&dbl, new DoubleProof(nullptr)); }
  std::vector<Node*> children(const Node* n)
  {
    std::vector<Node*> out;
    for (size_t i = 0; i < ProofManager::arity(n); ++i) out.push_back(ProofManager::child(n, i));
    return out;
  }

  TermManager tm;
  Configuration config;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DoubleSolver dbl;
  Term* atoms[4];
  Term *u, *v, *w;
  std::vector<Proof*> held;
};

TEST_F(ProofGraphTest, DpllNodes)
{
  {
    // the empty clause alone
    ProofManager pm(&tm, &sat, &manager, hyp({}));
    Node* root = pm.build();
    EXPECT_EQ(name_of(root), "clause-hyp");
    EXPECT_EQ(ProofManager::arity(root), 0u);
    EXPECT_EQ(ProofManager::id(root), 1u);
    EXPECT_EQ(pm.build(), root) << "building again finds the root";
    EXPECT_EQ(pm.nodes().size(), 1u);
  }
  // a, ~a, b: two chains share the premise {~a}; the step on variable 9,
  // which has no atom, is left out with its premise
  ClauseHyp* h_ab = hyp({pos(0), pos(1)});
  ClauseHyp* h_na = hyp({neg(0)});
  ClauseHyp* h_nb = hyp({neg(1), pos(9)});
  ClauseHyp* h_9 = hyp({neg(9)});
  BooleanResolutionChain* left = res(h_ab, {{neg(0), h_na}});
  BooleanResolutionChain* right = res(h_nb, {{neg(9), h_9}});
  BooleanResolutionChain* root = res(left, {{neg(1), right}, {pos(9), h_na}});
  {
    // the builder holds the proof objects while it lives, and no longer
    const int32_t before = h_na->ref_count;
    {
      ProofManager pm(&tm, &sat, &manager, root);
      pm.build();
      EXPECT_EQ(h_na->ref_count, before + 1);
    }
    EXPECT_EQ(h_na->ref_count, before);
    EXPECT_EQ(root->ref_count, 1);
  }
  ProofManager pm(&tm, &sat, &manager, root);
  Node* r = pm.build();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(name_of(r), "res-chain");
  // ids from 1 in creation order, children before parents
  for (size_t i = 0; i < pm.nodes().size(); ++i) {
    EXPECT_EQ(ProofManager::id(pm.nodes()[i]), i + 1);
    for (Node* c : children(pm.nodes()[i])) EXPECT_LT(ProofManager::id(c), i + 1);
  }
  std::vector<Node*> rc = children(r);
  ASSERT_EQ(rc.size(), 3u);  // left, b, right; the step on 9 is gone
  EXPECT_EQ(pm.find(left), rc[0]);
  EXPECT_EQ(ProofManager::term(rc[1]), atoms[1]);
  EXPECT_EQ(pm.find(right), rc[2]);
  EXPECT_EQ(children(rc[2]).size(), 1u) << "the right chain keeps only its premise";
  // the shared premise is one node; a and ~a are two term nodes, each once
  Node* na = pm.find(h_na);
  EXPECT_EQ(children(rc[0])[2], na);
  Node* a_pos = children(pm.find(h_ab))[0];
  Node* a_neg = children(na)[0];
  EXPECT_EQ(ProofManager::term(a_pos), atoms[0]);
  EXPECT_EQ(ProofManager::term(a_neg), tm.make_not(atoms[0]));
  EXPECT_EQ(children(rc[0])[1], a_pos) << "the pivot is the positive atom";
  EXPECT_EQ(children(pm.find(h_nb)).size(), 1u) << "the literal without an atom is left out";
  // accessors on the wrong kind of node
  EXPECT_EQ(ProofManager::name(a_pos), nullptr);
  EXPECT_EQ(ProofManager::arity(a_pos), 0u);
  EXPECT_EQ(ProofManager::child(a_pos, 0), nullptr);
  EXPECT_EQ(ProofManager::term(r), nullptr);
  EXPECT_TRUE(ProofManager::is_term(a_pos));
  EXPECT_FALSE(ProofManager::is_term(r));
  EXPECT_EQ(ProofManager::child(r, 3), nullptr);
}

TEST_F(ProofGraphTest, TheoryLemmasAndForeignNodes)
{
  {
    // the theory's node is the last child; an untranslatable proof leaves
    // the literals only; assumptions are clause hypotheses
    TheoryLemma* l1 = lemma({neg(0), neg(1)}, dproof());
    // (a theory that keeps the base's answer: no node for its proofs)
    TheorySolver plain(&tm);
    TheoryLemma* l2 = lemma({neg(2)}, new TheoryProof(&plain, nullptr));
    auto* as = hold(new AssumptionHyp(Clause::alloc(false, 0, {pos(2)}, false, false)));
    BooleanResolutionChain* root = res(hyp({pos(0)}), {{neg(0), l1}, {pos(1), hyp({pos(1)})}, {neg(2), l2}, {pos(2), as}});
    ProofManager pm(&tm, &sat, &manager, root);
    ASSERT_NE(pm.build(), nullptr);
    std::vector<Node*> c1 = children(pm.find(l1));
    ASSERT_EQ(c1.size(), 3u);
    EXPECT_EQ(name_of(pm.find(l1)), "theory-lemma");
    EXPECT_EQ(name_of(c1[2]), "double");
    EXPECT_EQ(children(pm.find(l2)).size(), 1u);
    EXPECT_EQ(name_of(pm.find(as)), "clause-hyp");
  }
  // a node of another kind, or no node at all, is refused
  auto* stray = hold(new TheoryProof(&dbl, nullptr));
  BooleanResolutionChain* bad = res(hyp({pos(0)}), {{neg(0), stray}});
  BooleanResolutionChain* hole = res(hyp({pos(0)}), {{neg(0), nullptr}});
  for (Proof* root : {static_cast<Proof*>(bad), static_cast<Proof*>(hole)}) {
    ProofManager pm(&tm, &sat, &manager, root);
    try {
      pm.build();
      ADD_FAILURE() << "no error";
    } catch (const ProofManager::error& e) {
      EXPECT_EQ(e.message(), "proof graph: unrecognized proof node in the refutation");
    }
  }
}

TEST_F(ProofGraphTest, TheoryCombinationChains)
{
  ProofManager pm(&tm, &sat, &manager, hyp({}));
  auto chain = [&](TheoryProof* premise, std::vector<std::pair<TheoryEq*, TheoryProof*>> steps) {
    auto* k = new proof::TheoryCombinationChain(premise);
    for (auto& s : steps) {
      k->add_step(s.first, s.second);
      Proof::release(s.second);
    }
    return hold(new TheoryProof(&dbl, k));
  };
  // no steps: the premise's node alone
  TheoryProof* k0 = chain(dproof(), {});
  Node* n0 = manager.build_proof_node(&pm, k0);
  ASSERT_NE(n0, nullptr);
  EXPECT_EQ(name_of(n0), "nelson-oppen");
  ASSERT_EQ(ProofManager::arity(n0), 1u);
  EXPECT_EQ(name_of(ProofManager::child(n0, 0)), "double");
  // two steps, the second one proved by a nested chain: five children
  TheoryProof* inner = chain(dproof(), {{new TheoryEq(v, w), dproof()}});
  inner->acquire();
  TheoryProof* k2 = chain(dproof(), {{new TheoryEq(u, v), dproof()}, {new TheoryEq(w, u), inner}});
  Node* n2 = manager.build_proof_node(&pm, k2);
  ASSERT_NE(n2, nullptr);
  std::vector<Node*> c = children(n2);
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(name_of(c[0]), "double");
  EXPECT_EQ(ProofManager::term(c[1]), make_interface_equality(&tm, u, v));
  EXPECT_EQ(name_of(c[2]), "double");
  EXPECT_EQ(ProofManager::term(c[3]), make_interface_equality(&tm, w, u));
  EXPECT_EQ(name_of(c[4]), "nelson-oppen");
  EXPECT_EQ(ProofManager::arity(c[4]), 3u);
  // a node recorded for the chain is taken as it is
  const size_t made = pm.nodes().size();
  pm.record(k2->proof, n0);
  EXPECT_EQ(manager.build_proof_node(&pm, k2), n0);
  EXPECT_EQ(pm.nodes().size(), made);
  // a step that cannot be translated makes the chain untranslatable
  TheoryProof* k3 = chain(dproof(), {{new TheoryEq(u, w), new TheoryProof(manager.solver(TheoryManager::BV), nullptr)}});
  EXPECT_EQ(manager.build_proof_node(&pm, k3), nullptr);
  TheoryProof* k4 = chain(new TheoryProof(nullptr, nullptr), {});
  EXPECT_EQ(manager.build_proof_node(&pm, k4), nullptr);
}

TEST_F(ProofGraphTest, EqualityProofs)
{
  using namespace euf;
  EufSolverInterface* euf = manager.euf_solver();
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({u->get_type(), u->get_type()}, u->get_type()));
  Term* fuv = tm.make_term(f, {u, v});
  Term* fwv = tm.make_term(f, {w, v});
  Term* uw = tm.make_equal(u, w);
  Term* vw = tm.make_equal(v, w);
  ProofManager pm(&tm, &sat, &manager, hyp({}));
  // f(u, v) = f(w, v) by congruence over a chain u = w = w, v unchanged
  auto* trans = new EqTrans(u, w);
  trans->steps.push_back(new EqHyp(u, w, uw));
  trans->steps.push_back(new EqTrans(w, w));
  auto* congr = hold(new EqCongr(fuv, fwv));
  congr->args.push_back(trans);
  congr->args.push_back(nullptr);
  Node* n = euf->build_proof_node(&pm, congr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(name_of(n), "euf-congr");
  std::vector<Node*> c = children(n);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(ProofManager::term(c[1]), tm.true_term);
  EXPECT_EQ(name_of(c[0]), "euf-trans");
  std::vector<Node*> t = children(c[0]);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(name_of(t[0]), "euf-hyp");
  EXPECT_EQ(ProofManager::term(ProofManager::child(t[0], 0)), uw);
  EXPECT_EQ(ProofManager::arity(t[1]), 0u);
  const size_t made = pm.nodes().size();
  EXPECT_EQ(euf->build_proof_node(&pm, congr), n);
  EXPECT_EQ(pm.nodes().size(), made) << "translated once";
  // the refutation of v = w being false, and distinct numbers made equal
  auto* neq = hold(new EqNeq(vw, new EqHyp(v, w, vw), nullptr));
  Node* nn = euf->build_proof_node(&pm, neq);
  ASSERT_NE(nn, nullptr);
  EXPECT_EQ(name_of(nn), "euf-neq");
  EXPECT_EQ(ProofManager::term(ProofManager::child(nn, 0)), vw);
  Term* one = tm.make_number(Number(1));
  Term* two = tm.make_number(Number(2));
  auto* numneq = hold(new EqNumericNeq(one, two, new EqHyp(one, two, tm.make_equal(one, two))));
  Node* nm = euf->build_proof_node(&pm, numneq);
  ASSERT_NE(nm, nullptr);
  EXPECT_EQ(name_of(nm), "euf-numneq");
  EXPECT_EQ(ProofManager::arity(nm), 3u);
  // steps without a rule, or missing, make the proof untranslatable
  auto* rel = hold(new EqTrans(u, v));
  rel->steps.push_back(new EqNumericRel(one, two, tm.make_equal(u, v), nullptr, nullptr));
  EXPECT_EQ(euf->build_proof_node(&pm, rel), nullptr);
  EXPECT_EQ(euf->build_proof_node(&pm, hold(new EqNumericNeq(one, two, nullptr))), nullptr);
}

// --------------------------------------------------- random refutations

/* The engine with the theory manager and the conversion into it. */
struct Stack {
  Stack(Configuration& config, TermManager& tm)
      : sat(config.dpll, &tm), engine(&sat), manager(config.theory, &tm, &engine), sink(&tm, &sat, nullptr, false),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
  }
  Logger quiet;
  DpllSolver sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DpllClauseSink sink;
  TseitinCNFGenerator<DpllClauseSink> cnf;
};

/* Checks the graph of one refutation; counts the theory lemmas and those
   with an equality subgraph. */
void check_graph(TermManager& tm, Stack& s, int& lemmas, int& euf_lemmas)
{
  Proof* root = s.sat.get_proof();
  ASSERT_NE(root, nullptr);
  // the proof objects of the refutation
  std::set<Proof*> objects;
  std::vector<Proof*> stack{root};
  while (!stack.empty()) {
    Proof* p = stack.back();
    stack.pop_back();
    if (!objects.insert(p).second) continue;
    if (auto* c = dynamic_cast<BooleanResolutionChain*>(p)) {
      stack.push_back(c->first);
      for (auto& st : c->steps) stack.push_back(st.second);
    }
  }
  ProofManager pm(&tm, &s.sat, &s.manager, root);
  Node* top = pm.build();
  ASSERT_NE(top, nullptr);
  std::set<Node*> dpll_nodes;
  for (Proof* p : objects) {
    Node* n = pm.find(p);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(dpll_nodes.insert(n).second) << "two proof objects share a node";
  }
  std::map<const Node*, std::set<Term*>> clauses;
  const std::set<std::string> dpll_rules = {"clause-hyp", "res-chain", "theory-lemma"};
  size_t dpll_rule_nodes = 0;
  for (size_t i = 0; i < pm.nodes().size(); ++i) {
    Node* n = pm.nodes()[i];
    ASSERT_EQ(ProofManager::id(n), i + 1);
    std::vector<Node*> c;
    for (size_t k = 0; k < ProofManager::arity(n); ++k) {
      c.push_back(ProofManager::child(n, k));
      ASSERT_LT(ProofManager::id(c.back()), i + 1);
    }
    const std::string rule = name_of(n);
    if (dpll_rules.count(rule)) ++dpll_rule_nodes;
    if (rule == "clause-hyp" || rule == "theory-lemma") {
      std::set<Term*>& k = clauses[n];
      for (Node* x : c)
        if (ProofManager::is_term(x)) k.insert(ProofManager::term(x));
      if (rule == "theory-lemma") {
        ++lemmas;
        if (!c.empty() && !ProofManager::is_term(c.back())) {
          EXPECT_EQ(name_of(c.back()).compare(0, 4, "euf-"), 0) << name_of(c.back());
          ++euf_lemmas;
        }
      }
    } else if (rule == "res-chain") {
      ASSERT_EQ(c.size() % 2, 1u);
      ASSERT_TRUE(clauses.count(c[0]));
      std::set<Term*> acc = clauses[c[0]];
      for (size_t k = 1; k < c.size(); k += 2) {
        Term* atom = ProofManager::term(c[k]);
        ASSERT_NE(atom, nullptr);
        ASSERT_TRUE(clauses.count(c[k + 1]));
        const std::set<Term*>& premise = clauses[c[k + 1]];
        Term* negated = tm.make_not(atom);
        EXPECT_TRUE((acc.count(atom) && premise.count(negated)) || (acc.count(negated) && premise.count(atom)))
            << "no clash on the pivot";
        acc.insert(premise.begin(), premise.end());
        acc.erase(atom);
        acc.erase(negated);
      }
      clauses[n] = acc;
    }
  }
  EXPECT_EQ(dpll_rule_nodes, objects.size()) << "one node per proof object";
  ASSERT_TRUE(clauses.count(top));
  EXPECT_TRUE(clauses[top].empty()) << "the root derives a clause of " << clauses[top].size() << " literals";
}

TEST(ProofGraphRandom, RefutationsWithAndWithoutEqualityLemmas)
{
  int refutations[2] = {0, 0}, lemmas = 0, euf_lemmas = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool uf = round % 2 == 1;
    TermManager tm;
    std::mt19937 rng(900 + round);
    uf_problems::Shape shape;
    shape.constants = 3 + round % 3;
    shape.functions = uf ? 1 + round % 2 : 0;
    shape.predicates = uf ? round % 2 : 0;
    uf_problems::Vocabulary voc = uf_problems::make_vocabulary(tm, shape, rng);
    Term* f = tm.true_term;
    if (uf) {
      f = uf_problems::random_formula(tm, voc, 18 + round % 10, rng);
    } else {
      // three-literal clauses over six Boolean constants
      std::vector<Term*> b;
      for (int i = 0; i < 6; ++i) b.push_back(tm.make_constant(tm.declare_symbol("b" + std::to_string(i), tm.bool_type)));
      for (int k = 0; k < 50; ++k) {
        Term* c = tm.false_term;
        for (int l = 0; l < 3; ++l) {
          Term* lit = b[rng() % b.size()];
          if (rng() % 2) lit = tm.make_not(lit);
          c = c == tm.false_term ? lit : tm.make_or(c, lit);
        }
        f = f == tm.true_term ? c : tm.make_and(f, c);
      }
    }
    Configuration config;
    config.proof_generation = true;
    config.dpll.proof_simplification = round % 4 >= 2;
    Stack s(config, tm);
    s.cnf.convert(f);
    if (s.sat.solve()) continue;
    ++refutations[uf ? 1 : 0];
    check_graph(tm, s, lemmas, euf_lemmas);
  }
  EXPECT_GT(refutations[0], 5);
  EXPECT_GT(refutations[1], 5);
  EXPECT_GT(euf_lemmas, 0);
}

// ----------------------------------------------------------- debug print

TEST_F(ProofGraphTest, DebugPrint)
{
  itp::AtomClassifier classifier;
  classifier.dpll_ = &sat;
  itp::IeLocalProofBuilder builder(&classifier);
  auto print = [&](Proof* p, int indent) {
    std::ostringstream out;
    builder.print_proof(p, indent, out);
    return out.str();
  };
  // a over b (negative), resolved with a lemma over ~a and variable 7,
  // which has no atom
  ClauseHyp* h = hyp({pos(0), neg(1)});
  TheoryLemma* l = lemma({neg(0), neg(7)}, nullptr);
  EXPECT_EQ(print(res(h, {{neg(0), l}}), 0), "@1(RES:\n @2(HYP: a !b ) [a]\n @3(TLEMMA: !a <~7> ))\n");
  // a shared node is written once; later occurrences give its number
  EXPECT_EQ(print(res(h, {{pos(9), h}}), 2), "  @1(RES:\n   @2(HYP: a !b ) [<9>]\n   #2)\n");
  EXPECT_EQ(print(hyp({}), 0), "@1(HYP: )\n");
  EXPECT_EQ(print(res(hyp({pos(8)}), {}), 0), "@1(RES:\n @2(HYP: <8> ))\n");
  auto* other = hold(new TheoryProof(nullptr, nullptr));
  std::ostringstream address;
  address << static_cast<const void*>(other);
  EXPECT_EQ(print(other, 0), "@1(PROOF: " + address.str() + ")\n");
  // a proof as deep as this needs no recursion
  // (pivots without atoms, which print quickly)
  Proof* deep = hyp({pos(9)});
  ClauseHyp* h9 = hyp({neg(9)});
  for (int i = 0; i < 30000; ++i) deep = res(deep, {{neg(9), h9}});
  std::ostream sink(nullptr);
  builder.print_proof(deep, 0, sink);
}

}  // namespace
