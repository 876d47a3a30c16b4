/* The model value of a term whose bits the SAT engine has decided, read
   from the bit-blaster's literals; a term that was never bit-blasted gets
   its operator applied to its arguments' values. Built for one query. */
#ifndef TESK_SMT_BV_MODELEVALUATOR_H
#define TESK_SMT_BV_MODELEVALUATOR_H

#include "smt/Term.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/eager/EagerClauseSink.h"

namespace tblt {

class TermManager;

namespace bv {

class ModelEvaluator {
 public:
  /* div_by_zero_mode: the clausifier's "theory.bv.div_by_zero_mode";
     under 1 a division by zero has no value of its own. */
  ModelEvaluator(TermManager* tm, WordClausifierInterface* clausifier,
                 eager::EagerClauseSink* sink, int div_by_zero_mode = 0)
      : tm_(tm), clausifier_(clausifier), sink_(sink), div_by_zero_mode_(div_by_zero_mode)
  {
  }

  /* A numeral, or null when the term has no value. Bit-vector terms
     always qualify; floating-point and rounding-mode terms only with
     accept_other_sorts. */
  Term* evaluate(Term* t, bool recurse, bool use_model, bool accept_other_sorts);
  /* The operator applied to the arguments' values, folded by the term
     manager's simplifier; null when the walk does not end in a
     numeral. */
  Term* evaluate_structurally(Term* t, bool use_model);

 private:
  TermManager* tm_;
  WordClausifierInterface* clausifier_;
  eager::EagerClauseSink* sink_;
  int div_by_zero_mode_;
};

/* The value the dividers compute for a bit-vector division or remainder
   whose divisor is the numeral 0 (bvudiv gives all ones, bvsdiv 1 for a
   negative dividend and all ones otherwise, bvurem and bvsrem the
   dividend); null for any other application or when the dividend is not
   a numeral. The term simplifier leaves these applications unfolded, so
   the model evaluators fold them here. */
Term* fold_division_by_zero(TermManager* tm, Symbol* s, const TermList& args);

}  // namespace bv
}  // namespace tblt

#endif
