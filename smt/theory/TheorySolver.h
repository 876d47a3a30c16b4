/* The interface of every theory solver, with the default behaviour of
   each operation, and the equality that solvers hand to each other.

   A theory literal is one word: the address of the atom's term with bit 0
   set when the literal is negated (terms are at least 2-byte aligned); 0
   is no literal. The theory manager drives a solver in the order of the
   DPLL search: atoms are told, literals assumed at decision levels, the
   solver checked, and conflicts, implied literals, explanations and
   lemmas collected; models, statistics, interpolation and proofs are
   asked for afterwards. */
#ifndef TESK_SMT_THEORY_THEORYSOLVER_H
#define TESK_SMT_THEORY_THEORYSOLVER_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/Term.h"

namespace tblt {

class TermManager;
class Logger;
class TerminationTest;
class PolarityChecker;
class EqExchange;
class EqItpMap;
namespace itp {
class AtomClassifier;
class TermClassifier;
}  // namespace itp
namespace proof {
class Proof;
class ProofManager;
class ProofNode;
}  // namespace proof
namespace euf {
class EqPropagator;
}

typedef uintptr_t TermLit;
typedef std::vector<TermLit> TermLitList;

inline TermLit make_term_lit(Term* atom, bool negated)
{
  return reinterpret_cast<uintptr_t>(atom) | (negated ? 1u : 0u);
}
inline Term* term_lit_atom(TermLit lit) { return reinterpret_cast<Term*>(lit & ~uintptr_t(1)); }
inline bool term_lit_negated(TermLit lit) { return (lit & 1) != 0; }
inline TermLit negate_term_lit(TermLit lit) { return lit ^ 1; }

/* Three-valued answers of the model queries. */
enum : int { MODEL_TRUE = 0, MODEL_FALSE = 1, MODEL_UNDEF = 2 };

/* A lemma as a solver hands it over: an opaque handle given back to the
   same solver by get_lemma_proof and retract_lemma, the flags the manager
   reads (bit 0 first output flag, 1 no interface analysis of new atoms,
   2 related_term set, 3 copy interpolation groups, 4 clears the second
   output flag, 5 freeze new variables) and an optional related term. */
struct LemmaRecord {
  void* handle = nullptr;
  uint32_t flags = 0;
  Term* related_term = nullptr;
};

/* An equality of two terms handed between solvers. It is lent for one
   call; a receiver that keeps it stores its own clone and gives it back
   with release. */
class TheoryEq {
 public:
  TheoryEq(Term* lhs, Term* rhs) : lhs(lhs), rhs(rhs) {}
  virtual ~TheoryEq() {}
  /* The literals that justify the equality and, when proof is given, a
     proof of it; false when the equality cannot be explained. */
  virtual bool explain(TermLitList& out, proof::Proof** proof);
  /* A copy with the term of smaller id as lhs. */
  virtual TheoryEq* clone() const;
  virtual void release();
  /* "Teq(= lhs rhs)", for messages. */
  std::string to_string() const;

  Term* lhs;
  Term* rhs;
};

class TheorySolver {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };
  typedef std::vector<std::pair<std::string, std::string>> Statistics;

  /* Creates the solver's own logger (verbosity 0, standard output). */
  explicit TheorySolver(TermManager* tm);
  virtual ~TheorySolver();
  TheorySolver(const TheorySolver&) = delete;
  TheorySolver& operator=(const TheorySolver&) = delete;

  virtual std::string name() const;
  virtual bool uses_egraph() const;
  /* Replaces the logger by a borrowed one, freeing the own one. */
  virtual void set_logger(Logger* logger);
  virtual void set_termination_test(TerminationTest* test);
  virtual euf::EqPropagator* create_eq_propagator(EqExchange* hub);
  virtual void set_polarity_checker(PolarityChecker* checker);
  /* The high byte is non-zero when the solver takes the atom; the low
     byte is the solver's own. */
  virtual uint16_t tell_atom(Term* atom);
  virtual void retract_atom(Term* atom);
  virtual void new_decision_level();
  virtual void cancel_until(uint32_t level);
  virtual void push();
  virtual void pop();
  virtual bool assume_lit(TermLit lit);
  virtual bool assume_eq(TheoryEq& eq);
  virtual bool check(bool approximate);
  virtual void get_conflict(TermLitList& out);
  virtual proof::Proof* get_conflict_proof();
  virtual TermLit get_next_implied();
  virtual bool get_explanation(TermLit implied, bool needed, TermLitList& out);
  virtual proof::Proof* get_explanation_proof(TermLit implied);
  virtual bool has_lemma();
  virtual LemmaRecord get_lemma(TermLitList& out);
  virtual proof::Proof* get_lemma_proof(void* handle);
  virtual void retract_lemma(void* handle);
  virtual void prepare_model();
  virtual Term* get_model_value(Term* t);
  virtual int64_t get_value_level(Term* t);
  virtual void build_abstract_model();
  virtual int are_equal_in_model(Term* a, Term* b);
  virtual bool is_alien(Term* t);
  virtual void add_interface_term(Term* t);
  virtual void remove_interface_term(Term* t);
  virtual bool is_interesting_equality(Term* a, Term* b);
  virtual Statistics get_statistics();
  virtual void set_itp_groups(itp::AtomClassifier* groups);
  virtual Term* interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof);
  virtual std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier,
                                                              proof::Proof* theory_proof,
                                                              EqItpMap* splits);
  virtual proof::ProofNode* build_proof_node(proof::ProofManager* pm, proof::Proof* theory_proof);
  virtual bool attach_opt_search(void* search);
  virtual bool detach_opt_search();
  virtual bool update_opt_search();

  /* The names other callers use for two of the operations above. */
  void retract_lemmas(void* handle) { retract_lemma(handle); }
  int check_equality(Term* a, Term* b) { return are_equal_in_model(a, b); }

  TermManager* get_term_manager() const { return term_manager; }
  Logger* get_logger() const { return logger; }

 protected:
  TermManager* term_manager;
  Logger* logger;
  bool owns_logger;
  TerminationTest* termination_test;
  PolarityChecker* polarity_checker;
  itp::AtomClassifier* itp_groups;
};

/* A solver of a theory whose decision procedure is not in this build: it
   owns no term, takes no atom, answers undefined to model equalities and
   refuses, with an error, every atom that uses an operator of its theory,
   so that such problems fail instead of being decided propositionally.
   Its name is one of "la", "bv", "fp", "arr" and "na". */
class UnavailableTheorySolver : public TheorySolver {
 public:
  UnavailableTheorySolver(TermManager* tm, const std::string& name);
  std::string name() const override { return name_; }
  uint16_t tell_atom(Term* atom) override;
  int are_equal_in_model(Term* a, Term* b) override;
  bool is_alien(Term* t) override;
  void retract_atom(Term*) override {}
  bool assume_eq(TheoryEq&) override { return true; }
  void build_abstract_model() override {}

  /* Whether the symbol is an operator of the named theory. */
  static bool is_theory_symbol(TermManager* tm, const std::string& theory, Symbol* s);

 private:
  std::string name_;
};

}  // namespace tblt

#endif
