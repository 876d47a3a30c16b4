/* The clause sink between the CNF conversion and the DPLL engine: it turns
   terms into engine variables and literals and hands finished clauses to
   the engine. */
#ifndef TESK_SMT_DPLL_DPLLCLAUSESINK_H
#define TESK_SMT_DPLL_DPLLCLAUSESINK_H

#include <stdint.h>

#include <vector>

#include "smt/dpll/Clause.h"

namespace tblt {

class Term;
class TermManager;
class DpllSolver;

/* The polarity recorded for Boolean atoms by the preprocessing. */
class PolarityChecker;

class DpllClauseSink {
 public:
  DpllClauseSink(TermManager* tm, DpllSolver* engine, PolarityChecker* polarity, bool keep_unstored);
  virtual ~DpllClauseSink();

  virtual void begin_clause(bool flag = true);
  /* The engine's clause, a stand-alone record that the caller owns (with
     keep_unstored, for a clause the engine did not store) or null. */
  virtual dpll::Clause* end_clause();
  /* The variable that labels a definition term. */
  virtual int32_t new_var(Term* t);
  /* Appends the literal of an atom term, after stripping negations. */
  virtual int32_t add_literal(Term* t, bool negated);

  uint32_t new_vars() const { return new_vars_; }
  uint32_t literals_added() const { return literals_added_; }
  uint32_t clauses_begun() const { return clauses_begun_; }
  /* Whether the last end_clause made a stand-alone record (the caller
     owns its one reference) rather than returning the engine's. */
  bool last_clause_standalone() const { return last_standalone_; }

 private:
  int32_t resolve(Term* t, bool count_literal);

  TermManager* term_manager_;
  DpllSolver* engine_;
  PolarityChecker* polarity_;
  std::vector<int32_t> buffer_;
  bool keep_unstored_;
  uint32_t new_vars_;
  uint32_t literals_added_;
  uint32_t clauses_begun_;
  bool last_standalone_ = false;
};

}  // namespace tblt

#endif
