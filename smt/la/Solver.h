/* The general simplex solver of linear arithmetic over the rationals
   extended by a positive infinitesimal delta.

   Its problem is a set of equations, each defining one (slack) variable as
   a combination of others (the rows of the tableau), and bound constraints
   on single variables (x >= b, x = b, x <= b, x != b), registered once
   under a caller-chosen index and then asserted and retracted in stack
   order. check() decides the asserted bounds with a greedy simplex that
   falls back to Bland's rule; full_check() adds the disequalities and the
   range implications and commits or rolls back the assignment.

   Inconsistency is reported by results and by the explanation in
   conflict_ (with a proof in conflict_proof_ when proofs are on), never by
   exceptions. The debug lines (debug level above 0) go to debug_out_, the
   standard error stream unless set otherwise. */
#ifndef TESK_SMT_LA_SOLVER_H
#define TESK_SMT_LA_SOLVER_H

#include <stdint.h>

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/la/DeltaValue.h"
#include "smt/la/LaProof.h"
#include "smt/la/LazyIdSet.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/Tableau.h"

namespace tblt {

class TerminationTest;

namespace la {

class Solver {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* Constraint kinds and flags of a ConstraintRecord. */
  enum {
    LOWER = 1,
    EQUALITY = 2,
    UPPER = 3,
    DISEQUALITY = 4,
    KIND_MASK = 0x0f,
    INACTIVE = 0x10,
    INTERNAL = 0x20,
    IMPLIED = 0x40
  };

  struct ConstraintRecord {
    int32_t var = 0;
    DeltaValue bound;
    uint8_t flags = 1;
    int kind() const { return flags & KIND_MASK; }
  };
  struct BoundRecord {
    int32_t constraint_index;
    bool is_upper;
    DeltaValue lower;
    DeltaValue upper;
  };
  typedef std::vector<BoundRecord> BoundStack;
  struct StackEntry {
    int32_t constraint_index;
    int32_t var;
  };
  struct ImpliedEntry {
    int32_t constraint_index = 0;
    std::vector<int32_t> explanation;
    uint64_t depth = 0;
  };
  typedef std::vector<DeltaValue> Assignment;

  Solver(bool proofs_enabled, int32_t debug_level);
  virtual ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  /* Extension hooks; the defaults are the behaviour of the system. */
  virtual int set_opt_search(void* search, int32_t var);
  virtual int clear_opt_search();
  virtual int opt_search_hook(void* search, int32_t mode);
  virtual void after_check(bool* result);
  virtual bool after_disequality_check(bool satisfied, Assignment* snapshot,
                                       std::vector<int32_t>& saved_changed);
  virtual bool explain_bound(int32_t var, Assignment& a, bool upper, bool positive);
  virtual void adjust_model_delta(Number* delta);

  /* ---- registration (before or after activation) ---- */
  void add_lower_bound(int32_t index, int32_t var, const DeltaValue& b) { add_constraint(index, var, b, LOWER); }
  void add_equality(int32_t index, int32_t var, const DeltaValue& b) { add_constraint(index, var, b, EQUALITY); }
  void add_upper_bound(int32_t index, int32_t var, const DeltaValue& b) { add_constraint(index, var, b, UPPER); }
  void add_disequality(int32_t index, int32_t var, const DeltaValue& b)
  {
    add_constraint(index, var, b, DISEQUALITY);
  }
  void add_constraint(int32_t index, int32_t var, const DeltaValue& b, int kind);
  void remove_constraint(int32_t index);
  ConstraintRecord& find_constraint(int32_t index);
  /* Whether the index is a registered bound constraint or a told
     equation. */
  bool knows(int32_t index) const
  {
    return constraints_.find(index) != nullptr || told_equations_.find(index) != nullptr;
  }
  bool has_constraint(int32_t index) const { return constraints_.find(index) != nullptr; }
  bool has_equation(int32_t id) const { return told_equations_.find(id) != nullptr; }
  void tell_equation(int32_t id, const LinearConstraint& row);
  void remove_equation(int32_t id, int32_t defined_var);
  bool activate();

  /* ---- values ---- */
  DeltaValue evaluate_row(const LinearConstraint& row, const Assignment& a, bool skip_defined) const;
  void set_nonbasic_values(int32_t x, const DeltaValue& v, const DeltaValue& w);
  bool get_value(int32_t x, DeltaValue& out);
  bool values_equal(int32_t a, int32_t b);
  bool floor_value(int32_t x, Number& out);
  bool get_model_value(int32_t x, Number& out) const;
  void get_lower_bound(int32_t x, DeltaValue& out) { out = bounds(x).back().lower; }
  void get_upper_bound(int32_t x, DeltaValue& out) { out = bounds(x).back().upper; }

  /* ---- assertion and backtracking ---- */
  bool push_constraint(int32_t index);
  bool push_lower_bound(int32_t index, const DeltaValue* override_bound, bool no_trail);
  bool push_upper_bound(int32_t index, const DeltaValue* override_bound, bool no_trail);
  bool push_equality_bound(int32_t index);
  bool push_diseq_bound(int32_t index);
  int32_t pop_constraint();
  void explain_conflict(int32_t b, const DeltaValue& v, Assignment& a);
  /* A counted reference to the hypothesis of a side of the constraint. */
  LaProof* get_hypothesis(int32_t index, bool lower_side);

  /* ---- accessors ---- */
  const std::vector<StackEntry>& constraint_stack() const { return constraint_stack_; }
  std::vector<StackEntry>::const_iterator constraint_stack_begin() const { return constraint_stack_.begin(); }
  std::vector<StackEntry>::const_iterator constraint_stack_end() const { return constraint_stack_.end(); }
  /* The proof of the last conflict, with one more reference. */
  LaProof* get_conflict_proof();
  /* The proof of an implied constraint (id < 0: of the implication handed
     out last), with one more reference, or null. */
  LaProof* get_implication_proof(int32_t id);
  void clear_value_cache();
  const std::vector<int32_t>& conflict() const { return conflict_; }
  bool in_conflict() const { return in_conflict_; }
  /* The next implication not yet handed out, or null. */
  const ImpliedEntry* get_next_implied();
  BoundStack& bounds(int32_t x);
  const Tableau& tableau() const { return tableau_; }
  Tableau& tableau() { return tableau_; }

  /* ---- statistics and debug output ---- */
  void print_stats(std::ostream& out);
  void get_stats(std::vector<std::pair<std::string, std::string>>& out);
  void dump_smtlib(std::ostream& out);
  void dump_smtlib();
  void print_debug_status(std::ostream& out);
  void print_debug_status();
  void set_debug_stream(std::ostream* out) { debug_out_ = out; }

  /* ---- the search ---- */
  bool check(Assignment& a);
  int32_t select_leaving(Assignment& a, int64_t iteration);
  int32_t select_entering(Assignment& a, int32_t b, bool increase, int64_t iteration);
  void pivot_and_update(int32_t b, int32_t e, const DeltaValue& t, Assignment& a);
  void update(int32_t x, const DeltaValue& v, Assignment& a);
  void recompute_row_values(const LinearConstraint& row, const std::vector<int32_t>& restored);
  bool full_check(bool partial);
  void set_termination_test(TerminationTest* t) { termination_test_ = t; }

  /* ---- disequalities ---- */
  bool do_check_disequalities();
  /* Gives every disequality a side with a temporary bound; false (with no
     temporary bound left) when the disequalities cannot all be met. */
  bool choose_disequality_sides(std::vector<int32_t>& pushed, const DeltaValue& step);
  bool push_disequality_sides(const std::vector<LinearConstraint>& terms, std::vector<int32_t>& pushed);
  bool satisfy_disequalities();

  /* ---- implications ---- */
  std::vector<int32_t>& push_implied(int32_t index, uint64_t depth);
  std::vector<int32_t>& get_var_constraints(int32_t x);
  void try_trivial_implications(int32_t k, const ConstraintRecord& r, bool upper_push);
  bool try_range_implications(int32_t x);
  void explain_range_implication(const LinearConstraint& row, int mode, std::vector<int32_t>& e, LaProof** p);

  /* ---- models ---- */
  void build_model(const std::vector<LinearConstraint>& terms);

  int32_t debug_level_;
  std::vector<BoundStack> var_bounds;
  Assignment saved_beta_;
  Assignment cur_beta_;
  std::vector<int32_t> changed_vars_;
  bool model_integral_;
  Tableau tableau_;
  bool activated_;
  bool in_conflict_;
  int32_t deduction_level_;
  int64_t pivoting_greedy_threshold_;
  int64_t var_count_estimate_;
  std::vector<int32_t> conflict_;
  HashTable<int32_t> told_equations_;
  HashTable<int32_t, ConstraintRecord> constraints_;
  std::vector<StackEntry> constraint_stack_;
  int64_t num_pushed_;
  std::vector<int32_t> diseqs_;
  std::vector<std::vector<int32_t>> var_constraints_;
  std::vector<uint8_t> var_constraints_present_;
  uint64_t var_constraints_count_;
  std::vector<ImpliedEntry> implied_;
  size_t implied_pos_;
  size_t implied_count_;
  LazyIdSet expl_seen_;
  LazyIdSet touched_vars_;
  HashTable<int32_t, Number> model_values_;
  int32_t num_pivots_;
  std::vector<int32_t> violated_basic_;
  Number pivot_inverse_;
  bool remove_unconstrained_;
  LazyIdSet interface_vars_;
  bool proofs_enabled_;
  HashTable<int32_t, LaProof*> hyp_proofs_;
  std::vector<std::pair<int32_t, LaProof*>> implied_proofs_;
  LaProof* conflict_proof_;
  HashTable<int32_t, DeltaValue> eliminated_values_;
  TerminationTest* termination_test_;
  std::vector<int32_t> model_temp_bounds_;
  std::vector<int32_t> diseq_temp_bounds_;
  std::ostream* debug_out_;

 private:
  DeltaValue& val(Assignment& a, int32_t x);
  int64_t greedy_threshold() const
  {
    return pivoting_greedy_threshold_ != 0 ? pivoting_greedy_threshold_ : var_count_estimate_;
  }
  bool out_of_bounds(int32_t x, const DeltaValue& v);
  /* The index of the topmost record of x's stack with that is_upper. */
  int32_t bound_index(int32_t x, bool upper);
  ConstraintRecord& record_of(int32_t index);
  void set_conflict_proof(LaProof* p);
  bool push_bound(int32_t index, const DeltaValue* override_bound, bool no_trail, bool upper);
  void pop_bound_stack(int32_t x, int32_t index);
  void release_proofs();
  std::vector<int32_t> pruned_;
};

/* "{ <index,is_upper,lower,upper> ; ... } " from the newest record down. */
std::string bounds_to_string(const Solver::BoundStack& stack);

}  // namespace la
}  // namespace tblt

#endif
