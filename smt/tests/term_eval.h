/* A reference evaluator for the preprocessing tests: the value of a
   Boolean, arithmetic or bit-vector term under an assignment of its free
   constants. Bit-vectors up to 127 bits; division by zero follows the
   hardware convention ((bvudiv a 0) all ones, (bvurem a 0) a). */
#ifndef TESK_SMT_TESTS_TERM_EVAL_H
#define TESK_SMT_TESTS_TERM_EVAL_H

#include <gmp.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <random>
#include <stdexcept>
#include <string>

#include "smt/TermManager.h"

namespace term_eval {

using tblt::Number;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermManager;

typedef unsigned __int128 u128;

/* Arrays from Int to Int: a base function (chosen by seed) under a map of
   writes. */
struct Value {
  bool b = false;
  Number n;   /* Int and Real */
  u128 bv = 0;
  uint64_t seed = 0;
  std::map<std::string, Number> writes;
  bool operator==(const Value& o) const
  {
    return b == o.b && n == o.n && bv == o.bv && seed == o.seed && writes == o.writes;
  }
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
        v.seed = 1 + rng() % 1000;
      e.second.second = v;
    }
  }
  void declare(Term* t) { free_[t->id] = std::make_pair(t, Value()); }
  void set(Term* t, const Value& v) { free_[t->id] = std::make_pair(t, v); }

  Value eval(Term* t)
  {
    memo_.clear();
    return eval(t, memo_);
  }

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

  Value compute(Term* t, Memo& memo)
  {
    Value r;
    Number num;
    uint64_t w = 0;
    tm_.is_bv_type(t->get_type(), &w);
    if (t->arity() == 0) {
      if (t == tm_.true_term) { r.b = true; return r; }
      if (t == tm_.false_term) return r;
      if (tm_.is_number(t->symbol, &num)) {
        if (w > 0) r.bv = to_u128(num) & mask(w); else r.n = num;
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
      case SymbolTag::ITE: return A(0).b ? A(1) : A(2);
      case SymbolTag::UNKNOWN: {
        /* an uninterpreted function: a fixed function of the argument
           values, to small Ints */
        uint64_t h = t->symbol->id;
        for (size_t k = 0; k < t->arity(); ++k) {
          const Value v = A(k);
          h = h * 1000003 + v.b + v.n.hash() + (uint64_t)v.bv + v.seed;
          for (const auto& e : v.writes) h = h * 31 + std::hash<std::string>()(e.first + "=" + e.second.to_str());
        }
        r.n = Number((long)(h % 5));
        return r;
      }
      case SymbolTag::ARRAY_READ: {
        const Value arr = A(0);
        const Number i = A(1).n;
        auto hit = arr.writes.find(i.to_str());
        if (hit != arr.writes.end()) { r.n = hit->second; return r; }
        r.n = Number((long)((arr.seed * 31 + i.hash()) % 5));
        return r;
      }
      case SymbolTag::ARRAY_WRITE: {
        r = A(0);
        r.writes[A(1).n.to_str()] = A(2).n;
        return r;
      }
      default: break;
    }
    const u128 x = A(0).bv;
    const u128 y = t->arity() > 1 ? A(1).bv : 0;
    const u128 m = mask(w);
    uint64_t p1 = 0, p2 = 0;
    switch (tag) {
      case SymbolTag::BV_NOT: r.bv = ~x & m; break;
      case SymbolTag::BV_NEG: r.bv = neg(x, w); break;
      case SymbolTag::BV_AND: r.bv = x & y; break;
      case SymbolTag::BV_OR: r.bv = x | y; break;
      case SymbolTag::BV_XOR: r.bv = x ^ y; break;
      case SymbolTag::BV_ADD: r.bv = (x + y) & m; break;
      case SymbolTag::BV_SUB: r.bv = (x - y) & m; break;
      case SymbolTag::BV_MUL: r.bv = (x * y) & m; break;
      case SymbolTag::BV_UDIV: r.bv = y == 0 ? m : x / y; break;
      case SymbolTag::BV_UREM: r.bv = y == 0 ? x : x % y; break;
      case SymbolTag::BV_SDIV: {
        const bool sx = sign(x, w), sy = sign(y, w);
        const u128 ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
        const u128 q = ay == 0 ? m : ax / ay;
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
      case SymbolTag::BV_LSHL: r.bv = y >= w ? 0 : (x << (unsigned)y) & m; break;
      case SymbolTag::BV_LSHR: r.bv = y >= w ? 0 : x >> (unsigned)y; break;
      case SymbolTag::BV_ASHR: {
        const bool s = sign(x, w);
        const u128 shifted = y >= w ? 0 : x >> (unsigned)y;
        const u128 fill = y >= w ? m : (m & ~(m >> (unsigned)y));
        r.bv = s ? (shifted | fill) & m : shifted;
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
      case SymbolTag::BV_EXTRACT:
        tm_.is_bv_extract(t->symbol, &p1, &p2);
        r.bv = (x >> (unsigned)p2) & mask(p1 - p2 + 1);
        break;
      case SymbolTag::BV_CONCAT: {
        uint64_t w2 = 0;
        tm_.is_bv_type(t->arg(1)->get_type(), &w2);
        r.bv = ((x << (unsigned)w2) | y) & m;
        break;
      }
      default:
        throw std::runtime_error("no evaluation for " + tblt::term_to_string(t));
    }
    return r;
  }

  TermManager& tm_;
  std::map<uint64_t, std::pair<Term*, Value>> free_;
  Memo memo_;
};

}  // namespace term_eval

#endif
