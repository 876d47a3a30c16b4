/* Removal of the atoms a formula does not depend on. An atom is redundant
   when the formula's value is fixed by the other atoms (tested on a copy of
   the formula over primed arithmetic constants); the formula over the
   remaining atoms is the interpolant between two propositional
   abstractions of the formula and of its negation in which only those
   atoms are shared. */
#ifndef TESK_SMT_EXISTELIM_REDUNDANTCONSTRAINTREMOVER_H
#define TESK_SMT_EXISTELIM_REDUNDANTCONSTRAINTREMOVER_H

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/existelim/BoolSimplifier.h"

namespace tblt {

class TermManager;

namespace existelim {

class RedundantConstraintRemover {
 public:
  /* Nothing is owned; the logger and the simplifier may be null. */
  RedundantConstraintRemover(TermManager* tm, Logger* logger, BoolSimplifier* simplifier)
      : tm_(tm), logger_(logger), simplifier_(simplifier)
  {
  }
  /* An equivalent formula over the atoms of f that it depends on (and
     atoms of the theory lemmas that relate them). Atoms that the solver's
     encoding rewrites (congruences, atoms over if-then-else, floor,
     division, ...) are kept or dropped as a whole: they take part as
     Boolean atoms of their own, unrelated to the arithmetic. */
  Term* remove(Term* f);

 private:
  TermManager* tm_;
  Logger* logger_;
  BoolSimplifier* simplifier_;
};

}  // namespace existelim
}  // namespace tblt

#endif
