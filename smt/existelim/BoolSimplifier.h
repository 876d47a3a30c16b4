/* Simplification of the Boolean structure of intermediate results of
   existential elimination. */
#ifndef TESK_SMT_EXISTELIM_BOOLSIMPLIFIER_H
#define TESK_SMT_EXISTELIM_BOOLSIMPLIFIER_H

#include "smt/Term.h"
#include "smt/bv/TermAigConverter.h"

namespace tblt {

class TermManager;

namespace existelim {

class BoolSimplifier {
 public:
  virtual ~BoolSimplifier() {}
  /* An equivalent Boolean term. */
  virtual Term* simplify(Term* t) = 0;
};

/* A round trip through an and-inverter graph. The graph keeps the nodes of
   every term seen, so growing formulas reuse the nodes of earlier ones. */
class AigBoolSimplifier : public BoolSimplifier {
 public:
  explicit AigBoolSimplifier(TermManager* tm) : converter_(tm) {}
  ~AigBoolSimplifier() override {}
  Term* simplify(Term* t) override { return converter_.simplify(t); }

 private:
  TermAigConverter converter_;
};

}  // namespace existelim
}  // namespace tblt

#endif
