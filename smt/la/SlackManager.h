/* Slack variables of atoms over combinations of several variables, and
   the registration of atoms as bounds with the simplex.

   Each distinct left-hand combination gets one slack s with the equation
   s = combination (told to the simplex under a negative equation id);
   atoms over the same combination share it, atoms over its negation use
   -s. Atoms over a single variable with coefficient +-1 need no slack
   (with proofs, equalities and disequalities always get one). */
#ifndef TESK_SMT_LA_SLACKMANAGER_H
#define TESK_SMT_LA_SLACKMANAGER_H

#include <stdint.h>

#include <vector>

#include "smt/HashTable.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/LinearRelation.h"

namespace tblt {
namespace la {

class LinearTermMapper;
class Solver;

class SlackManager {
 public:
  explicit SlackManager(LinearTermMapper* mapper);
  ~SlackManager();
  SlackManager(const SlackManager&) = delete;
  SlackManager& operator=(const SlackManager&) = delete;

  void set_proof_mode(bool on) { proof_mode_ = on; }
  /* 0 (no slack needed), s > 0 (the slack of the left-hand side) or -s
     (the slack s of its negation). */
  int32_t get_slack(int32_t atom, const LinearRelation& rel);
  void retract_atom(Solver* solver, int32_t atom);
  const LinearConstraint& get_definition(int32_t slack) const { return *slack_defs_.find(slack)->value; }
  int32_t get_equation_id(int32_t slack) const { return slack_eq_ids_.find(slack)->value; }
  bool is_slack(int32_t v) const { return slack_defs_.find(v) != nullptr; }
  /* The slack of a combination: s, -s when it stands for the negated
     combination, 0 when there is none. */
  int32_t find_slack(const LinearConstraint& c) const;
  std::vector<int32_t> slack_vars() const;
  const std::vector<int32_t>& atom_vars() const { return atom_vars_; }
  void add_atom_var(int32_t id);
  void prune_atom_vars(int32_t m);

  /* Registers the atom as a bound with the simplex; false when the solver
     knew the atom id already. */
  bool push_atom_bounds(Solver& solver, int32_t atom, const LinearRelation& rel, bool integer);
  bool push_atom(Solver& solver, int32_t atom, const LinearRelation& rel)
  {
    return push_atom_bounds(solver, atom, rel, is_integer_atom(rel));
  }
  bool is_integer_atom(const LinearRelation& rel) const;

 private:
  LinearTermMapper* mapper_;
  HashTable<int32_t, int32_t> slack_eq_ids_;
  HashTable<int32_t, int32_t> atom_slacks_;
  HashTable<int32_t, LinearConstraint*> slack_defs_;
  HashTable<const LinearConstraint*, int32_t, LinearConstraintPtrHash, LinearConstraintPtrEqual> comb_slacks_;
  int32_t next_eq_id_;
  bool proof_mode_;
  std::vector<int32_t> atom_vars_;
};

}  // namespace la
}  // namespace tblt

#endif
