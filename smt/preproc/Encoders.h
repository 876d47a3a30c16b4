/* The encoders of the constraint encoder, one class per operator kind, and
   the passes over term-level if-then-else that run before every encoding. */
#ifndef TESK_SMT_PREPROC_ENCODERS_H
#define TESK_SMT_PREPROC_ENCODERS_H

#include <stdint.h>

#include <sstream>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/preproc/ConstraintEncoder.h"

namespace tblt {

/* Term-level if-then-else: the encoder of tag 13, and the two passes over
   a whole formula: ITE minimisation (an if-then-else whose condition is
   assumed on the path from the root becomes its then branch) and Term-ITE
   simplification (redundant nesting removed, atoms over if-then-else trees
   with numeral leaves turned into Boolean combinations of the
   conditions). */
class TermIteEncoder : public ConstraintEncoder::enc_fun {
 public:
  TermIteEncoder(TermManager* tm, bool ite_minimization, int64_t call_limit,
                 bool term_ite_simplification);
  int get_kind() const override { return (int)SymbolTag::ITE; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
  void set_termination_test(TerminationTest* test) { termination_test_ = test; }
  /* Both passes, each when it is on. */
  Term* simplify(Term* formula);

  int visit(Term* t, bool pre);

 private:
  struct PredKey {
    Symbol* p;
    Term* x;
    Term* y;
    bool operator==(const PredKey& o) const { return p == o.p && x == o.x && y == o.y; }
  };
  struct PredKeyHash {
    uint64_t operator()(const PredKey& k) const { return (k.x->id << 32) + k.y->id + k.p->id; }
  };

  Term* minimise(Term* t, bool& changed);
  Term* collapse_ite(Term* t);
  Term* expand_atom(Term* t);
  Term* push_into_ites(Symbol* p, Term* x, Term* y);
  Term* bool_ite(Term* c, Term* t, Term* e);
  bool is_connective(const Symbol* s) const;
  void poll();

  TermManager* tm_;
  TerminationTest* termination_test_ = nullptr;
  bool ite_minimization_;
  uint64_t call_limit_;
  uint64_t calls_ = 0;
  TermMap rebuilt_;
  TermMap expanded_;
  TermSet assumed_;
  TermSet unchanged_;
  HashTable<PredKey, Term*, PredKeyHash> pred_memo_;
  bool term_ite_simplification_;
  int mode_ = 0;
  TermWalker<TermIteEncoder> walker_;
  TermList args_;
};

class FloorEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::FLOOR; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
};

class LogEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::LOG; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
};

class ASinEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::ASIN; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
};

/* Zero and sign lemmas of a non-linear product. */
class TimesZeroLineEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::TIMES; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
};

/* A product with an if-then-else factor whose leaves are numerals: one
   linear case per leaf. */
class TimesIteEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::TIMES; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
  bool collect_ite_leaves(TermManager* mgr, Term* r, TermList& conditions, TermList& leaves);
  void add_case_constraints(TermManager* mgr, Term* t, Term* other, const TermList& conditions,
                            const TermList& leaves, TermList& constraints);
};

class DivideEncoder : public ConstraintEncoder::enc_fun {
 public:
  explicit DivideEncoder(bool unspecified) : unspecified_(unspecified) {}
  int get_kind() const override { return (int)SymbolTag::DIVIDE; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;

 private:
  Symbol* function_ = nullptr;
  bool unspecified_;
};

class IntModCongrEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::INT_MOD_CONGR; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;

 private:
  Number modulus_;
  std::ostringstream name_;
};

class PowEncoder : public ConstraintEncoder::enc_fun {
 public:
  /* pow(x, 1/a) is pinned by a product of a factors up to this a; larger
     roots take the general case. */
  static const int64_t max_root_product = 16;
  int get_kind() const override { return (int)SymbolTag::POW; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
};

class IntToBvEncoder : public ConstraintEncoder::enc_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::INT_TO_BV; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;

 private:
  std::ostringstream name_;
};

/* Unsigned (tag 71) or signed (tag 72) value of a bit-vector. */
class IntFromBvEncoder : public ConstraintEncoder::enc_fun {
 public:
  explicit IntFromBvEncoder(int tag) : tag_(tag) {}
  int get_kind() const override { return tag_; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;

 private:
  int tag_;
};

/* Division and remainder by zero as a function of the dividend, one per
   operator and width. */
class BvDivEncoder : public ConstraintEncoder::enc_fun {
 public:
  explicit BvDivEncoder(int tag) : tag_(tag) {}
  int get_kind() const override { return tag_; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
  Symbol* get_zero_div_function(TermManager* mgr, uint64_t w);

 private:
  struct Hash {
    uint64_t operator()(uint64_t w) const { return w; }
  };
  int tag_;
  HashTable<uint64_t, Symbol*, Hash> functions_;
};

/* Conversion of a float to a bit-vector, replaced by a function that
   agrees with it inside the range of the target. */
class FpToBvEncoder : public ConstraintEncoder::enc_fun {
 public:
  explicit FpToBvEncoder(int tag) : tag_(tag) {}
  int get_kind() const override { return tag_; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;

 private:
  int tag_;
};

/* The minimum or maximum of two zeros of opposite signs as a function of
   the two arguments. */
class FpMinMaxEncoder : public ConstraintEncoder::enc_fun {
 public:
  explicit FpMinMaxEncoder(int tag) : tag_(tag) {}
  int get_kind() const override { return tag_; }
  bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                   TermSet& fresh) override;
  Symbol* get_zero_choice_function(TermManager* mgr, uint64_t e, uint64_t s);

 private:
  int tag_;
  HashTable<TermManager::Pair, Symbol*, TermManager::PairHash> functions_;
};

}  // namespace tblt

#endif
