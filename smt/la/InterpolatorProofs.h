/* The translation of LA proofs into a generic proof graph: the template
   body of Interpolator::make_proof (included by Interpolator.h). */
#ifndef TESK_SMT_LA_INTERPOLATORPROOFS_H
#define TESK_SMT_LA_INTERPOLATORPROOFS_H

#include <vector>

#include "smt/TermManager.h"
#include "smt/la/Interpolator.h"
#include "smt/laz/LaZProof.h"

namespace tblt {
namespace la {

template <class Manager>
typename Manager::Node* Interpolator::make_proof(Manager* pm, proof::Proof* proof)
{
  typedef typename Manager::Node Node;
  TermManager* tm = term_manager;
  in_bb_proof = dynamic_cast<laz::LaZInternalBBProof*>(proof) != nullptr;
  auto lit_term = [tm](uintptr_t lit) {
    Term* atom = LinearTermMapper::literal_atom(lit);
    return (lit & 1) ? tm->make_not(atom) : atom;
  };
  auto num = [tm, pm](const Number* k) { return pm->make_hyp(k ? tm->make_number(*k) : tm->make_number_from_int(1)); };
  auto hyp_node = [&](int32_t d, uintptr_t lit) -> Node* {
    if (d == 0) return pm->make_node("la-hyp", std::vector<Node*>{pm->make_hyp(lit_term(lit))});
    return pm->make_node("la-hyp-eq",
                         std::vector<Node*>{pm->make_hyp(tm->make_number_from_int(d)), pm->make_hyp(lit_term(lit))});
  };
  std::vector<proof::Proof*> stack{proof};
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    if (n == nullptr) return nullptr;
    if (pm->find(n) != nullptr) {
      stack.pop_back();
      continue;
    }
    Node* built = nullptr;
    if (auto* h = dynamic_cast<LaHyp*>(n)) {
      const uintptr_t lit = get_atom(h->constraint_index);
      if (lit == 0) return nullptr;
      built = hyp_node(h->sign, lit);
    } else if (auto* c = dynamic_cast<LaComb*>(n)) {
      Node* p1 = c->premise1 ? pm->find(c->premise1) : nullptr;
      Node* p2 = c->premise2 ? pm->find(c->premise2) : nullptr;
      if (p1 == nullptr || p2 == nullptr) {
        if (p1 == nullptr) stack.push_back(c->premise1);
        if (p2 == nullptr) stack.push_back(c->premise2);
        continue;
      }
      built = pm->make_node("la-comb", std::vector<Node*>{num(c->coeff1), p1, num(c->coeff2), p2});
    } else if (auto* imp = dynamic_cast<LaCombImp*>(n)) {
      Node* p = imp->premise ? pm->find(imp->premise) : nullptr;
      if (p == nullptr) {
        stack.push_back(imp->premise);
        continue;
      }
      const uintptr_t lit = get_atom(imp->id);
      if (lit == 0) return nullptr;
      built = pm->make_node("la-comb", std::vector<Node*>{num(nullptr), hyp_node(-imp->eq_coeff, lit ^ 1), num(nullptr), p});
    } else if (auto* neq = dynamic_cast<LaNeq*>(n)) {
      Node* c1 = neq->case1 ? pm->find(neq->case1) : nullptr;
      Node* c2 = neq->case2 ? pm->find(neq->case2) : nullptr;
      if (c1 == nullptr || c2 == nullptr) {
        if (c1 == nullptr) stack.push_back(neq->case1);
        if (c2 == nullptr) stack.push_back(neq->case2);
        continue;
      }
      const uintptr_t lit = get_atom(neq->id);
      if (lit == 0) return nullptr;
      built = pm->make_node("la-neq", std::vector<Node*>{pm->make_hyp(lit_term(lit)), c1, c2});
    } else if (auto* split = dynamic_cast<LaEqSplitLemma*>(n)) {
      built = pm->make_node("la-spliteq", std::vector<Node*>{pm->make_hyp(split->eq_atom), pm->make_hyp(split->le_atom),
                                                            pm->make_hyp(split->ge_atom)});
    } else if (auto* unit = dynamic_cast<LaUnitLemma*>(n)) {
      if ((unit->literal & ~static_cast<uintptr_t>(1)) == 0) return nullptr;
      built = pm->make_node("la-unit", std::vector<Node*>{pm->make_hyp(lit_term(unit->literal))});
    } else if (auto* ibb = dynamic_cast<laz::LaZInternalBBProof*>(n)) {
      Node* c1 = ibb->left_proof ? pm->find(ibb->left_proof) : nullptr;
      Node* c2 = ibb->right_proof ? pm->find(ibb->right_proof) : nullptr;
      if (c1 == nullptr || c2 == nullptr) {
        if (c1 == nullptr) stack.push_back(ibb->left_proof);
        if (c2 == nullptr) stack.push_back(ibb->right_proof);
        add_bb_atom(ibb->left_branch, ibb->left_relation);
        add_bb_atom(ibb->right_branch, ibb->right_relation);
        continue;
      }
      const uintptr_t l1 = get_atom(ibb->left_branch);
      const uintptr_t l2 = get_atom(ibb->right_branch);
      if (l1 == 0 || l2 == 0) return nullptr;
      built = pm->make_node("la-branch-and-bound",
                            std::vector<Node*>{pm->make_hyp(lit_term(l1)), c1, pm->make_hyp(lit_term(l2)), c2});
    } else if (auto* bb = dynamic_cast<laz::LaZBBLemma*>(n)) {
      const uintptr_t none = ~static_cast<uintptr_t>(1);
      if ((bb->literals[0] & none) == 0 || (bb->literals[1] & none) == 0) return nullptr;
      std::vector<Node*> children{pm->make_hyp(lit_term(bb->literals[0])), pm->make_hyp(lit_term(bb->literals[1]))};
      if ((bb->literals[2] & none) != 0) children.push_back(pm->make_hyp(lit_term(bb->literals[2])));
      built = pm->make_node("la-branch-and-bound-lemma", children);
    } else if (auto* dioph = dynamic_cast<laz::LaZEqSubProof*>(n)) {
      std::vector<Node*> children;
      for (size_t i = 0; i < dioph->ids.size(); ++i) {
        const uintptr_t lit = get_atom(dioph->ids[i]);
        if (lit == 0) return nullptr;
        children.push_back(num(i < dioph->coefficients.size() ? &dioph->coefficients[i] : nullptr));
        children.push_back(pm->make_hyp(lit_term(lit)));
      }
      built = pm->make_node("la-dioph", children);
    } else if (auto* tight = dynamic_cast<laz::LaZTighteningProof*>(n)) {
      // the last id is the main premise, taken once: it shows the numeral 1
      std::vector<Node*> children{pm->make_hyp(tm->make_number(tight->factor))};
      for (size_t i = 0; i < tight->ids.size(); ++i) {
        const uintptr_t lit = get_atom(tight->ids[i]);
        if (lit == 0) return nullptr;
        const bool main = i + 1 == tight->ids.size();
        children.push_back(num(!main && i < tight->coefficients.size() ? &tight->coefficients[i] : nullptr));
        children.push_back(pm->make_hyp(lit_term(lit)));
      }
      built = pm->make_node("la-tight", children);
    } else {
      return nullptr;
    }
    pm->record(n, built);
    stack.pop_back();
  }
  return pm->find(proof);
}

}  // namespace la
}  // namespace tblt

#endif
