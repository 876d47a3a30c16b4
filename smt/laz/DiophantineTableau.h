/* A set of linear equations over integer variables, solved over the
   integers by eliminating one variable at a time.

   Each elimination step turns one pending equation into the definition of
   its variable of smallest absolute coefficient (the variable's coefficient
   becomes -1: the equation states that the variable equals the rest); when
   fractions remain, a fresh integer variable takes them up and a residual
   equation stays pending. Definitions are substituted into the pending
   equations and never rewritten. An equation whose constant is not a
   multiple of the gcd of its coefficients has no integer solution: it
   becomes the conflict equation and the tableau reports failure by its
   result (never by an exception).

   An equation given under id n carries the label term 1*x(-n), so every
   derived equation records the multipliers of the input equations it was
   made of.

   The incremental tableau (equality elimination) runs the elimination at
   every add_equation and undoes one add with retract_last_equation; the
   batch tableau (cuts) is reset, filled, and solved once. */
#ifndef TESK_SMT_LAZ_DIOPHANTINETABLEAU_H
#define TESK_SMT_LAZ_DIOPHANTINETABLEAU_H

#include <stdint.h>

#include <iosfwd>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/TerminationTest.h"
#include "smt/la/LinearConstraint.h"
#include "smt/laz/FreshVarProvider.h"

namespace tblt {
namespace laz {

using la::LinearConstraint;

class DiophantineTableau {
 public:
  /* A pivot candidate: the coefficient (signed) of the variable in the
     equation when the entry was made. Entries are never updated: a
     changed equation gets a new entry and the old one goes stale. */
  struct QueueEntry {
    Number coeff;
    int32_t var;
    int32_t eq_id;
  };

  DiophantineTableau(FreshVarProvider* provider, bool incremental);
  /* Releases no fresh variable: the provider reclaims its own. */
  ~DiophantineTableau();
  DiophantineTableau(const DiophantineTableau&) = delete;
  DiophantineTableau& operator=(const DiophantineTableau&) = delete;

  /* Polled before every elimination step; may throw
     TerminationTest::terminated, which passes through. */
  void set_termination_test(TerminationTest* test) { termination_test = test; }

  /* Stores c (integer coefficients and constant) under id, replacing what
     was stored there, with its label term. The incremental tableau applies
     its definitions first and runs the elimination; false when the
     equation or one rewritten meanwhile has no integer solution. */
  bool add_equation(int32_t id, const LinearConstraint& c);
  /* Runs the elimination (the batch tableau first queues every stored
     equation); true when no conflict was found, and at once with nothing
     to do. */
  bool solve();
  bool has_equation(int32_t id) const { return equations.find(id) != nullptr; }
  /* The id the next retraction undoes, 0 when there is none. */
  int32_t last_equation_id() const;
  /* Undoes the last add_equation completely (its derived equations,
     definitions and fresh variables) and returns its id; 0, doing
     nothing, when there is none. Equations are only added to a
     consistent tableau, so the tableau is consistent afterwards. */
  int32_t retract_last_equation();
  /* Empties the batch tableau for its next use, releasing its fresh
     variables last first. */
  void reset();

  bool is_fresh_var(int32_t var, bool use_saved) const;
  bool is_substituted(int32_t var) const { return substituted_vars.find(var) != nullptr; }
  bool is_consistent() const { return consistent; }
  const LinearConstraint& get_conflict_equation() const { return conflict; }

  /* The ids (and multipliers) of the input equations behind the conflict
     equation, by ascending label variable; appended to. */
  void get_conflict_explanation(std::vector<int32_t>& ids, std::vector<Number>* coeffs) const;
  /* out = in with every eliminated variable replaced; whether any was. */
  bool apply_substitutions(const LinearConstraint& in, LinearConstraint& out) const;
  /* out = in with every eliminated variable replaced, without its label
     terms and divided by the gcd of its coefficients; the label ids (and
     multipliers) go to ids (and coeffs), the gcd to gcd_out. Whether any
     variable was replaced. */
  bool substitute_and_normalize(const LinearConstraint& in, LinearConstraint& out, std::vector<int32_t>& ids,
                                Number* gcd_out, std::vector<Number>* coeffs) const;
  /* Copies the current definitions and fresh variables aside. */
  void save_substitutions();
  /* Rewrites c with the saved definitions and drops its labels. */
  bool apply_saved_substitutions(LinearConstraint& c) const;
  /* Adds to out what var equals by the saved definitions; false (out
     untouched) when var has none. */
  bool get_saved_definition(int32_t var, LinearConstraint& out) const;

  /* The tableau as text, for debugging. */
  std::ostream& print(std::ostream& out) const;
  void dump() const;

  /* Files the pivot candidate of an equation (its first term of smallest
     absolute nonzero coefficient among the non-label terms). */
  void queue_equation(const LinearConstraint& eq, int32_t id);
  void build_var_queue();
  bool process_var_queue();
  /* Turns E into the definition of x and returns the residual equation;
     fresh is the fresh variable drawn, or 0. */
  LinearConstraint make_definition(int32_t x, LinearConstraint& E, int32_t& fresh);
  bool eliminate_var(int32_t x, int32_t e, const LinearConstraint& E);

  FreshVarProvider* provider;
  /* fresh variables in drawing order; an entry below 1 marks the level of
     an added equation */
  std::vector<int32_t> fresh_stack;
  HashTable<int32_t> fresh_vars;
  HashTable<int32_t, LinearConstraint> equations;
  HashTable<int32_t, int32_t> substituted_vars;  // variable -> defining equation
  HashTable<int32_t, int32_t> substituted_eqs;   // defining equation -> variable
  std::vector<QueueEntry> var_queue;             // a heap, smallest first
  bool consistent;
  LinearConstraint conflict;
  const bool incremental;
  std::vector<int32_t> equations_stack;
  size_t retraction_position;
  HashTable<int32_t, LinearConstraint> saved_definitions;
  HashTable<int32_t> saved_fresh_vars;
  TerminationTest* termination_test;

 private:
  void push_entry(const Number& coeff, int32_t var, int32_t id);
  void forget_equation(int32_t id);
};

/* Files the pivot candidate of a row of the tableau under the row's index
   (the tableau's own queue_equation). */
inline void push_row_pivot(DiophantineTableau& tableau, const LinearConstraint& row, int32_t row_index)
{
  tableau.queue_equation(row, row_index);
}

}  // namespace laz
}  // namespace tblt

#endif
