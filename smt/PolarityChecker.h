/* Polarities of the Boolean subterms of the asserted formulas: 1 negative,
   2 positive, 3 both (0 when nothing is recorded). The record follows push
   and pop through an undo log. */
#ifndef TESK_SMT_POLARITYCHECKER_H
#define TESK_SMT_POLARITYCHECKER_H

#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;

class PolarityChecker {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  explicit PolarityChecker(TermManager* tm) : tm_(tm) {}
  PolarityChecker(const PolarityChecker&) = delete;
  PolarityChecker& operator=(const PolarityChecker&) = delete;

  void set_enabled(bool on) { enabled_ = on; }
  bool is_enabled() const { return enabled_; }

  /* Records the formula as asserted, and its Boolean structure below. */
  void add_formula(Term* f);
  /* Records the atom negatively or positively, without descending. */
  void add_literal(Term* atom, bool negated);
  int get_polarity(Term* t) const;

  void push();
  void pop();

 private:
  int merge(Term* t, int p);

  TermManager* tm_;
  HashTable<Term*, int, TermHash> polarity_;
  bool enabled_ = true;
  std::vector<std::pair<int, Term*>> undo_;
  std::vector<std::pair<Term*, int>> stack_;
};

}  // namespace tblt

#endif
