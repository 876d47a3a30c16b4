/* Simplifiers of the Boolean connectives, if-then-else, arithmetic,
   comparisons, uninterpreted-function arguments and arrays, with the
   linear forms they share. */
#include <gmp.h>

#include <algorithm>
#include <map>

#include "smt/TermManager.h"
#include "smt/simp/Simplifiers.h"

namespace tblt {
namespace termsimpl {

namespace {

bool numeral(TermManager* tm, const Term* t, Number* v = nullptr)
{
  return tm->is_number(t->symbol, v);
}

/* One of the terms is the negation of the other. */
bool complementary(TermManager* tm, const Term* a, const Term* b)
{
  if (a->symbol == b->symbol) return false;
  return (a->symbol == tm->not_symbol && a->arg(0) == b) ||
         (b->symbol == tm->not_symbol && b->arg(0) == a);
}

Term* plain2(TermManager* tm, Symbol* s, Term* a, Term* b)
{
  TermList args = {a, b};
  return tm->make_term(s, args);
}

Term* plain1(TermManager* tm, Symbol* s, Term* a)
{
  TermList args = {a};
  return tm->make_term(s, args);
}

bool is_int_type(TermManager* tm, Type* a, Type* b)
{
  return tm->get_common_supertype(a, b) == tm->int_type;
}

}  // namespace

/* ---- Boolean connectives ---- */

Term* NotSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* x = args[0];
  if (x->symbol == tm->true_symbol) return tm->false_term;
  if (x->symbol == tm->false_symbol) return tm->true_term;
  if (x->symbol == tm->not_symbol) return x->arg(0);
  return tm->make_term(s, args);
}

Term* AndSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* a = args[0];
  Term* b = args[1];
  if (a == b) return b;
  if (a->symbol == tm->true_symbol) return b;
  if (b->symbol == tm->true_symbol) return a;
  if (a->symbol == tm->false_symbol) return a;
  if (b->symbol == tm->false_symbol) return b;
  if (complementary(tm, a, b)) return tm->false_term;
  if (b->id < a->id) std::swap(args[0], args[1]);
  return tm->make_term(s, args);
}

Term* OrSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* a = args[0];
  Term* b = args[1];
  if (a == b) return b;
  if (a->symbol == tm->true_symbol) return a;
  if (b->symbol == tm->true_symbol) return b;
  if (a->symbol == tm->false_symbol) return b;
  if (b->symbol == tm->false_symbol) return a;
  if (complementary(tm, a, b)) return tm->true_term;
  if (b->id < a->id) std::swap(args[0], args[1]);
  return tm->make_term(s, args);
}

Term* IffSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* a = args[0];
  Term* b = args[1];
  if (a == b) return tm->true_term;
  if (a->symbol == tm->true_symbol) return b;
  if (b->symbol == tm->true_symbol) return a;
  if (a->symbol == tm->false_symbol) return tm->make_not(b);
  if (b->symbol == tm->false_symbol) return tm->make_not(a);
  if (complementary(tm, a, b)) return tm->false_term;
  if (b->id < a->id) std::swap(args[0], args[1]);
  return tm->make_term(s, args);
}

Term* TermIteSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* c = args[0];
  if (c->symbol == tm->true_symbol) return args[1];
  if (c->symbol == tm->false_symbol) return args[2];
  if (args[1] == args[2]) return args[2];
  return tm->make_term(s, args);
}

/* ---- arithmetic ---- */

Term* PlusSimpl::simplify(TermManager* tm, Symbol*, TermList& args)
{
  Number va, vb;
  const bool na = numeral(tm, args[0], &va), nb = numeral(tm, args[1], &vb);
  if (na && nb) return tm->make_number(va + vb);
  if (na && va == Number(0L)) return args[1];
  if (nb && vb == Number(0L)) return args[0];
  if (args[1]->id < args[0]->id) std::swap(args[0], args[1]);
  Symbol* sym = is_int_type(tm, args[0]->get_type(), args[1]->get_type()) ? tm->int_plus_symbol
                                                                           : tm->real_plus_symbol;
  return tm->make_term(sym, args);
}

Term* TimesSimpl::simplify(TermManager* tm, Symbol*, TermList& args)
{
  Number va, vb;
  const bool na = numeral(tm, args[0], &va), nb = numeral(tm, args[1], &vb);
  if (na && nb) return tm->make_number(va * vb);
  if (na) {
    if (va == Number(0L)) return tm->make_number(Number(0L));
    if (va == Number(1L)) return args[1];
  } else if (nb) {
    if (vb == Number(0L)) return tm->make_number(Number(0L));
    if (vb == Number(1L)) return args[0];
    std::swap(args[0], args[1]);
  } else if (args[1]->id < args[0]->id) {
    std::swap(args[0], args[1]);
  }
  Symbol* sym = is_int_type(tm, args[0]->get_type(), args[1]->get_type()) ? tm->int_times_symbol
                                                                           : tm->real_times_symbol;
  return tm->make_term(sym, args);
}

Term* DivideSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Number va, vb;
  if (!numeral(tm, args[1], &vb)) return tm->make_term(s, args);
  if (vb == Number(0L)) return tm->make_term(s, args);
  if (numeral(tm, args[0], &va)) return tm->make_number(va * Number::inverse(vb));
  if (vb == Number(1L)) return args[0];
  Term* a = args[0];
  return tm->make_times(tm->make_number(Number::inverse(vb)), a);
}

Term* FloorSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* x = args[0];
  Number v;
  if (x->get_type() == tm->int_type) return x;
  if (numeral(tm, x, &v)) return tm->make_number(v.floor());
  if (x->symbol != tm->real_plus_symbol && x->symbol != tm->int_plus_symbol)
    return tm->make_term(s, args);
  TermList stack = {x->arg(0), x->arg(1)};
  Term* int_part = nullptr;
  Term* rest = nullptr;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (t->get_type() == tm->int_type) {
      int_part = int_part == nullptr ? t : tm->make_plus(int_part, t);
    } else if (t->symbol == tm->real_plus_symbol || t->symbol == tm->int_plus_symbol) {
      stack.push_back(t->arg(0));
      stack.push_back(t->arg(1));
    } else {
      rest = rest == nullptr ? t : tm->make_plus(rest, t);
    }
  }
  if (int_part == nullptr) return plain1(tm, s, x);
  /* every summand integral: the sum is its own floor */
  if (rest == nullptr) return int_part;
  Term* r;
  if (numeral(tm, rest, &v))
    r = tm->make_number(v.floor());
  else
    r = plain1(tm, s, rest);
  return tm->make_plus(int_part, r);
}

Term* IntModCongrSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Number m;
  tm->is_int_modular_congruence(s, &m);
  if (m == Number(1L)) return tm->true_term;
  auto divisible = [&m](const Number& x) {
    Number q, r;
    x.divmod(m, q, r);
    return r == Number(0L);
  };
  Number va, vb;
  if (numeral(tm, args[0], &va) && numeral(tm, args[1], &vb))
    return divisible(va - vb) ? tm->true_term : tm->false_term;
  TermList monomials;
  CoefficientMap coefficients;
  Number k;
  bool is_int = true;
  get_linear_form(tm, args[0], args[1], false, monomials, coefficients, k, is_int);
  if (monomials.empty()) return divisible(k) ? tm->true_term : tm->false_term;
  Number r0;
  if (coefficients[monomials[0]] < Number(0L)) {
    for (Term* t : monomials) coefficients[t].negate();
    r0 = k;
  } else {
    r0 = -k;
  }
  /* the least non-negative residue, whatever the rounding of divmod */
  Number q, r;
  r0.divmod(m, q, r);
  if (r < Number(0L)) r += m;
  TermList scratch;
  Term* sum = make_linear_sum(tm, monomials, coefficients, scratch);
  Term* rn = tm->make_number(r);
  return plain2(tm, s, sum, rn);
}

Term* PowSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* x = args[0];
  Number e, vx;
  if (!numeral(tm, args[1], &e) || !number_is_integer(e)) return tm->make_term(s, args);
  if (numeral(tm, x, &vx)) {
    /* a numeral base: the exact power, unless it grows too large */
    Number n = e < Number(0L) ? -e : e;
    const bool unit = vx == Number(0L) || vx == Number(1L) || vx == Number(-1L);
    const uint64_t size = bv_bit_length(vx.numerator() < Number(0L) ? -vx.numerator()
                                                                    : vx.numerator()) +
                          bv_bit_length(vx.denominator());
    if (!unit && Number((long)MAX_POW_FOLD_BITS) < n * Number((long)size))
      return tm->make_term(s, args);
    Number result(1L), base(vx);
    mpz_t z;
    mpz_init(z);
    n.get_mpz(z);
    /* square and multiply over the bits of |n| */
    const size_t bits = mpz_sgn(z) == 0 ? 0 : mpz_sizeinbase(z, 2);
    for (size_t i = 0; i < bits; ++i) {
      if (mpz_tstbit(z, i)) result *= base;
      if (i + 1 < bits) base *= base;
    }
    mpz_clear(z);
    if (e < Number(0L)) {
      if (result == Number(0L)) return tm->make_divide(tm->make_number(Number(1L)), tm->make_number(result));
      return tm->make_number(Number::inverse(result));
    }
    return tm->make_number(result);
  }
  if (Number((long)MAX_POW_EXPANSION) < e || e < Number(-(long)MAX_POW_EXPANSION))
    return tm->make_term(s, args);
  long n = 0;
  {
    mpz_t z;
    mpz_init(z);
    e.get_mpz(z);
    n = mpz_get_si(z);
    mpz_clear(z);
  }
  Term* product = tm->make_number(Number(1L));
  for (long i = 0; i < (n < 0 ? -n : n); ++i) product = tm->make_times(product, x);
  if (n < 0) return tm->make_divide(tm->make_number(Number(1L)), product);
  return product;
}

/* ---- linear forms ---- */

Number& CoefficientMap::operator[](Term* t)
{
  auto it = map_.find(t->id);
  if (it == map_.end()) it = map_.emplace(t->id, std::make_pair(t, Number(0L))).first;
  return it->second.second;
}

const Number* CoefficientMap::find(const Term* t) const
{
  auto it = map_.find(t->id);
  return it == map_.end() ? nullptr : &it->second.second;
}

void get_linear_form(TermManager* tm, Term* a, Term* b, bool normalise, TermList& monomials,
                     CoefficientMap& coefficients, Number& k, bool& is_int)
{
  is_int = true;
  std::vector<std::pair<Term*, Number>> stack;
  stack.emplace_back(a, Number(1L));
  if (b != nullptr) stack.emplace_back(b, Number(-1L));
  Number v, vx, vy;
  while (!stack.empty()) {
    Term* t = stack.back().first;
    Number c = stack.back().second;
    stack.pop_back();
    if (numeral(tm, t, &v)) {
      k += c * v;
      continue;
    }
    if (t->symbol == tm->real_plus_symbol || t->symbol == tm->int_plus_symbol) {
      stack.emplace_back(t->arg(0), c);
      stack.emplace_back(t->arg(1), c);
      continue;
    }
    if (t->symbol == tm->real_times_symbol || t->symbol == tm->int_times_symbol) {
      const bool nx = numeral(tm, t->arg(0), &vx), ny = numeral(tm, t->arg(1), &vy);
      if (nx && ny) {
        k += c * vx * vy;
        continue;
      }
      if (ny) {
        stack.emplace_back(t->arg(0), c * vy);
        continue;
      }
      if (nx) {
        stack.emplace_back(t->arg(1), c * vx);
        continue;
      }
    }
    coefficients[t] += c;
    if (t->get_type() != tm->int_type) is_int = false;
  }
  for (auto& e : coefficients.entries()) {
    if (!(e.second.second == Number(0L))) monomials.push_back(e.second.first);
  }
  if (!normalise) return;
  /* coprime integer coefficients: times the lcm of the denominators, then
     by the gcd of the numerators */
  mpz_t l, g, z;
  mpz_init_set_ui(l, 1);
  mpz_init_set_ui(g, 0);
  mpz_init(z);
  for (Term* t : monomials) {
    coefficients[t].denominator().get_mpz(z);
    mpz_lcm(l, l, z);
  }
  Number lcm;
  lcm.assign_mpz_integer(l);
  for (Term* t : monomials) {
    coefficients[t] *= lcm;
    coefficients[t].get_mpz(z);
    mpz_gcd(g, g, z);
  }
  k *= lcm;
  if (mpz_sgn(g) != 0) {
    Number gcd;
    gcd.assign_mpz_integer(g);
    const Number inv = Number::inverse(gcd);
    for (Term* t : monomials) coefficients[t] *= inv;
    k *= inv;
  }
  mpz_clear(l);
  mpz_clear(g);
  mpz_clear(z);
}

Term* make_linear_sum(TermManager* tm, const TermList& monomials,
                      const CoefficientMap& coefficients, TermList& scratch)
{
  if (monomials.empty()) return nullptr;
  Term* sum = nullptr;
  Type* sum_type = nullptr;
  scratch.resize(2);
  for (size_t i = monomials.size(); i-- > 0;) {
    Term* m = monomials[i];
    const Number* c = coefficients.find(m);
    Term* summand;
    Type* type;
    if (c != nullptr && *c == Number(1L)) {
      summand = m;
      type = m->get_type();
    } else {
      Term* n = tm->make_number(c != nullptr ? *c : Number(0L));
      type = tm->get_common_supertype(n->get_type(), m->get_type());
      scratch.resize(2);
      scratch[0] = n;
      scratch[1] = m;
      summand = tm->make_term(type == tm->int_type ? tm->int_times_symbol : tm->real_times_symbol,
                              scratch);
    }
    if (sum == nullptr) {
      sum = summand;
      sum_type = type;
      continue;
    }
    sum_type = tm->get_common_supertype(type, sum_type);
    scratch.resize(2);
    scratch[0] = summand;
    scratch[1] = sum;
    sum = tm->make_term(sum_type == tm->int_type ? tm->int_plus_symbol : tm->real_plus_symbol,
                        scratch);
  }
  return sum;
}

Symbol* get_relation_symbol(TermManager* tm, Symbol* s, const TermList& args)
{
  Type* common = tm->get_common_supertype(args[0]->get_type(), args[1]->get_type());
  if (s == tm->real_leq_symbol || s == tm->int_leq_symbol)
    return common == tm->int_type ? tm->int_leq_symbol : tm->real_leq_symbol;
  return tm->get_equal_symbol(common);
}

/* ---- comparisons ---- */

EqLeqSimpl::EqLeqSimpl(TermManager* tm) : real_type_(tm->real_type), int_type_(tm->int_type) {}

Term* EqLeqSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* p = args[0];
  Term* q = args[1];
  if (p == q) return tm->true_term;
  Type* tp = p->get_type();
  if (tp != real_type_ && tp != int_type_) return generic_.simplify(tm, s, args);
  const bool eq = tm->get_decl_tag(s) == SymbolTag::EQ;
  Number vp, vq;
  const bool np = numeral(tm, p, &vp), nq = numeral(tm, q, &vq);
  if (np && nq) {
    const bool holds = eq ? vp == vq : vp <= vq;
    return holds ? tm->true_term : tm->false_term;
  }
  const bool atomic_p = np || !tm->is_interpreted(p->symbol);
  const bool atomic_q = nq || !tm->is_interpreted(q->symbol);
  TermList out(2);
  if (eq && atomic_p && atomic_q) {
    if (!np && !nq) {
      if (q->id < p->id) std::swap(p, q);
      out[0] = p;
      out[1] = q;
      return tm->make_term(get_relation_symbol(tm, s, out), out);
    }
    Term* u = np ? q : p;
    Term* c = np ? p : q;
    const Number& vc = np ? vp : vq;
    if (u->get_type() == int_type_ && !number_is_integer(vc)) return tm->false_term;
    out[0] = u;
    out[1] = c;
    return tm->make_term(get_relation_symbol(tm, s, out), out);
  }
  TermList monomials;
  CoefficientMap coefficients;
  Number k;
  bool is_int = true;
  get_linear_form(tm, p, q, true, monomials, coefficients, k, is_int);
  if (monomials.empty()) {
    const bool holds = eq ? k == Number(0L) : k <= Number(0L);
    return holds ? tm->true_term : tm->false_term;
  }
  int sign = 1;
  Number c;
  if (Number(0L) < coefficients[monomials[0]]) {
    c = -k;
  } else {
    for (Term* t : monomials) coefficients[t].negate();
    c = k;
    sign = -1;
  }
  if (is_int && !number_is_integer(c)) {
    if (eq) return tm->false_term;
    c = sign == 1 ? c.floor() : c.floor() + Number(1L);
  }
  const bool numeral_first = !eq && sign == -1;
  if (monomials.size() == 1) {
    Term* m = monomials[0];
    Term* n = tm->make_number(c / coefficients[m]);
    out[0] = numeral_first ? n : m;
    out[1] = numeral_first ? m : n;
    return tm->make_term(get_relation_symbol(tm, s, out), out);
  }
  if (monomials.size() == 2 && c == Number(0L)) {
    const Number c1 = coefficients[monomials[0]], c2 = coefficients[monomials[1]];
    if (c2 < Number(0L) && c1 == -c2) {
      out[0] = numeral_first ? monomials[1] : monomials[0];
      out[1] = numeral_first ? monomials[0] : monomials[1];
      return tm->make_term(get_relation_symbol(tm, s, out), out);
    }
  }
  TermList scratch;
  Term* sum = make_linear_sum(tm, monomials, coefficients, scratch);
  Term* n = tm->make_number(c);
  out[0] = numeral_first ? n : sum;
  out[1] = numeral_first ? sum : n;
  return tm->make_term(get_relation_symbol(tm, s, out), out);
}

Term* GenericEqSimpl::simplify(TermManager* tm, Symbol*, TermList& args)
{
  Term* p = args[0];
  Term* q = args[1];
  if (p == q) return tm->true_term;
  const bool np = tm->is_number(p->symbol), nq = tm->is_number(q->symbol);
  if (np && nq) return tm->false_term;
  if (tm->is_array_type(p->get_type())) {
    if (tm->is_array_const(p->symbol) && tm->is_array_const(q->symbol))
      return tm->make_equal(p->arg(0), q->arg(0));
    if (is_value(tm, p, true) && is_value(tm, q, true)) {
      const int r = compare_array_values(tm, p, q);
      if (r == 1) return tm->true_term;
      if (r == -1) return tm->false_term;
    }
  }
  if (np) {
    std::swap(p, q);
  } else if (nq) {
  } else if (tm->is_enum_constant(p->symbol) && tm->is_enum_constant(q->symbol)) {
    return tm->false_term;
  } else if (q->id < p->id) {
    std::swap(p, q);
  }
  TermList out = {p, q};
  return tm->make_term(tm->get_equal_symbol(tm->get_common_supertype(p->get_type(), q->get_type())),
                       out);
}

/* ---- uninterpreted functions and arrays ---- */

UfArgArithSimpl::UfArgArithSimpl(TermManager* tm) : real_type_(tm->real_type), int_type_(tm->int_type)
{
}

Term* UfArgArithSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  TermList out(args);
  for (size_t i = 0; i < out.size(); ++i) {
    Term* a = out[i];
    Type* type = a->get_type();
    if (type != real_type_ && type != int_type_) continue;
    coefficients_.clear();
    monomials_.clear();
    k_ = Number(0L);
    bool is_int = true;
    get_linear_form(tm, a, nullptr, false, monomials_, coefficients_, k_, is_int);
    Term* sum = make_linear_sum(tm, monomials_, coefficients_, scratch_);
    Term* r;
    if (sum == nullptr)
      r = tm->make_number(k_);
    else if (k_ == Number(0L))
      r = sum;
    else
      r = plain2(tm, type == int_type_ ? tm->int_plus_symbol : tm->real_plus_symbol, sum,
                 tm->make_number(k_));
    out[i] = r;
  }
  return tm->make_term(s, out);
}

Term* ArrayReadSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* a = args[0];
  Term* i = args[1];
  if (tm->is_array_const(a->symbol)) return a->arg(0);
  if (is_value(tm, a, false) && is_value(tm, i, false)) {
    Term* q = a;
    for (;;) {
      if (tm->is_array_const(q->symbol)) return q->arg(0);
      if (!tm->is_array_write(q->symbol)) break;
      Term* r = tm->make_equal(q->arg(1), i);
      if (r == tm->true_term) return q->arg(2);
      if (r != tm->false_term) break;
      q = q->arg(0);
    }
    a = q;
  }
  TermList out = {a, i};
  return uf_.simplify(tm, s, out);
}

Term* ArrayWriteSimpl::simplify(TermManager* tm, Symbol* s, TermList& args)
{
  Term* a = args[0];
  Term* i = args[1];
  Term* e = args[2];
  for (;;) {
    Term* r;
    if (tm->is_array_write(a->symbol) && a->arg(1) == i) {
      if (a->arg(2) == e) {
        r = a;
      } else {
        TermList out = {a->arg(0), i, e};
        r = uf_.simplify(tm, s, out);
      }
    } else if (tm->is_array_const(a->symbol) && a->arg(0) == e) {
      r = a;
    } else if (tm->is_array_read(e->symbol) && e->arg(0) == a && e->arg(1) == i) {
      r = a;
    } else {
      TermList out = {a, i, e};
      return uf_.simplify(tm, s, out);
    }
    if (r->symbol != s) return r;
    a = r->arg(0);
    i = r->arg(1);
    e = r->arg(2);
  }
}

/* ---- values ---- */

bool is_value(TermManager* tm, Term* t, bool accept_marked)
{
  Type* type = t->get_type();
  if (type == tm->bool_type) return t->symbol == tm->true_symbol || t->symbol == tm->false_symbol;
  if (type == tm->int_type || type == tm->real_type || tm->is_bv_type(type) ||
      tm->is_fp_type(type)) {
    if (tm->is_number(t->symbol)) return true;
    Number d;
    return tm->get_decl_tag(t->symbol) == SymbolTag::DIVIDE && is_value(tm, t->arg(0), accept_marked) &&
           tm->is_number(t->arg(1)->symbol, &d) && d == Number(0L);
  }
  if (type == tm->fprounding_type)
    return t->symbol == tm->fprounding_even_symbol || t->symbol == tm->fprounding_zero_symbol ||
           t->symbol == tm->fprounding_plus_inf_symbol ||
           t->symbol == tm->fprounding_minus_inf_symbol;
  if (tm->is_array_type(type)) {
    Term* q = t;
    while (tm->is_array_write(q->symbol)) {
      if (!is_value(tm, q->arg(1), accept_marked) || !is_value(tm, q->arg(2), accept_marked))
        return false;
      q = q->arg(0);
    }
    return tm->is_array_const(q->symbol) && is_value(tm, q->arg(0), accept_marked);
  }
  if (tm->is_enum_constant(t->symbol)) return true;
  return accept_marked && t->symbol->name[0] == '@';
}

namespace {

/* The default and the writes of an array value, outer writes winning. */
bool flatten(TermManager* tm, Term* a, Term*& deflt, std::map<uint64_t, std::pair<Term*, Term*>>& writes,
             Type*& index_type)
{
  TermList chain;
  Term* q = a;
  while (tm->is_array_write(q->symbol)) {
    if (index_type == nullptr) index_type = q->arg(1)->get_type();
    chain.push_back(q);
    q = q->arg(0);
  }
  if (!tm->is_array_const(q->symbol)) return false;
  deflt = q->arg(0);
  for (size_t i = chain.size(); i-- > 0;)
    writes[chain[i]->arg(1)->id] = std::make_pair(chain[i]->arg(1), chain[i]->arg(2));
  return true;
}

}  // namespace

int compare_array_values(TermManager* tm, Term* a, Term* b)
{
  std::map<uint64_t, std::pair<Term*, Term*>> wa, wb;
  Term* da = nullptr;
  Term* db = nullptr;
  Type* index_type = nullptr;
  if (!flatten(tm, a, da, wa, index_type) || !flatten(tm, b, db, wb, index_type)) return 0;
  Term* d = tm->make_equal(da, db);
  if (d != tm->true_term && d != tm->false_term) return 0;
  const bool defaults_differ = d == tm->false_term;
  Number cardinality;
  if (defaults_differ) {
    if ((wa.empty() && wb.empty()) || index_type == nullptr) return -1;
    if (!tm->get_type_cardinality(index_type, &cardinality)) return -1;
  }
  uint64_t count = 0;
  for (auto& e : wa) {
    Term* other = db;
    auto it = wb.find(e.first);
    if (it != wb.end()) {
      other = it->second.second;
      wb.erase(it);
    }
    Term* r = tm->make_equal(e.second.second, other);
    if (r == tm->false_term) return -1;
    if (r != tm->true_term) return 0;
    ++count;
  }
  for (auto& e : wb) {
    Term* r = tm->make_equal(e.second.second, da);
    if (r == tm->false_term) return -1;
    if (r != tm->true_term) return 0;
    ++count;
  }
  if (defaults_differ && Number((long)count) < cardinality) return -1;
  return 1;
}

}  // namespace termsimpl
}  // namespace tblt
