/* Proof nodes of linear arithmetic. Every node is reference counted
   (tblt::proof::Proof); a node owns one reference on each premise it points
   to and owns its coefficients and constraints outright. */
#ifndef TESK_SMT_LA_LAPROOF_H
#define TESK_SMT_LA_LAPROOF_H

#include <stdint.h>

#include "smt/Number.h"
#include "smt/dpll/DpllProof.h"
#include "smt/la/LinearConstraint.h"
#include "smt/proof/Proof.h"

namespace tblt {

class Term;

namespace la {

/* The base of the LA nodes. */
class LaProof : public tblt::proof::Proof {
 public:
  ~LaProof() override;
};

/* A hypothesis: simplex constraint constraint_index (non-negative), used as
   stated (sign 0), as a lower bound x >= b (sign 1) or as an upper bound
   x <= b (sign -1) when it is an equality or a disequality. */
class LaHyp : public LaProof {
 public:
  LaHyp(int32_t index, int32_t s) : constraint_index(index), sign(s) {}
  int32_t constraint_index;
  int32_t sign;
};

/* coeff1 * premise1 + coeff2 * premise2; a null coefficient means 1. The
   node takes over the caller's reference on each premise and the
   ownership of the coefficients. */
class LaComb : public LaProof {
 public:
  LaComb(Number* c1, LaProof* p1, Number* c2, LaProof* p2, int32_t a1, int32_t a2, int32_t a3)
      : coeff1(c1), coeff2(c2), premise1(p1), premise2(p2), annotation1(a1), annotation2(a2), annotation3(a3)
  {
  }
  ~LaComb() override;
  Number* coeff1;
  Number* coeff2;
  LaProof* premise1;
  LaProof* premise2;
  int32_t annotation1, annotation2, annotation3;
};

/* The premise implies the atom of id; the node stands for the premise
   combined with the negation of that atom. Takes over the premise
   reference. */
class LaCombImp : public LaProof {
 public:
  LaCombImp(int32_t i, int32_t e, LaProof* p) : id(i), eq_coeff(e), premise(p) {}
  ~LaCombImp() override;
  int32_t id;
  int32_t eq_coeff;
  LaProof* premise;
};

/* A split of the disequality id into its two strict cases, case1 refuting
   x <= b - delta and case2 refuting x >= b + delta. The builder counts
   both cases up for the node. */
class LaNeq : public LaProof {
 public:
  LaNeq() : id(0), case1(nullptr), case2(nullptr) {}
  ~LaNeq() override;
  int32_t id;
  LaProof* case1;
  LaProof* case2;
};

/* A hypothesis whose inequality is the node's own constraint. */
class LaFakeHyp : public LaProof {
 public:
  LaFakeHyp() : id(0), eq_coeff(0), constraint(nullptr) {}
  ~LaFakeHyp() override;
  int32_t id;
  int32_t eq_coeff;
  LinearConstraint* constraint;
};

/* The unit lemma of a trivially true or false atom: its literal word. */
class LaUnitLemma : public LaProof {
 public:
  explicit LaUnitLemma(uintptr_t lit) : literal(lit) {}
  uintptr_t literal;
};

/* The split of t1 = t2 into (t1 = t2) or not (t1 <= t2) or not (t2 <= t1). */
class LaEqSplitLemma : public LaProof {
 public:
  LaEqSplitLemma(Term* eq, Term* le, Term* ge) : eq_atom(eq), le_atom(le), ge_atom(ge) {}
  Term* eq_atom;
  Term* le_atom;
  Term* ge_atom;
};

}  // namespace la

namespace laz {

/* A branch-and-bound lemma of two or three literal words (the third 0
   unless there are three). */
class LaZBBLemma : public dpll::proof::TheoryProof {
 public:
  LaZBBLemma(uintptr_t l1, uintptr_t l2, uintptr_t l3) : TheoryProof(nullptr, nullptr), literals{l1, l2, l3} {}
  uintptr_t literals[3];
};

}  // namespace laz
}  // namespace tblt

#endif
