/* The clause sink of the solver environment's CNF conversion when
   interpolation or unsat cores are on: it routes every request through the
   atom-classifier sink when the environment has an atom classifier, and
   straight to the DPLL clause sink otherwise, and registers every clause
   record it gets back with the unsat-core store, when there is one, as an
   input clause of the formula being converted. */
#ifndef TESK_SMT_CORE_CLASSIFIERSINK_H
#define TESK_SMT_CORE_CLASSIFIERSINK_H

#include <stdint.h>

#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class Term;
class TermManager;
class DpllClauseSink;
class UnsatCoreStore;
namespace itp {
class AtomClassifier;
class AtomClassifierSink;
}  // namespace itp

/* The solver environment; only its CNF sink so far. */
class Environment {
 public:
  class ClassifierSink {
   public:
    /* Over the DPLL sink and the core store (null: nothing is recorded);
       both are borrowed. */
    ClassifierSink(DpllClauseSink* dpll_sink, UnsatCoreStore* core_store);
    /* The same, through the atom classifier when classifier is not null
       (borrowed, like the rest). */
    ClassifierSink(TermManager* tm, itp::AtomClassifier* classifier, DpllClauseSink* dpll_sink,
                   UnsatCoreStore* core_store);
    ~ClassifierSink();
    ClassifierSink(const ClassifierSink&) = delete;
    ClassifierSink& operator=(const ClassifierSink&) = delete;

    void begin_clause(bool flag = true);
    void new_var(Term* t);
    void add_literal(Term* t, bool negated);
    /* The clause record, or null. A stand-alone record made by the DPLL
       sink is only kept while the store holds it. */
    dpll::Clause* end_clause();

   private:
    DpllClauseSink* dpll_sink;
    itp::AtomClassifierSink* classifier_sink;
    UnsatCoreStore* core_store;
  };
};

extern template class TseitinCNFGenerator<Environment::ClassifierSink>;

}  // namespace tblt

#endif
