/* The model value of a term whose bits the SAT engine has decided, read
   from the bit-blaster's literals; a term that was never bit-blasted gets
   its operator applied to its arguments' values. Built for one query. */
#ifndef TESK_SMT_BV_MODELEVALUATOR_H
#define TESK_SMT_BV_MODELEVALUATOR_H

#include <memory>

#include "smt/Term.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/eager/EagerClauseSink.h"

namespace tblt {

class TermManager;
class TermSimplifier;
class StdTermSimplifier;

namespace bv {

/* While alive, applications to numerals fold: the term manager's
   simplification is on, through its installed simplifier or, when it has
   none, through a standard simplifier kept in spare (built at the first
   use). The previous settings come back at the end. */
class FoldingScope {
 public:
  FoldingScope(TermManager* tm, std::unique_ptr<StdTermSimplifier>& spare);
  ~FoldingScope();
  FoldingScope(const FoldingScope&) = delete;
  FoldingScope& operator=(const FoldingScope&) = delete;

 private:
  TermManager* tm_;
  TermSimplifier* previous_;
  bool was_on_;
};

class ModelEvaluator {
 public:
  /* div_by_zero_mode: the clausifier's "theory.bv.div_by_zero_mode";
     under 1 a division by zero has no value of its own. spare: the
     caller's fallback simplifier for a term manager without one (see
     FoldingScope); null for one of the evaluator's own. */
  ModelEvaluator(TermManager* tm, WordClausifierInterface* clausifier,
                 eager::EagerClauseSink* sink, int div_by_zero_mode = 0,
                 std::unique_ptr<StdTermSimplifier>* spare = nullptr);
  ~ModelEvaluator();

  /* A numeral, or null when the term has no value. Bit-vector terms
     always qualify; floating-point and rounding-mode terms only with
     accept_other_sorts. */
  Term* evaluate(Term* t, bool recurse, bool use_model, bool accept_other_sorts);
  /* The operator applied to the arguments' values, folded by the term
     manager's simplifier (or the fallback one); null when the walk does
     not end in a numeral. */
  Term* evaluate_structurally(Term* t, bool use_model);

 private:
  TermManager* tm_;
  WordClausifierInterface* clausifier_;
  eager::EagerClauseSink* sink_;
  int div_by_zero_mode_;
  std::unique_ptr<StdTermSimplifier> own_spare_;
  std::unique_ptr<StdTermSimplifier>* spare_;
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
