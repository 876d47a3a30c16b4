/* Clause-level simplification of the DPLL engine's problem clauses:
   bounded variable elimination, backward subsumption with self-subsuming
   strengthening, removal of satisfied clauses, and a rewrite trail that
   completes the engine's models and brings eliminated variables back when
   new clauses mention them.

   The preprocessor follows the engine through incremental use. It works
   while the engine sits exactly at the levels of its backtrack points;
   clauses satisfied only by the assignments of an open backtrack point are
   set aside in that point's level list and come back when it is popped.

   Clauses are reference counted: every entry of an occurrence list, of the
   subsumption queue, of a step's resolvents, of an elimination store and of
   a level list owns one reference; the unit lists own none. */
#ifndef TESK_SMT_DPLL_PRE_DPLLPREPROCESSOR_H
#define TESK_SMT_DPLL_PRE_DPLLPREPROCESSOR_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/dpll/Clause.h"

namespace tblt {

class DpllSolver;
struct DpllPreprocessorConfig;

class DpllPreprocessor {
 public:
  typedef dpll::Clause Clause;

  /* The preprocessor state of an extended clause. */
  enum ClauseState : uint32_t { active = 0, eliminated = 1, inactive = 2, locked = 3, deleted = 4 };

  /* An entry of the rewrite trail. */
  class RewriteStep {
   public:
    RewriteStep(DpllPreprocessor* owner) : active_(true), owner_(owner) {}
    virtual ~RewriteStep() {}
    virtual int kind() const = 0;
    virtual void extend_model() = 0;
    bool active_;

   protected:
    DpllPreprocessor* owner_;
  };

  /* The elimination of one variable: the resolvents it added. The clauses
     it removed are in the variable's elimination stores. */
  class VariableEliminationStep : public RewriteStep {
   public:
    VariableEliminationStep(DpllPreprocessor* owner, int32_t var, bool was_decision)
        : RewriteStep(owner), var_(var), was_decision_(was_decision)
    {
    }
    ~VariableEliminationStep() override;
    int kind() const override { return 2; }
    void extend_model() override;
    int32_t var_;
    bool was_decision_;  // the variable was a decision variable before
    std::vector<Clause*> resolvents_;
  };

  DpllPreprocessor(const DpllPreprocessorConfig* settings, DpllSolver* solver);
  ~DpllPreprocessor();
  DpllPreprocessor(const DpllPreprocessor&) = delete;
  DpllPreprocessor& operator=(const DpllPreprocessor&) = delete;

  // ---- hooks of the engine
  /* One run; false: unsatisfiable at the current backtrack points. */
  bool preprocess();
  void on_clause_added(Clause* c);
  void on_clause_removed(Clause* c);
  void on_new_var();
  void on_var_removed();
  void set_frozen_var(int32_t var, bool flag);
  bool is_frozen_var(int32_t var) const;
  bool is_eliminated(int32_t var) const
  {
    return static_cast<size_t>(var) < elim_step_index_.size() && elim_step_index_[var] != -1;
  }
  /* An eliminated variable occurs in a clause registered since the last
     re-elimination pass. */
  bool has_reappeared() const { return reappeared_first_ != -1; }
  /* Notes that an eliminated variable must be reconsidered by the next
     re-elimination pass (a frozen one is then put back). */
  void note_reappeared(int32_t var);
  void on_push();
  void on_pop();
  void purge_steps();
  void extend_model();

  // ---- passes (public for the engine's lemma path and for tests)
  bool run_passes();
  void sweep_satisfied();
  bool backward_subsumption();
  bool reeliminate();
  bool restore_levels();
  void compact_clauses();
  void clean_all();
  bool eliminate_var(int32_t v);
  bool eliminate_candidates();
  void release_clause_vars(const Clause* c);

  // ---- clause state words
  static uint32_t state_of(const Clause* c);
  static void set_state(Clause* c, uint32_t state);
  static int32_t label_of(const Clause* c) { return c->extended() ? c->label_var() : -1; }
  /* "A", "N", "I", "L", "D"; "A" for a clause without the extended words. */
  static const char* state_letter(const Clause* c);
  /* The engine's clause text, e.g. C12(~3 5 S:A L:4 lrnt:0). */
  static std::string clause_text(const Clause* c);

  // ---- debug checks (log at level 2, false at the first failure)
  bool check_watches();
  bool check_pending();
  bool check_resolvents_satisfied(const std::vector<Clause*>& list);
  bool check_stored_satisfied(const VariableEliminationStep& step);

  // ---- read access for tests and diagnostics
  const std::vector<Clause*>& occurrences(int32_t lit) const { return occurs_[lit]; }
  int32_t occ_count(int32_t lit) const { return occ_counts_[lit]; }
  const std::vector<Clause*>& elim_pos_clauses(int32_t v) const { return elim_pos_clauses_[v]; }
  const std::vector<Clause*>& elim_neg_clauses(int32_t v) const { return elim_neg_clauses_[v]; }
  const std::vector<std::vector<Clause*>>& level_clauses() const { return level_clauses_; }
  const std::vector<Clause*>& subsumption_queue() const { return subsumption_queue_; }
  const std::vector<VariableEliminationStep*>& rewrite_trail() const { return rewrite_trail_; }
  const std::vector<VariableEliminationStep*>& all_steps() const { return all_steps_; }
  bool in_candidate_heap(int32_t v) const
  {
    return static_cast<size_t>(v) < heap_pos_.size() && heap_pos_[v] >= 0;
  }
  bool elim_skip(int32_t v) const { return elim_skip_[v]; }
  /* The candidate order: occurrences of v times occurrences of not v. */
  int64_t candidate_key(int32_t v) const { return key(v); }
  int32_t recent_var_base() const { return recent_var_base_; }
  int32_t reappeared_first() const { return reappeared_first_; }
  int32_t reappeared_last() const { return reappeared_last_; }
  uint64_t stat_eliminated_vars() const { return stat_eliminated_vars_; }
  uint64_t stat_subsumed() const { return stat_subsumed_; }
  uint64_t stat_strengthened() const { return stat_strengthened_; }

 private:
  struct Classification {
    int kind;       // 0 open, 2 satisfied above its label's level, 3 locked, 4 satisfied for good
    int32_t level;  // lowest level of a true literal
    int32_t unit;   // the unassigned literal of a unit clause, or lit_Undef
  };

  // occurrence lists
  bool removed(const Clause* c) const { return c->extended() && state_of(c) != active; }
  void clean(int32_t lit);
  void register_clause(Clause* c);
  void queue_for_subsumption(Clause* c);
  void note_removal(Clause* c);
  // candidate heap
  int64_t key(int32_t v) const;
  void update_candidate(int32_t v);
  void heap_up(int64_t i);
  void heap_down(int64_t i);
  void heap_remove(int32_t v);
  void heap_put(int32_t v);
  int32_t heap_pop();
  // clauses and the engine
  bool is_locked(const Clause* c) const;
  Classification classify_clause(const Clause* c) const;
  int32_t label_level(const Clause* c) const;
  void set_aside_inactive(Clause* c, int32_t level, bool release);
  void set_aside_locked(Clause* c, int32_t level, bool release);
  void keep_inactive(Clause* c, int32_t level);
  void delete_clause(Clause* c, bool release);
  void drop_clause(Clause* c);
  void install_clause(Clause* c);
  bool is_unit(const Clause* c) const;
  void sort_watch_order(Clause* c) const;
  bool strengthen(Clause* d, int32_t lit);
  void gather_touched();
  bool propagate_ok();
  void remove_obsolete_learnts();
  void rebuild_var_order();
  void reset_stats();
  void print_stats(bool unsat, double seconds);
  // elimination
  bool resolvent_size(const Clause* p, const Clause* n, int32_t v, uint64_t& size) const;
  int resolve(const Clause* p, const Clause* n, int32_t v, std::vector<int32_t>& out) const;
  Clause* build_resolvent(const Clause* p, const Clause* n, int32_t v, bool& conflict);
  void add_resolvent(Clause* r);
  void eliminate_clause(Clause* c, bool release);
  bool reeliminate_step(VariableEliminationStep* s, bool force, bool& conflict);
  bool reintroduce_clauses(int32_t v);
  void compact_trail();
  int32_t step_pos(int32_t v) const { return elim_step_index_[v]; }
  void pop_level_clauses(int32_t a);

  const DpllPreprocessorConfig* settings_;
  DpllSolver* solver_;
  std::vector<std::vector<Clause*>> occurs_;
  std::vector<uint8_t> dirty_;
  std::vector<int32_t> dirty_list_;
  uint64_t stat_reeliminated_, stat_not_reeliminated_, stat_not_reappeared_, stat_eliminated_vars_,
      stat_elim_calls_, stat_reelim_calls_, stat_removed_clauses_, stat_added_clauses_,
      stat_strengthened_, stat_subsumed_, stat_subsumption_checks_, stat_subsumption_skips_;
  uint64_t sat_trail_head_;
  int32_t reappeared_first_, reappeared_last_;
  int32_t recent_var_base_;
  std::vector<int32_t> occ_counts_;
  std::vector<int32_t> elim_heap_;
  std::vector<int64_t> heap_pos_;
  std::vector<VariableEliminationStep*> rewrite_trail_;
  std::vector<std::vector<Clause*>> elim_pos_clauses_, elim_neg_clauses_;
  std::vector<std::vector<Clause*>> level_clauses_;
  std::vector<int32_t> elim_step_index_;
  std::vector<Clause*> root_units_, level_units_;
  std::vector<Clause*> subsumption_queue_;
  std::vector<VariableEliminationStep*> all_steps_;
  std::vector<bool> frozen_vars_, elim_skip_, touched_;
  int64_t grow_limit_, clause_size_limit_, subsumption_size_limit_;
  std::vector<int32_t> scratch_;
};

}  // namespace tblt

#endif
