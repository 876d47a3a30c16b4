/* The proof nodes of equality reasoning. Each node states one equality
   (get_lhs = get_rhs) and how it follows: an asserted atom, a chain, a
   congruence, or the refutation of an atom taken as false. Nodes are
   reference counted (proof::Proof): a node that stores a sub-proof owns
   one reference to it. Terms are never owned. */
#ifndef TESK_SMT_EUF_EQPROOF_H
#define TESK_SMT_EUF_EQPROOF_H

#include <deque>
#include <vector>

#include "smt/Term.h"
#include "smt/proof/Proof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {
namespace euf {

class Solver;

class EqProof : public proof::Proof {
 public:
  ~EqProof() override {}
  virtual Term* get_lhs() const { return nullptr; }
  virtual Term* get_rhs() const { return nullptr; }
};

/* The asserted atom gives lhs = rhs: an equality's two sides, or a
   predicate and true. */
class EqHyp : public EqProof {
 public:
  EqHyp(Term* lhs, Term* rhs, Term* atom) : lhs(lhs), rhs(rhs), atom(atom) {}
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
  Term* atom;
};

/* Transitivity: the steps, in order, link lhs to rhs; each step's sides
   may stand in either order. No steps proves lhs = lhs. */
class EqTrans : public EqProof {
 public:
  EqTrans(Term* lhs, Term* rhs) : lhs(lhs), rhs(rhs) {}
  ~EqTrans() override;
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
  std::deque<EqProof*> steps;
};

/* Congruence: lhs and rhs apply one symbol; args[i] proves the i-th
   arguments equal, null where they are the same term. */
class EqCongr : public EqProof {
 public:
  EqCongr(Term* lhs, Term* rhs) : lhs(lhs), rhs(rhs) {}
  ~EqCongr() override;
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
  std::vector<EqProof*> args;
};

/* Refutes atom being false: proof proves atom's first argument equal to
   its second (other null), or atom = other (other the constant true). */
class EqNeq : public EqProof {
 public:
  /* Takes over the caller's reference to proof. */
  EqNeq(Term* atom, EqProof* proof, Term* other) : atom(atom), proof(proof), other(other) {}
  ~EqNeq() override;
  Term* get_lhs() const override;
  Term* get_rhs() const override;
  Term* atom;
  EqProof* proof;
  Term* other;
};

/* proof (or nothing) proves the two distinct constants equal. */
class EqNumericNeq : public EqProof {
 public:
  EqNumericNeq(Term* lhs, Term* rhs, EqProof* proof) : lhs(lhs), rhs(rhs), proof(proof) {}
  ~EqNumericNeq() override;
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
  EqProof* proof;
};

/* atom, an <= atom asserted false, has its arguments equal to the
   constants lhs and rhs with lhs <= rhs; a null proof means the argument
   is the constant itself. */
class EqNumericRel : public EqProof {
 public:
  EqNumericRel(Term* lhs, Term* rhs, Term* atom, EqProof* lhs_proof, EqProof* rhs_proof)
      : lhs(lhs), rhs(rhs), atom(atom), lhs_proof(lhs_proof), rhs_proof(rhs_proof)
  {
  }
  ~EqNumericRel() override;
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
  Term* atom;
  EqProof* lhs_proof;
  EqProof* rhs_proof;
};

/* A conflict set whose proof is built only on request. */
class EqConflict : public EqProof {
 public:
  /* Copies the literals (formulas: atoms under any number of nots),
     then exchanges the first and the last; the list is not empty. */
  EqConflict(Solver* egraph, const TermList& literals);
  /* Copies the literals and appends the negation of literal. */
  EqConflict(Solver* egraph, Term* literal, const TermList& literals);
  ~EqConflict() override;
  /* The equality proof of the stored literals; the caller owns it. */
  EqProof* expand();
  Solver* egraph;
  TermList literals;
};

/* Justifies a dynamic Ackermann lemma between two applications. */
class EqDynAck : public EqProof {
 public:
  EqDynAck(Term* lhs, Term* rhs) : lhs(lhs), rhs(rhs) {}
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  Term* lhs;
  Term* rhs;
};

}  // namespace euf
}  // namespace tblt

#endif
