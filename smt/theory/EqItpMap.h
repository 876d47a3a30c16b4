/* The split interface equalities of one interpolation: an equality whose
   sides come from different partitions (A-only and B-only) is replaced,
   by the theory that proved it, by two equalities through a middle term
   both partitions share: a = m on the A side and m = b on the B side. The
   map keeps, per split equality, its A term, its B term and the middle
   term. While a term classifier is attached, every entry's two halves are
   on its A and B sides. */
#ifndef TESK_SMT_THEORY_EQITPMAP_H
#define TESK_SMT_THEORY_EQITPMAP_H

#include <ostream>

#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;
namespace itp {
class TermClassifier;
}

class EqItpMap {
 public:
  struct Split {
    Term* a;
    Term* b;
    Term* middle;
  };
  typedef HashTable<Term*, Split, TermHash> Entries;

  explicit EqItpMap(TermManager* tm) : term_manager(tm), classifier(nullptr) {}
  EqItpMap(const EqItpMap&) = delete;
  EqItpMap& operator=(const EqItpMap&) = delete;

  /* Attaches c (null detaches); a newly attached classifier learns the
     halves of every entry. */
  void set_classifier(itp::TermClassifier* c);
  /* Sets (or overwrites) the entry of the equality eq. */
  void insert(Term* eq, const Split& split);
  const Split* find(Term* eq) const;
  bool erase(Term* eq) { return entries.erase(eq); }
  /* The A half (a = middle) and the B half (b = middle) of a split. */
  Term* a_equality(const Split& s) const;
  Term* b_equality(const Split& s) const;
  /* Debug listing on the given stream (standard output by default). */
  void dump(std::ostream& out) const;
  void dump() const;

  TermManager* term_manager;
  itp::TermClassifier* classifier;
  Entries entries;

 private:
  void teach(const Split& s);
};

}  // namespace tblt

#endif
