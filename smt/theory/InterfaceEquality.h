/* Equalities between existing terms, built as they are: the standard
   simplifier would rewrite them (into an arithmetic normal form, say), so
   make_interface_equality installs a minimal simplifier for the duration
   of one make_equal. It only folds trivially decided equalities and puts
   the sides in one canonical order, so that (a, b) and (b, a) give one
   term. */
#ifndef TESK_SMT_THEORY_INTERFACEEQUALITY_H
#define TESK_SMT_THEORY_INTERFACEEQUALITY_H

#include "smt/TermSimplifier.h"

namespace tblt {

class TermManager;

class InterfaceEqSimplifier : public TermSimplifier {
 public:
  explicit InterfaceEqSimplifier(TermManager* tm) : term_manager(tm) {}
  ~InterfaceEqSimplifier() override {}
  /* Equalities: true for identical sides, true or false for two
     numerals, else the sides ordered (a numeral second against an
     uninterpreted side, otherwise by ascending term id). Any other symbol
     is built plainly. Never null. */
  Term* simplify(Symbol* s, TermList& args) override;

  TermManager* term_manager;
};

/* The equality of a and b in that normal form; the term manager's own
   simplifier and setting are restored also when make_equal throws. */
Term* make_interface_equality(TermManager* tm, Term* a, Term* b);

}  // namespace tblt

#endif
