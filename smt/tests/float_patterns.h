/* Random floating-point bit patterns for the tests, weighted toward the
   cases that break arithmetic: zeros, subnormals, the smallest and largest
   exponents, infinities, NaNs, fractions of all ones, and pairs whose
   exponents lie close together (cancellation, carries, ties). */
#ifndef TESK_SMT_TESTS_FLOAT_PATTERNS_H
#define TESK_SMT_TESTS_FLOAT_PATTERNS_H

#include <stdint.h>

#include <random>

namespace float_patterns {

struct Format {
  unsigned e, s;
};

inline uint64_t make(unsigned e, unsigned s, bool sign, uint64_t exp, uint64_t frac)
{
  return ((uint64_t)sign << (e + s)) | (exp << s) | frac;
}

inline uint64_t random_exponent(std::mt19937_64& g, unsigned e)
{
  const uint64_t max = ((uint64_t)1 << e) - 1;
  const uint64_t bias = max >> 1;
  switch (g() % 8) {
    case 0: return 0;
    case 1: return max;
    case 2: return 1 + g() % 2;
    case 3: return max - 1 - g() % 2;
    case 4: return bias - 2 + g() % 5;
    default: return g() % (max + 1);
  }
}

inline uint64_t random_fraction(std::mt19937_64& g, unsigned s)
{
  const uint64_t all = ((uint64_t)1 << s) - 1;
  switch (g() % 7) {
    case 0: return 0;
    case 1: return 1 + g() % 3;
    case 2: return all;
    case 3: return all - g() % 4;
    case 4: return (uint64_t)1 << (s - 1);
    case 5: return (g() & all) & ~(((uint64_t)1 << (g() % s)) - 1);  // trailing zeros
    default: return g() & all;
  }
}

inline uint64_t random_pattern(std::mt19937_64& g, Format f)
{
  return make(f.e, f.s, g() & 1, random_exponent(g, f.e), random_fraction(g, f.s));
}

/* A second operand: half of the time with an exponent within s + 4 of
   the first's. */
inline uint64_t random_partner(std::mt19937_64& g, Format f, uint64_t a)
{
  if (g() % 2 == 0) return random_pattern(g, f);
  const uint64_t max = ((uint64_t)1 << f.e) - 1;
  const int64_t a_exp = (int64_t)((a >> f.s) & max);
  int64_t exp = a_exp + (int64_t)(g() % (2 * f.s + 9)) - (int64_t)(f.s + 4);
  if (exp < 0) exp = 0;
  if (exp > (int64_t)max) exp = (int64_t)max;
  return make(f.e, f.s, g() & 1, (uint64_t)exp, random_fraction(g, f.s));
}

}  // namespace float_patterns

#endif
