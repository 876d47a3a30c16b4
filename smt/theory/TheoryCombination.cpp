/* Proofs of theory combination: translating chains into proof-graph
   nodes, and splitting and interpolating them for the interpolator. */
#include <memory>

#include "smt/TermManager.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/TermClassifier.h"
#include "smt/proof/ProofManager.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/theory/CardinalityChecker.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

using dpll::proof::TheoryProof;
using proof::TheoryCombinationChain;

namespace {

/* The references a computation owns, released at its end however it
   ends. */
struct OwnedProofs {
  std::vector<proof::Proof*> list;
  ~OwnedProofs()
  {
    for (auto it = list.rbegin(); it != list.rend(); ++it) proof::Proof::release(*it);
  }
  void add(proof::Proof* p)
  {
    if (p != nullptr) list.push_back(p);
  }
};

TheoryEq* ordered_eq(Term* x, Term* y)
{
  return y->id < x->id ? new TheoryEq(y, x) : new TheoryEq(x, y);
}

}  // namespace

proof::ProofNode* TheoryManager::build_proof_node(proof::ProofManager* pm, TheoryProof* p)
{
  if (p == nullptr) return nullptr;
  proof::Proof* q = p->proof;
  if (q != nullptr)
    if (proof::ProofNode* known = pm->find(q)) return known;
  if (auto* chain = dynamic_cast<TheoryCombinationChain*>(q)) {
    proof::ProofNode* premise = build_proof_node(pm, chain->premise);
    if (premise == nullptr) return nullptr;
    std::vector<proof::ProofNode*> children{premise};
    for (const auto& step : chain->steps) {
      Term* eq = make_interface_equality(term_manager_, step.first->lhs, step.first->rhs);
      children.push_back(pm->make_hyp(eq));
      proof::ProofNode* sub = build_proof_node(pm, step.second);
      if (sub == nullptr) return nullptr;
      children.push_back(sub);
    }
    return pm->make_node("nelson-oppen", children);
  }
  if (p->theory == nullptr) return nullptr;
  return p->theory->build_proof_node(pm, q);
}

void TheoryManager::classify_interface_eq(itp::TermClassifier* c, const TheoryEq* e)
{
  Term* eq = make_interface_equality(term_manager_, e->lhs, e->rhs);
  const int32_t v = engine_ != nullptr ? engine_->find_var(eq) : -1;
  if (v != -1) {
    c->classify_var(v);
    return;
  }
  switch (itp_groups_->term_partition(eq)) {
    case 1: c->add_term_to_b(eq); return;
    case 0: c->add_term_to_a(eq); return;
    default: break;
  }
  for (size_t i = 0; i < eq->arity(); ++i) {
    Term* side = eq->arg(i);
    const int32_t part = itp_groups_->term_partition(side);
    if (part == 1) c->add_term_to_b(side);
    else if (part == 0) c->add_term_to_a(side);
  }
}

TheoryManager::ProofParts TheoryManager::split_theory_proof(itp::TermClassifier* c, TheoryProof* p,
                                                            EqItpMap* map)
{
  if (itp_groups_ == nullptr) throw error("no AtomClassifier available");
  proof::Proof* q = p->proof;
  std::pair<proof::Proof*, proof::Proof*> parts;
  if (auto* chain = dynamic_cast<TheoryCombinationChain*>(q)) {
    parts = split_chain(c, chain, map);
  } else if (p->theory != nullptr) {
    parts = p->theory->split_proof(c, q, map);
  } else {
    throw error("proof splitting not supported for cardinality constraints");
  }
  ProofParts out(nullptr, nullptr);
  if (parts.first != nullptr) out.first = new TheoryProof(p->theory, parts.first);
  if (parts.second != nullptr) {
    try {
      out.second = new TheoryProof(p->theory, parts.second);
    } catch (...) {
      proof::Proof::release(out.first);
      proof::Proof::release(parts.second);
      throw;
    }
  }
  return out;
}

Term* TheoryManager::interpolate_theory_proof(itp::TermClassifier* c, TheoryProof* p)
{
  if (itp_groups_ == nullptr) throw error("no AtomClassifier available");
  proof::Proof* q = p->proof;
  if (auto* chain = dynamic_cast<TheoryCombinationChain*>(q)) return interpolate_chain(c, chain);
  if (p->theory != nullptr) return p->theory->interpolate(c, q);
  if (cardinality_checker_ == nullptr)
    throw error("interpolation not supported for cardinality constraints");
  return cardinality_checker_->interpolate(c, q);
}

TheoryManager::ChainParts TheoryManager::split_chain(itp::TermClassifier* c, TheoryCombinationChain* k,
                                                     EqItpMap* map)
{
  EqItpMap local(term_manager_);
  for (auto& e : map->entries) local.insert(e.key, e.value);
  for (const auto& step : k->steps)
    local.erase(make_interface_equality(term_manager_, step.first->lhs, step.first->rhs));

  // The new steps: (equality, proof holding one reference).
  std::vector<std::pair<TheoryEq*, TheoryProof*>> steps;
  OwnedProofs owned;  // the references of the parts, until the chains take theirs
  std::unique_ptr<TheoryCombinationChain, void (*)(TheoryCombinationChain*)> first(
      nullptr, [](TheoryCombinationChain* x) { proof::Proof::release(x); });
  try {
    for (const auto& step : k->steps) {
      classify_interface_eq(c, step.first);
      ProofParts r = split_theory_proof(c, step.second, &local);
      owned.add(r.first);
      owned.add(r.second);
      if (r.second != nullptr) {
        Term* eq = make_interface_equality(term_manager_, step.first->lhs, step.first->rhs);
        const EqItpMap::Split* s = local.find(eq);
        if (s == nullptr) throw error("split of " + step.first->to_string() + " has no middle term");
        steps.emplace_back(ordered_eq(s->a, s->middle), r.first);
        steps.emplace_back(ordered_eq(s->middle, s->b), r.second);
      } else {
        steps.emplace_back(step.first->clone(), r.first);
      }
    }
    ProofParts prem = split_theory_proof(c, k->premise, &local);
    owned.add(prem.second);
    first.reset(new TheoryCombinationChain(prem.first));
    for (auto& s : steps) {
      TheoryEq* eq = s.first;
      s.first = nullptr;
      first->add_step(eq, s.second);
    }
    steps.clear();
    TheoryCombinationChain* second = nullptr;
    if (prem.second != nullptr) {
      prem.second->acquire();
      second = new TheoryCombinationChain(prem.second);
      for (const auto& s : first->steps) second->add_step(s.first->clone(), s.second);
    }
    for (auto& e : local.entries)
      if (map->find(e.key) == nullptr) map->insert(e.key, e.value);
    return ChainParts(first.release(), second);
  } catch (...) {
    for (auto& s : steps)
      if (s.first != nullptr) s.first->release();
    throw;
  }
}

Term* TheoryManager::interpolate_chain(itp::TermClassifier* c, TheoryCombinationChain* k)
{
  EqItpMap local(term_manager_);
  local.set_classifier(c);
  OwnedProofs owned;
  std::vector<std::pair<Term*, Term*>> parts;  // (equality, its interpolant)
  for (const auto& step : k->steps) {
    classify_interface_eq(c, step.first);
    Term* e = make_interface_equality(term_manager_, step.first->lhs, step.first->rhs);
    ProofParts r = split_theory_proof(c, step.second, &local);
    owned.add(r.first);
    owned.add(r.second);
    const EqItpMap::Split* s = local.find(e);
    Term* i1 = interpolate_theory_proof(c, r.first);
    parts.emplace_back(s != nullptr ? local.a_equality(*s) : e, i1);
    if (r.second != nullptr) {
      if (s == nullptr) throw error("split of " + step.first->to_string() + " has no middle term");
      Term* i2 = interpolate_theory_proof(c, r.second);
      parts.emplace_back(local.b_equality(*s), i2);
    }
  }
  ProofParts prem = split_theory_proof(c, k->premise, &local);
  owned.add(prem.first);
  owned.add(prem.second);
  Term* itp = interpolate_theory_proof(c, prem.first);
  for (const auto& pr : parts) {
    const int32_t color = c->get_color(pr.first);
    if (itp::TermClassifier::occurs_in_b(color)) {
      itp = term_manager_->make_and(itp, pr.second);
    } else if (itp::TermClassifier::occurs_in_a(color)) {
      itp = term_manager_->make_or(itp, pr.second);
    } else {
      local.set_classifier(nullptr);
      throw error("AB-mixed TheoryEq has not been split");
    }
  }
  local.set_classifier(nullptr);
  return itp;
}

}  // namespace tblt
