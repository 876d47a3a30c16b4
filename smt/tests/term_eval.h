/* A reference evaluator for the preprocessing and simplifier tests: the
   value of a term under an assignment of its free constants. Booleans,
   exact Int and Real numbers, bit-vectors up to 128 bits (arithmetic
   modulo 2^w; division by zero follows the hardware convention,
   (bvudiv a 0) all ones, (bvurem a 0) a), floating point through the
   IEEEFloat values (canonical bit patterns), enumerations, rounding
   modes, arrays as a base (an uninterpreted array or a constant one)
   under a finite map of writes. Uninterpreted functions, the
   transcendental functions and a real division by zero are fixed
   functions of their argument values. */
#ifndef TESK_SMT_TESTS_TERM_EVAL_H
#define TESK_SMT_TESTS_TERM_EVAL_H

#include <gmp.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <random>
#include <stdexcept>
#include <string>

#include "smt/IEEEFloat.h"
#include "smt/TermManager.h"

namespace term_eval {

using tblt::Number;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermManager;

typedef unsigned __int128 u128;

/* Arrays: a base under a map of writes; the base is an uninterpreted
   function chosen by seed, or the constant default. A write of the
   base's own value at an index is not kept, so that equal arrays have
   equal values. */
struct Value {
  bool b = false;
  Number n;   /* Int and Real; the canonical pattern of a float; the index of
                 a rounding mode or an enumeration constant */
  u128 bv = 0;
  uint64_t seed = 0;
  std::shared_ptr<const Value> deflt;
  std::map<std::string, std::shared_ptr<const Value> > writes;
  std::string key() const
  {
    std::string k = std::string(b ? "1" : "0") + "|" + n.to_str() + "|" +
                    std::to_string((uint64_t)(bv >> 64)) + ":" + std::to_string((uint64_t)bv) +
                    "|" + std::to_string(seed);
    if (deflt) k += "|d(" + deflt->key() + ")";
    for (const auto& e : writes) k += "|[" + e.first + "]=" + e.second->key();
    return k;
  }
  bool operator==(const Value& o) const
  {
    if (b != o.b || bv != o.bv || seed != o.seed || !(n == o.n)) return false;
    if (!deflt && !o.deflt && writes.empty() && o.writes.empty()) return true;
    return key() == o.key();
  }
  bool operator!=(const Value& o) const { return !(*this == o); }
};

inline u128 mask(uint64_t w) { return w >= 128 ? ~(u128)0 : (((u128)1 << w) - 1); }

inline u128 to_u128(const Number& x)
{
  mpz_t z, lo;
  mpz_init(z);
  mpz_init(lo);
  x.get_mpz(z);
  mpz_fdiv_r_2exp(lo, z, 64);
  const u128 low = (u128)mpz_get_ui(lo);
  mpz_fdiv_q_2exp(z, z, 64);
  mpz_fdiv_r_2exp(lo, z, 64);
  const u128 high = (u128)mpz_get_ui(lo);
  mpz_clear(z);
  mpz_clear(lo);
  return (high << 64) | low;
}

class Evaluator {
 public:
  explicit Evaluator(TermManager& tm) : tm_(tm) {}

  /* Free constants: Bool, Int (small values), Real, bit-vectors. */
  void randomize(std::mt19937_64& rng)
  {
    for (auto& e : free_) {
      Value v;
      Term* t = e.second.first;
      uint64_t w = 0;
      if (t->get_type() == tm_.bool_type)
        v.b = (rng() & 1) != 0;
      else if (t->get_type() == tm_.int_type)
        v.n = Number((long)(rng() % 7) - 3);
      else if (t->get_type() == tm_.real_type)
        v.n = Number((long)(rng() % 9) - 4) / Number(2L);
      else if (tm_.is_bv_type(t->get_type(), &w))
        v.bv = (((u128)rng() << 64) | rng()) & mask(w);
      else
        v = random_value(t->get_type(), rng);
      e.second.second = v;
    }
  }
  void declare(Term* t) { free_[t->id] = std::make_pair(t, Value()); }
  /* Declares every free constant below t (not the built-in ones, not the
     numerals, not the enumeration constants). */
  void declare_all(Term* t)
  {
    std::vector<Term*> stack(1, t);
    std::map<uint64_t, bool> seen;
    while (!stack.empty()) {
      Term* u = stack.back();
      stack.pop_back();
      if (seen[u->id]) continue;
      seen[u->id] = true;
      if (u->arity() == 0) {
        if (is_free(u) && free_.find(u->id) == free_.end()) declare(u);
        continue;
      }
      for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
    }
  }
  bool is_free(Term* u) const
  {
    return u != tm_.true_term && u != tm_.false_term && !tm_.is_number(u->symbol) &&
           !tm_.is_enum_constant(u->symbol) && u->symbol != tm_.pi_symbol &&
           u->get_type() != tm_.fprounding_type;
  }
  /* The free constants declared, in id order. */
  std::vector<Term*> free_constants() const
  {
    std::vector<Term*> out;
    for (const auto& e : free_) out.push_back(e.second.first);
    return out;
  }
  /* A random value of the type: small Ints and Reals, any floating-point
     pattern, any enumeration constant, uninterpreted arrays. */
  Value random_value(tblt::Type* type, std::mt19937_64& rng)
  {
    Value v;
    uint64_t w = 0, e = 0, m = 0;
    std::vector<tblt::Symbol*> constants;
    if (type == tm_.bool_type)
      v.b = (rng() & 1) != 0;
    else if (type == tm_.int_type)
      v.n = Number((long)(rng() % 7) - 3);
    else if (type == tm_.real_type)
      v.n = Number((long)(rng() % 9) - 4) / Number(2L);
    else if (tm_.is_bv_type(type, &w))
      v.bv = (((u128)rng() << 64) | rng()) & mask(w);
    else if (tm_.is_fp_type(type, &e, &m))
      v.n = canonical(Number((long)(rng() & (uint64_t)mask(std::min<uint64_t>(e + m + 1, 62)))), e, m);
    else if (tm_.is_enum_type(type, &constants))
      v.n = Number((long)(rng() % constants.size()));
    else
      v.seed = 1 + rng() % 1000;
    return v;
  }
  void set(Term* t, const Value& v) { free_[t->id] = std::make_pair(t, v); }

  Value eval(Term* t)
  {
    memo_.clear();
    return eval(t, memo_);
  }
  /* Evaluation that keeps the values of the subterms until reset: for
     many terms under one assignment. */
  Value eval_shared(Term* t) { return eval(t, memo_); }
  void reset() { memo_.clear(); }

 private:
  typedef std::unordered_map<uint64_t, Value> Memo;
  static bool sign(u128 x, uint64_t w) { return ((x >> (w - 1)) & 1) != 0; }
  static u128 neg(u128 x, uint64_t w) { return (~x + 1) & mask(w); }

  Value eval(Term* t, Memo& memo)
  {
    auto it = memo.find(t->id);
    if (it != memo.end()) return it->second;
    Value v = compute(t, memo);
    memo[t->id] = v;
    return v;
  }

  static Number canonical(const Number& bits, uint64_t e, uint64_t m)
  {
    return tblt::IEEEFloat::from_bits(bits, e, m).to_bits();
  }
  static Number from_u128(u128 x)
  {
    Number high((long)(uint64_t)(x >> 96)), r;
    for (int k = 2; k >= 0; --k) {
      high.shift_left(32, r);
      high = r + Number((long)(uint64_t)((x >> (32 * k)) & 0xffffffffu));
    }
    return high;
  }
  static uint64_t hash_of(const Value& v) { return std::hash<std::string>()(v.key()); }

  /* A fixed function of h with values in the type. */
  Value opaque(tblt::Type* type, uint64_t h)
  {
    Value r;
    uint64_t w = 0, e = 0, m = 0;
    std::vector<tblt::Symbol*> constants;
    h = h * 0x9e3779b97f4a7c15ULL + 12345;
    h ^= h >> 29;
    if (type == tm_.bool_type)
      r.b = (h & 1) != 0;
    else if (type == tm_.int_type || type == tm_.real_type)
      r.n = Number((long)(h % 5));
    else if (tm_.is_bv_type(type, &w))
      r.bv = (((u128)h << 64) | (h * 31)) & mask(w);
    else if (tm_.is_fp_type(type, &e, &m))
      r.n = canonical(Number((long)(h & (uint64_t)mask(std::min<uint64_t>(e + m, 62)))), e, m);
    else if (tm_.is_enum_type(type, &constants))
      r.n = Number((long)(h % constants.size()));
    else if (type == tm_.fprounding_type)
      r.n = Number((long)(h % 4));
    else
      r.seed = 1 + h % 1000;
    return r;
  }

  /* The element of an array value at the index. */
  Value select(tblt::Type* element, const Value& array, const Value& index)
  {
    auto hit = array.writes.find(index.key());
    if (hit != array.writes.end()) return *hit->second;
    if (array.deflt) return *array.deflt;
    return opaque(element, array.seed * 1000003 + hash_of(index));
  }

  Value compute(Term* t, Memo& memo)
  {
    Value r;
    Number num;
    uint64_t w = 0, e = 0, m = 0;
    tblt::Type* type = t->get_type();
    tm_.is_bv_type(type, &w);
    if (t->arity() == 0) {
      if (t == tm_.true_term) { r.b = true; return r; }
      if (t == tm_.false_term) return r;
      if (tm_.is_number(t->symbol, &num)) {
        if (w > 0)
          r.bv = to_u128(num) & mask(w);
        else if (tm_.is_fp_type(type, &e, &m))
          r.n = canonical(num, e, m);
        else
          r.n = num;
        return r;
      }
      if (t->symbol == tm_.fprounding_even_symbol) { r.n = Number(0L); return r; }
      if (t->symbol == tm_.fprounding_zero_symbol) { r.n = Number(1L); return r; }
      if (t->symbol == tm_.fprounding_plus_inf_symbol) { r.n = Number(2L); return r; }
      if (t->symbol == tm_.fprounding_minus_inf_symbol) { r.n = Number(3L); return r; }
      if (t->symbol == tm_.pi_symbol) { r.n = Number(314159L) / Number(100000L); return r; }
      std::vector<tblt::Symbol*> constants;
      if (tm_.is_enum_constant(t->symbol) && tm_.is_enum_type(type, &constants)) {
        for (size_t k = 0; k < constants.size(); ++k)
          if (constants[k] == t->symbol) r.n = Number((long)k);
        return r;
      }
      auto f = free_.find(t->id);
      if (f == free_.end()) throw std::runtime_error("unassigned " + tblt::term_to_string(t));
      return f->second.second;
    }
    auto A = [&](size_t i) { return eval(t->arg(i), memo); };
    uint64_t aw = 0;
    tm_.is_bv_type(t->arg(0)->get_type(), &aw);
    const SymbolTag tag = tm_.get_decl_tag(t->symbol);
    switch (tag) {
      case SymbolTag::AND: r.b = A(0).b && A(1).b; return r;
      case SymbolTag::OR: r.b = A(0).b || A(1).b; return r;
      case SymbolTag::NOT: r.b = !A(0).b; return r;
      case SymbolTag::IFF: r.b = A(0).b == A(1).b; return r;
      case SymbolTag::EQ: r.b = A(0) == A(1); return r;
      case SymbolTag::LEQ: r.b = A(0).n <= A(1).n; return r;
      case SymbolTag::PLUS: r.n = A(0).n; r.n += A(1).n; return r;
      case SymbolTag::TIMES: r.n = A(0).n; r.n *= A(1).n; return r;
      case SymbolTag::DIVIDE: {
        const Number d = A(1).n;
        /* a division by zero: a fixed function of the numerator */
        if (d == Number(0L)) return opaque(type, 77 + hash_of(A(0)));
        r.n = A(0).n / d;
        return r;
      }
      case SymbolTag::FLOOR: r.n = A(0).n.floor(); return r;
      case SymbolTag::INT_MOD_CONGR: {
        Number mod, q, rem;
        tm_.is_int_modular_congruence(t->symbol, &mod);
        (A(0).n - A(1).n).divmod(mod, q, rem);
        r.b = rem == Number(0L);
        return r;
      }
      case SymbolTag::POW: {
        const Number x = A(0).n, n = A(1).n;
        const bool unit = x == Number(0L) || x == Number(1L) || x == Number(-1L);
        if (!(n.denominator() == Number(1L)) ||
            (!unit && (Number(4096L) < n || n < Number(-4096L))))
          return opaque(type, 99 + hash_of(A(0)) * 7 + hash_of(A(1)));
        Number p(1L);
        if (unit) {
          mpz_t z;
          mpz_init(z);
          n.get_mpz(z);
          const bool odd = mpz_odd_p(z) != 0;
          mpz_clear(z);
          p = x == Number(0L) ? (n == Number(0L) ? Number(1L) : Number(0L))
                              : (x == Number(1L) || !odd ? Number(1L) : Number(-1L));
        } else {
          const long k = std::stol(n.to_str());
          for (long i = 0; i < (k < 0 ? -k : k); ++i) p *= x;
        }
        if (!(n < Number(0L))) { r.n = p; return r; }
        if (p == Number(0L)) {
          /* 1 / 0, as the division gives it */
          Value one;
          one.n = Number(1L);
          return opaque(type, 77 + hash_of(one));
        }
        r.n = Number(1L) / p;
        return r;
      }
      case SymbolTag::EXP:
      case SymbolTag::SIN:
      case SymbolTag::LOG:
      case SymbolTag::ASIN:
        return opaque(type, (uint64_t)tag * 131 + hash_of(A(0)));
      case SymbolTag::ITE: return A(0).b ? A(1) : A(2);
      case SymbolTag::FORALL:
      case SymbolTag::EXISTS:
        throw std::runtime_error("no evaluation for quantifiers");
      case SymbolTag::UNKNOWN: {
        /* an uninterpreted function: a fixed function of the argument
           values */
        uint64_t h = t->symbol->id;
        for (size_t k = 0; k < t->arity(); ++k) h = h * 1000003 + hash_of(A(k));
        return opaque(type, h);
      }
      case SymbolTag::ARRAY_READ: return select(type, A(0), A(1));
      case SymbolTag::ARRAY_WRITE: {
        tblt::Type* element = nullptr;
        tm_.is_array_type(type, nullptr, &element);
        r = A(0);
        const Value i = A(1), x = A(2);
        Value base = r;
        base.writes.clear();
        if (select(element, base, i) == x)
          r.writes.erase(i.key());
        else
          r.writes[i.key()] = std::make_shared<const Value>(x);
        return r;
      }
      case SymbolTag::ARRAY_CONST: r.deflt = std::make_shared<const Value>(A(0)); return r;
      default: break;
    }
    if (tag >= SymbolTag::FP_EQ && tag <= SymbolTag::FP_FROM_IEEEBV) return compute_fp(t, tag, A);
    if (tag == SymbolTag::INT_FROM_UBV || tag == SymbolTag::INT_FROM_SBV) {
      const u128 x = A(0).bv;
      r.n = from_u128(x);
      if (tag == SymbolTag::INT_FROM_SBV && sign(x, aw)) r.n -= from_u128(mask(aw)) + Number(1L);
      return r;
    }
    if (tag == SymbolTag::INT_TO_BV) {
      const Number n = A(0).n;
      Number q, rem;
      const Number two_w = from_u128(mask(w)) + Number(1L);
      n.divmod(two_w, q, rem);
      if (rem < Number(0L)) rem += two_w;
      r.bv = to_u128(rem) & mask(w);
      return r;
    }
    const u128 x = A(0).bv;
    const u128 y = t->arity() > 1 ? A(1).bv : 0;
    const u128 mk = mask(w);
    uint64_t p1 = 0, p2 = 0;
    switch (tag) {
      case SymbolTag::BV_NOT: r.bv = ~x & mk; break;
      case SymbolTag::BV_NEG: r.bv = neg(x, w); break;
      case SymbolTag::BV_AND: r.bv = x & y; break;
      case SymbolTag::BV_OR: r.bv = x | y; break;
      case SymbolTag::BV_XOR: r.bv = x ^ y; break;
      case SymbolTag::BV_ADD: r.bv = (x + y) & mk; break;
      case SymbolTag::BV_SUB: r.bv = (x - y) & mk; break;
      case SymbolTag::BV_MUL: r.bv = (x * y) & mk; break;
      case SymbolTag::BV_UDIV: r.bv = y == 0 ? mk : x / y; break;
      case SymbolTag::BV_UREM: r.bv = y == 0 ? x : x % y; break;
      case SymbolTag::BV_SDIV: {
        const bool sx = sign(x, w), sy = sign(y, w);
        const u128 ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
        const u128 q = ay == 0 ? mk : ax / ay;
        r.bv = sx != sy ? neg(q, w) : q;
        break;
      }
      case SymbolTag::BV_SREM: {
        const bool sx = sign(x, w), sy = sign(y, w);
        const u128 ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
        const u128 q = ay == 0 ? ax : ax % ay;
        r.bv = sx ? neg(q, w) : q;
        break;
      }
      case SymbolTag::BV_LSHL: r.bv = y >= w ? 0 : (x << (unsigned)y) & mk; break;
      case SymbolTag::BV_LSHR: r.bv = y >= w ? 0 : x >> (unsigned)y; break;
      case SymbolTag::BV_ASHR: {
        const bool s = sign(x, w);
        const u128 shifted = y >= w ? 0 : x >> (unsigned)y;
        const u128 fill = y >= w ? mk : (mk & ~(mk >> (unsigned)y));
        r.bv = s ? (shifted | fill) & mk : shifted;
        break;
      }
      case SymbolTag::BV_ULT: r.b = x < y; break;
      case SymbolTag::BV_ULE: r.b = x <= y; break;
      case SymbolTag::BV_SLT:
      case SymbolTag::BV_SLE: {
        const u128 bias = (u128)1 << (aw - 1);
        const u128 sx = (x + bias) & mask(aw), sy = (y + bias) & mask(aw);
        r.b = tag == SymbolTag::BV_SLT ? sx < sy : sx <= sy;
        break;
      }
      case SymbolTag::BV_COMP: r.bv = x == y ? 1 : 0; break;
      case SymbolTag::BV_EXTRACT:
        tm_.is_bv_extract(t->symbol, &p1, &p2);
        r.bv = (x >> (unsigned)p2) & mask(p1 - p2 + 1);
        break;
      case SymbolTag::BV_CONCAT: {
        uint64_t w2 = 0;
        tm_.is_bv_type(t->arg(1)->get_type(), &w2);
        r.bv = w2 >= 128 ? y : ((x << (unsigned)w2) | y) & mk;
        break;
      }
      case SymbolTag::BV_ZEXT: r.bv = x; break;
      case SymbolTag::BV_SEXT: r.bv = sign(x, aw) ? (x | (mk & ~mask(aw))) : x; break;
      case SymbolTag::BV_ROL:
      case SymbolTag::BV_ROR: {
        uint64_t n = 0;
        if (tag == SymbolTag::BV_ROL) tm_.is_bv_rol(t->symbol, &n); else tm_.is_bv_ror(t->symbol, &n);
        uint64_t k = n % w;
        if (tag == SymbolTag::BV_ROR) k = (w - k) % w;
        r.bv = k == 0 ? x : ((x << (unsigned)k) | (x >> (unsigned)(w - k))) & mk;
        break;
      }
      default:
        throw std::runtime_error("no evaluation for " + tblt::term_to_string(t));
    }
    return r;
  }

  template <class Args>
  Value compute_fp(Term* t, SymbolTag tag, Args& A)
  {
    using tblt::IEEEFloat;
    Value r;
    uint64_t e = 0, m = 0, w = 0, e2 = 0, m2 = 0;
    tblt::Type* type = t->get_type();
    const bool fp_result = tm_.is_fp_type(type, &e, &m);
    tm_.is_bv_type(type, &w);
    auto fp = [&](size_t i) {
      uint64_t fe = 0, fm = 0;
      tm_.is_fp_type(t->arg(i)->get_type(), &fe, &fm);
      return IEEEFloat::from_bits(A(i).n, fe, fm);
    };
    auto mode = [&](size_t i) { return (unsigned)std::stoul(A(i).n.to_str()); };
    auto out = [&](const IEEEFloat& x) {
      r.n = x.to_bits();
      return r;
    };
    (void)fp_result;
    switch (tag) {
      case SymbolTag::FP_ADD: case SymbolTag::FP_SUB: case SymbolTag::FP_MUL:
      case SymbolTag::FP_DIV: {
        IEEEFloat x = fp(1);
        const IEEEFloat y = fp(2);
        x.rounding_mode = mode(0);
        if (tag == SymbolTag::FP_ADD) x += y;
        else if (tag == SymbolTag::FP_SUB) x -= y;
        else if (tag == SymbolTag::FP_MUL) x *= y;
        else x /= y;
        return out(x);
      }
      case SymbolTag::FP_SQRT: { IEEEFloat x = fp(1); x.rounding_mode = mode(0); x.sqrt(); return out(x); }
      case SymbolTag::FP_ROUND_TO_INT: { IEEEFloat x = fp(1); x.rounding_mode = mode(0); return out(x.round_to_integral()); }
      case SymbolTag::FP_CAST: { IEEEFloat x = fp(1); x.rounding_mode = mode(0); x.convert(e, m); return out(x); }
      case SymbolTag::FP_NEG: case SymbolTag::FP_ABS: {
        IEEEFloat x = fp(0);
        if (!x.is_nan()) x.set_sign(tag == SymbolTag::FP_NEG ? !x.sign() : false);
        return out(x);
      }
      case SymbolTag::FP_MIN: case SymbolTag::FP_MAX: {
        const IEEEFloat x = fp(0), y = fp(1);
        if (x.is_nan()) return out(y);
        if (y.is_nan()) return out(x);
        const bool pick_y = tag == SymbolTag::FP_MIN ? y.lt(x) : x.lt(y);
        return out(pick_y ? y : x);
      }
      case SymbolTag::FP_EQ: r.b = fp(0).eq(fp(1)); return r;
      case SymbolTag::FP_LT: r.b = fp(0).lt(fp(1)); return r;
      case SymbolTag::FP_LE: r.b = fp(0).le(fp(1)); return r;
      case SymbolTag::FP_ISNAN: r.b = fp(0).is_nan(); return r;
      case SymbolTag::FP_ISINF: r.b = fp(0).is_inf(); return r;
      case SymbolTag::FP_ISZERO: r.b = fp(0).is_zero(); return r;
      case SymbolTag::FP_ISSUBNORMAL: r.b = fp(0).is_subnormal(); return r;
      case SymbolTag::FP_ISNORMAL: r.b = fp(0).is_normal(); return r;
      case SymbolTag::FP_ISNEG: r.b = !fp(0).is_nan() && fp(0).sign(); return r;
      case SymbolTag::FP_ISPOS: r.b = !fp(0).is_nan() && !fp(0).sign(); return r;
      case SymbolTag::FP_TO_SBV: case SymbolTag::FP_TO_UBV: {
        IEEEFloat x = fp(1);
        x.rounding_mode = mode(0);
        const Number n = x.to_integer(0);
        Number q, rem;
        const Number two_w = from_u128(mask(w)) + Number(1L);
        n.divmod(two_w, q, rem);
        if (rem < Number(0L)) rem += two_w;
        r.bv = to_u128(rem) & mask(w);
        return r;
      }
      case SymbolTag::FP_FROM_SBV: case SymbolTag::FP_FROM_UBV: {
        uint64_t bw = 0;
        tm_.is_bv_type(t->arg(1)->get_type(), &bw);
        const u128 x = A(1).bv;
        Number v = from_u128(x);
        if (tag == SymbolTag::FP_FROM_SBV && sign(x, bw)) v -= from_u128(mask(bw)) + Number(1L);
        return out(IEEEFloat::from_rational(v, e, m, mode(0)));
      }
      case SymbolTag::FP_AS_IEEEBV: r.bv = to_u128(A(0).n) & mask(w); return r;
      case SymbolTag::FP_FROM_IEEEBV: r.n = canonical(from_u128(A(0).bv), e, m); return r;
      default: break;
    }
    (void)e2;
    (void)m2;
    throw std::runtime_error("no evaluation for " + tblt::term_to_string(t));
  }

  TermManager& tm_;
  std::map<uint64_t, std::pair<Term*, Value>> free_;
  Memo memo_;
};

}  // namespace term_eval

#endif
