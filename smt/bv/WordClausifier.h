/* The bit-blaster that writes clauses directly: every gate takes a fresh
   variable from the sink and adds its defining clauses, folding constant
   and equal inputs first. Terms are encoded bottom-up by the encoder of
   their kind; the words of encoded terms are cached with a trail so that
   levels can be popped. */
#ifndef TESK_SMT_BV_WORDCLAUSIFIER_H
#define TESK_SMT_BV_WORDCLAUSIFIER_H

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/WordPool.h"

namespace tblt {

class TermManager;

namespace bv {

typedef BasicWordPool<Word> WordPool;

class WordClausifier : public WordClausifierInterface {
 public:
  typedef void (WordClausifier::*Encoder)(ClauseSink*, Term*);

  /* options may be null: division by zero then keeps the hardware
     results. */
  WordClausifier(TermManager* tm, const BvConfig* options);
  ~WordClausifier() override;
  WordClausifier(const WordClausifier&) = delete;
  WordClausifier& operator=(const WordClausifier&) = delete;

  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override { termination_test_ = test; }
  bool is_clausified(Term* t) override { return cache_.find(t) != nullptr; }
  bool get_bits(Term* t, std::vector<Lit>& out) override;
  Lit clausify(Term* t, ClauseSink* sink) override;
  void set_bits(Term* t, ClauseSink* sink, const std::vector<Lit>& lits) override;
  void pop_to(Term* t) override;
  bool encode_equality(Lit l, Term* a, Term* b, ClauseSink* sink) override;
  void get_word(Term* t, ClauseSink* sink) override { word_of(t, sink); }
  bool is_leaf_symbol(Term* t) override;
  void push() override;
  void pop() override;
  uint64_t get_level() override { return level_count_; }
  void set_fp_variable_encoder(FpBvCombination* encoder) override;
  bool take_fresh_fp_variables(std::vector<Term*>& out) override;
  bool make_bit_copies(Term* t, std::vector<Lit>& out, ClauseSink* sink) override;

  void set_encoder(uint32_t tag, Encoder e);
  Word* find_word(Term* t) const;
  void cache_word(Term* t, Word* w);
  /* The cached word, clausifying the term first when needed. */
  Word* word_of(Term* t, ClauseSink* sink);
  const std::vector<Term*>& trail() const { return trail_; }

  // ---- gates
  Lit bit_not(Lit a);
  Lit bit_and(ClauseSink* s, Lit a, Lit b);
  Lit bit_or(ClauseSink* s, Lit a, Lit b);
  Lit bit_xor(ClauseSink* s, Lit a, Lit b);
  Lit bit_ite(ClauseSink* s, Lit c, Lit t, Lit e);
  void full_adder(ClauseSink* s, Lit a, Lit b, Lit c, Lit& sum, Lit& carry);

  // ---- word circuits
  void word_and(ClauseSink* s, Word& out, const Word& x, const Word& y);
  Word* word_add(ClauseSink* s, const Word& x, const Word& y);
  Word* word_neg(ClauseSink* s, const Word& x);
  Word* word_ult(ClauseSink* s, const Word& x, const Word& y, Lit out);
  Word* word_ule(ClauseSink* s, const Word& x, const Word& y, Lit out);
  Word* word_slt_from_ult(ClauseSink* s, const Word& x, const Word& y, Lit out);
  Lit word_equal(ClauseSink* s, const Word& x, const Word& y, Lit out);
  Word* word_shift_left(ClauseSink* s, const Word& x, const Word& amount);
  Word* word_shift_right(ClauseSink* s, const Word& x, const Word& amount, bool arithmetic);
  Word* word_sr(ClauseSink* s, Term* t, bool arithmetic);
  Word* make_constant_word(const Number& value, size_t width);
  static Word make_rounding_mode_word(int k);
  void word_udiv(ClauseSink* s, const Word& x, const Word& y, Word& q, Word& r);
  void word_sdiv_simple(ClauseSink* s, const Word& x, const Word& y, Word& q, Word& r);
  void apply_div_by_zero_mode(ClauseSink* s, const Word& divisor, Word& result);
  Word* word_fp_to_bv(ClauseSink* s, Term* t, uint64_t width);

  WordPool& pool() { return pool_; }
  TermManager* term_manager() const { return tm_; }

  void print_lit(std::ostream& out, Lit l) const;
  std::string word_text(const Word& w) const;

 private:
  friend struct CnfFpOps;

  void dispatch(ClauseSink* s, Term* t, uint32_t tag);
  void encode_constant(ClauseSink* s, Term* t);
  bool encode_variable(ClauseSink* s, Term* t);
  void encode_bv_variable(ClauseSink* s, Term* t);
  void encode_bool_variable(ClauseSink* s, Term* t);
  void encode_fp_variable(ClauseSink* s, Term* t);
  void encode_fp_rounding_variable(ClauseSink* s, Term* t);

  // encoders
  void encode_true(ClauseSink* s, Term* t);
  void encode_false(ClauseSink* s, Term* t);
  void encode_and(ClauseSink* s, Term* t);
  void encode_or(ClauseSink* s, Term* t);
  void encode_not(ClauseSink* s, Term* t);
  void encode_iff(ClauseSink* s, Term* t);
  void encode_equal(ClauseSink* s, Term* t);
  void encode_bvcomp(ClauseSink* s, Term* t);
  void encode_word_equal(ClauseSink* s, Term* t, bool use_atom_literal);
  void encode_bvconcat(ClauseSink* s, Term* t);
  void encode_bvextract(ClauseSink* s, Term* t);
  void encode_bvnot(ClauseSink* s, Term* t);
  void encode_bvand(ClauseSink* s, Term* t);
  void encode_bvor(ClauseSink* s, Term* t);
  void encode_bvxor(ClauseSink* s, Term* t);
  void encode_bvult(ClauseSink* s, Term* t);
  void encode_bvule(ClauseSink* s, Term* t);
  void encode_bvslt(ClauseSink* s, Term* t);
  void encode_bvsle(ClauseSink* s, Term* t);
  void encode_unsigned_cmp(ClauseSink* s, Term* t, bool strict);
  void encode_signed_cmp(ClauseSink* s, Term* t, bool strict);
  void encode_bvneg(ClauseSink* s, Term* t);
  void encode_bvadd(ClauseSink* s, Term* t);
  void encode_bvsub(ClauseSink* s, Term* t);
  void encode_bvmul(ClauseSink* s, Term* t);
  void encode_bvmul_by_constant(ClauseSink* s, Term* t);
  void encode_bvmul_generic(ClauseSink* s, Term* t);
  void encode_bvudiv(ClauseSink* s, Term* t);
  void encode_bvsdiv(ClauseSink* s, Term* t);
  void encode_bvurem(ClauseSink* s, Term* t);
  void encode_bvsrem(ClauseSink* s, Term* t);
  void encode_division(ClauseSink* s, Term* t, bool is_signed, bool remainder);
  void encode_bvlshl(ClauseSink* s, Term* t);
  void encode_bvlshr(ClauseSink* s, Term* t);
  void encode_bvashr(ClauseSink* s, Term* t);
  void encode_bvrol(ClauseSink* s, Term* t);
  void encode_bvror(ClauseSink* s, Term* t);
  void encode_bvzext(ClauseSink* s, Term* t);
  void encode_bvsext(ClauseSink* s, Term* t);
  void encode_fptosbv(ClauseSink* s, Term* t);
  void encode_fptoubv(ClauseSink* s, Term* t);
  void encode_fpasbv(ClauseSink* s, Term* t);

  bool log_on(int level) const;
  Logger& log(int level);
  uint64_t bv_width(const Term* t) const;

  TermManager* tm_;
  const BvConfig* options_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_;
  HashTable<Term*, Word*, TermHash> cache_;
  std::vector<Term*> trail_;
  uint64_t level_count_;
  std::vector<Encoder> encoders_;
  WordPool pool_;
  FpBvCombination* fp_variable_encoder_;
  std::vector<Term*> fresh_fp_variables_;
};

}  // namespace bv
}  // namespace tblt

#endif
