/* What the term manager asks of an installed simplifier. */
#ifndef TESK_SMT_TERMSIMPLIFIER_H
#define TESK_SMT_TERMSIMPLIFIER_H

#include "smt/Term.h"

namespace tblt {

class TermSimplifier {
 public:
  virtual ~TermSimplifier() {}
  /* An equivalent of the application of the symbol to the arguments, or
     null to have the plain application built. It may reorder or overwrite
     the entries of args. */
  virtual Term* simplify(Symbol* symbol, TermList& args) = 0;
};

}  // namespace tblt

#endif
