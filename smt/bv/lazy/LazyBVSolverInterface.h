/* The lazy bit-vector engine: every bit-vector atom told to it is
   bit-blasted into an inner DPLL engine of its own. The main search
   assumes literals over the atoms level by level; a full check solves the
   inner engine under exactly those assumptions (and the assumed
   equalities of shared terms), and the failed assumptions become the
   theory conflict. It derives no implied literals. */
#ifndef TESK_SMT_BV_LAZY_LAZYBVSOLVERINTERFACE_H
#define TESK_SMT_BV_LAZY_LAZYBVSOLVERINTERFACE_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/bv/FpBvCombListener.h"
#include "smt/bv/WordClausifierInterface.h"
#include "smt/bv/lazy/AtomVarRegistry.h"
#include "smt/bv/lazy/LazyClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/proof/Proof.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class StdTermSimplifier;

namespace bv {
namespace lazy {

/* The proof of a conflict of the inner engine: the conflicting literals
   as it found them. */
class BvProof : public proof::Proof {
 public:
  explicit BvProof(const TermLitList& lits) : literals(lits) {}
  TermLitList literals;
};

class LazyBVSolverInterface : public TheorySolver, public FpBvCombListener {
 public:
  LazyBVSolverInterface(const BvConfig* config, TermManager* tm);
  ~LazyBVSolverInterface() override;

  std::string name() const override { return "bv"; }
  void set_logger(Logger* logger) override;
  void set_termination_test(TerminationTest* test) override;
  uint16_t tell_atom(Term* atom) override;
  void retract_atom(Term* atom) override;
  void new_decision_level() override;
  void cancel_until(uint32_t level) override;
  void push() override;
  void pop() override;
  bool assume_lit(TermLit lit) override;
  bool assume_eq(TheoryEq& eq) override;
  bool check(bool approximate) override;
  void get_conflict(TermLitList& out) override;
  proof::Proof* get_conflict_proof() override;
  void prepare_model() override {}
  Term* get_model_value(Term* t) override { return model_value(t, true); }
  void build_abstract_model() override {}
  int are_equal_in_model(Term* a, Term* b) override;
  bool is_alien(Term* t) override;
  void add_interface_term(Term* t) override;
  Statistics get_statistics() override;
  bool attach_opt_search(void* search) override;
  bool supports_optimization() const { return true; }

  void set_fp_variable_encoder(FpBvCombination* encoder) override;
  void tell_fp_bv_term(Term* t) override;
  void retract_fp_bv_term(Term* t) override;
  void get_fp_bv_term_bits(Term* t, std::vector<int32_t>& out) override;

  bool is_bv_atom(Term* atom);
  void encode_atom(Term* atom);
  /* A permanent unit: the literal holds from now on. */
  void assert_literal(TermLit lit);
  void set_log_section(Logger* logger, const std::string& name);
  void set_bool_atoms(bool on) { bool_atoms_ = on; }
  /* The value of a bit-vector term from the inner model; with evaluate,
     a term without bits gets its operator applied to its arguments'
     values. Null when there is none. */
  Term* model_value(Term* t, bool evaluate);

  const AtomVarRegistry& atom_map() const { return atoms_; }
  WordClausifierInterface* clausifier() const { return clausifier_.get(); }
  DpllSolver* inner_solver() const { return inner_.get(); }

 private:
  bool log_on(int level) const;
  Logger& log(int level);
  Term* evaluate_term(Term* t);
  /* The inner literal of a clausifier literal that is not a constant. */
  static int32_t inner_lit(Lit l) { return to_dpll_lit(l); }
  void insert_eq(Term* atom, TheoryEq* eq);

  const BvConfig* config_;
  std::unique_ptr<WordClausifierInterface> clausifier_;
  std::unique_ptr<LazyClauseSink> sink_;
  /* folds model values when the term manager has no simplifier */
  std::unique_ptr<StdTermSimplifier> spare_simplifier_;
  AtomVarRegistry atoms_;
  std::vector<Term*> told_;
  TermLitList assumptions_;
  std::vector<size_t> levels_;
  Configuration own_config_;
  std::unique_ptr<DpllSolver> inner_;
  std::vector<int32_t> inner_assumptions_;
  TermLitList conflict_lits_;
  TheoryEq* pending_conflict_eq_;
  proof::Proof* conflict_proof_;
  HashTable<Term*, TheoryEq*, TermHash> eq_map_;
  std::vector<TheoryEq*> ieqs_;
  bool iterm_flag_;
  Term* flag_atom_;
  Term* last_told_;
  bool bool_atoms_;
  std::string log_section_;
};

}  // namespace lazy
}  // namespace bv
}  // namespace tblt

#endif
