/* The CDCL engine of the SMT solver.

   Variables are numbered from 0 in creation order; a literal is
   2 * variable + sign (sign 1 negated). Clauses are Clause records. The
   engine searches with two watched literals, an activity heap with phase
   caching and random decisions, four restart strategies, first-UIP
   learning with minimisation and learnt-clause reduction. Backtrack points
   are activation literals assumed on the lowest decision levels; clauses
   added while a point is open carry its negated activation literal, so a
   pop removes them. With proof generation every clause has a proof node
   and an unsatisfiable search leaves a refutation. */
#ifndef TESK_SMT_DPLL_DPLLSOLVER_H
#define TESK_SMT_DPLL_DPLLSOLVER_H

#include <stdint.h>

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class Term;
class TermManager;
class Logger;
class DpllPreprocessor;
class TheoryManagerInterface;
class TerminationTest;
class DpllGhostFilter;
namespace proof {
class Proof;
}

/* The counters of the engine as the environment prints them. */
struct DpllStatistics {
  uint64_t checks = 0;
  uint64_t restarts = 0;
  uint64_t decisions = 0;
  uint64_t random_decisions = 0;
  uint64_t propagations = 0;
  uint64_t theory_propagations = 0;
  uint64_t watched_clauses_visited = 0;
  uint64_t binary_watched_clauses_visited = 0;
  uint64_t conflicts = 0;
  uint64_t theory_conflicts = 0;
  uint64_t further[4] = {0, 0, 0, 0};
  double further_value = 0;
};

/* The callback of All-SAT enumeration. A model is a list of term literals:
   the term's address with bit 0 set for the negated term. */
class AllSatModelFoundHook {
 public:
  virtual ~AllSatModelFoundHook() {}
  /* False stops the enumeration. */
  virtual bool model_found(const std::vector<uintptr_t>& model);
  /* Whether the callback has clauses to add to the search. */
  virtual bool has_clauses();
  /* The next such clause as term literals. */
  virtual void next_clause(std::vector<uintptr_t>& out);
};

typedef uint8_t lbool;
const lbool l_True = 0;
const lbool l_False = 1;
const lbool l_Undef = 2;
const int32_t lit_Undef = -2;
const int32_t lit_Error = -1;

class DpllSolver {
  // ---- SAT preprocessor: works on the engine's clauses and trail
  friend class DpllPreprocessor;
  // ---- end SAT preprocessor

 public:
  typedef dpll::Clause Clause;

  class interrupted : public Exception {
   public:
    explicit interrupted(const std::string& message) : Exception(message) {}
  };

  /* The settings are the DPLL section of a configuration (its owner gives
     proof_generation, model_generation, random_seed and the unsat-core
     mode); the term manager may be null. */
  DpllSolver(const DpllConfig& config, void* term_manager);
  virtual ~DpllSolver();
  DpllSolver(const DpllSolver&) = delete;
  DpllSolver& operator=(const DpllSolver&) = delete;

  // ---- virtual operations
  virtual bool get_var(Term* term, int32_t& var);
  virtual Clause* add_clause(std::vector<int32_t>& lits, bool theory_lemma = false,
                             bool ghost = false);
  virtual bool solve(bool keep_trail);
  virtual bool solve();
  virtual int all_sat(AllSatModelFoundHook* callback, const std::vector<int32_t>& important,
                      lbool polarity);
  virtual int32_t push_backtrack_point();
  virtual int32_t pop_backtrack_point();
  virtual uint32_t num_vars() const;
  virtual void copy_model();
  virtual void freeze_var(int32_t var, bool flag);
  virtual int32_t new_var();
  virtual uint32_t delete_last_var();
  virtual bool theory_check(bool partial);
  virtual bool theory_propagate();
  virtual lbool add_theory_lemmas();
  virtual int32_t pick_branch_lit();
  virtual void cancel_until(int32_t level);
  virtual bool solve(const std::vector<int32_t>& assumptions, bool keep_trail);
  virtual bool solve(const std::vector<int32_t>& assumptions);
  virtual void remove_clauses_containing(int32_t var);
  virtual void unimplemented_1();
  virtual void unimplemented_2();
  virtual void unimplemented_3();
  virtual void unimplemented_4();

  // ---- other entry points
  /* 0 satisfiable, 1 unsatisfiable, 2 a budget ran out (0 = no limit). */
  int solve_limited(const std::vector<int32_t>& assumptions, uint64_t conflict_budget,
                    uint64_t propagation_budget, uint64_t decision_budget, bool keep_trail);
  uint32_t find_var(Term* term) const;
  lbool model_value(int32_t var) const;
  const std::vector<lbool>& model() const { return model_; }
  /* Negations of the assumptions responsible for the last failure. */
  const std::vector<int32_t>& conflict() const { return conflict_; }
  int32_t unsat_level() const { return unsat_level_; }
  bool model_satisfies_clauses(bool lenient) const;
  void get_btpoint_vars(std::vector<int32_t>& out) const;
  /* The theory lemmas added so far when dpll.store_tlemmas is on, in
     order; the engine holds one reference on each. */
  const std::vector<Clause*>& stored_tlemmas() const { return stored_tlemmas_; }
  /* The term manager and the whole configuration the engine was built
     with (either may be null). */
  TermManager* term_manager() const { return static_cast<TermManager*>(term_manager_); }
  const Configuration* configuration() const { return whole_; }
  /* The refutation of the last unsatisfiable search, or null. */
  proof::Proof* get_proof();
  /* The proof node of a clause, or null. */
  proof::Proof* clause_proof(const Clause* c) const;
  void set_logger(Logger* logger, const std::string& section, const std::string& prefix);
  void set_termination_test(TerminationTest* t) { termination_test_ = t; }
  void set_theory_manager(TheoryManagerInterface* tm);
  void set_proofs(bool on) { proofs_ = on; }
  void set_decision_var(int32_t var, bool on);
  bool is_decision_var(int32_t var) const { return decision_[var] != 0; }
  void set_frozen(int32_t var, bool flag);
  bool is_frozen(int32_t var) const;
  void set_initial_phase(int32_t var, lbool value);
  int32_t initial_phase_setting() const { return config_->branching_initial_phase; }
  void add_preferred_var(int32_t var) { preferred_vars_.push_back(var); }
  void clear_preferred_vars() { preferred_vars_.clear(); }
  void set_user_polarity(int32_t var, lbool value) { user_polarity_[var] = value; }
  int32_t decision_level() const { return static_cast<int32_t>(trail_lim_.size()); }
  int32_t num_btpoints() const { return static_cast<int32_t>(btpoints_.size()); }
  const std::vector<Clause*>& clauses() const { return clauses_; }
  const std::vector<Clause*>& learnts() const { return learnts_; }
  uint64_t stat_conflicts() const { return stat_conflicts_; }
  uint64_t stat_decisions() const { return stat_decisions_; }
  uint64_t stat_restarts() const { return stat_restarts_; }
  uint64_t stat_solves() const { return stat_solves_; }
  // ---- SAT preprocessor
  /* The clause-level preprocessor (dpll.preprocessor.mode 1 or 2), or null. */
  DpllPreprocessor* preprocessor() const { return preprocessor_; }
  // ---- end SAT preprocessor
  /* Current value of a literal. */
  lbool value(int32_t lit) const
  {
    const lbool a = assigns_[lit >> 1];
    return a == l_Undef ? l_Undef : static_cast<lbool>(a ^ (lit & 1));
  }
  /* The atom term of a variable (null for none or out of range), the
     size of the variable-to-term table and the term manager, for the
     interpolation code. */
  Term* var_term(int32_t var) const
  {
    return var >= 0 && static_cast<size_t>(var) < var_terms_.size() ? var_terms_[var] : nullptr;
  }
  size_t var_terms_size() const { return var_terms_.size(); }
  /* Luby sequence value of i >= 1. */
  static uint32_t luby(uint32_t i);

  // ---- theory hand-off, lemmas, All-SAT, clause removal and diagnostics
  /* The theory layer made derived's atom from base's: derived gets base's
     decision status. */
  void add_derived_var(int32_t derived, int32_t base);
  /* Unassigns in model_ what no indexed clause needs; the count unassigned. */
  uint32_t minimize_model();
  bool has_pending_lemmas();
  int32_t next_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent);
  /* Removes the problem clauses of the set that are no reason; the count. */
  uint64_t remove_clauses(const std::unordered_set<Clause*>& set);
  /* Removes every learnt clause; the count. */
  uint64_t remove_learnts();
  void get_statistics(DpllStatistics& out) const;
  void print_clause(std::ostream& out, const Clause* c) const;
  void log_model();
  void print_trail(std::ostream& out, bool with_terms_only) const;
  void print_trail(bool with_terms_only) const;
  void dump(std::ostream& out) const;
  void dump() const;
  void dump_to_file(const std::string& file_name) const;
  void print_proof(std::ostream& out) const;
  Logger& log_begin();
  DpllGhostFilter* ghost_filter() const { return ghost_filter_; }
  /* dpll.ghost_filtering is on (the filter then exists). */
  bool ghost_filtering() const { return config_->ghost_filtering && ghost_filter_ != nullptr; }
  uint64_t stat_theory_conflicts() const { return stat_theory_conflicts_; }
  uint64_t stat_theory_propagations() const { return stat_theory_propagations_; }
  int32_t trail_position(int32_t var) const { return trail_pos_[var]; }
  int32_t var_level(int32_t var) const { return level_[var]; }
  /* Whether the variable has a reason clause and that clause is learnt. */
  bool reason_is_learnt(int32_t var) const
  {
    return static_cast<size_t>(var) < reason_.size() && reason_[var] != nullptr &&
           reason_[var] != lazy_reason_ && reason_[var]->learnt();
  }

 protected:
  struct Watcher {
    int32_t blocker;
    uintptr_t cref; /* the clause, bit 0 set for two-literal clauses */
    Clause* clause() const { return reinterpret_cast<Clause*>(cref & ~uintptr_t(1)); }
    bool binary() const { return (cref & 1) != 0; }
  };

  int search(const std::vector<int32_t>& assumptions, bool keep_trail);
  int search_interval();
  bool budget_reached() const;
  Clause* propagate();
  void enqueue(int32_t lit, Clause* reason);
  void attach_clause(Clause* c);
  void detach_clause(Clause* c);
  bool learn_from_conflict(Clause* confl);
  void analyze(Clause* confl, std::vector<int32_t>& out_learnt, int32_t& out_btlevel);
  bool lit_redundant(int32_t q, uint32_t abstract_levels);
  uint64_t compute_lbd(const int32_t* lits, uint32_t n);
  bool add_clause_internal(std::vector<int32_t>& lits, Clause*& out_clause, bool remove_false);
  bool simplify();
  uint64_t reduce_db();
  void reduce_check();
  bool remove_clause(Clause* c, bool strict);
  void remove_satisfied(std::vector<Clause*>& list, int32_t var);
  int assume_next_btpoint();
  void analyze_final(int32_t p, std::vector<int32_t>& out_conflict);
  void fail_assumption(int32_t a);
  void analyze_root_conflict(Clause* confl);
  bool process_pending_clauses();
  void new_decision_level();
  void erase_var_term(int32_t var);
  bool locked(const Clause* c, uint32_t i) const;
  void sort_lits(int32_t* lits, uint32_t n, const std::vector<int32_t>& key) const;
  bool lit_less(int32_t a, int32_t b, const std::vector<int32_t>& key) const;
  void var_bump(int32_t v);
  void cla_bump(Clause* c);
  uint32_t next_random();
  Clause* new_clause(const int32_t* lits, uint32_t n, bool learnt, bool theory_lemma);
  void release_clause(Clause* c);
  void check_settings() const;

  // theory hand-off and All-SAT
  Clause* explain(int32_t lit, bool must);
  Clause* theory_conflict_clause();
  void tag_with_btpoint(std::vector<int32_t>& lits) const;
  Clause* reason_or_explain(int32_t var);
  bool learn_theory_conflict(const char* what);
  /* The term in SMT-LIB 2 syntax. */
  std::string term_text(Term* t) const;
  bool allsat_model_found();

  // proofs
  void set_clause_proof(const Clause* c, proof::Proof* p);
  void add_clause_hyp(Clause* c);
  void add_assumption_hyp(int32_t lit);
  void erase_clause_proof(const Clause* c);
  proof::Proof* clause_proof_entry(const Clause* c);

  // heap
  bool heap_before(int32_t x, int32_t y) const
  {
    return activity_[x] > activity_[y] || (activity_[x] == activity_[y] && x < y);
  }
  bool heap_contains(int32_t v) const
  {
    return v < static_cast<int32_t>(heap_pos_.size()) && heap_pos_[v] >= 0;
  }
  void heap_insert(int32_t v);
  int32_t heap_pop();
  void heap_up(int64_t i);
  void percolate_down(int64_t i);
  void heap_rebuild(const std::vector<int32_t>& vars);

  // logging
  bool log_on(int level) const;
  Logger& log(int level);

  const DpllConfig* config_;
  const Configuration* whole_;
  std::vector<lbool> model_;
  std::vector<int32_t> conflict_;
  uint64_t reduce_base_, reduce_inc_, reduce_round_;
  double reduce_fraction_;
  uint64_t max_learnts_;
  double max_learnts_growth_;
  int32_t restart_strategy_;
  double restart_limit_;
  int32_t luby_index_, luby_unit_;
  double agility_;
  std::vector<uint32_t> lbd_queue_;
  uint32_t lbd_queue_count_, lbd_queue_next_;
  uint64_t lbd_queue_sum_;
  uint64_t stat_solves_, stat_restarts_, stat_decisions_, stat_random_decisions_,
      stat_propagations_, stat_watches_visited_, stat_binary_watches_visited_, stat_conflicts_;
  uint64_t clauses_literals_, learnts_literals_, stat_max_literals_, stat_tot_literals_;
  uint64_t search_conflicts_, search_propagations_, search_decisions_;
  int32_t unsat_level_;
  std::vector<Clause*> clauses_;
  std::vector<Clause*> learnts_;
  double cla_inc_;
  std::vector<double> activity_;
  double var_inc_;
  std::vector<std::vector<Watcher>> watches_;
  std::vector<lbool> assigns_;
  std::vector<uint8_t> polarity_;
  std::vector<lbool> user_polarity_;
  std::vector<uint8_t> decision_;
  std::vector<int32_t> preferred_vars_;
  std::vector<int32_t> trail_;
  std::vector<int32_t> trail_pos_;
  std::vector<int32_t> trail_lim_;
  std::vector<Clause*> reason_;
  std::vector<int32_t> level_;
  uint64_t qhead_;
  int64_t simp_db_assigns_, simp_db_props_;
  std::vector<int32_t> assumptions_;
  std::vector<int32_t> heap_;
  std::vector<int64_t> heap_pos_;
  uint64_t random_state_;
  bool remove_satisfied_;
  int32_t next_clause_id_;
  bool proofs_;
  std::vector<Clause*> hyp_clauses_;
  proof::Proof* learnt_proof_;
  proof::Proof* refutation_;
  std::unordered_map<int32_t, proof::Proof*> clause_proofs_;
  bool refutation_simplified_;
  TheoryManagerInterface* theory_manager_;
  void* term_manager_;
  Logger* logger_;
  bool owns_logger_;
  std::string log_section_;
  std::string log_prefix_;
  TerminationTest* termination_test_;
  std::vector<Term*> var_terms_;
  std::unordered_map<Term*, int32_t> term_vars_;
  std::vector<bool> frozen_;
  std::vector<int32_t> btpoints_;
  std::unordered_set<int32_t> btpoint_vars_;
  bool searched_;
  std::vector<int32_t> btpoint_clause_ids_;
  Clause* lazy_reason_;
  bool budget_active_;
  uint64_t conflict_budget_, decision_budget_, propagation_budget_;
  std::vector<uint8_t> seen_;
  std::vector<int32_t> analyze_stack_;
  std::vector<int32_t> analyze_toclear_;
  std::vector<int32_t> learnt_clause_;
  std::vector<int32_t> last_level_lits_;
  int32_t lbd_stamp_;
  uint64_t lbd_value_;
  std::vector<int32_t> level_stamps_;
  std::vector<std::pair<int32_t, Clause*>> replay_;
  std::vector<Clause*> pending_clauses_;

  // ---- theory hand-off, lemmas, All-SAT and the ghost filter
  uint64_t stat_theory_propagations_ = 0, stat_theory_conflicts_ = 0;
  uint64_t num_tlemma_learnts_ = 0;
  std::vector<uint64_t> theory_head_lim_; /* theory_head_ as each level opened */
  uint64_t theory_head_ = 0;
  /* Makes the unassigned derived atoms of every base that is a decision
     variable or has a value decision variables themselves. */
  void decide_derived_of_assigned_bases();
  std::map<int32_t, std::set<int32_t>> derived_vars_;
  std::vector<std::pair<int32_t, int32_t>> derived_trail_;
  std::unordered_map<int32_t, int32_t> tlemma_ids_;
  std::vector<Clause*> stored_tlemmas_;
  std::vector<uint64_t> stored_tlemmas_lim_;
  bool allsat_ = false;
  std::vector<int32_t> allsat_important_;
  int32_t allsat_models_ = 0;
  lbool allsat_polarity_ = l_Undef;
  AllSatModelFoundHook* allsat_callback_ = nullptr;
  std::vector<uintptr_t> allsat_model_buf_;
  DpllGhostFilter* ghost_filter_ = nullptr;
  std::vector<int32_t> skipped_ghosts_;
  std::vector<int32_t> lemma_buf_;
  // ---- SAT preprocessor
  DpllPreprocessor* preprocessor_;
  bool preprocessed_;  // the preprocessor ran in this search
  // ---- end SAT preprocessor
};

}  // namespace tblt

#endif
