/* Operations of the integer solver on linear combinations.

   An equation of the Diophantine tableau is a tblt::la::LinearConstraint
   read as sum + constant = 0. Terms with a negative variable -id are label
   terms: they record the multiplier of input equation id and take part in
   every addition and scaling, but never in the gcd test. The constant may
   be present with the value 0; the text form then writes it. */
#ifndef TESK_SMT_LAZ_CONSTRAINTOPS_H
#define TESK_SMT_LAZ_CONSTRAINTOPS_H

#include <stdint.h>

#include <iosfwd>
#include <string>

#include "smt/Number.h"
#include "smt/la/LinearConstraint.h"

namespace tblt {
namespace laz {

using la::LinearConstraint;

/* Adds coeff to the coefficient of var (nothing for 0); a term whose sum
   is 0 is erased. */
void add_term(LinearConstraint& c, int32_t var, const Number& coeff);

/* Adds value to the constant. An absent constant becomes a copy of value,
   even when value is 0; a present one becomes absent when the sum is 0. */
void add_to_constant(LinearConstraint& c, const Number& value);

/* Removes the constant (when there is one). */
void drop_constant(LinearConstraint& c);

/* Reads def as var = the rest of def (var's term in def is ignored) and
   replaces var in c by it: c must have a term for var with a nonzero
   coefficient k; k times def's constant is added to c's constant, which
   stays present even when the sum is 0. */
void substitute(LinearConstraint& c, int32_t var, const LinearConstraint& def);

/* c becomes c + factor * other. */
void add_scaled(LinearConstraint& c, const LinearConstraint& other, const Number& factor);

/* Whether the equation e (integer coefficients and constant) fails the gcd
   test: with g the gcd of the nonzero coefficients of its non-label terms,
   true when g is 0 and the constant is not 0, or when the constant is not
   a multiple of g. */
bool has_no_integer_solution(const LinearConstraint& e);

/* "3*x1 + -2*x4 + 5 = 0"; "EMPTY" for no term and no constant. Every term
   is written, labels and zero coefficients included. */
std::string to_string(const LinearConstraint& c);
std::ostream& operator<<(std::ostream& out, const LinearConstraint& c);

/* Returns an integer q and leaves f = v - q in v, |f| < 1: for a value in
   the small form q is truncated toward zero (f has the sign of v), for a
   value in the big form q is the floor (f is not negative). */
Number split_integer_part(Number& v);

/* The gcd of two rationals: the gcd of the numerators over the least
   common multiple of the denominators; the integer gcd for integers,
   gcd(a, 0) = |a|. */
Number rational_gcd(const Number& a, const Number& b);

}  // namespace laz
}  // namespace tblt

#endif
