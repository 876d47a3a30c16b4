/* The Tseitin CNF conversion of asserted formulas into engine clauses.

   Partial mode (the default) splits a formula into its top-level
   conjuncts, writes a conjunct that is already a clause (or an iff of two
   literals) directly and converts the others with label variables; full
   mode converts every formula with labels. Each and, or and iff node gets
   one label defined in both directions; chains of one connective that no
   other node shares are flattened into one definition. What was converted
   is remembered until the backtrack point open at the time is popped. */
#ifndef TESK_SMT_DPLL_CNFGENERATOR_H
#define TESK_SMT_DPLL_CNFGENERATOR_H

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "smt/Exception.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/TerminationTest.h"

namespace tblt {

class CNFGenerator {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  virtual ~CNFGenerator() {}
  virtual void convert(Term* formula) = 0;
  virtual void push_backtrack_point() = 0;
  virtual void pop_backtrack_point() = 0;
  virtual void set_termination_test(TerminationTest* test) { termination_test = test; }

 protected:
  TerminationTest* termination_test = nullptr;
};

template <class Sink>
class TseitinCNFGenerator : public CNFGenerator {
 public:
  TseitinCNFGenerator(TermManager* tm, Sink* sink, bool full_cnf);

  void convert(Term* formula) override;
  void push_backtrack_point() override;
  void pop_backtrack_point() override;

 private:
  bool is_connective(const Term* t) const;
  bool shared(Term* t) const;
  bool is_literal(Term* t) const;
  bool is_clause_form(Term* conjunct);
  void count_occurrences(Term* formula, int32_t delta);
  void write_direct(Term* t, bool negated);
  void label_convert(Term* root);
  void define(Term* t);
  void flatten(Term* t, Symbol* op, bool to_work_stack);
  bool test(const std::vector<bool>& bits, Term* t) const
  {
    return t->id < bits.size() && bits[t->id];
  }
  void set(std::vector<bool>& bits, std::vector<Term*>& trail, Term* t);
  void add(Term* t, bool negated) { sink->add_literal(t, negated); }

  TermManager* term_manager;
  Sink* sink;
  bool full_cnf;
  std::unordered_map<Term*, int32_t> occurrences;
  std::unordered_map<Term*, bool> clause_form;
  std::vector<bool> converted;
  std::vector<bool> direct_clauses;
  std::vector<Term*> work_stack;
  std::vector<Term*> flatten_stack;
  std::vector<Term*> leaves;
  std::vector<bool> signs;
  std::vector<Term*> converted_trail;
  std::vector<Term*> direct_trail;
  std::vector<Term*> counted_trail;
};

class DpllClauseSink;
namespace itp {
class AtomClassifierSink;
}
extern template class TseitinCNFGenerator<DpllClauseSink>;
extern template class TseitinCNFGenerator<itp::AtomClassifierSink>;

}  // namespace tblt

#endif
