/* The theory manager: owns the theory solvers of one solver environment
   and stands between them and the DPLL engine. It creates the six solvers
   (EUF, LA, BV, FP, arrays, NA, in that order; the disabled ones exist but
   are never asked anything during search), tells each new theory atom to
   the solvers that take it and finds the terms they share, hands assigned
   literals to the owners, runs the checks, and collects conflicts,
   implied literals, explanations and lemmas, translating between DPLL
   literals (2 * variable + sign) and term literals. */
#ifndef TESK_SMT_THEORY_THEORYMANAGER_H
#define TESK_SMT_THEORY_THEORYMANAGER_H

#include <stdint.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/TheoryManagerInterface.h"
#include "smt/theory/TheorySolver.h"

namespace tblt {

class CardinalityChecker;
class DpllSolver;
class EqExchange;
class EqItpMap;
class EufSolverInterface;
class TManagerModelComputer;
namespace proof {
class TheoryCombinationChain;
}

/* What the theory manager reads and writes of the DPLL engine. Values are
   0 true, 1 false, 2 undefined. */
class TheoryEngine {
 public:
  virtual ~TheoryEngine() {}
  /* The variable of the atom, or -1. */
  virtual int32_t find_var(Term* atom) const = 0;
  /* Writes the atom's variable; a new variable is created, announced to
     the theory manager through tell_atom, and true is answered. */
  virtual bool get_or_create_var(Term* atom, int32_t& var) = 0;
  virtual uint8_t value(int32_t lit) const = 0;
  virtual int32_t var_level(int32_t var) const = 0;
  /* Whether the variable's reason clause exists and is learnt. */
  virtual bool reason_is_learnt(int32_t var) const = 0;
  virtual bool ghost_filtering() const { return false; }
  virtual bool is_ghost(int32_t lit, bool honour_exempt) const
  {
    (void)lit;
    (void)honour_exempt;
    return false;
  }
  virtual void exempt(int32_t var) { (void)var; }
  virtual void set_decision_var(int32_t var, bool on) = 0;
  virtual void set_frozen(int32_t var, bool on) = 0;
  virtual void link_var(int32_t var, int32_t related) = 0;
  virtual void set_polarity(int32_t var, bool value) { (void)var, (void)value; }
  /* Puts a decision variable that the decision heap does not hold back
     into it. */
  virtual void requeue(int32_t var) { (void)var; }
  /* The DPLL engine itself, for the solvers that bit-blast into it; null
     when there is none. */
  virtual DpllSolver* dpll_solver() const { return nullptr; }
};

class TheoryManager : public TheoryManagerInterface {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };
  enum SolverIndex { EUF = 0, LA = 1, BV = 2, FP = 3, ARR = 4, NA = 5, SOLVER_COUNT = 6 };

  struct SolverStats {
    uint64_t total_calls = 0;
    uint64_t complete_calls = 0;
    uint64_t conflicts = 0;
    uint64_t implications = 0;
    uint64_t explanations = 0;
  };
  struct StatsSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
  };

  /* Makes the solver of an index above 0 in place of the built-in one;
     null keeps the built-in one. The manager owns what it returns. */
  typedef std::function<TheorySolver*(size_t index, TermManager* tm)> SolverFactory;

  TheoryManager(const TheoryConfig& config, TermManager* tm, TheoryEngine* engine,
                const SolverFactory& factory = SolverFactory());
  ~TheoryManager() override;
  TheoryManager(const TheoryManager&) = delete;
  TheoryManager& operator=(const TheoryManager&) = delete;

  // ---- construction and ownership
  void set_logger(Logger* logger);
  void set_termination_test(TerminationTest* test);
  void set_polarity_checker(PolarityChecker* checker);
  void set_itp_groups(itp::AtomClassifier* groups);
  TheorySolver* solver_by_name(const std::string& name) const;
  TheorySolver* solver(size_t index) const { return solvers_[index]; }
  bool is_enabled(size_t index) const { return enabled_[index] != 0; }
  EufSolverInterface* euf_solver() const;
  CardinalityChecker* cardinality_checker() const { return cardinality_checker_; }
  EqExchange* eq_exchange() const { return eq_exchange_; }
  uint64_t batch_limit() const { return batch_limit_; }
  Logger* get_logger() const { return logger_; }
  TManagerModelComputer* model_computer() const { return model_computer_; }

  // ---- atoms and interface terms
  void tell_atom(Term* atom, int32_t var);
  void remove_atom(Term* atom, int32_t var) override;
  bool is_boolean_var(int32_t var) const;
  /* The variable's atom was told to the theory solvers. */
  bool is_theory_var(int32_t var) const override
  {
    return var >= 0 && static_cast<size_t>(var) < boolean_vars_.size() && !boolean_vars_[var];
  }
  const TermSet& interface_terms() const { return interface_terms_; }

  // ---- search
  void new_decision_level() override;
  void cancel_until(int32_t level) override;
  void assign(int32_t lit, bool filter);
  void check();
  /* Answers whether the assignment passed (no solver in conflict). */
  bool complete_check() override;
  bool in_conflict() const { return conflict_solver_ != -1; }
  void get_conflict(std::vector<int32_t>& out) override;
  dpll::proof::TheoryProof* get_conflict_proof();
  int32_t get_next_implied();
  bool get_explanation(int32_t lit, bool needed, std::vector<int32_t>& out);
  dpll::proof::TheoryProof* get_explanation_proof(int32_t lit);
  bool has_lemma();
  int32_t get_lemma(std::vector<int32_t>& out, bool& first_flag, bool& second_flag) override;
  dpll::proof::TheoryProof* get_lemma_proof(int32_t id);
  void retract_lemma(int32_t id);
  int32_t final_check();
  void finish_model();
  void prepare_model();
  Term* get_model_value(Term* t);
  void push();
  void pop();

  // ---- the names the DPLL engine calls these by
  void add_atom(Term* atom, int32_t var) override { tell_atom(atom, var); }
  void assert_literal(int32_t lit, bool filter) override { assign(lit, filter); }
  bool partial_check() override
  {
    check();
    return !in_conflict();
  }
  bool has_conflict() const override { return in_conflict(); }
  int32_t check_model() override { return final_check(); }
  void compute_models() override { finish_model(); }
  int32_t next_implied_literal() override { return get_next_implied(); }
  bool explain_literal(int32_t lit, bool required, std::vector<int32_t>& out) override
  {
    return get_explanation(lit, required, out);
  }
  bool has_lemmas() override { return has_lemma(); }
  dpll::proof::TheoryProof* lemma_proof(int32_t id) override { return get_lemma_proof(id); }
  void release_lemma(int32_t id) override { retract_lemma(id); }
  dpll::proof::TheoryProof* conflict_proof() override { return get_conflict_proof(); }
  dpll::proof::TheoryProof* explanation_proof(int32_t lit) override { return get_explanation_proof(lit); }
  void push_backtrack_point() override { push(); }
  void pop_backtrack_point() override { pop(); }

  // ---- theory combination
  /* Offers the pairs of distinct terms of candidate_terms, each unordered
     pair once in the set's order, leaving out the pairs that
     log_interface_equality rejects. */
  class InterfacePairIterator {
   public:
    static InterfacePairIterator begin(TheoryManager* manager);
    static InterfacePairIterator end(TheoryManager* manager);
    InterfacePairIterator& operator++();
    const std::pair<Term*, Term*>& operator*() const { return current_; }
    bool operator==(const InterfacePairIterator& o) const
    {
      return outer_ == o.outer_ && inner_ == o.inner_;
    }
    bool operator!=(const InterfacePairIterator& o) const { return !(*this == o); }

   private:
    explicit InterfacePairIterator(TheoryManager* manager);
    void advance();
    TheoryManager* manager_;
    const TermSet* table_;
    TermSet::iterator outer_;
    TermSet::iterator inner_;
    std::pair<Term*, Term*> current_;
  };
  /* (a, b) when the two may be equated (types usable for each other, not
     two numerals), logged; else (null, null). */
  std::pair<Term*, Term*> log_interface_equality(Term* a, Term* b);
  /* With theory.pairwise_interface_eq, whether members of the EUF classes
     of a and b occur as arguments of one symbol at one position. */
  bool seen_as_arguments_together(Term* a, Term* b);
  /* Gives the variable every interpolation group of both equality sides. */
  bool add_atom_to_itp_groups(int32_t var, Term* eq);
  /* Appends equalities between candidates with equal values in some
     theory's model; true when one of them has no variable yet. */
  bool collect_model_equalities(TermList& out, int mode);
  /* Creates the interface equalities the theories need to agree; the
     result is -1 or the level to backtrack to. */
  int32_t generate_interface_equalities(bool& generated);
  const TermSet& candidate_terms() const { return candidate_terms_; }
  TermSet& mutable_candidate_terms() { return candidate_terms_; }
  uint64_t necessary_interface_eqs() const { return necessary_interface_eqs_; }
  uint64_t extra_interface_eqs() const { return extra_interface_eqs_; }

  // ---- statistics and dumps
  std::vector<StatsSection> get_statistics();
  void dump_theory_lemma(TermLit head, const TermLitList& literals, bool negate);
  const SolverStats& stats(size_t index) const { return stats_[index]; }

  // ---- theory-combination proofs and interpolation
  typedef std::pair<dpll::proof::TheoryProof*, dpll::proof::TheoryProof*> ProofParts;
  typedef std::pair<proof::TheoryCombinationChain*, proof::TheoryCombinationChain*> ChainParts;
  /* The proof-graph node of a theory proof, or null when some part of it
     has no translation. */
  proof::ProofNode* build_proof_node(proof::ProofManager* pm, dpll::proof::TheoryProof* p);
  /* The A and B parts of a theory proof (the second may be null), each a
     new theory proof owned by the caller. */
  ProofParts split_theory_proof(itp::TermClassifier* c, dpll::proof::TheoryProof* p, EqItpMap* map);
  Term* interpolate_theory_proof(itp::TermClassifier* c, dpll::proof::TheoryProof* p);
  ChainParts split_chain(itp::TermClassifier* c, proof::TheoryCombinationChain* k, EqItpMap* map);
  Term* interpolate_chain(itp::TermClassifier* c, proof::TheoryCombinationChain* k);
  ProofParts split_proof(itp::TermClassifier* c, dpll::proof::TheoryProof* p, EqItpMap* map)
  {
    return split_theory_proof(c, p, map);
  }
  Term* interpolate(itp::TermClassifier* c, dpll::proof::TheoryProof* p)
  {
    return interpolate_theory_proof(c, p);
  }
  itp::AtomClassifier* itp_groups() const { return itp_groups_; }

 private:
  /* Puts the equality of a combination step on its side. */
  void classify_interface_eq(itp::TermClassifier* c, const TheoryEq* e);

  enum TrailKind : uint8_t { VAR_MARK = 0, INTERFACE = 1, OWNER_BIT = 2, POSITION = 3, VAR_EQ = 4 };
  struct TrailRecord {
    uint8_t kind;
    int64_t payload;  /* kind 0: the variable or -1 */
    Term* term;
    Symbol* symbol;   /* kind 3 */
    int32_t number;   /* kind 2: the bit; kind 3: the position */
  };
  struct PositionHash {
    uint64_t operator()(const std::pair<Symbol*, int32_t>& p) const
    {
      return (p.first->id << 32) + static_cast<uint32_t>(p.second);
    }
  };
  typedef HashTable<std::pair<Symbol*, int32_t>, void, PositionHash> PositionSet;
  struct OwnerRecord {
    uint16_t mask = 0;
    uint16_t count = 0;
  };
  struct LitHash {
    uint64_t operator()(TermLit l) const { return static_cast<uint64_t>(l); }
  };
  struct I32Hash {
    uint64_t operator()(int32_t k) const { return static_cast<uint32_t>(k); }
  };
  struct LemmaEntry {
    TheorySolver* solver = nullptr;
    void* handle = nullptr;
  };

  bool log_on(int level) const;
  Logger& log(int level);
  void write_dpll_lit(int32_t lit);
  TermLit term_lit(int32_t lit) const;
  int32_t dpll_lit(TermLit lit) const;
  Term* var_atom(int32_t var) const;
  bool filtered(int32_t lit, Term* atom) const;
  void visit_solver_check(size_t i, bool complete);
  void undo_trail(int64_t payload);
  void undo_record(const TrailRecord& r);
  Term* other_solvers_value(Term* u);
  void new_interface_eq_var(int32_t var, Term* eq);
  void check_existing_interface_eq(int32_t var, Term* eq, int32_t& result);

  // interface-term collection
  void collect_interface_terms(Term* atom, uint8_t owners = 0);
  int visit(Term* t);
  bool owned_by_group(size_t g, Term* t, TheorySolver** owner);
  void make_interface(Term* c);
  void give_owner_bit(Term* c, int32_t bit);
  uint16_t owner_count(Term* c) const;
  void record_position(Term* c, Symbol* s, int32_t position);
  void record_variable_equality(Term* eq);
  void scan_arguments(Term* t, size_t g, bool positions);
  void propagate_owners(size_t trail_mark);
  bool is_var_term(Term* t) const;

  const TheoryConfig* config_;
  TermManager* term_manager_;
  TheoryEngine* engine_;
  Logger* logger_;
  bool owns_logger_;
  TerminationTest* termination_test_;
  PolarityChecker* polarity_checker_;
  EqExchange* eq_exchange_;
  std::vector<bool> boolean_vars_;
  std::vector<uint8_t> var_marks_;
  std::vector<uint8_t> owners_;
  std::vector<Term*> var_atoms_;
  std::vector<TheorySolver*> solvers_;
  std::vector<uint8_t> enabled_;
  int32_t conflict_solver_;
  TermLitList lit_buffer_;
  size_t implied_cursor_;
  HashTable<TermLit, int32_t, LitHash> implied_by_;
  int32_t next_lemma_id_;
  std::vector<int32_t> free_lemma_ids_;
  TheorySolver* lemma_source_;
  bool lemma_source_set_;
  HashTable<int32_t, LemmaEntry, I32Hash> lemmas_;
  int32_t dump_counter_;
  TermSet interface_terms_;
  TermSet candidate_terms_;
  HashTable<Term*, OwnerRecord, TermHash> term_groups_;
  HashTable<Term*, PositionSet, TermHash> argument_positions_;
  TermSet variable_equalities_;
  HashTable<Term*, TermSet, TermHash> equalities_of_term_;
  HashTable<int32_t, void, I32Hash> interface_eq_vars_;
  bool skip_interface_analysis_;
  bool atoms_removed_;
  uint64_t batch_limit_;
  std::vector<TrailRecord> trail_;
  std::vector<SolverStats> stats_;
  uint64_t necessary_interface_eqs_;
  uint64_t extra_interface_eqs_;
  itp::AtomClassifier* itp_groups_;
  CardinalityChecker* cardinality_checker_;
  TManagerModelComputer* model_computer_;
  friend class TManagerModelComputer;
  // the collector's state
  std::vector<Term*> new_terms_;
  std::vector<Term*> new_variable_equalities_;
  std::vector<TheorySolver*> groups_[2];
  std::vector<uint8_t> walk_marks_;
};

}  // namespace tblt

#endif
