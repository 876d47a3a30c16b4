/* Converts the Boolean structure of a term into an and-inverter graph and
   back: conjunction, disjunction, negation and equivalence become gates,
   every other Boolean term (an atom) an input numbered by the converter
   from 1. A round trip applies the graph's structural hashing and local
   simplifications, so it serves as a cheap Boolean simplifier. Atoms keep
   their inputs for the converter's lifetime. */
#ifndef TESK_SMT_BV_TERMAIGCONVERTER_H
#define TESK_SMT_BV_TERMAIGCONVERTER_H

#include <stdint.h>

#include <string>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/bv/Aig.h"

namespace tblt {

class TermManager;

class TermAigConverter {
 public:
  struct IdHash {
    uint64_t operator()(int32_t id) const { return static_cast<uint32_t>(id); }
  };

  /* Without a graph the converter makes and owns one. */
  TermAigConverter(TermManager* tm, Aig* aig = nullptr);
  ~TermAigConverter();
  TermAigConverter(const TermAigConverter&) = delete;
  TermAigConverter& operator=(const TermAigConverter&) = delete;

  AigEdge term_to_aig(Term* t);
  /* Throws when the cone reaches an input the converter never gave. */
  Term* aig_to_term(AigEdge e);
  Term* simplify(Term* t) { return aig_to_term(term_to_aig(t)); }
  AigEdge input_of_term(Term* atom);
  /* The atom of an input id, or null. */
  Term* term_of_input(int32_t id) const;
  std::string dump(AigEdge e) const;
  Aig* aig() const { return aig_; }

 private:
  TermManager* tm_;
  HashTable<int32_t, Term*, IdHash> input_to_term_;
  HashTable<Term*, int32_t, TermHash> term_to_input_;
  Aig* aig_;
  int32_t next_input_id_;
  bool owns_aig_;
};

}  // namespace tblt

#endif
