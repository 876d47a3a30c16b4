/* What CNF conversion asks about its formulas: how often each subterm
   occurs as an argument, and whether a formula is already a clause. The
   answers go to tables that the caller owns. */
#ifndef TESK_SMT_CNFTERMANALYZER_H
#define TESK_SMT_CNFTERMANALYZER_H

#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/TermWalker.h"

namespace tblt {

class TermManager;

class CnfTermAnalyzer {
 public:
  typedef HashTable<Term*, bool, TermHash> ClauseCache;
  typedef HashTable<Term*, int, TermHash> OccurrenceCounts;

  explicit CnfTermAnalyzer(TermManager* tm);
  CnfTermAnalyzer(const CnfTermAnalyzer&) = delete;
  CnfTermAnalyzer& operator=(const CnfTermAnalyzer&) = delete;

  /* Adds one (or, without add, takes one away) for every argument position
     of every distinct connective or non-Boolean term of the formula; Boolean
     atoms are not entered. Counts that reach 0 are removed. */
  void count_occurrences(Term* t, OccurrenceCounts& counts, bool add);
  /* Makes sure the cache has an entry for t: true when t is a clause. */
  void is_clause(Term* t, ClauseCache& cache);

  /* A Bool term whose symbol is none of the connectives and constants. */
  bool is_bool_atom(const Term* t) const;
  bool is_connective(const Term* t) const;

 private:
  struct ClauseVisitor {
    CnfTermAnalyzer* owner;
    int result;
    ClauseCache* cache;
    std::vector<bool> polarity;
    /* the polarity in which each shared subformula is taken */
    typedef HashTable<Term*, bool, TermHash> Expected;
    Expected expected;
    int visit(Term* t, bool pre);
    bool known_fails(const Term* t, bool value) const;
  };
  struct OccurrenceVisitor {
    CnfTermAnalyzer* owner;
    OccurrenceCounts* counts;
    int step;
    int visit(Term* t, bool pre);
  };

  TermManager* tm_;
  ClauseVisitor clause_visitor_;
  OccurrenceVisitor occurrence_visitor_;
  TermWalker<ClauseVisitor> clause_walker_;
  TermWalker<OccurrenceVisitor> occurrence_walker_;
};

}  // namespace tblt

#endif
