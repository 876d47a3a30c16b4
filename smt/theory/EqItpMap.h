/* The split AB-mixed interface equalities of one interpolation: for each
   equality x = y whose sides lie in different partitions and whose proof
   was split, the side that lies in A, the side that lies in B and a
   shared term equal to both. With a term classifier attached, every entry
   also puts a_side = shared into A and b_side = shared into B. */
#ifndef TESK_SMT_THEORY_EQITPMAP_H
#define TESK_SMT_THEORY_EQITPMAP_H

#include <stddef.h>

#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;
namespace itp {
class TermClassifier;
}

class EqItpMap {
 public:
  struct Entry {
    Term* a_side;
    Term* b_side;
    Term* shared;
  };

  explicit EqItpMap(TermManager* tm) : term_manager(tm), classifier(nullptr) {}
  EqItpMap(const EqItpMap&) = delete;
  EqItpMap& operator=(const EqItpMap&) = delete;

  /* Attaches the classifier (null detaches); a newly attached one learns
     the halves of every entry. */
  void set_classifier(itp::TermClassifier* c);
  /* Stores or replaces the triple of the equality atom. */
  void set(Term* atom, const Entry& entry);
  void insert(Term* atom, const Entry& entry) { set(atom, entry); }
  /* The triple of the atom, or null. */
  const Entry* find(Term* atom) const;
  size_t size() const { return entries_.size(); }

  TermManager* term_manager;
  itp::TermClassifier* classifier;

 private:
  void register_halves(const Entry& entry);
  HashTable<Term*, Entry, TermHash> entries_;
};

}  // namespace tblt

#endif
