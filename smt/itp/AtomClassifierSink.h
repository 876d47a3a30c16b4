/* The clause sink of the CNF conversion while interpolation is on: it
   passes every request to the DPLL clause sink and records, in the atom
   classifier's current interpolation group, every atom a converted clause
   mentions and every clause record the engine hands back. */
#ifndef TESK_SMT_ITP_ATOMCLASSIFIERSINK_H
#define TESK_SMT_ITP_ATOMCLASSIFIERSINK_H

#include <stdint.h>

#include "smt/dpll/Clause.h"

namespace tblt {

class Term;
class TermManager;
class DpllClauseSink;
class UnsatCoreStore;

namespace itp {

class AtomClassifier;

class AtomClassifierSink {
 public:
  AtomClassifierSink(TermManager* tm, AtomClassifier* classifier, DpllClauseSink* dpll_sink);

  void begin_clause(bool flag = true);
  void new_var(Term* t);
  void add_literal(Term* t, bool negated);
  dpll::Clause* end_clause();

 private:
  TermManager* term_manager_;
  AtomClassifier* classifier_;
  DpllClauseSink* dpll_sink_;
};

}  // namespace itp

}  // namespace tblt

#endif
