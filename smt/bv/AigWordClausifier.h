/* The bit-blaster over an and-inverter graph: terms become words of graph
   edges, and clauses are written only when bits are handed to the SAT
   side, by a Tseitin conversion of multi-input AND gates (bit-blast mode
   1) or by a cover of 4-input cuts with clauses from a precomputed table
   (mode 2). Each converted node keeps its literal, so later cones stop
   at it; push and pop scope those literals. */
#ifndef TESK_SMT_BV_AIGWORDCLAUSIFIER_H
#define TESK_SMT_BV_AIGWORDCLAUSIFIER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/bv/Aig.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/WordPool.h"

namespace tblt {

class TermManager;

namespace bv {

typedef std::vector<AigEdge> AigWord;
typedef BasicWordPool<AigWord> AigWordPool;

/* The state of one conversion of a cone into clauses. */
struct AigCnfContext {
  ClauseSink* sink;
  HashTable<uint64_t, Lit, AigEdgeHash>* edge_literals;
  std::vector<AigEdge>* level_list;
  Lit result;
  AigEdge designated_node;
  Lit designated_literal;
};

class AigWordClausifier : public WordClausifierInterface {
 public:
  typedef void (AigWordClausifier::*Encoder)(Term*);

  AigWordClausifier(TermManager* tm, const BvConfig* options);
  ~AigWordClausifier() override;
  AigWordClausifier(const AigWordClausifier&) = delete;
  AigWordClausifier& operator=(const AigWordClausifier&) = delete;

  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override { termination_test_ = test; }
  bool is_clausified(Term* t) override { return word_cache_.find(t) != nullptr; }
  bool get_bits(Term* t, std::vector<Lit>& out) override;
  Lit clausify(Term* t, ClauseSink* sink) override;
  void set_bits(Term* t, ClauseSink* sink, const std::vector<Lit>& lits) override;
  void pop_to(Term* t) override;
  bool encode_equality(Lit l, Term* a, Term* b, ClauseSink* sink) override;
  void get_word(Term* t, ClauseSink* sink) override;
  bool is_leaf_symbol(Term* t) override;
  void push() override { levels_.emplace_back(); }
  void pop() override;
  uint64_t get_level() override { return levels_.size(); }
  void set_fp_variable_encoder(FpBvCombination* encoder) override;
  bool take_fresh_fp_variables(std::vector<Term*>& out) override;
  bool make_bit_copies(Term* t, std::vector<Lit>& out, ClauseSink* sink) override;

  AigWord* bit_blast(Term* t);
  AigEdge bit_blast_edge(Term* t) { return (*bit_blast(t))[0]; }
  AigWord* find_word(Term* t) const;
  void cache_word(Term* t, AigWord* w);
  void set_encoder(uint32_t tag, Encoder e);
  Aig& aig() { return aig_; }
  const std::vector<Term*>& trail() const { return trail_; }
  int32_t next_input_index() const { return next_input_index_; }
  /* The literal of a node (complement clear), or lit_undef. */
  Lit edge_literal(AigEdge node) const;

  // ---- gates and circuits
  AigEdge fresh_input() { return aig_.make_var(next_input_index_++); }
  void full_adder(AigEdge a, AigEdge b, AigEdge cin, AigEdge& sum, AigEdge& carry);
  AigWord* make_constant_word(const Number& value, size_t n);
  static AigWord make_rounding_mode_word(const Aig& g, int code);
  AigWord* word_equal(const AigWord& x, const AigWord& y);
  AigWord* word_ult(const AigWord& x, const AigWord& y);
  AigWord* word_ule(const AigWord& x, const AigWord& y);
  AigWord* word_slt_from_ult(const AigWord& x, const AigWord& y);
  void word_and(AigWord& out, const AigWord& x, const AigWord& y);
  AigWord* word_add(const AigWord& x, const AigWord& y);
  AigWord* word_neg(const AigWord& x);
  AigWord* word_shift_right(const AigWord& x, const AigWord& amount, bool arithmetic);
  AigWord* word_shift_left(const AigWord& x, const AigWord& amount);
  AigWord* word_sr(Term* t, bool arithmetic);
  void word_udiv(const AigWord& x, const AigWord& y, AigWord& q, AigWord& r);
  void word_sdiv_simple(const AigWord& x, const AigWord& y, AigWord& q, AigWord& r);
  void apply_div_by_zero_mode(const AigWord& divisor, AigWord& result);
  AigWord* word_fp_to_bv(Term* t, uint64_t width);

  // ---- CNF output
  /* A context for the sink in the current level, with no designated
     node. */
  AigCnfContext context(ClauseSink* sink);
  void new_node_literal(AigCnfContext& c, AigEdge node);
  void tseitin_cnf(AigEdge root, AigCnfContext& c);
  void cut_cnf(AigEdge root, AigCnfContext& c);
  void convert(AigEdge root, AigCnfContext& c);

  AigWordPool& pool() { return word_pool_; }
  std::string word_text(const AigWord& w) const;

 private:
  friend struct AigFpOps;

  void dispatch(Term* t, uint32_t tag);
  bool generic_variable(Term* t);
  void fp_variable(Term* t);
  void fp_rounding_variable(Term* t);
  void word_constant(Term* t);
  void make_bv_variable_word(Term* t);
  Lit lit_of(const AigCnfContext& c, AigEdge e);
  bool has_encoder(uint32_t tag) const { return tag < encoders_.size() && encoders_[tag] != nullptr; }
  uint32_t tag_of(const Term* t) const;
  uint64_t bv_width(const Term* t) const;

  void encode_true(Term* t);
  void encode_false(Term* t);
  void encode_and(Term* t);
  void encode_or(Term* t);
  void encode_not(Term* t);
  void encode_iff(Term* t);
  void encode_word_equal(Term* t);
  void encode_bvconcat(Term* t);
  void encode_bvextract(Term* t);
  void encode_bvnot(Term* t);
  void encode_bvand(Term* t);
  void encode_bvor(Term* t);
  void encode_bvxor(Term* t);
  void encode_bvult(Term* t);
  void encode_bvslt(Term* t);
  void encode_bvule(Term* t);
  void encode_bvsle(Term* t);
  void encode_bvneg(Term* t);
  void encode_bvadd(Term* t);
  void encode_bvsub(Term* t);
  void encode_bvmul(Term* t);
  void encode_bvmul_by_constant(Term* t);
  void encode_bvmul_generic(Term* t);
  void encode_bvudiv(Term* t);
  void encode_bvsdiv(Term* t);
  void encode_bvurem(Term* t);
  void encode_bvsrem(Term* t);
  void encode_division(Term* t, bool is_signed, bool remainder);
  void encode_bvlshl(Term* t);
  void encode_bvlshr(Term* t);
  void encode_bvashr(Term* t);
  void encode_bvrol(Term* t);
  void encode_bvror(Term* t);
  void encode_bvzext(Term* t);
  void encode_bvsext(Term* t);
  void encode_fptosbv(Term* t);
  void encode_fptoubv(Term* t);
  void encode_fpasbv(Term* t);

  bool log_on(int level) const;
  Logger& log(int level);

  Aig aig_;
  const BvConfig* options_;
  bool logic_synthesis_cnf_;
  int32_t next_input_index_;
  TermManager* tm_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_;
  HashTable<Term*, AigWord*, TermHash> word_cache_;
  HashTable<uint64_t, Lit, AigEdgeHash> edge_literals_;
  std::vector<Term*> trail_;
  std::vector<std::vector<AigEdge>> levels_;
  std::vector<Encoder> encoders_;
  AigWordPool word_pool_;
  FpBvCombination* fp_variable_encoder_;
  std::vector<Term*> fresh_fp_variables_;
};

}  // namespace bv
}  // namespace tblt

#endif
