/* Interpolation by equality substitution: the literals of one side are
   rewritten, using only the equalities that side implies, by replacing
   its local constants (and term if-then-elses) with equal shared terms;
   when every rewritten literal is shared, their conjunction is an
   interpolant. The A side is tried first; failing that, the negation of
   the B side's rewriting. A null answer means the method does not apply.

   The congruence closure that finds the equal terms makes shared terms,
   and numerals above all, the representatives of its classes. */
#ifndef TESK_SMT_ITP_EQSUBSTINTERPOLATOR_H
#define TESK_SMT_ITP_EQSUBSTINTERPOLATOR_H

#include <vector>

#include "smt/Term.h"
#include "smt/euf/EGraph.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class TermManager;

namespace itp {

class TermClassifier;

class EqSubstItpRootSelector : public euf::EqRootSelector {
 public:
  EqSubstItpRootSelector(TermManager* tm, TermClassifier* classifier)
      : term_manager(tm), classifier(classifier)
  {
  }
  ~EqSubstItpRootSelector() override {}
  /* x and y are the roots of the two classes being merged; on return x
     holds the root of the merged class. */
  void select_root(euf::Solver::Node*& x, euf::Solver::Node*& y);
  void choose_root(euf::Solver::Node*& x, euf::Solver::Node*& y) override { select_root(x, y); }

  TermManager* term_manager;
  TermClassifier* classifier;
};

class EqSubstInterpolator {
 public:
  EqSubstInterpolator(TermManager* tm, TermClassifier* classifier)
      : term_manager(tm), classifier(classifier)
  {
  }

  /* The interpolant of the jointly inconsistent conjunctions of literals
     a and b, or null. */
  Term* interpolate(const TermLitList& a, const TermLitList& b);
  /* The shared rewriting of one side (false when its equalities alone
     are contradictory), or null. */
  Term* project(const TermLitList& literals);
  bool is_acceptable(Term* candidate, const TermLitList& other) const;
  /* Only free constants and term if-then-elses are ever replaced. */
  bool is_substitutable(Term* t) const;

  TermManager* term_manager;
  TermClassifier* classifier;

 private:
  bool is_shared(Term* t);
};

}  // namespace itp
}  // namespace tblt

#endif
