/* Proof nodes of the integer solver. Each node owns copies of everything
   it holds, since readers come after the solver state that made it has
   been popped; they are reference counted like every proof node and add
   no virtual operation (readers tell them apart by their run-time type).
   The branch-and-bound lemma node, LaZBBLemma, is declared with the LA
   nodes (smt/la/LaProof.h). */
#ifndef TESK_SMT_LAZ_LAZPROOF_H
#define TESK_SMT_LAZ_LAZPROOF_H

#include <stdint.h>

#include <vector>

#include "smt/Number.h"
#include "smt/dpll/DpllProof.h"
#include "smt/la/LaProof.h"
#include "smt/la/LinearRelation.h"

namespace tblt {
namespace laz {

/* A conflict of the integer solver, by its constraint ids alone. */
class LaZConflict : public dpll::proof::TheoryProof {
 public:
  explicit LaZConflict(const std::vector<int32_t>& ids) : TheoryProof(nullptr, nullptr), conflict(ids) {}
  std::vector<int32_t> conflict;
};

/* A conflict of the Diophantine tableau: the sum of the equalities ids[i]
   times coefficients[i] has no integer solution. */
class LaZEqSubProof : public dpll::proof::TheoryProof {
 public:
  LaZEqSubProof(const std::vector<int32_t>& i, const std::vector<Number>& c)
      : TheoryProof(nullptr, nullptr), ids(i), coefficients(c)
  {
  }
  std::vector<int32_t> ids;
  std::vector<Number> coefficients;
};

/* A constraint derived from the constraint ids.back() by substituting
   eliminated variables (adding coefficients[i] times the equality ids[i])
   and dividing by factor, then rounding its bound; id is a variable id
   drawn for the node. */
class LaZTighteningProof : public la::LaProof {
 public:
  LaZTighteningProof(const std::vector<int32_t>& i, const std::vector<Number>& c, const Number& f, int32_t n)
      : ids(i), coefficients(c), factor(f), id(n)
  {
  }
  std::vector<int32_t> ids;
  std::vector<Number> coefficients;
  Number factor;
  int32_t id;
};

/* A conflict of the internal branch and bound: the conflicts under the
   left and the right branch constraint. The node takes one reference on
   each branch proof and copies both branch relations. */
class LaZInternalBBProof : public dpll::proof::TheoryProof {
 public:
  LaZInternalBBProof(tblt::proof::Proof* left, tblt::proof::Proof* right, int32_t left_id, int32_t right_id,
                     const la::LinearRelation& left_rel, const la::LinearRelation& right_rel)
      : TheoryProof(nullptr, nullptr),
        left_proof(nullptr),
        right_proof(nullptr),
        left_branch(left_id),
        right_branch(right_id),
        left_relation(left_rel),
        right_relation(right_rel)
  {
    if (left) left->acquire();
    left_proof = left;
    if (right) right->acquire();
    right_proof = right;
  }
  ~LaZInternalBBProof() override;

  tblt::proof::Proof* left_proof;
  tblt::proof::Proof* right_proof;
  int32_t left_branch;
  int32_t right_branch;
  la::LinearRelation left_relation;
  la::LinearRelation right_relation;
};

}  // namespace laz
}  // namespace tblt

#endif
