/* The ie-local form of a refutation of the DPLL engine: every resolution
   on a mixed variable (one whose atom no interpolation group can express
   alone) is moved toward the leaves, above the resolutions on the other
   variables, so that the interpolator meets the mixed pivots only inside
   subproofs of their own.

   The builder keeps every node it creates (with its creation reference)
   until the end of build; internally nodes are borrowed, and the proof
   build returns carries one reference for the caller. Walks use explicit
   stacks, the raising rewrite included, so deep proofs need no recursion. */
#ifndef TESK_SMT_ITP_IELOCALPROOFBUILDER_H
#define TESK_SMT_ITP_IELOCALPROOFBUILDER_H

#include <stdint.h>

#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "smt/Exception.h"
#include "smt/proof/LiteralSet.h"

namespace tblt {

namespace proof {
class Proof;
}
namespace dpll {
namespace proof {
class BooleanResolutionChain;
}
}  // namespace dpll

namespace itp {

class AtomClassifier;

class IeLocalProofBuilder {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  typedef tblt::proof::Proof Proof;
  typedef dpll::proof::BooleanResolutionChain Chain;

  explicit IeLocalProofBuilder(AtomClassifier* classifier);
  ~IeLocalProofBuilder();
  IeLocalProofBuilder(const IeLocalProofBuilder&) = delete;
  IeLocalProofBuilder& operator=(const IeLocalProofBuilder&) = delete;

  /* The ie-local version of the refutation, with one reference for the
     caller. A refutation that is not a chain comes back as a chain
     without steps over it. */
  Chain* build(Proof* root);
  void clear();

  Chain* new_chain(Proof* first);
  bool is_mixed_var(int32_t lit);
  bool has_literal(Proof* node, int32_t lit);
  void merge_clause(Proof* from, Proof* into);
  void remove_var(Proof* node, int32_t lit);
  Proof* resolve(Proof* left, int32_t pivot, Proof* right, Proof* hint);
  void set_raised(Proof* node, Proof* replacement);
  Proof* get_raised(Proof* node) const;
  void compute_clauses(Proof* node);
  void make_local(Chain* chain);
  Proof* binarize(Proof* node);
  Proof* raise(Proof* q);

  /* Debug print of a proof as indented text: each node first reached
     gets "@" and its number, a node met again "#" and its number. Atoms
     come from the classifier's DPLL solver. Writes to standard output
     unless another stream is given. */
  void print_proof(Proof* p, int indent, std::ostream& out = std::cout);
  /* The worker of print_proof, continuing a numbering (numbers, next). */
  void print_node(Proof* p, int indent, std::unordered_map<Proof*, int>& numbers, int& next,
                  std::ostream& out);

  /* The clause a node derives, as far as known (empty otherwise). */
  const proof::LiteralSet& clause_of(Proof* node) { return node_clauses_[node]; }

 private:
  struct Frame;
  Frame plan(Proof* q);
  bool has_clause(Proof* node) const { return node_clauses_.count(node) != 0; }
  void set_record_clause(Proof* node);
  static bool resolvent_check(const proof::LiteralSet& h, const proof::LiteralSet& p, int32_t pivot,
                              const proof::LiteralSet& q);

  AtomClassifier* classifier_;
  std::unordered_map<Proof*, proof::LiteralSet> node_clauses_;
  std::unordered_map<Proof*, Proof*> replacements_;
  std::unordered_map<Proof*, Proof*> raised_;
  std::unordered_map<Proof*, Proof*> binarized_;
  std::vector<Proof*> created_;
};

}  // namespace itp
}  // namespace tblt

#endif
