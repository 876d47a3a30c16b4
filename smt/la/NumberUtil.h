/* Small tests on Numbers used throughout the linear-arithmetic code. */
#ifndef TESK_SMT_LA_NUMBERUTIL_H
#define TESK_SMT_LA_NUMBERUTIL_H

#include "smt/Number.h"

namespace tblt {
namespace la {

inline bool is_zero(const Number& x) { return x == Number(); }
inline bool is_negative(const Number& x) { return x < Number(); }
inline int sign_of(const Number& x)
{
  const Number zero;
  return x < zero ? -1 : (zero < x ? 1 : 0);
}
inline bool is_integer(const Number& x) { return x.denominator() == Number(1); }
inline Number abs_of(const Number& x) { return is_negative(x) ? -x : x; }
inline Number ceil_of(const Number& x) { return is_integer(x) ? x : x.floor() + Number(1); }
/* The non-negative gcd of two integers, gcd(0, b) = |b|. */
Number gcd(const Number& a, const Number& b);
/* 1 / x, for x not zero. */
inline Number reciprocal(const Number& x) { return Number::inverse(x); }
/* x becomes x / y, for y not zero. */
inline void divide_by(Number& x, const Number& y) { x *= reciprocal(y); }

}  // namespace la
}  // namespace tblt

#endif
