/* The eager bit-vector engine: every bit-vector atom told to it is
   bit-blasted straight into the main DPLL engine of the search, whose own
   variables are the outputs of the atoms' circuits, so the search decides
   atoms and bits together. What is left here: atoms that fold to a
   constant become unit lemmas, equalities between shared terms get fresh
   Boolean atoms tied to their bits, and model values are read back from
   the bits. */
#ifndef TESK_SMT_BV_EAGER_EAGERBVSOLVERINTERFACE_H
#define TESK_SMT_BV_EAGER_EAGERBVSOLVERINTERFACE_H

#include <stdint.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/TermManager.h"
#include "smt/bv/FpBvCombListener.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/eager/EagerClauseSink.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class DpllSolver;
class StdTermSimplifier;

namespace bv {

/* Hash of a theory literal. */
struct TermLitHash {
  uint64_t operator()(TermLit l) const { return static_cast<uint64_t>(l) * 0x9E3779B97F4A7C15ull; }
};

/* Whether the atom is an equality of bit-vectors or one of the four
   bit-vector comparisons. */
bool is_bv_comparison(TermManager* tm, Term* atom);
/* Whether the term is foreign to the bit-vector theory (the lazy engine
   adds its Boolean connectives when they are its atoms). */
bool is_bv_alien(TermManager* tm, Term* t, bool bool_atoms);
/* A new clausifier of the bit-blast mode the section selects. */
WordClausifierInterface* make_clausifier(TermManager* tm, const BvConfig* config);
/* Whether "proof_generation" is on in the configuration the section
   belongs to. */
bool proofs_enabled(const BvConfig* config);
/* Bit i of a non-negative integer. */
bool number_bit(const Number& n, unsigned long i);
/* The optimisation hint of both engines: for a bit-vector search whose
   objective has bits in the clausifier, each bit's phase in the engine
   follows the bound's bit (with phase_hints, or when the bits are not
   made preferred) and with preferred the bits are decided first. */
void apply_opt_hint(void* search, WordClausifierInterface& clausifier, DpllSolver& engine, bool phase_hints,
                    bool preferred);

namespace eager {

class EagerBVSolverInterface : public TheorySolver, public FpBvCombListener {
 public:
  /* The DPLL engine is the main search's; without one, atoms cannot be
     taken and tell_atom of a bit-vector atom fails. */
  EagerBVSolverInterface(const BvConfig* config, TermManager* tm, DpllSolver* dpll);
  ~EagerBVSolverInterface() override;

  std::string name() const override { return "bv"; }
  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override;
  uint16_t tell_atom(Term* atom) override;
  void retract_atom(Term* atom) override;
  void new_decision_level() override { ++decision_level_; }
  void cancel_until(uint32_t level) override;
  void push() override;
  void pop() override;
  bool assume_eq(TheoryEq& eq) override;
  bool check(bool approximate) override;
  void get_conflict(TermLitList& out) override;
  TermLit get_next_implied() override;
  bool get_explanation(TermLit implied, bool needed, TermLitList& out) override;
  bool has_lemma() override { return !units_.empty(); }
  LemmaRecord get_lemma(TermLitList& out) override;
  proof::Proof* get_lemma_proof(void* handle) override;
  void retract_lemma(void* handle) override;
  void prepare_model() override;
  Term* get_model_value(Term* t) override;
  int64_t get_value_level(Term* t) override;
  void build_abstract_model() override;
  int are_equal_in_model(Term* a, Term* b) override;
  bool is_alien(Term* t) override { return is_bv_alien(term_manager, t, false); }
  void add_interface_term(Term* t) override;
  bool attach_opt_search(void* search) override;
  bool supports_optimization() const { return true; }

  void set_fp_variable_encoder(FpBvCombination* encoder) override;
  void tell_fp_bv_term(Term* t) override;
  void retract_fp_bv_term(Term*) override {}
  void get_fp_bv_term_bits(Term* t, std::vector<int32_t>& out) override;

  WordClausifierInterface* clausifier() const { return clausifier_.get(); }

 private:
  typedef std::pair<TermLit, bool> Unit;

  Logger& log(int level);
  void require_dpll() const;
  void freeze_value_bits(Term* t);
  int32_t var_of(Term* atom) const;
  void set_conflict_eq(TheoryEq& eq);
  void clear_conflict();

  const BvConfig* config_;
  DpllSolver* dpll_;
  std::unique_ptr<WordClausifierInterface> clausifier_;
  EagerClauseSink sink_;
  /* folds model values when the term manager has no simplifier */
  std::unique_ptr<StdTermSimplifier> spare_simplifier_;
  HashTable<TermLit, TheoryEq*, TermLitHash> pending_eqs_;
  std::deque<TermLit> eq_queue_;
  TheoryEq* conflict_eq_;
  TermMap eq_atoms_;
  HashTable<TermLit, TermLitList, TermLitHash> explanations_;
  TermLit conflict_lit_;
  std::deque<Unit> units_;
  HashTable<uint32_t, Unit, TermLitHash> given_lemmas_;
  uint32_t next_lemma_id_;
  std::vector<uint32_t> free_lemma_ids_;
  bool interface_eqs_enabled_;
  Term* enabling_atom_;
  Term* last_told_;
  int64_t decision_level_;
};

}  // namespace eager
}  // namespace bv
}  // namespace tblt

#endif
