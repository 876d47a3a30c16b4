#include "smt/dpll/DpllProof.h"

namespace tblt {
namespace proof {

Proof::~Proof() {}

/* Moves the child references of p into out and clears them in p. */
void release_children(Proof* p, std::vector<Proof*>& out)
{
  if (auto* c = dynamic_cast<dpll::proof::BooleanResolutionChain*>(p)) {
    if (c->first) out.push_back(c->first);
    c->first = nullptr;
    for (auto& s : c->steps)
      if (s.second) out.push_back(s.second);
    c->steps.clear();
  } else if (auto* l = dynamic_cast<dpll::proof::TheoryLemma*>(p)) {
    if (l->theory_proof) out.push_back(l->theory_proof);
    l->theory_proof = nullptr;
  } else if (auto* t = dynamic_cast<dpll::proof::TheoryProof*>(p)) {
    if (t->proof) out.push_back(t->proof);
    t->proof = nullptr;
  }
}

void Proof::release(Proof* p)
{
  if (!p) return;
  if (--p->ref_count > 0) return;
  std::vector<Proof*> stack;
  release_children(p, stack);
  delete p;
  while (!stack.empty()) {
    Proof* q = stack.back();
    stack.pop_back();
    if (--q->ref_count > 0) continue;
    release_children(q, stack);
    delete q;
  }
}

}  // namespace proof

namespace dpll {
namespace proof {

ClauseHyp::~ClauseHyp()
{
  if (clause) clause->release();
}

TheoryProof::~TheoryProof() { tblt::proof::Proof::release(proof); }

TheoryLemma::~TheoryLemma()
{
  if (clause) clause->release();
  tblt::proof::Proof::release(theory_proof);
}

BooleanResolutionChain::~BooleanResolutionChain()
{
  tblt::proof::Proof::release(first);
  for (auto& s : steps) tblt::proof::Proof::release(s.second);
}

}  // namespace proof
}  // namespace dpll
}  // namespace tblt
