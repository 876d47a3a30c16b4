/* The proof nodes of the DPLL engine: hypotheses over clause records,
   resolution chains, theory lemmas and the wrapper of a theory's proof. */
#ifndef TESK_SMT_DPLL_DPLLPROOF_H
#define TESK_SMT_DPLL_DPLLPROOF_H

#include <stdint.h>

#include <utility>
#include <vector>

#include "smt/dpll/Clause.h"
#include "smt/proof/Proof.h"

namespace tblt {

class TheorySolver;

namespace dpll {
namespace proof {

/* An input clause of the engine. The builder has already taken the clause
   reference that the node owns. */
class ClauseHyp : public tblt::proof::Proof {
 public:
  explicit ClauseHyp(Clause* c) : clause(c) {}
  ~ClauseHyp() override;
  Clause* clause;
};

/* The unit clause of an assumption literal. */
class AssumptionHyp : public ClauseHyp {
 public:
  explicit AssumptionHyp(Clause* c) : ClauseHyp(c) {}
};

/* The wrapper of a theory solver's own proof. */
class TheoryProof : public tblt::proof::Proof {
 public:
  TheoryProof(TheorySolver* t, tblt::proof::Proof* p) : theory(t), proof(p) {}
  ~TheoryProof() override;
  TheorySolver* theory;
  tblt::proof::Proof* proof;
};

/* A theory lemma justified by its theory proof (which may be null). */
class TheoryLemma : public tblt::proof::Proof {
 public:
  TheoryLemma(Clause* c, TheoryProof* p) : clause(c), theory_proof(p) {}
  ~TheoryLemma() override;
  Clause* clause;
  TheoryProof* theory_proof;
};

/* The clause of the first premise resolved, in order, with each step's
   premise on the step's pivot variable. The pivot is the literal as it
   occurs in the step's premise. The builder takes the references the
   chain owns. */
class BooleanResolutionChain : public tblt::proof::Proof {
 public:
  explicit BooleanResolutionChain(tblt::proof::Proof* first_premise) : first(first_premise) {}
  ~BooleanResolutionChain() override;
  void add_step(int32_t pivot, tblt::proof::Proof* premise) { steps.emplace_back(pivot, premise); }

  tblt::proof::Proof* first;
  std::vector<std::pair<int32_t, tblt::proof::Proof*>> steps;
};

}  // namespace proof
}  // namespace dpll

namespace proof {

/* A clause handed over by an All-SAT callback, without a theory lemma
   behind it. */
class AllSatNewClause : public dpll::proof::ClauseHyp {
 public:
  explicit AllSatNewClause(dpll::Clause* c) : ClauseHyp(c) {}
};

}  // namespace proof
}  // namespace tblt

#endif
