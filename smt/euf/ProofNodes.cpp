/* Equality proofs as nodes of the proof graph. */
#include <vector>

#include "smt/TermManager.h"
#include "smt/euf/EqProof.h"
#include "smt/euf/EufSolver.h"
#include "smt/proof/ProofManager.h"

namespace tblt {

proof::ProofNode* EufSolverInterface::build_proof_node(proof::ProofManager* pm, proof::Proof* root)
{
  using namespace euf;
  std::vector<proof::Proof*> stack{root};
  std::vector<proof::Proof*> subs;
  std::vector<proof::ProofNode*> children;
  while (!stack.empty()) {
    proof::Proof* t = stack.back();
    if (t == nullptr) break;
    if (pm->find(t) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (auto* h = dynamic_cast<EqHyp*>(t)) {
      proof::ProofNode* hyp = pm->make_hyp(h->atom);
      pm->record(t, pm->make_node("euf-hyp", 1, &hyp));
      stack.pop_back();
      continue;
    }
    // The sub-proofs, in child order; null entries of a congruence stand
    // for identical arguments.
    subs.clear();
    const char* rule = nullptr;
    if (auto* tr = dynamic_cast<EqTrans*>(t)) {
      rule = "euf-trans";
      subs.assign(tr->steps.begin(), tr->steps.end());
    } else if (auto* c = dynamic_cast<EqCongr*>(t)) {
      rule = "euf-congr";
      subs.assign(c->args.begin(), c->args.end());
    } else if (auto* n = dynamic_cast<EqNeq*>(t)) {
      rule = "euf-neq";
      subs.push_back(n->proof);
    } else if (auto* nn = dynamic_cast<EqNumericNeq*>(t)) {
      rule = "euf-numneq";
      subs.push_back(nn->proof);
    } else {
      break;  // no rule for this step: the proof has no translation
    }
    const bool congr = dynamic_cast<EqCongr*>(t) != nullptr;
    bool pushed = false;
    for (proof::Proof* s : subs) {
      if (s == nullptr && congr) continue;
      if (s == nullptr || pm->find(s) == nullptr) {
        stack.push_back(s);
        pushed = true;
      }
    }
    if (pushed) continue;
    children.clear();
    if (auto* n = dynamic_cast<EqNeq*>(t)) children.push_back(pm->make_hyp(n->atom));
    if (auto* nn = dynamic_cast<EqNumericNeq*>(t)) {
      children.push_back(pm->make_hyp(nn->lhs));
      children.push_back(pm->make_hyp(nn->rhs));
    }
    for (proof::Proof* s : subs)
      children.push_back(s == nullptr ? pm->make_hyp(term_manager->true_term) : pm->find(s));
    pm->record(t, pm->make_node(rule, children));
    stack.pop_back();
  }
  return root != nullptr ? pm->find(root) : nullptr;
}

}  // namespace tblt
