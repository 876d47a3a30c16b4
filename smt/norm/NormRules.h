/* The rule sets of the term normaliser: the bit-vector rules, the
   pseudo-Boolean rule with its at-most-k network, and the global rules on
   top-level conjunctions. */
#ifndef TESK_SMT_NORM_NORMRULES_H
#define TESK_SMT_NORM_NORMRULES_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/RewriteTrail.h"
#include "smt/Term.h"
#include "smt/TermNormalizer.h"

namespace tblt {

struct BvConfig;

/* x when x is not negative, else x + 2^w. */
Number bv_unsigned_value(const Number& x, uint64_t w);

namespace norm {

/* The 36 bit-vector rules in their order; the division rules read the
   division-by-zero mode through settings, which may be null (mode 0). */
void add_bv_rules(TermNormalizer& normalizer, const BvConfig* settings);
/* The array rules; the read rule records its rewrites in trail when one is
   given. */
void add_array_rules(TermNormalizer& normalizer, RewriteTrail* trail);
/* The product-chain rules, their session handler and the distributivity
   rule, over one shared state. */
void add_arith_rules(TermNormalizer& normalizer);
void add_pb_rules(TermNormalizer& normalizer);
void add_global_rules(TermNormalizer& normalizer);

/* The write w = (store a i v) without the writes below it that a write
   above hides (an index that make_equal reports equal to a later one). */
Term* simplify_write_chain(TermManager* tm, Term* w, TermList& indices, TermList& kept);
/* Whether every array write reachable from r through array-typed terms
   has a numeral index. */
bool has_numeral_write_indices(TermManager* tm, Term* r);

/* A read rewritten by the array-read rule: the read before, the term
   after. */
class ArrayReadRewrite : public RewriteStep {
 public:
  ArrayReadRewrite(Term* lhs, Term* rhs) : lhs(lhs), rhs(rhs) {}
  void undo() override {}
  Term* get_lhs() const override { return lhs; }
  Term* get_rhs() const override { return rhs; }
  RewriteStep* clone() const override { return new ArrayReadRewrite(lhs, rhs); }
  bool solves_rhs() const override { return false; }
  Term* lhs;
  Term* rhs;
};

class RewriteRule_array : public TermNormalizer::norm_fun {
 public:
  std::string get_name() const override { return "(store (store a i v) ...) >> (store a i v)"; }

 protected:
  Term* simplify(TermManager* tm, Term* w) { return simplify_write_chain(tm, w, indices_, kept_); }
  TermList indices_;
  TermList kept_;
};

class RewriteRule_array_write_eq : public RewriteRule_array {
 public:
  int get_kind() const override;
  int get_equality_kind() const override { return 3; }
  bool apply(TermManager* tm, Term* t, Term*& out) override;
};

class RewriteRule_array_write_ite : public RewriteRule_array {
 public:
  int get_kind() const override;
  bool apply(TermManager* tm, Term* t, Term*& out) override;
};

class RewriteRule_array_write_uf : public RewriteRule_array {
 public:
  int get_kind() const override { return 0; }
  bool apply(TermManager* tm, Term* t, Term*& out) override;

 private:
  TermList args_;
};

class RewriteRule_array_read : public RewriteRule_array {
 public:
  explicit RewriteRule_array_read(RewriteTrail* trail) : trail_(trail) {}
  int get_kind() const override;
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override { return "(select (store a i v) ...) >> (select a i)"; }
  /* (select a i) through the writes and if-then-elses of a whose write
     indices are numerals. */
  Term* expand_read(TermManager* tm, Term* a, Term* i);
  Term* cached_result(Term* read) const;

 private:
  void clear_memo();
  HashTable<Term*, Term*, TermHash> memo_;
  RewriteTrail* trail_;
};

/* The state shared by the product-chain rules of one normaliser. */
struct MultChain_state {
  TermList factors;
  TermList roots;
  TermList stack;
  /* chain root to its normal form, for one normalize call */
  HashTable<Term*, Term*, TermHash> normal_forms;
  HashTable<Term*, void, TermHash> visited;
  std::vector<bool> substitution_marks;
};

/* The non-product factors of the product p, in collection order. */
void collect_factors(TermManager* tm, Term* p, TermList& factors, TermList& stack);

/* Gives every product chain inside a term its normal form: numeral
   factors folded into a leading coefficient, equal factors squared, the
   rest in a balanced tree ordered by term id. */
class RewriteRule_mult_chain : public TermNormalizer::norm_fun {
 public:
  explicit RewriteRule_mult_chain(std::shared_ptr<MultChain_state> state) : state_(state) {}
  int get_kind() const override { return 0; }
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override
  {
    return "(* (* (* c a) d) b) >> (* (* a b) (* c d))";
  }
  int get_equality_kind() const override { return 1; }

 private:
  Term* normal_form(TermManager* tm, Term* p);
  std::shared_ptr<MultChain_state> state_;
};

#define TESK_MULT_CHAIN_RULE(NAME, KIND)                                   \
  class RewriteRule_mult_chain_##NAME : public RewriteRule_mult_chain {    \
   public:                                                                  \
    using RewriteRule_mult_chain::RewriteRule_mult_chain;                   \
    int get_kind() const override { return (int)SymbolTag::KIND; }         \
  };
TESK_MULT_CHAIN_RULE(EQ, EQ)
TESK_MULT_CHAIN_RULE(LEQ, LEQ)
TESK_MULT_CHAIN_RULE(ITE, ITE)
TESK_MULT_CHAIN_RULE(FLOOR, FLOOR)
TESK_MULT_CHAIN_RULE(INT_MOD_CONGR, INT_MOD_CONGR)
TESK_MULT_CHAIN_RULE(UNKNOWN, UNKNOWN)
TESK_MULT_CHAIN_RULE(ARRAY_READ, ARRAY_READ)
TESK_MULT_CHAIN_RULE(ARRAY_WRITE, ARRAY_WRITE)
TESK_MULT_CHAIN_RULE(ARRAY_CONST, ARRAY_CONST)
#undef TESK_MULT_CHAIN_RULE

class MultChain_session_handler : public TermNormalizer::session_fun {
 public:
  explicit MultChain_session_handler(std::shared_ptr<MultChain_state> state) : state_(state) {}
  void end_session() override;

 private:
  std::shared_ptr<MultChain_state> state_;
};

/* Multiplies out a product of sums into a sum of normalised monomials. */
class RewriteRule_mult_distributivity : public TermNormalizer::norm_fun {
 public:
  explicit RewriteRule_mult_distributivity(std::shared_ptr<MultChain_state> state)
      : chain_(state)
  {
  }
  int get_kind() const override { return (int)SymbolTag::TIMES; }
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override
  {
    return "(* (+ a b) (+ c d)) >> (+ (* a c) (* b c) (* a d) (* b d))";
  }
  void add_monomial(TermManager* tm, Term* p);

 private:
  RewriteRule_mult_chain chain_;
  HashTable<Term*, Term*, TermHash> monomials_;
  std::vector<Term*> monomial_order_; /* the keys of monomials_, first entry first */
  TermList monomial_terms_;
};

class RewriteRule_pb_ite_sum : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override;
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override
  {
    return "(<= (+ (ite t1 1 0) ... (ite tn 1 0)) k) >> (at_most_k t1 ... tn)";
  }
  /* Whether s is a sum of (ite c 1 0) terms; their conditions go to
     conditions, right to left. */
  static bool collect_ite_sum(TermManager* tm, Term* s, TermList& conditions);
};

/* At most k of the conditions hold. */
class AtMostK_builder {
 public:
  AtMostK_builder(TermManager* tm, const TermList& conditions)
      : tm_(tm), conditions_(conditions)
  {
  }
  Term* build(int64_t k);

 private:
  TermManager* tm_;
  TermList conditions_;
};

/* Batcher's odd-even merge sort on Boolean terms: output j holds when at
   least j + 1 inputs hold. */
TermList odd_even_sort(TermManager* tm, const TermList& terms);
TermList odd_even_merge(TermManager* tm, const TermList& a, const TermList& b);

class GlobalRewriteRule_contradiction_and : public TermNormalizer::global_norm_fun {
 public:
  int get_kind() const override;
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override { return "(and ... t ... (not t)) >> false"; }
};

class GlobalRewriteRule_leq_geq_eq : public TermNormalizer::global_norm_fun {
 public:
  int get_kind() const override;
  bool apply(TermManager* tm, Term* t, Term*& out) override;
  std::string get_name() const override { return "(and (>= t) (<= t)) >> (= t)"; }
};

}  // namespace norm
}  // namespace tblt

#endif
