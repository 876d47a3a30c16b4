/* The integer solver (LA(Z)) on top of the LA theory solver's simplex.

   It borrows the theory solver's simplex, term mapper and slack manager
   and, when the theory solver checks, tests the assignment for
   integrality, feeds the asserted integer equalities to an incremental
   Diophantine tableau (equational conflicts), and builds branch-and-bound
   lemmas: on a violated variable, from an unsatisfiability proof of the
   tight constraints ("cuts from proofs"), the extended lemma on one
   tight inequality, or, when no violated variable is bounded on both
   sides, a split of a bounded integer sum. It also answers the model
   queries of integer and mixed problems.

   When the assignment is not integral it first tries to settle the
   question itself: the asserted inequalities are rewritten with the
   tableau's solutions and rounded (tightened), and a bounded branch and
   bound runs on a private copy of the constraints (the sub-simplex).

   Model states: 0 no integral model known; 1 integral model in which the
   eliminated variables are computed from their substitutions; 2 the
   simplex model is integral as it stands; 3 the sub-simplex's search
   found an integral model; 4 the unit-cube test of the sub-simplex did
   (integer values are rounded). */
#ifndef TESK_SMT_LAZ_SOLVER_H
#define TESK_SMT_LAZ_SOLVER_H

#include <stdint.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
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

/* Tells whether a variable stands for an interface term. */
class InterfaceTermChecker {
 public:
  virtual ~InterfaceTermChecker() {}
  virtual bool is_interface_var(int32_t x) const = 0;
};

/* How many violated variables branches on a variable left behind. */
struct BranchStats {
  uint64_t sum_left = 0;
  uint64_t sum_right = 0;
  uint64_t count_left = 0;
  uint64_t count_right = 0;
  /* Higher is better: minus the mean number of violated variables after
     the better side; 0 without any branch. */
  double score() const;
};

/* Constraints the internal branch and bound left out because they bound
   one variable from one side only: var is the variable times +1 (upper
   bounds) or -1 (lower bounds). */
struct RedundantGroup {
  int32_t var;
  std::vector<int32_t> ids;
};

/* Three-valued answers of the equality elimination and branch and bound. */
enum class Answer { FALSE_, TRUE_, UNDEF };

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
  /* The equality substitution and tightening, then (final check only) the
     internal branch and bound. TRUE_: an integral model (state 3 or 4);
     FALSE_: a conflict for take_conflict; UNDEF: nothing decided. Atoms of
     ignore (the theory solver's equality splits) are left out. */
  Answer eliminate_and_branch(const HashTable<Term*, void, TermHash>& ignore, bool final);
  /* Whether the derived bounds that meet on a sum give equations without an
     integer solution; the conflict is left in conflict_. */
  bool implied_equations_conflict(const std::vector<int32_t>& derived);
  /* Drops everything cached about a constraint id the theory solver
     forgets. */
  void forget_constraint(int32_t id);
  void set_interface_term_checker(const InterfaceTermChecker* c) { itf_checker_ = c; }

  /* ---- internal branch and bound ---- */
  struct BBFrame {
    int32_t var;
    int32_t left;
    int32_t right;
    std::set<int32_t> conflict_set;
  };
  Answer internal_bb_init(const HashTable<Term*, void, TermHash>& ignore);
  /* 1 integral model found by the search, 2 by the unit-cube test, -1 no
     integer solution (conflict_), 0 undecided. limit 0 is unlimited. */
  int32_t internal_branch_and_bound(const HashTable<Term*, void, TermHash>& ignore, uint32_t limit);
  bool collect_violated_vars();
  int32_t choose_branch_var();
  bool build_bb_frame(bool cuts);
  void add_unit_cube_constraint(int32_t id, la::LinearRelation& rel, bool integer);
  void reset_internal_bb();
  /* Takes over one reference of p; the result has one for the caller. */
  proof::Proof* translate_bb_proof(proof::Proof* p);
  /* Group values of the redundant constraints into out, from the last
     group to the first. */
  void compute_group_values(HashTable<int32_t, Number>& out, bool abstract);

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
  /* Moves interface variables of s that share a value to values of their
     own (the LA theory solver's diversification with ctx's integer test). */
  void spread_model_values(la::Solver& s, const IntVarContext& ctx);

  /* ---- helpers ---- */
  la::LinearRelation& get_relation(int32_t id) { return values_.get_relation(id); }
  Term* get_numeral(const Number& n) { return values_.get_numeral(n); }
  /* The integer form of a constraint (owned by the cache) or null. */
  const la::LinearConstraint* get_integer_form(int32_t id);

  /* ---- lemma builders ---- */
  void make_bb_lemma();
  void make_proof_bb_lemma();
  void make_extended_bb_lemma();
  /* When no violated variable is bounded on both sides, a split of the
     narrowest integer sum with a finite range of at most 256: a sum whose
     asserted bounds are both finite, or the part of such a sum over
     variables without two bounds, bounded through the rest. Sums are
     taken in primitive form (coefficients divided by their gcd, as the
     split's atoms come out) and their ranges met with the bounds earlier
     splits left on them; a sum qualifies while its value is not integral
     or its range is not a single point. The lemma is
     S <= k-1 | S = k | k+1 <= S for k the floor of S's value. Branching
     on variables without both bounds alone need not end (congruences
     over unbounded variables); every split narrows a finite range. False
     when no sum qualifies. */
  bool make_bounded_sum_lemma();
  /* Whether slack s is a sum of integer variables with integer
     coefficients whose asserted bounds are both finite; lo and hi are
     the integers they allow. */
  bool asserted_sum_bounds(int32_t s, Number& lo, Number& hi);
  /* The integers an integer variable's asserted bounds allow, when both
     are finite. */
  bool integer_bounds(int32_t x, Number& lo, Number& hi);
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
  const InterfaceTermChecker* itf_checker_ = nullptr;
  HashTable<int32_t, std::vector<int32_t>> expl_map_;
  HashTable<int32_t, std::pair<Number, std::vector<Number>>> tightening_data_;
  std::vector<RedundantGroup> redundant_groups_;
  HashTable<int32_t, Number> group_values_;

  // internal branch and bound
  std::vector<BBFrame> bb_frames_;
  std::map<int32_t, BranchStats> branch_stats_;
  std::vector<int32_t> bb_fresh_ids_;
  std::unique_ptr<la::SlackManager> bb_slacks_;
  std::unique_ptr<la::Solver> bb_simplex_;
  int32_t bb_var_mark_ = -1;  // the mapper's variable counter at the run's start; -1 none
  int32_t bb_first_var_ = 0;  // variables from here on are not the model's
  bool bb_substituted_ = false;  // the run replaced eliminated variables
  std::vector<int32_t> bb_assert_ids_;
  std::vector<int32_t> cube_ids_;
  bool cube_blocked_ = false;
  std::map<int32_t, proof::Proof*> bb_proofs_;
  std::vector<la::LinearConstraint> seen_proofs_;
  std::unordered_map<const proof::Proof*, proof::Proof*> proof_memo_;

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
  // "B&B clause is: " and the pending lemma's literals, when logging
  void log_pending_lemma();
  /* The walk over the simplex's constraint stack, each id once in a run. */
  template <typename F>
  void for_each_stack_id(la::Solver& s, F f);
  Term* sum_term(const la::LinearConstraint& c, Term* start);
  bool relation_is_integral(const la::LinearRelation& r);
  bool ignored_constraint(const HashTable<Term*, void, TermHash>& ignore, int32_t id);
  void translate_conflict(const std::vector<int32_t>& in, std::vector<int32_t>& out);
  void take_bb_conflict();
  proof::Proof* make_bb_proof(int32_t left, int32_t right);
  void release_bb_proofs();
  void teardown_bb();
  bool bb_model_holds();
  bool state_one_model_holds();
  // builds the model and checks it against every constraint on the stack
  bool built_model_holds();
  bool kept_bb_model_holds();
  bool bb_value(int32_t x, Number& out, bool concrete);
};

}  // namespace laz
}  // namespace tblt

#endif
