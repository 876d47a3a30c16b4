/* Free-input propagation: a subterm that can take every value of its type,
   because enough of its arguments are free inputs (variables under exactly
   one parent that no earlier formula used), is replaced by a fresh proxy
   variable; a replaced term counts as a free input of its own single
   parent, so chains of invertible operators collapse into one proxy.

   Every replacement is recorded on the rewrite trail (the model store makes
   the term take the value of its proxy) and in the coder's own tables,
   which persist across the formulas of an incremental solver: when a later
   formula mentions an input that made a term replaceable, the definition
   proxy = term is restored into the formula. The coder's backtrack trail
   undoes all of this at a pop. */
#ifndef TESK_SMT_PREPROC_FREECODER_H
#define TESK_SMT_PREPROC_FREECODER_H

#include <stdint.h>

#include <deque>
#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/RewriteTrail.h"
#include "smt/Term.h"
#include "smt/TermManager.h"

namespace tblt {

class Logger;

class FreeCoder {
 public:
  /* The rules of one theory: whether a term can take any value given
     which of its arguments are free. candidate true: an argument is free
     when it is a free child; false (recheck): when it is a variable still
     responsible for the term. */
  class test_fun {
   public:
    virtual ~test_fun() {}
    virtual bool check(Term* t, bool candidate) = 0;
  };

  enum TrailKind { PROXY = 0, RESTORED = 1, USED = 2, BT_POINT = 3 };
  typedef std::pair<TrailKind, Term*> TrailEntry;

  class FreeCodeRewriteStep : public RewriteStep {
   public:
    FreeCodeRewriteStep(FreeCoder* coder, Term* var) : coder(coder), var(var) {}
    void undo() override {}
    Term* get_lhs() const override { return var; }
    Term* get_rhs() const override { return coder->proxied_term(var); }
    RewriteStep* clone() const override { return new FreeCodeRewriteStep(*this); }
    bool solves_rhs() const override { return true; }
    bool is_active() const override { return !coder->is_restored(var); }

    FreeCoder* coder;
    Term* var;
  };

  FreeCoder(TermManager* tm, RewriteTrail* trail);
  virtual ~FreeCoder();
  FreeCoder(const FreeCoder&) = delete;
  FreeCoder& operator=(const FreeCoder&) = delete;

  void set_logger(Logger* logger);
  /* A variable found free so far, or a proxy variable. */
  virtual bool is_free_input(Term* t) const { return proxies_.find(t) != nullptr; }
  /* An input of a replacement still in force: no formula asserted since
     mentions it, so the search's value of it (from an assumption or a
     formula taken back) binds nothing. */
  bool is_unconstrained_input(Term* t) const;

  /* Free-input propagation of one formula. */
  Term* code(Term* formula);
  void begin_pass();
  /* Hands out the conjunction of the definitions restored in this pass;
     the inputs of the pass become used. */
  void take_restored_constraints(Term*& out);
  void push_backtrack_point();
  void pop_backtrack_point();

  /* ---- what the tests call back ---- */

  bool is_free_child(Term* t);
  bool is_responsible_child(Term* child, Term* t) const;

  /* ---- state, for the trail's steps and for inspection ---- */

  /* The term that the proxy stands for; null when it is none. */
  Term* proxied_term(Term* v) const;
  bool is_restored(Term* t) const { return restored_.find(t) != nullptr; }
  bool is_used(Term* t) const { return used_.find(t) != nullptr; }
  bool is_replaced(Term* t) const { return replaced_.find(t) != nullptr; }
  /* The proxy the input is responsible for; null when it is none. */
  Term* responsible_for(Term* t) const;
  TermManager* term_manager() const { return tm_; }

 private:
  typedef HashTable<Term*, bool, TermHash> ParentFlags;

  Logger& log();
  bool is_free_leaf(Term* t) const;
  /* ok is false for two or more active parents; parent is null for none. */
  bool unique_active_parent(Term* t, Term*& parent);
  bool is_active_parent(Term* child, Term* parent);
  void deactivate_parent(Term* child, Term* parent);
  bool is_free(Term* t);
  bool any_test(Term* t, bool candidate);
  void enqueue(Term* t);
  Term* dequeue();
  bool is_queued(Term* t) const { return queued_.find(t) != nullptr; }
  Term* make_free_var(Term* t);
  void replace(Term* t);
  Term* propagate(Term* root);
  Term* substitute(Term* root);
  void restore_constraint(Term* x, Term*& conjunction);
  Term* restore_constraints();

  TermManager* tm_;
  bool owns_logger_;
  Logger* logger_;
  RewriteTrail* trail_;
  std::vector<test_fun*> tests_;
  std::deque<TrailEntry> bt_trail_;
  TermSet used_;
  TermSet restored_;
  TermSet replaced_;
  TermMap responsible_;
  TermMap proxies_;
  /* proxy variable to the term it replaced, as it stood in the formula */
  TermMap originals_;
  TermSet new_inputs_;
  Term* restored_constraints_ = nullptr;
  std::deque<Term*> queue_;
  TermSet queued_;
  HashTable<Term*, ParentFlags, TermHash> parents_;
  TermList child_buf_;
  TermMap replaced_now_;
  HashTable<Term*, TermList, TermHash> free_children_;
  TermList new_proxies_;
  uint64_t pass_calls_ = 0;
  /* during a recheck: the proxy of the term under test */
  Term* recheck_proxy_ = nullptr;
};

/* Bit-vector operators (tags 15 to 38). */
class BVFreeCoderTest : public FreeCoder::test_fun {
 public:
  BVFreeCoderTest(TermManager* tm, FreeCoder* coder) : tm(tm), coder(coder) {}
  bool check(Term* t, bool candidate) override;
  TermManager* tm;
  FreeCoder* coder;
};

/* and, or, not, bit-vector equality, term-level if-then-else. */
class BoolFreeCoderTest : public FreeCoder::test_fun {
 public:
  BoolFreeCoderTest(TermManager* tm, FreeCoder* coder) : tm(tm), coder(coder) {}
  bool check(Term* t, bool candidate) override;
  TermManager* tm;
  FreeCoder* coder;
};

/* Array reads and writes: never replaced (a write holds its element at its
   index, so it cannot take every value, and array values cannot be
   completed for a proxy). */
class ArrayFreeCoderTest : public FreeCoder::test_fun {
 public:
  ArrayFreeCoderTest(TermManager* tm, FreeCoder* coder) : tm(tm), coder(coder) {}
  bool check(Term*, bool) override { return false; }
  TermManager* tm;
  FreeCoder* coder;
};

}  // namespace tblt

#endif
