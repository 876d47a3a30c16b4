#include "smt/proof/TheoryCombinationChain.h"

#include "smt/dpll/DpllProof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {
namespace proof {

TheoryCombinationChain::~TheoryCombinationChain()
{
  Proof::release(premise);
  for (Step& s : steps) {
    if (s.first != nullptr) s.first->release();
    Proof::release(s.second);
  }
}

void TheoryCombinationChain::add_step(TheoryEq* eq, dpll::proof::TheoryProof* proof)
{
  if (proof != nullptr) proof->acquire();
  steps.emplace_back(eq, proof);
}

}  // namespace proof
}  // namespace tblt
