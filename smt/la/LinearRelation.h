/* An arithmetic atom or term as the linear-arithmetic components see it:
   lhs kind rhs over LA variables, with the term it was made from. For the
   kind NONE the relation describes a term: term = lhs - rhs. */
#ifndef TESK_SMT_LA_LINEARRELATION_H
#define TESK_SMT_LA_LINEARRELATION_H

#include <iosfwd>
#include <string>

#include "smt/Number.h"
#include "smt/la/LinearConstraint.h"

namespace tblt {

class Term;

namespace la {

class LinearRelation {
 public:
  enum Kind { NONE = -1, LT = 0, LE = 1, EQ = 2, NE = 3, GE = 4, GT = 5 };

  bool is_trivially_true() const;
  bool is_trivially_false() const;
  std::string to_string() const;

  Term* term = nullptr;
  bool negated = false;
  int32_t kind = NONE;
  LinearConstraint lhs;
  Number rhs;
};

/* The kind of the negated relation; EQ outside -1..5. */
int negate_kind(int kind);
/* The kind after swapping the sides (or scaling by a negative number);
   EQ outside 0..5. */
int reverse_kind(int kind);

std::ostream& operator<<(std::ostream& out, const LinearRelation& r);

}  // namespace la
}  // namespace tblt

#endif
