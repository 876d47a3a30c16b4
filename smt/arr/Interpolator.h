/* Partial interpolants of array lemmas. A lemma whose atoms lie on one
   side of the interpolation query gets a constant interpolant (true when
   every atom is B-local, false when every atom is A-local or common); a
   lemma that mixes an A-local and a B-local atom is handed to the
   equality-substitution interpolator with the negations of its A-local
   literals as the A part and those of its B-local literals as the B part.
   Extensionality lemmas are not interpolated. */
#ifndef TESK_SMT_ARR_INTERPOLATOR_H
#define TESK_SMT_ARR_INTERPOLATOR_H

#include <string>

#include "smt/Exception.h"
#include "smt/Term.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class TermManager;

namespace proof {
class Proof;
}
namespace itp {
class TermClassifier;
}

namespace arr {

class Interpolator {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  explicit Interpolator(TermManager* tm) : term_manager_(tm) {}
  ~Interpolator() {}

  /* The partial interpolant of the lemma that the proof justifies. */
  Term* interpolate(itp::TermClassifier* classifier, proof::Proof* lemma_proof);

 private:
  Term* one_atom(itp::TermClassifier* classifier, Term* atom);
  /* The lemma (not x) or y. */
  Term* two_atoms(itp::TermClassifier* classifier, Term* x, Term* y);
  Term* clause(itp::TermClassifier* classifier, const TermLitList& literals);
  /* The equality-substitution interpolant of the negated literals split
     by side, or null. */
  Term* select(itp::TermClassifier* classifier, const TermLitList& a, const TermLitList& b);

  TermManager* term_manager_;
};

}  // namespace arr
}  // namespace tblt

#endif
