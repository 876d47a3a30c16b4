/* Negation normal form: equivalences expanded into implications and
   negations pushed down to the atoms. The partial conversion keeps an
   equivalence that stands below conjunctions only and has a free constant
   on one side, for top-level propagation to use as a definition. */
#ifndef TESK_SMT_NNFCONVERTER_H
#define TESK_SMT_NNFCONVERTER_H

#include <stdint.h>

#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;

class NnfConverter {
 public:
  explicit NnfConverter(TermManager* tm) : tm_(tm) {}
  NnfConverter(const NnfConverter&) = delete;
  NnfConverter& operator=(const NnfConverter&) = delete;

  Term* to_nnf(Term* t) { return push_negations(expand_iffs(t)); }
  Term* to_partial_nnf(Term* t) { return push_negations(expand_iffs_partial(t)); }

  Term* expand_iffs(Term* t);
  Term* expand_iffs_partial(Term* t);
  Term* push_negations(Term* t);

 private:
  struct Key {
    Term* term;
    uint64_t negated;
    bool operator==(const Key& o) const { return term == o.term && negated == o.negated; }
  };
  struct KeyHash {
    uint64_t operator()(const Key& k) const { return (k.term->id << 1) | k.negated; }
  };

  bool is_connective(const Term* t) const;
  Term* expand(Term* t, TermList& args, bool keep_iff);
  Term* expand_pass(Term* t, bool partial);

  TermManager* tm_;
  HashTable<Key, Term*, KeyHash> polarity_memo_;
  HashTable<Key, Term*, KeyHash> expansion_memo_;
  std::vector<Term*> stack_;
  std::vector<bool> flags_;
  TermList args_;
};

}  // namespace tblt

#endif
