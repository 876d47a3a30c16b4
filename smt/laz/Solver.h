/* The integer solver (LA(Z)) on top of the LA theory solver's simplex.

   It borrows the theory solver's simplex, term mapper and slack manager
   and, when the theory solver checks, tests the assignment for
   integrality, feeds the asserted integer equalities to an incremental
   Diophantine tableau (equational conflicts), and builds branch-and-bound
   lemmas: on a violated variable, from an unsatisfiability proof of the
   tight constraints ("cuts from proofs"), or the extended lemma on one
   tight inequality. It also answers the model queries of integer and
   mixed problems.

   Model states: 0 no integral model known; 1 integral model in which the
   eliminated variables are computed from their substitutions; 2 the
   simplex model is integral as it stands. */
#ifndef TESK_SMT_LAZ_SOLVER_H
#define TESK_SMT_LAZ_SOLVER_H

#include <stdint.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/la/DeltaValue.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"
#include "smt/laz/DiophantineTableau.h"
#include "smt/laz/FreshVarProvider.h"
#include "smt/laz/SolverValues.h"

namespace tblt {

class TerminationTest;
namespace proof {
class Proof;
}

namespace laz {

/* Whether a variable is an integer variable: not when the tableau
   eliminated it, always for the tableau's own fresh variables, else when
   its term has the Int type. */
struct IntVarContext {
  TermManager* term_manager;
  la::LinearTermMapper* mapper;
  const DiophantineTableau* dioph;
  bool is_integer_var(int32_t x) const;
};

/* One step of the solver's linear congruential generator. */
uint64_t lcg_next(uint64_t& seed);

class Solver {
 public:
  typedef std::vector<std::pair<std::string, std::string>> Statistics;

  /* None of the pointers is owned; all must outlive the solver. */
  Solver(const LaConfig* config, TermManager* tm, Logger* logger, la::Solver* la_solver,
         la::LinearTermMapper* mapper, la::SlackManager* slack_manager);
  virtual ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  virtual bool slot2_query() { return false; }
  virtual bool slot3_query() { return false; }
  virtual bool slot4_query() { return false; }
  virtual bool is_ignored_var(int32_t) { return false; }
  virtual la::Solver* make_bb_simplex() { return values_.make_bb_simplex(); }
  virtual bool equality_elimination_enabled() { return config_->laz_equality_elimination; }

  void set_logger(Logger* logger) { logger_ = logger; }
  void set_termination_test(TerminationTest* test);
  void add_relation(int32_t id, const la::LinearRelation& r);

  /* ---- notifications and the check ---- */
  void notify_assumption(int32_t id);
  void notify_pop(int32_t id);
  bool check_model();
  bool check_integrality(bool final);
  /* False: an equational conflict is ready for take_conflict. */
  bool check_equations();
  /* Builds the pending lemma; always true. */
  bool branch_and_bound();

  /* ---- handover ---- */
  bool take_lemma(std::vector<Term*>& out, bool& extended);
  bool take_conflict(std::vector<int32_t>& out);
  /* The proof of the last conflict, with its reference; null afterwards. */
  proof::Proof* take_proof();
  void get_stats(Statistics& out) const;

  /* ---- models ---- */
  bool model_satisfies(int32_t id);
  bool get_model_value(int32_t x, Number& out, bool accept_unknown);
  bool get_model_value(int32_t x, Number& out) { return get_model_value(x, out, true); }
  bool get_value(int32_t x, la::DeltaValue& out);
  bool values_equal(int32_t a, int32_t b);
  bool has_integer_definition(int32_t slack);
  bool is_integer_var(int32_t x) const;
  void build_model(const std::vector<la::LinearConstraint>& terms);
  void build_abstract_model(const std::vector<Term*>& itf_terms);

  /* ---- helpers ---- */
  la::LinearRelation& get_relation(int32_t id) { return values_.get_relation(id); }
  Term* get_numeral(const Number& n) { return values_.get_numeral(n); }
  /* The integer form of a constraint (owned by the cache) or null. */
  const la::LinearConstraint* get_integer_form(int32_t id);

  /* ---- lemma builders ---- */
  void make_bb_lemma();
  void make_proof_bb_lemma();
  void make_extended_bb_lemma();
  void find_defining_constraints(la::Solver& simplex);
  bool is_tight(la::Solver& simplex, const la::LinearConstraint& f);
  bool defining_constraints_infeasible();
  bool build_def_unsat_proof();
  Term* var_term(int32_t x);
  void register_lemma_atom(Term* t);

  enum StatIndex {
    EQ_CONFLICTS,
    ELIM_CONFLICTS,
    IBB_CALLS,
    IBB_TIMEOUTS,
    IBB_CONFLICTS,
    IBB_BRANCHES,
    NORMAL_LEMMAS,
    EXTENDED_LEMMAS
  };

  // context
  const LaConfig* config_;
  TermManager* term_manager_;
  Logger* logger_;
  la::Solver* la_solver_;
  la::LinearTermMapper* mapper_;
  la::SlackManager* slack_manager_;
  std::unique_ptr<TermMapperFreshVarProvider> fresh_var_provider_;
  TerminationTest* termination_test_;
  bool proofs_enabled_;

  // integer reasoning state
  proof::Proof* conflict_proof_;
  bool has_conflict_proof_;
  std::vector<int32_t> violated_vars_;
  std::vector<int32_t> candidate_eqs_;
  HashTable<int32_t, la::LinearConstraint*> int_forms_;
  HashTable<int32_t, const la::LinearConstraint*> def_constraints_;
  Number alpha_;
  DiophantineTableau dioph_;
  bool dioph_changed_;
  int32_t elim_pos_;
  int32_t cuts_countdown_;
  int32_t cuts_period_;
  DiophantineTableau def_dioph_;
  std::vector<int32_t> def_conflict_;
  la::LinearConstraint def_proof_;
  Number def_proof_gcd_;
  std::vector<Term*> pending_lemma_;
  bool pending_lemma_extended_;
  HashTable<int32_t> bb_atoms_;
  HashTable<int32_t> ext_bb_atoms_;
  std::vector<int32_t> conflict_;
  std::vector<Number> conflict_coeffs_;
  uint64_t stats_[8];
  uint64_t rng_seed_;

  // the value helpers shared with the later steps; the model state and
  // the caches live there
  SolverValues values_;
  int32_t& model_state_;
  HashTable<Number, Term*, NumberHash>& numerals_;
  HashTable<int32_t, la::LinearRelation>& relations_;
  HashTable<int32_t, int32_t>& subst_cache_;
  HashTable<int32_t, Number>& abstract_group_values_;

 private:
  Logger& log();
  bool log_on() const;
  void log_lit(Term* t);
  /* The walk over the simplex's constraint stack, each id once in a run. */
  template <typename F>
  void for_each_stack_id(la::Solver& s, F f);
  Term* sum_term(const la::LinearConstraint& c, Term* start);
};

}  // namespace laz
}  // namespace tblt

#endif
