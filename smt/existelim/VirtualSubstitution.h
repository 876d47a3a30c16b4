/* Model-based projection by virtual substitution.

   A variable is removed from a formula by substituting the one test point
   that a model of the formula singles out among the atoms bounding the
   variable: an equality the model satisfies, the greatest satisfied lower
   bound (or the least satisfied upper bound), or an infinite point. Real
   variables take the test points of Loos and Weispfenning (a term, the
   term plus or minus an infinitesimal, plus or minus infinity); the
   substitution rewrites every atom into an equivalent one over the test
   term, so no infinitesimal is ever built. Integer variables take a
   model-guided step of Cooper's method: the test term stands for L times
   the variable (L the least common multiple of its coefficients) and is
   completed by the divisibility constraint L | test term. Boolean
   variables take their model values.

   The projection of a formula under one of its models implies the
   existential closure of the formula over the variables and holds in the
   model. Enumerating models, projecting each and blocking the projection
   gives an equivalent formula.

   Integer variables are handled exactly when the atoms in which they occur
   have integral rest terms (integer variables and coefficients only); in
   atoms that also mention real variables the rounding of the strict bounds
   assumes integral values. */
#ifndef TESK_SMT_EXISTELIM_VIRTUALSUBSTITUTION_H
#define TESK_SMT_EXISTELIM_VIRTUALSUBSTITUTION_H

#include <stdint.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/LinearTermMapper.h"

namespace tblt {

class Environment;

namespace existelim {

/* Term to value: a numeral for an arithmetic term, true or false for a
   Boolean one. */
typedef TermMap ModelMap;

/* What the atoms of a formula say about one variable x, normalised so
   that the coefficient of x is -alpha with alpha positive (1 for a real
   x): equalities alpha x = t, upper bounds alpha x < t (kind greater) and
   lower bounds alpha x > t (kind less). */
struct VariableBounds {
  std::vector<la::LinearRelation> equalities;
  std::vector<la::LinearRelation> upper;
  std::vector<la::LinearRelation> lower;
  /* lcm of the absolute coefficients of an integer x */
  Number L;
  /* lcm of the moduli of the congruences over x */
  Number M;
  /* (modulus, coefficient of x) of every congruence over x */
  std::vector<std::pair<Number, Number>> congruences;
};

struct TestPoint {
  enum Kind {
    EXACT = 0,
    PLUS_INFINITY = 1,
    MINUS_INFINITY = 2,
    PLUS_EPSILON = 3,
    MINUS_EPSILON = 4,
    PLUS_INFINITY_RESIDUE = 5,
    MINUS_INFINITY_RESIDUE = 6
  };
  int kind = MINUS_INFINITY;
  Term* term = nullptr;
};

/* Values of terms under a model map: numerals, sums, products, divisions
   by non-zero values and if-then-else for arithmetic terms; connectives,
   comparisons, equalities and congruences for Boolean ones. A term whose
   value cannot be found (a constant without value, an operator outside
   the list) has none. */
class ModelEvaluator {
 public:
  ModelEvaluator(TermManager* tm, const ModelMap* model) : tm_(tm), model_(model) {}
  bool number(Term* t, Number& out);
  /* 1 true, 0 false, -1 no value */
  int truth(Term* t);

 private:
  TermManager* tm_;
  const ModelMap* model_;
  std::unordered_map<Term*, std::pair<bool, Number>> numbers_;
  std::unordered_map<Term*, int> truths_;
};

class VirtualSubstitutionElim {
 public:
  /* The formula and the variables over the term manager; the exact
     elimination needs the environment form below. */
  VirtualSubstitutionElim(TermManager* tm, Term* formula, const std::vector<Term*>& variables);
  /* Over the environment's term manager; eliminate copies the
     environment's configuration. */
  VirtualSubstitutionElim(Environment* env, Term* formula, const std::vector<Term*>& variables);
  ~VirtualSubstitutionElim();
  VirtualSubstitutionElim(const VirtualSubstitutionElim&) = delete;
  VirtualSubstitutionElim& operator=(const VirtualSubstitutionElim&) = delete;

  /* The projection under a model that holds every variable (and every
     other free arithmetic constant) of the formula. */
  Term* project_model(const ModelMap& model);
  /* A formula without the variables equivalent to their existential
     closure: the disjunction of the projections of models enumerated in a
     private environment, each projection blocked before the next check.
     Raises an error when a check ends undecided or when a projection does
     not hold in the model it was made from (the enumeration would not
     move on). Needs the environment form of the constructor. */
  Term* eliminate();
  Term* project_formula(std::vector<Term*>& variables, Term* formula, const ModelMap& model);
  /* A cube: terms with bit 0 set for a negated literal. */
  Term* project_cube(std::vector<Term*>& variables, std::vector<uintptr_t>& cube, const ModelMap& model);

  static size_t dag_size(TermManager* tm, Term* t);

  /* The bound collection and test-point operations, public for tests. */
  bool collect_bounds(Term* x, Term* formula, VariableBounds& bounds);
  void collect_atom(Term* x, Term* atom, bool negated, VariableBounds& bounds);
  TestPoint choose_test_point(bool lower, Term* x, const Number& value, const VariableBounds& bounds,
                              const ModelMap& model);
  Term* substitute(Term* formula, Term* x, const TestPoint& point, const Number& L);
  Term* substitute_atom(Term* atom, Term* x, const TestPoint& point, const Number& L);
  /* L | test term for exact and residue points (true when L is 1, folded
     for a numeral), none for the others. */
  Term* divisibility_constraint(const Number& L, const TestPoint& point);

 private:
  bool is_integer(Term* x) const { return x->get_type() == tm_->int_type; }
  bool is_bool(Term* x) const { return x->get_type() == tm_->bool_type; }
  bool is_linear_atom(Term* t) const;
  bool is_congruence(Term* t, Number* modulus = nullptr) const;
  static bool occurs(Term* x, Term* t);
  void collect_linear(Term* x, Term* atom, bool negated, VariableBounds& bounds);
  void collect_congruence(Term* x, Term* atom, VariableBounds& bounds);
  Term* rest_term(Term* x, const la::LinearRelation& r);
  Term* scaled_rest_term(Term* x, const la::LinearRelation& r, const Number& L);
  Number coefficient_of(Term* x, const la::LinearRelation& r);
  Term* relation_atom(const la::LinearRelation& r);
  Term* linear_rule(Term* atom, Term* x, const TestPoint& point, const Number& L);
  Term* congruence_rule(Term* atom, Term* x, const TestPoint& point, const Number& L);
  Term* rebuild(Term* t, TermList& args);
  Term* nnf(Term* t);
  Term* model_value(Term* x, const ModelMap& model);

  Environment* env_ = nullptr;
  TermManager* tm_;
  Term* formula_;
  std::vector<Term*> variables_;
  la::LinearTermMapper mapper_;
};

}  // namespace existelim
}  // namespace tblt

#endif
