/* The value helpers the integer solver's branch and bound, equality
   elimination and model queries share: the factory of the internal
   branch-and-bound simplex, its model and delta values rounded to integers
   when the model state asks for it, the cached relations of constraint
   ids, the integrality test of a variable's definition, the substitution
   cache and the numeral cache.

   Model states: 0 no model; 1 and 2 the main simplex; 3 the internal
   branch and bound found an integral model (its values are used as they
   are); 4 it ended otherwise (integer values are rounded). */
#ifndef TESK_SMT_LAZ_SOLVERVALUES_H
#define TESK_SMT_LAZ_SOLVERVALUES_H

#include <stdint.h>

#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/la/DeltaValue.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/Solver.h"
#include "smt/laz/DiophantineTableau.h"

namespace tblt {
namespace laz {

/* The nearest integer, a fractional part of exactly one half rounding
   down (5/2 gives 2, -5/2 gives -3). */
Number round_model_value(const Number& v);
/* The nearest integer of r + k*delta (delta a positive infinitesimal),
   from its delta floor; one half exactly rounds down. A finite value. */
la::DeltaValue round_delta_value(const la::DeltaValue& v);

class SolverValues {
 public:
  /* None of the three is owned. */
  SolverValues(TermManager* tm, la::LinearTermMapper* mapper, DiophantineTableau* tableau)
      : term_manager_(tm), mapper_(mapper), dioph_(tableau), model_state_(0), bb_simplex_(nullptr)
  {
  }
  virtual ~SolverValues() {}
  SolverValues(const SolverValues&) = delete;
  SolverValues& operator=(const SolverValues&) = delete;

  /* A new simplex for the internal branch and bound, without proofs; the
     caller owns it. */
  virtual la::Solver* make_bb_simplex();
  la::Solver* make_bb_solver() { return make_bb_simplex(); }

  /* The value of var in the branch-and-bound simplex; false (out
     untouched) when it keeps none. Outside state 3 a non-integral value of
     a saved fresh variable or of an Int-sorted variable is rounded. */
  bool get_bb_model_value(int32_t var, Number& out) const;
  /* The same for the delta value; a value fixed in
     abstract_group_values_ comes first. */
  bool get_bb_delta_value(int32_t var, la::DeltaValue& out) const;
  /* The relation of an id, copied from the mapper at the first call. */
  la::LinearRelation& get_relation(int32_t id);
  /* Whether the variable's definition is integral: both arguments of its
     two-argument term are Int, or its relation has an integral
     right-hand side and only Int variables with integer coefficients. */
  bool is_integral_definition(int32_t var);
  /* The id equality substitution made of a constraint (0 when it found
     the result infeasible), -1 when there is none. */
  int32_t lookup_substitution(int32_t id) const;
  /* The numeral term of a value, made once. */
  Term* get_numeral(const Number& value);

  TermManager* term_manager_;
  la::LinearTermMapper* mapper_;
  DiophantineTableau* dioph_;
  int32_t model_state_;
  la::Solver* bb_simplex_;  // set by the branch and bound's owner
  HashTable<int32_t, la::LinearRelation> relations_;
  HashTable<int32_t, int32_t> subst_cache_;
  HashTable<int32_t, Number> abstract_group_values_;
  HashTable<Number, Term*, NumberHash> numerals_;

 private:
  bool has_int_term(int32_t var) const;
};

}  // namespace laz
}  // namespace tblt

#endif
