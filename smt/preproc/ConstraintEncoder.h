/* Constraint encoding: the last rewriting stage of preprocessing. Operators
   that the theory solvers do not take directly (term-level if-then-else,
   floor, non-linear products, division, congruences, conversions between
   integers and bit-vectors, ...) are handed to the encoder registered for
   their kind tag, which appends side constraints that define them and may
   name a replacement term. The replacements are substituted into the
   formula, the side constraints conjoined to it or handed back, and every
   replacement is recorded on the rewrite trail. */
#ifndef TESK_SMT_PREPROC_CONSTRAINTENCODER_H
#define TESK_SMT_PREPROC_CONSTRAINTENCODER_H

#include <stdint.h>

#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/RewriteTrail.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/TermWalker.h"

namespace tblt {

class TerminationTest;
class TermIteEncoder;

/* The switches of a constraint encoder. */
struct EncoderFlags {
  /* replace encoded terms by fresh constants at the end of an encoding */
  bool abstraction = false;
  bool term_ite_simplification = false;
  bool ite_minimization = false;
  /* 0 = unlimited */
  int64_t ite_minimization_call_limit = 0;
  bool bv_div_encoders = false;
  bool fp_minmax_encoders = false;
  /* tag 8 gets the if-then-else encoder followed by the zero-line one */
  bool product_chain = false;
  bool div_by_zero_unspecified = true;
  bool fp_to_bv_encoders = false;
};

class ConstraintEncoder {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* An encoder of one kind tag. encode_term gets a term of that kind, a
     null out and the vectors of the current encoding; it appends side
     constraints, enters the fresh constants it declares, sets out to a
     replacement term when t is to be replaced, and answers whether t stays
     in the formula defined by the constraints (a candidate for
     abstraction). */
  class enc_fun {
   public:
    virtual ~enc_fun() {}
    virtual int get_kind() const = 0;
    virtual bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                             TermSet& fresh) = 0;
  };

  /* Members tried in order; each gets the replacement of the one before. */
  class chain_enc : public enc_fun {
   public:
    explicit chain_enc(int tag) : tag_(tag) {}
    ~chain_enc() override;
    void add(enc_fun* e) { members_.push_back(e); }
    int get_kind() const override { return tag_; }
    bool encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                     TermSet& fresh) override;

   private:
    int tag_;
    std::vector<enc_fun*> members_;
  };

  ConstraintEncoder(TermManager* tm, RewriteTrail* trail, const EncoderFlags& flags);
  ~ConstraintEncoder();
  ConstraintEncoder(const ConstraintEncoder&) = delete;
  ConstraintEncoder& operator=(const ConstraintEncoder&) = delete;

  void set_termination_test(TerminationTest* test);
  TermSet& get_fresh_constants() { return fresh_; }
  /* A new Term-ITE encoder, and every table of earlier encodings emptied. */
  void reset(RewriteTrail* trail);
  /* The encoded formula with every side constraint conjoined. */
  Term* encode(Term* formula);
  /* The encoded formula; the side constraints are appended to out. */
  Term* encode_with_constraints(Term* formula, TermList& out);

  /* The walker's visit. */
  int encode_node(Term* t, bool pre);
  int visit(Term* t, bool pre) { return encode_node(t, pre); }
  Term* make_abstraction_constant(Term* t);

 private:
  void register_encoder(enc_fun* e);
  void abstract(TermMap& table);

  TermManager* tm_;
  EncoderFlags flags_;
  RewriteTrail* trail_;
  TerminationTest* termination_test_ = nullptr;
  TermList constraints_;
  TermMap cache_;
  HashTable<int, enc_fun*> encoders_;
  TermIteEncoder* ite_encoder_ = nullptr;
  TermWalker<ConstraintEncoder> walker_;
  TermSet fresh_;
  std::vector<bool> own_marks_;
  TermList abstracted_;
};

/* The unsigned value of the bit-vector x of width w as a sum over its bits;
   the if-then-else terms of the sum are defined by constraints appended to
   constraints. */
Term* make_bv_to_int_sum(TermManager* tm, Term* x, uint64_t w, TermList& constraints,
                         TermSet& fresh);

}  // namespace tblt

#endif
