/* The clause sink of the solver environment's CNF conversion when unsat
   cores are on: it hands every request to the DPLL clause sink and
   registers every clause record it gets back with the unsat-core store as
   an input clause of the formula being converted. */
#ifndef TESK_SMT_CORE_CLASSIFIERSINK_H
#define TESK_SMT_CORE_CLASSIFIERSINK_H

#include <stdint.h>

#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class Term;
class DpllClauseSink;
class UnsatCoreStore;

/* The solver environment; only its CNF sink so far. */
class Environment {
 public:
  class ClassifierSink {
   public:
    /* Over the DPLL sink and the core store (null: nothing is recorded);
       both are borrowed. */
    ClassifierSink(DpllClauseSink* dpll_sink, UnsatCoreStore* core_store);

    void begin_clause(bool flag = true);
    void new_var(Term* t);
    void add_literal(Term* t, bool negated);
    /* The clause record, or null. A stand-alone record made by the DPLL
       sink is only kept while the store holds it. */
    dpll::Clause* end_clause();

   private:
    DpllClauseSink* dpll_sink;
    UnsatCoreStore* core_store;
  };
};

extern template class TseitinCNFGenerator<Environment::ClassifierSink>;

}  // namespace tblt

#endif
