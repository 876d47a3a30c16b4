#include "smt/laz/ConstraintOps.h"

#include <gmp.h>

#include <ostream>
#include <utility>

#include "smt/la/NumberUtil.h"

namespace tblt {
namespace laz {

namespace {

/* A GMP integer released with its scope. */
struct Mpz {
  Mpz() { mpz_init(v); }
  ~Mpz() { mpz_clear(v); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_t v;
};

Number from_mpz(const mpz_t v)
{
  Number r;
  r.assign_mpz_integer(v);
  return r;
}

}  // namespace

void add_term(LinearConstraint& c, int32_t var, const Number& coeff) { c.add_to(var, coeff); }

void drop_constant(LinearConstraint& c)
{
  if (!c.has_constant()) return;
  LinearConstraint bare;
  bare.entries = std::move(c.entries);
  c = std::move(bare);
}

void add_to_constant(LinearConstraint& c, const Number& value)
{
  if (!c.has_constant()) {
    c.set_constant(value);
    return;
  }
  Number k = c.constant();
  k += value;
  if (la::is_zero(k))
    drop_constant(c);
  else
    c.set_constant(k);
}

void substitute(LinearConstraint& c, int32_t var, const LinearConstraint& def)
{
  const Number k = c.coef_of(var);
  c.substitute(var, def);
  if (!def.has_constant()) return;
  Number add = def.constant();
  add *= k;
  if (c.has_constant()) add += c.constant();
  c.set_constant(add);
}

void add_scaled(LinearConstraint& c, const LinearConstraint& other, const Number& factor)
{
  LinearConstraint t(other);
  t.multiply(factor);
  for (const LinearConstraint::Entry& e : c.entries)
    if (!la::is_zero(e.coef)) t.add_to(e.var, e.coef);
  if (c.has_constant()) {
    Number k = c.constant();
    if (t.has_constant()) k += t.constant();
    if (la::is_zero(k))
      drop_constant(t);
    else
      t.set_constant(k);
  }
  c = std::move(t);
}

bool has_no_integer_solution(const LinearConstraint& e)
{
  Mpz g, x;
  for (const LinearConstraint::Entry& t : e.entries) {
    if (t.var < 0 || la::is_zero(t.coef)) continue;
    t.coef.get_mpz(x.v);
    mpz_gcd(g.v, g.v, x.v);
    if (mpz_cmp_ui(g.v, 1) == 0) return false;
  }
  const bool nonzero_constant = e.has_constant() && !la::is_zero(e.constant());
  if (mpz_sgn(g.v) == 0) return nonzero_constant;
  if (!nonzero_constant) return false;
  e.constant().get_mpz(x.v);
  return mpz_divisible_p(x.v, g.v) == 0;
}

std::string to_string(const LinearConstraint& c) { return LinearConstraint::to_string(c, true); }

std::ostream& operator<<(std::ostream& out, const LinearConstraint& c) { return out << to_string(c); }

Number split_integer_part(Number& v)
{
  Number q = v.floor();
  if (v.is_small_form() && la::is_negative(v) && !(q == v)) q += 1L;
  v -= q;
  return q;
}

Number rational_gcd(const Number& a, const Number& b)
{
  if (la::is_zero(a)) return la::abs_of(b);
  if (la::is_zero(b)) return la::abs_of(a);
  Mpz na, nb, da, db;
  a.get_mpz(na.v);
  b.get_mpz(nb.v);
  a.denominator().get_mpz(da.v);
  b.denominator().get_mpz(db.v);
  mpz_gcd(na.v, na.v, nb.v);
  mpz_lcm(da.v, da.v, db.v);
  return from_mpz(na.v) / from_mpz(da.v);
}

}  // namespace laz
}  // namespace tblt
