/* The proof nodes of array lemmas. An array engine makes one node per
   lemma it hands out, only while proofs are produced, and the array
   solver translates it into a proof-manager step by its dynamic type.
   Terms are borrowed from the TermManager; a literal is one word (the
   atom's address, bit 0 set when negated). */
#ifndef TESK_SMT_ARR_LEMMAPROOF_H
#define TESK_SMT_ARR_LEMMAPROOF_H

#include <vector>

#include "smt/Term.h"
#include "smt/proof/Proof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {
namespace arr {

/* Base of the array lemma proofs; adds nothing to a proof node. */
class LemmaProof : public proof::Proof {
 public:
  ~LemmaProof() override {}
};

/* read(w, i) = e for the write w = write(a, i, e): rule "arr-write". */
class WriteProof : public LemmaProof {
 public:
  WriteProof(Term* w, Term* i) : w(w), i(i) {}
  Term* w;
  Term* i;
};

/* The clause (not x) or y of constant-array reasoning: rule "arr-const". */
class ConstProof : public LemmaProof {
 public:
  ConstProof(Term* x, Term* y) : x(x), y(y) {}
  Term* x;
  Term* y;
};

/* Extensionality of the arrays a and b at the index k: rule "arr-ext".
   k may be null when the engine names no index. */
class ExtProof : public LemmaProof {
 public:
  ExtProof(Term* a, Term* b, Term* k) : a(a), b(b), k(k) {}
  Term* a;
  Term* b;
  Term* k;
};

/* Read over write: a copy of the lemma's clause, rule "arr-row". */
class RoWProof : public LemmaProof {
 public:
  explicit RoWProof(const TermLitList& literals) : literals(literals) {}
  TermLitList literals;
};

}  // namespace arr
}  // namespace tblt

#endif
