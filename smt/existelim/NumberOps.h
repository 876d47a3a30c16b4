/* Number helpers of the projections: least common multiple and absolute
   value. */
#ifndef TESK_SMT_EXISTELIM_NUMBEROPS_H
#define TESK_SMT_EXISTELIM_NUMBEROPS_H

#include "smt/Number.h"

namespace tblt {

/* The least common multiple of the numerators of a and b, never negative,
   0 when either is 0. Denominators are not read: both should be integers. */
Number lcm(const Number& a, const Number& b);
/* The absolute value, normalised. */
Number abs(const Number& n);

}  // namespace tblt

#endif
