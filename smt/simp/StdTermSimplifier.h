/* The standard term simplifier.

   Every application built while simplification is on goes first to the
   per-operator simplifier registered for its symbol's tag (constant
   folding, neutral elements, canonical operand order, the integer or
   rational variant of arithmetic symbols), then through one memoised step
   of an embedded normaliser holding the generated bit-vector rewrite
   rules. Simplifiers and rules build their results with the term
   manager's simplifying constructors, so every new node is simplified in
   turn; only TermManager::make_term bypasses the simplifier. */
#ifndef TESK_SMT_SIMP_STDTERMSIMPLIFIER_H
#define TESK_SMT_SIMP_STDTERMSIMPLIFIER_H

#include <stdint.h>

#include <map>
#include <vector>

#include "smt/Logger.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermNormalizer.h"
#include "smt/TermSimplifier.h"

namespace tblt {

class TermManager;
class Type;

class StdTermSimplifier : public TermSimplifier {
 public:
  /* The base of the per-operator simplifiers. simplify always returns a
     term; it may reorder or overwrite the entries of args. */
  class simpl_fun {
   public:
    virtual ~simpl_fun() {}
    virtual Term* simplify(TermManager* tm, Symbol* s, TermList& args);
  };

  explicit StdTermSimplifier(TermManager* tm);
  ~StdTermSimplifier() override;
  StdTermSimplifier(const StdTermSimplifier&) = delete;
  StdTermSimplifier& operator=(const StdTermSimplifier&) = delete;

  Term* simplify(Symbol* symbol, TermList& args) override;

  /* Takes ownership of f; throws when the tag has a simplifier already
     (f then stays the caller's). */
  void register_simplification(SymbolTag tag, simpl_fun* f);
  /* Hands the rule to the normaliser, which owns it. */
  void add_rule(TermNormalizer::norm_fun* rule);
  /* The normaliser logs through the logger (not owned) from now on. */
  void set_logger(Logger* logger);

  TermManager* get_term_manager() const { return tm_; }
  TermNormalizer& get_normalizer() { return normalizer_; }
  /* The simplifier registered for the tag, or null. */
  simpl_fun* get_simplification(SymbolTag tag) const;
  size_t simplification_count() const;

 private:
  TermManager* tm_;
  std::vector<simpl_fun*> table_;
  TermNormalizer normalizer_;
};

namespace termsimpl {

/* Registers the 72 default simplifiers and adds the 180 generated rules,
   in their installation order. */
void install_default_simplifiers(TermManager* tm, StdTermSimplifier* simplifier);
/* Adds the 180 generated bit-vector rules in their order. */
void add_generated_rules(StdTermSimplifier* simplifier);

/* Coefficients of monomials, iterated in ascending term id. */
class CoefficientMap {
 public:
  Number& operator[](Term* t);
  const Number* find(const Term* t) const;
  void clear() { map_.clear(); }
  size_t size() const { return map_.size(); }
  /* id to (term, coefficient) */
  std::map<uint64_t, std::pair<Term*, Number>>& entries() { return map_; }

 private:
  std::map<uint64_t, std::pair<Term*, Number>> map_;
};

/* The linear form of a - b (of a when b is null): the monomials in
   ascending id with their coefficients in coefficients, the constant in k;
   is_int tells whether every monomial met has type Int. With normalise the
   coefficients become coprime integers (k scaled alike). */
void get_linear_form(TermManager* tm, Term* a, Term* b, bool normalise, TermList& monomials,
                     CoefficientMap& coefficients, Number& k, bool& is_int);
/* The plain sum of c_i * m_i, the last monomial innermost; null for no
   monomial. */
Term* make_linear_sum(TermManager* tm, const TermList& monomials,
                      const CoefficientMap& coefficients, TermList& scratch);
/* The comparison symbol for the two arguments: the Int variant exactly
   when both are Int. */
Symbol* get_relation_symbol(TermManager* tm, Symbol* s, const TermList& args);
/* Whether the term denotes a concrete value; with accept_marked, constants
   of other sorts named with a leading '@' count too. */
bool is_value(TermManager* tm, Term* t, bool accept_marked);
/* 1 when the two array values are equal, -1 when they differ, 0 when
   undecided. */
int compare_array_values(TermManager* tm, Term* a, Term* b);

/* The largest exponent n of pow(x, n) that is expanded into a product of
   n factors x; larger ones are built plainly unless x is a numeral. */
enum { MAX_POW_EXPANSION = 64 };
/* The largest size in bits of a power of a numeral that is folded. */
enum { MAX_POW_FOLD_BITS = 1 << 16 };

}  // namespace termsimpl

/* Number operations of bit-vector folding; operands are integers. */
/* 2^w - x for x != 0, else 0. */
void bv_neg_value(Number& r, uint64_t w, const Number& x);
/* r = floor(x / 2^k) when k < w (x takes it too), else r = 0. */
void bv_lshr_value(int64_t w, Number& x, const Number& k, Number& r);
/* x mod 2^w in [0, 2^w), for any integer x. */
Number bv_mod_pow2(const Number& x, uint64_t w);
/* Bitwise operations of non-negative integers. */
Number bv_and_value(const Number& a, const Number& b);
Number bv_or_value(const Number& a, const Number& b);
Number bv_xor_value(const Number& a, const Number& b);
/* 2^w - 1. */
Number bv_all_ones(uint64_t w);
/* Whether x is a positive power of two; its exponent in n. */
bool bv_is_pow2(const Number& x, uint64_t* n);
/* The number of binary digits of a non-negative integer (0 for 0). */
uint64_t bv_bit_length(const Number& x);
bool number_is_integer(const Number& x);
/* The low 64 bits of a non-negative integer. */
uint64_t number_to_u64(const Number& x);

}  // namespace tblt

#endif
