/* The rule sets of the term normaliser: the bit-vector rules, the
   pseudo-Boolean rule with its at-most-k network, and the global rules on
   top-level conjunctions. */
#ifndef TESK_SMT_NORM_NORMRULES_H
#define TESK_SMT_NORM_NORMRULES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/RewriteTrail.h"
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
