/* The proof of a theory conflict in which some literals stand for
   equalities of shared terms: the premise proves the conflict over the
   equalities, each pair gives one equality and the proof of its
   explanation. The chain owns its references and the equalities. */
#ifndef TESK_SMT_THEORY_THEORYCOMBINATIONCHAIN_H
#define TESK_SMT_THEORY_THEORYCOMBINATIONCHAIN_H

#include <utility>
#include <vector>

#include "smt/proof/Proof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {
namespace proof {

class TheoryCombinationChain : public Proof {
 public:
  explicit TheoryCombinationChain(Proof* premise) : premise(premise) {}
  ~TheoryCombinationChain() override
  {
    Proof::release(premise);
    for (auto& step : steps) {
      step.first->release();
      Proof::release(step.second);
    }
  }
  void add(TheoryEq* eq, Proof* why) { steps.emplace_back(eq, why); }

  Proof* premise;
  std::vector<std::pair<TheoryEq*, Proof*>> steps;
};

}  // namespace proof
}  // namespace tblt

#endif
