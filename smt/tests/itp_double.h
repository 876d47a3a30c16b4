/* A theory solver standing in for the theories in interpolation tests:
   its proofs carry their own partial interpolants and, for an interface
   equality mixing an A-only and a B-only constant, the middle term
   through which the proof splits. It splits and interpolates only its own
   proofs and counts what it was asked, so tests can state exactly which
   combination the framework built. A small theory-manager interface
   hands a fixed list of its lemmas to a DPLL engine. */
#ifndef TESK_SMT_TESTS_ITP_DOUBLE_H
#define TESK_SMT_TESTS_ITP_DOUBLE_H

#include <stdint.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/TheoryManagerInterface.h"
#include "smt/proof/ProofManager.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/TheorySolver.h"

namespace itp_double {

using tblt::Term;

/* One proof of the double. Without b_itp it does not split; with it,
   splitting enters eq -> (a, b, middle) in the map and gives the two
   halves, interpolated as a_itp and b_itp. */
class DoubleProof : public tblt::proof::Proof {
 public:
  explicit DoubleProof(Term* a_itp, Term* b_itp = nullptr, Term* eq = nullptr, Term* a = nullptr,
                       Term* b = nullptr, Term* middle = nullptr)
      : a_itp(a_itp), b_itp(b_itp), eq(eq), a(a), b(b), middle(middle)
  {
    ++live;
  }
  ~DoubleProof() override { --live; }
  Term *a_itp, *b_itp, *eq, *a, *b, *middle;
  /* Further equalities the split enters in the map. */
  std::vector<std::pair<Term*, tblt::EqItpMap::Split>> more;
  static inline int live = 0;
};

class DoubleSolver : public tblt::TheorySolver {
 public:
  explicit DoubleSolver(tblt::TermManager* tm) : TheorySolver(tm) {}
  std::string name() const override { return "double"; }

  std::pair<tblt::proof::Proof*, tblt::proof::Proof*> split_proof(tblt::itp::TermClassifier*,
                                                                  tblt::proof::Proof* p,
                                                                  tblt::EqItpMap* map) override
  {
    ++splits;
    auto* d = dynamic_cast<DoubleProof*>(p);
    if (d == nullptr) throw error("double: not my proof");
    if (d->b_itp == nullptr) return {new DoubleProof(d->a_itp), nullptr};
    map->insert(d->eq, tblt::EqItpMap::Split{d->a, d->b, d->middle});
    for (const auto& m : d->more) map->insert(m.first, m.second);
    return {new DoubleProof(d->a_itp), new DoubleProof(d->b_itp)};
  }
  Term* interpolate(tblt::itp::TermClassifier*, tblt::proof::Proof* p) override
  {
    ++interpolations;
    auto* d = dynamic_cast<DoubleProof*>(p);
    if (d == nullptr) throw error("double: not my proof");
    return d->a_itp;
  }
  tblt::proof::ProofNode* build_proof_node(tblt::proof::ProofManager* pm, tblt::proof::Proof* p) override
  {
    if (dynamic_cast<DoubleProof*>(p) == nullptr) return nullptr;
    tblt::proof::ProofNode* n = pm->find(p);
    if (n == nullptr) {
      n = pm->make_node("double", 0, nullptr);
      pm->record(p, n);
    }
    return n;
  }

  int splits = 0;
  int interpolations = 0;
};

/* Hands the lemmas, engine literals, to the engine before its first
   decision; proves each with a proof of the double; no other theory. */
class LemmaFeeder : public tblt::TheoryManagerInterface {
 public:
  explicit LemmaFeeder(DoubleSolver* solver) : solver_(solver) {}
  std::deque<std::vector<int32_t>> pending;
  Term* itp = nullptr;  // the partial interpolant of every lemma proof
  /* When set, makes the double's proof of a lemma from its literals. */
  std::function<DoubleProof*(const std::vector<int32_t>&)> prove;

  void new_decision_level() override {}
  void cancel_until(int32_t) override {}
  void push_backtrack_point() override {}
  void pop_backtrack_point() override {}
  void add_atom(Term*, int32_t) override {}
  void remove_atom(Term*, int32_t) override {}
  bool is_theory_var(int32_t) const override { return false; }
  void assert_literal(int32_t, bool) override {}
  bool partial_check() override { return true; }
  bool complete_check() override { return true; }
  bool has_conflict() const override { return false; }
  void get_conflict(std::vector<int32_t>&) override {}
  int32_t check_model() override { return -1; }
  void compute_models() override {}
  int32_t next_implied_literal() override { return -2; }
  bool explain_literal(int32_t, bool, std::vector<int32_t>& out) override
  {
    out.clear();
    return false;
  }
  bool has_lemmas() override { return !pending.empty(); }
  int32_t get_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent) override
  {
    out = pending.front();
    pending.pop_front();
    indexed = false;
    permanent = true;
    given_[++next_id_] = out;
    return next_id_;
  }
  tblt::dpll::proof::TheoryProof* lemma_proof(int32_t id) override
  {
    DoubleProof* p = prove ? prove(given_[id]) : new DoubleProof(itp);
    return new tblt::dpll::proof::TheoryProof(solver_, p);
  }
  void release_lemma(int32_t) override {}
  tblt::dpll::proof::TheoryProof* conflict_proof() override { return nullptr; }
  tblt::dpll::proof::TheoryProof* explanation_proof(int32_t) override { return nullptr; }

 private:
  DoubleSolver* solver_;
  int32_t next_id_ = 0;
  std::map<int32_t, std::vector<int32_t>> given_;
};

}  // namespace itp_double

#endif
