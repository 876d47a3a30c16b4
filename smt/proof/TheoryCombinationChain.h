/* The proof of a theory conclusion that used equalities other theories
   derived: the concluding theory's own proof (the premise) and, for each
   interface equality it used, the equality and the proof that justifies
   it. Chains nest when an equality's proof uses equalities of a third
   theory. */
#ifndef TESK_SMT_PROOF_THEORYCOMBINATIONCHAIN_H
#define TESK_SMT_PROOF_THEORYCOMBINATIONCHAIN_H

#include <utility>
#include <vector>

#include "smt/proof/Proof.h"

namespace tblt {

class TheoryEq;
namespace dpll {
namespace proof {
class TheoryProof;
}
}  // namespace dpll

namespace proof {

class TheoryCombinationChain : public Proof {
 public:
  typedef std::pair<TheoryEq*, dpll::proof::TheoryProof*> Step;

  /* Takes over the caller's reference to premise. */
  explicit TheoryCombinationChain(dpll::proof::TheoryProof* premise) : premise(premise) {}
  /* Releases the premise and the step proofs, gives the equalities back. */
  ~TheoryCombinationChain() override;

  /* Takes over eq and one new reference to proof. */
  void add_step(TheoryEq* eq, dpll::proof::TheoryProof* proof);

  dpll::proof::TheoryProof* premise;
  std::vector<Step> steps;
};

}  // namespace proof
}  // namespace tblt

#endif
