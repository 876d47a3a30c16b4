/* What the bit-vector engines ask of a bit-blaster: the words of terms,
   clauses through a sink, cache levels for backtracking. Two
   implementations: WordClausifier writes clauses directly,
   AigWordClausifier builds an and-inverter graph first. */
#ifndef TESK_SMT_BV_WORDCLAUSIFIERINTERFACE_H
#define TESK_SMT_BV_WORDCLAUSIFIERINTERFACE_H

#include <stdint.h>

#include <vector>

#include "smt/Exception.h"
#include "smt/bv/ClauseSink.h"

namespace tblt {

class Logger;
class Term;
class TerminationTest;
class FpBvCombination;

namespace bv {

class WordClausifierInterface {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  virtual ~WordClausifierInterface() {}
  virtual void set_logger(Logger* logger) = 0;
  virtual void set_termination_test(TerminationTest* test) = 0;
  virtual bool is_clausified(Term* t) = 0;
  /* The literals of the term's bits, bit 0 first. */
  virtual bool get_bits(Term* t, std::vector<Lit>& out) = 0;
  /* Encodes the term and its subterms; the literal of bit 0. */
  virtual Lit clausify(Term* t, ClauseSink* sink) = 0;
  /* Makes the term's bits stand for the literals. */
  virtual void set_bits(Term* t, ClauseSink* sink, const std::vector<Lit>& lits) = 0;
  /* Forgets the term and everything cached after it (null: down to the
     last level). */
  virtual void pop_to(Term* t) = 0;
  /* Ties l to the equality of the two terms' words; false, adding
     nothing, when they cannot be equal. */
  virtual bool encode_equality(Lit l, Term* a, Term* b, ClauseSink* sink) = 0;
  virtual void get_word(Term* t, ClauseSink* sink) = 0;
  virtual bool is_leaf_symbol(Term* t) = 0;
  virtual void push() = 0;
  virtual void pop() = 0;
  virtual uint64_t get_level() = 0;
  /* Not available in this build: the floating-point theory is not part
     of it, so no combination object can be set. */
  virtual void set_fp_variable_encoder(FpBvCombination* encoder) = 0;
  virtual bool take_fresh_fp_variables(std::vector<Term*>& out) = 0;
  /* Fresh literals, each equal to one bit of the (cached) term. */
  virtual bool make_bit_copies(Term* t, std::vector<Lit>& out, ClauseSink* sink) = 0;
};

}  // namespace bv
}  // namespace tblt

#endif
