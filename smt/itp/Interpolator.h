/* Craig interpolants from an ie-local refutation of the DPLL engine, for
   the A/B split of the atom classifier, under one of three propositional
   systems: 0 McMillan's, 1 the symmetric one, 2 the inverse McMillan.

   Every proof node gets a partial interpolant, a Boolean term: a clause
   hypothesis a restriction of its clause, a resolution chain the
   combination of its premises' by the label of each pivot. The partial
   interpolant of the root is the interpolant. */
#ifndef TESK_SMT_ITP_INTERPOLATOR_H
#define TESK_SMT_ITP_INTERPOLATOR_H

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "smt/Exception.h"

namespace tblt {

class Term;
class TermManager;
class DpllSolver;
class TheoryManager;

namespace proof {
class Proof;
}
namespace dpll {
namespace proof {
class BooleanResolutionChain;
class ClauseHyp;
}  // namespace proof
}  // namespace dpll

namespace itp {

class AtomClassifier;

class Interpolator {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  /* Labels of variables. */
  static const int label_none = 0, label_a = 1, label_b = 2, label_ab = 3;

  Interpolator(DpllSolver* dpll, TheoryManager* theory_manager, AtomClassifier* classifier);

  Term* compute_interpolant(proof::Proof* root, int32_t mode);
  Term* ie_local_interpolant(dpll::proof::BooleanResolutionChain* chain);

  int var_label(int32_t var) const;
  static bool label_leq(int x, int y) { return x == y || x == 0 || y == 3; }
  Term* restrict_clause(dpll::proof::ClauseHyp* hyp, int label);
  void set_partial_itp(proof::Proof* node, Term* t) { partial_itps_[node] = t; }
  Term* get_partial_itp(proof::Proof* node) const;

  DpllSolver* dpll_;
  TheoryManager* theory_manager_;
  AtomClassifier* classifier_;
  int32_t mode_;
  std::unordered_map<proof::Proof*, Term*> partial_itps_;
  std::vector<proof::Proof*> split_proofs_;

 private:
  TermManager* tm() const;
};

}  // namespace itp
}  // namespace tblt

#endif
