#include "smt/existelim/NumberOps.h"

#include <gmp.h>

#include "smt/la/NumberUtil.h"

namespace tblt {

Number lcm(const Number& a, const Number& b)
{
  mpz_t x, y;
  mpz_init(x);
  mpz_init(y);
  a.get_mpz(x);
  b.get_mpz(y);
  mpz_lcm(x, x, y);
  Number r;
  r.assign_mpz_integer(x);
  mpz_clear(x);
  mpz_clear(y);
  r.normalize();
  return r;
}

Number abs(const Number& n) { return la::abs_of(n); }

}  // namespace tblt
