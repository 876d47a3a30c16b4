/* Makes a resolution refutation smaller. Every resolution chain is first
   translated into binary resolutions; then, from the root down, each node
   gets the literals that are resolved away on every path from it to the
   root (its safe literals), and a resolution whose pivot literal is
   already safe there loses the premise that brings it; finally, when
   something was cut, a proof of one-step chains is rebuilt, skipping every
   resolution whose pivot no longer occurs in one of its premises. */
#ifndef TESK_SMT_PROOF_PROOFSIMPLIFIER_H
#define TESK_SMT_PROOF_PROOFSIMPLIFIER_H

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "smt/proof/LiteralSet.h"
#include "smt/proof/Proof.h"

namespace tblt {
namespace proof {

class ProofSimplifier {
 public:
  /* One binary resolution: left holds the negated pivot, right the
     pivot. It owns no references of its own: the simplifier keeps the
     counts (parent_count = the binary nodes holding it). */
  class BinRes : public Proof {
   public:
    BinRes(Proof* l, int32_t p, Proof* r);
    int32_t pivot;
    Proof* left;
    Proof* right;
    int32_t parent_count;
  };

  /* Returns the simplified proof with one reference for the caller (the
     input itself, acquired, when nothing can be cut). */
  Proof* simplify(Proof* proof);

 private:
  Proof* to_binary(Proof* root);
  bool prune(Proof* root);
  Proof* rebuild(Proof* root);
  void release_binary(Proof* root);
  void reset();
  Proof* image(Proof* p) const;

  std::unordered_map<Proof*, uint32_t> counts;
  std::vector<Proof*> work_stack;
  std::vector<Proof*> created;
  std::unordered_map<Proof*, LiteralSet> literal_sets;
  std::unordered_map<Proof*, Proof*> binary_of;
  std::unordered_map<Proof*, Proof*> rebuilt_of;
  std::vector<int32_t> work_states;
  bool changed = false;
};

}  // namespace proof
}  // namespace tblt

#endif
